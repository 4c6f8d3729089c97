// LFreetypeFontRenderer: the font renderer of the OpenGL renderer.  It lays a
// text out with FreeType and rasterises the glyphs its processor has not
// cached yet.
//
// All instances share one process-wide FreeType state: one library and one
// cache manager (at most 8 open faces, 16 sizes and 4 MiB of data) whose
// faces are the font files of LFontFileInfo.  The first renderer made scans
// the font files and makes the state; the last one destroyed releases it and
// clears the font-file tables.
//
// Sizes are looked up in points on a 96 x 96 dots-per-inch screen.  Fonts
// below 8 points are rasterised monochrome (coverage 0x00 or 0xFF), larger
// ones anti-aliased.
//
// User-interface thread only: the shared state is not locked.
#pragma once

#include "framework/render/FontRenderer.h"

namespace SV
{

class LFreetypeFontRenderer : public LFontRenderer
{
public:
    LFreetypeFontRenderer(const RCPtr<LGlyphProcessor>& processor,
                          const RCPtr<LGlyphProcessor>& boundsSource);
    static RCPtr<LFreetypeFontRenderer> Create(const RCPtr<LGlyphProcessor>& processor,
                                               const RCPtr<LGlyphProcessor>& boundsSource);

    // height = max (the size's line height, the em height in whole pixels)
    // and at least descent - ascent; ascent negative (above the baseline),
    // descent positive.  E_FAIL, nothing written, when the font has no face
    // or size.
    SVRESULT GetFontMetrics(const RCPtr<LFont>& font, int32_t& height, int32_t& ascent,
                            int32_t& descent) override;
    int32_t RenderText(const WideString& text, const RCPtr<LFont>& font,
                       const RCPtr<LGlyphProcessor>& processor, int32_t start, int32_t width,
                       uint32_t flags) override;

    // True when the font's face has kerning pairs (false without a face).
    bool HasKerning(const RCPtr<LFont>& font);

    // How many renderers share the FreeType state now.
    static int32_t GetSharedStateUsers() noexcept;

protected:
    ~LFreetypeFontRenderer() override;
};

} // namespace SV
