/*
 * Wraps POSIX descriptors for reading, writing, seeking and measuring files. Open and OpenNative
 * check their path and end in OpenPath, which puts the descriptor into a reference-counted holder.
 * Copies of a File share that holder, and with it one file position. Bad paths and failed
 * transfers throw, while a failed open or Seek comes back as a return value.
 */
#include "framework/runtime/File.h"

#include "framework/runtime/AtomicFile.h"
#include "framework/runtime/FileUtilities.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace SV
{

namespace
{

// No O_TRUNC is requested, so these flags leave the content of an existing file in place. The
// exclusive flag counts only together with the create flag.
int OpenFlagsFor(uint32_t flags)
{
    int mode = ((flags & FILE_FLAG_WRITE) != 0 ? O_RDWR : O_RDONLY);
    if ((flags & FILE_FLAG_CREATE) != 0)
    {
        mode |= O_CREAT;
        if ((flags & FILE_FLAG_EXCLUSIVE) != 0)
            mode |= O_EXCL;
    }
    return mode;
}

} // namespace

File::File() : mFlags(FILE_FLAG_READ) {}

File::File(const WideString& path, const WideString& name, uint32_t flags) : mFlags(flags)
{
    Open(path, name, flags);
}

File::File(const File& other)
    : mDescriptor(other.mDescriptor), mName(other.mName), mFullPath(other.mFullPath), mFlags(other.mFlags)
{
}

File& File::operator=(const File& other)
{
    if (this != &other)
    {
        // If other already shares this descriptor, the count is at least 2, so Close leaves it
        // open for the assignment that follows.
        Close();
        mDescriptor = other.mDescriptor;
        mName = other.mName;
        mFullPath = other.mFullPath;
        mFlags = other.mFlags;
    }
    return *this;
}

File::~File()
{
    File::Close();
}

SVRESULT File::Open(const WideString& path, const WideString& name, uint32_t flags)
{
    if (IsOpen())
        return S_FALSE;
    std::string fullPath;
    if (!name.IsEmpty())
    {
        fullPath = NativePathFromWide(path);
        if (!fullPath.empty())
            fullPath += '/';
        fullPath += NativePathFromWide(name);
        mName = name;
    }
    else
    {
        if (path.IsEmpty())
            SV_THROW_RUNTIME_ERROR("invalid pathname", "SV::File::Open");
        fullPath = NativePathFromWide(path);
    }
    return OpenPath(fullPath, flags);
}

SVRESULT File::OpenNative(const std::string& fullPath, uint32_t flags)
{
    if (IsOpen())
        return S_FALSE;
    // An embedded zero would cut the path short once it is used as a C string, and so name a
    // different file.
    if (fullPath.empty() || fullPath.find('\0') != std::string::npos)
        SV_THROW_RUNTIME_ERROR("invalid pathname", "SV::File::Open");
    return OpenPath(fullPath, flags);
}

SVRESULT File::OpenPath(const std::string& fullPath, uint32_t flags)
{
    // Stored before the attempt, so after a failed open the path and flags are those of the file
    // that was tried.
    mFullPath = fullPath;
    mFlags = flags;
    int fd;
    if (OpenRegularFile(fullPath, OpenFlagsFor(flags), fd) != 0)
        return E_FAIL;
    // Until the holder exists nothing else owns fd, so it has to be closed here if creating the
    // holder throws.
    try
    {
        mDescriptor = LHolder<int>::Create(fd);
    }
    catch (...)
    {
        ::close(fd);
        throw;
    }
    return S_OK;
}

// Acts only for the last holder: with two copies the count is 2, and closing one returns 0 and
// leaves the descriptor open. Whether the file is deleted depends on the flags of the File that
// closes last.
SVRESULT File::Close()
{
    if (mDescriptor.IsNull() || mDescriptor->GetRefCount() != 1)
        return 0;
    ::close(mDescriptor->Get());
    if ((mFlags & FILE_FLAG_DELETE_ON_CLOSE) != 0)
        ::unlink(mFullPath.c_str());
    mDescriptor = nullptr;
    return 0;
}

// An offset of -1 transfers at the current position; other negative offsets throw.
void File::SeekForTransfer(int64_t offset, const char* function)
{
    if (offset == -1)
        return;
    if (offset < 0 || ::lseek(GetDescriptor(), static_cast<off_t>(offset), SEEK_SET) != static_cast<off_t>(offset))
        SV_THROW_RUNTIME_ERROR("lseek", function);
}

uint32_t File::Read(void* buffer, uint32_t size, int64_t offset)
{
    SeekForTransfer(offset, "SV::File::Read");
    auto* out = static_cast<char*>(buffer);
    uint32_t done = 0;
    // One read may deliver less than asked: for 10 bytes with 6 left, the first call gives 6, the
    // next gives 0, and the result is 6.
    while (done < size)
    {
        const ssize_t n = ::read(GetDescriptor(), out + done, size - done);
        if (n < 0)
        {
            if (errno == EINTR)
                continue;
            SV_THROW_RUNTIME_ERROR("read", "SV::File::Read");
        }
        if (n == 0)
            break; // end of file
        done += static_cast<uint32_t>(n);
    }
    // A read of nothing still tells a bad descriptor apart from the end.
    if (size == 0 && ::read(GetDescriptor(), out, 0) < 0)
        SV_THROW_RUNTIME_ERROR("read", "SV::File::Read");
    return done;
}

uint32_t File::Write(const void* buffer, uint32_t size, int64_t offset)
{
    if ((mFlags & FILE_FLAG_WRITE) == 0)
        SV_THROW_RUNTIME_ERROR("file is read only", "SV::File::Write");
    SeekForTransfer(offset, "SV::File::Write");
    const auto* in = static_cast<const char*>(buffer);
    uint32_t done = 0;
    do
    {
        const ssize_t n = ::write(GetDescriptor(), in + done, size - done);
        if (n < 0)
        {
            if (errno == EINTR)
                continue;
            SV_THROW_RUNTIME_ERROR("write", "SV::File::Write");
        }
        // Without this check, a write that takes no bytes would repeat the loop with no progress.
        if (n == 0 && size != 0)
            SV_THROW_RUNTIME_ERROR("write", "SV::File::Write");
        done += static_cast<uint32_t>(n);
    } while (done < size);
    return done;
}

int64_t File::Seek(int64_t offset, int32_t origin)
{
    int whence;
    switch (origin)
    {
    case FILE_SEEK_BEGIN:
        whence = SEEK_SET;
        break;
    case FILE_SEEK_CURRENT:
        whence = SEEK_CUR;
        break;
    case FILE_SEEK_END:
        whence = SEEK_END;
        break;
    default:
        return -1;
    }
    const off_t position = ::lseek(GetDescriptor(), static_cast<off_t>(offset), whence);
    return position < 0 ? -1 : static_cast<int64_t>(position);
}

uint32_t File::GetLength() const
{
    if (!IsOpen())
        return 0;
    struct stat st;
    if (fstat(GetDescriptor(), &st) != 0)
        SV_THROW_RUNTIME_ERROR("fstat", "SV::File::GetLength");
    // The result has 32 bits: 4294967295 is the largest length returned, and one byte more throws
    // instead of wrapping to 0.
    if (st.st_size < 0 || static_cast<uint64_t>(st.st_size) > UINT32_MAX)
        SV_THROW_RUNTIME_ERROR("file too large", "SV::File::GetLength");
    return static_cast<uint32_t>(st.st_size);
}

WideString File::GetFullPath() const
{
    return WidePathFromNative(mFullPath);
}

} // namespace SV
