#include "editor/panels/user/UserPresetArpEditPanel.h"

#include "editor/panels/user/ArpStepEditPanel.h"
#include "editor/panels/user/KeyboardPageSupport.h"
#include "editor/panels/user/VariantBufferSetterParameterPanel.h"

namespace SV
{

namespace
{

constexpr const char* kInitializeFunction = "LUserPresetArpEditPanel::Initialize";

// The settings in the order they are sought, with their offsets.
struct SettingName
{
    const char16_t* name;
    int32_t offset;
};
constexpr SettingName kSettings[] = {
    {u"arpOnOff", 1}, {u"latch", 6}, {u"type", 7},      {u"octave", 5},  {u"gate", 8},
    {u"swing", 9},    {u"split", 4}, {u"startNote", 2}, {u"endNote", 3}, {u"midiChannel", 0},
};

} // namespace

LUserPresetArpEditPanel::LUserPresetArpEditPanel(const RCPtr<LControl>& parent, const WideString& name)
    : TModulePanel<LUserPresetArpEditPanel, LScrollView>(parent, name)
{
}

LUserPresetArpEditPanel::~LUserPresetArpEditPanel() = default;

SVRESULT LUserPresetArpEditPanel::Initialize()
{
    bool tableMade = false;
    const SVRESULT result = InitializeModulePanel(tableMade);
    if (IsFailedResult(result))
        return result;
    if (!tableMade)
        return E_FAIL;
    for (const SettingName& setting : kSettings)
    {
        auto& child = settings[size_t(setting.offset)];
        child = RequireChild<LVariantBufferSetterParameterPanel>(*this, setting.name, kInitializeFunction);
        if (setting.offset == kStartNoteOffset)
            RelabelFromTable(*child, kStartNoteLabelID);
        else if (setting.offset == kEndNoteOffset)
            RelabelFromTable(*child, kEndNoteLabelID);
    }
    CutChannelItems(*settings[kChannelOffset]);
    SetParameterRange(*settings[1], 0.0, 1.0);
    SetParameterRange(*settings[6], 0.0, 1.0);
    SetParameterRange(*settings[8], kLowestGate, kHighestGate);
    settings[8]->SetValueOffset(kGateOffset);
    stepArea = FindChildByName(WideString(kStepAreaName));
    if (stepArea)
        for (int32_t k = 0; k < kStepCount; ++k)
            steps[size_t(k)] =
                FindChildAs<LArpStepEditPanel>(*stepArea, WideString::Format(u"arpStep%d", k + 1).GetData());
    return result;
}

RCPtr<IArpStep> LUserPresetArpEditPanel::GetArpStep(int32_t index)
{
    if (index < 0 || index >= kStepCount)
        return {};
    return RCPtr<IArpStep>(steps[size_t(index)].Get());
}

LVariantBufferSetterParameterPanel* LUserPresetArpEditPanel::GetSetting(int32_t offset) const noexcept
{
    if (offset < 0 || offset >= IUserArp::OwnParamCount)
        return nullptr;
    return settings[size_t(offset)].Get();
}

void LUserPresetArpEditPanel::SetFirstParamID(LParameterizedModule* parent, int32_t firstParamID,
                                              int32_t index)
{
    IUserArp::SetFirstParamID(parent, firstParamID, index);
    for (int32_t offset = 0; offset < IUserArp::OwnParamCount; ++offset)
        if (settings[size_t(offset)])
            settings[size_t(offset)]->SetParamDescriptor(ParamDescriptor(firstParamID + offset));
    SetKeySelectorOffsets(settings[kStartNoteOffset].Get(), settings[kEndNoteOffset].Get());
}

SVRESULT LUserPresetArpEditPanel::SetParamValueLocal(const ParamDescriptor& descriptor, const Variant& value,
                                                     bool)
{
    const int64_t offset = int64_t(descriptor.paramID) - int64_t(GetFirstParamID());
    if (offset < 0 || offset >= IUserArp::OwnParamCount)
        return 0;
    const RCPtr<LControl> keep(this);
    if (offset == kSplitOffset)
    {
        ShowSplit(settings[kSplitOffset].Get(), settings[kStartNoteOffset].Get(),
                  settings[kEndNoteOffset].Get(), value);
        return 0;
    }
    if (offset == kTypeOffset && DeviceByte(value) == kIgnoredType)
        return 0;
    if (LVariantBufferSetterParameterPanel* setting = settings[size_t(offset)].Get())
        setting->SetBufferValue(value);
    return 0;
}

void CreateUserPresetArpEditPanel(RCPtr<LControl>& out, const RCPtr<LControl>& parent,
                                  const RCPtr<LControlDescriptor>& descriptor)
{
    CreateModulePanel<LUserPresetArpEditPanel>(out, parent, descriptor);
}

} // namespace SV
