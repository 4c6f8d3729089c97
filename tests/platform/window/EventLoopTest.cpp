// The event loop without a display: the idle pump's passes, posting from
// other threads, the modal-loop stack, quitting and escaped exceptions.
// Everything here runs on GLib's default main context, as the user-interface
// thread does.
#include "platform/window/EventLoop.h"

#include <gtest/gtest.h>

#include <glib.h>

#include <atomic>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace SV_TEST_LOCAL
{

using SV::Platform::EventLoop;

// Runs what is ready on the default context until nothing is (bounded, so
// that a source that never stops fails the test instead of hanging it).
int Drain(int limit = 1000)
{
    // Counts iterations that dispatched something. FALSE keeps GLib from waiting, so a timeout not
    // yet due is left alone and ends the loop. Modal loops that a callback opens run to their end
    // inside a single iteration.
    int dispatched = 0;
    while (dispatched < limit && g_main_context_iteration(nullptr, FALSE))
        ++dispatched;
    return dispatched;
}

// Ends the loops after a generous time, so that a fault fails instead of
// hanging.
class Watchdog
{
public:
    // GLib keeps the raw this pointer, so the object has to stay in place until it fires or is
    // destroyed. The timeout sits on the default context and so can fire inside a nested modal
    // loop too.
    explicit Watchdog(guint seconds = 20)
    {
        mSource = g_timeout_add_seconds(seconds, &Watchdog::Fire, this);
    }
    ~Watchdog()
    {
        // After firing, the id is 0 and GLib has already destroyed the source. Removing it a
        // second time would make GLib log a critical message, or hit another source that got the
        // same id.
        if (mSource != 0)
            g_source_remove(mSource);
    }
    bool Fired() const { return mFired; }

private:
    static gboolean Fire(gpointer data)
    {
        auto* self = static_cast<Watchdog*>(data);
        self->mFired = true;
        self->mSource = 0;
        // The quit gives -1 to the open modal loops and -999 to RunMain, so a test that got stuck
        // usually fails on its result as well as on Fired.
        EventLoop::Get().Quit(-999);
        return G_SOURCE_REMOVE;
    }
    guint mSource = 0;
    bool mFired = false;
};

// Runs job once from the default context (as an event handler would).
void Soon(std::function<void()> job)
{
    // The job runs when the default context is next iterated, not inside this call. Jobs that
    // capture a test's locals by reference therefore need a Drain or RunMain before that test
    // returns.
    EventLoop::PostToUiThread(std::move(job));
}

class EventLoopTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Drain comes first because a leftover job may itself quit or leave an exception behind;
        // Reset then clears what such a job did. The other order could hand a pending quit to the
        // next test.
        Drain();
        EventLoop::Get().Reset();
        EventLoop::Get().SetPump(nullptr, nullptr);
    }
    void TearDown() override
    {
        // The pump has to go before Drain: its lambda holds references to locals of the test body,
        // which no longer exist when TearDown runs. A pass during this Drain would touch dead
        // objects.
        EventLoop::Get().SetPump(nullptr, nullptr);
        Drain();
        EventLoop::Get().Reset();
    }
};

// ---------------------------------------------------------------------------
// The idle pump

TEST_F(EventLoopTest, AnIdlePeriodRunsTheIdlePassFirstThenMoreWhileThePumpAsksAtMostThree)
{
    // One idle period per case. With {true, true, false} the pump runs with idle true, then twice
    // with false, and its last answer ends the period. With five times true the same three passes
    // come out, because the limit ends the period and the third answer no longer counts.
    struct Case
    {
        std::vector<bool> answers; // what the pump answers on each pass
        std::vector<bool> expectedIdleFlags;
    };
    const Case cases[] = {
        {{false}, {true}},
        {{true, false}, {true, false}},
        {{true, true, false}, {true, false, false}},
        {{true, true, true, true, true}, {true, false, false}},
    };
    for (const Case& c : cases)
    {
        std::vector<bool> flags;
        EventLoop::Get().SetPump(
            [&](bool idle) {
                flags.push_back(idle);
                // The flag is pushed first, so the index of the current pass is the size minus
                // one. A pass beyond the listed answers gets false instead of reading past the
                // end, and then shows up as an extra flag.
                const size_t pass = flags.size() - 1;
                return pass < c.answers.size() && c.answers[pass];
            },
            nullptr);
        // A pump alone starts nothing; the noted event opens the idle period whose passes Drain
        // then runs.
        EventLoop::Get().NoteEvent();
        Drain();
        EXPECT_EQ(c.expectedIdleFlags, flags) << "answers of " << c.answers.size() << " passes";
    }
}

TEST_F(EventLoopTest, WithoutAnEventThePumpDoesNotRun)
{
    int passes = 0;
    EventLoop::Get().SetPump(
        [&](bool) {
            ++passes;
            // The answer asks for more passes, so a single stray pass would be followed by others
            // and the count would not stay 0.
            return true;
        },
        nullptr);
    Drain();
    EXPECT_EQ(0, passes);
}

TEST_F(EventLoopTest, AnEventDuringAPeriodStartsAFreshPeriodWithTheIdlePass)
{
    std::vector<bool> flags;
    EventLoop::Get().SetPump(
        [&](bool idle) {
            flags.push_back(idle);
            // Something happens during the second pass.
            if (flags.size() == 2)
                EventLoop::Get().NoteEvent();
            return flags.size() < 6;
        },
        nullptr);
    EventLoop::Get().NoteEvent();
    Drain();
    EXPECT_EQ((std::vector<bool>{true, false, true, false, false}), flags);
}

TEST_F(EventLoopTest, TheMainLoopStopsPumpingOnceTheApplicationExitsButModalLoopsGoOn)
{
    bool exiting = true;
    std::vector<int> depths; // modal depth at each pass
    EventLoop::Get().SetPump(
        [&](bool) {
            depths.push_back(EventLoop::Get().GetModalDepth());
            // The address of depths serves as the loop's key here; RunModal and EndModal have to
            // be given the same pointer to mean the same loop.
            if (EventLoop::Get().GetModalDepth() > 0)
                EventLoop::Get().EndModal(&depths, 5);
            return false;
        },
        [&] { return exiting; });
    EventLoop::Get().NoteEvent();
    Drain();
    EXPECT_TRUE(depths.empty()) << "no pass once exiting, outside modal loops";

    Watchdog watchdog;
    // The test notes no new event before this call, yet the modal loop gets its pass. That pass
    // ends the loop with 5, which is why exactly one depth is recorded.
    EXPECT_EQ(5, EventLoop::Get().RunModal(&depths));
    EXPECT_FALSE(watchdog.Fired());
    EXPECT_EQ(std::vector<int>{1}, depths) << "a modal loop pumps although the application exits";
}

TEST_F(EventLoopTest, AModalLoopOpenedByThePumpIsPumpedInItsTurn)
{
    // The pump's first pass opens a modal loop, as a handler that runs a
    // dialog does; the idle source must run again inside it.
    std::vector<int> depths;
    int modalResult = 0;
    EventLoop::Get().SetPump(
        [&](bool idle) {
            const int depth = EventLoop::Get().GetModalDepth();
            depths.push_back(depth);
            // RunModal returns only after a nested pass at depth 1 has called EndModal, so the
            // pump is re-entered while its first call is still on the stack. GLib does not
            // dispatch a source from within its own callback unless that source allows recursion.
            if (idle && depth == 0)
                modalResult = EventLoop::Get().RunModal(&depths);
            else if (depth == 1)
                EventLoop::Get().EndModal(&depths, 42);
            return false;
        },
        nullptr);
    Watchdog watchdog;
    EventLoop::Get().NoteEvent();
    Drain();
    EXPECT_FALSE(watchdog.Fired());
    EXPECT_EQ(42, modalResult);
    // Further passes may follow once the modal loop has ended, so only the first two depths are
    // fixed. The size is asserted first because the next lines index into the vector.
    ASSERT_GE(depths.size(), 2u);
    EXPECT_EQ(0, depths[0]);
    EXPECT_EQ(1, depths[1]);
}

TEST_F(EventLoopTest, TheTimerKeepsThePumpTurningWithoutInput)
{
    // Each tick is an event: an idle pass follows it.  Three idle passes
    // while nothing else happens need two ticks at least.
    int idlePasses = 0;
    EventLoop::Get().SetPump(
        [&](bool idle) {
            // The counter grows on idle passes only, since && skips the increment otherwise.
            // Returning false asks for no further pass, so the next idle pass has to come from a
            // new event, here a tick.
            if (idle && ++idlePasses == 3)
                EventLoop::Get().Quit(0);
            return false;
        },
        nullptr);
    Watchdog watchdog;
    EXPECT_EQ(0, EventLoop::Get().RunMain());
    EXPECT_FALSE(watchdog.Fired());
    EXPECT_EQ(3, idlePasses);
}

TEST_F(EventLoopTest, TheTickGoesOnInAModalLoopThatATickedPassOpenedAndEndsWithTheLoops)
{
    // A pass started by a tick opens a modal loop: further ticks must turn
    // the pump in there, while the first pass is still running.
    const int key = 0;
    int outerPasses = 0;
    int innerIdlePasses = 0;
    EventLoop::Get().SetPump(
        [&](bool idle) {
            if (EventLoop::Get().GetModalDepth() == 1)
            {
                if (idle && ++innerIdlePasses == 3)
                    EventLoop::Get().EndModal(&key, 7);
                return false;
            }
            // The first idle pass at depth 0 just counts. The second opens the modal loop and
            // stays on the stack while three idle passes run at depth 1; the third ends the loop
            // with 7, and the quit then ends RunMain with 0.
            if (idle && ++outerPasses == 2)
            {
                EXPECT_EQ(7, EventLoop::Get().RunModal(&key));
                EventLoop::Get().Quit(0);
            }
            return false;
        },
        nullptr);
    Watchdog watchdog;
    EXPECT_EQ(0, EventLoop::Get().RunMain());
    EXPECT_FALSE(watchdog.Fired());
    EXPECT_EQ(3, innerIdlePasses);

    // Once no loop runs, no tick comes, however long one waits.
    const int passesAtTheEnd = outerPasses + innerIdlePasses;
    // Sleeping does not iterate the context, so a tick source that was still installed would be
    // overdue by now and the Drain below would dispatch it.
    g_usleep(100 * 1000);
    Drain();
    EXPECT_EQ(passesAtTheEnd, outerPasses + innerIdlePasses);
}

// ---------------------------------------------------------------------------
// Posting

TEST_F(EventLoopTest, PostingStressEachJobArrivesOnceInItsThreadsOrder)
{
    constexpr int kThreads = 4;
    constexpr int kPerThread = 2000;
    // The jobs run on this thread alone, so the inner vectors need no lock even though four
    // threads post to them.
    std::vector<std::vector<int>> received(kThreads);
    std::atomic<int> total{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
    {
        threads.emplace_back([t, &received, &total] {
            for (int i = 0; i < kPerThread; ++i)
            {
                // t and i are copied because the job usually runs after the posting loop has moved
                // on; received and total outlive the threads and can be referenced.
                EventLoop::PostToUiThread([t, i, &received, &total] {
                    received[size_t(t)].push_back(i);
                    ++total;
                });
            }
        });
    }
    // The user-interface thread runs the jobs while they are posted.
    const gint64 deadline = g_get_monotonic_time() + 20 * G_USEC_PER_SEC;
    // Iterating without blocking lets the deadline be checked on each turn, so a lost job ends in
    // the failed assertion below instead of a hang.
    while (total.load() < kThreads * kPerThread && g_get_monotonic_time() < deadline)
        g_main_context_iteration(nullptr, FALSE);
    for (std::thread& thread : threads)
        thread.join();
    // With the threads joined, nothing new can be posted. A job delivered twice could still be
    // waiting here and would push the total beyond 8000.
    Drain();
    ASSERT_EQ(kThreads * kPerThread, total.load());
    for (int t = 0; t < kThreads; ++t)
    {
        // Order is promised within one thread only: its numbers have to read 0 to 1999, while jobs
        // of different threads may interleave freely. The size is checked first so that the
        // indexing below stays in range.
        ASSERT_EQ(size_t(kPerThread), received[size_t(t)].size());
        for (int i = 0; i < kPerThread; ++i)
            ASSERT_EQ(i, received[size_t(t)][size_t(i)]) << "thread " << t;
    }
}

TEST_F(EventLoopTest, APostedJobThatOpensAModalLoopLeavesTheOthersInOrder)
{
    std::vector<std::string> order;
    Soon([&] {
        order.push_back("first");
        // The push waits for RunModal to return, so "modal 3" lands after "second". It also lands
        // before "third": once the modal loop is ended, the job still queued is left for the outer
        // loop.
        order.push_back("modal " + std::to_string(EventLoop::Get().RunModal(&order)));
    });
    Soon([&] {
        // Runs inside the first job's modal loop, and ends it.
        order.push_back("second");
        EventLoop::Get().EndModal(&order, 3);
    });
    Soon([&] { order.push_back("third"); });
    Watchdog watchdog;
    Drain();
    EXPECT_FALSE(watchdog.Fired());
    EXPECT_EQ((std::vector<std::string>{"first", "second", "modal 3", "third"}), order);
}

TEST_F(EventLoopTest, TimersRunWhileTheyAnswerTrueUntilRemovedOrTheyThrow)
{
    int counting = 0;
    int removed = 0;
    int throwing = 0;
    unsigned removedId = 0;
    // Answers true at 1 and 2 and false at 3, so the count stops at exactly 3.
    EventLoop::AddTimer(1, [&] { return ++counting < 3; });
    removedId = EventLoop::AddTimer(1, [&] {
        ++removed;
        return true;
    });
    ASSERT_NE(0u, removedId);
    // The return type is spelled out because the body has no return statement and would otherwise
    // be deduced as void. The exception has to be caught before it reaches GLib, whose C frames
    // cannot be unwound reliably.
    EventLoop::AddTimer(1, [&]() -> bool {
        ++throwing;
        throw std::runtime_error("timer");
    });
    Soon([&] {
        // Every timer has had its turns by the time the counting one ends.
        EventLoop::AddTimer(50, [&] {
            EventLoop::RemoveTimer(removedId);
            return false;
        });
    });
    const gint64 deadline = g_get_monotonic_time() + 10 * G_USEC_PER_SEC;
    while (g_get_monotonic_time() < deadline && (counting < 3 || removed == 0 || throwing == 0))
        g_main_context_iteration(nullptr, TRUE);
    EXPECT_EQ(3, counting) << "ends on false";
    EXPECT_EQ(1, throwing) << "ends when it throws";
    EXPECT_TRUE(EventLoop::Get().HasCapturedException());
    // The removal comes a little later; after it nothing more runs.
    while (g_get_monotonic_time() < deadline && g_main_context_find_source_by_id(nullptr, removedId) != nullptr)
        g_main_context_iteration(nullptr, TRUE);
    const int removedRuns = removed;
    Drain();
    EXPECT_EQ(removedRuns, removed);
    EXPECT_EQ(nullptr, g_main_context_find_source_by_id(nullptr, removedId));
    // Zero is no timer's id, as the assertion above requires of AddTimer; the call merely has to
    // return.
    EventLoop::RemoveTimer(0);
}

// ---------------------------------------------------------------------------
// Modal loops and quitting

TEST_F(EventLoopTest, QuitEndsEachModalLoopWithMinusOneInnermostFirstThenTheMainLoop)
{
    int outerKey = 0;
    int innerKey = 0;
    std::vector<std::string> order;
    Soon([&] {
        const int outer = EventLoop::Get().RunModal(&outerKey);
        order.push_back("outer " + std::to_string(outer));
    });
    EventLoop::Get().SetPump(
        [&](bool) {
            // The posted job opens the outer loop, and a pass at depth 1 opens the inner one. The
            // check for an empty order keeps a later pass at depth 1 from opening it again. The
            // quit at depth 2 then unwinds inner, outer and main loop in that order.
            if (EventLoop::Get().GetModalDepth() == 1 && order.empty())
            {
                order.push_back("opening inner");
                const int inner = EventLoop::Get().RunModal(&innerKey);
                order.push_back("inner " + std::to_string(inner));
            }
            else if (EventLoop::Get().GetModalDepth() == 2)
            {
                EXPECT_TRUE(EventLoop::Get().IsModal(&outerKey));
                EXPECT_TRUE(EventLoop::Get().IsModal(&innerKey));
                EventLoop::Get().Quit(9);
            }
            return false;
        },
        nullptr);
    Watchdog watchdog;
    EXPECT_EQ(9, EventLoop::Get().RunMain());
    EXPECT_FALSE(watchdog.Fired());
    EXPECT_EQ((std::vector<std::string>{"opening inner", "inner -1", "outer -1"}), order);
    EXPECT_EQ(0, EventLoop::Get().GetModalDepth());
    EXPECT_FALSE(EventLoop::Get().IsRunning());
}

TEST_F(EventLoopTest, EndingAnOuterModalLoopTakesEffectWhenTheInnerOneEnds)
{
    int outerKey = 0;
    int innerKey = 0;
    std::vector<std::string> order;
    Soon([&] { order.push_back("outer " + std::to_string(EventLoop::Get().RunModal(&outerKey))); });
    Soon([&] {
        // This job runs inside the outer loop. Ending that loop makes IsModal false at once, but
        // its RunModal cannot return while this job is on the stack, and the inner loop opened
        // next still runs normally. So "inner 8" is recorded before "outer 4".
        EXPECT_TRUE(EventLoop::Get().EndModal(&outerKey, 4));
        EXPECT_FALSE(EventLoop::Get().IsModal(&outerKey));
        order.push_back("inner " + std::to_string(EventLoop::Get().RunModal(&innerKey)));
    });
    Soon([&] {
        order.push_back("ending inner");
        EXPECT_TRUE(EventLoop::Get().EndModal(&innerKey, 8));
        EXPECT_FALSE(EventLoop::Get().EndModal(&innerKey, 8)) << "ends once";
    });
    Watchdog watchdog;
    Drain();
    EXPECT_FALSE(watchdog.Fired());
    EXPECT_EQ((std::vector<std::string>{"ending inner", "inner 8", "outer 4"}), order);
}

TEST_F(EventLoopTest, OnlyTheInnermostLoopsOwnerTakesInput)
{
    int first = 0;
    int second = 0;
    int other = 0;
    EventLoop& loop = EventLoop::Get();
    // While no modal loop runs, an owner that never opened one is accepted as well.
    EXPECT_TRUE(loop.AcceptsInput(&first));
    EXPECT_TRUE(loop.AcceptsInput(&other));
    std::vector<std::vector<bool>> seen;
    auto look = [&] {
        seen.push_back({loop.AcceptsInput(&first), loop.AcceptsInput(&second), loop.AcceptsInput(&other)});
    };
    Soon([&] { loop.RunModal(&first); });
    Soon([&] {
        look();
        // The third job runs inside this call, takes its look with second on top and ends that
        // loop. The look after it shows that input goes back to first.
        loop.RunModal(&second);
        look();
        loop.EndModal(&first, 0);
    });
    Soon([&] {
        look();
        loop.EndModal(&second, 0);
    });
    Watchdog watchdog;
    Drain();
    EXPECT_FALSE(watchdog.Fired());
    EXPECT_EQ((std::vector<std::vector<bool>>{
                  {true, false, false}, // the first loop runs
                  {false, true, false}, // the second runs inside it
                  {true, false, false}, // back in the first
              }),
              seen);
    EXPECT_TRUE(loop.AcceptsInput(&other));
}

TEST_F(EventLoopTest, AQuitBeforeTheLoopsRunEndsThemAtOnce)
{
    EventLoop& loop = EventLoop::Get();
    loop.Quit(3);
    EXPECT_TRUE(loop.IsQuitPending());
    int owner = 0;
    // The modal loop obeys the pending quit but does not use it up, so RunMain below can still
    // return 3 and clear it.
    EXPECT_EQ(-1, loop.RunModal(&owner)) << "a modal loop started after the quit ends at once";
    EXPECT_EQ(3, loop.RunMain()) << "the main loop takes the quit";
    EXPECT_FALSE(loop.IsQuitPending());

    loop.Quit(4);
    loop.Reset();
    EXPECT_FALSE(loop.IsQuitPending());
    // The result 5 also proves that Reset dropped the earlier quit; had it survived, RunMain would
    // have returned 4.
    Soon([&] { loop.Quit(5); });
    Watchdog watchdog;
    EXPECT_EQ(5, loop.RunMain()) << "after Reset the main loop runs until its own quit";
}

// ---------------------------------------------------------------------------
// Escaped exceptions

TEST_F(EventLoopTest, TheFirstExceptionACallbackCaughtEndsTheLoopsAndRunMainRethrowsIt)
{
    int owner = 0;
    std::vector<std::string> order;
    Soon([&] {
        const int result = EventLoop::Get().RunModal(&owner);
        order.push_back("modal " + std::to_string(result));
        // Unwinding code that opens another modal loop gets -1 at once.
        order.push_back("again " + std::to_string(EventLoop::Get().RunModal(&owner)));
    });
    EventLoop::Get().SetPump(
        [&](bool) -> bool {
            if (EventLoop::Get().GetModalDepth() == 1)
            {
                // A callback hands one over; then the pump throws another.
                EventLoop::Get().CaptureException(std::make_exception_ptr(std::runtime_error("first")));
                // The loop has to catch this one as well, but the slot is already taken by
                // "first", which is the one RunMain rethrows.
                throw std::runtime_error("second");
            }
            return false;
        },
        nullptr);
    Watchdog watchdog;
    try
    {
        EventLoop::Get().RunMain();
        ADD_FAILURE() << "RunMain returned";
    }
    catch (const std::runtime_error& error)
    {
        EXPECT_STREQ("first", error.what());
    }
    EXPECT_FALSE(watchdog.Fired());
    EXPECT_EQ((std::vector<std::string>{"modal -1", "again -1"}), order);
    EXPECT_FALSE(EventLoop::Get().HasCapturedException()) << "RunMain took it";
}

TEST_F(EventLoopTest, AnExceptionFromAnotherThreadIsHandedToTheUserInterfaceThread)
{
    // Joining at once makes sure the exception has been handed over before the check below, so a
    // false answer there cannot be due to a slow worker.
    std::thread([] {
        EventLoop::Get().CaptureException(std::make_exception_ptr(std::logic_error("from a worker")));
    }).join();
    EXPECT_FALSE(EventLoop::Get().HasCapturedException()) << "not before the user-interface thread runs";
    Watchdog watchdog;
    // RunMain first dispatches what the worker handed over, which ends the loop, and then rethrows
    // it with its original type.
    EXPECT_THROW(EventLoop::Get().RunMain(), std::logic_error);
    EXPECT_FALSE(watchdog.Fired());
}

} // namespace
