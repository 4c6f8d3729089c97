// Thread, EventPool and Stopwatch.
#include "framework/runtime/Thread.h"
#include "framework/runtime/EventPool.h"
#include "framework/runtime/Stopwatch.h"

#include "framework/runtime/ThreadTestSupport.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <memory>
#include <stdexcept>

namespace SV_TEST_LOCAL
{

using namespace SV;
using namespace ThreadTest;

struct Counter
{
    std::atomic<int> calls{0};
    std::atomic<void*> seen{nullptr};
};

uint32_t CountCall(void* value)
{
    auto* counter = static_cast<Counter*>(value);
    counter->seen.store(value);
    counter->calls.fetch_add(1);
    return 7;
}

TEST(ThreadTest, RunsItsFunctionOnceWithTheUserValue)
{
    Counter counter;
    Thread thread(&CountCall, &counter);
    EXPECT_EQ(thread.GetExitCode(), STILL_ACTIVE);
    EXPECT_FALSE(thread.IsFinished()) << "not started yet";

    EXPECT_TRUE(thread.Start());
    EXPECT_FALSE(thread.Start()) << "a second Start does nothing";
    ASSERT_TRUE(thread.WaitForFinish(kPatience));

    EXPECT_TRUE(thread.IsFinished());
    EXPECT_EQ(counter.calls.load(), 1);
    EXPECT_EQ(counter.seen.load(), &counter);
    EXPECT_EQ(thread.GetExitCode(), 7u);
    EXPECT_FALSE(thread.Start());
}

TEST(ThreadTest, NeverStartedThreadIsCancelledAndItsFunctionNeverRuns)
{
    Counter counter;
    {
        Thread thread(&CountCall, &counter);
    }
    EXPECT_EQ(counter.calls.load(), 0) << "destroyed without Start";

    Thread thread(&CountCall, &counter);
    EXPECT_TRUE(thread.WaitForFinish(0)) << "a wait cancels a thread that was never started";
    EXPECT_TRUE(thread.IsFinished());
    EXPECT_FALSE(thread.Start()) << "a cancelled thread cannot be started";
    EXPECT_EQ(thread.GetExitCode(), 0u);
    EXPECT_EQ(counter.calls.load(), 0);
}

TEST(ThreadTest, IsFinishedAndZeroWaitWhileTheFunctionRuns)
{
    Event entered(false);
    Event release(false);
    Thread thread(
        [&]() -> uint32_t
        {
            entered.Set();
            release.Wait(INFINITE);
            return 3;
        });
    ASSERT_TRUE(thread.Start());
    EXPECT_FALSE(thread.IsFinished()) << "started: false before and while the function runs";
    ASSERT_EQ(entered.Wait(kPatience), WAIT_OBJECT_0);
    EXPECT_FALSE(thread.IsFinished());
    EXPECT_FALSE(thread.WaitForFinish(0));
    EXPECT_EQ(thread.GetExitCode(), STILL_ACTIVE);

    release.Set();
    EXPECT_TRUE(thread.WaitForFinish(kPatience));
    EXPECT_TRUE(thread.IsFinished());
    EXPECT_TRUE(thread.WaitForFinish(0));
    EXPECT_EQ(thread.GetExitCode(), 3u);
}

TEST(ThreadTest, FailedCreationIsReportedAndCountsAsFinished)
{
    ProblemLog log;
    Counter counter;
    Thread::FailNextStarts(1);
    Thread thread(&CountCall, &counter);
    EXPECT_FALSE(thread.Start());
    EXPECT_TRUE(thread.IsFinished());
    EXPECT_TRUE(thread.WaitForFinish(INFINITE)) << "nothing to wait for";
    EXPECT_FALSE(thread.Start());
    EXPECT_EQ(counter.calls.load(), 0);
    EXPECT_TRUE(ProblemLog::Contains("could not be created"));

    Thread next(&CountCall, &counter);
    EXPECT_TRUE(next.Start()) << "only the requested number of starts fails";
    EXPECT_TRUE(next.WaitForFinish(kPatience));
}

TEST(ThreadTest, ExceptionLeavingTheFunctionIsReportedNotFatal)
{
    ProblemLog log;
    Thread thread([]() -> uint32_t { throw std::runtime_error("boom"); });
    ASSERT_TRUE(thread.Start());
    ASSERT_TRUE(thread.WaitForFinish(kPatience));
    EXPECT_EQ(thread.GetExitCode(), static_cast<uint32_t>(E_FAIL));
    EXPECT_TRUE(ProblemLog::Contains("boom"));
}

// A thread that outlasts its owner's bounded wait is reported and left to
// finish on its own; it is never killed.
TEST(ThreadTest, ThreadOutlastingTheDestructorsWaitIsDetachedNotKilled)
{
    ProblemLog log;
    StopWaitOverride shortWait(20);
    auto release = std::make_shared<Event>(false);
    auto finished = std::make_shared<Event>(false);
    auto completed = std::make_shared<std::atomic<bool>>(false);
    {
        Thread thread(
            [release, finished, completed]() -> uint32_t
            {
                release->Wait(INFINITE);
                completed->store(true);
                finished->Set();
                return 0;
            });
        ASSERT_TRUE(thread.Start());
    }
    EXPECT_TRUE(ProblemLog::Contains("did not end within 20 ms"));
    EXPECT_FALSE(completed->load()) << "the destructor returned while the function still ran";

    release->Set();
    ASSERT_EQ(finished->Wait(kPatience), WAIT_OBJECT_0);
    EXPECT_TRUE(completed->load()) << "the function ran to its end";
}

TEST(ThreadTest, ThreadMayDestroyItsOwnThreadObject)
{
    auto done = std::make_shared<Event>(false);
    auto holder = std::make_shared<std::unique_ptr<Thread>>();
    auto go = std::make_shared<Event>(false);
    *holder = std::make_unique<Thread>(
        [holder, done, go]() -> uint32_t
        {
            go->Wait(INFINITE);
            EXPECT_TRUE((*holder)->IsCurrentThread());
            EXPECT_FALSE((*holder)->WaitForFinish(INFINITE)) << "a thread cannot wait for itself";
            holder->reset(); // no self-wait, no deadlock
            done->Set();
            return 0;
        });
    Thread* thread = holder->get();
    ASSERT_TRUE(thread->Start());
    EXPECT_FALSE(thread->IsCurrentThread());
    go->Set();
    EXPECT_EQ(done->Wait(kPatience), WAIT_OBJECT_0);
}

TEST(ThreadTest, PrioritiesAreAcceptedAndIgnored)
{
    Thread thread([]() -> uint32_t { return 0; });
    EXPECT_TRUE(thread.SetPriority(THREAD_PRIORITY_HIGHEST));
    EXPECT_TRUE(thread.SetPriorityBoost(false));
    ASSERT_TRUE(thread.Start());
    EXPECT_TRUE(thread.WaitForFinish(kPatience));
}

// ---------------------------------------------------------------------------

TEST(EventPoolTest, WaitAnyReportsTheLowestSignalledAndConsumesOnlyIt)
{
    EventPool pool(3);
    ASSERT_EQ(pool.GetCount(), 3u);
    for (uint32_t i = 0; i < 3; ++i)
    {
        ASSERT_TRUE(pool.GetEvent(i));
        EXPECT_FALSE(pool.GetEvent(i)->TryWait()) << "created unsignalled";
    }

    pool.GetEvent(2)->Set();
    pool.GetEvent(1)->Set();
    EXPECT_EQ(pool.WaitAny(0), 1);
    EXPECT_EQ(pool.WaitAny(0), 2) << "the other stayed signalled";
    EXPECT_EQ(pool.WaitAny(0), -1) << "both consumed: time-out";
    EXPECT_EQ(pool.WaitAny(5), -1);
}

TEST(EventPoolTest, WaitAnyWakesWhenAnotherThreadSets)
{
    EventPool pool(4);
    Thread setter(
        [&]() -> uint32_t
        {
            pool.GetEvent(3)->Set();
            return 0;
        });
    ASSERT_TRUE(setter.Start());
    EXPECT_EQ(pool.WaitAny(INFINITE), 3);
    EXPECT_TRUE(setter.WaitForFinish(kPatience));
}

TEST(EventPoolTest, EmptyOrOversizedPoolWaitFails)
{
    EventPool empty(0);
    EXPECT_EQ(empty.GetCount(), 0u);
    EXPECT_EQ(empty.WaitAny(0), -1);

    EventPool oversized(MAXIMUM_WAIT_OBJECTS + 1);
    oversized.GetEvent(0)->Set();
    EXPECT_EQ(oversized.WaitAny(0), -1) << "more events than one wait accepts";
}

// ---------------------------------------------------------------------------

TEST(StopwatchTest, ResetGivesZeroAndStartMeasuresRealTime)
{
    Stopwatch watch;
    watch.Reset();
    EXPECT_EQ(watch.GetElapsedMicroseconds(), 0);
    EXPECT_FALSE(watch.running);

    watch.Start();
    EXPECT_TRUE(watch.running);
    const int64_t first = watch.GetElapsedMicroseconds();
    EXPECT_GE(first, 0);
    Event never(true);
    never.Wait(3); // at least 3 ms pass
    const int64_t second = watch.GetElapsedMicroseconds();
    EXPECT_GE(second, first + 2000);

    watch.Reset();
    EXPECT_EQ(watch.GetElapsedMicroseconds(), 0);
}

TEST(StopwatchTest, NowIsMonotonic)
{
    int64_t previous = Stopwatch::Now();
    for (int i = 0; i < 1000; ++i)
    {
        const int64_t now = Stopwatch::Now();
        ASSERT_GE(now, previous);
        previous = now;
    }
}

// The conversion of clock ticks never overflows, whatever the uptime: a
// counter times 1,000,000 would overflow 64 bits after 10.7 days of a 10 MHz
// counter and after 2.6 hours of a nanosecond clock.
TEST(StopwatchTest, CounterConversionIsExactForLargeCounters)
{
    struct Case
    {
        int64_t counter;
        int64_t frequency;
        int64_t microseconds;
    };
    const Case cases[] = {
        {0, 1000000000, 0},
        {999, 1000000000, 0},
        {1000, 1000000000, 1},
        {1234567891, 1000000000, 1234567},
        {INT64_MAX, 1000000000, INT64_MAX / 1000}, // 292 years of nanoseconds
        {10000000LL * 86400 * 365 * 30 + 7, 10000000, 1000000LL * 86400 * 365 * 30}, // 30 years at 10 MHz
        {3, 3, 1000000},
        {1, 3, 333333},
        {INT64_MAX, INT64_MAX, 1000000},
        {INT64_MAX - 1, INT64_MAX, 999999},
        {5, 0, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Stopwatch::CounterToMicroseconds(c.counter, c.frequency), c.microseconds)
            << c.counter << " at " << c.frequency;
}

} // namespace
