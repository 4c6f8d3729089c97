/*
 * Builds the tool-tip text that describes an encoder's push and turn settings. BuildHintText
 * starts from the block's first id, adds a fixed offset to read each channel byte, and leaves the
 * mode lines to AppendModeText with a constant rule table. The same first id picks the table:
 * modes shared by both preset pages come first, and the page's own are joined after them.
 * BuildHintText stores nothing itself, so each call describes the values read at that moment.
 */
#include "editor/panels/shared/EncoderViewPanel.h"

namespace SV
{

namespace
{

using namespace ViewPieces;

// Where the turn's and the push's channel, mode and leaf blocks sit in the
// encoder's block.
enum Offset : int32_t
{
    // Offsets count from the block's first id: with 3880 as first id, the push mode is read at
    // 3901.
    kTurnChannel = 0,
    kTurnMode = 1,
    kRelativeLeaf = 2,
    kCCCycleLeaf = 4,
    kCCIncDecLeaf = 10,
    kProgramCycleLeaf = 13,
    kProgramIncDecLeaf = 18,
    kPushChannel = 20,
    kPushMode = 21,
    kPushCCLeaf = 22,
    kPushProgramLeaf = 25,
};

// The push's mode line: the modes both pages show, then those of each page
// (a mode without a rule adds no line).
constexpr ModeRule kPushBoth[] = {
    {Item("CC: ", kPushCCLeaf)},
    ProgramLine(kPushProgramLeaf),
};
constexpr ModeRule kPushDawOnly[] = {{Text("Mackie")}, {Text("Mackie/HUI")}};
constexpr ModeRule kPushUserOnly[] = {{Text("Same As Daw")}};
constexpr auto kPushDawRules = JoinModeRules(kPushBoth, kPushDawOnly);
constexpr auto kPushUserRules = JoinModeRules(kPushBoth, kPushUserOnly);
constexpr ModeRules kPushDaw{kPushMode, kPushDawRules, nullptr, "\n"};
constexpr ModeRules kPushUser{kPushMode, kPushUserRules, nullptr, "\n"};

// The turn's mode line, in the same way.
constexpr ModeRule kTurnBoth[] = {
    {Item("CC Relative: ", kRelativeLeaf)},
    {Item("CC Cycle: ", kCCCycleLeaf)},
    {Item("CC Inc/Dec: ", kCCIncDecLeaf)},
    ProgramCycleLine(kProgramCycleLeaf, LEncoderViewPanel::kMaxCyclePrograms),
    ProgramIncDecLine(kProgramIncDecLeaf),
};
constexpr ModeRule kTurnDawOnly[] = {
    {Text("Mackie Up/Down")}, {Text("Mackie Left/Right")}, {Text("HUI Up/Down")}, {Text("HUI Left/Right")}};
constexpr ModeRule kTurnUserOnly[] = {{Text("Same As Daw")}};
// The five shared rules take positions 0 to 4, so a further shared rule would shift the page's
// own, which now start at 5.
constexpr auto kTurnDawRules = JoinModeRules(kTurnBoth, kTurnDawOnly);
constexpr auto kTurnUserRules = JoinModeRules(kTurnBoth, kTurnUserOnly);
constexpr ModeRules kTurnDaw{kTurnMode, kTurnDawRules, nullptr, "\n"};
constexpr ModeRules kTurnUser{kTurnMode, kTurnUserRules, nullptr, "\n"};

} // namespace

LEncoderViewPanel::LEncoderViewPanel(const RCPtr<LControl>& parent, const WideString& name)
    : TEditorViewPanelWith<LEncoderViewPanel, ICommonEncoder, WithEncoderTurn, WithEncoderPush>(parent, name)
{
    SetViewShape({.ownValues = 0, .channel = std::nullopt, .labels = ViewLabels::None});
}

LEncoderViewPanel::~LEncoderViewPanel() = default;

WideString LEncoderViewPanel::BuildHintText()
{
    const int32_t first = GetFirstParamID();
    // Id 3879 still counts as the user page; the page changes only the mode tables, not the
    // offsets.
    const bool daw = first >= kFirstDawParamID;
    LViewText text;
    text.Append("Encoder Push:");
    text.AppendChannelLine(ReadByte(first + kPushChannel));
    AppendModeText(text, first, daw ? kPushDaw : kPushUser);
    // The first newline ends the push part, the second leaves the empty line.
    text.Append("\n\nEncoder Turn:");
    text.AppendChannelLine(ReadByte(first + kTurnChannel));
    AppendModeText(text, first, daw ? kTurnDaw : kTurnUser);
    return text.ToWideString();
}

void CreateEncoderViewPanel(RCPtr<LControl>& out, const RCPtr<LControl>& parent,
                            const RCPtr<LControlDescriptor>& descriptor)
{
    CreateModulePanel<LEncoderViewPanel>(out, parent, descriptor);
}

} // namespace SV
