// A colour of four floating-point channels, each nominally 0 to 1.
#pragma once

#include <cstdint>

namespace SV
{

struct RGBAColor
{
    float red = 0.0f;
    float green = 0.0f;
    float blue = 0.0f;
    float alpha = 0.0f;

    RGBAColor() = default;
    RGBAColor(float r, float g, float b, float a) : red(r), green(g), blue(b), alpha(a) {}

    // A colour made from a packed 0xAARRGGBB value.
    static RGBAColor FromARGB(uint32_t argb)
    {
        RGBAColor color;
        color.SetFromARGB(argb);
        return color;
    }

    // Each channel becomes its byte of the packed 0xAARRGGBB value times 1/255.
    void SetFromARGB(uint32_t argb);

    // Reads an optional "0x" (either case of x) and then exactly 2 hexadecimal
    // digits (alpha only), 6 (red, green, blue; alpha unchanged) or 8 (alpha,
    // red, green, blue).  A character that is not a hexadecimal digit ends the
    // number early.  A null text or any other length changes nothing.
    void SetFromText(const char* text);

    // Packs the channels as 0xAARRGGBB: each channel times 255, rounded half
    // away from zero and clamped to 0..255 (a NaN channel packs as 0).
    uint32_t ToARGB() const;

    bool operator==(const RGBAColor& other) const
    {
        return red == other.red && green == other.green && blue == other.blue && alpha == other.alpha;
    }
    bool operator!=(const RGBAColor& other) const { return !(*this == other); }
};

} // namespace SV
