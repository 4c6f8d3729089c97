// Panels and tab controls.
//
//   BM_SwitchTab/1500          a click on a tab button of a tab control whose
//                              three pages hold 1,500 controls each: the
//                              unselect notification, the pages hidden and
//                              shown (visibility, conditions, invalidation;
//                              no painting), "NID_TAB_SELECTED" and the focus
//                              moved onto the new page (goal: at most 5 ms)
//   BM_TabLeavingNestedPanels  one Tab (then one Shift+Tab, alternately)
//                              from the last button of the innermost of ten
//                              nested panels of 20 buttons each: the key
//                              climbs all ten panels, the top panel wraps
//                              and the focus moves (goal: at most 50 us)
//
// Everything runs headless: a platform window that only answers its size and
// a minimal application; the skins are generated.
#include "BenchScene.h"
#include "framework/controlbase/Button.h"
#include "framework/controlbase/Control.h"
#include "framework/controlbase/HeadlessApp.h"
#include "framework/controlbase/Panel.h"
#include "framework/controlbase/RootWindow.h"
#include "framework/controlbase/TabControl.h"
#include "framework/runtime/NotificationClient.h"
#include "framework/skin/ControlFactory.h"
#include "framework/skin/ProgramResources.h"

#include <benchmark/benchmark.h>

#include <string>

using namespace SV;
namespace VK = VirtualKey;

namespace
{

constexpr int kPageControls = 1500;
constexpr int kGroupsPerPage = 30;
constexpr int kNestedPanels = 10;
constexpr int kButtonsPerPanel = 20;

class PlainControl : public LControl
{
public:
    PlainControl(const RCPtr<LControl>& parent, const WideString& name) : LControl(parent, name) {}

protected:
    ~PlainControl() override = default;
};

std::string Open(const std::string& type, const std::string& name, int x, int y, int w, int h, int tabStop = 0)
{
    return "<SubControl Class=\"" + type + "\" Name=\"" + name + "\" TabStop=\"" + std::to_string(tabStop) +
           "\" XPositionAbs=\"" + std::to_string(x) + "\" YPositionAbs=\"" + std::to_string(y) +
           "\" XSizeAbs=\"" + std::to_string(w) + "\" YSizeAbs=\"" + std::to_string(h) +
           "\"><Skin Name=\"s\" LookList=\"plain\"/>\n";
}

const char* const kClose = "</SubControl>\n";

// "tabs": root (a panel) holding the tab control with three tab buttons and
// three pages of 30 groups (49 leaves each, 1,500 controls a page).
// "nested": ten nested panels, each holding 20 buttons and then the next
// panel.
std::string Skins()
{
    std::string tabs = Open("Framework.Panel", "root", 0, 0, 800, 600) +
                       Open("Framework.TabControl", "tabs", 0, 0, 800, 600, 1) +
                       Open("Framework.Panel", "buttonHolder", 0, 0, 800, 20, 1);
    for (int b = 0; b < 3; ++b)
        tabs += Open("Framework.Button", "tab" + std::to_string(b), 60 * b, 0, 50, 20, b + 1) + kClose;
    tabs += std::string(kClose) + Open("Framework.Panel", "pageHolder", 0, 30, 800, 570, 2);
    const int leaves = kPageControls / kGroupsPerPage - 1;
    for (int p = 0; p < 3; ++p)
    {
        tabs += Open("Framework.Panel", "page" + std::to_string(p), 0, 0, 800, 570, p + 1);
        for (int g = 0; g < kGroupsPerPage; ++g)
        {
            tabs += Open("Bench.Plain", "g" + std::to_string(g), (g % 6) * 130, (g / 6) * 110, 125, 105, g);
            for (int l = 0; l < leaves; ++l)
                tabs += Open("Bench.Plain", "l" + std::to_string(l), (l % 7) * 17, (l / 7) * 14, 15, 12, l) +
                        kClose;
            tabs += kClose;
        }
        tabs += kClose;
    }
    tabs += std::string(kClose) + kClose + kClose;

    std::string nested;
    for (int p = 0; p < kNestedPanels; ++p)
    {
        nested += Open("Framework.Panel", "panel" + std::to_string(p), 2, 2, 700 - 20 * p, 500 - 20 * p,
                       kButtonsPerPanel);
        for (int b = 0; b < kButtonsPerPanel; ++b)
            nested += Open("Framework.Button", "b" + std::to_string(b), 2 + 20 * b, 2, 18, 18, b) + kClose;
    }
    for (int p = 0; p < kNestedPanels; ++p)
        nested += kClose;

    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Sorvane_Skin_Definitions><Application "
           "Name=\"Bench\"><Colorizers><Colorizer Name=\"white\" ColorType=\"SolidFill\" "
           "Color=\"0xFFFFFFFF\"/></Colorizers><Parts><Part Name=\"p_white\" Width=\"1\" Height=\"1\" "
           "ResizeType=\"Stretch\" ColorizerName=\"white\"/></Parts><Looks><Look Name=\"white\"><ClientPart "
           "Name=\"p_white\" OffsetLeft=\"0\" OffsetTop=\"0\" OffsetRight=\"0\" OffsetBottom=\"0\"/></Look>"
           "</Looks><LookLists><LookList Name=\"plain\" NumLooks=\"1\"><Look Name=\"white\" Index=\"0\"/>"
           "</LookList></LookLists><Skins><Skin Name=\"tabs\">" +
           tabs + "</Skin><Skin Name=\"nested\">" + nested +
           "</Skin></Skins></Application></Sorvane_Skin_Definitions>\n";
}

// The application, a window of 800 x 600 and the named top control of the
// skin in it.
struct Scene
{
    RCPtr<LControlFactory> factory;
    RCPtr<LHeadlessApp> app;
    NullWindowServices platformWindow{800, 600};
    RCPtr<LRootWindow> window;

    // skin: 0 tabs, 1 nested.
    Scene(int32_t skin, const char16_t* top)
    {
        BenchScene::RegisterDocument("BENCH_PANELS_SKINS", Skins());
        factory = LControlFactory::Create(WideString(u"Bench"));
        factory->LoadSkins(WideString(u"::BENCH_PANELS_SKINS"));
        factory->RegisterControl(WideString(u"Bench.Plain"), &CreateControlOfClass<PlainControl>);
        factory->RegisterControl(WideString(kPanelTypeName), &CreatePanel);
        factory->RegisterControl(WideString(kTabControlTypeName), &CreateTabControl);
        factory->RegisterControl(WideString(kButtonTypeName), &CreateButton);
        app = BenchScene::CreateApp(factory, u"root");
        factory->SetCurrentSkinIndex(skin);
        window = LRootWindow::Create(nullptr, &platformWindow);
        app->AddRootWindow(window);
        window->SetRootControl(factory->CreateNamedControl(WideString(top), RCPtr<LRootWindow>()));
    }

    ~Scene()
    {
        window->SetRootControl(nullptr);
        app->RemoveRootWindow(window);
        window = nullptr;
        app = nullptr;
    }

    // The last control of that name, depth first.
    RCPtr<LControl> Find(const char16_t* name) const
    {
        RCPtrArray<LControl> found;
        window->GetRootControl()->FindDescendantsByName(WideString(name), found);
        return found.GetCount() > 0 ? found.GetItem(0) : RCPtr<LControl>();
    }
};

void BM_SwitchTab(benchmark::State& state)
{
    Scene scene(0, u"root");
    const RCPtr<LControl> found = scene.Find(u"tabs");
    LTabControl* tabs = dynamic_cast<LTabControl*>(found.Get());
    RCPtrArray<LControl> descendants;
    const RCPtr<LControl> page = tabs ? tabs->GetPageAt(1) : RCPtr<LControl>();
    if (!tabs || !tabs->GetTabHandler() || tabs->GetSelectedTabIndex() != 0 || !page ||
        page->GetDescendants(descendants) != state.range(0))
    {
        state.SkipWithError("scene not as expected");
        return;
    }
    const RCPtr<LControl> buttons[2] = {tabs->GetTabButtonAt(0), tabs->GetTabButtonAt(1)};
    BenchScene::CountingListener* counter = new BenchScene::CountingListener();
    const RCPtr<BenchScene::CountingListener> listener(counter);
    listener->RegisterNotification(RCPtr<LNotificationDistributor>(found), NID_TAB_SELECTED);
    const RCPtr<LMouseButtonParam> click = LMouseButtonParam::Create(kMouseButtonLeft, PointT<int32_t>(5, 5), 0,
                                                                     false, 0, 0);
    int64_t switches = 0;
    for (auto _ : state)
    {
        buttons[(switches + 1) % 2]->LeftClick(click);
        ++switches;
    }
    const int32_t expected = int32_t(switches % 2);
    if (counter->received != switches || tabs->GetSelectedTabIndex() != expected ||
        !tabs->GetPageAt(expected)->ContainsFocus())
        state.SkipWithError("a click did not switch the tab");
    listener->UnregisterAllNotifications();
}
BENCHMARK(BM_SwitchTab)->Arg(kPageControls)->Unit(benchmark::kMicrosecond);

void BM_TabLeavingNestedPanels(benchmark::State& state)
{
    Scene scene(1, u"panel0");
    const RCPtr<LControl>& top = scene.window->GetRootControl();
    // The innermost panel's last button, and the top panel's first.
    const RCPtr<LControl> inner = scene.Find(u"panel9");
    const RCPtr<LControl> from = inner ? inner->FindChildByName(WideString(u"b19")) : RCPtr<LControl>();
    const RCPtr<LControl> to = top ? top->FindChildByName(WideString(u"b0")) : RCPtr<LControl>();
    if (!from || !to || from->SetFocus(true) < 0 || scene.window->GetFocusControl().Get() != from.Get())
    {
        state.SkipWithError("scene not as expected");
        return;
    }
    const KeyCode tab(VK::kTab, true, 0, 0);
    const KeyCode shiftTab(VK::kTab, true, 0, KeyCode::kModShift);
    int64_t keys = 0;
    bool ok = true;
    for (auto _ : state)
    {
        const bool forward = keys % 2 == 0;
        scene.window->DispatchKey(LKeyParam::Create(forward ? tab : shiftTab, 1));
        ok = ok && scene.window->GetFocusControl().Get() == (forward ? to : from).Get();
        ++keys;
    }
    if (!ok)
        state.SkipWithError("a Tab did not leave the nested panels");
}
BENCHMARK(BM_TabLeavingNestedPanels)->Unit(benchmark::kMicrosecond);

} // namespace
