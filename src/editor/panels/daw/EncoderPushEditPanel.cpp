#include "editor/panels/daw/EncoderPushEditPanel.h"

namespace SV
{

LEncoderPushEditPanel::LEncoderPushEditPanel(const RCPtr<LControl>& parent, const WideString& name)
    : TModePagePanel<LEncoderPushEditPanel, IEncoderPush>(parent, name)
{
}

LEncoderPushEditPanel::~LEncoderPushEditPanel() = default;

RCPtr<ICCMode> LEncoderPushEditPanel::GetCCMode()
{
    return PageAs<ICCMode>(kCCPageName);
}

RCPtr<IProgramMode> LEncoderPushEditPanel::GetProgramMode()
{
    return PageAs<IProgramMode>(kProgramPageName);
}

void CreateEncoderPushEditPanel(RCPtr<LControl>& out, const RCPtr<LControl>& parent,
                                const RCPtr<LControlDescriptor>& descriptor)
{
    CreateModulePanel<LEncoderPushEditPanel>(out, parent, descriptor);
}

} // namespace SV
