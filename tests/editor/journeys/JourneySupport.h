// The user journeys' harness: the real program on a display, driven as a
// user drives it.
//
//   - TempHome: a home folder of the test's own (settings, runtime folder,
//     documents named through the XDG user dirs), removed at the end.
//   - InProcessEditor: the program host in this process, with the program's
//     own resources, the emulated keyboard on the loopback MIDI backend and
//     the shell opener recording what it would open.  A journey is a script
//     of steps (a condition, then an act) that runs inside every loop the
//     program runs, modal dialogs and GTK's choosers included.
//   - EditorProcess: the built program as a child process.
//   - WindowManager: openbox on the test's display, which frames the
//     windows and gives a new one the keyboard focus as a desktop does; or
//     i3, which tiles them; or one of the common desktops' (kwin_x11 among
//     them).
//   - Input: clicks on the program's controls and on GTK widgets, keys and
//     chords through XTest.
//   - GTK's dialogs: the file chooser answered by typing a name and pressing
//     its button; message boxes read (title, text) and closed by a click.
//   - Where a file chooser opens over the main window under the window
//     manager.
//
// Acts never pump the loop themselves (the script would run again inside
// them); whatever must be waited for is the next step's condition.
#pragma once

#include "platform/gui/ChildProcess.h"
#include "platform/gui/WindowTestSupport.h"

#include "editor/app/Application.h"
#include "editor/app/MainWindow.h"
#include "editor/app/ProgramHost.h"
#include "editor/view/DeviceView.h"
#include "editor/view/DeviceViewPageHolder.h"
#include "platform/midi/EmulatedKeyboard.h"
#include "platform/midi/LoopbackMidiBackend.h"

#include <gtk/gtk.h>

#include <sys/types.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace Journey
{

using namespace SV;
using namespace WindowTest;
using Step = Script::Step;
using Steps = std::vector<Step>;
using Bytes = std::vector<uint8_t>;

// Generous limits: the machine may be busy (or the code instrumented).
inline constexpr int kScriptLimitMs = 240000;
inline constexpr int kWaitLimitMs = 60000;

// The program's names.
inline constexpr const char* kCompany = "Sorvane";
inline constexpr const char* kProduct = "Velunar Pro 49 Preset Editor";
inline constexpr const char* kUserExtension = ".VelunarPro49UserPreset";
inline constexpr const char* kDawExtension = ".VelunarPro49DawPreset";
inline constexpr const char* kGuideName = "VelunarPro49_PresetEditor_UserGuide.pdf";

// Steps joined into one script.
inline Steps Join(std::initializer_list<Steps> parts)
{
    Steps all;
    for (const Steps& part : parts)
        all.insert(all.end(), part.begin(), part.end());
    return all;
}

// --- Folders -------------------------------------------------------------------

class TempHome
{
public:
    TempHome();
    ~TempHome();
    TempHome(const TempHome&) = delete;
    TempHome& operator=(const TempHome&) = delete;

    std::filesystem::path home;
    std::filesystem::path config;    // XDG_CONFIG_HOME (user-dirs.dirs lies here)
    std::filesystem::path run;       // XDG_RUNTIME_DIR, 0700
    std::filesystem::path documents; // the XDG documents folder
    std::filesystem::path program;   // the in-process program's folder (the user guide)

    // The program's per-user settings folder and file.
    std::filesystem::path SettingsFolder() const { return config / kCompany / kProduct; }
    std::filesystem::path UserSettings() const { return SettingsFolder() / "UserSettings.ini"; }
    // The child process's environment entries for these folders.
    std::vector<std::string> Environment() const;
    // The session bus the child processes are given, in the runtime folder.
    std::string SessionBusAddress() const;
};

// Where the placement of the windows of this test is recorded (the
// test's own file in SV_PLACEMENT_RECORD_DIR), or "" when it is not.
std::string PlacementRecordFile();

// The main window's placement in the home's profile, as a run that ended
// with the window's frame there (in its normal state) leaves it.
::testing::AssertionResult SavePlacement(const TempHome& home, const RectL& frame);
// The main window's placement in the home's profile, read as the next
// start reads it.
std::optional<WindowPlacementRecord> SavedPlacement(const TempHome& home);

// --- The program in this process -----------------------------------------------

class InProcessEditor
{
public:
    // arguments after the program's path; withKeyboard: the emulated
    // keyboard is plugged in from the start.
    explicit InProcessEditor(const TempHome& home, std::vector<std::string> arguments = {}, bool withKeyboard = true);
    ~InProcessEditor();
    InProcessEditor(const InProcessEditor&) = delete;
    InProcessEditor& operator=(const InProcessEditor&) = delete;

    // Runs the program with the script until it ends; its exit code.  The
    // script must have run to its end (a failure is added otherwise).
    int Run(Steps steps, int limitMs = kScriptLimitMs);

    // Before Run: what the host starts with.
    ProgramHostSetup setup;
    // Between the start-up and the message loop (the factory is loaded).
    std::function<void(ProgramHost&)> beforeRun;

    std::shared_ptr<Platform::LoopbackMidiBackend> backend;
    std::shared_ptr<Platform::EmulatedKeyboard> keyboard;
    int keyboardId = -1;
    // What the shell opener was given, one argument vector per start.
    std::vector<std::vector<std::string>> opened;
};

// --- The program's parts (user-interface thread, while it runs) --------------

LApplication* App();
Platform::OSWindow* MainWindow();
RCPtr<LControl> MainControl();
LDeviceView* DeviceView();
// The control of that name anywhere under root.
RCPtr<LControl> FindNamed(const RCPtr<LControl>& root, const char16_t* name);
// The open window whose root control has that name (a dialog), or null.
Platform::OSWindow* WindowShowing(const char16_t* rootControlName);
// That window, once painted and standing where the program believes it is
// (clicks worked out from its place land on it), or null.
Platform::OSWindow* WindowReady(const char16_t* rootControlName);
// The engine's value of an id (empty when it has none).
Bytes ValueOf(int32_t id);
bool SetValue(int32_t id, const Bytes& bytes);
// Whether the drop-down list shows the engine's one-byte value of id as its
// selection: a panel shows its control's values once the engine has answered.
bool ListShowsStoredValue(const RCPtr<LControl>& comboBox, int32_t id);
// Every value of ids [first, end), in id order, joined.
Bytes JoinedValues(int32_t first, int32_t end);
// Every value of the model, by id.
std::vector<Bytes> Snapshot();
// How many ids of [first, end) do not hold the expected value (expected is
// indexed by id).
int Mismatches(const std::vector<Bytes>& expected, int32_t first, int32_t end);
std::string Narrow(const WideString& text);

// The device view's page holder (the page's scroll bars), or null.
RCPtr<LDeviceViewPageHolder> PageHolder();
// Writes what the main window shows, once painted, as NAME.png into the
// folder SV_JOURNEY_PICTURES names (to look at; nothing compares it);
// nothing without that variable.
Steps WritePicture(const std::string& name);

// The main window is shown and painted.
bool MainWindowReady();
// The main window is there and nothing of it waits to be painted.
bool Painted();
// The main window is painted at the size the window manager gave it last:
// its main control fills the client area (a window placed twice while it
// opened may paint at the first size before the second arrives).
bool MainWindowSettled();
// "x,y wxh" of the main window's client area in its normal placement.
std::string MainClientPlacement();
// The window the normal skin opens with on a 1024 x 768 screen (under
// openbox), and steps that make the main window (the large skin's) that
// small, at the screen's corner.
inline constexpr int32_t kSmallWidth = 1022;
inline constexpr int32_t kSmallHeight = 743;
Steps MadeAsSmallAsTheNormalSkinsWindow();
// Waits for the main window and gives it the keyboard focus.
Steps StartSteps();
// Waits for done, up to the common limit from when the wait begins, then
// runs act.  Past the limit the test fails, naming what it waited for and
// (state, when given) what it found instead; act still runs, so that the
// script goes on to its end.
Steps Await(std::string what, std::function<bool()> done, std::function<void()> act = nullptr,
            std::function<std::string()> state = nullptr);
// Gives a window the focus again (after a dialog closed).
Steps RefocusMain();
// Ends the run as the close box does (the exit request).
Steps ExitSteps();

// --- Input ---------------------------------------------------------------------

void Tap(unsigned long keysym);
// Modifiers held around a key.
void Chord(std::initializer_list<unsigned long> modifiers, unsigned long keysym);
// Types lower-case letters, digits, ".", "/", "-".
void Type(const std::string& text);
// Types lower-case letters and digits as another program does (xdotool
// type --delay): through a connection of its own, the server taking each
// key delayMs after the one before (0: at once), while the program goes on
// running; Control+A first when selectAll.  Returns at once.
void TypeFromOutside(const std::string& text, unsigned long delayMs, bool selectAll);
// Clicks the middle of a control of a window.
void ClickControl(Platform::OSWindow& window, const RCPtr<LControl>& control);
// Clicks a GTK widget's middle.
void ClickWidget(GtkWidget* widget);

// Clicks the control that control() answers, once the window is painted,
// until done() holds.  On a loaded display a click can miss (a tool tip
// that opened late over the target takes it): after 20 seconds without
// effect the click is given again, at most four times, as a user would.
Steps ClickUntil(std::function<RCPtr<LControl>()> control, std::function<bool()> done, std::string what);

// Drags with the left button from the screen point start() gives (false
// while there is none yet) by (dx, dy) pixels, in ten moves a moment
// apart, lets go, and waits until done() holds once the program has let go
// of the mouse.  On a loaded display the press can miss (the window manager
// still placing the window): the drag is given again, at most four times.
Steps DragUntil(std::function<bool(PointT<int32_t>& start)> start, int32_t dx, int32_t dy,
                std::function<bool()> done, std::string what);

// Clicks the tab of a page ("userPresetEditor" ...) and waits until it shows.
Steps ShowPage(const char16_t* pageName);
// Opens the menu of the bar's title index and clicks the row of the item
// with that notification id.  check runs on the open menu first (may be
// empty).  A disabled row is clicked all the same (nothing must happen).
Steps ChooseMenuItem(int32_t titleIndex, const char16_t* itemId,
                     std::function<void(const std::vector<std::string>& ids, const std::vector<bool>& enabled)> check = {});
// Closes a title's menu when it is open (a click on its title).
Steps CloseMenu(int32_t titleIndex);
// Opens a title's menu, lets check read it and closes it again.
Steps InspectMenu(int32_t titleIndex,
                  std::function<void(const std::vector<std::string>& ids, const std::vector<bool>& enabled)> check);

// --- GTK's dialogs ----------------------------------------------------------------

GtkWidget* Chooser();
// The chooser's own question (whether to replace a file), while it asks.
GtkWidget* ReplaceQuestion();
// The message box (not the chooser's own question while a chooser runs).
GtkWidget* MessageBox();
std::string ChooserName(GtkWidget* chooser);
std::string ChooserFolder(GtkWidget* chooser);

struct BoxText
{
    std::string title;
    std::string text;
};
BoxText ReadBox(GtkWidget* box);

// The chooser shows; seen (may be empty) reads it; the name is typed where
// the chooser takes it (the name field of a save dialog, the location field
// of an open dialog) and its accept button pressed.
Steps AnswerChooser(const std::string& name, std::function<void(GtkWidget* chooser)> seen = {});
// The chooser shows and its Cancel button is pressed.
Steps CancelChooser();
// A message box shows: its texts go to out, and its button of that answer
// (1 OK) is pressed; the box goes.
Steps CloseMessageBox(BoxText& out, int response = 1);
// A message box shows with the keyboard (a window manager gives it the focus,
// on its button): its texts go to out and the key is pressed (Return takes
// the button, Escape closes the box); the box goes.
Steps CloseMessageBoxByKey(BoxText& out, unsigned long keysym);
// The chooser's own replace question: its texts to out, answered with
// Replace (accept) or not.
Steps AnswerReplaceQuestion(std::string& text, bool replace);

// --- A window manager ------------------------------------------------------------

// A window manager of the test's own on its display, running until the end
// of the scope: openbox, a stacking one that keeps a window within the
// sizes it asks for, or i3, a tiling one that gives every window its tile
// whatever it asks (with a configuration of the test's own in the home
// folder: a font and normal borders two pixels wide, no bar); or those of
// the common desktops, each at its defaults: xfwm4 (Xfce; with a session
// bus of the test's own for its settings), metacity (GNOME's of old),
// icewm (with its task bar, so that the work area is smaller than the
// screen), fluxbox, and kwin_x11 (KDE Plasma's on X11, with its Breeze
// decoration, its focus stealing prevention at its default level, no
// compositing, and a session bus of the test's own).
class WindowManager
{
public:
    enum class Kind
    {
        kOpenbox,
        kI3,
        kXfwm4,
        kMetacity,
        kIcewm,
        kFluxbox,
        kKwin,
    };
    static const char* Name(Kind kind);
    explicit WindowManager(const TempHome& home, Kind kind = Kind::kOpenbox);
    ~WindowManager();
    WindowManager(const WindowManager&) = delete;
    WindowManager& operator=(const WindowManager&) = delete;

    // A window manager has taken the screen: it names itself on the root
    // window, and windows shown are redirected to it.
    static bool Running();
    // It started and took the screen within the wait limit.
    ::testing::AssertionResult Started() const;

    const Kind kind;
    // The session bus some window managers need, then the window manager.
    ChildProcess bus;
    ChildProcess process;
};

// The first 32-bit item of an X window's property (a window, a cardinal),
// when the property is set with that type.
bool WindowPropertyWord(unsigned long window, const char* property, unsigned long type, unsigned long& value);

// X errors ignored while it lives: windows of other programs may go while
// they are read.
struct IgnoreXErrors
{
    IgnoreXErrors();
    ~IgnoreXErrors();
    IgnoreXErrors(const IgnoreXErrors&) = delete;
    IgnoreXErrors& operator=(const IgnoreXErrors&) = delete;
};

// The stacking order of the screen's top-level windows, bottom first.
std::vector<unsigned long> TopLevels();
// The process a window names (_NET_WM_PID), or -1.
long WindowPid(unsigned long window);
// The mapped client windows of a process, wherever the window manager has
// put them, in the order the window tree is walked.
std::vector<unsigned long> ClientsOf(pid_t pid);
// The client window of a process (the first one met), or 0.
unsigned long ClientOf(pid_t pid);

// Where a file chooser opened: its frame and the main window's on the
// screen, and whether it belongs to the main window.
struct ChooserPlacement
{
    GdkRectangle main{};
    GdkRectangle chooser{};
    bool overMain = false;
};

// Where a run's first Save chooser, a Load chooser and a second Save chooser
// opened.
struct RunChoosers
{
    ChooserPlacement firstSave;
    ChooserPlacement load;
    ChooserPlacement secondSave;
};

// Ctrl+S, Ctrl+O and Ctrl+S again: each chooser is read once the window
// manager has framed it and it has kept its place for a moment, then
// cancelled.
Steps ReadRunChoosers(RunChoosers& out);
// Each chooser belongs to the main window and opens within it, centred over
// it (to a pixel or two); the second Save opens where the first did, at its
// size.
void ExpectChoosersCentredOverMain(const RunChoosers& choosers);

// --- Files ---------------------------------------------------------------------

Bytes ReadFile(const std::filesystem::path& path);
void WriteFile(const std::filesystem::path& path, const Bytes& bytes);
uint32_t Get32(const Bytes& bytes, size_t offset);
// One record of a preset file: its id and its value's bytes.
struct FileRecord
{
    uint32_t id;
    Bytes value;
};
// A preset file's records in the file's order, up to the end or to the first
// record whose length is shorter than its header or runs past the file.
std::vector<FileRecord> ReadRecords(const Bytes& file);
// The values of the records of ids [first, end), in the file's order, joined.
Bytes JoinedRecordValues(const Bytes& file, uint32_t first, uint32_t end);
// A preset file of the values (ids 0 on, in order), as the format lays it
// out (header version 2, device ids 0).
Bytes EncodePresetFile(const std::vector<Bytes>& values, uint32_t version = 2, uint32_t device1 = 0);
// The values of the model's parameters with every byte moved by salt (each
// stays a 7-bit byte of the value's own length).
std::vector<Bytes> Shifted(const std::vector<Bytes>& values, int salt);

// --- The built program as a child process --------------------------------------

#ifdef SV_EDITOR_PATH
class EditorProcess
{
public:
    // environment: entries "NAME=value" set and names "NAME" unset in the
    // program's environment, after the home's.
    EditorProcess(const TempHome& home, std::vector<std::string> arguments, const std::string& display = "",
                  std::vector<std::string> environment = {});
    ~EditorProcess();
    EditorProcess(const EditorProcess&) = delete;
    EditorProcess& operator=(const EditorProcess&) = delete;

    // Reads its output (standard output and error) until it holds text (pumping this
    // process's loop meanwhile); whether it does.
    bool WaitFor(const std::string& text, int limitMs = kWaitLimitMs);
    // Whether it has ended (without waiting); exitCode then holds its code
    // (-1: a signal ended it).
    bool Ended();
    // Waits for its end (pumping); the exit code, or -2 when it did not end.
    int Wait(int limitMs = kWaitLimitMs);

    pid_t pid = -1;
    int exitCode = -3;
    std::string output;

private:
    void Drain();
    ChildProcess process;
    bool exited = false;
};
#endif

} // namespace Journey
