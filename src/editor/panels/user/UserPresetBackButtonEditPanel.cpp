/*
 * Adds only the constructor, destructor and factory function; the page's behaviour comes from
 * TCCProgramPagePanel, which the class adapts through its constants and RuleAt.
 */
#include "editor/panels/user/UserPresetBackButtonEditPanel.h"

namespace SV
{

LUserPresetBackButtonEditPanel::LUserPresetBackButtonEditPanel(const RCPtr<LControl>& parent,
                                                               const WideString& name)
    : TCCProgramPagePanel<LUserPresetBackButtonEditPanel, IUserBackButton>(parent, name)
{
}

LUserPresetBackButtonEditPanel::~LUserPresetBackButtonEditPanel() = default;

void CreateUserPresetBackButtonEditPanel(RCPtr<LControl>& out, const RCPtr<LControl>& parent,
                                         const RCPtr<LControlDescriptor>& descriptor)
{
    CreateModulePanel<LUserPresetBackButtonEditPanel>(out, parent, descriptor);
}

} // namespace SV
