#include "editor/panels/shared/ButtonViewPanel.h"

namespace SV
{

namespace
{

using namespace ViewPieces;

// Offsets within the button's block of the values the texts show.
enum Offset : int32_t
{
    kChannel = 0,
    kMode = 1,
    kCC = 2,
    kCycleCC = 5,
    kCycleType = 6,
    kCycleValues = 7,
    kIncDecCC = 11,
    kIncDecMin = 12,
    kIncDecMax = 13,
    kProgram = 15,
    kProgramMSB = 16,
    kProgramLSB = 17,
    kProgramCycleType = 18,
    kProgramCycleValues = 19,
    kProgramIncDecMin = 23,
    kProgramIncDecMax = 24,
    kNote = 26,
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
    {Item("CC: ", kCC)}, {Item("CC: ", kCycleCC)}, {Item("CC: ", kIncDecCC)}, {Item("PG: ", kProgram)},
    {Text("PG: C")},     {Text("PG: ID")},         {Item("NT: ", kNote)},     {Text("M")},
};
constexpr ModeRule kSummaryOtherwise = {Text("HUI")};
constexpr ModeRules kSummary{kMode, kSummaryByMode, &kSummaryOtherwise};

// The tool tip's mode line; none for a mode above 8.
constexpr ModeRule kHintByMode[] = {
    {Text("CC:"), Item(" ", kCC)},
    {Text("CC Cycle:"), Item(" ", kCycleCC), Text(" | Values:"),
     Cycle(kCycleType, kCycleValues, LCommonButtonViewPanel::kMaxCycleValues)},
    {Text("CC Inc/Dec:"), Item(" ", kIncDecCC), Item(" | Min: ", kIncDecMin), Item(" Max: ", kIncDecMax)},
    {Text("Program:"), Item(" ", kProgram), Item(" MSB: ", kProgramMSB), Item(" LSB: ", kProgramLSB)},
    {Text("Program Cycle: "),
     Cycle(kProgramCycleType, kProgramCycleValues, LCommonButtonViewPanel::kMaxCycleValues)},
    {Text("Program Inc/Dec"), Item(" Min: ", kProgramIncDecMin), Item(" Max: ", kProgramIncDecMax)},
    {Text("Note:"), Item(" ", kNote)},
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
