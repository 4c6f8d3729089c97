/*
 * Checks how text becomes a URI for the desktop opener, and how programs are started with the
 * right signals and environment. The opening tests swap the process-wide spawn function for a
 * recorder, so no viewer is launched and the argument lists can be compared. The spawning tests
 * start real programs; two of them run a shell script that writes what it sees to a file, which
 * the test waits for and reads back. Signal dispositions and environment variables belong to the
 * whole test process, so the tests that change them put them back or unset them.
 */
#include "platform/Shell.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

namespace SV_TEST_LOCAL
{

using namespace SV;
using namespace SV::Platform;

// Records what would be started instead of starting it.
class RecordingSpawn
{
public:
    explicit RecordingSpawn(int result = 0)
    {
        // The lambda holds this, so the recorder must stay at its address while installed.
        // Installing returns the function that was there before, which the destructor puts back;
        // nested recorders must therefore end in reverse order.
        mPrevious = SetShellSpawnFunction([this, result](const std::vector<std::string>& arguments) {
            calls.push_back(arguments);
            return result;
        });
    }
    ~RecordingSpawn() { SetShellSpawnFunction(mPrevious); }

    // One entry per spawn, in call order, with the program name as the first element.
    std::vector<std::vector<std::string>> calls;

private:
    SpawnFunction mPrevious;
};

// Gives each test a new temporary folder and removes it with its contents afterwards.
class ShellTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // mkdtemp overwrites the X's in place, so this must be a writable array and not a pointer
        // to a literal.
        char pattern[] = "/tmp/sv-shell-test-XXXXXX";
        const char* made = mkdtemp(pattern);
        ASSERT_NE(nullptr, made);
        folder = made;
    }
    void TearDown() override
    {
        // The error_code overload keeps a failed removal from throwing out of the teardown.
        std::error_code ec;
        std::filesystem::remove_all(folder, ec);
    }

    std::string MakeFile(const std::string& name)
    {
        const std::string path = folder + "/" + name;
        // The temporary stream closes at the end of this statement, so the file is complete before
        // its path is returned.
        std::ofstream(path) << "x";
        return path;
    }

    // Has no trailing slash; users add their own separator.
    std::string folder;
};

TEST(ShellUriTest, FileUrisArePercentEncoded)
{
    EXPECT_EQ("file:///tmp/plain-name_1.0~.pdf", FileUri("/tmp/plain-name_1.0~.pdf"));
    // The two UTF-8 bytes of one letter give two escapes, %C3%BC, while the slashes stay as
    // separators.
    EXPECT_EQ("file:///tmp/a%20b/%C3%BC%23%25%3F%26%3B%24%28%29%27%22%5C.pdf",
              FileUri("/tmp/a b/\xC3\xBC#%?&;$()'\"\\.pdf"));
    // Bytes that are no UTF-8 are encoded one by one.
    EXPECT_EQ("file:///x%FF%FE", FileUri("/x\xFF\xFE"));
}

TEST_F(ShellTest, WhatIsHandedToTheOpener)
{
    const std::string guide = MakeFile("User Guide #1.pdf");
    const std::string dashed = MakeFile("-rf");
    std::filesystem::create_directory(folder + "/sub");

    struct Case
    {
        std::string text;
        std::string uri;
    };
    // Expected URIs start from the canonical folder, because the temporary path may itself lead
    // through a symbolic link.
    const std::string encodedFolder = FileUri(std::filesystem::canonical(folder).string());
    // An empty uri marks a text that must be refused. In the guide's name "#1" becomes "%231": the
    // escape %23, then the digit 1.
    const Case cases[] = {
        {"http://www.example.com/support", "http://www.example.com/support"},
        {"HTTPS://example.com/?a=1;rm -rf ~ $(id)", "HTTPS://example.com/?a=1;rm -rf ~ $(id)"},
        {"mailto:support@example.com", "mailto:support@example.com"},
        {"www.example.com/help", "http://www.example.com/help"},
        {guide, encodedFolder + "/User%20Guide%20%231.pdf"},
        // A path is resolved to its absolute form first.
        {folder + "/sub/../User Guide #1.pdf", encodedFolder + "/User%20Guide%20%231.pdf"},
        // A name that looks like an option is never one: it is a URI.
        {dashed, encodedFolder + "/-rf"},
        // Refused: other schemes, missing files, control characters, nothing.
        {"javascript:alert(1)", ""},
        {"http:", ""},
        {"http://", ""},
        {"mailto:", ""},
        {folder + "/missing.pdf", ""},
        {"http://example.com/\nsecond line", ""},
        {"", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.uri, ShellOpenUri(c.text)) << c.text;

    // The space stays inside one argument; nothing splits the URI into words.
    EXPECT_EQ((std::vector<std::string>{"xdg-open", "http://x/a b"}), ShellOpenArguments("http://x/a b"));
}

TEST_F(ShellTest, ShellOpenStartsTheOpenerWithOneArgument)
{
    const std::string guide = MakeFile("guide.pdf");
    {
        // The block ends this recorder before the next one is installed.
        RecordingSpawn spawn;
        EXPECT_EQ(S_OK, ShellOpen(WideString(guide.c_str())));
        EXPECT_EQ(S_OK, ShellOpen(u"https://example.com/a b;c"));
        // Refused texts start nothing.
        EXPECT_EQ(E_FAIL, ShellOpen(u"ftp://example.com"));
        EXPECT_EQ(E_FAIL, ShellOpen(WideString()));
        // Two of the four calls reach the spawn function. This must be fatal, since the lines
        // below index both entries.
        ASSERT_EQ(2u, spawn.calls.size());
        EXPECT_EQ((std::vector<std::string>{"xdg-open", FileUri(std::filesystem::canonical(guide).string())}),
                  spawn.calls[0]);
        EXPECT_EQ((std::vector<std::string>{"xdg-open", "https://example.com/a b;c"}), spawn.calls[1]);
    }
    {
        // The opener could not be started.
        RecordingSpawn spawn(ENOENT);
        EXPECT_EQ(E_FAIL, ShellOpen(u"https://example.com"));
        // The start was attempted once, so the failure comes from the spawn result and not from a
        // refused text.
        EXPECT_EQ(1u, spawn.calls.size());
    }
}

TEST(ShellSpawnTest, SpawnReportsWhetherTheProgramStarted)
{
    EXPECT_EQ(0, SpawnProgram({"true"}));
    EXPECT_NE(0, SpawnProgram({"/nonexistent/opener", "x"}));
    EXPECT_NE(0, SpawnProgram({}));
}

// The editor ignores SIGPIPE and, for its saves, SIGXFSZ; a program it starts
// gets both back at their usual disposition.
TEST(ShellSpawnTest, TheStartedProgramDoesNotInheritIgnoredSignals)
{
    // Ignored signals stay ignored across exec, unlike handlers, so the child has them reset only
    // if the spawning code does it.
    struct sigaction ignore = {};
    ignore.sa_handler = SIG_IGN;
    struct sigaction oldPipe = {}, oldSize = {};
    ASSERT_EQ(0, ::sigaction(SIGPIPE, &ignore, &oldPipe));
    ASSERT_EQ(0, ::sigaction(SIGXFSZ, &ignore, &oldSize));

    const std::filesystem::path out =
        std::filesystem::temp_directory_path() / ("spawn-signals-" + std::to_string(::getpid()));
    // A leftover from an earlier process with the same id would end the wait below at once.
    std::filesystem::remove(out);
    const std::filesystem::path part = out.string() + ".part";
    // After -c and the script, sh takes the next arguments as $0 and $1. Writing to the .part file
    // and renaming it means the awaited name appears only with its full content. Both dispositions
    // are restored before the result is asserted, so a failure can't leave them ignored.
    const int started = SpawnProgram(
        {"sh", "-c", "grep SigIgn /proc/self/status > \"$0\" && mv \"$0\" \"$1\"", part.string(), out.string()});
    ::sigaction(SIGPIPE, &oldPipe, nullptr);
    ::sigaction(SIGXFSZ, &oldSize, nullptr);
    ASSERT_EQ(0, started);

    // The wait is bounded at 500 times 10 ms, about five seconds.
    for (int i = 0; i < 500 && !std::filesystem::exists(out); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    std::ifstream in(out);
    std::string label, maskText;
    ASSERT_TRUE(in >> label >> maskText) << "the started program wrote nothing";
    // SigIgn is a hexadecimal mask with signal n at bit n - 1: SIGPIPE, 13 on Linux, is 0x1000.
    const unsigned long long mask = std::stoull(maskText, nullptr, 16);
    EXPECT_EQ(0u, mask & (1ull << (SIGPIPE - 1))) << maskText;
    EXPECT_EQ(0u, mask & (1ull << (SIGXFSZ - 1))) << maskText;
    std::filesystem::remove(out);
}

// What the process set for itself alone reaches a started program as the
// process was given it: with its earlier value (an empty one too), or not
// at all; a second change keeps the first value given.  Everything else is
// passed on as it stands.
TEST(ShellSpawnTest, AStartedProgramGetsTheEnvironmentAsTheProcessWasGivenIt)
{
    // Four starting states: a value, no variable, an empty value, and one later changed by plain
    // setenv.
    ASSERT_EQ(0, ::setenv("SV_SPAWN_SCALE", "2", 1));
    ASSERT_EQ(0, ::unsetenv("SV_SPAWN_HIDDEN"));
    ASSERT_EQ(0, ::setenv("SV_SPAWN_EMPTY", "", 1));
    ASSERT_EQ(0, ::setenv("SV_SPAWN_KEPT", "theirs", 1));
    SetForThisProcessOnly("SV_SPAWN_SCALE", "1");
    SetForThisProcessOnly("SV_SPAWN_HIDDEN", "disable");
    SetForThisProcessOnly("SV_SPAWN_EMPTY", "mine");
    // Null removes the variable here. The given value must remain the empty one, not "mine" from
    // the call before.
    SetForThisProcessOnly("SV_SPAWN_EMPTY", nullptr);
    ASSERT_EQ(0, ::setenv("SV_SPAWN_KEPT", "changed", 1));

    EXPECT_STREQ("1", ::getenv("SV_SPAWN_SCALE")) << "the process runs with its own";
    EXPECT_STREQ("disable", ::getenv("SV_SPAWN_HIDDEN"));
    EXPECT_EQ(nullptr, ::getenv("SV_SPAWN_EMPTY"));
    EXPECT_EQ(std::optional<std::string>("2"), GivenVariable("SV_SPAWN_SCALE"));
    EXPECT_EQ(std::nullopt, GivenVariable("SV_SPAWN_HIDDEN"));
    EXPECT_EQ(std::optional<std::string>(""), GivenVariable("SV_SPAWN_EMPTY"));
    EXPECT_EQ(std::optional<std::string>("changed"), GivenVariable("SV_SPAWN_KEPT")) << "not the process's own";

    const std::filesystem::path out =
        std::filesystem::temp_directory_path() / ("spawn-environment-" + std::to_string(::getpid()));
    std::filesystem::remove(out);
    const std::filesystem::path part = out.string() + ".part";
    // The form ${NAME-unset}, without a colon, substitutes only for a missing variable, so an
    // empty one prints as nothing between two bars.
    ASSERT_EQ(0, SpawnProgram({"sh", "-c",
                               "printf '%s\\n' \"${SV_SPAWN_SCALE-unset}|${SV_SPAWN_HIDDEN-unset}|"
                               "${SV_SPAWN_EMPTY-unset}|${SV_SPAWN_KEPT-unset}\" > \"$0\" && mv \"$0\" \"$1\"",
                               part.string(), out.string()}));
    for (int i = 0; i < 500 && !std::filesystem::exists(out); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    std::ifstream in(out);
    std::string seen;
    ASSERT_TRUE(std::getline(in, seen)) << "the started program wrote nothing";
    EXPECT_EQ("2|unset||changed", seen);
    std::filesystem::remove(out);
    for (const char* name : {"SV_SPAWN_SCALE", "SV_SPAWN_HIDDEN", "SV_SPAWN_EMPTY", "SV_SPAWN_KEPT"})
        ::unsetenv(name);
}

} // namespace
