#include "editor/panels/daw/DawPresetPadViewPanel.h"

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
    kNote = 7,
};

} // namespace

LDawPresetPadViewPanel::LDawPresetPadViewPanel(const RCPtr<LControl>& parent, const WideString& name)
    : TEditorViewPanel<LDawPresetPadViewPanel, IDawPad>(parent, name)
{
    SetViewShape({.ownValues = 4, .partsWithoutTable = true});
}

LDawPresetPadViewPanel::~LDawPresetPadViewPanel() = default;

int32_t LDawPresetPadViewPanel::ColorLookIndex(int32_t colorByte) noexcept
{
    return colorByte >= 0 && colorByte < kColorLookCount ? colorByte : 0;
}

void LDawPresetPadViewPanel::CreateParts(bool /*tableMade*/)
{
    colorLabel = FindChildAs<LControl>(*this, kColorLabelName);
    ccMode = LCCMode::Create();
    noteMode = LNoteMode::Create();
}

void LDawPresetPadViewPanel::SetFirstParamID(LParameterizedModule* parent, int32_t firstParamID,
                                             int32_t index)
{
    IDawPad::SetFirstParamID(parent, firstParamID, index);
    RefreshTexts();
}

void LDawPresetPadViewPanel::ShowOwnValue(int64_t offset, const Variant& value)
{
    int32_t byte = 0;
    if (offset == kColor1 && colorLabel && ReadSingleByte(value, byte))
        colorLabel->SetLookIndex(ColorLookIndex(byte), true);
    else
        LEditorViewPanelBase::ShowOwnValue(offset, value);
}

WideString LDawPresetPadViewPanel::BuildSummaryText()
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
        text.AppendItem("NT: ", ReadByte(first + kNote));
        break;
    case 2:
        text.Append("USER");
        break;
    default:
        break;
    }
    return text.ToWideString();
}

WideString LDawPresetPadViewPanel::BuildHintText()
{
    const int32_t first = GetFirstParamID();
    LViewText text;
    text.AppendItem("Pad: ", GetIndex() + 1);
    text.AppendChannelLine(ReadByte(first + kChannel));
    const std::optional<int32_t> mode = ReadByte(first + kMode);
    if (!mode)
        return text.ToWideString();
    text.Append("\n");
    if (*mode == 0)
        AppendReadItems(text, {{"CC: ", first + kCC}});
    else if (*mode == 1)
        AppendReadItems(text, {{"Note: ", first + kNote}});
    else
        text.Append("Same as User Preset");
    return text.ToWideString();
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
