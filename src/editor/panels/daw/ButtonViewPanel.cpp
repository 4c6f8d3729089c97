/*
 * Shows a button's settings in two texts: a short summary on a label and a longer tool tip.
 * Neither is built from the values that arrive; an arriving value only triggers RefreshTexts, and
 * the builders read the bytes they need from the engine at the block's first id plus an offset.
 * The summary is rebuilt at once, while the tool tip is only marked stale and rebuilt when next
 * asked for. Only the channel label is written straight from an incoming value. Initialize creates
 * the mode modules that the getters hand out, so it has to succeed before they are of use.
 */
#include "editor/panels/daw/ButtonViewPanel.h"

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

// Offsets within the button's block of the values the texts show.
enum Offset : int32_t
{
    kChannel = 0,
    kMode = 1,
    kCC = 2,
    kCycleCC = 5,
    kCycleType = 6,
    // First of four slots, +7 to +10; the next block begins at +11. The program cycle's values at
    // +19 to +22 end the same way before +23.
    kCycleValues = 7,
    kIncDecCC = 11,
    kIncDecMin = 12,
    kIncDecMax = 13,
    kProgram = 15,
    kProgramMSB = 16,
    kProgramLSB = 17,
    kProgramCycleType = 18,
    kProgramCycleValues = 19,
    kProgramIncDecMin = 23,
    kProgramIncDecMax = 24,
    kNote = 26,
};

void Append(WideString& text, const char* ascii)
{
    text += WideString(ascii);
}

void AppendNumber(WideString& text, int32_t number)
{
    Append(text, std::to_string(number).c_str());
}

// prefix and the number; nothing at all without a number.
void AppendItem(WideString& text, const char* prefix, const std::optional<int32_t>& number)
{
    // The prefix is held back too, so a failed read does not leave a bare "CC: " in the text.
    if (!number)
        return;
    Append(text, prefix);
    AppendNumber(text, *number);
}

// The title of the tool tip by the block's first id (compared unsigned).
const char* TitleFormatPrefix(int32_t firstParamID)
{
    // A negative id turns into a very large one and so gets the last title instead of the first.
    const uint32_t id = static_cast<uint32_t>(firstParamID);
    if (id < 1117)
        return "Button: ";
    // Each test relies on the ones before it having returned, so the limits must stay in ascending
    // order. Id 3879 is still a clip button, 3880 a record button.
    if (id <= 3879)
        return "Clip Button: ";
    if (id <= 5021)
        return "Record Button: ";
    if (id <= 5981)
        return "Select Button: ";
    if (id <= 6941)
        return "Mute Button: ";
    if (id <= 7901)
        return "Solo Button: ";
    return "Clip Button: ";
}

} // namespace

LCommonButtonViewPanel::LCommonButtonViewPanel(const RCPtr<LControl>& parent, const WideString& name)
    : TModulePanel<LCommonButtonViewPanel>(parent, name)
{
}

LCommonButtonViewPanel::~LCommonButtonViewPanel() = default;

SVRESULT LCommonButtonViewPanel::Initialize()
{
    bool tableMade = false;
    const SVRESULT result = InitializeModulePanel(tableMade);
    if (IsFailedResult(result))
        return result;
    // Leaves before the modules and labels are set, so they stay null after this failure.
    if (!tableMade)
        return E_FAIL;
    // This panel has no mode pages to serve as modules, so it makes and keeps its own.
    ccMode = LCCMode::Create();
    ccCycleMode = LCCCycleMode::Create();
    ccIncDecMode = LCCIncDecMode::Create();
    programMode = LProgramMode::Create();
    programCycleMode = LProgramCycleMode::Create();
    programIncDecMode = LProgramIncDecMode::Create();
    noteMode = LNoteMode::Create();
    // Both labels are optional: a skin may leave them out, and the code that writes them tests for
    // null first.
    messageLabel = FindChildAs<LLabel>(*this, kMessageLabelName);
    channelLabel = FindChildAs<LLabel>(*this, kChannelLabelName);
    return result;
}

void LCommonButtonViewPanel::SetFirstParamID(LParameterizedModule* parent, int32_t firstParamID, int32_t index)
{
    ICommonButton::SetFirstParamID(parent, firstParamID, index);
}

SVRESULT LCommonButtonViewPanel::SetParamValueLocal(const ParamDescriptor& descriptor, const Variant& value,
                                                    bool /*fromDevice*/)
{
    const int32_t firstParamID = GetFirstParamID();
    SVRESULT result = S_OK;
    if (descriptor.paramID == firstParamID)
    {
        int32_t channel = 0;
        // A value that is not a single byte leaves the old channel text standing.
        if (channelLabel && ReadSingleByte(value, channel))
            channelLabel->SetText(FormatChannelLabel(GetTableText(*channelLabel, u"LABEL"), channel));
    }
    else if (descriptor.paramID != firstParamID + 1)
    {
        result = E_FAIL;
    }
    // Runs for a refused id as well; the texts depend on more of the block than the two ids
    // handled here.
    RefreshTexts();
    return result;
}

// Ignores which parameter changed: the texts are read afresh from the engine, so a change anywhere
// in the block is covered by the same refresh.
SVRESULT LCommonButtonViewPanel::SetParamValue(const ParamDescriptor& /*descriptor*/, const Variant& /*value*/,
                                               bool /*fromDevice*/)
{
    RefreshTexts();
    return S_OK;
}

void LCommonButtonViewPanel::RefreshTexts()
{
    if (messageLabel)
        messageLabel->SetText(BuildSummaryText());
    // Building the tool tip can take many engine reads, so a run of changes costs just one
    // rebuild, at the next request.
    hintStale = true;
}

WideString LCommonButtonViewPanel::GetTooltipText()
{
    if (hintStale)
    {
        hintStale = false;
        tooltipText = BuildHintText();
    }
    return LControl::GetTooltipText();
}

// The engine given here takes precedence over the application's in ReadByte; null goes back to the
// application's. Texts already built stay until the next RefreshTexts.
void LCommonButtonViewPanel::SetEngine(const RCPtr<LRootModuleEngine>& engine)
{
    engineOverride = engine;
}

// Gives the first byte of a parameter as 0 to 255. Having no engine, a failed read or an empty
// value all give nullopt, which callers treat as "leave this item out".
std::optional<int32_t> LCommonButtonViewPanel::ReadByte(int32_t paramID)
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

WideString LCommonButtonViewPanel::BuildSummaryText()
{
    const int32_t first = GetFirstParamID();
    const std::optional<int32_t> mode = ReadByte(first + kMode);
    WideString text;
    // The empty text is still written by RefreshTexts, so an unreadable mode clears the label.
    if (!mode)
        return text;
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
        Append(text, "PG: C");
        break;
    case 5:
        Append(text, "PG: ID");
        break;
    case 6:
        AppendItem(text, "NT: ", ReadByte(first + kNote));
        break;
    case 7:
        Append(text, "M");
        break;
    // Takes 8 and every higher byte, whereas BuildHintText adds no mode line above 8.
    default:
        Append(text, "HUI");
        break;
    }
    return text;
}

WideString LCommonButtonViewPanel::BuildHintText()
{
    const int32_t first = GetFirstParamID();
    WideString text;
    Append(text, TitleFormatPrefix(first));
    // The index counts from zero, the title from one.
    AppendNumber(text, GetIndex() + 1);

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
    // The title, and the channel line if there was one, are still returned.
    if (!mode || *mode < 0 || *mode > 8)
        return text;
    Append(text, "\n");
    // A cycle lists type + 1 values, at most four: never the next block's.
    const auto appendCycle = [&](int32_t typeOffset, int32_t valuesOffset)
    {
        const std::optional<int32_t> type = ReadByte(first + typeOffset);
        if (!type)
            return;
        // The type byte is the index of the last value. Byte 2 lists values 0 to 2, which for a CC
        // cycle are the ids first + 7 to first + 9; byte 200 is held to the last slot.
        const int32_t last = std::min(*type, kMaxCycleValues - 1);
        for (int32_t i = 0; i <= last; ++i)
            AppendItem(text, " ", ReadByte(first + valuesOffset + i));
    };
    switch (*mode)
    {
    case 0:
        Append(text, "CC:");
        AppendItem(text, " ", ReadByte(first + kCC));
        break;
    case 1:
        Append(text, "CC Cycle:");
        AppendItem(text, " ", ReadByte(first + kCycleCC));
        Append(text, " | Values:");
        appendCycle(kCycleType, kCycleValues);
        break;
    case 2:
        Append(text, "CC Inc/Dec:");
        AppendItem(text, " ", ReadByte(first + kIncDecCC));
        AppendItem(text, " | Min: ", ReadByte(first + kIncDecMin));
        AppendItem(text, " Max: ", ReadByte(first + kIncDecMax));
        break;
    case 3:
        Append(text, "Program:");
        AppendItem(text, " ", ReadByte(first + kProgram));
        AppendItem(text, " MSB: ", ReadByte(first + kProgramMSB));
        AppendItem(text, " LSB: ", ReadByte(first + kProgramLSB));
        break;
    case 4:
        Append(text, "Program Cycle: ");
        appendCycle(kProgramCycleType, kProgramCycleValues);
        break;
    case 5:
        Append(text, "Program Inc/Dec");
        AppendItem(text, " Min: ", ReadByte(first + kProgramIncDecMin));
        AppendItem(text, " Max: ", ReadByte(first + kProgramIncDecMax));
        break;
    case 6:
        Append(text, "Note:");
        AppendItem(text, " ", ReadByte(first + kNote));
        break;
    case 7:
        Append(text, "Mackie");
        break;
    // Only 8 gets here, as higher bytes have already returned.
    default:
        Append(text, "Mackie/HUI");
        break;
    }
    return text;
}

RCPtr<ICCMode> LCommonButtonViewPanel::GetCCMode()
{
    // The getters wrap the same module on each call, so callers share its state; before Initialize
    // the result is null.
    return RCPtr<ICCMode>(ccMode.Get());
}

RCPtr<ICCCycleMode> LCommonButtonViewPanel::GetCCCycleMode()
{
    return RCPtr<ICCCycleMode>(ccCycleMode.Get());
}

RCPtr<ICCIncDecMode> LCommonButtonViewPanel::GetCCIncDecMode()
{
    return RCPtr<ICCIncDecMode>(ccIncDecMode.Get());
}

RCPtr<IProgramMode> LCommonButtonViewPanel::GetProgramMode()
{
    return RCPtr<IProgramMode>(programMode.Get());
}

RCPtr<IProgramCycleMode> LCommonButtonViewPanel::GetProgramCycleMode()
{
    return RCPtr<IProgramCycleMode>(programCycleMode.Get());
}

RCPtr<IProgramIncDecMode> LCommonButtonViewPanel::GetProgramIncDecMode()
{
    return RCPtr<IProgramIncDecMode>(programIncDecMode.Get());
}

RCPtr<INoteMode> LCommonButtonViewPanel::GetNoteMode()
{
    return RCPtr<INoteMode>(noteMode.Get());
}

void CreateCommonButtonViewPanel(RCPtr<LControl>& out, const RCPtr<LControl>& parent,
                                 const RCPtr<LControlDescriptor>& descriptor)
{
    CreateModulePanel<LCommonButtonViewPanel>(out, parent, descriptor);
}

} // namespace SV
