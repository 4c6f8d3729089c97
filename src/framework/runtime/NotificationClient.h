// LNotificationClient: the base of everything that registers for
// notifications (controls, panels, dialogs, the application, the engine, the
// MIDI manager, the preset manager).
//
// The client keeps what the distributors do not: how many registrations it
// holds and with which distributors, so that it can drop them all at once.
// Each registration holds a reference on the client, which the client counts
// as a self-reference; so a client held by one counted pointer and registered
// anywhere is still destroyed when that pointer is released: the release runs
// CanDestroy, which unregisters everything, and the object goes.
//
// Invariant between calls: the self-references contributed by the bus equal
// GetRegistrationCount(), the number of registrations naming this client.
//
// A client registers and unregisters on one thread at a time (the user
// interface thread for controls); its bookkeeping has no lock.  The
// distributors lock their own side.
#pragma once

#include "framework/objectbase/Array.h"
#include "framework/runtime/NotificationDistributor.h"
#include "framework/runtime/NotificationReceiver.h"

namespace SV
{

class LNotificationClient : public LNotificationReceiver
{
public:
    LNotificationClient();

    // Does nothing; classes that handle notifications override it (as a
    // rule by handing the call to their handler table).
    int ReceiveNotification(const RCPtr<LNotificationDistributor>& sender,
                            const RCPtr<LNotification>& notification) override;

    // Removes the registration for idText with distributor.  0 when removed;
    // 1 when the client holds no registration at all or none for that
    // (distributor, id); E_INVALIDARG for a null distributor or a null or
    // empty idText.  Classes with a handler table override it to erase the
    // table entry first and then call this version.
    int UnregisterNotification(const RCPtr<LNotificationDistributor>& distributor, const char16_t* idText) override;

    // Registers this client with distributor for idText (flags bit 0:
    // latest-only).  Returns the interned id, or null when distributor is
    // null or idText is null or empty (nothing done).  Registering again for
    // the same (distributor, id) replaces the flags and changes no count.
    NotificationId RegisterNotification(const RCPtr<LNotificationDistributor>& distributor, const char16_t* idText,
                                        int flags = 0);

    // Removes every registration from every distributor; returns how many
    // were removed.
    int UnregisterAllNotifications();

    // Unregisters everything, then the base test: S_OK when no
    // self-reference is left and the count is 1.  Never throws.
    SVRESULT CanDestroy() override;

    int GetRegistrationCount() const noexcept { return mRegistrationCount; }

    // The distributors this client holds registrations with, in the order
    // of first registration (raw pointers; each registration keeps its
    // distributor alive).
    const Array<LNotificationDistributor*>& GetDistributors() const noexcept { return mDistributors; }

protected:
    ~LNotificationClient() override;

private:
    void ForgetDistributor(const LNotificationDistributor* distributor);

    int mRegistrationCount = 0;
    Array<LNotificationDistributor*> mDistributors;
};

} // namespace SV
