#include "editor/panels/user/UserPresetBackButtonViewPanel.h"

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
    kProgram = 5,
    kProgramMSB = 6,
    kProgramLSB = 7,
};

void AppendItem(std::string& text, const char* prefix, const std::optional<int32_t>& number)
{
    if (!number)
        return;
    text += prefix;
    text += std::to_string(*number);
}

} // namespace

LUserPresetBackButtonViewPanel::LUserPresetBackButtonViewPanel(const RCPtr<LControl>& parent,
                                                               const WideString& name)
    : TModulePanel<LUserPresetBackButtonViewPanel>(parent, name)
{
}

LUserPresetBackButtonViewPanel::~LUserPresetBackButtonViewPanel() = default;

SVRESULT LUserPresetBackButtonViewPanel::Initialize()
{
    bool tableMade = false;
    const SVRESULT result = InitializeModulePanel(tableMade);
    if (IsFailedResult(result))
        return result;
    if (!tableMade)
        return E_FAIL;
    ccMode = LCCMode::Create();
    programMode = LProgramMode::Create();
    messageLabel = FindChildAs<LLabel>(*this, kMessageLabelName);
    channelLabel = FindChildAs<LLabel>(*this, kChannelLabelName);
    return result;
}

void LUserPresetBackButtonViewPanel::SetFirstParamID(LParameterizedModule* parent, int32_t firstParamID,
                                                     int32_t index)
{
    IUserBackButton::SetFirstParamID(parent, firstParamID, index);
}

SVRESULT LUserPresetBackButtonViewPanel::SetParamValueLocal(const ParamDescriptor& descriptor,
                                                            const Variant& value, bool /*fromDevice*/)
{
    SVRESULT result = E_FAIL;
    if (descriptor.paramID == GetFirstParamID() + kChannel)
    {
        int32_t byte = 0;
        if (channelLabel && ReadSingleByte(value, byte))
            channelLabel->SetText(
                FormatChannelLabel(GetTableText(*channelLabel, u"LABEL"), static_cast<uint8_t>(byte)));
        result = S_OK;
    }
    RefreshTexts();
    return result;
}

SVRESULT LUserPresetBackButtonViewPanel::SetParamValue(const ParamDescriptor& /*descriptor*/,
                                                       const Variant& /*value*/, bool /*fromDevice*/)
{
    RefreshTexts();
    return S_OK;
}

void LUserPresetBackButtonViewPanel::RefreshTexts()
{
    if (messageLabel)
        messageLabel->SetText(BuildSummaryText());
    tooltipText = BuildHintText();
}

void LUserPresetBackButtonViewPanel::SetEngine(const RCPtr<LRootModuleEngine>& engine)
{
    engineOverride = engine;
}

std::optional<int32_t> LUserPresetBackButtonViewPanel::ReadByte(int32_t paramID)
{
    RCPtr<LRootModuleEngine> engine = engineOverride;
    if (!engine)
        engine = RCPtr<LRootModuleEngine>(GetAppEngine().Get());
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

WideString LUserPresetBackButtonViewPanel::BuildSummaryText()
{
    const int32_t first = GetFirstParamID();
    const std::optional<int32_t> mode = ReadByte(first + kMode);
    if (!mode)
        return WideString();
    std::string text;
    switch (*mode)
    {
    case 0:
        AppendItem(text, "CC: ", ReadByte(first + kCC));
        break;
    case 1:
        AppendItem(text, "PG: ", ReadByte(first + kProgram));
        break;
    case 2:
        text = "DAW";
        break;
    default:
        break;
    }
    return WideString(text.c_str());
}

WideString LUserPresetBackButtonViewPanel::BuildHintText()
{
    const int32_t first = GetFirstParamID();
    std::string text = "Back Button";
    if (const std::optional<int32_t> channel = ReadByte(first + kChannel))
    {
        text += "\n";
        if (*channel == 0)
            text += "Channel: Global";
        else if (*channel <= 16)
            AppendItem(text, "Channel: ", channel);
        else if (*channel == 21)
            text += "Channel: Omni";
        else
            AppendItem(text, "Channel: Zone ", *channel - 16);
    }
    const std::optional<int32_t> mode = ReadByte(first + kMode);
    if (!mode || *mode > 2)
        return WideString(text.c_str());
    text += "\n";
    switch (*mode)
    {
    case 0:
        AppendItem(text, "CC: ", ReadByte(first + kCC));
        break;
    case 1:
        AppendItem(text, "Program: ", ReadByte(first + kProgram));
        AppendItem(text, " MSB: ", ReadByte(first + kProgramMSB));
        AppendItem(text, " LSB: ", ReadByte(first + kProgramLSB));
        break;
    default:
        text += "Same As Daw";
        break;
    }
    return WideString(text.c_str());
}

RCPtr<ICCMode> LUserPresetBackButtonViewPanel::GetCCMode()
{
    return RCPtr<ICCMode>(ccMode.Get());
}

RCPtr<IProgramMode> LUserPresetBackButtonViewPanel::GetProgramMode()
{
    return RCPtr<IProgramMode>(programMode.Get());
}

void CreateUserPresetBackButtonViewPanel(RCPtr<LControl>& out, const RCPtr<LControl>& parent,
                                         const RCPtr<LControlDescriptor>& descriptor)
{
    CreateModulePanel<LUserPresetBackButtonViewPanel>(out, parent, descriptor);
}

} // namespace SV
