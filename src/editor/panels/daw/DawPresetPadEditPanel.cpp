/*
 * Hands out the tab control's "cc" and "note" pages as the pad's CC and note modules, so that the
 * pages on screen take the place of the pad's mode blocks; the rest comes from the shared pad
 * template.
 */
#include "editor/panels/daw/DawPresetPadEditPanel.h"

namespace SV
{

LDawPresetPadEditPanel::LDawPresetPadEditPanel(const RCPtr<LControl>& parent, const WideString& name)
    : TPadEditPanel<LDawPresetPadEditPanel, IDawPad>(parent, name)
{
}

LDawPresetPadEditPanel::~LDawPresetPadEditPanel() = default;

RCPtr<ICCMode> LDawPresetPadEditPanel::GetCCMode()
{
    return PageAs<ICCMode>(kCCPageName);
}

RCPtr<INoteMode> LDawPresetPadEditPanel::GetNoteMode()
{
    return PageAs<INoteMode>(kNotePageName);
}

void CreateDawPresetPadEditPanel(RCPtr<LControl>& out, const RCPtr<LControl>& parent,
                                 const RCPtr<LControlDescriptor>& descriptor)
{
    CreateModulePanel<LDawPresetPadEditPanel>(out, parent, descriptor);
}

} // namespace SV
