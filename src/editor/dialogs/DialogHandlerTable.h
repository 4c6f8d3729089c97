// TDialogWithHandlers: a dialog with a handler table of its own class.
// Notifications go to that table first (while it exists and the dialog is
// created), then to LDialog's chain; UnregisterNotification removes the entry
// from the own table, then from LDialog's.  Derived makes the table in its
// Initialize and names its handlers as members of its own.
//
// User-interface thread only.
#pragma once

#include "framework/controls/Dialog.h"
#include "framework/runtime/NotificationHandler.h"

template <class Derived>
class TDialogWithHandlers : public SV::LDialog
{
public:
    TDialogWithHandlers(const SV::RCPtr<SV::LControl>& parent, const SV::WideString& name)
        : SV::LDialog(parent, name)
    {
    }

    int ReceiveNotification(const SV::RCPtr<SV::LNotificationDistributor>& sender,
                            const SV::RCPtr<SV::LNotification>& notification) override
    {
        if (handler && IsCreated())
        {
            const int handled = handler->Dispatch(sender, notification);
            if (handled != 0)
                return handled;
        }
        return SV::LDialog::ReceiveNotification(sender, notification);
    }

    int UnregisterNotification(const SV::RCPtr<SV::LNotificationDistributor>& distributor,
                               const char16_t* idText) override
    {
        if (handler)
            handler->RemoveHandler(distributor, idText);
        return SV::LDialog::UnregisterNotification(distributor, idText);
    }

protected:
    ~TDialogWithHandlers() override = default;

    SV::RCPtr<SV::LNotificationHandler<Derived>> handler;
};
