// LControl: layout and geometry.
//
// The layout solver: every control computes its own rectangle from its
// private copy of the layout descriptor.  Per axis a position and a size are
// measured against a reference (the parent's frame, the parent's client
// area, a named sibling, the control itself), shifted back by the placement
// anchor, moved along with the parent's scroll offset when docked, held
// between a minimum (its own, its label's text, its children's extent) and a
// maximum (which a root control that fills its window does not keep), and
// applied with SetRect, which spreads the change to the children, the later
// siblings and the parent.
//
// The cascades are kept flat where they can grow with the size of a skin:
// a control whose parent is laying out all of its children does not also
// walk its later siblings (the parent's loop reaches them next anyway), and
// a sibling walk that reaches a changed sibling goes on in the same loop
// instead of nesting one walk per sibling.  Only the depth of the tree turns
// into depth of the call stack.
#include "framework/controlbase/Control.h"

#include "framework/controlbase/FrameworkApp.h"
#include "framework/controlbase/RootWindow.h"
#include "framework/render/FontText.h"
#include "framework/render/Look.h"
#include "framework/skin/SkinDescriptors.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace SV
{

namespace
{

// The smallest change of a size that counts as one.
constexpr double kSizeEpsilon = 2.220446049250313e-15;
// Text rectangles are held within the range of a float's whole numbers.
constexpr double kTextLimit = 8388608.0;

bool SpecsEqual(const LLayoutDescriptor& layout, int32_t axis, const PositionSpec& position, const SizeSpec& size)
{
    return layout.GetPosition(axis) == position && layout.GetSize(axis) == size;
}

} // namespace

// ---------------------------------------------------------------------------
// Client changes

SVRESULT LControl::BeginClientChange()
{
    savedClientRect = GetClientRect();
    clientChangePending = 1;
    return S_OK;
}

SVRESULT LControl::EndClientChange()
{
    // No control of the program renders into a cache of its own content, so
    // there is no cached view to fit to a changed client area.
    clientChangePending = 0;
    return S_OK;
}

// ---------------------------------------------------------------------------
// Measuring

SVRESULT LControl::MeasureMinimumSize(double& width, double& height)
{
    width = 0;
    height = 0;
    if (!layout)
        return E_FAIL;
    for (int32_t axis = 0; axis < 2; ++axis)
    {
        PositionSpec position;
        SizeSpec own;
        layout->GetAxisSpecs(axis, position, own);
        SizeSpec measuring = own;
        measuring.target = kSizeToSelf;
        measuring.rel = 0;
        measuring.abs = 0;
        measuring.controlName = WideString();
        layout->SetAxisSpecs(axis, position, measuring);
        UpdateLayout();
        (axis == 0 ? width : height) = frameRect.Extent(axis);
        // The layout may have been replaced while it was measured.
        if (layout)
        {
            layout->SetAxisSpecs(axis, position, own);
            UpdateLayout();
        }
    }
    return S_OK;
}

SVRESULT LControl::GetMaxSize(double& width, double& height)
{
    width = 0;
    height = 0;
    if (layout)
    {
        if (!layout->GetMaxSize(0).relative)
            width = layout->GetMaxSize(0).abs;
        if (!layout->GetMaxSize(1).relative)
            height = layout->GetMaxSize(1).abs;
    }
    return S_OK;
}

// ---------------------------------------------------------------------------
// Scrolling

SVRESULT LControl::SetScrollOffset(const PointT<double>& offset)
{
    scrolling = 1;
    const PointT<double> rounded(ClampCoordinate(NearestCoordinate(offset.x)), ClampCoordinate(NearestCoordinate(offset.y)));
    if (!(rounded == scrollOffset))
    {
        if (unclippedDescendants > 0)
            InvalidateWithUnclipped();
        const PointT<double> old = scrollOffset;
        scrollOffset = rounded;
        InvalidateHitReach();
        for (int32_t i = 0; i < children.GetCount(); ++i)
        {
            const RCPtr<LControl> child = children.GetItems().GetItem(unsigned(i));
            if (!child)
                continue;
            const bool docked = child->IsDocked(0) || child->IsDocked(1);
            if (docked)
                child->parentScrollDocked = 1;
            child->OnParentScrolled(old, rounded);
            if (docked)
                child->parentScrollDocked = 0;
        }
        Invalidate(RectD(0, 0, frameRect.width, frameRect.height), ClipsToParent());
        OnScrollOffsetChanged(old, rounded);
        Send(LNotification::Create(NID_SCROLL_OFFSET_CHANGE));

        // Hover follows the moved content.
        const RCPtr<LRootWindow> window = GetRootWindow();
        if (window && window->GetHoverControl())
        {
            const PointT<int32_t> pointer = window->GetCursorPosition();
            const PointT<double> origin = GetRootRect();
            const double x = pointer.x - NearestCoordinate(origin.x);
            const double y = pointer.y - NearestCoordinate(origin.y);
            if (x >= 0 && y >= 0 && x < frameRect.width && y < frameRect.height)
            {
                PointT<int32_t> local;
                window->GetControlAtPoint(pointer, local, true);
            }
        }
    }
    scrolling = 0;
    return S_OK;
}

SVRESULT LControl::OnParentScrolled(const PointT<double>&, const PointT<double>&)
{
    if (IsDocked(0) || IsDocked(1))
        UpdateLayout();
    return S_OK;
}

SVRESULT LControl::OnChildRectChanged(const RCPtr<LControl>& child)
{
    if (!layingOutChildren)
        UpdateLayout();
    InvalidateChildArea(child);
    return S_OK;
}

SVRESULT LControl::OnRectChanged(int32_t width, int32_t height)
{
    const PointT<int32_t> before = PointT<double>::Round(PointT<double>(frameRect.width, frameRect.height));
    UpdateLayout();
    const PointT<int32_t> after = PointT<double>::Round(PointT<double>(frameRect.width, frameRect.height));
    // A top control that keeps its size against the window's: the window
    // takes the size the control insists on.
    if (!parent && rootWindow && before == after && !(after == PointT<int32_t>(width, height)))
    {
        const RectL client = rootWindow->GetClientRectOnScreen();
        rootWindow->SetClientRect(RectL(client.x, client.y, after.x, after.y));
    }
    return S_OK;
}

// ---------------------------------------------------------------------------
// Geometry queries

RectD LControl::GetScrollRange()
{
    return RectD(0, 0, kMaxCoordinate, kMaxCoordinate);
}

RectD LControl::GetClientRect()
{
    const RectD area = GetClientArea(-1);
    return RectD(0, 0, area.width, area.height);
}

RectD LControl::GetViewRect()
{
    const RectD client = GetClientRect();
    return RectD(scrollOffset.x, scrollOffset.y, client.width, client.height);
}

RectD LControl::GetClientArea(int32_t lookIndex)
{
    const int32_t index = (lookIndex >= 0 && lookIndex < looks.GetCount()) ? lookIndex : GetCurrentLookIndex();
    RectL client;
    if (index < 0 || !looks.GetClientRect(index, client))
        return RectD(0, 0, frameRect.width, frameRect.height);
    return RectD(ClampCoordinate(client.x), ClampCoordinate(client.y), ClampCoordinate(client.width), ClampCoordinate(client.height));
}

PointT<double> LControl::GetRootRect()
{
    PointT<double> origin(frameRect.x, frameRect.y);
    for (LControl* ancestor = parent.Get(); ancestor != nullptr; ancestor = ancestor->parent.Get())
    {
        const RectD client = ancestor->GetClientArea(-1);
        origin.x += client.x - ancestor->scrollOffset.x + ancestor->frameRect.x;
        origin.y += client.y - ancestor->scrollOffset.y + ancestor->frameRect.y;
    }
    return origin;
}

PointT<double> LControl::GetOriginInRoot()
{
    // The parent's origin plus the position in the parent, all the way up
    // (summed from the control upwards: no recursion, whatever the depth).
    PointT<double> origin(0, 0);
    const LControl* c = this;
    for (LControl* above = parent.Get(); above != nullptr; c = above, above = above->parent.Get())
    {
        const RectD client = above->GetClientArea(-1);
        origin.x += c->frameRect.x - above->scrollOffset.x + client.x;
        origin.y += c->frameRect.y - above->scrollOffset.y + client.y;
    }
    return PointT<double>(origin.x + c->frameRect.x, origin.y + c->frameRect.y);
}

PointT<double> LControl::MapPointFromControl(const RCPtr<LControl>& other, const PointT<double>& point)
{
    if (!other)
        return point;
    const PointT<double> from = other->GetRootRect();
    const PointT<double> to = GetRootRect();
    return PointT<double>(point.x + NearestCoordinate(from.x) - NearestCoordinate(to.x), point.y + NearestCoordinate(from.y) - NearestCoordinate(to.y));
}

PointT<double> LControl::GetPositionInParent()
{
    if (!parent)
        return PointT<double>(frameRect.x, frameRect.y);
    const RectD client = parent->GetClientArea(-1);
    return PointT<double>(frameRect.x - parent->scrollOffset.x + client.x,
                          frameRect.y - parent->scrollOffset.y + client.y);
}

RectD LControl::GetChildrenBounds()
{
    bool any = false;
    double left = 0, top = 0, right = 0, bottom = 0;
    const RCPtrArray<LControl>& items = children.GetItems();
    for (int32_t i = 0; i < items.GetCount(); ++i)
    {
        const LControl* child = items.GetItem(unsigned(i)).Get();
        if (child == nullptr || child->IsDocked(0) || child->IsDocked(1))
            continue;
        const RectD& r = child->frameRect;
        const double l = NearestCoordinate(r.x);
        const double t = NearestCoordinate(r.y);
        const double rr = l + NearestCoordinate(r.width);
        const double b = t + NearestCoordinate(r.height);
        if (!any)
        {
            left = l;
            top = t;
            right = rr;
            bottom = b;
            any = true;
            continue;
        }
        left = std::min(left, l);
        top = std::min(top, t);
        right = std::max(right, rr);
        bottom = std::max(bottom, b);
    }
    if (!any)
        return RectD(2147483647.0, 2147483647.0, 1, 1);
    return RectD(left, top, right - left, bottom - top);
}

double LControl::GetChildrenExtent(int32_t first, int32_t last, int32_t axis)
{
    if (first < 0 || last < 0 || last < first || children.GetCount() == 0)
        return 0;
    last = std::min(last, children.GetCount() - 1);
    const RectD client = GetClientArea(-1);
    const double scroll = scrollOffset.Along(axis);
    const double origin = client.Start(axis);
    double extent = 0;
    const RCPtrArray<LControl>& items = children.GetItems();
    for (int32_t i = first; i <= last; ++i)
    {
        const LControl* child = items.GetItem(unsigned(i)).Get();
        if (child == nullptr || !child->layout)
            continue;
        if (first != last && !child->layout->GetClipToParent())
            continue;
        double edge = child->frameRect.Start(axis) - scroll + origin + child->frameRect.Extent(axis);
        if (child->layout->GetPosition(axis).docked)
            edge -= scroll;
        if (edge > extent)
            extent = edge;
    }
    if (!(extent > 2.220446049250313e-16))
        return 0;
    const int32_t current = GetCurrentLookIndex();
    if (const LLook* look = current >= 0 ? looks.GetItem(unsigned(current)).Get() : nullptr)
    {
        const RectL& c = look->GetClientRect();
        extent += axis == 0 ? double(look->GetWidth()) - c.x - c.width : double(look->GetHeight()) - c.y - c.height;
    }
    return extent;
}

// ---------------------------------------------------------------------------
// The solver

bool LControl::GetLayoutReference(LayoutReference& reference)
{
    reference = LayoutReference();
    if (!layout)
        return false;
    if (parent)
    {
        const RectD client = parent->GetClientArea(-1);
        reference.parentOrigin = PointT<double>(-client.x, -client.y);
        reference.parentSize = PointT<double>(parent->frameRect.width, parent->frameRect.height);
        reference.clientSize = PointT<double>(client.width, client.height);
        reference.scroll = parent->scrollOffset;
        return true;
    }
    if (created && !rootWindow)
        return false;
    LFrameworkApp* app = GetFrameworkApp();
    RCPtr<LRootWindow> window = rootWindow;
    if (!window && app != nullptr)
    {
        window = app->GetActiveRootWindow();
        if (!window && app->GetRootWindows().GetCount() > 0)
            window = app->GetRootWindows().GetItem(0);
    }
    if (!window)
        return false;
    const RectL client = window->GetClientRectOnScreen();
    const RectL work = app != nullptr ? app->GetWorkArea() : RectL(0, 0, client.width, client.height);
    reference.parentOrigin = PointT<double>(-double(client.x), -double(client.y));
    reference.parentSize = PointT<double>(work.width, work.height);
    reference.clientSize = PointT<double>(client.width, client.height);
    if (app != nullptr)
    {
        const PointT<int32_t> pointer = app->GetCursorPosition();
        reference.pointer = PointT<double>(double(pointer.x) - client.x, double(pointer.y) - client.y);
    }
    return true;
}

SVRESULT LControl::ComputeLayoutRect(const LayoutReference& reference, RectD& rect)
{
    if (!layout)
        return E_INVALIDARG;
    double position[2];
    double size[2];
    for (int32_t axis = 0; axis < 2; ++axis)
    {
        const PositionSpec& p = layout->GetPosition(axis);
        const SizeSpec& s = layout->GetSize(axis);
        const double a = p.anchor;

        // A named sibling: its position (seen through the parent's scroll
        // when it is docked) and size; a top control measures against the
        // pointer, with size 0.
        auto sibling = [&](const WideString& name, double& siblingPosition, double& siblingSize) {
            siblingPosition = 0;
            siblingSize = 0;
            if (!parent)
            {
                siblingPosition = reference.pointer.Along(axis);
                return;
            }
            if (const LControl* other = parent->children.FindByName(name))
            {
                siblingPosition = other->frameRect.Start(axis);
                siblingSize = other->frameRect.Extent(axis);
                if (other->IsDocked(axis))
                    siblingPosition -= reference.scroll.Along(axis);
            }
        };

        // 1. Position.
        double pos = 0;
        switch (p.target)
        {
        case kPlaceToParent:
            pos = NearestCoordinate(p.rel * reference.parentSize.Along(axis)) + p.abs +
                  reference.parentOrigin.Along(axis);
            break;
        case kPlaceToClient:
            pos = NearestCoordinate(p.rel * reference.clientSize.Along(axis)) + p.abs;
            break;
        default: {
            double at = 0, extent = 0;
            sibling(p.controlName, at, extent);
            pos = NearestCoordinate(p.rel * extent) + at + p.abs;
            break;
        }
        }

        // 2. Size.
        double sz = 0;
        if (s.target == kSizeToSelf)
            sz = s.abs < 0 ? 0 : s.abs;
        else
        {
            double edge = 0;
            if (s.target == kPlaceToParent)
                edge = NearestCoordinate(s.rel * reference.parentSize.Along(axis)) + s.abs +
                       reference.parentOrigin.Along(axis);
            else if (s.target == kPlaceToClient)
                edge = NearestCoordinate(s.rel * reference.clientSize.Along(axis)) + s.abs;
            else
            {
                double at = 0, extent = 0;
                sibling(s.controlName, at, extent);
                edge = NearestCoordinate(s.rel * extent) + at + s.abs;
            }
            const double d = edge - pos;
            if (d > 0 && a >= 0 && a < 1)
                sz = d / (1 - a);
            else if (d < 0 && a > 0 && a <= 1)
                sz = -d / a;
            else
                sz = 0;
        }

        // 3. Anchor; 4. docking.
        pos -= a * sz;
        if (p.docked)
            pos += reference.scroll.Along(axis);
        position[axis] = pos;
        size[axis] = sz;
    }
    // 5. Whole-pixel edges.
    const double left = NearestCoordinate(position[0]);
    const double top = NearestCoordinate(position[1]);
    rect = RectD(left, top, NearestCoordinate(position[0] + size[0]) - left, NearestCoordinate(position[1] + size[1]) - top);
    return S_OK;
}

SVRESULT LControl::ComputeAxisMinSize(int32_t axis, double& p, double& s, double otherSize)
{
    if (!layout)
        return E_INVALIDARG;
    const SizeLimitSpec& minimum = layout->GetMinSize(axis);
    const double a = layout->GetPosition(axis).anchor;

    if (!minimum.relative)
    {
        double m = minimum.abs;
        const int32_t overflow = axis == 0 ? layout->GetTextOverflowX() : layout->GetTextOverflowY();
        // The look is only asked for (and made, the first time) when its
        // label can grow the control: most controls clip their text, and
        // their looks wait for their first paint.
        LLook* look = nullptr;
        if (overflow != kTextOverflowClip)
        {
            const int32_t current = GetCurrentLookIndex();
            look = current >= 0 ? looks.GetItem(unsigned(current)).Get() : nullptr;
        }
        LFontText* label = look != nullptr ? look->GetLabel().Get() : nullptr;
        if (label != nullptr && look->GetDescriptor())
        {
            const LLookDescriptor& text = *look->GetDescriptor();
            // The label's rectangle for the size this pass is giving the
            // control (the other axis at its size so far).
            const double width = axis == 0 ? s : otherSize;
            const double height = axis == 1 ? s : otherSize;
            const double textWidth =
                std::clamp((text.GetTextRightAbs() + double(text.GetTextRightRel()) * width) -
                               (text.GetTextLeftAbs() + double(text.GetTextLeftRel()) * width),
                           -kTextLimit, kTextLimit);
            const double textHeight =
                std::clamp((text.GetTextBottomAbs() + double(text.GetTextBottomRel()) * height) -
                               (text.GetTextTopAbs() + double(text.GetTextTopRel()) * height),
                           -kTextLimit, kTextLimit);
            if (axis == 0 && overflow == kTextOverflowExpand)
            {
                label->SetWordWrap(false);
                const double extra = std::ceil(double(label->GetTextWidth()) - textWidth);
                if (extra > 0)
                {
                    // The label grows by span x the control's growth; a span
                    // that is not positive (text area fixed or inverted)
                    // grows it one for one.
                    double span = double(text.GetTextRightRel()) - double(text.GetTextLeftRel());
                    if (!(span > 0))
                        span = 1;
                    m = std::max(m, s + std::ceil(extra / span));
                }
                const SizeLimitSpec& maximum = layout->GetMaxSize(0);
                if (!maximum.relative && maximum.abs > 0 && m > maximum.abs)
                {
                    m = maximum.abs;
                    label->SetWordWrap(true);
                }
            }
            else if (axis == 1 && overflow == kTextOverflowExpand)
            {
                const int32_t wrapWidth = int32_t(NearestCoordinate(std::clamp(textWidth, -kTextLimit, kTextLimit)));
                const double extra = std::ceil(double(label->GetTextHeight(wrapWidth)) - textHeight);
                if (extra > 0)
                {
                    double span = double(text.GetTextBottomRel()) - double(text.GetTextTopRel());
                    if (!(span > 0))
                        span = 1;
                    m = std::max(m, s + std::ceil(extra / span));
                }
            }
        }
        if (m > s)
        {
            p -= NearestCoordinate(a * (m - s));
            s = m;
        }
        return S_OK;
    }

    // Against the children's extent.
    if (children.GetCount() == 0)
        return S_OK;
    double extent = 0;
    if (minimum.controlName == WideString(u"Children"))
        extent = GetChildrenExtent(0, children.GetCount() - 1, axis);
    else
    {
        const int32_t index = children.IndexOf(children.FindByName(minimum.controlName), kChildOrderInsertion);
        if (index < 0)
            return S_OK;
        extent = GetChildrenExtent(index, index, axis);
    }
    if (!(extent > 0) || extent == s)
        return S_OK;
    const double limit = p + a * (s - extent) + minimum.rel * extent + minimum.abs;
    if (p > limit)
    {
        if (!(a > 0 && a <= 1))
            return E_FAIL;
        const double grow = NearestCoordinate((p - limit) / a);
        p = limit;
        s += grow;
    }
    else if (p + s < limit)
    {
        if (!(a >= 0 && a < 1))
            return E_FAIL;
        const double shift = NearestCoordinate(a * (limit - (p + s)) / (1 - a));
        p -= shift;
        s = NearestCoordinate(limit) - p;
    }
    return S_OK;
}

SVRESULT LControl::ComputeAxisMaxSize(int32_t axis, double& p, double& s)
{
    if (!layout)
        return E_INVALIDARG;
    const SizeLimitSpec& maximum = layout->GetMaxSize(axis);
    const double a = layout->GetPosition(axis).anchor;

    if (!maximum.relative)
    {
        // 0 is no maximum; a negative one is taken as none too (it could only
        // turn the control inside out).
        if (maximum.abs > 0 && s > maximum.abs)
        {
            p -= NearestCoordinate(a * (maximum.abs - s));
            s = maximum.abs;
        }
        return S_OK;
    }

    // Against the children's extent: the trailing edge is pulled back to the
    // limit when the limit lies inside the control, the anchor point kept
    // where it can be (the mirror of the minimum's growth); the control never
    // turns inside out.
    if (children.GetCount() == 0)
        return S_OK;
    double extent = 0;
    if (maximum.controlName == WideString(u"Children"))
        extent = GetChildrenExtent(0, children.GetCount() - 1, axis);
    else
    {
        const int32_t index = children.IndexOf(children.FindByName(maximum.controlName), kChildOrderInsertion);
        if (index < 0)
            return S_OK;
        extent = GetChildrenExtent(index, index, axis);
    }
    if (!(extent > 0) || extent == s)
        return S_OK;
    const double limit = p + a * (s - extent) + maximum.rel * extent + maximum.abs;
    if (!(p < limit && p + s > limit))
        return S_OK;
    if (!(a >= 0 && a < 1))
        return E_FAIL;
    const double anchorPoint = p + a * s;
    const double shift = NearestCoordinate(a * (limit - (p + s)) / (1 - a));
    double newPosition = p - shift;
    double newSize = NearestCoordinate(limit) - newPosition;
    if (newSize < 0)
    {
        newPosition = NearestCoordinate(anchorPoint);
        newSize = 0;
    }
    p = newPosition;
    s = newSize;
    return S_OK;
}

SVRESULT LControl::ComputeMinSize(RectD& rect)
{
    SVRESULT result = S_OK;
    for (int32_t axis = 0; axis < 2; ++axis)
    {
        // The Y rule measures the label at the width just found.
        const SVRESULT r = axis == 0 ? ComputeAxisMinSize(0, rect.x, rect.width, rect.height)
                                     : ComputeAxisMinSize(1, rect.y, rect.height, rect.width);
        if (r < 0)
            result = r;
    }
    return result;
}

bool LControl::FillsRootWindow() const
{
    return !parent && rootWindow && rootWindow->GetRootControlFillsClient() &&
           rootWindow->GetRootControl().Get() == this;
}

SVRESULT LControl::ComputeMaxSize(RectD& rect)
{
    SVRESULT result = S_OK;
    for (int32_t axis = 0; axis < 2; ++axis)
    {
        const SVRESULT r =
            ComputeAxisMaxSize(axis, axis == 0 ? rect.x : rect.y, axis == 0 ? rect.width : rect.height);
        if (r < 0)
            result = r;
    }
    return result;
}

SVRESULT LControl::UpdateLayout()
{
    LayoutReference reference;
    if (!GetLayoutReference(reference))
        return E_FAIL;
    RectD rect;
    ComputeLayoutRect(reference, rect);
    ComputeMinSize(rect);
    if (!FillsRootWindow())
        ComputeMaxSize(rect);
    Normalize(rect);
    return SetRect(PointT<double>(ClampCoordinate(rect.x), ClampCoordinate(rect.y)),
                   PointT<double>(ClampCoordinate(rect.width), ClampCoordinate(rect.height)));
}

void LControl::UpdateLayoutTree()
{
    std::vector<RCPtr<LControl>> pending;
    pending.push_back(RCPtr<LControl>(this));
    while (!pending.empty())
    {
        const RCPtr<LControl> control = std::move(pending.back());
        pending.pop_back();
        control->UpdateLayout();
        // Children in insertion order: pushed last first.
        const RCPtrArray<LControl>& items = control->children.GetItems();
        for (int32_t i = items.GetCount() - 1; i >= 0; --i)
        {
            if (const RCPtr<LControl>& child = items.GetItem(unsigned(i)))
                pending.push_back(child);
        }
    }
}

// ---------------------------------------------------------------------------
// Applying a rectangle

SVRESULT LControl::SetRect(const PointT<double>& position, const PointT<double>& size)
{
    // 1.
    if (frameRect.x == position.x && frameRect.y == position.y && frameRect.width == size.x &&
        frameRect.height == size.y)
        return 1;

    // 2, 3.
    BeginClientChange();
    const bool clip = ClipsToParent();
    Invalidate(RectD(0, 0, frameRect.width, frameRect.height), clip);
    if (unclippedDescendants > 0)
        InvalidateWithUnclipped();

    // 4.
    const bool sizeChanged =
        std::fabs(frameRect.width - size.x) >= kSizeEpsilon || std::fabs(frameRect.height - size.y) >= kSizeEpsilon;
    frameRect = RectD(position.x, position.y, size.x, size.y);
    InvalidateHitReach();
    const int32_t roundedWidth = RoundToInt32(size.x);
    const int32_t roundedHeight = RoundToInt32(size.y);
    looks.SetSize(roundedWidth, roundedHeight);

    // 5. The children follow the new size, then sizes that depend on them.
    if (sizeChanged && !layingOutChildren)
    {
        layingOutChildren = 1;
        for (int32_t i = 0; i < children.GetCount(); ++i)
        {
            const RCPtr<LControl> child = children.GetItems().GetItem(unsigned(i));
            if (child)
                child->OnRectChanged(roundedWidth, roundedHeight);
        }
        UpdateLayout();
        layingOutChildren = 0;
    }

    // 6. The later siblings, as long as they change; then the parent.
    if (parent)
    {
        const RCPtr<LControl> owner = parent;
        // A parent laying out all its children reaches the later ones next;
        // a running sibling walk goes on by itself.
        if (!owner->layingOutChildren && !owner->siblingCascade)
        {
            owner->siblingCascade = 1;
            int32_t index = owner->children.IndexOf(this, kChildOrderInsertion);
            if (index >= 0)
            {
                // Every later sibling is laid out once: one that changes
                // leaves the rest of the walk to this loop.
                for (++index; index < owner->children.GetCount(); ++index)
                {
                    const RCPtr<LControl> sibling = owner->children.GetItems().GetItem(unsigned(index));
                    if (sibling)
                        sibling->UpdateLayout();
                }
            }
            owner->siblingCascade = 0;
        }
        owner->OnChildRectChanged(RCPtr<LControl>(this));
    }

    // 7. A top control gives its window the new client rectangle.
    if (!parent && rootWindow)
    {
        if (IWindowOSServices* services = rootWindow->GetOSServices())
        {
            const PointT<int32_t> onScreen = services->ClientToScreen(PointT<double>::Round(position));
            rootWindow->SetClientRect(RectL(onScreen.x, onScreen.y, roundedWidth, roundedHeight));
        }
    }

    // 8. A control that shrinks to nothing gives the focus to its parent (a
    //    top control has no one to give it to).
    if ((!(size.x > 0) || !(size.y > 0)) && (hasFocus || containsFocus) && parent)
        parent->SetFocus(true);

    // 9, 10.
    Invalidate(RectD(0, 0, frameRect.width, frameRect.height), clip);
    if (unclippedDescendants > 0)
        InvalidateWithUnclipped();
    EndClientChange();
    return S_OK;
}

// ---------------------------------------------------------------------------
// Placement setters

bool LControl::SetAxisPlacement(int32_t axis, const PositionSpec& position, const SizeSpec& size)
{
    if (!layout || (axis != 0 && axis != 1))
        return false;
    const bool changed = !SpecsEqual(*layout, axis, position, size);
    const bool dockChanged = layout->GetPosition(axis).docked != position.docked;
    layout->SetAxisSpecs(axis, position, size);
    if (dockChanged && parent)
        parent->children.MarkChanged();
    UpdateLayout();
    return changed;
}

bool LControl::SetPlacement(const PositionSpec& xPosition, const SizeSpec& xSize, const PositionSpec& yPosition,
                            const SizeSpec& ySize)
{
    if (!layout)
        return false;
    const bool changed = !SpecsEqual(*layout, 0, xPosition, xSize) || !SpecsEqual(*layout, 1, yPosition, ySize);
    const bool dockChanged =
        layout->GetPosition(0).docked != xPosition.docked || layout->GetPosition(1).docked != yPosition.docked;
    layout->SetAxisSpecs(0, xPosition, xSize);
    layout->SetAxisSpecs(1, yPosition, ySize);
    if (dockChanged && parent)
        parent->children.MarkChanged();
    UpdateLayout();
    return changed;
}

bool LControl::SetAxisSizeLimits(int32_t axis, const SizeLimitSpec& minimum, const SizeLimitSpec& maximum)
{
    if (!layout || (axis != 0 && axis != 1))
        return false;
    const bool changed = layout->GetMinSize(axis) != minimum || layout->GetMaxSize(axis) != maximum;
    layout->SetAxisSizeLimits(axis, minimum, maximum);
    UpdateLayout();
    return changed;
}

// ---------------------------------------------------------------------------
// The root window's pending relayout

SVRESULT LRootWindow::RunPendingRelayout()
{
    if (!relayoutPending)
        return 1;
    relayoutPending = 0;
    if (const RCPtr<LControl> root = rootControl)
        root->UpdateLayoutTree();
    return S_OK;
}

} // namespace SV
