// LControl: the condition mask and its notifications, enabling, the forced
// hover and the hover cursor.
//
// A control's current mask is the new mask of its conditionsParam; every
// operation that changes one of the flags behind it calls UpdateConditions,
// which reports the difference: the hover cursor, the end of a drag, the
// OnConditionsChanged hook, the notifications in a fixed order, the start of
// a drag, the hover repair and, when the enabled or visible bit changed, the
// same for every child (their bits include their ancestors').
#include "framework/controlbase/Control.h"

#include "framework/controlbase/RootWindow.h"

namespace SV
{

ControlConditions LControl::GetConditions() const
{
    ControlConditions mask = 0;
    if (hasFocus)
        mask |= kConditionHasFocus;
    if (containsFocus)
        mask |= kConditionContainsFocus;
    if (hover)
        mask |= kConditionHover;
    if (captured)
        mask |= kConditionCapture;
    if (leftDown)
        mask |= kConditionLeftDown;
    if (middleDown)
        mask |= kConditionMiddleDown;
    if (rightDown)
        mask |= kConditionRightDown;
    if (leftDrag)
        mask |= kConditionLeftDrag;
    if (middleDrag)
        mask |= kConditionMiddleDrag;
    if (rightDrag)
        mask |= kConditionRightDrag;
    if (IsEnabled(true))
        mask |= kConditionEnabled;
    if (IsVisible(true))
        mask |= kConditionVisible;
    if (hover || forcedHover)
        mask |= kConditionHoverOrForced;
    return mask;
}

namespace
{

struct ConditionReport
{
    ControlConditions bits;
    const char16_t* id;
};

// The notifications of a change, in the order they are sent.
constexpr ConditionReport kConditionReports[] = {
    {~0u, NID_CONDITION_CHANGE},
    {kConditionHasFocus, NID_HAS_FOCUS_CONDITION_CHANGE},
    {kConditionContainsFocus, NID_CONTAINS_FOCUS_CONDITION_CHANGE},
    {kConditionHoverOrForced, NID_HOVER_CONDITION_CHANGE},
    {kConditionCapture, NID_CAPTURE_CONDITION_CHANGE},
    {kConditionLeftDown | kConditionLeftDrag, NID_LEFT_DRAG_CONDITION_CHANGE},
    {kConditionMiddleDown | kConditionMiddleDrag, NID_MIDDLE_DRAG_CONDITION_CHANGE},
    {kConditionRightDown | kConditionRightDrag, NID_RIGHT_DRAG_CONDITION_CHANGE},
    {kConditionEnabled, NID_ENABLED_CONDITION_CHANGE},
    {kConditionVisible, NID_VISIBLITY_CONDITION_CHANGE},
};

} // namespace

SVRESULT LControl::UpdateConditions()
{
    // 1.
    const ControlConditions mask = GetConditions();
    const ControlConditions previous = conditionsParam->newMask;
    if (mask == previous)
        return 1;
    const RCPtr<LControl> keep(this);
    const RCPtr<LConditionsParam> param = conditionsParam;

    // 2.
    param->Set(previous, mask, pressPoint);
    const ControlConditions changed = previous ^ mask;
    const ControlConditions gained = changed & mask;
    const ControlConditions lost = changed & previous;
    const RCPtr<LRootWindow> window = GetRootWindow();

    // 3. The hover cursor: shown while hovered, the replaced one back when
    //    the hover ends (after the capture, when one is held).
    if (hoverCursor != 0 && window)
    {
        const bool capturedNow = (mask & kConditionCapture) != 0;
        if ((gained & kConditionHover) != 0 && !capturedNow)
            savedCursor = window->SetCursor(hoverCursor);
        else if (((lost & kConditionHover) != 0 && !capturedNow) ||
                 ((lost & kConditionCapture) != 0 && (mask & kConditionHover) == 0))
            window->SetCursor(savedCursor);
    }

    // 4.
    if (dragMode != 0 && (lost & kConditionLeftDrag) != 0)
        EndDrag();

    // 5.
    OnConditionsChanged(param);

    // 6.
    for (const ConditionReport& report : kConditionReports)
    {
        if ((changed & report.bits) != 0)
            Send(LNotification::Create(report.id, param));
    }
    const bool updateChildren = (changed & (kConditionEnabled | kConditionVisible)) != 0;

    // 7. A drag mode set by OnConditionsChanged is in force here.
    if (dragMode != 0 && (gained & kConditionLeftDrag) != 0)
        BeginDrag();

    // 8. Hover repair: a hovered control that disappeared, or a capture that
    //    ended away from the control, hands the hover to the control under
    //    the pointer.
    const bool vanished =
        hover && (changed & kConditionVisible) != 0 && (mask & kConditionVisible) == 0 && !captured;
    const bool released = (lost & kConditionCapture) != 0 && !hover;
    if (vanished || released)
    {
        if (const RCPtr<LRootWindow> current = GetRootWindow())
        {
            PointT<int32_t> local;
            current->GetControlAtPoint(current->GetCursorPosition(), local, true);
        }
    }

    // 9. Children last to first; the list may change under the walk.
    if (updateChildren)
    {
        for (int32_t i = children.GetCount() - 1; i >= 0; --i)
        {
            if (i >= children.GetCount())
                continue;
            const RCPtr<LControl> child = children.GetItems().GetItem(unsigned(i));
            if (child)
                child->UpdateConditions();
        }
    }
    return S_OK;
}

SVRESULT LControl::OnConditionsChanged(const RCPtr<LConditionsParam>&)
{
    return S_OK;
}

bool LControl::IsEnabled(bool recursive) const
{
    for (const LControl* c = this; c != nullptr; c = c->parent.Get())
    {
        if (c->layout && !c->layout->IsEnabled())
            return false;
        if (!recursive)
            break;
    }
    return true;
}

SVRESULT LControl::SetEnabled(bool enabled)
{
    // 1, 2.
    if (!layout || layout->IsEnabled() == enabled)
        return 1;
    const RCPtr<LControl> keep(this);
    layout->SetEnabled(enabled);

    // 3. The focus leaves a disabled branch.
    if (!enabled && (hasFocus || containsFocus))
    {
        if (parent)
            parent->SetFocus(true);
        // Still in the branch (a top control, or no control above it could
        // take the focus): the window's first control that can take it does,
        // else nobody has the focus.
        if (hasFocus || containsFocus)
        {
            const RCPtr<LControl> top = GetTopLevelControl();
            if (top && top.Get() != this)
                top->SetFocus(true);
            if ((hasFocus || containsFocus) && top)
                top->KillFocus();
        }
    }

    // 4. An enabled control takes the focus its parent holds itself.
    if (parent && parent->hasFocus && CanReceiveFocus())
        SetFocus(true);

    // 5.
    UpdateConditions();
    Invalidate(RectD(0, 0, frameRect.width, frameRect.height), layout->GetClipToParent());
    InvalidateWithUnclipped();
    return S_OK;
}

SVRESULT LControl::SetForcedHover(bool forced)
{
    if ((forcedHover != 0) == forced)
        return 1;
    forcedHover = forced ? 1 : 0;
    return UpdateConditions();
}

SVRESULT LControl::SetHoverCursor(CursorHandle cursor)
{
    if (cursor == hoverCursor)
        return 1;
    const bool hadCursor = hoverCursor != 0;
    hoverCursor = cursor;
    if (hover)
    {
        if (const RCPtr<LRootWindow> window = GetRootWindow())
        {
            // 0 stands for the arrow.
            const CursorHandle replaced = window->SetCursor(cursor);
            if (!hadCursor)
                savedCursor = replaced;
        }
    }
    return S_OK;
}

} // namespace SV
