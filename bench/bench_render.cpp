// The renderer's per-frame costs against the bare platform work they wrap.
//
// Goals (each goal benchmark and its _Floor run in the same program):
//   BM_DrawBitmapCached64       at most 1.5 x BM_DrawBitmapCached64_Floor
//       DrawBitmap of a 64 x 64 rendering already in the cache, in a pass,
//       against cairo_set_source_surface + cairo_paint of the same surface;
//   BM_FlushUpdateRects20Percent at most 1.5 x BM_FlushUpdateRects20Percent_Floor
//       one pass of a 1200 x 850 window whose update rectangles cover 20% of
//       it, flushed to a window target that copies the rows, against a
//       memcpy of those rows.
#include "framework/render/Bitmap.h"
#include "framework/render/GDIRenderer.h"
#include "framework/skin/SkinDescriptors.h"
#include "platform/graphics/Canvas.h"
#include "platform/graphics/WindowTarget.h"

#include <benchmark/benchmark.h>
#include <cairo.h>

#include <cstring>
#include <vector>

using namespace SV;

namespace
{

// The pixel pattern of the benchmark's image: opaque gradient with a
// translucent band, so that compositing cannot take a copy shortcut.
uint32_t PatternAt(int32_t x, int32_t y)
{
    // The first 4 of every 16 rows are translucent. The shifts rely on coordinates below 64: 63 *
    // 4 is 252 and fits its byte, while a larger x would spill into alpha. The pixel at x 1, y 2
    // becomes 0x80040840.
    const uint32_t alpha = (y % 16) < 4 ? 0x80u : 0xFFu;
    return (alpha << 24) | (uint32_t(x * 4) << 16) | (uint32_t(y * 4) << 8) | 0x40u;
}

// Fills a bitmap with the pattern, alpha not premultiplied. The black it is created with is
// overwritten pixel by pixel through the data object, which is local and gone when the caller gets
// the bitmap.
RCPtr<LBitmap> MakePatternBitmap(int32_t width, int32_t height)
{
    RCPtr<LBitmap> bitmap = LBitmap::CreateFilledBitmap(width, height, RGBAColor(0, 0, 0, 1));
    RCPtr<LBitmapData> data(new LBitmapData(bitmap, kImageLockModeRead | kImageLockModeWrite));
    for (int32_t y = 0; y < height; ++y)
        for (int32_t x = 0; x < width; ++x)
            *data->GetPixelAddress(x, y) = static_cast<int32_t>(PatternAt(x, y));
    return bitmap;
}

// ---------------------------------------------------------------------------

void BM_DrawBitmapCached64(benchmark::State& state)
{
    RCPtr<LGDIRenderer> renderer = LGDIRenderer::Create();
    RCPtr<LRenderContextInfo> context;
    renderer->InitRenderContextInfo(RectL(0, 0, 256, 256), nullptr, true, context);
    RCPtr<LBitmap> bitmap = MakePatternBitmap(64, 64);
    renderer->RenderStart(context);
    // A white ground gives the translucent rows something to blend with; the floor paints the same
    // ground.
    renderer->FillRect(RectL(0, 0, 256, 256), RGBAColor(1, 1, 1, 1), true);
    // The rectangle is x, y, width and height, so the 64 x 64 bitmap is drawn at its own size.
    // This draw stands before the loop to keep the first rendering out of the timing.
    renderer->DrawBitmap(bitmap, RectL(10, 10, 64, 64), kResizeStretch); // cached from here on
    for (auto _ : state)
        renderer->DrawBitmap(bitmap, RectL(10, 10, 64, 64), kResizeStretch);
    renderer->RenderFinish(context);
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_DrawBitmapCached64);

// Repeats the cached draw with bare cairo calls: same target size, same pattern, same position.
// The source is prepared before the loop, so only setting it and painting are timed.
void BM_DrawBitmapCached64_Floor(benchmark::State& state)
{
    cairo_surface_t* target = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 256, 256);
    cairo_surface_t* source = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 64, 64);
    uint8_t* data = cairo_image_surface_get_data(source);
    const int stride = cairo_image_surface_get_stride(source);
    // Cairo's ARGB32 format holds premultiplied colour, hence the conversion of each pattern
    // pixel. Rows are addressed by the stride in bytes, and the column index applies after the
    // cast to 32-bit pixels.
    for (int32_t y = 0; y < 64; ++y)
        for (int32_t x = 0; x < 64; ++x)
            reinterpret_cast<uint32_t*>(data + y * stride)[x] = Platform::Canvas::Premultiply(PatternAt(x, y));
    // Cairo must be told that the pixels were written directly, before the surface is used as a
    // source.
    cairo_surface_mark_dirty(source);
    cairo_t* cr = cairo_create(target);
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_paint(cr);
    for (auto _ : state)
    {
        // Set again on every pass because it belongs to the measured cost. The offset puts the
        // source's corner at 10, 10; outside its 64 x 64 pixels it is transparent and the paint
        // leaves the target as it was.
        cairo_set_source_surface(cr, source, 10, 10);
        cairo_paint(cr);
    }
    cairo_destroy(cr);
    cairo_surface_destroy(source);
    cairo_surface_destroy(target);
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_DrawBitmapCached64_Floor);

// ---------------------------------------------------------------------------

constexpr int32_t kWindowWidth = 1200;
constexpr int32_t kWindowHeight = 850;

// Four rectangles of 300 x 170: 204,000 pixels, 20% of the window.
const RectL kUpdateRects[] = {
    RectL(0, 0, 300, 170), RectL(450, 200, 300, 170), RectL(880, 400, 300, 170), RectL(100, 660, 300, 170)};

// A window that keeps its own copy of what it is shown.
class CopyingWindow : public Platform::WindowTarget
{
public:
    // One 32-bit pixel per window position; the cast widens the product before it is used as a
    // size.
    CopyingWindow() : screen(size_t(kWindowWidth) * kWindowHeight) {}
    // Copies the given rectangle row by row, since the canvas's stride need not equal the window's
    // width. For x 450, y 200 the first pixel lands at index 200 * 1200 + 450 = 240,450. Nothing
    // is clipped here, so the rectangle must lie within the window.
    void Present(const Platform::Canvas& front, int32_t x, int32_t y, int32_t width, int32_t height) override
    {
        const uint8_t* data = front.GetData();
        const int32_t stride = front.GetStride();
        for (int32_t row = y; row < y + height; ++row)
            std::memcpy(&screen[size_t(row) * kWindowWidth + size_t(x)], data + ptrdiff_t(row) * stride + x * 4,
                        size_t(width) * 4);
    }
    std::vector<uint32_t> screen;
};

void BM_FlushUpdateRects20Percent(benchmark::State& state)
{
    CopyingWindow window;
    RCPtr<LGDIRenderer> renderer = LGDIRenderer::Create();
    RCPtr<LRenderContextInfo> context;
    renderer->InitRenderContextInfo(RectL(0, 0, kWindowWidth, kWindowHeight), &window, false, context);
    // The region takes edges instead of a width and height: 450, 200, 300, 170 is added as 450,
    // 200, 750, 370. It is filled once, ahead of the loop, and the same context serves every pass.
    for (const RectL& r : kUpdateRects)
        context->updateRegion.AddRect(r.x, r.y, r.x + r.width, r.y + r.height);
    for (auto _ : state)
    {
        // Nothing is drawn between start and finish, so the time is that of the pass itself and of
        // handing the rectangles to the window.
        renderer->RenderStart(context);
        renderer->RenderFinish(context);
        benchmark::DoNotOptimize(window.screen.data());
    }
    // 204,000 is the sum of the areas in kUpdateRects at 4 bytes a pixel, written out here and in
    // the floor; both must follow a change of the rectangles.
    state.SetBytesProcessed(state.iterations() * 204000 * 4);
}
BENCHMARK(BM_FlushUpdateRects20Percent);

void BM_FlushUpdateRects20Percent_Floor(benchmark::State& state)
{
    std::vector<uint32_t> front(size_t(kWindowWidth) * kWindowHeight, 0x12345678u);
    std::vector<uint32_t> screen(size_t(kWindowWidth) * kWindowHeight);
    for (auto _ : state)
    {
        // Goes from the last rectangle to the first. They share no rows (0 to 170, 200 to 370, 400
        // to 570, 660 to 830), so the order does not affect the copied result.
        for (auto it = std::rbegin(kUpdateRects); it != std::rend(kUpdateRects); ++it)
            for (int32_t row = it->y; row < it->y + it->height; ++row)
                std::memcpy(&screen[size_t(row) * kWindowWidth + size_t(it->x)],
                            &front[size_t(row) * kWindowWidth + size_t(it->x)], size_t(it->width) * 4);
        // Together these two make the copied pixels count as used, so the compiler cannot drop the
        // copies.
        benchmark::DoNotOptimize(screen.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * 204000 * 4);
}
BENCHMARK(BM_FlushUpdateRects20Percent_Floor);

// ---------------------------------------------------------------------------
// Other per-frame operations, without goals.

void BM_DrawBitmapUncached64(benchmark::State& state)
{
    RCPtr<LGDIRenderer> renderer = LGDIRenderer::Create();
    RCPtr<LRenderContextInfo> context;
    renderer->InitRenderContextInfo(RectL(0, 0, 256, 256), nullptr, true, context);
    // At 32 x 32 the source is smaller than any destination below, so each draw has to scale.
    RCPtr<LBitmap> bitmap = MakePatternBitmap(32, 32);
    renderer->RenderStart(context);
    int32_t size = 64;
    for (auto _ : state)
    {
        // A new destination size every time: scaled once per draw.
        renderer->DrawBitmap(bitmap, RectL(0, 0, size, 64), kResizeStretch);
        // Widths run from 64 to 96, 33 in all, and then start over.
        size = size == 96 ? 64 : size + 1;
        // A second round would repeat widths this renderer has already drawn, so a new renderer
        // takes over, untimed. The old one must finish its pass first, and the new one must start
        // a pass before the next draw.
        if (size == 64)
        {
            state.PauseTiming();
            renderer->RenderFinish(context);
            renderer = LGDIRenderer::Create();
            renderer->RenderStart(context);
            state.ResumeTiming();
        }
    }
    renderer->RenderFinish(context);
}
BENCHMARK(BM_DrawBitmapUncached64);

void BM_DrawPolylineCached(benchmark::State& state)
{
    RCPtr<LGDIRenderer> renderer = LGDIRenderer::Create();
    RCPtr<LRenderContextInfo> context;
    renderer->InitRenderContextInfo(RectL(0, 0, 256, 256), nullptr, true, context);
    // A zigzag of 64 points, 4 pixels apart, with heights between 78 and 177; points 0, 1 and 3
    // lie at 78, 115 and 89. No draw precedes the loop, so the first one counts in the result.
    PolylineF line;
    for (int i = 0; i < 64; ++i)
        line.AddPoint(float(i * 4), float(128 + ((i * 37) % 100) - 50));
    renderer->RenderStart(context);
    for (auto _ : state)
        renderer->DrawPolyline(line, RGBAColor(0, 0, 1, 1), PointT<float>(0, 0), PointT<float>(1, 1), true);
    renderer->RenderFinish(context);
}
BENCHMARK(BM_DrawPolylineCached);

void BM_FillColorRectList100(benchmark::State& state)
{
    RCPtr<LGDIRenderer> renderer = LGDIRenderer::Create();
    RCPtr<LRenderContextInfo> context;
    renderer->InitRenderContextInfo(RectL(0, 0, 256, 256), nullptr, true, context);
    ColorRectListF list;
    // Ten columns by ten rows at a spacing of 25, so squares of 20 leave gaps of 5 and end at 245.
    // Rectangle 37 sits at 175, 75. The colours all differ, and the largest, 99 * 2500, stays
    // below the alpha byte.
    for (int i = 0; i < 100; ++i)
        list.AddRect(RectF(float(i % 10) * 25, float(i / 10) * 25, 20, 20), 0xFF000000u | uint32_t(i * 2500));
    renderer->RenderStart(context);
    for (auto _ : state)
        renderer->FillColorRectList(list, PointT<double>(2, 2), true);
    renderer->RenderFinish(context);
    // Counts rectangles instead of calls, 100 for each iteration.
    state.SetItemsProcessed(state.iterations() * 100);
}
BENCHMARK(BM_FillColorRectList100);

} // namespace
