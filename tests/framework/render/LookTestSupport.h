// Helpers of the label-text and look tests: a measuring renderer with
// widths chosen per character, and builders of look descriptors.
#pragma once

#include "framework/render/Font.h"
#include "framework/render/MeasuringRenderer.h"
#include "framework/render/Renderer.h"
#include "framework/skin/SkinDescriptors.h"

#include <cmath>
#include <cstdint>
#include <functional>
#include <string>

namespace SV::RenderTest
{

// Measures a text as the sum of its characters' widths (1 pixel each unless
// told otherwise), plus `extra` for a text that is not empty, with x =
// `xOffset`.  A font's line height is its size in whole pixels.  Counts its
// calls.
class FakeMeasurer : public LMeasurementRenderer
{
public:
    SVRESULT GetFontMetrics(const RCPtr<LFont>& font, int32_t& height, int32_t& ascent,
                            int32_t& descent) override
    {
        if (!font)
        {
            ++nullFontCalls;
            return E_INVALIDARG;
        }
        height = static_cast<int32_t>(font->GetSize());
        ascent = -(height * 4) / 5;
        descent = height + ascent;
        return S_OK;
    }
    RectF MeasureText(const WideString& text, const RCPtr<LFont>& font) override
    {
        ++measureCalls;
        measuredChars += text.GetLength();
        if (!font)
        {
            ++nullFontCalls;
            return RectF();
        }
        if (text.IsEmpty())
            return RectF();
        double width = extra;
        for (const char16_t* c = text.GetData(); *c != 0; ++c)
            width += charWidth ? charWidth(*c) : 1.0;
        return RectF(xOffset, -8.0f, static_cast<float>(width), std::floor(font->GetSize()));
    }

    std::function<double(char16_t)> charWidth; // empty: 1 per character
    double extra = 0.0;
    float xOffset = 0.0f;
    int measureCalls = 0;
    uint64_t measuredChars = 0;
    int nullFontCalls = 0;
};

// Puts a measuring renderer in for a scope.
class ScopedMeasurer
{
public:
    explicit ScopedMeasurer(const RCPtr<LMeasurementRenderer>& renderer)
        : mPrevious(SetMeasuringRenderer(renderer))
    {
    }
    ~ScopedMeasurer() { SetMeasuringRenderer(mPrevious); }
    ScopedMeasurer(const ScopedMeasurer&) = delete;
    ScopedMeasurer& operator=(const ScopedMeasurer&) = delete;

private:
    RCPtr<LMeasurementRenderer> mPrevious;
};

// A font that only FakeMeasurer measures: line height = size.
inline RCPtr<LFont> FakeFont(float size = 10.0f, int32_t style = 0)
{
    return LFont::GetFont(WideString(u"Look Test Fake Face"), size, style);
}

inline RCPtr<LColorizer> SolidColorizer(uint32_t argb)
{
    return LColorizer::Create(u"solid", kColorTypeSolid, RGBAColor::FromARGB(argb));
}

// A colour part of the given natural size.
inline RCPtr<LVisualPartDescriptor> ColorPartDescriptor(const char16_t* name, uint32_t argb, int32_t width,
                                                        int32_t height, int32_t resizeType = kResizeStretch)
{
    return LVisualPartDescriptor::CreateWithoutImage(WideString(name), SolidColorizer(argb), width, height,
                                                     resizeType, 1.0f, ImageRect());
}

inline RCPtr<LDockedPart> ClientPart(const RCPtr<LVisualPartDescriptor>& part, int32_t left, int32_t top,
                                     int32_t right, int32_t bottom)
{
    DockedPlacement placement;
    placement.offsetMask = kDockedOffsetAll;
    placement.offsetLeft = left;
    placement.offsetTop = top;
    placement.offsetRight = right;
    placement.offsetBottom = bottom;
    return LDockedPart::Create(part, placement);
}

// A docked part: the offsets given are those whose bit is in mask; width
// and height are given when above 0.
inline RCPtr<LDockedPart> Docked(const RCPtr<LVisualPartDescriptor>& part, uint32_t mask, int32_t left,
                                 int32_t top, int32_t right, int32_t bottom, int32_t width = 0,
                                 int32_t height = 0)
{
    DockedPlacement placement;
    placement.offsetMask = mask;
    placement.offsetLeft = (mask & kDockedOffsetLeft) ? left : 0;
    placement.offsetTop = (mask & kDockedOffsetTop) ? top : 0;
    placement.offsetRight = (mask & kDockedOffsetRight) ? right : 0;
    placement.offsetBottom = (mask & kDockedOffsetBottom) ? bottom : 0;
    placement.hasWidth = width > 0;
    placement.width = width;
    placement.hasHeight = height > 0;
    placement.height = height;
    return LDockedPart::Create(part, placement);
}

inline LookTextProperties TextProperties(float leftRel, int32_t leftAbs, float rightRel, int32_t rightAbs,
                                         float hAlign, float topRel, int32_t topAbs, float bottomRel,
                                         int32_t bottomAbs, float vAlign)
{
    LookTextProperties text;
    text.leftRel = leftRel;
    text.leftAbs = leftAbs;
    text.rightRel = rightRel;
    text.rightAbs = rightAbs;
    text.hAlign = hAlign;
    text.topRel = topRel;
    text.topAbs = topAbs;
    text.bottomRel = bottomRel;
    text.bottomAbs = bottomAbs;
    text.vAlign = vAlign;
    return text;
}

// A UTF-16 std::u16string of a framework string.
inline std::u16string U16(const WideString& text)
{
    return std::u16string(text.GetData(), text.GetLength());
}

} // namespace SV::RenderTest
