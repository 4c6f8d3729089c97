#include "editor/panels/shared/EncoderViewPanel.h"

#include <optional>

namespace SV
{

namespace
{

// Offsets within the encoder's block.
enum Offset : int32_t
{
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

} // namespace

LEncoderViewPanel::LEncoderViewPanel(const RCPtr<LControl>& parent, const WideString& name)
    : TEditorViewPanel<LEncoderViewPanel, ICommonEncoder>(parent, name)
{
    SetViewShape({.ownValues = 0, .channel = std::nullopt, .labels = ViewLabels::None});
}

LEncoderViewPanel::~LEncoderViewPanel() = default;

void LEncoderViewPanel::CreateParts(bool /*tableMade*/)
{
    push = LEncoderPush::Create();
    turn = LEncoderTurn::Create();
}

WideString LEncoderViewPanel::BuildHintText()
{
    const int32_t first = GetFirstParamID();
    const bool daw = first >= kFirstDawParamID;
    LViewText text;

    text.Append("Encoder Push:");
    text.AppendChannelLine(ReadByte(first + kPushChannel));
    if (const std::optional<int32_t> mode = ReadByte(first + kPushMode))
    {
        switch (*mode)
        {
        case 0:
            text.Append("\n");
            AppendReadItems(text, {{"CC: ", first + kPushCC}});
            break;
        case 1:
            text.Append("\n");
            AppendReadItems(text, {{"Program: ", first + kPushProgram}, {" MSB: ", first + kPushMSB},
                                   {" LSB: ", first + kPushLSB}});
            break;
        case 2:
            text.Append(daw ? "\nMackie" : "\nSame As Daw");
            break;
        case 3:
            if (daw)
                text.Append("\nMackie/HUI");
            break;
        default:
            break;
        }
    }

    text.Append("\n\nEncoder Turn:");
    text.AppendChannelLine(ReadByte(first + kTurnChannel));
    const std::optional<int32_t> mode = ReadByte(first + kTurnMode);
    if (!mode)
        return text.ToWideString();
    switch (*mode)
    {
    case 0:
        text.Append("\n");
        AppendReadItems(text, {{"CC Relative: ", first + kRelativeCC}});
        break;
    case 1:
        text.Append("\n");
        AppendReadItems(text, {{"CC Cycle: ", first + kCycleCC}});
        break;
    case 2:
        text.Append("\n");
        AppendReadItems(text, {{"CC Inc/Dec: ", first + kIncDecCC}});
        break;
    case 3:
        text.Append("\nProgram Cycle: ");
        AppendCycleValues(text, first + kProgramCycleType, first + kProgramCycleValues, kMaxCyclePrograms);
        break;
    case 4:
        text.Append("\nProgram Inc/Dec");
        AppendReadItems(text, {{" Min: ", first + kProgramIncDecMin}, {" Max: ", first + kProgramIncDecMax}});
        break;
    case 5:
        text.Append(daw ? "\nMackie Up/Down" : "\nSame As Daw");
        break;
    case 6:
        if (daw)
            text.Append("\nMackie Left/Right");
        break;
    case 7:
        if (daw)
            text.Append("\nHUI Up/Down");
        break;
    case 8:
        if (daw)
            text.Append("\nHUI Left/Right");
        break;
    default:
        break;
    }
    return text.ToWideString();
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
