// The OpenGL renderer's per-frame costs against the bare OpenGL work they
// wrap.  Every iteration ends with glFinish, so the figures include the
// drawing itself.
//
// Goals (each goal benchmark and its _Floor run in the same program, in the
// same context):
//   BM_GLDrawText20         at most 1.5 x BM_GLDrawText20_Floor
//       DrawText of a 20-character label whose glyphs are all cached,
//       against the same 20 textured quads drawn from a prepared array;
//   BM_GLDrawBitmapCached   at most 1.5 x BM_GLDrawBitmapCached_Floor
//       DrawBitmap of a 64 x 64 bitmap whose texture is cached, against one
//       bare textured quad;
//   BM_GLWindowReadBack     at most 1.3 x BM_GLWindowReadBack_Floor
//       bringing a whole 1200 x 850 window context to its window, against
//       one glReadPixels of that area into the same buffer.
#include "framework/render/Bitmap.h"
#include "framework/render/Font.h"
#include "framework/render/GLRenderer.h"
#include "framework/skin/SkinDescriptors.h"
#include "platform/graphics/Canvas.h"
#include "platform/graphics/GLContext.h"
#include "platform/graphics/WindowTarget.h"

#include <benchmark/benchmark.h>

#include <vector>

using namespace SV;

namespace
{

// Takes finished frames and drops them, so the window benchmarks never pay for putting pixels on a
// screen.
class NullWindow : public Platform::WindowTarget
{
public:
    void Present(const Platform::Canvas&, int32_t, int32_t, int32_t, int32_t) override {}
};

// One open frame on a fresh renderer, started by the constructor and finished by the destructor.
// The renderer is given the address of target, which is declared first and so destroyed last,
// after the renderer and context.
struct Scene
{
    Scene(int32_t width, int32_t height, bool window)
    {
        // The temporary that Create returns lives to the end of this statement, so the member
        // takes hold of the renderer before that temporary lets go.
        renderer = RCPtr<LGLRenderer>(dynamic_cast<LGLRenderer*>(
            LRenderer::Create(kRendererTypeOpenGL, RectL(0, 0, width, height), &target).Get()));
        // Passes either the target with a false flag or no target with a true one. This must come
        // before RenderStart, which works on the context set up here.
        renderer->InitRenderContextInfo(RectL(0, 0, width, height), window ? &target : nullptr, !window,
                                        context);
        renderer->RenderStart(context);
    }
    // Runs before any member is destroyed, so renderer and context are still there to close the
    // frame, on early returns too.
    ~Scene() { renderer->RenderFinish(context); }

    NullWindow target;
    RCPtr<LGLRenderer> renderer;
    RCPtr<LRenderContextInfo> context;
};

// True tells the caller to return at once, before it builds a Scene; the benchmark is then already
// marked as skipped.
bool SkipWithoutGL(benchmark::State& state)
{
    if (Platform::GLContext::IsAvailable())
        return false;
    state.SkipWithError("no EGL display with OpenGL");
    return true;
}

// 21 characters long, so Left(20) drops only the final "t"; the three spaces count among the 20.
const WideString kLabel(u"Velunar Pro 49 Preset");

void BM_GLDrawText20(benchmark::State& state)
{
    if (SkipWithoutGL(state))
        return;
    Scene scene(400, 100, false);
    RCPtr<LFont> font = LFont::GetFont(WideString(u"Arial"), 8.25f, 0);
    const RGBAColor black(0, 0, 0, 1);
    // An untimed first draw puts the glyphs in the cache, so the loop measures cached text only.
    scene.renderer->DrawText(kLabel.Left(20), font, PointT<int32_t>(10, 10), black);
    for (auto _ : state)
    {
        // Taking the 20 characters is inside the timing and counts towards the text's cost.
        scene.renderer->DrawText(kLabel.Left(20), font, PointT<int32_t>(10, 10), black);
        glFinish();
    }
}
BENCHMARK(BM_GLDrawText20);

void BM_GLDrawText20_Floor(benchmark::State& state)
{
    if (SkipWithoutGL(state))
        return;
    Scene scene(400, 100, false);
    RCPtr<LFont> font = LFont::GetFont(WideString(u"Arial"), 8.25f, 0);
    scene.renderer->DrawText(kLabel.Left(20), font, PointT<int32_t>(10, 10), RGBAColor(0, 0, 0, 1));
    // The atlas the text was drawn from stays bound.
    GLint atlas = 0;
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &atlas);
    std::vector<float> vertices;
    std::vector<float> coords;
    for (int i = 0; i < 20; ++i)
    {
        // Quads are 5 wide and start 6 apart: the last one, i = 19, spans x from 124 to 129 and
        // starts at u = 152/512.
        const float x = 10.0f + i * 6.0f;
        const float u = i * 8.0f / 512.0f;
        const float quad[4][4] = {
            {x, 10, u, 0}, {x, 20, u, 0.1f}, {x + 5, 20, u + 0.01f, 0.1f}, {x + 5, 10, u + 0.01f, 0}};
        for (const auto& corner : quad)
        {
            vertices.push_back(corner[0]);
            vertices.push_back(corner[1]);
            coords.push_back(corner[2]);
            coords.push_back(corner[3]);
        }
    }
    for (auto _ : state)
    {
        glColor4f(0, 0, 0, 1);
        glEnable(GL_TEXTURE_2D);
        glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(atlas));
        glEnableClientState(GL_VERTEX_ARRAY);
        glEnableClientState(GL_TEXTURE_COORD_ARRAY);
        // OpenGL keeps only the address of client arrays, so both vectors must stay unchanged
        // while the loop draws from them.
        glVertexPointer(2, GL_FLOAT, 0, vertices.data());
        glTexCoordPointer(2, GL_FLOAT, 0, coords.data());
        // 20 quads of 4 corners make 80 vertices.
        glDrawArrays(GL_QUADS, 0, 80);
        glDisableClientState(GL_TEXTURE_COORD_ARRAY);
        glDisableClientState(GL_VERTEX_ARRAY);
        glDisable(GL_TEXTURE_2D);
        glFinish();
    }
}
BENCHMARK(BM_GLDrawText20_Floor);

RCPtr<LBitmap> PatternBitmap()
{
    RCPtr<LBitmap> bitmap = LBitmap::CreateFilledBitmap(64, 64, RGBAColor(0.2f, 0.4f, 0.6f, 0.8f));
    return bitmap;
}

void BM_GLDrawBitmapCached(benchmark::State& state)
{
    if (SkipWithoutGL(state))
        return;
    Scene scene(200, 200, false);
    RCPtr<LBitmap> bitmap = PatternBitmap();
    // Draws once untimed, so that the texture already exists when the loop starts.
    scene.renderer->DrawBitmap(bitmap, RectL(10, 10, 64, 64), kResizeStretch);
    for (auto _ : state)
    {
        scene.renderer->DrawBitmap(bitmap, RectL(10, 10, 64, 64), kResizeStretch);
        glFinish();
    }
}
BENCHMARK(BM_GLDrawBitmapCached);

void BM_GLDrawBitmapCached_Floor(benchmark::State& state)
{
    if (SkipWithoutGL(state))
        return;
    Scene scene(200, 200, false);
    RCPtr<LBitmap> bitmap = PatternBitmap();
    // Declared after the scene, so the texture is released before the frame is finished.
    RCPtr<LGLTexture> texture = LGLTexture::CreateFromBitmap(bitmap);
    for (auto _ : state)
    {
        // The current colour multiplies the texels in OpenGL's default texture mode; white leaves
        // them as they are.
        glColor4f(1, 1, 1, 1);
        glEnable(GL_TEXTURE_2D);
        glBindTexture(GL_TEXTURE_2D, texture->name);
        glBegin(GL_QUADS);
        glTexCoord2f(0, 0);
        glVertex2f(10, 10);
        glTexCoord2f(0, 1);
        glVertex2f(10, 74);
        glTexCoord2f(1, 1);
        glVertex2f(74, 74);
        glTexCoord2f(1, 0);
        glVertex2f(74, 10);
        glEnd();
        glDisable(GL_TEXTURE_2D);
        glFinish();
    }
}
BENCHMARK(BM_GLDrawBitmapCached_Floor);

void BM_GLWindowReadBack(benchmark::State& state)
{
    if (SkipWithoutGL(state))
        return;
    Scene scene(1200, 850, true);
    auto* gl = dynamic_cast<LGLRenderContextInfo*>(scene.context.Get());
    // Marks the full window area as changed, once and outside the timing, so that the swap has all
    // of it to bring over.
    gl->updateRegion.AddRect(0, 0, 1200, 850);
    scene.renderer->FillRect(RectL(0, 0, 1200, 850), RGBAColor(0.3f, 0.5f, 0.7f, 1.0f), true);
    for (auto _ : state)
        gl->SwapBuffers();
}
BENCHMARK(BM_GLWindowReadBack);

void BM_GLWindowReadBack_Floor(benchmark::State& state)
{
    if (SkipWithoutGL(state))
        return;
    Scene scene(1200, 850, true);
    auto* gl = dynamic_cast<LGLRenderContextInfo*>(scene.context.Get());
    scene.renderer->FillRect(RectL(0, 0, 1200, 850), RGBAColor(0.3f, 0.5f, 0.7f, 1.0f), true);
    // The direct write stays open across the loop, so opening and closing it are not timed and the
    // pointer serves every pass.
    uint8_t* pixels = gl->windowCanvas->BeginDirectWrite();
    for (auto _ : state)
    {
        // Waits for pending drawing first. None is needed afterwards, since glReadPixels into
        // plain memory returns only when the pixels are there.
        glFinish();
        // A row is 1200 x 4 = 4800 bytes, a multiple of 4, so rows follow each other without
        // padding.
        glPixelStorei(GL_PACK_ALIGNMENT, 4);
        glReadPixels(0, 0, 1200, 850, GL_BGRA, GL_UNSIGNED_BYTE, pixels);
        benchmark::DoNotOptimize(pixels);
    }
    gl->windowCanvas->EndDirectWrite(0, 0, 1200, 850);
}
BENCHMARK(BM_GLWindowReadBack_Floor);

} // namespace
