// LApplicationBase: the framework application made concrete for this
// program on Linux.
//
// It sits on the platform application (LPlatformApp: clock, key state,
// message boxes, system font, work area, cursors by name, the message loop)
// and adds what needs the program itself:
//   - the company, product and version names from the program's version
//     block (Version);
//   - the folders by folder id (program, resources "::", all-users and
//     per-user settings, documents);
//   - the settings manager that holds the property-list settings files;
//   - the MFC-style profile (the key file under the per-user settings
//     folder) that keeps the main window's placement;
//   - the exit request: the framework's handling, then the main window is
//     closed and the message loop ends;
//   - the root windows and the main window (ApplicationRootWindows.cpp).
//
// One application exists while the program runs (ProgramHost).  User-
// interface thread only, unless an operation says otherwise.
#pragma once

#include "framework/controlbase/FrameworkApp.h"
#include "framework/objectbase/String.h"
#include "framework/runtime/IniFileManager.h"
#include "editor/services/EditorServices.h"
#include "platform/window/PlatformApp.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace SV
{

class LControl;
class LControlFactory;
class LProfile;
class LStringTable;

namespace Platform
{
class OSWindow;
}


// Where the application finds its folders; tests give their own.
struct ApplicationFolders
{
    // Empty: the system's (the XDG folders, /proc/self/exe).
    std::string program;
    std::string userConfigBase;
    std::string allUsersConfigBase;
    std::string documents;
};

class LApplicationBase : public LPlatformApp
{
public:
    // commandLine is the whole process command line as UTF-8; languageId -1
    // is the user's.
    LApplicationBase(const RCPtr<LControlFactory>& controlFactory, const RCPtr<LStringTable>& frameworkStrings,
                     const NarrowString& commandLine, int32_t languageId = -1);

    // From the program's version block.
    WideString GetCompanyName() override;
    WideString GetProductName() override;
    WideString GetVersionString() override;
    // The product name.
    WideString GetApplicationName() override;

    // The folder of a FolderId (0..4), as UTF-8 widened; an empty text when
    // the system gives no base folder.  Another id throws "Out of Range"
    // ("Unknown Path ID.").
    WideString GetFolder(int32_t folderId) override;

    using LPlatformApp::GetIniFileManager;
    IIniFileManager* GetIniFileManager() const override;

    // The framework start-up of the platform application, with the window
    // class name stored first; E_FAIL when it fails.
    SVRESULT RunApplicationStartup() override;
    // The framework's shut-down; 0.
    SVRESULT RunApplicationShutdown() override;

    // The exit request, once the framework has handled it (the other root
    // windows asked to close): the main window is closed, then the message
    // loop ends; both after the events already waiting.
    void OnExitRequest() override;

    // The profile of the program (the main window's placement); made on
    // first use under the per-user settings folder.
    LProfile& GetProfile();

    // Where the folders come from (tests; call before the first GetFolder).
    void SetFolders(const ApplicationFolders& folders);
    const ApplicationFolders& GetFolders() const noexcept { return folders; }

    // Where the embedded resources are: "::".
    static const WideString& GetResourceFolderName();

    // ---- Root windows and the main window (ApplicationRootWindows.cpp) ----
    //
    // The window class name: the same text for the program's life; it names
    // the single-instance lock and socket, the main window's class and the
    // profile section of the window placement.
    static const WideString& GetWindowClassName();

    // The main window of the current skin's main control, its icon set and
    // its placement restored; the renderer's result.
    SVRESULT CreateMainWindow(int32_t rendererType) override;

    // A hidden root window for control (or, without one, a new control of
    // the skin's named skinControlName) at the control's place over the
    // active (else the first) root window, kept inside the work area, its
    // client area the control's size: separate (no owner; resizable unless
    // the control's layout is of fixed size) or owned (a dialog, never
    // resizable).  The new root window's index, or E_FAIL (no root window
    // to open over; a host window, as this program is never hosted).
    // Throws "Runtime Error" when a separate window's control has no
    // descriptor.
    int32_t CreateRootWindow(const RCPtr<LControl>& control, bool separate, bool systemMenu, bool minimizeBox,
                             bool maximizeBox, void* hostWindow, const WideString& skinControlName);

    // CreateRootWindow with the control, separate, with a system menu.
    SVRESULT OpenRootWindow(const RCPtr<LControl>& control) override;

    // A dialog window for control over the active root window, run modally;
    // its result, or E_FAIL.
    int32_t DoModal(const RCPtr<LControl>& control) override;

    // Applies the saved placement "WP" to the main window and keeps it on
    // the desktop.
    void RestoreWindowPlacement();

    // The program's icon (an opaque platform handle; null when none).
    void* GetApplicationIcon();

    // The main window; null before CreateMainWindow and after it closed.
    Platform::OSWindow* GetMainWindow() const noexcept { return mainWindow; }

    // Closes the main window (the exit request): saves its placement and
    // destroys it.  Nothing without one.
    void CloseMainWindow();

    // A second start handed its command line over (UTF-8, read up to its
    // first zero byte and never beyond its end), with the launcher's startup
    // id where it was given one: the main window comes to the front,
    // restored when minimised, with the window last opened over it on top,
    // both with the launcher's time (see OSWindow::BringToFront); the
    // launcher's start is then complete.  The command line goes to
    // ProcessCommandLine only while the main window takes input (no dialog
    // runs its modal loop).
    void HandOffCommandLine(std::string_view commandLine, std::string_view startupId = {});

protected:
    Platform::OSWindow* mainWindow = nullptr;
    // ---- end of the root windows and the main window ----

protected:
    ~LApplicationBase() override;

private:
    ApplicationFolders folders;
    // The settings files (made by the constructor).
    RCPtr<LIniFileManager> settings;
    std::unique_ptr<LProfile> profile;
};

} // namespace SV
