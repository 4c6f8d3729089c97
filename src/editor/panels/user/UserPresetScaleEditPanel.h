// LUserPresetScaleEditPanel: the scale page of the user preset's keyboard
// edit panel ("PresetEditor.ScaleModeUserPresetEditPanel", page "scale"),
// the twin of the model's IUserScale block (ids 3873..3879, the last of
// the preset).  One-parameter controls by offset from the first id:
//   +0 "midiChannel"  the 22 channel items
//   +1 "scaleOnOff"   toggle 0..1
//   +2 "startNote"    "FIRST", a key (byte = item + the lowest key's note)
//   +3 "endNote"      "LAST", the same
//   +4 "split"        "Off", "On": FIRST and LAST show only while on
//   +5 "rootNote"     "C".."B"
//   +6 "scale"        "Chromatic".."Whole Tone" (16)
// A first-note or last-note value arms the deferred note-order check
// (NoteOrderCheck).  A missing child (or one of another class) throws
// "Cannot find child NAME" (LUserPresetScaleEditPanel::Initialize).
//
// User-interface thread only.
#pragma once

#include "device/generated/UserScale.h"
#include "editor/panels/user/KeyboardPagePanel.h"

#include <cstdint>

namespace SV
{

class LControlDescriptor;

class LUserPresetScaleEditPanel
    : public TKeyboardPagePanel<LUserPresetScaleEditPanel, IUserScale,
                                KeyboardPageShape{IUserScale::OwnParamCount, 2, 4, true}>
{
public:
    static constexpr const char* kInitializeFunction = "LUserPresetScaleEditPanel::Initialize";

    LUserPresetScaleEditPanel(const RCPtr<LControl>& parent, const WideString& name);

protected:
    ~LUserPresetScaleEditPanel() override;

    void SetUpChildren() override;
};

void CreateUserPresetScaleEditPanel(RCPtr<LControl>& out, const RCPtr<LControl>& parent,
                                    const RCPtr<LControlDescriptor>& descriptor);

} // namespace SV
