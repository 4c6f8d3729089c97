// The window tests' display helpers: pumping, XTest input, focus, screen
// pixels.  X's headers stay in this file (their macros clash with ours).
#include "WindowTestSupport.h"

#include <gdk/gdkx.h>

#include <algorithm>
#include <sstream>

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>

namespace WindowTest
{

::Display* XDisplay()
{
    return gdk_x11_display_get_xdisplay(gdk_display_get_default());
}

namespace
{

gboolean Wake(gpointer)
{
    return G_SOURCE_CONTINUE;
}

} // namespace

bool PumpUntil(const std::function<bool()>& done, int timeoutMs)
{
    const gint64 deadline = g_get_monotonic_time() + gint64(timeoutMs) * 1000;
    // Wakes the blocking iteration now and then to look at done again.
    const guint tick = g_timeout_add(5, Wake, nullptr);
    bool result = done();
    while (!result && g_get_monotonic_time() < deadline)
    {
        g_main_context_iteration(nullptr, TRUE);
        result = done();
    }
    g_source_remove(tick);
    return result;
}

void Settle()
{
    XSync(XDisplay(), False);
    for (int i = 0; i < 10000 && g_main_context_iteration(nullptr, FALSE); ++i)
    {
    }
}

bool InputHandled()
{
    XSync(XDisplay(), False);
    if (XPending(XDisplay()) != 0)
        return false;
    GdkEvent* next = gdk_display_peek_event(gdk_display_get_default());
    if (next == nullptr)
        return true;
    gdk_event_free(next);
    return false;
}

void MovePointer(int x, int y)
{
    XTestFakeMotionEvent(XDisplay(), -1, x, y, CurrentTime);
    XFlush(XDisplay());
}

void Button(unsigned button, bool press)
{
    XTestFakeButtonEvent(XDisplay(), button, press ? True : False, CurrentTime);
    XFlush(XDisplay());
}

void Key(unsigned long keysym, bool press)
{
    XTestFakeKeyEvent(XDisplay(), XKeysymToKeycode(XDisplay(), KeySym(keysym)), press ? True : False, CurrentTime);
    XFlush(XDisplay());
}

bool Focus(OSWindow& window)
{
    GtkWidget* toplevel = window.GetGtkWindow();
    XSetInputFocus(XDisplay(), GDK_WINDOW_XID(gtk_widget_get_window(toplevel)), RevertToParent, CurrentTime);
    XFlush(XDisplay());
    return PumpUntil([&] { return gtk_window_has_toplevel_focus(GTK_WINDOW(toplevel)) != FALSE; });
}

bool ShowAndFocus(OSWindow& window)
{
    window.Show(1);
    if (!PumpUntil([&] { return gtk_widget_get_mapped(window.GetDrawingArea()) && !window.IsPaintPending(); }))
        return false;
    return Focus(window);
}

uint32_t ScreenPixel(int x, int y)
{
    ::Display* display = XDisplay();
    XImage* image = XGetImage(display, DefaultRootWindow(display), x, y, 1, 1, AllPlanes, ZPixmap);
    if (image == nullptr)
        return 0xDEADBEEF;
    const uint32_t pixel = uint32_t(XGetPixel(image, 0, 0)) & 0xFFFFFFu;
    XDestroyImage(image);
    return pixel;
}

// ---------------------------------------------------------------------------

namespace
{

void OfferUris(GtkWidget*, GdkDragContext*, GtkSelectionData* data, guint, guint, gpointer user)
{
    auto* source = static_cast<DragSourceWindow*>(user);
    ++source->dataRequests;
    gtk_selection_data_set(data, gtk_selection_data_get_target(data), 8,
                           reinterpret_cast<const guchar*>(source->uriList.data()), gint(source->uriList.size()));
}

void CountBegin(GtkWidget*, GdkDragContext*, gpointer user)
{
    ++static_cast<DragSourceWindow*>(user)->dragBegins;
}

void CountEnd(GtkWidget*, GdkDragContext*, gpointer user)
{
    ++static_cast<DragSourceWindow*>(user)->dragEnds;
}

} // namespace

DragSourceWindow::DragSourceWindow(int left, int top, int w, int h, std::string uris)
    : uriList(std::move(uris)), x(left), y(top), width(w), height(h)
{
    mWindow = gtk_window_new(GTK_WINDOW_TOPLEVEL);
    gtk_window_set_default_size(GTK_WINDOW(mWindow), width, height);
    gtk_window_move(GTK_WINDOW(mWindow), x, y);
    GtkWidget* area = gtk_drawing_area_new();
    gtk_widget_add_events(area, GDK_BUTTON_PRESS_MASK | GDK_BUTTON_RELEASE_MASK | GDK_POINTER_MOTION_MASK);
    gtk_container_add(GTK_CONTAINER(mWindow), area);
    static const GtkTargetEntry kUriList[] = {{const_cast<gchar*>("text/uri-list"), 0, 0}};
    gtk_drag_source_set(area, GDK_BUTTON1_MASK, kUriList, 1, GDK_ACTION_COPY);
    g_signal_connect(area, "drag-data-get", G_CALLBACK(OfferUris), this);
    g_signal_connect(area, "drag-begin", G_CALLBACK(CountBegin), this);
    g_signal_connect(area, "drag-end", G_CALLBACK(CountEnd), this);
    gtk_widget_show_all(mWindow);
    PumpUntil([&] { return IsShown(); });
}

DragSourceWindow::~DragSourceWindow()
{
    // A drag still running keeps the pointer: let it end first.
    PumpUntil([&] { return dragEnds >= dragBegins; }, 5000);
    gtk_widget_destroy(mWindow);
    Settle();
}

bool DragSourceWindow::IsShown() const
{
    GtkWidget* child = gtk_bin_get_child(GTK_BIN(mWindow));
    return child != nullptr && gtk_widget_get_mapped(child);
}

bool PressOnSource(const DragSourceWindow& source)
{
    MovePointer(source.x + source.width / 2, source.y + source.height / 2);
    // The icon of an earlier drag may still be on its way out over the
    // source: the press must go to the source itself.
    const ::Window sourceWindow = GDK_WINDOW_XID(gtk_widget_get_window(source.GetWindow()));
    const bool under = PumpUntil([&] {
        ::Window root = 0, child = 0;
        int rootX = 0, rootY = 0, x = 0, y = 0;
        unsigned mask = 0;
        XQueryPointer(XDisplay(), DefaultRootWindow(XDisplay()), &root, &child, &rootX, &rootY, &x, &y, &mask);
        return child == sourceWindow;
    });
    Button(1, true);
    Settle();
    return under;
}

bool DragTo(const DragSourceWindow& source, int x, int y, const std::function<bool()>& ready)
{
    const int fromX = source.x + source.width / 2;
    const int fromY = source.y + source.height / 2;
    if (!PressOnSource(source))
    {
        Button(1, false);
        return false;
    }
    // Past GTK's drag threshold, within the source.
    for (int step = 1; step <= 4; ++step)
    {
        MovePointer(fromX + step * 6, fromY + step * 3);
        Settle();
    }
    MovePointer(x, y);
    Settle();
    int wiggle = 0;
    const bool took = PumpUntil([&] {
        if (ready())
            return true;
        // The target answers a position; a new one now and then makes the
        // source ask again.
        MovePointer(x + (++wiggle % 2), y);
        return false;
    });
    Button(1, false);
    // The source's side ends too (it holds the pointer until then).
    PumpUntil([&] { return source.dragEnds >= source.dragBegins; });
    Settle();
    return took;
}

std::vector<GtkWidget*> MappedToplevels()
{
    std::vector<GtkWidget*> mapped;
    GList* tops = gtk_window_list_toplevels();
    for (GList* item = tops; item != nullptr; item = item->next)
    {
        if (gtk_widget_get_mapped(GTK_WIDGET(item->data)))
            mapped.push_back(GTK_WIDGET(item->data));
    }
    g_list_free(tops);
    return mapped;
}

GtkWidget* FindMapped(GType type)
{
    GtkWidget* found = nullptr;
    for (GtkWidget* top : MappedToplevels())
    {
        if (G_TYPE_CHECK_INSTANCE_TYPE(top, type))
            found = top;
    }
    return found;
}

std::string DescribeToplevels()
{
    std::ostringstream out;
    for (GtkWidget* top : MappedToplevels())
    {
        gint x = 0;
        gint y = 0;
        gdk_window_get_origin(gtk_widget_get_window(top), &x, &y);
        const char* title = gtk_window_get_title(GTK_WINDOW(top));
        out << "[" << G_OBJECT_TYPE_NAME(top) << " \"" << (title != nullptr ? title : "") << "\" " << x << "," << y
            << " " << gtk_widget_get_allocated_width(top) << "x" << gtk_widget_get_allocated_height(top);
        if (gtk_window_has_toplevel_focus(GTK_WINDOW(top)))
            out << " focused";
        if (GtkWidget* focus = gtk_window_get_focus(GTK_WINDOW(top)))
        {
            out << ", focus on " << G_OBJECT_TYPE_NAME(focus);
            if (GTK_IS_ENTRY(focus))
                out << " \"" << gtk_entry_get_text(GTK_ENTRY(focus)) << "\"";
        }
        out << "] ";
    }
    return out.str();
}

// ---------------------------------------------------------------------------

Script::Script(std::vector<Step> steps, int timeoutMs)
    : mSteps(std::move(steps)), mDeadline(g_get_monotonic_time() + (long long)timeoutMs * 1000)
{
    // Not a plain timeout: a tick that costs more than the period would
    // leave the timeout always due, and the program's own sources of lower
    // priority (painting, the idle pump) would never run, nor could the
    // program keep up with its X events.  Each tick schedules the next one
    // at least as far ahead as it took itself.
    static GSourceFuncs funcs = {nullptr, nullptr,
                                 [](GSource*, GSourceFunc callback, gpointer data) -> gboolean {
                                     return callback != nullptr ? callback(data) : G_SOURCE_REMOVE;
                                 },
                                 nullptr, nullptr, nullptr};
    mSource = g_source_new(&funcs, sizeof(GSource));
    g_source_set_ready_time(mSource, g_get_monotonic_time() + kTickPeriodUs);
    g_source_set_callback(mSource, reinterpret_cast<GSourceFunc>(&Script::Tick), this, nullptr);
    // The acts open modal loops: the script must run inside them.
    g_source_set_can_recurse(mSource, TRUE);
    g_source_attach(mSource, nullptr);
}

Script::~Script()
{
    g_source_destroy(mSource);
    g_source_unref(mSource);
}

int Script::Tick(void* data)
{
    auto* self = static_cast<Script*>(data);
    const long long start = g_get_monotonic_time();
    self->RunDueSteps();
    // An act that ran a modal loop took long without being costly: the wait
    // after a tick stays short.
    const long long end = g_get_monotonic_time();
    const long long wait = std::clamp(end - start, kTickPeriodUs, kLongestWaitUs);
    g_source_set_ready_time(self->mSource, self->Done() ? -1 : end + wait);
    return G_SOURCE_CONTINUE;
}

void Script::RunDueSteps()
{
    if (Done())
        return;
    if (g_get_monotonic_time() > mDeadline && !mTimedOut)
    {
        mTimedOut = true;
        ADD_FAILURE() << "the script stopped at step " << mNext << "; on screen: " << DescribeToplevels();
        mNext = mSteps.size();
        EventLoop::Get().Quit(-99);
        return;
    }
    while (!Done() && (!mSteps[mNext].ready || mSteps[mNext].ready()))
    {
        const std::function<void()> act = mSteps[mNext].act;
        ++mNext;
        if (act)
            act();
    }
}

} // namespace WindowTest
