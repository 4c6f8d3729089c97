// The dialogs' test bench: the editor application on the program's own
// skins and string tables (embedded as the program embeds them), started,
// with its MIDI manager talking to an emulated keyboard through the loopback
// backend on short timings.  The test says which page the device view shows,
// every message box is recorded instead of shown, and a dialog runs in a
// root window without a platform window whose modal end is recorded (what
// DoModal's loop would return).
#pragma once

#include "editor/app/Application.h"
#include "framework/controlbase/Control.h"
#include "framework/controlbase/HeadlessApp.h"
#include "framework/controlbase/RootWindow.h"
#include "framework/objectbase/TextConversion.h"
#include "framework/runtime/Notification.h"
#include "framework/runtime/NotificationCenter.h"
#include "framework/skin/ControlFactory.h"
#include "platform/midi/EmulatedKeyboard.h"
#include "platform/midi/LoopbackMidiBackend.h"

#include "framework/runtime/ScratchFolder.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace DialogsTest
{

using Bytes = std::vector<uint8_t>;

inline std::string Narrow(const SV::WideString& text)
{
    const SV::NarrowString narrow = SV::NarrowFromWide(text);
    return std::string(narrow.GetData(), narrow.GetLength());
}

// One message box as the application was asked to show it.
struct MessageBoxCall
{
    std::string caption;
    std::string text;
    uint32_t type = 0;
};

// The editor's application with the page the test names and cursors that
// tell their names apart (headless, every system cursor would be the arrow).
class DialogTestApp : public SV::LApplication
{
public:
    static SV::RCPtr<DialogTestApp> Make(const SV::RCPtr<SV::LControlFactory>& factory)
    {
        return SV::RCPtr<DialogTestApp>(new DialogTestApp(factory));
    }

    int32_t GetCurrentPresetKind() override { return page.load(); }

    SV::CursorHandle LoadCursor(const SV::WideString& cursorName) override
    {
        const std::string name = Narrow(cursorName);
        auto found = cursors.find(name);
        if (found == cursors.end())
            found = cursors.emplace(name, static_cast<SV::CursorHandle>(0x1000 + 0x10 * cursors.size())).first;
        return found->second;
    }

    std::atomic<int32_t> page{SV::PresetKind::kUser};
    std::map<std::string, SV::CursorHandle> cursors;

protected:
    explicit DialogTestApp(const SV::RCPtr<SV::LControlFactory>& factory)
        : SV::LApplication(factory, factory->GetFrameworkStringTable(), SV::NarrowString("velunar-pro49-editor"),
                           0x0409)
    {
    }
    ~DialogTestApp() override = default;
};

// A platform window that records how its modal run was ended.
class RecordingWindowServices : public SV::NullWindowServices
{
public:
    RecordingWindowServices() : SV::NullWindowServices(640, 480) {}
    SV::SVRESULT EndModal(int32_t code) override
    {
        endings.push_back(code);
        return SV::S_OK;
    }
    std::vector<int32_t> endings;
};

using ScratchFolder = TestSupport::ScratchFolder;

class DialogFixture : public ::testing::Test
{
protected:
    // The page ranges the device view names before a transfer.
    static SV::ParamRange RangeOf(int32_t kind)
    {
        SV::ParamRange range;
        SV::GetPresetParamRange(kind, range);
        return range;
    }

    void SetUp() override
    {
        ASSERT_FALSE(scratch.path.empty());
        SV::GetNotificationCenter()->Purge();
        keyboard = std::make_shared<SV::Platform::EmulatedKeyboard>();
        backend = std::make_shared<SV::Platform::LoopbackMidiBackend>();
        backend->AddKeyboard(keyboard);

        factory = SV::LControlFactory::Create(SV::WideString(u"Velunar Pro 49 Preset Editor"));
        ASSERT_GE(factory->Load(SV::WideString(u"::"), 0x0409), 0) << "the program's skins do not load";
        app = DialogTestApp::Make(factory);
        SV::ApplicationFolders folders;
        folders.program = (scratch.path / "program").string();
        folders.userConfigBase = (scratch.path / "config").string();
        folders.allUsersConfigBase = (scratch.path / "xdg").string();
        folders.documents = (scratch.path / "documents").string();
        app->SetFolders(folders);
        SV::EditorStartupOptions options;
        options.screenResolution = [] { return 96.0; };
        options.midi.comm.backend = backend;
        options.midi.comm.sendTimeoutMs = 300;
        options.midi.pollIntervalMs = 5;
        options.midi.replyWaitMs = 40;
        options.midi.requestAttempts = 3;
        app->SetStartupOptions(options);
        app->SetMessageBoxHook([this](const SV::WideString& text, const SV::WideString& caption, uint32_t type) {
            boxes.push_back({Narrow(caption), Narrow(text), type});
            return 1;
        });
        SV::SetApplication(SV::RCPtr<SV::LApplication>(app));
        ASSERT_EQ(app->RunApplicationStartup(), SV::S_OK);
        ASSERT_TRUE(app->GetMidiManager());
        ASSERT_TRUE(app->GetMidiManager()->IsConnected());
    }

    void TearDown() override
    {
        CloseDialog();
        if (app)
            app->RunApplicationShutdown();
        SV::SetApplication(nullptr);
        app = nullptr;
        factory = nullptr;
        SV::GetNotificationCenter()->Purge();
    }

    // The page the device view shows, and the MIDI manager's range for it,
    // as the device view sets both before a transfer.
    void ShowPage(int32_t kind)
    {
        app->page = kind;
        app->GetMidiManager()->SetParameterRange(RangeOf(kind));
    }

    // The skin's dialog, in a window of its own.
    SV::RCPtr<SV::LControl> OpenDialog(const char16_t* skinName)
    {
        CloseDialog();
        dialog = app->CreateControl(SV::WideString(skinName));
        if (!dialog)
            return dialog;
        window = SV::LRootWindow::Create(nullptr, &services);
        app->AddRootWindow(window);
        window->SetRootControl(dialog);
        return dialog;
    }

    // Drops the dialog and its window, and forgets how the window ended.
    void CloseDialog()
    {
        if (window)
        {
            window->SetRootControl(nullptr);
            app->RemoveRootWindow(window);
            window = nullptr;
        }
        dialog = nullptr;
        services.endings.clear();
    }

    SV::RCPtr<SV::LControl> Child(const char16_t* name) const
    {
        return dialog ? dialog->FindChildByName(SV::WideString(name)) : SV::RCPtr<SV::LControl>();
    }

    // A click on the dialog's child as the button reports it, then the pump
    // pass on which a requested close takes effect.
    void Click(const char16_t* name)
    {
        const SV::RCPtr<SV::LControl> button = Child(name);
        ASSERT_TRUE(button) << Narrow(SV::WideString(name));
        button->Send(SV::LNotification::Create(SV::NID_LEFT_CLICK));
        window->ProcessQueuedInput(false);
    }

    // The data bytes of the engine's values of a range, in id order.
    Bytes EngineBytes(const SV::ParamRange& range)
    {
        SV::Array<SV::ParamValue> values;
        EXPECT_GE(app->GetParamValues(range.first, range.count, values), 0);
        Bytes bytes;
        for (int32_t i = 0; i < values.GetCount(); ++i)
        {
            uint32_t size = 0;
            const uint8_t* data = values.GetItem(unsigned(i)).value.GetData(size);
            if (data != nullptr)
                bytes.insert(bytes.end(), data, data + size);
        }
        return bytes;
    }

    // Messages the keyboard took with a command byte.
    std::vector<Bytes> ReceivedWithCommand(uint8_t command)
    {
        keyboard->WaitUntilIdle();
        std::vector<Bytes> found;
        for (const Bytes& message : keyboard->GetReceivedMessages())
        {
            if (message.size() > SV::Platform::kSysExCommandOffset &&
                message[SV::Platform::kSysExCommandOffset] == command)
                found.push_back(message);
        }
        return found;
    }

    ScratchFolder scratch;
    std::shared_ptr<SV::Platform::EmulatedKeyboard> keyboard;
    std::shared_ptr<SV::Platform::LoopbackMidiBackend> backend;
    SV::RCPtr<SV::LControlFactory> factory;
    SV::RCPtr<DialogTestApp> app;
    std::vector<MessageBoxCall> boxes;
    RecordingWindowServices services;
    SV::RCPtr<SV::LRootWindow> window;
    SV::RCPtr<SV::LControl> dialog;
};

} // namespace DialogsTest
