// LDawPresetPadEditPanel: the edit panel of a DAW pad (the device model's
// IDawPad block of 11 ids), one instance on the DAW page that the host
// rebinds to whichever pad is selected.  Skin class
// "PresetEditor.PadDawPresetEditPanel" (the host's "padEditPanel").
//
// Children, found by name:
//   "label"        the header, looked up each time it is written;
//   "midiChannel"  one-parameter control, offset +0, its list cut to the
//                  17 items "Global" and "Channel 1" to "Channel 16";
//   "color1"       one-parameter control, offset +1 (14 colours);
//   "color2"       one-parameter control, offset +2;
//   "mode"         one-parameter control, offset +3 ("CC", "Note",
//                  "Same as Preset");
//   "tabControl"   its pages are the mode panels, the module twins of the
//                  pad's mode blocks: "cc" +4 and "note" +7.  The tab
//                  buttons are hidden: the mode value chooses the page.
// A missing child (also the channel selector's "comboBox") throws "Cannot
// find child NAME" (LDawPresetPadEditPanel::Initialize).
//
// Mode byte (a one-byte value at +3): 0 shows the colours, the channel and
// the tab control with the "cc" page; 1 the same with the "note" page; 2
// hides those four (only the header and the mode selector remain);
// anything else leaves them as they are.
//
// Header ("label"): its "LABEL" ("Bank %d, Pad %d") with index / pads per
// bank + 1 and index % pads per bank + 1.  Pads per bank is 16, or the
// skin's create parameter CONTROLS_PER_BANK when that is a number from 1 to
// 64 (anything else keeps 16).
//
// User-interface thread only.
#pragma once

#include "device/generated/DawPad.h"
#include "editor/panels/shared/PadModePages.h"

#include <cstdint>

namespace SV
{

class LControlDescriptor;

class LDawPresetPadEditPanel : public TPadEditPanel<LDawPresetPadEditPanel, IDawPad>
{
public:
    // Skin names (the others are the pad children's).
    static constexpr const char16_t* kCCPageName = u"cc";
    static constexpr const char16_t* kNotePageName = u"note";
    // The pages in mode order; mode 2 hides them and the selectors.
    static constexpr const char16_t* kPageNames[] = {kCCPageName, kNotePageName};
    static constexpr int32_t kChannelCount = 17;
    static constexpr const char* kInitializeFunction = "LDawPresetPadEditPanel::Initialize";
    static constexpr const char* kSetHeaderLabelTextFunction = "LDawPresetPadEditPanel::SetHeaderLabelText";

    static constexpr ModePageRule PadRule() noexcept { return ModePageRule{kPageNames, 1, true}; }

    LDawPresetPadEditPanel(const RCPtr<LControl>& parent, const WideString& name);

    // The tab control's page "cc" / "note" as the mode's module; null when
    // the page is missing or no such module.
    using IDawPad::GetCCMode;
    RCPtr<ICCMode> GetCCMode() override;
    using IDawPad::GetNoteMode;
    RCPtr<INoteMode> GetNoteMode() override;

protected:
    ~LDawPresetPadEditPanel() override;
};

void CreateDawPresetPadEditPanel(RCPtr<LControl>& out, const RCPtr<LControl>& parent,
                                 const RCPtr<LControlDescriptor>& descriptor);

} // namespace SV
