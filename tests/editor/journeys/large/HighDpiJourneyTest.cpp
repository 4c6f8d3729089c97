// The first start on a large screen of 192 dots per inch: the large skin,
// its window of twice the size at the origin, and the skin's index kept in
// the settings. This test runs on an X screen of its own, large enough for
// the window.
#include "editor/journeys/JourneySupport.h"

#include <fstream>
#include <iterator>

namespace Journey
{
namespace SV_TEST_LOCAL
{

TEST(Journey, J1_OnALargeScreenAt192DotsPerInchTheLargeSkinOpensAtTheOrigin)
{
    SV_REQUIRE_DISPLAY();
    GdkMonitor* monitor = gdk_display_get_primary_monitor(gdk_display_get_default());
    if (monitor == nullptr)
        monitor = gdk_display_get_monitor(gdk_display_get_default(), 0);
    ASSERT_NE(monitor, nullptr);
    GdkRectangle area{};
    gdk_monitor_get_workarea(monitor, &area);
    ASSERT_GE(area.width, 2400) << "this test needs a screen of at least 2400 x 1700";
    ASSERT_GE(area.height, 1700) << "this test needs a screen of at least 2400 x 1700";

    TempHome home;
    InProcessEditor editor(home);
    editor.setup.startup.screenResolution = [] { return 192.0; };
    std::string placement;
    int32_t skin = -1;
    const Steps steps = Join({
        StartSteps(),
        {{nullptr,
          [&] {
              const RectL client = MainWindow()->GetPlacement().normalClientRect;
              placement = std::to_string(client.x) + "," + std::to_string(client.y) + " " +
                          std::to_string(client.width) + "x" + std::to_string(client.height);
              skin = App()->GetControlFactory()->GetCurrentSkinIndex();
          }}},
        ExitSteps(),
    });
    EXPECT_EQ(0, editor.Run(steps));
    EXPECT_EQ("0,0 2400x1700", placement);
    EXPECT_EQ(0, skin) << "\"HighDPI\"";
    std::ifstream in(home.UserSettings());
    const std::string settings((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_NE(std::string::npos, settings.find("<key>CurrentSkinIndex</key><integer>0</integer>")) << settings;
}

} // namespace
} // namespace Journey
