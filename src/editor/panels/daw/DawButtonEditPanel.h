// LDawButtonEditPanel: the edit panel of the DAW preset's eleven simple
// buttons (back, the two bank buttons, the two mode buttons and the six
// transport buttons), each the device model's LDawButton block of 8 ids.
// One instance ("PresetEditor.DawButtonEditPanel") serves all eleven: the
// screen rebinds it to whichever is selected.
//
// Children, found by name:
//   "label"        the header, looked up each time it is written;
//   "midiChannel"  one-parameter control, offset +0 (its list cut to 17:
//                  "Global" and the sixteen channels);
//   "mode"         one-parameter control, offset +1 ("CC", "Program",
//                  "Mackie", "Mackie/HUI", "Off");
//   "tabControl"   pages "cc" (+2) and "program" (+5), the module twins of
//                  the button's mode blocks.
// "midiChannel", "mode" (each with its "comboBox") and "tabControl" are
// required: a missing one throws "Cannot find child NAME"
// (LDawButtonEditPanel::Initialize); a missing combo box is named as
// "midiChannel->comboBox" or "mode->comboBox".
//
// Mode byte (+1): 0 and 1 show the tab control with page "cc" or
// "program"; 2 to 4 hide it; anything else leaves it as it is.
//
// Kinds (by the first id): 0 back (8922), 1 bank (8930, 8938), 2 mode
// buttons (8946, 8954), 3 transport (8962 ... 9002).  The header is the
// label's text LABEL_..._BUTTON picked by kind and index; the mode list
// holds four items for kinds 0, 1 and 3 and gets "Off" back for kind 2.
// The list is changed while the "mode" child is unbound, so neither
// cutting nor lengthening it sends an edit (a selection the list change
// makes is never taken for the user's).  A first id outside the table
// changes neither header nor list.
//
// User-interface thread only.
#pragma once

#include "device/generated/DawButton.h"
#include "editor/panels/shared/ModulePanel.h"
#include "editor/panels/shared/EditPanelSupport.h"
#include "framework/objectbase/ParamRecords.h"
#include "framework/objectbase/String.h"
#include "framework/objectbase/Variant.h"

#include <cstdint>

namespace SV
{

class LComboBox;
class LControlDescriptor;
class LTabControl;
class LVariantBufferSetterParameterPanel;

class LDawButtonEditPanel : public TCCProgramPagePanel<LDawButtonEditPanel, IDawButton>
{
public:
    static constexpr const char16_t* kLabelName = u"label";
    static constexpr int32_t kChannelCount = 17;
    static constexpr int32_t kModeCountWithOff = 5;
    static constexpr int32_t kModeCountWithoutOff = 4;

    // The kinds of button.
    enum Kind : int32_t
    {
        kBackKind = 0,
        kBankKind = 1,
        kModeKind = 2,
        kTransportKind = 3,
    };
    // The kind of the button whose block starts at that id; -1 for an id
    // that starts no DAW button block.
    static int32_t KindOfFirstParamID(int32_t firstParamID) noexcept;

    // Looked up "midiChannel" (with its "comboBox", the list cut to 17),
    // "mode" (with its "comboBox") and "tabControl".
    static constexpr const char* kInitializeFunction = "LDawButtonEditPanel::Initialize";
    static constexpr bool kTabControlFirst = false;
    static constexpr bool kDawChannelList = true;

    // Modes 2 to 4 (the Mackie and HUI modes and "Off") hide the pages.
    static constexpr ModePageRule RuleAt(int32_t /*firstParamID*/) noexcept
    {
        return ModePageRule{kPageNames, 3, false};
    }

    LDawButtonEditPanel(const RCPtr<LControl>& parent, const WideString& name);

    // --- Its own -------------------------------------------------------------------

    // Writes the header of that kind for the stored index (an unknown kind
    // or index writes an empty text).  A missing "label" throws "Couldn't
    // find child label" (LDawButtonEditPanel::SetHeaderLabel).
    virtual void SetHeaderLabel(int32_t kind);

    // --- IDawButton ------------------------------------------------------------------

    // Places the pages, binds the two selectors, writes the header and sets
    // the mode list for the button's kind.
    void SetFirstParamID(LParameterizedModule* parent, int32_t firstParamID, int32_t index) override;
    // The channel and the mode with its page (see RuleAt) come through the
    // base's SetParamValueLocal; the pages through its getters.

protected:
    ~LDawButtonEditPanel() override;

    // The required children (see the top); the channel list cut to 17.
    void FindChildren() override;

private:
    void SetModeList(int32_t kind);

    RCPtr<LComboBox> modeList;
};

void CreateDawButtonEditPanel(RCPtr<LControl>& out, const RCPtr<LControl>& parent,
                              const RCPtr<LControlDescriptor>& descriptor);

} // namespace SV
