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
