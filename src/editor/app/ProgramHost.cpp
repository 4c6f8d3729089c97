// ProgramHost: the program's entry and its start-up and shut-down.
#include "editor/app/ProgramHost.h"

#include "editor/app/MainWindow.h"
#include "editor/services/Version.h"
#include "framework/controlbase/Control.h"
#include "framework/controlbase/RootWindow.h"
#include "framework/runtime/DebugOutput.h"
#include "framework/runtime/Notification.h"
#include "framework/runtime/NotificationCenter.h"
#include "framework/runtime/NotificationId.h"
#include "framework/runtime/FileUtilities.h"
#include "framework/skin/ControlFactory.h"
#include "framework/skin/ProgramResources.h"
#include "framework/skin/StringTable.h"
#include "platform/ResidentPages.h"
#include "platform/window/EventLoop.h"
#include "platform/window/OSWindow.h"
#include "platform/window/PlatformApp.h"
#include "platform/window/ProgramServices.h"

#include <cstdio>
#include <exception>
#include <utility>

namespace SV
{

namespace
{

constexpr int32_t kShowNormal = 5;
constexpr uint32_t kIconError = 0x10;
// The heap made resident while the skins are read (see InitApplication).
constexpr size_t kStartupHeapReserve = size_t(20) << 20;
// The heap the loading thread's reading of the skins and texts takes.
constexpr size_t kLoaderHeapReserve = size_t(4) << 20;

constexpr SVRESULT kStartupQuietCodes[] = {
    static_cast<SVRESULT>(0x8000A000u), static_cast<SVRESULT>(0x8000A001u), static_cast<SVRESULT>(0x8000A002u),
    static_cast<SVRESULT>(0x8000A003u), static_cast<SVRESULT>(0x8000A010u), static_cast<SVRESULT>(0x8000A020u),
};

bool NeedsQuotes(const std::string& argument)
{
    return argument.empty() || argument.find_first_of(" \t\"") != std::string::npos;
}

} // namespace

bool IsStartupQuietCode(SVRESULT result) noexcept
{
    for (const SVRESULT code : kStartupQuietCodes)
    {
        if (result == code)
            return true;
    }
    return false;
}

std::string JoinCommandLine(const std::vector<std::string>& arguments)
{
    std::string line;
    for (const std::string& argument : arguments)
    {
        if (!line.empty())
            line += ' ';
        if (!NeedsQuotes(argument))
        {
            line += argument;
            continue;
        }
        line += '"';
        for (const char c : argument)
        {
            if (c == '"')
                line += '\\';
            line += c;
        }
        line += '"';
    }
    return line;
}

ProgramHost::ProgramHost(ProgramHostSetup given) : setup(std::move(given))
{
    commandLine = JoinCommandLine(setup.arguments);
    languageId = setup.languageId == -1 ? UserLanguageId() : setup.languageId;
    realDisplay = !setup.openDisplay;
    if (realDisplay)
        setup.openDisplay = [](std::string& error) { return Platform::InitializeGtk(&error); };
    if (!setup.showErrorBox)
    {
        setup.showErrorBox = [](const WideString& text, const WideString& caption) {
            ShowUnownedMessageBox(text, caption, kIconError);
        };
    }
}

ProgramHost::~ProgramHost()
{
    ExitInstance();
}

int ProgramHost::Main()
{
    // Before any thread starts: the environment is not changed later.
    if (realDisplay)
        Platform::PrepareDisplayEnvironment();
    // A later start hands its command line over before it opens the
    // display: it needs none, and ends the sooner.
    if (!ClaimInstance())
    {
        ExitInstance();
        return exitCode;
    }
    StartLoadingResources();
    if (OpenDisplay())
    {
        // From now on SIGTERM, SIGINT and SIGHUP end the run through the
        // exit request; one that comes during the start-up waits for the
        // loop.
        if (setup.handleTerminationSignals)
            Platform::SetTerminationHandler(&ProgramHost::RequestExit);
        if (InitApplication() && InitInstance())
            exitCode = Run();
        if (setup.handleTerminationSignals)
            Platform::SetTerminationHandler(nullptr);
    }
    ExitInstance();
    return exitCode;
}

void ProgramHost::RequestExit()
{
    const RCPtr<LNotificationCenter> center = GetNotificationCenter();
    if (!center)
        return;
    // The centre is in the middle of a delivery whose receiver runs a
    // dialog's loop: what it queues now waits for that dialog, which waits
    // for the user.  The request cannot wait.
    if (center->IsProcessing() && GetApplication() != nullptr)
    {
        if (const RCPtr<LNotification> request = LNotification::Create(NID_APP_EXIT_REQ))
        {
            center->Send(request);
            return;
        }
    }
    center->PostNotification(NID_APP_EXIT_REQ);
}

WideString ProgramHost::GetProductName() const
{
    return setup.versionBlock ? Version(*setup.versionBlock).GetProductName() : Version().GetProductName();
}

WideString ProgramHost::GetCompanyName() const
{
    return setup.versionBlock ? Version(*setup.versionBlock).GetCompanyName() : Version().GetCompanyName();
}

void ProgramHost::ReportStartupError(const std::string& reason)
{
    exitCode = kExitStartupFailed;
    WideString text(kStartupErrorText);
    WideString caption(kStartupErrorCaption);
    // The framework strings exist only once the resources have loaded.
    if (frameworkStrings)
    {
        frameworkStrings->GetString(u"STARTUP_ERROR", text);
        frameworkStrings->GetString(u"STARTUP_ERROR_CAPTION", caption);
    }
    try
    {
        setup.showErrorBox(text, caption);
    }
    catch (...)
    {
        // The box is the last word: nothing more can be shown.
    }
    if (!reason.empty())
    {
        const std::string program = setup.arguments.empty() ? std::string("velunar-pro49-editor") : setup.arguments[0];
        std::fprintf(stderr, "%s: %s\n", program.c_str(), reason.c_str());
        std::fflush(stderr);
    }
}

void ProgramHost::StartLoadingResources()
{
    if (resourceLoader.joinable() || controlFactory)
        return;
    loadedResources = LoadedResources();
    WideString productName;
    try
    {
        productName = GetProductName();
    }
    catch (...)
    {
        // InitApplication meets the same failure and reports it.
        return;
    }
    const WideString folder = setup.resourceFolder;
    const int32_t language = languageId;
    startupSkinChoice = startupSkin.get_future().share();
    imagesFound = std::make_shared<ImagesFound>();
    try
    {
        resourceLoader = std::thread([this, productName, folder, language, found = imagesFound] {
            LoadedResources& out = loadedResources;
            // Its pages at once rather than one fault at a time: the main
            // thread waits for this one.
            Platform::ReserveHeap(kLoaderHeapReserve);
            try
            {
                out.factory = LControlFactory::Create(productName);
                // The skins built into the program are read in full by its
                // tests.
                out.factory->SetTrustBuiltInDocuments(true);
                out.factory->SetImageWatcher([found](const WideString& file) {
                    {
                        const std::lock_guard<std::mutex> guard(found->lock);
                        found->files.push_back(file);
                    }
                    found->changed.notify_one();
                });
                const std::shared_future<int32_t> choice = startupSkinChoice;
                out.factory->SetSkinsOnDemand(true, [choice] {
                    try
                    {
                        return choice.get();
                    }
                    catch (...)
                    {
                        return int32_t(-1);
                    }
                });
                out.result = out.factory->Load(folder, language);
            }
            catch (...)
            {
                out.error = std::current_exception();
            }
            Platform::EndHeapReserve();
            {
                const std::lock_guard<std::mutex> guard(found->lock);
                found->loaderDone = true;
            }
            found->changed.notify_one();
        });
    }
    catch (...)
    {
        // No thread: InitApplication reads them itself.
        imagesFound = nullptr;
    }
}

int32_t ProgramHost::StartupSkinIndex() const
{
    const double resolution =
        setup.startup.screenResolution ? setup.startup.screenResolution() : Platform::GetScreenResolution();
    return SkinIndexForResolution(resolution);
}

void ProgramHost::GiveStartupSkin(int32_t index)
{
    if (startupSkinGiven)
        return;
    startupSkinGiven = true;
    startupSkin.set_value(index);
}

bool ProgramHost::JoinResourceLoader()
{
    // The thread may be waiting for the choice.
    GiveStartupSkin(-1);
    if (!resourceLoader.joinable())
        return false;
    // This thread has nothing else to do until the skins are read: it
    // decodes the images they show, which the controls made next would
    // otherwise decode one after the other.  What is found after the
    // reading has ended is decoded when first drawn, as without this.
    if (imagesFound)
    {
        for (;;)
        {
            WideString file;
            {
                std::unique_lock<std::mutex> guard(imagesFound->lock);
                imagesFound->changed.wait(guard,
                                          [this] { return imagesFound->loaderDone || !imagesFound->files.empty(); });
                if (imagesFound->loaderDone)
                    break;
                file = std::move(imagesFound->files.front());
                imagesFound->files.pop_front();
            }
            try
            {
                if (RCPtr<LBitmap> bitmap = LBitmap::GetBitmap(file))
                    decodedAhead.push_back(std::move(bitmap));
            }
            catch (...)
            {
                // The control that shows it tries again.
            }
        }
    }
    resourceLoader.join();
    imagesFound = nullptr;
    return true;
}

bool ProgramHost::OpenDisplay()
{
    std::string error;
    displayOpen = setup.openDisplay(error);
    try
    {
        GiveStartupSkin(displayOpen ? StartupSkinIndex() : -1);
    }
    catch (...)
    {
        GiveStartupSkin(-1);
    }
    if (!displayOpen)
        ReportStartupError(error.empty() ? std::string("cannot open the display") : error);
    return displayOpen;
}

bool ProgramHost::ClaimInstance()
{
    // One instance: the lock and the socket come first, so that a start
    // during this one's start-up hands over instead of starting too.
    if (!setup.singleInstance)
        return true;
    try
    {
        instance = std::make_unique<Platform::SingleInstance>(
            NarrowStdString(LApplicationBase::GetWindowClassName()), setup.instanceOptions);
        const std::string startupId = Platform::GivenStartupId();
        instanceStart = instance->Start(commandLine, startupId);
        // The id names the start the running instance completes: nothing
        // this process starts may take it for its own.
        if (instanceStart == Platform::InstanceStart::kHandedOff ||
            instanceStart == Platform::InstanceStart::kNoAnswer)
            Platform::DropGivenStartupId();
        if (instanceStart == Platform::InstanceStart::kHandedOff)
        {
            exitCode = kExitOk;
            return false;
        }
        if (instanceStart == Platform::InstanceStart::kNoAnswer)
        {
            // The single-instance layer has said why on the standard error.
            exitCode = kExitHandOffUnanswered;
            return false;
        }
        return true;
    }
    catch (const std::exception& error)
    {
        ReportClaimError(error.what());
    }
    catch (...)
    {
        ReportClaimError("an unknown exception");
    }
    return false;
}

void ProgramHost::ReportClaimError(const std::string& reason)
{
    // The box wants the display, which is not open yet; without one the
    // report goes to the standard error.
    std::string ignored;
    if (!displayOpen)
        displayOpen = setup.openDisplay(ignored);
    ReportStartupError(reason);
}

bool ProgramHost::InitApplication()
{
    try
    {
        ShowSplash();
        SVRESULT loaded = S_OK;
        // Making the controls takes some 18 MB of heap: while the skins are
        // read, its pages are made resident at once, not one fault at a
        // time then.  Ended once the window is painted.
        if (resourceLoader.joinable())
        {
            Platform::ReserveHeap(kStartupHeapReserve);
            // The window's icons too, decoded once for the windows made
            // after this, while the skins are still being read.
            try
            {
                GetProgramIcons();
            }
            catch (...)
            {
                // The window asks again.
            }
        }
        if (JoinResourceLoader())
        {
            LoadedResources taken = std::move(loadedResources);
            loadedResources = LoadedResources();
            if (taken.error)
                std::rethrow_exception(taken.error);
            controlFactory = std::move(taken.factory);
            loaded = taken.result;
        }
        else
        {
            controlFactory = LControlFactory::Create(GetProductName());
            controlFactory->SetTrustBuiltInDocuments(true);
            controlFactory->SetSkinsOnDemand(true, [this] { return StartupSkinIndex(); });
            loaded = controlFactory->Load(setup.resourceFolder, languageId);
        }
        // Documents read later build their skins at once again, and tell
        // nobody of their images.
        if (controlFactory)
        {
            controlFactory->SetSkinsOnDemand(false);
            controlFactory->SetImageWatcher(nullptr);
        }
        if (IsFailedResult(loaded))
            SV_THROW_FAILED_RESULT(loaded, "SV::MFCFrameworkApp<class LApplication>::InitApplication");
        frameworkStrings = controlFactory->GetFrameworkStringTable();
        return true;
    }
    catch (const std::exception& error)
    {
        HideSplash();
        ReportStartupError(error.what());
    }
    catch (...)
    {
        HideSplash();
        ReportStartupError("an unknown exception");
    }
    return false;
}

WideString ProgramHost::GetSplashImageName() const
{
    const WideString& folder = setup.resourceFolder;
    if (folder == WideString(LControlFactory::kResourceFolder))
    {
        const uint8_t* data = nullptr;
        uint32_t size = 0;
        if (!FindProgramResource(kProgramResourceTypeImage, MakeProgramResourceName(setup.splashFileName), data,
                                 size))
            return WideString();
        return folder + setup.splashFileName;
    }
    const WideString path = folder + WideString(u"/") + setup.splashFileName;
    return FileExists(path) ? path : WideString();
}

void ProgramHost::ShowSplash()
{
    const WideString name = GetSplashImageName();
    if (name.IsEmpty() || splash)
        return;
    const RCPtr<LBitmap> bitmap = LBitmap::GetBitmap(name);
    splash = std::make_unique<SplashScreen>();
    splash->SetImage(bitmap);
    splash->Start();
    splash->SetProgressRange(0, 100, 8);
}

void ProgramHost::HideSplash()
{
    if (!splash)
        return;
    splash->SetProgress(100);
    splash.reset();
}

bool ProgramHost::InitInstance()
{
    // "-DEBUG_CONSOLE": the debug output goes to the standard error;
    // "-DEBUG_CONSOLE:port[:host]": by UDP.
    ApplyDebugConsoleSwitch(commandLine);
    return true;
}

void ProgramHost::OnHandoff(const Platform::Handoff& handoff)
{
    if (LApplication* application = GetApplication())
        application->HandOffCommandLine(handoff.commandLine, handoff.startupId);
}

int ProgramHost::Run()
{
    RCPtr<LApplication> application;
    int status = kExitOk;
    try
    {
        application = LApplication::Create(controlFactory, frameworkStrings, WideString(commandLine.c_str()),
                                           languageId);
        application->SetFolders(setup.folders);
        application->SetStartupOptions(setup.startup);
        SetApplication(application);

        const NarrowString arguments(commandLine.c_str());
        application->PreStartup(arguments);
        const SVRESULT started = application->RunApplicationStartup();
        if (IsStartupQuietCode(started))
        {
            // No main window: the loop waits until something ends it.
            decodedAhead.clear();
            Platform::EndHeapReserve();
            HideSplash();
            application->RunMessageLoop();
        }
        else
        {
            if (IsFailedResult(started))
                SV_THROW_FAILED_RESULT(started, "SV::MFCFrameworkApp<class LApplication>::Run");
            application->PostStartup(arguments);

            const SVRESULT created = application->CreateMainWindow(application->GetRendererType());
            if (IsFailedResult(created))
                SV_THROW_FAILED_RESULT(created, "SV::MFCFrameworkApp<class LApplication>::Run");
            const auto& windows = application->GetRootWindows();
            const RCPtr<LRootWindow> first = windows.GetCount() > 0 ? windows.GetItem(0) : RCPtr<LRootWindow>();
            const SVRESULT rooted =
                first ? first->SetRootControlByName(application->GetMainControlName()) : SVRESULT(E_FAIL);
            if (IsFailedResult(rooted))
                SV_THROW_FAILED_RESULT(rooted, "SV::MFCFrameworkApp<class LApplication>::Run");
            // Placed again now that its page is there: a window cut in one
            // direction only opens with the room of the one bar it shows.
            application->RestoreWindowPlacement();
            if (Platform::OSWindow* main = application->GetMainWindow())
            {
                main->Show(kShowNormal);
                main->UpdateNow();
            }
            decodedAhead.clear();
            Platform::EndHeapReserve();
            // The start-up's temporary memory, freed between what stays.
            Platform::ReleaseFreeHeap();
            HideSplash();
            // One line for whoever watches the start (with -DEBUG_CONSOLE on
            // the standard error): the window is up and painted.
            DebugOutput::Get().Narrow() << kMainWindowShownLine << '\n';
            DebugOutput::Get().Flush();

            // Later starts, queued since the lock was taken, reach the
            // window now.
            if (instance && instance->IsFirst())
            {
                instance->Watch([this](const Platform::Handoff& handed) { OnHandoff(handed); },
                                [](std::exception_ptr error) { Platform::EventLoop::Get().CaptureException(error); });
            }
            if (setup.onShown)
                setup.onShown(*application);

            application->Startup();
        }
    }
    catch (const std::exception& error)
    {
        HideSplash();
        ReportStartupError(error.what());
        status = exitCode;
    }
    catch (...)
    {
        HideSplash();
        ReportStartupError("an unknown exception");
        status = exitCode;
    }

    // Shut-down: no more hand-offs; the windows go (with their
    // controls), then the application's shut-down ends the MIDI manager's
    // and the engine's threads; then the application itself goes.
    if (instance)
        instance->StopWatching();
    Platform::OSWindow::DestroyAll();
    if (application)
    {
        try
        {
            application->RunApplicationShutdown();
        }
        catch (const std::exception& error)
        {
            std::fprintf(stderr, "shut-down: %s\n", error.what());
        }
    }
    SetApplication(nullptr);
    application = nullptr;
    return status;
}

void ProgramHost::ExitInstance()
{
    // A load still running (the display did not open) ends first.
    JoinResourceLoader();
    loadedResources = LoadedResources();
    decodedAhead.clear();
    Platform::EndHeapReserve();
    // A splash screen still there goes without its bar filled.
    splash.reset();
    frameworkStrings = nullptr;
    controlFactory = nullptr;
    // The lock goes last: a next start may begin once this one is done.
    instance.reset();
    SetNotificationPooling(false);
}

} // namespace SV
