// LUserPresetKnobViewPanel: a knob or fader of the user page's keyboard
// picture (skin classes "PresetEditor.UserKnob", knob1..knob8, and
// "PresetEditor.UserSlider", slider1..slider9), the twin of one LUserKnob
// block of 4 ids.  It edits nothing.  It shows:
//   "ccLabel"       "CC: %d" with the controller byte (+1), unsigned;
//   "channelLabel"  "CH: %s" with the channel's short form ("G", "%d",
//                   "O", "Z%d"), the byte read unsigned as the tool tip
//                   reads it (a byte of 128 or more is "Z112" and up, never
//                   a negative number);
//   its tool tip    "Knob: %d" (first id 1177 or more) or "Fader: %d" with
//                   index + 1, "Channel: ..." and "CC: %d", read from the
//                   engine's stored values, rebuilt on every value of the
//                   block (min and max rebuild the tip only).
// Either label may be missing.  A text equal to the one shown is not set
// again.
//
// The engine reads, the channel label and the tool tip's refresh are those
// of every view (LEditorViewPanelBase).
//
// User-interface thread only.
#pragma once

#include "device/generated/UserKnob.h"
#include "editor/panels/shared/ModulePanel.h"
#include "editor/panels/shared/ViewPanelLeaves.h"
#include "framework/objectbase/ParamRecords.h"
#include "framework/objectbase/String.h"
#include "framework/objectbase/Variant.h"

#include <cstdint>

namespace SV
{

class LControlDescriptor;
class LLabel;

class LUserPresetKnobViewPanel : public TEditorViewPanelWith<LUserPresetKnobViewPanel, IUserKnob, WithCCMode>
{
public:
    static constexpr const char16_t* kCCLabelName = u"ccLabel";
    // Knob blocks start here; lower first ids are faders.
    static constexpr int32_t kFirstKnobID = 1177;

    LUserPresetKnobViewPanel(const RCPtr<LControl>& parent, const WideString& name);

    // A value of the CC leaf: +1 sets the controller label; every id
    // rebuilds the tip; 0.  Nothing goes further up.
    SVRESULT SetParamValue(const ParamDescriptor& descriptor, const Variant& value, bool fromDevice) override;

    // The tool tip from the engine's stored values.
    WideString BuildDescription();
    // BuildDescription, counted.
    WideString BuildHintText() override;

    const RCPtr<LLabel>& GetCCLabel() const noexcept { return ccLabel; }

    // How many times a view of this class rebuilt its tip (all views).
    static uint64_t GetRebuildCount() noexcept;

protected:
    ~LUserPresetKnobViewPanel() override;

    // The CC leaf and "ccLabel" with its format.
    void CreateParts(bool tableMade) override;

private:
    RCPtr<LLabel> ccLabel;
    // The controller label's "LABEL" format, read once.
    WideString ccFormat;
};

void CreateUserPresetKnobViewPanel(RCPtr<LControl>& out, const RCPtr<LControl>& parent,
                                   const RCPtr<LControlDescriptor>& descriptor);

} // namespace SV
