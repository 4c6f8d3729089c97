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
#include "editor/panels/daw/ModulePanel.h"

namespace SV
{

class LControlDescriptor;
class LVariantBufferSetterParameterPanel;

class LEncoderCCIncDecEditPanel : public TModulePanel<LEncoderCCIncDecEditPanel>, public IEncoderCCIncDecMode
{
public:
    static constexpr const char16_t* kCCName = u"cc";
    static constexpr const char16_t* kMinName = u"min";
    static constexpr const char16_t* kMaxName = u"max";

    LEncoderCCIncDecEditPanel(const RCPtr<LControl>& parent, const WideString& name);

    using LControl::GetParent;

    // The panel's steps and handler table (E_FAIL without one); then "min",
    // "max", "cc" and the CC number box (opened to 0..127), each required.
    // The base result.
    SVRESULT Initialize() override;

    // Stores the placement; binds "cc", "min", "max" to first + 0..2.
    void SetFirstParamID(LParameterizedModule* parent, int32_t firstParamID, int32_t index) override;
    // The value to the child of its offset; 0 always.
    SVRESULT SetParamValueLocal(const ParamDescriptor& descriptor, const Variant& value, bool fromDevice) override;

    const RCPtr<LVariantBufferSetterParameterPanel>& GetCC() const noexcept { return cc; }
    const RCPtr<LVariantBufferSetterParameterPanel>& GetMin() const noexcept { return min; }
    const RCPtr<LVariantBufferSetterParameterPanel>& GetMax() const noexcept { return max; }
    const RCPtr<LControl>& GetCCNumberBox() const noexcept { return ccNumberBox; }

protected:
    ~LEncoderCCIncDecEditPanel() override;

private:
    RCPtr<LVariantBufferSetterParameterPanel> min;
    RCPtr<LVariantBufferSetterParameterPanel> max;
    RCPtr<LVariantBufferSetterParameterPanel> cc;
    RCPtr<LControl> ccNumberBox;
};

void CreateEncoderCCIncDecEditPanel(RCPtr<LControl>& out, const RCPtr<LControl>& parent,
                                    const RCPtr<LControlDescriptor>& descriptor);

} // namespace SV
