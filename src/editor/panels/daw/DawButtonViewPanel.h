// LDawButtonViewPanel: the picture of one of the DAW preset's eleven simple
// buttons on the keyboard drawing (skin class "PresetEditor.DawButton").
// It twins the button's LDawButton block (8 ids) and edits nothing: it
// shows a short summary in "messageLabel" ("CC: %d", "PG: %d", "M", "HUI",
// "OFF"), the channel in "channelLabel" ("CH: %s" with the short form "G",
// the number, "O" or "Z%d") and a description of three lines as its tool
// tip, which its child "button" shows (USE_PARENT_TOOLTIP):
//   the title by the block and the index ("Back Button",
//   "Previous Bank Button:", "Next Bank Button: ", "DAW Preset Button:",
//   "User Preset Button:", "Rewind Button:" ... "Record Button:"; empty
//   for an index the block has no title for);
//   the channel ("Channel: Global", "Channel: %d", "Channel: Omni",
//   "Channel: Zone %d");
//   the mode ("CC: %d", "Program: %d MSB: %d LSB: %d", "Mackie",
//   "Mackie/HUI", "Off"; no line for another mode byte).
//
// It owns the leaf modules of the CC (+2) and program (+5) blocks; their
// values reach it through SetParamValue.  Every value of the block rebuilds
// summary and tool tip from the engine's current values (a read that fails
// leaves out the item that shows it); a one-byte channel value also
// rewrites the channel label.  Either label may be missing: the view skips
// it.
//
// The engine reads, the labels and the texts' refresh are those of every
// view (LEditorViewPanelBase).
//
// User-interface thread only.
#pragma once

#include "device/generated/DawButton.h"
#include "editor/panels/shared/ModulePanel.h"
#include "editor/panels/shared/ViewPanelLeaves.h"
#include "framework/objectbase/ParamRecords.h"
#include "framework/objectbase/String.h"
#include "framework/objectbase/Variant.h"

#include <cstdint>

namespace SV
{

class LControlDescriptor;

class LDawButtonViewPanel
    : public TEditorViewPanelWith<LDawButtonViewPanel, IDawButton, WithCCMode, WithProgramMode>
{
public:
    LDawButtonViewPanel(const RCPtr<LControl>& parent, const WideString& name);

protected:
    ~LDawButtonViewPanel() override;
};

void CreateDawButtonViewPanel(RCPtr<LControl>& out, const RCPtr<LControl>& parent,
                              const RCPtr<LControlDescriptor>& descriptor);

} // namespace SV
