// LControl: drags, auto-scrolling and flick scrolling.
//
// A left press that became a drag (ControlMouse.cpp) acts by the control's
// drag mode, which a control sets from OnConditionsChanged when it sees the
// left-drag condition (every left press resets it to 0):
//   1  carry the control over others and drop it on one that accepts it
//   2  move it inside the parent's visible client area
//   3  move it, the parent scrolling by itself near its visible edges
//   4  resize it by the edges dragFlags names (0x4 right, 0x8 left, 0x10
//      top, 0x20 bottom), at least one pixel left
//   5  resize it, the parent scrolling by itself near its visible edges
//   6  scroll the control's content with the pointer; a fast release lets
//      the content coast on (a flick)
// The drag is recorded by BeginDrag, applied by DragMove on every pointer
// move and ended by EndDrag; UpdateConditions calls the first and the last.
//
// Animated scrolling: StartScroll moves a control's scroll offset on one
// axis at a steady speed, one step per idle pass (StepAnimatedScroll, from
// the idle handler), with the application's time.  An auto-scroll follows
// the pointer's depth in a 30-pixel zone: (depth + 1) x 15 pixels per second.
// A flick starts at the pointer's measured speed when the release comes
// within 100 ms of the last move at 1000 pixels per second or more, keeps
// that speed for one second and then slows down by 1000 pixels per second
// each second.  Each running axis holds one idle-tick request.
#include "framework/controlbase/Control.h"

#include "framework/controlbase/BusyCursor.h"
#include "framework/controlbase/FrameworkApp.h"
#include "framework/controlbase/RootWindow.h"

#include <algorithm>
#include <cmath>
#include <unordered_set>

namespace SV
{

namespace
{

constexpr double kAutoScrollZone = 30.0;
constexpr double kAutoScrollStep = 15.0;
constexpr double kFlickMinimumSpeed = 1000.0;
constexpr uint32_t kFlickReleaseWindow = 100;
constexpr uint32_t kFlickConstantPhase = 1000;

double Clamp(double value, double low, double high)
{
    if (high < low)
        high = low;
    return value < low ? low : (value > high ? high : value);
}

// The part of a control's content its client area shows, in content
// coordinates.
RectD VisibleContent(LControl& control)
{
    const RectD client = control.GetClientRect();
    const PointT<double>& scroll = control.GetScrollOffset();
    return RectD(client.x + scroll.x, client.y + scroll.y, client.width, client.height);
}

// The whole-pixel origin of a control in its window's client coordinates.
PointT<int32_t> RootOrigin(LControl& control)
{
    return PointT<double>::Round(control.GetRootRect());
}

// One auto-scroll request of an axis: on, and its speed.
struct AutoScroll
{
    bool on = false;
    double speed = 0;
};

// The zone rule of a limit pair: the grabbed point's offset raw against the
// offset limits minimum and maximum, where the pointer lies in the visible
// range (start, size) at pointer.  The far edge counts when the pointer is
// beyond the middle; the zone narrows by the gap between the limit and the
// visible edge.
AutoScroll ZoneRule(double raw, double minimum, double maximum, double grabbed, double pointer, double start,
                    double size)
{
    AutoScroll result;
    if (pointer > start + size / 2)
    {
        const double gap = (start + size) - (maximum + grabbed);
        const double zone = Clamp(kAutoScrollZone - gap, 0, kAutoScrollZone);
        if (raw >= maximum - zone)
        {
            result.on = true;
            result.speed = (raw - (maximum - zone) + 1) * kAutoScrollStep;
        }
    }
    else
    {
        const double gap = (minimum + grabbed) - start;
        const double zone = Clamp(kAutoScrollZone - gap, 0, kAutoScrollZone);
        if (raw <= minimum + zone)
        {
            result.on = true;
            result.speed = -((minimum + zone) - raw + 1) * kAutoScrollStep;
        }
    }
    return result;
}

// A drop target's auto-scroll of one axis: the point (in the target's
// client coordinates) inside a 30-pixel zone along an edge the target names.
AutoScroll TargetZone(double point, double size, bool nearEdge, bool farEdge)
{
    AutoScroll result;
    if (!(point >= 0 && point < size))
        return result;
    if (farEdge && point >= size - kAutoScrollZone)
    {
        result.on = true;
        result.speed = (point - (size - kAutoScrollZone) + 1) * kAutoScrollStep;
    }
    else if (nearEdge && point <= kAutoScrollZone)
    {
        result.on = true;
        result.speed = -(kAutoScrollZone - point + 1) * kAutoScrollStep;
    }
    return result;
}

// Converts an axis' placement to an absolute position at the control's
// present place (its anchor kept).
void MakeAxisAbsolute(LControl& control, int32_t axis)
{
    const RCPtr<LLayoutDescriptor>& layout = control.GetLayout();
    PositionSpec position = layout->GetPosition(axis);
    const SizeSpec size = layout->GetSize(axis);
    const RectD& frame = control.GetFrameRect();
    const double at = frame.Start(axis) + double(position.anchor) * frame.Extent(axis);
    position.target = kPlaceToClient;
    position.controlName = WideString();
    position.rel = 0;
    position.abs = at;
    control.SetAxisPlacement(axis, position, size);
}

// Converts an axis' placement back to a fraction of the parent's client
// area at the control's present place (the whole pixels the fraction misses
// in the absolute part).
void MakeAxisRelative(LControl& control, int32_t axis)
{
    const RCPtr<LLayoutDescriptor>& layout = control.GetLayout();
    const RCPtr<LControl>& parent = control.GetParent();
    if (!parent)
        return;
    PositionSpec position = layout->GetPosition(axis);
    const SizeSpec size = layout->GetSize(axis);
    const RectD& frame = control.GetFrameRect();
    const double at = frame.Start(axis) + double(position.anchor) * frame.Extent(axis);
    const double client = parent->GetClientArea(-1).Extent(axis);
    position.target = kPlaceToClient;
    position.controlName = WideString();
    position.rel = client > 0 ? float(at / client) : 0.0f;
    position.abs = at - NearestCoordinate(double(position.rel) * client);
    control.SetAxisPlacement(axis, position, size);
}

// The controls passed by a search by position: the set to look them up and
// their hit-test flags as they were, put back when the search ends.
class PassedControls
{
public:
    PassedControls() = default;
    PassedControls(const PassedControls&) = delete;
    PassedControls& operator=(const PassedControls&) = delete;

    ~PassedControls() { Restore(); }

    bool Contains(const LControl* control) const { return members.count(control) != 0; }

    // Adds control and its descendants; false when one of them was passed
    // already.
    bool AddSubtree(LControl& control)
    {
        if (!Add(control))
            return false;
        RCPtrArray<LControl> below;
        control.GetDescendants(below);
        for (int32_t i = 0; i < below.GetCount(); ++i)
        {
            if (!Add(*below.GetItem(unsigned(i))))
                return false;
        }
        return true;
    }

    // Leaves every passed control and request out of the hit test.
    void Exclude(LControl* request)
    {
        Restore();
        if (request != nullptr)
            Remember(*request);
        for (int32_t i = 0; i < held.GetCount(); ++i)
            Remember(*held.GetItem(unsigned(i)));
        for (const Saved& entry : saved)
            entry.control->SetHitTestExcluded(true);
    }

    void Restore()
    {
        for (auto it = saved.rbegin(); it != saved.rend(); ++it)
            it->control->SetHitTestExcluded(it->was);
        saved.clear();
    }

private:
    struct Saved
    {
        RCPtr<LControl> control;
        bool was;
    };

    bool Add(LControl& control)
    {
        if (!members.insert(&control).second)
            return false;
        held.AddItem(RCPtr<LControl>(&control));
        return true;
    }

    void Remember(LControl& control)
    {
        saved.push_back({RCPtr<LControl>(&control), control.IsHitTestExcluded()});
    }

    std::unordered_set<const LControl*> members;
    RCPtrArray<LControl> held;
    std::vector<Saved> saved;
};

} // namespace

// ---------------------------------------------------------------------------
// Settings

SVRESULT LControl::SetDragMode(int32_t mode, uint32_t flags)
{
    dragMode = mode;
    dragFlags = flags;
    return S_OK;
}

SVRESULT LControl::SetDragThreshold(int32_t pixels)
{
    if (pixels < 0)
        return E_INVALIDARG;
    dragThreshold = pixels;
    return S_OK;
}

// ---------------------------------------------------------------------------
// The drag

SVRESULT LControl::BeginDrag()
{
    const RCPtr<LControl> keep(this);
    // 1.
    if (leftDrag)
    {
        dragStartSize = PointT<double>(frameRect.width, frameRect.height);
        dragStartParentScroll = parent ? parent->scrollOffset : PointT<double>(0, 0);
    }
    if (!layout)
        return S_OK;

    // 2. A carried control is drawn outside its parent and placed in
    //    absolute pixels while it travels.
    if (dragMode == 1)
    {
        dropTarget = nullptr;
        dropCursorShown = 0;
        dragWasUnclipped = layout->GetClipToParent() ? 0 : 1;
        SetClipToParent(false);
        dragDockedX = layout->IsXDocked() ? 1 : 0;
        dragDockedY = layout->IsYDocked() ? 1 : 0;
        if (!dragDockedX)
            MakeAxisAbsolute(*this, 0);
        if (!dragDockedY && layout)
            MakeAxisAbsolute(*this, 1);
    }

    // 3.
    if (layout)
    {
        dragStartPlacement[0] = layout->GetPosition(0).abs;
        dragStartPlacement[1] = layout->GetPosition(1).abs;
        dragStartPlacement[2] = layout->GetSize(0).abs;
        dragStartPlacement[3] = layout->GetSize(1).abs;
    }
    return S_OK;
}

SVRESULT LControl::RebaseDrag()
{
    pressPoint = PointT<double>(pressPoint.x + dragOffset.x, pressPoint.y + dragOffset.y);
    dragStartSize = PointT<double>(frameRect.width, frameRect.height);
    dragStartParentScroll = parent ? parent->scrollOffset : PointT<double>(0, 0);
    if (layout)
    {
        dragStartPlacement[0] = layout->GetPosition(0).abs;
        dragStartPlacement[1] = layout->GetPosition(1).abs;
        dragStartPlacement[2] = layout->GetSize(0).abs;
        dragStartPlacement[3] = layout->GetSize(1).abs;
    }
    return S_OK;
}

SVRESULT LControl::DragMove(const RCPtr<LPointWithModifiersParam>& param)
{
    if (!param)
        return E_INVALIDARG;
    const int32_t mode = dragMode;
    if (mode < 1 || mode > 6)
        return 1;
    const RCPtr<LControl> keep(this);

    // Where the pointer is, taken before anything moves: in the parent's
    // content coordinates and in the window's client coordinates.
    const PointT<double> pointer(frameRect.x + param->x, frameRect.y + param->y);
    const PointT<int32_t> origin = RootOrigin(*this);
    const PointT<int32_t> inWindow(int32_t(int64_t(origin.x) + param->x),
                                   int32_t(int64_t(origin.y) + param->y));

    // 1. How far the control must move for the grabbed point to stay under
    //    the pointer.
    const PointT<double> raw(pointer.x - pressPoint.x, pointer.y - pressPoint.y);

    // 2. The limits keep the grabbed point inside the parent's visible
    //    client area (or what GetDragLimits makes of it).
    RectD visible(0, 0, kMaxCoordinate, kMaxCoordinate);
    if (parent)
        visible = VisibleContent(*parent);
    else if (const RCPtr<LRootWindow> window = GetRootWindow())
    {
        int32_t width = 0;
        int32_t height = 0;
        window->GetClientSize(width, height);
        visible = RectD(0, 0, width, height);
    }
    double minimum[2] = {-kMaxCoordinate, -kMaxCoordinate};
    double maximum[2] = {kMaxCoordinate, kMaxCoordinate};
    if (mode >= 2)
    {
        RectD limits = visible;
        GetDragLimits(limits);
        minimum[0] = limits.x - pressPoint.x;
        maximum[0] = limits.x + limits.width - pressPoint.x;
        minimum[1] = limits.y - pressPoint.y;
        maximum[1] = limits.y + limits.height - pressPoint.y;
    }

    // 3. A resize keeps at least one pixel.
    if (mode == 4 || mode == 5)
    {
        if ((dragFlags & 0x4u) != 0)
        {
            if (minimum[0] <= -dragStartSize.x)
                minimum[0] = 1 - dragStartSize.x;
        }
        else if ((dragFlags & 0x8u) != 0)
        {
            if (maximum[0] >= dragStartSize.x)
                maximum[0] = dragStartSize.x - 1;
        }
        if ((dragFlags & 0x20u) != 0)
        {
            if (minimum[1] <= -dragStartSize.y)
                minimum[1] = 1 - dragStartSize.y;
        }
        else if ((dragFlags & 0x10u) != 0)
        {
            if (maximum[1] >= dragStartSize.y)
                maximum[1] = dragStartSize.y - 1;
        }
    }

    // 4. The parent's auto-scroll zone.
    AutoScroll scroll[2];
    if (mode == 3 || mode == 5)
    {
        const bool allowed[2] = {(dragFlags & 0xDu) != 0, (dragFlags & 0x32u) != 0};
        for (int32_t axis = 0; axis < 2; ++axis)
        {
            if (allowed[axis])
                scroll[axis] = ZoneRule(raw.Along(axis), minimum[axis], maximum[axis], pressPoint.Along(axis),
                                        pointer.Along(axis), visible.Start(axis), visible.Extent(axis));
        }
    }

    if (mode == 6)
    {
        // The content follows the pointer.
        ScrollContentWithPointer(raw);
    }
    else
    {
        // 5.
        PointT<double> offset = raw;
        if (mode >= 2)
        {
            for (int32_t axis = 0; axis < 2; ++axis)
            {
                const double clamped = Clamp(offset.Along(axis), minimum[axis], maximum[axis]);
                if (clamped != offset.Along(axis))
                    scroll[axis].on = false;
                offset.Along(axis) = clamped;
            }
        }
        dragOffset = offset;

        // 6.
        if (layout)
        {
            const PointT<double> parentScroll = parent ? parent->scrollOffset : PointT<double>(0, 0);
            for (int32_t axis = 0; axis < 2 && layout; ++axis)
            {
                PositionSpec position = layout->GetPosition(axis);
                SizeSpec size = layout->GetSize(axis);
                const double scrolled =
                    position.docked ? parentScroll.Along(axis) - dragStartParentScroll.Along(axis) : 0.0;
                const double moved = offset.Along(axis);
                bool change = false;
                if (mode <= 3)
                {
                    if ((dragFlags & (axis == 0 ? 0x1u : 0x2u)) != 0)
                    {
                        position.abs = dragStartPlacement[axis] + moved - scrolled;
                        change = true;
                    }
                }
                else
                {
                    const uint32_t growFlag = axis == 0 ? 0x4u : 0x20u;
                    const uint32_t moveFlag = axis == 0 ? 0x8u : 0x10u;
                    if ((dragFlags & growFlag) != 0)
                    {
                        size.abs = dragStartPlacement[2 + axis] + moved;
                        change = true;
                    }
                    if ((dragFlags & moveFlag) != 0)
                    {
                        position.abs = dragStartPlacement[axis] + moved - scrolled;
                        size.abs = dragStartPlacement[2 + axis] - moved;
                        change = true;
                    }
                }
                if (change)
                    SetAxisPlacement(axis, position, size);
            }
        }
    }

    // 7. A carried control looks for a control that accepts it.
    RCPtr<LControl> scroller = parent;
    if (mode == 1)
    {
        if (const RCPtr<LRootWindow> window = GetRootWindow())
        {
            PointT<int32_t> local(0, 0);
            const RCPtr<LControl> under = window->GetControlAtPoint(inWindow, local, false);
            const RCPtr<LControl> accepting =
                under ? under->FindAcceptingControl(keep, inWindow) : RCPtr<LControl>();
            // The search moves the hover, whose handlers may have ended the
            // drag (or taken this control out of the tree) meanwhile.
            if (!leftDrag || dragMode != 1)
                return S_OK;
            if (accepting.Get() != dropTarget.Get())
            {
                if (const RCPtr<LControl> old = dropTarget)
                {
                    old->StopFlickScroll(0);
                    old->StopFlickScroll(1);
                    old->OnDragLeave(keep);
                }
                dropTarget = accepting;
                ShowDragCursor(accepting ? UI_CURSOR_DROP_MOVE : UI_CURSOR_NO_DROP);
                if (accepting)
                    accepting->OnDragEnter(keep);
            }
            else if (!dropCursorShown)
            {
                ShowDragCursor(accepting ? UI_CURSOR_DROP_MOVE : UI_CURSOR_NO_DROP);
            }
            if (const RCPtr<LControl> target = dropTarget)
            {
                const PointT<int32_t> targetOrigin = RootOrigin(*target);
                const PointT<int32_t> inTarget(int32_t(int64_t(inWindow.x) - targetOrigin.x),
                                               int32_t(int64_t(inWindow.y) - targetOrigin.y));
                target->OnDragOver(keep, inTarget);
                const uint32_t edges = target->GetAutoScrollEdges(keep);
                const RectD client = target->GetClientArea(-1);
                scroll[0] =
                    TargetZone(inTarget.x - client.x, client.width, (edges & 0x8u) != 0, (edges & 0x4u) != 0);
                scroll[1] = TargetZone(inTarget.y - client.y, client.height, (edges & 0x10u) != 0,
                                       (edges & 0x20u) != 0);
                scroller = target;
            }
        }
    }

    // 8. The scrolling control: the drop target, else the parent.
    if (scroller)
    {
        const RectD range = scroller->GetScrollRange();
        for (int32_t axis = 0; axis < 2; ++axis)
        {
            if (scroll[axis].on)
                scroller->StartScroll(axis, scroll[axis].speed, range.Start(axis) + range.Extent(axis),
                                      range.Start(axis), keep);
            else
                scroller->StopFlickScroll(axis);
        }
    }

    // 9.
    ApplyDragOffset(param);
    return S_OK;
}

void LControl::ScrollContentWithPointer(const PointT<double>& raw)
{
    // 1.
    const int32_t elapsed = int32_t(moveTick - lastMoveTick);
    const double dt = elapsed / 1000.0;
    if (!(dt > 0))
        return;

    // 2, 3.
    const bool enabled[2] = {dragFlags == 1 || dragFlags == 3, dragFlags == 2 || dragFlags == 3};
    const RectD range = GetScrollRange();
    for (int32_t axis = 0; axis < 2; ++axis)
    {
        const double delta = dragOffset.Along(axis) - raw.Along(axis);
        double velocity = delta / dt;
        const double previous = flickVelocity.Along(axis);
        if (previous != 0 && dt < 0.2)
            velocity = (velocity + previous) / 2;
        flickVelocity.Along(axis) = velocity;
        if (enabled[axis] && delta != 0)
        {
            PointT<double> offset = scrollOffset;
            offset.Along(axis) =
                Clamp(offset.Along(axis) + delta, range.Start(axis), range.Start(axis) + range.Extent(axis));
            SetScrollOffset(offset);
        }
    }

    // 4.
    dragOffset = raw;
}

void LControl::StartFlickOnRelease()
{
    releaseTick = GetAppTickCount();
    if (releaseTick - lastMoveTick >= kFlickReleaseWindow)
        return;
    const bool enabled[2] = {dragFlags == 1 || dragFlags == 3, dragFlags == 2 || dragFlags == 3};
    const RectD range = GetScrollRange();
    for (int32_t axis = 0; axis < 2; ++axis)
    {
        const double velocity = flickVelocity.Along(axis);
        if (!enabled[axis] || !(std::fabs(velocity) >= kFlickMinimumSpeed))
            continue;
        if (StartScroll(axis, velocity, range.Extent(axis), 0, RCPtr<LControl>()) == S_OK)
            flickDecelerating[axis] = 1;
    }
}

SVRESULT LControl::ApplyDragOffset(const RCPtr<LPointWithModifiersParam>&)
{
    return S_OK;
}

SVRESULT LControl::EndDrag()
{
    const RCPtr<LControl> keep(this);
    if (dragMode != 1)
    {
        if (const RCPtr<LControl> up = parent)
        {
            up->StopFlickScroll(0);
            up->StopFlickScroll(1);
        }
        return S_OK;
    }

    // A carried control: the arrow, its clipping and parent-relative
    // placement back, and the drop.
    ShowDragCursor(UI_CURSOR_ARROW);
    dropCursorShown = 0;
    if (layout && !dragWasUnclipped)
        SetClipToParent(true);
    if (layout && !dragDockedX)
        MakeAxisRelative(*this, 0);
    if (layout && !dragDockedY)
        MakeAxisRelative(*this, 1);
    if (const RCPtr<LControl> target = dropTarget)
    {
        dropTarget = nullptr;
        target->StopFlickScroll(0);
        target->StopFlickScroll(1);
        target->OnDrop(keep);
        target->OnDragLeave(keep);
    }
    return S_OK;
}

void LControl::ShowDragCursor(const char16_t* cursorName)
{
    dropCursorShown = 1;
    if (const RCPtr<LRootWindow> window = GetRootWindow())
        window->SetCursor(GetCursorByName(WideString(cursorName)));
}

// ---------------------------------------------------------------------------
// Drop targets

RCPtr<LControl> LControl::FindAcceptingControl(const RCPtr<LControl>& request, const PointT<int32_t>& point)
{
    const RCPtr<LControl> keep(this);
    PassedControls passed;
    RCPtr<LControl> current(this);
    while (current)
    {
        if (current->AcceptsRequest(request))
            return current;
        if (current->ClipsToParent())
        {
            current = current->GetParent();
            continue;
        }
        // It may lie outside its parent: the search goes on with the control
        // under the point, leaving out everything passed so far.
        if (!passed.AddSubtree(*current))
            return RCPtr<LControl>();
        const RCPtr<LRootWindow> window = current->GetRootWindow();
        if (!window)
            return RCPtr<LControl>();
        passed.Exclude(request.Get());
        PointT<int32_t> local(0, 0);
        RCPtr<LControl> found = window->GetControlAtPoint(point, local, true);
        passed.Restore();
        if (found && passed.Contains(found.Get()))
            return RCPtr<LControl>();
        current = found;
    }
    return RCPtr<LControl>();
}

bool LControl::AcceptsRequest(const RCPtr<LControl>&)
{
    return false;
}

uint32_t LControl::GetAutoScrollEdges(const RCPtr<LControl>&)
{
    return 0;
}

SVRESULT LControl::GetDragLimits(RectD&)
{
    return S_OK;
}

SVRESULT LControl::OnDragEnter(const RCPtr<LControl>&)
{
    return S_OK;
}

SVRESULT LControl::OnDragOver(const RCPtr<LControl>&, const PointT<int32_t>&)
{
    return S_OK;
}

SVRESULT LControl::OnDragLeave(const RCPtr<LControl>&)
{
    return S_OK;
}

SVRESULT LControl::OnDrop(const RCPtr<LControl>&)
{
    return E_FAIL;
}

// ---------------------------------------------------------------------------
// Animated scrolling

SVRESULT LControl::StartScroll(int32_t axis, double speed, double maximum, double minimum,
                               const RCPtr<LControl>& follower)
{
    if ((axis != 0 && axis != 1) || !std::isfinite(speed) || std::isnan(maximum) || std::isnan(minimum))
        return E_INVALIDARG;
    flickSpeed[axis] = speed;
    flickMax[axis] = maximum;
    flickMin[axis] = minimum;
    flickFollower[axis] = follower;
    // Only a release makes a scroll slow down (the caller marks it).
    flickDecelerating[axis] = 0;
    if (!flickActive[axis])
    {
        flickActive[axis] = 1;
        LFrameworkApp* app = GetFrameworkApp();
        flickLastTime[axis] = app != nullptr ? app->GetTime() : 0.0;
        if (IsFailedResult(RequestIdleTicks()))
        {
            flickActive[axis] = 0;
            flickFollower[axis] = nullptr;
            return E_FAIL;
        }
    }
    return S_OK;
}

SVRESULT LControl::StopFlickScroll(int32_t axis)
{
    if (axis != 0 && axis != 1)
        return E_INVALIDARG;
    flickFollower[axis] = nullptr;
    if (!flickActive[axis])
        return 1;
    flickActive[axis] = 0;
    flickDecelerating[axis] = 0;
    ReleaseIdleTicks();
    return S_OK;
}

SVRESULT LControl::StepAnimatedScroll(int32_t axis)
{
    if (axis != 0 && axis != 1)
        return E_INVALIDARG;
    LFrameworkApp* app = GetFrameworkApp();
    if (!flickActive[axis] || app == nullptr)
        return 1;
    const RCPtr<LControl> keep(this);

    // 1.  (A clock that went back moves nothing.)
    const double now = app->GetTime();
    const double elapsed = std::max(0.0, now - flickLastTime[axis]);
    const double step = NearestCoordinate(flickSpeed[axis] * elapsed);
    flickLastTime[axis] = now;

    // 2.
    if (step != 0 && std::isfinite(step))
    {
        PointT<double> offset = scrollOffset;
        offset.Along(axis) = Clamp(offset.Along(axis) + step, flickMin[axis], flickMax[axis]);
        SetScrollOffset(offset);
        if (const RCPtr<LControl> follower = flickFollower[axis])
        {
            if (const RCPtr<LRootWindow> window = follower->GetRootWindow())
            {
                const PointT<int32_t> cursor = window->GetCursorPosition();
                const PointT<double> origin = follower->GetRootRect();
                const PointT<int32_t> local =
                    PointT<double>::Round(PointT<double>(cursor.x - origin.x, cursor.y - origin.y));
                follower->DragMove(LPointWithModifiersParam::Create(local, window->GetModifierKeys(), 0));
            }
        }
    }

    // 3. A flick slows down after its first second.
    if (flickActive[axis] && flickDecelerating[axis] &&
        app->GetTickCount() - releaseTick > kFlickConstantPhase)
    {
        const double loss = NearestCoordinate(flickDeceleration * elapsed);
        const double speed = flickSpeed[axis];
        if (speed > 0 ? speed - loss <= 0 : speed + loss >= 0)
            StopFlickScroll(axis);
        else
            flickSpeed[axis] = speed > 0 ? speed - loss : speed + loss;
    }
    return S_OK;
}

} // namespace SV
