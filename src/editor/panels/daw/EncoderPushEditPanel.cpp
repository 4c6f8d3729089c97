/*
 * Supplies the constructor, destructor and creation function of the push page. Page switching is
 * left to TCCProgramPagePanel, for which the class supplies RuleAt and its lookup flags as
 * compile-time settings.
 */
#include "editor/panels/daw/EncoderPushEditPanel.h"

namespace SV
{

LEncoderPushEditPanel::LEncoderPushEditPanel(const RCPtr<LControl>& parent, const WideString& name)
    : TCCProgramPagePanel<LEncoderPushEditPanel, IEncoderPush>(parent, name)
{
}

LEncoderPushEditPanel::~LEncoderPushEditPanel() = default;

void CreateEncoderPushEditPanel(RCPtr<LControl>& out, const RCPtr<LControl>& parent,
                                const RCPtr<LControlDescriptor>& descriptor)
{
    CreateModulePanel<LEncoderPushEditPanel>(out, parent, descriptor);
}

} // namespace SV
