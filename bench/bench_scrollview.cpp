// One wheel step on a scroll view of 1,000 children, against a plain
// SetScrollOffset of the same children in a plain container.
//
// The view (800 x 600 in a window of the same size) holds a corner, both
// scroll bars (channel, thumb and arrows each; first, as the skins place
// them) and 1,000 children: 900 in
// rows of ten that make the content 1,800 pixels high, and 100 docked on Y
// (they keep their place and are laid out again on every scroll).  Its extent
// follows the children on both axes.  The pointer rests on a child, so every
// scroll also finds the hovered control again.  A wheel step moves the
// vertical bar by its line step; the bar scrolls the view (invalidation,
// docked children, hover) and the view puts the bar back on the pixel.  The
// steps go down and up in turn.
//
// The plain container holds the same 1,000 children; it scrolls by the same
// number of pixels, down and up in turn.
#include "BenchScene.h"
#include "framework/controlbase/Control.h"
#include "framework/controlbase/HeadlessApp.h"
#include "framework/controlbase/RootWindow.h"
#include "framework/controlbase/ScrollView.h"
#include "framework/controls/Scrollbar.h"
#include "framework/skin/ControlFactory.h"
#include "framework/skin/ProgramResources.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <string>

using namespace SV;

namespace
{

constexpr int kRows = 90;
constexpr int kPerRow = 10;
constexpr int kDocked = 100;

std::string Control(const std::string& type, const std::string& name, const std::string& attributes,
                    const std::string& children = std::string())
{
    return "<SubControl Class=\"" + type + "\" Name=\"" + name + "\" " + attributes +
           "><Skin Name=\"s\" LookList=\"L_white\"/>" + children + "</SubControl>\n";
}

std::string Bar(bool vertical)
{
    const std::string across = vertical ? "X" : "Y";
    const std::string along = vertical ? "Y" : "X";
    const std::string thumb = Control("Bench.Plain", "thumb",
                                      across + "SizeToControl=\"Client\" " + across + "SizeRel=\"1\" " + across +
                                          "SizeAbs=\"0\" " + along + "SizeAbs=\"16\"");
    const std::string channel = Control("Bench.Plain", "channel",
                                        "XSizeToControl=\"Client\" XSizeRel=\"1\" XSizeAbs=\"0\" "
                                        "YSizeToControl=\"Client\" YSizeRel=\"1\" YSizeAbs=\"0\"",
                                        thumb);
    const std::string arrows =
        Control("Bench.Plain", "dec", "XSizeAbs=\"0\" YSizeAbs=\"0\"") +
        Control("Bench.Plain", "inc",
                along + "PlacementAnchor=\"1\" " + along + "PositionToControl=\"Client\" " + along +
                    "PositionRel=\"1\" XSizeAbs=\"0\" YSizeAbs=\"0\"");
    return Control("Framework.ScrollBar", vertical ? "vBar" : "hBar",
                   "XIsDocked=\"True\" YIsDocked=\"True\" " + across + "PositionToControl=\"corner\" " + across +
                       "SizeToControl=\"corner\" " + across + "SizeRel=\"1\" " + across + "SizeAbs=\"0\" " + along +
                       "SizeToControl=\"corner\" " + along + "SizeRel=\"0\" " + along + "SizeAbs=\"0\"",
                   arrows + channel);
}

std::string Children()
{
    std::string out;
    for (int row = 0; row < kRows; ++row)
        for (int column = 0; column < kPerRow; ++column)
            out += Control("Bench.Plain", "c" + std::to_string(row * kPerRow + column),
                           "XPositionAbs=\"" + std::to_string(column * 78) + "\" YPositionAbs=\"" +
                               std::to_string(row * 20) + "\" XSizeAbs=\"76\" YSizeAbs=\"18\"");
    for (int i = 0; i < kDocked; ++i)
        out += Control("Bench.Plain", "d" + std::to_string(i),
                       "YIsDocked=\"True\" XPositionAbs=\"" + std::to_string((i % 10) * 78) + "\" YPositionAbs=\"" +
                           std::to_string((i / 10) * 2) + "\" XSizeAbs=\"76\" YSizeAbs=\"2\"");
    return out;
}

std::string Skins()
{
    const std::string corner =
        Control("Bench.Plain", "corner",
                "XIsDocked=\"True\" YIsDocked=\"True\" XPlacementAnchor=\"1\" XPositionToControl=\"Client\" "
                "XPositionRel=\"1\" XSizeAbs=\"16\" YPlacementAnchor=\"1\" YPositionToControl=\"Client\" "
                "YPositionRel=\"1\" YSizeAbs=\"16\"");
    const std::string params = "<CreateParamList><CreateParam ID=\"AUTO_CLIENT_EXTENT_X\" Type=\"string\">true"
                               "</CreateParam><CreateParam ID=\"AUTO_CLIENT_EXTENT_Y\" Type=\"string\">true"
                               "</CreateParam></CreateParamList>";
    const std::string size = "XSizeAbs=\"800\" YSizeAbs=\"600\"";
    const std::string view = "<SubControl Class=\"Bench.ScrollView\" Name=\"view\" " + size +
                             "><Skin Name=\"s\" LookList=\"L_white\"/>" + params + corner + Bar(true) + Bar(false) + Children() +
                             "</SubControl>\n";
    const std::string plain = Control("Bench.Plain", "view", size, Children());
    const auto root = [&](const std::string& content)
    { return Control("Bench.Plain", "root", "XSizeAbs=\"800\" YSizeAbs=\"600\"", content); };
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Sorvane_Skin_Definitions><Application "
           "Name=\"Bench\"><Colorizers><Colorizer Name=\"white\" ColorType=\"SolidFill\" Color=\"0xFFFFFFFF\"/>"
           "</Colorizers><Parts><Part Name=\"p_white\" Width=\"1\" Height=\"1\" ResizeType=\"Stretch\" "
           "ColorizerName=\"white\"/></Parts><Looks><Look Name=\"white\"><ClientPart Name=\"p_white\" "
           "OffsetLeft=\"0\" OffsetTop=\"0\" OffsetRight=\"0\" OffsetBottom=\"0\"/></Look></Looks><LookLists>"
           "<LookList Name=\"L_white\" NumLooks=\"1\"><Look Name=\"white\" Index=\"0\"/></LookList>"
           "</LookLists><Skins><Skin Name=\"scroll\">" +
           root(view) + "</Skin><Skin Name=\"plain\">" + root(plain) +
           "</Skin></Skins></Application></Sorvane_Skin_Definitions>\n";
}

// The application, a window of 800 x 600 and one skin's tree in it (0 the
// scroll view, 1 the plain container), the pointer on a child.
struct Scene
{
    RCPtr<LControlFactory> factory;
    RCPtr<LHeadlessApp> app;
    NullWindowServices platformWindow{800, 600};
    RCPtr<LRootWindow> window;
    RCPtr<LControl> view;

    explicit Scene(int32_t skin)
    {
        BenchScene::RegisterDocument("BENCH_SCROLLVIEW_SKINS", Skins());
        factory = LControlFactory::Create(WideString(u"Bench"));
        factory->LoadSkins(WideString(u"::BENCH_SCROLLVIEW_SKINS"));
        factory->RegisterControl(WideString(u"Bench.Plain"), &CreateControlOfClass<LControl>);
        factory->RegisterControl(WideString(u"Bench.ScrollView"), &CreateScrollView);
        factory->RegisterControl(WideString(u"Framework.ScrollBar"), &CreateScrollbar);
        app = BenchScene::CreateApp(factory, u"root");
        factory->SetCurrentSkinIndex(skin);
        window = LRootWindow::Create(nullptr, &platformWindow);
        app->AddRootWindow(window);
        window->SetRootControlByName(WideString(u"root"));
        RCPtrArray<LControl> found;
        window->GetRootControl()->FindDescendantsByName(WideString(u"view"), found);
        if (found.GetCount() > 0)
            view = found.GetItem(0);
        platformWindow.pointer = PointT<int32_t>(100, 300);
        window->OnMouseMove(platformWindow.pointer, 0);
    }

    ~Scene()
    {
        view = nullptr;
        window->SetRootControl(nullptr);
        app->RemoveRootWindow(window);
        window = nullptr;
        app = nullptr;
    }
};

// The pixels one line step of the view's vertical bar scrolls.
double LineStepPixels(LScrollView& view)
{
    const RCPtr<LScrollbar>& bar = view.GetVBar();
    return std::round(bar->GetLineStep() * bar->GetRangeMax());
}

void BM_WheelStep(benchmark::State& state)
{
    Scene scene(0);
    auto* view = dynamic_cast<LScrollView*>(scene.view.Get());
    if (view == nullptr || view->GetChildCount() != 1003 || !view->IsScrollBarShown(1) ||
        view->IsScrollBarShown(0) || !scene.window->GetHoverControl())
    {
        state.SkipWithError("scene not as expected");
        return;
    }
    view->GetVBar()->SetValue(0.5);
    const double start = view->GetScrollOffset().y;
    int32_t direction = kWheelTowardsUser;
    for (auto _ : state)
    {
        scene.window->OnMouseWheel(PointT<int32_t>(100, 300), 0, direction);
        direction = direction == kWheelTowardsUser ? kWheelAwayFromUser : kWheelTowardsUser;
    }
    if (view->GetScrollOffset().y != start && view->GetScrollOffset().y != start + LineStepPixels(*view))
        state.SkipWithError("the wheel did not scroll by one step");
    state.counters["pixels"] = LineStepPixels(*view);
}
BENCHMARK(BM_WheelStep)->Unit(benchmark::kMicrosecond);

void BM_PlainSetScrollOffset(benchmark::State& state)
{
    // The same step as the wheel's, taken from a scroll view built once.
    double pixels = 0;
    {
        Scene reference(0);
        if (auto* view = dynamic_cast<LScrollView*>(reference.view.Get()))
            pixels = LineStepPixels(*view);
    }
    Scene scene(1);
    const RCPtr<LControl> view = scene.view;
    if (!view || view->GetChildCount() != 1000 || !(pixels > 0) || !scene.window->GetHoverControl())
    {
        state.SkipWithError("scene not as expected");
        return;
    }
    const double start = 600;
    view->SetScrollOffset(PointT<double>(0, start));
    bool down = true;
    for (auto _ : state)
    {
        view->SetScrollOffset(PointT<double>(0, down ? start + pixels : start));
        down = !down;
    }
    state.counters["pixels"] = pixels;
}
BENCHMARK(BM_PlainSetScrollOffset)->Unit(benchmark::kMicrosecond);

} // namespace
