/*
 * Checks the conversion between float colour channels and a packed 32-bit value, with alpha in the
 * top byte, then red, green and blue, and the reading of hex text into a colour. Tables of cases
 * run through loops that name the failing case.
 */
#include "framework/runtime/RGBAColor.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace SV;

TEST(RGBAColorTest, StartsAllZero)
{
    RGBAColor color;
    EXPECT_EQ(RGBAColor(0, 0, 0, 0), color);
    EXPECT_EQ(0u, color.ToARGB());
}

TEST(RGBAColorTest, SetFromARGBTakesEachByte)
{
    RGBAColor color;
    color.SetFromARGB(0x80FF0033u);
    EXPECT_FLOAT_EQ(1.0f, color.red);
    EXPECT_FLOAT_EQ(0.0f, color.green);
    // 0x33 is 51, and 51 / 255 is 0.2.
    EXPECT_FLOAT_EQ(0.2f, color.blue);
    EXPECT_FLOAT_EQ(128.0f / 255.0f, color.alpha);
    EXPECT_EQ(0x80FF0033u, color.ToARGB());
}

TEST(RGBAColorTest, EveryByteRoundTrips)
{
    for (uint32_t b = 0; b < 256; ++b)
    {
        // Gives each channel its own pattern so that swapped channels show: b = 1 packs to
        // 0x01FE070D. As 7 and 13 are odd, the low two channels also take all 256 values.
        uint32_t argb = (b << 24) | ((255 - b) << 16) | (((b * 7) & 0xFF) << 8) | ((b * 13) & 0xFF);
        EXPECT_EQ(argb, RGBAColor::FromARGB(argb).ToARGB()) << b;
    }
}

TEST(RGBAColorTest, ToARGBRoundsAndClamps)
{
    // Scaling rounds to the nearest byte: 0.5 * 255 is 127.5 and gives 128, while 127.4 gives 127.
    // Values out of range are clamped, and NaN becomes 0.
    struct Case
    {
        float channel;
        uint32_t byte;
    } cases[] = {
        {1.5f, 255}, {-0.2f, 0}, {0.5f, 128}, {1.0f, 255}, {0.0f, 0}, {127.4f / 255.0f, 127},
        {std::numeric_limits<float>::quiet_NaN(), 0}, {std::numeric_limits<float>::infinity(), 255},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.channel);
        EXPECT_EQ(c.byte << 16, RGBAColor(c.channel, 0, 0, 0).ToARGB());
        EXPECT_EQ(c.byte << 24, RGBAColor(0, 0, 0, c.channel).ToARGB());
        EXPECT_EQ(c.byte, RGBAColor(0, 0, c.channel, 0).ToARGB());
    }
}

TEST(RGBAColorTest, SetFromTextByLength)
{
    const RGBAColor start = RGBAColor::FromARGB(0xFF406080u);
    // The length after an optional 0x picks the channels: 2 for alpha, 6 for colour, 8 for all. It
    // counts every character, so "FF00zz" is a colour whose digits end at FF00, giving 0x00FF00.
    struct Case
    {
        const char* text;
        uint32_t argb; // expected packed result
    } cases[] = {
        {"0x80", 0x80406080u},       // alpha only
        {"80", 0x80406080u},
        {"FF0000", 0xFFFF0000u},     // red, green, blue; alpha kept
        {"0Xff000000", 0xFF000000u}, // all four
        {"0x00FFFFFF", 0x00FFFFFFu},
        {"12345", 0xFF406080u},      // other lengths change nothing
        {"0x", 0xFF406080u},
        {"", 0xFF406080u},
        {"123456789", 0xFF406080u},
        {"zz", 0x00406080u},         // no digit at the start gives 0
        {"FF00zz", 0xFF00FF00u},     // a non-digit ends the number early
        {"x0FF", 0xFF406080u},       // only a leading 0x is skipped
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.text);
        // Each case needs a fresh copy because channels not named by the text keep their old
        // value.
        RGBAColor color = start;
        color.SetFromText(c.text);
        EXPECT_EQ(c.argb, color.ToARGB());
    }

    RGBAColor color = start;
    color.SetFromText(nullptr);
    EXPECT_EQ(start, color);

    color.SetFromText("0x80");
    EXPECT_FLOAT_EQ(128.0f / 255.0f, color.alpha);
    EXPECT_EQ(start.red, color.red);
    color.SetFromText("FF0000");
    // Alpha still comes from the earlier "0x80": six digits replace the colour and leave alpha
    // alone.
    EXPECT_EQ(RGBAColor(1.0f, 0.0f, 0.0f, 128.0f / 255.0f), color);
}
