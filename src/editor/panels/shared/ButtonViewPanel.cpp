#include "editor/panels/shared/ButtonViewPanel.h"

namespace SV
{

namespace
{

using namespace ViewPieces;

// Where the mode and the leaf blocks sit in the button's block.
constexpr ViewBlockLayout kBlock = SendingModeBlockLayout<ICommonButton>();

// The title of the tool tip by the block's first id (compared unsigned).
const char* TitleFormatPrefix(int32_t firstParamID, int32_t /*index*/)
{
    const uint32_t id = static_cast<uint32_t>(firstParamID);
    if (id < 1117)
        return "Button: ";
    if (id <= 3879)
        return "Clip Button: ";
    if (id <= 5021)
        return "Record Button: ";
    if (id <= 5981)
        return "Select Button: ";
    if (id <= 6941)
        return "Mute Button: ";
    if (id <= 7901)
        return "Solo Button: ";
    return "Clip Button: ";
}

// What the summary shows by the mode; "HUI" for any mode above 7.
constexpr ModeRule kSummaryOwn[] = {{Text("M")}};
constexpr auto kSummaryByMode = JoinModeRules(SendingModeSummaries(kBlock), kSummaryOwn);
constexpr ModeRule kSummaryOtherwise = {Text("HUI")};
constexpr ModeRules kSummary{kBlock.mode, kSummaryByMode, &kSummaryOtherwise};

// The tool tip's mode line; none for a mode above 8.
constexpr ModeRule kHintByMode[] = {
    {Text("CC:"), Item(" ", kBlock.cc)},
    {Text("CC Cycle:"), Item(" ", kBlock.ccCycle), Text(" | Values:"),
     Cycle(kBlock.ccCycle + 1, kBlock.ccCycle + 2, LCommonButtonViewPanel::kMaxCycleValues)},
    {Text("CC Inc/Dec:"), Item(" ", kBlock.ccIncDec), Item(" | Min: ", kBlock.ccIncDec + 1),
     Item(" Max: ", kBlock.ccIncDec + 2)},
    {Text("Program:"), Item(" ", kBlock.program), Item(" MSB: ", kBlock.program + 1),
     Item(" LSB: ", kBlock.program + 2)},
    ProgramCycleLine(kBlock.programCycle, LCommonButtonViewPanel::kMaxCycleValues),
    ProgramIncDecLine(kBlock.programIncDec),
    {Text("Note:"), Item(" ", kBlock.note)},
    {Text("Mackie")},
    {Text("Mackie/HUI")},
};
constexpr ModeRules kHint{kBlock.mode, kHintByMode, nullptr, "\n"};

} // namespace

LCommonButtonViewPanel::LCommonButtonViewPanel(const RCPtr<LControl>& parent, const WideString& name)
    : TEditorViewPanelWith<LCommonButtonViewPanel, ICommonButton, WithCCMode, WithCCCycleMode,
                           WithCCIncDecMode, WithProgramMode, WithProgramCycleMode, WithProgramIncDecMode,
                           WithNoteMode>(parent, name)
{
    SetViewShape({.hintWhenShown = true,
                  .summary = &kSummary,
                  .hint = &kHint,
                  .titleOf = TitleFormatPrefix,
                  .numberedTitle = true});
}

LCommonButtonViewPanel::~LCommonButtonViewPanel() = default;

void CreateCommonButtonViewPanel(RCPtr<LControl>& out, const RCPtr<LControl>& parent,
                                 const RCPtr<LControlDescriptor>& descriptor)
{
    CreateModulePanel<LCommonButtonViewPanel>(out, parent, descriptor);
}

} // namespace SV
