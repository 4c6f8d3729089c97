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
#include "editor/panels/daw/ModulePanel.h"

namespace SV
{

class LControlDescriptor;
class LVariantBufferSetterParameterPanel;

class LEncoderProgramIncDecEditPanel : public TModulePanel<LEncoderProgramIncDecEditPanel>,
                                       public IEncoderProgramIncDecMode
{
public:
    static constexpr const char16_t* kMinName = u"min";
    static constexpr const char16_t* kMaxName = u"max";

    LEncoderProgramIncDecEditPanel(const RCPtr<LControl>& parent, const WideString& name);

    using LControl::GetParent;

    // The panel's steps and handler table (E_FAIL without one); then "min"
    // and "max", each required.  The base result.
    SVRESULT Initialize() override;

    // Stores the placement; binds "min", "max" to first + 0..1.
    void SetFirstParamID(LParameterizedModule* parent, int32_t firstParamID, int32_t index) override;
    // The value to the child of its offset; 0 always.
    SVRESULT SetParamValueLocal(const ParamDescriptor& descriptor, const Variant& value, bool fromDevice) override;

    const RCPtr<LVariantBufferSetterParameterPanel>& GetMin() const noexcept { return min; }
    const RCPtr<LVariantBufferSetterParameterPanel>& GetMax() const noexcept { return max; }

protected:
    ~LEncoderProgramIncDecEditPanel() override;

private:
    RCPtr<LVariantBufferSetterParameterPanel> min;
    RCPtr<LVariantBufferSetterParameterPanel> max;
};

void CreateEncoderProgramIncDecEditPanel(RCPtr<LControl>& out, const RCPtr<LControl>& parent,
                                         const RCPtr<LControlDescriptor>& descriptor);

} // namespace SV
