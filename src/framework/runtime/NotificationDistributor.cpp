/*
 * Keeps one pool of registrations per interned id and delivers a notification to the receivers in
 * the pool of its id, the last registered first. A distributor in use keeps itself alive: each
 * registration holds a reference on it and the process-wide list holds one more, all booked as
 * self-references. The distributor's mutex guards its pools and counts and is taken before a
 * pool's mutex or the notification lock. A delivery links a walk record into the pool, and
 * removals correct that record, so receivers can register and unregister while a delivery is
 * running.
 */
#include "framework/runtime/NotificationDistributor.h"

#include <utility>

namespace SV
{

namespace
{

// Every distributor that has at least one registration, each held by one
// reference.  Nothing reads the list; its entries only keep the distributors
// alive.  Guarded by the notification lock.  Built on first use and never
// destroyed.  Every control of the editor registers with a few, so the list
// holds thousands and grows a thousand slots at a time (one slot at a time,
// each step copied the whole list).
using DistributorList = RCPtrArray<LNotificationDistributor, 1024, 0>;

DistributorList& RegisteredDistributorList()
{
    static DistributorList* const list = new DistributorList();
    return *list;
}

// The caller holds the notification lock, and the index is good only while it does. The search is
// linear from the end, where recent entries are; -1 means not listed.
int IndexInRegisteredList(const LNotificationDistributor* distributor)
{
    DistributorList& list = RegisteredDistributorList();
    for (int i = list.GetCount() - 1; i >= 0; --i)
    {
        if (list.GetItem(static_cast<unsigned>(i)).Get() == distributor)
            return i;
    }
    return -1;
}

} // namespace

std::size_t GetRegisteredDistributorCount()
{
    MutexGuard guard(GetNotificationLock());
    return static_cast<std::size_t>(RegisteredDistributorList().GetCount());
}

bool IsRegisteredDistributor(const LNotificationDistributor* distributor)
{
    MutexGuard guard(GetNotificationLock());
    // Only the address is compared; the object behind the pointer is not touched.
    return distributor != nullptr && IndexInRegisteredList(distributor) >= 0;
}

// ---------------------------------------------------------------------------
// LNotificationDistributor

LNotificationDistributor::LNotificationDistributor() = default;

LNotificationDistributor::~LNotificationDistributor() = default;

RCPtr<LNotificationDistributor> LNotificationDistributor::Create()
{
    return RCPtr<LNotificationDistributor>(new LNotificationDistributor());
}

// The caller holds mMutex. Interned ids of equal text are the same pointer, so comparing pointers
// is enough.
LNotificationDistributor::LNotificationClientPool* LNotificationDistributor::FindPoolLocked(NotificationId id) const
{
    for (int i = mPools.GetCount() - 1; i >= 0; --i)
    {
        LNotificationClientPool* pool = mPools.GetItem(static_cast<unsigned>(i)).Get();
        if (pool->GetId() == id)
            return pool;
    }
    return nullptr;
}

RCPtr<LNotificationDistributor::LNotificationClientPool> LNotificationDistributor::FindClientPool(
    NotificationId id) const
{
    if (id == nullptr)
        return RCPtr<LNotificationClientPool>();
    MutexGuard guard(mMutex);
    // The counted pointer is made while the lock is held, so the caller may keep the pool beyond
    // the life of the distributor.
    return RCPtr<LNotificationClientPool>(FindPoolLocked(id));
}

// Returns a bare pointer, without the cost of a reference. It is usable after the unlock because
// removing clients leaves an emptied pool in place, but the caller must keep the distributor alive
// meanwhile.
LNotificationDistributor::LNotificationClientPool* LNotificationDistributor::PeekClientPool(NotificationId id) const
{
    if (id == nullptr)
        return nullptr;
    MutexGuard guard(mMutex);
    return FindPoolLocked(id);
}

SVRESULT LNotificationDistributor::AddClient(const RCPtr<LNotificationReceiver>& receiver, const char16_t* idText,
                                             int flags)
{
    if (!receiver)
        return E_INVALIDARG;
    const NotificationId id = InternNotificationId(idText);
    if (id == nullptr)
        return S_FALSE;

    MutexGuard guard(mMutex);
    RCPtr<LNotificationClientPool> pool(FindPoolLocked(id));
    // Decided before anything changes: a receiver has at most one registration per id, and a
    // repeat must not be counted again.
    const bool existed = pool && pool->IndexOf(receiver.Get()) >= 0;

    if (!existed)
    {
        // The registration's reference on this distributor.
        AddRef();
        AdjustSelfRefCount(+1);
        // The first registration also enters the distributor in the list. It therefore adds two
        // references and two self-references, one pair for itself and one for the list; a second
        // registration adds one pair, making three.
        if (++mRegistrationCount == 1)
        {
            MutexGuard listGuard(GetNotificationLock());
            RegisteredDistributorList().AddItem(RCPtr<LNotificationDistributor>(this));
            mListed = true;
            AdjustSelfRefCount(+1);
        }
    }

    if (!pool)
    {
        pool = RCPtr<LNotificationClientPool>(new LNotificationClientPool(id));
        mPools.AddItem(pool);
    }

    // Called for a repeat as well, since that is how the new flags reach the existing
    // registration.
    pool->AddClient(receiver, flags);
    return existed ? S_FALSE : S_OK;
}

SVRESULT LNotificationDistributor::RemoveClient(const LNotificationReceiver* receiver, const char16_t* idText)
{
    if (receiver == nullptr || idText == nullptr || idText[0] == u'\0')
        return E_INVALIDARG;
    // A text that was never interned has no registration.
    const NotificationId id = FindNotificationId(idText);
    if (id == nullptr)
        return S_FALSE;

    SVRESULT result = S_FALSE;
    // These two take over the references that leave under the lock, so that they can be dropped
    // after it.
    RCPtr<LNotificationRegisteredClientInfo> removed;
    RCPtr<LNotificationDistributor> listEntry;
    {
        MutexGuard guard(mMutex);
        LNotificationClientPool* pool = FindPoolLocked(id);
        if (pool != nullptr)
            result = pool->RemoveClient(receiver, &removed);

        if (result == S_OK)
        {
            // The reverse of AddClient: going from 2 registrations to 1 takes back one
            // self-reference, going from 1 to 0 takes back two, the second for the list entry.
            if (--mRegistrationCount == 0 && mListed)
            {
                MutexGuard listGuard(GetNotificationLock());
                const int index = IndexInRegisteredList(this);
                if (index >= 0)
                    RegisteredDistributorList().RemoveItem(static_cast<unsigned>(index), listEntry);
                mListed = false;
                AdjustSelfRefCount(-1);
            }
            AdjustSelfRefCount(-1);
        }
    }

    // The references go after the locks, and after the self-references they
    // stood for, so the release that may destroy this distributor (or the
    // receiver) runs with no lock held.
    removed = nullptr;
    listEntry = nullptr;
    // The registration's own reference goes last. This object may be gone afterwards, so only the
    // local result is used from here on.
    if (result == S_OK)
        Release();
    return result;
}

int LNotificationDistributor::RemoveClientFromAllPools(const LNotificationReceiver* receiver)
{
    if (receiver == nullptr)
        return E_INVALIDARG;

    // Keeps this distributor alive until the walk is over.
    RCPtr<LNotificationDistributor> self(this);
    // RemoveClient locks mMutex again inside this walk, so the mutex must be re-entrant. The guard
    // is declared after the counted self pointer and is thus unlocked before that reference goes.
    int removed = 0;
    MutexGuard guard(mMutex);
    for (int i = mPools.GetCount() - 1; i >= 0; --i)
    {
        if (i >= mPools.GetCount())
            continue;
        // An interned id also serves as its own text, so it can be passed on to RemoveClient.
        const NotificationId id = mPools.GetItem(static_cast<unsigned>(i))->GetId();
        // A pool holds a receiver at most once, so the result is the number of ids it was
        // registered for: present in two pools of three, it gives 2.
        if (RemoveClient(receiver, id) == S_OK)
            ++removed;
    }
    return removed;
}

// Looks through the pools of all ids. A null receiver is found in none, because IndexOf answers -1
// for it.
bool LNotificationDistributor::HasClient(const LNotificationReceiver* receiver) const
{
    MutexGuard guard(mMutex);
    for (int i = mPools.GetCount() - 1; i >= 0; --i)
    {
        if (mPools.GetItem(static_cast<unsigned>(i))->IndexOf(receiver) >= 0)
            return true;
    }
    return false;
}

SVRESULT LNotificationDistributor::GetClientFlags(const LNotificationReceiver* receiver, const char16_t* idText,
                                                  int& flags) const
{
    const NotificationId id = FindNotificationId(idText);
    if (id == nullptr)
        return E_FAIL;
    MutexGuard guard(mMutex);
    LNotificationClientPool* pool = FindPoolLocked(id);
    if (pool == nullptr)
        return E_FAIL;
    // Held across both calls below, which lock it again; otherwise a removal between them could
    // make the index name another receiver. On failure, flags is left as it was.
    MutexGuard poolGuard(pool->GetMutex());
    const int index = pool->IndexOf(receiver);
    if (index < 0)
        return E_FAIL;
    pool->GetReceiverAt(index, &flags);
    return S_OK;
}

SVRESULT LNotificationDistributor::Send(const RCPtr<LNotification>& notification)
{
    if (!notification)
        return E_INVALIDARG;
    // The receivers get a counted sender: it keeps this distributor, and so
    // the pool, alive through the delivery.
    const RCPtr<LNotificationDistributor> sender(this);
    // The distributor's mutex is already free again when the delivery starts, so a receiver on
    // this thread or another can use the distributor meanwhile. S_FALSE means that nobody is
    // registered for the id.
    LNotificationClientPool* pool = PeekClientPool(notification->GetId());
    if (pool == nullptr)
        return S_FALSE;
    return pool->Deliver(sender, notification);
}

SVRESULT LNotificationDistributor::RemoveAllClients()
{
    // Declared before the guard: the last reference goes after the unlock.
    const RCPtr<LNotificationDistributor> self(this);
    // Stays locked while the receivers run, so other threads can neither add nor remove
    // registrations until the walk is over.
    MutexGuard guard(mMutex);
    for (int p = mPools.GetCount() - 1; p >= 0; --p)
    {
        if (p >= mPools.GetCount())
            continue;
        const RCPtr<LNotificationClientPool> pool = mPools.GetItem(static_cast<unsigned>(p));
        int index = pool->GetCount() - 1;
        while (index >= 0)
        {
            const int count = pool->GetCount();
            // One receiver may have caused several registrations to go. With index 3 next and only
            // 2 left, the walk resumes at 1; with none left the index becomes -1 and the loop
            // ends.
            if (index >= count)
            {
                index = count - 1;
                continue;
            }
            const RCPtr<LNotificationReceiver> receiver = pool->GetReceiverAt(index);
            // The receiver is asked to unregister itself, so that its own counts and
            // self-references change together with the pool.
            if (receiver)
                receiver->UnregisterNotification(self, pool->GetId());
            // Moves on even if the receiver kept its registration, so the loop ends in any case.
            --index;
        }
    }
    return S_OK;
}

int LNotificationDistributor::GetRegistrationCount() const
{
    MutexGuard guard(mMutex);
    return mRegistrationCount;
}

int LNotificationDistributor::GetPoolCount() const
{
    MutexGuard guard(mMutex);
    return mPools.GetCount();
}

// ---------------------------------------------------------------------------
// LNotificationClientPool

// Unlinks a delivery walk from its pool however the walk ends.  The walk
// was linked under the pool's lock by its owner.
class LNotificationDistributor::LNotificationClientPool::WalkLink
{
public:
    WalkLink(LNotificationClientPool& pool, DeliveryWalk& walk) : mPool(pool), mWalk(walk) {}

    // Covers a receiver that throws: the record lives on the stack of the delivering function and
    // must leave the chain before that frame is gone.
    ~WalkLink()
    {
        if (mLinked)
        {
            MutexGuard guard(mPool.mMutex);
            UnlinkLocked();
        }
    }

    // Unlinks now; the caller holds the pool's lock.
    void UnlinkLocked()
    {
        mLinked = false;
        // Following the address of each link removes the head and a later record alike. The record
        // need not be the head, since a nested or concurrent delivery may have linked its own in
        // front.
        for (DeliveryWalk** link = &mPool.mWalks; *link != nullptr; link = &(*link)->next)
        {
            if (*link == &mWalk)
            {
                *link = mWalk.next;
                break;
            }
        }
    }

    WalkLink(const WalkLink&) = delete;
    WalkLink& operator=(const WalkLink&) = delete;

private:
    LNotificationClientPool& mPool;
    DeliveryWalk& mWalk;
    // Starts true because the owner has linked the walk already; once false, the destructor
    // neither locks nor searches.
    bool mLinked = true;
};

LNotificationDistributor::LNotificationClientPool::LNotificationClientPool(NotificationId id) : mId(id) {}

LNotificationDistributor::LNotificationClientPool::~LNotificationClientPool() = default;

int LNotificationDistributor::LNotificationClientPool::GetCount() const
{
    MutexGuard guard(mMutex);
    // The number can be out of date once the lock is released, so callers that index with it must
    // allow for a shorter list.
    return mRegistrations.GetCount();
}

// The caller holds the pool's mutex; the index is valid until it is released.
int LNotificationDistributor::LNotificationClientPool::IndexOfLocked(const LNotificationReceiver* receiver) const
{
    for (int i = mRegistrations.GetCount() - 1; i >= 0; --i)
    {
        if (mRegistrations.GetItem(static_cast<unsigned>(i))->mReceiver.Get() == receiver)
            return i;
    }
    return -1;
}

int LNotificationDistributor::LNotificationClientPool::IndexOf(const LNotificationReceiver* receiver) const
{
    if (receiver == nullptr)
        return -1;
    MutexGuard guard(mMutex);
    return IndexOfLocked(receiver);
}

RCPtr<LNotificationReceiver> LNotificationDistributor::LNotificationClientPool::GetReceiverAt(int index,
                                                                                               int* flags) const
{
    MutexGuard guard(mMutex);
    // An index gone stale yields null and leaves flags untouched, so callers may pass one obtained
    // before a removal.
    if (index < 0 || index >= mRegistrations.GetCount())
        return RCPtr<LNotificationReceiver>();
    const RCPtr<LNotificationRegisteredClientInfo>& info = mRegistrations.GetItem(static_cast<unsigned>(index));
    if (flags != nullptr)
        *flags = info->mFlags;
    return info->mReceiver;
}

SVRESULT LNotificationDistributor::LNotificationClientPool::AddClient(const RCPtr<LNotificationReceiver>& receiver,
                                                                     int flags)
{
    if (!receiver)
        return E_INVALIDARG;
    MutexGuard guard(mMutex);

    // Rebuilt from all registrations, because replacing flags can clear a bit. With flags 1 and 0
    // the union is 1; changing the first to 0 makes it 0, which OR-ing into the old value could
    // not do.
    int combined = 0;
    bool found = false;
    for (int i = mRegistrations.GetCount() - 1; i >= 0; --i)
    {
        LNotificationRegisteredClientInfo* info = mRegistrations.GetItem(static_cast<unsigned>(i)).Get();
        if (info->mReceiver.Get() == receiver.Get())
        {
            // Equal flags leave the union unchanged, so the rest of the scan is not needed.
            if (info->mFlags == flags)
                return S_OK;
            info->mFlags = flags;
            found = true;
        }
        combined |= info->mFlags;
    }

    if (found)
    {
        mFlags.store(combined, std::memory_order_release);
        return S_OK;
    }

    mRegistrations.AddItem(
        RCPtr<LNotificationRegisteredClientInfo>(new LNotificationRegisteredClientInfo(receiver, flags)));
    // A new registration can only add bits, so no rebuild is needed here.
    mFlags.fetch_or(flags, std::memory_order_acq_rel);
    return S_OK;
}

SVRESULT LNotificationDistributor::LNotificationClientPool::RemoveClient(
    const LNotificationReceiver* receiver, RCPtr<LNotificationRegisteredClientInfo>* removed)
{
    if (receiver == nullptr)
        return S_FALSE;
    RCPtr<LNotificationRegisteredClientInfo> taken;
    {
        MutexGuard guard(mMutex);
        const int index = IndexOfLocked(receiver);
        if (index < 0)
            return S_FALSE;
        mRegistrations.RemoveItem(static_cast<unsigned>(index), taken);
        // Walks beyond the removed registration move down with the
        // registrations; a walk at the removed one goes on below it.
        for (DeliveryWalk* walk = mWalks; walk != nullptr; walk = walk->next)
        {
            // For a walk at 3, removing 1 moves it to 2, where the same registration now lies.
            // Removing 3 itself leaves the position at 3, and the walk's next decrement reaches 2,
            // the one below.
            if (index < walk->position)
                --walk->position;
        }
    }
    // The registration holds a reference on the receiver. Handing it out lets the caller choose
    // when that goes; without a taker it goes on return, after this pool's lock.
    if (removed != nullptr)
        *removed = std::move(taken);
    return S_OK;
}

// The caller holds the pool's mutex and passes a valid index. A null result tells it to skip this
// registration, not to stop.
RCPtr<LNotificationReceiver> LNotificationDistributor::LNotificationClientPool::FetchForDelivery(
    int index, const RCPtr<LNotification>& notification, RCPtr<LNotification>& dropLatest)
{
    LNotificationRegisteredClientInfo* info = mRegistrations.GetItem(static_cast<unsigned>(index)).Get();
    if ((info->mFlags & kLatestOnly) != 0)
    {
        // A stale copy, or one that was never posted.
        if (info->mLatest.Get() != notification.Get())
            return RCPtr<LNotificationReceiver>();
        // Taking the stored notification out makes it deliverable once. If StoreLatest saw A and
        // then B, A is skipped here and B goes through and empties the slot. The caller drops the
        // reference after unlocking.
        dropLatest = std::move(info->mLatest);
    }
    return info->mReceiver;
}

SVRESULT LNotificationDistributor::LNotificationClientPool::Deliver(const RCPtr<LNotificationDistributor>& sender,
                                                                   const RCPtr<LNotification>& notification)
{
    DeliveryWalk walk;
    RCPtr<LNotificationReceiver> receiver;
    RCPtr<LNotification> dropLatest;
    {
        MutexGuard guard(mMutex);
        const int count = mRegistrations.GetCount();
        if (count == 0)
            return S_FALSE;
        // Position and link are set under the same lock as the count, so no removal can slip in
        // before the walk is visible. Registrations appended later lie above the position and do
        // not get this notification.
        walk.position = count - 1;
        walk.next = mWalks;
        mWalks = &walk;
        receiver = FetchForDelivery(walk.position, notification, dropLatest);
    }
    WalkLink link(*this, walk);

    for (;;)
    {
        // Dropping this can be the last release of the notification, which frees its parameter, so
        // it is done outside the pool's lock.
        dropLatest = nullptr;
        // No lock is held while the receiver runs.
        if (receiver)
            receiver->ReceiveNotification(sender, notification);
        // This may be the receiver's last reference, and its destruction unregisters it, so it is
        // dropped before the lock is taken again.
        receiver = nullptr;

        MutexGuard guard(mMutex);
        // Receivers may have moved the position. If the one at 2 unregistered the one at 0, the
        // position is now 1 and the decrement gives 0, where the former number 1 lies.
        if (--walk.position < 0)
        {
            link.UnlinkLocked();
            break;
        }
        receiver = FetchForDelivery(walk.position, notification, dropLatest);
    }
    return S_OK;
}

// Delivers to a single registration and returns where the walk stands afterwards, so that one less
// than the result is the next registration down. If the receiver at 3 unregisters the one at 0,
// the result is 2.
int LNotificationDistributor::LNotificationClientPool::DeliverToClient(const RCPtr<LNotificationDistributor>& sender,
                                                                      int index,
                                                                      const RCPtr<LNotification>& notification)
{
    // Handed back unchanged, so a finished downward walk stays finished.
    if (index < 0)
        return index;

    DeliveryWalk walk;
    RCPtr<LNotificationReceiver> receiver;
    RCPtr<LNotification> dropLatest;
    {
        MutexGuard guard(mMutex);
        const int count = mRegistrations.GetCount();
        // The list has shrunk below the index; one less than the returned count is its last
        // registration.
        if (index >= count)
            return count;
        receiver = FetchForDelivery(index, notification, dropLatest);
        // Nothing was called, so no walk is linked and the index is still right.
        if (!receiver)
            return index;
        walk.position = index;
        walk.next = mWalks;
        mWalks = &walk;
    }
    {
        // The inner scope ends the link before the position is read for the result.
        WalkLink link(*this, walk);
        receiver->ReceiveNotification(sender, notification);
    }
    // Unlinked under the lock: nobody else touches the position now.
    return walk.position;
}

void LNotificationDistributor::LNotificationClientPool::StoreLatest(const RCPtr<LNotification>& notification)
{
    // Each latest-only registration gets its own reference to the notification in place of the one
    // it held, which makes older queued copies stale for it. Other registrations keep receiving
    // every copy.
    MutexGuard guard(mMutex);
    for (int i = mRegistrations.GetCount() - 1; i >= 0; --i)
    {
        LNotificationRegisteredClientInfo* info = mRegistrations.GetItem(static_cast<unsigned>(i)).Get();
        if ((info->mFlags & kLatestOnly) != 0)
            info->mLatest = notification;
    }
}

} // namespace SV
