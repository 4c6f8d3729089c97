// What the window manager says of a window on the X server now: its
// _NET_WM_STATE property (EWMH), read straight from the server.
//
// Some window managers move and size a window for a new state before they
// set the property, others after; by the time the program reads the
// configuration they sent, the property is most often up to date, while
// GDK's own record of the state follows only with the property's event,
// which may come after the configuration's.
#pragma once

#include "platform/window/WindowPlacementLogic.h"

struct _GdkWindow;

namespace SV::Platform
{

// The states the property names (none when the window has no such
// property); false when it cannot be read (the window is gone, or is no X
// window).
bool ReadWindowManagerStates(_GdkWindow* window, WindowStates& out);

// Whether a window manager (one that names itself, as EWMH asks) runs on
// the window's screen: only then will a frame go around a window.
bool IsWindowManagerRunning(_GdkWindow* window);

// The borders of the frame around the window's client area as the X server
// has them now: the window manager's own word (_NET_FRAME_EXTENTS) where it
// gives one, else the frame window's geometry against the client's.  None
// of it comes from GDK's record of the client's size: while the window
// manager sizes the window in steps that record lags the server, and a
// frame measured against it takes the difference for a border.
FrameBorders MeasureFrameBorders(_GdkWindow* window);

// Asks the window manager for the borders it will draw around a window not
// yet shown (_NET_REQUEST_FRAME_EXTENTS, where it says it takes the
// request) and waits up to limitMs for its answer; false without one.  The
// window is realised for it.
bool AskFrameBorders(_GdkWindow* window, FrameBorders& out, int limitMs);

} // namespace SV::Platform
