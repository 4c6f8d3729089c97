#include "editor/panels/user/UserPresetPadViewPanel.h"

#include "device/RootModuleEngine.h"
#include "editor/services/EditorServices.h"
#include "editor/services/PresetEditorAppEngine.h"
#include "framework/controls/Label.h"

#include <algorithm>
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
    kCycleCC = 7,
    kIncDecCC = 13,
    kProgram = 17,
    kProgramMSB = 18,
    kProgramLSB = 19,
    kProgramCycleType = 20,
    kProgramCycleValues = 21,
    kProgramIncDecMin = 25,
    kProgramIncDecMax = 26,
    kNote = 28,
};

// prefix and the number; nothing at all without a number.
void AppendItem(std::string& text, const char* prefix, const std::optional<int32_t>& number)
{
    if (!number)
        return;
    text += prefix;
    text += std::to_string(*number);
}

} // namespace

LUserPresetPadViewPanel::LUserPresetPadViewPanel(const RCPtr<LControl>& parent, const WideString& name)
    : TModulePanel<LUserPresetPadViewPanel>(parent, name)
{
}

LUserPresetPadViewPanel::~LUserPresetPadViewPanel() = default;

int32_t LUserPresetPadViewPanel::ColorLookIndex(int32_t colorByte) noexcept
{
    return colorByte >= 0 && colorByte < kColorLookCount ? colorByte : 0;
}

SVRESULT LUserPresetPadViewPanel::Initialize()
{
    bool tableMade = false;
    SVRESULT result = InitializeModulePanel(tableMade);
    if (IsFailedResult(result))
        return result;
    if (tableMade)
        colorLabel = FindChildAs<LControl>(*this, kColorLabelName);
    else
        result = E_FAIL;
    ccMode = LCCMode::Create();
    ccCycleMode = LCCCycleMode::Create();
    ccIncDecMode = LCCIncDecMode::Create();
    programMode = LProgramMode::Create();
    programCycleMode = LProgramCycleMode::Create();
    programIncDecMode = LProgramIncDecMode::Create();
    noteMode = LUserPresetPadNoteMode::Create();
    zoneControl = LUserPresetPadZoneControl::Create();
    messageLabel = FindChildAs<LLabel>(*this, kMessageLabelName);
    channelLabel = FindChildAs<LLabel>(*this, kChannelLabelName);
    return result;
}

void LUserPresetPadViewPanel::SetFirstParamID(LParameterizedModule* parent, int32_t firstParamID, int32_t index)
{
    IUserPad::SetFirstParamID(parent, firstParamID, index);
}

SVRESULT LUserPresetPadViewPanel::SetParamValueLocal(const ParamDescriptor& descriptor, const Variant& value,
                                                     bool /*fromDevice*/)
{
    const int64_t offset = int64_t(descriptor.paramID) - int64_t(GetFirstParamID());
    SVRESULT result = S_OK;
    int32_t byte = 0;
    switch (offset)
    {
    case kChannel:
        if (channelLabel && ReadSingleByte(value, byte))
            channelLabel->SetText(
                FormatChannelLabel(GetTableText(*channelLabel, u"LABEL"), static_cast<uint8_t>(byte)));
        break;
    case kColor1:
        if (colorLabel && ReadSingleByte(value, byte))
            colorLabel->SetLookIndex(ColorLookIndex(static_cast<uint8_t>(byte)), true);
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

SVRESULT LUserPresetPadViewPanel::SetParamValue(const ParamDescriptor& /*descriptor*/, const Variant& /*value*/,
                                                bool /*fromDevice*/)
{
    RefreshTexts();
    return S_OK;
}

void LUserPresetPadViewPanel::RefreshTexts()
{
    if (messageLabel)
        messageLabel->SetText(BuildSummaryText());
    hintStale = true;
}

WideString LUserPresetPadViewPanel::GetTooltipText()
{
    if (hintStale)
    {
        hintStale = false;
        tooltipText = BuildHintText();
    }
    return LControl::GetTooltipText();
}

void LUserPresetPadViewPanel::SetEngine(const RCPtr<LRootModuleEngine>& engine)
{
    engineOverride = engine;
}

std::optional<int32_t> LUserPresetPadViewPanel::ReadByte(int32_t paramID)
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

WideString LUserPresetPadViewPanel::BuildSummaryText()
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
        AppendItem(text, "CC: ", ReadByte(first + kCycleCC));
        break;
    case 2:
        AppendItem(text, "CC: ", ReadByte(first + kIncDecCC));
        break;
    case 3:
        AppendItem(text, "PG: ", ReadByte(first + kProgram));
        break;
    case 4:
        text = "PG: C";
        break;
    case 5:
        text = "PG: ID";
        break;
    case 6:
        AppendItem(text, "NT: ", ReadByte(first + kNote));
        break;
    case 7:
        text = "ZONE";
        break;
    default:
        break;
    }
    return WideString(text.c_str());
}

WideString LUserPresetPadViewPanel::BuildHintText()
{
    const int32_t first = GetFirstParamID();
    std::string text;
    text.reserve(64);
    AppendItem(text, "Pad: ", GetIndex() + 1);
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
    if (!mode || *mode > 7)
        return WideString(text.c_str());
    text += "\n";
    switch (*mode)
    {
    case 0:
        AppendItem(text, "CC: ", ReadByte(first + kCC));
        break;
    case 1:
        AppendItem(text, "CC Cycle: ", ReadByte(first + kCycleCC));
        break;
    case 2:
        AppendItem(text, "CC Inc/Dec: ", ReadByte(first + kIncDecCC));
        break;
    case 3:
        AppendItem(text, "Program: ", ReadByte(first + kProgram));
        AppendItem(text, " MSB: ", ReadByte(first + kProgramMSB));
        AppendItem(text, " LSB: ", ReadByte(first + kProgramLSB));
        break;
    case 4:
        text += "Program Cycle: ";
        // type + 1 programs, at most four: never the next block's ids.
        if (const std::optional<int32_t> type = ReadByte(first + kProgramCycleType))
            for (int32_t k = 0; k <= std::min(*type, kMaxCycleValues - 1); ++k)
                AppendItem(text, " ", ReadByte(first + kProgramCycleValues + k));
        break;
    case 5:
        text += "Program Inc/Dec";
        AppendItem(text, " Min: ", ReadByte(first + kProgramIncDecMin));
        AppendItem(text, " Max: ", ReadByte(first + kProgramIncDecMax));
        break;
    case 6:
        AppendItem(text, "Note: ", ReadByte(first + kNote));
        break;
    default:
        text += "Zone";
        break;
    }
    return WideString(text.c_str());
}

RCPtr<ICCMode> LUserPresetPadViewPanel::GetCCMode()
{
    return RCPtr<ICCMode>(ccMode.Get());
}

RCPtr<ICCCycleMode> LUserPresetPadViewPanel::GetCCCycleMode()
{
    return RCPtr<ICCCycleMode>(ccCycleMode.Get());
}

RCPtr<ICCIncDecMode> LUserPresetPadViewPanel::GetCCIncDecMode()
{
    return RCPtr<ICCIncDecMode>(ccIncDecMode.Get());
}

RCPtr<IProgramMode> LUserPresetPadViewPanel::GetProgramMode()
{
    return RCPtr<IProgramMode>(programMode.Get());
}

RCPtr<IProgramCycleMode> LUserPresetPadViewPanel::GetProgramCycleMode()
{
    return RCPtr<IProgramCycleMode>(programCycleMode.Get());
}

RCPtr<IProgramIncDecMode> LUserPresetPadViewPanel::GetProgramIncDecMode()
{
    return RCPtr<IProgramIncDecMode>(programIncDecMode.Get());
}

RCPtr<IUserPresetPadNoteMode> LUserPresetPadViewPanel::GetNoteMode()
{
    return RCPtr<IUserPresetPadNoteMode>(noteMode.Get());
}

RCPtr<IUserPresetPadZoneControl> LUserPresetPadViewPanel::GetZoneControl()
{
    return RCPtr<IUserPresetPadZoneControl>(zoneControl.Get());
}

void CreateUserPresetPadViewPanel(RCPtr<LControl>& out, const RCPtr<LControl>& parent,
                                  const RCPtr<LControlDescriptor>& descriptor)
{
    CreateModulePanel<LUserPresetPadViewPanel>(out, parent, descriptor);
}

} // namespace SV
