// LRenderer::Create: the renderer of a type.
#include "framework/objectbase/Exception.h"
#include "framework/render/D3D9Renderer.h"
#include "framework/render/FreetypeFontRenderer.h"
#include "framework/render/GDIRenderer.h"
#include "framework/render/GLGlyphRenderer.h"
#include "framework/render/GLRenderer.h"
#include "framework/render/Renderer.h"

namespace SV
{

RCPtr<LRenderer> LRenderer::Create(RendererType type, const RectL& /*clientRect*/,
                                   Platform::WindowTarget* window)
{
    switch (type)
    {
    case kRendererTypeOpenGL:
    {
        // One glyph renderer, both the font renderer's processor and its
        // bounds source.
        const RCPtr<LGLGlyphRenderer> glyphs = LGLGlyphRenderer::Create();
        const RCPtr<LFreetypeFontRenderer> text = LFreetypeFontRenderer::Create(glyphs, glyphs);
        return LGLRenderer::Create(text, window);
    }
    case kRendererTypeGDI:
        return LGDIRenderer::Create();
    case kRendererTypeD3D9:
        return LD3D9Renderer::Create();
    default:
        SV_THROW_DOMAIN_ERROR_NO_REASON("SV::LRenderer::Create");
    }
}

} // namespace SV
