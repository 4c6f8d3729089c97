// The editor as a process, against a minimal GTK program, in the same run:
//
//   BM_FirstPaint/minimal   process start to the end of the first paint of a
//                           GTK program that opens a window of the editor's
//                           size and paints it once (it writes one line on
//                           its standard error then)
//   BM_FirstPaint/editor    the same for the editor (-DEBUG_CONSOLE: its line
//                           "main window shown" follows the first paint);
//                           goal: at most 1.5x the minimal program
//   BM_FirstPaintSideBySide both programs started one after the other in
//                           each iteration: the medians of their first
//                           paints and of their resident memory right after
//                           it, and the ratios (goals: at most 1.5 each);
//                           beside them the minimal program opening its
//                           display without GL, as the editor does
//                           (counters *_same_gtk, see below)
//   BM_SecondInstance       a second start of the editor, handing over its
//                           command line to the running one, from its start
//                           to its exit; goal: at most 100 ms
//   BM_IdleCpu              CPU of the shown, idle editor and of a bare GTK
//                           window with a 33 ms timer, side by side over
//                           the same 30 s: three pairs, each pair bound to
//                           a processor of its own; the ratio of the
//                           editors' CPU to the bare windows' (goal: at
//                           most 1.3), each pair's, and that of a pair
//                           left free to move (free_ratio)
//   BM_ExitOnSigterm        SIGTERM to the shown editor: the time until its
//                           window is unmapped (counter unmap_ms; goal: at
//                           most 50 ms) and until the process has ended
//                           (the iteration time; goal: at most 1 s)
//
// Run it under xvfb-run -a; SV_BENCH_EDITOR=PATH measures another build's
// editor instead of this build's. Every editor start gets its own runtime and
// settings folders, so nothing of the user's is read or written. The minimal
// program is this executable started with "--minimal-window" ("--idle": with
// a 33 ms timer; "--without-gl": GDK_GL=disable, as the editor opens its
// display).
//
// GL and the minimal program: while it opens the display, GDK loads the GL
// driver to choose a visual for GL, unless the X server holds the answer of
// an earlier GTK program (the root window's GDK_VISUALS, lost when the
// server resets after its last client, as a server of xvfb-run -a does
// between these starts).  In this machine that costs the minimal program
// about 150 ms and 53 MB.  The editor never loads it (GDK_GL=disable), so on
// a desktop, whose server keeps the answer, the fair comparison is the
// minimal program without GL.
#include <benchmark/benchmark.h>

#include <gtk/gtk.h>

#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <fcntl.h>
#include <poll.h>
#include <sched.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace
{

// The editor's window at 96 dots per inch ("Skin1").
constexpr int kWindowWidth = 1200;
constexpr int kWindowHeight = 850;
constexpr const char* kMinimalLine = "minimal window painted";
constexpr const char* kEditorLine = "velunar-pro49-editor: main window shown";

std::string g_self;

using Clock = std::chrono::steady_clock;

// ---------------------------------------------------------------------------
// The minimal program.

gboolean OnDraw(GtkWidget*, cairo_t* cr, gpointer)
{
    static bool painted = false;
    cairo_set_source_rgb(cr, 0.2, 0.22, 0.25);
    cairo_paint(cr);
    if (!painted)
    {
        painted = true;
        std::fprintf(stderr, "%s\n", kMinimalLine);
        std::fflush(stderr);
    }
    return TRUE;
}

int MinimalWindow(bool idle, bool withoutGl)
{
    if (withoutGl)
        g_setenv("GDK_GL", "disable", TRUE);
    gtk_disable_setlocale();
    if (!gtk_init_check(nullptr, nullptr))
        return 1;
    GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
    gtk_window_set_default_size(GTK_WINDOW(window), kWindowWidth, kWindowHeight);
    GtkWidget* area = gtk_drawing_area_new();
    gtk_container_add(GTK_CONTAINER(window), area);
    g_signal_connect(area, "draw", G_CALLBACK(OnDraw), nullptr);
    g_signal_connect(window, "destroy", G_CALLBACK(gtk_main_quit), nullptr);
    if (idle)
        g_timeout_add(33, [](gpointer) -> gboolean { return G_SOURCE_CONTINUE; }, nullptr);
    gtk_widget_show_all(window);
    gtk_main();
    return 0;
}

// ---------------------------------------------------------------------------
// Child processes.

class ScratchFolder
{
public:
    ScratchFolder()
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "sv-bench-process-XXXXXX").string();
        if (const char* made = ::mkdtemp(pattern.data()))
            path = made;
        std::filesystem::create_directories(path / "run");
        std::filesystem::permissions(path / "run", std::filesystem::perms::owner_all);
    }
    ~ScratchFolder()
    {
        std::error_code ignored;
        std::filesystem::remove_all(path, ignored);
    }
    std::filesystem::path path;
};

class Child
{
public:
    // processor >= 0 binds the process (and every thread it starts) to that
    // processor.
    Child(const std::vector<std::string>& arguments, const std::filesystem::path& folder, int processor = -1)
    {
        int ends[2] = {-1, -1};
        if (::pipe2(ends, O_CLOEXEC) != 0)
            return;
        const std::string runtime = (folder / "run").string();
        const std::string config = (folder / "config").string();
        std::vector<std::string> args = arguments;
        pid = ::fork();
        if (pid == 0)
        {
            ::dup2(ends[1], STDERR_FILENO);
            ::setenv("XDG_RUNTIME_DIR", runtime.c_str(), 1);
            ::setenv("XDG_CONFIG_HOME", config.c_str(), 1);
            ::setenv("GDK_BACKEND", "x11", 1);
            if (processor >= 0)
            {
                cpu_set_t only;
                CPU_ZERO(&only);
                CPU_SET(processor, &only);
                ::sched_setaffinity(0, sizeof only, &only);
            }
            std::vector<char*> argv;
            for (std::string& a : args)
                argv.push_back(a.data());
            argv.push_back(nullptr);
            ::execv(argv[0], argv.data());
            ::_exit(127);
        }
        ::close(ends[1]);
        err = ends[0];
    }
    ~Child()
    {
        if (pid > 0 && !ended)
        {
            ::kill(pid, SIGKILL);
            ::waitpid(pid, nullptr, 0);
        }
        if (err >= 0)
            ::close(err);
    }
    bool WaitFor(const char* text)
    {
        const auto limit = Clock::now() + std::chrono::seconds(60);
        while (output.find(text) == std::string::npos)
        {
            if (Clock::now() > limit)
                return false;
            pollfd fd{err, POLLIN, 0};
            if (::poll(&fd, 1, 100) <= 0)
                continue;
            char buffer[4096];
            const ssize_t n = ::read(err, buffer, sizeof buffer);
            if (n <= 0)
                return false;
            output.append(buffer, size_t(n));
        }
        return true;
    }
    int Wait()
    {
        int status = 0;
        ::waitpid(pid, &status, 0);
        ended = true;
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    void Stop()
    {
        ::kill(pid, SIGTERM);
        Wait();
    }
    // The processor time of all the process's threads so far, in seconds
    // (the scheduler's nanosecond count, finer than the clock ticks).
    double CpuSeconds() const
    {
        std::error_code ignored;
        unsigned long long total = 0;
        const std::filesystem::path tasks = "/proc/" + std::to_string(pid) + "/task";
        for (const auto& task : std::filesystem::directory_iterator(tasks, ignored))
        {
            std::ifstream schedstat(task.path() / "schedstat");
            unsigned long long ran = 0;
            if (schedstat >> ran)
                total += ran;
        }
        return double(total) * 1e-9;
    }

    pid_t pid = -1;
    int err = -1;
    bool ended = false;
    std::string output;
};

// The editor built with this benchmark, or the one $SV_BENCH_EDITOR names
// (another build's, to set two builds side by side).
std::string EditorPath()
{
    const char* other = std::getenv("SV_BENCH_EDITOR");
    return other != nullptr && other[0] != '\0' ? std::string(other) : std::string(SV_EDITOR_PATH);
}

std::vector<std::string> EditorArguments(std::vector<std::string> more = {})
{
    std::vector<std::string> args{EditorPath()};
    args.insert(args.end(), more.begin(), more.end());
    return args;
}

bool HaveDisplay(benchmark::State& state)
{
    if (std::getenv("DISPLAY") == nullptr)
    {
        state.SkipWithError("no display: run under xvfb-run -a");
        return false;
    }
    return true;
}

void BM_FirstPaint(benchmark::State& state, bool editor)
{
    if (!HaveDisplay(state))
        return;
    ScratchFolder scratch;
    for (auto _ : state)
    {
        const auto start = Clock::now();
        Child child(editor ? EditorArguments({"-DEBUG_CONSOLE"}) : std::vector<std::string>{g_self, "--minimal-window"},
                    scratch.path);
        if (!child.WaitFor(editor ? kEditorLine : kMinimalLine))
        {
            state.SkipWithError("the program never painted");
            return;
        }
        state.SetIterationTime(std::chrono::duration<double>(Clock::now() - start).count());
        child.Stop();
    }
}
BENCHMARK_CAPTURE(BM_FirstPaint, minimal, false)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK_CAPTURE(BM_FirstPaint, editor, true)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);

// ---------------------------------------------------------------------------
// Both programs side by side: each iteration starts the minimal program and
// then the editor, so that the machine's load falls on both alike, and
// reports the medians' ratio of the first paint and of the resident memory
// right after it (goals: at most 1.5 each).

// The process's resident memory in megabytes (VmRSS), 0 when unknown.
double ResidentMegabytes(pid_t pid)
{
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(status, line))
    {
        if (line.rfind("VmRSS:", 0) == 0)
            return std::strtod(line.c_str() + 6, nullptr) / 1024.0;
    }
    return 0;
}

double Median(std::vector<double> values)
{
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    const size_t middle = values.size() / 2;
    return values.size() % 2 != 0 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

struct FirstPaint
{
    double seconds = 0;
    double residentMb = 0;
};

bool StartAndPaint(bool editor, const std::filesystem::path& folder, FirstPaint& out, bool withoutGl = false)
{
    const auto start = Clock::now();
    std::vector<std::string> minimal{g_self, "--minimal-window"};
    if (withoutGl)
        minimal.push_back("--without-gl");
    Child child(editor ? EditorArguments({"-DEBUG_CONSOLE"}) : minimal, folder);
    if (!child.WaitFor(editor ? kEditorLine : kMinimalLine))
        return false;
    out.seconds = std::chrono::duration<double>(Clock::now() - start).count();
    out.residentMb = ResidentMegabytes(child.pid);
    child.Stop();
    return true;
}

void BM_FirstPaintSideBySide(benchmark::State& state)
{
    if (!HaveDisplay(state))
        return;
    ScratchFolder scratch;
    std::vector<double> minimalTimes, editorTimes, minimalMemory, editorMemory, bareTimes, bareMemory;
    for (auto _ : state)
    {
        FirstPaint minimal, bare, editor;
        if (!StartAndPaint(false, scratch.path, minimal) || !StartAndPaint(false, scratch.path, bare, true) ||
            !StartAndPaint(true, scratch.path, editor))
        {
            state.SkipWithError("a program never painted");
            return;
        }
        state.SetIterationTime(editor.seconds);
        minimalTimes.push_back(minimal.seconds);
        editorTimes.push_back(editor.seconds);
        minimalMemory.push_back(minimal.residentMb);
        editorMemory.push_back(editor.residentMb);
        bareTimes.push_back(bare.seconds);
        bareMemory.push_back(bare.residentMb);
    }
    const double minimalMs = 1000 * Median(minimalTimes);
    const double editorMs = 1000 * Median(editorTimes);
    const double minimalMb = Median(minimalMemory);
    const double editorMb = Median(editorMemory);
    state.counters["minimal_ms"] = minimalMs;
    state.counters["editor_ms"] = editorMs;
    state.counters["paint_ratio"] = minimalMs > 0 ? editorMs / minimalMs : 0;
    state.counters["minimal_rss_mb"] = minimalMb;
    state.counters["editor_rss_mb"] = editorMb;
    state.counters["rss_ratio"] = minimalMb > 0 ? editorMb / minimalMb : 0;
    const double bareMs = 1000 * Median(bareTimes);
    const double bareMb = Median(bareMemory);
    state.counters["minimal_ms_same_gtk"] = bareMs;
    state.counters["minimal_rss_mb_same_gtk"] = bareMb;
    state.counters["paint_ratio_same_gtk"] = bareMs > 0 ? editorMs / bareMs : 0;
    state.counters["rss_ratio_same_gtk"] = bareMb > 0 ? editorMb / bareMb : 0;
}
BENCHMARK(BM_FirstPaintSideBySide)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);

void BM_SecondInstance(benchmark::State& state)
{
    if (!HaveDisplay(state))
        return;
    ScratchFolder scratch;
    Child first(EditorArguments({"-DEBUG_CONSOLE"}), scratch.path);
    if (!first.WaitFor(kEditorLine))
    {
        state.SkipWithError("the first instance never showed its window");
        return;
    }
    for (auto _ : state)
    {
        const auto start = Clock::now();
        Child second(EditorArguments({"/tmp/no such preset.VelunarPro49UserPreset"}), scratch.path);
        const int code = second.Wait();
        state.SetIterationTime(std::chrono::duration<double>(Clock::now() - start).count());
        if (code != 0)
        {
            state.SkipWithError("the second instance did not end with 0");
            return;
        }
    }
    first.Stop();
}
BENCHMARK(BM_SecondInstance)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);

// Both programs run side by side and are measured over the same seconds, so
// that whatever else the machine does falls on both alike.  A thread that
// wakes a sleeping processor pays for the processor's wake-up, and in a
// virtual machine that costs more than the work of an idle tick and differs
// from one processor to the next by up to twice (two copies of the bare
// window, each free to move, differ as much).  So each pair is bound to a
// processor of its own, where both programs meet the same wake-up costs,
// and the three pairs' sums make the figure; the ratio of a pair left free
// to move is reported beside it.
constexpr int kIdlePairs = 3;
constexpr int kIdleSeconds = 30;

// Up to count processors this process may run on, from the highest down
// (repeated when there are fewer).
std::vector<int> ProcessorsForPairs(int count)
{
    std::vector<int> allowed;
    cpu_set_t set;
    CPU_ZERO(&set);
    if (::sched_getaffinity(0, sizeof set, &set) == 0)
    {
        for (int cpu = CPU_SETSIZE - 1; cpu >= 0; --cpu)
        {
            if (CPU_ISSET(cpu, &set))
                allowed.push_back(cpu);
        }
    }
    std::vector<int> chosen;
    for (int i = 0; i < count; ++i)
        chosen.push_back(allowed.empty() ? -1 : allowed[size_t(i) % allowed.size()]);
    return chosen;
}

struct IdlePair
{
    explicit IdlePair(int processor)
        : bare(std::vector<std::string>{g_self, "--minimal-window", "--idle"}, bareFolder.path, processor),
          editor(EditorArguments({"-DEBUG_CONSOLE"}), editorFolder.path, processor)
    {
    }
    bool Painted() { return bare.WaitFor(kMinimalLine) && editor.WaitFor(kEditorLine); }

    ScratchFolder bareFolder;
    ScratchFolder editorFolder;
    Child bare;
    Child editor;
    double bareBefore = 0;
    double editorBefore = 0;
};

void BM_IdleCpu(benchmark::State& state)
{
    if (!HaveDisplay(state))
        return;
    std::vector<std::unique_ptr<IdlePair>> pairs;
    for (const int processor : ProcessorsForPairs(kIdlePairs))
        pairs.push_back(std::make_unique<IdlePair>(processor));
    pairs.push_back(std::make_unique<IdlePair>(-1)); // free to move
    for (const auto& pair : pairs)
    {
        if (!pair->Painted())
        {
            state.SkipWithError("a program never painted");
            return;
        }
    }
    // Let the starts settle before counting.
    ::usleep(2 * 1000 * 1000);
    double bareCpu = 0, editorCpu = 0, freeRatio = 0, wall = 0;
    for (auto _ : state)
    {
        for (const auto& pair : pairs)
        {
            pair->bareBefore = pair->bare.CpuSeconds();
            pair->editorBefore = pair->editor.CpuSeconds();
        }
        const auto start = Clock::now();
        ::usleep(kIdleSeconds * 1000 * 1000);
        wall = std::chrono::duration<double>(Clock::now() - start).count();
        for (size_t i = 0; i < pairs.size(); ++i)
        {
            const double bare = pairs[i]->bare.CpuSeconds() - pairs[i]->bareBefore;
            const double editor = pairs[i]->editor.CpuSeconds() - pairs[i]->editorBefore;
            const double ratio = bare > 0 ? editor / bare : 0;
            if (i + 1 == pairs.size())
            {
                freeRatio = ratio;
                continue;
            }
            bareCpu += bare;
            editorCpu += editor;
            state.counters["ratio_pair" + std::to_string(i + 1)] = ratio;
        }
        state.SetIterationTime(wall);
    }
    const double programs = double(kIdlePairs) * wall;
    state.counters["bare_cpu_percent"] = programs > 0 ? 100.0 * bareCpu / programs : 0;
    state.counters["editor_cpu_percent"] = programs > 0 ? 100.0 * editorCpu / programs : 0;
    state.counters["ratio"] = bareCpu > 0 ? editorCpu / bareCpu : 0;
    state.counters["free_ratio"] = freeRatio;
    for (const auto& pair : pairs)
    {
        pair->bare.Stop();
        pair->editor.Stop();
    }
}
BENCHMARK(BM_IdleCpu)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);

// ---------------------------------------------------------------------------
// The way out.

// The viewable top-level window of a process (its _NET_WM_PID), or 0.
Window WindowOfProcess(Display* display, pid_t pid)
{
    const Atom pidAtom = XInternAtom(display, "_NET_WM_PID", False);
    Window root = 0;
    Window parent = 0;
    Window* children = nullptr;
    unsigned count = 0;
    Window found = 0;
    if (XQueryTree(display, DefaultRootWindow(display), &root, &parent, &children, &count) == 0)
        return 0;
    for (unsigned i = 0; i < count && found == 0; ++i)
    {
        Atom type = 0;
        int format = 0;
        unsigned long items = 0;
        unsigned long after = 0;
        unsigned char* data = nullptr;
        XWindowAttributes attributes{};
        if (XGetWindowProperty(display, children[i], pidAtom, 0, 1, False, XA_CARDINAL, &type, &format, &items,
                               &after, &data) == Success &&
            data != nullptr && items == 1 && format == 32 &&
            long(*reinterpret_cast<unsigned long*>(data)) == long(pid) &&
            XGetWindowAttributes(display, children[i], &attributes) != 0 && attributes.map_state == IsViewable)
            found = children[i];
        if (data != nullptr)
            XFree(data);
    }
    if (children != nullptr)
        XFree(children);
    return found;
}

// Waits (at most 10 s) for the window's unmapping or destruction; whether it
// came.
bool WaitForUnmap(Display* display, Window window)
{
    const auto limit = Clock::now() + std::chrono::seconds(10);
    while (Clock::now() < limit)
    {
        while (XPending(display) > 0)
        {
            XEvent event{};
            XNextEvent(display, &event);
            if ((event.type == UnmapNotify && event.xunmap.window == window) ||
                (event.type == DestroyNotify && event.xdestroywindow.window == window))
                return true;
        }
        pollfd fd{ConnectionNumber(display), POLLIN, 0};
        ::poll(&fd, 1, 5);
    }
    return false;
}

void BM_ExitOnSigterm(benchmark::State& state)
{
    if (!HaveDisplay(state))
        return;
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr)
    {
        state.SkipWithError("cannot open the display");
        return;
    }
    ScratchFolder scratch;
    double unmapSeconds = 0;
    double worstUnmap = 0;
    for (auto _ : state)
    {
        state.PauseTiming();
        Child editor(EditorArguments({"-DEBUG_CONSOLE"}), scratch.path);
        Window window = 0;
        const auto limit = Clock::now() + std::chrono::seconds(60);
        if (editor.WaitFor(kEditorLine))
        {
            while ((window = WindowOfProcess(display, editor.pid)) == 0 && Clock::now() < limit)
                ::usleep(5000);
        }
        if (window == 0)
        {
            state.SkipWithError("the editor never showed its window");
            break;
        }
        XSelectInput(display, window, StructureNotifyMask);
        XSync(display, False);
        // Let the start settle (its first idle passes) as a user's would.
        ::usleep(500 * 1000);
        state.ResumeTiming();

        const auto start = Clock::now();
        ::kill(editor.pid, SIGTERM);
        const bool unmapped = WaitForUnmap(display, window);
        const auto hidden = Clock::now();
        const int code = editor.Wait();
        const auto ended = Clock::now();
        if (!unmapped || code != 0)
        {
            state.SkipWithError(unmapped ? "the editor did not end with 0" : "the window never went");
            break;
        }
        const double unmap = std::chrono::duration<double>(hidden - start).count();
        unmapSeconds += unmap;
        worstUnmap = std::max(worstUnmap, unmap);
        state.SetIterationTime(std::chrono::duration<double>(ended - start).count());
    }
    if (state.iterations() > 0)
    {
        state.counters["unmap_ms"] = 1000.0 * unmapSeconds / double(state.iterations());
        state.counters["worst_unmap_ms"] = 1000.0 * worstUnmap;
    }
    XCloseDisplay(display);
}
BENCHMARK(BM_ExitOnSigterm)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);

} // namespace

int main(int argc, char** argv)
{
    if (argc >= 2 && std::strcmp(argv[1], "--minimal-window") == 0)
    {
        bool idle = false, withoutGl = false;
        for (int i = 2; i < argc; ++i)
        {
            idle = idle || std::strcmp(argv[i], "--idle") == 0;
            withoutGl = withoutGl || std::strcmp(argv[i], "--without-gl") == 0;
        }
        return MinimalWindow(idle, withoutGl);
    }
    char self[4096];
    const ssize_t n = ::readlink("/proc/self/exe", self, sizeof self - 1);
    g_self = n > 0 ? std::string(self, size_t(n)) : std::string(argv[0]);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
