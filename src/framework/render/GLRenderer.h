// LGLRenderer: the OpenGL renderer (renderer type 0).
//
// OpenGL 1.x with display lists and the GLU tessellator, on a context of
// the platform's EGL display (no window system).  Every render context,
// window or off-screen, draws into a framebuffer object with an RGBA8
// colour texture of its own:
//   - a window context brings the update rectangles of a pass to its window
//     at the end of the pass: they are read back into a canvas of the
//     target's size and handed to the window target, as the Cairo renderer
//     does;
//   - an off-screen context's texture is what DrawRenderContext samples and
//     what ScrollRenderContext moves (through a second texture, never
//     reading the one it writes).
// The framebuffers hold premultiplied colour, like the Cairo canvases:
// colours blend with (source alpha, 1 - source alpha), alpha with (1,
// 1 - source alpha).
//
// Text goes through an LFontRenderer (FreeType glyphs in an atlas per font).
//
// Prepared resources live in seven caches: display lists of the four
// polyline operations and of coloured-rectangle lists, and textures of
// bitmaps (one per image: bitmaps cut from one image share its texture).
// At the end of a pass, at most once every five minutes, every cache drops
// what was not used since the previous purge.
//
// User-interface thread only.
#pragma once

#include "framework/containers/CacheIdentity.h"
#include "framework/containers/PurgableObjectCache.h"
#include "framework/render/GLTexture.h"
#include "framework/render/Renderer.h"

#include <cstdint>
#include <functional>
#include <memory>

namespace SV
{

namespace Platform
{
class Canvas;
class GLContext;
} // namespace Platform

class LFontRenderer;

// The GL context a renderer and its render contexts share: it lives as long
// as the last of them.
class LGLContextHolder : public virtual LRefCountedObject
{
public:
    explicit LGLContextHolder(std::unique_ptr<Platform::GLContext> context);
    ~LGLContextHolder() override;
    // True when the context is current (made so when it was not).
    bool MakeCurrent();

private:
    std::unique_ptr<Platform::GLContext> mContext;
};

class LGLRenderContextInfo : public LRenderContextInfo
{
public:
    LGLRenderContextInfo(const RectL& targetRect, Platform::WindowTarget* window, bool offscreen,
                         const RCPtr<LGLContextHolder>& context, int32_t maxWidth, int32_t maxHeight);
    ~LGLRenderContextInfo() override;

    // The largest viewport of the context.
    void GetMaxSurfaceSize(int32_t& width, int32_t& height) const override;

    // Binds the context's framebuffer, made or re-made for the target's
    // size (new contents are transparent); false when it cannot be made.
    bool Activate();
    // A window context: reads the update rectangles back and brings them to
    // the window.
    void SwapBuffers();

    // The framebuffer and its colour texture (0: none yet).
    GLuint framebuffer = 0;
    GLuint colorTexture = 0;
    // ScrollRenderContext's copy of the content.
    GLuint scrollTexture = 0;
    int32_t surfaceWidth = 0;
    int32_t surfaceHeight = 0;
    int32_t maxViewportWidth;
    int32_t maxViewportHeight;
    // A window context's pixels as the window receives them.
    std::unique_ptr<Platform::Canvas> windowCanvas;

private:
    void DeleteSurface() noexcept;

    RCPtr<LGLContextHolder> mContext;
};

class LGLRenderer : public LRenderer
{
public:
    // Milliseconds of a monotonic clock, truncated to 32 bits.
    using TickClock = std::function<uint32_t()>;

    static constexpr int32_t kGeometryCacheSize = 256;
    static constexpr int32_t kTextureCacheSize = 64;
    static constexpr uint32_t kPurgeInterval = 300000; // five minutes

    // Makes the GL context.  A failure shows the warning box with its text
    // and throws "Runtime Error".  The context needs no window (EGL without a
    // window system): each window context is given its window when it is
    // made, so the window named here is not kept.
    LGLRenderer(const RCPtr<LFontRenderer>& fontRenderer, Platform::WindowTarget* window,
                TickClock clock = TickClock());
    ~LGLRenderer() override;

    static RCPtr<LGLRenderer> Create(const RCPtr<LFontRenderer>& fontRenderer, Platform::WindowTarget* window,
                                     TickClock clock = TickClock());

    // ---- text
    SVRESULT GetFontMetrics(const RCPtr<LFont>& font, int32_t& height, int32_t& ascent,
                            int32_t& descent) override;
    RectF MeasureText(const WideString& text, const RCPtr<LFont>& font) override;
    void DrawText(const WideString& text, const RCPtr<LFont>& font, const PointT<int32_t>& position,
                  const RGBAColor& color) override;

    // ---- contexts and the pass
    RendererType GetRendererType() const override { return kRendererTypeOpenGL; }
    SVRESULT InitRenderContextInfo(const RectL& targetRect, Platform::WindowTarget* window, bool offscreen,
                                   RCPtr<LRenderContextInfo>& out) override;
    SVRESULT SetTargetRect(const RectL& rect) override;
    SVRESULT RenderStart(const RCPtr<LRenderContextInfo>& context) override;
    SVRESULT RenderFinish(const RCPtr<LRenderContextInfo>& context) override;
    SVRESULT DrawRenderContext(const RCPtr<LRenderContextInfo>& source, const PointT<int32_t>& destination,
                               const RectL& sourceRect) override;
    SVRESULT ScrollRenderContext(const RCPtr<LRenderContextInfo>& context,
                                 const PointT<int32_t>& delta) override;
    void SetClipRect(const RectD& clip) override;
    void Translate(const PointT<double>& delta) override;
    void PopState() override;

    // ---- drawing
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

    // ---- for tests and tools
    // The scissor box (x, y, width, height; y from the bottom) for a clip
    // rectangle in target coordinates, in a target of the given size.
    static void ScissorFromRect(const RectD& rect, int32_t targetWidth, int32_t targetHeight, int32_t box[4]);
    const RCPtr<LFontRenderer>& GetFontRenderer() const noexcept { return fontRenderer; }
    // Makes the renderer's context current; false when it cannot be.
    bool MakeCurrent();
    // The current context as this renderer's class; null outside a pass.
    LGLRenderContextInfo* GetCurrentGLContext() const noexcept;
    // Reads the current context's pixels (straight 0xAARRGGBB, top row
    // first); empty outside a pass.
    std::vector<uint32_t> ReadPixels() const;
    uint32_t GetLastPurge() const noexcept { return lastPurge; }
    void SetTickClock(TickClock clock);

    // ---- the caches
    static CacheObjectKey GetPolylineHandle(const PolylineT<float>& line) noexcept
    {
        return line.GetHandle();
    }
    static CacheObjectKey GetRectListHandle(const ColorRectListT<float>& list) noexcept
    {
        return list.GetHandle();
    }
    // The identity of the image a bitmap draws from.
    static CacheObjectKey GetBitmapHandle(const LBitmap& bitmap) noexcept;

    using GeometryCache = PurgableObjectCache<LGLDisplayList, PolylineT<float>, CacheObjectKey,
                                              &LGLRenderer::GetPolylineHandle, 8, &GetCacheObjectKeyBits>;
    using RectListCache = PurgableObjectCache<LGLDisplayList, ColorRectListT<float>, CacheObjectKey,
                                              &LGLRenderer::GetRectListHandle, 8, &GetCacheObjectKeyBits>;
    using TextureCache = PurgableObjectCache<LGLTexture, LBitmap, CacheObjectKey,
                                             &LGLRenderer::GetBitmapHandle, 8, &GetCacheObjectKeyBits>;

    GeometryCache& GetPolygonFillLists() noexcept { return polygonFillLists; }
    GeometryCache& GetPolygonOutlineLists() noexcept { return polygonOutlineLists; }
    TextureCache& GetBitmapTextures() noexcept { return bitmapTextures; }

private:
    enum class Geometry
    {
        kLineList,
        kPolyline,
        kPolygon,
        kFilledPolygon,
    };

    // Whether drawing may run: a pass is open and the context is current.
    bool CanDraw() const noexcept;
    // The modelview: the state's whole offset.
    void ApplyOffset();
    // The scissor for the current context's clip.
    void ApplyClip();
    void SetColor(const RGBAColor& color);
    void DrawGeometry(Geometry kind, PolylineT<float>& line, const RGBAColor& color,
                      const PointT<float>& offset, const PointT<float>& scale, bool cache);
    void DrawGeometryNow(Geometry kind, const PolylineT<float>& line);
    // One textured quad of texture's source rectangle at the destination,
    // cut to bounds.
    void DrawTextureClipped(const LGLTexture& texture, const RectD& source, const RectD& destination,
                            const RectD& bounds);
    // Shows the warning box for the framework string id.
    static void ShowError(const char16_t* messageId);
    void SetFixedState();
    void PurgeCaches();

    RCPtr<LFontRenderer> fontRenderer;
    bool doubleBuffered = true;
    bool swapCopies = true;
    uint32_t lastPurge = 0;
    TickClock tickClock;
    RCPtr<LGLContextHolder> glContext;
    int32_t maxViewportWidth = 0;
    int32_t maxViewportHeight = 0;
    bool contextCurrent = false;

    GeometryCache polygonFillLists{kGeometryCacheSize};
    GeometryCache polygonOutlineLists{kGeometryCacheSize};
    GeometryCache lineListLists{kGeometryCacheSize};
    GeometryCache polylineLists{kGeometryCacheSize};
    RectListCache colorRectLists{kGeometryCacheSize};
    TextureCache bitmapTextures{kTextureCacheSize};
    TextureCache bitmapTextures2{kTextureCacheSize};
};

} // namespace SV
