// ProgramHost: the program's entry, from main to the end of the process.
//
// Main runs these steps:
//   1. the display: gtk_disable_setlocale, then gtk_init_check (X11); from
//      then on SIGTERM, SIGINT and SIGHUP post the exit request (GLib's
//      signal sources: nothing runs in the signal handler itself; one that
//      comes during the start-up is taken once the message loop runs; a
//      SIGHUP ignored from the start, as under nohup, stays ignored);
//   2. the language id (LC_ALL, LC_MESSAGES, LANG by a table; else 0x0409);
//   3. InitApplication: the one-instance test, which takes the lock and
//      listens before anything else loads (a second start hands its command
//      line and the launcher's startup id, DESKTOP_STARTUP_ID, over, takes
//      the id out of its environment, and ends with 0; one that starts while
//      this one is still starting is handed over once the main window
//      shows; a first start leaves the id to GTK, which completes its
//      startup notification when the first window maps),
//      then the splash screen (when the program has an image for it), the
//      control factory named after the product, the resources from the
//      program's own "::" (string tables, then skins), the framework
//      string table;
//   4. InitInstance: the "-DEBUG_CONSOLE" switch (standard error, or a UDP
//      target);
//   5. Run: the application (LApplication::Create) becomes the program's
//      application; PreStartup, RunApplicationStartup, PostStartup; the main
//      window with the skin's "mainControl", shown; the hand-offs of later
//      starts are taken from then on; the message loop with its idle pump (Platform::EventLoop:
//      at most three passes after events, a 33 ms timer, none once the
//      application exits); then the shut-down in order: the application's
//      shut-down (the MIDI manager's and the engine's threads end), the
//      windows destroyed, the application released, notification pools off.
//
// Failures of the start-up (no display, resources that do not load, a
// broken version block, an exception out of Run) show the start-up error box
// ("STARTUP_ERROR" and "STARTUP_ERROR_CAPTION" of the framework strings when
// they are loaded, else the built-in English texts); without a display the
// text goes to the standard error.  The reason follows on the standard error.
// The process then ends with kExitStartupFailed.  A second start that handed
// its command line over, and a normal run, end with 0.  A second start whose
// hand-off the running instance did not answer in time (it may still take
// it) says so on the standard error and ends with kExitHandOffUnanswered;
// it does not start too.
//
// The framework's application can also run embedded in another program's
// window ("hosted mode"); this program never is, and the host leaves those
// branches out.  GDI+, OLE and COM start-ups have nothing to do here.
//
// User-interface thread only.
#pragma once

#include "editor/app/Application.h"
#include "editor/app/SplashScreen.h"
#include "framework/render/Bitmap.h"
#include "platform/SingleInstance.h"

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <exception>
#include <functional>
#include <future>
#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <thread>
#include <vector>

namespace SV
{

// Exit codes of the process.
inline constexpr int kExitOk = 0;
inline constexpr int kExitStartupFailed = 1;
inline constexpr int kExitHandOffUnanswered = 2;

// The built-in texts of the start-up error box.
inline constexpr const char16_t* kStartupErrorText =
    u"The application encountered problems during startup and will now close.";
inline constexpr const char16_t* kStartupErrorCaption = u"Error";

// The debug line written once the main window shows, painted.
inline constexpr const char* kMainWindowShownLine = "velunar-pro49-editor: main window shown";

// The quiet results of the application's start-up: the program then waits in
// its message loop without a main window until something ends it.
bool IsStartupQuietCode(SVRESULT result) noexcept;

// What the host needs of the system; the program uses the defaults, tests
// replace what they need.
struct ProgramHostSetup
{
    // The process arguments, the program's path first.
    std::vector<std::string> arguments;
    // Opens the display (false, with a reason, when there is none).
    // Default: Platform::InitializeGtk.
    std::function<bool(std::string& error)> openDisplay;
    // Shows the start-up error box.  Default: a box without owner
    // (Platform::ShowUnownedMessageBox), standard error without a display.
    std::function<void(const WideString& text, const WideString& caption)> showErrorBox;
    // Where the resources are: "::" (the program's own) or a folder.
    WideString resourceFolder = WideString(u"::");
    // The version block the product's names are read from; empty: the
    // program's own.
    std::optional<std::vector<uint8_t>> versionBlock;
    // -1: the user's (from the locale variables).
    int32_t languageId = -1;
    // The splash image's file name, beside the resources (the program
    // carries none, so it shows no splash screen).
    WideString splashFileName = WideString(u"Splash.png");
    // Whether only one instance may run, and where its lock and socket are.
    bool singleInstance = true;
    Platform::SingleInstanceOptions instanceOptions;
    // The application's folders and what its start-up reads.
    ApplicationFolders folders;
    EditorStartupOptions startup;
    // Called once the main window shows, before the message loop (tests
    // end the run from here).  May be empty.
    std::function<void(LApplication& application)> onShown;
    // Whether SIGTERM, SIGINT and SIGHUP post the exit request (only the
    // program itself wants that).
    bool handleTerminationSignals = false;
};

class ProgramHost
{
public:
    explicit ProgramHost(ProgramHostSetup setup);
    ~ProgramHost();

    ProgramHost(const ProgramHost&) = delete;
    ProgramHost& operator=(const ProgramHost&) = delete;

    // The whole run; the process's exit code.
    int Main();

    // The steps of Main, for tests.  Each false ends the run; a start-up
    // failure has shown the error box and set the exit code first.
    // The one-instance lock; false when this start handed its command line
    // over (exit code 0) or could not take part (the error box shown).
    bool ClaimInstance();
    // Starts reading the skins and the string tables on a thread of their
    // own, so that they load while the display opens; InitApplication takes
    // the result (without this call it reads them itself).
    void StartLoadingResources();
    bool OpenDisplay();
    bool InitApplication();
    bool InitInstance();
    // The application's life from creation to release; kExitOk, or
    // kExitStartupFailed after the error box.
    int Run();
    // Releases the resources (the end of Main).
    void ExitInstance();

    // What SIGTERM, SIGINT and SIGHUP do (user-interface thread): the exit
    // request to the notification centre's receivers, which close every
    // dialog and end every loop.  Posted, as the close box's; delivered at
    // once when the centre cannot deliver it before the loop now running
    // ends (a dialog opened by a command the centre delivered, a hot key's).
    static void RequestExit();

    int GetExitCode() const noexcept { return exitCode; }
    // The start's result of the one-instance test (kAlone without it).
    Platform::InstanceStart GetInstanceStart() const noexcept { return instanceStart; }
    int32_t GetLanguageId() const noexcept { return languageId; }
    const RCPtr<LControlFactory>& GetControlFactory() const noexcept { return controlFactory; }
    const RCPtr<LStringTable>& GetFrameworkStrings() const noexcept { return frameworkStrings; }
    Platform::SingleInstance* GetSingleInstance() const noexcept { return instance.get(); }
    // The process command line as one text: the arguments joined by blanks,
    // each with a blank, a tab or a double quote in it quoted.
    const std::string& GetCommandLine() const noexcept { return commandLine; }

    // The product's names from the version block the host reads.
    WideString GetProductName() const;
    WideString GetCompanyName() const;

    // Shows the start-up error box and records the failure (exit code);
    // reason, when not empty, goes to the standard error after it.
    void ReportStartupError(const std::string& reason);
    void ReportClaimError(const std::string& reason);

    // The splash image: "::" and the file name when the program carries the
    // resource (type "GDIPLUS", named by the resource rule: "SPLASH_PNG"),
    // a folder's file when it exists; else empty.
    WideString GetSplashImageName() const;
    // A splash screen with the image, started, its bar over 8 seconds; none
    // without an image.
    void ShowSplash();
    // Its bar full, then it goes.
    void HideSplash();
    SplashScreen* GetSplash() const noexcept { return splash.get(); }

    // What a later start handed over goes to the application
    // (LApplicationBase::HandOffCommandLine: the main window to the front,
    // the command line taken while no dialog runs).
    void OnHandoff(const Platform::Handoff& handoff);

private:
    ProgramHostSetup setup;
    std::string commandLine;
    int32_t languageId = 0x0409;
    bool displayOpen = false;
    // The display is GTK's (no replacement given): its environment is set
    // before any thread starts.
    bool realDisplay = false;
    int exitCode = kExitOk;
    Platform::InstanceStart instanceStart = Platform::InstanceStart::kAlone;
    std::unique_ptr<Platform::SingleInstance> instance;
    std::unique_ptr<SplashScreen> splash;
    RCPtr<LControlFactory> controlFactory;
    RCPtr<LStringTable> frameworkStrings;

    // The factory loaded by StartLoadingResources's thread, with Load's
    // result or the exception it threw.
    struct LoadedResources
    {
        RCPtr<LControlFactory> factory;
        SVRESULT result = S_OK;
        std::exception_ptr error;
    };
    std::thread resourceLoader;
    LoadedResources loadedResources;
    // Waits for the thread started by StartLoadingResources, if any; true
    // when one ran (its result is in loadedResources).  Meanwhile it decodes
    // the images the thread finds the startup skin showing.
    bool JoinResourceLoader();

    // The images the loading thread has found and this thread has not yet
    // decoded, and whether the thread has ended its work.
    struct ImagesFound
    {
        std::mutex lock;
        std::condition_variable changed;
        std::deque<WideString> files;
        bool loaderDone = false;
    };
    std::shared_ptr<ImagesFound> imagesFound;
    // The images decoded while the resources loaded: held until the first
    // paint has shown them (an image no control took is then let go).
    std::vector<RCPtr<LBitmap>> decodedAhead;

    // Only the skin the screen calls for is built while the resources load
    // (the others when first used).  The thread reads up to the skins and
    // waits there for the choice, which needs the display.
    std::promise<int32_t> startupSkin;
    std::shared_future<int32_t> startupSkinChoice;
    bool startupSkinGiven = false;
    // The skin the editor's start-up picks for the screen.
    int32_t StartupSkinIndex() const;
    // Hands the choice to the loading thread (the first call counts; -1:
    // no skin now).
    void GiveStartupSkin(int32_t index);
};

// The process command line of the arguments (see GetCommandLine).
std::string JoinCommandLine(const std::vector<std::string>& arguments);

} // namespace SV
