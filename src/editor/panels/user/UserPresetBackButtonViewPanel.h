// LUserPresetBackButtonViewPanel: the back button on the user preset's
// keyboard drawing (skin class "PresetEditor.UserBackButton", the back
// button group's "backButton1").  It twins the IUserBackButton block of
// eight ids but edits nothing:
//   - "channelLabel" shows the channel in its short form ("CH: %s"; the
//     byte read unsigned);
//   - "messageLabel" a summary by the mode: "CC: %d", "PG: %d", "DAW" or
//     nothing;
//   - the tool tip, which its child "button" shows (USE_PARENT_TOOLTIP):
//     "Back Button", the channel line and a line of what it sends ("CC:
//     %d", "Program: %d MSB: %d LSB: %d" or "Same As Daw"; none for an
//     unknown mode).
// It owns a CC-mode leaf (+2) and a program-mode leaf (+5) of the device
// model; their values reach the view through the leaf's SetParamValue and
// go no further.  Every value of the block rebuilds summary and tool tip
// from the engine's current values.  Either label may be missing from the
// skin: the view then skips it.
//
// The engine reads, the labels and the texts' refresh are those of every
// view (LEditorViewPanelBase).
//
// User-interface thread only.
#pragma once

#include "device/generated/UserBackButton.h"
#include "editor/panels/shared/ModulePanel.h"
#include "editor/panels/shared/ViewPanelLeaves.h"
#include "framework/objectbase/ParamRecords.h"
#include "framework/objectbase/String.h"
#include "framework/objectbase/Variant.h"

#include <cstdint>

namespace SV
{

class LControlDescriptor;

class LUserPresetBackButtonViewPanel
    : public TEditorViewPanelWith<LUserPresetBackButtonViewPanel, IUserBackButton, WithCCMode,
                                  WithProgramMode>
{
public:
    LUserPresetBackButtonViewPanel(const RCPtr<LControl>& parent, const WideString& name);

protected:
    ~LUserPresetBackButtonViewPanel() override;
};

void CreateUserPresetBackButtonViewPanel(RCPtr<LControl>& out, const RCPtr<LControl>& parent,
                                         const RCPtr<LControlDescriptor>& descriptor);

} // namespace SV
