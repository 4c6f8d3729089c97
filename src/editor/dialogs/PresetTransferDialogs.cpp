/*
 * Runs preset transfers in either direction and shows their outcome, with one shared dialog class
 * driven by constant tables. DirectionOf picks the table for a template argument: the dialog's
 * button and texts, the LMidiManager method to call and the message keys. A click goes from
 * OnActionClicked through the kind's function pointer to Transfer and RunTransfer, which calls the
 * manager and shows the box before it returns. The dialog then ends on success, while
 * transferRunning blocks Escape and the close box until the box is gone.
 */
#include "editor/dialogs/PresetTransferDialogs.h"

#include "editor/midi/MidiManager.h"
#include "editor/services/EditorServices.h"
#include "framework/controlbase/AppHelpers.h"
#include "framework/controlbase/Button.h"
#include "framework/render/RenderServices.h"
#include "framework/controls/ComboBox.h"

using namespace SV;

namespace
{

// The three boxes of a transfer's result.
struct TransferTexts
{
    PresetTransferMessage success;
    PresetTransferMessage firmware;
    PresetTransferMessage connection;
};

// The keys are handed to GetAppString at run time, so their exact spelling, SUCEESS included, has
// to match the string table. The firmware and connection entries share one caption and differ only
// in text.
constexpr TransferTexts kSendTexts = {
    {u"LABEL_SEND_PRESET_SUCEESS_MSGBOX_CAPTION", u"LABEL_SEND_PRESET_SUCEESS_MSGBOX_TEXT"},
    {u"LABEL_SEND_PRESET_FAILED_MSGBOX_CAPTION",
     u"LABEL_SEND_PRESET_FAILED_FW_COMPATIBILITY_ERROR_MSGBOX_TEXT"},
    {u"LABEL_SEND_PRESET_FAILED_MSGBOX_CAPTION", u"LABEL_SEND_PRESET_FAILED_MIDI_ERROR_MSGBOX_TEXT"},
};
constexpr TransferTexts kGetTexts = {
    {u"LABEL_GET_PRESET_SUCEESS_MSGBOX_CAPTION", u"LABEL_GET_PRESET_SUCEESS_MSGBOX_TEXT"},
    {u"LABEL_GET_PRESET_FAILED_MSGBOX_CAPTION",
     u"LABEL_GET_PRESET_FAILED_FW_COMPATIBILITY_ERROR_MSGBOX_TEXT"},
    {u"LABEL_GET_PRESET_FAILED_MSGBOX_CAPTION", u"LABEL_GET_PRESET_FAILED_MIDI_ERROR_MSGBOX_TEXT"},
};

// LPresetTransferDlg keeps a reference to its kind, not a copy, so these tables need static
// storage that outlives every dialog.
constexpr PresetTransferDialogKind kSendDialog = {
    &TPresetTransferDlg<PresetTransferDirection::kSend>::Transfer, u"send",
    "LSendPresetToMidiDeviceDlg::Initialize", "Cannot find child send"};
constexpr PresetTransferDialogKind kGetDialog = {
    &TPresetTransferDlg<PresetTransferDirection::kRetrieve>::Transfer, u"getButton",
    "LGetPresetFromMidiDeviceDlg::Initialize", "Cannot find child getButton"};

// Only a result of 0 or more is a success: whatever failure the manager
// gives (a refused location, a bad range, a port error) is shown as one.
PresetTransferMessage ResultMessage(const TransferTexts& texts, SVRESULT result) noexcept
{
    // Tested before the general failure check because the firmware code is itself negative and
    // would otherwise get the connection text. For example, -2 gives firmware, E_FAIL gives
    // connection, and S_FALSE (1) counts as success.
    if (result == kMidiResultFirmware)
        return texts.firmware;
    if (IsFailedResult(result))
        return texts.connection;
    return texts.success;
}

// One call into the application's MIDI manager, then the result's box,
// unless its text is empty.
SVRESULT RunTransfer(SVRESULT (LMidiManager::*transfer)(int32_t), const TransferTexts& texts,
                     int32_t location)
{
    const RCPtr<LMidiManager> manager = GetAppMidiManager();
    // Without a manager nothing is called, and E_FAIL leads to the connection text like a failed
    // transfer.
    const SVRESULT result = manager ? (manager.Get()->*transfer)(location) : E_FAIL;
    const PresetTransferMessage message = ResultMessage(texts, result);
    const WideString text = GetAppString(message.text);
    if (!text.IsEmpty())
        ShowAppMessageBox(text, GetAppString(message.caption), RenderServices::kMessageBoxOk);
    return result;
}

} // namespace

int32_t GetSelectedPresetLocation(const LControl& dialog)
{
    const RCPtr<LControl> slot = dialog.FindChildByName(WideString(u"presetSlot"));
    if (!slot)
        return -1;
    const RCPtr<LControl> child = slot->FindChildByName(WideString(u"comboBox"));
    // dynamic_cast of null is null, so a missing comboBox and a child of another type both end in
    // -1.
    const LComboBox* const combo = dynamic_cast<const LComboBox*>(child.Get());
    if (combo == nullptr)
        return -1;
    // The combo box answers -1 itself while nothing is selected.
    return combo->GetSelectedIndex();
}

// ---------------------------------------------------------------------------
// LPresetTransferDlg

LPresetTransferDlg::LPresetTransferDlg(const RCPtr<LControl>& parent, const WideString& name,
                                       const PresetTransferDialogKind& kind)
    : TDialogWithHandlers(parent, name), kind(kind)
{
}

LPresetTransferDlg::~LPresetTransferDlg() = default;

SVRESULT LPresetTransferDlg::Initialize()
{
    const char* const function = kind.initializeFunction;
    // Holds a reference to the dialog for the whole call, including the steps that hand out this.
    const RCPtr<LControl> keep(this);
    const SVRESULT answer = LDialog::Initialize();
    if (IsFailedResult(answer))
        return answer;
    handler = LNotificationHandler<LPresetTransferDlg>::Create(this);
    if (!handler)
        SV_THROW_FAILED_RESULT(E_OUTOFMEMORY, function);
    const RCPtr<LControl> child = FindChildByName(WideString(kind.buttonName));
    LButton* const button = dynamic_cast<LButton*>(child.Get());
    // The exception carries the kind's own texts, so a failure names the send or the retrieve
    // dialog although both run this code.
    if (button == nullptr)
        SV_THROW_NULL_POINTER(kind.missingButtonText, function);
    actionButton = RCPtr<LButton>(button);
    SV_THROW_IF_FAILED(handler->RegisterHandler(&LPresetTransferDlg::OnActionClicked,
                                                RCPtr<LNotificationDistributor>(actionButton),
                                                NID_LEFT_CLICK),
                       function);
    return answer;
}

int LPresetTransferDlg::OnActionClicked(const RCPtr<LNotificationDistributor>&, const RCPtr<LNotification>&)
{
    // The transfer and its message box run inside this call. The extra reference keeps the dialog
    // alive until the return, even if the last outside one is dropped meanwhile.
    const RCPtr<LControl> keep(this);
    SVRESULT result = E_FAIL;
    {
        // Also when the transfer throws.
        struct Running
        {
            // The guard sets the flag on entry and its destructor clears it when the inner block
            // ends. By the time EndDialog runs, the flag is already false.
            explicit Running(bool& flag) : flag(flag) { flag = true; }
            ~Running() { flag = false; }
            bool& flag;
        } running(transferRunning);
        // The kind's transfer returns only after its message box has closed, so the flag covers
        // the box too. A location of -1 is passed on as it is; refusing it is left to the manager.
        result = kind.transfer(GetSelectedPresetLocation(*this));
    }
    if (!IsFailedResult(result))
        EndDialog(0);
    return 1;
}

SVRESULT LPresetTransferDlg::OnEscapeKey()
{
    // The flag is read on each key press, so Escape works again as soon as a transfer has failed
    // and its box is closed.
    return transferRunning ? 1 : LDialog::OnEscapeKey();
}

SVRESULT LPresetTransferDlg::CancelDialog()
{
    return transferRunning ? 1 : LDialog::CancelDialog();
}

// ---------------------------------------------------------------------------
// The two transfers

namespace
{

// What one direction runs and shows.
struct TransferDirection
{
    // References, not copies: the tables they name are constants at namespace scope and live as
    // long as the program.
    const PresetTransferDialogKind& dialog;
    SVRESULT (LMidiManager::*transfer)(int32_t);
    const TransferTexts& texts;
};

// Each instantiation builds both entries as local statics on its first call and returns a
// reference to one of them. The reference stays valid afterwards, which lets the constructor pass
// its dialog member on to be stored.
template <PresetTransferDirection Direction> const TransferDirection& DirectionOf() noexcept
{
    static const TransferDirection send = {kSendDialog, &LMidiManager::SendPresetToDevice, kSendTexts};
    static const TransferDirection retrieve = {kGetDialog, &LMidiManager::GetPresetFromMidiDevice, kGetTexts};
    return Direction == PresetTransferDirection::kSend ? send : retrieve;
}

} // namespace

template <PresetTransferDirection Direction>
TPresetTransferDlg<Direction>::TPresetTransferDlg(const RCPtr<LControl>& parent, const WideString& name)
    : LPresetTransferDlg(parent, name, DirectionOf<Direction>().dialog)
{
}

template <PresetTransferDirection Direction> TPresetTransferDlg<Direction>::~TPresetTransferDlg() = default;

template <PresetTransferDirection Direction>
PresetTransferMessage TPresetTransferDlg<Direction>::GetResultMessage(SVRESULT result) noexcept
{
    return ResultMessage(DirectionOf<Direction>().texts, result);
}

// Static, so that its address fits the plain function pointer in PresetTransferDialogKind and a
// transfer can run with no dialog open.
template <PresetTransferDirection Direction>
SVRESULT TPresetTransferDlg<Direction>::Transfer(int32_t location)
{
    const TransferDirection& direction = DirectionOf<Direction>();
    return RunTransfer(direction.transfer, direction.texts, location);
}

// The header declares both instantiations extern, and the member bodies exist only in this file,
// so these two lines provide the code that other files link against. A new direction needs its own
// line here and in the header.
template class TPresetTransferDlg<PresetTransferDirection::kSend>;
template class TPresetTransferDlg<PresetTransferDirection::kRetrieve>;

// ---------------------------------------------------------------------------
// Create functions

void CreateSendPresetToMidiDeviceDlg(RCPtr<LControl>& out, const RCPtr<LControl>& parent,
                                     const RCPtr<LControlDescriptor>& descriptor)
{
    CreateControlOfClass<LSendPresetToMidiDeviceDlg>(out, parent, descriptor);
}

void CreateGetPresetFromMidiDeviceDlg(RCPtr<LControl>& out, const RCPtr<LControl>& parent,
                                      const RCPtr<LControlDescriptor>& descriptor)
{
    CreateControlOfClass<LGetPresetFromMidiDeviceDlg>(out, parent, descriptor);
}
