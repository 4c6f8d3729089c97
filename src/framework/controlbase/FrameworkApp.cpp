// LFrameworkApp: the process-wide application object.
#include "framework/controlbase/FrameworkApp.h"

#include "framework/controlbase/BusyCursor.h"
#include "framework/controlbase/Clipboard.h"
#include "framework/controlbase/Control.h"
#include "framework/controlbase/HotKeys.h"
#include "framework/controlbase/RootWindow.h"
#include "framework/render/Font.h"
#include "framework/render/RenderServices.h"
#include "framework/render/Renderer.h"
#include "framework/runtime/DebugOutput.h"
#include "framework/runtime/NotificationCenter.h"
#include "framework/skin/ControlFactory.h"

#include <algorithm>
#include <exception>
#include <ostream>

namespace SV
{

namespace
{

// Not an owning pointer. The constructor sets it unconditionally, so the application made last is
// the one found; the destructor clears it only while it still names that object. It is null
// outside that span, which is why the functions below test it before each use.
LFrameworkApp* gApplication = nullptr;

// Never destroyed: no behaviour depends on the order of static destruction.
RCPtr<LMeasurementRenderer>& FallbackRenderer()
{
    // The holder is made on the first call and contains null until SetFallbackRenderer assigns
    // one. It is handed out by reference so that the setter and GetRenderer work on the same
    // pointer.
    static RCPtr<LMeasurementRenderer>* const renderer = new RCPtr<LMeasurementRenderer>();
    return *renderer;
}

} // namespace

// Nothing is undone on failure: if the third of five rows fails, the first two are not taken back
// and the last two are not tried. An empty span gives S_OK.
SVRESULT RegisterControlTypes(LControlFactory& factory, std::span<const ControlTypeName> types)
{
    for (const ControlTypeName& type : types)
    {
        const SVRESULT registered = factory.RegisterControl(WideString(type.name), type.create);
        if (IsFailedResult(registered))
            return registered;
    }
    return S_OK;
}

LFrameworkApp* GetFrameworkApp() noexcept
{
    return gApplication;
}

double GetAppTime()
{
    return gApplication != nullptr ? gApplication->GetTime() : 0.0;
}

uint32_t GetAppTickCount()
{
    return gApplication != nullptr ? gApplication->GetTickCount() : 0u;
}

// The raw pointer adds no reference, so it must not be kept beyond the application's own. It is
// also null once RunApplicationShutdown has dropped the factory, even though the application still
// exists.
LControlFactory* GetAppControlFactory() noexcept
{
    return gApplication != nullptr ? gApplication->GetControlFactory().Get() : nullptr;
}

// Static, so it can be called before an application exists. Passing null takes the fallback away
// again.
void LFrameworkApp::SetFallbackRenderer(const RCPtr<LMeasurementRenderer>& renderer)
{
    FallbackRenderer() = renderer;
}

LFrameworkApp::LFrameworkApp(const RCPtr<LControlFactory>& factory, const RCPtr<LStringTable>& strings,
                             const NarrowString& arguments)
    : controlFactory(factory), commandLine(arguments), frameworkStrings(strings)
{
    // Set before the render services are installed, since their functions find the application
    // through this pointer and not through a captured one.
    gApplication = this;
    exiting = 0;
    const RCPtr<LNotificationCenter> center = GetNotificationCenter();
    RCPtr<LNotificationReceiver> receiver;
    if (center)
        receiver = center->GetPostingReceiver();
    // Without a default notification centre the receiver is still null here, and the manager is
    // created with that null receiver.
    hotKeyManager = LGlobalHotKeyManager::Create(receiver, &LKeyParam::CreateHotKeyParam);
    clipboard = LClipboard::Create();
    if (controlFactory)
        applicationStrings = controlFactory->GetApplicationStringTable();
    InstallRenderServices();
}

// The three functions capture nothing and look the application up on every call. They therefore
// follow gApplication and answer with a neutral value when it is null, instead of reaching into a
// destroyed object.
void LFrameworkApp::InstallRenderServices()
{
    // The renderers reach the application through these while it lives.
    RenderServices::SetMessageBoxProvider(
        [](const WideString& text, const WideString& caption, uint32_t type) -> int32_t
        {
            LFrameworkApp* app = GetFrameworkApp();
            return app != nullptr ? app->MessageBox(text, caption, type) : 1;
        });
    RenderServices::SetFrameworkStringsProvider(
        []() -> RCPtr<LStringTable>
        {
            LFrameworkApp* app = GetFrameworkApp();
            return app != nullptr ? app->GetFrameworkStrings() : nullptr;
        });
    RenderServices::SetDefaultFontProvider(
        []() -> RCPtr<LFont>
        {
            LFrameworkApp* app = GetFrameworkApp();
            if (app == nullptr)
                return nullptr;
            // A default font that has been set wins. Otherwise one is built from the system font
            // on each request; it is not stored in defaultFont, so a later SetDefaultFont or
            // SetSkin takes effect on the next request.
            if (app->GetDefaultFont())
                return app->GetDefaultFont();
            WideString face;
            float size = 0.0f;
            int32_t style = 0;
            if (app->GetSystemFont(face, size, style) < 0)
                return nullptr;
            return LFont::GetFont(face, size, style);
        });
}

// Registrations go first, while the notification-centre manager has not yet been released. The
// members are then released in the reverse of their declaration order, the factory last, after the
// windows and string tables.
LFrameworkApp::~LFrameworkApp()
{
    UnregisterAllNotifications();
    LNotificationCenterManager::ReleaseInstance();
    SetNotificationPooling(false);
    // When another application has been constructed meanwhile, the pointer and the render services
    // belong to that one and are left in place.
    if (gApplication == this)
    {
        gApplication = nullptr;
        RenderServices::SetMessageBoxProvider({});
        RenderServices::SetFrameworkStringsProvider({});
        RenderServices::SetDefaultFontProvider({});
    }
    clipboard = nullptr;
    hotKeyManager = nullptr;
    defaultFont = nullptr;
    applicationStrings = nullptr;
    frameworkStrings = nullptr;
    rootWindows.RemoveAll();
    commandLine = NarrowString();
    controlFactory = nullptr;
}

// ---------------------------------------------------------------------------

int LFrameworkApp::ReceiveNotification(const RCPtr<LNotificationDistributor>&,
                                       const RCPtr<LNotification>& notification)
{
    // Interned once, on the first notification, so that every later one costs only a comparison of
    // ids.
    static const NotificationId exitRequest = InternNotificationId(NID_APP_EXIT_REQ);
    if (!notification || notification->GetId() != exitRequest)
        return 0;
    // Set before any window is asked to close, so that IsExiting already answers true to code that
    // runs during RequestClose.
    exiting = 1;
    // Runs from the last window down to index 1 and leaves the first window alone: with three
    // windows, 2 and then 1 are asked, and with a single window none is. Going backwards, a window
    // that leaves the list while closing shifts only entries already visited.
    for (int32_t i = rootWindows.GetCount() - 1; i >= 1; --i)
    {
        if (const RCPtr<LRootWindow> window = rootWindows.GetItem(unsigned(i)))
            window->RequestClose(0);
    }
    return 0;
}

int LFrameworkApp::UnregisterNotification(const RCPtr<LNotificationDistributor>& distributor,
                                          const char16_t* idText)
{
    return LNotificationClient::UnregisterNotification(distributor, idText);
}

SVRESULT LFrameworkApp::PreStartup(const NarrowString&)
{
    return S_OK;
}

SVRESULT LFrameworkApp::PostStartup(const NarrowString&)
{
    return S_OK;
}

SVRESULT LFrameworkApp::ProcessCommandLine(const WideString&)
{
    return S_OK;
}

// The result is that of the last pump pass, whether something is still waiting. It does not tell
// whether the message loop ended through an exception.
bool LFrameworkApp::Startup()
{
    if (rootWindows.GetCount() > 0)
    {
        if (const RCPtr<LRootWindow> first = rootWindows.GetItem(0))
            first->RedrawNow();
    }
    OnBeforeMessageLoop();
    ProcessNotifications(true);
    try
    {
        RunMessageLoop();
    }
    catch (...)
    {
        // Without framework strings both texts stay empty, and the box is shown all the same.
        WideString text;
        WideString caption;
        if (frameworkStrings)
        {
            frameworkStrings->GetString(u"STARTUP_ERROR", text);
            frameworkStrings->GetString(u"STARTUP_ERROR_CAPTION", caption);
        }
        MessageBox(text, caption, 0x10);
        if (const RCPtr<LNotificationCenter> center = GetNotificationCenter())
            center->PostNotification(NID_APP_EXIT_REQ);
    }
    return ProcessNotifications(true);
}

bool LFrameworkApp::IsExiting()
{
    return exiting != 0;
}

// GetStatusBar, SetStatusText and RefreshStatusText are in StatusBar.cpp.

RCPtr<LMeasurementRenderer> LFrameworkApp::GetRenderer()
{
    if (rootWindows.GetCount() > 0)
    {
        if (const RCPtr<LRootWindow>& first = rootWindows.GetItem(0))
            return RCPtr<LMeasurementRenderer>(first->GetRenderer());
    }
    return FallbackRenderer();
}

// Reads the remembered index, not the one the factory is using. It comes back unchecked, so a
// caller must bring it into range, as RunApplicationStartup does. Without a settings file or its
// manager the answer is 0.
int32_t LFrameworkApp::GetCurrentSkinIndex()
{
    const IniFileHandle file = GetIniFile(1);
    IIniFileManager* manager = file != nullptr ? GetIniFileManager() : nullptr;
    if (manager == nullptr)
        return 0;
    int index = 0;
    manager->GetInt(file, u"CurrentSkinIndex", 0, index);
    return index;
}

SVRESULT LFrameworkApp::SetSkin(int32_t skinIndex)
{
    // Only a loaded skin can be made current (and remembered).
    const int32_t skinCount = controlFactory ? controlFactory->GetSkinSet().GetCount() : 0;
    // With three skins, 0 to 2 pass while -1 and 3 are refused. Without a factory the count is 0
    // and every index is refused, which is what lets the code below use controlFactory without a
    // test.
    if (skinIndex < 0 || skinIndex >= skinCount)
    {
        // The skin shown stays (the first one after start-up).
        DebugOutput::Get().Narrow() << "SetSkin: no skin " << skinIndex << " among the " << skinCount
                                    << " loaded; skin " << (controlFactory ? controlFactory->GetCurrentSkinIndex() : 0)
                                    << " stays" << std::endl;
        return E_INVALIDARG;
    }

    // Fetched before anything is changed, so that a failure throws while the previous skin and
    // default font are still in place.
    WideString face;
    float size = 0;
    int32_t style = 0;
    const SVRESULT fontResult = GetSystemFont(face, size, style);
    if (IsFailedResult(fontResult))
        SV_THROW_FAILED_RESULT(fontResult, "SV::LFrameworkApp::SetSkin");
    // GetSkinFont takes no index, so the new skin has to be current before it is asked. The
    // default font is replaced before the windows are visited, so that controls asking for it
    // while being skinned get the new one.
    controlFactory->SetCurrentSkinIndex(skinIndex);
    controlFactory->GetSkinFont(face, size, style);
    defaultFont = LFont::GetFont(face, size, style);

    // The pump the busy indicator runs may add or remove windows: work on
    // the list as it was.
    const RCPtrArray<LRootWindow, 1, 0> windows(rootWindows);
    for (int32_t i = 0; i < windows.GetCount(); ++i)
    {
        const RCPtr<LRootWindow> window = windows.GetItem(unsigned(i));
        if (!window)
            continue;
        BusyCursor busy(WideString(u"Loading Skin..."));
        IWindowOSServices* services = window->GetOSServices();
        // The active window loses focus before its controls are reskinned and gets it back
        // afterwards. The state is noted first because the steps between could change it; a window
        // without a platform window counts as inactive.
        const bool wasActive = services != nullptr && services->IsActive();
        if (wasActive)
            window->OnKillFocus();
        if (window->GetRootControl())
            controlFactory->ApplySkinToControl(window->GetRootControl());
        // Only the size of the screen rectangle is used, as Invalidate is given client
        // coordinates: an 800 by 600 client area at (200, 150) on the screen is invalidated as (0,
        // 0, 800, 600).
        const RectL client = window->GetClientRectOnScreen();
        window->Invalidate(RectL(0, 0, client.width, client.height));
        if (wasActive)
            window->RestoreFocus();
    }

    // Remembered last, so an exception on the way leaves the stored index as it was. A missing
    // file or manager does not fail the call; the skin is then just not remembered.
    const IniFileHandle file = GetIniFile(1);
    if (file != nullptr)
    {
        if (IIniFileManager* manager = GetIniFileManager())
            manager->SetInt(file, u"CurrentSkinIndex", skinIndex);
    }
    return S_OK;
}

int32_t LFrameworkApp::AddRootWindow(const RCPtr<LRootWindow>& window)
{
    const int32_t index = FindRootWindow(window);
    if (index >= 0)
        return index;
    return rootWindows.AddItem(window);
}

SVRESULT LFrameworkApp::RemoveRootWindow(const RCPtr<LRootWindow>& window)
{
    const int32_t index = FindRootWindow(window);
    // The -1 from FindRootWindow doubles as the negative result. On success the count of removed
    // items is turned into S_OK.
    if (index < 0)
        return index;
    const int removed = rootWindows.RemoveItems(unsigned(index), 1);
    return removed < 0 ? SVRESULT(removed) : S_OK;
}

IIniFileManager* LFrameworkApp::GetIniFileManager()
{
    // The cast selects the const overload, which the application class supplies. Without it this
    // function would call itself without end.
    return static_cast<const LFrameworkApp*>(this)->GetIniFileManager();
}

PointT<int32_t> LFrameworkApp::GetCursorPosition()
{
    if (const RCPtr<LRootWindow> active = GetActiveRootWindow())
    {
        // Needs no null test: GetActiveRootWindow returns only windows whose platform services
        // exist.
        IWindowOSServices* services = active->GetOSServices();
        return services->ClientToScreen(active->GetCursorPosition());
    }
    // No active window: the pointer as the first window with a platform
    // window sees it, in screen coordinates.
    for (int32_t i = 0; i < rootWindows.GetCount(); ++i)
    {
        const RCPtr<LRootWindow>& window = rootWindows.GetItem(unsigned(i));
        if (window && window->GetOSServices() != nullptr)
        {
            IWindowOSServices* services = window->GetOSServices();
            return services->ClientToScreen(services->GetCursorPos());
        }
    }
    return PointT<int32_t>(0, 0);
}

// An active window answers from its own state; otherwise the key states are combined, left and
// right together giving 1 + 4 = 5. The toggled flag is required by GetKeyState and ignored here.
uint32_t LFrameworkApp::GetMouseButtons()
{
    if (const RCPtr<LRootWindow> active = GetActiveRootWindow())
        return active->GetMouseButtons();
    uint32_t buttons = 0;
    bool down = false;
    bool toggled = false;
    GetKeyState(VirtualKey::kLeftButton, down, toggled);
    if (down)
        buttons |= 1u;
    GetKeyState(VirtualKey::kMiddleButton, down, toggled);
    if (down)
        buttons |= 2u;
    GetKeyState(VirtualKey::kRightButton, down, toggled);
    if (down)
        buttons |= 4u;
    return buttons;
}

bool LFrameworkApp::ProcessNotifications(bool idle)
{
    bool result = LNotificationCenterManager::GetInstance()->ProcessAll(idle);
    // The windows are held for the pass, so that one removed by a handler
    // stays alive until it ends; the usual few are held without an
    // allocation (this runs on every idle pass).
    constexpr int32_t kHeldInPlace = 4;
    // Counted after ProcessAll, so windows its handlers added or removed are already accounted
    // for. A window added during the loops below waits for the next pass.
    const int32_t count = rootWindows.GetCount();
    if (count <= kHeldInPlace)
    {
        RCPtr<LRootWindow> held[kHeldInPlace];
        for (int32_t i = 0; i < count; ++i)
            held[i] = rootWindows.GetItem(unsigned(i));
        for (int32_t i = count - 1; i >= 0; --i)
        {
            // Every window is given its turn, last to first, even when the result is already true;
            // the flag only gathers the answers.
            if (held[i] && held[i]->ProcessQueuedInput(idle))
                result = true;
        }
        return result;
    }
    const RCPtrArray<LRootWindow, 1, 0> windows(rootWindows);
    for (int32_t i = windows.GetCount() - 1; i >= 0; --i)
    {
        if (const RCPtr<LRootWindow>& window = windows.GetItem(unsigned(i)))
        {
            if (window->ProcessQueuedInput(idle))
                result = true;
        }
    }
    return result;
}

// Exceptions derived from std::exception end here as E_FAIL, so the caller sees a result code for
// them. Pooling switched on here is switched off by the destructor, not by RunApplicationShutdown.
SVRESULT LFrameworkApp::RunApplicationStartup()
{
    try
    {
        SetNotificationPooling(true);
        if (controlFactory)
        {
            const SVRESULT registered = RegisterControlTypes(*controlFactory, startupControlTypes);
            if (IsFailedResult(registered))
                SV_THROW_FAILED_RESULT(registered, "SV::LFrameworkApp::RunApplicationStartup");
        }
        if (hotKeyManager)
            hotKeyManager->GetTable().Load(applicationStrings.Get(), u"GHK");
        if (clipboard)
            clipboard->Initialize();
        // The saved index may be stale (skins removed) or damaged: it is
        // brought into the loaded skins.
        const int32_t skinCount = controlFactory ? controlFactory->GetSkinSet().GetCount() : 0;
        // With three skins a saved 7 becomes 2 and a saved -4 becomes 0. Zero skins must be
        // skipped: the upper bound would be -1, and std::clamp requires it not to lie below the
        // lower one.
        if (skinCount > 0)
            SetSkin(std::clamp(GetCurrentSkinIndex(), 0, skinCount - 1));
    }
    catch (const std::exception&)
    {
        return E_FAIL;
    }
    return S_OK;
}

void LFrameworkApp::OnBeforeMessageLoop() {}

// The string tables, default font and window list stay until the destructor. From here on the
// accessors for the three dropped members give null, so code running later must test them.
SVRESULT LFrameworkApp::RunApplicationShutdown()
{
    controlFactory = nullptr;
    hotKeyManager = nullptr;
    clipboard = nullptr;
    return S_OK;
}

RCPtr<LRootWindow> LFrameworkApp::GetActiveRootWindow()
{
    for (int32_t i = rootWindows.GetCount() - 1; i >= 0; --i)
    {
        const RCPtr<LRootWindow>& window = rootWindows.GetItem(unsigned(i));
        // The order of the tests matters: the entry, then its platform services, and only then the
        // active state. Callers rely on the services of a returned window being present.
        if (window && window->GetOSServices() != nullptr && window->GetOSServices()->IsActive())
            return window;
    }
    return RCPtr<LRootWindow>();
}

int32_t LFrameworkApp::FindRootWindow(const RCPtr<LRootWindow>& window) const
{
    for (int32_t i = rootWindows.GetCount() - 1; i >= 0; --i)
    {
        // Compares object identity, not contents.
        if (rootWindows.GetItem(unsigned(i)).Get() == window.Get())
            return i;
    }
    return -1;
}

WideString LFrameworkApp::GetProgramFolder()
{
    return GetFolder(0);
}

// A service set before RunApplicationStartup is initialised there; one set afterwards has to be
// initialised by its provider.
void LFrameworkApp::SetClipboard(const RCPtr<LClipboard>& service)
{
    clipboard = service;
}

// Lasts until the next successful SetSkin, which replaces it with the skin's font. Null sends the
// renderers back to the system font.
void LFrameworkApp::SetDefaultFont(const RCPtr<LFont>& font)
{
    defaultFont = font;
}

} // namespace SV
