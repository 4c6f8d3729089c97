/*
 * Connects the latch button and the time-division list to two one-byte parameters. Initialize
 * binds both controls and their change handlers. User edits go out through SendByteEdit at the
 * block's first id plus the control's offset, and incoming values are written back to the matching
 * control in SetParamValueLocal.
 */
#include "editor/panels/user/UserPresetNoteRepeatEditPanel.h"

#include "editor/panels/user/UserPageSupport.h"
#include "framework/controlbase/Button.h"
#include "framework/controls/ComboBox.h"

#include <cmath>

namespace SV
{

namespace
{

constexpr const char* kNoteRepeatEditInitialize = "LUserPresetNoteRepeatEditPanel::Initialize";

} // namespace

LUserPresetNoteRepeatEditPanel::LUserPresetNoteRepeatEditPanel(const RCPtr<LControl>& parent,
                                                               const WideString& name)
    : TModulePanel<LUserPresetNoteRepeatEditPanel>(parent, name)
{
}

LUserPresetNoteRepeatEditPanel::~LUserPresetNoteRepeatEditPanel() = default;

SVRESULT LUserPresetNoteRepeatEditPanel::Initialize()
{
    // The latch is sought before the time division, so it is the one reported when both are
    // missing. Each handler is attached together with its control, for the one notification that
    // control sends on a change.
    return InitializeModulePanelThen([&] {
        RequireHandledChild(*this, latchButton, kLatchName, &LUserPresetNoteRepeatEditPanel::OnLatchChange,
                            NID_VALUE_CHANGE, kNoteRepeatEditInitialize);
        RequireHandledChild(*this, timeDivision, kTimeDivisionName,
                            &LUserPresetNoteRepeatEditPanel::OnTimeDivisionChange, NID_SELECTION_CHANGE,
                            kNoteRepeatEditInitialize);
    });
}

int LUserPresetNoteRepeatEditPanel::OnLatchChange(const RCPtr<LNotificationDistributor>&,
                                                  const RCPtr<LNotification>&)
{
    if (!latchButton)
        return 1;
    // The button's own value, 0.0 or 1.0 (it has no value range).
    SendByteEdit(*this, ParamDescriptor(GetFirstParamID() + kLatchOffset),
                 int64_t(std::trunc(latchButton->GetValue())));
    return 1;
}

int LUserPresetNoteRepeatEditPanel::OnTimeDivisionChange(const RCPtr<LNotificationDistributor>&,
                                                         const RCPtr<LNotification>&)
{
    // A negative index means that nothing is selected; without this test -1 would be sent as the
    // parameter's value.
    if (!timeDivision || timeDivision->GetSelectedIndex() < 0)
        return 1;
    // The item's position is the value itself: choosing the fourth item sends 3, and an incoming 3
    // shows that item again.
    SendByteEdit(*this, ParamDescriptor(GetFirstParamID() + kTimeDivisionOffset),
                 timeDivision->GetSelectedIndex());
    return 1;
}

SVRESULT LUserPresetNoteRepeatEditPanel::SetParamValueLocal(const ParamDescriptor& descriptor,
                                                            const Variant& value, bool)
{
    // Both ids are widened to 64 bits first, so the subtraction cannot overflow whatever ids are
    // passed in.
    const int64_t offset = int64_t(descriptor.paramID) - int64_t(GetFirstParamID());
    const std::optional<std::span<const uint8_t>> bytes = DeviceBytes(value);
    // A value that is unreadable or not exactly one byte long changes no control, yet the result
    // is still 0, the same as for a value that was shown.
    if (!bytes || bytes->size() != 1)
        return 0;
    // Holds a reference to the panel until the method returns, so that anything triggered by
    // updating a control cannot destroy the panel while it is still in use here.
    const RCPtr<LControl> keep(this);
    // With a first id of 100, id 100 sets the latch and id 101 selects the list item; other
    // offsets fall through without effect.
    if (offset == kLatchOffset && latchButton)
        latchButton->SetValue(double(bytes->front()));
    else if (offset == kTimeDivisionOffset && timeDivision)
        timeDivision->ShowItem(int32_t(bytes->front()));
    return 0;
}

void CreateUserPresetNoteRepeatEditPanel(RCPtr<LControl>& out, const RCPtr<LControl>& parent,
                                         const RCPtr<LControlDescriptor>& descriptor)
{
    CreateModulePanel<LUserPresetNoteRepeatEditPanel>(out, parent, descriptor);
}

} // namespace SV
