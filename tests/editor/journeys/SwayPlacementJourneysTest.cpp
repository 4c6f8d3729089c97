// The program's window under sway through XWayland (SwaySupport.h), the
// common Wayland desktop, over several starts: a floating window comes
// back at the size it was given, a tiled one fills its tile and paints it
// to its edges, and the program ends cleanly, its placement saved, at
// SIGTERM and at sway's close request (swaymsg kill).
//
// What sway (1.7) does with an X window: a new floating window goes to the
// middle of the output at the size it asks for, wherever it asks to go
// (sway honours the place asked for only until the window is mapped);
// "resize set" sizes a floating window around its middle; a tiled window
// gets its tile whatever it asks for, and sway calls it maximised.  So of a
// floating window's placement the program keeps the size; the place is
// sway's, the same at every start.
#include "SwaySupport.h"

#include <signal.h>

#include <iomanip>
#include <optional>
#include <sstream>

namespace Journey
{
namespace SV_TEST_LOCAL
{

#ifdef SV_EDITOR_PATH

// The standard skin's page: the client area the window opens with.
constexpr int kPageWidth = 1200;
constexpr int kPageHeight = 850;
// Points of the client area: the menu bar's background right of its
// titles, the tab row's background right of the tabs (within the page's
// width: the window's background), and the first row below the tab row's
// lower edge.
constexpr int kBarX = 100;
constexpr int kBarY = 10;
constexpr int kBesideTabsX = 1100;
constexpr int kBesideTabsY = 30;
constexpr int kBelowTabsY = 44;

std::string Hex(uint32_t word)
{
    std::ostringstream text;
    text << "0x" << std::hex << std::setw(8) << std::setfill('0') << word;
    return text.str();
}

// Waits for the condition, then checks it still holds a second later (a
// placement on its way, or a fight over it, shows then).
::testing::AssertionResult Holds(const std::string& what, const std::function<bool()>& condition,
                                 const std::function<std::string()>& found)
{
    if (::testing::AssertionResult waited = WaitUntil(what, condition, found); !waited)
        return waited;
    Rest(1000);
    if (!condition())
        return ::testing::AssertionFailure() << what << " held only for a moment; found " << found();
    return ::testing::AssertionSuccess();
}

// The program started on sway, with its window.
class SwayRun
{
public:
    explicit SwayRun(const Sway& sway) : mSway(sway), mEditor(sway.Start({SV_EDITOR_PATH, "-DEBUG_CONSOLE"}))
    {
    }
    SwayRun(const SwayRun&) = delete;
    SwayRun& operator=(const SwayRun&) = delete;

    // The program shows its window and sway has it.
    ::testing::AssertionResult Shown()
    {
        if (!mEditor.Started())
            return ::testing::AssertionFailure() << "the program could not be started: " << mEditor.Error();
        ::testing::AssertionResult shown = WaitUntil(
            "the program's window",
            [&] {
                return mEditor.ReadOutput().find(kMainWindowShownLine) != std::string::npos ||
                       mEditor.Ended();
            },
            [&] { return mEditor.ReadOutput(); });
        if (!shown)
            return shown;
        if (mEditor.Ended())
            return ::testing::AssertionFailure() << "the program ended: " << mEditor.ReadOutput();
        return WaitUntil(
            "sway to show the program's window", [&] { return Window().width > 0; },
            [&] { return Describe(Window()); });
    }

    TreeWindow Window() const { return mSway.Window(kEditorClass); }

    // A command of sway's for the program's window.
    ::testing::AssertionResult Command(const std::string& command) const
    {
        return mSway.Command("[pid=" + std::to_string(mEditor.Pid()) + "] " + command);
    }

    // The window floats at that size, and stays so.
    ::testing::AssertionResult FloatsAt(int width, int height) const
    {
        const auto at = [&]
        {
            const TreeWindow window = Window();
            return window.floating && window.width == width && window.height == height;
        };
        return Holds("the window floating at " + std::to_string(width) + "x" + std::to_string(height), at,
                     [&] { return Describe(Window()); });
    }

    // The window is tiled, its client area is its tile, the whole output
    // (the only window, no bar, no borders), and it stays so.
    ::testing::AssertionResult FillsTheOutput() const
    {
        const auto filled = [&]
        {
            const TreeWindow w = Window();
            return w.found && !w.floating && w.containerX == 0 && w.containerY == 0 &&
                   w.containerWidth == kSwayWidth && w.containerHeight == kSwayHeight &&
                   w.x == w.containerX && w.y == w.containerY && w.width == w.containerWidth &&
                   w.height == w.containerHeight;
        };
        return Holds("the window filling its tile, the whole output", filled,
                     [&] { return Describe(Window()); });
    }

    // What the screen shows of the window: the page at its top left, the
    // menu bar across the whole window and the window's background
    // everywhere beyond the page.  A client area smaller than the window
    // sway shows, or one painted only in part, leaves pixels of no colour
    // the program paints there.
    ::testing::AssertionResult PaintedWhole(const std::string& pictureName) const
    {
        std::string fault;
        Platform::PixelImage seen;
        const auto whole = [&]
        {
            const TreeWindow window = Window();
            seen = mSway.Picture(window.x, window.y, window.width, window.height);
            fault = PaintFault(seen);
            return fault.empty();
        };
        ::testing::AssertionResult painted = Holds("the window painted whole", whole, [&] { return fault; });
        KeepPicture(seen, pictureName);
        return painted;
    }

    // SIGTERM, as a session's end sends it: the program ends at once and
    // cleanly, and its window goes.
    ::testing::AssertionResult EndedBySignal()
    {
        if (::kill(mEditor.Pid(), SIGTERM) != 0)
            return ::testing::AssertionFailure() << "no program to end";
        return EndsCleanly("SIGTERM");
    }

    // sway's close request (swaymsg kill): so too.
    ::testing::AssertionResult ClosedBySway()
    {
        if (::testing::AssertionResult asked = Command("kill"); !asked)
            return asked;
        return EndsCleanly("sway's close request");
    }

private:
    static std::string PaintFault(const Platform::PixelImage& picture)
    {
        if (picture.IsEmpty())
            return "no picture from grim";
        if (picture.width <= kPageWidth || picture.height <= kPageHeight)
            return "a window no larger than the page: " + std::to_string(picture.width) + "x" +
                   std::to_string(picture.height);
        const uint32_t bar = picture.At(kBarX, kBarY);
        const uint32_t barEnd = picture.At(picture.width - 1, kBarY);
        if (barEnd != bar)
            return "the menu bar " + Hex(bar) + " ends before the window's right edge, which shows " +
                   Hex(barEnd);
        const uint32_t background = picture.At(kBesideTabsX, kBesideTabsY);
        for (int32_t y = kBelowTabsY; y < picture.height; ++y)
        {
            for (int32_t x = y < kPageHeight ? kPageWidth : 0; x < picture.width; ++x)
            {
                if (picture.At(x, y) != background)
                    return "the window shows " + Hex(picture.At(x, y)) + " at " + std::to_string(x) + "," +
                           std::to_string(y) + ", beyond the page, where its background " + Hex(background) +
                           " belongs";
            }
        }
        return {};
    }

    ::testing::AssertionResult EndsCleanly(const std::string& how)
    {
        if (!mEditor.WaitForEnd(kWaitLimitMs))
            return ::testing::AssertionFailure()
                   << "waited " << kWaitLimitMs / 1000 << " s for the program to end at " << how << ": "
                   << mEditor.ReadOutput();
        if (mEditor.ExitCode() != 0)
            return ::testing::AssertionFailure() << "the program ended with " << mEditor.ExitCode() << " at "
                                                 << how << ": " << mEditor.ReadOutput();
        return WaitUntil(
            "sway to take the window away after " + how, [&] { return !Window().found; },
            [&] { return Describe(Window()); });
    }

    const Sway& mSway;
    ChildProcess mEditor;
};

// A floating window opens at its size, is sized through the compositor,
// and comes back at that size after sway's close request and after
// SIGTERM, start after start, without creeping or shrinking; its place
// is sway's and the same each start.
TEST(Journey, UnderSwayThroughXWaylandAFloatingWindowComesBackAtTheSizeItWasGiven)
{
    TempHome home;
    Sway sway(home);
    if (!sway.skip.empty())
        GTEST_SKIP() << "sway cannot run here: " << sway.skip;
    ASSERT_TRUE(sway.Started());

    {
        SCOPED_TRACE("the first start");
        SwayRun run(sway);
        ASSERT_TRUE(run.Shown());
        EXPECT_TRUE(run.FloatsAt(kPageWidth, kPageHeight));
        ASSERT_TRUE(run.Command("resize set 1000 640"));
        EXPECT_TRUE(run.FloatsAt(1000, 640));
        ASSERT_TRUE(run.ClosedBySway());
    }
    std::optional<std::pair<int, int>> place;
    for (int start = 2; start <= 4; ++start)
    {
        SCOPED_TRACE("start " + std::to_string(start));
        SwayRun run(sway);
        ASSERT_TRUE(run.Shown());
        EXPECT_TRUE(run.FloatsAt(1000, 640));
        const TreeWindow window = run.Window();
        if (!place)
            place = std::pair{window.x, window.y};
        EXPECT_EQ(*place, (std::pair{window.x, window.y})) << "where sway put the window the start before";
        if (start == 3)
            ASSERT_TRUE(run.ClosedBySway());
        else
        {
            // The last of them sized again, so that the next start shows
            // what SIGTERM saved.
            if (start == 4)
            {
                ASSERT_TRUE(run.Command("resize set 1100 700"));
                EXPECT_TRUE(run.FloatsAt(1100, 700));
            }
            ASSERT_TRUE(run.EndedBySignal());
        }
    }
    SCOPED_TRACE("after SIGTERM");
    SwayRun run(sway);
    ASSERT_TRUE(run.Shown());
    EXPECT_TRUE(run.FloatsAt(1100, 700));
    ASSERT_TRUE(run.ClosedBySway());
}

// A tiled window takes its whole tile and paints it to its edges: at the
// first start, when tiled again after it floated and was made smaller than
// its page, and after a restart; floated again, it comes back at the size
// it was given.
TEST(Journey, UnderSwayThroughXWaylandATiledWindowFillsItsTileAndPaintsItWhole)
{
    TempHome home;
    Sway sway(home, Sway::Layout::kTiled);
    if (!sway.skip.empty())
        GTEST_SKIP() << "sway cannot run here: " << sway.skip;
    ASSERT_TRUE(sway.Started());

    {
        SCOPED_TRACE("the first start");
        SwayRun run(sway);
        ASSERT_TRUE(run.Shown());
        EXPECT_TRUE(run.FillsTheOutput());
        EXPECT_TRUE(run.PaintedWhole("sway-tile-first"));
        // Floated, it opens at its own size; made smaller than its page,
        // then tiled again.
        ASSERT_TRUE(run.Command("floating enable"));
        EXPECT_TRUE(run.FloatsAt(kPageWidth, kPageHeight));
        ASSERT_TRUE(run.Command("resize set 1000 640"));
        EXPECT_TRUE(run.FloatsAt(1000, 640));
        ASSERT_TRUE(run.Command("floating disable"));
        EXPECT_TRUE(run.FillsTheOutput());
        EXPECT_TRUE(run.PaintedWhole("sway-tile-again"));
        ASSERT_TRUE(run.ClosedBySway());
    }
    SCOPED_TRACE("after a restart");
    SwayRun run(sway);
    ASSERT_TRUE(run.Shown());
    EXPECT_TRUE(run.FillsTheOutput());
    EXPECT_TRUE(run.PaintedWhole("sway-tile-restarted"));
    ASSERT_TRUE(run.Command("floating enable"));
    EXPECT_TRUE(run.FloatsAt(1000, 640));
    ASSERT_TRUE(run.Command("floating disable"));
    EXPECT_TRUE(run.FillsTheOutput());
    EXPECT_TRUE(run.PaintedWhole("sway-tile-restarted-again"));
    ASSERT_TRUE(run.EndedBySignal());
}

#endif

} // namespace SV_TEST_LOCAL
} // namespace Journey
