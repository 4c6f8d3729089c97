/*
 * Exercises a re-entrant mutex, auto-reset and manual-reset events, waits over several events and
 * a spin lock, largely with real threads. Where a test needs another thread to be blocked first,
 * it polls the waiter count or the lock state instead of sleeping, and only then signals or
 * unlocks. Results come back through atomics, or through plain variables that are read after a
 * join or changed only under the lock being tested. A lost wake-up therefore shows as a test that
 * hangs rather than as a failed comparison.
 */
#include "framework/objectbase/Locks.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

namespace SV_TEST_LOCAL
{

using namespace SV;

// Waits (without a time limit) until a thread is inside a wait on the event.
template <class E>
void AwaitWaiter(const E& event, int32_t count = 1)
{
    // The caller must already have started at least this many threads that will wait on the event,
    // otherwise the loop never ends. Setting the event before this returns could let a thread find
    // the signal already there, and the wake-up itself would go untested.
    while (event.GetWaiterCount() < count)
        std::this_thread::yield();
}

TEST(MutexTest, IsReentrantAndNeedsAsManyUnlocks)
{
    Mutex mutex;
    // Ownership has to be probed from a second thread, because TryLock() on the owning thread
    // succeeds by re-entrance. The probe gives the lock back if it got it, and the join before the
    // return orders the write and the read of the plain bool.
    const auto takenByAnotherThread = [&mutex] {
        bool taken = false;
        std::thread other([&] {
            taken = mutex.TryLock();
            if (taken)
                mutex.Unlock();
        });
        other.join();
        return taken;
    };

    mutex.Lock();
    mutex.Lock();
    EXPECT_TRUE(mutex.TryLock());
    {
        MutexGuard guard(&mutex);
        // The depth is four here: two Lock() calls, the successful TryLock() and the guard.
        // Leaving the scope takes off one and the next two unlocks leave one, so the mutex stays
        // closed to others until the last Unlock().
        EXPECT_FALSE(takenByAnotherThread());
    }
    mutex.Unlock();
    mutex.Unlock();
    EXPECT_FALSE(takenByAnotherThread());   // still held once
    mutex.Unlock();
    EXPECT_TRUE(takenByAnotherThread());
}

TEST(MutexTest, GuardUnlocksWhenAnExceptionPasses)
{
    Mutex mutex;
    try
    {
        // The guard's destructor runs during stack unwinding, before the handler is entered, so
        // the mutex must be free by the time the second thread tries it.
        MutexGuard guard(&mutex);
        throw 1;
    }
    catch (int)
    {
    }
    bool taken = false;
    std::thread other([&] {
        taken = mutex.TryLock();
        if (taken)
            mutex.Unlock();
    });
    other.join();
    EXPECT_TRUE(taken);

    // A guard over a null pointer must neither lock on construction nor unlock at the end of the
    // scope.
    MutexGuard noLock(static_cast<Mutex*>(nullptr));
}

TEST(MutexTest, GuardsACounterAcrossThreads)
{
    Mutex mutex;
    long counter = 0;
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([&] {
            for (int i = 0; i < 10000; ++i)
            {
                MutexGuard outer(&mutex);
                // The second guard locks again on the same thread, so the loop also tests nested
                // locking under contention. The counter is a plain long on purpose: four threads
                // with 10000 rounds reach 40000 only if no increment is lost.
                MutexGuard inner(&mutex);
                ++counter;
            }
        });
    for (auto& thread : threads)
        thread.join();
    EXPECT_EQ(counter, 40000);
}

TEST(EventTest, WaitResultsKeepTheirWin32Values)
{
    EXPECT_EQ(WAIT_OBJECT_0, 0u);
    EXPECT_EQ(WAIT_TIMEOUT, 258u);
    // WAIT_FAILED and INFINITE share one value but do not clash, since one is a wait's result and
    // the other its timeout argument.
    EXPECT_EQ(WAIT_FAILED, 0xFFFFFFFFu);
    EXPECT_EQ(INFINITE, 0xFFFFFFFFu);
}

TEST(EventTest, AutoResetConsumesTheSignal)
{
    Event event;   // auto-reset by default
    EXPECT_FALSE(event.TryWait());
    EXPECT_EQ(event.Wait(0), WAIT_TIMEOUT);
    EXPECT_EQ(event.Wait(5), WAIT_TIMEOUT);
    EXPECT_TRUE(event.Set());
    EXPECT_TRUE(event.Set());   // a second set does not count twice
    EXPECT_TRUE(event.TryWait());
    EXPECT_FALSE(event.TryWait());
    EXPECT_TRUE(event.Set());
    // The signal is already set, so an endless wait returns at once. It also consumes the signal,
    // which is why the next wait times out.
    EXPECT_EQ(event.Wait(INFINITE), WAIT_OBJECT_0);
    EXPECT_EQ(event.Wait(0), WAIT_TIMEOUT);
    EXPECT_TRUE(event.Set());
    EXPECT_TRUE(event.Reset());
    EXPECT_EQ(event.Wait(0), WAIT_TIMEOUT);
    EXPECT_EQ(event.GetWaiterCount(), 0);
}

TEST(EventTest, ManualResetStaysSignalledUntilReset)
{
    for (int kind = 0; kind < 2; ++kind)
    {
        SCOPED_TRACE(kind);
        Event manual(false);
        TrafficLight light;
        // Runs the same checks on a manual-reset Event and on a TrafficLight. The cast gives both
        // branches the same lvalue type, so the reference binds to the object itself and not to a
        // copy.
        Event& event = kind == 0 ? manual : static_cast<Event&>(light);
        EXPECT_FALSE(event.TryWait());
        EXPECT_TRUE(event.Set());
        EXPECT_TRUE(event.TryWait());
        EXPECT_TRUE(event.TryWait());
        EXPECT_EQ(event.Wait(0), WAIT_OBJECT_0);
        EXPECT_EQ(event.Wait(INFINITE), WAIT_OBJECT_0);
        EXPECT_TRUE(event.Reset());
        EXPECT_EQ(event.Wait(0), WAIT_TIMEOUT);
    }
}

TEST(EventTest, ASetWakesAWaitingThread)
{
    Event event;
    // The start value is one that no wait here returns, so finding it unchanged after
    // AwaitWaiter() shows that the wait has not come back before Set().
    std::atomic<uint32_t> result{12345};
    std::thread waiter([&] { result = event.Wait(INFINITE); });
    AwaitWaiter(event);
    EXPECT_EQ(result.load(), 12345u);
    event.Set();
    waiter.join();
    EXPECT_EQ(result.load(), WAIT_OBJECT_0);
    EXPECT_FALSE(event.TryWait());
    EXPECT_EQ(event.GetWaiterCount(), 0);
}

TEST(EventTest, AutoResetReleasesOneWaiterPerSet)
{
    Event event;
    std::atomic<int> woken{0};
    std::vector<std::thread> waiters;
    for (int i = 0; i < 3; ++i)
        waiters.emplace_back([&] {
            event.Wait(INFINITE);
            ++woken;
        });
    AwaitWaiter(event, 3);
    for (int expected = 1; expected <= 3; ++expected)
    {
        event.Set();
        // The next Set() must not come before this waiter has been counted. Two sets in quick
        // succession could merge into one signal, and a waiter would then stay blocked for good.
        while (woken.load() < expected)
            std::this_thread::yield();
        // The signal was consumed by exactly one waiter.
        EXPECT_EQ(woken.load(), expected);
        EXPECT_FALSE(event.TryWait()) << expected;
    }
    for (auto& thread : waiters)
        thread.join();
}

TEST(EventTest, ATrafficLightReleasesEveryWaiter)
{
    TrafficLight light;
    std::vector<std::thread> waiters;
    std::atomic<int> woken{0};
    for (int i = 0; i < 3; ++i)
        waiters.emplace_back([&] {
            if (light.Wait(INFINITE) == WAIT_OBJECT_0)
                ++woken;
        });
    AwaitWaiter(light, 3);
    light.Set();
    for (auto& thread : waiters)
        thread.join();
    EXPECT_EQ(woken.load(), 3);
    // A manual-reset event stays signalled after releasing its waiters, so a later wait still
    // succeeds.
    EXPECT_TRUE(light.TryWait());
}

TEST(EventTest, WaitAnyReportsTheLowestSignalledAndConsumesOnlyIt)
{
    Event a;
    Event b;
    Event c(false);
    const EventHandle handles[] = {a.GetHandle(), b.GetHandle(), c.GetHandle()};

    EXPECT_EQ(Event::WaitForEvents(handles, 3, false, 0), WAIT_TIMEOUT);
    EXPECT_EQ(Event::WaitForEvents(handles, 3, false, 3), WAIT_TIMEOUT);

    // The position in the array decides, not the order of setting: c is set first, yet b at index
    // 1 is reported. Since b is auto-reset that wait clears it, and the following ones fall
    // through to c at index 2.
    c.Set();
    b.Set();
    EXPECT_EQ(Event::WaitForEvents(handles, 3, false, INFINITE), WAIT_OBJECT_0 + 1);
    EXPECT_FALSE(b.TryWait());
    EXPECT_EQ(Event::WaitForEvents(handles, 3, false, 0), WAIT_OBJECT_0 + 2);
    EXPECT_EQ(Event::WaitForEvents(handles, 3, false, 0), WAIT_OBJECT_0 + 2);   // manual: still set
    a.Set();
    b.Set();
    EXPECT_EQ(Event::WaitForEvents(handles, 3, false, 0), WAIT_OBJECT_0);
    EXPECT_TRUE(b.TryWait());   // untouched by the wait that took a
    c.Reset();
    EXPECT_EQ(Event::WaitForEvents(handles, 3, false, 0), WAIT_TIMEOUT);
}

TEST(EventTest, WaitAnyWakesForAnEventSetByAnotherThread)
{
    std::vector<RCPtr<LEvent>> events;
    std::vector<EventHandle> handles;
    for (int i = 0; i < 5; ++i)
    {
        events.push_back(LEvent::Create(true));
        handles.push_back(events.back()->GetHandle());
    }
    for (uint32_t target : {3u, 0u, 4u})
    {
        std::atomic<uint32_t> result{12345};
        std::thread waiter([&] { result = Event::WaitForEvents(handles.data(), 5, false, INFINITE); });
        // This relies on a wait over several events being counted as a waiter on the target event
        // too, not just on the first of the set.
        AwaitWaiter(*events[target]);
        events[target]->Set();
        waiter.join();
        EXPECT_EQ(result.load(), WAIT_OBJECT_0 + target);
        EXPECT_FALSE(events[target]->TryWait());
    }
}

TEST(EventTest, WaitAllNeedsEveryEventAtOnce)
{
    Event a;
    TrafficLight b;
    const EventHandle handles[] = {a.GetHandle(), b.GetHandle()};
    a.Set();
    EXPECT_EQ(Event::WaitForEvents(handles, 2, true, 0), WAIT_TIMEOUT);
    EXPECT_TRUE(a.TryWait());   // a partial wait-all consumes nothing
    a.Set();
    b.Set();
    EXPECT_EQ(Event::WaitForEvents(handles, 2, true, 0), WAIT_OBJECT_0);
    EXPECT_FALSE(a.TryWait());
    EXPECT_TRUE(b.TryWait());

    std::thread setter([&] {
        // The light b is still set from before, so a is the only event missing. The setter holds
        // back until the main thread is blocked, which makes the wait-all complete through a
        // wake-up rather than on entry.
        AwaitWaiter(a);
        a.Set();
    });
    EXPECT_EQ(Event::WaitForEvents(handles, 2, true, INFINITE), WAIT_OBJECT_0);
    setter.join();
}

TEST(EventTest, BadWaitsFail)
{
    Event a;
    const EventHandle twice[] = {a.GetHandle(), a.GetHandle()};
    const EventHandle withNull[] = {a.GetHandle(), nullptr};
    EXPECT_EQ(Event::WaitForEvents(twice, 0, false, 0), WAIT_FAILED);
    EXPECT_EQ(Event::WaitForEvents(nullptr, 1, false, 0), WAIT_FAILED);
    EXPECT_EQ(Event::WaitForEvents(withNull, 2, false, 0), WAIT_FAILED);
    EXPECT_EQ(Event::WaitForEvents(twice, 2, true, 0), WAIT_FAILED);
    // One valid handle is repeated and the wait is a wait-any, where repeats are allowed, so only
    // the count, one above the limit, can make it fail.
    std::vector<EventHandle> tooMany(MAXIMUM_WAIT_OBJECTS + 1, a.GetHandle());
    EXPECT_EQ(Event::WaitForEvents(tooMany.data(), MAXIMUM_WAIT_OBJECTS + 1, false, 0), WAIT_FAILED);
    // The same event twice in a wait-any is allowed.
    a.Set();
    EXPECT_EQ(Event::WaitForEvents(twice, 2, false, 0), WAIT_OBJECT_0);
    // Neither the rejected waits nor the successful one may leave a waiter registered on the
    // event.
    EXPECT_EQ(a.GetWaiterCount(), 0);
}

TEST(EventTest, SharedEventsAreCountedAndAutoReset)
{
    RCPtr<LEvent> event = LEvent::Create(true);
    EXPECT_EQ(event->GetRefCount(), 1);
    EXPECT_FALSE(event->TryWait());
    EXPECT_TRUE(event->Set());
    EXPECT_EQ(event->Wait(0), WAIT_OBJECT_0);
    EXPECT_EQ(event->Wait(0), WAIT_TIMEOUT);
    EXPECT_TRUE(event->Set());
    EXPECT_TRUE(event->Reset());
    EXPECT_FALSE(event->TryWait());

    // The shared traffic light of a thread.
    auto light = LWrapper<TrafficLight>::Create();
    EXPECT_EQ(light->GetRefCount(), 1);
    EXPECT_FALSE(light->TryWait());
    light->Set();
    EXPECT_TRUE(light->TryWait());
    EXPECT_TRUE(light->TryWait());
    // Converting to a pointer to the base class shares the same object and adds a reference to the
    // same count.
    RCPtr<LRefCountedObject> asBase = light;
    EXPECT_EQ(light->GetRefCount(), 2);
}

TEST(SpinLockTest, UncontendedLockTakesOneStep)
{
    SpinLock lock;
    // The states seen in these tests are 0 for free, 1 for held and 2 for held with another thread
    // contending.
    EXPECT_EQ(lock.GetState(), 0);
    lock.Lock();
    EXPECT_EQ(lock.GetState(), 1);
    lock.Unlock();
    EXPECT_EQ(lock.GetState(), 0);
    {
        SpinLockGuard guard(lock);
        EXPECT_EQ(lock.GetState(), 1);
    }
    EXPECT_EQ(lock.GetState(), 0);
}

TEST(SpinLockTest, AContendedLockBlocksUntilUnlocked)
{
    SpinLock lock;
    lock.Lock();
    std::atomic<bool> taken{false};
    std::thread other([&] {
        SpinLockGuard guard(&lock);
        taken = true;
    });
    // The other thread marks the lock contended before it blocks.
    while (lock.GetState() != 2)
        std::this_thread::yield();
    // State 2 only says that the other thread has announced itself. The lock is still held here,
    // so the flag behind the guard must not be set yet.
    EXPECT_FALSE(taken.load());
    lock.Unlock();
    other.join();
    EXPECT_TRUE(taken.load());
    EXPECT_EQ(lock.GetState(), 0);

    // The extra signal left by that unlock lets a later contended lock retry at
    // once; the lock still admits one holder.
    lock.Lock();
    std::atomic<bool> second{false};
    std::thread again([&] {
        lock.Lock();
        second = true;
        lock.Unlock();
    });
    while (lock.GetState() != 2)
        std::this_thread::yield();
    EXPECT_FALSE(second.load());
    lock.Unlock();
    again.join();
    EXPECT_TRUE(second.load());
}

TEST(SpinLockTest, AdmitsOneHolderAtATime)
{
    SpinLock lock;
    std::atomic<int> inside{0};
    std::atomic<int> overlaps{0};
    long counter = 0;
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([&] {
            for (int i = 0; i < 20000; ++i)
            {
                SpinLockGuard guard(lock);
                // fetch_add returns the count before the addition, so anything but 0 means that
                // another thread is inside as well. The plain counter is a second witness: 4
                // threads times 20000 rounds must give 80000.
                if (inside.fetch_add(1) != 0)
                    ++overlaps;
                ++counter;
                inside.fetch_sub(1);
            }
        });
    for (auto& thread : threads)
        thread.join();
    EXPECT_EQ(overlaps.load(), 0);
    EXPECT_EQ(counter, 80000);
    EXPECT_EQ(lock.GetState(), 0);
}

} // namespace
