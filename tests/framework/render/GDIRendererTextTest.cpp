/*
 * Checks how the GDI renderer measures and draws text, against fixed numbers that hold when Arial
 * resolves to Liberation Sans. Drawing tests open a Pass on an off-screen target, call DrawText on
 * the renderer, and read the pixels back from the Pass through FindInk or SamePixels. Measuring
 * tests call GetFontMetrics and MeasureText with no pass open. The last test runs in a process of
 * its own, since it needs a font library that has not yet loaded its configuration.
 */
#include "framework/render/Font.h"
#include "framework/render/GDIRenderer.h"
#include "framework/render/MeasuringRenderer.h"
#include "platform/graphics/Canvas.h"
#include "platform/graphics/TextEngine.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <limits>
#include <string>
#include <unistd.h>

namespace SV_TEST_LOCAL
{

using namespace SV;

// Sizes are points, which become em pixels at 96 dpi: 8.25 * 96 / 72 = 11, and 12 gives 16. The
// metrics and pixel positions below follow from those em sizes.
RCPtr<LFont> Arial(float size, int32_t style = 0)
{
    return LFont::GetFont(WideString(u"Arial"), size, style);
}

struct InkBox
{
    // Because the edges are inclusive, an extent is right - left + 1, and the -1 defaults make
    // that 0 for an untouched box.
    int left = 0, top = 0, right = -1, bottom = -1; // inclusive
    int pixels = 0;
    bool Empty() const { return pixels == 0; }
};

// A pixel counts as ink at any alpha above 0, so the faintest antialiased fringe widens the box.
// Tests on edges therefore mostly allow a pixel or two.
InkBox FindInk(const Platform::Canvas& canvas)
{
    InkBox box;
    // Starting past the far edges lets the first ink pixel win each std::min. A blank 40 x 20
    // canvas keeps left 40, top 20, right -1 and bottom -1, so ask Empty() before using the edges.
    box.left = canvas.GetWidth();
    box.top = canvas.GetHeight();
    for (int y = 0; y < canvas.GetHeight(); ++y)
        for (int x = 0; x < canvas.GetWidth(); ++x)
            if ((canvas.GetPremultipliedPixel(x, y) >> 24) != 0)
            {
                ++box.pixels;
                box.left = std::min(box.left, x);
                box.top = std::min(box.top, y);
                box.right = std::max(box.right, x);
                box.bottom = std::max(box.bottom, y);
            }
    return box;
}

// Both canvases must have the same size, as the loops take their bounds from a alone. The
// comparison is exact, alpha included, with no tolerance for antialiasing.
bool SamePixels(const Platform::Canvas& a, const Platform::Canvas& b)
{
    for (int y = 0; y < a.GetHeight(); ++y)
        for (int x = 0; x < a.GetWidth(); ++x)
            if (a.GetPremultipliedPixel(x, y) != b.GetPremultipliedPixel(x, y))
                return false;
    return true;
}

// A renderer whose text scale a test can set inside a pass.
class ScalableRenderer : public LGDIRenderer
{
public:
    void SetScale(float value) { scale = value; }
    // Needs no pass: the resolution test sets it on an idle renderer and then measures.
    void SetDpi(int32_t value) { dpi = value; }
};

// A pass on an off-screen target of the size; the target's pixels stay
// readable after Finish.
class Pass
{
public:
    // EXPECT rather than ASSERT, because a fatal assertion returns from the function and gtest
    // does not allow that in a constructor. The context filled in here must be the one handed to
    // RenderStart and later to RenderFinish.
    Pass(LGDIRenderer& renderer, int width, int height) : mRenderer(renderer)
    {
        EXPECT_EQ(renderer.InitRenderContextInfo(RectL(0, 0, width, height), nullptr, true, mContext), S_OK);
        renderer.RenderStart(mContext);
    }
    // Ends the pass on each way out of a test, including the early return of a failed ASSERT.
    ~Pass() { Finish(); }

    // May be called more than once: the flag lets RenderFinish run a single time, so an explicit
    // Finish followed by the destructor is fine.
    void Finish()
    {
        if (mActive)
            mRenderer.RenderFinish(mContext);
        mActive = false;
    }
    // The cast relies on an LGDIRenderer having made the context. The reference points into that
    // context, which mContext keeps alive, so it must not outlast the Pass.
    const Platform::Canvas& Canvas() const
    {
        return static_cast<LGDIRenderContextInfo*>(mContext.Get())->front->GetCanvas();
    }

private:
    // Not owned, so the renderer has to outlive the Pass. Tests declare the renderer first, and
    // locals are destroyed in reverse order.
    LGDIRenderer& mRenderer;
    RCPtr<LRenderContextInfo> mContext;
    bool mActive = true;
};

// Explains failures elsewhere: if another font stands in for Arial, the pinned numbers in the
// later tests fail too, and this message names the font that was found.
TEST(GDIRendererTextTest, ArialIsLiberationSans)
{
    Platform::FontSpec spec;
    spec.face = "Arial";
    spec.emPixels = 11.0;
    const std::string family = Platform::TextEngine::Get().GetFont(spec)->GetResolvedFamily();
    ASSERT_EQ(family, "Liberation Sans")
        << "\"Arial\" resolves to \"" << family
        << "\" instead of Liberation Sans (Debian package fonts-liberation2, installed by "
           "scripts/install-deps.sh); the pinned text metrics below cannot hold";
}

// Ascent is negative because it is measured upwards from the baseline. Height, ascent and descent
// are each rounded away from zero: at em 16, 18.40 becomes 19, 14.48 becomes -15 and 3.39 becomes
// 4. Underline and strikeout leave the numbers as they are.
TEST(GDIRendererTextTest, FontMetricsArePinned)
{
    RCPtr<LGDIRenderer> renderer = LGDIRenderer::Create();
    struct Case
    {
        float size;
        int32_t style;
        int32_t height, ascent, descent;
    } cases[] = {
        {8.25f, 0, 13, -10, 3},
        {15.75f, 0, 25, -20, 5},
        {8.25f, LFont::kUnderline | LFont::kStrikeOut, 13, -10, 3},
        {9.0f, 0, 14, -11, 3},  // em 12: 13.80 / 10.86 / 2.54
        {12.0f, 0, 19, -15, 4}, // em 16: 18.40 / 14.48 / 3.39
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.size);
        int32_t height = 0, ascent = 0, descent = 0;
        ASSERT_EQ(renderer->GetFontMetrics(Arial(c.size, c.style), height, ascent, descent), S_OK);
        EXPECT_EQ(height, c.height);
        EXPECT_EQ(ascent, c.ascent);
        EXPECT_EQ(descent, c.descent);
    }
}

TEST(GDIRendererTextTest, FontsMeasureThemselvesThroughTheDefaultMeasuringRenderer)
{
    // The fonts get no renderer as an argument here, so they depend on shared state. Setting null
    // keeps a measuring renderer left by another test from answering in place of the default.
    SetMeasuringRenderer(nullptr);
    RCPtr<LFont> font = Arial(8.25f);
    EXPECT_EQ(font->GetHeight(), 13);
    EXPECT_EQ(font->GetAscent(), -10);
    EXPECT_EQ(font->GetDescent(), 3);
    RCPtr<LFont> large = Arial(15.75f);
    EXPECT_EQ(large->GetHeight(), 25);
    EXPECT_EQ(large->GetAscent(), -20);
    EXPECT_EQ(large->GetDescent(), 5);
}

// The rectangle is relative to the baseline: y is the ascent and height the font height, whatever
// the text. Empty text is the exception and gives zeros throughout, height included.
TEST(GDIRendererTextTest, MeasureTextIsTheLogicalWidthRoundedUpPlusThree)
{
    RCPtr<LGDIRenderer> renderer = LGDIRenderer::Create();
    RCPtr<LFont> font = Arial(8.25f);

    // "Hello": 25.07 px; 25.07 + 0.9999 truncated is 26, plus 3.
    const RectF hello = renderer->MeasureText(WideString(u"Hello"), font);
    EXPECT_EQ(hello.x, 0.0f);
    EXPECT_EQ(hello.y, -10.0f);
    EXPECT_EQ(hello.width, 29.0f);
    EXPECT_EQ(hello.height, 13.0f);

    EXPECT_EQ(renderer->MeasureText(WideString(), font), RectF(0, 0, 0, 0));
    // A blank is measured (3.06 px) and 3 added.
    EXPECT_EQ(renderer->MeasureText(WideString(u" "), font).width, 7.0f);
    // Trailing blanks count.
    EXPECT_GT(renderer->MeasureText(WideString(u"Hello  "), font).width, hello.width + 5.0f);
    // The larger size: 47.86 px, so 48 + 3.
    EXPECT_EQ(renderer->MeasureText(WideString(u"Hello"), Arial(15.75f)), RectF(0, -20, 51, 25));
    // Bold is wider.
    EXPECT_GT(renderer->MeasureText(WideString(u"Hello"), Arial(8.25f, LFont::kBold)).width, hello.width);
}

TEST(GDIRendererTextTest, WideTextIsMeasuredAsUnicode)
{
    RCPtr<LGDIRenderer> renderer = LGDIRenderer::Create();
    RCPtr<LFont> font = Arial(12.0f);
    const float umlauts = renderer->MeasureText(WideString(u"\u00C4\u00D6\u00DC"), font).width;
    EXPECT_EQ(umlauts, renderer->MeasureText(WideString(u"AOU"), font).width); // same advances
    // An unpaired surrogate is measured as the replacement character, and
    // what follows it still counts.
    const float lone = renderer->MeasureText(WideString(u"a\xD800" u"bc"), font).width;
    EXPECT_EQ(lone, renderer->MeasureText(WideString(u"a\uFFFD" u"bc"), font).width);
    EXPECT_GT(lone, renderer->MeasureText(WideString(u"a\uFFFD"), font).width);
    // U+1F600 lies outside the 16-bit range and is stored as two units, a valid surrogate pair.
    // Its width depends on the fallback font, so the test asks just for more than the "a" alone.
    const float pair = renderer->MeasureText(WideString(u"a\U0001F600"), font).width;
    EXPECT_GT(pair, renderer->MeasureText(WideString(u"a"), font).width);
}

TEST(GDIRendererTextTest, UnknownFacesUseTheSubstituteAlsoForMetrics)
{
    RCPtr<LGDIRenderer> renderer = LGDIRenderer::Create();
    RCPtr<LFont> unknown = LFont::GetFont(WideString(u"No Such Face 91c2"), 10.0f, 0);
    RCPtr<LFont> sans = LFont::GetFont(WideString(u"sans-serif"), 10.0f, 0);
    // The two sets start with different values, so the comparisons below fail if both calls leave
    // their outputs untouched.
    int32_t h1 = -1, a1 = -1, d1 = -1, h2 = -2, a2 = -2, d2 = -2;
    EXPECT_EQ(renderer->GetFontMetrics(unknown, h1, a1, d1), S_OK);
    EXPECT_EQ(renderer->GetFontMetrics(sans, h2, a2, d2), S_OK);
    EXPECT_GT(h1, 0);
    EXPECT_LT(a1, 0);
    EXPECT_EQ(h1, h2);
    EXPECT_EQ(a1, a2);
    EXPECT_EQ(d1, d2);
    EXPECT_EQ(renderer->MeasureText(WideString(u"Hello"), unknown), renderer->MeasureText(WideString(u"Hello"), sans));
}

TEST(GDIRendererTextTest, ANullFontMeasuresZeroAndDrawsNothing)
{
    RCPtr<LGDIRenderer> renderer = LGDIRenderer::Create();
    // Three distinct values show that a refused call writes none of its outputs.
    int32_t height = 7, ascent = 8, descent = 9;
    EXPECT_EQ(renderer->GetFontMetrics(nullptr, height, ascent, descent), E_INVALIDARG);
    EXPECT_EQ(height, 7);
    EXPECT_EQ(ascent, 8);
    EXPECT_EQ(descent, 9);
    EXPECT_EQ(renderer->MeasureText(WideString(u"Hello"), nullptr), RectF(0, 0, 0, 0));

    // The pass has to be open for this to prove anything, since DrawText outside a pass draws
    // nothing with a valid font either.
    Pass pass(*renderer, 40, 20);
    renderer->DrawText(WideString(u"Hello"), nullptr, PointT<int32_t>(2, 10), RGBAColor::FromARGB(0xFF000000));
    EXPECT_TRUE(FindInk(pass.Canvas()).Empty());
}

TEST(GDIRendererTextTest, DrawTextLaysTheLineOutFromOnePixelAbove)
{
    RCPtr<LGDIRenderer> renderer = LGDIRenderer::Create();
    RCPtr<LFont> font = Arial(8.25f);
    Pass pass(*renderer, 60, 40);
    renderer->DrawText(WideString(u"Hello"), font, PointT<int32_t>(5, 20), RGBAColor::FromARGB(0xFF102030));
    pass.Finish();

    // The same text drawn by the engine with its top-left corner at (5, 19).
    Platform::Canvas expected(60, 40);
    // Must match Arial(8.25f), that is 11 em pixels. Another size would change the glyphs and
    // break the exact comparison.
    Platform::FontSpec spec;
    spec.face = "Arial";
    spec.emPixels = 11.0;
    Platform::TextEngine::Get().GetFont(spec)->Draw(expected.NativeContext(), "Hello", 5, 19, 0xFF102030);
    EXPECT_TRUE(SamePixels(pass.Canvas(), expected));

    // "H" starts 0.08 em right of the corner; the capitals rise 7.6 px above
    // a baseline 9.96 px below the line's top.
    const InkBox ink = FindInk(pass.Canvas());
    ASSERT_FALSE(ink.Empty());
    EXPECT_NEAR(ink.left, 6, 1);
    EXPECT_NEAR(ink.top, 21, 1);
    // The baseline lies at 19 + 9.96 = 28.96, so row 28 is the last one above it. "Hello" has no
    // descenders, which is why this edge can be exact.
    EXPECT_EQ(ink.bottom, 28);
    EXPECT_NEAR(ink.right, 5 + 25, 2);
}

// At 30 points the em is 40 pixels, so the straight stems of "IH" are thick enough to hold fully
// covered pixels as well as soft edges.
TEST(GDIRendererTextTest, DrawTextUsesTheColourAndAntialiasesGrey)
{
    RCPtr<LGDIRenderer> renderer = LGDIRenderer::Create();
    Pass pass(*renderer, 80, 60);
    renderer->DrawText(WideString(u"IH"), Arial(30.0f), PointT<int32_t>(4, 4), RGBAColor::FromARGB(0xFF2080C0));
    const Platform::Canvas& canvas = pass.Canvas();
    int opaque = 0, partial = 0;
    for (int y = 0; y < canvas.GetHeight(); ++y)
        for (int x = 0; x < canvas.GetWidth(); ++x)
        {
            // GetPixel is expected to give the colour with alpha divided out, so an edge pixel
            // should show the same colour as a solid one, just with less alpha. Coverage that
            // differed per channel, as in subpixel antialiasing, would shift the colour.
            const uint32_t p = canvas.GetPixel(x, y);
            const uint32_t a = p >> 24;
            if (a == 255)
            {
                ++opaque;
                EXPECT_EQ(p, 0xFF2080C0u) << x << "," << y;
            }
            else if (a != 0)
            {
                ++partial;
                // Dividing by a small alpha magnifies rounding. At alpha 64 one premultiplied step
                // is about 4 colour units, so rounding stays within the tolerance of 3; at alpha
                // 10 a step is about 25.
                if (a >= 64)
                {
                    EXPECT_NEAR(static_cast<int>((p >> 16) & 0xFF), 0x20, 3);
                    EXPECT_NEAR(static_cast<int>((p >> 8) & 0xFF), 0x80, 3);
                    EXPECT_NEAR(static_cast<int>(p & 0xFF), 0xC0, 3);
                }
            }
        }
    EXPECT_GT(opaque, 100);
    EXPECT_GT(partial, 0);

    // A half-transparent colour blends over what is there.
    Pass over(*renderer, 80, 60);
    renderer->FillRect(RectL(0, 0, 80, 60), RGBAColor::FromARGB(0xFFFFFFFF), false);
    renderer->DrawText(WideString(u"IH"), Arial(30.0f), PointT<int32_t>(4, 4), RGBAColor::FromARGB(0x80000000));
    int grey = 0;
    for (int y = 0; y < 60; ++y)
        for (int x = 0; x < 80; ++x)
        {
            const uint32_t p = over.Canvas().GetPixel(x, y);
            EXPECT_EQ(p >> 24, 0xFFu);
            // Alpha 0x80 is 128 / 255, so black over white leaves 255 - 128 = 127, or 0x7F. One
            // step either way is allowed for rounding.
            if ((p & 0xFF) >= 0x7E && (p & 0xFF) <= 0x80)
                ++grey;
        }
    EXPECT_GT(grey, 100); // fully covered pixels: white half covered by black
}

// The shift is by whole pixels, (2, 20) + (10, 3) = (12, 23), so the antialiasing must be
// identical too. A fractional shift would not allow an exact comparison.
TEST(GDIRendererTextTest, DrawTextFollowsTranslationAndClip)
{
    RCPtr<LGDIRenderer> renderer = LGDIRenderer::Create();
    RCPtr<LFont> font = Arial(8.25f);
    const RGBAColor black = RGBAColor::FromARGB(0xFF000000);

    Pass direct(*renderer, 80, 40);
    renderer->DrawText(WideString(u"Hello"), font, PointT<int32_t>(12, 23), black);
    direct.Finish();

    Pass translated(*renderer, 80, 40);
    renderer->PushState();
    renderer->PushTranslate(PointT<double>(10, 3));
    renderer->DrawText(WideString(u"Hello"), font, PointT<int32_t>(2, 20), black);
    // One pop for PushState and one for PushTranslate; each push needs its own.
    renderer->PopState();
    renderer->PopState();
    translated.Finish();
    EXPECT_TRUE(SamePixels(direct.Canvas(), translated.Canvas()));

    Pass clipped(*renderer, 80, 40);
    renderer->PushClip(RectD(0, 0, 20, 40), RectD(0, 0, 20, 40), nullptr, true);
    renderer->DrawText(WideString(u"Hello"), font, PointT<int32_t>(12, 23), black);
    renderer->PopState();
    clipped.Finish();
    const InkBox ink = FindInk(clipped.Canvas());
    ASSERT_FALSE(ink.Empty());
    // The clip spans columns 0 to 19, while the text runs from about 12 to 37, so it is really
    // cut. The next check shows that clipping did not move the part that remains.
    EXPECT_LE(ink.right, 19);
    EXPECT_EQ(ink.left, FindInk(direct.Canvas()).left);
}

TEST(GDIRendererTextTest, DrawTextSizesByTheRendererScale)
{
    RCPtr<ScalableRenderer> renderer(new ScalableRenderer());
    RCPtr<LFont> font = Arial(15.0f);
    Pass normal(*renderer, 200, 100);
    renderer->DrawText(WideString(u"H"), font, PointT<int32_t>(10, 10), RGBAColor::FromARGB(0xFF000000));
    normal.Finish();
    Pass doubled(*renderer, 200, 100);
    // Set once the second pass is open, so the two draws differ in nothing but the scale.
    renderer->SetScale(2.0f);
    renderer->DrawText(WideString(u"H"), font, PointT<int32_t>(10, 10), RGBAColor::FromARGB(0xFF000000));
    doubled.Finish();

    const InkBox one = FindInk(normal.Canvas());
    const InkBox two = FindInk(doubled.Canvas());
    const int h1 = one.bottom - one.top + 1;
    const int h2 = two.bottom - two.top + 1;
    // Antialiased rows at the top and bottom may or may not count as ink, hence the tolerance of 2
    // rows.
    EXPECT_NEAR(h2, 2 * h1, 2);
    // Measuring does not depend on the scale.
    EXPECT_EQ(renderer->MeasureText(WideString(u"Hello"), Arial(8.25f)).width, 29.0f);
}

TEST(GDIRendererTextTest, ScreenResolutionScalesWidthsButNotMetrics)
{
    RCPtr<ScalableRenderer> renderer(new ScalableRenderer());
    RCPtr<LFont> font = Arial(8.25f);
    renderer->SetDpi(192);
    int32_t height = 0, ascent = 0, descent = 0;
    EXPECT_EQ(renderer->GetFontMetrics(font, height, ascent, descent), S_OK);
    EXPECT_EQ(height, 13);
    EXPECT_EQ(ascent, -10);
    EXPECT_EQ(descent, 3);
    // 25.07 * 96 / 192 = 12.53: 13 + 3.
    EXPECT_EQ(renderer->MeasureText(WideString(u"Hello"), font), RectF(0, -10, 16, 13));
    // Going back to 96 must restore the first width; a width remembered from 192 dpi for the same
    // font and text would fail here.
    renderer->SetDpi(96);
    EXPECT_EQ(renderer->MeasureText(WideString(u"Hello"), font).width, 29.0f);
}

TEST(GDIRendererTextTest, DegenerateSizesCrashNothingAndSpoilNothing)
{
    RCPtr<LGDIRenderer> renderer = LGDIRenderer::Create();
    for (float size : {0.0f, -3.0f, std::numeric_limits<float>::quiet_NaN(), 1e9f, 60000.0f})
    {
        SCOPED_TRACE(size);
        RCPtr<LFont> font = Arial(size);
        // The starting values break the checks below, so outputs that are never written are
        // noticed. A NaN width fails as well, since NaN >= 0 is false.
        int32_t height = -1, ascent = 1, descent = -1;
        EXPECT_EQ(renderer->GetFontMetrics(font, height, ascent, descent), S_OK);
        EXPECT_GE(height, 0);
        EXPECT_LE(ascent, 0);
        EXPECT_GE(descent, 0);
        EXPECT_GE(renderer->MeasureText(WideString(u"Hello"), font).width, 0.0f);
        // Each size gets its own pass, closed at the end of the iteration. Nothing is asserted
        // about the pixels; the draw just has to return.
        Pass pass(*renderer, 40, 20);
        renderer->DrawText(WideString(u"Hello"), font, PointT<int32_t>(2, 10), RGBAColor::FromARGB(0xFF000000));
    }
    // The face still measures and draws at ordinary sizes.
    EXPECT_EQ(renderer->MeasureText(WideString(u"Hello"), Arial(8.25f)), RectF(0, -10, 29, 13));
    Pass pass(*renderer, 40, 20);
    renderer->DrawText(WideString(u"Hello"), Arial(8.25f), PointT<int32_t>(2, 4), RGBAColor::FromARGB(0xFF000000));
    EXPECT_GT(FindInk(pass.Canvas()).pixels, 50);
}

TEST(GDIRendererTextTest, DrawTextOutsideAPassDoesNothing)
{
    RCPtr<LGDIRenderer> renderer = LGDIRenderer::Create();
    renderer->DrawText(WideString(u"Hello"), Arial(8.25f), PointT<int32_t>(0, 0), RGBAColor::FromARGB(0xFF000000));
    // With no pass there is no target, so the measuring canvas is where stray ink could land.
    EXPECT_TRUE(FindInk(renderer->GetMeasureCanvas()).Empty());

    Pass pass(*renderer, 30, 20);
    renderer->DrawText(WideString(), Arial(8.25f), PointT<int32_t>(0, 10), RGBAColor::FromARGB(0xFF000000));
    EXPECT_TRUE(FindInk(pass.Canvas()).Empty());
}

// With no fonts at all, Pango has no face to give: nothing may crash, metrics
// and widths stay sane.  Runs in a fresh process whose fontconfig reads an
// empty configuration.
TEST(GDIRendererTextDeathTest, NoFontsAtAllCrashesNothing)
{
    // The threadsafe style starts the test program anew for the child. A plain fork would inherit
    // fonts that earlier tests had already loaded, and the empty configuration would have no
    // effect.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The process id keeps parallel runs apart. The child runs this body again from the top, so it
    // writes and reads a file under its own id.
    const std::filesystem::path config =
        std::filesystem::temp_directory_path() / ("sv-no-fonts-" + std::to_string(getpid()) + ".conf");
    {
        // The inner block closes the stream, so the text is on disk before fontconfig opens the
        // file.
        std::ofstream out(config);
        out << "<?xml version=\"1.0\"?>\n<!DOCTYPE fontconfig SYSTEM \"fonts.dtd\">\n<fontconfig></fontconfig>\n";
    }
    const auto drawWithoutFonts = [&config] {
        // Must come before the first use of a font, because fontconfig reads its configuration
        // once, when it is first needed.
        setenv("FONTCONFIG_FILE", config.c_str(), 1);
        RCPtr<LGDIRenderer> renderer = LGDIRenderer::Create();
        RCPtr<LFont> font = Arial(8.25f);
        int32_t height = -1, ascent = -1, descent = -1;
        const SVRESULT result = renderer->GetFontMetrics(font, height, ascent, descent);
        const RectF size = renderer->MeasureText(WideString(u"Hello"), font);
        {
            // The block ends the pass before the renderer is released below.
            Pass pass(*renderer, 40, 20);
            renderer->DrawText(WideString(u"Hello"), font, PointT<int32_t>(2, 10), RGBAColor::FromARGB(0xFF000000));
        }
        const bool sane = result == S_OK && height >= 0 && ascent <= 0 && descent >= 0 && size.width >= 0 &&
                          font->GetHeight() >= 0;
        std::fprintf(stderr, "no fonts: metrics %d %d %d, width %g\n", height, ascent, descent, size.width);
        // std::exit does not destroy local objects, so the renderer and the shared measuring
        // renderer are let go by hand first.
        renderer = nullptr;
        ReleaseMeasuringRenderer();
        std::exit(sane ? 0 : 1);
    };
    // Passes when the child exits with 0 and its error output contains this text, so an exit
    // before the report line is caught too.
    EXPECT_EXIT(drawWithoutFonts(), testing::ExitedWithCode(0), "no fonts: metrics");
    std::filesystem::remove(config);
}

} // namespace
