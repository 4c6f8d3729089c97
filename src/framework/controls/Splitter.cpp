// The splitters: the limits of a drag, the attached sibling resized along
// with the bar, the placement put back at the end, and the push back when
// the parent's layout changes.
#include "framework/controls/Splitter.h"

#include "framework/controlbase/BusyCursor.h"
#include "framework/render/FontText.h"
#include "framework/render/Look.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace SV
{

namespace
{

// The smallest change of a size that counts as one (the layout's own).
constexpr double kSizeEpsilon = 2.220446049250313e-15;

// Keeps the word-wrap flag of a control's current label, which measuring
// the control's minimum size may change, and puts it back.
class LabelWrapKeeper
{
public:
    explicit LabelWrapKeeper(LControl& control)
    {
        const int32_t index = control.GetCurrentLookIndex();
        if (index < 0)
            return;
        if (const RCPtr<LLook> look = control.GetLook(index))
            label = look->GetLabel();
        if (label)
            wrap = label->GetWordWrap();
    }
    ~LabelWrapKeeper()
    {
        if (label)
            label->SetWordWrap(wrap);
    }

    LabelWrapKeeper(const LabelWrapKeeper&) = delete;
    LabelWrapKeeper& operator=(const LabelWrapKeeper&) = delete;

private:
    RCPtr<LFontText> label;
    bool wrap = false;
};

// Puts an axis' placement records back into a layout, whatever happens
// meanwhile.
class AxisPlacementKeeper
{
public:
    AxisPlacementKeeper(LLayoutDescriptor& layout, int32_t axis) : layout(layout), axis(axis)
    {
        layout.GetAxisSpecs(axis, position, size);
    }
    ~AxisPlacementKeeper() { layout.SetAxisSpecs(axis, position, size); }

    AxisPlacementKeeper(const AxisPlacementKeeper&) = delete;
    AxisPlacementKeeper& operator=(const AxisPlacementKeeper&) = delete;

    LLayoutDescriptor& layout;
    int32_t axis;
    PositionSpec position;
    SizeSpec size;
};

// Whether a sibling's size or position on the axis is measured against the
// control named name, and the relative factor of that relation (its relative
// size for a size measured against it, else its relative position).  A
// sibling that only sits after it with a size of its own does not count.
bool MeasuredAgainst(const LControl& sibling, int32_t axis, const WideString& name, double& factor)
{
    const RCPtr<LLayoutDescriptor>& layout = sibling.GetLayout();
    if (!layout)
        return false;
    const PositionSpec& position = layout->GetPosition(axis);
    const SizeSpec& size = layout->GetSize(axis);
    if (size.target == kSizeToSibling && size.controlName == name)
    {
        factor = size.rel;
        return true;
    }
    if (position.target == kPositionToSibling && position.controlName == name && size.target != kSizeToSelf)
    {
        factor = position.rel;
        return true;
    }
    return false;
}

} // namespace

// ---------------------------------------------------------------------------
// Construction

LSplitterBase::LSplitterBase(const RCPtr<LControl>& parent, const WideString& name, int32_t orientation)
    : LControl(parent, name), orientation(orientation == 0 ? 0 : 1)
{
}

LSplitterBase::~LSplitterBase()
{
    attachedSibling = nullptr;
}

SVRESULT LSplitterBase::Initialize()
{
    const SVRESULT result = LControl::Initialize();
    SetHoverCursor(
        GetCursorByName(WideString(orientation == 0 ? u"UI_CURSOR_SIZE_NS" : u"UI_CURSOR_SIZE_WE")));
    return result;
}

// ---------------------------------------------------------------------------
// Measuring the siblings

double LSplitterBase::MinimumExtent(LControl& control, int32_t axis)
{
    const RCPtr<LLayoutDescriptor> layout = control.GetLayout();
    LControl::LayoutReference reference;
    if (!layout || (axis != 0 && axis != 1) || !control.GetLayoutReference(reference))
        return 0;
    // Laid out with a requested size of 0 on the axis, the rules of its
    // minimum (and maximum) size decide; the control itself stays put.
    RectD rect;
    {
        LabelWrapKeeper wrap(control);
        AxisPlacementKeeper saved(*layout, axis);
        SizeSpec measuring = saved.size;
        measuring.target = kSizeToSelf;
        measuring.controlName = WideString();
        measuring.rel = 0;
        measuring.abs = 0;
        layout->SetAxisSpecs(axis, saved.position, measuring);
        if (IsFailedResult(control.ComputeLayoutRect(reference, rect)))
            return 0;
        control.ComputeMinSize(rect);
        control.ComputeMaxSize(rect);
        Normalize(rect);
    }
    const double extent = rect.Extent(axis);
    return std::isfinite(extent) ? extent : 0;
}

double LSplitterBase::MaximumExtent(LControl& control, int32_t axis)
{
    double width = 0;
    double height = 0;
    control.GetMaxSize(width, height);
    const double extent = axis == 0 ? width : height;
    return std::isfinite(extent) ? extent : 0;
}

void LSplitterBase::CollectLimits(LControl* attached, double attachedSize, bool solved, double& low,
                                  double& high)
{
    const int32_t axis = GetMovingAxis();
    const double p = frameRect.Start(axis);

    // The attached sibling keeps its size between its minimum and maximum.
    if (attached != nullptr)
    {
        const double s = MinimumExtent(*attached, axis);
        const double m = MaximumExtent(*attached, axis);
        low = std::max(low, p - (attachedSize - s));
        if (m > 0)
            high = std::min(high, p + (m - attachedSize));
    }

    // So does every later sibling measured against the splitter.
    if (!parent || !layout)
        return;
    const int32_t order = layout->GetLayoutOrder();
    const RCPtrArray<LControl> siblings(parent->GetChildren().GetItems());
    for (int32_t i = 0; i < siblings.GetCount(); ++i)
    {
        const RCPtr<LControl>& c = siblings.GetItem(unsigned(i));
        if (!c || c.Get() == this || !c->GetLayout() || c->GetLayout()->GetLayoutOrder() <= order)
            continue;
        double r = 0;
        if (!MeasuredAgainst(*c, axis, name, r))
            continue;
        double u = c->GetFrameRect().Extent(axis);
        if (solved)
        {
            // Only a sibling that the layout holds at a limit pushes.
            LControl::LayoutReference reference;
            RectD rect;
            if (!c->GetLayoutReference(reference) || IsFailedResult(c->ComputeLayoutRect(reference, rect)))
                continue;
            RectD held = rect;
            {
                LabelWrapKeeper wrap(*c);
                c->ComputeMinSize(held);
                c->ComputeMaxSize(held);
            }
            if (!(std::fabs(held.Extent(axis) - rect.Extent(axis)) >= kSizeEpsilon))
                continue;
            u = rect.Extent(axis);
        }
        const double n = MinimumExtent(*c, axis);
        const double x = MaximumExtent(*c, axis);
        if (r != 0)
        {
            // It lies after the splitter: the splitter moving forward shrinks it.
            high = std::min(high, p + (u - n));
            if (x > 0)
                low = std::max(low, p - (x - u));
        }
        else
        {
            // It ends at the splitter: the splitter moving back shrinks it.
            low = std::max(low, p - (u - n));
            if (x > 0)
                high = std::min(high, p + (x - u));
        }
    }
}

// ---------------------------------------------------------------------------
// The drag

SVRESULT LSplitterBase::BeginDrag()
{
    const RCPtr<LControl> keep(this);
    const int32_t axis = GetMovingAxis();

    // 1.
    lowLimit = 0;
    highLimit = kMaxCoordinate;
    attachedSibling = nullptr;

    // 2, 3.
    if (layout)
    {
        PositionSpec position;
        SizeSpec size;
        layout->GetAxisSpecs(axis, position, size);
        if (position.target == kPositionToSibling && parent)
        {
            const RCPtr<LControl> sibling = parent->FindChildByName(position.controlName);
            if (sibling && sibling.Get() != this && sibling->GetLayout())
                attachedSibling = sibling;
        }
        if (attachedSibling)
        {
            // 3.1, 3.2: placed absolutely where it stands while it moves (the
            // sibling's name stays in the record for the way back).
            savedPositionAbs = position.abs;
            savedPositionRel = position.rel;
            PositionSpec absolute = position;
            absolute.target = kPlaceToClient;
            absolute.rel = 0;
            absolute.abs = frameRect.Start(axis) + double(position.anchor) * frameRect.Extent(axis);
            SetAxisPlacement(axis, absolute, size);
            // 3.3 to 3.5.
            savedAttachedSize = attachedSibling->GetLayout()->GetSize(axis).abs;
        }
    }

    // 3.4, 3.5 and 4.
    CollectLimits(attachedSibling.Get(), savedAttachedSize, false, lowLimit, highLimit);

    // 5. The limits bound the pointer, which grabbed the bar press - p
    //    pixels after its leading edge.
    const double shift = (axis == 0 ? pressPoint.x : pressPoint.y) - frameRect.Start(axis);
    lowLimit += shift;
    highLimit += shift;

    // 6.
    return LControl::BeginDrag();
}

SVRESULT LSplitterBase::ApplyDragOffset(const RCPtr<LPointWithModifiersParam>&)
{
    const RCPtr<LControl> sibling = attachedSibling;
    if (!sibling || !sibling->GetLayout())
        return S_OK;
    const int32_t axis = GetMovingAxis();
    PositionSpec position;
    SizeSpec size;
    sibling->GetLayout()->GetAxisSpecs(axis, position, size);
    size.abs = savedAttachedSize + (axis == 0 ? dragOffset.x : dragOffset.y);
    sibling->SetAxisPlacement(axis, position, size);
    return S_OK;
}

SVRESULT LSplitterBase::EndDrag()
{
    const RCPtr<LControl> keep(this);
    if (attachedSibling && layout)
    {
        const int32_t axis = GetMovingAxis();
        PositionSpec position;
        SizeSpec size;
        layout->GetAxisSpecs(axis, position, size);
        position.target = kPositionToSibling;
        position.abs = savedPositionAbs;
        position.rel = savedPositionRel;
        SetAxisPlacement(axis, position, size);
    }
    return LControl::EndDrag();
}

SVRESULT LSplitterBase::GetDragLimits(RectD& limits)
{
    // Within the rectangle given: the parent's visible client area still
    // bounds the pointer.
    const int32_t axis = GetMovingAxis();
    double& start = axis == 0 ? limits.x : limits.y;
    double& extent = axis == 0 ? limits.width : limits.height;
    const double low = std::max(start, lowLimit);
    double high = std::min(start + extent, highLimit);
    if (!(high >= low))
        high = low;
    start = low;
    extent = high - low;
    return S_OK;
}

SVRESULT LSplitterBase::OnConditionsChanged(const RCPtr<LConditionsParam>& param)
{
    if (!param)
        return E_INVALIDARG;
    const ControlConditions before = param->oldMask;
    const ControlConditions now = param->newMask;

    // 1, 2.
    if ((now & kConditionLeftDrag) != 0 && (before & kConditionLeftDrag) == 0)
        SetDragMode(3, orientation == 0 ? 0x2u : 0x1u);
    else if ((now & kConditionLeftDrag) == 0 && (before & kConditionLeftDrag) != 0)
        attachedSibling = nullptr;

    // 3.
    int32_t look = 0;
    if ((now & kConditionEnabled) == 0)
        look = 6;
    else
    {
        const bool dragging = (now & kConditionCapture) != 0 && (now & kConditionLeftDrag) != 0;
        const bool hovered = (now & kConditionHoverOrForced) != 0;
        if (dragging && hovered)
            look = 2;
        else if (dragging || (hovered && (now & kConditionCapture) == 0))
            look = 1;
        if ((now & kConditionHasFocus) != 0)
            look += 3;
    }
    SetLookIndex(look, true);
    return S_OK;
}

// ---------------------------------------------------------------------------
// The parent's layout changes

SVRESULT LSplitterBase::OnRectChanged(int32_t width, int32_t height)
{
    const RCPtr<LControl> keep(this);
    const SVRESULT result = LControl::OnRectChanged(width, height);
    if (!parent || !layout || pushingBack)
        return result;
    const int32_t axis = GetMovingAxis();

    // 1, 2.
    double low = 0;
    double high = kMaxCoordinate;
    RCPtr<LControl> attached;
    const PositionSpec& position = layout->GetPosition(axis);
    if (position.target == kPositionToSibling)
    {
        attached = parent->FindChildByName(position.controlName);
        if (attached.Get() == this || (attached && !attached->GetLayout()))
            attached = nullptr;
    }
    const double attachedSize = attached ? attached->GetLayout()->GetSize(axis).abs : 0.0;

    // 3.
    CollectLimits(attached.Get(), attachedSize, true, low, high);

    // 4, 5.
    if (low > high)
        std::swap(low, high);
    const double at = frameRect.Start(axis);
    double d = 0;
    if (at < low)
        d = low - at;
    else if (at > high)
        d = high - at;

    // 6. The attached sibling moves the splitter to the nearer limit.
    if (d != 0 && std::isfinite(d) && attached)
    {
        pushingBack = true;
        try
        {
            PositionSpec siblingPosition;
            SizeSpec siblingSize;
            attached->GetLayout()->GetAxisSpecs(axis, siblingPosition, siblingSize);
            siblingSize.abs += d;
            attached->SetAxisPlacement(axis, siblingPosition, siblingSize);
            // While the parent lays out its children the later ones are
            // measured against the splitter: it follows the sibling now.
            UpdateLayout();
        }
        catch (...)
        {
            pushingBack = false;
            throw;
        }
        pushingBack = false;
    }
    return result;
}

// ---------------------------------------------------------------------------
// Create functions

void CreateSplitterH(RCPtr<LControl>& out, const RCPtr<LControl>& parent,
                     const RCPtr<LControlDescriptor>& descriptor)
{
    CreateControlOfClass<LSplitterH>(out, parent, descriptor);
}

void CreateSplitterV(RCPtr<LControl>& out, const RCPtr<LControl>& parent,
                     const RCPtr<LControlDescriptor>& descriptor)
{
    CreateControlOfClass<LSplitterV>(out, parent, descriptor);
}

} // namespace SV
