/*
 * The factory makes the panel through CreateModulePanel, and the constructor only forwards parent
 * and name, so everything else the panel does comes from TCCRangePanel and the header's constants.
 */
#include "editor/panels/daw/EncoderCCIncDecEditPanel.h"

namespace SV
{

LEncoderCCIncDecEditPanel::LEncoderCCIncDecEditPanel(const RCPtr<LControl>& parent, const WideString& name)
    : TCCRangePanel<LEncoderCCIncDecEditPanel, IEncoderCCIncDecMode, 3>(parent, name)
{
}

LEncoderCCIncDecEditPanel::~LEncoderCCIncDecEditPanel() = default;

void CreateEncoderCCIncDecEditPanel(RCPtr<LControl>& out, const RCPtr<LControl>& parent,
                                    const RCPtr<LControlDescriptor>& descriptor)
{
    CreateModulePanel<LEncoderCCIncDecEditPanel>(out, parent, descriptor);
}

} // namespace SV
