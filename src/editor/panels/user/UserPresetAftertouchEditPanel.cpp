/*
 * Connects three child controls to three consecutive parameters. Initialize finds the children by
 * name, SetFirstParamID then binds them to their ids, and SetParamValueLocal passes incoming
 * values to them by offset from the first id.
 */
#include "editor/panels/user/UserPresetAftertouchEditPanel.h"

#include "editor/panels/shared/VariantBufferSetterParameterPanel.h"

namespace SV
{

LUserPresetAftertouchEditPanel::LUserPresetAftertouchEditPanel(const RCPtr<LControl>& parent,
                                                               const WideString& name)
    : TModulePanel<LUserPresetAftertouchEditPanel, LScrollView>(parent, name)
{
}

LUserPresetAftertouchEditPanel::~LUserPresetAftertouchEditPanel() = default;

SVRESULT LUserPresetAftertouchEditPanel::Initialize()
{
    return InitializeModulePanelThen([&] {
        min = FindChildAs<LVariantBufferSetterParameterPanel>(*this, kMinName);
        max = FindChildAs<LVariantBufferSetterParameterPanel>(*this, kMaxName);
        channel = FindChildAs<LVariantBufferSetterParameterPanel>(*this, kChannelName);
    });
}

void LUserPresetAftertouchEditPanel::SetFirstParamID(LParameterizedModule* parent, int32_t firstParamID,
                                                     int32_t index)
{
    IUserAftertouch::SetFirstParamID(parent, firstParamID, index);
    // The place in the list is the offset: with a first id of 3777, channel gets 3777, min 3778
    // and max 3779. A missing child stays in the list as a null pointer, so the ones after it keep
    // their offsets.
    BindParameterChildren({channel.Get(), min.Get(), max.Get()}, firstParamID);
}

SVRESULT LUserPresetAftertouchEditPanel::SetParamValueLocal(const ParamDescriptor& descriptor,
                                                            const Variant& value, bool)
{
    // The list must have the same order as in SetFirstParamID, or a value would show in a control
    // that edits another parameter.
    ShowValueAtOffset({channel.Get(), min.Get(), max.Get()}, GetFirstParamID(), descriptor, value);
    return 0;
}

void CreateUserPresetAftertouchEditPanel(RCPtr<LControl>& out, const RCPtr<LControl>& parent,
                                         const RCPtr<LControlDescriptor>& descriptor)
{
    CreateModulePanel<LUserPresetAftertouchEditPanel>(out, parent, descriptor);
}

} // namespace SV
