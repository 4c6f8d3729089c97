// LNumericUpDown: the framework's number entry ("Framework.NumericUpDown").
//
// A panel with three skin children found by name: the text box "textBox",
// which shows the control's value as a number and takes a typed one, and the
// buttons "buttonUp" and "buttonDown", which step the value by 1.0 while
// they are held (auto-repeat).  The value is the control's own normalized
// value (0 to 1) mapped onto its value range (linear or exponential); the
// text shows the mapped value with a fixed number of decimal places ("%.nf",
// 0 places by default), written by our own locale-free formatter.
//
// Typed text: the text box lets through the digits, "." and "," while
// decimal places are set and "-" while the range's lower bound is below 0;
// any other typed character is refused as it is typed.  When the text box
// validates (Enter, or the focus leaving it), the up-down first passes
// "NID_TEXTBOX_VALIDATING" on to its own listeners with the same parameter,
// then reads the text as a number (see OnTextValidating): text that is no
// number by the rules becomes the current value text, a number outside the
// range is clamped to the nearer bound, and a new number becomes the value.
// "NID_TEXTBOX_VALIDATED" is passed on as well.
//
// Decimal marks: with decimal places a comma, typed or pasted, is a decimal
// mark like the point, and the text shows it as the point once validated;
// a text with more than one mark is no number.  Without decimal places a
// comma cannot be typed, and a pasted text's number ends at its first
// character that is not part of a number ("12,5" reads as 12): what
// follows a character the number cannot hold never joins the digits before
// it.  None of this depends on the process locale.
//
// Every value change writes the value text into the text box and runs the
// text box's validation, so that listeners of the up-down see
// "NID_TEXTBOX_VALIDATING" / "NID_TEXTBOX_VALIDATED" for changes from code
// and from the buttons too.  That validation reads the text it was given:
// a value that its text does not show exactly (2.4 shown as "2") becomes the
// value of the text.  A validation that runs inside another one (a listener
// that makes the text box validate again, or the up-down's own value change)
// never sets a value: only the outermost one does, so no text, not even a
// pasted "nan" or a number beyond the double range, can make validations
// and value changes call each other without end.
//
// Up and Down pressed in the text box deliver "NID_SIMULATE_CLICK" to the
// matching button, which steps once.  The up-down takes part in the focus
// order (through its text box); its buttons never take the focus.
//
// A skin without one of the three children (or with one of the wrong kind):
// Initialize returns E_FAIL, and the up-down keeps its value and range and
// does everything that does not need the missing part.
//
// User-interface thread only; every notification is sent synchronously.
#pragma once

#include "framework/controlbase/Button.h"
#include "framework/controlbase/Panel.h"
#include "framework/controls/TextBox.h"
#include "framework/runtime/NotificationHandler.h"

#include <cstdint>

namespace SV
{

// The type name the up-down is registered under.
inline constexpr char16_t kNumericUpDownTypeName[] = u"Framework.NumericUpDown";

class LNumericUpDown : public LPanel
{
public:
    LNumericUpDown(const RCPtr<LControl>& parent, const WideString& name);

    // =========================================================================
    // The up-down's own operations.

    // The mapped value with the decimal places ("%.nf"); with two places the
    // mapped value 2.5 reads "2.50".
    WideString GetValueText() const;
    // E_INVALIDARG (nothing changes) for a negative count.  Otherwise stores
    // it, updates the text filter and shows the value text; 0.
    SVRESULT SetDecimalPlaces(int32_t places);
    int32_t GetDecimalPlaces() const noexcept { return decimalPlaces; }
    // What one step of a button adds to or takes from the mapped value.
    double GetStep() const noexcept { return step; }
    // The text box's filter: "0123456789", then "." and "," when decimal
    // places are set and "-" when the range's lower bound is below 0; the
    // filter lists what may be typed.
    void UpdateTextFilter();

    // =========================================================================
    // LControl operations.

    // Reads the text as a number (leading blanks, sign, digits, point,
    // exponent; 0 for none; beyond the double range the nearer bound) and
    // makes it the value, clamped into the range.  0.
    SVRESULT SetText(const WideString& text) override;
    // The text box shows the value text, then validates.
    SVRESULT OnValueChanged() override;
    // E_INVALIDARG (nothing changes) for a mode other than 0 (linear) and 1
    // (exponential), a bound that is not finite, mode 1 unless both bounds
    // are above 0, and a range too wide to map (a linear span or an
    // exponential ratio that is not a finite number; the ratio not above 0).
    // Otherwise stores the range (the normalized value stays, so the mapped
    // value follows), updates the filter and shows the value text; 0.
    SVRESULT SetValueRange(double minimum, double maximum, int32_t mode) override;
    // Up (the whole key code: no modifiers) clicks "buttonUp", Down
    // "buttonDown", through "NID_SIMULATE_CLICK" delivered to the button;
    // 0.  Any other key, or one whose button is missing, goes on as in a
    // panel.
    SVRESULT OnChildKeyUnhandled(const RCPtr<LKeyParam>& key) override;
    // The panel's steps; then finds the three children, turns on the
    // buttons' auto-repeat, sets the filter and registers the handlers.
    // The panel's result, or E_FAIL when a child is missing or of the wrong
    // kind.  A failed registration throws "Failed Result".
    SVRESULT Initialize() override;
    // The up-down becomes focusable, its buttons not.  0.
    SVRESULT PostInitialize() override;

    // =========================================================================
    // Notifications: the up-down's table (once created), then the panel's.

    int ReceiveNotification(const RCPtr<LNotificationDistributor>& sender,
                            const RCPtr<LNotification>& notification) override;
    int UnregisterNotification(const RCPtr<LNotificationDistributor>& distributor,
                               const char16_t* idText) override;

    // A button's "NID_BUTTON_AUTOREPEAT": the mapped value plus (up) or
    // minus (down) the step becomes the value, clamped into the range; from
    // any other sender nothing.  1.
    int OnAutoRepeat(const RCPtr<LNotificationDistributor>& sender, const RCPtr<LNotification>& notification);
    // The text box's "NID_TEXTBOX_VALIDATING":
    //   1. passed on from the up-down (same parameter); a listener that
    //      refuses the text ends it here (the text box keeps the text);
    //   2. with decimal places, every "," of the text to accept becomes
    //      ".".  The text to accept is reset to the current value text
    //      (accepted) when it holds a "-" after its first character, or is
    //      "-", ".", empty, or holds more than one "."; otherwise its number
    //      (as SetText reads it) is the candidate;
    //   3. the candidate is clamped into the range;
    //   4. a candidate other than the current mapped value becomes the value
    //      (outermost validation only) and the text to accept the value text;
    //   5. the same value: the text to accept becomes the value text when
    //      the value is at either bound or the candidate is 0; otherwise the
    //      typed text stays (with two places, a typed 5 at the value 5 stays
    //      "5", a typed 0 at the value 0 becomes "0.00").
    // 1.
    int OnTextValidating(const RCPtr<LNotificationDistributor>& sender,
                         const RCPtr<LNotification>& notification);
    // The text box's "NID_TEXTBOX_VALIDATED", passed on from the up-down
    // (same parameter).  1.
    int OnTextValidated(const RCPtr<LNotificationDistributor>& sender,
                        const RCPtr<LNotification>& notification);

    // =========================================================================
    // Readers.

    const RCPtr<LTextBox>& GetTextBox() const noexcept { return textBox; }
    const RCPtr<LButton>& GetUpButton() const noexcept { return buttonUp; }
    const RCPtr<LButton>& GetDownButton() const noexcept { return buttonDown; }
    // How many validations of the text box the up-down is handling at this
    // moment (1 inside the outermost one).
    int32_t GetValidationDepth() const noexcept { return validationDepth; }

protected:
    ~LNumericUpDown() override;

    // The candidate's bounds: the range's lower and upper bound.
    double LowerBound() const noexcept;
    double UpperBound() const noexcept;

    // Members added, in declaration order.
    RCPtr<LNotificationHandler<LNumericUpDown>> handlers;
    RCPtr<LTextBox> textBox;
    RCPtr<LButton> buttonUp;
    RCPtr<LButton> buttonDown;
    double step = 1.0;
    int32_t decimalPlaces = 0;
    int32_t validationDepth = 0;
};

void CreateNumericUpDown(RCPtr<LControl>& out, const RCPtr<LControl>& parent,
                         const RCPtr<LControlDescriptor>& descriptor);

} // namespace SV
