// The dialogs that send the shown preset to the keyboard and retrieve one
// from it, and the two transfers with their result message.
//
// LSendPresetToMidiDeviceDlg ("PresetEditor.Dialog.SendPresetToHardware",
// skin control "dialogSendPreset") and LGetPresetFromMidiDeviceDlg
// ("PresetEditor.Dialog.RetrievePresetFromHardware", skin control
// "dialogRetrievePresetFromHardware") let the user pick the keyboard
// location of a user preset in the combo box "comboBox" of their child
// "presetSlot": its selected index is the location ("RAM" 0, "Preset 1" to
// "Preset 16" 1 to 16).  A click on the action button ("send", "getButton")
// runs one transfer and shows one message box; a result of 0 or more ends
// the dialog with 0, a failure leaves it open for another try or Cancel.
// Escape is Cancel and the close box ends the dialog with 2, except while a
// transfer runs (its result's box included): then neither does anything.
// Without the slot selector (or with nothing selected) the location is -1,
// which the MIDI manager refuses on the user page: the failure box, nothing
// sent.
//
// SendPreset and RetrievePreset are the transfers themselves, also run by
// the device view with -1 for the DAW preset and the global settings: one
// call into the application's MIDI manager (which sends the range the
// device view set), then the result in a message box (OK button, no icon)
// whose caption and text are application strings.  Every negative result is
// a failure: -2 shows the firmware text, any other the connection text; 0 or
// more the success text.  A text that is empty in the string table shows no
// box.
//
// The classes carry no namespace, as the program names them (their
// exceptions name "LSendPresetToMidiDeviceDlg::Initialize" ...).
//
// User-interface thread only; a transfer blocks it for its whole length.
#pragma once

#include "editor/dialogs/DialogHandlerTable.h"
#include "framework/objectbase/Exception.h"

#include <cstdint>

namespace SV
{
class LButton;
class LControlDescriptor;
} // namespace SV

// The application-string keys of a transfer's message box.
struct PresetTransferMessage
{
    const char16_t* caption;
    const char16_t* text;
};

// What sets one transfer dialog apart from the other: the transfer it runs
// and its action button.
struct PresetTransferDialogKind
{
    SV::SVRESULT (*transfer)(int32_t location);
    const char16_t* buttonName;
    // The names its Initialize throws with.
    const char* initializeFunction;
    const char* missingButtonText;
};

// The dialog both transfer dialogs are: a click on the action button runs
// the kind's transfer to the chosen location.
class LPresetTransferDlg : public TDialogWithHandlers<LPresetTransferDlg>
{
public:
    // LDialog's step (a failure is returned at once), then the handler
    // table and the click of the action button.  Throws "Runtime Error :
    // Null Pointer" without the button and "Failed Result" when its click
    // cannot be registered, naming the kind's Initialize.
    SV::SVRESULT Initialize() override;

    // "NID_LEFT_CLICK" of the action button: one transfer with the chosen
    // location; success ends the dialog with 0.  1.
    int OnActionClicked(const SV::RCPtr<SV::LNotificationDistributor>& sender,
                        const SV::RCPtr<SV::LNotification>& notification);

    // Escape and the close box: LDialog's, but nothing (1) while a transfer
    // runs.
    SV::SVRESULT OnEscapeKey() override;
    SV::SVRESULT CancelDialog() override;

protected:
    LPresetTransferDlg(const SV::RCPtr<SV::LControl>& parent, const SV::WideString& name,
                       const PresetTransferDialogKind& kind);
    ~LPresetTransferDlg() override;

    SV::RCPtr<SV::LButton> actionButton;

private:
    const PresetTransferDialogKind& kind;
    bool transferRunning = false;
};

// The two directions of a transfer.
enum class PresetTransferDirection
{
    kSend,
    kRetrieve,
};

// The dialog of one direction: its kind, its transfer and its result texts.
template <PresetTransferDirection Direction> class TPresetTransferDlg : public LPresetTransferDlg
{
public:
    TPresetTransferDlg(const SV::RCPtr<SV::LControl>& parent, const SV::WideString& name);

    // Runs the direction's transfer to location (0..16; -1 for the pages
    // with a single location) and shows the result: the MIDI manager's
    // result (E_FAIL without an application or manager).
    static SV::SVRESULT Transfer(int32_t location);
    // The message-box keys of a transfer's result.
    static PresetTransferMessage GetResultMessage(SV::SVRESULT result) noexcept;

protected:
    ~TPresetTransferDlg() override;
};

extern template class TPresetTransferDlg<PresetTransferDirection::kSend>;
extern template class TPresetTransferDlg<PresetTransferDirection::kRetrieve>;

// Sends with "send": the range the device view set, to the location.
class LSendPresetToMidiDeviceDlg : public TPresetTransferDlg<PresetTransferDirection::kSend>
{
public:
    using TPresetTransferDlg::TPresetTransferDlg;

    static SV::SVRESULT SendPreset(int32_t location) { return Transfer(location); }

protected:
    ~LSendPresetToMidiDeviceDlg() override = default;
};

// Retrieves with "getButton": the preset of the location, into the model.
class LGetPresetFromMidiDeviceDlg : public TPresetTransferDlg<PresetTransferDirection::kRetrieve>
{
public:
    using TPresetTransferDlg::TPresetTransferDlg;

    static SV::SVRESULT RetrievePreset(int32_t location) { return Transfer(location); }

protected:
    ~LGetPresetFromMidiDeviceDlg() override = default;
};

// The location a transfer dialog's "presetSlot" > "comboBox" shows: the
// selected index, or -1 when either child is missing (or nothing is
// selected).
int32_t GetSelectedPresetLocation(const SV::LControl& dialog);

// Create functions of the control factory's family.
void CreateSendPresetToMidiDeviceDlg(SV::RCPtr<SV::LControl>& out, const SV::RCPtr<SV::LControl>& parent,
                                     const SV::RCPtr<SV::LControlDescriptor>& descriptor);
void CreateGetPresetFromMidiDeviceDlg(SV::RCPtr<SV::LControl>& out, const SV::RCPtr<SV::LControl>& parent,
                                      const SV::RCPtr<SV::LControlDescriptor>& descriptor);
