// LGDIRenderer: contexts, surfaces, the painting pass and the two
// operations on off-screen contexts.
#include "framework/render/GDIRenderer.h"

#include "platform/graphics/WindowTarget.h"

#include <algorithm>
#include <chrono>
#include <utility>

namespace SV
{

// ---------------------------------------------------------------------------
// LGDIRendererOffscreenSurface

LGDIRendererOffscreenSurface::LGDIRendererOffscreenSurface(int32_t width, int32_t height,
                                                           Platform::WindowTarget* window, bool shown)
    : mWindow(window), mShown(shown && window != nullptr), mWidth(width), mHeight(height)
{
}

RCPtr<LGDIRendererOffscreenSurface> LGDIRendererOffscreenSurface::Create(int32_t width, int32_t height,
                                                                         Platform::WindowTarget* window, bool shown)
{
    return RCPtr<LGDIRendererOffscreenSurface>(new LGDIRendererOffscreenSurface(width, height, window, shown));
}

// Drops the pixels even when the size stays the same; RenderStart relies on this to begin a full
// repaint on a fresh canvas. References obtained from GetCanvas end here.
void LGDIRendererOffscreenSurface::Resize(int32_t width, int32_t height)
{
    // The new canvas is made when it is first drawn into or read.
    mCanvas.reset();
    mWidth = width;
    mHeight = height;
}

// Makes the canvas on first use although the method is const, so merely asking for the size or
// presenting can allocate it. The window is passed on only for a shown surface.
const Platform::Canvas& LGDIRendererOffscreenSurface::GetCanvas() const
{
    if (!mCanvas)
        mCanvas.emplace(mWidth, mHeight, mShown ? mWindow : nullptr);
    return *mCanvas;
}

Platform::Canvas& LGDIRendererOffscreenSurface::GetCanvas()
{
    if (!mCanvas)
        mCanvas.emplace(mWidth, mHeight, mShown ? mWindow : nullptr);
    return *mCanvas;
}

// The answer comes from the canvas, not from mWidth and mHeight, and so creates the canvas if
// there is none.
void LGDIRendererOffscreenSurface::GetSize(int32_t& width, int32_t& height) const
{
    const Platform::Canvas& canvas = GetCanvas();
    width = canvas.GetWidth();
    height = canvas.GetHeight();
}

void LGDIRendererOffscreenSurface::DrawTo(Platform::WindowTarget& target, const RectL& rect) const
{
    // Only the part of the rectangle on the surface.
    const int64_t x0 = std::max<int64_t>(rect.x, 0);
    const int64_t y0 = std::max<int64_t>(rect.y, 0);
    const Platform::Canvas& canvas = GetCanvas();
    // Added in 64 bits, since x + width may exceed the 32-bit range. A rectangle at x = -10 with
    // width 50 is cut to x0 = 0 and x1 = 40, so 40 columns are presented, at the same position in
    // the window as on the canvas.
    const int64_t x1 = std::min<int64_t>(int64_t(rect.x) + rect.width, canvas.GetWidth());
    const int64_t y1 = std::min<int64_t>(int64_t(rect.y) + rect.height, canvas.GetHeight());
    if (x1 <= x0 || y1 <= y0)
        return;
    target.Present(canvas, int32_t(x0), int32_t(y0), int32_t(x1 - x0), int32_t(y1 - y0));
}

// ---------------------------------------------------------------------------
// LGDIRenderContextInfo

LGDIRenderContextInfo::LGDIRenderContextInfo(const RectL& rect, Platform::WindowTarget* targetWindow,
                                             bool isOffscreen)
    : LRenderContextInfo(rect, targetWindow, isOffscreen),
      // Only a window context's front canvas is presented.
      front(LGDIRendererOffscreenSurface::Create(rect.width, rect.height, targetWindow, !isOffscreen)),
      back(LGDIRendererOffscreenSurface::Create(rect.width, rect.height, targetWindow))
{
}

void LGDIRenderContextInfo::GetMaxSurfaceSize(int32_t& width, int32_t& height) const
{
    width = 4096;
    height = 4096;
}

// ---------------------------------------------------------------------------
// LGDIRenderer

uint32_t LGDIRenderer::GetSystemTickCount()
{
    // A steady clock never runs backwards. Cut to 32 bits, the milliseconds wrap after about 49.7
    // days, which the unsigned subtraction in RenderFinish allows for.
    const auto now = std::chrono::steady_clock::now().time_since_epoch();
    return static_cast<uint32_t>(std::chrono::duration_cast<std::chrono::milliseconds>(now).count());
}

LGDIRenderer::LGDIRenderer(TickClock clock)
    : measureBitmap(std::make_unique<Platform::Canvas>(1, 1)),
      bitmapCache(kCacheSize),
      pathCache(kCacheSize),
      tickClock(clock ? std::move(clock) : TickClock(&LGDIRenderer::GetSystemTickCount))
{
    // Counting starts now, so the first purge comes no sooner than one interval after
    // construction.
    lastPurge = tickClock();
}

LGDIRenderer::~LGDIRenderer() = default;

void LGDIRenderer::SetTickClock(TickClock clock)
{
    tickClock = clock ? std::move(clock) : TickClock(&LGDIRenderer::GetSystemTickCount);
    // The new clock may count from another origin. With the old value kept, say 5000 against a
    // clock at 0, the unsigned difference would be 4294962296 and a purge would follow at once.
    lastPurge = tickClock();
}

RCPtr<LGDIRenderer> LGDIRenderer::Create(TickClock clock)
{
    return RCPtr<LGDIRenderer>(new LGDIRenderer(std::move(clock)));
}

// Null outside a pass and for a context of another kind. The pointer leads into the front surface,
// so it must not be kept across a Resize or a swap of the surfaces.
Platform::Canvas* LGDIRenderer::CurrentCanvas() const noexcept
{
    return current.IsNull() ? nullptr : &current->front->GetCanvas();
}

SVRESULT LGDIRenderer::InitRenderContextInfo(const RectL& targetRect, Platform::WindowTarget* window, bool offscreen,
                                             RCPtr<LRenderContextInfo>& out)
{
    // Lack of memory becomes E_FAIL with a null out; other exceptions pass through to the caller.
    try
    {
        out = RCPtr<LRenderContextInfo>(new LGDIRenderContextInfo(targetRect, window, offscreen));
    }
    catch (const std::bad_alloc&)
    {
        out = nullptr;
    }
    return out.IsNull() ? E_FAIL : S_OK;
}

namespace
{

// The update region is exactly one rectangle equal to the target rectangle.
bool RegionIsWholeTarget(const LRenderContextInfo& context)
{
    // A region that covers the target in two pieces does not count as whole; the frame is then
    // kept, unless the size differs. Nodes store edges and the target stores extents, so a target
    // at x = 10 with width 100 needs right = 110.
    const RectRegion::Node* head = context.updateRegion.GetHead();
    if (head == nullptr || head->next != nullptr)
        return false;
    const RectL& t = context.targetRect;
    return head->left == t.x && head->top == t.y && int64_t(head->right) - head->left == t.width &&
           int64_t(head->bottom) - head->top == t.height;
}

} // namespace

SVRESULT LGDIRenderer::RenderStart(const RCPtr<LRenderContextInfo>& context)
{
    LRenderer::RenderStart(context);
    // The base call must come first: the context is read back from the end of activeContexts. For
    // a context of another kind current stays null, and the methods here that draw on it then
    // leave the canvas alone.
    current = RCPtr<LGDIRenderContextInfo>(dynamic_cast<LGDIRenderContextInfo*>(activeContexts.back().Get()));
    if (current.IsNull())
        return S_OK;

    // The surfaces are re-made when the target's size changed and when the
    // pass repaints the whole target; otherwise the previous frame stays.
    // (The whole target is asked first: a surface not drawn into yet is
    // then re-made without being made first.)
    const RectL& target = current->targetRect;
    bool remake = RegionIsWholeTarget(*current);
    if (!remake)
    {
        int32_t width = 0, height = 0;
        current->front->GetSize(width, height);
        remake = width != target.width || height != target.height;
    }
    if (remake)
    {
        // Both surfaces change together because ScrollRenderContext swaps them, and a back surface
        // of another size would become the visible one.
        current->front->Resize(target.width, target.height);
        current->back->Resize(target.width, target.height);
    }

    // Always 96 dots per inch.
    scale = 1.0f;
    // The canvas's translation is the state's whole offset.
    current->front->GetCanvas().SetTranslation(current->state.offsetX, current->state.offsetY);
    return S_OK;
}

SVRESULT LGDIRenderer::RenderFinish(const RCPtr<LRenderContextInfo>& context)
{
    // Off-screen contexts are not presented; their content reaches another canvas through
    // DrawRenderContext.
    if (!current.IsNull() && !current->offscreen && current->window != nullptr)
    {
        Platform::WindowTarget& window = *current->window;
        // The region is copied and presented before the base finishes the pass; DrawTo cuts each
        // rectangle to the surface.
        const std::vector<RectL> rects = current->updateRegion.ToVector();
        window.BeginPresent();
        for (auto it = rects.rbegin(); it != rects.rend(); ++it)
            current->front->DrawTo(window, *it);
        window.EndPresent();
    }
    current = nullptr;

    LRenderer::RenderFinish(context);

    // Passes can nest: when an inner one ends, the context now last in the list becomes current
    // again and drawing continues there.
    if (!activeContexts.empty())
        current = RCPtr<LGDIRenderContextInfo>(dynamic_cast<LGDIRenderContextInfo*>(activeContexts.back().Get()));

    // At most once every five minutes, the renderings not drawn since the
    // previous purge are released.
    const uint32_t now = tickClock();
    // Unsigned subtraction stays right when the clock wraps: from 4294967000 to 704 is 1000 ms.
    if (now - lastPurge > kPurgeInterval)
    {
        bitmapCache.RunPurgePass();
        lastPurge = now;
    }
    return S_OK;
}

SVRESULT LGDIRenderer::DrawRenderContext(const RCPtr<LRenderContextInfo>& source, const PointT<int32_t>& destination,
                                         const RectL& sourceRect)
{
    // The source must be an off-screen context of this renderer's kind, and that is checked before
    // the state of the pass. A valid source outside a pass, or with an empty rectangle, gives
    // E_FAIL instead.
    const LGDIRenderContextInfo* from = dynamic_cast<const LGDIRenderContextInfo*>(source.Get());
    if (from == nullptr || !from->offscreen)
        return E_INVALIDARG;
    Platform::Canvas* canvas = CurrentCanvas();
    if (canvas == nullptr || sourceRect.width <= 0 || sourceRect.height <= 0)
        return E_FAIL;
    canvas->DrawCanvas(from->front->GetCanvas(), sourceRect.x, sourceRect.y, sourceRect.width, sourceRect.height,
                       destination.x, destination.y);
    return S_OK;
}

SVRESULT LGDIRenderer::ScrollRenderContext(const RCPtr<LRenderContextInfo>& context, const PointT<int32_t>& delta)
{
    LGDIRenderContextInfo* target = dynamic_cast<LGDIRenderContextInfo*>(context.Get());
    if (target == nullptr || !target->offscreen)
        return E_INVALIDARG;
    // Holds the old front through the swap, as it is still needed as the source of the pixels and
    // of the drawing state. Drawing from one surface into the other avoids copying a canvas onto
    // itself.
    const RCPtr<LGDIRendererOffscreenSurface> oldFront = target->front;
    target->front.Swap(target->back);
    Platform::Canvas& canvas = target->front->GetCanvas();
    // The surface coming forward may still hold an earlier frame. With delta (0, -20) the old row
    // 20 lands on row 0, and the 20 rows uncovered at the bottom show this cleared background.
    canvas.Clear(0);
    canvas.DrawCanvasUntransformed(oldFront->GetCanvas(), delta.x, delta.y);
    // The drawing state stays with the context's front canvas.
    canvas.CopyStateFrom(oldFront->GetCanvas());
    return S_OK;
}

void LGDIRenderer::SetClipRect(const RectD& clip)
{
    LRenderer::SetClipRect(clip);
    if (current.IsNull())
        return;
    Platform::Canvas& canvas = current->front->GetCanvas();
    // The offsets are read after the base call, so a change it makes to the state reaches the
    // canvas before the clip is set.
    canvas.SetTranslation(current->state.offsetX, current->state.offsetY);
    canvas.SetClip(clip.x, clip.y, clip.width, clip.height);
}

void LGDIRenderer::Translate(const PointT<double>& delta)
{
    LRenderer::Translate(delta);
    if (current.IsNull())
        return;
    // Sets the total offset rather than moving the canvas by delta, so canvas and state cannot
    // drift apart. Without a current context only the base's state is updated.
    current->front->GetCanvas().SetTranslation(current->state.offsetX, current->state.offsetY);
}

} // namespace SV
