// Whether the program's X display is XWayland's: the X server a Wayland
// desktop (GNOME, KDE, sway ...) runs for its X programs; and the pointer
// warp that sets XWayland's idea of the pointer's place right.
#pragma once

struct _GdkWindow;

namespace SV::Platform
{

// The X server says it is XWayland (its "XWAYLAND" extension, from XWayland
// 23.1 on), or names one of its outputs as XWayland does ("XWAYLAND0" ...,
// what earlier ones name every output).  False without a display.
bool IsXWaylandDisplay();

// The X server has a pointer of XWayland's own: a device XWayland made for
// the pointer of a seat of the desktop ("xwayland-pointer:N").  A desktop
// without a seat (weston headless) gives it none, and XWayland 22 crashes on
// a warp then.  Asked each time: a seat gains and loses its pointer.
bool HasXWaylandPointer();

// Warps X's pointer to where the X server has it, relative to the window's
// toplevel (mapped, on the X server) and only while the pointer is within
// it: nothing moves, and the X server takes that place as the pointer's.
// XWayland 22 crashes on a warp relative to the root window even with a
// seat's pointer, never on one relative to a shown window of the client's.
void ResyncPointerWithin(_GdkWindow* window);

} // namespace SV::Platform
