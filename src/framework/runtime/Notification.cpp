#include "framework/runtime/Notification.h"

#include "framework/containers/RCPtrArray.h"

namespace SV
{

namespace
{

struct NotificationPoolState
{
    // Notifications whose last user reference has gone, each held by the
    // pool's one reference; used last-in first-out.  Guarded by
    // GetNotificationLock().
    // Grows and shrinks in steps of 256 slots, so that taking and returning
    // notifications does not reallocate every time.
    RCPtrArray<LNotification, 256, 256> pool;
    std::atomic<bool> pooling{false};
};

// Built on first use and never destroyed: a notification released during
// the exit of the process still finds the pool and its lock.
NotificationPoolState& PoolState()
{
    static NotificationPoolState* const state = new NotificationPoolState();
    return *state;
}

} // namespace

LNotification::LNotification(NotificationId id, const RCPtr<LRefCountedObject>& parameter)
    : mId(id), mParameter(parameter)
{
}

RCPtr<LNotification> LNotification::Create(const char16_t* idText, const RCPtr<LRefCountedObject>& parameter)
{
    const NotificationId id = InternNotificationId(idText);
    if (id == nullptr)
        return RCPtr<LNotification>();

    NotificationPoolState& state = PoolState();
    if (state.pooling.load(std::memory_order_acquire))
    {
        RCPtr<LNotification> reused;
        {
            MutexGuard guard(GetNotificationLock());
            if (state.pool.GetCount() > 0)
                state.pool.RemoveLastItem(reused);
        }
        if (reused)
        {
            // The pool's reference has passed to us: nobody else holds it.
            reused->mId = id;
            if (reused->mParameter.Get() != parameter.Get())
                reused->mParameter = parameter;
            return reused;
        }
    }
    return RCPtr<LNotification>(new LNotification(id, parameter));
}

int32_t LNotification::Release()
{
    if (GetRefCount() == 1 && !mRecycling.load(std::memory_order_acquire))
    {
        mRecycling.store(true, std::memory_order_release);
        Recycle();
    }
    return LRefCountedObject::Release();
}

void LNotification::Recycle()
{
    // The caller holds the last reference.
    if (!IsPosted() && mParameter)
    {
        RCPtr<LRefCountedObject> old(std::move(mParameter));
    }

    NotificationPoolState& state = PoolState();
    if (state.pooling.load(std::memory_order_acquire))
    {
        MutexGuard guard(GetNotificationLock());
        if (state.pooling.load(std::memory_order_acquire))
        {
            // Cleared before the pool can hand the object to another thread.
            mRecycling.store(false, std::memory_order_release);
            // The pool's reference; the base release then leaves it the only
            // one.
            const unsigned index = static_cast<unsigned>(state.pool.GetCount());
            if (state.pool.InsertItems(index, 1) > static_cast<int>(index))
            {
                AddRef();
                state.pool.GetItem(index).Attach(this);
            }
            return;
        }
    }
    mRecycling.store(false, std::memory_order_release);
}

void SetNotificationPooling(bool on)
{
    NotificationPoolState& state = PoolState();
    MutexGuard guard(GetNotificationLock());
    state.pooling.store(on, std::memory_order_release);
    if (!on)
    {
        // Each pooled notification reaches Release with a count of 1, finds
        // pooling off and is destroyed.
        state.pool.SetCount(0);
    }
}

bool IsNotificationPoolingOn()
{
    return PoolState().pooling.load(std::memory_order_acquire);
}

std::size_t GetNotificationPoolCount()
{
    NotificationPoolState& state = PoolState();
    MutexGuard guard(GetNotificationLock());
    return static_cast<std::size_t>(state.pool.GetCount());
}

} // namespace SV
