// A named pipe in a file's place, with a program at its other end that
// writes a text into it as soon as something opens the pipe for reading,
// and closes it.  Code that takes the pipe for a file meets that writer,
// reads the text to its end and goes on as if the file held it; code that
// refuses the pipe without waiting does not read it.  Neither can hang the
// test.  The writer never waits in an open of its own: it tries without
// blocking until a reader is there or the object goes, and it writes only
// into the pipe, never into a file that has since taken the pipe's name.
#pragma once

#include <atomic>
#include <cerrno>
#include <chrono>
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
    PipeWithWriter(const std::string& path, const std::string& text)
    {
        made = ::mkfifo(path.c_str(), 0600) == 0;
        if (!made)
            return;
        mWriter = std::thread(
            [this, path, text]
            {
                // A reader that closed early must not end the test program.
                sigset_t pipeSignal;
                sigemptyset(&pipeSignal);
                sigaddset(&pipeSignal, SIGPIPE);
                pthread_sigmask(SIG_BLOCK, &pipeSignal, nullptr);
                while (!mStop.load())
                {
                    const int fd = ::open(path.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
                    if (fd < 0)
                    {
                        // ENXIO: no reader yet.  Anything else: the pipe
                        // is gone; a later name may still come back as one.
                        std::this_thread::sleep_for(std::chrono::milliseconds(1));
                        continue;
                    }
                    struct stat status = {};
                    const bool isPipe = ::fstat(fd, &status) == 0 && S_ISFIFO(status.st_mode);
                    if (isPipe)
                    {
                        // The reader may take its time: write as a blocking
                        // writer would.
                        ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
                        (void)!::write(fd, text.data(), text.size());
                    }
                    ::close(fd);
                    if (isPipe)
                        return;
                    std::this_thread::sleep_for(std::chrono::milliseconds(1));
                }
            });
    }
    ~PipeWithWriter()
    {
        if (!made)
            return;
        mStop.store(true);
        mWriter.join();
    }
    PipeWithWriter(const PipeWithWriter&) = delete;
    PipeWithWriter& operator=(const PipeWithWriter&) = delete;

    bool made = false;

private:
    std::atomic<bool> mStop{false};
    std::thread mWriter;
};

} // namespace TestSupport
