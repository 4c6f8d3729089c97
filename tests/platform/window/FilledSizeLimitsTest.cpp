// The size limits a window hands on while the window manager fills it: they
// take in the filled size, keep what already allowed it, and keep sides of
// no limit free.
#include "platform/window/WindowPlacementLogic.h"

#include <gtest/gtest.h>

#include <array>

namespace SV_TEST_LOCAL
{

using namespace SV::Platform;
using Limits = std::array<int32_t, 4>; // smallest width, height, largest width, height

Limits TakenIn(Limits limits, int32_t width, int32_t height)
{
    int32_t words[4] = {limits[0], limits[1], limits[2], limits[3]};
    TakeInSize(words, width, height);
    return {words[0], words[1], words[2], words[3]};
}

TEST(FilledSizeLimitsTest, ALargestSideBelowTheFilledSizeGrowsToIt)
{
    // The standard skin's page and bars, filled as sway's whole output.
    EXPECT_EQ((Limits{260, 100, 1600, 1200}), TakenIn({260, 100, 1212, 862}, 1600, 1200));
    // Only the side that falls short.
    EXPECT_EQ((Limits{260, 100, 1212, 1200}), TakenIn({260, 100, 1212, 862}, 800, 1200));
    EXPECT_EQ((Limits{260, 100, 1600, 862}), TakenIn({260, 100, 1212, 862}, 1600, 600));
}

TEST(FilledSizeLimitsTest, ASmallestSideBeyondTheFilledSizeShrinksToIt)
{
    EXPECT_EQ((Limits{200, 100, 1212, 862}), TakenIn({260, 100, 1212, 862}, 200, 700));
    EXPECT_EQ((Limits{260, 80, 1212, 862}), TakenIn({260, 100, 1212, 862}, 900, 80));
}

TEST(FilledSizeLimitsTest, LimitsThatAllowTheSizeAndSidesOfNoLimitStayAsTheyAre)
{
    EXPECT_EQ((Limits{260, 100, 1212, 862}), TakenIn({260, 100, 1212, 862}, 1000, 640));
    EXPECT_EQ((Limits{260, 100, 1212, 862}), TakenIn({260, 100, 1212, 862}, 1212, 862));
    // No largest size (the HighDPI skin's) stays none; no smallest stays none.
    EXPECT_EQ((Limits{260, 100, 0, 0}), TakenIn({260, 100, 0, 0}, 3000, 2000));
    EXPECT_EQ((Limits{0, 0, 1600, 0}), TakenIn({0, 0, 1212, 0}, 1600, 1200));
    // No size known yet changes nothing.
    EXPECT_EQ((Limits{260, 100, 1212, 862}), TakenIn({260, 100, 1212, 862}, 0, 0));
}

} // namespace SV_TEST_LOCAL
