#include "editor/panels/user/UserPresetChordEditPanel.h"

#include "editor/panels/user/ChordModeNoteVariantBufferSetterParameterPanel.h"
#include "editor/panels/user/KeyboardPageSupport.h"
#include "editor/panels/user/VariantBufferSetterParameterPanel.h"

namespace SV
{

namespace
{

constexpr const char* kInitializeFunction = "LUserPresetChordEditPanel::Initialize";

struct SettingName
{
    const char16_t* name;
    int32_t offset;
};
// Sought in this order: the first missing one is reported.
constexpr SettingName kLeadingSettings[] = {
    {u"chordOnOff", 1},    {u"midiChannel", 0}, {u"mode", 6},
    {u"smartRootNote", 5}, {u"scale", 7},       {u"voicings", 8},
};
constexpr SettingName kTrailingSettings[] = {{u"split", 4}, {u"startNote", 2}, {u"endNote", 3}};

} // namespace

LUserPresetChordEditPanel::LUserPresetChordEditPanel(const RCPtr<LControl>& parent, const WideString& name)
    : TModulePanel<LUserPresetChordEditPanel, LScrollView>(parent, name)
{
}

LUserPresetChordEditPanel::~LUserPresetChordEditPanel() = default;

SVRESULT LUserPresetChordEditPanel::Initialize()
{
    bool tableMade = false;
    const SVRESULT result = InitializeModulePanel(tableMade);
    if (IsFailedResult(result))
        return result;
    if (!tableMade)
        return E_FAIL;
    for (const SettingName& setting : kLeadingSettings)
        settings[size_t(setting.offset)] =
            RequireChild<LVariantBufferSetterParameterPanel>(*this, setting.name, kInitializeFunction);
    for (int32_t n = 1; n <= kUserNoteCount; ++n)
        userNotes[size_t(n - 1)] = RequireChild<LChordModeNoteVariantBufferSetterParameterPanel>(
            *this, WideString::Format(u"userChordNote%d", n).GetData(), kInitializeFunction);
    for (const SettingName& setting : kTrailingSettings)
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

LVariantBufferSetterParameterPanel* LUserPresetChordEditPanel::GetSetting(int32_t offset) const noexcept
{
    return offset >= 0 && offset < kSettingCount ? settings[size_t(offset)].Get() : nullptr;
}

LChordModeNoteVariantBufferSetterParameterPanel*
LUserPresetChordEditPanel::GetUserNote(int32_t n) const noexcept
{
    return n >= 1 && n <= kUserNoteCount ? userNotes[size_t(n - 1)].Get() : nullptr;
}

LParameterChildPanel* LUserPresetChordEditPanel::GetChildAt(int32_t offset) const noexcept
{
    if (offset >= kFirstUserNoteOffset)
        return GetUserNote(offset - kFirstUserNoteOffset + 1);
    return GetSetting(offset);
}

void LUserPresetChordEditPanel::SetFirstParamID(LParameterizedModule* parent, int32_t firstParamID,
                                                int32_t index)
{
    IUserChord::SetFirstParamID(parent, firstParamID, index);
    for (int32_t offset = 0; offset < IUserChord::OwnParamCount; ++offset)
        if (LParameterChildPanel* child = GetChildAt(offset))
            child->SetParamDescriptor(ParamDescriptor(firstParamID + offset));
    for (int32_t n = 1; n <= kUserNoteCount; ++n)
        if (LChordModeNoteVariantBufferSetterParameterPanel* note = GetUserNote(n))
            note->SetLabelText(WideString::Format(u"NOTE %d", n));
    SetKeySelectorOffsets(settings[kStartNoteOffset].Get(), settings[kEndNoteOffset].Get());
}

void LUserPresetChordEditPanel::ShowMode(bool custom)
{
    for (const auto& note : userNotes)
        if (note)
            note->SetVisible(custom);
    for (const int32_t offset : {kScaleOffset, kVoicingsOffset, kRootOffset})
        if (settings[size_t(offset)])
            settings[size_t(offset)]->SetVisible(!custom);
}

SVRESULT LUserPresetChordEditPanel::SetParamValueLocal(const ParamDescriptor& descriptor,
                                                       const Variant& value, bool)
{
    const int64_t offset = int64_t(descriptor.paramID) - int64_t(GetFirstParamID());
    if (offset < 0 || offset >= IUserChord::OwnParamCount)
        return 0;
    const RCPtr<LControl> keep(this);
    switch (offset)
    {
    case kSplitOffset:
        ShowSplit(settings[kSplitOffset].Get(), settings[kStartNoteOffset].Get(),
                  settings[kEndNoteOffset].Get(), value);
        break;
    case kModeOffset:
        if (settings[kModeOffset] && !IsFailedResult(settings[kModeOffset]->SetBufferValue(value)))
            ShowMode(DeviceByte(value).value_or(0) != 0);
        break;
    case kStartNoteOffset:
    case kEndNoteOffset:
        if (settings[size_t(offset)])
            settings[size_t(offset)]->SetBufferValue(value);
        noteOrderCheck.Arm(*this);
        break;
    default:
        if (LParameterChildPanel* child = GetChildAt(int32_t(offset)))
            child->SetBufferValue(value);
        break;
    }
    return 0;
}

SVRESULT LUserPresetChordEditPanel::OnIdle()
{
    noteOrderCheck.Poll(*this, GetFirstParamID() + kStartNoteOffset, GetFirstParamID() + kEndNoteOffset,
                        settings[kStartNoteOffset].Get());
    return TModulePanel::OnIdle();
}

SVRESULT LUserPresetChordEditPanel::Detach()
{
    noteOrderCheck.Disarm(*this);
    return TModulePanel::Detach();
}

void CreateUserPresetChordEditPanel(RCPtr<LControl>& out, const RCPtr<LControl>& parent,
                                    const RCPtr<LControlDescriptor>& descriptor)
{
    CreateModulePanel<LUserPresetChordEditPanel>(out, parent, descriptor);
}

} // namespace SV
