/*
 * Draws shapes, text and bitmaps with fixed-function OpenGL into texture-backed framebuffers and
 * copies finished windows to the screen through a canvas. RenderStart makes the renderer's context
 * current, activates the target's surface and sets viewport, offset and clip; contextCurrent
 * records that this succeeded, and drawing calls do nothing without it. RenderFinish presents or
 * flushes, then either sets up the enclosing context again or, when none is left, purges the
 * caches from time to time. Cached display lists and textures belong to the one GL context, which
 * must be current when they are made, used or deleted.
 */
#include "framework/render/GLRenderer.h"

#include "framework/objectbase/Exception.h"
#include "framework/render/Bitmap.h"
#include "framework/render/FontRenderer.h"
#include "framework/render/RenderServices.h"
#include "framework/skin/SkinDescriptors.h"
#include "platform/graphics/Canvas.h"
#include "platform/graphics/GLContext.h"
#include "platform/graphics/WindowTarget.h"

#define GL_GLEXT_PROTOTYPES
#include <GL/gl.h>
#include <GL/glext.h>
#include <GL/glu.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstring>

namespace SV
{

namespace
{

// Mesa's row order switch for glReadPixels (top row first).
constexpr GLenum kPackInvertMesa = 0x8758;

// Milliseconds cut to 32 bits, so the count wraps after about 49.7 days. Only differences of two
// counts are meaningful, and unsigned subtraction keeps those right across the wrap.
uint32_t SystemTickCount()
{
    const auto now = std::chrono::steady_clock::now().time_since_epoch();
    return static_cast<uint32_t>(std::chrono::duration_cast<std::chrono::milliseconds>(now).count());
}

// Goes through the indexed extension list. Where GL does not know GL_NUM_EXTENSIONS, count stays 0
// and the answer is false; the error that query raises is discarded at the end.
bool HasExtension(const char* name)
{
    GLint count = 0;
    glGetIntegerv(GL_NUM_EXTENSIONS, &count);
    for (GLint i = 0; i < count; ++i)
    {
        const char* extension =
            reinterpret_cast<const char*>(glGetStringi(GL_EXTENSIONS, static_cast<GLuint>(i)));
        if (extension != nullptr && std::strcmp(extension, name) == 0)
            return true;
    }
    DiscardGLErrors();
    return false;
}

// Whether glReadPixels can give rows top first (asked once per process).
bool CanReadTopFirst()
{
    static const bool supported = HasExtension("GL_MESA_pack_invert");
    return supported;
}

// A double clamped to a range that whole-number conversion survives.
double ClampCoordinate(double value)
{
    // Far beyond any target, and whole numbers of it still fit 64 bits
    // (the clip that clips nothing spans 1e16).
    constexpr double kLimit = 1e18;
    // Only NaN differs from itself. It has to be caught here, as std::clamp would pass it through
    // and its conversion to an integer is undefined.
    if (!(value == value))
        return 0.0;
    return std::clamp(value, -kLimit, kLimit);
}

// A rectangle with a negative width or height turned the right way round.
RectL Normalized(const RectL& rect)
{
    // For example x = 10 with width -4 becomes x = 6 with width 4. The edge is added in 64 bits so
    // the sum itself cannot overflow.
    RectL r = rect;
    if (r.width < 0)
    {
        r.x = static_cast<int32_t>(int64_t(r.x) + r.width);
        r.width = -r.width;
    }
    if (r.height < 0)
    {
        r.y = static_cast<int32_t>(int64_t(r.y) + r.height);
        r.height = -r.height;
    }
    return r;
}

// Halves go away from zero: 2.5 gives 3 and -2.5 gives -3. The clamp comes first, since converting
// a double outside the 64-bit range is undefined.
int64_t RoundHalfAway(double value)
{
    return static_cast<int64_t>(std::round(ClampCoordinate(value)));
}

// Makes the name only when texture is still 0, so a second call gives an existing texture new
// storage and undefined content. The filters name no mipmap levels, because only level 0 exists
// and the texture would otherwise be incomplete. No texture is left bound, so callers bind again
// before use.
void MakeColorTexture(GLuint& texture, int32_t width, int32_t height)
{
    if (texture == 0)
        glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_BGRA, GL_UNSIGNED_BYTE, nullptr);
    glBindTexture(GL_TEXTURE_2D, 0);
}

} // namespace

// ---------------------------------------------------------------------------
// LGLContextHolder

LGLContextHolder::LGLContextHolder(std::unique_ptr<Platform::GLContext> context)
    : mContext(std::move(context))
{
}

LGLContextHolder::~LGLContextHolder() = default;

// False also when the holder has no context, so callers need only this one test.
bool LGLContextHolder::MakeCurrent()
{
    return mContext && mContext->MakeCurrent();
}

// ---------------------------------------------------------------------------
// LGLRenderContextInfo

LGLRenderContextInfo::LGLRenderContextInfo(const RectL& target, Platform::WindowTarget* targetWindow,
                                           bool isOffscreen, const RCPtr<LGLContextHolder>& context,
                                           int32_t maxWidth, int32_t maxHeight)
    : LRenderContextInfo(target, targetWindow, isOffscreen), maxViewportWidth(maxWidth),
      maxViewportHeight(maxHeight), mContext(context)
{
}

LGLRenderContextInfo::~LGLRenderContextInfo()
{
    // In the renderer's own context, leaving current whichever was.
    void* const saved = Platform::GLContext::SaveCurrent();
    // GL names mean something only in the context that made them; deleting them in another could
    // remove that one's objects. Sharing mContext keeps the context alive until the last surface
    // is gone.
    if (mContext && mContext->MakeCurrent())
        DeleteSurface();
    Platform::GLContext::RestoreCurrent(saved);
}

// Needs the context current. The names and sizes go back to 0, which makes the next Activate build
// a new surface and lets this be called again without harm.
void LGLRenderContextInfo::DeleteSurface() noexcept
{
    if (framebuffer != 0)
        glDeleteFramebuffers(1, &framebuffer);
    if (colorTexture != 0)
        glDeleteTextures(1, &colorTexture);
    if (scrollTexture != 0)
        glDeleteTextures(1, &scrollTexture);
    framebuffer = colorTexture = scrollTexture = 0;
    surfaceWidth = surfaceHeight = 0;
    DiscardGLErrors();
}

void LGLRenderContextInfo::GetMaxSurfaceSize(int32_t& width, int32_t& height) const
{
    width = maxViewportWidth;
    height = maxViewportHeight;
}

// Leaves the surface's framebuffer bound whenever it returns true, whether it was just built or
// already there. A changed size builds a new surface, and the old content is lost. On false the
// surface has been deleted, so a later call tries again from the start.
bool LGLRenderContextInfo::Activate()
{
    // The inner max keeps the upper bound at 1 or more, as std::clamp is undefined when its bounds
    // are reversed. An empty target still gets a surface of 1 x 1.
    const int32_t width = std::clamp<int32_t>(targetRect.width, 1, std::max(1, maxViewportWidth));
    const int32_t height = std::clamp<int32_t>(targetRect.height, 1, std::max(1, maxViewportHeight));
    if (framebuffer == 0 || width != surfaceWidth || height != surfaceHeight)
    {
        DeleteSurface();
        MakeColorTexture(colorTexture, width, height);
        glGenFramebuffers(1, &framebuffer);
        glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, colorTexture, 0);
        // The attachment decides whether the framebuffer is usable, so this can be asked only once
        // the texture is in place. Framebuffer 0 is bound before the deletion on failure.
        if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE)
        {
            glBindFramebuffer(GL_FRAMEBUFFER, 0);
            DeleteSurface();
            return false;
        }
        surfaceWidth = width;
        surfaceHeight = height;
        // A new surface starts transparent.
        glDisable(GL_SCISSOR_TEST);
        // glClear is cut by the scissor box, and the box of an earlier target could leave part of
        // the new surface undefined; the test is therefore off during the clear. The matching
        // enable restores what ApplyClip depends on.
        glClearColor(0.0f, 0.0f, 0.0f, 0.0f);
        glClear(GL_COLOR_BUFFER_BIT);
        glEnable(GL_SCISSOR_TEST);
        if (!offscreen)
        {
            if (!windowCanvas)
                windowCanvas = std::make_unique<Platform::Canvas>(width, height);
            else
                windowCanvas->Resize(width, height);
        }
        DiscardGLErrors();
        return true;
    }
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    return true;
}

// Works in two steps: the updated rectangles are read from the framebuffer into the canvas, then
// the same rectangles are presented from the canvas to the window. Offscreen surfaces have no
// canvas and leave at once.
void LGLRenderContextInfo::SwapBuffers()
{
    if (offscreen || window == nullptr || framebuffer == 0 || !windowCanvas)
        return;
    // glReadPixels takes from the bound framebuffer, so this surface is bound explicitly.
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    glFinish();
    const std::vector<RectL> rects = updateRegion.ToVector();
    Platform::Canvas& canvas = *windowCanvas;
    const int32_t stride = canvas.GetStride();
    uint8_t* pixels = canvas.BeginDirectWrite();
    const bool topFirst = CanReadTopFirst();
    std::vector<uint32_t> rows;
    for (const RectL& r : rects)
    {
        // Cut to the surface.
        const int32_t x0 = std::clamp<int32_t>(r.x, 0, surfaceWidth);
        const int32_t y0 = std::clamp<int32_t>(r.y, 0, surfaceHeight);
        // The sum is done in 64 bits and clamped with x0 as its lower bound, so a rectangle fully
        // outside the surface ends with w = 0 and is skipped below.
        const int32_t x1 =
            static_cast<int32_t>(std::clamp<int64_t>(int64_t(r.x) + r.width, x0, surfaceWidth));
        const int32_t y1 =
            static_cast<int32_t>(std::clamp<int64_t>(int64_t(r.y) + r.height, y0, surfaceHeight));
        const int32_t w = x1 - x0;
        const int32_t h = y1 - y0;
        if (w <= 0 || h <= 0)
            continue;
        // GL counts rows from the bottom.
        const int32_t glY = surfaceHeight - y1;
        if (topFirst)
        {
            // The row length is in pixels of 4 bytes. It makes GL step by the canvas stride, so
            // the rectangle lands in place among the other rows. Both settings are put back
            // afterwards, as the other reads in this renderer expect tightly packed rows, bottom
            // row first.
            glPixelStorei(GL_PACK_ROW_LENGTH, stride / 4);
            glPixelStorei(GL_PACK_ALIGNMENT, 4);
            glPixelStorei(kPackInvertMesa, GL_TRUE);
            glReadPixels(x0, glY, w, h, GL_BGRA, GL_UNSIGNED_BYTE,
                         pixels + static_cast<size_t>(y0) * stride + static_cast<size_t>(x0) * 4);
            glPixelStorei(kPackInvertMesa, GL_FALSE);
            glPixelStorei(GL_PACK_ROW_LENGTH, 0);
        }
        else
        {
            // Without the row order switch the rectangle is read bottom row first into a scratch
            // buffer and turned over while copying: for h = 3, canvas row 0 of the rectangle comes
            // from buffer row 2. The buffer is declared outside the loop, so its memory is reused
            // from one rectangle to the next.
            rows.resize(static_cast<size_t>(w) * h);
            glPixelStorei(GL_PACK_ALIGNMENT, 4);
            glReadPixels(x0, glY, w, h, GL_BGRA, GL_UNSIGNED_BYTE, rows.data());
            for (int32_t row = 0; row < h; ++row)
                std::memcpy(pixels + static_cast<size_t>(y0 + row) * stride + static_cast<size_t>(x0) * 4,
                            rows.data() + static_cast<size_t>(h - 1 - row) * w, static_cast<size_t>(w) * 4);
        }
    }
    canvas.EndDirectWrite(0, 0, canvas.GetWidth(), canvas.GetHeight());
    DiscardGLErrors();

    // Presenting begins after EndDirectWrite, when the canvas holds the new pixels of all
    // rectangles. They go out last to first, cut to the canvas size.
    window->BeginPresent();
    for (auto it = rects.rbegin(); it != rects.rend(); ++it)
    {
        const RectL& r = *it;
        const int32_t x0 = std::clamp<int32_t>(r.x, 0, canvas.GetWidth());
        const int32_t y0 = std::clamp<int32_t>(r.y, 0, canvas.GetHeight());
        const int32_t x1 =
            static_cast<int32_t>(std::clamp<int64_t>(int64_t(r.x) + r.width, x0, canvas.GetWidth()));
        const int32_t y1 =
            static_cast<int32_t>(std::clamp<int64_t>(int64_t(r.y) + r.height, y0, canvas.GetHeight()));
        if (x1 > x0 && y1 > y0)
            window->Present(canvas, x0, y0, x1 - x0, y1 - y0);
    }
    window->EndPresent();
}

// ---------------------------------------------------------------------------
// LGLRenderer: construction

void LGLRenderer::ShowError(const char16_t* messageId)
{
    // The particular message is followed by the general text about the driver, both looked up by
    // their string ids.
    const WideString text = RenderServices::GetFrameworkString(messageId) +
                            RenderServices::GetFrameworkString(u"GL_ERROR_UPDATE_DRIVER");
    RenderServices::ShowMessageBox(text, RenderServices::GetFrameworkString(u"GL_ERROR_CAPTION"),
                                   RenderServices::kMessageBoxIconWarning);
}

LGLRenderer::LGLRenderer(const RCPtr<LFontRenderer>& renderer, Platform::WindowTarget* /*window*/,
                         TickClock clock)
    : fontRenderer(renderer), tickClock(clock ? std::move(clock) : TickClock(&SystemTickCount))
{
    // The purge interval counts from construction, so the first purge cannot come right away.
    lastPurge = tickClock();
    Platform::GLContext::Failure failure = Platform::GLContext::Failure::kNone;
    std::unique_ptr<Platform::GLContext> context = Platform::GLContext::Create(failure);
    // Each failure shows its own message and then throws, so no renderer without a GL context
    // comes out of the constructor.
    switch (failure)
    {
    case Platform::GLContext::Failure::kNone:
        break;
    case Platform::GLContext::Failure::kNoDisplay:
    case Platform::GLContext::Failure::kNoConfig:
        ShowError(u"GL_ERROR_MESSAGE_CHOOSE_PIXEL_FORMAT");
        SV_THROW_RUNTIME_ERROR_NO_REASON("SV::LGLRenderer::LGLRenderer");
    case Platform::GLContext::Failure::kNoContext:
        ShowError(u"GL_ERROR_MESSAGE_CREATE_CONTEXT");
        SV_THROW_RUNTIME_ERROR_NO_REASON("SV::LGLRenderer::LGLRenderer");
    case Platform::GLContext::Failure::kNoMakeCurrent:
        ShowError(u"GL_ERROR_MESSAGE_MAKE_CONTEXT_CURRENT");
        SV_THROW_RUNTIME_ERROR_NO_REASON("SV::LGLRenderer::LGLRenderer");
    }
    glContext = RCPtr<LGLContextHolder>(new LGLContextHolder(std::move(context)));
    // The limits are read without a MakeCurrent call; this relies on Create having left the new
    // context current, which is also why failing to do so is one of its failure values.
    GLint dims[2] = {0, 0};
    glGetIntegerv(GL_MAX_VIEWPORT_DIMS, dims);
    GLint maxTexture = 0;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &maxTexture);
    // A framebuffer is a texture: the smaller of both limits.
    maxViewportWidth = std::min(dims[0], maxTexture);
    maxViewportHeight = std::min(dims[1], maxTexture);
    DiscardGLErrors();
}

LGLRenderer::~LGLRenderer()
{
    // Textures, atlases and lists are deleted in the renderer's own context
    // (the caches go with the members, before the context).
    MakeCurrent();
    fontRenderer = nullptr;
}

RCPtr<LGLRenderer> LGLRenderer::Create(const RCPtr<LFontRenderer>& renderer,
                                       Platform::WindowTarget* targetWindow, TickClock clock)
{
    return RCPtr<LGLRenderer>(new LGLRenderer(renderer, targetWindow, std::move(clock)));
}

bool LGLRenderer::MakeCurrent()
{
    return glContext && glContext->MakeCurrent();
}

// lastPurge is taken anew from the new clock, because two clocks need not share a starting point
// and a difference between their counts would mean nothing. An empty clock selects the system one.
void LGLRenderer::SetTickClock(TickClock clock)
{
    tickClock = clock ? std::move(clock) : TickClock(&SystemTickCount);
    lastPurge = tickClock();
}

// Follows the sources up to the bitmap that has none. All cuts of one image thus give the same key
// and can share one texture; DrawBitmap picks the cut by its position within the image.
CacheObjectKey LGLRenderer::GetBitmapHandle(const LBitmap& bitmap) noexcept
{
    const LBitmap* owner = &bitmap;
    while (owner->GetSource())
        owner = owner->GetSource().Get();
    return GetCacheObjectKey(*owner);
}

// Null when no context is active and also when the active one is of another kind, so callers test
// just the pointer.
LGLRenderContextInfo* LGLRenderer::GetCurrentGLContext() const noexcept
{
    return dynamic_cast<LGLRenderContextInfo*>(GetCurrentContext());
}

// Both parts are needed: during a failed RenderStart there is an active context, but its surface
// is not bound and drawing would go elsewhere.
bool LGLRenderer::CanDraw() const noexcept
{
    return contextCurrent && GetCurrentGLContext() != nullptr;
}

// May be called while a pass of this or another renderer is running, so whatever it touches is put
// back: the current context, the framebuffer binding, and this renderer's offset and clip. On
// failure out is null, and the context is restored before the message is shown and the exception
// thrown.
SVRESULT LGLRenderer::InitRenderContextInfo(const RectL& targetRect, Platform::WindowTarget* targetWindow,
                                            bool offscreen, RCPtr<LRenderContextInfo>& out)
{
    RCPtr<LGLRenderContextInfo> context(new LGLRenderContextInfo(
        targetRect, targetWindow, offscreen, glContext, maxViewportWidth, maxViewportHeight));
    out = context;
    // Whichever context is current (another renderer's in its pass) stays so.
    void* const saved = Platform::GLContext::SaveCurrent();
    GLint previous = 0;
    const bool current = MakeCurrent();
    // Activate leaves the new surface bound, so the binding of a running pass is noted before it.
    if (current)
        glGetIntegerv(GL_FRAMEBUFFER_BINDING, &previous);
    if (!current || !context->Activate())
    {
        out = nullptr;
        Platform::GLContext::RestoreCurrent(saved);
        ShowError(u"GL_ERROR_MESSAGE_SET_PIXEL_FORMAT");
        SV_THROW_RUNTIME_ERROR_NO_REASON("SV::LGLRenderer::InitRenderContextInfo");
    }
    // Also resets the modelview matrix to identity, which is why the offset is applied again
    // below. Outside a pass ApplyOffset and ApplyClip do nothing.
    SetFixedState();
    glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(previous));
    // A pass of this renderer goes on with its own translation and clip.
    ApplyOffset();
    ApplyClip();
    Platform::GLContext::RestoreCurrent(saved);
    return S_OK;
}

// Sets the GL state the drawing methods take for granted. Those that change blending, the alpha
// test or the scissor test put them back to these values, while texturing is switched by each
// operation as it needs. The clear colour set here is also what makes the replacing FillRect and
// the scroll clear to transparent.
void LGLRenderer::SetFixedState()
{
    glClearColor(0.0f, 0.0f, 0.0f, 0.0f);
    glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
    glDisable(GL_LIGHTING);
    glDisable(GL_DITHER);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glDisable(GL_POLYGON_SMOOTH);
    glShadeModel(GL_SMOOTH);
    glEnable(GL_TEXTURE_2D);
    glEnable(GL_BLEND);
    // Premultiplied colour in the framebuffers, as the canvases hold it.
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glHint(GL_LINE_SMOOTH_HINT, GL_NICEST);
    glHint(GL_PERSPECTIVE_CORRECTION_HINT, GL_NICEST);
    glHint(GL_POLYGON_SMOOTH_HINT, GL_NICEST);
    // The atlas rows are single bytes without padding to 4, so uploads have to accept rows
    // starting at any address.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glEnable(GL_ALPHA_TEST);
    // The threshold is 1/255: fragments at the lowest visible 8-bit alpha or below are dropped.
    // ScrollRenderContext turns the test off for its copy.
    glAlphaFunc(GL_GREATER, 0.003921569f);
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
    // Shapes are drawn unantialiased, pixel for pixel as the Cairo renderer
    // draws them.
    glDisable(GL_POINT_SMOOTH);
    glDisable(GL_LINE_SMOOTH);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glEnable(GL_SCISSOR_TEST);
    DiscardGLErrors();
}

// ---------------------------------------------------------------------------
// The pass

SVRESULT LGLRenderer::SetTargetRect(const RectL& rect)
{
    LRenderer::SetTargetRect(rect);
    if (!contextCurrent)
        return S_OK;
    glViewport(0, 0, std::max(1, rect.width), std::max(1, rect.height));
    GLint viewport[4] = {0, 0, 1, 1};
    // GL cuts the viewport to its own limits without an error. Building the projection from the
    // size read back keeps one unit equal to one pixel even when the target is larger than that.
    glGetIntegerv(GL_VIEWPORT, viewport);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    // y grows downwards.
    glOrtho(0.0, viewport[2], viewport[3], 0.0, -1.0, 1.0);
    glMatrixMode(GL_MODELVIEW);
    return S_OK;
}

SVRESULT LGLRenderer::RenderStart(const RCPtr<LRenderContextInfo>& context)
{
    // The base class goes first, because GetCurrentGLContext below must already see the new
    // context.
    LRenderer::RenderStart(context);
    LGLRenderContextInfo* gl = GetCurrentGLContext();
    // Cleared first and set only after the context and surface are ready, so each early return
    // leaves drawing switched off even if an outer pass was active. RenderFinish is still due
    // after a failure, as ScrollRenderContext does it.
    contextCurrent = false;
    if (gl == nullptr)
        return S_OK;
    if (!MakeCurrent())
    {
        ShowError(u"GL_ERROR_MESSAGE_MAKE_CONTEXT_CURRENT");
        return E_FAIL;
    }
    if (!gl->Activate())
        return E_FAIL;
    contextCurrent = true;
    SetTargetRect(gl->targetRect);
    // Paired with the glPopMatrix in RenderFinish, which runs only if contextCurrent was set; a
    // failed start has pushed nothing.
    glPushMatrix();
    ApplyOffset();
    ApplyClip();
    return S_OK;
}

SVRESULT LGLRenderer::RenderFinish(const RCPtr<LRenderContextInfo>& context)
{
    LGLRenderContextInfo* gl = GetCurrentGLContext();
    // GL work is done only when the context being finished is the active one and its start
    // succeeded. The base class is told in any case, so the nesting stays in step.
    if (contextCurrent && gl != nullptr && gl == context.Get())
    {
        DiscardGLErrors();
        glPopMatrix();
        // Offscreen and single-buffered targets are just flushed. A double-buffered window is
        // copied to the screen only with swapCopies set.
        if (gl->offscreen || !doubleBuffered)
            glFlush();
        else if (swapCopies)
            gl->SwapBuffers();
        DiscardGLErrors();
    }
    LRenderer::RenderFinish(context);

    LGLRenderContextInfo* left = GetCurrentGLContext();
    if (left == nullptr)
    {
        contextCurrent = false;
        const uint32_t now = tickClock();
        // Purging waits until no pass is open, so nothing in use is dropped. The unsigned
        // difference survives a wrap: from 0xFFFFFF00 to 0x00000100 is 512 ms. When the context
        // cannot be made current, lastPurge stays and the next finish tries again.
        if (now - lastPurge > kPurgeInterval && MakeCurrent())
        {
            PurgeCaches();
            lastPurge = now;
        }
        return S_OK;
    }
    // The enclosing context draws on.
    contextCurrent = MakeCurrent() && left->Activate();
    if (contextCurrent)
    {
        SetTargetRect(left->targetRect);
        ApplyOffset();
        ApplyClip();
    }
    return S_OK;
}

// Dropping an entry can delete a display list or texture, so the GL context has to be current
// here. RenderFinish sees to that.
void LGLRenderer::PurgeCaches()
{
    polygonFillLists.RunPurgePass();
    polygonOutlineLists.RunPurgePass();
    lineListLists.RunPurgePass();
    polylineLists.RunPurgePass();
    colorRectLists.RunPurgePass();
    bitmapTextures.RunPurgePass();
    bitmapTextures2.RunPurgePass();
}

// Gives the active surface as rows from the top with straight colour, or an empty vector outside a
// working pass. It reads the bound framebuffer, which is the active context's own after
// RenderStart or RenderFinish.
std::vector<uint32_t> LGLRenderer::ReadPixels() const
{
    std::vector<uint32_t> pixels;
    LGLRenderContextInfo* gl = GetCurrentGLContext();
    if (!contextCurrent || gl == nullptr)
        return pixels;
    const int32_t w = gl->surfaceWidth;
    const int32_t h = gl->surfaceHeight;
    std::vector<uint32_t> rows(static_cast<size_t>(w) * h);
    glFinish();
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    glReadPixels(0, 0, w, h, GL_BGRA, GL_UNSIGNED_BYTE, rows.data());
    DiscardGLErrors();
    pixels.resize(rows.size());
    for (int32_t y = 0; y < h; ++y)
        for (int32_t x = 0; x < w; ++x)
            pixels[static_cast<size_t>(y) * w + x] =
                Platform::Canvas::Unpremultiply(rows[static_cast<size_t>(h - 1 - y) * w + x]);
    return pixels;
}

// Turns a rectangle counted from the top into a scissor box counted from the bottom. On a 100 x
// 100 target, (10, 20) sized 30 x 40 ends at row 60, so the box is x = 10, y = 100 - 60 = 40, 30 x
// 40. Work is in 64 bits, so even the huge clip that cuts nothing does not overflow.
void LGLRenderer::ScissorFromRect(const RectD& rect, int32_t targetWidth, int32_t targetHeight,
                                  int32_t box[4])
{
    int64_t x = RoundHalfAway(rect.x);
    int64_t y = int64_t(targetHeight) - RoundHalfAway(ClampCoordinate(rect.y) + ClampCoordinate(rect.height));
    int64_t w = RoundHalfAway(rect.width);
    int64_t h = RoundHalfAway(rect.height);
    if (x < 0)
    {
        // The part left of the target is taken off the width: x = -5 with width 20 becomes x = 0
        // with width 15. Only moving x would shift the right edge.
        w += x;
        x = 0;
    }
    if (y < 0)
    {
        h += y;
        y = 0;
    }
    // Nothing reaches past the target on the right and at the top either.
    w = std::min<int64_t>(w, int64_t(targetWidth) - x);
    h = std::min<int64_t>(h, int64_t(targetHeight) - y);
    if (w < 1 || h < 1)
    {
        // A pixel outside the viewport: nothing is drawn.
        box[0] = targetWidth;
        box[1] = 0;
        box[2] = 1;
        box[3] = 1;
        return;
    }
    box[0] = static_cast<int32_t>(std::min<int64_t>(x, INT32_MAX));
    box[1] = static_cast<int32_t>(std::min<int64_t>(y, INT32_MAX));
    box[2] = static_cast<int32_t>(std::min<int64_t>(w, INT32_MAX));
    box[3] = static_cast<int32_t>(std::min<int64_t>(h, INT32_MAX));
}

void LGLRenderer::ApplyClip()
{
    LGLRenderContextInfo* gl = GetCurrentGLContext();
    if (!contextCurrent || gl == nullptr)
        return;
    // The clip is stored relative to the translated origin, while glScissor ignores the modelview
    // matrix, so the offset is added by hand.
    const RenderState& state = gl->state;
    const RectD moved(ClampCoordinate(state.clip.x + state.offsetX),
                      ClampCoordinate(state.clip.y + state.offsetY), ClampCoordinate(state.clip.width),
                      ClampCoordinate(state.clip.height));
    int32_t box[4];
    ScissorFromRect(moved, gl->targetRect.width, gl->targetRect.height, box);
    glScissor(box[0], box[1], box[2], box[3]);
}

void LGLRenderer::ApplyOffset()
{
    LGLRenderContextInfo* gl = GetCurrentGLContext();
    if (!contextCurrent || gl == nullptr)
        return;
    glMatrixMode(GL_MODELVIEW);
    // The matrix is rebuilt from the whole offset instead of being multiplied by each step, so
    // rounding does not build up and a nested pass leaves no trace.
    glLoadIdentity();
    glTranslated(ClampCoordinate(gl->state.offsetX), ClampCoordinate(gl->state.offsetY), 0.0);
}

void LGLRenderer::SetClipRect(const RectD& clip)
{
    LRenderer::SetClipRect(clip);
    ApplyClip();
}

void LGLRenderer::Translate(const PointT<double>& delta)
{
    LRenderer::Translate(delta);
    if (delta.x != 0.0 || delta.y != 0.0)
        ApplyOffset();
}

void LGLRenderer::PopState()
{
    LRenderer::PopState();
    // The offset is exactly the saved one, whatever the translation rounded.
    ApplyOffset();
}

void LGLRenderer::SetColor(const RGBAColor& color)
{
    // The alpha is passed on as given; the blend function multiplies the colour by it.
    glColor4f(color.red, color.green, color.blue, color.alpha);
}

// ---------------------------------------------------------------------------
// Text

SVRESULT LGLRenderer::GetFontMetrics(const RCPtr<LFont>& font, int32_t& height, int32_t& ascent,
                                     int32_t& descent)
{
    if (!fontRenderer)
        return E_FAIL;
    // The glyph cache may release an atlas texture: in this renderer's
    // context, leaving current whichever was.
    void* const saved = Platform::GLContext::SaveCurrent();
    MakeCurrent();
    const SVRESULT result = fontRenderer->GetFontMetrics(font, height, ascent, descent);
    Platform::GLContext::RestoreCurrent(saved);
    return result;
}

RectF LGLRenderer::MeasureText(const WideString& text, const RCPtr<LFont>& font)
{
    if (!fontRenderer)
        return RectF(0.0f, 0.0f, 0.0f, 0.0f);
    // Measuring goes through the same font renderer as GetFontMetrics and may run outside a pass,
    // so the same care with the current context applies.
    void* const saved = Platform::GLContext::SaveCurrent();
    MakeCurrent();
    const RectF box = fontRenderer->MeasureText(text, font);
    Platform::GLContext::RestoreCurrent(saved);
    return box;
}

void LGLRenderer::DrawText(const WideString& text, const RCPtr<LFont>& font, const PointT<int32_t>& position,
                           const RGBAColor& color)
{
    if (!fontRenderer || text.IsEmpty() || !CanDraw())
        return;
    SetColor(color);
    // The processor draws text with its top at the origin, so the origin is moved to the position
    // for the call and moved back by the same amount.
    const PointT<double> at(position.x, position.y);
    Translate(at);
    fontRenderer->RenderText(text, font, fontRenderer->GetProcessor(), 0, 0, LGlyphProcessor::kDrawFlags);
    Translate(PointT<double>(-at.x, -at.y));
    DiscardGLErrors();
}

// ---------------------------------------------------------------------------
// Rectangles and lines

void LGLRenderer::FrameRect(const RectL& rect, const RGBAColor& color, float penWidth)
{
    if (!CanDraw())
        return;
    const RectL r = Normalized(rect);
    SetColor(color);
    glDisable(GL_TEXTURE_2D);
    // The outline through the pixel centres, pen wide: a 1-pixel frame
    // covers columns x to x + width and rows y to y + height, as the
    // canvases stroke it.  Four bands that do not overlap, so a translucent
    // frame is even at its corners.
    const float pen = penWidth > 0.0f ? penWidth : 1.0f;
    const float half = pen / 2.0f;
    const float x0 = static_cast<float>(r.x) + 0.5f;
    const float y0 = static_cast<float>(r.y) + 0.5f;
    const float x1 = static_cast<float>(int64_t(r.x) + r.width) + 0.5f;
    const float y1 = static_cast<float>(int64_t(r.y) + r.height) + 0.5f;
    const float bands[4][4] = {
        {x0 - half, y0 - half, x1 + half, y0 + half}, // top, with the corners
        {x0 - half, y1 - half, x1 + half, y1 + half}, // bottom, with the corners
        {x0 - half, y0 + half, x0 + half, y1 - half}, // left, between them
        {x1 - half, y0 + half, x1 + half, y1 - half}, // right
    };
    glBegin(GL_QUADS);
    for (const auto& band : bands)
    {
        // A low or narrow frame leaves nothing between the corners: with height 1 and pen 1 the
        // side bands would run from y + 1 to y + 1. A band turned inside out would still be filled
        // by GL, so it is skipped too.
        if (band[2] <= band[0] || band[3] <= band[1])
            continue;
        glVertex2f(band[0], band[1]);
        glVertex2f(band[0], band[3]);
        glVertex2f(band[2], band[3]);
        glVertex2f(band[2], band[1]);
    }
    glEnd();
    DiscardGLErrors();
}

// With blend the colour is laid over what is there. Without it the colour is not used at all.
// Negative sizes are accepted either way.
void LGLRenderer::FillRect(const RectL& rect, const RGBAColor& color, bool blend)
{
    if (!CanDraw())
        return;
    const RectL r = Normalized(rect);
    if (blend)
    {
        SetColor(color);
        glDisable(GL_TEXTURE_2D);
        const float x0 = static_cast<float>(r.x);
        const float y0 = static_cast<float>(r.y);
        const float x1 = static_cast<float>(int64_t(r.x) + r.width);
        const float y1 = static_cast<float>(int64_t(r.y) + r.height);
        glBegin(GL_QUADS);
        glVertex2f(x0, y0);
        glVertex2f(x0, y1);
        glVertex2f(x1, y1);
        glVertex2f(x1, y0);
        glEnd();
        DiscardGLErrors();
        return;
    }
    // Replacing: the rectangle is cleared to transparent black.
    LGLRenderContextInfo* gl = GetCurrentGLContext();
    // glClear ignores the matrix and is limited only by the scissor box. The rectangle is
    // therefore moved by the offset by hand, cut to the clip so nothing outside is wiped, and set
    // as the box; ApplyClip then brings the normal one back.
    const RectD moved(r.x + gl->state.offsetX, r.y + gl->state.offsetY, r.width, r.height);
    RectD cut;
    const RectD clip(gl->state.clip.x + gl->state.offsetX, gl->state.clip.y + gl->state.offsetY,
                     gl->state.clip.width, gl->state.clip.height);
    Intersect(cut, moved, clip);
    int32_t box[4];
    ScissorFromRect(cut, gl->targetRect.width, gl->targetRect.height, box);
    glScissor(box[0], box[1], box[2], box[3]);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    ApplyClip();
    DiscardGLErrors();
}

void LGLRenderer::DrawLine(const PointT<float>& from, const PointT<float>& to, const RGBAColor& color,
                           float penWidth)
{
    if (!CanDraw())
        return;
    glLineWidth(penWidth > 0.0f ? penWidth : 1.0f);
    SetColor(color);
    glDisable(GL_TEXTURE_2D);
    glBegin(GL_LINES);
    // Whole coordinates lie on the corners between pixels; the half moves the line to the pixel
    // centres, so it is not left to rounding which row or column it falls on.
    glVertex2f(from.x + 0.5f, from.y + 0.5f);
    glVertex2f(to.x + 0.5f, to.y + 0.5f);
    glEnd();
    DiscardGLErrors();
}

// ---------------------------------------------------------------------------
// Geometry

namespace
{

// The cached display list of key (dropped first when the geometry changed):
// called, and true, when there is one; otherwise a new list takes its place
// and is opened for compiling in `compiling` (left null when compiling
// cannot start: the geometry is then drawn directly).
template <class Cache, class Key>
bool CallOrBeginCompile(Cache& cache, const Key& key, bool changed, RCPtr<LGLDisplayList>& compiling)
{
    // slot refers to the cache's own entry, so assigning to it below stores the new list there.
    // compiling takes a second reference for the caller, who must end the compilation.
    RCPtr<LGLDisplayList>& slot = cache.GetEntry(key, changed);
    if (slot && slot->Call(0, 1) == S_OK)
        return true;
    slot = LGLDisplayList::Make(1);
    if (slot && slot->BeginCompile(0) == S_OK)
        compiling = slot;
    return false;
}

} // namespace

void LGLRenderer::FillColorRectList(ColorRectListT<float>& list, const PointT<double>& offset, bool cache)
{
    if (!CanDraw())
        return;
    glPushMatrix();
    // The offset is applied outside the list, so one compiled list serves any position. The scaled
    // rectangles and their colours are recorded in it.
    glTranslated(ClampCoordinate(offset.x), ClampCoordinate(offset.y), 0.0);

    RCPtr<LGLDisplayList> compiling;
    if (cache)
    {
        // The flag is used up by this draw: it is read first and then cleared, so the next cached
        // draw can replay the list.
        const bool changed = list.changed != 0;
        list.changed = 0;
        if (CallOrBeginCompile(colorRectLists, list, changed, compiling))
        {
            glPopMatrix();
            return;
        }
    }
    else
    {
        colorRectLists.Invalidate(list);
    }

    // Comes after the list was opened, so when compiling the switch is recorded with the
    // rectangles and a replay sets it too.
    glDisable(GL_TEXTURE_2D);
    // Drawn from the last to the first, so where rectangles overlap the one with the lowest index
    // ends on top. A rectangle without a colour gets 0, which is fully transparent and leaves no
    // mark.
    for (size_t i = list.rects.size(); i-- > 0;)
    {
        const RectT<float>& source = list.rects[i];
        const RectL r(static_cast<int32_t>(RoundHalfAway(source.x * list.scaleX)),
                      static_cast<int32_t>(RoundHalfAway(source.y * list.scaleY)),
                      static_cast<int32_t>(RoundHalfAway(source.width * list.scaleX)),
                      static_cast<int32_t>(RoundHalfAway(source.height * list.scaleY)));
        const uint32_t argb = i < list.colors.size() ? list.colors[i] : 0;
        FillRect(r, RGBAColor::FromARGB(argb), true);
    }

    if (compiling)
    {
        // Recording has to be closed before the list can be run.
        compiling->EndCompile();
        compiling->Call(0, 1);
    }
    glPopMatrix();
    DiscardGLErrors();
}

// Issues the vertices with the matrix, colour and line width already set by DrawGeometry. While a
// list is open these calls go into it. An empty point list draws nothing.
void LGLRenderer::DrawGeometryNow(Geometry kind, const PolylineT<float>& line)
{
    const std::vector<PointT<float>>& points = line.points;
    if (points.empty())
        return;
    switch (kind)
    {
    case Geometry::kLineList:
    case Geometry::kPolyline:
        glEnableClientState(GL_VERTEX_ARRAY);
        // Setting the pointer is not recorded in a display list, but glDrawArrays reads the
        // vertices while compiling and stores their values. The list thus does not depend on the
        // points staying in memory.
        glVertexPointer(2, GL_FLOAT, sizeof(PointT<float>), points.data());
        glDrawArrays(kind == Geometry::kLineList ? GL_LINES : GL_LINE_STRIP, 0,
                     static_cast<GLsizei>(points.size()));
        glDisableClientState(GL_VERTEX_ARRAY);
        break;
    case Geometry::kPolygon:
        // The closed outline.
        glBegin(GL_LINE_LOOP);
        for (const PointT<float>& p : points)
            glVertex2f(p.x, p.y);
        glEnd();
        break;
    case Geometry::kFilledPolygon:
        // GL fills only convex polygons properly by itself, so the shape is split up first.
        CGLPolygon().Tessellate(points.data(), points.size());
        break;
    }
}

void LGLRenderer::DrawGeometry(Geometry kind, PolylineT<float>& line, const RGBAColor& color,
                               const PointT<float>& offset, const PointT<float>& scale, bool cache)
{
    if (!CanDraw())
        return;
    glPushMatrix();
    glTranslatef(offset.x, offset.y, 0.0f);
    glScalef(scale.x, scale.y, 1.0f);
    // Colour, line width, offset and scale are all set before a list is opened. They stay out of
    // it, and the same list can be replayed with other values of each.
    SetColor(color);
    glDisable(GL_TEXTURE_2D);
    if (kind != Geometry::kFilledPolygon)
    {
        glLineWidth(line.penWidth > 0.0f ? line.penWidth : 1.0f);
        // Lines through the pixel centres, as the canvases stroke them.
        glTranslatef(0.5f / (scale.x != 0.0f ? scale.x : 1.0f), 0.5f / (scale.y != 0.0f ? scale.y : 1.0f),
                     0.0f);
    }

    // Indexed by the value of kind, so the order here must match that of the Geometry enumerators:
    // line list, polyline, outline, filled polygon.
    GeometryCache* caches[] = {&lineListLists, &polylineLists, &polygonOutlineLists, &polygonFillLists};
    GeometryCache& own = *caches[static_cast<int>(kind)];
    const bool polygon = kind == Geometry::kPolygon || kind == Geometry::kFilledPolygon;
    GeometryCache& other = kind == Geometry::kPolygon ? polygonFillLists : polygonOutlineLists;

    RCPtr<LGLDisplayList> compiling;
    if (cache)
    {
        const bool changed = line.changed != 0;
        line.changed = 0;
        // All four caches share the one changed flag and it has just been cleared. If the other
        // caches kept their lists, a later draw of another kind would see no change and replay the
        // old points.
        if (changed)
        {
            // What any operation built from the old points is dropped.
            for (GeometryCache* c : caches)
                if (c != &own)
                    c->Invalidate(line);
        }
        if (CallOrBeginCompile(own, line, changed, compiling))
        {
            glPopMatrix();
            DiscardGLErrors();
            return;
        }
    }
    else
    {
        // An uncached draw keeps no list for this geometry, and a polygon drops both its outline
        // and its fill. line.changed is left as it is, so a later cached draw still learns of new
        // points.
        own.Invalidate(line);
        if (polygon)
            other.Invalidate(line);
    }

    DrawGeometryNow(kind, line);

    if (compiling)
    {
        compiling->EndCompile();
        compiling->Call(0, 1);
    }
    glPopMatrix();
    DiscardGLErrors();
}

void LGLRenderer::DrawLineList(PolylineT<float>& line, const RGBAColor& color, const PointT<float>& offset,
                               const PointT<float>& scale, bool cache)
{
    DrawGeometry(Geometry::kLineList, line, color, offset, scale, cache);
}

void LGLRenderer::DrawPolyline(PolylineT<float>& line, const RGBAColor& color, const PointT<float>& offset,
                               const PointT<float>& scale, bool cache)
{
    DrawGeometry(Geometry::kPolyline, line, color, offset, scale, cache);
}

void LGLRenderer::DrawPolygon(PolylineT<float>& line, const RGBAColor& color, const PointT<float>& offset,
                              const PointT<float>& scale, bool cache)
{
    DrawGeometry(Geometry::kPolygon, line, color, offset, scale, cache);
}

void LGLRenderer::FillPolygon(PolylineT<float>& line, const RGBAColor& color, const PointT<float>& offset,
                              const PointT<float>& scale, bool cache)
{
    DrawGeometry(Geometry::kFilledPolygon, line, color, offset, scale, cache);
}

// ---------------------------------------------------------------------------
// Bitmaps and contexts

void LGLRenderer::DrawTextureClipped(const LGLTexture& texture, const RectD& source, const RectD& destination,
                                     const RectD& bounds)
{
    // Only the part of destination inside bounds is drawn. The source is cut in proportion by
    // mapping the cut's corners, instead of by the scissor box, which stays with the clip.
    RectD cut;
    Intersect(cut, destination, bounds);
    if (cut.width <= 0.0 || cut.height <= 0.0 || destination.width <= 0.0 || destination.height <= 0.0)
        return;
    // The texture holds the whole image the bitmap was cut from and is
    // filtered linearly: on an axis where the picture is stretched or
    // shrunk, its outermost samples would take colour from the pixels next
    // to its rectangle (a neighbouring cell of a sheet, or the texture's
    // border).  There the rectangle is narrowed by half a texel at each end,
    // so every sample stays on the bitmap's own pixels.  At 1:1 every
    // sample falls on a texel centre and the mapping stays exact.
    RectD from = source;
    if (source.width != destination.width && source.width >= 1.0)
    {
        from.x += 0.5;
        from.width -= 1.0;
    }
    if (source.height != destination.height && source.height >= 1.0)
    {
        from.y += 0.5;
        from.height -= 1.0;
    }
    // Texels per destination pixel. A source 16 wide at x = 32 drawn 64 wide is narrowed to 15
    // from 32.5, so sx = 15 / 64; a cut beginning 32 pixels in starts at 32.5 + 7.5 = 40. A source
    // 1 pixel wide narrows to 0 and every sample takes its centre.
    const double sx = from.width / destination.width;
    const double sy = from.height / destination.height;
    const double left = from.x + (cut.x - destination.x) * sx;
    const double top = from.y + (cut.y - destination.y) * sy;
    texture.DrawQuad(static_cast<float>(left), static_cast<float>(top),
                     static_cast<float>(left + cut.width * sx), static_cast<float>(top + cut.height * sy),
                     static_cast<float>(cut.x), static_cast<float>(cut.y),
                     static_cast<float>(cut.x + cut.width), static_cast<float>(cut.y + cut.height));
}

void LGLRenderer::DrawBitmap(const RCPtr<LBitmap>& bitmap, const RectL& destination, int32_t resizeType)
{
    // A null bitmap is reported even when nothing could be drawn, as this test comes before
    // CanDraw.
    if (bitmap.IsNull())
        SV_THROW_FAILED_RESULT(E_INVALIDARG, "SV::LGLRenderer::DrawBitmap");
    if (!CanDraw())
        return;
    const int32_t sourceWidth = bitmap->GetWidth();
    const int32_t sourceHeight = bitmap->GetHeight();
    // At equal size all the ways of fitting give the same picture, so the plain one is taken and
    // resizeType is not looked at.
    const int32_t type = (sourceWidth == destination.width && sourceHeight == destination.height)
                             ? int32_t(kResizeStretch)
                             : resizeType;
    if (type != kResizeStretch && type != kResizeTile && type != kResizeCenter)
        SV_THROW_LOGIC_ERROR("Invalid ResizeType passed to DrawBitmap!", "SV::LGLRenderer::DrawBitmap");
    if (sourceWidth <= 0 || sourceHeight <= 0 || destination.width <= 0 || destination.height <= 0)
        return;

    RCPtr<LGLTexture>& slot = bitmapTextures.GetEntry(*bitmap, false);
    // The slot is in the cache, so a newly made texture is kept for later draws. An entry that no
    // longer holds a GL texture is made again.
    if (!slot || !slot->IsTexture())
        slot = LGLTexture::CreateFromBitmap(bitmap);
    if (!slot)
        return;
    const RCPtr<LGLTexture> texture = slot;

    // The texture is multiplied by the current colour, so white leaves its pixels unchanged.
    glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
    const RectD source(bitmap->GetX(), bitmap->GetY(), sourceWidth, sourceHeight);
    const RectD target(destination.x, destination.y, destination.width, destination.height);
    switch (type)
    {
    case kResizeStretch:
        DrawTextureClipped(*texture, source, target, target);
        break;
    case kResizeTile:
        // Whole tiles, the last row and column cut to the destination.
        for (int64_t x = destination.x; x < int64_t(destination.x) + destination.width; x += sourceWidth)
            for (int64_t y = destination.y; y < int64_t(destination.y) + destination.height;
                 y += sourceHeight)
                DrawTextureClipped(*texture, source, RectD(double(x), double(y), sourceWidth, sourceHeight),
                                   target);
        break;
    case kResizeCenter:
        // The division drops the half: 4 in 7 starts at 1. A bitmap larger than the destination
        // starts before it, and passing target as the bounds cuts off what sticks out.
        DrawTextureClipped(*texture, source,
                           RectD(destination.x + (destination.width - sourceWidth) / 2,
                                 destination.y + (destination.height - sourceHeight) / 2, sourceWidth,
                                 sourceHeight),
                           target);
        break;
    }
    DiscardGLErrors();
}

SVRESULT LGLRenderer::DrawRenderContext(const RCPtr<LRenderContextInfo>& source,
                                        const PointT<int32_t>& destination, const RectL& sourceRect)
{
    LGLRenderContextInfo* from = dynamic_cast<LGLRenderContextInfo*>(source.Get());
    if (from == nullptr || !from->offscreen)
        return E_INVALIDARG;
    // Besides a missing surface this refuses to draw a context into itself, since its texture
    // would be read while its framebuffer is being written.
    if (!CanDraw() || from->colorTexture == 0 || from == GetCurrentGLContext())
        return E_FAIL;
    const float w = static_cast<float>(from->surfaceWidth);
    const float h = static_cast<float>(from->surfaceHeight);
    const float x = static_cast<float>(sourceRect.x);
    const float y = static_cast<float>(sourceRect.y);
    const float sw = static_cast<float>(sourceRect.width);
    const float sh = static_cast<float>(sourceRect.height);
    const float dx = static_cast<float>(destination.x);
    const float dy = static_cast<float>(destination.y);
    glEnable(GL_TEXTURE_2D);
    glBindTexture(GL_TEXTURE_2D, from->colorTexture);
    glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
    // The content is premultiplied already.
    glBlendFuncSeparate(GL_ONE, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glBegin(GL_QUADS);
    // Texture rows start at the bottom, so the vertical coordinate is turned over. With h = 100, y
    // = 20 and sh = 30 the top edge reads at 0.8 and the bottom edge at 0.5.
    glTexCoord2f(x / w, (h - y) / h);
    glVertex2f(dx, dy);
    glTexCoord2f(x / w, (h - y - sh) / h);
    glVertex2f(dx, dy + sh);
    glTexCoord2f((x + sw) / w, (h - y - sh) / h);
    glVertex2f(dx + sw, dy + sh);
    glTexCoord2f((x + sw) / w, (h - y) / h);
    glVertex2f(dx + sw, dy);
    glEnd();
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glBindTexture(GL_TEXTURE_2D, 0);
    glDisable(GL_TEXTURE_2D);
    DiscardGLErrors();
    return S_OK;
}

SVRESULT LGLRenderer::ScrollRenderContext(const RCPtr<LRenderContextInfo>& context,
                                          const PointT<int32_t>& delta)
{
    LGLRenderContextInfo* target = dynamic_cast<LGLRenderContextInfo*>(context.Get());
    if (target == nullptr || !target->offscreen)
        return E_INVALIDARG;
    // The scroll is a pass of its own and may be nested in another; RenderFinish then sets the
    // outer one up again. A failed start is finished as well, so the context does not stay active.
    RenderStart(context);
    if (!contextCurrent)
    {
        RenderFinish(context);
        return E_FAIL;
    }
    const int32_t w = target->surfaceWidth;
    const int32_t h = target->surfaceHeight;
    // The content goes through a copy: a texture is never read while it is
    // written.
    MakeColorTexture(target->scrollTexture, w, h);
    glBindTexture(GL_TEXTURE_2D, target->scrollTexture);
    // Copies from the bound framebuffer, which RenderStart made this target's. MakeColorTexture
    // only allocates and unbinds, so the texture had to be bound again first.
    glCopyTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, 0, 0, w, h);

    const RectD whole(target->targetRect.x, target->targetRect.y, target->targetRect.width,
                      target->targetRect.height);
    PushClip(whole, whole, nullptr, false);
    // What the move uncovers becomes transparent.
    glDisable(GL_SCISSOR_TEST);
    glClear(GL_COLOR_BUFFER_BIT);
    glEnable(GL_SCISSOR_TEST);
    glEnable(GL_TEXTURE_2D);
    glBindTexture(GL_TEXTURE_2D, target->scrollTexture);
    glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
    // The copy replaces the pixels exactly, without blending. The alpha test is off as well, or
    // the faintest pixels would be dropped and lost a little more with each scroll.
    glBlendFunc(GL_ONE, GL_ZERO);
    glDisable(GL_ALPHA_TEST);
    // The modelview matrix adds the offset to each vertex. Taking it off here makes delta count in
    // surface pixels: with offset 5 and delta 10 the vertex is 5 and lands at 10.
    const float dx = static_cast<float>(delta.x) - static_cast<float>(target->state.offsetX);
    const float dy = static_cast<float>(delta.y) - static_cast<float>(target->state.offsetY);
    glBegin(GL_QUADS);
    glTexCoord2f(0.0f, 1.0f);
    glVertex2f(dx, dy);
    glTexCoord2f(0.0f, 0.0f);
    glVertex2f(dx, dy + h);
    glTexCoord2f(1.0f, 0.0f);
    glVertex2f(dx + w, dy + h);
    glTexCoord2f(1.0f, 1.0f);
    glVertex2f(dx + w, dy);
    glEnd();
    // Alpha test and blending go back to the values of SetFixedState before the state is popped,
    // since later drawing does not set them itself.
    glEnable(GL_ALPHA_TEST);
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glBindTexture(GL_TEXTURE_2D, 0);
    glDisable(GL_TEXTURE_2D);
    PopState();
    RenderFinish(context);
    return S_OK;
}

} // namespace SV
