// LEncoderPushEditPanel: the page "push" of the encoder edit panel, the
// twin of the encoder's IEncoderPush block (8 ids).  Skin classes
// "PresetEditor.EncoderPushEditPanel" (user) and
// "PresetEditor.DawEncoderPushEditPanel" (DAW): the same class, told apart
// by the first id (the user push block starts at 3757).
//
// Children, found by name:
//   "tabControl"   pages "cc" (+2, LCCEditPanel) and "program" (+5,
//                  LProgramEditPanel), the module twins of the two mode
//                  blocks; the tab buttons are hidden: the mode chooses;
//   "midiChannel"  one-parameter control, offset +0; on the DAW page (a
//                  first id above 3879) its list is cut to the 17 items
//                  "Global" and "Channel 1" to "Channel 16";
//   "mode"         one-parameter control, offset +1.
// A missing child (also the channel selector's "comboBox") throws "Cannot
// find child NAME" (LEncoderPushEditPanel::Initialize).
//
// Mode byte (one byte at +1):
//   user (first id 3757): 0 tab control and channel shown, page "cc"; 1 the
//     same with "program"; 2 ("Same As Daw") both hidden;
//   DAW (any other first id): 0 tab control shown, page "cc"; 1 "program";
//     2 and 3 (Mackie modes) tab control hidden; the channel stays shown;
//   any other byte changes nothing.  The mode selector stays shown.
//
// User-interface thread only.
#pragma once

#include "device/generated/EncoderPush.h"
#include "editor/panels/shared/ModulePanel.h"
#include "editor/panels/shared/EditPanelSupport.h"

#include <cstdint>

namespace SV
{

class LControlDescriptor;

class LEncoderPushEditPanel : public TCCProgramPagePanel<LEncoderPushEditPanel, IEncoderPush>
{
public:
    // The first id of the user encoder's push block.
    static constexpr int32_t kUserFirstParamID = 3757;

    // Looked up in the order "tabControl", "midiChannel" (with its
    // "comboBox"), "mode".
    static constexpr const char* kInitializeFunction = "LEncoderPushEditPanel::Initialize";
    static constexpr bool kTabControlFirst = true;
    static constexpr bool kDawChannelList = true;

    // User: "Same As Daw" hides the pages and the channel; DAW: both Mackie
    // modes hide the pages.
    static constexpr ModePageRule RuleAt(int32_t firstParamID) noexcept
    {
        return firstParamID == kUserFirstParamID ? ModePageRule{kPageNames, 1, true}
                                                 : ModePageRule{kPageNames, 2, false};
    }

    LEncoderPushEditPanel(const RCPtr<LControl>& parent, const WideString& name);

protected:
    ~LEncoderPushEditPanel() override;
};

void CreateEncoderPushEditPanel(RCPtr<LControl>& out, const RCPtr<LControl>& parent,
                                const RCPtr<LControlDescriptor>& descriptor);

} // namespace SV
