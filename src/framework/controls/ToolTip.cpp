/*
 * Takes a tool tip from waiting to shown to removed by comparing tick counts on idle passes. Start
 * picks the first state and requests the ticks, OnIdle moves the state on, and Hide returns the
 * ticks and hands the control to its parent for removal. The hide time is shared by all tool tips,
 * so one that closes influences how the next one starts. Both ways of showing place the control
 * before making it visible.
 */
#include "framework/controls/ToolTip.h"

#include "framework/controlbase/FrameworkApp.h"
#include "framework/controlbase/RootWindow.h"
#include "framework/skin/ControlDescriptor.h"

namespace SV
{

namespace
{

uint32_t gLastHideTime = 0;

} // namespace

LToolTip::LToolTip(const RCPtr<LControl>& parent, const WideString& name) : LControl(parent, name) {}

uint32_t LToolTip::GetLastHideTime() noexcept
{
    return gLastHideTime;
}

void LToolTip::SetLastHideTime(uint32_t ticks) noexcept
{
    gLastHideTime = ticks;
}

SVRESULT LToolTip::Start()
{
    const RCPtr<LControl> keep(this);
    const RCPtr<LRootWindow> root = GetRootWindow();
    const RCPtr<LLayoutDescriptor>& layout = GetLayout();
    if (root && layout)
    {
        const RectL client = root->GetClientRectOnScreen();
        SizeLimitSpec minimum;
        SizeLimitSpec maximum;
        // Only the maximum is replaced; the layout's own minimum is read here and passed back
        // unchanged.
        layout->GetAxisSizeLimits(0, minimum, maximum);
        maximum.relative = false;
        maximum.abs = double(client.width) - kWindowMargin;
        SetAxisSizeLimits(0, minimum, maximum);
    }
    const uint32_t now = GetAppTickCount();
    stateTime = now;
    // The unsigned difference stays right when the tick count wraps: now 10 and a last hide at
    // 0xFFFFFFF0 give 26, which is below 50.
    state = uint32_t(now - gLastHideTime) < kReshowWindow ? kShown : kWaiting;
    if (state == kShown)
    {
        PlaceNearPointer();
        SetVisible(true);
    }
    RequestIdleTicks();
    return S_OK;
}

SVRESULT LToolTip::OnIdle()
{
    const uint32_t now = GetAppTickCount();
    if (state == kWaiting)
    {
        if (uint32_t(now - stateTime) > kShowDelay)
        {
            const RCPtr<LControl> keep(this);
            state = kShown;
            stateTime = now;
            PlaceNearPointer();
            SetVisible(true);
        }
    }
    else if (state == kShown)
    {
        if (uint32_t(now - stateTime) > kShowTime)
            Hide();
    }
    return S_OK;
}

SVRESULT LToolTip::Hide()
{
    const RCPtr<LControl> keep(this);
    // Ticks are held only after Start, so a second Hide must not release them again.
    if (state != kIdle)
    {
        state = kIdle;
        ReleaseIdleTicks();
    }
    // A tool tip that goes while still waiting leaves the time alone, so the next one gets no
    // shortcut from it.
    if (IsVisible())
        gLastHideTime = GetAppTickCount();
    if (const RCPtr<LControl> owner = GetParent())
        owner->DeferRemoveChild(keep);
    return S_OK;
}

void LToolTip::PlaceNearPointer()
{
    const RCPtr<LRootWindow> root = GetRootWindow();
    const RCPtr<LControl> owner = GetParent();
    const RCPtr<LLayoutDescriptor>& layout = GetLayout();
    if (!root || !owner || !layout)
        return;
    const RCPtr<LControl> keep(this);
    const PointT<int32_t> pointer = root->GetCursorPosition();
    const PointT<int32_t> ownerOrigin = PointT<int32_t>::Round(owner->GetRootRect());
    const PointT<int32_t> ownerScroll = PointT<int32_t>::Round(owner->GetScrollOffset());
    // Placement is relative to the parent's scrolled content. With the parent at 120, scrolled by
    // 30, the origin is 90, and a pointer at 300 gives 210.
    const int32_t origin[2] = {ownerOrigin.x - ownerScroll.x, ownerOrigin.y - ownerScroll.y};
    int32_t windowSize[2] = {0, 0};
    root->GetClientSize(windowSize[0], windowSize[1]);
    const RectD& frame = GetFrameRect();
    const int32_t ownSize[2] = {RoundToInt32(frame.width), RoundToInt32(frame.height)};
    const int32_t wanted[2] = {pointer.x, pointer.y + kPointerGap};
    for (int32_t axis = 0; axis < 2; ++axis)
    {
        PositionSpec position;
        SizeSpec size;
        layout->GetAxisSpecs(axis, position, size);
        int32_t p = wanted[axis];
        // Pushes the tool tip back inside: 780 with size 100 in a window of 800 becomes 700. The
        // test against 0 must follow, so that one larger than the window keeps its left or top
        // edge visible.
        if (int64_t(p) + ownSize[axis] > windowSize[axis])
            p = windowSize[axis] - ownSize[axis];
        if (p < 0)
            p = 0;
        position.target = kPlaceToParent;
        position.rel = 0;
        position.abs = double(p) - origin[axis];
        SetAxisPlacement(axis, position, size);
    }
}

bool LToolTip::IsTransparentAt(const PointT<int32_t>&)
{
    return false;
}

SVRESULT LToolTip::ReadCreateParams()
{
    SetNotFocusable(true);
    return S_OK;
}

SVRESULT LToolTip::PostInitialize()
{
    SetVisible(false);
    return S_OK;
}

void CreateToolTip(RCPtr<LControl>& out, const RCPtr<LControl>& parent,
                   const RCPtr<LControlDescriptor>& descriptor)
{
    CreateControlOfClass<LToolTip>(out, parent, descriptor);
}

} // namespace SV
