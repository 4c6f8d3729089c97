// LUserPresetKnobEditPanel: the edit panel of a user-preset knob, fader or
// the modulation wheel, the device model's LUserKnob block of 4 ids (the
// wheel at 4, fader n at 13 + 4n, knob n at 1177 + 4n).  One class under
// three skin classes: "PresetEditor.KnobUserPresetEditPanel" (the user
// host's "knob"), "PresetEditor.SliderUserPresetEditPanel" ("slider") and
// "PresetEditor.ModWheelUserPresetEditPanel" (the "modWheel" of the host's
// "wheels" panel).  One instance of each, rebound to the selected control.
//
// Children, found by name:
//   "cc"           the CC-mode panel (LCCEditPanel), the twin of +1..+3;
//   "midiChannel"  one-parameter control, +0, all 22 channel items;
//   "label"        the header, looked up each time it is written.
// "cc" then "midiChannel" are required: a missing one (or one of another
// class) throws "Cannot find child NAME" (LUserPresetKnobEditPanel::Initialize).
//
// Controls per bank: the skin's CONTROLS_PER_BANK when it is a whole
// decimal number 1..64, else 8; every SetFirstParamID sets it from the id
// (knobs 1177..1305: 8, faders 13..157: 9, the wheel 4..8: 1; other ids
// keep it).  The header is the label's "LABEL" with index / count + 1 and
// index % count + 1 ("Bank %d Knob %d", "Bank %d Fader %d", "Mod Wheel").
//
// User-interface thread only.
#pragma once

#include "device/generated/UserKnob.h"
#include "editor/panels/shared/ModulePanel.h"
#include "editor/panels/shared/EditPanelSupport.h"
#include "framework/objectbase/ParamRecords.h"
#include "framework/objectbase/String.h"
#include "framework/objectbase/Variant.h"

#include <cstdint>

namespace SV
{

class LCCEditPanel;
class LControlDescriptor;
class LVariantBufferSetterParameterPanel;

class LUserPresetKnobEditPanel : public TKnobEditPanel<LUserPresetKnobEditPanel, IUserKnob, uint32_t>
{
public:
    static constexpr uint32_t kKnobsPerBank = 8;
    static constexpr uint32_t kFadersPerBank = 9;
    static constexpr uint32_t kWheelsPerBank = 1;
    // Knobs set 8 controls a bank, faders 9, the wheel 1.
    static constexpr BankRange kBankRanges[] = {
        {1177, 1305, kKnobsPerBank}, {13, 157, kFadersPerBank}, {4, 8, kWheelsPerBank}};
    static constexpr const char* kInitializeFunction = "LUserPresetKnobEditPanel::Initialize";

    using TKnobEditPanel::TKnobEditPanel;

    // Writes the header for that index.  A missing "label" throws
    // "Couldn't find child label" (LUserPresetKnobEditPanel::SetHeaderLabelText).
    virtual void SetHeaderLabelText(uint32_t index);
    static constexpr auto kWriteHeader = &LUserPresetKnobEditPanel::SetHeaderLabelText;

    // SetFirstParamID: the count from the id, the "cc" panel placed at +1,
    // the header, the channel bound.

protected:
    ~LUserPresetKnobEditPanel() override;
};

void CreateUserPresetKnobEditPanel(RCPtr<LControl>& out, const RCPtr<LControl>& parent,
                                   const RCPtr<LControlDescriptor>& descriptor);

} // namespace SV
