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

#include "editor/panels/daw/ModulePanel.h"
#include "framework/controlbase/ScrollView.h"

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

class LUserPresetEditPanel : public TModulePanel<LUserPresetEditPanel, LScrollView>
{
public:
    LUserPresetEditPanel(const RCPtr<LControl>& parent, const WideString& name);

    // The skin name of a kind's child; null for kind 10 and any other number.
    static const char16_t* GetKindName(int32_t kind) noexcept;

    // The scroll view's steps; then the handler table (without one:
    // "Cannot create notification handler").
    SVRESULT Initialize() override;

    // Kinds 0..9: the direct child of the kind's name when it is a panel;
    // null otherwise, and for kind 10, above it or negative.
    virtual RCPtr<LPanel> GetEditPanel(int32_t kind);
    // Hides every child; kind 10: 0.  Otherwise the kind's panel is shown,
    // made to keep Tab inside itself and focused: 0; E_FAIL (all hidden)
    // when there is none.
    virtual SVRESULT ShowEditPanel(int32_t kind);

protected:
    ~LUserPresetEditPanel() override;
};

void CreateUserPresetEditPanel(RCPtr<LControl>& out, const RCPtr<LControl>& parent,
                               const RCPtr<LControlDescriptor>& descriptor);

} // namespace SV
