// The coverage buffer and the glyph atlas of LGLGlyphRenderer, fed with
// glyphs made here (no FreeType, no GL: nothing is uploaded or drawn).
#include "framework/render/Font.h"
#include "framework/render/GLGlyphRenderer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>
#include <vector>

namespace SV
{
namespace SV_TEST_LOCAL
{

using CachedFont = LGLGlyphRenderer::LCachedFont;

// A font of its own for each test, so that no test sees another's atlas.
RCPtr<LFont> TestFont(float size)
{
    return LFont::GetFont(WideString(u"Glyph Cache Test"), size, 0);
}

// A glyph of code whose w x h pixels all have value, box (0, -h, w, 0).
Glyph MakeGlyph(int32_t code, int32_t w, int32_t h, unsigned char value = 0x80)
{
    // The index is the code plus 1000, so a test notices when the two are mixed up. The box stands
    // on the baseline: its top is -h and its bottom 0.
    Glyph glyph;
    glyph.charCode = code;
    glyph.glyphIndex = code + 1000;
    glyph.left = 0;
    glyph.top = static_cast<int16_t>(-h);
    glyph.right = static_cast<int16_t>(w);
    glyph.bottom = 0;
    // Advances are in 64ths of a pixel. A glyph 4 wide advances by 5 pixels, stored as 320.
    glyph.advanceX = static_cast<int16_t>((w + 1) * 64);
    std::vector<unsigned char> pixels(static_cast<size_t>(w) * static_cast<size_t>(std::max(h, 0)), value);
    // The row length equals the width, so the rows follow each other without padding. The vector
    // ends with this function, and the buffer keeps its own bytes.
    glyph.pixels = LCoverageBuffer::Create(w, h, w, pixels.data());
    return glyph;
}

unsigned char AtlasAt(const CachedFont& font, int32_t x, int32_t y)
{
    // Outside the atlas the result is 0xEE, a value no test here uses for a pixel, so a position
    // out of range is not mistaken for an empty pixel.
    const unsigned char* p = font.atlas->GetPixelAddress(x, y);
    return p != nullptr ? *p : 0xEE;
}

// ---------------------------------------------------------------------------
// LPixelBuffer<unsigned char>

TEST(CoverageBufferTest, ConstructionSizesAndContent)
{
    struct Case
    {
        int32_t width, height, rowLength;
        bool withData;
        int32_t expectedRowLength;
    };
    // Only a row length of 0 without data is worked out from the width: 20 becomes 32 and 16 stays
    // 16. With data and a row length of 0 the buffer is empty, 3 * 0 bytes, whatever the width.
    const Case cases[] = {
        {20, 3, 0, false, 32},                                           // rounded up to 16
        {16, 2, 0, false, 16}, {0, 4, 0, false, 0}, {5, 2, 7, false, 7}, // a given row length stays
        {5, 2, 7, true, 7},    {5, 3, 0, true, 0}, // with data a row length of 0 stays 0
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.width << "x" << c.height << " row " << c.rowLength);
        std::vector<unsigned char> data(64);
        // Counts up from 1, so within the bytes compared no source byte is 0 and a byte that was
        // not copied shows.
        std::iota(data.begin(), data.end(), 1);
        RCPtr<LCoverageBuffer> buffer =
            LCoverageBuffer::Create(c.width, c.height, c.rowLength, c.withData ? data.data() : nullptr);
        EXPECT_EQ(buffer->GetWidth(), c.width);
        EXPECT_EQ(buffer->GetHeight(), c.height);
        EXPECT_EQ(buffer->GetRowLength(), c.expectedRowLength);
        ASSERT_EQ(buffer->buffer.size(), static_cast<size_t>(c.height * c.expectedRowLength));
        for (size_t i = 0; i < buffer->buffer.size(); ++i)
            EXPECT_EQ(buffer->buffer[i], c.withData ? data[i] : 0) << "byte " << i;
    }
}

TEST(CoverageBufferTest, PixelAddressesStayInsideTheBuffer)
{
    // The rows are 8 bytes long for a width of 5, 24 bytes in all. Addresses are y * 8 + x, so (3,
    // 2) is byte 19, and the limit for x is the row length and not the width: (7, 2) is still
    // valid.
    RCPtr<LCoverageBuffer> buffer = LCoverageBuffer::Create(5, 3, 8);
    const unsigned char* start = buffer->buffer.data();
    EXPECT_EQ(buffer->GetPixelAddress(0, 0), start);
    EXPECT_EQ(buffer->GetPixelAddress(3, 2), start + 19);
    EXPECT_EQ(buffer->GetPixelAddress(7, 2), start + 23); // the last byte
    EXPECT_EQ(buffer->GetPixelAddress(8, 2), nullptr);
    EXPECT_EQ(buffer->GetPixelAddress(0, 3), nullptr);
    EXPECT_EQ(buffer->GetPixelAddress(-1, 0), nullptr);
    EXPECT_EQ(buffer->GetPixelAddress(0, -1), nullptr);
    // This row times 8 does not fit in int32_t. It has to be refused by comparing the row itself,
    // not by looking at an offset that has overflowed.
    EXPECT_EQ(buffer->GetPixelAddress(0, 0x7FFFFFFF), nullptr);
    const LCoverageBuffer& constant = *buffer;
    EXPECT_EQ(constant.GetPixelAddress(7, 2), start + 23);
    EXPECT_EQ(constant.GetPixelAddress(0, 3), nullptr);
    EXPECT_EQ(LCoverageBuffer::Create(0, 0, 0)->GetPixelAddress(0, 0), nullptr);
}

TEST(CoverageBufferTest, SetHeightKeepsRowsAndZeroesNewOnes)
{
    const unsigned char data[] = {1, 2, 3, 4, 5, 6, 7, 8};
    RCPtr<LCoverageBuffer> buffer = LCoverageBuffer::Create(4, 2, 4, data);
    ASSERT_EQ(buffer->SetHeight(5), S_OK);
    EXPECT_EQ(buffer->GetHeight(), 5);
    ASSERT_EQ(buffer->buffer.size(), 20u);
    for (int32_t i = 0; i < 8; ++i)
        EXPECT_EQ(buffer->buffer[i], data[i]);
    for (int32_t i = 8; i < 20; ++i)
        EXPECT_EQ(buffer->buffer[i], 0) << "byte " << i;
    EXPECT_NE(buffer->GetPixelAddress(3, 4), nullptr);

    // Shrinking cuts rows off at the end; the first row keeps its bytes, so the last of them is
    // still 4.
    ASSERT_EQ(buffer->SetHeight(1), S_OK);
    EXPECT_EQ(buffer->buffer.size(), 4u);
    EXPECT_EQ(buffer->GetPixelAddress(0, 1), nullptr);
    EXPECT_EQ(buffer->buffer[3], 4);

    // A refused height must leave both the height and the bytes as they were, which the next two
    // lines check.
    EXPECT_EQ(buffer->SetHeight(-1), E_FAIL);
    EXPECT_EQ(buffer->GetHeight(), 1);
    EXPECT_EQ(buffer->buffer.size(), 4u);

    // No rows of any length: no buffer for a non-zero height.
    RCPtr<LCoverageBuffer> empty = LCoverageBuffer::Create(0, 0, 0, data);
    EXPECT_EQ(empty->SetHeight(3), E_FAIL);
    EXPECT_EQ(empty->SetHeight(0), S_OK);
}

// ---------------------------------------------------------------------------
// The atlas

TEST(GlyphAtlasTest, FirstAtlasHoldsTheFontSize)
{
    RCPtr<CachedFont> font(new CachedFont(TestFont(10.0f)));
    ASSERT_TRUE(font->atlas);
    EXPECT_EQ(font->atlas->GetWidth(), LGLGlyphRenderer::kAtlasWidth);
    EXPECT_EQ(font->atlas->GetRowLength(), LGLGlyphRenderer::kAtlasWidth);
    // The font size of 10 is rounded up to the next power of two, while the first shelf starts
    // with the size itself.
    EXPECT_EQ(font->atlas->GetHeight(), 16);
    EXPECT_EQ(font->shelfX, 0);
    EXPECT_EQ(font->shelfY, 0);
    EXPECT_EQ(font->shelfHeight, 10);
    // The atlas has no GL name yet, as it exists only in memory until something is uploaded.
    EXPECT_EQ(font->name, LGLTexture::kNoName);
}

TEST(GlyphAtlasTest, GlyphIsCopiedInsideAOnePixelBorderAndCachedByCode)
{
    RCPtr<LGLGlyphRenderer> renderer = LGLGlyphRenderer::Create();
    renderer->BeginFont(TestFont(11.0f), LGlyphProcessor::kMeasureFlags);
    const RCPtr<CachedFont>& font = renderer->GetCurrentFont();
    ASSERT_TRUE(font);

    // Codes 65 and 321 share a bucket; both must be found.
    for (int32_t code : {65, 65 + 256})
    {
        Glyph probe;
        probe.charCode = code;
        // An unknown code answers with all the work flags, telling the caller to load the glyph
        // and add it. A known one answers 0 and fills the glyph from the cache, as the end of this
        // test shows.
        EXPECT_EQ(renderer->GetCachedGlyph(probe), LGlyphProcessor::kWorkAll) << code;
    }
    Glyph a = MakeGlyph(65, 6, 9, 0x41);
    Glyph b = MakeGlyph(65 + 256, 4, 5, 0x42);
    renderer->AddGlyph(a);
    renderer->AddGlyph(b);
    EXPECT_EQ(font->glyphs.GetCount(), 2);

    const LGlyphProcessor::SCachedGlyph* first = font->FindGlyph(65);
    const LGlyphProcessor::SCachedGlyph* second = font->FindGlyph(65 + 256);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    // A cell is the glyph plus a border of one pixel on each side. The first cell is 8 x 11 and
    // starts at column 0, so its glyph sits at (1, 1). The second cell starts at column 8, its
    // glyph at column 9, and being 6 wide it moves shelfX to 14. The shelf keeps the height of its
    // tallest cell, 11.
    EXPECT_EQ(first->atlasX, 1);
    EXPECT_EQ(first->atlasY, 1);
    EXPECT_EQ(second->atlasX, 1 + 6 + 2);
    EXPECT_EQ(second->atlasY, 1);
    EXPECT_EQ(font->shelfX, 8 + 6);
    EXPECT_EQ(font->shelfHeight, 11);
    EXPECT_EQ(AtlasAt(*font, 1, 1), 0x41);
    EXPECT_EQ(AtlasAt(*font, 6, 9), 0x41);
    EXPECT_EQ(AtlasAt(*font, 7, 9), 0);  // right border
    EXPECT_EQ(AtlasAt(*font, 6, 10), 0); // bottom border
    EXPECT_EQ(AtlasAt(*font, 8, 1), 0);  // the next cell's border
    EXPECT_EQ(AtlasAt(*font, 9, 1), 0x42);
    EXPECT_EQ(AtlasAt(*font, 12, 5), 0x42);
    EXPECT_TRUE(font->IsDirty());

    // Only the code is set, so the values checked below can have come only from the cache.
    Glyph again;
    again.charCode = 65 + 256;
    ASSERT_EQ(renderer->GetCachedGlyph(again), 0u);
    EXPECT_EQ(again.glyphIndex, 65 + 256 + 1000);
    EXPECT_EQ(again.top, -5);
    EXPECT_EQ(again.right, 4);
    EXPECT_EQ(again.advanceX, 5 * 64);
    renderer->EndFont();
    EXPECT_FALSE(renderer->GetCurrentFont());
}

TEST(GlyphAtlasTest, GlyphThatReachesTheEdgeStartsANewShelf)
{
    struct Case
    {
        int32_t shelfX;
        bool newShelf;
    };
    // A 20-wide glyph needs a 22-wide cell: from 490 on it reaches 512.
    const Case cases[] = {{400, false}, {489, false}, {490, true}, {500, true}};
    float size = 12.0f;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "shelfX " << c.shelfX);
        RCPtr<LGLGlyphRenderer> renderer = LGLGlyphRenderer::Create();
        renderer->BeginFont(TestFont(size++), 0);
        CachedFont& font = *renderer->GetCurrentFont().Get();
        // Gives the first shelf a height that differs from the wide glyph's. A new shelf must
        // start below the tallest cell, at row 16, and not below the 6 rows the wide glyph needs.
        Glyph tall = MakeGlyph('T', 3, 14);
        renderer->AddGlyph(tall); // the shelf is 16 high now
        ASSERT_EQ(font.shelfHeight, 16);
        // Set by hand to bring the shelf near its end without filling it with glyphs.
        font.shelfX = c.shelfX;
        Glyph wide = MakeGlyph('W', 20, 4, 0x77);
        renderer->AddGlyph(wide);
        const LGlyphProcessor::SCachedGlyph* placed = font.FindGlyph('W');
        ASSERT_NE(placed, nullptr);
        if (c.newShelf)
        {
            EXPECT_EQ(placed->atlasX, 1);
            EXPECT_EQ(placed->atlasY, 16 + 1);
            EXPECT_EQ(font.shelfY, 16);
            EXPECT_EQ(font.shelfHeight, 6);
            EXPECT_EQ(font.shelfX, 22);
        }
        else
        {
            EXPECT_EQ(placed->atlasX, c.shelfX + 1);
            EXPECT_EQ(placed->atlasY, 1);
            EXPECT_EQ(font.shelfY, 0);
            EXPECT_EQ(font.shelfX, c.shelfX + 22);
        }
        // The glyph's last pixel. It shows that the whole bitmap was copied to the place recorded
        // for it and that no column was lost at the edge.
        EXPECT_EQ(AtlasAt(font, placed->atlasX + 19, placed->atlasY + 3), 0x77);
        EXPECT_LE(placed->atlasX + 20, LGLGlyphRenderer::kAtlasWidth);
    }
}

TEST(GlyphAtlasTest, AtlasGrowsToTheNextPowerOfTwoWithNewRowsZero)
{
    RCPtr<LGLGlyphRenderer> renderer = LGLGlyphRenderer::Create();
    renderer->BeginFont(TestFont(10.0f), 0);
    CachedFont& font = *renderer->GetCurrentFont().Get();
    ASSERT_EQ(font.atlas->GetHeight(), 16);
    // Marks every old byte, so that rows kept by the growth can be told from the new ones, which
    // must be 0.
    std::fill(font.atlas->buffer.begin(), font.atlas->buffer.end(), 0x55);
    // Cleared so that what is dirty afterwards comes from adding the glyph alone.
    font.dirty = RectF();

    Glyph tall = MakeGlyph('|', 4, 30, 0xC0); // a 32-high cell
    renderer->AddGlyph(tall);
    ASSERT_EQ(font.atlas->GetHeight(), 32);
    ASSERT_EQ(font.atlas->buffer.size(), 32u * 512u);
    EXPECT_EQ(AtlasAt(font, 100, 15), 0x55); // kept
    for (int32_t y = 16; y < 32; ++y)
    {
        // Starts at column 6 because the glyph's own cell, 4 + 2 wide, takes the columns before
        // it.
        for (int32_t x = 6; x < 512; ++x)
            ASSERT_EQ(AtlasAt(font, x, y), 0) << x << "," << y;
    }
    EXPECT_EQ(AtlasAt(font, 4, 30), 0xC0);
    // The whole atlas is to be uploaded again.
    EXPECT_EQ(font.dirty.x, 0.0f);
    EXPECT_EQ(font.dirty.y, 0.0f);
    EXPECT_EQ(font.dirty.width, 512.0f);
    EXPECT_EQ(font.dirty.height, 32.0f);

    // A second shelf below: 32 + 40 rows need 128.
    font.shelfX = 510;
    // Its cell is 4 wide, and 510 + 4 passes the edge, so it opens a shelf at row 32. That needs
    // 32 + 40 = 72 rows, and the next power of two is 128.
    Glyph taller = MakeGlyph('!', 2, 38);
    renderer->AddGlyph(taller);
    EXPECT_EQ(font.atlas->GetHeight(), 128);
    EXPECT_EQ(font.FindGlyph('!')->atlasY, 32 + 1);
}

TEST(GlyphAtlasTest, GlyphTooWideForTheAtlasIsSkippedButKeepsItsMetrics)
{
    RCPtr<LGLGlyphRenderer> renderer = LGLGlyphRenderer::Create();
    renderer->BeginFont(TestFont(9.0f), LGlyphProcessor::kMeasureFlags);
    CachedFont& font = *renderer->GetCurrentFont().Get();
    const int32_t height = font.atlas->GetHeight();
    font.dirty = RectF();

    // With its border the cell would be 513 wide and no shelf could ever hold it. The glyph is
    // recorded with atlasX -1, so text can still advance past it.
    Glyph wide = MakeGlyph('w', 511, 3, 0x99);
    wide.advanceX = 100 * 64;
    renderer->AddGlyph(wide);
    const LGlyphProcessor::SCachedGlyph* skipped = font.FindGlyph('w');
    ASSERT_NE(skipped, nullptr);
    EXPECT_EQ(skipped->atlasX, -1);
    EXPECT_EQ(font.shelfX, 0);
    EXPECT_EQ(font.atlas->GetHeight(), height);
    EXPECT_TRUE(std::all_of(font.atlas->buffer.begin(), font.atlas->buffer.end(),
                            [](unsigned char b) { return b == 0; }));
    // Nothing was written, so there must be nothing to upload.
    EXPECT_FALSE(font.IsDirty());
    Glyph probe;
    probe.charCode = 'w';
    // 0 means that no work is left: the skipped glyph counts as cached and is not loaded again
    // each time it occurs.
    EXPECT_EQ(renderer->GetCachedGlyph(probe), 0u);
    EXPECT_EQ(probe.advanceX, 100 * 64);

    // 510 wide just fits, ending before the last column.
    Glyph widest = MakeGlyph('m', 510, 3, 0x99);
    // The cell is 510 + 2 = 512 wide and fills the row from edge to edge. The row is taken from
    // the cached entry because a cell that reaches the edge may open a new shelf.
    renderer->AddGlyph(widest);
    const LGlyphProcessor::SCachedGlyph* placed = font.FindGlyph('m');
    ASSERT_NE(placed, nullptr);
    EXPECT_EQ(placed->atlasX, 1);
    EXPECT_EQ(AtlasAt(font, 510, placed->atlasY + 2), 0x99);
    EXPECT_EQ(AtlasAt(font, 511, placed->atlasY + 2), 0);
    // Nothing ran over into the start of the following rows.
    EXPECT_EQ(AtlasAt(font, 0, placed->atlasY + 1), 0);
    EXPECT_EQ(AtlasAt(font, 0, placed->atlasY + 2), 0);
}

TEST(GlyphAtlasTest, BoundsAddUpGlyphBoxesWithTheOrigin)
{
    RCPtr<LGLGlyphRenderer> renderer = LGLGlyphRenderer::Create();
    renderer->BeginFont(TestFont(13.0f), LGlyphProcessor::kMeasureFlags);
    Glyph first = MakeGlyph('a', 5, 9);
    // 424 / 64 is 6.625. The fraction is dropped, so the first glyph ends at 2 + 6 = 8.
    first.advanceX = 6 * 64 + 40; // 6.625 pixels count as 6
    first.penX = 2.0f;
    renderer->AddGlyph(first);
    Glyph second = MakeGlyph('g', 5, 7);
    second.top = -7;
    second.bottom = 3;
    second.advanceX = 7 * 64;
    second.penX = 9.0f;
    renderer->AddGlyph(second);
    GlyphBounds bounds = renderer->GetBounds();
    EXPECT_EQ(bounds.left, 0.0f); // the origin takes part
    EXPECT_EQ(bounds.top, -9.0f);
    // The right side comes from pen plus advance, 9 + 7 = 16, and not from the glyph's box, which
    // ends at 9 + 5 = 14.
    EXPECT_EQ(bounds.right, 16.0f);
    EXPECT_EQ(bounds.bottom, 3.0f);

    // Without flag 2 nothing adds up; a new font starts from zero.
    renderer->BeginFont(TestFont(13.0f), 0);
    // Larger than the earlier glyphs and placed further right, so if it were added up, or the old
    // bounds were kept, the zeros below would not hold.
    Glyph third = MakeGlyph('q', 5, 20);
    third.penX = 30.0f;
    renderer->AddGlyph(third);
    bounds = renderer->GetBounds();
    EXPECT_EQ(bounds.right, 0.0f);
    EXPECT_EQ(bounds.top, 0.0f);
}

TEST(GlyphAtlasTest, SeventeenthFontEvictsTheLeastRecentlyUsedAtlas)
{
    RCPtr<LGLGlyphRenderer> renderer = LGLGlyphRenderer::Create();
    std::vector<RCPtr<LFont>> fonts;
    // Same name and flags with sizes from 6 to 22, so the size alone makes them 17 different fonts
    // for a cache that holds 16.
    for (int32_t i = 0; i < 17; ++i)
        fonts.push_back(LFont::GetFont(WideString(u"Glyph Cache Eviction"), 6.0f + static_cast<float>(i), 0));
    for (int32_t i = 0; i < 16; ++i)
    {
        renderer->BeginFont(fonts[i], 0);
        renderer->EndFont();
    }
    // Font 0 is used again: font 1 is now the least recently used.
    renderer->BeginFont(fonts[0], 0);
    // Holding a reference keeps this object alive, so its address cannot be used again and the
    // pointer comparison further down really means the same atlas.
    RCPtr<CachedFont> atlas0 = renderer->GetCurrentFont();
    renderer->EndFont();
    // Looking with PeekCachedFont must not count as use. If it did, this loop would make font 0
    // the oldest again, and the next step would evict it instead of font 1.
    for (int32_t i = 0; i < 16; ++i)
        EXPECT_TRUE(renderer->PeekCachedFont(fonts[i])) << i;

    renderer->BeginFont(fonts[16], 0);
    renderer->EndFont();
    EXPECT_TRUE(renderer->PeekCachedFont(fonts[16]));
    EXPECT_FALSE(renderer->PeekCachedFont(fonts[1]));
    EXPECT_EQ(renderer->PeekCachedFont(fonts[0]).Get(), atlas0.Get());
    for (int32_t i = 2; i < 16; ++i)
        EXPECT_TRUE(renderer->PeekCachedFont(fonts[i])) << i;
    EXPECT_EQ(renderer->GetFontCache().GetKeyedCount(), 16);

    // Coming back, font 1 gets a new, empty atlas.
    renderer->BeginFont(fonts[1], 0);
    EXPECT_EQ(renderer->GetCurrentFont()->glyphs.GetCount(), 0);
    EXPECT_EQ(renderer->GetCurrentFont()->font.Get(), fonts[1].Get());
    renderer->EndFont();
}

} // namespace
} // namespace SV
