// The notification object.
//
// An LNotification is one event: an interned id (NotificationId.h) and one
// reference-counted parameter object, which may be null.  Notifications are
// created with LNotification::Create, sent through a distributor
// (NotificationDistributor.h) any number of times and posted into a queue
// (NotificationQueue.h) at most once at a time.
//
// Pooling.  While pooling is on (SetNotificationPooling(true), done by the
// framework application's start-up), a notification whose last reference goes
// is not freed: its parameter is dropped and it waits in a process-wide pool
// for the next Create, which takes the most recently pooled one.  Switching
// pooling off empties the pool and destroys what it held.  The pool is guarded
// by GetNotificationLock().
//
// Thread safety: Create and the last release may happen on any thread.  The
// posted flag is atomic; it is written only by the queues.
#pragma once

#include "framework/objectbase/RefCountedObject.h"
#include "framework/runtime/NotificationId.h"

#include <atomic>
#include <cstddef>
#include <cstdint>

namespace SV
{

class LNotificationQueue;

class LNotification : public virtual LRefCountedObject
{
public:
    // A notification with the interned id of idText and the given parameter;
    // null when idText is null or empty.  idText may itself be an id.  With
    // pooling on, a pooled notification is reused.
    static RCPtr<LNotification> Create(const char16_t* idText,
                                       const RCPtr<LRefCountedObject>& parameter = RCPtr<LRefCountedObject>());

    // Before the base release: when this is the last reference, the
    // notification drops its parameter (unless it is still posted) and, with
    // pooling on, moves into the pool instead of being destroyed.
    int32_t Release() override;

    NotificationId GetId() const noexcept { return mId; }
    const RCPtr<LRefCountedObject>& GetParameter() const noexcept { return mParameter; }

    // The parameter cast to T; null when there is none or it is no T.
    template <class T>
    RCPtr<T> GetParameterAs() const
    {
        return DynamicCastRCPtr<T>(mParameter);
    }

    // True from LNotificationQueue::Post until the queue has delivered or
    // purged the notification.
    bool IsPosted() const noexcept { return mPosted.load(std::memory_order_acquire); }

protected:
    ~LNotification() override = default;

private:
    friend class LNotificationQueue;

    LNotification(NotificationId id, const RCPtr<LRefCountedObject>& parameter);

    void Recycle();

    // Claims the posted flag: true when it was clear.
    bool TryMarkPosted() noexcept
    {
        bool expected = false;
        return mPosted.compare_exchange_strong(expected, true, std::memory_order_acq_rel);
    }
    void ClearPosted() noexcept { mPosted.store(false, std::memory_order_release); }

    NotificationId mId;
    RCPtr<LRefCountedObject> mParameter;
    std::atomic<bool> mPosted{false};
    std::atomic<bool> mRecycling{false};
};

// Switches reuse of notifications on or off; off also empties the pool,
// which destroys every pooled notification.
void SetNotificationPooling(bool on);

bool IsNotificationPoolingOn();

// Number of notifications waiting in the pool.
std::size_t GetNotificationPoolCount();

} // namespace SV
