#include "editor/panels/daw/DawPresetKnobViewPanel.h"

#include <optional>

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
};

// Knob blocks start above this id, fader blocks below it.
constexpr int32_t kLastFaderID = 7961;

const char* KnobOrSlider(int32_t firstParamID, int32_t /*index*/)
{
    return firstParamID > kLastFaderID ? "Knob: " : "Slider: ";
}

// What the summary and the tool tip's mode line show by the mode; nothing
// for a mode above 2.
constexpr ModeRule kKnobViewSummaryByMode[] = {{Item("CC: ", kCC)}, {Text("M")}, {Text("HUI")}};
constexpr ModeRules kKnobViewSummary{kMode, kKnobViewSummaryByMode};
constexpr ModeRule kKnobViewHintByMode[] = {{Item("\nCC: ", kCC)}, {Text("\nMackie")}, {Text("\nMackie/HUI")}};
constexpr ModeRules kKnobViewHint{kMode, kKnobViewHintByMode};

} // namespace

LDawPresetKnobViewPanel::LDawPresetKnobViewPanel(const RCPtr<LControl>& parent, const WideString& name)
    : TEditorViewPanelWith<LDawPresetKnobViewPanel, IDawKnob, WithCCMode>(parent, name)
{
    // The channel label comes from the engine with every refresh.
    SetViewShape({.channel = std::nullopt,
                  .summary = &kKnobViewSummary,
                  .hint = &kKnobViewHint,
                  .titleOf = KnobOrSlider,
                  .numberedTitle = true});
}

LDawPresetKnobViewPanel::~LDawPresetKnobViewPanel() = default;

void LDawPresetKnobViewPanel::RefreshOwnLabels()
{
    SetChannelLabelText(BuildChannelText());
}

WideString LDawPresetKnobViewPanel::BuildChannelText()
{
    LViewText text;
    const std::optional<int32_t> channel = ReadByte(GetFirstParamID() + kChannel);
    if (!channel)
        return text.ToWideString();
    if (*channel == 0)
        text.Append("G");
    else
        text.AppendNumber(*channel);
    return text.ToWideString();
}

void CreateDawPresetKnobViewPanel(RCPtr<LControl>& out, const RCPtr<LControl>& parent,
                                  const RCPtr<LControlDescriptor>& descriptor)
{
    CreateModulePanel<LDawPresetKnobViewPanel>(out, parent, descriptor);
}

} // namespace SV
