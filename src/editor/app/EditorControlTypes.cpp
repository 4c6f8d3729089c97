// The editor's control types, in registration order.
#include "editor/app/EditorControlTypes.h"

#include "editor/dialogs/AboutDlg.h"
#include "editor/dialogs/PresetTransferDialogs.h"
#include "editor/panels/user/MidiNoteSelector.h"
#include "editor/panels/user/NumberBoxTextSelector.h"
#include "editor/panels/user/VariantBufferSetterParameterPanel.h"
#include "editor/panels/user/GlobalPresetEditPanel.h"
#include "editor/panels/user/PresetNameEditPanel.h"
#include "editor/panels/user/UserPresetAftertouchEditPanel.h"
#include "editor/panels/user/UserPresetNoteRepeatEditPanel.h"
#include "editor/panels/user/UserPresetPitchBendEditPanel.h"
#include "editor/panels/user/UserPresetTempoEditPanel.h"
#include "editor/panels/daw/ButtonEditPanel.h"
#include "editor/panels/daw/ButtonViewPanel.h"
#include "editor/panels/daw/DawButtonEditPanel.h"
#include "editor/panels/daw/DawButtonViewPanel.h"
#include "editor/panels/daw/DawChannelModeButtonEditPanel.h"
#include "editor/panels/daw/DawPresetKnobEditPanel.h"
#include "editor/panels/daw/DawPresetKnobViewPanel.h"
#include "editor/panels/daw/HotKeyEditPanel.h"
#include "editor/panels/daw/CCEditPanel.h"
#include "editor/panels/daw/CCCycleEditPanel.h"
#include "editor/panels/daw/CCIncDecEditPanel.h"
#include "editor/panels/daw/ProgramEditPanel.h"
#include "editor/panels/daw/ProgramCycleEditPanel.h"
#include "editor/panels/daw/ProgramIncDecEditPanel.h"
#include "editor/panels/daw/NoteEditPanel.h"
#include "editor/panels/daw/EncoderProgramIncDecEditPanel.h"
#include "editor/panels/daw/EncoderCCIncDecEditPanel.h"
#include "editor/panels/daw/EncoderTurnCCRelativeEditPanel.h"
#include "editor/panels/daw/DawPresetPadEditPanel.h"
#include "editor/panels/daw/DawPresetPadViewPanel.h"
#include "editor/panels/daw/EncoderEditPanel.h"
#include "editor/panels/daw/EncoderPushEditPanel.h"
#include "editor/panels/daw/EncoderTurnEditPanel.h"
#include "editor/panels/daw/EncoderViewPanel.h"
#include "editor/view/DeviceView.h"
#include "editor/view/MainControl.h"
#include "framework/controlbase/Button.h"
#include "framework/controlbase/Control.h"
#include "framework/controlbase/Panel.h"
#include "framework/controlbase/ScrollView.h"
#include "framework/controlbase/TabControl.h"
#include "framework/objectbase/String.h"
#include "framework/skin/ControlFactory.h"

#include <iterator>

namespace SV
{

namespace
{

// Stand-ins: the framework class an editor class derives from, built in the
// class's place until the class lands.  The class then names its own create
// function in its rows, and the stand-in that no row uses any more goes.
constexpr ControlCreateFunction kStandInScrollView = &CreateScrollView;
// The value is the same pointer that the rows naming &CreatePanel hold, so at run time a row
// written either way builds its control through the same function; the separate name only tells
// the two groups apart in the table. The constant is shared by unrelated rows: pointing it at
// another function would change PresetEditor.UserKnob, PresetEditor.PadNoteEditPanel and
// PresetEditor.UserPad together. To change what one name builds, edit that name's row and leave
// this line alone. The type is a plain function pointer, so a create function named in a row must
// have exactly this signature.
constexpr ControlCreateFunction kStandInPanel = &CreatePanel;

// Grouped by the class each name builds.
constexpr EditorControlType kEditorControlTypes[] = {
    // LMainControl.
    {u"PresetEditor.MainControl", &CreateMainControl},
    // LDeviceView.
    {u"PresetEditor.MainControl.DeviceView", &CreateDeviceView},
    // LSendPresetToMidiDeviceDlg.
    {u"PresetEditor.Dialog.SendPresetToHardware", &CreateSendPresetToMidiDeviceDlg},
    // LGetPresetFromMidiDeviceDlg.
    {u"PresetEditor.Dialog.RetrievePresetFromHardware", &CreateGetPresetFromMidiDeviceDlg},
    // LAboutDlg.
    {u"PresetEditor.DialogAbout", &CreateAboutDlg},
    // The framework's LTabControl itself.
    {u"PresetEditor.MainControl.DeviceView.TabControl", &CreateTabControl},
    {u"PresetEditor.TabControl", &CreateTabControl},
    {u"PresetEditor.EncoderEditPanel.TabControl", &CreateTabControl},
    {u"PresetEditor.EncoderTurnEditPanel.TabControl", &CreateTabControl},
    {u"PresetEditor.BackButtonUserPresetEditPanel.TabControl", &CreateTabControl},
    {u"PresetEditor.KeyboardUserPresetEditPanel.TabControl", &CreateTabControl},
    {u"PresetEditor.ButtonEditPanel.TabControl", &CreateTabControl},
    {u"PresetEditor.PadDawPresetEditPanel.TabControl", &CreateTabControl},
    {u"PresetEditor.DawButtonEditPanel.TabControl", &CreateTabControl},
    {u"PresetEditor.PadUserPresetEditPanel.TabControl", &CreateTabControl},
    {u"PresetEditor.EncoderPushEditPanel.TabControl", &CreateTabControl},
    {u"PresetEditor.DawEncoderEditPanel.TabControl", &CreateTabControl},
    // The framework's LScrollView itself.
    {u"PresetEditor.MainControl.DeviceView.TabControl.PageHolder", &CreateScrollView},
    {u"PresetEditor.MainControl.DeviceView.TabControl.ButtonHolder", &CreateScrollView},
    {u"PresetEditor.EncoderEditPanel.TabControl.ButtonHolder", &CreateScrollView},
    {u"PresetEditor.DawEncoderEditPanel.TabControl.ButtonHolder", &CreateScrollView},
    {u"PresetEditor.DawPresetEditorView", &CreateScrollView},
    {u"PresetEditor.UserPresetEditorView", &CreateScrollView},
    // The framework's LPanel itself.
    {u"PresetEditor.Control.PresetSlotCombobox", &CreatePanel},
    {u"PresetEditor.UserPresetSliderGroup", &CreatePanel},
    {u"PresetEditor.UserPresetKnobGroup", &CreatePanel},
    {u"PresetEditor.UserPresetPadGroup", &CreatePanel},
    {u"PresetEditor.EncoderGroup", &CreatePanel},
    {u"PresetEditor.UserWheelGroup", &CreatePanel},
    {u"PresetEditor.UserKeyboardGroup", &CreatePanel},
    {u"PresetEditor.UserSustainGroup", &CreatePanel},
    {u"PresetEditor.ClipButtonGroup", &CreatePanel},
    {u"PresetEditor.UserPresetBackButtonGroup", &CreatePanel},
    {u"PresetEditor.UserPitchWheel", &CreatePanel},
    {u"PresetEditor.UserModWheel", &CreatePanel},
    {u"PresetEditor.UserKeyboard", &CreatePanel},
    {u"PresetEditor.UserPresetButtonGroup", &CreatePanel},
    {u"PresetEditor.PadColor", &CreatePanel},
    {u"PresetEditor.BankButtonsPanel", &CreatePanel},
    {u"PresetEditor.MainControl.ButtonView.Button.ColorIndicator", &CreatePanel},
    {u"PresetEditor.Panel.TabControl", &CreatePanel},
    {u"PresetEditor.TabControl.ButtonHolder", &CreatePanel},
    {u"PresetEditor.TabControl.PageHolder", &CreatePanel},
    {u"PresetEditor.EncoderEditPanel.TabControl.PageHolder", &CreatePanel},
    {u"PresetEditor.EncoderTurnEditPanel.TabControl.PageHolder", &CreatePanel},
    {u"PresetEditor.EncoderTurnEditPanel.TabControl.ButtonHolder", &CreatePanel},
    {u"PresetEditor.BackButtonUserPresetEditPanel.TabControl.PageHolder", &CreatePanel},
    {u"PresetEditor.BackButtonUserPresetEditPanel.TabControl.ButtonHolder", &CreatePanel},
    {u"PresetEditor.KeyboardUserPresetEditPanel.TabControl.PageHolder", &CreatePanel},
    {u"PresetEditor.KeyboardUserPresetEditPanel.TabControl.ButtonHolder", &CreatePanel},
    {u"PresetEditor.KeyboardZonesUserPresetEditPanel", &CreatePanel},
    {u"PresetEditor.DawChannelModeButtonGroup", &CreatePanel},
    {u"PresetEditor.DawChannelModeButton", &CreatePanel},
    {u"PresetEditor.DawPresetButtonGroup", &CreatePanel},
    {u"PresetEditor.DawTransportButtonGroup", &CreatePanel},
    {u"PresetEditor.DawPresetModeButtonGroup", &CreatePanel},
    {u"PresetEditor.DawPresetSliderGroup", &CreatePanel},
    {u"PresetEditor.DawHotKeyGroup", &CreatePanel},
    {u"PresetEditor.HotKeyGroupEditPanel", &CreatePanel},
    {u"PresetEditor.DawHotKey", &CreatePanel},
    {u"PresetEditor.DawBackButtonGroup", &CreatePanel},
    {u"PresetEditor.DawBankButtonGroupPanel", &CreatePanel},
    {u"PresetEditor.DawPresetButtonGroupModeGroup", &CreatePanel},
    {u"PresetEditor.DawPresetKnobGroup", &CreatePanel},
    {u"PresetEditor.DawPresetPadGroup", &CreatePanel},
    {u"PresetEditor.ArpUserArpEditPanel", &CreatePanel},
    {u"PresetEditor.ButtonEditPanel.TabControl.PageHolder", &CreatePanel},
    {u"PresetEditor.ButtonEditPanel.TabControl.ButtonHolder", &CreatePanel},
    {u"PresetEditor.PadDawPresetEditPanel.TabControl.PageHolder", &CreatePanel},
    {u"PresetEditor.PadDawPresetEditPanel.TabControl.ButtonHolder", &CreatePanel},
    {u"PresetEditor.DawButtonEditPanel.TabControl.PageHolder", &CreatePanel},
    {u"PresetEditor.DawButtonEditPanel.TabControl.ButtonHolder", &CreatePanel},
    {u"PresetEditor.WheelsUserPresetEditPanel", &CreatePanel},
    {u"PresetEditor.KeyboardUserPresetEditPanel", &CreatePanel},
    {u"PresetEditor.PadUserPresetEditPanel.TabControl.PageHolder", &CreatePanel},
    {u"PresetEditor.PadUserPresetEditPanel.TabControl.ButtonHolder", &CreatePanel},
    {u"PresetEditor.EncoderPushEditPanel.TabControl.PageHolder", &CreatePanel},
    {u"PresetEditor.EncoderPushEditPanel.TabControl.ButtonHolder", &CreatePanel},
    {u"PresetEditor.DawEncoderEditPanel.TabControl.PageHolder", &CreatePanel},
    {u"PresetEditor.UserWheelButton", &CreatePanel},
    // The framework's LMultiStateButton itself.
    {u"PresetEditor.MultiStateButton.ArpButton", &CreateMultiStateButton},
    // LDawPresetPanel: stand-in LScrollView until the class lands.
    {u"PresetEditor.DawPresetEditor", kStandInScrollView},
    // LDawPresetEditPanel: stand-in LScrollView until the class lands.
    {u"PresetEditor.DawPresetEditPanel", kStandInScrollView},
    // LCommonButtonViewPanel.
    {u"PresetEditor.ClipButton", &CreateCommonButtonViewPanel},
    {u"PresetEditor.CommonButton", &CreateCommonButtonViewPanel},
    // LEncoderViewPanel.
    {u"PresetEditor.UserEncoder", &CreateEncoderViewPanel},
    // LDawButtonViewPanel.
    {u"PresetEditor.DawButton", &CreateDawButtonViewPanel},
    // LDawPresetPadViewPanel.
    {u"PresetEditor.DawPad", &CreateDawPresetPadViewPanel},
    // LArpStepEditPanel: stand-in LPanel until the class lands.
    {u"PresetEditor.ArpStepEditPanel", kStandInPanel},
    // LCommonButtonEditPanel.
    {u"PresetEditor.CommonButtonEditPanel", &CreateCommonButtonEditPanel},
    {u"PresetEditor.ClipButtonUserPresetEditPanel", &CreateCommonButtonEditPanel},
    // LDawPresetPadEditPanel.
    {u"PresetEditor.PadDawPresetEditPanel", &CreateDawPresetPadEditPanel},
    // LDawPresetKnobEditPanel.
    {u"PresetEditor.KnobDawPresetEditPanel", &CreateDawPresetKnobEditPanel},
    {u"PresetEditor.SliderDawPresetEditPanel", &CreateDawPresetKnobEditPanel},
    // LDawButtonEditPanel.
    {u"PresetEditor.DawButtonEditPanel", &CreateDawButtonEditPanel},
    // LCCEditPanel.
    {u"PresetEditor.CCEditPanel", &CreateCCEditPanel},
    // LCCCycleEditPanel.
    {u"PresetEditor.CCCycleEditPanel", &CreateCCCycleEditPanel},
    // LCCIncDecEditPanel.
    {u"PresetEditor.CCIncDecEditPanel", &CreateCCIncDecEditPanel},
    // LProgramEditPanel.
    {u"PresetEditor.ProgramEditPanel", &CreateProgramEditPanel},
    // LProgramCycleEditPanel.
    {u"PresetEditor.ProgramCycleEditPanel", &CreateProgramCycleEditPanel},
    // LProgramIncDecEditPanel.
    {u"PresetEditor.ProgramIncDecEditPanel", &CreateProgramIncDecEditPanel},
    // LNoteEditPanel.
    {u"PresetEditor.NoteEditPanel", &CreateNoteEditPanel},
    // LEncoderPushEditPanel.
    {u"PresetEditor.DawEncoderPushEditPanel", &CreateEncoderPushEditPanel},
    {u"PresetEditor.EncoderPushEditPanel", &CreateEncoderPushEditPanel},
    // LEncoderEditPanel.
    {u"PresetEditor.EncoderEditPanel", &CreateEncoderEditPanel},
    {u"PresetEditor.DawEncoderEditPanel", &CreateEncoderEditPanel},
    // LEncoderTurnEditPanel.
    {u"PresetEditor.EncoderTurnEditPanel", &CreateEncoderTurnEditPanel},
    {u"PresetEditor.DawEncoderTurnEditPanel", &CreateEncoderTurnEditPanel},
    // LEncoderProgramIncDecEditPanel.
    {u"PresetEditor.PushControl.UserPresetEditPanel.EncoderProgramIncDecEditPanel", &CreateEncoderProgramIncDecEditPanel},
    // LEncoderCCIncDecEditPanel.
    {u"PresetEditor.PushControlUserPresetEditPanel.EncoderTurnCCIncDecEditPanel", &CreateEncoderCCIncDecEditPanel},
    // LDawPresetKnobViewPanel.
    {u"PresetEditor.DawKnob", &CreateDawPresetKnobViewPanel},
    {u"PresetEditor.DawSlider", &CreateDawPresetKnobViewPanel},
    // LEncoderTurnCCRelativeEditPanel.
    {u"PresetEditor.EncoderTurnUserEditPanel.CCRelativeModeEditPanel", &CreateEncoderTurnCCRelativeEditPanel},
    // LHotKeyEditPanel.
    {u"PresetEditor.HotKeyEditPanel", &CreateHotKeyEditPanel},
    // LChordModeNoteVariantBufferSetterParameterPanel: stand-in LPanel until the class lands.
    {u"PresetEditor.Control.LabeledChordNoteSelector", kStandInPanel},
    // LDawChannelModeButtonEditPanel.
    {u"PresetEditor.DawChannelModeButtonEditPanel", &CreateDawChannelModeButtonEditPanel},
    // LUserPresetPanel: stand-in LScrollView until the class lands.
    {u"PresetEditor.UserPresetEditor", kStandInScrollView},
    // LUserPresetEditPanel: stand-in LScrollView until the class lands.
    {u"PresetEditor.UserPresetEditPanel", kStandInScrollView},
    // LGlobalPresetEditPanel.
    {u"PresetEditor.GlobalPresetEditor", &CreateGlobalPresetEditPanel},
    // LUserPresetSustainViewPanel: stand-in LPanel until the class lands.
    {u"PresetEditor.UserSustain", kStandInPanel},
    // LUserPresetBackButtonViewPanel: stand-in LPanel until the class lands.
    {u"PresetEditor.UserBackButton", kStandInPanel},
    // LUserPresetKnobViewPanel: stand-in LPanel until the class lands.
    {u"PresetEditor.UserKnob", kStandInPanel},
    {u"PresetEditor.UserSlider", kStandInPanel},
    // LUserPresetKnobEditPanel: stand-in LPanel until the class lands.
    {u"PresetEditor.KnobUserPresetEditPanel", kStandInPanel},
    {u"PresetEditor.SliderUserPresetEditPanel", kStandInPanel},
    {u"PresetEditor.ModWheelUserPresetEditPanel", kStandInPanel},
    // LUserPresetPadEditPanel: stand-in LPanel until the class lands.
    {u"PresetEditor.PadUserPresetEditPanel", kStandInPanel},
    // LUserPresetPadNoteEditPanel: stand-in LPanel until the class lands.
    {u"PresetEditor.PadNoteEditPanel", kStandInPanel},
    // LVariantBufferSetterParameterPanel.
    {u"PresetEditor.Control.LabeledMinSelector", &CreateVariantBufferSetterParameterPanel},
    {u"PresetEditor.Control.LabeledMaxSelector", &CreateVariantBufferSetterParameterPanel},
    {u"PresetEditor.Control.LabeledMidiChannelSelector", &CreateVariantBufferSetterParameterPanel},
    {u"PresetEditor.Control.LabeledPressedSelector", &CreateVariantBufferSetterParameterPanel},
    {u"PresetEditor.Control.LabeledReleasedSelector", &CreateVariantBufferSetterParameterPanel},
    {u"PresetEditor.Control.LabeledCCSelector", &CreateVariantBufferSetterParameterPanel},
    {u"PresetEditor.Control.LabeledINCDecTypeSelector", &CreateVariantBufferSetterParameterPanel},
    {u"PresetEditor.Control.LabeledLatchingSelector", &CreateVariantBufferSetterParameterPanel},
    {u"PresetEditor.Control.LabeledButtonModeSelector", &CreateVariantBufferSetterParameterPanel},
    {u"PresetEditor.Control.LabeledCycleTypeSelector", &CreateVariantBufferSetterParameterPanel},
    {u"PresetEditor.Control.LabeledCCValueSelector", &CreateVariantBufferSetterParameterPanel},
    {u"PresetEditor.Control.LabeledProgramSelector", &CreateVariantBufferSetterParameterPanel},
    {u"PresetEditor.Control.LabeledMSBSelector", &CreateVariantBufferSetterParameterPanel},
    {u"PresetEditor.Control.LabeledLSBSelector", &CreateVariantBufferSetterParameterPanel},
    {u"PresetEditor.Control.LabeledOnSelector", &CreateVariantBufferSetterParameterPanel},
    {u"PresetEditor.Control.LabeledOffSelector", &CreateVariantBufferSetterParameterPanel},
    {u"PresetEditor.Control.LabeledNoteSelector", &CreateVariantBufferSetterParameterPanel},
    {u"PresetEditor.Control.LabeledNoteModeTypeSelector", &CreateVariantBufferSetterParameterPanel},
    {u"PresetEditor.Control.LabeledPadModeSelector", &CreateVariantBufferSetterParameterPanel},
    {u"PresetEditor.Control.LabeledPadNoteRepeatSelector", &CreateVariantBufferSetterParameterPanel},
    {u"PresetEditor.Control.LabeledTimeDivisionSelector", &CreateVariantBufferSetterParameterPanel},
    {u"PresetEditor.Control.LabeledPadColorSelector", &CreateVariantBufferSetterParameterPanel},
    {u"PresetEditor.Control.LabeledAftertouchChannel", &CreateVariantBufferSetterParameterPanel},
    {u"PresetEditor.Control.LabeledZoneEnabledSelector", &CreateVariantBufferSetterParameterPanel},
    {u"PresetEditor.Control.LabeledKeyZoneNoteSelector", &CreateVariantBufferSetterParameterPanel},
    {u"PresetEditor.Control.LabeledOctaveSelector", &CreateVariantBufferSetterParameterPanel},
    {u"PresetEditor.Control.LabeledTransposeSelector", &CreateVariantBufferSetterParameterPanel},
    {u"PresetEditor.Control.LabeledChordOnOffSelector", &CreateVariantBufferSetterParameterPanel},
    {u"PresetEditor.Control.LabeledChordModeSelector", &CreateVariantBufferSetterParameterPanel},
    {u"PresetEditor.Control.LabeledChordSmartScaleSelector", &CreateVariantBufferSetterParameterPanel},
    {u"PresetEditor.Control.LabeledRootNoteSelector", &CreateVariantBufferSetterParameterPanel},
    {u"PresetEditor.Control.LabeledArpSplitSelector", &CreateVariantBufferSetterParameterPanel},
    {u"PresetEditor.Control.LabeledChordVoicingsSelector", &CreateVariantBufferSetterParameterPanel},
    {u"PresetEditor.Control.ScaleOnOffUserPresetEditPanel", &CreateVariantBufferSetterParameterPanel},
    {u"PresetEditor.Control.LabeledScaleModeScaleSelector", &CreateVariantBufferSetterParameterPanel},
    {u"PresetEditor.Control.UserPresetEncoderPushModeSelector", &CreateVariantBufferSetterParameterPanel},
    {u"PresetEditor.Control.UserPresetEncoderTurnModeSelector", &CreateVariantBufferSetterParameterPanel},
    {u"PresetEditor.Control.LabeledBackButtonModeSelector", &CreateVariantBufferSetterParameterPanel},
    {u"PresetEditor.Control.LabeledArpOnOffSelector", &CreateVariantBufferSetterParameterPanel},
    {u"PresetEditor.Control.LabeledArpGateSelector", &CreateVariantBufferSetterParameterPanel},
    {u"PresetEditor.Control.LabeledArpLatchSelector", &CreateVariantBufferSetterParameterPanel},
    {u"PresetEditor.Control.LabeledArpOctaveSelector", &CreateVariantBufferSetterParameterPanel},
    {u"PresetEditor.Control.LabeledArpSwingSelector", &CreateVariantBufferSetterParameterPanel},
    {u"PresetEditor.Control.LabeledArpTypeSelector", &CreateVariantBufferSetterParameterPanel},
    {u"PresetEditor.Control.UserPresetTurnRelativeModeSelector", &CreateVariantBufferSetterParameterPanel},
    {u"PresetEditor.Control.LabeledDawKnobModeSelector", &CreateVariantBufferSetterParameterPanel},
    {u"PresetEditor.Control.LabeledDawModePadModeSelector", &CreateVariantBufferSetterParameterPanel},
    {u"PresetEditor.Control.LabeledHotKeyModeSelector", &CreateVariantBufferSetterParameterPanel},
    {u"PresetEditor.Control.LabeledKeySelector", &CreateVariantBufferSetterParameterPanel},
    {u"PresetEditor.Control.LabeledModifierKeySelector", &CreateVariantBufferSetterParameterPanel},
    {u"PresetEditor.Control.LabeledDawChannelButtonMode", &CreateVariantBufferSetterParameterPanel},
    {u"PresetEditor.Control.LabeledDawButtonModeSelector", &CreateVariantBufferSetterParameterPanel},
    {u"PresetEditor.Control.Global.LabeledKeyTranspose", &CreateVariantBufferSetterParameterPanel},
    {u"PresetEditor.Control.LabeledKeybedSensitivity", &CreateVariantBufferSetterParameterPanel},
    {u"PresetEditor.Control.LabeledPadSensitivity", &CreateVariantBufferSetterParameterPanel},
    {u"PresetEditor.Control.LabeledKnobSensitivity", &CreateVariantBufferSetterParameterPanel},
    {u"PresetEditor.Control.LabeledEncoderAcceleration", &CreateVariantBufferSetterParameterPanel},
    {u"PresetEditor.Control.LabeledMidiDinOut", &CreateVariantBufferSetterParameterPanel},
    {u"PresetEditor.Control.ArpStep.Note", &CreateVariantBufferSetterParameterPanel},
    {u"PresetEditor.Control.ArpStep.State", &CreateVariantBufferSetterParameterPanel},
    {u"PresetEditor.Control.DawPresetEncoderPushModeSelector", &CreateVariantBufferSetterParameterPanel},
    {u"PresetEditor.Control.DawPresetEncoderTurnModeSelector", &CreateVariantBufferSetterParameterPanel},
    {u"PresetEditor.Control.LabeledOperatingSystemSelector", &CreateVariantBufferSetterParameterPanel},
    {u"PresetEditor.Control.LabeledChannelModeSelector", &CreateVariantBufferSetterParameterPanel},
    {u"PresetEditor.Control.LabeledWinModifierKeySelector", &CreateVariantBufferSetterParameterPanel},
    {u"PresetEditor.Control.LabeledMacModifierKeySelector", &CreateVariantBufferSetterParameterPanel},
    {u"PresetEditor.Control.LabeledKeyboardKeySelector", &CreateVariantBufferSetterParameterPanel},
    {u"PresetEditor.Control.LabeledGlobalMidiChannelSelector", &CreateVariantBufferSetterParameterPanel},
    // Listed twice; the second registration changes nothing.
    {u"PresetEditor.Control.LabeledArpSplitSelector", &CreateVariantBufferSetterParameterPanel},
    // LNumberBoxTextSelector.
    {u"PresetEditor.Control.CCSelector", &CreateNumberBoxTextSelector},
    // LMidiNoteSelector.
    {u"PresetEditor.Control.ZoneNoteSelector", &CreateMidiNoteSelector},
    {u"PresetEditor.Control.NoteSelector", &CreateMidiNoteSelector},
    // LUserPresetSustainEditPanel: stand-in LPanel until the class lands.
    {u"PresetEditor.SustainUserPresetEditPanel", kStandInPanel},
    // LUserPresetPitchBendEditPanel.
    {u"PresetEditor.PitchBendUserPresetEditPanel", &CreateUserPresetPitchBendEditPanel},
    // LUserPresetScaleEditPanel: stand-in LScrollView until the class lands.
    {u"PresetEditor.ScaleModeUserPresetEditPanel", kStandInScrollView},
    // LUserPresetChordEditPanel: stand-in LScrollView until the class lands.
    {u"PresetEditor.ChordModeUserPresetEditPanel", kStandInScrollView},
    // LUserPresetBackButtonEditPanel: stand-in LPanel until the class lands.
    {u"PresetEditor.BackButtonUserPresetEditPanel", kStandInPanel},
    // LUserPresetTempoEditPanel.
    {u"PresetEditor.UserPresetTempoGroup", &CreateUserPresetTempoEditPanel},
    // LUserPresetNoteRepeatEditPanel.
    {u"PresetEditor.UserPresetNoteRepeatPanel", &CreateUserPresetNoteRepeatEditPanel},
    // LPresetNameEditPanel.
    {u"PresetEditor.PresetNamePanel", &CreatePresetNameEditPanel},
    // LUserPresetArpEditPanel: stand-in LScrollView until the class lands.
    {u"PresetEditor.ArpUserPresetEditPanel", kStandInScrollView},
    // LUserPresetPadViewPanel: stand-in LPanel until the class lands.
    {u"PresetEditor.UserPad", kStandInPanel},
    // LUserPresetAftertouchEditPanel.
    {u"PresetEditor.KeybedAftertouchEditPanel", &CreateUserPresetAftertouchEditPanel},
    // LUserPresetPadZoneEditPanel: stand-in LPanel until the class lands.
    {u"PresetEditor.PadUserPresetEditPanel.ZoneEditPanel", kStandInPanel},
    // LUserPresetZoneEditPanel: stand-in LScrollView until the class lands.
    {u"PresetEditor.KeyboardZoneUserPresetEditPanel", kStandInScrollView},
};

// The array takes its length from its initialiser, so a row lost in an edit or a merge would still
// compile; this check stops the build instead. It counts rows and not distinct names:
// PresetEditor.Control.LabeledArpSplitSelector stands in the table twice and adds two to the size.
// Adding or removing a row therefore needs kEditorControlTypeCount changed by the same number in
// the same edit, while giving a row another create function leaves it as it is. Only the number is
// compared: a misspelt name, a wrong create function or a changed order passes unnoticed.
static_assert(std::size(kEditorControlTypes) == kEditorControlTypeCount);

} // namespace

// Gives code outside this file a read-only view of the table, which the unnamed namespace
// otherwise keeps out of reach. The rows come in table order with the repeated one included, so a
// caller that builds a map or a set from them ends up with fewer entries than rows, and one that
// needs unique names has to drop the duplicate itself. The table is a constant with static
// storage: the view stays valid for the whole run, needs no release, and can be read from several
// threads without a lock. Nothing is allocated or computed here, which is what lets the function
// be noexcept.
std::span<const EditorControlType> GetEditorControlTypes() noexcept
{
    // The array converts to the span by itself, and the length comes from the array's type, so no
    // count is written here that could fall out of step with the table. The span is just a pointer
    // and a length: returning it by value copies no row, and two calls give views of the same
    // rows. Its size equals kEditorControlTypeCount, which the assertion above guarantees at
    // compile time. This works because the table outlives the call; a table local to the function
    // and not static would leave the caller with a dangling view.
    return kEditorControlTypes;
}

// Hands the table to one factory, which the caller owns and which must exist, since it comes by
// reference and is not tested. No state is kept here, neither the factory nor a note that the call
// was made, so a second factory needs its own call and a repeated call passes all the rows again.
// The rows are the same ones, in the same order, that GetEditorControlTypes shows, so a name seen
// there is also one that is registered here. A new control type needs only a row in the table and
// the matching count; this function stays as it is.
SVRESULT RegisterEditorControlTypes(LControlFactory& factory)
{
    // The whole table goes in one call, and its result is returned unchanged, so the caller is the
    // one who has to test it. Nothing is undone here on a failure: whatever the factory holds at
    // that point stays as RegisterControlTypes left it. The name that stands in the table twice is
    // passed on twice, not filtered out first. Both of its rows name
    // CreateVariantBufferSetterParameterPanel, so the control built for it is the same whichever
    // row counts; if the two rows ever named different functions, the order of the table would
    // begin to matter.
    return RegisterControlTypes(factory, kEditorControlTypes);
}

} // namespace SV
