/*
 * Builds the panel that edits a controller and its relative value pair. The class adds no run-time
 * logic here: TSelectorRowPanel gets it as a template argument, with its slot table and number box
 * offset, and CreateModulePanel makes the instance.
 */
#include "editor/panels/daw/EncoderTurnCCRelativeEditPanel.h"

namespace SV
{

LEncoderTurnCCRelativeEditPanel::LEncoderTurnCCRelativeEditPanel(const RCPtr<LControl>& parent,
                                                                 const WideString& name)
    : TSelectorRowPanel<LEncoderTurnCCRelativeEditPanel, IEncoderRelativeMessageMode, 2>(parent, name)
{
}

LEncoderTurnCCRelativeEditPanel::~LEncoderTurnCCRelativeEditPanel() = default;

void CreateEncoderTurnCCRelativeEditPanel(RCPtr<LControl>& out, const RCPtr<LControl>& parent,
                                          const RCPtr<LControlDescriptor>& descriptor)
{
    CreateModulePanel<LEncoderTurnCCRelativeEditPanel>(out, parent, descriptor);
}

} // namespace SV
