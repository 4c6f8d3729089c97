#include "editor/panels/user/UserPresetBackButtonViewPanel.h"

namespace SV
{

namespace
{

using namespace ViewPieces;

enum Offset : int32_t
{
    kChannel = 0,
    kMode = 1,
    kCC = 2,
    kProgram = 5,
    kProgramMSB = 6,
    kProgramLSB = 7,
};

// What the summary shows by the mode; nothing for a mode above 2.
constexpr ModeRule kSummaryByMode[] = {{Item("CC: ", kCC)}, {Item("PG: ", kProgram)}, {Text("DAW")}};
constexpr ModeRules kSummary{kMode, kSummaryByMode};

// The tool tip's mode line; none for a mode above 2.
constexpr ModeRule kHintByMode[] = {
    {Item("CC: ", kCC)},
    {Item("Program: ", kProgram), Item(" MSB: ", kProgramMSB), Item(" LSB: ", kProgramLSB)},
    {Text("Same As Daw")},
};
constexpr ModeRules kHint{kMode, kHintByMode, nullptr, "\n"};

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
