// The application and the platform window used where there is no real
// window: the skin-render tool, the benchmarks, the fuzz harnesses and the
// tests.
//
// LHeadlessApp answers every operation LFrameworkApp leaves pure with a
// fixed value: the names and the desktop given to its constructor, Arial as
// the system font, a clock that stands at 0, no keys down, no settings
// file, no cursor, and no windows of its own (opening one fails).  Controls
// are built by the factory's CreateNamedControl.  A subclass overrides what
// it needs to answer differently (a test's clock, for instance).  Its
// start-up registers no control type unless one is handed down
// (SetStartupControlTypes): the standard controls live above this library,
// so a tool or test that wants them passes GetFrameworkControlTypes.
//
// NullWindowServices is a platform window that is only a client area: every
// operation succeeds and changes nothing, except that a resizable one takes
// the size SetClientRect gives.  Its few answers that the framework acts on
// (client area, screen position, activity, focus, pointer) are plain fields.
#pragma once

#include "framework/controlbase/FrameworkApp.h"
#include "framework/controlbase/WindowOSServices.h"
#include "framework/objectbase/String.h"
#include "framework/runtime/Geometry.h"
#include "framework/skin/ControlFactory.h"

#include <cstdint>

namespace SV
{

// What a headless application calls itself and the desktop it reports.
struct HeadlessAppSetup
{
    NarrowString commandLine = NarrowString();
    WideString companyName = WideString();
    WideString productName = WideString();
    WideString applicationName = WideString();
    WideString mainControlName = WideString();
    WideString versionString = WideString(u"1");
    // GetWorkArea's answer.
    RectL workArea = RectL(0, 0, 1920, 1040);
    // The size in points of the system font (Arial, regular).
    float systemFontSize = 9.0f;
};

class LHeadlessApp : public LFrameworkApp
{
public:
    LHeadlessApp(const RCPtr<LControlFactory>& factory, const HeadlessAppSetup& setup,
                 const RCPtr<LStringTable>& frameworkStrings = nullptr);

    WideString GetCompanyName() override;
    WideString GetProductName() override;
    // "1" unless set.
    WideString GetVersionString() override;
    // "1".
    WideString GetSettingsVersion() override;
    WideString GetApplicationName() override;
    WideString GetMainControlName() override;
    // No cursor (0).
    CursorHandle LoadCursor(const WideString& cursorName) override;
    // 0x0409.
    int32_t GetLanguageId() override;
    // Arial, the set size, regular; S_OK.
    SVRESULT GetSystemFont(WideString& face, float& size, int32_t& style) override;
    RectL GetWorkArea() override;
    // Empty.
    WideString GetFolder(int32_t folderId) override;
    // 0.
    double GetTime() override;
    // 0.
    uint32_t GetTickCount() override;
    // All zero.
    void GetLocalTime(LocalTime& time) override;
    // Neither down nor toggled.
    void GetKeyState(int32_t virtualKey, bool& down, bool& toggled) override;
    // Shows nothing; 1 (OK).
    int32_t MessageBox(const WideString& text, const WideString& caption, uint32_t type) override;
    using LFrameworkApp::GetIniFileManager;
    // None.
    IIniFileManager* GetIniFileManager() const override;
    // None.
    IniFileHandle GetIniFile(int32_t kind) override;
    // The factory's CreateNamedControl, outside any root window.
    RCPtr<LControl> CreateControl(const WideString& skinName) override;
    // 0.
    int32_t DoModal(const RCPtr<LControl>& control) override;
    // E_FAIL: there are no windows to open.
    SVRESULT OpenRootWindow(const RCPtr<LControl>& control) override;
    void ShowCursor(bool show) override;
    // E_FAIL.
    SVRESULT SetCursorPos(const PointT<int32_t>& screenPoint) override;
    // kRendererTypeGDI.
    int32_t GetRendererType() override;
    // S_OK.
    SVRESULT OnPowerBroadcast(uintptr_t wParam, intptr_t lParam) override;
    // E_FAIL.
    SVRESULT CreateMainWindow(int32_t rendererType) override;
    // Returns at once; S_OK.
    SVRESULT RunMessageLoop() override;

protected:
    ~LHeadlessApp() override = default;

private:
    HeadlessAppSetup answers;
};

class NullWindowServices : public IWindowOSServices
{
public:
    NullWindowServices(int32_t width, int32_t height) : client(0, 0, width, height) {}

    // GetClientRect's answer.
    RectL client;
    // SetClientRect makes client its width and height (else it is ignored).
    bool resizable = false;
    // Where the client area's origin is on the screen.
    PointT<int32_t> screenOrigin{0, 0};
    bool active = true;
    bool focused = true;
    // GetCursorPos's answer, in client coordinates.
    PointT<int32_t> pointer{0, 0};

    SVRESULT SetTitle(const WideString&) override { return S_OK; }
    SVRESULT InvalidateAll() override { return S_OK; }
    SVRESULT InvalidateRect(int32_t, int32_t, int32_t, int32_t) override { return S_OK; }
    SVRESULT GetClientRect(RectL& rect) override
    {
        rect = client;
        return S_OK;
    }
    PointT<int32_t> ScreenToClient(const PointT<int32_t>& p) override
    {
        return PointT<int32_t>(p.x - screenOrigin.x, p.y - screenOrigin.y);
    }
    PointT<int32_t> ClientToScreen(const PointT<int32_t>& p) override
    {
        return PointT<int32_t>(p.x + screenOrigin.x, p.y + screenOrigin.y);
    }
    SVRESULT SetClientRect(int32_t, int32_t, int32_t width, int32_t height) override
    {
        if (resizable)
            client = RectL(0, 0, width, height);
        return S_OK;
    }
    bool Show(int32_t) override { return true; }
    SVRESULT UpdateNow() override { return S_OK; }
    SVRESULT BringToTop() override { return S_OK; }
    SVRESULT SetTopMost(bool) override { return S_OK; }
    SVRESULT EndModal(int32_t) override { return S_OK; }
    int32_t RunModalLoop() override { return 0; }
    bool IsModal() override { return false; }
    bool IsActive() override { return active; }
    bool HasFocus() override { return focused; }
    SVRESULT SetFocus() override { return S_OK; }
    CursorHandle SetCursor(CursorHandle cursor) override { return cursor; }
    PointT<int32_t> GetCursorPos() override { return pointer; }
    uint32_t GetMouseButtons() override { return 0; }
    void* GetHWND() override { return nullptr; }
    SVRESULT SetTextInputActive(bool, LControl*) override { return S_OK; }
};

// Registers every class name that the factory's skins use with one create
// function, so that any skin can be built without the classes' own code (the
// skin-render tool and the skin fuzz target build every control as a plain
// one).  Names already registered keep their function.
void RegisterEverySkinClass(LControlFactory& factory, ControlCreateFunction create);

} // namespace SV
