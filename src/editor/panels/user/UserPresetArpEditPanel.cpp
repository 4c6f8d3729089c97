/*
 * Sets up the arpeggiator page on top of TKeyboardPagePanel: it names the settings with their
 * offsets, adjusts some ranges and collects the sixteen step panels. GetArpStep hands those panels
 * out, and ShowValue filters one type byte before the base class shows the rest.
 */
#include "editor/panels/user/UserPresetArpEditPanel.h"

#include "editor/panels/user/ArpStepEditPanel.h"

namespace SV
{

namespace
{

// The settings in the order they are sought, with their offsets.
constexpr KeyboardPageSetting kSettings[] = {
    {u"arpOnOff", 1}, {u"latch", 6}, {u"type", 7},      {u"octave", 5},  {u"gate", 8},
    {u"swing", 9},    {u"split", 4}, {u"startNote", 2}, {u"endNote", 3}, {u"midiChannel", 0},
};

} // namespace

LUserPresetArpEditPanel::LUserPresetArpEditPanel(const RCPtr<LControl>& parent, const WideString& name)
    : TKeyboardPagePanel(parent, name)
{
}

LUserPresetArpEditPanel::~LUserPresetArpEditPanel() = default;

void LUserPresetArpEditPanel::SetUpChildren()
{
    // Comes first because the lines below dereference entries of settings, which are indexed by
    // offset and not by place in kSettings.
    RequireSettings(kSettings);
    CutChannelItems(*settings[kChannelOffset]);
    SetParameterRange(*settings[1], 0.0, 1.0);
    SetParameterRange(*settings[6], 0.0, 1.0);
    SetParameterRange(*settings[8], kLowestGate, kHighestGate);
    // The byte is the shown number plus this offset of -5: 5 is byte 0 and 100 is byte 95.
    settings[8]->SetValueOffset(kGateOffset);
    stepArea = FindChildByName(WideString(kStepAreaName));
    // Names count from 1 and indexes from 0, so steps[0] is "arpStep1". Without the area every
    // entry stays empty, and GetArpStep returns an empty pointer.
    if (stepArea)
        for (int32_t k = 0; k < kStepCount; ++k)
            steps[size_t(k)] =
                FindChildAs<LArpStepEditPanel>(*stepArea, WideString::Format(u"arpStep%d", k + 1).GetData());
}

RCPtr<IArpStep> LUserPresetArpEditPanel::GetArpStep(int32_t index)
{
    if (index < 0 || index >= kStepCount)
        return {};
    return RCPtr<IArpStep>(steps[size_t(index)].Get());
}

void LUserPresetArpEditPanel::ShowValue(int32_t offset, const Variant& value)
{
    // Returning here leaves the type shown before in place.
    if (offset == kTypeOffset && DeviceByte(value) == kIgnoredType)
        return;
    TKeyboardPagePanel::ShowValue(offset, value);
}

void CreateUserPresetArpEditPanel(RCPtr<LControl>& out, const RCPtr<LControl>& parent,
                                  const RCPtr<LControlDescriptor>& descriptor)
{
    CreateModulePanel<LUserPresetArpEditPanel>(out, parent, descriptor);
}

} // namespace SV
