#include "editor/panels/user/UserPresetPadViewPanel.h"

#include <optional>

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

} // namespace

LUserPresetPadViewPanel::LUserPresetPadViewPanel(const RCPtr<LControl>& parent, const WideString& name)
    : TEditorViewPanel<LUserPresetPadViewPanel, IUserPad>(parent, name)
{
    SetViewShape({.ownValues = 4,
                  .channel = ChannelByte::Unsigned,
                  .hintWhenShown = true,
                  .partsWithoutTable = true});
}

LUserPresetPadViewPanel::~LUserPresetPadViewPanel() = default;

int32_t LUserPresetPadViewPanel::ColorLookIndex(int32_t colorByte) noexcept
{
    return colorByte >= 0 && colorByte < kColorLookCount ? colorByte : 0;
}

void LUserPresetPadViewPanel::CreateParts(bool tableMade)
{
    if (tableMade)
        colorLabel = FindChildAs<LControl>(*this, kColorLabelName);
    ccMode = LCCMode::Create();
    ccCycleMode = LCCCycleMode::Create();
    ccIncDecMode = LCCIncDecMode::Create();
    programMode = LProgramMode::Create();
    programCycleMode = LProgramCycleMode::Create();
    programIncDecMode = LProgramIncDecMode::Create();
    noteMode = LUserPresetPadNoteMode::Create();
    zoneControl = LUserPresetPadZoneControl::Create();
}

void LUserPresetPadViewPanel::ShowOwnValue(int64_t offset, const Variant& value)
{
    int32_t byte = 0;
    if (offset == kColor1 && colorLabel && ReadSingleByte(value, byte))
        colorLabel->SetLookIndex(ColorLookIndex(static_cast<uint8_t>(byte)), true);
    else
        LEditorViewPanelBase::ShowOwnValue(offset, value);
}

WideString LUserPresetPadViewPanel::BuildSummaryText()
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
        text.Append("ZONE");
        break;
    default:
        break;
    }
    return text.ToWideString();
}

WideString LUserPresetPadViewPanel::BuildHintText()
{
    const int32_t first = GetFirstParamID();
    LViewText text;
    text.AppendItem("Pad: ", GetIndex() + 1);
    text.AppendChannelLine(ReadByte(first + kChannel));
    const std::optional<int32_t> mode = ReadByte(first + kMode);
    if (!mode || *mode > 7)
        return text.ToWideString();
    text.Append("\n");
    switch (*mode)
    {
    case 0:
        AppendReadItems(text, {{"CC: ", first + kCC}});
        break;
    case 1:
        AppendReadItems(text, {{"CC Cycle: ", first + kCycleCC}});
        break;
    case 2:
        AppendReadItems(text, {{"CC Inc/Dec: ", first + kIncDecCC}});
        break;
    case 3:
        AppendReadItems(text, {{"Program: ", first + kProgram}, {" MSB: ", first + kProgramMSB},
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
        AppendReadItems(text, {{"Note: ", first + kNote}});
        break;
    default:
        text.Append("Zone");
        break;
    }
    return text.ToWideString();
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
