#include "editor/panels/user/UserPresetBackButtonViewPanel.h"

namespace SV
{

namespace
{

using namespace ViewPieces;

// Where the mode and the CC and program leaves sit in the back button's block.
constexpr ViewBlockLayout kBlock{.cc = 2, .program = 5};

// What the summary shows by the mode; nothing for a mode above 2.
constexpr ModeRule kSummaryByMode[] = {
    {Item("CC: ", kBlock.cc)}, {Item("PG: ", kBlock.program)}, {Text("DAW")}};
constexpr ModeRules kSummary{kBlock.mode, kSummaryByMode};

// The tool tip's mode line; none for a mode above 2.
constexpr ModeRule kHintByMode[] = {
    {Item("CC: ", kBlock.cc)},
    ProgramLine(kBlock.program),
    {Text("Same As Daw")},
};
constexpr ModeRules kHint{kBlock.mode, kHintByMode, nullptr, "\n"};

} // namespace

LUserPresetBackButtonViewPanel::LUserPresetBackButtonViewPanel(const RCPtr<LControl>& parent,
                                                               const WideString& name)
    : TEditorViewPanelWith<LUserPresetBackButtonViewPanel, IUserBackButton, WithCCMode, WithProgramMode>(
          parent, name)
{
    SetViewShape({.ownValues = 1,
                  .channel = ChannelByte::Unsigned,
                  .summary = &kSummary,
                  .hint = &kHint,
                  .title = "Back Button"});
}

LUserPresetBackButtonViewPanel::~LUserPresetBackButtonViewPanel() = default;

void CreateUserPresetBackButtonViewPanel(RCPtr<LControl>& out, const RCPtr<LControl>& parent,
                                         const RCPtr<LControlDescriptor>& descriptor)
{
    CreateModulePanel<LUserPresetBackButtonViewPanel>(out, parent, descriptor);
}

} // namespace SV
