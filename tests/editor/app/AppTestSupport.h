// The application tests' bench: a scratch folder, a control factory loaded
// with the tests' two small skins (data/), and an editor application over it
// whose folders lie in the scratch folder, whose screen resolution the test
// sets and whose MIDI manager talks to an in-process keyboard.
#pragma once

#include "editor/app/Application.h"
#include "framework/runtime/NotificationCenter.h"
#include "framework/skin/ControlFactory.h"
#include "framework/skin/StringTable.h"
#include "platform/midi/EmulatedKeyboard.h"
#include "platform/midi/LoopbackMidiBackend.h"

#include "framework/runtime/ScratchFolder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#ifndef SV_EDITOR_APP_TEST_DATA
#error "SV_EDITOR_APP_TEST_DATA names the folder of the tests' skins"
#endif

namespace AppTest
{

inline std::u16string U(const SV::WideString& text)
{
    return std::u16string(text.GetData(), text.GetLength());
}

inline std::string Utf8(const SV::WideString& text)
{
    return std::string(SV::NarrowString(text).GetData());
}

inline SV::WideString W(const std::string& text)
{
    return SV::WideString(text.c_str());
}

// A folder of its own, removed with everything in it.
using ScratchFolder = TestSupport::ScratchFolder;

inline std::string TestDataFolder()
{
    return SV_EDITOR_APP_TEST_DATA;
}

class AppFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_FALSE(scratch.path.empty());
        SV::GetNotificationCenter()->Purge();
        keyboard = std::make_shared<SV::Platform::EmulatedKeyboard>();
        backend = std::make_shared<SV::Platform::LoopbackMidiBackend>();
        backend->AddKeyboard(keyboard);
    }

    void TearDown() override
    {
        Release();
        SV::GetNotificationCenter()->Purge();
    }

    // A factory with the tests' skins and strings.
    static SV::RCPtr<SV::LControlFactory> LoadedFactory(const std::string& folder = TestDataFolder())
    {
        SV::RCPtr<SV::LControlFactory> made = SV::LControlFactory::Create(SV::WideString(u"Velunar Pro 49 Preset Editor"));
        const SV::SVRESULT loaded = made->Load(W(folder), 0x0409);
        EXPECT_GE(loaded, 0) << "the tests' skins do not load from " << folder;
        return made;
    }

    // A new application (not started) on factory, the program's one.
    void MakeApp(const SV::RCPtr<SV::LControlFactory>& given)
    {
        factory = given;
        app = SV::LApplication::Create(factory, factory ? factory->GetFrameworkStringTable() : nullptr,
                                       SV::WideString(u"velunar-pro49-editor"), 0x0409);
        SV::ApplicationFolders folders;
        folders.program = (scratch.path / "program").string();
        folders.userConfigBase = (scratch.path / "config").string();
        folders.allUsersConfigBase = (scratch.path / "xdg").string();
        folders.documents = (scratch.path / "documents").string();
        app->SetFolders(folders);
        SV::EditorStartupOptions options;
        options.screenResolution = [this] { return dotsPerInch; };
        options.midi.comm.backend = backend;
        options.midi.pollIntervalMs = 5;
        options.midi.replyWaitMs = 40;
        app->SetStartupOptions(options);
        SV::SetApplication(app);
    }

    // An application on the tests' skins, started.
    SV::SVRESULT Start(double resolution)
    {
        dotsPerInch = resolution;
        MakeApp(LoadedFactory());
        return app->RunApplicationStartup();
    }

    // Shut-down and release, as the program host does them; the changed
    // settings files are written as the application goes.
    void Release()
    {
        if (app)
            app->RunApplicationShutdown();
        SV::SetApplication(nullptr);
        app = nullptr;
        factory = nullptr;
    }

    ScratchFolder scratch;
    double dotsPerInch = 96;
    std::shared_ptr<SV::Platform::EmulatedKeyboard> keyboard;
    std::shared_ptr<SV::Platform::LoopbackMidiBackend> backend;
    SV::RCPtr<SV::LControlFactory> factory;
    SV::RCPtr<SV::LApplication> app;
};

} // namespace AppTest
