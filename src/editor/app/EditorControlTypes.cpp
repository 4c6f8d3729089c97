// The editor's control types, in registration order.
#include "editor/app/EditorControlTypes.h"

#include "editor/dialogs/AboutDlg.h"
#include "editor/dialogs/PresetTransferDialogs.h"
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
    // LCommonButtonViewPanel: stand-in LPanel until the class lands.
    {u"PresetEditor.ClipButton", kStandInPanel},
    {u"PresetEditor.CommonButton", kStandInPanel},
    // LEncoderViewPanel: stand-in LPanel until the class lands.
    {u"PresetEditor.UserEncoder", kStandInPanel},
    // LDawButtonViewPanel: stand-in LPanel until the class lands.
    {u"PresetEditor.DawButton", kStandInPanel},
    // LDawPresetPadViewPanel: stand-in LPanel until the class lands.
    {u"PresetEditor.DawPad", kStandInPanel},
    // LArpStepEditPanel: stand-in LPanel until the class lands.
    {u"PresetEditor.ArpStepEditPanel", kStandInPanel},
    // LCommonButtonEditPanel: stand-in LPanel until the class lands.
    {u"PresetEditor.CommonButtonEditPanel", kStandInPanel},
    {u"PresetEditor.ClipButtonUserPresetEditPanel", kStandInPanel},
    // LDawPresetPadEditPanel: stand-in LPanel until the class lands.
    {u"PresetEditor.PadDawPresetEditPanel", kStandInPanel},
    // LDawPresetKnobEditPanel: stand-in LPanel until the class lands.
    {u"PresetEditor.KnobDawPresetEditPanel", kStandInPanel},
    {u"PresetEditor.SliderDawPresetEditPanel", kStandInPanel},
    // LDawButtonEditPanel: stand-in LPanel until the class lands.
    {u"PresetEditor.DawButtonEditPanel", kStandInPanel},
    // LCCEditPanel: stand-in LPanel until the class lands.
    {u"PresetEditor.CCEditPanel", kStandInPanel},
    // LCCCycleEditPanel: stand-in LPanel until the class lands.
    {u"PresetEditor.CCCycleEditPanel", kStandInPanel},
    // LCCIncDecEditPanel: stand-in LPanel until the class lands.
    {u"PresetEditor.CCIncDecEditPanel", kStandInPanel},
    // LProgramEditPanel: stand-in LPanel until the class lands.
    {u"PresetEditor.ProgramEditPanel", kStandInPanel},
    // LProgramCycleEditPanel: stand-in LPanel until the class lands.
    {u"PresetEditor.ProgramCycleEditPanel", kStandInPanel},
    // LProgramIncDecEditPanel: stand-in LPanel until the class lands.
    {u"PresetEditor.ProgramIncDecEditPanel", kStandInPanel},
    // LNoteEditPanel: stand-in LPanel until the class lands.
    {u"PresetEditor.NoteEditPanel", kStandInPanel},
    // LEncoderPushEditPanel: stand-in LPanel until the class lands.
    {u"PresetEditor.DawEncoderPushEditPanel", kStandInPanel},
    {u"PresetEditor.EncoderPushEditPanel", kStandInPanel},
    // LEncoderEditPanel: stand-in LPanel until the class lands.
    {u"PresetEditor.EncoderEditPanel", kStandInPanel},
    {u"PresetEditor.DawEncoderEditPanel", kStandInPanel},
    // LEncoderTurnEditPanel: stand-in LPanel until the class lands.
    {u"PresetEditor.EncoderTurnEditPanel", kStandInPanel},
    {u"PresetEditor.DawEncoderTurnEditPanel", kStandInPanel},
    // LEncoderProgramIncDecEditPanel: stand-in LPanel until the class lands.
    {u"PresetEditor.PushControl.UserPresetEditPanel.EncoderProgramIncDecEditPanel", kStandInPanel},
    // LEncoderCCIncDecEditPanel: stand-in LPanel until the class lands.
    {u"PresetEditor.PushControlUserPresetEditPanel.EncoderTurnCCIncDecEditPanel", kStandInPanel},
    // LDawPresetKnobViewPanel: stand-in LPanel until the class lands.
    {u"PresetEditor.DawKnob", kStandInPanel},
    {u"PresetEditor.DawSlider", kStandInPanel},
    // LEncoderTurnCCRelativeEditPanel: stand-in LPanel until the class lands.
    {u"PresetEditor.EncoderTurnUserEditPanel.CCRelativeModeEditPanel", kStandInPanel},
    // LHotKeyEditPanel: stand-in LPanel until the class lands.
    {u"PresetEditor.HotKeyEditPanel", kStandInPanel},
    // LChordModeNoteVariantBufferSetterParameterPanel: stand-in LPanel until the class lands.
    {u"PresetEditor.Control.LabeledChordNoteSelector", kStandInPanel},
    // LDawChannelModeButtonEditPanel: stand-in LPanel until the class lands.
    {u"PresetEditor.DawChannelModeButtonEditPanel", kStandInPanel},
    // LUserPresetPanel: stand-in LScrollView until the class lands.
    {u"PresetEditor.UserPresetEditor", kStandInScrollView},
    // LUserPresetEditPanel: stand-in LScrollView until the class lands.
    {u"PresetEditor.UserPresetEditPanel", kStandInScrollView},
    // LGlobalPresetEditPanel: stand-in LScrollView until the class lands.
    {u"PresetEditor.GlobalPresetEditor", kStandInScrollView},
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
    // LVariantBufferSetterParameterPanel: stand-in LPanel until the class lands.
    {u"PresetEditor.Control.LabeledMinSelector", kStandInPanel},
    {u"PresetEditor.Control.LabeledMaxSelector", kStandInPanel},
    {u"PresetEditor.Control.LabeledMidiChannelSelector", kStandInPanel},
    {u"PresetEditor.Control.LabeledPressedSelector", kStandInPanel},
    {u"PresetEditor.Control.LabeledReleasedSelector", kStandInPanel},
    {u"PresetEditor.Control.LabeledCCSelector", kStandInPanel},
    {u"PresetEditor.Control.LabeledINCDecTypeSelector", kStandInPanel},
    {u"PresetEditor.Control.LabeledLatchingSelector", kStandInPanel},
    {u"PresetEditor.Control.LabeledButtonModeSelector", kStandInPanel},
    {u"PresetEditor.Control.LabeledCycleTypeSelector", kStandInPanel},
    {u"PresetEditor.Control.LabeledCCValueSelector", kStandInPanel},
    {u"PresetEditor.Control.LabeledProgramSelector", kStandInPanel},
    {u"PresetEditor.Control.LabeledMSBSelector", kStandInPanel},
    {u"PresetEditor.Control.LabeledLSBSelector", kStandInPanel},
    {u"PresetEditor.Control.LabeledOnSelector", kStandInPanel},
    {u"PresetEditor.Control.LabeledOffSelector", kStandInPanel},
    {u"PresetEditor.Control.LabeledNoteSelector", kStandInPanel},
    {u"PresetEditor.Control.LabeledNoteModeTypeSelector", kStandInPanel},
    {u"PresetEditor.Control.LabeledPadModeSelector", kStandInPanel},
    {u"PresetEditor.Control.LabeledPadNoteRepeatSelector", kStandInPanel},
    {u"PresetEditor.Control.LabeledTimeDivisionSelector", kStandInPanel},
    {u"PresetEditor.Control.LabeledPadColorSelector", kStandInPanel},
    {u"PresetEditor.Control.LabeledAftertouchChannel", kStandInPanel},
    {u"PresetEditor.Control.LabeledZoneEnabledSelector", kStandInPanel},
    {u"PresetEditor.Control.LabeledKeyZoneNoteSelector", kStandInPanel},
    {u"PresetEditor.Control.LabeledOctaveSelector", kStandInPanel},
    {u"PresetEditor.Control.LabeledTransposeSelector", kStandInPanel},
    {u"PresetEditor.Control.LabeledChordOnOffSelector", kStandInPanel},
    {u"PresetEditor.Control.LabeledChordModeSelector", kStandInPanel},
    {u"PresetEditor.Control.LabeledChordSmartScaleSelector", kStandInPanel},
    {u"PresetEditor.Control.LabeledRootNoteSelector", kStandInPanel},
    {u"PresetEditor.Control.LabeledArpSplitSelector", kStandInPanel},
    {u"PresetEditor.Control.LabeledChordVoicingsSelector", kStandInPanel},
    {u"PresetEditor.Control.ScaleOnOffUserPresetEditPanel", kStandInPanel},
    {u"PresetEditor.Control.LabeledScaleModeScaleSelector", kStandInPanel},
    {u"PresetEditor.Control.UserPresetEncoderPushModeSelector", kStandInPanel},
    {u"PresetEditor.Control.UserPresetEncoderTurnModeSelector", kStandInPanel},
    {u"PresetEditor.Control.LabeledBackButtonModeSelector", kStandInPanel},
    {u"PresetEditor.Control.LabeledArpOnOffSelector", kStandInPanel},
    {u"PresetEditor.Control.LabeledArpGateSelector", kStandInPanel},
    {u"PresetEditor.Control.LabeledArpLatchSelector", kStandInPanel},
    {u"PresetEditor.Control.LabeledArpOctaveSelector", kStandInPanel},
    {u"PresetEditor.Control.LabeledArpSwingSelector", kStandInPanel},
    {u"PresetEditor.Control.LabeledArpTypeSelector", kStandInPanel},
    {u"PresetEditor.Control.UserPresetTurnRelativeModeSelector", kStandInPanel},
    {u"PresetEditor.Control.LabeledDawKnobModeSelector", kStandInPanel},
    {u"PresetEditor.Control.LabeledDawModePadModeSelector", kStandInPanel},
    {u"PresetEditor.Control.LabeledHotKeyModeSelector", kStandInPanel},
    {u"PresetEditor.Control.LabeledKeySelector", kStandInPanel},
    {u"PresetEditor.Control.LabeledModifierKeySelector", kStandInPanel},
    {u"PresetEditor.Control.LabeledDawChannelButtonMode", kStandInPanel},
    {u"PresetEditor.Control.LabeledDawButtonModeSelector", kStandInPanel},
    {u"PresetEditor.Control.Global.LabeledKeyTranspose", kStandInPanel},
    {u"PresetEditor.Control.LabeledKeybedSensitivity", kStandInPanel},
    {u"PresetEditor.Control.LabeledPadSensitivity", kStandInPanel},
    {u"PresetEditor.Control.LabeledKnobSensitivity", kStandInPanel},
    {u"PresetEditor.Control.LabeledEncoderAcceleration", kStandInPanel},
    {u"PresetEditor.Control.LabeledMidiDinOut", kStandInPanel},
    {u"PresetEditor.Control.ArpStep.Note", kStandInPanel},
    {u"PresetEditor.Control.ArpStep.State", kStandInPanel},
    {u"PresetEditor.Control.DawPresetEncoderPushModeSelector", kStandInPanel},
    {u"PresetEditor.Control.DawPresetEncoderTurnModeSelector", kStandInPanel},
    {u"PresetEditor.Control.LabeledOperatingSystemSelector", kStandInPanel},
    {u"PresetEditor.Control.LabeledChannelModeSelector", kStandInPanel},
    {u"PresetEditor.Control.LabeledWinModifierKeySelector", kStandInPanel},
    {u"PresetEditor.Control.LabeledMacModifierKeySelector", kStandInPanel},
    {u"PresetEditor.Control.LabeledKeyboardKeySelector", kStandInPanel},
    {u"PresetEditor.Control.LabeledGlobalMidiChannelSelector", kStandInPanel},
    // Listed twice; the second registration changes nothing.
    {u"PresetEditor.Control.LabeledArpSplitSelector", kStandInPanel},
    // LNumberBoxTextSelector: stand-in LPanel until the class lands.
    {u"PresetEditor.Control.CCSelector", kStandInPanel},
    // LMidiNoteSelector: stand-in LPanel until the class lands.
    {u"PresetEditor.Control.ZoneNoteSelector", kStandInPanel},
    {u"PresetEditor.Control.NoteSelector", kStandInPanel},
    // LUserPresetSustainEditPanel: stand-in LPanel until the class lands.
    {u"PresetEditor.SustainUserPresetEditPanel", kStandInPanel},
    // LUserPresetPitchBendEditPanel: stand-in LPanel until the class lands.
    {u"PresetEditor.PitchBendUserPresetEditPanel", kStandInPanel},
    // LUserPresetScaleEditPanel: stand-in LScrollView until the class lands.
    {u"PresetEditor.ScaleModeUserPresetEditPanel", kStandInScrollView},
    // LUserPresetChordEditPanel: stand-in LScrollView until the class lands.
    {u"PresetEditor.ChordModeUserPresetEditPanel", kStandInScrollView},
    // LUserPresetBackButtonEditPanel: stand-in LPanel until the class lands.
    {u"PresetEditor.BackButtonUserPresetEditPanel", kStandInPanel},
    // LUserPresetTempoEditPanel: stand-in LPanel until the class lands.
    {u"PresetEditor.UserPresetTempoGroup", kStandInPanel},
    // LUserPresetNoteRepeatEditPanel: stand-in LPanel until the class lands.
    {u"PresetEditor.UserPresetNoteRepeatPanel", kStandInPanel},
    // LPresetNameEditPanel: stand-in LPanel until the class lands.
    {u"PresetEditor.PresetNamePanel", kStandInPanel},
    // LUserPresetArpEditPanel: stand-in LScrollView until the class lands.
    {u"PresetEditor.ArpUserPresetEditPanel", kStandInScrollView},
    // LUserPresetPadViewPanel: stand-in LPanel until the class lands.
    {u"PresetEditor.UserPad", kStandInPanel},
    // LUserPresetAftertouchEditPanel: stand-in LScrollView until the class lands.
    {u"PresetEditor.KeybedAftertouchEditPanel", kStandInScrollView},
    // LUserPresetPadZoneEditPanel: stand-in LPanel until the class lands.
    {u"PresetEditor.PadUserPresetEditPanel.ZoneEditPanel", kStandInPanel},
    // LUserPresetZoneEditPanel: stand-in LScrollView until the class lands.
    {u"PresetEditor.KeyboardZoneUserPresetEditPanel", kStandInScrollView},
};

static_assert(std::size(kEditorControlTypes) == kEditorControlTypeCount);

} // namespace

std::span<const EditorControlType> GetEditorControlTypes() noexcept
{
    return kEditorControlTypes;
}

SVRESULT RegisterEditorControlTypes(LControlFactory& factory)
{
    return RegisterControlTypes(factory, kEditorControlTypes);
}

} // namespace SV
