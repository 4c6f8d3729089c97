// Helpers of the window tests that run on a display (Xvfb, no window
// manager): the GTK start, pumping the loop until something happened,
// input injected with XTest as a user's, giving a window the focus, a test
// application on the window tests' skin, and an observer that writes down
// what a window hands its root window.
#pragma once

#include "framework/controlbase/Control.h"
#include "framework/controlbase/FrameworkApp.h"
#include "framework/controlbase/HeadlessApp.h"
#include "framework/controlbase/InputParams.h"
#include "framework/controlbase/RootWindow.h"
#include "framework/objectbase/String.h"
#include "framework/render/GDIRenderer.h"
#include "framework/skin/ControlFactory.h"
#include "platform/window/EventLoop.h"
#include "platform/window/OSWindow.h"
#include "platform/window/PlatformApp.h"

#include <gtest/gtest.h>

#include <gtk/gtk.h>

#include <cstdio>
#include <functional>
#include <memory>
#include <ostream>
#include <stdexcept>
#include <string>
#include <vector>

struct _XDisplay;

namespace WindowTest
{

using namespace SV;
using SV::Platform::EventLoop;
using SV::Platform::OSWindow;

// The X display GTK opened (Xlib's Display; its header stays out of this
// one: its macros clash with the program's).
_XDisplay* XDisplay();

// GTK on the display, once per process; false without a display.
inline bool HasDisplay()
{
    static const bool ok = SV::Platform::InitializeGtk();
    return ok;
}

#define SV_REQUIRE_DISPLAY()                                                                                           \
    do                                                                                                                 \
    {                                                                                                                  \
        if (!::WindowTest::HasDisplay())                                                                               \
            GTEST_SKIP() << "no X display";                                                                            \
    } while (false)

// Runs the loop until done answers true or the time is up (a generous time:
// the machine may be busy).  done's last answer.
bool PumpUntil(const std::function<bool()>& done, int timeoutMs = 15000);
// Everything the X server and GTK have so far, handled.
void Settle();
// Whether every event the X server has sent so far (the input this process
// gave through XTest included) has been handled: none waits in Xlib's or
// GDK's queue.  It runs no loop, so a script step's condition may ask it.
bool InputHandled();
// The process's mapped top-level windows, in GTK's order (the innermost
// one last).
std::vector<GtkWidget*> MappedToplevels();
// The mapped top-level of a type (the innermost one: the last listed).
GtkWidget* FindMapped(GType type);
// The process's windows on screen: type, title, place, size, which one has
// the focus and the widget that holds it (with an entry's text).
std::string DescribeToplevels();

// --- XTest: input as the user's (X keysyms, X button numbers) -----------------

void MovePointer(int x, int y);
void Button(unsigned button, bool press);
inline void Click(unsigned button = 1)
{
    Button(button, true);
    Button(button, false);
}
void Key(unsigned long keysym, bool press);

// The window is still open (not destroyed; a destroyed one may be deleted
// by now, so it is looked for, not asked).
inline bool IsOpen(const OSWindow* window)
{
    for (const OSWindow* open : OSWindow::GetWindows())
        if (open == window)
            return true;
    return false;
}

// The screen point of a client point of the window.
inline PointT<int32_t> OnScreen(OSWindow& window, int32_t x, int32_t y)
{
    return window.ClientToScreen(PointT<int32_t>(x, y));
}

// Shows the window, waits until it is on screen and painted, and gives it
// the keyboard focus (there is no window manager to do it).
bool ShowAndFocus(OSWindow& window);
// Gives a shown window the keyboard focus as a window manager would.
bool Focus(OSWindow& window);

// The colour of a screen pixel as the X server holds it (0xRRGGBB).
uint32_t ScreenPixel(int x, int y);

// --- Drags from another window ------------------------------------------------

// A plain GTK window of this process that offers a "text/uri-list" for
// dragging (copy), as a file manager does.
class DragSourceWindow
{
public:
    DragSourceWindow(int x, int y, int width, int height, std::string uriList);
    ~DragSourceWindow();
    DragSourceWindow(const DragSourceWindow&) = delete;
    DragSourceWindow& operator=(const DragSourceWindow&) = delete;

    bool IsShown() const;
    GtkWidget* GetWindow() const { return mWindow; }
    // How often the data were handed out, drags began and ended.
    int dataRequests = 0;
    int dragBegins = 0;
    int dragEnds = 0;
    const std::string uriList;
    const int x, y, width, height;

private:
    GtkWidget* mWindow = nullptr;
};

// Presses the left button on the middle of the source, once the source is
// the window under the pointer; false when it never was.
bool PressOnSource(const DragSourceWindow& source);
// Drags with the left button from the middle of the source to the screen
// point: a press, a few small moves to start the drag, a jump to the
// target, and small moves there until ready answers true (the target took
// the drag in), then the release; it waits for the source to end the drag.
// False when ready never answered true.
bool DragTo(const DragSourceWindow& source, int x, int y, const std::function<bool()>& ready);

// A script that runs inside whatever loop runs, nested ones included: each
// step waits for its condition, then acts (an act may open a modal loop; the
// script goes on inside it).  After the deadline it ends every loop.
class Script
{
public:
    struct Step
    {
        std::function<bool()> ready;
        std::function<void()> act;
    };
    explicit Script(std::vector<Step> steps, int timeoutMs = 30000);
    ~Script();
    Script(const Script&) = delete;
    Script& operator=(const Script&) = delete;

    bool Done() const { return mNext >= mSteps.size(); }
    bool TimedOut() const { return mTimedOut; }
    size_t StepsDone() const { return mNext; }

private:
    static constexpr long long kTickPeriodUs = 5000;
    static constexpr long long kLongestWaitUs = 200000;
    static int Tick(void* data);
    void RunDueSteps();
    std::vector<Step> mSteps;
    size_t mNext = 0;
    bool mTimedOut = false;
    long long mDeadline = 0;
    struct _GSource* mSource = nullptr;
};

// --- What a window hands its root window ---------------------------------------

struct Recorder : SV::Platform::OSWindowObserver
{
    explicit Recorder(OSWindow* observed = nullptr) : window(observed) {}

    OSWindow* window;
    std::vector<std::string> events;
    // Per button event: the window's own mask when it was handed over.
    std::vector<uint32_t> masks;
    // Per button event: the modifier word.
    std::vector<uint32_t> modifierWords;
    std::vector<std::string> droppedNames;
    std::function<void(int32_t action, int32_t button)> onButton;

    static std::string Point(const PointT<int32_t>& p) { return std::to_string(p.x) + "," + std::to_string(p.y); }

    int Count(const std::string& prefix) const
    {
        int n = 0;
        for (const std::string& e : events)
            n += e.compare(0, prefix.size(), prefix) == 0 ? 1 : 0;
        return n;
    }
    std::vector<std::string> Only(const std::string& prefix) const
    {
        std::vector<std::string> out;
        for (const std::string& e : events)
            if (e.compare(0, prefix.size(), prefix) == 0)
                out.push_back(e);
        return out;
    }

    void OnMouseButton(int32_t action, int32_t button, uint32_t modifiers, const PointT<int32_t>& point) override
    {
        char text[96];
        std::snprintf(text, sizeof text, "button %d %d 0x%02x %s", int(action), int(button), unsigned(modifiers),
                      Point(point).c_str());
        events.push_back(text);
        masks.push_back(window != nullptr ? window->GetButtonMask() : 0u);
        modifierWords.push_back(modifiers);
        if (onButton)
            onButton(action, button);
    }
    void OnMouseMove(const PointT<int32_t>& point, uint32_t) override { events.push_back("move " + Point(point)); }
    void OnMouseWheel(const PointT<int32_t>&, uint32_t, int32_t direction) override
    {
        events.push_back("wheel " + std::to_string(direction));
    }
    void OnKey(const KeyCode& code) override { events.push_back("key " + std::to_string(code.GetCode())); }
    void OnFocus(bool gained) override { events.push_back(gained ? "focus 1" : "focus 0"); }
    void OnCaptureLost() override { events.push_back("capture lost"); }
    void OnDragEnter(const LFileNameList& files) override
    {
        std::string text = "drag-enter";
        for (int32_t i = 0; i < files.GetValue().GetCount(); ++i)
        {
            const NarrowString name = NarrowFromWide(files.GetValue().GetItem(unsigned(i)));
            text += " ";
            text.append(name.GetData(), size_t(name.GetLength()));
        }
        events.push_back(text);
    }
    void OnDragOver(const PointT<int32_t>&, bool accepted) override
    {
        events.push_back(accepted ? "drag-over 1" : "drag-over 0");
    }
    void OnDragLeave() override { events.push_back("drag-leave"); }
    void OnDrop() override { events.push_back("drop"); }
    void OnClose(bool exitRequest) override { events.push_back(exitRequest ? "close exit" : "close window"); }
};

// --- The skin's controls --------------------------------------------------------

// What the tests make controls do wrong.
enum class Fault
{
    kNone,
    kThrowOnMouseDown,
    kThrowInPaint,
};

inline void PrintTo(Fault fault, std::ostream* out)
{
    *out << (fault == Fault::kNone ? "none" : fault == Fault::kThrowOnMouseDown ? "throw on mouse down" : "throw in paint");
}

inline Fault& CurrentFault()
{
    static Fault fault = Fault::kNone;
    return fault;
}

// The file names the drop targets received, one entry per drop.
inline std::vector<std::vector<std::string>>& ReceivedDrops()
{
    static std::vector<std::vector<std::string>> drops;
    return drops;
}

class GuiControl : public LControl
{
public:
    GuiControl(const RCPtr<LControl>& parent, const WideString& name) : LControl(parent, name) {}

    SVRESULT OnMouseDown(const RCPtr<LMouseButtonParam>& param) override
    {
        if (CurrentFault() == Fault::kThrowOnMouseDown)
            throw std::runtime_error("thrown by a mouse handler");
        return LControl::OnMouseDown(param);
    }
    SVRESULT PaintAfterLooks(LRenderer* renderer) override
    {
        if (CurrentFault() == Fault::kThrowInPaint)
            throw std::runtime_error("thrown while painting");
        return LControl::PaintAfterLooks(renderer);
    }

protected:
    ~GuiControl() override = default;
};

// Takes any files dropped on it.
class FileTarget : public GuiControl
{
public:
    FileTarget(const RCPtr<LControl>& parent, const WideString& name) : GuiControl(parent, name) {}

    bool CanAcceptDroppedFiles(const RCPtr<LFileNameList>& files) override { return files && files->GetValue().GetCount() > 0; }
    SVRESULT DropFiles(const RCPtr<LFileNameList>& files) override
    {
        std::vector<std::string> names;
        for (int32_t i = 0; files && i < files->GetValue().GetCount(); ++i)
        {
            const NarrowString name = NarrowFromWide(files->GetValue().GetItem(unsigned(i)));
            names.emplace_back(name.GetData(), size_t(name.GetLength()));
        }
        ReceivedDrops().push_back(names);
        return S_OK;
    }

protected:
    ~FileTarget() override = default;
};

// --- The application ----------------------------------------------------------

class TestPlatformApp : public LPlatformApp
{
public:
    explicit TestPlatformApp(const RCPtr<LControlFactory>& factory)
        : LPlatformApp(factory, nullptr, NarrowString("window-test"), 0x0409)
    {
        SetMessageBoxHook([this](const WideString& text, const WideString&, uint32_t) {
            messageBoxes.push_back(text);
            return 1;
        });
    }

    std::vector<WideString> messageBoxes;

    WideString GetCompanyName() override { return WideString(u"Sorvane"); }
    WideString GetProductName() override { return WideString(u"window-test"); }
    WideString GetVersionString() override { return WideString(u"1"); }
    WideString GetSettingsVersion() override { return WideString(u"1"); }
    WideString GetApplicationName() override { return WideString(u"SkinView"); }
    WideString GetMainControlName() override { return WideString(u"mainControl"); }
    WideString GetFolder(int32_t) override { return WideString(); }
    using LFrameworkApp::GetIniFileManager;
    IIniFileManager* GetIniFileManager() const override { return nullptr; }
    IniFileHandle GetIniFile(int32_t) override { return nullptr; }
    int32_t DoModal(const RCPtr<LControl>&) override { return E_FAIL; }
    SVRESULT OpenRootWindow(const RCPtr<LControl>&) override { return E_FAIL; }
    SVRESULT CreateMainWindow(int32_t) override { return E_FAIL; }

protected:
    ~TestPlatformApp() override = default;
};

// The application on the window tests' skin, its renderer, and the pump on
// the event loop; every window is destroyed at the end.
class WindowFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (!HasDisplay())
            GTEST_SKIP() << "no X display";
        CurrentFault() = Fault::kNone;
        ReceivedDrops().clear();
        EventLoop::Get().Reset();
        factory = LControlFactory::Create(WideString(u"SkinView"));
        ASSERT_GE(factory->LoadSkins(WideString((std::string(SV_GUI_TEST_DATA) + "/Skins.xml").c_str())), 0);
        factory->RegisterControl(WideString(u"SkinView.Control"), &CreateControlOfClass<GuiControl>);
        factory->RegisterControl(WideString(u"GuiTest.FileTarget"), &CreateControlOfClass<FileTarget>);
        app = RCPtr<TestPlatformApp>(new TestPlatformApp(factory));
        ASSERT_GE(app->RunApplicationStartup(), 0);
        renderer = LGDIRenderer::Create();
        EventLoop::Get().SetPump([this](bool idle) { return app->ProcessNotifications(idle); },
                                 [this] { return app->IsExiting(); });
    }

    void TearDown() override
    {
        if (!HasDisplay())
            return;
        CurrentFault() = Fault::kNone;
        OSWindow::DestroyAll();
        Settle();
        EventLoop::Get().SetPump(nullptr, nullptr);
        EventLoop::Get().Reset();
        if (app)
            app->RunApplicationShutdown();
        app = nullptr;
        renderer = nullptr;
        factory = nullptr;
        Settle();
    }

    // A window showing the named control with its client area at x, y.
    OSWindow* Open(const char16_t* control, int32_t x, int32_t y, int32_t width, int32_t height,
                   OSWindow* owner = nullptr)
    {
        SV::Platform::OSWindowSetup setup;
        setup.title = WideString(control);
        setup.clientRect = RectL(x, y, width, height);
        setup.owner = owner;
        OSWindow* window = OSWindow::Create(RCPtr<LRenderer>(renderer), setup);
        if (window != nullptr)
            window->GetRootWindow()->SetRootControlByName(WideString(control));
        return window;
    }

    static std::string NameOf(const RCPtr<LControl>& control)
    {
        if (!control)
            return "-";
        const NarrowString name = NarrowFromWide(control->GetName());
        return std::string(name.GetData(), size_t(name.GetLength()));
    }

    RCPtr<LControlFactory> factory;
    RCPtr<TestPlatformApp> app;
    RCPtr<LGDIRenderer> renderer;
};

} // namespace WindowTest
