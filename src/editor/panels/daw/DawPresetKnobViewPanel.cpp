#include "editor/panels/daw/DawPresetKnobViewPanel.h"

#include <optional>

namespace SV
{

namespace
{

enum Offset : int32_t
{
    kChannel = 0,
    kMode = 1,
    kCC = 2,
};

// Knob blocks start above this id, fader blocks below it.
constexpr int32_t kLastFaderID = 7961;

} // namespace

LDawPresetKnobViewPanel::LDawPresetKnobViewPanel(const RCPtr<LControl>& parent, const WideString& name)
    : TEditorViewPanel<LDawPresetKnobViewPanel, IDawKnob>(parent, name)
{
    // The channel label comes from the engine with every refresh.
    SetViewShape({.channel = std::nullopt});
}

LDawPresetKnobViewPanel::~LDawPresetKnobViewPanel() = default;

void LDawPresetKnobViewPanel::CreateParts(bool /*tableMade*/)
{
    ccMode = LCCMode::Create();
}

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

WideString LDawPresetKnobViewPanel::BuildSummaryText()
{
    const int32_t first = GetFirstParamID();
    LViewText text;
    const std::optional<int32_t> mode = ReadByte(first + kMode);
    if (!mode)
        return text.ToWideString();
    if (*mode == 0)
        text.AppendItem("CC: ", ReadByte(first + kCC));
    else if (*mode == 1)
        text.Append("M");
    else if (*mode == 2)
        text.Append("HUI");
    return text.ToWideString();
}

WideString LDawPresetKnobViewPanel::BuildHintText()
{
    const int32_t first = GetFirstParamID();
    LViewText text;
    text.Append(first > kLastFaderID ? "Knob: " : "Slider: ");
    text.AppendNumber(GetIndex() + 1);
    text.AppendChannelLine(ReadByte(first + kChannel));

    const std::optional<int32_t> mode = ReadByte(first + kMode);
    if (!mode)
        return text.ToWideString();
    if (*mode == 0)
        AppendReadItems(text, {{"\nCC: ", first + kCC}});
    else if (*mode == 1)
        text.Append("\nMackie");
    else if (*mode == 2)
        text.Append("\nMackie/HUI");
    return text.ToWideString();
}

RCPtr<ICCMode> LDawPresetKnobViewPanel::GetCCMode()
{
    return RCPtr<ICCMode>(ccMode.Get());
}

void CreateDawPresetKnobViewPanel(RCPtr<LControl>& out, const RCPtr<LControl>& parent,
                                  const RCPtr<LControlDescriptor>& descriptor)
{
    CreateModulePanel<LDawPresetKnobViewPanel>(out, parent, descriptor);
}

} // namespace SV
