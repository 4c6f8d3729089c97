// The user-guide tool, run as the build runs it: a source in every form of
// the format becomes a PDF; a mistake in the source, a missing picture or a
// wrong command line ends with one line naming the cause and leaves an
// existing PDF as it was.
#include "platform/graphics/PixelImage.h"
#include "platform/graphics/PngDecoder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <sys/wait.h>
#include <unistd.h>

namespace SV_TEST_LOCAL
{

namespace fs = std::filesystem;

#ifdef SV_USER_GUIDE_PATH

// Starts the built user-guide program through the shell and judges it by its exit code, its stderr
// and the bytes of guide.pdf, all inside a temporary folder made for the one test. SetUp puts a
// small real PNG there; RunOn writes the source and passes fixed arguments to Run, which turns the
// finished process into an Outcome. Tests of failing runs put known text at Out() first, so an
// untouched file can be told by comparing its content. All this needs SV_USER_GUIDE_PATH; without
// it a single skipped test is compiled instead.
class UserGuideToolTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The counter separates the tests of one process and the process id separates test
        // programs running side by side, so no two share a folder.
        static int counter = 0;
        mFolder = fs::temp_directory_path() /
                  ("sv-user-guide-test-" + std::to_string(::getpid()) + "-" + std::to_string(++counter));
        // Process ids come round again, and a folder left by an earlier run could hold an old
        // guide.pdf. Removing a path that does not exist is no error.
        fs::remove_all(mFolder);
        fs::create_directories(mFolder / "pictures");
        SV::Platform::PixelImage picture;
        picture.width = 8;
        picture.height = 4;
        // One value for each of the 8 x 4 pixels; the count has to follow width and height.
        picture.pixels.assign(32, 0xFF3FA7F5u);
        // A fatal failure in SetUp makes GoogleTest skip the test body, so no test runs without
        // its picture.
        ASSERT_TRUE(SV::Platform::EncodePng(picture, mFolder / "pictures" / "shot.png"));
    }
    void TearDown() override { fs::remove_all(mFolder); }

    void Write(const fs::path& path, const std::string& text)
    {
        // Binary mode keeps CR LF and invalid bytes as given. The stream is flushed and closed on
        // return, before the tool is started.
        std::ofstream out(path, std::ios::binary);
        out << text;
    }
    static std::string Read(const fs::path& path)
    {
        // A file that cannot be opened reads as an empty string, so a PDF that has vanished
        // differs from the expected old text and fails the comparison.
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }

    struct Outcome
    {
        // Lies outside the exit codes 0 to 255, so it cannot be mistaken for one.
        int exitCode = -1;
        std::string errors;
    };

    // Runs the tool with the arguments (each quoted for the shell) and
    // collects what it prints on stderr.
    Outcome Run(const std::vector<std::string>& arguments)
    {
        // Inside single quotes the shell leaves blanks and special characters alone; an argument
        // must therefore not contain a single quote itself.
        std::string command = "'" + std::string(SV_USER_GUIDE_PATH) + "'";
        for (const std::string& argument : arguments)
            command += " '" + argument + "'";
        const fs::path errors = mFolder / "stderr.txt";
        // Only stderr is kept. What the tool prints on stdout cannot disturb the tests that count
        // error lines.
        command += " 2>'" + errors.string() + "' >/dev/null";
        const int status = std::system(command.c_str());
        Outcome outcome;
        // std::system gives a wait status, not the exit code: on Linux an exit with 2 arrives as
        // 0x0200. A tool killed by a signal shows up as -1 or as the shell's 128 plus the signal
        // number, never as the 0, 1 or 2 that the tests expect.
        outcome.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        outcome.errors = Read(errors);
        fs::remove(errors);
        return outcome;
    }

    // The source is saved as guide.txt each time, which is why the expected messages begin their
    // position with "guide.txt:".
    Outcome RunOn(const std::string& source)
    {
        Write(mFolder / "guide.txt", source);
        return Run({"--source", (mFolder / "guide.txt").string(), "--images", (mFolder / "pictures").string(),
                    "--out", Out().string()});
    }

    fs::path Out() const { return mFolder / "guide.pdf"; }

    fs::path mFolder;
};

// Counts line ends, so text after the last one is not a line: "a\nb" gives 1 and "a" gives 0. A
// count of 1 thus also demands that the message is terminated.
size_t CountLines(const std::string& text)
{
    size_t lines = 0;
    for (char c : text)
        lines += c == '\n' ? 1 : 0;
    return lines;
}

TEST_F(UserGuideToolTest, EveryFormOfTheFormatMakesAPdf)
{
    const std::string source = "% The Title\r\n"
                               "% The Author\n"
                               "% A third line\n"
                               "%% a comment\n"
                               "\n"
                               "# Chapter\n"
                               "Paragraph text with **bold** and `code`,\n"
                               "continued on the next line.\n"
                               "\n"
                               "## Section\n"
                               "- bullet one\n"
                               "  continued\n"
                               "- bullet **two**\n"
                               "> a note\n"
                               "> on two lines\n"
                               "\n"
                               "![A caption](shot.png)\n"
                               "\\- not a bullet\n";
    const Outcome outcome = RunOn(source);
    EXPECT_EQ(outcome.exitCode, 0) << outcome.errors;
    EXPECT_EQ(outcome.errors, "");
    const std::string pdf = Read(Out());
    ASSERT_GT(pdf.size(), 5u);
    EXPECT_EQ(pdf.compare(0, 5, "%PDF-"), 0);
    // The closing bracket matters: the title line ends in CR LF, and a CR kept in the title would
    // stand before the bracket.
    EXPECT_NE(pdf.find("/Title (The Title)"), std::string::npos);
    EXPECT_NE(pdf.find("/Author (The Author)"), std::string::npos);
    // Headings are looked for under the same key because entries of a PDF outline carry their text
    // as /Title.
    EXPECT_NE(pdf.find("/Title (Chapter)"), std::string::npos);
    EXPECT_NE(pdf.find("/Title (Section)"), std::string::npos);
}

// Uses Run directly, since RunOn would write the source again before the second run.
TEST_F(UserGuideToolTest, SameSourceMakesTheSameFile)
{
    // The creation date is the source's modification time, so the source is
    // written once.
    Write(mFolder / "guide.txt", "% T\n\n# H\nText.\n![C](shot.png)\n");
    const std::vector<std::string> arguments = {"--source", (mFolder / "guide.txt").string(),
                                                "--images", (mFolder / "pictures").string(),
                                                "--out",    Out().string()};
    ASSERT_EQ(Run(arguments).exitCode, 0);
    const std::string first = Read(Out());
    // Without this, a second run that wrote nothing would pass by reading the first run's file.
    fs::remove(Out());
    ASSERT_EQ(Run(arguments).exitCode, 0);
    EXPECT_EQ(Read(Out()), first);
}

TEST_F(UserGuideToolTest, MissingPictureIsNamedAndTheOldPdfStays)
{
    Write(Out(), "the old guide");
    const Outcome outcome = RunOn("% Title\n\nText.\n\n![Caption](not-there.png)\n");
    EXPECT_EQ(outcome.exitCode, 1);
    EXPECT_EQ(CountLines(outcome.errors), 1u) << outcome.errors;
    // rfind with position 0 can match only at the very start, so this checks a prefix.
    EXPECT_EQ(outcome.errors.rfind("user-guide: ", 0), 0u) << outcome.errors;
    EXPECT_NE(outcome.errors.find("guide.txt:5:"), std::string::npos) << outcome.errors;
    EXPECT_NE(outcome.errors.find("not-there.png"), std::string::npos) << outcome.errors;
    EXPECT_EQ(Read(Out()), "the old guide");
}

TEST_F(UserGuideToolTest, PictureThatIsNoPngIsReported)
{
    // The file exists and its name ends in .png, so only its content can be the reason for the
    // refusal.
    Write(mFolder / "pictures" / "broken.png", "not a picture");
    Write(Out(), "the old guide");
    const Outcome outcome = RunOn("% Title\n![Caption](broken.png)\n");
    EXPECT_EQ(outcome.exitCode, 1);
    EXPECT_EQ(CountLines(outcome.errors), 1u) << outcome.errors;
    EXPECT_NE(outcome.errors.find("broken.png"), std::string::npos) << outcome.errors;
    EXPECT_EQ(Read(Out()), "the old guide");
}

TEST_F(UserGuideToolTest, MistakesInTheSourceNameTheirLine)
{
    struct Case
    {
        const char* source;
        const char* where;    // "guide.txt:N:"
        const char* fragment; // part of the message
    };
    const Case cases[] = {
        {"# No title\n", "guide.txt:1:", "title"},
        {"", "guide.txt:1:", "title"},
        {"%% only a comment\n\nText\n", "guide.txt:3:", "title"},
        {"% T\n\n### Too deep\n", "guide.txt:3:", "two heading levels"},
        {"% T\n#Heading\n", "guide.txt:2:", "blank"},
        {"% T\n# \n", "guide.txt:2:", "heading"},
        {"% T\n\nSome **bold\ntext\n\nMore\n", "guide.txt:3:", "**"},
        {"% T\n\n- a `command\n", "guide.txt:3:", "`"},
        {"% T\n![Caption]shot.png\n", "guide.txt:2:", "![Caption](name.png)"},
        {"% T\n![Caption](../shot.png)\n", "guide.txt:2:", "plain file name"},
        {"% T\n![Caption](shot.jpg)\n", "guide.txt:2:", ".png"},
        {"% T\n\nText\n% Late title\n", "guide.txt:4:", "top"},
        {"% T\n-\n", "guide.txt:2:", "bullet"},
        {"% T\n>\n", "guide.txt:2:", "note"},
        {"% T\nBad \xFF byte\n", "guide.txt:2:", "UTF-8"},
    };
    for (const Case& c : cases)
    {
        // Written anew for each case, so that a file spoilt by one does not fail the next.
        Write(Out(), "the old guide");
        const Outcome outcome = RunOn(c.source);
        EXPECT_EQ(outcome.exitCode, 1) << c.source;
        EXPECT_EQ(CountLines(outcome.errors), 1u) << c.source << outcome.errors;
        EXPECT_NE(outcome.errors.find(c.where), std::string::npos) << c.source << outcome.errors;
        EXPECT_NE(outcome.errors.find(c.fragment), std::string::npos) << c.source << outcome.errors;
        EXPECT_EQ(Read(Out()), "the old guide") << c.source;
    }
}

TEST_F(UserGuideToolTest, WrongCommandLinesAndMissingInputs)
{
    Write(mFolder / "guide.txt", "% T\nText\n");
    const std::string source = (mFolder / "guide.txt").string();
    const std::string images = (mFolder / "pictures").string();
    const std::string out = Out().string();
    struct Case
    {
        std::vector<std::string> arguments;
        int exitCode;
        const char* fragment;
    };
    // Exit code 2 stands for a wrong command line, 1 for a correct one whose files cannot be read
    // or written. Each case has one fault and is otherwise valid.
    const Case cases[] = {
        {{"--source", source, "--images", images}, 2, "--out"},
        {{"--source", source, "--images", images, "--out"}, 2, "--out needs a value"},
        {{"--source", source, "--images", images, "--out", out, "--colour", "red"}, 2, "--colour"},
        {{"--source", (mFolder / "none.txt").string(), "--images", images, "--out", out}, 1, "none.txt"},
        {{"--source", source, "--images", (mFolder / "nowhere").string(), "--out", out}, 1, "nowhere"},
        {{"--source", source, "--images", images, "--out", (mFolder / "no" / "guide.pdf").string()},
         1,
         "guide.pdf"},
    };
    for (const Case& c : cases)
    {
        const Outcome outcome = Run(c.arguments);
        EXPECT_EQ(outcome.exitCode, c.exitCode) << outcome.errors;
        EXPECT_EQ(outcome.errors.rfind("user-guide: ", 0), 0u) << outcome.errors;
        EXPECT_NE(outcome.errors.find(c.fragment), std::string::npos) << outcome.errors;
    }
    // Four of the cases pass this path as their output, and none may leave a file there.
    EXPECT_FALSE(fs::exists(Out()));
}

#else

// A plain TEST may use the fixture's name only because the two are never compiled together;
// GoogleTest rejects a suite that mixes TEST and TEST_F.
TEST(UserGuideToolTest, NotBuilt)
{
    GTEST_SKIP() << "the user-guide tool is not part of this build";
}

#endif

} // namespace
