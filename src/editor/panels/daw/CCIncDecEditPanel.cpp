#include "editor/panels/daw/CCIncDecEditPanel.h"

#include "editor/panels/daw/ModePanelSupport.h"
#include "editor/panels/user/VariantBufferSetterParameterPanel.h"

namespace SV
{

namespace
{

constexpr const char* kInitializeFunction = "LCCIncDecEditPanel::Initialize";

} // namespace

LCCIncDecEditPanel::LCCIncDecEditPanel(const RCPtr<LControl>& parent, const WideString& name)
    : TModulePanel<LCCIncDecEditPanel>(parent, name)
{
}

LCCIncDecEditPanel::~LCCIncDecEditPanel() = default;

SVRESULT LCCIncDecEditPanel::Initialize()
{
    bool tableMade = false;
    const SVRESULT result = InitializeModulePanel(tableMade);
    if (IsFailedResult(result))
        return result;
    if (!tableMade)
        return E_FAIL;
    min = RequireChild<LVariantBufferSetterParameterPanel>(*this, kMinName, kInitializeFunction);
    max = RequireChild<LVariantBufferSetterParameterPanel>(*this, kMaxName, kInitializeFunction);
    cc = RequireChild<LVariantBufferSetterParameterPanel>(*this, kCCName, kInitializeFunction);
    type = RequireChild<LVariantBufferSetterParameterPanel>(*this, kTypeName, kInitializeFunction);
    ccNumberBox = OpenSelectorNumberBox(*cc, kCCName, kInitializeFunction);
    return result;
}

void LCCIncDecEditPanel::SetFirstParamID(LParameterizedModule* parent, int32_t firstParamID, int32_t index)
{
    ICCIncDecMode::SetFirstParamID(parent, firstParamID, index);
    BindParameterChildren({cc.Get(), min.Get(), max.Get(), type.Get()}, firstParamID);
}

SVRESULT LCCIncDecEditPanel::SetParamValueLocal(const ParamDescriptor& descriptor, const Variant& value, bool)
{
    ShowValueAtOffset({cc.Get(), min.Get(), max.Get(), type.Get()}, GetFirstParamID(), descriptor, value);
    return 0;
}

void CreateCCIncDecEditPanel(RCPtr<LControl>& out, const RCPtr<LControl>& parent,
                             const RCPtr<LControlDescriptor>& descriptor)
{
    CreateModulePanel<LCCIncDecEditPanel>(out, parent, descriptor);
}

} // namespace SV
