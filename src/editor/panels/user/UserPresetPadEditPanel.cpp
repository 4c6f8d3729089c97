#include "editor/panels/user/UserPresetPadEditPanel.h"

namespace SV
{

namespace
{

constexpr const char* kInitializeFunction = "LUserPresetPadEditPanel::Initialize";
constexpr const char* kSetHeaderLabelTextFunction = "LUserPresetPadEditPanel::SetHeaderLabelText";

} // namespace

LUserPresetPadEditPanel::LUserPresetPadEditPanel(const RCPtr<LControl>& parent, const WideString& name)
    : TModulePanel<LUserPresetPadEditPanel>(parent, name)
{
}

LUserPresetPadEditPanel::~LUserPresetPadEditPanel() = default;

const char16_t* LUserPresetPadEditPanel::PageOfMode(int32_t modeByte) noexcept
{
    return modeByte >= 0 && modeByte < kModeCount ? kPageNames[modeByte] : nullptr;
}

SVRESULT LUserPresetPadEditPanel::Initialize()
{
    bool tableMade = false;
    const SVRESULT result = InitializeModulePanel(tableMade);
    if (IsFailedResult(result))
        return result;
    if (!tableMade)
        return E_FAIL;
    RequirePadChildren(*this, 0, kInitializeFunction);
    return result;
}

void LUserPresetPadEditPanel::SetHeaderLabelText(int32_t index)
{
    WritePadHeader(*this, index, kSetHeaderLabelTextFunction);
}

void LUserPresetPadEditPanel::SetFirstParamID(LParameterizedModule* parent, int32_t firstParamID,
                                              int32_t index)
{
    IUserPad::SetFirstParamID(parent, firstParamID, index);
    SetHeaderLabelText(index);
    BindPadSelectors(firstParamID);
}

SVRESULT LUserPresetPadEditPanel::SetParamValueLocal(const ParamDescriptor& descriptor, const Variant& value,
                                                     bool /*fromDevice*/)
{
    return ShowPadValue(GetFirstParamID(), descriptor, value, kPageNames, false);
}

RCPtr<ICCMode> LUserPresetPadEditPanel::GetCCMode()
{
    return PageAs<ICCMode>(kPageNames[0]);
}

RCPtr<ICCCycleMode> LUserPresetPadEditPanel::GetCCCycleMode()
{
    return PageAs<ICCCycleMode>(kPageNames[1]);
}

RCPtr<ICCIncDecMode> LUserPresetPadEditPanel::GetCCIncDecMode()
{
    return PageAs<ICCIncDecMode>(kPageNames[2]);
}

RCPtr<IProgramMode> LUserPresetPadEditPanel::GetProgramMode()
{
    return PageAs<IProgramMode>(kPageNames[3]);
}

RCPtr<IProgramCycleMode> LUserPresetPadEditPanel::GetProgramCycleMode()
{
    return PageAs<IProgramCycleMode>(kPageNames[4]);
}

RCPtr<IProgramIncDecMode> LUserPresetPadEditPanel::GetProgramIncDecMode()
{
    return PageAs<IProgramIncDecMode>(kPageNames[5]);
}

RCPtr<IUserPresetPadNoteMode> LUserPresetPadEditPanel::GetNoteMode()
{
    return PageAs<IUserPresetPadNoteMode>(kPageNames[6]);
}

RCPtr<IUserPresetPadZoneControl> LUserPresetPadEditPanel::GetZoneControl()
{
    return PageAs<IUserPresetPadZoneControl>(kPageNames[7]);
}

void CreateUserPresetPadEditPanel(RCPtr<LControl>& out, const RCPtr<LControl>& parent,
                                  const RCPtr<LControlDescriptor>& descriptor)
{
    CreateModulePanel<LUserPresetPadEditPanel>(out, parent, descriptor);
}

} // namespace SV
