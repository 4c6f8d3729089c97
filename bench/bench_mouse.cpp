// A click through the root window: the press, five moves past the drag
// threshold, the release and the click on a control with ten listeners.
//
//   BM_PressMoveReleaseClick  one whole sequence (press, 5 moves, release,
//                             click) through LRootWindow's entry points:
//                             hit test, hover, focus, capture, the mouse and
//                             condition notifications to 10 listeners, the
//                             click decision.  Goal: at most 30 us for the
//                             sequence, and no heap allocation per move once
//                             warmed up (counter allocs_per_move; the whole
//                             sequence's count is allocs_per_sequence).  Both
//                             are counted by this program's operator new.
//
// Everything runs headless, with the program's notification pooling on.
#include "BenchScene.h"
#include "framework/controlbase/Control.h"
#include "framework/controlbase/HeadlessApp.h"
#include "framework/controlbase/RootWindow.h"
#include "framework/runtime/NotificationCenter.h"
#include "framework/skin/ControlFactory.h"
#include "framework/skin/ProgramResources.h"

#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <new>
#include <string>

namespace
{
std::atomic<int64_t> gAllocations{0};

// Kept out of line, so that the compiler sees a plain function release the
// blocks operator new made.
[[gnu::noinline]] void* Allocate(std::size_t size)
{
    gAllocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(size != 0 ? size : 1))
        return p;
    throw std::bad_alloc();
}

[[gnu::noinline]] void Release(void* p) noexcept
{
    std::free(p);
}
} // namespace

void* operator new(std::size_t size)
{
    return Allocate(size);
}

void* operator new[](std::size_t size)
{
    return Allocate(size);
}

void operator delete(void* p) noexcept
{
    Release(p);
}

void operator delete[](void* p) noexcept
{
    Release(p);
}

void operator delete(void* p, std::size_t) noexcept
{
    Release(p);
}

void operator delete[](void* p, std::size_t) noexcept
{
    Release(p);
}

namespace
{

using namespace SV;

constexpr int kListeners = 10;
constexpr int kMoves = 5;

// A window of 800 x 600: "main" with a row of 20 flat controls, one of
// them the target "button" at (100, 100, 120 x 40).
std::string Skins()
{
    std::string out =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Sorvane_Skin_Definitions>\n<Application Name=\"Bench\">"
        "<Colorizers><Colorizer Name=\"white\" ColorType=\"SolidFill\" Color=\"0xFFFFFFFF\"/></Colorizers>"
        "<Parts><Part Name=\"p\" Width=\"1\" Height=\"1\" ResizeType=\"Stretch\" "
        "ColorizerName=\"white\"/></Parts>"
        "<Looks><Look Name=\"flat\"><ClientPart Name=\"p\" OffsetLeft=\"0\" OffsetTop=\"0\" "
        "OffsetRight=\"0\" "
        "OffsetBottom=\"0\"/></Look></Looks>"
        "<LookLists><LookList Name=\"L\" NumLooks=\"1\"><Look Name=\"flat\" "
        "Index=\"0\"/></LookList></LookLists>"
        "<Skins><Skin Name=\"mouse\"><SubControl Class=\"Bench.Plain\" Name=\"main\"><Skin Name=\"s\" "
        "LookList=\"L\"/>";
    for (int i = 0; i < 20; ++i)
        out += "<SubControl Class=\"Bench.Plain\" Name=\"c" + std::to_string(i) + "\" XPositionAbs=\"" +
               std::to_string(10 + i * 35) +
               "\" YPositionAbs=\"300\" XSizeAbs=\"30\" YSizeAbs=\"30\"><Skin "
               "Name=\"s\" LookList=\"L\"/></SubControl>";
    out += "<SubControl Class=\"Bench.Plain\" Name=\"button\" XPositionAbs=\"100\" YPositionAbs=\"100\" "
           "XSizeAbs=\"120\" YSizeAbs=\"40\"><Skin Name=\"s\" LookList=\"L\"/></SubControl>";
    out += "</SubControl></Skin></Skins></Application></Sorvane_Skin_Definitions>\n";
    return out;
}

class PlainControl : public LControl
{
public:
    PlainControl(const RCPtr<LControl>& parent, const WideString& name) : LControl(parent, name) {}

protected:
    ~PlainControl() override = default;
};

// A listener that counts what it hears.
class Counter : public LNotificationReceiver
{
public:
    int ReceiveNotification(const RCPtr<LNotificationDistributor>&, const RCPtr<LNotification>& n) override
    {
        ++heard;
        if (n->GetId() == clickId)
            ++clicks;
        return 0;
    }
    int UnregisterNotification(const RCPtr<LNotificationDistributor>& d, const char16_t* id) override
    {
        return d ? d->RemoveClient(this, id) : 1;
    }

    NotificationId clickId = InternNotificationId(NID_LEFT_CLICK);
    int64_t heard = 0;
    int64_t clicks = 0;

protected:
    ~Counter() override = default;
};

// The platform window: the pointer and the buttons as the platform layer
// keeps them.
struct BenchWindow : NullWindowServices
{
    BenchWindow() : NullWindowServices(800, 600) {}
    uint32_t buttons = 0;
    uint32_t GetMouseButtons() override { return buttons; }
};

struct Scene
{
    RCPtr<LControlFactory> factory;
    RCPtr<LHeadlessApp> app;
    BenchWindow services;
    RCPtr<LRootWindow> window;
    RCPtr<LControl> button;
    RCPtr<Counter> listeners[kListeners];

    Scene()
    {
        BenchScene::RegisterDocument("BENCH_MOUSE_SKINS", Skins());
        factory = LControlFactory::Create(WideString(u"Bench"));
        factory->LoadSkins(WideString(u"::BENCH_MOUSE_SKINS"));
        factory->RegisterControl(WideString(u"Bench.Plain"), &CreateControlOfClass<PlainControl>);
        app = BenchScene::CreateApp(factory, u"main");
        window = LRootWindow::Create(nullptr, &services);
        app->AddRootWindow(window);
        window->SetRootControlByName(WideString(u"main"));
        button = window->GetRootControl()->FindChildByName(WideString(u"button"));
        for (RCPtr<Counter>& listener : listeners)
        {
            listener = RCPtr<Counter>(new Counter());
            for (const char16_t* id :
                 {NID_MOUSE_DOWN, NID_MOUSE_MOVE, NID_MOUSE_UP, NID_LEFT_CLICK, NID_CONDITION_CHANGE})
                button->AddClient(RCPtr<LNotificationReceiver>(listener), id);
        }
    }

    ~Scene()
    {
        if (button)
            button->RemoveAllClients();
        app->RemoveRootWindow(window);
        window->SetRootControl(nullptr);
        window = nullptr;
        app = nullptr;
    }

    void Move(int32_t x, int32_t y)
    {
        services.pointer = PointT<int32_t>(x, y);
        window->OnMouseMove(PointT<int32_t>(x, y), 0);
    }

    // Press, five moves of 3 pixels (the first passes the threshold of 1),
    // release in place.  The allocations the moves made are added to
    // moveAllocations.
    void Sequence(int64_t& moveAllocations)
    {
        services.buttons = 1;
        window->OnMouseButton(0, 1, 0, PointT<int32_t>(110, 110));
        const int64_t before = gAllocations.load(std::memory_order_relaxed);
        for (int i = 1; i <= kMoves; ++i)
            Move(110 + 3 * i, 110);
        moveAllocations += gAllocations.load(std::memory_order_relaxed) - before;
        services.buttons = 0;
        window->OnMouseButton(1, 1, 0, PointT<int32_t>(110 + 3 * kMoves, 110));
        // Back to the start for the next press.
        Move(110, 110);
    }
};

void BM_PressMoveReleaseClick(benchmark::State& state)
{
    SetNotificationPooling(true);
    {
        Scene scene;
        scene.Move(110, 110);
        int64_t ignored = 0;
        for (int i = 0; i < 16; ++i)
            scene.Sequence(ignored);
        int64_t clicksBefore = 0;
        for (const RCPtr<Counter>& listener : scene.listeners)
            clicksBefore += listener->clicks;

        int64_t moveAllocations = 0;
        const int64_t before = gAllocations.load();
        for (auto _ : state)
            scene.Sequence(moveAllocations);
        const int64_t allocations = gAllocations.load() - before;

        int64_t clicks = -clicksBefore;
        for (const RCPtr<Counter>& listener : scene.listeners)
            clicks += listener->clicks;
        if (clicks != int64_t(kListeners) * int64_t(state.iterations()))
            state.SkipWithError("not every sequence ended in a click heard by every listener");
        state.counters["allocs_per_sequence"] = double(allocations) / double(state.iterations());
        state.counters["allocs_per_move"] = double(moveAllocations) / double(state.iterations() * kMoves);
    }
    SetNotificationPooling(false);
}
BENCHMARK(BM_PressMoveReleaseClick)->Unit(benchmark::kMicrosecond);

} // namespace
