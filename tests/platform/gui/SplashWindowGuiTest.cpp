// The splash window on a display: a popup at the place it is given, showing
// the image (over black where windows are not composited) and the progress
// bar, never taking the focus, and gone once closed.
#include "WindowTestSupport.h"

#include "platform/window/SplashWindow.h"

#include <gtk/gtk.h>

#include <cstdint>
#include <vector>

namespace SV_TEST_LOCAL
{

using namespace WindowTest;
using SV::Platform::GtkSplashWindow;
using SV::Platform::PixelImage;

constexpr uint32_t kImage = 0xFF3366CC;
constexpr uint32_t kBarFill = 0x3FA7F5;
constexpr uint32_t kBarTrack = 0x272B31;

// The number of mapped splash popups of the process.
int MappedSplashWindows()
{
    int count = 0;
    for (GtkWidget* top : MappedToplevels())
    {
        if (gtk_window_get_type_hint(GTK_WINDOW(top)) == GDK_WINDOW_TYPE_HINT_SPLASHSCREEN)
            ++count;
    }
    return count;
}

TEST(SplashWindowGuiTest, ThePopupShowsTheImageAndTheBarAndGoesWhenClosed)
{
    SV_REQUIRE_DISPLAY();
    EventLoop::Get().Reset();
    PixelImage image;
    image.width = 200;
    image.height = 100;
    image.pixels.assign(size_t(image.width) * size_t(image.height), kImage);
    // A half-transparent corner: over black where nothing composites.
    image.At(0, 0) = 0x80FF0000;

    GtkSplashWindow splash;
    const RectL workArea = splash.GetWorkArea();
    EXPECT_GT(workArea.width, 0);
    const PointT<int32_t> origin(150, 120);
    ASSERT_TRUE(splash.Open(image, origin, "splash"));
    EXPECT_FALSE(splash.Open(image, origin, "again")) << "one window at a time";
    GtkWidget* window = splash.GetGtkWindow();
    ASSERT_NE(nullptr, window);
    ASSERT_TRUE(PumpUntil([window] {
        return gtk_widget_get_mapped(window) && ScreenPixel(150 + 100, 120 + 50) == (kImage & 0xFFFFFF);
    })) << "the image at the place given";
    Settle();
    EXPECT_EQ(1, MappedSplashWindows());
    EXPECT_FALSE(gtk_window_get_accept_focus(GTK_WINDOW(window)));
    EXPECT_FALSE(gtk_window_has_toplevel_focus(GTK_WINDOW(window)));
    EXPECT_FALSE(gtk_window_get_decorated(GTK_WINDOW(window)));
    int x = 0;
    int y = 0;
    gdk_window_get_origin(gtk_widget_get_window(window), &x, &y);
    EXPECT_EQ(150, x);
    EXPECT_EQ(120, y);
    if (!gdk_screen_is_composited(gtk_widget_get_screen(window)))
    {
        EXPECT_EQ(0x800000u, ScreenPixel(150, 120));
    }

    // The bar: 8 px in from either side, 16 high, 20 above the bottom; a
    // frame, then the fill to the position.
    const RectL bar(150 + 8, 120 + 100 - 20, 184, 16);
    splash.ShowProgress(bar, 50);
    const int32_t middle = bar.y + 8;
    ASSERT_TRUE(PumpUntil([&] { return ScreenPixel(bar.x + 10, middle) == kBarFill; }));
    EXPECT_EQ(kBarTrack, ScreenPixel(bar.x + 150, middle)) << "past the position";
    EXPECT_EQ(kImage & 0xFFFFFF, ScreenPixel(bar.x + 10, bar.y - 2)) << "above the bar";

    splash.ShowProgress(bar, 100);
    EXPECT_TRUE(PumpUntil([&] { return ScreenPixel(bar.x + 150, middle) == kBarFill; }));

    // The timer ticks on the loop until stopped.
    int ticks = 0;
    splash.StartTimer(10, [&] {
        if (++ticks == 3)
            splash.StopTimer();
    });
    EXPECT_TRUE(PumpUntil([&] { return ticks >= 3; }));
    PumpUntil([] { return false; }, 100);
    EXPECT_EQ(3, ticks) << "no tick after StopTimer";

    splash.Close();
    EXPECT_EQ(nullptr, splash.GetGtkWindow());
    Settle();
    EXPECT_EQ(0, MappedSplashWindows());
    EXPECT_NE(kImage & 0xFFFFFF, ScreenPixel(150 + 100, 120 + 50)) << "the image is gone from the screen";
}

TEST(SplashWindowGuiTest, NothingOpensForAnEmptyImage)
{
    SV_REQUIRE_DISPLAY();
    GtkSplashWindow splash;
    EXPECT_FALSE(splash.Open(PixelImage(), PointT<int32_t>(0, 0), "splash"));
    EXPECT_EQ(nullptr, splash.GetGtkWindow());
}

} // namespace
