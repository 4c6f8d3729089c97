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
#include "editor/panels/daw/ModulePanel.h"

namespace SV
{

class LControlDescriptor;
class LVariantBufferSetterParameterPanel;

class LProgramIncDecEditPanel : public TModulePanel<LProgramIncDecEditPanel>, public IProgramIncDecMode
{
public:
    static constexpr const char16_t* kMinName = u"min";
    static constexpr const char16_t* kMaxName = u"max";
    static constexpr const char16_t* kTypeName = u"type";

    LProgramIncDecEditPanel(const RCPtr<LControl>& parent, const WideString& name);

    using LControl::GetParent;

    // The panel's steps and handler table (E_FAIL without one); then "min",
    // "max", "type", each required.  The base result.
    SVRESULT Initialize() override;

    // Stores the placement; binds "min", "max", "type" to first + 0..2.
    void SetFirstParamID(LParameterizedModule* parent, int32_t firstParamID, int32_t index) override;
    // The value to the child of its offset; 0 always.
    SVRESULT SetParamValueLocal(const ParamDescriptor& descriptor, const Variant& value, bool fromDevice) override;

    const RCPtr<LVariantBufferSetterParameterPanel>& GetMin() const noexcept { return min; }
    const RCPtr<LVariantBufferSetterParameterPanel>& GetMax() const noexcept { return max; }
    const RCPtr<LVariantBufferSetterParameterPanel>& GetType() const noexcept { return type; }

protected:
    ~LProgramIncDecEditPanel() override;

private:
    RCPtr<LVariantBufferSetterParameterPanel> min;
    RCPtr<LVariantBufferSetterParameterPanel> max;
    RCPtr<LVariantBufferSetterParameterPanel> type;
};

void CreateProgramIncDecEditPanel(RCPtr<LControl>& out, const RCPtr<LControl>& parent,
                                  const RCPtr<LControlDescriptor>& descriptor);

} // namespace SV
