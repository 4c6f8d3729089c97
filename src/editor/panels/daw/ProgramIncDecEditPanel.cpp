#include "editor/panels/daw/ProgramIncDecEditPanel.h"

#include "editor/panels/user/VariantBufferSetterParameterPanel.h"

namespace SV
{

namespace
{

constexpr const char* kInitializeFunction = "LProgramIncDecEditPanel::Initialize";

} // namespace

LProgramIncDecEditPanel::LProgramIncDecEditPanel(const RCPtr<LControl>& parent, const WideString& name)
    : TModulePanel<LProgramIncDecEditPanel>(parent, name)
{
}

LProgramIncDecEditPanel::~LProgramIncDecEditPanel() = default;

SVRESULT LProgramIncDecEditPanel::Initialize()
{
    bool tableMade = false;
    const SVRESULT result = InitializeModulePanel(tableMade);
    if (IsFailedResult(result))
        return result;
    if (!tableMade)
        return E_FAIL;
    min = RequireChild<LVariantBufferSetterParameterPanel>(*this, kMinName, kInitializeFunction);
    max = RequireChild<LVariantBufferSetterParameterPanel>(*this, kMaxName, kInitializeFunction);
    type = RequireChild<LVariantBufferSetterParameterPanel>(*this, kTypeName, kInitializeFunction);
    return result;
}

void LProgramIncDecEditPanel::SetFirstParamID(LParameterizedModule* parent, int32_t firstParamID, int32_t index)
{
    IProgramIncDecMode::SetFirstParamID(parent, firstParamID, index);
    BindParameterChildren({min.Get(), max.Get(), type.Get()}, firstParamID);
}

SVRESULT LProgramIncDecEditPanel::SetParamValueLocal(const ParamDescriptor& descriptor, const Variant& value, bool)
{
    ShowValueAtOffset({min.Get(), max.Get(), type.Get()}, GetFirstParamID(), descriptor, value);
    return 0;
}

void CreateProgramIncDecEditPanel(RCPtr<LControl>& out, const RCPtr<LControl>& parent,
                                  const RCPtr<LControlDescriptor>& descriptor)
{
    CreateModulePanel<LProgramIncDecEditPanel>(out, parent, descriptor);
}

} // namespace SV
