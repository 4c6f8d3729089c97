// The monitors of the desktop, and which of them a rectangle belongs to.
//
// A rectangle belongs to the monitor it overlaps most, to the nearest one
// where it overlaps none: saved places, the fit to a screen and dialogs
// centred on their owner all work within that monitor's work area.  The
// platform layer hands down where the list comes from (SetMonitorSource);
// without a source there is one monitor, the application's work area.
#pragma once

#include "framework/runtime/Geometry.h"

#include <cstdint>
#include <functional>
#include <span>
#include <vector>

namespace SV
{

struct MonitorArea
{
    // The whole monitor, and the part of it the desktop's panels leave
    // free, in screen coordinates.
    RectL bounds{0, 0, 0, 0};
    RectL workArea{0, 0, 0, 0};
    bool primary = false;
    bool operator==(const MonitorArea&) const = default;
};

// The index of the monitor rect belongs to: the one it overlaps most (the
// first of equals), else the nearest (the first of equals); -1 for no
// monitors.  An empty rectangle counts as its corner.
int32_t MonitorFromRect(std::span<const MonitorArea> monitors, const RectL& rect);

// The index of the primary monitor (the first when none says so); -1 for no
// monitors.
int32_t PrimaryMonitor(std::span<const MonitorArea> monitors);

// Where the list of monitors comes from; an empty function restores the
// default (one monitor, the application's work area).
using MonitorSource = std::function<std::vector<MonitorArea>()>;
void SetMonitorSource(MonitorSource source);

// The monitors now, never empty: the source's, else one monitor whose
// bounds and work area are the application's work area.
std::vector<MonitorArea> GetMonitors();

// The work area of the monitor rect belongs to, and that of the primary.
RectL WorkAreaFor(const RectL& rect);
RectL PrimaryMonitorWorkArea();

} // namespace SV
