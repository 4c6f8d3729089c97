// LThreadPool: runs jobs (an LThreadWorker with its user data) on a fixed
// number of worker threads.
//
// A job goes straight to an idle worker thread when there is one (the
// lowest-numbered); otherwise it waits in a queue ordered by its priority
// word, and the pool's queue thread hands queued jobs to worker threads as
// they become idle: greatest priority word first, first in first out among
// equal words.  With a single worker thread a new job never overtakes queued
// ones.  The pool is itself the queue thread's job (DoWork).
//
// AddJob may be called from any thread and never waits for a job: at most it
// waits for the queue thread's previous run to finish its last few steps,
// which happen after that run has left the pool's lock.
//
// Shut-down (Shutdown, also the destructor's first step) is cooperative and
// in this order: new jobs are refused from then on, queued jobs are dropped
// (never run, their references released), the queue thread is stopped, then
// the worker threads from the last to the first, each after the job it is
// running has ended (bounded waits, Thread::GetStopWait; a thread that has
// not ended is left to finish its job, never killed).
//
// Worker threads that cannot be started are reported (ReportThreadProblem)
// and left out; Create gives null when no worker thread or the queue thread
// could be started.
#pragma once

#include "framework/containers/ObjectPools.h"
#include "framework/containers/RCPtrArray.h"
#include "framework/objectbase/Locks.h"
#include "framework/objectbase/String.h"
#include "framework/runtime/EventPool.h"
#include "framework/runtime/RetriggerableThreader.h"
#include "framework/runtime/ThreadWorker.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

namespace SV
{

class LThreadPool : public LThreadWorker
{
public:
    // One queued job.  Records come from a thread-safe pool of reusable
    // blocks, so queuing allocates nothing once the pool has grown.
    class LWorkerParams : public virtual LRefCountedObject, public ThreadPoolJobPooled<LWorkerParams>
    {
    public:
        LWorkerParams(const RCPtr<LThreadWorker>& worker, const RCPtr<LRefCountedObject>& userData,
                      int32_t priority)
            : mWorker(worker), mUserData(userData), mPriority(priority)
        {
        }
        ~LWorkerParams() override = default;

        // A new record; null when no memory can be had.
        static RCPtr<LWorkerParams> Create(const RCPtr<LThreadWorker>& worker,
                                           const RCPtr<LRefCountedObject>& userData, int32_t priority);

        const RCPtr<LThreadWorker>& GetWorker() const { return mWorker; }
        const RCPtr<LRefCountedObject>& GetUserData() const { return mUserData; }
        int32_t GetPriority() const { return mPriority; }

    private:
        RCPtr<LThreadWorker> mWorker;
        RCPtr<LRefCountedObject> mUserData;
        int32_t mPriority;
    };

    // A pool of threadCount worker threads (at most MAXIMUM_WAIT_OBJECTS)
    // whose queue thread runs at queueThreadPriority; every thread is
    // running and idle when it returns.  Null for a count of 0 or above the
    // maximum, when memory runs out, and when the queue thread or every
    // worker thread failed to start (reported).
    static RCPtr<LThreadPool> Create(uint32_t threadCount, int32_t queueThreadPriority);

    ~LThreadPool() override;

    // Runs the job on an idle worker thread, or queues it.  A job offered
    // once shut-down has begun is dropped.
    void AddJob(const RCPtr<LThreadWorker>& worker, const RCPtr<LRefCountedObject>& userData,
                int32_t priority);

    // Hands the job to the lowest-numbered idle worker thread; its index, or
    // -1 when none took it (all busy, shut down, or, with a single worker
    // thread, jobs are queued).
    int32_t HandToIdleThread(const RCPtr<LThreadWorker>& worker, const RCPtr<LRefCountedObject>& userData,
                             int32_t priority);

    // The queue thread's body: hands queued jobs to worker threads as they
    // become idle until the queue is empty.  userData is the pool itself.
    int32_t DoWork(RCPtr<LRefCountedObject>& userData) override;

    // The pool's name, or "Unnamed ThreadPool".
    WideString ToString() const override;
    void SetName(const WideString& name);

    // Stops the pool (see above); later calls do nothing.
    void Shutdown();

    // The worker thread count, 0 once shut-down has begun.
    int32_t GetThreadCount() const { return mThreadCount.load(std::memory_order_acquire); }
    // Worker threads that started (the others never run a job).
    uint32_t GetStartedThreadCount() const { return mStartedThreadCount; }
    // Jobs waiting in the queue.
    uint32_t GetQueuedJobCount() const;

private:
    LThreadPool(uint32_t threadCount, int32_t queueThreadPriority);

    RetriggerableThreader& Worker(int32_t index) { return *mWorkers[static_cast<size_t>(index)]; }
    const RCPtr<LEvent>& IdleEvent(int32_t index) const
    {
        return mIdleEvents->GetEvent(static_cast<uint32_t>(index));
    }
    // Names worker thread index after the job and hands the job to it; under
    // the lock, with the thread found idle.
    SVRESULT TriggerWorker(int32_t index, const RCPtr<LThreadWorker>& worker,
                           const RCPtr<LRefCountedObject>& userData, int32_t priority);

    std::atomic<int32_t> mThreadCount;
    std::vector<std::unique_ptr<RetriggerableThreader>> mWorkers;
    std::unique_ptr<EventPool> mIdleEvents; // event i: worker thread i finished a job
    WideString mName;                       // guarded by mLock
    std::unique_ptr<RetriggerableThreader> mQueueThreader;
    RCPtr<LEvent> mQueueIdle;                 // set while no run of the queue thread is under way
    RCPtrArray<LWorkerParams, 16, 16> mQueue; // ascending priority words; guarded by mLock
    mutable Mutex mLock;
    int32_t mQueueThreadPriority;
    bool mQueueRunPending = false; // guarded by mLock: a queue-thread run will look at the queue
    bool mShutDown = false;        // guarded by mLock
    uint32_t mStartedThreadCount = 0;
};

} // namespace SV
