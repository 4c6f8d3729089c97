// The device view's commands and menu on the program's own skin: which
// command comes by which road (the window's menu, the application's hot
// keys) and that leaving the window drops the menu's road; the File items'
// states by page and by connection, asked through the real menu bar; the
// export item only under the exact command-line switch; send and retrieve by
// page with the MIDI range set first, against the emulated keyboard; the
// binary export by page; the user guide handed to the desktop's opener or
// its failure box; about, exit, and a dialog the skin lacks; the MIDI
// polling started by the view; the pages as the device's modules.
#include "DeviceViewTestSupport.h"
#include "ViewTestSupport.h"

#include "device/generated/DeviceModel.h"
#include "editor/dialogs/AboutDlg.h"
#include "editor/dialogs/PresetTransferDialogs.h"
#include "editor/midi/PresetSysEx.h"
#include "editor/presets/BinaryDataExporter.h"
#include "editor/view/MainControl.h"
#include "framework/controlbase/KeyCode.h"
#include "framework/controlbase/MenuDescriptor.h"
#include "framework/controls/ComboMenu.h"
#include "framework/controls/MainMenu.h"
#include "framework/controls/PopupMenu.h"

#include <map>

namespace DeviceViewTest
{
namespace SV_TEST_LOCAL
{

using namespace SV;

// Both key codes equal the ASCII capitals, R being 0x52 and S being 0x53, and are sent together
// with the chord below.
constexpr uint32_t kKeyR = 0x52;
constexpr uint32_t kKeyS = 0x53;
// The chord carries the general bit and the left-side bit of both modifiers, so it matches a hot
// key that tests either form.
constexpr uint32_t kCtrlShift =
    KeyCode::kModCtrl | KeyCode::kModLeftCtrl | KeyCode::kModShift | KeyCode::kModLeftShift;

// The helpers read the live objects of the fixture anew on each call, so they stay valid after a
// test has called Start again.
class DeviceViewCommands : public DeviceViewFixture
{
protected:
    // The File menu's popup, its item states asked as when it opens.
    RCPtr<LPopupMenu> OpenFileMenu()
    {
        // The bar is looked up by name below the main control, so the items under test are those
        // the program built.
        const RCPtr<LMainMenu> bar =
            DynamicCastRCPtr<LMainMenu>(mainControl->FindChildByName(WideString(u"mainMenu")));
        // EXPECT and a separate return are used because the ASSERT macros work only in functions
        // returning void.
        EXPECT_TRUE(bar);
        if (!bar)
            return {};
        for (int32_t i = 0; i < bar->CountTitles(); ++i)
        {
            const RCPtr<LComboMenu> title = bar->GetMenuTitle(i);
            if (title && Narrow(title->GetLabelText()) == "File")
            {
                // A File title without a popup gives a null result and no failure here, so callers
                // must check what they get.
                const RCPtr<LPopupMenu> popup = GetPopupMenu(RCPtr<LControl>(title.Get()));
                // The enabled flags are brought up to date before the popup is handed out; without
                // this, a test could read the states of an earlier page or connection.
                if (popup)
                    popup->UpdateItemStates();
                return popup;
            }
        }
        ADD_FAILURE() << "no File menu";
        return {};
    }

    // Notification id -> enabled, for the File menu's command items.
    std::map<std::string, bool> FileItemStates()
    {
        // An item with a duplicate id would overwrite the earlier one, so the map's size counts
        // distinct ids and not menu rows.
        std::map<std::string, bool> states;
        const RCPtr<LPopupMenu> popup = OpenFileMenu();
        const RCPtr<LMenuDescriptor> menu = popup ? popup->GetMenuDescriptor() : RCPtr<LMenuDescriptor>();
        // The menu pointer is part of the loop condition, so a missing popup or descriptor ends in
        // an empty map instead of a null access.
        for (int32_t i = 0; menu && i < menu->GetItemCount(); ++i)
        {
            const RCPtr<LMenuItemDescriptor> item = menu->GetItem(i);
            if (item && !item->IsSeparator())
                states[Narrow(item->GetNotificationId())] = item->IsEnabled();
        }
        return states;
    }

    // The data bytes of the engine's values of a range, in id order.
    Bytes EngineBytes(const ParamRange& range)
    {
        // The range counts ids, not bytes: one value may give several, as id 0 does with its
        // seven-byte name. The end is exclusive, so first 0 with count 3880 reads ids 0 to 3879.
        Bytes bytes;
        for (int32_t id = range.first; id < range.first + range.count; ++id)
        {
            const Bytes value = ValueOf(id);
            bytes.insert(bytes.end(), value.begin(), value.end());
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
            if (message.size() > Platform::kSysExCommandOffset &&
                message[Platform::kSysExCommandOffset] == command)
                found.push_back(message);
        }
        return found;
    }

    static ParamRange RangeOf(int32_t kind)
    {
        // Turns the out-parameter into a return value, so that a range can be passed straight on
        // or kept const.
        ParamRange range;
        GetPresetParamRange(kind, range);
        return range;
    }
};

TEST_F(DeviceViewCommands, MenuCommandsComeFromTheWindowAndThePresetCommandsAlsoFromTheHotKeys)
{
    // All the ids must be handled on the window's road; the flag tells only whether the default
    // notification centre has a handler too.
    struct Case
    {
        const char16_t* id;
        bool fromHotKeys;
    };
    const Case cases[] = {
        {NID_MENU_FILE_LOAD_PRESET_FROM_DEVICE, true},
        {NID_MENU_FILE_SEND_PRESET_TO_DEVICE, true},
        {NID_MENU_FILE_LOAD_PRESET_FROM_FILE, true},
        {NID_MENU_FILE_SAVE_PRESET_TO_FILE, true},
        {NID_MENU_FILE_EXIT_REQ, false},
        {NID_MENU_HELP_ABOUT_REQ, false},
        {NID_MENU_HELP_OPEN_USER_GUIDE_REQ, false},
        {NID_MENU_FILE_GLOBALSETTINGS_REQ, false},
        {NID_MENU_FILE_EXPORT_BINARY_DATA, false},
    };
    const auto& commands = view->GetCommandHandler();
    ASSERT_TRUE(commands);
    // The same id can be registered with two distributors. Handlers are asked for by the pair of
    // distributor and id, so the two roads can be told apart.
    const RCPtr<LNotificationDistributor> windowRoad(window);
    const RCPtr<LNotificationDistributor> hotKeyRoad(GetNotificationCenter());
    for (const Case& c : cases)
    {
        SCOPED_TRACE(Narrow(WideString(c.id)));
        EXPECT_TRUE(commands->HasHandler(windowRoad, c.id));
        // Comparing with the flag also checks the absence: a menu-only command that gained a
        // handler in the default centre would fail here.
        EXPECT_EQ(commands->HasHandler(hotKeyRoad, c.id), c.fromHotKeys);
    }

    // Exit comes only from the menu: the same id in the default centre does
    // nothing.
    GetNotificationCenter()->PostNotification(NID_MENU_FILE_EXIT_REQ);
    // Posted notifications need the pump to be delivered; without it the next check would pass
    // merely because nothing had arrived yet.
    Pump();
    EXPECT_FALSE(app->IsExiting());
    // The same id by the window's road does end the program, which shows that the silence above
    // was due to the road and not to the id. This must come second, as the exit state stays set.
    MenuCommand(NID_MENU_FILE_EXIT_REQ);
    EXPECT_TRUE(app->IsExiting());

    // A view that left its window hears nothing more from it.
    window->SetRootControl(nullptr);
    // The window itself is still held by windowRoad, so it can be asked after its root is gone.
    // The preset commands must have left this road as well, although they also had the other one.
    for (const Case& c : cases)
        EXPECT_FALSE(commands->HasHandler(windowRoad, c.id)) << Narrow(WideString(c.id));
}

TEST_F(DeviceViewCommands, TheFileItemsFollowThePageAndTheConnection)
{
    struct Case
    {
        const char16_t* page;
        bool files;
    };
    const Case cases[] = {
        {LDeviceView::kUserPageName, true},
        {LDeviceView::kDawPageName, true},
        {LDeviceView::kGlobalPageName, false},
    };
    // Connected comes first because the unplugging is not undone within the test, and the hot key
    // part after the loop relies on the keyboard still being away.
    for (bool connected : {true, false})
    {
        if (!connected)
        {
            ASSERT_TRUE(UnplugKeyboard());
        }
        for (const Case& c : cases)
        {
            SCOPED_TRACE(Narrow(WideString(c.page)) + (connected ? " connected" : " unplugged"));
            ShowPage(c.page);
            std::map<std::string, bool> states = FileItemStates();
            // Five is the seven rows less two separators. The check also has to come before the
            // lookups below, since operator[] on a missing id would insert false and look like a
            // greyed item.
            ASSERT_EQ(states.size(), 5u);
            // The transfers follow the connection alone and the file items the page alone. On the
            // global page with the keyboard unplugged, only exit is left enabled.
            EXPECT_EQ(states["NID_MENU_FILE_SEND_PRESET_TO_DEVICE"], connected);
            EXPECT_EQ(states["NID_MENU_FILE_LOAD_PRESET_FROM_DEVICE"], connected);
            EXPECT_EQ(states["NID_MENU_FILE_LOAD_PRESET_FROM_FILE"], c.files);
            EXPECT_EQ(states["NID_MENU_FILE_SAVE_PRESET_TO_FILE"], c.files);
            EXPECT_TRUE(states["NID_MENU_FILE_EXIT_REQ"]);
        }
    }

    // Unplugged, the transfers' hot keys do what their greyed items do:
    // nothing, on every page (no dialog, no failure box).
    for (const Case& c : cases)
    {
        SCOPED_TRACE(Narrow(WideString(c.page)));
        ShowPage(c.page);
        // Both records are emptied after the page change, so whatever they hold later was caused
        // by the two keys.
        boxes.clear();
        app->modalRuns.clear();
        Key(kKeyS, kCtrlShift);
        Key(kKeyR, kCtrlShift);
        EXPECT_TRUE(boxes.empty());
        EXPECT_TRUE(app->modalRuns.empty());
    }
}

TEST_F(DeviceViewCommands, TheExportItemNeedsTheExactSwitch)
{
    struct Case
    {
        const char* commandLine;
        bool exportItem;
    };
    // The switch is matched with its case, but anywhere in the command line: the third row holds
    // it inside a longer word and still gets the item, while the two rows in other case do not.
    const Case cases[] = {
        {"velunar-pro49-editor", false},
        {"velunar-pro49-editor -ENABLE_BINARY_EXPORT", true},
        {"velunar-pro49-editor --x=-ENABLE_BINARY_EXPORTS", true},
        {"velunar-pro49-editor -enable_binary_export", false},
        {"velunar-pro49-editor -Enable_Binary_Export", false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.commandLine);
        // The program is started anew for each row because the command line is given at the start.
        Start(c.commandLine);
        ShowPage(LDeviceView::kUserPageName);
        const RCPtr<LPopupMenu> popup = OpenFileMenu();
        ASSERT_TRUE(popup);
        const RCPtr<LMenuDescriptor> menu = popup->GetMenuDescriptor();
        ASSERT_TRUE(menu);
        // Send, retrieve, -, load, save, -, exit; then the separator and the
        // item.
        ASSERT_EQ(menu->GetItemCount(), c.exportItem ? 9 : 7);
        // Rows 7 and 8 exist only with the switch, so the shorter menu must stop here.
        if (!c.exportItem)
            continue;
        EXPECT_TRUE(menu->GetItem(7)->IsSeparator());
        const RCPtr<LMenuItemDescriptor> item = menu->GetItem(8);
        EXPECT_EQ(Narrow(item->GetLabel()), "Export Binary Data");
        EXPECT_EQ(Narrow(item->GetNotificationId()), "NID_MENU_FILE_EXPORT_BINARY_DATA");
        EXPECT_TRUE(item->IsEnabled());
        ShowPage(LDeviceView::kGlobalPageName);
        // The states are asked again after the page change. A missing id would also read as false,
        // but the checks above have shown that the item is there.
        EXPECT_FALSE(FileItemStates()["NID_MENU_FILE_EXPORT_BINARY_DATA"]);
    }
}

TEST_F(DeviceViewCommands, SendAndRetrieveGoByPageWithTheRangeSetFirst)
{
    // No real range starts at -1, so if the dialog does not run, the later comparison fails
    // instead of passing on old values.
    ParamRange rangeAtDialog{-1, -1};
    // The hook notes the range at the moment the dialog runs. Reading it only after the command
    // would not show that it was set before the dialog.
    app->onModal = [&](const RCPtr<LControl>&)
    { rangeAtDialog = app->GetMidiManager()->GetParameterRange(); };
    struct Case
    {
        const char16_t* page;
        int32_t kind;
        // The user page asks for the location in a dialog; the others
        // transfer at once.
        const char* dialog;
    };
    const Case cases[] = {
        {LDeviceView::kUserPageName, PresetKind::kUser, "dialogSendPreset"},
        {LDeviceView::kDawPageName, PresetKind::kDaw, nullptr},
        {LDeviceView::kGlobalPageName, PresetKind::kGlobal, nullptr},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(Narrow(WideString(c.page)));
        ShowPage(c.page);
        // The range planted next differs from the expected one on all three pages: the DAW range
        // for the user page, the user range for the other two. A send that forgets to set its own
        // is therefore caught.
        const ParamRange expected = RangeOf(c.kind);
        // A range left from elsewhere, which the send must replace.
        app->GetMidiManager()->SetParameterRange(
            RangeOf(c.kind == PresetKind::kUser ? PresetKind::kDaw : PresetKind::kUser));
        app->modalRuns.clear();
        boxes.clear();
        keyboard->ClearReceivedMessages();
        rangeAtDialog = {-1, -1};
        MenuCommand(NID_MENU_FILE_SEND_PRESET_TO_DEVICE);
        const ParamRange now = app->GetMidiManager()->GetParameterRange();
        EXPECT_EQ(now.first, expected.first);
        EXPECT_EQ(now.count, expected.count);
        if (c.dialog != nullptr)
        {
            ASSERT_EQ(app->modalRuns.size(), 1u);
            EXPECT_EQ(Narrow(app->modalRuns[0]->GetName()), c.dialog);
            // The name shows which dialog of the skin was asked for, the cast that it was built as
            // the program's own class.
            EXPECT_NE(dynamic_cast<LSendPresetToMidiDeviceDlg*>(app->modalRuns[0].Get()), nullptr);
            EXPECT_EQ(rangeAtDialog.first, expected.first);
            EXPECT_EQ(rangeAtDialog.count, expected.count);
            EXPECT_TRUE(boxes.empty());
            continue;
        }
        EXPECT_TRUE(app->modalRuns.empty());
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0].text, AppText(u"LABEL_SEND_PRESET_SUCEESS_MSGBOX_TEXT"));
        // Only the DAW and global kinds get this far, so a choice of two is enough. What the
        // keyboard stored must equal the engine's values byte for byte.
        EXPECT_EQ(c.kind == PresetKind::kDaw ? keyboard->GetDawPreset() : keyboard->GetGlobalSettings(),
                  EngineBytes(expected));
    }
}

TEST_F(DeviceViewCommands, RetrieveOnTheDawAndGlobalPagesStoresTheKeyboardsPresetAtOnce)
{
    const ParamRange daw = RangeOf(PresetKind::kDaw);
    const ParamRange global = RangeOf(PresetKind::kGlobal);
    // The patterns take their length from the presets the keyboard already holds, so only the
    // content changes.
    const Bytes dawPreset = Platform::EmulatedKeyboard::MakePattern(keyboard->GetDawPreset().size(), 7);
    const Bytes globalSettings =
        Platform::EmulatedKeyboard::MakePattern(keyboard->GetGlobalSettings().size(), 9);
    ASSERT_TRUE(keyboard->SetDawPreset(dawPreset));
    ASSERT_TRUE(keyboard->SetGlobalSettings(globalSettings));
    // The engine must differ beforehand, or the equality after the retrieve would prove nothing.
    ASSERT_NE(EngineBytes(daw), dawPreset);

    ShowPage(LDeviceView::kDawPageName);
    MenuCommand(NID_MENU_FILE_LOAD_PRESET_FROM_DEVICE);
    EXPECT_EQ(EngineBytes(daw), dawPreset);
    // The global settings must still differ here, which shows that the page decides what is
    // fetched and that one retrieve does not bring both presets.
    EXPECT_NE(EngineBytes(global), globalSettings);

    ShowPage(LDeviceView::kGlobalPageName);
    MenuCommand(NID_MENU_FILE_LOAD_PRESET_FROM_DEVICE);
    EXPECT_EQ(EngineBytes(global), globalSettings);
    EXPECT_TRUE(app->modalRuns.empty());
    // The boxes are not cleared between the two retrieves, so one from each adds up to two, and
    // index 1 is the global page's.
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_EQ(boxes[1].text, AppText(u"LABEL_GET_PRESET_SUCEESS_MSGBOX_TEXT"));

    // The user page asks for the location first.
    ShowPage(LDeviceView::kUserPageName);
    MenuCommand(NID_MENU_FILE_LOAD_PRESET_FROM_DEVICE);
    ASSERT_EQ(app->modalRuns.size(), 1u);
    EXPECT_NE(dynamic_cast<LGetPresetFromMidiDeviceDlg*>(app->modalRuns[0].Get()), nullptr);
    // Plain numbers stand here instead of RangeOf, so the test also pins the user range itself:
    // ids 0 to 3879.
    const ParamRange now = app->GetMidiManager()->GetParameterRange();
    EXPECT_EQ(now.first, 0);
    EXPECT_EQ(now.count, 3880);
}

TEST_F(DeviceViewCommands, TheExportWritesThePagesFileAndNothingOnTheGlobalPage)
{
    // The paths come from the exporter itself, so the test looks where the program writes.
    const RCPtr<LBinaryDataExpoter> paths = LBinaryDataExpoter::Create();
    const std::filesystem::path userFile = Narrow(paths->GetExportPath(WideString(u"exportUserPreset.bin")));
    const std::filesystem::path dawFile = Narrow(paths->GetExportPath(WideString(u"exportDawPreset.bin")));
    struct Case
    {
        const char16_t* page;
        bool user;
        bool daw;
    };
    const Case cases[] = {
        {LDeviceView::kUserPageName, true, false},
        {LDeviceView::kDawPageName, false, true},
        {LDeviceView::kGlobalPageName, false, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(Narrow(WideString(c.page)));
        // Both files go before each page; otherwise the user page's file would still exist when
        // the DAW page is checked. Removing a file that does not exist is no error.
        std::filesystem::remove(userFile);
        std::filesystem::remove(dawFile);
        ShowPage(c.page);
        // The command is sent straight to the window, so it works without the command-line switch,
        // which governs the menu item and not the handler.
        MenuCommand(NID_MENU_FILE_EXPORT_BINARY_DATA);
        EXPECT_EQ(std::filesystem::exists(userFile), c.user);
        EXPECT_EQ(std::filesystem::exists(dawFile), c.daw);
        if (c.user)
        {
            const Bytes bytes = ReadBytes(userFile);
            ASSERT_EQ(bytes.size(), 8192u);
            // The location 0, then the user preset's name.
            EXPECT_EQ(bytes[0], 0);
            // The name follows the one location byte, so the seven bytes at offsets 1 to 7 are
            // compared with the value of id 0.
            EXPECT_EQ(Bytes(bytes.begin() + 1, bytes.begin() + 8), ValueOf(0));
        }
    }
}

TEST_F(DeviceViewCommands, TheUserGuideGoesToTheOpenerOrItsFailureIsShown)
{
    const std::filesystem::path guide = Program() / AppText(u"USER_GUIDE_FILE_NAME");
    ASSERT_EQ(guide.filename(), "VelunarPro49_PresetEditor_UserGuide.pdf");
    for (bool present : {true, false})
    {
        SCOPED_TRACE(present ? "present" : "missing");
        // Clearing the whole directory makes the second turn start without the guide written by
        // the first.
        std::filesystem::remove_all(Program());
        if (present)
        {
            std::filesystem::create_directories(Program());
            WriteBytes(guide, {'%', 'P', 'D', 'F'});
        }
        // A new recorder for each turn starts with no calls, and it has to be in place before the
        // command so that no real opener is launched.
        SpawnRecorder spawns;
        boxes.clear();
        MenuCommand(NID_MENU_HELP_OPEN_USER_GUIDE_REQ);
        if (present)
        {
            ASSERT_EQ(spawns.calls.size(), 1u);
            // The opener gets a file URI as its single argument, not the plain path.
            EXPECT_EQ(spawns.calls[0],
                      (std::vector<std::string>{"xdg-open", Platform::FileUri(guide.string())}));
            EXPECT_TRUE(boxes.empty());
            continue;
        }
        // With the guide missing, nothing may be started at all; the failure box takes the place
        // of the opener.
        EXPECT_TRUE(spawns.calls.empty());
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0].caption, AppText(u"LABEL_OPEN_USERGUIDE_FILE_FAILED_MSGBOX_CAPTION"));
        EXPECT_EQ(boxes[0].text, AppText(u"LABEL_OPEN_USERGUIDE_FILE_FAILED_MSGBOX_TEXT"));
        EXPECT_EQ(boxes[0].type, 0u);
    }
}

TEST_F(DeviceViewCommands, AboutRunsItsDialogAndAMissingDialogRunsNothing)
{
    MenuCommand(NID_MENU_HELP_ABOUT_REQ);
    ASSERT_EQ(app->modalRuns.size(), 1u);
    EXPECT_EQ(Narrow(app->modalRuns[0]->GetName()), "dialogAbout");
    EXPECT_NE(dynamic_cast<LAboutDlg*>(app->modalRuns[0].Get()), nullptr);

    // The skin holds no "globalEditorControl": no window is opened for an
    // empty control.
    app->modalRuns.clear();
    MenuCommand(NID_MENU_FILE_GLOBALSETTINGS_REQ);
    EXPECT_TRUE(app->modalRuns.empty());
    EXPECT_TRUE(boxes.empty());
}

// The skin places the about box in the middle of a window of the skin's
// size (1200 x 850); it opens in the middle of the window as the user has
// sized it, half pixels to the left and up.
TEST_F(DeviceViewCommands, TheAboutBoxOpensInTheMiddleOfTheWindowAsItIs)
{
    struct Case
    {
        int32_t width, height;
        double x, y;
    };
    // The position is half of the window's size less the box's 400 x 264, rounded down: 1919 gives
    // 759.5 and so 759, 1031 gives 383.5 and so 383. A window smaller than the box gives negative
    // values, as (300 - 400) / 2 is -50.
    const Case cases[] = {
        {1200, 850, 400, 293},
        {1000, 640, 300, 188},
        {1919, 1031, 759, 383},
        {300, 200, -50, -32},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
        // The client size is changed before the command, because the position is worked out when
        // the box opens.
        services.client = RectL(0, 0, c.width, c.height);
        app->modalRuns.clear();
        MenuCommand(NID_MENU_HELP_ABOUT_REQ);
        ASSERT_EQ(app->modalRuns.size(), 1u);
        const RectD& frame = app->modalRuns[0]->GetFrameRect();
        EXPECT_EQ(frame.x, c.x);
        EXPECT_EQ(frame.y, c.y);
        // The size stays the same in all the cases, even where the window is smaller than the box.
        EXPECT_EQ(frame.width, 400);
        EXPECT_EQ(frame.height, 264);
    }
}

TEST_F(DeviceViewCommands, TheViewStartsTheKeyboardPolling)
{
    // The fixture noted this state before the view existed, so the polling seen running now was
    // started with the view.
    EXPECT_FALSE(pollingBeforeView);
    EXPECT_TRUE(app->GetMidiManager()->IsPollingRunning());
}

TEST_F(DeviceViewCommands, ThePagesAreTheDevicesModulesAtTheirFirstIds)
{
    // The program's own pages are the modules, bound at 0, 3880 and 9010.
    ASSERT_TRUE(view->GetUserPreset());
    EXPECT_EQ(view->GetUserPreset()->GetFirstParamID(), 0);
    ASSERT_TRUE(view->GetDawPreset());
    EXPECT_EQ(view->GetDawPreset()->GetFirstParamID(), 3880);
    ASSERT_TRUE(view->GetGlobalPreset());
    EXPECT_EQ(view->GetGlobalPreset()->GetFirstParamID(), 9010);

    // The second start puts test classes in place of the three page classes. Pointers to the
    // view's parts must be fetched after it, as they are below.
    Start("velunar-pro49-editor",
          {{u"PresetEditor.UserPresetEditor", &CreateControlOfClass<ViewTest::UserPage>},
           {u"PresetEditor.DawPresetEditor", &CreateControlOfClass<ViewTest::DawPage>},
           {u"PresetEditor.GlobalPresetEditor", &CreateControlOfClass<ViewTest::GlobalPage>}});
    const RCPtr<LTabControl> tabs = view->GetTabControl();
    ASSERT_TRUE(tabs);
    // The user and DAW modules sit inside their tab page under this child name. A missing page
    // gives null, which the comparison below reports.
    const auto screen = [&tabs](const char16_t* page)
    {
        const RCPtr<LControl> holder = tabs->GetPageByName(WideString(page));
        return holder ? holder->FindChildByName(WideString(u"controlNavigation")) : RCPtr<LControl>();
    };
    struct Case
    {
        LParameterizedModule* module;
        LControl* control;
        int32_t firstId;
    };
    // The global module is the tab page itself, so it is compared without going down to a child.
    // The raw pointers stay valid because the view's control tree holds the objects.
    const Case cases[] = {
        {view->GetUserPreset().Get(), screen(LDeviceView::kUserPageName).Get(), 0},
        {view->GetDawPreset().Get(), screen(LDeviceView::kDawPageName).Get(), 3880},
        {view->GetGlobalPreset().Get(), tabs->GetPageByName(WideString(LDeviceView::kGlobalPageName)).Get(),
         9010},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.firstId);
        // This must come before the comparison: casting a null module gives null, which would
        // equal a control that was not found either.
        ASSERT_NE(c.module, nullptr);
        // The cast goes from the module side of the object to its control side, so the two
        // pointers can be compared as one object.
        EXPECT_EQ(dynamic_cast<LControl*>(c.module), c.control);
        EXPECT_EQ(c.module->GetFirstParamID(), c.firstId);
    }
    // The main control's lookup reaches the global page through the view.
    auto* main = dynamic_cast<LMainControl*>(mainControl.Get());
    ASSERT_NE(main, nullptr);
    // Id 9015 lies five past the global module's first id, so the lookup has to work by range and
    // not only by the first id.
    EXPECT_EQ(main->FindModule(9015).Get(), cases[2].module);
}

} // namespace
} // namespace DeviceViewTest
