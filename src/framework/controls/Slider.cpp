// LSlider and LCenteredSlider: the markers and the thumb, placing the thumb
// by value, the drag along the track, track clicks and their auto-repeat,
// the arrow keys, the wheel and the looks.
#include "framework/controls/Slider.h"

#include "framework/controlbase/Button.h"
#include "framework/controlbase/FrameworkApp.h"
#include "framework/controlbase/InputParams.h"
#include "framework/controlbase/KeyCode.h"
#include "framework/controlbase/RootWindow.h"
#include "framework/render/Look.h"
#include "framework/skin/ControlFactory.h"

#include <algorithm>
#include <climits>
#include <cmath>

namespace SV
{

namespace
{

// The skin children the slider looks up. The two markers serve by their positions alone and are
// hidden once set up; a missing thumb is made from thumbStart by CreateThumb.
constexpr char16_t kThumbName[] = u"thumb";
constexpr char16_t kThumbStartName[] = u"thumbStart";
constexpr char16_t kThumbEndName[] = u"thumbEnd";

// The first auto-repeat step waits this long after the press, the later ones
// come this often (seconds).
constexpr double kFirstRepeatDelay = 0.3;
constexpr double kRepeatPeriod = 0.1;

// Brings a 64-bit result back into 32 bits by stopping at the limits, so that a far-off coordinate
// does not wrap round to the other side. Callers have to widen an operand to int64_t before
// adding, or the overflow happens before this runs.
int32_t Saturate(int64_t v)
{
    return int32_t(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX));
}

// Thumb and marker positions are compared in whole pixels, so a fraction left by the layout does
// not count as a move.
PointT<int32_t> RoundedPosition(const LControl& control)
{
    const RectD& frame = control.GetFrameRect();
    return PointT<double>::Round(PointT<double>(frame.x, frame.y));
}

double SquaredDistance(const PointT<int32_t>& a, const PointT<int32_t>& b)
{
    // The difference of two 32-bit numbers can need 33 bits, hence the widening. The square root
    // is left out because the results are merely compared with each other.
    const double dx = double(int64_t(a.x) - int64_t(b.x));
    const double dy = double(int64_t(a.y) - int64_t(b.y));
    return dx * dx + dy * dy;
}

// An axis whose marker positions round to the same pixel, or lie under a
// pixel apart, has no extent.
bool IsFlat(int32_t roundedStart, int32_t roundedEnd, double start, double end)
{
    // Positions 0.4 and 0.6 round to 0 and 1 but lie 0.2 apart, so the axis is flat. The negated
    // comparison also makes a distance that is not a number flat.
    return roundedStart == roundedEnd || !(std::fabs(end - start) >= 1.0);
}

} // namespace

// ===========================================================================
// LSlider: creation

LSlider::LSlider(const RCPtr<LControl>& parent, const WideString& name) : LPanel(parent, name) {}

LSlider::~LSlider()
{
    sliderHandler = nullptr;
    thumb = nullptr;
    thumbStart = nullptr;
    thumbEnd = nullptr;
}

double LSlider::Now() const
{
    return GetAppTime();
}

SVRESULT LSlider::Initialize()
{
    const RCPtr<LControl> keep(this);
    if (IsFailedResult(LPanel::Initialize()))
        return E_FAIL;
    // Needed before CreateThumb, because WireThumb registers nothing without the table.
    if (!sliderHandler)
        sliderHandler = LNotificationHandler<LSlider>::Create(this);
    thumbEnd = FindChildByName(WideString(kThumbEndName));
    thumbStart = FindChildByName(WideString(kThumbStartName));
    // The thumb is modelled on the start marker, so without that marker none is made.
    if (thumbStart)
        CreateThumb();
    EndClientChange();
    SetValueRange(0.0, 127.0, 0);
    // With no distance to cover first, the drag condition stands for the button being held, which
    // is how OnConditionsChanged uses it to start the auto-repeat.
    SetDragThreshold(0);
    // A missing marker is reported at the end, after the range and the other settings are in
    // place.
    return thumbStart && thumbEnd ? S_OK : E_FAIL;
}

// Describes a thumb that looks like the start marker but is placed by plain absolute coordinates.
// The result is null without a factory, a marker or a marker descriptor, and the callers test for
// that.
RCPtr<LControlDescriptor> LSlider::MakeThumbDescriptor() const
{
    LControlFactory* factory = GetAppControlFactory();
    if (!factory || !thumbStart || !thumbStart->GetDescriptor())
        return RCPtr<LControlDescriptor>();
    const RCPtr<LControlDescriptor>& startDescriptor = thumbStart->GetDescriptor();
    const RCPtr<LLayoutDescriptor>& startLayout = startDescriptor->GetLayoutDescriptor();
    // A clone, because the changes below would otherwise move the start marker itself.
    const RCPtr<LLayoutDescriptor> layout = startLayout ? startLayout->Clone() : LLayoutDescriptor::Create();
    // The thumb is no tab stop of its own.
    layout->SetTabStop(0);
    for (int axis = 0; axis < 2; ++axis)
    {
        // The thumb's absolute position is its place among the markers in
        // the content area, whatever the marker measured against.
        PositionSpec position = layout->GetPosition(axis);
        position.docked = false;
        position.anchor = 0;
        position.rel = 0;
        position.target = kPlaceToClient;
        position.controlName = WideString();
        layout->SetPosition(axis, position);
    }
    return factory->CloneDescriptor(startDescriptor, layout, WideString(kThumbName));
}

void LSlider::CreateThumb()
{
    // A thumb that the skin brings along is used as it is; one is made when there is none.
    if (!thumb)
        thumb = FindChildByName(WideString(kThumbName));
    if (!thumb)
    {
        LControlFactory* factory = GetAppControlFactory();
        const RCPtr<LControlDescriptor> descriptor = MakeThumbDescriptor();
        if (!factory || !descriptor)
            return;
        const RCPtr<LControl> made = factory->CreateControl(descriptor, RCPtr<LControl>(this));
        // A control that did not end up as a child of this slider is not taken as the thumb, since
        // its frame would not be in the same coordinates as the markers.
        if (!made || made->GetParent().Get() != this)
            return;
        thumb = made;
    }
    // The descriptor comes from a marker, so the visibility is set here and not left to what was
    // copied.
    thumb->SetVisible(true);
    WireThumb();
}

void LSlider::WireThumb()
{
    if (!thumb || !sliderHandler)
        return;
    const RCPtr<LNotificationDistributor> sender(thumb.Get());
    // UnwireThumb lists the same three notifications; a change to one list has to be made in the
    // other.
    sliderHandler->RegisterHandler(&LSlider::OnThumbMouseMove, sender, NID_MOUSE_MOVE);
    sliderHandler->RegisterHandler(&LSlider::OnThumbLeftClick, sender, NID_LEFT_CLICK);
    sliderHandler->RegisterHandler(&LSlider::OnThumbDragConditionChange, sender,
                                   NID_LEFT_DRAG_CONDITION_CHANGE);
    // The thumb keeps its pressed look while it is held, wherever the
    // pointer goes.
    if (LButton* button = dynamic_cast<LButton*>(thumb.Get()))
        button->stickyPress = 1;
}

void LSlider::UnwireThumb()
{
    if (!thumb)
        return;
    const RCPtr<LNotificationDistributor> sender(thumb.Get());
    // Goes through UnregisterNotification and not straight to sliderHandler, so that
    // LCenteredSlider also drops its own handler for the thumb's moves.
    for (const char16_t* id : {NID_MOUSE_MOVE, NID_LEFT_CLICK, NID_LEFT_DRAG_CONDITION_CHANGE})
        UnregisterNotification(sender, id);
}

SVRESULT LSlider::PostInitialize()
{
    const RCPtr<LControl> keep(this);
    const SVRESULT result = LPanel::PostInitialize();
    // While ApplyDescriptor rebuilds the children, the marker members still point to the old ones.
    // It calls this method again when it has looked up the new ones.
    if (reapplying)
        return result;
    if (thumbEnd)
        thumbEnd->SetVisible(false);
    // A hidden marker keeps its frame, and the frame is all the track needs from it.
    if (thumbStart)
        thumbStart->SetVisible(false);
    thumbOffset = PointT<int32_t>(0, 0);
    if (thumbStart)
    {
        const RectD& frame = thumbStart->GetFrameRect();
        const RCPtr<LLayoutDescriptor>& layout = thumbStart->GetLayout();
        for (int axis = 0; axis < 2; ++axis)
        {
            const double size = axis == 0 ? frame.width : frame.height;
            const double anchor = layout ? double(layout->GetPosition(axis).anchor) : 0.0;
            // The distance from the thumb's position to the point that should land under a
            // clicking pointer. For a 20 wide marker an anchor of 0.25 gives 5, and no anchor
            // gives the middle, 10.
            const int32_t offset = RoundToInt32(anchor != 0.0 ? anchor * size : size / 2);
            (axis == 0 ? thumbOffset.x : thumbOffset.y) = offset;
        }
    }
    // Places the thumb for the value, now that the markers are settled.
    EndClientChange();
    return result;
}

// A new client size can move the markers. The value stays and the thumb is placed for it again
// between them.
SVRESULT LSlider::EndClientChange()
{
    const RCPtr<LControl> keep(this);
    const SVRESULT result = LPanel::EndClientChange();
    if (!thumb)
        thumb = FindChildByName(WideString(kThumbName));
    else
        UpdateThumbPosition();
    return result;
}

SVRESULT LSlider::AddChild(const RCPtr<LControl>& child, const RCPtr<LControlDescriptor>& childDescriptor)
{
    // A child that brings its descriptor is an ordinary one. Without a descriptor just the thumb
    // is accepted, and it gets one made from the current start marker; ApplyDescriptor puts the
    // old thumb back this way.
    if (!child || childDescriptor)
        return LPanel::AddChild(child, childDescriptor);
    if (child->GetName() != WideString(kThumbName))
        return E_FAIL;
    const RCPtr<LControlDescriptor> descriptor = MakeThumbDescriptor();
    if (!descriptor)
        return E_FAIL;
    const RCPtr<LControl> keep(this);
    const SVRESULT result = LPanel::AddChild(child, descriptor);
    // The thumb may have been added from a marker that is hidden by now, so it is shown
    // explicitly.
    if (!IsFailedResult(result))
        child->SetVisible(true);
    return result;
}

SVRESULT LSlider::ApplyDescriptor(const RCPtr<LControlDescriptor>& newDescriptor)
{
    // Before the slider is created there is no thumb to carry over.
    if (!IsCreated())
        return LPanel::ApplyDescriptor(newDescriptor);
    const RCPtr<LControl> keep(this);
    // The thumb leaves the tree while the children are rebuilt: a drag
    // under way ends with it.
    dragging = false;
    deferredValue = -1.0;
    // This reference keeps the thumb in existence while it is out of the tree.
    const RCPtr<LControl> oldThumb = thumb;
    reapplying = true;
    SVRESULT result = S_OK;
    try
    {
        result = LPanel::ApplyDescriptor(newDescriptor);
    }
    catch (...)
    {
        // Has to be reset on this way out too; left set, it would make later calls of
        // PostInitialize stop half way.
        reapplying = false;
        throw;
    }
    reapplying = false;
    // The rebuilt children include new markers, so the members are looked up again before anything
    // measures the track.
    thumbEnd = FindChildByName(WideString(kThumbEndName));
    thumbStart = FindChildByName(WideString(kThumbStartName));
    if (oldThumb && oldThumb->GetParent().Get() != this)
    {
        // The same thumb object goes back, so its registered handlers still apply and it is not
        // wired again.
        if (thumbStart)
            AddChild(oldThumb, RCPtr<LControlDescriptor>());
        else
        {
            // Without a start marker there is nothing to describe a thumb by. The handlers go
            // first, since UnwireThumb needs the member that is cleared next.
            UnwireThumb();
            thumb = nullptr;
        }
    }
    else if (!oldThumb && thumbStart)
        CreateThumb();
    // Does what was put off while reapplying was set: hides the new markers, measures the click
    // offset and places the thumb.
    PostInitialize();
    return result;
}

// ===========================================================================
// LSlider: geometry

bool LSlider::GetMarkerPoints(PointT<int32_t>& start, PointT<int32_t>& end) const
{
    // Both markers are needed; on false the two output points are left as the caller had them.
    if (!thumbStart || !thumbEnd)
        return false;
    start = RoundedPosition(*thumbStart);
    end = RoundedPosition(*thumbEnd);
    return true;
}

// The markers alone decide the kind. Start (0, 10) and end (100, 10) are flat in Y and make a
// horizontal track. Markers that are flat on both axes make no track, and the methods that read a
// value from a position then leave it alone.
LSlider::TrackKind LSlider::GetTrackKind() const
{
    PointT<int32_t> s, e;
    if (!GetMarkerPoints(s, e))
        return TrackKind::None;
    const RectD& start = thumbStart->GetFrameRect();
    const RectD& end = thumbEnd->GetFrameRect();
    const bool flatX = IsFlat(s.x, e.x, start.x, end.x);
    const bool flatY = IsFlat(s.y, e.y, start.y, end.y);
    if (flatX && flatY)
        return TrackKind::None;
    if (flatX)
        return TrackKind::Vertical;
    if (flatY)
        return TrackKind::Horizontal;
    return TrackKind::Diagonal;
}

PointT<int32_t> LSlider::ToContent(const PointT<int32_t>& point)
{
    const RectD client = GetClientArea(-1);
    const PointT<double>& scroll = GetScrollOffset();
    // Takes off the client origin and adds what is scrolled away: a point at 12 with client origin
    // 2 and a scroll offset of 30 is 40 in the content. Marker and thumb positions are in these
    // coordinates.
    return PointT<int32_t>(Saturate(int64_t(point.x) - RoundToInt32(client.x) + RoundToInt32(scroll.x)),
                           Saturate(int64_t(point.y) - RoundToInt32(client.y) + RoundToInt32(scroll.y)));
}

double LSlider::GetTrackFraction(int32_t x, int32_t y)
{
    if (GetTrackKind() == TrackKind::None)
        return 0.0;
    const RectD& start = thumbStart->GetFrameRect();
    const RectD& end = thumbEnd->GetFrameRect();
    const double lx = end.x - start.x;
    const double ly = end.y - start.y;
    const double length = lx * lx + ly * ly;
    // Markers on the same spot, or with positions that are not finite, would make the division
    // below meaningless.
    if (!(length > 0) || !std::isfinite(length))
        return 0.0;
    const double dx = double(x) - start.x;
    const double dy = double(y) - start.y;
    // The squared distance from the start over the squared track length. On a track of 100 a point
    // 25 along gives 625 / 10000 = 0.0625, and the root of that is 0.25.
    const double ratio = (dx * dx + dy * dy) / length;
    // With the square law the ratio is the value itself, so 25 of 100 stands for 0.0625.
    // UpdateThumbPosition takes the root in that case, which makes the two inverse to each other.
    const double fraction = squareLaw ? ratio : std::sqrt(ratio);
    return std::isfinite(fraction) ? fraction : 0.0;
}

// Turns a pointer position in the content into the nearest place the thumb may take on the track.
PointT<int32_t> LSlider::ConstrainThumbPoint(int32_t x, int32_t y)
{
    PointT<int32_t> s, e;
    if (!GetMarkerPoints(s, e))
        return thumb ? RoundedPosition(*thumb) : PointT<int32_t>(x, y);
    // The fallback for cases that cannot be worked out: the thumb stays where it is.
    const PointT<int32_t> here = thumb ? RoundedPosition(*thumb) : s;
    // Takes off the point where the thumb was grabbed, so P is where its corner would go if it
    // were free to move.
    const PointT<int32_t> p(Saturate(int64_t(x) - grabPoint.x), Saturate(int64_t(y) - grabPoint.y));
    PointT<int32_t> result = here;
    switch (GetTrackKind())
    {
    case TrackKind::None:
        return here;
    case TrackKind::Vertical:
        // Y follows the pointer alone. X keeps the thumb's own place, so sideways movement of the
        // pointer has no effect; the horizontal case does the same with the axes swapped.
        result = PointT<int32_t>(thumb ? RoundToInt32(std::trunc(thumb->GetFrameRect().x)) : s.x, p.y);
        break;
    case TrackKind::Horizontal:
        result = PointT<int32_t>(p.x, thumb ? RoundToInt32(std::trunc(thumb->GetFrameRect().y)) : s.y);
        break;
    case TrackKind::Diagonal:
    {
        // The foot of the perpendicular from P onto the line S-E, in single
        // precision; Y from the unrounded X, so that a steep line does not
        // turn a rounding of X into a jump along the track.
        const float m = float(double(int64_t(e.y) - s.y) / double(int64_t(e.x) - s.x));
        // The slope of the perpendicular. On a diagonal track the rounded markers differ on both
        // axes, so m is neither zero nor a division by zero.
        const float n = -1.0f / m;
        const float b = float(s.y) - m * float(s.x);
        const float c = float(p.y) - n * float(p.x);
        // Where the two lines meet. For S (0, 0), E (100, 100) and P (60, 20): m = 1, n = -1, b =
        // 0, c = 80, so X = 80 / 2 = 40 and Y = 40.
        const float footX = (c - b) / (m - n);
        const float footY = footX * m + b;
        if (!std::isfinite(footX) || !std::isfinite(footY))
            return here;
        result = PointT<int32_t>(RoundToInt32(footX), RoundToInt32(footY));
        break;
    }
    }
    // The end marker may lie left of or above the start marker, and std::clamp needs its lower
    // bound first, hence min and max. This keeps the thumb between the markers.
    result.x = std::clamp(result.x, std::min(s.x, e.x), std::max(s.x, e.x));
    result.y = std::clamp(result.y, std::min(s.y, e.y), std::max(s.y, e.y));
    return result;
}

void LSlider::MoveThumbTo(const PointT<int32_t>& point)
{
    if (!thumb || !thumb->GetLayout())
        return;
    // Holds the thumb itself, in case the placement sets off something that clears the member.
    const RCPtr<LControl> keep(thumb);
    PositionSpec x, y;
    SizeSpec width, height;
    // The present specs are read first, so that just the absolute positions change. Both axes then
    // go in with one call, and the thumb is not seen half moved.
    thumb->GetLayout()->GetAxisSpecs(0, x, width);
    thumb->GetLayout()->GetAxisSpecs(1, y, height);
    x.abs = double(point.x);
    y.abs = double(point.y);
    thumb->SetPlacement(x, width, y, height);
}

void LSlider::UpdateThumbPosition()
{
    // During a drag the pointer places the thumb. The parent test covers the time when
    // ApplyDescriptor has taken the thumb out of the tree.
    if (dragging || !thumb || thumb->GetParent().Get() != this)
        return;
    PointT<int32_t> s, e;
    if (!GetMarkerPoints(s, e))
        return;
    double f = GetSliderValue();
    if (!std::isfinite(f))
        return;
    f = std::clamp(f, 0.0, 1.0);
    // The inverse of the square law in GetTrackFraction: a value of 0.25 puts the thumb half way.
    if (squareLaw)
        f = std::sqrt(f);
    // For markers at 10 and 110 and f = 0.5 this is 10 + 50 = 60. The difference is taken in
    // double, since in 32 bits it could overflow.
    const int32_t x = Saturate(int64_t(s.x) + RoundToInt32((double(e.x) - double(s.x)) * f));
    const int32_t y = Saturate(int64_t(s.y) + RoundToInt32((double(e.y) - double(s.y)) * f));
    const PointT<int32_t> at = RoundedPosition(*thumb);
    // A thumb already on this pixel is left alone, which spares a layout change for each small
    // change of the value.
    if (x == at.x && y == at.y)
        return;
    MoveThumbTo(PointT<int32_t>(x, y));
}

// ===========================================================================
// LSlider: the value

double LSlider::GetSliderValue()
{
    return GetValue();
}

// Stores the value at once, also during a drag, which is what lets the drag itself change it. The
// result is read back, so it is the stored value and not the one passed in.
double LSlider::SetSliderValue(double newValue)
{
    const RCPtr<LControl> keep(this);
    LControl::SetValue(newValue);
    UpdateThumbPosition();
    return GetSliderValue();
}

double LSlider::SetValue(double newValue)
{
    if (!std::isfinite(newValue))
        return GetSliderValue();
    if (dragging)
    {
        // Kept for the end of the drag; a later call replaces it. The value returned is still the
        // current one.
        deferredValue = newValue;
        return GetSliderValue();
    }
    SetSliderValue(newValue);
    return GetSliderValue();
}

void LSlider::SetValueFromThumb()
{
    // Without a track GetTrackFraction would return 0, and the value would drop to 0 for no
    // reason.
    if (!thumb || GetTrackKind() == TrackKind::None)
        return;
    const PointT<int32_t> at = RoundedPosition(*thumb);
    SetSliderValue(GetTrackFraction(at.x, at.y));
}

// The step is in mapped units, not in 0..1. On a linear range of 0..127 a value of 0.5 is 63.5; a
// step of 1 makes it 64.5, stored as about 0.508. It goes through SetValue, so during a drag it is
// deferred.
void LSlider::StepMapped(double delta)
{
    const RCPtr<LControl> keep(this);
    const double mapped = GetMappedValue(GetSliderValue()) + delta;
    if (std::isfinite(mapped))
        SetValue(GetNormalizedValue(mapped));
}

// Moves the value by one page step toward a point in the content, but not past it. Repeated calls
// from OnIdle therefore come to rest with the thumb at the pointer.
void LSlider::StepTowardPoint(const PointT<int32_t>& p)
{
    if (!thumb || GetTrackKind() == TrackKind::None)
        return;
    PointT<int32_t> s, e;
    // The result needs no test: a track of any kind means that both markers are there.
    GetMarkerPoints(s, e);
    // The place the thumb has to take for its anchor, or its middle, to lie under the point.
    const PointT<int32_t> target(Saturate(int64_t(p.x) - thumbOffset.x),
                                 Saturate(int64_t(p.y) - thumbOffset.y));
    const PointT<int32_t> at = RoundedPosition(*thumb);
    const double fraction = GetTrackFraction(target.x, target.y);
    const double v = GetSliderValue();
    double next;
    // The distances from the start marker tell the direction, which works for slanted and reversed
    // tracks alike. At equal distance the branch for stepping up runs.
    if (SquaredDistance(target, s) < SquaredDistance(at, s))
    {
        // With a page step of 0.1, a value of 0.8 and the point at 0.75, the step leads to 0.7 and
        // is raised to 0.75. The other branch limits in the same way from below.
        next = v - pageStep;
        if (fraction > next)
            next = fraction;
    }
    else
    {
        next = v + pageStep;
        if (fraction < next)
            next = fraction;
    }
    SetSliderValue(next);
}

void LSlider::SetSquareLaw(bool on)
{
    if (squareLaw == on)
        return;
    squareLaw = on;
    // The value stays and the thumb moves: at 0.25 it stands a quarter of the way along without
    // the square law and half way with it.
    UpdateThumbPosition();
}

void LSlider::SetDoubleClickReset(bool on, double value)
{
    // Refuses the whole call, so the on/off setting is not changed either.
    if (!std::isfinite(value))
        return;
    resetOnDoubleClick = on;
    resetValue = value;
}

// ===========================================================================
// LSlider: input

SVRESULT LSlider::OnLeftClick(const RCPtr<LMouseButtonParam>& param)
{
    const RCPtr<LControl> keep(this);
    const SVRESULT result = LPanel::OnLeftClick(param);
    if (!param)
        return result;
    // The step comes before the reset test, so on a double click the reset value is the one that
    // remains.
    StepTowardPoint(ToContent(param->GetPoint()));
    // Holding Ctrl on a single click counts the same as a double click.
    if (resetOnDoubleClick && (param->doubleClick == 1 || (param->modifiers & kMouseModCtrl) != 0))
        SetSliderValue(resetValue);
    return result;
}

SVRESULT LSlider::OnMouseWheel(LMouseWheelParam& param)
{
    if (!IsEnabled(true))
        return 1;
    StepMapped(ValueStepKeys::WheelStep(param, false));
    return S_OK;
}

SVRESULT LSlider::OnMouseWheelHorizontal(LMouseWheelParam& param)
{
    if (!IsEnabled(true))
        return 1;
    StepMapped(ValueStepKeys::WheelStep(param, true));
    return S_OK;
}

bool LSlider::HandleArrowKey(const RCPtr<LKeyParam>& key)
{
    const RCPtr<LControl> keep(this);
    // arrowKeys decides which keys count and how large the step is; the callback applies it in
    // mapped units.
    return arrowKeys.HandleArrowKey(*this, key, [this](double step) { StepMapped(step); });
}

SVRESULT LSlider::OnChildKeyUnhandled(const RCPtr<LKeyParam>& key)
{
    // Keys that a child such as the thumb left unused get the same treatment as keys sent to the
    // slider itself.
    if (HandleArrowKey(key))
        return S_OK;
    return LPanel::OnChildKeyUnhandled(key);
}

SVRESULT LSlider::OnKeyDown(const RCPtr<LKeyParam>& key)
{
    if (HandleArrowKey(key))
        return S_OK;
    return LPanel::OnKeyDown(key);
}

void LSlider::ReleaseArrowKey()
{
    arrowKeys.Release(*this);
}

void LSlider::ShowLook(int32_t look)
{
    // A skin need not have every look, so a missing one falls back to the normal look. The index
    // is checked before GetLook is called with it.
    if (look < 0 || size_t(look) >= GetLookWeights().size() || !GetLook(look))
        look = kLookNormal;
    SetLookIndex(look, true);
}

SVRESULT LSlider::OnConditionsChanged(const RCPtr<LConditionsParam>& param)
{
    const RCPtr<LControl> keep(this);
    const SVRESULT result = LPanel::OnConditionsChanged(param);
    if (!param)
        return result;
    const ControlConditions gained = param->newMask & ~param->oldMask;
    const ControlConditions lost = param->oldMask & ~param->newMask;

    // The pointer comes back over the slider: the auto-repeat's countdown
    // goes on from where it paused.
    if ((gained & kConditionHoverOrForced) != 0 && autoRepeatActive)
        lastRepeatTime = Now();

    // The button held on the track.
    if ((gained & kConditionLeftDrag) != 0)
    {
        // The flag makes sure that idle ticks are requested once per hold, to match the single
        // release below. A disabled slider does not start repeating.
        if (IsEnabled(true) && !autoRepeatActive)
        {
            autoRepeatActive = true;
            RequestIdleTicks();
            lastRepeatTime = Now();
            timeToNextStep = kFirstRepeatDelay;
        }
        return result;
    }
    if ((lost & kConditionLeftDrag) != 0)
    {
        // False when the slider was disabled at the press: no ticks were requested then, so none
        // are released.
        if (autoRepeatActive)
        {
            autoRepeatActive = false;
            ReleaseIdleTicks();
        }
        return result;
    }

    // The looks.
    constexpr ControlConditions focus = kConditionContainsFocus | kConditionHasFocus;
    // Focus on the slider or on something inside it counts alike, so a move of the focus between
    // the two changes no look.
    const bool hadFocus = (param->oldMask & focus) != 0;
    const bool hasFocusNow = (param->newMask & focus) != 0;
    const bool enabled = (param->newMask & kConditionEnabled) != 0;
    if (hadFocus && !hasFocusNow)
    {
        // The key-up of an arrow still held can go to the control that has the focus next, so the
        // key is let go here.
        ReleaseArrowKey();
        ShowLook(enabled ? kLookNormal : kLookDisabled);
    }
    else if (!hadFocus && hasFocusNow)
        ShowLook(kLookFocused);
    else if (((gained | lost) & kConditionEnabled) != 0)
        ShowLook(!enabled ? kLookDisabled : hasFocusNow ? kLookFocused : kLookNormal);
    return result;
}

SVRESULT LSlider::OnIdle()
{
    if (!autoRepeatActive)
        return S_OK;
    const RCPtr<LControl> keep(this);
    // Pauses while the pointer is away or the slider is disabled. The remaining time is kept, and
    // lastRepeatTime is set afresh when the pointer comes back.
    if ((GetConditions() & kConditionHoverOrForced) == 0 || !IsEnabled(true))
        return S_OK;
    const double now = Now();
    // Press at 0 with 0.3 to wait: a tick at 0.25 leaves 0.05, and one at 0.31 leaves -0.01 and
    // steps.
    timeToNextStep -= now - lastRepeatTime;
    lastRepeatTime = now;
    if (timeToNextStep > 0)
        return S_OK;
    // The full period and not the remainder, so that a late tick makes one step instead of
    // catching up with several.
    timeToNextStep = kRepeatPeriod;
    if (const RCPtr<LRootWindow> window = GetRootWindow())
    {
        const PointT<int32_t> cursor = window->GetCursorPosition();
        const PointT<double> origin = GetRootRect();
        // From the window to the slider's own coordinates; ToContent then goes on to the
        // coordinates of the markers, as for a click.
        const PointT<int32_t> local(Saturate(int64_t(cursor.x) - RoundToInt32(origin.x)),
                                    Saturate(int64_t(cursor.y) - RoundToInt32(origin.y)));
        StepTowardPoint(ToContent(local));
    }
    return S_OK;
}

// ===========================================================================
// LSlider: the thumb's notifications

int LSlider::OnThumbMouseMove(const RCPtr<LNotificationDistributor>& sender,
                              const RCPtr<LNotification>& notification)
{
    // Moves count during a drag and from the current thumb alone; a notification from any other
    // sender is passed over.
    if (!dragging || !thumb || sender.Get() != static_cast<LNotificationDistributor*>(thumb.Get()))
        return 0;
    const RCPtr<LPointWithModifiersParam> param =
        notification ? notification->GetParameterAs<LPointWithModifiersParam>()
                     : RCPtr<LPointWithModifiersParam>();
    if (!param)
        return 0;
    const RCPtr<LControl> keep(this);
    // The pointer from the thumb's coordinates into the content area.
    const PointT<int32_t> at = RoundedPosition(*thumb);
    // With the thumb at 40, the pointer at 13 inside it and a grab point of 8 on a horizontal
    // track, the pointer is at 53 in the content and the thumb goes to 45.
    const PointT<int32_t> target =
        ConstrainThumbPoint(Saturate(int64_t(param->x) + at.x), Saturate(int64_t(param->y) + at.y));
    if (target.x == at.x && target.y == at.y)
        return 0;
    MoveThumbTo(target);
    // The value is read from where the thumb now stands, so the move comes first. The thumb is not
    // moved back by this, because UpdateThumbPosition does nothing during a drag.
    SetValueFromThumb();
    return 0;
}

int LSlider::OnThumbLeftClick(const RCPtr<LNotificationDistributor>&,
                              const RCPtr<LNotification>& notification)
{
    const RCPtr<LMouseButtonParam> param =
        notification ? notification->GetParameterAs<LMouseButtonParam>() : RCPtr<LMouseButtonParam>();
    if (!param || !resetOnDoubleClick)
        return 0;
    // The same rule as for a click on the track, needed again here because this click belongs to
    // the thumb.
    if (param->doubleClick == 1 || (param->modifiers & kMouseModCtrl) != 0)
    {
        const RCPtr<LControl> keep(this);
        SetSliderValue(resetValue);
    }
    return 0;
}

int LSlider::OnThumbDragConditionChange(const RCPtr<LNotificationDistributor>&,
                                        const RCPtr<LNotification>& notification)
{
    const RCPtr<LConditionsParam> param =
        notification ? notification->GetParameterAs<LConditionsParam>() : RCPtr<LConditionsParam>();
    if (!param || !thumb)
        return 0;
    const RCPtr<LControl> keep(this);
    const ControlConditions gained = param->newMask & ~param->oldMask;
    const ControlConditions lost = param->oldMask & ~param->newMask;
    if ((gained & kConditionLeftDrag) != 0)
    {
        dragging = true;
        const RectD& frame = thumb->GetFrameRect();
        // Where the pointer holds the thumb, measured from the thumb's corner; ConstrainThumbPoint
        // takes it off at each move.
        grabPoint = PointT<double>::Round(PointT<double>(param->point.x - frame.x, param->point.y - frame.y));
        // -1 means that nothing was set during the drag.
        deferredValue = -1.0;
        Send(LNotification::Create(NID_VALUE_CHANGE_CAPTURE, LHolder<bool>::Create(true)));
    }
    else if ((lost & kConditionLeftDrag) != 0 && dragging)
    {
        // Cleared before the value is settled, since UpdateThumbPosition would otherwise not move
        // the thumb. The dragging test above also skips the end of a drag that ApplyDescriptor has
        // already broken off.
        dragging = false;
        const double deferred = deferredValue;
        deferredValue = -1.0;
        // A deferred value outside 0..1 is dropped. Without a usable one the value from the drag
        // stays, and the thumb is placed exactly for it.
        if (applyDeferredValue && deferred >= 0.0 && deferred <= 1.0)
            SetSliderValue(deferred);
        else
            UpdateThumbPosition();
        Send(LNotification::Create(NID_VALUE_CHANGE_CAPTURE, LHolder<bool>::Create(false)));
        // The final value goes out after the notice that the capture has ended, so a listener gets
        // it when the drag is already over.
        if (sendValueOnRelease)
        {
            const double v = GetSliderValue();
            Send(LNotification::Create(NID_VALUE_CHANGE, LValueParam::Create(v, GetMappedValue(v))));
        }
    }
    return 0;
}

// ===========================================================================
// LSlider: notifications

int LSlider::ReceiveNotification(const RCPtr<LNotificationDistributor>& sender,
                                 const RCPtr<LNotification>& notification)
{
    // Nothing is dispatched to the handlers until the slider has been created.
    if (sliderHandler && notification && IsCreated())
    {
        const RCPtr<LControl> keep(this);
        // Keeps the table in existence during the dispatch, whatever a handler does to the member.
        const RCPtr<LNotificationHandler<LSlider>> table(sliderHandler);
        const int handled = table->Dispatch(sender, notification);
        if (handled != 0)
            return handled;
    }
    return LPanel::ReceiveNotification(sender, notification);
}

int LSlider::UnregisterNotification(const RCPtr<LNotificationDistributor>& distributor,
                                    const char16_t* idText)
{
    // A registration may be in this table or in the panel's, so both are asked to remove it.
    if (sliderHandler)
        sliderHandler->RemoveHandler(distributor, idText);
    return LPanel::UnregisterNotification(distributor, idText);
}

// ===========================================================================
// LCenteredSlider

LCenteredSlider::LCenteredSlider(const RCPtr<LControl>& parent, const WideString& name)
    : LSlider(parent, name)
{
}

LCenteredSlider::~LCenteredSlider()
{
    centeredHandler = nullptr;
    lowRangeBounds = nullptr;
    highRangeBounds = nullptr;
}

SVRESULT LCenteredSlider::Initialize()
{
    const RCPtr<LControl> keep(this);
    // Fails when a marker is missing, and then the range parts are not looked up.
    if (IsFailedResult(LSlider::Initialize()))
        return E_FAIL;
    if (!centeredHandler)
        centeredHandler = LNotificationHandler<LCenteredSlider>::Create(this);
    lowRangeBounds = FindChildByName(WideString(u"lowRangeBounds"));
    highRangeBounds = FindChildByName(WideString(u"highRangeBounds"));
    for (const RCPtr<LControl>& bounds : {lowRangeBounds, highRangeBounds})
    {
        if (!bounds)
            continue;
        // The range parts lie over the track, so they and their fill are left out of hit testing;
        // clicks there reach the slider.
        bounds->SetHitTestExcluded(true);
        if (const RCPtr<LControl> fill = bounds->FindChildByName(WideString(u"fill")))
            fill->SetHitTestExcluded(true);
    }
    // Goes into this class's own table, so it does not replace the handler that LSlider has for
    // the same notification.
    if (thumb)
        centeredHandler->RegisterHandler(&LCenteredSlider::OnThumbMoved,
                                         RCPtr<LNotificationDistributor>(thumb.Get()), NID_MOUSE_MOVE);
    SetBoundsPosFromThumbPos();
    return S_OK;
}

void LCenteredSlider::SetBoundsPosFromThumbPos()
{
    // A missing thumb is an exception here and not a silent return. The other callers test for the
    // thumb first; Initialize does not.
    if (!thumb)
        SV_THROW_NULL_POINTER("Thumb Child was not created.",
                              "SV::LCenteredSlider::SetBoundsPosFromThumbPos");
    const TrackKind kind = GetTrackKind();
    // The range parts are placed along one axis, so a diagonal track leaves them where they are.
    if (kind != TrackKind::Horizontal && kind != TrackKind::Vertical)
        return;
    const int axis = kind == TrackKind::Horizontal ? 0 : 1;
    const RCPtr<LControl> keep(this);
    const RectD& frame = thumb->GetFrameRect();
    // The middle of the thumb: a frame at 40 with a width of 20 gives 50. Both range parts get
    // this same position.
    const double centre = axis == 0 ? frame.x + 0.5 * frame.width : frame.y + 0.5 * frame.height;
    for (const RCPtr<LControl>& bounds : {lowRangeBounds, highRangeBounds})
    {
        // Either part may be missing from the skin, and both are null until Initialize has looked
        // them up.
        if (!bounds || !bounds->GetLayout())
            continue;
        PositionSpec position;
        SizeSpec size;
        bounds->GetLayout()->GetAxisSpecs(axis, position, size);
        if (position.abs == centre)
            continue;
        position.abs = centre;
        bounds->SetAxisPlacement(axis, position, size);
    }
}

double LCenteredSlider::SetSliderValue(double newValue)
{
    const RCPtr<LControl> keep(this);
    // The thumb is moved by this call, so the range parts are placed after it.
    const double result = LSlider::SetSliderValue(newValue);
    if (thumb)
        SetBoundsPosFromThumbPos();
    return result;
}

void LCenteredSlider::UpdateThumbPosition()
{
    LSlider::UpdateThumbPosition();
    // The same parent test as in LSlider: a thumb outside the tree has no place among the markers
    // to follow.
    if (thumb && thumb->GetParent().Get() == this)
        SetBoundsPosFromThumbPos();
}

int LCenteredSlider::OnThumbMoved(const RCPtr<LNotificationDistributor>&, const RCPtr<LNotification>&)
{
    if (thumb)
    {
        const RCPtr<LControl> keep(this);
        SetBoundsPosFromThumbPos();
    }
    // 0 lets the notification go on to LSlider, whose own handler does the dragging.
    return 0;
}

int LCenteredSlider::ReceiveNotification(const RCPtr<LNotificationDistributor>& sender,
                                         const RCPtr<LNotification>& notification)
{
    if (centeredHandler && notification && IsCreated())
    {
        const RCPtr<LControl> keep(this);
        const RCPtr<LNotificationHandler<LCenteredSlider>> table(centeredHandler);
        // This table comes before LSlider's, so a nonzero result here would keep LSlider from
        // seeing the notification.
        const int handled = table->Dispatch(sender, notification);
        if (handled != 0)
            return handled;
    }
    return LSlider::ReceiveNotification(sender, notification);
}

int LCenteredSlider::UnregisterNotification(const RCPtr<LNotificationDistributor>& distributor,
                                            const char16_t* idText)
{
    if (centeredHandler)
        centeredHandler->RemoveHandler(distributor, idText);
    return LSlider::UnregisterNotification(distributor, idText);
}

// ===========================================================================
// Create functions

void CreateSlider(RCPtr<LControl>& out, const RCPtr<LControl>& parent,
                  const RCPtr<LControlDescriptor>& descriptor)
{
    CreateControlOfClass<LSlider>(out, parent, descriptor);
}

void CreateCenteredSlider(RCPtr<LControl>& out, const RCPtr<LControl>& parent,
                          const RCPtr<LControlDescriptor>& descriptor)
{
    CreateControlOfClass<LCenteredSlider>(out, parent, descriptor);
}

} // namespace SV
