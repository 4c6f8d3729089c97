// LLevelMeter: the parts, the bar, the peak marker and the clip light.
#include "framework/controls/LevelMeter.h"

#include <algorithm>
#include <cmath>

namespace SV
{

namespace
{

constexpr char16_t kPeakLoName[] = u"peakLo";
constexpr char16_t kPeakHiName[] = u"peakHi";
constexpr char16_t kActiveOverlayName[] = u"activeOverlay";
constexpr char16_t kClipButtonName[] = u"clipButton";

// Sets a control's use-parent-tool-tip flag.  The flag is a protected member
// of LControl: a pointer to it, formed through a class derived from LControl,
// applies to any control.
struct MeterTooltipFlagAccess : LControl
{
    static void Set(LControl& control, bool flag)
    {
        control.*(&MeterTooltipFlagAccess::useParentTooltip) = flag ? 1 : 0;
    }
};

// Hides a part and keeps it out of the tab order.
void HidePart(LControl& part)
{
    part.SetVisible(false);
    part.SetNotFocusable(true);
}

} // namespace

LLevelMeter::LLevelMeter(const RCPtr<LControl>& parent, const WideString& name) : LControl(parent, name) {}

LLevelMeter::~LLevelMeter()
{
    peakLo = nullptr;
    activeOverlay = nullptr;
    clipButton = nullptr;
    handler = nullptr;
}

// ---------------------------------------------------------------------------
// Creation

SVRESULT LLevelMeter::Initialize()
{
    // The local reference keeps the meter alive until the method returns, even if a call below
    // makes others release it.
    const RCPtr<LControl> keep(this);
    const SVRESULT result = LControl::Initialize();
    // Created just when absent, so a second Initialize keeps the registrations already in the
    // table.
    if (!handler)
        handler = LNotificationHandler<LLevelMeter>::Create(this);
    // The markers and the bar show the meter's tool tip.
    peakLo = FindChildByName(WideString(kPeakLoName));
    if (peakLo)
        MeterTooltipFlagAccess::Set(*peakLo, true);
    activeOverlay = FindChildByName(WideString(kActiveOverlayName));
    if (activeOverlay)
        MeterTooltipFlagAccess::Set(*activeOverlay, true);
    clipButton = FindChildByName(WideString(kClipButtonName));
    if (IsFailedResult(result))
        return result;
    // The parts are looked up even after a failed base step, and that failure is reported first.
    // The parts that were found stay stored, so later calls can still use them.
    return activeOverlay && clipButton ? S_OK : E_FAIL;
}

SVRESULT LLevelMeter::PostInitialize()
{
    const RCPtr<LControl> keep(this);
    // 1.
    vertical = frameRect.height > frameRect.width ? 1 : 0;

    // 2. The peak marker needs both of its places.
    if (peakLo)
    {
        HidePart(*peakLo);
        // The skin's own place is recorded before the first drawing, because SetLevels moves the
        // marker afterwards and its frame then no longer tells where a peak of 0 lies.
        peakLoPosition = PointT<double>(peakLo->GetFrameRect().x, peakLo->GetFrameRect().y);
        if (const RCPtr<LControl> peakHi = FindChildByName(WideString(kPeakHiName)))
        {
            HidePart(*peakHi);
            peakHiPosition = PointT<double>(peakHi->GetFrameRect().x, peakHi->GetFrameRect().y);
        }
        else
        {
            // Dropping the pointer turns off the marker step in SetLevels. The marker was hidden
            // above and therefore stays hidden.
            peakLo = nullptr;
        }
    }

    // 3.
    if (activeOverlay)
        HidePart(*activeOverlay);
    if (clipButton)
        clipButton->SetNotFocusable(true);
    SetNotFocusable(true);

    // 4.
    OnValueChanged();
    return S_OK;
}

// ---------------------------------------------------------------------------
// Levels

SVRESULT LLevelMeter::SetLevel(double level, double peak)
{
    return SetLevels(level, peak, clipCount);
}

SVRESULT LLevelMeter::SetLevels(double level, double peak, int32_t newClipCount)
{
    // A level or peak that is not a number says nothing about the signal.
    if (std::isnan(level) || std::isnan(peak))
        return E_INVALIDARG;
    const RCPtr<LControl> keep(this);
    // The meter shows nothing beyond its ends.
    const double shownLevel = std::clamp(level, 0.0, 1.0);
    const double shownPeak = std::clamp(peak, 0.0, 1.0);

    // 1. A new clip lights the light; the same count puts it out unless it
    //    is latched.
    if (const RCPtr<LControl> light = clipButton)
    {
        // Compared before clipCount is overwritten below. With a stored count of 3, a report of 4
        // lights the light; the next report of 4 puts it out when unlatched. Any difference
        // counts, also a smaller number.
        if (newClipCount != clipCount)
            light->SetValue(1.0);
        else if (!clipLatched)
            light->SetValue(0.0);
    }

    // 2.
    clipCount = newClipCount;
    // While this is set, OnValueChanged does not call back into SetLevels. Without it, storing the
    // level would redraw with a peak of 0 and recurse. The flag is also cleared when SetValue
    // throws, or later value changes would no longer draw.
    updating = true;
    try
    {
        SetValue(shownLevel);
    }
    catch (...)
    {
        updating = false;
        throw;
    }
    updating = false;

    const int32_t axis = Axis();

    // 3. The bar.
    if (const RCPtr<LControl> bar = activeOverlay)
    {
        // For a vertical meter 200 high, a level of 0.25 gives 0.75 x 200 = 150 of cover above the
        // level; a horizontal one 200 wide gets a lit part of 50.
        const double n = NearestCoordinate(vertical ? (1.0 - shownLevel) * frameRect.height
                                                    : shownLevel * frameRect.width);
        if (!(n >= 1.0))
        {
            bar->SetVisible(false);
        }
        else if (const RCPtr<LLayoutDescriptor> barLayout = bar->GetLayout())
        {
            PositionSpec position;
            SizeSpec size;
            // The current specs are read first and just the length is replaced, so the bar keeps
            // the position the skin gave it on this axis.
            barLayout->GetAxisSpecs(axis, position, size);
            size.target = kSizeToSelf;
            size.controlName = WideString();
            size.abs = n;
            bar->SetVisible(true);
            bar->SetAxisPlacement(axis, position, size);
        }
    }

    // 4. The peak marker, between its two places.
    if (const RCPtr<LControl> marker = peakLo)
    {
        const double span =
            axis == 0 ? peakHiPosition.x - peakLoPosition.x : peakHiPosition.y - peakLoPosition.y;
        // A signed distance from the place of peak 0, not a coordinate. With the places at y 90
        // and y 10 the span is -80, and a peak of 0.5 gives -40, which is upwards. A distance that
        // rounds to 0 hides the marker.
        const double m = NearestCoordinate(span * shownPeak);
        if (m == 0)
        {
            marker->SetVisible(false);
        }
        else if (const RCPtr<LLayoutDescriptor> markerLayout = marker->GetLayout())
        {
            PositionSpec position;
            SizeSpec size;
            markerLayout->GetAxisSpecs(axis, position, size);
            position.abs = m;
            marker->SetVisible(true);
            marker->SetAxisPlacement(axis, position, size);
        }
    }
    return S_OK;
}

SVRESULT LLevelMeter::OnValueChanged()
{
    if (!updating)
        SetLevels(value, 0.0, clipCount);
    return S_OK;
}

// ---------------------------------------------------------------------------
// The clip light

SVRESULT LLevelMeter::SetClipLatched(bool latched)
{
    const RCPtr<LControl> light = clipButton;
    if (!light)
        return E_FAIL;
    const RCPtr<LControl> keep(this);
    // The light goes out even when the latch already has the wanted state, so repeating the call
    // also works as a reset.
    light->SetValue(0.0);
    if (latched == clipLatched)
        return S_OK;
    clipLatched = latched;
    if (!handler)
        handler = LNotificationHandler<LLevelMeter>::Create(this);
    // The click handler is registered just while latched; clicking an unlatched light does not
    // reach OnClipButtonClick.
    if (latched)
        handler->RegisterHandler(&LLevelMeter::OnClipButtonClick, light, NID_LEFT_CLICK);
    else
        UnregisterNotification(light, NID_LEFT_CLICK);
    return S_OK;
}

bool LLevelMeter::IsClipLit()
{
    return clipButton && clipButton->GetValue() >= 0.5;
}

int32_t LLevelMeter::GetClipCount()
{
    return clipCount;
}

void LLevelMeter::SetClipCount(int32_t count)
{
    // The next SetLevels compares with this number, so a count stored here no longer lights the
    // light when it is reported.
    clipCount = count;
}

int LLevelMeter::OnClipButtonClick(const RCPtr<LNotificationDistributor>&, const RCPtr<LNotification>&)
{
    const RCPtr<LControl> light = clipButton;
    if (light && light->GetValue() >= 0.5)
    {
        const RCPtr<LControl> keep(this);
        light->SetValue(0.0);
        Send(LNotification::Create(NID_CLIPLIGHT_UNLATCHED));
    }
    // A nonzero answer marks the click as handled, so ReceiveNotification does not pass it to the
    // base class.
    return 1;
}

// ---------------------------------------------------------------------------
// Notifications

int LLevelMeter::ReceiveNotification(const RCPtr<LNotificationDistributor>& sender,
                                     const RCPtr<LNotification>& notification)
{
    if (handler && notification)
    {
        const RCPtr<LControl> keep(this);
        // A second reference keeps the table alive while it dispatches, whatever a called handler
        // does to the member.
        const RCPtr<LNotificationHandler<LLevelMeter>> table(handler);
        const int result = table->Dispatch(sender, notification);
        if (result != 0)
            return result;
    }
    return LControl::ReceiveNotification(sender, notification);
}

int LLevelMeter::UnregisterNotification(const RCPtr<LNotificationDistributor>& distributor,
                                        const char16_t* idText)
{
    // A registration may sit in the meter's own table or in the base class, so both are told.
    if (handler)
        handler->RemoveHandler(distributor, idText);
    return LControl::UnregisterNotification(distributor, idText);
}

// ---------------------------------------------------------------------------

void CreateLevelMeter(RCPtr<LControl>& out, const RCPtr<LControl>& parent,
                      const RCPtr<LControlDescriptor>& descriptor)
{
    CreateControlOfClass<LLevelMeter>(out, parent, descriptor);
}

} // namespace SV
