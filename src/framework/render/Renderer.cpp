/*
 * Implements the renderer-independent part of drawing: the stack of active contexts, and within
 * each context the stack of saved states. RenderStart makes a context current, the push operations
 * copy its state aside before changing it, PopState puts the copy back, and RenderFinish must
 * close contexts in reverse order. The clip is held in local coordinates, so a push that moves the
 * origin also has to move the clip the opposite way. Concrete renderers can override the virtual
 * steps used here.
 */
#include "framework/render/Renderer.h"

#include <algorithm>
#include <cmath>

namespace SV
{

// ---------------------------------------------------------------------------
// LStencil

LStencil::LStencil(int32_t w, int32_t h) : width(w), height(h), rect(0, 0, w, h) {}

// The base is default-constructed, so the new object takes nothing from the other's reference
// counting.
LStencil::LStencil(const LStencil& other)
    : LRefCountedObject(), width(other.width), height(other.height), rect(0, 0, other.width, other.height)
{
}

RCPtr<LStencil> LStencil::Create(int32_t w, int32_t h)
{
    return RCPtr<LStencil>(new LStencil(w, h));
}

RCPtr<LStencil> LStencil::Create(const LStencil& other)
{
    return RCPtr<LStencil>(new LStencil(other));
}

// ---------------------------------------------------------------------------
// LRenderContextInfo

LRenderContextInfo::LRenderContextInfo(const RectL& rect, Platform::WindowTarget* targetWindow, bool isOffscreen)
    : window(targetWindow), offscreen(isOffscreen), targetRect(rect)
{
}

LRenderContextInfo::~LRenderContextInfo() = default;

// ---------------------------------------------------------------------------
// LMeasurementRenderer

void LMeasurementRenderer::MeasurePrefixWidths(const WideString& text, const RCPtr<LFont>& font,
                                               std::vector<float>& widths)
{
    const uint32_t length = text.GetLength();
    const char16_t* data = text.GetData();
    // One entry more than there are units, because both ends of the text are boundaries; an empty
    // text gives the single entry 0.
    widths.assign(size_t(length) + 1, 0.0f);
    float previous = 0.0f;
    for (uint32_t i = 1; i <= length; ++i)
    {
        // A boundary between the halves of a pair measures as the one before
        // the pair.
        const bool insidePair = i < length && data[i - 1] >= 0xD800 && data[i - 1] <= 0xDBFF &&
                                data[i] >= 0xDC00 && data[i] <= 0xDFFF;
        // For "a", a surrogate pair and "b" (4 units), entry 2 falls inside the pair and repeats
        // entry 1, while entry 3 measures "a" with the whole pair. Taking the maximum keeps the
        // list from decreasing when a longer prefix measures narrower. Every prefix is measured
        // from its start, so the cost grows quadratically with the length.
        if (!insidePair)
            previous = std::max(previous, MeasureText(WideString(data, i), font).width);
        widths[i] = previous;
    }
}

// ---------------------------------------------------------------------------
// LRenderer

LRenderer::LRenderer() = default;
LRenderer::~LRenderer() = default;

SVRESULT LRenderer::SetTargetRect(const RectL& rect)
{
    if (LRenderContextInfo* context = GetCurrentContext())
        context->targetRect = rect;
    return S_OK;
}

SVRESULT LRenderer::SetStencil(const RCPtr<LStencil>& stencil)
{
    if (LRenderContextInfo* context = GetCurrentContext())
        context->state.stencil = stencil;
    return S_OK;
}

SVRESULT LRenderer::RenderStart(const RCPtr<LRenderContextInfo>& context)
{
    if (context.IsNull())
        SV_THROW_RUNTIME_ERROR("Render context is NULL", "SV::LRenderer::RenderStart");
    // The whole stack is searched, not just its top: a context carries its own state and saved
    // states, so two passes open on it at once would mix them.
    for (const RCPtr<LRenderContextInfo>& active : activeContexts)
    {
        if (active.Get() == context.Get())
            SV_THROW_RUNTIME_ERROR("Render context reentered.", "SV::LRenderer::RenderStart");
    }
    activeContexts.push_back(context);
    return S_OK;
}

SVRESULT LRenderer::RenderFinish(const RCPtr<LRenderContextInfo>& context)
{
    if (activeContexts.empty() || activeContexts.back().Get() != context.Get())
        SV_THROW_RUNTIME_ERROR("RenderFinish context does not match RenderStart context",
                               "SV::LRenderer::RenderFinish");
    // Released after the list is consistent again.
    RCPtr<LRenderContextInfo> finished(std::move(activeContexts.back()));
    activeContexts.pop_back();
    return S_OK;
}

void LRenderer::FillAndFrameRect(const RectL& rect, const RGBAColor& fillColor, const RGBAColor& frameColor,
                                 float frameWidth)
{
    // The fill comes first so that the frame is drawn over its edges.
    if (fillColor.alpha > 0.0f)
        FillRect(rect, fillColor, true);
    if (frameColor.alpha > 0.0f)
        FrameRect(rect, frameColor, frameWidth);
}

namespace
{

double RoundHalfAwayD(double value)
{
    return std::round(value); // std::round rounds halves away from zero
}

} // namespace

void LRenderer::PushState()
{
    LRenderContextInfo* context = GetCurrentContext();
    if (context == nullptr)
        return;
    context->savedStates.push_back(context->state);
}

void LRenderer::PushTranslate(const PointT<double>& p)
{
    LRenderContextInfo* context = GetCurrentContext();
    // With nothing saved this pushes nothing, and a matching PopState then finds an empty stack
    // and does nothing either, so the pair stays balanced.
    if (context == nullptr || context->savedStates.empty())
        return;
    PushState();
    const PointT<double> d(RoundHalfAwayD(p.x), RoundHalfAwayD(p.y));
    Translate(d);
    // The origin moves by d, so the clip moves by -d to cover the same target area. With p.x =
    // 2.5, d.x is 3 and a clip at x = 10 becomes x = 7.
    context->state.clip.x -= d.x;
    context->state.clip.y -= d.y;
}

void LRenderer::PushClip(const RectD& area, const RectD& clip, const RCPtr<LStencil>& stencil, bool relative)
{
    LRenderContextInfo* context = GetCurrentContext();
    if (context == nullptr)
        return;
    PointT<double> d(area.x, area.y);
    if (!relative)
    {
        // An absolute area is in target coordinates. Taking off the current offset gives the step
        // still to go: area x = 30 at offset 10 gives 20, and Translate brings the offset to 30.
        d.x -= context->state.offsetX;
        d.y -= context->state.offsetY;
    }
    d.x = RoundHalfAwayD(d.x);
    d.y = RoundHalfAwayD(d.y);

    // The state is saved before anything changes; the clip and offset read below are still the old
    // ones.
    PushState();

    RectD c = clip;
    if (relative)
    {
        // A relative clip is cut by the area and by the current clip, all in the old local
        // coordinates, so a nested push can't draw outside its parent. An absolute clip skips this
        // and is stored normalized, without being cut or shifted.
        RectD cut;
        Intersect(cut, c, area);
        Intersect(c, cut, context->state.clip);
    }
    Normalize(c);
    SetClipRect(c);
    Translate(d);
    if (relative)
    {
        context->state.clip.x -= d.x;
        context->state.clip.y -= d.y;
    }

    // A null stencil leaves the current one in force. When this chain of states already has one, a
    // new stencil of the same size is installed instead of the caller's object.
    if (!stencil.IsNull())
    {
        if (context->state.stencilSet != 0)
        {
            SetStencil(LStencil::Create(*stencil));
        }
        else
        {
            SetStencil(stencil);
            context->state.stencilSet = 1;
        }
    }
}

void LRenderer::PopState()
{
    LRenderContextInfo* context = GetCurrentContext();
    if (context == nullptr || context->savedStates.empty())
        return;
    // Taken out before pop_back, which destroys the stack's entry.
    const RenderState saved = std::move(context->savedStates.back());
    context->savedStates.pop_back();
    // The way back goes through the virtual Translate, as the push did, so an overriding renderer
    // sees this move too.
    Translate(PointT<double>(saved.offsetX - context->state.offsetX, saved.offsetY - context->state.offsetY));
    // Whatever rounding the difference took, the offset is the saved one.
    context->state.offsetX = saved.offsetX;
    context->state.offsetY = saved.offsetY;
    context->state.alpha = saved.alpha;
    SetClipRect(saved.clip);
    SetStencil(saved.stencil);
    context->state.stencilSet = saved.stencilSet;
}

void LRenderer::SetClipRect(const RectD& clip)
{
    if (LRenderContextInfo* context = GetCurrentContext())
        context->state.clip = clip;
}

void LRenderer::Translate(const PointT<double>& delta)
{
    if (LRenderContextInfo* context = GetCurrentContext())
    {
        context->state.offsetX += delta.x;
        context->state.offsetY += delta.y;
    }
}

// ---------------------------------------------------------------------------
// CAutoClip

CAutoClip::CAutoClip(LRenderer* renderer, int32_t flavor, const RectD& area, const RectD& clip,
                     const RCPtr<LStencil>& stencil, bool relative)
    : mRenderer(renderer)
{
    switch (flavor)
    {
    case kPushState:
        if (mRenderer != nullptr)
            mRenderer->PushState();
        break;
    case kPushClip:
        if (mRenderer != nullptr)
            mRenderer->PushClip(area, clip, stencil, relative);
        break;
    case kPushTranslate:
        if (mRenderer != nullptr)
            mRenderer->PushTranslate(PointT<double>(area.x, area.y));
        break;
    default:
        // Nothing has been pushed at this point, and a constructor that throws gets no destructor
        // call, so no stray pop follows.
        SV_THROW_RUNTIME_ERROR("Unknown PushClip flavor", "SV::CAutoClip::CAutoClip");
    }
}

// The pop acts on whichever context is current now. The scope must therefore end with the same
// context current as when it began, and with later pushes already popped.
CAutoClip::~CAutoClip()
{
    if (mRenderer != nullptr)
        mRenderer->PopState();
}

} // namespace SV
