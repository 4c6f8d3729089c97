// LApplication: names, settings files, cursors, the engine's value road and
// the page shown.  The start-up is in EditorStartup.cpp.
#include "editor/app/Application.h"

#include "editor/app/EditorCursors.h"
#include "editor/view/DeviceView.h"
#include "editor/view/MainControl.h"
#include "framework/controlbase/Control.h"
#include "framework/controlbase/RootWindow.h"
#include "framework/controlbase/TabControl.h"
#include "framework/skin/ProgramResources.h"
#include "platform/graphics/PixelImage.h"
#include "platform/graphics/PngDecoder.h"
#include "platform/window/ProgramServices.h"

#include <map>
#include <string>
#include <string_view>
#include <utility>

namespace SV
{

namespace
{

// The cursor names the editor answers with no cursor.
constexpr std::u16string_view kHiddenCursors[] = {
    u"UI_CURSOR_SPLIT_V", u"UI_CURSOR_SPLIT_H",  u"UI_CURSOR_ROTATE",
    u"UI_CURSOR_MAG",     u"UI_CURSOR_MAG_PLUS", u"UI_CURSOR_MAG_MINUS",
};

// The editor's cursors by name and size, made once and kept for the life of
// the process (never destroyed with the statics).
std::map<std::u16string, CursorHandle>& EditorCursorCache()
{
    static auto* const cache = new std::map<std::u16string, CursorHandle>();
    return *cache;
}

// The program's application (never destroyed with the statics).
RCPtr<LApplication>& ProgramApplication()
{
    static auto* const application = new RCPtr<LApplication>();
    return *application;
}

} // namespace

LApplication* GetApplication() noexcept
{
    return ProgramApplication().Get();
}

void SetApplication(const RCPtr<LApplication>& application)
{
    // The services go first and come last: no caller below the start-up
    // sees services whose application is gone.
    SetEditorServices(application.Get());
    ProgramApplication() = application;
}

RCPtr<LApplication> LApplication::Create(const RCPtr<LControlFactory>& controlFactory,
                                         const RCPtr<LStringTable>& frameworkStrings, const WideString& commandLine,
                                         int32_t languageId)
{
    return RCPtr<LApplication>(
        new LApplication(controlFactory, frameworkStrings, NarrowString(commandLine), languageId));
}

LApplication::LApplication(const RCPtr<LControlFactory>& controlFactory, const RCPtr<LStringTable>& frameworkStrings,
                           const NarrowString& commandLine, int32_t languageId)
    : LApplicationBase(controlFactory, frameworkStrings, commandLine, languageId),
      uiThread(std::this_thread::get_id())
{
}

LApplication::~LApplication()
{
    // The manager first: its threads use the engine.
    midiManager = nullptr;
    SetEngine(nullptr);
}

void LApplication::SetEngine(const RCPtr<LPresetEditorAppEngine>& newEngine)
{
    RCPtr<LPresetEditorAppEngine> previous;
    {
        std::lock_guard<std::mutex> guard(engineLock);
        previous = engine;
        engine = newEngine;
    }
    // The old engine goes (and its worker stops) outside the lock.
    previous = nullptr;
}

WideString LApplication::GetSettingsVersion()
{
    return WideString(u"1_0_0");
}

WideString LApplication::GetMainControlName()
{
    return WideString(u"mainControl");
}

CursorHandle LApplication::LoadCursor(const WideString& cursorName)
{
    const std::u16string_view name = View(cursorName);
    if (FindEditorCursor(name) != nullptr)
        return LoadEditorCursor(cursorName);
    for (const std::u16string_view hidden : kHiddenCursors)
    {
        if (name == hidden)
            return 0;
    }
    return LApplicationBase::LoadCursor(cursorName);
}

CursorHandle LApplication::LoadEditorCursor(const WideString& cursorName)
{
    const EditorCursor* cursor = FindEditorCursor(View(cursorName));
    // The 2x picture on a screen that shows the high-resolution skin.
    const double resolution =
        startupOptions.screenResolution ? startupOptions.screenResolution() : Platform::GetScreenResolution();
    const bool large = SkinIndexForResolution(resolution) == kHighDpiSkinIndex;
    const std::u16string key = std::u16string(large ? cursor->image2x : cursor->image);
    const auto known = EditorCursorCache().find(key);
    if (known != EditorCursorCache().end())
        return known->second;
    const int32_t scale = large ? 2 : 1;
    const uint8_t* data = nullptr;
    uint32_t size = 0;
    Platform::PixelImage image;
    CursorHandle handle = 0;
    if (FindProgramResource(kProgramResourceTypeImage, WideString(key.c_str()), data, size) &&
        Platform::DecodePng(data, size, image))
    {
        handle = Platform::CreateImageCursor(image, cursor->hotSpotX * scale, cursor->hotSpotY * scale);
    }
    // Without its picture (or a display) the cursor is the arrow.
    if (handle == 0)
        return LApplicationBase::LoadCursor(WideString(u"UI_CURSOR_ARROW"));
    EditorCursorCache().emplace(key, handle);
    return handle;
}

WideString LApplication::GetFolder(int32_t folderId)
{
    if (folderId == FolderId::kDocumentsAlias1 || folderId == FolderId::kDocumentsAlias2)
        folderId = FolderId::kDocuments;
    return LApplicationBase::GetFolder(folderId);
}

IniFileHandle LApplication::GetIniFile(int32_t kind)
{
    IniFileHandle* handle = nullptr;
    int32_t folder = 0;
    const char16_t* fileName = nullptr;
    switch (kind)
    {
    case SettingsFileKind::kApplication:
        handle = &applicationSettings;
        folder = FolderId::kAllUsersData;
        fileName = u"AppSettings.ini";
        break;
    case SettingsFileKind::kUser:
        handle = &userSettings;
        folder = FolderId::kUserData;
        fileName = u"UserSettings.ini";
        break;
    default:
        return nullptr;
    }
    if (*handle == nullptr)
    {
        IIniFileManager* manager = GetIniFileManager();
        const WideString base = GetFolder(folder);
        // Without its folder the file cannot be opened; a later call tries
        // again.
        if (manager == nullptr || base.IsEmpty())
            return nullptr;
        IniFileHandle opened = nullptr;
        const WideString path = base + WideString(u"/") + WideString(fileName);
        if (manager->OpenFile(path, GetSettingsVersion(), GetProductName(), opened) >= 0)
            *handle = opened;
    }
    return *handle;
}

bool LApplication::CanExit()
{
    return true;
}

SVRESULT LApplication::RunApplicationShutdown()
{
    LApplicationBase::RunApplicationShutdown();
    presetTabs = nullptr;
    // The manager holds this application as its host: releasing it here
    // lets the application go.  The manager first: its threads use the
    // engine.
    midiManager = nullptr;
    SetEngine(nullptr);
    return S_OK;
}

bool LApplication::ProcessNotifications(bool idle)
{
    const bool pending = LApplicationBase::ProcessNotifications(idle);
    if (std::this_thread::get_id() == uiThread)
        lastPresetKind.store(ReadPresetKind(), std::memory_order_release);
    return pending;
}

SVRESULT LApplication::ProcessCommandLine(const WideString& commandLine)
{
    if (startupOptions.onCommandLine)
        startupOptions.onCommandLine(commandLine);
    return LApplicationBase::ProcessCommandLine(commandLine);
}

RCPtr<LMidiManager> LApplication::GetMidiManager() const
{
    return midiManager;
}

RCPtr<LPresetEditorAppEngine> LApplication::GetEngine() const
{
    std::lock_guard<std::mutex> guard(engineLock);
    return engine;
}

int32_t LApplication::ReadPresetKind()
{
    // Every idle pass asks: the tab control found once is kept while it
    // still sits under the device view of the first window's root control
    // (a skin change may replace it).
    static const WideString deviceViewName(LMainControl::kDeviceViewName);
    static const WideString tabControlName(LDeviceView::kTabControlName);
    const RCPtr<LRootWindow> first = rootWindows.GetCount() > 0 ? rootWindows.GetItem(0) : RCPtr<LRootWindow>();
    const LControl* root = first ? first->GetRootControl().Get() : nullptr;
    if (root == nullptr)
    {
        presetTabs = nullptr;
        return PresetKind::kNone;
    }
    const LControl* viewOfTabs = presetTabs ? presetTabs->GetParent().Get() : nullptr;
    if (viewOfTabs == nullptr || viewOfTabs->GetParent().Get() != root)
    {
        const RCPtr<LControl> deviceView = root->FindChildByName(deviceViewName);
        const RCPtr<LControl> tabs = deviceView ? deviceView->FindChildByName(tabControlName) : RCPtr<LControl>();
        presetTabs = dynamic_cast<LTabControl*>(tabs.Get()) != nullptr ? tabs : RCPtr<LControl>();
    }
    auto* tabControl = static_cast<LTabControl*>(presetTabs.Get());
    if (tabControl == nullptr)
        return PresetKind::kNone;
    return LDeviceView::PresetKindOfPage(tabControl->GetSelectedTabName());
}

int32_t LApplication::GetCurrentPresetKind()
{
    // Only the user-interface thread may walk its control tree.
    if (std::this_thread::get_id() != uiThread)
        return lastPresetKind.load(std::memory_order_acquire);
    const int32_t kind = ReadPresetKind();
    lastPresetKind.store(kind, std::memory_order_release);
    return kind;
}

int32_t LApplication::GetFirstParamID()
{
    const RCPtr<LPresetEditorAppEngine> current = GetEngine();
    return current ? current->GetFirstParamID() : 0;
}

SVRESULT LApplication::GetParamValues(int32_t first, int32_t count, Array<ParamValue>& values)
{
    const RCPtr<LPresetEditorAppEngine> current = GetEngine();
    if (!current)
        return E_FAIL;
    ParamRange range;
    range.first = first;
    range.count = count;
    return current->GetParamValues(range, values, -1);
}

SVRESULT LApplication::SetParamValue(const ParamDescriptor& descriptor, const Variant& value)
{
    const RCPtr<LPresetEditorAppEngine> current = GetEngine();
    return current ? current->SetParamValue(descriptor, value) : E_FAIL;
}

void LApplication::SetStartupOptions(EditorStartupOptions options)
{
    startupOptions = std::move(options);
}

} // namespace SV
