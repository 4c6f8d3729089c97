#include "editor/panels/user/UserPresetPadEditPanel.h"

#include "editor/panels/daw/DawPresetPadEditPanel.h"
#include "editor/panels/user/VariantBufferSetterParameterPanel.h"
#include "framework/controlbase/TabControl.h"
#include "framework/controls/Label.h"
#include "framework/skin/ControlDescriptor.h"

namespace SV
{

namespace
{

constexpr const char* kInitializeFunction = "LUserPresetPadEditPanel::Initialize";
constexpr const char* kSetHeaderLabelTextFunction = "LUserPresetPadEditPanel::SetHeaderLabelText";

enum Offset : int32_t
{
    kChannel = 0,
    kColor1 = 1,
    kColor2 = 2,
    kMode = 3,
};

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
    midiChannel =
        RequireChild<LVariantBufferSetterParameterPanel>(*this, kMidiChannelName, kInitializeFunction);
    mode = RequireChild<LVariantBufferSetterParameterPanel>(*this, kModeName, kInitializeFunction);
    color1 = RequireChild<LVariantBufferSetterParameterPanel>(*this, kColor1Name, kInitializeFunction);
    color2 = RequireChild<LVariantBufferSetterParameterPanel>(*this, kColor2Name, kInitializeFunction);
    tabControl = RequireChild<LTabControl>(*this, kTabControlName, kInitializeFunction);
    padsPerBank = kDefaultPadsPerBank;
    WideString perBank;
    const RCPtr<LControlDescriptor>& descriptor = GetDescriptor();
    if (descriptor && descriptor->GetCreateParams() &&
        descriptor->GetCreateParams()->GetString(kControlsPerBankParameter, perBank))
        padsPerBank =
            LDawPresetPadEditPanel::ParseControlsPerBank(perBank, kDefaultPadsPerBank, kMaxPadsPerBank);
    return result;
}

void LUserPresetPadEditPanel::SetHeaderLabelText(int32_t index)
{
    const RCPtr<LLabel> label = FindChildAs<LLabel>(*this, kLabelName);
    if (!label)
        ThrowNullPointerAt(kCannotFindChildLabelText, kSetHeaderLabelTextFunction);
    const uint32_t position = static_cast<uint32_t>(index);
    const uint32_t perBank = static_cast<uint32_t>(padsPerBank);
    label->SetText(
        FormatTableText(GetTableText(*label, u"LABEL"), {static_cast<int32_t>(position / perBank + 1),
                                                         static_cast<int32_t>(position % perBank + 1)}));
}

void LUserPresetPadEditPanel::SetFirstParamID(LParameterizedModule* parent, int32_t firstParamID,
                                              int32_t index)
{
    IUserPad::SetFirstParamID(parent, firstParamID, index);
    SetHeaderLabelText(index);
    if (midiChannel)
        midiChannel->SetParamDescriptor(ParamDescriptor(firstParamID + kChannel));
    if (color1)
        color1->SetParamDescriptor(ParamDescriptor(firstParamID + kColor1));
    if (color2)
        color2->SetParamDescriptor(ParamDescriptor(firstParamID + kColor2));
    if (mode)
        mode->SetParamDescriptor(ParamDescriptor(firstParamID + kMode));
}

SVRESULT LUserPresetPadEditPanel::SetParamValueLocal(const ParamDescriptor& descriptor, const Variant& value,
                                                     bool /*fromDevice*/)
{
    const int64_t offset = int64_t(descriptor.paramID) - int64_t(GetFirstParamID());
    LVariantBufferSetterParameterPanel* child = nullptr;
    switch (offset)
    {
    case kChannel:
        child = midiChannel.Get();
        break;
    case kColor1:
        child = color1.Get();
        break;
    case kColor2:
        child = color2.Get();
        break;
    case kMode:
        child = mode.Get();
        break;
    default:
        return E_FAIL;
    }
    if (child != nullptr)
        child->SetBufferValue(value);
    int32_t modeByte = 0;
    if (offset == kMode && tabControl && ReadSingleByte(value, modeByte))
    {
        // The byte unsigned: 0x80 and above are no modes either.
        if (const char16_t* page = PageOfMode(static_cast<uint8_t>(modeByte)))
            tabControl->SelectTab(WideString(page));
    }
    return S_OK;
}

template <class Module> RCPtr<Module> LUserPresetPadEditPanel::PageAs(const char16_t* pageName)
{
    if (!tabControl)
        return RCPtr<Module>();
    const RCPtr<LControl> page = tabControl->GetPageByName(WideString(pageName));
    return RCPtr<Module>(dynamic_cast<Module*>(page.Get()));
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
