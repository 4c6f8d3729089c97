// LUserPresetEditPanel: the user page's edit-panel host ("editPanel" of
// "userPresetEditor", skin class "PresetEditor.UserPresetEditPanel"), the
// area under the keyboard picture that holds the user preset's ten edit
// panels and shows at most one.  The screen beside it ("controlNavigation",
// LUserPresetPanel) asks for a panel by kind, shows one and binds it.
//
// A container only: no module, no registrations, no children kept; the
// children are looked up by name on each call.
//
// User-interface thread only.
#pragma once

#include "editor/panels/shared/ModulePanel.h"
#include "editor/panels/shared/EditPanelSupport.h"

#include <cstdint>

namespace SV
{

class LControlDescriptor;

// The numbers by which the screen names the host's edit panels; each names
// one direct child of the host.
enum UserEditPanelKind : int32_t
{
    kUserEditBackButton = 0,  // "backButton"
    kUserEditButton = 1,      // "button": the 32 buttons
    kUserEditClipButton = 2,  // "clipButton": the two clip buttons
    kUserEditEncoder = 3,     // "encoder"
    kUserEditKeyboard = 4,    // "keyboard": a tab control of the key pages
    kUserEditKnob = 5,        // "knob": the 32 knobs
    kUserEditPad = 6,         // "pad": the 64 pads
    kUserEditSlider = 7,      // "slider": the 36 faders
    kUserEditSustain = 8,     // "sustain"
    kUserEditWheels = 9,      // "wheels": "pitchBendWheel" and "modWheel"
    kUserEditNone = 10,       // shows no edit panel
};

class LUserPresetEditPanel : public TEditPanelHost<LUserPresetEditPanel>
{
public:
    static constexpr const char* kInitializeFunction = "LUserPresetEditPanel::Initialize";

    LUserPresetEditPanel(const RCPtr<LControl>& parent, const WideString& name);

    // The skin name of a kind's child; null for kind 10 and any other number.
    static const char16_t* GetKindName(int32_t kind) noexcept;

    // The host's GetEditPanel answers the kinds 0..9 (null for kind 10, above
    // it or negative); its ShowEditPanel hides everything for kind 10.

protected:
    ~LUserPresetEditPanel() override;

    const char16_t* NameOfKind(int32_t kind) const noexcept override { return GetKindName(kind); }
    int32_t NoPanelKind() const noexcept override { return kUserEditNone; }
};

void CreateUserPresetEditPanel(RCPtr<LControl>& out, const RCPtr<LControl>& parent,
                               const RCPtr<LControlDescriptor>& descriptor);

} // namespace SV
