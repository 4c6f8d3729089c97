// LComboSlider: the drop-down panel with its slider, the value kept equal on
// both sides, the text, the keys and the looks.
#include "framework/controls/ComboSlider.h"

#include "framework/controlbase/InputParams.h"
#include "framework/controlbase/KeyCode.h"
#include "framework/render/Look.h"

#include <algorithm>
#include <cmath>

namespace SV
{

namespace
{

// Keeps a control and the slider in its drop-down panel on one value and one range. Initialize
// finds the panel and slider and wires the slider's notifications to OnSliderValueChange; from
// then on, changes made on the control are passed down to the slider and changes made on the
// slider are passed up. Comparing the two values tells a new value from a repeated one. Opening
// places the panel first and shows it second, without moving the focus, so keys still reach
// OnKeyDown here. Methods that use the slider or panel test for null, as either may be absent.
constexpr char16_t kPanelName[] = u"dropDownPanel";
constexpr char16_t kSliderName[] = u"slider";

// The slider's range, which the control shows its value in too.
constexpr double kRangeMinimum = 0.0;
constexpr double kRangeMaximum = 127.0;

constexpr int32_t kMaxDecimalPlaces = 15;

} // namespace

LComboSlider::LComboSlider(const RCPtr<LControl>& parent, const WideString& name)
    : LDropDownControl(parent, name)
{
}

LComboSlider::~LComboSlider()
{
    // The table goes first, so no slider notification is dispatched to this object while the panel
    // and slider are released.
    comboSliderHandler = nullptr;
    dropDownPanel = nullptr;
    slider = nullptr;
}

SVRESULT LComboSlider::Initialize()
{
    const RCPtr<LControl> keep(this);
    if (LDropDownControl::Initialize() < 0)
        return E_FAIL;
    // The slider is not known yet, so this sets the control's own range only; the slider gets the
    // same range further down.
    SetValueRange(kRangeMinimum, kRangeMaximum, 0);
    // Needed even though SetValueRange writes the text, because that method returns before doing
    // so when the base class refuses the range.
    SetText(FormatValue());
    dropDownPanel = FindChildByName(WideString(kPanelName));
    if (!dropDownPanel)
        return S_OK;
    dropDownPanel->SetVisible(false);
    comboSliderHandler = LNotificationHandler<LComboSlider>::Create(this);
    slider = DynamicCastRCPtr<LSlider>(dropDownPanel->FindChildByName(WideString(kSliderName)));
    // The panel stays stored and hidden on this failure, while slider stays null and the value
    // methods skip it.
    if (!slider)
        return E_FAIL;
    comboSliderHandler->RegisterHandler(&LComboSlider::OnSliderValueChange,
                                        RCPtr<LNotificationDistributor>(slider.Get()), NID_VALUE_CHANGE);
    slider->sendValueOnRelease = true;
    // The range goes in before the value, so that the value is not measured against the slider's
    // earlier range.
    slider->SetValueRange(GetRangeMin(), GetRangeMax(), GetRangeMode());
    slider->SetValue(GetValue());
    return S_OK;
}

// ===========================================================================
// The value and the text

double LComboSlider::SetValue(double newValue)
{
    // NaN and infinity change neither side; the caller gets the value already held.
    if (!std::isfinite(newValue))
        return GetValue();
    const RCPtr<LControl> keep(this);
    // The local reference keeps the slider alive during the call, even if a handler it triggers
    // clears the member.
    if (const RCPtr<LSlider> s = slider)
        s->SetValue(newValue);
    return LDropDownControl::SetValue(newValue);
}

SVRESULT LComboSlider::OnValueChanged()
{
    const RCPtr<LControl> keep(this);
    const SVRESULT result = LDropDownControl::OnValueChanged();
    // Passes on GetValue(), the value as the control now holds it, so the slider matches the
    // control and not merely the request.
    if (const RCPtr<LSlider> s = slider)
        s->SetValue(GetValue());
    SetText(FormatValue());
    return result;
}

SVRESULT LComboSlider::SetValueRange(double minimum, double maximum, int32_t mode)
{
    const RCPtr<LControl> keep(this);
    const SVRESULT result = LDropDownControl::SetValueRange(minimum, maximum, mode);
    // A refused range leaves the slider and the text as they were, so both sides still share the
    // old range.
    if (IsFailedResult(result))
        return result;
    if (const RCPtr<LSlider> s = slider)
        s->SetValueRange(minimum, maximum, mode);
    SetText(FormatValue());
    return result;
}

WideString LComboSlider::FormatValue() const
{
    // The star takes the precision from the int argument, hence the cast: a mapped value of 12.34
    // with one decimal place gives "12.3".
    return WideString::Format(u"%0.*f", int(decimalPlaces), GetMappedValue(GetValue()));
}

void LComboSlider::SetDecimalPlaces(int32_t places)
{
    // Out-of-range requests are clamped, so -3 becomes 0 and 20 becomes 15.
    decimalPlaces = std::clamp(places, 0, kMaxDecimalPlaces);
    const RCPtr<LControl> keep(this);
    SetText(FormatValue());
}

int LComboSlider::OnSliderValueChange(const RCPtr<LNotificationDistributor>&, const RCPtr<LNotification>&)
{
    const RCPtr<LSlider> s = slider;
    if (!s)
        return 1;
    const RCPtr<LControl> keep(this);
    const double v = s->GetSliderValue();
    // Dragging from 40 to 64 first arrives with the control still at 40, so 64 is stored. The
    // release reports 64 again, now equal, and is sent on as the final value. Storing goes
    // straight to LControl::SetValue, bypassing the override here that would first set the slider
    // again.
    if (v == GetValue())
        Send(LNotification::Create(NID_VALUE_CHANGE, LValueParam::Create(v, GetMappedValue(v))));
    else
        LControl::SetValue(v);
    return 1;
}

// ===========================================================================
// Opening and closing

bool LComboSlider::IsOpen()
{
    return dropDownPanel && dropDownPanel->IsVisible(false);
}

void LComboSlider::KeepPanelInside()
{
    const RCPtr<LControl> panel = dropDownPanel;
    if (!panel || !panel->GetLayout())
        return;
    const RCPtr<LControl> top = GetTopLevelControl();
    if (!top)
        return;
    // From the panel's place in the skin, so that a panel once pushed left
    // comes back where there is room again.
    const RCPtr<LControlDescriptor>& descriptor = panel->GetDescriptor();
    const RCPtr<LLayoutDescriptor> skinLayout =
        descriptor ? descriptor->GetLayoutDescriptor() : RCPtr<LLayoutDescriptor>();
    // Uses the layout's current position only when the descriptor gives no skin layout.
    const double skinX = (skinLayout ? skinLayout : panel->GetLayout())->GetPosition(0).abs;
    const PointT<double> inTop = top->MapPointFromControl(RCPtr<LControl>(this), PointT<double>(skinX, 0));
    const double width = panel->GetFrameRect().width;
    const double topWidth = top->GetFrameRect().width;
    double x = inTop.x;
    // With the control at 700 in the top-level control, skinX 0, a panel 200 wide and a top width
    // of 800, x becomes 600 and maps back to -100 in this control. If the panel is wider than the
    // top-level control, x is 0.
    if (x + width > topWidth)
        x = std::max(0.0, topWidth - width);
    const double placed = MapPointFromControl(top, PointT<double>(x, 0)).x;
    // A mapping that gives no finite number leaves the panel where it is.
    if (!std::isfinite(placed))
        return;
    PositionSpec position;
    SizeSpec size;
    // Reads both specs for the horizontal axis so that only the absolute position changes when
    // they are written back.
    panel->GetLayout()->GetAxisSpecs(0, position, size);
    if (position.abs == placed)
        return;
    position.abs = placed;
    panel->SetAxisPlacement(0, position, size);
}

void LComboSlider::ShowPanel()
{
    const RCPtr<LControl> panel = dropDownPanel;
    // A panel already showing is left alone, so a repeated open causes no repaint.
    if (!panel || !panel->GetLayout() || panel->GetLayout()->IsVisible())
        return;
    // SetVisible would hand the focus this control holds to the panel.
    panel->GetLayout()->SetVisible(true);
    // Only the layout flag was changed, so the repaint and the update of the conditions have to be
    // asked for here. Descendants that are not clipped may draw outside the panel's frame, which
    // is why they get their own call.
    panel->InvalidateFrame();
    if (panel->GetUnclippedDescendants() > 0)
        panel->InvalidateWithUnclipped();
    panel->UpdateConditions();
}

SVRESULT LComboSlider::SetOpen(bool open)
{
    if (!dropDownPanel)
        return E_FAIL;
    const RCPtr<LControl> keep(this);
    if (open)
    {
        // Placement comes before showing, so the panel does not appear at its old position first.
        KeepPanelInside();
        ShowPanel();
    }
    else if (const RCPtr<LControl> panel = dropDownPanel)
        panel->SetVisible(false);
    // Runs last because the look depends on whether the panel is open now.
    UpdateLook();
    return S_OK;
}

// ===========================================================================
// Input and looks

SVRESULT LComboSlider::OnConditionsChanged(const RCPtr<LConditionsParam>& param)
{
    const RCPtr<LControl> keep(this);
    // The base class step may open or close the panel on a press, so the look is worked out after
    // it.
    const SVRESULT result = LDropDownControl::OnConditionsChanged(param);
    UpdateLook();
    return result;
}

SVRESULT LComboSlider::OnKeyDown(const RCPtr<LKeyParam>& key)
{
    if (!key)
        return 1;
    const RCPtr<LControl> keep(this);
    const uint32_t code = key->key.GetCode();
    if (!IsOpen())
    {
        // Without a panel SetOpen fails and the result is 1, which leaves the key unhandled
        // instead of swallowing it.
        if (code == KeyCode::PressCode(VirtualKey::kDown) || code == KeyCode::PressCode(VirtualKey::kReturn))
            return IsFailedResult(SetOpen(true)) ? 1 : S_OK;
        return 1;
    }
    if (code == KeyCode::PressCode(VirtualKey::kEscape))
    {
        SetOpen(false);
        return S_OK;
    }
    return 1;
}

SVRESULT LComboSlider::OnChildKeyUnhandled(const RCPtr<LKeyParam>& key)
{
    return CloseOnEscape(key) ? S_OK : 1;
}

SVRESULT LComboSlider::UpdateLook()
{
    return ShowStateLook(kLookOpen, kLookDisabled);
}

// ===========================================================================
// Notifications

int LComboSlider::ReceiveNotification(const RCPtr<LNotificationDistributor>& sender,
                                      const RCPtr<LNotification>& notification)
{
    if (comboSliderHandler && IsCreated())
    {
        // A second reference keeps the table alive while it dispatches, even if a handler leads to
        // the member being cleared.
        const RCPtr<LNotificationHandler<LComboSlider>> table(comboSliderHandler);
        const int handled = table->Dispatch(sender, notification);
        if (handled != 0)
            return handled;
    }
    return LDropDownControl::ReceiveNotification(sender, notification);
}

int LComboSlider::UnregisterNotification(const RCPtr<LNotificationDistributor>& distributor,
                                         const char16_t* idText)
{
    // The table is null when there is no panel; the base class is still told.
    if (comboSliderHandler)
        comboSliderHandler->RemoveHandler(distributor, idText);
    return LDropDownControl::UnregisterNotification(distributor, idText);
}

void CreateComboSlider(RCPtr<LControl>& out, const RCPtr<LControl>& parent,
                       const RCPtr<LControlDescriptor>& descriptor)
{
    CreateControlOfClass<LComboSlider>(out, parent, descriptor);
}

} // namespace SV
