// LScrollView: the client extent, the bars and scrolling.
#include "framework/controlbase/ScrollView.h"

#include "framework/controlbase/RootWindow.h"

#include <algorithm>
#include <cmath>

namespace SV
{

namespace
{

// The smallest change of an extent that counts as one.
constexpr double kExtentEpsilon = 2.220446049250313e-15;
// A bar's mapped value is a whole number of steps give or take the error of
// the normalised round trip; below this it still counts as that step.
constexpr double kStepTolerance = 1e-7;

// Axis 0 replaces x and any other value replaces y; the other coordinate is carried over, so a
// scroll along one axis leaves the other axis where it was.
PointT<double> WithAxis(const PointT<double>& p, int32_t axis, double v)
{
    return axis == 0 ? PointT<double>(v, p.y) : PointT<double>(p.x, v);
}

// Shown: the layout is visible and the frame has an area.
bool IsShown(const LControl* control)
{
    // A null control counts as not shown, so callers may pass the pointer of an absent bar without
    // a test of their own.
    if (control == nullptr)
        return false;
    const RCPtr<LLayoutDescriptor>& layout = control->GetLayout();
    const RectD& frame = control->GetFrameRect();
    return layout && layout->IsVisible() && frame.width > 0 && frame.height > 0;
}

// The whole number of steps a mapped bar value stands for.
double WholeSteps(double mapped)
{
    // Written as a negated comparison so that a NaN gives 0 steps too, as zero and negative values
    // do.
    if (!(mapped > 0))
        return 0;
    // With the tolerance 2.99999999 counts as 3 steps, while 2.5 is still cut to 2.
    return std::trunc(mapped + kStepTolerance);
}

} // namespace

LScrollView::LScrollView(const RCPtr<LControl>& parent, const WideString& name) : LControl(parent, name) {}

LScrollView::~LScrollView()
{
    corner = nullptr;
    vBar = nullptr;
    hBar = nullptr;
    scrollHandler = nullptr;
}

// ---------------------------------------------------------------------------
// Creation

SVRESULT LScrollView::Initialize()
{
    // When this fails scrollHandler stays null, which is why the notification methods and
    // ListenToBar all test it.
    const SVRESULT result = LControl::Initialize();
    if (result < 0)
        return result;
    // Has to exist before SetUpScrollBars: ListenToBar returns silently without it, and the bars
    // would then never move the view.
    scrollHandler = LNotificationHandler<LScrollView>::Create(this);
    FindScrollParts();
    SetUpScrollBars();
    return S_OK;
}

void LScrollView::FindScrollParts()
{
    corner = FindChildByName(WideString(u"corner"));
    const RCPtr<LControl> h = FindChildByName(WideString(u"hBar"));
    hBar = RCPtr<LScrollbarBase>(dynamic_cast<LScrollbarBase*>(h.Get()));
    const RCPtr<LControl> v = FindChildByName(WideString(u"vBar"));
    vBar = RCPtr<LScrollbarBase>(dynamic_cast<LScrollbarBase*>(v.Get()));
}

SVRESULT LScrollView::ReadCreateParams()
{
    const SVRESULT result = LControl::ReadCreateParams();
    // The table is read even when the control's step returned a failure; that result is still what
    // the caller gets.
    const RCPtr<LStringTable> params = descriptor ? descriptor->GetCreateParams() : RCPtr<LStringTable>();
    if (params)
    {
        WideString text;
        int32_t mode = 0;
        // The two texts form a bit mask, X as 1 and Y as 2, so both together give the 3 that
        // ApplyAutoClientExtent takes as "width and height".
        if (params->GetString(u"AUTO_CLIENT_EXTENT_X", text) && IsTrueText(text))
            mode |= 1;
        text = WideString();
        if (params->GetString(u"AUTO_CLIENT_EXTENT_Y", text) && IsTrueText(text))
            mode |= 2;
        // A table that is present replaces an earlier mode, even with 0 when neither text is true;
        // without a table the mode and deltas stay as they were.
        autoExtentMode = mode;
        autoExtentDeltaX = 0;
        autoExtentDeltaY = 0;
        ApplyAutoClientExtent();
    }
    return result;
}

void LScrollView::SetUpScrollBars()
{
    // Zero stands for "not known yet": x is the vertical bar's width and y the horizontal bar's
    // height, and each one the corner does not supply is read from its own bar below.
    barThickness = PointT<double>(0, 0);
    if (corner)
    {
        const RCPtr<LControlDescriptor>& cornerDescriptor = corner->GetDescriptor();
        // The thickness comes from the skin's layout and not from the corner's live frame, because
        // ShowScrollBar sets the live size to 0 when it hides a bar.
        const RCPtr<LLayoutDescriptor> skinLayout =
            cornerDescriptor ? cornerDescriptor->GetLayoutDescriptor() : RCPtr<LLayoutDescriptor>();
        if (skinLayout)
            barThickness = PointT<double>(skinLayout->GetSize(0).abs, skinLayout->GetSize(1).abs);
    }
    if (hBar)
    {
        ListenToBar(hBar);
        if (barThickness.y == 0)
            barThickness.y = hBar->GetFrameRect().height;
    }
    if (vBar)
    {
        ListenToBar(vBar);
        if (barThickness.x == 0)
            barThickness.x = vBar->GetFrameRect().width;
    }
    // Comes after the measuring, since this call may shrink the corner or a bar to 0 and needs the
    // thickness to show one again.
    UpdateScrollBarVisibility();
}

void LScrollView::ListenToBar(const RCPtr<LScrollbarBase>& bar)
{
    if (!scrollHandler || !bar)
        return;
    const RCPtr<LNotificationDistributor> sender(bar.Get());
    // SetUpScrollBars runs again at each skin change, often with the same bars; without this test
    // a bar's handler would be registered once more each time.
    if (scrollHandler->HasHandler(sender, NID_VALUE_CHANGE))
        return;
    scrollHandler->RegisterHandler(&LScrollView::OnScrollBarValueChanged, sender, NID_VALUE_CHANGE);
}

SVRESULT LScrollView::ApplyDescriptor(const RCPtr<LControlDescriptor>& newDescriptor)
{
    if (!created)
        return LControl::ApplyDescriptor(newDescriptor);
    const RCPtr<LControl> keep(this);
    const int32_t savedMode = autoExtentMode;
    // Mode 0 makes ApplyAutoClientExtent return at once, so the extent does not follow children
    // that are only half way through the change of skin.
    autoExtentMode = 0;
    // While the parts take their new skins the bars are not sized: the
    // thickness is still the old skin's, and a bar shown with it would keep
    // it.
    const uint8_t savedUpdating = updatingScrollBars;
    updatingScrollBars = 1;
    const SVRESULT result = LControl::ApplyDescriptor(newDescriptor);
    // Must be restored before SetUpScrollBars, whose call of UpdateScrollBarVisibility would
    // otherwise return without doing anything.
    updatingScrollBars = savedUpdating;
    // The new skin may name other parts.
    FindScrollParts();
    SetUpScrollBars();
    autoExtentMode = savedMode;
    // The first pass with the new skin measured no children because the mode was 0; with the mode
    // back, the extent and then the bars are brought up to date.
    ApplyAutoClientExtent();
    UpdateScrollBarVisibility();
    EndClientChange();
    return result;
}

// ---------------------------------------------------------------------------
// Notifications

int LScrollView::ReceiveNotification(const RCPtr<LNotificationDistributor>& sender,
                                     const RCPtr<LNotification>& notification)
{
    if (scrollHandler)
    {
        // Any result other than 0 ends the handling here; the control's own table is asked only
        // about what this view did not take.
        const int handled = scrollHandler->Dispatch(sender, notification);
        if (handled != 0)
            return handled;
    }
    return LControl::ReceiveNotification(sender, notification);
}

int LScrollView::UnregisterNotification(const RCPtr<LNotificationDistributor>& distributor, const char16_t* idText)
{
    if (scrollHandler)
        scrollHandler->RemoveHandler(distributor, idText);
    return LControl::UnregisterNotification(distributor, idText);
}

int LScrollView::OnScrollBarValueChanged(const RCPtr<LNotificationDistributor>& sender,
                                         const RCPtr<LNotification>&)
{
    for (int32_t axis = 0; axis < 2; ++axis)
    {
        const RCPtr<LScrollbarBase>& bar = GetBar(axis);
        // The bar is converted to its distributor base before the comparison, because the address
        // of a base part can differ from that of the whole object.
        if (!bar || sender.Get() != static_cast<LNotificationDistributor*>(bar.Get()))
            continue;
        const double mapped = bar->GetMappedValue(bar->GetValue());
        // A step axis turns the value into whole steps and then pixels: with a step size of 20, a
        // mapped 2.99999999 is 3 steps and scrolls to 60. A pixel axis has its mapped value in
        // pixels already.
        const double position =
            IsStepScrolling(axis) ? WholeSteps(mapped) * (axis == 0 ? stepSizeX : stepSizeY) : NearestCoordinate(mapped);
        SetScrollOffset(WithAxis(scrollOffset, axis, position));
        break;
    }
    // Returns 1 even when the sender is neither of the present bars.
    return 1;
}

// ---------------------------------------------------------------------------
// Extent

SVRESULT LScrollView::SetClientExtent(double width, double height)
{
    // Both axes must be unchanged to stop here. Near 100 neighbouring doubles lie about 1.4e-14
    // apart, so for extents of that size or more the test amounts to exact equality.
    if (std::fabs(width - clientExtent.x) < kExtentEpsilon && std::fabs(height - clientExtent.y) < kExtentEpsilon)
        return S_FALSE;
    clientExtent = PointT<double>(width, height);
    // Holds a reference to the view, since a receiver of the notification below may drop the last
    // other one.
    const RCPtr<LControl> keep(this);
    // Runs before the notification, so that receivers find the bars already fitted to the new
    // extent, unless a bar update is under way and does that itself.
    OnClientExtentChanged();
    Send(LNotification::Create(NID_CLIENT_EXTENT_CHANGE));
    return S_OK;
}

SVRESULT LScrollView::SetAutoClientExtent(int32_t mode, int32_t deltaX, int32_t deltaY)
{
    autoExtentMode = mode;
    autoExtentDeltaX = deltaX;
    autoExtentDeltaY = deltaY;
    // Setting mode 0 does not reset the extent: nothing is applied and the last size stays in
    // force.
    ApplyAutoClientExtent();
    return S_OK;
}

PointT<int32_t> LScrollView::GetContentSize() const
{
    // Starting from 0 means that children wholly left of or above the origin add nothing: x -50
    // with width 30 ends at -20 and the result stays 0.
    int64_t width = 0;
    int64_t height = 0;
    const RCPtrArray<LControl>& items = children.GetItems();
    for (int32_t i = items.GetCount() - 1; i >= 0; --i)
    {
        const LControl* child = items.GetItem(unsigned(i)).Get();
        if (child == nullptr)
            continue;
        const RectL r = RectD::Round(child->GetFrameRect());
        // Edges are added in 64 bits, so a large position plus a size cannot overflow; the sum is
        // cut to INT32_MAX only on return. Children at x 10 with width 90 and at x 50 with width
        // 100 give 150.
        if (!child->IsDocked(0))
            width = std::max(width, int64_t(r.x) + r.width);
        if (!child->IsDocked(1))
            height = std::max(height, int64_t(r.y) + r.height);
    }
    return PointT<int32_t>(int32_t(std::min<int64_t>(width, INT32_MAX)), int32_t(std::min<int64_t>(height, INT32_MAX)));
}

SVRESULT LScrollView::ApplyAutoClientExtent()
{
    if (autoExtentMode == 0)
        return S_FALSE;
    const PointT<int32_t> content = GetContentSize();
    // The content size becomes a double before the delta is added, so the sum cannot overflow an
    // int32_t.
    const double width = ClampCoordinate(double(content.x) + autoExtentDeltaX);
    const double height = ClampCoordinate(double(content.y) + autoExtentDeltaY);
    switch (autoExtentMode)
    {
    // Modes 1 and 2 pass the current extent for the axis that does not follow the children, which
    // keeps a size set by hand there.
    case 1:
        return SetClientExtent(width, clientExtent.y);
    case 2:
        return SetClientExtent(clientExtent.x, height);
    case 3:
        return SetClientExtent(width, height);
    default:
        return S_OK;
    }
}

SVRESULT LScrollView::OnClientExtentChanged()
{
    // No control of the program renders into a cache of its own content, so
    // there is no cached view to bring up to the new extent.
    UpdateScrollBarVisibility();
    return S_OK;
}

SVRESULT LScrollView::OnClientRectChanged()
{
    return S_OK;
}

SVRESULT LScrollView::OnScrollBarShown(int32_t)
{
    return S_OK;
}

// ---------------------------------------------------------------------------
// Bars

void LScrollView::GetScrollBarSizes(double& width, double& height) const
{
    if (corner)
    {
        width = corner->GetFrameRect().width;
        height = corner->GetFrameRect().height;
        return;
    }
    width = vBar ? vBar->GetFrameRect().width : 0;
    height = hBar ? hBar->GetFrameRect().height : 0;
}

bool LScrollView::IsScrollBarShown(int32_t axis) const
{
    return IsShown(GetBar(axis).Get());
}

bool LScrollView::IsStepScrolling(int32_t axis) const noexcept
{
    // A step below one pixel scrolls by pixels.
    return axis == 0 ? (stepScrollX != 0 && stepSizeX >= 1) : (stepScrollY != 0 && stepSizeY >= 1);
}

void LScrollView::SetStepScroll(int32_t axis, bool enabled, int32_t size)
{
    if (axis == 0)
    {
        stepScrollX = enabled ? 1 : 0;
        stepSizeX = size;
    }
    else
    {
        stepScrollY = enabled ? 1 : 0;
        stepSizeY = size;
    }
    // A pixel axis gives its bar a range in pixels and a step axis one in steps, so a change of
    // mode has to rewrite the bar's range, steps and value.
    LayoutScrollBars();
}

SVRESULT LScrollView::UpdateScrollBarVisibility()
{
    // Sizing the bars and applying the extent both lead back here through OnClientExtentChanged;
    // the flag turns those inner calls away.
    if (updatingScrollBars)
        return S_FALSE;
    updatingScrollBars = 1;
    const RCPtr<LControl> keep(this);

    // Which bar is on now: the corner's size across it (or the bar's own).
    const LControl* vSizer = corner ? corner.Get() : vBar.Get();
    const LControl* hSizer = corner ? corner.Get() : hBar.Get();
    const bool vWasOn = vSizer != nullptr && vSizer->GetFrameRect().width > 0;
    const bool hWasOn = hSizer != nullptr && hSizer->GetFrameRect().height > 0;

    const RectD before = GetClientRect();
    // Adds the bar that is on back to the client size, giving the room there would be with no
    // bars: 183 visible plus a bar of 17 is 200. Judging by the reduced size would make the answer
    // depend on which bars are on now.
    const double fullWidth = before.width + (vWasOn ? barThickness.x : 0);
    const double fullHeight = before.height + (hWasOn ? barThickness.y : 0);

    // Measures the children first, so the decision below uses their current size; the bar update
    // this may trigger returns at the flag.
    ApplyAutoClientExtent();

    // Equal sizes need no bar.
    bool vNeeded = clientExtent.y > fullHeight;
    // Each bar takes room from the other axis. With 200 x 100 free and bars of 17, an extent of
    // 190 x 120 needs the vertical bar, which leaves 183 and so calls for the horizontal one too.
    // An extent of 210 x 95 needs the horizontal bar first, which leaves 83 and brings in the
    // vertical one.
    const bool hNeeded = clientExtent.x > fullWidth - (vNeeded ? barThickness.x : 0);
    if (hNeeded && !vNeeded)
        vNeeded = clientExtent.y > fullHeight - barThickness.y;

    ShowScrollBar(1, vNeeded);
    ShowScrollBar(0, hNeeded);
    // Follows the showing and hiding, because the ranges are computed from GetClientRect, which
    // takes off the shown bars.
    LayoutScrollBars();

    const bool vIsOn = vSizer != nullptr && vSizer->GetFrameRect().width > 0;
    const bool hIsOn = hSizer != nullptr && hSizer->GetFrameRect().height > 0;
    if (vIsOn != vWasOn)
        OnScrollBarShown(1);
    if (hIsOn != hWasOn)
        OnScrollBarShown(0);

    const RectD after = GetClientRect();
    if (after.x != before.x || after.y != before.y || after.width != before.width || after.height != before.height)
        OnClientRectChanged();

    // Children may have been laid out again for the new client area. The flag is still set, so a
    // changed extent is stored and announced without the bars being decided again.
    ApplyAutoClientExtent();
    // Can be cleared outright instead of restored, since the test at the top lets only a call that
    // found it 0 get this far.
    updatingScrollBars = 0;
    return S_OK;
}

void LScrollView::ShowScrollBar(int32_t axis, bool show)
{
    const RCPtr<LScrollbarBase>& bar = GetBar(axis);
    if (!bar || IsShown(bar.Get()) == show)
        return;
    // With a corner both bars share one sizer: its height switches the horizontal bar and its
    // width the vertical one.
    const RCPtr<LControl> sizer = corner ? corner : RCPtr<LControl>(bar.Get());
    const RCPtr<LLayoutDescriptor>& sizerLayout = sizer->GetLayout();
    if (!sizerLayout)
        return;
    // The axis across the bar: Y for the horizontal bar, X for the vertical.
    const int32_t across = axis == 0 ? 1 : 0;
    const PositionSpec position = sizerLayout->GetPosition(across);
    // Starts from the present size, so that only the target and the absolute part change; the
    // thickness is cut to whole pixels, 17.6 becoming 17.
    SizeSpec size = sizerLayout->GetSize(across);
    size.target = kSizeToSelf;
    size.abs = show ? std::trunc(across == 0 ? barThickness.x : barThickness.y) : 0.0;
    sizer->SetAxisPlacement(across, position, size);
}

void LScrollView::LayoutScrollBars()
{
    const RCPtr<LControl> keep(this);
    for (int32_t axis = 0; axis < 2; ++axis)
    {
        // Keeps its own reference instead of using the member, because setting values and
        // scrolling can run handlers that replace the bar.
        const RCPtr<LScrollbarBase> bar = GetBar(axis);
        if (!bar || !bar->GetParent())
            continue;
        const RectD client = GetClientRect();
        const double view = client.Extent(axis);
        const double extent = clientExtent.Along(axis);

        if (!IsStepScrolling(axis))
        {
            float proportion = 1.0f;
            float page = 1.0f;
            if (extent > view)
            {
                // With 200 of 1000 pixels visible the thumb covers 0.2 and a page is 200 / 800 =
                // 0.25 of the travel. With 200 of 250 a page would be 4 travels and is held to 1.
                proportion = float(view) / float(extent);
                page = std::clamp(float(view) / float(extent - view), 0.0f, 1.0f);
            }
            const double range = std::max(0.0, extent - view);
            bar->SetValueRange(0, range, 0);
            bar->SetPageProportion(proportion);
            bar->UpdateThumbSize();
            bar->SetPageStep(page);
            bar->SetLineStep(double(page) / 10.0);
            // Here the offset follows the bar: its value is a fraction of the range, so 0.5 of a
            // range of 800 gives 400. When the range drops to 0 the view returns to the start.
            const double position = std::max(0.0, NearestCoordinate(range * bar->GetValue()));
            if (position != scrollOffset.Along(axis))
                SetScrollOffset(WithAxis(scrollOffset, axis, position));
            continue;
        }

        const double step = axis == 0 ? stepSizeX : stepSizeY;
        // Counts whole steps only. An extent of 1000 and a view of 210 with steps of 20 give 50 in
        // all and 10 visible, so a row cut off at the edge does not count as seen. IsStepScrolling
        // has ensured a step of at least 1, so the division is sound.
        const double total = std::trunc(extent / step);
        const double visible = std::trunc(view / step);
        double line = 1.0;
        double proportion = 1.0;
        if (total > visible)
        {
            // The bar's value runs from 0 to 1, so one step is a fraction of the travel: with 50
            // steps and 10 visible it is 1 / 40 = 0.025, and a page of 10 steps is 0.25.
            line = 1.0 / (total - visible);
            proportion = visible / total;
        }
        const double page = std::min(1.0, visible * line);
        bar->SetLineStep(line);
        bar->SetPageStep(page);
        bar->SetPageProportion(proportion);
        bar->UpdateThumbSize();
        // Read before SetValueRange, because the mapped value depends on the range; read
        // afterwards, the same bar value would stand for another row.
        const double at = WholeSteps(bar->GetMappedValue(bar->GetValue()));
        const double last = total > visible ? total - visible : 0.0;
        bar->SetValueRange(0, last, 0);
        // The row is kept where possible and cut to the new last one: row 30 becomes 25 when only
        // 25 steps of travel remain. The handler is not silenced, so a value change scrolls the
        // view through OnScrollBarValueChanged.
        bar->SetValue(bar->GetNormalizedValue(std::min(at, last)));
    }
}

// ---------------------------------------------------------------------------
// LControl operations

SVRESULT LScrollView::BeginClientChange()
{
    // Set before the control's step, so that children it moves do not start extent and bar updates
    // through InvalidateChildArea.
    inClientChange = 1;
    return LControl::BeginClientChange();
}

SVRESULT LScrollView::EndClientChange()
{
    const RCPtr<LControl> keep(this);
    const SVRESULT result = LControl::EndClientChange();
    inClientChange = 0;
    // Catches up on what InvalidateChildArea held back during the change; the flag is cleared
    // first.
    ApplyAutoClientExtent();
    UpdateScrollBarVisibility();
    return result;
}

SVRESULT LScrollView::OnScrollOffsetChanged(const PointT<double>& oldOffset, const PointT<double>& newOffset)
{
    const RCPtr<LControl> keep(this);
    const RectD client = GetClientRect();
    for (int32_t axis = 0; axis < 2; ++axis)
    {
        const RCPtr<LScrollbarBase> bar = GetBar(axis);
        if (!bar)
            continue;
        const double range = std::max(0.0, clientExtent.Along(axis) - client.Extent(axis));
        // Turns the offset into the bar's fraction, 200 of a range of 800 being 0.25; an axis with
        // nothing to scroll gives 0 instead of dividing by zero.
        const double value = range > 0 ? newOffset.Along(axis) / range : 0.0;
        const RCPtr<LNotificationDistributor> sender(bar.Get());
        // The handler is silenced only where one is registered for this bar; otherwise the value
        // is set directly.
        if (scrollHandler && scrollHandler->HasHandler(sender, NID_VALUE_CHANGE))
        {
            // The view is moving the bar: it must not hear the bar back.
            CAutoNotificationDisabler<LScrollView> silence(scrollHandler, sender, NID_VALUE_CHANGE);
            bar->SetValue(value);
        }
        else
        {
            bar->SetValue(value);
        }
    }
    return LControl::OnScrollOffsetChanged(oldOffset, newOffset);
}

SVRESULT LScrollView::SetScrollOffset(const PointT<double>& offset)
{
    const RCPtr<LControl> keep(this);
    // Scrolls can nest, as a bar's handler also ends here, so the earlier value is saved and put
    // back; clearing the flag would end the outer scroll's protection too early.
    const uint8_t saved = settingScrollOffset;
    settingScrollOffset = 1;
    // Each docked child is laid out again by the scroll in turn; one that
    // moves need not lay out all its later siblings as well (an undocked
    // sibling placed against it keeps its place, a docked one is reached by
    // the scroll itself).
    const uint8_t savedCascade = siblingCascade;
    siblingCascade = 1;
    const SVRESULT result = LControl::SetScrollOffset(offset);
    siblingCascade = savedCascade;
    settingScrollOffset = saved;
    return result;
}

SVRESULT LScrollView::InvalidateChildArea(const RCPtr<LControl>& child)
{
    if (!updatingScrollBars && !settingScrollOffset && !inClientChange && child)
    {
        // GetContentSize counts such a child on neither axis, so measuring the content again would
        // show nothing new; the bars are checked instead.
        if (child->IsDocked(0) && child->IsDocked(1))
            UpdateScrollBarVisibility();
        else
            ApplyAutoClientExtent();
    }
    return LControl::InvalidateChildArea(child);
}

SVRESULT LScrollView::GetMaxSize(double& width, double& height)
{
    width = 0;
    height = 0;
    if (!layout)
        return S_OK;
    const bool xToControl = layout->GetMaxSize(0).relative;
    const bool yToControl = layout->GetMaxSize(1).relative;
    // The children are measured only when at least one axis needs it; an axis with an absolute
    // maximum ignores the result.
    const PointT<int32_t> content = (xToControl || yToControl) ? GetContentSize() : PointT<int32_t>(0, 0);
    width = xToControl ? double(content.x) : layout->GetMaxSize(0).abs;
    height = yToControl ? double(content.y) : layout->GetMaxSize(1).abs;
    return S_OK;
}

RectD LScrollView::GetScrollRange()
{
    const RectD client = GetClientRect();
    // An extent of 0 or less means no limit has been set, so scrolling is bounded only by the
    // largest coordinate. An extent of 1000 in a client width of 200 gives 800, and one of 150
    // gives 0.
    const double maxX = clientExtent.x > 0 ? std::max(0.0, clientExtent.x - client.width) : kMaxCoordinate;
    const double maxY = clientExtent.y > 0 ? std::max(0.0, clientExtent.y - client.height) : kMaxCoordinate;
    return RectD(0, 0, maxX, maxY);
}

RectD LScrollView::GetClientRect()
{
    RectD rect = GetClientArea(-1);
    double barWidth = 0;
    double barHeight = 0;
    GetScrollBarSizes(barWidth, barHeight);
    if (IsShown(vBar.Get()))
        rect.width -= barWidth;
    if (IsShown(hBar.Get()))
        rect.height -= barHeight;
    // A frame smaller than its bars gives an empty client area, never a negative one: 10 wide less
    // a bar of 17 is 0.
    rect.width = std::max(0.0, rect.width);
    rect.height = std::max(0.0, rect.height);
    return rect;
}

SVRESULT LScrollView::OnChildRemoved(const RCPtr<LControl>& child, int32_t index)
{
    if (GetRootWindow())
        ApplyAutoClientExtent();
    return LControl::OnChildRemoved(child, index);
}

RectD LScrollView::GetViewRect()
{
    const RectD area = GetClientArea(-1);
    const RectD bounds = GetChildrenBounds();
    const double x = std::max(0.0, scrollOffset.x);
    const double y = std::max(0.0, scrollOffset.y);
    // Cut to what is left of the children past the offset: with 200 visible and children ending at
    // 1000, an offset of 900 gives 100. An offset beyond the end still gives 1, so the rectangle
    // is never empty.
    const double width = std::max(1.0, std::min(area.width, bounds.x + bounds.width - x));
    const double height = std::max(1.0, std::min(area.height, bounds.y + bounds.height - y));
    return RectD(x, y, width, height);
}

// ---------------------------------------------------------------------------
// Into view

bool LScrollView::ScrollRectIntoView(const RectD& rect)
{
    const RCPtr<LControl> keep(this);
    const RectD client = GetClientRect();
    PointT<double> offset = scrollOffset;
    for (int32_t axis = 0; axis < 2; ++axis)
    {
        if (!IsScrollBarShown(axis) || IsStepScrolling(axis))
            continue;
        const double view = client.Extent(axis);
        const double start = rect.Start(axis);
        const double end = start + rect.Extent(axis);
        double at = offset.Along(axis);
        // The end is handled first and the start second, so the start wins when both cannot fit.
        // In a view of 200 at offset 100, a rectangle from 350 to 400 moves it to 200; one from 50
        // to 350 moves it to 150 and then back to 50.
        if (end > at + view)
            at = end - view;
        if (start < at)
            at = start;
        const double range = std::max(0.0, clientExtent.Along(axis) - view);
        offset = WithAxis(offset, axis, std::clamp(NearestCoordinate(at), 0.0, range));
    }
    // Exact comparison works here because an axis that was skipped still holds the copied value.
    if (offset.x == scrollOffset.x && offset.y == scrollOffset.y)
        return false;
    SetScrollOffset(offset);
    return true;
}

void LScrollView::BringIntoView(const RCPtr<LControl>& control)
{
    if (!control)
        return;
    const RCPtr<LControl> keep(control);
    for (RCPtr<LControl> above = control->GetParent(); above; above = above->GetParent())
    {
        LScrollView* view = dynamic_cast<LScrollView*>(above.Get());
        // A view without a shown bar is passed over, but the walk goes on to the views around it.
        if (view == nullptr || (!view->IsScrollBarShown(0) && !view->IsScrollBarShown(1)))
            continue;
        // The control's frame in the view's content coordinates (each view
        // scrolled so far has moved it).
        const PointT<double> at = control->GetOriginInRoot();
        const PointT<double> origin = view->GetOriginInRoot();
        const RectD client = view->GetClientArea(-1);
        const RectD& frame = control->GetFrameRect();
        // Adding the offset undoes the scroll already applied: a control at 320 in the root, in a
        // view at 100 with a client origin of 2 and an offset of 50, lies at 268 in the content.
        view->ScrollRectIntoView(RectD(at.x - origin.x - client.x + view->scrollOffset.x,
                                       at.y - origin.y - client.y + view->scrollOffset.y, frame.width,
                                       frame.height));
    }
}

// ---------------------------------------------------------------------------
// The wheel

void LScrollView::StepBar(const RCPtr<LScrollbarBase>& bar, bool add, bool page)
{
    if (!bar)
        return;
    const double step = page ? bar->GetPageStep() : bar->GetLineStep();
    // Steps are fractions of the bar's travel: a line step of 0.025 over a range of 800 pixels is
    // 20 pixels. The view itself moves only through the bar's value-change handler.
    bar->SetValue(add ? bar->GetValue() + step : bar->GetValue() - step);
}

SVRESULT LScrollView::OnMouseWheel(LMouseWheelParam& param)
{
    const bool vShown = IsScrollBarShown(1);
    const bool hShown = IsScrollBarShown(0);
    if (!vShown && !hShown)
        return S_FALSE;
    const RCPtr<LControl> keep(this);
    RCPtr<LScrollbarBase> bar;
    if (vShown && hShown)
        bar = (param.modifiers & kMouseModAlt) != 0 ? hBar : vBar;
    else
        bar = vShown ? vBar : hBar;
    // Turning the wheel towards the user raises the bar's value, which moves the view towards the
    // end of the content.
    StepBar(bar, param.direction == kWheelTowardsUser, (param.modifiers & kMouseModShift) != 0);
    return S_OK;
}

SVRESULT LScrollView::OnMouseWheelHorizontal(LMouseWheelParam& param)
{
    const bool vShown = IsScrollBarShown(1);
    const bool hShown = IsScrollBarShown(0);
    if (!vShown && !hShown)
        return S_FALSE;
    const RCPtr<LControl> keep(this);
    // The horizontal wheel prefers the horizontal bar and falls back to the vertical one, so it
    // still scrolls a view that has only that; Alt plays no part here.
    const RCPtr<LScrollbarBase> bar = hShown ? hBar : vBar;
    StepBar(bar, param.direction == kWheelLeft, (param.modifiers & kMouseModShift) != 0);
    return S_OK;
}

void CreateScrollView(RCPtr<LControl>& out, const RCPtr<LControl>& parent, const RCPtr<LControlDescriptor>& descriptor)
{
    CreateControlOfClass<LScrollView>(out, parent, descriptor);
}

} // namespace SV
