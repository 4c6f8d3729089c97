/*
 * Ties three number boxes to a block of consecutive parameter ids. Initialize finds the boxes,
 * SetFirstParamID binds them, and SetParamValueLocal then routes each engine value by its distance
 * from the stored first id.
 */
#include "editor/panels/daw/ProgramEditPanel.h"

#include "editor/panels/shared/VariantBufferSetterParameterPanel.h"

namespace SV
{

namespace
{

constexpr const char* kProgramEditInitialize = "LProgramEditPanel::Initialize";

} // namespace

LProgramEditPanel::LProgramEditPanel(const RCPtr<LControl>& parent, const WideString& name)
    : TModulePanel<LProgramEditPanel>(parent, name)
{
}

LProgramEditPanel::~LProgramEditPanel() = default;

SVRESULT LProgramEditPanel::Initialize()
{
    return InitializeModulePanelThen([&] {
        lsb = RequireChild<LVariantBufferSetterParameterPanel>(*this, kLSBName, kProgramEditInitialize);
        msb = RequireChild<LVariantBufferSetterParameterPanel>(*this, kMSBName, kProgramEditInitialize);
        program = RequireChild<LVariantBufferSetterParameterPanel>(*this, kProgramName, kProgramEditInitialize);
    });
}

void LProgramEditPanel::SetFirstParamID(LParameterizedModule* parent, int32_t firstParamID, int32_t index)
{
    IProgramMode::SetFirstParamID(parent, firstParamID, index);
    // The list order is the offset order, not the lookup order of Initialize: with first id 100,
    // "program" gets 100, "msb" 101 and "lsb" 102.
    BindParameterChildren({program.Get(), msb.Get(), lsb.Get()}, firstParamID);
}

SVRESULT LProgramEditPanel::SetParamValueLocal(const ParamDescriptor& descriptor, const Variant& value, bool)
{
    // This list must keep the order used for binding, or a value would appear in another
    // parameter's box.
    ShowValueAtOffset({program.Get(), msb.Get(), lsb.Get()}, GetFirstParamID(), descriptor, value);
    return 0;
}

void CreateProgramEditPanel(RCPtr<LControl>& out, const RCPtr<LControl>& parent,
                            const RCPtr<LControlDescriptor>& descriptor)
{
    CreateModulePanel<LProgramEditPanel>(out, parent, descriptor);
}

} // namespace SV
