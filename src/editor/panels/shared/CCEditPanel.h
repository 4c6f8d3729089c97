// LCCEditPanel: the plain CC mode of a button, pad, knob, fader or encoder
// push ("PresetEditor.CCEditPanel"), the twin of the model's ICCMode block.
//
// Children (one-parameter controls, each required), by offset from the
// block's first id:
//   +0 "cc"   controller number 0..127 with its name (the selector's number
//             box "cc" -> "parameterControl" -> "numericUpDown" is opened
//             to 0..127);
//   +1 "min"  first value;
//   +2 "max"  second value.
// A missing child, or a missing label of "min" or "max", throws "Cannot
// find child NAME" (LCCEditPanel::Initialize).
//
// Labels: every SetFirstParamID chooses the texts of the labels
// ("controlNameLabel") of "min" and "max" by the block's first id: pressed
// controls (buttons, clip buttons, pads, the encoder push and the rest of
// the user block) show "PRESS" and "RELEASE", the others (knobs, faders,
// the modulation wheel) "MIN" and "MAX" (see IsPressedControlBlock).
//
// Values from the engine go to the child of their offset; ids outside the
// block are ignored.  Edits go up from the children themselves.
//
// User-interface thread only.
#pragma once

#include "device/generated/CCMode.h"
#include "editor/panels/shared/ModulePanel.h"
#include "editor/panels/shared/EditPanelSupport.h"

#include <cstdint>

namespace SV
{

class LControlDescriptor;
class LLabel;

class LCCEditPanel : public TCCRangePanel<LCCEditPanel, ICCMode, 3>
{
public:
    // The panel's own label texts.
    static constexpr const char16_t* kMinText = u"MIN";
    static constexpr const char16_t* kMaxText = u"MAX";
    static constexpr const char16_t* kPressText = u"PRESS";
    static constexpr const char16_t* kReleaseText = u"RELEASE";

    // Looked up "min", "max", "cc", then the CC number box (range 0..127)
    // and the labels of "min" and "max", each required.
    static constexpr SelectorSlot kSelectorSlots[] = {{kMinName, 1}, {kMaxName, 2}, {kCCName, 0}};
    static constexpr const char* kInitializeFunction = "LCCEditPanel::Initialize";

    LCCEditPanel(const RCPtr<LControl>& parent, const WideString& name);

    // Whether a CC block starting at that first id belongs to a pressed
    // control (inclusive ranges 157-1176, 1305-3879, 4062-7961, 8122-8825,
    // 8914-8918, 8922-9009).
    static bool IsPressedControlBlock(int32_t firstParamID) noexcept;

    // "MIN" and "MAX", or "PRESS" and "RELEASE", into the labels.
    virtual void SetMinMaxLabels();
    virtual void SetPressReleaseLabels();

protected:
    ~LCCEditPanel() override;

    // The labels of "min" and "max".
    void InitializeOwn() override;
    // Binding chooses the labels.
    void Bound(int32_t firstParamID) override;

private:
    RCPtr<LLabel> minLabel;
    RCPtr<LLabel> maxLabel;
};

void CreateCCEditPanel(RCPtr<LControl>& out, const RCPtr<LControl>& parent,
                       const RCPtr<LControlDescriptor>& descriptor);

} // namespace SV
