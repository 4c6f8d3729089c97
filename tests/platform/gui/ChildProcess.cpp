/*
 * Starts a program with posix_spawnp in its own process group, gathers its piped output and
 * guarantees that it is ended and reaped. The constructor builds the redirections, signal state,
 * argument and environment arrays, then keeps the pid and the test's ends of the pipes. From then
 * on a PipeReader thread drains the output, sharing its text with ReadOutput under a mutex. Ended,
 * WaitForEnd, End and Kill all go through Reap, which records the exit code once. mSwept marks
 * that the group has had its final SIGKILL, after which End and Kill send no more signals.
 */
#include "ChildProcess.h"

#include <errno.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <string.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <mutex>
#include <thread>
#include <utility>

extern char** environ;

namespace WindowTest
{

namespace
{

// Milliseconds on the monotonic clock, so setting the system time cannot stretch or cut a wait. 12
// s and 345678901 ns give 12345.
int64_t NowMs()
{
    timespec now{};
    ::clock_gettime(CLOCK_MONOTONIC, &now);
    return int64_t(now.tv_sec) * 1000 + now.tv_nsec / 1000000;
}

// This process's environment with the entries set and the names unset.
std::vector<std::string> ChildEnvironment(const std::vector<std::string>& changes)
{
    std::vector<std::string> entries;
    for (char** entry = environ; entry != nullptr && *entry != nullptr; ++entry)
        entries.emplace_back(*entry);
    for (const std::string& change : changes)
    {
        const size_t equals = change.find('=');
        const std::string name = change.substr(0, equals);
        // The '=' must follow the name directly: the change "LANG=C" removes "LANG=de" but keeps
        // "LANGUAGE=de". Removing before adding leaves one entry per changed name, and the last
        // change to a name wins.
        std::erase_if(entries, [&name](const std::string& entry) {
            return entry.size() > name.size() && entry.compare(0, name.size(), name) == 0 &&
                   entry[name.size()] == '=';
        });
        // A bare name has no '=', so substr took all of it and the entry is only removed. "NAME="
        // still sets an empty value.
        if (equals != std::string::npos)
            entries.push_back(change);
    }
    return entries;
}

// The pointers lead into the strings themselves, so the vector must stay alive and unchanged until
// the spawn call returns. The closing null ends the list, as argv and envp require.
std::vector<char*> Pointers(std::vector<std::string>& strings)
{
    std::vector<char*> pointers;
    for (std::string& text : strings)
        pointers.push_back(text.data());
    pointers.push_back(nullptr);
    return pointers;
}

} // namespace

// Reads a pipe on a thread of its own until the pipe ends (every writer
// has closed it) or the reader is stopped.
class ChildProcess::PipeReader
{
public:
    // Takes ownership of fd. Non-blocking reads let ReadAvailable stop when the pipe is empty.
    // Without a stop pipe no thread starts, and the output is then read only when Text is called.
    explicit PipeReader(int fd) : mFd(fd)
    {
        ::fcntl(mFd, F_SETFL, ::fcntl(mFd, F_GETFL) | O_NONBLOCK);
        if (::pipe2(mStop, O_CLOEXEC) == 0)
            mThread = std::thread([this] { Run(); });
    }
    // The byte in the stop pipe wakes a poll that has no timeout. The join comes before the closes
    // because the thread still uses these descriptors.
    ~PipeReader()
    {
        if (mThread.joinable())
        {
            const char stop = 0;
            [[maybe_unused]] const ssize_t written = ::write(mStop[1], &stop, 1);
            mThread.join();
        }
        for (int end : mStop)
            if (end >= 0)
                ::close(end);
        ::close(mFd);
    }
    PipeReader(const PipeReader&) = delete;
    PipeReader& operator=(const PipeReader&) = delete;

    // What was read, after reading what the pipe holds now.
    std::string Text()
    {
        // The thread and the caller both read the pipe and append to mText; the lock keeps the
        // pieces in order. Reading here too picks up output the thread has not yet woken for.
        std::lock_guard<std::mutex> lock(mMutex);
        ReadAvailable();
        return mText;
    }

private:
    void Run()
    {
        for (;;)
        {
            pollfd waits[2] = {{mFd, POLLIN, 0}, {mStop[0], POLLIN, 0}};
            if (::poll(waits, 2, -1) < 0)
            {
                if (errno == EINTR)
                    continue;
                return;
            }
            // Stop is checked first, so a pipe that stays full cannot delay the destructor. The
            // output pipe's own flags need no check: if Text already took the data, the read just
            // finds nothing.
            if (waits[1].revents != 0)
                return;
            std::lock_guard<std::mutex> lock(mMutex);
            if (!ReadAvailable())
                return;
        }
    }

    // Reads what the pipe holds; false once it has ended.
    bool ReadAvailable()
    {
        char buffer[65536];
        for (;;)
        {
            const ssize_t n = mEnded ? 0 : ::read(mFd, buffer, sizeof buffer);
            if (n > 0)
                mText.append(buffer, size_t(n));
            else if (n < 0 && errno == EINTR)
                continue;
            else
            {
                // Zero bytes means every writer has closed, and EAGAIN means the pipe is merely
                // empty for now. Any other error counts as the end, and mEnded then prevents
                // further reads.
                mEnded = mEnded || n == 0 || errno != EAGAIN;
                return !mEnded;
            }
        }
    }

    const int mFd;
    int mStop[2] = {-1, -1};
    std::mutex mMutex;
    std::string mText;
    bool mEnded = false;
    std::thread mThread;
};

ChildProcess::ChildProcess() = default;

ChildProcess::ChildProcess(std::vector<std::string> arguments, const std::vector<std::string>& environment,
                           Output output, const std::filesystem::path& outputFile, bool pipeInput)
{
    if (arguments.empty())
    {
        mError = "no program named";
        return;
    }
    int outputEnds[2] = {-1, -1};
    int inputEnds[2] = {-1, -1};
    const bool piped = output == Output::kPipe || output == Output::kPipeOutputOnly;
    // Close-on-exec keeps the original descriptors out of the program; the copies made by dup2
    // below stay open. If it inherited the write end of its own input pipe, it would never see
    // that input end.
    if (piped && ::pipe2(outputEnds, O_CLOEXEC) != 0)
    {
        mError = std::string("no pipe: ") + ::strerror(errno);
        return;
    }
    if (pipeInput && ::pipe2(inputEnds, O_CLOEXEC) != 0)
    {
        mError = std::string("no pipe: ") + ::strerror(errno);
        for (int end : outputEnds)
            if (end >= 0)
                ::close(end);
        return;
    }

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (pipeInput)
        posix_spawn_file_actions_adddup2(&actions, inputEnds[0], STDIN_FILENO);
    else
        posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    switch (output)
    {
    case Output::kPipe:
    case Output::kPipeOutputOnly:
        posix_spawn_file_actions_adddup2(&actions, outputEnds[1], STDOUT_FILENO);
        break;
    case Output::kFile:
        posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, outputFile.c_str(),
                                         O_WRONLY | O_CREAT | O_TRUNC, 0600);
        break;
    case Output::kNull:
        posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
        break;
    }
    // File actions run in the order they were added, so standard output already points to its
    // target when standard error is copied from it.
    if (output == Output::kPipeOutputOnly)
        posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    else
        posix_spawn_file_actions_adddup2(&actions, STDOUT_FILENO, STDERR_FILENO);

    // A group of its own: ending it ends what it started too, and a signal
    // meant for the test's group never reaches it.
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    posix_spawnattr_setpgroup(&attributes, 0);
    sigset_t none;
    // A spawned program inherits blocked and ignored signals. The empty mask and default actions
    // let SIGTERM reach it even if the test blocks or ignores that signal.
    sigemptyset(&none);
    posix_spawnattr_setsigmask(&attributes, &none);
    sigset_t defaults;
    sigemptyset(&defaults);
    sigaddset(&defaults, SIGTERM);
    sigaddset(&defaults, SIGPIPE);
    sigaddset(&defaults, SIGINT);
    posix_spawnattr_setsigdefault(&attributes, &defaults);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP | POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);

    std::vector<std::string> entries = ChildEnvironment(environment);
    std::vector<char*> argv = Pointers(arguments);
    std::vector<char*> envp = Pointers(entries);
    pid_t pid = -1;
    const int failed = ::posix_spawnp(&pid, argv[0], &actions, &attributes, argv.data(), envp.data());
    posix_spawnattr_destroy(&attributes);
    posix_spawn_file_actions_destroy(&actions);

    // The test must drop its copy of the write end, or the reader would never see the output pipe
    // end.
    if (outputEnds[1] >= 0)
        ::close(outputEnds[1]);
    if (inputEnds[0] >= 0)
        ::close(inputEnds[0]);
    // posix_spawnp returns the error number itself, so strerror takes that and not errno.
    if (failed != 0)
    {
        mError = "cannot start " + arguments[0] + ": " + ::strerror(failed);
        if (outputEnds[0] >= 0)
            ::close(outputEnds[0]);
        if (inputEnds[1] >= 0)
            ::close(inputEnds[1]);
        return;
    }
    mPid = pid;
    if (outputEnds[0] >= 0)
        mOutput = std::make_unique<PipeReader>(outputEnds[0]);
    mInput = inputEnds[1];
}

ChildProcess::~ChildProcess()
{
    Release();
}

ChildProcess::ChildProcess(ChildProcess&& other) noexcept
{
    *this = std::move(other);
}

// Ends the program held so far, which may wait out the grace period, then leaves other as if never
// started. The PipeReader stays at its address, so its running thread keeps a valid this.
ChildProcess& ChildProcess::operator=(ChildProcess&& other) noexcept
{
    if (this != &other)
    {
        Release();
        mPid = std::exchange(other.mPid, -1);
        mReaped = std::exchange(other.mReaped, false);
        mSwept = std::exchange(other.mSwept, false);
        mEndedInTime = std::exchange(other.mEndedInTime, false);
        mExitCode = std::exchange(other.mExitCode, -3);
        mOutput = std::move(other.mOutput);
        mInput = std::exchange(other.mInput, -1);
        mOutputText = std::move(other.mOutputText);
        mError = std::move(other.mError);
    }
    return *this;
}

// The reader goes last, so a program still writing while it shuts down is not blocked by a full
// pipe.
void ChildProcess::Release()
{
    End();
    CloseInput();
    mOutput.reset();
}

void ChildProcess::Reap(bool block)
{
    if (mPid <= 0 || mReaped)
        return;
    int status = 0;
    pid_t got = -1;
    do
        got = ::waitpid(mPid, &status, block ? 0 : WNOHANG);
    while (got < 0 && errno == EINTR);
    // With WNOHANG, waitpid returns 0 while the program runs, and nothing changes.
    if (got == mPid)
    {
        mReaped = true;
        mExitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    else if (got < 0)
    {
        // Reaped elsewhere (a GLib child watch, say): it has ended.
        mReaped = true;
        mExitCode = -1;
    }
}

bool ChildProcess::Ended()
{
    Reap(false);
    return mReaped;
}

// The end is checked before the deadline, so a limit of 0 still checks once. With 25 ms the checks
// fall at about 0, 10, 20 and 30 ms, and an end during the last pause still counts.
bool ChildProcess::WaitForEnd(int limitMs)
{
    const int64_t deadline = NowMs() + limitMs;
    while (!Ended())
    {
        if (NowMs() >= deadline)
            return false;
        const timespec pause{0, 10 * 1000 * 1000};
        ::nanosleep(&pause, nullptr);
    }
    return true;
}

// A negative pid makes kill address the whole group, so mPid must be positive: -1 would turn into
// process 1. A repeated call returns the first result.
bool ChildProcess::End(int graceMs)
{
    if (mPid <= 0)
        return false;
    if (mSwept)
        return mEndedInTime;
    bool inTime = true;
    if (!Ended())
    {
        ::kill(-mPid, SIGTERM);
        inTime = WaitForEnd(graceMs);
        if (!inTime)
        {
            ::kill(-mPid, SIGKILL);
            Reap(true);
        }
    }
    // Whatever it left in its group goes too.
    ::kill(-mPid, SIGKILL);
    // From here the group number may be reused by the system, so it must not be signalled again.
    mSwept = true;
    mEndedInTime = inTime;
    return inTime;
}

// mEndedInTime stays false, so a later End reports false.
void ChildProcess::Kill()
{
    if (mPid <= 0)
        return;
    if (mSwept)
        return;
    ::kill(-mPid, SIGKILL);
    Reap(true);
    mSwept = true;
}

// The reference is to a member that the next call overwrites. Without a pipe the text stays empty.
const std::string& ChildProcess::ReadOutput()
{
    if (mOutput)
        mOutputText = mOutput->Text();
    return mOutputText;
}

// Closing the write end lets the program read to the end of its input. Setting -1 makes a second
// call harmless.
void ChildProcess::CloseInput()
{
    if (mInput >= 0)
    {
        ::close(mInput);
        mInput = -1;
    }
}

} // namespace WindowTest
