#include "editor/panels/daw/EncoderTurnEditPanel.h"

#include "editor/panels/user/VariantBufferSetterParameterPanel.h"
#include "framework/controlbase/TabControl.h"
#include "framework/controls/ComboBox.h"

namespace SV
{

namespace
{

constexpr const char* kInitializeFunction = "LEncoderTurnEditPanel::Initialize";

} // namespace

LEncoderTurnEditPanel::LEncoderTurnEditPanel(const RCPtr<LControl>& parent, const WideString& name)
    : TModulePanel<LEncoderTurnEditPanel>(parent, name)
{
}

LEncoderTurnEditPanel::~LEncoderTurnEditPanel() = default;

SVRESULT LEncoderTurnEditPanel::Initialize()
{
    bool tableMade = false;
    const SVRESULT result = InitializeModulePanel(tableMade);
    if (IsFailedResult(result))
        return result;
    if (!tableMade)
        return E_FAIL;
    midiChannel =
        RequireChild<LVariantBufferSetterParameterPanel>(*this, kMidiChannelName, kInitializeFunction);
    if (!FindChildAs<LComboBox>(*midiChannel, kComboBoxName))
        ThrowMissingChild(WideString(u"midiChannel->comboBox"), kInitializeFunction);
    mode = RequireChild<LVariantBufferSetterParameterPanel>(*this, kModeName, kInitializeFunction);
    tabControl = RequireChild<LTabControl>(*this, kTabControlName, kInitializeFunction);
    return result;
}

void LEncoderTurnEditPanel::SetFirstParamID(LParameterizedModule* parent, int32_t firstParamID, int32_t index)
{
    IEncoderTurn::SetFirstParamID(parent, firstParamID, index);
    if (midiChannel)
        midiChannel->SetParamDescriptor(ParamDescriptor(firstParamID));
    if (mode)
        mode->SetParamDescriptor(ParamDescriptor(firstParamID + 1));
    if (firstParamID > kLastUserParamID && midiChannel)
        if (const RCPtr<LComboBox> channels = FindChildAs<LComboBox>(*midiChannel, kComboBoxName))
            channels->SetItemCount(kDawChannelCount);
}

SVRESULT LEncoderTurnEditPanel::SetParamValueLocal(const ParamDescriptor& descriptor, const Variant& value,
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

void LEncoderTurnEditPanel::ApplyModeRule(const Variant& value)
{
    int32_t modeByte = 0;
    if (!ReadSingleByte(value, modeByte) || !tabControl)
        return;
    const bool user = GetFirstParamID() == kUserFirstParamID;
    if (modeByte >= 0 && modeByte <= 4)
    {
        tabControl->SetVisible(true);
        tabControl->SelectTab(WideString(kPageNames[modeByte]));
        if (user && midiChannel)
            midiChannel->SetVisible(true);
    }
    else if (modeByte == 5 || (modeByte >= 6 && modeByte <= 8 && !user))
    {
        tabControl->SetVisible(false);
        if (user && midiChannel)
            midiChannel->SetVisible(false);
    }
}

template <class Module> RCPtr<Module> LEncoderTurnEditPanel::PageAs(const char16_t* pageName)
{
    if (!tabControl)
        return RCPtr<Module>();
    const RCPtr<LControl> page = tabControl->GetPageByName(WideString(pageName));
    return RCPtr<Module>(dynamic_cast<Module*>(page.Get()));
}

RCPtr<IEncoderRelativeMessageMode> LEncoderTurnEditPanel::GetRelativeMessageMode()
{
    return PageAs<IEncoderRelativeMessageMode>(kPageNames[0]);
}

RCPtr<ICCCycleMode> LEncoderTurnEditPanel::GetCCCycleMode()
{
    return PageAs<ICCCycleMode>(kPageNames[1]);
}

RCPtr<IEncoderCCIncDecMode> LEncoderTurnEditPanel::GetCCIncDecMode()
{
    return PageAs<IEncoderCCIncDecMode>(kPageNames[2]);
}

RCPtr<IProgramCycleMode> LEncoderTurnEditPanel::GetProgramCycleMode()
{
    return PageAs<IProgramCycleMode>(kPageNames[3]);
}

RCPtr<IEncoderProgramIncDecMode> LEncoderTurnEditPanel::GetProgramIncDecMode()
{
    return PageAs<IEncoderProgramIncDecMode>(kPageNames[4]);
}

void CreateEncoderTurnEditPanel(RCPtr<LControl>& out, const RCPtr<LControl>& parent,
                                const RCPtr<LControlDescriptor>& descriptor)
{
    CreateModulePanel<LEncoderTurnEditPanel>(out, parent, descriptor);
}

} // namespace SV
