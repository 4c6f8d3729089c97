/*
 * Supplies only construction and the creation function; lookup, binding and value routing come
 * from TProgramRangePanel, driven by the slot table in the class, with "type" at offset 2.
 */
#include "editor/panels/daw/ProgramIncDecEditPanel.h"

namespace SV
{

LProgramIncDecEditPanel::LProgramIncDecEditPanel(const RCPtr<LControl>& parent, const WideString& name)
    : TProgramRangePanel<LProgramIncDecEditPanel, IProgramIncDecMode, 3>(parent, name)
{
}

LProgramIncDecEditPanel::~LProgramIncDecEditPanel() = default;

void CreateProgramIncDecEditPanel(RCPtr<LControl>& out, const RCPtr<LControl>& parent,
                                  const RCPtr<LControlDescriptor>& descriptor)
{
    CreateModulePanel<LProgramIncDecEditPanel>(out, parent, descriptor);
}

} // namespace SV
