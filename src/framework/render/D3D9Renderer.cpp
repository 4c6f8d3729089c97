/*
 * Implements the full renderer interface without producing any output. Font metrics, start and
 * finish report success, the drawing calls return with their arguments unread, and copying or
 * scrolling a context reports E_NOTIMPL. Real work happens only where objects are made, in Create
 * and InitRenderContextInfo. No method reads or changes state of the renderer, so these bodies
 * need no particular order of calls.
 */
#include "framework/render/D3D9Renderer.h"

namespace SV
{

void LD3D9RenderContextInfo::GetMaxSurfaceSize(int32_t& width, int32_t& height) const
{
    width = 0;
    height = 0;
}

RCPtr<LD3D9Renderer> LD3D9Renderer::Create()
{
    return RCPtr<LD3D9Renderer>(new LD3D9Renderer());
}

SVRESULT LD3D9Renderer::GetFontMetrics(const RCPtr<LFont>&, int32_t&, int32_t&, int32_t&)
{
    // S_OK does not mean the outputs were written, so a caller has to set them first, as
    // LFont::Measure does with zeros.
    return S_OK;
}

RectF LD3D9Renderer::MeasureText(const WideString&, const RCPtr<LFont>&)
{
    return RectF(0.0f, 0.0f, 0.0f, 0.0f);
}

SVRESULT LD3D9Renderer::InitRenderContextInfo(const RectL& targetRect, Platform::WindowTarget* window, bool offscreen,
                                              RCPtr<LRenderContextInfo>& out)
{
    // The assignment replaces whatever context out held before; the arguments go to the
    // constructor unchecked.
    out = RCPtr<LRenderContextInfo>(new LD3D9RenderContextInfo(targetRect, window, offscreen));
    return S_OK;
}

SVRESULT LD3D9Renderer::RenderStart(const RCPtr<LRenderContextInfo>&)
{
    return S_OK;
}

SVRESULT LD3D9Renderer::RenderFinish(const RCPtr<LRenderContextInfo>&)
{
    return S_OK;
}

void LD3D9Renderer::DrawText(const WideString&, const RCPtr<LFont>&, const PointT<int32_t>&, const RGBAColor&) {}
void LD3D9Renderer::FrameRect(const RectL&, const RGBAColor&, float) {}
void LD3D9Renderer::FillRect(const RectL&, const RGBAColor&, bool) {}
void LD3D9Renderer::FillAndFrameRect(const RectL&, const RGBAColor&, const RGBAColor&, float) {}
void LD3D9Renderer::FillColorRectList(ColorRectListT<float>&, const PointT<double>&, bool) {}
void LD3D9Renderer::DrawLine(const PointT<float>&, const PointT<float>&, const RGBAColor&, float) {}
void LD3D9Renderer::DrawLineList(PolylineT<float>&, const RGBAColor&, const PointT<float>&, const PointT<float>&,
                                 bool)
{
}
void LD3D9Renderer::DrawPolyline(PolylineT<float>&, const RGBAColor&, const PointT<float>&, const PointT<float>&,
                                 bool)
{
}
void LD3D9Renderer::DrawPolygon(PolylineT<float>&, const RGBAColor&, const PointT<float>&, const PointT<float>&,
                                bool)
{
}
void LD3D9Renderer::FillPolygon(PolylineT<float>&, const RGBAColor&, const PointT<float>&, const PointT<float>&,
                                bool)
{
}
void LD3D9Renderer::DrawBitmap(const RCPtr<LBitmap>&, const RectL&, int32_t) {}

SVRESULT LD3D9Renderer::DrawRenderContext(const RCPtr<LRenderContextInfo>&, const PointT<int32_t>&, const RectL&)
{
    // A failure code, so a caller that tests for a result below zero learns that no pixels were
    // copied.
    return E_NOTIMPL;
}

SVRESULT LD3D9Renderer::ScrollRenderContext(const RCPtr<LRenderContextInfo>&, const PointT<int32_t>&)
{
    return E_NOTIMPL;
}

} // namespace SV
