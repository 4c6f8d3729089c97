// Locks and events.
//
// Mutex        re-entrant lock for longer critical regions (MutexGuard).
// SpinLock     small lock: an uncontended Lock/Unlock is one atomic exchange
//              each; a contended Lock blocks on an event at once (no spinning).
//              Not re-entrant (SpinLockGuard).
// Event        auto- or manual-reset event with the Win32 wait results
//              WAIT_OBJECT_0 (0), WAIT_TIMEOUT (258) and WAIT_FAILED
//              (0xFFFFFFFF); INFINITE (0xFFFFFFFF) waits without time-out.
// TrafficLight a manual-reset Event: stays open until reset.
// LEvent       a reference-counted event shared through counted pointers.
//
// Every event lives in one process-wide synchronisation domain (one mutex and
// one condition variable), so one thread can wait on several events at once
// (Event::WaitForEvents).  Everything here may be used from any thread; an
// event must not be destroyed while a thread waits on it.
#pragma once

#include "framework/objectbase/RefCountedObject.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>

namespace SV
{

inline constexpr uint32_t INFINITE = 0xFFFFFFFFu;
inline constexpr uint32_t WAIT_OBJECT_0 = 0;
inline constexpr uint32_t WAIT_TIMEOUT = 258;
inline constexpr uint32_t WAIT_FAILED = 0xFFFFFFFFu;
// The most events one WaitForEvents call accepts.
inline constexpr uint32_t MAXIMUM_WAIT_OBJECTS = 64;

// ---------------------------------------------------------------------------

class Mutex
{
public:
    Mutex() = default;
    virtual ~Mutex() = default;

    Mutex(const Mutex&) = delete;
    Mutex& operator=(const Mutex&) = delete;

    // The owning thread may lock again and must unlock as often.
    void Lock() { mMutex.lock(); }
    void Unlock() { mMutex.unlock(); }
    // Locks when that needs no wait (also when this thread holds it already).
    bool TryLock() { return mMutex.try_lock(); }

    // For std::lock_guard and friends.
    void lock() { Lock(); }
    void unlock() { Unlock(); }

private:
    std::recursive_mutex mMutex;
};

// Holds any lock with Lock()/Unlock() for its lifetime (also when an
// exception passes).  A null lock is no lock, for owners whose lock is
// optional.
template <class L>
class LockGuardT
{
public:
    explicit LockGuardT(L* lock) : mLock(lock)
    {
        if (mLock != nullptr)
            mLock->Lock();
    }
    explicit LockGuardT(L& lock) : LockGuardT(&lock) {}
    ~LockGuardT()
    {
        if (mLock != nullptr)
            mLock->Unlock();
    }

    LockGuardT(const LockGuardT&) = delete;
    LockGuardT& operator=(const LockGuardT&) = delete;

private:
    L* mLock;
};

using MutexGuard = LockGuardT<Mutex>;

// ---------------------------------------------------------------------------

struct EventRecord;
// What a multi-event wait names an event by.
using EventHandle = EventRecord*;

class Event
{
public:
    // Not signalled; manual-reset when autoReset is false.
    explicit Event(bool autoReset = true);
    virtual ~Event();

    Event(const Event&) = delete;
    Event& operator=(const Event&) = delete;

    // Signals; an auto-reset event stays signalled until one wait returns
    // with it.
    bool Set();
    // Makes the event non-signalled.
    bool Reset();

    // WAIT_OBJECT_0 when signalled (consuming the signal of an auto-reset
    // event), WAIT_TIMEOUT when the time ran out.  Wait(0) never blocks.
    uint32_t Wait(uint32_t milliseconds);

    // Wait(0): true unless it timed out.
    bool TryWait();

    EventHandle GetHandle() const noexcept { return mRecord.get(); }

    // Threads inside Wait/TryWait/WaitForEvents on this event right now.
    int32_t GetWaiterCount() const noexcept;

    // Waits on several events at once.  waitAll false: returns
    // WAIT_OBJECT_0 + i for the lowest signalled index i and consumes only
    // that event's signal.  waitAll true: returns WAIT_OBJECT_0 once all are
    // signalled together and consumes each auto-reset one.  WAIT_TIMEOUT when
    // the time ran out; WAIT_FAILED for no handles, more than
    // MAXIMUM_WAIT_OBJECTS, a null handle, or a handle named twice with
    // waitAll.
    static uint32_t WaitForEvents(const EventHandle* handles, uint32_t count, bool waitAll,
                                  uint32_t milliseconds);

private:
    std::unique_ptr<EventRecord> mRecord;
};

// A manual-reset event, not signalled at construction.
class TrafficLight : public Event
{
public:
    TrafficLight() : Event(false) {}
    ~TrafficLight() override = default;
};

// A reference-counted event (auto-reset unless created otherwise).
class LEvent : public virtual LRefCountedObject
{
public:
    explicit LEvent(bool autoReset = true) : mEvent(autoReset) {}
    ~LEvent() override = default;

    // A new event, not signalled, held by the only reference.  Every caller
    // passes true (auto-reset).
    static RCPtr<LEvent> Create(bool autoReset = true);

    bool Set() { return mEvent.Set(); }
    bool Reset() { return mEvent.Reset(); }
    uint32_t Wait(uint32_t milliseconds) { return mEvent.Wait(milliseconds); }
    bool TryWait() { return mEvent.TryWait(); }
    EventHandle GetHandle() const noexcept { return mEvent.GetHandle(); }
    int32_t GetWaiterCount() const noexcept { return mEvent.GetWaiterCount(); }

private:
    Event mEvent;
};

// ---------------------------------------------------------------------------

class SpinLock
{
public:
    SpinLock() { mState.exchange(0, std::memory_order_acq_rel); }
    ~SpinLock() = default;

    SpinLock(const SpinLock&) = delete;
    SpinLock& operator=(const SpinLock&) = delete;

    // State 0 free, 1 held, 2 held and some thread may be waiting.
    void Lock()
    {
        if (mState.exchange(1, std::memory_order_acq_rel) == 0)
            return;
        LockContended();
    }

    void Unlock()
    {
        if (mState.exchange(0, std::memory_order_acq_rel) == 2)
            mEvent.Set();
    }

    int32_t GetState() const noexcept { return mState.load(std::memory_order_acquire); }

private:
    void LockContended();

    std::atomic<int32_t> mState{0};
    Event mEvent{true};
};

class SpinLockGuard
{
public:
    explicit SpinLockGuard(SpinLock* lock) : mLock(lock) { mLock->Lock(); }
    explicit SpinLockGuard(SpinLock& lock) : SpinLockGuard(&lock) {}
    ~SpinLockGuard() { mLock->Unlock(); }

    SpinLockGuard(const SpinLockGuard&) = delete;
    SpinLockGuard& operator=(const SpinLockGuard&) = delete;

private:
    SpinLock* mLock;
};

} // namespace SV
