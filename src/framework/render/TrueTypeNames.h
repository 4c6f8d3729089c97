// The family and style names of the fonts in a TrueType file or collection,
// read without trusting a single number in the file.
//
// The reader takes its bytes from a ByteSource: a file read with pread
// through a small window (only the bytes the names need are read), or a
// block of memory (tests, fuzzing).  Every read is checked against the
// source's size; counts are capped (kMaxFonts, kMaxTables, kMaxNameRecords);
// a font whose offsets or lengths point outside the source is skipped whole,
// never read in part.
//
// A file starting with "ttcf" is a collection (versions 1 and 2 alike: the
// font offsets follow the 12-byte header); any other file holds one font at
// offset 0.  In each font the table directory is searched for "name"
// (compared in lower case; the search fails at the first all-zero tag), and
// its records are read in order.  A record counts when it is platform 1
// (Macintosh, Mac Roman text) with language 0 or platform 3 (Windows,
// UTF-16BE text; an odd last byte is dropped) with language 0x0409, and its
// name id is 1 (family) or 2 (subfamily).  Text ends at its first NUL.  The
// first non-empty family and the first non-empty subfamily make a pair as
// soon as both are known; then both are forgotten, so one name table may
// give several pairs.
//
// Not thread-safe per source; the functions themselves keep no state.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace SV::TrueType
{

// At most this many fonts of a collection are read.
inline constexpr uint32_t kMaxFonts = 64;
// At most this many table records are searched for the name table.
inline constexpr uint32_t kMaxTables = 4096;
// At most this many name records are read.
inline constexpr uint32_t kMaxNameRecords = 8192;

// Where the reader's bytes come from.
class ByteSource
{
public:
    virtual ~ByteSource() = default;

    // Bytes in the source.
    virtual uint64_t GetSize() const = 0;
    // Copies size bytes at offset to out.  False when any of them lies
    // outside the source or cannot be read; out is then unspecified.
    virtual bool Read(uint64_t offset, void* out, size_t size) = 0;
};

// A block of memory, not copied: it must outlive the source.
class MemorySource final : public ByteSource
{
public:
    MemorySource(const void* data, size_t size) : mData(static_cast<const uint8_t*>(data)), mSize(size) {}

    uint64_t GetSize() const override { return mSize; }
    bool Read(uint64_t offset, void* out, size_t size) override;

private:
    const uint8_t* mData;
    size_t mSize;
};

// A file, read with pread.  A read that misses the window fills it with up
// to kWindowSize bytes from its offset, so the small neighbouring reads of a
// header, a directory or a run of name records cost one call.  The file's
// size is learnt only when asked for: a read past the end fails by the short
// read itself.  A path that cannot be opened gives a source whose reads
// fail; so do a folder's and a FIFO's.
class FileSource final : public ByteSource
{
public:
    static constexpr size_t kWindowSize = 4096;

    explicit FileSource(const std::string& path);
    ~FileSource() override;
    FileSource(const FileSource&) = delete;
    FileSource& operator=(const FileSource&) = delete;

    bool IsOpen() const noexcept { return mFd >= 0; }
    // The size of a regular file; 0 for anything else.
    uint64_t GetSize() const override;
    bool Read(uint64_t offset, void* out, size_t size) override;

private:
    // Offsets beyond this are refused before the system sees them.
    static constexpr uint64_t kMaxOffset = uint64_t(INT64_MAX);

    // Reads up to size bytes at offset; the count read (short at the end of
    // the file, 0 on an error).
    size_t ReadAt(uint64_t offset, void* out, size_t size) const;

    int mFd = -1;
    mutable bool mSizeKnown = false;
    mutable uint64_t mSize = 0;
    uint64_t mWindowOffset = 0;
    size_t mWindowFill = 0;
    uint8_t mWindow[kWindowSize];
};

// One family/subfamily pair; the subfamily in lower case (ASCII letters).
struct FaceName
{
    std::u16string family;
    std::u16string subfamily;

    bool operator==(const FaceName&) const = default;
};

// Every pair of every readable font in the source, in file order (fonts in
// the collection's order, pairs in record order).
std::vector<FaceName> ReadFaceNames(ByteSource& source);

// The style a lower-case subfamily names: 1 "bold"; 2 "italic" or
// "oblique"; 3 "bold italic" or "bold oblique"; 0 anything else.
int32_t StyleOfSubfamily(std::u16string_view subfamily);

// Mac Roman text as UTF-16, up to its first NUL.
std::u16string DecodeMacRoman(const uint8_t* bytes, size_t count);
// UTF-16 big-endian text, up to its first NUL; an odd last byte is dropped.
std::u16string DecodeUtf16BE(const uint8_t* bytes, size_t count);

} // namespace SV::TrueType
