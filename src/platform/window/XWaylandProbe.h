// Whether the program's X display is XWayland's: the X server a Wayland
// desktop (GNOME, KDE, sway ...) runs for its X programs.
#pragma once

namespace SV::Platform
{

// The X server says it is XWayland (its "XWAYLAND" extension, from XWayland
// 23.1 on), or names one of its outputs as XWayland does ("XWAYLAND0" ...,
// what earlier ones name every output).  False without a display.
bool IsXWaylandDisplay();

} // namespace SV::Platform
