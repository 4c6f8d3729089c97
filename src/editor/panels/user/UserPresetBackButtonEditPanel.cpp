#include "editor/panels/user/UserPresetBackButtonEditPanel.h"

namespace SV
{

LUserPresetBackButtonEditPanel::LUserPresetBackButtonEditPanel(const RCPtr<LControl>& parent,
                                                               const WideString& name)
    : TModePagePanel<LUserPresetBackButtonEditPanel, IUserBackButton>(parent, name)
{
}

LUserPresetBackButtonEditPanel::~LUserPresetBackButtonEditPanel() = default;

RCPtr<ICCMode> LUserPresetBackButtonEditPanel::GetCCMode()
{
    return PageAs<ICCMode>(kCCPageName);
}

RCPtr<IProgramMode> LUserPresetBackButtonEditPanel::GetProgramMode()
{
    return PageAs<IProgramMode>(kProgramPageName);
}

void CreateUserPresetBackButtonEditPanel(RCPtr<LControl>& out, const RCPtr<LControl>& parent,
                                         const RCPtr<LControlDescriptor>& descriptor)
{
    CreateModulePanel<LUserPresetBackButtonEditPanel>(out, parent, descriptor);
}

} // namespace SV
