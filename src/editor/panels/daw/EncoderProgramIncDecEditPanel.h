// LEncoderProgramIncDecEditPanel: the program increment/decrement mode of
// the encoder's turn ("PresetEditor.PushControl.UserPresetEditPanel.
// EncoderProgramIncDecEditPanel", tab page "programIncDec"), the twin of
// the model's IEncoderProgramIncDecMode block: turning steps the program
// number between a lower and an upper program.  No type: the direction of
// the turn decides.
//
// Children (one-parameter number boxes, each required), by offset:
//   +0 "min"  lower program number;
//   +1 "max"  upper program number.
// A missing child throws "Cannot find child NAME"
// (LEncoderProgramIncDecEditPanel::Initialize).
//
// User-interface thread only.
#pragma once

#include "device/generated/EncoderProgramIncDecMode.h"
#include "editor/panels/shared/ModulePanel.h"
#include "editor/panels/shared/EditPanelSupport.h"

namespace SV
{

class LControlDescriptor;

class LEncoderProgramIncDecEditPanel
    : public TProgramRangePanel<LEncoderProgramIncDecEditPanel, IEncoderProgramIncDecMode, 2>
{
public:
    // Looked up "min", "max".
    static constexpr SelectorSlot kSelectorSlots[] = {{kMinName, 0}, {kMaxName, 1}};
    static constexpr const char* kInitializeFunction = "LEncoderProgramIncDecEditPanel::Initialize";

    LEncoderProgramIncDecEditPanel(const RCPtr<LControl>& parent, const WideString& name);

protected:
    ~LEncoderProgramIncDecEditPanel() override;
};

void CreateEncoderProgramIncDecEditPanel(RCPtr<LControl>& out, const RCPtr<LControl>& parent,
                                         const RCPtr<LControlDescriptor>& descriptor);

} // namespace SV
