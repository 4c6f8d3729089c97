// The one routine that replaces the user's files, through each of the ways
// the program saves a whole file: WriteWholeFile (presets, exports) and
// XNode::SaveFile (settings files).  Every test runs for each writer.
#include "framework/runtime/AtomicFile.h"
#include "framework/runtime/FileUtilities.h"
#include "framework/runtime/UnprivilegedRun.h"
#include "framework/runtime/XNode.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <functional>
#include <mutex>
#include <sstream>
#include <string>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

using namespace SV;

// ---------------------------------------------------------------------------
// A record of what the process syncs.  This definition stands in for the C
// library's fsync in the test program (the libraries under test call it),
// notes what each descriptor is while recording is on, and syncs as usual.

namespace
{

struct SyncedObject
{
    dev_t device;
    ino_t inode;
    bool folder;
};

std::mutex gSyncLock;
bool gRecordSyncs = false;
std::vector<SyncedObject> gSyncs;

} // namespace

extern "C" int fsync(int fd)
{
    {
        std::lock_guard<std::mutex> lock(gSyncLock);
        struct stat st;
        if (gRecordSyncs && ::fstat(fd, &st) == 0)
            gSyncs.push_back({st.st_dev, st.st_ino, S_ISDIR(st.st_mode)});
    }
    return static_cast<int>(::syscall(SYS_fsync, fd));
}

namespace
{

class SyncRecording
{
public:
    SyncRecording()
    {
        std::lock_guard<std::mutex> lock(gSyncLock);
        gSyncs.clear();
        gRecordSyncs = true;
    }
    ~SyncRecording()
    {
        std::lock_guard<std::mutex> lock(gSyncLock);
        gRecordSyncs = false;
    }
    std::vector<SyncedObject> Syncs() const
    {
        std::lock_guard<std::mutex> lock(gSyncLock);
        return gSyncs;
    }
};

std::string ReadBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

void WriteBytes(const std::string& path, const std::string& bytes)
{
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

mode_t ModeOf(const std::string& path)
{
    struct stat st;
    return ::stat(path.c_str(), &st) == 0 ? st.st_mode & 07777 : mode_t(-1);
}

// Sets the umask for one scope.
class ScopedUmask
{
public:
    explicit ScopedUmask(mode_t mask) : mSaved(::umask(mask)) {}
    ~ScopedUmask() { ::umask(mSaved); }

private:
    mode_t mSaved;
};

// One way of saving a whole file: writes a document made from text and
// returns 0 on success; Expected gives the bytes it should leave.
struct Writer
{
    const char* name;
    std::function<int(const std::string& path, const std::string& text)> write;
    std::function<std::string(const std::string& text)> expected;
};

void PrintTo(const Writer& w, std::ostream* os)
{
    *os << w.name;
}

XNode* SettingsTree(const std::string& text)
{
    XNode* root = new XNode(nullptr, XNode::TypeDictionary);
    root->FindPath("1_0_0.Value", XNode::FindCreate)->SetString(text);
    return root;
}

const Writer kWriters[] = {
    {"WriteWholeFile",
     [](const std::string& path, const std::string& text)
     {
         const SVRESULT result = WriteWholeFile(WidePathFromNative(path), text.data(), uint32_t(text.size()));
         return result == S_OK ? 0 : result == kNameTooLongResult ? ENAMETOOLONG : EIO;
     },
     [](const std::string& text) { return text; }},
    {"XNodeSaveFile",
     [](const std::string& path, const std::string& text)
     {
         XNode* root = SettingsTree(text);
         const int result = root->SaveFile(path.c_str(), 0);
         XNode::Destroy(root);
         return result;
     },
     [](const std::string& text)
     {
         XNode* root = SettingsTree(text);
         XNode::OutputString out;
         root->Write(out, XNode::WriteHeader);
         XNode::Destroy(root);
         return out.text;
     }},
};

class UserFileWrite : public ::testing::TestWithParam<Writer>
{
protected:
    void SetUp() override
    {
        char pattern[] = "/tmp/sv-userfile-test-XXXXXX";
        const char* made = ::mkdtemp(pattern);
        ASSERT_NE(nullptr, made);
        folder = made;
    }
    void TearDown() override
    {
        std::error_code ec;
        std::filesystem::permissions(folder, std::filesystem::perms::owner_all, ec);
        std::filesystem::remove_all(folder, ec);
    }

    int Write(const std::string& path, const std::string& text) const { return GetParam().write(path, text); }
    std::string Expected(const std::string& text) const { return GetParam().expected(text); }
    std::string In(const std::string& name) const { return folder + "/" + name; }
    // The names in a folder (no temporary file may stay behind).
    static std::vector<std::string> Names(const std::string& path)
    {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(path))
            names.push_back(entry.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }

    std::string folder;
};

} // namespace

TEST_P(UserFileWrite, NewFileTakesTheUmask)
{
    const mode_t masks[] = {022, 027, 077, 002};
    for (mode_t mask : masks)
    {
        SCOPED_TRACE(mask);
        const std::string path = In("new-" + std::to_string(mask));
        {
            ScopedUmask scoped(mask);
            ASSERT_EQ(0, Write(path, "fresh"));
        }
        EXPECT_EQ(0666 & ~mask, ModeOf(path));
        EXPECT_EQ(Expected("fresh"), ReadBytes(path));
    }
}

TEST_P(UserFileWrite, ExistingFileKeepsItsPermissions)
{
    const mode_t modes[] = {0600, 0640, 0604, 0664};
    ScopedUmask scoped(077);
    for (mode_t mode : modes)
    {
        SCOPED_TRACE(mode);
        const std::string path = In("old-" + std::to_string(mode));
        WriteBytes(path, "old content, longer than the new one");
        ASSERT_EQ(0, ::chmod(path.c_str(), mode));
        ASSERT_EQ(0, Write(path, "new"));
        EXPECT_EQ(mode, ModeOf(path));
        EXPECT_EQ(Expected("new"), ReadBytes(path));
    }
}

// The file is written through a link to the file it names; the link stays.
TEST_P(UserFileWrite, LinksAreWrittenThrough)
{
    struct Case
    {
        const char* name;
        std::vector<std::pair<std::string, std::string>> links; // link, what it points to
        const char* written;                                    // the path handed to the writer
        const char* target;                                     // the file that must change
        bool targetExists;
    } cases[] = {
        {"Absolute", {{"a.lnk", "@/real/a"}}, "a.lnk", "real/a", true},
        {"Relative", {{"b.lnk", "real/b"}}, "b.lnk", "real/b", true},
        {"RelativeInsideAFolder", {{"real/c.lnk", "../other/c"}}, "real/c.lnk", "other/c", true},
        {"LinkToALink", {{"d.lnk", "d2.lnk"}, {"d2.lnk", "real/d"}}, "d.lnk", "real/d", true},
        {"ToAMissingFile", {{"e.lnk", "real/e"}}, "e.lnk", "real/e", false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        std::filesystem::create_directories(In("real"));
        std::filesystem::create_directories(In("other"));
        if (c.targetExists)
            WriteBytes(In(c.target), "before");
        for (const auto& [link, to] : c.links)
        {
            const std::string destination = to[0] == '@' ? folder + to.substr(1) : to;
            std::filesystem::create_symlink(destination, In(link));
        }
        ASSERT_EQ(0, Write(In(c.written), "through"));
        EXPECT_EQ(Expected("through"), ReadBytes(In(c.target)));
        for (const auto& link : c.links)
            EXPECT_TRUE(std::filesystem::is_symlink(In(link.first))) << link.first;
        std::filesystem::remove_all(In("real"));
        std::filesystem::remove_all(In("other"));
        for (const auto& link : c.links)
            std::filesystem::remove(In(link.first));
        EXPECT_TRUE(Names(folder).empty()); // no temporary file anywhere
    }
}

TEST_P(UserFileWrite, LinksGoingRoundAreRefused)
{
    std::filesystem::create_symlink("y.lnk", In("x.lnk"));
    std::filesystem::create_symlink("x.lnk", In("y.lnk"));
    EXPECT_NE(0, Write(In("x.lnk"), "never"));
    EXPECT_TRUE(std::filesystem::is_symlink(In("x.lnk")));
    EXPECT_EQ((std::vector<std::string>{"x.lnk", "y.lnk"}), Names(folder));
}

// The new file reaches the disk before it replaces the old one, and the
// rename itself is made to last by syncing the folder afterwards.
TEST_P(UserFileWrite, SyncsTheFileAndThenItsFolder)
{
    const std::string path = In("settings");
    WriteBytes(path, "old");
    std::vector<SyncedObject> syncs;
    {
        SyncRecording recording;
        ASSERT_EQ(0, Write(path, "synced"));
        syncs = recording.Syncs();
    }
    struct stat file, dir;
    ASSERT_EQ(0, ::stat(path.c_str(), &file));
    ASSERT_EQ(0, ::stat(folder.c_str(), &dir));
    size_t fileSync = syncs.size(), folderSync = syncs.size();
    for (size_t i = 0; i < syncs.size(); ++i)
    {
        if (!syncs[i].folder && syncs[i].device == file.st_dev && syncs[i].inode == file.st_ino)
            fileSync = i;
        if (syncs[i].folder && syncs[i].device == dir.st_dev && syncs[i].inode == dir.st_ino)
            folderSync = i;
    }
    ASSERT_LT(fileSync, syncs.size()) << "the new file was not synced";
    ASSERT_LT(folderSync, syncs.size()) << "the folder was not synced";
    EXPECT_LT(fileSync, folderSync);
}

// A write that cannot be made leaves the old file untouched, leaves nothing
// behind, and says so.
TEST_P(UserFileWrite, FailureLeavesTheOldFileAndIsReported)
{
    const std::string path = In("kept");
    WriteBytes(path, "old content");
    ASSERT_EQ(0, ::chmod(path.c_str(), 0644));

    // An unwritable folder, tried as an ordinary user: root would ignore its
    // permissions.
    ASSERT_EQ(0, ::chmod(folder.c_str(), 0555));
    const int result = Testing::RunUnprivileged([&] { return Write(path, "new") != 0 ? 0 : 1; });
    ASSERT_EQ(0, ::chmod(folder.c_str(), 0700));
    EXPECT_EQ(0, result) << "the write into an unwritable folder was not reported";
    EXPECT_EQ("old content", ReadBytes(path));

    // A folder in place of the file, and a missing folder.
    std::filesystem::create_directory(In("sub"));
    EXPECT_NE(0, Write(In("sub"), "x"));
    EXPECT_TRUE(std::filesystem::is_directory(In("sub")));
    EXPECT_NE(0, Write(In("missing/file"), "x"));
    EXPECT_EQ((std::vector<std::string>{"kept", "sub"}), Names(folder));
}

// A save larger than the process may write (ulimit -f) fails like any
// other write instead of ending the program, whose unsaved work would go
// with it.  Tried in a child process, which reports through its exit code:
// 0 when the save was refused and left the old file alone.
TEST_P(UserFileWrite, AFileSizeLimitFailsTheSaveWithoutEndingTheProgram)
{
    const std::string path = In("old.bin");
    WriteBytes(path, "old content");
    const auto saveBeyondTheLimit = [&]
    {
        struct rlimit limit = {};
        limit.rlim_cur = 4096;
        limit.rlim_max = RLIM_INFINITY;
        if (::setrlimit(RLIMIT_FSIZE, &limit) != 0)
            std::_Exit(3);
        if (Write(path, std::string(64 * 1024, 'x')) == 0)
            std::_Exit(1);
        const bool untouched = ReadBytes(path) == "old content" && Names(folder) == std::vector<std::string>{"old.bin"};
        std::_Exit(untouched ? 0 : 2);
    };
    EXPECT_EXIT(saveBeyondTheLimit(), ::testing::ExitedWithCode(0), "");
    EXPECT_EQ((std::vector<std::string>{"old.bin"}), Names(folder));
}

// Temporary files that saves killed outright left behind go when the folder
// is next saved into; only files named exactly as the program names them,
// of a process that has ended, plain files with no other name.  Anything
// else that merely looks alike stays.
TEST_P(UserFileWrite, TemporariesOfKilledSavesAreSweptAndNothingElse)
{
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0)
        std::_Exit(0);
    ASSERT_EQ(child, ::waitpid(child, nullptr, 0));
    const std::string dead = std::to_string(child);
    const std::string alive = std::to_string(::getppid());

    const std::vector<std::string> stale = {"a.bin.tmp-" + dead + "-0", "other.ini.tmp-" + dead + "-17"};
    const std::vector<std::string> kept = {
        "a.bin.tmp-" + alive + "-0",   // a save still running elsewhere
        "a.bin.tmp-" + dead + "-0x",   "a.bin.tmp-" + dead,       "a.bin.tmp-" + dead + "-",
        "a.bin.tmp--" + dead + "-0",   "a.bin.tmp-0" + dead + "-0", ".tmp-" + dead + "-0",
        "b.bin.TMP-" + dead + "-0",    "hard.tmp-" + dead + "-0", "hard"};
    for (const std::string& name : stale)
        WriteBytes(In(name), "left by a killed save");
    for (const std::string& name : kept)
        WriteBytes(In(name), "the user's");
    ::unlink(In("hard").c_str());
    ASSERT_EQ(0, ::link(In("hard.tmp-" + dead + "-0").c_str(), In("hard").c_str()));
    std::filesystem::create_directory(In("folder.tmp-" + dead + "-0"));
    std::filesystem::create_symlink("hard", In("link.tmp-" + dead + "-0"));

    ASSERT_EQ(0, Write(In("a.bin"), "saved"));
    std::vector<std::string> expected = kept;
    expected.push_back("a.bin");
    expected.push_back("folder.tmp-" + dead + "-0");
    expected.push_back("link.tmp-" + dead + "-0");
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(expected, Names(folder));
    EXPECT_EQ(Expected("saved"), ReadBytes(In("a.bin")));
}

// Every name the folder takes can be saved, however little room it leaves
// for the temporary file's mark; a longer one is refused as too long, and
// no other file changes.  The file system's limit is in bytes, so names of
// two-, three- and four-byte characters count their bytes.
TEST_P(UserFileWrite, EveryNameTheFolderTakesIsSavedAndALongerOneIsTooLong)
{
    const long longest = ::pathconf(folder.c_str(), _PC_NAME_MAX);
    ASSERT_EQ(255, longest) << "the cases are made for a limit of 255 bytes";
    const std::string e = "\xC3\xA9";            // two bytes
    const std::string note = "\xE2\x99\xAA";     // three
    const std::string face = "\xF0\x9F\x98\x80"; // four
    const auto times = [](const std::string& piece, int count)
    {
        std::string out;
        for (int i = 0; i < count; ++i)
            out += piece;
        return out;
    };
    const std::string ext = ".VelunarPro49UserPreset"; // 23 bytes
    struct Case
    {
        std::string name;
        size_t bytes;
        bool fits;
    };
    const Case cases[] = {
        {"a", 1, true},
        {std::string(177, 'b') + ext, 200, true},
        {std::string(210, 'c') + ext, 233, true}, // the temporary name once passed 255 here
        {std::string(217, 'd') + ext, 240, true},
        {std::string(232, 'e') + ext, 255, true},
        {std::string(233, 'f') + ext, 256, false},
        {std::string(300, 'g') + ext, 323, false},
        {times(e, 116) + ext, 255, true},
        {times(note, 77) + "h" + ext, 255, true},
        {times(face, 58) + ext, 255, true},
        {times(e, 117) + ext, 257, false},
        {times(face, 59) + ext, 259, false},
        {"Live 11.3" + ext, 32, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.bytes) + " bytes: " + c.name.substr(0, 12));
        ASSERT_EQ(c.bytes, c.name.size());
        std::filesystem::remove_all(folder);
        std::filesystem::create_directory(folder);
        // A file whose name is the name's first 255 bytes: a save that cut
        // the name would land there.
        const std::string neighbour = c.fits ? "neighbour" : c.name.substr(0, 255);
        WriteBytes(In(neighbour), "the user's");
        if (c.fits)
            WriteBytes(In(c.name), "old");
        const int result = Write(In(c.name), "saved");
        if (c.fits)
        {
            EXPECT_EQ(0, result);
            EXPECT_EQ(Expected("saved"), ReadBytes(In(c.name)));
            EXPECT_EQ((std::vector<std::string>{std::min(neighbour, c.name), std::max(neighbour, c.name)}),
                      Names(folder))
                << "a temporary file stayed";
        }
        else
        {
            EXPECT_EQ(ENAMETOOLONG, result);
            EXPECT_EQ(std::vector<std::string>{neighbour}, Names(folder));
        }
        EXPECT_EQ("the user's", ReadBytes(In(neighbour)));
    }
}

// The temporary file of a long name is named as any other, its file's name
// cut at a whole character, so the sweep knows it: a save killed while it
// wrote one leaves nothing for good.
TEST_P(UserFileWrite, ATemporaryFileOfALongNameIsSweptLikeAnyOther)
{
    std::string notes;
    for (int i = 0; i < 83; ++i)
        notes += "\xE2\x99\xAA";
    // No mark fits beside any of them whole; whatever room the mark leaves,
    // it ends inside a character of one of the last two.
    for (const std::string& name :
         {std::string(246, 'l') + ".bin", notes + ".bin", "a" + notes + ".bin", "ab" + notes + ".bin"})
    {
        SCOPED_TRACE(name.substr(0, 8));
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0)
        {
            // Ends outright at its first byte written, the temporary file
            // made: no room to write, and a handler of its own for the
            // signal that says so.
            struct sigaction dies = {};
            dies.sa_handler = [](int) { std::_Exit(0); };
            sigemptyset(&dies.sa_mask);
            struct rlimit limit = {};
            if (::sigaction(SIGXFSZ, &dies, nullptr) != 0 || ::getrlimit(RLIMIT_FSIZE, &limit) != 0)
                std::_Exit(3);
            limit.rlim_cur = 0;
            if (::setrlimit(RLIMIT_FSIZE, &limit) != 0)
                std::_Exit(3);
            std::_Exit(Write(In(name), "never") == 0 ? 1 : 2);
        }
        int status = 0;
        ASSERT_EQ(child, ::waitpid(child, &status, 0));
        ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
        const std::vector<std::string> left = Names(folder);
        ASSERT_EQ(1u, left.size()) << "the killed save left no temporary file";
        EXPECT_LE(left[0].size(), 255u);
        const std::string stem = left[0].substr(0, left[0].rfind(".tmp-"));
        EXPECT_GE(stem.size(), 200u);
        EXPECT_EQ(0u, name.find(stem)) << left[0];
        EXPECT_NE(0x80, name[stem.size()] & 0xC0) << "cut inside a character";

        ASSERT_EQ(0, Write(In(name), "saved"));
        EXPECT_EQ(std::vector<std::string>{name}, Names(folder));
        std::filesystem::remove(In(name));
    }
}

INSTANTIATE_TEST_SUITE_P(Writers, UserFileWrite, ::testing::ValuesIn(kWriters),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(ResolveFileLink, FollowsLinksToTheFileTheyName)
{
    char pattern[] = "/tmp/sv-resolve-test-XXXXXX";
    const std::string folder = ::mkdtemp(pattern);
    std::filesystem::create_symlink("sub/../target", folder + "/one");
    std::filesystem::create_symlink(folder + "/one", folder + "/two");
    std::string target;
    EXPECT_EQ(0, ResolveFileLink(folder + "/two", target));
    EXPECT_EQ(folder + "/sub/../target", target);
    EXPECT_EQ(0, ResolveFileLink(folder + "/plain", target));
    EXPECT_EQ(folder + "/plain", target);
    std::filesystem::create_symlink("self", folder + "/self");
    EXPECT_EQ(ELOOP, ResolveFileLink(folder + "/self", target));
    std::filesystem::remove_all(folder);
}
