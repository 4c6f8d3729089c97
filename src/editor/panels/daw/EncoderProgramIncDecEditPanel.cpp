#include "editor/panels/daw/EncoderProgramIncDecEditPanel.h"

#include "editor/panels/user/VariantBufferSetterParameterPanel.h"

namespace SV
{

namespace
{

constexpr const char* kInitializeFunction = "LEncoderProgramIncDecEditPanel::Initialize";

} // namespace

LEncoderProgramIncDecEditPanel::LEncoderProgramIncDecEditPanel(const RCPtr<LControl>& parent,
                                                               const WideString& name)
    : TModulePanel<LEncoderProgramIncDecEditPanel>(parent, name)
{
}

LEncoderProgramIncDecEditPanel::~LEncoderProgramIncDecEditPanel() = default;

SVRESULT LEncoderProgramIncDecEditPanel::Initialize()
{
    bool tableMade = false;
    const SVRESULT result = InitializeModulePanel(tableMade);
    if (IsFailedResult(result))
        return result;
    if (!tableMade)
        return E_FAIL;
    min = RequireChild<LVariantBufferSetterParameterPanel>(*this, kMinName, kInitializeFunction);
    max = RequireChild<LVariantBufferSetterParameterPanel>(*this, kMaxName, kInitializeFunction);
    return result;
}

void LEncoderProgramIncDecEditPanel::SetFirstParamID(LParameterizedModule* parent, int32_t firstParamID,
                                                     int32_t index)
{
    IEncoderProgramIncDecMode::SetFirstParamID(parent, firstParamID, index);
    BindParameterChildren({min.Get(), max.Get()}, firstParamID);
}

SVRESULT LEncoderProgramIncDecEditPanel::SetParamValueLocal(const ParamDescriptor& descriptor,
                                                            const Variant& value, bool)
{
    ShowValueAtOffset({min.Get(), max.Get()}, GetFirstParamID(), descriptor, value);
    return 0;
}

void CreateEncoderProgramIncDecEditPanel(RCPtr<LControl>& out, const RCPtr<LControl>& parent,
                                         const RCPtr<LControlDescriptor>& descriptor)
{
    CreateModulePanel<LEncoderProgramIncDecEditPanel>(out, parent, descriptor);
}

} // namespace SV
