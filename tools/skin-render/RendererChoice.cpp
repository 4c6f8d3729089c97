/*
 * Turns a renderer name into a renderer and evens out two differences between the kinds: how a
 * rectangle's pixels are replaced and how a finished picture is read back.
 */
#include "RendererChoice.h"

#include "framework/render/GDIRenderer.h"
#include "framework/render/GLRenderer.h"
#include "platform/graphics/Canvas.h"

namespace SkinRender
{

using namespace SV;

bool IsRendererName(const std::string& name)
{
    return name == "cairo" || name == "gl";
}

RCPtr<LRenderer> MakeRenderer(const std::string& name)
{
    // Every name but "gl" gives the GDI type, so a name has to pass IsRendererName before it comes
    // here.
    return LRenderer::Create(name == "gl" ? kRendererTypeOpenGL : kRendererTypeGDI, RectL(), nullptr);
}

void ClearPicture(LRenderer& renderer, const RectL& rect, uint32_t argb)
{
    const RGBAColor color = RGBAColor::FromARGB(argb);
    renderer.FillRect(rect, color, false);
    // The OpenGL renderer's replacing fill clears to transparent.
    if (renderer.GetRendererType() == kRendererTypeOpenGL && (argb >> 24) != 0)
        renderer.FillRect(rect, color, true);
}

bool ReadPicture(LRenderer& renderer, const RCPtr<LRenderContextInfo>& context, Platform::PixelImage& picture)
{
    if (auto* gdi = dynamic_cast<LGDIRenderContextInfo*>(context.Get()))
    {
        gdi->front->GetCanvas().ToPixelImage(picture);
        return true;
    }
    auto* gl = dynamic_cast<LGLRenderer*>(&renderer);
    auto* glContext = dynamic_cast<LGLRenderContextInfo*>(context.Get());
    if (gl == nullptr || glContext == nullptr)
        return false;
    // The framebuffer is read inside a pass of its own that draws nothing.
    const RectRegion kept = context->updateRegion;
    // The empty region is for this pass alone; the kept one goes back afterwards, so the caller
    // finds its context's region unchanged.
    context->updateRegion.Clear();
    gl->RenderStart(context);
    picture.width = glContext->surfaceWidth;
    picture.height = glContext->surfaceHeight;
    picture.pixels = gl->ReadPixels();
    gl->RenderFinish(context);
    context->updateRegion = kept;
    // An empty or short read gives a pixel count other than width times height and is reported as
    // false.
    return picture.pixels.size() == static_cast<size_t>(picture.width) * static_cast<size_t>(picture.height);
}

} // namespace SkinRender
