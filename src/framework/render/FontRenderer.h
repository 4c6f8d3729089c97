// Text for the OpenGL renderer: laid out and rasterised by the program
// itself with FreeType, drawn from a glyph atlas per font.
//
// Two roles:
//   - a font renderer (LFontRenderer, implemented by LFreetypeFontRenderer)
//     turns a text and an LFont into positioned glyphs, loading and
//     rasterising only the glyphs its processor has not cached yet;
//   - a glyph processor (LGlyphProcessor, implemented by LGLGlyphRenderer in
//     GLGlyphRenderer.h) receives the glyphs, keeps them, draws them and
//     adds up their bounds.
//
// User-interface thread only.
#pragma once

#include "framework/objectbase/RefCountedObject.h"
#include "framework/objectbase/String.h"
#include "framework/runtime/Geometry.h"
#include "framework/runtime/PixelBuffer.h"

#include <cstdint>
#include <vector>

namespace SV
{

class LFont;

// An 8-bit coverage image.
template <class T> class LPixelBuffer;

template <> class LPixelBuffer<unsigned char> : public IPixelBuffer<unsigned char>
{
public:
    // With data: a copy of height x rowLength bytes of it.  Without: a
    // rowLength of 0 becomes width rounded up to a multiple of 16, and the
    // buffer is zero.  Negative sizes count as 0.
    LPixelBuffer(int32_t width, int32_t height, int32_t rowLength, const unsigned char* data = nullptr);
    static RCPtr<LPixelBuffer> Create(int32_t width, int32_t height, int32_t rowLength,
                                      const unsigned char* data = nullptr);

    int32_t GetWidth() const override { return width; }
    int32_t GetHeight() const override { return height; }
    int32_t GetRowLength() const override { return rowLength; }
    // buffer start + x + y * rowLength; null when that byte lies outside
    // the buffer.
    const unsigned char* GetPixelAddress(int32_t x, int32_t y) const override;
    unsigned char* GetPixelAddress(int32_t x, int32_t y) override;

    // Resizes to h rows of rowLength bytes, kept rows unchanged, new rows
    // zero; 0, or E_FAIL (nothing changed) for a negative h or when no
    // buffer results for a non-zero h.
    SVRESULT SetHeight(int32_t h);

    int32_t width = 0;
    int32_t height = 0;
    int32_t rowLength = 0;
    std::vector<unsigned char> buffer;
};

using LCoverageBuffer = LPixelBuffer<unsigned char>;

// A box by its edges, in pixels.
struct GlyphBounds
{
    float left = 0.0f;
    float top = 0.0f;
    float right = 0.0f;
    float bottom = 0.0f;
};

// One glyph passed from the font renderer to its processor.
struct Glyph
{
    int32_t index = 0;    // position of the character in the text
    int32_t charCode = 0; // the UTF-16 unit
    float penX = 0.0f;    // pen position in pixels (y grows upwards)
    float penY = 0.0f;
    // Control box in whole pixels relative to the pen: x min, -y max, x max,
    // -y min.  16-bit: a large glyph keeps its size.
    int16_t left = 0;
    int16_t top = 0;
    int16_t right = 0;
    int16_t bottom = 0;
    int16_t advanceX = 0; // 1/64 pixel
    int16_t advanceY = 0;
    int32_t glyphIndex = 0; // FreeType glyph index, 0 for none
    RCPtr<LCoverageBuffer> pixels;
};

class LGlyphProcessor : public virtual LRefCountedObject
{
public:
    // What the atlas keeps per character.
    struct SCachedGlyph
    {
        long charCode = 0;
        int32_t glyphIndex = 0;
        int16_t left = 0;
        int16_t top = 0;
        int16_t right = 0;
        int16_t bottom = 0;
        int16_t advanceX = 0;
        int16_t advanceY = 0;
        int16_t atlasX = 0;
        int16_t atlasY = 0;

        static long GetUniqueID(const SCachedGlyph& glyph) noexcept { return glyph.charCode; }
    };

    // Processor flags given to BeginFont.
    static constexpr uint32_t kAccumulateBounds = 2;
    static constexpr uint32_t kUploadAtlas = 4;
    static constexpr uint32_t kDrawGlyphs = 8;
    static constexpr uint32_t kMeasureFlags = 3;
    static constexpr uint32_t kDrawFlags = 15;
    // Work flags answered by GetCachedGlyph.
    static constexpr uint32_t kWorkLoad = 1;
    static constexpr uint32_t kWorkMeasure = 2;
    static constexpr uint32_t kWorkRasterise = 4;
    static constexpr uint32_t kWorkAll = 7;

    virtual void BeginFont(const RCPtr<LFont>& font, uint32_t flags) = 0;
    virtual void EndFont() = 0;
    // 0 when the glyph of glyph.charCode is cached (its box, advance and
    // glyph index filled in), else kWorkAll.
    virtual uint32_t GetCachedGlyph(Glyph& glyph) = 0;
    virtual void AddGlyph(Glyph& glyph) = 0;
    virtual GlyphBounds GetBounds() const = 0;
};

class LFontRenderer : public virtual LRefCountedObject
{
public:
    LFontRenderer(const RCPtr<LGlyphProcessor>& processor, const RCPtr<LGlyphProcessor>& boundsSource);

    // The text's box: x = bounds left, y = min (bounds top, the font's
    // ascent), width = bounds right + 1 - bounds left, height = max (bounds
    // bottom, the font's descent) - y.
    // Nothing laid out (no face for the font) measures as an empty text.
    virtual RectF MeasureText(const WideString& text, const RCPtr<LFont>& font);
    // 0, or E_FAIL when the font has no size (no file, no face).
    virtual SVRESULT GetFontMetrics(const RCPtr<LFont>& font, int32_t& height, int32_t& ascent,
                                    int32_t& descent) = 0;
    // Lays the text out through processor with the processor flags; the
    // number of characters processed (0 when the font has no size).  start
    // is the index of the text's first character in a longer text (it
    // numbers the glyphs); a positive width stops the layout before the
    // first glyph whose right edge passes it.
    virtual int32_t RenderText(const WideString& text, const RCPtr<LFont>& font,
                               const RCPtr<LGlyphProcessor>& processor, int32_t start, int32_t width,
                               uint32_t flags) = 0;
    // The processor's bounds, all zero without one.
    GlyphBounds GetBounds() const;

    const RCPtr<LGlyphProcessor>& GetProcessor() const noexcept { return processor2; }

protected:
    RCPtr<LGlyphProcessor> processor1;
    RCPtr<LGlyphProcessor> processor2; // the one the operations use
};

} // namespace SV
