// LNumericUpDown: the parts, the value text and its filter, typed-number
// validation, the buttons' steps and the arrow keys.
#include "framework/controls/NumericUpDown.h"

#include "framework/controlbase/InputParams.h"
#include "framework/controlbase/KeyCode.h"
#include "framework/objectbase/StringOperations.h"

#include <algorithm>
#include <cmath>

namespace SV
{

namespace
{

constexpr char16_t kUpDownTextBoxName[] = u"textBox";
constexpr char16_t kButtonUpName[] = u"buttonUp";
constexpr char16_t kButtonDownName[] = u"buttonDown";

// Up and Down pressed without modifiers: the whole code word of the key.
constexpr uint32_t kUpKeyCode = KeyCode::PressCode(VirtualKey::kUp);
constexpr uint32_t kDownKeyCode = KeyCode::PressCode(VirtualKey::kDown);

// Counts the validations being handled for as long as one runs.
class DepthGuard
{
public:
    explicit DepthGuard(int32_t& depth) noexcept : depth(depth) { ++depth; }
    ~DepthGuard() { --depth; }
    DepthGuard(const DepthGuard&) = delete;
    DepthGuard& operator=(const DepthGuard&) = delete;

private:
    int32_t& depth;
};

// Whether a range can be mapped without overflow: the linear span, or the
// exponential ratio, is a finite number (the ratio above 0).
bool IsMappableRange(double minimum, double maximum, int32_t mode)
{
    if (!std::isfinite(minimum) || !std::isfinite(maximum))
        return false;
    if (mode == 1)
    {
        if (!(minimum > 0.0) || !(maximum > 0.0))
            return true; // the control refuses it itself
        const double ratio = maximum / minimum;
        return std::isfinite(ratio) && ratio > 0.0;
    }
    return std::isfinite(maximum - minimum);
}

} // namespace

LNumericUpDown::LNumericUpDown(const RCPtr<LControl>& parent, const WideString& name) : LPanel(parent, name)
{
}

LNumericUpDown::~LNumericUpDown()
{
    textBox = nullptr;
    buttonUp = nullptr;
    buttonDown = nullptr;
    handlers = nullptr;
}

void CreateNumericUpDown(RCPtr<LControl>& out, const RCPtr<LControl>& parent,
                         const RCPtr<LControlDescriptor>& descriptor)
{
    CreateControlOfClass<LNumericUpDown>(out, parent, descriptor);
}

// ---------------------------------------------------------------------------
// The value text and the filter

double LNumericUpDown::LowerBound() const noexcept
{
    return std::min(GetRangeMin(), GetRangeMax());
}

double LNumericUpDown::UpperBound() const noexcept
{
    return std::max(GetRangeMin(), GetRangeMax());
}

WideString LNumericUpDown::GetValueText() const
{
    return WideString::FromDouble(GetMappedValue(GetValue()), decimalPlaces);
}

SVRESULT LNumericUpDown::SetDecimalPlaces(int32_t places)
{
    if (places < 0)
        return E_INVALIDARG;
    const RCPtr<LControl> keep(this);
    decimalPlaces = places;
    UpdateTextFilter();
    if (textBox)
        textBox->SetText(GetValueText());
    return S_OK;
}

void LNumericUpDown::UpdateTextFilter()
{
    if (!textBox)
        return;
    WideString filter(u"0123456789");
    if (decimalPlaces > 0)
    {
        // The comma is a decimal mark too: many keyboards write it so.
        filter += char16_t(u'.');
        filter += char16_t(u',');
    }
    if (LowerBound() < 0.0)
        filter += char16_t(u'-');
    textBox->SetFilter(filter);
    textBox->SetFilterPolarity(true);
}

// ---------------------------------------------------------------------------
// Value, range and text

SVRESULT LNumericUpDown::SetText(const WideString& text)
{
    const RCPtr<LControl> keep(this);
    // GetNormalizedValue clamps into the range, so +-HUGE_VAL becomes a bound.
    SetValue(GetNormalizedValue(ParseLeadingDouble(text.GetData())));
    return S_OK;
}

SVRESULT LNumericUpDown::OnValueChanged()
{
    if (!textBox)
        return S_OK;
    const RCPtr<LControl> keep(this);
    const RCPtr<LTextBox> box = textBox;
    box->SetText(GetValueText());
    // The answer is not used: a value change only gives the listeners their
    // validation notifications.
    box->CanLoseFocus();
    return S_OK;
}

SVRESULT LNumericUpDown::SetValueRange(double minimum, double maximum, int32_t mode)
{
    if (!IsMappableRange(minimum, maximum, mode))
        return E_INVALIDARG;
    const SVRESULT result = LPanel::SetValueRange(minimum, maximum, mode);
    if (IsFailedResult(result))
        return result;
    const RCPtr<LControl> keep(this);
    UpdateTextFilter();
    if (textBox)
        textBox->SetText(GetValueText());
    return S_OK;
}

// ---------------------------------------------------------------------------
// Keys

SVRESULT LNumericUpDown::OnChildKeyUnhandled(const RCPtr<LKeyParam>& key)
{
    if (key)
    {
        const uint32_t code = key->key.GetCode();
        const RCPtr<LButton> button = code == kUpKeyCode     ? buttonUp
                                      : code == kDownKeyCode ? buttonDown
                                                             : nullptr;
        if (button)
        {
            const RCPtr<LControl> keep(this);
            button->ReceiveNotification(RCPtr<LNotificationDistributor>(),
                                        LNotification::Create(NID_SIMULATE_CLICK));
            return S_OK;
        }
    }
    return LPanel::OnChildKeyUnhandled(key);
}

// ---------------------------------------------------------------------------
// Creation

SVRESULT LNumericUpDown::Initialize()
{
    const RCPtr<LControl> keep(this);
    const SVRESULT result = LPanel::Initialize();

    textBox = DynamicCastRCPtr<LTextBox>(FindChildByName(WideString(kUpDownTextBoxName)));
    buttonUp = DynamicCastRCPtr<LButton>(FindChildByName(WideString(kButtonUpName)));
    buttonDown = DynamicCastRCPtr<LButton>(FindChildByName(WideString(kButtonDownName)));

    for (const RCPtr<LButton>& button : {buttonUp, buttonDown})
    {
        if (button)
            button->autoRepeat = 1;
    }
    UpdateTextFilter();

    handlers = LNotificationHandler<LNumericUpDown>::Create(this);
    auto registerOn = [this](int (LNumericUpDown::*function)(const RCPtr<LNotificationDistributor>&,
                                                             const RCPtr<LNotification>&),
                             LControl* sender, const char16_t* id)
    {
        if (IsFailedResult(handlers->RegisterHandler(function, RCPtr<LNotificationDistributor>(sender), id)))
            SV_THROW_FAILED_RESULT(E_FAIL, "SV::LNumericUpDown::Initialize");
    };
    if (textBox)
    {
        registerOn(&LNumericUpDown::OnTextValidating, textBox.Get(), NID_TEXTBOX_VALIDATING);
        registerOn(&LNumericUpDown::OnTextValidated, textBox.Get(), NID_TEXTBOX_VALIDATED);
    }
    for (const RCPtr<LButton>& button : {buttonUp, buttonDown})
    {
        if (button)
            registerOn(&LNumericUpDown::OnAutoRepeat, button.Get(), NID_BUTTON_AUTOREPEAT);
    }

    if (!textBox || !buttonUp || !buttonDown)
        return E_FAIL;
    return result;
}

SVRESULT LNumericUpDown::PostInitialize()
{
    const RCPtr<LControl> keep(this);
    LPanel::PostInitialize();
    SetNotFocusable(false);
    for (const RCPtr<LButton>& button : {buttonUp, buttonDown})
    {
        if (button)
            button->SetNotFocusable(true);
    }
    return S_OK;
}

// ---------------------------------------------------------------------------
// Notifications

int LNumericUpDown::ReceiveNotification(const RCPtr<LNotificationDistributor>& sender,
                                        const RCPtr<LNotification>& notification)
{
    if (handlers && notification && IsCreated())
    {
        const RCPtr<LControl> keep(this);
        const RCPtr<LNotificationHandler<LNumericUpDown>> table(handlers);
        const int handled = table->Dispatch(sender, notification);
        if (handled != 0)
            return handled;
    }
    return LPanel::ReceiveNotification(sender, notification);
}

int LNumericUpDown::UnregisterNotification(const RCPtr<LNotificationDistributor>& distributor,
                                           const char16_t* idText)
{
    if (handlers)
        handlers->RemoveHandler(distributor, idText);
    return LPanel::UnregisterNotification(distributor, idText);
}

int LNumericUpDown::OnAutoRepeat(const RCPtr<LNotificationDistributor>& sender, const RCPtr<LNotification>&)
{
    const LNotificationDistributor* from = sender.Get();
    double direction = 0.0;
    if (buttonUp && from == static_cast<const LNotificationDistributor*>(buttonUp.Get()))
        direction = 1.0;
    else if (buttonDown && from == static_cast<const LNotificationDistributor*>(buttonDown.Get()))
        direction = -1.0;
    if (direction == 0.0)
        return 1;
    const RCPtr<LControl> keep(this);
    SetValue(GetNormalizedValue(GetMappedValue(GetValue()) + direction * step));
    return 1;
}

int LNumericUpDown::OnTextValidated(const RCPtr<LNotificationDistributor>&,
                                    const RCPtr<LNotification>& notification)
{
    const RCPtr<LControl> keep(this);
    Send(LNotification::Create(NID_TEXTBOX_VALIDATED, notification->GetParameter()));
    return 1;
}

int LNumericUpDown::OnTextValidating(const RCPtr<LNotificationDistributor>&,
                                     const RCPtr<LNotification>& notification)
{
    const RCPtr<LControl> keep(this);
    const DepthGuard depth(validationDepth);

    // 1. The up-down's own listeners see the text first.
    const RCPtr<LRefCountedObject> parameter = notification->GetParameter();
    Send(LNotification::Create(NID_TEXTBOX_VALIDATING, parameter));
    const RCPtr<LTextValidationParams> params = DynamicCastRCPtr<LTextValidationParams>(parameter);
    // 2. Refused: the text box keeps the typed text and the focus.
    if (!params || !params->accept)
        return 1;

    // 3. The candidate.  With decimal places a comma is a decimal mark,
    // written as the point the value text uses.
    WideString text = params->textToAccept;
    if (decimalPlaces > 0 && text.Find(',') >= 0)
    {
        text.ReplaceAny(u",", u'.');
        params->textToAccept = text;
    }
    const double current = GetMappedValue(GetValue());
    const bool reset = text.FindLast('-') > 0 || text == u"-" || text.Find('.') != text.FindLast('.') ||
                       text == u"." || text.IsEmpty();
    double candidate = current;
    if (reset)
    {
        params->textToAccept = GetValueText();
        params->accept = true;
    }
    else
    {
        candidate = ParseLeadingDouble(text.GetData());
    }

    // 4. Into the range; +-HUGE_VAL becomes a bound.
    const double low = LowerBound();
    const double high = UpperBound();
    if (std::isnan(candidate))
        candidate = current;
    if (candidate < low)
        candidate = low;
    if (candidate > high)
        candidate = high;

    if (candidate != current)
    {
        // 5. A new value: set by the outermost validation only.  Setting it
        // writes the value text and validates again inside this one.
        if (validationDepth == 1)
            SetValue(GetNormalizedValue(candidate));
        params->textToAccept = GetValueText();
        params->accept = true;
    }
    else if (current == GetRangeMin() || current == GetRangeMax() || candidate == 0.0)
    {
        // 6. The same value at a bound, or 0: the text shows it as a value.
        params->textToAccept = GetValueText();
        params->accept = true;
    }
    return 1;
}

} // namespace SV
