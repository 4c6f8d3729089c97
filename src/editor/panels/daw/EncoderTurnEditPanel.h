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
#include "editor/panels/shared/ModulePanel.h"
#include "editor/panels/shared/EditPanelSupport.h"

#include <cstdint>

namespace SV
{

class LControlDescriptor;

class LEncoderTurnEditPanel : public TModePagePanel<LEncoderTurnEditPanel, IEncoderTurn>
{
public:
    // The pages in mode order (mode byte 0 to 4).
    static constexpr const char16_t* kPageNames[5] = {u"ccRelative", u"ccCycle", u"ccIncDec", u"programCycle",
                                                      u"programIncDec"};
    // The first id of the user encoder's turn block.
    static constexpr int32_t kUserFirstParamID = 3737;

    // Looked up in the order "midiChannel" (with its "comboBox"), "mode",
    // "tabControl".
    static constexpr const char* kInitializeFunction = "LEncoderTurnEditPanel::Initialize";
    static constexpr bool kTabControlFirst = false;
    static constexpr bool kDawChannelList = true;

    // User: "Same As Daw" hides the pages and the channel; DAW: the Mackie
    // and HUI modes hide the pages.
    static constexpr ModePageRule RuleAt(int32_t firstParamID) noexcept
    {
        return firstParamID == kUserFirstParamID ? ModePageRule{kPageNames, 1, true}
                                                 : ModePageRule{kPageNames, 4, false};
    }

    LEncoderTurnEditPanel(const RCPtr<LControl>& parent, const WideString& name);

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

protected:
    ~LEncoderTurnEditPanel() override;
};

void CreateEncoderTurnEditPanel(RCPtr<LControl>& out, const RCPtr<LControl>& parent,
                                const RCPtr<LControlDescriptor>& descriptor);

} // namespace SV
