// The main window's size under a window manager (openbox), as a user
// changes it: the largest size the window manager is told follows the size
// the window has now, from the start and after every change, so that a
// window cut in one direction reaches the room of its one bar by a second
// request or a drag; and a window maximised when the program ended, then
// restored in the next run (however many runs later), comes back at the
// size it had before it was maximised.  Each test names the screen it runs
// on.
#include "JourneySupport.h"

#include <gdk/gdkx.h>

// X11's macros (None, True ...) come after everything else.
#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace Journey
{
namespace SV_TEST_LOCAL
{

::Window MainXWindow()
{
    return gdk_x11_window_get_xid(gtk_widget_get_window(MainWindow()->GetGtkWindow()));
}

std::string SizeText(int32_t width, int32_t height)
{
    return std::to_string(width) + "x" + std::to_string(height);
}

std::string ClientSize()
{
    RectL client;
    MainWindow()->GetClientRect(client);
    return SizeText(client.width, client.height);
}

// The largest size the window manager is told (WM_NORMAL_HINTS), "none"
// without one.
std::string MaxSizeHint()
{
    XSizeHints hints{};
    long supplied = 0;
    if (XGetWMNormalHints(XDisplay(), MainXWindow(), &hints, &supplied) == 0 || (hints.flags & PMaxSize) == 0)
        return "none";
    return SizeText(hints.max_width, hints.max_height);
}

// Which of the page's bars show: "vertical", "horizontal", "both", "none".
std::string Bars()
{
    const bool vertical = PageHolder()->IsScrollBarShown(1);
    const bool horizontal = PageHolder()->IsScrollBarShown(0);
    return vertical && horizontal ? "both" : vertical ? "vertical" : horizontal ? "horizontal" : "none";
}

// What the window is after a change: its size, the largest size the window
// manager was told, and the bars.
struct Taken
{
    std::string size;
    std::string maxHint;
    std::string bars;
};

// Once the window has the size expected and the hint the rule gives (or
// after a while without, on a loaded display), what it took.
Steps ReadWhen(std::string expectedSize, std::string expectedHint, Taken& out)
{
    auto since = std::make_shared<gint64>(0);
    return {{nullptr, [since] { *since = g_get_monotonic_time(); }},
            {[=]
             {
                 const bool settled = Painted() && MainWindowSettled() && ClientSize() == expectedSize &&
                                      MaxSizeHint() == expectedHint;
                 return settled || g_get_monotonic_time() - *since > 8000000;
             },
             [&out]
             {
                 out.size = ClientSize();
                 out.maxHint = MaxSizeHint();
                 out.bars = Bars();
             }}};
}

// A request to the window manager for a client size, as a pager or a tiling
// key sends one: the window manager keeps it within the window's hints.
Steps AskTheWindowManager(int32_t width, int32_t height)
{
    return {{Painted, [=]
             {
                 XResizeWindow(XDisplay(), MainXWindow(), unsigned(width), unsigned(height));
                 XFlush(XDisplay());
             }}};
}

// The frame's rectangle on the screen.
GdkRectangle Frame()
{
    GdkRectangle frame{};
    gdk_window_get_frame_extents(gtk_widget_get_window(MainWindow()->GetGtkWindow()), &frame);
    return frame;
}

// The user drags the frame's bottom edge (dy > 0, the middle of its
// bottom border) or its right edge (dx > 0) with the mouse, until done().
Steps DragFrameEdge(int32_t dx, int32_t dy, std::function<bool()> done)
{
    return DragUntil(
        [dy](PointT<int32_t>& from)
        {
            const GdkRectangle frame = Frame();
            from = dy != 0 ? PointT<int32_t>(frame.x + frame.width / 2, frame.y + frame.height - 2)
                           : PointT<int32_t>(frame.x + frame.width - 1, frame.y + frame.height / 2);
            return true;
        },
        dx, dy, std::move(done), "of the frame's edge");
}

// On a screen with room for the whole page and more: the standard skin's
// window opens at the page's size and is told so; asked for more it stays;
// cut in width it may then grow by the horizontal bar's height (a second
// request, or the bottom edge dragged down), cut in height by the vertical
// bar's width, and it never shows a bar it has the room to do without.
TEST(Journey, OnA1600By1000ScreenTheWindowsLargestSizeIsThatOfTheSizeItHasNow)
{
    SV_REQUIRE_DISPLAY();
    TempHome home;
    WindowManager manager(home);
    ASSERT_TRUE(manager.Started());
    InProcessEditor editor(home);
    editor.setup.startup.screenResolution = [] { return 96.0; };
    Taken start, larger, cutInWidth, dragged, cutInHeight, widened;
    const Steps steps = Join({
        StartSteps(),
        ShowPage(LDeviceView::kUserPageName),
        ReadWhen("1200x850", "1200x850", start),
        AskTheWindowManager(1250, 900),
        ReadWhen("1200x850", "1200x850", larger),
        AskTheWindowManager(1000, 1000),
        ReadWhen("1000x850", "1200x862", cutInWidth),
        WritePicture("skin1-1000x850"),
        DragFrameEdge(0, 60, [] { return ClientSize() != "1000x850"; }),
        ReadWhen("1000x862", "1200x862", dragged),
        WritePicture("skin1-1000x862"),
        AskTheWindowManager(1210, 700),
        ReadWhen("1200x700", "1212x850", cutInHeight),
        AskTheWindowManager(1250, 700),
        ReadWhen("1212x700", "1212x850", widened),
        WritePicture("skin1-1212x700"),
        ExitSteps(),
    });
    EXPECT_EQ(0, editor.Run(steps));

    EXPECT_EQ("1200x850", start.size);
    EXPECT_EQ("1200x850", start.maxHint) << "at the page's size from the start";
    EXPECT_EQ("none", start.bars);
    EXPECT_EQ("1200x850", larger.size);
    EXPECT_EQ("1000x850", cutInWidth.size);
    EXPECT_EQ("1200x862", cutInWidth.maxHint) << "the limits of the size it had before";
    EXPECT_EQ("both", cutInWidth.bars);
    EXPECT_EQ("1000x862", dragged.size) << "the drag down did not reach the horizontal bar's room";
    EXPECT_EQ("horizontal", dragged.bars);
    EXPECT_EQ("1200x700", cutInHeight.size);
    EXPECT_EQ("1212x850", cutInHeight.maxHint);
    EXPECT_EQ("both", cutInHeight.bars) << "the vertical bar leaves the page 12 pixels too few";
    EXPECT_EQ("1212x700", widened.size) << "the request did not reach the vertical bar's room";
    EXPECT_EQ("vertical", widened.bars);
}

// --- A maximised window over several runs ------------------------------------

struct RunSeen
{
    std::string opened; // the client size the run opened at
    bool openedMaximized = false;
    std::string restored; // after the restore, in the last run
};

bool Maximized()
{
    return MainWindow() != nullptr && MainWindow()->GetPlacement().maximized;
}

// Runs the program once: it opens (maximised, from the second run on), is
// maximised when it is not, and ends; the last run restores it instead,
// waits for the size expected (or a while, on a loaded display) and reads
// it again a second later: nothing moves it on.
void RunMaximized(TempHome& home, double dpi, const char* restoreTo, RunSeen& seen)
{
    InProcessEditor editor(home);
    editor.setup.startup.screenResolution = [dpi] { return dpi; };
    Steps steps = Join({
        StartSteps(),
        {{MainWindowSettled,
          [&seen]
          {
              seen.opened = ClientSize();
              seen.openedMaximized = Maximized();
          }}},
    });
    if (restoreTo == nullptr)
    {
        steps.push_back({nullptr, []
                         {
                             if (!Maximized())
                                 gtk_window_maximize(GTK_WINDOW(MainWindow()->GetGtkWindow()));
                         }});
        steps.push_back({[] { return Maximized() && MainWindowSettled() && Painted(); }, nullptr});
    }
    else
    {
        const std::string expected = restoreTo;
        auto since = std::make_shared<gint64>(0);
        const auto restored = [] { return !Maximized() && MainWindowSettled() && Painted(); };
        steps.push_back({nullptr, [since]
                         {
                             *since = g_get_monotonic_time();
                             gtk_window_unmaximize(GTK_WINDOW(MainWindow()->GetGtkWindow()));
                         }});
        steps.push_back({[=]
                         {
                             return (restored() && ClientSize() == expected) ||
                                    g_get_monotonic_time() - *since > 8000000;
                         },
                         [since] { *since = g_get_monotonic_time(); }});
        steps.push_back({[=] { return g_get_monotonic_time() - *since > 1000000 && restored(); },
                         [&seen] { seen.restored = ClientSize(); }});
        steps.push_back(WritePicture(dpi > 96.0 ? "highdpi-restored" : "skin1-restored")[0]);
    }
    steps = Join({steps, ExitSteps()});
    EXPECT_EQ(0, editor.Run(steps));
}

// Three runs: maximised in the first, ended maximised in the second, restored
// in the third, which gives back the size the first opened at.
void ExpectTheRestoredSizeIsTheOpeningOne(double dpi, const char* openedSize)
{
    TempHome home;
    WindowManager manager(home);
    ASSERT_TRUE(manager.Started());
    RunSeen first, second, third;
    RunMaximized(home, dpi, nullptr, first);
    RunMaximized(home, dpi, nullptr, second);
    RunMaximized(home, dpi, openedSize, third);
    EXPECT_EQ(openedSize, first.opened);
    EXPECT_FALSE(first.openedMaximized);
    EXPECT_TRUE(second.openedMaximized) << "the second run opens maximised";
    EXPECT_TRUE(third.openedMaximized);
    EXPECT_EQ(openedSize, third.restored) << "restored after two maximised runs";
}

TEST(Journey, OnA1366By768ScreenAWindowEndedMaximisedIsRestoredToItsSizeInALaterRun)
{
    SV_REQUIRE_DISPLAY();
    ExpectTheRestoredSizeIsTheOpeningOne(96.0, "1212x743");
}

TEST(Journey, OnA2560By1600ScreenTheLargeSkinsWindowEndedMaximisedIsRestoredToItsSizeInALaterRun)
{
    SV_REQUIRE_DISPLAY();
    ExpectTheRestoredSizeIsTheOpeningOne(192.0, "2424x1575");
}

} // namespace SV_TEST_LOCAL
} // namespace Journey
