/*
 * Checks how the per-user, all-users, documents and application folders are derived from
 * environment variables, a user-dirs file and given names. ScopedEnv changes a variable for one
 * scope and puts the old state back, so tests do not disturb each other. Tests that need real
 * files work in a fresh directory under /tmp and remove it at the end.
 */
#include "platform/Folders.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <unistd.h>

namespace SV_TEST_LOCAL
{

using namespace SV::Platform;

class ScopedEnv
{
public:
    // A null value unsets the variable. The name is kept as a pointer, so it must outlive the
    // object; string literals do.
    ScopedEnv(const char* name, const char* value) : m_name(name)
    {
        const char* old = std::getenv(name);
        m_had = old != nullptr;
        // Copied before the change below, because setenv and unsetenv may invalidate what getenv
        // returned.
        if (m_had)
            m_old = old;
        if (value != nullptr)
            setenv(name, value, 1);
        else
            unsetenv(name);
    }
    ~ScopedEnv()
    {
        if (m_had)
            setenv(m_name, m_old.c_str(), 1);
        else
            unsetenv(m_name);
    }

private:
    const char* m_name;
    bool m_had;
    std::string m_old;
};

TEST(Folders, XdgVariablesAndFallbacks)
{
    ScopedEnv home("HOME", "/home/tester");
    {
        ScopedEnv config("XDG_CONFIG_HOME", "/custom/config");
        EXPECT_EQ("/custom/config", UserConfigFolder());
    }
    {
        // A relative path is ignored, so the result falls back to HOME.
        ScopedEnv config("XDG_CONFIG_HOME", "relative/ignored");
        EXPECT_EQ("/home/tester/.config", UserConfigFolder());
    }
    {
        ScopedEnv dirs("XDG_CONFIG_DIRS", "/etc/a:/etc/b");
        EXPECT_EQ("/etc/a", AllUsersConfigFolder());
    }
    {
        ScopedEnv dirs("XDG_CONFIG_DIRS", nullptr);
        EXPECT_EQ("/etc/xdg", AllUsersConfigFolder());
    }
    EXPECT_FALSE(ProgramFolder().empty());
}

TEST(Folders, DocumentsFromUserDirsFile)
{
    char pattern[] = "/tmp/folders-test-XXXXXX";
    std::string root = mkdtemp(pattern);
    std::filesystem::create_directories(root + "/home/Docs");
    std::filesystem::create_directories(root + "/config");
    ScopedEnv home("HOME", (root + "/home").c_str());
    ScopedEnv config("XDG_CONFIG_HOME", (root + "/config").c_str());
    EXPECT_EQ(root + "/home", DocumentsFolder()); // no user-dirs file
    // The temporary stream closes at the end of this statement, so the file is complete before it
    // is read.
    std::ofstream(root + "/config/user-dirs.dirs") << "# comment\nXDG_DOCUMENTS_DIR=\"$HOME/Docs\"\n";
    EXPECT_EQ(root + "/home/Docs", DocumentsFolder());
    std::filesystem::remove_all(root);
}

TEST(Folders, ApplicationFolderIsCreatedAndNamesAreMadeSafe)
{
    char pattern[] = "/tmp/folders-test-XXXXXX";
    std::string root = mkdtemp(pattern);
    std::string folder = ApplicationFolder(root + "/cfg", "Sorvane", "Velunar Pro 49 Preset Editor", true);
    EXPECT_EQ(root + "/cfg/Sorvane/Velunar Pro 49 Preset Editor", folder);
    EXPECT_TRUE(std::filesystem::is_directory(folder));
    EXPECT_EQ(root + "/cfg/a_b/c", ApplicationFolder(root + "/cfg", "a/b", "c", false));
    EXPECT_EQ("", ApplicationFolder(root + "/cfg", "..", "c", true));
    EXPECT_EQ("", ApplicationFolder(root + "/cfg", "x", "", true));
    std::ofstream(root + "/file") << "x";
    // The base is a regular file, so no directory can be created below it.
    EXPECT_EQ("", ApplicationFolder(root + "/file", "x", "y", true));
    std::filesystem::remove_all(root);
}

} // namespace
