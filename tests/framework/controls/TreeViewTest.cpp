// The tree view: nodes in depth-first order, expanders that show and hide
// subtrees, enabled only with descendants, rows indented by depth, SetParent
// moving a node with its subtree (and refusing parents that could make a
// cycle), removal of whole subtrees, insertion in the middle, no sorting, a
// row refresh that is no click, idle ticks left alone, and a randomised run
// of tree operations that checks the tree's rules after every step.
#include "CheckedListBoxTestSupport.h"

#include "framework/controls/Scrollbar.h"
#include "framework/controls/TreeView.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <utility>
#include <vector>

namespace SV_TEST_LOCAL
{

using namespace SV;
namespace VK = VirtualKey;
using CheckedListBoxTest::CheckedScene;
using ListBoxTest::Selected;
using ListBoxTest::Texts;
using ListBoxTest::W;

// The tree scene of the test skin with the tree classes registered.
class TreeScene : public CheckedScene
{
public:
    // The scene name picks the layout to load: treeScene by default, while the late-height test
    // passes treeLateScene. The two factory functions go to the base scene so that the tree's
    // class names resolve to controls.
    explicit TreeScene(const char16_t* sceneName = u"treeScene")
        : CheckedScene(sceneName, {{u"Framework.TreeView", &CreateTreeView},
                                   {u"Framework.TreeViewItem", &CreateTreeViewItem}})
    {
    }

    // The scene must hold a tree view under the id "list": the result of the cast is dereferenced
    // unchecked. The reference owns nothing, so it must not outlive the scene.
    LTreeView& Tree() const { return *DynamicCastRCPtr<LTreeView>(Find(u"list")); }

    // Appends the nodes in order; each is (text, parent index or -1).
    void Build(const std::vector<std::pair<const char*, int32_t>>& nodes)
    {
        // Parent indexes are absolute, so the tree has to be empty when this is called. Each node
        // goes in at the end as a root and is then handed to SetParent, which expands the parent;
        // afterwards each node that was named as a parent is expanded.
        LTreeView& tree = Tree();
        for (const auto& [text, parent] : nodes)
        {
            const int32_t index = tree.InsertItem(tree.GetItemCount(), MakeTextItem(W(text)));
            if (parent >= 0)
            {
                // The index stays the same only if the list is already in depth-first order. A
                // node listed after an unrelated branch would be moved up by SetParent, and later
                // parent indexes in the list would then name the wrong nodes.
                EXPECT_EQ(index, tree.SetParent(index, parent)) << text;
            }
        }
    }

    // The row control showing a node (empty when none).
    RCPtr<LTreeViewItem> RowOf(int32_t node) const
    {
        return Tree().GetTreeRowControl(Tree().GetRowIndex(node));
    }
    RCPtr<LButton> ExpanderOf(int32_t node) const
    {
        // The expander is the check box a checked list row already has, which is why expanding is
        // reported as a check change. A node without a row gives an empty pointer, so callers that
        // dereference it must pick a shown node.
        const RCPtr<LTreeViewItem> row = RowOf(node);
        return row ? row->GetCheckBox() : RCPtr<LButton>();
    }
    void ClickExpander(int32_t node)
    {
        // Goes through the scene's pointer input at the middle of the box, so the click also
        // selects the node, as the notifications expected below show. The node needs a row at this
        // moment.
        const PointT<int32_t> p = Middle(RCPtr<LControl>(ExpanderOf(node)));
        Click(p.x, p.y);
    }
};

// The texts of the shown nodes, joined by "|".
std::string Shown(LTreeView& tree)
{
    std::string out;
    for (int32_t i = 0; i < tree.GetItemCount(); ++i)
    {
        // Reads the hidden flag, not the rows, so a node that is merely scrolled out of view still
        // counts as shown.
        if (!tree.IsItemHidden(i))
            out += (out.empty() ? "" : "|") + ScrollViewTest::Narrow(tree.GetItemText(i).GetData());
    }
    return out;
}

// The parent indexes, joined by ",".
std::string Parents(LTreeView& tree)
{
    std::string out;
    for (int32_t i = 0; i < tree.GetItemCount(); ++i)
        out += (i > 0 ? "," : "") + std::to_string(tree.GetParent(i));
    return out;
}

// Everything a node is: text, parent, checked, hidden, selected.
std::string Snapshot(LTreeView& tree)
{
    std::string out;
    for (int32_t i = 0; i < tree.GetItemCount(); ++i)
    {
        // Taken before and after a call that must change nothing, and compared as one text. With A
        // and B expanded, the nodes of kABCD give "A:-1+ B:0+ C:1 D:-1 ". A value of 0.5 or more
        // means selected.
        const TreeNodeRecord& node = tree.GetNodeRecord(i);
        out += ScrollViewTest::Narrow(tree.GetItemText(i).GetData()) + ":" + std::to_string(node.parent) +
               (node.checked ? "+" : "") + (node.hidden ? "h" : "") + (node.value >= 0.5 ? "s" : "") + " ";
    }
    return out;
}

// A: root; B: child of A; C: child of B; D: root.
const std::vector<std::pair<const char*, int32_t>> kABCD = {{"A", -1}, {"B", 0}, {"C", 1}, {"D", -1}};

// Clicks expanders one after another on the same tree, so each step starts from the state the step
// before it left.
TEST(TreeViewTest, ExpandersShowAndHideSubtrees)
{
    TreeScene s;
    LTreeView& tree = s.Tree();
    s.Build(kABCD);
    // SetParent expanded A and B; collapse them for the start.
    EXPECT_EQ("A|B|C|D", Shown(tree));
    EXPECT_EQ(2, tree.GetCheckedCount());
    tree.Collapse(1);
    tree.Collapse(0);
    EXPECT_EQ("A|D", Shown(tree));
    // Collapsing a node that has a row acts as a click and selects it. The selection and the
    // recorded notifications are emptied here so that the first step sees its own effects and no
    // others.
    tree.ClearSelection();
    s.Take();

    struct Step
    {
        int32_t node;
        const char* shown;
        const char* notes;
    };
    // The two numbers after a check change are the node and its new state. The last step has no
    // selection change because A is still selected from the step before.
    const Step steps[] = {
        {0, "A|B|D", "NID_SELECTION_CHANGE, NID_ITEM_CHECK_CHANGE 0 1"},
        {1, "A|B|C|D", "NID_SELECTION_CHANGE, NID_ITEM_CHECK_CHANGE 1 1"},
        // B goes out of sight and out of the selection; then A is selected.
        {0, "A|D", "NID_SELECTION_CHANGE, NID_SELECTION_CHANGE, NID_ITEM_CHECK_CHANGE 0 0"},
        // B kept its own state while hidden.
        {0, "A|B|C|D", "NID_ITEM_CHECK_CHANGE 0 1"},
    };
    for (const Step& step : steps)
    {
        s.ClickExpander(step.node);
        EXPECT_EQ(step.shown, Shown(tree)) << step.node;
        EXPECT_EQ(step.notes, s.Take()) << step.node;
        EXPECT_EQ(std::to_string(step.node), Selected(tree)) << "the node is selected";
    }
    EXPECT_TRUE(tree.IsItemChecked(1));
    EXPECT_EQ(2, tree.GetCheckedCount());
    // The rows show the shown nodes in order, and the extent counts them.
    EXPECT_EQ(80.0, tree.GetClientExtent().y);
    // With nothing hidden, a node's row index equals its node index; a hidden node above would
    // make the two differ.
    for (int32_t node = 0; node < 4; ++node)
        EXPECT_EQ(node, tree.GetRowIndex(node));
}

// Each level indents a row by 16 pixels, so C at level 2 starts at x 32. The expander depends on
// having descendants, not on the level: D is a root like A, but its box is disabled.
TEST(TreeViewTest, ExpandersNeedDescendantsAndRowsIndentByDepth)
{
    TreeScene s;
    LTreeView& tree = s.Tree();
    s.Build(kABCD);
    const struct
    {
        bool enabled;
        double x;
    } expected[] = {{true, 0}, {true, 16}, {false, 32}, {false, 0}};
    for (int32_t node = 0; node < 4; ++node)
    {
        ASSERT_TRUE(s.RowOf(node)) << node;
        EXPECT_EQ(expected[node].enabled, s.ExpanderOf(node)->IsEnabled()) << node;
        EXPECT_EQ(expected[node].x, s.RowOf(node)->GetFrameRect().x) << node;
    }
    // C leaves: B has nothing to expand any more.
    EXPECT_EQ(3, tree.RemoveItem(2));
    EXPECT_FALSE(s.ExpanderOf(1)->IsEnabled());
    // D has moved up to index 2, the place where C was drawn at x 32. The indent has to be worked
    // out again for the node now shown, or D would keep C's.
    EXPECT_EQ(0.0, s.RowOf(2)->GetFrameRect().x) << "D's row";
}

TEST(TreeViewTest, StructureQueries)
{
    TreeScene s;
    LTreeView& tree = s.Tree();
    s.Build(kABCD);
    const int32_t parents[] = {-1, 0, 1, -1};
    const int32_t levels[] = {0, 1, 2, 0};
    // Descendants are counted through the whole subtree, not just the direct children: A has 2, B
    // and C.
    const int32_t descendants[] = {2, 1, 0, 0};
    for (int32_t i = 0; i < 4; ++i)
    {
        EXPECT_EQ(parents[i], tree.GetParent(i)) << i;
        EXPECT_EQ(levels[i], tree.GetLevel(i)) << i;
        EXPECT_EQ(descendants[i], tree.GetDescendantCount(i)) << i;
    }
    // Just below the range, just past it and far past it. The queries answer with neutral values
    // here instead of failing, which lets callers ask about an index without checking it first.
    for (int32_t i : {-1, 4, 100})
    {
        EXPECT_EQ(-1, tree.GetParent(i)) << i;
        EXPECT_EQ(0, tree.GetLevel(i)) << i;
        EXPECT_EQ(0, tree.GetDescendantCount(i)) << i;
        EXPECT_FALSE(tree.IsAncestor(0, i)) << i;
        EXPECT_FALSE(tree.IsAncestor(i, 2)) << i;
    }
    EXPECT_TRUE(tree.IsAncestor(0, 2));
    EXPECT_TRUE(tree.IsAncestor(1, 2));
    EXPECT_FALSE(tree.IsAncestor(2, 0));
    EXPECT_FALSE(tree.IsAncestor(3, 2));
    // A node does not count as its own ancestor.
    EXPECT_FALSE(tree.IsAncestor(2, 2));
    // The records are the list's items and checks.
    EXPECT_EQ(static_cast<ListItemRecord*>(&tree.GetNodeRecord(2)), &tree.GetItemRecord(2));
    // A node's record is one object seen through its base types, so a write through the list, the
    // check or the tree view of it reaches the same data and nothing has to be kept in step.
    EXPECT_EQ(static_cast<CheckedListRow*>(&tree.GetNodeRecord(2)), &tree.GetCheckRecord(2));
    // Upward walks end even when parent indexes written by hand name each
    // other.
    tree.GetNodeRecord(0).parent = 2;
    // The parents now run 2, 1, 0 and back to 2. A walk that waits for -1 would never end, so the
    // walk needs a bound; the level may come out wrong but not above the node count of 4.
    EXPECT_LE(tree.GetLevel(2), 4);
    EXPECT_FALSE(tree.IsAncestor(3, 2));
    // Put back so that no later walk meets the loop.
    tree.GetNodeRecord(0).parent = -1;
}

// Covers RemoveItem, which returns the number of nodes left, and EraseItemRecord, which returns
// S_OK. Both must take hidden, selected and expanded descendants out of the cached counts along
// with the node.
TEST(TreeViewTest, RemovingANodeTakesItsSubtree)
{
    TreeScene s;
    LTreeView& tree = s.Tree();
    s.Build({{"A", -1}, {"B", 0}, {"C", 1}, {"C1", 2}, {"C2", 1}, {"D", -1}, {"E", 5}});
    // Under B: C collapsed over the hidden C1, and C2 selected.
    tree.Collapse(2);
    tree.SelectItems(4, -1, true);
    EXPECT_EQ("A|B|C|C2|D|E", Shown(tree));
    // A, B, C and D were expanded by Build, and C has been collapsed since, which leaves 3.
    EXPECT_EQ(3, tree.GetCheckedCount());
    EXPECT_EQ(3, tree.RemoveItem(1));
    EXPECT_EQ("A|D|E", Texts(tree));
    // E's parent D moved from index 5 to 1, so the parent indexes behind the removed piece must
    // drop by the 4 nodes taken out.
    EXPECT_EQ("-1,-1,1", Parents(tree));
    EXPECT_EQ("", Selected(tree));
    EXPECT_EQ(0, tree.GetSelectedCount());
    // B's check goes with it. A keeps its own although it has no descendants left, so A and D make
    // 2.
    EXPECT_EQ(2, tree.GetCheckedCount());
    // Six shown rows made 120 pixels. B, C and C2 take 60 away, while C1 was hidden and had no
    // height to give back; subtracting for all four would leave 40.
    EXPECT_EQ(60, tree.GetItemsHeight()) << "no hidden node is left counted";
    EXPECT_EQ(E_INVALIDARG, tree.RemoveItem(3));
    EXPECT_EQ(E_INVALIDARG, tree.EraseItemRecord(-1));
    // Removing a root removes its children; the rest stays right.
    EXPECT_EQ(1, tree.RemoveItem(1));
    EXPECT_EQ("A", Texts(tree));
    EXPECT_EQ(1, tree.GetCheckedCount());
    EXPECT_EQ(S_OK, tree.RemoveAllItems());
    EXPECT_EQ(0, tree.GetCheckedCount());

    // Erasing a record takes its subtree too, and the list box's counts
    // lose the hidden and selected nodes in it.
    s.Build({{"A", -1}, {"B", 0}, {"C", 1}, {"C1", 2}, {"C2", 1}, {"D", -1}});
    tree.Collapse(2);
    tree.SelectItems(4, -1, true);
    EXPECT_EQ(S_OK, tree.EraseItemRecord(1));
    EXPECT_EQ("A|D", Texts(tree));
    EXPECT_EQ("-1,-1", Parents(tree));
    EXPECT_EQ(40, tree.GetItemsHeight());
    EXPECT_EQ(0, tree.GetSelectedCount());
    // Only A is left expanded: D never had a child in this second tree.
    EXPECT_EQ(1, tree.GetCheckedCount());
}

// SetParent returns the index where the item ends up, which can be lower, equal or higher than
// before. The calls that change nothing return the item's own index, even when that index is
// beyond the nodes.
TEST(TreeViewTest, SetParentMovesTheItemWithItsSubtree)
{
    struct Case
    {
        const char* what;
        std::vector<std::pair<const char*, int32_t>> nodes;
        int32_t item;
        int32_t parent;
        int32_t result;
        const char* texts;
        const char* parents;
    };
    const Case cases[] = {
        {"an appended node goes after the parent's last descendant",
         {{"A", -1}, {"B", 0}, {"C", 1}, {"D", -1}, {"E", -1}},
         4,
         0,
         3,
         "A|B|C|E|D",
         "-1,0,1,0,-1"},
        {"a root with its subtree",
         {{"A", -1}, {"B", 0}, {"C", -1}, {"D", 2}, {"E", 3}},
         2,
         1,
         2,
         "A|B|C|D|E",
         "-1,0,1,2,3"},
        {"up past other nodes, its subtree along",
         {{"A", -1}, {"B", 0}, {"C", -1}, {"D", -1}, {"E", 3}, {"F", 4}},
         3,
         1,
         2,
         "A|B|D|E|F|C",
         "-1,0,1,2,3,-1"},
        {"a grandchild becomes the last child",
         {{"P", -1}, {"C", 0}, {"I", 1}, {"J", 1}, {"K", 0}, {"X", -1}},
         2,
         0,
         4,
         "P|C|J|K|I|X",
         "-1,0,1,0,0,-1"},
        {"a grandchild with its subtree",
         {{"P", -1}, {"C", 0}, {"I", 1}, {"I2", 2}, {"J", 1}, {"X", -1}},
         2,
         0,
         3,
         "P|C|J|I|I2|X",
         "-1,0,1,0,3,-1"},
        {"item 0 stays", {{"A", -1}, {"B", -1}}, 0, 1, 0, "A|B", "-1,-1"},
        {"its own parent already", {{"A", -1}, {"B", 0}}, 1, 0, 1, "A|B", "-1,0"},
        {"a root stays a root", {{"A", -1}, {"B", -1}}, 1, -1, 1, "A|B", "-1,-1"},
        {"beyond the nodes", {{"A", -1}, {"B", -1}}, 2, 0, 2, "A|B", "-1,-1"},
    };
    for (const Case& c : cases)
    {
        TreeScene s;
        LTreeView& tree = s.Tree();
        s.Build(c.nodes);
        EXPECT_EQ(c.result, tree.SetParent(c.item, c.parent)) << c.what;
        EXPECT_EQ(c.texts, Texts(tree)) << c.what;
        EXPECT_EQ(c.parents, Parents(tree)) << c.what;
        // An unchanged index covers the calls that do nothing, whose parent may be -1 or a node
        // that was never expanded, so the parent is looked at only after a real move.
        if (c.result != c.item)
        {
            EXPECT_TRUE(tree.IsItemChecked(c.parent)) << c.what << ": the parent is expanded";
            EXPECT_FALSE(tree.IsItemHidden(c.result)) << c.what;
        }
    }
}

// Ancestors come before their descendants in depth-first order, so demanding a parent index lower
// than the item's rules out the whole subtree without a search. It also refuses harmless parents:
// D is no descendant of B, yet B cannot move under it.
TEST(TreeViewTest, ParentsThatCouldMakeACycleAreRefused)
{
    // A, B (A), C (B), D, E (D).
    const std::vector<std::pair<const char*, int32_t>> nodes = {
        {"A", -1}, {"B", 0}, {"C", 1}, {"D", -1}, {"E", 3}};
    const struct
    {
        const char* what;
        int32_t item;
        int32_t parent;
    } cases[] = {
        {"a parent below the item", 1, 3},  {"inside the item's subtree", 1, 2}, {"a negative parent", 2, -1},
        {"another negative parent", 4, -5}, {"beyond the nodes", 2, 5},          {"far beyond", 3, 1000000},
    };
    for (const auto& c : cases)
    {
        TreeScene s;
        LTreeView& tree = s.Tree();
        s.Build(nodes);
        // Hides E, so the snapshot holds both hidden and shown nodes and both check states. The
        // notifications of this collapse are dropped below, before the refused call.
        tree.Collapse(3);
        const std::string before = Snapshot(tree);
        s.Take();
        EXPECT_EQ(E_INVALIDARG, tree.SetParent(c.item, c.parent)) << c.what;
        EXPECT_EQ(before, Snapshot(tree)) << c.what;
        EXPECT_EQ("", s.Take()) << c.what;
    }
}

// A node inserted before another takes that node's parent, and one added at the end becomes a
// root. Parent indexes at or behind the place move up by one: with X before C, E's parent D goes
// from 3 to 4.
TEST(TreeViewTest, InsertionInTheMiddleKeepsTheTreeRight)
{
    struct Case
    {
        const char* what;
        int32_t index;
        const char* texts;
        const char* parents;
        const char* shown;
    };
    // A, B (A), C (B), D, E (D); D collapsed.
    const Case cases[] = {
        {"before C: a child of B", 2, "A|B|X|C|D|E", "-1,0,1,1,-1,4", "A|B|X|C|D"},
        {"before D: a root", 3, "A|B|C|X|D|E", "-1,0,1,-1,-1,4", "A|B|C|X|D"},
        {"before E: hidden under D", 4, "A|B|C|D|X|E", "-1,0,1,-1,3,3", "A|B|C|D"},
        {"at the end: a root", 5, "A|B|C|D|E|X", "-1,0,1,-1,3,-1", "A|B|C|D|X"},
    };
    for (const Case& c : cases)
    {
        TreeScene s;
        LTreeView& tree = s.Tree();
        s.Build({{"A", -1}, {"B", 0}, {"C", 1}, {"D", -1}, {"E", 3}});
        tree.Collapse(3);
        EXPECT_EQ(c.index, tree.InsertItem(c.index, MakeTextItem(W("X")))) << c.what;
        EXPECT_EQ(c.texts, Texts(tree)) << c.what;
        EXPECT_EQ(c.parents, Parents(tree)) << c.what;
        EXPECT_EQ(c.shown, Shown(tree)) << c.what;
        // The expected height comes from the shown text: its separators plus one, times 20 pixels
        // a row. "A|B|X|C|D" gives 100, while X hidden under D leaves four rows and 80.
        EXPECT_EQ(
            20 * int32_t(std::count(c.shown, c.shown + std::char_traits<char>::length(c.shown), '|') + 1),
            tree.GetItemsHeight())
            << c.what;
    }
}

// Sorting by text would put "a" in front of its parent "b" and break the depth-first order that
// the parent indexes rest on, so both ways of sorting are refused and the nodes stay as they were.
TEST(TreeViewTest, ATreeIsNotSorted)
{
    TreeScene s;
    LTreeView& tree = s.Tree();
    s.Build({{"b", -1}, {"a", 0}, {"c", -1}});
    EXPECT_FALSE(tree.SortItems());
    EXPECT_EQ(E_NOTIMPL, tree.SortItemRange(0, 3));
    EXPECT_EQ("b|a|c", Texts(tree));
    EXPECT_EQ("-1,0,-1", Parents(tree));
}

// Expand and Collapse have two paths. A node with a row is handled like a click, with selection
// and notifications; a node without one just has its state written.
TEST(TreeViewTest, ExpandAndCollapseWorkThroughTheRowOrDirectly)
{
    TreeScene s;
    LTreeView& tree = s.Tree();
    s.Build(kABCD);
    tree.Collapse(1);
    tree.Collapse(0);
    tree.ClearSelection();
    s.Take();
    // Shown in a row: as a click on its expander.
    EXPECT_EQ(S_OK, tree.Expand(0));
    EXPECT_EQ("A|B|D", Shown(tree));
    EXPECT_EQ("NID_SELECTION_CHANGE, NID_ITEM_CHECK_CHANGE 0 1", s.Take());
    EXPECT_EQ(1.0, s.ExpanderOf(0)->GetValue());
    // Collapsing A hides B: then B, in no row, is expanded directly.
    EXPECT_EQ(S_OK, tree.Collapse(0));
    s.Take();
    EXPECT_EQ(S_OK, tree.Expand(1));
    // No row means no click, so neither a selection change nor a check change is sent.
    EXPECT_EQ("", s.Take());
    EXPECT_TRUE(tree.IsItemChecked(1));
    EXPECT_EQ("A|D", Shown(tree)) << "C stays hidden under the collapsed A";
    EXPECT_EQ(S_OK, tree.Expand(0));
    // Opening A brings back C as well, because B was expanded while out of sight.
    EXPECT_EQ("A|B|C|D", Shown(tree));
    EXPECT_EQ(E_INVALIDARG, tree.Expand(4));
    EXPECT_EQ(E_INVALIDARG, tree.Collapse(-1));
}

TEST(TreeViewTest, TheKeysScrollATreeSizedLateAndItsThumbFollows)
{
    // treeLateScene's tree has no height until it is given one, as a list
    // in a drop-down: then five of its twenty rows show, and its vertical
    // bar's thumb, 17 long on a track of 66, moves 49 pixels over the 15
    // rows it scrolls.
    TreeScene s(u"treeLateScene");
    LTreeView& tree = s.Tree();
    // Axis 1 is the vertical one. The position is read back and passed on unchanged, so only the
    // height differs from the layout.
    PositionSpec y = tree.GetLayout()->GetPosition(1);
    SizeSpec height = tree.GetLayout()->GetSize(1);
    height.abs = 117;
    tree.SetAxisPlacement(1, y, height);
    s.Build(std::vector<std::pair<const char*, int32_t>>(20, {"node", -1}));
    ASSERT_EQ(20, tree.GetItemCount());
    const RCPtr<LScrollbar> bar = tree.GetVBar();
    ASSERT_TRUE(bar && bar->GetThumb());
    EXPECT_EQ(1, bar->GetOrientation());
    // The keys are dispatched to the window, so the tree has to hold the focus; it is made
    // focusable first, since the focus is asked for right after.
    tree.SetNotFocusable(false);
    tree.SetFocus(true);
    tree.SelectItems(1, -1, true);
    struct Step
    {
        uint32_t key;
        int32_t top;
        double thumb;
    };
    // Each key starts from the top row the one before it left. 0x22 and 0x21 move the top by the
    // five visible rows, 0x24 goes back to 0, and 0x23 stops at 15, where rows 15 to 19 fill the
    // view.
    const Step steps[] = {
        {0x22, 5, 17}, {0x22, 10, 35}, {0x21, 5, 17}, {0x23, 15, 49}, {0x21, 10, 35}, {0x24, 0, 0},
    };
    for (const Step& step : steps)
    {
        EXPECT_EQ(S_OK, s.window->DispatchKey(LKeyParam::Create(KeyCode(step.key, true, 0, 0), 1)));
        EXPECT_EQ(step.top, tree.GetTopIndex()) << "key " << step.key << " to " << step.top;
        EXPECT_EQ(step.thumb, bar->GetThumb()->GetFrameRect().y) << "key " << step.key << " to " << step.top;
    }
    // Down held: the selection walks down, the rows and the thumb follow.
    for (int i = 0; i < 18; ++i)
        s.window->DispatchKey(LKeyParam::Create(KeyCode(VK::kDown, true, 0, 0), 1));
    // The selection was still on node 1 after the scrolling keys, so 18 steps down reach 19, the
    // last node.
    EXPECT_EQ("19", Selected(tree));
    EXPECT_EQ(15, tree.GetTopIndex());
    EXPECT_EQ(49.0, bar->GetThumb()->GetFrameRect().y);
}

TEST(TreeViewTest, ARowRefreshIsNoClick)
{
    TreeScene s;
    LTreeView& tree = s.Tree();
    s.Build(kABCD);
    tree.ClearSelection();
    s.Take();
    // Writing the check state refreshes the row, which writes its expander.
    tree.SetItemChecked(3, true);
    // D has no descendants, but its check state can be written all the same and its box shows it.
    EXPECT_EQ(1.0, s.ExpanderOf(3)->GetValue());
    tree.SetItemChecked(0, false);
    EXPECT_EQ(0.0, s.ExpanderOf(0)->GetValue());
    // Writing the box's value must not be taken for a user's click: that would select the node and
    // send notifications.
    EXPECT_EQ("", s.Take());
    EXPECT_EQ("", Selected(tree));
    // The mark for a row being updated is off again once the writes are done.
    EXPECT_FALSE(tree.IsUpdatingRow());
}

// With automatic checking off, a click reports the box's present value and leaves changing it to
// the program. The second number in the notification is that value.
TEST(TreeViewTest, ExpandersThatDoNotToggleReportClicks)
{
    TreeScene s;
    LTreeView& tree = s.Tree();
    s.Build(kABCD);
    tree.SetAutoCheck(false);
    s.Take();
    s.ClickExpander(0);
    // The box keeps its value: the node stays expanded.
    EXPECT_EQ("NID_SELECTION_CHANGE, NID_ITEM_CHECKBOX_CLICKED 0 1", s.Take());
    EXPECT_EQ("A|B|C|D", Shown(tree));
    // The program writes the box itself. By the end of the next click the node has collapsed, and
    // the click is the one thing reported, since A is already selected.
    s.ExpanderOf(0)->SetValue(0.0);
    s.ClickExpander(0);
    EXPECT_EQ("NID_ITEM_CHECKBOX_CLICKED 0 0", s.Take());
    EXPECT_EQ("A|D", Shown(tree));
    tree.SetAutoCheck(true);
    s.ClickExpander(0);
    EXPECT_EQ("NID_ITEM_CHECK_CHANGE 0 1", s.Take());
    EXPECT_EQ("A|B|C|D", Shown(tree));
}

TEST(TreeViewTest, IdleTicksRequestedElsewhereStayRequested)
{
    TreeScene s;
    LTreeView& tree = s.Tree();
    s.Build(kABCD);
    // This request belongs to the caller. An idle pass in which the tree released a tick it had
    // not asked for would bring the count to 0 too early.
    ASSERT_EQ(S_OK, tree.RequestIdleTicks());
    for (uint32_t ms : {10100u, 10200u, 10300u})
    {
        s.app->ticks = ms;
        s.app->ProcessNotifications(true);
        EXPECT_EQ(1, tree.GetIdleTickRequests()) << ms;
    }
    EXPECT_EQ(S_OK, tree.ReleaseIdleTicks());
    EXPECT_EQ(0, tree.GetIdleTickRequests());
}

// ---------------------------------------------------------------------------
// Randomised operations

// Checks the rules of the tree; an empty text when they all hold.
std::string BrokenRule(LTreeView& tree)
{
    // Counts everything afresh from the node records and compares the sums with the totals the
    // tree keeps. The first rule found broken is returned as text, so the caller's assertion
    // prints it.
    const int32_t count = tree.GetItemCount();
    int32_t shown = 0;
    int32_t selected = 0;
    int32_t checked = 0;
    for (int32_t i = 0; i < count; ++i)
    {
        const TreeNodeRecord& node = tree.GetNodeRecord(i);
        const std::string at = " at " + std::to_string(i);
        // Must come first: nodes above i have already passed it, so each step of the upward walks
        // below reaches a lower index and the walks end.
        if (node.parent < -1 || node.parent >= i)
            return "a parent not above its node" + at;
        // Depth-first order: the parent is the node above or one of its
        // ancestors, so every subtree is in one piece (and no cycle).
        if (node.parent >= 0 && node.parent != i - 1 && !tree.IsAncestor(node.parent, i - 1))
            return "a subtree in pieces" + at;
        bool collapsedAbove = false;
        // The node's own check state is left out, since collapsing a node hides what is under it
        // but not the node itself. One collapsed ancestor at any height is enough.
        for (int32_t p = node.parent; p >= 0; p = tree.GetParent(p))
            collapsedAbove = collapsedAbove || !tree.IsItemChecked(p);
        if (node.hidden != collapsedAbove)
            return "hidden is not exactly under a collapsed ancestor" + at;
        shown += node.hidden ? 0 : 1;
        selected += node.value >= 0.5 ? 1 : 0;
        checked += node.checked ? 1 : 0;
    }
    if (tree.GetItemsHeight() != shown * tree.GetRowHeight())
        return "the height counts " + std::to_string(tree.GetItemsHeight()) + " for " + std::to_string(shown);
    if (tree.GetSelectedCount() != selected)
        return "the selected count";
    if (tree.GetCheckedCount() != checked)
        return "the checked count";
    // The rows show the nodes their positions give.
    for (int32_t r = 0; r < tree.GetRowCount(); ++r)
    {
        const int32_t item = tree.GetItemIndexOfRow(RCPtr<LControl>(tree.GetRowControl(r)));
        // A row can stand for a position past the last node; it has no text to compare with, so it
        // is passed over.
        if (item < count && tree.GetRowControl(r)->GetLabelText() != tree.GetItemText(item))
            return "row " + std::to_string(r) + " shows another node";
    }
    return std::string();
}

TEST(TreeViewTest, RandomOperationsKeepTheTreeRight)
{
    // Fixed seeds make a failure repeatable, though with another standard library the same seed
    // may give other operations, as the distribution's results are not laid down by the standard.
    for (const uint32_t seed : {1u, 7u, 2024u})
    {
        TreeScene s;
        LTreeView& tree = s.Tree();
        std::mt19937 random(seed);
        // Both ends are included, so a range must never be empty; picking up to count - 1 needs at
        // least one node.
        auto pick = [&](int32_t low, int32_t high)
        { return std::uniform_int_distribution<int32_t>(low, high)(random); };
        int32_t made = 0;
        for (int step = 0; step < 400; ++step)
        {
            const int32_t count = tree.GetItemCount();
            // Below three nodes just 0 and 1 can come up, and both append. That lets the tree grow
            // and guarantees the other operations a node to pick. Of the ten values, three insert,
            // three call SetParent, and the other four remove, expand, collapse and scroll.
            const int32_t operation = pick(0, count < 3 ? 1 : 9);
            std::string what;
            if (operation <= 2)
            {
                const int32_t at = operation == 2 ? pick(0, count) : count;
                // The running number makes each text unique, so a node can be recognised by its
                // text after it has moved.
                tree.InsertItem(at, MakeTextItem(W(("n" + std::to_string(made++)).c_str())));
                what = "insert at " + std::to_string(at);
            }
            else if (operation <= 5)
            {
                // Both ranges reach past the valid indexes on purpose, to mix calls that do
                // nothing and refused ones in with real moves.
                const int32_t item = pick(-1, count);
                const int32_t parent = pick(-2, count + 1);
                what = "SetParent " + std::to_string(item) + " " + std::to_string(parent);
                const std::string before = Snapshot(tree);
                // The item's subtree, to follow it.
                std::vector<WideString> subtree;
                // Has to be read before the move. For an item of -1 or count the loop never runs
                // and the list stays empty.
                for (int32_t i = item; i >= 0 && i <= item + tree.GetDescendantCount(item) && i < count; ++i)
                    subtree.push_back(tree.GetItemText(i));
                // These cases are decided before the refusal: item 0 with parent 5 returns 0 and
                // not an error, and a root given -1 stays a root.
                const bool nothing = item < 0 || item >= count || item == 0 || item == parent ||
                                     tree.GetParent(item) == parent;
                const bool refused = !nothing && (parent < 0 || parent >= item);
                const int32_t result = tree.SetParent(item, parent);
                if (nothing || refused)
                {
                    EXPECT_EQ(nothing ? item : E_INVALIDARG, result) << seed << " " << what;
                    EXPECT_EQ(before, Snapshot(tree)) << seed << " " << what;
                }
                else
                {
                    ASSERT_GE(result, 0) << seed << " " << what;
                    // An item out of range counts as doing nothing, so here the subtree holds at
                    // least the item itself.
                    EXPECT_EQ(tree.GetItemText(result), subtree.front()) << seed << " " << what;
                    EXPECT_EQ(int32_t(subtree.size()) - 1, tree.GetDescendantCount(result))
                        << seed << " " << what;
                    for (size_t k = 0; k < subtree.size(); ++k)
                        EXPECT_EQ(subtree[k], tree.GetItemText(result + int32_t(k))) << seed << " " << what;
                    // The parent's index is still good after the move, because the parent lies
                    // above both the old and the new place of the item.
                    EXPECT_TRUE(tree.IsAncestor(parent, result)) << seed << " " << what;
                }
            }
            else if (operation == 6)
            {
                const int32_t item = pick(0, count - 1);
                what = "remove " + std::to_string(item);
                // Counted before the call, as the index names another node, or none, afterwards.
                const int32_t gone = tree.GetDescendantCount(item) + 1;
                EXPECT_EQ(count - gone, tree.RemoveItem(item)) << seed << " " << what;
            }
            else if (operation == 7)
            {
                const int32_t item = pick(0, count - 1);
                what = "expand " + std::to_string(item);
                tree.Expand(item);
            }
            else if (operation == 8)
            {
                const int32_t item = pick(0, count - 1);
                what = "collapse " + std::to_string(item);
                tree.Collapse(item);
            }
            else
            {
                const int32_t item = pick(0, count - 1);
                what = "scroll to " + std::to_string(item);
                // Scrolling makes the rows show other nodes, which gives the row check in
                // BrokenRule something to find. Half of the time the node is selected too, so
                // later removals and collapses meet a selection.
                tree.ScrollToItem(item);
                if (pick(0, 1) == 0)
                    tree.SelectItems(item, -1, true);
            }
            const std::string broken = BrokenRule(tree);
            // Stops at the first broken rule, since later steps would build on a damaged tree. The
            // seed, the step and the operation tell where to look.
            ASSERT_EQ("", broken) << "seed " << seed << ", step " << step << ": " << what;
        }
    }
}

} // namespace
