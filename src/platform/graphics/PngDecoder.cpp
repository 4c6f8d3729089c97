/*
 * Turns PNG data into 32-bit ARGB words and back through libpng's png_image calls. Both decoders
 * empty the output, let libpng read the header into a zeroed png_image, then share FinishRead,
 * which checks the size, allocates and reads the pixels. Both encoders test the image with
 * IsWritable and describe it with WriteDescription before libpng sees its pixels. Failures come
 * back as false.
 */
#include "platform/graphics/PngDecoder.h"

#include <png.h>

#include <bit>
#include <cstdio>
#include <cstring>
#include <system_error>

namespace SV::Platform
{

namespace
{

// The png_image format whose bytes, read as one native 32-bit word, are
// 0xAARRGGBB.
constexpr png_uint_32 kNativeArgbFormat = std::endian::native == std::endian::little ? PNG_FORMAT_BGRA
                                                                                      : PNG_FORMAT_ARGB;

// Finishes a read begun on image into out; frees the image in every case.
bool FinishRead(png_image& image, PixelImage& out)
{
    // Width and height come from the file's header, so they are checked before memory is reserved
    // for them. The limit also keeps the casts to int32_t below exact.
    if (!IsAcceptableImageSize(image.width, image.height))
    {
        png_image_free(&image);
        return false;
    }
    // 16-bit files without gamma information are taken as sRGB, like 8-bit
    // ones, so their top bytes come through unchanged.
    image.flags |= PNG_IMAGE_FLAG_16BIT_sRGB;
    // The begin call stored the file's own format here; replacing it before the finish call makes
    // libpng convert to our layout.
    image.format = kNativeArgbFormat;

    const int32_t width = static_cast<int32_t>(image.width);
    const int32_t height = static_cast<int32_t>(image.height);
    try
    {
        out.pixels.resize(static_cast<size_t>(width) * static_cast<size_t>(height));
    }
    catch (const std::bad_alloc&)
    {
        png_image_free(&image);
        return false;
    }
    // The row stride counts components, not pixels: four per pixel, so a 100-pixel row has stride
    // 400. A positive stride puts the top row first.
    if (png_image_finish_read(&image, nullptr, out.pixels.data(), static_cast<png_int_32>(width) * 4, nullptr) ==
        0)
    {
        png_image_free(&image);
        return false;
    }
    png_image_free(&image);
    // The sides are set only after a full read; until then the image counts as empty, though
    // pixels may already hold data that the callers clear.
    out.width = width;
    out.height = height;
    return true;
}

void Clear(PixelImage& out)
{
    out.width = 0;
    out.height = 0;
    out.pixels.clear();
}

// A png_image describing image for writing.
png_image WriteDescription(const PixelImage& image)
{
    png_image description;
    std::memset(&description, 0, sizeof description);
    description.version = PNG_IMAGE_VERSION;
    description.width = static_cast<png_uint_32>(image.width);
    description.height = static_cast<png_uint_32>(image.height);
    description.format = kNativeArgbFormat;
    return description;
}

bool IsWritable(const PixelImage& image)
{
    // libpng reads width * height words from the bare pointer, so the vector must hold exactly
    // that many.
    return !image.IsEmpty() &&
           image.pixels.size() == static_cast<size_t>(image.width) * static_cast<size_t>(image.height);
}

} // namespace

bool IsAcceptableImageSize(int64_t width, int64_t height) noexcept
{
    // The sides are tested first, so the product cannot overflow. 16384 x 4096 is exactly 1 << 26
    // and passes; 16384 x 4097 does not.
    return width >= 1 && height >= 1 && width <= kMaxPngSide && height <= kMaxPngSide &&
           width * height <= kMaxPngPixels;
}

bool DecodePng(const uint8_t* data, size_t size, PixelImage& out)
{
    Clear(out);
    if (data == nullptr || size == 0)
        return false;
    png_image image;
    // libpng refuses to begin a read unless the opaque pointer is null, and png_image_free relies
    // on it too.
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    if (png_image_begin_read_from_memory(&image, data, size) == 0)
    {
        png_image_free(&image);
        return false;
    }
    if (!FinishRead(image, out))
    {
        Clear(out);
        return false;
    }
    return true;
}

bool DecodePngFile(const std::filesystem::path& path, PixelImage& out)
{
    Clear(out);
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    if (png_image_begin_read_from_file(&image, path.c_str()) == 0)
    {
        png_image_free(&image);
        return false;
    }
    if (!FinishRead(image, out))
    {
        Clear(out);
        return false;
    }
    return true;
}

bool EncodePng(const PixelImage& image, const std::filesystem::path& path)
{
    if (!IsWritable(image))
        return false;
    png_image description = WriteDescription(image);
    const int ok = png_image_write_to_file(&description, path.c_str(), 0, image.pixels.data(),
                                           static_cast<png_int_32>(image.width) * 4, nullptr);
    png_image_free(&description);
    if (ok == 0)
    {
        std::error_code ignored;
        std::filesystem::remove(path, ignored);
        return false;
    }
    return true;
}

bool EncodePngToMemory(const PixelImage& image, std::vector<uint8_t>& out)
{
    out.clear();
    if (!IsWritable(image))
        return false;
    png_image description = WriteDescription(image);
    png_alloc_size_t size = 0;
    // First pass: the size the PNG needs.
    if (png_image_write_to_memory(&description, nullptr, &size, 0, image.pixels.data(),
                                  static_cast<png_int_32>(image.width) * 4, nullptr) == 0)
    {
        png_image_free(&description);
        return false;
    }
    out.resize(size);
    const int ok = png_image_write_to_memory(&description, out.data(), &size, 0, image.pixels.data(),
                                             static_cast<png_int_32>(image.width) * 4, nullptr);
    png_image_free(&description);
    if (ok == 0)
    {
        out.clear();
        return false;
    }
    // The second pass sets size to the bytes actually written, so the buffer is trimmed to that.
    out.resize(size);
    return true;
}

} // namespace SV::Platform
