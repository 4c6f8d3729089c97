// LFont: a font (face, size in points, style) as the whole framework names
// it.  Controls, looks and label texts hold RCPtr<LFont>, never a platform
// font.
//
// One process-wide registry (the font list) hands out a single shared LFont
// per distinct (face, size, style): faces compare ignoring the case of the
// ASCII letters, sizes exactly, styles exactly.  The registry holds one
// ordinary reference to every font it hands out, so a font stays registered
// until the process ends (or the program-wide statics are shut down).
//
// A font measures itself once, lazily, at the first GetHeight, GetAscent or
// GetDescent, through the measuring renderer of the moment
// (framework/render/MeasuringRenderer.h).
//
// Sizes are points on a 96 dots-per-inch screen: size s is an em height of
// s * 96 / 72 pixels.
//
// User-interface thread only; neither the registry nor the serial counter is
// locked.
#pragma once

#include "framework/containers/RCPtrArray.h"
#include "framework/objectbase/RefCountedObject.h"
#include "framework/objectbase/String.h"

#include <cstdint>

namespace SV
{

class LFont : public virtual LRefCountedObject
{
public:
    // Style bits.
    enum Style : int32_t
    {
        kBold = 1,
        kItalic = 2,
        kUnderline = 4,
        kStrikeOut = 8,
    };

    // The registered font that matches, or a new font appended to the
    // registry.
    static RCPtr<LFont> GetFont(const WideString& face, float size, int32_t style);

    // The registry, made on first use.
    static RCPtrArray<LFont>& GetFontList();

    // Index of the matching registered font, searching from the last entry
    // to the first; -1 when none matches.
    static int Find(const WideString& face, float size, int32_t style);

    const WideString& GetFace() const noexcept { return face; }
    float GetSize() const noexcept { return size; }
    int32_t GetStyle() const noexcept { return style; }

    // Line height in pixels; measures first when not yet measured.
    int32_t GetHeight();
    // Negative offset from the baseline to the top of the cell, pixels.
    int32_t GetAscent();
    // Positive offset from the baseline to the bottom of the cell, pixels.
    int32_t GetDescent();
    // True once the metrics are known.
    bool IsMeasured() const noexcept { return height != -1; }

    // 1 for the first font made in the process, then 2, 3 ...
    int32_t GetUniqueID() const noexcept { return uniqueID; }

    // Removes the font from the registry and returns 0; E_FAIL (and nothing
    // changes) when it is not registered.
    SVRESULT CanDestroy() override;

protected:
    LFont(const WideString& face, float size, int32_t style);
    ~LFont() override;

private:
    void Measure();

    WideString face;
    float size;
    int32_t style;
    int32_t height = -1;
    int32_t ascent = 0;
    int32_t descent = 0;
    int32_t uniqueID;
};

} // namespace SV
