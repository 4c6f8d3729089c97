// The editor on a display: the real program starts, shows its window, hands
// over a later start's command line, and ends cleanly on SIGTERM; in this
// process, the program host runs the whole start-up with the tests' skins
// and ends on the exit request; the application's cursors.
#include "editor/app/ProgramHost.h"

#include "editor/app/EditorCursors.h"
#include "framework/controlbase/Control.h"
#include "framework/controlbase/RootWindow.h"
#include "framework/runtime/NotificationCenter.h"
#include "framework/runtime/NotificationId.h"
#include "framework/skin/ControlFactory.h"
#include "platform/midi/LoopbackMidiBackend.h"
#include "platform/window/Cursors.h"
#include "platform/window/EventLoop.h"
#include "platform/window/OSWindow.h"

#include "platform/gui/ChildProcess.h"

#include "framework/runtime/ScratchFolder.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace SV_TEST_LOCAL
{

using namespace SV;

using ScratchFolder = TestSupport::ScratchFolder;

#ifdef SV_EDITOR_PATH

// The editor as a child process with its own runtime and settings folders,
// its output read through a pipe.
class EditorProcess
{
public:
    EditorProcess(const std::filesystem::path& folder, std::vector<std::string> arguments)
    {
        std::filesystem::create_directories(folder / "run");
        std::filesystem::permissions(folder / "run", std::filesystem::perms::owner_all);
        arguments.insert(arguments.begin(), SV_EDITOR_PATH);
        process = WindowTest::ChildProcess(std::move(arguments),
                                           {"XDG_RUNTIME_DIR=" + (folder / "run").string(),
                                            "XDG_CONFIG_HOME=" + (folder / "config").string(), "GDK_BACKEND=x11"},
                                           WindowTest::ChildProcess::Output::kPipe);
        pid = process.Pid();
    }

    // Reads its output until it holds text (or the program ends, or the
    // common limit passes); whether it does.
    bool WaitFor(const std::string& text)
    {
        const auto limit = std::chrono::steady_clock::now() + std::chrono::milliseconds(kWaitLimitMs);
        while ((output = process.ReadOutput()).find(text) == std::string::npos)
        {
            if (std::chrono::steady_clock::now() > limit || process.Ended())
            {
                output = process.ReadOutput();
                return output.find(text) != std::string::npos;
            }
            ::usleep(5000);
        }
        return true;
    }

    // The exit code once it ends (-1 when a signal ended it), or -2 when it
    // did not end within the common limit.
    int Wait()
    {
        const bool ended = process.WaitForEnd(kWaitLimitMs);
        output = process.ReadOutput();
        return ended ? process.ExitCode() : -2;
    }

    static constexpr int kWaitLimitMs = 60000;
    WindowTest::ChildProcess process;
    pid_t pid = -1;
    std::string output;
};

// Whether a socket file appears in folder (within a generous limit).
bool WaitForSocket(const std::filesystem::path& folder)
{
    const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (std::chrono::steady_clock::now() < limit)
    {
        std::error_code ignored;
        for (const auto& entry : std::filesystem::directory_iterator(folder, ignored))
        {
            if (entry.is_socket(ignored))
                return true;
        }
        ::usleep(5000);
    }
    return false;
}

TEST(EditorProgram, StartsShowsItsWindowHandsOverAndEndsOnSigterm)
{
    ScratchFolder scratch;
    ASSERT_FALSE(scratch.path.empty());
    EditorProcess first(scratch.path, {"-DEBUG_CONSOLE"});
    ASSERT_GT(first.pid, 0);
    // The first start listens on its socket before it loads anything.
    ASSERT_TRUE(WaitForSocket(scratch.path / "run"));
    // A second start while the first is still starting hands over and ends
    // with 0, without a window of its own.
    {
        EditorProcess second(scratch.path, {"/tmp/preset during start-up.syx"});
        ASSERT_GT(second.pid, 0);
        EXPECT_EQ(second.Wait(), 0);
    }
    ASSERT_TRUE(first.WaitFor(kMainWindowShownLine)) << first.output;
    // Once it runs, too.
    {
        EditorProcess third(scratch.path, {"/tmp/preset.syx"});
        ASSERT_GT(third.pid, 0);
        EXPECT_EQ(third.Wait(), 0);
    }
    ASSERT_EQ(::kill(first.pid, SIGTERM), 0);
    EXPECT_EQ(first.Wait(), 0) << first.output;
    // The settings of the run were written as it ended.
    EXPECT_TRUE(std::filesystem::exists(scratch.path / "config" / "Sorvane" / "Velunar Pro 49 Preset Editor" /
                                        "UserSettings.ini"));
}

#endif

#ifdef SV_EDITOR_APP_TEST_DATA

// The whole host in this process, on the tests' skins: the start-up runs in
// its order, the main window shows "mainControl", and the exit request ends
// the run with 0.
TEST(EditorProgramHost, RunsOnTheDisplayAndEndsOnTheExitRequest)
{
    ScratchFolder scratch;
    ProgramHostSetup setup;
    setup.arguments = {"velunar-pro49-editor"};
    setup.resourceFolder = WideString(SV_EDITOR_APP_TEST_DATA);
    setup.singleInstance = false;
    setup.folders.userConfigBase = (scratch.path / "config").string();
    setup.folders.allUsersConfigBase = (scratch.path / "xdg").string();
    setup.folders.documents = scratch.path.string();
    setup.startup.screenResolution = [] { return 144.0; };
    setup.startup.midi.comm.backend = std::make_shared<Platform::LoopbackMidiBackend>();
    std::vector<std::string> shownControls;
    int32_t skinWhenShown = -1;
    bool engineConnected = false;
    setup.onShown = [&](LApplication& app) {
        const auto& windows = app.GetRootWindows();
        if (windows.GetCount() > 0 && windows.GetItem(0)->GetRootControl())
            shownControls.push_back(std::string(NarrowString(windows.GetItem(0)->GetRootControl()->GetName()).GetData()));
        skinWhenShown = app.GetControlFactory()->GetCurrentSkinIndex();
        engineConnected = GetAppEngine() && GetAppEngine()->GetConnectionState() == LRootModuleEngine::Connected;
        // The exit request, as the close box or Alt+F4 posts it.
        GetNotificationCenter()->PostNotification(NID_APP_EXIT_REQ);
    };
    int exitCode = -1;
    {
        ProgramHost host(std::move(setup));
        exitCode = host.Main();
    }
    EXPECT_EQ(exitCode, 0);
    EXPECT_EQ(shownControls, std::vector<std::string>({"mainControl"}));
    // 144 dots per inch: "Skin1".
    EXPECT_EQ(skinWhenShown, 1);
    EXPECT_TRUE(engineConnected);
    // Everything went with the run.
    EXPECT_EQ(GetApplication(), nullptr);
    EXPECT_TRUE(Platform::OSWindow::GetWindows().empty());
}

#endif

// The application's cursors, from the program's own images.
TEST(EditorCursors, DropCursorsAreTheProgramsOwnAndSixNamesHaveNone)
{
    std::string error;
    ASSERT_TRUE(Platform::InitializeGtk(&error)) << error;
    RCPtr<LControlFactory> factory = LControlFactory::Create(WideString(u"Velunar Pro 49 Preset Editor"));
    RCPtr<LApplication> app = LApplication::Create(factory, nullptr, WideString(u"editor"), 0x0409);
    EditorStartupOptions options;
    options.screenResolution = [] { return 96.0; };
    app->SetStartupOptions(options);

    const CursorHandle arrow = Platform::GetArrowCursor();
    ASSERT_NE(arrow, 0u);
    const CursorHandle move = app->LoadCursor(WideString(u"UI_CURSOR_DROP_MOVE"));
    const CursorHandle copy = app->LoadCursor(WideString(u"UI_CURSOR_DROP_COPY"));
    EXPECT_NE(move, 0u);
    EXPECT_NE(move, arrow);
    EXPECT_NE(copy, 0u);
    EXPECT_NE(copy, arrow);
    EXPECT_NE(copy, move);
    // Made once.
    EXPECT_EQ(app->LoadCursor(WideString(u"UI_CURSOR_DROP_MOVE")), move);
    for (const char16_t* name : {u"UI_CURSOR_SPLIT_V", u"UI_CURSOR_SPLIT_H", u"UI_CURSOR_ROTATE", u"UI_CURSOR_MAG",
                                 u"UI_CURSOR_MAG_PLUS", u"UI_CURSOR_MAG_MINUS"})
        EXPECT_EQ(app->LoadCursor(WideString(name)), 0u) << std::string(NarrowString(WideString(name)).GetData());
    // The framework's names and any other name.
    EXPECT_EQ(app->LoadCursor(WideString(u"UI_CURSOR_ARROW")), arrow);
    EXPECT_EQ(app->LoadCursor(WideString(u"NO_SUCH_CURSOR")), arrow);
    EXPECT_EQ(app->LoadCursor(WideString(u"UI_CURSOR_HAND")), Platform::LoadNamedCursor(WideString(u"UI_CURSOR_HAND")));
    app = nullptr;
}

} // namespace
