// LDawPresetEditPanel: the edit-panel host under the keyboard picture of the
// DAW page (skin class "PresetEditor.DawPresetEditPanel", the page's
// "editPanel").  A plain container of the eight edit panels of the DAW
// preset; it shows at most one of them, the one of the control the user
// selected on the picture.  The screen asks it for a panel by kind, binds
// it and has it shown.
//
//   kind  child
//   0     "buttonEditPanel"             LCommonButtonEditPanel
//   1     "channelModeButtonEditPanel"  LDawChannelModeButtonEditPanel
//   2     "dawButtonEditPanel"          LDawButtonEditPanel
//   3     "encoderEditPanel"            LEncoderEditPanel
//   4     "hotKeyGroupEditPanel"        a plain panel holding "hotkey1".."4"
//   5     "knobEditPanel"               LDawPresetKnobEditPanel
//   6     "padEditPanel"                LDawPresetPadEditPanel
//   7     "sliderEditPanel"             LDawPresetKnobEditPanel
//   8     none: hides them all
//
// The skin marks every panel visible; nothing hides them before the first
// ShowEditPanel (the screen's attach does that).  The host owns no ids and
// registers for nothing.
//
// User-interface thread only.
#pragma once

#include "editor/panels/shared/ModulePanel.h"
#include "editor/panels/shared/EditPanelSupport.h"
#include "framework/controlbase/Panel.h"

#include <cstdint>

namespace SV
{

class LControlDescriptor;

class LDawPresetEditPanel : public TEditPanelHost<LDawPresetEditPanel>
{
public:
    // The kind that hides every panel.
    static constexpr int32_t kHideAll = 8;
    static constexpr int32_t kKindCount = 8;

    static constexpr const char* kInitializeFunction = "LDawPresetEditPanel::Initialize";

    LDawPresetEditPanel(const RCPtr<LControl>& parent, const WideString& name);

    // The child name of a kind 0 to 7; null for any other kind.
    static const char16_t* EditPanelName(int32_t kind) noexcept;

    // The host's GetEditPanel answers the kinds 0 to 7 (null for kind 8);
    // its ShowEditPanel hides everything for kind 8.

protected:
    ~LDawPresetEditPanel() override;

    const char16_t* NameOfKind(int32_t kind) const noexcept override { return EditPanelName(kind); }
    int32_t NoPanelKind() const noexcept override { return kHideAll; }
};

void CreateDawPresetEditPanel(RCPtr<LControl>& out, const RCPtr<LControl>& parent,
                              const RCPtr<LControlDescriptor>& descriptor);

} // namespace SV
