#include "editor/panels/daw/EncoderPushEditPanel.h"

#include "editor/panels/user/VariantBufferSetterParameterPanel.h"
#include "framework/controlbase/TabControl.h"
#include "framework/controls/ComboBox.h"

namespace SV
{

namespace
{

constexpr const char* kInitializeFunction = "LEncoderPushEditPanel::Initialize";

} // namespace

LEncoderPushEditPanel::LEncoderPushEditPanel(const RCPtr<LControl>& parent, const WideString& name)
    : TModulePanel<LEncoderPushEditPanel>(parent, name)
{
}

LEncoderPushEditPanel::~LEncoderPushEditPanel() = default;

SVRESULT LEncoderPushEditPanel::Initialize()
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
    if (!FindChildAs<LComboBox>(*midiChannel, kComboBoxName))
        ThrowMissingChild(WideString(u"midiChannel->comboBox"), kInitializeFunction);
    mode = RequireChild<LVariantBufferSetterParameterPanel>(*this, kModeName, kInitializeFunction);
    return result;
}

void LEncoderPushEditPanel::SetFirstParamID(LParameterizedModule* parent, int32_t firstParamID, int32_t index)
{
    IEncoderPush::SetFirstParamID(parent, firstParamID, index);
    if (midiChannel)
        midiChannel->SetParamDescriptor(ParamDescriptor(firstParamID));
    if (mode)
        mode->SetParamDescriptor(ParamDescriptor(firstParamID + 1));
    if (firstParamID > kLastUserParamID && midiChannel)
        if (const RCPtr<LComboBox> channels = FindChildAs<LComboBox>(*midiChannel, kComboBoxName))
            channels->SetItemCount(kDawChannelCount);
}

SVRESULT LEncoderPushEditPanel::SetParamValueLocal(const ParamDescriptor& descriptor, const Variant& value,
                                                   bool /*fromDevice*/)
{
    const int64_t offset = int64_t(descriptor.paramID) - int64_t(GetFirstParamID());
    if (offset == 0)
    {
        if (midiChannel)
            midiChannel->SetBufferValue(value);
        return S_OK;
    }
    if (offset != 1)
        return E_FAIL;
    if (mode)
        mode->SetBufferValue(value);
    ApplyModeRule(value);
    return S_OK;
}

void LEncoderPushEditPanel::ApplyModeRule(const Variant& value)
{
    int32_t modeByte = 0;
    if (!ReadSingleByte(value, modeByte) || !tabControl)
        return;
    const bool user = GetFirstParamID() == kUserFirstParamID;
    if (modeByte == 0 || modeByte == 1)
    {
        tabControl->SetVisible(true);
        tabControl->SelectTab(WideString(modeByte == 0 ? kCCPageName : kProgramPageName));
        if (user && midiChannel)
            midiChannel->SetVisible(true);
    }
    else if (modeByte == 2 || (modeByte == 3 && !user))
    {
        tabControl->SetVisible(false);
        if (user && midiChannel)
            midiChannel->SetVisible(false);
    }
}

template <class Module> RCPtr<Module> LEncoderPushEditPanel::PageAs(const char16_t* pageName)
{
    if (!tabControl)
        return RCPtr<Module>();
    const RCPtr<LControl> page = tabControl->GetPageByName(WideString(pageName));
    return RCPtr<Module>(dynamic_cast<Module*>(page.Get()));
}

RCPtr<ICCMode> LEncoderPushEditPanel::GetCCMode()
{
    return PageAs<ICCMode>(kCCPageName);
}

RCPtr<IProgramMode> LEncoderPushEditPanel::GetProgramMode()
{
    return PageAs<IProgramMode>(kProgramPageName);
}

void CreateEncoderPushEditPanel(RCPtr<LControl>& out, const RCPtr<LControl>& parent,
                                const RCPtr<LControlDescriptor>& descriptor)
{
    CreateModulePanel<LEncoderPushEditPanel>(out, parent, descriptor);
}

} // namespace SV
