// The termination signals without a display: SIGTERM, SIGINT and SIGHUP
// each run the handler on GLib's default main context (the user-interface
// thread's) instead of ending the process, an empty handler gives each its
// default action back, and a SIGHUP the process was started ignoring (nohup)
// stays ignored.
#include "platform/window/ProgramServices.h"

#include <gtest/gtest.h>

#include <glib.h>

#include <signal.h>

#include <string>

namespace SV_TEST_LOCAL
{

using SV::Platform::SetTerminationHandler;

// The signal's action as the process has it now.
void (*ActionOf(int signal))(int)
{
    struct sigaction current{};
    ::sigaction(signal, nullptr, &current);
    return current.sa_handler;
}

// Runs the default context until done holds or the time has passed.
template <typename Done> bool IterateUntil(Done done, int limitMs = 2000)
{
    const gint64 end = g_get_monotonic_time() + gint64(limitMs) * 1000;
    while (!done() && g_get_monotonic_time() < end)
    {
        if (!g_main_context_iteration(nullptr, FALSE))
            g_usleep(1000);
    }
    return done();
}

// Whatever a test leaves behind, the handler goes and SIGHUP has its default
// action again.
struct RestoreSignals
{
    ~RestoreSignals()
    {
        SetTerminationHandler(nullptr);
        ::signal(SIGHUP, SIG_DFL);
    }
};

TEST(TerminationSignals, EachEndsTheRunThroughTheHandlerOnTheMainLoopAndTheDefaultComesBackAfter)
{
    const RestoreSignals restore;
    const struct
    {
        int signal;
        const char* name;
    } cases[] = {{SIGTERM, "SIGTERM"}, {SIGINT, "SIGINT"}, {SIGHUP, "SIGHUP"}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        int calls = 0;
        SetTerminationHandler([&calls] { ++calls; });
        ASSERT_EQ(0, ::raise(c.signal)) << "the process goes on";
        EXPECT_EQ(0, calls) << "nothing runs inside the signal handler";
        EXPECT_TRUE(IterateUntil([&calls] { return calls > 0; }));
        EXPECT_EQ(1, calls);
        SetTerminationHandler(nullptr);
        EXPECT_EQ(SIG_DFL, ActionOf(c.signal));
    }
}

TEST(TerminationSignals, AHangUpIgnoredFromTheStartStaysIgnored)
{
    const RestoreSignals restore;
    ::signal(SIGHUP, SIG_IGN);
    int calls = 0;
    SetTerminationHandler([&calls] { ++calls; });
    EXPECT_EQ(SIG_IGN, ActionOf(SIGHUP));
    ASSERT_EQ(0, ::raise(SIGHUP));
    ASSERT_EQ(0, ::raise(SIGTERM));
    EXPECT_TRUE(IterateUntil([&calls] { return calls > 0; }));
    // Only SIGTERM's: the hang-up came to nothing.
    EXPECT_FALSE(IterateUntil([&calls] { return calls > 1; }, 200));
    EXPECT_EQ(1, calls);
    SetTerminationHandler(nullptr);
    EXPECT_EQ(SIG_IGN, ActionOf(SIGHUP));
}

} // namespace SV_TEST_LOCAL
