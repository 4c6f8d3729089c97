// LDialog: the base of the framework's skinned dialogs.
//
// A dialog is an ordinary control tree built from the skin.  LDialog adds the
// modal run (DoModal, through the application's DoModal, which makes the
// dialog the root control of a window of its own and runs that window's modal
// loop), a result code, and eight standard buttons, found among its direct
// children by exact name, that end the dialog with a fixed result when
// clicked:
//
//   "buttonOK" 1, "buttonClose" 1, "buttonCancel" 2, "buttonAbort" 3,
//   "buttonRetry" 4, "buttonIgnore" 5, "buttonYes" 6, "buttonNo" 7.
//
// OK and Close first move the focus to the clicked button; when the control
// holding the focus refuses to let it go (a text box whose text is refused),
// the dialog stays open.  The others end the dialog without touching the
// focus.  The window's close box ends the dialog with 2 (the root window's
// close command calls EndDialog), and an application exit closes the
// dialog's window with 0 without EndDialog.
//
// Escape that none of the dialog's controls takes is a click of its
// "buttonCancel" (nothing while that button is greyed or hidden); a dialog
// without one takes it as a click of "buttonClose" or "buttonOK", its one
// way out, and one whose buttons offer no way out as its close box.
//
// EndDialog only requests the close: it sends "NID_DIALOG_CLOSING" (an
// LCancelArgs whose flag a listener may set to keep the dialog open), asks
// the root window to close with the result on its next pump pass, sends
// "NID_DIALOG_CLOSED" and calls OnClosed.  So the last request of a pass
// decides the result the modal loop ends with, and "NID_DIALOG_CLOSED" and
// OnClosed run before DoModal returns.
//
// LDialog has no type name of its own: the program's dialog classes derive
// from it and are registered under theirs.
//
// User-interface thread only; every notification is sent synchronously.
#pragma once

#include "framework/controlbase/ControlRoles.h"
#include "framework/controlbase/ScrollView.h"
#include "framework/runtime/NotificationHandler.h"

#include <cstdint>

namespace SV
{

// The parameter of "NID_DIALOG_CLOSING".
class LCancelArgs : public virtual LRefCountedObject
{
public:
    // The flag false.
    static RCPtr<LCancelArgs> Create();

    // A listener sets it to keep the dialog open.
    bool cancel = false;

protected:
    LCancelArgs() = default;
    ~LCancelArgs() override = default;
};

class LDialog : public LScrollView, public IDialogControl
{
public:
    // The results of the standard buttons.
    static constexpr int32_t kResultOK = 1;
    static constexpr int32_t kResultCancel = 2;
    static constexpr int32_t kResultAbort = 3;
    static constexpr int32_t kResultRetry = 4;
    static constexpr int32_t kResultIgnore = 5;
    static constexpr int32_t kResultYes = 6;
    static constexpr int32_t kResultNo = 7;

    LDialog(const RCPtr<LControl>& parent, const WideString& name);

    // =========================================================================
    // The dialog's own virtual operations, in table order.

    // Runs the dialog modally through the application's DoModal (the dialog
    // is held for the whole call) and returns its answer: the code the modal
    // loop ended with, or E_FAIL when no window could be made (or there is
    // no application).
    virtual int32_t DoModal();
    // Called at the end of an EndDialog that was not refused; nothing here.
    virtual SVRESULT OnClosed();

    // =========================================================================
    // LControl operations.

    // The scroll view's step (its result is the answer), then a new handler
    // table with "NID_LEFT_CLICK" of each standard button present.
    SVRESULT Initialize() override;

    // The dialog's own table first (once created), then the scroll view's.
    int ReceiveNotification(const RCPtr<LNotificationDistributor>& sender,
                            const RCPtr<LNotification>& notification) override;
    int UnregisterNotification(const RCPtr<LNotificationDistributor>& distributor,
                               const char16_t* idText) override;

    // =========================================================================
    // Non-virtual operations.

    // Stores the result and sends "NID_DIALOG_CLOSING"; a listener that set
    // the cancel flag keeps the dialog open (the stored result stays): 1.
    // Otherwise asks the root window, when the dialog is in one, to close
    // with the result on its next pass, sends "NID_DIALOG_CLOSED" and calls
    // OnClosed: 0.
    SVRESULT EndDialog(int32_t code);
    // IDialogControl (a root window's close box): EndDialog (kResultCancel).
    SVRESULT CancelDialog() override;
    // IDialogControl (Escape that no control took): the click of the button
    // it stands for (see the top of this file), else CancelDialog.  1 when
    // nothing came of it (a greyed Cancel button).
    SVRESULT OnEscapeKey() override;

    // The result last stored by EndDialog; 0 before.
    int32_t GetResult() const noexcept { return result; }
    const RCPtr<LNotificationHandler<LDialog>>& GetDialogHandler() const noexcept { return dialogHandler; }

protected:
    ~LDialog() override;

    // "NID_LEFT_CLICK" of a standard button: the result by the sender's
    // name (OK and Close take the focus first and stop when refused).  1.
    int OnStandardButtonClick(const RCPtr<LNotificationDistributor>& sender,
                              const RCPtr<LNotification>& notification);

    // Members added, in declaration order.
    RCPtr<LNotificationHandler<LDialog>> dialogHandler;
    int32_t result = 0;
};

// A create function of the family for LDialog itself (tests and tools; the
// framework registers no type name for it).
void CreateDialog(RCPtr<LControl>& out, const RCPtr<LControl>& parent,
                  const RCPtr<LControlDescriptor>& descriptor);

} // namespace SV
