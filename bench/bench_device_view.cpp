// The device view's file and keyboard commands on the program's own skin,
// the whole main control built in a window without a platform window, each
// beside the floor it is measured against:
//   - a user-page load from the menu command to the applied values: the
//     chooser answers at once, the file changes every one of the page's
//     3,880 values, and the pump passes deliver the command and the changes;
//     the floor is the preset manager's load of the same files with the same
//     pump;
//   - a DAW-preset retrieve from the menu command, against an emulated
//     keyboard without delays whose preset changes every value each time;
//     the floor is the transfer itself (range set, RetrievePreset).
// Files go to a fresh folder under the system's temporary folder.
#include "EditorBenchSupport.h"
#include "editor/app/Application.h"
#include "editor/services/FileDialog.h"
#include "editor/dialogs/PresetTransferDialogs.h"
#include "editor/midi/PresetSysEx.h"
#include "editor/presets/PresetManager.h"
#include "editor/view/DeviceView.h"
#include "framework/controlbase/HeadlessApp.h"
#include "framework/controlbase/RootWindow.h"
#include "framework/controlbase/TabControl.h"
#include "framework/runtime/NotificationCenter.h"
#include "framework/runtime/NotificationId.h"
#include "framework/skin/ControlFactory.h"
#include "platform/midi/EmulatedKeyboard.h"
#include "platform/midi/LoopbackMidiBackend.h"
#include "platform/window/FileChooser.h"

#include <benchmark/benchmark.h>

#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

using namespace SV;

namespace
{

// Accepts the path it holds at once.
class InstantChooser : public Platform::IFileChooser
{
public:
    bool Run(const Platform::FileChooserRequest&, std::vector<std::string>& paths) override
    {
        paths.assign(1, path);
        return true;
    }
    std::string path;
};

// The editor with its main control, made once for the whole run.
struct Bench
{
    RCPtr<LControlFactory> factory;
    RCPtr<LApplication> app;
    std::shared_ptr<Platform::EmulatedKeyboard> keyboard;
    NullWindowServices services{1200, 850};
    RCPtr<LRootWindow> window;
    RCPtr<LControl> mainControl;
    RCPtr<LDeviceView> view;
    InstantChooser chooser;
    std::filesystem::path folder;
    std::filesystem::path files[2];
    std::vector<uint8_t> dawPresets[2];
};
Bench* gBench = nullptr;

WideString Wide(const std::filesystem::path& path)
{
    return WideString(path.string().c_str());
}

// Delivers what the default centre and the window's queue hold, also what
// either posts into the other meanwhile.
void Pump()
{
    int quietPasses = 0;
    for (int pass = 0; pass < 100 && quietPasses < 2; ++pass)
    {
        const bool centre = GetNotificationCenter()->Process(false);
        const bool queue = gBench->window->Process(false);
        quietPasses = centre || queue ? 0 : quietPasses + 1;
    }
}

using EditorBench::ShiftUserPage;

bool StartBench()
{
    gBench = new Bench();
    gBench->factory = LControlFactory::Create(WideString(u"Velunar Pro 49 Preset Editor"));
    if (IsFailedResult(gBench->factory->Load(WideString(LControlFactory::kResourceFolder), 0x0409)))
        return false;
    gBench->app = LApplication::Create(gBench->factory, gBench->factory->GetFrameworkStringTable(),
                                       WideString(u"bench_device_view"), 0x0409);
    std::string pattern = (std::filesystem::temp_directory_path() / "bench-device-view-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr)
        return false;
    gBench->folder = pattern;
    ApplicationFolders folders;
    folders.program = (gBench->folder / "program").string();
    folders.userConfigBase = (gBench->folder / "config").string();
    folders.documents = (gBench->folder / "documents").string();
    gBench->app->SetFolders(folders);
    gBench->keyboard = std::make_shared<Platform::EmulatedKeyboard>();
    auto backend = std::make_shared<Platform::LoopbackMidiBackend>();
    backend->AddKeyboard(gBench->keyboard);
    EditorStartupOptions options;
    options.screenResolution = [] { return 96.0; };
    options.midi.comm.backend = backend;
    gBench->app->SetStartupOptions(options);
    gBench->app->SetMessageBoxHook([](const WideString&, const WideString&, uint32_t) { return 1; });
    SetApplication(gBench->app);
    if (gBench->app->RunApplicationStartup() < 0 || !GetAppEngine())
        return false;
    LFileDialog::SetChooser(&gBench->chooser);

    gBench->mainControl = gBench->app->CreateControl(WideString(u"mainControl"));
    if (!gBench->mainControl)
        return false;
    gBench->window = LRootWindow::Create(nullptr, &gBench->services);
    gBench->app->AddRootWindow(gBench->window);
    gBench->window->SetRootControl(gBench->mainControl);
    gBench->view =
        DynamicCastRCPtr<LDeviceView>(gBench->mainControl->FindChildByName(WideString(u"viewDevice")));
    if (!gBench->view)
        return false;

    // Two files whose user-page values differ in every byte.
    for (int k = 0; k < 2; ++k)
    {
        gBench->files[k] = gBench->folder / ("file" + std::to_string(k) + ".VelunarPro49UserPreset");
        if (LPresetManager::Create()->SaveFile(Wide(gBench->files[k])) != S_OK)
            return false;
        ShiftUserPage(1);
    }
    // Two DAW presets that differ in every data byte.
    const size_t dawSize = gBench->keyboard->GetDawPreset().size();
    gBench->dawPresets[0] = Platform::EmulatedKeyboard::MakePattern(dawSize, 3);
    gBench->dawPresets[1] = gBench->dawPresets[0];
    for (uint8_t& byte : gBench->dawPresets[1])
        byte = uint8_t((byte + 1) & 0x7F);

    for (int i = 0; i < 2000 && !gBench->app->GetMidiManager()->IsConnected(); ++i)
    {
        Pump();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    Pump();
    return gBench->app->GetMidiManager()->IsConnected();
}

void StopBench()
{
    if (gBench == nullptr)
        return;
    LFileDialog::SetChooser(nullptr);
    gBench->view = nullptr;
    if (gBench->window)
    {
        gBench->window->SetRootControl(nullptr);
        gBench->app->RemoveRootWindow(gBench->window);
        gBench->window = nullptr;
    }
    gBench->mainControl = nullptr;
    if (gBench->app)
        gBench->app->RunApplicationShutdown();
    SetApplication(nullptr);
    gBench->app = nullptr;
    gBench->factory = nullptr;
    std::error_code ignored;
    std::filesystem::remove_all(gBench->folder, ignored);
    delete gBench;
    gBench = nullptr;
}

bool ShowPage(const char16_t* page)
{
    const RCPtr<LTabControl> tabs = gBench->view->GetTabControl();
    return tabs && tabs->SelectTab(WideString(page)) == S_OK;
}

// Ctrl+O's road: the command into the window, the chooser, the load, and the
// changes delivered.
void BM_UserPageLoadFromCommand(benchmark::State& state)
{
    if (!ShowPage(LDeviceView::kUserPageName))
    {
        state.SkipWithError("no user page");
        return;
    }
    int next = 0;
    for (auto _ : state)
    {
        gBench->chooser.path = gBench->files[next].string();
        next ^= 1;
        gBench->window->PostNotification(NID_MENU_FILE_LOAD_PRESET_FROM_FILE);
        Pump();
    }
}
BENCHMARK(BM_UserPageLoadFromCommand)->Unit(benchmark::kMillisecond);

// The floor: the user page's preset manager loading the same files, with the
// same delivery.
void BM_UserPageLoadFloor(benchmark::State& state)
{
    const RCPtr<LPresetManager> manager = gBench->view->GetUserPresetManager();
    int next = 0;
    for (auto _ : state)
    {
        manager->LoadFile(Wide(gBench->files[next]));
        next ^= 1;
        Pump();
    }
}
BENCHMARK(BM_UserPageLoadFloor)->Unit(benchmark::kMillisecond);

// The DAW page's retrieve from the menu command: the transfer against the
// emulated keyboard, the values stored, the changes delivered.
void BM_DawRetrieveFromCommand(benchmark::State& state)
{
    if (!ShowPage(LDeviceView::kDawPageName))
    {
        state.SkipWithError("no DAW page");
        return;
    }
    int next = 0;
    for (auto _ : state)
    {
        state.PauseTiming();
        gBench->keyboard->SetDawPreset(gBench->dawPresets[next]);
        next ^= 1;
        state.ResumeTiming();
        gBench->window->PostNotification(NID_MENU_FILE_LOAD_PRESET_FROM_DEVICE);
        Pump();
    }
}
BENCHMARK(BM_DawRetrieveFromCommand)->Unit(benchmark::kMillisecond);

// The floor: the same transfer called directly.
void BM_DawRetrieveFloor(benchmark::State& state)
{
    ParamRange range;
    GetPresetParamRange(PresetKind::kDaw, range);
    ShowPage(LDeviceView::kDawPageName);
    int next = 0;
    for (auto _ : state)
    {
        state.PauseTiming();
        gBench->keyboard->SetDawPreset(gBench->dawPresets[next]);
        next ^= 1;
        state.ResumeTiming();
        gBench->app->GetMidiManager()->SetParameterRange(range);
        LGetPresetFromMidiDeviceDlg::RetrievePreset(-1);
        Pump();
    }
}
BENCHMARK(BM_DawRetrieveFloor)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    if (!StartBench())
    {
        StopBench();
        return 1;
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    StopBench();
    return 0;
}
