// Canvas: a drawing surface of premultiplied 32-bit ARGB pixels with its
// drawing context, the one thing the renderers draw into.
//
// Every drawing operation works under the canvas's translation and clip and
// composites over what is there (OVER), unantialiased; images are sampled
// nearest.  Strokes are centred half a pixel to the right and down of the
// geometry, so that a one-pixel outline of (x, y, w, h) covers columns x to
// x + w and rows y to y + h.  Fills cover the pixels whose centres lie inside
// (even-odd rule for paths).
//
// Colours are given straight (not premultiplied) as 0xAARRGGBB; pixel reads
// give straight colours too (rounded back from the premultiplied store) or,
// for exact comparisons, the premultiplied word.
//
// The translation and the clip are state of the canvas: a clip is given in
// the coordinates current when it is set and stays where it is on the
// surface when the translation changes later.  Resize keeps both.
//
// Other platform files reach the Cairo context through NativeContext(); no
// header outside src/platform sees Cairo.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

struct _cairo;
struct _cairo_surface;

namespace SV::Platform
{

struct PixelImage;
class WindowTarget;

// A path of straight segments, built once and stroked or filled many times.
class CanvasPath
{
public:
    // Starts a new figure at (x, y).
    void MoveTo(float x, float y) { mOps.push_back({kMove, x, y}); }
    // A straight segment from the current point to (x, y).
    void LineTo(float x, float y) { mOps.push_back({kLine, x, y}); }
    // Closes the current figure back to its first point.
    void Close() { mOps.push_back({kClose, 0.0f, 0.0f}); }

    void Clear() { mOps.clear(); }
    bool IsEmpty() const { return mOps.empty(); }
    size_t GetOpCount() const { return mOps.size(); }

    enum Kind : uint8_t
    {
        kMove,
        kLine,
        kClose
    };
    struct Op
    {
        Kind kind;
        float x;
        float y;
    };
    const std::vector<Op>& GetOps() const noexcept { return mOps; }

private:
    std::vector<Op> mOps;
};

class Canvas
{
public:
    // A transparent surface of the size, each dimension at least 1 and at
    // most kMaxSide, at most kMaxPixels in all (the height gives way).
    explicit Canvas(int32_t width = 1, int32_t height = 1);
    // The same, with pixels the window it will be presented to makes
    // (WindowTarget::MakeSurface), here and at every Resize; a plain image
    // when the window makes none.
    Canvas(int32_t width, int32_t height, WindowTarget* shownIn);

    static constexpr int32_t kMaxSide = 16384;
    static constexpr int64_t kMaxPixels = int64_t(1) << 26;
    ~Canvas();

    Canvas(const Canvas&) = delete;
    Canvas& operator=(const Canvas&) = delete;

    // A new transparent surface of the size (each dimension at least 1); the
    // translation and the clip stay as they were.
    void Resize(int32_t width, int32_t height);

    int32_t GetWidth() const noexcept { return mWidth; }
    int32_t GetHeight() const noexcept { return mHeight; }

    // Every pixel of the surface becomes the colour; translation and clip do
    // not apply.
    void Clear(uint32_t argb = 0);

    // ---- state
    // The transformation becomes the translation by (dx, dy).
    void SetTranslation(double dx, double dy);
    double GetTranslationX() const noexcept { return mTranslateX; }
    double GetTranslationY() const noexcept { return mTranslateY; }

    // Replaces the clip by the rectangle (x, y, width, height) in the current
    // coordinates.  An empty rectangle clips everything.
    void SetClip(double x, double y, double width, double height);
    // No clip.
    void ResetClip();
    // The clip on the surface (device coordinates, already cut to the
    // surface); false when there is none.
    bool GetDeviceClip(double& x, double& y, double& width, double& height) const;

    // Takes over other's translation and clip.
    void CopyStateFrom(const Canvas& other);

    // ---- drawing under translation and clip, composited over
    void FillRect(double x, double y, double width, double height, uint32_t argb);
    // Outline of the rectangle with a pen of the width (0 or less: one pixel).
    void FrameRect(double x, double y, double width, double height, uint32_t argb, double penWidth);
    void DrawLine(double x1, double y1, double x2, double y2, uint32_t argb, double penWidth);
    // The path's points multiplied by the scale; the pen is not scaled.
    void StrokePath(const CanvasPath& path, uint32_t argb, double penWidth, double scaleX = 1.0,
                    double scaleY = 1.0);
    void FillPath(const CanvasPath& path, uint32_t argb, double scaleX = 1.0, double scaleY = 1.0);

    // The rectangle (sx, sy, sw, sh) of the image (pixels outside the image
    // count as transparent), drawn with nearest sampling:
    //   stretched to (dx, dy, dw, dh);
    void DrawImageStretched(const PixelImage& image, int32_t sx, int32_t sy, int32_t sw, int32_t sh,
                            double dx, double dy, double dw, double dh);
    //   repeated over (dx, dy, dw, dh), the first copy at (dx, dy);
    void DrawImageTiled(const PixelImage& image, int32_t sx, int32_t sy, int32_t sw, int32_t sh, double dx,
                        double dy, double dw, double dh);
    //   unscaled with its top-left corner at (dx, dy).
    void DrawImage(const PixelImage& image, int32_t sx, int32_t sy, int32_t sw, int32_t sh, double dx,
                   double dy);

    // The rectangle (sx, sy, sw, sh) of source, unscaled, with its top-left
    // corner at (dx, dy) (source may be this canvas).
    void DrawCanvas(const Canvas& source, int32_t sx, int32_t sy, int32_t sw, int32_t sh, double dx,
                    double dy);
    // The whole of source at (dx, dy), composited over.  Translation and clip
    // do not apply.
    void DrawCanvasUntransformed(const Canvas& source, int32_t dx, int32_t dy);

    // ---- direct pixel access; translation and clip do not apply
    // Every pixel becomes that of the image's rectangle of the canvas's size
    // at (sx, sy) (transparent outside the image): what drawing that
    // rectangle unscaled onto a clear canvas gives, without the copy of it
    // that drawing makes.
    void CopyImage(const PixelImage& image, int32_t sx, int32_t sy);
    // Every pixel of the rectangle, cut to the surface, becomes the colour.
    void WriteRect(int32_t x, int32_t y, int32_t width, int32_t height, uint32_t argb);
    // Straight 0xAARRGGBB of a pixel; 0 outside the surface.
    uint32_t GetPixel(int32_t x, int32_t y) const;
    // The premultiplied word as stored; 0 outside the surface.
    uint32_t GetPremultipliedPixel(int32_t x, int32_t y) const;
    void SetPixel(int32_t x, int32_t y, uint32_t argb);
    // The whole surface as straight pixels.
    void ToPixelImage(PixelImage& out) const;

    // The premultiplied rows (stride bytes apart), after pending drawing.
    const uint8_t* GetData() const;
    int32_t GetStride() const noexcept { return mStride; }
    // Writing premultiplied rows directly: BeginDirectWrite finishes pending
    // drawing and gives the first row; EndDirectWrite tells the surface which
    // rectangle was written.
    uint8_t* BeginDirectWrite();
    void EndDirectWrite(int32_t x, int32_t y, int32_t width, int32_t height);

    // For other platform files only.
    struct _cairo* NativeContext() const noexcept { return mContext; }
    struct _cairo_surface* NativeSurface() const noexcept { return mSurface; }

    // 0xAARRGGBB straight → premultiplied, and back (rounded as Cairo does).
    static uint32_t Premultiply(uint32_t argb) noexcept;
    static uint32_t Unpremultiply(uint32_t premultiplied) noexcept;

private:
    void Make(int32_t width, int32_t height);
    void Destroy() noexcept;
    void ApplyState();
    void SetSourceColor(uint32_t argb);
    // Fills (dx, dy, dw, dh) with the image's rectangle (sx, sy, sw, sh) as a
    // nearest-sampled pattern placed at (dx, dy) and scaled; extend is a
    // cairo_extend_t.
    void FillWithImage(const PixelImage& image, int32_t sx, int32_t sy, int32_t sw, int32_t sh, double dx,
                       double dy, double dw, double dh, double scaleX, double scaleY, int extend);

    WindowTarget* mShownIn = nullptr;
    int32_t mWidth = 0;
    int32_t mHeight = 0;
    int32_t mStride = 0;
    struct _cairo_surface* mSurface = nullptr;
    struct _cairo* mContext = nullptr;

    double mTranslateX = 0.0;
    double mTranslateY = 0.0;
    bool mHasClip = false;
    // The clip in device coordinates, not yet cut to the surface.
    double mClipX = 0.0, mClipY = 0.0, mClipW = 0.0, mClipH = 0.0;
};

} // namespace SV::Platform
