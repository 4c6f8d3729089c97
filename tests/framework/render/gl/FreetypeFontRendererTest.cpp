// LFreetypeFontRenderer over the system's fonts ("Arial" is served by
// Liberation Sans), with LGLGlyphRenderer or a recording processor; the
// drawing cases draw into a framebuffer and read it back.
#include "GLTestSupport.h"

#include "framework/render/Font.h"
#include "framework/render/FontFileInfo.h"
#include "framework/render/FreetypeFontRenderer.h"
#include "framework/render/GLGlyphRenderer.h"
#include "framework/render/RenderServices.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace SV
{
namespace SV_TEST_LOCAL
{

RCPtr<LFont> Arial(float size)
{
    return LFont::GetFont(WideString(u"Arial"), size, 0);
}

// Records what the font renderer hands over; forwards to an inner
// processor when it has one, else asks for all work on every glyph.
class RecordingProcessor : public LGlyphProcessor
{
public:
    // Without an inner processor the recorder works alone and needs no OpenGL.
    explicit RecordingProcessor(const RCPtr<LGlyphProcessor>& processor = nullptr) : inner(processor) {}

    void BeginFont(const RCPtr<LFont>& font, uint32_t flags) override
    {
        ++fontsBegun;
        if (inner)
            inner->BeginFont(font, flags);
    }
    void EndFont() override
    {
        if (inner)
            inner->EndFont();
    }
    // The answer tells the font renderer what work a glyph still needs. An inner cache that knows
    // the glyph can spare the rasterising; without one every glyph is asked for in full.
    uint32_t GetCachedGlyph(Glyph& glyph) override { return inner ? inner->GetCachedGlyph(glyph) : kWorkAll; }
    void AddGlyph(Glyph& glyph) override
    {
        // A copy is kept before the inner processor gets the glyph, since that one receives it by
        // reference and may change it.
        glyphs.push_back(glyph);
        // A glyph without pixels still counts in glyphs but not in rasterised. The difference
        // between the two is what the inner cache has spared.
        if (glyph.pixels)
            ++rasterised;
        if (inner)
            inner->AddGlyph(glyph);
    }
    GlyphBounds GetBounds() const override { return inner ? inner->GetBounds() : GlyphBounds(); }

    RCPtr<LGlyphProcessor> inner;
    int32_t fontsBegun = 0;
    int32_t rasterised = 0;
    std::vector<Glyph> glyphs;
};

// While it lives no font file is known and the default font names a face
// that no file has.
class NoFonts
{
public:
    // The old provider is taken in the initialiser, in the same call that sets the new one, so the
    // destructor has it to put back.
    NoFonts()
        : previous(RenderServices::SetDefaultFontProvider(
              [] { return LFont::GetFont(WideString(u"No Such Face Anywhere"), 8.25f, 0); }))
    {
        // A scan of no folders leaves the tables without a file, so the lookup of a font and of
        // the default face both fail.
        LFontFileInfo::ScanFolders({});
    }
    ~NoFonts()
    {
        // Puts back the provider and then fills the tables from the usual folders, so that later
        // tests find fonts again.
        RenderServices::SetDefaultFontProvider(previous);
        LFontFileInfo::Scan();
    }
    // The destructor of a copy would bring the fonts back while the first object still lives.
    NoFonts(const NoFonts&) = delete;
    NoFonts& operator=(const NoFonts&) = delete;

private:
    RenderServices::FontFunction previous;
};

// The box of every pixel with ink (red above a quarter), or none.
struct InkBox
{
    // While this is false the zeros below mean no box, not a box on pixel (0, 0).
    bool any = false;
    int32_t left = 0, top = 0, right = 0, bottom = 0; // inclusive
};

InkBox FindInk(const SV::Test::GLTarget& target)
{
    InkBox box;
    const std::vector<uint32_t> pixels = target.Pixels();
    for (int32_t y = 0; y < target.height; ++y)
    {
        for (int32_t x = 0; x < target.width; ++x)
        {
            // Red sits in bits 16 to 23. The text is white on a cleared target, so one channel is
            // enough to tell ink.
            if (((pixels[static_cast<size_t>(y) * target.width + x] >> 16) & 0xFF) <= 0x40)
                continue;
            // The first ink pixel becomes the whole box. Starting from the zeros would hold left
            // and top at 0.
            if (!box.any)
                box = {true, x, y, x, y};
            box.left = std::min(box.left, x);
            box.top = std::min(box.top, y);
            box.right = std::max(box.right, x);
            box.bottom = std::max(box.bottom, y);
        }
    }
    return box;
}

// White text blended over the cleared target.
void PrepareTextDrawing(float x, float y)
{
    // Blending lets the coverage of a glyph's edge mix the text colour with what is already in the
    // target.
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
    // Multiplies into the current matrix, so two calls would add up. The tests call this once,
    // after making the target, and then draw at the text origin.
    glTranslatef(x, y, 0.0f);
}

// ---------------------------------------------------------------------------
// Without a GL context

TEST(FreetypeFontRendererTest, MetricsAgreeWithTheMeasuringRenderer)
{
    struct Case
    {
        float size;
        int32_t height, ascent, descent;
    };
    // Ascent is negative, as y grows downwards from the baseline, and the height is descent minus
    // ascent: 3 - (-10) = 13 and 5 - (-20) = 25.
    const Case cases[] = {{8.25f, 13, -10, 3}, {15.75f, 25, -20, 5}};
    RCPtr<LGLGlyphRenderer> processor = LGLGlyphRenderer::Create();
    RCPtr<LFreetypeFontRenderer> renderer = LFreetypeFontRenderer::Create(processor, processor);
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "Arial " << c.size);
        RCPtr<LFont> font = Arial(c.size);
        int32_t height = 0, ascent = 0, descent = 0;
        ASSERT_EQ(renderer->GetFontMetrics(font, height, ascent, descent), S_OK);
        EXPECT_EQ(height, c.height);
        EXPECT_EQ(ascent, c.ascent);
        EXPECT_EQ(descent, c.descent);
        // The font's own figures must be the renderer's, since layout may ask either of them.
        EXPECT_EQ(font->GetHeight(), height);
        EXPECT_EQ(font->GetAscent(), ascent);
        EXPECT_EQ(font->GetDescent(), descent);
    }
}

TEST(FreetypeFontRendererTest, SmallFontsRenderMonochromeLargerOnesAntialiased)
{
    struct Case
    {
        float size;
        bool monochrome;
    };
    // 7.9 and 8.0 stand close on both sides of the size where the rendering changes.
    const Case cases[] = {{7.0f, true}, {7.9f, true}, {8.0f, false}, {12.0f, false}};
    // No processors are needed here, because RenderText is handed one with each call.
    RCPtr<LFreetypeFontRenderer> renderer = LFreetypeFontRenderer::Create(nullptr, nullptr);
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "Arial " << c.size);
        // A fresh recorder for each size, so that the glyphs of the size before are not counted
        // again.
        RCPtr<RecordingProcessor> recorder(new RecordingProcessor());
        // All nine characters are handed over, the space among them.
        ASSERT_EQ(renderer->RenderText(WideString(u"Quebec 96"), Arial(c.size), recorder, 0, 0,
                                       LGlyphProcessor::kMeasureFlags),
                  9);
        ASSERT_EQ(recorder->glyphs.size(), 9u);
        int32_t full = 0, partial = 0;
        for (const Glyph& glyph : recorder->glyphs)
        {
            // Nothing is cached behind this recorder, so each glyph must bring its own pixels.
            ASSERT_TRUE(glyph.pixels);
            const LCoverageBuffer& pixels = *glyph.pixels;
            for (int32_t y = 0; y < pixels.GetHeight(); ++y)
            {
                for (int32_t x = 0; x < pixels.GetWidth(); ++x)
                {
                    const unsigned char value = *pixels.GetPixelAddress(x, y);
                    // Each comparison adds 0 or 1: full counts wholly covered pixels, partial
                    // those in between.
                    full += value == 0xFF;
                    partial += value != 0 && value != 0xFF;
                }
            }
        }
        if (c.monochrome)
        {
            // Asked for as well, because glyphs without any ink would also have no partial pixels.
            EXPECT_GT(full, 0);
            EXPECT_EQ(partial, 0);
        }
        else
        {
            // One partly covered pixel in the whole text is enough to show antialiasing.
            EXPECT_GT(partial, 0);
        }
    }
}

TEST(FreetypeFontRendererTest, GlyphsCarryTheirPlaceInTheText)
{
    RCPtr<LFreetypeFontRenderer> renderer = LFreetypeFontRenderer::Create(nullptr, nullptr);
    RCPtr<RecordingProcessor> recorder(new RecordingProcessor());
    RCPtr<LFont> font = Arial(15.75f);
    // The fourth argument is the index of the first character, here 4. The result counts the
    // characters passed, so it is 3 although only two glyphs come out.
    ASSERT_EQ(
        renderer->RenderText(WideString(u"H\u0001i"), font, recorder, 4, 0, LGlyphProcessor::kMeasureFlags),
        3);
    // The control character has no glyph and is skipped.
    ASSERT_EQ(recorder->glyphs.size(), 2u);
    const Glyph& h = recorder->glyphs[0];
    const Glyph& i = recorder->glyphs[1];
    EXPECT_EQ(h.index, 4);
    EXPECT_EQ(h.charCode, u'H');
    // H is 4 and the control character takes 5, so i is 6: a skipped character still uses up its
    // index.
    EXPECT_EQ(i.index, 6);
    EXPECT_EQ(i.charCode, u'i');
    // In FreeType glyph index 0 stands for a character that the face does not have.
    EXPECT_NE(h.glyphIndex, 0);
    // Cap height about 15 pixels above the baseline, nothing below it.
    EXPECT_GE(h.top, -17);
    EXPECT_LE(h.top, -13);
    EXPECT_EQ(h.bottom, 0);
    // The box and the bitmap must have the same size, or the glyph would be drawn scaled.
    EXPECT_EQ(h.right - h.left, h.pixels->GetWidth());
    EXPECT_EQ(h.bottom - h.top, h.pixels->GetHeight());
    EXPECT_GT(h.advanceX, 0);
    EXPECT_EQ(h.advanceX % 64, 0); // hinted advances are whole pixels
    // Advances are in 64ths of a pixel and pen positions in pixels, so 960 would move the pen by
    // 15. The control character between the two adds nothing.
    EXPECT_EQ(i.penX, h.penX + static_cast<float>(h.advanceX) / 64.0f);
    EXPECT_EQ(i.penY, 0.0f);

    // A width stops before the first glyph that passes it.
    RCPtr<RecordingProcessor> narrow(new RecordingProcessor());
    // The limit is exactly two advances of H. The second glyph ends on it and is kept, and the
    // third would pass it, so 2 is returned.
    EXPECT_EQ(renderer->RenderText(WideString(u"HHHH"), font, narrow, 0, h.advanceX / 64 * 2, 0), 2);
}

TEST(FreetypeFontRendererTest, EmptyTextMeasuresAsTheFontCell)
{
    RCPtr<LGLGlyphRenderer> processor = LGLGlyphRenderer::Create();
    RCPtr<LFreetypeFontRenderer> renderer = LFreetypeFontRenderer::Create(processor, processor);
    RCPtr<LFont> font = Arial(15.75f);
    // A text measured before must not leave its bounds behind.
    ASSERT_GT(renderer->MeasureText(WideString(u"Wide text"), font).width, 50.0f);
    const RectF box = renderer->MeasureText(WideString(), font);
    EXPECT_EQ(box.x, 0.0f);
    // The box starts at the ascent, above the baseline. With the metrics of this size that is y =
    // -20 and a height of 5 - (-20) = 25.
    EXPECT_EQ(box.y, static_cast<float>(font->GetAscent()));
    // No advances at all leave just the one pixel that a measured width counts past them.
    EXPECT_EQ(box.width, 1.0f);
    EXPECT_EQ(box.height, static_cast<float>(font->GetDescent() - font->GetAscent()));
}

TEST(FreetypeFontRendererTest, KerningPullsPairsTogether)
{
    RCPtr<LGLGlyphRenderer> processor = LGLGlyphRenderer::Create();
    RCPtr<LFreetypeFontRenderer> renderer = LFreetypeFontRenderer::Create(processor, processor);
    RCPtr<LFont> font = Arial(24.0f);
    // Whether there are pairs depends on the installed font file, so this is asked and not
    // assumed.
    if (!renderer->HasKerning(font))
        GTEST_SKIP() << "the face serving Arial has no kerning pairs here";
    const float pair = renderer->MeasureText(WideString(u"AV"), font).width;
    const float a = renderer->MeasureText(WideString(u"A"), font).width;
    const float v = renderer->MeasureText(WideString(u"V"), font).width;
    // Each width counts one pixel past the advances.
    EXPECT_LT(pair, a + v - 1.0f);
    // A pair without kerning must match exactly: if H advances 17 it measures 18, and HH measures
    // 35 = 2 * 18 - 1.
    EXPECT_EQ(renderer->MeasureText(WideString(u"HH"), font).width,
              2.0f * renderer->MeasureText(WideString(u"H"), font).width - 1.0f);
}

TEST(FreetypeFontRendererTest, SharedStateStaysUntilTheLastRendererGoes)
{
    // Other renderers may be alive in the process, so the counts are compared with this one and
    // not with 0.
    const int32_t before = LFreetypeFontRenderer::GetSharedStateUsers();
    RCPtr<LFreetypeFontRenderer> first = LFreetypeFontRenderer::Create(nullptr, nullptr);
    RCPtr<LFreetypeFontRenderer> second = LFreetypeFontRenderer::Create(nullptr, nullptr);
    EXPECT_EQ(LFreetypeFontRenderer::GetSharedStateUsers(), before + 2);
    first = nullptr;
    EXPECT_EQ(LFreetypeFontRenderer::GetSharedStateUsers(), before + 1);
    int32_t height = 0, ascent = 0, descent = 0;
    // The second renderer must still open and rasterise a font after the first has let go of the
    // shared state.
    EXPECT_EQ(second->GetFontMetrics(Arial(8.25f), height, ascent, descent), S_OK);
    RCPtr<RecordingProcessor> recorder(new RecordingProcessor());
    EXPECT_EQ(second->RenderText(WideString(u"ok"), Arial(8.25f), recorder, 0, 0, 0), 2);
    EXPECT_EQ(recorder->rasterised, 2);
    second = nullptr;
    EXPECT_EQ(LFreetypeFontRenderer::GetSharedStateUsers(), before);
    // The tables are cleared only when no user is left, so this can be asked only if there was
    // none at the start.
    if (before == 0)
    {
        EXPECT_TRUE(LFontFileInfo::GetFamilies().empty()); // the last one cleared the tables
    }

    // A new renderer scans and starts again.
    RCPtr<LFreetypeFontRenderer> again = LFreetypeFontRenderer::Create(nullptr, nullptr);
    EXPECT_FALSE(LFontFileInfo::GetFamilies().empty());
    EXPECT_EQ(again->GetFontMetrics(Arial(8.25f), height, ascent, descent), S_OK);
    // The same height as in the metrics test, so the new scan has found the same kind of face.
    EXPECT_EQ(height, 13);
}

// ---------------------------------------------------------------------------
// Drawing

class FreetypeDrawTest : public SV::Test::GLTest
{
};

TEST_F(FreetypeDrawTest, DrawingTwiceRasterisesEachGlyphOnce)
{
    SV::Test::GLTarget target(160, 40);
    PrepareTextDrawing(2.0f, 2.0f);
    RCPtr<LGLGlyphRenderer> atlas = LGLGlyphRenderer::Create();
    // The recorder stands between the font renderer and the atlas, so it sees each glyph while the
    // atlas still does the caching and drawing.
    RCPtr<RecordingProcessor> recorder(new RecordingProcessor(atlas));
    RCPtr<LFreetypeFontRenderer> renderer = LFreetypeFontRenderer::Create(recorder, recorder);
    RCPtr<LFont> font = Arial(12.0f);
    const WideString text(u"Hello");

    EXPECT_EQ(renderer->RenderText(text, font, recorder, 0, 0, LGlyphProcessor::kDrawFlags), 5);
    // The second l is found in the atlas within the same text, so five characters need four
    // rasterisings.
    EXPECT_EQ(recorder->rasterised, 4); // H e l o
    const std::vector<uint32_t> first = target.Pixels();
    RCPtr<LGLGlyphRenderer::LCachedFont> cached = atlas->PeekCachedFont(font);
    ASSERT_TRUE(cached);
    EXPECT_EQ(cached->glyphs.GetCount(), 4);
    EXPECT_TRUE(cached->IsTexture());
    // Drawing has uploaded the atlas, so the texture and the buffer agree.
    EXPECT_FALSE(cached->IsDirty());
    EXPECT_EQ(cached->textureWidth, 512.0f);
    // The texture is as high as the atlas buffer, which the texture coordinates rely on.
    EXPECT_EQ(cached->textureHeight, static_cast<float>(cached->atlas->GetHeight()));

    // Without this the second text would blend over the first, and its antialiased edges would
    // come out brighter.
    glClear(GL_COLOR_BUFFER_BIT);
    EXPECT_EQ(renderer->RenderText(text, font, recorder, 0, 0, LGlyphProcessor::kDrawFlags), 5);
    // Still 4: the second pass rasterised nothing, though its glyphs were handed over and make ten
    // in all.
    EXPECT_EQ(recorder->rasterised, 4);
    EXPECT_EQ(recorder->glyphs.size(), 10u);
    // The second pass, drawn from the atlas alone, draws the same pixels.
    EXPECT_TRUE(target.Pixels() == first);
    // Two blank pictures would be equal too, so ink is required as well.
    EXPECT_TRUE(FindInk(target).any);
}

TEST_F(FreetypeDrawTest, MeasuringLeavesTheAtlasForTheNextDrawToUpload)
{
    SV::Test::GLTarget target(64, 32);
    RCPtr<LGLGlyphRenderer> processor = LGLGlyphRenderer::Create();
    RCPtr<LFreetypeFontRenderer> renderer = LFreetypeFontRenderer::Create(processor, processor);
    RCPtr<LFont> font = Arial(11.0f);
    // Measuring puts the glyph into the atlas buffer but makes no texture, which the checks below
    // rely on.
    renderer->MeasureText(WideString(u"x"), font);
    RCPtr<LGLGlyphRenderer::LCachedFont> cached = processor->PeekCachedFont(font);
    ASSERT_TRUE(cached);
    EXPECT_TRUE(cached->IsDirty());
    EXPECT_FALSE(cached->IsTexture());

    PrepareTextDrawing(4.0f, 4.0f);
    // The glyph is already cached, so no new glyph prompts the upload; the dirty mark left by
    // measuring has to do it.
    renderer->RenderText(WideString(u"x"), font, processor, 0, 0, LGlyphProcessor::kDrawFlags);
    // cached still points to the entry taken before the draw, so it shows what the draw changed.
    EXPECT_FALSE(cached->IsDirty());
    EXPECT_TRUE(cached->IsTexture());
    EXPECT_TRUE(FindInk(target).any);
}

TEST_F(FreetypeDrawTest, InkFallsWhereTheMeasuredBoxSays)
{
    SV::Test::GLTarget target(120, 48);
    const float originX = 10.0f;
    const float originY = 8.0f;
    PrepareTextDrawing(originX, originY);
    RCPtr<LGLGlyphRenderer> processor = LGLGlyphRenderer::Create();
    RCPtr<LFreetypeFontRenderer> renderer = LFreetypeFontRenderer::Create(processor, processor);
    RCPtr<LFont> font = Arial(15.75f);
    const WideString text(u"Hi");

    const RectF box = renderer->MeasureText(text, font);
    // Read before the draw, so that these are the bounds of the measured text.
    const GlyphBounds glyphs = renderer->GetBounds();
    ASSERT_EQ(renderer->RenderText(text, font, processor, 0, 0, LGlyphProcessor::kDrawFlags), 2);
    const InkBox ink = FindInk(target);
    ASSERT_TRUE(ink.any);

    // The top of the font cell is at the origin.
    const float ascent = static_cast<float>(font->GetAscent());
    const float boxLeft = originX + box.x;
    // The box is measured from the baseline, but drawing puts the top of the cell at the origin,
    // so the ascent is taken off: 8 + (-20) - (-20) = 8.
    const float boxTop = originY + box.y - ascent;
    const float boxRight = boxLeft + box.width;
    const float boxBottom = boxTop + box.height;
    EXPECT_GE(ink.left, boxLeft - 3.0f);
    // The ink's right side is inclusive and the box's is not, hence the 1.
    EXPECT_LE(ink.right + 1, boxRight + 3.0f);
    EXPECT_GE(ink.top, boxTop - 3.0f);
    EXPECT_LE(ink.bottom + 1, boxBottom + 3.0f);
    // ... and the ink fills the glyphs' own bounds.
    EXPECT_NEAR(ink.left, originX + glyphs.left, 3.0f);
    EXPECT_NEAR(ink.right + 1, originX + glyphs.right, 3.0f);
    EXPECT_NEAR(ink.top, originY + glyphs.top - ascent, 3.0f);
    EXPECT_NEAR(ink.bottom + 1, originY + glyphs.bottom - ascent, 3.0f);
    // Bounds left at zero could not pass this: the H reaches well over ten pixels above the
    // baseline.
    EXPECT_LT(glyphs.top, -10.0f);
}

TEST_F(FreetypeDrawTest, WithoutFontsNothingIsMeasuredOrDrawn)
{
    SV::Test::GLTarget target(64, 32);
    PrepareTextDrawing(4.0f, 4.0f);
    RCPtr<LGLGlyphRenderer> atlas = LGLGlyphRenderer::Create();
    RCPtr<RecordingProcessor> recorder(new RecordingProcessor(atlas));
    RCPtr<LFreetypeFontRenderer> renderer = LFreetypeFontRenderer::Create(recorder, recorder);
    RCPtr<LFont> font = Arial(15.75f);
    // Measuring first fills the caches with this font and its glyphs, so the part without fonts
    // also shows that nothing is served from them.
    ASSERT_GT(renderer->MeasureText(WideString(u"Hi"), font).width, 10.0f);
    const int32_t begun = recorder->fontsBegun;
    const size_t added = recorder->glyphs.size();
    {
        NoFonts none;
        // Makes sure that the fonts are really gone; otherwise the checks below would prove
        // nothing.
        ASSERT_THROW(LFontFileInfo::GetFileID(font), std::exception);
        // Marks that must survive: a failed call leaves its output values as they were.
        int32_t height = -7, ascent = -7, descent = -7;
        EXPECT_EQ(renderer->GetFontMetrics(font, height, ascent, descent), E_FAIL);
        EXPECT_EQ(height, -7);
        EXPECT_EQ(ascent, -7);
        EXPECT_EQ(descent, -7);
        // Starts at -1, so that the 0 checked below can only come from the call.
        int32_t count = -1;
        EXPECT_NO_THROW(count = renderer->RenderText(WideString(u"Hi"), font, recorder, 0, 0,
                                                     LGlyphProcessor::kDrawFlags));
        EXPECT_EQ(count, 0);
        RectF box;
        EXPECT_NO_THROW(box = renderer->MeasureText(WideString(u"Hi"), font));
        EXPECT_EQ(box.x, 0.0f);
        // The same one pixel as for an empty text.
        EXPECT_EQ(box.width, 1.0f);
        EXPECT_FALSE(renderer->HasKerning(font));
    }
    // The recorder was not even told of a font, so the failure comes before any glyph work begins.
    EXPECT_EQ(recorder->fontsBegun, begun);
    EXPECT_EQ(recorder->glyphs.size(), added);
    EXPECT_FALSE(FindInk(target).any);
    const std::vector<uint32_t> pixels = target.Pixels();
    // Stricter than FindInk, which passes over dim pixels and looks at red alone: here all four
    // channels must still be 0.
    EXPECT_TRUE(std::all_of(pixels.begin(), pixels.end(), [](uint32_t p) { return p == 0; }));

    // With the fonts back the same renderer works again.
    int32_t height = 0, ascent = 0, descent = 0;
    // The failure must not stick: once the block above has ended and the tables are filled again,
    // the same renderer finds the font.
    EXPECT_EQ(renderer->GetFontMetrics(font, height, ascent, descent), S_OK);
}

} // namespace
} // namespace SV
