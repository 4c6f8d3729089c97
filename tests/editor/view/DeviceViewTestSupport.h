// The device view's test bench: the editor application on the program's own
// skins and string tables (embedded as the program embeds them), started,
// with its MIDI manager talking to an emulated keyboard through the
// loopback backend on short timings, and the whole main control built from
// the skin in a root window without a platform window.
//
// What the user would see or do goes through the program's seams:
//   - the file chooser is a scripted one (LFileDialog::SetChooser): it
//     records each request and answers with the paths the test typed, or
//     cancels;
//   - message boxes are recorded (the application's message-box hook);
//   - the desktop's opener is recorded (the shell's spawn function);
//   - a modal dialog is recorded by its skin name instead of run (the
//     application's DoModal); a test may give it something to do meanwhile.
#pragma once

#include "editor/app/Application.h"
#include "editor/services/FileDialog.h"
#include "editor/midi/MidiManager.h"
#include "editor/view/DeviceView.h"
#include "framework/controlbase/AppHelpers.h"
#include "framework/controlbase/Control.h"
#include "framework/controlbase/HeadlessApp.h"
#include "framework/controlbase/RootWindow.h"
#include "framework/controlbase/TabControl.h"
#include "framework/objectbase/TextConversion.h"
#include "framework/runtime/NotificationCenter.h"
#include "framework/skin/ControlFactory.h"
#include "platform/Shell.h"
#include "platform/midi/EmulatedKeyboard.h"
#include "platform/midi/LoopbackMidiBackend.h"
#include "platform/window/FileChooser.h"

#include "framework/runtime/ScratchFolder.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace DeviceViewTest
{

using Bytes = std::vector<uint8_t>;

inline std::string Narrow(const SV::WideString& text)
{
    const SV::NarrowString narrow = SV::NarrowFromWide(text);
    return std::string(narrow.GetData(), narrow.GetLength());
}

inline SV::WideString Wide(const std::string& text)
{
    return SV::WideString(text.c_str());
}

inline Bytes ReadBytes(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline void WriteBytes(const std::filesystem::path& path, const Bytes& bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

// The engine's value of an id as bytes (empty when it has none).
inline Bytes ValueOf(int32_t id)
{
    SV::Variant value;
    if (SV::GetAppEngine()->GetParamValue(SV::ParamDescriptor(id), value) < 0)
        return {};
    uint32_t size = 0;
    const uint8_t* data = value.GetData(size);
    return data != nullptr ? Bytes(data, data + size) : Bytes();
}

inline SV::SVRESULT SetValue(int32_t id, const Bytes& bytes)
{
    SV::Variant value;
    value.SetBuffer(bytes.data(), uint32_t(bytes.size()));
    return SV::GetAppEngine()->SetParamValue(SV::ParamDescriptor(id), value);
}

// One message box as the application was asked to show it.
struct MessageBoxCall
{
    std::string caption;
    std::string text;
    uint32_t type = 0;
};

// Answers each file dialog as a user would: cancels, or accepts the typed
// path (for Save, completed with the default extension as the real chooser
// completes it before it asks about replacing a file).
class ScriptedChooser : public SV::Platform::IFileChooser
{
public:
    bool Run(const SV::Platform::FileChooserRequest& request, std::vector<std::string>& paths) override
    {
        requests.push_back(request);
        paths.clear();
        if (typed.empty())
            return false;
        std::string path = typed;
        if (request.save && request.suffixFor)
            path += request.suffixFor(path);
        paths.push_back(path);
        return true;
    }

    // Empty: the user cancels.
    std::string typed;
    std::vector<SV::Platform::FileChooserRequest> requests;
};

// Records what would be started instead of starting it.
class SpawnRecorder
{
public:
    SpawnRecorder()
    {
        previous = SV::Platform::SetShellSpawnFunction(
            [this](const std::vector<std::string>& arguments)
            {
                calls.push_back(arguments);
                return 0;
            });
    }
    ~SpawnRecorder() { SV::Platform::SetShellSpawnFunction(previous); }
    SpawnRecorder(const SpawnRecorder&) = delete;
    SpawnRecorder& operator=(const SpawnRecorder&) = delete;

    std::vector<std::vector<std::string>> calls;

private:
    SV::Platform::SpawnFunction previous;
};

// The editor's application with modal dialogs recorded instead of run.
class ViewTestApp : public SV::LApplication
{
public:
    static SV::RCPtr<ViewTestApp> Make(const SV::RCPtr<SV::LControlFactory>& factory, const char* commandLine)
    {
        return SV::RCPtr<ViewTestApp>(new ViewTestApp(factory, commandLine));
    }

    int32_t DoModal(const SV::RCPtr<SV::LControl>& control) override
    {
        modalRuns.push_back(control);
        if (onModal)
            onModal(control);
        return modalResult;
    }

    // Every control run modally, in order.
    std::vector<SV::RCPtr<SV::LControl>> modalRuns;
    // Runs while a dialog would be shown.
    std::function<void(const SV::RCPtr<SV::LControl>&)> onModal;
    int32_t modalResult = 1;

protected:
    ViewTestApp(const SV::RCPtr<SV::LControlFactory>& factory, const char* commandLine)
        : SV::LApplication(factory, factory->GetFrameworkStringTable(), SV::NarrowString(commandLine), 0x0409)
    {
    }
    ~ViewTestApp() override = default;
};

using ScratchFolder = TestSupport::ScratchFolder;

// A window without a platform window whose mouse buttons the test holds
// down (a press takes the capture only while its button is down).
class ViewWindowServices : public SV::NullWindowServices
{
public:
    using SV::NullWindowServices::NullWindowServices;
    uint32_t GetMouseButtons() override { return buttons; }
    uint32_t buttons = 0;
};

class DeviceViewFixture : public ::testing::Test
{
protected:
    using ControlTypes = std::vector<std::pair<const char16_t*, SV::ControlCreateFunction>>;

    void SetUp() override
    {
        ASSERT_FALSE(scratch.path.empty());
        std::filesystem::create_directories(Documents());
        SV::LFileDialog::SetChooser(&chooser);
        Start();
    }

    void TearDown() override
    {
        Stop();
        SV::LFileDialog::SetChooser(nullptr);
    }

    // The application started on the program's skins with the command
    // line, and the main control built in its window; types registered
    // before the program's own replace them.
    void Start(const char* commandLine = "velunar-pro49-editor", const ControlTypes& types = {})
    {
        Stop();
        SV::GetNotificationCenter()->Purge();
        keyboard = std::make_shared<SV::Platform::EmulatedKeyboard>();
        backend = std::make_shared<SV::Platform::LoopbackMidiBackend>();
        keyboardDevice = backend->AddKeyboard(keyboard);

        factory = SV::LControlFactory::Create(SV::WideString(u"Velunar Pro 49 Preset Editor"));
        ASSERT_GE(factory->Load(SV::WideString(u"::"), 0x0409), 0) << "the program's skins do not load";
        for (const auto& [name, create] : types)
            ASSERT_EQ(factory->RegisterControl(SV::WideString(name), create), SV::S_OK);
        app = ViewTestApp::Make(factory, commandLine);
        SV::ApplicationFolders folders;
        folders.program = Program().string();
        folders.userConfigBase = (scratch.path / "config").string();
        folders.allUsersConfigBase = (scratch.path / "xdg").string();
        folders.documents = Documents().string();
        app->SetFolders(folders);
        SV::EditorStartupOptions options;
        options.screenResolution = [this] { return screenResolution; };
        options.midi.comm.backend = backend;
        options.midi.comm.sendTimeoutMs = 300;
        options.midi.pollIntervalMs = 5;
        options.midi.replyWaitMs = 40;
        options.midi.requestAttempts = 3;
        app->SetStartupOptions(options);
        app->SetMessageBoxHook(
            [this](const SV::WideString& text, const SV::WideString& caption, uint32_t type)
            {
                boxes.push_back({Narrow(caption), Narrow(text), type});
                return 1;
            });
        SV::SetApplication(SV::RCPtr<SV::LApplication>(app));
        ASSERT_EQ(app->RunApplicationStartup(), SV::S_OK);
        ASSERT_TRUE(app->GetMidiManager());
        pollingBeforeView = app->GetMidiManager()->IsPollingRunning();

        mainControl = app->CreateControl(SV::WideString(u"mainControl"));
        ASSERT_TRUE(mainControl) << "the skin's main control does not build";
        window = SV::LRootWindow::Create(renderer, &services);
        // As the program's main window: the main control covers the client
        // area however large it is.
        window->SetRootControlFillsClient(true);
        app->AddRootWindow(window);
        window->SetRootControl(mainControl);
        view = SV::DynamicCastRCPtr<LDeviceView>(mainControl->FindChildByName(SV::WideString(u"viewDevice")));
        ASSERT_TRUE(view) << "\"viewDevice\" is no device view";
        Pump();
        boxes.clear();
    }

    void Stop()
    {
        view = nullptr;
        if (window)
        {
            window->SetRootControl(nullptr);
            if (app)
                app->RemoveRootWindow(window);
            window = nullptr;
        }
        mainControl = nullptr;
        if (app)
            app->RunApplicationShutdown();
        SV::SetApplication(nullptr);
        app = nullptr;
        factory = nullptr;
        SV::GetNotificationCenter()->Purge();
        boxes.clear();
        chooser.requests.clear();
        chooser.typed.clear();
    }

    std::filesystem::path Documents() const { return scratch.path / "documents"; }
    std::filesystem::path Program() const { return scratch.path / "program"; }

    // Shows the page of that name.
    void ShowPage(const char16_t* page)
    {
        const SV::RCPtr<SV::LTabControl> tabs = view->GetTabControl();
        ASSERT_TRUE(tabs);
        ASSERT_EQ(tabs->SelectTab(SV::WideString(page)), SV::S_OK) << Narrow(SV::WideString(page));
    }

    // Delivers what the default centre and the window's queue hold, also
    // what either posts into the other meanwhile.
    void Pump()
    {
        int quietPasses = 0;
        for (int pass = 0; pass < 100 && quietPasses < 3; ++pass)
        {
            const bool centre = SV::GetNotificationCenter()->Process(false);
            const bool queue = window && window->Process(false);
            quietPasses = centre || queue ? 0 : quietPasses + 1;
        }
    }

    // A menu command: the menu posts the item's id into the window's queue.
    void MenuCommand(const char16_t* id)
    {
        window->PostNotification(id);
        Pump();
    }

    // A key pressed in the window (its hot keys post into the default
    // centre), then delivered.
    void Key(uint32_t virtualKey, uint32_t modifiers)
    {
        window->DispatchKey(SV::LKeyParam::Create(SV::KeyCode(virtualKey, true, 0, modifiers), 1));
        window->DispatchKey(SV::LKeyParam::Create(SV::KeyCode(virtualKey, false, 0, modifiers), 1));
        Pump();
    }

    // A left click at a point of the window, the pointer moved there first.
    void LeftClick(const SV::PointT<int32_t>& point)
    {
        services.pointer = point;
        window->OnMouseMove(point, 0);
        services.buttons |= uint32_t(SV::kMouseButtonLeft);
        window->OnMouseButton(0, SV::kMouseButtonLeft, 0, point);
        services.buttons &= ~uint32_t(SV::kMouseButtonLeft);
        window->OnMouseButton(1, SV::kMouseButtonLeft, 0, point);
        Pump();
    }

    // The texts of an application string.
    static std::string AppText(const char16_t* id) { return Narrow(SV::GetAppString(id)); }

    // Unplugs the keyboard and waits (bounded) until the MIDI manager has
    // seen it go.
    bool UnplugKeyboard()
    {
        backend->Unplug(keyboardDevice);
        for (int i = 0; i < 2000 && app->GetMidiManager()->IsConnected(); ++i)
        {
            Pump();
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return !app->GetMidiManager()->IsConnected();
    }

    ScratchFolder scratch;
    ScriptedChooser chooser;
    std::shared_ptr<SV::Platform::EmulatedKeyboard> keyboard;
    std::shared_ptr<SV::Platform::LoopbackMidiBackend> backend;
    int keyboardDevice = -1;
    SV::RCPtr<SV::LControlFactory> factory;
    SV::RCPtr<ViewTestApp> app;
    std::vector<MessageBoxCall> boxes;
    // The screen's dots per inch at the start: 96 chooses "Skin1", 192
    // "HighDPI".
    double screenResolution = 96.0;
    ViewWindowServices services{1200, 850};
    // What the window paints with (none: it does not paint); set before
    // Start.
    SV::RCPtr<SV::LRenderer> renderer;
    SV::RCPtr<SV::LRootWindow> window;
    SV::RCPtr<SV::LControl> mainControl;
    SV::RCPtr<LDeviceView> view;
    bool pollingBeforeView = true;
};

} // namespace DeviceViewTest
