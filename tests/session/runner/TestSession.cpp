// Runs one test in a session of its own and ends whatever is left of that
// session when the test ends, whatever way it ends: a test that a
// sanitizer ends at once, or that CTest kills past its time-out, never
// unwinds, and what it started (sway, XWayland, a window manager, the
// editor, a session bus) would outlive it and hold its display, its
// folders and CTest's pipes.
//
//   test-session command [argument...]
//
// Its exit status is the command's; a command a signal ended ends it with
// that signal.
//
// Three processes:
//   - this one, which CTest starts, waits and may kill (SIGKILL on a
//     time-out, which nothing can catch);
//   - the keeper, made a child of init by a double fork, in a session of its
//     own, so that neither a kill of this process's group nor one of its
//     descendants reaches it; it is the subreaper of what it starts, so every
//     process of the test (also one that leaves the session with setsid, or
//     forks twice as dbus-daemon --fork does) stays its descendant;
//   - the command, the keeper's child.
// The keeper ends every descendant (SIGTERM, a grace, then SIGKILL until
// none is left) when the command ends, and when this process ends before it
// (its end of a pipe closes), and then passes on the command's status.
#include <dirent.h>
#include <errno.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/signalfd.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace
{

// How long what is left may take over SIGTERM before SIGKILL.
constexpr int kGraceMs = 3000;

int64_t NowMs()
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return int64_t(now.tv_sec) * 1000 + now.tv_nsec / 1000000;
}

void Pause(int ms)
{
    const timespec pause{0, long(ms) * 1000 * 1000};
    nanosleep(&pause, nullptr);
}

// The parent of every process, from /proc.
std::map<pid_t, pid_t> Parents()
{
    std::map<pid_t, pid_t> parents;
    DIR* proc = opendir("/proc");
    if (proc == nullptr)
        return parents;
    while (const dirent* entry = readdir(proc))
    {
        char* end = nullptr;
        const long pid = strtol(entry->d_name, &end, 10);
        if (pid <= 0 || *end != '\0')
            continue;
        const std::string path = std::string("/proc/") + entry->d_name + "/stat";
        const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
        if (fd < 0)
            continue;
        char text[1024];
        const ssize_t got = read(fd, text, sizeof text - 1);
        close(fd);
        if (got <= 0)
            continue;
        text[got] = '\0';
        // "pid (name) state ppid ...": the name may hold blanks and
        // parentheses, the last ")" ends it.
        const char* close = strrchr(text, ')');
        char state = 0;
        long parent = 0;
        if (close != nullptr && sscanf(close + 1, " %c %ld", &state, &parent) == 2)
            parents[pid_t(pid)] = pid_t(parent);
    }
    closedir(proc);
    return parents;
}

// Every descendant of this process.
std::vector<pid_t> Descendants()
{
    const std::map<pid_t, pid_t> parents = Parents();
    std::vector<pid_t> found{getpid()};
    for (size_t i = 0; i < found.size(); ++i)
    {
        for (const auto& [pid, parent] : parents)
        {
            if (parent == found[i])
                found.push_back(pid);
        }
    }
    found.erase(found.begin());
    return found;
}

// Reaps the children that have ended; whether any child is left.
bool ReapEnded(pid_t command, int& commandStatus)
{
    for (;;)
    {
        int status = 0;
        const pid_t pid = waitpid(-1, &status, WNOHANG);
        if (pid == 0)
            return true;
        if (pid < 0)
            return errno == EINTR;
        if (pid == command)
            commandStatus = status;
    }
}

// Ends every descendant: SIGTERM, up to the grace for them to go, then
// SIGKILL until none is left.
void EndDescendants(pid_t command, int& commandStatus)
{
    for (pid_t pid : Descendants())
    {
        kill(pid, SIGTERM);
        kill(pid, SIGCONT);
    }
    const int64_t graceEnd = NowMs() + kGraceMs;
    while (ReapEnded(command, commandStatus) && NowMs() < graceEnd)
        Pause(10);
    // A process may start another while it is signalled, and an orphan of
    // one killed comes to this process: walk the tree again until no child
    // is left.
    while (ReapEnded(command, commandStatus))
    {
        for (pid_t pid : Descendants())
            kill(pid, SIGKILL);
        Pause(10);
    }
}

[[noreturn]] void Keep(char** command, int aliveRead, int statusWrite)
{
    prctl(PR_SET_CHILD_SUBREAPER, 1);
    sigset_t childSignals;
    sigemptyset(&childSignals);
    sigaddset(&childSignals, SIGCHLD);
    sigprocmask(SIG_BLOCK, &childSignals, nullptr);
    const int childEnded = signalfd(-1, &childSignals, SFD_CLOEXEC | SFD_NONBLOCK);

    const pid_t child = fork();
    if (child == 0)
    {
        sigset_t none;
        sigemptyset(&none);
        sigprocmask(SIG_SETMASK, &none, nullptr);
        execvp(command[0], command);
        fprintf(stderr, "test-session: cannot run %s: %s\n", command[0], strerror(errno));
        _exit(127);
    }
    int commandStatus = 127 << 8;
    if (child < 0)
        fprintf(stderr, "test-session: cannot start %s: %s\n", command[0], strerror(errno));
    bool commandEnded = child < 0;
    bool frontEnded = false;
    while (!commandEnded && !frontEnded)
    {
        pollfd waits[2] = {{aliveRead, POLLIN, 0}, {childEnded, POLLIN, 0}};
        if (poll(waits, childEnded >= 0 ? 2 : 1, childEnded >= 0 ? -1 : 100) < 0 && errno != EINTR)
            break;
        signalfd_siginfo info;
        while (childEnded >= 0 && read(childEnded, &info, sizeof info) > 0)
        {
        }
        int status = -1;
        ReapEnded(child, status);
        if (status != -1)
        {
            commandStatus = status;
            commandEnded = true;
        }
        char byte = 0;
        if ((waits[0].revents & (POLLIN | POLLHUP | POLLERR)) != 0 && read(aliveRead, &byte, 1) <= 0)
            frontEnded = true;
    }
    EndDescendants(child, commandStatus);
    if (!frontEnded)
    {
        const int status = commandStatus;
        [[maybe_unused]] const ssize_t written = write(statusWrite, &status, sizeof status);
    }
    _exit(0);
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 2)
    {
        fprintf(stderr, "usage: %s command [argument...]\n", argv[0]);
        return 2;
    }
    // alive: this process holds its only write end, so the keeper reads its
    // end when this one ends; status: the command's status back.
    int alive[2];
    int status[2];
    if (pipe2(alive, O_CLOEXEC) != 0 || pipe2(status, O_CLOEXEC) != 0)
    {
        perror("test-session: pipe");
        return 1;
    }
    const pid_t middle = fork();
    if (middle < 0)
    {
        perror("test-session: fork");
        return 1;
    }
    if (middle == 0)
    {
        setsid();
        const pid_t keeper = fork();
        if (keeper == 0)
        {
            close(alive[1]);
            close(status[0]);
            Keep(argv + 1, alive[0], status[1]);
        }
        _exit(keeper < 0 ? 1 : 0);
    }
    close(alive[0]);
    close(status[1]);
    int middleStatus = 0;
    while (waitpid(middle, &middleStatus, 0) < 0 && errno == EINTR)
    {
    }
    int commandStatus = 0;
    ssize_t got = 0;
    do
        got = read(status[0], &commandStatus, sizeof commandStatus);
    while (got < 0 && errno == EINTR);
    if (got != ssize_t(sizeof commandStatus))
    {
        fprintf(stderr, "test-session: the session's keeper ended without the test's status\n");
        return 1;
    }
    if (WIFSIGNALED(commandStatus))
    {
        // The same end as the command's, without a second core dump.
        const int signal = WTERMSIG(commandStatus);
        const rlimit noCore{0, 0};
        setrlimit(RLIMIT_CORE, &noCore);
        ::signal(signal, SIG_DFL);
        sigset_t one;
        sigemptyset(&one);
        sigaddset(&one, signal);
        sigprocmask(SIG_UNBLOCK, &one, nullptr);
        raise(signal);
        return 128 + signal;
    }
    return WIFEXITED(commandStatus) ? WEXITSTATUS(commandStatus) : 1;
}
