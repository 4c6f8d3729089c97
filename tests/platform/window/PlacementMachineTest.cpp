// The window's placement as a state machine: the sequences recorded under
// each window manager replay with the same answers, and the orderings that
// showed only on a loaded machine (a configuration after the rest, a
// restore in steps, a window that goes within the rest) are rows of their
// own.
#include "BuildTreePath.h"
#include "platform/window/PlacementRecord.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace SV_TEST_LOCAL
{

using namespace SV::Platform;
using SV::RectL;

// A window placed by its frame at 100,100 800x600 under openbox's frame
// (1,20,1,1) on a 1366x768 screen, shown, configured there and at rest.
const char kPlacedWindow[] = R"(
1 window 100,100,800,600
1 place 99,80,802,621 1,20,1,1 1
1 placer 1,20,1,1 100,100,800,600
1 => ask 100,100,800,600
1 ask 100,100,800,600
1 => -
1 map 1,20,1,1
1 => ask-if-moved 100,100,800,600
1 configure 100,100,800,600 - 1,20,1,1 0,0,1366,768:0,0,1366,768:p
1 => rest 100
1 rest - 1,20,1,1 0,0,1366,768:0,0,1366,768:p
1 => -
)";

// Then maximised.
const char kMaximized[] = R"(
1 state 0 1 0
1 => -
1 configure 0,20,1366,748 M - 0,0,1366,768:0,0,1366,768:p
1 => -
)";

// A window placed by its frame at 300,0 as high as a 2560x1600 work area
// under kwin's frame (0,41,0,0), shown maximised.
const char kShownMaximized[] = R"(
1 window 0,0,2400,1700
1 place 300,0,1100,1600 0,41,0,0 1
1 placer 0,41,0,0 300,41,1100,1559
1 => ask 300,41,1100,1559
1 ask 300,41,1100,1559
1 => -
1 state 0 1 0 0
1 => -
1 configure 0,41,1100,1559 M - 0,0,2560,1600:0,0,2560,1600:p
1 => -
1 map -
1 => -
1 configure 0,41,2560,1559 M - 0,0,2560,1600:0,0,2560,1600:p
1 => -
)";

struct Row
{
    const char* name;
    std::string record;
};

TEST(PlacementMachine, TheOrderingsOfALoadedMachine)
{
    const Row rows[] = {
        // The restore's configuration comes after the rest: the frame read
        // then is still the maximised one, and is taken only once it holds.
        {"a configuration after the rest", std::string(kPlacedWindow) + kMaximized + R"(
1 state 0 0 0
1 => rest 100
1 rest - 0,20,0,0 0,0,1366,768:0,0,1366,768:p
1 => rest 100
1 configure 100,100,800,600 - 1,20,1,1 0,0,1366,768:0,0,1366,768:p
1 => rest 100
1 rest - 1,20,1,1 0,0,1366,768:0,0,1366,768:p
1 => ask 100,100,800,600
1 ask 100,100,800,600
1 => -
1 destroy
1 => -
1 saved 100,100,800,600 99,80,802,621 0 0 0
)"},
        // A restore that ends one way (openbox's middle click), a resize by
        // the user, then the rest restored by the window manager: the old
        // size is never forced back.
        {"a restore in steps", std::string(kPlacedWindow) + kMaximized + R"(
1 state 0 0 0
1 => rest 100
1 configure 0,20,800,748 V - 0,0,1366,768:0,0,1366,768:p
1 => rest 100
1 rest V - 0,0,1366,768:0,0,1366,768:p
1 => -
1 configure 0,20,700,748 V - 0,0,1366,768:0,0,1366,768:p
1 => rest 100
1 rest V - 0,0,1366,768:0,0,1366,768:p
1 => -
1 configure 0,100,700,600 - 1,20,1,1 0,0,1366,768:0,0,1366,768:p
1 => rest 100
1 rest - 1,20,1,1 0,0,1366,768:0,0,1366,768:p
1 => -
1 destroy
1 => -
1 saved 0,100,700,600 -1,80,702,621 0 0 0
)"},
        // Moved, and ended before the move came to rest: the move counts.
        {"an end within the rest", std::string(kPlacedWindow) + R"(
1 configure 300,200,800,600 - 1,20,1,1 0,0,1366,768:0,0,1366,768:p
1 => rest 100
1 destroy
1 => -
1 saved 300,200,800,600 299,180,802,621 0 0 0
)"},
        // kwin keeps a window as high as the work area maximised
        // vertically: the width and place the user gives it are its own.
        {"a window kept maximised one way", R"(
1 window 77,71,1212,696
1 place 76,41,1214,727 1,30,1,1 1
1 placer 1,30,1,1 77,71,1212,696
1 => ask 77,71,1212,696
1 ask 77,71,1212,696
1 => -
1 map 1,30,1,1
1 => ask-if-moved 77,71,1212,696
1 configure 77,71,1212,696 V - 0,0,1366,768:0,0,1366,768:p
1 => rest 100
1 rest V - 0,0,1366,768:0,0,1366,768:p
1 => -
1 configure 100,71,1000,696 V - 0,0,1366,768:0,0,1366,768:p
1 => rest 100
1 rest V - 0,0,1366,768:0,0,1366,768:p
1 => -
1 destroy
1 => -
1 saved 100,71,1000,696 99,41,1002,727 0 0 0
)"},
        // Restored by the window manager on the right monitor at a step of
        // its fill there (its frame across that monitor's work area one
        // way): the window goes back to its place, judged by the work area
        // of its own monitor.
        {"a step on the second monitor", R"(
1 window 2020,100,800,600
1 place 2019,80,802,621 1,20,1,1 1
1 placer 1,20,1,1 2020,100,800,600
1 => ask 2020,100,800,600
1 ask 2020,100,800,600
1 => -
1 map 1,20,1,1
1 => ask-if-moved 2020,100,800,600
1 configure 2020,100,800,600 - 1,20,1,1 0,0,1920,1080:0,0,1920,1080:p;1920,0,1920,1080:1920,0,1920,1080
1 => rest 100
1 rest - 1,20,1,1 0,0,1920,1080:0,0,1920,1080:p;1920,0,1920,1080:1920,0,1920,1080
1 => -
1 state 0 1 0
1 => -
1 configure 1920,20,1920,1060 M - 0,0,1920,1080:0,0,1920,1080:p;1920,0,1920,1080:1920,0,1920,1080
1 => -
1 state 0 0 0
1 => rest 100
1 configure 1921,20,1918,600 - 1,20,1,1 0,0,1920,1080:0,0,1920,1080:p;1920,0,1920,1080:1920,0,1920,1080
1 => rest 1000
1 rest - 1,20,1,1 0,0,1920,1080:0,0,1920,1080:p;1920,0,1920,1080:1920,0,1920,1080
1 => ask 2020,100,800,600
)"},
        // Shown maximised after a restart: restored, kwin puts the window at
        // a place and size of its own; the window goes back to its place.
        // Dragged out of the maximised state (a button down as it leaves
        // it), the window keeps the place the user gave it.
        {"a first restore at the window manager's own place", std::string(kShownMaximized) + R"(
1 state 0 0 0 0
1 => rest 100
1 configure 0,41,1706,1025 - 0,41,0,0 0,0,2560,1600:0,0,2560,1600:p
1 => rest 100
1 rest - 0,41,0,0 0,0,2560,1600:0,0,2560,1600:p
1 => ask 300,41,1100,1559
)"},
        {"a first restore dragged out of the maximised state", std::string(kShownMaximized) + R"(
1 state 0 0 0 1
1 => rest 100
1 configure 0,41,1706,1025 - 0,41,0,0 0,0,2560,1600:0,0,2560,1600:p
1 => rest 100
1 rest - 0,41,0,0 0,0,2560,1600:0,0,2560,1600:p
1 => ask 0,41,1100,1559
)"},
    };
    for (const Row& row : rows)
    {
        const PlacementReplay replay = ReplayPlacementRecord(row.record);
        EXPECT_EQ(replay.difference, "") << row.name;
        EXPECT_EQ(replay.windows, 1) << row.name;
    }
}

TEST(PlacementMachine, ARecordThatDiffersOrCannotBeReadSaysWhere)
{
    const struct
    {
        const char* name;
        std::string record;
        const char* difference;
    } cases[] = {
        {"another answer", std::string(kPlacedWindow) + "1 configure 5,5,800,600 - 1,20,1,1 -\n1 => -\n",
         "recorded \"-\", replayed \"rest 100\""},
        {"another placement", std::string(kPlacedWindow) + "1 destroy\n1 => -\n1 saved 0,0,1,1 0,0,1,1 0 0 0\n",
         "saved \"0,0,1,1 0,0,1,1 0 0 0\", replayed \"100,100,800,600 99,80,802,621 0 0 0\""},
        {"a placer never answered", "1 window 0,0,10,10\n1 place 0,0,10,10 2,2,2,2 1\n1 => ask 0,0,1,1\n",
         "the placer was asked for borders 2,2,2,2, which the record never answered"},
        {"an unknown event", "1 window 0,0,10,10\n1 jump 3\n", "unknown event \"jump\""},
        {"a window never made", "2 map -\n", "window 2 was never made"},
        {"a bad rectangle", "1 window 0,0,10\n", "a window needs its client rectangle"},
        {"a bad state", "1 window 0,0,10,10\n1 configure 0,0,10,10 X - -\n", "a configuration needs"},
        {"an input left unanswered", "1 window 0,0,10,10\n1 map -\n", "last input has no answer"},
        {"two inputs in a row", "1 window 0,0,10,10\n1 map -\n1 map -\n", "the input before has no answer"},
    };
    for (const auto& c : cases)
    {
        const PlacementReplay replay = ReplayPlacementRecord(c.record);
        EXPECT_NE(replay.difference.find(c.difference), std::string::npos)
            << c.name << ": " << replay.difference;
    }
}

// Every sequence recorded by the journeys under the window managers
// (openbox, xfwm4, metacity, icewm, fluxbox, kwin_x11, sway's XWayland, and
// none) replays with the answers the window gave then.
TEST(PlacementMachine, TheRecordedJourneysReplay)
{
    const std::filesystem::path folder(SV_PLACEMENT_RECORDS);
    std::vector<std::filesystem::path> files;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        if (entry.path().extension() == ".rec")
            files.push_back(entry.path());
    std::sort(files.begin(), files.end());
    ASSERT_FALSE(files.empty()) << "no records in " << folder;
    for (const auto& file : files)
    {
        std::ifstream in(file);
        std::stringstream text;
        text << in.rdbuf();
        const PlacementReplay replay = ReplayPlacementRecord(text.str());
        EXPECT_EQ(replay.difference, "") << file.filename();
        EXPECT_GT(replay.steps, 0) << file.filename();
    }
}

} // namespace SV_TEST_LOCAL
