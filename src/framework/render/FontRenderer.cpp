/*
 * Stores 8-bit coverage images in a zero-filled or copied byte vector, and measures text by laying
 * it out without drawing. A measurement runs RenderText through processor2, which adds up the
 * glyph bounds, then reads them back with GetBounds and widens them to the font's ascent and
 * descent. Those bounds live in the processor, so they must be read before another layout replaces
 * them.
 */
#include "framework/render/FontRenderer.h"

#include "framework/render/Font.h"

#include <algorithm>
#include <cstring>
#include <new>

namespace SV
{

// ---------------------------------------------------------------------------
// LPixelBuffer<unsigned char>

LPixelBuffer<unsigned char>::LPixelBuffer(int32_t w, int32_t h, int32_t row, const unsigned char* data)
    : width(std::max(w, 0)), height(std::max(h, 0)), rowLength(std::max(row, 0))
{
    // Rounds up to a multiple of 16: width 17 gives 32, width 16 stays 16.
    if (data == nullptr && rowLength == 0)
        rowLength = (width + 15) & ~15;
    const size_t size = static_cast<size_t>(height) * static_cast<size_t>(rowLength);
    if (data != nullptr)
        buffer.assign(data, data + size);
    else
        buffer.assign(size, 0);
}

RCPtr<LPixelBuffer<unsigned char>> LPixelBuffer<unsigned char>::Create(int32_t w, int32_t h, int32_t row,
                                                                       const unsigned char* data)
{
    return RCPtr<LPixelBuffer>(new LPixelBuffer(w, h, row, data));
}

const unsigned char* LPixelBuffer<unsigned char>::GetPixelAddress(int32_t x, int32_t y) const
{
    // Computed in 64 bits so that a large y cannot overflow. Only the whole buffer bounds the
    // result: x = -1, y = 1 yields the last byte of row 0, not null.
    const int64_t offset = static_cast<int64_t>(x) + static_cast<int64_t>(y) * rowLength;
    if (offset < 0 || offset + 1 > static_cast<int64_t>(buffer.size()))
        return nullptr;
    return buffer.data() + offset;
}

unsigned char* LPixelBuffer<unsigned char>::GetPixelAddress(int32_t x, int32_t y)
{
    return const_cast<unsigned char*>(static_cast<const LPixelBuffer*>(this)->GetPixelAddress(x, y));
}

SVRESULT LPixelBuffer<unsigned char>::SetHeight(int32_t h)
{
    if (h < 0)
        return E_FAIL;
    const size_t size = static_cast<size_t>(h) * static_cast<size_t>(rowLength);
    if (h != 0 && size == 0)
        return E_FAIL;
    try
    {
        buffer.resize(size, 0);
    }
    catch (const std::bad_alloc&)
    {
        return E_FAIL;
    }
    // Set only after the resize succeeded, so height and buffer still agree on failure. Growing
    // may move the storage, which invalidates pointers from GetPixelAddress.
    height = h;
    return S_OK;
}

// ---------------------------------------------------------------------------
// LFontRenderer

LFontRenderer::LFontRenderer(const RCPtr<LGlyphProcessor>& processor,
                             const RCPtr<LGlyphProcessor>& boundsSource)
    : processor1(processor), processor2(boundsSource)
{
}

RectF LFontRenderer::MeasureText(const WideString& text, const RCPtr<LFont>& font)
{
    GlyphBounds bounds;
    // A text that could not be laid out leaves the processor's bounds of an
    // earlier text: it measures as empty instead.
    if (RenderText(text, font, processor2, 0, 0, LGlyphProcessor::kMeasureFlags) > 0)
        bounds = GetBounds();
    const float ascent = font ? static_cast<float>(font->GetAscent()) : 0.0f;
    const float descent = font ? static_cast<float>(font->GetDescent()) : 0.0f;
    RectF result;
    result.x = bounds.left;
    // Tops are negative: with ascent -12, descent 4 and bounds from -9 to 2, y is -12 and the
    // height 16. An empty text keeps that height, with width 1.
    result.y = std::min(bounds.top, ascent);
    result.width = bounds.right + 1.0f - bounds.left;
    result.height = std::max(bounds.bottom, descent) - result.y;
    return result;
}

GlyphBounds LFontRenderer::GetBounds() const
{
    if (!processor2)
        return GlyphBounds();
    return processor2->GetBounds();
}

} // namespace SV
