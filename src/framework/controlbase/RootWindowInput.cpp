// LRootWindow: the platform window's events.  Mouse buttons, moves and the
// wheel (hit test, hover, capture routing, double clicks), keys, the window's
// focus, Tab between windows, file drags and the close command.  The
// controls' own handling (clicks, drags, focus flags) happens behind their
// UITarget operations; this file only decides who gets each event.
#include "framework/controlbase/RootWindow.h"

#include "framework/controlbase/Control.h"
#include "framework/controlbase/ControlRoles.h"
#include "framework/controlbase/FrameworkApp.h"
#include "framework/controlbase/ScrollView.h"

#include <algorithm>
#include <vector>

namespace SV
{

namespace
{

// Escape pressed without modifiers (a key-message code word).
constexpr uint32_t kEscapeCode = KeyCode::PressCode(VirtualKey::kEscape);

// A point in client coordinates seen from a control: minus the control's
// origin in the window, rounded to whole pixels.
PointT<int32_t> ToControl(LControl& control, const PointT<int32_t>& point)
{
    const PointT<double> origin = control.GetRootRect();
    return PointT<int32_t>(point.x - RoundToInt32(origin.x), point.y - RoundToInt32(origin.y));
}

// Appends the open popups below control (IPopupControl): the visible
// controls drawn over their parents that are open popups themselves or the
// open part of their parent.  Only the branches that hold such controls are
// walked.
void CollectOpenPopups(const LControl& control, std::vector<const LControl*>& out)
{
    IPopupControl* owner = dynamic_cast<IPopupControl*>(const_cast<LControl*>(&control));
    const int32_t count = control.GetChildCount();
    for (int32_t i = 0; i < count; ++i)
    {
        const LControl* child = control.GetChild(i).Get();
        if (child == nullptr || !child->IsVisible(false))
            continue;
        if (!child->ClipsToParent())
        {
            IPopupControl* popup = dynamic_cast<IPopupControl*>(const_cast<LControl*>(child));
            if ((popup != nullptr && popup->IsPopupOpen()) || (owner != nullptr && owner->IsPopupOpen()))
                out.push_back(child);
        }
        if (!child->ClipsToParent() || child->GetUnclippedDescendants() > 0)
            CollectOpenPopups(*child, out);
    }
}

} // namespace

// ---------------------------------------------------------------------------
// Mouse

SVRESULT LRootWindow::OnMouseButton(int32_t action, int32_t button, uint32_t modifiers, const PointT<int32_t>& point,
                                    int32_t pointerIndex)
{
    if (osServices == nullptr || !osServices->IsActive())
        return 1;
    // Handlers below may drop the window's last outside reference.
    const RCPtr<LRootWindow> keep(this);

    const PointT<int32_t> current = GetCursorPosition();
    if (current.x != point.x || current.y != point.y)
        OnMouseMove(point, modifiers, pointerIndex);

    if (const RCPtr<LControl> tooltip = tooltipControl)
        tooltip->ShowTooltip(false);

    const uint32_t bit = IsMouseButton(button) ? uint32_t(button) : 0u;
    RCPtr<LControl> target;
    PointT<int32_t> local(0, 0);
    bool doubleClick = false;
    switch (action)
    {
    case 0: // press
    case 2: // double click
        if (captureControl)
        {
            target = captureControl;
            local = ToControl(*target, point);
        }
        else
        {
            target = GetControlAtPoint(point, local, true);
        }
        if (!target)
            return 1;
        doubleClick = action == 2;
        break;
    case 1: // release: only the capture control gets it
        if (!captureControl)
            return 1;
        target = captureControl;
        local = ToControl(*target, point);
        doubleClick = (doubleClickButtons & bit) != 0;
        break;
    default:
        return 1;
    }

    const RCPtr<LMouseButtonParam> param =
        LMouseButtonParam::Create(button, local, modifiers, doubleClick, GetMouseButtons(), pointerIndex);
    if (bit == 0)
        return 1;
    if (action == 2)
        doubleClickButtons |= bit;
    else
        doubleClickButtons &= ~bit;
    return action == 1 ? target->OnMouseUp(param) : target->OnMouseDown(param);
}

SVRESULT LRootWindow::OnMouseMove(const PointT<int32_t>& point, uint32_t modifiers, int32_t pointerIndex)
{
    if (osServices == nullptr || !osServices->IsActive())
        return 1;
    const RCPtr<LRootWindow> keep(this);

    PointT<int32_t> local(0, 0);
    if (const RCPtr<LControl> captured = captureControl)
    {
        // The control holding the capture gets the move first: it may move
        // with the pointer (a splitter's bar, a dragged control), and the
        // hover is worked out where it stands afterwards, so it does not
        // flicker off and on again during a drag.
        SVRESULT result = 1;
        if (captured->GetRootWindow().Get() == this)
        {
            local = ToControl(*captured, point);
            result = captured->OnMouseMove(LPointWithModifiersParam::Create(local, modifiers, pointerIndex));
        }
        GetControlAtPoint(point, local, true);
        return result;
    }
    RCPtr<LControl> target = GetControlAtPoint(point, local, true);
    // The hover update runs leave and enter handlers, which may have taken
    // the control under the pointer out of this window.
    if (!target || target->GetRootWindow().Get() != this)
        return 1;
    return target->OnMouseMove(LPointWithModifiersParam::Create(local, modifiers, pointerIndex));
}

SVRESULT LRootWindow::OnMouseWheel(const PointT<int32_t>& point, uint32_t modifiers, int32_t direction)
{
    if (osServices == nullptr || !osServices->IsActive())
        return 1;
    const RCPtr<LRootWindow> keep(this);

    if (const RCPtr<LControl> tooltip = tooltipControl)
        tooltip->ShowTooltip(false);

    RCPtr<LControl> target = captureControl;
    if (!target)
    {
        PointT<int32_t> local(0, 0);
        target = GetControlAtPoint(point, local, true);
    }
    if (!target)
        return 1;

    // The parameter carries the point in window coordinates.
    const RCPtr<LMouseWheelParam> param = LMouseWheelParam::Create(point, modifiers, direction);
    const bool horizontal = direction == kWheelLeft || direction == kWheelRight;
    if (!horizontal && direction != kWheelTowardsUser && direction != kWheelAwayFromUser)
        return 1;

    // While a popup is open the wheel is its own: the controls from the one
    // under the pointer up to the popup get it (a list scrolls its items),
    // and no step goes beyond the popup, to the page under it or to the
    // focus control; over anything else it does nothing.
    std::vector<const LControl*> popups;
    if (const RCPtr<LControl> root = rootControl)
        CollectOpenPopups(*root, popups);
    if (!popups.empty())
    {
        // The innermost open popup the control under the pointer lies in.
        RCPtr<LControl> popup;
        for (RCPtr<LControl> c = target; c && !popup; c = c->GetParent())
        {
            if (std::find(popups.begin(), popups.end(), c.Get()) != popups.end())
                popup = c;
        }
        for (RCPtr<LControl> asked = popup ? target : RCPtr<LControl>(); asked; asked = asked->GetParent())
        {
            const SVRESULT taken =
                horizontal ? asked->OnMouseWheelHorizontal(*param) : asked->OnMouseWheel(*param);
            if (taken != 1 || asked.Get() == popup.Get())
                break;
        }
        return S_OK;
    }

    const auto deliver = [&](LControl& control) {
        return horizontal ? control.OnMouseWheelHorizontal(param) : control.OnMouseWheel(param);
    };
    SVRESULT result = deliver(*target);
    // A step the control under the pointer leaves alone goes to the focus
    // control (once: a focus control that just declined is not asked again).
    if (result == 1 && focusControl && focusControl.Get() != target.Get())
    {
        const RCPtr<LControl> focus = focusControl;
        result = deliver(*focus);
    }
    return result;
}

// ---------------------------------------------------------------------------
// Keys and the window's focus

SVRESULT LRootWindow::DispatchKey(const RCPtr<LKeyParam>& key)
{
    if (!key)
        return E_INVALIDARG;
    const RCPtr<LRootWindow> keep(this);
    if (const RCPtr<LControl> tooltip = tooltipControl)
        tooltip->ShowTooltip(false);
    SVRESULT result = 1;
    const RCPtr<LControl> focusBefore = focusControl;
    if (const RCPtr<LControl> focus = focusControl)
        result = focus->OnKey(key);
    // A control the key moved the focus to (Tab) is scrolled into view.
    if (focusControl && focusControl.Get() != focusBefore.Get())
        LScrollView::BringIntoView(focusControl);
    // Escape that no control took (an open list closes on it first) is the
    // dialog's to end it.
    if (result == 1 && key->key.GetCode() == kEscapeCode)
    {
        const RCPtr<LControl> root = rootControl;
        if (IDialogControl* dialog = dynamic_cast<IDialogControl*>(root.Get()))
            return dialog->OnEscapeKey();
    }
    return result;
}

SVRESULT LRootWindow::OnKillFocus()
{
    const RCPtr<LRootWindow> keep(this);
    SetHoverControl(RCPtr<LControl>());
    // The root control routes the focus down to its focus control, which
    // gives it up and has the window remember it (SaveAndClearFocus).
    if (const RCPtr<LControl> root = rootControl)
    {
        root->SetFocus(true);
        root->KillFocus();
    }
    return S_OK;
}

SVRESULT LRootWindow::RestoreFocus()
{
    const RCPtr<LRootWindow> keep(this);
    if (!focusControl && savedFocusControl)
    {
        const RCPtr<LControl> saved = savedFocusControl;
        const RCPtr<LControl> top = saved->GetTopLevelControl();
        if (top && top->GetRootWindow().Get() == this)
            return saved->SetFocus(true);
    }
    if (const RCPtr<LControl> root = rootControl)
        return root->SetFocus(true);
    return 1;
}

SVRESULT LRootWindow::OnTabKey(const RCPtr<LKeyParam>& key)
{
    if (osServices == nullptr || !osServices->IsActive() || osServices->IsModal())
        return 1;
    const RCPtr<LRootWindow> keep(this);
    const bool backwards = key && key->key.IsShift();

    LFrameworkApp* app = GetFrameworkApp();
    const int32_t count = app != nullptr ? app->GetRootWindows().GetCount() : 0;
    if (count <= 1)
    {
        // The focus wraps around inside the only window.
        if (const RCPtr<LControl> root = rootControl)
        {
            root->KillFocus();
            return root->SetFocus(!backwards);
        }
        return 1;
    }

    const int32_t index = app->FindRootWindow(RCPtr<LRootWindow>(this));
    int32_t next = backwards ? index - 1 : index + 1;
    if (next >= count)
        next = 0;
    else if (next < 0)
        next = count - 1;
    const RCPtr<LRootWindow> other = app->GetRootWindows().GetItem(unsigned(next));
    if (!other || other->osServices == nullptr)
        return 1;
    if (other->osServices->IsActive())
        return S_OK;
    return other->osServices->SetFocus();
}

SVRESULT LRootWindow::SetTextInputActive(bool active, LControl* control)
{
    if (osServices == nullptr)
        return E_FAIL;
    if (!active)
        return osServices->SetTextInputActive(false, control);
    if (control == nullptr || !control->HasFocus())
        return 1;
    return osServices->SetTextInputActive(true, control);
}

// ---------------------------------------------------------------------------
// Dragged files

SVRESULT LRootWindow::OnDragEnter(const RCPtr<LFileNameList>& files)
{
    // A new drag: nothing is known about its targets yet.
    droppedFiles = files;
    dropTarget = nullptr;
    dropAccepted = 0;
    return S_OK;
}

bool LRootWindow::OnDragOver(const PointT<int32_t>& point)
{
    const RCPtr<LRootWindow> keep(this);
    PointT<int32_t> local(0, 0);
    const RCPtr<LControl> control = GetControlAtPoint(point, local, false);
    if (control.Get() == dropTarget.Get())
        return dropAccepted != 0;
    dropTarget = control;
    dropAccepted = control && control->CanAcceptDroppedFiles(droppedFiles) ? 1 : 0;
    return dropAccepted != 0;
}

SVRESULT LRootWindow::OnDragLeave()
{
    droppedFiles = nullptr;
    dropTarget = nullptr;
    dropAccepted = 0;
    return S_OK;
}

SVRESULT LRootWindow::OnDrop()
{
    const RCPtr<LRootWindow> keep(this);
    // Only a target that said it takes the files gets them.
    const RCPtr<LControl> target = dropAccepted ? dropTarget : RCPtr<LControl>();
    const RCPtr<LFileNameList> files = droppedFiles;
    droppedFiles = nullptr;
    dropTarget = nullptr;
    dropAccepted = 0;
    if (!target || !files)
        return 1;
    return target->DropFiles(files);
}

// ---------------------------------------------------------------------------
// Closing

SVRESULT LRootWindow::OnSystemClose()
{
    // A dialog as root control ends as its Cancel button would (and may be
    // kept open the same way); every other window closes with code 0 on its
    // next pump pass.
    const RCPtr<LControl> root = rootControl;
    if (IDialogControl* dialog = dynamic_cast<IDialogControl*>(root.Get()))
    {
        const RCPtr<LRootWindow> keep(this);
        dialog->CancelDialog();
        return S_OK;
    }
    return RequestClose(0);
}

} // namespace SV
