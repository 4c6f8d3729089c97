// LUserPresetBackButtonEditPanel: the edit panel of the keyboard's back
// button in the user preset (the device model's IUserBackButton block of
// eight ids, 3765 to 3772).  Skin class
// "PresetEditor.BackButtonUserPresetEditPanel" (the host's "backButton").
//
// Children, found by name (each required, in the order tabControl,
// midiChannel, mode; a missing one throws "Cannot find child NAME",
// LUserPresetBackButtonEditPanel::Initialize):
//   "tabControl"   the pages "cc" (+2, a CC-mode panel) and "program" (+5, a
//                  program-mode panel); the tab buttons are hidden;
//   "midiChannel"  one-parameter control, offset +0 (22 channel items);
//   "mode"         one-parameter control, offset +1 ("CC", "Program",
//                  "Same As Daw").
// The skin's header "label" ("Back Button") is left alone.
//
// Mode byte (one byte at +1, read unsigned), as the engine's change brings
// it back: 0 shows the tab control with page "cc", 1 with page "program", 2
// hides the tab control; anything else leaves both as they are.
//
// User-interface thread only.
#pragma once

#include "device/generated/UserBackButton.h"
#include "editor/panels/shared/ModulePanel.h"
#include "editor/panels/shared/EditPanelSupport.h"

#include <cstdint>

namespace SV
{

class LControlDescriptor;

class LUserPresetBackButtonEditPanel
    : public TCCProgramPagePanel<LUserPresetBackButtonEditPanel, IUserBackButton>
{
public:
    // Looked up in the order "tabControl", "midiChannel", "mode"; the
    // channel list is the skin's.
    static constexpr const char* kInitializeFunction = "LUserPresetBackButtonEditPanel::Initialize";
    static constexpr bool kTabControlFirst = true;
    static constexpr bool kDawChannelList = false;

    // "Same As Daw" hides the pages; the channel stays shown.
    static constexpr ModePageRule RuleAt(int32_t /*firstParamID*/) noexcept
    {
        return ModePageRule{kPageNames, 1, false};
    }

    LUserPresetBackButtonEditPanel(const RCPtr<LControl>& parent, const WideString& name);

protected:
    ~LUserPresetBackButtonEditPanel() override;
};

void CreateUserPresetBackButtonEditPanel(RCPtr<LControl>& out, const RCPtr<LControl>& parent,
                                         const RCPtr<LControlDescriptor>& descriptor);

} // namespace SV
