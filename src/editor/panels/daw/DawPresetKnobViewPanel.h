// LDawPresetKnobViewPanel: a knob or fader of the DAW page's keyboard
// picture (skin classes "PresetEditor.DawKnob" and "PresetEditor.DawSlider"),
// the twin of one LDawKnob block of 5 ids.  It edits nothing: it shows the
// channel in "channelLabel" ("CH: %s" with "G" for channel 0, else the
// number), a summary in "messageLabel" ("CC: %d", "M", "HUI", nothing for
// another mode) and a description as its tool tip, which its child
// "button" shows (USE_PARENT_TOOLTIP):
//   "Knob: %d" (first id above 7961) or "Slider: %d" with index + 1;
//   "Channel: Global", "Channel: %d", "Channel: Omni", "Channel: Zone %d";
//   "CC: %d", "Mackie" or "Mackie/HUI" by the mode (no line for another).
//
// It owns the leaf of the CC-mode block (+2..+4).  Every value of the block
// rebuilds the texts from the engine's current values (a read that fails
// leaves out the item that shows it); a missing label is skipped.
//
// The engine reads, the labels and the texts' refresh are those of every
// view (LEditorViewPanelBase); the channel label, too, is rebuilt from the
// engine with every value.
//
// User-interface thread only.
#pragma once

#include "device/generated/DawKnob.h"
#include "editor/panels/shared/ModulePanel.h"
#include "editor/panels/shared/ViewPanelLeaves.h"
#include "framework/objectbase/ParamRecords.h"
#include "framework/objectbase/String.h"
#include "framework/objectbase/Variant.h"

#include <cstdint>

namespace SV
{

class LControlDescriptor;

class LDawPresetKnobViewPanel : public TEditorViewPanelWith<LDawPresetKnobViewPanel, IDawKnob, WithCCMode>
{
public:
    LDawPresetKnobViewPanel(const RCPtr<LControl>& parent, const WideString& name);

    // The channel's short text ("G" for channel 0, else the number; empty
    // without a channel).
    virtual WideString BuildChannelText();

protected:
    ~LDawPresetKnobViewPanel() override;

    // "CH: %s" with BuildChannelText.
    void RefreshOwnLabels() override;
};

void CreateDawPresetKnobViewPanel(RCPtr<LControl>& out, const RCPtr<LControl>& parent,
                                  const RCPtr<LControlDescriptor>& descriptor);

} // namespace SV
