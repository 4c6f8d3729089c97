#include "platform/window/StartupNotification.h"

#include "platform/SingleInstance.h"

#include <gtk/gtk.h>

#include <string>

// X11's macros come after everything else.
#include <gdk/gdkx.h>

namespace SV::Platform
{

uint32_t PresentationTime(_GtkWidget* window, std::string_view startupId)
{
    if (const uint32_t launched = StartupIdTime(startupId); launched != 0)
        return launched;
    GdkWindow* native = window != nullptr ? gtk_widget_get_window(window) : nullptr;
    if (native == nullptr || !GDK_IS_X11_WINDOW(native))
        return 0;
    // A property change on the window, and the time the server stamps on
    // its notification.
    return gdk_x11_get_server_time(native);
}

void TagWithStartupId(_GtkWidget* window, std::string_view startupId)
{
    if (startupId.empty() || window == nullptr)
        return;
    GdkWindow* native = gtk_widget_get_window(window);
    if (native == nullptr || !GDK_IS_X11_WINDOW(native))
        return;
    const std::string id(startupId);
    // The display's id: on its client leader, and its user time from the
    // id's, as GtkApplication sets it before it presents a window.
    gdk_x11_display_set_startup_notification_id(gdk_window_get_display(native), id.c_str());
    // The window made before the start carries it too: a window manager that
    // knows the start from the launcher's own message activates the window
    // for it.
    gdk_property_change(native, gdk_atom_intern_static_string("_NET_STARTUP_ID"),
                        gdk_atom_intern_static_string("UTF8_STRING"), 8, GDK_PROP_MODE_REPLACE,
                        reinterpret_cast<const guchar*>(id.data()), int(id.size()));
}

void CompleteStartup(std::string_view startupId)
{
    GdkDisplay* display = gdk_display_get_default();
    if (startupId.empty() || display == nullptr || !GDK_IS_X11_DISPLAY(display))
        return;
    const std::string id(startupId);
    // The "remove" message on the root window.
    gdk_notify_startup_complete_with_id(id.c_str());
    // Windows made later belong to no start of a launcher's.
    gdk_x11_display_set_startup_notification_id(display, nullptr);
}

} // namespace SV::Platform
