/*
 * Builds a three-line tool tip from bytes stored in an engine. A parameter change reaches
 * SetParamValueLocal, which has BuildDescription read the bytes at the first id and the id after
 * it and format them anew. The engine is the one given to SetEngine, or the application's when
 * none is set.
 */
#include "editor/panels/user/UserPresetSustainViewPanel.h"

#include "device/RootModuleEngine.h"
#include "editor/panels/user/UserPresetKnobViewPanel.h"
#include "editor/services/EditorServices.h"
#include "editor/services/PresetEditorAppEngine.h"

#include <string>

namespace SV
{

LUserPresetSustainViewPanel::LUserPresetSustainViewPanel(const RCPtr<LControl>& parent,
                                                         const WideString& name)
    : TModulePanel<LUserPresetSustainViewPanel>(parent, name)
{
}

LUserPresetSustainViewPanel::~LUserPresetSustainViewPanel() = default;

SVRESULT LUserPresetSustainViewPanel::Initialize()
{
    return InitializeModulePanelThen([&] {
    });
}

SVRESULT LUserPresetSustainViewPanel::SetParamValueLocal(const ParamDescriptor& /*descriptor*/,
                                                         const Variant& /*value*/, bool /*fromDevice*/)
{
    // The arriving value is not used, so the engine must already store it by now; otherwise the
    // tip would show the previous one.
    tooltipText = BuildDescription();
    return S_OK;
}

WideString LUserPresetSustainViewPanel::BuildDescription()
{
    LRootModuleEngine* engine = engineOverride ? engineOverride.Get() : GetAppEngine().Get();
    const int32_t first = GetFirstParamID();
    std::u16string text = u"Sustain\n";
    const WideString line = UserChannelLine(ReadEngineByte(engine, first));
    text.append(line.GetData(), line.GetLength());
    text += u"\nCC: ";
    const std::string cc = std::to_string(ReadEngineByte(engine, first + 1));
    // std::to_string gives plain ASCII digits, so widening them one by one yields correct UTF-16.
    for (const char c : cc)
        text += char16_t(c);
    return WideString(text.c_str());
}

void LUserPresetSustainViewPanel::SetEngine(const RCPtr<LRootModuleEngine>& readFrom)
{
    // Null goes back to the application's engine. The tip itself stays as it is until the next
    // value arrives.
    engineOverride = readFrom;
}

void CreateUserPresetSustainViewPanel(RCPtr<LControl>& out, const RCPtr<LControl>& parent,
                                      const RCPtr<LControlDescriptor>& descriptor)
{
    CreateModulePanel<LUserPresetSustainViewPanel>(out, parent, descriptor);
}

} // namespace SV
