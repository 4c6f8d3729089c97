// Which monitor a rectangle belongs to: the one it overlaps most, else the
// nearest; and the work areas the program keeps windows within.
#include "framework/controlbase/Monitors.h"

#include <gtest/gtest.h>

#include <vector>

namespace SV_TEST_LOCAL
{

using namespace SV;

MonitorArea Monitor(int32_t x, int32_t y, int32_t w, int32_t h, bool primary = false)
{
    MonitorArea m;
    m.bounds = RectL(x, y, w, h);
    m.workArea = RectL(x, y + 24, w, h - 24);
    m.primary = primary;
    return m;
}

TEST(Monitors, ARectangleBelongsToTheMonitorItOverlapsMostElseTheNearest)
{
    // A 1366x768 laptop screen with a 1920x1080 monitor to its right, a
    // third above the second.
    const std::vector<MonitorArea> monitors{Monitor(0, 0, 1366, 768, true), Monitor(1366, 0, 1920, 1080),
                                            Monitor(1366, -1080, 1920, 1080)};
    struct Case
    {
        RectL rect;
        int32_t monitor;
    } cases[] = {
        {RectL(100, 100, 800, 600), 0},
        {RectL(2301, 120, 1200, 850), 1},
        // Across two: the larger share wins.
        {RectL(1001, 118, 1200, 850), 1},
        {RectL(600, 118, 1200, 850), 0},
        // Equal shares: the first.
        {RectL(1266, 100, 200, 100), 0},
        // On none: the nearest.
        {RectL(-500, 100, 200, 200), 0},
        {RectL(4000, 500, 200, 200), 1},
        {RectL(4000, -900, 200, 200), 2},
        {RectL(100, 900, 200, 200), 0},
        // Empty rectangles count as their corner.
        {RectL(2000, 50, 0, 0), 1},
        {RectL(2000, -50, 0, 0), 2},
    };
    for (const Case& c : cases)
        EXPECT_EQ(MonitorFromRect(monitors, c.rect), c.monitor)
            << c.rect.x << "," << c.rect.y << " " << c.rect.width << "x" << c.rect.height;
    EXPECT_EQ(MonitorFromRect({}, RectL(0, 0, 10, 10)), -1);
}

TEST(Monitors, ThePrimaryIsTheOneThatSaysSoElseTheFirst)
{
    EXPECT_EQ(PrimaryMonitor(std::vector<MonitorArea>{Monitor(0, 0, 10, 10), Monitor(10, 0, 10, 10, true)}), 1);
    EXPECT_EQ(PrimaryMonitor(std::vector<MonitorArea>{Monitor(0, 0, 10, 10), Monitor(10, 0, 10, 10)}), 0);
    EXPECT_EQ(PrimaryMonitor({}), -1);
}

TEST(Monitors, TheWorkAreasComeFromTheSourceAndOneMonitorWithoutIt)
{
    SetMonitorSource([] {
        return std::vector<MonitorArea>{Monitor(1920, 0, 1920, 1080), Monitor(0, 0, 1920, 1080, true)};
    });
    EXPECT_EQ(WorkAreaFor(RectL(2301, 120, 1200, 850)), RectL(1920, 24, 1920, 1056));
    EXPECT_EQ(WorkAreaFor(RectL(-3000, 120, 1200, 850)), RectL(0, 24, 1920, 1056));
    EXPECT_EQ(PrimaryMonitorWorkArea(), RectL(0, 24, 1920, 1056));
    // A source with nothing to say, and none at all: one monitor.
    SetMonitorSource([] { return std::vector<MonitorArea>{}; });
    EXPECT_EQ(GetMonitors().size(), 1u);
    SetMonitorSource(nullptr);
    const std::vector<MonitorArea> one = GetMonitors();
    ASSERT_EQ(one.size(), 1u);
    EXPECT_TRUE(one[0].primary);
    EXPECT_EQ(WorkAreaFor(RectL(5000, 5000, 10, 10)), one[0].workArea);
}

} // namespace SV_TEST_LOCAL
