// The journeys' look at a top-level window through X (see WindowSteps.h).
#include "WindowSteps.h"

#include <signal.h>

// X11's macros (None, True ...) come after everything else.
#include <gdk/gdkx.h>

#include <X11/Xatom.h>
#include <X11/Xlib.h>

namespace Journey
{

std::string Text(const Rect& r)
{
    return std::to_string(r.x) + "," + std::to_string(r.y) + " " + std::to_string(r.width) + "x" +
           std::to_string(r.height);
}

bool Within(const Rect& inner, const Rect& outer)
{
    // Edges may touch, so a rectangle lies within itself. A frame at x 2300, 1000 wide, ends at
    // 3300 and fits an area from 1920 to 3840.
    return inner.x >= outer.x && inner.y >= outer.y && inner.x + inner.width <= outer.x + outer.width &&
           inner.y + inner.height <= outer.y + outer.height;
}

Rect ClientOnScreen(unsigned long window)
{
    // The window can vanish between any two calls, and Xlib's default error handler would then end
    // the whole test process.
    const IgnoreXErrors ignore;
    XWindowAttributes attributes{};
    if (window == 0 || XGetWindowAttributes(XDisplay(), window, &attributes) == 0)
        return {};
    int x = 0;
    int y = 0;
    ::Window child = 0;
    // The attributes' own x and y count from the parent, which is the frame once a window manager
    // has reparented the window. Translating the client's 0,0 to the root gives its place on the
    // screen.
    XTranslateCoordinates(XDisplay(), window, DefaultRootWindow(XDisplay()), 0, 0, &x, &y, &child);
    return {x, y, attributes.width, attributes.height};
}

std::vector<long> Cardinals(unsigned long window, const char* property)
{
    return Cardinals(window, property, XA_CARDINAL);
}

std::vector<long> Cardinals(unsigned long window, const char* property, unsigned long type)
{
    const IgnoreXErrors ignore;
    std::vector<long> values;
    Atom actualType = 0;
    int format = 0;
    unsigned long items = 0;
    unsigned long after = 0;
    unsigned char* data = nullptr;
    // The length 64 counts 32-bit units. A property of another type still returns Success but with
    // no items, so the result is empty, as for a property that isn't set.
    if (XGetWindowProperty(XDisplay(), window, XInternAtom(XDisplay(), property, False), 0, 64, False, type,
                           &actualType, &format, &items, &after, &data) == Success &&
        data != nullptr && format == 32)
    {
        // Xlib hands over format 32 items as C longs, 8 bytes each on 64-bit Linux, so they must
        // not be read as 32-bit integers.
        const auto* words = reinterpret_cast<const long*>(data);
        values.assign(words, words + items);
    }
    if (data != nullptr)
        XFree(data);
    return values;
}

Rect FrameOnScreen(unsigned long window)
{
    Rect frame = ClientOnScreen(window);
    const std::vector<long> extents = Cardinals(window, "_NET_FRAME_EXTENTS");
    if (extents.size() == 4)
    {
        // With extents 1, 1, 20, 5, a client at 100,120 of 800x600 gives a frame at 99,100 of
        // 802x625.
        frame.x -= int(extents[0]);
        frame.y -= int(extents[2]);
        frame.width += int(extents[0] + extents[1]);
        frame.height += int(extents[2] + extents[3]);
    }
    return frame;
}

Rect WorkArea()
{
    const std::vector<long> area = Cardinals(DefaultRootWindow(XDisplay()), "_NET_WORKAREA");
    // The property holds four numbers for each desktop, so several desktops give more than four;
    // the first four are used.
    if (area.size() >= 4)
        return {int(area[0]), int(area[1]), int(area[2]), int(area[3])};
    return {0, 0, DisplayWidth(XDisplay(), 0), DisplayHeight(XDisplay(), 0)};
}

bool HasState(unsigned long window, const char* state)
{
    const Atom atom = XInternAtom(XDisplay(), state, False);
    // The states are stored as atoms, so the type must be named: the cardinal default would find
    // none.
    for (const long value : Cardinals(window, "_NET_WM_STATE", XA_ATOM))
        if (Atom(value) == atom)
            return true;
    return false;
}

bool Maximised(unsigned long window)
{
    return HasState(window, "_NET_WM_STATE_MAXIMIZED_VERT") &&
           HasState(window, "_NET_WM_STATE_MAXIMIZED_HORZ");
}

// Takes at most five values, as many as data.l holds; the ones left out stay zero.
void SendToRoot(unsigned long window, const char* type, std::initializer_list<long> data)
{
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = XInternAtom(XDisplay(), type, False);
    event.xclient.format = 32;
    int i = 0;
    for (const long value : data)
        event.xclient.data.l[i++] = value;
    // The event goes to the root, where the window manager listens with these masks, while
    // xclient.window names the window meant.
    XSendEvent(XDisplay(), DefaultRootWindow(XDisplay()), False,
               SubstructureRedirectMask | SubstructureNotifyMask, &event);
    // Sends the request out now, but doesn't wait for the window manager to act; callers wait for
    // the result themselves.
    XFlush(XDisplay());
}

void AskState(unsigned long window, long action, const char* first, const char* second)
{
    // One message carries up to two states, so both directions of maximising change together.
    SendToRoot(window, "_NET_WM_STATE",
               {action, long(XInternAtom(XDisplay(), first, False)),
                second != nullptr ? long(XInternAtom(XDisplay(), second, False)) : 0L, 2L});
}

void AskMaximised(unsigned long window, bool maximised)
{
    AskState(window, maximised ? 1 : 0, "_NET_WM_STATE_MAXIMIZED_VERT", "_NET_WM_STATE_MAXIMIZED_HORZ");
}

void AskMoveResize(unsigned long window, std::optional<std::pair<int, int>> frame, int width, int height)
{
    // Bits 10 and 11 mark width and height as given, 8 and 9 x and y; the 2 from bit 12 names a
    // pager as the source. The flags are 11264 without a place and 12032 with one.
    long flags = (1L << 10) | (1L << 11) | (2L << 12);
    if (frame)
        flags |= (1L << 8) | (1L << 9);
    SendToRoot(window, "_NET_MOVERESIZE_WINDOW",
               {flags, frame ? frame->first : 0, frame ? frame->second : 0, width, height});
}

::testing::AssertionResult Holds(const std::function<bool()>& condition, const std::string& what,
                                 const std::function<std::string()>& state)
{
    if (!PumpUntil(condition, kWaitLimitMs))
        return ::testing::AssertionFailure()
               << "waited " << kWaitLimitMs / 1000 << " s for " << what << "; found " << state();
    // A condition that is never true keeps events pumped for the full second.
    PumpUntil([] { return false; }, 1000);
    if (!condition())
        return ::testing::AssertionFailure() << what << " held only for a moment; found " << state();
    return ::testing::AssertionSuccess();
}

::testing::AssertionResult ClientStandsAt(unsigned long client, const Rect& expected)
{
    return Holds([&] { return ClientOnScreen(client) == expected; }, "the window at " + Text(expected),
                 [&] { return Text(ClientOnScreen(client)); });
}

::testing::AssertionResult FrameStandsWithin(unsigned long client, const Rect& area, const std::string& name)
{
    return Holds([&] { return Within(FrameOnScreen(client), area); },
                 "the frame within " + name + " " + Text(area),
                 [&] { return "the frame at " + Text(FrameOnScreen(client)); });
}

#ifdef SV_EDITOR_PATH
EditorRun::EditorRun(const TempHome& home, std::vector<std::string> environment)
    : editor(home, {"-DEBUG_CONSOLE"}, "", std::move(environment))
{
}

::testing::AssertionResult EditorRun::Shown()
{
    if (editor.pid <= 0)
        return ::testing::AssertionFailure() << "the program did not start";
    if (!editor.WaitFor(kMainWindowShownLine))
        return ::testing::AssertionFailure() << "the main window did not show: " << editor.output;
    // Stores the window as it polls, so client is set only once this has succeeded.
    if (!PumpUntil([&] { return (client = ClientOf(editor.pid)) != 0; }, kWaitLimitMs))
        return ::testing::AssertionFailure() << "waited for the window on the screen";
    return ::testing::AssertionSuccess();
}

::testing::AssertionResult EditorRun::Ended()
{
    // Call after Shown() has succeeded: kill() takes a pid of zero or below as a group of
    // processes.
    if (::kill(editor.pid, SIGTERM) != 0)
        return ::testing::AssertionFailure() << "no process to end";
    const int code = editor.Wait();
    if (code != 0)
        return ::testing::AssertionFailure() << "ended with " << code << ": " << editor.output;
    return ::testing::AssertionSuccess();
}
#endif

} // namespace Journey
