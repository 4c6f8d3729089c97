/*
 * Holds only construction and the factory; child lookup, binding and value routing come from the
 * TCCRangePanel base, which works with the class's slot table.
 */
#include "editor/panels/daw/CCIncDecEditPanel.h"

namespace SV
{

LCCIncDecEditPanel::LCCIncDecEditPanel(const RCPtr<LControl>& parent, const WideString& name)
    : TCCRangePanel<LCCIncDecEditPanel, ICCIncDecMode, 4>(parent, name)
{
}

LCCIncDecEditPanel::~LCCIncDecEditPanel() = default;

void CreateCCIncDecEditPanel(RCPtr<LControl>& out, const RCPtr<LControl>& parent,
                             const RCPtr<LControlDescriptor>& descriptor)
{
    CreateModulePanel<LCCIncDecEditPanel>(out, parent, descriptor);
}

} // namespace SV
