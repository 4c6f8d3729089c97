// LScrollbar: the parts, the track and the thumb, the drag, the paging, the
// arrows and the sibling keys.
#include "framework/controls/Scrollbar.h"

#include "framework/controlbase/FrameworkApp.h"
#include "framework/controlbase/InputParams.h"
#include "framework/controlbase/KeyCode.h"
#include "framework/controlbase/RootWindow.h"

#include <algorithm>
#include <cmath>

namespace SV
{

namespace
{

// The sibling keys in mask order: virtual key, orientation it works in
// (1 vertical, 0 horizontal, -1 both), and what it does.
enum class KeyStep
{
    // The values themselves carry no meaning: OnSiblingKey switches on them, and the mask bit that
    // enables a key comes from its place in kSiblingKeys.
    LineBack,
    LineForward,
    PageBack,
    PageForward,
    Start,
    End
};

struct SiblingKey
{
    uint32_t virtualKey;
    // Compared with the bar's orientation when it is 0 or more, so -1 lets Home and End through on
    // both kinds of bar.
    int32_t orientation;
    KeyStep step;
};

// The row index is the bit number in the sibling key mask, so moving a row changes what a stored
// mask means. Page Up is row 4 and is enabled by 1 << 4 = 16; 0xFF enables all eight rows.
constexpr SiblingKey kSiblingKeys[8] = {
    {VirtualKey::kUp, 1, KeyStep::LineBack},    {VirtualKey::kDown, 1, KeyStep::LineForward},
    {VirtualKey::kLeft, 0, KeyStep::LineBack},  {VirtualKey::kRight, 0, KeyStep::LineForward},
    {VirtualKey::kPrior, 1, KeyStep::PageBack}, {VirtualKey::kNext, 1, KeyStep::PageForward},
    {VirtualKey::kHome, -1, KeyStep::Start},    {VirtualKey::kEnd, -1, KeyStep::End},
};

} // namespace

LScrollbar::LScrollbar(const RCPtr<LControl>& parent, const WideString& name) : LScrollbarBase(parent, name)
{
    // The qualified call goes straight to the control's version. This class's override would also
    // remap the value and place the thumb, and there is no thumb yet.
    LControl::SetValueRange(0, 100, 0);
}

LScrollbar::~LScrollbar()
{
    thumb = nullptr;
    handlers = nullptr;
}

// The one clock for paging: lastPagingTime is always taken from here, so differences are in the
// same seconds as the 0.4 and 0.2 delays.
double LScrollbar::Now() const
{
    return GetAppTime();
}

SVRESULT LScrollbar::Initialize()
{
    if (IsFailedResult(LControl::Initialize()))
        return E_FAIL;
    // Made before the parts are looked up, because the registrations below and SetSiblingKeyMask
    // at the end need the table.
    handlers = LNotificationHandler<LScrollbar>::Create(this);
    thumb = nullptr;
    if (const RCPtr<LControl> channel = FindChildByName(WideString(u"channel")))
    {
        // One notification reports press, drag and release alike; the handler tells them apart by
        // comparing the old and new condition masks.
        handlers->RegisterHandler(&LScrollbar::OnChannelButtonChange, channel,
                                  NID_LEFT_DRAG_CONDITION_CHANGE);
        handlers->RegisterHandler(&LScrollbar::OnChannelHoverChange, channel, NID_HOVER_CONDITION_CHANGE);
        // The thumb is looked up inside the channel, so its frame is relative to the channel and
        // can be compared with trackStart and trackEnd directly.
        thumb = channel->FindChildByName(WideString(u"thumb"));
        if (thumb)
        {
            handlers->RegisterHandler(&LScrollbar::OnThumbMouseMove, thumb, NID_MOUSE_MOVE);
            handlers->RegisterHandler(&LScrollbar::OnThumbDragChange, thumb, NID_LEFT_DRAG_CONDITION_CHANGE);
            // A button thumb keeps its pressed look while held, wherever the
            // pointer goes.
            if (LButton* button = dynamic_cast<LButton*>(thumb.Get()))
                button->stickyPress = 1;
        }
    }
    // The arrows step the value when they are buttons; any part of those
    // names tells the orientation.
    const RCPtr<LControl> dec = FindChildByName(WideString(u"dec"));
    const RCPtr<LControl> inc = FindChildByName(WideString(u"inc"));
    for (const RCPtr<LControl>& part : {dec, inc})
    {
        // The cast gives null both for a missing arrow and for one that is not a button; such a
        // part gets no auto-repeat.
        LButton* arrow = dynamic_cast<LButton*>(part.Get());
        if (!arrow)
            continue;
        handlers->RegisterHandler(&LScrollbar::OnArrowRepeat, part, NID_BUTTON_AUTOREPEAT);
        arrow->autoRepeat = 1;
    }
    // With both arrows present the question stays open for ReadOrientation. With one missing there
    // is nothing to compare, so the default of 1, vertical, is final.
    orientationKnown = !(dec && inc);
    ReadOrientation();
    // Follows the search for the thumb, since without one no track is measured.
    EndClientChange();
    // All eight keys start enabled. The handlers are registered when the mask leaves 0 and the
    // table exists, so this call comes after the table is made.
    SetSiblingKeyMask(0xFF);
    return S_OK;
}

SVRESULT LScrollbar::PostInitialize()
{
    // Neither the bar nor its parts take the focus; keys reach the bar through the parent's
    // sibling key notification instead.
    SetNotFocusable(true);
    for (const char16_t* part : {u"dec", u"inc", u"channel"})
    {
        if (const RCPtr<LControl> child = FindChildByName(WideString(part)))
            child->SetNotFocusable(true);
    }
    if (thumb)
    {
        thumb->SetNotFocusable(true);
        // 1 - ScrollAxis() is the axis across the track. A thumb 16 wide on a vertical bar
        // therefore never gets shorter than 16.
        minThumbLength = thumb->GetFrameRect().Extent(1 - ScrollAxis());
    }
    // Runs again because the minimum length just read can change the thumb's length, and with it
    // the thumb's position.
    EndClientChange();
    return S_OK;
}

// Settles the orientation once. The returns before orientationKnown is set leave the question
// open, and EndClientChange asks again at the next layout change.
void LScrollbar::ReadOrientation()
{
    if (orientationKnown)
        return;
    // A bar that does not have its size yet (in a list that has not been
    // given its height) has its arrows on top of each other, or the far one
    // before the near one: they tell nothing until the bar is long enough
    // for both.
    const RectD& frame = GetFrameRect();
    // Written as a negated comparison so that a size that is not a number also counts as no size
    // yet.
    if (!(frame.width > 0) || !(frame.height > 0))
        return;
    const RCPtr<LControl> dec = FindChildByName(WideString(u"dec"));
    const RCPtr<LControl> inc = FindChildByName(WideString(u"inc"));
    if (!dec || !inc)
        return;
    const RectD& d = dec->GetFrameRect();
    const RectD& i = inc->GetFrameRect();
    // Arrows overlap when their frames cross on both axes. Frames that merely touch count as
    // apart: dec at 0..16 and inc at 16..32 go on to the comparison below.
    if (i.x < d.x + d.width && d.x < i.x + i.width && i.y < d.y + d.height && d.y < i.y + i.height)
        return;
    orientationKnown = true;
    // The axis with the larger step from dec to inc wins. With dec at (0, 0), inc at (0, 200)
    // gives 0 <= 200, vertical; inc at (200, 0) gives 200 <= 0, false, so horizontal. A tie is
    // vertical.
    const int32_t found = (i.x - d.x <= i.y - d.y) ? 1 : 0;
    if (found == orientation)
        return;
    // Until now the thumb was sized and placed along the other axis: there
    // it takes its skin's placement again.
    const int32_t formerAxis = ScrollAxis();
    // ScrollAxis reads this field, so the former axis has to be saved before the change.
    orientation = found;
    if (!thumb || !thumb->GetLayout())
        return;
    const RCPtr<LControlDescriptor>& thumbDescriptor = thumb->GetDescriptor();
    if (const RCPtr<LLayoutDescriptor> skin =
            thumbDescriptor ? thumbDescriptor->GetLayoutDescriptor() : RCPtr<LLayoutDescriptor>())
        thumb->SetAxisPlacement(formerAxis, skin->GetPosition(formerAxis), skin->GetSize(formerAxis));
    // The new cross axis is the one the thumb was sized along until now. It is read after the
    // skin's placement is back, or the old track length would become the minimum.
    minThumbLength = thumb->GetFrameRect().Extent(1 - ScrollAxis());
}

// The order matters: the orientation picks the axis, the axis picks which extents of the channel
// are read, and UpdateThumbSize, which ends by placing the thumb, works from those extents.
SVRESULT LScrollbar::EndClientChange()
{
    ReadOrientation();
    if (!thumb)
        return S_OK;
    const int32_t axis = ScrollAxis();
    if (const RCPtr<LControl> channel = FindChildByName(WideString(u"channel")))
    {
        const RectD client = channel->GetClientArea(-1);
        // Track coordinates are those of the channel's client area, so the track starts at 0 and
        // ends at the client extent.
        trackStart = 0;
        trackEnd = client.Extent(axis);
        // The way from the bar's client origin to the channel's along the axis. OnThumbMouseMove
        // takes it off again to turn a bar position into a track position.
        channelOffset = channel->GetFrameRect().Start(axis) + client.Start(axis);
    }
    UpdateThumbSize();
    return S_OK;
}

void LScrollbar::UpdateThumbSize()
{
    if (!thumb)
        return;
    const RCPtr<LLayoutDescriptor>& thumbLayout = thumb->GetLayout();
    if (!thumbLayout)
        return;
    const int32_t axis = ScrollAxis();
    // A track of 200 with a proportion of 0.1 gives 20; a track of 60 would give 6, and a minimum
    // length of 10 makes that 10.
    thumbLength = double(RoundToInt32(std::max(minThumbLength, (trackEnd - trackStart) * pageProportion)));
    SizeSpec size = thumbLayout->GetSize(axis);
    const double length = NearestCoordinate(thumbLength);
    // The placement is set anew when the length has changed, but the position is updated in either
    // case, as the track may have changed without it.
    if (size.abs != length)
    {
        size.abs = length;
        thumb->SetAxisPlacement(axis, thumbLayout->GetPosition(axis), size);
    }
    UpdateThumbPosition();
}

void LScrollbar::UpdateThumbPosition()
{
    // During a drag the pointer places the thumb; moving it for the value here would pull it away
    // from the pointer.
    if (dragging || !thumb || !thumb->GetLayout())
        return;
    const int32_t axis = ScrollAxis();
    // The value spreads over the track less the thumb. With a track of 0..200, a thumb of 20 and a
    // value of 0.5 the thumb starts at 180 * 0.5 = 90.
    const double position = NearestCoordinate((trackEnd - trackStart - thumbLength) * GetValue() + trackStart);
    if (position == thumb->GetFrameRect().Start(axis))
        return;
    // Just the absolute part is replaced; the rest of the position and the size are handed back as
    // they were.
    PositionSpec place = thumb->GetLayout()->GetPosition(axis);
    place.abs = position;
    thumb->SetAxisPlacement(axis, place, thumb->GetLayout()->GetSize(axis));
}

double LScrollbar::SetValue(double newValue)
{
    if (!std::isfinite(newValue))
        return GetValue();
    if (dragging)
    {
        // Each call overwrites the one before, so the last value set during the drag is the one
        // OnThumbDragChange may apply at its end. Arrow, key and page steps come this way too.
        pendingValue = newValue;
        return GetValue();
    }
    return ApplyValue(newValue);
}

double LScrollbar::ApplyValue(double newValue)
{
    // Tested here as well as in SetValue, because this method is public and std::clamp would let a
    // NaN through.
    if (!std::isfinite(newValue))
        return GetValue();
    // Holds a reference across the value change, so that the bar still exists for the lines after
    // it whatever the change sets off.
    const RCPtr<LControl> keep(this);
    const double stored = LControl::SetValue(std::clamp(newValue, 0.0, 1.0));
    UpdateThumbPosition();
    return stored;
}

// The inverse of UpdateThumbPosition: it reads the thumb's place and stores the value that belongs
// to it.
void LScrollbar::SetValueFromThumb()
{
    if (!thumb)
        return;
    const double room = trackEnd - trackStart - thumbLength;
    // A thumb that fills the track has nowhere to go: the value stays.
    if (!(room > 0))
        return;
    // With room 180 and track start 0, a thumb at 45 gives 45 / 180 = 0.25.
    const double value = (thumb->GetFrameRect().Start(ScrollAxis()) - trackStart) / room;
    if (!std::isfinite(value))
        return;
    const RCPtr<LControl> keep(this);
    // Goes to the control directly. This class's SetValue would merely keep the value as pending,
    // since this method is called while the thumb is dragged.
    LControl::SetValue(std::clamp(value, 0.0, 1.0));
    UpdateThumbPosition();
}

SVRESULT LScrollbar::SetValueRange(double minimum, double maximum, int32_t mode)
{
    // Read before the range changes, since the old range is needed to map the value. On a linear
    // range of 0..100 a value of 0.5 is 50; after a change to 0..200 it is stored as 0.25.
    const double mapped = GetMappedValue(GetValue());
    SVRESULT result = S_OK;
    const bool finite = std::isfinite(minimum) && std::isfinite(maximum);
    if (!finite || (mode != 0 && mode != 1) || (mode == 1 && (minimum <= 0 || maximum <= 0)))
        result = E_INVALIDARG;
    else
        result = LControl::SetValueRange(minimum, maximum, mode);
    // Runs for a refused range too. During a drag the remapped value goes to the pending value.
    SetValue(GetNormalizedValue(mapped));
    UpdateThumbPosition();
    return IsFailedResult(result) ? E_INVALIDARG : S_OK;
}

SVRESULT LScrollbar::SetSiblingKeyMask(int32_t mask)
{
    // The bits above the low byte decide the result but do not stop the call: 0x1FF returns
    // E_INVALIDARG and still stores 0xFF.
    const SVRESULT result = (uint32_t(mask) & ~0xFFu) != 0 ? E_INVALIDARG : S_OK;
    if ((mask & 0xFF) != 0 && siblingKeyMask == 0 && handlers)
    {
        if (parent)
            handlers->RegisterHandler(&LScrollbar::OnSiblingKey, parent, NID_SIBLING_KEY);
        handlers->RegisterDirectHandler(&LScrollbar::OnSiblingKey, NID_SIBLING_KEY);
    }
    siblingKeyMask = mask & 0xFF;
    return result;
}

// With a track of 0..200 and a thumb at 90 of length 20, 50 gives 1, 100 gives 0 and 150 gives 2.
// The shared bounds 90 and 110 belong to the zones, not to the thumb.
int32_t LScrollbar::GetPagingZone(const PointT<double>& point) const
{
    if (!thumb)
        return 0;
    const int32_t axis = ScrollAxis();
    const double c = point.Along(axis);
    const double t = thumb->GetFrameRect().Start(axis);
    const double length = thumb->GetFrameRect().Extent(axis);
    if (trackStart <= c && c <= t)
        return 1;
    if (t + length <= c && c <= trackEnd)
        return 2;
    return 0;
}

bool LScrollbar::IsPointerInPagingZone()
{
    const RCPtr<LControl> channel = FindChildByName(WideString(u"channel"));
    const RCPtr<LRootWindow> window = GetRootWindow();
    if (!channel || !window || (channel->GetConditions() & kConditionHoverOrForced) == 0)
        return false;
    const PointT<int32_t> cursor = window->GetCursorPosition();
    // The cursor is given for the window, so it goes from the top-level control's coordinates into
    // the channel's before the zone is looked up.
    const PointT<double> inChannel =
        channel->MapPointFromControl(GetTopLevelControl(), PointT<double>(cursor.x, cursor.y));
    // The zone is worked out from the thumb's present place, so paging stops by itself once the
    // thumb reaches the pointer. A direction of 0 would match a pointer on the thumb; the callers
    // here test for 1 or 2 first.
    return GetPagingZone(inChannel) == pagingDirection;
}

// Look 1 is shown on the part of the channel between the thumb and the end being paged toward,
// look 0 on the rest.
void LScrollbar::UpdatePagingHighlight()
{
    const RCPtr<LControl> channel = FindChildByName(WideString(u"channel"));
    if (!channel)
        return;
    if (!thumb || !IsPointerInPagingZone())
    {
        ClearPagingHighlight();
        return;
    }
    const int32_t axis = ScrollAxis();
    const RectD frame = channel->GetFrameRect();
    const RectD client = channel->GetClientArea(-1);
    const double origin = client.Start(axis);
    // The thumb's frame is in client coordinates and the look regions are in the channel's own, so
    // the client origin is added.
    const double thumbStart = thumb->GetFrameRect().Start(axis) + origin;
    const double thumbEnd = thumbStart + thumb->GetFrameRect().Extent(axis);
    // The highlight runs to the edge of the channel's frame, not of its client area. With origin
    // 0, a 200 long channel and a thumb at 90..110, direction 1 covers 0..90 and direction 2
    // covers 110..200.
    const double from = pagingDirection == 1 ? 0 : thumbEnd;
    const double to = pagingDirection == 1 ? thumbStart : frame.Extent(axis);
    const int32_t near = RoundToInt32(from);
    const int32_t far = RoundToInt32(to);
    const int32_t across = RoundToInt32(frame.Extent(1 - axis));
    RectRegion region;
    if (axis == 1)
        region.AddRect(0, near, across, far);
    else
        region.AddRect(near, 0, far, across);
    channel->SetLookWeight(1, 1.0f, false);
    // The region of the step before is dropped first, as the thumb has moved since.
    channel->ClearLookRegion(1);
    channel->SetLookRegion(1, region);
    channel->SetLookRegionExcluding(0, 1);
}

void LScrollbar::ClearPagingHighlight()
{
    if (const RCPtr<LControl> channel = FindChildByName(WideString(u"channel")))
    {
        channel->ClearLookRegions();
        channel->SetLookWeight(0, 1.0f, true);
    }
}

// Goes through SetValue, which clamps: paging back by 0.2 from 0.1 ends at 0.
void LScrollbar::PageOnce()
{
    if (pagingDirection == 1)
        SetValue(GetValue() - pageStep);
    else if (pagingDirection == 2)
        SetValue(GetValue() + pageStep);
}

SVRESULT LScrollbar::OnIdle()
{
    if (pagingDirection != 1 && pagingDirection != 2)
        return S_OK;
    const RCPtr<LControl> keep(this);
    // The countdown stands still while the pointer is elsewhere. lastPagingTime is not moved on
    // here; OnChannelHoverChange sets it afresh when the pointer enters the channel again.
    if (!IsPointerInPagingZone())
        return S_OK;
    const double now = Now();
    pagingCountdown -= now - lastPagingTime;
    lastPagingTime = now;
    if (pagingCountdown <= 0)
    {
        // Set to the whole interval instead of adding it, so a tick that comes very late pages
        // once and not several times.
        pagingCountdown = pagingRepeatInterval;
        PageOnce();
        // The thumb has moved, so the highlighted part is now shorter, or gone when the thumb has
        // reached the pointer.
        UpdatePagingHighlight();
    }
    return S_OK;
}

int LScrollbar::ReceiveNotification(const RCPtr<LNotificationDistributor>& sender,
                                    const RCPtr<LNotification>& notification)
{
    if (handlers && notification)
    {
        const RCPtr<LScrollbar> keep(this);
        // A second reference to the table keeps it in existence for the whole dispatch, even if a
        // handler replaces the member.
        const RCPtr<LNotificationHandler<LScrollbar>> table(handlers);
        const int result = table->Dispatch(sender, notification);
        // A result of 0 lets the control see the notification as well, which is the case for
        // sibling keys and thumb moves.
        if (result != 0)
            return result;
    }
    return LControl::ReceiveNotification(sender, notification);
}

int LScrollbar::UnregisterNotification(const RCPtr<LNotificationDistributor>& distributor,
                                       const char16_t* idText)
{
    // The registrations are spread over this table and the control's own, so both are asked to
    // remove them.
    if (handlers)
        handlers->RemoveHandler(distributor, idText);
    return LControl::UnregisterNotification(distributor, idText);
}

int LScrollbar::OnArrowRepeat(const RCPtr<LNotificationDistributor>& sender, const RCPtr<LNotification>&)
{
    const LControl* arrow = dynamic_cast<const LControl*>(sender.Get());
    if (!arrow)
        return 1;
    // Both arrows share this handler and the name gives the direction: from 0.5 with a line step
    // of 0.02, dec leads to 0.48 and inc to 0.52.
    if (arrow->GetName() == u"dec")
        SetValue(GetValue() - lineStep);
    else if (arrow->GetName() == u"inc")
        SetValue(GetValue() + lineStep);
    return 1;
}

int LScrollbar::OnSiblingKey(const RCPtr<LNotificationDistributor>&, const RCPtr<LNotification>& notification)
{
    const RCPtr<LSiblingKeyParam> param =
        notification ? notification->GetParameterAs<LSiblingKeyParam>() : RCPtr<LSiblingKeyParam>();
    if (!param || !IsVisible(true))
        return 0;
    const KeyCode key = param->GetKey();
    for (int32_t bit = 0; bit < 8; ++bit)
    {
        const SiblingKey& entry = kSiblingKeys[bit];
        // The whole key code is compared and not the virtual key alone, which is how the rule of
        // no modifiers is kept.
        if (key.GetCode() != KeyCode(entry.virtualKey, true, 0, 0).GetCode())
            continue;
        // A key that is masked out, or belongs to the other orientation such as Left on a vertical
        // bar, leaves the parameter untouched, so it still counts as unhandled.
        if ((siblingKeyMask & (1 << bit)) == 0 ||
            (entry.orientation >= 0 && entry.orientation != orientation))
            return 0;
        const RCPtr<LControl> keep(this);
        switch (entry.step)
        {
        case KeyStep::LineBack:
            SetValue(GetValue() - lineStep);
            break;
        case KeyStep::LineForward:
            SetValue(GetValue() + lineStep);
            break;
        case KeyStep::PageBack:
            SetValue(GetValue() - pageStep);
            break;
        case KeyStep::PageForward:
            SetValue(GetValue() + pageStep);
            break;
        case KeyStep::Start:
            // Values are normalized, so 0 and 1 are the two ends whatever range is set.
            SetValue(0);
            break;
        case KeyStep::End:
            SetValue(1);
            break;
        }
        // This flag is what reports the key as used, since the return value is 0 either way. It is
        // cleared even when the value was already at its end.
        param->unhandled = 0;
        return 0;
    }
    return 0;
}

int LScrollbar::OnChannelButtonChange(const RCPtr<LNotificationDistributor>& sender,
                                      const RCPtr<LNotification>& notification)
{
    const RCPtr<LConditionsParam> param =
        notification ? notification->GetParameterAs<LConditionsParam>() : RCPtr<LConditionsParam>();
    const RCPtr<LControl> channel = DynamicCastRCPtr<LControl>(sender);
    if (!param || !channel)
        return 1;
    const RCPtr<LControl> keep(this);
    // Bits that are new in this change, and below those that went away; a bit that stayed the same
    // is in neither.
    const ControlConditions set = param->newMask & ~param->oldMask;
    const ControlConditions cleared = param->oldMask & ~param->newMask;
    if ((set & kConditionLeftDown) != 0)
    {
        const RectD client = channel->GetClientArea(-1);
        const RectD& frame = channel->GetFrameRect();
        // Taking off the channel's frame and client origins turns the point into track
        // coordinates, which GetPagingZone expects.
        const PointT<double> at(param->point.x - NearestCoordinate(frame.x + client.x),
                                param->point.y - NearestCoordinate(frame.y + client.y));
        // A press that lands outside both zones gives 0, and then no paging starts.
        pagingDirection = GetPagingZone(at);
        if (pagingDirection == 1 || pagingDirection == 2)
        {
            // The first page comes at once, and the highlight after it, so that it is drawn for
            // the thumb's new place.
            PageOnce();
            UpdatePagingHighlight();
            lastPagingTime = Now();
            pagingCountdown = pagingFirstDelay;
            // Paired with ReleaseIdleTicks below. A direction of 1 or 2 stands for ticks being
            // held, and clearing it there keeps the release from running twice.
            RequestIdleTicks();
        }
        return 1;
    }
    // Paging ends with the loss of the capture, however that comes about.
    if ((cleared & kConditionCapture) != 0 && (pagingDirection == 1 || pagingDirection == 2))
    {
        pagingDirection = 0;
        ClearPagingHighlight();
        ReleaseIdleTicks();
        return 1;
    }
    if ((pagingDirection == 1 || pagingDirection == 2) &&
        ((set | cleared) & (kConditionLeftDown | kConditionLeftDrag)) != 0)
        UpdatePagingHighlight();
    return 1;
}

int LScrollbar::OnChannelHoverChange(const RCPtr<LNotificationDistributor>&,
                                     const RCPtr<LNotification>& notification)
{
    const RCPtr<LConditionsParam> param =
        notification ? notification->GetParameterAs<LConditionsParam>() : RCPtr<LConditionsParam>();
    if (!param)
        return 1;
    const RCPtr<LControl> keep(this);
    // Time spent outside the channel is not counted: the clock restarts at the entry, while the
    // countdown keeps what was left of it.
    if ((param->newMask & ~param->oldMask & kConditionHoverOrForced) != 0)
        lastPagingTime = Now();
    if (pagingDirection == 1 || pagingDirection == 2)
        UpdatePagingHighlight();
    return 1;
}

int LScrollbar::OnThumbDragChange(const RCPtr<LNotificationDistributor>&,
                                  const RCPtr<LNotification>& notification)
{
    const RCPtr<LConditionsParam> param =
        notification ? notification->GetParameterAs<LConditionsParam>() : RCPtr<LConditionsParam>();
    if (!param || !thumb)
        return 1;
    const RCPtr<LControl> keep(this);
    const ControlConditions set = param->newMask & ~param->oldMask;
    const ControlConditions cleared = param->oldMask & ~param->newMask;
    if ((set & kConditionLeftDrag) != 0)
    {
        dragging = true;
        const RectD& frame = thumb->GetFrameRect();
        // Where the pointer took hold of the thumb. A press at 97 on a thumb that starts at 90
        // gives 7, and the moves keep that distance.
        grabOffset =
            PointT<int32_t>(RoundToInt32(param->point.x - frame.x), RoundToInt32(param->point.y - frame.y));
    }
    else if ((cleared & kConditionLeftDrag) != 0)
    {
        // Cleared before ApplyValue, since UpdateThumbPosition does nothing while this is set.
        dragging = false;
        // -1 means that no value was set during the drag. Any other value outside 0..1 is dropped
        // here, not clamped.
        if (applyPendingValue && pendingValue >= 0.0 && pendingValue <= 1.0)
            ApplyValue(pendingValue);
    }
    else
        return 1;
    pendingValue = -1.0;
    return 1;
}

int LScrollbar::OnThumbMouseMove(const RCPtr<LNotificationDistributor>& sender,
                                 const RCPtr<LNotification>& notification)
{
    if (!dragging || !thumb || sender.Get() != static_cast<LNotificationDistributor*>(thumb.Get()))
        return 0;
    const RCPtr<LPointWithModifiersParam> param =
        notification ? notification->GetParameterAs<LPointWithModifiersParam>()
                     : RCPtr<LPointWithModifiersParam>();
    const RCPtr<LControl> channel = FindChildByName(WideString(u"channel"));
    if (!param || !channel)
        return 0;
    const RCPtr<LControl> keep(this);
    const int32_t axis = ScrollAxis();
    // The pointer from the thumb's coordinates into the bar's.
    const RectD channelClient = channel->GetClientArea(-1);
    const RectD barClient = GetClientArea(-1);
    const double pointer = axis == 0 ? param->GetPoint().x : param->GetPoint().y;
    // From the thumb to the channel: add the thumb's place and the client origin, take off the
    // scroll offset. The next step does the same from the channel to the bar.
    const double inChannel =
        NearestCoordinate(pointer + thumb->GetFrameRect().Start(axis) + channelClient.Start(axis) -
                          channel->GetScrollOffset().Along(axis));
    const double inBar = NearestCoordinate(inChannel + channel->GetFrameRect().Start(axis) +
                                           barClient.Start(axis) - GetScrollOffset().Along(axis));
    // Back from the bar to the track, less the grab offset. With a channel offset of 16, thumb at
    // 90, pointer at 27 in the thumb, grab at 7 and no other offsets: 27 + 90 + 16 = 133, then 133
    // - 16 - 7 = 110.
    double p = inBar - NearestCoordinate(channelOffset) - NearestCoordinate(barClient.Start(axis)) -
               (axis == 0 ? grabOffset.x : grabOffset.y);
    if (p < trackStart)
        p = std::trunc(trackStart);
    else if (p > trackEnd - thumbLength)
        p = std::trunc(trackEnd - thumbLength);
    // No change of place means no new value, so small pointer moves across the track cause
    // nothing.
    if (p == NearestCoordinate(thumb->GetFrameRect().Start(axis)))
        return 0;
    PositionSpec place = thumb->GetLayout()->GetPosition(axis);
    place.abs = p;
    thumb->SetAxisPlacement(axis, place, thumb->GetLayout()->GetSize(axis));
    // The value is read from the thumb's frame, so the placement has to come first.
    SetValueFromThumb();
    return 0;
}

void CreateScrollbar(RCPtr<LControl>& out, const RCPtr<LControl>& parent, const RCPtr<LControlDescriptor>& descriptor)
{
    CreateControlOfClass<LScrollbar>(out, parent, descriptor);
}

} // namespace SV
