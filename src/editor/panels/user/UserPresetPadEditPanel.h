// LUserPresetPadEditPanel: the edit panel of a user-preset pad (the device
// model's IUserPad block of 38 ids), one instance on the user page that the
// screen rebinds to whichever of the 64 pads is selected.  Skin class
// "PresetEditor.PadUserPresetEditPanel" (the host's "pad").
//
// Children, found by name:
//   "label"        the header ("Bank %d, Pad %d"), looked up each time it is
//                  written;
//   "midiChannel"  one-parameter control, offset +0 (all 22 channel items);
//   "color1"       one-parameter control, offset +1 (14 colours);
//   "color2"       one-parameter control, offset +2;
//   "mode"         one-parameter control, offset +3 ("CC" to "Zone");
//   "tabControl"   its pages are the module twins of the pad's eight mode
//                  blocks: "cc" +4, "ccCycle" +7, "ccIncDec" +13, "program"
//                  +17, "programCycle" +20, "programIncDec" +25, "note" +28
//                  and "zone" +34.  The tab buttons are hidden: the mode
//                  value chooses the page.
// A missing child (checked in the order midiChannel, mode, color1, color2,
// tabControl) throws "Cannot find child NAME"
// (LUserPresetPadEditPanel::Initialize).
//
// Values of offsets 4 to 37 go through the page getters to the pages; this
// panel's own SetParamValueLocal takes offsets 0 to 3 only.  The mode byte
// (one byte at +3, read unsigned) 0 to 7 selects its page; anything else
// leaves the page.  A new mode picked by the user reaches the engine first;
// the page changes when the engine's change comes back.
//
// Header: its "LABEL" with index / pads per bank + 1 and index % pads per
// bank + 1.  Pads per bank is 16, or the skin's create parameter
// CONTROLS_PER_BANK when that is a number from 1 to 64.
//
// User-interface thread only.
#pragma once

#include "device/generated/UserPad.h"
#include "editor/panels/shared/PadModePages.h"

#include <cstdint>

namespace SV
{

class LControlDescriptor;

class LUserPresetPadEditPanel : public TPadEditPanel<LUserPresetPadEditPanel, IUserPad>
{
public:
    // The pages in mode order (mode byte 0 to 7).
    static constexpr const char16_t* kPageNames[] = {
        u"cc", u"ccCycle", u"ccIncDec", u"program", u"programCycle", u"programIncDec", u"note", u"zone"};
    static constexpr int32_t kModeCount = 8;
    // The channel list is the skin's.
    static constexpr int32_t kChannelCount = 0;
    static constexpr const char* kInitializeFunction = "LUserPresetPadEditPanel::Initialize";
    static constexpr const char* kSetHeaderLabelTextFunction = "LUserPresetPadEditPanel::SetHeaderLabelText";

    // No mode hides anything.
    static constexpr ModePageRule PadRule() noexcept { return ModePageRule{kPageNames, 0, false}; }

    LUserPresetPadEditPanel(const RCPtr<LControl>& parent, const WideString& name);

    // The page a mode byte selects (0 to 7); null for any other byte.
    static const char16_t* PageOfMode(int32_t modeByte) noexcept;

    // The tab control's page of that name as the mode's module; null when
    // the page is missing or of another class.
    using IUserPad::GetCCMode;
    RCPtr<ICCMode> GetCCMode() override;
    using IUserPad::GetCCCycleMode;
    RCPtr<ICCCycleMode> GetCCCycleMode() override;
    using IUserPad::GetCCIncDecMode;
    RCPtr<ICCIncDecMode> GetCCIncDecMode() override;
    using IUserPad::GetProgramMode;
    RCPtr<IProgramMode> GetProgramMode() override;
    using IUserPad::GetProgramCycleMode;
    RCPtr<IProgramCycleMode> GetProgramCycleMode() override;
    using IUserPad::GetProgramIncDecMode;
    RCPtr<IProgramIncDecMode> GetProgramIncDecMode() override;
    using IUserPad::GetNoteMode;
    RCPtr<IUserPresetPadNoteMode> GetNoteMode() override;
    using IUserPad::GetZoneControl;
    RCPtr<IUserPresetPadZoneControl> GetZoneControl() override;

protected:
    ~LUserPresetPadEditPanel() override;
};

void CreateUserPresetPadEditPanel(RCPtr<LControl>& out, const RCPtr<LControl>& parent,
                                  const RCPtr<LControlDescriptor>& descriptor);

} // namespace SV
