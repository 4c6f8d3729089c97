#include "editor/panels/user/UserPresetScaleEditPanel.h"

#include "editor/panels/user/KeyboardPageSupport.h"
#include "editor/panels/user/VariantBufferSetterParameterPanel.h"

namespace SV
{

namespace
{

constexpr const char* kInitializeFunction = "LUserPresetScaleEditPanel::Initialize";

struct SettingName
{
    const char16_t* name;
    int32_t offset;
};
// Sought in this order: the first missing one is reported.
constexpr SettingName kSettings[] = {
    {u"scaleOnOff", 1}, {u"midiChannel", 0}, {u"scale", 6},    {u"split", 4},
    {u"startNote", 2},  {u"endNote", 3},     {u"rootNote", 5},
};

} // namespace

LUserPresetScaleEditPanel::LUserPresetScaleEditPanel(const RCPtr<LControl>& parent, const WideString& name)
    : TModulePanel<LUserPresetScaleEditPanel, LScrollView>(parent, name)
{
}

LUserPresetScaleEditPanel::~LUserPresetScaleEditPanel() = default;

SVRESULT LUserPresetScaleEditPanel::Initialize()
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
    SetParameterRange(*settings[1], 0.0, 1.0);
    return result;
}

LVariantBufferSetterParameterPanel* LUserPresetScaleEditPanel::GetSetting(int32_t offset) const noexcept
{
    return offset >= 0 && offset < IUserScale::OwnParamCount ? settings[size_t(offset)].Get() : nullptr;
}

void LUserPresetScaleEditPanel::SetFirstParamID(LParameterizedModule* parent, int32_t firstParamID,
                                                int32_t index)
{
    IUserScale::SetFirstParamID(parent, firstParamID, index);
    for (int32_t offset = 0; offset < IUserScale::OwnParamCount; ++offset)
        if (settings[size_t(offset)])
            settings[size_t(offset)]->SetParamDescriptor(ParamDescriptor(firstParamID + offset));
    SetKeySelectorOffsets(settings[kStartNoteOffset].Get(), settings[kEndNoteOffset].Get());
}

SVRESULT LUserPresetScaleEditPanel::SetParamValueLocal(const ParamDescriptor& descriptor,
                                                       const Variant& value, bool)
{
    const int64_t offset = int64_t(descriptor.paramID) - int64_t(GetFirstParamID());
    if (offset < 0 || offset >= IUserScale::OwnParamCount)
        return 0;
    const RCPtr<LControl> keep(this);
    if (offset == kSplitOffset)
    {
        ShowSplit(settings[kSplitOffset].Get(), settings[kStartNoteOffset].Get(),
                  settings[kEndNoteOffset].Get(), value);
        return 0;
    }
    if (settings[size_t(offset)])
        settings[size_t(offset)]->SetBufferValue(value);
    if (offset == kStartNoteOffset || offset == kEndNoteOffset)
        noteOrderCheck.Arm(*this);
    return 0;
}

SVRESULT LUserPresetScaleEditPanel::OnIdle()
{
    noteOrderCheck.Poll(*this, GetFirstParamID() + kStartNoteOffset, GetFirstParamID() + kEndNoteOffset,
                        settings[kStartNoteOffset].Get());
    return TModulePanel::OnIdle();
}

SVRESULT LUserPresetScaleEditPanel::Detach()
{
    noteOrderCheck.Disarm(*this);
    return TModulePanel::Detach();
}

void CreateUserPresetScaleEditPanel(RCPtr<LControl>& out, const RCPtr<LControl>& parent,
                                    const RCPtr<LControlDescriptor>& descriptor)
{
    CreateModulePanel<LUserPresetScaleEditPanel>(out, parent, descriptor);
}

} // namespace SV
