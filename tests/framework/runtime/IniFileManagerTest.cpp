/*
 * Checks a settings manager that keeps typed values in an XML property list, inside a section
 * named after the version. Opening a file gives a handle; getters and setters work on the loaded
 * tree through key paths, and a save or close writes the tree back only if something changed.
 * Results are codes: 0 for success, 1 for a file that is already open, -1 for a refused or failed
 * request and -3 for a handle that is not open. Each test runs in a temporary folder of its own,
 * and several replace, link or move the file to see what a save leaves behind.
 */
#include "framework/runtime/IniFileManager.h"
#include "framework/runtime/PipeWithWriter.h"
#include "framework/runtime/XNode.h"

#include <gtest/gtest.h>

#include <climits>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <unistd.h>

namespace SV_TEST_LOCAL
{

using namespace SV;

WideString W(const char* utf8)
{
    return WideString(utf8);
}

// Passes the length along, so the comparison covers the whole text and does not stop at a zero
// character.
std::string Utf8(const WideString& text)
{
    NarrowString n = NarrowFromWide(text);
    return std::string(n.GetData(), n.GetLength());
}

// Binary mode keeps the carriage returns that the saved format contains. A file that cannot be
// opened reads as an empty string, so a missing file shows up as a failed comparison.
std::string ReadFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// Gives each test a fresh folder, a settings path inside it and a new manager. The file itself
// does not exist until a test writes it or saves a change.
class IniFileManagerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // mkdtemp replaces the X characters in place, so the pattern must be a writable array and
        // not a pointer to a literal.
        char pattern[] = "/tmp/ini-test-XXXXXX";
        dir = mkdtemp(pattern);
        path = dir + "/UserSettings.ini";
        manager = LIniFileManager::Create();
    }
    void TearDown() override
    {
        // The manager is released first, while its folder still exists. The calls below take an
        // error code so that a failed cleanup does not throw, and full owner permissions are set
        // because removal needs to list and change the folder.
        manager = nullptr;
        std::error_code ec;
        std::filesystem::permissions(dir, std::filesystem::perms::owner_all, ec);
        std::filesystem::remove_all(dir, ec);
    }

    // Opens the fixture's path with a fixed version and application name, both of which end up in
    // the saved text. The expected code is 1 when the file is already open. A mismatch is recorded
    // without stopping, and the handle is still returned.
    IniFileHandle Open(int expected = 0)
    {
        IniFileHandle handle = nullptr;
        EXPECT_EQ(expected, manager->OpenFile(W(path.c_str()), W("1_0_0"), W("Velunar Pro 49 Editor"), handle));
        return handle;
    }

    std::string dir;
    std::string path;
    RCPtr<LIniFileManager> manager;
};

TEST_F(IniFileManagerTest, NewFileIsWrittenOnlyAfterAChange)
{
    IniFileHandle h = Open();
    ASSERT_NE(nullptr, h);
    // A second open of the same path gives the same handle with code 1, so both callers share one
    // tree.
    EXPECT_EQ(h, Open(1));
    // Saving without a change succeeds but creates no file.
    EXPECT_EQ(0, manager->SaveFile(h));
    EXPECT_FALSE(std::filesystem::exists(path));

    EXPECT_EQ(0, manager->SetInt(h, W("CurrentSkinIndex"), 2));
    EXPECT_EQ(0, manager->SetString(h, W("PresetLastFolderPath"), W("/home/u/Presets & <Things>")));
    EXPECT_EQ(0, manager->SaveFile(h));
    // The whole file is compared byte by byte: lines end in a carriage return and line feed,
    // nesting is shown by tabs, keys stay in the order they were set, and the ampersand and angle
    // brackets are escaped.
    const std::string expected = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n"
                                 "<!DOCTYPE plist PUBLIC \"-//Apple Computer//DTD PLIST 1.0//EN\" "
                                 "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\r\n"
                                 "<plist version=\"1.0\">\r\n"
                                 "<dict>\r\n"
                                 "\t<key>Application</key><string>Velunar Pro 49 Editor</string>\r\n"
                                 "\t<key>1_0_0</key><dict>\r\n"
                                 "\t\t<key>CurrentSkinIndex</key><integer>2</integer>\r\n"
                                 "\t\t<key>PresetLastFolderPath</key><string>/home/u/Presets &amp; "
                                 "&lt;Things&gt;</string>\r\n"
                                 "\t</dict>\r\n"
                                 "</dict>\r\n"
                                 "</plist>\r\n";
    EXPECT_EQ(expected, ReadFile(path));

    // Storing the same values again changes nothing, so nothing is written.
    std::filesystem::remove(path);
    // The key is in lower case on purpose: lookup ignores case, so this finds the stored 2 and
    // counts as no change. A case-sensitive lookup would add a second key and cause a write.
    EXPECT_EQ(0, manager->SetInt(h, W("currentskinindex"), 2));
    EXPECT_EQ(0, manager->SetString(h, W("PresetLastFolderPath"), W("/home/u/Presets & <Things>")));
    EXPECT_EQ(0, manager->SaveFile(h));
    EXPECT_FALSE(std::filesystem::exists(path));

    // A reopened manager reads what was saved.
    EXPECT_EQ(0, manager->SetInt(h, W("CurrentSkinIndex"), 3));
    // SaveAll also closes the files, which is why the old handle gives -3 on the next line and the
    // open after it returns 0 and not 1.
    EXPECT_EQ(0, manager->SaveAll());
    EXPECT_EQ(-3, manager->SaveFile(h));
    IniFileHandle again = Open();
    int skin = -1;
    EXPECT_EQ(0, manager->GetInt(again, W("CurrentSkinIndex"), 0, skin));
    EXPECT_EQ(3, skin);
    WideString folder;
    EXPECT_EQ(0, manager->GetString(again, W("PresetLastFolderPath"), W("default"), folder));
    EXPECT_EQ("/home/u/Presets & <Things>", Utf8(folder));
}

TEST_F(IniFileManagerTest, TypedReadsAndDefaults)
{
    // The stream is a temporary, so it is flushed and closed at the end of this statement, before
    // the file is opened for reading.
    std::ofstream(path) << "<plist><dict><key>Application</key><string>x</string><key>1_0_0</key><dict>"
                           "<key>s</key><string>text</string><key>r</key><real>2.9</real>"
                           "<key>n</key><real>-2.9</real><key>b</key><true/><key>i</key><integer>7</integer>"
                           "<key>huge</key><real>1e30</real><key>d</key><dict><key>a</key><true/></dict>"
                           "</dict></dict></plist>";
    IniFileHandle h = Open();
    struct
    {
        const char* key;
        int expected;
    } ints[] = {{"missing", 42}, {"s", 0}, {"r", 2}, {"n", -2}, {"b", 1}, {"I", 7}, {"huge", INT32_MAX}, {"d", 0}};
    for (auto& c : ints)
    {
        // No row expects -99, so a call that leaves the output untouched fails the comparison.
        int out = -99;
        EXPECT_EQ(0, manager->GetInt(h, W(c.key), 42, out));
        EXPECT_EQ(c.expected, out) << c.key;
    }
    WideString text;
    EXPECT_EQ(0, manager->GetString(h, W("i"), W("default"), text));
    // The key exists but holds an integer, so the text is empty and not the default.
    EXPECT_TRUE(text.IsEmpty());
    EXPECT_EQ(0, manager->GetString(h, W("missing"), W("default"), text));
    EXPECT_EQ("default", Utf8(text));
    // A dot in a key steps into a nested dictionary.
    EXPECT_TRUE(manager->KeyExists(h, W("d.a")));
    EXPECT_FALSE(manager->KeyExists(h, W("d.b")));

    int count = -1;
    EXPECT_EQ(0, manager->GetChildCount(h, W("d"), count));
    EXPECT_EQ(1, count);
    // A missing key is an error, not a count of 0. Below, an index past the last child and a
    // parent that is no dictionary also give -1.
    EXPECT_EQ(-1, manager->GetChildCount(h, W("zz"), count));
    WideString name;
    EXPECT_EQ(0, manager->GetChildName(h, W("d"), 0, name));
    EXPECT_EQ("a", Utf8(name));
    EXPECT_EQ(-1, manager->GetChildName(h, W("d"), 1, name));
    EXPECT_EQ(-1, manager->GetChildName(h, W("s"), 0, name));

    // SetString over a dictionary discards its children.
    EXPECT_EQ(0, manager->SetString(h, W("d"), W("flat")));
    EXPECT_FALSE(manager->KeyExists(h, W("d.a")));
}

TEST_F(IniFileManagerTest, Arrays)
{
    IniFileHandle h = Open();
    // Writing index 3 creates the missing array and fills indexes 0 to 2 with empty strings, so
    // the count becomes 4.
    EXPECT_EQ(0, manager->SetArrayString(h, W("recent"), 3, W("fourth")));
    int count = 0;
    EXPECT_EQ(0, manager->GetArrayCount(h, W("recent"), count));
    EXPECT_EQ(4, count);
    WideString item;
    EXPECT_EQ(0, manager->GetArrayString(h, W("recent"), 0, item));
    EXPECT_TRUE(item.IsEmpty());
    EXPECT_EQ(0, manager->GetArrayString(h, W("recent"), 3, item));
    EXPECT_EQ("fourth", Utf8(item));
    EXPECT_EQ(-1, manager->GetArrayString(h, W("recent"), 4, item));
    EXPECT_EQ(-1, manager->RemoveArrayItem(h, W("recent"), -1));
    EXPECT_EQ(-1, manager->RemoveArrayItem(h, W("recent"), 4));
    // Removing the first item moves the others down by one, so the text from index 3 is found at
    // index 2.
    EXPECT_EQ(0, manager->RemoveArrayItem(h, W("recent"), 0));
    EXPECT_EQ(0, manager->GetArrayString(h, W("recent"), 2, item));
    EXPECT_EQ("fourth", Utf8(item));
    EXPECT_EQ(0, manager->SetArrayCount(h, W("recent"), 1));
    EXPECT_EQ(0, manager->GetArrayCount(h, W("recent"), count));
    EXPECT_EQ(1, count);
    EXPECT_EQ(-1, manager->SetArrayString(h, W("recent"), -1, W("x")));
    EXPECT_EQ(-1, manager->SetArrayCount(h, W("recent"), -5));
    EXPECT_EQ(-1, manager->GetArrayCount(h, W("missing"), count));
}

TEST_F(IniFileManagerTest, BadHandles)
{
    // OpenFile never returned this value, so the manager has to recognise it as unknown and answer
    // -3 before reading anything through it.
    IniFileHandle bogus = reinterpret_cast<IniFileHandle>(0x1234);
    int out = 5;
    WideString text;
    EXPECT_EQ(-3, manager->GetInt(bogus, W("k"), 5, out));
    EXPECT_EQ(5, out);
    EXPECT_EQ(-3, manager->SetInt(bogus, W("k"), 1));
    EXPECT_EQ(-3, manager->GetString(bogus, W("k"), W("d"), text));
    EXPECT_EQ(-3, manager->SetString(bogus, W("k"), W("v")));
    EXPECT_EQ(-3, manager->SaveFile(bogus));
    EXPECT_EQ(-3, manager->CloseFile(bogus, true));
    EXPECT_FALSE(manager->KeyExists(bogus, W("k")));
    EXPECT_EQ(0, manager->Reserved(7));
}

TEST_F(IniFileManagerTest, UnparsableFileIsKeptAsBadBeforeTheFirstSave)
{
    // The text breaks off inside the integer. Although the 1 is there to see, nothing is taken
    // from a file that does not parse, so the read below gives the default 0.
    const std::string garbage = "<dict><key>CurrentSkinIndex</key><integer>1";
    std::ofstream(path) << garbage;
    testing::internal::CaptureStderr();
    IniFileHandle h = Open();
    testing::internal::GetCapturedStderr();
    int skin = -1;
    EXPECT_EQ(0, manager->GetInt(h, W("CurrentSkinIndex"), 0, skin));
    EXPECT_EQ(0, skin);
    EXPECT_EQ(garbage, ReadFile(path)); // untouched until something is saved
    EXPECT_EQ(0, manager->SetInt(h, W("CurrentSkinIndex"), 1));
    EXPECT_EQ(0, manager->CloseFile(h, true));
    // The old bytes move to the .bad name only when the first save needs the path; the new file
    // then holds just the new value.
    EXPECT_EQ(garbage, ReadFile(path + ".bad"));
    EXPECT_NE(std::string::npos, ReadFile(path).find("<integer>1</integer>"));
}

TEST_F(IniFileManagerTest, FailedSaveIsReportedAndKeepsTheOldFile)
{
    IniFileHandle h = Open();
    ASSERT_EQ(0, manager->SetInt(h, W("CurrentSkinIndex"), 1));
    ASSERT_EQ(0, manager->SaveFile(h));
    const std::string before = ReadFile(path);
    ASSERT_EQ(0, manager->SetInt(h, W("CurrentSkinIndex"), 2));
    // The folder disappears under the file: the save cannot create its
    // temporary file.
    std::string moved = dir + "-moved";
    // Renaming the folder makes the path invalid without touching the file, so the old content can
    // be compared after the folder is moved back.
    std::filesystem::rename(dir, moved);
    EXPECT_EQ(-1, manager->SaveFile(h));
    // The close reports the failed save but still ends the handle, as the -3 on the next line
    // shows. The unsaved 2 is lost and the file keeps its 1.
    EXPECT_EQ(-1, manager->CloseFile(h, true));
    EXPECT_EQ(-3, manager->SaveFile(h));
    std::filesystem::rename(moved, dir);
    EXPECT_EQ(before, ReadFile(path));

    IniFileHandle again = Open();
    ASSERT_EQ(0, manager->SetInt(again, W("CurrentSkinIndex"), 4));
    std::filesystem::rename(dir, moved);
    EXPECT_EQ(-1, manager->SaveAll());
    // The folder gets its old name back so that TearDown can find and remove it.
    std::filesystem::rename(moved, dir);
}

// Values and keys with text that XML cannot carry as it stands: the saved
// file stays readable, so nothing falls back to its default, and every text
// comes back as it was stored.
TEST_F(IniFileManagerTest, AnyTextSurvivesASaveAndALoad)
{
    struct Case
    {
        const char* name;
        std::u16string text;
    } cases[] = {
        {"ControlInAFolderName", u"/home/u/\x01" u"Presets\x1F"},
        {"Escape", u"\x1B[1mbold"},
        {"CarriageReturns", u"a\r\nb\rc"},
        {"Backslashes", u"C:\\x41\\\\ and \x02"},
        {"LoneHighSurrogate", u"a\xD800z"},
        {"LoneLowSurrogate", u"\xDC00"},
        {"NonCharacters", u"\xFFFE\xFFFF"},
        {"Entities", u"<&>\"'"},
    };
    IniFileHandle h = Open();
    ASSERT_EQ(0, manager->SetInt(h, W("CurrentSkinIndex"), 3));
    int index = 0;
    for (const Case& c : cases)
    {
        WideString value(c.text.c_str());
        // The string is built from a pointer and ends at the first zero character, so the length
        // check proves that the whole text was taken over.
        ASSERT_EQ(c.text.size(), value.GetLength()) << c.name;
        // The text goes into the key as well, to test the escaping of keys. The letter from the
        // index keeps the keys apart: EntryA, EntryB and so on. The second loop must build the
        // same names, so the index starts again at 0 there.
        const std::u16string name = u"Entry" + std::u16string(1, char16_t(u'A' + index++)) + c.text;
        EXPECT_EQ(0, manager->SetString(h, WideString(name.c_str()), value)) << c.name;
    }
    ASSERT_EQ(0, manager->CloseFile(h, true));

    testing::internal::CaptureStderr();
    IniFileHandle again = Open();
    const std::string parserMessages = testing::internal::GetCapturedStderr();
    // Silence from the parser shows that the saved file is well-formed, even with control
    // characters and lone surrogates among the values.
    EXPECT_EQ("", parserMessages);
    int skin = -1;
    EXPECT_EQ(0, manager->GetInt(again, W("CurrentSkinIndex"), 0, skin));
    EXPECT_EQ(3, skin);
    index = 0;
    for (const Case& c : cases)
    {
        const std::u16string name = u"Entry" + std::u16string(1, char16_t(u'A' + index++)) + c.text;
        WideString value;
        EXPECT_EQ(0, manager->GetString(again, WideString(name.c_str()), W("default"), value)) << c.name;
        EXPECT_EQ(c.text, std::u16string(value.GetData(), value.GetLength())) << c.name;
    }
    EXPECT_FALSE(std::filesystem::exists(path + ".bad"));
}

TEST_F(IniFileManagerTest, EveryUnparsableFileIsKeptUnderItsOwnName)
{
    const std::string garbage[] = {"<dict><key>first", "second <", "<third>"};
    for (const std::string& bytes : garbage)
    {
        // Each round overwrites the readable file saved by the round before, so the manager meets
        // a new damaged file at the same path.
        std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
        testing::internal::CaptureStderr();
        IniFileHandle h = Open();
        testing::internal::GetCapturedStderr();
        ASSERT_EQ(0, manager->SetInt(h, W("CurrentSkinIndex"), 1));
        ASSERT_EQ(0, manager->CloseFile(h, true));
        EXPECT_NE(std::string::npos, ReadFile(path).find("<integer>1</integer>"));
    }
    // The first copy gets .bad, and later ones take a number, starting at 1, so an earlier copy is
    // never overwritten.
    EXPECT_EQ(garbage[0], ReadFile(path + ".bad"));
    EXPECT_EQ(garbage[1], ReadFile(path + ".bad1"));
    EXPECT_EQ(garbage[2], ReadFile(path + ".bad2"));
    EXPECT_FALSE(std::filesystem::exists(path + ".bad3"));

    // A readable file is never copied aside.
    IniFileHandle h = Open();
    ASSERT_EQ(0, manager->SetInt(h, W("CurrentSkinIndex"), 2));
    ASSERT_EQ(0, manager->CloseFile(h, true));
    EXPECT_FALSE(std::filesystem::exists(path + ".bad3"));
}

TEST_F(IniFileManagerTest, LinkedSettingsFileIsWrittenThrough)
{
    // The settings file is a link into another folder, as a user who keeps
    // the settings elsewhere would make it.
    const std::string elsewhere = dir + "/kept";
    std::filesystem::create_directory(elsewhere);
    const std::string target = elsewhere + "/UserSettings.ini";
    std::ofstream(target) << "unparsable <";
    // A relative link target is resolved from the folder of the link, so this leads to the file in
    // the kept folder.
    std::filesystem::create_symlink("kept/UserSettings.ini", path);

    testing::internal::CaptureStderr();
    IniFileHandle h = Open();
    testing::internal::GetCapturedStderr();
    ASSERT_EQ(0, manager->SetInt(h, W("CurrentSkinIndex"), 5));
    ASSERT_EQ(0, manager->SaveFile(h));
    // A save that simply renamed a temporary file over the path would replace the link with a
    // plain file and leave the target unchanged.
    EXPECT_TRUE(std::filesystem::is_symlink(path));
    EXPECT_NE(std::string::npos, ReadFile(target).find("<integer>5</integer>"));
    // The unparsable copy is kept beside the link, among the program's own
    // files; the folder the user keeps the file in gets nothing new.
    EXPECT_EQ("unparsable <", ReadFile(path + ".bad"));
    EXPECT_FALSE(std::filesystem::exists(target + ".bad"));

    ASSERT_EQ(0, manager->SetInt(h, W("CurrentSkinIndex"), 6));
    ASSERT_EQ(0, manager->CloseFile(h, true));
    EXPECT_TRUE(std::filesystem::is_symlink(path));
    EXPECT_NE(std::string::npos, ReadFile(target).find("<integer>6</integer>"));
    // Only the link, its damaged copy and the folder are left beside it: no
    // temporary files.
    EXPECT_EQ(3, std::distance(std::filesystem::directory_iterator(dir), {}));
    // Only the target itself may be in the folder, so no copy or temporary file was left on that
    // side either.
    EXPECT_EQ(1, std::distance(std::filesystem::directory_iterator(elsewhere), {}));
}

// A pipe in the settings file's place, even one a program fills with good
// settings, is never waited on: it reads as a damaged file and is set aside
// when the first save writes a settings file in its place.
TEST_F(IniFileManagerTest, APipeInItsPlaceIsSetAsideAsADamagedFile)
{
    // Opening a pipe for reading normally waits for a writer and then takes its data. The pipe
    // offers valid settings with the value 3, so reading from it would be noticed below.
    TestSupport::PipeWithWriter pipe(
        path, "<plist><dict><key>1_0_0</key><dict><key>CurrentSkinIndex</key><integer>3</integer></dict></dict></plist>");
    ASSERT_TRUE(pipe.made);
    testing::internal::CaptureStderr();
    IniFileHandle h = Open();
    const std::string reported = testing::internal::GetCapturedStderr();
    EXPECT_NE(std::string::npos, reported.find(path + ":0: not a regular file")) << reported;
    int value = 0;
    EXPECT_EQ(0, manager->GetInt(h, W("CurrentSkinIndex"), 9, value));
    // The default 9 and not the offered 3 shows that the content of the pipe was not used.
    EXPECT_EQ(9, value);

    ASSERT_EQ(0, manager->SetInt(h, W("CurrentSkinIndex"), 1));
    ASSERT_EQ(0, manager->CloseFile(h, true));
    // The pipe itself now has the .bad name: it was moved there, not copied into a regular file.
    EXPECT_TRUE(std::filesystem::is_fifo(path + ".bad"));
    EXPECT_NE(std::string::npos, ReadFile(path).find("<integer>1</integer>"));
}

// Array sizes and indexes beyond the largest array are refused with -1 and
// change nothing: no exception, no endless growth.
TEST_F(IniFileManagerTest, HugeArraysAreRefusedWithoutThrowing)
{
    IniFileHandle h = Open();
    const int largest = int(XNode::MaxArraySize);
    // Each call asks for more than the limit allows. Index largest is refused too, because it
    // would need largest + 1 items. The index 4294967294 does not fit in a signed 32-bit number
    // and must not wrap around to -2.
    struct Case
    {
        const char* name;
        std::function<int()> call;
    } cases[] = {
        {"SetArrayCountIntMax", [&] { return manager->SetArrayCount(h, W("list"), INT_MAX); }},
        {"SetArrayCountBeyond", [&] { return manager->SetArrayCount(h, W("list"), largest + 1); }},
        {"SetArrayStringIntMax", [&] { return manager->SetArrayString(h, W("list"), INT_MAX, W("x")); }},
        {"SetArrayStringBeyond", [&] { return manager->SetArrayString(h, W("list"), largest, W("x")); }},
        {"SetIntHugeIndex", [&] { return manager->SetInt(h, W("list[2000000000]"), 1); }},
        {"SetStringHugeIndex", [&] { return manager->SetString(h, W("a[4294967294].b"), W("x")); }},
    };
    for (const Case& c : cases)
    {
        int result = 0;
        EXPECT_NO_THROW(result = c.call()) << c.name;
        EXPECT_EQ(-1, result) << c.name;
        // A refused path must leave no half-built parent behind, neither the array nor the a in
        // front of the index.
        EXPECT_FALSE(manager->KeyExists(h, W("list"))) << c.name;
        EXPECT_FALSE(manager->KeyExists(h, W("a"))) << c.name;
    }
    EXPECT_EQ(0, manager->SaveFile(h));
    EXPECT_FALSE(std::filesystem::exists(path)); // nothing changed, nothing written

    // The largest array itself is allowed, and may be cut again.
    EXPECT_EQ(0, manager->SetArrayCount(h, W("list"), largest));
    int count = 0;
    EXPECT_EQ(0, manager->GetArrayCount(h, W("list"), count));
    EXPECT_EQ(largest, count);
    EXPECT_EQ(0, manager->SetArrayString(h, W("list"), largest - 1, W("last")));
    // Valid indexes end at largest - 1, so this one would make the array grow by one item.
    EXPECT_EQ(-1, manager->SetArrayString(h, W("list"), largest, W("x")));
    EXPECT_EQ(0, manager->SetArrayCount(h, W("list"), 2));
    EXPECT_EQ(0, manager->GetArrayCount(h, W("list"), count));
    EXPECT_EQ(2, count);
}

// A longer array read from a file may be used and cut; it only never grows.
TEST_F(IniFileManagerTest, ArrayReadLongerThanTheLargestStaysUsable)
{
    // The array gets two items more than the limit, so that it can be cut by one below and still
    // be too long.
    std::string document = "<dict><key>1_0_0</key><dict><key>list</key><array>";
    for (uint32_t i = 0; i < XNode::MaxArraySize + 2; ++i)
        document += "<string/>";
    document += "</array></dict></dict>";
    std::ofstream(path) << document;
    IniFileHandle h = Open();
    const int length = int(XNode::MaxArraySize) + 2;
    // Writing to an existing index is allowed even above the limit, because the array does not
    // grow.
    EXPECT_EQ(0, manager->SetArrayString(h, W("list"), length - 1, W("last")));
    WideString item;
    EXPECT_EQ(0, manager->GetArrayString(h, W("list"), length - 1, item));
    EXPECT_EQ("last", Utf8(item));
    EXPECT_EQ(-1, manager->SetArrayCount(h, W("list"), length + 1));
    // The new length, the limit plus 1, is still above the limit but is accepted because it is
    // shorter than the current one. One item more was refused just before.
    EXPECT_EQ(0, manager->SetArrayCount(h, W("list"), length - 1));
    int count = 0;
    EXPECT_EQ(0, manager->GetArrayCount(h, W("list"), count));
    EXPECT_EQ(length - 1, count);
}

} // namespace
