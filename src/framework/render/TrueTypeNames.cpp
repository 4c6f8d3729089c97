#include "framework/render/TrueTypeNames.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace SV::TrueType
{

namespace
{

// Mac Roman 0x80-0xFF; 0x00-0x7F are ASCII.
constexpr char16_t kMacRomanHigh[128] = {
    0x00C4, 0x00C5, 0x00C7, 0x00C9, 0x00D1, 0x00D6, 0x00DC, 0x00E1, // 0x80
    0x00E0, 0x00E2, 0x00E4, 0x00E3, 0x00E5, 0x00E7, 0x00E9, 0x00E8, // 0x88
    0x00EA, 0x00EB, 0x00ED, 0x00EC, 0x00EE, 0x00EF, 0x00F1, 0x00F3, // 0x90
    0x00F2, 0x00F4, 0x00F6, 0x00F5, 0x00FA, 0x00F9, 0x00FB, 0x00FC, // 0x98
    0x2020, 0x00B0, 0x00A2, 0x00A3, 0x00A7, 0x2022, 0x00B6, 0x00DF, // 0xA0
    0x00AE, 0x00A9, 0x2122, 0x00B4, 0x00A8, 0x2260, 0x00C6, 0x00D8, // 0xA8
    0x221E, 0x00B1, 0x2264, 0x2265, 0x00A5, 0x00B5, 0x2202, 0x2211, // 0xB0
    0x220F, 0x03C0, 0x222B, 0x00AA, 0x00BA, 0x03A9, 0x00E6, 0x00F8, // 0xB8
    0x00BF, 0x00A1, 0x00AC, 0x221A, 0x0192, 0x2248, 0x2206, 0x00AB, // 0xC0
    0x00BB, 0x2026, 0x00A0, 0x00C0, 0x00C3, 0x00D5, 0x0152, 0x0153, // 0xC8
    0x2013, 0x2014, 0x201C, 0x201D, 0x2018, 0x2019, 0x00F7, 0x25CA, // 0xD0
    0x00FF, 0x0178, 0x2044, 0x20AC, 0x2039, 0x203A, 0xFB01, 0xFB02, // 0xD8
    0x2021, 0x00B7, 0x201A, 0x201E, 0x2030, 0x00C2, 0x00CA, 0x00C1, // 0xE0
    0x00CB, 0x00C8, 0x00CD, 0x00CE, 0x00CF, 0x00CC, 0x00D3, 0x00D4, // 0xE8
    0xF8FF, 0x00D2, 0x00DA, 0x00DB, 0x00D9, 0x0131, 0x02C6, 0x02DC, // 0xF0
    0x00AF, 0x02D8, 0x02D9, 0x02DA, 0x00B8, 0x02DD, 0x02DB, 0x02C7, // 0xF8
};

constexpr uint16_t kPlatformMacintosh = 1;
constexpr uint16_t kPlatformWindows = 3;
constexpr uint16_t kLanguageMacEnglish = 0;
constexpr uint16_t kLanguageWindowsEnglishUS = 0x0409;
constexpr uint16_t kNameFamily = 1;
constexpr uint16_t kNameSubfamily = 2;

constexpr size_t kOffsetTableSize = 12;
constexpr size_t kTableRecordSize = 16;
constexpr size_t kNameHeaderSize = 6;
constexpr size_t kNameRecordSize = 12;

uint16_t U16(const uint8_t* p)
{
    return static_cast<uint16_t>((p[0] << 8) | p[1]);
}

uint32_t U32(const uint8_t* p)
{
    return (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | uint32_t(p[3]);
}

// The offset of the font's name table; false when the directory has none
// (or cannot be read).  The records are searched one by one, up to the
// first that cannot be read, but fetched in batches.
bool FindNameTable(ByteSource& source, uint64_t fontOffset, uint64_t& nameOffset)
{
    uint8_t header[kOffsetTableSize];
    if (!source.Read(fontOffset, header, sizeof header))
        return false;
    const uint32_t tables = std::min<uint32_t>(U16(header + 4), kMaxTables);
    constexpr uint32_t kBatch = 32;
    uint8_t batch[kBatch * kTableRecordSize];
    for (uint32_t first = 0; first < tables; first += kBatch)
    {
        const uint64_t at = fontOffset + kOffsetTableSize + uint64_t(first) * kTableRecordSize;
        uint32_t count = std::min(kBatch, tables - first);
        if (!source.Read(at, batch, count * kTableRecordSize))
        {
            // The directory ends inside this batch: the records before
            // that point still count.
            uint32_t whole = 0;
            while (whole < count && source.Read(at + uint64_t(whole) * kTableRecordSize,
                                                batch + whole * kTableRecordSize, kTableRecordSize))
                ++whole;
            count = whole;
        }
        for (uint32_t i = 0; i < count; ++i)
        {
            const uint8_t* record = batch + i * kTableRecordSize;
            if (U32(record) == 0)
                return false;
            if (ToLowerAscii(record[0]) == u'n' && ToLowerAscii(record[1]) == u'a' &&
                ToLowerAscii(record[2]) == u'm' && ToLowerAscii(record[3]) == u'e')
            {
                nameOffset = U32(record + 8);
                return true;
            }
        }
        if (count < std::min(kBatch, tables - first))
            return false;
    }
    return false;
}

// Appends the pairs of the font at fontOffset; appends nothing when any
// read the font needs fails.
void ReadFont(ByteSource& source, uint64_t fontOffset, std::vector<FaceName>& out)
{
    uint64_t nameOffset = 0;
    if (!FindNameTable(source, fontOffset, nameOffset))
        return;
    uint8_t header[kNameHeaderSize];
    if (!source.Read(nameOffset, header, sizeof header))
        return;
    const uint32_t records = std::min<uint32_t>(U16(header + 2), kMaxNameRecords);
    const uint64_t storage = nameOffset + U16(header + 4);
    // Any record that cannot be read makes the font unreadable, so they are
    // fetched at once.
    uint8_t shortTable[64 * kNameRecordSize];
    std::vector<uint8_t> longTable;
    uint8_t* table = shortTable;
    const size_t tableSize = size_t(records) * kNameRecordSize;
    if (tableSize > sizeof shortTable)
    {
        longTable.resize(tableSize);
        table = longTable.data();
    }
    if (!source.Read(nameOffset + kNameHeaderSize, table, tableSize))
        return;

    const size_t before = out.size();
    std::u16string family;
    std::u16string subfamily;
    uint8_t shortText[256];
    std::vector<uint8_t> longText;
    for (uint32_t i = 0; i < records; ++i)
    {
        const uint8_t* record = table + size_t(i) * kNameRecordSize;
        const uint16_t platform = U16(record);
        const uint16_t language = U16(record + 4);
        const uint16_t nameId = U16(record + 6);
        const bool mac = platform == kPlatformMacintosh && language == kLanguageMacEnglish;
        const bool windows = platform == kPlatformWindows && language == kLanguageWindowsEnglishUS;
        if (!mac && !windows)
            continue;
        std::u16string* slot = nameId == kNameFamily      ? &family
                               : nameId == kNameSubfamily ? &subfamily
                                                          : nullptr;
        if (slot == nullptr || !slot->empty())
            continue;
        const uint16_t length = U16(record + 8);
        if (length == 0)
            continue;
        uint8_t* text = shortText;
        if (length > sizeof shortText)
        {
            longText.resize(length);
            text = longText.data();
        }
        if (!source.Read(storage + U16(record + 10), text, length))
        {
            out.resize(before);
            return;
        }
        *slot = mac ? DecodeMacRoman(text, length) : DecodeUtf16BE(text, length);
        if (slot == &subfamily)
            std::transform(subfamily.begin(), subfamily.end(), subfamily.begin(), ToLowerAscii<char16_t>);
        if (!family.empty() && !subfamily.empty())
        {
            out.push_back({std::move(family), std::move(subfamily)});
            family.clear();
            subfamily.clear();
        }
    }
}

} // namespace

bool MemorySource::Read(uint64_t offset, void* out, size_t size)
{
    if (offset > mSize || size > mSize - offset)
        return false;
    if (size != 0)
        std::memcpy(out, mData + offset, size);
    return true;
}

FileSource::FileSource(const std::string& path)
{
    // No fstat here: the size is asked for rarely, and a read past the end
    // fails by itself.  O_NONBLOCK keeps a FIFO from blocking the open; its
    // reads, like a folder's, then fail.
    mFd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
}

uint64_t FileSource::GetSize() const
{
    if (!mSizeKnown)
    {
        struct stat info;
        mSize = (mFd >= 0 && ::fstat(mFd, &info) == 0 && S_ISREG(info.st_mode) && info.st_size > 0)
                    ? static_cast<uint64_t>(info.st_size)
                    : 0;
        mSizeKnown = true;
    }
    return mSize;
}

FileSource::~FileSource()
{
    if (mFd >= 0)
        ::close(mFd);
}

size_t FileSource::ReadAt(uint64_t offset, void* out, size_t size) const
{
    // A regular file gives all the bytes asked for in one call unless it
    // ends first.
    ssize_t got;
    do
        got = ::pread(mFd, out, size, static_cast<off_t>(offset));
    while (got < 0 && errno == EINTR);
    return got > 0 ? static_cast<size_t>(got) : 0;
}

bool FileSource::Read(uint64_t offset, void* out, size_t size)
{
    if (mFd < 0 || offset > kMaxOffset || size > kMaxOffset - offset)
        return false;
    if (size == 0)
        return offset <= GetSize();
    if (mWindowFill != 0 && offset >= mWindowOffset && offset - mWindowOffset <= mWindowFill &&
        size <= mWindowFill - (offset - mWindowOffset))
    {
        std::memcpy(out, mWindow + (offset - mWindowOffset), size);
        return true;
    }
    if (size > kWindowSize)
        return ReadAt(offset, out, size) == size;
    // The window takes what the file has from offset on, up to its size; a
    // file that ends before offset + size fails the read.
    mWindowFill = 0;
    const size_t got = ReadAt(offset, mWindow, kWindowSize);
    if (got < size)
        return false;
    mWindowOffset = offset;
    mWindowFill = got;
    std::memcpy(out, mWindow, size);
    return true;
}

std::vector<FaceName> ReadFaceNames(ByteSource& source)
{
    std::vector<FaceName> names;
    names.reserve(2); // a font's Macintosh and Windows names
    uint8_t header[kOffsetTableSize];
    if (!source.Read(0, header, sizeof header))
        return names;
    if (std::memcmp(header, "ttcf", 4) != 0)
    {
        ReadFont(source, 0, names);
        return names;
    }
    // Version 2 adds signature fields after the offsets, which the names
    // do not need.
    const uint32_t fonts = std::min<uint32_t>(U32(header + 8), kMaxFonts);
    for (uint32_t i = 0; i < fonts; ++i)
    {
        uint8_t offset[4];
        if (!source.Read(kOffsetTableSize + uint64_t(i) * 4, offset, sizeof offset))
            break;
        ReadFont(source, U32(offset), names);
    }
    return names;
}

int32_t StyleOfSubfamily(std::u16string_view subfamily)
{
    if (subfamily == u"bold")
        return 1;
    if (subfamily == u"italic" || subfamily == u"oblique")
        return 2;
    if (subfamily == u"bold italic" || subfamily == u"bold oblique")
        return 3;
    return 0;
}

std::u16string DecodeMacRoman(const uint8_t* bytes, size_t count)
{
    const size_t length = std::find(bytes, bytes + count, uint8_t(0)) - bytes;
    std::u16string text(length, u'\0');
    for (size_t i = 0; i < length; ++i)
        text[i] = bytes[i] < 0x80 ? char16_t(bytes[i]) : kMacRomanHigh[bytes[i] - 0x80];
    return text;
}

std::u16string DecodeUtf16BE(const uint8_t* bytes, size_t count)
{
    size_t length = 0;
    while (length < count / 2 && (bytes[2 * length] | bytes[2 * length + 1]) != 0)
        ++length;
    std::u16string text(length, u'\0');
    for (size_t i = 0; i < length; ++i)
        text[i] = static_cast<char16_t>((bytes[2 * i] << 8) | bytes[2 * i + 1]);
    return text;
}

} // namespace SV::TrueType
