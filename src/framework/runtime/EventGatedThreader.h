// LEventGatedThreader: a long-lived worker thread that runs one fixed worker
// again and again: once each time its gate event is set, and once each time
// its wait for the gate times out.
//
// The gate is an auto-reset event shared with the creator, so sets that
// arrive while the worker runs collapse into one further run.  The wait time
// starts infinite; the owner may change it at any time and the loop reads it
// afresh before each wait (500 ms polls twice a second, INFINITE pauses).
//
// The thread starts at construction and is stopped cooperatively when the
// threader is destroyed (last reference released): the stop flag is set, the
// gate is set to wake the loop, and a running DoWork runs to its end.  The
// destructor waits a bounded time (Thread::GetStopWait); a worker still
// running then is left to finish, and the worker, user data and gate stay
// referenced until it has.  The last reference may be released from inside
// DoWork.
//
// DoWork runs on the threader's thread; creating, setting the gate, changing
// the wait time, reading the busy flag and releasing happen on the owner's.
#pragma once

#include "framework/objectbase/Locks.h"
#include "framework/runtime/Thread.h"
#include "framework/runtime/ThreadWorker.h"

#include <cstdint>
#include <memory>

namespace SV
{

class LEventGatedThreader : public virtual LRefCountedObject
{
public:
    // A new threader whose thread is already waiting on the gate; null when
    // the gate is null or memory runs out.  A thread that cannot be created
    // is reported (Thread); the threader then never runs its worker.
    static RCPtr<LEventGatedThreader> Create(const RCPtr<LEvent>& gate, const RCPtr<LThreadWorker>& worker,
                                             const RCPtr<LRefCountedObject>& userData, int32_t priority);

    ~LEventGatedThreader() override;

    // The longest wait for the gate before the worker runs anyway; INFINITE
    // (the start value) waits for the gate only.
    void SetWaitTime(uint32_t milliseconds);
    uint32_t GetWaitTime() const;

    // The result of the last wait: WAIT_OBJECT_0 when the gate was set,
    // WAIT_TIMEOUT when the wait time ran out.
    uint32_t GetLastWaitResult() const;

    // True while DoWork runs.
    bool IsBusy() const;

    const RCPtr<LEvent>& GetGate() const;

    // True once the thread has ended, and when it never started.
    bool IsFinished() const { return mThread.IsFinished(); }

private:
    struct State;

    LEventGatedThreader(std::shared_ptr<State> state, int32_t priority);
    static uint32_t RunLoop(State& state);

    std::shared_ptr<State> mState; // shared with the running thread
    Thread mThread;
};

} // namespace SV
