/*
 * Builds a tooltip that describes what an encoder's push and turn are set to. A parameter change
 * makes RefreshTexts rebuild the whole text: BuildHintText reads the mode bytes through ReadByte,
 * then only the values that the chosen modes use. The engine supplies every value, so the panel
 * keeps no copy of them. Separately, Initialize creates a push and a turn block, which the getters
 * hand out.
 */
#include "editor/panels/daw/EncoderViewPanel.h"

#include "device/RootModuleEngine.h"
#include "editor/services/EditorServices.h"
#include "editor/services/PresetEditorAppEngine.h"

#include <algorithm>
#include <string>

namespace SV
{

namespace
{

// Offsets within the encoder's block.
enum Offset : int32_t
{
    // Ids are the panel's first id plus these offsets: the turn block comes first and the push
    // block starts at 20. With a first id of 3737 the push channel is 3757. Only values the text
    // needs are listed, hence the gaps.
    kTurnChannel = 0,
    kTurnMode = 1,
    kRelativeCC = 2,
    kCycleCC = 4,
    kIncDecCC = 10,
    kProgramCycleType = 13,
    kProgramCycleValues = 14,
    kProgramIncDecMin = 18,
    kProgramIncDecMax = 19,
    kPushChannel = 20,
    kPushMode = 21,
    kPushCC = 22,
    kPushProgram = 25,
    kPushMSB = 26,
    kPushLSB = 27,
};

// The description is put together as narrow text (it is ASCII) and
// widened once.
void Append(std::string& text, const char* ascii)
{
    text += ascii;
}

// An empty number drops the prefix too, so the text never shows a caption without its value.
void AppendItem(std::string& text, const char* prefix, const std::optional<int32_t>& number)
{
    if (!number)
        return;
    text += prefix;
    text += std::to_string(*number);
}

// 0 is Global, 1 to 16 are shown as they are and 21 is Omni. Other values count zones from 17, so
// 17 gives "Zone 1" and 20 gives "Zone 4". The test for 21 must precede the zone branch, which
// would otherwise print "Zone 5".
void AppendChannelLine(std::string& text, const std::optional<int32_t>& channel)
{
    if (!channel)
        return;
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

} // namespace

LEncoderViewPanel::LEncoderViewPanel(const RCPtr<LControl>& parent, const WideString& name)
    : TModulePanel<LEncoderViewPanel>(parent, name)
{
}

LEncoderViewPanel::~LEncoderViewPanel() = default;

// The two blocks are created only once the base steps have succeeded and the handler table exists;
// an early return leaves both members untouched.
SVRESULT LEncoderViewPanel::Initialize()
{
    bool tableMade = false;
    const SVRESULT result = InitializeModulePanel(tableMade);
    if (IsFailedResult(result))
        return result;
    if (!tableMade)
        return E_FAIL;
    push = LEncoderPush::Create();
    turn = LEncoderTurn::Create();
    return result;
}

// Both the id and the value are ignored: the text is rebuilt from what the engine returns at this
// moment, so a change shows only if the engine already holds it.
SVRESULT LEncoderViewPanel::SetParamValue(const ParamDescriptor& /*descriptor*/, const Variant& /*value*/,
                                          bool /*fromDevice*/)
{
    RefreshTexts();
    return S_OK;
}

void LEncoderViewPanel::RefreshTexts()
{
    tooltipText = BuildHintText();
}

// A set engine takes precedence over the application's engine in ReadByte, and null goes back to
// the latter. The tooltip is not rebuilt here; that waits for the next RefreshTexts.
void LEncoderViewPanel::SetEngine(const RCPtr<LRootModuleEngine>& engine)
{
    engineOverride = engine;
}

// Empty when there is no engine, the read fails or the value has no bytes. Otherwise the first
// byte is read unsigned, giving 0 to 255, and further bytes are ignored.
std::optional<int32_t> LEncoderViewPanel::ReadByte(int32_t paramID)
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

WideString LEncoderViewPanel::BuildHintText()
{
    const int32_t first = GetFirstParamID();
    // Decides how the shared mode numbers are worded: push mode 2 is "Mackie" on a DAW encoder and
    // "Same As Daw" on a user one.
    const bool daw = first >= kFirstDawParamID;
    std::string text;
    text.reserve(128);

    Append(text, "Encoder Push:");
    AppendChannelLine(text, ReadByte(first + kPushChannel));
    if (const std::optional<int32_t> mode = ReadByte(first + kPushMode))
    {
        switch (*mode)
        {
        case 0:
            // The line break is written before the value is read, so an unreadable controller
            // number leaves an empty line.
            Append(text, "\n");
            AppendItem(text, "CC: ", ReadByte(first + kPushCC));
            break;
        case 1:
            Append(text, "\n");
            AppendItem(text, "Program: ", ReadByte(first + kPushProgram));
            AppendItem(text, " MSB: ", ReadByte(first + kPushMSB));
            AppendItem(text, " LSB: ", ReadByte(first + kPushLSB));
            break;
        case 2:
            Append(text, daw ? "\nMackie" : "\nSame As Daw");
            break;
        case 3:
            if (daw)
                Append(text, "\nMackie/HUI");
            break;
        default:
            break;
        }
    }

    Append(text, "\n\nEncoder Turn:");
    AppendChannelLine(text, ReadByte(first + kTurnChannel));
    const std::optional<int32_t> mode = ReadByte(first + kTurnMode);
    // Without a turn mode the text ends after the channel line; the push part is still returned.
    if (!mode)
        return WideString(text.c_str());
    switch (*mode)
    {
    case 0:
        Append(text, "\n");
        AppendItem(text, "CC Relative: ", ReadByte(first + kRelativeCC));
        break;
    case 1:
        Append(text, "\n");
        AppendItem(text, "CC Cycle: ", ReadByte(first + kCycleCC));
        break;
    case 2:
        Append(text, "\n");
        AppendItem(text, "CC Inc/Dec: ", ReadByte(first + kIncDecCC));
        break;
    case 3:
    {
        Append(text, "\nProgram Cycle: ");
        // A cycle lists type + 1 programs, at most four: never past the block.
        if (const std::optional<int32_t> type = ReadByte(first + kProgramCycleType))
        {
            // A type byte of 1 gives last = 1 and reads offsets 14 and 15. A type of 9 is capped
            // at 3, so reading stops at 17, just before the Inc/Dec minimum at 18.
            const int32_t last = std::min(*type, kMaxCyclePrograms - 1);
            for (int32_t i = 0; i <= last; ++i)
                AppendItem(text, " ", ReadByte(first + kProgramCycleValues + i));
        }
        break;
    }
    case 4:
        Append(text, "\nProgram Inc/Dec");
        AppendItem(text, " Min: ", ReadByte(first + kProgramIncDecMin));
        AppendItem(text, " Max: ", ReadByte(first + kProgramIncDecMax));
        break;
    case 5:
        Append(text, daw ? "\nMackie Up/Down" : "\nSame As Daw");
        break;
    case 6:
        // Modes 6 to 8 exist for DAW encoders only; a user encoder with such a byte gets no mode
        // line.
        if (daw)
            Append(text, "\nMackie Left/Right");
        break;
    case 7:
        if (daw)
            Append(text, "\nHUI Up/Down");
        break;
    case 8:
        if (daw)
            Append(text, "\nHUI Left/Right");
        break;
    default:
        break;
    }
    return WideString(text.c_str());
}

RCPtr<IEncoderTurn> LEncoderViewPanel::GetTurn()
{
    return RCPtr<IEncoderTurn>(turn.Get());
}

RCPtr<IEncoderPush> LEncoderViewPanel::GetPush()
{
    return RCPtr<IEncoderPush>(push.Get());
}

void CreateEncoderViewPanel(RCPtr<LControl>& out, const RCPtr<LControl>& parent,
                            const RCPtr<LControlDescriptor>& descriptor)
{
    CreateModulePanel<LEncoderViewPanel>(out, parent, descriptor);
}

} // namespace SV
