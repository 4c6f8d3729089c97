// LPanel: keys that climb through nested panels, sibling keys carried into
// sibling panels, and the Tab walk through a panel.
#include "framework/controlbase/Panel.h"

#include "framework/controlbase/FrameworkApp.h"
#include "framework/controlbase/HotKeys.h"
#include "framework/controlbase/InputParams.h"
#include "framework/controlbase/KeyCode.h"

namespace SV
{

LPanel::LPanel(const RCPtr<LControl>& parent, const WideString& name) : LScrollView(parent, name)
{
}

LPanel::~LPanel()
{
    panelHandler = nullptr;
}

SVRESULT LPanel::Initialize()
{
    const SVRESULT result = LScrollView::Initialize();
    if (IsFailedResult(result))
        return result;
    if (parent)
    {
        if (!panelHandler)
            panelHandler = LNotificationHandler<LPanel>::Create(this);
        const SVRESULT registered =
            panelHandler->RegisterHandler(&LPanel::OnSiblingKey, parent, NID_SIBLING_KEY);
        if (IsFailedResult(registered))
            SV_THROW_FAILED_RESULT(registered, "SV::LPanel::Initialize");
    }
    return result;
}

int LPanel::ReceiveNotification(const RCPtr<LNotificationDistributor>& sender,
                                const RCPtr<LNotification>& notification)
{
    if (panelHandler && notification)
    {
        const RCPtr<LPanel> keep(this);
        const int result = panelHandler->Dispatch(sender, notification);
        if (result != 0)
            return result;
    }
    return LScrollView::ReceiveNotification(sender, notification);
}

int LPanel::UnregisterNotification(const RCPtr<LNotificationDistributor>& distributor, const char16_t* idText)
{
    if (panelHandler)
        panelHandler->RemoveHandler(distributor, idText);
    return LScrollView::UnregisterNotification(distributor, idText);
}

int LPanel::OnSiblingKey(const RCPtr<LNotificationDistributor>& sender, const RCPtr<LNotification>& notification)
{
    const RCPtr<LSiblingKeyParam> param =
        notification ? notification->GetParameterAs<LSiblingKeyParam>() : RCPtr<LSiblingKeyParam>();
    if (!param)
        return 1;
    // The registration stays with a former parent when the panel leaves it:
    // a key that parent offers its children is no longer a sibling's.
    if (sender && sender.Get() != static_cast<LNotificationDistributor*>(parent.Get()))
        return 1;
    const RCPtr<LPanel> keep(this);
    const RCPtr<LKeyParam> key = LKeyParam::Create(param->GetKey(), 1);
    param->unhandled = SendSiblingKey(key);
    return 1;
}

SVRESULT LPanel::OnKeyDown(const RCPtr<LKeyParam>& key)
{
    if (wrapsFocus && key && key->key.GetVirtualKey() == VirtualKey::kTab && !key->key.IsCtrl())
        return S_OK;
    return 1;
}

SVRESULT LPanel::OnChildKeyUnhandled(const RCPtr<LKeyParam>& key)
{
    if (!key)
        return 1;
    const RCPtr<LPanel> keep(this);
    const SVRESULT result = SendSiblingKey(key);
    if (result != 1)
        return result;
    if (parent)
    {
        key->seenBy.AddItem(RCPtr<LControl>(this));
        return parent->OnChildKeyUnhandled(key);
    }
    if (LFrameworkApp* app = GetFrameworkApp())
    {
        if (const RCPtr<LGlobalHotKeyManager>& manager = app->GetHotKeyManager())
            return manager->HandleKey(key->key);
    }
    return 1;
}

RCPtr<LControl> LPanel::GetNextFocusableChild(const RCPtr<LControl>& child, bool backwards)
{
    RCPtr<LControl> next = LControl::GetNextFocusableChild(child, backwards);
    if (!parent || !next)
        return next;
    const int32_t from = children.IndexOf(child.Get(), kChildOrderTab);
    const int32_t to = children.IndexOf(next.Get(), kChildOrderTab);
    if (backwards ? to < from : to > from)
        return next;
    // The walk wrapped around the panel's end.
    return wrapsFocus ? next : RCPtr<LControl>();
}

SVRESULT LPanel::OnTabKey(const RCPtr<LKeyParam>& key)
{
    if (!key)
        return 1;
    const RCPtr<LPanel> keep(this);
    const uint32_t code = key->key.GetCode();

    // The key leaves the panel: the parent carries on after it.
    auto climb = [this](const RCPtr<LKeyParam>& up) -> SVRESULT
    {
        up->seenBy.AddItem(RCPtr<LControl>(this));
        return parent ? parent->OnTabKey(up) : 1;
    };

    // Ctrl+Tab leaves the panel however it wraps.  What climbs is a plain
    // Tab (with Shift when it was held) passed on by a child container, so
    // that the parent moves on to the panel's next sibling instead of
    // climbing again.
    if ((code & KeyCode::kCtrl) != 0)
    {
        if (!parent)
            return 1;
        const uint32_t upCode = uint32_t(u'\t') | (code & KeyCode::kShift);
        return climb(LKeyParam::Create(KeyCode::FromWords(upCode, 0, 0), 0));
    }

    const bool backwards = (code & KeyCode::kShift) != 0;
    RCPtr<LControl> last(key->GetLastSeenBy());
    RCPtr<LControl> candidate = GetNextFocusableChild(last, backwards);

    // Every child is met at most once per round; the bound only guards
    // against a tree changed behind the walk's back.
    for (int32_t steps = 0; candidate && steps <= 2 * children.GetCount() + 1; ++steps)
    {
        if (candidate.Get() == last.Get())
        {
            // Back where the walk started.
            if (!wrapsFocus)
                break;
            if (last->ContainsFocus())
            {
                // The focus cycles inside last.
                const RCPtr<LControl> focusChild = last->GetFocusChild();
                RCPtr<LControl> next = last->LControl::GetNextFocusableChild(focusChild, backwards);
                const int32_t count = last->GetChildCount();
                for (int32_t k = 0; next && next.Get() != focusChild.Get() && !next->CanReceiveFocus() && k < count;
                     ++k)
                    next = last->LControl::GetNextFocusableChild(next, backwards);
                if (next)
                    next->SetFocus(!backwards);
            }
            return S_OK;
        }
        if (candidate->CanReceiveFocus())
            return candidate->SetFocus(!backwards);
        if (!last->IsVisible(true) || !last->IsEnabled(true))
            last = candidate;
        candidate = GetNextFocusableChild(candidate, backwards);
    }

    // The panel's end: the key climbs to the parent, which carries on with
    // the panel's next sibling.
    return climb(key);
}

void CreatePanel(RCPtr<LControl>& out, const RCPtr<LControl>& parent, const RCPtr<LControlDescriptor>& descriptor)
{
    CreateControlOfClass<LPanel>(out, parent, descriptor);
}

} // namespace SV
