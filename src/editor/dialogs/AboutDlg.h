// LAboutDlg: the about box ("PresetEditor.DialogAbout", skin control
// "dialogAbout"), run modally by the Help menu's About command.
//
// It shows the program's product version ("1.0.4") in "labelProduct" and
// its copyright notice in "labelCopyright", both from the program's version
// block, and opens the maker's support page (the application string
// "URL_SUPPORT") in the user's browser when "buttonSupport" is clicked; the
// pointer shows the hand over that button.  "buttonOK" closes it with 1
// (LDialog), and so does Escape.  It opens with the focus on "buttonOK",
// first in the skin's tab order, so that Return closes it as its default
// button; Tab moves on to "buttonSupport".  The address goes to the
// desktop's opener as one argument, never through a shell; when the opener
// cannot be started (none on the PATH), a message box says so and gives
// the address (the application strings
// "LABEL_OPEN_SUPPORT_URL_FAILED_MSGBOX_CAPTION" and
// "LABEL_OPEN_SUPPORT_URL_FAILED_MSGBOX_TEXT"), as the user guide's does.
//
// The class carries no namespace, as the program names it.  User-interface
// thread only.
#pragma once

#include "editor/dialogs/DialogHandlerTable.h"
#include "framework/objectbase/Exception.h"

namespace SV
{
class LButton;
class LControlDescriptor;
} // namespace SV

class LAboutDlg : public TDialogWithHandlers<LAboutDlg>
{
public:
    LAboutDlg(const SV::RCPtr<SV::LControl>& parent, const SV::WideString& name);

    // LDialog's step (a failure is returned at once); the version texts (the
    // result of the last text set is the answer; a failed version text
    // leaves the copyright as the skin has it); then the handler table, the
    // support button's click and its hand cursor.  Throws "Runtime Error :
    // Null Pointer" without "buttonSupport" and "Failed Result" when its
    // click cannot be registered.
    SV::SVRESULT Initialize() override;

    // "NID_LEFT_CLICK" of the support button: opens "URL_SUPPORT", or shows
    // the failure's box when the opener cannot be started; the dialog stays
    // open.  Other senders are ignored.  1.
    int OnSupportClicked(const SV::RCPtr<SV::LNotificationDistributor>& sender,
                         const SV::RCPtr<SV::LNotification>& notification);

protected:
    ~LAboutDlg() override;

    SV::RCPtr<SV::LButton> supportButton;
};

void CreateAboutDlg(SV::RCPtr<SV::LControl>& out, const SV::RCPtr<SV::LControl>& parent,
                    const SV::RCPtr<SV::LControlDescriptor>& descriptor);
