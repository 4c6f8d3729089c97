#include "editor/panels/daw/DawButtonViewPanel.h"

#include <iterator>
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
    : TEditorViewPanel<LDawButtonViewPanel, IDawButton>(parent, name)
{
}

LDawButtonViewPanel::~LDawButtonViewPanel() = default;

void LDawButtonViewPanel::CreateParts(bool /*tableMade*/)
{
    ccMode = LCCMode::Create();
    programMode = LProgramMode::Create();
}

WideString LDawButtonViewPanel::BuildSummaryText()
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
        text.Append("M");
        break;
    case 3:
        text.Append("HUI");
        break;
    default:
        text.Append("OFF");
        break;
    }
    return text.ToWideString();
}

WideString LDawButtonViewPanel::BuildHintText()
{
    const int32_t first = GetFirstParamID();
    LViewText text;
    text.Append(Title(first, GetIndex()));
    text.AppendChannelLine(ReadByte(first + kChannel));

    const std::optional<int32_t> mode = ReadByte(first + kMode);
    if (!mode || *mode < 0 || *mode > 4)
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
    case 2:
        text.Append("Mackie");
        break;
    case 3:
        text.Append("Mackie/HUI");
        break;
    default:
        text.Append("Off");
        break;
    }
    return text.ToWideString();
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
