#include "editor/panels/shared/ButtonViewPanel.h"

#include <optional>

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

// The title of the tool tip by the block's first id (compared unsigned).
const char* TitleFormatPrefix(int32_t firstParamID)
{
    const uint32_t id = static_cast<uint32_t>(firstParamID);
    if (id < 1117)
        return "Button: ";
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
    : TEditorViewPanel<LCommonButtonViewPanel, ICommonButton>(parent, name)
{
    SetViewShape({.hintWhenShown = true});
}

LCommonButtonViewPanel::~LCommonButtonViewPanel() = default;

void LCommonButtonViewPanel::CreateParts(bool /*tableMade*/)
{
    ccMode = LCCMode::Create();
    ccCycleMode = LCCCycleMode::Create();
    ccIncDecMode = LCCIncDecMode::Create();
    programMode = LProgramMode::Create();
    programCycleMode = LProgramCycleMode::Create();
    programIncDecMode = LProgramIncDecMode::Create();
    noteMode = LNoteMode::Create();
}

WideString LCommonButtonViewPanel::BuildSummaryText()
{
    const int32_t first = GetFirstParamID();
    const std::optional<int32_t> mode = ReadByte(first + kMode);
    LViewText text;
    if (!mode)
        return text.ToWideString();
    switch (*mode)
    {
    case 0:
        text.AppendItem("CC: ", ReadByte(first + kCC));
        break;
    case 1:
        text.AppendItem("CC: ", ReadByte(first + kCycleCC));
        break;
    case 2:
        text.AppendItem("CC: ", ReadByte(first + kIncDecCC));
        break;
    case 3:
        text.AppendItem("PG: ", ReadByte(first + kProgram));
        break;
    case 4:
        text.Append("PG: C");
        break;
    case 5:
        text.Append("PG: ID");
        break;
    case 6:
        text.AppendItem("NT: ", ReadByte(first + kNote));
        break;
    case 7:
        text.Append("M");
        break;
    default:
        text.Append("HUI");
        break;
    }
    return text.ToWideString();
}

WideString LCommonButtonViewPanel::BuildHintText()
{
    const int32_t first = GetFirstParamID();
    LViewText text;
    text.Append(TitleFormatPrefix(first));
    text.AppendNumber(GetIndex() + 1);
    text.AppendChannelLine(ReadByte(first + kChannel));

    const std::optional<int32_t> mode = ReadByte(first + kMode);
    if (!mode || *mode < 0 || *mode > 8)
        return text.ToWideString();
    text.Append("\n");
    switch (*mode)
    {
    case 0:
        text.Append("CC:");
        AppendReadItems(text, {{" ", first + kCC}});
        break;
    case 1:
        text.Append("CC Cycle:");
        AppendReadItems(text, {{" ", first + kCycleCC}});
        text.Append(" | Values:");
        AppendCycleValues(text, first + kCycleType, first + kCycleValues, kMaxCycleValues);
        break;
    case 2:
        text.Append("CC Inc/Dec:");
        AppendReadItems(text, {{" ", first + kIncDecCC}, {" | Min: ", first + kIncDecMin},
                               {" Max: ", first + kIncDecMax}});
        break;
    case 3:
        text.Append("Program:");
        AppendReadItems(text, {{" ", first + kProgram}, {" MSB: ", first + kProgramMSB},
                               {" LSB: ", first + kProgramLSB}});
        break;
    case 4:
        text.Append("Program Cycle: ");
        AppendCycleValues(text, first + kProgramCycleType, first + kProgramCycleValues, kMaxCycleValues);
        break;
    case 5:
        text.Append("Program Inc/Dec");
        AppendReadItems(text, {{" Min: ", first + kProgramIncDecMin}, {" Max: ", first + kProgramIncDecMax}});
        break;
    case 6:
        text.Append("Note:");
        AppendReadItems(text, {{" ", first + kNote}});
        break;
    case 7:
        text.Append("Mackie");
        break;
    default:
        text.Append("Mackie/HUI");
        break;
    }
    return text.ToWideString();
}

RCPtr<ICCMode> LCommonButtonViewPanel::GetCCMode()
{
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
