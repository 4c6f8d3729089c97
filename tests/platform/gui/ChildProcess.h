// A program a test starts and keeps running beside it (a window manager, a
// settings daemon, the editor itself, a helper copy of the test program).
//
// It never outlives the test nor holds CTest's pipes: its output goes to a
// pipe the test reads, to a file or to /dev/null, never to the test's own
// standard output or error.  A thread of its own reads the pipe while the
// program runs, so that a program that writes more than the pipe holds
// never waits for the test to read; it runs in a process group of its own, and
// ending it (the destructor at the latest) sends SIGTERM to that group,
// waits a bounded time for the program, then sends SIGKILL to the group and
// reaps the program.  What the program itself started in its group goes
// with it.
#pragma once

#include <sys/types.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace WindowTest
{

class ChildProcess
{
public:
    enum class Output
    {
        kNull, // standard output and error to /dev/null
        kFile, // both to a file (created or truncated)
        kPipe, // both to a pipe the test reads (ReadOutput)
        kPipeOutputOnly, // standard output to that pipe, error to /dev/null
    };

    // How long End waits after SIGTERM before it sends SIGKILL.
    static constexpr int kEndGraceMs = 5000;

    ChildProcess();
    // arguments[0] is the program, found through PATH when it names no
    // folder.  environment: entries "NAME=value" set and names "NAME" unset,
    // over this process's environment.  pipeInput: its standard input is a
    // pipe the test writes to (Input), else /dev/null.
    ChildProcess(std::vector<std::string> arguments, const std::vector<std::string>& environment,
                 Output output = Output::kNull, const std::filesystem::path& outputFile = {},
                 bool pipeInput = false);
    ~ChildProcess();
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;
    ChildProcess(ChildProcess&& other) noexcept;
    ChildProcess& operator=(ChildProcess&& other) noexcept;

    // It was started (the program may still fail to run: it then ends with
    // exit code 127).
    bool Started() const { return mPid > 0; }
    pid_t Pid() const { return mPid; }
    // Why it could not be started, when it was not.
    const std::string& Error() const { return mError; }

    // Whether it has ended, without waiting; ExitCode then holds its code.
    bool Ended();
    // Its exit code once ended: 0-255, or -1 when a signal ended it.
    int ExitCode() const { return mExitCode; }
    // Waits up to limitMs for its end, without signalling it; whether it
    // ended.
    bool WaitForEnd(int limitMs);

    // SIGTERM to its group, up to graceMs for its end, then SIGKILL to the
    // group; it is reaped either way.  Whether it ended within the grace
    // (false also when it was not started).
    bool End(int graceMs = kEndGraceMs);
    // SIGKILL to its group at once; it is reaped.
    void Kill();

    // The piped output read so far, after reading what is there now (all of
    // it once the program and what it started have ended).
    const std::string& ReadOutput();
    // The write end of its input pipe (-1 without one); CloseInput closes it.
    int Input() const { return mInput; }
    void CloseInput();

private:
    class PipeReader;

    void Reap(bool block);
    void Release();

    pid_t mPid = -1;
    bool mReaped = false;
    bool mSwept = false; // ended, its group signalled
    bool mEndedInTime = false;
    int mExitCode = -3;
    std::unique_ptr<PipeReader> mOutput;
    int mInput = -1;
    std::string mOutputText;
    std::string mError;
};

} // namespace WindowTest
