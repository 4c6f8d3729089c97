// The tree view with many nodes, headless: a window of 400 x 500 with the
// Cairo-backed renderer, the application's clock standing still.  The tree is
// 300 x 417 with a corner of 17, both scroll bars and a row template 20
// pixels high (Arial 10, fourteen looks) whose expander is a check box of
// 16 x 16 at its left: 20 visible rows.
//
// The tree: roots, each with 4 children, each of those with 4, then 6, then
// 20 (2,036 descendants per root, five levels), up to 10,000 nodes, in
// depth-first order.
//
// Goals (each goal benchmark and its reference run in the same program):
//   BM_BuildTree          the 10,000 nodes appended and placed with
//       SetParent in depth-first order at most 30 ms;
//   BM_ToggleRoot/0, /1   collapsing (0) or expanding (1) the first root
//       (2,036 descendants, its row at the top) at most 3 ms and within 5x
//       BM_PlainVisibilityPass;
//   BM_ToggleRootVisibilityOnly  the tree's share of BM_ToggleRoot/0 (no row
//       refresh), for comparison;
//   BM_PlainVisibilityPass  the same subtree as plain records: the root's
//       state flipped and every descendant's hidden flag worked out from
//       the states of its ancestors.
#include "BenchScene.h"
#include "framework/controlbase/AppHelpers.h"
#include "framework/controlbase/Button.h"
#include "framework/controlbase/Control.h"
#include "framework/controlbase/HeadlessApp.h"
#include "framework/controlbase/RootWindow.h"
#include "framework/controls/Scrollbar.h"
#include "framework/controls/TreeView.h"
#include "framework/render/Font.h"
#include "framework/render/GDIRenderer.h"
#include "framework/skin/ControlFactory.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <string>
#include <vector>

using namespace SV;

namespace
{

constexpr int kRowHeight = 20;
constexpr int kCorner = 17;
constexpr int32_t kNodes = 10000;
// Children per node on levels 0 to 3.
constexpr int32_t kFanOut[] = {4, 4, 6, 20};
constexpr int32_t kDescendantsPerRoot = 4 + 4 * 4 + 4 * 4 * 6 + 4 * 4 * 6 * 20;

using BenchScene::Control;

std::string Skins()
{
    using namespace BenchScene;
    const std::string material =
        Material(kFourColours,
                 PlainLooks(kFourColours) + TextLook("row", "p_white", "p_black", {.left = 20}) +
                     TextLook("rowSelected", "p_blue", "p_white", {.left = 20}),
                 OneLookLists({"white", "gray"}) + FourteenLooks("L_row", "row", "row", "rowSelected") +
                     FourteenLooks("L_check", "gray", "gray", "black"));

    const std::string checkBox =
        Control("Framework.Button", "checkBox",
                "XPositionAbs=\"2\" YPositionAbs=\"2\" XSizeAbs=\"16\" YSizeAbs=\"16\"", "L_check");
    const std::string row = RowTemplate("Framework.TreeViewItem", kRowHeight, "L_row", checkBox);
    const std::string tree = Control(
        "Framework.TreeView", "tree",
        "XPositionAbs=\"10\" YPositionAbs=\"10\" XSizeAbs=\"300\" YSizeAbs=\"" +
            std::to_string(20 * kRowHeight + kCorner) + "\"",
        "L_white", Corner(kCorner) + CornerScrollBar(true, false) + CornerScrollBar(false, false) + row);
    const std::string root =
        Control("Bench.Plain", "root", "XSizeAbs=\"400\" YSizeAbs=\"500\"", "L_gray", tree);
    return Document(material, "trees", root);
}

// The parent of every node, in depth-first order.
std::vector<int32_t> TreeShape()
{
    std::vector<int32_t> parents;
    // Appends a node of the level under parent, then its subtree.
    auto add = [&parents](auto&& self, int32_t parent, int32_t level) -> void
    {
        if (int32_t(parents.size()) >= kNodes)
            return;
        const int32_t index = int32_t(parents.size());
        parents.push_back(parent);
        if (level < 4)
        {
            for (int32_t c = 0; c < kFanOut[level]; ++c)
                self(self, index, level + 1);
        }
    };
    while (int32_t(parents.size()) < kNodes)
        add(add, -1, 0);
    return parents;
}

WideString Wide(const std::string& text)
{
    std::u16string wide;
    for (char c : text)
        wide += char16_t(static_cast<unsigned char>(c));
    return WideString(wide.c_str());
}

struct Scene : BenchScene::Scene<>
{
    RCPtr<LTreeView> tree;
    std::vector<int32_t> parents = TreeShape();
    std::vector<RCPtr<LRefCountedObject>> items;

    Scene()
        : BenchScene::Scene<>(BenchScene::CreateFactory("BENCH_TREE_SKINS", Skins(),
                                                        {{u"Bench.Plain", &CreateControlOfClass<LControl>},
                                                         {u"Framework.Button", &CreateButton},
                                                         {u"Framework.ScrollBar", &CreateScrollbar},
                                                         {u"Framework.TreeView", &CreateTreeView},
                                                         {u"Framework.TreeViewItem", &CreateTreeViewItem}}),
                              400, 500, BenchScene::Painter::Software)
    {
        tree = Find<LTreeView>(u"tree");
        for (size_t i = 0; i < parents.size(); ++i)
            items.push_back(MakeTextItem(Wide("Node " + std::to_string(i))));
    }

    ~Scene() { tree = nullptr; }

    // Appends every node and places it under its parent.
    void Build()
    {
        for (size_t i = 0; i < parents.size(); ++i)
        {
            const int32_t index = tree->InsertItem(tree->GetItemCount(), items[i]);
            if (parents[i] >= 0)
                tree->SetParent(index, parents[i]);
        }
    }

    // Whether the tree is the one the goals speak of.
    bool Built() const
    {
        if (tree->GetItemCount() != kNodes || tree->GetDescendantCount(0) != kDescendantsPerRoot)
            return false;
        for (int32_t i = 0; i < kNodes; ++i)
        {
            if (tree->GetParent(i) != parents[size_t(i)])
                return false;
        }
        return true;
    }
};

void BM_BuildTree(benchmark::State& state)
{
    Scene scene;
    if (!scene.tree || scene.tree->GetRowHeight() != kRowHeight)
    {
        state.SkipWithError("scene not as expected");
        return;
    }
    for (auto _ : state)
    {
        state.PauseTiming();
        scene.tree->RemoveAllItems();
        state.ResumeTiming();
        scene.Build();
    }
    if (!scene.Built())
        state.SkipWithError("the tree was not built as planned");
    int32_t deepest = 0;
    for (int32_t i = 0; i < scene.tree->GetItemCount(); ++i)
        deepest = std::max(deepest, scene.tree->GetLevel(i));
    state.counters["nodes"] = scene.tree->GetItemCount();
    state.counters["levels"] = deepest + 1;
    state.counters["rows"] = scene.tree->GetRowCount();
}
BENCHMARK(BM_BuildTree)->Unit(benchmark::kMillisecond);

void BM_ToggleRoot(benchmark::State& state)
{
    Scene scene;
    if (!scene.tree)
    {
        state.SkipWithError("scene not as expected");
        return;
    }
    scene.Build();
    scene.tree->ScrollToItem(0);
    if (!scene.Built() || scene.tree->GetRowIndex(0) != 0)
    {
        state.SkipWithError("the tree was not built as planned");
        return;
    }
    // 0: collapse the expanded root; 1: expand the collapsed root.
    const bool expand = state.range(0) != 0;
    for (auto _ : state)
    {
        state.PauseTiming();
        if (expand)
            scene.tree->Collapse(0);
        else
            scene.tree->Expand(0);
        state.ResumeTiming();
        if (expand)
            scene.tree->Expand(0);
        else
            scene.tree->Collapse(0);
    }
    // The subtree follows the root's state.
    if (scene.tree->IsItemHidden(1) == expand || scene.tree->IsItemHidden(kDescendantsPerRoot) == expand)
        state.SkipWithError("the subtree did not follow");
    state.counters["descendants"] = scene.tree->GetDescendantCount(0);
}
BENCHMARK(BM_ToggleRoot)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// The tree's own part of BM_ToggleRoot/0: the root's state and the hidden
// flags of its descendants, without refreshing the rows and the extent (a
// fixed cost of the 20 visible rows, whatever the number of descendants).
void BM_ToggleRootVisibilityOnly(benchmark::State& state)
{
    Scene scene;
    if (!scene.tree)
    {
        state.SkipWithError("scene not as expected");
        return;
    }
    scene.Build();
    scene.tree->ScrollToItem(0);
    for (auto _ : state)
    {
        state.PauseTiming();
        scene.tree->Expand(0);
        state.ResumeTiming();
        scene.tree->SetItemChecked(0, false);
        scene.tree->UpdateChildrenVisibility(0);
    }
    if (!scene.tree->IsItemHidden(1))
        state.SkipWithError("the subtree did not follow");
    state.counters["descendants"] = scene.tree->GetDescendantCount(0);
}
BENCHMARK(BM_ToggleRootVisibilityOnly)->Unit(benchmark::kMicrosecond);

void BM_PlainVisibilityPass(benchmark::State& state)
{
    struct Node
    {
        int32_t parent;
        bool checked;
        bool hidden;
    };
    // The first root's subtree as the tree holds it after the build: every
    // node with children expanded.
    const std::vector<int32_t> shape = TreeShape();
    std::vector<Node> nodes;
    for (int32_t i = 0; i <= kDescendantsPerRoot; ++i)
        nodes.push_back(Node{shape[size_t(i)], false, false});
    for (const Node& node : nodes)
    {
        if (node.parent >= 0)
            nodes[size_t(node.parent)].checked = true;
    }
    for (auto _ : state)
    {
        nodes[0].checked = !nodes[0].checked;
        for (size_t i = 1; i < nodes.size(); ++i)
        {
            bool hidden = false;
            for (int32_t p = nodes[i].parent; p >= 0; p = nodes[size_t(p)].parent)
                hidden = hidden || !nodes[size_t(p)].checked;
            nodes[i].hidden = hidden;
        }
        benchmark::DoNotOptimize(nodes.data());
    }
    state.counters["descendants"] = double(nodes.size() - 1);
}
BENCHMARK(BM_PlainVisibilityPass)->Unit(benchmark::kMicrosecond);

} // namespace
