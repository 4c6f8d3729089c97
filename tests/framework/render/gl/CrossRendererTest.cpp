// The same scenes through the Cairo renderer and the OpenGL renderer give
// the same picture: fills, frames and bitmaps drawn 1:1, tiled or centred
// pixel for pixel (one unit per channel apart at most), parts of a sheet
// stretched without a neighbour's colour, and text with its ink in the same
// place (within 3 pixels).
#include "framework/render/Font.h"
#include "framework/render/GDIRenderer.h"
#include "framework/render/GLRenderer.h"
#include "framework/render/RenderTestSupport.h"
#include "framework/render/gl/GLTestSupport.h"
#include "framework/skin/SkinDescriptors.h"
#include "platform/graphics/Canvas.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>

namespace SV
{
namespace SV_TEST_LOCAL
{

using Scene = std::function<void(LRenderer&)>;

// Draw stores a picture row by row at this size, so pixel (x, y) lies at y * kWidth + x: (5, 2) is
// element 2 * 96 + 5 = 197. What a test checks must lie inside 96 x 64.
constexpr int32_t kWidth = 96;
constexpr int32_t kHeight = 64;

// Straight pixels of a scene drawn through a renderer on a white ground.
std::vector<uint32_t> Draw(LRenderer& renderer, const Scene& scene)
{
    RCPtr<LRenderContextInfo> context;
    EXPECT_EQ(renderer.InitRenderContextInfo(RectL(0, 0, kWidth, kHeight), nullptr, true, context), S_OK);
    renderer.RenderStart(context);
    // Both renderers start from the same opaque white, so translucent colours in the scene blend
    // over an equal ground.
    renderer.FillRect(RectL(0, 0, kWidth, kHeight), RGBAColor(1.0f, 1.0f, 1.0f, 1.0f), true);
    scene(renderer);
    std::vector<uint32_t> pixels;
    // The kind of renderer decides how its picture is read. The reading comes before RenderFinish,
    // while the context is still in use.
    if (auto* gl = dynamic_cast<LGLRenderer*>(&renderer))
    {
        pixels = gl->ReadPixels();
    }
    else
    {
        // The cast is not checked at run time: a renderer that is not an LGLRenderer must have
        // made an LGDIRenderContextInfo above.
        const Platform::Canvas& canvas =
            static_cast<LGDIRenderContextInfo*>(context.Get())->front->GetCanvas();
        // Rows from the top, each from the left, so that an index means the same pixel as in the
        // other renderer's picture.
        for (int32_t y = 0; y < kHeight; ++y)
            for (int32_t x = 0; x < kWidth; ++x)
                pixels.push_back(canvas.GetPixel(x, y));
    }
    renderer.RenderFinish(context);
    return pixels;
}

using SV::Test::ChannelDistance;

class CrossRendererTest : public SV::Test::GLTest
{
protected:
    void SetUp() override
    {
        SV::Test::GLTest::SetUp();
        // A skip or a fatal failure in the base SetUp only returns from that function, so this one
        // has to look for it before it makes a renderer that needs OpenGL.
        if (IsSkipped() || HasFatalFailure())
            return;
        cairo = LGDIRenderer::Create();
        gl = LRenderer::Create(kRendererTypeOpenGL, RectL(), nullptr);
    }

    // The scene runs twice, once for each renderer, so it must draw the same on every call and
    // keep nothing from the first run.
    void ExpectSamePicture(const Scene& scene, const char* what)
    {
        const std::vector<uint32_t> a = Draw(*cairo, scene);
        const std::vector<uint32_t> b = Draw(*gl, scene);
        // Equal sizes keep b[i] in range in the loop below. A failure here leaves only this
        // helper, not the test that called it.
        ASSERT_EQ(a.size(), b.size());
        int differing = 0;
        // Stops after five differing pixels, so that a scene that is wrong all over does not flood
        // the log.
        for (size_t i = 0; i < a.size() && differing < 5; ++i)
        {
            if (ChannelDistance(a[i], b[i]) > 1)
            {
                ++differing;
                // Turns the index back into a place: 197 % 96 = 5 and 197 / 96 = 2 give (5, 2).
                ADD_FAILURE() << what << ": pixel (" << i % kWidth << ", " << i / kWidth << ") cairo 0x"
                              << std::hex << a[i] << ", gl 0x" << b[i];
            }
        }
    }

    RCPtr<LRenderer> cairo;
    RCPtr<LRenderer> gl;
};

TEST_F(CrossRendererTest, FillsAndFrames)
{
    ExpectSamePicture(
        [](LRenderer& r)
        {
            r.FillRect(RectL(2, 3, 20, 10), RGBAColor(1.0f, 0.0f, 0.0f, 1.0f), true);
            // Half transparent, and partly over the red (x 10 to 21, y 8 to 12), so blending is
            // compared over a colour as well as over white.
            r.FillRect(RectL(10, 8, 30, 20), RGBAColor(0.0f, 0.0f, 1.0f, 0.5f), true);
            // A translucent frame shows how its corners are covered: a corner pixel painted by two
            // edges would come out darker than the edges.
            r.FrameRect(RectL(60, 40, 12, 10), RGBAColor(0.2f, 0.6f, 0.1f, 0.5f), 1.0f);
            r.FrameRect(RectL(80, 40, 10, 10), RGBAColor(0.2f, 0.2f, 0.7f, 1.0f), 3.0f);
            r.FrameRect(RectL(45, 5, 30, 20), RGBAColor(0.0f, 0.0f, 0.0f, 1.0f), 1.0f);
            // All four edges of this frame fall on one pixel.
            r.FrameRect(RectL(50, 10, 1, 1), RGBAColor(0.8f, 0.1f, 0.1f, 1.0f), 1.0f);
            r.FillAndFrameRect(RectL(5, 35, 25, 20), RGBAColor(1.0f, 1.0f, 0.0f, 1.0f),
                               RGBAColor(0.0f, 0.5f, 0.0f, 1.0f), 1.0f);
        },
        "fills and frames");
}

TEST_F(CrossRendererTest, ClipsAndTranslations)
{
    ExpectSamePicture(
        [](LRenderer& r)
        {
            r.PushClip(RectD(10, 10, 40, 30), RectD(20, 15, 40, 30), nullptr, true);
            // Far larger than the scene on every side, so the outline that shows comes from the
            // pushed state and not from the rectangle.
            r.FillRect(RectL(-50, -50, 200, 200), RGBAColor(0.0f, 0.4f, 0.8f, 1.0f), true);
            r.FrameRect(RectL(2, 2, 10, 10), RGBAColor(0.0f, 0.0f, 0.0f, 1.0f), 1.0f);
            r.PopState();
            // Lies outside both rectangles pushed above, so a clip that outlived PopState in one
            // renderer would swallow it there.
            r.FillRect(RectL(70, 50, 10, 10), RGBAColor(1.0f, 0.0f, 1.0f, 0.75f), true);
        },
        "clips");
}

TEST_F(CrossRendererTest, BitmapsOneToOneTiledAndCentred)
{
    RCPtr<LBitmap> image = RenderTest::MakeBitmap(7, 5,
                                                  [](int32_t x, int32_t y) -> uint32_t
                                                  {
                                                      // Every third diagonal is half transparent. The
                                                      // largest values, 6 * 36 = 216 and 4 * 50 = 200, fit
                                                      // a byte and do not spill into the next channel.
                                                      // Pixel (3, 1) is 0xFF6C3240. No two pixels are
                                                      // equal, so a shifted or mirrored drawing shows.
                                                      const uint32_t alpha = (x + y) % 3 == 0 ? 0x80u : 0xFFu;
                                                      return (alpha << 24) | (uint32_t(x * 36) << 16) |
                                                             (uint32_t(y * 50) << 8) | 0x40u;
                                                  });
    // Columns 2 to 5 and rows 1 to 3, so the part has foreign pixels on all four sides.
    RCPtr<LBitmap> part = image->CreateSubBitmap(2, 1, 4, 3);
    ExpectSamePicture(
        [&](LRenderer& r)
        {
            // The target is as large as the image, so this stretch is a 1:1 copy.
            r.DrawBitmap(image, RectL(1, 1, 7, 5), kResizeStretch);
            // Not a whole number of tiles: 30 = 4 * 7 + 2 and 17 = 3 * 5 + 2, so the last column
            // and row of tiles are cut.
            r.DrawBitmap(image, RectL(12, 1, 30, 17), kResizeTile);
            // The space left over is odd both ways, 20 - 7 = 13 and 20 - 5 = 15, so both renderers
            // must round the half pixel alike.
            r.DrawBitmap(image, RectL(50, 1, 20, 20), kResizeCenter);
            // Here the target is smaller than the image, which overhangs it by 3 columns and 2
            // rows.
            r.DrawBitmap(image, RectL(75, 1, 4, 3), kResizeCenter);
            r.DrawBitmap(part, RectL(1, 30, 4, 3), kResizeStretch);
            // The tiles must repeat the 4 x 3 part and not run on into the image around it.
            r.DrawBitmap(part, RectL(10, 30, 15, 10), kResizeTile);
        },
        "bitmaps");
}

TEST_F(CrossRendererTest, AStretchedPartOfASheetShowsOnlyItsOwnCell)
{
    // A sheet of 3 x 2 cells of 2 x 2 pixels, each its own opaque colour
    // (6 pixels wide: the texture is wider than the sheet).
    const uint32_t colours[2][3] = {{0xFFFF0000u, 0xFF00FF00u, 0xFF0000FFu},
                                    {0xFFFFFF00u, 0xFF00FFFFu, 0xFFFF00FFu}};
    RCPtr<LBitmap> sheet = RenderTest::MakeBitmap(6, 4, [&](int32_t x, int32_t y) -> uint32_t
                                                  { return colours[y / 2][x / 2]; });
    struct Size
    {
        int32_t width, height;
    };
    // From a 2 x 2 cell: doubled, stretched unevenly, stretched in height only, shrunk to one
    // pixel, stretched in width only. With gaps of 3 they start at x = 2, 9, 19, 24 and 28 and end
    // at column 40, inside the scene.
    const Size sizes[] = {{4, 4}, {7, 5}, {2, 9}, {1, 1}, {13, 2}};
    for (int32_t row = 0; row < 2; ++row)
    {
        for (int32_t column = 0; column < 3; ++column)
        {
            RCPtr<LBitmap> cell = sheet->CreateSubBitmap(column * 2, row * 2, 2, 2);
            const uint32_t colour = colours[row][column];
            const Scene scene = [&](LRenderer& r)
            {
                int32_t x = 2;
                for (const Size& size : sizes)
                {
                    r.DrawBitmap(cell, RectL(x, 2, size.width, size.height), kResizeStretch);
                    // The checking loop below advances x by the same step; the two must change
                    // together.
                    x += size.width + 3;
                }
            };
            // Each renderer is held against the cell's colour and not against the other, so a
            // neighbour's colour in both would still be found.
            for (RCPtr<LRenderer>* renderer : {&cairo, &gl})
            {
                const std::vector<uint32_t> pixels = Draw(**renderer, scene);
                int32_t x = 2;
                int foreign = 0;
                for (const Size& size : sizes)
                {
                    for (int32_t py = 2; py < 2 + size.height; ++py)
                        for (int32_t px = x; px < x + size.width; ++px)
                        {
                            const uint32_t seen = pixels[size_t(py) * kWidth + size_t(px)];
                            // The count rises only for a wrong pixel, and only the first three of
                            // each picture are reported.
                            if (ChannelDistance(seen, colour) > 1 && foreign++ < 3)
                                ADD_FAILURE() << (renderer == &gl ? "gl" : "cairo") << ": cell " << column << ","
                                              << row << " at " << size.width << " x " << size.height << ": pixel ("
                                              << px << ", " << py << ") 0x" << std::hex << seen << " for 0x"
                                              << colour << std::dec;
                        }
                    x += size.width + 3;
                }
            }
        }
    }
}

// The box of the pixels that are not the white ground.
RectL InkBox(const std::vector<uint32_t>& pixels)
{
    // The box starts inside out, so the first ink pixel sets all four sides. Without ink the width
    // is -1 - 96 + 1 = -96, which the callers catch as not above 0.
    int32_t left = kWidth, top = kHeight, right = -1, bottom = -1;
    // Only pixels clearly darker than the ground count, so that a faint antialiased rim does not
    // widen the box.
    for (int32_t y = 0; y < kHeight; ++y)
        for (int32_t x = 0; x < kWidth; ++x)
            if (ChannelDistance(pixels[static_cast<size_t>(y) * kWidth + x], 0xFFFFFFFFu) > 64)
            {
                left = std::min(left, x);
                top = std::min(top, y);
                right = std::max(right, x);
                bottom = std::max(bottom, y);
            }
    // The sides are inclusive: ink in columns 10 to 14 has a width of 14 - 10 + 1 = 5.
    return RectL(left, top, right - left + 1, bottom - top + 1);
}

TEST_F(CrossRendererTest, TextInkLandsInTheSamePlace)
{
    struct Case
    {
        const char16_t* text;
        float size;
        int32_t style;
    };
    const Case cases[] = {{u"Velunar Pro 49", 8.25f, 0}, {u"Preset 12", 15.75f, 0}, {u"Bold", 12.0f, 1}};
    for (const Case& c : cases)
    {
        RCPtr<LFont> font = LFont::GetFont(WideString(u"Arial"), c.size, c.style);
        const Scene scene = [&](LRenderer& r)
        { r.DrawText(WideString(c.text), font, PointT<int32_t>(4, 6), RGBAColor(0.0f, 0.0f, 0.0f, 1.0f)); };
        const RectL a = InkBox(Draw(*cairo, scene));
        const RectL b = InkBox(Draw(*gl, scene));
        // Two pictures without ink would have equal boxes and pass the comparisons below, so ink
        // is required first.
        ASSERT_GT(a.width, 0) << c.size;
        ASSERT_GT(b.width, 0) << c.size;
        EXPECT_LE(std::abs(a.x - b.x), 3) << c.size;
        EXPECT_LE(std::abs(a.y - b.y), 3) << c.size;
        // The right edge also gathers the differences in the advances of all the letters before
        // it.
        EXPECT_LE(std::abs((a.x + a.width) - (b.x + b.width)), 3) << c.size;
        EXPECT_LE(std::abs((a.y + a.height) - (b.y + b.height)), 3) << c.size;

        // Measuring agrees as closely.
        const RectF ma = cairo->MeasureText(WideString(c.text), font);
        const RectF mb = gl->MeasureText(WideString(c.text), font);
        EXPECT_LE(std::abs(ma.width - mb.width), 3.0f) << c.size;
        EXPECT_LE(std::abs(ma.height - mb.height), 3.0f) << c.size;
    }
}

} // namespace
} // namespace SV
