// The editor's window tests' X helpers.  X's headers stay in this file
// (their macros clash with ours).
#include "EditorWindowsTestSupport.h"

#include <gdk/gdkx.h>

#include <X11/Xatom.h>
#include <X11/Xlib.h>

namespace EditorWindowTest
{

// Leaves functions untouched when it returns false: for a widget not yet realized, a missing or
// short property, or a cleared flag bit.
bool ReadFrameFunctions(GtkWidget* toplevel, unsigned long& functions)
{
    GdkWindow* native = gtk_widget_get_window(toplevel);
    if (native == nullptr)
        return false;
    ::Display* display = GDK_WINDOW_XDISPLAY(native);
    const Atom hints = XInternAtom(display, "_MOTIF_WM_HINTS", False);
    Atom type = None;
    int format = 0;
    unsigned long count = 0;
    unsigned long after = 0;
    unsigned char* data = nullptr;
    // The length 5 counts 32-bit units, one for each hint field.
    const int status = XGetWindowProperty(display, GDK_WINDOW_XID(native), hints, 0, 5, False, AnyPropertyType, &type,
                                          &format, &count, &after, &data);
    bool found = false;
    // Success alone is not enough, since a property that does not exist also gives Success, with
    // format 0.
    if (status == Success && data != nullptr && format == 32 && count >= 2)
    {
        // flags, functions, decorations, input mode, status; the functions
        // count when flag 1 is set.
        const unsigned long* words = reinterpret_cast<const unsigned long*>(data);
        // Xlib returns format 32 items as longs, 8 bytes apart on 64-bit Linux, hence the unsigned
        // long pointer.
        if ((words[0] & 1u) != 0)
        {
            functions = words[1];
            found = true;
        }
    }
    // Xlib may allocate data even when the checks above reject it, so it is freed on both paths.
    if (data != nullptr)
        XFree(data);
    return found;
}

void SendCloseRequest(GtkWidget* toplevel)
{
    GdkWindow* native = gtk_widget_get_window(toplevel);
    if (native == nullptr)
        return;
    ::Display* display = GDK_WINDOW_XDISPLAY(native);
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = GDK_WINDOW_XID(native);
    event.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = long(XInternAtom(display, "WM_DELETE_WINDOW", False));
    event.xclient.data.l[1] = CurrentTime;
    // With an empty event mask the X server delivers the event to the client that created the
    // window.
    XSendEvent(display, GDK_WINDOW_XID(native), False, NoEventMask, &event);
    // XSendEvent only queues the request; the flush sends it without waiting for the window to
    // react.
    XFlush(display);
}

} // namespace EditorWindowTest
