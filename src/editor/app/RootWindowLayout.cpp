// The root windows' styles and rectangles, without a display.
#include "editor/app/RootWindowLayout.h"

#include "framework/controlbase/Control.h"
#include "framework/skin/ControlDescriptor.h"
#include "platform/window/OSWindow.h"

#include <algorithm>
#include <cmath>

namespace SV
{

namespace
{

// Two limits agree: both "Self" or both relative (the names do not count),
// with the same relative and absolute sizes.
bool Agree(const SizeLimitSpec& a, const SizeLimitSpec& b)
{
    // The sizes are compared exactly, without a tolerance: limits of 300 and 300.5 do not agree.
    return a.relative == b.relative && a.rel == b.rel && a.abs == b.abs;
}

// Turns a limit into whole pixels for ClientSizeLimits, where 0 stands for no limit.
int32_t AbsoluteLimit(const SizeLimitSpec& limit)
{
    // Written as !(abs > 0) rather than abs <= 0 so that NaN is turned away too; infinity is
    // caught by the second test. Neither could be cast to an integer below.
    if (limit.relative || !(limit.abs > 0) || !std::isfinite(limit.abs))
        return 0;
    // The cap keeps the cast inside the int32_t range. The cast drops the fraction, so 300.7 gives
    // 300, and 0.5 gives 0, which then reads as no limit.
    return int32_t(std::min(limit.abs, 1.0e9));
}

} // namespace

bool IsFixedSizeLayout(const LLayoutDescriptor& layout)
{
    const SizeLimitSpec& minX = layout.GetMinSize(0);
    const SizeLimitSpec& minY = layout.GetMinSize(1);
    const SizeLimitSpec& maxX = layout.GetMaxSize(0);
    const SizeLimitSpec& maxY = layout.GetMaxSize(1);
    const bool agree = Agree(minX, maxX) && Agree(minY, maxY);
    // One size other than zero on either axis is enough. Without this test, limits left at zero
    // throughout would agree and count as a fixed size.
    const bool minimumSet = minX.rel != 0 || minX.abs != 0 || minY.rel != 0 || minY.abs != 0;
    const bool allRelative = minX.relative && minY.relative && maxX.relative && maxY.relative;
    // A minimum and maximum of 800 x 600 "Self" is fixed by the first half. Four relative limits
    // are fixed by the second, even when their sizes differ.
    return (agree && minimumSet) || allRelative;
}

uint32_t GetMainWindowStyle(const LLayoutDescriptor& layout)
{
    uint32_t style = WindowStyle::kCaption | WindowStyle::kSystemMenu | WindowStyle::kMinimizeBox;
    if (IsFixedSizeLayout(layout))
        return style;
    style |= WindowStyle::kThickFrame;
    const SizeLimitSpec& maxX = layout.GetMaxSize(0);
    const SizeLimitSpec& maxY = layout.GetMaxSize(1);
    // A single bounded axis is enough to withhold the box: a maximum of 1200 x 0 leaves the window
    // resizable but not maximizable. A relative maximum withholds it as well, even with an
    // absolute size of 0.
    if (!maxX.relative && !maxY.relative && maxX.abs == 0 && maxY.abs == 0)
        style |= WindowStyle::kMaximizeBox;
    return style;
}

uint32_t GetRootWindowStyle(bool systemMenu, bool minimizeBox, bool maximizeBox, bool resizable)
{
    uint32_t style = WindowStyle::kPopup | WindowStyle::kCaption;
    // Windows shows the minimize and maximize boxes only in a caption that has the system menu, so
    // asking for either box brings the menu along.
    if (systemMenu || minimizeBox || maximizeBox)
        style |= WindowStyle::kSystemMenu;
    if (maximizeBox)
        style |= WindowStyle::kMaximizeBox;
    if (minimizeBox)
        style |= WindowStyle::kMinimizeBox;
    if (resizable)
        style |= WindowStyle::kThickFrame;
    return style;
}

// All five fields are overwritten, cleared as well as set, so nothing the caller put in them
// earlier survives. The pop-up and caption bits have no counterpart here.
void ApplyWindowStyle(uint32_t style, bool dialogFrame, Platform::OSWindowSetup& setup)
{
    setup.resizable = (style & WindowStyle::kThickFrame) != 0;
    setup.systemMenu = (style & WindowStyle::kSystemMenu) != 0;
    setup.minimizeBox = (style & WindowStyle::kMinimizeBox) != 0;
    setup.maximizeBox = (style & WindowStyle::kMaximizeBox) != 0;
    setup.dialogFrame = dialogFrame;
}

ClientSizeLimits GetClientSizeLimits(const LLayoutDescriptor& layout)
{
    // The values follow the member order of ClientSizeLimits: both minima, then both maxima.
    // Reordering the members would swap limits without a compile error.
    return ClientSizeLimits{AbsoluteLimit(layout.GetMinSize(0)), AbsoluteLimit(layout.GetMinSize(1)),
                            AbsoluteLimit(layout.GetMaxSize(0)), AbsoluteLimit(layout.GetMaxSize(1))};
}

void TrimMaxSizeToPage(const PageWindowFit& fit, int32_t width, int32_t height, int32_t& maxWidth,
                       int32_t& maxHeight)
{
    // With a page of 1000 x 800, a window 800 high has its maximum width cut from 1600 to 1000; at
    // 700 high the 1600 stays. The test reads the current size, so the result holds for that size
    // only and must be worked out again after a resize.
    if (maxWidth > 0 && height >= fit.fullHeight)
        maxWidth = std::min(maxWidth, fit.fullWidth);
    if (maxHeight > 0 && width >= fit.fullWidth)
        maxHeight = std::min(maxHeight, fit.fullHeight);
}

ClientSizeLimits GetMainWindowLimits(const ClientSizeLimits& layout, const PageWindowFit* fit, int32_t width,
                                     int32_t height)
{
    // Trimming works on a copy, so the layout's own maxima stay whole for the next size asked
    // about.
    ClientSizeLimits limits = layout;
    if (fit != nullptr)
        TrimMaxSizeToPage(*fit, width, height, limits.maxWidth, limits.maxHeight);
    return limits;
}

void KeepWithinLimits(const ClientSizeLimits& limits, int32_t& width, int32_t& height)
{
    if (limits.maxWidth > 0)
        width = std::min(width, limits.maxWidth);
    if (limits.maxHeight > 0)
        height = std::min(height, limits.maxHeight);
    // Minima come last and so win over a smaller maximum: a minimum of 400 with a maximum of 300
    // gives 400.
    width = std::max(width, limits.minWidth);
    height = std::max(height, limits.minHeight);
}

void GrowForOneBar(const PageWindowFit& fit, int32_t roomWidth, int32_t roomHeight, int32_t& width,
                   int32_t& height)
{
    // For a page 1000 x 800 with a bar 16 wide, a window of 1000 x 600 becomes 1016 wide, or 1010
    // if the room ends there. The outer max keeps a room narrower than the window from shrinking
    // it.
    if (width == fit.fullWidth && height < fit.fullHeight)
        width = std::max(width, std::min(fit.fullWidth + fit.barWidth, roomWidth));
    else if (height == fit.fullHeight && width < fit.fullWidth)
        height = std::max(height, std::min(fit.fullHeight + fit.barHeight, roomHeight));
}

RectL FitMainWindowRect(RectL rect, const RectL& desktop, const ClientSizeConstraint& constrain,
                        const PageWindowFit* fit)
{
    // No wider or higher than the desktop, then within the control's
    // limits (which may make it larger again).
    rect.width = std::min(rect.width, desktop.width);
    rect.height = std::min(rect.height, desktop.height);
    // This has to follow the cut, which may be what makes a bar necessary: a 1000 x 800 window on
    // a desktop 700 high is 1000 x 700 by now and gains the vertical bar's width.
    if (fit != nullptr)
        GrowForOneBar(*fit, desktop.width, desktop.height, rect.width, rect.height);
    // The constraint is optional, and calling an empty std::function throws.
    if (constrain)
        constrain(rect.width, rect.height);
    // The size is held to at least 1 whatever the constraint returned. The 64-bit copies keep the
    // edge sums below from overflowing.
    const int64_t w = std::max(rect.width, 1);
    const int64_t h = std::max(rect.height, 1);
    rect.width = int32_t(w);
    rect.height = int32_t(h);

    // It starts on the desktop.
    rect.x = std::max(rect.x, desktop.x);
    rect.y = std::max(rect.y, desktop.y);
    // It ends on the desktop where it fits; otherwise it starts at the
    // desktop's edge.
    const int64_t desktopRight = int64_t(desktop.x) + desktop.width;
    const int64_t desktopBottom = int64_t(desktop.y) + desktop.height;
    if (rect.x + w > desktopRight)
    {
        // On a desktop from 0 to 1920, a window 800 wide at 1500 would end at 2300 and moves to
        // 1120. One 2000 wide takes 2000 as its right edge and so starts at 0, running over on the
        // right.
        const int64_t right = desktop.width >= w ? desktopRight : desktop.x + w;
        rect.x = int32_t(right - w);
    }
    if (rect.y + h > desktopBottom)
    {
        // The same rule downwards: a window too high for the desktop keeps its top at the
        // desktop's top and runs over at the bottom.
        const int64_t bottom = desktop.height >= h ? desktopBottom : desktop.y + h;
        rect.y = int32_t(bottom - h);
    }
    return rect;
}

RectL PlaceMainWindowByFrame(const RectL& frame, const Platform::OSWindow::FrameBorders& borders,
                             const RectL& desktop, const ClientSizeConstraint& constrain, const PageWindowFit* fit)
{
    const int32_t across = borders.left + borders.right;
    const int32_t down = borders.top + borders.bottom;
    const RectL client(frame.x + borders.left, frame.y + borders.top, std::max(1, frame.width - across),
                       std::max(1, frame.height - down));
    // Taking the same borders off the desktop lets the client rectangle be fitted alone while the
    // frame still lands inside. Borders of 1 left, 1 right, 30 top and 1 bottom turn 1920 x 1080
    // into 1918 x 1049.
    const RectL inner(desktop.x + borders.left, desktop.y + borders.top, std::max(1, desktop.width - across),
                      std::max(1, desktop.height - down));
    RectL placed = FitMainWindowRect(client, inner, constrain, fit);
    // A frame that covers the whole work area is taken for a maximised
    // window by some window managers (xfwm4), which then keep it so: the
    // window stops a pixel short of the bottom, where its limits allow.
    if (int64_t(placed.width) + across >= desktop.width && int64_t(placed.height) + down >= desktop.height &&
        placed.height > 1)
    {
        // The lower size is tried on copies, because the constraint may undo it or change the
        // width in answer.
        int32_t width = placed.width;
        int32_t height = placed.height - 1;
        if (constrain)
            constrain(width, height);
        // Only a result with the same width and a smaller height is taken: 1918 x 1049 becomes
        // 1918 x 1048, but a minimum height of 1049 leaves it as it was.
        if (width == placed.width && height < placed.height)
            placed.height = height;
    }
    return placed;
}

RectL PlaceSavedMainWindow(const RectL& frame, const Platform::OSWindow::FrameBorders& borders,
                           std::span<const MonitorArea> monitors, const ClientSizeConstraint& constrain,
                           const PageWindowFit* fit)
{
    const int32_t own = MonitorFromRect(monitors, frame);
    // With no monitor to go by, the frame serves as its own desktop, so the window keeps its
    // place.
    if (own < 0)
        return PlaceMainWindowByFrame(frame, borders, frame, constrain, fit);
    const RectL& room = monitors[size_t(own)].workArea;
    int32_t across = 0;
    // Counts the monitors the frame touches by their full bounds, not their work areas.
    for (const MonitorArea& monitor : monitors)
    {
        RectL shared;
        if (Intersect(shared, frame, monitor.bounds))
            ++across;
    }
    // The title bar is the top border; before the window manager has drawn
    // one, a strip of a common title bar's height.
    constexpr int32_t kNominalTitleBar = 20;
    const RectL titleBar(frame.x, frame.y, frame.width, borders.top > 0 ? borders.top : kNominalTitleBar);
    // Any monitor's work area will do, not just that of the window's own monitor.
    const bool titleBarShown = std::any_of(monitors.begin(), monitors.end(), [&](const MonitorArea& monitor) {
        RectL shared;
        return Intersect(shared, titleBar, monitor.workArea);
    });
    // Both conditions are needed to stay put. A frame on one monitor is always fitted to that work
    // area, even with its title bar in view.
    if (across < 2 || !titleBarShown)
        return PlaceMainWindowByFrame(frame, borders, room, constrain, fit);
    // Where it was, at no more than its monitor's size: the room starts at
    // the frame.
    return PlaceMainWindowByFrame(frame, borders, RectL(frame.x, frame.y, room.width, room.height), constrain, fit);
}

RectL KeepInsideWorkArea(RectL rect, const RectL& workArea)
{
    const int64_t right = int64_t(workArea.x) + workArea.width;
    const int64_t bottom = int64_t(workArea.y) + workArea.height;
    if (rect.x < workArea.x)
        rect.x = workArea.x;
    if (rect.y < workArea.y)
        rect.y = workArea.y;
    // The right and bottom edges are checked last and so win: in a work area from 0 to 1000, a
    // dialog 1200 wide ends up at -200. FitMainWindowRect does the opposite and keeps the start in
    // view.
    if (int64_t(rect.x) + rect.width > right)
        rect.x = int32_t(right - rect.width);
    if (int64_t(rect.y) + rect.height > bottom)
        rect.y = int32_t(bottom - rect.height);
    return rect;
}

} // namespace SV
