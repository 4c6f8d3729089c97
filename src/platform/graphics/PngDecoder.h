// PNG decoding to straight ARGB pixels and encoding from them, through
// libpng's simplified (png_image) interface.
//
// Decoding gives every colour type and bit depth as 8-bit straight ARGB
// words 0xAARRGGBB (Platform::PixelImage); alpha is never premultiplied, so
// the values of an 8-bit RGBA file read back exactly.  A file that does not
// decode, and an image wider or taller than kMaxPngSide pixels or with more
// than kMaxPngPixels pixels, gives no image (false, the output emptied).
//
// Encoding writes an 8-bit RGBA PNG (straight alpha) of the image.
//
// Paths are native byte strings.  Any thread; nothing is shared.
#pragma once

#include "platform/graphics/PixelImage.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <vector>

namespace SV::Platform
{

inline constexpr int32_t kMaxPngSide = 16384;
inline constexpr int64_t kMaxPngPixels = int64_t(1) << 26;

// True when an image of that size may be made (both sides 1..kMaxPngSide,
// at most kMaxPngPixels pixels).
bool IsAcceptableImageSize(int64_t width, int64_t height) noexcept;

bool DecodePng(const uint8_t* data, size_t size, PixelImage& out);
bool DecodePngFile(const std::filesystem::path& path, PixelImage& out);

// false for an empty image or when writing fails (a file left half written
// is removed).
bool EncodePng(const PixelImage& image, const std::filesystem::path& path);
bool EncodePngToMemory(const PixelImage& image, std::vector<uint8_t>& out);

} // namespace SV::Platform
