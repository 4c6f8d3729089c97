#include "editor/panels/user/UserPresetKnobEditPanel.h"

#include "editor/panels/shared/CCEditPanel.h"
#include "editor/panels/user/UserPresetBlocks.h"
#include "framework/controls/Label.h"

namespace SV
{

namespace
{

constexpr const char* kInitializeFunction = "LUserPresetKnobEditPanel::Initialize";
constexpr const char* kSetLabelFunction = "LUserPresetKnobEditPanel::SetHeaderLabelText";

// The first ids that choose the bank size: each block from its first id up
// to its end, the end included.
constexpr LKnobEditChildren::BankRange BankOf(UserPresetBlockKind kind, uint32_t perBank)
{
    return {uint32_t(kUserPresetBlocks[kind].first), uint32_t(kUserPresetBlocks[kind].End()), perBank};
}

constexpr LKnobEditChildren::BankRange kBankRanges[] = {
    BankOf(kUserBlockKnobs, LUserPresetKnobEditPanel::kKnobsPerBank),
    BankOf(kUserBlockFaders, LUserPresetKnobEditPanel::kFadersPerBank),
    BankOf(kUserBlockModWheel, LUserPresetKnobEditPanel::kWheelsPerBank),
};

} // namespace

LUserPresetKnobEditPanel::~LUserPresetKnobEditPanel() = default;

void LUserPresetKnobEditPanel::FindChildren()
{
    RequireCCAndChannel(*this, kInitializeFunction);

    // A count of 0 (or one beyond a bank's reach) would number nothing: only
    // 1..64 counts.
    const int32_t count = ControlsPerBankOf(*this);
    controlsPerBank = count != 0 ? uint32_t(count) : kKnobsPerBank;
}

void LUserPresetKnobEditPanel::SetHeaderLabelText(uint32_t index)
{
    const RCPtr<LLabel> label = RequireHeaderLabel(*this, kSetLabelFunction);
    const WideString text = BankHeaderText(*label, index, controlsPerBank != 0 ? controlsPerBank : 1);
    if (label->GetLabelText() != text)
        label->SetText(text);
}

void LUserPresetKnobEditPanel::SetFirstParamID(LParameterizedModule* parent, int32_t firstParamID,
                                               int32_t index)
{
    if (const uint32_t perBank = BankSizeOfID(kBankRanges, uint32_t(firstParamID)))
        controlsPerBank = perBank;
    IUserKnob::SetFirstParamID(parent, firstParamID, index);
    SetHeaderLabelText(uint32_t(index));
    if (midiChannel)
        midiChannel->SetParamDescriptor(ParamDescriptor(firstParamID));
}

SVRESULT LUserPresetKnobEditPanel::SetParamValueLocal(const ParamDescriptor& descriptor, const Variant& value,
                                                      bool /*fromDevice*/)
{
    return ShowSelectorValue({midiChannel.Get()}, GetFirstParamID(), descriptor, value) < 0 ? E_FAIL : S_OK;
}

void CreateUserPresetKnobEditPanel(RCPtr<LControl>& out, const RCPtr<LControl>& parent,
                                   const RCPtr<LControlDescriptor>& descriptor)
{
    CreateModulePanel<LUserPresetKnobEditPanel>(out, parent, descriptor);
}

} // namespace SV
