// LComboSlider ("Framework.ComboSlider"): a value control that shows its
// mapped value as text and opens a drop-down panel holding a slider to change
// it.
//
// Its drop-down part is the child "dropDownPanel" (a panel), whose child
// "slider" is an LSlider.  A press opens the panel and a press while open
// closes it (LDropDownControl); Down and Enter open it from the keyboard,
// Escape closes it, and so does the focus leaving the control.  Opening keeps
// the panel inside the top-level control horizontally and hands it neither
// the focus nor the mouse capture.
//
// The control's value and the slider's stay equal whichever side changes:
// setting the value moves the slider and the text, moving the slider sets the
// value, and the end of a drag on the slider sends "NID_VALUE_CHANGE" once
// more from the control with the final value.
//
// The range is the slider's, 0..127 linear, until set otherwise (on the
// control: the slider follows).
//
// Looks: 0 closed, 1 closed with the focus in it, 2 closed under the pointer,
// 3 both, 4 open, 5 open under the pointer, 6 disabled.
//
// Without "dropDownPanel" the control has no drop-down (SetOpen fails, never
// open); with a panel but no slider in it, Initialize fails and the control
// keeps its value and text without a slider.
//
// User-interface thread only.
#pragma once

#include "framework/controls/ComboBox.h"
#include "framework/controls/Slider.h"

#include <cstdint>

namespace SV
{

class LComboSlider : public LDropDownControl
{
public:
    static constexpr int32_t kLookOpen = 4;
    static constexpr int32_t kLookDisabled = 6;

    LComboSlider(const RCPtr<LControl>& parent, const WideString& name);

    // =========================================================================
    // LControl and LDropDownControl operations.

    // The slider's value first, then the control's own; the control's value.
    double SetValue(double value) override;
    // The slider takes the value and the text shows the mapped value with
    // the decimal places.
    SVRESULT OnValueChanged() override;
    // The control's range, then the slider's (both map alike); the text is
    // written again.  The control's result.
    SVRESULT SetValueRange(double minimum, double maximum, int32_t mode) override;
    // The drop-down's press handling, then the look.
    SVRESULT OnConditionsChanged(const RCPtr<LConditionsParam>& param) override;
    // Closed: Down and Enter open (0).  Open: Escape closes (0).  Else 1.
    SVRESULT OnKeyDown(const RCPtr<LKeyParam>& key) override;
    // A key the slider left: Escape closes the panel; no key goes further.
    SVRESULT OnChildKeyUnhandled(const RCPtr<LKeyParam>& key) override;
    // The drop-down's steps (E_FAIL when they fail); the panel hidden, the
    // slider wired and sending its value at a drag's end, the text.  0
    // without a panel; E_FAIL with a panel that holds no slider.
    SVRESULT Initialize() override;
    // The panel exists, its layout says visible and it has a size.
    bool IsOpen() override;
    // E_FAIL without a panel.  Opening keeps the panel inside the top-level
    // control horizontally and shows it without giving it the focus;
    // closing hides it.  Then the look; 0.
    SVRESULT SetOpen(bool open) override;

    int ReceiveNotification(const RCPtr<LNotificationDistributor>& sender,
                            const RCPtr<LNotification>& notification) override;
    int UnregisterNotification(const RCPtr<LNotificationDistributor>& distributor,
                               const char16_t* idText) override;

    // The slider's "NID_VALUE_CHANGE": a value the control holds already
    // (the end of a drag) is sent again from the control; any other becomes
    // the control's value.  1.
    int OnSliderValueChange(const RCPtr<LNotificationDistributor>& sender,
                            const RCPtr<LNotification>& notification);

    // The look for the state.
    SVRESULT UpdateLook();

    const RCPtr<LControl>& GetDropDownPanel() const noexcept { return dropDownPanel; }
    const RCPtr<LSlider>& GetSlider() const noexcept { return slider; }
    int32_t GetDecimalPlaces() const noexcept { return decimalPlaces; }
    // Decimal places of the text, 0 to 15 (others are held at the nearer
    // bound); the text is written again.
    void SetDecimalPlaces(int32_t places);
    // The text for the current value: the mapped value with the decimal
    // places.
    WideString FormatValue() const;

protected:
    ~LComboSlider() override;

    // The panel's left edge kept inside the top-level control.
    void KeepPanelInside();
    // Shows the panel as SetVisible does, but leaves the focus where it is.
    void ShowPanel();

    RCPtr<LNotificationHandler<LComboSlider>> comboSliderHandler;
    RCPtr<LControl> dropDownPanel;
    RCPtr<LSlider> slider;
    int32_t decimalPlaces = 0;
};

// The create function.
void CreateComboSlider(RCPtr<LControl>& out, const RCPtr<LControl>& parent,
                       const RCPtr<LControlDescriptor>& descriptor);

} // namespace SV
