// LDawPresetPadViewPanel: the picture of one DAW pad on the keyboard
// drawing (skin class "PresetEditor.DawPad", the pad group's "pad1" to
// "pad16").  It twins the pad's IDawPad block of 11 ids but edits nothing:
//   - "colorLabel" (class "PresetEditor.PadColor", look list
//     "PresetEditor.Pad.Colors") shows the first colour: a colour byte 0 to
//     13 is its look index; any other byte shows look 0 ("Transparent");
//   - "channelLabel" shows the channel in its short form ("CH: %s");
//   - "messageLabel" a summary: "CC: %d", "NT: %d" or "USER" by the mode;
//   - the tool tip, which its child "button" shows (USE_PARENT_TOOLTIP),
//     three lines: "Pad: %d", the channel, and what the pad sends.
// Instead of edit pages it owns a CC-mode leaf (+4) and a note-mode leaf
// (+7) of the device model; their values reach the view through the
// leaf's SetParamValue and go no further.  Every value of the block
// rebuilds summary and tool tip from the engine's current values; a
// channel or first-colour value of one byte also rewrites its label or
// colour.  Any of the three children may be missing from the skin: the
// view then skips it.
//
// The engine reads, the labels and the texts' refresh are those of every
// view (LEditorViewPanelBase).
//
// User-interface thread only.
#pragma once

#include "device/generated/DawPad.h"
#include "editor/panels/shared/ModulePanel.h"
#include "editor/panels/shared/ViewPanelLeaves.h"
#include "framework/objectbase/ParamRecords.h"
#include "framework/objectbase/String.h"
#include "framework/objectbase/Variant.h"

#include <cstdint>

namespace SV
{

class LControlDescriptor;

class LDawPresetPadViewPanel
    : public TEditorViewPanelWith<LDawPresetPadViewPanel, IDawPad, WithCCMode, WithNoteMode>
{
public:
    static constexpr const char16_t* kColorLabelName = u"colorLabel";
    // The looks of "PresetEditor.Pad.Colors": one per colour byte 0 to 13.
    static constexpr int32_t kColorLookCount = 14;

    LDawPresetPadViewPanel(const RCPtr<LControl>& parent, const WideString& name);

    // The look index a colour byte (read signed) shows: the byte for 0 to
    // 13, else 0.
    static int32_t ColorLookIndex(int32_t colorByte) noexcept;

    // The generated placement (the leaves at +4 and +7), then the summary
    // and tool tip.
    void SetFirstParamID(LParameterizedModule* parent, int32_t firstParamID, int32_t index) override;

    const RCPtr<LControl>& GetColorLabel() const noexcept { return colorLabel; }

protected:
    ~LDawPresetPadViewPanel() override;

    // "colorLabel" (looked up even without a handler table), the two
    // leaves.
    void CreateParts(bool tableMade) override;
    // The channel label, and at offset 1 the colour.
    void ShowOwnValue(int64_t offset, const Variant& value) override;

private:
    RCPtr<LControl> colorLabel;
};

void CreateDawPresetPadViewPanel(RCPtr<LControl>& out, const RCPtr<LControl>& parent,
                                 const RCPtr<LControlDescriptor>& descriptor);

} // namespace SV
