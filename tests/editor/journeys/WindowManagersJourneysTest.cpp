// The program's window under the window managers of the common desktops
// (openbox, xfwm4, metacity, icewm, fluxbox, kwin_x11) and under none, as a
// user meets it over many starts: the first start fits the window and its
// frame within the work area; the window comes back where and as large as it
// was left, whatever state it was ended in (normal, maximised, fullscreen,
// minimised); a maximised window restored, after a restart or in the same
// run, gets its size and place back; a size asked through the window
// manager is kept; nothing creeps over the starts, also when the frame
// went away between two runs.
//
// The built program runs as a child process on a large screen at twice the
// size (GDK_SCALE=2, the HighDPI skin, which keeps no largest size), driven
// by the requests a pager or the window manager's own keys send (EWMH).
// On small screens under xfwm4 the standard skin's window, which has no
// maximise box, is never left in a maximised state the user cannot leave:
// a first start fitted to the screen is a normal window, and a maximised
// state saved under openbox can be left.
#include "JourneySupport.h"
#include "WindowSteps.h"

#include "editor/app/MainWindow.h"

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

bool Iconic(::Window window)
{
    const std::vector<long> state = Cardinals(window, "WM_STATE", XInternAtom(XDisplay(), "WM_STATE", False));
    return !state.empty() && state[0] == IconicState;
}

// The program with the skin at twice the size, or the standard skin at the
// screen's own scale.
const std::vector<std::string> kLargeSkin{"GDK_SCALE=2"};
const std::vector<std::string> kStandardSkin{"GDK_SCALE"};

::testing::AssertionResult ShowsMaximised(::Window client, bool maximised)
{
    return Holds([&] { return Maximised(client) == maximised; },
                 maximised ? "the window maximised" : "the window not maximised",
                 [&] { return Text(ClientOnScreen(client)); });
}

// The frame stands within the work area (the window placed by it, once the
// window manager framed it).
::testing::AssertionResult FramedWithinTheWorkArea(::Window client)
{
    return FrameStandsWithin(client, WorkArea(), "the work area");
}

::testing::AssertionResult StandsWide(::Window client, int width)
{
    return Holds([&] { return ClientOnScreen(client).width == width; },
                 "the window " + std::to_string(width) + " wide", [&] { return Text(ClientOnScreen(client)); });
}

// A state added through the window manager, as a pager asks for it.
::testing::AssertionResult TakesState(::Window client, const char* state)
{
    AskState(client, 1, state);
    return Holds([&] { return HasState(client, state); }, std::string("the window in ") + state,
                 [&] { return Text(ClientOnScreen(client)); });
}

class UnderEachWindowManager : public ::testing::TestWithParam<WindowManager::Kind>
{
};

TEST_P(UnderEachWindowManager, OnA2560By1600ScreenTheWindowComesBackAsItWasLeft)
{
    SV_REQUIRE_DISPLAY();
    TempHome home;
    WindowManager manager(home, GetParam());
    ASSERT_TRUE(manager.Started());

    // A first start: the window and its frame within the work area.
    Rect placed;
    {
        EditorRun run(home, kLargeSkin);
        ASSERT_TRUE(run.Shown());
        EXPECT_TRUE(FramedWithinTheWorkArea(run.client));
        // Moved and sized as the user does it.
        AskMoveResize(run.client, std::pair{300, 200}, 1000, 640);
        EXPECT_TRUE(StandsWide(run.client, 1000));
        placed = ClientOnScreen(run.client);
        ASSERT_TRUE(run.Ended());
    }
    // Back where it was; a size asked through the window manager at once
    // is kept; maximised and ended.
    {
        EditorRun run(home, kLargeSkin);
        ASSERT_TRUE(run.Shown());
        EXPECT_TRUE(ClientStandsAt(run.client, placed)) << "the second start";
        AskMoveResize(run.client, std::nullopt, 1100, 700);
        EXPECT_TRUE(StandsWide(run.client, 1100));
        placed = ClientOnScreen(run.client);
        // kwin keeps a window as high as the work area maximised
        // vertically (the large skin's first start is), whatever height is
        // asked.
        if (GetParam() != WindowManager::Kind::kKwin)
        {
            EXPECT_EQ(700, placed.height) << "the size asked through the window manager";
        }
        AskMaximised(run.client, true);
        EXPECT_TRUE(ShowsMaximised(run.client, true));
        ASSERT_TRUE(run.Ended());
    }
    // Opens maximised; restored, it comes back at its place and size; so
    // again in the same run.
    {
        EditorRun run(home, kLargeSkin);
        ASSERT_TRUE(run.Shown());
        EXPECT_TRUE(ShowsMaximised(run.client, true)) << "the next start opens maximised";
        AskMaximised(run.client, false);
        EXPECT_TRUE(ClientStandsAt(run.client, placed)) << "restored after a restart";
        AskMaximised(run.client, true);
        EXPECT_TRUE(ShowsMaximised(run.client, true));
        AskMaximised(run.client, false);
        EXPECT_TRUE(ClientStandsAt(run.client, placed)) << "restored in the same run";
        // Fullscreen, and ended so.
        EXPECT_TRUE(TakesState(run.client, "_NET_WM_STATE_FULLSCREEN"));
        ASSERT_TRUE(run.Ended());
    }
    // Comes back as it was before fullscreen; minimised and ended so.
    {
        EditorRun run(home, kLargeSkin);
        ASSERT_TRUE(run.Shown());
        EXPECT_TRUE(ClientStandsAt(run.client, placed)) << "after fullscreen";
        EXPECT_FALSE(Maximised(run.client));
        XIconifyWindow(XDisplay(), run.client, DefaultScreen(XDisplay()));
        XFlush(XDisplay());
        EXPECT_TRUE(PumpUntil([&] { return Iconic(run.client); }, kWaitLimitMs)) << "waited for the window minimised";
        ASSERT_TRUE(run.Ended());
    }
    // Comes back restored, where it was.
    {
        EditorRun run(home, kLargeSkin);
        ASSERT_TRUE(run.Shown());
        EXPECT_TRUE(ClientStandsAt(run.client, placed)) << "after being minimised";
        // Rolled up into its title bar, and ended so.
        EXPECT_TRUE(TakesState(run.client, "_NET_WM_STATE_SHADED"));
        ASSERT_TRUE(run.Ended());
    }
    // Comes back whole, where it was.
    {
        EditorRun run(home, kLargeSkin);
        ASSERT_TRUE(run.Shown());
        EXPECT_TRUE(ClientStandsAt(run.client, placed)) << "after being shaded";
        EXPECT_FALSE(HasState(run.client, "_NET_WM_STATE_SHADED"));
        ASSERT_TRUE(run.Ended());
    }
}

INSTANTIATE_TEST_SUITE_P(Journey, UnderEachWindowManager,
                         ::testing::Values(WindowManager::Kind::kOpenbox, WindowManager::Kind::kXfwm4,
                                           WindowManager::Kind::kMetacity, WindowManager::Kind::kIcewm,
                                           WindowManager::Kind::kFluxbox, WindowManager::Kind::kKwin),
                         [](const ::testing::TestParamInfo<WindowManager::Kind>& info)
                         { return std::string(WindowManager::Name(info.param)); });

// fluxbox maximises and restores a window in steps, one direction at a
// time, and may configure the window for the first step before it names
// any state; it rolls a shaded window up with other borders.  Neither a
// step nor the rolled-up frame is the normal place: maximised and restored
// in the same run, the window gets its size back; ended shaded, it comes
// back whole where it was; ended maximised, it keeps its normal frame.
TEST(Journey, OnA2560By1600ScreenUnderFluxboxTheStepsOfAMaximiseAreNotTheWindowsPlace)
{
    SV_REQUIRE_DISPLAY();
    TempHome home;
    WindowManager manager(home, WindowManager::Kind::kFluxbox);
    ASSERT_TRUE(manager.Started());
    Rect placed;
    Rect placedFrame;
    {
        EditorRun run(home, kLargeSkin);
        ASSERT_TRUE(run.Shown());
        EXPECT_TRUE(FramedWithinTheWorkArea(run.client));
        AskMoveResize(run.client, std::pair{300, 200}, 1000, 640);
        EXPECT_TRUE(StandsWide(run.client, 1000));
        placed = ClientOnScreen(run.client);
        placedFrame = FrameOnScreen(run.client);
        for (int round = 1; round <= 2; ++round)
        {
            SCOPED_TRACE("maximised and restored, round " + std::to_string(round));
            AskMaximised(run.client, true);
            EXPECT_TRUE(ShowsMaximised(run.client, true));
            AskMaximised(run.client, false);
            EXPECT_TRUE(ClientStandsAt(run.client, placed));
        }
        EXPECT_TRUE(TakesState(run.client, "_NET_WM_STATE_SHADED"));
        ASSERT_TRUE(run.Ended());
    }
    {
        EditorRun run(home, kLargeSkin);
        ASSERT_TRUE(run.Shown());
        EXPECT_TRUE(ClientStandsAt(run.client, placed)) << "after being shaded";
        AskMaximised(run.client, true);
        EXPECT_TRUE(ShowsMaximised(run.client, true));
        ASSERT_TRUE(run.Ended());
    }
    const auto saved = SavedPlacement(home);
    ASSERT_TRUE(saved.has_value());
    EXPECT_TRUE(saved->IsMaximized());
    const RectL frame = saved->GetNormalRect();
    EXPECT_EQ(Text(placedFrame), Text(Rect{frame.x, frame.y, frame.width, frame.height}))
        << "the normal frame kept while maximised";
    EditorRun run(home, kLargeSkin);
    ASSERT_TRUE(run.Shown());
    EXPECT_TRUE(ShowsMaximised(run.client, true)) << "the next start opens maximised";
    ASSERT_TRUE(run.Ended());
}

// A window left under a window manager that framed it, then started where
// none frames it (the window manager gone, or one that draws no frame): it
// keeps its place and size from start to start, and so once a window
// manager frames it again.
TEST(Journey, OnA2560By1600ScreenAWindowWhoseFrameWentAwayKeepsItsPlaceAndSizeOverTheStarts)
{
    SV_REQUIRE_DISPLAY();
    TempHome home;
    Rect placed;
    {
        WindowManager manager(home);
        ASSERT_TRUE(manager.Started());
        EditorRun run(home, kLargeSkin);
        ASSERT_TRUE(run.Shown());
        // Placed by its frame once the window manager framed it (later,
        // where it did not name the frame in time); moved by the user after.
        EXPECT_TRUE(FramedWithinTheWorkArea(run.client));
        AskMoveResize(run.client, std::pair{200, 125}, 1200, 850);
        EXPECT_TRUE(StandsWide(run.client, 1200));
        placed = ClientOnScreen(run.client);
        ASSERT_TRUE(run.Ended());
    }
    for (int start = 1; start <= 3; ++start)
    {
        SCOPED_TRACE("start " + std::to_string(start) + " without a window manager");
        EditorRun run(home, kLargeSkin);
        ASSERT_TRUE(run.Shown());
        EXPECT_TRUE(ClientStandsAt(run.client, placed));
        ASSERT_TRUE(run.Ended());
    }
    WindowManager manager(home);
    ASSERT_TRUE(manager.Started());
    EditorRun run(home, kLargeSkin);
    ASSERT_TRUE(run.Shown());
    EXPECT_TRUE(ClientStandsAt(run.client, placed)) << "framed again";
    ASSERT_TRUE(run.Ended());
}

// --- Small screens under Xfce's window manager ------------------------------------

// Neither maximised nor maximised one way.
::testing::AssertionResult StandsNormal(::Window client)
{
    return Holds([&]
                 {
                     return !HasState(client, "_NET_WM_STATE_MAXIMIZED_VERT") &&
                            !HasState(client, "_NET_WM_STATE_MAXIMIZED_HORZ");
                 },
                 "the window in its normal state",
                 [&]
                 {
                     return Text(ClientOnScreen(client)) +
                            (HasState(client, "_NET_WM_STATE_MAXIMIZED_VERT") ? ", maximised vertically" : "") +
                            (HasState(client, "_NET_WM_STATE_MAXIMIZED_HORZ") ? ", maximised horizontally" : "");
                 });
}

// Whether the window offers the window manager the maximise function (its
// Motif hints: flags, functions, decorations ...).
bool OffersMaximise(::Window client)
{
    constexpr long kFunctionsGiven = 1L << 0;
    constexpr long kMaximizeFunction = 1L << 4;
    const std::vector<long> hints =
        Cardinals(client, "_MOTIF_WM_HINTS", XInternAtom(XDisplay(), "_MOTIF_WM_HINTS", False));
    return hints.size() >= 2 && ((hints[0] & kFunctionsGiven) == 0 || (hints[1] & kMaximizeFunction) != 0);
}

::testing::AssertionResult OffersMaximiseHolds(::Window client, bool offered)
{
    return Holds([&] { return OffersMaximise(client) == offered; },
                 offered ? "the maximise function offered" : "no maximise function offered",
                 [&] { return Text(ClientOnScreen(client)) + (Maximised(client) ? ", maximised" : ""); });
}

// A run of the standard skin's window ended in the normal state, its client
// area and frame there: the profile keeps that frame, not maximised, and
// the next start stands there in its normal state.
void ExpectNormalAtTheNextStart(const TempHome& home, const Rect& placed, const Rect& placedFrame)
{
    const auto saved = SavedPlacement(home);
    ASSERT_TRUE(saved.has_value());
    EXPECT_FALSE(saved->IsMaximized());
    const RectL frame = saved->GetNormalRect();
    EXPECT_EQ(Text(placedFrame), Text(Rect{frame.x, frame.y, frame.width, frame.height}));
    EditorRun run(home, kStandardSkin);
    ASSERT_TRUE(run.Shown());
    EXPECT_TRUE(ClientStandsAt(run.client, placed)) << "the next start";
    EXPECT_TRUE(StandsNormal(run.client)) << "the next start";
    ASSERT_TRUE(run.Ended());
}

// The standard skin's window, fitted to a screen smaller than its page:
// xfwm4 takes a window whose frame fills the work area both ways for a
// maximised one, and lets no window leave a maximised state it offers no
// maximise box for.  The first start is a normal window, sized by the user
// through the window manager, saved normal and back there at the next start.
TEST(Journey, OnA1024By768ScreenUnderXfwm4TheFirstStartIsANormalWindowTheUserSizes)
{
    SV_REQUIRE_DISPLAY();
    TempHome home;
    WindowManager manager(home, WindowManager::Kind::kXfwm4);
    ASSERT_TRUE(manager.Started());
    Rect placed;
    Rect placedFrame;
    {
        EditorRun run(home, kStandardSkin);
        ASSERT_TRUE(run.Shown());
        EXPECT_TRUE(FramedWithinTheWorkArea(run.client));
        EXPECT_TRUE(StandsNormal(run.client)) << "the first start";
        AskMoveResize(run.client, std::pair{40, 30}, 800, 560);
        EXPECT_TRUE(StandsWide(run.client, 800)) << "sized through the window manager";
        placed = ClientOnScreen(run.client);
        placedFrame = FrameOnScreen(run.client);
        EXPECT_EQ(560, placed.height);
        ASSERT_TRUE(run.Ended());
    }
    ExpectNormalAtTheNextStart(home, placed, placedFrame);
}

// A window ended maximised under openbox, which maximises it within its
// largest size, then started under xfwm4, which maximises no window whose
// largest size is below the work area but takes the state a window asks
// for as it shows: the user can leave that state, and the window is then
// an ordinary one that takes a size and keeps it over the starts.
TEST(Journey, OnA1366By768ScreenAWindowEndedMaximisedUnderOpenboxCanBeLeftUnderXfwm4)
{
    SV_REQUIRE_DISPLAY();
    TempHome home;
    {
        WindowManager manager(home);
        ASSERT_TRUE(manager.Started());
        EditorRun run(home, kStandardSkin);
        ASSERT_TRUE(run.Shown());
        EXPECT_TRUE(FramedWithinTheWorkArea(run.client));
        AskMoveResize(run.client, std::pair{100, 80}, 1000, 600);
        EXPECT_TRUE(StandsWide(run.client, 1000));
        AskMaximised(run.client, true);
        EXPECT_TRUE(ShowsMaximised(run.client, true)) << "under openbox";
        EXPECT_TRUE(OffersMaximiseHolds(run.client, true)) << "the way out of the maximised state";
        ASSERT_TRUE(run.Ended());
    }
    WindowManager manager(home, WindowManager::Kind::kXfwm4);
    ASSERT_TRUE(manager.Started());
    Rect placed;
    Rect placedFrame;
    {
        EditorRun run(home, kStandardSkin);
        ASSERT_TRUE(run.Shown());
        // A restore, as the title bar's double click asks for it; a window
        // in its normal state takes no notice.
        AskMaximised(run.client, false);
        EXPECT_TRUE(StandsNormal(run.client)) << "restored under xfwm4";
        EXPECT_TRUE(OffersMaximiseHolds(run.client, false)) << "the standard skin's window has no maximise box";
        EXPECT_TRUE(FramedWithinTheWorkArea(run.client));
        AskMoveResize(run.client, std::nullopt, 900, 560);
        EXPECT_TRUE(StandsWide(run.client, 900)) << "sized through the window manager";
        placed = ClientOnScreen(run.client);
        placedFrame = FrameOnScreen(run.client);
        EXPECT_EQ(560, placed.height);
        ASSERT_TRUE(run.Ended());
    }
    ExpectNormalAtTheNextStart(home, placed, placedFrame);
}

// --- Small screens under KDE's window manager -------------------------------------

// The standard skin's window on a screen lower than its page: kwin keeps a
// window as high as the work area maximised vertically.  The window can be
// moved and made narrower, and the width and place the user gives it come
// back at the next start, as high as before.
TEST(Journey, OnA1366By768ScreenUnderKwinAWindowKeptMaximisedOneWayKeepsTheWidthAndPlaceItIsGiven)
{
    SV_REQUIRE_DISPLAY();
    TempHome home;
    WindowManager manager(home, WindowManager::Kind::kKwin);
    ASSERT_TRUE(manager.Started());
    Rect placed;
    {
        EditorRun run(home, kStandardSkin);
        ASSERT_TRUE(run.Shown());
        EXPECT_TRUE(FramedWithinTheWorkArea(run.client));
        EXPECT_FALSE(HasState(run.client, "_NET_WM_STATE_MAXIMIZED_HORZ")) << Text(ClientOnScreen(run.client));
        const Rect first = ClientOnScreen(run.client);
        AskMoveResize(run.client, std::pair{100, FrameOnScreen(run.client).y}, 1000, first.height);
        EXPECT_TRUE(StandsWide(run.client, 1000)) << "sized through the window manager";
        EXPECT_TRUE(Holds([&] { return FrameOnScreen(run.client).x == 100; }, "the frame at x 100",
                          [&] { return Text(FrameOnScreen(run.client)); }));
        placed = ClientOnScreen(run.client);
        ASSERT_TRUE(run.Ended());
    }
    const auto saved = SavedPlacement(home);
    ASSERT_TRUE(saved.has_value());
    EXPECT_FALSE(saved->IsMaximized());
    EditorRun run(home, kStandardSkin);
    ASSERT_TRUE(run.Shown());
    EXPECT_TRUE(ClientStandsAt(run.client, placed)) << "the next start";
    EXPECT_FALSE(HasState(run.client, "_NET_WM_STATE_MAXIMIZED_HORZ")) << "the next start";
    ASSERT_TRUE(run.Ended());
}

#endif

} // namespace SV_TEST_LOCAL
} // namespace Journey
