/*
 * Writes the bank header of the knob, fader and wheel editors and checks at compile time that the
 * id ranges used for choosing a bank size agree with the shared block table. The rest of the
 * panel's behaviour comes from its base template.
 */
#include "editor/panels/user/UserPresetKnobEditPanel.h"

#include "editor/panels/shared/CCEditPanel.h"
#include "editor/panels/user/UserPresetBlocks.h"
#include "framework/controls/Label.h"

namespace SV
{

namespace
{

constexpr const char* kSetLabelFunction = "LUserPresetKnobEditPanel::SetHeaderLabelText";

// The bank sizes' id ranges are the blocks' ranges, each end included.
constexpr bool RangeIsBlock(const LKnobEditChildren::BankRange& range, UserPresetBlockKind kind)
{
    // For the faders this compares 13 with the block's first id and 157 with 13 + 4 x 36.
    return range.first == uint32_t(kUserPresetBlocks[kind].first) &&
           range.last == uint32_t(kUserPresetBlocks[kind].End());
}
static_assert(RangeIsBlock(LUserPresetKnobEditPanel::kBankRanges[0], kUserBlockKnobs) &&
              RangeIsBlock(LUserPresetKnobEditPanel::kBankRanges[1], kUserBlockFaders) &&
              RangeIsBlock(LUserPresetKnobEditPanel::kBankRanges[2], kUserBlockModWheel));

} // namespace

LUserPresetKnobEditPanel::~LUserPresetKnobEditPanel() = default;

void LUserPresetKnobEditPanel::SetHeaderLabelText(uint32_t index)
{
    const RCPtr<LLabel> label = RequireHeaderLabel(*this, kSetLabelFunction);
    // The count is used as a divisor, so 0 is replaced by 1. With 9 faders a bank, index 10 gives
    // bank 10 / 9 + 1 = 2 and fader 10 % 9 + 1 = 2.
    const WideString text = BankHeaderText(*label, index, controlsPerBank != 0 ? controlsPerBank : 1);
    if (label->GetLabelText() != text)
        label->SetText(text);
}

void CreateUserPresetKnobEditPanel(RCPtr<LControl>& out, const RCPtr<LControl>& parent,
                                   const RCPtr<LControlDescriptor>& descriptor)
{
    CreateModulePanel<LUserPresetKnobEditPanel>(out, parent, descriptor);
}

} // namespace SV
