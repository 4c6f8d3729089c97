#include "editor/panels/daw/DawPresetKnobEditPanel.h"

#include "editor/panels/shared/CCEditPanel.h"
#include "framework/controls/ComboBox.h"
#include "framework/controls/Label.h"
#include "framework/skin/StringTable.h"

namespace SV
{

namespace
{

constexpr const char* kInitializeFunction = "LDawPresetKnobEditPanel::Initialize";
constexpr const char* kSetLabelFunction = "LDawPresetKnobEditPanel::SetEncoderLabelText";

// First ids that choose the bank size (bounds inclusive).
constexpr LKnobEditChildren::BankRange kBankRanges[] = {
    {7962, 7962 + 160, uint32_t(LDawPresetKnobEditPanel::kKnobsPerBank)},
    {3881, 3881 + 180, uint32_t(LDawPresetKnobEditPanel::kFadersPerBank)},
};

} // namespace

LDawPresetKnobEditPanel::~LDawPresetKnobEditPanel() = default;

void LDawPresetKnobEditPanel::FindChildren()
{
    RequireCCAndChannel(*this, kInitializeFunction);
    const RCPtr<LComboBox> channels = FindChildAs<LComboBox>(*midiChannel, u"comboBox");
    if (!channels)
        ThrowMissingChild(WideString(u"midiChannel->comboBox"), kInitializeFunction);
    channels->SetItemCount(kChannelCount);
    mode = RequireChild<LVariantBufferSetterParameterPanel>(*this, kModeName, kInitializeFunction);

    const int32_t count = ControlsPerBankOf(*this);
    controlsPerBank = count != 0 ? count : kKnobsPerBank;
}

void LDawPresetKnobEditPanel::SetEncoderLabelText(uint32_t index)
{
    const RCPtr<LLabel> label = RequireHeaderLabel(*this, kSetLabelFunction);
    label->SetText(BankHeaderText(*label, index, uint32_t(controlsPerBank)));
}

void LDawPresetKnobEditPanel::SetFirstParamID(LParameterizedModule* parent, int32_t firstParamID,
                                              int32_t index)
{
    if (const uint32_t perBank = BankSizeOfID(kBankRanges, uint32_t(firstParamID)))
        controlsPerBank = int32_t(perBank);
    IDawKnob::SetFirstParamID(parent, firstParamID, index);
    SetEncoderLabelText(uint32_t(index));
    if (midiChannel)
        midiChannel->SetParamDescriptor(ParamDescriptor(firstParamID));
    if (mode)
        mode->SetParamDescriptor(ParamDescriptor(firstParamID + 1));
}

SVRESULT LDawPresetKnobEditPanel::SetParamValueLocal(const ParamDescriptor& descriptor, const Variant& value,
                                                     bool /*fromDevice*/)
{
    const int32_t offset =
        ShowSelectorValue({midiChannel.Get(), mode.Get()}, GetFirstParamID(), descriptor, value);
    if (offset < 0)
        return E_FAIL;
    int32_t modeByte = 0;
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
