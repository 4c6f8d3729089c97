/*
 * Runs the parameter engine with no device library behind it: the model is marked connected as
 * soon as the base has initialised, and parameter writes go straight to the root module.
 */
#include "editor/services/PresetEditorAppEngine.h"

namespace SV
{

RCPtr<LPresetEditorAppEngine> LPresetEditorAppEngine::Create()
{
    return RCPtr<LPresetEditorAppEngine>(new LPresetEditorAppEngine());
}

SVRESULT LPresetEditorAppEngine::Initialize(int32_t firstParamID)
{
    const SVRESULT result = LRootModuleEngine::Initialize(firstParamID);
    // Comes after the base call, so that it replaces whatever state the base leaves; it runs after
    // a failure too, and the caller still gets the base's result.
    SetConnectionState(Connected, false);
    return result;
}

int32_t LPresetEditorAppEngine::SetParamValue(const ParamDescriptor& descriptor, const Variant& value)
{
    const RCPtr<LRootModule> root = GetRootModule();
    if (!root)
        return E_FAIL;
    const int32_t result = root->SetValue(descriptor, value);
    // A value the model refused is no failure of the link to the device.
    if (result < 0 && result != E_INVALIDARG)
        UpdateConnectionState();
    return result;
}

int32_t LPresetEditorAppEngine::PublishAllParamValues()
{
    return LRootModuleEngine::PublishAllParamValues();
}

RCPtr<LRootModule> LPresetEditorAppEngine::CreateRootModule(bool offline)
{
    return LRootModule::Create(offline);
}

bool LPresetEditorAppEngine::WantsAutoConnect()
{
    return false;
}

} // namespace SV
