// Whether the display is XWayland's, and the warp within a window.  Xlib's
// own headers stay in this file (it compiles on its own): their macros clash
// with the program's.
#include "platform/window/XWaylandProbe.h"

#include "platform/window/WindowInputLogic.h"

#include <gdk/gdk.h>
#include <gdk/gdkx.h>

#include <cmath>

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

bool HasXWaylandPointer()
{
    GdkDisplay* display = gdk_display_get_default();
    GdkSeat* seat = display != nullptr ? gdk_display_get_default_seat(display) : nullptr;
    if (seat == nullptr)
        return false;
    // GDK keeps X's input devices (XInput 2) as the seat's slaves, and
    // follows the server's changes to them.
    GList* devices = gdk_seat_get_slaves(seat, GDK_SEAT_CAPABILITY_POINTER);
    bool found = false;
    for (GList* item = devices; item != nullptr && !found; item = item->next)
        found = IsXWaylandPointerName(gdk_device_get_name(GDK_DEVICE(item->data)));
    g_list_free(devices);
    return found;
}

void ResyncPointerWithin(GdkWindow* window)
{
    GdkWindow* toplevel = window != nullptr ? gdk_window_get_toplevel(window) : nullptr;
    GdkDisplay* display = toplevel != nullptr ? gdk_window_get_display(toplevel) : nullptr;
    GdkSeat* seat = display != nullptr ? gdk_display_get_default_seat(display) : nullptr;
    GdkDevice* pointer = seat != nullptr ? gdk_seat_get_pointer(seat) : nullptr;
    if (pointer == nullptr || !GDK_IS_X11_WINDOW(toplevel) || !gdk_window_is_viewable(toplevel))
        return;
    double x = 0;
    double y = 0;
    gdk_window_get_device_position_double(toplevel, pointer, &x, &y, nullptr);
    const int ix = int(std::floor(x));
    const int iy = int(std::floor(y));
    if (ix < 0 || iy < 0 || ix >= gdk_window_get_width(toplevel) || iy >= gdk_window_get_height(toplevel))
        return;
    const Window xid = gdk_x11_window_get_xid(toplevel);
    XWarpPointer(gdk_x11_display_get_xdisplay(display), 0 /* None: from anywhere */, xid, 0, 0, 0, 0, ix, iy);
    XFlush(gdk_x11_display_get_xdisplay(display));
}

} // namespace SV::Platform
