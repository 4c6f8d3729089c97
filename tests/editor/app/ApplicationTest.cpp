// The editor application: its start-up (hot keys, control types, engine,
// MIDI manager, skin by the screen's resolution), its settings files and
// folders, its clock, and the page it reports to the MIDI threads.
#include "AppTestSupport.h"

#include "editor/app/EditorControlTypes.h"
#include "framework/controlbase/Control.h"
#include "framework/controlbase/HeadlessApp.h"
#include "framework/controlbase/HotKeys.h"
#include "framework/controlbase/KeyCode.h"
#include "framework/controlbase/RootWindow.h"
#include "framework/controlbase/TabControl.h"
#include "framework/runtime/NotificationId.h"

#include <gtest/gtest.h>

#include <atomic>
#include <fstream>
#include <memory>
#include <stdexcept>
#include <thread>
#include <vector>

namespace AppTest
{
namespace SV_TEST_LOCAL
{

using namespace SV;

using EditorApplication = AppFixture;

NotificationId BoundTo(LApplication& app, const char16_t* key)
{
    return app.GetHotKeyManager()->GetTable().FindNotification(KeyCode::FromString(WideString(key)));
}

ControlCreateFunction Registered(LControlFactory& factory, const char16_t* name)
{
    // The factory throws for a name it does not know.
    ControlCreateFunction function = nullptr;
    try
    {
        if (factory.GetControlCreateFunction(WideString(name), function) < 0)
            return nullptr;
    }
    catch (const std::exception&)
    {
        return nullptr;
    }
    return function;
}

ControlCreateFunction TableFunction(const char16_t* name)
{
    for (const EditorControlType& type : GetEditorControlTypes())
    {
        if (std::u16string_view(type.name) == name)
            return type.create;
    }
    return nullptr;
}

TEST_F(EditorApplication, StartupMakesEveryPartTheEditorNeeds)
{
    ASSERT_EQ(Start(96), S_OK);

    // The editor's hot keys ("GHK_WIN"), the framework's ("GHK"), Alt+F4 for
    // the exit request; the other platform's set and a key that does not
    // parse are not bound.
    EXPECT_EQ(BoundTo(*app, u"Ctrl+VKEY_C"), InternNotificationId(NID_EDIT_COPY_REQ));
    EXPECT_EQ(BoundTo(*app, u"Ctrl+VKEY_S"), InternNotificationId(NID_MENU_FILE_SAVE_PRESET_TO_FILE));
    EXPECT_EQ(BoundTo(*app, u"Ctrl+Shift+VKEY_R"),
              InternNotificationId(NID_MENU_FILE_LOAD_PRESET_FROM_DEVICE));
    EXPECT_EQ(BoundTo(*app, u"VKEY_DELETE"), InternNotificationId(NID_EDIT_DELETE_REQ));
    EXPECT_EQ(BoundTo(*app, u"Alt+VKEY_F4"), InternNotificationId(NID_APP_EXIT_REQ));
    EXPECT_EQ(BoundTo(*app, u"Ctrl+VKEY_V"), nullptr);

    // The editor's control types, with the table's create functions.
    for (const char16_t* name : {u"PresetEditor.MainControl", u"PresetEditor.MainControl.DeviceView",
                                 u"PresetEditor.Control.LabeledArpSplitSelector"})
    {
        EXPECT_NE(Registered(*factory, name), nullptr) << Utf8(WideString(name));
        EXPECT_EQ(Registered(*factory, name), TableFunction(name)) << Utf8(WideString(name));
    }

    // The engine: the model built, Connected, never connecting on its own,
    // reachable through GetAppEngine.
    const RCPtr<LPresetEditorAppEngine> engine = app->GetEngine();
    ASSERT_TRUE(engine);
    EXPECT_TRUE(engine->IsInitialized());
    EXPECT_EQ(engine->GetConnectionState(), LRootModuleEngine::Connected);
    EXPECT_FALSE(engine->WantsAutoConnect());
    EXPECT_EQ(GetAppEngine().Get(), engine.Get());

    // The MIDI manager, which found the keyboard.
    ASSERT_TRUE(app->GetMidiManager());
    EXPECT_TRUE(app->GetMidiManager()->IsConnected());

    // The shut-down lets both go.
    app->RunApplicationShutdown();
    EXPECT_FALSE(app->GetMidiManager());
    EXPECT_FALSE(app->GetEngine());
}

TEST_F(EditorApplication, WithoutApplicationStringsNothingAfterTheHotKeysHappens)
{
    // A factory without documents has no application string table: the
    // hot-key load fails, and the types, the engine and the manager are not
    // made.
    MakeApp(LControlFactory::Create(WideString(u"Velunar Pro 49 Preset Editor")));
    EXPECT_EQ(app->RunApplicationStartup(), E_INVALIDARG);
    EXPECT_EQ(Registered(*factory, u"PresetEditor.MainControl"), nullptr);
    EXPECT_FALSE(app->GetEngine());
    EXPECT_FALSE(app->GetMidiManager());
}

TEST_F(EditorApplication, AnAltF4BindingMadeBeforeTheStartupStays)
{
    MakeApp(LoadedFactory());
    const KeyCode altF4 = KeyCode::FromString(WideString(u"Alt+VKEY_F4"));
    ASSERT_EQ(app->GetHotKeyManager()->GetTable().Register(altF4, u"NID_SOMETHING_ELSE"), S_OK);
    ASSERT_EQ(app->RunApplicationStartup(), S_OK);
    EXPECT_EQ(BoundTo(*app, u"Alt+VKEY_F4"), InternNotificationId(u"NID_SOMETHING_ELSE"));
}

TEST_F(EditorApplication, SkinFollowsTheScreenResolutionAndIsSaved)
{
    struct Case
    {
        double dotsPerInch;
        int32_t skin;
    };
    // "Skin1" (1) below 160 dots per inch, "HighDPI" (0) from 160 on.
    const Case cases[] = {{96, 1}, {120, 1}, {144, 1}, {159.9, 1}, {160, 0}, {192, 0}, {288, 0}};
    for (const Case& c : cases)
    {
        ASSERT_EQ(Start(c.dotsPerInch), S_OK) << c.dotsPerInch;
        EXPECT_EQ(factory->GetCurrentSkinIndex(), c.skin) << c.dotsPerInch;
        EXPECT_EQ(app->GetCurrentSkinIndex(), c.skin) << c.dotsPerInch;
        Release();
        // Saved in "UserSettings.ini" when the application went.
        MakeApp(LoadedFactory());
        EXPECT_EQ(app->GetCurrentSkinIndex(), c.skin) << c.dotsPerInch;
        Release();
    }
    const std::filesystem::path settings =
        scratch.path / "config" / "Sorvane" / "Velunar Pro 49 Preset Editor" / "UserSettings.ini";
    EXPECT_TRUE(std::filesystem::exists(settings)) << settings;
}

TEST_F(EditorApplication, TheResolutionOverridesASavedSkin)
{
    ASSERT_EQ(Start(192), S_OK);
    Release();
    MakeApp(LoadedFactory());
    ASSERT_EQ(app->GetCurrentSkinIndex(), 0);
    Release();
    ASSERT_EQ(Start(96), S_OK);
    EXPECT_EQ(factory->GetCurrentSkinIndex(), 1);
}

TEST_F(EditorApplication, SettingsFilesOpenOnceInTheirFolders)
{
    MakeApp(LoadedFactory());
    const IniFileHandle user = app->GetIniFile(SettingsFileKind::kUser);
    ASSERT_NE(user, nullptr);
    EXPECT_EQ(app->GetIniFile(SettingsFileKind::kUser), user);
    EXPECT_EQ(app->GetIniFile(7), nullptr);
    EXPECT_EQ(app->GetIniFile(-1), nullptr);

    // The all-users file is read from its folder, which the program never
    // makes.
    const IniFileHandle all = app->GetIniFile(SettingsFileKind::kApplication);
    EXPECT_NE(all, nullptr);
    EXPECT_NE(all, user);
    EXPECT_FALSE(std::filesystem::exists(scratch.path / "xdg" / "Sorvane"));

    // A value written through the user file is there for the next run.
    ASSERT_GE(app->GetIniFileManager()->SetString(user, WideString(u"PresetLastFolderPath"), WideString(u"/x/ü")), 0);
    Release();
    MakeApp(LoadedFactory());
    WideString text;
    app->GetIniFileManager()->GetString(app->GetIniFile(SettingsFileKind::kUser), WideString(u"PresetLastFolderPath"),
                                        WideString(), text);
    EXPECT_EQ(U(text), u"/x/ü");
}

TEST_F(EditorApplication, FoldersByIdentifier)
{
    MakeApp(LoadedFactory());
    const std::filesystem::path user = scratch.path / "config" / "Sorvane" / "Velunar Pro 49 Preset Editor";
    EXPECT_EQ(Utf8(app->GetFolder(FolderId::kProgram)), (scratch.path / "program").string());
    EXPECT_EQ(U(app->GetFolder(FolderId::kResources)), u"::");
    EXPECT_EQ(Utf8(app->GetFolder(FolderId::kAllUsersData)),
              (scratch.path / "xdg" / "Sorvane" / "Velunar Pro 49 Preset Editor").string());
    EXPECT_EQ(Utf8(app->GetFolder(FolderId::kUserData)), user.string());
    EXPECT_TRUE(std::filesystem::is_directory(user));
    // 5 and 6 are the documents folder too.
    for (const int32_t id : {FolderId::kDocuments, FolderId::kDocumentsAlias1, FolderId::kDocumentsAlias2})
        EXPECT_EQ(Utf8(app->GetFolder(id)), (scratch.path / "documents").string()) << id;
    for (const int32_t id : {-1, 7, 100})
        EXPECT_THROW(app->GetFolder(id), std::out_of_range) << id;
}

TEST_F(EditorApplication, NamesOfTheProgram)
{
    MakeApp(LoadedFactory());
    EXPECT_EQ(U(app->GetCompanyName()), u"Sorvane");
    EXPECT_EQ(U(app->GetProductName()), u"Velunar Pro 49 Preset Editor");
    EXPECT_EQ(U(app->GetApplicationName()), u"Velunar Pro 49 Preset Editor");
    EXPECT_EQ(U(app->GetVersionString()), u"1.0.4");
    EXPECT_EQ(U(app->GetSettingsVersion()), u"1_0_0");
    EXPECT_EQ(U(app->GetMainControlName()), u"mainControl");
    EXPECT_EQ(app->GetRendererType(), 1);
    EXPECT_TRUE(app->CanExit());
}

// A clock the test sets.
class SetClock : public IAppClock
{
public:
    uint32_t now = 0;
    uint32_t GetMilliseconds() override { return now; }
    LocalTime GetLocalTime() override { return LocalTime(); }
};

TEST_F(EditorApplication, RunningTimeAddsUpAcrossTheTickCountersWrap)
{
    MakeApp(LoadedFactory());
    auto clock = std::make_shared<SetClock>();
    clock->now = 0xFFFFFA24u; // 1,500 ms before the wrap
    app->SetClock(clock);
    const double start = app->GetTime();
    clock->now += 1500; // exactly 0
    EXPECT_DOUBLE_EQ(app->GetTime() - start, 1.5);
    clock->now += 1500; // past it
    EXPECT_DOUBLE_EQ(app->GetTime() - start, 3.0);
    EXPECT_EQ(app->GetTickCount(), 1500u);
}

// A root window without a platform window, showing the skin's mainControl.
class MainControlWindow
{
public:
    explicit MainControlWindow(LApplication& app) : services(320, 200)
    {
        window = LRootWindow::Create(nullptr, &services);
        app.AddRootWindow(window);
        window->SetRootControlByName(WideString(u"mainControl"));
    }

    LTabControl* Tabs() const
    {
        const RCPtr<LControl> root = window->GetRootControl();
        const RCPtr<LControl> view = root ? root->FindChildByName(WideString(u"viewDevice")) : RCPtr<LControl>();
        const RCPtr<LControl> tabs = view ? view->FindChildByName(WideString(u"tabControl")) : RCPtr<LControl>();
        return dynamic_cast<LTabControl*>(tabs.Get());
    }

    NullWindowServices services;
    RCPtr<LRootWindow> window;
};

// The kind another thread sees.
int32_t KindOnAnotherThread(LApplication& app)
{
    int32_t kind = -99;
    std::thread other([&] { kind = app.GetCurrentPresetKind(); });
    other.join();
    return kind;
}

TEST_F(EditorApplication, PageShownByTheSelectedTab)
{
    ASSERT_EQ(Start(96), S_OK);
    // No window yet: no page.
    EXPECT_EQ(app->GetCurrentPresetKind(), PresetKind::kNone);

    MainControlWindow main(*app);
    LTabControl* tabs = main.Tabs();
    ASSERT_NE(tabs, nullptr);
    struct Case
    {
        const char16_t* tab;
        int32_t kind;
    };
    const Case cases[] = {{u"globalPresetEditor", PresetKind::kGlobal},
                          {u"dawPresetEditor", PresetKind::kDaw},
                          {u"otherTab", PresetKind::kNone},
                          {u"userPresetEditor", PresetKind::kUser}};
    for (const Case& c : cases)
    {
        ASSERT_GE(tabs->SelectTab(WideString(c.tab)), 0) << Utf8(WideString(c.tab));
        EXPECT_EQ(app->GetCurrentPresetKind(), c.kind) << Utf8(WideString(c.tab));
        EXPECT_EQ(KindOnAnotherThread(*app), c.kind) << Utf8(WideString(c.tab));
    }
    app->RemoveRootWindow(main.window);

    // A new main window: its own tabs answer, not those of the window gone.
    MainControlWindow next(*app);
    ASSERT_NE(next.Tabs(), nullptr);
    ASSERT_GE(next.Tabs()->SelectTab(WideString(u"dawPresetEditor")), 0);
    ASSERT_GE(tabs->SelectTab(WideString(u"globalPresetEditor")), 0);
    EXPECT_EQ(app->GetCurrentPresetKind(), PresetKind::kDaw);
    app->RemoveRootWindow(next.window);
}

TEST_F(EditorApplication, OtherThreadsReadThePageLastReadOnTheUserInterfaceThread)
{
    ASSERT_EQ(Start(96), S_OK);
    MainControlWindow main(*app);
    LTabControl* tabs = main.Tabs();
    ASSERT_NE(tabs, nullptr);
    ASSERT_GE(tabs->SelectTab(WideString(u"globalPresetEditor")), 0);
    ASSERT_EQ(app->GetCurrentPresetKind(), PresetKind::kGlobal);

    // The tab changes; until the user-interface thread reads the page again
    // another thread still sees the page it read last: it never looks at the
    // control tree itself.
    ASSERT_GE(tabs->SelectTab(WideString(u"dawPresetEditor")), 0);
    EXPECT_EQ(KindOnAnotherThread(*app), PresetKind::kGlobal);
    // A pump pass reads it again.
    app->ProcessNotifications(true);
    EXPECT_EQ(KindOnAnotherThread(*app), PresetKind::kDaw);

    // The tree goes away: the user-interface thread reads no page, and so do
    // the others after it.
    app->RemoveRootWindow(main.window);
    EXPECT_EQ(app->GetCurrentPresetKind(), PresetKind::kNone);
    EXPECT_EQ(KindOnAnotherThread(*app), PresetKind::kNone);
}

TEST_F(EditorApplication, TheMidiManagerStoresARetrievedPresetThroughTheEngine)
{
    ASSERT_EQ(Start(96), S_OK);
    MainControlWindow main(*app);
    ASSERT_NE(main.Tabs(), nullptr);
    ASSERT_GE(main.Tabs()->SelectTab(WideString(u"globalPresetEditor")), 0);

    // The keyboard holds global settings other than the defaults.
    const auto pattern = Platform::EmulatedKeyboard::MakePattern(12, 7);
    ASSERT_TRUE(keyboard->SetGlobalSettings(pattern));
    // The device view names the page's range before each transfer.
    ParamRange range;
    GetPresetParamRange(PresetKind::kGlobal, range);
    app->GetMidiManager()->SetParameterRange(range);
    ASSERT_EQ(app->GetMidiManager()->GetPresetFromMidiDevice(0), S_OK);

    // The manager asked the application for the page and stored the reply
    // through it in the engine.
    const RCPtr<LPresetEditorAppEngine> engine = GetAppEngine();
    std::vector<uint8_t> stored;
    for (int32_t id = 9010; id < 9022; ++id)
    {
        Variant value;
        ASSERT_GE(engine->GetParamValue(ParamDescriptor(id), value), 0) << id;
        uint32_t size = 0;
        const uint8_t* data = value.GetData(size);
        ASSERT_EQ(size, 1u) << id;
        stored.push_back(data[0]);
    }
    EXPECT_EQ(stored, std::vector<uint8_t>(pattern.begin(), pattern.end()));
    app->RemoveRootWindow(main.window);
}

} // namespace
} // namespace AppTest
