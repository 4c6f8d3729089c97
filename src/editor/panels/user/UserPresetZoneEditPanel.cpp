#include "editor/panels/user/UserPresetZoneEditPanel.h"

#include "editor/panels/user/KeyboardPageSupport.h"
#include "editor/panels/user/VariantBufferSetterParameterPanel.h"
#include "framework/controls/Label.h"

namespace SV
{

namespace
{

constexpr const char* kInitializeFunction = "LUserPresetZoneEditPanel::Initialize";

struct SettingName
{
    const char16_t* name;
    int32_t offset;
};
// Sought in this order (after each key selector its label is set).
constexpr SettingName kSettings[] = {
    {u"enabled", 1},   {u"midiChannel", 0}, {u"program", 2}, {u"msb", 3},       {u"lsb", 4},
    {u"startNote", 5}, {u"endNote", 6},     {u"octave", 7},  {u"transpose", 8},
};

} // namespace

LUserPresetZoneEditPanel::LUserPresetZoneEditPanel(const RCPtr<LControl>& parent, const WideString& name)
    : TModulePanel<LUserPresetZoneEditPanel, LScrollView>(parent, name)
{
}

LUserPresetZoneEditPanel::~LUserPresetZoneEditPanel() = default;

SVRESULT LUserPresetZoneEditPanel::Initialize()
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
        {
            RelabelFromTable(*child, kStartNoteLabelID);
        }
        else if (setting.offset == kEndNoteOffset)
        {
            RelabelFromTable(*child, kEndNoteLabelID);
            if (!FindChildAs<LLabel>(*child, kNoteLabelName))
                ThrowMissingChild(WideString(u"endNote->controlNameLabel"), kInitializeFunction);
        }
        else if (setting.offset == kOctaveOffset)
        {
            SetParameterRange(*child, -5.0, 5.0);
            child->SetValueOffset(5.0);
        }
        else if (setting.offset == kTransposeOffset)
        {
            SetParameterRange(*child, -12.0, 12.0);
            child->SetValueOffset(12.0);
        }
    }
    CutChannelItems(*settings[kChannelOffset]);
    SetParameterRange(*settings[kEnabledOffset], 0.0, 1.0);
    return result;
}

LVariantBufferSetterParameterPanel* LUserPresetZoneEditPanel::GetSetting(int32_t offset) const noexcept
{
    return offset >= 0 && offset < IUserZone::OwnParamCount ? settings[size_t(offset)].Get() : nullptr;
}

void LUserPresetZoneEditPanel::SetFirstParamID(LParameterizedModule* parent, int32_t firstParamID,
                                               int32_t index)
{
    IUserZone::SetFirstParamID(parent, firstParamID, index);
    for (int32_t offset = 0; offset < IUserZone::OwnParamCount; ++offset)
        if (settings[size_t(offset)])
            settings[size_t(offset)]->SetParamDescriptor(ParamDescriptor(firstParamID + offset));
    SetKeySelectorOffsets(settings[kStartNoteOffset].Get(), settings[kEndNoteOffset].Get());
}

SVRESULT LUserPresetZoneEditPanel::SetParamValueLocal(const ParamDescriptor& descriptor, const Variant& value,
                                                      bool)
{
    const int64_t offset = int64_t(descriptor.paramID) - int64_t(GetFirstParamID());
    if (offset < 0 || offset >= IUserZone::OwnParamCount)
        return 0;
    const RCPtr<LControl> keep(this);
    if (settings[size_t(offset)])
        settings[size_t(offset)]->SetBufferValue(value);
    if (offset == kStartNoteOffset || offset == kEndNoteOffset)
        noteOrderCheck.Arm(*this);
    return 0;
}

SVRESULT LUserPresetZoneEditPanel::OnIdle()
{
    noteOrderCheck.Poll(*this, GetFirstParamID() + kStartNoteOffset, GetFirstParamID() + kEndNoteOffset,
                        settings[kStartNoteOffset].Get());
    return TModulePanel::OnIdle();
}

SVRESULT LUserPresetZoneEditPanel::Detach()
{
    noteOrderCheck.Disarm(*this);
    return TModulePanel::Detach();
}

void CreateUserPresetZoneEditPanel(RCPtr<LControl>& out, const RCPtr<LControl>& parent,
                                   const RCPtr<LControlDescriptor>& descriptor)
{
    CreateModulePanel<LUserPresetZoneEditPanel>(out, parent, descriptor);
}

} // namespace SV
