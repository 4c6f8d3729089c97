/*
 * Builds the editor panel for a program range. The constructor only forwards parent and name to
 * TProgramRangePanel, which takes this class as a template argument and so can read its selector
 * table; CreateModulePanel makes the instance.
 */
#include "editor/panels/daw/EncoderProgramIncDecEditPanel.h"

namespace SV
{

LEncoderProgramIncDecEditPanel::LEncoderProgramIncDecEditPanel(const RCPtr<LControl>& parent,
                                                               const WideString& name)
    : TProgramRangePanel<LEncoderProgramIncDecEditPanel, IEncoderProgramIncDecMode, 2>(parent, name)
{
}

LEncoderProgramIncDecEditPanel::~LEncoderProgramIncDecEditPanel() = default;

void CreateEncoderProgramIncDecEditPanel(RCPtr<LControl>& out, const RCPtr<LControl>& parent,
                                         const RCPtr<LControlDescriptor>& descriptor)
{
    CreateModulePanel<LEncoderProgramIncDecEditPanel>(out, parent, descriptor);
}

} // namespace SV
