// A decoded image in memory: straight (not premultiplied) ARGB words.
//
// Each pixel is one 32-bit word 0xAARRGGBB whose colour bytes are not
// multiplied by alpha, so pixel values read back exactly as the file held
// them.  Rows follow each other without padding (row length == width), top
// row first.  An empty image has width and height 0 and no pixels.
//
// This is the store behind LBitmap; drawing code makes premultiplied
// surfaces from it as it needs them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace SV::Platform
{

struct PixelImage
{
    int32_t width = 0;
    int32_t height = 0;
    std::vector<uint32_t> pixels;

    bool IsEmpty() const noexcept { return width <= 0 || height <= 0; }

    // The word of pixel (x, y); the caller keeps 0 <= x < width, 0 <= y < height.
    uint32_t At(int32_t x, int32_t y) const noexcept
    {
        return pixels[static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)];
    }
    uint32_t& At(int32_t x, int32_t y) noexcept
    {
        return pixels[static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)];
    }
};

} // namespace SV::Platform
