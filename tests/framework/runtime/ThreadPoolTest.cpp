// LThreadPool.
#include "framework/runtime/ThreadPool.h"

#include "framework/runtime/ThreadTestSupport.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace SV_TEST_LOCAL
{

using namespace SV;
using namespace ThreadTest;

// Records the order in which jobs start and how many run at once.
class JobLog
{
public:
    // The job keeps a pointer to this log, so the log has to outlive each job made from it. The
    // tag is copied.
    RCPtr<FunctionWorker> Worker(int tag)
    {
        return FunctionWorker::Create(
            [this, tag](RCPtr<LRefCountedObject>&)
            {
                const int active = ++mActive;
                int seen = mMaxActive.load();
                // Raises the maximum without a lock. When the exchange fails, seen is reloaded
                // with the current maximum: a job with active 2 that finds 3 stored meanwhile
                // leaves the loop and does not lower it.
                while (active > seen && !mMaxActive.compare_exchange_weak(seen, active))
                {
                }
                {
                    // The tag is recorded while the job still counts as active. The lock is needed
                    // because jobs on several workers may append at once.
                    std::lock_guard<std::mutex> guard(mLock);
                    mOrder.push_back(tag);
                }
                --mActive;
                return 0;
            });
    }

    // Returns a copy taken under the lock, so a test can look at the order while jobs are still
    // being added to it.
    std::vector<int> Order() const
    {
        std::lock_guard<std::mutex> guard(mLock);
        return mOrder;
    }
    size_t Count() const { return Order().size(); }
    int MaxActive() const { return mMaxActive.load(); }

private:
    mutable std::mutex mLock;
    std::vector<int> mOrder;
    std::atomic<int> mActive{0};
    std::atomic<int> mMaxActive{0};
};

// A job that tells when it has begun and then waits to be released.
struct Blocker
{
    // The job shares ownership of these three, so it can still wait and report after the Blocker
    // itself has gone out of scope.
    std::shared_ptr<Event> entered = std::make_shared<Event>(false);
    std::shared_ptr<Event> release = std::make_shared<Event>(false);
    std::shared_ptr<std::atomic<bool>> finished = std::make_shared<std::atomic<bool>>(false);

    // Captures copies of the pointers instead of this, which is what makes the job independent of
    // the Blocker's lifetime.
    RCPtr<FunctionWorker> Worker() const
    {
        auto in = entered;
        auto out = release;
        auto end = finished;
        return FunctionWorker::Create(
            [in, out, end](RCPtr<LRefCountedObject>&)
            {
                // Signalled before the wait, so a test that has seen it knows the worker is
                // occupied and that further jobs must queue.
                in->Set();
                out->Wait(INFINITE);
                end->store(true);
                return 0;
            });
    }
};

TEST(ThreadPoolTest, OneWorkerRunsJobsOneByOneHighestPriorityFirstThenFirstInFirstOut)
{
    RCPtr<LThreadPool> pool = LThreadPool::Create(1, THREAD_PRIORITY_HIGHEST);
    ASSERT_TRUE(pool);
    EXPECT_EQ(pool->GetThreadCount(), 1);

    Blocker blocker;
    pool->AddJob(blocker.Worker(), nullptr, 0);
    // Without this wait the worker could take some of the jobs below before all six are queued,
    // and the order would depend on timing.
    ASSERT_EQ(blocker.entered->Wait(kPatience), WAIT_OBJECT_0);

    JobLog log;
    // Tags 1, 2 and 5 have priority 3, tags 0 and 4 have 1, and tag 3 has 0. Highest first and
    // oldest first within a level gives 1, 2, 5, 0, 4, 3.
    const int priorities[] = {1, 3, 3, 0, 1, 3};
    for (int tag = 0; tag < 6; ++tag)
        pool->AddJob(log.Worker(tag), nullptr, priorities[tag]);
    // The blocker is already running and is not counted as queued.
    EXPECT_EQ(pool->GetQueuedJobCount(), 6u);

    blocker.release->Set();
    ASSERT_TRUE(WaitUntil([&] { return log.Count() == 6; }));
    EXPECT_EQ(log.Order(), (std::vector<int>{1, 2, 5, 0, 4, 3}));
    EXPECT_EQ(log.MaxActive(), 1);
    EXPECT_TRUE(WaitUntil([&] { return pool->GetQueuedJobCount() == 0; }));

    // Idle again: the next job goes straight to the worker thread.
    auto ran = LEvent::Create(true);
    auto worker = FunctionWorker::Create(
        [ran](RCPtr<LRefCountedObject>&)
        {
            ran->Set();
            return 0;
        });
    // The hand-over is repeated because the worker may not have become idle again yet when its
    // last job has been logged. Index 0 is the pool's only thread; -1 means that none was free.
    ASSERT_TRUE(WaitUntil(
        [&]
        {
            if (pool->HandToIdleThread(worker, nullptr, 0) == 0)
                return true;
            return false;
        }));
    EXPECT_EQ(ran->Wait(kPatience), WAIT_OBJECT_0);
}

TEST(ThreadPoolTest, TwoBusyWorkersQueuedJobsRunHighestWordFirstOldestFirst)
{
    RCPtr<LThreadPool> pool = LThreadPool::Create(2, THREAD_PRIORITY_HIGHEST);
    ASSERT_TRUE(pool);

    Blocker first;
    Blocker second;
    EXPECT_EQ(pool->HandToIdleThread(first.Worker(), nullptr, 0), 0) << "the lowest-numbered idle thread";
    ASSERT_EQ(first.entered->Wait(kPatience), WAIT_OBJECT_0);
    EXPECT_EQ(pool->HandToIdleThread(second.Worker(), nullptr, 0), 1);
    ASSERT_EQ(second.entered->Wait(kPatience), WAIT_OBJECT_0);
    // This job has no function and needs none, since no thread takes it.
    EXPECT_EQ(pool->HandToIdleThread(FunctionWorker::Create(nullptr), nullptr, 0), -1) << "both busy";

    // Both workers are held by blockers, so these three jobs pile up in the queue before any of
    // them can start.
    JobLog log;
    pool->AddJob(log.Worker(0), nullptr, 0);
    pool->AddJob(log.Worker(1), nullptr, 2);
    pool->AddJob(log.Worker(2), nullptr, 2);
    EXPECT_EQ(pool->GetQueuedJobCount(), 3u);

    first.release->Set(); // worker thread 0 takes the queue; thread 1 stays busy
    ASSERT_TRUE(WaitUntil([&] { return log.Count() == 3; }));
    EXPECT_EQ(log.Order(), (std::vector<int>{1, 2, 0}));
    // The second blocker never left its thread, so all three jobs ran on worker 0. That is why
    // their order can be compared exactly.
    EXPECT_FALSE(second.finished->load());
    // The pool shuts down when its last reference goes, and that waits for running jobs, so the
    // second blocker must be let go first.
    second.release->Set();
}

TEST(ThreadPoolTest, ShutdownDropsQueuedJobsAndLetsTheRunningOneFinish)
{
    RCPtr<LThreadPool> pool = LThreadPool::Create(1, THREAD_PRIORITY_HIGHEST);
    ASSERT_TRUE(pool);
    Blocker blocker;
    pool->AddJob(blocker.Worker(), nullptr, 0);
    ASSERT_EQ(blocker.entered->Wait(kPatience), WAIT_OBJECT_0);

    // Goes up by one whenever a CountedData object is destroyed, which shows when the pool gives
    // up its reference to a job's user data.
    std::atomic<int> destroyed{0};
    JobLog log;
    for (int tag = 0; tag < 3; ++tag)
        pool->AddJob(log.Worker(tag), CountedData::Create(&destroyed), 0);
    EXPECT_EQ(destroyed.load(), 0) << "queued jobs hold their user data";

    // Shutdown blocks this thread until the running job ends, so another thread has to release it.
    // The pause of 20 ms gives Shutdown time to begin waiting; its event is never set and serves
    // only as a timer.
    std::thread releaser(
        [&]
        {
            Event pause(true);
            pause.Wait(20);
            blocker.release->Set();
        });
    pool->Shutdown();
    EXPECT_TRUE(blocker.finished->load()) << "the running job ended before Shutdown returned";
    EXPECT_EQ(pool->GetThreadCount(), 0);
    EXPECT_EQ(pool->GetQueuedJobCount(), 0u);
    // The three queued jobs were dropped before Shutdown returned, so nothing is left to be
    // released later by the pool's destruction.
    EXPECT_EQ(destroyed.load(), 3) << "dropped jobs released their user data";

    pool->AddJob(log.Worker(9), CountedData::Create(&destroyed), 0);
    // After the shut-down no thread counts as idle, so a direct hand-over is refused as well. It
    // carries no user data, hence only the AddJob above raises the count to 4.
    EXPECT_EQ(pool->HandToIdleThread(log.Worker(9), nullptr, 0), -1);
    EXPECT_EQ(destroyed.load(), 4) << "a job offered after shut-down is dropped";
    pool = nullptr;
    releaser.join();
    EXPECT_EQ(log.Count(), 0u) << "no dropped job ever ran";
}

// The MIDI input path calls AddJob: it must not be held up by a shut-down
// that waits for a long job.
TEST(ThreadPoolTest, AddJobReturnsWhileShutdownWaitsForARunningJob)
{
    RCPtr<LThreadPool> pool = LThreadPool::Create(1, THREAD_PRIORITY_HIGHEST);
    ASSERT_TRUE(pool);
    Blocker blocker;
    pool->AddJob(blocker.Worker(), nullptr, 0);
    ASSERT_EQ(blocker.entered->Wait(kPatience), WAIT_OBJECT_0);
    JobLog log;
    pool->AddJob(log.Worker(0), nullptr, 0); // the queue thread now waits for the worker

    std::thread stopper([&] { pool->Shutdown(); });
    // The thread count falls to 0 when the shut-down begins, not when the running job has ended.
    // This makes it the sign that Shutdown is under way while the blocker still holds the worker.
    ASSERT_TRUE(WaitUntil([&] { return pool->GetThreadCount() == 0; }));
    std::atomic<int> destroyed{0};
    pool->AddJob(log.Worker(1), CountedData::Create(&destroyed), 0);
    // The user data is released inside AddJob itself, on the calling thread, so the count can be
    // checked without waiting.
    EXPECT_EQ(destroyed.load(), 1) << "dropped at once";
    EXPECT_FALSE(blocker.finished->load()) << "AddJob did not wait for the running job";

    blocker.release->Set();
    stopper.join();
    // Neither the job queued before the shut-down nor the one offered during it has run.
    EXPECT_EQ(log.Count(), 0u);
}

TEST(ThreadPoolTest, NameAndText)
{
    // A thread priority of 0 is the normal level.
    RCPtr<LThreadPool> pool = LThreadPool::Create(1, 0);
    ASSERT_TRUE(pool);
    EXPECT_EQ(pool->ToString(), WideString("Unnamed ThreadPool"));
    pool->SetName(WideString("MIDI input"));
    EXPECT_EQ(pool->ToString(), WideString("MIDI input"));
}

TEST(ThreadPoolTest, CreateRefusesCountsItCannotServe)
{
    // Without a worker no job could ever run.
    EXPECT_FALSE(LThreadPool::Create(0, 0));
    EXPECT_FALSE(LThreadPool::Create(MAXIMUM_WAIT_OBJECTS + 1, 0)) << "more idle events than one wait takes";
}

// A worker thread that cannot be started is reported and left out; its jobs
// go to the others instead of being handed to a thread that never runs.
TEST(ThreadPoolTest, WorkerThatFailsToStartIsReportedAndBypassed)
{
    ProblemLog problems;
    // The failure applies to the next thread start in the process, so it has to be requested
    // directly before the pool is created.
    Thread::FailNextStarts(1); // worker thread 0
    RCPtr<LThreadPool> pool = LThreadPool::Create(2, 0);
    ASSERT_TRUE(pool);
    // One failed worker does not make Create fail; the pool goes on with the one that is left.
    EXPECT_EQ(pool->GetStartedThreadCount(), 1u);
    EXPECT_TRUE(ProblemLog::Contains("1 of 2 worker threads"));

    Blocker blocker;
    // The failed worker keeps its number, so the remaining one still answers as index 1.
    EXPECT_EQ(pool->HandToIdleThread(blocker.Worker(), nullptr, 0), 1);
    ASSERT_EQ(blocker.entered->Wait(kPatience), WAIT_OBJECT_0);
    JobLog log;
    // With equal priorities and a single working thread, the jobs must run in the order in which
    // they were added.
    for (int tag = 0; tag < 4; ++tag)
        pool->AddJob(log.Worker(tag), nullptr, 0);
    EXPECT_EQ(pool->GetQueuedJobCount(), 4u) << "kept, not lost";
    blocker.release->Set();
    ASSERT_TRUE(WaitUntil([&] { return log.Count() == 4; }));
    EXPECT_EQ(log.Order(), (std::vector<int>{0, 1, 2, 3}));

    // The only worker fails this time, so Create returns null and no pool is left that would
    // accept jobs and never run them.
    Thread::FailNextStarts(1);
    EXPECT_FALSE(LThreadPool::Create(1, 0)) << "a pool without a worker thread is refused";
    EXPECT_TRUE(ProblemLog::Contains("could not start its threads"));
}

TEST(ThreadPoolTest, PoolMayBeReleasedLastByItsOwnJob)
{
    // The holder is shared with the job, so the job can drop the pool's last reference while it
    // runs. Until then holder, pool and queued job keep each other alive; clearing the holder
    // breaks that circle.
    auto holder = std::make_shared<RCPtr<LThreadPool>>(LThreadPool::Create(1, 0));
    ASSERT_TRUE(*holder);
    auto done = std::make_shared<Event>(false);
    auto worker = FunctionWorker::Create(
        [holder, done](RCPtr<LRefCountedObject>&)
        {
            *holder = nullptr; // shut-down runs on the pool's own worker thread
            // Reached only if releasing the pool did not wait for the very thread it runs on.
            done->Set();
            return 0;
        });
    (*holder)->AddJob(worker, nullptr, 0);
    ASSERT_EQ(done->Wait(kPatience), WAIT_OBJECT_0);
    // Once the worker thread has let go of the job, the local variable holds the only reference.
    // This happens some time after done is set, so it is polled.
    EXPECT_TRUE(WaitUntil([&] { return worker->GetRefCount() == 1; }));
}

TEST(ThreadPoolTest, WorkerParamsHoldTheJobAndComeFromTheRecordPool)
{
    std::atomic<int> destroyed{0};
    auto worker = FunctionWorker::Create(nullptr);
    void* address = nullptr;
    {
        RCPtr<LThreadPool::LWorkerParams> params =
            LThreadPool::LWorkerParams::Create(worker, CountedData::Create(&destroyed), -3);
        ASSERT_TRUE(params);
        EXPECT_EQ(params->GetWorker(), worker);
        EXPECT_EQ(params->GetPriority(), -3);
        // Kept as a plain address for the comparison below; nothing is read through it once the
        // record has been released.
        address = params.Get();
    }
    // Leaving the block released the record, and with it the user data and its reference to the
    // worker.
    EXPECT_EQ(destroyed.load(), 1);
    EXPECT_EQ(worker->GetRefCount(), 1);
    RCPtr<LThreadPool::LWorkerParams> again = LThreadPool::LWorkerParams::Create(worker, nullptr, 0);
    EXPECT_EQ(again.Get(), address) << "the released record is reused";
}

// ---------------------------------------------------------------------------
// Cross-thread stress, also run under ThreadSanitizer.

// Producers add jobs from several threads while the pool is shut down in
// between: every job either runs or is dropped, every reference is released,
// no job starts after Shutdown returned, and nothing deadlocks.
TEST(ThreadPoolStressTest, ConcurrentAddJobWithShutdownInBetween)
{
    // One worker covers strict one-by-one running, three cover jobs that run side by side.
    for (uint32_t threads : {1u, 3u})
    {
        RCPtr<LThreadPool> pool = LThreadPool::Create(threads, THREAD_PRIORITY_HIGHEST);
        ASSERT_TRUE(pool);
        std::atomic<int> ran{0};
        std::atomic<int> destroyed{0};
        // All jobs share this one worker object, so its reference count at the end shows whether
        // any job kept a reference.
        auto worker = FunctionWorker::Create(
            [&](RCPtr<LRefCountedObject>&)
            {
                ran.fetch_add(1);
                return 0;
            });
        // Each producer adds jobs until it has seen the shut-down begin, and
        // a few more after that.
        const int producers = 4;
        std::atomic<int> added{0};
        std::vector<std::thread> threadsAdding;
        for (int p = 0; p < producers; ++p)
            threadsAdding.emplace_back(
                [&, p]
                {
                    int after = 0;
                    // A producer stops after 20 jobs offered since it saw the shut-down. The limit
                    // of 200000 ends the loop even if it never sees one.
                    for (int j = 0; after < 20 && j < 200000; ++j)
                    {
                        if (pool->GetThreadCount() == 0)
                            ++after;
                        // Priorities cycle through 0, 1 and 2 with a different start for each
                        // producer: producer 1 begins with 1, 2, 0.
                        pool->AddJob(worker, CountedData::Create(&destroyed), (p + j) % 3);
                        added.fetch_add(1);
                    }
                });
        // Makes sure that the shut-down meets a pool which is already at work.
        ASSERT_TRUE(WaitUntil([&] { return ran.load() >= 100; }));
        pool->Shutdown();
        // Read right after Shutdown returned, while producers may still be adding. It is compared
        // only after they have been joined, so all their late jobs are covered.
        const int ranAtShutdown = ran.load();
        for (std::thread& t : threadsAdding)
            t.join();
        EXPECT_EQ(ran.load(), ranAtShutdown) << "no job started after Shutdown returned";
        // Each AddJob call passes one new CountedData object, so equal counts mean that none was
        // lost or kept.
        EXPECT_EQ(destroyed.load(), added.load()) << "every job ran or was dropped and released";
        // Producers keep offering jobs after the thread count has dropped to 0, and those are
        // dropped without running.
        EXPECT_LT(ran.load(), added.load()) << "jobs were offered after the shut-down";
        pool = nullptr;
        EXPECT_EQ(worker->GetRefCount(), 1);
    }
}

// With one worker thread every producer's jobs run in the order it added
// them, however the producers interleave.
TEST(ThreadPoolStressTest, OneWorkerKeepsEachProducersOrder)
{
    RCPtr<LThreadPool> pool = LThreadPool::Create(1, THREAD_PRIORITY_HIGHEST);
    ASSERT_TRUE(pool);
    const int producers = 3;
    const int jobsEach = 200;
    std::mutex lock;
    // One list for each producer, because only the order within a producer is fixed, not how the
    // three interleave.
    std::vector<std::vector<int>> order(producers);
    std::atomic<int> active{0};
    std::atomic<bool> overlapped{false};
    std::vector<std::thread> threadsAdding;
    for (int p = 0; p < producers; ++p)
        threadsAdding.emplace_back(
            [&, p]
            {
                for (int j = 0; j < jobsEach; ++j)
                    pool->AddJob(FunctionWorker::Create(
                                     [&, p, j](RCPtr<LRefCountedObject>&)
                                     {
                                         // A second job running at the same time would raise the
                                         // count to 2 and be noticed.
                                         if (++active > 1)
                                             overlapped = true;
                                         {
                                             // The test thread sums up these lists while jobs
                                             // still append to them.
                                             std::lock_guard<std::mutex> guard(lock);
                                             order[p].push_back(j);
                                         }
                                         --active;
                                         return 0;
                                     }),
                                 nullptr, 1);
            });
    for (std::thread& t : threadsAdding)
        t.join();
    // The jobs refer to local variables of this test, so it must not go on to its end before all
    // 600 have been recorded.
    ASSERT_TRUE(WaitUntil(
        [&]
        {
            std::lock_guard<std::mutex> guard(lock);
            size_t total = 0;
            for (const auto& list : order)
                total += list.size();
            return total == producers * jobsEach;
        }));
    EXPECT_FALSE(overlapped.load());
    for (int p = 0; p < producers; ++p)
    {
        std::lock_guard<std::mutex> guard(lock);
        // Each producer's list must be exactly 0 to 199: a lost, repeated or overtaken job makes
        // it differ.
        std::vector<int> expected(jobsEach);
        for (int j = 0; j < jobsEach; ++j)
            expected[j] = j;
        EXPECT_EQ(order[p], expected) << "producer " << p;
    }
}

} // namespace
