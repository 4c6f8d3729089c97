// The renderer the tool draws and measures through: "cairo" (the editor's,
// the default) or "gl" (OpenGL with FreeType text).
#pragma once

#include "framework/render/Renderer.h"
#include "platform/graphics/PixelImage.h"

#include <string>

namespace SkinRender
{

// True for "cairo" and "gl".
bool IsRendererName(const std::string& name);

// The renderer of that name; throws when it cannot be made (no OpenGL).
SV::RCPtr<SV::LRenderer> MakeRenderer(const std::string& name);

// Clears the current context's rectangle to the colour (straight ARGB):
// its pixels are replaced, whichever renderer draws.
void ClearPicture(SV::LRenderer& renderer, const SV::RectL& rect, uint32_t argb);

// The finished picture of a context (straight pixels), read after its pass.
bool ReadPicture(SV::LRenderer& renderer, const SV::RCPtr<SV::LRenderContextInfo>& context,
                 SV::Platform::PixelImage& picture);

} // namespace SkinRender
