/*
 * Converts colours between four float channels, packed 32-bit values and hexadecimal text. Text
 * goes through ParseHex and is split into bytes by shifts, so every route into a colour ends in
 * ChannelFromByte, while ToARGB goes back through ByteFromChannel.
 */
#include "framework/runtime/RGBAColor.h"

#include <cmath>
#include <cstring>

namespace SV
{

namespace
{

constexpr float kByteScale = 1.0f / 255.0f;

float ChannelFromByte(uint32_t value, unsigned shift)
{
    return static_cast<float>((value >> shift) & 0xFFu) * kByteScale;
}

uint32_t ByteFromChannel(float channel)
{
    float scaled = std::round(channel * 255.0f); // half away from zero
    // Has to come before the cast, since converting a NaN or an out-of-range float to an unsigned
    // integer is undefined. A channel of 0.5 scales to 127.5 and rounds to 128.
    if (!(scaled > 0.0f))                        // also catches NaN
        return 0;
    if (scaled >= 255.0f)
        return 255;
    return static_cast<uint32_t>(scaled);
}

// At most eight hexadecimal digits from the start of text; the first
// character that is not a digit ends the number (none at all gives 0).
uint32_t ParseHex(const char* text)
{
    uint32_t value = 0;
    for (int i = 0; i < 8; ++i)
    {
        int digit = HexDigitValue(text[i]);
        if (digit < 0)
            break;
        value = (value << 4) | static_cast<uint32_t>(digit);
    }
    return value;
}

} // namespace

void RGBAColor::SetFromARGB(uint32_t argb)
{
    red = ChannelFromByte(argb, 16);
    green = ChannelFromByte(argb, 8);
    blue = ChannelFromByte(argb, 0);
    alpha = ChannelFromByte(argb, 24);
}

void RGBAColor::SetFromText(const char* text)
{
    if (text == nullptr)
        return;
    if (text[0] == '0' && (text[1] == 'x' || text[1] == 'X'))
        text += 2;
    // The length left after the prefix picks the layout, whatever the characters are: "0x12G456"
    // counts as six, ParseHex stops at G with 0x12, and the colour gets red 0, green 0 and blue
    // 18/255.
    switch (std::strlen(text))
    {
    case 2:
        alpha = ChannelFromByte(ParseHex(text), 0);
        break;
    case 6:
    {
        uint32_t value = ParseHex(text);
        red = ChannelFromByte(value, 16);
        green = ChannelFromByte(value, 8);
        blue = ChannelFromByte(value, 0);
        break;
    }
    case 8:
        SetFromARGB(ParseHex(text));
        break;
    default:
        break;
    }
}

uint32_t RGBAColor::ToARGB() const
{
    return (ByteFromChannel(alpha) << 24) | (ByteFromChannel(red) << 16) | (ByteFromChannel(green) << 8) |
           ByteFromChannel(blue);
}

} // namespace SV
