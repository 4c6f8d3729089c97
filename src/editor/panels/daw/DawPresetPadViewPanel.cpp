#include "editor/panels/daw/DawPresetPadViewPanel.h"

#include "device/RootModuleEngine.h"
#include "editor/services/EditorServices.h"
#include "editor/services/PresetEditorAppEngine.h"
#include "framework/controls/Label.h"

#include <string>

namespace SV
{

namespace
{

// Offsets within the pad's block of the values the view shows.
enum Offset : int32_t
{
    kChannel = 0,
    kColor1 = 1,
    kColor2 = 2,
    kMode = 3,
    kCC = 4,
    kNote = 7,
};

// The texts are put together as narrow text (they are ASCII) and widened
// once.
void Append(std::string& text, const char* ascii)
{
    text += ascii;
}

// prefix and the number; nothing at all without a number.
void AppendItem(std::string& text, const char* prefix, const std::optional<int32_t>& number)
{
    if (!number)
        return;
    text += prefix;
    text += std::to_string(*number);
}

} // namespace

LDawPresetPadViewPanel::LDawPresetPadViewPanel(const RCPtr<LControl>& parent, const WideString& name)
    : TModulePanel<LDawPresetPadViewPanel>(parent, name)
{
}

LDawPresetPadViewPanel::~LDawPresetPadViewPanel() = default;

int32_t LDawPresetPadViewPanel::ColorLookIndex(int32_t colorByte) noexcept
{
    return colorByte >= 0 && colorByte < kColorLookCount ? colorByte : 0;
}

SVRESULT LDawPresetPadViewPanel::Initialize()
{
    bool tableMade = false;
    SVRESULT result = InitializeModulePanel(tableMade);
    if (IsFailedResult(result))
        return result;
    if (!tableMade)
        result = E_FAIL;
    colorLabel = FindChildAs<LControl>(*this, kColorLabelName);
    ccMode = LCCMode::Create();
    noteMode = LNoteMode::Create();
    messageLabel = FindChildAs<LLabel>(*this, kMessageLabelName);
    channelLabel = FindChildAs<LLabel>(*this, kChannelLabelName);
    return result;
}

void LDawPresetPadViewPanel::SetFirstParamID(LParameterizedModule* parent, int32_t firstParamID,
                                             int32_t index)
{
    IDawPad::SetFirstParamID(parent, firstParamID, index);
    RefreshTexts();
}

SVRESULT LDawPresetPadViewPanel::SetParamValueLocal(const ParamDescriptor& descriptor, const Variant& value,
                                                    bool /*fromDevice*/)
{
    const int64_t offset = int64_t(descriptor.paramID) - int64_t(GetFirstParamID());
    SVRESULT result = S_OK;
    int32_t byte = 0;
    switch (offset)
    {
    case kChannel:
        if (channelLabel && ReadSingleByte(value, byte))
            channelLabel->SetText(FormatChannelLabel(GetTableText(*channelLabel, u"LABEL"), byte));
        break;
    case kColor1:
        if (colorLabel && ReadSingleByte(value, byte))
            colorLabel->SetLookIndex(ColorLookIndex(byte), true);
        break;
    case kColor2:
    case kMode:
        break;
    default:
        result = E_FAIL;
        break;
    }
    RefreshTexts();
    return result;
}

SVRESULT LDawPresetPadViewPanel::SetParamValue(const ParamDescriptor& /*descriptor*/,
                                               const Variant& /*value*/, bool /*fromDevice*/)
{
    RefreshTexts();
    return S_OK;
}

void LDawPresetPadViewPanel::RefreshTexts()
{
    if (messageLabel)
        messageLabel->SetText(BuildSummaryText());
    tooltipText = BuildHintText();
}

void LDawPresetPadViewPanel::SetEngine(const RCPtr<LRootModuleEngine>& engine)
{
    engineOverride = engine;
}

std::optional<int32_t> LDawPresetPadViewPanel::ReadByte(int32_t paramID)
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

WideString LDawPresetPadViewPanel::BuildSummaryText()
{
    const int32_t first = GetFirstParamID();
    const std::optional<int32_t> mode = ReadByte(first + kMode);
    std::string text;
    if (!mode)
        return WideString();
    switch (*mode)
    {
    case 0:
        AppendItem(text, "CC: ", ReadByte(first + kCC));
        break;
    case 1:
        AppendItem(text, "NT: ", ReadByte(first + kNote));
        break;
    case 2:
        Append(text, "USER");
        break;
    default:
        break;
    }
    return WideString(text.c_str());
}

WideString LDawPresetPadViewPanel::BuildHintText()
{
    const int32_t first = GetFirstParamID();
    std::string text;
    text.reserve(64);
    AppendItem(text, "Pad: ", GetIndex() + 1);
    if (const std::optional<int32_t> channel = ReadByte(first + kChannel))
    {
        Append(text, "\n");
        if (*channel == 0)
            Append(text, "Channel: Global");
        else if (*channel <= 16)
            AppendItem(text, "Channel: ", channel);
        else if (*channel == 21)
            Append(text, "Channel: Omni");
        else
            AppendItem(text, "Channel: Zone ", *channel - 16);
    }
    const std::optional<int32_t> mode = ReadByte(first + kMode);
    if (!mode)
        return WideString(text.c_str());
    Append(text, "\n");
    if (*mode == 0)
        AppendItem(text, "CC: ", ReadByte(first + kCC));
    else if (*mode == 1)
        AppendItem(text, "Note: ", ReadByte(first + kNote));
    else
        Append(text, "Same as User Preset");
    return WideString(text.c_str());
}

RCPtr<ICCMode> LDawPresetPadViewPanel::GetCCMode()
{
    return RCPtr<ICCMode>(ccMode.Get());
}

RCPtr<INoteMode> LDawPresetPadViewPanel::GetNoteMode()
{
    return RCPtr<INoteMode>(noteMode.Get());
}

void CreateDawPresetPadViewPanel(RCPtr<LControl>& out, const RCPtr<LControl>& parent,
                                 const RCPtr<LControlDescriptor>& descriptor)
{
    CreateModulePanel<LDawPresetPadViewPanel>(out, parent, descriptor);
}

} // namespace SV
