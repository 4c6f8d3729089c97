// LStatusBar, the framework's status-bar reference and the application's
// status-text operations.
#include "framework/controlbase/StatusBar.h"

#include "framework/controlbase/FrameworkApp.h"
#include "framework/controlbase/RootWindow.h"
#include "framework/objectbase/WrapperStringable.h"

namespace SV
{

namespace
{

// The framework's status bar.  Never destroyed: no behaviour depends on the
// order of static destruction (and the reference it holds is a
// self-reference of the bar, which its CanDestroy takes back).
RCPtr<LStatusBar>& FrameworkStatusBarSlot()
{
    static RCPtr<LStatusBar>* const slot = new RCPtr<LStatusBar>();
    return *slot;
}

} // namespace

RCPtr<LStatusBar> GetFrameworkStatusBar()
{
    return FrameworkStatusBarSlot();
}

void SetFrameworkStatusBar(const RCPtr<LStatusBar>& bar)
{
    RCPtr<LStatusBar>& slot = FrameworkStatusBarSlot();
    // Setting the same bar again, or null over null, must change nothing: the self-reference was
    // already counted when the slot took the bar.
    if (slot.Get() == bar.Get())
        return;
    // The old bar's self-reference leaves before the reference it stands
    // for, so the slot's release only decrements; letting old go at the end
    // then runs its CanDestroy when nothing else holds it.
    RCPtr<LStatusBar> old = slot;
    if (old)
        old->AdjustSelfRefCount(-1);
    slot = bar;
    // Counted only once the slot holds its reference, so the bar's self-reference count does not
    // run ahead of the references behind it.
    if (bar)
        bar->AdjustSelfRefCount(+1);
}

// ---------------------------------------------------------------------------
// LStatusBar

LStatusBar::LStatusBar(const RCPtr<LControl>& parent, const WideString& name)
    : LControl(parent, name), queue(LNotificationQueue::Create())
{
}

LStatusBar::~LStatusBar() = default;

SVRESULT LStatusBar::ReadCreateParams()
{
    const SVRESULT result = LControl::ReadCreateParams();
    SetNotFocusable(true);
    return result;
}

SVRESULT LStatusBar::Initialize()
{
    // A failed inherited step does not stop the steps below; its result is only handed back at the
    // end.
    const SVRESULT result = LControl::Initialize();
    if (!notificationHandler)
        notificationHandler = LNotificationHandler<LStatusBar>::Create(this);
    notificationHandler->RegisterHandler(&LStatusBar::HandleSetStatusText,
                                         RCPtr<LNotificationDistributor>(this), NID_SET_STATUS_TEXT,
                                         LNotificationDistributor::kLatestOnly);
    // queueCounted keeps a second Initialize from attaching and counting again. The count goes up
    // only when the attach succeeded, so CanDestroy takes back exactly what was added.
    if (!queueCounted && queue->AttachDistributor(RCPtr<LNotificationDistributor>(this)) == S_OK)
    {
        AdjustSelfRefCount(+1);
        queueCounted = true;
    }
    RequestIdleTicks();
    label = FindChildByName(WideString(u"label1"));
    defaultText = label ? label->GetStringTableText(WideString(u"LABEL")) : WideString();
    if (!GetFrameworkStatusBar())
        SetFrameworkStatusBar(RCPtr<LStatusBar>(this));
    return result;
}

SVRESULT LStatusBar::PostInitialize()
{
    initialHeight = frameRect.height;
    return S_OK;
}

SVRESULT LStatusBar::OnIdle()
{
    queue->Process(false);
    return S_OK;
}

SVRESULT LStatusBar::SetTextNow(const WideString& text)
{
    // Draining the queue and repainting can run other code that lets go of the bar; this reference
    // keeps it alive until the return.
    const RCPtr<LStatusBar> keep(this);
    // An older posted text must not replace this one later.
    queue->Process(false);
    if (label)
        label->SetText(text);
    if (const RCPtr<LRootWindow> window = GetRootWindow())
        window->RedrawNow();
    return S_OK;
}

SVRESULT LStatusBar::PostText(const WideString& text)
{
    // Only the queue is touched here, not the label or the window, which is why other threads may
    // call this. The text is wrapped because a notification carries a reference-counted parameter.
    const RCPtr<LRefCountedObject> parameter(LWrapperStringable::Create(text));
    return queue->PostNotification(NID_SET_STATUS_TEXT, parameter);
}

int LStatusBar::HandleSetStatusText(const RCPtr<LNotificationDistributor>&, const RCPtr<LNotification>& notification)
{
    if (!notification)
        return 1;
    // Without a text parameter the label keeps what it shows; the answer is 1 all the same.
    if (const RCPtr<LWrapperStringable> text = notification->GetParameterAs<LWrapperStringable>())
    {
        if (label)
            label->SetText(text->GetValue());
    }
    return 1;
}

int LStatusBar::ReceiveNotification(const RCPtr<LNotificationDistributor>& sender,
                                    const RCPtr<LNotification>& notification)
{
    // With a matching handler the table's answer is final, even 0: the control's chain does not
    // see the notification. The lookup takes both sender and id, so NID_SET_STATUS_TEXT from
    // another distributor goes to the control unless it was registered here too.
    if (notificationHandler && notification && notificationHandler->HasHandler(sender.Get(), notification->GetId()))
        return notificationHandler->Dispatch(sender, notification);
    return LControl::ReceiveNotification(sender, notification);
}

int LStatusBar::UnregisterNotification(const RCPtr<LNotificationDistributor>& distributor, const char16_t* idText)
{
    if (notificationHandler)
        notificationHandler->RemoveHandler(distributor, idText);
    return LControl::UnregisterNotification(distributor, idText);
}

SVRESULT LStatusBar::CanDestroy()
{
    queue->Shutdown();
    if (queueCounted)
    {
        // Clearing the flag makes a repeated CanDestroy subtract only once.
        queueCounted = false;
        AdjustSelfRefCount(-1);
    }
    // Only the bar in the slot empties it: with A set, destroying B leaves A. For A itself, null
    // differs from the slot, so SetFrameworkStatusBar takes A's count back before releasing it.
    if (FrameworkStatusBarSlot().Get() == this)
        SetFrameworkStatusBar(RCPtr<LStatusBar>());
    return LControl::CanDestroy();
}

void CreateStatusBar(RCPtr<LControl>& out, const RCPtr<LControl>& parent, const RCPtr<LControlDescriptor>& descriptor)
{
    CreateControlOfClass<LStatusBar>(out, parent, descriptor);
}

// ---------------------------------------------------------------------------
// The application's status texts

RCPtr<LControl> LFrameworkApp::GetStatusBar()
{
    return RCPtr<LControl>(GetFrameworkStatusBar());
}

SVRESULT LFrameworkApp::SetStatusText(const WideString& text, bool immediate)
{
    if (rootWindows.GetCount() == 0)
        return E_FAIL;
    // The cast gives null both for a missing bar and for a control of another class, and E_FAIL
    // follows.
    const RCPtr<LStatusBar> bar = DynamicCastRCPtr<LStatusBar>(GetStatusBar());
    if (!bar)
        return E_FAIL;
    return immediate ? bar->SetTextNow(text) : bar->PostText(text);
}

SVRESULT LFrameworkApp::RefreshStatusText(bool immediate)
{
    if (rootWindows.GetCount() == 0)
        return E_FAIL;
    const RCPtr<LStatusBar> bar = DynamicCastRCPtr<LStatusBar>(GetStatusBar());
    if (!bar)
        return E_FAIL;
    // The bar is fetched above only for its default text; SetStatusText finds it again and chooses
    // between showing and posting.
    return SetStatusText(bar->GetDefaultText(), immediate);
}

} // namespace SV
