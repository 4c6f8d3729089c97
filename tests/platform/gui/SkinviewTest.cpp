// The skinview tool run as a program on the display: its log of a click, a
// key and files dragged in from this process, and its ways out (Alt+F4,
// --quit-after, bad arguments).
#include "ChildProcess.h"
#include "WindowTestSupport.h"

#include "platform/graphics/PixelImage.h"
#include "platform/graphics/PngDecoder.h"

#include <X11/keysym.h>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <sstream>

#ifdef SV_SKINVIEW_PATH

namespace SV_TEST_LOCAL
{

using namespace WindowTest;

// skinview as a child process whose standard output is read line by line
// while this process's loop runs.
class SkinviewProcess
{
public:
    explicit SkinviewProcess(std::vector<std::string> arguments)
    {
        arguments.insert(arguments.begin(), SV_SKINVIEW_PATH);
        mProcess = ChildProcess(std::move(arguments), {}, ChildProcess::Output::kPipeOutputOnly);
        if (!mProcess.Started())
            ADD_FAILURE() << mProcess.Error();
    }

    bool Started() const { return mProcess.Started(); }

    // Reads what the program wrote so far.
    void Read()
    {
        const std::string& text = mProcess.ReadOutput();
        size_t end;
        while ((end = text.find('\n', mRead)) != std::string::npos)
        {
            lines.push_back(text.substr(mRead, end - mRead));
            mRead = end + 1;
        }
    }

    // Waits for a line that begins with prefix; the line, or empty.
    std::string WaitForLine(const std::string& prefix, int timeoutMs = 20000)
    {
        std::string found;
        PumpUntil(
            [&] {
                Read();
                for (size_t i = mSearched; i < lines.size(); ++i)
                {
                    if (lines[i].compare(0, prefix.size(), prefix) == 0)
                    {
                        found = lines[i];
                        mSearched = i + 1;
                        return true;
                    }
                }
                return false;
            },
            timeoutMs);
        return found;
    }

    // Waits for the program to end; its exit status, or -1.
    int WaitForExit(int timeoutMs = 20000)
    {
        PumpUntil(
            [&] {
                Read();
                return mProcess.Ended();
            },
            timeoutMs);
        Read();
        return mProcess.Ended() ? mProcess.ExitCode() : -1;
    }

    std::vector<std::string> lines;

private:
    ChildProcess mProcess;
    size_t mRead = 0;
    size_t mSearched = 0;
};

class SkinviewTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (!HasDisplay())
            GTEST_SKIP() << "no X display";
    }
};

TEST_F(SkinviewTest, LogsAClickAKeyAndDraggedFilesAndEndsOnAltF4)
{
    SkinviewProcess skinview({"--log", "--quit-after", "60000"});
    ASSERT_TRUE(skinview.Started());
    const std::string shown = skinview.WaitForLine("window ");
    ASSERT_FALSE(shown.empty()) << "skinview never showed its window";
    int x = 0, y = 0, width = 0, height = 0;
    std::istringstream(shown.substr(7)) >> x >> y >> width >> height;
    EXPECT_EQ(640, width) << "the control's own size";
    EXPECT_EQ(410, height);

    // A click on redBox (10, 10, 100 x 60): the press also makes the window
    // active, so the key after it reaches it.
    MovePointer(x + 25, y + 30);
    Click(1);
    EXPECT_EQ("down redBox 15 20 1 0", skinview.WaitForLine("down "));
    EXPECT_EQ("up redBox 15 20 1 0", skinview.WaitForLine("up "));
    EXPECT_EQ("click redBox", skinview.WaitForLine("click "));

    Key(XK_a, true);
    Key(XK_a, false);
    EXPECT_EQ("key 0x20410000 VKEY_A", skinview.WaitForLine("key 0x20410000"));
    EXPECT_EQ("key 0x00000061 [97]", skinview.WaitForLine("key 0x00000061"));

    // Files dragged from a window of this process, beside skinview's.
    {
        DragSourceWindow source(700, 300, 100, 100,
                                "file:///tmp/skinview%20drag.vp49\r\nhttps://example.org/x\r\nfile:///tmp/b\r\n");
        ASSERT_TRUE(source.IsShown());
        size_t before = skinview.lines.size();
        EXPECT_TRUE(DragTo(source, x + 60, y + 130, [&] {
            skinview.Read();
            return skinview.lines.size() >= before + 2;
        }));
        EXPECT_EQ("drag /tmp/skinview drag.vp49", skinview.WaitForLine("drag "));
        EXPECT_EQ("drag /tmp/b", skinview.WaitForLine("drag "));
    }

    // Alt+F4 is the exit request.
    MovePointer(x + 200, y + 200);
    Click(1);
    skinview.WaitForLine("click mainControl");
    Key(XK_Alt_L, true);
    Key(XK_F4, true);
    Key(XK_F4, false);
    Key(XK_Alt_L, false);
    EXPECT_EQ(0, skinview.WaitForExit());
}

// Control input through the real window: a click is a press, a release and a
// click, in that order, on the control under the pointer, which takes the
// focus; Tab then moves the focus on to another control.
TEST_F(SkinviewTest, AClickIsDownUpAndClickAndTabMovesTheFocus)
{
    SkinviewProcess skinview({"--log", "--quit-after", "60000"});
    ASSERT_TRUE(skinview.Started());
    const std::string shown = skinview.WaitForLine("window ");
    ASSERT_FALSE(shown.empty()) << "skinview never showed its window";
    int x = 0, y = 0;
    std::istringstream(shown.substr(7)) >> x >> y;

    // blueBox is at 130, 10 (100 x 60).
    MovePointer(x + 150, y + 40);
    Click(1);
    ASSERT_FALSE(skinview.WaitForLine("click blueBox").empty());
    std::vector<std::string> seen;
    for (const std::string& line : skinview.lines)
    {
        if (line.rfind("down ", 0) == 0 || line.rfind("up ", 0) == 0 || line.rfind("click ", 0) == 0 ||
            line.rfind("focus ", 0) == 0)
            seen.push_back(line);
    }
    // The window gives its first control the focus when it opens (again each
    // time the window manager hands the window the focus back, so that line
    // may repeat); the click then moves it to blueBox before the press.
    const auto firstBlue = std::find(seen.begin(), seen.end(), std::string("focus blueBox"));
    ASSERT_NE(seen.end(), firstBlue) << "the click gave blueBox no focus";
    ASSERT_NE(seen.begin(), firstBlue) << "the window gave no control the focus when it opened";
    for (auto it = seen.begin(); it != firstBlue; ++it)
        EXPECT_EQ("focus redBox", *it);
    const std::vector<std::string> expected = {"focus blueBox", "down blueBox 20 30 1 0", "up blueBox 20 30 1 0",
                                               "click blueBox"};
    EXPECT_EQ(expected, std::vector<std::string>(firstBlue, seen.end()));

    Key(XK_Tab, true);
    Key(XK_Tab, false);
    const std::string moved = skinview.WaitForLine("focus ");
    EXPECT_FALSE(moved.empty()) << "Tab moved no focus";
    EXPECT_NE("focus blueBox", moved);
}

TEST_F(SkinviewTest, OtherSkinsControlsAndSizesAndTheWaysOut)
{
    {
        SkinviewProcess skinview({"--log", "--control", "dialog", "--skin", "1", "--size", "250x90", "--quit-after",
                                  "300"});
        ASSERT_TRUE(skinview.Started());
        const std::string shown = skinview.WaitForLine("window ");
        EXPECT_EQ(" 250 90", shown.substr(shown.size() - 7));
        EXPECT_EQ(0, skinview.WaitForExit()) << "--quit-after ends it as the close box does";
    }
    const struct
    {
        std::vector<std::string> arguments;
        int status;
    } failures[] = {
        {{"--size", "0x10"}, 2},
        {{"--skin"}, 2},
        {{"--colour", "red"}, 2},
        {{"--control", "noSuchControl"}, 3},
        {{"--folder", "/nonexistent/folder"}, 3},
    };
    for (const auto& failure : failures)
    {
        SkinviewProcess skinview(failure.arguments);
        ASSERT_TRUE(skinview.Started());
        EXPECT_EQ(failure.status, skinview.WaitForExit()) << failure.arguments[0];
    }
}

// A skin number the set does not have goes to the program's skin switch,
// which keeps the first skin ("mainControl" white) and says so on the debug
// channel; the second skin's is black.
TEST_F(SkinviewTest, ASkinTheSetDoesNotHaveLeavesTheFirst)
{
    const struct
    {
        const char* skin;
        uint32_t background;
        bool debugLine;
    } cases[] = {{"1", 0x000000u, false}, {"2", 0xFFFFFFu, true}, {"999", 0xFFFFFFu, true}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.skin);
        const std::filesystem::path snapshot =
            std::filesystem::temp_directory_path() / ("skinview-skin-" + std::to_string(getpid()) + ".png");
        std::filesystem::remove(snapshot);
        std::string program = SV_SKINVIEW_PATH;
        std::vector<std::string> arguments = {program, "--skin", c.skin, "--quit-after", "300", "--snapshot",
                                              snapshot.string()};
        std::vector<char*> argv;
        for (std::string& argument : arguments)
            argv.push_back(argument.data());
        argv.push_back(nullptr);
        gchar* err = nullptr;
        gint status = -1;
        GError* error = nullptr;
        ASSERT_TRUE(g_spawn_sync(nullptr, argv.data(), nullptr, G_SPAWN_STDOUT_TO_DEV_NULL, nullptr, nullptr,
                                 nullptr, &err, &status, &error))
            << (error != nullptr ? error->message : "");
        const std::string stderrText = err != nullptr ? err : "";
        g_free(err);
        EXPECT_TRUE(g_spawn_check_wait_status(status, nullptr)) << stderrText;
        EXPECT_EQ(c.debugLine, stderrText.find(std::string("no skin ") + c.skin) != std::string::npos)
            << stderrText;
        SV::Platform::PixelImage picture;
        ASSERT_TRUE(SV::Platform::DecodePngFile(snapshot, picture));
        EXPECT_EQ(c.background, picture.At(320, 400) & 0xFFFFFFu);
        std::filesystem::remove(snapshot);
    }
}

} // namespace

#endif
