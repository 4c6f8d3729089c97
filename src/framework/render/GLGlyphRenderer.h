// LGLGlyphRenderer: the glyph processor of the OpenGL renderer.  It keeps the
// glyphs of each font in an atlas texture of its own, draws them from there
// as textured quads and adds up their bounds.
//
// An atlas is 512 pixels wide and grows downwards in powers of two (up to
// 16384 rows).  Glyphs are placed on shelves, left to right, each in a cell
// one pixel larger than the glyph on every side; a glyph that does not fit
// the atlas (wider than 510 pixels, or past its last row) keeps its metrics
// but is never copied into the atlas nor drawn.
//
// Up to 16 fonts keep atlases; a 17th font takes the atlas entry of the
// least recently used one.
//
// Processor flags (BeginFont): kAccumulateBounds, kUploadAtlas (upload the
// atlas texture when it changed; needs the renderer's context current),
// kDrawGlyphs (draw at the current GL colour and transformation, the top of
// the text at the origin).
//
// User-interface thread only.
#pragma once

#include <vector>

#include "framework/containers/HashedList.h"
#include "framework/containers/PurgableObjectCache.h"
#include "framework/render/Font.h"
#include "framework/render/FontRenderer.h"
#include "framework/render/GLTexture.h"

namespace SV
{

class LGLGlyphRenderer : public LGlyphProcessor
{
public:
    static constexpr int32_t kAtlasWidth = 512;
    static constexpr int32_t kMaxAtlasHeight = 16384;
    static constexpr int32_t kFontCacheSize = 16;

    using GlyphList = HashedList<SCachedGlyph, long, &SCachedGlyph::GetUniqueID, 8, &GetBits<8, 0, long>>;

    // One font's atlas and the glyphs placed in it.
    class LCachedFont : public LGLTexture
    {
    public:
        // Reserves a first shelf of the font's size, which makes the atlas.
        explicit LCachedFont(const RCPtr<LFont>& font);

        // Reserves a w x h cell at (shelfX, shelfY), starting a new shelf
        // when this one is full and growing the atlas when needed.  false,
        // nothing reserved, when the cell cannot fit.
        bool Reserve(int32_t w, int32_t h);
        // Copies the glyph's rows to the atlas at (x, y) onwards; false,
        // nothing copied, when they do not lie inside the atlas.
        bool CopyGlyph(const LCoverageBuffer& pixels, int32_t x, int32_t y);
        // True when part of the atlas changed since the last upload.
        bool IsDirty() const noexcept;
        // Uploads the whole atlas as the texture's image when it is dirty.
        void UploadIfDirty();
        // The atlas record of a character, null when it has none.
        const SCachedGlyph* FindGlyph(long charCode) const;

        RCPtr<LFont> font;
        RCPtr<LCoverageBuffer> atlas; // kAtlasWidth wide
        RectF dirty;                  // changed since the last upload
        GlyphList glyphs;
        int32_t shelfX = 0;
        int32_t shelfY = 0;
        int32_t shelfHeight = 0;

    protected:
        ~LCachedFont() override = default;
    };

    static int32_t GetFontKey(const RCPtr<LFont>& font) { return font ? font->GetUniqueID() : 0; }
    using FontCache = PurgableObjectCache<LCachedFont, RCPtr<LFont>, int32_t, &LGLGlyphRenderer::GetFontKey,
                                          8, &GetBits<8, 4, int32_t>>;

    LGLGlyphRenderer();
    static RCPtr<LGLGlyphRenderer> Create();

    void BeginFont(const RCPtr<LFont>& font, uint32_t flags) override;
    void EndFont() override;
    uint32_t GetCachedGlyph(Glyph& glyph) override;
    void AddGlyph(Glyph& glyph) override;
    GlyphBounds GetBounds() const override { return bounds; }

    // The font between BeginFont and EndFont.
    const RCPtr<LCachedFont>& GetCurrentFont() const noexcept { return current; }
    // The atlas kept for a font, null when it has none; the cache's use
    // order does not change.
    RCPtr<LCachedFont> PeekCachedFont(const RCPtr<LFont>& font) const;
    const FontCache& GetFontCache() const noexcept { return fontCache; }

protected:
    ~LGLGlyphRenderer() override;

private:
    // Draws the glyph quads gathered since BeginFont in one call.
    void FlushQuads();

    FontCache fontCache;
    RCPtr<LCachedFont> current;
    // The glyphs to draw: per corner x, y on the screen and x, y in the
    // atlas (pixels; the atlas only grows downwards, so they stay valid).
    std::vector<float> pendingQuads;
    GlyphBounds bounds;
    uint32_t flags = 0;
};

} // namespace SV
