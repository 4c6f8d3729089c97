// LEncoderTurnEditPanel: the page "turn" of the encoder edit panel, the
// twin of the encoder's IEncoderTurn block (20 ids).  Skin classes
// "PresetEditor.EncoderTurnEditPanel" (user) and
// "PresetEditor.DawEncoderTurnEditPanel" (DAW): the same class, told apart
// by the first id (the user turn block starts at 3737).
//
// Children, found by name:
//   "midiChannel"  one-parameter control, offset +0; on the DAW page (a
//                  first id above 3879) its list is cut to the 17 items
//                  "Global" and "Channel 1" to "Channel 16";
//   "mode"         one-parameter control, offset +1;
//   "tabControl"   the mode pages, the module twins of the mode blocks:
//                  "ccRelative" +2, "ccCycle" +4, "ccIncDec" +10,
//                  "programCycle" +13, "programIncDec" +18; the tab
//                  buttons are hidden: the mode chooses the page.
// A missing child (also the channel selector's "comboBox") throws "Cannot
// find child NAME" (LEncoderTurnEditPanel::Initialize).
//
// Mode byte (one byte at +1): 0 to 4 show the tab control with the page of
// that mode (in the order above) and, on the user page, the channel;
//   user (first id 3737): 5 ("Same As Daw") hides tab control and channel;
//   DAW (any other first id): 5 to 8 (Mackie and HUI) hide the tab control;
//     the channel stays shown;
//   any other byte changes nothing.  The mode selector stays shown.
//
// User-interface thread only.
#pragma once

#include "device/generated/EncoderTurn.h"
#include "editor/panels/daw/ModulePanel.h"
#include "framework/objectbase/ParamRecords.h"
#include "framework/objectbase/Variant.h"

#include <cstdint>

namespace SV
{

class LControlDescriptor;
class LTabControl;
class LVariantBufferSetterParameterPanel;

class LEncoderTurnEditPanel : public TModulePanel<LEncoderTurnEditPanel>, public IEncoderTurn
{
public:
    static constexpr const char16_t* kMidiChannelName = u"midiChannel";
    static constexpr const char16_t* kModeName = u"mode";
    static constexpr const char16_t* kTabControlName = u"tabControl";
    static constexpr const char16_t* kComboBoxName = u"comboBox";
    // The pages in mode order (mode byte 0 to 4).
    static constexpr const char16_t* kPageNames[5] = {u"ccRelative", u"ccCycle", u"ccIncDec", u"programCycle",
                                                      u"programIncDec"};
    // The first id of the user encoder's turn block.
    static constexpr int32_t kUserFirstParamID = 3737;
    static constexpr int32_t kLastUserParamID = 3879;
    static constexpr int32_t kDawChannelCount = 17;

    LEncoderTurnEditPanel(const RCPtr<LControl>& parent, const WideString& name);

    using LControl::GetParent;

    // The panel's steps and handler table (E_FAIL without one); then
    // "midiChannel" (with its "comboBox"), "mode" and "tabControl", each
    // required.  The base result.
    SVRESULT Initialize() override;

    // Places the pages (through the getters), gives the two selectors
    // their descriptors and, on the DAW page, cuts the channel list.
    void SetFirstParamID(LParameterizedModule* parent, int32_t firstParamID, int32_t index) override;
    // first: the channel; first + 1: the mode and its rule; 0.  Any other
    // id: E_FAIL, nothing changed.
    SVRESULT SetParamValueLocal(const ParamDescriptor& descriptor, const Variant& value,
                                bool fromDevice) override;

    using IEncoderTurn::GetRelativeMessageMode;
    RCPtr<IEncoderRelativeMessageMode> GetRelativeMessageMode() override;
    using IEncoderTurn::GetCCCycleMode;
    RCPtr<ICCCycleMode> GetCCCycleMode() override;
    using IEncoderTurn::GetCCIncDecMode;
    RCPtr<IEncoderCCIncDecMode> GetCCIncDecMode() override;
    using IEncoderTurn::GetProgramCycleMode;
    RCPtr<IProgramCycleMode> GetProgramCycleMode() override;
    using IEncoderTurn::GetProgramIncDecMode;
    RCPtr<IEncoderProgramIncDecMode> GetProgramIncDecMode() override;

    const RCPtr<LVariantBufferSetterParameterPanel>& GetMidiChannel() const noexcept { return midiChannel; }
    const RCPtr<LVariantBufferSetterParameterPanel>& GetMode() const noexcept { return mode; }
    const RCPtr<LTabControl>& GetTabControl() const noexcept { return tabControl; }

protected:
    ~LEncoderTurnEditPanel() override;

private:
    template <class Module> RCPtr<Module> PageAs(const char16_t* pageName);
    void ApplyModeRule(const Variant& value);

    RCPtr<LVariantBufferSetterParameterPanel> midiChannel;
    RCPtr<LVariantBufferSetterParameterPanel> mode;
    RCPtr<LTabControl> tabControl;
};

void CreateEncoderTurnEditPanel(RCPtr<LControl>& out, const RCPtr<LControl>& parent,
                                const RCPtr<LControlDescriptor>& descriptor);

} // namespace SV
