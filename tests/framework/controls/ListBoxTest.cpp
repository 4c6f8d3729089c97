// The list box: its item store, the selection with anchor and current index,
// sorting and searching, items from a string table, and the rows that show
// the items.
#include "ListBoxTestSupport.h"

#include "framework/skin/StringTable.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace SV_TEST_LOCAL
{

using namespace SV;
using ListBoxTest::Counter;
using ListBoxTest::Fill;
using ListBoxTest::Scene;
using ListBoxTest::Selected;
using ListBoxTest::Texts;
using ListBoxTest::W;

// A list whose store refuses new records once it holds `limit`.
class LimitedListBox : public LListBox
{
public:
    LimitedListBox(const RCPtr<LControl>& parent, const WideString& name) : LListBox(parent, name) {}

    // SetItemCount makes its records through this virtual call. With `limit` 3, three calls pass
    // on to the base; the fourth finds a count of 3 and fails before the store is touched, so the
    // records already made stay.
    SVRESULT InsertItemRecord(int32_t index) override
    {
        if (GetItemCount() >= limit)
            return E_FAIL;
        return LListBox::InsertItemRecord(index);
    }

    // The scene creates the list through a factory with a fixed signature, so the limit cannot be
    // a constructor argument. It starts far above what the tests ask for and is lowered once the
    // scene stands.
    int32_t limit = 1 << 30;

protected:
    ~LimitedListBox() override = default;
};

// A list whose items in `unselectable` the keyboard passes over.
class SkippingListBox : public LListBox
{
public:
    SkippingListBox(const RCPtr<LControl>& parent, const WideString& name) : LListBox(parent, name) {}

    // The entries are indices, not texts, so they do not follow an item that an insertion, removal
    // or sort moves. Set them after the list is filled.
    bool IsItemSelectable(int32_t index) override
    {
        return std::find(unselectable.begin(), unselectable.end(), index) == unselectable.end();
    }

    std::vector<int32_t> unselectable;

protected:
    ~SkippingListBox() override = default;
};

// A scene with one list (rows 20 high in a view of 200 x 117 with bars of
// 17: 100 pixels of rows) and a counter of its notifications.
// The list is the test skin's "listScene"; create makes its list (a test's
// derived class).
struct ListScene
{
    // Registers `create` under the class name "Framework.ListBox", so the same skin scene builds
    // either the plain list or a test's derived one. Tests that need the derived members cast
    // `list` back with dynamic_cast.
    explicit ListScene(ControlCreateFunction create = &CreateListBox,
                       const char16_t* sceneName = u"listScene")
        : scene(sceneName, {{u"Framework.ListBox", create}}), list(scene.List()), counter(Counter::Create())
    {
        // A constructor cannot use the fatal ASSERT macros, which return from the function. A
        // missing list is therefore passed over here and left for the test to detect.
        if (list)
        {
            counter->RegisterNotification(RCPtr<LNotificationDistributor>(list.Get()), NID_SELECTION_CHANGE);
            counter->RegisterNotification(RCPtr<LNotificationDistributor>(list.Get()), NID_ITEM_ACTIVATED);
        }
    }
    // Runs before any member is destroyed, so the counter drops its registrations while the list
    // and the scene still exist.
    ~ListScene() { counter->UnregisterAllNotifications(); }

    // The total since the scene was made, not since the last call. A test either follows the
    // running total or takes the value before a step and compares with it.
    int Changes() const { return counter->Count("NID_SELECTION_CHANGE"); }

    // The order of these members matters: `list` is initialised from `scene`, and members are
    // destroyed in reverse, so the references to the list go before the scene that built it.
    ListBoxTest::SkinScene scene;
    RCPtr<LListBox> list;
    RCPtr<Counter> counter;
};

TEST(ListBoxTest, SetItemCountGrowsAndShrinksAndNeverReportsAShortFillAsSuccess)
{
    ListScene s;
    // ASSERT_TRUE leaves the test on failure, so the next line never dereferences a null pointer.
    ASSERT_TRUE(s.list);
    LListBox& list = *s.list;
    EXPECT_EQ(5, list.SetItemCount(5));
    EXPECT_EQ(5, list.GetItemCount());
    // Texts joins the item texts with bars, so five empty items show as four bars. This proves the
    // new records carry no text.
    EXPECT_EQ("||||", Texts(list));
    EXPECT_EQ(5, list.SetItemCount(5));
    EXPECT_EQ(2, list.SetItemCount(2));
    EXPECT_EQ(2, list.GetItemCount());
    // Filling and shrinking run as a bulk change. The flag has to be down again after each call,
    // otherwise the list would still count as being in the middle of one.
    EXPECT_FALSE(list.IsBulkChange());
    // A negative count is refused and removes nothing.
    EXPECT_EQ(E_INVALIDARG, list.SetItemCount(-1));
    // INT32_MIN has no positive counterpart in 32 bits, so code that negated the count before
    // checking it would overflow here.
    EXPECT_EQ(E_INVALIDARG, list.SetItemCount(INT32_MIN));
    EXPECT_EQ(2, list.GetItemCount());
    EXPECT_EQ(0, list.SetItemCount(0));
    EXPECT_EQ(0, list.GetItemCount());

    // A store that stops making records: the count reached, negated, and a
    // failure too when not one item could be made.
    struct Case
    {
        int32_t limit, wanted;
        SVRESULT result;
        int32_t count;
    };
    // With limit 3 and 5 wanted, three items are made and the result is -3. With limit 0 the
    // negated count would be 0, which reads as success, hence E_FAIL. Limit 4 with 4 wanted is the
    // edge where the store is just large enough.
    for (const Case& c : {Case{3, 5, -3, 3}, Case{0, 4, E_FAIL, 0}, Case{4, 4, 4, 4}})
    {
        ListScene limited(&CreateControlOfClass<LimitedListBox>);
        auto* store = dynamic_cast<LimitedListBox*>(limited.list.Get());
        ASSERT_NE(nullptr, store);
        store->limit = c.limit;
        const SVRESULT result = store->SetItemCount(c.wanted);
        EXPECT_EQ(c.result, result) << c.limit << " " << c.wanted;
        EXPECT_EQ(c.count, store->GetItemCount());
        // The bulk change must also end on the path where a record could not be made.
        EXPECT_FALSE(store->IsBulkChange());
    }
}

TEST(ListBoxTest, TheStoreGivesTheEmptyRecordOutOfRange)
{
    ListScene s;
    LListBox& list = *s.list;
    Fill(list, {"a", "b"});
    // With two items, 2 is the last index an insertion accepts, as it appends; 3 would leave a
    // gap.
    EXPECT_EQ(E_INVALIDARG, list.InsertItem(3, MakeTextItem(W("x"))));
    EXPECT_EQ(E_INVALIDARG, list.InsertItem(-1, MakeTextItem(W("x"))));
    // A null object is a valid item: it takes a place in the list and shows an empty text, so the
    // list now has three items.
    EXPECT_EQ(1, list.InsertItem(1, RCPtr<LRefCountedObject>()));
    EXPECT_EQ("a||b", Texts(list));
    // Index 3 is the first one past the end now that the null item has been added, so it checks
    // the exact boundary; 1000 checks a far one.
    for (int32_t index : {-1, 3, 1000})
    {
        EXPECT_TRUE(list.GetItemText(index).IsEmpty());
        EXPECT_EQ(0.0, list.GetItemValue(index));
        EXPECT_FALSE(list.IsItemSelected(index));
        EXPECT_FALSE(list.SetItemMarked(index, true));
        EXPECT_FALSE(list.SetItemSeparator(index, true));
        EXPECT_FALSE(list.IsItemMarked(index));
        EXPECT_EQ(E_INVALIDARG, list.RemoveItem(index));
        EXPECT_EQ(E_INVALIDARG, list.SetItemHidden(index, true));
        // Unlike RemoveItem and SetItemHidden, this call answers S_OK out of range. The selected
        // count of 0 after the loop shows that the value 1.0, which would select an item, had no
        // effect.
        EXPECT_EQ(S_OK, list.SetItemValue(index, 1.0));
    }
    EXPECT_EQ(0, list.GetSelectedCount());
    // The last valid index is accepted, so the refusals above come from the range and not from
    // marking as such.
    EXPECT_TRUE(list.SetItemMarked(2, true));
    EXPECT_TRUE(list.IsItemMarked(2));
    EXPECT_EQ(3, list.GetItemCount());
}

TEST(ListBoxTest, RangeSelectionSetsAnchorAndCurrentAndNotifiesOnce)
{
    ListScene s;
    LListBox& list = *s.list;
    Fill(list, {"a", "b", "c", "d", "e", "f"});
    EXPECT_EQ(-1, list.GetAnchorIndex());
    EXPECT_EQ(-1, list.GetCurrentIndex());

    // The first argument becomes the anchor and the second the current index, so a range may run
    // backwards. The result is the first index: here 4 is also the number of items selected, but
    // the next call returns 2 for a single item.
    EXPECT_EQ(4, list.SelectItems(4, 1, true));
    EXPECT_EQ("1,2,3,4", Selected(list));
    EXPECT_EQ(4, list.GetSelectedCount());
    EXPECT_EQ(4, list.GetAnchorIndex());
    EXPECT_EQ(1, list.GetCurrentIndex());
    EXPECT_EQ(1, s.Changes());

    // Exclusive: the items outside the range go.
    EXPECT_EQ(2, list.SelectItems(2, -1, true));
    EXPECT_EQ("2", Selected(list));
    EXPECT_EQ(2, s.Changes());
    // The only selected item again: nothing changes, no notification, the
    // anchor stays.
    list.SelectItems(2, 4, false);
    EXPECT_EQ("2,3,4", Selected(list));
    EXPECT_EQ(3, s.Changes());
    EXPECT_EQ(2, list.GetAnchorIndex());
    EXPECT_EQ(4, list.GetCurrentIndex());
    // Item 3 is already selected, so the additive call changes nothing: the count of notifications
    // stays at 3 and the anchor at 2.
    list.SelectItems(3, -1, false);
    EXPECT_EQ(2, list.GetAnchorIndex());
    EXPECT_EQ(3, s.Changes());
    // The first call replaces 2,3,4 by 5 and notifies; the second finds 5 as the only selected
    // item and stays silent. That makes one more change, 4 in all, for the two calls.
    list.SelectItems(5, -1, true);
    list.SelectItems(5, -1, true);
    EXPECT_EQ("5", Selected(list));
    EXPECT_EQ(4, s.Changes());

    // Out of range first; last beyond the end stops at the last item.
    EXPECT_EQ(E_INVALIDARG, list.SelectItems(6, 0, true));
    EXPECT_EQ(E_INVALIDARG, list.SelectItems(-1, 0, true));
    // The last index 99 is cut to 5, so items 3 to 5 are selected and the current index is 5, not
    // 99.
    EXPECT_EQ(3, list.SelectItems(3, 99, true));
    EXPECT_EQ("3,4,5", Selected(list));
    EXPECT_EQ(5, list.GetCurrentIndex());

    list.ClearSelection();
    EXPECT_EQ("", Selected(list));
    EXPECT_EQ(0, list.GetSelectedCount());
    EXPECT_EQ(-1, list.GetAnchorIndex());
    EXPECT_EQ(-1, list.GetCurrentIndex());
    EXPECT_EQ(6, s.Changes());
    // Clearing an empty selection is no change, so the total stays at 6.
    list.ClearSelection();
    EXPECT_EQ(6, s.Changes());
}

TEST(ListBoxTest, DeselectingMovesTheCurrentAndAnchorToASelectedNeighbour)
{
    struct Case
    {
        int32_t first, last; // the additive range selected
        int32_t deselect;
        int32_t anchor, current;
        const char* selected;
    };
    const Case cases[] = {
        {2, 4, 4, 2, 3, "2,3"}, // current: the previous item
        {4, 2, 2, 4, 3, "3,4"}, // current: the next item
        {2, 4, 2, 3, 4, "3,4"}, // the anchor: the next item
        {4, 2, 4, 3, 2, "2,3"}, // the anchor: the previous item
        {3, 3, 3, -1, -1, ""},  // nothing stays selected
    };
    for (const Case& c : cases)
    {
        ListScene s;
        LListBox& list = *s.list;
        Fill(list, {"a", "b", "c", "d", "e", "f"});
        list.SelectItems(c.first, c.last, false);
        const int before = s.Changes();
        // Traced for the first case: 2 to 4 are selected with anchor 2 and current 4. Deselecting
        // 4 finds 3 selected beside it, so the current index becomes 3 and the anchor, whose item
        // is still selected, stays at 2.
        EXPECT_EQ(S_OK, list.DeselectItem(c.deselect));
        EXPECT_EQ(c.anchor, list.GetAnchorIndex()) << c.first << c.last << c.deselect;
        EXPECT_EQ(c.current, list.GetCurrentIndex()) << c.first << c.last << c.deselect;
        EXPECT_EQ(c.selected, Selected(list));
        EXPECT_EQ(before + 1, s.Changes());
        // The item is no longer selected, so the answer is 1 for nothing done. Index 99 gets the
        // same answer rather than E_INVALIDARG, and neither call notifies.
        EXPECT_EQ(1, list.DeselectItem(c.deselect));
        EXPECT_EQ(1, list.DeselectItem(99));
        EXPECT_EQ(before + 1, s.Changes());
    }
    {
        // A lone current item far from the anchor: the current goes to the
        // anchor.
        ListScene s;
        LListBox& list = *s.list;
        Fill(list, {"a", "b", "c", "d", "e", "f"});
        // The value is the selection state: 1.0 selects item 0 without a call to SelectItems, as
        // the assertion on "0,1,5" confirms.
        list.SetItemValue(0, 1.0);
        list.SelectItems(5, -1, false);
        list.SelectItems(1, -1, false);
        ASSERT_EQ("0,1,5", Selected(list));
        list.SelectItems(5, 5, false);
        // Additive on a selected single item only scrolls: anchor 1 stays.
        ASSERT_EQ(1, list.GetAnchorIndex());
        ASSERT_EQ(1, list.GetCurrentIndex());
        // Anchor and current both stand on 1. Item 0 is selected and next to it, so both move
        // there and not to item 5, which is selected too but further away.
        list.DeselectItem(1);
        EXPECT_EQ(0, list.GetAnchorIndex());
        EXPECT_EQ(0, list.GetCurrentIndex());
    }
}

TEST(ListBoxTest, RemovingItemsRepairsTheAnchorAndCurrentIndex)
{
    struct Case
    {
        int32_t first, last, remove;
        int32_t anchor, current;
    };
    // Removing item 0 shifts anchor 2 and current 4 down to 1 and 3. Removing an item strictly
    // between them resets both to -1, whichever of the two is the lower.
    const Case cases[] = {
        {2, 4, 0, 1, 3},   // before both: both move down
        {2, 4, 5, 2, 4},   // after both: both stay
        {2, 4, 3, -1, -1}, // between them
        {4, 2, 3, -1, -1}, // between them, the other way round
        {3, 3, 3, -1, -1}, // the selected item itself
    };
    for (const Case& c : cases)
    {
        ListScene s;
        LListBox& list = *s.list;
        Fill(list, {"a", "b", "c", "d", "e", "f"});
        list.SelectItems(c.first, c.last, true);
        // The result is the number of items left, 6 - 1 = 5, not a status code.
        EXPECT_EQ(5, list.RemoveItem(c.remove));
        EXPECT_EQ(c.anchor, list.GetAnchorIndex()) << c.first << c.last << c.remove;
        EXPECT_EQ(c.current, list.GetCurrentIndex()) << c.first << c.last << c.remove;
        // The count and the list of selected indices are asked for separately and must agree after
        // each removal, also where anchor and current were reset.
        EXPECT_EQ(int32_t(list.GetSelectedIndices().size()), list.GetSelectedCount());
    }
    ListScene s;
    LListBox& list = *s.list;
    Fill(list, {"a", "b", "c"});
    list.SelectItems(1, -1, true);
    const int before = s.Changes();
    EXPECT_EQ(2, list.RemoveItem(1));
    EXPECT_EQ("a|c", Texts(list));
    EXPECT_EQ(0, list.GetSelectedCount());
    // Taking out the selected item changes the selection, so the removal itself notifies, exactly
    // once.
    EXPECT_EQ(before + 1, s.Changes());
    EXPECT_EQ(S_OK, list.RemoveAllItems());
    EXPECT_EQ(0, list.GetItemCount());
    // The list is already empty, so the answer is 1 for nothing done instead of S_OK.
    EXPECT_EQ(1, list.RemoveAllItems());
}

TEST(ListBoxTest, InsertingItemsMovesTheAnchorAndCurrentIndexWithTheirItems)
{
    struct Case
    {
        int32_t first, last, insert;
        int32_t anchor, current;
        const char* selected;
    };
    // Indices at or above the insertion point move up by one. Inserting at 3 into the selected 2
    // to 4 turns them into 2,4,5: the new item lands inside the range but is not selected.
    const Case cases[] = {
        {2, 4, 0, 3, 5, "3,4,5"}, // before both: both move up
        {2, 4, 2, 3, 5, "3,4,5"}, // at the anchor: its item moves on
        {2, 4, 3, 2, 5, "2,4,5"}, // between them: only the current moves
        {4, 2, 3, 5, 2, "2,4,5"}, // between them, the other way round
        {2, 4, 5, 2, 4, "2,3,4"}, // after both: both stay
        {2, 4, 6, 2, 4, "2,3,4"}, // appended
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.first) + " " + std::to_string(c.last) + " " + std::to_string(c.insert));
        ListScene s;
        LListBox& list = *s.list;
        Fill(list, {"a", "b", "c", "d", "e", "f"});
        list.SelectItems(c.first, c.last, false);
        const auto text = [&list](int32_t i)
        { return ListBoxTest::Narrow(std::u16string_view(list.GetItemText(i).GetData())); };
        // The texts are read before the insertion, because afterwards the same index may name
        // another item. Equal texts later prove that anchor and current still point to the same
        // items, for instance "c" and "e" when 2 to 4 are selected.
        const std::string anchorText = text(list.GetAnchorIndex());
        const std::string currentText = text(list.GetCurrentIndex());
        EXPECT_EQ(c.insert, list.InsertItem(c.insert, MakeTextItem(W("new"))));
        EXPECT_EQ(c.anchor, list.GetAnchorIndex());
        EXPECT_EQ(c.current, list.GetCurrentIndex());
        EXPECT_EQ(anchorText, text(list.GetAnchorIndex()));
        EXPECT_EQ(currentText, text(list.GetCurrentIndex()));
        EXPECT_EQ(c.selected, Selected(list));
    }
}

TEST(ListBoxTest, SortingOrdersByFoldedTextAndTheSelectionFollowsItsItems)
{
    ListScene s;
    LListBox& list = *s.list;
    Fill(list, {"b", "A", "c"});
    list.SelectItems(0, -1, true);
    EXPECT_TRUE(list.SortItems());
    EXPECT_EQ("A|b|c", Texts(list));
    // The selected "b" moves from index 0 to 1, and anchor and current go with it. An index left
    // at 0 would now point to "A".
    EXPECT_EQ("1", Selected(list));
    EXPECT_EQ(1, list.GetCurrentIndex());
    EXPECT_EQ(1, list.GetAnchorIndex());
    EXPECT_EQ(1, list.GetSelectedCount());

    // Fill appends, so the list now holds nine items: the three sorted ones and, from index 3 on,
    // "zeta" and the rest.
    Fill(list, {"zeta", "Beta", "alpha", "delta", "Gamma", "epsilon"});
    list.SelectItems(3, -1, true);
    ASSERT_EQ("3", Selected(list));
    // The second argument is a count, not an end index. A count of 0 leaves nothing to sort and
    // gives 1; 5 items from index 5 would need ten items where there are nine, so that is refused.
    EXPECT_EQ(1, list.SortItemRange(0, 0));
    EXPECT_EQ(E_INVALIDARG, list.SortItemRange(5, 5));
    EXPECT_EQ(E_INVALIDARG, list.SortItemRange(-1, 2));
    // Only the range moves.
    EXPECT_EQ(S_OK, list.SortItemRange(3, 6));
    // Case is folded: "alpha" comes before "Beta". A plain comparison of character codes would put
    // the capitals "Beta" and "Gamma" first.
    EXPECT_EQ("A|b|c|alpha|Beta|delta|epsilon|Gamma|zeta", Texts(list));
    EXPECT_EQ("8", Selected(list));
    EXPECT_EQ(8, list.GetCurrentIndex());
}

TEST(ListBoxTest, TextSearchesFindTheLastMatchAndSelectTheNextOneRoundTheList)
{
    ListScene s;
    LListBox& list = *s.list;
    Fill(list, {"Red", "green", "red", "blue"});
    list.InsertItem(4, RCPtr<LRefCountedObject>());
    // The second argument asks for an exact match of case. Without it, "Red" at 0 and "red" at 2
    // both match "RED", and the later one is returned.
    EXPECT_EQ(2, list.FindItemByText(W("red"), true));
    EXPECT_EQ(2, list.FindItemByText(W("RED"), false));
    EXPECT_EQ(-1, list.FindItemByText(W("RED"), true));
    EXPECT_EQ(1, list.FindItemByText(W("GREEN"), false));
    // An item without an object never matches, not even the empty text.
    EXPECT_EQ(-1, list.FindItemByText(W(""), false));

    // The search starts after the given index, so -1 begins at item 0. From 0 it begins at 1 and
    // finds 2; from 2 it looks at 3 and 4, goes round and finds 0.
    EXPECT_EQ(0, list.SelectItemByText(W("red"), -1, false));
    EXPECT_EQ(2, list.SelectItemByText(W("red"), 0, false));
    EXPECT_EQ(0, list.SelectItemByText(W("red"), 2, false));
    EXPECT_EQ("0", Selected(list));
    EXPECT_EQ(2, list.SelectItemByText(W("red"), 0, true));
    // A start index outside the list is no error. Only item 2 matches with exact case, so it is
    // found from wherever the search begins.
    EXPECT_EQ(2, list.SelectItemByText(W("red"), 99, true));
    EXPECT_EQ(2, list.SelectItemByText(W("red"), -7, true));
    // No match gives -1 and leaves the selection as it was, on item 2.
    EXPECT_EQ(-1, list.SelectItemByText(W("purple"), -1, false));
    EXPECT_EQ("2", Selected(list));
}

TEST(ListBoxTest, ItemsComeFromTheItemKeysOfAStringTable)
{
    struct Case
    {
        std::vector<std::pair<const char*, const char*>> entries;
        const char* texts;
        int32_t count;
    };
    // The number after "ITEM." is the index, and the highest one plus 1 is the count, so 00 and 02
    // make three items with an empty one between. "ITEM.1" and "ITEM.01" name the same index.
    // "ITEM.3x" counts as 3 and a bare "ITEM." as 0. Cut to 32 bits, -4294967295 would become 1,
    // so its range must be checked before any narrowing.
    const Case cases[] = {
        {{{"ITEM.00", "zero"}, {"ITEM.02", "two"}}, "zero||two", 3},
        {{{"ITEM.1", "late"}, {"ITEM.01", "early"}}, "|late", 2},
        {{{"item.00", "lower"}, {"XITEM.00", "other"}, {"ITEM.3x", "three"}, {"ITEM.", "bare"}},
         "bare|||three",
         4},
        // Numbers that are negative or above 65,535 are no items.
        {{{"ITEM.-1", "minus"}, {"ITEM.65536", "big"}, {"ITEM.99999999999", "huge"}, {"ITEM.1", "one"}},
         "|one",
         2},
        {{{"ITEM.-4294967295", "wrap"}}, "", 0},
        {{{"TITLE", "no items"}}, "", 0},
    };
    for (const Case& c : cases)
    {
        ListScene s;
        LListBox& list = *s.list;
        // An old, selected item shows that loading replaces the content and drops the selection
        // instead of adding to them.
        Fill(list, {"old"});
        list.SelectItems(0, -1, true);
        const RCPtr<LStringTable> table = LStringTable::Create();
        for (const auto& entry : c.entries)
            table->SetString(W(entry.first), W(entry.second));
        EXPECT_EQ(S_OK, list.LoadItemsFromStringTable(table));
        EXPECT_EQ(c.count, list.GetItemCount()) << c.texts;
        EXPECT_EQ(c.texts, Texts(list));
        EXPECT_EQ(0, list.GetSelectedCount());
        EXPECT_FALSE(list.IsBulkChange());
    }
    ListScene s;
    EXPECT_EQ(E_INVALIDARG, s.list->LoadItemsFromStringTable(RCPtr<LStringTable>()));
    const RCPtr<LStringTable> table = LStringTable::Create();
    // 65535 is the highest number accepted. This single entry makes 65,536 items, all but the last
    // of them empty.
    table->SetString(W("ITEM.65535"), W("last"));
    EXPECT_EQ(S_OK, s.list->LoadItemsFromStringTable(table));
    EXPECT_EQ(65536, s.list->GetItemCount());
    EXPECT_EQ("last", ListBoxTest::Narrow(std::u16string_view(s.list->GetItemText(65535).GetData())));
}

TEST(ListBoxTest, HidingTheTopItemTakesTheTopIndexFromTheScrollOffset)
{
    ListScene s;
    LListBox& list = *s.list;
    Fill(list, {"a", "b", "c"});
    ASSERT_EQ(0, list.GetTopIndex());
    list.SelectItems(0, -1, true);
    EXPECT_EQ(S_OK, list.SetItemHidden(0, true));
    EXPECT_EQ(1, list.SetItemHidden(0, true));
    EXPECT_TRUE(list.IsItemHidden(0));
    // Hiding an item also deselects it, so the selection holds no item the user cannot see.
    EXPECT_FALSE(list.IsItemSelected(0));
    EXPECT_EQ(0, list.GetSelectedCount());
    // The scroll offset is still 0, and the first item not hidden is now 1. The two items left
    // make 2 x 20 = 40 pixels.
    EXPECT_EQ(1, list.GetTopIndex());
    EXPECT_EQ(40, list.GetItemsHeight());
}

TEST(ListBoxTest, ActivationNotifiesForValidItemsOnly)
{
    ListScene s;
    LListBox& list = *s.list;
    Fill(list, {"a", "b"});
    list.ActivateItem(2);
    list.ActivateItem(-1);
    EXPECT_EQ(0, s.counter->Count("NID_ITEM_ACTIVATED"));
    list.ActivateItem(1);
    EXPECT_EQ(1, s.counter->Count("NID_ITEM_ACTIVATED"));
    EXPECT_TRUE(list.IsVisible());
    // In popup mode the list hides first and sends no selection changes.
    list.SetPopupMode(true);
    // The selection still happens, but in popup mode it sends no notification, so the total stays
    // at 0.
    list.SelectItems(0, -1, true);
    EXPECT_EQ(0, s.Changes());
    list.ActivateItem(0);
    EXPECT_EQ(2, s.counter->Count("NID_ITEM_ACTIVATED"));
    EXPECT_FALSE(list.IsVisible());
}

TEST(ListBoxTest, RowsFromTheTemplateCoverTheViewWhateverTheItemCount)
{
    ListScene s;
    LListBox& list = *s.list;
    EXPECT_EQ(20, list.GetRowHeight());
    EXPECT_TRUE(list.IsRowHeightMeasured());
    EXPECT_TRUE(list.GetTemplateDescriptor());
    // The template is kept as a descriptor for making rows and is not itself a child of the list.
    EXPECT_FALSE(list.FindChildByName(W("templateItem")));
    EXPECT_EQ(0, list.GetRowCount());
    EXPECT_EQ(1000, list.SetItemCount(1000));
    const int32_t rows = list.GetRowCount();
    // The 100 pixels of rows hold five rows of 20, with at most one more to cover a partly
    // scrolled view. The number follows the view, not the 1000 items.
    EXPECT_GE(rows, 5);
    EXPECT_LE(rows, 6);
    for (int32_t r = 0; r < rows; ++r)
    {
        const RCPtr<LListBoxItem> row = list.GetRowControl(r);
        ASSERT_TRUE(row);
        // Nothing is scrolled and nothing hidden, so row r shows item r.
        EXPECT_EQ(r, list.GetItemIndexOfRow(RCPtr<LControl>(row)));
        EXPECT_EQ(r, list.GetRowIndex(r));
    }
    // The rows exist already, so the change of the item and its selection must reach row 1 without
    // any row being made anew.
    list.SetItemObject(1, MakeTextItem(W("one")));
    list.SelectItems(1, -1, true);
    EXPECT_EQ("one",
              ListBoxTest::Narrow(std::u16string_view(list.GetRowControl(1)->GetLabelText().GetData())));
    EXPECT_EQ(1.0, list.GetRowControl(1)->GetValue());
    EXPECT_EQ(7, list.GetRowControl(1)->GetCurrentLookIndex());
    EXPECT_EQ(rows, list.GetRowCount());
}

TEST(ListBoxTest, UpAndDownMoveTheSelectionOverSelectableItems)
{
    ListScene s(&CreateControlOfClass<SkippingListBox>);
    auto* list = dynamic_cast<SkippingListBox*>(s.list.Get());
    ASSERT_NE(nullptr, list);
    Fill(*list, {"a", "b", "c", "d", "e"});
    // Item 1 tests passing over an item in the middle, and item 4, the last one, tests a Down that
    // finds nothing selectable below.
    list->unselectable = {1, 4};
    const uint32_t shift = KeyCode::kModShift;
    struct Step
    {
        uint32_t key, modifiers;
        SVRESULT result;
        const char* selected;
        int32_t current;
        int activations;
    };
    // The steps build on each other: each starts from the selection the one before left, and
    // `activations` is a running total. S_OK means the list took the key, even when nothing moved;
    // 1 means the key goes on to others.
    const Step steps[] = {
        {0x26, 0, S_OK, "", -1, 0},              // Up with nothing selected: nothing, handled
        {0x0D, 0, S_OK, "", -1, 0},              // Return without a current item
        {0x28, 0, S_OK, "0", 0, 0},              // Down from nothing: the first item
        {0x28, 0, S_OK, "2", 2, 0},              // item 1 is passed over
        {0x28, shift, S_OK, "3", 3, 0},          // Shift in single selection: alone
        {0x28, 0, S_OK, "3", 3, 0},              // no selectable item below: handled
        {0x28, KeyCode::kModCtrl, 1, "3", 3, 0}, // Ctrl+Down is not the list's
        {0x26, shift, S_OK, "2", 2, 0},
        {0x26, 0, S_OK, "0", 0, 0},
        {0x26, 0, S_OK, "0", 0, 0},
        {0x0D, 0, S_OK, "0", 0, 1}, // Return activates the current item
        {0x0D, shift, 1, "0", 0, 1},
        {0x22, 0, S_OK, "0", 0, 1}, // Page Down goes to the bar
        {0x24, 0, S_OK, "0", 0, 1},
        {0x41, 0, 1, "0", 0, 1}, // letters go on
    };
    int i = 0;
    for (const Step& step : steps)
    {
        const SVRESULT result =
            list->OnKeyDown(LKeyParam::Create(KeyCode(step.key, true, 0, step.modifiers), 1));
        EXPECT_EQ(step.result, result) << "step " << i;
        EXPECT_EQ(step.selected, Selected(*list)) << "step " << i;
        EXPECT_EQ(step.current, list->GetCurrentIndex()) << "step " << i;
        EXPECT_EQ(step.activations, s.counter->Count("NID_ITEM_ACTIVATED")) << "step " << i;
        ++i;
    }
}

TEST(ListBoxTest, ScrollingKeepsTheRowsAndShowsTheItemsFromTheTopIndex)
{
    ListScene s;
    LListBox& list = *s.list;
    EXPECT_EQ(1000, list.SetItemCount(1000));
    // Each item gets its own index as text, so the text of a row tells which item it shows.
    for (int32_t i = 0; i < 1000; ++i)
        list.SetItemObject(i, MakeTextItem(W(std::to_string(i).c_str())));
    const int32_t rows = list.GetRowCount();
    const int32_t visible = list.GetFullyVisibleRowCount();
    ASSERT_EQ(5, visible);
    auto rowText = [&](int32_t r)
    { return ListBoxTest::Narrow(std::u16string_view(list.GetRowControl(r)->GetLabelText().GetData())); };

    // Below the view: the item becomes the last fully visible row.
    EXPECT_EQ(S_OK, list.ScrollToItem(500));
    // With five full rows, item 500 as the last one puts the top at 500 - 4 = 496, and the offset
    // at 496 x 20 = 9920 pixels.
    EXPECT_EQ(496, list.GetTopIndex());
    EXPECT_EQ(496.0 * 20, list.GetScrollOffset().y);
    EXPECT_EQ("496", rowText(0));
    EXPECT_EQ("500", rowText(4));
    // Already fully visible: nothing moves.
    EXPECT_EQ(S_OK, list.ScrollToItem(498));
    EXPECT_EQ(496, list.GetTopIndex());
    // Above the view: the item becomes the top row.
    EXPECT_EQ(S_OK, list.ScrollToItem(10));
    EXPECT_EQ(10, list.GetTopIndex());
    EXPECT_EQ("10", rowText(0));
    EXPECT_EQ(E_INVALIDARG, list.ScrollToItem(1000));
    EXPECT_EQ(E_INVALIDARG, list.ScrollToItem(-1));

    // At the end the same rows show the last items, and a row past them is
    // empty and disabled.
    EXPECT_EQ(S_OK, list.ScrollToItem(999));
    EXPECT_EQ(995, list.GetTopIndex());
    EXPECT_EQ("999", rowText(4));
    EXPECT_EQ(rows, list.GetRowCount());
    // Whether a sixth row exists depends on how the view is filled, so it is checked only when
    // present.
    if (rows > 5)
    {
        EXPECT_EQ("", rowText(5));
        EXPECT_FALSE(list.GetRowControl(5)->IsEnabled());
    }

    // Removing items from the end keeps the last item in view.
    for (int i = 0; i < 3; ++i)
        list.RemoveItem(list.GetItemCount() - 1);
    // Removing the last item three times leaves 997 items. The top index 995 would show only two
    // of them, so the list scrolls back to 997 - 5 = 992.
    EXPECT_EQ(992, list.GetTopIndex());
    EXPECT_EQ("996", rowText(4));
    EXPECT_EQ(992.0 * 20, list.GetScrollOffset().y);

    // Hidden items above the top do not count in the offset.
    list.ScrollToItem(0);
    list.SetItemHidden(1, true);
    list.SetItemHidden(2, true);
    EXPECT_EQ(S_OK, list.ScrollToItem(20));
    // The last row shows 20, so the top is 16. Of the 16 items above it two are hidden, which
    // leaves 14 rows, or 280 pixels, of offset.
    EXPECT_EQ(16, list.GetTopIndex());
    EXPECT_EQ(14.0 * 20, list.GetScrollOffset().y);
    EXPECT_EQ("20", rowText(4));
}

TEST(ListBoxTest, AResizedListMakesTheRowsItNowNeedsAndKeepsThem)
{
    ListScene s;
    LListBox& list = *s.list;
    EXPECT_EQ(100, list.SetItemCount(100));
    const int32_t before = list.GetRowCount();
    ASSERT_LE(before, 6);
    SizeSpec height = list.GetLayout()->GetSize(1);
    height.abs = 217;
    // Axis 1 is the vertical one. The position is handed back unchanged, as only the height is to
    // change. Less the bar of 17, 217 leaves 200 pixels, or ten full rows.
    list.SetAxisPlacement(1, list.GetLayout()->GetPosition(1), height);
    ASSERT_EQ(217, list.GetFrameRect().height);
    EXPECT_GE(list.GetRowCount(), 10);
    EXPECT_LE(list.GetRowCount(), 11);
    EXPECT_EQ(10, list.GetFullyVisibleRowCount());
    const int32_t grown = list.GetRowCount();
    height.abs = 57;
    list.SetAxisPlacement(1, list.GetLayout()->GetPosition(1), height);
    // At 57 only 40 pixels are left for two rows, yet the surplus rows are kept and still map to
    // their items.
    EXPECT_EQ(grown, list.GetRowCount());
    for (int32_t r = 0; r < grown; ++r)
        EXPECT_EQ(r, list.GetItemIndexOfRow(RCPtr<LControl>(list.GetRowControl(r)))) << r;
}

TEST(ListBoxTest, PointsAndRectanglesMapToTheItemsTheRowsShow)
{
    ListScene s;
    LListBox& list = *s.list;
    EXPECT_EQ(8, list.SetItemCount(8));
    list.ScrollToItem(7);
    // Eight items with five full rows: showing item 7 last puts item 3 on top, so row r shows item
    // r + 3.
    ASSERT_EQ(3, list.GetTopIndex());
    struct Case
    {
        int32_t x, y;
        // Rows cover y 0 to 99: 19 is still item 3, 20 is item 4 and 99 is item 7. From 100 to 116
        // lies the bar, which belongs to no item. 117 and 200 are the first coordinates outside
        // the list.
        int32_t index;
    };
    // The list is 200 x 117 at (0, 0); rows of 20 from the client top.
    for (const Case& c :
         {Case{5, 0, 3}, Case{5, 19, 3}, Case{5, 20, 4}, Case{5, 99, 7}, Case{5, 100, -1}, Case{5, 116, -1},
          Case{5, 117, -1}, Case{200, 5, -1}, Case{-1, 5, -1}, Case{5, -1, -1}})
        EXPECT_EQ(c.index, list.GetItemIndexAtPoint(PointT<int32_t>(c.x, c.y))) << c.x << "," << c.y;

    const RectD rect = list.GetItemRect(4);
    EXPECT_EQ(20, rect.height);
    // Item 4 is shown by row 4 - 3 = 1. Item 2 above the view and index 8 past the end have no row
    // and give a rectangle without height.
    EXPECT_EQ(list.GetRowControl(1)->GetFrameRect().y, rect.y);
    EXPECT_EQ(0, list.GetItemRect(2).height);
    EXPECT_EQ(0, list.GetItemRect(8).height);

    // Item 1 lies above the top index 3 and has no row to change, hence 1; item 4 has one.
    EXPECT_EQ(1, list.SetItemForcedHover(1, true));
    EXPECT_EQ(S_OK, list.SetItemForcedHover(4, true));
    EXPECT_EQ(1, list.GetRowControl(1)->GetCurrentLookIndex());
    EXPECT_EQ(1, list.SetItemLook(4, 14));
    EXPECT_EQ(1, list.SetItemLook(2, 5));
    list.SetItemLook(4, 12);
    EXPECT_EQ(12, list.GetRowControl(1)->GetCurrentLookIndex());
}

TEST(ListBoxTest, SnappingLeavesAWholeNumberOfRowsAndAtLeastOne)
{
    struct Case
    {
        double height, snapped;
    };
    // 117 holds five whole rows and becomes 100; 45 becomes 40. 10 holds none and is raised to one
    // row of 20. The bar is not subtracted, as 100 stays 100.
    for (const Case& c : {Case{117, 100}, Case{100, 100}, Case{10, 20}, Case{45, 40}})
    {
        ListScene s;
        LListBox& list = *s.list;
        SizeSpec size = list.GetLayout()->GetSize(1);
        size.abs = c.height;
        list.SetAxisPlacement(1, list.GetLayout()->GetPosition(1), size);
        SizeLimitSpec minimum;
        SizeLimitSpec maximum;
        minimum.abs = 0;
        maximum.abs = 250;
        list.SetAxisSizeLimits(1, minimum, maximum);
        EXPECT_EQ(S_OK, list.SnapHeightToRows());
        EXPECT_EQ(c.snapped, list.GetLayout()->GetSize(1).abs) << c.height;
        EXPECT_EQ(c.snapped, list.GetFrameRect().height) << c.height;
        // The limits are snapped as well: 250 becomes 12 x 20 = 240. The minimum of 0 stays 0 and
        // is not raised to a row.
        EXPECT_EQ(240, list.GetLayout()->GetMaxSize(1).abs);
        EXPECT_EQ(0, list.GetLayout()->GetMinSize(1).abs);
    }
}

TEST(ListBoxTest, ATemplateWithoutHeightMakesOneRowAndStops)
{
    // The template is 0 high: the row height falls back to 14, and rows
    // that add no height are not made again and again.
    Scene zero("<SubControl Class=\"Test.ListBox\" Name=\"list\" XSizeAbs=\"200\" YSizeAbs=\"117\">"
               "<Skin Name=\"s_list\" LookList=\"L_white\"/>" +
               ListBoxTest::Row("templateItem", 0) + "</SubControl>");
    const RCPtr<LListBox> list = zero.List();
    ASSERT_TRUE(list);
    EXPECT_EQ(14, list->GetRowHeight());
    EXPECT_EQ(10, list->SetItemCount(10));
    EXPECT_EQ(1, list->GetRowCount());
    // The total comes from the row height, 10 x 14, and not from the height of the one row that
    // was made.
    EXPECT_EQ(140, list->GetItemsHeight());
}

// A list whose rows cannot be made.
class RowlessListBox : public LListBox
{
public:
    RowlessListBox(const RCPtr<LControl>& parent, const WideString& name) : LListBox(parent, name) {}

    // Fails without calling the base class, so no row ever comes into being, and counts how often
    // the list tried.
    SVRESULT CreateRowControl() override
    {
        ++attempts;
        return E_FAIL;
    }

    int attempts = 0;

protected:
    ~RowlessListBox() override = default;
};

TEST(ListBoxTest, ARowThatCannotBeMadeStopsTheFilling)
{
    ListScene s(&CreateControlOfClass<RowlessListBox>);
    auto* list = dynamic_cast<RowlessListBox*>(s.list.Get());
    ASSERT_NE(nullptr, list);
    // The items do not depend on the rows: all ten are stored although none can be shown.
    EXPECT_EQ(10, list->SetItemCount(10));
    EXPECT_EQ(0, list->GetRowCount());
    // One attempt per filling, however many rows the view lacks.
    const int before = list->attempts;
    EXPECT_EQ(S_OK, list->FillRowsToView());
    EXPECT_EQ(before + 1, list->attempts);
    EXPECT_EQ(10, list->GetItemCount());
}

TEST(ListBoxTest, ValuesThatAreNotNumbersAreNotStored)
{
    ListScene s;
    LListBox& list = *s.list;
    Fill(list, {"a", "b"});
    list.SelectItems(0, -1, true);
    const double nan = std::nan("");
    // A NaN is unequal even to itself, so a stored one could not be compared with the 0.0 and 1.0
    // that hold the selection state.
    EXPECT_EQ(E_INVALIDARG, list.SetItemValue(1, nan));
    EXPECT_EQ(0.0, list.GetItemValue(1));
    // The call succeeds, but the value stays 1.0. With these flags the new object is not stored
    // either, as the text is still "a".
    EXPECT_EQ(S_OK, list.SetItem(0, MakeTextItem(W("z")), nan, true, false));
    EXPECT_EQ(1.0, list.GetItemValue(0));
    EXPECT_EQ("a|b", Texts(list));
    EXPECT_EQ(1, list.GetSelectedCount());
    const double height = list.GetFrameRect().height;
    // NaN and infinity are turned away before they reach the layout; the frame height at the end
    // is the one taken above.
    EXPECT_EQ(1, list.SetHeightForClient(nan));
    EXPECT_EQ(1, list.SetHeightForClient(HUGE_VAL));
    EXPECT_FALSE(list.SetWidthForClient(-HUGE_VAL));
    EXPECT_EQ(height, list.GetFrameRect().height);
}

TEST(ListBoxTest, WithoutATemplateTheSkinsNumberedRowsAreTheItems)
{
    Scene scene("<SubControl Class=\"Test.ListBox\" Name=\"list\" XSizeAbs=\"200\" YSizeAbs=\"117\">"
                "<Skin Name=\"s_list\" LookList=\"L_white\"/>" +
                ListBoxTest::Row("item1", 20) + ListBoxTest::Row("item2", 20, "YPositionAbs=\"20\"") +
                ListBoxTest::Row("item4", 20, "YPositionAbs=\"40\"") + "</SubControl>");
    const RCPtr<LListBox> list = scene.List();
    ASSERT_TRUE(list);
    // "item4" does not follow "item2": two rows, two items.
    EXPECT_EQ(2, list->GetRowCount());
    EXPECT_EQ(2, list->GetItemCount());
    EXPECT_EQ(20, list->GetRowHeight());
    // Without a template descriptor there is nothing to make further rows from, which is why the
    // row count below stays fixed.
    EXPECT_FALSE(list->GetTemplateDescriptor());
    EXPECT_EQ(W("item2"), list->GetRowControl(1)->GetName());
    EXPECT_EQ(1, list->GetItemIndexOfRow(RCPtr<LControl>(list->GetRowControl(1))));
    list->SetItemObject(1, MakeTextItem(W("second")));
    EXPECT_EQ(W("second"), list->GetRowControl(1)->GetLabelText());
    // Such a list makes no further rows.
    EXPECT_EQ(5, list->SetItemCount(5));
    EXPECT_EQ(2, list->GetRowCount());
    EXPECT_EQ(1, list->FillRowsToView());
}

} // namespace
