// LRootWindow: the client rectangle and its constraints, invalidation, the
// update region and the painting pass.
//
// Controls hand their dirty rectangles up to the window (Invalidate), which
// collects them in updateRegion and asks the platform window to repaint.
// The platform window's paint handler takes the region (TakeUpdateRegion)
// and, between the renderer's RenderStart and RenderFinish, lets the window
// paint it (PaintRegion): the root control's tree first, then the controls
// that do not clip to their parent, in ascending Z_Order, each above the
// tree it belongs to.
//
// A paint that finds the render context still holding saved drawing states
// (a push that was never popped) is postponed once: the whole window is
// invalidated so that the states have a chance to be popped.  When the next
// paint still finds them, they will not go away by themselves: that is said
// once on the debug output, the context is unwound to its base state, and the
// paint goes ahead, so the window never repaints for ever without drawing.
#include "framework/controlbase/RootWindow.h"

#include "framework/controlbase/Control.h"
#include "framework/controlbase/FrameworkApp.h"
#include "framework/render/Renderer.h"
#include "framework/runtime/DebugOutput.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <ostream>
#include <utility>
#include <vector>

namespace SV
{

RectL LRootWindow::GetClientRectOnScreen()
{
    if (osServices != nullptr)
    {
        RectL rect;
        if (osServices->GetClientRect(rect) == S_OK)
        {
            const PointT<int32_t> origin = osServices->ClientToScreen(PointT<int32_t>(0, 0));
            clientRect = RectL(origin.x, origin.y, rect.width, rect.height);
        }
    }
    return clientRect;
}

void LRootWindow::GetClientSize(int32_t& width, int32_t& height)
{
    const RectL rect = GetClientRectOnScreen();
    width = rect.width;
    height = rect.height;
}

bool LRootWindow::ConstrainClientSize(int32_t& width, int32_t& height)
{
    int32_t w = width;
    int32_t h = height;
    if (const RCPtr<LControl> root = rootControl)
    {
        // The screen as the window sees it, the proposed size as the client
        // size, the pointer for references to named controls.
        const RectL client = GetClientRectOnScreen();
        LFrameworkApp* app = GetFrameworkApp();
        const RectL work = app != nullptr ? app->GetWorkArea() : RectL(0, 0, client.width, client.height);
        LControl::LayoutReference reference;
        reference.parentOrigin = PointT<double>(-double(client.x), -double(client.y));
        reference.parentSize = PointT<double>(work.width, work.height);
        reference.clientSize = PointT<double>(w, h);
        if (app != nullptr)
        {
            const PointT<int32_t> pointer = app->GetCursorPosition();
            reference.pointer = PointT<double>(pointer.x, pointer.y);
        }
        RectD rect;
        if (root->ComputeLayoutRect(reference, rect) == S_OK)
        {
            Normalize(rect);
            root->ComputeMinSize(rect);
            if (!rootControlFillsClient)
                root->ComputeMaxSize(rect);
            Normalize(rect);
            w = RoundToInt32(rect.width);
            h = RoundToInt32(rect.height);
        }
    }
    w = std::max(w, 1);
    h = std::max(h, 1);
    const bool changed = w != width || h != height;
    width = w;
    height = h;
    return changed;
}

SVRESULT LRootWindow::SetClientRect(const RectL& rect)
{
    if (osServices == nullptr || GetClientRectOnScreen() == rect)
        return S_OK;
    const SVRESULT result = osServices->SetClientRect(rect.x, rect.y, rect.width, rect.height);
    if (const RCPtr<LControl> root = rootControl)
    {
        const RectD& frame = root->GetFrameRect();
        root->Invalidate(RectD(0, 0, frame.width, frame.height), root->ClipsToParent());
    }
    return result;
}

SVRESULT LRootWindow::OnResize(int32_t width, int32_t height)
{
    if (const RCPtr<LControl> root = rootControl)
        root->OnRectChanged(width, height);
    return S_OK;
}

SVRESULT LRootWindow::Invalidate(const RectL& rect)
{
    // Any thread: the client size is asked of the platform window without
    // refreshing the cached rectangle, which belongs to the UI thread.
    RectL client = clientRect;
    if (osServices != nullptr)
    {
        RectL asked;
        if (osServices->GetClientRect(asked) == S_OK)
            client = asked;
    }
    const int32_t width = client.width;
    const int32_t height = client.height;
    RectL visible;
    if (!Intersect(visible, rect, RectL(0, 0, width, height)) || visible.width < 1 || visible.height < 1)
        return 1;
    {
        MutexGuard guard(updateLock);
        // A rectangle that one pending rectangle already covers adds nothing;
        // adding it would only cut the region into more pieces.
        const int32_t right = visible.x + visible.width;
        const int32_t bottom = visible.y + visible.height;
        bool covered = false;
        for (const RectRegion::Node* n = updateRegion.GetHead(); n != nullptr && !covered; n = n->next)
            covered = n->left <= visible.x && n->top <= visible.y && n->right >= right && n->bottom >= bottom;
        if (!covered)
            updateRegion.AddRect(visible.x, visible.y, right, bottom);
    }
    if (osServices != nullptr)
        osServices->InvalidateRect(visible.x, visible.y, visible.width, visible.height);
    return S_OK;
}

SVRESULT LRootWindow::RedrawNow()
{
    int32_t width = 0;
    int32_t height = 0;
    GetClientSize(width, height);
    Invalidate(RectL(0, 0, width, height));
    return osServices != nullptr ? osServices->UpdateNow() : S_OK;
}

SVRESULT LRootWindow::TakeUpdateRegion(RectRegion& out)
{
    RunPendingRelayout();
    if (fullInvalidatePending)
    {
        int32_t width = 0;
        int32_t height = 0;
        GetClientSize(width, height);
        Invalidate(RectL(0, 0, width, height));
        fullInvalidatePending = 0;
    }
    MutexGuard guard(updateLock);
    out.Clear();
    out.AddRegion(updateRegion);
    updateRegion.Clear();
    return S_OK;
}

SVRESULT LRootWindow::PaintRegion(const RectRegion& region)
{
    const RCPtr<LControl> root = rootControl;
    if (!root || region.IsEmpty() || !renderer)
        return 1;
    LRenderContextInfo* context = renderer->GetCurrentContext();
    if (context == nullptr)
        return 1;

    if (!context->savedStates.empty())
    {
        if (!paintPostponed)
        {
            // Perhaps the states are popped before the next paint.
            paintPostponed = 1;
            fullInvalidatePending = 1;
            if (osServices != nullptr)
                osServices->InvalidateAll();
            return 1;
        }
        if (!savedStatesReported)
        {
            savedStatesReported = 1;
            DebugOutput::Get().Narrow() << "Root window: the render context still holds "
                                        << context->savedStates.size()
                                        << " saved drawing states at the start of a paint; they are dropped."
                                        << std::endl;
        }
        while (!context->savedStates.empty())
            renderer->PopState();
    }
    else
    {
        paintPostponed = 0;
    }

    // The root clip: the root control's frame, narrowed to the region's
    // bounding box.
    RectD clip = root->GetFrameRect();
    int32_t left = 0, top = 0, right = 0, bottom = 0;
    if (region.GetBounds(left, top, right, bottom))
    {
        const double x = std::max(clip.x, double(left));
        const double y = std::max(clip.y, double(top));
        clip.width = std::min(clip.x + clip.width, double(right)) - x;
        clip.height = std::min(clip.y + clip.height, double(bottom)) - y;
        clip.x = x;
        clip.y = y;
    }
    int32_t width = 0;
    int32_t height = 0;
    GetClientSize(width, height);
    CAutoClip rootClip(renderer.Get(), CAutoClip::kPushClip, RectD(0, 0, width, height), clip, nullptr, false);
    // A root control that does not clip to a parent it does not have paints
    // in the pass of the unclipped controls.
    PaintTree(root, region, !root->ClipsToParent());
    return S_OK;
}

void LRootWindow::PaintTree(const RCPtr<LControl>& control, const RectRegion& region, bool unclippedPass)
{
    LRenderer* r = renderer.Get();
    RCPtrArray<LControl> deferred;
    control->Paint(r, region, deferred, unclippedPass);
    const int32_t count = deferred.GetCount();
    if (count == 0)
        return;

    // Lowest Z_Order first; equal ones in the order Paint listed them.
    std::vector<std::pair<int32_t, int32_t>> order;
    order.reserve(size_t(count));
    for (int32_t i = 0; i < count; ++i)
    {
        const RCPtr<LLayoutDescriptor>& layout = deferred.GetItem(unsigned(i))->GetLayout();
        order.emplace_back(layout ? layout->GetZOrder() : 0, i);
    }
    std::stable_sort(order.begin(), order.end(),
                     [](const std::pair<int32_t, int32_t>& a, const std::pair<int32_t, int32_t>& b) {
                         return a.first < b.first;
                     });

    for (const std::pair<int32_t, int32_t>& entry : order)
    {
        const RCPtr<LControl>& u = deferred.GetItem(unsigned(entry.second));
        const RCPtr<LControl>& p = u->GetParent();
        // Where the parent's content coordinates start in the window.
        PointT<double> origin(0, 0);
        if (p)
        {
            const PointT<double> rootPosition = p->GetRootRect();
            const RectD client = p->GetClientArea(-1);
            origin.x = double(RoundToInt32(rootPosition.x)) + double(RoundToInt32(client.x)) -
                       p->GetScrollOffset().x;
            origin.y = double(RoundToInt32(rootPosition.y)) + double(RoundToInt32(client.y)) -
                       p->GetScrollOffset().y;
        }
        if (LRenderContextInfo* context = r != nullptr ? r->GetCurrentContext() : nullptr)
        {
            context->state.alpha = u->GetOpacity();
            context->state.stencilSet = 0;
        }
        CAutoClip clip(r, CAutoClip::kPushClip, RectD(origin.x, origin.y, 0, 0), u->GetFrameRect(), nullptr, false);
        PaintTree(u, region, true);
    }
}

} // namespace SV
