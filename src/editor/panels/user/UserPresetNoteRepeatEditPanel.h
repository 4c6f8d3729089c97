// LUserPresetNoteRepeatEditPanel: the user preset's note-repeat latch and
// time division ("PresetEditor.UserPresetNoteRepeatPanel",
// "presetNoteRepeat" on the user-preset screen), the twin of the model's
// IUserNoteRepeat block (2 parameters, one byte each).  It holds plain
// controls and sends their edits itself:
//   +0 "latchButton"           an LButton toggling by itself: 0 off, 1 on
//   +1 "timeDivisionComboBox"  an LComboBox, the item "1/4".."1/32T";
//                              nothing selected sends nothing
// A missing child (or one of another class) throws "Failed Result" with
// E_INVALIDARG (LUserPresetNoteRepeatEditPanel::Initialize).
//
// Down: values of exactly 1 byte of 0..127 are shown (a latch byte of 2 or
// more shows on, clamped, and the echo is dropped); others are ignored.
//
// User-interface thread only.
#pragma once

#include "device/generated/UserNoteRepeat.h"
#include "editor/panels/shared/ModulePanel.h"

namespace SV
{

class LButton;
class LComboBox;
class LControlDescriptor;

class LUserPresetNoteRepeatEditPanel : public TModulePanel<LUserPresetNoteRepeatEditPanel>,
                                       public IUserNoteRepeat
{
public:
    static constexpr const char16_t* kLatchName = u"latchButton";
    static constexpr const char16_t* kTimeDivisionName = u"timeDivisionComboBox";
    static constexpr int32_t kLatchOffset = 0;
    static constexpr int32_t kTimeDivisionOffset = 1;

    LUserPresetNoteRepeatEditPanel(const RCPtr<LControl>& parent, const WideString& name);

    using LControl::GetParent;

    SVRESULT Initialize() override;

    SVRESULT SetParamValueLocal(const ParamDescriptor& descriptor, const Variant& value,
                                bool fromDevice) override;

    // "NID_VALUE_CHANGE" of the latch button.  1.
    int OnLatchChange(const RCPtr<LNotificationDistributor>& sender,
                      const RCPtr<LNotification>& notification);
    // "NID_SELECTION_CHANGE" of the time division.  1.
    int OnTimeDivisionChange(const RCPtr<LNotificationDistributor>& sender,
                             const RCPtr<LNotification>& notification);

    const RCPtr<LButton>& GetLatchButton() const noexcept { return latchButton; }
    const RCPtr<LComboBox>& GetTimeDivision() const noexcept { return timeDivision; }

protected:
    ~LUserPresetNoteRepeatEditPanel() override;

private:
    RCPtr<LButton> latchButton;
    RCPtr<LComboBox> timeDivision;
};

void CreateUserPresetNoteRepeatEditPanel(RCPtr<LControl>& out, const RCPtr<LControl>& parent,
                                         const RCPtr<LControlDescriptor>& descriptor);

} // namespace SV
