/*
 * Fills the about box and reacts to its support button. Initialize runs once the base dialog's own
 * step succeeds: it sets the version texts, creates the handler table, then stores the button and
 * registers its click. From then on, clicks reach OnSupportClicked through the table that
 * ReceiveNotification consults, and the stored button is what tells a support click from others.
 */
#include "editor/dialogs/AboutDlg.h"

#include "editor/services/Version.h"
#include "framework/controlbase/AppHelpers.h"
#include "framework/controlbase/BusyCursor.h"
#include "framework/controlbase/Button.h"
#include "framework/render/RenderServices.h"
#include "platform/Shell.h"

using namespace SV;

LAboutDlg::LAboutDlg(const RCPtr<LControl>& parent, const WideString& name) : TDialogWithHandlers(parent, name) {}

LAboutDlg::~LAboutDlg() = default;

SVRESULT LAboutDlg::Initialize()
{
    static constexpr const char* kFunction = "LAboutDlg::Initialize";
    const RCPtr<LControl> keep(this);
    SVRESULT answer = LDialog::Initialize();
    if (IsFailedResult(answer))
        return answer;

    // The skin always holds both labels; a missing one is skipped.
    const RCPtr<LControl> product = FindChildByName(WideString(u"labelProduct"));
    const RCPtr<LControl> copyright = FindChildByName(WideString(u"labelCopyright"));
    const Version version;
    if (product)
        answer = product->SetText(version.GetProductVersion());
    if (copyright && !IsFailedResult(answer))
        answer = copyright->SetText(version.GetStringFileInfo("LegalCopyright"));

    handler = LNotificationHandler<LAboutDlg>::Create(this);
    if (!handler)
        return answer;
    // A missing child and a child that is not an LButton both give null here, so both end in the
    // same exception.
    LButton* const button = dynamic_cast<LButton*>(FindChildByName(WideString(u"buttonSupport")).Get());
    if (button == nullptr)
        SV_THROW_NULL_POINTER("LSupportPanel couldn't find buttonSupport", kFunction);
    supportButton = RCPtr<LButton>(button);
    SV_THROW_IF_FAILED(handler->RegisterHandler(&LAboutDlg::OnSupportClicked,
                                                RCPtr<LNotificationDistributor>(supportButton),
                                                NID_LEFT_CLICK),
                       kFunction);
    supportButton->SetHoverCursor(GetCursorByName(WideString(u"UI_CURSOR_HAND")));
    return answer;
}

int LAboutDlg::OnSupportClicked(const RCPtr<LNotificationDistributor>& sender, const RCPtr<LNotification>&)
{
    // The sender is compared by address after a cast to the distributor base, so that both sides
    // are the same pointer type. Foreign senders also get 1.
    if (!supportButton || sender.Get() != static_cast<LNotificationDistributor*>(supportButton.Get()))
        return 1;
    // Without an opener that starts, the user is told, as for the user
    // guide, and given the address.
    if (IsFailedResult(ShellOpen(GetAppString(u"URL_SUPPORT"))))
        ShowAppMessageBox(GetAppString(u"LABEL_OPEN_SUPPORT_URL_FAILED_MSGBOX_TEXT"),
                          GetAppString(u"LABEL_OPEN_SUPPORT_URL_FAILED_MSGBOX_CAPTION"), RenderServices::kMessageBoxOk);
    return 1;
}

void CreateAboutDlg(RCPtr<LControl>& out, const RCPtr<LControl>& parent, const RCPtr<LControlDescriptor>& descriptor)
{
    CreateControlOfClass<LAboutDlg>(out, parent, descriptor);
}
