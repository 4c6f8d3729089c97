// LFrameworkApp: the framework's application object, one per process.
//
// It owns the control factory, the framework and application string tables,
// the list of root windows, the application-wide hot keys, the clipboard
// service and the default font, and offers through one table of 47 virtual
// operations every service framework code needs from the application.  The
// operations the framework leaves pure are supplied by the program's
// application class (and, in tests, by a test application).
//
// The constructor makes the object reachable through GetFrameworkApp(); the
// destructor clears that pointer.  User-interface thread only.
#pragma once

#include "framework/containers/RCPtrArray.h"
#include "framework/controlbase/VirtualKey.h"
#include "framework/controlbase/WindowOSServices.h"
#include "framework/objectbase/Exception.h"
#include "framework/objectbase/RefCountedObject.h"
#include "framework/objectbase/String.h"
#include "framework/runtime/Geometry.h"
#include "framework/runtime/IniFileManager.h"
#include "framework/runtime/NotificationClient.h"
#include "framework/skin/ControlDescriptor.h"

#include <cstdint>
#include <span>

namespace SV
{

class LClipboard;
class LControl;
class LControlFactory;
class LFont;
class LGlobalHotKeyManager;
class LMeasurementRenderer;
class LRootWindow;
class LStringTable;

// The local time as eight integers: year, month, day of week, day, hour,
// minute, second, milliseconds.
struct LocalTime
{
    int32_t year = 0;
    int32_t month = 0;
    int32_t dayOfWeek = 0;
    int32_t day = 0;
    int32_t hour = 0;
    int32_t minute = 0;
    int32_t second = 0;
    int32_t milliseconds = 0;
};

// A skin class name with the create function of the class it builds.
struct ControlTypeName
{
    const char16_t* name;
    ControlCreateFunction create;
};

class LFrameworkApp : public LNotificationClient
{
public:
    // Stores the factory, the command line and the framework strings,
    // becomes the process-wide application, creates the hot-key manager (on
    // the default notification centre's posting receiver), and takes the
    // application string table from the factory.
    LFrameworkApp(const RCPtr<LControlFactory>& controlFactory, const RCPtr<LStringTable>& frameworkStrings,
                  const NarrowString& commandLine);

    LFrameworkApp(const LFrameworkApp&) = delete;
    LFrameworkApp& operator=(const LFrameworkApp&) = delete;

    // --- The table of virtual operations, in order --------------------------------

    // Acts on "NID_APP_EXIT_REQ".
    int ReceiveNotification(const RCPtr<LNotificationDistributor>& sender,
                            const RCPtr<LNotification>& notification) override;
    int UnregisterNotification(const RCPtr<LNotificationDistributor>& distributor,
                               const char16_t* idText) override;
    virtual SVRESULT PreStartup(const NarrowString& commandLine);
    virtual SVRESULT PostStartup(const NarrowString& commandLine);
    // The command line a second instance hands over.
    virtual SVRESULT ProcessCommandLine(const WideString& commandLine);
    // Redraws the first window, runs the message loop (an exception shows
    // the start-up error and posts the exit request), then one pump pass.
    virtual bool Startup();
    virtual bool IsExiting();
    virtual WideString GetCompanyName() = 0;
    virtual WideString GetProductName() = 0;
    virtual WideString GetVersionString() = 0;
    virtual WideString GetSettingsVersion() = 0;
    virtual WideString GetApplicationName() = 0;
    virtual WideString GetMainControlName() = 0;
    virtual CursorHandle LoadCursor(const WideString& cursorName) = 0;
    // The framework's status bar (a control), or null.  The framework's
    // answer (StatusBar.cpp) is GetFrameworkStatusBar.
    virtual RCPtr<LControl> GetStatusBar();
    virtual int32_t GetLanguageId() = 0;
    // Face, size in points and style of the system font; negative on
    // failure.
    virtual SVRESULT GetSystemFont(WideString& face, float& size, int32_t& style) = 0;
    // The desktop work area.
    virtual RectL GetWorkArea() = 0;
    virtual WideString GetFolder(int32_t folderId) = 0;
    // The first root window's renderer; without root windows the fallback
    // (null unless set).
    virtual RCPtr<LMeasurementRenderer> GetRenderer();
    virtual int32_t GetCurrentSkinIndex();
    virtual SVRESULT SetSkin(int32_t skinIndex);
    // Seconds.
    virtual double GetTime() = 0;
    // Milliseconds.
    virtual uint32_t GetTickCount() = 0;
    virtual void GetLocalTime(LocalTime& time) = 0;
    virtual void GetKeyState(int32_t virtualKey, bool& down, bool& toggled) = 0;
    virtual int32_t MessageBox(const WideString& text, const WideString& caption, uint32_t type) = 0;
    // Appends the window unless present; its index either way.
    virtual int32_t AddRootWindow(const RCPtr<LRootWindow>& window);
    // Removes it; a negative result when absent.
    virtual SVRESULT RemoveRootWindow(const RCPtr<LRootWindow>& window);
    // Calls the second GetIniFileManager.
    virtual IIniFileManager* GetIniFileManager();
    virtual IIniFileManager* GetIniFileManager() const = 0;
    // 0 all users, 1 this user; 0 when none.
    virtual IniFileHandle GetIniFile(int32_t kind) = 0;
    virtual RCPtr<LControl> CreateControl(const WideString& skinName) = 0;
    virtual int32_t DoModal(const RCPtr<LControl>& control) = 0;
    virtual SVRESULT OpenRootWindow(const RCPtr<LControl>& control) = 0;
    virtual void ShowCursor(bool show) = 0;
    virtual SVRESULT SetCursorPos(const PointT<int32_t>& screenPoint) = 0;
    // The pointer in screen coordinates.
    virtual PointT<int32_t> GetCursorPosition();
    // Bit 0 left, 1 middle, 2 right.
    virtual uint32_t GetMouseButtons();
    // One pass of the idle pump; true when something is still waiting.
    virtual bool ProcessNotifications(bool idle);
    virtual int32_t GetRendererType() = 0;
    virtual SVRESULT OnPowerBroadcast(uintptr_t wParam, intptr_t lParam) = 0;
    virtual SVRESULT CreateMainWindow(int32_t rendererType) = 0;
    // The framework's part of start-up: the start-up control types first
    // (a failed registration fails the start-up), then the hot keys, the
    // clipboard and the saved skin.
    virtual SVRESULT RunApplicationStartup();
    virtual void OnBeforeMessageLoop();
    virtual SVRESULT RunMessageLoop() = 0;
    // Drops the factory, the hot keys and the clipboard.
    virtual SVRESULT RunApplicationShutdown();

    // --- Non-virtual operations ----------------------------------------------------

    // The last root window whose platform window is active; null when none.
    RCPtr<LRootWindow> GetActiveRootWindow();
    // Index in the list (searching from the end); -1 when absent.
    int32_t FindRootWindow(const RCPtr<LRootWindow>& window) const;
    // The folder of the program's executable: GetFolder (0).
    WideString GetProgramFolder();

    // Status texts (StatusBar.cpp).  E_FAIL without root windows or without
    // a status bar (GetStatusBar null or not an LStatusBar); otherwise the
    // status bar's SetTextNow (immediate) or PostText, and its answer.
    SVRESULT SetStatusText(const WideString& text, bool immediate);
    // SetStatusText with the status bar's default text.
    SVRESULT RefreshStatusText(bool immediate);

    const RCPtr<LControlFactory>& GetControlFactory() const noexcept { return controlFactory; }
    const NarrowString& GetCommandLine() const noexcept { return commandLine; }
    const RCPtrArray<LRootWindow, 1, 0>& GetRootWindows() const noexcept { return rootWindows; }
    const RCPtr<LStringTable>& GetFrameworkStrings() const noexcept { return frameworkStrings; }
    const RCPtr<LStringTable>& GetApplicationStrings() const noexcept { return applicationStrings; }
    const RCPtr<LFont>& GetDefaultFont() const noexcept { return defaultFont; }
    void SetDefaultFont(const RCPtr<LFont>& font);
    const RCPtr<LGlobalHotKeyManager>& GetHotKeyManager() const noexcept { return hotKeyManager; }
    // The clipboard service (made by the constructor, initialised by
    // RunApplicationStartup, dropped by RunApplicationShutdown).
    const RCPtr<LClipboard>& GetClipboard() const noexcept { return clipboard; }
    void SetClipboard(const RCPtr<LClipboard>& service);

    // The renderer GetRenderer answers without root windows.
    static void SetFallbackRenderer(const RCPtr<LMeasurementRenderer>& renderer);

    // The control types RunApplicationStartup registers first, in order: the
    // framework's own classes (GetFrameworkControlTypes), which live in the
    // standard controls above this library and are handed down by whoever
    // makes the application (the platform application does so itself).  The
    // rows must outlive the application.  None unless set.
    void SetStartupControlTypes(std::span<const ControlTypeName> types) noexcept
    {
        startupControlTypes = types;
    }
    std::span<const ControlTypeName> GetStartupControlTypes() const noexcept { return startupControlTypes; }

protected:
    // Removes the registrations, releases the notification-centre manager,
    // switches pooling off, clears the process-wide pointer, then releases
    // the members.
    ~LFrameworkApp() override;

    // Members, in declaration order.
    RCPtr<LControlFactory> controlFactory;
    NarrowString commandLine;
    RCPtrArray<LRootWindow, 1, 0> rootWindows;
    RCPtr<LStringTable> frameworkStrings;
    RCPtr<LStringTable> applicationStrings;
    uint8_t exiting = 0;
    RCPtr<LFont> defaultFont;

    RCPtr<LGlobalHotKeyManager> hotKeyManager;
    RCPtr<LClipboard> clipboard;

    // Handed down by the application's maker (SetStartupControlTypes).
    std::span<const ControlTypeName> startupControlTypes;

private:
    // Names this application's message box, framework strings and default
    // font as the renderers' services.
    static void InstallRenderServices();
};

// The process-wide application; null when there is none.
LFrameworkApp* GetFrameworkApp() noexcept;

// The application's clock: GetTime in seconds, GetTickCount in
// milliseconds; 0 without an application.
double GetAppTime();
uint32_t GetAppTickCount();

// The application's control factory; null without an application.
LControlFactory* GetAppControlFactory() noexcept;

// Registers the names on the factory in order; a name registered before
// keeps its function.  0, or the first failed registration's result.
SVRESULT RegisterControlTypes(LControlFactory& factory, std::span<const ControlTypeName> types);

} // namespace SV
