#include "platform/window/WindowManagerState.h"

#include <gdk/gdk.h>
#include <gdk/gdkx.h>

#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <poll.h>
#include <time.h>

#include <algorithm>
#include <vector>

namespace SV::Platform
{

namespace
{

// The 32-bit items of a window's property of that type (up to most), read
// straight from the server; nothing when it has no such property, false
// when it cannot be read (the window is gone).
bool ReadWords(GdkWindow* window, const char* name, Atom type, long most, std::vector<unsigned long>& out)
{
    GdkDisplay* display = gdk_window_get_display(window);
    Atom actualType = 0;
    int format = 0;
    unsigned long items = 0;
    unsigned long after = 0;
    unsigned char* data = nullptr;
    gdk_x11_display_error_trap_push(display);
    const int status = XGetWindowProperty(GDK_DISPLAY_XDISPLAY(display), GDK_WINDOW_XID(window),
                                          gdk_x11_get_xatom_by_name_for_display(display, name), 0, most, False,
                                          type, &actualType, &format, &items, &after, &data);
    const bool failed = gdk_x11_display_error_trap_pop(display) != 0;
    out.clear();
    if (!failed && status == Success && data != nullptr && actualType == type && format == 32)
    {
        const auto* words = reinterpret_cast<const unsigned long*>(data);
        out.assign(words, words + items);
    }
    if (data != nullptr)
        XFree(data);
    return !failed && status == Success;
}

} // namespace

bool ReadWindowManagerStates(_GdkWindow* window, WindowStates& out)
{
    if (window == nullptr || !GDK_IS_X11_WINDOW(window))
        return false;
    GdkDisplay* display = gdk_window_get_display(window);
    const Atom vertical = gdk_x11_get_xatom_by_name_for_display(display, "_NET_WM_STATE_MAXIMIZED_VERT");
    const Atom horizontal = gdk_x11_get_xatom_by_name_for_display(display, "_NET_WM_STATE_MAXIMIZED_HORZ");
    const Atom fullscreen = gdk_x11_get_xatom_by_name_for_display(display, "_NET_WM_STATE_FULLSCREEN");
    const Atom hidden = gdk_x11_get_xatom_by_name_for_display(display, "_NET_WM_STATE_HIDDEN");
    const Atom shaded = gdk_x11_get_xatom_by_name_for_display(display, "_NET_WM_STATE_SHADED");
    // A window without the property is in none of the states (some window
    // managers delete it when the last state goes).
    std::vector<unsigned long> atoms;
    if (!ReadWords(window, "_NET_WM_STATE", XA_ATOM, 64, atoms))
        return false;
    WindowStates states;
    bool maxVertical = false;
    bool maxHorizontal = false;
    for (const unsigned long atom : atoms)
    {
        maxVertical = maxVertical || atom == vertical;
        maxHorizontal = maxHorizontal || atom == horizontal;
        states.fullscreen = states.fullscreen || atom == fullscreen;
        states.minimized = states.minimized || atom == hidden;
        states.shaded = states.shaded || atom == shaded;
    }
    // GDK's rule: maximised when maximised both ways.
    states.maximized = maxVertical && maxHorizontal;
    states.maximizedOneWay = maxVertical != maxHorizontal;
    states.maximizedVertically = maxVertical && !maxHorizontal;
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

namespace
{

// The window's _NET_FRAME_EXTENTS (left, right, top, bottom), when it has
// them and they can be a frame's.
bool ReadFrameExtents(GdkWindow* window, FrameBorders& out)
{
    std::vector<unsigned long> sides;
    if (!ReadWords(window, "_NET_FRAME_EXTENTS", XA_CARDINAL, 4, sides) || sides.size() != 4)
        return false;
    constexpr unsigned long kLargest = 1024;
    for (const unsigned long side : sides)
        if (side > kLargest)
            return false;
    out = FrameBorders{int32_t(sides[0]), int32_t(sides[2]), int32_t(sides[1]), int32_t(sides[3])};
    return true;
}

// Looks through Xlib's queue for a change of one property of one window,
// taking nothing out of it: the predicate never says yes.
struct PropertyWatch
{
    ::Window window;
    Atom property;
    bool seen;

    static Bool Peek(Display*, XEvent* event, XPointer data)
    {
        auto* watch = reinterpret_cast<PropertyWatch*>(data);
        if (event->type == PropertyNotify && event->xproperty.window == watch->window &&
            event->xproperty.atom == watch->property)
            watch->seen = true;
        return False;
    }
};

} // namespace

FrameBorders MeasureFrameBorders(_GdkWindow* window)
{
    FrameBorders borders;
    if (window == nullptr)
        return borders;
    const bool x11 = GDK_IS_X11_WINDOW(window);
    if (x11 && gdk_x11_screen_supports_net_wm_hint(gdk_window_get_screen(window),
                                                   gdk_atom_intern_static_string("_NET_FRAME_EXTENTS")) &&
        ReadFrameExtents(window, borders))
        return borders;
    GdkRectangle frame{};
    gdk_window_get_frame_extents(window, &frame);
    gint x = 0;
    gint y = 0;
    gdk_window_get_origin(window, &x, &y);
    int32_t width = gdk_window_get_width(window);
    int32_t height = gdk_window_get_height(window);
    if (x11)
    {
        GdkDisplay* display = gdk_window_get_display(window);
        ::Window root = 0;
        int clientX = 0;
        int clientY = 0;
        unsigned clientWidth = 0;
        unsigned clientHeight = 0;
        unsigned border = 0;
        unsigned depth = 0;
        gdk_x11_display_error_trap_push(display);
        const Status got = XGetGeometry(GDK_DISPLAY_XDISPLAY(display), GDK_WINDOW_XID(window), &root, &clientX,
                                        &clientY, &clientWidth, &clientHeight, &border, &depth);
        if (gdk_x11_display_error_trap_pop(display) == 0 && got != 0)
        {
            width = int32_t(clientWidth);
            height = int32_t(clientHeight);
        }
    }
    borders.left = std::max(0, x - frame.x);
    borders.top = std::max(0, y - frame.y);
    borders.right = std::max(0, frame.x + frame.width - (x + width));
    borders.bottom = std::max(0, frame.y + frame.height - (y + height));
    return borders;
}

bool AskFrameBorders(_GdkWindow* window, FrameBorders& out, int limitMs)
{
    if (window == nullptr || !GDK_IS_X11_WINDOW(window))
        return false;
    GdkScreen* screen = gdk_window_get_screen(window);
    if (!gdk_x11_screen_supports_net_wm_hint(screen, gdk_atom_intern_static_string("_NET_REQUEST_FRAME_EXTENTS")))
        return false;
    GdkDisplay* display = gdk_window_get_display(window);
    Display* xdisplay = GDK_DISPLAY_XDISPLAY(display);
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = GDK_WINDOW_XID(window);
    event.xclient.message_type = gdk_x11_get_xatom_by_name_for_display(display, "_NET_REQUEST_FRAME_EXTENTS");
    event.xclient.format = 32;
    gdk_x11_display_error_trap_push(display);
    XSendEvent(xdisplay, GDK_WINDOW_XID(gdk_screen_get_root_window(screen)), False,
               SubstructureRedirectMask | SubstructureNotifyMask, &event);
    XFlush(xdisplay);
    gdk_x11_display_error_trap_pop_ignored(display);
    // The answer is a property on the window; it comes at once from a
    // window manager that is not busy.  Between reads the thread sleeps on
    // the connection until the server sends something, or the time is up.
    const Atom extents = gdk_x11_get_xatom_by_name_for_display(display, "_NET_FRAME_EXTENTS");
    PropertyWatch watch{GDK_WINDOW_XID(window), extents, false};
    int lastQueued = -1;
    timespec start{};
    clock_gettime(CLOCK_MONOTONIC, &start);
    for (;;)
    {
        FrameBorders borders;
        if (ReadFrameExtents(window, borders))
        {
            out = borders;
            return true;
        }
        timespec now{};
        clock_gettime(CLOCK_MONOTONIC, &now);
        const long elapsedMs = (now.tv_sec - start.tv_sec) * 1000 + (now.tv_nsec - start.tv_nsec) / 1000000;
        if (elapsedMs >= limitMs)
            return false;
        // The property's change may be queued already (the read above took
        // in what the server had sent); the queue keeps every event for GDK.
        // (A queue that has not changed since the last look holds nothing
        // new: the property read then was what the change left.)
        watch.seen = false;
        XEvent ignored;
        XCheckIfEvent(xdisplay, &ignored, &PropertyWatch::Peek, reinterpret_cast<XPointer>(&watch));
        const int queued = XEventsQueued(xdisplay, QueuedAlready);
        if (watch.seen && queued != lastQueued)
        {
            lastQueued = queued;
            continue;
        }
        lastQueued = queued;
        pollfd connection{ConnectionNumber(xdisplay), POLLIN, 0};
        if (poll(&connection, 1, int(limitMs - elapsedMs)) > 0)
            XEventsQueued(xdisplay, QueuedAfterReading);
    }
}

} // namespace SV::Platform
