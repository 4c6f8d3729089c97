// Helpers of the key, clipboard and application-service tests under Xvfb:
// pumping GTK until something happened, a focused bare window, XTest keys.
// Include it after every other header: X11 defines None, True, Bool ...
#pragma once

#include "platform/window/EventLoop.h"

#include <gdk/gdkx.h>
#include <gtk/gtk.h>
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>

#include <chrono>
#include <functional>
#include <string>
#include <thread>

namespace KeysGui
{

// Runs GTK's main context until done answers true or timeoutMs passed;
// whether done answered true.
inline bool PumpUntil(const std::function<bool()>& done, int timeoutMs = 5000)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (!done())
    {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        if (!g_main_context_iteration(nullptr, FALSE))
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

// Runs GTK's main context for a while.
inline void PumpFor(int ms)
{
    PumpUntil([] { return false; }, ms);
}

inline Display* XDisplay()
{
    return gdk_x11_display_get_xdisplay(gdk_display_get_default());
}

// The display is open (InitializeGtk as the program does it).  Without the
// accessibility bridge, which keeps a session-bus connection that
// LeakSanitizer reports.
inline bool OpenDisplay()
{
    g_setenv("NO_AT_BRIDGE", "1", FALSE);
    return SV::Platform::InitializeGtk();
}

// Shows a toplevel and gives it the keyboard focus (there is no window
// manager to do so); false when it did not get it.
inline bool ShowFocused(GtkWidget* window)
{
    gtk_widget_show_all(window);
    if (!PumpUntil([window] { return gtk_widget_get_mapped(window) && gtk_widget_get_window(window) != nullptr; }))
        return false;
    GdkWindow* native = gtk_widget_get_window(window);
    if (!PumpUntil([native] { return gdk_window_is_viewable(native); }))
        return false;
    XSetInputFocus(XDisplay(), gdk_x11_window_get_xid(native), RevertToParent, CurrentTime);
    XSync(XDisplay(), False);
    return PumpUntil([window] { return gtk_window_has_toplevel_focus(GTK_WINDOW(window)); });
}

// Presses or releases a key by keysym through XTest.
inline bool FakeKey(KeySym keysym, bool press)
{
    const KeyCode keycode = XKeysymToKeycode(XDisplay(), keysym);
    if (keycode == 0)
        return false;
    XTestFakeKeyEvent(XDisplay(), keycode, press ? True : False, CurrentTime);
    XFlush(XDisplay());
    return true;
}

} // namespace KeysGui
