// LProgramIncDecEditPanel: the program increment/decrement mode of a
// button, clip button or user pad ("PresetEditor.ProgramIncDecEditPanel"),
// the twin of the model's IProgramIncDecMode block: each press steps the
// program number between a lower and an upper program.
//
// Children (one-parameter controls, each required), by offset:
//   +0 "min"   lower program number;
//   +1 "max"   upper program number;
//   +2 "type"  "Increment" (0) or "Decrement" (1).
// A missing child throws "Cannot find child NAME"
// (LProgramIncDecEditPanel::Initialize).  The labels are always the
// skin's "MIN" and "MAX".
//
// User-interface thread only.
#pragma once

#include "device/generated/ProgramIncDecMode.h"
#include "editor/panels/shared/ModulePanel.h"
#include "editor/panels/shared/EditPanelSupport.h"

namespace SV
{

class LControlDescriptor;

class LProgramIncDecEditPanel : public TProgramRangePanel<LProgramIncDecEditPanel, IProgramIncDecMode, 3>
{
public:
    static constexpr const char16_t* kTypeName = u"type";

    // Looked up "min", "max", "type".
    static constexpr SelectorSlot kSelectorSlots[] = {{kMinName, 0}, {kMaxName, 1}, {kTypeName, 2}};
    static constexpr const char* kInitializeFunction = "LProgramIncDecEditPanel::Initialize";

    LProgramIncDecEditPanel(const RCPtr<LControl>& parent, const WideString& name);

    const RCPtr<LVariantBufferSetterParameterPanel>& GetType() const noexcept { return Selector(2); }

protected:
    ~LProgramIncDecEditPanel() override;
};

void CreateProgramIncDecEditPanel(RCPtr<LControl>& out, const RCPtr<LControl>& parent,
                                  const RCPtr<LControlDescriptor>& descriptor);

} // namespace SV
