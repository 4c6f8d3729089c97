/*
 * Supplies the shared edit-panel host with the child name for each panel kind, through one table
 * lookup; finding and showing the child is left to the base class.
 */
#include "editor/panels/user/UserPresetEditPanel.h"

#include "framework/controlbase/Panel.h"

#include <iterator>

namespace SV
{

namespace
{

// Indexed by UserEditPanelKind, so the order must match that enum: kind 5 has to land on "knob".
constexpr const char16_t* kKindNames[] = {u"backButton", u"button", u"clipButton", u"encoder", u"keyboard",
                                          u"knob",       u"pad",    u"slider",     u"sustain", u"wheels"};

} // namespace

LUserPresetEditPanel::LUserPresetEditPanel(const RCPtr<LControl>& parent, const WideString& name)
    : TEditPanelHost<LUserPresetEditPanel>(parent, name)
{
}

LUserPresetEditPanel::~LUserPresetEditPanel() = default;

const char16_t* LUserPresetEditPanel::GetKindName(int32_t kind) noexcept
{
    // The unsigned cast turns -1 into 4294967295, so the single upper-bound test rejects negative
    // kinds as well as 10 and above.
    const uint32_t index = uint32_t(kind);
    return index < std::size(kKindNames) ? kKindNames[index] : nullptr;
}

void CreateUserPresetEditPanel(RCPtr<LControl>& out, const RCPtr<LControl>& parent,
                               const RCPtr<LControlDescriptor>& descriptor)
{
    CreateModulePanel<LUserPresetEditPanel>(out, parent, descriptor);
}

} // namespace SV
