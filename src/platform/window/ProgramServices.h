// What the program's entry and application need of the system beyond the
// windows: the screen's resolution, cursors drawn from the program's own
// images, and the termination signals.
//
// User-interface thread only.
#pragma once

#include "framework/controlbase/WindowOSServices.h"

#include <cstdint>
#include <functional>

namespace SV::Platform
{

struct PixelImage;

// The screen's resolution in dots per inch as the desktop scales it: the
// text resolution times the window scale it asks GTK programs for
// (DesktopResolution); 96 without a display or when the desktop names none.
double GetScreenResolution();

// A cursor of the image (straight ARGB) with its hot spot; kept for the life
// of the process.  0 without a display or for an empty image.
CursorHandle CreateImageCursor(const PixelImage& image, int32_t hotSpotX, int32_t hotSpotY);

// SIGTERM, SIGINT and SIGHUP (the terminal or the session going away) no
// longer end the process: each runs handler on the user-interface thread's
// main loop (the next time it runs).  A SIGHUP the process was started
// ignoring (nohup) stays ignored.  A second call replaces the handler; an
// empty handler restores the default actions.
void SetTerminationHandler(std::function<void()> handler);

} // namespace SV::Platform
