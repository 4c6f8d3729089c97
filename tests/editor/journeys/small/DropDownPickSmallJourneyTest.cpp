// A click in an open drop-down list after the wheel or the keys on a
// 1024 x 768 screen, in both skins, with the page scrolled down:
// pad NT:36's CHAN list scrolled under a resting pointer takes the entry
// the pointer then rests on, and the click sets that channel in the device
// model; so does a click after Down moved the highlight away from the
// pointer.  These tests run on an X screen of their own, of that size.
//
// With SV_JOURNEY_PICTURES naming a folder, the window's pictures are
// written there (to look at them; nothing compares them).
#include "editor/journeys/DropDownPickSteps.h"

namespace Journey
{
namespace SV_TEST_LOCAL
{

using namespace DropDownPick;

void RunOnTheSmallScreen(double dotsPerInch, const std::string& pictures)
{
    TempHome home;
    WindowManager manager(home);
    ASSERT_TRUE(manager.Started());
    InProcessEditor editor(home);
    editor.setup.startup.screenResolution = [dotsPerInch] { return dotsPerInch; };
    const double scale = dotsPerInch / 96.0;
    bool scrolled = false;
    Seen seen;
    const Steps steps = Join({
        StartSteps(),
        scale > 1 ? MadeAsSmallAsTheNormalSkinsWindow() : Steps{},
        PickFromTheChannelList(true, pictures, seen),
        {{nullptr, [&] { scrolled = PageHolder()->GetScrollOffset().y > 0; }}},
        ExitSteps(),
    });
    EXPECT_EQ(0, editor.Run(steps));
    EXPECT_TRUE(scrolled);
    ExpectTheClicksSetTheChannelsUnderThePointer(seen);
}

TEST(Journey, OnA1024By768ScreenAClickInAnOpenListAfterTheWheelOrTheKeysSetsTheEntryUnderThePointer)
{
    SV_REQUIRE_DISPLAY();
    RunOnTheSmallScreen(96, "skin1-1022x743");
}

TEST(Journey, OnA1024By768ScreenTheLargeSkinsOpenListTakesTheEntryUnderThePointerAfterTheWheelOrTheKeys)
{
    SV_REQUIRE_DISPLAY();
    RunOnTheSmallScreen(192, "highdpi-1022x743");
}

} // namespace SV_TEST_LOCAL
} // namespace Journey
