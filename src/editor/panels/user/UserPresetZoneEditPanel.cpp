/*
 * Sets up the nine one-parameter controls of a keyboard zone; finding them by name and storing
 * them by offset is left to the page base class. SetUpChildren looks for the controls first and
 * adjusts their ranges afterwards, since the adjustments dereference entries of settings.
 */
#include "editor/panels/user/UserPresetZoneEditPanel.h"

#include "framework/controls/Label.h"

namespace SV
{

namespace
{

// Sought in this order (after each key selector its label is set; the
// last note's label must be there).
constexpr KeyboardPageSetting kNoteSettings[] = {
    {u"enabled", 1}, {u"midiChannel", 0}, {u"program", 2}, {u"msb", 3},
    {u"lsb", 4},     {u"startNote", 5},   {u"endNote", 6},
};
constexpr KeyboardPageSetting kShiftSettings[] = {{u"octave", 7}, {u"transpose", 8}};

} // namespace

LUserPresetZoneEditPanel::LUserPresetZoneEditPanel(const RCPtr<LControl>& parent, const WideString& name)
    : TKeyboardPagePanel(parent, name)
{
}

LUserPresetZoneEditPanel::~LUserPresetZoneEditPanel() = default;

void LUserPresetZoneEditPanel::SetUpChildren()
{
    RequireSettings(kNoteSettings);
    // Stands between the two lookups so that a missing label is reported ahead of a missing octave
    // or transpose control.
    if (!FindChildAs<LLabel>(*settings[kEndNoteOffset], kNoteLabelName))
        ThrowMissingChild(WideString(u"endNote->controlNameLabel"), kInitializeFunction);
    RequireSettings(kShiftSettings);
    // Shown -5..5 and -12..12, stored from 0.
    SetParameterRange(*settings[kOctaveOffset], -5.0, 5.0);
    // The offset moves the lowest shown value to 0: octave -5 is stored as 0, -2 as 3 and 5 as 10.
    // Range and offset must change together.
    settings[kOctaveOffset]->SetValueOffset(5.0);
    SetParameterRange(*settings[kTransposeOffset], -12.0, 12.0);
    settings[kTransposeOffset]->SetValueOffset(12.0);
    CutChannelItems(*settings[kChannelOffset]);
    SetParameterRange(*settings[kEnabledOffset], 0.0, 1.0);
}

void CreateUserPresetZoneEditPanel(RCPtr<LControl>& out, const RCPtr<LControl>& parent,
                                   const RCPtr<LControlDescriptor>& descriptor)
{
    CreateModulePanel<LUserPresetZoneEditPanel>(out, parent, descriptor);
}

} // namespace SV
