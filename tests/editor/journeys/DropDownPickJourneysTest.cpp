// A click in an open drop-down list after the wheel or the keys, at full
// size in both skins: pad NT:36's CHAN list scrolled under a resting
// pointer takes the entry the pointer then rests on, highlighted as the
// hover would, and the click sets that channel in the device model; so does
// a click after Down moved the highlight away from the pointer.  The
// 1024 x 768 screen's journeys are in small/.
//
// With SV_JOURNEY_PICTURES naming a folder, the window's pictures are
// written there (to look at them; nothing compares them).
#include "DropDownPickSteps.h"

namespace Journey
{
namespace SV_TEST_LOCAL
{

using namespace DropDownPick;

void RunAtFullSize(double dotsPerInch, const std::string& pictures)
{
    TempHome home;
    WindowManager manager(home);
    ASSERT_TRUE(manager.Started());
    InProcessEditor editor(home);
    editor.setup.startup.screenResolution = [dotsPerInch] { return dotsPerInch; };
    const double scale = dotsPerInch / 96.0;
    RectL client;
    bool bars = true;
    Seen seen;
    const Steps steps = Join({
        StartSteps(),
        {{MainWindowSettled,
          [&]
          {
              MainWindow()->GetClientRect(client);
              bars = PageHolder()->IsScrollBarShown(0) || PageHolder()->IsScrollBarShown(1);
          }}},
        PickFromTheChannelList(false, pictures, seen),
        ExitSteps(),
    });
    EXPECT_EQ(0, editor.Run(steps));
    EXPECT_EQ(int32_t(1200 * scale), client.width);
    EXPECT_EQ(int32_t(850 * scale), client.height);
    EXPECT_FALSE(bars);
    ExpectTheClicksSetTheChannelsUnderThePointer(seen);
}

TEST(Journey, OnA1600By1200ScreenAClickInAnOpenListAfterTheWheelOrTheKeysSetsTheEntryUnderThePointer)
{
    SV_REQUIRE_DISPLAY();
    RunAtFullSize(96, "skin1-1200x850");
}

TEST(Journey, OnA2560By1800ScreenTheLargeSkinsOpenListTakesTheEntryUnderThePointerAfterTheWheelOrTheKeys)
{
    SV_REQUIRE_DISPLAY();
    RunAtFullSize(192, "highdpi-2400x1700");
}

} // namespace SV_TEST_LOCAL
} // namespace Journey
