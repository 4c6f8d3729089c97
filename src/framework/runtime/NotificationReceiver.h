// The receiving side of the notification bus.
//
// Anything that receives notifications implements LNotificationReceiver.  A
// distributor (NotificationDistributor.h) calls ReceiveNotification on the
// thread that delivers, with no lock of the bus held, and asks a receiver to
// drop one registration through UnregisterNotification when the distributor
// is cleared (LNotificationDistributor::RemoveAllClients).
//
// Objects that register themselves derive from LNotificationClient
// (NotificationClient.h), which keeps the registration bookkeeping.
#pragma once

#include "framework/objectbase/RefCountedObject.h"
#include "framework/runtime/NotificationId.h"

namespace SV
{

class LNotification;
class LNotificationDistributor;

class LNotificationReceiver : public virtual LRefCountedObject
{
public:
    // Called for every delivery.  sender is the delivering distributor (it
    // holds a reference for the duration of the call), null for a direct
    // delivery.  The result is ignored by the distributors.
    virtual int ReceiveNotification(const RCPtr<LNotificationDistributor>& sender,
                                    const RCPtr<LNotification>& notification) = 0;

    // Asks the receiver to drop its registration for idText with distributor.
    virtual int UnregisterNotification(const RCPtr<LNotificationDistributor>& distributor,
                                       const char16_t* idText) = 0;

protected:
    ~LNotificationReceiver() override = default;
};

} // namespace SV
