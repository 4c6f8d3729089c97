// The first start on a large screen of 192 dots per inch: the large skin,
// its window of twice the size at the origin, and the skin's index kept in
// the settings; the file choosers within that window; on a screen not quite
// as high, a window cut in height only.  These tests run on an X screen of
// their own, large enough for the window.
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
    bool bars = true;
    const Steps steps = Join({
        StartSteps(),
        {{nullptr,
          [&]
          {
              placement = MainClientPlacement();
              skin = App()->GetControlFactory()->GetCurrentSkinIndex();
              // At full size the page fits: no scroll bar.
              bars = PageHolder()->IsScrollBarShown(0) || PageHolder()->IsScrollBarShown(1);
          }}},
        WritePicture("highdpi-2400x1700-full"),
        ExitSteps(),
    });
    EXPECT_EQ(0, editor.Run(steps));
    EXPECT_EQ("0,0 2400x1700", placement);
    EXPECT_EQ(0, skin) << "\"HighDPI\"";
    EXPECT_FALSE(bars);
    std::ifstream in(home.UserSettings());
    const std::string settings((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_NE(std::string::npos, settings.find("<key>CurrentSkinIndex</key><integer>0</integer>")) << settings;
}

// On a 2560 x 1600 screen the large skin's window is cut in height only: it
// opens as wide as the page and its vertical bar, so no bar runs across, and
// the wheel scrolls the page down.
TEST(Journey, OnA2560By1600ScreenTheLargeSkinsWindowCutInHeightShowsOnlyTheVerticalBar)
{
    SV_REQUIRE_DISPLAY();
    TempHome home;
    WindowManager manager(home);
    ASSERT_TRUE(manager.Started());
    InProcessEditor editor(home);
    editor.setup.startup.screenResolution = [] { return 192.0; };
    RectL client;
    bool vertical = false;
    bool horizontal = true;
    double scrolled = 0;
    const Steps steps = Join({
        StartSteps(),
        {{MainWindowSettled,
          [&]
          {
              MainWindow()->GetClientRect(client);
              vertical = PageHolder()->IsScrollBarShown(1);
              horizontal = PageHolder()->IsScrollBarShown(0);
          }}},
        WritePicture("highdpi-2560x1600-start"),
        // The wheel over the keyboard picture, down.
        {{Painted,
          []
          {
              const PointT<int32_t> at = OnScreen(*MainWindow(), 1480, 600);
              MovePointer(at.x, at.y);
              Click(5);
          }},
         {[&] { return Painted() && PageHolder()->GetScrollOffset().y > 0; },
          [&] { scrolled = PageHolder()->GetScrollOffset().y; }}},
        ExitSteps(),
    });
    EXPECT_EQ(0, editor.Run(steps));
    EXPECT_EQ(2424, client.width) << "the page (2400) and the vertical bar (24)";
    EXPECT_LT(client.height, 1700);
    EXPECT_TRUE(vertical);
    EXPECT_FALSE(horizontal) << "a bar runs across";
    EXPECT_GT(scrolled, 0.0);
}

// GTK at 192 dots per inch, as a desktop scaled twice (GDK_DPI_SCALE=2)
// runs it, while it lives.
class GtkAt192Dpi
{
public:
    GtkAt192Dpi()
    {
        g_object_get(gtk_settings_get_default(), "gtk-xft-dpi", &saved, nullptr);
        g_object_set(gtk_settings_get_default(), "gtk-xft-dpi", 192 * 1024, nullptr);
    }
    ~GtkAt192Dpi() { g_object_set(gtk_settings_get_default(), "gtk-xft-dpi", saved, nullptr); }
    GtkAt192Dpi(const GtkAt192Dpi&) = delete;
    GtkAt192Dpi& operator=(const GtkAt192Dpi&) = delete;

private:
    gint saved = -1;
};

// GTK sizes its file chooser by the font: at 192 dots per inch it asked for
// more than the screen.  Under a window manager the Load and Save choosers
// open within the large skin's window and centred over it, each Save where
// the first one opened.
TEST(Journey, J1_OnALargeScreenAt192DotsPerInchTheFileChoosersOpenWithinTheWindow)
{
    SV_REQUIRE_DISPLAY();
    TempHome home;
    WindowManager manager(home);
    ASSERT_TRUE(manager.Started());
    const GtkAt192Dpi resolution;
    InProcessEditor editor(home);
    editor.setup.startup.screenResolution = [] { return 192.0; };
    RunChoosers choosers;
    int32_t skin = -1;
    const Steps steps = Join({
        StartSteps(),
        {{nullptr, [&] { skin = App()->GetControlFactory()->GetCurrentSkinIndex(); }}},
        ReadRunChoosers(choosers),
        ExitSteps(),
    });
    EXPECT_EQ(0, editor.Run(steps));
    EXPECT_EQ(0, skin) << "\"HighDPI\"";
    ExpectChoosersCentredOverMain(choosers);
}

} // namespace
} // namespace Journey
