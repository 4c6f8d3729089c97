// LEncoderCCIncDecEditPanel: the CC increment/decrement mode of the
// encoder's turn ("PresetEditor.PushControlUserPresetEditPanel.
// EncoderTurnCCIncDecEditPanel", tab page "ccIncDec"), the twin of the
// model's IEncoderCCIncDecMode block: turning steps one controller's value
// between a lower and an upper value.  Unlike the button's panel it has no
// type: the direction of the turn decides.
//
// Children (one-parameter controls, each required), by offset:
//   +0 "cc"   controller number 0..127 with its name (its number box opened
//             to 0..127);
//   +1 "min"  lower value;
//   +2 "max"  upper value.
// A missing child throws "Cannot find child NAME"
// (LEncoderCCIncDecEditPanel::Initialize).  The labels are always the
// skin's "MIN" and "MAX".
//
// User-interface thread only.
#pragma once

#include "device/generated/EncoderCCIncDecMode.h"
#include "editor/panels/shared/ModulePanel.h"
#include "editor/panels/shared/EditPanelSupport.h"

namespace SV
{

class LControlDescriptor;

class LEncoderCCIncDecEditPanel : public TCCRangePanel<LEncoderCCIncDecEditPanel, IEncoderCCIncDecMode, 3>
{
public:
    // Looked up "min", "max", "cc", then the CC number box.
    static constexpr SelectorSlot kSelectorSlots[] = {{kMinName, 1}, {kMaxName, 2}, {kCCName, 0}};
    static constexpr const char* kInitializeFunction = "LEncoderCCIncDecEditPanel::Initialize";

    LEncoderCCIncDecEditPanel(const RCPtr<LControl>& parent, const WideString& name);

protected:
    ~LEncoderCCIncDecEditPanel() override;
};

void CreateEncoderCCIncDecEditPanel(RCPtr<LControl>& out, const RCPtr<LControl>& parent,
                                    const RCPtr<LControlDescriptor>& descriptor);

} // namespace SV
