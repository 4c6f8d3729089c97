// LPresetEditorAppEngine: the editor's parameter engine.
//
// The editor keeps the whole keyboard model in memory and exchanges presets
// with the keyboard over MIDI, never through a device library; so its engine
// works offline:
//   - after Initialize the model counts as connected (state Connected, set
//     without a notification), whatever the base answered;
//   - SetParamValue goes straight to the root module, without looking at the
//     connection state; a real failure (not a refused value) makes the
//     engine review its connection state;
//   - the engine never connects on its own (WantsAutoConnect is false), even
//     with device discovery on;
//   - CreateRootModule makes a root module with the offline flag its caller
//     gives (Initialize gives true).
// Everything else is the base engine's (RootModuleEngine.h): the value
// cache, the change notifications, the worker, the locks.
//
// The application creates one at start-up and holds it until shut-down;
// everything else reaches it through GetAppEngine.
#pragma once

#include "device/RootModuleEngine.h"

namespace SV
{

class LPresetEditorAppEngine : public LRootModuleEngine
{
public:
    // A new engine, not initialised, held by the only reference.
    static RCPtr<LPresetEditorAppEngine> Create();

    // The base's Initialize, then Connected; the base's result.
    SVRESULT Initialize(int32_t firstParamID) override;
    // The root module's SetValue; a failure other than a refused value runs
    // UpdateConnectionState.  The root's result (E_FAIL before Initialize).
    int32_t SetParamValue(const ParamDescriptor& descriptor, const Variant& value) override;
    // The base's.
    int32_t PublishAllParamValues() override;
    // LRootModule::Create (offline).
    RCPtr<LRootModule> CreateRootModule(bool offline) override;
    // False: the editor's engine never connects on its own.
    bool WantsAutoConnect() override;

protected:
    LPresetEditorAppEngine() = default;
    ~LPresetEditorAppEngine() override = default;
};

} // namespace SV
