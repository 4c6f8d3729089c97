// LD3D9Renderer: a renderer of type 2 that draws nothing.
//
// Its RenderStart and RenderFinish make no context current, so the state
// operations (which work on the current context) never change anything
// through it.
#pragma once

#include "framework/render/Renderer.h"

namespace SV
{

// The context that LD3D9Renderer::InitRenderContextInfo hands out. It inherits the base
// constructors and adds no fields, so target rectangle, window and offscreen flag are handled
// entirely by LRenderContextInfo.
class LD3D9RenderContextInfo : public LRenderContextInfo
{
public:
    using LRenderContextInfo::LRenderContextInfo;

    // 0 x 0.
    void GetMaxSurfaceSize(int32_t& width, int32_t& height) const override;
};

// Usable wherever an LRenderer is expected. It declares no fields of its own, and its overrides
// keep nothing between calls.
class LD3D9Renderer : public LRenderer
{
public:
    // Each call makes a new renderer, owned by the returned pointer; no instance is shared.
    static RCPtr<LD3D9Renderer> Create();

    // 0; the outputs are left as they are.
    SVRESULT GetFontMetrics(const RCPtr<LFont>& font, int32_t& height, int32_t& ascent, int32_t& descent) override;
    // All zero.
    RectF MeasureText(const WideString& text, const RCPtr<LFont>& font) override;

    RendererType GetRendererType() const override { return kRendererTypeD3D9; }
    // Returns S_OK with a newly made LD3D9RenderContextInfo in out on each call. Nothing is
    // reused, even for the same window and rectangle.
    SVRESULT InitRenderContextInfo(const RectL& targetRect, Platform::WindowTarget* window, bool offscreen,
                                   RCPtr<LRenderContextInfo>& out) override;
    // 0, without touching the active contexts.
    SVRESULT RenderStart(const RCPtr<LRenderContextInfo>& context) override;
    // S_OK even without a matching RenderStart, since that call records nothing to undo.
    SVRESULT RenderFinish(const RCPtr<LRenderContextInfo>& context) override;

    // Like the other void drawing calls below, it gives the caller no sign that nothing was drawn.
    void DrawText(const WideString& text, const RCPtr<LFont>& font, const PointT<int32_t>& position,
                  const RGBAColor& color) override;
    void FrameRect(const RectL& rect, const RGBAColor& color, float penWidth) override;
    void FillRect(const RectL& rect, const RGBAColor& color, bool blend) override;
    void FillAndFrameRect(const RectL& rect, const RGBAColor& fillColor, const RGBAColor& frameColor,
                          float frameWidth) override;
    // The list is passed by non-const reference but stays unchanged, and cache has no effect, so
    // nothing is stored for a later call.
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
    // A null bitmap is accepted, because the pointer is not dereferenced.
    void DrawBitmap(const RCPtr<LBitmap>& bitmap, const RectL& destination, int32_t resizeType) override;
    // E_NOTIMPL.
    SVRESULT DrawRenderContext(const RCPtr<LRenderContextInfo>& source, const PointT<int32_t>& destination,
                               const RectL& sourceRect) override;
    // E_NOTIMPL for every delta, even zero; the context is left untouched.
    SVRESULT ScrollRenderContext(const RCPtr<LRenderContextInfo>& context, const PointT<int32_t>& delta) override;
};

} // namespace SV
