#include "editor/panels/daw/DawButtonViewPanel.h"

#include <iterator>

namespace SV
{

namespace
{

using namespace ViewPieces;

// Where the mode and the CC and program leaves sit in the button's block.
constexpr ViewBlockLayout kBlock{.cc = 2, .program = 5};

// The tool tip's title by the block's first id (compared unsigned) and the
// button's index; empty for an index without a title.
const char* Title(int32_t firstParamID, int32_t index)
{
    static constexpr const char* kBank[] = {"Previous Bank Button:", "Next Bank Button: "};
    static constexpr const char* kMode[] = {"DAW Preset Button:", "User Preset Button:"};
    static constexpr const char* kTransport[] = {"Rewind Button:", "Fast Forward Button:", "Loop Button:",
                                                 "Stop Button:",   "Play Button:",         "Record Button:"};
    const uint32_t id = static_cast<uint32_t>(firstParamID);
    if (id < 8930)
        return "Back Button";
    if (index < 0)
        return "";
    const size_t n = size_t(index);
    if (id <= 8945)
        return n < std::size(kBank) ? kBank[n] : "";
    if (id <= 8961)
        return n < std::size(kMode) ? kMode[n] : "";
    return n < std::size(kTransport) ? kTransport[n] : "";
}

// What the summary shows by the mode; "OFF" for any mode above 3.
constexpr ModeRule kSummaryByMode[] = {
    {Item("CC: ", kBlock.cc)}, {Item("PG: ", kBlock.program)}, {Text("M")}, {Text("HUI")}};
constexpr ModeRule kSummaryOtherwise = {Text("OFF")};
constexpr ModeRules kSummary{kBlock.mode, kSummaryByMode, &kSummaryOtherwise};

// The tool tip's mode line; none for a mode above 4.
constexpr ModeRule kHintByMode[] = {
    {Item("CC: ", kBlock.cc)},
    ProgramLine(kBlock.program),
    {Text("Mackie")},
    {Text("Mackie/HUI")},
    {Text("Off")},
};
constexpr ModeRules kHint{kBlock.mode, kHintByMode, nullptr, "\n"};

} // namespace

LDawButtonViewPanel::LDawButtonViewPanel(const RCPtr<LControl>& parent, const WideString& name)
    : TEditorViewPanelWith<LDawButtonViewPanel, IDawButton, WithCCMode, WithProgramMode>(parent, name)
{
    SetViewShape({.summary = &kSummary, .hint = &kHint, .titleOf = Title});
}

LDawButtonViewPanel::~LDawButtonViewPanel() = default;

void CreateDawButtonViewPanel(RCPtr<LControl>& out, const RCPtr<LControl>& parent,
                              const RCPtr<LControlDescriptor>& descriptor)
{
    CreateModulePanel<LDawButtonViewPanel>(out, parent, descriptor);
}

} // namespace SV
