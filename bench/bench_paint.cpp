// Painting and hit testing of a control tree in a root window, through the
// Cairo-backed renderer into the window's back buffer.
//
// The tree: a generated skin of 4,610 controls below the root, about the size
// of one of the editor's skins: 10 columns, each with 5 groups, each with 4
// framed boxes (a gray client inset by 2 with a black strip along the left,
// and a label), each box with 21 or 22 flat-coloured cells; one cell per
// column does not clip to its parent.  The window is 1200 x 850 (scale 1) or
// 2400 x 1700 (scale 2, every size doubled).
//
// Goals (each goal benchmark and its _Floor run in the same program):
//   BM_GetControlAtPoint          median (counter median_us) at most 10 us,
//       reported next to BM_GetControlAtPoint_LinearScan, which scans the
//       window rectangles of the same controls from the top down;
//   BM_GetControlAtPoint_Flat     one control with 9,000 flat children:
//       median at most 500 us, next to BM_GetControlAtPoint_Flat_LinearScan;
//   BM_InvalidateAndPaint60       invalidating and painting one 60 x 60 cell
//       of the 1200 x 850 window: at most 250 us, and under half of
//       BM_InvalidateAndPaint60_Floor, a bare paint of a whole back buffer
//       over the window's;
//   BM_PaintWholeWindow/1         the whole window at 1200 x 850: at most 16 ms;
//   BM_PaintWholeWindow/2         at 2400 x 1700: at most 33 ms.
#include "framework/controlbase/Control.h"
#include "framework/controlbase/HeadlessApp.h"
#include "framework/controlbase/RootWindow.h"
#include "framework/render/Font.h"
#include "framework/render/GDIRenderer.h"
#include "framework/skin/ControlFactory.h"
#include "platform/graphics/Canvas.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <random>
#include <string>
#include <unistd.h>
#include <vector>

using namespace SV;

namespace
{

namespace fs = std::filesystem;

// ---------------------------------------------------------------------------
// The application and the platform window, as small as the framework allows.

RCPtr<LHeadlessApp> MakeApp(const RCPtr<LControlFactory>& factory)
{
    // The work area is larger than the 2400 x 1700 window of scale 2, and the main control name is
    // the one both generated trees give their top control.
    return RCPtr<LHeadlessApp>(new LHeadlessApp(factory, {.commandLine = NarrowString("bench"),
                                                          .companyName = u"Sorvane",
                                                          .productName = u"Bench",
                                                          .applicationName = u"BenchApp",
                                                          .mainControlName = u"root",
                                                          .workArea = RectL(0, 0, 3840, 2160)}));
}

// A window of 1200 x 850 that takes any size it is given.
struct BenchWindow : NullWindowServices
{
    BenchWindow() : NullWindowServices(1200, 850) { resizable = true; }
};

// Adds nothing to LControl, so the benchmarks see the base class's own painting and hit testing.
// The protected destructor leaves destruction to the reference count: an instance cannot live on
// the stack or be deleted directly from outside.
class PlainControl : public LControl
{
public:
    PlainControl(const RCPtr<LControl>& parent, const WideString& name) : LControl(parent, name) {}

protected:
    ~PlainControl() override = default;
};

// ---------------------------------------------------------------------------
// The skin

std::string Material()
{
    // The text is built in dependency order, each section naming entries of the one before. For
    // "red": colorizer "red", part "p_red", look "red", then look list "L_red", which is the name
    // the controls use.
    std::string text = "<Colorizers>";
    const char* colours[][2] = {{"white", "0xFFFFFFFF"}, {"gray", "0xFFC0C0C0"}, {"black", "0xFF000000"},
                                {"red", "0xFFE04040"},   {"blue", "0xFF4040E0"}, {"green", "0xFF40C040"}};
    for (const auto& c : colours)
        text += std::string("<Colorizer Name=\"") + c[0] + "\" ColorType=\"SolidFill\" Color=\"" + c[1] + "\"/>";
    text += "</Colorizers><Parts>";
    for (const auto& c : colours)
        text += std::string("<Part Name=\"p_") + c[0] + "\" Width=\"1\" Height=\"1\" ResizeType=\"Stretch\" "
                "ColorizerName=\"" + c[0] + "\"/>";
    text += "</Parts><Looks>";
    for (const auto& c : colours)
        text += std::string("<Look Name=\"") + c[0] + "\"><ClientPart Name=\"p_" + c[0] +
                "\" OffsetLeft=\"0\" OffsetTop=\"0\" OffsetRight=\"0\" OffsetBottom=\"0\"/></Look>";
    // The gray client starts 16 down, which leaves the band from 0 to 16 for the label, and 4 in
    // from the left, clear of the black strip of width 2. These offsets are plain numbers that the
    // scale does not reach.
    text += "<Look Name=\"box\"><ClientPart Name=\"p_gray\" OffsetLeft=\"4\" OffsetTop=\"16\" OffsetRight=\"-2\" "
            "OffsetBottom=\"-2\"/><TextProperties TextLeftRel=\"0\" TextLeftAbs=\"6\" TextRightRel=\"1\" "
            "TextRightAbs=\"0\" TextHAlign=\"0\" TextTopRel=\"0\" TextTopAbs=\"0\" TextBottomRel=\"0\" "
            "TextBottomAbs=\"16\" TextVAlign=\"0.5\" TextForegroundPart=\"p_black\"/><NonClientParts>"
            "<NonClientPart Name=\"p_black\" OffsetLeft=\"0\" OffsetTop=\"0\" OffsetBottom=\"0\" Width=\"2\"/>"
            "</NonClientParts></Look>";
    text += "</Looks><LookLists>";
    // Black gets no list because no control wears it as a skin; it serves the box look as strip
    // and text colour through its part.
    for (const char* n : {"white", "gray", "red", "blue", "green", "box"})
        text += std::string("<LookList Name=\"L_") + n + "\" NumLooks=\"1\"><Look Name=\"" + n +
                "\" Index=\"0\"/></LookList>";
    return text + "</LookLists>";
}

// Children arrive as finished text and go inside this element, so a tree is built from the leaves
// up. The extra text lands in the opening tag and must hold attributes only. Nothing is escaped,
// so names have to be free of XML special characters.
std::string Control(const std::string& name, int x, int y, int w, int h, const char* looks,
                    const std::string& children = std::string(), const char* extra = "")
{
    return "<SubControl Class=\"Bench.Plain\" Name=\"" + name + "\" XPositionAbs=\"" + std::to_string(x) +
           "\" YPositionAbs=\"" + std::to_string(y) + "\" XSizeAbs=\"" + std::to_string(w) + "\" YSizeAbs=\"" +
           std::to_string(h) + "\" " + extra + "><Skin Name=\"s\" LookList=\"" + looks + "\"/>" + children +
           "</SubControl>";
}

// The 4,610-control tree at a scale; the cell "target" is 60 x 60 at scale 1.
std::string EditorLikeTree(int s)
{
    std::string columns;
    // Runs on across groups and columns, from 0 to 199, so that box and cell names are unique in
    // the whole tree.
    int boxIndex = 0;
    for (int c = 0; c < 10; ++c)
    {
        std::string groups;
        for (int g = 0; g < 5; ++g)
        {
            std::string boxes;
            for (int b = 0; b < 4; ++b, ++boxIndex)
            {
                // Gives the stated total: 150 boxes of 22 cells and 50 of 21 make 4,350 cells, and
                // 200 boxes, 50 groups and 10 columns bring that to 4,610.
                const int cells = boxIndex < 150 ? 22 : 21;
                std::string leaves;
                for (int k = 0; k < cells; ++k)
                {
                    const std::string name = "c" + std::to_string(boxIndex) + "_" + std::to_string(k);
                    // Box 42 is the third box of the first group in the third column. The target
                    // takes the place of its first cell, and being larger than a normal cell it
                    // shares its area with siblings: at scale 1, cells 1 to 6 and 11 to 17 overlap
                    // it.
                    if (boxIndex == 42 && k == 0)
                        leaves += Control("target", 0, 0, 60 * s, 60 * s, "L_green");
                    else if (k == 1 && b == 0 && g == 0)
                        leaves += Control(name, 40 * s, 10 * s, 30 * s, 14 * s, "L_blue", "", "ClipToParent=\"False\" Z_Order=\"1\"");
                    else
                        leaves += Control(name, (k % 11) * 9 * s, (k / 11) * 10 * s, 8 * s, 9 * s,
                                          k % 2 != 0 ? "L_red" : "L_blue");
                }
                boxes += Control("b" + std::to_string(boxIndex), 2 * s, (b * 40 + 2) * s, 112 * s, 38 * s, "L_box",
                                 leaves);
            }
            groups += Control("g" + std::to_string(c) + "_" + std::to_string(g), 0, g * 165 * s, 118 * s,
                              162 * s, "L_white", boxes);
        }
        // Columns repeat every 120 and are 118 wide, so the tenth ends at 1198 of the 1200 at
        // scale 1.
        columns += Control("col" + std::to_string(c), (c * 120) * s, 10 * s, 118 * s, 830 * s, "L_gray", groups);
    }
    // The 10 x 10 here is not the window size; World supplies that separately, through the
    // platform window and the render context.
    return Control("root", 0, 0, 10, 10, "L_white", columns);
}

std::string FlatTree()
{
    std::string cells;
    // A grid of 100 columns and 90 rows: i = 250 lands at (600, 18). The cells leave gaps of one
    // pixel between them and end at y = 809, so some of the random points hit only the parent.
    for (int i = 0; i < 9000; ++i)
        cells += Control("f" + std::to_string(i), (i % 100) * 12, (i / 100) * 9, 11, 8, i % 2 != 0 ? "L_red" : "L_blue");
    return Control("root", 0, 0, 10, 10, "L_white", Control("flat", 0, 0, 1200, 850, "L_gray", cells));
}

// ---------------------------------------------------------------------------
// A window showing a tree

class World
{
public:
    World(const std::string& tree, int32_t width, int32_t height)
    {
        // The process id keeps two benchmark programs running at once from writing the same file.
        // Worlds built one after the other in one process reuse the name, each having removed its
        // file after loading.
        const fs::path file = fs::temp_directory_path() / ("bench-paint-" + std::to_string(getpid()) + ".xml");
        {
            // The inner scope closes the stream, so the whole text is flushed to disk before
            // LoadSkins opens the file.
            std::ofstream out(file, std::ios::binary);
            out << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Sorvane_Skin_Definitions><Application "
                   "Name=\"BenchApp\">"
                << Material() << "<Skins><Skin Name=\"bench\">" << tree
                << "</Skin></Skins></Application></Sorvane_Skin_Definitions>";
        }
        factory = LControlFactory::Create(WideString(u"BenchApp"));
        const std::string name = file.string();
        WideString path;
        // Each byte becomes one char16_t, which expects an ASCII path. The cast to unsigned char
        // prevents sign extension of bytes from 0x80 up.
        for (char c : name)
            path += char16_t(static_cast<unsigned char>(c));
        factory->LoadSkins(path);
        // The overload with an error code does not throw, so a file that cannot be removed does
        // not stop the benchmark.
        std::error_code ignored;
        fs::remove(file, ignored);
        // The name must equal the Class attribute that Control() writes, and it has to be
        // registered before the root control is created below.
        factory->RegisterControl(WideString(u"Bench.Plain"), &CreateControlOfClass<PlainControl>);
        app = MakeApp(factory);
        app->SetDefaultFont(LFont::GetFont(WideString(u"Arial"), 9.0f, 0));
        // Replaces the default 1200 x 850 before the window is created, and must agree with the
        // size given to the render context two lines on.
        platform.client = RectL(0, 0, width, height);
        renderer = LGDIRenderer::Create();
        renderer->InitRenderContextInfo(RectL(0, 0, width, height), nullptr, false, context);
        window = LRootWindow::Create(RCPtr<LRenderer>(renderer), &platform);
        window->SetRootControlByName(WideString(u"root"));
        root = window->GetRootControl();
        // The boxes carry a label.
        RCPtrArray<LControl> all;
        root->GetDescendants(all);
        for (int32_t i = 0; i < all.GetCount(); ++i)
        {
            LControl* control = all.GetItem(unsigned(i)).Get();
            const WideString& name = control->GetName();
            // Of the generated names only those of the boxes, "b0" to "b199", begin with this
            // letter. The flat tree has none, so it gets no labels.
            if (name.GetLength() > 1 && name.GetData()[0] == u'b')
                control->SetLabelText(WideString(u"Box ") + name, false);
        }
        // The first paint of the new tree happens here, outside every timed loop.
        Paint();
    }

    ~World()
    {
        // Teardown runs from the users to what they use: the controls go first, then the window
        // that shows them, then the context and renderer it paints with, then the application. The
        // window was given a bare pointer to platform, which as a member outlives this body.
        root = nullptr;
        if (window)
            window->SetRootControl(nullptr);
        window = nullptr;
        context = nullptr;
        renderer = nullptr;
        app = nullptr;
    }

    // One paint as the platform window does it.
    void Paint()
    {
        RectRegion region;
        // The pending region is fetched once and handed to both the context and PaintRegion, so
        // the renderer and the controls work on the same area. A caller therefore has to
        // invalidate again before each paint it wants measured.
        window->TakeUpdateRegion(region);
        context->updateRegion = region;
        renderer->RenderStart(context);
        window->PaintRegion(region);
        renderer->RenderFinish(context);
    }

    RCPtr<LControl> Find(const char16_t* name) const
    {
        RCPtrArray<LControl> found;
        root->FindDescendantsByName(WideString(name), found);
        return found.GetCount() > 0 ? found.GetItem(0) : RCPtr<LControl>();
    }

    // The cast relies on the context having been filled by LGDIRenderer in the constructor. This
    // is the front canvas, which the floor benchmark draws onto.
    Platform::Canvas& Canvas() const { return static_cast<LGDIRenderContextInfo*>(context.Get())->front->GetCanvas(); }

    // The window rectangles of the visible controls, in drawing order, the
    // unclipped ones last (the order they are painted in).
    std::vector<RectL> Rectangles() const
    {
        std::vector<RectL> clipped;
        std::vector<RectL> unclipped;
        Collect(root.Get(), clipped, unclipped);
        clipped.insert(clipped.end(), unclipped.begin(), unclipped.end());
        return clipped;
    }

    RCPtr<LControlFactory> factory;
    RCPtr<LHeadlessApp> app;
    BenchWindow platform;
    RCPtr<LGDIRenderer> renderer;
    RCPtr<LRenderContextInfo> context;
    RCPtr<LRootWindow> window;
    RCPtr<LControl> root;

private:
    static void Collect(LControl* control, std::vector<RectL>& clipped, std::vector<RectL>& unclipped)
    {
        // Returning before the loop over the children leaves out the whole subtree of a hidden
        // control.
        if (!control->IsVisible(false))
            return;
        const PointT<double> origin = control->GetOriginInRoot();
        // The rectangle is the control's full frame, rounded to whole pixels and not cut down to
        // its parent's area.
        const RectL rect = RectD::Round(
            RectD(origin.x, origin.y, control->GetFrameRect().width, control->GetFrameRect().height));
        (control->GetLayout()->GetClipToParent() ? clipped : unclipped).push_back(rect);
        // A parent is stored before its children, so a later entry lies on top. Each child is
        // sorted by its own clipping flag, whatever list its parent went to.
        for (int32_t i = 0; i < control->GetChildCount(); ++i)
            Collect(control->GetChildren().GetAt(i, kChildOrderDrawing).Get(), clipped, unclipped);
    }
};

std::vector<PointT<int32_t>> RandomPoints(int32_t width, int32_t height, size_t count)
{
    // The fixed seed gives a tree lookup and its linear scan the same points, as long as both ask
    // for the same size and count. Both bounds of the distributions are inclusive, hence the minus
    // one.
    std::mt19937 random(12345);
    std::uniform_int_distribution<int32_t> x(0, width - 1);
    std::uniform_int_distribution<int32_t> y(0, height - 1);
    std::vector<PointT<int32_t>> points(count);
    for (PointT<int32_t>& p : points)
        p = PointT<int32_t>(x(random), y(random));
    return points;
}

// Runs probe on every point in turn, one per iteration, and reports the
// median time of one call.
template <class Probe>
void MeasureMedian(benchmark::State& state, const std::vector<PointT<int32_t>>& points, Probe probe)
{
    std::vector<double> times;
    // Room for 65,536 samples is set aside up front, so that no reallocation disturbs the loop.
    // Later calls still run but are not recorded.
    times.reserve(1 << 16);
    size_t i = 0;
    for (auto _ : state)
    {
        const auto start = std::chrono::steady_clock::now();
        probe(points[i]);
        const auto end = std::chrono::steady_clock::now();
        if (times.size() < (1u << 16))
            times.push_back(std::chrono::duration<double, std::micro>(end - start).count());
        // Starts over after the last point, so 4,096 points are passed 16 times before the samples
        // are full. The list of points must not be empty, or the remainder would divide by zero.
        i = (i + 1) % points.size();
    }
    if (!times.empty())
    {
        // Only the middle element has to be in its sorted place, which is cheaper than a full
        // sort. With an even count this is the upper of the two middle values: 1, 2, 3, 9 gives 3.
        std::nth_element(times.begin(), times.begin() + times.size() / 2, times.end());
        state.counters["median_us"] = times[times.size() / 2];
    }
}

// The deepest rectangle over the point: the last that contains it.
int LinearScan(const std::vector<RectL>& rects, const PointT<int32_t>& p)
{
    // The test comes before the decrement, so the unsigned index visits size - 1 down to 0 without
    // wrapping, and an empty list goes straight to -1.
    for (size_t i = rects.size(); i-- > 0;)
    {
        const RectL& r = rects[i];
        // Right and bottom edges are exclusive: x = 10 with width 8 covers 10 to 17, so adjoining
        // rectangles never share a point.
        if (p.x >= r.x && p.y >= r.y && p.x < r.x + r.width && p.y < r.y + r.height)
            return int(i);
    }
    return -1;
}

World& EditorWorld(int scale)
{
    // Indexed directly by scale, so only 1 and 2 are meant and slot 0 stays empty. A world is
    // built on first use and then shared by later benchmarks, which find it as the previous one
    // left it.
    static std::unique_ptr<World> worlds[3];
    if (!worlds[scale])
        worlds[scale] = std::make_unique<World>(EditorLikeTree(scale), 1200 * scale, 850 * scale);
    return *worlds[scale];
}

World& FlatWorld()
{
    static std::unique_ptr<World> world;
    if (!world)
        world = std::make_unique<World>(FlatTree(), 1200, 850);
    return *world;
}

// ---------------------------------------------------------------------------

void BM_GetControlAtPoint(benchmark::State& state)
{
    World& world = EditorWorld(1);
    const std::vector<PointT<int32_t>> points = RandomPoints(1200, 850, 4096);
    MeasureMedian(state, points, [&](const PointT<int32_t>& p) {
        PointT<int32_t> local;
        // The result is handed to DoNotOptimize so that the compiler cannot drop the lookup as
        // unused.
        benchmark::DoNotOptimize(world.window->GetControlAtPoint(p, local, false).Get());
    });
    // Includes the root, so a fully visible tree reports 4,611.
    state.counters["controls"] = double(world.Rectangles().size());
}
BENCHMARK(BM_GetControlAtPoint)->Unit(benchmark::kMicrosecond);

void BM_GetControlAtPoint_LinearScan(benchmark::State& state)
{
    // Collected before the timing starts, so the walk through the tree is not charged to the scan.
    const std::vector<RectL> rects = EditorWorld(1).Rectangles();
    const std::vector<PointT<int32_t>> points = RandomPoints(1200, 850, 4096);
    MeasureMedian(state, points, [&](const PointT<int32_t>& p) { benchmark::DoNotOptimize(LinearScan(rects, p)); });
}
BENCHMARK(BM_GetControlAtPoint_LinearScan)->Unit(benchmark::kMicrosecond);

void BM_GetControlAtPoint_Flat(benchmark::State& state)
{
    World& world = FlatWorld();
    const std::vector<PointT<int32_t>> points = RandomPoints(1200, 850, 1024);
    MeasureMedian(state, points, [&](const PointT<int32_t>& p) {
        PointT<int32_t> local;
        benchmark::DoNotOptimize(world.window->GetControlAtPoint(p, local, false).Get());
    });
}
BENCHMARK(BM_GetControlAtPoint_Flat)->Unit(benchmark::kMicrosecond);

void BM_GetControlAtPoint_Flat_LinearScan(benchmark::State& state)
{
    // A point in a gap, such as (11, 0) between the first two cells, is tested against all 9,000
    // cells before the scan reaches their parent.
    const std::vector<RectL> rects = FlatWorld().Rectangles();
    const std::vector<PointT<int32_t>> points = RandomPoints(1200, 850, 1024);
    MeasureMedian(state, points, [&](const PointT<int32_t>& p) { benchmark::DoNotOptimize(LinearScan(rects, p)); });
}
BENCHMARK(BM_GetControlAtPoint_Flat_LinearScan)->Unit(benchmark::kMicrosecond);

void BM_InvalidateAndPaint60(benchmark::State& state)
{
    World& world = EditorWorld(1);
    const RCPtr<LControl> target = world.Find(u"target");
    if (!target)
    {
        // Reports the failure and leaves before the timed loop, where a null target would be
        // dereferenced.
        state.SkipWithError("no target control");
        return;
    }
    const RectD& frame = target->GetFrameRect();
    for (auto _ : state)
    {
        // The rectangle is in the control's own coordinates, so it starts at 0, 0 and not at the
        // frame's position.
        target->Invalidate(RectD(0, 0, frame.width, frame.height), true);
        world.Paint();
    }
}
BENCHMARK(BM_InvalidateAndPaint60)->Unit(benchmark::kMicrosecond);

void BM_InvalidateAndPaint60_Floor(benchmark::State& state)
{
    World& world = EditorWorld(1);
    Platform::Canvas& canvas = world.Canvas();
    // Same size as the window's canvas, so each iteration copies a full window of pixels.
    Platform::Canvas other(canvas.GetWidth(), canvas.GetHeight());
    other.Clear(0xFF808080u);
    for (auto _ : state)
    {
        // This overwrites the front canvas of the shared scale 1 world, which stays gray until a
        // later benchmark paints over it.
        canvas.DrawCanvasUntransformed(other, 0, 0);
        benchmark::DoNotOptimize(canvas.GetData());
    }
}
BENCHMARK(BM_InvalidateAndPaint60_Floor)->Unit(benchmark::kMicrosecond);

void BM_PaintWholeWindow(benchmark::State& state)
{
    // The argument picks both the world and the invalidated area, so the two always match in size.
    const int scale = int(state.range(0));
    World& world = EditorWorld(scale);
    for (auto _ : state)
    {
        world.window->Invalidate(RectL(0, 0, 1200 * scale, 850 * scale));
        world.Paint();
    }
}
BENCHMARK(BM_PaintWholeWindow)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

} // namespace
