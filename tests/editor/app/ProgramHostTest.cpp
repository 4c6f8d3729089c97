// The program host: every road by which the start-up fails ends with the
// start-up error box and a non-zero exit; a start during another's start-up
// hands its command line over; and the real program without a display.
#include "AppTestSupport.h"

#include "editor/app/ProgramHost.h"
#include "framework/runtime/Notification.h"
#include "platform/window/EventLoop.h"

#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace AppTest
{
namespace SV_TEST_LOCAL
{

using namespace SV;

struct ShownBox
{
    std::u16string text;
    std::u16string caption;
};

class ProgramHostFixture : public AppFixture
{
protected:
    // What a test host uses: the tests' skins, folders in the scratch
    // folder, a display that "opens" without GTK, and the error box
    // recorded.
    ProgramHostSetup HostSetup(std::vector<std::string> arguments = {"velunar-pro49-editor"})
    {
        ProgramHostSetup setup;
        setup.arguments = std::move(arguments);
        setup.openDisplay = [](std::string&) { return true; };
        setup.showErrorBox = [this](const WideString& text, const WideString& caption) {
            boxes.push_back({U(text), U(caption)});
        };
        setup.resourceFolder = W(TestDataFolder());
        setup.languageId = 0x0409;
        setup.singleInstance = false;
        // The lock's folder: a private one, as $XDG_RUNTIME_DIR is.
        std::filesystem::create_directories(scratch.path / "run");
        std::filesystem::permissions(scratch.path / "run", std::filesystem::perms::owner_all);
        setup.instanceOptions.folder = (scratch.path / "run").string();
        setup.folders.userConfigBase = (scratch.path / "config").string();
        setup.folders.allUsersConfigBase = (scratch.path / "xdg").string();
        setup.folders.documents = scratch.path.string();
        setup.startup.screenResolution = [] { return 96.0; };
        setup.startup.midi.comm.backend = backend;
        return setup;
    }

    // A resource folder like the tests' own whose application strings
    // belong to another program: the editor's start-up then fails.
    std::string ForeignStringsFolder()
    {
        const std::filesystem::path folder = scratch.path / "foreign";
        std::filesystem::create_directories(folder);
        for (const char* file : {"Skins.xml", "FrameworkStrings.xml"})
            std::filesystem::copy_file(std::filesystem::path(TestDataFolder()) / file, folder / file);
        std::ofstream(folder / "StringTables.xml")
            << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Sorvane_StringTable_Definitions>\n"
               "<Application Name=\"Other\"><StringTable ID=\"|Other\">"
               "<String ID=\"X\"><Locale LCID=\"0x0009\">x</Locale></String></StringTable></Application>\n"
               "</Sorvane_StringTable_Definitions>\n";
        return folder.string();
    }

    std::vector<ShownBox> boxes;
};

using ProgramStartup = ProgramHostFixture;

constexpr char16_t kFallbackText[] = u"The application encountered problems during startup and will now close.";
constexpr char16_t kFallbackCaption[] = u"Error";

TEST_F(ProgramStartup, EveryFailureShowsTheErrorBoxAndEndsNonZero)
{
    struct Case
    {
        const char* what;
        std::function<void(ProgramHostSetup&)> spoil;
        // The box's texts: the built-in ones until the framework strings
        // are loaded.
        std::u16string text;
        std::u16string caption;
        // What the standard error names.
        std::string reason;
    };
    const std::string emptyFolder = (scratch.path / "empty").string();
    std::filesystem::create_directories(emptyFolder);
    const std::string foreign = ForeignStringsFolder();
    const Case cases[] = {
        {"no display",
         [](ProgramHostSetup& s) {
             s.openDisplay = [](std::string& error) {
                 error = "cannot open the X display (DISPLAY is not set)";
                 return false;
             };
         },
         kFallbackText, kFallbackCaption, "cannot open the X display"},
        {"no resources", [&](ProgramHostSetup& s) { s.resourceFolder = W(emptyFolder); }, kFallbackText,
         kFallbackCaption, "StringTables.xml"},
        {"empty version block", [](ProgramHostSetup& s) { s.versionBlock = std::vector<uint8_t>(); },
         kFallbackText, kFallbackCaption, "SV::Version::Version"},
        {"broken version block", [](ProgramHostSetup& s) { s.versionBlock = std::vector<uint8_t>{0x40, 0, 0, 0}; },
         kFallbackText, kFallbackCaption, "SV::Version::Version"},
        {"start-up fails in Run", [&](ProgramHostSetup& s) { s.resourceFolder = W(foreign); },
         u"Test editor could not start.", u"Test start-up", "SV::MFCFrameworkApp<class LApplication>::Run"},
    };
    for (const Case& c : cases)
    {
        boxes.clear();
        ProgramHostSetup setup = HostSetup();
        c.spoil(setup);
        testing::internal::CaptureStderr();
        int exitCode = 0;
        {
            ProgramHost host(std::move(setup));
            exitCode = host.Main();
        }
        const std::string err = testing::internal::GetCapturedStderr();
        EXPECT_EQ(exitCode, kExitStartupFailed) << c.what;
        ASSERT_EQ(boxes.size(), 1u) << c.what;
        EXPECT_EQ(boxes[0].text, c.text) << c.what;
        EXPECT_EQ(boxes[0].caption, c.caption) << c.what;
        EXPECT_NE(err.find(c.reason), std::string::npos) << c.what << ": " << err;
        // Nothing of the run is left behind.
        EXPECT_EQ(GetApplication(), nullptr) << c.what;
        EXPECT_EQ(GetFrameworkApp(), nullptr) << c.what;
    }
}

TEST_F(ProgramStartup, TheStepsBeforeTheApplication)
{
    // The resources read by InitApplication itself, or on the thread started
    // before the display opens (as Main does).
    for (const bool loadAhead : {false, true})
    {
        SCOPED_TRACE(loadAhead ? "loaded while the display opens" : "loaded by InitApplication");
        ProgramHost host(HostSetup({"velunar-pro49-editor", "-debug_console:1", "a b", "say \"hi\""}));
        if (loadAhead)
            host.StartLoadingResources();
        ASSERT_TRUE(host.OpenDisplay());
        ASSERT_TRUE(host.InitApplication());
        // The factory named after the product holds the skins; the framework
        // strings are kept.
        ASSERT_TRUE(host.GetControlFactory());
        EXPECT_EQ(host.GetControlFactory()->GetSkinSet().GetCount(), 2);
        ASSERT_TRUE(host.GetFrameworkStrings());
        EXPECT_EQ(host.GetLanguageId(), 0x0409);
        EXPECT_EQ(host.GetCommandLine(), "velunar-pro49-editor -debug_console:1 \"a b\" \"say \\\"hi\\\"\"");
        // A one-character port sets nothing and opens nothing.
        EXPECT_TRUE(host.InitInstance());
        EXPECT_TRUE(boxes.empty());
        host.ExitInstance();
        EXPECT_FALSE(host.GetControlFactory());
    }
}

// Only the skin the screen calls for is built at start-up, whether the
// resources load ahead or in InitApplication; the other is built when used.
TEST_F(ProgramStartup, OnlyTheSkinForTheScreenIsBuiltAtStartUp)
{
    struct Case
    {
        double dotsPerInch;
        int32_t built;
    };
    for (const Case c : {Case{96.0, 1}, Case{200.0, 0}})
    {
        for (const bool loadAhead : {false, true})
        {
            SCOPED_TRACE(std::to_string(c.dotsPerInch) + (loadAhead ? " dpi, loaded ahead" : " dpi"));
            ProgramHostSetup setup = HostSetup();
            setup.startup.screenResolution = [c] { return c.dotsPerInch; };
            ProgramHost host(std::move(setup));
            if (loadAhead)
                host.StartLoadingResources();
            ASSERT_TRUE(host.OpenDisplay());
            ASSERT_TRUE(host.InitApplication());
            const RCPtr<LControlFactory> factory = host.GetControlFactory();
            ASSERT_TRUE(factory);
            ASSERT_EQ(factory->GetSkinSet().GetCount(), 2);
            EXPECT_TRUE(factory->IsSkinBuilt(c.built));
            EXPECT_FALSE(factory->IsSkinBuilt(1 - c.built));
            EXPECT_EQ(factory->GetSkinSet().GetItem(unsigned(1 - c.built))->GetChildren().GetCount(), 0);
            // The other skin, once current, gives its controls.
            factory->SetCurrentSkinIndex(1 - c.built);
            EXPECT_TRUE(factory->FindSkinDescriptor(WideString(u"mainControl")));
            EXPECT_TRUE(factory->IsSkinBuilt(1 - c.built));
            host.ExitInstance();
        }
    }
}

// A load started ahead that fails is reported as one done in
// InitApplication: the box, the reason on the standard error, no factory.
TEST_F(ProgramStartup, AFailedLoadAheadIsReportedByInitApplication)
{
    const std::string emptyFolder = (scratch.path / "empty").string();
    std::filesystem::create_directories(emptyFolder);
    ProgramHostSetup setup = HostSetup();
    setup.resourceFolder = W(emptyFolder);
    ProgramHost host(std::move(setup));
    host.StartLoadingResources();
    ASSERT_TRUE(host.OpenDisplay());
    testing::internal::CaptureStderr();
    EXPECT_FALSE(host.InitApplication());
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(host.GetExitCode(), kExitStartupFailed);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, kFallbackText);
    EXPECT_NE(err.find("StringTables.xml"), std::string::npos) << err;
    EXPECT_FALSE(host.GetFrameworkStrings());
}

TEST_F(ProgramStartup, ASplashScreenOnlyWithAnImage)
{
    {
        // The program's own resources carry no splash image.
        ProgramHostSetup setup = HostSetup();
        setup.resourceFolder = WideString(u"::");
        ProgramHost host(std::move(setup));
        EXPECT_TRUE(host.GetSplashImageName().IsEmpty());
        host.ShowSplash();
        EXPECT_EQ(host.GetSplash(), nullptr);
    }
    // A resource folder with the file: the start-up shows it (its window
    // needs a display; the controller is made and started all the same) and
    // the main window's coming ends it.
    const std::filesystem::path folder = scratch.path / "with-splash";
    std::filesystem::create_directories(folder);
    for (const char* file : {"Skins.xml", "StringTables.xml", "FrameworkStrings.xml"})
        std::filesystem::copy_file(std::filesystem::path(TestDataFolder()) / file, folder / file);
    std::filesystem::copy_file(std::filesystem::path(TestDataFolder()) / ".." / ".." / ".." / "framework" / "skin" /
                                   "data" / "images" / "button_normal.png",
                               folder / "Splash.png");
    ProgramHostSetup setup = HostSetup();
    setup.resourceFolder = W(folder.string());
    ProgramHost host(std::move(setup));
    EXPECT_EQ(Utf8(host.GetSplashImageName()), (folder / "Splash.png").string());
    ASSERT_TRUE(host.InitApplication());
    ASSERT_NE(host.GetSplash(), nullptr);
    EXPECT_TRUE(host.GetSplash()->HasImage());
    EXPECT_TRUE(host.GetSplash()->IsStarted());
    host.HideSplash();
    EXPECT_EQ(host.GetSplash(), nullptr);
}

TEST(ProgramCommandLine, ArgumentsJoinWithQuotesWhereNeeded)
{
    struct Case
    {
        std::vector<std::string> arguments;
        std::string line;
    };
    const Case cases[] = {
        {{}, ""},
        {{"/usr/bin/editor"}, "/usr/bin/editor"},
        {{"editor", "-DEBUG_CONSOLE"}, "editor -DEBUG_CONSOLE"},
        {{"editor", ""}, "editor \"\""},
        {{"editor", "with blank"}, "editor \"with blank\""},
        {{"editor", "tab\there"}, "editor \"tab\there\""},
        {{"editor", "q\"uote"}, "editor \"q\\\"uote\""},
        {{"editor", "ünï"}, "editor ünï"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(JoinCommandLine(c.arguments), c.line);
}

TEST(ProgramStartupCodes, QuietResults)
{
    for (const uint32_t code : {0x8000A000u, 0x8000A001u, 0x8000A002u, 0x8000A003u, 0x8000A010u, 0x8000A020u})
        EXPECT_TRUE(IsStartupQuietCode(SVRESULT(code))) << std::hex << code;
    for (const uint32_t code : {0u, 1u, 0x80004005u, 0x8000A004u, 0x8000A011u, 0x80070057u})
        EXPECT_FALSE(IsStartupQuietCode(SVRESULT(code))) << std::hex << code;
}

TEST_F(ProgramStartup, ASecondStartDuringTheFirstsStartupQueuesItsLineAndSaysItGotNoAnswer)
{
    ProgramHostSetup firstSetup = HostSetup();
    firstSetup.singleInstance = true;
    ProgramHost first(std::move(firstSetup));
    // The first start holds the lock and listens before its display opens
    // and its resources load; it takes no hand-off until its window shows.
    ASSERT_TRUE(first.ClaimInstance());
    ASSERT_TRUE(first.OpenDisplay());
    ASSERT_TRUE(first.InitApplication());
    ASSERT_EQ(first.GetInstanceStart(), Platform::InstanceStart::kFirst);

    ProgramHostSetup secondSetup = HostSetup({"velunar-pro49-editor", "/home/user/preset file.syx"});
    secondSetup.singleInstance = true;
    // The first answers only once it watches: the second does not wait for
    // that long, and does not claim a hand-off it has no answer for.
    secondSetup.instanceOptions.replyWaitMs = 50;
    int displaysOpened = 0;
    secondSetup.openDisplay = [&displaysOpened](std::string&) {
        ++displaysOpened;
        return true;
    };
    ProgramHost second(std::move(secondSetup));
    // Started by a launcher: the id goes with the command line, and out of
    // the second's environment.
    setenv("DESKTOP_STARTUP_ID", "launcher-7-host_TIME4242", 1);
    EXPECT_EQ(second.Main(), kExitHandOffUnanswered);
    EXPECT_EQ(getenv("DESKTOP_STARTUP_ID"), nullptr);
    unsetenv("DESKTOP_STARTUP_ID");
    EXPECT_EQ(second.GetInstanceStart(), Platform::InstanceStart::kNoAnswer);
    // The second opened no display, loaded nothing and showed nothing: it
    // did not start as a further instance either.
    EXPECT_EQ(displaysOpened, 0);
    EXPECT_FALSE(second.GetControlFactory());
    EXPECT_TRUE(boxes.empty());

    // The queued command line reaches the first once it watches.
    Platform::Handoff handed;
    bool called = false;
    Platform::EventLoop& loop = Platform::EventLoop::Get();
    first.GetSingleInstance()->Watch([&](const Platform::Handoff& handoff) {
        handed = handoff;
        called = true;
        loop.Quit(0);
    });
    // A watchdog, so that a fault fails instead of hanging.
    const unsigned watchdog = Platform::EventLoop::AddTimer(20000, [&loop] {
        loop.Quit(1);
        return false;
    });
    loop.RunMain();
    Platform::EventLoop::RemoveTimer(watchdog);
    ASSERT_TRUE(called);
    EXPECT_EQ(handed.commandLine, "velunar-pro49-editor \"/home/user/preset file.syx\"");
    EXPECT_EQ(handed.startupId, "launcher-7-host_TIME4242");
    first.ExitInstance();
}

// ---------------------------------------------------------------------------
// The real program

#ifdef SV_EDITOR_PATH

std::string ShellQuote(const std::string& text)
{
    std::string quoted = "'";
    for (const char c : text)
        quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return quoted + "'";
}

struct ProgramRun
{
    int status = -1;
    std::string err;
};

// Runs the editor with the environment's changes, standard error kept.
ProgramRun RunEditor(const std::string& environment, const std::filesystem::path& scratch)
{
    const std::filesystem::path errFile = scratch / "stderr.txt";
    const std::string command = "env " + environment + " " + ShellQuote(SV_EDITOR_PATH) + " </dev/null >/dev/null 2>" +
                                ShellQuote(errFile.string());
    ProgramRun run;
    const int raw = std::system(command.c_str());
    run.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    std::ifstream in(errFile);
    std::stringstream text;
    text << in.rdbuf();
    run.err = text.str();
    return run;
}

TEST_F(ProgramStartup, TheProgramWithoutADisplayReportsOnStandardErrorAndFails)
{
    const std::string scratchText = scratch.path.string();
    const ProgramRun run = RunEditor("-u DISPLAY -u WAYLAND_DISPLAY GDK_BACKEND=x11 XDG_RUNTIME_DIR=" +
                                         ShellQuote(scratchText) + " XDG_CONFIG_HOME=" + ShellQuote(scratchText),
                                     scratch.path);
    EXPECT_EQ(run.status, kExitStartupFailed) << run.err;
    EXPECT_NE(run.err.find("Error: The application encountered problems during startup and will now close."),
              std::string::npos)
        << run.err;
    EXPECT_NE(run.err.find("cannot open the X display"), std::string::npos) << run.err;
}

#endif

} // namespace
} // namespace AppTest
