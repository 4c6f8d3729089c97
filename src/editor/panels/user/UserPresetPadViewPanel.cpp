#include "editor/panels/user/UserPresetPadViewPanel.h"

namespace SV
{

namespace
{

using namespace ViewPieces;

// Offsets within the pad's block of the values the view shows.
enum Offset : int32_t
{
    kChannel = 0,
    kColor1 = 1,
    kColor2 = 2,
    kMode = 3,
    kCC = 4,
    kCycleCC = 7,
    kIncDecCC = 13,
    kProgram = 17,
    kProgramMSB = 18,
    kProgramLSB = 19,
    kProgramCycleType = 20,
    kProgramCycleValues = 21,
    kProgramIncDecMin = 25,
    kProgramIncDecMax = 26,
    kNote = 28,
};

// What the summary shows by the mode; nothing for a mode above 7.
constexpr ModeRule kSummaryByMode[] = {
    {Item("CC: ", kCC)}, {Item("CC: ", kCycleCC)}, {Item("CC: ", kIncDecCC)}, {Item("PG: ", kProgram)},
    {Text("PG: C")},     {Text("PG: ID")},         {Item("NT: ", kNote)},     {Text("ZONE")},
};
constexpr ModeRules kSummary{kMode, kSummaryByMode};

// The tool tip's mode line; none for a mode above 7.
constexpr ModeRule kHintByMode[] = {
    {Item("CC: ", kCC)},
    {Item("CC Cycle: ", kCycleCC)},
    {Item("CC Inc/Dec: ", kIncDecCC)},
    {Item("Program: ", kProgram), Item(" MSB: ", kProgramMSB), Item(" LSB: ", kProgramLSB)},
    {Text("Program Cycle: "),
     Cycle(kProgramCycleType, kProgramCycleValues, LUserPresetPadViewPanel::kMaxCycleValues)},
    {Text("Program Inc/Dec"), Item(" Min: ", kProgramIncDecMin), Item(" Max: ", kProgramIncDecMax)},
    {Item("Note: ", kNote)},
    {Text("Zone")},
};
constexpr ModeRules kHint{kMode, kHintByMode, nullptr, "\n"};

} // namespace

LUserPresetPadViewPanel::LUserPresetPadViewPanel(const RCPtr<LControl>& parent, const WideString& name)
    : TEditorViewPanelWith<LUserPresetPadViewPanel, IUserPad, WithCCMode, WithCCCycleMode, WithCCIncDecMode,
                           WithProgramMode, WithProgramCycleMode, WithProgramIncDecMode, WithPadNoteMode,
                           WithPadZoneControl>(parent, name)
{
    SetViewShape({.ownValues = 4,
                  .channel = ChannelByte::Unsigned,
                  .hintWhenShown = true,
                  .partsWithoutTable = true,
                  .summary = &kSummary,
                  .hint = &kHint,
                  .title = "Pad: ",
                  .numberedTitle = true});
}

LUserPresetPadViewPanel::~LUserPresetPadViewPanel() = default;

int32_t LUserPresetPadViewPanel::ColorLookIndex(int32_t colorByte) noexcept
{
    return colorByte >= 0 && colorByte < kColorLookCount ? colorByte : 0;
}

void LUserPresetPadViewPanel::CreateParts(bool tableMade)
{
    if (tableMade)
        colorLabel = FindChildAs<LControl>(*this, kColorLabelName);
}

void LUserPresetPadViewPanel::ShowOwnValue(int64_t offset, const Variant& value)
{
    int32_t byte = 0;
    if (offset == kColor1 && colorLabel && ReadSingleByte(value, byte))
        colorLabel->SetLookIndex(ColorLookIndex(static_cast<uint8_t>(byte)), true);
    else
        LEditorViewPanelBase::ShowOwnValue(offset, value);
}

void CreateUserPresetPadViewPanel(RCPtr<LControl>& out, const RCPtr<LControl>& parent,
                                  const RCPtr<LControlDescriptor>& descriptor)
{
    CreateModulePanel<LUserPresetPadViewPanel>(out, parent, descriptor);
}

} // namespace SV
