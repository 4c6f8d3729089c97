// LRootWindow: creation, the root control, hover and the hit-test entry,
// capture and focus bookkeeping, the pointer state, the pump's per-window
// pass and teardown.
#include "framework/controlbase/RootWindow.h"

#include "framework/controlbase/Control.h"
#include "framework/controlbase/FrameworkApp.h"
#include "framework/controlbase/HotKeys.h"
#include "framework/render/Renderer.h"
#include "framework/skin/ControlFactory.h"

#include <climits>

namespace SV
{

namespace
{

bool IsInSubtree(const LControl* control, const LControl* subtreeRoot)
{
    // Climbs the parent links from control, so a control counts as part of its own subtree; a null
    // control gives false.
    for (const LControl* c = control; c != nullptr; c = c->GetParent().Get())
    {
        if (c == subtreeRoot)
            return true;
    }
    return false;
}

// The control whose tool tip shows for c: c itself, unless its text is
// empty and it uses its parent's; null when that source has no text.
RCPtr<LControl> FindTooltipSource(const RCPtr<LControl>& control)
{
    RCPtr<LControl> source = control;
    // Each control on the way up decides by its own flag whether the climb goes on: one with
    // neither a text nor the flag ends it, and the answer is null.
    while (source && source->GetTooltipText().IsEmpty() && source->GetUseParentTooltip() && source->GetParent())
        source = source->GetParent();
    if (!source || source->GetTooltipText().IsEmpty())
        return RCPtr<LControl>();
    return source;
}

} // namespace

LRootWindow::LRootWindow(const RCPtr<LRenderer>& windowRenderer, IWindowOSServices* services)
    : renderer(windowRenderer), osServices(services)
{
    RCPtr<LNotificationReceiver> receiver(GetPostingReceiver());
    hotKeyManager = LGlobalHotKeyManager::Create(receiver, &LKeyParam::CreateHotKeyParam);
}

LRootWindow::~LRootWindow() = default;

RCPtr<LRootWindow> LRootWindow::Create(const RCPtr<LRenderer>& renderer, IWindowOSServices* osServices)
{
    RCPtr<LRootWindow> window(new LRootWindow(renderer, osServices));
    // The queue's link back to the window is counted as a self-reference only when the attach
    // succeeded; queueCounted tells CanDestroy whether there is one to take back.
    if (window->AttachDistributor(RCPtr<LNotificationDistributor>(window)) == S_OK)
    {
        window->AdjustSelfRefCount(1);
        window->queueCounted = true;
    }
    return window;
}

SVRESULT LRootWindow::CanDestroy()
{
    RemoveAllClients();
    // Cleared before the root control goes, so that a control calling SetTitle or RequestClose
    // while it is detached gets E_FAIL instead of reaching the platform window.
    osServices = nullptr;
    SetRootControlByName(WideString());
    Shutdown();
    if (queueCounted)
    {
        // The flag is cleared first, so a repeated CanDestroy does not take the reference back
        // twice.
        queueCounted = false;
        AdjustSelfRefCount(-1);
    }
    return LRefCountedObject::CanDestroy();
}

// ---------------------------------------------------------------------------
// The root control

SVRESULT LRootWindow::SetRootControl(const RCPtr<LControl>& control)
{
    // Dropped before the old tree is detached, so that code run by Detach finds no focus, hover,
    // capture or drop target left in it.
    focusControl = nullptr;
    savedFocusControl = nullptr;
    hoverControl = nullptr;
    captureControl = nullptr;
    dropTarget = nullptr;

    if (rootControl)
    {
        // This reference keeps the old root alive through Detach, even if code run there replaces
        // rootControl.
        const RCPtr<LControl> old = rootControl;
        if (rootControlCounted)
        {
            rootControlCounted = false;
            AdjustSelfRefCount(-1);
        }
        old->Detach();
        // The global hot keys were loaded from the old root's string table and go with it.
        if (hotKeyManager)
            hotKeyManager->GetTable().Clear();
    }
    if (!control)
    {
        rootControl = nullptr;
        return S_OK;
    }

    rootControl = control;
    if (const RCPtr<LStringTable> table = control->GetStringTable())
    {
        if (hotKeyManager)
            hotKeyManager->GetTable().Load(table.Get(), u"GHK");
    }
    // A control that already reports a root window keeps it; the check before the self-reference
    // below allows for one linked elsewhere.
    if (!control->GetRootWindow())
        control->SetRootWindow(RCPtr<LRootWindow>(this));

    if (const RCPtr<LLayoutDescriptor>& layout = control->GetLayout())
    {
        // Works on copies of the layout's specs: fields not set in the loop keep the layout's
        // values, while position and size are overridden to start at 0 and take 1.0 of the client
        // area on both axes.
        PositionSpec positions[2] = {layout->GetPosition(0), layout->GetPosition(1)};
        SizeSpec sizes[2] = {layout->GetSize(0), layout->GetSize(1)};
        for (int axis = 0; axis < 2; ++axis)
        {
            positions[axis].anchor = 0;
            positions[axis].docked = true;
            positions[axis].rel = 0;
            positions[axis].abs = 0;
            sizes[axis].target = kPlaceToClient;
            sizes[axis].rel = 1.0f;
            sizes[axis].abs = 0;
        }
        control->SetPlacement(positions[0], sizes[0], positions[1], sizes[1]);
    }

    // The steps above may already have set a focus control, which then stays. Otherwise the root
    // gets the focus at once if the platform window has it; if not, the platform window is asked
    // to take it first.
    if (!focusControl && osServices != nullptr)
    {
        if (osServices->HasFocus())
            control->SetFocus(true);
        else
            osServices->SetFocus();
    }

    // Counts the root's link back to this window, and only if it really points here;
    // rootControlCounted lets the next SetRootControl undo exactly that.
    if (control->rootWindow.Get() == this)
    {
        AdjustSelfRefCount(1);
        rootControlCounted = true;
    }
    int32_t width = 0;
    int32_t height = 0;
    GetClientSize(width, height);
    Invalidate(RectL(0, 0, width, height));
    return S_OK;
}

void LRootWindow::SetRootControlFillsClient(bool fills)
{
    if (GetRootControlFillsClient() == fills)
        return;
    rootControlFillsClient = fills ? 1 : 0;
    if (const RCPtr<LControl> root = rootControl)
        root->UpdateLayout();
}

SVRESULT LRootWindow::SetRootControlByName(const WideString& name)
{
    RCPtr<LControl> control;
    if (!name.IsEmpty())
    {
        // Without a factory control stays null, so even a non-empty name then removes the current
        // root control.
        if (LControlFactory* factory = GetAppControlFactory())
            control = factory->CreateNamedControl(name, RCPtr<LRootWindow>(this));
    }
    return SetRootControl(control);
}

// ---------------------------------------------------------------------------
// Hit testing and hover

RCPtr<LControl> LRootWindow::GetControlAtPoint(const PointT<int32_t>& point, PointT<int32_t>& local,
                                               bool updateHover)
{
    local = PointT<int32_t>(0, 0);
    if (!rootControl)
        return RCPtr<LControl>();
    const RectD& frame = rootControl->GetFrameRect();
    // Moves the point into the root's coordinates: x 110 with the frame at 10.4 becomes 110 - 10 =
    // 100.
    const PointT<int32_t> inRoot(point.x - RoundToInt32(frame.x), point.y - RoundToInt32(frame.y));
    int32_t priority = INT_MIN;
    RCPtr<LControl> found = rootControl->FindControlAtPoint(inRoot, true, local, priority);
    // A miss passes null on and so ends the hover. The caller gets the control that was hit even
    // when a capture keeps it from being hovered.
    if (updateHover)
        SetHoverControl(found);
    return found;
}

SVRESULT LRootWindow::SetHoverControl(const RCPtr<LControl>& control)
{
    RCPtr<LControl> target = control;
    // While a control holds the capture, only that control can be hovered; any other target counts
    // as none.
    if (captureControl && target.Get() != captureControl.Get())
        target = nullptr;
    if (target.Get() == hoverControl.Get())
        return S_OK;

    // The tool tip changes only on reaching a control that is not the capture holder, so moving
    // off all controls leaves tooltipControl as it was. Moving from a button to a child that uses
    // the button's text finds the same source and does not show the tip again.
    if (target && target.Get() != captureControl.Get())
    {
        const RCPtr<LControl> source = FindTooltipSource(target);
        if (source.Get() != tooltipControl.Get())
        {
            if (const RCPtr<LControl> old = tooltipControl)
                old->ShowTooltip(false);
            tooltipControl = source;
            if (source)
                source->ShowTooltip(true);
        }
    }

    if (const RCPtr<LControl> old = hoverControl)
    {
        // Cleared before OnMouseLeave runs, so a non-null value afterwards can only come from a
        // nested call.
        hoverControl = nullptr;
        // A control with neither a parent nor a window link is already out of the tree and is not
        // told.
        if (old->GetParent() || old->rootWindow)
            old->OnMouseLeave();
        // A handler of the leave moved the hover on meanwhile (hover
        // repair after a change it made): that newer choice stands.
        if (hoverControl)
            return S_OK;
    }
    // The tool tip and the leave above run handlers that may have taken
    // the target out of this window's tree.
    if (target && target->GetRootWindow().Get() != this)
        target = nullptr;
    // Set before OnMouseEnter, so that its handler already sees the new hover control.
    hoverControl = target;
    if (target)
        target->OnMouseEnter();
    return S_OK;
}

void LRootWindow::ForgetControl(const LControl* control)
{
    if (control == nullptr)
        return;
    if (captureControl && IsInSubtree(captureControl.Get(), control))
    {
        const RCPtr<LControl> holder = captureControl;
        // Cleared before the holder is told, so the window no longer names it while
        // EndMouseCapture runs; the local reference keeps it alive until then.
        captureControl = nullptr;
        holder->EndMouseCapture();
    }
    RCPtr<LControl>* references[] = {&focusControl, &savedFocusControl, &hoverControl,
                                     &tooltipControl, &dropTarget};
    for (RCPtr<LControl>* reference : references)
    {
        if (*reference && IsInSubtree(reference->Get(), control))
            *reference = nullptr;
    }
    // The acceptance belongs to the drop target's answer and must not outlive it.
    if (!dropTarget)
        dropAccepted = 0;
}

// ---------------------------------------------------------------------------
// Controls' requests

SVRESULT LRootWindow::SetCapture(const RCPtr<LControl>& control)
{
    if (!control)
        return E_INVALIDARG;
    // The old holder is told before the new one is stored: ReleaseCapture clears the capture
    // whoever calls it, so a call from EndMouseCapture would otherwise wipe out the new capture.
    if (const RCPtr<LControl> holder = captureControl)
        holder->EndMouseCapture();
    captureControl = control;
    return S_OK;
}

SVRESULT LRootWindow::ReleaseCapture(const RCPtr<LControl>&)
{
    captureControl = nullptr;
    return S_OK;
}

SVRESULT LRootWindow::CancelCapture()
{
    if (const RCPtr<LControl> holder = captureControl)
        holder->EndMouseCapture();
    return S_OK;
}

void LRootWindow::SetFocusControl(const RCPtr<LControl>& control)
{
    focusControl = control;
}

void LRootWindow::SaveAndClearFocus()
{
    savedFocusControl = focusControl;
    focusControl = nullptr;
}

uint32_t LRootWindow::GetModifierKeys()
{
    LFrameworkApp* app = GetFrameworkApp();
    if (app == nullptr)
        return 0;
    // The bits add up: Ctrl and Shift held together give 0x01 | 0x08 = 0x09.
    uint32_t modifiers = 0;
    bool down = false;
    bool toggled = false;
    app->GetKeyState(VirtualKey::kControl, down, toggled);
    if (down)
        modifiers |= kMouseModCtrl;
    app->GetKeyState(VirtualKey::kShift, down, toggled);
    if (down)
        modifiers |= kMouseModShift;
    app->GetKeyState(VirtualKey::kMenu, down, toggled);
    if (down)
        modifiers |= kMouseModAlt;
    return modifiers;
}

uint32_t LRootWindow::GetMouseButtons()
{
    if (osServices == nullptr)
        return 0;
    if (osServices->IsActive())
        return osServices->GetMouseButtons();
    LFrameworkApp* app = GetFrameworkApp();
    return app != nullptr ? app->GetMouseButtons() : 0;
}

PointT<int32_t> LRootWindow::GetCursorPosition()
{
    if (osServices == nullptr)
        return PointT<int32_t>(0, 0);
    if (osServices->IsActive())
        return osServices->GetCursorPos();
    LFrameworkApp* app = GetFrameworkApp();
    // Without an application the platform window's own pointer is used, although the window is not
    // active.
    if (app == nullptr)
        return osServices->GetCursorPos();
    return osServices->ScreenToClient(app->GetCursorPosition());
}

SVRESULT LRootWindow::RequestClose(int32_t code)
{
    if (osServices == nullptr)
        return E_FAIL;
    // Only recorded here, so the handler that asked can finish first. A second request before the
    // next pass replaces the code: 1 and then 2 closes with 2.
    closeCode = code;
    closeRequested = 1;
    return S_OK;
}

bool LRootWindow::ProcessQueuedInput(bool idle)
{
    // Key handlers and notifications may release the last outside reference; this one keeps the
    // members valid to the end of the pass.
    const RCPtr<LRootWindow> keep(this);
    for (;;)
    {
        RCPtr<LKeyParam> key;
        {
            // The lock covers only the removal, so OnKey runs without it and may queue more keys,
            // which this same loop then delivers.
            MutexGuard guard(keyQueueLock);
            if (keyQueue.GetCount() == 0)
                break;
            key = keyQueue.Dequeue();
        }
        if (const RCPtr<LControl> tooltip = tooltipControl)
            tooltip->ShowTooltip(false);
        // Read anew for each key: when one key moves the focus, the next goes to the new control.
        // With no focus control the key is dropped.
        if (const RCPtr<LControl> focus = focusControl)
            focus->OnKey(key);
    }
    const bool left = Process(idle);
    // Tested after the keys and the queue, so a close requested by either takes effect in this
    // pass. Without a platform window the request stays pending.
    if (closeRequested && osServices != nullptr)
    {
        // Cleared before EndModal, so that a request made during that call is kept for the next
        // pass.
        closeRequested = 0;
        osServices->EndModal(closeCode);
    }
    return left;
}

SVRESULT LRootWindow::SetTitle(const WideString& title)
{
    if (osServices == nullptr)
        return E_FAIL;
    return osServices->SetTitle(title);
}

} // namespace SV
