// LApplication::RunApplicationStartup: the editor's start-up, after the
// framework's.
#include "editor/app/Application.h"

#include "editor/app/EditorControlTypes.h"
#include "framework/controlbase/HotKeys.h"
#include "framework/skin/ControlFactory.h"
#include "platform/window/ProgramServices.h"

namespace SV
{

SVRESULT LApplication::RunApplicationStartup()
{
    const SVRESULT framework = LApplicationBase::RunApplicationStartup();
    if (IsFailedResult(framework))
        return framework;
    return RunEditorStartup();
}

SVRESULT LApplication::RunEditorStartup()
{
    // 1. The editor's global hot keys.  Without an application string
    //    table nothing below happens.
    SVRESULT hotKeys = E_INVALIDARG;
    if (GetHotKeyManager() && GetApplicationStrings())
        hotKeys = GetHotKeyManager()->GetTable().Load(GetApplicationStrings().Get(), WideString(u"GHK_WIN"));
    if (IsFailedResult(hotKeys))
        return hotKeys;

    // 2. The editor's control types (their results are not examined: a name
    //    registered before keeps its function).
    if (const RCPtr<LControlFactory>& factory = GetControlFactory())
        RegisterEditorControlTypes(*factory);

    // 3. The parameter engine: the device model with its defaults, then
    //    Connected.
    const RCPtr<LPresetEditorAppEngine> made = LPresetEditorAppEngine::Create();
    SetEngine(made);
    made->Initialize(0);

    // 4. The MIDI manager, with this application as its host.
    midiManager = LMidiManager::Create(RCPtr<IMidiManagerHost>(this), startupOptions.midi);

    // 5. The skin that suits the screen, when the set holds the program's
    //    two skins; SetSkin remembers it as "CurrentSkinIndex".
    const RCPtr<LControlFactory>& factory = GetControlFactory();
    if (factory && factory->GetSkinSet().GetCount() == 2)
    {
        const double resolution =
            startupOptions.screenResolution ? startupOptions.screenResolution() : Platform::GetScreenResolution();
        SetSkin(SkinIndexForResolution(resolution));
    }
    return S_OK;
}

} // namespace SV
