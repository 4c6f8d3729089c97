// The display-free parts of the window's input: wheel steps, double clicks,
// GDK's modifiers and buttons, XWayland's output names, dropped file names;
// and the cursor names.
#include "platform/window/Cursors.h"
#include "platform/window/WindowInputLogic.h"

#include <gtest/gtest.h>

#include <gdk/gdk.h>

#include <cmath>

#include <string>
#include <vector>

namespace SV_TEST_LOCAL
{

using namespace SV::Platform;

// ---------------------------------------------------------------------------
// Wheel

struct WheelCase
{
    const char* name;
    std::vector<std::pair<int, double>> deltas; // axis, delta
    // Add's codes as the cases below have them: 0 towards the user, 1 away, 2 left, 3 right. The
    // list is as long as deltas, since a delta that completes no step still has its -1 here.
    std::vector<int32_t> directions;            // per delta, -1 for no call
    // What the axis still holds after the last delta, with its sign, in the deltas' own units (120
    // to a step).
    double verticalLeft;
    double horizontalLeft;
};

// Each case feeds its deltas in order to one accumulator and compares the returned codes, then the
// remainders. Add returns the direction alone, not the number of steps, so 360 gives a single 1
// just as 120 does.
TEST(WheelAccumulatorTest, AddsUpPerAxisAndReportsOneCallPerDeltaWhateverTheSteps)
{
    constexpr int V = WheelAccumulator::kVertical;
    constexpr int H = WheelAccumulator::kHorizontal;
    // The rest is what whole steps of 120 leave: -250 holds two steps, so -10 stays. 1.0e9 is
    // first cut to 32767, which holds 273 steps (32760) and leaves 7. Going 100, -100, 100 never
    // reaches 120, so the last 100 stays.
    const WheelCase cases[] = {
        {"two halves make one step away", {{V, 60}, {V, 60}}, {-1, 1}, 0, 0},
        {"three notches at once are one call", {{V, 360}}, {1}, 0, 0},
        {"a notch towards the user", {{V, -120}}, {0}, 0, 0},
        {"right and left", {{H, 120}, {H, -120}}, {3, 2}, 0, 0},
        {"the rest stays", {{V, -250}}, {0}, -10, 0},
        {"axes are apart", {{V, 100}, {H, 100}, {V, 20}, {H, 20}}, {-1, -1, 1, 3}, 0, 0},
        {"opposite deltas cancel", {{V, 100}, {V, -100}, {V, 100}}, {-1, -1, -1}, 100, 0},
        {"a delta beyond 16 bits is cut", {{V, 1.0e9}}, {1}, 32767 - 273 * 120, 0},
        {"not a number adds nothing", {{H, std::nan("")}}, {-1}, 0, 0},
    };
    for (const WheelCase& c : cases)
    {
        // A new accumulator for each case, since the remainders carry over from one Add to the
        // next.
        WheelAccumulator wheel;
        std::vector<int32_t> directions;
        for (const auto& [axis, delta] : c.deltas)
            directions.push_back(wheel.Add(axis, delta));
        EXPECT_EQ(c.directions, directions) << c.name;
        EXPECT_DOUBLE_EQ(c.verticalLeft, wheel.GetRemainder(V)) << c.name;
        EXPECT_DOUBLE_EQ(c.horizontalLeft, wheel.GetRemainder(H)) << c.name;
    }
}

// A smooth delta is multiplied by 120, and the vertical one also changes its sign: GDK's down is
// positive, while the accumulator counts away from the user as positive.
TEST(WheelAccumulatorTest, SmoothDeltasScaleToNotchesWithGdksSigns)
{
    // GDK counts down and right as positive; one unit is one notch.
    EXPECT_DOUBLE_EQ(-120.0, WheelAccumulator::VerticalFromSmooth(1.0));
    EXPECT_DOUBLE_EQ(120.0, WheelAccumulator::VerticalFromSmooth(-1.0));
    EXPECT_DOUBLE_EQ(120.0, WheelAccumulator::HorizontalFromSmooth(1.0));
    // The scaled value is held to the range of a signed 16-bit number, here at its lower end.
    EXPECT_DOUBLE_EQ(-32768.0, WheelAccumulator::VerticalFromSmooth(1.0e12));

    // Ten smooth tenths of a notch make exactly one step, with nothing left
    // over that a later delta would add to.
    WheelAccumulator wheel;
    int calls = 0;
    // Starts at the value Add returns for no step, so the 1 expected below can only come from a
    // call.
    int32_t last = -1;
    for (int i = 0; i < 10; ++i)
    {
        // Each -0.1 adds about 12, so the sum reaches 120 at the tenth delta and the nine before
        // it return -1.
        const int32_t direction = wheel.Add(WheelAccumulator::kVertical, WheelAccumulator::VerticalFromSmooth(-0.1));
        if (direction >= 0)
        {
            ++calls;
            last = direction;
        }
    }
    EXPECT_EQ(1, calls);
    EXPECT_EQ(1, last);
    EXPECT_DOUBLE_EQ(0.0, wheel.GetRemainder(WheelAccumulator::kVertical));
    // 119 is one short of a step: had the ten deltas left 1 or more behind, this would return a
    // direction.
    EXPECT_EQ(-1, wheel.Add(WheelAccumulator::kVertical, 119));
}

// ---------------------------------------------------------------------------
// Double clicks

TEST(DoubleClickDetectorTest, PairsPressesOfOneButtonWithinTimeAndDistance)
{
    struct Press
    {
        int32_t button;
        int32_t x;
        int32_t y;
        uint32_t time;
        // What Press must return for this very press, given the ones before it in the case.
        bool expectedDouble;
    };
    struct Case
    {
        const char* name;
        std::vector<Press> presses;
    };
    // Both limits are inclusive: 1400 is 400 after 1000 and still pairs, 1401 does not. The
    // distance counts per axis: (15, 5) is 5 away from (10, 10) each way and pairs, though the
    // straight line between them is about 7. A press of another button becomes the first of a new
    // pair. Across the wrap the unsigned difference 0x10 - 0xFFFFFF00 is 0x110, or 272, which is
    // within the limit.
    const Case cases[] = {
        {"quick second press", {{1, 10, 10, 1000, false}, {1, 10, 10, 1300, true}}},
        {"the limits themselves count", {{1, 10, 10, 1000, false}, {1, 15, 5, 1400, true}}},
        {"too slow", {{1, 10, 10, 1000, false}, {1, 10, 10, 1401, false}}},
        {"too far", {{1, 10, 10, 1000, false}, {1, 16, 10, 1100, false}}},
        {"another button", {{1, 10, 10, 1000, false}, {4, 10, 10, 1100, false}, {4, 10, 10, 1200, true}}},
        {"a third press starts afresh",
         {{1, 10, 10, 1000, false}, {1, 10, 10, 1100, true}, {1, 10, 10, 1200, false}, {1, 10, 10, 1300, true}}},
        {"the clock wraps", {{2, 0, 0, 0xFFFFFF00u, false}, {2, 0, 0, 0x00000010u, true}}},
    };
    for (const Case& c : cases)
    {
        // The detector remembers the previous press, so a case must not inherit one from the case
        // before.
        DoubleClickDetector detector;
        for (size_t i = 0; i < c.presses.size(); ++i)
        {
            const Press& p = c.presses[i];
            // 400 is the longest time between the two presses and 5 the greatest distance.
            EXPECT_EQ(p.expectedDouble, detector.Press(p.button, p.x, p.y, p.time, 400, 5))
                << c.name << ", press " << i;
        }
    }
}

// The press at 150 would pair with the one at 100 but for the Reset between them. It then counts
// as a first press itself, which the one at 200 completes.
TEST(DoubleClickDetectorTest, ResetForgetsThePreviousPress)
{
    DoubleClickDetector detector;
    EXPECT_FALSE(detector.Press(1, 0, 0, 100, 400, 5));
    detector.Reset();
    EXPECT_FALSE(detector.Press(1, 0, 0, 150, 400, 5));
    EXPECT_TRUE(detector.Press(1, 0, 0, 200, 400, 5));
}

// ---------------------------------------------------------------------------
// Modifiers and buttons

TEST(MouseModifiersTest, CtrlShiftAltOnlyFromGdksState)
{
    const struct
    {
        uint32_t state;
        // The modifiers' bits are joined by or: 0x01, 0x08 and 0x40 together make 0x49.
        uint32_t word;
    } cases[] = {
        {0, 0},
        {GDK_CONTROL_MASK, 0x01},
        {GDK_SHIFT_MASK, 0x08},
        {GDK_MOD1_MASK, 0x40},
        {GDK_CONTROL_MASK | GDK_SHIFT_MASK | GDK_MOD1_MASK, 0x49},
        // Buttons, Caps Lock, Super and AltGr's Mod5 are not modifiers here.
        {GDK_BUTTON1_MASK | GDK_LOCK_MASK | GDK_SUPER_MASK | GDK_MOD4_MASK | GDK_MOD5_MASK, 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.word, MouseModifiersFromGdkState(c.state)) << std::hex << c.state;
}

// The results are single bits, not numbers, so GDK's third button gives 4 and not 3. A button
// without a bit gives 0.
TEST(MouseModifiersTest, ButtonsMapToTheFrameworksBits)
{
    EXPECT_EQ(1, MouseButtonFromGdk(1));
    EXPECT_EQ(2, MouseButtonFromGdk(2));
    EXPECT_EQ(4, MouseButtonFromGdk(3));
    for (uint32_t other : {0u, 4u, 5u, 8u, 9u})
        EXPECT_EQ(0, MouseButtonFromGdk(other)) << other;
}

// XWayland 22 and earlier name their outputs "XWAYLAND" and a number; the
// window counts such a display as XWayland's (OSWindow::HandleEnter).
TEST(XWaylandOutputNameTest, OnlyXWaylandAndANumberIsXWaylands)
{
    for (const char* name : {"XWAYLAND0", "XWAYLAND1", "XWAYLAND12"})
        EXPECT_TRUE(IsXWaylandOutputName(name)) << name;
    // Near misses: no number, small letters, something after the number, a letter in its place, a
    // blank in front. The whole name has to match, not just its beginning.
    for (const char* name : {"", "XWAYLAND", "xwayland0", "XWAYLAND0-1", "XWAYLANDX", "DP-1", "HDMI-A-1", "screen",
                             "Virtual-1", " XWAYLAND0"})
        EXPECT_FALSE(IsXWaylandOutputName(name)) << name;
    EXPECT_FALSE(IsXWaylandOutputName(nullptr));
}

// The window warps the pointer only where XWayland has a pointer of a seat
// behind it: XWayland 22 without one (weston with no seat) crashes on a
// warp.  Its other devices and X's own core and XTest pointers are no such
// pointer.
TEST(XWaylandPointerNameTest, OnlyXWaylandsSeatPointerCounts)
{
    for (const char* name : {"xwayland-pointer:13", "xwayland-pointer:0", "xwayland-pointer"})
        EXPECT_TRUE(IsXWaylandPointerName(name)) << name;
    // The name must end after "xwayland-pointer" or go on with a colon; the beginning alone is not
    // enough, as "xwayland-pointer-gestures:13" and "xwayland-pointers" show.
    for (const char* name : {"", "xwayland-relative-pointer:13", "xwayland-pointer-gestures:13", "xwayland-keyboard:13",
                             "xwayland-touch:13", "Virtual core pointer", "Virtual core XTEST pointer",
                             "XWAYLAND-POINTER:13", " xwayland-pointer:13", "xwayland-pointers"})
        EXPECT_FALSE(IsXWaylandPointerName(name)) << name;
    EXPECT_FALSE(IsXWaylandPointerName(nullptr));
}

// ---------------------------------------------------------------------------
// Dropped files

TEST(UriListTest, SplitsLinesAndLeavesOutCommentsAndBlanks)
{
    // A line may end in CR LF or in LF alone. Blanks around an entry go, those inside it stay, and
    // the entry's scheme does not matter at this stage.
    EXPECT_EQ((std::vector<std::string>{"file:///a", "file:///b c", "http://x/"}),
              SplitUriList("# a comment\r\nfile:///a\r\n\r\n  file:///b c  \nhttp://x/\r\n"));
    EXPECT_EQ((std::vector<std::string>{"file:///last"}), SplitUriList("file:///last"));
    // The list ends at the first NUL. The length is given because a view made from the bare
    // literal would stop there by itself: 9 characters, the NUL, "junk" and CR LF make 16.
    EXPECT_EQ((std::vector<std::string>{"file:///z"}), SplitUriList(std::string_view("file:///z\0junk\r\n", 16)));
    EXPECT_TRUE(SplitUriList("").empty());
    EXPECT_TRUE(SplitUriList("\r\n#only\r\n").empty());
}

TEST(UriListTest, LocalFileUrisBecomeFullPathsAndOthersAreLeftOut)
{
    const std::string longName(300, 'n');
    const std::string list = "file:///tmp/plain.vp49\r\n"
                             "file:///tmp/with%20blank%C3%A9.txt\r\n"
                             "file://localhost/srv/x\r\n"
                             "file://far.example.org/y\r\n"
                             "http://example.org/z\r\n"
                             "file:relative\r\n"
                             "not a uri\r\n"
                             "file:///tmp/bad%FFbyte\r\n"
                             "file:///tmp/" +
                             longName + "\r\n";
    // An empty host and localhost both count as local. The byte from %FF is kept, as this step
    // does not ask for UTF-8; DroppedFileNames does. The literal is split after \xFF because the b
    // of "byte" is a hexadecimal digit and would be read as part of the escape.
    EXPECT_EQ((std::vector<std::string>{"/tmp/plain.vp49", "/tmp/with blank\xC3\xA9.txt", "/srv/x",
                                        "/tmp/bad\xFF" "byte", "/tmp/" + longName}),
              FilePathsFromUriList(list));
}

// What a drop hands the controls: every local file whose name is UTF-8,
// whole at any length, in the list's order; a name in another encoding is
// left out, never altered or cut, and takes no other name with it.
TEST(UriListTest, DroppedNamesAreWholeUtf8PathsAndOthersAreLeftOut)
{
    // 300 characters of two bytes each, and a path far beyond 259.
    std::string longName;
    // The same name as longName in its escaped form: six characters in the URI for two bytes in
    // the path.
    std::string longEscaped;
    for (int i = 0; i < 300; ++i)
    {
        longName += "\xC3\xA9";
        longEscaped += "%C3%A9";
    }
    std::string deepPath;
    std::string deepUri = "file://";
    for (int i = 0; i < 40; ++i)
    {
        // Nothing in these names needs escaping, so path and URI grow by the same text. The forty
        // folders come to 1350 bytes.
        deepPath += "/folder-" + std::to_string(i) + "-with-a-rather-long-name";
        deepUri += "/folder-" + std::to_string(i) + "-with-a-rather-long-name";
    }
    struct Case
    {
        const char* uri;
        const char* kept; // null: left out
    };
    const Case cases[] = {
        {"file:///tmp/plain.vp49", "/tmp/plain.vp49"},
        {"file:///tmp/caf%C3%A9%20%E6%9B%B2.vp49", "/tmp/caf\xC3\xA9 \xE6\x9B\xB2.vp49"},
        {"file:///tmp/%F0%9F%8E%B9.vp49", "/tmp/\xF0\x9F\x8E\xB9.vp49"},
        {"file:///tmp/latin1-%E9.vp49", nullptr},           // a stray byte
        {"file:///tmp/overlong-%C0%AF.vp49", nullptr},      // an overlong "/"
        {"file:///tmp/surrogate-%ED%A0%80.vp49", nullptr},  // a UTF-16 surrogate
        {"file:///tmp/cut-%E2%82.vp49", nullptr},           // a cut-off sequence
        {"file:///tmp/beyond-%F4%90%80%80.vp49", nullptr},  // above U+10FFFF
        {"file:///tmp/after-the-bad-ones.vp49", "/tmp/after-the-bad-ones.vp49"},
    };
    std::string list;
    std::vector<std::string> expected;
    for (const Case& c : cases)
    {
        list += std::string(c.uri) + "\r\n";
        // The expected names are gathered in the list's order, so the comparison below checks the
        // order as well.
        if (c.kept != nullptr)
            expected.emplace_back(c.kept);
    }
    // The two long names come after the ones left out, so they also show that a bad name does not
    // stop the rest.
    list += "file:///tmp/" + longEscaped + ".vp49\r\n" + deepUri + "/end.vp49\r\n";
    expected.push_back("/tmp/" + longName + ".vp49");
    expected.push_back(deepPath + "/end.vp49");

    const std::vector<std::string> names = DroppedFileNames(list);
    EXPECT_EQ(expected, names);
    // Ends the test on a wrong count, since the index names.size() - 2 below would wrap around
    // with fewer than two names.
    ASSERT_EQ(expected.size(), names.size());
    // "/tmp/", 300 characters of two bytes each, and ".vp49".
    EXPECT_EQ(5u + 600u + 5u, names[names.size() - 2].size());
    EXPECT_GT(names.back().size(), 1000u);
}

// ---------------------------------------------------------------------------
// Cursor names

TEST(CursorNamesTest, EveryFrameworkNameHasAGdkCursorAndOthersHaveNone)
{
    const char16_t* names[] = {
        u"UI_CURSOR_APP_STARTING", u"UI_CURSOR_ARROW",     u"UI_CURSOR_IBEAM",     u"UI_CURSOR_WAIT",
        u"UI_CURSOR_CROSS",        u"UI_CURSOR_UP_ARROW",  u"UI_CURSOR_SIZE_ALL",  u"UI_CURSOR_SIZE_NWSE",
        u"UI_CURSOR_SIZE_NESW",    u"UI_CURSOR_SIZE_WE",   u"UI_CURSOR_SIZE_NS",   u"UI_CURSOR_HAND",
        u"UI_CURSOR_HELP",         u"UI_CURSOR_NO_DROP",   u"UI_CURSOR_DROP_MOVE", u"UI_CURSOR_DROP_COPY",
        u"UI_CURSOR_SPLIT_V",      u"UI_CURSOR_SPLIT_H",   u"UI_CURSOR_ROTATE",    u"UI_CURSOR_MAG",
        u"UI_CURSOR_MAG_PLUS",     u"UI_CURSOR_MAG_MINUS",
    };
    for (const char16_t* name : names)
        EXPECT_NE(nullptr, GdkCursorNameOf(SV::WideString(name))) << SV::NarrowFromWide(SV::WideString(name)).GetData();

    // The loop above only asks for some name; these pairs fix which one it is.
    const struct
    {
        const char16_t* ui;
        const char* gdk;
    } pinned[] = {{u"UI_CURSOR_ARROW", "default"}, {u"UI_CURSOR_IBEAM", "text"},  {u"UI_CURSOR_WAIT", "wait"},
                  {u"UI_CURSOR_HAND", "pointer"},  {u"UI_CURSOR_SIZE_WE", "ew-resize"}, {u"UI_CURSOR_NO_DROP", "no-drop"},
                  {u"UI_CURSOR_DROP_COPY", "copy"}};
    for (const auto& p : pinned)
        EXPECT_STREQ(p.gdk, GdkCursorNameOf(SV::WideString(p.ui)));

    // Names match exactly: a change of case, a blank at the end, a missing prefix or extra text
    // finds nothing.
    for (const char16_t* other : {u"", u"UI_CURSOR_arrow", u"UI_CURSOR_ARROW ", u"ARROW", u"UI_CURSOR_MAG_PLUS2"})
        EXPECT_EQ(nullptr, GdkCursorNameOf(SV::WideString(other)));
}

// ExchangeCurrentCursor returns the cursor it replaces and sets changed to whether the two differ.
// The cursor is shared by the whole process, so the test puts the earlier one back at its end.
TEST(CursorNamesTest, OneCurrentCursorForTheProcess)
{
    bool changed = false;
    const SV::CursorHandle before = GetCurrentCursor();
    ExchangeCurrentCursor(0x1000, changed);
    // An earlier test may have left any cursor behind, so the expected value is worked out from
    // it.
    EXPECT_EQ(before != 0x1000, changed);
    EXPECT_EQ(0x1000u, ExchangeCurrentCursor(0x1000, changed));
    EXPECT_FALSE(changed) << "the same cursor changes nothing";
    EXPECT_EQ(0x1000u, ExchangeCurrentCursor(0x2000, changed));
    EXPECT_TRUE(changed);
    EXPECT_EQ(0x2000u, GetCurrentCursor());
    ExchangeCurrentCursor(before, changed);
}

} // namespace
