// The program's window on two monitors under openbox, as a user meets it
// over several starts: a first start opens on the primary monitor; a window
// left on the other monitor comes back there at its size, and maximised
// there when it was; a window across a laptop's screen and the larger
// monitor beside it comes back as it was, neither pulled onto the laptop's
// screen nor cut to it; a window whose monitor is gone comes back whole on
// the one left; the about box opens over the window on its monitor.
//
// The server is Xorg with the dummy driver (tests/run-on-xorg-dummy.sh):
// each journey turns on its outputs and places them with xrandr, as a
// desktop's display settings do, before the window manager starts.
#include "editor/journeys/JourneySupport.h"
#include "editor/journeys/WindowSteps.h"

#include "editor/view/DeviceView.h"
#include "framework/runtime/NotificationId.h"

#include <cstdlib>
#include <optional>
#include <utility>

// X11's macros (None, True ...) come after everything else.
#include <gdk/gdkx.h>

#include <X11/Xatom.h>
#include <X11/Xlib.h>

namespace Journey
{
namespace SV_TEST_LOCAL
{

#ifdef SV_EDITOR_PATH

// The monitors a journey sets up: each output's mode and place, the first
// the primary.
struct Output
{
    const char* mode;
    int x;
    int y;
};

// Turns on DUMMY0, DUMMY1 ... with the modes and places given, the others
// off, and waits until the screen has grown or shrunk to hold them.
::testing::AssertionResult ArrangeMonitors(std::initializer_list<Output> outputs)
{
    std::string command;
    int right = 0;
    int bottom = 0;
    int index = 0;
    std::string arrange = "xrandr";
    for (const Output& output : outputs)
    {
        const std::string name = "DUMMY" + std::to_string(index);
        // The mode must be the output's before it can take it; a second
        // addition only complains.
        command += "xrandr --addmode " + name + " " + output.mode + " 2>/dev/null; ";
        arrange += " --output " + name + " --mode " + output.mode + " --pos " + std::to_string(output.x) +
                   "x" + std::to_string(output.y) + (index == 0 ? " --primary" : "");
        int width = 0;
        int height = 0;
        std::sscanf(output.mode, "%dx%d", &width, &height);
        right = std::max(right, output.x + width);
        bottom = std::max(bottom, output.y + height);
        ++index;
    }
    for (; index < 4; ++index)
        arrange += " --output DUMMY" + std::to_string(index) + " --off";
    // The driver names an output connected once it has a mode, but says so
    // only when asked to probe its outputs again, which the arrangement
    // does not do and GDK never does (it reads the server's last answer):
    // a plain xrandr probes them.
    command += arrange + " && xrandr >/dev/null";
    if (std::system(command.c_str()) != 0)
        return ::testing::AssertionFailure() << "xrandr refused: " << command;
    if (!PumpUntil(
            [&]
            {
                XWindowAttributes root{};
                XGetWindowAttributes(XDisplay(), DefaultRootWindow(XDisplay()), &root);
                return root.width == right && root.height == bottom;
            },
            kWaitLimitMs))
        return ::testing::AssertionFailure() << "the screen did not become " << right << "x" << bottom;
    return ::testing::AssertionSuccess();
}

// Whether GDK (as the program reads it) names that many monitors.  GDK
// leaves out an output the server last found disconnected, and monitors
// made with xrandr --setmonitor on one large output too: a server whose
// driver does not name its outputs connected once they are on leaves the
// journeys no second monitor to run on.
bool GdkSeesMonitors(int count)
{
    return PumpUntil([&] { return gdk_display_get_n_monitors(gdk_display_get_default()) == count; }, 5000);
}

#define SV_REQUIRE_MONITORS(count)                                                                           \
    do                                                                                                       \
    {                                                                                                        \
        if (!GdkSeesMonitors(count))                                                                         \
            GTEST_SKIP() << "GDK sees " << gdk_display_get_n_monitors(gdk_display_get_default())             \
                         << " monitor(s) on this server, not " << (count);                                   \
    } while (false)

// Maximised over the area: the frame in its top left corner, as wide and
// high as the area, or as the window's largest size where the page leaves
// less (the window never grows beyond the page).
::testing::AssertionResult StandsMaximisedWithin(::Window client, const Rect& area)
{
    const auto fills = [&]
    {
        const Rect frame = FrameOnScreen(client);
        const Rect inside = ClientOnScreen(client);
        XSizeHints hints{};
        long supplied = 0;
        int widest = area.width - (frame.width - inside.width);
        int highest = area.height - (frame.height - inside.height);
        if (XGetWMNormalHints(XDisplay(), client, &hints, &supplied) != 0 && (hints.flags & PMaxSize) != 0)
        {
            widest = std::min(widest, hints.max_width);
            highest = std::min(highest, hints.max_height);
        }
        return Maximised(client) && frame.x == area.x && frame.y == area.y && Within(frame, area) &&
               inside.width == widest && inside.height == highest;
    };
    return Holds(fills, "the window maximised over " + Text(area),
                 [&] {
                     return std::string(Maximised(client) ? "maximised" : "normal") + " at " +
                            Text(FrameOnScreen(client)) + ", its client area " + Text(ClientOnScreen(client));
                 });
}

// Moved and sized through the window manager, as the user does it; the
// client area it then stands at.
std::optional<Rect> MovedTo(::Window client, int frameX, int frameY, int width, int height)
{
    AskMoveResize(client, std::pair{frameX, frameY}, width, height);
    const auto placed = [&]
    {
        const Rect frame = FrameOnScreen(client);
        const Rect inside = ClientOnScreen(client);
        return frame.x == frameX && frame.y == frameY && inside.width == width && inside.height == height;
    };
    if (!Holds(placed, "the frame at " + std::to_string(frameX) + "," + std::to_string(frameY),
               [&] { return Text(FrameOnScreen(client)); }))
        return std::nullopt;
    return ClientOnScreen(client);
}

const Rect kLeftMonitor{0, 0, 1920, 1080};
const Rect kRightMonitor{1920, 0, 1920, 1080};

TEST(Journey, OnTwoMonitorsTheWindowLeftOnTheRightOneComesBackThereAndMaximisedThere)
{
    SV_REQUIRE_DISPLAY();
    ASSERT_TRUE(ArrangeMonitors({{"1920x1080", 0, 0}, {"1920x1080", 1920, 0}}));
    SV_REQUIRE_MONITORS(2);
    TempHome home;
    WindowManager manager(home);
    ASSERT_TRUE(manager.Started());

    Rect placed;
    {
        EditorRun run(home);
        ASSERT_TRUE(run.Shown());
        EXPECT_TRUE(FrameStandsWithin(run.client, kLeftMonitor, "the primary monitor")) << "a first start";
        const std::optional<Rect> moved = MovedTo(run.client, 2300, 100, 1000, 640);
        ASSERT_TRUE(moved.has_value());
        placed = *moved;
        ASSERT_TRUE(run.Ended());
    }
    {
        EditorRun run(home);
        ASSERT_TRUE(run.Shown());
        EXPECT_TRUE(ClientStandsAt(run.client, placed)) << "back on the right monitor";
        AskMaximised(run.client, true);
        EXPECT_TRUE(StandsMaximisedWithin(run.client, kRightMonitor));
        ASSERT_TRUE(run.Ended());
    }
    {
        EditorRun run(home);
        ASSERT_TRUE(run.Shown());
        EXPECT_TRUE(StandsMaximisedWithin(run.client, kRightMonitor))
            << "opens maximised on the right monitor";
        AskMaximised(run.client, false);
        EXPECT_TRUE(ClientStandsAt(run.client, placed)) << "restored to its place on the right monitor";
        ASSERT_TRUE(run.Ended());
    }
    // The right monitor is taken away between two runs: the window comes
    // back whole on the primary, at its size.
    ASSERT_TRUE(ArrangeMonitors({{"1920x1080", 0, 0}}));
    {
        EditorRun run(home);
        ASSERT_TRUE(run.Shown());
        EXPECT_TRUE(FrameStandsWithin(run.client, kLeftMonitor, "the monitor left"));
        EXPECT_EQ(placed.width, ClientOnScreen(run.client).width);
        EXPECT_EQ(placed.height, ClientOnScreen(run.client).height);
        ASSERT_TRUE(run.Ended());
    }
}

TEST(Journey, OnALaptopWithAMonitorBesideItAWindowAcrossBothComesBackAsItWas)
{
    SV_REQUIRE_DISPLAY();
    ASSERT_TRUE(ArrangeMonitors({{"1368x768", 0, 0}, {"1920x1080", 1368, 0}}));
    SV_REQUIRE_MONITORS(2);
    TempHome home;
    WindowManager manager(home);
    ASSERT_TRUE(manager.Started());

    Rect placed;
    {
        EditorRun run(home);
        ASSERT_TRUE(run.Shown());
        EXPECT_TRUE(FrameStandsWithin(run.client, Rect{0, 0, 1368, 768}, "the laptop's screen"))
            << "a first start";
        // The page's whole size, taller than the laptop's screen, mostly on
        // the monitor.
        const std::optional<Rect> moved = MovedTo(run.client, 1000, 98, 1200, 850);
        ASSERT_TRUE(moved.has_value());
        placed = *moved;
        ASSERT_TRUE(run.Ended());
    }
    EditorRun run(home);
    ASSERT_TRUE(run.Shown());
    EXPECT_TRUE(ClientStandsAt(run.client, placed)) << "across both monitors as it was";
    ASSERT_TRUE(run.Ended());
}

// The about box opens centred over the main window on the right monitor,
// not pushed onto the primary.
TEST(Journey, OnTwoMonitorsTheAboutBoxOpensOverTheWindowOnTheRightOne)
{
    SV_REQUIRE_DISPLAY();
    ASSERT_TRUE(ArrangeMonitors({{"1920x1080", 0, 0}, {"1920x1080", 1920, 0}}));
    SV_REQUIRE_MONITORS(2);
    TempHome home;
    WindowManager manager(home);
    ASSERT_TRUE(manager.Started());
    // Left on the right monitor in an earlier run, near its left edge: the
    // box centred over it lies wholly on the right monitor.
    ASSERT_TRUE(SavePlacement(home, RectL(1930, 100, 1200, 850)));
    InProcessEditor editor(home);
    RectL main;
    RectL about;
    const char16_t* const kAbout = LDeviceView::kAboutDialogName;
    const auto aboutShown = [kAbout] { return WindowReady(kAbout) != nullptr; };
    const Steps steps = Join({
        StartSteps(),
        ChooseMenuItem(1, NID_MENU_HELP_ABOUT_REQ),
        {{aboutShown,
          [&]
          {
              main = Platform::OSWindow::FromRootWindow(App()->GetRootWindows().GetItem(0).Get())
                         ->GetRootWindow()
                         ->GetClientRectOnScreen();
              Platform::OSWindow* window = WindowShowing(kAbout);
              about = window->GetRootWindow()->GetClientRectOnScreen();
              ClickControl(*window, FindNamed(window->GetRootWindow()->GetRootControl(), u"buttonOK"));
          }}},
        {{[kAbout] { return WindowShowing(kAbout) == nullptr; }, nullptr}},
        ExitSteps(),
    });
    EXPECT_EQ(0, editor.Run(steps));
    EXPECT_GE(main.x, 1920) << "the main window on the right monitor";
    EXPECT_TRUE(Within(Rect{about.x, about.y, about.width, about.height}, kRightMonitor))
        << "the box on the right monitor, at " << about.x << "," << about.y;
    // In the middle of the window's client area, which lies within the
    // frame the record holds and so is smaller than the skin's window.
    EXPECT_EQ(main.x + (main.width - about.width) / 2, about.x) << "centred over the window";
    EXPECT_EQ(main.y + (main.height - about.height) / 2, about.y) << "centred over the window";
}

#endif

} // namespace SV_TEST_LOCAL
} // namespace Journey
