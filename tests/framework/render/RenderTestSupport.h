// Helpers of the renderer tests: a window target that keeps what it is
// given, pixel tables and bitmaps with known pixels.
#pragma once

#include "framework/render/Bitmap.h"
#include "framework/render/GDIRenderer.h"
#include "platform/graphics/Canvas.h"
#include "platform/graphics/PixelImage.h"
#include "platform/graphics/WindowTarget.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace SV::RenderTest
{

// Keeps a copy of every rectangle presented, in a window-sized store of
// premultiplied words, and the order of the calls.
class FakeWindowTarget : public Platform::WindowTarget
{
public:
    FakeWindowTarget(int32_t w, int32_t h) : width(w), height(h), screen(size_t(w) * size_t(h), 0u) {}

    void BeginPresent() override { ++begins; }
    void Present(const Platform::Canvas& front, int32_t x, int32_t y, int32_t w, int32_t h) override
    {
        presented.push_back(RectL(x, y, w, h));
        const uint8_t* data = front.GetData();
        for (int32_t row = y; row < y + h; ++row)
        {
            if (row < 0 || row >= height || x < 0 || x + w > width)
            {
                ++outside;
                continue;
            }
            std::memcpy(&screen[size_t(row) * size_t(width) + size_t(x)],
                        data + ptrdiff_t(row) * front.GetStride() + ptrdiff_t(x) * 4, size_t(w) * 4);
        }
    }
    void EndPresent() override { ++ends; }

    // The straight colour last presented at (x, y); 0 when never presented.
    uint32_t ScreenPixel(int32_t x, int32_t y) const
    {
        return Platform::Canvas::Unpremultiply(screen[size_t(y) * size_t(width) + size_t(x)]);
    }

    int32_t width;
    int32_t height;
    std::vector<uint32_t> screen;
    std::vector<RectL> presented;
    int begins = 0;
    int ends = 0;
    int outside = 0; // rows that did not fit the window
};

struct PixelCase
{
    int32_t x;
    int32_t y;
    uint32_t argb; // straight 0xAARRGGBB
};

// Opaque expectations are exact; translucent ones allow 1 per channel.
inline void ExpectPixels(const Platform::Canvas& canvas, std::initializer_list<PixelCase> cases,
                         const char* what = "")
{
    for (const PixelCase& c : cases)
    {
        const uint32_t actual = canvas.GetPixel(c.x, c.y);
        char text[160];
        std::snprintf(text, sizeof text, "%s pixel (%d, %d): expected 0x%08X, got 0x%08X", what, c.x, c.y, c.argb,
                      actual);
        if ((c.argb >> 24) == 0xFF || (c.argb >> 24) == 0)
        {
            EXPECT_EQ(actual, c.argb) << text;
        }
        else
        {
            for (int shift = 0; shift < 32; shift += 8)
            {
                const int e = int((c.argb >> shift) & 0xFF), a = int((actual >> shift) & 0xFF);
                EXPECT_LE(std::abs(e - a), 1) << text;
            }
        }
    }
}

// A bitmap of width x height whose pixel (x, y) is colorAt(x, y).
template <class F>
RCPtr<LBitmap> MakeBitmap(int32_t width, int32_t height, F colorAt)
{
    RCPtr<LBitmap> bitmap = LBitmap::CreateFilledBitmap(width, height, RGBAColor(0, 0, 0, 0));
    RCPtr<LBitmapData> data(new LBitmapData(bitmap, kImageLockModeRead | kImageLockModeWrite));
    for (int32_t y = 0; y < height; ++y)
        for (int32_t x = 0; x < width; ++x)
            *data->GetPixelAddress(x, y) = static_cast<int32_t>(colorAt(x, y));
    return bitmap;
}

} // namespace SV::RenderTest
