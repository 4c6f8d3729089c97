// The tests' own child processes: a program that ignores SIGTERM, and what
// it started, are gone once it is ended; its output never reaches the
// test's own.
#include "ChildProcess.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <string>
#include <thread>

namespace SV_TEST_LOCAL
{

using WindowTest::ChildProcess;

// Whether a process of that id is still there and not yet a zombie.
bool Alive(pid_t pid)
{
    std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
    std::string stat;
    if (!std::getline(in, stat))
        return false;
    const size_t close = stat.rfind(')');
    return close != std::string::npos && close + 2 < stat.size() && stat[close + 2] != 'Z';
}

// Reads the pipe until a line shows or ten seconds pass.
std::string FirstLine(ChildProcess& child)
{
    const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (std::chrono::steady_clock::now() < limit)
    {
        const std::string& text = child.ReadOutput();
        if (const size_t end = text.find('\n'); end != std::string::npos)
            return text.substr(0, end);
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return {};
}

TEST(ChildProcess, AProgramThatIgnoresSigtermGoesWithWhatItStartedAfterTheGrace)
{
    // The shell ignores SIGTERM, starts a long sleep in its group and names it.
    ChildProcess child({"sh", "-c", "trap '' TERM; sleep 300 & echo $!; wait"}, {}, ChildProcess::Output::kPipe);
    ASSERT_TRUE(child.Started()) << child.Error();
    const std::string line = FirstLine(child);
    ASSERT_FALSE(line.empty());
    const pid_t sleeper = pid_t(std::stol(line));
    ASSERT_TRUE(Alive(sleeper));
    EXPECT_EQ(getpgid(sleeper), child.Pid()) << "its group is the program's own";

    const auto began = std::chrono::steady_clock::now();
    EXPECT_FALSE(child.End(300)) << "it ignored SIGTERM";
    EXPECT_LT(std::chrono::steady_clock::now() - began, std::chrono::seconds(5));
    EXPECT_TRUE(child.Ended());
    EXPECT_EQ(-1, child.ExitCode());
    const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (Alive(sleeper) && std::chrono::steady_clock::now() < limit)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    EXPECT_FALSE(Alive(sleeper)) << "what it started in its group went with it";
}

TEST(ChildProcess, ItsOutputGoesWhereItWasSentAndItsEnvironmentIsChanged)
{
    char folder[] = "/tmp/sv-child-XXXXXX";
    ASSERT_NE(nullptr, mkdtemp(folder));
    const std::string file = std::string(folder) + "/out.log";
    setenv("SV_CHILD_GONE", "there", 1);
    {
        ChildProcess child({"sh", "-c", "echo \"$SV_CHILD_SET${SV_CHILD_GONE-unset}\"; echo err >&2; exit 3"},
                           {"SV_CHILD_SET=set,", "SV_CHILD_GONE"}, ChildProcess::Output::kFile, file);
        ASSERT_TRUE(child.Started());
        ASSERT_TRUE(child.WaitForEnd(10000));
        EXPECT_EQ(3, child.ExitCode());
        EXPECT_TRUE(child.End()) << "ending an ended program is harmless";
    }
    unsetenv("SV_CHILD_GONE");
    std::ifstream in(file);
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ("set,unset\nerr\n", text);
    std::remove(file.c_str());
    rmdir(folder);

    ChildProcess missing({"/nonexistent/program"}, {});
    EXPECT_FALSE(missing.Started() && missing.WaitForEnd(10000) && missing.ExitCode() == 0);
}

// A pipe holds 64 KiB: a program that writes more ends all the same while
// the test does not read (the editor's journeys wait for its end first),
// and all it wrote is read, in order, on both of its outputs.
TEST(ChildProcess, AProgramThatWritesMoreThanThePipeHoldsEndsAndAllItWroteIsRead)
{
    // 4,000 numbered lines of 50 characters on standard output, every
    // hundredth also on standard error: 204,000 bytes.
    ChildProcess child({"sh", "-c",
                        "i=1000; while [ $i -lt 5000 ]; do "
                        "echo \"$i-............................................\"; "
                        "[ $((i % 100)) -eq 0 ] && echo \"$i-............................................\" >&2; "
                        "i=$((i + 1)); done; exit 4"},
                       {}, ChildProcess::Output::kPipe);
    ASSERT_TRUE(child.Started()) << child.Error();
    ASSERT_TRUE(child.WaitForEnd(60000)) << "it waits for the test to read";
    EXPECT_EQ(4, child.ExitCode());
    std::string expected;
    for (int i = 1000; i < 5000; ++i)
    {
        const std::string line = std::to_string(i) + "-............................................\n";
        expected += line;
        if (i % 100 == 0)
            expected += line;
    }
    const std::string& output = child.ReadOutput();
    EXPECT_EQ(expected.size(), output.size());
    EXPECT_TRUE(output == expected) << "the output differs from what it wrote";
}

} // namespace SV_TEST_LOCAL
