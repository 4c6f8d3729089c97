/*
 * Edits the DAW knob or fader the panel is currently bound to. FindOwnChildren must run first,
 * since Bound and SetParamValueLocal work on the selectors it prepares; after that, values go to
 * the channel and mode selectors, and a mode value also decides whether the CC panel is seen.
 */
#include "editor/panels/daw/DawPresetKnobEditPanel.h"

#include "editor/panels/shared/CCEditPanel.h"
#include "framework/controls/ComboBox.h"
#include "framework/controls/Label.h"
#include "framework/skin/StringTable.h"

namespace SV
{

namespace
{

constexpr const char* kSetLabelFunction = "LDawPresetKnobEditPanel::SetEncoderLabelText";

} // namespace

LDawPresetKnobEditPanel::~LDawPresetKnobEditPanel() = default;

void LDawPresetKnobEditPanel::FindOwnChildren()
{
    // midiChannel is used without a test, so it must have been found before this runs.
    const RCPtr<LComboBox> channels = FindChildAs<LComboBox>(*midiChannel, u"comboBox");
    if (!channels)
        ThrowMissingChild(WideString(u"midiChannel->comboBox"), kInitializeFunction);
    channels->SetItemCount(kChannelCount);
    mode = RequireChild<LVariantBufferSetterParameterPanel>(*this, kModeName, kInitializeFunction);
}

void LDawPresetKnobEditPanel::SetEncoderLabelText(uint32_t index)
{
    const RCPtr<LLabel> label = RequireHeaderLabel(*this, kSetLabelFunction);
    // With index 10 and 8 controls per bank the header names bank 2 (10 / 8 + 1), knob 3 (10 % 8 +
    // 1).
    label->SetText(BankHeaderText(*label, index, uint32_t(controlsPerBank)));
}

void LDawPresetKnobEditPanel::Bound(int32_t firstParamID)
{
    if (mode)
        mode->SetParamDescriptor(ParamDescriptor(firstParamID + 1));
}

SVRESULT LDawPresetKnobEditPanel::SetParamValueLocal(const ParamDescriptor& descriptor, const Variant& value,
                                                     bool /*fromDevice*/)
{
    // The order of the list matters: offset 1 below has to mean the mode selector.
    const int32_t offset =
        ShowSelectorValue({midiChannel.Get(), mode.Get()}, GetFirstParamID(), descriptor, value);
    if (offset < 0)
        return E_FAIL;
    int32_t modeByte = 0;
    // A mode value that is not a single byte leaves the CC panel as it is and still returns S_OK.
    if (offset == 1 && cc && ReadSingleByte(value, modeByte))
    {
        if (modeByte == 0)
            cc->SetVisible(true);
        else if (modeByte == 1 || modeByte == 2)
            cc->SetVisible(false);
    }
    return S_OK;
}

void CreateDawPresetKnobEditPanel(RCPtr<LControl>& out, const RCPtr<LControl>& parent,
                                  const RCPtr<LControlDescriptor>& descriptor)
{
    CreateModulePanel<LDawPresetKnobEditPanel>(out, parent, descriptor);
}

} // namespace SV
