// Keyboard focus, key routing and control conditions.
//
//   BM_KeyPastSiblingsToAppHotKeys   a key from the focus control past its
//                                    own and 50 siblings' local hot keys,
//                                    the window's and then the
//                                    application's hot keys, which bind it
//                                    (goal: at most 20 us)
//   BM_TabAmongSiblings/500          one Tab among 500 focusable siblings,
//                                    the tab order sorted again first
//                                    (goal: at most 100 us)
//   BM_DisableContainer/1000         disabling a container of 1,000
//                                    descendants, each with a listener of
//                                    its condition notifications: every
//                                    condition update and notification
//                                    (goal: at most 2 ms)
//
// Everything runs headless: a platform window that only answers its size and
// a minimal application; the skins and string tables are generated.
#include "BenchScene.h"
#include "framework/controlbase/Control.h"
#include "framework/controlbase/HeadlessApp.h"
#include "framework/controlbase/HotKeys.h"
#include "framework/controlbase/RootWindow.h"
#include "framework/runtime/NotificationCenter.h"
#include "framework/runtime/NotificationClient.h"
#include "framework/skin/ControlFactory.h"
#include "framework/skin/ProgramResources.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <string>

using namespace SV;
namespace VK = VirtualKey;

namespace
{

constexpr int kSiblings = 50;

class PlainControl : public LControl
{
public:
    PlainControl(const RCPtr<LControl>& parent, const WideString& name) : LControl(parent, name) {}

protected:
    ~PlainControl() override = default;
};

std::string Leaf(const std::string& name, int tabStop = 0)
{
    return "<SubControl Class=\"Bench.Plain\" Name=\"" + name + "\" TabStop=\"" + std::to_string(tabStop) +
           "\" XSizeAbs=\"10\" YSizeAbs=\"10\"><Skin Name=\"s\"/></SubControl>\n";
}

std::string Open(const std::string& name)
{
    return "<SubControl Class=\"Bench.Plain\" Name=\"" + name + "\"><Skin Name=\"s\"/>\n";
}

const char* const kClose = "</SubControl>\n";

// The skins: "keys" (root, panel holding focus and 50 siblings), "tabs"
// (root, panel holding 500 leaves) and "subtree" (root holding other and box,
// box holding 10 groups of 99 leaves: 1,000 descendants).
std::string Skins()
{
    std::string keys = Open("root") + Open("panel") + Leaf("focus");
    for (int i = 0; i < kSiblings; ++i)
        keys += Leaf("s" + std::to_string(i), i + 1);
    keys += std::string(kClose) + kClose;

    std::string tabs = Open("root") + Open("panel");
    for (int i = 0; i < 500; ++i)
        tabs += Leaf("t" + std::to_string(i), (i * 7919) % 500);
    tabs += std::string(kClose) + kClose;

    std::string subtree = Open("root") + Leaf("other") + Open("box");
    for (int g = 0; g < 10; ++g)
    {
        subtree += Open("g" + std::to_string(g));
        for (int i = 0; i < 99; ++i)
            subtree += Leaf("l" + std::to_string(i));
        subtree += kClose;
    }
    subtree += std::string(kClose) + kClose;

    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Sorvane_Skin_Definitions><Application "
           "Name=\"Bench\">"
           "<LookLists/><Skins><Skin Name=\"keys\">" +
           keys + "</Skin><Skin Name=\"tabs\">" + tabs + "</Skin><Skin Name=\"subtree\">" + subtree +
           "</Skin></Skins></Application></Sorvane_Skin_Definitions>\n";
}

// Local hot keys of the focus control and every sibling (F1 to F8 and Ctrl
// with them, never F9); the window binds F10.
std::string Strings()
{
    auto entry = [](const std::string& id, const std::string& key)
    { return "<String ID=\"" + id + "\"><Locale LCID=\"9\">" + key + "</Locale></String>"; };
    std::string out = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Sorvane_StringTable_Definitions>";
    out += "<StringTable ID=\"Bench|root\">" + entry("GHK.NID_BENCH_WINDOW", "VKEY_F10") + "</StringTable>";
    out +=
        "<StringTable ID=\"Bench.Plain|focus\">" + entry("LHK.NID_FOCUS_KEY", "VKEY_F1") + "</StringTable>";
    for (int i = 0; i < kSiblings; ++i)
    {
        const std::string n = std::to_string(i);
        out += "<StringTable ID=\"Bench.Plain|s" + n + "\">" +
               entry("LHK.NID_SIBLING_" + n,
                     std::string(i % 2 ? "Ctrl+" : "") + "VKEY_F" + std::to_string(1 + i % 8)) +
               "</StringTable>";
    }
    return out + "</Sorvane_StringTable_Definitions>\n";
}

// The application, a window of 800 x 600 and the named skin's tree in it.
struct Scene
{
    RCPtr<LControlFactory> factory;
    RCPtr<LHeadlessApp> app;
    NullWindowServices platformWindow{800, 600};
    RCPtr<LRootWindow> window;

    // skin: 0 keys, 1 tabs, 2 subtree.
    explicit Scene(int32_t skin)
    {
        BenchScene::RegisterDocument("BENCH_FOCUS_SKINS", Skins());
        BenchScene::RegisterDocument("BENCH_FOCUS_STRINGS", Strings());
        factory = LControlFactory::Create(WideString(u"Bench"));
        factory->LoadStringTables(WideString(u"::BENCH_FOCUS_STRINGS"), WideString(u"::BENCH_FOCUS_NONE"), 9);
        factory->LoadSkins(WideString(u"::BENCH_FOCUS_SKINS"));
        factory->RegisterControl(WideString(u"Bench.Plain"), &CreateControlOfClass<PlainControl>);
        app = BenchScene::CreateApp(factory, u"root");
        factory->SetCurrentSkinIndex(skin);
        window = LRootWindow::Create(nullptr, &platformWindow);
        app->AddRootWindow(window);
        window->SetRootControl(factory->CreateNamedControl(WideString(u"root"), RCPtr<LRootWindow>()));
    }

    ~Scene()
    {
        window->SetRootControl(nullptr);
        app->RemoveRootWindow(window);
        window = nullptr;
        app = nullptr;
    }

    RCPtr<LControl> Find(const char16_t* name) const
    {
        RCPtrArray<LControl> found;
        window->GetRootControl()->FindDescendantsByName(WideString(name), found);
        return found.GetCount() > 0 ? found.GetItem(0) : RCPtr<LControl>();
    }
};

void BM_KeyPastSiblingsToAppHotKeys(benchmark::State& state)
{
    Scene scene(0);
    const RCPtr<LControl> focus = scene.Find(u"focus");
    if (!focus || focus->SetFocus(true) < 0 || scene.window->GetFocusControl().Get() != focus.Get() ||
        focus->GetParent()->LNotificationDistributor::GetRegistrationCount() < kSiblings)
    {
        state.SkipWithError("scene not as expected");
        return;
    }
    const KeyCode f9(VK::kF1 + 8, true, 0, 0);
    scene.app->GetHotKeyManager()->GetTable().Register(f9, u"NID_BENCH_APP");
    BenchScene::CountingListener* counter = new BenchScene::CountingListener();
    const RCPtr<BenchScene::CountingListener> listener(counter);
    listener->RegisterNotification(RCPtr<LNotificationDistributor>(GetNotificationCenter()),
                                   u"NID_BENCH_APP");

    int64_t keys = 0;
    for (auto _ : state)
    {
        focus->OnKey(LKeyParam::Create(f9, 1));
        if (++keys % 512 == 0)
        {
            state.PauseTiming();
            scene.app->ProcessNotifications(false);
            state.ResumeTiming();
        }
    }
    scene.app->ProcessNotifications(false);
    if (counter->received != keys)
        state.SkipWithError("the application's hot key was not reached every time");
    listener->UnregisterAllNotifications();
}
BENCHMARK(BM_KeyPastSiblingsToAppHotKeys)->Unit(benchmark::kMicrosecond);

void BM_TabAmongSiblings(benchmark::State& state)
{
    Scene scene(1);
    const RCPtr<LControl> panel = scene.Find(u"panel");
    if (!panel || panel->GetChildCount() != state.range(0) || !scene.window->GetFocusControl())
    {
        state.SkipWithError("scene not as expected");
        return;
    }
    const KeyCode tab(VK::kTab, true, 0, 0);
    int64_t moved = 0;
    for (auto _ : state)
    {
        // A change in the children: the tab order is sorted again.
        panel->GetChildren().MarkChanged();
        const RCPtr<LControl> before = scene.window->GetFocusControl();
        before->OnKey(LKeyParam::Create(tab, 1));
        moved += scene.window->GetFocusControl().Get() != before.Get() ? 1 : 0;
    }
    if (moved != int64_t(state.iterations()))
        state.SkipWithError("a Tab did not move the focus");
}
BENCHMARK(BM_TabAmongSiblings)->Arg(500)->Unit(benchmark::kMicrosecond);

void BM_DisableContainer(benchmark::State& state)
{
    Scene scene(2);
    const RCPtr<LControl> box = scene.Find(u"box");
    RCPtrArray<LControl> descendants;
    if (!box || box->GetDescendants(descendants) != state.range(0))
    {
        state.SkipWithError("scene not as expected");
        return;
    }
    BenchScene::CountingListener* counter = new BenchScene::CountingListener();
    const RCPtr<BenchScene::CountingListener> listener(counter);
    for (int32_t i = 0; i < descendants.GetCount(); ++i)
    {
        const RCPtr<LNotificationDistributor> control(descendants.GetItem(unsigned(i)));
        listener->RegisterNotification(control, NID_CONDITION_CHANGE);
        listener->RegisterNotification(control, NID_ENABLED_CONDITION_CHANGE);
    }
    for (auto _ : state)
    {
        box->SetEnabled(false);
        state.PauseTiming();
        box->SetEnabled(true);
        state.ResumeTiming();
    }
    // Two notifications per descendant and change.
    if (counter->received != int64_t(state.iterations()) * 2 * 2 * state.range(0))
        state.SkipWithError("not every descendant reported its change");
    state.counters["notifications"] =
        benchmark::Counter(double(counter->received) / 2, benchmark::Counter::kAvgIterations);
    listener->UnregisterAllNotifications();
}
BENCHMARK(BM_DisableContainer)->Arg(1000)->Unit(benchmark::kMillisecond);

} // namespace
