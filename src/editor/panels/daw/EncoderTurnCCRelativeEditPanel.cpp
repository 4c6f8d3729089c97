#include "editor/panels/daw/EncoderTurnCCRelativeEditPanel.h"

#include "editor/panels/daw/ModePanelSupport.h"
#include "editor/panels/user/VariantBufferSetterParameterPanel.h"

namespace SV
{

namespace
{

constexpr const char* kInitializeFunction = "LEncoderTurnCCRelativeEditPanel::Initialize";

} // namespace

LEncoderTurnCCRelativeEditPanel::LEncoderTurnCCRelativeEditPanel(const RCPtr<LControl>& parent,
                                                                 const WideString& name)
    : TModulePanel<LEncoderTurnCCRelativeEditPanel>(parent, name)
{
}

LEncoderTurnCCRelativeEditPanel::~LEncoderTurnCCRelativeEditPanel() = default;

SVRESULT LEncoderTurnCCRelativeEditPanel::Initialize()
{
    bool tableMade = false;
    const SVRESULT result = InitializeModulePanel(tableMade);
    if (IsFailedResult(result))
        return result;
    if (!tableMade)
        return E_FAIL;
    cc = RequireChild<LVariantBufferSetterParameterPanel>(*this, kCCName, kInitializeFunction);
    mode = RequireChild<LVariantBufferSetterParameterPanel>(*this, kModeName, kInitializeFunction);
    ccNumberBox = OpenSelectorNumberBox(*cc, kCCName, kInitializeFunction);
    return result;
}

void LEncoderTurnCCRelativeEditPanel::SetFirstParamID(LParameterizedModule* parent, int32_t firstParamID,
                                                      int32_t index)
{
    IEncoderRelativeMessageMode::SetFirstParamID(parent, firstParamID, index);
    BindParameterChildren({cc.Get(), mode.Get()}, firstParamID);
}

SVRESULT LEncoderTurnCCRelativeEditPanel::SetParamValueLocal(const ParamDescriptor& descriptor,
                                                             const Variant& value, bool)
{
    ShowValueAtOffset({cc.Get(), mode.Get()}, GetFirstParamID(), descriptor, value);
    return 0;
}

void CreateEncoderTurnCCRelativeEditPanel(RCPtr<LControl>& out, const RCPtr<LControl>& parent,
                                          const RCPtr<LControlDescriptor>& descriptor)
{
    CreateModulePanel<LEncoderTurnCCRelativeEditPanel>(out, parent, descriptor);
}

} // namespace SV
