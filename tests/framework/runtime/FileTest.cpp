/*
 * Tests for file access and path helpers, run against real files in a temporary folder that each
 * fixture test gets for itself. They set up and check the disk through plain standard library
 * calls, so the code under test is not used to verify itself. The File tests cover opening,
 * transfers at an offset or at the current position, errors and the shared descriptor of copies.
 * The remaining tests cover conversion between wide and native paths, listing, pattern matching,
 * path splitting and replacing whole files. Failures show up in two ways, as result codes or as
 * runtime errors whose message names the failing call.
 */
#include "framework/runtime/File.h"
#include "framework/runtime/FileUtilities.h"

#include "framework/containers/StringArray.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace SV_TEST_LOCAL
{

using namespace SV;

// For names that are valid UTF-8. Tests with arbitrary bytes in a name use WidePathFromNative or
// OpenNative instead.
WideString W(const std::string& utf8)
{
    return WideString(utf8.c_str());
}

std::string N(const WideString& text)
{
    const NarrowString narrow = NarrowFromWide(text);
    return std::string(narrow.GetData(), narrow.GetLength());
}

// A fresh folder under /tmp, removed with everything in it.
class TempFolder
{
public:
    TempFolder()
    {
        // mkdtemp writes the final name over the X's, so this must be a writable array and not a
        // pointer to a literal.
        char pattern[] = "/tmp/sv-file-test-XXXXXX";
        const char* made = mkdtemp(pattern);
        if (made != nullptr)
            mPath = made;
    }
    ~TempFolder()
    {
        std::error_code ec;
        // Restores the owner's rights first, since entries cannot be removed from a folder without
        // write permission. The error_code overloads keep this destructor from throwing.
        std::filesystem::permissions(mPath, std::filesystem::perms::owner_all, ec);
        std::filesystem::remove_all(mPath, ec);
    }
    const std::string& Path() const { return mPath; }
    // Plain joining of bytes, so a name that is no valid UTF-8 reaches the disk unchanged.
    std::string operator/(const std::string& name) const { return mPath + "/" + name; }

private:
    std::string mPath;
};

void WriteBytes(const std::string& path, const std::string& bytes)
{
    // Leaving the function closes the stream and writes out its buffer, so the content is on disk
    // before the caller opens the file.
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
}

std::string ReadBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream ss;
    // A missing file and an empty one both give "", so tests that care about the difference check
    // existence separately.
    ss << in.rdbuf();
    return ss.str();
}

// Runs call and returns the message of the runtime error it throws ("" when
// it throws none).
template <class Call>
std::string RuntimeErrorOf(Call call)
{
    // Only std::runtime_error is turned into text; an exception of another type passes through and
    // fails the test.
    try
    {
        call();
    }
    catch (const std::runtime_error& e)
    {
        return e.what();
    }
    return std::string();
}

bool StartsWith(const std::string& text, const std::string& prefix)
{
    // A text shorter than the prefix compares unequal. Only the start of an error message is
    // checked, because what follows the function name is not fixed by these tests.
    return text.compare(0, prefix.size(), prefix) == 0;
}

class FileTest : public ::testing::Test
{
protected:
    // GoogleTest builds a new fixture for each test, so no test sees another's files. The folder
    // goes after the File objects local to the test body, which are closed by then.
    TempFolder folder;
};

// ---------------------------------------------------------------------------
// File

TEST_F(FileTest, OpenJoinsFolderAndNameAndHonoursTheFlags)
{
    WriteBytes(folder / "existing.bin", "content");

    File file;
    EXPECT_FALSE(file.IsOpen());
    EXPECT_EQ(FILE_FLAG_READ, file.GetFlags());
    // A failed open leaves the object closed and usable: the next Open on the same object
    // succeeds.
    EXPECT_EQ(E_FAIL, file.Open(W(folder.Path()), u"missing.bin", FILE_FLAG_READ));
    EXPECT_EQ(S_OK, file.Open(W(folder.Path()), u"existing.bin", FILE_FLAG_READ));
    EXPECT_EQ(folder / "existing.bin", file.GetNativePath());
    EXPECT_EQ(std::u16string(u"existing.bin"), file.GetName().GetData());
    // Already open: nothing changes.
    EXPECT_EQ(S_FALSE, file.Open(W(folder.Path()), u"other.bin", FILE_FLAG_WRITE | FILE_FLAG_CREATE));
    EXPECT_EQ(folder / "existing.bin", file.GetNativePath());
    // The refused call asked for creation, so a missing other.bin shows that it stopped before
    // touching the disk.
    EXPECT_FALSE(std::filesystem::exists(folder / "other.bin"));

    // An empty name: the path alone.
    File whole(W(folder / "existing.bin"), WideString(), FILE_FLAG_READ);
    // With an empty name no separator is added; a trailing slash after a regular file would make
    // the open fail.
    EXPECT_TRUE(whole.IsOpen());

    // Create, and exclusive create.
    File created(W(folder.Path()), u"new.bin", FILE_FLAG_WRITE | FILE_FLAG_CREATE);
    EXPECT_TRUE(created.IsOpen());
    EXPECT_TRUE(std::filesystem::exists(folder / "new.bin"));
    // new.bin exists since the step before, so exclusive creation must fail. The flags are kept
    // even though the open failed.
    File exclusive(W(folder.Path()), u"new.bin", FILE_FLAG_WRITE | FILE_FLAG_CREATE | FILE_FLAG_EXCLUSIVE);
    EXPECT_FALSE(exclusive.IsOpen());
    EXPECT_EQ(FILE_FLAG_WRITE | FILE_FLAG_CREATE | FILE_FLAG_EXCLUSIVE, exclusive.GetFlags());

    // A folder is no file.
    File folderFile(W(folder.Path()), WideString(), FILE_FLAG_READ);
    EXPECT_FALSE(folderFile.IsOpen());

    // The descriptor does not leak into started programs.
    EXPECT_NE(0, fcntl(file.GetDescriptor(), F_GETFD) & FD_CLOEXEC);
}

// What is not a regular file is refused at once for every kind of open.  The
// pipe is held open for reading and writing here, so that an open that
// waited for a writer would still come back and be seen taking the pipe.
TEST_F(FileTest, OnlyRegularFilesOpenAndNothingWaitsOnAPipe)
{
    ASSERT_EQ(0, ::mkfifo((folder / "pipe").c_str(), 0600));
    // On Linux, opening a pipe for both directions does not wait for a partner. Holding both ends
    // keeps a wrong blocking open from hanging the test.
    const int holder = ::open((folder / "pipe").c_str(), O_RDWR | O_NONBLOCK | O_CLOEXEC);
    ASSERT_GE(holder, 0);
    std::filesystem::create_symlink(folder / "pipe", folder / "link-to-pipe");

    // The link shows that the type of its target counts, not that of the link; /dev/null stands
    // for devices. With three modes this makes nine refused opens.
    const std::string paths[] = {folder / "pipe", folder / "link-to-pipe", "/dev/null"};
    const uint32_t modes[] = {FILE_FLAG_READ, FILE_FLAG_WRITE, FILE_FLAG_WRITE | FILE_FLAG_CREATE};
    for (const std::string& path : paths)
    {
        for (const uint32_t mode : modes)
        {
            File file;
            EXPECT_EQ(E_FAIL, file.OpenNative(path, mode)) << path << " " << mode;
            EXPECT_FALSE(file.IsOpen()) << path << " " << mode;
        }
    }
    ::close(holder);

    // A regular file opened this way reads and writes as usual, waiting for
    // its data like any other.
    WriteBytes(folder / "plain.bin", "plain");
    File plain;
    ASSERT_EQ(S_OK, plain.OpenNative(folder / "plain.bin", FILE_FLAG_WRITE));
    // F_GETFL reads the status flags of the open file, where O_NONBLOCK must not remain set. This
    // is not the F_GETFD query used for close-on-exec.
    EXPECT_EQ(0, fcntl(plain.GetDescriptor(), F_GETFL) & O_NONBLOCK);
    char buffer[5] = {};
    // A file opened with only the write flag can be read as well.
    EXPECT_EQ(5u, plain.Read(buffer, 5, 0));
    EXPECT_EQ("plain", std::string(buffer, 5));
}

TEST_F(FileTest, OpenWithoutAnyPathThrowsInvalidPathname)
{
    File file;
    // Having neither path nor name is the caller's mistake and throws, whereas a file that is
    // merely missing gives E_FAIL.
    const std::string message = RuntimeErrorOf([&] { file.Open(WideString(), WideString(), FILE_FLAG_READ); });
    EXPECT_TRUE(StartsWith(message, "Runtime Error : invalid pathname : SV::File::Open : ")) << message;
    EXPECT_FALSE(file.IsOpen());
}

TEST_F(FileTest, WideNamesReachTheDiskAsUtf8AndNativeNamesAsTheyAre)
{
    File wide(W(folder.Path()), u"Gr\u00FC\u00DFe.bin", FILE_FLAG_WRITE | FILE_FLAG_CREATE);
    ASSERT_TRUE(wide.IsOpen());
    EXPECT_TRUE(std::filesystem::exists(folder / "Gr\xC3\xBC\xC3\x9F" "e.bin"));

    // Not valid UTF-8: the bytes are kept as they are.
    const std::string invalid = folder / "bad\xFF\xFEname.bin";
    File native;
    EXPECT_EQ(S_OK, native.OpenNative(invalid, FILE_FLAG_WRITE | FILE_FLAG_CREATE));
    EXPECT_EQ(invalid, native.GetNativePath());
    struct stat st;
    EXPECT_EQ(0, ::stat(invalid.c_str(), &st));

    std::vector<std::string> listed;
    // Two entries: the file with the wide name and the one with the invalid bytes, which must be
    // listed byte for byte.
    EXPECT_EQ(2, NativePath::ListFiles(folder.Path(), "*", listed));
    EXPECT_NE(listed.end(), std::find(listed.begin(), listed.end(), invalid));
}

// A native name made a wide path and back keeps every byte, valid UTF-8 or
// not, and the wide path names that very file for every function on paths.
TEST_F(FileTest, WidePathsKeepNamesThatAreNoUtf8ByteForByte)
{
    // The readable name labels the failure trace, since the bytes themselves may not print.
    struct Case
    {
        const char* name;
        std::string bytes;
    };
    // The invalid cases each break UTF-8 in their own way: C0 AF is an overlong "/", ED A0 80
    // would decode to the surrogate D800, and F4 90 80 80 to 110000, just past the last code
    // point. The last case is valid: a real U+FFFD must not be mistaken for the mark of a failed
    // conversion.
    const Case cases[] = {
        {"plain", "plain.bin"},
        {"UTF-8 of every length", "Gr\xC3\xBC\xC3\x9F" "e \xE2\x82\xAC \xF0\x9F\x8E\xB9.bin"},
        {"Latin-1", "caf\xE9.bin"},
        {"lone bytes", "bad\xFF\xFE\x80.bin"},
        {"cut sequences", "cut\xE2\x82 \xF0\x9F\x8E.bin"},
        {"overlong and surrogate forms", "\xC0\xAF \xED\xA0\x80 \xED\xB3\xBF.bin"},
        {"above U+10FFFF", "\xF4\x90\x80\x80.bin"},
        {"the replacement character itself", "\xEF\xBF\xBD.bin"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        const std::string native = folder / c.bytes;
        const WideString wide = WidePathFromNative(native);
        // Checked before the disk is used, so a conversion error is not mistaken for a file error.
        EXPECT_EQ(native, NativePathFromWide(wide));

        ASSERT_EQ(S_OK, WriteWholeFile(wide, "abc", 3));
        EXPECT_EQ("abc", ReadBytes(native));
        EXPECT_TRUE(FileExists(wide));
        File file(wide, WideString(), FILE_FLAG_READ);
        ASSERT_TRUE(file.IsOpen());
        EXPECT_EQ(native, file.GetNativePath());
        EXPECT_EQ(native, NativePathFromWide(file.GetFullPath()));

        StringArray list;
        // The count of 1 holds in each round because the round before removed its file.
        ASSERT_EQ(1, ListFiles(W(folder.Path()), u"*", list));
        EXPECT_EQ(native, NativePathFromWide(list.GetItem(0)));
        // Uses the path as listed, which shows that a listing can be passed straight back to the
        // path functions.
        EXPECT_EQ(S_OK, RemoveFile(list.GetItem(0)));
        EXPECT_FALSE(std::filesystem::exists(native));
    }
    // Valid UTF-8 reads as the text it is.
    EXPECT_EQ(std::u16string(u"Gr\u00FC\u00DFe \u20AC \U0001F3B9"),
              WidePathFromNative("Gr\xC3\xBC\xC3\x9F" "e \xE2\x82\xAC \xF0\x9F\x8E\xB9").GetData());
}

TEST_F(FileTest, WritingNeverTruncatesAndKeepsTheRest)
{
    WriteBytes(folder / "data.bin", std::string(100, 'a'));

    File file(W(folder.Path()), u"data.bin", FILE_FLAG_WRITE | FILE_FLAG_CREATE);
    ASSERT_TRUE(file.IsOpen());
    EXPECT_EQ(100u, file.GetLength());
    // Writes over bytes 0 to 9 in place, so the length stays 100 and the position ends at 10.
    EXPECT_EQ(10u, file.Write("0123456789", 10, 0));
    EXPECT_EQ(100u, file.GetLength());
    // -1 continues where the last transfer ended.
    EXPECT_EQ(2u, file.Write("XY", 2, -1));
    file.Close();

    // 10 bytes at offset 0, then 2 at position 10, leave 88 of the original 100.
    EXPECT_EQ("0123456789XY" + std::string(88, 'a'), ReadBytes(folder / "data.bin"));
}

TEST_F(FileTest, ReadsAtOffsetsAndAtTheCurrentPosition)
{
    WriteBytes(folder / "data.bin", "abcdefghij");
    File file(W(folder.Path()), u"data.bin", FILE_FLAG_READ);
    ASSERT_TRUE(file.IsOpen());

    char buffer[16] = {};
    // Offset 2 yields "cde" and leaves the position at 5. The following read with -1 takes "fg"
    // and stops at 7, so only three of the 16 bytes asked for next are there.
    EXPECT_EQ(3u, file.Read(buffer, 3, 2));
    EXPECT_EQ("cde", std::string(buffer, 3));
    EXPECT_EQ(2u, file.Read(buffer, 2, -1));
    EXPECT_EQ("fg", std::string(buffer, 2));
    // The end of the file is no error.
    EXPECT_EQ(3u, file.Read(buffer, 16, -1));
    EXPECT_EQ("hij", std::string(buffer, 3));
    // An offset beyond the end also reads as 0 bytes and does not throw.
    EXPECT_EQ(0u, file.Read(buffer, 16, 50));

    // Seek: each origin, and a bad one.
    EXPECT_EQ(4, file.Seek(4, FILE_SEEK_BEGIN));
    EXPECT_EQ(6, file.Seek(2, FILE_SEEK_CURRENT));
    // The file has 10 bytes, so one before the end is 9.
    EXPECT_EQ(9, file.Seek(-1, FILE_SEEK_END));
    // A position before the start and an unknown origin are both reported as -1, not thrown.
    EXPECT_EQ(-1, file.Seek(-20, FILE_SEEK_BEGIN));
    EXPECT_EQ(-1, file.Seek(0, 7));
}

TEST_F(FileTest, FailedTransfersThrowTheFailingCall)
{
    WriteBytes(folder / "data.bin", "abc");
    char buffer[4] = {};

    File readOnly(W(folder.Path()), u"data.bin", FILE_FLAG_READ);
    // The flags are checked before any system call, so the message names the read-only state and
    // not a failed write.
    std::string message = RuntimeErrorOf([&] { readOnly.Write("zz", 2, 0); });
    EXPECT_TRUE(StartsWith(message, "Runtime Error : file is read only : SV::File::Write : ")) << message;
    EXPECT_EQ("abc", ReadBytes(folder / "data.bin"));

    // Only -1 means the current position. Any other negative offset, here -5, is passed to lseek,
    // which rejects it.
    message = RuntimeErrorOf([&] { readOnly.Read(buffer, 1, -5); });
    EXPECT_TRUE(StartsWith(message, "Runtime Error : lseek : SV::File::Read : ")) << message;

    File closed;
    // With -1 there is no seek, so read is the first call to fail on a closed file. With offset 0
    // the seek comes first and fails instead.
    message = RuntimeErrorOf([&] { closed.Read(buffer, 1, -1); });
    EXPECT_TRUE(StartsWith(message, "Runtime Error : read : SV::File::Read : ")) << message;
    message = RuntimeErrorOf([&] { closed.Read(buffer, 1, 0); });
    EXPECT_TRUE(StartsWith(message, "Runtime Error : lseek : SV::File::Read : ")) << message;

    // The folder does not exist, so the open fails, but the write flag is kept. That gets Write
    // past the read-only check and on to the invalid descriptor.
    File closedWritable(W(folder.Path()), u"missing/data.bin", FILE_FLAG_WRITE);
    ASSERT_FALSE(closedWritable.IsOpen());
    message = RuntimeErrorOf([&] { closedWritable.Write("z", 1, 0); });
    EXPECT_TRUE(StartsWith(message, "Runtime Error : lseek : SV::File::Write : ")) << message;
    message = RuntimeErrorOf([&] { closedWritable.Write("z", 1, -1); });
    EXPECT_TRUE(StartsWith(message, "Runtime Error : write : SV::File::Write : ")) << message;

    // Unlike Read and Write, these two report a closed file through their return value.
    EXPECT_EQ(0u, closed.GetLength());
    EXPECT_EQ(-1, closed.Seek(0, FILE_SEEK_BEGIN));
}

TEST_F(FileTest, CopiesShareTheDescriptorAndTheLastOneClosesAndDeletes)
{
    const uint32_t flags = FILE_FLAG_WRITE | FILE_FLAG_CREATE | FILE_FLAG_DELETE_ON_CLOSE;
    {
        File first(W(folder.Path()), u"temp.bin", flags);
        ASSERT_TRUE(first.IsOpen());
        const int fd = first.GetDescriptor();
        {
            File second(first);
            EXPECT_EQ(fd, second.GetDescriptor());
            // Shared: Close leaves it open and the file in place.
            EXPECT_EQ(0, first.Close());
            // Close on a shared descriptor returns 0 but leaves even the object it was called on
            // open, so a caller cannot take 0 to mean that the file is closed.
            EXPECT_TRUE(first.IsOpen());
            EXPECT_TRUE(std::filesystem::exists(folder / "temp.bin"));
            EXPECT_EQ(3u, second.Write("abc", 3, 0));
        }
        EXPECT_TRUE(std::filesystem::exists(folder / "temp.bin"));
        // The bytes written through the copy are seen through the first object, since both use one
        // descriptor.
        EXPECT_EQ(3u, first.GetLength());
    }
    // The last holder closed the descriptor and removed the file.
    EXPECT_FALSE(std::filesystem::exists(folder / "temp.bin"));

    // Assigning closes the file held before.
    File a(W(folder.Path()), u"a.bin", flags);
    File b(W(folder.Path()), u"b.bin", FILE_FLAG_WRITE | FILE_FLAG_CREATE);
    ASSERT_TRUE(a.IsOpen() && b.IsOpen());
    // a was the only holder of a.bin and carries the delete flag, so assigning to it closes and
    // removes that file. Afterwards both objects share b's descriptor.
    a = b;
    EXPECT_FALSE(std::filesystem::exists(folder / "a.bin"));
    EXPECT_EQ(b.GetDescriptor(), a.GetDescriptor());
}

// ---------------------------------------------------------------------------
// Path functions

TEST_F(FileTest, ExistenceTests)
{
    WriteBytes(folder / "file.txt", "x");
    std::filesystem::create_directory(folder / "sub");

    EXPECT_TRUE(FileExists(W(folder / "file.txt")));
    EXPECT_FALSE(FileExists(W(folder / "sub")));
    EXPECT_FALSE(FileExists(W(folder / "missing")));
    EXPECT_FALSE(FileExists(WideString()));

    EXPECT_TRUE(FolderExists(W(folder / "sub")));
    // A trailing slash is accepted after a folder, but does not turn a file into one, as the check
    // on "file.txt/" below shows.
    EXPECT_TRUE(FolderExists(W(folder / "sub/")));
    EXPECT_FALSE(FolderExists(W(folder / "file.txt")));
    EXPECT_FALSE(FolderExists(W(folder / "file.txt/")));
    EXPECT_TRUE(FolderExists(u"/"));
    EXPECT_FALSE(FolderExists(WideString()));
}

TEST_F(FileTest, CreateFolderMakesWholeTrees)
{
    WriteBytes(folder / "file", "x");

    // An existing folder gives S_FALSE, which lets a caller tell it from a newly made one; a file
    // in the way is a failure.
    EXPECT_EQ(S_FALSE, CreateFolder(W(folder.Path())));
    EXPECT_EQ(E_FAIL, CreateFolder(W(folder / "file")));
    EXPECT_EQ(S_OK, CreateFolder(W(folder / "one/two")));
    EXPECT_TRUE(std::filesystem::is_directory(folder / "one/two"));
    // Below a file nothing can be made.
    EXPECT_EQ(E_FAIL, CreateFolder(W(folder / "file/below")));

    // The last part is a file: only its folders are made.
    EXPECT_TRUE(CreateFolderTree(W(folder / "three/four/name.txt"), true));
    EXPECT_TRUE(std::filesystem::is_directory(folder / "three/four"));
    EXPECT_FALSE(std::filesystem::exists(folder / "three/four/name.txt"));
    // There is no folder part here, so nothing has to be made and the call succeeds.
    EXPECT_TRUE(CreateFolderTree(u"name-without-folder.txt", true));
    EXPECT_FALSE(CreateFolderTree(W(folder / "file/below/name.txt"), true));
}

TEST_F(FileTest, RemoveFileRemovesFilesOnly)
{
    WriteBytes(folder / "file", "x");
    std::filesystem::create_directory(folder / "sub");
    // A link to a folder is the borderline case: it is removed like a file, while a real folder is
    // refused.
    std::filesystem::create_symlink(folder / "sub", folder / "link");

    EXPECT_EQ(E_FAIL, RemoveFile(W(folder / "missing")));
    EXPECT_EQ(E_FAIL, RemoveFile(W(folder / "sub")));
    EXPECT_EQ(S_OK, RemoveFile(W(folder / "file")));
    EXPECT_FALSE(std::filesystem::exists(folder / "file"));
    // A link goes, the folder it names stays.
    EXPECT_EQ(S_OK, RemoveFile(W(folder / "link")));
    EXPECT_TRUE(std::filesystem::is_directory(folder / "sub"));
}

TEST_F(FileTest, ListFilesMatchesNamesAndSkipsFolders)
{
    // Written in an order other than the expected one, so the checks below also show that the list
    // is sorted: "." comes before "a", and "a" before "b".
    for (const char* name : {"b.TXT", "a.txt", "c.bin", "README", ".hidden.txt"})
        WriteBytes(folder / name, "x");
    // The folder's own name fits *.txt, so leaving it out depends on its type. Its inner.txt shows
    // that subfolders are not searched.
    std::filesystem::create_directory(folder / "folder.txt");
    WriteBytes(folder / "folder.txt/inner.txt", "x");

    StringArray list;
    // An old entry shows that the list is replaced and not appended to.
    list.AddItem(u"stale");
    EXPECT_EQ(3, ListFiles(W(folder.Path()), u"*.txt", list));
    ASSERT_EQ(3, list.GetCount());
    EXPECT_EQ(folder / ".hidden.txt", N(list.GetItem(0)));
    EXPECT_EQ(folder / "a.txt", N(list.GetItem(1)));
    EXPECT_EQ(folder / "b.TXT", N(list.GetItem(2)));

    // "*.*" also takes README, which has no dot, so all five files match but the folder does not.
    EXPECT_EQ(5, ListFiles(W(folder.Path()), u"*.*", list));
    EXPECT_EQ(0, ListFiles(W(folder.Path()), u"*.pdf", list));
    EXPECT_EQ(0, list.GetCount());

    list.AddItem(u"stale");
    // A folder that cannot be listed gives E_NOTIMPL, unlike a listing without matches, which
    // gives 0. The list is emptied in both cases.
    EXPECT_EQ(E_NOTIMPL, ListFiles(W(folder / "missing"), u"*", list));
    EXPECT_EQ(0, list.GetCount());
    EXPECT_EQ(E_NOTIMPL, ListFiles(W(folder / "a.txt"), u"*", list));
}

TEST(FileNamePatternTest, Wildcards)
{
    struct Case
    {
        const char* pattern;
        const char* name;
        bool matches;
    };
    // The whole name has to match, without regard to case. In "aXbYbZc" the second star of "a*b*c"
    // takes "YbZ", passing over a "b"; without the final "c" the match fails. A ".*" at the end
    // also accepts a name with no extension.
    const Case cases[] = {
        {"*", "anything", true},
        {"*", "", true},
        {"*.txt", "a.txt", true},
        {"*.txt", "A.TXT", true},
        {"*.txt", "a.txt.bak", false},
        {"*.*", "README", true},
        {"name.*", "name", true},
        {"name.*", "name.x", true},
        {"name.*", "other", false},
        {"?.bin", "a.bin", true},
        {"?.bin", "\xC3\xBC.bin", true}, // one character of two bytes
        {"?.bin", "ab.bin", false},
        {"a*b*c", "aXbYbZc", true},
        {"a*b*c", "aXbYbZ", false},
        {"exact", "EXACT", true},
        {"", "", true},
        {"", "x", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.matches, MatchFileNamePattern(c.pattern, c.name)) << c.pattern << " / " << c.name;
}

TEST(FilePathPartsTest, FolderAndNameSplitAtTheSameSeparator)
{
    struct Case
    {
        const char16_t* path;
        const char16_t* folder;
        const char16_t* name;
    };
    // Without a separator both functions return the whole text. With one at the end, the folder
    // loses it but the name part is the whole path again; for "/file" the folder stays "/".
    const Case cases[] = {
        {u"/home/user/preset.vp49", u"/home/user", u"preset.vp49"},
        {u"relative/name", u"relative", u"name"},
        {u"name-only", u"name-only", u"name-only"},
        {u"/home/user/", u"/home/user", u"/home/user/"},
        {u"/file", u"/", u"file"},
        // A backslash is part of a Linux name: both parts agree on that.
        {u"/a/b\\c", u"/a", u"b\\c"},
        {u"", u"", u""},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(std::u16string(c.folder), GetFolderPart(c.path).GetData()) << N(c.path);
        EXPECT_EQ(std::u16string(c.name), GetFileNamePart(c.path).GetData()) << N(c.path);
    }
    // Split paths put together again give the path back.
    const WideString path(u"/x/y\\z/w.bin");
    EXPECT_EQ(std::u16string(path.GetData()),
              (GetFolderPart(path) + WideString(u"/") + GetFileNamePart(path)).GetData());

    EXPECT_EQ(std::u16string(u"/some/path"), GetLongPath(u"/some/path").GetData());
}

TEST(FilePathPartsTest, MakeValidFileNameReplacesTheFifteenCharacters)
{
    // Each of the fifteen becomes one underscore, so the length stays the same. Space and dot are
    // kept, and the result is a new string.
    const WideString text(u"a\\b/c:d*e?f\"g<h>i|j&k;l,m^n(o)p q.r 9");
    EXPECT_EQ(std::u16string(u"a_b_c_d_e_f_g_h_i_j_k_l_m_n_o_p q.r 9"), MakeValidFileName(text).GetData());
    // The source stays as it was.
    EXPECT_EQ(std::u16string(u"a\\b/c:d*e?f\"g<h>i|j&k;l,m^n(o)p q.r 9"), text.GetData());
    EXPECT_EQ(std::u16string(u"Sorvane \u00C9dition"), MakeValidFileName(u"Sorvane \u00C9dition").GetData());
}

TEST_F(FileTest, WriteWholeFileReplacesTheWholeFile)
{
    const std::string target = folder / "preset.bin";
    WriteBytes(target, std::string(100, 'a'));
    ::chmod(target.c_str(), 0640);

    // A shorter content leaves no tail of the old one.
    EXPECT_EQ(S_OK, WriteWholeFile(W(target), "0123456789", 10));
    EXPECT_EQ("0123456789", ReadBytes(target));
    struct stat st;
    ASSERT_EQ(0, ::stat(target.c_str(), &st));
    // The mask drops the file type bits. The replaced file must keep the mode 0640 it was given
    // above.
    EXPECT_EQ(0640u, st.st_mode & 07777);

    // A new file, and an empty one.
    EXPECT_EQ(S_OK, WriteWholeFile(W(folder / "new.bin"), "abc", 3));
    EXPECT_EQ("abc", ReadBytes(folder / "new.bin"));
    // A null pointer is allowed when the length is 0, and the old "abc" must be gone afterwards.
    EXPECT_EQ(S_OK, WriteWholeFile(W(folder / "new.bin"), nullptr, 0));
    EXPECT_EQ("", ReadBytes(folder / "new.bin"));

    // Through a link the file it names is replaced; the link stays.
    std::filesystem::create_symlink(target, folder / "link.bin");
    EXPECT_EQ(S_OK, WriteWholeFile(W(folder / "link.bin"), "linked", 6));
    EXPECT_TRUE(std::filesystem::is_symlink(folder / "link.bin"));
    EXPECT_EQ("linked", ReadBytes(target));

    // Only the targets are left: no temporary file stays behind.
    StringArray list;
    // preset.bin, new.bin and link.bin; the link counts because it leads to a regular file.
    EXPECT_EQ(3, ListFiles(W(folder.Path()), u"*", list));
}

TEST_F(FileTest, FailedWholeFileWriteLeavesTheOldFile)
{
    std::filesystem::create_directory(folder / "sub");
    EXPECT_EQ(E_FAIL, WriteWholeFile(W(folder / "sub"), "x", 1));
    EXPECT_TRUE(std::filesystem::is_directory(folder / "sub"));
    // Missing folders are not created on the way; that remains the caller's task through
    // CreateFolderTree.
    EXPECT_EQ(E_FAIL, WriteWholeFile(W(folder / "missing/file.bin"), "x", 1));
    EXPECT_EQ(E_FAIL, WriteWholeFile(WideString(), "x", 1));

    // A name longer than the file system takes fails as too long before
    // anything is touched, even for root; one byte less is saved.
    const std::string target = folder / std::string(255, 'n');
    WriteBytes(target, "old content");
    // Makes sure that the file system really accepts 255 bytes; otherwise the checks after it
    // would prove nothing.
    ASSERT_EQ("old content", ReadBytes(target));
    // A name that is too long has its own result, so a caller can tell it from the general E_FAIL.
    EXPECT_EQ(kNameTooLongResult, WriteWholeFile(W(target + "n"), "new", 3));
    EXPECT_EQ("old content", ReadBytes(target));
    StringArray list;
    EXPECT_EQ(1, ListFiles(W(folder.Path()), u"n*", list));
    // At 255 bytes there is no room for a suffix, so this save can succeed only if no longer name
    // is derived from the target's.
    EXPECT_EQ(S_OK, WriteWholeFile(W(target), "new", 3));
    EXPECT_EQ("new", ReadBytes(target));
    EXPECT_EQ(1, ListFiles(W(folder.Path()), u"*", list)) << "no temporary file stays";
}

} // namespace
