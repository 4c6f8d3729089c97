// Starts from a desktop's launcher under KDE's window manager (kwin_x11 at
// its defaults, which prevent focus stealing): the launcher names each start
// by a startup id with the time of the user's click (DESKTOP_STARTUP_ID), and
// waits for the program to say the start is complete.  A second start while
// another program's window is active brings the running editor's window
// forward: kwin makes it the active window, as it does for the user's own
// click, and does not leave it only demanding attention; so does a start
// without a launcher's id.
//
// The built program runs as child processes; the other program's window is
// this test's own, made active by a click.
#include "JourneySupport.h"
#include "WindowSteps.h"

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

// X11's macros (None, True ...) come after everything else.
#include <gdk/gdkx.h>

#include <X11/Xatom.h>
#include <X11/Xlib.h>

namespace Journey
{
namespace SV_TEST_LOCAL
{

#ifdef SV_EDITOR_PATH

// The startup notification's messages on the screen's root window, as a
// launcher reads them: on a connection of its own, each message's 20-byte
// pieces joined up to its zero byte.
class StartupMessages
{
public:
    StartupMessages()
    {
        display = XOpenDisplay(nullptr);
        if (display == nullptr)
            return;
        begin = XInternAtom(display, "_NET_STARTUP_INFO_BEGIN", False);
        more = XInternAtom(display, "_NET_STARTUP_INFO", False);
        XSelectInput(display, DefaultRootWindow(display), PropertyChangeMask);
        XSync(display, False);
    }
    ~StartupMessages()
    {
        if (display != nullptr)
            XCloseDisplay(display);
    }
    StartupMessages(const StartupMessages&) = delete;
    StartupMessages& operator=(const StartupMessages&) = delete;

    // The whole messages so far.
    const std::vector<std::string>& Read()
    {
        while (display != nullptr && XPending(display) > 0)
        {
            XEvent event{};
            XNextEvent(display, &event);
            if (event.type != ClientMessage || event.xclient.format != 8 ||
                (event.xclient.message_type != begin && event.xclient.message_type != more))
                continue;
            std::string& part = parts[event.xclient.window];
            if (event.xclient.message_type == begin)
                part.clear();
            for (const char byte : event.xclient.data.b)
            {
                if (byte == '\0')
                {
                    whole.push_back(part);
                    part.clear();
                    break;
                }
                part += byte;
            }
        }
        return whole;
    }

    // Whether the message completing the start of id has come.
    bool Completed(const std::string& id)
    {
        for (const std::string& message : Read())
            if (message == "remove: ID=" + id || message == "remove: ID=\"" + id + "\"")
                return true;
        return false;
    }

private:
    Display* display = nullptr;
    Atom begin = 0;
    Atom more = 0;
    std::map<::Window, std::string> parts;
    std::vector<std::string> whole;
};

::Window ActiveWindow()
{
    const IgnoreXErrors ignore;
    unsigned long active = 0;
    return WindowPropertyWord(DefaultRootWindow(XDisplay()), "_NET_ACTIVE_WINDOW", XA_WINDOW, active) ? active : 0;
}

bool DemandsAttention(::Window window)
{
    return HasState(window, "_NET_WM_STATE_DEMANDS_ATTENTION");
}

// A window's UTF-8 text property ("" without it).
std::string TextProperty(::Window window, const char* property)
{
    const IgnoreXErrors ignore;
    std::string text;
    Atom actualType = 0;
    int format = 0;
    unsigned long items = 0;
    unsigned long after = 0;
    unsigned char* data = nullptr;
    if (XGetWindowProperty(XDisplay(), window, XInternAtom(XDisplay(), property, False), 0, 1024, False,
                           XInternAtom(XDisplay(), "UTF8_STRING", False), &actualType, &format, &items, &after,
                           &data) == Success &&
        data != nullptr && format == 8)
        text.assign(reinterpret_cast<const char*>(data), items);
    if (data != nullptr)
        XFree(data);
    return text;
}

// What a task bar sends when the user chooses a window in it.
void ActivateFromTaskBar(::Window window)
{
    SendToRoot(window, "_NET_ACTIVE_WINDOW", {2L /* a pager */, long(CurrentTime)});
}

// Pumps until done holds, doing the action at once and again every second
// while it does not; whether done came to hold.
bool PumpUntilRetrying(const std::function<bool()>& done, const std::function<void()>& action)
{
    gint64 last = 0;
    return PumpUntil(
        [&]
        {
            if (done())
                return true;
            if (g_get_monotonic_time() - last > 1000000)
            {
                last = g_get_monotonic_time();
                action();
            }
            return false;
        },
        kWaitLimitMs);
}

std::string Describe(::Window window)
{
    std::string text = "window " + std::to_string(window) + ", the active one " + std::to_string(ActiveWindow()) +
                       ", states:";
    for (const long state : Cardinals(window, "_NET_WM_STATE", XA_ATOM))
    {
        char* name = XGetAtomName(XDisplay(), Atom(state));
        text += std::string(" ") + (name != nullptr ? name : "?");
        if (name != nullptr)
            XFree(name);
    }
    return text;
}

TEST(LauncherJourney, UnderKwinASecondStartFromALauncherMakesTheRunningWindowActiveOnA1366By768Screen)
{
    SV_REQUIRE_DISPLAY();
    TempHome home;
    StartupMessages messages;
    WindowManager manager(home, WindowManager::Kind::kKwin);
    ASSERT_TRUE(manager.Started());

    // Another program's window, which the user will have clicked last.
    GtkWidget* other = gtk_window_new(GTK_WINDOW_TOPLEVEL);
    gtk_window_set_title(GTK_WINDOW(other), "Another program");
    gtk_window_set_default_size(GTK_WINDOW(other), 500, 400);
    gtk_widget_realize(other);
    const ::Window otherWindow = GDK_WINDOW_XID(gtk_widget_get_window(other));
    const auto now = [other] { return gdk_x11_get_server_time(gtk_widget_get_window(other)); };

    // The first start, from the launcher: its own start is complete once
    // its window shows, and kwin makes that window active.
    const std::string firstId = "launcher-1-host-velunar_TIME" + std::to_string(now());
    EditorProcess first(home, {"-DEBUG_CONSOLE"}, "", {"DESKTOP_STARTUP_ID=" + firstId});
    ASSERT_TRUE(first.WaitFor(kMainWindowShownLine)) << first.output;
    ::Window editor = 0;
    ASSERT_TRUE(PumpUntil([&] { return (editor = ClientOf(first.pid)) != 0 && ActiveWindow() == editor; },
                          kWaitLimitMs))
        << Describe(editor);
    EXPECT_TRUE(PumpUntil([&] { return messages.Completed(firstId); }, kWaitLimitMs)) << "the first start's own";

    // The other window over it, chosen in the task bar (a pager's request,
    // which kwin always grants) and clicked into: the click, not the
    // choice, gives it the user's latest time.
    bool pressed = false;
    gtk_widget_add_events(other, GDK_BUTTON_PRESS_MASK);
    g_signal_connect(other, "button-press-event", G_CALLBACK(+[](GtkWidget*, GdkEvent*, gpointer data) {
                         *static_cast<bool*>(data) = true;
                         return FALSE;
                     }),
                     &pressed);
    gtk_widget_show_all(other);
    const auto chooseOther = [&]
    {
        pressed = false;
        // Asked again every second: kwin may not manage it yet.
        const bool active = PumpUntilRetrying([&] { return ActiveWindow() == otherWindow; },
                                              [&] { ActivateFromTaskBar(otherWindow); });
        const auto clickIntoOther = [&]
        {
            int x = 0;
            int y = 0;
            gdk_window_get_origin(gtk_widget_get_window(other), &x, &y);
            MovePointer(x + 250, y + 200);
            Click();
        };
        const bool wasPressed = active && PumpUntilRetrying([&] { return pressed; }, clickIntoOther);
        // Its new time on the server before the next start's.
        XSync(XDisplay(), False);
        return wasPressed && ActiveWindow() == otherWindow;
    };
    ASSERT_TRUE(chooseOther()) << Describe(otherWindow);

    // The second start, from the launcher, a moment after the user's click.
    const std::string secondId = "launcher-2-host-velunar_TIME" + std::to_string(now());
    EditorProcess second(home, {"-DEBUG_CONSOLE"}, "", {"DESKTOP_STARTUP_ID=" + secondId});
    EXPECT_EQ(0, second.Wait()) << second.output;
    EXPECT_EQ(std::string::npos, second.output.find(kMainWindowShownLine)) << "no window of its own";

    EXPECT_TRUE(PumpUntil([&] { return ActiveWindow() == editor; }, kWaitLimitMs)) << Describe(editor);
    EXPECT_FALSE(DemandsAttention(editor)) << Describe(editor);
    EXPECT_EQ(secondId, TextProperty(editor, "_NET_STARTUP_ID"));
    EXPECT_TRUE(PumpUntil([&] { return messages.Completed(secondId); }, kWaitLimitMs)) << "the second start's";

    // A start without a launcher's id (from a terminal) after the user
    // chose the other window again: the window comes forward all the same,
    // with the server's time of the hand-off.
    ASSERT_TRUE(chooseOther()) << Describe(otherWindow);
    EditorProcess third(home, {"-DEBUG_CONSOLE"}, "", {"DESKTOP_STARTUP_ID"});
    EXPECT_EQ(0, third.Wait()) << third.output;
    EXPECT_TRUE(PumpUntil([&] { return ActiveWindow() == editor; }, kWaitLimitMs)) << Describe(editor);
    EXPECT_FALSE(DemandsAttention(editor)) << Describe(editor);

    gtk_widget_destroy(other);
}

#endif

} // namespace SV_TEST_LOCAL
} // namespace Journey
