// The program's window as a user meets it: the first start and each way
// out (File > Exit, Alt+F4, the close box, SIGTERM, the terminal's hang-up)
// with the placement taken up again by the next start, also under a window
// manager (openbox) that frames the window, which also centres the file
// choosers over it; files dragged from another window; a second start
// handing over to the running program.
#include "JourneySupport.h"
#include "SanitizerBuild.h"

#include "editor/panels/user/UserPresetEditPanel.h"

#include "framework/runtime/NotificationId.h"
#include "platform/Shell.h"
#include "platform/window/EventLoop.h"

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>

// X11's macros (None, True ...) come after everything else.
#include <gdk/gdkx.h>

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/keysym.h>

#ifdef SV_TEST_UNDER_ASAN
#include <sanitizer/lsan_interface.h>
#endif

namespace Journey
{
namespace SV_TEST_LOCAL
{

namespace fs = std::filesystem;

// The viewable top-level window of a process, or 0.
::Window WindowOf(pid_t pid)
{
    for (::Window window : TopLevels())
    {
        XWindowAttributes attributes{};
        if (WindowPid(window) == long(pid) && XGetWindowAttributes(XDisplay(), window, &attributes) != 0 &&
            attributes.map_state == IsViewable)
            return window;
    }
    return 0;
}

// "x,y wxh" of a window on the screen.
std::string Placement(::Window window)
{
    XWindowAttributes attributes{};
    if (window == 0 || XGetWindowAttributes(XDisplay(), window, &attributes) == 0)
        return "none";
    int x = 0;
    int y = 0;
    ::Window child = 0;
    XTranslateCoordinates(XDisplay(), window, DefaultRootWindow(XDisplay()), 0, 0, &x, &y, &child);
    return std::to_string(x) + "," + std::to_string(y) + " " + std::to_string(attributes.width) + "x" +
           std::to_string(attributes.height);
}

// As a window manager's close box asks: WM_DELETE_WINDOW.
void SendCloseRequest(::Window window)
{
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = XInternAtom(XDisplay(), "WM_PROTOCOLS", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = long(XInternAtom(XDisplay(), "WM_DELETE_WINDOW", False));
    event.xclient.data.l[1] = CurrentTime;
    XSendEvent(XDisplay(), window, False, NoEventMask, &event);
    XFlush(XDisplay());
}

bool HasFocus(::Window window)
{
    ::Window focus = 0;
    int revert = 0;
    XGetInputFocus(XDisplay(), &focus, &revert);
    return focus == window;
}

std::string FileText(const fs::path& path)
{
    std::ifstream in(path);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

#ifdef SV_EDITOR_PATH

enum class Way
{
    kAltF4,
    kCloseBox,
    kSigterm,
};

TEST(Journey, J1_TheFirstStartSitsAtTheOriginAndEachWayOutKeepsThePlacementForTheNextStart)
{
    SV_REQUIRE_DISPLAY();
    TempHome home;
    struct Round
    {
        const char* name;
        int x, y, width, height;
        Way way;
    };
    const Round rounds[] = {
        {"Alt+F4", 100, 80, 1000, 700, Way::kAltF4},
        {"the close box", 40, 30, 900, 600, Way::kCloseBox},
        {"SIGTERM", 150, 120, 800, 500, Way::kSigterm},
    };
    std::string expected = "0,0 1200x850";
    for (const Round& round : rounds)
    {
        SCOPED_TRACE(round.name);
        EditorProcess editor(home, {"-DEBUG_CONSOLE"});
        ASSERT_GT(editor.pid, 0);
        ASSERT_TRUE(editor.WaitFor(kMainWindowShownLine)) << editor.output;
        ::Window window = 0;
        ASSERT_TRUE(PumpUntil([&] { return (window = WindowOf(editor.pid)) != 0; }, kWaitLimitMs));
        // Where the last run left it (the skin's place the first time).
        EXPECT_TRUE(PumpUntil([&] { return Placement(window) == expected; }, kWaitLimitMs))
        << "waited for the window at " << expected << "; it stands at " << Placement(window);

        // Moved and resized, as a window manager does it.
        XMoveResizeWindow(XDisplay(), window, round.x, round.y, unsigned(round.width), unsigned(round.height));
        XFlush(XDisplay());
        expected = std::to_string(round.x) + "," + std::to_string(round.y) + " " + std::to_string(round.width) +
                   "x" + std::to_string(round.height);
        ASSERT_TRUE(PumpUntil([&] { return Placement(window) == expected; }, kWaitLimitMs)) << Placement(window);

        switch (round.way)
        {
        case Way::kAltF4:
            XSetInputFocus(XDisplay(), window, RevertToParent, CurrentTime);
            XFlush(XDisplay());
            ASSERT_TRUE(PumpUntil([&] { return HasFocus(window); }, kWaitLimitMs)) << "waited for the focus";
            Chord({XK_Alt_L}, XK_F4);
            break;
        case Way::kCloseBox:
            SendCloseRequest(window);
            break;
        case Way::kSigterm:
            ASSERT_EQ(0, ::kill(editor.pid, SIGTERM));
            break;
        }
        EXPECT_EQ(0, editor.Wait()) << editor.output;
        const std::string settings = FileText(home.UserSettings());
        EXPECT_NE(std::string::npos, settings.find("<key>CurrentSkinIndex</key><integer>1</integer>")) << settings;
    }
    // The last placement comes back once more.
    EditorProcess last(home, {"-DEBUG_CONSOLE"});
    ASSERT_TRUE(last.WaitFor(kMainWindowShownLine)) << last.output;
    ::Window window = 0;
    ASSERT_TRUE(PumpUntil([&] { return (window = WindowOf(last.pid)) != 0; }, kWaitLimitMs));
    EXPECT_TRUE(PumpUntil([&] { return Placement(window) == expected; }, kWaitLimitMs))
        << "waited for the window at " << expected << "; it stands at " << Placement(window);
    ASSERT_EQ(0, ::kill(last.pid, SIGTERM));
    EXPECT_EQ(0, last.Wait()) << last.output;
}

// The window manager's frame around a client: its ancestor below the root.
::Window FrameOf(::Window window)
{
    const IgnoreXErrors ignore;
    for (;;)
    {
        ::Window root = 0;
        ::Window parent = 0;
        ::Window* children = nullptr;
        unsigned count = 0;
        if (XQueryTree(XDisplay(), window, &root, &parent, &children, &count) == 0)
            return 0;
        if (children != nullptr)
            XFree(children);
        if (parent == root || parent == 0)
            return window;
        window = parent;
    }
}

TEST(Journey, J1_UnderAWindowManagerEachStartPutsTheFrameWhereTheLastRunLeftIt)
{
    SV_REQUIRE_DISPLAY();
    TempHome home;
    WindowManager manager(home);
    ASSERT_TRUE(manager.Started());

    // The whole window and the client area, as the last run left them.
    std::string frameWas;
    std::string clientWas;
    for (int start = 0; start < 4; ++start)
    {
        SCOPED_TRACE("start " + std::to_string(start + 1));
        EditorProcess editor(home, {"-DEBUG_CONSOLE"});
        ASSERT_GT(editor.pid, 0);
        ASSERT_TRUE(editor.WaitFor(kMainWindowShownLine)) << editor.output;
        ::Window client = 0;
        ::Window frame = 0;
        ASSERT_TRUE(PumpUntil(
            [&] {
                client = ClientOf(editor.pid);
                frame = client != 0 ? FrameOf(client) : 0;
                return frame != 0 && frame != client;
            },
            kWaitLimitMs))
            << "the window manager frames the window";
        if (start == 0)
        {
            // Moved elsewhere: a request the window manager carries out and
            // tells the program of.
            const std::string first = Placement(frame);
            XMoveWindow(XDisplay(), client, 40, 90);
            XFlush(XDisplay());
            ASSERT_TRUE(PumpUntil([&] { return Placement(frame) != first; }, kWaitLimitMs)) << first;
        }
        else
        {
            EXPECT_TRUE(PumpUntil([&] { return Placement(frame) == frameWas && Placement(client) == clientWas; },
                                  kWaitLimitMs))
                << "frame " << Placement(frame) << " (was " << frameWas << "), client " << Placement(client)
                << " (was " << clientWas << ")";
        }
        // The window manager's word of the move reaches the program before
        // the signal does; a moment more on a loaded machine.
        PumpUntil([] { return false; }, 200);
        frameWas = Placement(frame);
        clientWas = Placement(client);
        ASSERT_EQ(0, ::kill(editor.pid, SIGTERM));
        EXPECT_EQ(0, editor.Wait()) << editor.output;
    }
}

// The keyboard focus is on the window or on a window inside it (GTK's
// focus window).
bool FocusWithin(::Window window)
{
    const IgnoreXErrors ignore;
    ::Window focus = 0;
    int revert = 0;
    XGetInputFocus(XDisplay(), &focus, &revert);
    for (int depth = 0; focus != 0 && focus != PointerRoot && depth < 8; ++depth)
    {
        if (focus == window)
            return true;
        ::Window root = 0;
        ::Window parent = 0;
        ::Window* children = nullptr;
        unsigned count = 0;
        if (XQueryTree(XDisplay(), focus, &root, &parent, &children, &count) == 0)
            return false;
        if (children != nullptr)
            XFree(children);
        if (parent == root)
            return false;
        focus = parent;
    }
    return false;
}

// The program as a user starts it on a desktop: the window manager gives
// the new window the keyboard, and the hot keys work at once, before any
// click, and again once the dialog they opened has closed.
TEST(Journey, J1_TheHotKeysWorkFromTheStartAndAfterADialog)
{
    SV_REQUIRE_DISPLAY();
    TempHome home;
    WindowManager manager(home);
    ASSERT_TRUE(manager.Started());
    EditorProcess editor(home, {"-DEBUG_CONSOLE"});
    ASSERT_TRUE(editor.WaitFor(kMainWindowShownLine)) << editor.output;
    ::Window client = 0;
    ASSERT_TRUE(PumpUntil([&] { return (client = ClientOf(editor.pid)) != 0 && FocusWithin(client); }, kWaitLimitMs))
        << "the window manager gives the window the keyboard";
    for (int round = 0; round < 2; ++round)
    {
        SCOPED_TRACE(round == 0 ? "at the start" : "after the chooser closed");
        Chord({XK_Control_L}, XK_o);
        ASSERT_TRUE(PumpUntil([&] { return ClientsOf(editor.pid).size() == 2 && !FocusWithin(client); }, kWaitLimitMs))
            << "the chooser opens and takes the keyboard";
        Tap(XK_Escape);
        ASSERT_TRUE(PumpUntil([&] { return ClientsOf(editor.pid).size() == 1 && FocusWithin(client); }, kWaitLimitMs))
            << "the chooser goes, the window has the keyboard again";
    }
    ASSERT_EQ(0, ::kill(editor.pid, SIGTERM));
    EXPECT_EQ(0, editor.Wait()) << editor.output;
}

// The terminal or the session going away (SIGHUP) ends the run as SIGTERM
// does, also while a dialog is up: exit code 0, the placement and the
// settings written.  A program started by nohup (SIGHUP ignored) outlives
// the hang-up.
TEST(Journey, J1_AHangUpEndsTheRunAsSigtermDoesUnlessStartedByNohup)
{
    SV_REQUIRE_DISPLAY();
    struct Case
    {
        const char* name;
        bool chooser;
        bool nohup;
    };
    const Case cases[] = {
        {"no dialog", false, false},
        {"the Ctrl+O chooser up", true, false},
        {"started by nohup", false, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        TempHome home;
        WindowManager manager(home);
        ASSERT_TRUE(manager.Started());
        // An ignored signal stays ignored in the started program, as nohup
        // leaves it.
        struct sigaction before{};
        if (c.nohup)
        {
            struct sigaction ignore{};
            ignore.sa_handler = SIG_IGN;
            ::sigaction(SIGHUP, &ignore, &before);
        }
        EditorProcess editor(home, {"-DEBUG_CONSOLE"});
        if (c.nohup)
            ::sigaction(SIGHUP, &before, nullptr);
        ASSERT_TRUE(editor.WaitFor(kMainWindowShownLine)) << editor.output;
        ::Window client = 0;
        ASSERT_TRUE(
            PumpUntil([&] { return (client = ClientOf(editor.pid)) != 0 && FocusWithin(client); }, kWaitLimitMs))
            << "the window manager gives the window the keyboard";
        if (c.chooser)
        {
            Chord({XK_Control_L}, XK_o);
            ASSERT_TRUE(PumpUntil([&] { return ClientsOf(editor.pid).size() == 2; }, kWaitLimitMs))
                << "the chooser opens";
        }
        ASSERT_EQ(0, ::kill(editor.pid, SIGHUP));
        if (c.nohup)
        {
            EXPECT_FALSE(PumpUntil([&] { return editor.Ended(); }, 2000)) << "the hang-up ended the run";
            ASSERT_EQ(0, ::kill(editor.pid, SIGTERM));
        }
        EXPECT_EQ(0, editor.Wait()) << editor.output;
        EXPECT_NE(std::string::npos, FileText(home.UserSettings()).find("<key>CurrentSkinIndex</key>"))
            << "the settings are written";
        EXPECT_NE(std::string::npos, FileText(home.SettingsFolder() / "Profile.ini").find("WP=hex:2c000000"))
            << "the placement is saved";
    }
}

#endif

// Under a window manager each file chooser opens within the main window and
// centred over it; the first Save of a run (its dialog object made before
// the window showed) belongs to the window and opens where the later ones do.
TEST(Journey, J1_UnderAWindowManagerTheFileChoosersOpenCentredOverTheWindow)
{
    SV_REQUIRE_DISPLAY();
    TempHome home;
    WindowManager manager(home);
    ASSERT_TRUE(manager.Started());
    InProcessEditor editor(home);
    RunChoosers choosers;
    const Steps steps = Join({
        StartSteps(),
        ReadRunChoosers(choosers),
        ExitSteps(),
    });
    EXPECT_EQ(0, editor.Run(steps));
    ExpectChoosersCentredOverMain(choosers);
}

TEST(Journey, J1_FileExitEndsTheRun)
{
    SV_REQUIRE_DISPLAY();
    TempHome home;
    InProcessEditor editor(home);
    std::string placement;
    const Steps steps = Join({
        StartSteps(),
        {{nullptr, [&] { placement = MainClientPlacement(); }}},
        ChooseMenuItem(0, NID_MENU_FILE_EXIT_REQ),
    });
    EXPECT_EQ(0, editor.Run(steps));
    // Only the click can have ended the run: the script has no other way out.
    EXPECT_EQ("0,0 1200x850", placement);
}

// Ends every loop of a run that has not ended by itself within the limit
// after Start (a request that went unheard would leave it waiting for the
// user).
class HangGuard
{
public:
    ~HangGuard()
    {
        if (mSource != 0)
            g_source_remove(mSource);
    }
    void Start(int limitMs)
    {
        mSource = g_timeout_add(guint(limitMs), &HangGuard::Fire, this);
    }
    bool Fired() const { return mFired; }

private:
    static gboolean Fire(gpointer data)
    {
        auto* self = static_cast<HangGuard*>(data);
        self->mFired = true;
        self->mSource = 0;
        Platform::EventLoop::Get().Quit(-99);
        return G_SOURCE_REMOVE;
    }
    guint mSource = 0;
    bool mFired = false;
};

// Keeps the leak check from counting what this thread allocates from Begin
// until the object goes (ASan builds only).  GTK's file chooser, destroyed
// while it is still reading its folder, cancels the reading and drops the
// GError of the cancelled call ("Operation was cancelled", 40 bytes in two
// blocks) without freeing it.  Only a run's teardown is covered, and the
// callbacks of the cancelled calls it leaves behind: every other path of the
// run is checked as in any other test, and the same teardown without a
// chooser is checked by the tests beside this one.
class LibraryLeaksIgnored
{
public:
    void Begin()
    {
#ifdef SV_TEST_UNDER_ASAN
        if (!mOn)
            __lsan_disable();
#endif
        mOn = true;
    }
    ~LibraryLeaksIgnored()
    {
        if (!mOn)
            return;
        // The cancelled calls come back through the main context: they are
        // let in until it has been quiet for a while.
        gint64 quietSince = g_get_monotonic_time();
        while (g_get_monotonic_time() - quietSince < 300000)
        {
            if (g_main_context_iteration(nullptr, FALSE))
                quietSince = g_get_monotonic_time();
            else
                g_usleep(5000);
        }
#ifdef SV_TEST_UNDER_ASAN
        __lsan_enable();
#endif
    }

private:
    bool mOn = false;
};

// SIGTERM (or SIGHUP) while a dialog a hot key or a menu opened is up (its
// loop runs inside the delivery of the command): every dialog goes and the
// run ends as cleanly as without one, the settings written.
TEST(Journey, J1_ATerminationRequestEndsTheRunWhateverDialogIsUp)
{
    SV_REQUIRE_DISPLAY();
    struct Case
    {
        const char* name;
        std::function<Steps(const fs::path& documents)> open;
        int signal = SIGTERM;
    };
    const Case cases[] = {
        {"the Ctrl+O chooser",
         [](const fs::path&) -> Steps {
             return {{nullptr, [] { Chord({XK_Control_L}, XK_o); }}, {[] { return Chooser() != nullptr; }, nullptr}};
         }},
        {"the Ctrl+S chooser",
         [](const fs::path&) -> Steps {
             return {{nullptr, [] { Chord({XK_Control_L}, XK_s); }}, {[] { return Chooser() != nullptr; }, nullptr}};
         }},
        {"the send dialog",
         [](const fs::path&) -> Steps {
             return {{nullptr, [] { Chord({XK_Control_L, XK_Shift_L}, XK_s); }},
                     {[] { return WindowShowing(LDeviceView::kSendDialogName) != nullptr; }, nullptr}};
         }},
        {"the load's result box",
         [](const fs::path& documents) -> Steps {
             return Join({{{nullptr,
                             [documents] {
                                 std::ofstream(documents / "broken.velunarpro49userpreset") << "not a preset";
                                 Chord({XK_Control_L}, XK_o);
                             }}},
                          AnswerChooser("broken.velunarpro49userpreset"),
                          {{[] { return Chooser() == nullptr && MessageBox() != nullptr; }, nullptr}}});
         }},
        {"the about box, SIGHUP",
         [](const fs::path&) -> Steps {
             return Join({ChooseMenuItem(1, NID_MENU_HELP_ABOUT_REQ),
                          {{[] { return WindowShowing(LDeviceView::kAboutDialogName) != nullptr; }, nullptr}}});
         },
         SIGHUP},
        {"the send dialog, SIGHUP",
         [](const fs::path&) -> Steps {
             return {{nullptr, [] { Chord({XK_Control_L, XK_Shift_L}, XK_s); }},
                     {[] { return WindowShowing(LDeviceView::kSendDialogName) != nullptr; }, nullptr}};
         },
         SIGHUP},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        TempHome home;
        LibraryLeaksIgnored teardown;
        InProcessEditor editor(home);
        editor.setup.handleTerminationSignals = true;
        HangGuard guard;
        const Steps steps = Join({
            StartSteps(),
            c.open(home.documents),
            {{nullptr,
              [&guard, &teardown, signal = c.signal] {
                  guard.Start(kWaitLimitMs);
                  teardown.Begin();
                  ::raise(signal);
              }}},
        });
        EXPECT_EQ(0, editor.Run(steps));
        EXPECT_FALSE(guard.Fired()) << "the run went on after the request";
        EXPECT_NE(std::string::npos, FileText(home.UserSettings()).find("CurrentSkinIndex"))
            << "the settings are written";
    }
}

// File > Exit, SIGTERM and SIGHUP take the window off the screen at once:
// it is unmapped before its teardown begins (while it is still the
// program's main window, not yet destroyed).
TEST(Journey, J1_TheWindowLeavesTheScreenBeforeTheTeardown)
{
    SV_REQUIRE_DISPLAY();
    struct Case
    {
        const char* name;
        Steps way;
    };
    const Case cases[] = {
        {"File > Exit", ChooseMenuItem(0, NID_MENU_FILE_EXIT_REQ)},
        {"SIGTERM", {{nullptr, [] { ::raise(SIGTERM); }}}},
        {"SIGHUP", {{nullptr, [] { ::raise(SIGHUP); }}}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        TempHome home;
        InProcessEditor editor(home);
        editor.setup.handleTerminationSignals = true;
        // Whether the window was still whole when it was unmapped (-1: it
        // never was).
        static int unmappedWhole;
        unmappedWhole = -1;
        const Steps steps = Join({
            StartSteps(),
            {{nullptr,
              [] {
                  g_signal_connect(MainWindow()->GetGtkWindow(), "unmap", G_CALLBACK(+[](GtkWidget*, gpointer) {
                                       if (unmappedWhole < 0)
                                           unmappedWhole = MainWindow() != nullptr ? 1 : 0;
                                   }),
                                   nullptr);
              }}},
            c.way,
        });
        EXPECT_EQ(0, editor.Run(steps));
        EXPECT_EQ(1, unmappedWhole);
        EXPECT_NE(std::string::npos, FileText(home.SettingsFolder() / "Profile.ini").find("WP=hex:2c000000"))
            << "the placement is saved";
    }
}

// A window of another program offering files, beside the main window.
struct Drag
{
    ~Drag()
    {
        if (motionHook != 0)
            g_signal_remove_emission_hook(g_signal_lookup("drag-motion", GTK_TYPE_WIDGET), motionHook);
    }
    std::unique_ptr<DragSourceWindow> source;
    GtkWidget* target = nullptr;
    gulong motionHook = 0;
    int motions = 0;
    int failed = 0;
};

// Counts the drag's positions over the target (before any handler runs:
// the window's own handler ends the emission).
gboolean CountMotion(GSignalInvocationHint*, guint count, const GValue* values, gpointer data)
{
    auto* drag = static_cast<Drag*>(data);
    if (count > 0 && g_value_get_object(&values[0]) == static_cast<gpointer>(drag->target))
        ++drag->motions;
    return TRUE;
}

gboolean CountFailure(GtkWidget*, GdkDragContext*, GtkDragResult, gpointer data)
{
    ++static_cast<Drag*>(data)->failed;
    return FALSE;
}

// Drags the uri from a window beside the main window onto the client point.
Steps DragOnto(Drag& drag, std::string uri, std::function<PointT<int32_t>()> target)
{
    return {{MainWindowReady,
             [&drag, uri, target] {
                 drag.source = std::make_unique<DragSourceWindow>(1210, 200, 60, 60, uri + "\r\n");
                 drag.target = MainWindow()->GetDrawingArea();
                 drag.motionHook = g_signal_add_emission_hook(g_signal_lookup("drag-motion", GTK_TYPE_WIDGET), 0,
                                                              &CountMotion, &drag, nullptr);
                 g_signal_connect(gtk_bin_get_child(GTK_BIN(drag.source->GetWindow())), "drag-failed",
                                  G_CALLBACK(CountFailure), &drag);
                 const PointT<int32_t> point = target();
                 const PointT<int32_t> at = OnScreen(*MainWindow(), point.x, point.y);
                 EXPECT_TRUE(DragTo(*drag.source, at.x, at.y, [&drag] { return drag.motions >= 2; }));
             }},
            {[&drag] { return drag.source && drag.source->dragEnds >= 1; }, nullptr}};
}

// The user page's edit-panel host that also takes files (the screen beside
// it needs a host of the host's class).
class HostFileTarget : public LUserPresetEditPanel
{
public:
    HostFileTarget(const RCPtr<LControl>& parent, const WideString& name) : LUserPresetEditPanel(parent, name) {}

    bool CanAcceptDroppedFiles(const RCPtr<LFileNameList>& files) override
    {
        return files && files->GetValue().GetCount() > 0;
    }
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
    ~HostFileTarget() override = default;
};

TEST(Journey, J8_FilesDraggedOntoTheEditorAreRefusedAndATargetControlGetsALongPathWhole)
{
    SV_REQUIRE_DISPLAY();
    TempHome home;
    const fs::path file = home.documents / "dropped.VelunarPro49UserPreset";
    std::ofstream(file) << "x";
    // No control of the program takes files: the drop is refused and the
    // program goes on (its tabs still answer).
    Drag refused;
    {
        InProcessEditor editor(home);
        const Steps steps = Join({
            StartSteps(),
            DragOnto(refused, Platform::FileUri(file.string()), [] { return PointT<int32_t>(600, 200); }),
            ShowPage(LDeviceView::kDawPageName),
            ExitSteps(),
        });
        EXPECT_EQ(0, editor.Run(steps));
        refused.source.reset();
    }
    EXPECT_GE(refused.motions, 2);
    EXPECT_EQ(1, refused.failed) << "the source learns that nobody took its files";
    EXPECT_TRUE(ReceivedDrops().empty());

    // A control that takes files, in place of the user page's edit panels,
    // receives a 300-character path whole.
    fs::path longPath = home.documents / std::string(120, 'd');
    const size_t rest = 300 - longPath.string().size() - 1;
    longPath /= std::string(rest - 4, 'n') + ".syx";
    ASSERT_EQ(300u, longPath.string().size());
    fs::create_directories(longPath.parent_path());
    std::ofstream(longPath) << "x";
    ReceivedDrops().clear();
    Drag accepted;
    {
        InProcessEditor editor(home);
        editor.beforeRun = [](ProgramHost& host) {
            host.GetControlFactory()->RegisterControl(WideString(u"PresetEditor.UserPresetEditPanel"),
                                                      &CreateControlOfClass<HostFileTarget>);
        };
        const Steps steps = Join({
            StartSteps(),
            DragOnto(accepted, Platform::FileUri(longPath.string()),
                     [] {
                         const RCPtr<LControl> panel = FindNamed(MainControl(), u"editPanel");
                         const PointT<double> origin = panel->GetOriginInRoot();
                         const RectD frame = panel->GetFrameRect();
                         return PointT<int32_t>(int32_t(origin.x + frame.width / 2),
                                                int32_t(origin.y + frame.height / 2));
                     }),
            {{[] { return !ReceivedDrops().empty(); }, nullptr}},
            ExitSteps(),
        });
        EXPECT_EQ(0, editor.Run(steps));
        accepted.source.reset();
    }
    EXPECT_EQ(0, accepted.failed);
    EXPECT_EQ((std::vector<std::vector<std::string>>{{longPath.string()}}), ReceivedDrops());
}

#ifdef SV_EDITOR_PATH

TEST(Journey, J9_ASecondStartBringsTheWindowForwardAndEndsWithoutAWindowOfItsOwn)
{
    SV_REQUIRE_DISPLAY();
    TempHome home;
    InProcessEditor editor(home);
    editor.setup.singleInstance = true;
    editor.setup.instanceOptions.folder = home.run.string();
    std::vector<std::string> commandLines;
    editor.setup.startup.onCommandLine = [&commandLines](const WideString& line) {
        commandLines.push_back(std::string(NarrowString(line).GetData()));
    };

    GtkWidget* cover = nullptr;
    std::unique_ptr<EditorProcess> second;
    std::unique_ptr<EditorProcess> third;
    bool mainOnTop = false;
    bool aboutOnTop = false;
    size_t windowsDuringSecond = 0;
    const auto above = [](::Window upper, ::Window lower) {
        const std::vector<::Window> order = TopLevels();
        const auto up = std::find(order.begin(), order.end(), upper);
        const auto low = std::find(order.begin(), order.end(), lower);
        return up != order.end() && low != order.end() && up > low;
    };
    const auto xid = [](GtkWidget* widget) { return GDK_WINDOW_XID(gtk_widget_get_window(widget)); };
    const Steps steps = Join({
        StartSteps(),
        // Another window over the program's.
        {{nullptr,
          [&] {
              cover = gtk_window_new(GTK_WINDOW_TOPLEVEL);
              gtk_window_set_default_size(GTK_WINDOW(cover), 300, 200);
              gtk_window_move(GTK_WINDOW(cover), 100, 100);
              gtk_widget_show_all(cover);
          }}},
        {{[&] {
              return gtk_widget_get_mapped(cover) && above(xid(cover), xid(MainWindow()->GetGtkWindow()));
          },
          [&] { second = std::make_unique<EditorProcess>(home, std::vector<std::string>{"-DEBUG_CONSOLE", "/tmp/x.syx"}); }}},
        {{[&] { return second->Ended(); },
          [&] { windowsDuringSecond = Platform::OSWindow::GetWindows().size(); }}},
        {{[&] { return above(xid(MainWindow()->GetGtkWindow()), xid(cover)); }, [&] { mainOnTop = true; }}},
        // While a dialog runs, the dialog comes forward over its owner.
        RefocusMain(),
        ChooseMenuItem(1, NID_MENU_HELP_ABOUT_REQ),
        {{[] { return WindowReady(LDeviceView::kAboutDialogName) != nullptr; },
          [&] {
              gtk_window_present(GTK_WINDOW(cover));
              gdk_window_raise(gtk_widget_get_window(cover));
          }}},
        {{[&] { return above(xid(cover), xid(WindowShowing(LDeviceView::kAboutDialogName)->GetGtkWindow())); },
          [&] { third = std::make_unique<EditorProcess>(home, std::vector<std::string>{"/tmp/y.syx"}); }}},
        {{[&] { return third->Ended(); }, nullptr}},
        {{[&] {
              return above(xid(WindowShowing(LDeviceView::kAboutDialogName)->GetGtkWindow()), xid(cover)) &&
                     above(xid(WindowShowing(LDeviceView::kAboutDialogName)->GetGtkWindow()),
                           xid(MainWindow()->GetGtkWindow()));
          },
          [&] {
              aboutOnTop = true;
              Platform::OSWindow* about = WindowShowing(LDeviceView::kAboutDialogName);
              ClickControl(*about, FindNamed(about->GetRootWindow()->GetRootControl(), u"buttonOK"));
          }}},
        {{[] { return WindowShowing(LDeviceView::kAboutDialogName) == nullptr; },
          [&] {
              gtk_widget_destroy(cover);
              cover = nullptr;
          }}},
        ExitSteps(),
    });
    EXPECT_EQ(0, editor.Run(steps));
    ASSERT_TRUE(second && third);
    EXPECT_EQ(0, second->exitCode) << second->output;
    EXPECT_EQ(std::string::npos, second->output.find(kMainWindowShownLine)) << "no window of its own";
    EXPECT_EQ(1u, windowsDuringSecond);
    EXPECT_TRUE(mainOnTop);
    EXPECT_EQ(0, third->exitCode) << third->output;
    EXPECT_TRUE(aboutOnTop);
    // The second start's command line reached the application; the third's,
    // handed over while the about box ran, was dropped.
    ASSERT_EQ(1u, commandLines.size());
    EXPECT_NE(std::string::npos, commandLines[0].find("/tmp/x.syx")) << commandLines[0];
}

#endif

} // namespace
} // namespace Journey
