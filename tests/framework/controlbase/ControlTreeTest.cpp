// The control tree: the child list and its three orders, unclipped counts,
// renaming, lookups, root windows, re-applying descriptors, and teardown.
#include "ControlTestSupport.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace SV_TEST_LOCAL
{

using namespace SV;
using namespace ControlTest;

// Gives a null pointer when no child has the name, which the rename test uses as its check. Deeper
// controls are reached by nesting calls, one per level.
RCPtr<LControl> Child(const RCPtr<LControl>& parent, const char16_t* name)
{
    return parent->FindChildByName(WideString(name));
}

// A plain control made by hand, attached to parent through its constructor.
RCPtr<LControl> Make(const RCPtr<LControl>& parent, const char16_t* name)
{
    // The result may be dropped: the parent's list keeps an attached child alive. If the parent
    // refuses the child, the constructor has no way to say so, and the control comes back without
    // a parent.
    return RCPtr<LControl>(new Fixture::LControlAccess(parent, WideString(name)));
}

// ---------------------------------------------------------------------------
// The child list

TEST(ChildListTest, DuplicateNameIsRefusedAndTheSecondControlStaysWithoutParent)
{
    // The skin is empty because this test builds its tree with Make. The fixture is still needed
    // to set up the factory and the application.
    Fixture fixture(Skin("main", ""));
    RCPtr<LControl> parent = Make(nullptr, u"parent");
    RCPtr<LControl> first = Make(parent, u"same");
    RCPtr<LControl> second = Make(parent, u"same");
    EXPECT_EQ(parent.Get(), first->GetParent().Get());
    EXPECT_FALSE(second->GetParent());
    EXPECT_EQ(1, parent->GetChildCount());
    // The refused control can be offered again and is refused again while the name is taken. The
    // count below stays at 1, so neither a duplicate nor a null pointer leaves a half-made entry.
    EXPECT_EQ(E_FAIL, parent->GetChildren().Add(second.Get()));
    EXPECT_EQ(E_INVALIDARG, parent->GetChildren().Add(nullptr));
    EXPECT_EQ(1, parent->GetChildCount());
    // Each child counts once as a self-reference of its parent.
    EXPECT_EQ(1, parent->GetSelfRefCount());
}

TEST(ChildListTest, RemoveUndoesAddAndReportsTheIndex)
{
    Fixture fixture(Skin("main", ""));
    // The parent is a TestControl because its OnChildRemoved writes the journal that is compared
    // below. The children can be plain, as the entries are written by the parent.
    RCPtr<TestControl> parent(new TestControl(nullptr, WideString(u"parent")));
    RCPtr<LControl> a = Make(parent, u"a");
    RCPtr<LControl> b = Make(parent, u"b");
    RCPtr<LControl> c = Make(parent, u"c");
    EXPECT_EQ(3, parent->GetSelfRefCount());
    // Remove answers the index the child had: b stood at 1 in a,b,c. Once it is out of the list,
    // the same call answers -1.
    EXPECT_EQ(1, parent->GetChildren().Remove(b.Get()));
    EXPECT_EQ(-1, parent->GetChildren().Remove(b.Get()));
    EXPECT_FALSE(b->GetParent());
    EXPECT_EQ(2, parent->GetSelfRefCount());
    EXPECT_EQ(u"a,c", ChildNames(*parent));
    // A single entry also shows that the second Remove, which found nothing, did not notify the
    // parent.
    const std::vector<std::u16string> removed = {u"Removed parent:b@1"};
    EXPECT_EQ(removed, TestControl::Journal());

    // RemoveAll goes from the last child to the first; on an empty list it
    // answers 1 and removes nothing.
    TestControl::Journal().clear();
    EXPECT_EQ(S_OK, parent->GetChildren().RemoveAll());
    // With b gone, c stands at 1 and a at 0. The indexes prove the direction: removing from the
    // front would report a@0 and then c@0.
    const std::vector<std::u16string> all = {u"Removed parent:c@1", u"Removed parent:a@0"};
    EXPECT_EQ(all, TestControl::Journal());
    TestControl::Journal().clear();
    EXPECT_EQ(1, parent->GetChildren().RemoveAll());
    EXPECT_TRUE(TestControl::Journal().empty());
    EXPECT_EQ(0, parent->GetSelfRefCount());
}

TEST(ChildListTest, GetAtChecksIndexAndOrder)
{
    Fixture fixture(Skin("main", ""));
    RCPtr<LControl> parent = Make(nullptr, u"parent");
    Make(parent, u"a");
    const LControl::ChildControlList& list = parent->GetChildren();
    for (int32_t order : {0, 1, 2})
        EXPECT_EQ(u"a", U(list.GetAt(0, order)->GetName()));
    // Pairs of index and order for a list of one child. Index 1 and -1 lie outside the list, 3 and
    // -1 outside the orders 0 to 2, and {1, 1} checks the index in a sorted order too.
    const std::pair<int32_t, int32_t> bad[] = {{1, 0}, {-1, 0}, {1, 1}, {0, 3}, {0, -1}};
    for (const auto& [index, order] : bad)
    {
        try
        {
            list.GetAt(index, order);
            // Reached only if GetAt returned instead of throwing; the message names the pair that
            // got through.
            ADD_FAILURE() << index << " " << order;
        }
        catch (const std::runtime_error& error)
        {
            // A find result of 0 means the message starts with this text. What follows the method
            // name is left open, so the wording of the reason may change without breaking the
            // test.
            EXPECT_EQ(0u, std::string(error.what()).find("Runtime Error : SV::LControl::ChildControlList::GetAt : "))
                << error.what();
        }
    }
}

TEST(ChildListTest, DrawingOrderPutsClippedFirstThenFewerDockedAxesThenZOrder)
{
    // Z 5, 1, 1 with the second docked on both axes: the third (Z 1, not
    // docked), then the first (Z 5), then the second.
    Fixture fixture(Skin("main", Sub("top", Sub("first", "", "Z_Order=\"5\"") +
                                                Sub("second", "", "Z_Order=\"1\" XIsDocked=\"True\" YIsDocked=\"True\"") +
                                                Sub("third", "", "Z_Order=\"1\""))));
    RCPtr<LControl> top = fixture.Create(u"top");
    // Sorting for drawing must not disturb the insertion order, which is why both orders are read
    // from the same tree.
    EXPECT_EQ(u"first,second,third", ChildNames(*top, kChildOrderInsertion));
    EXPECT_EQ(u"third,first,second", ChildNames(*top, kChildOrderDrawing));

    // Unclipping a child re-sorts at the next ordered access: it moves
    // behind every clipped child.
    Child(top, u"third")->SetClipToParent(false);
    EXPECT_EQ(u"first,second,third", ChildNames(*top, kChildOrderDrawing));
    EXPECT_EQ(2, top->IndexOfChild(Child(top, u"third"), kChildOrderDrawing));
    // Insertion index 2 is simply where "third" was declared, and it happens to equal its new
    // drawing index. The next check passes a control that is not in the list, which answers -1.
    EXPECT_EQ(2, top->IndexOfChild(Child(top, u"third"), kChildOrderInsertion));
    EXPECT_EQ(-1, top->IndexOfChild(top, kChildOrderDrawing));
}

TEST(ChildListTest, EqualKeysKeepInsertionOrderAndTabOrderFollowsTabStop)
{
    Fixture fixture(Skin("main", Sub("top", Sub("c", "", "TabStop=\"2\" Z_Order=\"1\"") +
                                                Sub("a", "", "TabStop=\"1\" Z_Order=\"1\"") +
                                                Sub("d", "", "TabStop=\"2\" Z_Order=\"0\"") +
                                                Sub("b", "", "TabStop=\"-1\" Z_Order=\"1\""))));
    RCPtr<LControl> top = fixture.Create(u"top");
    // "d" has Z 0 and comes first. The other three tie on Z 1 and stay as declared: c, a, b.
    EXPECT_EQ(u"d,c,a,b", ChildNames(*top, kChildOrderDrawing));
    // Tab stops are c 2, a 1, d 2, b -1. Ascending, that gives b, a, then c before d, because
    // those two tie and c was declared first.
    EXPECT_EQ(u"b,a,c,d", ChildNames(*top, kChildOrderTab));
    EXPECT_EQ(3, top->IndexOfChild(Child(top, u"d"), kChildOrderTab));

    // SetNotFocusable flips the tab stop's sign and re-sorts; a tie with
    // "b" keeps the insertion order.
    Child(top, u"a")->SetNotFocusable(true);
    EXPECT_EQ(-1, Child(top, u"a")->GetLayout()->GetTabStop());
    // "a" and "b" now both have -1, and "a" was declared earlier, so it moves ahead of "b".
    EXPECT_EQ(u"a,b,c,d", ChildNames(*top, kChildOrderTab));
    Child(top, u"c")->SetNotFocusable(true);
    EXPECT_EQ(-2, Child(top, u"c")->GetLayout()->GetTabStop());
    // "c" went from 2 to -2, below the two controls at -1, so it becomes the first. Negating keeps
    // the size of the number, which lets the call with false bring back exactly 2.
    EXPECT_EQ(u"c,a,b,d", ChildNames(*top, kChildOrderTab));
    Child(top, u"c")->SetNotFocusable(false);
    EXPECT_EQ(2, Child(top, u"c")->GetLayout()->GetTabStop());
    EXPECT_EQ(u"a,b,c,d", ChildNames(*top, kChildOrderTab));
}

TEST(ChildListTest, UnclippedCountsFollowAdditionsRemovalsAndClipping)
{
    Fixture fixture(Skin("main", Sub("top", Sub("mid", Sub("u1", "", "ClipToParent=\"False\"") +
                                                           Sub("inner", Sub("u2", "", "ClipToParent=\"False\""),
                                                               "ClipToParent=\"False\"")) +
                                                Sub("plain"))));
    RCPtr<LControl> top = fixture.Create(u"top");
    RCPtr<LControl> mid = Child(top, u"mid");
    RCPtr<LControl> inner = Child(mid, u"inner");
    // The count covers the whole subtree, not just direct children: u1, inner and u2 make 3.
    // "inner" does not count itself, so it answers 1 for u2.
    EXPECT_EQ(3, top->GetUnclippedDescendants());
    EXPECT_EQ(3, mid->GetUnclippedDescendants());
    EXPECT_EQ(1, inner->GetUnclippedDescendants());

    // Clipping a control takes it out of its ancestors' counts, not its own
    // subtree.
    EXPECT_TRUE(inner->SetClipToParent(true));
    // u1 and u2 remain. u2 still counts for "top" although its parent "inner" is now clipped.
    EXPECT_EQ(2, top->GetUnclippedDescendants());
    EXPECT_EQ(1, inner->GetUnclippedDescendants());

    // Moving a subtree moves its counts.
    inner->SetParent(Child(top, u"plain"));
    // "mid" keeps u1, and "plain" gains u2 through "inner", which is clipped and adds nothing
    // itself. The total at "top" stays 2, since the move happened below it.
    EXPECT_EQ(1, mid->GetUnclippedDescendants());
    EXPECT_EQ(1, Child(top, u"plain")->GetUnclippedDescendants());
    EXPECT_EQ(2, top->GetUnclippedDescendants());
    // Removing "inner" takes u2 along, so the change has to travel up past "plain" to "top", which
    // is left with u1.
    Child(top, u"plain")->GetChildren().RemoveAll();
    EXPECT_EQ(1, top->GetUnclippedDescendants());
    EXPECT_EQ(0, Child(top, u"plain")->GetUnclippedDescendants());
}

// ---------------------------------------------------------------------------
// Renaming and lookups

TEST(ChildTreeTest, RenameChildUpdatesLaterSiblingsReferences)
{
    Fixture fixture(Skin(
        "main",
        Sub("top", Sub("before", "", "XPositionToControl=\"old\"") + Sub("old") +
                       Sub("after", "", "XPositionToControl=\"old\" YSizeToControl=\"old\" XSizeToControl=\"other\"") +
                       Sub("other"))));
    RCPtr<LControl> top = fixture.Create(u"top");
    RCPtr<LControl> old = Child(top, u"old");
    // Renaming to the current name answers 1 rather than S_OK. This has to be told apart from a
    // name taken by another child, which is a failure.
    EXPECT_EQ(1, top->RenameChild(old, WideString(u"old")));
    EXPECT_EQ(E_FAIL, top->RenameChild(old, WideString(u"other")));
    RCPtr<LControl> stranger = Make(nullptr, u"stranger");
    // The name "free" is not in use here, so the error can only come from the control not being a
    // child of "top".
    EXPECT_EQ(E_INVALIDARG, top->RenameChild(stranger, WideString(u"free")));

    EXPECT_EQ(S_OK, top->RenameChild(old, WideString(u"new")));
    EXPECT_EQ(u"new", U(old->GetName()));
    EXPECT_FALSE(Child(top, u"old"));
    EXPECT_EQ(old.Get(), Child(top, u"new").Get());
    const LLayoutDescriptor& after = *Child(top, u"after")->GetLayout();
    // Index 0 is the x axis and 1 the y axis. Position and size references to "old" both follow
    // the rename, while the x size, which names "other", must stay untouched.
    EXPECT_EQ(u"new", U(after.GetPosition(0).controlName));
    EXPECT_EQ(u"new", U(after.GetSize(1).controlName));
    EXPECT_EQ(u"other", U(after.GetSize(0).controlName));
    // Earlier siblings keep the old name.
    EXPECT_EQ(u"old", U(Child(top, u"before")->GetLayout()->GetPosition(0).controlName));
}

TEST(ChildTreeTest, DescendantLookupsFollowTheirOrders)
{
    // x appears at several depths; FindDescendantsByName walks children from
    // the last, each followed by its own matches in reverse.
    Fixture fixture(Skin("main", Sub("top", Sub("p", Sub("x", Sub("x")) + Sub("q", Sub("x"))) + Sub("x"))));
    RCPtr<LControl> top = fixture.Create(u"top");
    RCPtrArray<LControl> found;
    EXPECT_EQ(4, top->FindDescendantsByName(WideString(u"x"), found));
    // The direct "x" (last child) first; below "p" the recursion finds
    // "q/x", "p/x", "x/x", appended reversed.
    std::vector<std::u16string> parents;
    // The matches all have the same name, so the name of the parent is recorded to tell them
    // apart.
    for (int i = 0; i < found.GetCount(); ++i)
        parents.push_back(U(found.GetItem(unsigned(i))->GetParent()->GetName()));
    // Trace: the last child of "top" matches first. The search below "p" then yields the matches
    // under q, p and x in that order, and reversing them gives x, p, q.
    const std::vector<std::u16string> expected = {u"top", u"x", u"p", u"q"};
    EXPECT_EQ(expected, parents);

    RCPtrArray<LControl> all;
    // The six descendants leave out "top" itself. They come parent before children and in
    // insertion order: p, its x, the x inside that, q, the x in q, and last the direct x.
    EXPECT_EQ(6, top->GetDescendants(all));
    std::u16string names;
    for (int i = 0; i < all.GetCount(); ++i)
        names += U(all.GetItem(unsigned(i))->GetName());
    EXPECT_EQ(u"pxxqxx", names);

    EXPECT_EQ(top.Get(), Child(Child(Child(top, u"p"), u"x"), u"x")->GetTopLevelControl().Get());
    // A control without a parent is its own top-level control.
    EXPECT_EQ(top.Get(), top->GetTopLevelControl().Get());
}

TEST(ChildTreeTest, AddChildMovesAndAppliesTheDescriptor)
{
    Fixture fixture(Skin("main", Sub("top", Sub("a") + Sub("b")) + Sub("spare", "", "Z_Order=\"7\"")));
    RCPtr<LControl> top = fixture.Create(u"top");
    RCPtr<LControl> a = Child(top, u"a");
    EXPECT_EQ(E_FAIL, top->AddChild(nullptr, top->GetDescriptor()));
    EXPECT_EQ(E_FAIL, top->AddChild(a, nullptr));
    // "a" is already a child of "top", so the call answers 1, which is neither success nor a
    // failure code.
    EXPECT_EQ(1, top->AddChild(a, top->GetDescriptor()->GetChildren().GetItem(0)));
    // Another parent: leaves the old one and takes the new descriptor.
    RCPtr<LControl> b = Child(top, u"b");
    // The caller need not remove the control from its old parent first. The Z order of 7 checked
    // below can only come from the "spare" descriptor, as "a" was declared without one.
    EXPECT_EQ(S_OK, b->AddChild(a, fixture.factory->FindSkinDescriptor(WideString(u"spare"))));
    EXPECT_EQ(u"b", ChildNames(*top));
    EXPECT_EQ(b.Get(), a->GetParent().Get());
    EXPECT_EQ(7, a->GetLayout()->GetZOrder());
}

// ---------------------------------------------------------------------------
// Root windows

TEST(RootWindowTreeTest, SetRootWindowOnlyForTopControls)
{
    Fixture fixture(Skin("main", Sub("top", Sub("child"))));
    FakeWindow fake;
    // The fake window lives on the stack and is handed over by address, so it must outlive the
    // root window. Declaring it first ensures that, as locals are destroyed in reverse order.
    RCPtr<LRootWindow> window = LRootWindow::Create(nullptr, &fake);
    RCPtr<LControl> top = fixture.Create(u"top");
    RCPtr<LControl> child = Child(top, u"child");
    // Refused because the child has a parent. It answers no window afterwards, since its top
    // control has none yet.
    EXPECT_EQ(E_FAIL, child->SetRootWindow(window));
    EXPECT_FALSE(child->GetRootWindow());
    // The label is set before the window is attached, so the title seen below must have been
    // passed on by SetRootWindow.
    top->SetLabelText(WideString(u"Window title"), false);
    EXPECT_EQ(S_OK, top->SetRootWindow(window));
    EXPECT_EQ(u"Window title", U(fake.title));
    // The child was never given a window itself; it has one because its top control does.
    EXPECT_EQ(window.Get(), child->GetRootWindow().Get());
}

TEST(RootWindowTreeTest, RootControlFillsTheWindowAndTheOldOneIsDetached)
{
    Fixture fixture(Skin("main", Sub("one") + Sub("two")));
    FakeWindow fake;
    RCPtr<LRootWindow> window = LRootWindow::Create(nullptr, &fake);
    EXPECT_EQ(S_OK, window->SetRootControlByName(WideString(u"one")));
    RCPtr<LControl> one = window->GetRootControl();
    ASSERT_TRUE(one);
    EXPECT_EQ(window.Get(), one->GetRootWindow().Get());
    // Axis 0 is x and 1 is y; both must be docked at 0 and sized to the full client area.
    for (int axis = 0; axis < 2; ++axis)
    {
        const PositionSpec& position = one->GetLayout()->GetPosition(axis);
        const SizeSpec& size = one->GetLayout()->GetSize(axis);
        EXPECT_TRUE(position.docked);
        EXPECT_EQ(0.0, position.abs);
        EXPECT_EQ(kPlaceToClient, size.target);
        EXPECT_EQ(1.0f, size.rel);
        EXPECT_EQ(0.0, size.abs);
    }
    // The window counts the root control's reference back to it.
    const int32_t selfReferences = window->GetSelfRefCount();

    EXPECT_EQ(S_OK, window->SetRootControlByName(WideString(u"two")));
    EXPECT_FALSE(one->GetRootWindow());
    EXPECT_EQ(u"two", U(window->GetRootControl()->GetName()));
    // Replacing the root control gives up the reference of "one" and takes one for "two", so the
    // number is unchanged. With no root control it drops by one, as checked at the end.
    EXPECT_EQ(selfReferences, window->GetSelfRefCount());
    EXPECT_EQ(S_OK, window->SetRootControl(nullptr));
    EXPECT_FALSE(window->GetRootControl());
    EXPECT_EQ(selfReferences - 1, window->GetSelfRefCount());
}

TEST(RootWindowTreeTest, HoverAndToolTipSource)
{
    // The table's ID joins the control type and name, so the text belongs to "tipped" alone. The
    // LCID 9 is the language the fixture passes to LoadStringTables.
    const std::u16string strings =
        u"<StringTable ID=\"Test.Control|tipped\"><String ID=\"TOOLTIP\"><Locale LCID=\"9\">Tip</Locale>"
        u"</String></StringTable>";
    Fixture fixture(Skin("main", Sub("top", Sub("tipped", Sub("inherits", Params({{"USE_PARENT_TOOLTIP", "true"}})) +
                                                              Sub("own")))),
                    strings);
    FakeWindow fake;
    RCPtr<LRootWindow> window = LRootWindow::Create(nullptr, &fake);
    window->SetRootControlByName(WideString(u"top"));
    RCPtr<LControl> tipped = Child(window->GetRootControl(), u"tipped");
    RCPtr<LControl> inherits = Child(tipped, u"inherits");
    RCPtr<LControl> own = Child(tipped, u"own");

    window->SetHoverControl(inherits);
    EXPECT_EQ(inherits.Get(), window->GetHoverControl().Get());
    // "inherits" has no text of its own, but its parameter hands the question to its parent, so
    // the tool tip comes from "tipped" while the hover stays on the child.
    EXPECT_EQ(tipped.Get(), window->GetTooltipControl().Get());
    window->SetHoverControl(own);
    EXPECT_EQ(own.Get(), window->GetHoverControl().Get());
    // "own" has neither a text nor the parameter. Having a parent with a tool tip is not enough.
    EXPECT_FALSE(window->GetTooltipControl());

    // While a control holds the capture, every other control counts as none.
    window->SetCapture(own);
    window->SetHoverControl(inherits);
    EXPECT_FALSE(window->GetHoverControl());
    window->SetHoverControl(own);
    EXPECT_EQ(own.Get(), window->GetHoverControl().Get());
    // A null control is an error here, not a way to give up the capture.
    EXPECT_EQ(E_INVALIDARG, window->SetCapture(nullptr));

    // Starts away from zero so that the checks below prove the call wrote to it, even though no
    // control was found.
    PointT<int32_t> local(5, 5);
    RCPtr<LRootWindow> empty = LRootWindow::Create(nullptr, &fake);
    EXPECT_FALSE(empty->GetControlAtPoint(PointT<int32_t>(1, 1), local, true));
    EXPECT_EQ(0, local.x);
    EXPECT_EQ(0, local.y);
}

// ---------------------------------------------------------------------------
// Re-applying a descriptor

const std::string kTwoSkins = Skin("one", Sub("top", Sub("a", Sub("a1")) + Sub("b", Sub("b1")) + Sub("c"), "Z_Order=\"1\"")) +
                              Skin("two", Sub("top", Sub("c", "", "Z_Order=\"4\"") + Sub("a", Sub("a1") + Sub("a2")) +
                                                         Sub("d") + Sub("c"),
                                              "Z_Order=\"2\""));

TEST(ReapplyTest, ChildrenAreKeptByNameInTheNewOrder)
{
    Fixture fixture(kTwoSkins);
    ASSERT_EQ(S_OK, fixture.loadResult);
    // The tree is built from the first skin: a with a1, b with b1, and c. The switch to index 1
    // comes later.
    RCPtr<LControl> top = fixture.Create(u"top");
    RCPtr<LControl> a = Child(top, u"a");
    RCPtr<LControl> a1 = Child(a, u"a1");
    RCPtr<LControl> c = Child(top, u"c");
    // Taken with the full tree alive. The test holds no pointer to "b" or "b1", so their removal
    // frees them and shows up as two fewer.
    const int64_t before = LControl::GetLiveCount();
    TestControl::Journal().clear();

    fixture.factory->SetCurrentSkinIndex(1);
    EXPECT_EQ(S_OK, fixture.factory->ApplySkinToControl(top));

    // The same objects, in the new descriptor's order; nothing is created
    // for "d" or for the second "c", nor for "a2".
    EXPECT_EQ(u"c,a", ChildNames(*top));
    EXPECT_EQ(a.Get(), Child(top, u"a").Get());
    EXPECT_EQ(c.Get(), Child(top, u"c").Get());
    EXPECT_EQ(a1.Get(), Child(a, u"a1").Get());
    EXPECT_EQ(u"a1", ChildNames(*a));
    // The new layouts.
    EXPECT_EQ(2, top->GetLayout()->GetZOrder());
    // Skin "two" declares "c" twice, and only the first has a Z order. The value 4 shows that the
    // first declaration was matched.
    EXPECT_EQ(4, c->GetLayout()->GetZOrder());
    // Compares addresses: the control must point to the descriptor object held by the second skin,
    // not merely to one with equal values.
    EXPECT_EQ(fixture.factory->GetSkinSet().GetItem(1)->GetChildren().GetItem(0).Get(), top->GetDescriptor().Get());
    // "b" and "b1" are gone; PostInitialize ran again for the re-applied ones.
    EXPECT_EQ(before - 2, LControl::GetLiveCount());
    const auto& journal = TestControl::Journal();
    EXPECT_NE(journal.end(), std::find(journal.begin(), journal.end(), u"PostInitialize top"));
    EXPECT_NE(journal.end(), std::find(journal.begin(), journal.end(), u"PostInitialize a1"));
    EXPECT_EQ(journal.end(), std::find(journal.begin(), journal.end(), u"Initialize a"));
}

TEST(ReapplyTest, UnmatchedChildrenLeaveTheTreeLikeRemovedChildren)
{
    // "b1" gets a tool tip text so that hovering over it also makes it the window's tool tip
    // control.
    const std::u16string strings =
        u"<StringTable ID=\"Test.Control|b1\"><String ID=\"TOOLTIP\"><Locale LCID=\"9\">Tip</Locale>"
        u"</String></StringTable>";
    Fixture fixture(kTwoSkins, strings);
    FakeWindow fake;
    RCPtr<LRootWindow> window = LRootWindow::Create(nullptr, &fake);
    window->SetRootControlByName(WideString(u"top"));
    RCPtr<LControl> top = window->GetRootControl();
    ASSERT_TRUE(top);
    RCPtr<LControl> b = Child(top, u"b");
    RCPtr<LControl> b1 = Child(b, u"b1");

    // The leaving subtree holds idle ticks and every reference the window
    // keeps: focus, saved focus, hover, tool tip and capture.
    ASSERT_EQ(S_OK, b->RequestIdleTicks());
    ASSERT_EQ(S_OK, b1->RequestIdleTicks());
    ASSERT_TRUE(window->HasClient(b.Get()));
    // The order fills both focus slots from the leaving subtree: "b1" gets the focus, saving moves
    // it to the saved slot, and "b" then takes the free one.
    window->SetFocusControl(b1);
    window->SaveAndClearFocus();
    window->SetFocusControl(b);
    window->SetHoverControl(b1);
    ASSERT_EQ(b1.Get(), window->GetTooltipControl().Get());
    window->SetCapture(b1);

    fixture.factory->SetCurrentSkinIndex(1);
    // Skin "two" has no "b", so "b" leaves together with its child. The local pointers keep both
    // alive, which allows their state to be checked afterwards.
    ASSERT_EQ(S_OK, fixture.factory->ApplySkinToControl(top));

    EXPECT_FALSE(b->GetParent());
    EXPECT_FALSE(b->GetRootWindow());
    EXPECT_FALSE(window->GetFocusControl());
    EXPECT_FALSE(window->GetSavedFocusControl());
    EXPECT_FALSE(window->GetHoverControl());
    EXPECT_FALSE(window->GetTooltipControl());
    EXPECT_FALSE(window->GetCaptureControl());
    EXPECT_FALSE(window->HasClient(b.Get()));
    EXPECT_FALSE(window->HasClient(b1.Get()));
    // Being dropped by a new descriptor resets the request count. Detach behaves differently and
    // keeps it, as the next test shows.
    EXPECT_EQ(0, b->GetIdleTickRequests());
    EXPECT_FALSE(b->IsVisible());

    // Nothing but the test holds the left controls now.
    const int64_t alive = LControl::GetLiveCount();
    b1 = nullptr;
    b = nullptr;
    EXPECT_EQ(alive - 2, LControl::GetLiveCount());
}

TEST(ReapplyTest, DetachingAChildMakesTheWindowForgetItsSubtree)
{
    Fixture fixture(Skin("main", Sub("top", Sub("a", Sub("a1")) + Sub("keep"))));
    FakeWindow fake;
    RCPtr<LRootWindow> window = LRootWindow::Create(nullptr, &fake);
    window->SetRootControlByName(WideString(u"top"));
    RCPtr<LControl> top = window->GetRootControl();
    RCPtr<LControl> a = Child(top, u"a");
    RCPtr<LControl> a1 = Child(a, u"a1");
    RCPtr<LControl> keep = Child(top, u"keep");
    ASSERT_EQ(S_OK, a1->RequestIdleTicks());
    window->SetFocusControl(a1);
    // The hover is placed outside the subtree being detached, so the test can see that the window
    // forgets that subtree and nothing else.
    window->SetHoverControl(keep);

    EXPECT_EQ(S_OK, a->Detach());
    // Hiding the subtree moved the focus out of it, to its sibling.
    EXPECT_NE(a1.Get(), window->GetFocusControl().Get());
    EXPECT_EQ(keep.Get(), window->GetFocusControl().Get());
    EXPECT_EQ(keep.Get(), window->GetHoverControl().Get());
    EXPECT_FALSE(window->HasClient(a1.Get()));
    // The request stays counted: attaching the subtree to a window later
    // registers it again.
    EXPECT_EQ(1, a1->GetIdleTickRequests());
    // Allowed because "a" has no parent after Detach. The call was made on "a", yet "a1" below it
    // is registered again because its count is still 1.
    EXPECT_EQ(S_OK, a->SetRootWindow(window));
    EXPECT_TRUE(window->HasClient(a1.Get()));
    // "a" was attached directly and is not the window's root control, so the test takes it off
    // again itself.
    a->Detach();
}

// ---------------------------------------------------------------------------
// Idle ticks and deferred removals

TEST(IdleTickTest, RegistrationLivesWhileRequestsAreOutstanding)
{
    Fixture fixture(Skin("main", Sub("top", Sub("ticker"))));
    FakeWindow fake;
    RCPtr<LRootWindow> window = LRootWindow::Create(nullptr, &fake);
    window->SetRootControlByName(WideString(u"top"));
    RCPtr<LControl> ticker = Child(window->GetRootControl(), u"ticker");

    EXPECT_EQ(S_OK, ticker->RequestIdleTicks());
    EXPECT_EQ(S_OK, ticker->RequestIdleTicks());
    // Requests are counted: two requests less one release leave one outstanding, so the control
    // stays registered with the window.
    EXPECT_EQ(S_OK, ticker->ReleaseIdleTicks());
    EXPECT_TRUE(window->HasClient(ticker.Get()));
    TestControl::Journal().clear();
    // Runs an idle pass. One entry is expected: "top" never asked for ticks, and "ticker" is
    // called once per pass.
    window->ProcessQueuedInput(true);
    const std::vector<std::u16string> idle = {u"Idle ticker"};
    EXPECT_EQ(idle, TestControl::Journal());

    EXPECT_EQ(S_OK, ticker->ReleaseIdleTicks());
    EXPECT_FALSE(window->HasClient(ticker.Get()));
    // A release without a matching request fails and leaves the count at 0. If it went to -1, the
    // next request would not register the control.
    EXPECT_EQ(E_FAIL, ticker->ReleaseIdleTicks());
    EXPECT_EQ(0, ticker->GetIdleTickRequests());
    TestControl::Journal().clear();
    window->ProcessQueuedInput(true);
    EXPECT_TRUE(TestControl::Journal().empty());
}

TEST(IdleTickTest, DeferredRemovalHappensOnTheNextIdlePass)
{
    Fixture fixture(Skin("main", Sub("top", Sub("popup") + Sub("other"))));
    FakeWindow fake;
    RCPtr<LRootWindow> window = LRootWindow::Create(nullptr, &fake);
    window->SetRootControlByName(WideString(u"top"));
    RCPtr<LControl> top = window->GetRootControl();
    RCPtr<LControl> popup = Child(top, u"popup");
    RCPtr<LControl> stranger = Make(nullptr, u"stranger");

    EXPECT_EQ(E_INVALIDARG, top->DeferRemoveChild(stranger));
    EXPECT_EQ(E_INVALIDARG, top->DeferRemoveChild(nullptr));
    EXPECT_EQ(S_OK, top->DeferRemoveChild(popup));
    // The child stays in the list until the idle pass but is hidden at once. "top" has asked for
    // one idle tick on its own behalf, which is what gets the removal done.
    EXPECT_EQ(u"popup,other", ChildNames(*top));
    EXPECT_FALSE(popup->GetLayout()->IsVisible());
    EXPECT_EQ(1, top->GetIdleTickRequests());

    // The pass removes the child and gives the request back, so "top" is no longer registered.
    // This cannot depend on LControl::OnIdle, because TestControl overrides it without calling the
    // base.
    window->ProcessQueuedInput(true);
    EXPECT_EQ(u"other", ChildNames(*top));
    EXPECT_EQ(0, top->GetIdleTickRequests());
    EXPECT_FALSE(window->HasClient(top.Get()));
}

TEST(IdleTickTest, NewChildFlushesThePendingRemovalsFirst)
{
    Fixture fixture(Skin("main", Sub("top", Sub("popup"))));
    RCPtr<LControl> top = fixture.Create(u"top");
    RCPtr<LControl> popup = Child(top, u"popup");
    // There is no window here, so no idle pass can carry out the removal; it stays pending until
    // something else triggers it.
    top->DeferRemoveChild(popup);
    // The new control has the name of the hidden one. Unless the pending removal were carried out
    // first, it would be refused as a duplicate and end up without a parent.
    Make(top, u"popup");
    EXPECT_EQ(u"popup", ChildNames(*top));
    EXPECT_NE(popup.Get(), Child(top, u"popup").Get());
    // Leaves a removal pending at the end of the test, so the tree is also torn down in that
    // state.
    EXPECT_EQ(S_OK, top->DeferRemoveChild(Child(top, u"popup")));
}

// ---------------------------------------------------------------------------
// Teardown

std::string WideTree(int branches, int leaves)
{
    // Makes 1 + branches * (1 + leaves) controls. Leaf names repeat from branch to branch, which
    // is allowed because names need to be unique only among siblings. Leaves 0, 3, 6 and so on are
    // unclipped.
    std::string controls;
    for (int i = 0; i < branches; ++i)
    {
        std::string leafControls;
        for (int j = 0; j < leaves; ++j)
            leafControls += Sub("leaf" + std::to_string(j), "", j % 3 == 0 ? "ClipToParent=\"False\"" : "");
        controls += Sub("branch" + std::to_string(i), leafControls);
    }
    return Skin("main", Sub("top", controls));
}

TEST(TeardownTest, ReleasingTheTopControlFreesATreeOf9000Controls)
{
    // Local hot keys make every "leaf1" listen to its parent, so the tree
    // holds registration cycles as well as parent links.
    const std::u16string strings =
        u"<StringTable ID=\"Test.Control|leaf1\"><String ID=\"LHK.NID_X\"><Locale LCID=\"9\">VKEY_X</Locale>"
        u"</String></StringTable>";
    Fixture fixture(WideTree(30, 299), strings);
    ASSERT_EQ(S_OK, fixture.loadResult);
    // Both counts are taken before the tree exists, so they must return to exactly these values.
    const int64_t before = LControl::GetLiveCount();
    const std::size_t distributors = GetRegisteredDistributorCount();
    {
        // The inner block ends the life of the local pointers, so the counts after it are read
        // once the tree has been released.
        RCPtr<LControl> top = fixture.Create(u"top");
        ASSERT_TRUE(top);
        // 30 branches of 1 + 299 controls make 9000, plus "top". Of the 299 leaves, numbers 0, 3
        // up to 297 are unclipped, which is 100 per branch.
        EXPECT_EQ(before + 9001, LControl::GetLiveCount());
        EXPECT_EQ(30 * 100, top->GetUnclippedDescendants());
        RCPtr<LControl> branch = Child(top, u"branch7");
        // Confirms that the registration between a leaf and its branch really exists; otherwise
        // the teardown would pass without having met a cycle.
        ASSERT_TRUE(
            Child(branch, u"leaf1")->GetNotificationHandler()->HasHandler(branch.Get(), NID_SIBLING_KEY));
        Child(branch, u"leaf2")->GetMenuItemUpdater();
    }
    EXPECT_EQ(before, LControl::GetLiveCount());
    EXPECT_EQ(distributors, GetRegisteredDistributorCount());
}

TEST(TeardownTest, ReleasingTheWindowFreesItsTree)
{
    Fixture fixture(WideTree(10, 50));
    const int64_t before = LControl::GetLiveCount();
    FakeWindow fake;
    {
        RCPtr<LRootWindow> window = LRootWindow::Create(nullptr, &fake);
        window->SetRootControlByName(WideString(u"top"));
        RCPtr<LControl> leaf = Child(Child(window->GetRootControl(), u"branch3"), u"leaf4");
        // The idle registration and the focus tie the window and the leaf together. Neither may
        // keep the tree alive once the window is released.
        leaf->RequestIdleTicks();
        window->SetFocusControl(leaf);
        // 10 branches of 1 + 50 controls, plus "top".
        EXPECT_EQ(before + 511, LControl::GetLiveCount());
    }
    EXPECT_EQ(before, LControl::GetLiveCount());
}

TEST(TeardownTest, TreeAtTheReadersDepthLimitTearsDown)
{
    std::string controls;
    // Builds from the inside out: each round wraps what exists so far, so level0 is wrapped last
    // and becomes the outermost control.
    for (int depth = LControlFactory::kMaxControlDepth - 1; depth >= 0; --depth)
        controls = Sub("level" + std::to_string(depth), controls);
    Fixture fixture(Skin("main", controls));
    // A document nested exactly to the limit must still load, so the teardown below works on the
    // deepest chain tested here.
    ASSERT_EQ(S_OK, fixture.loadResult);
    const int64_t before = LControl::GetLiveCount();
    {
        RCPtr<LControl> top = fixture.Create(u"level0");
        ASSERT_TRUE(top);
        EXPECT_EQ(before + LControlFactory::kMaxControlDepth, LControl::GetLiveCount());
        // The array holds references to the controls, so it has to be gone before the live count
        // is compared; the block takes care of that.
        RCPtrArray<LControl> all;
        EXPECT_EQ(LControlFactory::kMaxControlDepth - 1, top->GetDescendants(all));
        // In a single chain with parents listed before children, the last entry is the deepest
        // control.
        const RCPtr<LControl>& deepest = all.GetItem(unsigned(all.GetCount() - 1));
        EXPECT_EQ(top.Get(), deepest->GetTopLevelControl().Get());
    }
    EXPECT_EQ(before, LControl::GetLiveCount());
}

// ---------------------------------------------------------------------------
// Values and the value notification

class ValueListener : public LNotificationClient
{
public:
    // Pairs of the normalized value and its mapped value, in the order they arrive.
    std::vector<std::pair<double, double>> values;
    int Handle(const RCPtr<LNotificationDistributor>&, const RCPtr<LNotification>& notification)
    {
        // The parameter is used without a null check, so this listener should be registered only
        // for notifications that carry an LValueParam, such as NID_VALUE_CHANGE.
        const RCPtr<LValueParam> param = notification->GetParameterAs<LValueParam>();
        values.emplace_back(param->value, param->mapped);
        return 0;
    }
    int ReceiveNotification(const RCPtr<LNotificationDistributor>& sender,
                            const RCPtr<LNotification>& notification) override
    {
        return Handle(sender, notification);
    }
};

TEST(ControlValueTest, SetValueClampsAndAnnouncesChangesOnly)
{
    Fixture fixture(Skin("main", ""));
    RCPtr<LControl> control = Make(nullptr, u"knob");
    RCPtr<ValueListener> listener(new ValueListener());
    // Registered before the range is set. The total of two entries below therefore also shows that
    // SetValueRange announced nothing here.
    listener->RegisterNotification(control, NID_VALUE_CHANGE);
    EXPECT_EQ(S_OK, control->SetValueRange(20, 20000, 1));
    EXPECT_EQ(1.0, control->SetValue(1.5));
    // 2 is clamped to 1, which the control already has, so nothing is sent. The two entries come
    // from 1.5, clamped to 1, and -3, clamped to 0.
    EXPECT_EQ(1.0, control->SetValue(2));
    EXPECT_EQ(0.0, control->SetValue(-3));
    ASSERT_EQ(2u, listener->values.size());
    EXPECT_EQ(1.0, listener->values[0].first);
    EXPECT_DOUBLE_EQ(20000.0, listener->values[0].second);
    EXPECT_DOUBLE_EQ(20.0, listener->values[1].second);
    // Mode 1 is logarithmic: 20 * (20000 / 20)^0.5 is 20 * 31.62, or about 632.46, where a linear
    // range would give 10010.
    EXPECT_NEAR(632.4555320336759, control->GetMappedValue(0.5), 1e-9);
    EXPECT_NEAR(0.5, control->GetNormalizedValue(control->GetMappedValue(0.5)), 1e-12);
    listener->UnregisterAllNotifications();
}

TEST(ControlValueTest, RangesAndMappings)
{
    Fixture fixture(Skin("main", ""));
    RCPtr<LControl> control = Make(nullptr, u"c");
    // No range has been set yet, and both directions then answer 0.
    EXPECT_EQ(0.0, control->GetMappedValue(0.7));
    EXPECT_EQ(0.0, control->GetNormalizedValue(5));
    // A logarithmic range needs the ratio of its ends, so 0 is refused as a bound. Mode 2 is
    // refused even with valid ends, and the mode stays 0 after both failures.
    EXPECT_EQ(E_INVALIDARG, control->SetValueRange(0, 10, 1));
    EXPECT_EQ(E_INVALIDARG, control->SetValueRange(1, 10, 2));
    EXPECT_EQ(0, control->GetRangeMode());
    // A range may run downwards: 0 maps to 10 and 1 maps to 0. So 2 normalizes to (2 - 10) / (0 -
    // 10) = 0.8, and 0.8 maps back to 2.
    EXPECT_EQ(S_OK, control->SetValueRange(10, 0, 0));
    EXPECT_DOUBLE_EQ(0.8, control->GetNormalizedValue(2));
    EXPECT_DOUBLE_EQ(2.0, control->GetMappedValue(0.8));
    // The formula gives (-5 - 10) / (0 - 10) = 1.5, which is clamped to 1.
    EXPECT_DOUBLE_EQ(1.0, control->GetNormalizedValue(-5));
}

} // namespace
