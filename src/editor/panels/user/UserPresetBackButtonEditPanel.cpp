#include "editor/panels/user/UserPresetBackButtonEditPanel.h"

#include "editor/panels/user/VariantBufferSetterParameterPanel.h"
#include "framework/controlbase/TabControl.h"

namespace SV
{

namespace
{

constexpr const char* kInitializeFunction = "LUserPresetBackButtonEditPanel::Initialize";

enum Offset : int32_t
{
    kChannel = 0,
    kMode = 1,
};

} // namespace

LUserPresetBackButtonEditPanel::LUserPresetBackButtonEditPanel(const RCPtr<LControl>& parent,
                                                               const WideString& name)
    : TModulePanel<LUserPresetBackButtonEditPanel>(parent, name)
{
}

LUserPresetBackButtonEditPanel::~LUserPresetBackButtonEditPanel() = default;

SVRESULT LUserPresetBackButtonEditPanel::Initialize()
{
    bool tableMade = false;
    const SVRESULT result = InitializeModulePanel(tableMade);
    if (IsFailedResult(result))
        return result;
    if (!tableMade)
        return E_FAIL;
    tabControl = RequireChild<LTabControl>(*this, kTabControlName, kInitializeFunction);
    midiChannel =
        RequireChild<LVariantBufferSetterParameterPanel>(*this, kMidiChannelName, kInitializeFunction);
    mode = RequireChild<LVariantBufferSetterParameterPanel>(*this, kModeName, kInitializeFunction);
    return result;
}

void LUserPresetBackButtonEditPanel::SetFirstParamID(LParameterizedModule* parent, int32_t firstParamID,
                                                     int32_t index)
{
    IUserBackButton::SetFirstParamID(parent, firstParamID, index);
    if (midiChannel)
        midiChannel->SetParamDescriptor(ParamDescriptor(firstParamID + kChannel));
    if (mode)
        mode->SetParamDescriptor(ParamDescriptor(firstParamID + kMode));
}

SVRESULT LUserPresetBackButtonEditPanel::SetParamValueLocal(const ParamDescriptor& descriptor,
                                                            const Variant& value, bool /*fromDevice*/)
{
    const int64_t offset = int64_t(descriptor.paramID) - int64_t(GetFirstParamID());
    if (offset == kChannel)
    {
        if (midiChannel)
            midiChannel->SetBufferValue(value);
        return S_OK;
    }
    if (offset != kMode)
        return E_FAIL;
    if (mode)
        mode->SetBufferValue(value);
    int32_t byte = 0;
    if (!tabControl || !ReadSingleByte(value, byte))
        return S_OK;
    switch (static_cast<uint8_t>(byte))
    {
    case 0:
        tabControl->SetVisible(true);
        tabControl->SelectTab(WideString(kCCPageName));
        break;
    case 1:
        tabControl->SetVisible(true);
        tabControl->SelectTab(WideString(kProgramPageName));
        break;
    case 2:
        tabControl->SetVisible(false);
        break;
    default:
        break;
    }
    return S_OK;
}

template <class Module> RCPtr<Module> LUserPresetBackButtonEditPanel::PageAs(const char16_t* pageName)
{
    if (!tabControl)
        return RCPtr<Module>();
    const RCPtr<LControl> page = tabControl->GetPageByName(WideString(pageName));
    return RCPtr<Module>(dynamic_cast<Module*>(page.Get()));
}

RCPtr<ICCMode> LUserPresetBackButtonEditPanel::GetCCMode()
{
    return PageAs<ICCMode>(kCCPageName);
}

RCPtr<IProgramMode> LUserPresetBackButtonEditPanel::GetProgramMode()
{
    return PageAs<IProgramMode>(kProgramPageName);
}

void CreateUserPresetBackButtonEditPanel(RCPtr<LControl>& out, const RCPtr<LControl>& parent,
                                         const RCPtr<LControlDescriptor>& descriptor)
{
    CreateModulePanel<LUserPresetBackButtonEditPanel>(out, parent, descriptor);
}

} // namespace SV
