/*
 * Pictures one DAW pad as a colour, a channel label, a short summary and a tool tip. The constant
 * tables say what the texts show in each mode, and the constructor hands them to the shared view
 * base. Placing the view rebuilds the texts, and a first-colour value is shown here while other
 * own values go on to the base.
 */
#include "editor/panels/daw/DawPresetPadViewPanel.h"

namespace SV
{

namespace
{

using namespace ViewPieces;

// Where the mode and the CC and note leaves sit in the pad's block.
constexpr ViewBlockLayout kDawPadViewBlock{.mode = 3, .cc = 4, .note = 7};
// The first colour.
constexpr int32_t kColor1 = 1;

// What the summary shows by the mode; nothing for a mode above 2.
constexpr ModeRule kDawPadViewSummaryByMode[] = {
    {Item("CC: ", kDawPadViewBlock.cc)}, {Item("NT: ", kDawPadViewBlock.note)}, {Text("USER")}};
constexpr ModeRules kDawPadViewSummary{kDawPadViewBlock.mode, kDawPadViewSummaryByMode};

// The tool tip's mode line.
constexpr ModeRule kDawPadViewHintByMode[] = {{Item("CC: ", kDawPadViewBlock.cc)}, {Item("Note: ", kDawPadViewBlock.note)}};
// The table above has entries for modes 0 and 1 only, so this text stands for mode 2 and whatever
// lies above it.
constexpr ModeRule kHintOtherwise = {Text("Same as User Preset")};
constexpr ModeRules kDawPadViewHint{kDawPadViewBlock.mode, kDawPadViewHintByMode, &kHintOtherwise, "\n"};

} // namespace

LDawPresetPadViewPanel::LDawPresetPadViewPanel(const RCPtr<LControl>& parent, const WideString& name)
    : TEditorViewPanelWith<LDawPresetPadViewPanel, IDawPad, WithCCMode, WithNoteMode>(parent, name)
{
    // The pad's own values are offsets 0 to 3 (channel, two colours, mode); the CC leaf starts at
    // 4.
    SetViewShape({.ownValues = 4,
                  .partsWithoutTable = true,
                  .summary = &kDawPadViewSummary,
                  .hint = &kDawPadViewHint,
                  .title = "Pad: ",
                  .numberedTitle = true});
}

LDawPresetPadViewPanel::~LDawPresetPadViewPanel() = default;

int32_t LDawPresetPadViewPanel::ColorLookIndex(int32_t colorByte) noexcept
{
    return colorByte >= 0 && colorByte < kColorLookCount ? colorByte : 0;
}

void LDawPresetPadViewPanel::CreateParts(bool /*tableMade*/)
{
    colorLabel = FindChildAs<LControl>(*this, kColorLabelName);
}

void LDawPresetPadViewPanel::SetFirstParamID(LParameterizedModule* parent, int32_t firstParamID,
                                             int32_t index)
{
    // Placement comes first because the texts are read from the engine at the ids it sets.
    IDawPad::SetFirstParamID(parent, firstParamID, index);
    RefreshTexts();
}

void LDawPresetPadViewPanel::ShowOwnValue(int64_t offset, const Variant& value)
{
    int32_t byte = 0;
    // Without a colour label, or with a value that is not one byte, the first colour also falls
    // through to the base.
    if (offset == kColor1 && colorLabel && ReadSingleByte(value, byte))
        colorLabel->SetLookIndex(ColorLookIndex(byte), true);
    else
        LEditorViewPanelBase::ShowOwnValue(offset, value);
}

void CreateDawPresetPadViewPanel(RCPtr<LControl>& out, const RCPtr<LControl>& parent,
                                 const RCPtr<LControlDescriptor>& descriptor)
{
    CreateModulePanel<LDawPresetPadViewPanel>(out, parent, descriptor);
}

} // namespace SV
