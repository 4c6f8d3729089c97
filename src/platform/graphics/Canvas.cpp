/*
 * Implements a drawing surface on a Cairo ARGB32 image surface and one context that draws into it.
 * Make builds both, and ApplyState then puts the stored translation and clip on the new context,
 * so this state outlives the surface. Pixels are reached in two ways: through the context, where
 * translation, clip and compositing apply, or straight in memory, where they do not. Direct access
 * has to flush the surface first and mark it dirty after writing, or Cairo and the memory may
 * disagree. Images hold straight colours and are premultiplied row by row on their way in.
 */
#include "platform/graphics/Canvas.h"

#include "platform/ResidentPages.h"
#include "platform/graphics/PixelImage.h"
#include "platform/graphics/WindowTarget.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace SV::Platform
{

namespace
{

// The largest surface made: a larger request gets the largest that fits,
// never a failure.
constexpr int32_t kMaxSide = Canvas::kMaxSide;
// At 4 bytes a pixel this is 256 MiB. It binds before the side limit does: a surface 16384 wide
// can be 4096 high at most.
constexpr int64_t kMaxPixels = Canvas::kMaxPixels;

// Zero and negative sides become 1, so Make can divide by the width.
int32_t ClampSide(int32_t side) noexcept
{
    return std::clamp(side, 1, kMaxSide);
}

// Writes the rectangle (sx, sy, sw, sh) of image, premultiplied, into rows
// stride bytes apart from data; pixels outside the image are transparent.
void WritePremultiplied(const PixelImage& image, int32_t sx, int32_t sy, int32_t sw, int32_t sh, uint8_t* data,
                        int stride)
{
    // An image whose pixel vector is shorter than width times height counts as wholly transparent;
    // the row pointers below would otherwise run past its end.
    const bool hasPixels =
        image.width > 0 && image.height > 0 &&
        image.pixels.size() >= static_cast<size_t>(image.width) * static_cast<size_t>(image.height);
    for (int32_t row = 0; row < sh; ++row)
    {
        uint32_t* out = reinterpret_cast<uint32_t*>(data + static_cast<ptrdiff_t>(row) * stride);
        // The sum is taken in 64 bits, as sy near the end of the 32-bit range plus row would
        // overflow.
        const int64_t iy = int64_t(sy) + row;
        if (!hasPixels || iy < 0 || iy >= image.height)
        {
            std::memset(out, 0, static_cast<size_t>(sw) * 4);
            continue;
        }
        const uint32_t* in = image.pixels.data() + static_cast<size_t>(iy) * static_cast<size_t>(image.width);
        for (int32_t col = 0; col < sw; ++col)
        {
            const int64_t ix = int64_t(sx) + col;
            out[col] = (ix < 0 || ix >= image.width) ? 0u : Canvas::Premultiply(in[ix]);
        }
    }
}

// The premultiplied surface of the rectangle (sx, sy, sw, sh) of image;
// pixels outside the image are transparent.  Null when it cannot be made.
cairo_surface_t* MakeImageSurface(const PixelImage& image, int32_t sx, int32_t sy, int32_t sw, int32_t sh)
{
    // Unlike Make, this refuses a size out of range instead of cutting it, and the caller then
    // draws nothing. On success the caller owns the surface and must destroy it.
    if (sw <= 0 || sh <= 0 || sw > kMaxSide || sh > kMaxSide || int64_t(sw) * sh > kMaxPixels)
        return nullptr;
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, sw, sh);
    // Cairo reports a failed creation by a surface in an error state, not by a null pointer, so
    // the status has to be asked; the error surface is released like any other.
    if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS)
    {
        cairo_surface_destroy(surface);
        return nullptr;
    }
    cairo_surface_flush(surface);
    WritePremultiplied(image, sx, sy, sw, sh, cairo_image_surface_get_data(surface),
                       cairo_image_surface_get_stride(surface));
    cairo_surface_mark_dirty(surface);
    return surface;
}

// Gives alpha * channel / 255, rounded to nearest, without a division. For 128 and 255: 32640 +
// 128 = 32768, plus 32768 >> 8 = 128 makes 32896, and >> 8 gives 128.
uint8_t MultiplyAlpha(uint32_t alpha, uint32_t channel) noexcept
{
    uint32_t t = alpha * channel + 0x80;
    return static_cast<uint8_t>((t + (t >> 8)) >> 8);
}

} // namespace

// Scales each colour channel by alpha, so that none exceeds it, as Cairo's ARGB32 format requires.
// 0x80FF0000 becomes 0x80800000. With alpha 0 the colour is lost and the word is 0.
uint32_t Canvas::Premultiply(uint32_t argb) noexcept
{
    const uint32_t a = argb >> 24;
    if (a == 0xFF)
        return argb;
    if (a == 0)
        return 0;
    const uint32_t r = MultiplyAlpha(a, (argb >> 16) & 0xFF);
    const uint32_t g = MultiplyAlpha(a, (argb >> 8) & 0xFF);
    const uint32_t b = MultiplyAlpha(a, argb & 0xFF);
    return (a << 24) | (r << 16) | (g << 8) | b;
}

// Reverses Premultiply as far as the stored bits allow; low alpha loses colour. 0x01640000 is
// stored as 0x01000000 and comes back black, while 0x80800000 gives 0x80FF0000 again.
uint32_t Canvas::Unpremultiply(uint32_t p) noexcept
{
    const uint32_t a = p >> 24;
    if (a == 0xFF)
        return p;
    if (a == 0)
        return 0;
    // Adding a / 2 rounds to nearest; the cap at 255 keeps a channel larger than its alpha,
    // possible in directly written rows, from spilling into the next one.
    auto channel = [a](uint32_t c) { return std::min<uint32_t>(255u, (c * 255u + a / 2) / a); };
    return (a << 24) | (channel((p >> 16) & 0xFF) << 16) | (channel((p >> 8) & 0xFF) << 8) |
           channel(p & 0xFF);
}

Canvas::Canvas(int32_t width, int32_t height)
{
    Make(width, height);
}

// The window is not owned. Its pointer is kept and used again by each Resize, so it must still be
// valid then.
Canvas::Canvas(int32_t width, int32_t height, WindowTarget* shownIn) : mShownIn(shownIn)
{
    Make(width, height);
}

Canvas::~Canvas()
{
    Destroy();
}

// Nulling both pointers lets Make call this on a new canvas and lets it run twice without
// releasing anything again.
void Canvas::Destroy() noexcept
{
    if (mContext != nullptr)
        cairo_destroy(mContext);
    if (mSurface != nullptr)
        cairo_surface_destroy(mSurface);
    mContext = nullptr;
    mSurface = nullptr;
}

// Replaces surface and context. The old pair goes first, so two large surfaces are not held at
// once, and the old pixels are lost. Pointers got earlier from GetData, BeginDirectWrite or the
// native accessors end here.
void Canvas::Make(int32_t width, int32_t height)
{
    Destroy();
    width = ClampSide(width);
    height = ClampSide(height);
    // The width is kept and the height gives way: 16384 by 16384 becomes 16384 by 67108864 / 16384
    // = 4096.
    if (int64_t(width) * height > kMaxPixels)
        height = static_cast<int32_t>(kMaxPixels / width);
    mSurface = mShownIn != nullptr ? mShownIn->MakeSurface(width, height) : nullptr;
    double scaleX = 1.0, scaleY = 1.0;
    // With a device scale other than 1, one unit of drawing would not be one pixel, and drawing
    // would no longer match the direct pixel access.
    if (mSurface != nullptr)
        cairo_surface_get_device_scale(mSurface, &scaleX, &scaleY);
    // Only a surface that is exactly what this canvas would make itself.
    if (mSurface != nullptr &&
        (cairo_surface_status(mSurface) != CAIRO_STATUS_SUCCESS || scaleX != 1.0 || scaleY != 1.0 ||
         cairo_surface_get_type(mSurface) != CAIRO_SURFACE_TYPE_IMAGE ||
         cairo_image_surface_get_format(mSurface) != CAIRO_FORMAT_ARGB32 ||
         cairo_image_surface_get_width(mSurface) != width || cairo_image_surface_get_height(mSurface) != height))
    {
        cairo_surface_destroy(mSurface);
        mSurface = nullptr;
    }
    if (mSurface == nullptr)
        mSurface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
    if (cairo_surface_status(mSurface) != CAIRO_STATUS_SUCCESS)
    {
        // Out of memory: a canvas is never without a surface.
        cairo_surface_destroy(mSurface);
        // The recorded size has to shrink with the surface, since the row loops of the direct
        // access rely on mWidth and mHeight for their bounds.
        width = height = 1;
        mSurface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 1, 1);
    }
    mWidth = width;
    mHeight = height;
    mStride = cairo_image_surface_get_stride(mSurface);
    mContext = cairo_create(mSurface);
    // These settings belong to the context, not the canvas, so each new context needs them again.
    cairo_set_antialias(mContext, CAIRO_ANTIALIAS_NONE);
    cairo_set_fill_rule(mContext, CAIRO_FILL_RULE_EVEN_ODD);
    cairo_set_operator(mContext, CAIRO_OPERATOR_OVER);
    cairo_set_line_cap(mContext, CAIRO_LINE_CAP_BUTT);
    cairo_set_line_join(mContext, CAIRO_LINE_JOIN_MITER);
    ApplyState();
}

void Canvas::Resize(int32_t width, int32_t height)
{
    Make(width, height);
}

// Rebuilds the context's matrix and clip from the members. The order matters: the clip is held in
// device coordinates, so it is set under the identity matrix and the translation comes after it.
// The reset is needed because cairo_clip can only narrow the clip in force.
void Canvas::ApplyState()
{
    cairo_identity_matrix(mContext);
    cairo_reset_clip(mContext);
    if (mHasClip)
    {
        // Cut to the surface first: the "no clip" rectangles of the drawing
        // state lie far outside what Cairo's fixed-point coordinates hold.
        const double x0 = std::clamp(mClipX, 0.0, double(mWidth));
        const double y0 = std::clamp(mClipY, 0.0, double(mHeight));
        // Using x0 as the lower bound keeps the width from going negative. On a surface 800 wide,
        // a clip from 900 to 950 gives x0 = x1 = 800, an empty rectangle that clips everything.
        const double x1 = std::clamp(mClipX + mClipW, x0, double(mWidth));
        const double y1 = std::clamp(mClipY + mClipH, y0, double(mHeight));
        cairo_new_path(mContext);
        cairo_rectangle(mContext, x0, y0, x1 - x0, y1 - y0);
        cairo_clip(mContext);
    }
    cairo_translate(mContext, mTranslateX, mTranslateY);
}

// Sets the matrix alone; Cairo holds its clip in device space, so that stays put. If either value
// is not finite both become 0, because an invalid matrix would put the context into a lasting
// error state in which it draws nothing more.
void Canvas::SetTranslation(double dx, double dy)
{
    if (!std::isfinite(dx) || !std::isfinite(dy))
        dx = dy = 0.0;
    mTranslateX = dx;
    mTranslateY = dy;
    cairo_identity_matrix(mContext);
    cairo_translate(mContext, dx, dy);
}

// Stores the clip in device coordinates by adding the current translation: x = 5 under a
// translation of 10 is kept as 15. A negative size is turned round first, so x = 50 with width -20
// becomes x = 30 with width 20.
void Canvas::SetClip(double x, double y, double width, double height)
{
    if (width < 0)
    {
        x += width;
        width = -width;
    }
    if (height < 0)
    {
        y += height;
        height = -height;
    }
    mHasClip = true;
    mClipX = x + mTranslateX;
    mClipY = y + mTranslateY;
    mClipW = width;
    mClipH = height;
    if (!(std::isfinite(mClipX) && std::isfinite(mClipY) && std::isfinite(mClipW) && std::isfinite(mClipH)))
        mClipX = mClipY = mClipW = mClipH = 0.0; // clips everything
    ApplyState();
}

void Canvas::ResetClip()
{
    mHasClip = false;
    ApplyState();
}

// Cuts the clip just as ApplyState does, so the answer is the rectangle in force. An empty clip
// gives true with a zero width or height; without a clip the four outputs are left untouched.
bool Canvas::GetDeviceClip(double& x, double& y, double& width, double& height) const
{
    if (!mHasClip)
        return false;
    x = std::clamp(mClipX, 0.0, double(mWidth));
    y = std::clamp(mClipY, 0.0, double(mHeight));
    width = std::clamp(mClipX + mClipW, x, double(mWidth)) - x;
    height = std::clamp(mClipY + mClipH, y, double(mHeight)) - y;
    return true;
}

// The clip is copied uncut, and ApplyState cuts it to this canvas's own size, so the two canvases
// may differ in size.
void Canvas::CopyStateFrom(const Canvas& other)
{
    mTranslateX = other.mTranslateX;
    mTranslateY = other.mTranslateY;
    mHasClip = other.mHasClip;
    mClipX = other.mClipX;
    mClipY = other.mClipY;
    mClipW = other.mClipW;
    mClipH = other.mClipH;
    ApplyState();
}

// Cairo takes straight components from 0 to 1 and premultiplies them itself; passing a
// premultiplied word would apply alpha twice.
void Canvas::SetSourceColor(uint32_t argb)
{
    cairo_set_source_rgba(mContext, ((argb >> 16) & 0xFF) / 255.0, ((argb >> 8) & 0xFF) / 255.0,
                          (argb & 0xFF) / 255.0, (argb >> 24) / 255.0);
}

// Overwrites instead of compositing, so a translucent colour replaces what was there, alpha
// included.
void Canvas::Clear(uint32_t argb)
{
    cairo_surface_flush(mSurface);
    const uint32_t word = Premultiply(argb);
    uint8_t* data = cairo_image_surface_get_data(mSurface);
    for (int32_t row = 0; row < mHeight; ++row)
    {
        uint32_t* out = reinterpret_cast<uint32_t*>(data + static_cast<ptrdiff_t>(row) * mStride);
        if (word == 0)
            std::memset(out, 0, static_cast<size_t>(mWidth) * 4);
        else
            std::fill(out, out + mWidth, word);
    }
    cairo_surface_mark_dirty(mSurface);
}

void Canvas::CopyImage(const PixelImage& image, int32_t sx, int32_t sy)
{
    cairo_surface_flush(mSurface);
    uint8_t* data = cairo_image_surface_get_data(mSurface);
    // Every byte is written: the pages of a large new surface, not yet
    // touched, are made resident in one go.
    MakeResident(data, size_t(mStride) * size_t(mHeight));
    WritePremultiplied(image, sx, sy, mWidth, mHeight, data, mStride);
    cairo_surface_mark_dirty(mSurface);
}

void Canvas::FillRect(double x, double y, double width, double height, uint32_t argb)
{
    // Written as a negated comparison so that NaN is refused too.
    if (!(width > 0) || !(height > 0))
        return;
    cairo_new_path(mContext);
    cairo_rectangle(mContext, x, y, width, height);
    SetSourceColor(argb);
    cairo_fill(mContext);
}

// A width or height of 0 is let through, unlike in FillRect. With x = 2, width = 3 and a one-pixel
// pen the sides are centred on 2.5 and 5.5 and cover columns 2 and 5, one column more than the
// width.
void Canvas::FrameRect(double x, double y, double width, double height, uint32_t argb, double penWidth)
{
    if (width < 0 || height < 0)
        return;
    cairo_new_path(mContext);
    cairo_rectangle(mContext, x + 0.5, y + 0.5, width, height);
    SetSourceColor(argb);
    cairo_set_line_width(mContext, penWidth > 0 ? penWidth : 1.0);
    cairo_stroke(mContext);
}

// The caps are butt, so the ends do not reach beyond the end points, and a line whose two ends
// coincide draws nothing.
void Canvas::DrawLine(double x1, double y1, double x2, double y2, uint32_t argb, double penWidth)
{
    cairo_new_path(mContext);
    cairo_move_to(mContext, x1 + 0.5, y1 + 0.5);
    cairo_line_to(mContext, x2 + 0.5, y2 + 0.5);
    SetSourceColor(argb);
    cairo_set_line_width(mContext, penWidth > 0 ? penWidth : 1.0);
    cairo_stroke(mContext);
}

namespace
{

// Leaves the scaled figure as the context's current path for the caller to stroke or fill. The
// shift is added after scaling and so stays half a pixel: x = 10 at scale 2 lands on 20.5. Scaling
// the points rather than the matrix keeps the pen width unscaled.
void EmitPath(cairo_t* cr, const std::vector<CanvasPath::Op>& ops, double sx, double sy, double shift)
{
    cairo_new_path(cr);
    for (const CanvasPath::Op& op : ops)
    {
        switch (op.kind)
        {
        case CanvasPath::kMove:
            cairo_move_to(cr, op.x * sx + shift, op.y * sy + shift);
            break;
        case CanvasPath::kLine:
            cairo_line_to(cr, op.x * sx + shift, op.y * sy + shift);
            break;
        case CanvasPath::kClose:
            cairo_close_path(cr);
            break;
        }
    }
}

} // namespace

void Canvas::StrokePath(const CanvasPath& path, uint32_t argb, double penWidth, double scaleX, double scaleY)
{
    if (path.GetOps().empty())
        return;
    EmitPath(mContext, path.GetOps(), scaleX, scaleY, 0.5);
    SetSourceColor(argb);
    cairo_set_line_width(mContext, penWidth > 0 ? penWidth : 1.0);
    cairo_stroke(mContext);
}

// No half-pixel shift here, since fills go by pixel centres. Cairo closes open figures for
// filling, and under the even-odd rule a figure inside another cuts a hole.
void Canvas::FillPath(const CanvasPath& path, uint32_t argb, double scaleX, double scaleY)
{
    if (path.GetOps().empty())
        return;
    EmitPath(mContext, path.GetOps(), scaleX, scaleY, 0.0);
    SetSourceColor(argb);
    cairo_fill(mContext);
}

void Canvas::DrawImageStretched(const PixelImage& image, int32_t sx, int32_t sy, int32_t sw, int32_t sh,
                                double dx, double dy, double dw, double dh)
{
    // sw and sh must be ruled out here, before they divide the target size below.
    if (!(dw > 0) || !(dh > 0) || sw <= 0 || sh <= 0)
        return;
    // A source 16 wide drawn 40 wide gets the scale 2.5. Padding makes a sample that rounds to
    // just outside the source take the edge pixel instead of a transparent one.
    FillWithImage(image, sx, sy, sw, sh, dx, dy, dw, dh, dw / sw, dh / sh, CAIRO_EXTEND_PAD);
}

void Canvas::DrawImageTiled(const PixelImage& image, int32_t sx, int32_t sy, int32_t sw, int32_t sh,
                            double dx, double dy, double dw, double dh)
{
    if (!(dw > 0) || !(dh > 0))
        return;
    // The target may be cut in mid-tile: a source 8 wide over a width of 20 gives two whole copies
    // and 4 columns of a third.
    FillWithImage(image, sx, sy, sw, sh, dx, dy, dw, dh, 1.0, 1.0, CAIRO_EXTEND_REPEAT);
}

void Canvas::DrawImage(const PixelImage& image, int32_t sx, int32_t sy, int32_t sw, int32_t sh, double dx,
                       double dy)
{
    FillWithImage(image, sx, sy, sw, sh, dx, dy, sw, sh, 1.0, 1.0, CAIRO_EXTEND_NONE);
}

// Shared end of the three image calls. Each call premultiplies the whole source rectangle into a
// temporary surface, so the cost grows with sw times sh even where the clip hides the result.
void Canvas::FillWithImage(const PixelImage& image, int32_t sx, int32_t sy, int32_t sw, int32_t sh, double dx,
                           double dy, double dw, double dh, double scaleX, double scaleY, int extend)
{
    cairo_surface_t* source = MakeImageSurface(image, sx, sy, sw, sh);
    if (source == nullptr)
        return;
    cairo_save(mContext);
    cairo_new_path(mContext);
    // The rectangle enters the path before the matrix is scaled, so dw and dh are in canvas units;
    // the translate and scale that follow affect the pattern alone.
    cairo_rectangle(mContext, dx, dy, dw, dh);
    cairo_translate(mContext, dx, dy);
    cairo_scale(mContext, scaleX, scaleY);
    cairo_set_source_surface(mContext, source, 0, 0);
    cairo_pattern_set_filter(cairo_get_source(mContext), CAIRO_FILTER_NEAREST);
    cairo_pattern_set_extend(cairo_get_source(mContext), static_cast<cairo_extend_t>(extend));
    cairo_fill(mContext);
    // Restoring brings back the matrix and the former source, so the context lets go of the
    // temporary surface and the destroy below frees it.
    cairo_restore(mContext);
    cairo_surface_destroy(source);
}

void Canvas::DrawCanvas(const Canvas& source, int32_t sx, int32_t sy, int32_t sw, int32_t sh, double dx,
                        double dy)
{
    if (sw <= 0 || sh <= 0)
        return;
    cairo_surface_t* surface = source.mSurface;
    // Places the source's pixel (0, 0) so that (sx, sy) falls on (dx, dy): with dx = 100 and sx =
    // 30 the origin is 70. The filled rectangle then limits what shows.
    double originX = dx - sx;
    double originY = dy - sy;
    cairo_surface_t* copy = nullptr;
    if (&source == this)
    {
        // Drawing a canvas onto itself reads from a copy of the rectangle.
        const int32_t x0 = std::max(sx, 0), y0 = std::max(sy, 0);
        const int32_t x1 = std::min<int64_t>(int64_t(sx) + sw, mWidth),
                      y1 = std::min<int64_t>(int64_t(sy) + sh, mHeight);
        if (x1 <= x0 || y1 <= y0)
            return;
        copy = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, x1 - x0, y1 - y0);
        cairo_t* cr = cairo_create(copy);
        // SOURCE copies the pixels with their alpha as they are.
        cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
        cairo_set_source_surface(cr, mSurface, -x0, -y0);
        cairo_paint(cr);
        cairo_destroy(cr);
        surface = copy;
        // The copy starts at (x0, y0), not (sx, sy), so the part cut off shifts its origin. With
        // sx = -5 and dx = 100, x0 is 0 and the copy goes to 105.
        originX = dx + (x0 - sx);
        originY = dy + (y0 - sy);
    }
    cairo_new_path(mContext);
    cairo_rectangle(mContext, dx, dy, sw, sh);
    cairo_set_source_surface(mContext, surface, originX, originY);
    cairo_pattern_set_filter(cairo_get_source(mContext), CAIRO_FILTER_NEAREST);
    cairo_fill(mContext);
    // The context keeps a reference to the source until the next one is set;
    // a copy made here is let go of at once.
    if (copy != nullptr)
    {
        cairo_set_source_rgba(mContext, 0, 0, 0, 0);
        cairo_surface_destroy(copy);
    }
}

// The save and restore put the translation, clip and former source back afterwards. Drawing a
// canvas onto itself this way does nothing.
void Canvas::DrawCanvasUntransformed(const Canvas& source, int32_t dx, int32_t dy)
{
    if (&source == this)
        return;
    cairo_save(mContext);
    cairo_identity_matrix(mContext);
    cairo_reset_clip(mContext);
    cairo_set_source_surface(mContext, source.mSurface, dx, dy);
    cairo_pattern_set_filter(cairo_get_source(mContext), CAIRO_FILTER_NEAREST);
    cairo_paint(mContext);
    cairo_restore(mContext);
}

// Replaces pixels rather than compositing. The edges are computed in 64 bits, so x + width cannot
// overflow, and a zero or negative size ends at the check below.
void Canvas::WriteRect(int32_t x, int32_t y, int32_t width, int32_t height, uint32_t argb)
{
    const int64_t x0 = std::max<int64_t>(x, 0), y0 = std::max<int64_t>(y, 0);
    const int64_t x1 = std::min<int64_t>(int64_t(x) + width, mWidth);
    const int64_t y1 = std::min<int64_t>(int64_t(y) + height, mHeight);
    if (x1 <= x0 || y1 <= y0)
        return;
    cairo_surface_flush(mSurface);
    const uint32_t word = Premultiply(argb);
    uint8_t* data = cairo_image_surface_get_data(mSurface);
    for (int64_t row = y0; row < y1; ++row)
    {
        uint32_t* out = reinterpret_cast<uint32_t*>(data + row * mStride);
        std::fill(out + x0, out + x1, word);
    }
    cairo_surface_mark_dirty_rectangle(mSurface, int(x0), int(y0), int(x1 - x0), int(y1 - y0));
}

// The 0 given outside the surface looks the same as a transparent pixel. Each call flushes the
// surface, so GetData suits reading many pixels better.
uint32_t Canvas::GetPremultipliedPixel(int32_t x, int32_t y) const
{
    if (x < 0 || y < 0 || x >= mWidth || y >= mHeight)
        return 0;
    cairo_surface_flush(mSurface);
    const uint8_t* data = cairo_image_surface_get_data(mSurface);
    return reinterpret_cast<const uint32_t*>(data + static_cast<ptrdiff_t>(y) * mStride)[x];
}

uint32_t Canvas::GetPixel(int32_t x, int32_t y) const
{
    return Unpremultiply(GetPremultipliedPixel(x, y));
}

// A position outside the surface is ignored, as WriteRect cuts it away.
void Canvas::SetPixel(int32_t x, int32_t y, uint32_t argb)
{
    WriteRect(x, y, 1, 1, argb);
}

// Resizes out to fit. Its rows are packed without gaps, while the surface's rows are stepped by
// mStride.
void Canvas::ToPixelImage(PixelImage& out) const
{
    cairo_surface_flush(mSurface);
    out.width = mWidth;
    out.height = mHeight;
    out.pixels.resize(static_cast<size_t>(mWidth) * static_cast<size_t>(mHeight));
    const uint8_t* data = cairo_image_surface_get_data(mSurface);
    for (int32_t row = 0; row < mHeight; ++row)
    {
        const uint32_t* in = reinterpret_cast<const uint32_t*>(data + static_cast<ptrdiff_t>(row) * mStride);
        uint32_t* dst = out.pixels.data() + static_cast<size_t>(row) * static_cast<size_t>(mWidth);
        for (int32_t col = 0; col < mWidth; ++col)
            dst[col] = Unpremultiply(in[col]);
    }
}

// The pointer lasts until the next Resize. Rows are mStride bytes apart, and EndDirectWrite must
// follow the writing before anything is drawn again.
uint8_t* Canvas::BeginDirectWrite()
{
    cairo_surface_flush(mSurface);
    return cairo_image_surface_get_data(mSurface);
}

// The rectangle is in surface pixels, without the translation, and has to cover everything
// written.
void Canvas::EndDirectWrite(int32_t x, int32_t y, int32_t width, int32_t height)
{
    cairo_surface_mark_dirty_rectangle(mSurface, x, y, width, height);
}

// Flushing completes drawing done so far; after more drawing, call this again before reading.
const uint8_t* Canvas::GetData() const
{
    cairo_surface_flush(mSurface);
    return cairo_image_surface_get_data(mSurface);
}

} // namespace SV::Platform
