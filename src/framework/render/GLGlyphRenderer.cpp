/*
 * Turns characters into textured quads through one atlas per font. BeginFont finds or makes the
 * font's LCachedFont and holds it in current; EndFont draws what was gathered and lets go of it.
 * In between, GetCachedGlyph tells the caller whether a glyph still has to be produced, and
 * AddGlyph stores a new one through Reserve and CopyGlyph, then queues its corners and widens the
 * bounds. Queued corners stay in atlas pixels, because the atlas may grow before EndFont, and
 * FlushQuads converts them once its size is settled.
 */
#include "framework/render/GLGlyphRenderer.h"

#include <algorithm>
#include <cstring>

namespace SV
{

namespace
{

// A width or height up to this value counts as none; HasArea wants both above it.
constexpr float kEmptyExtent = 1.1920929e-7f;

bool HasArea(const RectF& rect) noexcept
{
    return rect.width > kEmptyExtent && rect.height > kEmptyExtent;
}

// a becomes the smallest rectangle holding a and b; an empty a is replaced.
void Unite(RectF& a, const RectF& b) noexcept
{
    // Without this case an empty a at the origin would pull the union's left and top edges to 0.
    if (!HasArea(a))
    {
        a = b;
        return;
    }
    const float left = std::min(a.x, b.x);
    const float top = std::min(a.y, b.y);
    const float right = std::max(a.Right(), b.Right());
    const float bottom = std::max(a.Bottom(), b.Bottom());
    a = RectF(left, top, right - left, bottom - top);
}

} // namespace

// ---------------------------------------------------------------------------
// LCachedFont

LGLGlyphRenderer::LCachedFont::LCachedFont(const RCPtr<LFont>& f) : font(f)
{
    const float size = font ? font->GetSize() : 0.0f;
    // A size that is zero, negative or not below the height limit reserves a shelf of height 0.
    // The width of 0 keeps shelfX at the left edge, so the first glyph loses no room to this cell.
    Reserve(0, size > 0.0f && size < static_cast<float>(kMaxAtlasHeight) ? static_cast<int32_t>(size) : 0);
}

bool LGLGlyphRenderer::LCachedFont::Reserve(int32_t w, int32_t h)
{
    if (w < 0 || h < 0 || w > kAtlasWidth)
        return false;
    int32_t x = shelfX;
    int32_t y = shelfY;
    int32_t height = shelfHeight;
    // Equality counts as full: a 12-pixel cell at x = 500 moves to the next shelf although it
    // would end exactly at 512. The new position is worked out in locals, so a cell past the
    // height limit leaves the shelf as it was.
    if (x + w >= kAtlasWidth)
    {
        x = 0;
        y += height;
        height = 0;
    }
    if (y + h > kMaxAtlasHeight)
        return false;
    // shelfX is the cell's own left edge, not the place after it. AddGlyph moves it on once the
    // glyph is placed; without that step the next Reserve would hand out the same cell.
    shelfX = x;
    shelfY = y;
    shelfHeight = std::max(height, h);
    if (!atlas)
        atlas = LCoverageBuffer::Create(kAtlasWidth, shelfHeight, kAtlasWidth);
    const int32_t needed = shelfY + h;
    if (needed >= atlas->height)
    {
        int32_t grown = NearestPowerOfTwo(needed);
        // The nearest power may lie below the need: if 70 rows give 64, one doubling makes 128.
        while (grown < needed)
            grown *= 2;
        if (grown > atlas->height)
        {
            if (atlas->SetHeight(grown) != S_OK)
                return false;
            // A taller atlas needs a texture of the new height, so the whole of it counts as
            // changed, not just the added rows.
            dirty = RectF(0.0f, 0.0f, static_cast<float>(atlas->width), static_cast<float>(atlas->height));
        }
    }
    return true;
}

bool LGLGlyphRenderer::LCachedFont::CopyGlyph(const LCoverageBuffer& pixels, int32_t x, int32_t y)
{
    const int32_t w = pixels.GetWidth();
    const int32_t h = pixels.GetHeight();
    if (!atlas || x < 0 || y < 0 || w < 0 || h < 0 || x + w > atlas->width || y + h > atlas->height)
        return false;
    if (w > 0 && h > 0)
    {
        // Rows of the glyph lie inside its buffer when its last byte does.
        if (pixels.GetRowLength() < w || pixels.GetPixelAddress(w - 1, h - 1) == nullptr)
            return false;
        for (int32_t row = 0; row < h; ++row)
        {
            unsigned char* to = atlas->GetPixelAddress(x, y + row);
            const unsigned char* from = pixels.GetPixelAddress(0, row);
            if (to == nullptr || from == nullptr)
                return false;
            std::memcpy(to, from, static_cast<size_t>(w));
        }
    }
    // The border pixels are marked as well, so even a glyph of 0 x 0 pixels marks a 2 x 2 area and
    // leaves the atlas dirty.
    Unite(dirty, RectF(static_cast<float>(x - 1), static_cast<float>(y - 1), static_cast<float>(w + 2),
                       static_cast<float>(h + 2)));
    return true;
}

bool LGLGlyphRenderer::LCachedFont::IsDirty() const noexcept
{
    return HasArea(dirty);
}

void LGLGlyphRenderer::LCachedFont::UploadIfDirty()
{
    if (!IsDirty() || !atlas || atlas->height <= 0)
        return;
    GLImage image;
    // All rows are sent, however small dirty is. Each byte becomes an alpha value; the colour
    // comes from the current GL colour when the quads are drawn.
    image.Set(atlas->buffer.data(), atlas->rowLength, 1, atlas->width, atlas->height, GL_ALPHA,
              GL_UNSIGNED_BYTE);
    Create(image, GL_ALPHA, LGLTexture::kNearest, 1.0f);
    dirty = RectF();
}

const LGlyphProcessor::SCachedGlyph* LGLGlyphRenderer::LCachedFont::FindGlyph(long charCode) const
{
    // Serves as a marker: Find returns this very object on a miss, so comparing addresses tells a
    // miss from a stored glyph whose fields happen to be zero.
    static const SCachedGlyph kNone{};
    const SCachedGlyph& found = glyphs.Find(charCode, kNone);
    return &found == &kNone ? nullptr : &found;
}

// ---------------------------------------------------------------------------
// LGLGlyphRenderer

LGLGlyphRenderer::LGLGlyphRenderer() : fontCache(kFontCacheSize) {}

LGLGlyphRenderer::~LGLGlyphRenderer() = default;

RCPtr<LGLGlyphRenderer> LGLGlyphRenderer::Create()
{
    return RCPtr<LGLGlyphRenderer>(new LGLGlyphRenderer());
}

void LGLGlyphRenderer::BeginFont(const RCPtr<LFont>& font, uint32_t newFlags)
{
    // The state is reset before the null test, so a null font leaves nothing of the previous one
    // behind: GetCachedGlyph then asks for all work and AddGlyph returns at once.
    flags = newFlags;
    bounds = GlyphBounds();
    current = nullptr;
    pendingQuads.clear();
    if (!font)
        return;
    RCPtr<LCachedFont>& slot = fontCache.GetEntry(font);
    if (!slot)
        slot = RCPtr<LCachedFont>(new LCachedFont(font));
    current = slot;
    // Catches up on glyphs that were added earlier without kUploadAtlas and are in the atlas but
    // not yet in the texture.
    if ((flags & kUploadAtlas) != 0)
        current->UploadIfDirty();
}

void LGLGlyphRenderer::EndFont()
{
    FlushQuads();
    current = nullptr;
}

void LGLGlyphRenderer::FlushQuads()
{
    // Quads that cannot be drawn are dropped, so they never turn up under the next font's texture.
    if (pendingQuads.empty() || !current || current->name == LGLTexture::kNoName ||
        current->textureWidth <= 0.0f || current->textureHeight <= 0.0f)
    {
        pendingQuads.clear();
        return;
    }
    // A vertex is four floats, x, y, then the atlas position, hence the start at 2 and the step of
    // 4. Atlas row 16 becomes 0.25 in a texture 64 high but 0.125 in one 128 high, which is why
    // the division waits until here.
    const float uScale = 1.0f / current->textureWidth;
    const float vScale = 1.0f / current->textureHeight;
    for (size_t i = 2; i + 1 < pendingQuads.size(); i += 4)
    {
        pendingQuads[i] *= uScale;
        pendingQuads[i + 1] *= vScale;
    }
    glEnable(GL_TEXTURE_2D);
    glBindTexture(current->target, current->name);
    glEnableClientState(GL_VERTEX_ARRAY);
    glEnableClientState(GL_TEXTURE_COORD_ARRAY);
    glVertexPointer(2, GL_FLOAT, 4 * sizeof(float), pendingQuads.data());
    glTexCoordPointer(2, GL_FLOAT, 4 * sizeof(float), pendingQuads.data() + 2);
    // GL reads the client arrays during this call, so the vector may be cleared afterwards. One
    // glyph gives 16 floats, that is 4 vertices.
    glDrawArrays(GL_QUADS, 0, static_cast<GLsizei>(pendingQuads.size() / 4));
    glDisableClientState(GL_TEXTURE_COORD_ARRAY);
    glDisableClientState(GL_VERTEX_ARRAY);
    glDisable(GL_TEXTURE_2D);
    DiscardGLErrors();
    pendingQuads.clear();
}

// Returns the work still to be done: kWorkAll for an unknown character, 0 when the metrics could
// be filled in from the record. The pixels are not handed back, as AddGlyph finds the atlas place
// by itself.
uint32_t LGLGlyphRenderer::GetCachedGlyph(Glyph& glyph)
{
    if (!current)
        return kWorkAll;
    const SCachedGlyph* record = current->FindGlyph(glyph.charCode);
    if (record == nullptr)
        return kWorkAll;
    glyph.glyphIndex = record->glyphIndex;
    glyph.left = record->left;
    glyph.top = record->top;
    glyph.right = record->right;
    glyph.bottom = record->bottom;
    glyph.advanceX = record->advanceX;
    glyph.advanceY = record->advanceY;
    return 0;
}

void LGLGlyphRenderer::AddGlyph(Glyph& glyph)
{
    if (!current)
        return;
    LCachedFont& font = *current;
    const SCachedGlyph* record = font.FindGlyph(glyph.charCode);
    if (record == nullptr && glyph.pixels)
    {
        SCachedGlyph added;
        added.charCode = glyph.charCode;
        added.glyphIndex = glyph.glyphIndex;
        added.left = glyph.left;
        added.top = glyph.top;
        added.right = glyph.right;
        added.bottom = glyph.bottom;
        added.advanceX = glyph.advanceX;
        added.advanceY = glyph.advanceY;
        // No place in the atlas: the glyph keeps its metrics, undrawn.
        added.atlasX = -1;
        added.atlasY = -1;
        const int32_t w = glyph.pixels->GetWidth();
        const int32_t h = glyph.pixels->GetHeight();
        // The 2 extra pixels are the border. A 10 x 12 glyph takes a 12 x 14 cell; with the shelf
        // at (0, 0) its pixels start at (1, 1) and the next cell at x = 12.
        if (w + 2 <= kAtlasWidth && font.Reserve(w + 2, h + 2))
        {
            const int32_t x = font.shelfX + 1;
            const int32_t y = font.shelfY + 1;
            if (font.CopyGlyph(*glyph.pixels, x, y))
            {
                added.atlasX = static_cast<int16_t>(x);
                added.atlasY = static_cast<int16_t>(y);
            }
            font.shelfX += w + 2;
            // Has to happen before EndFont, because FlushQuads binds the texture without uploading
            // anything.
            if ((flags & kUploadAtlas) != 0)
                font.UploadIfDirty();
        }
        font.glyphs.Set(added);
        // The record is read back from the list, since added ends with this block and the drawing
        // below still needs a record.
        record = font.FindGlyph(glyph.charCode);
    }
    if ((flags & (kAccumulateBounds | kDrawGlyphs)) == 0)
        return;

    if ((flags & kDrawGlyphs) != 0 && record != nullptr && record->atlasX >= 0)
    {
        // The baseline sits the font's ascent below the origin.
        const float ascent = font.font ? static_cast<float>(font.font->GetAscent()) : 0.0f;
        const float dx = glyph.penX;
        const float dy = -(ascent + glyph.penY);
        const float ax = record->atlasX;
        const float ay = record->atlasY;
        const float aw = static_cast<float>(glyph.right - glyph.left);
        const float ah = static_cast<float>(glyph.bottom - glyph.top);
        const float left = glyph.left + dx;
        const float top = glyph.top + dy;
        const float right = glyph.right + dx;
        const float bottom = glyph.bottom + dy;
        // Drawn with the others at EndFont, in one call.
        const float corners[16] = {left,  top,    ax,      ay,      left,  bottom, ax,      ay + ah,
                                   right, bottom, ax + aw, ay + ah, right, top,    ax + aw, ay};
        pendingQuads.insert(pendingQuads.end(), std::begin(corners), std::end(corners));
    }
    if ((flags & kAccumulateBounds) != 0)
    {
        // Bounds follow the advance, not the drawn width, and also count glyphs that have no atlas
        // place. The advance is in 64ths of a pixel and its fraction is dropped: 650 / 64 gives
        // 10.
        const float left = glyph.penX;
        const float top = static_cast<float>(glyph.top) + glyph.penY;
        const float right = left + static_cast<float>(glyph.advanceX / 64);
        const float bottom = top + static_cast<float>(glyph.bottom - glyph.top);
        bounds.left = std::min(bounds.left, left);
        bounds.top = std::min(bounds.top, top);
        bounds.right = std::max(bounds.right, right);
        bounds.bottom = std::max(bounds.bottom, bottom);
    }
}

RCPtr<LGLGlyphRenderer::LCachedFont> LGLGlyphRenderer::PeekCachedFont(const RCPtr<LFont>& font) const
{
    if (!font)
        return nullptr;
    const int32_t key = GetFontKey(font);
    // Walks the entries directly, because GetEntry gives a slot even for a font that has no atlas
    // yet, as BeginFont relies on.
    for (int32_t i = 0; i < fontCache.GetSize(); ++i)
    {
        const FontCache::Entry& entry = fontCache.GetEntryAt(i);
        if (entry.key == key && entry.value)
            return entry.value;
    }
    return nullptr;
}

} // namespace SV
