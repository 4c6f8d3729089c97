/*
 * Writes synthetic TrueType files into a temporary folder, scans it into LFontFileInfo's static
 * tables, then checks the families found, the id given to a font and the file path behind that id.
 * An id is the family's index times 4 plus the style, where 1 is bold and 2 italic, so 5 is the
 * bold face of family 1. A scan must come before any lookup, since it empties both the family
 * table and the map from fonts to ids. GetFileID also changes state: it remembers its answer and
 * fills in missing style paths, so the order of lookups matters within a test.
 */
#include "framework/render/FontFileInfo.h"

#include "framework/objectbase/Exception.h"
#include "framework/render/Font.h"
#include "framework/render/RenderServices.h"
#include "platform/graphics/FontFolders.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

// Synthetic fonts (TrueTypeNamesTest.cpp).
namespace TrueTypeTestFonts
{
// Declared by hand rather than through a header, so both signatures must stay in step with their
// definitions or the tests no longer link.
std::vector<uint8_t> FontNamed(std::u16string_view family, std::u16string_view subfamily);
// The pairs are family first, subfamily second, and become the fonts of one collection file in the
// order given.
std::vector<uint8_t> CollectionNamed(const std::vector<std::pair<std::u16string, std::u16string>>& fonts);
} // namespace TrueTypeTestFonts

namespace SV_TEST_LOCAL
{

using namespace SV;
using TrueTypeTestFonts::CollectionNamed;
using TrueTypeTestFonts::FontNamed;

// A folder of its own for each test; the tables and the default font are
// put back afterwards.
class FontFileInfoTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // mkdtemp overwrites the X characters in place, so this has to be a writable array and not
        // a pointer to a literal.
        char pattern[] = "/tmp/sv-fontscan-XXXXXX";
        ASSERT_NE(nullptr, mkdtemp(pattern));
        root = pattern;
    }

    void TearDown() override
    {
        // The tables and the default font provider are static and outlive the test object; left
        // alone, their families would point at files deleted below.
        LFontFileInfo::ClearTables();
        RenderServices::SetDefaultFontProvider({});
        std::filesystem::remove_all(root);
    }

    // Writes bytes to root/relative (making its folder); returns the path.
    std::string Write(const std::string& relative, const std::vector<uint8_t>& bytes)
    {
        const std::filesystem::path path = std::filesystem::path(root) / relative;
        std::filesystem::create_directories(path.parent_path());
        // The stream is a temporary, so the file is flushed and closed at the end of this
        // statement, before a scan can open it.
        std::ofstream(path, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), bytes.size());
        // Gives the same text as Folder(relative), which lets tests compare scan results with
        // either one.
        return path.string();
    }

    std::string Folder(const std::string& relative) const { return root + "/" + relative; }

    static void SetDefaultFace(const char16_t* face)
    {
        // The font is made once and captured by value, so the provider keeps it alive and hands
        // out the same font until it is replaced.
        const RCPtr<LFont> font = LFont::GetFont(WideString(face), 8.25f, 0);
        RenderServices::SetDefaultFontProvider([font] { return font; });
    }

    // The fonts registry shares one font among faces that differ only in
    // case: size tells such fonts apart.
    static int32_t IdOf(const char16_t* face, int32_t style = 0, float size = 10.0f)
    {
        return LFontFileInfo::GetFileID(LFont::GetFont(WideString(face), size, style));
    }

    std::string root;
};

std::string Narrow(const WideString& text)
{
    // The std::string copies the characters before the temporary returned by NarrowFromWide is
    // destroyed.
    return NarrowFromWide(text).GetData();
}

TEST_F(FontFileInfoTest, ScanFindsFamiliesAndStyles)
{
    const std::string regular = Write("one/a-regular.ttf", FontNamed(u"Alpha", u"Regular"));
    const std::string bold = Write("one/b-bold.TTF", FontNamed(u"Alpha", u"Bold"));
    Write("one/broken.ttf", {1, 2, 3});
    const std::string oblique = Write("one/c.ttf", FontNamed(u"Alpha", u"Oblique"));
    const std::string boldOblique = Write("one/d.Ttf", FontNamed(u"Alpha", u"Bold Oblique"));
    // Book has to register Beta at this point: the collection names Delta before Beta, so Beta
    // only gets index 1, ahead of Delta, if this file was accepted.
    const std::string book = Write("one/e.ttf", FontNamed(u"Beta", u"Book"));
    // A collection comes after every .ttf file of its folder, whatever its
    // name, so its Alpha regular replaces a-regular.ttf.
    const std::string collection =
        Write("one/0.TTC",
              CollectionNamed({{u"Alpha", u"Regular"}, {u"Delta", u"Bold"}, {u"Beta", u"Bold Italic"}}));
    // Not read: other extensions, sub-folders, a folder named like a font.
    Write("one/notes.txt", FontNamed(u"Gamma", u"Regular"));
    Write("one/g.ttf.bak", FontNamed(u"Gamma", u"Regular"));
    Write("one/sub/h.ttf", FontNamed(u"Gamma", u"Regular"));
    std::filesystem::create_directories(Folder("one/x.ttf"));
    // A later folder's file replaces an earlier one's.
    const std::string later = Write("two/later.ttf", FontNamed(u"Beta", u"Regular"));

    // The missing folder must be passed over without failing the scan, and the trailing slash must
    // not turn up doubled in the resulting paths.
    const std::vector<std::string> folders = {Folder("one"), Folder("missing"), Folder("two") + "/"};
    // Listing goes by name alone, with the extension's case ignored, so the broken file and the
    // folder x.ttf appear here. The scan then has to pass over both and still return S_OK.
    EXPECT_EQ((std::vector<std::string>{regular, bold, Folder("one/broken.ttf"), oblique, boldOblique, book,
                                        Folder("one/x.ttf"), collection, later}),
              LFontFileInfo::ListFontFiles(folders));
    ASSERT_EQ(S_OK, LFontFileInfo::ScanFolders(folders));

    // An empty path means the scan found no file for that style. Nothing is filled in here because
    // no font has been looked up yet.
    struct Expected
    {
        const char* family;
        std::string regular, bold, italic, boldItalic;
    } expected[] = {
        {"Alpha", collection, bold, oblique, boldOblique},
        {"Beta", later, "", "", collection},
        {"Delta", "", collection, "", ""},
    };
    const auto& families = LFontFileInfo::GetFamilies();
    ASSERT_EQ(std::size(expected), families.size());
    for (size_t i = 0; i < families.size(); ++i)
    {
        const LFontFileInfo& info = *families[i];
        EXPECT_EQ(expected[i].family, Narrow(info.family));
        EXPECT_EQ(int32_t(i), info.index);
        EXPECT_EQ(expected[i].regular, info.regularPath) << expected[i].family;
        EXPECT_EQ(expected[i].bold, info.boldPath) << expected[i].family;
        EXPECT_EQ(expected[i].italic, info.italicPath) << expected[i].family;
        EXPECT_EQ(expected[i].boldItalic, info.boldItalicPath) << expected[i].family;
    }
}

TEST_F(FontFileInfoTest, ScanEmptiesBothTables)
{
    Write("a/alpha.ttf", FontNamed(u"Rescan Alpha", u"Regular"));
    Write("b/zeta.ttf", FontNamed(u"Rescan Zeta", u"Regular"));
    Write("b/zz.ttf", FontNamed(u"Rescan Alpha", u"Bold"));
    ASSERT_EQ(S_OK, LFontFileInfo::ScanFolders({Folder("a")}));
    EXPECT_EQ(0, IdOf(u"Rescan Alpha"));

    // The font map is emptied too: the same font now names family 1.
    ASSERT_EQ(S_OK, LFontFileInfo::ScanFolders({Folder("b")}));
    ASSERT_EQ(2u, LFontFileInfo::GetFamilies().size());
    // Families are numbered in the order their files are read, not alphabetically: zeta.ttf takes
    // index 0 and zz.ttf index 1, so the regular face is 1 * 4 + 0. Only a bold file exists, and
    // the lookup fills it in as the regular path.
    EXPECT_EQ(4, IdOf(u"Rescan Alpha"));
    EXPECT_EQ(Folder("b/zz.ttf"), LFontFileInfo::GetFilePath(4));

    LFontFileInfo::ClearTables();
    EXPECT_TRUE(LFontFileInfo::GetFamilies().empty());
    EXPECT_EQ("", LFontFileInfo::GetFilePath(0));
}

TEST_F(FontFileInfoTest, MissingStyleIsFilledInAndKept)
{
    // Family "Mask m" has a file for each style whose bit is set in m.
    const char* const names[4] = {"Regular", "Bold", "Italic", "Bold Italic"};
    // Starts at 1 because a family with no file would never enter the table.
    for (int mask = 1; mask < 16; ++mask)
        for (int style = 0; style < 4; ++style)
            if (mask & (1 << style))
            {
                // Widens the ASCII name to UTF-16 one character at a time through the iterator
                // range.
                const std::u16string subfamily(names[style],
                                               names[style] + std::char_traits<char>::length(names[style]));
                Write("m/" + std::to_string(mask) + "-" + std::to_string(style) + ".ttf",
                      FontNamed(u"Mask " + std::u16string(1, char16_t(u'a' + mask)), subfamily));
            }
    // The styles to try for each style, in order.
    const int order[4][4] = {{0, 1, 2, 3}, {1, 3, 0, 2}, {2, 3, 0, 1}, {3, 1, 2, 0}};
    for (int style = 0; style < 4; ++style)
    {
        // A fresh scan for each style: a filled-in path is kept, and would
        // answer the next style's question.
        ASSERT_EQ(S_OK, LFontFileInfo::ScanFolders({Folder("m")}));
        for (int mask = 1; mask < 16; ++mask)
        {
            // Takes the first style in the order that has a file; a nonzero mask guarantees one.
            // For mask 9 and style 1 the order is 1, 3, 0, 2, and bit 3 is the first one set, so
            // 9-3.ttf is expected.
            int used = -1;
            for (const int candidate : order[style])
                if (used < 0 && (mask & (1 << candidate)))
                    used = candidate;
            const std::string expected =
                Folder("m/" + std::to_string(mask) + "-" + std::to_string(used) + ".ttf");
            const std::u16string face = u"Mask " + std::u16string(1, char16_t(u'a' + mask));
            const int32_t id = IdOf(face.c_str(), style);
            ASSERT_GE(id, 0);
            // The family is found through the id, not the mask, because files are read in name
            // order and 10-1.ttf comes before 2-1.ttf.
            const LFontFileInfo& family = *LFontFileInfo::GetFamilies()[size_t(id / 4)];
            EXPECT_EQ(face.c_str(), family.family) << mask;
            EXPECT_EQ(style, id % 4);
            EXPECT_EQ(expected, LFontFileInfo::GetFilePath(id)) << "style " << style << ", mask " << mask;
            EXPECT_EQ(expected, family.GetPath(style)) << "kept";
        }
    }
}

TEST_F(FontFileInfoTest, UnderlineAndStrikeOutKeepTheFamily)
{
    const std::string boldOnly = Write("s/a.ttf", FontNamed(u"Bits Alpha", u"Bold"));
    const std::string italic = Write("s/b.ttf", FontNamed(u"Bits Alpha", u"Italic"));
    Write("s/c.ttf", FontNamed(u"Bits Beta", u"Regular"));
    ASSERT_EQ(S_OK, LFontFileInfo::ScanFolders({Folder("s")}));
    // Only the bold and italic bits may reach the id. If underline or strike-out leaked in, the id
    // would run past 3 and name another family, such as Bits Beta at index 1.
    struct Case
    {
        int32_t style;
        int32_t id;
        std::string path;
    } cases[] = {
        {LFont::kUnderline, 0, boldOnly},
        {LFont::kStrikeOut | LFont::kBold, 1, boldOnly},
        {LFont::kUnderline | LFont::kStrikeOut | LFont::kItalic, 2, italic},
        {LFont::kUnderline | LFont::kBold | LFont::kItalic, 3, boldOnly},
    };
    for (const Case& c : cases)
    {
        // This lookup must precede GetFilePath, as it is what fills in the regular and bold italic
        // paths that have no file of their own.
        EXPECT_EQ(c.id, IdOf(u"Bits Alpha", c.style)) << c.style;
        EXPECT_EQ(c.path, LFontFileInfo::GetFilePath(c.id)) << c.style;
    }
}

TEST_F(FontFileInfoTest, FaceMatchesExactlyElseTheDefaultFont)
{
    Write("f/a.ttf", FontNamed(u"Exact Alpha", u"Regular"));
    Write("f/b.ttf", FontNamed(u"Exact Default", u"Regular"));
    ASSERT_EQ(S_OK, LFontFileInfo::ScanFolders({Folder("f")}));
    SetDefaultFace(u"Exact Default");
    EXPECT_EQ(0, IdOf(u"Exact Alpha"));
    // Size 11 gets a font separate from the one above. At size 10 the registry would return the
    // "Exact Alpha" font, and the answer would be 0.
    EXPECT_EQ(4, IdOf(u"exact alpha", 0, 11.0f));
    EXPECT_EQ(4, IdOf(u"Exact Alpha "));
    EXPECT_EQ(4, IdOf(u"Exact Default"));

    // The font map keeps the answer for the font.
    SetDefaultFace(u"Exact Alpha");
    EXPECT_EQ(4, IdOf(u"exact alpha", 0, 11.0f));
    // A size not used before means a font with no remembered answer, so this one does see the new
    // default.
    EXPECT_EQ(0, IdOf(u"EXACT ALPHA", 0, 12.0f));
}

TEST_F(FontFileInfoTest, FontconfigMatchServesAnUnknownFace)
{
    // Whatever this machine's fontconfig makes of the two faces.
    const std::string sans = Platform::MatchFontFamily("Arial");
    const std::string mono = Platform::MatchFontFamily("Courier New");
    // With equal names the folder "both" would hold a single family, and id 5 could not occur.
    if (sans.empty() || mono.empty() || sans == mono)
        GTEST_SKIP() << "fontconfig gives no two different families for Arial and Courier New";
    EXPECT_EQ("", Platform::MatchFontFamily(""));
    const WideString sansFamily(sans.c_str());
    const WideString monoFamily(mono.c_str());
    Write("only-mono/a.ttf", FontNamed(monoFamily.GetData(), u"Regular"));
    Write("both/a.ttf", FontNamed(monoFamily.GetData(), u"Regular"));
    Write("both/b.ttf", FontNamed(sansFamily.GetData(), u"Bold"));
    SetDefaultFace(u"Courier New");

    // The font's own match first, then the default font's.
    ASSERT_EQ(S_OK, LFontFileInfo::ScanFolders({Folder("both")}));
    // The default font's match is family 0, so getting family 1 proves that the font's own match
    // was tried first.
    EXPECT_EQ(4 + 1, IdOf(u"Arial", LFont::kBold));
    EXPECT_EQ(Folder("both/b.ttf"), LFontFileInfo::GetFilePath(5));
    ASSERT_EQ(S_OK, LFontFileInfo::ScanFolders({Folder("only-mono")}));
    // The family comes from the default font but the style from the font asked for: 0 * 4 + 1. The
    // bold path is then filled in with the regular file.
    EXPECT_EQ(1, IdOf(u"Arial", LFont::kBold));
    EXPECT_EQ(Folder("only-mono/a.ttf"), LFontFileInfo::GetFilePath(1));
}

TEST_F(FontFileInfoTest, ThrowsWhenNoFamilyServes)
{
    Write("t/a.ttf", FontNamed(u"Throw Only", u"Regular"));
    ASSERT_EQ(S_OK, LFontFileInfo::ScanFolders({Folder("t")}));
    SetDefaultFace(u"Throw Missing Default");
    try
    {
        IdOf(u"Throw Missing");
        ADD_FAILURE() << "no exception";
    }
    catch (const std::runtime_error& error)
    {
        // rfind with position 0 can only match at the very start, which makes this a prefix test.
        EXPECT_EQ(0, std::string(error.what()).rfind("Runtime Error : SV::LFontFileInfo::GetFileID : ", 0))
            << error.what();
    }
    EXPECT_THROW(LFontFileInfo::GetFileID(nullptr), ExceptionBase);

    // Without any family, even the default font's face finds nothing.
    LFontFileInfo::ClearTables();
    SetDefaultFace(u"Throw Only");
    EXPECT_THROW(IdOf(u"Throw Only"), std::runtime_error);
}

TEST_F(FontFileInfoTest, FilePathOfFaceIds)
{
    for (const char* name : {"0", "1", "2"})
    {
        const std::u16string family = u"Path " + std::u16string(1, char16_t(name[0]));
        Write(std::string("p/") + name + "r.ttf", FontNamed(family, u"Regular"));
        Write(std::string("p/") + name + "s.ttf", FontNamed(family, u"Bold"));
    }
    ASSERT_EQ(S_OK, LFontFileInfo::ScanFolders({Folder("p")}));
    // The negative ids guard against plain division: -1 / 4 is 0, which would pick the first
    // family, and (INT32_MIN + 1) % 4 is -3, not a style. Id 10 stays empty although family 2 has
    // other files, because GetFilePath only reads stored paths and no GetFileID call has filled
    // one in.
    struct Case
    {
        int32_t id;
        std::string path;
    } cases[] = {
        {-1, ""},
        {0, Folder("p/0r.ttf")},
        {1, Folder("p/0s.ttf")},
        {4 * 2 + 1, Folder("p/2s.ttf")},
        {4 * 2 + 2, ""}, // no italic file
        {4 * 2 + 3, ""},
        {4 * 3, ""},
        {INT32_MIN, ""},
        {INT32_MIN + 1, ""},
        {INT32_MAX, ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.path, LFontFileInfo::GetFilePath(c.id)) << c.id;
}

TEST_F(FontFileInfoTest, RealFontFoldersHaveLiberationSans)
{
    if (Platform::GetFontFolders().empty())
        GTEST_SKIP() << "fontconfig names no font folder";
    ASSERT_EQ(S_OK, LFontFileInfo::Scan());
    // Points into the family table without owning the entry, so no scan or clear may happen before
    // the last use below.
    const LFontFileInfo* liberation = nullptr;
    for (const RCPtr<LFontFileInfo>& family : LFontFileInfo::GetFamilies())
        if (family->family == u"Liberation Sans")
            liberation = family.Get();
    ASSERT_NE(nullptr, liberation);
    EXPECT_TRUE(std::filesystem::is_regular_file(liberation->regularPath)) << liberation->regularPath;
    EXPECT_TRUE(std::filesystem::is_regular_file(liberation->boldPath)) << liberation->boldPath;
    EXPECT_NE(liberation->regularPath, liberation->boldPath);
    EXPECT_EQ(liberation->index * 4 + 1, IdOf(u"Liberation Sans", LFont::kBold));
}

} // namespace
