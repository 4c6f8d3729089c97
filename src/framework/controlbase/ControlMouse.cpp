// LControl: the mouse.  Hover, presses and releases with the mouse capture,
// the down and drag flags and the drag threshold, the focus a press moves,
// the three mouse notifications, the click decision and the clicks, the
// wheel's walk, and the dropped files passed up.
//
// Pointer states of one control:
//   idle      no flags
//   pressed   captured and one down flag     (an accepted press)
//   dragging  captured and one drag flag     (the pointer moved by
//                                             dragThreshold, or at once when
//                                             it is 0)
// The release of the last held button ends the capture (EndMouseCapture),
// which clears every flag.  hover follows the root window's hover control.
// Every flag change runs UpdateConditions, which starts and ends drags.
#include "framework/controlbase/Control.h"

#include "framework/controlbase/FrameworkApp.h"
#include "framework/controlbase/MenuDescriptor.h"
#include "framework/controlbase/RootWindow.h"

#include <cmath>
#include <cstdlib>
#include <vector>

namespace SV
{

namespace
{

// The ids, interned once.
struct MouseIds
{
    NotificationId down = InternNotificationId(NID_MOUSE_DOWN);
    NotificationId move = InternNotificationId(NID_MOUSE_MOVE);
    NotificationId up = InternNotificationId(NID_MOUSE_UP);
    NotificationId leftClick = InternNotificationId(NID_LEFT_CLICK);
    NotificationId middleClick = InternNotificationId(NID_MIDDLE_CLICK);
    NotificationId rightClick = InternNotificationId(NID_RIGHT_CLICK);
};

const MouseIds& Ids()
{
    static const MouseIds ids;
    return ids;
}

// Whether control or one of its ancestors may extend outside its parent.
bool HasUnclippedInChain(const LControl* control)
{
    for (const LControl* c = control; c != nullptr; c = c->GetParent().Get())
    {
        if (c->GetLayout() && !c->GetLayout()->GetClipToParent())
            return true;
    }
    return false;
}

} // namespace

// ---------------------------------------------------------------------------
// Hover

SVRESULT LControl::OnMouseEnter()
{
    hover = 1;
    UpdateConditions();
    return S_OK;
}

SVRESULT LControl::OnMouseLeave()
{
    hover = 0;
    UpdateConditions();
    return S_OK;
}

// ---------------------------------------------------------------------------
// Presses, moves and releases

SVRESULT LControl::OnMouseDown(const RCPtr<LMouseButtonParam>& param)
{
    if (!param || !IsMouseButton(param->button))
        return E_INVALIDARG;
    const RCPtr<LControl> keep(this);
    const bool hadCapture = captured != 0;

    // 1. The acceptance test (a capture holder takes every button).
    if (!hadCapture && !AcceptsInput())
        return 1;

    // 2. The focus: to this control, or to the nearest ancestor that can
    //    take it when this one is not focusable or sits below a
    //    not-focusable ancestor (up to the nearest focus boundary).
    if (!hadCapture)
    {
        const bool blockedAbove = parent && !focusBoundary && parent->IsNotFocusable(true);
        if (notFocusable || blockedAbove)
        {
            if (const RCPtr<LControl> up = parent)
                up->FocusFromClick(keep);
        }
        else
        {
            SetFocus(true);
        }
    }

    // 3. The button's hook.
    switch (param->button)
    {
    case kMouseButtonLeft:
        pressParam = param;
        OnLeftMouseDown(*param);
        break;
    case kMouseButtonMiddle:
        OnMiddleMouseDown(*param);
        break;
    default:
        OnRightMouseDown(*param);
        break;
    }

    // 4.
    Send(LNotification::Create(Ids().down, param));

    // 5. A further button under a held capture adds no capture.
    if (!hadCapture)
        BeginMouseCapture(param->button, param->x, param->y);
    return S_OK;
}

SVRESULT LControl::BeginMouseCapture(int32_t button, int32_t x, int32_t y)
{
    // 1.  A control outside every window cannot hold the capture either.
    if (captured || !AcceptsInput())
        return 1;
    const RCPtr<LRootWindow> window = GetRootWindow();
    if (!window)
        return 1;
    const RCPtr<LControl> keep(this);

    // 2. The button must really be held.
    if (button != 0)
    {
        if (!IsMouseButton(button) || (window->GetMouseButtons() & uint32_t(button)) == 0)
            return 1;
        pressPoint = PointT<double>(double(x) + frameRect.x, double(y) + frameRect.y);
        dragOffset = PointT<double>(0, 0);
    }

    // 3. A press stops the flicks a release started (not the auto-scrolls).
    for (int32_t axis = 0; axis < 2; ++axis)
    {
        if (flickDecelerating[axis])
            StopFlickScroll(axis);
    }

    // 4.  (A window that still names this control as its capture holder
    //    lets go first, so that SetCapture ends no capture of ours.)
    if (window->GetCaptureControl().Get() == this)
        window->ReleaseCapture(keep);
    captured = 1;
    pressTick = GetAppTickCount();
    lastMoveTick = pressTick;
    flickVelocity = PointT<double>(0, 0);
    window->SetCapture(keep);
    if (!captured)
    {
        // Ended again while the previous holder let go.
        if (window->GetCaptureControl().Get() == this)
            window->ReleaseCapture(keep);
        return 1;
    }

    // 5.
    switch (button)
    {
    case kMouseButtonLeft:
        leftDown = 1;
        dragMode = 0;
        break;
    case kMouseButtonMiddle:
        middleDown = 1;
        break;
    case kMouseButtonRight:
        rightDown = 1;
        break;
    default:
        break;
    }

    // 6.
    UpdateConditions();
    if (button == 0 || dragThreshold > 0)
        return S_OK;

    // 8. Threshold 0: the press is a drag at once.
    switch (button)
    {
    case kMouseButtonLeft:
        leftDown = 0;
        leftDrag = 1;
        break;
    case kMouseButtonMiddle:
        middleDown = 0;
        middleDrag = 1;
        break;
    default:
        rightDown = 0;
        rightDrag = 1;
        break;
    }
    UpdateConditions();
    if (button == kMouseButtonLeft && leftDrag && dragMode != 0)
        DragMove(LPointWithModifiersParam::Create(PointT<int32_t>(x, y), 0, 0));
    return S_OK;
}

SVRESULT LControl::OnMouseMove(const RCPtr<LPointWithModifiersParam>& param)
{
    return HandleMouseMove(param, true);
}

SVRESULT LControl::HandleMouseMove(const RCPtr<LPointWithModifiersParam>& param, bool mayStartDrag)
{
    if (!param)
        return E_INVALIDARG;
    const RCPtr<LControl> keep(this);

    // 1.
    moveTick = GetAppTickCount();

    // 2. A press becomes a drag once the pointer has moved by the threshold.
    if (mayStartDrag && (leftDown || middleDown || rightDown))
    {
        const PointT<int32_t> local =
            PointT<double>::Round(PointT<double>(pressPoint.x - frameRect.x, pressPoint.y - frameRect.y));
        const int64_t dx = std::llabs(int64_t(param->x) - local.x);
        const int64_t dy = std::llabs(int64_t(param->y) - local.y);
        if ((dx > dy ? dx : dy) >= int64_t(dragThreshold))
        {
            // Listeners see the drag begin where the press was.
            HandleMouseMove(LPointWithModifiersParam::Create(local, param->modifiers, 0), false);
            if (leftDown)
                leftDrag = 1;
            else if (middleDown)
                middleDrag = 1;
            else if (rightDown)
                rightDrag = 1;
            leftDown = middleDown = rightDown = 0;
            UpdateConditions();
        }
    }

    // 3, 4.
    OnMouseMove(*param);
    Send(LNotification::Create(Ids().move, param));

    // 5.
    if (leftDrag && dragMode != 0)
        DragMove(param);

    // 6.
    lastMoveTick = moveTick;
    return S_OK;
}

SVRESULT LControl::OnMouseUp(const RCPtr<LMouseButtonParam>& param)
{
    if (!param || !IsMouseButton(param->button))
        return E_INVALIDARG;
    const RCPtr<LControl> keep(this);

    // 1.
    if (!captured && !AcceptsInput())
        return 1;

    // 2. The hook and the click decision: the pointer is still over the
    //    control, and the press never became a drag, or a drag that moved
    //    nothing.
    bool down = false;
    bool drag = false;
    switch (param->button)
    {
    case kMouseButtonLeft:
        OnLeftMouseUp(*param);
        down = leftDown != 0;
        drag = leftDrag != 0;
        break;
    case kMouseButtonMiddle:
        OnMiddleMouseUp(*param);
        down = middleDown != 0;
        drag = middleDrag != 0;
        break;
    default:
        OnRightMouseUp(*param);
        down = rightDown != 0;
        drag = rightDrag != 0;
        break;
    }
    const bool click = hover && (down || (drag && dragMode == 0));

    // 3. A release at the end of a content drag may flick.
    if (param->button == kMouseButtonLeft && leftDrag && dragMode == 6)
        StartFlickOnRelease();

    // 4.
    Send(LNotification::Create(Ids().up, param));

    // 5. The release of the last held button ends the capture.
    if (captured && (param->buttonsHeld & 0x7u) == 0)
        EndMouseCapture();

    // 6.
    if (click && IsEnabled(true))
        Click(param);
    return S_OK;
}

SVRESULT LControl::EndMouseCapture()
{
    if (!captured)
        return 1;
    const RCPtr<LControl> keep(this);
    captured = 0;
    leftDown = middleDown = rightDown = 0;
    leftDrag = middleDrag = rightDrag = 0;
    if (const RCPtr<LRootWindow> window = GetRootWindow())
        window->ReleaseCapture(keep);
    UpdateConditions();
    pressParam = nullptr;
    return S_OK;
}

// ---------------------------------------------------------------------------
// Focus on a press

SVRESULT LControl::FocusFromClick(const RCPtr<LControl>&)
{
    const RCPtr<LControl> keep(this);
    if (!notFocusable && (!parent || focusBoundary || !parent->IsNotFocusable(true)))
        SetFocus(true);
    else if (const RCPtr<LControl> up = parent)
        up->FocusFromClick(keep);
    return S_OK;
}

// ---------------------------------------------------------------------------
// The hooks

SVRESULT LControl::OnLeftMouseDown(LMouseButtonParam&)
{
    return S_OK;
}

SVRESULT LControl::OnLeftMouseUp(LMouseButtonParam&)
{
    return S_OK;
}

SVRESULT LControl::OnMiddleMouseDown(LMouseButtonParam&)
{
    return S_OK;
}

SVRESULT LControl::OnMiddleMouseUp(LMouseButtonParam&)
{
    return S_OK;
}

SVRESULT LControl::OnRightMouseDown(LMouseButtonParam&)
{
    return S_OK;
}

SVRESULT LControl::OnRightMouseUp(LMouseButtonParam&)
{
    return S_OK;
}

SVRESULT LControl::OnMouseMove(LPointWithModifiersParam&)
{
    return S_OK;
}

SVRESULT LControl::OnMouseWheel(LMouseWheelParam&)
{
    return 1;
}

SVRESULT LControl::OnMouseWheelHorizontal(LMouseWheelParam&)
{
    return 1;
}

// ---------------------------------------------------------------------------
// Clicks

SVRESULT LControl::Click(const RCPtr<LMouseButtonParam>& param)
{
    if (!param)
        return E_INVALIDARG;
    switch (param->button)
    {
    case kMouseButtonLeft:
        return LeftClick(param);
    case kMouseButtonMiddle:
        return MiddleClick(param);
    case kMouseButtonRight:
        return RightClick(param);
    default:
        return E_INVALIDARG;
    }
}

SVRESULT LControl::LeftClick(const RCPtr<LMouseButtonParam>& param)
{
    if (!param)
        return E_INVALIDARG;
    const RCPtr<LControl> keep(this);
    OnLeftClick(param);
    Send(LNotification::Create(Ids().leftClick, param));
    return S_OK;
}

SVRESULT LControl::MiddleClick(const RCPtr<LMouseButtonParam>& param)
{
    if (!param)
        return E_INVALIDARG;
    const RCPtr<LControl> keep(this);
    OnMiddleClick(param);
    Send(LNotification::Create(Ids().middleClick, param));
    return S_OK;
}

SVRESULT LControl::RightClick(const RCPtr<LMouseButtonParam>& param)
{
    const RCPtr<LControl> keep(this);
    OnRightClick(param);
    Send(LNotification::Create(Ids().rightClick, param));
    if (const RCPtr<LMenuDescriptor> menu = GetContextMenu())
        ShowContextMenu(menu);
    return S_OK;
}

SVRESULT LControl::OnLeftClick(const RCPtr<LMouseButtonParam>&)
{
    return S_OK;
}

SVRESULT LControl::OnMiddleClick(const RCPtr<LMouseButtonParam>&)
{
    return S_OK;
}

SVRESULT LControl::OnRightClick(const RCPtr<LMouseButtonParam>&)
{
    return S_OK;
}

// ---------------------------------------------------------------------------
// The wheel
//
// The hook of the receiving control first, then of the next candidate until
// one takes the step: the parent, or, where the control or an ancestor may
// extend outside its parent, the control under the wheel's point with every
// control passed so far left out of the hit test.  The walk ends: the parents
// lead up to the top control, and each search by position passes one more
// control.

namespace
{

SVRESULT WalkWheel(LControl& start, LMouseWheelParam& param)
{
    const bool horizontal = param.direction == kWheelLeft || param.direction == kWheelRight;
    const bool vertical = param.direction == kWheelTowardsUser || param.direction == kWheelAwayFromUser;
    if (!horizontal && !vertical)
        return 1;

    RCPtrArray<LControl> passedByPosition;
    RCPtr<LControl> current(&start);
    while (current)
    {
        const SVRESULT result =
            horizontal ? current->OnMouseWheelHorizontal(param) : current->OnMouseWheel(param);
        if (result != 1)
            return result;

        if (!HasUnclippedInChain(current.Get()))
        {
            current = current->GetParent();
            continue;
        }
        const RCPtr<LRootWindow> window = current->GetRootWindow();
        if (!window)
            break;
        passedByPosition.AddItem(current);
        const int32_t count = passedByPosition.GetCount();
        std::vector<uint8_t> excluded(size_t(count), 0);
        for (int32_t i = 0; i < count; ++i)
        {
            LControl* passed = passedByPosition.GetItem(unsigned(i)).Get();
            excluded[size_t(i)] = passed->IsHitTestExcluded() ? 1 : 0;
            passed->SetHitTestExcluded(true);
        }
        PointT<int32_t> local(0, 0);
        RCPtr<LControl> next;
        try
        {
            next = window->GetControlAtPoint(param.GetPoint(), local, true);
        }
        catch (...)
        {
            for (int32_t i = 0; i < count; ++i)
                passedByPosition.GetItem(unsigned(i))->SetHitTestExcluded(excluded[size_t(i)] != 0);
            throw;
        }
        for (int32_t i = 0; i < count; ++i)
            passedByPosition.GetItem(unsigned(i))->SetHitTestExcluded(excluded[size_t(i)] != 0);
        current = next;
    }
    return 1;
}

} // namespace

SVRESULT LControl::OnMouseWheel(const RCPtr<LMouseWheelParam>& param)
{
    if (!param)
        return -1;
    const RCPtr<LControl> keep(this);
    return WalkWheel(*this, *param);
}

SVRESULT LControl::OnMouseWheelHorizontal(const RCPtr<LMouseWheelParam>& param)
{
    if (!param)
        return -1;
    const RCPtr<LControl> keep(this);
    return WalkWheel(*this, *param);
}

// ---------------------------------------------------------------------------
// Dropped files: a control passes the question to its parent.

bool LControl::CanAcceptDroppedFiles(const RCPtr<LFileNameList>& files)
{
    return parent ? parent->CanAcceptDroppedFiles(files) : false;
}

SVRESULT LControl::DropFiles(const RCPtr<LFileNameList>& files)
{
    return parent ? parent->DropFiles(files) : 1;
}

} // namespace SV
