// LUserPresetChordEditPanel: the chord page of the user preset's keyboard
// edit panel ("PresetEditor.ChordModeUserPresetEditPanel", page "chord"),
// the twin of the model's IUserChord block (ids 3858..3872 in the preset).
// Children by offset from the first id:
//   +0 "midiChannel"     the 22 channel items
//   +1 "chordOnOff"      toggle 0..1
//   +2 "startNote"       "FIRST", a key (byte = item + the lowest key's note)
//   +3 "endNote"         "LAST", the same
//   +4 "split"           "Off", "On": FIRST and LAST show only while on
//   +5 "smartRootNote"   "C".."B"
//   +6 "mode"            "Smart" shows ROOT, SCALE and VOICES; "Custom"
//                        (any byte but 0) the six notes instead
//   +7 "scale"           "Major", "Minor"
//   +8 "voicings"        "1,3,5".."Random"
//   +9..+14 "userChordNote1".."userChordNote6", the chord-note selectors
//                        labelled "NOTE 1".."NOTE 6"
// A first-note or last-note value arms the deferred note-order check
// (NoteOrderCheck): a first note above the last becomes the last.
// A missing child (or one of another class) throws "Cannot find child
// NAME" (LUserPresetChordEditPanel::Initialize).
//
// User-interface thread only.
#pragma once

#include "device/generated/UserChord.h"
#include "editor/panels/user/KeyboardPagePanel.h"

#include <array>
#include <cstdint>

namespace SV
{

class LChordModeNoteVariantBufferSetterParameterPanel;
class LControlDescriptor;

class LUserPresetChordEditPanel
    : public TKeyboardPagePanel<LUserPresetChordEditPanel, IUserChord, KeyboardPageShape{9, 2, 4, true}>
{
public:
    static constexpr const char* kInitializeFunction = "LUserPresetChordEditPanel::Initialize";
    static constexpr int32_t kUserNoteCount = 6;
    static constexpr int32_t kRootOffset = 5;
    static constexpr int32_t kModeOffset = 6;
    static constexpr int32_t kScaleOffset = 7;
    static constexpr int32_t kVoicingsOffset = 8;
    static constexpr int32_t kFirstUserNoteOffset = 9;

    LUserPresetChordEditPanel(const RCPtr<LControl>& parent, const WideString& name);

    // Binds the children, then labels the user notes "NOTE 1".."NOTE 6".
    void SetFirstParamID(LParameterizedModule* parent, int32_t firstParamID, int32_t index) override;

    // The child of offset 0..14 (a setting or a user note); null otherwise.
    LParameterChildPanel* GetChildAt(int32_t offset) const noexcept override;
    LChordModeNoteVariantBufferSetterParameterPanel* GetUserNote(int32_t n) const noexcept;

protected:
    ~LUserPresetChordEditPanel() override;

    void SetUpChildren() override;
    // The mode also shows its own settings or the user notes.
    void ShowValue(int32_t offset, const Variant& value) override;

private:
    void ShowMode(bool custom);

    std::array<RCPtr<LChordModeNoteVariantBufferSetterParameterPanel>, kUserNoteCount> userNotes;
};

void CreateUserPresetChordEditPanel(RCPtr<LControl>& out, const RCPtr<LControl>& parent,
                                    const RCPtr<LControlDescriptor>& descriptor);

} // namespace SV
