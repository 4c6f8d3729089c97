// LCommonButtonViewPanel: the picture of one seven-mode button on the
// keyboard drawing (skin classes "PresetEditor.CommonButton" and
// "PresetEditor.ClipButton").  It twins the button's LCommonButton block
// but edits nothing: it shows a short summary of what the button sends in
// "messageLabel", its channel in "channelLabel" ("CH: %s") and a
// description of three lines as its tool tip, which its child "button"
// shows (USE_PARENT_TOOLTIP).
//
// Instead of edit pages it owns seven leaf modules of the device model (CC,
// CC cycle, CC inc/dec, program, program cycle, program inc/dec, note),
// placed at +2, +5, +11, +15, +18, +23 and +26; a value of one of their
// blocks reaches the view through the leaf's SetParamValue, and goes no
// further: a view never sends a value.  Every value of the block, its own
// or a leaf's, rebuilds summary and tool tip from the engine's current
// values; a channel value of one byte also rewrites the channel label.
//
// Engine reads: a read that fails or brings no byte shows nothing for its
// item (the piece of text that shows that number is left out; a missing
// mode leaves the summary empty and the tool tip without its mode line).
// A cycle lists type + 1 values, a type above 3 counting as 3, so the list
// never reaches into the next block.  Either label may be missing from the
// skin: the view then skips it.
//
// The engine reads, the labels and the texts' refresh are those of every
// view (LEditorViewPanelBase); the tool tip is built when it is next asked
// for (a whole preset refreshes every view many times).
//
// User-interface thread only.
#pragma once

#include "device/generated/CommonButton.h"
#include "editor/panels/shared/ModulePanel.h"
#include "editor/panels/shared/ViewPanelLeaves.h"
#include "framework/objectbase/ParamRecords.h"
#include "framework/objectbase/String.h"
#include "framework/objectbase/Variant.h"

#include <cstdint>

namespace SV
{

class LControlDescriptor;

class LCommonButtonViewPanel
    : public TEditorViewPanelWith<LCommonButtonViewPanel, ICommonButton, WithCCMode, WithCCCycleMode,
                                  WithCCIncDecMode, WithProgramMode, WithProgramCycleMode,
                                  WithProgramIncDecMode, WithNoteMode>
{
public:
    // The most values a cycle lists.
    static constexpr int32_t kMaxCycleValues = 4;

    LCommonButtonViewPanel(const RCPtr<LControl>& parent, const WideString& name);

protected:
    ~LCommonButtonViewPanel() override;
};

void CreateCommonButtonViewPanel(RCPtr<LControl>& out, const RCPtr<LControl>& parent,
                                 const RCPtr<LControlDescriptor>& descriptor);

} // namespace SV
