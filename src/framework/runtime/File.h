// File: a binary file opened by folder and name, read and written at explicit
// offsets.
//
// Paths are the framework's wide strings, handed to the system as UTF-8 with
// "/" as the separator.  OpenNative takes a native byte path as it is, for
// names that are no valid UTF-8.
//
// Open flags (other bits are ignored):
//   FILE_FLAG_READ            reading; always possible, never tested
//   FILE_FLAG_WRITE           reading and writing; Write refuses without it
//   FILE_FLAG_EXCLUSIVE       with FILE_FLAG_CREATE: fail when the file exists
//   FILE_FLAG_CREATE          create the file when missing (mode 0666 less
//                             the process umask)
//   FILE_FLAG_DELETE_ON_CLOSE Close removes the file
//
// A file is never truncated by opening or writing: an existing file keeps
// whatever lies beyond what is written.  To replace a whole file use
// WriteWholeFile (FileUtilities.h), which writes a new file and renames it
// over the old one.  Descriptors are opened close-on-exec; only regular files
// are opened: a folder, a named pipe, a device or a socket is refused at once,
// never waited on.
//
// Failures: Open reports E_FAIL; Read, Write and GetLength throw
// Exception<std::runtime_error> naming the failing call ("lseek", "read",
// "write", "fstat", "file is read only"); an Open without any path throws
// "invalid pathname".  Seek returns -1.
//
// Copies share the descriptor (an LHolder<int>): Close of a File whose
// descriptor another File still holds leaves it open; the last holder closes
// it.  A File object is used by one thread at a time.
#pragma once

#include "framework/objectbase/Exception.h"
#include "framework/objectbase/RefCountedObject.h"
#include "framework/objectbase/String.h"

#include <cstdint>
#include <string>

namespace SV
{

inline constexpr uint32_t FILE_FLAG_READ = 0x10000;
inline constexpr uint32_t FILE_FLAG_WRITE = 0x20000;
inline constexpr uint32_t FILE_FLAG_EXCLUSIVE = 0x40000;
inline constexpr uint32_t FILE_FLAG_CREATE = 0x80000;
inline constexpr uint32_t FILE_FLAG_DELETE_ON_CLOSE = 0x100000;

// Seek origins.
inline constexpr int32_t FILE_SEEK_BEGIN = 0;
inline constexpr int32_t FILE_SEEK_CURRENT = 1;
inline constexpr int32_t FILE_SEEK_END = 2;

class File
{
public:
    // Not open; flags FILE_FLAG_READ.
    File();
    // Stores the flags and opens; a failed open is not reported (the file
    // stays closed: IsOpen tells).
    File(const WideString& path, const WideString& name, uint32_t flags);
    // Shares other's descriptor.
    File(const File& other);
    // Closes this file (see Close), then shares other's descriptor.
    File& operator=(const File& other);
    // Close, then the members are released.
    virtual ~File();

    // Opens path + "/" + name, path alone when name is empty, name alone when
    // path is empty (never the root folder by accident).  S_FALSE,
    // changing nothing, when already open; S_OK when opened; E_FAIL when the
    // system refused (or the path is no regular file).  Both texts empty throws
    // "invalid pathname".
    virtual SVRESULT Open(const WideString& path, const WideString& name, uint32_t flags);
    // Closes when this File holds the descriptor alone (removing the file
    // when FILE_FLAG_DELETE_ON_CLOSE is set); does nothing while another File
    // shares it.  Returns 0.
    virtual SVRESULT Close();
    // Reads up to size bytes at offset (-1: at the current position); fewer
    // at the end of the file.  Throws "lseek" when the seek does not land on
    // offset, "read" when the read fails.
    virtual uint32_t Read(void* buffer, uint32_t size, int64_t offset);
    // Writes size bytes at offset (-1: at the current position) and returns
    // the count written.  Throws "file is read only" (writing nothing)
    // without FILE_FLAG_WRITE, "lseek" or "write" on failure.
    virtual uint32_t Write(const void* buffer, uint32_t size, int64_t offset);
    // Moves the position (origin FILE_SEEK_*); the new position, or -1.
    virtual int64_t Seek(int64_t offset, int32_t origin);

    // Size in bytes; 0 when not open.  Throws "fstat" when the status query
    // fails, and "file too large" for a file of 4 GiB or more (which a
    // 32-bit length cannot tell).
    uint32_t GetLength() const;

    // Opens a native path (bytes as the system takes them) as Open does.
    SVRESULT OpenNative(const std::string& fullPath, uint32_t flags);

    bool IsOpen() const { return !mDescriptor.IsNull(); }
    // The descriptor, or -1.
    int GetDescriptor() const { return mDescriptor.IsNull() ? -1 : mDescriptor->Get(); }
    uint32_t GetFlags() const { return mFlags; }
    // The name part last given to Open when it was not empty.
    const WideString& GetName() const { return mName; }
    // The path actually opened, as native bytes and as a wide string.
    const std::string& GetNativePath() const { return mFullPath; }
    WideString GetFullPath() const;

private:
    SVRESULT OpenPath(const std::string& fullPath, uint32_t flags);
    void SeekForTransfer(int64_t offset, const char* function);

    RCPtr<LHolder<int>> mDescriptor;
    WideString mName;
    std::string mFullPath;
    uint32_t mFlags;
};

} // namespace SV
