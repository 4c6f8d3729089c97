#include "framework/runtime/IniFileManager.h"
#include "framework/runtime/XNode.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <unistd.h>

using namespace SV;

namespace
{

WideString W(const char* utf8)
{
    return WideString(utf8);
}

std::string Utf8(const WideString& text)
{
    NarrowString n = NarrowFromWide(text);
    return std::string(n.GetData(), n.GetLength());
}

std::string ReadFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

class IniFileManagerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        char pattern[] = "/tmp/ini-test-XXXXXX";
        dir = mkdtemp(pattern);
        path = dir + "/UserSettings.ini";
        manager = LIniFileManager::Create();
    }
    void TearDown() override
    {
        manager = nullptr;
        std::error_code ec;
        std::filesystem::permissions(dir, std::filesystem::perms::owner_all, ec);
        std::filesystem::remove_all(dir, ec);
    }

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

} // namespace

TEST_F(IniFileManagerTest, NewFileIsWrittenOnlyAfterAChange)
{
    IniFileHandle h = Open();
    ASSERT_NE(nullptr, h);
    EXPECT_EQ(h, Open(1));
    EXPECT_EQ(0, manager->SaveFile(h));
    EXPECT_FALSE(std::filesystem::exists(path));

    EXPECT_EQ(0, manager->SetInt(h, W("CurrentSkinIndex"), 2));
    EXPECT_EQ(0, manager->SetString(h, W("PresetLastFolderPath"), W("/home/u/Presets & <Things>")));
    EXPECT_EQ(0, manager->SaveFile(h));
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
    EXPECT_EQ(0, manager->SetInt(h, W("currentskinindex"), 2));
    EXPECT_EQ(0, manager->SetString(h, W("PresetLastFolderPath"), W("/home/u/Presets & <Things>")));
    EXPECT_EQ(0, manager->SaveFile(h));
    EXPECT_FALSE(std::filesystem::exists(path));

    // A reopened manager reads what was saved.
    EXPECT_EQ(0, manager->SetInt(h, W("CurrentSkinIndex"), 3));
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
        int out = -99;
        EXPECT_EQ(0, manager->GetInt(h, W(c.key), 42, out));
        EXPECT_EQ(c.expected, out) << c.key;
    }
    WideString text;
    EXPECT_EQ(0, manager->GetString(h, W("i"), W("default"), text));
    EXPECT_TRUE(text.IsEmpty());
    EXPECT_EQ(0, manager->GetString(h, W("missing"), W("default"), text));
    EXPECT_EQ("default", Utf8(text));
    EXPECT_TRUE(manager->KeyExists(h, W("d.a")));
    EXPECT_FALSE(manager->KeyExists(h, W("d.b")));

    int count = -1;
    EXPECT_EQ(0, manager->GetChildCount(h, W("d"), count));
    EXPECT_EQ(1, count);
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
    std::filesystem::rename(dir, moved);
    EXPECT_EQ(-1, manager->SaveFile(h));
    EXPECT_EQ(-1, manager->CloseFile(h, true));
    EXPECT_EQ(-3, manager->SaveFile(h));
    std::filesystem::rename(moved, dir);
    EXPECT_EQ(before, ReadFile(path));

    IniFileHandle again = Open();
    ASSERT_EQ(0, manager->SetInt(again, W("CurrentSkinIndex"), 4));
    std::filesystem::rename(dir, moved);
    EXPECT_EQ(-1, manager->SaveAll());
    std::filesystem::rename(moved, dir);
}
