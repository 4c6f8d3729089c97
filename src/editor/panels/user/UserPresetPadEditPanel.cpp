/*
 * Gives the shared pad panel access to the eight mode pages. PageOfMode turns a mode byte into a
 * page name, and the getters fetch the same pages as typed modules. Both rely on the order of
 * kPageNames, and no page pointer is stored in this class.
 */
#include "editor/panels/user/UserPresetPadEditPanel.h"

namespace SV
{

LUserPresetPadEditPanel::LUserPresetPadEditPanel(const RCPtr<LControl>& parent, const WideString& name)
    : TPadEditPanel<LUserPresetPadEditPanel, IUserPad>(parent, name)
{
}

LUserPresetPadEditPanel::~LUserPresetPadEditPanel() = default;

const char16_t* LUserPresetPadEditPanel::PageOfMode(int32_t modeByte) noexcept
{
    // The range test comes before the array access, so kModeCount must not exceed the number of
    // names: byte 7 gives "zone", 8 gives null.
    return modeByte >= 0 && modeByte < kModeCount ? kPageNames[modeByte] : nullptr;
}

RCPtr<ICCMode> LUserPresetPadEditPanel::GetCCMode()
{
    // The index equals the mode byte of the page, here and in the getters below. Reordering the
    // names would make them ask for a module on the wrong page.
    return PageAs<ICCMode>(kPageNames[0]);
}

RCPtr<ICCCycleMode> LUserPresetPadEditPanel::GetCCCycleMode()
{
    return PageAs<ICCCycleMode>(kPageNames[1]);
}

RCPtr<ICCIncDecMode> LUserPresetPadEditPanel::GetCCIncDecMode()
{
    return PageAs<ICCIncDecMode>(kPageNames[2]);
}

RCPtr<IProgramMode> LUserPresetPadEditPanel::GetProgramMode()
{
    return PageAs<IProgramMode>(kPageNames[3]);
}

RCPtr<IProgramCycleMode> LUserPresetPadEditPanel::GetProgramCycleMode()
{
    return PageAs<IProgramCycleMode>(kPageNames[4]);
}

RCPtr<IProgramIncDecMode> LUserPresetPadEditPanel::GetProgramIncDecMode()
{
    return PageAs<IProgramIncDecMode>(kPageNames[5]);
}

RCPtr<IUserPresetPadNoteMode> LUserPresetPadEditPanel::GetNoteMode()
{
    // Mode byte 6, the page called "note".
    return PageAs<IUserPresetPadNoteMode>(kPageNames[6]);
}

RCPtr<IUserPresetPadZoneControl> LUserPresetPadEditPanel::GetZoneControl()
{
    // The last page, mode byte 7, follows the same lookup although its interface is named a
    // control and not a mode.
    return PageAs<IUserPresetPadZoneControl>(kPageNames[7]);
}

void CreateUserPresetPadEditPanel(RCPtr<LControl>& out, const RCPtr<LControl>& parent,
                                  const RCPtr<LControlDescriptor>& descriptor)
{
    CreateModulePanel<LUserPresetPadEditPanel>(out, parent, descriptor);
}

} // namespace SV
