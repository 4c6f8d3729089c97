/*
 * Sets up a read-only view of one pad mostly through tables: one ModeRules picks the summary text
 * by the pad's mode, the other the tool tip line. The constructor hands both to the shared view
 * base, which does the reading and the text building. Only the colour is handled here, in
 * ShowOwnValue, using the label that CreateParts looked up.
 */
#include "editor/panels/user/UserPresetPadViewPanel.h"

namespace SV
{

namespace
{

using namespace ViewPieces;

// Where the mode and the leaf blocks sit in the pad's block.
constexpr ViewBlockLayout kUserPadViewBlock = SendingModeBlockLayout<IUserPad>();
// The first colour.
constexpr int32_t kColor1 = 1;

// What the summary shows by the mode; nothing for a mode above 7.
constexpr ModeRule kSummaryOwn[] = {{Text("ZONE")}};
// The position in the joined table is the mode: the sending modes fill 0 to 6, so the appended
// "ZONE" entry lands on 7.
constexpr auto kUserPadViewSummaryByMode = JoinModeRules(SendingModeSummaries(kUserPadViewBlock), kSummaryOwn);
constexpr ModeRules kUserPadViewSummary{kUserPadViewBlock.mode, kUserPadViewSummaryByMode};

// The tool tip's mode line; none for a mode above 7.
constexpr ModeRule kUserPadViewHintByMode[] = {
    {Item("CC: ", kUserPadViewBlock.cc)},
    {Item("CC Cycle: ", kUserPadViewBlock.ccCycle)},
    {Item("CC Inc/Dec: ", kUserPadViewBlock.ccIncDec)},
    ProgramLine(kUserPadViewBlock.program),
    ProgramCycleLine(kUserPadViewBlock.programCycle, LUserPresetPadViewPanel::kMaxCycleValues),
    ProgramIncDecLine(kUserPadViewBlock.programIncDec),
    {Item("Note: ", kUserPadViewBlock.note)},
    {Text("Zone")},
};
// This table too is indexed by mode, so its eight lines must stay in mode order: 0 is "CC: ", 6 is
// "Note: " and 7 is "Zone".
constexpr ModeRules kUserPadViewHint{kUserPadViewBlock.mode, kUserPadViewHintByMode, nullptr, "\n"};

} // namespace

LUserPresetPadViewPanel::LUserPresetPadViewPanel(const RCPtr<LControl>& parent, const WideString& name)
    : TEditorViewPanelWith<LUserPresetPadViewPanel, IUserPad, WithCCMode, WithCCCycleMode, WithCCIncDecMode,
                           WithProgramMode, WithProgramCycleMode, WithProgramIncDecMode, WithPadNoteMode,
                           WithPadZoneControl>(parent, name)
{
    // Four own values are offsets 0 to 3; the first mode block starts at +4. The shape keeps
    // pointers to the two rule tables, which are namespace constants and so outlive every view.
    SetViewShape({.ownValues = 4,
                  .channel = ChannelByte::Unsigned,
                  .hintWhenShown = true,
                  .partsWithoutTable = true,
                  .summary = &kUserPadViewSummary,
                  .hint = &kUserPadViewHint,
                  .title = "Pad: ",
                  .numberedTitle = true});
}

LUserPresetPadViewPanel::~LUserPresetPadViewPanel() = default;

int32_t LUserPresetPadViewPanel::ColorLookIndex(int32_t colorByte) noexcept
{
    // Byte 13 gives look 13, while 14 or 200 gives look 0, so the index stays within the look
    // list.
    return colorByte >= 0 && colorByte < kColorLookCount ? colorByte : 0;
}

void LUserPresetPadViewPanel::CreateParts(bool tableMade)
{
    // Without a handler table the label stays null, and ShowOwnValue then sends colour values to
    // the base.
    if (tableMade)
        colorLabel = FindChildAs<LControl>(*this, kColorLabelName);
}

void LUserPresetPadViewPanel::ShowOwnValue(int64_t offset, const Variant& value)
{
    int32_t byte = 0;
    // The cast reads the byte as unsigned: a stored -1 becomes 255 and shows look 0. A value that
    // is not a single byte goes to the base instead.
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
