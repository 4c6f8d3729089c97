// LDeviceView: the editor's tabbed main view ("viewDevice", skin class
// "PresetEditor.MainControl.DeviceView"), a child of the main control.
//
// Its child "tabControl" holds the three editor pages:
//   "userPresetEditor"   the user preset; its "controlNavigation" is the
//                        user-preset screen (IUserPreset);
//   "dawPresetEditor"    the DAW preset; its "controlNavigation" is the
//                        DAW-preset screen (IDawPreset);
//   "globalPresetEditor" the global settings page itself (IGlobalPreset).
//
// It does three jobs:
//   - it is the device node of the panels' module tree (IDevice): its three
//     children are the page panels, so the main control's lookup reaches the
//     panel that shows any id;
//   - it carries out the File and Help commands of the menu bar and of the
//     application's hot keys, deciding the preset commands by the page
//     shown: send and retrieve (the MIDI manager's range set first), load
//     and save preset files, binary export, the user guide, about and exit;
//   - it tells the menu bar which File items are enabled (send and retrieve
//     while the keyboard's ports are both open; load, save and export except
//     on the global page).
//
// Two preset managers apply a loaded file: the user page's excludes the DAW
// preset and the global settings (3880-9021), the DAW page's the user
// preset and the global settings (0-3879, 9010-9021).  Every other page
// loads and saves through the user page's manager, with its extension: on
// the global page, whose Load and Save items are greyed, Ctrl+O and Ctrl+S
// load and save as on the user page.
//
// Where the program's behaviour is mended:
//   - a save that fails after a file was chosen tells the user (the
//     application strings "SETTINGS_FILE_SAVE_CAPTION" and
//     "SETTINGS_FILE_SAVE_FAILED_MESSAGE", or
//     "SETTINGS_FILE_SAVE_NAME_TOO_LONG_MESSAGE" for a name longer than the
//     file system takes); the preset manager leaves the old file whole; a
//     cancelled dialog shows nothing;
//   - a command that names a dialog the skin does not hold (the global
//     settings command's "globalEditorControl") does nothing: only a dialog
//     is ever run modally.
//
// The class carries no namespace, as the program names it (its exception
// names "LDeviceView::Initialize").  User-interface thread only; the modal
// dialogs and the transfers block it until they end.
#pragma once

#include "device/generated/Device.h"
#include "framework/controlbase/ScrollView.h"
#include "framework/objectbase/Exception.h"
#include "framework/objectbase/ParamRecords.h"
#include "framework/objectbase/RefCountedObject.h"
#include "framework/objectbase/String.h"
#include "framework/runtime/NotificationHandler.h"

#include <cstdint>
#include <string>

namespace SV
{
class LControlDescriptor;
class LFileDialog;
class LMainMenu;
class LPresetManager;
class LTabControl;
} // namespace SV

// The device view's status object: reference-counted, with nothing of its
// own; GetStatusView hands it out.
class LStatusView : public SV::LRefCountedObject
{
public:
    static SV::RCPtr<LStatusView> Create();

protected:
    LStatusView() = default;
    ~LStatusView() override = default;
};

class LDeviceView : public SV::LScrollView, public IDevice
{
public:
    // The skin names the device view works with.
    static constexpr const char16_t* kTabControlName = u"tabControl";
    static constexpr const char16_t* kUserPageName = u"userPresetEditor";
    static constexpr const char16_t* kDawPageName = u"dawPresetEditor";
    static constexpr const char16_t* kGlobalPageName = u"globalPresetEditor";
    static constexpr const char16_t* kScreenName = u"controlNavigation";
    static constexpr const char16_t* kMainMenuName = u"mainMenu";
    static constexpr const char16_t* kFileMenuText = u"File";
    static constexpr const char16_t* kSendDialogName = u"dialogSendPreset";
    static constexpr const char16_t* kRetrieveDialogName = u"dialogRetrievePresetFromHardware";
    static constexpr const char16_t* kAboutDialogName = u"dialogAbout";
    static constexpr const char16_t* kGlobalSettingsDialogName = u"globalEditorControl";
    // The command-line switch that adds "Export Binary Data" to the File
    // menu (case-sensitive, anywhere in the command line).
    static constexpr const char* kBinaryExportSwitch = "-ENABLE_BINARY_EXPORT";
    static constexpr const char16_t* kBinaryExportLabel = u"Export Binary Data";
    // The user settings' key of the folder the open dialog starts in.
    static constexpr const char16_t* kLastFolderKey = u"PresetLastFolderPath";
    static constexpr const char16_t* kUserPresetExtension = u"VelunarPro49UserPreset";
    static constexpr const char16_t* kDawPresetExtension = u"VelunarPro49DawPreset";
    // The message box type of the load and save boxes: OK with the error
    // icon.
    static constexpr uint32_t kErrorBoxType = 0x10;

    LDeviceView(const SV::RCPtr<SV::LControl>& parent, const SV::WideString& name);

    // Both faces have a GetParent: unqualified calls mean the control's.
    using SV::LControl::GetParent;

    // --- The device view's own operations -----------------------------------

    virtual SV::RCPtr<LStatusView> GetStatusView();
    // True; nothing calls it.
    virtual bool ReservedQuery(int32_t first, int32_t second);
    // "VelunarPro49DawPreset" while the DAW page is shown, else
    // "VelunarPro49UserPreset".
    virtual SV::WideString GetPresetFileExtension();
    // "CONTROL_PANEL_SETTINGS_FILTER_SEGMENT_1", the extension, ")|*.", the
    // extension and "CONTROL_PANEL_SETTINGS_FILTER_SEGMENT_2" (application
    // strings).  The flag is not used.
    virtual SV::WideString GetPresetFileFilter(bool flag);
    // "*." and the extension.
    virtual SV::WideString GetPresetFilePattern();
    // The open dialog, then the page's preset manager loads the file and a
    // failure shows its box (see LoadResultMessageKey).  E_FAIL without a
    // dialog (cancelled); else the load's result.
    virtual SV::SVRESULT LoadPresetFromFile();
    // The save dialog, then the page's preset manager writes the file; a
    // failed write shows the save-failure box.  E_FAIL without a dialog
    // (cancelled, nothing shown); else the save's result.
    virtual SV::SVRESULT SavePresetToFile();
    // The save dialog on the current file dialog (it opens where the last
    // dialog of this run chose a file, or in the stored folder before any).
    // 0 with path set (the file system's bytes, as the dialog gave them),
    // or the dialog's failure.
    virtual SV::SVRESULT ShowSaveDialog(std::string& path);
    // A new file dialog in the stored "PresetLastFolderPath" (the documents
    // folder when none is stored); on success path is the chosen file (the
    // file system's bytes) and its folder is stored (and the user settings
    // saved).  0 or the dialog's failure.
    virtual SV::SVRESULT ShowOpenDialog(std::string& path);

    // --- LControl ---------------------------------------------------------------

    // In this order: the scroll view's step (a failure is returned at once);
    // the handler table (throws "Failed Result" E_OUTOFMEMORY without one);
    // the file dialog in the stored folder; the status object and the two
    // preset managers with their exclusion lists; the menu bar (a sibling
    // "mainMenu") made to ask this view for item states, with the export
    // item added to the File menu under the command-line switch; the MIDI
    // manager's polling resumed; the client extent made to follow the view.
    SV::SVRESULT Initialize() override;
    // Registers the commands (below) with the tree's root window, and the
    // four preset commands also with the default centre; then the control's
    // step.
    SV::SVRESULT OnAttachToRoot() override;
    // Drops the commands registered with the root window being left; then
    // the control's step.
    SV::SVRESULT OnDetachFromRoot() override;
    // Send and retrieve: enabled while the MIDI manager is connected; load,
    // save and export: enabled except on the global page; 0.  Any other
    // item: untouched, 1.
    SV::SVRESULT GetMenuItemState(const SV::RCPtr<SV::LMenuDescriptor>& menu,
                                  const SV::RCPtr<SV::LMenuItemDescriptor>& item, SV::NotificationId itemId,
                                  bool& enabled) override;

    // --- IDevice -------------------------------------------------------------------

    // The pages' modules; empty when a control is missing or is not one.
    using IDevice::GetUserPreset;
    SV::RCPtr<IUserPreset> GetUserPreset() override;
    using IDevice::GetDawPreset;
    SV::RCPtr<IDawPreset> GetDawPreset() override;
    using IDevice::GetGlobalPreset;
    SV::RCPtr<IGlobalPreset> GetGlobalPreset() override;

    // --- Notifications -----------------------------------------------------------

    // The control's table, the scroll view's, then (once created) the
    // device view's own.
    int ReceiveNotification(const SV::RCPtr<SV::LNotificationDistributor>& sender,
                            const SV::RCPtr<SV::LNotification>& notification) override;
    int UnregisterNotification(const SV::RCPtr<SV::LNotificationDistributor>& distributor,
                               const char16_t* idText) override;

    // --- Commands (each handler answers 1 and ignores the result) ---------------

    // By the page shown: the page's range given to the MIDI manager, then on
    // the user page the send (retrieve) dialog, on the DAW and global pages
    // the transfer at once (location -1).  No page: nothing.  The result
    // (E_FAIL for no page; the dialog's or the transfer's otherwise).
    SV::SVRESULT OnSendPreset();
    SV::SVRESULT OnRetrievePreset();
    // The page's binary export (the user page's with location 0); nothing
    // (E_FAIL) on any other page.
    SV::SVRESULT OnExportBinaryData();
    // The user guide (program folder, "/", "USER_GUIDE_FILE_NAME") given to
    // the desktop's opener; when it cannot be opened, the failure box.
    SV::SVRESULT OnOpenUserGuide();
    // Creates the skin's control of that name and runs it modally when it
    // is a dialog: the dialog's result; E_FAIL (nothing run) otherwise.
    SV::SVRESULT RunDialog(const char16_t* skinName);

    int OnSendPresetCommand(const SV::RCPtr<SV::LNotificationDistributor>& sender,
                            const SV::RCPtr<SV::LNotification>& notification);
    int OnRetrievePresetCommand(const SV::RCPtr<SV::LNotificationDistributor>& sender,
                                const SV::RCPtr<SV::LNotification>& notification);
    int OnLoadPresetFromFileCommand(const SV::RCPtr<SV::LNotificationDistributor>& sender,
                                    const SV::RCPtr<SV::LNotification>& notification);
    int OnSavePresetToFileCommand(const SV::RCPtr<SV::LNotificationDistributor>& sender,
                                  const SV::RCPtr<SV::LNotification>& notification);
    // Posts "NID_APP_EXIT_REQ" (no parameter) to the default centre.
    int OnExitCommand(const SV::RCPtr<SV::LNotificationDistributor>& sender,
                      const SV::RCPtr<SV::LNotification>& notification);
    int OnAboutCommand(const SV::RCPtr<SV::LNotificationDistributor>& sender,
                       const SV::RCPtr<SV::LNotification>& notification);
    int OnOpenUserGuideCommand(const SV::RCPtr<SV::LNotificationDistributor>& sender,
                               const SV::RCPtr<SV::LNotification>& notification);
    int OnGlobalSettingsCommand(const SV::RCPtr<SV::LNotificationDistributor>& sender,
                                const SV::RCPtr<SV::LNotification>& notification);
    int OnExportBinaryDataCommand(const SV::RCPtr<SV::LNotificationDistributor>& sender,
                                  const SV::RCPtr<SV::LNotification>& notification);

    // --- Readers ---------------------------------------------------------------

    // The child "tabControl" as a tab control, or null.
    SV::RCPtr<SV::LTabControl> GetTabControl() const;
    // The selected tab's name; empty without a tab control or selection.
    SV::WideString GetSelectedPageName() const;
    // The page shown as a PresetKind (-1 none, 0 user, 1 DAW, 2 global).
    int32_t GetShownPresetKind() const;
    // The preset manager the page shown loads and saves through: the DAW
    // page's on the DAW page, the user page's on every other.
    const SV::RCPtr<SV::LPresetManager>& GetPageManager() const;
    const SV::RCPtr<SV::LPresetManager>& GetUserPresetManager() const noexcept { return userPresetManager; }
    const SV::RCPtr<SV::LPresetManager>& GetDawPresetManager() const noexcept { return dawPresetManager; }
    const SV::RCPtr<SV::LFileDialog>& GetFileDialog() const noexcept { return fileDialog; }
    const SV::RCPtr<SV::LNotificationHandler<LDeviceView>>& GetCommandHandler() const noexcept
    {
        return handler;
    }

    // The application-string key of a load result's box: -1 older, -2
    // newer, -3 corrupt, -4 wrong device, -5 translation failure; null for
    // any other result (no box).
    static const char16_t* LoadResultMessageKey(int32_t result) noexcept;
    // Whether the command line carries the binary-export switch.
    static bool HasBinaryExportSwitch(const SV::NarrowString& commandLine);
    // The PresetKind of a page name (-1 for any other name).
    static int32_t PresetKindOfPage(const SV::WideString& pageName);

protected:
    ~LDeviceView() override;

private:
    // The stored open-dialog folder, the documents folder by default.
    SV::WideString ReadLastFolder() const;
    // The sibling "mainMenu": asks this view for item states; with the
    // switch, the File menu gets a separator and the export item.
    void HookMainMenu();
    // Gives the MIDI manager the page's id block; false for no page.
    bool SetTransferRange(int32_t kind);

    SV::RCPtr<SV::LNotificationHandler<LDeviceView>> handler;
    SV::RCPtr<LStatusView> statusView;
    SV::RCPtr<SV::LPresetManager> userPresetManager;
    SV::RCPtr<SV::LPresetManager> dawPresetManager;
    SV::RCPtr<SV::LFileDialog> fileDialog;
};

// The create function of "PresetEditor.MainControl.DeviceView".
void CreateDeviceView(SV::RCPtr<SV::LControl>& out, const SV::RCPtr<SV::LControl>& parent,
                      const SV::RCPtr<SV::LControlDescriptor>& descriptor);
