// The session every test runs in (test-session): what a test started, also
// a daemon that left the session with setsid and ignores SIGTERM, is gone
// once the test ends, however it ends, and the test's own end is the
// session's.
#include "framework/runtime/ScratchFolder.h"
#include "platform/gui/ChildProcess.h"

#include <gtest/gtest.h>

#include <errno.h>
#include <poll.h>
#include <signal.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

namespace SV_TEST_LOCAL
{

using TestSupport::ScratchFolder;
using WindowTest::ChildProcess;

constexpr int kWaitLimitMs = 60000;

// A command that starts two daemons that ignore SIGTERM: one leaves the
// session with setsid, the other also forks once more and loses its parent
// (as dbus-daemon --fork does).  Each writes its process id to a file of
// the folder; the command goes on once both have.
std::string StartDaemons(const std::filesystem::path& folder)
{
    const std::string daemon = (folder / "daemon.sh").string();
    std::ofstream(daemon) << "trap '' TERM\necho $$ > \"$1.part\" && mv \"$1.part\" \"$1\"\nexec sleep 600\n";
    const std::string first = (folder / "first").string();
    const std::string second = (folder / "second").string();
    return "setsid -f sh " + daemon + " " + first + "; setsid -f sh -c '(sh " + daemon + " " + second +
           " &)'; while [ ! -s " + first + " ] || [ ! -s " + second + " ]; do sleep 0.05; done; ";
}

// The daemons' process ids, as they named them.
std::vector<pid_t> Daemons(const std::filesystem::path& folder)
{
    std::vector<pid_t> daemons;
    for (const char* name : {"first", "second"})
    {
        std::ifstream in(folder / name);
        pid_t pid = 0;
        if (in >> pid)
            daemons.push_back(pid);
    }
    return daemons;
}

// A process of this one's own, readable once the process has ended (-1
// when it is no longer there).
int Watch(pid_t pid)
{
    return int(::syscall(SYS_pidfd_open, pid, 0));
}

// Whether every one of the processes has ended, waiting up to limitMs.
bool AllEnded(const std::vector<int>& processes, int limitMs)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(limitMs);
    for (int process : processes)
    {
        if (process < 0)
            return false;
        pollfd wait{process, POLLIN, 0};
        const int left = int(std::chrono::duration_cast<std::chrono::milliseconds>(
                                 end - std::chrono::steady_clock::now())
                                 .count());
        if (::poll(&wait, 1, std::max(left, 0)) != 1)
            return false;
    }
    return true;
}

void Close(const std::vector<int>& processes)
{
    for (int process : processes)
        if (process >= 0)
            ::close(process);
}

// The test ends as a test does, or is ended by a signal: the session ends
// with the end its command had, and nothing the command started is left
// by the time it has ended.
TEST(TestSession, WhatTheTestStartedIsGoneOnceItEnds)
{
    struct Case
    {
        const char* name;
        std::string end; // the command's last words
        int exitCode;    // the session's (-1: a signal ended it)
    };
    const Case cases[] = {
        {"an exit", "exit 3", 3},
        {"a signal", "kill -TERM $$", -1},
    };
    for (const Case& test : cases)
    {
        SCOPED_TRACE(test.name);
        ScratchFolder folder("sv-session");
        ChildProcess session({SV_TEST_SESSION_PATH, "sh", "-c", StartDaemons(folder.path) + test.end}, {});
        ASSERT_TRUE(session.Started()) << session.Error();
        ASSERT_TRUE(session.WaitForEnd(kWaitLimitMs));
        EXPECT_EQ(test.exitCode, session.ExitCode());
        const std::vector<pid_t> daemons = Daemons(folder.path);
        ASSERT_EQ(2u, daemons.size()) << "the daemons named no process";
        // The session has already ended them, and reaped them.
        for (pid_t daemon : daemons)
        {
            const int watch = Watch(daemon);
            EXPECT_TRUE(watch < 0 && errno == ESRCH) << "daemon " << daemon << " is still there";
            if (watch >= 0)
                ::close(watch);
        }
    }
}

// CTest ends a test past its time-out with SIGKILL to the process it
// started: the command and its daemons go all the same.
TEST(TestSession, WhatTheTestStartedGoesWhenTheSessionIsKilled)
{
    ScratchFolder folder("sv-session");
    const std::string named = (folder.path / "command").string();
    ChildProcess session({SV_TEST_SESSION_PATH, "sh", "-c",
                          StartDaemons(folder.path) + "trap '' TERM; echo $$ > " + named + ".part && mv " + named +
                              ".part " + named + "; while :; do sleep 1; done"},
                         {});
    ASSERT_TRUE(session.Started()) << session.Error();
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(kWaitLimitMs);
    while (!std::filesystem::exists(named) && !session.Ended() && std::chrono::steady_clock::now() < end)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    ASSERT_TRUE(std::filesystem::exists(named)) << "the command did not start its daemons";
    std::vector<pid_t> pids = Daemons(folder.path);
    ASSERT_EQ(2u, pids.size()) << "the daemons named no process";
    pid_t command = 0;
    std::ifstream(named) >> command;
    pids.push_back(command);
    std::vector<int> processes;
    for (pid_t pid : pids)
        processes.push_back(Watch(pid));
    for (size_t i = 0; i < pids.size(); ++i)
        ASSERT_GE(processes[i], 0) << "process " << pids[i] << " is not there";

    ::kill(session.Pid(), SIGKILL);
    EXPECT_TRUE(session.WaitForEnd(kWaitLimitMs));
    EXPECT_TRUE(AllEnded(processes, kWaitLimitMs)) << "the test's processes outlived its session";
    Close(processes);
}

} // namespace SV_TEST_LOCAL
