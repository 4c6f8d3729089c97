// LProgramEditPanel: the plain program-change mode of a button, clip
// button, encoder push, user pad or back button
// ("PresetEditor.ProgramEditPanel"), the twin of the model's IProgramMode
// block.
//
// Children (one-parameter number boxes 0..127, each required), by offset:
//   +0 "program"  program number;
//   +1 "msb"      bank MSB byte;
//   +2 "lsb"      bank LSB byte.
// A missing child throws "Cannot find child NAME"
// (LProgramEditPanel::Initialize).
//
// User-interface thread only.
#pragma once

#include "device/generated/ProgramMode.h"
#include "editor/panels/shared/ModulePanel.h"

namespace SV
{

class LControlDescriptor;
class LVariantBufferSetterParameterPanel;

class LProgramEditPanel : public TModulePanel<LProgramEditPanel>, public IProgramMode
{
public:
    static constexpr const char16_t* kProgramName = u"program";
    static constexpr const char16_t* kMSBName = u"msb";
    static constexpr const char16_t* kLSBName = u"lsb";

    LProgramEditPanel(const RCPtr<LControl>& parent, const WideString& name);

    using LControl::GetParent;

    // The panel's steps and handler table (E_FAIL without one); then "lsb",
    // "msb", "program", each required.  The base result.
    SVRESULT Initialize() override;

    // Stores the placement; binds "program", "msb", "lsb" to first + 0..2.
    void SetFirstParamID(LParameterizedModule* parent, int32_t firstParamID, int32_t index) override;
    // The value to the child of its offset; 0 always.
    SVRESULT SetParamValueLocal(const ParamDescriptor& descriptor, const Variant& value, bool fromDevice) override;

    const RCPtr<LVariantBufferSetterParameterPanel>& GetProgram() const noexcept { return program; }
    const RCPtr<LVariantBufferSetterParameterPanel>& GetMSB() const noexcept { return msb; }
    const RCPtr<LVariantBufferSetterParameterPanel>& GetLSB() const noexcept { return lsb; }

protected:
    ~LProgramEditPanel() override;

private:
    RCPtr<LVariantBufferSetterParameterPanel> lsb;
    RCPtr<LVariantBufferSetterParameterPanel> msb;
    RCPtr<LVariantBufferSetterParameterPanel> program;
};

void CreateProgramEditPanel(RCPtr<LControl>& out, const RCPtr<LControl>& parent,
                            const RCPtr<LControlDescriptor>& descriptor);

} // namespace SV
