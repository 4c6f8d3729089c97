// LNotificationDistributor: the synchronous dispatcher of the notification
// bus.
//
// A distributor keeps, per notification id, a pool of registrations
// (receiver, flags) and delivers a notification to the registrations of its
// id on the caller's thread (Send).  Every control, panel and dialog is a
// distributor; so are the notification centres (NotificationCenter.h).
//
// Delivery order: the receiver registered last is called first.  A receiver
// may unregister itself or others, register, or send further notifications
// while it is being called:
//   - each registration present when a delivery starts, and still present
//     when its turn comes, gets the notification exactly once;
//   - a registration removed before its turn is skipped;
//   - a registration made during the delivery does not get it.
// Every delivery walk keeps its own position, which removals adjust, so a
// nested delivery through the same pool, or deliveries through one pool from
// several threads at once, neither skip nor repeat a receiver.
//
// Latest-only registrations (flags kLatestOnly): of the notifications of the
// id posted through a queue into this distributor, the receiver gets only the
// one posted last before delivery; it never gets a notification that was sent
// directly or posted before it registered.
//
// Reference accounting: each registration holds one reference on the
// distributor and counts it as a self-reference; while the distributor has
// registrations, the process-wide list of registered distributors holds one
// more (also a self-reference).  So a distributor whose only references are
// its registrations lives on until they are removed, either by the receivers
// or by a CanDestroy override that calls RemoveAllClients.  Each registration
// also holds a reference on its receiver.
//
// Locks: the distributor's lock guards its pools, each pool's lock its
// registrations.  Order: distributor, then pool, then the notification lock.
// No lock is held while a receiver runs, except the distributor's lock during
// RemoveAllClients.  Everything here may be called from any thread.
#pragma once

#include "framework/containers/RCPtrArray.h"
#include "framework/objectbase/Exception.h"
#include "framework/objectbase/Locks.h"
#include "framework/objectbase/RefCountedObject.h"
#include "framework/runtime/Notification.h"
#include "framework/runtime/NotificationId.h"
#include "framework/runtime/NotificationReceiver.h"

#include <atomic>
#include <cstddef>

namespace SV
{

class LNotificationDistributor : public virtual LRefCountedObject
{
public:
    // Registration flag: deliver only the latest posted notification.
    static constexpr int kLatestOnly = 1;

    class LNotificationRegisteredClientInfo;
    class LNotificationClientPool;

    LNotificationDistributor();

    static RCPtr<LNotificationDistributor> Create();

    // Registers receiver for idText.  0 for a new registration; 1 when the
    // receiver was registered for the id already (its flags are replaced) or
    // when idText is null or empty (nothing done); E_INVALIDARG for a null
    // receiver.
    SVRESULT AddClient(const RCPtr<LNotificationReceiver>& receiver, const char16_t* idText, int flags = 0);

    // 0 when the registration was removed, 1 when there was none;
    // E_INVALIDARG for a null receiver or a null or empty idText.
    SVRESULT RemoveClient(const LNotificationReceiver* receiver, const char16_t* idText);

    // Removes every registration of receiver; the number removed, or
    // E_INVALIDARG for a null receiver.
    int RemoveClientFromAllPools(const LNotificationReceiver* receiver);

    // Whether receiver has a registration in any pool.
    bool HasClient(const LNotificationReceiver* receiver) const;

    // The pool of an id (an interned id, compared by pointer), or null.
    RCPtr<LNotificationClientPool> FindClientPool(NotificationId id) const;

    // The same without a reference.  A pool lives as long as its
    // distributor, so the pointer stays valid while the caller holds a
    // reference to this distributor.
    LNotificationClientPool* PeekClientPool(NotificationId id) const;

    // Stores the flags of receiver's registration for idText: 0, or E_FAIL
    // when idText is null or empty or there is no such registration.
    SVRESULT GetClientFlags(const LNotificationReceiver* receiver, const char16_t* idText, int& flags) const;

    // Delivers at once on this thread: 0 when the id's pool had
    // registrations, 1 when there is no pool for the id or it is empty,
    // E_INVALIDARG for a null notification.  An exception leaving a receiver
    // ends the delivery and reaches the caller.
    SVRESULT Send(const RCPtr<LNotification>& notification);

    // Asks every registered receiver, last pool first and last registration
    // first, to drop its registration with this distributor
    // (LNotificationReceiver::UnregisterNotification).  The pools stay, empty
    // unless a receiver kept its registration.  Returns 0.
    SVRESULT RemoveAllClients();

    // Number of registrations in all pools.
    int GetRegistrationCount() const;
    // Number of pools (one per id ever registered here).
    int GetPoolCount() const;

protected:
    ~LNotificationDistributor() override;

private:
    LNotificationClientPool* FindPoolLocked(NotificationId id) const;

    mutable Mutex mMutex;
    RCPtrArray<LNotificationClientPool, 1, 0> mPools;
    int mRegistrationCount = 0;
    // True while the registered-distributor list holds this distributor.
    bool mListed = false;
};

// One registration: a receiver, its flags and, for a latest-only
// registration, the notification it is still to receive.
class LNotificationDistributor::LNotificationRegisteredClientInfo : public LRefCountedObject
{
public:
    LNotificationRegisteredClientInfo(const RCPtr<LNotificationReceiver>& receiver, int flags)
        : mReceiver(receiver), mFlags(flags)
    {
    }

    const RCPtr<LNotificationReceiver>& GetReceiver() const noexcept { return mReceiver; }

protected:
    ~LNotificationRegisteredClientInfo() override = default;

private:
    friend class LNotificationDistributor::LNotificationClientPool;

    // Declared in this order so that latest is released before receiver.
    RCPtr<LNotificationReceiver> mReceiver;
    RCPtr<LNotification> mLatest;
    int mFlags;
};

// The registrations of one id, in registration order.
class LNotificationDistributor::LNotificationClientPool : public LRefCountedObject
{
public:
    explicit LNotificationClientPool(NotificationId id);

    // Adds a registration, or replaces the flags of the receiver's existing
    // one.  0; E_INVALIDARG for a null receiver.
    SVRESULT AddClient(const RCPtr<LNotificationReceiver>& receiver, int flags);

    // 0 when the receiver's registration was removed, 1 when absent.  The
    // removed registration is handed to removed when given (so that the
    // caller can release it after dropping its locks), else released here.
    SVRESULT RemoveClient(const LNotificationReceiver* receiver,
                          RCPtr<LNotificationRegisteredClientInfo>* removed = nullptr);

    // Index of the receiver's registration, -1 when absent.
    int IndexOf(const LNotificationReceiver* receiver) const;

    // Delivers to every registration, last first; 1 when the pool has no
    // registration, else 0.
    SVRESULT Deliver(const RCPtr<LNotificationDistributor>& sender, const RCPtr<LNotification>& notification);

    // Delivers to the registration at index and returns the index from which
    // a caller walking the pool continues (minus one): the registration's
    // index after the call, adjusted for removals made meanwhile; the index
    // itself when a latest-only registration skipped the notification; the
    // count when index is not below it; index itself when it is negative.
    int DeliverToClient(const RCPtr<LNotificationDistributor>& sender, int index,
                        const RCPtr<LNotification>& notification);

    // For a queue posting notification into this pool's distributor: makes
    // it the latest of every latest-only registration.
    void StoreLatest(const RCPtr<LNotification>& notification);

    // The receiver of the registration at index (null when index is out of
    // range) and its flags.
    RCPtr<LNotificationReceiver> GetReceiverAt(int index, int* flags = nullptr) const;

    NotificationId GetId() const noexcept { return mId; }
    // OR of the registrations' flags: widened on every addition, recomputed
    // when a registration's flags are replaced, never lowered on removal.
    int GetFlags() const noexcept { return mFlags.load(std::memory_order_acquire); }
    int GetCount() const;

    // The pool's lock (re-entrant).  A queue holds it across StoreLatest and
    // its enqueue so that the latest-only registrations and the queue agree
    // on which notification came last.
    Mutex& GetMutex() const noexcept { return mMutex; }

protected:
    ~LNotificationClientPool() override;

private:
    // One delivery in progress: the index of the registration it is at (the
    // count before the first one).  Linked into the pool while it runs.
    struct DeliveryWalk
    {
        int position = 0;
        DeliveryWalk* next = nullptr;
    };
    class WalkLink;

    int IndexOfLocked(const LNotificationReceiver* receiver) const;
    // Fetches the registration at index for delivering notification: its
    // receiver, or null when a latest-only registration must skip it (the
    // latest it held is moved into dropLatest).  Called under the lock.
    RCPtr<LNotificationReceiver> FetchForDelivery(int index, const RCPtr<LNotification>& notification,
                                                  RCPtr<LNotification>& dropLatest);

    std::atomic<int> mFlags{0};
    NotificationId mId;
    RCPtrArray<LNotificationRegisteredClientInfo, 1, 0> mRegistrations;
    DeliveryWalk* mWalks = nullptr;
    mutable Mutex mMutex;
};

// Number of distributors that have at least one registration.
std::size_t GetRegisteredDistributorCount();

// Whether distributor is in the list of distributors with registrations.
bool IsRegisteredDistributor(const LNotificationDistributor* distributor);

} // namespace SV
