#include "framework/controls/Dialog.h"

#include "framework/controlbase/FrameworkApp.h"
#include "framework/controlbase/InputParams.h"
#include "framework/controlbase/RootWindow.h"

namespace SV
{

namespace
{

struct DialogIds
{
    NotificationId closing = InternNotificationId(NID_DIALOG_CLOSING);
    NotificationId closed = InternNotificationId(NID_DIALOG_CLOSED);
};

const DialogIds& Ids()
{
    static const DialogIds ids;
    return ids;
}

struct StandardButton
{
    const char16_t* name;
    int32_t result;
    // The button takes the focus before the dialog ends.
    bool takesFocus;
};

// In the order the names are compared.
constexpr StandardButton kStandardButtons[] = {
    {u"buttonOK", LDialog::kResultOK, true},          {u"buttonClose", LDialog::kResultOK, true},
    {u"buttonCancel", LDialog::kResultCancel, false}, {u"buttonAbort", LDialog::kResultAbort, false},
    {u"buttonRetry", LDialog::kResultRetry, false},   {u"buttonIgnore", LDialog::kResultIgnore, false},
    {u"buttonYes", LDialog::kResultYes, false},       {u"buttonNo", LDialog::kResultNo, false},
};

bool HasName(const LControl& control, const char16_t* name)
{
    const WideString& own = control.GetName();
    const char16_t* text = own.GetData();
    const std::size_t length = own.GetLength();
    std::size_t i = 0;
    for (; i < length; ++i)
    {
        if (name[i] == 0 || name[i] != text[i])
            return false;
    }
    return name[i] == 0;
}

} // namespace

// ---------------------------------------------------------------------------
// LCancelArgs

RCPtr<LCancelArgs> LCancelArgs::Create()
{
    return RCPtr<LCancelArgs>(new LCancelArgs());
}

// ---------------------------------------------------------------------------
// LDialog

LDialog::LDialog(const RCPtr<LControl>& parent, const WideString& name) : LScrollView(parent, name) {}

LDialog::~LDialog()
{
    dialogHandler = nullptr;
}

SVRESULT LDialog::Initialize()
{
    const RCPtr<LControl> keep(this);
    const SVRESULT answer = LScrollView::Initialize();
    dialogHandler = LNotificationHandler<LDialog>::Create(this);
    for (const StandardButton& button : kStandardButtons)
    {
        // "buttonOK" and "buttonClose" may both be present: each gets its
        // own entry.
        if (const RCPtr<LControl> child = FindChildByName(WideString(button.name)))
            dialogHandler->RegisterHandler(&LDialog::OnStandardButtonClick,
                                           RCPtr<LNotificationDistributor>(child), NID_LEFT_CLICK);
    }
    return answer;
}

int LDialog::ReceiveNotification(const RCPtr<LNotificationDistributor>& sender,
                                 const RCPtr<LNotification>& notification)
{
    if (dialogHandler && IsCreated())
    {
        const int handled = dialogHandler->Dispatch(sender, notification);
        if (handled != 0)
            return handled;
    }
    return LScrollView::ReceiveNotification(sender, notification);
}

int LDialog::UnregisterNotification(const RCPtr<LNotificationDistributor>& distributor,
                                    const char16_t* idText)
{
    if (dialogHandler)
        dialogHandler->RemoveHandler(distributor, idText);
    return LScrollView::UnregisterNotification(distributor, idText);
}

int LDialog::OnStandardButtonClick(const RCPtr<LNotificationDistributor>& sender, const RCPtr<LNotification>&)
{
    const RCPtr<LControl> keep(this);
    LControl* const clicked = dynamic_cast<LControl*>(sender.Get());
    if (clicked == nullptr)
        return 1;
    const RCPtr<LControl> button(clicked);
    for (const StandardButton& standard : kStandardButtons)
    {
        if (!HasName(*button, standard.name))
            continue;
        // The control that holds the focus may refuse to give it up (a text
        // box whose text is refused): the dialog then stays open.
        if (standard.takesFocus && IsFailedResult(button->SetFocus(true)))
            return 1;
        EndDialog(standard.result);
        return 1;
    }
    return 1;
}

int32_t LDialog::DoModal()
{
    const RCPtr<LControl> keep(this);
    LFrameworkApp* const app = GetFrameworkApp();
    if (app == nullptr)
        return E_FAIL;
    return app->DoModal(keep);
}

SVRESULT LDialog::OnClosed()
{
    return S_OK;
}

SVRESULT LDialog::EndDialog(int32_t code)
{
    const RCPtr<LControl> keep(this);
    result = code;
    const RCPtr<LCancelArgs> args = LCancelArgs::Create();
    Send(LNotification::Create(Ids().closing, RCPtr<LRefCountedObject>(args)));
    if (args->cancel)
        return 1;
    // A dialog in no window (never run, or already closed) has nothing to
    // close; it still tells its listeners.
    if (const RCPtr<LRootWindow> window = GetRootWindow())
        window->RequestClose(code);
    Send(LNotification::Create(Ids().closed));
    OnClosed();
    return S_OK;
}

SVRESULT LDialog::CancelDialog()
{
    return EndDialog(kResultCancel);
}

SVRESULT LDialog::OnEscapeKey()
{
    const RCPtr<LControl> keep(this);
    // Cancel first; a dialog without it is left by its Close or OK button.
    static constexpr const char16_t* kEscapeButtons[] = {u"buttonCancel", u"buttonClose", u"buttonOK"};
    for (const char16_t* name : kEscapeButtons)
    {
        const RCPtr<LControl> button = FindChildByName(WideString(name));
        if (!button)
            continue;
        if (!button->AcceptsInput())
        {
            // A greyed Cancel button: the dialog may not be cancelled now.
            if (name == kEscapeButtons[0])
                return 1;
            continue;
        }
        // As the user's click: whoever listens to the button hears it.
        const RCPtr<LRootWindow> window = GetRootWindow();
        const uint32_t held = window ? window->GetMouseButtons() : 0u;
        button->LeftClick(LMouseButtonParam::Create(kMouseButtonLeft, PointT<int32_t>(0, 0), 0, false, held, 0));
        return S_OK;
    }
    return CancelDialog();
}

void CreateDialog(RCPtr<LControl>& out, const RCPtr<LControl>& parent,
                  const RCPtr<LControlDescriptor>& descriptor)
{
    CreateControlOfClass<LDialog>(out, parent, descriptor);
}

} // namespace SV
