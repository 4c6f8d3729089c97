#include "editor/panels/user/UserPresetBackButtonViewPanel.h"

#include <optional>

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

} // namespace

LUserPresetBackButtonViewPanel::LUserPresetBackButtonViewPanel(const RCPtr<LControl>& parent,
                                                               const WideString& name)
    : TEditorViewPanel<LUserPresetBackButtonViewPanel, IUserBackButton>(parent, name)
{
    SetViewShape({.ownValues = 1, .channel = ChannelByte::Unsigned});
}

LUserPresetBackButtonViewPanel::~LUserPresetBackButtonViewPanel() = default;

void LUserPresetBackButtonViewPanel::CreateParts(bool /*tableMade*/)
{
    ccMode = LCCMode::Create();
    programMode = LProgramMode::Create();
}

WideString LUserPresetBackButtonViewPanel::BuildSummaryText()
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
        text.AppendItem("PG: ", ReadByte(first + kProgram));
        break;
    case 2:
        text.Append("DAW");
        break;
    default:
        break;
    }
    return text.ToWideString();
}

WideString LUserPresetBackButtonViewPanel::BuildHintText()
{
    const int32_t first = GetFirstParamID();
    LViewText text;
    text.Append("Back Button");
    text.AppendChannelLine(ReadByte(first + kChannel));
    const std::optional<int32_t> mode = ReadByte(first + kMode);
    if (!mode || *mode > 2)
        return text.ToWideString();
    text.Append("\n");
    switch (*mode)
    {
    case 0:
        AppendReadItems(text, {{"CC: ", first + kCC}});
        break;
    case 1:
        AppendReadItems(text, {{"Program: ", first + kProgram}, {" MSB: ", first + kProgramMSB},
                               {" LSB: ", first + kProgramLSB}});
        break;
    default:
        text.Append("Same As Daw");
        break;
    }
    return text.ToWideString();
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
