// The editor's window tests on a display: an application of the editor's own
// window operations (LApplicationBase) on the tests' small skin, whose
// profile lies in a scratch folder, and the helpers that read where a window
// really is.  The display helpers of the platform window tests (pumping,
// XTest, focus, drags) are shared.
#pragma once

#include "platform/gui/WindowTestSupport.h"

#include "editor/app/ApplicationBase.h"
#include "editor/app/MainWindow.h"
#include "editor/app/Profile.h"
#include "framework/controls/Dialog.h"

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#ifndef SV_EDITOR_GUI_TEST_DATA
#error "SV_EDITOR_GUI_TEST_DATA names the folder of the tests' skin"
#endif

namespace EditorWindowTest
{

using namespace SV;
using namespace WindowTest;

// The frame functions a window offers its window manager (the Motif hints'
// bits: 2 resize, 4 move, 8 minimize, 16 maximize, 32 close); false when the
// window has no such hints.
bool ReadFrameFunctions(GtkWidget* toplevel, unsigned long& functions);

// Asks the window to close as a window manager's close box does (the
// WM_DELETE_WINDOW message of WM_PROTOCOLS).
void SendCloseRequest(GtkWidget* toplevel);

inline constexpr unsigned long kFrameResize = 2;
inline constexpr unsigned long kFrameMove = 4;
inline constexpr unsigned long kFrameMinimize = 8;
inline constexpr unsigned long kFrameMaximize = 16;
inline constexpr unsigned long kFrameClose = 32;

// Where the client area really is on the screen (asked of the X server).
inline PointT<int32_t> ScreenOrigin(OSWindow& window)
{
    gint x = 0;
    gint y = 0;
    gdk_window_get_origin(gtk_widget_get_window(window.GetDrawingArea()), &x, &y);
    return PointT<int32_t>(x, y);
}

inline std::string Text(const RectL& r)
{
    return std::to_string(r.x) + "," + std::to_string(r.y) + " " + std::to_string(r.width) + "x" +
           std::to_string(r.height);
}

// The client area on the screen and its allocated size.
inline std::string ClientOnScreen(OSWindow& window)
{
    const PointT<int32_t> origin = ScreenOrigin(window);
    return Text(RectL(origin.x, origin.y, gtk_widget_get_allocated_width(window.GetDrawingArea()),
                      gtk_widget_get_allocated_height(window.GetDrawingArea())));
}

// The editor's window operations over the tests' skin.
class TestEditorApp : public LApplicationBase
{
public:
    explicit TestEditorApp(const RCPtr<LControlFactory>& factory)
        : LApplicationBase(factory, nullptr, NarrowString("editor-window-test"), 0x0409)
    {
        SetMessageBoxHook([this](const WideString& text, const WideString&, uint32_t) {
            messageBoxes.push_back(text);
            return 1;
        });
    }

    WideString GetCompanyName() override { return WideString(u"Sorvane"); }
    WideString GetProductName() override { return WideString(u"Velunar Pro 49 Preset Editor"); }
    WideString GetVersionString() override { return WideString(u"1.0.4"); }
    WideString GetSettingsVersion() override { return WideString(u"1_0_0"); }
    WideString GetMainControlName() override { return mainControlName; }
    IniFileHandle GetIniFile(int32_t) override { return nullptr; }
    SVRESULT ProcessCommandLine(const WideString& text) override
    {
        commandLines.emplace_back(text.GetData(), size_t(text.GetLength()));
        return S_OK;
    }

    WideString mainControlName{u"mainControl"};
    std::vector<WideString> messageBoxes;
    std::vector<std::u16string> commandLines;

protected:
    ~TestEditorApp() override = default;
};

// What the closing box does when files land on it.
inline std::function<void()>& ClosingTargetAction()
{
    static std::function<void()> action;
    return action;
}

// Takes any files, records them, then runs ClosingTargetAction (which
// closes the window the box is in).
class ClosingTarget : public FileTarget
{
public:
    ClosingTarget(const RCPtr<LControl>& parent, const WideString& name) : FileTarget(parent, name) {}
    SVRESULT DropFiles(const RCPtr<LFileNameList>& files) override
    {
        const SVRESULT result = FileTarget::DropFiles(files);
        if (ClosingTargetAction())
            ClosingTargetAction()();
        return result;
    }

protected:
    ~ClosingTarget() override = default;
};

class EditorWindowFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (!HasDisplay())
            GTEST_SKIP() << "no X display";
        std::string pattern = (std::filesystem::temp_directory_path() / "sv-editor-windows-XXXXXX").string();
        ASSERT_NE(nullptr, ::mkdtemp(pattern.data()));
        scratch = pattern;
        ReceivedDrops().clear();
        ClosingTargetAction() = nullptr;
        EventLoop::Get().Reset();
        factory = LControlFactory::Create(WideString(u"WindowTest"));
        ASSERT_GE(factory->LoadSkins(WideString((std::string(SV_EDITOR_GUI_TEST_DATA) + "/Skins.xml").c_str())), 0);
        factory->RegisterControl(WideString(u"WindowTest.Control"), &CreateControlOfClass<GuiControl>);
        factory->RegisterControl(WideString(u"WindowTest.FileTarget"), &CreateControlOfClass<FileTarget>);
        factory->RegisterControl(WideString(u"WindowTest.ClosingTarget"), &CreateControlOfClass<ClosingTarget>);
        factory->RegisterControl(WideString(u"WindowTest.Dialog"), &CreateControlOfClass<LDialog>);
        app = RCPtr<TestEditorApp>(new TestEditorApp(factory));
        ApplicationFolders folders;
        folders.userConfigBase = scratch.string();
        folders.allUsersConfigBase = scratch.string();
        folders.documents = scratch.string();
        app->SetFolders(folders);
        ASSERT_GE(app->RunApplicationStartup(), 0);
        EventLoop::Get().SetPump([this](bool idle) { return app->ProcessNotifications(idle); },
                                 [this] { return app->IsExiting(); });
    }

    void TearDown() override
    {
        if (!HasDisplay())
            return;
        ClosingTargetAction() = nullptr;
        OSWindow::DestroyAll();
        Settle();
        EventLoop::Get().SetPump(nullptr, nullptr);
        EventLoop::Get().Reset();
        if (app)
            app->RunApplicationShutdown();
        app = nullptr;
        factory = nullptr;
        Settle();
        std::error_code ignored;
        if (!scratch.empty())
            std::filesystem::remove_all(scratch, ignored);
    }

    // The saved placement as it is in the profile (any bytes).
    std::vector<uint8_t> SavedPlacementBytes()
    {
        std::vector<uint8_t> bytes;
        app->GetProfile().GetProfileBinary(LApplicationBase::GetWindowClassName(), WideString(kWindowPlacementEntry),
                                           bytes);
        return bytes;
    }
    std::optional<WindowPlacementRecord> SavedPlacement()
    {
        WindowPlacementRecord record;
        if (!WindowPlacementRecord::Decode(SavedPlacementBytes(), record))
            return std::nullopt;
        return record;
    }
    void SavePlacementBytes(const std::vector<uint8_t>& bytes)
    {
        ASSERT_TRUE(app->GetProfile().WriteProfileBinary(LApplicationBase::GetWindowClassName(),
                                                         WideString(kWindowPlacementEntry), bytes.data(),
                                                         bytes.size()));
    }
    void SavePlacement(const RectL& normal, uint32_t show = WindowPlacementRecord::kShowNormal)
    {
        WindowPlacementRecord record;
        record.showCommand = show;
        record.left = normal.x;
        record.top = normal.y;
        record.right = normal.x + normal.width;
        record.bottom = normal.y + normal.height;
        const auto bytes = record.Encode();
        SavePlacementBytes(std::vector<uint8_t>(bytes.begin(), bytes.end()));
    }

    // Makes the main window with "mainControl" in it, shows it and gives it
    // the focus; null when any step fails.
    OSWindow* OpenMainWindow()
    {
        if (app->CreateMainWindow(app->GetRendererType()) < 0)
            return nullptr;
        OSWindow* window = app->GetMainWindow();
        if (window == nullptr || window->GetRootWindow()->SetRootControlByName(WideString(u"mainControl")) < 0)
            return nullptr;
        return ShowAndFocus(*window) ? window : nullptr;
    }

    std::filesystem::path scratch;
    RCPtr<LControlFactory> factory;
    RCPtr<TestEditorApp> app;
};

} // namespace EditorWindowTest
