/*
 * Notifications are carried from any posting thread to a later pass that sends them through the
 * attached distributor. Post claims the notification's posted flag and Enqueue stores it; Process
 * takes it out, sends it and gives the flag back, as Purge does for what it drops. The distributor
 * and posting-receiver links change only under the shared queue lock and are copied out under it,
 * so sending runs without that lock. Shutdown breaks the reference cycle between the queue and its
 * posting receiver, and CanDestroy runs it when that has not been done.
 */
#include "framework/runtime/NotificationQueue.h"

#include <utility>

namespace SV
{

Mutex& GetNotificationQueueLock()
{
    // Built on first use and never destroyed.
    static Mutex* const lock = new Mutex();
    return *lock;
}

namespace
{

// Only clears the flag, on normal exit or exception. It must be created after the compare-exchange
// in Process has succeeded; a nested call that created one would end the outer pass's claim.
class ProcessingFlag
{
public:
    explicit ProcessingFlag(std::atomic<bool>& flag) : mFlag(flag) {}
    ~ProcessingFlag() { mFlag.store(false, std::memory_order_release); }
    ProcessingFlag(const ProcessingFlag&) = delete;
    ProcessingFlag& operator=(const ProcessingFlag&) = delete;

private:
    std::atomic<bool>& mFlag;
};

} // namespace

// ---------------------------------------------------------------------------
// LNotificationQueue

LNotificationQueue::LNotificationQueue()
    : mQueue(&GetNotificationQueueLock(), 256), mIdleNotification(LNotification::Create(NID_IDLE))
{
    // Last, so that nothing below can fail while the receiver holds a
    // reference on this queue.
    mPostingReceiver = RCPtr<LPostingReceiver>(new LPostingReceiver(this));
    // The receiver just built holds a counted reference back to this queue. Recording it as a
    // self-reference keeps it from counting as an outside owner; Shutdown takes the same one away.
    AdjustSelfRefCount(+1);
}

LNotificationQueue::~LNotificationQueue()
{
    Purge();
}

RCPtr<LNotificationQueue> LNotificationQueue::Create()
{
    return RCPtr<LNotificationQueue>(new LNotificationQueue());
}

SVRESULT LNotificationQueue::AttachDistributor(const RCPtr<LNotificationDistributor>& distributor)
{
    MutexGuard guard(GetNotificationQueueLock());
    // An empty mPostingReceiver is the mark of a shut-down queue, so no separate flag is kept.
    if (mDistributor || !mPostingReceiver)
        return E_FAIL;
    if (distributor)
        mDistributor = distributor;
    return S_OK;
}

RCPtr<LNotificationDistributor> LNotificationQueue::GetDistributor() const
{
    MutexGuard guard(GetNotificationQueueLock());
    return mDistributor;
}

RCPtr<LNotificationQueue::LPostingReceiver> LNotificationQueue::GetPostingReceiver() const
{
    MutexGuard guard(GetNotificationQueueLock());
    return mPostingReceiver;
}

bool LNotificationQueue::IsShutDown() const
{
    MutexGuard guard(GetNotificationQueueLock());
    return !mPostingReceiver;
}

SVRESULT LNotificationQueue::Enqueue(const RCPtr<LNotification>& notification)
{
    MutexGuard guard(GetNotificationQueueLock());
    if (!mDistributor)
        return E_FAIL;
    // The check above and this insertion share one hold of the lock that Shutdown needs to detach
    // the distributor. A post therefore either lands before the detach, where the purge finds it,
    // or fails.
    return mQueue.Enqueue(notification);
}

SVRESULT LNotificationQueue::Post(const RCPtr<LNotification>& notification)
{
    if (!notification)
        return E_INVALIDARG;
    // A refusal here returns without clearing the flag, because the flag belongs to the earlier
    // post that is still waiting. Past this point, each failing path must clear it.
    if (!notification->TryMarkPosted())
        return E_INVALIDARG;

    SVRESULT result = E_FAIL;
    try
    {
        const RCPtr<LNotificationDistributor> distributor = GetDistributor();
        if (distributor)
        {
            LNotificationDistributor::LNotificationClientPool* pool =
                distributor->PeekClientPool(notification->GetId());
            if (pool != nullptr && (pool->GetFlags() & LNotificationDistributor::kLatestOnly) != 0)
            {
                // The latest-only registrations and the queue's order agree
                // on which notification came last.
                MutexGuard poolGuard(pool->GetMutex());
                // Held across both steps, the pool's mutex stops two posters interleaving. Without
                // it, A could be stored before B yet queued after it, leaving B as the latest
                // while A is delivered last.
                pool->StoreLatest(notification);
                result = Enqueue(notification);
            }
            else
            {
                result = Enqueue(notification);
            }
        }
    }
    catch (...)
    {
        notification->ClearPosted();
        throw;
    }
    if (IsFailedResult(result))
        notification->ClearPosted();
    return result;
}

SVRESULT LNotificationQueue::PostNotification(const char16_t* idText, const RCPtr<LRefCountedObject>& parameter)
{
    const RCPtr<LNotification> notification = LNotification::Create(idText, parameter);
    if (!notification)
        return E_INVALIDARG;
    return Post(notification);
}

bool LNotificationQueue::Process(bool idle)
{
    bool expected = false;
    // A nested call finds the flag already true and skips the loop, so the outer pass keeps its
    // order.
    if (mProcessing.compare_exchange_strong(expected, true, std::memory_order_acq_rel))
    {
        ProcessingFlag processing(mProcessing);
        const RCPtr<LNotificationDistributor> distributor = GetDistributor();
        if (distributor)
        {
            // Only what was queued when the pass began.  Nobody else takes
            // notifications out, except a receiver that purges or shuts the
            // queue down; that ends the pass.
            const uint32_t count = mQueue.GetCount();
            const uint32_t purges = mPurges;
            // With 3 queued at the start and 2 more posted by the first receiver, the loop still
            // makes 3 turns and the 2 wait. After a purge the old count no longer describes the
            // queue, so the changed mPurges stops the loop.
            for (uint32_t i = 0; i < count && mPurges == purges; ++i)
            {
                const RCPtr<LNotification> notification = mQueue.Dequeue();
                if (!notification)
                    continue;
                // Cleared however the delivery ends.
                struct PostedClearer
                {
                    LNotification* notification;
                    ~PostedClearer() { notification->ClearPosted(); }
                } clearer{notification.Get()};
                // The notification still counts as posted during delivery, so a receiver cannot
                // post the same object again from here; it has to post another one.
                distributor->Send(notification);
            }
        }
    }

    if (idle)
    {
        // Fetched afresh, since a receiver may have shut the queue down during the pass.
        const RCPtr<LNotificationDistributor> distributor = GetDistributor();
        if (distributor)
            distributor->Send(mIdleNotification);
    }
    return mQueue.GetCount() != 0;
}

bool LNotificationQueue::Purge()
{
    ++mPurges;
    const uint32_t count = mQueue.GetCount();
    // Bounded by the count at the start, so that other threads posting meanwhile cannot keep the
    // loop running.
    for (uint32_t i = 0; i < count && mQueue.GetCount() != 0; ++i)
    {
        const RCPtr<LNotification> notification = mQueue.Dequeue();
        if (notification)
            notification->ClearPosted();
    }
    return mQueue.GetCount() != 0;
}

void LNotificationQueue::Shutdown()
{
    // Declared outside the locked block, so the references moved into them are let go only after
    // the lock is dropped.
    RCPtr<LNotificationDistributor> distributor;
    RCPtr<LPostingReceiver> receiver;
    {
        MutexGuard guard(GetNotificationQueueLock());
        // Detached first, so that no post can slip in after the purge.
        distributor = std::move(mDistributor);
        receiver = std::move(mPostingReceiver);
    }
    Purge();
    // A second call finds no receiver and stops here, which keeps the self-reference from being
    // taken away twice.
    if (!receiver)
        return;

    // The self-reference goes before the reference it stands for.
    AdjustSelfRefCount(-1);
    RCPtr<LNotificationQueue> cut;
    {
        MutexGuard guard(GetNotificationQueueLock());
        cut = std::move(receiver->mQueue);
    }
    cut = nullptr;
    receiver = nullptr;
    distributor = nullptr;
}

SVRESULT LNotificationQueue::CanDestroy()
{
    try
    {
        Shutdown();
    }
    catch (...)
    {
        return E_FAIL;
    }
    return LRefCountedObject::CanDestroy();
}

// ---------------------------------------------------------------------------
// LNotificationQueue::LPostingReceiver

LNotificationQueue::LPostingReceiver::LPostingReceiver(LNotificationQueue* queue) : mQueue(queue) {}

RCPtr<LNotificationQueue> LNotificationQueue::LPostingReceiver::GetQueue() const
{
    MutexGuard guard(GetNotificationQueueLock());
    return mQueue;
}

int LNotificationQueue::LPostingReceiver::ReceiveNotification(const RCPtr<LNotificationDistributor>&,
                                                              const RCPtr<LNotification>& notification)
{
    if (!notification)
        return 0;
    const RCPtr<LNotificationQueue> queue = GetQueue();
    if (!queue)
        return 0;
    // The original is normally still marked posted while it is being delivered, and Post would
    // refuse it; the copy has a flag of its own.
    const RCPtr<LNotification> copy = LNotification::Create(notification->GetId(), notification->GetParameter());
    queue->Post(copy);
    return 0;
}

int LNotificationQueue::LPostingReceiver::UnregisterNotification(const RCPtr<LNotificationDistributor>&,
                                                                 const char16_t*)
{
    return E_FAIL;
}

} // namespace SV
