// LDawPresetKnobEditPanel: the edit panel of a DAW knob or fader, the device
// model's LDawKnob block of 5 ids (faders at 3881 + 5n, n 0..35; knobs at
// 7962 + 5n, n 0..31).  Skin classes "PresetEditor.KnobDawPresetEditPanel"
// (the DAW host's "knobEditPanel") and "PresetEditor.SliderDawPresetEditPanel"
// ("sliderEditPanel"): one instance each, rebound to the selected control.
//
// Children, found by name:
//   "cc"           the CC-mode panel (LCCEditPanel), the twin of +2..+4;
//   "midiChannel"  one-parameter control, +0, its list cut to 17;
//   "mode"         one-parameter control, +1 ("CC", "Mackie", "Mackie/HUI");
//   "label"        the header, looked up each time it is written.
// "cc", "midiChannel" (with its "comboBox") and "mode" are required, sought
// in that order: a missing one throws "Cannot find child NAME"
// (LDawPresetKnobEditPanel::Initialize; the combo box is named
// "midiChannel->comboBox").
//
// Controls per bank: the skin's create parameter CONTROLS_PER_BANK when it
// is a whole decimal number 1..64, else 8; every SetFirstParamID sets it to
// 8 for a knob block and 9 for a fader block (other ids keep it).  The
// header is the label's "LABEL" with index / count + 1 and index % count + 1
// ("Bank %d Knob %d", "Bank %d Fader %d").
//
// Mode byte (+1): 0 shows the "cc" panel, 1 and 2 hide it, anything else
// leaves it.
//
// User-interface thread only.
#pragma once

#include "device/generated/DawKnob.h"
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

class LDawPresetKnobEditPanel : public TKnobEditPanel<LDawPresetKnobEditPanel, IDawKnob, int32_t>
{
public:
    static constexpr int32_t kChannelCount = kDawChannelCount;
    static constexpr int32_t kKnobsPerBank = 8;
    static constexpr int32_t kFadersPerBank = 9;
    // kMaxControlsPerBank and ParseControlsPerBank: LKnobEditChildren's.
    // Knob blocks set 8 controls a bank, fader blocks 9.
    static constexpr BankRange kBankRanges[] = {{7962, 7962 + 160, uint32_t(kKnobsPerBank)},
                                                {3881, 3881 + 180, uint32_t(kFadersPerBank)}};
    static constexpr const char* kInitializeFunction = "LDawPresetKnobEditPanel::Initialize";

    using TKnobEditPanel::TKnobEditPanel;

    // Writes the header for that index.  A missing "label" throws
    // "Couldn't find child label" (LDawPresetKnobEditPanel::SetEncoderLabelText).
    virtual void SetEncoderLabelText(uint32_t index);
    static constexpr auto kWriteHeader = &LDawPresetKnobEditPanel::SetEncoderLabelText;

    // SetFirstParamID: the count from the id range, the "cc" panel placed
    // at +2, the header, the two selectors bound.
    // first: the channel, 0; first + 1: the mode and the "cc" panel's
    // visibility, 0; any other id: E_FAIL.
    SVRESULT SetParamValueLocal(const ParamDescriptor& descriptor, const Variant& value,
                                bool fromDevice) override;

    const RCPtr<LVariantBufferSetterParameterPanel>& GetMode() const noexcept { return mode; }

protected:
    ~LDawPresetKnobEditPanel() override;

    // "midiChannel"'s "comboBox" (its list cut to 17) and "mode", each
    // required.
    void FindOwnChildren() override;
    // "mode" bound to +1.
    void Bound(int32_t firstParamID) override;

private:
    RCPtr<LVariantBufferSetterParameterPanel> mode;
};

void CreateDawPresetKnobEditPanel(RCPtr<LControl>& out, const RCPtr<LControl>& parent,
                                  const RCPtr<LControlDescriptor>& descriptor);

} // namespace SV
