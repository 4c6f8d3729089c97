/*
 * Builds small TrueType files in memory, field by field, and checks which family and subfamily
 * names ReadFaceNames gets out of them. AppendFont lays one font out at the end of a buffer from a
 * list of name records; MakeFont and MakeCollection wrap it. Read passes the finished bytes
 * through a MemorySource, and the tests compare the returned faces with expected ones. Tests of
 * damaged input start from a well-formed buffer and overwrite or cut it afterwards, so the fixed
 * field offsets hold only for the default layout. A later test repeats the comparison through
 * FileSource.
 */
#include "framework/render/TrueTypeNames.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <string_view>
#include <unistd.h>
#include <utility>
#include <vector>

// Synthetic fonts: an offset table, a table directory and a name table, and
// collections of such fonts.  FontFileInfoTest.cpp uses FontNamed and
// CollectionNamed too.
namespace TrueTypeTestFonts
{

using Bytes = std::vector<uint8_t>;

struct Name
{
    uint16_t platform;
    uint16_t encoding;
    uint16_t language;
    uint16_t id;
    Bytes text;
};

// Copies the bytes unchanged, so a literal must already be Mac Roman: an e acute is written as
// \x8E, not as UTF-8.
Bytes MacText(std::string_view text)
{
    return Bytes(text.begin(), text.end());
}

// Stores the high byte of a code unit first, so U+03A9 becomes 03 A9 on any host. A character
// beyond the BMP arrives as two surrogates and gives four bytes.
Bytes WinText(std::u16string_view text)
{
    Bytes bytes;
    for (const char16_t c : text)
    {
        bytes.push_back(uint8_t(c >> 8));
        bytes.push_back(uint8_t(c & 0xFF));
    }
    return bytes;
}

Name Mac(uint16_t id, std::string_view text)
{
    return {1, 0, 0, id, MacText(text)};
}

// Platform 3, encoding 1, language 0x0409 stand for Windows, Unicode BMP and US English.
Name Win(uint16_t id, std::u16string_view text)
{
    return {3, 1, 0x0409, id, WinText(text)};
}

struct FontOptions
{
    // The tags of the table directory; the record at nameAt points at the
    // name table (none when out of range).
    std::vector<std::string> tags = {"name"};
    // An index outside tags leaves the offsets in the directory at 0. The name table is still
    // appended, so only the way to it is missing.
    size_t nameAt = 0;
};

// A value above 0xFFFF loses its upper bits without notice, which is why AppendFont checks its
// string offsets.
void Put16(Bytes& out, uint32_t value)
{
    out.push_back(uint8_t(value >> 8));
    out.push_back(uint8_t(value));
}

void Put32(Bytes& out, uint32_t value)
{
    Put16(out, value >> 16);
    Put16(out, value & 0xFFFF);
}

// Overwrites four bytes that must already exist; it grows nothing and checks no bounds. It serves
// values known only later, such as a collection's font offsets, and fields damaged on purpose.
void Set32(Bytes& out, size_t at, uint32_t value)
{
    out[at] = uint8_t(value >> 24);
    out[at + 1] = uint8_t(value >> 16);
    out[at + 2] = uint8_t(value >> 8);
    out[at + 3] = uint8_t(value);
}

// Appends a font at the end of file (its offsets absolute in the file);
// returns where it starts.
size_t AppendFont(Bytes& file, const std::vector<Name>& names, const FontOptions& options = {})
{
    const size_t start = file.size();
    Put32(file, 0x00010000);
    Put16(file, uint32_t(options.tags.size()));
    Put16(file, 0); // search range, entry selector, range shift: not read
    Put16(file, 0);
    Put16(file, 0);
    // Computed before the directory is written, since its records hold the position of what
    // follows them. For a lone font with one tag this is 12 + 16 = 28. In a collection file.size()
    // already counts the bytes before the font, which makes the offset absolute.
    const size_t nameTable = file.size() + 16 * options.tags.size();
    for (size_t i = 0; i < options.tags.size(); ++i)
    {
        std::string tag = options.tags[i];
        tag.resize(4, ' ');
        file.insert(file.end(), tag.begin(), tag.end());
        Put32(file, 0);
        Put32(file, i == options.nameAt ? uint32_t(nameTable) : 0);
        Put32(file, 0);
    }
    // The strings follow the records; past 64 KiB of records the storage
    // offset stays at its largest and the string offsets make up the rest.
    const size_t records = 6 + 12 * names.size();
    // With 6000 records, for example, 6 + 12 * 6000 = 72006, so storage is 65535 and the first
    // string offset 6471; their sum still lands on the first string. With few records the
    // difference is 0.
    const size_t storage = std::min<size_t>(records, 0xFFFF);
    Put16(file, 0);
    Put16(file, uint32_t(names.size()));
    Put16(file, uint32_t(storage));
    size_t stringOffset = records - storage;
    for (const Name& name : names)
    {
        Put16(file, name.platform);
        Put16(file, name.encoding);
        Put16(file, name.language);
        Put16(file, name.id);
        Put16(file, uint32_t(name.text.size()));
        Put16(file, uint32_t(stringOffset));
        stringOffset += name.text.size();
    }
    // One check after the loop is enough because the offsets only grow: when the end fits in 16
    // bits, so does the start of each string. Without it Put16 would cut the offsets and records
    // would point at wrong text.
    if (stringOffset > 0xFFFF)
        throw std::length_error("name strings out of reach");
    for (const Name& name : names)
        file.insert(file.end(), name.text.begin(), name.text.end());
    return start;
}

Bytes MakeFont(const std::vector<Name>& names, const FontOptions& options = {})
{
    Bytes file;
    AppendFont(file, names, options);
    return file;
}

// A "ttcf" collection of the fonts; ends receives where each font's bytes
// end.
Bytes MakeCollection(const std::vector<std::vector<Name>>& fonts, uint32_t version = 0x00010000,
                     std::vector<size_t>* ends = nullptr)
{
    Bytes file = {'t', 't', 'c', 'f'};
    Put32(file, version);
    Put32(file, uint32_t(fonts.size()));
    // The offset array starts at byte 12, so the slot of font i is at 12 + 4 * i. The slots hold
    // zeros at first, since a font's position is known only once those before it have been
    // appended.
    const size_t offsets = file.size();
    for (size_t i = 0; i < fonts.size(); ++i)
        Put32(file, 0);
    if (version == 0x00020000)
    {
        Put32(file, 0x44534947); // "DSIG", no signature
        Put32(file, 0);
        Put32(file, 0);
    }
    for (size_t i = 0; i < fonts.size(); ++i)
    {
        // AppendFont may move the vector's storage, which does no harm here: Set32 takes the
        // vector by reference and indexes it only after the append has returned.
        Set32(file, offsets + 4 * i, uint32_t(AppendFont(file, fonts[i])));
        if (ends != nullptr)
            ends->push_back(file.size());
    }
    return file;
}

std::vector<Name> Pair(std::u16string_view family, std::u16string_view subfamily)
{
    return {Win(1, family), Win(2, subfamily)};
}

Bytes FontNamed(std::u16string_view family, std::u16string_view subfamily)
{
    return MakeFont(Pair(family, subfamily));
}

Bytes CollectionNamed(const std::vector<std::pair<std::u16string, std::u16string>>& fonts)
{
    std::vector<std::vector<Name>> names;
    for (const auto& [family, subfamily] : fonts)
        names.push_back(Pair(family, subfamily));
    return MakeCollection(names);
}

} // namespace TrueTypeTestFonts

namespace SV_TEST_LOCAL
{

using namespace SV::TrueType;

using namespace TrueTypeTestFonts;

std::vector<FaceName> Read(const Bytes& bytes)
{
    // A copy of exactly the bytes, so that a read past them is a read past
    // a heap block (found by the address sanitizer).
    std::vector<uint8_t> copy(bytes);
    MemorySource source(copy.data(), copy.size());
    return ReadFaceNames(source);
}

// The layout of MakeFont with the default options: the offset table, one
// table record, the name table's header at 28 and its records from 34.
constexpr size_t kTableCount = 4;
// The directory's record starts at 12: four bytes of tag, four of checksum, then the offset at 20.
constexpr size_t kNameTableOffset = 20;
constexpr size_t kNameRecordCount = 30;
constexpr size_t kStorageOffset = 32;
// Record 0 starts at 34 with platform, encoding, language and id, two bytes each, which puts its
// length at 42 and its string offset at 44.
constexpr size_t kRecord0Length = 42;
constexpr size_t kRecord0Offset = 44;

void Set16(Bytes& bytes, size_t at, uint16_t value)
{
    bytes[at] = uint8_t(value >> 8);
    bytes[at + 1] = uint8_t(value);
}

// The rows show the reader holding one pending family and one pending subfamily. The first
// non-empty text fills its slot and later ones are ignored until the other slot is filled; then
// the face is given and both start empty. With several pairs in one table, Oblique thus waits
// until Third arrives.
TEST(TrueTypeNames, RecordsByPlatformLanguageAndId)
{
    struct Case
    {
        const char* what;
        std::vector<Name> names;
        std::vector<FaceName> expected;
    } cases[] = {
        {"Windows, US English", {Win(1, u"Alpha"), Win(2, u"Bold")}, {{u"Alpha", u"bold"}}},
        {"Macintosh, English", {Mac(1, "Beta"), Mac(2, "Italic")}, {{u"Beta", u"italic"}}},
        {"subfamily lower-cased, ASCII letters only",
         {Win(1, u"Gamma"), Win(2, u"BOLD Ob\u00C9")},
         {{u"Gamma", u"bold ob\u00C9"}}},
        {"other languages, platforms and ids are ignored",
         {{3, 1, 0x0407, 1, WinText(u"Deutsch")},
          {1, 0, 1, 1, MacText("French")},
          {0, 3, 0, 1, WinText(u"Unicode")},
          {3, 1, 0x0409, 4, WinText(u"Full Name")},
          {3, 1, 0x0409, 16, WinText(u"Typographic")},
          Win(1, u"Delta"),
          {3, 1, 0x0409, 3, WinText(u"Unique")},
          Win(2, u"Regular")},
         {{u"Delta", u"regular"}}},
        {"the first non-empty family and subfamily win",
         {Win(1, u""), Win(1, std::u16string_view(u"\0X", 2)), Win(2, u""), Win(1, u"Epsilon"),
          Win(1, u"Later"), Win(2, u"Bold"), Win(2, u"Italic")},
         {{u"Epsilon", u"bold"}}},
        {"subfamily before family", {Win(2, u"Italic"), Win(1, u"Zeta")}, {{u"Zeta", u"italic"}}},
        {"a family alone gives nothing", {Win(1, u"Eta"), Win(4, u"Eta Bold")}, {}},
        {"several pairs in one table",
         {Mac(1, "Mac Family"), Mac(2, "Bold"), Win(1, u"Win Family"), Win(2, u"Bold Italic"),
          Win(2, u"Oblique"), Win(1, u"Third")},
         {{u"Mac Family", u"bold"}, {u"Win Family", u"bold italic"}, {u"Third", u"oblique"}}},
        {"a pair spans platforms",
         {Mac(1, "Theta"), Win(1, u"Ignored"), Win(2, u"Bold")},
         {{u"Theta", u"bold"}}},
        {"Mac Roman text",
         {Mac(1, "Caf\x8E \xA5\xDB"), Mac(2, "Regular")},
         {{u"Caf\u00E9 \u2022\u20AC", u"regular"}}},
        {"UTF-16BE text beyond ASCII and the BMP",
         {Win(1, u"\u03A9mega \U0001D11E"), Win(2, u"Regular")},
         {{u"\u03A9mega \U0001D11E", u"regular"}}},
        {"text ends at its first NUL",
         {Mac(1, std::string_view("Io\0ta", 5)), Win(2, u"Bold")},
         {{u"Io", u"bold"}}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.expected, Read(MakeFont(c.names))) << c.what;

    // An odd-length Windows string loses its last byte.
    Name odd = Win(1, u"Kappa");
    // Kappa takes 10 bytes, so the stored length becomes 11 and the next string begins at an odd
    // offset, where it must still be read correctly.
    odd.text.push_back('!');
    EXPECT_EQ((std::vector<FaceName>{{u"Kappa", u"bold"}}), Read(MakeFont({odd, Win(2, u"Bold")})));
}

// Calls the decoders directly, without a font around the text. Mac Roman keeps bytes below 0x80
// and maps those above to scattered code points, such as 0xDB to the euro sign. In UTF-16 half a
// unit at the end is dropped, so a lone byte gives empty text, and D834 DD1E stays a surrogate
// pair.
TEST(TrueTypeNames, TextDecoding)
{
    struct MacCase
    {
        std::string_view bytes;
        std::u16string_view text;
    } macCases[] = {
        {"Plain ~\x7F", u"Plain ~\u007F"},
        {"\x80\x81\x8E", u"\u00C4\u00C5\u00E9"},
        {"\xA0\xA5\xBD\xC6", u"\u2020\u2022\u03A9\u2206"},
        {"\xCA\xD5\xDB\xDE", u"\u00A0\u2019\u20AC\uFB01"},
        {"\xF0\xF5\xFF", u"\uF8FF\u0131\u02C7"},
        {std::string_view("ab\0cd", 5), u"ab"},
    };
    for (const MacCase& c : macCases)
        EXPECT_EQ(c.text, DecodeMacRoman(reinterpret_cast<const uint8_t*>(c.bytes.data()), c.bytes.size()))
            << c.bytes;

    struct Utf16Case
    {
        Bytes bytes;
        std::u16string_view text;
    } utf16Cases[] = {
        {{0x00, 'A', 0x03, 0xA9}, u"A\u03A9"},      {{0xD8, 0x34, 0xDD, 0x1E}, u"\U0001D11E"},
        {{0x00, 'A', 0x00, 'B', 0x00}, u"AB"},      {{0x00}, u""},
        {{0x00, 'A', 0x00, 0x00, 0x00, 'B'}, u"A"}, {{}, u""},
    };
    for (const Utf16Case& c : utf16Cases)
        EXPECT_EQ(c.text, DecodeUtf16BE(c.bytes.data(), c.bytes.size()));
}

TEST(TrueTypeNames, Collections)
{
    const std::vector<std::vector<Name>> three = {
        Pair(u"One", u"Regular"), Pair(u"One", u"Bold"), {Mac(1, "Two"), Mac(2, "Italic")}};
    const std::vector<FaceName> expected = {{u"One", u"regular"}, {u"One", u"bold"}, {u"Two", u"italic"}};
    EXPECT_EQ(expected, Read(MakeCollection(three, 0x00010000)));
    EXPECT_EQ(expected, Read(MakeCollection(three, 0x00020000)));

    // A member whose offset points past the end is skipped; the others are
    // read.
    Bytes broken = MakeCollection(three);
    // Byte 16 is the offset slot of the second font, 12 + 4 * 1. The font's bytes stay in the file
    // but can no longer be reached.
    Set32(broken, 16, 0xFFFFFFF0);
    EXPECT_EQ((std::vector<FaceName>{expected[0], expected[2]}), Read(broken));

    // A font count far beyond the offsets in the file: the one offset that
    // is there names the font right after it.
    Bytes counted = {'t', 't', 'c', 'f', 0, 1, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF, 0, 0, 0, 16};
    AppendFont(counted, Pair(u"Solo", u"Bold"));
    EXPECT_EQ((std::vector<FaceName>{{u"Solo", u"bold"}}), Read(counted));

    // At most 64 fonts: 70 offsets, all naming the same font.
    Bytes many = {'t', 't', 'c', 'f', 0, 1, 0, 0};
    Put32(many, 70);
    const size_t fontAt = many.size() + 4 * 70;
    for (int i = 0; i < 70; ++i)
        Put32(many, uint32_t(fontAt));
    AppendFont(many, Pair(u"Many", u"Regular"));
    // Equal faces are not merged: the same pair is expected 64 times, and the last six offsets are
    // not followed.
    EXPECT_EQ(size_t(kMaxFonts), Read(many).size());
}

// The name table itself is sound in these rows, so the outcome depends on the directory alone.
// Where "name" stands twice, only the first record holds the offset, and a search that took the
// last one would fail. Four NULs end the search although a good record follows. The tag "nam" is
// padded to "nam " and does not match.
TEST(TrueTypeNames, NameTableSearch)
{
    struct Case
    {
        const char* what;
        FontOptions options;
        bool found;
    } cases[] = {
        {"among other tables", {{"cmap", "head", "name", "post"}, 2}, true},
        {"tag in upper case", {{"head", "NAME"}, 1}, true},
        {"the first record matches", {{"name", "name"}, 0}, true},
        {"an empty tag ends the search", {{"head", std::string(4, '\0'), "name"}, 2}, false},
        {"no name table", {{"head", "cmap"}, 5}, false},
        {"no tables", {{}, 0}, false},
        {"a tag that only starts with name", {{"nam"}, 0}, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.found, !Read(MakeFont(Pair(u"Found", u"Regular"), c.options)).empty()) << c.what;

    // At most 4096 table records are searched.
    for (const auto& [nameAt, found] : {std::pair<size_t, bool>{kMaxTables - 1, true}, {kMaxTables, false}})
    {
        FontOptions options;
        // Index kMaxTables - 1 is the last one searched. The count in the file exceeds the limit
        // in both rows, so a count that is too high must shorten the search, not reject the font.
        options.tags.assign(kMaxTables + 2, "fill");
        options.tags[nameAt] = "name";
        options.nameAt = nameAt;
        EXPECT_EQ(found, !Read(MakeFont(Pair(u"Far", u"Regular"), options)).empty()) << nameAt;
    }
}

// With kMaxNameRecords - 2 fillers the subfamily is the last record read. One more filler pushes
// it out of reach, and a family alone gives no face. The fillers are German and empty, so they
// fill no slot; the one at the end puts the count above the limit in both rows.
TEST(TrueTypeNames, AtMostTheFirstNameRecordsAreRead)
{
    for (const auto& [before, found] :
         {std::pair<size_t, bool>{kMaxNameRecords - 2, true}, {kMaxNameRecords - 1, false}})
    {
        std::vector<Name> names(before, Name{3, 1, 0x0407, 1, {}});
        names.push_back(Win(1, u"Late"));
        names.push_back(Win(2, u"Bold"));
        names.push_back(Name{3, 1, 0x0407, 1, {}});
        EXPECT_EQ(found, !Read(MakeFont(names)).empty()) << before;
    }
}

// Damages one field of a good font per row. The huge table count does no harm because the name
// record comes first. A huge name record count yields nothing, although the two real records are
// intact.
TEST(TrueTypeNames, HostileNumbers)
{
    const Bytes good = MakeFont(Pair(u"Good", u"Bold"));
    ASSERT_EQ((std::vector<FaceName>{{u"Good", u"bold"}}), Read(good));

    struct Case
    {
        const char* what;
        size_t at;
        bool wide; // 32 bits, else 16
        uint32_t value;
        bool found;
    } cases[] = {
        {"huge table count, name table first", kTableCount, false, 0xFFFF, true},
        {"name table past the end", kNameTableOffset, true, uint32_t(good.size()), false},
        {"name table offset near 4 GiB", kNameTableOffset, true, 0xFFFFFFF0, false},
        {"huge name record count", kNameRecordCount, false, 0xFFFF, false},
        {"storage past the end", kStorageOffset, false, 0xFFFF, false},
        {"string offset past the end", kRecord0Offset, false, 0xFFFF, false},
        {"string length past the end", kRecord0Length, false, 0xFFFF, false},
        {"string ends one byte past the end", kRecord0Length, false, 17, false} // both strings: 16 bytes,
    };
    for (const Case& c : cases)
    {
        Bytes bytes = good;
        if (c.wide)
            Set32(bytes, c.at, c.value);
        else
            Set16(bytes, c.at, uint16_t(c.value));
        EXPECT_EQ(c.found, !Read(bytes).empty()) << c.what;
    }

    // The memory source refuses ranges that wrap around.
    uint8_t byte = 0;
    MemorySource source(good.data(), good.size());
    // In 64 bits UINT64_MAX + 1 and 1 + SIZE_MAX both wrap to 0, so a check of the form offset +
    // size <= total would accept these ranges.
    EXPECT_FALSE(source.Read(UINT64_MAX, &byte, 1));
    EXPECT_FALSE(source.Read(1, &byte, SIZE_MAX));
    EXPECT_FALSE(source.Read(good.size(), &byte, 1));
    EXPECT_TRUE(source.Read(good.size() - 1, &byte, 1));
    EXPECT_EQ(good.back(), byte);
}

// Even when only the last Windows string is damaged, the Macintosh pair before it is not given:
// one string out of reach discards the font's faces. In a collection the loss stays within that
// font, so a member counts as soon as its end lies within the cut.
TEST(TrueTypeNames, TruncatedAtEveryByte)
{
    // A font loses its last string at any cut, so nothing is read.
    const Bytes font = MakeFont({Mac(1, "Cut"), Mac(2, "Bold"), Win(1, u"Cut"), Win(2, u"Bold")});
    for (size_t size = 0; size < font.size(); ++size)
        EXPECT_TRUE(Read(Bytes(font.begin(), font.begin() + size)).empty()) << size;

    // A collection keeps the fonts that are whole before the cut.
    std::vector<size_t> ends;
    const Bytes collection = MakeCollection(
        {Pair(u"First", u"Regular"), Pair(u"Second", u"Bold"), Pair(u"Third", u"Italic")}, 0x00020000, &ends);
    const std::vector<FaceName> all = Read(collection);
    ASSERT_EQ(3u, all.size());
    for (size_t size = 0; size <= collection.size(); ++size)
    {
        std::vector<FaceName> expected;
        for (size_t i = 0; i < ends.size(); ++i)
            if (ends[i] <= size)
                expected.push_back(all[i]);
        EXPECT_EQ(expected, Read(Bytes(collection.begin(), collection.begin() + size))) << size;
    }
}

// MemorySource serves as the reference: both sources must agree on success and, where they
// succeed, on the bytes. Ranges cross a multiple of kWindowSize, exceed a window, end exactly at
// or one byte past the end of the file, or wrap around 64 bits.
TEST(TrueTypeNames, FileSourceReadsLikeMemory)
{
    Bytes bytes(3 * FileSource::kWindowSize + 123);
    // The term i * 7 alone repeats every 256 bytes; i / 256 shifts each block by one, so a read
    // that is off by one block gives different bytes.
    for (size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = uint8_t(i * 7 + i / 256);
    const std::string path =
        (std::filesystem::temp_directory_path() / ("sv-ttnames-" + std::to_string(::getpid()))).string();
    // The temporary stream closes at the end of the statement, so the bytes are written out before
    // FileSource opens the path.
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), bytes.size());

    FileSource file(path);
    ASSERT_TRUE(file.IsOpen());
    EXPECT_EQ(bytes.size(), file.GetSize());
    MemorySource memory(bytes.data(), bytes.size());
    const size_t window = FileSource::kWindowSize;
    struct Case
    {
        uint64_t offset;
        size_t size;
    } cases[] = {
        {0, 12},
        {12, 16},
        {window - 4, 8},
        {100, window},
        {0, window + 1},
        {window * 2, 3},
        {window * 2 - 1, 2},
        {bytes.size() - 5, 5},
        {bytes.size() - 5, 6},
        {bytes.size(), 0},
        {bytes.size(), 1},
        {UINT64_MAX - 2, 4},
        {3, 0},
        {0, bytes.size()},
        {0, bytes.size() + 1},
    };
    for (const Case& c : cases)
    {
        // One byte more than asked for, filled with 0xAA: it reveals a write past the range and
        // keeps data() a valid pointer when the size is 0.
        std::vector<uint8_t> fromFile(c.size + 1, 0xAA);
        std::vector<uint8_t> fromMemory(c.size + 1, 0xAA);
        const bool read = memory.Read(c.offset, fromMemory.data(), c.size);
        EXPECT_EQ(read, file.Read(c.offset, fromFile.data(), c.size)) << c.offset << "+" << c.size;
        if (read)
        {
            EXPECT_EQ(fromMemory, fromFile) << c.offset << "+" << c.size;
        }
    }

    // The names come out of a file as out of memory.
    const Bytes font = MakeCollection({Pair(u"File One", u"Regular"), Pair(u"File Two", u"Bold Oblique")});
    std::ofstream(path, std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(font.data()), font.size());
    FileSource fontFile(path);
    EXPECT_EQ(Read(font), ReadFaceNames(fontFile));
    std::remove(path.c_str());

    FileSource missing(path);
    EXPECT_FALSE(missing.IsOpen());
    EXPECT_EQ(0u, missing.GetSize());
    uint8_t byte = 0;
    // A source that did not open refuses even a read of no bytes.
    EXPECT_FALSE(missing.Read(0, &byte, 0));
    EXPECT_TRUE(ReadFaceNames(missing).empty());

    // A folder opens, but nothing can be read from it.
    FileSource folder(std::filesystem::temp_directory_path().string());
    EXPECT_EQ(0u, folder.GetSize());
    EXPECT_FALSE(folder.Read(0, &byte, 1));
    EXPECT_TRUE(ReadFaceNames(folder).empty());
}

// Bold counts 1 and italic or oblique 2, so both together give 3. The whole text must match in
// lower case, the form ReadFaceNames delivers. Other texts, even "bold " with a trailing space or
// "italic bold", give 0.
TEST(TrueTypeNames, StyleOfSubfamily)
{
    struct Case
    {
        std::u16string_view subfamily;
        int32_t style;
    } cases[] = {
        {u"regular", 0},      {u"bold", 1}, {u"italic", 2},   {u"oblique", 2},      {u"bold italic", 3},
        {u"bold oblique", 3}, {u"book", 0}, {u"", 0},         {u"bolditalic", 0},   {u"italic bold", 0},
        {u"bold ", 0},        {u"Bold", 0}, {u"semibold", 0}, {u"light italic", 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.style, StyleOfSubfamily(c.subfamily))
            << std::string(c.subfamily.begin(), c.subfamily.end());
}

} // namespace
