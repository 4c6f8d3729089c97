#include "platform/window/WindowManagerState.h"

#include <gdk/gdk.h>
#include <gdk/gdkx.h>

#include <X11/Xatom.h>
#include <X11/Xlib.h>

namespace SV::Platform
{

bool ReadWindowManagerStates(_GdkWindow* window, WindowStates& out)
{
    if (window == nullptr || !GDK_IS_X11_WINDOW(window))
        return false;
    GdkDisplay* display = gdk_window_get_display(window);
    Display* xdisplay = GDK_DISPLAY_XDISPLAY(display);
    const Atom property = gdk_x11_get_xatom_by_name_for_display(display, "_NET_WM_STATE");
    const Atom vertical = gdk_x11_get_xatom_by_name_for_display(display, "_NET_WM_STATE_MAXIMIZED_VERT");
    const Atom horizontal = gdk_x11_get_xatom_by_name_for_display(display, "_NET_WM_STATE_MAXIMIZED_HORZ");
    const Atom fullscreen = gdk_x11_get_xatom_by_name_for_display(display, "_NET_WM_STATE_FULLSCREEN");
    const Atom hidden = gdk_x11_get_xatom_by_name_for_display(display, "_NET_WM_STATE_HIDDEN");

    Atom type = 0;
    int format = 0;
    unsigned long items = 0;
    unsigned long after = 0;
    unsigned char* data = nullptr;
    gdk_x11_display_error_trap_push(display);
    const int status = XGetWindowProperty(xdisplay, GDK_WINDOW_XID(window), property, 0, 64, False, XA_ATOM,
                                          &type, &format, &items, &after, &data);
    const bool failed = gdk_x11_display_error_trap_pop(display) != 0;
    // A window without the property is in none of the states (some window
    // managers delete it when the last state goes).
    const bool found = !failed && status == Success;
    WindowStates states;
    if (found && data != nullptr && type == XA_ATOM && format == 32)
    {
        const auto* atoms = reinterpret_cast<const unsigned long*>(data);
        bool maxVertical = false;
        bool maxHorizontal = false;
        for (unsigned long i = 0; i < items; ++i)
        {
            maxVertical = maxVertical || atoms[i] == vertical;
            maxHorizontal = maxHorizontal || atoms[i] == horizontal;
            states.fullscreen = states.fullscreen || atoms[i] == fullscreen;
            states.minimized = states.minimized || atoms[i] == hidden;
        }
        // GDK's rule: maximised when maximised both ways.
        states.maximized = maxVertical && maxHorizontal;
    }
    if (data != nullptr)
        XFree(data);
    if (!found)
        return false;
    out = states;
    return true;
}

bool IsWindowManagerRunning(_GdkWindow* window)
{
    GdkScreen* screen = window != nullptr ? gdk_window_get_screen(window) : gdk_screen_get_default();
    if (screen == nullptr || !GDK_IS_X11_SCREEN(screen))
        return false;
    // GDK follows the window manager's check window (and its going).
    return gdk_x11_screen_supports_net_wm_hint(screen, gdk_atom_intern_static_string("_NET_WM_STATE")) != FALSE;
}

} // namespace SV::Platform
