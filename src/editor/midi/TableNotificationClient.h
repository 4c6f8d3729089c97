// A notification client and distributor that answers through a handler
// table of its own member functions: the MIDI manager and the preset
// manager are both one.
#pragma once

#include "framework/objectbase/Locks.h"
#include "framework/runtime/NotificationClient.h"
#include "framework/runtime/NotificationDistributor.h"
#include "framework/runtime/NotificationHandler.h"

namespace SV
{

// Derived says whether it takes notifications now with
// `bool AcceptsNotifications() const`; while it does not (and while it has
// no table) every notification is answered 0.  The table is guarded: one
// thread may dispatch while another registers and removes (the lock lets
// a handler unregister from within its dispatch).
template <class Derived>
class TTableNotificationClient : public LNotificationClient, public LNotificationDistributor
{
public:
    using HandlerTable = LNotificationHandler<Derived>;

    int ReceiveNotification(const RCPtr<LNotificationDistributor>& sender,
                            const RCPtr<LNotification>& notification) override
    {
        if (!static_cast<const Derived*>(this)->AcceptsNotifications())
            return 0;
        MutexGuard guard(mHandlerLock);
        if (!mHandlers)
            return 0;
        return mHandlers->Dispatch(sender, notification);
    }

    // The table's entry first, then the registration.
    int UnregisterNotification(const RCPtr<LNotificationDistributor>& distributor,
                               const char16_t* idText) override
    {
        {
            MutexGuard guard(mHandlerLock);
            if (mHandlers)
                mHandlers->RemoveHandler(distributor, idText);
        }
        return LNotificationClient::UnregisterNotification(distributor, idText);
    }

protected:
    RCPtr<HandlerTable> mHandlers;
    mutable Mutex mHandlerLock;
};

} // namespace SV
