#include "editor/panels/daw/DawPresetKnobViewPanel.h"

#include "device/RootModuleEngine.h"
#include "editor/services/EditorServices.h"
#include "editor/services/PresetEditorAppEngine.h"
#include "framework/controls/Label.h"

#include <string>


namespace SV
{

namespace
{

enum Offset : int32_t
{
    kChannel = 0,
    kMode = 1,
    kCC = 2,
};

// Knob blocks start above this id, fader blocks below it.
constexpr int32_t kLastFaderID = 7961;

// The texts are built in a plain buffer (ASCII texts and numbers, no
// conversion) and become a WideString once.
using TextBuffer = std::u16string;

void Append(TextBuffer& text, const char* ascii)
{
    for (; *ascii != 0; ++ascii)
        text += char16_t(*ascii);
}

void AppendDecimal(TextBuffer& text, int32_t number)
{
    char digits[12];
    int n = 0;
    uint32_t magnitude = number < 0 ? 0u - uint32_t(number) : uint32_t(number);
    do
    {
        digits[n++] = char('0' + magnitude % 10);
        magnitude /= 10;
    } while (magnitude != 0);
    if (number < 0)
        text += u'-';
    while (n > 0)
        text += char16_t(digits[--n]);
}

void AppendNumber(TextBuffer& text, int32_t number)
{
    AppendDecimal(text, number);
}

} // namespace

LDawPresetKnobViewPanel::LDawPresetKnobViewPanel(const RCPtr<LControl>& parent, const WideString& name)
    : TModulePanel<LDawPresetKnobViewPanel>(parent, name)
{
}

LDawPresetKnobViewPanel::~LDawPresetKnobViewPanel() = default;

SVRESULT LDawPresetKnobViewPanel::Initialize()
{
    bool tableMade = false;
    const SVRESULT result = InitializeModulePanel(tableMade);
    if (IsFailedResult(result))
        return result;
    if (!tableMade)
        return E_FAIL;
    ccMode = LCCMode::Create();
    messageLabel = FindChildAs<LLabel>(*this, kMessageLabelName);
    channelLabel = FindChildAs<LLabel>(*this, kChannelLabelName);
    channelFormat = channelLabel ? GetTableText(*channelLabel, u"LABEL") : WideString();
    return result;
}

SVRESULT LDawPresetKnobViewPanel::SetParamValueLocal(const ParamDescriptor& descriptor, const Variant& /*value*/,
                                                     bool /*fromDevice*/)
{
    RefreshTexts();
    const int32_t offset = descriptor.paramID - GetFirstParamID();
    return offset == 0 || offset == 1 ? S_OK : E_FAIL;
}

SVRESULT LDawPresetKnobViewPanel::SetParamValue(const ParamDescriptor& /*descriptor*/, const Variant& /*value*/,
                                                bool /*fromDevice*/)
{
    RefreshTexts();
    return S_OK;
}

void LDawPresetKnobViewPanel::RefreshTexts()
{
    tooltipText = BuildHintText();
    if (channelLabel)
        channelLabel->SetText(FormatTableText(channelFormat, {BuildChannelText()}));
    if (messageLabel)
        messageLabel->SetText(BuildSummaryText());
}

void LDawPresetKnobViewPanel::SetEngine(const RCPtr<LRootModuleEngine>& readFrom)
{
    engineOverride = readFrom;
}

LRootModuleEngine* LDawPresetKnobViewPanel::ResolveEngine()
{
    if (engineOverride)
        return engineOverride.Get();
    // The application keeps its engine for as long as the panels live.
    return GetAppEngine().Get();
}

std::optional<int32_t> LDawPresetKnobViewPanel::ReadByte(int32_t paramID)
{
    if (!engine)
        return std::nullopt;
    Variant value;
    if (IsFailedResult(engine->GetParamValue(ParamDescriptor(paramID), value)))
        return std::nullopt;
    uint32_t size = 0;
    const uint8_t* data = value.GetData(size);
    if (data == nullptr || size == 0)
        return std::nullopt;
    return static_cast<int32_t>(data[0]);
}

WideString LDawPresetKnobViewPanel::BuildChannelText()
{
    engine = ResolveEngine();
    TextBuffer text;
    const std::optional<int32_t> channel = ReadByte(GetFirstParamID() + kChannel);
    if (!channel)
        return WideString(text.c_str());
    if (*channel == 0)
        Append(text, "G");
    else
        AppendNumber(text, *channel);
    return WideString(text.c_str());
}

WideString LDawPresetKnobViewPanel::BuildSummaryText()
{
    engine = ResolveEngine();
    const int32_t first = GetFirstParamID();
    TextBuffer text;
    const std::optional<int32_t> mode = ReadByte(first + kMode);
    if (!mode)
        return WideString(text.c_str());
    if (*mode == 0)
    {
        if (const std::optional<int32_t> cc = ReadByte(first + kCC))
        {
            Append(text, "CC: ");
            AppendNumber(text, *cc);
        }
    }
    else if (*mode == 1)
    {
        Append(text, "M");
    }
    else if (*mode == 2)
    {
        Append(text, "HUI");
    }
    return WideString(text.c_str());
}

WideString LDawPresetKnobViewPanel::BuildHintText()
{
    engine = ResolveEngine();
    const int32_t first = GetFirstParamID();
    TextBuffer text;
    Append(text, first > kLastFaderID ? "Knob: " : "Slider: ");
    AppendNumber(text, GetIndex() + 1);

    if (const std::optional<int32_t> channel = ReadByte(first + kChannel))
    {
        Append(text, "\n");
        if (*channel == 0)
        {
            Append(text, "Channel: Global");
        }
        else if (*channel >= 1 && *channel <= 16)
        {
            Append(text, "Channel: ");
            AppendNumber(text, *channel);
        }
        else if (*channel == 21)
        {
            Append(text, "Channel: Omni");
        }
        else
        {
            Append(text, "Channel: Zone ");
            AppendNumber(text, *channel - 16);
        }
    }

    const std::optional<int32_t> mode = ReadByte(first + kMode);
    if (!mode)
        return WideString(text.c_str());
    if (*mode == 0)
    {
        if (const std::optional<int32_t> cc = ReadByte(first + kCC))
        {
            Append(text, "\nCC: ");
            AppendNumber(text, *cc);
        }
    }
    else if (*mode == 1)
    {
        Append(text, "\nMackie");
    }
    else if (*mode == 2)
    {
        Append(text, "\nMackie/HUI");
    }
    return WideString(text.c_str());
}

RCPtr<ICCMode> LDawPresetKnobViewPanel::GetCCMode()
{
    return RCPtr<ICCMode>(ccMode.Get());
}

void CreateDawPresetKnobViewPanel(RCPtr<LControl>& out, const RCPtr<LControl>& parent,
                                  const RCPtr<LControlDescriptor>& descriptor)
{
    CreateModulePanel<LDawPresetKnobViewPanel>(out, parent, descriptor);
}

} // namespace SV
