// Whether the display is XWayland's.  Xlib's own headers stay in this file
// (it compiles on its own): their macros clash with the program's.
#include "platform/window/XWaylandProbe.h"

#include "platform/window/WindowInputLogic.h"

#include <gdk/gdk.h>
#include <gdk/gdkx.h>

namespace SV::Platform
{

bool IsXWaylandDisplay()
{
    GdkDisplay* display = gdk_display_get_default();
    if (display == nullptr || !GDK_IS_X11_DISPLAY(display))
        return false;
    // The answer holds as long as the display is open: asked once.
    static GdkDisplay* asked = nullptr;
    static bool xwayland = false;
    if (display == asked)
        return xwayland;
    int opcode = 0;
    int firstEvent = 0;
    int firstError = 0;
    xwayland = XQueryExtension(gdk_x11_display_get_xdisplay(display), "XWAYLAND", &opcode, &firstEvent,
                               &firstError) != 0;
    for (int i = 0; !xwayland && i < gdk_display_get_n_monitors(display); ++i)
    {
        GdkMonitor* monitor = gdk_display_get_monitor(display, i);
        xwayland = monitor != nullptr && IsXWaylandOutputName(gdk_monitor_get_model(monitor));
    }
    asked = display;
    return xwayland;
}

} // namespace SV::Platform
