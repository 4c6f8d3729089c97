// skinview: opens a top-level control of a skin in a real window, with the
// program's whole windowing layer underneath (GTK window, event loop, idle
// pump, input dispatch), and can log what the window hands its controls.
//
//   skinview [--folder DIR] [--control NAME] [--skin N] [--size WxH]
//            [--quit-after MS] [--log] [--snapshot FILE.png] [--renderer cairo|gl]
//
// --folder names a folder holding Skins.xml (and the images it names; the
// string tables too, when both are there); without it the skin is the one
// built into the tool (the window tests' skin).  --control names the
// top-level control to show (default "mainControl"), --skin the skin of the
// set (default: the first; a number the set does not have leaves the first,
// as the program's skin switch does, with a line on the debug channel), --size the client size (default: the control's
// own size, else 640x480).  --quit-after asks the program to exit after so
// many milliseconds, as the close box does.  --renderer draws the window
// through the editor's Cairo renderer (the default) or the OpenGL renderer.
//
// --log prints one line per event, flushed at once:
//   window X Y W H               the window is shown: its client area on screen
//   key 0x%08X TEXT              each key code given to the window's dispatch
//                                (code word, then its storage text)
//   drag PATH                    each file name of a drag entering the window
//   down NAME X Y BUTTON DBL     from the controls' notifications: presses,
//   up NAME X Y BUTTON DBL       releases (X Y in the control's coordinates,
//   click NAME                   BUTTON 1 left, 2 middle, 4 right, DBL 0/1),
//   focus NAME                   left clicks, a control taking the focus,
//   value NAME V                 and value changes (V with three decimals)
//
// The framework's control types are built as their classes (the
// application's start-up registers them), and so are the editor's (those
// whose class has not landed as the framework class it derives from); every
// other class the skin names is built as a plain control, and
// "SkinView.Control" is registered as one.
//
// Exit status: 0 done, 1 no display, 2 usage, 3 the skin or the control
// cannot be loaded, 4 any other failure.
#include "editor/app/EditorControlTypes.h"
#include "framework/controlbase/Control.h"
#include "framework/controlbase/HeadlessApp.h"
#include "framework/controlbase/InputParams.h"
#include "framework/controlbase/RootWindow.h"
#include "framework/objectbase/String.h"
#include "framework/render/GDIRenderer.h"
#include "framework/runtime/NotificationCenter.h"
#include "framework/skin/ControlDescriptor.h"
#include "framework/skin/ControlFactory.h"
#include "platform/graphics/GLContext.h"
#include "platform/graphics/PixelImage.h"
#include "platform/graphics/PngDecoder.h"
#include "platform/window/EventLoop.h"
#include "platform/window/OSWindow.h"
#include "platform/window/PlatformApp.h"

#include "../skin-render/SkinMode.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <exception>
#include <optional>
#include <string>
#include <string_view>

namespace
{

using namespace SV;

constexpr int kExitDone = 0;
constexpr int kExitNoDisplay = 1;
constexpr int kExitUsage = 2;
constexpr int kExitCannotLoad = 3;
constexpr int kExitFailure = 4;

const char kUsage[] = "usage: skinview [--folder DIR] [--control NAME] [--skin N] [--size WxH]\n"
                      "                [--quit-after MS] [--log] [--snapshot FILE.png]\n"
                      "                [--renderer cairo|gl]\n";

struct Options
{
    std::optional<std::string> folder;
    std::string control = "mainControl";
    std::optional<int32_t> skin;
    int32_t width = 0;
    int32_t height = 0;
    std::optional<uint32_t> quitAfter;
    std::optional<std::string> snapshot;
    bool log = false;
    std::string renderer = "cairo";
};

template <class T> bool ParseNumber(std::string_view text, T& out)
{
    if (text.empty() || text[0] == '+')
        return false;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), out);
    return error == std::errc() && end == text.data() + text.size();
}

bool ParseSize(std::string_view text, int32_t& width, int32_t& height)
{
    const size_t x = text.find('x');
    return x != std::string_view::npos && ParseNumber(text.substr(0, x), width) &&
           ParseNumber(text.substr(x + 1), height) && width >= 1 && height >= 1 && width <= 16384 &&
           height <= 16384;
}

// Usage errors as a message; empty when the arguments are fine.
std::string ParseArguments(int argc, char** argv, Options& options)
{
    for (int i = 1; i < argc; ++i)
    {
        const std::string_view option = argv[i];
        if (option == "--log")
        {
            options.log = true;
            continue;
        }
        static constexpr std::string_view kWithValue[] = {"--folder",     "--control",  "--skin",    "--size",
                                                          "--quit-after", "--snapshot", "--renderer"};
        if (std::find(std::begin(kWithValue), std::end(kWithValue), option) == std::end(kWithValue))
            return "unknown option " + std::string(option);
        if (i + 1 >= argc)
            return std::string(option) + " wants a value";
        const std::string_view value = argv[++i];
        if (option == "--folder")
            options.folder = std::string(value);
        else if (option == "--control")
            options.control = std::string(value);
        else if (option == "--skin")
        {
            int32_t index = 0;
            if (!ParseNumber(value, index) || index < 0)
                return "--skin wants a skin number";
            options.skin = index;
        }
        else if (option == "--size")
        {
            if (!ParseSize(value, options.width, options.height))
                return "--size wants WxH";
        }
        else if (option == "--snapshot")
            options.snapshot = std::string(value);
        else if (option == "--renderer")
        {
            if (value != "cairo" && value != "gl")
                return "--renderer wants cairo or gl";
            options.renderer = std::string(value);
        }
        else if (option == "--quit-after")
        {
            uint32_t ms = 0;
            if (!ParseNumber(value, ms))
                return "--quit-after wants milliseconds";
            options.quitAfter = ms;
        }
        else
            return "unknown option " + std::string(option);
    }
    if (options.control.empty())
        return "--control wants a name";
    return std::string();
}

std::string Narrow(const WideString& text)
{
    const NarrowString narrow = NarrowFromWide(text);
    return std::string(narrow.GetData(), size_t(narrow.GetLength()));
}

WideString Wide(const std::string& text)
{
    return WideFromNarrow(NarrowString(text.c_str()));
}

void LogLine(const std::string& line)
{
    std::fputs(line.c_str(), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

class PlainControl : public LControl
{
public:
    PlainControl(const RCPtr<LControl>& parent, const WideString& name) : LControl(parent, name) {}

protected:
    ~PlainControl() override = default;
};

// The controls' notifications as log lines.
class NotificationLog : public LNotificationClient
{
public:
    static RCPtr<NotificationLog> Create() { return RCPtr<NotificationLog>(new NotificationLog()); }

    // Listens to control and, below it, its whole tree.
    void Watch(const RCPtr<LControl>& control)
    {
        if (!control)
            return;
        const RCPtr<LNotificationDistributor> distributor(control);
        for (const char16_t* id :
             {NID_MOUSE_DOWN, NID_MOUSE_UP, NID_LEFT_CLICK, NID_HAS_FOCUS_CONDITION_CHANGE, NID_VALUE_CHANGE})
            RegisterNotification(distributor, id);
        for (int32_t i = 0; i < control->GetChildCount(); ++i)
            Watch(control->GetChild(i));
    }

    int ReceiveNotification(const RCPtr<LNotificationDistributor>& sender,
                            const RCPtr<LNotification>& notification) override
    {
        static const NotificationId down = InternNotificationId(NID_MOUSE_DOWN);
        static const NotificationId up = InternNotificationId(NID_MOUSE_UP);
        static const NotificationId click = InternNotificationId(NID_LEFT_CLICK);
        static const NotificationId focus = InternNotificationId(NID_HAS_FOCUS_CONDITION_CHANGE);
        static const NotificationId value = InternNotificationId(NID_VALUE_CHANGE);
        const LControl* control = dynamic_cast<const LControl*>(sender.Get());
        if (control == nullptr || !notification)
            return 0;
        const std::string name = Narrow(control->GetName());
        const NotificationId id = notification->GetId();
        char line[256];
        if (id == down || id == up)
        {
            const RCPtr<LMouseButtonParam> param = notification->GetParameterAs<LMouseButtonParam>();
            if (!param)
                return 0;
            std::snprintf(line, sizeof line, "%s %s %d %d %d %d", id == down ? "down" : "up", name.c_str(),
                          int(param->x), int(param->y), int(param->button), param->doubleClick ? 1 : 0);
            LogLine(line);
        }
        else if (id == click)
        {
            LogLine("click " + name);
        }
        else if (id == focus)
        {
            const RCPtr<LConditionsParam> param = notification->GetParameterAs<LConditionsParam>();
            if (param && (param->newMask & kConditionHasFocus) != 0 &&
                (param->oldMask & kConditionHasFocus) == 0)
                LogLine("focus " + name);
        }
        else if (id == value)
        {
            const RCPtr<LValueParam> param = notification->GetParameterAs<LValueParam>();
            if (!param)
                return 0;
            std::snprintf(line, sizeof line, "value %s %.3f", name.c_str(), param->value);
            LogLine(line);
        }
        return 0;
    }

protected:
    ~NotificationLog() override = default;
};

// Keys and drags as the window hands them over.
class WindowLog : public Platform::OSWindowObserver
{
public:
    void OnKey(const KeyCode& code) override
    {
        char line[64];
        std::snprintf(line, sizeof line, "key 0x%08X ", unsigned(code.GetCode()));
        LogLine(line + Narrow(code.ToString()));
    }
    void OnDragEnter(const LFileNameList& files) override
    {
        for (int32_t i = 0; i < files.GetValue().GetCount(); ++i)
            LogLine("drag " + Narrow(files.GetValue().GetItem(unsigned(i))));
    }
};

class SkinViewApp : public LPlatformApp
{
public:
    SkinViewApp(const RCPtr<LControlFactory>& factory, const WideString& mainControl)
        : LPlatformApp(factory, factory ? factory->GetFrameworkStringTable() : nullptr,
                       NarrowString("skinview")),
          mainControlName(mainControl)
    {
    }

    WideString GetCompanyName() override { return WideString(u"Sorvane"); }
    WideString GetProductName() override { return WideString(u"skinview"); }
    WideString GetVersionString() override { return WideString(u"1"); }
    WideString GetSettingsVersion() override { return WideString(u"1"); }
    WideString GetApplicationName() override
    {
        return GetControlFactory() ? GetControlFactory()->GetApplicationName() : WideString(u"skinview");
    }
    WideString GetMainControlName() override { return mainControlName; }
    WideString GetFolder(int32_t) override { return WideString(); }
    using LFrameworkApp::GetIniFileManager;
    IIniFileManager* GetIniFileManager() const override { return nullptr; }
    IniFileHandle GetIniFile(int32_t) override { return nullptr; }
    SVRESULT CreateMainWindow(int32_t) override { return E_FAIL; }

    // A dialog: a window over the active (else the first) window, showing the
    // control, until it ends.
    int32_t DoModal(const RCPtr<LControl>& control) override
    {
        RCPtr<LRootWindow> over = GetActiveRootWindow();
        if (!over && GetRootWindows().GetCount() > 0)
            over = GetRootWindows().GetItem(0);
        Platform::OSWindow* owner = over ? Platform::OSWindow::FromRootWindow(over.Get()) : nullptr;
        if (!control || owner == nullptr)
            return E_FAIL;
        const RectD& frame = control->GetFrameRect();
        Platform::OSWindowSetup setup;
        setup.title = control->GetName();
        const PointT<int32_t> at =
            owner->ClientToScreen(PointT<int32_t>(RoundToInt32(frame.x), RoundToInt32(frame.y)));
        setup.clientRect = RectL(at.x, at.y, std::max(1, RoundToInt32(frame.width)),
                                 std::max(1, RoundToInt32(frame.height)));
        setup.resizable = false;
        setup.owner = owner;
        Platform::OSWindow* window = Platform::OSWindow::Create(over->GetRenderer(), setup);
        if (window == nullptr)
            return E_FAIL;
        window->GetRootWindow()->SetRootControl(control);
        return window->RunModalLoop();
    }
    SVRESULT OpenRootWindow(const RCPtr<LControl>&) override { return E_FAIL; }

protected:
    ~SkinViewApp() override = default;

private:
    WideString mainControlName;
};

// The size a control asks for in its skin (its absolute sizes), else none.
bool DescriptorSize(LControlFactory& factory, const WideString& name, int32_t& width, int32_t& height)
{
    const RCPtr<LControlDescriptor> descriptor = factory.FindSkinDescriptor(name);
    if (!descriptor || !descriptor->GetLayoutDescriptor())
        return false;
    const double w = descriptor->GetLayoutDescriptor()->GetSize(0).abs;
    const double h = descriptor->GetLayoutDescriptor()->GetSize(1).abs;
    if (!(w >= 1 && h >= 1 && w <= 16384 && h <= 16384))
        return false;
    width = int32_t(w);
    height = int32_t(h);
    return true;
}

struct ShownState
{
    Platform::OSWindow* window = nullptr;
    bool log = false;
    std::optional<std::string> snapshot;
    bool snapshotFailed = false;
    unsigned timer = 0;
};

// Once the window is on the screen and painted: the snapshot and the
// "window" line.  Whether to look again.
bool WhenShown(ShownState& state)
{
    Platform::OSWindow* window = state.window;
    if (!window->IsOnScreen() || window->IsPaintPending())
        return true;
    RectL client;
    window->GetClientRect(client);
    const PointT<int32_t> origin = window->ClientToScreen(PointT<int32_t>(0, 0));
    if (state.snapshot)
    {
        Platform::PixelImage picture;
        window->ReadBackBuffer(picture);
        state.snapshotFailed = !Platform::EncodePng(picture, *state.snapshot);
        if (state.snapshotFailed)
            std::fprintf(stderr, "skinview: cannot write %s\n", state.snapshot->c_str());
    }
    if (state.log)
    {
        char line[96];
        std::snprintf(line, sizeof line, "window %d %d %d %d", int(origin.x), int(origin.y),
                      int(client.width), int(client.height));
        LogLine(line);
    }
    state.timer = 0;
    return false;
}

void RequestExit()
{
    if (const RCPtr<LNotificationCenter> center = GetNotificationCenter())
        center->PostNotification(NID_APP_EXIT_REQ);
}

int Run(const Options& options)
{
    std::string error;
    if (!Platform::InitializeGtk(&error))
    {
        std::fprintf(stderr, "skinview: %s\n", error.c_str());
        return kExitNoDisplay;
    }

    RCPtr<LControlFactory> factory = LControlFactory::Create(WideString(u"skinview"));
    SkinRender::SkinRequest request;
    request.folder = options.folder;
    try
    {
        if (!SkinRender::LoadSkin(request, *factory))
            return kExitCannotLoad;
    }
    catch (const std::exception& e)
    {
        std::fprintf(stderr, "skinview: cannot read the skin: %s\n", e.what());
        return kExitCannotLoad;
    }
    factory->RegisterControl(WideString(u"SkinView.Control"), &CreateControlOfClass<PlainControl>);

    const WideString controlName = Wide(options.control);
    RCPtr<SkinViewApp> app(new SkinViewApp(factory, controlName));
    int status = kExitDone;
    {
        if (app->RunApplicationStartup() < 0)
        {
            std::fprintf(stderr, "skinview: the application could not start\n");
            status = kExitFailure;
        }
        // After the framework's own types and the editor's: the first
        // registration of a name is the one that counts.
        RegisterEditorControlTypes(*factory);
        RegisterEverySkinClass(*factory, &CreateControlOfClass<PlainControl>);
        // A skin the set does not have goes to the framework as the program
        // would hand it on: it keeps the skin it shows and says so on the
        // debug channel.
        if (status == kExitDone && options.skin)
            app->SetSkin(*options.skin);
        if (status == kExitDone && !factory->FindSkinDescriptor(controlName))
        {
            std::fprintf(stderr, "skinview: the skin has no top-level control %s\n", options.control.c_str());
            status = kExitCannotLoad;
        }

        Platform::OSWindow* window = nullptr;
        WindowLog windowLog;
        RCPtr<NotificationLog> notificationLog;
        if (status == kExitDone)
        {
            Platform::OSWindowSetup setup;
            setup.title = controlName;
            int32_t width = options.width;
            int32_t height = options.height;
            if (width == 0 && !DescriptorSize(*factory, controlName, width, height))
            {
                width = 640;
                height = 480;
            }
            setup.clientRect = RectL(0, 0, width, height);
            window = Platform::OSWindow::Create(
                LRenderer::Create(options.renderer == "gl" ? kRendererTypeOpenGL : kRendererTypeGDI,
                                  setup.clientRect, nullptr),
                setup);
            if (window == nullptr)
            {
                std::fprintf(stderr, "skinview: cannot make the window\n");
                status = kExitFailure;
            }
        }
        if (window != nullptr)
        {
            const RCPtr<LRootWindow> root = window->GetRootWindow();
            root->SetRootControlByName(controlName);
            if (!root->GetRootControl())
            {
                std::fprintf(stderr, "skinview: the control %s cannot be built\n", options.control.c_str());
                status = kExitCannotLoad;
            }
            else
            {
                if (options.log)
                {
                    window->SetObserver(&windowLog);
                    notificationLog = NotificationLog::Create();
                    notificationLog->Watch(root->GetRootControl());
                }
                window->Show(1);
                window->SetFocus();
                ShownState shown;
                shown.window = window;
                shown.log = options.log;
                shown.snapshot = options.snapshot;
                if (options.log || options.snapshot)
                    shown.timer = Platform::EventLoop::AddTimer(10, [&shown] { return WhenShown(shown); });
                unsigned quitTimer = 0;
                if (options.quitAfter)
                {
                    quitTimer = Platform::EventLoop::AddTimer(*options.quitAfter,
                                                              [&quitTimer]
                                                              {
                                                                  quitTimer = 0;
                                                                  RequestExit();
                                                                  return false;
                                                              });
                }
                app->Startup();
                Platform::EventLoop::RemoveTimer(shown.timer);
                Platform::EventLoop::RemoveTimer(quitTimer);
                if (shown.snapshotFailed)
                    status = kExitFailure;
            }
        }
        if (notificationLog)
            notificationLog->UnregisterAllNotifications();
        notificationLog = nullptr;
        Platform::OSWindow::DestroyAll();
        app->RunApplicationShutdown();
    }
    app = nullptr;
    factory = nullptr;
    return status;
}

} // namespace

int main(int argc, char** argv)
{
    Options options;
    const std::string usage = ParseArguments(argc, argv, options);
    if (!usage.empty())
    {
        std::fprintf(stderr, "skinview: %s\n%s", usage.c_str(), kUsage);
        return kExitUsage;
    }
    int status = kExitFailure;
    try
    {
        status = Run(options);
    }
    catch (const std::exception& e)
    {
        std::fprintf(stderr, "skinview: %s\n", e.what());
        status = kExitFailure;
    }
    // The windows and their renderers are gone: the OpenGL renderer's EGL
    // display goes too, and the driver's threads end before the process
    // exits.
    SV::Platform::GLContext::ShutDown();
    return status;
}
