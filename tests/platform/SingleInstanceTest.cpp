// One instance per user: the hand-off message, the lock folder, and hand-offs
// between real processes (this test program started again as the other
// instance).
#include "platform/SingleInstance.h"

#include <gtest/gtest.h>

#include <glib-unix.h>
#include <glib.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

// Tests the one-instance-per-user code at three levels: the bytes of a hand-off message, the
// choice of the lock folder, and real hand-offs between processes. For the last, the test binary
// spawns itself with environment variables that name a role; a static initializer sees the role,
// plays it and exits before the test framework starts. The test process is usually the running
// instance itself, and its handler runs only while the test turns the default GLib main context.
// Waits for a child therefore have to pump that context, since a blocking wait would keep the
// child from being answered. The result comes back as an exit code, as the handler's recorded
// command lines and ids, or through the child's standard output.
extern char** environ;

namespace SV_TEST_LOCAL
{

using namespace SV::Platform;

// Both processes must use the same name, because the lock and socket files in the shared folder
// are named after it: the name plus .lock and the name plus .socket.
constexpr const char* kName = "VelunarPro49EditorTest";
// A bound on waits for other processes, so that a hang fails instead of
// blocking the run; never a measure of speed.
constexpr int kPatienceMs = 30000;

// ---------------------------------------------------------------------------
// This program as the other instance: started with SV_SINGLE_INSTANCE_ROLE
// set, it plays that part and ends before any test runs.
//
//   second  Start with SV_SINGLE_INSTANCE_COMMAND and the startup id
//           SV_SINGLE_INSTANCE_STARTUP_ID; exit 0 handed off, 10 first, 11
//           alone, 15 no answer in time.
//   first   Start (must be the first, else exit 12), write "R" to the
//           standard output, then write each command line handed over as a
//           4-byte length and its bytes, until killed.

SingleInstanceOptions HelperOptions()
{
    // The folder and both waits must be set in the environment, since atoi must not be given a
    // null pointer. The Helper constructor sets them for every child it starts.
    SingleInstanceOptions options;
    options.folder = std::getenv("SV_SINGLE_INSTANCE_FOLDER");
    options.connectWaitMs = std::atoi(std::getenv("SV_SINGLE_INSTANCE_CONNECT_WAIT"));
    options.replyWaitMs = std::atoi(std::getenv("SV_SINGLE_INSTANCE_REPLY_WAIT"));
    return options;
}

// A write to a pipe may take only part of the data, so this goes on from where the last write
// stopped. Failure ends the process with 13, a code no start result uses.
void WriteAll(int fd, const void* data, std::size_t size)
{
    const auto* p = static_cast<const char*>(data);
    while (size > 0)
    {
        const ssize_t written = write(fd, p, size);
        if (written <= 0)
            _exit(13);
        p += written;
        size -= std::size_t(written);
    }
}

// The instance is a local, so it is destroyed on return, before the caller's _exit. A second start
// that turns out to be the first thus still runs its destructor.
int RunHelper(const std::string& role)
{
    SingleInstance instance(kName, HelperOptions());
    if (role == "second")
    {
        const char* command = std::getenv("SV_SINGLE_INSTANCE_COMMAND");
        const char* startupId = std::getenv("SV_SINGLE_INSTANCE_STARTUP_ID");
        // The tests compare these exit codes by number, so a change here has to be made there too.
        // 14 is left for a result outside the four enumerators.
        switch (instance.Start(command != nullptr ? command : "", startupId != nullptr ? startupId : ""))
        {
        case InstanceStart::kHandedOff:
            return 0;
        case InstanceStart::kFirst:
            return 10;
        case InstanceStart::kAlone:
            return 11;
        case InstanceStart::kNoAnswer:
            return 15;
        }
        return 14;
    }
    if (instance.Start("") != InstanceStart::kFirst)
        return 12;
    // The length goes out in the machine's own byte order, which is enough because
    // Helper::ReadCommandLine copies it back on the same machine. An empty command line is still
    // reported, as four zero bytes.
    instance.Watch([](const Handoff& handoff) {
        const std::string& commandLine = handoff.commandLine;
        const auto length = uint32_t(commandLine.size());
        WriteAll(STDOUT_FILENO, &length, 4);
        WriteAll(STDOUT_FILENO, commandLine.data(), commandLine.size());
    });
    // Written only after Start and Watch have succeeded, so a parent that has read this byte knows
    // that the lock is held and a second start will find a running instance.
    WriteAll(STDOUT_FILENO, "R", 1);
    // Nothing quits this loop; the parent ends the process with SIGKILL.
    GMainLoop* loop = g_main_loop_new(nullptr, FALSE);
    g_main_loop_run(loop);
    return 0;
}

// Runs during static initialization, before main. Code reached from here must not use globals of
// this file that are initialized later, such as kFFFD; kName is a compile-time constant and so is
// ready. _exit then skips main as well as the destructors of static objects.
const bool kIsHelper = [] {
    const char* role = std::getenv("SV_SINGLE_INSTANCE_ROLE");
    if (role == nullptr)
        return false;
    std::fflush(stdout);
    _exit(RunHelper(role));
}();

// ---------------------------------------------------------------------------
// Support

std::vector<uint8_t> Message(uint32_t length, const std::string& text)
{
    // The length is passed separately from the text so that a test can state a wrong one: length
    // 10 with the text 12345 makes a message cut short by five bytes.
    std::vector<uint8_t> bytes(4 + text.size());
    // Lowest byte first, whatever the machine's own order: 26 becomes 1A 00 00 00, and 65536
    // becomes 00 00 01 00.
    for (int i = 0; i < 4; ++i)
        bytes[std::size_t(i)] = uint8_t(length >> (8 * i));
    std::copy(text.begin(), text.end(), bytes.begin() + 4);
    return bytes;
}

// A message of the fields, each a length (as given) and its bytes.
std::vector<uint8_t> Message(std::initializer_list<std::pair<uint32_t, std::string>> fields)
{
    // The fields simply follow one another without a count or a separator. {1, "e"} and {2, "ab"}
    // give 01 00 00 00 65 02 00 00 00 61 62, eleven bytes.
    std::vector<uint8_t> bytes;
    for (const auto& [length, text] : fields)
    {
        const std::vector<uint8_t> field = Message(length, text);
        bytes.insert(bytes.end(), field.begin(), field.end());
    }
    return bytes;
}

// The reader on an exact-size heap copy, so that a read past the end is caught.
std::optional<Handoff> ReadAll(const std::vector<uint8_t>& message)
{
    const std::unique_ptr<uint8_t[]> copy(new uint8_t[message.size() + 1]);
    std::copy(message.begin(), message.end(), copy.get());
    return ReadHandoffMessage(std::span<const uint8_t>(copy.get(), message.size()));
}

// The command line the reader takes from a message without an id.
std::optional<std::string> Read(const std::vector<uint8_t>& message)
{
    const std::optional<Handoff> handoff = ReadAll(message);
    if (!handoff)
        return std::nullopt;
    // A message that unexpectedly carries an id fails the calling test here, but the command line
    // is still returned for the caller's own comparison.
    EXPECT_EQ("", handoff->startupId);
    return handoff->commandLine;
}

const std::string kFFFD = "\xEF\xBF\xBD";

// Turns the default main context until done holds; false when it does not
// within kPatienceMs.
bool PumpUntil(const std::function<bool()>& done)
{
    // The condition is tested before the deadline and before any turn, so one that already holds
    // succeeds without dispatching anything. The steady clock keeps changes of the system time out
    // of the limit.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kPatienceMs);
    while (!done())
    {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        // The turn must not block: conditions such as a child's exit or a closed connection are
        // polled and would not wake the context. The short sleep, taken only when nothing was
        // dispatched, avoids a busy loop.
        if (!g_main_context_iteration(nullptr, FALSE))
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

// This test program started as the other instance.
class Helper
{
public:
    // Starts the child at once and returns without waiting for it. A test that needs the child to
    // have got somewhere must synchronize itself, by reading its output, polling a socket or
    // waiting for its exit.
    Helper(const std::string& role, const std::string& folder, const std::string& commandLine = std::string(),
           int connectWaitMs = kPatienceMs, int replyWaitMs = kPatienceMs, const std::string& startupId = std::string())
    {
        std::vector<std::string> variables = {"SV_SINGLE_INSTANCE_ROLE=" + role,
                                              "SV_SINGLE_INSTANCE_FOLDER=" + folder,
                                              "SV_SINGLE_INSTANCE_COMMAND=" + commandLine,
                                              "SV_SINGLE_INSTANCE_STARTUP_ID=" + startupId,
                                              "SV_SINGLE_INSTANCE_CONNECT_WAIT=" + std::to_string(connectWaitMs),
                                              "SV_SINGLE_INSTANCE_REPLY_WAIT=" + std::to_string(replyWaitMs)};
        // Inherited variables with the helper prefix, 19 characters long, are left out so that the
        // child cannot see two values for one name. Everything else is passed on unchanged.
        for (char** entry = environ; *entry != nullptr; ++entry)
            if (std::strncmp(*entry, "SV_SINGLE_INSTANCE_", 19) != 0)
                variables.emplace_back(*entry);
        // These pointers refer to the strings in variables, so that vector must be complete before
        // this loop and must stay alive until the spawn has returned.
        std::vector<char*> envp;
        for (std::string& variable : variables)
            envp.push_back(variable.data());
        envp.push_back(nullptr);

        int pipeEnds[2] = {-1, -1};
        // Close-on-exec keeps both pipe ends out of every child started later. The copy that dup2
        // makes on standard output does not have the flag, so it is the one end that survives in
        // this child.
        EXPECT_EQ(0, pipe2(pipeEnds, O_CLOEXEC));
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, pipeEnds[1], STDOUT_FILENO);
        // The link leads to the running test binary wherever it lies. The argument list holds only
        // the program name, so the test run's own flags are not passed on.
        char program[] = "/proc/self/exe";
        char* argv[] = {program, nullptr};
        EXPECT_EQ(0, posix_spawn(&pid, program, &actions, nullptr, argv, envp.data()));
        posix_spawn_file_actions_destroy(&actions);
        // With the parent's write end closed, the child holds the last one, and its end shows up
        // as end of file. Otherwise ReadOutput would sit out its whole time limit after a child's
        // death.
        close(pipeEnds[1]);
        output = pipeEnds[0];
    }

    // A test that stops early at a failed assertion still leaves no process behind. The checks
    // matter: kill with pid -1 would signal every process it may, and the number of a child
    // already reaped may belong to another process.
    ~Helper()
    {
        if (pid > 0 && !exited)
        {
            kill(pid, SIGKILL);
            waitpid(pid, nullptr, 0);
        }
        if (output >= 0)
            close(output);
    }

    // Whether it has ended (reaped without blocking).
    bool HasExited()
    {
        // A child can be reaped only once, so the result is remembered and later calls do not ask
        // the system again.
        if (!exited)
        {
            int status = 0;
            if (waitpid(pid, &status, WNOHANG) == pid)
            {
                exited = true;
                // Death by a signal is mapped above 128, as shells do: SIGKILL, number 9, gives
                // 137 and so cannot pass for one of the helper's own codes.
                exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
            }
        }
        return exited;
    }

    // The exit code, the main context turning meanwhile; -1 when it does not
    // end in time.
    int WaitForExit() { return PumpUntil([this] { return HasExited(); }) ? exitCode : -1; }

    // Waits for the end as well, because the kernel drops the child's lock only when its
    // descriptors are closed. A start made straight after the signal could still find the lock
    // held.
    void Kill()
    {
        kill(pid, SIGKILL);
        WaitForExit();
    }

    // Exactly size bytes of its standard output; empty when they do not come
    // in time.
    std::string ReadOutput(std::size_t size)
    {
        // One read may bring only part of the data, hence the loop. Asking for no more than what
        // is missing leaves the bytes of the next report in the pipe. The time limit applies to
        // each wait, not to the whole call.
        std::string text;
        while (text.size() < size)
        {
            pollfd entry = {output, POLLIN, 0};
            if (poll(&entry, 1, kPatienceMs) != 1)
                return std::string();
            char buffer[4096];
            const ssize_t got = read(output, buffer, std::min(sizeof buffer, size - text.size()));
            if (got <= 0)
                return std::string();
            text.append(buffer, std::size_t(got));
        }
        return text;
    }

    // One command line the first instance reports.
    std::string ReadCommandLine()
    {
        // A missing length gives a marker instead of an empty string, because an empty command
        // line is a valid report.
        const std::string length = ReadOutput(4);
        if (length.size() != 4)
            return "<nothing>";
        uint32_t size = 0;
        std::memcpy(&size, length.data(), 4);
        return ReadOutput(size);
    }

private:
    // Stays -1 when the spawn fails, which tells the destructor that there is nothing to kill.
    pid_t pid = -1;
    int output = -1;
    bool exited = false;
    // Means something only once exited is true.
    int exitCode = -1;
};

// A raw connection to the running instance's socket.
int Connect(const std::string& socketPath)
{
    const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un address = {};
    address.sun_family = AF_UNIX;
    // The address was zeroed and at most its size less one is copied, so the path stays
    // terminated.
    std::strncpy(address.sun_path, socketPath.c_str(), sizeof address.sun_path - 1);
    if (connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0)
    {
        close(fd);
        return -1;
    }
    return fd;
}

// Whether the peer has closed the connection (after at most one byte it
// sent, which reply receives).
bool PeerClosed(int fd, char* reply = nullptr)
{
    // Looks without waiting, so it can serve as a PumpUntil condition while the same thread also
    // runs the instance under test.
    pollfd entry = {fd, POLLIN, 0};
    if (poll(&entry, 1, 0) != 1)
        return false;
    char byte = 0;
    const ssize_t got = recv(fd, &byte, 1, MSG_DONTWAIT);
    if (got == 1)
    {
        if (reply != nullptr)
            *reply = byte;
        // After a byte has arrived, looks again for the end. With the byte 1 and the close both
        // there, reply becomes 1 and the result is true. If the close comes later, this call gives
        // false, but the caller's variable keeps the 1 for the next round.
        return PeerClosed(fd, nullptr);
    }
    // Zero bytes mean an orderly end. An error other than EAGAIN counts as closed too: Linux
    // reports ECONNRESET when the other side closes with our bytes still unread.
    return got == 0 || (got < 0 && errno != EAGAIN);
}

// Gives each test a folder of its own, so that its lock and socket cannot meet those of another
// test or of a program the user is running.
class SingleInstanceTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A writable array, because mkdtemp replaces the X characters in place. The folder it
        // makes is open to its owner only.
        char pattern[] = "/tmp/sv-single-instance-XXXXXX";
        const char* made = mkdtemp(pattern);
        ASSERT_NE(nullptr, made);
        folder = made;
    }
    void TearDown() override
    {
        // The error code overload keeps a failed removal from throwing. The instances are locals
        // of the test body and so are destroyed before this runs.
        std::error_code ec;
        std::filesystem::remove_all(folder, ec);
    }

    // The waits are generous so that a slow machine does not fail a test. Only the time a peer
    // gets to finish its message varies: tests that want a stalled peer dropped pass 100 ms.
    SingleInstanceOptions Options(int readTimeLimitMs = kPatienceMs)
    {
        SingleInstanceOptions options;
        options.folder = folder;
        options.connectWaitMs = kPatienceMs;
        options.replyWaitMs = kPatienceMs;
        options.readTimeLimitMs = readTimeLimitMs;
        return options;
    }

    // A handler that keeps the command lines in received and the startup
    // ids in receivedIds.
    SingleInstance::HandoffHandler Collect()
    {
        // The handler holds a pointer to the fixture, which outlives the instances in the test
        // bodies. Both lists grow together, so equal indexes belong to the same hand-off.
        return [this](const Handoff& handoff) {
            received.push_back(handoff.commandLine);
            receivedIds.push_back(handoff.startupId);
        };
    }

    std::string folder;
    std::vector<std::string> received;
    std::vector<std::string> receivedIds;
};

// ---------------------------------------------------------------------------
// The message

TEST(HandoffMessageTest, TheReaderTakesExactlyOneWholeMessageOfAtMost64KiB)
{
    const std::string longest(kHandoffMaxTextBytes, 'a');
    struct Case
    {
        const char* name;
        std::vector<uint8_t> message;
        std::optional<std::string> text;
    };
    // The editor path with its option is 26 bytes long: a stated 26 is taken whole, while 27
    // promises a byte that is not there and is refused. The row with a zero byte gives its size
    // explicitly, since a string built from the bare literal would stop at that byte.
    const Case cases[] = {
        {"a command line", Message(27, "/usr/bin/editor --open a.x"), std::nullopt},
        {"exact", Message(26, "/usr/bin/editor --open a.x"), "/usr/bin/editor --open a.x"},
        {"empty: only the window", Message(0, ""), ""},
        {"nothing", {}, std::nullopt},
        {"a cut length", {3, 0, 0}, std::nullopt},
        {"a cut text", Message(10, "12345"), std::nullopt},
        {"bytes after the text", Message(3, "abcd"), std::nullopt},
        {"a huge length", Message(0xFFFFFFFFu, "abc"), std::nullopt},
        {"the longest", Message(uint32_t(longest.size()), longest), longest},
        {"one byte longer", Message(uint32_t(longest.size() + 1), longest + "a"), std::nullopt},
        {"a zero byte inside", Message(3, std::string("a\0b", 3)), std::nullopt},
    };
    // A refused message is nullopt, which differs from the empty text of a valid message that only
    // asks for the window.
    for (const Case& c : cases)
        EXPECT_EQ(c.text, Read(c.message)) << c.name;
}

TEST(HandoffMessageTest, IllFormedUtf8IsReplacedByU_FFFDOncePerMaximalPart)
{
    // A maximal part is the longest start of a valid sequence. E2 82 before x is one such start,
    // so both bytes give one replacement and the x survives. In E0 80 AF the 80 may not follow E0,
    // so each byte stands alone and gives three.
    const std::pair<std::string, std::string> cases[] = {
        {"caf\xC3\xA9 \xE2\x99\xAA \xF0\x9F\x8E\xB9", "caf\xC3\xA9 \xE2\x99\xAA \xF0\x9F\x8E\xB9"},
        {"\x80", kFFFD},
        {"\xFF\xFE", kFFFD + kFFFD},
        {"a\xC3", "a" + kFFFD},
        {"\xE2\x82x", kFFFD + "x"},
        {"\xF0\x9F\x8E", kFFFD},
        {"\xC0\xAF", kFFFD + kFFFD},               // overlong
        {"\xE0\x80\xAF", kFFFD + kFFFD + kFFFD},   // overlong
        {"\xED\xA0\x80", kFFFD + kFFFD + kFFFD},   // a surrogate
        {"\xF4\x90\x80\x80", kFFFD + kFFFD + kFFFD + kFFFD}, // above U+10FFFF
        {"\xF4\x8F\xBF\xBF", "\xF4\x8F\xBF\xBF"},  // U+10FFFF
        {"\xC3\xA9\xC3", "\xC3\xA9" + kFFFD},
    };
    for (const auto& [text, expected] : cases)
        EXPECT_EQ(expected, Read(Message(uint32_t(text.size()), text))) << text;
}

TEST(HandoffMessageTest, AnEncodedCommandLineReadsBackAndTooLongAOneIsRefused)
{
    // Covers both ends of the allowed range, the empty text and the longest one; the check after
    // the loop is one byte beyond it.
    for (const std::string& text : {std::string(), std::string("editor \"a b\" \xC3\xA9"),
                                    std::string(kHandoffMaxTextBytes, 'x')})
    {
        const std::optional<std::vector<uint8_t>> message = EncodeHandoffMessage(text);
        ASSERT_TRUE(message.has_value());
        EXPECT_EQ(text, Read(*message));
    }
    EXPECT_FALSE(EncodeHandoffMessage(std::string(kHandoffMaxTextBytes + 1, 'x')).has_value());
}

TEST(HandoffMessageTest, AStartupIdFollowsTheCommandLineWithinItsBoundsOrTheMessageIsRefused)
{
    const std::string id = "kickoff-1234-host-velunar_TIME87654321";
    const std::string longestId(kHandoffMaxStartupIdBytes, 'i');
    // The longest command line that fits beside an id of that length.
    const std::string fitting(kHandoffMaxMessageBytes - 8 - id.size(), 'c');
    struct Case
    {
        const char* name;
        std::vector<uint8_t> message;
        std::optional<Handoff> handoff;
    };
    // The id has 38 bytes and the two length fields take 8, so the fitting command line is the
    // message limit less 46, and one more byte is refused. No id is expressed by leaving the field
    // out, never by a zero length. The literal with FF is split because the b after it would
    // otherwise be read as another hexadecimal digit.
    const Case cases[] = {
        {"an id", Message({{6, "editor"}, {uint32_t(id.size()), id}}), Handoff{"editor", id}},
        {"an id, no command line", Message({{0, ""}, {uint32_t(id.size()), id}}), Handoff{"", id}},
        {"no id", Message({{6, "editor"}}), Handoff{"editor", ""}},
        {"the longest id", Message({{1, "e"}, {uint32_t(longestId.size()), longestId}}), Handoff{"e", longestId}},
        {"64 KiB in all", Message({{uint32_t(fitting.size()), fitting}, {uint32_t(id.size()), id}}),
         Handoff{fitting, id}},
        {"one byte over 64 KiB", Message({{uint32_t(fitting.size() + 1), fitting + "c"}, {uint32_t(id.size()), id}}),
         std::nullopt},
        {"an id one byte too long", Message({{1, "e"}, {uint32_t(longestId.size() + 1), longestId + "i"}}),
         std::nullopt},
        {"an empty id field", Message({{1, "e"}, {0, ""}}), std::nullopt},
        {"a cut id length", Message({{1, "e"}, {uint32_t(id.size()), ""}}), std::nullopt},
        {"a partial length field", {1, 0, 0, 0, 'e', 3, 0}, std::nullopt},
        {"a cut id", Message({{1, "e"}, {uint32_t(id.size() + 1), id}}), std::nullopt},
        {"bytes after the id", Message({{1, "e"}, {2, "abc"}}), std::nullopt},
        {"a third field", Message({{1, "e"}, {2, "ab"}, {2, "cd"}}), std::nullopt},
        {"a control character in the id", Message({{1, "e"}, {5, "ab\ncd"}}), std::nullopt},
        {"a zero byte in the id", Message({{1, "e"}, {3, std::string("a\0b", 3)}}), std::nullopt},
        {"ill-formed UTF-8 in the id", Message({{1, "e"}, {3, "a\xFF" "b"}}), std::nullopt},
        {"a zero byte in the command line", Message({{3, std::string("a\0b", 3)}, {2, "id"}}), std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.handoff, ReadAll(c.message)) << c.name;

    // What the encoder makes reads back; what would not, it refuses.
    for (const Handoff& handoff : {Handoff{"editor a.x", id}, Handoff{"", "caf\xC3\xA9_TIME1"}, Handoff{fitting, id},
                                   Handoff{"editor", ""}, Handoff{"e", longestId}})
    {
        const std::optional<std::vector<uint8_t>> message = EncodeHandoffMessage(handoff.commandLine, handoff.startupId);
        ASSERT_TRUE(message.has_value()) << handoff.startupId;
        EXPECT_EQ(handoff, ReadAll(*message));
    }
    // Without an id the message is the command line's alone.
    EXPECT_EQ(Message(6, "editor"), EncodeHandoffMessage("editor", ""));
    // One byte more than fits beside this id, so the limit holds for the whole message and not
    // just for each field.
    EXPECT_FALSE(EncodeHandoffMessage(fitting + "c", id).has_value());
    // The check and the encoder must agree on what is refused: too long, a control character
    // including DEL (7F), or ill-formed UTF-8. An id is not repaired with replacement characters
    // as a command line is.
    for (const std::string& unusable : {longestId + "i", std::string("a\tb"), std::string("\xC3"),
                                        std::string("a\x7F")})
    {
        EXPECT_FALSE(IsUsableStartupId(unusable)) << unusable;
        EXPECT_FALSE(EncodeHandoffMessage("editor", unusable).has_value()) << unusable;
    }
}

TEST(StartupIdTimeTest, TheDecimalTimeAfterTheLastTIMEEndsTheId)
{
    // 0 stands for no usable time, so an explicit 0 and a missing number look alike. Only plain
    // decimal digits up to the very end count; blanks and signs, which strtoul would accept, give
    // 0. A bad last marker does not fall back to an earlier one: _TIME12_TIMEx gives 0, not 12.
    const std::pair<std::string, uint32_t> cases[] = {
        {"kwin-1234-host-velunar_TIME87654321", 87654321u},
        {"gnome-shell/velunar/2367-5-host_TIME4294967295", 4294967295u},
        {"a_TIME5_TIME77", 77u},            // the last one counts
        {"_TIME0012", 12u},
        {"", 0u},
        {"no-time-here", 0u},
        {"host_TIME", 0u},                  // no number
        {"host_TIME0", 0u},                 // no time
        {"host_TIME4294967296", 0u},        // beyond 32 bits
        {"host_TIME12x", 0u},               // something after it
        {"host_TIME 12", 0u},
        {"host_TIME-12", 0u},
        {"host_TIME+12", 0u},
        {"host_TIME0x1F", 0u},              // no hexadecimal
        {"host_time12", 0u},
        {"host_TIME12_TIMEx", 0u},          // the last one has none
    };
    for (const auto& [id, time] : cases)
        EXPECT_EQ(time, StartupIdTime(id)) << id;
}

// ---------------------------------------------------------------------------
// The folder

TEST(SingleInstanceFolderTest, TheRuntimeFolderElseAPrivateFolderOfOurs)
{
    // The process id in the name keeps test runs at the same time from sharing a folder in /tmp.
    const std::string name = "SvFolderTest" + std::to_string(getpid());
    const std::string privateFolder = "/tmp/" + name + "-" + std::to_string(geteuid());
    const char* saved = std::getenv("XDG_RUNTIME_DIR");
    // Copied, because the setenv calls below may invalidate the pointer that getenv returned.
    const std::string savedValue = saved != nullptr ? saved : "";
    char pattern[] = "/tmp/sv-runtime-XXXXXX";
    const std::string runtime = mkdtemp(pattern);

    setenv("XDG_RUNTIME_DIR", runtime.c_str(), 1);
    EXPECT_EQ(runtime, SingleInstanceFolder(name));

    // A runtime folder others may enter is not used.
    chmod(runtime.c_str(), 0755);
    EXPECT_EQ(privateFolder, SingleInstanceFolder(name));
    struct stat info = {};
    // lstat does not follow links, so this shows that the path itself is a folder.
    ASSERT_EQ(0, lstat(privateFolder.c_str(), &info));
    EXPECT_TRUE(S_ISDIR(info.st_mode));
    EXPECT_EQ(0700u, info.st_mode & 0777);
    // Used again as it is.
    EXPECT_EQ(privateFolder, SingleInstanceFolder(name));

    // A private folder others may enter, or a link in its place, is refused.
    chmod(privateFolder.c_str(), 0777);
    // An empty result means that no acceptable folder was found.
    EXPECT_EQ("", SingleInstanceFolder(name));
    rmdir(privateFolder.c_str());
    ASSERT_EQ(0, symlink(runtime.c_str(), privateFolder.c_str()));
    // The link's target is made private again and the runtime variable removed. The private path
    // is then the one to be tried, and the link itself is the only reason left to refuse it.
    chmod(runtime.c_str(), 0700);
    unsetenv("XDG_RUNTIME_DIR");
    EXPECT_EQ("", SingleInstanceFolder(name));

    unlink(privateFolder.c_str());
    rmdir(runtime.c_str());
    // When the variable was not set at the start, the unsetenv above has already restored that
    // state.
    if (saved != nullptr)
        setenv("XDG_RUNTIME_DIR", savedValue.c_str(), 1);
}

// ---------------------------------------------------------------------------
// Hand-offs between processes

TEST_F(SingleInstanceTest, ASecondStartHandsItsExactCommandLineToTheRunningInstanceAndEndsWith0)
{
    SingleInstance first(kName, Options());
    ASSERT_EQ(InstanceStart::kFirst, first.Start("first"));
    // From here on hand-offs are served whenever the main context turns, which WaitForExit does
    // while the child waits for its answer.
    first.Watch(Collect());

    const std::string commandLines[] = {
        "/usr/bin/velunar-editor --open \"My Presets/Lead \xE2\x99\xAA.vp49\" 'x'  \\ end",
        // Nothing to hand over: the running instance only shows its window.
        "",
        // Too long to hand over: the window all the same.
        std::string(kHandoffMaxTextBytes + 10, 'z'),
    };
    for (const std::string& commandLine : commandLines)
    {
        // The children run one after another, so the order in received is the order of the command
        // lines.
        Helper second("second", folder, commandLine);
        EXPECT_EQ(0, second.WaitForExit());
    }
    // Stops the test before the indexing below could reach past the end.
    ASSERT_EQ(3u, received.size());
    EXPECT_EQ(commandLines[0], received[0]);
    EXPECT_EQ("", received[1]);
    EXPECT_EQ("", received[2]);
}

TEST_F(SingleInstanceTest, ASecondStartHandsTheLaunchersStartupIdOverWithItsCommandLine)
{
    SingleInstance first(kName, Options());
    ASSERT_EQ(InstanceStart::kFirst, first.Start("first"));
    first.Watch(Collect());

    const std::string id = "launcher-42-host_TIME123456";
    struct Start
    {
        std::string commandLine;
        std::string startupId;
    };
    // The second command line would fit in a message alone, but not with an id beside it, so the
    // text is given up and the id kept. The tab in the third id makes it unusable, so there the id
    // is given up and the text kept.
    const Start starts[] = {
        {"editor a.vp49", id},
        // Too long to hand over beside the id: the window all the same, with
        // the launcher's time.
        {std::string(kHandoffMaxTextBytes, 'z'), id},
        // An id that cannot be handed over: the command line without it.
        {"editor b.vp49", "bad\tid_TIME5"},
    };
    for (const Start& start : starts)
    {
        Helper second("second", folder, start.commandLine, kPatienceMs, kPatienceMs, start.startupId);
        EXPECT_EQ(0, second.WaitForExit());
    }
    EXPECT_EQ((std::vector<std::string>{"editor a.vp49", "", "editor b.vp49"}), received);
    EXPECT_EQ((std::vector<std::string>{id, id, ""}), receivedIds);
}

TEST_F(SingleInstanceTest, AStartDuringTheRunningInstancesStartUpIsHandedOverOnceItWatches)
{
    SingleInstance first(kName, Options());
    ASSERT_EQ(InstanceStart::kFirst, first.Start("first"));
    // Still loading its resources: not watching yet.
    Helper second("second", folder, "editor during start-up");
    // The listening socket becomes readable when a connection is pending. poll does not turn the
    // main context, so nothing is accepted or answered yet and the child must still be waiting.
    pollfd entry = {first.GetListenSocket(), POLLIN, 0};
    ASSERT_EQ(1, poll(&entry, 1, kPatienceMs)) << "the second start never connected";
    EXPECT_FALSE(second.HasExited());

    first.Watch(Collect());
    EXPECT_EQ(0, second.WaitForExit());
    ASSERT_EQ(1u, received.size());
    EXPECT_EQ("editor during start-up", received[0]);
}

TEST_F(SingleInstanceTest, AStalledPeerHoldsUpNoOtherAndMalformedOrOversizedOnesAreDropped)
{
    // The stalled peer is given all the time there is: a reader that waited
    // for it would serve nobody else meanwhile.
    SingleInstance first(kName, Options(kPatienceMs));
    ASSERT_EQ(InstanceStart::kFirst, first.Start("first"));
    first.Watch(Collect());

    const int stalled = Connect(first.GetSocketPath());
    ASSERT_GE(stalled, 0);
    // Half of a four-byte length field, with the connection left open: the reader cannot yet know
    // how much is to come.
    ASSERT_EQ(2, send(stalled, "\x05\x00", 2, MSG_NOSIGNAL));

    const int malformed = Connect(first.GetSocketPath());
    ASSERT_GE(malformed, 0);
    // States three bytes and carries six, so the surplus makes it malformed although nothing is
    // missing.
    const std::vector<uint8_t> bad = Message(3, "abcdef");
    ASSERT_EQ(ssize_t(bad.size()), send(malformed, bad.data(), bad.size(), MSG_NOSIGNAL));
    // Closes only the sending direction, which marks the end of the message while an answer could
    // still be received.
    shutdown(malformed, SHUT_WR);

    const int oversized = Connect(first.GetSocketPath());
    ASSERT_GE(oversized, 0);
    const std::string flood(kHandoffMaxMessageBytes + 8, 'a');
    // Must not block, because the reader runs on this same thread and takes nothing until the
    // context turns. The count is not checked, since the instance may accept only part of the
    // flood.
    send(oversized, flood.data(), flood.size(), MSG_NOSIGNAL | MSG_DONTWAIT);

    Helper second("second", folder, "editor after a stalled peer");
    EXPECT_EQ(0, second.WaitForExit());
    EXPECT_EQ(std::vector<std::string>{"editor after a stalled peer"}, received);
    // Still connected after another start was served, so that start was answered beside the
    // stalled peer and not because it had been dropped.
    EXPECT_FALSE(PeerClosed(stalled));

    // The malformed and the oversized peer are closed without an answer.
    for (const int fd : {malformed, oversized})
    {
        char reply = 0;
        EXPECT_TRUE(PumpUntil([&] { return PeerClosed(fd, &reply); }));
        // reply keeps its initial 0 only if no byte came before the close.
        EXPECT_EQ(0, reply);
        close(fd);
    }
    close(stalled);
    EXPECT_EQ(1u, received.size());
}

TEST_F(SingleInstanceTest, APeerThatDoesNotFinishItsMessageInTimeIsDropped)
{
    SingleInstance first(kName, Options(100));
    ASSERT_EQ(InstanceStart::kFirst, first.Start("first"));
    first.Watch(Collect());
    const int stalled = Connect(first.GetSocketPath());
    ASSERT_GE(stalled, 0);
    // Promises five bytes and sends three, without closing the sending side, so nothing but the
    // time limit can end the wait.
    const std::vector<uint8_t> part = Message(5, "abc");
    ASSERT_EQ(ssize_t(part.size()), send(stalled, part.data(), part.size(), MSG_NOSIGNAL));

    char reply = 0;
    EXPECT_TRUE(PumpUntil([&] { return PeerClosed(stalled, &reply); }));
    EXPECT_EQ(0, reply);
    EXPECT_TRUE(received.empty());
    close(stalled);
}

TEST_F(SingleInstanceTest, AStartFindingEveryPeerSlotStalledWaitsUntilTheyAreDroppedAndIsAnswered)
{
    // Stalled peers are dropped soon; the main context turns only when the
    // test says, so they are all still held when the late start connects.
    SingleInstance first(kName, Options(100));
    ASSERT_EQ(InstanceStart::kFirst, first.Start("first"));
    first.Watch(Collect());

    // Has to match the number of peers the instance holds at once. With fewer stalled peers the
    // late start would find a free slot and its waiting would not be tested.
    constexpr int kSlots = 8;
    std::vector<int> stalled;
    for (int i = 0; i < kSlots; ++i)
    {
        stalled.push_back(Connect(first.GetSocketPath()));
        ASSERT_GE(stalled.back(), 0);
        ASSERT_EQ(2, send(stalled.back(), "\x05\x00", 2, MSG_NOSIGNAL));
    }
    // One turn takes them all in.
    g_main_context_iteration(nullptr, FALSE);
    // No pending connection is left, so all eight have been accepted. This must hold before the
    // late one connects, or it could take one of their places.
    pollfd waiting = {first.GetListenSocket(), POLLIN, 0};
    ASSERT_EQ(0, poll(&waiting, 1, 0)) << "the stalled peers were not all taken in";

    // The connection succeeds without being accepted, because the kernel queues it on the
    // listening socket.
    const int late = Connect(first.GetSocketPath());
    ASSERT_GE(late, 0);
    const std::optional<std::vector<uint8_t>> message = EncodeHandoffMessage("late start");
    ASSERT_EQ(ssize_t(message->size()), send(late, message->data(), message->size(), MSG_NOSIGNAL));
    shutdown(late, SHUT_WR);

    char reply = 0;
    // Turning the context lets the 100 ms limits run out; that frees the slots, and the queued
    // connection can then be taken and answered.
    EXPECT_TRUE(PumpUntil([&] { return PeerClosed(late, &reply); }));
    // The instance's answer is a single byte of value 1. A 0 here would mean that the connection
    // closed without one.
    EXPECT_EQ(1, reply) << "the late start was closed unanswered";
    EXPECT_EQ(std::vector<std::string>{"late start"}, received);
    close(late);
    for (const int fd : stalled)
    {
        char stalledReply = 0;
        EXPECT_TRUE(PumpUntil([&] { return PeerClosed(fd, &stalledReply); }));
        EXPECT_EQ(0, stalledReply);
        close(fd);
    }
}

TEST_F(SingleInstanceTest, ASecondStartWithoutTheAnswerNeverEndsWith0)
{
    // Something holds the lock and listens, but never answers: it either
    // closes each connection unread (then the second start tries again
    // and, still unanswered, starts on its own) or leaves it waiting (then
    // the second start says so and ends with an error).
    struct Case
    {
        bool closeUnread;
        int exitCode;
    };
    // 11 is the helper's code for starting on its own, 15 the one for no answer in time.
    for (const Case c : {Case{true, 11}, Case{false, 15}})
    {
        SCOPED_TRACE(c.closeUnread ? "closed unread" : "left waiting");
        // Close-on-exec matters for the lock: a flock belongs to the open file, so a child that
        // inherited the descriptor would keep it held after the test closes its own.
        const int lock = open((folder + "/" + kName + ".lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
        ASSERT_GE(lock, 0);
        ASSERT_EQ(0, flock(lock, LOCK_EX | LOCK_NB));
        const std::string socketPath = folder + "/" + kName + ".socket";
        // Non-blocking, so that the accept loop below ends when no connection is pending instead
        // of stopping the whole test.
        const int listening = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
        sockaddr_un address = {};
        address.sun_family = AF_UNIX;
        std::strncpy(address.sun_path, socketPath.c_str(), sizeof address.sun_path - 1);
        ASSERT_EQ(0, bind(listening, reinterpret_cast<const sockaddr*>(&address), sizeof address));
        ASSERT_EQ(0, listen(listening, 8));
        int connections = 0;
        // The callback gets a pointer to this pair, so the source must be removed before the pair
        // goes out of scope at the end of the round.
        std::pair<int, int*> closer = {listening, &connections};
        // 0 marks that no source was added; GLib's source ids are greater than 0. Without a
        // source, connections stay queued and unanswered.
        const unsigned watch = c.closeUnread
                                   ? g_unix_fd_add(
                                         listening, G_IO_IN,
                                         [](gint, GIOCondition, gpointer data) -> gboolean
                                         {
                                             auto* state = static_cast<std::pair<int, int*>*>(data);
                                             for (int fd; (fd = accept(state->first, nullptr, nullptr)) >= 0;)
                                             {
                                                 close(fd);
                                                 ++*state->second;
                                             }
                                             return G_SOURCE_CONTINUE;
                                         },
                                         &closer)
                                   : 0;

        // Both waits are cut to 50 ms, since no answer will come and the child would otherwise sit
        // out the full patience.
        Helper second("second", folder, "nobody answers", 50, 50);
        EXPECT_EQ(c.exitCode, second.WaitForExit());
        if (c.closeUnread)
        {
            EXPECT_GE(connections, 1);
        }
        if (watch != 0)
            g_source_remove(watch);
        close(listening);
        // Closing a Unix socket leaves its file behind, and the next round's bind would fail on an
        // existing path. Closing the lock file then releases the lock for that round.
        unlink(socketPath.c_str());
        close(lock);
    }
}

TEST_F(SingleInstanceTest, AKilledInstanceLeavesNothingThatStopsTheNextStart)
{
    {
        Helper killed("first", folder);
        // Without this wait the second child could take the lock before the first one has it, and
        // would then exit with 10.
        ASSERT_EQ("R", killed.ReadOutput(1));
        Helper second("second", folder, "to the first child");
        EXPECT_EQ(0, second.WaitForExit());
        EXPECT_EQ("to the first child", killed.ReadCommandLine());
        // SIGKILL runs no destructor, so the socket file stays, while the kernel releases the
        // lock.
        killed.Kill();
    }
    // The killed instance's socket file is still there.
    struct stat info = {};
    ASSERT_EQ(0, lstat((folder + "/" + kName + ".socket").c_str(), &info));
    ASSERT_TRUE(S_ISSOCK(info.st_mode));

    SingleInstance next(kName, Options());
    // The leftover socket file must not count as a running instance: the free lock decides who is
    // first.
    ASSERT_EQ(InstanceStart::kFirst, next.Start("next"));
    next.Watch(Collect());
    Helper second("second", folder, "to the next one");
    EXPECT_EQ(0, second.WaitForExit());
    EXPECT_EQ(std::vector<std::string>{"to the next one"}, received);
}

TEST_F(SingleInstanceTest, ACleanEndRemovesTheSocketAndTheNextStartIsTheFirst)
{
    {
        // The scope ends the instance through its destructor, the orderly counterpart of the
        // killed process in the test before.
        SingleInstance first(kName, Options());
        ASSERT_EQ(InstanceStart::kFirst, first.Start("first"));
        EXPECT_TRUE(std::filesystem::exists(first.GetSocketPath()));
    }
    EXPECT_FALSE(std::filesystem::exists(folder + "/" + kName + ".socket"));
    Helper second("second", folder, "alone now");
    // 10 means that the child became the first instance itself, so the lock was released along
    // with the socket.
    EXPECT_EQ(10, second.WaitForExit());
}

TEST_F(SingleInstanceTest, ALockHeldByAnInstanceThatNeverListensLetsTheNextStartRunOnItsOwn)
{
    const std::string lockPath = folder + "/" + kName + ".lock";
    const int lock = open(lockPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    ASSERT_GE(lock, 0);
    ASSERT_EQ(0, flock(lock, LOCK_EX | LOCK_NB));
    // Only the wait for a connection is shortened. There is no socket to connect to, so the wait
    // for a reply does not come into play.
    Helper second("second", folder, "nobody listens", 50);
    EXPECT_EQ(11, second.WaitForExit());
    close(lock);
}

TEST_F(SingleInstanceTest, APeerOfAnotherUserIsDroppedUnread)
{
    if (geteuid() != 0)
        GTEST_SKIP() << "another user's process needs root to make";
    SingleInstance first(kName, Options());
    ASSERT_EQ(InstanceStart::kFirst, first.Start("first"));
    first.Watch(Collect());
    // Let the other user reach the socket at all.
    chmod(folder.c_str(), 0711);
    // Connecting to a Unix socket needs write permission on its file, and the folder's 0711 lets
    // others pass through it. With both opened, file permissions are not what stops the other
    // user's message.
    chmod(first.GetSocketPath().c_str(), 0777);

    // The child is a copy of this process and leaves only through _exit. A normal return would run
    // the destructor of its copy of first, and the test framework, a second time.
    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0)
    {
        // The group has to change first, because after setuid the process no longer has the right
        // to change it. The codes 20, 21 and 22 tell apart a failed switch, a failed connection
        // and an unexpected answer.
        if (setgid(65534) != 0 || setuid(65534) != 0)
            _exit(20);
        const int fd = Connect(first.GetSocketPath());
        if (fd < 0)
            _exit(21);
        const std::optional<std::vector<uint8_t>> message = EncodeHandoffMessage("from another user");
        send(fd, message->data(), message->size(), MSG_NOSIGNAL);
        shutdown(fd, SHUT_WR);
        char reply = 0;
        // Blocks until the instance closes the connection or sends a byte; anything but a received
        // byte counts as dropped.
        const ssize_t got = recv(fd, &reply, 1, 0);
        _exit(got <= 0 ? 0 : 22);
    }
    int status = -1;
    // The child is waiting for the instance in this process, so a blocking waitpid here would
    // leave both waiting for each other.
    ASSERT_TRUE(PumpUntil([&] { return waitpid(pid, &status, WNOHANG) == pid; }));
    EXPECT_TRUE(WIFEXITED(status));
    EXPECT_EQ(0, WEXITSTATUS(status));
    EXPECT_TRUE(received.empty());
}

} // namespace
