#include "editor/panels/daw/EncoderCCIncDecEditPanel.h"

#include "editor/panels/daw/ModePanelSupport.h"
#include "editor/panels/user/VariantBufferSetterParameterPanel.h"

namespace SV
{

namespace
{

constexpr const char* kInitializeFunction = "LEncoderCCIncDecEditPanel::Initialize";

} // namespace

LEncoderCCIncDecEditPanel::LEncoderCCIncDecEditPanel(const RCPtr<LControl>& parent, const WideString& name)
    : TModulePanel<LEncoderCCIncDecEditPanel>(parent, name)
{
}

LEncoderCCIncDecEditPanel::~LEncoderCCIncDecEditPanel() = default;

SVRESULT LEncoderCCIncDecEditPanel::Initialize()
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
    ccNumberBox = OpenSelectorNumberBox(*cc, kCCName, kInitializeFunction);
    return result;
}

void LEncoderCCIncDecEditPanel::SetFirstParamID(LParameterizedModule* parent, int32_t firstParamID, int32_t index)
{
    IEncoderCCIncDecMode::SetFirstParamID(parent, firstParamID, index);
    BindParameterChildren({cc.Get(), min.Get(), max.Get()}, firstParamID);
}

SVRESULT LEncoderCCIncDecEditPanel::SetParamValueLocal(const ParamDescriptor& descriptor, const Variant& value,
                                                       bool)
{
    ShowValueAtOffset({cc.Get(), min.Get(), max.Get()}, GetFirstParamID(), descriptor, value);
    return 0;
}

void CreateEncoderCCIncDecEditPanel(RCPtr<LControl>& out, const RCPtr<LControl>& parent,
                                    const RCPtr<LControlDescriptor>& descriptor)
{
    CreateModulePanel<LEncoderCCIncDecEditPanel>(out, parent, descriptor);
}

} // namespace SV
