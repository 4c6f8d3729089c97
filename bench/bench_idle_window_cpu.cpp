// The processor time a shown, idle window costs, against a bare GTK window
// that only wakes every 33 ms, in the same run.
//
//   BM_IdleWindowCpu   10 s each, in turns of 2.5 s: a bare GtkWindow with a
//                      33 ms g_timeout doing nothing, then the program's own
//                      window (OSWindow with a small control tree, the event
//                      loop's timer and idle pump running the application's
//                      ProcessNotifications).  Counters: the process's CPU
//                      in percent of one core for each, their ratio (goal:
//                      at most 1.5), and the pump passes per second.
//
// Needs a display (run it under xvfb-run -a); without one it reports an
// error and measures nothing.
#include "framework/controlbase/Control.h"
#include "framework/controlbase/RootWindow.h"
#include "framework/render/GDIRenderer.h"
#include "framework/skin/ControlFactory.h"
#include "platform/window/EventLoop.h"
#include "platform/window/OSWindow.h"
#include "platform/window/PlatformApp.h"

#include <benchmark/benchmark.h>

#include <gtk/gtk.h>

#include <time.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

namespace
{

using namespace SV;

// Each turn runs both windows once, so the four turns take about 4 x 2 x 2.5 s = 20 s, and a slow
// drift in the machine's load falls on both sides.
constexpr int kTurns = 4;
constexpr guint kTurnMs = 2500;

// Counts user and system time of every thread in the process, so work done off the main thread is
// included. Only differences between two readings are used.
double ProcessCpuSeconds()
{
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

// Monotonic microseconds scaled to seconds; a change of the system clock during a turn does not
// disturb the difference.
double WallSeconds()
{
    return double(g_get_monotonic_time()) * 1e-6;
}

// A white root of 320 x 240 with two red children. The class "Bench.Control" and the name
// "mainControl" have to match the strings used in BM_IdleWindowCpu, which registers the one and
// looks up the other.
const char kSkin[] = R"(<?xml version="1.0" encoding="UTF-8"?>
<Sorvane_Skin_Definitions><Application Name="Bench">
<Colorizers><Colorizer Name="white" ColorType="SolidFill" Color="0xFFFFFFFF"/>
<Colorizer Name="red" ColorType="SolidFill" Color="0xFFFF0000"/></Colorizers>
<Parts><Part Name="p_white" Width="1" Height="1" ResizeType="Stretch" ColorizerName="white"/>
<Part Name="p_red" Width="1" Height="1" ResizeType="Stretch" ColorizerName="red"/></Parts>
<Looks><Look Name="white"><ClientPart Name="p_white" OffsetLeft="0" OffsetTop="0" OffsetRight="0" OffsetBottom="0"/></Look>
<Look Name="red"><ClientPart Name="p_red" OffsetLeft="0" OffsetTop="0" OffsetRight="0" OffsetBottom="0"/></Look></Looks>
<LookLists><LookList Name="L_white" NumLooks="1"><Look Name="white" Index="0"/></LookList>
<LookList Name="L_red" NumLooks="1"><Look Name="red" Index="0"/></LookList></LookLists>
<Skins><Skin Name="bench" FontName="Arial" FontSize="9">
<SubControl Class="Bench.Control" Name="mainControl" XSizeAbs="320" YSizeAbs="240"><Skin Name="s_main" LookList="L_white"/>
<SubControl Class="Bench.Control" Name="a" XPositionAbs="10" YPositionAbs="10" XSizeAbs="100" YSizeAbs="60"><Skin Name="s_a" LookList="L_red"/></SubControl>
<SubControl Class="Bench.Control" Name="b" XPositionAbs="130" YPositionAbs="10" XSizeAbs="100" YSizeAbs="60"><Skin Name="s_b" LookList="L_red"/></SubControl>
</SubControl></Skin></Skins></Application></Sorvane_Skin_Definitions>
)";

// Adds no behaviour, so what is measured is the base control's own idle cost. The protected
// destructor rules out stack instances and direct deletes; instances are held through RCPtr.
class PlainControl : public LControl
{
public:
    PlainControl(const RCPtr<LControl>& parent, const WideString& name) : LControl(parent, name) {}

protected:
    ~PlainControl() override = default;
};

// The least application that can drive the pump: fixed names, no ini files, and E_FAIL for modal
// dialogs and window creation, because the benchmark creates its window itself.
class BenchApp : public LPlatformApp
{
public:
    explicit BenchApp(const RCPtr<LControlFactory>& factory)
        : LPlatformApp(factory, nullptr, NarrowString("bench"), 0x0409)
    {
    }
    WideString GetCompanyName() override { return WideString(u"Sorvane"); }
    WideString GetProductName() override { return WideString(u"bench"); }
    WideString GetVersionString() override { return WideString(u"1"); }
    WideString GetSettingsVersion() override { return WideString(u"1"); }
    WideString GetApplicationName() override { return WideString(u"Bench"); }
    WideString GetMainControlName() override { return WideString(u"mainControl"); }
    WideString GetFolder(int32_t) override { return WideString(); }
    using LFrameworkApp::GetIniFileManager;
    // Declaring this override alone would hide other base overloads of the same name; the
    // using-declaration above keeps them visible.
    IIniFileManager* GetIniFileManager() const override { return nullptr; }
    IniFileHandle GetIniFile(int32_t) override { return nullptr; }
    int32_t DoModal(const RCPtr<LControl>&) override { return E_FAIL; }
    SVRESULT OpenRootWindow(const RCPtr<LControl>&) override { return E_FAIL; }
    SVRESULT CreateMainWindow(int32_t) override { return E_FAIL; }

protected:
    ~BenchApp() override = default;
};

// Keeps its timeout installed for as long as the turn lasts, so the caller has to remove the
// source by its id.
gboolean Nothing(gpointer)
{
    return G_SOURCE_CONTINUE;
}

// Returning TRUE ends the "draw" emission here, so no later handler paints over the white.
gboolean PaintBare(GtkWidget*, cairo_t* cr, gpointer)
{
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_paint(cr);
    return TRUE;
}

// One-shot: the source removes itself on return, which is why the caller keeps no id for it. The
// loop passed as data must still exist when it fires.
gboolean QuitLoop(gpointer data)
{
    g_main_loop_quit(static_cast<GMainLoop*>(data));
    return G_SOURCE_REMOVE;
}

// The counterpart of QuitLoop for the program's own loop; it makes RunMain return at the end of a
// turn.
gboolean QuitEventLoop(gpointer)
{
    Platform::EventLoop::Get().Quit(0);
    return G_SOURCE_REMOVE;
}

// Mapping is only noticed while events are dispatched, so this runs the default context itself.
// The result is read afresh after the loop, so a widget mapped by the last iteration still counts.
bool WaitUntilMapped(GtkWidget* widget)
{
    const gint64 deadline = g_get_monotonic_time() + 10 * G_USEC_PER_SEC;
    while (!gtk_widget_get_mapped(widget) && g_get_monotonic_time() < deadline)
        g_main_context_iteration(nullptr, TRUE);
    return gtk_widget_get_mapped(widget) != FALSE;
}

void BM_IdleWindowCpu(benchmark::State& state)
{
    if (!Platform::InitializeGtk())
    {
        state.SkipWithError("no X display (run under xvfb-run -a)");
        return;
    }

    // The bare window.
    GtkWidget* bare = gtk_window_new(GTK_WINDOW_TOPLEVEL);
    gtk_window_set_default_size(GTK_WINDOW(bare), 320, 240);
    gtk_window_move(GTK_WINDOW(bare), 400, 0);
    GtkWidget* bareArea = gtk_drawing_area_new();
    g_signal_connect(bareArea, "draw", G_CALLBACK(PaintBare), nullptr);
    gtk_container_add(GTK_CONTAINER(bare), bareArea);
    gtk_widget_show_all(bare);

    // The program's window.
    const std::filesystem::path skinPath =
        std::filesystem::temp_directory_path() / ("bench-idle-window-" + std::to_string(::getpid()) + ".xml");
    // The temporary stream is destroyed at the end of this statement, which flushes and closes the
    // file before LoadSkins reads it. The process id in the name keeps parallel runs apart.
    std::ofstream(skinPath) << kSkin;
    RCPtr<LControlFactory> factory = LControlFactory::Create(WideString(u"Bench"));
    const SVRESULT loaded = factory->LoadSkins(WideFromNarrow(NarrowString(skinPath.string().c_str())));
    // Removed before the result is checked, so the failure path leaves no file behind either.
    std::filesystem::remove(skinPath);
    if (loaded < 0)
    {
        state.SkipWithError("the skin cannot be loaded");
        gtk_widget_destroy(bare);
        return;
    }
    // Ties the skin's class name to PlainControl before the root control is requested by name
    // below.
    factory->RegisterControl(WideString(u"Bench.Control"), &CreateControlOfClass<PlainControl>);
    RCPtr<BenchApp> app(new BenchApp(factory));
    app->RunApplicationStartup();
    Platform::OSWindowSetup setup;
    setup.clientRect = RectL(0, 0, 320, 240);
    Platform::OSWindow* window = Platform::OSWindow::Create(LGDIRenderer::Create(), setup);
    window->GetRootWindow()->SetRootControlByName(WideString(u"mainControl"));
    window->Show(1);
    if (!WaitUntilMapped(bareArea) || !WaitUntilMapped(window->GetDrawingArea()))
        state.SkipWithError("the windows were not shown");

    int64_t passes = 0;
    Platform::EventLoop& loop = Platform::EventLoop::Get();
    // Both callbacks capture locals by reference, so they must be cleared before app is released
    // and this function returns.
    loop.SetPump(
        [&](bool idle) {
            ++passes;
            return app->ProcessNotifications(idle);
        },
        [&] { return app->IsExiting(); });

    double bareCpu = 0, bareWall = 0, ownCpu = 0, ownWall = 0;
    for (auto _ : state)
    {
        for (int turn = 0; turn < kTurns && !state.error_occurred(); ++turn)
        {
            {
                // A null context means the default one, where g_timeout_add also puts its sources.
                GMainLoop* main = g_main_loop_new(nullptr, FALSE);
                const guint tick = g_timeout_add(33, Nothing, nullptr);
                g_timeout_add(kTurnMs, QuitLoop, main);
                const double cpu = ProcessCpuSeconds();
                const double wall = WallSeconds();
                g_main_loop_run(main);
                bareCpu += ProcessCpuSeconds() - cpu;
                bareWall += WallSeconds() - wall;
                // Without this the 33 ms tick would go on waking the process during the other
                // window's turn and be charged to it.
                g_source_remove(tick);
                g_main_loop_unref(main);
            }
            {
                g_timeout_add(kTurnMs, QuitEventLoop, nullptr);
                const double cpu = ProcessCpuSeconds();
                const double wall = WallSeconds();
                loop.RunMain();
                ownCpu += ProcessCpuSeconds() - cpu;
                ownWall += WallSeconds() - wall;
            }
        }
    }
    // Totals over all turns are divided, not per-turn percentages averaged: 0.05 s of processor
    // time in 10 s gives 0.5 percent. If the windows were not shown, no turn runs, the wall times
    // stay 0 and the guards yield 0.
    const double barePercent = bareWall > 0 ? 100.0 * bareCpu / bareWall : 0;
    const double ownPercent = ownWall > 0 ? 100.0 * ownCpu / ownWall : 0;
    state.counters["bare_cpu_pct"] = barePercent;
    state.counters["window_cpu_pct"] = ownPercent;
    state.counters["ratio"] = barePercent > 0 ? ownPercent / barePercent : 0;
    state.counters["pump_passes_per_s"] = ownWall > 0 ? double(passes) / ownWall : 0;

    // Teardown starts with the pump, whose callbacks use app; the windows go next, then the
    // application, and the factory last.
    loop.SetPump(nullptr, nullptr);
    Platform::OSWindow::DestroyAll();
    app->RunApplicationShutdown();
    app = nullptr;
    factory = nullptr;
    gtk_widget_destroy(bare);
    // Handles what the destroyed windows left pending, without blocking, until nothing is ready.
    while (g_main_context_iteration(nullptr, FALSE))
    {
    }
}
// One iteration already holds all the turns. Real time is reported because the process sleeps
// through most of them.
BENCHMARK(BM_IdleWindowCpu)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

} // namespace
