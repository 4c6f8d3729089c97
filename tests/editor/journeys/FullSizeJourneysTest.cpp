// The normal skin's window at its full size (1200 x 850): the page fits, so
// it shows no scroll bar and the wheel over the picture leaves it where it
// is.  The small screen's journeys are in small/, the large skin's full
// size in large/.
#include "JourneySupport.h"

#include <X11/keysym.h>

#include <memory>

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

// Sized by hand under a window manager: the window takes the room of a bar
// only while it shows that bar alone.  Cut in height it may be as wide as
// the page and its vertical bar, and no wider; made as high as the page
// again it goes back to the page's width; cut in width it may be as high as
// the page and its horizontal bar.
TEST(Journey, OnA1280By1024ScreenTheWindowTakesABarsRoomOnlyWhileItShowsThatBarAlone)
{
    SV_REQUIRE_DISPLAY();
    TempHome home;
    WindowManager manager(home);
    ASSERT_TRUE(manager.Started());
    InProcessEditor editor(home);
    editor.setup.startup.screenResolution = [] { return 96.0; };
    struct Size
    {
        RectL client;
        bool vertical = true;
        bool horizontal = true;
    };
    Size start, cutInHeight, fullHeight, cutInWidth;
    const auto resizeTo = [](int32_t width, int32_t height, Size& out)
    {
        auto asked = std::make_shared<int64_t>(0);
        return Steps{
            {MainWindowSettled,
             [=]
             {
                 gtk_window_resize(GTK_WINDOW(MainWindow()->GetGtkWindow()), width, height);
                 *asked = g_get_monotonic_time();
             }},
            // The window manager's answer (and any correction of ours) has
            // come once the window has kept one size for a moment.
            {[=]
             {
                 static RectL last;
                 static int64_t since = 0;
                 RectL client;
                 MainWindow()->GetClientRect(client);
                 const int64_t now = g_get_monotonic_time();
                 if (!(client == last))
                 {
                     last = client;
                     since = now;
                 }
                 return MainWindowSettled() && InputHandled() && now - *asked > 300000 &&
                        now - since > 300000;
             },
             [&out]
             {
                 MainWindow()->GetClientRect(out.client);
                 out.vertical = PageHolder()->IsScrollBarShown(1);
                 out.horizontal = PageHolder()->IsScrollBarShown(0);
             }},
        };
    };
    const Steps steps = Join({
        StartSteps(),
        ShowPage(LDeviceView::kUserPageName),
        {{MainWindowSettled,
          [&]
          {
              MainWindow()->GetClientRect(start.client);
              start.vertical = PageHolder()->IsScrollBarShown(1);
              start.horizontal = PageHolder()->IsScrollBarShown(0);
          }}},
        // At the page's size the window is no wider than the page; once
        // cut in height it may take the vertical bar's width.
        resizeTo(1300, 700, cutInHeight),
        resizeTo(1300, 700, cutInHeight),
        WritePicture("skin1-cut-in-height"),
        resizeTo(1212, 900, fullHeight),
        // The window manager first holds it to the page's height (the
        // limits at the page's width), then gives the bar's room.
        resizeTo(1100, 850, cutInWidth),
        resizeTo(1100, 900, cutInWidth),
        WritePicture("skin1-cut-in-width"),
        ExitSteps(),
    });
    EXPECT_EQ(0, editor.Run(steps));
    EXPECT_EQ(1200, start.client.width);
    EXPECT_EQ(850, start.client.height);
    EXPECT_FALSE(start.vertical || start.horizontal);
    EXPECT_EQ(1212, cutInHeight.client.width) << "the page and its vertical bar";
    EXPECT_EQ(700, cutInHeight.client.height);
    EXPECT_TRUE(cutInHeight.vertical);
    EXPECT_FALSE(cutInHeight.horizontal);
    EXPECT_EQ(1200, fullHeight.client.width) << "no vertical bar: no room for one";
    EXPECT_EQ(850, fullHeight.client.height);
    EXPECT_FALSE(fullHeight.vertical || fullHeight.horizontal);
    EXPECT_EQ(1100, cutInWidth.client.width);
    EXPECT_EQ(862, cutInWidth.client.height) << "the page and its horizontal bar";
    EXPECT_FALSE(cutInWidth.vertical);
    EXPECT_TRUE(cutInWidth.horizontal);
}

} // namespace SV_TEST_LOCAL
} // namespace Journey
