/*
 * Shows one knob or fader as a controller label and a tool tip. CreateParts finds the label and
 * its format, SetParamValue writes the label from the incoming value, and the tip is built
 * separately from stored bytes read through ReadByte. A counter shared by all instances records
 * the tip rebuilds.
 */
#include "editor/panels/user/UserPresetKnobViewPanel.h"

#include "framework/controls/Label.h"

#include <atomic>

namespace SV
{

namespace
{

// Relaxed ordering is enough because the number stands alone and guards no other data.
std::atomic<uint64_t> rebuilds{0};

} // namespace

LUserPresetKnobViewPanel::LUserPresetKnobViewPanel(const RCPtr<LControl>& parent, const WideString& name)
    : TEditorViewPanelWith<LUserPresetKnobViewPanel, IUserKnob, WithCCMode>(parent, name)
{
    SetViewShape({.ownValues = 1, .channel = ChannelByte::Unsigned, .labels = ViewLabels::ChannelOnly});
}

LUserPresetKnobViewPanel::~LUserPresetKnobViewPanel() = default;

uint64_t LUserPresetKnobViewPanel::GetRebuildCount() noexcept
{
    return rebuilds.load(std::memory_order_relaxed);
}

void LUserPresetKnobViewPanel::CreateParts(bool /*tableMade*/)
{
    ccLabel = FindChildAs<LLabel>(*this, kCCLabelName);
    // Without the label the format stays empty; SetParamValue tests the label before it uses the
    // format.
    ccFormat = ccLabel ? GetTableText(*ccLabel, u"LABEL") : WideString();
}

SVRESULT LUserPresetKnobViewPanel::SetParamValue(const ParamDescriptor& descriptor, const Variant& value,
                                                 bool /*fromDevice*/)
{
    if (descriptor.paramID == GetFirstParamID() + 1 && ccLabel)
    {
        uint32_t size = 0;
        const uint8_t* data = value.GetData(size);
        // Only the first byte counts, and an empty value shows controller 0. The byte is unsigned,
        // so 200 is shown as 200 and not as -56.
        const int32_t cc = data != nullptr && size != 0 ? int32_t(data[0]) : 0;
        SetTextIfChanged(*ccLabel, FormatTableText(ccFormat, {cc}));
    }
    // Called for every id, not just the controller's, because the tip also contains the channel
    // byte at offset 0.
    RefreshTexts();
    return S_OK;
}

WideString LUserPresetKnobViewPanel::BuildDescription()
{
    const int32_t first = GetFirstParamID();
    LViewText text;
    // The first id alone tells the two kinds apart: 1177 gives "Knob", 13 gives "Fader". The index
    // counts from 0, so the first control reads as 1.
    text.Append(first >= kFirstKnobID ? "Knob: " : "Fader: ");
    text.AppendUnsigned(uint32_t(GetIndex() + 1));
    text.Append("\n");
    text.AppendChannel(uint32_t(ReadByte(first).value_or(0)));
    text.Append("\nCC: ");
    text.AppendUnsigned(uint32_t(ReadByte(first + 1).value_or(0)));
    return text.ToWideString();
}

WideString LUserPresetKnobViewPanel::BuildHintText()
{
    // Counted here and not in BuildDescription, so a direct call to that method leaves the counter
    // alone.
    rebuilds.fetch_add(1, std::memory_order_relaxed);
    return BuildDescription();
}

void CreateUserPresetKnobViewPanel(RCPtr<LControl>& out, const RCPtr<LControl>& parent,
                                   const RCPtr<LControlDescriptor>& descriptor)
{
    CreateModulePanel<LUserPresetKnobViewPanel>(out, parent, descriptor);
}

} // namespace SV
