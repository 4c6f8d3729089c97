// The keyboard picture of both preset pages marks the control the user
// selects: one view of every kind, painted before and after its click,
// looks different inside its own rectangle.
#include "editor/panels/PanelTestSupport.h"
#include "framework/runtime/ScratchFolder.h"
#include "platform/graphics/PngDecoder.h"
#include "platform/graphics/PixelImage.h"

#include <algorithm>
#include <string>
#include <vector>

namespace PanelTest
{
namespace SV_TEST_LOCAL
{

// Clicks through views of both preset pages and checks that each one visibly changes when
// selected. For every listed path the test paints the page, clicks the view, confirms that the
// path is reported as highlighted and paints again. The two pictures are then compared inside the
// view's own rectangle, so changes elsewhere on the page do not count.
struct PagePaths
{
    const char* page;
    // Paths below "controlNavigation/", which the test puts in front.
    std::vector<const char*> items;
};

class PictureSelectionTest : public PanelFixture
{
protected:
    // Writes the page to a PNG file and decodes it again. The checks are EXPECT because ASSERT
    // macros return without a value and so cannot be used in a function that returns an image.
    SV::Platform::PixelImage Paint(const std::string& name)
    {
        const std::string file = (folder.path / name).string();
        SV::Platform::PixelImage image;
        EXPECT_TRUE(bench.Picture(file)) << bench.error;
        EXPECT_TRUE(SV::Platform::DecodePngFile(file, image)) << file;
        return image;
    }

    TestSupport::ScratchFolder folder{"picture-selection"};
};

// The pixels that differ between two pictures inside x, y, w, h.
int32_t ChangedPixels(const SV::Platform::PixelImage& a, const SV::Platform::PixelImage& b, int32_t x, int32_t y,
                      int32_t w, int32_t h)
{
    int32_t changed = 0;
    // The rectangle is clipped to the bounds of the first picture: x = -5 with w = 20 compares
    // columns 0 to 14. The second picture must be at least as large, which the caller ensures by
    // asserting equal sizes.
    for (int32_t row = std::max(0, y); row < std::min(a.height, y + h); ++row)
        for (int32_t col = std::max(0, x); col < std::min(a.width, x + w); ++col)
            changed += a.pixels[size_t(row) * size_t(a.width) + size_t(col)] !=
                               b.pixels[size_t(row) * size_t(b.width) + size_t(col)]
                           ? 1
                           : 0;
    return changed;
}

TEST_F(PictureSelectionTest, EveryKindOfViewShowsItIsSelected)
{
    const PagePaths pages[] = {
        {"userPresetEditor",
         {"sliderGroup/slider1", "buttonGroup/button2", "knobGroup/knob3", "padGroup/pad9", "encoderGroup/encoder1",
          "backButtonGroup/backButton1", "keyboardGroup/keyboard1", "wheelGroup/wheel", "sustainGroup/sustain1",
          "clipGroup/clipButton2"}},
        {"dawPresetEditor",
         {"sliderGroupPanel/slider9", "channelModeButtonGroupPanel/channelModeButton1",
          "buttonGroupPanel/recordGroup/button1", "buttonGroupPanel/soloGroup/button8", "clipGroupPanel/clipButton1",
          "knobGroupPanel/knob8", "padGroupPanel/pad16", "hotKeyGroupPanel/metronome", "encoderGroupPanel/encoder1",
          "backButtonGroup/backButton1", "bankButtonGroupPanel/rightBankButton", "modeButtonGroup/dawModeButton",
          "transportButtonGroupPanel/recordButton"}},
    };
    for (const PagePaths& page : pages)
    {
        ASSERT_TRUE(bench.OpenPage(PanelHarness::Wide(page.page))) << bench.error;
        for (const char* item : page.items)
        {
            const std::string path = std::string("controlNavigation/") + item;
            SCOPED_TRACE(path);
            const SV::RCPtr<SV::LControl> view = bench.Resolve(path);
            ASSERT_TRUE(view);
            // The position comes from the origin in the root, while the frame rectangle supplies
            // only width and height.
            const SV::PointT<double> origin = view->GetOriginInRoot();
            const SV::RectD frame = view->GetFrameRect();
            // The view clicked in the previous round may still be marked in this picture. Losing
            // that mark changes pixels too, but outside the rectangle compared below.
            const SV::Platform::PixelImage before = Paint("before.png");
            ASSERT_TRUE(bench.Click(path)) << bench.error;
            EXPECT_NE(bench.Execute("highlighted").find(path), std::string::npos) << bench.Execute("highlighted");
            const SV::Platform::PixelImage after = Paint("after.png");
            ASSERT_EQ(before.width, after.width);
            ASSERT_EQ(before.height, after.height);
            // A single differing pixel is enough; the test does not fix how a selection must look.
            EXPECT_GT(ChangedPixels(before, after, int32_t(origin.x), int32_t(origin.y), int32_t(frame.width),
                                    int32_t(frame.height)),
                      0);
        }
    }
}

} // namespace SV_TEST_LOCAL
} // namespace PanelTest
