// LControl: painting, invalidation, looks, label text, fonts and hit
// testing.
//
// Painting.  A control draws through the renderer of its root window, in its
// own coordinates (the frame's top-left corner at 0, 0), clipped to the part
// of its frame that its ancestors leave visible:
//   1. the client parts of its looks, then their non-client parts, each look
//      under its weight (the renderer's alpha is multiplied by it);
//   2. PaintAfterLooks once per update rectangle;
//   3. per look with a weight above 0: the look's label text and then the
//      children (so the children are drawn once per weighted look);
//   4. PaintAfterChildren once per update rectangle.
// Children are drawn in drawing order in three runs: the undocked ones and
// those docked on one axis inside the client area of the look, then those
// docked on both axes over the whole frame (they may cover the look's edges).
// Children whose layout has ClipToParent false are not drawn in place: they
// are collected, and the root window draws them after the whole tree, lowest
// Z_Order first (RootWindowPaint.cpp).
//
// Invalidation travels up: each control limits the rectangle to its parent's
// frame (unless it is unclipped), converts it into the parent's coordinates
// and hands it on; the top control gives it to its root window.
//
// Hit testing walks the tree from the top of the drawing order down.  An
// unclipped control and everything inside it takes the Z_Order of that
// control as its hit priority, so that of two overlapping unclipped controls
// the one drawn last (the higher Z_Order) is found, wherever they sit in the
// tree; a point over a transparent part of a look falls through.
//
// Deep trees: every walk here recurses once per tree level; the skin reader
// limits trees to 256 levels, which these walks handle in ordinary stacks.
#include "framework/controlbase/Control.h"

#include "framework/controlbase/FrameworkApp.h"
#include "framework/controlbase/RootWindow.h"
#include "framework/render/Font.h"
#include "framework/render/Look.h"
#include "framework/render/Renderer.h"

#include <algorithm>
#include <cassert>
#include <climits>
#include <cmath>
#include <optional>
#include <vector>

namespace SV
{

namespace
{

// Extents not above this count as empty.
constexpr double kTinyExtent = 2.220446049250313e-16;

// Set while a debug build walks a subtree without the reach, to check it.
thread_local bool gWalkingWholeSubtree = false;

bool HasExtent(const RectD& rect)
{
    return rect.width > kTinyExtent && rect.height > kTinyExtent;
}

// The state the renderer draws with; null outside a pass.
RenderState* CurrentState(LRenderer* renderer)
{
    LRenderContextInfo* context = renderer != nullptr ? renderer->GetCurrentContext() : nullptr;
    return context != nullptr ? &context->state : nullptr;
}

void MultiplyAlpha(LRenderer* renderer, float factor)
{
    if (RenderState* state = CurrentState(renderer))
        state->alpha *= factor;
}

// The renderer's alpha multiplied by a factor for a scope.  The same as a
// pushed state whose alpha is multiplied, for drawing that leaves the rest of
// the state as it found it (every drawing here pops what it pushes), without
// the cost of restoring the target's translation and clip.
class ScopedAlpha
{
public:
    ScopedAlpha(LRenderer* renderer, float factor) : mState(CurrentState(renderer))
    {
        if (mState != nullptr)
        {
            mSaved = mState->alpha;
            mState->alpha *= factor;
        }
    }
    ~ScopedAlpha()
    {
        if (mState != nullptr)
            mState->alpha = mSaved;
    }
    ScopedAlpha(const ScopedAlpha&) = delete;
    ScopedAlpha& operator=(const ScopedAlpha&) = delete;

private:
    RenderState* mState;
    float mSaved = 1.0f;
};

// A pushed state whose clip is the current clip cut to clip (current
// coordinates), without translation.  The pop comes with the scope.
class ScopedClip
{
public:
    ScopedClip(LRenderer* renderer, const RectD& clip) : mGuard(renderer, CAutoClip::kPushState)
    {
        if (RenderState* state = CurrentState(renderer))
        {
            RectD cut;
            Intersect(cut, clip, state->clip);
            if (!HasExtent(cut))
                cut = RectD(cut.x, cut.y, 0, 0);
            renderer->SetClipRect(cut);
        }
    }

private:
    CAutoClip mGuard;
};

// A pushed state translated by the rounded offset and clipped to clip (given
// in the coordinates before the translation), cut to the current clip.
class ScopedTranslatedClip
{
public:
    ScopedTranslatedClip(LRenderer* renderer, const PointT<double>& offset, const RectD& clip)
        : mGuard(renderer, CAutoClip::kPushState)
    {
        LRenderContextInfo* context = renderer != nullptr ? renderer->GetCurrentContext() : nullptr;
        if (context == nullptr)
            return;
        RectD cut;
        Intersect(cut, clip, context->state.clip);
        if (!HasExtent(cut))
            cut = RectD(cut.x, cut.y, 0, 0);
        renderer->SetClipRect(cut);
        const PointT<double> d(std::round(offset.x), std::round(offset.y));
        renderer->Translate(d);
        // The clip stays where it is on the target; only its coordinates
        // change.
        context->state.clip.x -= d.x;
        context->state.clip.y -= d.y;
    }

private:
    CAutoClip mGuard;
};

// Whether some rectangle of region meets {0, 0, width, height} of the
// current coordinates.
bool RegionMeets(const RectRegion& region, LRenderer* renderer, double width, double height)
{
    const RenderState* state = CurrentState(renderer);
    const PointT<double> offset = state != nullptr ? PointT<double>(state->offsetX, state->offsetY)
                                                   : PointT<double>(0, 0);
    return region.HitTestRect(RectD(0, 0, width, height), offset);
}

// Calls hook once per update rectangle that meets the current clip, clipped
// to that rectangle.
template <class Hook>
void ForEachUpdateRect(LRenderer* renderer, const RectRegion& region, Hook hook)
{
    const RenderState* state = CurrentState(renderer);
    if (state == nullptr)
        return;
    const double offsetX = state->offsetX;
    const double offsetY = state->offsetY;
    for (const RectRegion::Node* n = region.GetHead(); n != nullptr; n = n->next)
    {
        const RectD local(double(n->left) - offsetX, double(n->top) - offsetY, double(n->right) - double(n->left),
                          double(n->bottom) - double(n->top));
        const RectD& current = CurrentState(renderer)->clip;
        RectD visible;
        if (!Intersect(visible, local, current) || !HasExtent(visible))
            continue;
        if (visible == current)
        {
            // The rectangle takes nothing away from the clip.
            hook();
            continue;
        }
        ScopedClip clip(renderer, local);
        hook();
    }
}

// Edges rounded outward and kept well inside the 32-bit range.
RectL CoveringPixels(const RectD& rect)
{
    constexpr double kLimit = 1e9;
    const double left = std::clamp(std::floor(rect.x), -kLimit, kLimit);
    const double top = std::clamp(std::floor(rect.y), -kLimit, kLimit);
    const double right = std::clamp(std::ceil(rect.x + rect.width), -kLimit, kLimit);
    const double bottom = std::clamp(std::ceil(rect.y + rect.height), -kLimit, kLimit);
    return RectL(int32_t(left), int32_t(top), int32_t(std::max(0.0, right - left)),
                 int32_t(std::max(0.0, bottom - top)));
}

bool Contains(const RectL& rect, const PointT<int32_t>& point)
{
    return int64_t(point.x) >= rect.x && int64_t(point.y) >= rect.y &&
           int64_t(point.x) < int64_t(rect.x) + rect.width && int64_t(point.y) < int64_t(rect.y) + rect.height;
}

int32_t AddSaturated(int32_t a, int64_t b)
{
    return int32_t(std::clamp<int64_t>(int64_t(a) + b, INT32_MIN, INT32_MAX));
}

bool SameFont(const LFont* a, const LFont* b)
{
    if (a == b)
        return true;
    if (a == nullptr || b == nullptr)
        return false;
    return a->GetFace() == b->GetFace() && a->GetSize() == b->GetSize() && a->GetStyle() == b->GetStyle();
}

} // namespace

// ===========================================================================
// Hooks and cache bookkeeping (no cache is ever switched on)

SVRESULT LControl::SetText(const WideString& text)
{
    return SetLabelText(text, true) ? S_OK : 1;
}

SVRESULT LControl::OnScrollOffsetChanged(const PointT<double>&, const PointT<double>&)
{
    return S_OK;
}

SVRESULT LControl::InvalidateChildArea(const RCPtr<LControl>&)
{
    return S_OK;
}

SVRESULT LControl::OnFontChanged()
{
    return S_OK;
}

SVRESULT LControl::PaintAfterLooks(LRenderer*)
{
    return S_OK;
}

SVRESULT LControl::PaintAfterChildren(LRenderer*)
{
    return S_OK;
}

// ===========================================================================
// Painting

void LControl::CollectUnclippedBelow(RCPtrArray<LControl>& out) const
{
    const int32_t count = children.GetCount();
    for (int32_t i = 0; i < count; ++i)
    {
        LControl* child = children.GetAt(i, kChildOrderDrawing).Get();
        if (child == nullptr || !child->IsVisible(false))
            continue;
        // An unclipped control draws its own subtree when its turn comes.
        if (!child->ClipsToParent())
            out.AddItem(RCPtr<LControl>(child));
        else if (child->unclippedDescendants > 0)
            child->CollectUnclippedBelow(out);
    }
}

SVRESULT LControl::Paint(LRenderer* renderer, const RectRegion& region, RCPtrArray<LControl>& deferred,
                         bool unclippedPass)
{
    // 1. Clipped controls paint in the normal pass, unclipped ones in the
    //    second.
    if (ClipsToParent() == unclippedPass || renderer == nullptr)
        return E_INVALIDARG;
    // 2. Hidden or empty: nothing.
    if (!IsVisible(false))
        return S_OK;

    // 3. The visible part of the frame.
    RectD visible = frameRect;
    if (!unclippedPass)
    {
        if (const RenderState* state = CurrentState(renderer))
            Intersect(visible, frameRect, state->clip);
    }
    if (!HasExtent(visible))
    {
        if (unclippedDescendants > 0)
            CollectUnclippedBelow(deferred);
        return S_OK;
    }

    // 4. Into the control's own coordinates, clipped to its visible frame.
    CAutoClip frameClip(renderer, CAutoClip::kPushClip, RectD::ToDouble(RectD::Round(frameRect)), visible, nullptr,
                        true);
    MultiplyAlpha(renderer, opacity);

    // 5. Nothing of the update region here: only the unclipped controls
    //    below are of interest.
    if (!RegionMeets(region, renderer, frameRect.width, frameRect.height))
    {
        if (unclippedDescendants > 0)
            CollectUnclippedBelow(deferred);
        return S_OK;
    }

    const int32_t lookCount = looks.GetCount();
    auto weightOf = [this](int32_t i) { return size_t(i) < lookWeights.size() ? lookWeights[size_t(i)] : 0.0f; };

    // 6. and 7. The looks' client parts, then their non-client parts.
    for (int pass = 0; pass < 2; ++pass)
    {
        for (int32_t i = 0; i < lookCount; ++i)
        {
            const float weight = weightOf(i);
            if (!(weight > 0.0f))
                continue;
            LLook* look = looks.GetItem(unsigned(i)).Get();
            if (look == nullptr)
                continue;
            ScopedAlpha alpha(renderer, weight);
            if (pass == 0)
                look->DrawClientPart(*renderer, region);
            else
                look->DrawNonClientParts(*renderer, region);
        }
    }

    // 8. The hook after the looks.
    ForEachUpdateRect(renderer, region, [&] { PaintAfterLooks(renderer); });

    // 9. Label and children, once per weighted look.
    for (int32_t i = 0; i < lookCount; ++i)
    {
        const float weight = weightOf(i);
        if (!(weight > 0.0f))
            continue;
        ScopedAlpha alpha(renderer, weight);
        if (LLook* look = looks.GetItem(unsigned(i)).Get())
        {
            const PointT<double> textOffset = looksScrollWithContent ? scrollOffset : PointT<double>(0, 0);
            look->DrawLabelText(*renderer, region, textOffset);
        }
        if (!children.IsEmpty())
            PaintChildren(renderer, region, deferred, i);
    }

    // 10. The hook after the children.
    ForEachUpdateRect(renderer, region, [&] { PaintAfterChildren(renderer); });

    // 11. The unclipped children wait for the second pass.
    const int32_t count = children.GetCount();
    for (int32_t i = 0; i < count; ++i)
    {
        const RCPtr<LControl>& child = children.GetAt(i, kChildOrderDrawing);
        if (child && !child->ClipsToParent() && child->IsVisible(false))
            deferred.AddItem(child);
    }
    return S_OK;
}

void LControl::PaintChildren(LRenderer* renderer, const RectRegion& region, RCPtrArray<LControl>& deferred,
                             int32_t lookIndex)
{
    const int32_t count = children.GetCount();
    const RectD client = GetClientArea(lookIndex);
    const PointT<double> contentOrigin(client.x - scrollOffset.x, client.y - scrollOffset.y);
    int32_t i = 0;

    // Runs A (docked on no axis) and B (docked on one axis): inside the
    // client area of the look.
    {
        const RenderState* state = CurrentState(renderer);
        RectD contentClip;
        const bool open = state != nullptr && Intersect(contentClip, client, state->clip) && HasExtent(contentClip);
        std::optional<ScopedTranslatedClip> clip;
        if (open)
            clip.emplace(renderer, contentOrigin, client);
        for (int run = 0; run < 2; ++run)
        {
            for (; i < count; ++i)
            {
                LControl* child = children.GetAt(i, kChildOrderDrawing).Get();
                if (child == nullptr)
                    continue;
                if (!child->ClipsToParent() || child->GetDockedAxes() != run)
                    break;
                if (open)
                    child->Paint(renderer, region, deferred, false);
                else if (child->unclippedDescendants > 0 && child->IsVisible(false))
                    child->CollectUnclippedBelow(deferred);
            }
        }
    }

    // Run C (docked on both axes): over the whole frame.
    if (i < count)
    {
        CAutoClip translate(renderer, CAutoClip::kPushTranslate, RectD(contentOrigin.x, contentOrigin.y, 0, 0));
        for (; i < count; ++i)
        {
            LControl* child = children.GetAt(i, kChildOrderDrawing).Get();
            if (child == nullptr)
                continue;
            if (!child->ClipsToParent() || child->GetDockedAxes() != 2)
                break;
            child->Paint(renderer, region, deferred, false);
        }
    }
    // The unclipped children end the drawing order; Paint defers them.
}

// ===========================================================================
// Invalidation

SVRESULT LControl::Invalidate(const RectD& rect, bool clipToParent)
{
    // A tree not yet in a window (one being made) has nothing to repaint:
    // the rectangle only travels up for the answer, and the window's
    // coordinates are not needed.
    const LControl* top = this;
    while (top->parent)
        top = top->parent.Get();
    if (!top->rootWindow)
        return PropagateInvalidRect(rect, clipToParent ? 1u : 0u, rect);
    const PointT<double> origin = GetOriginInRoot();
    const RectD rootRect(rect.x + origin.x, rect.y + origin.y, rect.width, rect.height);
    return PropagateInvalidRect(rootRect, clipToParent ? 1u : 0u, rect);
}

SVRESULT LControl::PropagateInvalidRect(const RectD& rootRect, uint32_t flags, const RectD& localRect)
{
    if (!IsVisible(false))
        return 1;

    RectD local = localRect;
    bool clip = (flags & 0xFFu) != 0 && ClipsToParent();
    if (clip)
    {
        RectD limit(0, 0, frameRect.width, frameRect.height);
        if (parent)
        {
            const PointT<double> position = GetPositionInParent();
            limit = RectD(-position.x, -position.y, parent->frameRect.width, parent->frameRect.height);
        }
        else if (rootWindow)
        {
            const RectL& client = rootWindow->GetCachedClientRect();
            limit = RectD(-frameRect.x, -frameRect.y, client.width, client.height);
        }
        RectD cut;
        if (!Intersect(cut, local, limit) || !HasExtent(cut))
            return 1;
        local = cut;
    }
    flags = clip ? (flags | 1u) : (flags & ~0xFFu);

    if (parent)
    {
        const PointT<double> position = GetPositionInParent();
        local.x += position.x;
        local.y += position.y;
        return parent->PropagateInvalidRect(rootRect, flags, local);
    }

    if (!rootWindow)
        return S_OK;
    RectD target = rootRect;
    if (clip)
    {
        // local is in the top control's coordinates; the window's are its
        // frame's.
        const RectD inWindow(local.x + frameRect.x, local.y + frameRect.y, local.width, local.height);
        if (!Intersect(target, rootRect, inWindow) || !HasExtent(target))
            return S_OK;
    }
    rootWindow->Invalidate(CoveringPixels(target));
    return S_OK;
}

void LControl::CollectUnclippedForInvalidation(RCPtrArray<LControl>& out) const
{
    const int32_t count = children.GetCount();
    for (int32_t i = 0; i < count; ++i)
    {
        LControl* child = children.GetAt(i, kChildOrderDrawing).Get();
        if (child == nullptr || !child->IsVisible(false))
            continue;
        if (!child->ClipsToParent())
            out.AddItem(RCPtr<LControl>(child));
        if (child->unclippedDescendants > 0)
            child->CollectUnclippedForInvalidation(out);
    }
}

SVRESULT LControl::InvalidateWithUnclipped()
{
    if (unclippedDescendants < 1)
    {
        if (!ClipsToParent())
            Invalidate(RectD(0, 0, frameRect.width, frameRect.height), false);
        return S_OK;
    }
    RCPtrArray<LControl> collected;
    if (!ClipsToParent() && IsVisible(false))
        collected.AddItem(RCPtr<LControl>(this));
    CollectUnclippedForInvalidation(collected);
    for (int32_t i = collected.GetCount() - 1; i >= 0; --i)
    {
        LControl* control = collected.GetItem(unsigned(i)).Get();
        control->Invalidate(RectD(0, 0, control->frameRect.width, control->frameRect.height), false);
    }
    return S_OK;
}

void LControl::InvalidateFrame()
{
    Invalidate(RectD(0, 0, frameRect.width, frameRect.height), ClipsToParent());
}

bool LControl::SetClipToParent(bool clip)
{
    if (!layout)
        return true;
    if (layout->GetClipToParent() == clip)
        return clip;
    if (clip)
        Invalidate(RectD(0, 0, frameRect.width, frameRect.height), false);
    layout->SetClipToParent(clip);
    InvalidateHitReach();
    if (parent)
    {
        parent->children.MarkChanged();
        parent->AdjustUnclippedCounts(clip ? -1 : 1);
    }
    if (!clip)
        Invalidate(RectD(0, 0, frameRect.width, frameRect.height), false);
    return clip;
}

bool LControl::SetVisible(bool visible)
{
    if (!layout)
        return false;
    if (layout->IsVisible() != visible)
    {
        const RCPtr<LControl> keep(this);
        if (!visible)
        {
            InvalidateFrame();
            if (unclippedDescendants > 0)
                InvalidateWithUnclipped();
        }
        const bool hadFocus = hasFocus != 0 || containsFocus != 0;
        layout->SetVisible(visible);
        if (visible)
        {
            if (parent && parent->hasFocus && CanReceiveFocus())
                SetFocus(true);
            InvalidateFrame();
            if (unclippedDescendants > 0)
                InvalidateWithUnclipped();
        }
        else if (hadFocus && parent)
        {
            parent->SetFocus(true);
        }
        UpdateConditions();
    }
    return IsVisible(true);
}

bool LControl::IsVisible(bool recursive) const
{
    for (const LControl* c = this; c != nullptr; c = c->parent.Get())
    {
        if (!c->layout || !c->layout->IsVisible() || !(c->frameRect.width > 0) || !(c->frameRect.height > 0))
            return false;
        if (!recursive)
            break;
    }
    return true;
}

// ===========================================================================
// Hit testing

bool LControl::HitTest(const PointT<int32_t>& point)
{
    const double x = double(point.x) + double(RoundToInt32(frameRect.x));
    const double y = double(point.y) + double(RoundToInt32(frameRect.y));
    return x >= frameRect.x && y >= frameRect.y && x < frameRect.x + frameRect.width &&
           y < frameRect.y + frameRect.height;
}

int32_t LControl::GetHitPriority() const
{
    int32_t priority = INT_MIN;
    for (const LControl* c = this; c != nullptr; c = c->parent.Get())
    {
        if (c->layout && !c->layout->GetClipToParent() && c->layout->GetZOrder() > priority)
            priority = c->layout->GetZOrder();
    }
    return priority;
}

RCPtr<LControl> LControl::FindControlAtPoint(const PointT<int32_t>& point, bool inClip, PointT<int32_t>& localPoint,
                                             int32_t& priority)
{
    localPoint = PointT<int32_t>(0, 0);
    // (The frame first: most controls asked are not under the point.)
    const bool hit = HitTest(point);
    if ((!hit && unclippedDescendants <= 0) || !IsVisible(false))
        return RCPtr<LControl>();
    // Off its own frame only the controls below that do not clip can be
    // hit: none of them reaches the point.
    if (!hit && !gWalkingWholeSubtree && !MayHitBelow(point))
    {
#ifndef NDEBUG
        // Debug builds check every skip: the whole walk finds nothing either.
        gWalkingWholeSubtree = true;
        PointT<int32_t> ignoredPoint(0, 0);
        int32_t ignoredPriority = priority;
        const bool found = bool(FindControlAtPoint(point, inClip, ignoredPoint, ignoredPriority));
        gWalkingWholeSubtree = false;
        assert(!found && "the hit test's reach missed a control");
        (void)found;
#endif
        return RCPtr<LControl>();
    }

    // The children, from the top of the drawing order down, once per
    // weighted look.
    const int32_t count = children.GetCount();
    if (count > 0)
    {
        RCPtr<LControl> best;
        PointT<int32_t> bestLocal(0, 0);
        int32_t bestPriority = INT_MIN;
        const int32_t ownPriority = GetHitPriority();
        const bool childInClip = inClip && hit;
        const PointT<int32_t> scroll = PointT<int32_t>::Round(scrollOffset);
        for (int32_t look = 0; look < looks.GetCount(); ++look)
        {
            if (!(size_t(look) < lookWeights.size() && lookWeights[size_t(look)] > 0.0f))
                continue;
            const RectL client = RectD::Round(GetClientArea(look));
            const bool inClient = Contains(client, point);
            const PointT<int32_t> childPoint(AddSaturated(point.x, int64_t(scroll.x) - client.x),
                                             AddSaturated(point.y, int64_t(scroll.y) - client.y));
            // Unclipped controls below this one that the walk has not met
            // yet.  Once none is left, a clipped child can only matter while
            // nothing was found and the point is in the clip (or this control
            // has a priority of its own), so the walk stops early: most
            // controls asked during a pointer move are far from the pointer.
            int32_t unclippedLeft = unclippedDescendants;
            const bool clippedMatter = childInClip || ownPriority != INT_MIN;
            for (int32_t i = count - 1; i >= 0; --i)
            {
                if (unclippedLeft <= 0 && (best || !clippedMatter))
                    break;
                LControl* child = children.GetAt(i, kChildOrderDrawing).Get();
                if (child == nullptr)
                    continue;
                const int32_t childUnclipped = CountUnclipped(child);
                unclippedLeft -= childUnclipped;
                const bool eligible = childInClip && (inClient || child->GetDockedAxes() == 2);
                const bool search = (!best && (eligible || ownPriority != INT_MIN)) || childUnclipped > 0;
                if (!search)
                    continue;
                const PointT<int32_t> origin = PointT<int32_t>::Round(
                    PointT<double>(child->frameRect.x, child->frameRect.y));
                const PointT<int32_t> inChild(AddSaturated(childPoint.x, -int64_t(origin.x)),
                                              AddSaturated(childPoint.y, -int64_t(origin.y)));
                PointT<int32_t> childLocal(0, 0);
                int32_t childPriority = priority;
                RCPtr<LControl> found = child->FindControlAtPoint(inChild, childInClip, childLocal, childPriority);
                if (found && (!best || childPriority > bestPriority))
                {
                    best = found;
                    bestLocal = childLocal;
                    bestPriority = childPriority;
                }
                // Once found, only unclipped controls could still win.
                if (best && unclippedDescendants <= 0)
                    break;
            }
            if (best && unclippedDescendants <= 0)
                break;
        }
        if (best)
        {
            localPoint = bestLocal;
            priority = bestPriority;
            return best;
        }
    }

    // The control itself.
    if (hitTestExcluded || !hit)
        return RCPtr<LControl>();
    if (parent && GetDockedAxes() != 2 && ClipsToParent())
    {
        const RectL parentClient = RectD::Round(parent->GetClientArea(-1));
        const PointT<int32_t> origin = PointT<int32_t>::Round(PointT<double>(frameRect.x, frameRect.y));
        const PointT<int32_t> parentScroll = PointT<int32_t>::Round(parent->scrollOffset);
        const PointT<int32_t> inParent(
            AddSaturated(point.x, int64_t(origin.x) - parentScroll.x + parentClient.x),
            AddSaturated(point.y, int64_t(origin.y) - parentScroll.y + parentClient.y));
        if (!Contains(parentClient, inParent))
            return RCPtr<LControl>();
    }
    if (IsTransparentAt(point))
        return RCPtr<LControl>();
    const int32_t h = GetHitPriority();
    if ((h == INT_MIN && inClip) || (h != INT_MIN && priority < h))
    {
        localPoint = point;
        priority = h;
        return RCPtr<LControl>(this);
    }
    return RCPtr<LControl>();
}

bool LControl::IsTransparentAt(const PointT<int32_t>& point)
{
    for (int32_t i = 0; i < looks.GetCount(); ++i)
    {
        if (!looks.Has(i) || !(size_t(i) < lookWeights.size() && lookWeights[size_t(i)] > 0.0f))
            continue;
        if ((GetColorAtPoint(point, i) >> 24) != 0)
            return false;
    }
    return true;
}

uint32_t LControl::GetColorAtPoint(const PointT<int32_t>& point, int32_t lookIndex)
{
    const RCPtr<LLook> look = GetLook(lookIndex);
    return look ? look->GetColorAtPoint(point) : 0x00FFFFFFu;
}

// ===========================================================================
// Looks

int32_t LControl::AddLook(const RCPtr<LLook>& look)
{
    const int32_t index = looks.AddItem(look);
    InvalidateHitReach();
    if (lookWeights.size() < size_t(looks.GetCount()))
        lookWeights.push_back(0.0f);
    return index;
}

SVRESULT LControl::SetLookIndex(int32_t index, bool)
{
    return SetLookWeight(index, 1.0f, true);
}

SVRESULT LControl::SetLookWeight(int32_t index, float weight, bool exclusive)
{
    if (index < 0 || size_t(index) >= lookWeights.size())
        return E_INVALIDARG;
    bool changed = false;
    if (weight >= 0.0f && weight <= 1.0f && lookWeights[size_t(index)] != weight)
    {
        lookWeights[size_t(index)] = weight;
        changed = true;
    }
    if (exclusive)
    {
        for (size_t i = 0; i < lookWeights.size(); ++i)
        {
            if (i != size_t(index) && lookWeights[i] != 0.0f)
            {
                lookWeights[i] = 0.0f;
                changed = true;
            }
        }
    }
    if (changed)
        InvalidateFrame();
    return S_OK;
}

RCPtr<LLook> LControl::GetLook(int32_t index)
{
    const int32_t count = looks.GetCount();
    if (index >= 0 && index < count)
        return looks.GetItem(unsigned(index));
    const int32_t current = GetCurrentLookIndex();
    if (current >= 0)
        return looks.GetItem(unsigned(current));
    for (int32_t i = 0; i < count; ++i)
    {
        if (looks.Has(i))
            return looks.GetItem(unsigned(i));
    }
    return RCPtr<LLook>();
}

int32_t LControl::GetCurrentLookIndex() const
{
    for (int32_t i = 0; i < looks.GetCount(); ++i)
    {
        if (size_t(i) < lookWeights.size() && lookWeights[size_t(i)] > 0 && looks.Has(i))
            return i;
    }
    return -1;
}

SVRESULT LControl::SetLookRegion(int32_t index, const RectRegion& region)
{
    const RCPtr<LLook> look = GetLook(index);
    if (!look)
        return E_INVALIDARG;
    look->SetClipRegion(region);
    InvalidateFrame();
    return S_OK;
}

SVRESULT LControl::ClearLookRegion(int32_t index)
{
    const RCPtr<LLook> look = GetLook(index);
    if (!look)
        return E_INVALIDARG;
    if (!look->GetClipRegion().IsEmpty())
    {
        look->ClearClipRegion();
        InvalidateFrame();
    }
    return S_OK;
}

SVRESULT LControl::ClearLookRegions()
{
    bool changed = false;
    // Looks not made yet have no region.
    for (int32_t i = looks.GetCount() - 1; i >= 0; --i)
    {
        if (LLook* look = looks.Made(i))
        {
            changed = changed || !look->GetClipRegion().IsEmpty();
            look->ClearClipRegion();
        }
    }
    if (changed)
        InvalidateFrame();
    return S_OK;
}

SVRESULT LControl::SetLookRegionExcluding(int32_t index, int32_t otherIndex)
{
    const RCPtr<LLook> look = GetLook(index);
    const RCPtr<LLook> other = GetLook(otherIndex);
    if (!look || !other)
        return E_INVALIDARG;
    const RectRegion excluded(other->GetClipRegion());
    RectRegion region;
    const int32_t width = RoundToInt32(frameRect.width);
    const int32_t height = RoundToInt32(frameRect.height);
    if (width > 0 && height > 0)
        region.AddRect(0, 0, width, height);
    region.CutRegion(excluded);
    region.Normalize();
    look->SetClipRegion(region);
    InvalidateFrame();
    return S_OK;
}

SVRESULT LControl::SetLookPart(const RCPtr<LBitmap>& bitmap, int32_t resizeType, int32_t lookIndex, bool hideClient)
{
    // A look not made yet has no overlay to remove.
    if (!bitmap && looks.Has(lookIndex) && looks.Made(lookIndex) == nullptr)
        return 1;
    const RCPtr<LLook> look = GetLook(lookIndex);
    if (!look)
        return E_FAIL;
    const SVRESULT result = look->SetOverlayPart(bitmap, resizeType, hideClient);
    if (result == 1)
        return result;
    if (lookIndex == GetCurrentLookIndex())
        InvalidateFrame();
    return result;
}

SVRESULT LControl::SetLookTextPart(const RCPtr<LVisualPart>& part, int32_t lookIndex)
{
    const RCPtr<LLook> look = GetLook(lookIndex);
    if (!look)
        return E_FAIL;
    if (!part)
        return E_INVALIDARG;
    look->SetTextForegroundPart(part);
    return S_OK;
}

// ===========================================================================
// Label text

bool LControl::SetLabelText(const WideString& text, bool relayout)
{
    if (text == labelText)
        return false;
    if (!parent && rootWindow)
        rootWindow->SetTitle(text);
    labelText = text;
    looks.SetLabelText(text);
    if (relayout && layout &&
        ((!layout->GetMinSize(0).relative && layout->GetTextOverflowX() != kTextOverflowClip) ||
         (!layout->GetMinSize(1).relative && layout->GetTextOverflowY() != kTextOverflowClip)))
        UpdateLayout();
    InvalidateFrame();
    return true;
}

// ===========================================================================
// Fonts

RCPtr<LFont> LControl::GetBaseFont() const
{
    if (fontInheritsFromParent && parent)
        return parent->font;
    if (const LFrameworkApp* app = GetFrameworkApp())
        return app->GetDefaultFont();
    return RCPtr<LFont>();
}

SVRESULT LControl::SetFontSpec(const WideString& face, float size, int32_t style, bool sizeIsRelative)
{
    const RCPtr<LFont> base = GetBaseFont();
    const bool takeFace = face.IsEmpty();
    const bool takeSize = !(size > 0.0f) || fontSizeIsRelative != 0;
    const bool takeStyle = style == -1;
    const float factor = sizeIsRelative && size > 0.0f ? size : 1.0f;

    WideString newFace = face;
    float newSize = size;
    int32_t newStyle = style;
    if (takeFace)
        newFace = base ? base->GetFace() : WideString();
    if (takeSize)
        newSize = base ? base->GetSize() * factor : 0.0f;
    if (takeStyle)
        newStyle = base ? base->GetStyle() : 0;

    RCPtr<LFont> newFont;
    if (base && newFace == base->GetFace() && newSize == base->GetSize() && newStyle == base->GetStyle())
        newFont = base;
    else if (!newFace.IsEmpty() && newSize > 0.0f && std::isfinite(newSize))
        newFont = LFont::GetFont(newFace, newSize, newStyle);
    if (!newFont)
        return E_FAIL;

    const SVRESULT result = SetFont(newFont);
    if (result >= 0)
    {
        inheritFace = takeFace ? 1 : 0;
        inheritSize = takeSize ? 1 : 0;
        inheritStyle = takeStyle ? 1 : 0;
        fontSizeIsRelative = sizeIsRelative ? 1 : 0;
        fontSizeFactor = factor;
    }
    return result;
}

SVRESULT LControl::SetFont(const RCPtr<LFont>& newFont)
{
    if (!newFont)
        return E_INVALIDARG;
    looks.SetLabelFont(newFont);
    if (SameFont(font.Get(), newFont.Get()))
        return 1;
    const RCPtr<LControl> keep(this);
    font = newFont;
    inheritFace = 0;
    inheritSize = 0;
    inheritStyle = 0;
    OnFontChanged();
    const RCPtrArray<LControl>& items = children.GetItems();
    for (int32_t i = 0; i < items.GetCount(); ++i)
    {
        if (const RCPtr<LControl> child = items.GetItem(unsigned(i)))
            child->UpdateFont();
    }
    if (!applyingNewFont)
        UpdateLayout();
    InvalidateFrame();
    return S_OK;
}

SVRESULT LControl::UpdateFont()
{
    if (!fontInheritsFromParent || !(inheritFace || inheritSize || inheritStyle))
        return S_OK;
    const WideString face = inheritFace || !font ? WideString() : font->GetFace();
    // A relative size follows the base font by the factor it was given.
    float size = 0.0f;
    if (inheritSize && fontSizeIsRelative)
        size = fontSizeFactor;
    else if (!inheritSize && font)
        size = font->GetSize();
    const int32_t style = inheritStyle || !font ? -1 : font->GetStyle();
    return SetFontSpec(face, size, style, inheritSize && fontSizeIsRelative);
}

// ===========================================================================
// The hit test's reach

namespace
{

// Reaches further out than this from a control are not kept: such a
// control never skips its subtree (the point arithmetic of the walk
// saturates out there).
constexpr int64_t kReachLimit = int64_t(1) << 29;

} // namespace

void LControl::InvalidateHitReach()
{
    // A stale control's ancestors are stale already.
    hitReachValid = 0;
    for (LControl* c = parent.Get(); c != nullptr && c->hitReachValid; c = c->parent.Get())
        c->hitReachValid = 0;
}

void LControl::ComputeHitReach()
{
    HitReach all;
    HitReach unclipped;
    const auto include = [](HitReach& into, int64_t left, int64_t top, int64_t right, int64_t bottom)
    {
        if (left < -kReachLimit || top < -kReachLimit || right > kReachLimit || bottom > kReachLimit)
        {
            into.unbounded = 1;
            return;
        }
        if (into.right < into.left)
        {
            into.left = int32_t(left);
            into.top = int32_t(top);
            into.right = int32_t(right);
            into.bottom = int32_t(bottom);
            return;
        }
        into.left = std::min(into.left, int32_t(left));
        into.top = std::min(into.top, int32_t(top));
        into.right = std::max(into.right, int32_t(right));
        into.bottom = std::max(into.bottom, int32_t(bottom));
    };
    const auto bounded = [](double v) { return std::isfinite(v) && std::fabs(v) <= double(kReachLimit); };

    // The own frame, with room for the rounding of the hit test.
    if (!bounded(frameRect.width) || !bounded(frameRect.height))
        all.unbounded = 1;
    else
        include(all, -2, -2, int64_t(std::ceil(std::max(frameRect.width, 0.0))) + 2,
                int64_t(std::ceil(std::max(frameRect.height, 0.0))) + 2);

    // Where the children's coordinates start, over every look the walk may
    // take (the look weights change with the states; the looks themselves
    // only with a frame or a skin).
    const PointT<int32_t> scroll = PointT<int32_t>::Round(scrollOffset);
    int64_t minX = 0, maxX = 0, minY = 0, maxY = 0;
    bool first = true;
    const int32_t lookCount = std::max(looks.GetCount(), 1);
    for (int32_t look = 0; look < lookCount; ++look)
    {
        const RectL client = RectD::Round(GetClientArea(look));
        const int64_t x = int64_t(client.x) - scroll.x;
        const int64_t y = int64_t(client.y) - scroll.y;
        minX = first ? x : std::min(minX, x);
        maxX = first ? x : std::max(maxX, x);
        minY = first ? y : std::min(minY, y);
        maxY = first ? y : std::max(maxY, y);
        first = false;
    }
    if (!bounded(double(minX)) || !bounded(double(maxX)) || !bounded(double(minY)) || !bounded(double(maxY)))
    {
        all.unbounded = 1;
        unclipped.unbounded = 1;
    }

    const RCPtrArray<LControl>& items = children.GetItems();
    for (int32_t i = 0; i < items.GetCount() && !(all.unbounded && unclipped.unbounded); ++i)
    {
        const LControl* child = items.GetItem(unsigned(i)).Get();
        if (child == nullptr)
            continue;
        if (!bounded(child->frameRect.x) || !bounded(child->frameRect.y))
        {
            all.unbounded = 1;
            unclipped.unbounded = 1;
            break;
        }
        const PointT<int32_t> origin =
            PointT<int32_t>::Round(PointT<double>(child->frameRect.x, child->frameRect.y));
        const auto add = [&](HitReach& into, const HitReach& from)
        {
            if (into.unbounded)
                return;
            if (from.unbounded)
            {
                into.unbounded = 1;
                return;
            }
            if (from.right < from.left)
                return;
            include(into, from.left + origin.x + minX, from.top + origin.y + minY, from.right + origin.x + maxX,
                    from.bottom + origin.y + maxY);
        };
        add(all, child->reachAll);
        add(unclipped, !child->ClipsToParent() ? child->reachAll : child->reachUnclipped);
    }
    reachAll = all;
    reachUnclipped = unclipped;
    hitReachValid = 1;
}

void LControl::UpdateHitReach()
{
    // After the stale children, from the bottom up; without recursion,
    // whatever the depth.
    struct Step
    {
        LControl* control;
        int32_t next;
    };
    std::vector<Step> steps;
    steps.push_back(Step{this, 0});
    while (!steps.empty())
    {
        LControl* control = steps.back().control;
        const RCPtrArray<LControl>& items = control->children.GetItems();
        LControl* stale = nullptr;
        while (steps.back().next < items.GetCount())
        {
            LControl* child = items.GetItem(unsigned(steps.back().next++)).Get();
            if (child != nullptr && !child->hitReachValid)
            {
                stale = child;
                break;
            }
        }
        if (stale != nullptr)
        {
            steps.push_back(Step{stale, 0});
            continue;
        }
        control->ComputeHitReach();
        steps.pop_back();
    }
}

bool LControl::MayHitBelow(const PointT<int32_t>& point)
{
    if (!hitReachValid)
        UpdateHitReach();
    // Below a control that does not clip (or one inside such a control)
    // every control may win; elsewhere only the unclipped ones and what
    // they hold.
    bool anyUnclipped = false;
    for (const LControl* c = this; c != nullptr && !anyUnclipped; c = c->parent.Get())
        anyUnclipped = !c->ClipsToParent();
    const HitReach& reach = anyUnclipped ? reachAll : reachUnclipped;
    if (reach.unbounded)
        return true;
    return point.x >= reach.left && point.x <= reach.right && point.y >= reach.top && point.y <= reach.bottom;
}

} // namespace SV
