// LGDIRenderer: the renderer the editor runs (renderer type 1).
//
// Each render context keeps two off-screen surfaces, `front` and `back`,
// whose canvases are made when first drawn into or read: the back surface of
// a window context, which never scrolls, holds no pixels.  A pass draws into the current context's front canvas; at its end a window
// context brings its update rectangles, last to first, to its window
// (Platform::WindowTarget).  Off-screen contexts are never brought to a
// window: DrawRenderContext draws them into another context and
// ScrollRenderContext moves their content (front and back are exchanged).
//
// Two caches make repeated drawing cheap:
//   - bitmapCache: every bitmap is drawn through a rendering of exactly the
//     destination size, made once per (bitmap, destination size, resize
//     type); purged at the end of a pass, at most once every five minutes,
//     of the renderings not used since the previous purge;
//   - pathCache: the path built from a polyline for each of the four path
//     operations, kept until the polyline changes or a draw asks not to keep
//     it.
//
// The text operations (GetFontMetrics, MeasureText, DrawText) live in
// GDIRendererText.cpp.  They draw into CurrentCanvas() (null outside a pass)
// and size text by `scale`; the target is always 96 dots per inch.
#pragma once

#include "framework/containers/CacheIdentity.h"
#include "framework/containers/PurgableObjectCache.h"
#include "framework/render/Renderer.h"
#include "platform/graphics/Canvas.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

namespace SV
{

// One off-screen surface of a context.
class LGDIRendererOffscreenSurface : public virtual LRefCountedObject
{
public:
    // A surface of the size (each dimension at least 1) for the window;
    // shown: its canvas is presented to the window, which makes its pixels.
    LGDIRendererOffscreenSurface(int32_t width, int32_t height, Platform::WindowTarget* window, bool shown = false);

    static RCPtr<LGDIRendererOffscreenSurface> Create(int32_t width, int32_t height, Platform::WindowTarget* window,
                                                      bool shown = false);

    // A new transparent surface of the size (each dimension at least 1).
    void Resize(int32_t width, int32_t height);
    void GetSize(int32_t& width, int32_t& height) const;
    // Brings the rectangle of the surface to the same place in the window.
    void DrawTo(Platform::WindowTarget& target, const RectL& rect) const;

    // The canvas is made at the first call after a construction or a
    // resize: a surface nobody draws into (the back surface of a context
    // that never scrolls) holds no pixels.
    Platform::Canvas& GetCanvas();
    const Platform::Canvas& GetCanvas() const;
    Platform::WindowTarget* GetWindow() const noexcept { return mWindow; }
    // Whether the canvas has been made.
    bool HasPixels() const noexcept { return mCanvas.has_value(); }

private:
    Platform::WindowTarget* mWindow;
    bool mShown;
    int32_t mWidth;
    int32_t mHeight;
    mutable std::optional<Platform::Canvas> mCanvas;
};

class LGDIRenderContextInfo : public LRenderContextInfo
{
public:
    LGDIRenderContextInfo(const RectL& targetRect, Platform::WindowTarget* window, bool offscreen);

    // 4096 x 4096.
    void GetMaxSurfaceSize(int32_t& width, int32_t& height) const override;

    RCPtr<LGDIRendererOffscreenSurface> front; // every drawing of a pass
    RCPtr<LGDIRendererOffscreenSurface> back;  // exchanged with front by a scroll
};

class LGDIRenderer : public LRenderer
{
public:
    // Milliseconds of a monotonic clock, truncated to 32 bits.
    using TickClock = std::function<uint32_t()>;

    static constexpr int32_t kCacheSize = 256;
    static constexpr uint32_t kPurgeInterval = 300000; // five minutes

    // The default clock: the monotonic clock in milliseconds.
    static uint32_t GetSystemTickCount();

    // clock: the tick count the bitmap cache's purge reads (the monotonic
    // clock when empty).
    explicit LGDIRenderer(TickClock clock = TickClock());
    ~LGDIRenderer() override;

    static RCPtr<LGDIRenderer> Create(TickClock clock = TickClock());

    // ---- text (GDIRendererText.cpp)
    SVRESULT GetFontMetrics(const RCPtr<LFont>& font, int32_t& height, int32_t& ascent, int32_t& descent) override;
    RectF MeasureText(const WideString& text, const RCPtr<LFont>& font) override;
    // One layout of the whole text; the logical positions of its
    // characters, scaled like MeasureText's widths.
    void MeasurePrefixWidths(const WideString& text, const RCPtr<LFont>& font,
                             std::vector<float>& widths) override;
    void DrawText(const WideString& text, const RCPtr<LFont>& font, const PointT<int32_t>& position,
                  const RGBAColor& color) override;

    // ---- contexts and the pass
    RendererType GetRendererType() const override { return kRendererTypeGDI; }
    SVRESULT InitRenderContextInfo(const RectL& targetRect, Platform::WindowTarget* window, bool offscreen,
                                   RCPtr<LRenderContextInfo>& out) override;
    SVRESULT RenderStart(const RCPtr<LRenderContextInfo>& context) override;
    SVRESULT RenderFinish(const RCPtr<LRenderContextInfo>& context) override;
    SVRESULT DrawRenderContext(const RCPtr<LRenderContextInfo>& source, const PointT<int32_t>& destination,
                               const RectL& sourceRect) override;
    SVRESULT ScrollRenderContext(const RCPtr<LRenderContextInfo>& context, const PointT<int32_t>& delta) override;
    void SetClipRect(const RectD& clip) override;
    void Translate(const PointT<double>& delta) override;

    // ---- drawing (GDIRendererDraw.cpp)
    void FrameRect(const RectL& rect, const RGBAColor& color, float penWidth) override;
    void FillRect(const RectL& rect, const RGBAColor& color, bool blend) override;
    void FillColorRectList(ColorRectListT<float>& list, const PointT<double>& offset, bool cache) override;
    void DrawLine(const PointT<float>& from, const PointT<float>& to, const RGBAColor& color,
                  float penWidth) override;
    void DrawLineList(PolylineT<float>& line, const RGBAColor& color, const PointT<float>& offset,
                      const PointT<float>& scale, bool cache) override;
    void DrawPolyline(PolylineT<float>& line, const RGBAColor& color, const PointT<float>& offset,
                      const PointT<float>& scale, bool cache) override;
    void DrawPolygon(PolylineT<float>& line, const RGBAColor& color, const PointT<float>& offset,
                     const PointT<float>& scale, bool cache) override;
    void FillPolygon(PolylineT<float>& line, const RGBAColor& color, const PointT<float>& offset,
                     const PointT<float>& scale, bool cache) override;
    void DrawBitmap(const RCPtr<LBitmap>& bitmap, const RectL& destination, int32_t resizeType) override;

    // ---- for the text operations and for tests
    // The current context's front canvas; null outside a pass.
    Platform::Canvas* CurrentCanvas() const noexcept;
    // The current context as this renderer's class; null outside a pass.
    LGDIRenderContextInfo* GetCurrentGDIContext() const noexcept { return current.Get(); }
    // The 1 x 1 canvas text is measured on.
    Platform::Canvas& GetMeasureCanvas() noexcept { return *measureBitmap; }
    float GetScale() const noexcept { return scale; }
    int32_t GetDpi() const noexcept { return dpi; }
    uint32_t GetLastPurge() const noexcept { return lastPurge; }
    // Replaces the tick clock (the monotonic clock when empty); the five
    // minutes until the next purge start again from its reading.
    void SetTickClock(TickClock clock);

    // ---- the caches
    // Key of a rendering: the bitmap's identity, the destination size and the
    // resize type actually used (0 when the sizes are equal).
    struct CashableBitmapDescriptor
    {
        CacheObjectKey bitmap;
        int32_t width = 0;
        int32_t height = 0;
        int32_t resizeType = 0;

        bool operator==(const CashableBitmapDescriptor& other) const noexcept
        {
            return bitmap == other.bitmap && width == other.width && height == other.height &&
                   resizeType == other.resizeType;
        }
        static unsigned GetHashBits(const CashableBitmapDescriptor& key) noexcept;
        static CashableBitmapDescriptor GetSelf(const CashableBitmapDescriptor& key) noexcept { return key; }
    };

    // A bitmap rendered at one destination size.
    class LCachedBitmap : public virtual LRefCountedObject
    {
    public:
        LCachedBitmap(int32_t width, int32_t height) : canvas(width, height) {}
        Platform::Canvas canvas;
    };

    // Which path operation a cached path was built for.
    enum PathKind : int32_t
    {
        kPathLineList = 0,
        kPathPolyline = 1,
        kPathPolygon = 2,
        kPathFilledPolygon = 3,
    };

    struct PathKey
    {
        CacheObjectKey geometry;
        int32_t kind = 0;

        bool operator==(const PathKey& other) const noexcept
        {
            return geometry == other.geometry && kind == other.kind;
        }
        static unsigned GetHashBits(const PathKey& key) noexcept;
        static PathKey GetSelf(const PathKey& key) noexcept { return key; }
    };

    class LGraphicsPath : public virtual LRefCountedObject
    {
    public:
        Platform::CanvasPath path;
    };

    using BitmapCache = PurgableObjectCache<LCachedBitmap, CashableBitmapDescriptor, CashableBitmapDescriptor,
                                            &CashableBitmapDescriptor::GetSelf, 8,
                                            &CashableBitmapDescriptor::GetHashBits>;
    using PathCache =
        PurgableObjectCache<LGraphicsPath, PathKey, PathKey, &PathKey::GetSelf, 8, &PathKey::GetHashBits>;

    const BitmapCache& GetBitmapCache() const noexcept { return bitmapCache; }
    const PathCache& GetPathCache() const noexcept { return pathCache; }

protected:
    // The four path operations.
    void DrawPath(PolylineT<float>& line, PathKind kind, const RGBAColor& color,
                  const PointT<float>& offset, const PointT<float>& scale, bool cache);

    float scale = 1.0f;                   // 96 / the target's resolution
    RCPtr<LGDIRenderContextInfo> current; // the current context, null outside a pass
    std::unique_ptr<Platform::Canvas> measureBitmap;
    int32_t dpi = 96;
    BitmapCache bitmapCache;
    PathCache pathCache;
    uint32_t lastPurge = 0;
    TickClock tickClock;
};

} // namespace SV
