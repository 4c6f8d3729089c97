// LGDIRenderer: the drawing operations and their two caches.
#include "framework/render/Bitmap.h"
#include "framework/render/GDIRenderer.h"
#include "framework/skin/SkinDescriptors.h"

#include <algorithm>
#include <cmath>

namespace SV
{

namespace
{

// A scale that differs from 1 by less than ten single-precision epsilons
// draws the stored path as it is.
constexpr float kScaleTolerance = 1.1920929e-6f;

// Moves the drawing by offset for the scope and restores the translation
// exactly afterwards.
class ScopedOffset
{
public:
    // The offsets are saved in the initializer list, before the body translates, so the destructor
    // gets the values from before the move. The renderer and the context are held by reference and
    // must outlive the scope.
    ScopedOffset(LGDIRenderer& renderer, LRenderContextInfo& context, const PointT<double>& offset)
        : mRenderer(renderer), mContext(context), mX(context.state.offsetX), mY(context.state.offsetY)
    {
        mRenderer.Translate(offset);
    }
    ~ScopedOffset()
    {
        // Exactly the offset from before (adding and subtracting may round).
        mContext.state.offsetX = mX;
        mContext.state.offsetY = mY;
        // The two fields were written directly, so a zero move passes the restored offset through
        // Translate as well.
        mRenderer.Translate(PointT<double>(0.0, 0.0));
    }

private:
    LGDIRenderer& mRenderer;
    LRenderContextInfo& mContext;
    double mX;
    double mY;
};

} // namespace

// Uses the same fields as operator==, so equal keys get equal bits.
unsigned LGDIRenderer::CashableBitmapDescriptor::GetHashBits(const CashableBitmapDescriptor& key) noexcept
{
    const unsigned address = GetCacheObjectKeyBits(key.bitmap);
    const uint32_t mix = uint32_t(key.width) * 31u + uint32_t(key.height) * 17u + uint32_t(key.resizeType) * 7u;
    // Folding in the next eight bits keeps sizes apart whose mix has a zero low byte: 16 x 16 with
    // type 0 gives 496 + 272 = 768, or 0x300, which would add nothing without the shift and adds 3
    // with it.
    return (address ^ mix ^ (mix >> 8)) & 0xFFu;
}

unsigned LGDIRenderer::PathKey::GetHashBits(const PathKey& key) noexcept
{
    // The kinds contribute 0, 61, 122 and 183, so the four paths of one geometry get four
    // different values.
    return (GetCacheObjectKeyBits(key.geometry) ^ (uint32_t(key.kind) * 61u)) & 0xFFu;
}

void LGDIRenderer::FrameRect(const RectL& rect, const RGBAColor& color, float penWidth)
{
    // Outside a pass there is no canvas and the call does nothing.
    if (Platform::Canvas* canvas = CurrentCanvas())
        canvas->FrameRect(rect.x, rect.y, rect.width, rect.height, color.ToARGB(), penWidth);
}

void LGDIRenderer::FillRect(const RectL& rect, const RGBAColor& color, bool blend)
{
    Platform::Canvas* canvas = CurrentCanvas();
    if (canvas == nullptr)
        return;
    if (blend)
        canvas->FillRect(rect.x, rect.y, rect.width, rect.height, color.ToARGB());
    else
        canvas->WriteRect(rect.x, rect.y, rect.width, rect.height, color.ToARGB()); // untranslated, unclipped
}

// Takes each rectangle through scaling, rounding and a blended FillRect, while the offset is
// applied as a translation and takes no part in the rounding. The cache flag has no effect here.
void LGDIRenderer::FillColorRectList(ColorRectListT<float>& list, const PointT<double>& offset, bool)
{
    Platform::Canvas* canvas = CurrentCanvas();
    if (canvas == nullptr)
        return;
    // Must follow the canvas check, since current is null outside a pass.
    ScopedOffset moved(*this, *current, offset);
    // Surplus entries of the longer list are ignored: five rectangles with three colors paint
    // indices 2, 1 and 0.
    const size_t count = std::min(list.rects.size(), list.colors.size());
    // The first rectangle is painted last, on top.
    for (size_t i = count; i-- > 0;)
    {
        const RectF& r = list.rects[i];
        const RectL rounded = RectL::Round(RectD(double(r.x) * list.scaleX, double(r.y) * list.scaleY,
                                                 double(r.width) * list.scaleX, double(r.height) * list.scaleY));
        FillRect(rounded, RGBAColor::FromARGB(list.colors[i]), true);
    }
}

void LGDIRenderer::DrawLine(const PointT<float>& from, const PointT<float>& to, const RGBAColor& color,
                            float penWidth)
{
    if (Platform::Canvas* canvas = CurrentCanvas())
        canvas->DrawLine(from.x, from.y, to.x, to.y, color.ToARGB(), penWidth);
}

void LGDIRenderer::DrawLineList(PolylineT<float>& line, const RGBAColor& color, const PointT<float>& offset,
                                const PointT<float>& scale, bool cache)
{
    DrawPath(line, kPathLineList, color, offset, scale, cache);
}

void LGDIRenderer::DrawPolyline(PolylineT<float>& line, const RGBAColor& color, const PointT<float>& offset,
                                const PointT<float>& scale, bool cache)
{
    DrawPath(line, kPathPolyline, color, offset, scale, cache);
}

void LGDIRenderer::DrawPolygon(PolylineT<float>& line, const RGBAColor& color, const PointT<float>& offset,
                               const PointT<float>& scale, bool cache)
{
    DrawPath(line, kPathPolygon, color, offset, scale, cache);
}

void LGDIRenderer::FillPolygon(PolylineT<float>& line, const RGBAColor& color, const PointT<float>& offset,
                               const PointT<float>& scale, bool cache)
{
    DrawPath(line, kPathFilledPolygon, color, offset, scale, cache);
}

namespace
{

// Writes the points unscaled and without offset, so one stored path serves draws that differ in
// color, pen width, offset or scale.
void BuildPath(Platform::CanvasPath& path, const PolylineT<float>& line, LGDIRenderer::PathKind kind)
{
    const std::vector<PointT<float>>& p = line.points;
    switch (kind)
    {
    case LGDIRenderer::kPathLineList:
        // Segments 0-1, 2-3 ...; an odd last point is left out.
        for (size_t i = 0; i + 1 < p.size(); i += 2)
        {
            path.MoveTo(p[i].x, p[i].y);
            path.LineTo(p[i + 1].x, p[i + 1].y);
        }
        break;
    case LGDIRenderer::kPathPolyline:
        // A single point yields only a MoveTo, with no segment.
        for (size_t i = 0; i < p.size(); ++i)
        {
            if (i == 0)
                path.MoveTo(p[i].x, p[i].y);
            else
                path.LineTo(p[i].x, p[i].y);
        }
        break;
    case LGDIRenderer::kPathPolygon:
    case LGDIRenderer::kPathFilledPolygon:
        for (size_t i = 0; i < p.size(); ++i)
        {
            if (i == 0)
                path.MoveTo(p[i].x, p[i].y);
            else
                path.LineTo(p[i].x, p[i].y);
        }
        // Close joins the last point to the first; an empty path has no figure to close.
        if (!p.empty())
            path.Close();
        break;
    }
}

} // namespace

// Finds or builds the path for this polyline and operation, then strokes or fills it under a
// temporary translation.
void LGDIRenderer::DrawPath(PolylineT<float>& line, PathKind kind, const RGBAColor& color,
                            const PointT<float>& offset, const PointT<float>& pathScale, bool cache)
{
    Platform::Canvas* canvas = CurrentCanvas();
    // Returning before the changed flag is read leaves it set, so a draw outside a pass does not
    // use up the notice of new points.
    if (canvas == nullptr)
        return;

    const CacheObjectKey handle = line.GetHandle();
    if (line.changed != 0)
    {
        // The points changed: whatever any of the operations built from the
        // old points is dropped.
        line.changed = 0;
        // The one flag serves all four kinds. If only the current kind were dropped, a DrawPolygon
        // after a change would clear the flag and a following FillPolygon would still use the path
        // of the old points.
        for (int32_t k = kPathLineList; k <= kPathFilledPolygon; ++k)
            pathCache.Invalidate(PathKey{handle, k});
    }
    RCPtr<LGraphicsPath>& slot = pathCache.GetEntry(PathKey{handle, kind}, false);
    if (slot.IsNull())
    {
        RCPtr<LGraphicsPath> built(new LGraphicsPath());
        BuildPath(built->path, line, kind);
        slot = built;
    }
    // This second reference keeps the path alive for the drawing below when the slot is emptied.
    const RCPtr<LGraphicsPath> path = slot;
    // This also drops a path that an earlier draw of the same kind had asked to keep.
    if (!cache)
        slot = nullptr; // nothing else looked the cache up since: the slot is still this key's

    // One axis outside the tolerance is enough to pass both factors on. A factor of 1.000001
    // counts as 1, while 1.00001 scales.
    const bool scaled = std::fabs(pathScale.x - 1.0f) >= kScaleTolerance ||
                        std::fabs(pathScale.y - 1.0f) >= kScaleTolerance;
    const double sx = scaled ? pathScale.x : 1.0;
    const double sy = scaled ? pathScale.y : 1.0;
    const uint32_t argb = color.ToARGB();

    ScopedOffset moved(*this, *current, PointT<double>(offset.x, offset.y));
    if (kind == kPathFilledPolygon)
        canvas->FillPath(path->path, argb, sx, sy);
    else
        canvas->StrokePath(path->path, argb, line.penWidth, sx, sy);
}

void LGDIRenderer::DrawBitmap(const RCPtr<LBitmap>& bitmap, const RectL& destination, int32_t resizeType)
{
    // Unlike the other drawing operations here, this one throws outside a pass, even for a null
    // bitmap.
    Platform::Canvas* canvas = CurrentCanvas();
    if (canvas == nullptr)
        SV_THROW_RUNTIME_ERROR_NO_REASON("SV::LGDIRenderer::DrawBitmap");
    if (bitmap.IsNull())
        return;
    const int32_t sourceWidth = bitmap->GetWidth();
    const int32_t sourceHeight = bitmap->GetHeight();
    const int32_t width = destination.width;
    const int32_t height = destination.height;

    // A destination of the bitmap's own size is a plain copy, whatever the
    // type.
    const int32_t type = (sourceWidth == width && sourceHeight == height) ? int32_t(kResizeStretch) : resizeType;
    if (type != kResizeStretch && type != kResizeTile && type != kResizeCenter)
        SV_THROW_INVALID_ARGUMENT("Invalid ResizeType passed to DrawBitmap.", "SV::LGDIRenderer::DrawBitmap");

    const Platform::PixelImage* image = bitmap->GetImage();
    // Checked before the cache is touched, so no entry or canvas is made for an empty size.
    if (image == nullptr || width <= 0 || height <= 0 || sourceWidth <= 0 || sourceHeight <= 0)
        return;

    // The destination's position is not in the key, so drawing the same bitmap at the same size
    // elsewhere reuses the rendering.
    RCPtr<LCachedBitmap>& slot =
        bitmapCache.GetEntry(CashableBitmapDescriptor{GetCacheObjectKey(*bitmap), width, height, type}, false);
    if (slot.IsNull())
    {
        RCPtr<LCachedBitmap> rendering(new LCachedBitmap(width, height));
        Platform::Canvas& target = rendering->canvas;
        // The bitmap may be a part of a larger image; x and y are where that part starts.
        const int32_t x = bitmap->GetX();
        const int32_t y = bitmap->GetY();
        switch (type)
        {
        case kResizeStretch:
            // The new canvas is clear: a bitmap of its size is copied in.
            if (sourceWidth == width && sourceHeight == height)
                target.CopyImage(*image, x, y);
            else
                target.DrawImageStretched(*image, x, y, sourceWidth, sourceHeight, 0, 0, width, height);
            break;
        case kResizeTile:
            target.DrawImageTiled(*image, x, y, sourceWidth, sourceHeight, 0, 0, width, height);
            break;
        // A bitmap 10 wide in a destination 15 wide starts at 2 and leaves 3 on the right; one 15
        // wide in 10 starts at -2, so both its sides are cut.
        case kResizeCenter:
            // Whole pixels: half the difference, toward zero.
            target.DrawImage(*image, x, y, sourceWidth, sourceHeight, (width - sourceWidth) / 2,
                             (height - sourceHeight) / 2);
            break;
        }
        // Stored only once it is fully drawn: if a step above throws, the slot stays null and the
        // next call builds the rendering again.
        slot = rendering;
    }
    canvas->DrawCanvas(slot->canvas, 0, 0, width, height, destination.x, destination.y);
}

} // namespace SV
