#include "editor/panels/daw/DawButtonViewPanel.h"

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

// prefix and the number; nothing at all without a number.
void AppendItem(TextBuffer& text, const char* prefix, const std::optional<int32_t>& number)
{
    if (!number)
        return;
    Append(text, prefix);
    AppendDecimal(text, *number);
}

// The tool tip's title by the block's first id (compared unsigned) and the
// button's index; empty for an index without a title.
const char* Title(int32_t firstParamID, int32_t index)
{
    static constexpr const char* kBank[] = {"Previous Bank Button:", "Next Bank Button: "};
    static constexpr const char* kMode[] = {"DAW Preset Button:", "User Preset Button:"};
    static constexpr const char* kTransport[] = {"Rewind Button:", "Fast Forward Button:", "Loop Button:",
                                                 "Stop Button:",   "Play Button:",         "Record Button:"};
    const uint32_t id = static_cast<uint32_t>(firstParamID);
    if (id < 8930)
        return "Back Button";
    if (index < 0)
        return "";
    const size_t n = size_t(index);
    if (id <= 8945)
        return n < std::size(kBank) ? kBank[n] : "";
    if (id <= 8961)
        return n < std::size(kMode) ? kMode[n] : "";
    return n < std::size(kTransport) ? kTransport[n] : "";
}

} // namespace

LDawButtonViewPanel::LDawButtonViewPanel(const RCPtr<LControl>& parent, const WideString& name)
    : TModulePanel<LDawButtonViewPanel>(parent, name)
{
}

LDawButtonViewPanel::~LDawButtonViewPanel() = default;

SVRESULT LDawButtonViewPanel::Initialize()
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

void LDawButtonViewPanel::SetFirstParamID(LParameterizedModule* parent, int32_t firstParamID, int32_t index)
{
    IDawButton::SetFirstParamID(parent, firstParamID, index);
}

SVRESULT LDawButtonViewPanel::SetParamValueLocal(const ParamDescriptor& descriptor, const Variant& value,
                                                 bool /*fromDevice*/)
{
    const int32_t firstParamID = GetFirstParamID();
    SVRESULT result = S_OK;
    if (descriptor.paramID == firstParamID)
    {
        int32_t channel = 0;
        if (channelLabel && ReadSingleByte(value, channel))
            channelLabel->SetText(FormatChannelLabel(GetTableText(*channelLabel, u"LABEL"), channel));
    }
    else if (descriptor.paramID != firstParamID + 1)
    {
        result = E_FAIL;
    }
    RefreshTexts();
    return result;
}

SVRESULT LDawButtonViewPanel::SetParamValue(const ParamDescriptor& /*descriptor*/, const Variant& /*value*/,
                                            bool /*fromDevice*/)
{
    RefreshTexts();
    return S_OK;
}

void LDawButtonViewPanel::RefreshTexts()
{
    if (messageLabel)
        messageLabel->SetText(BuildSummaryText());
    tooltipText = BuildHintText();
}

void LDawButtonViewPanel::SetEngine(const RCPtr<LRootModuleEngine>& readFrom)
{
    engineOverride = readFrom;
}

LRootModuleEngine* LDawButtonViewPanel::ResolveEngine()
{
    if (engineOverride)
        return engineOverride.Get();
    // The application keeps its engine for as long as the panels live.
    return GetAppEngine().Get();
}

std::optional<int32_t> LDawButtonViewPanel::ReadByte(int32_t paramID)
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

WideString LDawButtonViewPanel::BuildSummaryText()
{
    engine = ResolveEngine();
    const int32_t first = GetFirstParamID();
    const std::optional<int32_t> mode = ReadByte(first + kMode);
    TextBuffer text;
    if (!mode)
        return WideString(text.c_str());
    switch (*mode)
    {
    case 0:
        AppendItem(text, "CC: ", ReadByte(first + kCC));
        break;
    case 1:
        AppendItem(text, "PG: ", ReadByte(first + kProgram));
        break;
    case 2:
        Append(text, "M");
        break;
    case 3:
        Append(text, "HUI");
        break;
    default:
        Append(text, "OFF");
        break;
    }
    return WideString(text.c_str());
}

WideString LDawButtonViewPanel::BuildHintText()
{
    engine = ResolveEngine();
    const int32_t first = GetFirstParamID();
    TextBuffer text;
    Append(text, Title(first, GetIndex()));

    if (const std::optional<int32_t> channel = ReadByte(first + kChannel))
    {
        Append(text, "\n");
        if (*channel == 0)
            Append(text, "Channel: Global");
        else if (*channel >= 1 && *channel <= 16)
            AppendItem(text, "Channel: ", channel);
        else if (*channel == 21)
            Append(text, "Channel: Omni");
        else
            AppendItem(text, "Channel: Zone ", *channel - 16);
    }

    const std::optional<int32_t> mode = ReadByte(first + kMode);
    if (!mode || *mode < 0 || *mode > 4)
        return WideString(text.c_str());
    Append(text, "\n");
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
    case 2:
        Append(text, "Mackie");
        break;
    case 3:
        Append(text, "Mackie/HUI");
        break;
    default:
        Append(text, "Off");
        break;
    }
    return WideString(text.c_str());
}

RCPtr<ICCMode> LDawButtonViewPanel::GetCCMode()
{
    return RCPtr<ICCMode>(ccMode.Get());
}

RCPtr<IProgramMode> LDawButtonViewPanel::GetProgramMode()
{
    return RCPtr<IProgramMode>(programMode.Get());
}

void CreateDawButtonViewPanel(RCPtr<LControl>& out, const RCPtr<LControl>& parent,
                              const RCPtr<LControlDescriptor>& descriptor)
{
    CreateModulePanel<LDawButtonViewPanel>(out, parent, descriptor);
}

} // namespace SV
