#include "editor/panels/daw/DawPresetPadEditPanel.h"

#include "editor/panels/user/VariantBufferSetterParameterPanel.h"
#include "framework/controlbase/TabControl.h"
#include "framework/controls/ComboBox.h"
#include "framework/controls/Label.h"
#include "framework/skin/ControlDescriptor.h"

namespace SV
{

namespace
{

constexpr const char* kInitializeFunction = "LDawPresetPadEditPanel::Initialize";
constexpr const char* kSetHeaderLabelTextFunction = "LDawPresetPadEditPanel::SetHeaderLabelText";

enum Offset : int32_t
{
    kChannel = 0,
    kColor1 = 1,
    kColor2 = 2,
    kMode = 3,
};

} // namespace

LDawPresetPadEditPanel::LDawPresetPadEditPanel(const RCPtr<LControl>& parent, const WideString& name)
    : TModulePanel<LDawPresetPadEditPanel>(parent, name)
{
}

LDawPresetPadEditPanel::~LDawPresetPadEditPanel() = default;

int32_t LDawPresetPadEditPanel::ParseControlsPerBank(const WideString& text, int32_t fallback,
                                                     int32_t maxCount)
{
    const char16_t* p = text.GetData();
    const char16_t* const end = p + text.GetLength();
    while (p < end && *p == u' ')
        ++p;
    int64_t number = 0;
    int32_t digits = 0;
    while (p < end && *p >= u'0' && *p <= u'9' && digits < 10)
    {
        number = number * 10 + (*p - u'0');
        ++digits;
        ++p;
    }
    while (p < end && *p == u' ')
        ++p;
    if (digits == 0 || p != end || number < 1 || number > maxCount)
        return fallback;
    return static_cast<int32_t>(number);
}

SVRESULT LDawPresetPadEditPanel::Initialize()
{
    bool tableMade = false;
    const SVRESULT result = InitializeModulePanel(tableMade);
    if (IsFailedResult(result))
        return result;
    if (!tableMade)
        return E_FAIL;
    midiChannel =
        RequireChild<LVariantBufferSetterParameterPanel>(*this, kMidiChannelName, kInitializeFunction);
    const RCPtr<LComboBox> channels = FindChildAs<LComboBox>(*midiChannel, kComboBoxName);
    if (!channels)
        ThrowMissingChild(WideString(u"midiChannel->comboBox"), kInitializeFunction);
    channels->SetItemCount(kChannelCount);
    mode = RequireChild<LVariantBufferSetterParameterPanel>(*this, kModeName, kInitializeFunction);
    color1 = RequireChild<LVariantBufferSetterParameterPanel>(*this, kColor1Name, kInitializeFunction);
    color2 = RequireChild<LVariantBufferSetterParameterPanel>(*this, kColor2Name, kInitializeFunction);
    tabControl = RequireChild<LTabControl>(*this, kTabControlName, kInitializeFunction);
    padsPerBank = kDefaultPadsPerBank;
    WideString perBank;
    const RCPtr<LControlDescriptor>& descriptor = GetDescriptor();
    if (descriptor && descriptor->GetCreateParams() &&
        descriptor->GetCreateParams()->GetString(kControlsPerBankParameter, perBank))
        padsPerBank = ParseControlsPerBank(perBank, kDefaultPadsPerBank, kMaxPadsPerBank);
    return result;
}

void LDawPresetPadEditPanel::SetHeaderLabelText(int32_t index)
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

void LDawPresetPadEditPanel::SetFirstParamID(LParameterizedModule* parent, int32_t firstParamID,
                                             int32_t index)
{
    IDawPad::SetFirstParamID(parent, firstParamID, index);
    SetHeaderLabelText(index);
    if (midiChannel)
        midiChannel->SetParamDescriptor(ParamDescriptor(firstParamID + kChannel));
    if (mode)
        mode->SetParamDescriptor(ParamDescriptor(firstParamID + kMode));
    if (color1)
        color1->SetParamDescriptor(ParamDescriptor(firstParamID + kColor1));
    if (color2)
        color2->SetParamDescriptor(ParamDescriptor(firstParamID + kColor2));
}

SVRESULT LDawPresetPadEditPanel::SetParamValueLocal(const ParamDescriptor& descriptor, const Variant& value,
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
    if (offset == kMode)
        ApplyModeRule(value);
    return S_OK;
}

void LDawPresetPadEditPanel::ApplyModeRule(const Variant& value)
{
    // Only a value of one byte is a mode; the selector refuses any other.
    int32_t modeByte = 0;
    if (!ReadSingleByte(value, modeByte) || modeByte < 0 || modeByte > 2)
        return;
    const bool shown = modeByte != 2;
    for (LControl* control :
         {static_cast<LControl*>(color1.Get()), static_cast<LControl*>(color2.Get()),
          static_cast<LControl*>(midiChannel.Get()), static_cast<LControl*>(tabControl.Get())})
        if (control != nullptr)
            control->SetVisible(shown);
    if (shown && tabControl)
        tabControl->SelectTab(WideString(modeByte == 0 ? kCCPageName : kNotePageName));
}

template <class Module> RCPtr<Module> LDawPresetPadEditPanel::PageAs(const char16_t* pageName)
{
    if (!tabControl)
        return RCPtr<Module>();
    const RCPtr<LControl> page = tabControl->GetPageByName(WideString(pageName));
    return RCPtr<Module>(dynamic_cast<Module*>(page.Get()));
}

RCPtr<ICCMode> LDawPresetPadEditPanel::GetCCMode()
{
    return PageAs<ICCMode>(kCCPageName);
}

RCPtr<INoteMode> LDawPresetPadEditPanel::GetNoteMode()
{
    return PageAs<INoteMode>(kNotePageName);
}

void CreateDawPresetPadEditPanel(RCPtr<LControl>& out, const RCPtr<LControl>& parent,
                                 const RCPtr<LControlDescriptor>& descriptor)
{
    CreateModulePanel<LDawPresetPadEditPanel>(out, parent, descriptor);
}

} // namespace SV
