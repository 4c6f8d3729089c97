// The main window's size under a window manager (openbox), as a user
// changes it: the largest size the window manager is told follows the size
// the window has now, from the start and after every change, so that a
// window cut in one direction reaches the room of its one bar by a second
// request or a drag; and a window maximised when the program ended, then
// restored in the next run (however many runs later), comes back at the
// size it had before it was maximised, as does one restored in the same run,
// and a window placed by the frame it left keeps its size and place from
// start to start.  A window larger than the page and
// its bars, as a tiling window manager (i3) or another program without a
// window manager makes it, is painted whole and left at that size.  Each
// test names the screen it runs on.
#include "JourneySupport.h"

#include "editor/app/MainWindow.h"
#include "platform/graphics/PngDecoder.h"
#include "platform/window/WindowManagerState.h"

#include <cstdio>
#include <cstdlib>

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

// Once the window has the size expected and the hint the rule gives, what
// it took.
Steps ReadWhen(std::string expectedSize, std::string expectedHint, Taken& out)
{
    return Await(
        "the window at " + expectedSize + " with the largest size " + expectedHint,
        [=] {
            return Painted() && MainWindowSettled() && ClientSize() == expectedSize && MaxSizeHint() == expectedHint;
        },
        [&out]
        {
            out.size = ClientSize();
            out.maxHint = MaxSizeHint();
            out.bars = Bars();
        },
        [] { return ClientSize() + " with the largest size " + MaxSizeHint(); });
}

// A request to the window manager for a client size, as a pager or a tiling
// key sends one: the window manager keeps it within the window's hints.
// Without a window manager the X server sizes the window so at once.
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

// --- A window larger than the page and its bars ------------------------------

// The standard skin's colours as the X server holds them (0xRRGGBB).
constexpr uint32_t kBackground = 0x1E2126; // the window's background
constexpr uint32_t kMenuBar = 0x272B31;    // the menu bar's face
constexpr uint32_t kRule = 0x464D57;       // the rules under the menu bar and the tab strip

// The rows of the menu bar's face and rule, and of the tab strip's rule.
constexpr int kMenuBarRow = 10;
constexpr int kMenuRuleRow = 19;
constexpr int kTabRuleRow = 43;

// The main window's client area on the screen, as the X server has it.
RectL ClientOnScreen()
{
    ::Window root = 0, child = 0;
    int x = 0, y = 0;
    unsigned width = 0, height = 0, border = 0, depth = 0;
    XGetGeometry(XDisplay(), MainXWindow(), &root, &x, &y, &width, &height, &border, &depth);
    XTranslateCoordinates(XDisplay(), MainXWindow(), root, 0, 0, &x, &y, &child);
    return RectL(x, y, int32_t(width), int32_t(height));
}

// A pixel of the client area as the X server shows it.
uint32_t ShownPixel(int x, int y)
{
    const RectL client = ClientOnScreen();
    return ScreenPixel(client.x + x, client.y + y);
}

std::string Hex(uint32_t colour)
{
    char text[16];
    std::snprintf(text, sizeof text, "%06X", unsigned(colour));
    return text;
}

// Writes the client area as the X server shows it (not the program's back
// buffer: what the user sees) as NAME.png into SV_JOURNEY_PICTURES.
void WriteShownPicture(const std::string& name)
{
    const char* folder = getenv("SV_JOURNEY_PICTURES");
    if (folder == nullptr || *folder == '\0')
        return;
    const RectL client = ClientOnScreen();
    XImage* image = XGetImage(XDisplay(), DefaultRootWindow(XDisplay()), client.x, client.y, unsigned(client.width),
                              unsigned(client.height), AllPlanes, ZPixmap);
    ASSERT_NE(nullptr, image) << name;
    Platform::PixelImage picture;
    picture.width = client.width;
    picture.height = client.height;
    picture.pixels.resize(size_t(client.width) * size_t(client.height));
    for (int y = 0; y < client.height; ++y)
        for (int x = 0; x < client.width; ++x)
            picture.At(x, y) = 0xFF000000u | (uint32_t(XGetPixel(image, x, y)) & 0xFFFFFFu);
    XDestroyImage(image);
    EXPECT_TRUE(Platform::EncodePng(picture, std::filesystem::path(folder) / (name + ".png"))) << name;
}

// What the X server shows of a window larger than the page: its size (and
// again a second later), the program's client size then, the largest size
// the window manager is told, and pixels right of the page, below it, at
// the far corner, and of the menu bar and the tab strip at the window's
// right edge.
struct ShownBeyondThePage
{
    std::string size;
    std::string sizeASecondLater;
    std::string clientASecondLater;
    std::string maxHint;
    std::string pageInWindow; // "x,y wxh" of the shown page in the window
    uint32_t right = 0, below = 0, corner = 0;
    uint32_t menuBar = 0, menuRule = 0, tabRule = 0;
};

// Once the window is larger than the page and its bars, laid out at that
// size and shown, what the X server shows of it; the size again a second
// later.
Steps ReadBeyondThePage(ShownBeyondThePage& out, std::string picture)
{
    auto since = std::make_shared<gint64>(0);
    return Join({Await(
                     "the window larger than the page and its bars, painted beyond the page",
                     []
                     {
                         const RectL client = ClientOnScreen();
                         return Painted() && MainWindowSettled() && client.width > 1212 && client.height > 862 &&
                                ShownPixel(client.width - 2, client.height - 2) == kBackground &&
                                ShownPixel(client.width - 2, kMenuBarRow) == kMenuBar;
                     },
                     [&out, since, picture]
                     {
                         const RectL client = ClientOnScreen();
                         const int32_t w = client.width;
                         const int32_t h = client.height;
                         out.size = SizeText(w, h);
                         out.maxHint = MaxSizeHint();
                         out.right = ShownPixel(w - 2, 500);
                         out.below = ShownPixel(600, h - 2);
                         out.corner = ShownPixel(w - 2, h - 2);
                         out.menuBar = ShownPixel(w - 2, kMenuBarRow);
                         out.menuRule = ShownPixel(w - 2, kMenuRuleRow);
                         out.tabRule = ShownPixel(w - 2, kTabRuleRow);
                         const RCPtr<LControl> page =
                             PageHolder()->FindChildByName(WideString(LDeviceView::kUserPageName));
                         if (page)
                         {
                             const PointT<double> at = page->GetOriginInRoot();
                             const RectD& frame = page->GetFrameRect();
                             out.pageInWindow = std::to_string(int(at.x)) + "," + std::to_string(int(at.y)) + " " +
                                                SizeText(int32_t(frame.width), int32_t(frame.height));
                         }
                         WriteShownPicture(picture);
                         *since = g_get_monotonic_time();
                     },
                     [] { return SizeText(ClientOnScreen().width, ClientOnScreen().height); }),
                 {{[since] { return g_get_monotonic_time() - *since > 1000000 && Painted(); },
                   [&out]
                   {
                       out.sizeASecondLater = SizeText(ClientOnScreen().width, ClientOnScreen().height);
                       out.clientASecondLater = ClientSize();
                   }}}});
}

// The page stays at the top left at its size, the room right of it and
// below it shows the window's background, and the menu bar and the tab
// strip run on to the window's right edge; the program leaves the window at
// the size it was given, and tells the window manager the same largest
// size as ever.
void ExpectPaintedBeyondThePage(const ShownBeyondThePage& shown)
{
    EXPECT_EQ(shown.size, shown.sizeASecondLater) << "the program fought the size it was given";
    EXPECT_EQ(shown.size, shown.clientASecondLater);
    EXPECT_EQ("1200x850", shown.maxHint) << "the largest size asked for changed";
    EXPECT_EQ("0,44 1200x806", shown.pageInWindow);
    EXPECT_EQ(Hex(kBackground), Hex(shown.right)) << "right of the page";
    EXPECT_EQ(Hex(kBackground), Hex(shown.below)) << "below the page";
    EXPECT_EQ(Hex(kBackground), Hex(shown.corner)) << "at the far corner";
    EXPECT_EQ(Hex(kMenuBar), Hex(shown.menuBar)) << "the menu bar at the right edge";
    EXPECT_EQ(Hex(kRule), Hex(shown.menuRule)) << "the menu bar's rule at the right edge";
    EXPECT_EQ(Hex(kRule), Hex(shown.tabRule)) << "the tab strip's rule at the right edge";
}

// Runs the standard skin's window on the user page, sized by sizing (may be
// empty), and reads what it shows beyond the page (a picture of the screen
// named picture).
ShownBeyondThePage RunAndReadBeyondThePage(const TempHome& home, Steps sizing, const std::string& picture)
{
    InProcessEditor editor(home);
    editor.setup.startup.screenResolution = [] { return 96.0; };
    ShownBeyondThePage shown;
    const Steps steps = Join({
        StartSteps(),
        ShowPage(LDeviceView::kUserPageName),
        sizing,
        ReadBeyondThePage(shown, picture),
        ExitSteps(),
    });
    EXPECT_EQ(0, editor.Run(steps));
    return shown;
}

// Under i3, a tiling window manager that keeps to no size the window asks
// for, the standard skin's window fills its tile, the whole screen less
// i3's frame.
TEST(Journey, OnA1920By1080ScreenATilingWindowManagersTileIsPaintedWhole)
{
    SV_REQUIRE_DISPLAY();
    TempHome home;
    WindowManager manager(home, WindowManager::Kind::kI3);
    ASSERT_TRUE(manager.Started());
    const ShownBeyondThePage shown = RunAndReadBeyondThePage(home, {}, "skin1-i3-tile");
    ExpectPaintedBeyondThePage(shown);
    // The tile: the screen less i3's title bar and its two-pixel borders.
    const RectL screen(0, 0, 1920, 1080);
    int32_t width = 0, height = 0;
    ASSERT_EQ(2, std::sscanf(shown.size.c_str(), "%dx%d", &width, &height)) << shown.size;
    EXPECT_EQ(screen.width - 4, width);
    EXPECT_GT(height, 1000);
    EXPECT_LT(height, screen.height);
}

// Without a window manager the X server takes any size another program
// asks for the window: the window sized to 1600 x 1000 is painted whole.
TEST(Journey, OnA1920By1080ScreenAWindowSizedBeyondItsLimitsWithoutAWindowManagerIsPaintedWhole)
{
    SV_REQUIRE_DISPLAY();
    ASSERT_FALSE(WindowManager::Running());
    TempHome home;
    const ShownBeyondThePage shown =
        RunAndReadBeyondThePage(home, AskTheWindowManager(1600, 1000), "skin1-no-wm-1600x1000");
    EXPECT_EQ("1600x1000", shown.size);
    ExpectPaintedBeyondThePage(shown);
}

// --- The frame as the server has it -----------------------------------------

std::string BordersText(const SV::Platform::FrameBorders& borders)
{
    return std::to_string(borders.left) + " " + std::to_string(borders.top) + " " + std::to_string(borders.right) +
           " " + std::to_string(borders.bottom);
}

// The window manager sizes the window anew; read before the program hears
// of the new size, the frame is the one the window manager draws, not one
// that takes the difference from the size the program still knows for a
// border (a restore so read placed the window a border's width and a
// handle's height too large).
TEST(Journey, OnA1600By1000ScreenTheFrameReadBeforeTheProgramHearsOfANewSizeIsTheWindowManagers)
{
    SV_REQUIRE_DISPLAY();
    TempHome home;
    WindowManager manager(home);
    ASSERT_TRUE(manager.Started());
    InProcessEditor editor(home);
    editor.setup.startup.screenResolution = [] { return 96.0; };
    std::string framed, serverSize, programSize, readAhead;
    const Steps steps = Join({
        StartSteps(),
        {{[] { return Painted() && MainWindowSettled(); },
          [&]
          {
              GdkWindow* native = gtk_widget_get_window(MainWindow()->GetGtkWindow());
              framed = BordersText(SV::Platform::MeasureFrameBorders(native));
              XResizeWindow(XDisplay(), MainXWindow(), 1000, 700);
              XSync(XDisplay(), False);
              // The window manager's answer reaches the server; the program
              // hears of it only once its loop runs again.
              const gint64 until = g_get_monotonic_time() + gint64(kWaitLimitMs) * 1000;
              while (SizeText(ClientOnScreen().width, ClientOnScreen().height) != "1000x700" &&
                     g_get_monotonic_time() < until)
                  g_usleep(5000);
              serverSize = SizeText(ClientOnScreen().width, ClientOnScreen().height);
              programSize = SizeText(gdk_window_get_width(native), gdk_window_get_height(native));
              readAhead = BordersText(SV::Platform::MeasureFrameBorders(native));
          }}},
        ExitSteps(),
    });
    EXPECT_EQ(0, editor.Run(steps));
    ASSERT_EQ("1000x700", serverSize) << "the window manager sized the window";
    EXPECT_EQ("1200x850", programSize) << "the program had not heard of the new size";
    EXPECT_NE("0 0 0 0", framed) << "openbox frames the window";
    EXPECT_EQ(framed, readAhead);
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
        steps.push_back({nullptr, [] { gtk_window_unmaximize(GTK_WINDOW(MainWindow()->GetGtkWindow())); }});
        steps = Join({steps, Await("the window restored at " + expected,
                                   [=] { return restored() && ClientSize() == expected; },
                                   [since] { *since = g_get_monotonic_time(); },
                                   [] { return ClientSize() + (Maximized() ? ", maximised" : ""); })});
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

// --- A window placed again: restored, and at the next start --------------

// "x,y wxh" of the client area as the X server has it.
std::string ClientPlacementOnScreen()
{
    const RectL client = ClientOnScreen();
    return std::to_string(client.x) + "," + std::to_string(client.y) + " " + SizeText(client.width, client.height);
}

// Where the window stands once it is still: its client area on the screen
// and the bars, read a second after the size is the one expected, so that
// a placement still on its way shows.
struct Stood
{
    std::string client;
    std::string bars;
    bool maximized = false;
};

Steps ReadWhenStill(std::function<bool()> expected, Stood& out, std::string what)
{
    auto since = std::make_shared<gint64>(0);
    const auto still = [] { return MainWindowSettled() && Painted(); };
    return Join({Await(
                     std::move(what), [=] { return still() && expected(); },
                     [since] { *since = g_get_monotonic_time(); },
                     [] { return ClientPlacementOnScreen() + (Maximized() ? ", maximised" : ""); }),
                 {{[=] { return g_get_monotonic_time() - *since > 1000000 && still(); },
                   [&out]
                   {
                       out.client = ClientPlacementOnScreen();
                       out.bars = Bars();
                       out.maximized = Maximized();
                   }}}});
}

Steps ReadSizeWhenStill(std::string size, Stood& out)
{
    return ReadWhenStill([size] { return ClientSize() == size; }, out, "the window at " + size);
}

// The window maximised (as its title bar's button does), once it shows so.
Steps Maximise()
{
    return {{Painted, [] { gtk_window_maximize(GTK_WINDOW(MainWindow()->GetGtkWindow())); }},
            {[] { return Maximized() && MainWindowSettled() && Painted(); }, nullptr}};
}

// The maximised window restored, and where it then stands.
Steps Restore(std::string size, Stood& out)
{
    return Join({{{[] { return Maximized() && Painted(); },
                   [] { gtk_window_unmaximize(GTK_WINDOW(MainWindow()->GetGtkWindow())); }}},
                 ReadWhenStill([size] { return !Maximized() && ClientSize() == size; }, out,
                               "the window restored at " + size)});
}

// Two requests for a size: the first is kept within the limits of the size
// the window has (first), the second reaches the one bar's room (second).
Steps AskTwice(int32_t width, int32_t height, const char* hint, const char* first, Taken& firstTaken,
               const char* second, Taken& secondTaken)
{
    return Join({AskTheWindowManager(width, height), ReadWhen(first, hint, firstTaken),
                 AskTheWindowManager(width, height), ReadWhen(second, hint, secondTaken)});
}

std::string SizeOf(const std::string& placement)
{
    return placement.substr(placement.find(' ') + 1);
}

// A window as wide as the page and its vertical bar, or as high as the page
// and its horizontal bar, maximised (at the page's size, no bar) and
// restored, comes back at its size with its one bar; ended maximised, it
// opens maximised in the next run and comes back so too.
TEST(Journey, OnA1600By1000ScreenAWindowRestoredFromMaximisedComesBackAtItsOwnSize)
{
    SV_REQUIRE_DISPLAY();
    TempHome home;
    WindowManager manager(home);
    ASSERT_TRUE(manager.Started());
    Taken cutInHeight, cutInWidth, cutInHeightAgain;
    Stood maximised, restoredWide, restoredHigh, nextRun, restoredNextRun;
    Taken unused;
    {
        InProcessEditor editor(home);
        editor.setup.startup.screenResolution = [] { return 96.0; };
        const Steps steps = Join({
            StartSteps(),
            ShowPage(LDeviceView::kUserPageName),
            AskTwice(1300, 700, "1212x850", "1200x700", unused, "1212x700", cutInHeight),
            Maximise(),
            ReadSizeWhenStill("1200x850", maximised),
            Restore("1212x700", restoredWide),
            WritePicture("skin1-restored-1212x700"),
            AskTwice(1000, 1000, "1200x862", "1000x850", unused, "1000x862", cutInWidth),
            Maximise(),
            Restore("1000x862", restoredHigh),
            WritePicture("skin1-restored-1000x862"),
            AskTwice(1300, 700, "1212x850", "1200x700", unused, "1212x700", cutInHeightAgain),
            Maximise(),
            ExitSteps(),
        });
        EXPECT_EQ(0, editor.Run(steps));
    }
    {
        InProcessEditor editor(home);
        editor.setup.startup.screenResolution = [] { return 96.0; };
        const Steps steps = Join({
            StartSteps(),
            ReadWhenStill([] { return Maximized(); }, nextRun, "the window maximised"),
            Restore("1212x700", restoredNextRun),
            ExitSteps(),
        });
        EXPECT_EQ(0, editor.Run(steps));
    }

    ASSERT_EQ("1212x700", cutInHeight.size);
    EXPECT_EQ("1200x850", SizeOf(maximised.client)) << "maximised at the page's size";
    EXPECT_EQ("none", maximised.bars);
    EXPECT_EQ("1212x700", SizeOf(restoredWide.client)) << "restored without the vertical bar's room";
    EXPECT_EQ("vertical", restoredWide.bars);
    ASSERT_EQ("1000x862", cutInWidth.size);
    EXPECT_EQ("1000x862", SizeOf(restoredHigh.client)) << "restored without the horizontal bar's room";
    EXPECT_EQ("horizontal", restoredHigh.bars);
    ASSERT_EQ("1212x700", cutInHeightAgain.size);
    EXPECT_TRUE(nextRun.maximized) << "the next run opens maximised";
    EXPECT_EQ("1212x700", SizeOf(restoredNextRun.client)) << "restored in the next run";
    EXPECT_EQ("vertical", restoredNextRun.bars);
}

// A configuration such as a window manager that restores one direction at a
// time (fluxbox) sends on its way: the client area across the screen, at
// its restored place down.  On a loaded machine the next one may come later
// than the window waits for its configurations to rest.  Handed to the
// window as GDK hands on the window manager's.
void ConfigureAsAStepAcross(const RectL& restored)
{
    GtkWidget* window = MainWindow()->GetGtkWindow();
    GdkWindow* native = gtk_widget_get_window(window);
    const SV::Platform::FrameBorders borders = SV::Platform::MeasureFrameBorders(native);
    GdkEvent* event = gdk_event_new(GDK_CONFIGURE);
    event->configure.window = GDK_WINDOW(g_object_ref(native));
    event->configure.send_event = TRUE;
    event->configure.x = borders.left;
    event->configure.y = restored.y;
    event->configure.width = DisplayWidth(XDisplay(), DefaultScreen(XDisplay())) - borders.left - borders.right;
    event->configure.height = restored.height;
    gtk_widget_event(window, event);
    gdk_event_free(event);
}

// The maximised window restored; the window manager's restore rests a
// moment at a step across the screen; where the window then stands, a while
// after the step.
Steps RestoreThroughAStep(const std::string& placed, std::string& out, const std::string& picture)
{
    auto since = std::make_shared<gint64>(0);
    return Join({
        {{[] { return Maximized() && Painted(); },
          [] { gtk_window_unmaximize(GTK_WINDOW(MainWindow()->GetGtkWindow())); }}},
        Await(
            "the window restored where it was placed",
            [&placed]
            {
                GdkWindow* native = gtk_widget_get_window(MainWindow()->GetGtkWindow());
                return !Maximized() && ClientPlacementOnScreen() == placed &&
                       SizeText(gdk_window_get_width(native), gdk_window_get_height(native)) == SizeOf(placed);
            },
            [since]
            {
                ConfigureAsAStepAcross(ClientOnScreen());
                *since = g_get_monotonic_time();
            },
            [] { return ClientPlacementOnScreen() + (Maximized() ? ", maximised" : ""); }),
        // Well past the rest the window waits for after such a step.
        {{[since] { return g_get_monotonic_time() - *since > 2500000 && MainWindowSettled() && Painted(); },
          [&out] { out = ClientPlacementOnScreen(); }}},
        WritePicture(picture),
    });
}

// A restore that comes to rest at a step of the window manager's across the
// screen takes no place from it: the window comes back where it stood, in
// the same run and after a restart.
TEST(Journey, OnA1600By1000ScreenARestoreRestingAtAStepAcrossTheScreenKeepsTheWindowsPlace)
{
    SV_REQUIRE_DISPLAY();
    TempHome home;
    WindowManager manager(home);
    ASSERT_TRUE(manager.Started());
    std::string placed, sameRun, nextRun;
    {
        InProcessEditor editor(home);
        editor.setup.startup.screenResolution = [] { return 96.0; };
        const Steps steps = Join({
            StartSteps(),
            // Placed through the window manager, as a pager places it.
            {{Painted,
              []
              {
                  XMoveResizeWindow(XDisplay(), MainXWindow(), 300, 200, 1000, 640);
                  XFlush(XDisplay());
              }},
             {[] { return Frame().x == 300 && Frame().y == 200 && ClientSize() == "1000x640" && MainWindowSettled(); },
              [&placed] { placed = ClientPlacementOnScreen(); }}},
            Maximise(),
            RestoreThroughAStep(placed, sameRun, "skin1-restored-through-a-step"),
            Maximise(),
            ExitSteps(),
        });
        EXPECT_EQ(0, editor.Run(steps));
    }
    {
        InProcessEditor editor(home);
        editor.setup.startup.screenResolution = [] { return 96.0; };
        const Steps steps = Join({
            StartSteps(),
            {{[] { return Maximized() && MainWindowSettled() && Painted(); }, nullptr}},
            RestoreThroughAStep(placed, nextRun, "skin1-restored-through-a-step-next-run"),
            ExitSteps(),
        });
        EXPECT_EQ(0, editor.Run(steps));
    }
    ASSERT_EQ("1000x640", SizeOf(placed));
    EXPECT_EQ(placed, sameRun) << "restored in the same run";
    EXPECT_EQ(placed, nextRun) << "restored after a restart";
}

// Where a run of the standard skin opens its window, once it is still
// (expected: the placement waited for): the client area and the frame.
struct Opened
{
    Stood stood;
    GdkRectangle frame{};
};

Opened OpenStandardSkin(const TempHome& home, std::function<bool()> expected, const std::string& what,
                        const std::string& picture)
{
    Opened opened;
    InProcessEditor editor(home);
    editor.setup.startup.screenResolution = [] { return 96.0; };
    const Steps steps = Join({
        StartSteps(),
        ReadWhenStill(std::move(expected), opened.stood, what),
        {{nullptr, [&opened] { opened.frame = Frame(); }}},
        WritePicture(picture),
        ExitSteps(),
    });
    EXPECT_EQ(0, editor.Run(steps));
    return opened;
}

// A window whose frame ends at the screen's bottom edge comes back at its
// place and size, start after start.
TEST(Journey, OnA1366By768ScreenAWindowWhoseFrameEndsAtTheScreensEdgeKeepsItsPlaceAndSize)
{
    SV_REQUIRE_DISPLAY();
    TempHome home;
    WindowManager manager(home);
    ASSERT_TRUE(manager.Started());
    Stood left;
    {
        InProcessEditor editor(home);
        editor.setup.startup.screenResolution = [] { return 96.0; };
        const Steps steps = Join({
            StartSteps(),
            {{Painted, [] { gtk_window_resize(GTK_WINDOW(MainWindow()->GetGtkWindow()), 1000, 700); }},
             {[] { return ClientSize() == "1000x700" && MainWindowSettled() && Painted(); },
              // The frame's bottom edge onto the screen's.
              [] { gtk_window_move(GTK_WINDOW(MainWindow()->GetGtkWindow()), 100, 768 - Frame().height); }},
             {[] { return Frame().x == 100 && Frame().y + Frame().height == 768; }, nullptr}},
            ReadSizeWhenStill("1000x700", left),
            ExitSteps(),
        });
        EXPECT_EQ(0, editor.Run(steps));
    }
    ASSERT_EQ("1000x700", SizeOf(left.client));
    for (int start = 2; start <= 3; ++start)
    {
        const Opened opened = OpenStandardSkin(
            home, [&left] { return ClientPlacementOnScreen() == left.client; }, "the window at " + left.client,
            "skin1-frame-at-the-edge");
        EXPECT_EQ(left.client, opened.stood.client) << "start " << start;
        EXPECT_EQ(768, opened.frame.y + opened.frame.height)
            << "start " << start << ": the frame ends at the screen's edge";
    }
}

// A window left on a larger screen, beyond this one's room, opens as a
// first start here does: cut to the screen with only the bar it needs,
// wherever it stood.
TEST(Journey, OnA1366By768ScreenAWindowLeftOnALargerScreenOpensWithOnlyTheBarItNeeds)
{
    SV_REQUIRE_DISPLAY();
    const struct
    {
        const char* name;
        RectL frame;
    } cases[] = {
        {"left at 600,300 on 1920 x 1200", RectL(600, 300, 1202, 875)},
        {"left at the corner", RectL(0, 0, 1202, 875)},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        TempHome home;
        WindowManager manager(home);
        ASSERT_TRUE(manager.Started());
        ASSERT_TRUE(SavePlacement(home, c.frame));
        const Opened opened =
            OpenStandardSkin(home, [] { return ClientSize() == "1212x743"; }, "the window at 1212x743",
                             "skin1-from-a-larger-screen");
        const GdkRectangle& frame = opened.frame;
        EXPECT_EQ("1212x743", SizeOf(opened.stood.client));
        EXPECT_EQ("vertical", opened.stood.bars);
        EXPECT_TRUE(frame.x >= 0 && frame.x + frame.width <= 1366 && frame.y >= 0 && frame.y + frame.height <= 768)
            << "the frame on the screen: " << frame.x << "," << frame.y << " " << frame.width << "x" << frame.height;
    }
}

} // namespace SV_TEST_LOCAL
} // namespace Journey
