// LEncoderTurnCCRelativeEditPanel: the relative CC mode of the encoder's
// turn ("PresetEditor.EncoderTurnUserEditPanel.CCRelativeModeEditPanel",
// tab page "ccRelative"), the twin of the model's
// IEncoderRelativeMessageMode block: a controller and the pair of values a
// left and a right turn send.
//
// Children (one-parameter controls, each required), by offset:
//   +0 "cc"    controller number 0..127 with its name (its number box
//              "cc" -> "parameterControl" -> "numericUpDown" opened to
//              0..127);
//   +1 "mode"  "Left 63, Right 65", "Left 65, Right 63", "Left 01, Right
//              127", "Left 127, Right 01" (bytes 0 to 3).
// A missing child throws "Cannot find child NAME"
// (LEncoderTurnCCRelativeEditPanel::Initialize).
//
// User-interface thread only.
#pragma once

#include "device/generated/EncoderRelativeMessageMode.h"
#include "editor/panels/daw/ModulePanel.h"

namespace SV
{

class LControlDescriptor;
class LVariantBufferSetterParameterPanel;

class LEncoderTurnCCRelativeEditPanel : public TModulePanel<LEncoderTurnCCRelativeEditPanel>,
                                        public IEncoderRelativeMessageMode
{
public:
    static constexpr const char16_t* kCCName = u"cc";
    static constexpr const char16_t* kModeName = u"mode";

    LEncoderTurnCCRelativeEditPanel(const RCPtr<LControl>& parent, const WideString& name);

    using LControl::GetParent;

    // The panel's steps and handler table (E_FAIL without one); then "cc",
    // "mode" and the CC number box (opened to 0..127), each required.  The
    // base result.
    SVRESULT Initialize() override;

    // Stores the placement; binds "cc", "mode" to first + 0..1.
    void SetFirstParamID(LParameterizedModule* parent, int32_t firstParamID, int32_t index) override;
    // The value to the child of its offset; 0 always.
    SVRESULT SetParamValueLocal(const ParamDescriptor& descriptor, const Variant& value, bool fromDevice) override;

    const RCPtr<LVariantBufferSetterParameterPanel>& GetCC() const noexcept { return cc; }
    const RCPtr<LVariantBufferSetterParameterPanel>& GetMode() const noexcept { return mode; }
    const RCPtr<LControl>& GetCCNumberBox() const noexcept { return ccNumberBox; }

protected:
    ~LEncoderTurnCCRelativeEditPanel() override;

private:
    RCPtr<LVariantBufferSetterParameterPanel> cc;
    RCPtr<LVariantBufferSetterParameterPanel> mode;
    RCPtr<LControl> ccNumberBox;
};

void CreateEncoderTurnCCRelativeEditPanel(RCPtr<LControl>& out, const RCPtr<LControl>& parent,
                                          const RCPtr<LControlDescriptor>& descriptor);

} // namespace SV
