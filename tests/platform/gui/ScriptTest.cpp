// The window tests' script: its polls share the main loop with the
// program's own sources, however long a poll takes.
#include "WindowTestSupport.h"

#include <gtest/gtest.h>

#include <glib.h>

#include <vector>

namespace SV_TEST_LOCAL
{

using namespace WindowTest;

gboolean CountRun(gpointer data)
{
    ++*static_cast<int*>(data);
    return G_SOURCE_CONTINUE;
}

// A poll that costs several periods (a whole page walked under ASan) still
// leaves the program's idle work its turn between two polls: a timer that
// stayed due after such a poll would keep every lower-priority source out.
TEST(WindowScriptTest, ACostlyPollLeavesTheProgramsIdleWorkItsTurn)
{
    int idleRuns = 0;
    const guint idle = g_idle_add_full(G_PRIORITY_DEFAULT_IDLE, CountRun, &idleRuns, nullptr);
    int polls = 0;
    std::vector<int> idleRunsAtPoll;
    Script script({{[&] {
                        idleRunsAtPoll.push_back(idleRuns);
                        const gint64 until = g_get_monotonic_time() + 20000;
                        while (g_get_monotonic_time() < until)
                        {
                        }
                        return ++polls == 6;
                    },
                    nullptr}});
    ASSERT_TRUE(PumpUntil([&] { return script.Done(); }, 10000));
    g_source_remove(idle);
    ASSERT_EQ(6u, idleRunsAtPoll.size());
    // A busy machine may take the process off the processor over a wait;
    // the idle source must still have run between most of the polls.
    int gapsWithIdleRuns = 0;
    for (size_t i = 1; i < idleRunsAtPoll.size(); ++i)
        gapsWithIdleRuns += idleRunsAtPoll[i] > idleRunsAtPoll[i - 1] ? 1 : 0;
    EXPECT_GE(gapsWithIdleRuns, 3);
}

} // namespace SV_TEST_LOCAL
