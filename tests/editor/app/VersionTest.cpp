// The version block: the program's own texts, the choice of translation,
// and blocks that are missing, empty, cut short or malformed.
#include "editor/services/Version.h"

#include "framework/controlbase/ControlTestSupport.h"
#include "framework/skin/ControlFactory.h"
#include "framework/skin/StringTable.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace SV_TEST_LOCAL
{

using namespace SV;

// Builds the copy from the stored length rather than up to a zero, so a text that wrongly carried
// a zero or extra units inside its length would compare unequal to the expected literal.
std::u16string U(const WideString& text)
{
    return std::u16string(text.GetData(), text.GetLength());
}

// The narrowed text sits in a named local because the result is copied from its buffer, which must
// live until the copy is done.
std::string Utf8(const WideString& text)
{
    const NarrowString narrow = NarrowFromWide(text);
    return std::string(narrow.GetData(), narrow.GetLength());
}

std::string Hex(uint16_t language, uint16_t codePage)
{
    // Eight hexadecimal digits and the terminating zero fill the nine chars exactly. Both numbers
    // are padded to four lower-case digits, so 0x0409 and 0x04E4 give "040904e4", the form in
    // which a string table is named after its translation.
    char text[9];
    std::snprintf(text, sizeof text, "%04x%04x", language, codePage);
    return text;
}

std::u16string Widen(const std::string& ascii)
{
    // Each char becomes one UTF-16 unit by plain conversion, which is right for ASCII only; a byte
    // above 0x7F would not give its character.
    return std::u16string(ascii.begin(), ascii.end());
}

// A block with the given translations and one string table per entry of
// tables (name, key -> text).
struct Table
{
    // Eight hexadecimal digits, language first and then code page. A lookup reaches the table only
    // if this name matches the chosen translation, apart from the case of the letters.
    std::u16string name;
    std::vector<std::pair<std::u16string, std::u16string>> strings;
};

// Builds the node tree from the leaves up and encodes it at the end. A node's children are a span
// over storage held elsewhere, so the local vectors and arrays here must stay alive and unmoved
// until EncodeVersionBlock has returned.
std::vector<uint8_t> MakeBlock(const std::vector<std::pair<uint16_t, uint16_t>>& translations,
                               const std::vector<Table>& tables, bool withTranslationNode = true,
                               std::u16string rootKey = u"VS_VERSION_INFO")
{
    std::vector<uint8_t> translationBytes;
    for (const auto& [language, codePage] : translations)
        for (const uint16_t value : {language, codePage})
        {
            // Low byte first, language before code page: the pair 0x0409, 0x04E4 is stored as 09
            // 04 E4 04, four bytes for each entry.
            translationBytes.push_back(uint8_t(value & 0xFF));
            translationBytes.push_back(uint8_t(value >> 8));
        }
    std::vector<std::vector<VersionNode>> strings(tables.size());
    std::vector<VersionNode> tableNodes;
    for (std::size_t i = 0; i < tables.size(); ++i)
    {
        // All strings of a table are added before its node is made, since a later push_back could
        // move the elements that the node's span points to.
        for (const auto& [key, text] : tables[i].strings)
            strings[i].push_back({.key = key, .type = VersionNode::kText, .text = text});
        tableNodes.push_back({.key = tables[i].name, .children = strings[i]});
    }
    const VersionNode translation[] = {{.key = u"Translation", .binary = translationBytes}};
    // Without the translation node the VarFileInfo section is still written, only with no
    // children. That is the block the tests use to provoke error 900, as opposed to a Translation
    // node that is present but holds no entry.
    const VersionNode sections[] = {
        {.key = u"StringFileInfo", .children = tableNodes},
        {.key = u"VarFileInfo",
         .children = withTranslationNode ? std::span<const VersionNode>(translation) : std::span<const VersionNode>()},
    };
    return EncodeVersionBlock({.key = rootKey, .children = sections});
}

// The message a constructor failure with errorId carries before the source
// path, when no application exists.
std::string ExpectedMessageStart(int32_t errorId)
{
    // With errorId 901 the text holds "(Error code = 901)". It applies only while no application
    // exists, because an application's string table can replace the sentence; the last test covers
    // that.
    return "Runtime Error : The application encountered problems during startup and will now close.  (Error code = " +
           std::to_string(errorId) + ") : SV::Version::Version : ";
}

// The error id of the failure a block gives (0: none), checking the message
// for any other outcome.
int32_t ErrorIdOf(const std::vector<uint8_t>& bytes)
{
    // An exact-size heap copy, so that a read past the end is caught.
    const std::unique_ptr<uint8_t[]> copy(new uint8_t[bytes.size() + (bytes.empty() ? 1 : 0)]);
    // An empty input gets one byte of storage, but the span made from it below still has length 0,
    // so nothing beyond the given bytes is offered to the constructor.
    std::copy(bytes.begin(), bytes.end(), copy.get());
    try
    {
        Version version(std::span<const uint8_t>(copy.get(), bytes.size()));
        // Whatever the block holds, reading a text stays inside it.
        version.GetCompanyName();
        // The results are dropped on purpose: the two reads matter only for the memory they touch.
        // A block that constructs without failing may still hold damaged strings, and those are
        // first walked here.
        version.GetStringFileInfo("LegalCopyright");
        return 0;
    }
    catch (const std::runtime_error& error)
    {
        const std::string message = error.what();
        // Finding the text at position 0 with rfind is a starts-with test, so the source path that
        // follows is ignored. A message that matches none of the four ids fails the test and gives
        // -1, which no caller expects.
        for (const int32_t id : {900, 901, 902, 903})
            if (message.rfind(ExpectedMessageStart(id), 0) == 0)
                return id;
        ADD_FAILURE() << "unexpected message: " << message;
        return -1;
    }
}

TEST(VersionTest, TheProgramsOwnBlockNamesCompanyProductVersionAndNotice)
{
    const Version version;
    EXPECT_TRUE(version.HasTranslation());
    EXPECT_EQ(0x0000, version.GetTranslationLanguage());
    EXPECT_EQ(0x04B0, version.GetTranslationCodePage());
    EXPECT_EQ(u"Sorvane", U(version.GetCompanyName()));
    EXPECT_EQ(u"Velunar Pro 49 Preset Editor", U(version.GetProductName()));
    EXPECT_EQ(u"1.0.4", U(version.GetProductVersion()));
    EXPECT_EQ(u"Copyright (C) 2026 Sorvane. All rights reserved.", U(version.GetStringFileInfo("LegalCopyright")));
    // The neutral entry is taken by the last rule, whatever the languages.
    const Version german(VersionLanguages{.user = 0x0407, .system = 0x0407});
    // The entry's language 0x0000 matches neither German (primary language 0x07) nor English
    // (0x09), so the choice falls through to the first entry, which is the neutral one.
    EXPECT_EQ(0x0000, german.GetTranslationLanguage());
    EXPECT_EQ(u"Sorvane", U(german.GetCompanyName()));
}

TEST(VersionTest, AKeyIsFoundWhateverTheCaseOfItsLettersAndAMissingKeyGivesEmptyText)
{
    const Version version;
    EXPECT_EQ(u"Sorvane", U(version.GetStringFileInfo("companyNAME")));
    // A key that the block lacks, an empty key and a null pointer all give the same empty text
    // instead of a failure.
    EXPECT_EQ(u"", U(version.GetStringFileInfo("FileDescription")));
    EXPECT_EQ(u"", U(version.GetStringFileInfo("")));
    EXPECT_EQ(u"", U(version.GetStringFileInfo(nullptr)));
    // A table named with upper-case hexadecimal digits answers the query.
    const std::vector<uint8_t> block = MakeBlock({{0x0409, 0x04E4}}, {{u"040904E4", {{u"CompanyName", u"Upper"}}}});
    EXPECT_EQ(u"Upper", U(Version(block).GetCompanyName()));
}

TEST(VersionTest, TheTranslationIsTheUsersLanguageElseTheSystemsElseEnglishElseTheFirst)
{
    struct Case
    {
        const char* name;
        std::vector<std::pair<uint16_t, uint16_t>> translations;
        VersionLanguages languages;
        // Index into translations of the entry that the rules must pick.
        std::size_t chosen;
    };
    // Languages are compared by their low ten bits, the primary language. Austrian 0x0C07 and
    // German 0x0407 both reduce to 0x07, so entry 1 is chosen; 0x0809 reduces to 0x09 and counts
    // as English; the system's 0x0813 and the entry 0x0413 both reduce to 0x13, which picks entry
    // 2 after the user's 0x0411 has found nothing.
    const Case cases[] = {
        {"only the neutral entry", {{0x0000, 0x04B0}}, {0x0407, 0x0407}, 0},
        {"German system, French user", {{0x0407, 0x04E4}, {0x0409, 0x04E4}}, {0x040C, 0x0407}, 0},
        {"the user before the system", {{0x0409, 0x04E4}, {0x0407, 0x04E4}}, {0x0407, 0x0409}, 1},
        {"the primary language only (Austrian user)", {{0x0409, 0x04E4}, {0x0407, 0x04E4}}, {0x0C07, 0x0411}, 1},
        {"English when neither matches", {{0x040C, 0x04E4}, {0x0809, 0x04E4}}, {0x0411, 0x0412}, 1},
        {"the first when nothing matches", {{0x040C, 0x04E4}, {0x0410, 0x04E4}}, {0x0411, 0x0412}, 0},
        {"the first of equal languages", {{0x0407, 0x04E4}, {0x0407, 0x04B0}}, {0x0407, 0x0407}, 0},
        {"the system language found late", {{0x040C, 0x04E4}, {0x0410, 0x04E4}, {0x0413, 0x04E4}},
         {0x0411, 0x0813}, 2},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Each entry's table names its own company, so the text read shows
        // which table the query went to.
        std::vector<Table> tables;
        for (const auto& [language, codePage] : c.translations)
            tables.push_back({Widen(Hex(language, codePage)), {{u"CompanyName", Widen("company " + Hex(language, codePage))}}});
        // The block is a temporary that ends with this statement, so the getters below can work
        // only on what the constructor kept.
        const Version version(MakeBlock(c.translations, tables), c.languages);
        ASSERT_TRUE(version.HasTranslation());
        const auto [language, codePage] = c.translations[c.chosen];
        EXPECT_EQ(language, version.GetTranslationLanguage());
        // The code page is checked as well because in the case of equal languages it alone tells
        // the two entries apart: 0x04E4 for the first, 0x04B0 for the second.
        EXPECT_EQ(codePage, version.GetTranslationCodePage());
        EXPECT_EQ(Widen("company " + Hex(language, codePage)), U(version.GetCompanyName()));
    }
}

TEST(VersionTest, ATranslationTableWithoutEntriesGivesEmptyTexts)
{
    // An entry takes four bytes, so 0 and 3 bytes both hold no whole entry.
    for (const std::size_t bytes : {0u, 3u})
    {
        // A table shorter than one entry has none.
        std::vector<uint8_t> translation(bytes, 0);
        const VersionNode strings[] = {{.key = u"CompanyName", .type = VersionNode::kText, .text = u"Sorvane"}};
        // The table is named as language 0 and code page 0 would name it, and it holds a company.
        // If a missing entry were taken for a pair of zeros, the lookup would find "Sorvane" and
        // the check for empty text would fail.
        const VersionNode tables[] = {{.key = u"00000000", .children = strings}};
        const VersionNode translationNode[] = {{.key = u"Translation", .binary = translation}};
        const VersionNode sections[] = {{.key = u"StringFileInfo", .children = tables},
                                        {.key = u"VarFileInfo", .children = translationNode}};
        const Version version(EncodeVersionBlock({.key = u"VS_VERSION_INFO", .children = sections}));
        EXPECT_FALSE(version.HasTranslation()) << bytes;
        EXPECT_EQ(u"", U(version.GetCompanyName())) << bytes;
    }
}

TEST(VersionTest, ATextIsReadToItsZeroAndNeverPastItsValue)
{
    // Binary values carry no zero of their own: the text ends with the value
    // (an odd last byte is no unit).
    const uint8_t cut[] = {'a', 0, 'b', 0, 'c'};
    // Three units: x, zero, y. Reading ends at the zero although the value goes on, which gives
    // "x".
    const uint8_t early[] = {'x', 0, 0, 0, 'y', 0};
    const VersionNode strings[] = {
        {.key = u"Cut", .binary = cut},
        {.key = u"Early", .binary = early},
        {.key = u"Empty", .type = VersionNode::kText, .text = u""},
    };
    const VersionNode tables[] = {{.key = u"000004b0", .children = strings}};
    // Language 0x0000 and code page 0x04B0, low byte first; they must agree with the table name
    // "000004b0" above or every lookup would come back empty.
    const uint8_t translation[] = {0x00, 0x00, 0xB0, 0x04};
    const VersionNode translationNode[] = {{.key = u"Translation", .binary = translation}};
    const VersionNode sections[] = {{.key = u"StringFileInfo", .children = tables},
                                    {.key = u"VarFileInfo", .children = translationNode}};
    const Version version(EncodeVersionBlock({.key = u"VS_VERSION_INFO", .children = sections}));
    EXPECT_EQ(u"ab", U(version.GetStringFileInfo("Cut")));
    EXPECT_EQ(u"x", U(version.GetStringFileInfo("Early")));
    EXPECT_EQ(u"", U(version.GetStringFileInfo("Empty")));
}

TEST(VersionTest, BlocksThatAreMissingEmptyMalformedOrWithoutTranslationFailWithTheirErrorIds)
{
    const std::vector<uint8_t> good = MakeBlock({{0x0000, 0x04B0}}, {{u"000004b0", {{u"CompanyName", u"Sorvane"}}}});
    // The first section starts after the root's header and its key
    // ("VS_VERSION_INFO" and its zero: 32 bytes).
    constexpr std::size_t kFirstChild = 40;
    // Overwrites one 16-bit header field, low byte first, in a fresh copy of the good block. A
    // node starts with its length at offset 0, its value's length at 2 and its type at 4. These 6
    // bytes and the 32 of the root's key make 38, rounded up to a multiple of four, hence the
    // first section at 40.
    const auto patched = [&](std::size_t at, uint16_t value) {
        std::vector<uint8_t> bytes = good;
        bytes[at] = uint8_t(value & 0xFF);
        bytes[at + 1] = uint8_t(value >> 8);
        return bytes;
    };
    // The root's own length says where the block ends, so these trailing bytes must be ignored and
    // not reported.
    std::vector<uint8_t> extra = good;
    extra.insert(extra.end(), {0xDE, 0xAD, 0xBE, 0xEF, 0x01});

    struct Case
    {
        const char* name;
        std::vector<uint8_t> block;
        int32_t errorId;
    };
    // The failures fall into groups: a root length of 0 counts as an empty block (902), sizes or
    // names that do not fit are malformed (901), and a sound block without a Translation node is
    // 900. A section length of 10, for example, leaves 4 bytes after the header, room for two
    // units of the key and no zero.
    const Case cases[] = {
        {"well formed", good, 0},
        {"bytes after the block", extra, 0},
        {"one byte", {0x08}, 901},
        {"root length 0", patched(0, 0), 902},
        {"root longer than the block", patched(0, uint16_t(good.size() + 4)), 901},
        {"root shorter than its header and key", patched(0, 7), 901},
        {"root key without its zero", {10, 0, 0, 0, 0, 0, 'V', 0, 'S', 0}, 901},
        {"unknown node type", patched(4, 2), 901},
        {"root of another name", MakeBlock({{0x0000, 0x04B0}}, {}, true, u"VERSION"), 901},
        {"section longer than the root", patched(kFirstChild, 0xFFF0), 901},
        {"section too short for its key", patched(kFirstChild, 10), 901},
        {"section value past its end", patched(kFirstChild + 2, 0x4000), 901},
        {"no translation", MakeBlock({{0x0000, 0x04B0}}, {}, false), 900},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.errorId, ErrorIdOf(c.block)) << c.name;

    // Every cut of the block is malformed (its root says it is longer).
    for (std::size_t size = 2; size < good.size(); ++size)
        EXPECT_EQ(901, ErrorIdOf(std::vector<uint8_t>(good.begin(), good.begin() + std::ptrdiff_t(size)))) << size;
}

TEST(VersionTest, AMissingBlockIs903AndAnEmptyOneIs902)
{
    // Both spans in this test have length 0, so only the pointer can tell them apart: null means
    // missing, 903. Each lambda gives the id on the expected message, -1 on another one and 0 if
    // nothing is thrown.
    EXPECT_EQ(903, [] {
        try
        {
            Version version(std::span<const uint8_t>{});
        }
        catch (const std::runtime_error& error)
        {
            return std::string(error.what()).rfind(ExpectedMessageStart(903), 0) == 0 ? 903 : -1;
        }
        return 0;
    }());
    // Exists only to lend a pointer that is not null; with length 0 its value is not part of the
    // block.
    const uint8_t byte = 0;
    EXPECT_EQ(902, [&] {
        try
        {
            Version version(std::span<const uint8_t>(&byte, 0));
        }
        catch (const std::runtime_error& error)
        {
            return std::string(error.what()).rfind(ExpectedMessageStart(902), 0) == 0 ? 902 : -1;
        }
        return 0;
    }());
}

TEST(VersionTest, EveryOneByteDamageOfTheProgramsBlockReadsOrFailsInsideTheBlock)
{
    const std::span<const uint8_t> program = GetProgramVersionBlock();
    // 0x00 and 0xFF may equal the byte already there and leave the block intact, while flipping
    // one bit with 0x04 changes it every time.
    for (std::size_t at = 0; at < program.size(); ++at)
        for (const uint8_t value : {uint8_t(0x00), uint8_t(0xFF), uint8_t(program[at] ^ 0x04)})
        {
            std::vector<uint8_t> block(program.begin(), program.end());
            block[at] = value;
            const int32_t id = ErrorIdOf(block);
            // Any outcome of a damaged block is accepted except 903, since the block is there, and
            // -1, an unknown message.
            EXPECT_TRUE(id == 0 || id == 900 || id == 901 || id == 902) << at << " " << int(value) << " " << id;
        }
}

TEST(VersionTest, TheErrorTextComesFromTheFrameworkStringsOnceTheApplicationExists)
{
    // Must run before the loop creates an application: with none, the built-in sentence is used.
    EXPECT_EQ("The application encountered problems during startup and will now close.  (Error code = 901)",
              Utf8(FormatErrorIdText(901)));

    struct Case
    {
        const char* name;
        StringMap strings;
        std::string expected;
    };
    // Only the first %d takes the id, %% becomes a single percent sign, and later conversions stay
    // as they are written, so a text with too many of them cannot ask for arguments that were not
    // given. A table without EXCEPTION_ID falls back to the built-in sentence.
    const Case cases[] = {
        {"the framework's text",
         {{WideString(u"EXCEPTION_ID"),
           WideString(u"The application has encountered Error ID %d.  Please contact Sorvane Technical Support.")}},
         "The application has encountered Error ID 900.  Please contact Sorvane Technical Support."},
        {"a literal percent sign and a second conversion",
         {{WideString(u"EXCEPTION_ID"), WideString(u"100%% sure: %d, not %d or %s")}},
         "100% sure: 900, not %d or %s"},
        {"a table without the text",
         {{WideString(u"STARTUP_ERROR"), WideString(u"x")}},
         "The application encountered problems during startup and will now close.  (Error code = 900)"},
    };
    for (const Case& c : cases)
    {
        const RCPtr<LControlFactory> factory = LControlFactory::Create(WideString(u"TestApp"));
        RCPtr<ControlTest::TestApp> app(new ControlTest::TestApp(factory, LStringTable::Create(c.strings)));
        EXPECT_EQ(c.expected, Utf8(FormatErrorIdText(900))) << c.name;
        try
        {
            // A block without a translation fails with 900, the same id formatted directly above,
            // so both ways to the text are held to one expected string.
            Version version(MakeBlock({{0x0000, 0x04B0}}, {}, false));
            ADD_FAILURE() << c.name << ": no failure";
        }
        catch (const std::runtime_error& error)
        {
            EXPECT_EQ(0u, std::string(error.what()).rfind("Runtime Error : " + c.expected + " : SV::Version::Version : ", 0))
                << error.what();
        }
        // Releases the application before the next case makes its own. The check after the loop
        // requires that none remains, because ExpectedMessageStart, which other tests use, relies
        // on that.
        app = nullptr;
    }
    EXPECT_EQ(nullptr, GetFrameworkApp());
}

} // namespace
