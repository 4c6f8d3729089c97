/*
 * Builds the chord page and keeps it in step with the values that arrive for it. SetUpChildren
 * must run first: it fills the inherited settings array and userNotes, which the other methods
 * index by parameter offset. SetFirstParamID then binds the page to a block and captions the
 * notes, and ShowValue takes incoming values. A mode value also goes through ShowMode, which swaps
 * the scale, voicings and root controls for the six user notes.
 */
#include "editor/panels/user/UserPresetChordEditPanel.h"

#include "editor/panels/user/ChordModeNoteVariantBufferSetterParameterPanel.h"

namespace SV
{

namespace
{

// Sought in this order (the user notes between the two lists): the first
// missing one is reported.
constexpr KeyboardPageSetting kLeadingSettings[] = {
    {u"chordOnOff", 1},    {u"midiChannel", 0}, {u"mode", 6},
    {u"smartRootNote", 5}, {u"scale", 7},       {u"voicings", 8},
};
constexpr KeyboardPageSetting kTrailingSettings[] = {{u"split", 4}, {u"startNote", 2}, {u"endNote", 3}};

} // namespace

LUserPresetChordEditPanel::LUserPresetChordEditPanel(const RCPtr<LControl>& parent, const WideString& name)
    : TKeyboardPagePanel(parent, name)
{
}

LUserPresetChordEditPanel::~LUserPresetChordEditPanel() = default;

void LUserPresetChordEditPanel::SetUpChildren()
{
    // The user notes are bound between the two lists, so if both "voicings" and "userChordNote1"
    // are missing, "voicings" is the one reported.
    RequireSettings(kLeadingSettings);
    for (int32_t n = 1; n <= kUserNoteCount; ++n)
        userNotes[size_t(n - 1)] = RequireChild<LChordModeNoteVariantBufferSetterParameterPanel>(
            *this, WideString::Format(u"userChordNote%d", n).GetData(), kInitializeFunction);
    RequireSettings(kTrailingSettings);
    // Offset 1 is "chordOnOff". It is dereferenced unchecked, which relies on the leading list
    // having been bound above.
    SetParameterRange(*settings[1], 0.0, 1.0);
}

LChordModeNoteVariantBufferSetterParameterPanel*
LUserPresetChordEditPanel::GetUserNote(int32_t n) const noexcept
{
    // Notes count from 1 and the array from 0, so 1 and 6 are the limits; 0 and 7 give null.
    return n >= 1 && n <= kUserNoteCount ? userNotes[size_t(n - 1)].Get() : nullptr;
}

LParameterChildPanel* LUserPresetChordEditPanel::GetChildAt(int32_t offset) const noexcept
{
    // Offset 9 becomes note 1 and offset 14 note 6. Offset 15 becomes note 7, which GetUserNote
    // turns into null.
    if (offset >= kFirstUserNoteOffset)
        return GetUserNote(offset - kFirstUserNoteOffset + 1);
    return GetSetting(offset);
}

void LUserPresetChordEditPanel::SetFirstParamID(LParameterizedModule* parent, int32_t firstParamID,
                                                int32_t index)
{
    TKeyboardPagePanel::SetFirstParamID(parent, firstParamID, index);
    for (int32_t n = 1; n <= kUserNoteCount; ++n)
        if (LChordModeNoteVariantBufferSetterParameterPanel* note = GetUserNote(n))
            note->SetLabelText(WideString::Format(u"NOTE %d", n));
}

void LUserPresetChordEditPanel::ShowMode(bool custom)
{
    // Both groups are set on every call, so no control keeps the visibility of the previous mode.
    // Unbound controls are skipped.
    for (const auto& note : userNotes)
        if (note)
            note->SetVisible(custom);
    for (const int32_t offset : {kScaleOffset, kVoicingsOffset, kRootOffset})
        if (settings[size_t(offset)])
            settings[size_t(offset)]->SetVisible(!custom);
}

void LUserPresetChordEditPanel::ShowValue(int32_t offset, const Variant& value)
{
    // The mode control must accept the value before the layout follows it; on failure the visible
    // group stays as it was. A value that yields no byte counts as 0 and shows the smart settings,
    // while a byte of 2 shows the notes.
    if (offset != kModeOffset)
        TKeyboardPagePanel::ShowValue(offset, value);
    else if (settings[kModeOffset] && !IsFailedResult(settings[kModeOffset]->SetBufferValue(value)))
        ShowMode(DeviceByte(value).value_or(0) != 0);
}

void CreateUserPresetChordEditPanel(RCPtr<LControl>& out, const RCPtr<LControl>& parent,
                                    const RCPtr<LControlDescriptor>& descriptor)
{
    CreateModulePanel<LUserPresetChordEditPanel>(out, parent, descriptor);
}

} // namespace SV
