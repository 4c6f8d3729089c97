// The program's profile: values of every kind kept across runs, the file
// written only when a value changes, a damaged file moved aside, and texts
// that must come back exactly.
#include "AppTestSupport.h"

#include "editor/app/Profile.h"
#include "framework/runtime/PipeWithWriter.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace AppTest
{
namespace SV_TEST_LOCAL
{

using namespace SV;

std::string ReadFile(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

void WriteFile(const std::filesystem::path& path, const std::string& text)
{
    std::ofstream(path, std::ios::binary) << text;
}

class ProfileFile : public ::testing::Test
{
protected:
    ScratchFolder scratch;
    std::filesystem::path path = scratch.path / "company" / "product" / "Profile.ini";
};

TEST_F(ProfileFile, ValuesOfEveryKindComeBackInTheNextRun)
{
    std::vector<uint8_t> placement(44);
    for (size_t i = 0; i < placement.size(); ++i)
        placement[i] = uint8_t(i * 37 + 200);
    const WideString text(u"line one\nline two\t\\ ü €");
    {
        LProfile profile(path.string());
        ASSERT_TRUE(profile.WriteProfileBinary(W("VelunarPro49PresetEditor"), W("WP"), placement.data(), 44));
        ASSERT_TRUE(profile.WriteProfileString(W("Recent"), W("File"), text));
        ASSERT_TRUE(profile.WriteProfileInt(W("Recent"), W("Count"), -42));
    }
    // The folders were made for the file.
    ASSERT_TRUE(std::filesystem::exists(path));

    LProfile profile(path.string());
    std::vector<uint8_t> read;
    ASSERT_TRUE(profile.GetProfileBinary(W("VelunarPro49PresetEditor"), W("WP"), read));
    EXPECT_EQ(read, placement);
    EXPECT_EQ(U(profile.GetProfileString(W("Recent"), W("File"))), U(text));
    EXPECT_EQ(profile.GetProfileInt(W("Recent"), W("Count"), 7), -42);

    // Missing values give the defaults (and no bytes).
    EXPECT_FALSE(profile.GetProfileBinary(W("VelunarPro49PresetEditor"), W("Other"), read));
    EXPECT_TRUE(read.empty());
    EXPECT_EQ(U(profile.GetProfileString(W("None"), W("File"), W("default"))), u"default");
    EXPECT_EQ(profile.GetProfileInt(W("None"), W("Count"), 7), 7);
    // A text is not a number, nor bytes.
    EXPECT_EQ(profile.GetProfileInt(W("Recent"), W("File"), 7), 7);
    EXPECT_FALSE(profile.GetProfileBinary(W("Recent"), W("File"), read));
}

TEST_F(ProfileFile, DamagedValuesReadAsMissing)
{
    std::filesystem::create_directories(path.parent_path());
    WriteFile(path, "[S]\nodd=hex:abc\nbad=hex:zz\nempty=hex:\nbig=99999999999\nnum= 12 \n");
    LProfile profile(path.string());
    std::vector<uint8_t> read;
    for (const char* name : {"odd", "bad", "empty"})
        EXPECT_FALSE(profile.GetProfileBinary(W("S"), W(name), read)) << name;
    EXPECT_EQ(profile.GetProfileInt(W("S"), W("big"), -1), -1);
    EXPECT_EQ(profile.GetProfileInt(W("S"), W("num"), -1), 12);
}

TEST_F(ProfileFile, TheFileIsWrittenOnlyWhenAValueChanges)
{
    LProfile profile(path.string());
    ASSERT_TRUE(profile.WriteProfileInt(W("S"), W("N"), 1));
    // Someone else's text in the file shows whether it is written again.
    WriteFile(path, "[S]\nN=1\n# kept\n");
    ASSERT_TRUE(profile.WriteProfileInt(W("S"), W("N"), 1));
    EXPECT_NE(ReadFile(path).find("# kept"), std::string::npos);
    ASSERT_TRUE(profile.WriteProfileInt(W("S"), W("N"), 2));
    EXPECT_EQ(ReadFile(path).find("# kept"), std::string::npos);
    EXPECT_EQ(LProfile(path.string()).GetProfileInt(W("S"), W("N"), 0), 2);
}

TEST_F(ProfileFile, AnUnreadableFileIsMovedAsideBeforeTheFirstWrite)
{
    std::filesystem::create_directories(path.parent_path());
    const std::string damaged = "[S]\nno equals sign here\n";
    WriteFile(path, damaged);
    LProfile profile(path.string());
    // Read as empty; the file stays as it is until something is written.
    EXPECT_EQ(profile.GetProfileInt(W("S"), W("N"), 5), 5);
    EXPECT_EQ(ReadFile(path), damaged);

    ASSERT_TRUE(profile.WriteProfileInt(W("S"), W("N"), 3));
    EXPECT_EQ(ReadFile(path.string() + ".bad"), damaged);
    EXPECT_EQ(LProfile(path.string()).GetProfileInt(W("S"), W("N"), 0), 3);
}

// A pipe in the profile's place, even one a program fills with a good
// profile, is read as a damaged file (never waited on) and set aside before
// the first write, so the profile works again.
TEST_F(ProfileFile, APipeInItsPlaceIsSetAsideAsADamagedFile)
{
    std::filesystem::create_directories(path.parent_path());
    TestSupport::PipeWithWriter pipe(path.string(), "[S]\nN=1\n");
    ASSERT_TRUE(pipe.made);
    LProfile profile(path.string());
    EXPECT_EQ(profile.GetProfileInt(W("S"), W("N"), 5), 5);

    ASSERT_TRUE(profile.WriteProfileInt(W("S"), W("N"), 3));
    EXPECT_TRUE(std::filesystem::is_fifo(path.string() + ".bad"));
    EXPECT_TRUE(std::filesystem::is_regular_file(path));
    EXPECT_EQ(LProfile(path.string()).GetProfileInt(W("S"), W("N"), 0), 3);
}

// A profile kept elsewhere behind a link, as dotfile managers keep it: the
// file it names is written, the link stays, and a damaged file's copy is
// kept beside the link, the user's own file left where it is.
TEST_F(ProfileFile, ALinkedProfileIsWrittenThroughAndItsDamagedCopyKeptBesideTheLink)
{
    std::filesystem::create_directories(path.parent_path());
    const std::filesystem::path kept = scratch.path / "dotfiles" / "Profile.ini";
    std::filesystem::create_directories(kept.parent_path());
    const std::string damaged = "[S]\nno equals sign here\n";
    WriteFile(kept, damaged);
    std::filesystem::create_symlink(kept, path);

    LProfile profile(path.string());
    ASSERT_TRUE(profile.WriteProfileInt(W("S"), W("N"), 3));
    EXPECT_TRUE(std::filesystem::is_symlink(path));
    EXPECT_EQ(LProfile(kept.string()).GetProfileInt(W("S"), W("N"), 0), 3);
    EXPECT_EQ(ReadFile(path.string() + ".bad"), damaged);
    EXPECT_FALSE(std::filesystem::exists(kept.string() + ".bad"));

    ASSERT_TRUE(profile.WriteProfileInt(W("S"), W("N"), 4));
    EXPECT_TRUE(std::filesystem::is_symlink(path));
    EXPECT_EQ(LProfile(kept.string()).GetProfileInt(W("S"), W("N"), 0), 4);
    EXPECT_FALSE(std::filesystem::exists(path.string() + ".bad1"));
}

TEST_F(ProfileFile, NamesThatCannotBeWrittenAreRefused)
{
    LProfile profile(path.string());
    struct Case
    {
        const char* section;
        const char* entry;
    };
    const Case cases[] = {{"", "N"}, {"S", ""}, {"a]b", "N"}, {"S", "a=b"}, {"S", "line\nbreak"}, {" S", "N"},
                          {"S", "[N"}};
    for (const Case& c : cases)
        EXPECT_FALSE(profile.WriteProfileInt(W(c.section), W(c.entry), 1)) << c.section << "/" << c.entry;
    EXPECT_FALSE(std::filesystem::exists(path));
}

TEST_F(ProfileFile, AFileThatCannotBeWrittenKeepsTheOldValue)
{
    // The "folder" is a file: nothing can be written below it.
    std::filesystem::create_directories(scratch.path / "company");
    WriteFile(scratch.path / "company" / "product", "in the way");
    LProfile profile(path.string());
    EXPECT_FALSE(profile.WriteProfileInt(W("S"), W("N"), 9));
    EXPECT_EQ(profile.GetProfileInt(W("S"), W("N"), 1), 1);
}

} // namespace
} // namespace AppTest
