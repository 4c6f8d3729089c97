// Bitmaps on arbitrary bytes: the bytes loaded as a PNG resource of the
// program through the bitmap cache, then pixel reads, a sub-bitmap, locked
// pixels, copies, the tint and drawing with every resize type.
//
// The last bytes of the input (when there are more than 16) choose the
// sub-bitmap's rectangle and the tint, so the fuzzer explores them together
// with the image.
#include "framework/render/Bitmap.h"
#include "framework/render/GDIRenderer.h"
#include "framework/skin/ProgramResources.h"
#include "framework/skin/SkinDescriptors.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <exception>

using namespace SV;

namespace
{

ProgramResource gResource = {kProgramResourceTypeImage, "FUZZ_PNG", nullptr, nullptr};
const ProgramResourceTable gTable = {&gResource, 1};
volatile uint32_t gSink = 0;

int32_t ReadInt16(const uint8_t* p)
{
    return int16_t(uint16_t(p[0]) | uint16_t(p[1]) << 8);
}

LGDIRenderer& Renderer()
{
    static RCPtr<LGDIRenderer> renderer = LGDIRenderer::Create([] { return uint32_t(0); });
    return *renderer;
}

// Destination sizes stay small: a rendering of the destination's size is
// made for every draw.
int32_t DrawSize(int32_t size)
{
    return std::clamp(size, -64, 200);
}

void Draw(const RCPtr<LBitmap>& bitmap, int32_t width, int32_t height)
{
    width = DrawSize(width);
    height = DrawSize(height);
    LGDIRenderer& renderer = Renderer();
    RCPtr<LRenderContextInfo> context;
    if (renderer.InitRenderContextInfo(RectL(0, 0, 48, 48), nullptr, true, context) != 0 || !context)
        return;
    renderer.RenderStart(context);
    for (int32_t type = 0; type < 3; ++type)
        renderer.DrawBitmap(bitmap, RectL(type, -type, width, height), type);
    renderer.RenderFinish(context);
}

void Exercise(const uint8_t* control)
{
    RCPtr<LBitmap> bitmap = LBitmap::GetBitmap(u"::fuzz.png");
    if (!bitmap)
        return;
    const Platform::PixelImage* image = bitmap->GetImage();
    if (image == nullptr || image->width != bitmap->GetWidth() || image->height != bitmap->GetHeight() ||
        image->pixels.size() != size_t(image->width) * size_t(image->height))
        __builtin_trap();

    const int32_t w = bitmap->GetWidth();
    const int32_t h = bitmap->GetHeight();
    uint32_t sum = 0;
    for (const auto& [x, y] : {std::pair{0, 0}, std::pair{w - 1, h - 1}, std::pair{w / 2, h / 2}, std::pair{-1, 0},
                               std::pair{w, h}, std::pair{0, h}})
        sum += bitmap->GetPixel(x, y).ToARGB();

    const int32_t sx = control != nullptr ? ReadInt16(control) : 1;
    const int32_t sy = control != nullptr ? ReadInt16(control + 2) : 1;
    const int32_t sw = control != nullptr ? ReadInt16(control + 4) : w - 1;
    const int32_t sh = control != nullptr ? ReadInt16(control + 6) : h - 1;
    const float alpha = control != nullptr ? float(control[8]) / 128.0f : 0.5f;
    const RGBAColor color =
        control != nullptr ? RGBAColor::FromARGB(uint32_t(control[9]) << 24 | uint32_t(control[10]) << 16 |
                                                 uint32_t(control[11]) << 8 | control[12])
                           : RGBAColor(1, 0, 0, 1);
    RCPtr<LBitmap> sub = bitmap->CreateSubBitmap(sx, sy, sw, sh);
    RCPtr<LBitmap> inner = sub->CreateSubBitmap(1, 1, sw / 2, sh / 2);
    sum += sub->GetPixel(0, 0).ToARGB() + inner->GetPixel(sw / 4, sh / 4).ToARGB();

    {
        RCPtr<LBitmapData> data(new LBitmapData(inner, kImageLockModeRead));
        for (int32_t y = 0; y < data->GetHeight() && y < 64; ++y)
            for (int32_t x = 0; x < data->GetWidth() && x < 64; ++x)
                sum += uint32_t(*data->GetPixelAddress(x, y));
        if (data->GetPixelAddress(data->GetWidth(), 0) != nullptr)
            __builtin_trap();
    }

    const RCPtr<LColorizer> colorizer = LColorizer::Create(u"fuzz", kColorTypeSolid, color);
    try
    {
        RCPtr<LBitmap> tinted = LBitmap::ApplyColorizer(colorizer, alpha, sw, sh, inner, nullptr);
        Draw(tinted, sw, sh);
    }
    catch (const std::exception&)
    {
        // A rectangle outside the image cannot be tinted: an error, not a fault.
    }
    RCPtr<LBitmap> copy = sub->CreateBitmapCopy();
    try
    {
        LBitmap::ApplyColorizer(copy, colorizer, alpha);
    }
    catch (const std::exception&)
    {
    }
    Draw(sub, sw, sh);
    Draw(bitmap, w + 3, h / 2);
    gSink = sum;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const ProgramResourceRegistration registration(gTable);
    // libpng reads no further than the IEND chunk, so bytes after it steer
    // the operations without changing the image.
    const uint8_t* control = size > 16 ? data + size - 16 : nullptr;
    gResource.begin = data;
    gResource.end = data + size;
    Exercise(control);
    // Every bitmap of this run was released: the cache is empty again.
    if (LBitmap::GetCacheCount() != 0)
        __builtin_trap();
    return 0;
}
