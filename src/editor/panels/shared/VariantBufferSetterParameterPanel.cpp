/*
 * Translates between a child control, either a combo box or a number control, and the bytes of one
 * device parameter. Initialize finds the children and hooks their change handlers. A change in a
 * child runs OnSelectionChange or OnValueChange, which adds the offset, sends the edit up with the
 * stored descriptor and updates the panel's own value. SetBufferValue goes the other way, checking
 * the bytes, taking the offset off and setting the child. Owners therefore have to set the
 * descriptor and the offset before edits or values arrive.
 */
#include "editor/panels/shared/VariantBufferSetterParameterPanel.h"

#include "framework/controls/ComboBox.h"
#include "framework/controls/TextBox.h"

#include <cmath>
#include <iterator>

namespace SV
{

namespace
{

constexpr const char* kSetterPanelInitialize = "LVariantBufferSetterParameterPanel::Initialize";

// Every skin class name of the control.
constexpr const char16_t* kSkinClasses[] = {
    // Combo boxes.
    u"PresetEditor.Control.LabeledMidiChannelSelector",
    u"PresetEditor.Control.LabeledINCDecTypeSelector",
    u"PresetEditor.Control.LabeledButtonModeSelector",
    u"PresetEditor.Control.LabeledCycleTypeSelector",
    u"PresetEditor.Control.LabeledNoteModeTypeSelector",
    u"PresetEditor.Control.LabeledPadModeSelector",
    u"PresetEditor.Control.LabeledPadNoteRepeatSelector",
    u"PresetEditor.Control.LabeledTimeDivisionSelector",
    u"PresetEditor.Control.LabeledPadColorSelector",
    u"PresetEditor.Control.LabeledAftertouchChannel",
    u"PresetEditor.Control.LabeledChordModeSelector",
    u"PresetEditor.Control.LabeledChordSmartScaleSelector",
    u"PresetEditor.Control.LabeledRootNoteSelector",
    u"PresetEditor.Control.LabeledArpSplitSelector",
    u"PresetEditor.Control.LabeledChordVoicingsSelector",
    u"PresetEditor.Control.LabeledScaleModeScaleSelector",
    u"PresetEditor.Control.UserPresetEncoderPushModeSelector",
    u"PresetEditor.Control.UserPresetEncoderTurnModeSelector",
    u"PresetEditor.Control.LabeledBackButtonModeSelector",
    u"PresetEditor.Control.LabeledArpOctaveSelector",
    u"PresetEditor.Control.LabeledArpSwingSelector",
    u"PresetEditor.Control.LabeledArpTypeSelector",
    u"PresetEditor.Control.UserPresetTurnRelativeModeSelector",
    u"PresetEditor.Control.LabeledDawKnobModeSelector",
    u"PresetEditor.Control.LabeledDawModePadModeSelector",
    u"PresetEditor.Control.LabeledHotKeyModeSelector",
    u"PresetEditor.Control.LabeledKeySelector",
    u"PresetEditor.Control.LabeledDawChannelButtonMode",
    u"PresetEditor.Control.LabeledDawButtonModeSelector",
    u"PresetEditor.Control.Global.LabeledKeyTranspose",
    u"PresetEditor.Control.LabeledKeybedSensitivity",
    u"PresetEditor.Control.LabeledPadSensitivity",
    u"PresetEditor.Control.LabeledKnobSensitivity",
    u"PresetEditor.Control.LabeledEncoderAcceleration",
    u"PresetEditor.Control.LabeledMidiDinOut",
    u"PresetEditor.Control.DawPresetEncoderPushModeSelector",
    u"PresetEditor.Control.DawPresetEncoderTurnModeSelector",
    u"PresetEditor.Control.LabeledOperatingSystemSelector",
    u"PresetEditor.Control.LabeledWinModifierKeySelector",
    u"PresetEditor.Control.LabeledMacModifierKeySelector",
    u"PresetEditor.Control.LabeledKeyboardKeySelector",
    u"PresetEditor.Control.LabeledGlobalMidiChannelSelector",
    // Number boxes.
    u"PresetEditor.Control.LabeledMinSelector",
    u"PresetEditor.Control.LabeledMaxSelector",
    u"PresetEditor.Control.LabeledPressedSelector",
    u"PresetEditor.Control.LabeledReleasedSelector",
    u"PresetEditor.Control.LabeledCCValueSelector",
    u"PresetEditor.Control.LabeledProgramSelector",
    u"PresetEditor.Control.LabeledMSBSelector",
    u"PresetEditor.Control.LabeledLSBSelector",
    u"PresetEditor.Control.LabeledOnSelector",
    u"PresetEditor.Control.LabeledOffSelector",
    u"PresetEditor.Control.LabeledOctaveSelector",
    u"PresetEditor.Control.LabeledTransposeSelector",
    u"PresetEditor.Control.LabeledArpGateSelector",
    // Toggle buttons.
    u"PresetEditor.Control.LabeledLatchingSelector",
    u"PresetEditor.Control.LabeledZoneEnabledSelector",
    u"PresetEditor.Control.LabeledChordOnOffSelector",
    u"PresetEditor.Control.ScaleOnOffUserPresetEditPanel",
    u"PresetEditor.Control.LabeledArpOnOffSelector",
    u"PresetEditor.Control.LabeledArpLatchSelector",
    // The note and CC selectors.
    u"PresetEditor.Control.LabeledCCSelector",
    u"PresetEditor.Control.LabeledNoteSelector",
    // Other valued controls.
    u"PresetEditor.Control.ArpStep.Note",
    u"PresetEditor.Control.ArpStep.State",
    // Registered, used by no skin element.
    u"PresetEditor.Control.LabeledKeyZoneNoteSelector",
    u"PresetEditor.Control.LabeledModifierKeySelector",
    u"PresetEditor.Control.LabeledChannelModeSelector",
};
// Adding or removing a class name above must change this number too, or the build stops.
static_assert(std::size(kSkinClasses) == 68);

} // namespace

std::span<const char16_t* const> GetVariantBufferSetterSkinClasses() noexcept
{
    // The span points into a constant array that lives as long as the program, so callers may keep
    // it.
    return kSkinClasses;
}

LVariantBufferSetterParameterPanel::LVariantBufferSetterParameterPanel(const RCPtr<LControl>& parent,
                                                                       const WideString& name)
    : TComboParameterPanel(parent, name)
{
}

LVariantBufferSetterParameterPanel::~LVariantBufferSetterParameterPanel() = default;

void LVariantBufferSetterParameterPanel::SetParamDescriptor(const ParamDescriptor& descriptor)
{
    // Both handlers address their edits with this copy, so a new descriptor redirects the next
    // edit without any new registration.
    paramDescriptor = descriptor;
}

void LVariantBufferSetterParameterPanel::SetValueOffset(double offset)
{
    // Only stores the offset. The panel's own range is built from it in Initialize and, for a
    // combo box, again at each selection.
    valueOffset = offset;
}

void LVariantBufferSetterParameterPanel::SetTwoByteMode(bool twoByte)
{
    twoByteMode = twoByte;
}

// 300 gives 2 and 44; -300 gives -2 and -44, stored as 254 and 212. Numbers from 0 to 16383 keep
// both parts within 0..127.
std::array<uint8_t, 2> LVariantBufferSetterParameterPanel::SplitFourteenBit(int16_t value) noexcept
{
    // C++ division truncates toward zero and the remainder takes the
    // dividend's sign, as the device's encoding wants.
    return {uint8_t(int8_t(value / 128)), uint8_t(int8_t(value % 128))};
}

int32_t LVariantBufferSetterParameterPanel::JoinFourteenBit(uint8_t first, uint8_t second) noexcept
{
    // The signed reading undoes SplitFourteenBit for negative numbers: 0 and 255 give 0 * 128 - 1
    // = -1, where an unsigned reading would give 255.
    return int32_t(int8_t(first)) * 128 + int32_t(int8_t(second));
}

void LVariantBufferSetterParameterPanel::SplitFourteenBitValue(uint8_t bytes[2], int16_t value)
{
    // A virtual front for the static split. OnValueChange calls the static one directly, so
    // overriding this method does not change what is sent.
    const std::array<uint8_t, 2> split = SplitFourteenBit(value);
    bytes[0] = split[0];
    bytes[1] = split[1];
}

int32_t LVariantBufferSetterParameterPanel::JoinFourteenBitValue(uint8_t first, uint8_t second)
{
    return JoinFourteenBit(first, second);
}

SVRESULT LVariantBufferSetterParameterPanel::Initialize()
{
    bool ready = false;
    const SVRESULT result = InitializeWithComboBox(ready);
    // The flag decides, not the result code: when it is false no child handler has been registered
    // here, and the result goes back as it came.
    if (!ready)
        return result;
    parameterControl = FindChildAs<LControl>(*this, kParameterControlName);
    if (comboBox)
    {
        // The range lies on the device's side of the offset: 16 items with offset 1 give 1 to 17.
        SetValueRange(valueOffset, valueOffset + comboBox->GetItemCount(), 0);
        RegisterOrThrow(&LVariantBufferSetterParameterPanel::OnSelectionChange, RCPtr<LControl>(comboBox),
                        NID_SELECTION_CHANGE, kSetterPanelInitialize);
    }
    if (parameterControl)
    {
        RegisterOrThrow(&LVariantBufferSetterParameterPanel::OnValueChange, parameterControl,
                        NID_VALUE_CHANGE, kSetterPanelInitialize);
        parameterControl->SetValueRange(0.0, kNumberMaximum, 0);
        if (const RCPtr<LTextBox> text = FindChildAs<LTextBox>(*parameterControl, kTextBoxName))
            text->SetMaxLength(kNumberTextLength);
        // With both children present this range replaces the one set for the combo box, because it
        // is set last.
        SetValueRange(valueOffset, valueOffset + kNumberMaximum, 0);
    }
    return result;
}

int LVariantBufferSetterParameterPanel::OnSelectionChange(const RCPtr<LNotificationDistributor>&,
                                                          const RCPtr<LNotification>&)
{
    if (!comboBox)
        return 1;
    // The index is read from the combo box itself; the notification's own arguments are not used.
    const int32_t index = comboBox->GetSelectedIndex();
    // Nothing selected: there is no value to send.
    if (index < 0)
        return 1;
    // Item 2 with offset 1 sends byte 3; SetBufferValue subtracts the same offset to get back to
    // item 2.
    const double shown = double(index) + valueOffset;
    SendByteEdit(*this, paramDescriptor, int64_t(std::trunc(shown)));
    // The item count can differ from the one Initialize saw, for example after a pad panel cut its
    // channel list, so the range is renewed before the value is normalized against it.
    SetValueRange(valueOffset, valueOffset + comboBox->GetItemCount(), 0);
    LControl::SetValue(GetNormalizedValue(shown));
    return 1;
}

int LVariantBufferSetterParameterPanel::OnValueChange(const RCPtr<LNotificationDistributor>&,
                                                      const RCPtr<LNotification>&)
{
    if (!parameterControl)
        return 1;
    // The child stores its value in normalized form; mapping turns it into the number on the
    // child's own scale, 0 to 127 unless an owner sets another range.
    const double shown = parameterControl->GetMappedValue(parameterControl->GetValue());
    if (twoByteMode)
    {
        // The fraction goes before the range test, so 300.9 becomes 300 and is sent as 2 and 44.
        // NaN fails both comparisons and is not sent, which also keeps the int16_t conversion in
        // range.
        const double whole = std::trunc(shown);
        // A 14-bit number fits two bytes of 0..127; anything else is not sent.
        if (whole >= 0.0 && whole <= 16383.0)
        {
            const std::array<uint8_t, 2> bytes = SplitFourteenBit(int16_t(whole));
            Variant value;
            value.SetBuffer(bytes.data(), 2);
            SendEditUp(*this, paramDescriptor, value);
        }
    }
    else
    {
        // The sum is truncated, not the shown number alone: 2.7 with offset 1 makes 3.7 and sends
        // 3.
        SendByteEdit(*this, paramDescriptor, int64_t(std::trunc(valueOffset + shown)));
    }
    // The panel's own value keeps the fraction that the sent byte drops, and it includes the
    // offset in both modes.
    LControl::SetValue(GetNormalizedValue(valueOffset + shown));
    return 1;
}

SVRESULT LVariantBufferSetterParameterPanel::SetBufferValue(const Variant& value)
{
    uint32_t size = 0;
    const uint8_t* data = value.GetData(size);
    // The size must match the mode exactly: a two-byte buffer is refused in one-byte mode instead
    // of showing its first byte. All checks come before the first change to a child, so a refused
    // value leaves the display as it was.
    const uint32_t expected = twoByteMode ? 2u : 1u;
    if (data == nullptr || size != expected)
        return E_FAIL;
    // The device's bytes are 0..127; a byte above is refused like a value
    // of the wrong size, never shown as another number.
    for (uint32_t i = 0; i < size; ++i)
        if (data[i] > 127)
            return E_FAIL;
    // In two-byte mode 2 and 44 give 2 * 128 + 44 = 300. The bytes are known to be at most 127
    // here, so no sign handling is needed.
    const double number = twoByteMode ? double(data[0]) * 128.0 + double(data[1]) : double(data[0]);
    // Byte 3 with offset 1 shows 2, the reverse of what the handlers send; the two-byte number
    // skips the offset here as it does when sent.
    const double shown = twoByteMode ? number : number - valueOffset;
    // Showing may make the child send the echo, which may release us.
    const RCPtr<LControl> keep(this);
    // SetValue takes the normalized form, so the number is converted with the child's own range
    // first. The panel's own value is not set in this method; the change handlers do that.
    if (parameterControl)
        parameterControl->SetValue(parameterControl->GetNormalizedValue(shown));
    if (comboBox)
    {
        const double index = std::trunc(shown);
        // A value without an item shows no text, not the item shown before.
        comboBox->ShowItem(index >= 0.0 && index < double(comboBox->GetItemCount()) ? int32_t(index) : -1);
    }
    return S_OK;
}

double LVariantBufferSetterParameterPanel::GetShownNumber() const
{
    if (!parameterControl)
        return 0.0;
    // This is the child's number without the offset; add the offset to get the device's byte in
    // one-byte mode.
    return parameterControl->GetMappedValue(parameterControl->GetValue());
}

int32_t LVariantBufferSetterParameterPanel::GetSelectedItem() const
{
    // Also without the offset, and -1 has to be ruled out before the index is used to reach an
    // item.
    return comboBox ? comboBox->GetSelectedIndex() : -1;
}

void CreateVariantBufferSetterParameterPanel(RCPtr<LControl>& out, const RCPtr<LControl>& parent,
                                             const RCPtr<LControlDescriptor>& descriptor)
{
    CreateModulePanel<LVariantBufferSetterParameterPanel>(out, parent, descriptor);
}

} // namespace SV
