// The journeys' harness (see JourneySupport.h).  X's headers stay in this
// file: their macros clash with the program's.
#include "JourneySupport.h"

#include "editor/app/Profile.h"
#include "framework/controlbase/Control.h"
#include "framework/controlbase/TabControl.h"
#include "framework/controls/ComboBox.h"
#include "framework/controls/ComboMenu.h"
#include "framework/controls/MainMenu.h"
#include "framework/controls/PopupMenu.h"
#include "framework/runtime/NotificationCenter.h"
#include "framework/runtime/NotificationId.h"
#include "platform/Shell.h"
#include "platform/graphics/PngDecoder.h"
#include "platform/window/ProgramServices.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include <gdk/gdkx.h>

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

namespace Journey
{

namespace
{

// Gives a top-level window the keyboard.  Under a window manager a window
// GTK counts as mapped may not be viewable yet, and the X server refuses
// the focus to it (BadMatch): the refusal is ignored, and whoever waits for
// the focus asks again (FocusedOrAskAgain).
void FocusToplevel(GtkWidget* window)
{
    // The window must already be realized, since its X id is taken here. The trap covers the
    // requests sent between push and pop, so a late BadMatch for this one is dropped while errors
    // of other requests still count.
    GdkDisplay* display = gdk_display_get_default();
    gdk_x11_display_error_trap_push(display);
    XSetInputFocus(XDisplay(), GDK_WINDOW_XID(gtk_widget_get_window(window)), RevertToParent, CurrentTime);
    XFlush(XDisplay());
    gdk_x11_display_error_trap_pop_ignored(display);
}

// The window has the keyboard; under a window manager also in the manager's
// view (it names the window active), so the manager, still handling a
// dialog that closed, does not move the focus away again right after.
bool HasToplevelFocus(GtkWidget* window)
{
    // GTK's own view is asked first, as it is enough without a window manager. With one,
    // _NET_ACTIVE_WINDOW on the root must name this very window; a root without that property
    // counts as not focused.
    if (window == nullptr || !gtk_window_has_toplevel_focus(GTK_WINDOW(window)))
        return false;
    if (!WindowManager::Running())
        return true;
    unsigned long active = 0;
    return WindowPropertyWord(DefaultRootWindow(XDisplay()), "_NET_ACTIVE_WINDOW", XA_WINDOW, active) &&
           active == GDK_WINDOW_XID(gtk_widget_get_window(window));
}

// A condition: the window has the keyboard (HasToplevelFocus); while it
// has not, the focus is asked for again every half second.
std::function<bool()> FocusedOrAskAgain(std::function<GtkWidget*()> window)
{
    // The clock starts when the steps are built, not when this step is reached. A step reached
    // more than half a second later therefore asks at once if the focus is missing. The time is
    // shared so that copies of the condition keep one pace.
    auto asked = std::make_shared<gint64>(g_get_monotonic_time());
    return [window, asked]
    {
        GtkWidget* toplevel = window();
        if (HasToplevelFocus(toplevel))
            return true;
        const gint64 now = g_get_monotonic_time();
        // Times are in microseconds: 500000 is the half second. A window that does not exist yet
        // is simply waited for, and leaves the clock alone.
        if (toplevel != nullptr && now - *asked > 500000)
        {
            *asked = now;
            FocusToplevel(toplevel);
        }
        return false;
    };
}

// "x,y wxh".
std::string RectangleText(int x, int y, int width, int height)
{
    return std::to_string(x) + "," + std::to_string(y) + " " + std::to_string(width) + "x" + std::to_string(height);
}

} // namespace

// ---------------------------------------------------------------------------
// Folders

TempHome::TempHome()
{
    // mkdtemp replaces the six X's in place, so the string must be writable and holds the real
    // folder's name afterwards. On failure home stays empty, which is what the destructor looks
    // at.
    std::string pattern = (std::filesystem::temp_directory_path() / "sv-journey-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr)
    {
        ADD_FAILURE() << "no scratch folder";
        return;
    }
    home = pattern;
    config = home / ".config";
    run = home / "run";
    documents = home / "Documents";
    program = home / "program";
    for (const auto& folder : {config, run, documents, program})
        std::filesystem::create_directories(folder);
    // The runtime folder must belong to its user alone (mode 0700), as the XDG base directory
    // rules ask; programs may warn about or refuse one that others can read.
    std::filesystem::permissions(run, std::filesystem::perms::owner_all);
    // The desktop's name of the documents folder.
    std::ofstream(config / "user-dirs.dirs") << "XDG_DOCUMENTS_DIR=\"$HOME/Documents\"\n";
}

std::string TempHome::SessionBusAddress() const
{
    // A bus only where a test starts one there (SessionBus): without it,
    // GLib fails to connect at once and starts none of its own.
    return "unix:path=" + (run / "bus").string();
}

TempHome::~TempHome()
{
    // The error code overload keeps remove_all from throwing out of a destructor. The check for an
    // empty path covers a home whose scratch folder could not be made.
    std::error_code ignored;
    if (!home.empty())
        std::filesystem::remove_all(home, ignored);
}

std::vector<std::string> TempHome::Environment() const
{
    // Entries of the form NAME=value for child processes: they point each lookup of a user's
    // folders into the scratch home. The settings backend in memory keeps GSettings from reading
    // or changing the real user's settings.
    std::vector<std::string> entries{"HOME=" + home.string(), "XDG_CONFIG_HOME=" + config.string(),
                                     "XDG_RUNTIME_DIR=" + run.string(), "XDG_CONFIG_DIRS=" + (home / "xdg").string(),
                                     "GDK_BACKEND=x11", "NO_AT_BRIDGE=1", "GSETTINGS_BACKEND=memory",
                                     "DBUS_SESSION_BUS_ADDRESS=" + SessionBusAddress()};
    if (const std::string record = PlacementRecordFile(); !record.empty())
        entries.push_back("SV_PLACEMENT_RECORD=" + record);
    return entries;
}

std::string PlacementRecordFile()
{
    // SV_PLACEMENT_RECORD_DIR asks the journeys to record the windows'
    // placement, one file per test (see platform/window/PlacementRecord.h).
    const char* folder = std::getenv("SV_PLACEMENT_RECORD_DIR");
    // Outside a running test there is no name to build the file from, so the path is empty;
    // callers take an empty path as "do not record".
    const testing::TestInfo* test = testing::UnitTest::GetInstance()->current_test_info();
    if (folder == nullptr || *folder == '\0' || test == nullptr)
        return {};
    std::string name = std::string(test->test_suite_name()) + "." + test->name();
    // Parameterized tests have slashes in their names, which would be read as folders:
    // "Sizes/Journey.Opens/0" becomes "Sizes-Journey.Opens-0.rec".
    std::replace(name.begin(), name.end(), '/', '-');
    return (std::filesystem::path(folder) / (name + ".rec")).string();
}

::testing::AssertionResult SavePlacement(const TempHome& home, const RectL& frame)
{
    // The record keeps edges, not sizes: a frame at 10,20 of 1200 x 850 is stored as left 10, top
    // 20, right 1210, bottom 870. It goes under the same class name and entry that the program
    // uses, so call this before the program starts.
    WindowPlacementRecord record;
    record.left = frame.x;
    record.top = frame.y;
    record.right = frame.x + frame.width;
    record.bottom = frame.y + frame.height;
    const auto bytes = record.Encode();
    LProfile profile((home.SettingsFolder() / "Profile.ini").string());
    if (!profile.WriteProfileBinary(LApplicationBase::GetWindowClassName(), WideString(kWindowPlacementEntry),
                                    bytes.data(), bytes.size()))
        return ::testing::AssertionFailure()
               << "the profile in " << home.SettingsFolder() << " was not written";
    return ::testing::AssertionSuccess();
}

std::optional<WindowPlacementRecord> SavedPlacement(const TempHome& home)
{
    // Opened anew on each call, so it gives what the profile holds now; the result is empty when
    // LoadWindowPlacement finds nothing to return.
    LProfile profile((home.SettingsFolder() / "Profile.ini").string());
    return LoadWindowPlacement(profile, LApplicationBase::GetWindowClassName());
}

// ---------------------------------------------------------------------------
// The program in this process

InProcessEditor::InProcessEditor(const TempHome& home, std::vector<std::string> arguments, bool withKeyboard)
{
    // As the program sets it for itself, before GTK starts here.
    Platform::SetForThisProcessOnly("NO_AT_BRIDGE", "1");
    if (const std::string record = PlacementRecordFile(); !record.empty())
        g_setenv("SV_PLACEMENT_RECORD", record.c_str(), TRUE);
    g_setenv("GSETTINGS_BACKEND", "memory", TRUE);
    // The first argument stands for the program's name, as in argv; the caller's arguments follow
    // it. All folders below lie in the scratch home, which must therefore outlive this object's
    // run.
    setup.arguments = {"velunar-pro49-editor"};
    setup.arguments.insert(setup.arguments.end(), arguments.begin(), arguments.end());
    setup.singleInstance = false;
    setup.folders.program = home.program.string();
    setup.folders.userConfigBase = home.config.string();
    setup.folders.allUsersConfigBase = (home.home / "xdg").string();
    setup.folders.documents = home.documents.string();
    setup.startup.screenResolution = [] { return 96.0; };
    // Quick discovery and a short give-up for retrieves without an answer.
    setup.startup.midi.pollIntervalMs = 50;
    setup.startup.midi.replyWaitMs = 200;
    setup.startup.midi.requestAttempts = 2;
    backend = std::make_shared<Platform::LoopbackMidiBackend>();
    // The keyboard is made even when it is not attached, so a test can start without a device and
    // add it to the backend later.
    keyboard = std::make_shared<Platform::EmulatedKeyboard>();
    if (withKeyboard)
        keyboardId = backend->AddKeyboard(keyboard);
    setup.startup.midi.comm.backend = backend;
    // The function keeps a pointer to this object, so the object must stay where it is until the
    // destructor takes the function out again. Nothing is started: the command is noted in opened
    // and 0 is returned as success.
    Platform::SetShellSpawnFunction([this](const std::vector<std::string>& argv) {
        opened.push_back(argv);
        return 0;
    });
}

InProcessEditor::~InProcessEditor()
{
    // Needed also after a test has set its own function or none: no spawn function that points at
    // this object may remain for the next test.
    Platform::SetShellSpawnFunction(nullptr);
}

int InProcessEditor::Run(Steps steps, int limitMs)
{
    // SIGTERM, SIGINT and SIGHUP end the run as they end the program's.
    const bool signals = setup.handleTerminationSignals;
    // The setup is moved into the host, so an editor object serves for one Run, and
    // handleTerminationSignals has to be read before this line.
    ProgramHost host(std::move(setup));
    int exitCode = -1;
    if (!host.ClaimInstance())
    {
        // ExitInstance is called on each way out of Run, here as well as after a failed start, so
        // the host is closed down whatever it reached.
        host.ExitInstance();
        ADD_FAILURE() << "the program did not claim its instance";
        return host.GetExitCode();
    }
    // Declared outside the branches because the checks after ExitInstance still ask it how far the
    // journey came. It stays null when the program did not start, and then the exit code is all
    // there is to judge: -1 if the display did not open.
    std::unique_ptr<Script> script;
    if (host.OpenDisplay())
    {
        if (host.InitApplication() && host.InitInstance())
        {
            if (beforeRun)
                beforeRun(host);
            // Made once the program is up and beforeRun has had its turn, so the script's time
            // limit does not include the start.
            script = std::make_unique<Script>(std::move(steps), limitMs);
            if (signals)
                Platform::SetTerminationHandler(&ProgramHost::RequestExit);
            exitCode = host.Run();
            if (signals)
                Platform::SetTerminationHandler(nullptr);
        }
        else
        {
            exitCode = host.GetExitCode();
        }
    }
    host.ExitInstance();
    // A run can end early without an error code, for instance when a window is closed by mistake.
    // Without this check the remaining steps would be skipped in silence.
    if (script && !script->Done())
        ADD_FAILURE() << "the program ended before the journey did (step " << script->StepsDone() << ")";
    EXPECT_FALSE(script && script->TimedOut());
    return exitCode;
}

// ---------------------------------------------------------------------------
// The program's parts

LApplication* App()
{
    return GetApplication();
}

Platform::OSWindow* MainWindow()
{
    LApplication* app = App();
    // A destroyed window counts as none, so callers have just the null to look for while the
    // program starts or ends.
    Platform::OSWindow* window = app != nullptr ? app->GetMainWindow() : nullptr;
    return window != nullptr && !window->IsDestroyed() ? window : nullptr;
}

RCPtr<LControl> MainControl()
{
    Platform::OSWindow* window = MainWindow();
    return window != nullptr ? window->GetRootWindow()->GetRootControl() : RCPtr<LControl>();
}

namespace
{

RCPtr<LControl> FindNamedIn(const RCPtr<LControl>& root, const WideString& name)
{
    if (!root)
        return RCPtr<LControl>();
    // The root itself is compared first, then its children in order, each with its whole subtree.
    // With the same name used twice, the first in that order is returned.
    if (root->GetName() == name)
        return root;
    for (int32_t i = 0; i < root->GetChildCount(); ++i)
    {
        if (RCPtr<LControl> found = FindNamedIn(root->GetChild(i), name))
            return found;
    }
    return RCPtr<LControl>();
}

// GTK calls a window mapped once it asked for the map; the window manager
// shows it when it has framed and placed it, and its word of the place
// comes after.  Until then the program's idea of the place is the one it
// asked for, or the frame's corner, and a click worked out from it lands
// elsewhere.
bool StandsWhereBelieved(Platform::OSWindow& window)
{
    // Used before clicks are worked out from the window's place. It fails while the window is not
    // viewable on the X server, or while GDK's origin of the drawing area differs from where the
    // program puts client point 0,0.
    if (!window.IsOnScreen())
        return false;
    GdkWindow* area = gtk_widget_get_window(window.GetDrawingArea());
    GdkWindow* toplevel = gtk_widget_get_window(window.GetGtkWindow());
    // With no GDK window, or on a display that is not X11, there is nothing to compare with, so
    // the program's own word is taken.
    if (area == nullptr || toplevel == nullptr || !GDK_IS_X11_WINDOW(toplevel))
        return true;
    XWindowAttributes attributes{};
    if (XGetWindowAttributes(GDK_WINDOW_XDISPLAY(toplevel), GDK_WINDOW_XID(toplevel), &attributes) == 0 ||
        attributes.map_state != IsViewable)
        return false;
    gint x = 0;
    gint y = 0;
    gdk_window_get_origin(area, &x, &y);
    const PointT<int32_t> believed = window.ClientToScreen(PointT<int32_t>(0, 0));
    return believed.x == x && believed.y == y;
}

} // namespace

RCPtr<LControl> FindNamed(const RCPtr<LControl>& root, const char16_t* name)
{
    return FindNamedIn(root, WideString(name));
}

LDeviceView* DeviceView()
{
    // The cast turns both "not there yet" and "of another type" into null, so conditions can poll
    // this from the first moment of a run.
    return dynamic_cast<LDeviceView*>(FindNamed(MainControl(), u"viewDevice").Get());
}

Platform::OSWindow* WindowShowing(const char16_t* rootControlName)
{
    for (Platform::OSWindow* window : Platform::OSWindow::GetWindows())
    {
        // Windows still being closed or not yet shown are passed over, so a null result also tells
        // a step that a dialog has gone.
        if (window->IsDestroyed() || !window->IsOnScreen())
            continue;
        const RCPtr<LControl> root = window->GetRootWindow()->GetRootControl();
        if (root && root->GetName() == WideString(rootControlName))
            return window;
    }
    return nullptr;
}

Platform::OSWindow* WindowReady(const char16_t* rootControlName)
{
    Platform::OSWindow* window = WindowShowing(rootControlName);
    // Stricter than WindowShowing: the window must be painted and stand where the program
    // believes, since a click sent sooner could miss its control. Use this one to wait for a
    // window and WindowShowing to see it go.
    return window != nullptr && !window->IsPaintPending() && StandsWhereBelieved(*window) ? window : nullptr;
}

Bytes ValueOf(int32_t id)
{
    Variant value;
    // An empty result stands for three cases: no engine yet, an id that the engine refuses with a
    // negative code, and a value without data. Comparing with the expected bytes is thus safe to
    // poll during start and exit.
    if (!GetAppEngine() || GetAppEngine()->GetParamValue(ParamDescriptor(id), value) < 0)
        return {};
    uint32_t size = 0;
    const uint8_t* data = value.GetData(size);
    return data != nullptr ? Bytes(data, data + size) : Bytes();
}

bool ListShowsStoredValue(const RCPtr<LControl>& comboBox, int32_t id)
{
    const RCPtr<LComboBox> shown = DynamicCastRCPtr<LComboBox>(comboBox);
    const Bytes stored = ValueOf(id);
    // For values of one byte that are the list index themselves: stored 0x02 must go with selected
    // index 2. A longer or missing value gives false.
    return shown && stored.size() == 1 && shown->GetSelectedIndex() == int32_t(stored[0]);
}

bool SetValue(int32_t id, const Bytes& bytes)
{
    Variant value;
    value.SetBuffer(bytes.data(), uint32_t(bytes.size()));
    // False when there is no engine or when it answers with a negative code. The value goes
    // straight to the engine, not through a control.
    return GetAppEngine() && GetAppEngine()->SetParamValue(ParamDescriptor(id), value) >= 0;
}

Bytes JoinedValues(int32_t first, int32_t end)
{
    Bytes all;
    // The end is excluded. Values are joined without separators, so an id without a value adds
    // nothing and moves the bytes of those after it.
    for (int32_t id = first; id < end; ++id)
    {
        const Bytes value = ValueOf(id);
        all.insert(all.end(), value.begin(), value.end());
    }
    return all;
}

std::vector<Bytes> Snapshot()
{
    std::vector<Bytes> values;
    // Id and index are the same throughout, which Mismatches and EncodePresetFile rely on. Ids
    // without a value keep an empty entry to hold that place.
    for (int32_t id = 0; id < 9022; ++id)
        values.push_back(ValueOf(id));
    return values;
}

int Mismatches(const std::vector<Bytes>& expected, int32_t first, int32_t end)
{
    int mismatches = 0;
    // Expected must reach at least to end - 1, as it is indexed by id without a check. The return
    // is a count, so a failure shows how many values differ.
    for (int32_t id = first; id < end; ++id)
        mismatches += ValueOf(id) == expected[size_t(id)] ? 0 : 1;
    return mismatches;
}

std::string Narrow(const WideString& text)
{
    const NarrowString narrow = NarrowFromWide(text);
    return std::string(narrow.GetData(), size_t(narrow.GetLength()));
}

RCPtr<LDeviceViewPageHolder> PageHolder()
{
    // Empty as long as the device view or its tab control is missing, or when the child of that
    // name is of another class. DeviceView is asked twice, as the first answer just guards the
    // second.
    const RCPtr<LTabControl> tabs = DeviceView() ? DeviceView()->GetTabControl() : RCPtr<LTabControl>();
    return tabs ? DynamicCastRCPtr<LDeviceViewPageHolder>(tabs->FindChildByName(WideString(u"pageHolder")))
                : RCPtr<LDeviceViewPageHolder>();
}

Steps WritePicture(const std::string& name)
{
    return {{Painted,
             [name]
             {
                 // Pictures are written when the variable names a folder; otherwise the step still
                 // waits for the painting to finish but leaves no file. The name is captured by
                 // value because the step runs long after this function returned.
                 const char* folder = getenv("SV_JOURNEY_PICTURES");
                 if (folder == nullptr || *folder == '\0')
                     return;
                 Platform::PixelImage picture;
                 MainWindow()->ReadBackBuffer(picture);
                 EXPECT_TRUE(Platform::EncodePng(picture, std::filesystem::path(folder) / (name + ".png")))
                     << name;
             }}};
}

bool MainWindowReady()
{
    Platform::OSWindow* window = MainWindow();
    // Here ready means mapped, painted and with the device view in place. It says nothing of the
    // window's size or place, which MainWindowSettled and StandsWhereBelieved look at.
    return window != nullptr && gtk_widget_get_mapped(window->GetDrawingArea()) && !window->IsPaintPending() &&
           DeviceView() != nullptr;
}

bool Painted()
{
    return MainWindow() != nullptr && !MainWindow()->IsPaintPending();
}

Steps MadeAsSmallAsTheNormalSkinsWindow()
{
    return {{Painted,
             []
             {
                 // The two requests are answered by the window manager or the server in their own
                 // time, so the second step polls the client size until both sides match and the
                 // new content is painted.
                 gtk_window_move(GTK_WINDOW(MainWindow()->GetGtkWindow()), 0, 0);
                 gtk_window_resize(GTK_WINDOW(MainWindow()->GetGtkWindow()), kSmallWidth, kSmallHeight);
             }},
            {[]
             {
                 RectL client;
                 MainWindow()->GetClientRect(client);
                 return Painted() && client.width == kSmallWidth && client.height == kSmallHeight;
             },
             nullptr}};
}

bool MainWindowSettled()
{
    if (!MainWindowReady() || !MainControl())
        return false;
    RectL client;
    MainWindow()->GetClientRect(client);
    // After a resize the window has its new client size before the controls are laid out in it.
    // Both are equal once the layout has caught up, and reading positions sooner would give those
    // of the old size.
    const RectD& frame = MainControl()->GetFrameRect();
    return frame.width == client.width && frame.height == client.height;
}

std::string MainClientPlacement()
{
    const RectL client = MainWindow()->GetPlacement().normalClientRect;
    return RectangleText(client.x, client.y, client.width, client.height);
}

Steps Await(std::string what, std::function<bool()> done, std::function<void()> act,
            std::function<std::string()> state)
{
    // The start time is set by a first step of its own, so the limit counts from when the journey
    // arrives here and not from when the steps were built.
    auto since = std::make_shared<gint64>(0);
    return {{nullptr, [since] { *since = g_get_monotonic_time(); }},
            {[=]
             {
                 if (done())
                     return true;
                 // Milliseconds to the clock's microseconds, widened to 64 bits before
                 // multiplying.
                 if (g_get_monotonic_time() - *since < gint64(kWaitLimitMs) * 1000)
                     return false;
                 // On a timeout the failure is noted and the condition still turns true, so act
                 // runs and the journey goes on to its exit instead of hanging until the script's
                 // own limit.
                 ADD_FAILURE() << "waited " << kWaitLimitMs / 1000 << " s for " << what
                               << (state ? "; found " + state() : std::string());
                 return true;
             },
             act}};
}

Steps StartSteps()
{
    // Clicks worked out from the window's place land on it from here on.
    return {{[] { return MainWindowReady() && StandsWhereBelieved(*MainWindow()); },
             [] { FocusToplevel(MainWindow()->GetGtkWindow()); }},
            RefocusMain()[1]};
}

Steps RefocusMain()
{
    // The focus is not taken while a chooser or a message box is up, since a modal dialog would
    // keep the input. After a dialog closes, this belongs before the next keys, which go to
    // whatever window has the focus.
    return {{[] { return MainWindow() != nullptr && Chooser() == nullptr && MessageBox() == nullptr; },
             [] { FocusToplevel(MainWindow()->GetGtkWindow()); }},
            {FocusedOrAskAgain([] { return MainWindow() != nullptr ? MainWindow()->GetGtkWindow() : nullptr; }),
             nullptr}};
}

Steps ExitSteps()
{
    // It has to come last: Run returns once the program has left its loop, and steps that were
    // still waiting then are reported as a journey cut short.
    return {{nullptr, [] { GetNotificationCenter()->PostNotification(NID_APP_EXIT_REQ); }}};
}

// ---------------------------------------------------------------------------
// Input

void Tap(unsigned long keysym)
{
    Key(keysym, true);
    Key(keysym, false);
}

void Chord(std::initializer_list<unsigned long> modifiers, unsigned long keysym)
{
    // Modifiers go down in the order given and come up in reverse, with the key tapped in between:
    // Ctrl down, O down, O up, Ctrl up. All are released again, so the next keys are not taken for
    // shortcuts.
    for (unsigned long modifier : modifiers)
        Key(modifier, true);
    Tap(keysym);
    for (auto it = std::rbegin(modifiers); it != std::rend(modifiers); ++it)
        Key(*it, false);
}

void Type(const std::string& text)
{
    for (char c : text)
    {
        switch (c)
        {
        case '.':
            Tap(XK_period);
            break;
        case '/':
            Tap(XK_slash);
            break;
        case '-':
            Tap(XK_minus);
            break;
        default:
            // For printable Latin-1 characters the keysym equals the character code, so 'g' can be
            // passed on as it is. That does not hold for control characters or for the bytes of a
            // longer UTF-8 character; tap Return and the like by their keysyms.
            Tap((unsigned long)(unsigned char)c);
        }
    }
}

void TypeFromOutside(const std::string& text, unsigned long delayMs, bool selectAll)
{
    // Kept open: closing it would wait for the delayed keys.
    static ::Display* const own = XOpenDisplay(nullptr);
    // The connection is a static, so it is opened once in the process and a failed attempt is not
    // repeated.
    if (own == nullptr)
    {
        ADD_FAILURE() << "no second connection to the display";
        return;
    }
    // A keycode names a key and not a character, and no Shift is pressed here, so the text must
    // consist of characters that need none. The delay is in milliseconds and is kept by the X
    // server, not by this process.
    const auto key = [](unsigned long keysym, bool press, unsigned long delay)
    { XTestFakeKeyEvent(own, XKeysymToKeycode(own, KeySym(keysym)), press ? True : False, delay); };
    if (selectAll)
    {
        key(XK_Control_L, true, 0);
        key(XK_a, true, 0);
        key(XK_a, false, 0);
        key(XK_Control_L, false, 0);
    }
    for (const char c : text)
    {
        // Each press waits delayMs after the event before it and the release follows at once:
        // "abc" at 50 ms gives presses at about 50, 100 and 150 ms. The function returns right
        // after the flush, while the keys are still to come.
        key((unsigned long)(unsigned char)c, true, delayMs);
        key((unsigned long)(unsigned char)c, false, 0);
    }
    XFlush(own);
}

void ClickControl(Platform::OSWindow& window, const RCPtr<LControl>& control)
{
    // The click goes to the control's centre, cut to whole pixels: with origin 100 and width 25
    // that is 112. The control must exist and its window must be where the program believes, or
    // the screen point is wrong.
    const PointT<double> origin = control->GetOriginInRoot();
    const RectD frame = control->GetFrameRect();
    const PointT<int32_t> at = OnScreen(window, int32_t(origin.x + frame.width / 2), int32_t(origin.y + frame.height / 2));
    MovePointer(at.x, at.y);
    Click(1);
}

void ClickWidget(GtkWidget* widget)
{
    GtkWidget* top = gtk_widget_get_toplevel(widget);
    gint x = 0;
    gint y = 0;
    // The widget's centre is first expressed in its toplevel's coordinates and then moved by the
    // toplevel's origin on the screen. The widget must therefore be in a window that is realized.
    gtk_widget_translate_coordinates(widget, top, gtk_widget_get_allocated_width(widget) / 2,
                                     gtk_widget_get_allocated_height(widget) / 2, &x, &y);
    gint originX = 0;
    gint originY = 0;
    gdk_window_get_origin(gtk_widget_get_window(top), &originX, &originY);
    MovePointer(originX + x, originY + y);
    Click(1);
}

// Long enough for an instrumented build on a loaded machine to act on
// the first click: a second click must never come while the first is
// still on its way.
constexpr int64_t kRetryAfterUs = 20000000;

namespace
{

std::string PathOf(RCPtr<LControl> control)
{
    std::string path;
    // Walks up to the root and puts each name in front, so the path reads from the root down, with
    // "(none)" for an empty pointer.
    for (; control; control = control->GetParent())
        path = "/" + Narrow(control->GetName()) + path;
    return path.empty() ? "(none)" : path;
}

// What a click on control met: the control's state, the point, the control
// the main window finds there, and the windows of the process on screen.
std::string DescribeClick(const RCPtr<LControl>& control)
{
    std::ostringstream out;
    Platform::OSWindow* window = MainWindow();
    if (!control || window == nullptr)
        return "no control or no main window";
    // The same arithmetic as in ClickControl, so the report is about the very point that was
    // clicked. If the path found there differs from the control's own, something else lies over
    // it.
    const PointT<double> origin = control->GetOriginInRoot();
    const RectD frame = control->GetFrameRect();
    const PointT<int32_t> client(int32_t(origin.x + frame.width / 2), int32_t(origin.y + frame.height / 2));
    const PointT<int32_t> screen = OnScreen(*window, client.x, client.y);
    out << PathOf(control) << " visible " << control->IsVisible(true) << " enabled " << control->IsEnabled()
        << " value " << control->GetValue() << " at " << client.x << "," << client.y << " (screen " << screen.x << ","
        << screen.y << ")";
    PointT<int32_t> local;
    int32_t priority = 0;
    const RCPtr<LControl> root = MainControl();
    if (root)
        out << "; found there: " << PathOf(root->FindControlAtPoint(client, true, local, priority));
    out << "; on screen: " << DescribeToplevels();
    return out.str();
}

} // namespace

Steps ClickUntil(std::function<RCPtr<LControl>()> control, std::function<bool()> done, std::string what)
{
    // Kept in a shared pointer because the condition is polled many times and may be copied; each
    // poll carries on where the last one stopped.
    struct Try
    {
        int tries = 0;
        int64_t since = 0;
        bool clicked = false;
    };
    auto attempt = std::make_shared<Try>();
    return {{[control, done, what, attempt] {
                 // The result counts only after a click, so the control is clicked at least once
                 // even if done() would already hold.
                 if (attempt->clicked && done())
                     return true;
                 const int64_t now = g_get_monotonic_time();
                 // After a click nothing more happens until done() holds or 20 seconds have
                 // passed; then the control is looked up again, as it may have been replaced, and
                 // clicked once more.
                 if (attempt->clicked && now - attempt->since < kRetryAfterUs)
                     return false;
                 if (!Painted())
                     return false;
                 const RCPtr<LControl> target = control();
                 // A missing control fails at once, without using up a try. Otherwise four clicks
                 // are allowed and the fifth attempt fails. The condition then returns true so
                 // that the journey can still reach its exit.
                 if (!target || ++attempt->tries > 4)
                 {
                     ADD_FAILURE() << "cannot click " << what << ": " << DescribeClick(target);
                     return true;
                 }
                 ClickControl(*MainWindow(), target);
                 attempt->clicked = true;
                 attempt->since = now;
                 return false;
             },
             nullptr}};
}

Steps DragUntil(std::function<bool(PointT<int32_t>& start)> start, int32_t dx, int32_t dy,
                std::function<bool()> done, std::string what)
{
    // The drag is a small state machine moved on by one action per poll: 0 go to the start, 1
    // press, 2 move, 3 let go, 4 wait for the result. Between the actions the program's loop runs
    // and handles the events.
    struct Drag
    {
        int state = 0;
        int step = 0;
        int tries = 0;
        int64_t last = 0;
        int64_t released = 0;
        PointT<int32_t> from{0, 0};
    };
    constexpr int kMoves = 10;
    constexpr int64_t kPaceUs = 30000;
    auto drag = std::make_shared<Drag>();
    return {{[=]
             {
                 const int64_t now = g_get_monotonic_time();
                 // At least 30 ms pass between two actions and the window must be painted, so each
                 // move is seen by itself. The ten moves thus take 300 ms or more.
                 if (now - drag->last < kPaceUs || !Painted())
                     return false;
                 drag->last = now;
                 switch (drag->state)
                 {
                 case 0: // to the starting point
                     // A false answer means the starting point is not there yet and costs no try.
                     // It is asked again for each try, because a drag that took in part may have
                     // moved what is being dragged.
                     if (!start(drag->from))
                         return false;
                     if (++drag->tries > 4)
                     {
                         ADD_FAILURE() << "the drag " << what << " did not take";
                         return true;
                     }
                     MovePointer(drag->from.x, drag->from.y);
                     drag->state = 1;
                     return false;
                 case 1: // press
                     Button(1, true);
                     drag->step = 0;
                     drag->state = 2;
                     return false;
                 case 2: // move
                     ++drag->step;
                     // Counted from the start and not from the last point, so rounding does not
                     // add up: with dx 25 the first move is at 2, the second at 5, and the tenth
                     // exactly at 25.
                     MovePointer(drag->from.x + dx * drag->step / kMoves,
                                 drag->from.y + dy * drag->step / kMoves);
                     if (drag->step >= kMoves)
                         drag->state = 3;
                     return false;
                 case 3: // let go
                     Button(1, false);
                     drag->released = now;
                     drag->state = 4;
                     return false;
                 default:
                     // The release has arrived once nothing of the program
                     // holds the mouse; then a moment for what follows it
                     // (the window manager's answer), and again without.
                     if (MainWindow()->GetRootWindow()->GetCaptureControl() &&
                         now - drag->released < 20000000)
                         return false;
                     if (done())
                         return true;
                     // With the mouse free and no result 1.5 seconds after the release, the drag
                     // starts over. State 0 counts the tries and ends with a failure at the fifth.
                     if (now - drag->released > 1500000)
                         drag->state = 0;
                     return false;
                 }
             },
             nullptr}};
}

Steps ShowPage(const char16_t* pageName)
{
    // Copied into a string that the lambdas hold by value, so the steps do not depend on the
    // caller's pointer. The second step waits for the view to name the page as selected and for
    // its painting, so clicks on its controls can follow.
    const WideString name(pageName);
    return {{[] { return MainWindowReady(); },
             [name] {
                 LDeviceView* view = DeviceView();
                 const RCPtr<LTabControl> tabs = view->GetTabControl();
                 ClickControl(*MainWindow(), tabs->GetTabButtonByName(name));
             }},
            {[name] { return DeviceView()->GetSelectedPageName() == name && Painted(); },
             nullptr}};
}

namespace
{

// The open menu that the steps of one journey share. Both pointers are empty while the steps are
// being built and are filled when the first of them runs.
struct OpenMenu
{
    RCPtr<LComboMenu> title;
    RCPtr<LPopupMenu> popup;
};

std::shared_ptr<OpenMenu> MenuOpener(int32_t titleIndex, Steps& steps)
{
    // Appends the two steps that open a menu and returns the object they fill. Later steps must
    // capture the pointer and read the fields when they run, not when they are built.
    auto menu = std::make_shared<OpenMenu>();
    steps.push_back({[] { return MainWindowReady(); },
                     [menu, titleIndex] {
                         const RCPtr<LMainMenu> bar =
                             DynamicCastRCPtr<LMainMenu>(FindNamed(MainControl(), u"mainMenu"));
                         menu->title = bar->GetMenuTitle(titleIndex);
                         menu->popup = GetPopupMenu(RCPtr<LControl>(menu->title));
                         ClickControl(*MainWindow(), RCPtr<LControl>(menu->title));
                     }});
    steps.push_back({[menu] {
                         // Being open is not enough: the rows are needed as controls to click, so
                         // the first row must exist and be painted.
                         return menu->title->IsOpen() && menu->popup->GetItemCount() > 0 &&
                                menu->popup->GetRowControl(0) && Painted();
                     },
                     nullptr});
    return menu;
}

void ReadMenu(const OpenMenu& menu, std::vector<std::string>& ids, std::vector<bool>& enabled)
{
    for (int32_t i = 0; i < menu.popup->GetItemCount(); ++i)
    {
        const RCPtr<LMenuItemDescriptor> item = menu.popup->GetMenuItem(i);
        // The two vectors stay in step with the menu's rows, one entry each. A separator is noted
        // as "-" and an item without a descriptor as "?", so that an index into ids is also the
        // row to click.
        ids.push_back(!item ? "?" : item->IsSeparator() ? "-" : Narrow(item->GetNotificationId()));
        enabled.push_back(menu.popup->IsItemSelectable(i));
    }
}

} // namespace

Steps ChooseMenuItem(int32_t titleIndex, const char16_t* itemId,
                     std::function<void(const std::vector<std::string>&, const std::vector<bool>&)> check)
{
    Steps steps;
    const std::shared_ptr<OpenMenu> menu = MenuOpener(titleIndex, steps);
    const std::string wanted = Narrow(WideString(itemId));
    steps.push_back({nullptr, [menu, wanted, check] {
                         std::vector<std::string> ids;
                         std::vector<bool> enabled;
                         ReadMenu(*menu, ids, enabled);
                         if (check)
                             check(ids, enabled);
                         for (size_t i = 0; i < ids.size(); ++i)
                         {
                             if (ids[i] == wanted)
                             {
                                 // The row is clicked whether or not the item can be selected; a
                                 // test that cares looks at the flags in check. There is no wait
                                 // for the menu to close, as what follows depends on the item.
                                 ClickControl(*MainWindow(), RCPtr<LControl>(menu->popup->GetRowControl(int32_t(i))));
                                 return;
                             }
                         }
                         // No row was clicked in this case, so the menu is still open when the
                         // journey goes on.
                         ADD_FAILURE() << "the menu has no item " << wanted;
                     }});
    return steps;
}

Steps CloseMenu(int32_t titleIndex)
{
    return {{MainWindowReady, [titleIndex] {
                 const RCPtr<LMainMenu> bar = DynamicCastRCPtr<LMainMenu>(FindNamed(MainControl(), u"mainMenu"));
                 const RCPtr<LComboMenu> title = bar->GetMenuTitle(titleIndex);
                 // A click on the title toggles the menu, so it is made just when the menu is
                 // open; on a closed one it would open it. The menu is looked up again in each
                 // step, as nothing is shared with the steps that opened it.
                 if (title->IsOpen())
                     ClickControl(*MainWindow(), RCPtr<LControl>(title));
             }},
            {[titleIndex] {
                 const RCPtr<LMainMenu> bar = DynamicCastRCPtr<LMainMenu>(FindNamed(MainControl(), u"mainMenu"));
                 return !bar->GetMenuTitle(titleIndex)->IsOpen();
             },
             nullptr}};
}

Steps InspectMenu(int32_t titleIndex,
                  std::function<void(const std::vector<std::string>&, const std::vector<bool>&)> check)
{
    Steps steps;
    const std::shared_ptr<OpenMenu> menu = MenuOpener(titleIndex, steps);
    steps.push_back({nullptr, [menu, check] {
                         std::vector<std::string> ids;
                         std::vector<bool> enabled;
                         ReadMenu(*menu, ids, enabled);
                         // The vectors live in this step alone, so check must copy what it wants
                         // to keep. It runs while the menu is still open.
                         check(ids, enabled);
                         // A second click on the title closes it.
                         ClickControl(*MainWindow(), RCPtr<LControl>(menu->title));
                     }});
    steps.push_back({[menu] { return !menu->title->IsOpen(); }, nullptr});
    return steps;
}

// ---------------------------------------------------------------------------
// GTK's dialogs

GtkWidget* Chooser()
{
    return FindMapped(GTK_TYPE_FILE_CHOOSER_DIALOG);
}

GtkWidget* ReplaceQuestion()
{
    GtkWidget* box = FindMapped(GTK_TYPE_MESSAGE_DIALOG);
    GtkWidget* chooser = Chooser();
    // A message dialog counts as the replace question when its parent window is the chooser. This
    // is what separates it from the program's own boxes, which are of the same GTK type.
    return box != nullptr && chooser != nullptr && gtk_window_get_transient_for(GTK_WINDOW(box)) == GTK_WINDOW(chooser)
               ? box
               : nullptr;
}

GtkWidget* MessageBox()
{
    // The chooser's replace question belongs to the chooser.
    return ReplaceQuestion() == nullptr ? FindMapped(GTK_TYPE_MESSAGE_DIALOG) : nullptr;
}

std::string ChooserName(GtkWidget* chooser)
{
    // GTK hands over a new string here, which has to be freed; the copy is made first. A null name
    // gives an empty string.
    gchar* name = gtk_file_chooser_get_current_name(GTK_FILE_CHOOSER(chooser));
    std::string text = name != nullptr ? name : "";
    g_free(name);
    return text;
}

std::string ChooserFolder(GtkWidget* chooser)
{
    // Null while the chooser has no folder to report, which comes out as an empty string.
    // ChooserReady takes that as "not loaded yet".
    gchar* folder = gtk_file_chooser_get_current_folder(GTK_FILE_CHOOSER(chooser));
    std::string text = folder != nullptr ? folder : "";
    g_free(folder);
    return text;
}

BoxText ReadBox(GtkWidget* box)
{
    BoxText read;
    // The title belongs to the window and is not freed, while the text read as a property is a
    // copy that is.
    const gchar* title = gtk_window_get_title(GTK_WINDOW(box));
    read.title = title != nullptr ? title : "";
    gchar* text = nullptr;
    g_object_get(box, "text", &text, nullptr);
    read.text = text != nullptr ? text : "";
    g_free(text);
    return read;
}

namespace
{

GtkWidget* FocusedEntry(GtkWidget* dialog)
{
    GtkWidget* focus = dialog != nullptr ? gtk_window_get_focus(GTK_WINDOW(dialog)) : nullptr;
    // The focus widget can be a button or the file list, and typing there would go astray, so
    // anything but a mapped entry gives null.
    return focus != nullptr && GTK_IS_ENTRY(focus) && gtk_widget_get_mapped(focus) ? focus : nullptr;
}

// The chooser is up and has read its folder.
bool ChooserReady()
{
    GtkWidget* chooser = Chooser();
    return chooser != nullptr && gtk_widget_get_window(chooser) != nullptr &&
           gdk_window_is_viewable(gtk_widget_get_window(chooser)) && !ChooserFolder(chooser).empty();
}

GtkWidget* ResponseButton(GtkWidget* dialog, int response)
{
    // Null also while the button exists but is hidden or greyed, so waiting for this function
    // means waiting until a click would work.
    GtkWidget* button = gtk_dialog_get_widget_for_response(GTK_DIALOG(dialog), response);
    return button != nullptr && gtk_widget_get_mapped(button) && gtk_widget_is_sensitive(button) ? button : nullptr;
}

} // namespace

namespace
{

// The completion list GTK shows under the chooser's name field (it holds
// the pointer while it is up).
GtkWidget* CompletionPopup(GtkWidget* chooser)
{
    GtkWidget* found = nullptr;
    for (GtkWidget* top : MappedToplevels())
    {
        GtkWindow* window = GTK_WINDOW(top);
        // Matched by window type and parent, because the popup carries no name to look for.
        if (gtk_window_get_window_type(window) == GTK_WINDOW_POPUP &&
            gtk_window_get_transient_for(window) == GTK_WINDOW(chooser))
            found = top;
    }
    return found;
}

// At most once per interval: for the harness's own corrections, never for
// what a journey checks.
bool Every(gint64& last, int intervalMs)
{
    const gint64 now = g_get_monotonic_time();
    // The time moves on only when the answer is true, so a caller that polls quickly acts at a
    // steady pace. A start value of 0 normally lets the first call through, and a start value of
    // now delays it by one interval.
    if (now - last < gint64(intervalMs) * 1000)
        return false;
    last = now;
    return true;
}

// Puts the entry back to name: a completed tail is taken off from the end,
// anything else typed again.
void RetypeName(GtkWidget* entry, const std::string& text, const std::string& name)
{
    // Without the focus the keys would go elsewhere, so this round just clicks the field. The
    // caller compares the text again and types in a later round.
    if (!gtk_widget_has_focus(entry))
    {
        ClickWidget(entry);
        return;
    }
    if (text.size() > name.size() && text.compare(0, name.size(), name) == 0)
    {
        Tap(XK_End);
        // Counted in characters, since one BackSpace removes one character and not one byte. With
        // the name "g" and the text "g.txt" the tail is 4, so four BackSpaces are sent.
        for (glong tail = g_utf8_strlen(text.c_str() + name.size(), -1); tail > 0; --tail)
            Tap(XK_BackSpace);
        return;
    }
    Chord({XK_Control_L}, XK_a);
    Type(name);
}

} // namespace

Steps AnswerChooser(const std::string& name, std::function<void(GtkWidget*)> seen)
{
    // State of one answer: the field typed into, and the times of the last correction and the last
    // click on Accept. It starts afresh for each call, so two choosers in a journey do not share
    // it.
    struct Typing
    {
        GtkWidget* entry = nullptr;
        gint64 corrected = 0;
        gint64 accepted = 0;
    };
    auto typing = std::make_shared<Typing>();
    return {
        {ChooserReady,
         [seen] {
             if (seen)
                 seen(Chooser());
             FocusToplevel(Chooser());
         }},
        {FocusedOrAskAgain(Chooser),
         [] {
             GtkWidget* chooser = Chooser();
             if (gtk_file_chooser_get_action(GTK_FILE_CHOOSER(chooser)) == GTK_FILE_CHOOSER_ACTION_OPEN)
                 Chord({XK_Control_L}, XK_l); // the location field
         }},
        {[] { return FocusedEntry(Chooser()) != nullptr; },
         [name, typing] {
             typing->entry = FocusedEntry(Chooser());
             // Selecting all first makes the typed name replace a suggested one. The time noted
             // afterwards holds back the first correction for half a second, while the keys are
             // still arriving.
             Chord({XK_Control_L}, XK_a);
             Type(name);
             typing->corrected = g_get_monotonic_time();
         }},
        // Until the chooser takes the name (it goes, or asks about replacing
        // a file): the name as typed, without a completion list over it or a
        // completed tail after it, then Accept.  The chooser completes as it
        // reads its folder in the background, so a list or a tail can come
        // after the click; a click that a list swallowed is made again.
        {[name, typing] {
             GtkWidget* chooser = Chooser();
             // This comes before the entry is used: the field belongs to the chooser and goes with
             // it. A replace question ends the step too, and AnswerReplaceQuestion is the one to
             // follow.
             if (chooser == nullptr || ReplaceQuestion() != nullptr)
                 return true;
             GtkWidget* entry = typing->entry;
             if (CompletionPopup(chooser) != nullptr)
             {
                 // While the list is up it holds the pointer, so a click on the field goes to
                 // closing the list. Nothing else is tried in that round.
                 if (Every(typing->corrected, 500))
                     ClickWidget(entry);
                 return false;
             }
             const std::string text = gtk_entry_get_text(GTK_ENTRY(entry));
             if (text != name)
             {
                 if (Every(typing->corrected, 500))
                     RetypeName(entry, text, name);
                 return false;
             }
             GtkWidget* accept = ResponseButton(chooser, GTK_RESPONSE_ACCEPT);
             // The first click is made at once, as accepted starts at 0. Later ones come 5 seconds
             // apart, which leaves the chooser time to act before it is asked again.
             if (accept != nullptr && Every(typing->accepted, 5000))
                 ClickWidget(accept);
             return false;
         },
         nullptr},
    };
}

Steps CancelChooser()
{
    // The button is awaited along with the chooser, since it may still be greyed or unmapped when
    // the window appears. The second step makes sure that the chooser has gone before the journey
    // continues.
    return {{[] { return ChooserReady() && ResponseButton(Chooser(), GTK_RESPONSE_CANCEL) != nullptr; },
             [] { ClickWidget(ResponseButton(Chooser(), GTK_RESPONSE_CANCEL)); }},
            {[] { return Chooser() == nullptr; }, nullptr}};
}

Steps CloseMessageBox(BoxText& out, int response)
{
    // The result goes to the caller's variable by reference, so it must live until the steps have
    // run. The box is read before the click, because the click destroys it.
    auto box = std::make_shared<GtkWidget*>(nullptr);
    return {{[response] {
                 GtkWidget* shown = MessageBox();
                 return shown != nullptr && gdk_window_is_viewable(gtk_widget_get_window(shown)) &&
                        ResponseButton(shown, response) != nullptr;
             },
             [&out, box, response] {
                 *box = MessageBox();
                 out = ReadBox(*box);
                 ClickWidget(ResponseButton(*box, response));
             }},
            {[] { return MessageBox() == nullptr; }, nullptr}};
}

Steps CloseMessageBoxByKey(BoxText& out, unsigned long keysym)
{
    // Unlike the version that clicks, this one needs the box to have the keyboard: a key goes to
    // the focused window, and one sent too soon would reach the window behind.
    return {{[] {
                 GtkWidget* shown = MessageBox();
                 return shown != nullptr && gdk_window_is_viewable(gtk_widget_get_window(shown)) &&
                        HasToplevelFocus(shown);
             },
             [&out, keysym] {
                 out = ReadBox(MessageBox());
                 Tap(keysym);
             }},
            {[] { return MessageBox() == nullptr; }, nullptr}};
}

Steps AnswerReplaceQuestion(std::string& text, bool replace)
{
    // The wait at the end is for the question to go, not the chooser: after Cancel the chooser may
    // still be up for another name.
    const int response = replace ? GTK_RESPONSE_ACCEPT : GTK_RESPONSE_CANCEL;
    return {{[response] {
                 GtkWidget* box = ReplaceQuestion();
                 return box != nullptr && gdk_window_is_viewable(gtk_widget_get_window(box)) &&
                        ResponseButton(box, response) != nullptr;
             },
             [&text, response] {
                 GtkWidget* box = ReplaceQuestion();
                 text = ReadBox(box).text;
                 ClickWidget(ResponseButton(box, response));
             }},
            {[] { return ReplaceQuestion() == nullptr; }, nullptr}};
}

// ---------------------------------------------------------------------------
// A window manager

namespace
{

} // namespace

// The name serves for messages and for the log file in the scratch home; the command line is put
// together in the constructor.
const char* WindowManager::Name(Kind kind)
{
    switch (kind)
    {
    case Kind::kOpenbox:
        return "openbox";
    case Kind::kI3:
        return "i3";
    case Kind::kXfwm4:
        return "xfwm4";
    case Kind::kMetacity:
        return "metacity";
    case Kind::kIcewm:
        return "icewm";
    case Kind::kFluxbox:
        return "fluxbox";
    case Kind::kKwin:
        return "kwin_x11";
    }
    return "?";
}

WindowManager::WindowManager(const TempHome& home, Kind managerKind) : kind(managerKind)
{
    // The window manager gets the test's own home as its environment, so settings of the user who
    // runs the tests do not change how it frames or places windows.
    std::vector<std::string> environment = home.Environment();
    // i3's configuration, as a new user's might be: a font and normal
    // borders; no bar, so the tile is the whole screen less the frame.
    const std::string i3Config = (home.config / "i3" / "config").string();
    if (kind == Kind::kI3)
    {
        std::filesystem::create_directories(home.config / "i3");
        std::ofstream(i3Config) << "# i3 config file (v4)\n"
                                   "font pango:Liberation Sans 8\n"
                                   "default_border normal 2\n";
    }
    std::vector<std::string> arguments;
    switch (kind)
    {
    case Kind::kOpenbox:
        arguments = {"openbox", "--sm-disable"};
        break;
    case Kind::kI3:
        arguments = {"i3", "-c", i3Config};
        break;
    case Kind::kXfwm4:
        arguments = {"xfwm4", "--compositor=off"};
        break;
    case Kind::kMetacity:
        arguments = {"metacity", "--sm-disable"};
        break;
    case Kind::kIcewm:
        arguments = {"icewm"};
        break;
    case Kind::kFluxbox:
        arguments = {"fluxbox"};
        break;
    case Kind::kKwin:
        arguments = {"kwin_x11"};
        // Qt on the test's X display whatever the session says, and no
        // compositing: Xvfb has no GL of use to kwin, and frames and focus
        // are the same without.
        environment.insert(environment.end(), {"QT_QPA_PLATFORM=xcb", "KWIN_COMPOSE=N"});
        break;
    }
    // xfwm4 reads its settings from their daemon, which the session bus
    // starts on demand, in the bus's group: both end with the test.  kwin
    // registers itself on the bus and asks it for its helpers (its global
    // shortcuts, its configuration's notifications).
    if (kind == Kind::kXfwm4 || kind == Kind::kKwin)
    {
        // The bus listens at the address that TempHome puts in each child's environment, so
        // programs started from this home find it without being told.
        const std::string address = home.SessionBusAddress();
        bus = ChildProcess({"dbus-daemon", "--session", "--nofork", "--nopidfile", "--address=" + address},
                           environment, ChildProcess::Output::kFile, home.home / "session-bus.log");
        // The part after '=' is the socket's path: "unix:path=/tmp/x/run/bus" gives
        // "/tmp/x/run/bus". The window manager is started once that file exists, as it would
        // otherwise find no bus. If the bus ends early, the wait ends with it.
        const std::filesystem::path socket = address.substr(address.find('=') + 1);
        PumpUntil([&] { return std::filesystem::exists(socket) || bus.Ended(); }, kWaitLimitMs);
    }
    // The constructor does not wait for the window manager to take over the screen; a test has to
    // check Started() before it opens windows.
    process = ChildProcess(arguments, environment, ChildProcess::Output::kFile,
                           home.home / (std::string(Name(kind)) + ".log"));
}

WindowManager::~WindowManager() = default;

bool WindowPropertyWord(unsigned long window, const char* property, unsigned long type, unsigned long& value)
{
    const Atom atom = XInternAtom(XDisplay(), property, False);
    Atom actualType = 0;
    int format = 0;
    unsigned long items = 0;
    unsigned long after = 0;
    unsigned char* data = nullptr;
    // One item is requested. A property of another type comes back with no items, so the items
    // check covers a wrong type as well as a missing property. Value is left untouched when the
    // result is false.
    const bool found = XGetWindowProperty(XDisplay(), window, atom, 0, 1, False, type, &actualType, &format, &items,
                                          &after, &data) == Success &&
                       data != nullptr && items == 1 && format == 32;
    if (found)
        value = *reinterpret_cast<unsigned long*>(data);
    if (data != nullptr)
        XFree(data);
    return found;
}

IgnoreXErrors::IgnoreXErrors()
{
    // Traps nest, so one object may be made while another is alive; each must end in reverse
    // order, which scopes ensure. It is for windows of other programs, which can vanish between
    // being listed and being asked.
    gdk_x11_display_error_trap_push(gdk_display_get_default());
}

IgnoreXErrors::~IgnoreXErrors()
{
    gdk_x11_display_error_trap_pop_ignored(gdk_display_get_default());
}

std::vector<unsigned long> TopLevels()
{
    ::Window root = 0;
    ::Window parent = 0;
    ::Window* children = nullptr;
    unsigned count = 0;
    std::vector<::Window> windows;
    // XQueryTree returns 0 on failure and gives the children from the bottom of the stack to the
    // top. Under a window manager that frames windows, these are the frames and not the programs'
    // own windows.
    if (XQueryTree(XDisplay(), DefaultRootWindow(XDisplay()), &root, &parent, &children, &count) != 0)
        windows.assign(children, children + count);
    if (children != nullptr)
        XFree(children);
    return windows;
}

long WindowPid(unsigned long window)
{
    unsigned long pid = 0;
    // The property is written by the program itself, so a window manager's frame does not carry
    // the client's number. A window without it gives -1.
    return WindowPropertyWord(window, "_NET_WM_PID", XA_CARDINAL, pid) ? long(pid) : -1;
}

std::vector<unsigned long> ClientsOf(pid_t pid)
{
    const IgnoreXErrors ignore;
    std::vector<::Window> clients;
    // A search through the window tree with a list instead of recursion. Windows are taken from
    // the back, so the topmost toplevel is looked at first.
    std::vector<::Window> pending = TopLevels();
    while (!pending.empty())
    {
        const ::Window window = pending.back();
        pending.pop_back();
        XWindowAttributes attributes{};
        if (WindowPid(window) == long(pid) && XGetWindowAttributes(XDisplay(), window, &attributes) != 0 &&
            attributes.map_state == IsViewable)
        {
            // A viewable window of the process is taken whole and its children are not searched,
            // so a window is not counted again for its inner ones. Anything else, such as a frame,
            // is opened up further down.
            clients.push_back(window);
            continue;
        }
        ::Window root = 0;
        ::Window parent = 0;
        ::Window* children = nullptr;
        unsigned count = 0;
        if (XQueryTree(XDisplay(), window, &root, &parent, &children, &count) != 0)
            pending.insert(pending.end(), children, children + count);
        if (children != nullptr)
            XFree(children);
    }
    return clients;
}

unsigned long ClientOf(pid_t pid)
{
    const std::vector<::Window> clients = ClientsOf(pid);
    // The first found, which is the topmost one; 0 is no valid window id and stands for none.
    return clients.empty() ? 0 : clients.front();
}

bool WindowManager::Running()
{
    // The root's word outlives the window manager that wrote it: its check
    // window must still be there and name itself.  One that starts writes
    // it before it manages anything, so the root must also be redirected
    // to someone (a window shown sooner would go unframed until the window
    // manager adopts it).
    const IgnoreXErrors ignore;
    const ::Window root = DefaultRootWindow(XDisplay());
    unsigned long check = 0;
    unsigned long itself = 0;
    // The check window must point to itself. An old id that another program's window has been
    // given since would pass the first test but fail this one.
    if (!WindowPropertyWord(root, "_NET_SUPPORTING_WM_CHECK", XA_WINDOW, check) ||
        !WindowPropertyWord(check, "_NET_SUPPORTING_WM_CHECK", XA_WINDOW, itself) || itself != check)
        return false;
    XWindowAttributes attributes{};
    // all_event_masks joins what all clients have selected on the root, so it shows another
    // program's redirect too. The X server grants that mask to a single client at a time.
    return XGetWindowAttributes(XDisplay(), root, &attributes) != 0 &&
           (attributes.all_event_masks & SubstructureRedirectMask) != 0;
}

::testing::AssertionResult WindowManager::Started() const
{
    if (!process.Started())
        return ::testing::AssertionFailure() << Name(kind) << " could not be started: " << process.Error();
    // The wait runs the main loop instead of sleeping. A process that could not be launched is
    // told apart from one that never took over the screen, as the causes differ.
    if (!PumpUntil([] { return Running(); }, kWaitLimitMs))
        return ::testing::AssertionFailure() << Name(kind) << " did not start";
    return ::testing::AssertionSuccess();
}

namespace
{

GdkRectangle FrameOnScreen(GtkWidget* window)
{
    GdkRectangle frame{};
    // The extents include the title bar and borders that the window manager adds, which the
    // widget's allocation does not.
    gdk_window_get_frame_extents(gtk_widget_get_window(window), &frame);
    return frame;
}

bool SameRectangle(const GdkRectangle& a, const GdkRectangle& b)
{
    return a.x == b.x && a.y == b.y && a.width == b.width && a.height == b.height;
}

std::string Describe(const GdkRectangle& r)
{
    return RectangleText(r.x, r.y, r.width, r.height);
}

Steps ReadChooserPlacement(unsigned long keysym, ChooserPlacement& out)
{
    // The frame last seen and since when it has stood there. It is cleared when the chooser is
    // asked for, so the steps measure this chooser and nothing from before.
    struct Watch
    {
        GdkRectangle last{};
        gint64 since = 0;
    };
    auto watch = std::make_shared<Watch>();
    return Join({
        RefocusMain(),
        {{nullptr,
          [keysym, watch] {
              *watch = Watch();
              Chord({XK_Control_L}, keysym);
          }},
         // Framed (the frame is taller than the window), then half a second
         // in the same place.
         {[watch] {
              if (!ChooserReady())
                  return false;
              GtkWidget* chooser = Chooser();
              const GdkRectangle frame = FrameOnScreen(chooser);
              const gint64 now = g_get_monotonic_time();
              // A frame no taller than the content means the window manager has not framed it yet.
              // Either that or a changed rectangle restarts the half second, so a chooser that is
              // still being moved is not recorded.
              if (frame.height <= gtk_widget_get_allocated_height(chooser) || !SameRectangle(frame, watch->last))
              {
                  watch->last = frame;
                  watch->since = now;
                  return false;
              }
              return now - watch->since >= 500000;
          },
          [&out] {
              // Both frames are read in the same step, so they belong to one moment and can be
              // compared.
              out.main = FrameOnScreen(MainWindow()->GetGtkWindow());
              out.chooser = FrameOnScreen(Chooser());
              out.overMain = gtk_window_get_transient_for(GTK_WINDOW(Chooser())) ==
                             GTK_WINDOW(MainWindow()->GetGtkWindow());
          }}},
        CancelChooser(),
    });
}

::testing::AssertionResult WithinAndCentred(const ChooserPlacement& placement)
{
    const GdkRectangle& inner = placement.chooser;
    const GdkRectangle& outer = placement.main;
    const bool within = inner.x >= outer.x && inner.y >= outer.y && inner.x + inner.width <= outer.x + outer.width &&
                        inner.y + inner.height <= outer.y + outer.height;
    // Twice the centres, to stay in whole pixels.
    const int dx = (2 * inner.x + inner.width) - (2 * outer.x + outer.width);
    const int dy = (2 * inner.y + inner.height) - (2 * outer.y + outer.height);
    // The differences are doubled, so 4 allows the centres to be 2 pixels apart. A chooser 600
    // wide at x 301 over a main window 1200 wide at x 0 gives 1202 - 1200 = 2, which is 1 pixel
    // off and accepted.
    if (within && std::abs(dx) <= 4 && std::abs(dy) <= 4)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "the chooser's frame " << Describe(inner) << " over the main window's "
                                         << Describe(outer) << (within ? "" : " reaches outside it")
                                         << "; its centre is off by " << dx / 2.0 << "," << dy / 2.0;
}

} // namespace

Steps ReadRunChoosers(RunChoosers& out)
{
    // Save, load and save again in one run, each chooser cancelled, so the third can be compared
    // with the first. The results are written by reference and must outlive the run.
    return Join({
        ReadChooserPlacement(XK_s, out.firstSave),
        ReadChooserPlacement(XK_o, out.load),
        ReadChooserPlacement(XK_s, out.secondSave),
    });
}

void ExpectChoosersCentredOverMain(const RunChoosers& choosers)
{
    for (const auto& [what, placement] : {std::pair{"first save", &choosers.firstSave},
                                          std::pair{"load", &choosers.load},
                                          std::pair{"second save", &choosers.secondSave}})
    {
        SCOPED_TRACE(what);
        EXPECT_TRUE(placement->overMain);
        EXPECT_TRUE(WithinAndCentred(*placement));
    }
    // Compared as text, so a failure prints both rectangles in full.
    const GdkRectangle& first = choosers.firstSave.chooser;
    const GdkRectangle& second = choosers.secondSave.chooser;
    EXPECT_EQ(Describe(first), Describe(second)) << "the second Save where the first opened, at its size";
}

// ---------------------------------------------------------------------------
// Files

Bytes ReadFile(const std::filesystem::path& path)
{
    // A file that cannot be opened gives the same empty result as an empty one; a caller that must
    // tell them apart has to test for the file itself.
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void WriteFile(const std::filesystem::path& path, const Bytes& bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

uint32_t Get32(const Bytes& bytes, size_t offset)
{
    // Past the end the answer is 0xFFFFFFFF. Otherwise the bytes are little-endian: 10 27 00 00
    // gives 0x2710, that is 10000.
    if (offset + 4 > bytes.size())
        return 0xFFFFFFFFu;
    return uint32_t(bytes[offset]) | uint32_t(bytes[offset + 1]) << 8 | uint32_t(bytes[offset + 2]) << 16 |
           uint32_t(bytes[offset + 3]) << 24;
}

std::vector<FileRecord> ReadRecords(const Bytes& file)
{
    // A 12-byte file header, then records of a 24-byte header (length,
    // two words, id, ...) and the value.
    std::vector<FileRecord> records;
    for (size_t offset = 12; offset + 24 <= file.size();)
    {
        const uint32_t length = Get32(file, offset);
        // The length counts the 24 header bytes, so less than 24 is no record, and a length of 0
        // would never move on. One that reaches past the file's end stops the reading as well. The
        // records read up to there are kept.
        if (length < 24 || length > file.size() - offset)
            break;
        records.push_back({Get32(file, offset + 8),
                           Bytes(file.begin() + std::ptrdiff_t(offset + 24), file.begin() + std::ptrdiff_t(offset + length))});
        // A record with one byte of value has the length 25, so from offset 12 the next one begins
        // at 37.
        offset += length;
    }
    return records;
}

Bytes JoinedRecordValues(const Bytes& file, uint32_t first, uint32_t end)
{
    Bytes joined;
    // The order is that of the file, not of the ids. To compare with JoinedValues, the file must
    // hold its records in rising order of id.
    for (const FileRecord& record : ReadRecords(file))
        if (record.id >= first && record.id < end)
            joined.insert(joined.end(), record.value.begin(), record.value.end());
    return joined;
}

namespace
{

void Put32(Bytes& bytes, uint32_t value)
{
    // Lowest byte first, the order that Get32 reads.
    for (int shift = 0; shift < 32; shift += 8)
        bytes.push_back(uint8_t(value >> shift));
}

} // namespace

Bytes EncodePresetFile(const std::vector<Bytes>& values, uint32_t version, uint32_t device1)
{
    Bytes file;
    Put32(file, version);
    Put32(file, device1);
    Put32(file, 0);
    // The index is the record's id, as in Snapshot. An empty value still gets a record, of the 24
    // header bytes alone.
    for (size_t id = 0; id < values.size(); ++id)
    {
        const uint32_t n = uint32_t(values[id].size());
        Put32(file, 24 + n);
        Put32(file, 0);
        Put32(file, uint32_t(id));
        // The size of the record from this word to its end: for one byte of value 13, while the
        // whole record has 25.
        Put32(file, 12 + n);
        Put32(file, 1);
        Put32(file, 14);
        file.insert(file.end(), values[id].begin(), values[id].end());
    }
    return file;
}

std::vector<Bytes> Shifted(const std::vector<Bytes>& values, int salt)
{
    std::vector<Bytes> shifted = values;
    for (size_t id = 0; id < shifted.size(); ++id)
    {
        for (size_t k = 0; k < shifted[id].size(); ++k)
            shifted[id][k] = uint8_t((shifted[id][k] + salt + int(id % 7) + int(k)) & 0x7F);
    }
    return shifted;
}

// ---------------------------------------------------------------------------
// The built program as a child process

#ifdef SV_EDITOR_PATH

EditorProcess::EditorProcess(const TempHome& home, std::vector<std::string> arguments, const std::string& display,
                             std::vector<std::string> environment)
{
    // The scratch home's entries come first, then the display if one is given, then the caller's
    // own entries, which stand last in the list.
    std::vector<std::string> entries = home.Environment();
    if (!display.empty())
        entries.push_back("DISPLAY=" + display);
    entries.insert(entries.end(), environment.begin(), environment.end());
    // The program's path goes in front of the caller's arguments, since the first entry is what
    // gets started.
    arguments.insert(arguments.begin(), SV_EDITOR_PATH);
    process = ChildProcess(std::move(arguments), entries, ChildProcess::Output::kPipe);
    if (!process.Started())
        ADD_FAILURE() << process.Error();
    pid = process.Pid();
}

EditorProcess::~EditorProcess()
{
    // Whatever state it is in, it goes with the test.
    process.Kill();
}

void EditorProcess::Drain()
{
    // The text is replaced and not added to, so output holds what ReadOutput returned last.
    output = process.ReadOutput();
}

bool EditorProcess::WaitFor(const std::string& text, int limitMs)
{
    return PumpUntil(
        [&] {
            // The output is fetched anew on each poll before it is searched. The result is false
            // when the text has not appeared by the limit, and the program's end does not shorten
            // the wait.
            Drain();
            return output.find(text) != std::string::npos;
        },
        limitMs);
}

bool EditorProcess::Ended()
{
    // The end is noted once and remembered, so later calls answer without asking the process
    // again. A process that never started does not count as ended.
    if (exited)
        return true;
    if (!process.Started() || !process.Ended())
        return false;
    exited = true;
    exitCode = process.ExitCode();
    // Read once more after the end, so that what the program wrote just before it left is in
    // output too.
    Drain();
    return true;
}

int EditorProcess::Wait(int limitMs)
{
    // -2 stands for "still running at the limit" or "never started", apart from the program's own
    // exit codes. The process is not stopped here; the destructor does that.
    return PumpUntil([&] { return Ended(); }, limitMs) ? exitCode : -2;
}

#endif

} // namespace Journey
