#include "framework/objectbase/Locks.h"

#include <chrono>
#include <condition_variable>

namespace SV
{

struct EventRecord
{
    explicit EventRecord(bool autoReset) : autoReset(autoReset) {}

    const bool autoReset;
    bool signalled = false;            // guarded by the domain's mutex
    std::atomic<int32_t> waiters{0};
};

namespace
{

// The one synchronisation domain of all events.  Never destroyed, so an
// event that outlives static destruction still works.
struct EventDomain
{
    std::mutex mutex;
    std::condition_variable changed;
};

EventDomain& GetEventDomain()
{
    static EventDomain* domain = new EventDomain();
    return *domain;
}

class WaiterCount
{
public:
    WaiterCount(const EventHandle* handles, uint32_t count) : mHandles(handles), mCount(count)
    {
        for (uint32_t i = 0; i < mCount; ++i)
            mHandles[i]->waiters.fetch_add(1, std::memory_order_acq_rel);
    }
    ~WaiterCount()
    {
        for (uint32_t i = 0; i < mCount; ++i)
            mHandles[i]->waiters.fetch_sub(1, std::memory_order_acq_rel);
    }

    WaiterCount(const WaiterCount&) = delete;
    WaiterCount& operator=(const WaiterCount&) = delete;

private:
    const EventHandle* mHandles;
    uint32_t mCount;
};

// Waits under the domain's lock until ready() holds or the time runs out.
template <class Ready>
bool WaitUntilReady(std::unique_lock<std::mutex>& lock, uint32_t milliseconds, Ready ready)
{
    EventDomain& domain = GetEventDomain();
    if (milliseconds == INFINITE)
    {
        domain.changed.wait(lock, ready);
        return true;
    }
    // A zero-time wait only looks: a condition-variable wait with a deadline
    // already passed still sleeps for the kernel's timer slack.
    if (milliseconds == 0)
        return ready();
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
    return domain.changed.wait_until(lock, deadline, ready);
}

} // namespace

Event::Event(bool autoReset) : mRecord(std::make_unique<EventRecord>(autoReset))
{
}

Event::~Event() = default;

bool Event::Set()
{
    EventDomain& domain = GetEventDomain();
    bool waitedFor = false;
    {
        std::lock_guard<std::mutex> lock(domain.mutex);
        mRecord->signalled = true;
        // A waiter counts itself before it takes the lock, so one that is not
        // counted yet finds the event set when it first looks.  Nobody else
        // is woken: every thread waiting on any event shares the domain's
        // condition, and a worker that sets its own events while nobody waits
        // would wake them all for nothing.
        waitedFor = mRecord->waiters.load(std::memory_order_acquire) > 0;
    }
    if (waitedFor)
        domain.changed.notify_all();
    return true;
}

bool Event::Reset()
{
    EventDomain& domain = GetEventDomain();
    std::lock_guard<std::mutex> lock(domain.mutex);
    mRecord->signalled = false;
    return true;
}

uint32_t Event::Wait(uint32_t milliseconds)
{
    const EventHandle handle = mRecord.get();
    return WaitForEvents(&handle, 1, false, milliseconds);
}

bool Event::TryWait()
{
    return Wait(0) != WAIT_TIMEOUT;
}

int32_t Event::GetWaiterCount() const noexcept
{
    return mRecord->waiters.load(std::memory_order_acquire);
}

uint32_t Event::WaitForEvents(const EventHandle* handles, uint32_t count, bool waitAll, uint32_t milliseconds)
{
    if (handles == nullptr || count == 0 || count > MAXIMUM_WAIT_OBJECTS)
        return WAIT_FAILED;
    for (uint32_t i = 0; i < count; ++i)
    {
        if (handles[i] == nullptr)
            return WAIT_FAILED;
        if (waitAll)
        {
            for (uint32_t j = 0; j < i; ++j)
                if (handles[j] == handles[i])
                    return WAIT_FAILED;
        }
    }

    WaiterCount waiting(handles, count);
    EventDomain& domain = GetEventDomain();
    std::unique_lock<std::mutex> lock(domain.mutex);

    if (waitAll)
    {
        const auto allSignalled = [handles, count] {
            for (uint32_t i = 0; i < count; ++i)
                if (!handles[i]->signalled)
                    return false;
            return true;
        };
        if (!WaitUntilReady(lock, milliseconds, allSignalled))
            return WAIT_TIMEOUT;
        for (uint32_t i = 0; i < count; ++i)
            if (handles[i]->autoReset)
                handles[i]->signalled = false;
        return WAIT_OBJECT_0;
    }

    uint32_t fired = 0;
    const auto anySignalled = [handles, count, &fired] {
        for (uint32_t i = 0; i < count; ++i)
        {
            if (handles[i]->signalled)
            {
                fired = i;
                return true;
            }
        }
        return false;
    };
    if (!WaitUntilReady(lock, milliseconds, anySignalled))
        return WAIT_TIMEOUT;
    if (handles[fired]->autoReset)
        handles[fired]->signalled = false;
    return WAIT_OBJECT_0 + fired;
}

RCPtr<LEvent> LEvent::Create(bool autoReset)
{
    return RCPtr<LEvent>(new LEvent(autoReset));
}

void SpinLock::LockContended()
{
    while (mState.exchange(2, std::memory_order_acq_rel) != 0)
        mEvent.Wait(INFINITE);
}

} // namespace SV
