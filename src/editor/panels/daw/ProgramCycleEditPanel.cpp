#include "editor/panels/daw/ProgramCycleEditPanel.h"

#include "editor/panels/daw/ModePanelSupport.h"
#include "editor/panels/user/VariantBufferSetterParameterPanel.h"

namespace SV
{

namespace
{

constexpr const char* kInitializeFunction = "LProgramCycleEditPanel::Initialize";
constexpr int32_t kTypeOffset = 0;

} // namespace

LProgramCycleEditPanel::LProgramCycleEditPanel(const RCPtr<LControl>& parent, const WideString& name)
    : TModulePanel<LProgramCycleEditPanel>(parent, name)
{
}

LProgramCycleEditPanel::~LProgramCycleEditPanel() = default;

SVRESULT LProgramCycleEditPanel::Initialize()
{
    bool tableMade = false;
    const SVRESULT result = InitializeModulePanel(tableMade);
    if (IsFailedResult(result))
        return result;
    if (!tableMade)
        return E_FAIL;
    type = RequireChild<LVariantBufferSetterParameterPanel>(*this, kTypeName, kInitializeFunction);
    for (int32_t k = 0; k < 4; ++k)
        programs[k] = RequireChild<LVariantBufferSetterParameterPanel>(*this, kProgramNames[k], kInitializeFunction);
    ShowCyclePrograms(1);
    return result;
}

void LProgramCycleEditPanel::ShowCyclePrograms(int32_t n)
{
    ShowCycleChildren({programs[0].Get(), programs[1].Get(), programs[2].Get(), programs[3].Get()}, n);
}

void LProgramCycleEditPanel::SetFirstParamID(LParameterizedModule* parent, int32_t firstParamID, int32_t index)
{
    IProgramCycleMode::SetFirstParamID(parent, firstParamID, index);
    BindParameterChildren({type.Get(), programs[0].Get(), programs[1].Get(), programs[2].Get(), programs[3].Get()},
                          firstParamID);
    if (type)
        type->SetValueOffset(kTypeValueOffset);
}

SVRESULT LProgramCycleEditPanel::SetParamValueLocal(const ParamDescriptor& descriptor, const Variant& value, bool)
{
    ShowValueAtOffset({type.Get(), programs[0].Get(), programs[1].Get(), programs[2].Get(), programs[3].Get()},
                      GetFirstParamID(), descriptor, value);
    if (GetParamOffset(descriptor.paramID) == static_cast<uint32_t>(kTypeOffset))
        ShowCyclePrograms(CycleLengthOf(value));
    return 0;
}

void CreateProgramCycleEditPanel(RCPtr<LControl>& out, const RCPtr<LControl>& parent,
                                 const RCPtr<LControlDescriptor>& descriptor)
{
    CreateModulePanel<LProgramCycleEditPanel>(out, parent, descriptor);
}

} // namespace SV
