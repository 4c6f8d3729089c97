// LUserPresetZoneEditPanel: one keyboard zone of the user preset
// ("PresetEditor.KeyboardZoneUserPresetEditPanel", pages "zone1".."zone4"
// of the keyboard edit panel), the twin of the model's IUserZone block;
// zone n has the first id 3780 + 9 (n - 1) and the index n - 1.
// One-parameter controls by offset from the first id:
//   +0 "midiChannel"  "Global", "Channel 1".."Channel 16" (17 items)
//   +1 "enabled"      toggle 0..1
//   +2 "program"      0..127
//   +3 "msb"          0..127
//   +4 "lsb"          0..127
//   +5 "startNote"    "FIRST", a key (byte = item + the lowest key's note)
//   +6 "endNote"      "LAST", the same
//   +7 "octave"       -5..5 (byte = shown + 5)
//   +8 "transpose"    -12..12 (byte = shown + 12)
// Nothing is hidden or shown.  A first-note or last-note value arms the
// zone's own deferred note-order check (NoteOrderCheck).  A missing child
// (or one of another class) throws "Cannot find child NAME", a missing
// label of endNote "Cannot find child endNote->controlNameLabel"
// (LUserPresetZoneEditPanel::Initialize).
//
// User-interface thread only.
#pragma once

#include "device/generated/UserZone.h"
#include "editor/panels/user/KeyboardPagePanel.h"

#include <cstdint>

namespace SV
{

class LControlDescriptor;

class LUserPresetZoneEditPanel
    : public TKeyboardPagePanel<LUserPresetZoneEditPanel, IUserZone,
                                KeyboardPageShape{IUserZone::OwnParamCount, 5, -1, true}>
{
public:
    static constexpr const char* kInitializeFunction = "LUserPresetZoneEditPanel::Initialize";
    static constexpr int32_t kChannelOffset = 0;
    static constexpr int32_t kEnabledOffset = 1;
    static constexpr int32_t kOctaveOffset = 7;
    static constexpr int32_t kTransposeOffset = 8;

    LUserPresetZoneEditPanel(const RCPtr<LControl>& parent, const WideString& name);

protected:
    ~LUserPresetZoneEditPanel() override;

    void SetUpChildren() override;
};

void CreateUserPresetZoneEditPanel(RCPtr<LControl>& out, const RCPtr<LControl>& parent,
                                   const RCPtr<LControlDescriptor>& descriptor);

} // namespace SV
