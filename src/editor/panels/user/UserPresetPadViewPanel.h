// LUserPresetPadViewPanel: the picture of one user-preset pad on the
// keyboard drawing (skin class "PresetEditor.UserPad", the pad group's
// "pad1" to "pad16").  It twins the pad's IUserPad block of 38 ids but
// edits nothing:
//   - "colorLabel" (class "PresetEditor.PadColor", look list
//     "PresetEditor.Pad.Colors") shows the first colour: a colour byte 0 to
//     13 is its look index; any other byte shows look 0 (transparent);
//   - "channelLabel" shows the channel in its short form ("CH: %s");
//   - "messageLabel" a summary by the mode: "CC: %d" (modes 0 to 2, each
//     with its own controller), "PG: %d", "PG: C", "PG: ID", "NT: %d",
//     "ZONE", or nothing;
//   - the tool tip, which its child "button" shows (USE_PARENT_TOOLTIP):
//     "Pad: %d", the channel line and a line of what the pad sends (none
//     for an unknown mode).  A program cycle lists type + 1 programs, a
//     type above 3 counting as 3, so the list never reaches the next block.
// Instead of edit pages it owns the eight mode blocks of the device model
// (+4, +7, +13, +17, +20, +25, +28, +34); their values reach the view
// through the leaf's SetParamValue and go no further.  Every value of the
// block rebuilds summary and tool tip from the engine's current values; a
// channel or first-colour value of one byte also rewrites its label or
// colour (both bytes read unsigned).  Any of the three children may be
// missing from the skin: the view then skips it.
//
// The engine reads, the labels and the texts' refresh are those of every
// view (LEditorViewPanelBase); the tool tip is built when it is next asked
// for (a preset load refreshes every pad many times).
//
// User-interface thread only.
#pragma once

#include "device/generated/UserPad.h"
#include "editor/panels/shared/ModulePanel.h"
#include "editor/panels/shared/ViewPanelLeaves.h"
#include "framework/objectbase/ParamRecords.h"
#include "framework/objectbase/String.h"
#include "framework/objectbase/Variant.h"

#include <cstdint>

namespace SV
{

class LControlDescriptor;

class LUserPresetPadViewPanel
    : public TEditorViewPanelWith<LUserPresetPadViewPanel, IUserPad, WithCCMode, WithCCCycleMode,
                                  WithCCIncDecMode, WithProgramMode, WithProgramCycleMode,
                                  WithProgramIncDecMode, WithPadNoteMode, WithPadZoneControl>
{
public:
    static constexpr const char16_t* kColorLabelName = u"colorLabel";
    // The looks of "PresetEditor.Pad.Colors": one per colour byte 0 to 13.
    static constexpr int32_t kColorLookCount = 14;
    // The most programs a cycle lists.
    static constexpr int32_t kMaxCycleValues = 4;

    LUserPresetPadViewPanel(const RCPtr<LControl>& parent, const WideString& name);

    // The look index a colour byte (read unsigned) shows: the byte for 0 to
    // 13, else 0.
    static int32_t ColorLookIndex(int32_t colorByte) noexcept;

    const RCPtr<LControl>& GetColorLabel() const noexcept { return colorLabel; }

protected:
    ~LUserPresetPadViewPanel() override;

    // "colorLabel" (only with a handler table), the eight leaves.
    void CreateParts(bool tableMade) override;
    // The channel label, and at offset 1 the colour.
    void ShowOwnValue(int64_t offset, const Variant& value) override;

private:
    RCPtr<LControl> colorLabel;
};

void CreateUserPresetPadViewPanel(RCPtr<LControl>& out, const RCPtr<LControl>& parent,
                                  const RCPtr<LControlDescriptor>& descriptor);

} // namespace SV
