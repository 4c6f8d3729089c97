// The display-free parts of keeping a window's place: which frame borders
// can be a frame's, and whether a restored window stands where the window
// manager was asked to put it (give or take a frame) or where the user
// dragged it.
#include "platform/window/WindowPlacementLogic.h"

#include <gtest/gtest.h>

#include <climits>

namespace SV_TEST_LOCAL
{

using namespace SV::Platform;
using SV::RectL;

TEST(WindowPlacementLogicTest, BordersThatReachBeyondTheClientAreaAreNoFrames)
{
    const struct
    {
        const char* name;
        FrameBorders borders;
        int32_t width, height;
        bool plausible;
    } cases[] = {
        {"openbox's", {1, 20, 1, 5}, 1000, 640, true},
        {"no frame", {0, 0, 0, 0}, 1000, 640, true},
        {"xfwm4's at HighDPI", {5, 29, 5, 5}, 2424, 1566, true},
        // A frame read while the window manager shrinks it from the
        // maximised size: its right and bottom still where they were.
        {"the maximised frame around the restored client", {1, 20, 1561, 946}, 1000, 640, false},
        {"as wide as the client", {500, 0, 500, 0}, 1000, 640, false},
        {"as high as the client", {0, 600, 0, 40}, 1000, 640, false},
        {"one short of the client's width", {500, 0, 499, 0}, 1000, 640, true},
        {"negative", {1, -20, 1, 5}, 1000, 640, false},
        {"huge, not overflowing", {INT32_MAX, 0, INT32_MAX, 0}, 1000, 640, false},
        {"a client of one pixel", {0, 0, 0, 0}, 1, 1, true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.plausible, AreFrameBordersPlausible(c.borders, c.width, c.height)) << c.name;
}

TEST(WindowPlacementLogicTest, ARestoredWindowWithinAFramesReachWasMisplacedOneFartherAwayWasDragged)
{
    const FrameBorders openbox{1, 20, 1, 5};
    const RectL asked(301, 220, 1000, 640);
    const struct
    {
        const char* name;
        RectL client;
        bool withinReach;
    } cases[] = {
        {"where it was asked", RectL(301, 220, 1000, 640), true},
        {"lower by the title bar", RectL(301, 240, 1000, 640), true},
        {"lower by metacity's title bar", RectL(300, 274, 1000, 640), true},
        {"higher by the title bar", RectL(300, 200, 1000, 640), true},
        {"at the edge of the reach", RectL(301 + 66, 220 + 89, 1000, 640), true},
        {"just beyond it across", RectL(301 + 67, 220, 1000, 640), false},
        {"just beyond it down", RectL(301, 220 + 90, 1000, 640), false},
        {"dragged to the top left", RectL(0, 20, 1000, 640), false},
        {"dragged far to the right", RectL(1800, 230, 1000, 640), false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.withinReach, IsWithinFrameReach(c.client, asked, openbox)) << c.name;
    // Edges far apart do not overflow.
    EXPECT_FALSE(IsWithinFrameReach(RectL(INT32_MIN, INT32_MIN, 1, 1), RectL(INT32_MAX, INT32_MAX, 1, 1), openbox));
}

// fluxbox's steps into and out of the maximised state: the frame across
// the work area one way only, with the normal borders or those of the
// filled frame; a restore resting at one.
TEST(WindowPlacementLogicTest, AFrameAcrossTheWorkAreaOneWayOnlyMayBeAStepOfAMaximiseOrARestore)
{
    const FrameBorders fluxbox{1, 20, 1, 4};
    const RectL work(0, 0, 2560, 1580);
    const struct
    {
        const char* name;
        RectL client;
        FrameBorders borders;
        bool oneWay;
    } cases[] = {
        {"a window of its own size", RectL(301, 220, 1000, 640), fluxbox, false},
        {"maximised down first", RectL(301, 20, 1000, 1556), fluxbox, true},
        {"down, with the filled frame's borders", RectL(300, 19, 1000, 1556), FrameBorders{0, 19, 0, 3}, true},
        {"across on the way back", RectL(1, 220, 2558, 640), fluxbox, true},
        {"filled both ways", RectL(1, 20, 2558, 1556), fluxbox, false},
        {"down, but 5 px short of the top", RectL(301, 25, 1000, 1551), fluxbox, false},
        {"down and beyond the work area's bottom", RectL(301, 20, 1000, 1576), fluxbox, true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.oneWay, FillsWorkAreaOneWay(c.client, c.borders, work)) << c.name;
    EXPECT_FALSE(FillsWorkAreaOneWay(RectL(0, 0, 100, 100), fluxbox, RectL(0, 0, 0, 0))) << "no work area";

    // A restore that rests at such a step takes no place from it, unless
    // the window was to stand across the work area itself.
    const RectL asked(301, 220, 1000, 640);
    const RectL across(1, 220, 2558, 640);
    EXPECT_TRUE(IsStepOfAFill(across, asked, fluxbox, work)) << "across on the way back";
    EXPECT_FALSE(IsStepOfAFill(across, across, fluxbox, work)) << "asked to stand across";
    EXPECT_FALSE(IsStepOfAFill(RectL(1, 20, 1000, 640), asked, fluxbox, work)) << "dragged to the top left";
}

} // namespace SV_TEST_LOCAL
