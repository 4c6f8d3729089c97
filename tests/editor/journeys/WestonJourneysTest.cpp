// The program on a Wayland desktop with no seat: weston on its headless
// output, XWayland on, no keyboard and no pointer.  XWayland 22 crashes on
// a pointer warp there, and every X program of the desktop goes with it:
// the program starts, shows its window and answers, and XWayland and
// another X program live on.
#include "SwaySupport.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdio>
#include <thread>

namespace Journey
{
namespace
{

#ifdef SV_EDITOR_PATH

// weston on its headless output with XWayland, until the end of the scope.
// weston starts XWayland once the first X program connects, and names its
// display in its log before that.
struct Weston
{
    explicit Weston(const TempHome& home)
        : log(home.home / "weston.log"),
          process({"weston", "--backend=headless-backend.so", "--xwayland", "--no-config", "--socket=wayland-journey",
                   "--log=" + log.string()},
                  {"XDG_RUNTIME_DIR=" + home.run.string(), "HOME=" + home.home.string(), "DISPLAY",
                   "WAYLAND_DISPLAY", "XAUTHORITY"})
    {
    }

    ::testing::AssertionResult Started()
    {
        if (!process.Started())
            return ::testing::AssertionFailure() << process.Error();
        const std::string marker = "xserver listening on display ";
        std::string text;
        const bool named = PumpUntil(
            [&] {
                text = ReadText(log);
                return text.find(marker) != std::string::npos || process.Ended();
            },
            kWaitLimitMs);
        const size_t at = text.find(marker);
        if (!named || at == std::string::npos)
            return ::testing::AssertionFailure() << "weston named no X display; its log:\n" << text;
        display = text.substr(at + marker.size());
        display = display.substr(0, display.find_first_of("\r\n "));
        return ::testing::AssertionSuccess();
    }

    std::filesystem::path log;
    ChildProcess process;
    std::string display;
};

// The X server has closed the connection (its end of the socket reads as
// ended).
bool ConnectionClosed(Display* display)
{
    pollfd wait{ConnectionNumber(display), POLLIN, 0};
    char byte = 0;
    return ::poll(&wait, 1, 0) > 0 &&
           ((wait.revents & (POLLHUP | POLLERR)) != 0 ||
            ::recv(ConnectionNumber(display), &byte, 1, MSG_PEEK | MSG_DONTWAIT) == 0);
}

// The viewable window under window whose _NET_WM_PID names pid, or 0.
unsigned long WindowOf(Display* display, Window window, long pid)
{
    Atom type = 0;
    int format = 0;
    unsigned long count = 0;
    unsigned long after = 0;
    unsigned char* data = nullptr;
    XWindowAttributes attributes{};
    if (XGetWindowProperty(display, window, XInternAtom(display, "_NET_WM_PID", False), 0, 1, False, XA_CARDINAL,
                           &type, &format, &count, &after, &data) == Success &&
        data != nullptr && count == 1 && format == 32 && long(*reinterpret_cast<unsigned long*>(data)) == pid &&
        XGetWindowAttributes(display, window, &attributes) != 0 && attributes.map_state == IsViewable)
    {
        XFree(data);
        return window;
    }
    if (data != nullptr)
        XFree(data);
    Window root = 0;
    Window parent = 0;
    Window* children = nullptr;
    unsigned int n = 0;
    unsigned long found = 0;
    if (XQueryTree(display, window, &root, &parent, &children, &n) != 0)
    {
        for (unsigned int i = 0; i < n && found == 0; ++i)
            found = WindowOf(display, children[i], pid);
        if (children != nullptr)
            XFree(children);
    }
    return found;
}

// Sends the window the window manager's ping and waits for its answer,
// which the program gives from its main loop, after the events the X
// server gave it before the ping (its window's first pointer crossing).
bool AnswersPing(Display* display, Window window)
{
    const Window root = DefaultRootWindow(display);
    const Atom ping = XInternAtom(display, "_NET_WM_PING", False);
    XSelectInput(display, root, SubstructureNotifyMask);
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = long(ping);
    event.xclient.data.l[1] = CurrentTime;
    event.xclient.data.l[2] = long(window);
    XSendEvent(display, window, False, NoEventMask, &event);
    XFlush(display);
    const int64_t end = NowMs() + kWaitLimitMs;
    while (NowMs() < end && !ConnectionClosed(display))
    {
        while (XPending(display) > 0)
        {
            XNextEvent(display, &event);
            if (event.type == ClientMessage && Atom(event.xclient.data.l[0]) == ping &&
                Window(event.xclient.data.l[2]) == window)
                return true;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return false;
}

// Windows of other programs may go while the tree is walked.
int IgnoreError(Display*, XErrorEvent*)
{
    return 0;
}

// Xlib ends the process when a server closes a connection: the test says
// why first.
int ServerEnded(Display*)
{
    std::fputs("weston's X server closed the test's own connection: XWayland has ended\n", stderr);
    std::_Exit(1);
}

// The program shows its window under a desktop with no seat, whose
// XWayland has no pointer of a seat: nothing warps the pointer there, so
// XWayland, the program and another X program stay.
TEST(WestonJourneyTest, ProgramShowsItsWindowWithoutEndingXWayland)
{
    if (FindProgram("weston").empty() || FindProgram("Xwayland").empty())
        GTEST_SKIP() << "weston or Xwayland is not installed";
    TempHome home;
    Weston weston(home);
    ASSERT_TRUE(weston.Started());
    const auto errors = XSetErrorHandler(IgnoreError);
    const auto ioErrors = XSetIOErrorHandler(ServerEnded);

    // Another X program, there before the program comes (XWayland starts
    // with it).
    Display* other = XOpenDisplay(weston.display.c_str());
    ASSERT_NE(nullptr, other) << "no connection to weston's X display " << weston.display << "; its log:\n"
                              << Tail(weston.log);
    EditorProcess editor(home, {}, weston.display, {"WAYLAND_DISPLAY", "XAUTHORITY"});
    const bool shown = editor.WaitFor("main window shown");
    unsigned long window = 0;
    if (shown)
        PumpUntil([&] { return (window = WindowOf(other, DefaultRootWindow(other), editor.pid)) != 0 ||
                               ConnectionClosed(other) || editor.Ended(); },
                  kWaitLimitMs);
    const bool answered = window != 0 && AnswersPing(other, window);

    EXPECT_TRUE(shown) << editor.output;
    EXPECT_NE(0u, window) << "the program's window is not on weston's X display";
    EXPECT_TRUE(answered) << "the program did not answer";
    EXPECT_FALSE(editor.Ended()) << editor.output;
    EXPECT_FALSE(ConnectionClosed(other)) << "XWayland closed another program's connection; weston's log:\n"
                                          << Tail(weston.log);
    const std::string log = ReadText(weston.log);
    EXPECT_EQ(std::string::npos, log.find("xserver exited")) << Tail(weston.log);
    XCloseDisplay(other);
    XSetIOErrorHandler(ioErrors);
    XSetErrorHandler(errors);
}

#endif

} // namespace
} // namespace Journey
