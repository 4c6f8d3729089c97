// LUserPresetArpEditPanel: the arpeggiator page of the user preset's
// keyboard edit panel ("PresetEditor.ArpUserPresetEditPanel", page "arp"),
// the twin of the model's IUserArp block (ids 3816..3857 in the preset).
// One-parameter controls by offset from the first id:
//   +0 "midiChannel"  "Global", "Channel 1".."Channel 16" (17 items)
//   +1 "arpOnOff"     toggle 0..1
//   +2 "startNote"    "FIRST", a key "C (1)".."C (5)" (byte = item + the
//   +3 "endNote"      "LAST"   lowest key's note, 36 here)
//   +4 "split"        "Off", "On": FIRST and LAST show only while on
//   +5 "octave"       "0".."3"
//   +6 "latch"        toggle 0..1
//   +7 "type"         "Up".."Chord" (bytes 0..6; a 7 changes nothing)
//   +8 "gate"         5..100 (byte = shown - 5)
//   +9 "swing"        "50%".."75%"
// Then the sixteen steps, step k at +10 + 2k: the panels "arpStep1" ..
// "arpStep16" (LArpStepEditPanel) inside the plain panel "userArp", which
// stays shown whatever the type.  Step values reach the step panels
// directly (FindModule routes them there).  A missing child (or one of
// another class) throws "Cannot find child NAME"
// (LUserPresetArpEditPanel::Initialize).
//
// User-interface thread only.
#pragma once

#include "device/generated/UserArp.h"
#include "editor/panels/user/KeyboardPagePanel.h"

#include <array>
#include <cstdint>

namespace SV
{

class LArpStepEditPanel;
class LControlDescriptor;

class LUserPresetArpEditPanel
    : public TKeyboardPagePanel<LUserPresetArpEditPanel, IUserArp,
                                KeyboardPageShape{IUserArp::OwnParamCount, 2, 4, false}>
{
public:
    static constexpr const char* kInitializeFunction = "LUserPresetArpEditPanel::Initialize";
    static constexpr int32_t kStepCount = 16;
    static constexpr const char16_t* kStepAreaName = u"userArp";
    static constexpr int32_t kChannelOffset = 0;
    static constexpr int32_t kTypeOffset = 7;
    static constexpr int32_t kFirstStepOffset = 10;
    // The type byte that has no item and changes nothing.
    static constexpr uint8_t kIgnoredType = 7;
    static constexpr double kLowestGate = 5.0;
    static constexpr double kHighestGate = 100.0;
    static constexpr double kGateOffset = -5.0;

    LUserPresetArpEditPanel(const RCPtr<LControl>& parent, const WideString& name);

    using IUserArp::GetArpStep;
    // The step panel of index 0..15; empty otherwise.
    RCPtr<IArpStep> GetArpStep(int32_t index) override;

    const RCPtr<LControl>& GetStepArea() const noexcept { return stepArea; }

protected:
    ~LUserPresetArpEditPanel() override;

    void SetUpChildren() override;
    // A type byte without an item is not shown.
    void ShowValue(int32_t offset, const Variant& value) override;

private:
    RCPtr<LControl> stepArea;
    std::array<RCPtr<LArpStepEditPanel>, kStepCount> steps;
};

void CreateUserPresetArpEditPanel(RCPtr<LControl>& out, const RCPtr<LControl>& parent,
                                  const RCPtr<LControlDescriptor>& descriptor);

} // namespace SV
