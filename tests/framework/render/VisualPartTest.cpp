// LVisualPart: what the constructor makes of image, colorizer and mask, what
// Draw asks of the renderer and puts on a surface, both colour queries with
// every resize type, and the cycle between a part and the descriptor that
// caches it.
#include "framework/render/VisualPart.h"

#include "framework/render/Bitmap.h"
#include "framework/render/GDIRenderer.h"
#include "framework/skin/ControlFactory.h"
#include "framework/skin/ProgramResources.h"
#include "framework/skin/SkinDescriptors.h"
#include "platform/graphics/PngDecoder.h"

#include "RecordingRenderer.h"
#include "RenderTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include <unistd.h>

namespace SV
{
namespace SV_TEST_LOCAL
{

using RenderTest::ExpectPixels;
using RenderTest::MakeBitmap;
using RenderTest::RecordingRenderer;

// The answer of the colour queries for a point outside the part: white with alpha 0. It differs
// from the 0 that a bitmap gives for a pixel outside itself, so a test can tell which of the two
// decided.
constexpr uint32_t kOutside = 0x00FFFFFFu;
const float kNaN = std::numeric_limits<float>::quiet_NaN();

// Pixel (x, y) of the coordinate images: opaque, x and y in their own bytes.
uint32_t Coord(int32_t x, int32_t y)
{
    // Coord(5, 6) is 0xFF05065A. Coordinates repeat after 256, which the small images here never
    // reach. The fixed low byte keeps pixel (0, 0) apart from plain black, and clearing the top
    // byte makes a pixel transparent without losing where it came from.
    return 0xFF000000u | uint32_t(x & 0xFF) << 16 | uint32_t(y & 0xFF) << 8 | 0x5Au;
}

RCPtr<LBitmap> CoordinateBitmap(int32_t width, int32_t height)
{
    return MakeBitmap(width, height, [](int32_t x, int32_t y) { return Coord(x, y); });
}

RCPtr<LColorizer> Solid(uint32_t argb)
{
    return LColorizer::Create(u"solid", kColorTypeSolid, RGBAColor::FromARGB(argb));
}

RCPtr<LColorizer> Gradient(uint32_t from, uint32_t to)
{
    return LColorizer::Create(u"gradient", kColorTypeLinearGradient, RGBAColor::FromARGB(from),
                              RGBAColor::FromARGB(to), 0, 0, 1, 1);
}

// Without colorizer and mask the part draws the given bitmap itself, and a colour query returns
// its untouched pixels.
RCPtr<LVisualPart> ImagePart(const RCPtr<LBitmap>& image, int32_t resizeType)
{
    return LVisualPart::CreateWithImage(u"image", image, resizeType, nullptr, 1.0f, nullptr);
}

// A solid colorizer without a mask leaves the part without a bitmap, so Draw fills a rectangle and
// the queries compute the colour from argb and alpha.
RCPtr<LVisualPart> ColorPart(uint32_t argb, int32_t width, int32_t height, int32_t resizeType,
                             float alpha = 1.0f)
{
    return LVisualPart::CreateWithoutImage(u"color", Solid(argb), width, height, resizeType, alpha, nullptr);
}

std::vector<uint32_t> PixelsOf(const LBitmap& bitmap)
{
    std::vector<uint32_t> pixels;
    for (int32_t y = 0; y < bitmap.GetHeight(); ++y)
        for (int32_t x = 0; x < bitmap.GetWidth(); ++x)
            pixels.push_back(bitmap.GetPixel(x, y).ToARGB());
    return pixels;
}

// The message of what the call throws; "nothing thrown" when it returns.
std::string ThrownMessage(const std::function<void()>& call)
{
    try
    {
        call();
    }
    catch (const std::exception& error)
    {
        return error.what();
    }
    // This text matches none of the expected prefixes, so a call that fails to throw fails the
    // StartsWith check too. What is not derived from std::exception passes through to the test.
    return "nothing thrown";
}

bool StartsWith(const std::string& text, const std::string& prefix)
{
    return text.compare(0, prefix.size(), prefix) == 0;
}

// Every test leaves no part alive behind it.
class VisualPartTest : public ::testing::Test
{
protected:
    // The count covers the whole class, so the tests compare with its value at the start rather
    // than with 0. TearDown runs after the test body has returned, when the body's local pointers
    // are gone.
    void SetUp() override { mLiveBefore = LVisualPart::GetLiveCount(); }
    void TearDown() override { EXPECT_EQ(LVisualPart::GetLiveCount(), mLiveBefore); }

    int32_t mLiveBefore = 0;
};

// ---------------------------------------------------------------------------
// Construction

TEST_F(VisualPartTest, ConstructorChoosesTintedCopyFilledBitmapOrFlatColour)
{
    const RCPtr<LBitmap> image = CoordinateBitmap(4, 3);
    const RCPtr<LBitmap> mask = MakeBitmap(2, 2, [](int32_t, int32_t) { return 0x80336699u; });
    const std::vector<uint32_t> imagePixels = PixelsOf(*image);
    const std::vector<uint32_t> maskPixels = PixelsOf(*mask);

    enum class Drawn
    {
        TheImage,  // the given image itself
        NewBitmap, // a bitmap of the part's own
        Nothing,   // a flat colour part
    };
    // How the colours come about: at half strength, red over 0xFF00005A gives 255 / 2 = 0x80 red
    // and 0x5A / 2 = 0x2D blue. The mask keeps its alpha 0x80 and takes the green. The factor 0.5
    // halves a colour's own alpha 0x80 to 0x40, both in the filled bitmap and in the flat colour.
    struct Case
    {
        const char* what;
        bool withImage;
        RCPtr<LColorizer> colorizer;
        float alpha;
        bool withMask;
        Drawn drawn;
        // An image's own size wins over the 7 x 5 passed in. With a mask the part is 7 x 5 though
        // its bitmap is only 2 x 2, so the two sizes are checked apart.
        int32_t width, height;    // the part's natural size
        int32_t bitmapW, bitmapH; // the drawn bitmap's size
        uint32_t pixel00;         // the part's colour at (0, 0)
    } cases[] = {
        {"image alone: the size argument is ignored", true, nullptr, 1, false, Drawn::TheImage, 4, 3, 4, 3,
         Coord(0, 0)},
        {"image and mask without colorizer", true, nullptr, 1, true, Drawn::TheImage, 4, 3, 4, 3,
         Coord(0, 0)},
        {"image tinted red", true, Solid(0xFFFF0000), 1, false, Drawn::NewBitmap, 4, 3, 4, 3, 0xFFFF0000},
        {"image tinted at half strength", true, Solid(0xFFFF0000), 0.5f, false, Drawn::NewBitmap, 4, 3, 4, 3,
         0xFF80002D},
        {"mask tinted: the mask's copy, the size given", false, Solid(0xFF00FF00), 1, true, Drawn::NewBitmap,
         7, 5, 2, 2, 0x8000FF00},
        {"gradient of one colour: a fill", false, Gradient(0x80102030, 0x80102030), 0.5f, false,
         Drawn::NewBitmap, 7, 5, 7, 5, 0x40102030},
        {"solid colour alone: flat", false, Solid(0x80FF0000), 0.5f, false, Drawn::Nothing, 7, 5, 0, 0,
         0x40FF0000},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        RCPtr<LVisualPart> part(new LVisualPart(u"p", c.withImage ? image : nullptr, 7, 5, kResizeStretch,
                                                c.colorizer, c.alpha, c.withMask ? mask : nullptr));
        EXPECT_EQ(part->GetWidth(), c.width);
        EXPECT_EQ(part->GetHeight(), c.height);
        // The part keeps its mask also when the tint has already gone into a new bitmap, or when
        // no colorizer uses it.
        EXPECT_TRUE(part->GetMask() == (c.withMask ? mask : RCPtr<LBitmap>()));
        switch (c.drawn)
        {
        case Drawn::TheImage:
            EXPECT_EQ(part->GetBitmap().Get(), image.Get());
            break;
        case Drawn::NewBitmap:
            ASSERT_TRUE(part->GetBitmap());
            // Different addresses show that the tint went into a new bitmap and not into one the
            // caller still holds.
            EXPECT_NE(part->GetBitmap().Get(), image.Get());
            EXPECT_NE(part->GetBitmap().Get(), mask.Get());
            EXPECT_EQ(part->GetBitmap()->GetWidth(), c.bitmapW);
            EXPECT_EQ(part->GetBitmap()->GetHeight(), c.bitmapH);
            break;
        case Drawn::Nothing:
            EXPECT_FALSE(part->GetBitmap());
            break;
        }
        EXPECT_EQ(part->GetColorAtPoint(PointT<int32_t>(0, 0)), c.pixel00);
        // The given images are never tinted.
        EXPECT_EQ(PixelsOf(*image), imagePixels);
        EXPECT_EQ(PixelsOf(*mask), maskPixels);
    }
}

// The prefix names the function that refused: ApplyColorizer for image plus mask,
// CreateGradientFilledBitmap for differing gradient colours, CreateColorizedBitmap for a width of
// 0. The exception leaves the constructor, so no part exists afterwards, and TearDown checks that
// the live count agrees.
TEST_F(VisualPartTest, TintingErrorsOfTheConstructorAreThrown)
{
    const RCPtr<LBitmap> image = CoordinateBitmap(4, 3);
    struct Case
    {
        const char* what;
        std::function<void()> make;
        const char* prefix;
    } cases[] = {
        {"image and mask",
         [&] { RCPtr<LVisualPart>(new LVisualPart(u"p", image, 0, 0, 0, Solid(0xFFFF0000), 1, image)); },
         "Domain Error : SV::LBitmap::ApplyColorizer : "},
        {"gradient of two colours",
         [&]
         {
             RCPtr<LVisualPart>(
                 new LVisualPart(u"p", nullptr, 4, 4, 0, Gradient(0xFF000000, 0xFFFFFFFF), 1, nullptr));
         },
         "Domain Error : SV::LBitmap::CreateGradientFilledBitmap : "},
        {"gradient fill of no size",
         [&]
         {
             RCPtr<LVisualPart>(
                 new LVisualPart(u"p", nullptr, 0, 4, 0, Gradient(0xFF000000, 0xFF000000), 1, nullptr));
         },
         "Runtime Error : SV::LBitmap::CreateColorizedBitmap : "},
    };
    for (const Case& c : cases)
    {
        const std::string message = ThrownMessage(c.make);
        EXPECT_TRUE(StartsWith(message, c.prefix)) << c.what << ": " << message;
    }
}

// An image part needs an image and a colour part a colorizer; a colorizer does not stand in for
// the image of CreateWithImage. The factories answer null at once, while the constructor used
// directly accepts a part with neither and leaves the error to its first use.
TEST_F(VisualPartTest, FactoriesAnswerNullWithoutTheirMaterial)
{
    EXPECT_FALSE(LVisualPart::CreateWithImage(u"p", nullptr, 0, Solid(0xFF000000), 1, nullptr));
    EXPECT_FALSE(LVisualPart::CreateWithoutImage(u"p", nullptr, 4, 4, 0, 1, nullptr));
    RCPtr<LVisualPart> part =
        LVisualPart::CreateWithoutImage(u"fill", Solid(0xFF000000), 4, 5, 2, 0.5f, nullptr);
    ASSERT_TRUE(part);
    EXPECT_TRUE(part->GetName() == WideString(u"fill"));
    EXPECT_EQ(part->GetResizeType(), 2);
    EXPECT_EQ(part->GetColorizerAlpha(), 0.5f);
    EXPECT_FALSE(part->GetDescriptor());
}

// ---------------------------------------------------------------------------
// Draw

TEST_F(VisualPartTest, DrawAsksTheRendererForOneBitmapOrOneFill)
{
    const RCPtr<LBitmap> image = CoordinateBitmap(4, 3);
    struct Expected
    {
        std::string what;
        RectL rect;
        uint32_t argb;
        // Compared for DrawBitmap only, so the rows for fills leave it at -1.
        int32_t resizeType = -1;
    };
    // Draw rounds the size first and then halves the free room in integers. A colour of 10 x 6 at
    // 25 x 10 starts at (25 - 10) / 2 = 7 and (10 - 6) / 2 = 2. At 24.5 x 9.5 that order shows: an
    // unrounded 9.5 would give 1.75 and a top edge of 1. In 5 x 3 the halves are -2 and -1, since
    // C++ integer division drops the fraction.
    struct Case
    {
        const char* what;
        RCPtr<LVisualPart> part;
        // An image part hands the whole rounded rectangle and its resize type to the renderer,
        // which does the stretching, tiling or centring. A colour part has to work out its
        // rectangle itself, as a fill carries no resize type.
        PointT<float> size;
        std::vector<Expected> expected;
    } cases[] = {
        {"image: size rounded half away from zero",
         ImagePart(image, kResizeStretch),
         {10.5f, 4.49f},
         {{"DrawBitmap", RectL(0, 0, 11, 4), 0, kResizeStretch}}},
        {"image tiled", ImagePart(image, kResizeTile), {8, 6}, {{"DrawBitmap", RectL(0, 0, 8, 6), 0, 1}}},
        {"image centred", ImagePart(image, kResizeCenter), {2, 2}, {{"DrawBitmap", RectL(0, 0, 2, 2), 0, 2}}},
        {"colour stretched",
         ColorPart(0xFF112233, 10, 6, kResizeStretch),
         {25, 10},
         {{"FillRect", RectL(0, 0, 25, 10), 0xFF112233}}},
        {"colour tiled fills all",
         ColorPart(0xFF112233, 10, 6, kResizeTile),
         {25, 10},
         {{"FillRect", RectL(0, 0, 25, 10), 0xFF112233}}},
        {"colour centred",
         ColorPart(0xFF112233, 10, 6, kResizeCenter),
         {25, 10},
         {{"FillRect", RectL(7, 2, 10, 6), 0xFF112233}}},
        {"colour centred, size rounded first",
         ColorPart(0xFF112233, 10, 6, kResizeCenter),
         {24.5f, 9.5f},
         {{"FillRect", RectL(7, 2, 10, 6), 0xFF112233}}},
        {"colour centred in less room: halves toward zero",
         ColorPart(0xFF112233, 10, 6, kResizeCenter),
         {5, 3},
         {{"FillRect", RectL(-2, -1, 10, 6), 0xFF112233}}},
        {"alpha factor 0.01",
         ColorPart(0xFF000000, 4, 4, kResizeStretch, 0.01f),
         {4, 4},
         {{"FillRect", RectL(0, 0, 4, 4), 0x03000000}}},
        {"colour alpha 0: nothing", ColorPart(0x00FFFFFF, 4, 4, kResizeStretch), {4, 4}, {}},
        {"alpha factor 0: nothing", ColorPart(0xFF000000, 4, 4, kResizeStretch, 0.0f), {4, 4}, {}},
        {"negative alpha factor: nothing", ColorPart(0xFF000000, 4, 4, kResizeStretch, -1.0f), {4, 4}, {}},
        {"alpha factor NaN: nothing", ColorPart(0xFF000000, 4, 4, kResizeStretch, kNaN), {4, 4}, {}},
    };
    // The alpha factor 0.01 gives 255 * 0.01 = 2.55, rounded to 3. A colour whose alpha comes out
    // as 0, negative or not a number must cause no renderer call at all.
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        RCPtr<RecordingRenderer> renderer(new RecordingRenderer());
        EXPECT_EQ(c.part->Draw(*renderer, c.size), 0);
        ASSERT_EQ(renderer->calls.size(), c.expected.size());
        for (size_t i = 0; i < c.expected.size(); ++i)
        {
            const RecordingRenderer::Call& got = renderer->calls[i];
            const Expected& want = c.expected[i];
            EXPECT_EQ(got.what, want.what);
            EXPECT_EQ(got.rect, want.rect)
                << got.rect.x << ", " << got.rect.y << ", " << got.rect.width << ", " << got.rect.height;
            EXPECT_EQ(got.argb, want.argb) << std::hex << got.argb;
            if (got.what == "FillRect")
                EXPECT_TRUE(got.blend);
            else
            {
                EXPECT_EQ(got.resizeType, want.resizeType);
                EXPECT_EQ(got.bitmap, c.part->GetBitmap().Get());
            }
        }
    }
}

// The constructor accepts the empty part; the error appears only on use, and its message carries
// the source file and line. The order of checks matters in the colour query: (4, 0) lies outside
// the 4 x 4 part and is answered without a colorizer, whereas (1, 1) needs one.
TEST_F(VisualPartTest, PartWithNeitherImageNorColorizerThrowsFromDrawAndColourQuery)
{
    RCPtr<LVisualPart> part(new LVisualPart(u"empty", nullptr, 4, 4, 0, nullptr, 1, nullptr));
    RCPtr<RecordingRenderer> renderer(new RecordingRenderer());
    const std::string draw = ThrownMessage([&] { part->Draw(*renderer, PointT<float>(4, 4)); });
    EXPECT_TRUE(StartsWith(draw, "Runtime Error : SV::LVisualPart::Draw : ")) << draw;
    EXPECT_NE(draw.find("src/framework/render/VisualPart.cpp : Line "), std::string::npos) << draw;
    const std::string query = ThrownMessage([&] { part->GetColorAtPoint(PointT<int32_t>(1, 1)); });
    EXPECT_TRUE(StartsWith(query, "Runtime Error : SV::LVisualPart::GetColorAtPoint : ")) << query;
    // A point outside the part is answered before the colorizer is needed.
    EXPECT_EQ(part->GetColorAtPoint(PointT<int32_t>(4, 0)), kOutside);
    EXPECT_TRUE(renderer->calls.empty());
}

// Pixels on an image surface, under a translation and a clip as a look
// draws its parts.
class VisualPartDrawFixture : public VisualPartTest
{
protected:
    // The base class takes the live count first, so parts that drawing leaves referenced count
    // against the test. The context is cast to its concrete type because the tests read the pixels
    // from its front surface.
    void SetUp() override
    {
        VisualPartTest::SetUp();
        renderer = LGDIRenderer::Create();
        RCPtr<LRenderContextInfo> made;
        renderer->InitRenderContextInfo(RectL(0, 0, 40, 30), nullptr, true, made);
        context = RCPtr<LGDIRenderContextInfo>(dynamic_cast<LGDIRenderContextInfo*>(made.Get()));
        renderer->RenderStart(context);
    }
    void TearDown() override
    {
        // The frame is finished while the context still exists. Both pointers are dropped before
        // the base class compares live counts, so that nothing they hold can keep a part alive at
        // that moment.
        renderer->RenderFinish(context);
        context = nullptr;
        renderer = nullptr;
        VisualPartTest::TearDown();
    }
    const Platform::Canvas& Canvas() const { return context->front->GetCanvas(); }

    RCPtr<LGDIRenderer> renderer;
    RCPtr<LGDIRenderContextInfo> context;
};

// The clip moves the origin to (5, 5), so the fill (7, 2, 10, 6) covers x 12 to 21 and y 7 to 12.
// The first two points are its corners; the other four lie one pixel beyond the left, top, right
// and bottom edges.
TEST_F(VisualPartDrawFixture, CentredColourLandsAtItsIntegerHalves)
{
    RCPtr<LVisualPart> part = ColorPart(0xFF0000FF, 10, 6, kResizeCenter);
    {
        // The guard ends with the block, so its clip and translation last only for this one
        // drawing.
        CAutoClip guard(renderer.Get(), CAutoClip::kPushClip, RectD(5, 5, 25, 10), RectD(5, 5, 25, 10));
        part->Draw(*renderer, PointT<float>(25, 10));
    }
    constexpr uint32_t B = 0xFF0000FF;
    ExpectPixels(Canvas(), {{12, 7, B}, {21, 12, B}, {11, 7, 0}, {12, 6, 0}, {22, 12, 0}, {21, 13, 0}});
}

// Stretched to 4 x 4, a pixel of the 2 x 2 image becomes a 2 x 2 block, so (1, 1) still shows (0,
// 0). The tiles start at x = 10: (13, 2) is local (3, 2), which modulo 2 is (1, 0), and (14, 1)
// gives (0, 1). The points (4, 0) and (15, 0) lie just past the drawn areas.
TEST_F(VisualPartDrawFixture, ImagePartsStretchAndTileFromTheCorner)
{
    const RCPtr<LBitmap> image = CoordinateBitmap(2, 2);
    RCPtr<LVisualPart> stretch = ImagePart(image, kResizeStretch);
    RCPtr<LVisualPart> tile = ImagePart(image, kResizeTile);
    {
        CAutoClip guard(renderer.Get(), CAutoClip::kPushClip, RectD(0, 0, 4, 4), RectD(0, 0, 4, 4));
        stretch->Draw(*renderer, PointT<float>(4, 4));
    }
    {
        CAutoClip guard(renderer.Get(), CAutoClip::kPushClip, RectD(10, 0, 5, 3), RectD(10, 0, 5, 3));
        tile->Draw(*renderer, PointT<float>(5, 3));
    }
    ExpectPixels(Canvas(), {{0, 0, Coord(0, 0)},
                            {1, 1, Coord(0, 0)},
                            {3, 3, Coord(1, 1)},
                            {2, 0, Coord(1, 0)},
                            {4, 0, 0},
                            {10, 0, Coord(0, 0)},
                            {13, 2, Coord(1, 0)},
                            {14, 1, Coord(0, 1)},
                            {15, 0, 0}});
}

// Black at alpha 0.01 is drawn with 3 of 255, so white becomes about 255 - 3 = 252; the bounds
// leave one step either way for rounding. The fill ends at pixel 3, so (4, 4) stays white.
TEST_F(VisualPartDrawFixture, FaintColourBlendsAndTransparentColourDrawsNothing)
{
    renderer->FillRect(RectL(0, 0, 40, 30), RGBAColor(1, 1, 1, 1), false);
    ColorPart(0xFF000000, 4, 4, kResizeStretch, 0.01f)->Draw(*renderer, PointT<float>(4, 4));
    const uint32_t faint = Canvas().GetPixel(1, 1);
    EXPECT_EQ(faint >> 24, 0xFFu);
    const uint32_t red = (faint >> 16) & 0xFF;
    EXPECT_GE(red, 251u) << std::hex << faint; // white darkened by about 1 %
    EXPECT_LE(red, 253u) << std::hex << faint;
    ExpectPixels(Canvas(), {{4, 4, 0xFFFFFFFF}});
}

// Converting a float that is NaN, infinite or too large to an integer is undefined in C++, and
// centring a part as wide as INT32_MAX can overflow. The test combines such sizes with image and
// colour parts and asks only that Draw returns without an exception; it checks no pixels.
TEST_F(VisualPartDrawFixture, HostileSizesDrawWithoutFault)
{
    renderer->FillRect(RectL(0, 0, 40, 30), RGBAColor(1, 1, 1, 1), false);
    const RCPtr<LBitmap> image = CoordinateBitmap(4, 4);
    const RCPtr<LVisualPart> parts[] = {ImagePart(image, kResizeStretch),
                                        ImagePart(image, kResizeTile),
                                        ImagePart(image, kResizeCenter),
                                        ColorPart(0xFF000000, 10, 6, kResizeCenter),
                                        ColorPart(0xFF000000, -10, -6, kResizeCenter),
                                        ColorPart(0xFF000000, INT32_MAX, INT32_MIN, kResizeCenter)};
    const PointT<float> sizes[] = {{0, 0},
                                   {-5, -5},
                                   {kNaN, kNaN},
                                   {1.0e9f, 1.0e9f},
                                   {3.0e38f, -3.0e38f},
                                   {-std::numeric_limits<float>::infinity(), 2}};
    for (const RCPtr<LVisualPart>& part : parts)
        for (const PointT<float>& size : sizes)
        {
            CAutoClip guard(renderer.Get(), CAutoClip::kPushClip, RectD(0, 0, 40, 30), RectD(0, 0, 40, 30));
            EXPECT_NO_THROW(part->Draw(*renderer, size)) << size.x << " x " << size.y;
        }
}

// ---------------------------------------------------------------------------
// Colour queries

TEST_F(VisualPartTest, ColourAtANaturalSizePoint)
{
    // A 4 x 3 rectangle at (5, 6) of a bigger image: the rectangle's pixels.
    const RCPtr<LBitmap> sheet = CoordinateBitmap(12, 12);
    // The sub-bitmap starts at (5, 6), so (3, 2) of the part is (8, 8) of the sheet. The sheet has
    // pixels around the rectangle, yet a point such as (4, 0) must not reach them.
    RCPtr<LVisualPart> image = ImagePart(sheet->CreateSubBitmap(5, 6, 4, 3), kResizeStretch);
    RCPtr<LVisualPart> color = ColorPart(0x80FF0000, 4, 3, kResizeStretch, 0.5f);
    // Image and colour parts must agree on what is outside, also for extreme coordinates. The
    // colour's alpha is 0x80 * 0.5 = 0x40.
    struct Case
    {
        int32_t x, y;
        uint32_t image, color;
    } cases[] = {
        {0, 0, Coord(5, 6), 0x40FF0000},
        {3, 2, Coord(8, 8), 0x40FF0000},
        {-1, 0, kOutside, kOutside},
        {4, 0, kOutside, kOutside},
        {0, 3, kOutside, kOutside},
        {0, -1, kOutside, kOutside},
        {INT32_MIN, INT32_MAX, kOutside, kOutside},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(image->GetColorAtPoint(PointT<int32_t>(c.x, c.y)), c.image) << c.x << ", " << c.y;
        EXPECT_EQ(color->GetColorAtPoint(PointT<int32_t>(c.x, c.y)), c.color) << c.x << ", " << c.y;
    }
}

// The query for a drawn size first turns away points outside that size, then treats a size equal
// to the natural one as a plain pixel query, and otherwise goes by resize type. Stretch scales the
// point and truncates, tile rounds and takes the remainder, centre subtracts half the free room
// and rounds.
TEST_F(VisualPartTest, ColourAtAPointOfTheDrawnPart)
{
    const RCPtr<LBitmap> image20 = CoordinateBitmap(20, 20);
    const RCPtr<LBitmap> image16 = CoordinateBitmap(16, 16);
    const RCPtr<LBitmap> image2 = CoordinateBitmap(2, 2);
    RCPtr<LVisualPart> stretch = ImagePart(image20, kResizeStretch);
    RCPtr<LVisualPart> tile = ImagePart(image16, kResizeTile);
    RCPtr<LVisualPart> center = ImagePart(image20, kResizeCenter);
    RCPtr<LVisualPart> center2 = ImagePart(image2, kResizeCenter);
    RCPtr<LVisualPart> colorCenter = ColorPart(0xFF123456, 10, 6, kResizeCenter);
    RCPtr<LVisualPart> colorStretch = ColorPart(0xFF123456, 10, 6, kResizeStretch);

    // Some rows worked out: stretched from 20 to 40, 39 * 20 / 40 = 19.5 gives 19. Tiled by 16,
    // 37.4 rounds to 37 and leaves 5, while 15.6 rounds to 16 and leaves 0. Centred in 30 x 40 the
    // image starts at (5, 10), so 5.5 becomes 0.5 and rounds to 1, and 24.5 becomes 19.5, rounds
    // to 20 and is outside.
    struct Case
    {
        const char* what;
        LVisualPart* part;
        PointT<float> point;
        PointT<float> size;
        // The size 2.000001 is close enough to 2 to count as natural, so 0.5 rounds to 1. At
        // 2.00001 the part is centred: 0.5 - 0.000005 lies below one half and rounds to 0. An
        // exact comparison of sizes would make the first case behave like the second.
        uint32_t expected;
    } cases[] = {
        {"natural size: the rounded point", stretch.Get(), {3.5f, 4.4f}, {20, 20}, Coord(4, 4)},
        {"natural size: 19.5 rounds out of the part", stretch.Get(), {19.5f, 0}, {20, 20}, kOutside},
        {"nearly natural size counts as natural",
         center2.Get(),
         {0.5f, 0.5f},
         {2.000001f, 2.000001f},
         Coord(1, 1)},
        {"a little more is centred", center2.Get(), {0.5f, 0.5f}, {2.00001f, 2.00001f}, Coord(0, 0)},
        {"stretch enlarged", stretch.Get(), {39, 39}, {40, 40}, Coord(19, 19)},
        {"stretch enlarged truncates", stretch.Get(), {1.9f, 0.5f}, {40, 40}, Coord(0, 0)},
        {"stretch reduced: first of the area", stretch.Get(), {9, 9}, {10, 10}, Coord(18, 18)},
        {"stretch reduced at the corner", stretch.Get(), {0, 0}, {10, 10}, Coord(0, 0)},
        {"stretch reduced in y only", stretch.Get(), {39, 9}, {40, 10}, Coord(19, 18)},
        {"tile", tile.Get(), {37.4f, 20}, {100, 40}, Coord(5, 4)},
        {"tile rounds before the remainder", tile.Get(), {15.6f, 0}, {100, 40}, Coord(0, 0)},
        {"centre", center.Get(), {5, 10}, {30, 40}, Coord(0, 0)},
        {"centre rounds half away from zero", center.Get(), {5.5f, 10}, {30, 40}, Coord(1, 0)},
        {"left of the centred image", center.Get(), {4, 10}, {30, 40}, kOutside},
        {"far corner of the centred image", center.Get(), {24.4f, 29.4f}, {30, 40}, Coord(19, 19)},
        {"right of the centred image", center.Get(), {24.5f, 10}, {30, 40}, kOutside},
        {"centre drawn smaller", center.Get(), {0, 0}, {10, 10}, Coord(5, 5)},
        // The fill of a 10 x 6 colour drawn at 25 x 10 covers (7, 2, 10, 6);
        // the query shifts by the exact half, 7.5, and rounds half away from
        // zero, so the fill's left edge itself (-0.5 -> -1) is outside.
        {"colour centred: the fill's left edge", colorCenter.Get(), {7, 2}, {25, 10}, kOutside},
        {"colour centred: just right of it", colorCenter.Get(), {7.01f, 2}, {25, 10}, 0xFF123456},
        {"colour centred: far corner", colorCenter.Get(), {16.9f, 7.4f}, {25, 10}, 0xFF123456},
        {"colour centred: past the far corner", colorCenter.Get(), {17, 7.4f}, {25, 10}, kOutside},
        {"colour stretched and reduced", colorStretch.Get(), {4.5f, 2.5f}, {5, 3}, 0xFF123456},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(c.part->GetColorAtPoint(c.point, c.size), c.expected)
            << c.what << std::hex << ": 0x" << c.part->GetColorAtPoint(c.point, c.size);
    }

    // One past the right or bottom edge, before it, and points that are not
    // numbers are outside for every resize type.
    for (LVisualPart* part : {stretch.Get(), tile.Get(), center.Get(), colorCenter.Get(), colorStretch.Get()})
    {
        // The size is 50 x 30, so 50 and 30 themselves are outside. The coordinate -0.1 would
        // round to pixel 0, which shows that the range is checked before rounding. Comparisons
        // with NaN are false, so the check has to ask whether the point is inside, not whether it
        // is outside.
        for (const PointT<float>& point :
             {PointT<float>(50, 10), PointT<float>(10, 30), PointT<float>(-0.1f, 1), PointT<float>(1, -0.1f),
              PointT<float>(kNaN, 1), PointT<float>(1, kNaN)})
        {
            EXPECT_EQ(part->GetColorAtPoint(point, PointT<float>(50, 30)), kOutside)
                << part->GetResizeType() << " at " << point.x << ", " << point.y;
        }
        EXPECT_EQ(part->GetColorAtPoint(PointT<float>(1, 1), PointT<float>(kNaN, 30)), kOutside);
    }
}

// When the drawn part is smaller than the image, one point stands for several pixels, and the
// query prefers an opaque one. In the first row (18, 19) wins over (19, 18) because columns come
// first; scanning by rows would reverse that. Without an opaque pixel the last one read is
// returned, transparent as it is.
TEST_F(VisualPartTest, ReducedStretchScansItsAreaColumnByColumn)
{
    // A 20 x 20 image drawn at 10 x 10: the point (9, 9) covers the image's
    // 2 x 2 area at (18, 18), read (18, 18), (18, 19), (19, 18), (19, 19).
    struct Case
    {
        const char* what;
        std::vector<PointT<int32_t>> opaque;
        uint32_t expected;
    } cases[] = {
        {"the first opaque pixel down the first column", {{19, 18}, {18, 19}}, Coord(18, 19)},
        {"the second column", {{19, 18}, {19, 19}}, Coord(19, 18)},
        {"only the last", {{19, 19}}, Coord(19, 19)},
        {"none opaque: the last pixel read", {}, Coord(19, 19) & 0x00FFFFFF},
        {"opaque pixels outside the area do not count", {{17, 17}, {17, 18}}, Coord(19, 19) & 0x00FFFFFF},
    };
    for (const Case& c : cases)
    {
        // The listed pixels are opaque; the others have alpha 0 but keep their coordinates in the
        // colour, so the result tells which pixel was read.
        const RCPtr<LBitmap> image = MakeBitmap(20, 20,
                                                [&](int32_t x, int32_t y)
                                                {
                                                    for (const PointT<int32_t>& p : c.opaque)
                                                        if (p.x == x && p.y == y)
                                                            return Coord(x, y);
                                                    return Coord(x, y) & 0x00FFFFFF;
                                                });
        RCPtr<LVisualPart> part = ImagePart(image, kResizeStretch);
        EXPECT_EQ(part->GetColorAtPoint(PointT<float>(9, 9), PointT<float>(10, 10)), c.expected) << c.what;
    }

    // A 4 x 4 image at 2 x 2: the point (1.9, 1.9) covers (3, 3, 2, 2), half
    // of it beyond the image.  The image's pixel when it is opaque, else the
    // last pixel of the area, (4, 4), which is outside.
    const RCPtr<LBitmap> opaque = CoordinateBitmap(4, 4);
    // The point scales to 1.9 * 4 / 2 = 3.8, truncated to 3, and the area is 4 / 2 = 2 wide, so it
    // spans 3 and 4 in both directions. Only (3, 3) lies in the image.
    const RCPtr<LBitmap> clear =
        MakeBitmap(4, 4, [](int32_t x, int32_t y) { return Coord(x, y) & 0xFFFFFF; });
    EXPECT_EQ(
        ImagePart(opaque, kResizeStretch)->GetColorAtPoint(PointT<float>(1.9f, 1.9f), PointT<float>(2, 2)),
        Coord(3, 3));
    EXPECT_EQ(
        ImagePart(clear, kResizeStretch)->GetColorAtPoint(PointT<float>(1.9f, 1.9f), PointT<float>(2, 2)),
        kOutside);
}

// Tiling takes the point modulo the part's width and height, and a remainder by 0 is undefined in
// C++, so a size of 0 has to be caught before it. A negative width is treated alike. The part
// still exists and has a colour; the query just finds no point inside it.
TEST_F(VisualPartTest, TilePartOfNoWidthOrHeightIsTransparentEverywhere)
{
    struct Case
    {
        int32_t width, height;
    } cases[] = {{0, 6}, {6, 0}, {0, 0}, {-3, 6}};
    for (const Case& c : cases)
    {
        RCPtr<LVisualPart> part = ColorPart(0xFF123456, c.width, c.height, kResizeTile);
        for (const PointT<float>& point : {PointT<float>(0, 0), PointT<float>(3.4f, 2), PointT<float>(49, 9)})
        {
            EXPECT_EQ(part->GetColorAtPoint(point, PointT<float>(50, 10)), kOutside)
                << c.width << " x " << c.height << " at " << point.x << ", " << point.y;
        }
    }
    // The same part as the skin gives it.
    RCPtr<LVisualPartDescriptor> descriptor = LVisualPartDescriptor::CreateWithoutImage(
        u"rule", Solid(0xFF000000), 0, 2, kResizeTile, 1.0f, ImageRect());
    RCPtr<LVisualPart> part = descriptor->GetVisualPart();
    ASSERT_TRUE(part);
    EXPECT_EQ(part->GetColorAtPoint(PointT<float>(10, 1), PointT<float>(120, 2)), kOutside);
}

// The factory lets the type 7 through. At natural size the pixel is read directly and the type
// does not matter; at 8 x 8 the query must choose by type and throws.
TEST_F(VisualPartTest, UnknownResizeTypeThrowsUnlessDrawnAtItsNaturalSize)
{
    RCPtr<LVisualPart> part = ImagePart(CoordinateBitmap(4, 4), 7);
    EXPECT_EQ(part->GetColorAtPoint(PointT<float>(1, 2), PointT<float>(4, 4)), Coord(1, 2));
    const std::string message =
        ThrownMessage([&] { part->GetColorAtPoint(PointT<float>(1, 2), PointT<float>(8, 8)); });
    EXPECT_TRUE(StartsWith(message, "Runtime Error : SV::LVisualPart::GetColorAtPoint : ")) << message;
    // Outside the drawn rectangle is answered first.
    EXPECT_EQ(part->GetColorAtPoint(PointT<float>(8, 2), PointT<float>(8, 8)), kOutside);
}

// ---------------------------------------------------------------------------
// The descriptor's cache

// A descriptor that counts its destruction.
class CountedDescriptor : public LVisualPartDescriptor
{
public:
    // The counter belongs to the test and is reached through a pointer, since the descriptor is
    // gone by the time the test looks. It must outlive the last reference to the descriptor.
    CountedDescriptor(const RCPtr<LColorizer>& colorizer, int* destroyed)
        : LVisualPartDescriptor(u"counted", ImageRect(), kResizeStretch, colorizer, 4, 4, 1.0f, ImageRect()),
          mDestroyed(destroyed)
    {
    }

protected:
    ~CountedDescriptor() override { ++*mDestroyed; }

private:
    int* mDestroyed;
};

// Part and descriptor refer to each other, a cycle that plain counting would never free. The part
// therefore knows how many of its references come from the cache, its self-references. When only
// those are left, it gives them up and is destroyed, and the descriptor's cache is empty again.
TEST_F(VisualPartTest, PartHeldOnlyByItsDescriptorIsDestroyedAndRebuiltOnNextUse)
{
    RCPtr<LVisualPartDescriptor> descriptor = LVisualPartDescriptor::CreateWithoutImage(
        u"fill", Solid(0xFF00FF00), 4, 4, kResizeStretch, 1.0f, ImageRect());
    EXPECT_FALSE(descriptor->GetCachedVisualPart());

    RCPtr<LVisualPart> first = descriptor->GetVisualPart();
    ASSERT_TRUE(first);
    EXPECT_EQ(LVisualPart::GetLiveCount(), mLiveBefore + 1);
    // The cache hands out the base type, hence the cast. The returned pointer is a temporary that
    // drops its reference at the end of the statement, before the counts below are read.
    EXPECT_EQ(descriptor->GetCachedVisualPart().Get(), static_cast<LRefCountedObject*>(first.Get()));
    EXPECT_EQ(first->GetDescriptor().Get(), descriptor.Get());
    // The cache's reference is included in the total, so 1 of 2 leaves one outside holder.
    EXPECT_EQ(first->GetSelfRefCount(), 1);
    EXPECT_EQ(first->GetRefCount(), 2); // ours and the cache's

    // Looks built from the descriptor share the part.
    RCPtr<LVisualPart> second = descriptor->GetVisualPart();
    EXPECT_EQ(second.Get(), first.Get());
    EXPECT_EQ(LVisualPart::GetLiveCount(), mLiveBefore + 1);

    // One holder goes: the part stays, cached.
    first = nullptr;
    EXPECT_EQ(LVisualPart::GetLiveCount(), mLiveBefore + 1);
    EXPECT_TRUE(descriptor->GetCachedVisualPart());

    // The last holder goes: the part is destroyed and the cache emptied.
    second = nullptr;
    EXPECT_EQ(LVisualPart::GetLiveCount(), mLiveBefore);
    EXPECT_FALSE(descriptor->GetCachedVisualPart());

    // The next use builds a new part.
    RCPtr<LVisualPart> third = descriptor->GetVisualPart();
    ASSERT_TRUE(third);
    EXPECT_EQ(LVisualPart::GetLiveCount(), mLiveBefore + 1);
    EXPECT_EQ(third->GetColorAtPoint(PointT<int32_t>(0, 0)), 0xFF00FF00u);
    third = nullptr;
    EXPECT_EQ(LVisualPart::GetLiveCount(), mLiveBefore);
}

// The same cycle seen from the descriptor's side. Once the test and the docked part let go of the
// descriptor, the part's reference alone holds it. Releasing the part then drops the cache's
// reference too, and neither object has a holder left.
TEST_F(VisualPartTest, PartKeepsItsDescriptorAliveAndBothGoWithTheLastHolder)
{
    // Declared before the pointers, so it is destroyed after them and the descriptor's destructor
    // can still write to it.
    int destroyed = 0;
    RCPtr<LVisualPartDescriptor> descriptor(new CountedDescriptor(Solid(0xFF000000), &destroyed));
    RCPtr<LDockedPart> docked = LDockedPart::Create(descriptor, DockedPlacement());
    RCPtr<LVisualPart> part = docked->GetVisualPart();
    ASSERT_TRUE(part);
    EXPECT_EQ(part.Get(), descriptor->GetVisualPart().Get());
    // Asking twice for the part added no lasting reference: one is held here, one by the cache.
    EXPECT_EQ(part->GetRefCount(), 2);

    // The skin lets go of its descriptors while a control still shows the part.
    descriptor = nullptr;
    docked = nullptr;
    EXPECT_EQ(destroyed, 0);
    EXPECT_TRUE(part->GetDescriptor());

    // The control lets go: the cycle is broken, both are destroyed.
    part = nullptr;
    EXPECT_EQ(destroyed, 1);
    EXPECT_EQ(LVisualPart::GetLiveCount(), mLiveBefore);
}

TEST_F(VisualPartTest, PartNotBuiltByADescriptorIsDestroyedWithItsLastReference)
{
    RCPtr<LVisualPart> part = ColorPart(0xFF000000, 2, 2, kResizeStretch);
    EXPECT_EQ(LVisualPart::GetLiveCount(), mLiveBefore + 1);
    EXPECT_EQ(part->CanDestroy(), 1); // no self-reference: nothing to drop
    part = nullptr;
    EXPECT_EQ(LVisualPart::GetLiveCount(), mLiveBefore);
}

// A docked part may be created without a part descriptor; the query then answers null instead of
// following the null pointer.
TEST_F(VisualPartTest, DockedPartWithoutPartDescriptorHasNoVisualPart)
{
    RCPtr<LDockedPart> docked = LDockedPart::Create(nullptr, DockedPlacement());
    EXPECT_FALSE(docked->GetVisualPart());
}

// ---------------------------------------------------------------------------
// The builders, from image files

// Images the builder tests load as program resources.
struct BuilderImages
{
    std::vector<uint8_t> sheet;
    std::vector<uint8_t> mask;
    // The entries point into sheet and mask, and the table points into the entries, so none of
    // these vectors may change once the table is registered.
    std::vector<ProgramResource> entries;
    ProgramResourceTable table{};

    BuilderImages()
    {
        // The sheet carries its coordinates in its pixels, so a cut-out can be recognised; the
        // mask is an even half-transparent white. The tests load them by paths such as
        // ::visualparttest_sheet.png.
        Platform::PixelImage image;
        image.width = 12;
        image.height = 10;
        for (int32_t y = 0; y < image.height; ++y)
            for (int32_t x = 0; x < image.width; ++x)
                image.pixels.push_back(Coord(x, y));
        EXPECT_TRUE(Platform::EncodePngToMemory(image, sheet));
        Platform::PixelImage maskImage;
        maskImage.width = 6;
        maskImage.height = 6;
        maskImage.pixels.assign(36, 0x80FFFFFFu);
        EXPECT_TRUE(Platform::EncodePngToMemory(maskImage, mask));
        entries.push_back({kProgramResourceTypeImage, "VISUALPARTTEST_SHEET_PNG", sheet.data(),
                           sheet.data() + sheet.size()});
        entries.push_back(
            {kProgramResourceTypeImage, "VISUALPARTTEST_MASK_PNG", mask.data(), mask.data() + mask.size()});
        // Taken after the last push_back, since a growing vector may move its elements and would
        // leave the table pointing at freed memory.
        table = {entries.data(), entries.size()};
        RegisterProgramResources(table);
    }
    ~BuilderImages() { UnregisterProgramResources(table); }
};

void UseBuilderImages()
{
    // A function-local static is built on the first call only, so several tests can ask for the
    // images without registering them twice. They stay registered until the process ends, when the
    // destructor withdraws the table before the vectors are freed.
    static BuilderImages images;
}

// Follows a part from file to pixels. Rectangles are given as x, y, width, height, so (3, 2) of
// the first part is (8, 8) of the sheet. For the masked part the mask supplies alpha 0x80 and the
// colorizer the red, which makes 0x80FF0000.
TEST_F(VisualPartTest, BuilderCutsImageAndMaskOutOfTheirFiles)
{
    UseBuilderImages();
    // Counted before a descriptor loads a file. The blocks below release their parts before the
    // count is compared at the end.
    const size_t bitmapsBefore = LBitmap::GetCacheCount();
    const ImageRect sheet(u"::visualparttest_sheet.png", 5, 6, 4, 3);
    const ImageRect mask(u"::visualparttest_mask.png", 1, 1, 3, 2);
    {
        // The image's rectangle, untinted.
        RCPtr<LVisualPart> part =
            LVisualPartDescriptor::CreateWithImage(u"plain", sheet, kResizeTile, nullptr, 1.0f, ImageRect())
                ->GetVisualPart();
        // The descriptor was a temporary of the statement above; the part's own reference is what
        // keeps it alive from here on.
        ASSERT_TRUE(part);
        EXPECT_EQ(part->GetWidth(), 4);
        EXPECT_EQ(part->GetHeight(), 3);
        EXPECT_EQ(part->GetResizeType(), kResizeTile);
        EXPECT_EQ(part->GetColorAtPoint(PointT<int32_t>(0, 0)), Coord(5, 6));
        EXPECT_EQ(part->GetColorAtPoint(PointT<int32_t>(3, 2)), Coord(8, 8));
        EXPECT_EQ(part->GetColorAtPoint(PointT<int32_t>(4, 0)), kOutside);
        EXPECT_TRUE(part->GetName() == WideString(u"plain"));
    }
    {
        // Tinted: a copy; the cached file image keeps its pixels.
        RCPtr<LVisualPart> part = LVisualPartDescriptor::CreateWithImage(u"tinted", sheet, kResizeStretch,
                                                                         Solid(0xFF0000FF), 1.0f, ImageRect())
                                      ->GetVisualPart();
        ASSERT_TRUE(part);
        EXPECT_EQ(part->GetColorAtPoint(PointT<int32_t>(1, 1)), 0xFF0000FFu);
        RCPtr<LBitmap> file = LBitmap::GetBitmap(u"::visualparttest_sheet.png");
        // Pixel (6, 7) of the file is the one under (1, 1) of the part, so a tint applied in place
        // would show here.
        EXPECT_EQ(file->GetPixel(6, 7).ToARGB(), Coord(6, 7));
    }
    {
        // A colour through a mask: the mask's rectangle tinted, the size the
        // descriptor's.
        RCPtr<LVisualPart> part = LVisualPartDescriptor::CreateWithoutImage(u"masked", Solid(0xFFFF0000), 9,
                                                                            9, kResizeStretch, 1.0f, mask)
                                      ->GetVisualPart();
        ASSERT_TRUE(part);
        EXPECT_EQ(part->GetWidth(), 9);
        ASSERT_TRUE(part->GetBitmap());
        EXPECT_EQ(part->GetBitmap()->GetWidth(), 3);
        EXPECT_EQ(part->GetBitmap()->GetHeight(), 2);
        EXPECT_EQ(part->GetColorAtPoint(PointT<int32_t>(2, 1)), 0x80FF0000u);
    }
    // Nothing of the files stays loaded once the parts are gone.
    EXPECT_EQ(LBitmap::GetCacheCount(), bitmapsBefore);
}

// There are two kinds of failure. Missing material, an image that does not load or neither image
// nor colorizer, gives a null part in silence. Errors thrown while tinting do not leave
// GetVisualPart: it logs one line with the part's name and answers null, so one bad part need not
// stop its caller.
TEST_F(VisualPartTest, BuilderGivesNoPartForWhatCannotBeDrawn)
{
    UseBuilderImages();
    const ImageRect sheet(u"::visualparttest_sheet.png", 0, 0, 4, 4);
    const ImageRect mask(u"::visualparttest_mask.png", 0, 0, 4, 4);
    struct Case
    {
        const char* what;
        RCPtr<LVisualPartDescriptor> descriptor;
        bool logged; // a debug-output line names the part
    } cases[] = {
        {"missing image",
         LVisualPartDescriptor::CreateWithImage(u"gone", ImageRect(u"::visualparttest_none.png", 0, 0, 4, 4),
                                                0, nullptr, 1.0f, ImageRect()),
         false},
        {"no image and no colorizer",
         RCPtr<LVisualPartDescriptor>(
             new LVisualPartDescriptor(u"bare", ImageRect(), 0, nullptr, 4, 4, 1.0f, ImageRect())),
         false},
        {"image and mask with a colorizer",
         LVisualPartDescriptor::CreateWithImage(u"imageAndMask", sheet, 0, Solid(0xFF000000), 1.0f, mask),
         true},
        {"gradient fill",
         LVisualPartDescriptor::CreateWithoutImage(u"gradient", Gradient(0xFF000000, 0xFFFFFFFF), 4, 4, 0,
                                                   1.0f, ImageRect()),
         true},
        {"gradient of no size",
         LVisualPartDescriptor::CreateWithoutImage(u"flat", Gradient(0xFF000000, 0xFF000000), 0, 0, 0, 1.0f,
                                                   ImageRect()),
         true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        ::testing::internal::CaptureStderr();
        RCPtr<LVisualPart> part;
        EXPECT_NO_THROW(part = c.descriptor->GetVisualPart());
        const std::string output = ::testing::internal::GetCapturedStderr();
        EXPECT_FALSE(part);
        // A failure leaves nothing in the cache, which is what makes the second attempt below
        // possible.
        EXPECT_FALSE(c.descriptor->GetCachedVisualPart());
        const NarrowString narrow = NarrowFromWide(c.descriptor->GetName());
        const std::string name(narrow.GetData(), narrow.GetLength());
        if (c.logged)
        {
            EXPECT_NE(output.find("Visual part \"" + name + "\" cannot be built: "), std::string::npos)
                << output;
            EXPECT_EQ(std::count(output.begin(), output.end(), '\n'), 1) << output;
        }
        else
        {
            EXPECT_EQ(output, "");
        }
        // Asked again, it tries again (the image may have appeared).
        ::testing::internal::CaptureStderr();
        EXPECT_NO_THROW(part = c.descriptor->GetVisualPart());
        EXPECT_EQ(::testing::internal::GetCapturedStderr().empty(), !c.logged);
        EXPECT_FALSE(part);
    }
}

// Every part of a skin document read from a folder, hostile ones among
// them, is built or skipped without an error, and what is built draws and
// answers colour queries at any size.
TEST_F(VisualPartTest, EveryPartOfASkinFolderBuildsOrIsSkipped)
{
    // mkdtemp replaces the six X in place, so the pattern has to be a writable array and not a
    // pointer to a literal.
    char pattern[] = "/tmp/visual-part-test-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    const std::filesystem::path folder(pattern);
    Platform::PixelImage sheet;
    sheet.width = 8;
    sheet.height = 8;
    for (int32_t y = 0; y < 8; ++y)
        for (int32_t x = 0; x < 8; ++x)
            sheet.pixels.push_back(Coord(x, y));
    ASSERT_TRUE(Platform::EncodePng(sheet, folder / "sheet.png"));
    // Both files are created empty, and Load is still expected to return 0 with them. The
    // temporary streams close at the end of their statements, before the factory reads the folder.
    std::ofstream(folder / "StringTables.xml").flush();
    std::ofstream(folder / "FrameworkStrings.xml").flush();
    std::ofstream(folder / "Skins.xml") << R"(<?xml version="1.0" encoding="UTF-8"?>
<Sorvane_Skin_Definitions>
  <Application Name="PartTest">
    <Colorizers>
      <Colorizer Name="red" ColorType="SolidFill" Color="0xFFFF0000"/>
      <Colorizer Name="blend" ColorType="LinearGradient" Color="0xFF000000" GradientEndColor="0xFFFFFFFF"
                 GradientStartX="0" GradientStartY="0" GradientEndX="1" GradientEndY="1"/>
      <Colorizer Name="even" ColorType="RadialGradient" Color="0xFF00FF00" GradientEndColor="0xFF00FF00"
                 GradientStartX="0" GradientStartY="0" GradientEndX="1" GradientEndY="1"/>
    </Colorizers>
    <Parts>
      <Part Name="plain" Width="4" Height="3" ResizeType="Stretch" ImageFile="sheet.png" ImageLocX="1" ImageLocY="2"/>
      <Part Name="beyond" Width="5" Height="5" ResizeType="Tile" ImageFile="sheet.png" ImageLocX="6" ImageLocY="6"/>
      <Part Name="whole" Width="0" Height="0" ResizeType="Center" ImageFile="sheet.png" ImageLocX="0" ImageLocY="0"/>
      <Part Name="before" Width="3" Height="3" ResizeType="Stretch" ImageFile="sheet.png" ImageLocX="-2" ImageLocY="-2"/>
      <Part Name="tinted" Width="2" Height="2" ResizeType="Stretch" ImageFile="sheet.png" ImageLocX="0" ImageLocY="0"
            ColorizerName="red"/>
      <Part Name="masked" Width="3" Height="2" ResizeType="Tile" ColorizerName="red" ColorizerMaskFile="sheet.png"
            MaskLocX="4" MaskLocY="4"/>
      <Part Name="imageAndMask" Width="2" Height="2" ResizeType="Stretch" ImageFile="sheet.png" ImageLocX="0"
            ImageLocY="0" ColorizerName="red" ColorizerMaskFile="sheet.png" MaskLocX="0" MaskLocY="0"/>
      <Part Name="gradient" Width="6" Height="6" ResizeType="Stretch" ColorizerName="blend"/>
      <Part Name="evenGradient" Width="6" Height="6" ResizeType="Stretch" ColorizerName="even"/>
      <Part Name="evenGradientOfNoSize" Width="0" Height="6" ResizeType="Stretch" ColorizerName="even"/>
      <Part Name="missing" Width="4" Height="4" ResizeType="Stretch" ImageFile="none.png" ImageLocX="0" ImageLocY="0"/>
      <Part Name="rule" Width="0" Height="2" ResizeType="Tile" ColorizerName="red"/>
      <Part Name="negative" Width="-5" Height="-5" ResizeType="Center" ColorizerName="red"/>
      <Part Name="huge" Width="2147483647" Height="-2147483648" ResizeType="Tile" ColorizerName="red"/>
    </Parts>
  </Application>
</Sorvane_Skin_Definitions>
)";

    RCPtr<LControlFactory> factory = LControlFactory::Create(u"PartTest");
    ASSERT_EQ(factory->Load(WideString(folder.c_str()), 0x0409), 0);
    // All 14 parts of the document are kept, also those that cannot be built: loading gives
    // descriptors, and building is tried only in GetVisualPart.
    ASSERT_EQ(factory->GetParts().size(), 14u);

    // The sheet is 8 x 8. "beyond" starts at (6, 6) and overruns it but keeps its size of 5 x 5.
    // "before" starts at (-2, -2): its point (0, 0) is inside the part, so the bitmap decides and
    // gives 0 rather than kOutside. "rule", "negative" and "huge" are built, but with a width or
    // height of 0 or less no point lies inside them.
    struct Expected
    {
        const char16_t* name;
        bool built;
        int32_t width, height;
        uint32_t pixel00; // at natural size
    } expected[] = {
        {u"plain", true, 4, 3, Coord(1, 2)},
        {u"beyond", true, 5, 5, Coord(6, 6)},
        {u"whole", true, 8, 8, Coord(0, 0)}, // no size: the whole image
        {u"before", true, 3, 3, 0},          // outside the image: 0, as GetPixel
        {u"tinted", true, 2, 2, 0xFFFF0000},
        {u"masked", true, 3, 2, 0xFFFF0000},
        {u"imageAndMask", false, 0, 0, 0},
        {u"gradient", false, 0, 0, 0},
        {u"evenGradient", true, 6, 6, 0xFF00FF00},
        {u"evenGradientOfNoSize", false, 0, 0, 0},
        {u"missing", false, 0, 0, 0},
        {u"rule", true, 0, 2, kOutside},
        {u"negative", true, -5, -5, kOutside},
        {u"huge", true, INT32_MAX, INT32_MIN, kOutside},
    };

    RCPtr<LGDIRenderer> renderer = LGDIRenderer::Create();
    RCPtr<LRenderContextInfo> context;
    renderer->InitRenderContextInfo(RectL(0, 0, 32, 32), nullptr, true, context);
    renderer->RenderStart(context);
    ::testing::internal::CaptureStderr(); // the parts that cannot be built say so
    for (const Expected& e : expected)
    {
        const NarrowString narrow = NarrowFromWide(WideString(e.name));
        const std::string name(narrow.GetData(), narrow.GetLength());
        SCOPED_TRACE(name);
        RCPtr<LVisualPartDescriptor> descriptor = factory->FindPart(WideString(e.name));
        ASSERT_TRUE(descriptor);
        RCPtr<LVisualPart> part;
        ASSERT_NO_THROW(part = descriptor->GetVisualPart());
        ASSERT_EQ(bool(part), e.built);
        if (!part)
            continue;
        EXPECT_EQ(part->GetWidth(), e.width);
        EXPECT_EQ(part->GetHeight(), e.height);
        EXPECT_EQ(part->GetColorAtPoint(PointT<int32_t>(0, 0)), e.pixel00);
        // Only the absence of exceptions is checked here. The last point is the far corner, size
        // minus 1: for 0 x 0 it is negative, and for 1.0e9 the subtraction is lost in float
        // precision, so it falls on the edge itself.
        for (const PointT<float>& size : {PointT<float>(1, 1), PointT<float>(30, 7), PointT<float>(0, 0),
                                          PointT<float>(-3, 4), PointT<float>(1.0e9f, 1.0e9f)})
        {
            CAutoClip guard(renderer.Get(), CAutoClip::kPushClip, RectD(1, 1, 30, 30), RectD(1, 1, 30, 30));
            EXPECT_NO_THROW(part->Draw(*renderer, size));
            for (const PointT<float>& point : {PointT<float>(0, 0), PointT<float>(0.5f, 3.5f),
                                               PointT<float>(29, 6), PointT<float>(size.x - 1, size.y - 1)})
                EXPECT_NO_THROW(part->GetColorAtPoint(point, size));
        }
    }
    ::testing::internal::GetCapturedStderr();
    renderer->RenderFinish(context);
    std::filesystem::remove_all(folder);
}

} // namespace
} // namespace SV
