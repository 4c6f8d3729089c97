/*
 * Ties a single child, "mode", to a block of one parameter. Initialize finds the child,
 * SetFirstParamID binds it to the block's first id, and SetParamValueLocal hands it the values
 * that arrive for that id.
 */
#include "editor/panels/daw/DawChannelModeButtonEditPanel.h"

#include "editor/panels/shared/VariantBufferSetterParameterPanel.h"

namespace SV
{

LDawChannelModeButtonEditPanel::LDawChannelModeButtonEditPanel(const RCPtr<LControl>& parent,
                                                               const WideString& name)
    : TModulePanel<LDawChannelModeButtonEditPanel>(parent, name)
{
}

LDawChannelModeButtonEditPanel::~LDawChannelModeButtonEditPanel() = default;

SVRESULT LDawChannelModeButtonEditPanel::Initialize()
{
    // The lookup is passed in as a step of the shared initialization, whose result is returned
    // unchanged.
    return InitializeModulePanelThen([&] {
        mode = RequireChild<LVariantBufferSetterParameterPanel>(*this, kModeName,
                                                                "LDawChannelModeButtonEditPanel::Initialize");
    });
}

void LDawChannelModeButtonEditPanel::SetFirstParamID(LParameterizedModule* parent, int32_t firstParamID,
                                                     int32_t index)
{
    LParameterizedModule::SetFirstParamID(parent, firstParamID, index);
    // Before Initialize has found "mode", only the placement is stored and no binding takes place.
    if (mode)
        mode->SetParamDescriptor(ParamDescriptor(firstParamID));
}

SVRESULT LDawChannelModeButtonEditPanel::SetParamValueLocal(const ParamDescriptor& descriptor, const Variant& value,
                                                            bool /*fromDevice*/)
{
    // Compares for equality instead of working out an offset, because the block has just one id:
    // with 4061 stored, a value for 4062 changes nothing.
    if (mode && descriptor.paramID == GetFirstParamID())
        mode->SetBufferValue(value);
    return S_OK;
}

void CreateDawChannelModeButtonEditPanel(RCPtr<LControl>& out, const RCPtr<LControl>& parent,
                                         const RCPtr<LControlDescriptor>& descriptor)
{
    CreateModulePanel<LDawChannelModeButtonEditPanel>(out, parent, descriptor);
}

} // namespace SV
