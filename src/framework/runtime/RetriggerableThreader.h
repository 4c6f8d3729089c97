// RetriggerableThreader: a long-lived worker thread that runs whatever job
// it is last handed, one job at a time, and can signal an event when that
// job is done.
//
// Trigger hands a job over (a worker, its user data and optionally a
// completion event); the threader's thread runs the worker's DoWork, then
// releases the user data and the worker, clears busy and, last, sets the
// completion event.  Because busy is clear by the time the completion event
// is set, a thread woken by it can hand the next job over at once.
//
// The thread lives as long as the threader and is stopped cooperatively by
// the destructor: a running job runs to its end, a job handed over but not
// yet begun is not run (its references are released and its completion
// event is set).  The destructor waits a bounded time (Thread::GetStopWait);
// if the job has not ended by then the thread is left to finish it, and the
// job's worker and user data stay referenced until it has.  A threader may be
// destroyed from inside its own job.
//
// One caller at a time may trigger (the owner serialises its calls); IsBusy,
// IsFinished and ToString may be called from any thread.
#pragma once

#include "framework/objectbase/Locks.h"
#include "framework/objectbase/String.h"
#include "framework/runtime/Thread.h"
#include "framework/runtime/ThreadWorker.h"

#include <cstdint>
#include <memory>

namespace SV
{

class RetriggerableThreader : public IStringable
{
public:
    // Starts the thread at once; a thread that cannot be created is reported
    // (Thread) and the threader then counts as finished: IsFinished is true
    // and every Trigger fails.
    explicit RetriggerableThreader(const WideString& name = WideString());
    ~RetriggerableThreader() override;

    RetriggerableThreader(const RetriggerableThreader&) = delete;
    RetriggerableThreader& operator=(const RetriggerableThreader&) = delete;

    // Hands one job over.  E_FAIL, storing nothing, while stopping, while
    // the previous job is pending or running, and when the thread has ended
    // or never started (no job could ever run); E_FAIL also when the wake-up
    // cannot be signalled.  S_OK otherwise.  The completion event is reset
    // when the job is stored and set when the job is done (or dropped at
    // shut-down).
    SVRESULT Trigger(const RCPtr<LThreadWorker>& worker, const RCPtr<LRefCountedObject>& userData,
                     const RCPtr<LEvent>& completion, int32_t priority);
    // The same without a completion event (one left from an earlier job is
    // dropped).
    SVRESULT Trigger(const RCPtr<LThreadWorker>& worker, const RCPtr<LRefCountedObject>& userData,
                     int32_t priority);

    // A copy of the name (a diagnostic label).
    WideString ToString() const override;
    void SetName(const WideString& name);

    // True from a successful Trigger until the loop has finished that job.
    bool IsBusy() const;
    // For owners that find the thread ended while busy is still set.
    void ClearBusy();

    // True once the thread has ended, and when it never started.
    bool IsFinished() const;
    bool IsStopping() const;

    // Sets the stop flag and wakes the thread; the loop ends after the job
    // it is running.  Triggers fail from now on.
    void RequestStop();
    // Waits up to milliseconds for the thread to end (see Thread).
    bool WaitForFinish(uint32_t milliseconds);

    // The result of the last job's DoWork (E_FAIL when it threw).
    int32_t GetLastResult() const;

    // True when the caller is the threader's own thread.
    bool IsCurrentThread() const { return mThread.IsCurrentThread(); }

private:
    struct State;
    static uint32_t RunLoop(State& state);
    // Runs (or, when stopping, drops) the job handed over, if any.
    static void RunPendingJob(State& state);

    std::shared_ptr<State> mState; // shared with the running thread
    Thread mThread;
};

} // namespace SV
