/*
 * Sets up the scale page of the keyboard panel from a table that pairs child names with parameter
 * offsets; the shared page base does the rest.
 */
#include "editor/panels/user/UserPresetScaleEditPanel.h"

namespace SV
{

namespace
{

// Sought in this order: the first missing one is reported.
constexpr KeyboardPageSetting kScaleSettings[] = {
    {u"scaleOnOff", 1}, {u"midiChannel", 0}, {u"scale", 6},    {u"split", 4},
    {u"startNote", 2},  {u"endNote", 3},     {u"rootNote", 5},
};

} // namespace

LUserPresetScaleEditPanel::LUserPresetScaleEditPanel(const RCPtr<LControl>& parent, const WideString& name)
    : TKeyboardPagePanel(parent, name)
{
}

LUserPresetScaleEditPanel::~LUserPresetScaleEditPanel() = default;

void LUserPresetScaleEditPanel::SetUpChildren()
{
    RequireSettings(kScaleSettings);
    // The index is the parameter offset, not the row in kScaleSettings, so 1 means "scaleOnOff".
    // RequireSettings must run first to fill the list.
    SetParameterRange(*settings[1], 0.0, 1.0);
}

void CreateUserPresetScaleEditPanel(RCPtr<LControl>& out, const RCPtr<LControl>& parent,
                                    const RCPtr<LControlDescriptor>& descriptor)
{
    CreateModulePanel<LUserPresetScaleEditPanel>(out, parent, descriptor);
}

} // namespace SV
