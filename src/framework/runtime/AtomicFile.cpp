#include "framework/runtime/AtomicFile.h"

#include <atomic>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <fcntl.h>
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
        for (int attempt = 0; fd < 0; ++attempt)
        {
            temp = target + ".tmp-" + std::to_string(::getpid()) + "-" +
                   std::to_string(gTempCounter.fetch_add(1));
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
