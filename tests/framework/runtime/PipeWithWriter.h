// A named pipe in a file's place, with a program at its other end that
// opens it for writing, writes a text and closes it.  Code that takes the
// pipe for a file meets that writer, reads the text to its end and goes on
// as if the file held it; code that refuses the pipe without waiting does
// not read it.  Neither can hang the test: the writer is always served by
// the time the object goes.
#pragma once

#include <csignal>
#include <fcntl.h>
#include <pthread.h>
#include <string>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace TestSupport
{

class PipeWithWriter
{
public:
    PipeWithWriter(const std::string& path, const std::string& text) : mPath(path)
    {
        made = ::mkfifo(path.c_str(), 0600) == 0;
        if (!made)
            return;
        mWriter = std::thread(
            [path, text]
            {
                // A reader that closed early must not end the test program.
                sigset_t pipeSignal;
                sigemptyset(&pipeSignal);
                sigaddset(&pipeSignal, SIGPIPE);
                pthread_sigmask(SIG_BLOCK, &pipeSignal, nullptr);
                const int fd = ::open(path.c_str(), O_WRONLY | O_CLOEXEC);
                if (fd < 0)
                    return;
                (void)!::write(fd, text.data(), text.size());
                ::close(fd);
            });
    }
    ~PipeWithWriter()
    {
        if (!made)
            return;
        // A reader of our own serves a writer still waiting to open: where
        // the caller says the pipe went, else where it was made.
        const std::string& now = movedTo.empty() ? mPath : movedTo;
        const int reader = ::open(now.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
        mWriter.join();
        if (reader >= 0)
            ::close(reader);
    }
    PipeWithWriter(const PipeWithWriter&) = delete;
    PipeWithWriter& operator=(const PipeWithWriter&) = delete;

    bool made = false;
    // Where the code under test moved the pipe, when it did.
    std::string movedTo;

private:
    std::string mPath;
    std::thread mWriter;
};

} // namespace TestSupport
