/*
 * Maps a kind number to the name of a child panel; the TEditPanelHost base gets that name through
 * NameOfKind.
 */
#include "editor/panels/daw/DawPresetEditPanel.h"

namespace SV
{

namespace
{

// The position is the kind, so reordering the names would make a kind stand for a different panel.
constexpr const char16_t* kEditPanelNames[LDawPresetEditPanel::kKindCount] = {
    u"buttonEditPanel",      u"channelModeButtonEditPanel",
    u"dawButtonEditPanel",   u"encoderEditPanel",
    u"hotKeyGroupEditPanel", u"knobEditPanel",
    u"padEditPanel",         u"sliderEditPanel",
};

} // namespace

LDawPresetEditPanel::LDawPresetEditPanel(const RCPtr<LControl>& parent, const WideString& name)
    : TEditPanelHost<LDawPresetEditPanel>(parent, name)
{
}

LDawPresetEditPanel::~LDawPresetEditPanel() = default;

const char16_t* LDawPresetEditPanel::EditPanelName(int32_t kind) noexcept
{
    // Unsigned: negative kinds are outside too.
    if (static_cast<uint32_t>(kind) >= static_cast<uint32_t>(kKindCount))
        return nullptr;
    // Kinds 0 to 7 get here; 8, and -1 seen as 4294967295, have already returned null.
    return kEditPanelNames[kind];
}

void CreateDawPresetEditPanel(RCPtr<LControl>& out, const RCPtr<LControl>& parent,
                              const RCPtr<LControlDescriptor>& descriptor)
{
    CreateModulePanel<LDawPresetEditPanel>(out, parent, descriptor);
}

} // namespace SV
