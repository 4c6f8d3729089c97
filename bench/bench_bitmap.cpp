// Bitmaps: loading an uncached PNG resource and tinting in place, each next
// to the floor it is held to (same run):
//   - BM_LoadUncachedPngResource256: LBitmap::GetBitmap of a 256 x 256 PNG
//     resource that is not in the cache (the bitmap is released after each
//     load, which takes it out of the cache), at most 1.2 x
//     BM_LoadUncachedPngResource256_Floor, libpng's decode of the same bytes,
//     with the same settings, into a buffer made once;
//   - BM_TintInPlace512: LBitmap::ApplyColorizer on a 512 x 512 bitmap, at
//     most 8 x BM_TintInPlace512_Floor, a memcpy of its pixels.
#include "framework/render/Bitmap.h"
#include "framework/skin/ProgramResources.h"
#include "framework/skin/SkinDescriptors.h"
#include "platform/graphics/PngDecoder.h"

#include <benchmark/benchmark.h>
#include <png.h>

#include <algorithm>
#include <cstring>
#include <vector>

using namespace SV;

namespace
{

// A 256 x 256 image like a skin's: smooth shading, soft transparent edges
// and a little noise, so that it compresses like real artwork.
Platform::PixelImage SkinLikeImage()
{
    Platform::PixelImage image;
    image.width = 256;
    image.height = 256;
    image.pixels.resize(256 * 256);
    uint32_t noise = 12345;
    for (int32_t y = 0; y < 256; ++y)
        for (int32_t x = 0; x < 256; ++x)
        {
            noise = noise * 1664525u + 1013904223u;
            const uint32_t n = (noise >> 29) & 3;
            const int32_t edge = std::min(std::min(x, 255 - x), std::min(y, 255 - y));
            const uint32_t alpha = edge >= 8 ? 255u : uint32_t(edge * 32);
            const uint32_t r = (uint32_t(x) + n) & 0xFF;
            const uint32_t g = (uint32_t(y) / 2 + 60 + n) & 0xFF;
            const uint32_t b = (uint32_t(x + y) / 3 + n) & 0xFF;
            image.pixels[size_t(y) * 256 + x] = alpha << 24 | r << 16 | g << 8 | b;
        }
    return image;
}

const std::vector<uint8_t>& PngBytes()
{
    static const std::vector<uint8_t> bytes = [] {
        std::vector<uint8_t> out;
        Platform::EncodePngToMemory(SkinLikeImage(), out);
        return out;
    }();
    return bytes;
}

void RegisterBenchResource()
{
    static const std::vector<uint8_t>& bytes = PngBytes();
    static const ProgramResource entry{kProgramResourceTypeImage, "BENCH_SKIN_256_PNG", bytes.data(),
                                       bytes.data() + bytes.size()};
    static const ProgramResourceTable table{&entry, 1};
    static const ProgramResourceRegistration registration(table);
}

void BM_LoadUncachedPngResource256(benchmark::State& state)
{
    RegisterBenchResource();
    const WideString name(u"::bench_skin_256.png");
    for (auto _ : state)
    {
        RCPtr<LBitmap> bitmap = LBitmap::GetBitmap(name);
        if (!bitmap)
        {
            state.SkipWithError("resource did not load");
            break;
        }
        benchmark::DoNotOptimize(bitmap->GetImage());
    }
    if (LBitmap::GetCacheCount() != 0)
        state.SkipWithError("the bitmap stayed in the cache");
    state.SetBytesProcessed(int64_t(state.iterations()) * 256 * 256 * 4);
}
BENCHMARK(BM_LoadUncachedPngResource256)->Unit(benchmark::kMicrosecond);

void BM_LoadUncachedPngResource256_Floor(benchmark::State& state)
{
    const std::vector<uint8_t>& bytes = PngBytes();
    std::vector<uint32_t> pixels(256 * 256);
    for (auto _ : state)
    {
        png_image image;
        std::memset(&image, 0, sizeof image);
        image.version = PNG_IMAGE_VERSION;
        if (png_image_begin_read_from_memory(&image, bytes.data(), bytes.size()) == 0)
        {
            state.SkipWithError("decode failed");
            break;
        }
        image.format = PNG_FORMAT_BGRA;
        image.flags |= PNG_IMAGE_FLAG_16BIT_sRGB;
        if (png_image_finish_read(&image, nullptr, pixels.data(), 256 * 4, nullptr) == 0)
        {
            state.SkipWithError("decode failed");
            break;
        }
        benchmark::DoNotOptimize(pixels.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * 256 * 256 * 4);
}
BENCHMARK(BM_LoadUncachedPngResource256_Floor)->Unit(benchmark::kMicrosecond);

void BM_TintInPlace512(benchmark::State& state)
{
    RCPtr<LBitmap> bitmap = LBitmap::CreateFilledBitmap(512, 512, RGBAColor(0.2f, 0.5f, 0.7f, 0.8f));
    // Varied pixels, so that every table entry is in use.
    auto& pixels = const_cast<std::vector<uint32_t>&>(bitmap->GetImage()->pixels);
    for (size_t i = 0; i < pixels.size(); ++i)
        pixels[i] = uint32_t(i * 2654435761u);
    const RCPtr<LColorizer> colorizer = LColorizer::Create(u"tint", kColorTypeSolid, RGBAColor(0.9f, 0.4f, 0.1f, 1));
    for (auto _ : state)
    {
        LBitmap::ApplyColorizer(bitmap, colorizer, 0.5f);
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * 512 * 512 * 4);
}
BENCHMARK(BM_TintInPlace512)->Unit(benchmark::kMicrosecond);

void BM_TintInPlace512_Floor(benchmark::State& state)
{
    std::vector<uint32_t> from(512 * 512, 0x80402010u);
    std::vector<uint32_t> to(512 * 512);
    for (auto _ : state)
    {
        std::memcpy(to.data(), from.data(), from.size() * sizeof(uint32_t));
        benchmark::DoNotOptimize(to.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * 512 * 512 * 4);
}
BENCHMARK(BM_TintInPlace512_Floor)->Unit(benchmark::kMicrosecond);

} // namespace
