// The normal skin's window at its full size (1200 x 850): the page fits, so
// it shows no scroll bar and the wheel over the picture leaves it where it
// is.  The small screen's journeys are in small/, the large skin's full
// size in large/.
#include "JourneySupport.h"

#include <X11/keysym.h>

namespace Journey
{
namespace SV_TEST_LOCAL
{

TEST(Journey, AtFullSizeThePageShowsNoScrollBarAndTheWheelLeavesItAlone)
{
    SV_REQUIRE_DISPLAY();
    TempHome home;
    InProcessEditor editor(home);
    editor.setup.startup.screenResolution = [] { return 96.0; };
    RectL client;
    bool vertical = true;
    bool horizontal = true;
    PointT<double> offset(-1, -1);
    const Steps steps = Join({
        StartSteps(),
        ShowPage(LDeviceView::kUserPageName),
        {{[] { return PageHolder() != nullptr; },
          [&]
          {
              MainWindow()->GetClientRect(client);
              vertical = PageHolder()->IsScrollBarShown(1);
              horizontal = PageHolder()->IsScrollBarShown(0);
              // The wheel towards the user, with and without Shift, over
              // the picture's body.
              const PointT<int32_t> at = OnScreen(*MainWindow(), 740, 300);
              MovePointer(at.x, at.y);
              Click(5);
              Key(XK_Shift_L, true);
              Click(5);
              Key(XK_Shift_L, false);
          }}},
        WritePicture("skin1-1200x850-full"),
        {{nullptr, [&] { offset = PageHolder()->GetScrollOffset(); }}},
        ExitSteps(),
    });
    EXPECT_EQ(0, editor.Run(steps));
    EXPECT_EQ(1200, client.width);
    EXPECT_EQ(850, client.height);
    EXPECT_FALSE(vertical);
    EXPECT_FALSE(horizontal);
    EXPECT_EQ(0.0, offset.x);
    EXPECT_EQ(0.0, offset.y);
}

} // namespace SV_TEST_LOCAL
} // namespace Journey
