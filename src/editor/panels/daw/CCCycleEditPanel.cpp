/*
 * Edits a button mode that steps through up to four controller values. Initialize finds the
 * children and shows a single value, SetFirstParamID binds them to consecutive ids, and
 * SetParamValueLocal passes each incoming value to its child. The type value also decides how many
 * value controls are visible.
 */
#include "editor/panels/daw/CCCycleEditPanel.h"

#include "editor/panels/shared/ModePanelSupport.h"
#include "editor/panels/shared/VariantBufferSetterParameterPanel.h"

namespace SV
{

namespace
{

constexpr const char* kCCCycleEditInitialize = "LCCCycleEditPanel::Initialize";
constexpr int32_t kTypeOffset = 1;

} // namespace

LCCCycleEditPanel::LCCCycleEditPanel(const RCPtr<LControl>& parent, const WideString& name)
    : TModulePanel<LCCCycleEditPanel>(parent, name)
{
}

LCCCycleEditPanel::~LCCCycleEditPanel() = default;

SVRESULT LCCCycleEditPanel::Initialize()
{
    return InitializeModulePanelThen([&] {
        cc = RequireChild<LVariantBufferSetterParameterPanel>(*this, kCCName, kCCCycleEditInitialize);
        type = RequireChild<LVariantBufferSetterParameterPanel>(*this, kTypeName, kCCCycleEditInitialize);
        for (int32_t k = 0; k < 4; ++k)
            values[k] = RequireChild<LVariantBufferSetterParameterPanel>(*this, kValueNames[k], kCCCycleEditInitialize);
        // Needs all four values found above; one stays visible until a type value arrives.
        ShowCycleValues(1);
        ccNumberBox = OpenSelectorNumberBox(*cc, kCCName, kCCCycleEditInitialize);
    });
}

void LCCCycleEditPanel::ShowCycleValues(int32_t n)
{
    ShowCycleChildren({values[0].Get(), values[1].Get(), values[2].Get(), values[3].Get()}, n);
}

void LCCCycleEditPanel::SetFirstParamID(LParameterizedModule* parent, int32_t firstParamID, int32_t index)
{
    ICCCycleMode::SetFirstParamID(parent, firstParamID, index);
    // The position in this list is the child's offset from the first id, so the order must match
    // the block and the list in SetParamValueLocal.
    BindParameterChildren({cc.Get(), type.Get(), values[0].Get(), values[1].Get(), values[2].Get(),
                           values[3].Get()},
                          firstParamID);
    if (type)
        type->SetValueOffset(kTypeValueOffset);
}

SVRESULT LCCCycleEditPanel::SetParamValueLocal(const ParamDescriptor& descriptor, const Variant& value, bool)
{
    ShowValueAtOffset({cc.Get(), type.Get(), values[0].Get(), values[1].Get(), values[2].Get(), values[3].Get()},
                      GetFirstParamID(), descriptor, value);
    // Compared as unsigned, so an id below the block cannot match. Type byte 2 gives a length of
    // 3, showing "ccValue1" to "ccValue3" and hiding "ccValue4".
    if (GetParamOffset(descriptor.paramID) == static_cast<uint32_t>(kTypeOffset))
        ShowCycleValues(CycleLengthOf(value));
    return 0;
}

void CreateCCCycleEditPanel(RCPtr<LControl>& out, const RCPtr<LControl>& parent,
                            const RCPtr<LControlDescriptor>& descriptor)
{
    CreateModulePanel<LCCCycleEditPanel>(out, parent, descriptor);
}

} // namespace SV
