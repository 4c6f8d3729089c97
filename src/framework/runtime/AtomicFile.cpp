#include "framework/runtime/AtomicFile.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <dirent.h>
#include <fcntl.h>
#include <string_view>
#include <sys/stat.h>
#include <unistd.h>

namespace SV
{

namespace
{

constexpr int kMaxLinks = 40;
constexpr int kMaxTempAttempts = 100;
constexpr int kMaxBadCopies = 1000;

std::atomic<uint32_t> gTempCounter{0};

int LastError()
{
    return errno != 0 ? errno : EIO;
}

std::string FolderOf(const std::string& path)
{
    const size_t slash = path.rfind('/');
    if (slash == std::string::npos)
        return ".";
    if (slash == 0)
        return "/";
    return path.substr(0, slash);
}

int WriteAll(int fd, const char* data, size_t size)
{
    size_t done = 0;
    while (done < size)
    {
        const ssize_t n = ::write(fd, data + done, size - done);
        if (n < 0)
        {
            if (errno == EINTR)
                continue;
            return LastError();
        }
        if (n == 0)
            return EIO;
        done += static_cast<size_t>(n);
    }
    return 0;
}

// Syncs the folder that holds path.  A folder this process may not open for
// reading cannot be synced, and a file system without folder syncs says so
// with EINVAL: neither is a failure of the write.
int SyncFolder(const std::string& path)
{
    const int fd = ::open(FolderOf(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return 0;
    int result = 0;
    if (::fsync(fd) != 0 && errno != EINVAL && errno != EROFS)
        result = LastError();
    ::close(fd);
    return result;
}

// A write past the process's file-size limit (ulimit -f) would end the
// whole program by SIGXFSZ, losing whatever the user had not saved yet;
// ignored, the write fails with EFBIG and the save is reported as failed.
// Looked at before every save, since anyone may have put the default back;
// a handler someone else set stays.
void IgnoreFileSizeSignal()
{
    struct sigaction current = {};
    if (::sigaction(SIGXFSZ, nullptr, &current) != 0 || (current.sa_flags & SA_SIGINFO) != 0 ||
        current.sa_handler != SIG_DFL)
        return;
    struct sigaction ignore = {};
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    ::sigaction(SIGXFSZ, &ignore, nullptr);
}

constexpr std::string_view kTempMark = ".tmp-";

// The longest file name the folder takes, in bytes.
size_t LongestNameIn(const std::string& folder)
{
    const long longest = ::pathconf(folder.c_str(), _PC_NAME_MAX);
    return longest > 0 ? size_t(longest) : size_t(NAME_MAX);
}

// The temporary name of a save of target by this process:
// "<file>.tmp-<pid>-<count>".  Where the whole would be longer than the
// folder takes, the file's name is cut short (never inside a UTF-8
// sequence, never to nothing), so that a temporary file can be made for
// every name the folder takes; the process and count keep it unique.
std::string TempNameFor(const std::string& target, size_t longestName)
{
    const std::string tail =
        std::string(kTempMark) + std::to_string(::getpid()) + "-" + std::to_string(gTempCounter.fetch_add(1));
    const size_t slash = target.rfind('/');
    const size_t nameStart = slash == std::string::npos ? 0 : slash + 1;
    const size_t room = longestName > tail.size() ? longestName - tail.size() : 0;
    size_t nameLength = target.size() - nameStart;
    if (nameLength > room)
    {
        nameLength = std::max<size_t>(room, 1);
        // Back to the start of a character: continuation bytes are 10xxxxxx.
        while (nameLength > 1 && (static_cast<unsigned char>(target[nameStart + nameLength]) & 0xC0) == 0x80)
            --nameLength;
    }
    return target.substr(0, nameStart + nameLength) + tail;
}

// Digits only, at least one, no sign, no leading zero before another digit:
// what std::to_string gives for a number that is not negative.
bool IsPlainNumber(std::string_view text)
{
    if (text.empty() || text.size() > 19 || (text.size() > 1 && text[0] == '0'))
        return false;
    for (const char c : text)
    {
        if (c < '0' || c > '9')
            return false;
    }
    return true;
}

// The process id in a name TempNameFor gives ("<file>.tmp-<pid>-<count>"),
// or 0 when the name is no such name.
pid_t TempNameOwner(std::string_view name)
{
    const size_t mark = name.rfind(kTempMark);
    if (mark == std::string_view::npos || mark == 0)
        return 0;
    const std::string_view rest = name.substr(mark + kTempMark.size());
    const size_t dash = rest.find('-');
    if (dash == std::string_view::npos)
        return 0;
    const std::string_view pid = rest.substr(0, dash);
    if (!IsPlainNumber(pid) || !IsPlainNumber(rest.substr(dash + 1)) || pid.size() > 9)
        return 0;
    pid_t value = 0;
    for (const char c : pid)
        value = value * 10 + (c - '0');
    return value;
}

// Removes what saves that were killed outright (SIGKILL, a power cut) left
// in folder: only files named exactly as TempNameFor names them, whose
// process has ended, that are plain files of this user with no other name.
// A save running in another process, or anything that merely looks alike,
// is never touched.
void SweepStaleTemporaries(const std::string& folder)
{
    DIR* dir = ::opendir(folder.c_str());
    if (dir == nullptr)
        return;
    const pid_t self = ::getpid();
    const int dirFd = ::dirfd(dir);
    while (const dirent* entry = ::readdir(dir))
    {
        const pid_t owner = TempNameOwner(entry->d_name);
        if (owner <= 0 || owner == self)
            continue;
        if (::kill(owner, 0) == 0 || errno != ESRCH)
            continue; // running, or someone else's
        struct stat st;
        if (::fstatat(dirFd, entry->d_name, &st, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(st.st_mode) ||
            st.st_uid != ::geteuid() || st.st_nlink != 1)
            continue;
        ::unlinkat(dirFd, entry->d_name, 0);
    }
    ::closedir(dir);
}

} // namespace

int ResolveFileLink(const std::string& path, std::string& target)
{
    target = path;
    for (int links = 0;; ++links)
    {
        struct stat st;
        if (::lstat(target.c_str(), &st) != 0 || !S_ISLNK(st.st_mode))
            return 0; // missing or no link: this is the file
        if (links == kMaxLinks)
            return ELOOP;
        std::string text(st.st_size > 0 ? size_t(st.st_size) + 1 : 256, '\0');
        ssize_t n;
        for (;;)
        {
            n = ::readlink(target.c_str(), text.data(), text.size());
            if (n < 0)
                return LastError();
            if (size_t(n) < text.size())
                break;
            text.resize(text.size() * 2); // the link changed under us
        }
        text.resize(size_t(n));
        if (text.empty())
            return ENOENT;
        if (text[0] == '/')
        {
            target = text;
        }
        else
        {
            const size_t slash = target.rfind('/');
            target = slash == std::string::npos ? text : target.substr(0, slash + 1) + text;
        }
    }
}

int OpenRegularFile(const std::string& path, int flags, int& fd)
{
    fd = -1;
    if (path.empty() || path.find('\0') != std::string::npos)
        return ENOENT;
    int opened;
    do
        opened = ::open(path.c_str(), flags | O_NONBLOCK | O_CLOEXEC, 0666);
    while (opened < 0 && errno == EINTR);
    if (opened < 0)
        return LastError();
    struct stat st;
    int result = 0;
    if (::fstat(opened, &st) != 0)
        result = LastError();
    else if (S_ISDIR(st.st_mode))
        result = EISDIR;
    else if (!S_ISREG(st.st_mode))
        result = EINVAL;
    else if ((flags & O_NONBLOCK) == 0)
    {
        // A regular file reads and writes alike either way; the flag goes
        // so that nothing later sees a descriptor it did not ask for.
        const int status = ::fcntl(opened, F_GETFL);
        if (status == -1 || ::fcntl(opened, F_SETFL, status & ~O_NONBLOCK) != 0)
            result = LastError();
    }
    if (result != 0)
    {
        ::close(opened);
        return result;
    }
    fd = opened;
    return 0;
}

namespace
{

// Copies the regular file at from to the new file at to (which must not
// exist yet), synced; 0, EEXIST when to exists, or another errno value with
// nothing left at to.
int CopyToNewFile(const std::string& from, const std::string& to)
{
    int in = -1;
    if (int error = OpenRegularFile(from, O_RDONLY, in))
        return error;
    const int out = ::open(to.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (out < 0)
    {
        const int error = LastError();
        ::close(in);
        return error;
    }
    int result = 0;
    char buffer[16384];
    for (;;)
    {
        const ssize_t n = ::read(in, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
        {
            result = LastError();
            break;
        }
        if (n == 0)
            break;
        if ((result = WriteAll(out, buffer, size_t(n))) != 0)
            break;
    }
    if (result == 0 && ::fsync(out) != 0)
        result = LastError();
    if (::close(out) != 0 && result == 0)
        result = LastError();
    ::close(in);
    if (result != 0)
        ::unlink(to.c_str());
    return result;
}

// Renames from to the name to, which must not exist yet: 0, EEXIST, or
// another errno value.
int MoveToNewName(const std::string& from, const std::string& to)
{
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0)
        return 0;
    if (errno != EINVAL && errno != ENOSYS)
        return LastError();
    // A file system that cannot promise it: the name was free just before.
    return ::rename(from.c_str(), to.c_str()) == 0 ? 0 : LastError();
}

} // namespace

int KeepDamagedFile(const std::string& path)
{
    try
    {
        std::string target;
        if (int error = ResolveFileLink(path, target))
            return error;
        struct stat st;
        if (::stat(target.c_str(), &st) != 0)
            return errno == ENOENT ? 0 : LastError(); // nothing to keep
        if (S_ISDIR(st.st_mode))
            return EISDIR;
        const bool regular = S_ISREG(st.st_mode);
        for (int n = 0; n < kMaxBadCopies; ++n)
        {
            const std::string bad = path + ".bad" + (n == 0 ? std::string() : std::to_string(n));
            struct stat taken;
            if (::lstat(bad.c_str(), &taken) == 0)
                continue;
            if (errno != ENOENT)
                return LastError();
            int result = 0;
            if (!regular)
                result = MoveToNewName(target, bad);
            else if (::link(target.c_str(), bad.c_str()) != 0)
                result = errno == EEXIST ? EEXIST : CopyToNewFile(target, bad);
            if (result == EEXIST)
                continue; // taken meanwhile
            if (result == ENOENT)
                return 0; // the file went meanwhile: nothing to keep
            if (result == 0)
                SyncFolder(bad);
            return result;
        }
        return EEXIST;
    }
    catch (...)
    {
        return ENOMEM;
    }
}

int WriteFileAtomically(const std::string& path, const void* data, size_t size)
{
    if (path.empty() || path.find('\0') != std::string::npos)
        return ENOENT;
    if (data == nullptr && size != 0)
        return EINVAL;
    try
    {
        std::string target;
        if (int error = ResolveFileLink(path, target))
            return error;

        struct stat st;
        bool exists = false;
        if (::stat(target.c_str(), &st) == 0)
        {
            if (S_ISDIR(st.st_mode))
                return EISDIR;
            if (!S_ISREG(st.st_mode))
                return EINVAL;
            exists = true;
        }
        else if (errno != ENOENT)
        {
            return LastError();
        }

        // Created with 0666 so that the kernel applies the umask (and any
        // default access list of the folder) as for any new file.
        std::string temp;
        int fd = -1;
        IgnoreFileSizeSignal();
        const std::string folder = FolderOf(target);
        SweepStaleTemporaries(folder);
        const size_t longestName = LongestNameIn(folder);
        for (int attempt = 0; fd < 0; ++attempt)
        {
            temp = TempNameFor(target, longestName);
            fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
            if (fd < 0 && ((errno != EEXIST && errno != EINTR) || attempt + 1 >= kMaxTempAttempts))
                return LastError();
        }

        if (exists)
        {
            // Best effort: only the owner's own files are saved in practice,
            // where this changes nothing; a change of owner must come before
            // the mode, which it may clear.
            if (st.st_uid != ::geteuid() || st.st_gid != ::getegid())
            {
                if (::fchown(fd, st.st_uid, st.st_gid) != 0)
                {
                    // Keep what we can: the group alone may still be allowed.
                    (void)::fchown(fd, static_cast<uid_t>(-1), st.st_gid);
                }
            }
            (void)::fchmod(fd, st.st_mode & 07777);
        }

        int result = WriteAll(fd, static_cast<const char*>(data), size);
        if (result == 0 && ::fsync(fd) != 0)
            result = LastError();
        if (::close(fd) != 0 && result == 0)
            result = LastError();
        if (result == 0 && ::rename(temp.c_str(), target.c_str()) != 0)
            result = LastError();
        if (result != 0)
        {
            ::unlink(temp.c_str());
            return result;
        }
        return SyncFolder(target);
    }
    catch (...)
    {
        return ENOMEM;
    }
}

} // namespace SV
