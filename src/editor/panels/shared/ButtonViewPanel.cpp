#include "editor/panels/shared/ButtonViewPanel.h"

namespace SV
{

namespace
{

using namespace ViewPieces;

// Where the mode and the leaf blocks sit in the button's block.
enum Offset : int32_t
{
    kMode = 1,
    kCCLeaf = 2,
    kCCCycleLeaf = 5,   // the CC, the type, the values
    kCCIncDecLeaf = 11, // the CC, min, max
    kProgramLeaf = 15,  // the program, MSB, LSB
    kProgramCycleLeaf = 18,
    kProgramIncDecLeaf = 23,
    kNoteLeaf = 26,
};

// The title of the tool tip by the block's first id (compared unsigned).
const char* TitleFormatPrefix(int32_t firstParamID)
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
constexpr ModeRule kSummaryByMode[] = {
    {Item("CC: ", kCCLeaf)},
    {Item("CC: ", kCCCycleLeaf)},
    {Item("CC: ", kCCIncDecLeaf)},
    {Item("PG: ", kProgramLeaf)},
    {Text("PG: C")},
    {Text("PG: ID")},
    {Item("NT: ", kNoteLeaf)},
    {Text("M")},
};
constexpr ModeRule kSummaryOtherwise = {Text("HUI")};
constexpr ModeRules kSummary{kMode, kSummaryByMode, &kSummaryOtherwise};

// The tool tip's mode line; none for a mode above 8.
constexpr ModeRule kHintByMode[] = {
    {Text("CC:"), Item(" ", kCCLeaf)},
    {Text("CC Cycle:"), Item(" ", kCCCycleLeaf), Text(" | Values:"),
     Cycle(kCCCycleLeaf + 1, kCCCycleLeaf + 2, LCommonButtonViewPanel::kMaxCycleValues)},
    {Text("CC Inc/Dec:"), Item(" ", kCCIncDecLeaf), Item(" | Min: ", kCCIncDecLeaf + 1),
     Item(" Max: ", kCCIncDecLeaf + 2)},
    {Text("Program:"), Item(" ", kProgramLeaf), Item(" MSB: ", kProgramLeaf + 1),
     Item(" LSB: ", kProgramLeaf + 2)},
    ProgramCycleLine(kProgramCycleLeaf, LCommonButtonViewPanel::kMaxCycleValues),
    ProgramIncDecLine(kProgramIncDecLeaf),
    {Text("Note:"), Item(" ", kNoteLeaf)},
    {Text("Mackie")},
    {Text("Mackie/HUI")},
};
constexpr ModeRules kHint{kMode, kHintByMode, nullptr, "\n"};

} // namespace

LCommonButtonViewPanel::LCommonButtonViewPanel(const RCPtr<LControl>& parent, const WideString& name)
    : TEditorViewPanelWith<LCommonButtonViewPanel, ICommonButton, WithCCMode, WithCCCycleMode,
                           WithCCIncDecMode, WithProgramMode, WithProgramCycleMode, WithProgramIncDecMode,
                           WithNoteMode>(parent, name)
{
    SetViewShape({.hintWhenShown = true, .summary = &kSummary, .hint = &kHint, .numberedTitle = true});
}

LCommonButtonViewPanel::~LCommonButtonViewPanel() = default;

const char* LCommonButtonViewPanel::HintTitle(int32_t firstParamID, int32_t /*index*/)
{
    return TitleFormatPrefix(firstParamID);
}

void CreateCommonButtonViewPanel(RCPtr<LControl>& out, const RCPtr<LControl>& parent,
                                 const RCPtr<LControlDescriptor>& descriptor)
{
    CreateModulePanel<LCommonButtonViewPanel>(out, parent, descriptor);
}

} // namespace SV
