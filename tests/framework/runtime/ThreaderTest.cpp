// RetriggerableThreader and LEventGatedThreader.
#include "framework/runtime/EventGatedThreader.h"
#include "framework/runtime/RetriggerableThreader.h"

#include "framework/runtime/ThreadTestSupport.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <stdexcept>
#include <thread>
#include <vector>

namespace SV_TEST_LOCAL
{

using namespace SV;
using namespace ThreadTest;

// A job that tells when it has begun and then waits to be released.
struct BlockingJob
{
    // Held by shared_ptr so that the copies captured by the job keep both events alive, however
    // long the job runs.
    std::shared_ptr<Event> entered = std::make_shared<Event>(false);
    std::shared_ptr<Event> release = std::make_shared<Event>(false);

    // The returned job sets entered once it is running and then blocks without a time-out. A test
    // therefore has to set release, or the job never ends.
    FunctionWorker::Job Function() const
    {
        // Local copies let the lambda capture the two pointers by value instead of this, so the
        // job does not depend on the BlockingJob object still existing.
        auto in = entered;
        auto out = release;
        return [in, out](RCPtr<LRefCountedObject>&)
        {
            in->Set();
            out->Wait(INFINITE);
            return 0;
        };
    }
};

// ---------------------------------------------------------------------------
// RetriggerableThreader

TEST(RetriggerableThreaderTest, RunsTheJobOnItsThreadAndReleasesItAfterwards)
{
    RetriggerableThreader threader(WideString("worker"));
    EXPECT_EQ(threader.ToString(), WideString("worker"));
    // These two are separate states: busy concerns a job, finished concerns the thread. A fresh
    // threader with a live thread is neither.
    EXPECT_FALSE(threader.IsBusy());
    EXPECT_FALSE(threader.IsFinished());

    std::atomic<int> destroyed{0};
    std::atomic<bool> onOwnThread{false};
    std::atomic<int> seenTag{0};
    auto worker = FunctionWorker::Create(
        [&](RCPtr<LRefCountedObject>& data)
        {
            onOwnThread = threader.IsCurrentThread();
            // A dynamic cast is needed because CountedData derives virtually from
            // LRefCountedObject, and a static_cast cannot go down from a virtual base.
            seenTag = DynamicCastRCPtr<CountedData>(data)->tag;
            return 42;
        });
    auto done = LEvent::Create(true);
    {
        // The inner scope drops the test's own reference after the trigger. Without it the count
        // of destructions would still be 0 when it is checked below.
        RCPtr<LRefCountedObject> data = CountedData::Create(&destroyed, 5);
        ASSERT_EQ(threader.Trigger(worker, data, done, THREAD_PRIORITY_NORMAL), S_OK);
    }
    // All checks after this wait read the state directly, without polling. They hold only if the
    // threader clears busy and releases worker and data first and sets the completion event last.
    ASSERT_EQ(done->Wait(kPatience), WAIT_OBJECT_0);

    EXPECT_TRUE(onOwnThread.load());
    EXPECT_EQ(seenTag.load(), 5);
    EXPECT_EQ(threader.GetLastResult(), 42);
    EXPECT_FALSE(threader.IsBusy()) << "busy is clear once the completion event is set";
    EXPECT_EQ(destroyed.load(), 1) << "user data released before the completion event";
    EXPECT_EQ(worker->GetRefCount(), 1) << "worker released before the completion event";
}

// Holds the first job inside DoWork to test the refusal, then lets it end and triggers again with
// the same event, which both jobs use in turn.
TEST(RetriggerableThreaderTest, BusyRefusesUntilCompletionThenAcceptsAtOnce)
{
    RetriggerableThreader threader;
    BlockingJob blocking;
    auto first = FunctionWorker::Create(blocking.Function());
    // A null job is allowed: DoWork still counts the run and returns 0.
    auto second = FunctionWorker::Create(nullptr);
    auto done = LEvent::Create(true);

    ASSERT_EQ(threader.Trigger(first, nullptr, done, 0), S_OK);
    // Once entered is set the job is certainly inside DoWork and cannot leave it, so the busy
    // checks below do not depend on timing.
    ASSERT_EQ(blocking.entered->Wait(kPatience), WAIT_OBJECT_0);
    EXPECT_TRUE(threader.IsBusy());
    EXPECT_EQ(threader.Trigger(second, nullptr, 0), E_FAIL) << "the first job still runs";
    EXPECT_EQ(second->GetRefCount(), 1) << "a refused job is not stored";

    blocking.release->Set();
    ASSERT_EQ(done->Wait(kPatience), WAIT_OBJECT_0);
    EXPECT_EQ(threader.Trigger(second, nullptr, done, 0), S_OK) << "no refusal right after completion";
    ASSERT_EQ(done->Wait(kPatience), WAIT_OBJECT_0);
    EXPECT_EQ(first->runs.load(), 1);
    EXPECT_EQ(second->runs.load(), 1);
}

// Uses one threader for two jobs, the first with a completion event and the second without, to
// show that the event belongs to one trigger and is not carried over to the next.
TEST(RetriggerableThreaderTest, TriggerWithoutEventDropsTheEarlierCompletionEvent)
{
    RetriggerableThreader threader;
    auto done = LEvent::Create(true);
    auto ran = std::make_shared<Event>(false);
    auto worker = FunctionWorker::Create(
        [ran](RCPtr<LRefCountedObject>&)
        {
            ran->Set();
            return 0;
        });

    ASSERT_EQ(threader.Trigger(worker, nullptr, done, 0), S_OK);
    // This wait also consumes the signal, as the event was created with true. A signal found on
    // done later could thus only come from the second job.
    ASSERT_EQ(done->Wait(kPatience), WAIT_OBJECT_0);
    ASSERT_EQ(ran->Wait(kPatience), WAIT_OBJECT_0);

    ASSERT_EQ(threader.Trigger(worker, nullptr, 0), S_OK);
    ASSERT_EQ(ran->Wait(kPatience), WAIT_OBJECT_0);
    // The second job has no completion event, so its end can only be seen by polling the busy
    // state.
    ASSERT_TRUE(WaitUntil([&] { return !threader.IsBusy(); }));
    EXPECT_FALSE(done->TryWait()) << "nothing signalled for the second job";
    // The one reference left is the local variable done.
    EXPECT_EQ(done->GetRefCount(), 1) << "the threader no longer holds the event";
}

TEST(RetriggerableThreaderTest, TriggerResetsAStaleCompletionSignal)
{
    RetriggerableThreader threader;
    BlockingJob blocking;
    auto worker = FunctionWorker::Create(blocking.Function());
    auto done = LEvent::Create(true);
    done->Set(); // left over from elsewhere

    ASSERT_EQ(threader.Trigger(worker, nullptr, done, 0), S_OK);
    ASSERT_EQ(blocking.entered->Wait(kPatience), WAIT_OBJECT_0);
    // The job is still blocked on release here, so its own completion cannot have set the event. A
    // signal seen now would be the stale one.
    EXPECT_FALSE(done->TryWait()) << "the stale signal was reset by the trigger";
    blocking.release->Set();
    EXPECT_EQ(done->Wait(kPatience), WAIT_OBJECT_0);
}

// The destructor blocks the test's thread until the job ends, so the job has to be released from a
// second thread.
TEST(RetriggerableThreaderTest, DestructionLetsTheRunningJobFinish)
{
    std::atomic<bool> finished{false};
    BlockingJob blocking;
    auto inner = blocking.Function();
    auto worker = FunctionWorker::Create(
        [&](RCPtr<LRefCountedObject>& data)
        {
            // Returns only after release is set, so finished turns true strictly after the
            // blocking part.
            inner(data);
            finished = true;
            return 0;
        });
    auto threader = std::make_unique<RetriggerableThreader>();
    ASSERT_EQ(threader->Trigger(worker, nullptr, 0), S_OK);
    ASSERT_EQ(blocking.entered->Wait(kPatience), WAIT_OBJECT_0);

    std::thread releaser(
        [&]
        {
            // Nobody sets this event; the wait is a 20 ms sleep that gives the destructor time to
            // start waiting before the job is released.
            Event pause(true);
            pause.Wait(20);
            blocking.release->Set();
        });
    threader.reset();
    // Checked before the join, so that the result rests on the destructor's wait alone.
    EXPECT_TRUE(finished.load()) << "the destructor returned only after the job ended";
    EXPECT_EQ(worker->GetRefCount(), 1);
    releaser.join();
}

// Stops the threader explicitly while no job is running: its thread then sits waiting for a
// trigger, and the stop request has to wake it from that wait.
TEST(RetriggerableThreaderTest, DestroyingAnIdleThreaderEndsItsThread)
{
    auto done = LEvent::Create(true);
    auto worker = FunctionWorker::Create(nullptr);
    {
        RetriggerableThreader threader;
        ASSERT_EQ(threader.Trigger(worker, nullptr, done, 0), S_OK);
        ASSERT_EQ(done->Wait(kPatience), WAIT_OBJECT_0);
        threader.RequestStop();
        EXPECT_TRUE(threader.WaitForFinish(kPatience)) << "one wake-up ends the loop";
        EXPECT_TRUE(threader.IsFinished());
        EXPECT_EQ(threader.Trigger(worker, nullptr, 0), E_FAIL) << "stopping refuses";
    }
    // Still 1: neither the stop request nor the refused trigger ran the worker again.
    EXPECT_EQ(worker->runs.load(), 1);
    EXPECT_EQ(worker->GetRefCount(), 1);
}

// A job that outlasts the destructor's bounded wait keeps its worker and
// user data until it ends; the thread is left to finish, not killed.
TEST(RetriggerableThreaderTest, JobOutlastingTheDestructorKeepsItsReferences)
{
    ProblemLog log;
    // The destructor gives up after 10 ms instead of the usual wait. The previous value comes back
    // when this object goes out of scope.
    StopWaitOverride shortWait(10);
    std::atomic<int> destroyed{0};
    // The job outlives the threader and the block below, so it shares ownership of all it touches
    // instead of referring to locals.
    auto release = std::make_shared<Event>(false);
    auto ended = std::make_shared<Event>(false);
    auto seenTag = std::make_shared<std::atomic<int>>(0);
    {
        auto threader = std::make_unique<RetriggerableThreader>();
        auto entered = std::make_shared<Event>(false);
        RCPtr<FunctionWorker> worker = FunctionWorker::Create(
            [entered, release, ended, seenTag](RCPtr<LRefCountedObject>& data)
            {
                entered->Set();
                release->Wait(INFINITE);
                seenTag->store(DynamicCastRCPtr<CountedData>(data)->tag); // still alive
                ended->Set();
                return 0;
            });
        ASSERT_EQ(threader->Trigger(worker, CountedData::Create(&destroyed, 9), 0), S_OK);
        worker = nullptr; // the threader holds the only references now
        ASSERT_EQ(entered->Wait(kPatience), WAIT_OBJECT_0);
        // Returns with the job still blocked on release. From here on only the running thread
        // keeps the worker and the user data alive.
        threader.reset();
    }
    EXPECT_EQ(destroyed.load(), 0) << "user data kept while the job runs";
    EXPECT_TRUE(ProblemLog::Contains("did not end"));

    release->Set();
    ASSERT_EQ(ended->Wait(kPatience), WAIT_OBJECT_0);
    EXPECT_EQ(seenTag->load(), 9);
    // Polled because ended is set inside the job, before the thread lets go of the user data. The
    // wait also keeps the local counter alive until the data's destructor has written to it.
    EXPECT_TRUE(WaitUntil([&] { return destroyed.load() == 1; }))
        << "released by the thread when the job ended";
}

TEST(RetriggerableThreaderTest, ThreaderMayBeDestroyedByItsOwnJob)
{
    // The job needs a handle through which it can destroy its own threader. While the job is held,
    // holder, threader and worker refer to each other in a ring, which the reset inside the job
    // breaks.
    auto holder = std::make_shared<std::unique_ptr<RetriggerableThreader>>(
        std::make_unique<RetriggerableThreader>(WideString("self")));
    auto done = LEvent::Create(true);
    auto afterReset = std::make_shared<std::atomic<bool>>(false);
    auto worker = FunctionWorker::Create(
        [holder, afterReset](RCPtr<LRefCountedObject>&)
        {
            // The destructor runs on the threader's own thread, so waiting for that thread to end
            // could never succeed. What the loop uses after DoWork returns must also outlive the
            // threader object.
            holder->reset();
            afterReset->store(true);
            return 0;
        });
    ASSERT_EQ((*holder)->Trigger(worker, nullptr, done, 0), S_OK);
    ASSERT_EQ(done->Wait(kPatience), WAIT_OBJECT_0) << "the loop still completes the job";
    EXPECT_TRUE(afterReset->load());
    EXPECT_TRUE(WaitUntil([&] { return worker->GetRefCount() == 1; }));
}

// A thread that could not be started runs nothing: a trigger must not report
// success for a job that can never run.
TEST(RetriggerableThreaderTest, ThreaderWithoutThreadRefusesJobs)
{
    ProblemLog log;
    // Must come before the threader is constructed, since the constructor is what starts the
    // thread. The count of 1 makes just that start fail.
    Thread::FailNextStarts(1);
    RetriggerableThreader threader;
    // A thread that never started counts as finished, so code waiting for its end does not hang.
    EXPECT_TRUE(threader.IsFinished());
    EXPECT_TRUE(ProblemLog::Contains("could not be created"));

    auto worker = FunctionWorker::Create(nullptr);
    auto done = LEvent::Create(true);
    EXPECT_EQ(threader.Trigger(worker, nullptr, done, 0), E_FAIL);
    EXPECT_FALSE(threader.IsBusy());
    EXPECT_EQ(worker->GetRefCount(), 1) << "nothing stored";
}

TEST(RetriggerableThreaderTest, ExceptionFromAJobIsReportedAndTheThreaderGoesOn)
{
    ProblemLog log;
    RetriggerableThreader threader(WideString("thrower"));
    auto done = LEvent::Create(true);
    // The return type is spelled out because a lambda that only throws would be deduced as void,
    // which does not convert to a function returning int32_t.
    auto thrower = FunctionWorker::Create([](RCPtr<LRefCountedObject>&) -> int32_t
                                          { throw std::runtime_error("bad job"); });
    ASSERT_EQ(threader.Trigger(thrower, nullptr, done, 0), S_OK);
    ASSERT_EQ(done->Wait(kPatience), WAIT_OBJECT_0);
    // The job returned nothing, so E_FAIL takes the place of its result, and the completion event
    // is set all the same.
    EXPECT_EQ(threader.GetLastResult(), E_FAIL);
    EXPECT_TRUE(ProblemLog::Contains("\"thrower\": bad job"));

    auto next = FunctionWorker::Create(nullptr);
    ASSERT_EQ(threader.Trigger(next, nullptr, done, 0), S_OK);
    ASSERT_EQ(done->Wait(kPatience), WAIT_OBJECT_0);
    EXPECT_EQ(next->runs.load(), 1);
}

// ---------------------------------------------------------------------------
// LEventGatedThreader

TEST(EventGatedThreaderTest, RunsOncePerGateSetWithItsUserData)
{
    auto gate = LEvent::Create(true);
    auto ran = std::make_shared<Event>(true);
    std::atomic<int> destroyed{0};
    std::atomic<int> seenTag{0};
    auto worker = FunctionWorker::Create(
        [&, ran](RCPtr<LRefCountedObject>& data)
        {
            seenTag = DynamicCastRCPtr<CountedData>(data)->tag;
            ran->Set();
            return 0;
        });
    {
        // Worker and user data are handed over once and serve every run, unlike a
        // RetriggerableThreader, which takes them anew with each trigger.
        RCPtr<LEventGatedThreader> threader = LEventGatedThreader::Create(
            gate, worker, CountedData::Create(&destroyed, 3), THREAD_PRIORITY_NORMAL);
        ASSERT_TRUE(threader);
        EXPECT_EQ(threader->GetWaitTime(), INFINITE);
        EXPECT_EQ(threader->GetGate(), gate);

        for (int i = 1; i <= 3; ++i)
        {
            gate->Set();
            // Waiting for each run before the next Set matters: two sets in quick succession could
            // merge into a single run and leave the count short of i.
            ASSERT_EQ(ran->Wait(kPatience), WAIT_OBJECT_0);
            EXPECT_TRUE(WaitUntil([&] { return worker->runs.load() == i; }));
        }
        EXPECT_EQ(seenTag.load(), 3);
        EXPECT_EQ(threader->GetLastWaitResult(), WAIT_OBJECT_0);
        // Three runs have ended and the data is still alive: it is kept for the threader's
        // lifetime, not released after each run.
        EXPECT_EQ(destroyed.load(), 0);
    }
    EXPECT_EQ(destroyed.load(), 1) << "released with the threader";
    EXPECT_EQ(worker->GetRefCount(), 1);
    EXPECT_EQ(gate->GetRefCount(), 1);
    EXPECT_EQ(worker->runs.load(), 3) << "destruction does not run the worker";
}

TEST(EventGatedThreaderTest, SetsDuringARunCollapseIntoOneFurtherRun)
{
    auto gate = LEvent::Create(true);
    auto entered = std::make_shared<Event>(true);
    auto release = std::make_shared<Event>(true);
    std::atomic<bool> extraSignalSeen{false};
    std::atomic<bool> busyInside{false};
    // Declared ahead of the worker because the job refers to it. It is assigned before the gate is
    // first set, so the job never sees it null.
    RCPtr<LEventGatedThreader> threader;
    auto worker = FunctionWorker::Create(
        [&](RCPtr<LRefCountedObject>&)
        {
            busyInside = threader->IsBusy();
            entered->Set();
            release->Wait(INFINITE);
            return 0;
        });
    threader = LEventGatedThreader::Create(gate, worker, nullptr, 0);
    ASSERT_TRUE(threader);

    gate->Set();
    ASSERT_EQ(entered->Wait(kPatience), WAIT_OBJECT_0);
    EXPECT_TRUE(busyInside.load());
    // An event holds a signal, not a count. Three sets during the first run leave one signal, so
    // the total is 1 + 1 = 2 runs rather than 4.
    gate->Set();
    gate->Set();
    gate->Set();
    release->Set();

    ASSERT_EQ(entered->Wait(kPatience), WAIT_OBJECT_0) << "one further run";
    // Nobody sets the gate now: no signal is left for a third run.
    extraSignalSeen = gate->TryWait();
    // The first run consumed the earlier release signal, so the second run needs one of its own.
    release->Set();
    ASSERT_TRUE(WaitUntil([&] { return !threader->IsBusy(); }));
    EXPECT_FALSE(extraSignalSeen.load());
    EXPECT_EQ(worker->runs.load(), 2);
    threader = nullptr;
    EXPECT_EQ(worker->runs.load(), 2);
}

TEST(EventGatedThreaderTest, WaitTimeRunsTheWorkerOnTimeOutsUntilSetToInfinite)
{
    auto gate = LEvent::Create(true);
    // Starts as a value that neither check below expects, so a job that stored nothing would be
    // noticed.
    std::atomic<uint32_t> lastResult{WAIT_FAILED};
    auto thirdRun = std::make_shared<Event>(true);
    auto gatedRun = std::make_shared<Event>(true);
    RCPtr<LEventGatedThreader> threader;
    std::atomic<int> runs{0};
    auto worker = FunctionWorker::Create(
        [&](RCPtr<LRefCountedObject>&)
        {
            // Run 1 comes from the gate, runs 2 and 3 from 5 ms time-outs. Run 3 restores the
            // infinite wait, so run 4 needs the gate again.
            const int run = ++runs;
            lastResult = threader->GetLastWaitResult();
            if (run == 3)
            {
                threader->SetWaitTime(INFINITE); // read afresh before the next wait
                thirdRun->Set();
            }
            else if (run == 4)
            {
                gatedRun->Set();
            }
            return 0;
        });
    threader = LEventGatedThreader::Create(gate, worker, nullptr, 0);
    ASSERT_TRUE(threader);
    threader->SetWaitTime(5);
    gate->Set(); // wakes the first, infinite wait; the next waits use 5 ms

    ASSERT_EQ(thirdRun->Wait(kPatience), WAIT_OBJECT_0);
    // Stable to read here: the job stored it before setting thirdRun, and no fourth run can
    // overwrite it until the gate is set.
    EXPECT_EQ(lastResult.load(), WAIT_TIMEOUT) << "the third run came from a time-out";
    gate->Set();
    ASSERT_EQ(gatedRun->Wait(kPatience), WAIT_OBJECT_0);
    EXPECT_EQ(lastResult.load(), WAIT_OBJECT_0) << "with an infinite wait only the gate wakes it";
    // Ends the thread while everything the job captured by reference still exists. Left to scope
    // exit, runs would be destroyed before the threader, as it is declared later.
    threader = nullptr;
}

TEST(EventGatedThreaderTest, LastReferenceMayBeReleasedByItsOwnWorker)
{
    auto gate = LEvent::Create(true);
    // The job owns the holder and the holder owns the threader, which in turn owns the worker.
    // Clearing the holder inside the job breaks this ring.
    auto holder = std::make_shared<RCPtr<LEventGatedThreader>>();
    auto done = std::make_shared<Event>(false);
    auto worker = FunctionWorker::Create(
        [holder, done](RCPtr<LRefCountedObject>&)
        {
            *holder = nullptr; // the destructor runs on the threader's own thread
            // Still valid after the threader is gone, because the thread keeps its reference to
            // the worker, and with it this lambda's captures, until the run is over.
            done->Set();
            return 0;
        });
    *holder = LEventGatedThreader::Create(gate, worker, nullptr, 0);
    ASSERT_TRUE(*holder);
    gate->Set();
    ASSERT_EQ(done->Wait(kPatience), WAIT_OBJECT_0);
    EXPECT_TRUE(WaitUntil([&] { return worker->GetRefCount() == 1; }))
        << "the ended thread dropped its references";
    EXPECT_EQ(worker->runs.load(), 1);
}

TEST(EventGatedThreaderTest, CreateRefusesANullGate)
{
    auto worker = FunctionWorker::Create(nullptr);
    // Failure shows as an empty pointer, so callers have to test the result before using it.
    EXPECT_FALSE(LEventGatedThreader::Create(nullptr, worker, nullptr, 0));
    EXPECT_EQ(worker->GetRefCount(), 1);
}

// ---------------------------------------------------------------------------
// Cross-thread stress, also run under ThreadSanitizer.

TEST(ThreaderStressTest, TriggerAndDestroyRaces)
{
    std::atomic<int> destroyed{0};
    std::atomic<int> completions{0};
    auto worker = FunctionWorker::Create([](RCPtr<LRefCountedObject>&) { return 0; });
    const int rounds = 150;
    int triggered = 0;
    for (int round = 0; round < rounds; ++round)
    {
        // A new event each round, so a signal found on it can only belong to that round's job.
        auto done = LEvent::Create(true);
        {
            RetriggerableThreader threader;
            if (threader.Trigger(worker, CountedData::Create(&destroyed), done, 0) == S_OK)
                ++triggered;
            // Tried in every third round, and both outcomes are fine. This job carries neither
            // event nor user data, so it changes none of the totals checked at the end.
            if (round % 3 == 0)
                threader.Trigger(worker, nullptr, 0); // may be refused as busy
            // Destroyed at once: the job runs or is dropped, never lost.
        }
        // The threader's destructor has returned by now, so the signal must already be there and
        // no waiting is needed.
        if (done->TryWait())
            completions.fetch_add(1);
    }
    EXPECT_EQ(triggered, rounds);
    EXPECT_EQ(completions.load(), rounds) << "every handed-over job signals its completion";
    EXPECT_EQ(destroyed.load(), rounds) << "every job's user data was released";
    EXPECT_EQ(worker->GetRefCount(), 1);
}

// Three threads set one gate without pause while 40 threaders are created on it and destroyed in
// turn, so starting, running and stopping all overlap with incoming signals.
TEST(ThreaderStressTest, GateSetsFromManyThreadsWhileThreadersComeAndGo)
{
    auto gate = LEvent::Create(true);
    auto worker = FunctionWorker::Create([](RCPtr<LRefCountedObject>&) { return 0; });
    std::atomic<bool> stop{false};
    std::vector<std::thread> setters;
    for (int i = 0; i < 3; ++i)
        setters.emplace_back(
            [&]
            {
                while (!stop.load())
                    gate->Set();
            });
    for (int round = 0; round < 40; ++round)
    {
        RCPtr<LEventGatedThreader> threader = LEventGatedThreader::Create(gate, worker, nullptr, 0);
        ASSERT_TRUE(threader);
        // Even rounds get a wait time of 0 or 2 ms (round 4 gives 0, round 6 gives 2), which mixes
        // time-outs with gate signals. Odd rounds keep the infinite wait.
        if (round % 2 == 0)
            threader->SetWaitTime(static_cast<uint32_t>(round % 4));
    }
    // Has to precede the joins, as the setters loop until they see it.
    stop = true;
    for (std::thread& setter : setters)
        setter.join();
    EXPECT_EQ(worker->GetRefCount(), 1);
    // The setters captured the gate by reference and took no count, so any surplus here would come
    // from a threader that kept its reference.
    EXPECT_EQ(gate->GetRefCount(), 1);
}

} // namespace
