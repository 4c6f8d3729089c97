// Running part of a test as an ordinary user.
//
// A process running as root ignores file permissions, so a test of an
// unwritable folder proves nothing as root (and the tests run as root in CI).
// RunUnprivileged then runs the body in a child process that has given up
// root for the user and group nobody (65534); for any other user it runs the
// body right here.
#pragma once

#include <cerrno>
#include <cstdio>
#include <functional>
#include <grp.h>
#include <sys/wait.h>
#include <unistd.h>

namespace SV::Testing
{

// What RunUnprivileged returns when the body could not be run as an
// ordinary user at all.
constexpr int kCouldNotDropRoot = 255;

// Runs body as an ordinary user and returns its result (0 to 254; the body
// keeps to that range), or kCouldNotDropRoot.  The body must not use the
// test framework's assertions: it reports through its result only.
inline int RunUnprivileged(const std::function<int()>& body)
{
    if (::geteuid() != 0)
        return body();
    std::fflush(nullptr);
    const pid_t child = ::fork();
    if (child < 0)
        return kCouldNotDropRoot;
    if (child == 0)
    {
        const int nobody = 65534;
        if (::setgroups(0, nullptr) != 0 || ::setgid(nobody) != 0 || ::setuid(nobody) != 0 ||
            ::geteuid() == 0)
            ::_exit(kCouldNotDropRoot);
        const int result = body();
        ::_exit(result >= 0 && result < kCouldNotDropRoot ? result : kCouldNotDropRoot - 1);
    }
    int status = 0;
    while (::waitpid(child, &status, 0) < 0)
    {
        if (errno != EINTR)
            return kCouldNotDropRoot;
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : kCouldNotDropRoot;
}

} // namespace SV::Testing
