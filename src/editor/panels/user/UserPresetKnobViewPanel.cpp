#include "editor/panels/user/UserPresetKnobViewPanel.h"

#include "device/RootModuleEngine.h"
#include "editor/services/EditorServices.h"
#include "editor/services/PresetEditorAppEngine.h"
#include "framework/controls/Label.h"

#include <atomic>
#include <string>

namespace SV
{

namespace
{

std::atomic<uint64_t> rebuilds{0};

void Append(std::u16string& text, const char* ascii)
{
    for (; *ascii != 0; ++ascii)
        text += char16_t(*ascii);
}

void AppendUnsigned(std::u16string& text, uint32_t number)
{
    char digits[12];
    int n = 0;
    do
    {
        digits[n++] = char('0' + number % 10);
        number /= 10;
    } while (number != 0);
    while (n > 0)
        text += char16_t(digits[--n]);
}

// The short form of an unsigned channel byte.
WideString ShortForm(uint32_t channel)
{
    std::u16string text;
    if (channel == 0)
        Append(text, "G");
    else if (channel <= 16)
        AppendUnsigned(text, channel);
    else if (channel == 21)
        Append(text, "O");
    else
    {
        Append(text, "Z");
        AppendUnsigned(text, channel - 16);
    }
    return WideString(text.c_str());
}

} // namespace

WideString UserChannelLine(uint32_t channel)
{
    std::u16string text;
    if (channel == 0)
        Append(text, "Channel: Global");
    else if (channel <= 16)
    {
        Append(text, "Channel: ");
        AppendUnsigned(text, channel);
    }
    else if (channel == 21)
        Append(text, "Channel: Omni");
    else
    {
        Append(text, "Channel: Zone ");
        AppendUnsigned(text, channel - 16);
    }
    return WideString(text.c_str());
}

uint32_t ReadEngineByte(LRootModuleEngine* engine, int32_t paramID)
{
    if (engine == nullptr)
        return 0;
    Variant value;
    if (IsFailedResult(engine->GetParamValue(ParamDescriptor(paramID), value)))
        return 0;
    uint32_t size = 0;
    const uint8_t* data = value.GetData(size);
    return data != nullptr && size != 0 ? uint32_t(data[0]) : 0;
}

void SetTextIfChanged(LControl& control, const WideString& text)
{
    if (control.GetLabelText() != text)
        control.SetText(text);
}

LUserPresetKnobViewPanel::LUserPresetKnobViewPanel(const RCPtr<LControl>& parent, const WideString& name)
    : TModulePanel<LUserPresetKnobViewPanel>(parent, name)
{
}

LUserPresetKnobViewPanel::~LUserPresetKnobViewPanel() = default;

uint64_t LUserPresetKnobViewPanel::GetRebuildCount() noexcept
{
    return rebuilds.load(std::memory_order_relaxed);
}

SVRESULT LUserPresetKnobViewPanel::Initialize()
{
    bool tableMade = false;
    const SVRESULT result = InitializeModulePanel(tableMade);
    if (IsFailedResult(result))
        return result;
    if (!tableMade)
        return E_FAIL;
    ccMode = LCCMode::Create();
    ccLabel = FindChildAs<LLabel>(*this, kCCLabelName);
    channelLabel = FindChildAs<LLabel>(*this, kChannelLabelName);
    ccFormat = ccLabel ? GetTableText(*ccLabel, u"LABEL") : WideString();
    channelFormat = channelLabel ? GetTableText(*channelLabel, u"LABEL") : WideString();
    return result;
}

SVRESULT LUserPresetKnobViewPanel::SetParamValueLocal(const ParamDescriptor& descriptor, const Variant& value,
                                                      bool /*fromDevice*/)
{
    const bool channel = descriptor.paramID == GetFirstParamID();
    uint32_t size = 0;
    const uint8_t* data = value.GetData(size);
    if (channel && channelLabel && data != nullptr && size == 1)
        SetTextIfChanged(*channelLabel, FormatTableText(channelFormat, {ShortForm(uint32_t(data[0]))}));
    RebuildDescription();
    return channel ? S_OK : E_FAIL;
}

SVRESULT LUserPresetKnobViewPanel::SetParamValue(const ParamDescriptor& descriptor, const Variant& value,
                                                 bool /*fromDevice*/)
{
    if (descriptor.paramID == GetFirstParamID() + 1 && ccLabel)
    {
        uint32_t size = 0;
        const uint8_t* data = value.GetData(size);
        const int32_t cc = data != nullptr && size != 0 ? int32_t(data[0]) : 0;
        SetTextIfChanged(*ccLabel, FormatTableText(ccFormat, {cc}));
    }
    RebuildDescription();
    return S_OK;
}

WideString LUserPresetKnobViewPanel::BuildDescription()
{
    LRootModuleEngine* engine = ResolveEngine();
    const int32_t first = GetFirstParamID();
    std::u16string text;
    Append(text, first >= kFirstKnobID ? "Knob: " : "Fader: ");
    AppendUnsigned(text, uint32_t(GetIndex() + 1));
    Append(text, "\n");
    const WideString line = UserChannelLine(ReadEngineByte(engine, first));
    text.append(line.GetData(), line.GetLength());
    Append(text, "\nCC: ");
    AppendUnsigned(text, ReadEngineByte(engine, first + 1));
    return WideString(text.c_str());
}

void LUserPresetKnobViewPanel::RebuildDescription()
{
    rebuilds.fetch_add(1, std::memory_order_relaxed);
    tooltipText = BuildDescription();
}

void LUserPresetKnobViewPanel::SetEngine(const RCPtr<LRootModuleEngine>& readFrom)
{
    engineOverride = readFrom;
}

LRootModuleEngine* LUserPresetKnobViewPanel::ResolveEngine()
{
    if (engineOverride)
        return engineOverride.Get();
    return GetAppEngine().Get();
}

RCPtr<ICCMode> LUserPresetKnobViewPanel::GetCCMode()
{
    return RCPtr<ICCMode>(ccMode.Get());
}

void CreateUserPresetKnobViewPanel(RCPtr<LControl>& out, const RCPtr<LControl>& parent,
                                   const RCPtr<LControlDescriptor>& descriptor)
{
    CreateModulePanel<LUserPresetKnobViewPanel>(out, parent, descriptor);
}

} // namespace SV
