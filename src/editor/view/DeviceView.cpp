/*
 * Connects the editor's main view to its menus, preset files and MIDI transfers. Initialize makes
 * the notification handler, the file dialog and one preset manager each for the user and DAW
 * pages; OnAttachToRoot then registers the command table, and OnDetachFromRoot takes the window's
 * registrations back. A command arrives in ReceiveNotification, which stops transfers while no
 * keyboard is connected, and goes through the handler to a method that does the work and answers
 * 1. Which preset, file type and parameter range a command works on follows from the page selected
 * at that moment, through GetShownPresetKind.
 */
#include "editor/view/DeviceView.h"

#include "editor/services/EditorServices.h"
#include "framework/controlbase/FrameworkApp.h"
#include "framework/runtime/IniFileManager.h"
#include "editor/services/FileDialog.h"
#include "editor/dialogs/PresetTransferDialogs.h"
#include "editor/midi/MidiManager.h"
#include "editor/midi/PresetSysEx.h"
#include "editor/presets/BinaryDataExporter.h"
#include "editor/presets/PresetManager.h"
#include "framework/controlbase/AppHelpers.h"
#include "framework/controlbase/MenuDescriptor.h"
#include "framework/controlbase/RootWindow.h"
#include "framework/controlbase/TabControl.h"
#include "framework/controls/ComboMenu.h"
#include "framework/controls/Dialog.h"
#include "framework/controls/MainMenu.h"
#include "framework/controls/PopupMenu.h"
#include "framework/runtime/FileUtilities.h"
#include "framework/runtime/NotificationCenter.h"
#include "framework/runtime/NotificationId.h"
#include "platform/Shell.h"

#include <cmath>
#include <string_view>

using namespace SV;

namespace
{

constexpr const char* kInitializeFunction = "LDeviceView::Initialize";

// One command: its id, the handler, and whether the application's hot keys
// (which post into the default centre) reach it too.
struct Command
{
    const char16_t* id;
    int (LDeviceView::*handler)(const RCPtr<LNotificationDistributor>&, const RCPtr<LNotification>&);
    bool hotKey;
};

// OnAttachToRoot and OnDetachFromRoot both run over this table, so a new command is wired by a row
// here and its handler. Greying its menu item is a separate matter, settled in GetMenuItemState.
constexpr Command kCommands[] = {
    {NID_MENU_FILE_LOAD_PRESET_FROM_DEVICE, &LDeviceView::OnRetrievePresetCommand, true},
    {NID_MENU_FILE_SEND_PRESET_TO_DEVICE, &LDeviceView::OnSendPresetCommand, true},
    {NID_MENU_FILE_LOAD_PRESET_FROM_FILE, &LDeviceView::OnLoadPresetFromFileCommand, true},
    {NID_MENU_FILE_SAVE_PRESET_TO_FILE, &LDeviceView::OnSavePresetToFileCommand, true},
    {NID_MENU_FILE_EXIT_REQ, &LDeviceView::OnExitCommand, false},
    {NID_MENU_HELP_ABOUT_REQ, &LDeviceView::OnAboutCommand, false},
    {NID_MENU_HELP_OPEN_USER_GUIDE_REQ, &LDeviceView::OnOpenUserGuideCommand, false},
    {NID_MENU_FILE_GLOBALSETTINGS_REQ, &LDeviceView::OnGlobalSettingsCommand, false},
    {NID_MENU_FILE_EXPORT_BINARY_DATA, &LDeviceView::OnExportBinaryDataCommand, false},
};

// The skin control of that name as the type a page getter answers.
template <class Module> RCPtr<Module> AsModule(const RCPtr<LControl>& control)
{
    // A control of another type, or none at all, gives an empty pointer, so a page getter answers
    // null when the skin has no fitting control.
    Module* const module = dynamic_cast<Module*>(control.Get());
    return module != nullptr ? RCPtr<Module>(module) : RCPtr<Module>();
}

} // namespace

RCPtr<LStatusView> LStatusView::Create()
{
    return RCPtr<LStatusView>(new LStatusView());
}

LDeviceView::LDeviceView(const RCPtr<LControl>& parent, const WideString& name) : LScrollView(parent, name) {}

LDeviceView::~LDeviceView() = default;

// ---------------------------------------------------------------------------
// Pages

RCPtr<LTabControl> LDeviceView::GetTabControl() const
{
    // Every value routed to a page passes here: the names are made once.
    static const WideString name(kTabControlName);
    // Null when the skin has no tab control of that name; the methods here that use it test for
    // that.
    return DynamicCastRCPtr<LTabControl>(FindChildByName(name));
}

WideString LDeviceView::GetSelectedPageName() const
{
    const RCPtr<LTabControl> tabs = GetTabControl();
    return tabs ? tabs->GetSelectedTabName() : WideString();
}

int32_t LDeviceView::PresetKindOfPage(const WideString& pageName)
{
    const std::u16string_view name = View(pageName);
    if (name == kUserPageName)
        return PresetKind::kUser;
    if (name == kDawPageName)
        return PresetKind::kDaw;
    if (name == kGlobalPageName)
        return PresetKind::kGlobal;
    return PresetKind::kNone;
}

int32_t LDeviceView::GetShownPresetKind() const
{
    return PresetKindOfPage(GetSelectedPageName());
}

const RCPtr<LPresetManager>& LDeviceView::GetPageManager() const
{
    // Returns the member itself, which is empty before Initialize. Any page but the DAW page, the
    // global one included, gets the user manager.
    return GetShownPresetKind() == PresetKind::kDaw ? dawPresetManager : userPresetManager;
}

RCPtr<IUserPreset> LDeviceView::GetUserPreset()
{
    static const WideString pageName(kUserPageName);
    static const WideString screenName(kScreenName);
    const RCPtr<LTabControl> tabs = GetTabControl();
    // Two steps: the page within the tab control, then the screen within the page. GetGlobalPreset
    // needs only the first, because there the page itself is the module.
    const RCPtr<LControl> page = tabs ? tabs->GetPageByName(pageName) : RCPtr<LControl>();
    return AsModule<IUserPreset>(page ? page->FindChildByName(screenName) : RCPtr<LControl>());
}

RCPtr<IDawPreset> LDeviceView::GetDawPreset()
{
    static const WideString pageName(kDawPageName);
    static const WideString screenName(kScreenName);
    const RCPtr<LTabControl> tabs = GetTabControl();
    const RCPtr<LControl> page = tabs ? tabs->GetPageByName(pageName) : RCPtr<LControl>();
    return AsModule<IDawPreset>(page ? page->FindChildByName(screenName) : RCPtr<LControl>());
}

RCPtr<IGlobalPreset> LDeviceView::GetGlobalPreset()
{
    static const WideString pageName(kGlobalPageName);
    const RCPtr<LTabControl> tabs = GetTabControl();
    return AsModule<IGlobalPreset>(tabs ? tabs->GetPageByName(pageName)
                                        : RCPtr<LControl>());
}

// ---------------------------------------------------------------------------
// Preset-file names and dialogs

RCPtr<LStatusView> LDeviceView::GetStatusView()
{
    return statusView;
}

bool LDeviceView::ReservedQuery(int32_t, int32_t)
{
    return true;
}

WideString LDeviceView::GetPresetFileExtension()
{
    // Follows the same rule as GetPageManager, so that the file type offered in a dialog fits the
    // manager that reads or writes the file.
    return WideString(GetShownPresetKind() == PresetKind::kDaw ? kDawPresetExtension : kUserPresetExtension);
}

WideString LDeviceView::GetPresetFileFilter(bool)
{
    const WideString extension = GetPresetFileExtension();
    // The string table supplies both ends and the code the middle: with the extension "abc" that
    // middle reads "abc)|*.abc". The bracket is therefore opened in segment 1, and the "|" is
    // where LFileDialog cuts description from pattern.
    WideString filter = GetAppString(u"CONTROL_PANEL_SETTINGS_FILTER_SEGMENT_1");
    filter += extension;
    filter += WideString(u")|*.");
    filter += extension;
    filter += GetAppString(u"CONTROL_PANEL_SETTINGS_FILTER_SEGMENT_2");
    return filter;
}

WideString LDeviceView::GetPresetFilePattern()
{
    return WideString(u"*.") + GetPresetFileExtension();
}

WideString LDeviceView::ReadLastFolder() const
{
    LFrameworkApp* const app = GetFrameworkApp();
    if (app == nullptr)
        return WideString();
    const WideString documents = app->GetFolder(FolderId::kDocuments);
    // The documents folder is the answer when there is no settings file, and it is also handed to
    // GetString to fall back on when the key is not there.
    WideString folder = documents;
    IIniFileManager* const settings = app->GetIniFileManager();
    const IniFileHandle file = app->GetIniFile(SettingsFileKind::kUser);
    if (settings != nullptr && file != nullptr)
        settings->GetString(file, WideString(kLastFolderKey), documents, folder);
    return folder;
}

SVRESULT LDeviceView::ShowOpenDialog(std::string& path)
{
    // The modal dialog runs a message loop, during which the last outside reference to the view
    // may go; this one holds the view until the method returns.
    const RCPtr<LControl> keep(this);
    const WideString title = GetAppString(u"LOAD_PRESET_DIALOG_TITLE");
    // Each load starts from a new dialog object and the folder in the settings. The object stays
    // in the member, so a later save opens in the folder of the file loaded here.
    fileDialog = LFileDialog::Create(ReadLastFolder());
    // A second reference, so that the object survives its own modal loop even if the member is
    // replaced meanwhile.
    const RCPtr<LFileDialog> dialog = fileDialog;
    // The extension itself is the default one: the chooser appends "." and
    // it to a name typed without one.
    const SVRESULT result = dialog->Open(GetPresetFileFilter(false), GetPresetFileExtension(), title, false);
    // Cancelling ends here too, as E_FAIL: path is left as it was and the settings keep their
    // folder.
    if (IsFailedResult(result))
        return result;
    // The file system's bytes are passed on instead of the wide text, so the manager opens exactly
    // the file chosen, whatever the encoding of its name.
    path = dialog->GetNativePathName();
    if (LFrameworkApp* const app = GetFrameworkApp())
    {
        IIniFileManager* const settings = app->GetIniFileManager();
        const IniFileHandle file = app->GetIniFile(SettingsFileKind::kUser);
        // The wide folder keeps a name that is no valid UTF-8 byte for
        // byte (WidePathFromNative), and the settings file keeps the text.
        if (settings != nullptr && file != nullptr)
        {
            settings->SetString(file, WideString(kLastFolderKey), dialog->GetFolderPath());
            // Written now (only when it changed), so that a crash keeps it.
            settings->SaveFile(file);
        }
    }
    return result;
}

SVRESULT LDeviceView::ShowSaveDialog(std::string& path)
{
    const RCPtr<LControl> keep(this);
    // Unlike loading, saving reuses the dialog object and so opens in the folder it used last. A
    // folder chosen here stays in that object and is not written to the settings, from which the
    // next load starts.
    if (!fileDialog)
        fileDialog = LFileDialog::Create(ReadLastFolder());
    const RCPtr<LFileDialog> dialog = fileDialog;
    // -1 means no limit on the name: LFileDialog checks only a maximum above 0, and would refuse 0
    // with E_INVALIDARG before showing a dialog.
    const SVRESULT result = dialog->Save(GetPresetFileFilter(false), GetPresetFileExtension(),
                                         GetAppString(u"SAVE_PRESET_DIALOG_TITLE"), -1);
    if (IsFailedResult(result))
        return result;
    path = dialog->GetNativePathName();
    return result;
}

const char16_t* LDeviceView::LoadResultMessageKey(int32_t result) noexcept
{
    // Null for 0 and for any code not listed; LoadPresetFromFile then shows no box but still
    // returns the code.
    switch (result)
    {
    case -1:
        return u"SETTINGS_FILE_LOAD_OLDER_MESSAGE";
    case -2:
        return u"SETTINGS_FILE_LOAD_NEWER_MESSAGE";
    case -3:
        return u"SETTINGS_FILE_LOAD_CORRUPT_MESSAGE";
    case -4:
        return u"SETTINGS_FILE_LOAD_WRONG_DEVICE_MESSAGE";
    case -5:
        return u"SETTINGS_FILE_TRANSLATION_FAILURE_MESSAGE";
    default:
        return nullptr;
    }
}

SVRESULT LDeviceView::LoadPresetFromFile()
{
    const RCPtr<LControl> keep(this);
    std::string path;
    const SVRESULT shown = ShowOpenDialog(path);
    if (IsFailedResult(shown))
        return shown;
    // Copied into a local reference, which holds the manager for the whole load. It is picked
    // after the dialog has closed, from the page shown then.
    const RCPtr<LPresetManager> manager = GetPageManager();
    if (!manager)
        return E_FAIL;
    const int32_t result = manager->LoadNativeFile(path);
    if (const char16_t* key = LoadResultMessageKey(result))
        ShowAppMessageBox(GetAppString(key), GetAppString(u"SETTINGS_FILE_LOAD_CAPTION"), kErrorBoxType);
    return result;
}

SVRESULT LDeviceView::SavePresetToFile()
{
    const RCPtr<LControl> keep(this);
    std::string path;
    const SVRESULT shown = ShowSaveDialog(path);
    if (IsFailedResult(shown))
        return shown;
    const RCPtr<LPresetManager> manager = GetPageManager();
    // A missing manager counts as a failed save and so gets the message box below, while
    // LoadPresetFromFile returns E_FAIL without one.
    const SVRESULT result = manager ? manager->SaveNativeFile(path) : E_FAIL;
    // A name too long for the file system is no fault of the folder.
    if (IsFailedResult(result))
        ShowAppMessageBox(GetAppString(result == kNameTooLongResult
                                           ? u"SETTINGS_FILE_SAVE_NAME_TOO_LONG_MESSAGE"
                                           : u"SETTINGS_FILE_SAVE_FAILED_MESSAGE"),
                          GetAppString(u"SETTINGS_FILE_SAVE_CAPTION"), kErrorBoxType);
    return result;
}

// ---------------------------------------------------------------------------
// Creation

bool LDeviceView::HasBinaryExportSwitch(const NarrowString& commandLine)
{
    const std::string_view text(commandLine.GetData(), commandLine.GetLength());
    // A plain substring search: the switch is found anywhere in the command line, also as part of
    // a longer argument.
    return text.find(kBinaryExportSwitch) != std::string_view::npos;
}

void LDeviceView::HookMainMenu()
{
    // The menu bar is not a child of this view; it is looked up from the view's parent.
    const RCPtr<LControl> parent = GetParent();
    if (!parent)
        return;
    const RCPtr<LMainMenu> menuBar =
        DynamicCastRCPtr<LMainMenu>(parent->FindChildByName(WideString(kMainMenuName)));
    if (!menuBar)
        return;
    // Set before the command line is looked at, because the items need their states with or
    // without the export item.
    menuBar->SetMenuStateSource(GetMenuItemUpdater());

    LFrameworkApp* const app = GetFrameworkApp();
    if (app == nullptr || !HasBinaryExportSwitch(app->GetCommandLine()))
        return;
    for (int32_t i = 0; i < menuBar->GetChildCount(); ++i)
    {
        const RCPtr<LControl>& child = menuBar->GetChild(i);
        // The File menu is known by its type and its label together; if the label is another text,
        // no export item is added.
        if (dynamic_cast<LComboMenu*>(child.Get()) == nullptr || View(child->GetLabelText()) != kFileMenuText)
            continue;
        const RCPtr<LPopupMenu> popup = GetPopupMenu(child);
        const RCPtr<LMenuDescriptor> shown = popup ? popup->GetMenuDescriptor() : RCPtr<LMenuDescriptor>();
        if (!shown)
            return;
        // The items go into a copy, which then replaces the popup's menu, so the descriptor the
        // popup was showing is not altered for anyone else who holds it.
        const RCPtr<LMenuDescriptor> menu = shown->Clone();
        menu->InsertSeparator(menu->GetItemCount());
        // The count is asked for again because the separator has raised it: in a menu of 5 items
        // the separator takes index 5 and this item index 6.
        menu->AddItem(menu->GetItemCount(), WideString(kBinaryExportLabel),
                      WideString(NID_MENU_FILE_EXPORT_BINARY_DATA), true, false);
        popup->SetMenu(menu);
        return;
    }
}

SVRESULT LDeviceView::Initialize()
{
    const RCPtr<LControl> keep(this);
    // The base comes first. If it fails, the handler stays empty, and OnAttachToRoot and
    // ReceiveNotification both test for that.
    const SVRESULT result = LScrollView::Initialize();
    if (IsFailedResult(result))
        return result;

    handler = LNotificationHandler<LDeviceView>::Create(this);
    if (!handler)
        SV_THROW_FAILED_RESULT(E_OUTOFMEMORY, kInitializeFunction);

    // Made here already so that a save before the first load has a dialog to use; ShowOpenDialog
    // replaces it.
    fileDialog = LFileDialog::Create(ReadLastFolder());
    statusView = LStatusView::Create();
    userPresetManager = LPresetManager::Create();
    dawPresetManager = LPresetManager::Create();

    // Each page's manager applies only the page's own ids; both leave the
    // global settings alone.
    Array<int32_t> excluded;
    GetPageExcludedIds(PresetKind::kUser, excluded);
    userPresetManager->SetIdList(excluded, true);
    GetPageExcludedIds(PresetKind::kDaw, excluded);
    dawPresetManager->SetIdList(excluded, true);

    HookMainMenu();

    // Polling resumes only once both managers and the menu are in place. Without a MIDI manager
    // there is nothing to resume, and that is no failure.
    if (const RCPtr<LMidiManager> midi = GetAppMidiManager())
        midi->ResumePolling();

    SetAutoClientExtent(3, 0, 0);
    return result;
}

SVRESULT LDeviceView::OnAttachToRoot()
{
    const RCPtr<LControl> keep(this);
    if (handler)
    {
        const RCPtr<LNotificationDistributor> window(GetRootWindow());
        const RCPtr<LNotificationDistributor> center(GetNotificationCenter());
        for (const Command& command : kCommands)
        {
            // Menu commands come through the window. A command that also has a hot key is
            // registered a second time with the notification centre, because that is where hot
            // keys post.
            if (window)
                handler->RegisterHandler(command.handler, window, command.id);
            if (command.hotKey && center)
                handler->RegisterHandler(command.handler, center, command.id);
        }
    }
    return LScrollView::OnAttachToRoot();
}

SVRESULT LDeviceView::OnDetachFromRoot()
{
    const RCPtr<LControl> keep(this);
    // Commands of the window being left no longer reach the view.
    if (const RCPtr<LNotificationDistributor> window{GetRootWindow()})
    {
        for (const Command& command : kCommands)
        {
            // HasHandler passes over commands that were not registered with this window.
            // UnregisterNotification then removes the handler's entry and the base's registration
            // together.
            if (handler && handler->HasHandler(window, command.id))
                UnregisterNotification(window, command.id);
        }
    }
    // The base detaches last, so that the loop above can still ask GetRootWindow for the window
    // being left.
    return LScrollView::OnDetachFromRoot();
}

// ---------------------------------------------------------------------------
// Menu states

SVRESULT LDeviceView::GetMenuItemState(const RCPtr<LMenuDescriptor>&, const RCPtr<LMenuItemDescriptor>&,
                                       NotificationId itemId, bool& enabled)
{
    const std::u16string_view id = GetNotificationIdText(itemId);
    if (id == NID_MENU_FILE_SEND_PRESET_TO_DEVICE || id == NID_MENU_FILE_LOAD_PRESET_FROM_DEVICE)
    {
        const RCPtr<LMidiManager> midi = GetAppMidiManager();
        // Without a MIDI manager the transfer items are greyed just as they are without a
        // keyboard.
        enabled = midi && midi->IsConnected();
        return S_OK;
    }
    if (id == NID_MENU_FILE_SAVE_PRESET_TO_FILE || id == NID_MENU_FILE_LOAD_PRESET_FROM_FILE ||
        id == NID_MENU_FILE_EXPORT_BINARY_DATA)
    {
        // Only the global page greys these items; a page of no known kind leaves them enabled, so
        // the commands need checks of their own.
        enabled = GetShownPresetKind() != PresetKind::kGlobal;
        return S_OK;
    }
    // Neither S_OK nor a failure: the id is not one this view decides on, and enabled is left as
    // the caller set it.
    return 1;
}

// ---------------------------------------------------------------------------
// Notifications

int LDeviceView::ReceiveNotification(const RCPtr<LNotificationDistributor>& sender,
                                     const RCPtr<LNotification>& notification)
{
    const int handled = LScrollView::ReceiveNotification(sender, notification);
    // What the base has handled goes no further. Until the handler exists and the view is created,
    // the view's own commands are not run, and the base's answer stands.
    if (handled != 0 || !handler || !IsCreated())
        return handled;
    // A transfer whose menu item is greyed (no keyboard) does nothing,
    // whichever way it comes: its hot key posts it all the same.  (The file
    // commands' hot keys go on working on the global page, whose items are
    // greyed: they load and save as on the user page.)
    if (notification)
    {
        const std::u16string_view id = GetNotificationIdText(notification->GetId());
        bool enabled = true;
        // Empty descriptors will do, since GetMenuItemState looks only at the id. Answering 1
        // reports the transfer as handled, although nothing was sent or fetched.
        if ((id == NID_MENU_FILE_SEND_PRESET_TO_DEVICE || id == NID_MENU_FILE_LOAD_PRESET_FROM_DEVICE) &&
            GetMenuItemState(RCPtr<LMenuDescriptor>(), RCPtr<LMenuItemDescriptor>(), notification->GetId(),
                             enabled) == S_OK &&
            !enabled)
            return 1;
    }
    return handler->Dispatch(sender, notification);
}

int LDeviceView::UnregisterNotification(const RCPtr<LNotificationDistributor>& distributor,
                                        const char16_t* idText)
{
    // The handler's entry and the base's registration are kept apart, so both are taken back here.
    if (handler)
        handler->RemoveHandler(distributor, idText);
    return LScrollView::UnregisterNotification(distributor, idText);
}

// ---------------------------------------------------------------------------
// Commands

bool LDeviceView::SetTransferRange(int32_t kind)
{
    ParamRange range;
    // A kind without a range ends both transfers here, before a dialog opens or anything is sent.
    if (!GetPresetParamRange(kind, range))
        return false;
    // The MIDI manager holds one range at a time, so it is set anew before each transfer. A
    // missing manager does not change the answer, which speaks only of the kind.
    if (const RCPtr<LMidiManager> midi = GetAppMidiManager())
        midi->SetParameterRange(range);
    return true;
}

namespace
{

// The skin places a dialog in the middle of a main window of the skin's
// own size; the window the user has may be any size.  The dialog's place
// is in the client coordinates of the window it opens over (the active
// one, else the first, as the application takes it): it goes to the middle
// of that window's client area as it is now.
void CentreOverOwner(LFrameworkApp& app, LControl& dialog)
{
    RCPtr<LRootWindow> owner = app.GetActiveRootWindow();
    if (!owner && app.GetRootWindows().GetCount() > 0)
        owner = app.GetRootWindows().GetItem(0);
    RectL client(0, 0, 0, 0);
    // Without a window, or without its size, the dialog stays where the skin put it.
    if (!owner || owner->GetOSServices() == nullptr || IsFailedResult(owner->GetOSServices()->GetClientRect(client)))
        return;
    const RectD& frame = dialog.GetFrameRect();
    // Rounded down to whole coordinates: a client 1201 wide and a dialog 400 wide give 400.5, so
    // 400. A dialog wider than the window gets a negative place, 300 against 400 giving -50, and
    // so juts out equally on both sides.
    const double x = std::floor((client.width - frame.width) / 2);
    const double y = std::floor((client.height - frame.height) / 2);
    dialog.SetRect(PointT<double>(x, y), PointT<double>(frame.width, frame.height));
}

} // namespace

SVRESULT LDeviceView::RunDialog(const char16_t* skinName)
{
    const RCPtr<LControl> keep(this);
    LFrameworkApp* const app = GetFrameworkApp();
    if (app == nullptr)
        return E_FAIL;
    // Only a dialog runs modally: a name the skin lacks gives nothing to
    // run.
    const RCPtr<LControl> dialog = app->CreateControl(WideString(skinName));
    if (dynamic_cast<LDialog*>(dialog.Get()) == nullptr)
        return E_FAIL;
    // Has to come before DoModal, which does not return until the dialog is closed.
    CentreOverOwner(*app, *dialog);
    return app->DoModal(dialog);
}

SVRESULT LDeviceView::OnSendPreset()
{
    const RCPtr<LControl> keep(this);
    const int32_t kind = GetShownPresetKind();
    // Comes first, so that the MIDI manager holds this page's range by the time the transfer
    // starts, whether from the dialog or directly.
    if (!SetTransferRange(kind))
        return E_FAIL;
    // Only the user page goes through a dialog; any other kind that has a range is sent straight
    // away.
    if (kind == PresetKind::kUser)
        return RunDialog(kSendDialogName);
    return LSendPresetToMidiDeviceDlg::SendPreset(-1);
}

SVRESULT LDeviceView::OnRetrievePreset()
{
    const RCPtr<LControl> keep(this);
    // Read once, so that the range set and the way chosen below belong to the same page.
    const int32_t kind = GetShownPresetKind();
    if (!SetTransferRange(kind))
        return E_FAIL;
    if (kind == PresetKind::kUser)
        return RunDialog(kRetrieveDialogName);
    return LGetPresetFromMidiDeviceDlg::RetrievePreset(-1);
}

SVRESULT LDeviceView::OnExportBinaryData()
{
    const int32_t kind = GetShownPresetKind();
    // Needed although the menu item is greyed on the global page: on a page of no known kind the
    // item stays enabled, and there is no preset to export.
    if (kind != PresetKind::kUser && kind != PresetKind::kDaw)
        return E_FAIL;
    const RCPtr<LBinaryDataExpoter> exporter = LBinaryDataExpoter::Create();
    return kind == PresetKind::kDaw ? exporter->ExportDawPreset() : exporter->ExportUserPreset(0);
}

SVRESULT LDeviceView::OnOpenUserGuide()
{
    LFrameworkApp* const app = GetFrameworkApp();
    if (app == nullptr)
        return E_FAIL;
    WideString path = app->GetProgramFolder();
    // The separator is added only when it is missing, so "/opt/app" and "/opt/app/" lead to the
    // same file. The test for an empty folder comes first because GetLength() - 1 would otherwise
    // index outside the text.
    if (path.IsEmpty() || path.GetData()[path.GetLength() - 1] != u'/')
        path += u'/';
    path += GetAppString(u"USER_GUIDE_FILE_NAME");
    const SVRESULT result = ShellOpen(path);
    if (IsFailedResult(result))
        app->MessageBox(GetAppString(u"LABEL_OPEN_USERGUIDE_FILE_FAILED_MSGBOX_TEXT"),
                        GetAppString(u"LABEL_OPEN_USERGUIDE_FILE_FAILED_MSGBOX_CAPTION"), 0);
    return result;
}

int LDeviceView::OnSendPresetCommand(const RCPtr<LNotificationDistributor>&, const RCPtr<LNotification>&)
{
    OnSendPreset();
    // 1 says the command was handled, not that it succeeded: a refused, cancelled or failed
    // transfer answers the same. The other command handlers below keep to this as well.
    return 1;
}

int LDeviceView::OnRetrievePresetCommand(const RCPtr<LNotificationDistributor>&, const RCPtr<LNotification>&)
{
    OnRetrievePreset();
    return 1;
}

int LDeviceView::OnLoadPresetFromFileCommand(const RCPtr<LNotificationDistributor>&,
                                             const RCPtr<LNotification>&)
{
    // The result can be dropped: LoadPresetFromFile shows its own message for the failures it has
    // a text for, and a cancelled dialog needs none.
    LoadPresetFromFile();
    return 1;
}

int LDeviceView::OnSavePresetToFileCommand(const RCPtr<LNotificationDistributor>&,
                                           const RCPtr<LNotification>&)
{
    // A failed save has already been reported to the user by the time this returns.
    SavePresetToFile();
    return 1;
}

int LDeviceView::OnExitCommand(const RCPtr<LNotificationDistributor>&, const RCPtr<LNotification>&)
{
    // The view does not close anything itself; it only asks for the exit through the notification
    // centre. Without a centre the request is dropped, yet the command still counts as handled.
    if (const RCPtr<LNotificationCenter> center = GetNotificationCenter())
        center->PostNotification(NID_APP_EXIT_REQ);
    return 1;
}

int LDeviceView::OnAboutCommand(const RCPtr<LNotificationDistributor>&, const RCPtr<LNotification>&)
{
    // The result is ignored, so with a skin that lacks this dialog the menu item simply has no
    // effect.
    RunDialog(kAboutDialogName);
    return 1;
}

int LDeviceView::OnOpenUserGuideCommand(const RCPtr<LNotificationDistributor>&, const RCPtr<LNotification>&)
{
    // OnOpenUserGuide shows its own message box when the guide cannot be opened.
    OnOpenUserGuide();
    return 1;
}

int LDeviceView::OnGlobalSettingsCommand(const RCPtr<LNotificationDistributor>&, const RCPtr<LNotification>&)
{
    RunDialog(kGlobalSettingsDialogName);
    return 1;
}

int LDeviceView::OnExportBinaryDataCommand(const RCPtr<LNotificationDistributor>&,
                                           const RCPtr<LNotification>&)
{
    // The page is checked inside OnExportBinaryData; its E_FAIL for an unsuitable page is dropped
    // here without a message.
    OnExportBinaryData();
    return 1;
}

void CreateDeviceView(RCPtr<LControl>& out, const RCPtr<LControl>& parent,
                      const RCPtr<LControlDescriptor>& descriptor)
{
    // The new view comes back in out; the template argument fixes the class, and the parent and
    // descriptor are passed on as they came.
    CreateControlOfClass<LDeviceView>(out, parent, descriptor);
}
