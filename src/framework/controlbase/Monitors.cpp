/*
 * Picks the monitor a rectangle belongs to and hands out that monitor's work area. WorkAreaFor and
 * PrimaryMonitorWorkArea fetch a fresh list through GetMonitors on each call, choose an index with
 * MonitorFromRect or PrimaryMonitor, and copy out the work area. The one piece of shared state is
 * the installed source function, which SetMonitorSource replaces and GetMonitors calls.
 */
#include "framework/controlbase/Monitors.h"

#include "framework/controlbase/FrameworkApp.h"

#include <algorithm>
#include <limits>

namespace SV
{

namespace
{

MonitorSource& Source()
{
    // Built on the first call, so a source can be installed during static initialization, whatever
    // the order.
    static MonitorSource source;
    return source;
}

int64_t OverlapArea(const RectL& a, const RectL& b)
{
    RectL shared;
    // Widened before multiplying, so the area of a large overlap does not overflow 32 bits.
    return Intersect(shared, a, b) ? int64_t(shared.width) * shared.height : 0;
}

// The distance from one interval to another along one axis: 0 where they
// meet or overlap.
int64_t Gap(int64_t start, int64_t end, int64_t otherStart, int64_t otherEnd)
{
    // For 0 to 10 against 15 to 20 the gap is 15 - 10 = 5; swapped, the second test gives the same
    // 5.
    if (end <= otherStart)
        return otherStart - end;
    if (otherEnd <= start)
        return start - otherEnd;
    return 0;
}

} // namespace

int32_t MonitorFromRect(std::span<const MonitorArea> monitors, const RectL& rect)
{
    int32_t best = -1;
    int64_t bestOverlap = 0;
    for (size_t i = 0; i < monitors.size(); ++i)
    {
        const int64_t overlap = OverlapArea(rect, monitors[i].bounds);
        // The strict comparison keeps the first of equals and never picks an overlap of 0, which
        // leaves best at -1 for the distance search.
        if (overlap > bestOverlap)
        {
            bestOverlap = overlap;
            best = int32_t(i);
        }
    }
    if (best >= 0)
        return best;
    // None overlapped: the nearest, by the squared distance between the
    // rectangles (a rectangle with no size counts as its corner).
    int64_t bestDistance = std::numeric_limits<int64_t>::max();
    const int64_t left = rect.x;
    const int64_t top = rect.y;
    const int64_t right = left + std::max(0, rect.width);
    const int64_t bottom = top + std::max(0, rect.height);
    for (size_t i = 0; i < monitors.size(); ++i)
    {
        const RectL& b = monitors[i].bounds;
        const int64_t dx = Gap(left, std::max(right, left + 1), b.x, int64_t(b.x) + b.width);
        const int64_t dy = Gap(top, std::max(bottom, top + 1), b.y, int64_t(b.y) + b.height);
        // A rectangle starting at x 2000, level with a monitor that ends at 1920, has dx 80 and dy
        // 0, so 6400.
        const int64_t distance = dx * dx + dy * dy;
        if (distance < bestDistance)
        {
            bestDistance = distance;
            best = int32_t(i);
        }
    }
    return best;
}

int32_t PrimaryMonitor(std::span<const MonitorArea> monitors)
{
    for (size_t i = 0; i < monitors.size(); ++i)
        if (monitors[i].primary)
            return int32_t(i);
    return monitors.empty() ? -1 : 0;
}

void SetMonitorSource(MonitorSource source)
{
    Source() = std::move(source);
}

std::vector<MonitorArea> GetMonitors()
{
    std::vector<MonitorArea> monitors;
    if (const MonitorSource& source = Source())
        monitors = source();
    // Reached without a source and also when the source returned nothing; callers index the result
    // without checking it.
    if (monitors.empty())
    {
        MonitorArea only;
        LFrameworkApp* app = GetFrameworkApp();
        only.workArea = app != nullptr ? app->GetWorkArea() : RectL(0, 0, 1920, 1040);
        only.bounds = only.workArea;
        only.primary = true;
        monitors.push_back(only);
    }
    return monitors;
}

RectL WorkAreaFor(const RectL& rect)
{
    const std::vector<MonitorArea> monitors = GetMonitors();
    // The list is never empty, so the -1 for no monitors does not reach the cast.
    return monitors[size_t(MonitorFromRect(monitors, rect))].workArea;
}

RectL PrimaryMonitorWorkArea()
{
    const std::vector<MonitorArea> monitors = GetMonitors();
    return monitors[size_t(PrimaryMonitor(monitors))].workArea;
}

} // namespace SV
