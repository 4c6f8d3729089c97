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
#include "editor/panels/daw/ModulePanel.h"
#include "framework/objectbase/ParamRecords.h"
#include "framework/objectbase/Variant.h"

namespace SV
{

class LControlDescriptor;
class LTabControl;
class LVariantBufferSetterParameterPanel;

class LUserPresetBackButtonEditPanel : public TModulePanel<LUserPresetBackButtonEditPanel>, public IUserBackButton
{
public:
    static constexpr const char16_t* kTabControlName = u"tabControl";
    static constexpr const char16_t* kMidiChannelName = u"midiChannel";
    static constexpr const char16_t* kModeName = u"mode";
    static constexpr const char16_t* kCCPageName = u"cc";
    static constexpr const char16_t* kProgramPageName = u"program";

    LUserPresetBackButtonEditPanel(const RCPtr<LControl>& parent, const WideString& name);

    using LControl::GetParent;

    // The panel's steps and handler table (E_FAIL without one); then
    // "tabControl", "midiChannel" and "mode", each required.  The base
    // result.
    SVRESULT Initialize() override;

    // Places the pages (through the getters) and gives the two selectors
    // their descriptors.
    void SetFirstParamID(LParameterizedModule* parent, int32_t firstParamID, int32_t index) override;
    // first: "midiChannel"; first + 1: "mode", then the mode rule; 0.  Any
    // other id: E_FAIL, nothing changed.
    SVRESULT SetParamValueLocal(const ParamDescriptor& descriptor, const Variant& value,
                                bool fromDevice) override;

    // The page "cc" / "program" as the mode's module; null when the page is
    // missing or of another class.
    using IUserBackButton::GetCCMode;
    RCPtr<ICCMode> GetCCMode() override;
    using IUserBackButton::GetProgramMode;
    RCPtr<IProgramMode> GetProgramMode() override;

    const RCPtr<LVariantBufferSetterParameterPanel>& GetMidiChannel() const noexcept { return midiChannel; }
    const RCPtr<LVariantBufferSetterParameterPanel>& GetMode() const noexcept { return mode; }
    const RCPtr<LTabControl>& GetTabControl() const noexcept { return tabControl; }

protected:
    ~LUserPresetBackButtonEditPanel() override;

private:
    template <class Module> RCPtr<Module> PageAs(const char16_t* pageName);

    RCPtr<LTabControl> tabControl;
    RCPtr<LVariantBufferSetterParameterPanel> midiChannel;
    RCPtr<LVariantBufferSetterParameterPanel> mode;
};

void CreateUserPresetBackButtonEditPanel(RCPtr<LControl>& out, const RCPtr<LControl>& parent,
                                         const RCPtr<LControlDescriptor>& descriptor);

} // namespace SV
