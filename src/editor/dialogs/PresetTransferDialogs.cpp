#include "editor/dialogs/PresetTransferDialogs.h"

#include "editor/services/EditorServices.h"
#include "editor/midi/MidiManager.h"
#include "framework/controlbase/AppHelpers.h"
#include "framework/controlbase/Button.h"
#include "framework/controls/ComboBox.h"

using namespace SV;

namespace
{

constexpr const char16_t* kLeftClick = u"NID_LEFT_CLICK";
// An OK button without icon.
constexpr uint32_t kMessageBoxOk = 0;

constexpr PresetTransferMessage kSendSuccess = {u"LABEL_SEND_PRESET_SUCEESS_MSGBOX_CAPTION",
                                                u"LABEL_SEND_PRESET_SUCEESS_MSGBOX_TEXT"};
constexpr PresetTransferMessage kSendFirmware = {u"LABEL_SEND_PRESET_FAILED_MSGBOX_CAPTION",
                                                 u"LABEL_SEND_PRESET_FAILED_FW_COMPATIBILITY_ERROR_MSGBOX_TEXT"};
constexpr PresetTransferMessage kSendMidiError = {u"LABEL_SEND_PRESET_FAILED_MSGBOX_CAPTION",
                                                  u"LABEL_SEND_PRESET_FAILED_MIDI_ERROR_MSGBOX_TEXT"};
constexpr PresetTransferMessage kGetSuccess = {u"LABEL_GET_PRESET_SUCEESS_MSGBOX_CAPTION",
                                               u"LABEL_GET_PRESET_SUCEESS_MSGBOX_TEXT"};
constexpr PresetTransferMessage kGetFirmware = {u"LABEL_GET_PRESET_FAILED_MSGBOX_CAPTION",
                                                u"LABEL_GET_PRESET_FAILED_FW_COMPATIBILITY_ERROR_MSGBOX_TEXT"};
constexpr PresetTransferMessage kGetMidiError = {u"LABEL_GET_PRESET_FAILED_MSGBOX_CAPTION",
                                                 u"LABEL_GET_PRESET_FAILED_MIDI_ERROR_MSGBOX_TEXT"};

// The result's box, unless its text is empty.
void ShowResult(const PresetTransferMessage& message)
{
    const WideString text = GetAppString(message.text);
    if (text.IsEmpty())
        return;
    ShowAppMessageBox(text, GetAppString(message.caption), kMessageBoxOk);
}

// The action button of a transfer dialog, its click registered on the
// dialog's table; throws as the dialog's Initialize does.
template <class Dialog>
RCPtr<LButton> HookActionButton(Dialog& dialog, LNotificationHandler<Dialog>& handler, const char16_t* buttonName,
                                int (Dialog::*onClick)(const RCPtr<LNotificationDistributor>&,
                                                       const RCPtr<LNotification>&),
                                const char* function, const char* missingText)
{
    const RCPtr<LControl> child = dialog.FindChildByName(WideString(buttonName));
    LButton* const button = dynamic_cast<LButton*>(child.Get());
    if (button == nullptr)
        SV_THROW_NULL_POINTER(missingText, function);
    const RCPtr<LButton> held(button);
    SV_THROW_IF_FAILED(handler.RegisterHandler(onClick, RCPtr<LNotificationDistributor>(held), kLeftClick),
                       function);
    return held;
}

} // namespace

int32_t GetSelectedPresetLocation(const LControl& dialog)
{
    const RCPtr<LControl> slot = dialog.FindChildByName(WideString(u"presetSlot"));
    if (!slot)
        return -1;
    const RCPtr<LControl> child = slot->FindChildByName(WideString(u"comboBox"));
    const LComboBox* const combo = dynamic_cast<const LComboBox*>(child.Get());
    if (combo == nullptr)
        return -1;
    // The combo box answers -1 itself while nothing is selected.
    return combo->GetSelectedIndex();
}

// ---------------------------------------------------------------------------
// LSendPresetToMidiDeviceDlg

LSendPresetToMidiDeviceDlg::LSendPresetToMidiDeviceDlg(const RCPtr<LControl>& parent, const WideString& name)
    : LDialog(parent, name)
{
}

LSendPresetToMidiDeviceDlg::~LSendPresetToMidiDeviceDlg() = default;

PresetTransferMessage LSendPresetToMidiDeviceDlg::GetResultMessage(SVRESULT result) noexcept
{
    if (result == kMidiResultFirmware)
        return kSendFirmware;
    if (IsFailedResult(result))
        return kSendMidiError;
    return kSendSuccess;
}

SVRESULT LSendPresetToMidiDeviceDlg::SendPreset(int32_t location)
{
    const RCPtr<LMidiManager> manager = GetAppMidiManager();
    const SVRESULT result = manager ? manager->SendPresetToDevice(location) : E_FAIL;
    ShowResult(GetResultMessage(result));
    return result;
}

SVRESULT LSendPresetToMidiDeviceDlg::Initialize()
{
    static constexpr const char* kFunction = "LSendPresetToMidiDeviceDlg::Initialize";
    const RCPtr<LControl> keep(this);
    const SVRESULT answer = LDialog::Initialize();
    if (IsFailedResult(answer))
        return answer;
    handler = LNotificationHandler<LSendPresetToMidiDeviceDlg>::Create(this);
    if (!handler)
        SV_THROW_FAILED_RESULT(E_OUTOFMEMORY, kFunction);
    sendButton = HookActionButton(*this, *handler, u"send", &LSendPresetToMidiDeviceDlg::OnSendClicked, kFunction,
                                  "Cannot find child send");
    return answer;
}

int LSendPresetToMidiDeviceDlg::ReceiveNotification(const RCPtr<LNotificationDistributor>& sender,
                                                    const RCPtr<LNotification>& notification)
{
    if (handler && IsCreated())
    {
        const int handled = handler->Dispatch(sender, notification);
        if (handled != 0)
            return handled;
    }
    return LDialog::ReceiveNotification(sender, notification);
}

int LSendPresetToMidiDeviceDlg::UnregisterNotification(const RCPtr<LNotificationDistributor>& distributor,
                                                       const char16_t* idText)
{
    if (handler)
        handler->RemoveHandler(distributor, idText);
    return LDialog::UnregisterNotification(distributor, idText);
}

int LSendPresetToMidiDeviceDlg::OnSendClicked(const RCPtr<LNotificationDistributor>&, const RCPtr<LNotification>&)
{
    const RCPtr<LControl> keep(this);
    if (!IsFailedResult(SendPreset(GetSelectedPresetLocation(*this))))
        EndDialog(0);
    return 1;
}

// ---------------------------------------------------------------------------
// LGetPresetFromMidiDeviceDlg

LGetPresetFromMidiDeviceDlg::LGetPresetFromMidiDeviceDlg(const RCPtr<LControl>& parent, const WideString& name)
    : LDialog(parent, name)
{
}

LGetPresetFromMidiDeviceDlg::~LGetPresetFromMidiDeviceDlg() = default;

PresetTransferMessage LGetPresetFromMidiDeviceDlg::GetResultMessage(SVRESULT result) noexcept
{
    // Only a result of 0 or more is a success: whatever failure the manager
    // gives (a refused location, a bad range, a port error) is shown as one.
    if (result == kMidiResultFirmware)
        return kGetFirmware;
    if (IsFailedResult(result))
        return kGetMidiError;
    return kGetSuccess;
}

SVRESULT LGetPresetFromMidiDeviceDlg::RetrievePreset(int32_t location)
{
    const RCPtr<LMidiManager> manager = GetAppMidiManager();
    const SVRESULT result = manager ? manager->GetPresetFromMidiDevice(location) : E_FAIL;
    ShowResult(GetResultMessage(result));
    return result;
}

SVRESULT LGetPresetFromMidiDeviceDlg::Initialize()
{
    static constexpr const char* kFunction = "LGetPresetFromMidiDeviceDlg::Initialize";
    const RCPtr<LControl> keep(this);
    const SVRESULT answer = LDialog::Initialize();
    if (IsFailedResult(answer))
        return answer;
    handler = LNotificationHandler<LGetPresetFromMidiDeviceDlg>::Create(this);
    if (!handler)
        SV_THROW_FAILED_RESULT(E_OUTOFMEMORY, kFunction);
    getButton = HookActionButton(*this, *handler, u"getButton", &LGetPresetFromMidiDeviceDlg::OnGetClicked, kFunction,
                                 "Cannot find child getButton");
    return answer;
}

int LGetPresetFromMidiDeviceDlg::ReceiveNotification(const RCPtr<LNotificationDistributor>& sender,
                                                     const RCPtr<LNotification>& notification)
{
    if (handler && IsCreated())
    {
        const int handled = handler->Dispatch(sender, notification);
        if (handled != 0)
            return handled;
    }
    return LDialog::ReceiveNotification(sender, notification);
}

int LGetPresetFromMidiDeviceDlg::UnregisterNotification(const RCPtr<LNotificationDistributor>& distributor,
                                                        const char16_t* idText)
{
    if (handler)
        handler->RemoveHandler(distributor, idText);
    return LDialog::UnregisterNotification(distributor, idText);
}

int LGetPresetFromMidiDeviceDlg::OnGetClicked(const RCPtr<LNotificationDistributor>&, const RCPtr<LNotification>&)
{
    const RCPtr<LControl> keep(this);
    if (!IsFailedResult(RetrievePreset(GetSelectedPresetLocation(*this))))
        EndDialog(0);
    return 1;
}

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
