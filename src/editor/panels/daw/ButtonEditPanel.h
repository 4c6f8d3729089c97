// LCommonButtonEditPanel: the edit panel of a seven-mode button (the
// device model's LCommonButton block of 30 ids), one instance per page that
// the screen rebinds to whichever button is selected.
//
// Skin classes: "PresetEditor.CommonButtonEditPanel" (the user page's
// "button", the DAW page's "buttonEditPanel") and
// "PresetEditor.ClipButtonUserPresetEditPanel" (the user page's
// "clipButton"): the same class with its own layout and texts.
//
// Children, found by name:
//   "label"        the header, looked up each time it is written;
//   "midiChannel"  one-parameter control, offset +0;
//   "mode"         one-parameter control, offset +1;
//   "tabControl"   its pages are the mode panels, the module twins of the
//                  button's mode blocks: "cc" +2, "ccCycle" +5,
//                  "ccIncDec" +11, "program" +15, "programCycle" +18,
//                  "programIncDec" +23, "note" +26.  The tab buttons are
//                  hidden: the mode value chooses the page.
//
// Mode byte (a one-byte value at +1): 0-6 show the tab control and select
// the page of that mode; 7 (Mackie) and 8 (Mackie/HUI) hide it; anything
// else leaves tab control and page as they are.  The value always reaches
// the "mode" child, which shows it or refuses it.
//
// Header ("label"): the label's "LABEL" with the bank and button numbers
// (index / 8 + 1, index % 8 + 1); the user clip buttons (1117, 1147) put
// index + 1 into "LABEL" alone, the DAW clip buttons (7902, 7932) into
// "LABEL_CLIP_BUTTON".  A format whose conversions do not match the numbers
// given is shown as it stands.
//
// Lists: a user button (first id below 3880) cuts the mode list from 9
// items to 7 (no Mackie modes; never lengthened again); a DAW button
// (3880 and above) cuts the channel list to 17 items (no zones, no Omni).
// A selector without its combo box is left alone.
//
// User-interface thread only.
#pragma once

#include "device/generated/CommonButton.h"
#include "editor/panels/shared/EditPanelSupport.h"
#include "editor/panels/shared/ModulePanel.h"
#include "framework/objectbase/ParamRecords.h"
#include "framework/objectbase/String.h"
#include "framework/objectbase/Variant.h"

#include <cstdint>

namespace SV
{

class LControlDescriptor;
class LTabControl;
class LVariantBufferSetterParameterPanel;

class LCommonButtonEditPanel : public TModulePanel<LCommonButtonEditPanel>,
                               public ICommonButton,
                               public EditPanelSkinNames
{
public:
    // Skin names: EditPanelSkinNames.
    // The pages in mode order (mode byte 0 to 6).
    static constexpr const char16_t* kPageNames[7] = {u"cc",      u"ccCycle",      u"ccIncDec", u"program",
                                                      u"programCycle", u"programIncDec", u"note"};
    static constexpr int32_t kModeCount = 9;
    static constexpr int32_t kUserModeCount = 7;
    static constexpr int32_t kFirstDawParamID = 3880;

    LCommonButtonEditPanel(const RCPtr<LControl>& parent, const WideString& name);

    // Both faces have a GetParent: unqualified calls mean the control's.
    using LControl::GetParent;

    // --- LControl ---------------------------------------------------------------

    // The panel's steps and handler table (E_FAIL without one); then
    // "midiChannel", "mode" and "tabControl", each required: a missing one,
    // or one of another class, throws "Cannot find child NAME"
    // (LCommonButtonEditPanel::Initialize).  The base result.
    SVRESULT Initialize() override;

    // --- Its own -------------------------------------------------------------------

    // Writes the header for the button of that index (see the top).  A
    // missing "label" throws "Couldn't find child label"
    // (LCommonButtonEditPanel::SetLabelText).
    virtual void SetLabelText(int32_t index);

    // --- ICommonButton ---------------------------------------------------------------

    // Places the pages (through the getters), writes the header, gives the
    // two selectors their descriptors and trims the lists.
    void SetFirstParamID(LParameterizedModule* parent, int32_t firstParamID, int32_t index) override;
    // first: the channel; first + 1: the mode and its page; 0.  Any other
    // id: E_FAIL, nothing changed.
    SVRESULT SetParamValueLocal(const ParamDescriptor& descriptor, const Variant& value, bool fromDevice) override;

    // The tab control's page of the mode's name as the mode's module; null
    // when the page is missing or no such module.
    using ICommonButton::GetCCMode;
    RCPtr<ICCMode> GetCCMode() override;
    using ICommonButton::GetCCCycleMode;
    RCPtr<ICCCycleMode> GetCCCycleMode() override;
    using ICommonButton::GetCCIncDecMode;
    RCPtr<ICCIncDecMode> GetCCIncDecMode() override;
    using ICommonButton::GetProgramMode;
    RCPtr<IProgramMode> GetProgramMode() override;
    using ICommonButton::GetProgramCycleMode;
    RCPtr<IProgramCycleMode> GetProgramCycleMode() override;
    using ICommonButton::GetProgramIncDecMode;
    RCPtr<IProgramIncDecMode> GetProgramIncDecMode() override;
    using ICommonButton::GetNoteMode;
    RCPtr<INoteMode> GetNoteMode() override;

    // --- Readers ---------------------------------------------------------------------

    const RCPtr<LVariantBufferSetterParameterPanel>& GetMidiChannel() const noexcept { return midiChannel; }
    const RCPtr<LVariantBufferSetterParameterPanel>& GetMode() const noexcept { return mode; }
    const RCPtr<LTabControl>& GetTabControl() const noexcept { return tabControl; }
    uint32_t GetButtonsPerBank() const noexcept { return buttonsPerBank; }

protected:
    ~LCommonButtonEditPanel() override;

private:
    template <class Module>
    RCPtr<Module> PageAs(const char16_t* pageName);
    void TrimLists();

    RCPtr<LVariantBufferSetterParameterPanel> midiChannel;
    RCPtr<LVariantBufferSetterParameterPanel> mode;
    RCPtr<LTabControl> tabControl;
    uint32_t buttonsPerBank = 8;
};

void CreateCommonButtonEditPanel(RCPtr<LControl>& out, const RCPtr<LControl>& parent,
                                 const RCPtr<LControlDescriptor>& descriptor);

} // namespace SV
