// LNotificationQueue: deferred delivery.
//
// Any thread may post a notification into a queue; the user-interface
// thread's idle pump later runs Process, which sends every notification that
// was queued when the pass began through the queue's distributor, in the
// order of posting, and then (on an idle pass) the queue's "NID_IDLE"
// notification.  Notifications posted while a pass runs wait for the next
// pass.  A Process called from inside a pass (by a receiver) delivers nothing.
//
// All queues share one process-wide lock, GetNotificationQueueLock(), which
// serialises every enqueue, dequeue and count, and guards the queue's
// distributor and posting-receiver links.  It is a leaf lock apart from the
// notification lock: a pool's lock may be held while it is taken, never the
// other way round.
//
// The posting receiver (GetPostingReceiver) is an LNotificationReceiver that
// turns what it receives into a post: it posts a copy (same id and
// parameter) into its queue.
//
// Self-references: the posting receiver's reference on its queue counts as
// one self-reference from construction until Shutdown.  An object that
// attaches itself as its own queue's distributor (a centre, a root window)
// adds one more when it attaches and takes it away in its CanDestroy after
// Shutdown.
//
// Thread rules: Post, PostNotification and GetPostingReceiver from any
// thread; Process, Purge, Shutdown and AttachDistributor on the
// user-interface thread only.
#pragma once

#include "framework/containers/RCPtrQueue.h"
#include "framework/objectbase/Locks.h"
#include "framework/objectbase/RefCountedObject.h"
#include "framework/runtime/Notification.h"
#include "framework/runtime/NotificationDistributor.h"
#include "framework/runtime/NotificationReceiver.h"

#include <atomic>
#include <cstdint>

namespace SV
{

// The one lock of every notification queue.
Mutex& GetNotificationQueueLock();

class LNotificationQueue : public virtual LRefCountedObject
{
public:
    class LPostingReceiver;

    // An empty queue of 256 slots (it grows when full, so a post is never
    // refused for lack of room), no distributor, a new posting receiver and
    // the idle notification.
    LNotificationQueue();

    static RCPtr<LNotificationQueue> Create();

    // Attaches the distributor Process sends through: 0; E_FAIL when one is
    // attached already or the queue has been shut down.  Null: 0, nothing
    // changes.
    SVRESULT AttachDistributor(const RCPtr<LNotificationDistributor>& distributor);

    // Queues notification: 0; E_INVALIDARG for null or for a notification
    // that is posted and not yet delivered; E_FAIL when no distributor is
    // attached (or the queue has been shut down).  On failure nothing is
    // queued and the posted flag is as it was.  Any thread.
    SVRESULT Post(const RCPtr<LNotification>& notification);

    // LNotification::Create (idText, parameter) and Post; E_INVALIDARG for a
    // null or empty idText.  Any thread.
    SVRESULT PostNotification(const char16_t* idText,
                              const RCPtr<LRefCountedObject>& parameter = RCPtr<LRefCountedObject>());

    // Sends the notifications queued at its start, in order, then, when idle
    // is true, the idle notification.  Returns whether notifications are
    // still queued.  An exception leaving a receiver ends the pass (the rest
    // stays queued) and reaches the caller.
    bool Process(bool idle);

    // Drops every queued notification without delivering it; returns
    // whether the queue holds notifications afterwards.
    bool Purge();

    // Detaches the distributor, purges, cuts the posting receiver off and
    // drops it, and takes away the posting receiver's self-reference.  A
    // shut-down queue refuses posts and cannot be attached again.  Doing it
    // twice does nothing more.
    void Shutdown();

    // Null after Shutdown.  Any thread.
    RCPtr<LPostingReceiver> GetPostingReceiver() const;
    RCPtr<LNotificationDistributor> GetDistributor() const;

    // Number of queued notifications.  Any thread.
    uint32_t GetQueuedCount() const { return mQueue.GetCount(); }

    bool IsProcessing() const noexcept { return mProcessing.load(std::memory_order_acquire); }
    bool IsShutDown() const;

    const RCPtr<LNotification>& GetIdleNotification() const noexcept { return mIdleNotification; }

    // A queue whose last outside reference goes is shut down, so that the
    // reference its posting receiver holds does not keep it alive.  Never
    // throws.
    SVRESULT CanDestroy() override;

protected:
    ~LNotificationQueue() override;

private:
    // Enqueues under the queue lock unless the queue has lost its
    // distributor meanwhile.
    SVRESULT Enqueue(const RCPtr<LNotification>& notification);

    std::atomic<bool> mProcessing{false};
    // Counts purges (user-interface thread only), so that a pass sees one.
    uint32_t mPurges = 0;
    RCPtrQueue<LNotification, 256, Mutex> mQueue;
    // Guarded by the queue lock.
    RCPtr<LNotificationDistributor> mDistributor;
    RCPtr<LPostingReceiver> mPostingReceiver;
    RCPtr<LNotification> mIdleNotification;
};

// Posts a copy of every notification it receives into its queue.
class LNotificationQueue::LPostingReceiver : public LNotificationReceiver
{
public:
    // Creates a notification with the same id and parameter and posts it
    // into the queue; the result of the post is dropped.  The notification
    // handed in stays unposted.  Does nothing once the queue is shut down.
    int ReceiveNotification(const RCPtr<LNotificationDistributor>& sender,
                            const RCPtr<LNotification>& notification) override;

    // E_FAIL; does nothing.
    int UnregisterNotification(const RCPtr<LNotificationDistributor>& distributor, const char16_t* idText) override;

    // The queue, null after its Shutdown.
    RCPtr<LNotificationQueue> GetQueue() const;

protected:
    ~LPostingReceiver() override = default;

private:
    friend class LNotificationQueue;

    explicit LPostingReceiver(LNotificationQueue* queue);

    // Guarded by the queue lock.
    RCPtr<LNotificationQueue> mQueue;
};

} // namespace SV
