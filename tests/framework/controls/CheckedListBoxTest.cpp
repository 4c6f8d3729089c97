// The checked list box: check states and their count, the rows' check boxes
// in both click modes, item bitmaps from the list's fourth look, passive
// check boxes, the row's hover and looks, and the item notification
// parameters.
#include "CheckedListBoxTestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace SV_TEST_LOCAL
{

using namespace SV;
using CheckedListBoxTest::CheckedScene;
using CheckedListBoxTest::MiddleColour;
using ListBoxTest::Fill;
using ListBoxTest::Selected;
using ListBoxTest::Texts;
using ListBoxTest::W;

// The checked flags of all items, "1" or "0" each.
std::string Checks(LCheckedListBox& list)
{
    std::string out;
    for (int32_t i = 0; i < list.GetItemCount(); ++i)
        out += list.IsItemChecked(i) ? "1" : "0";
    return out;
}

// What the rows' check boxes show: "1" or "0" by value, "-" when hidden.
std::string Boxes(const CheckedScene& scene)
{
    std::string out;
    const RCPtr<LCheckedListBox> list = scene.Checked();
    for (int32_t r = 0; r < list->GetRowCount(); ++r)
    {
        const RCPtr<LButton> box = scene.Box(r);
        out += !box ? "?" : !box->IsVisible() ? "-" : box->GetValue() >= 0.5 ? "1" : "0";
    }
    return out;
}

// A checked list box of a derived class: it reads no item bitmaps.
class DerivedCheckedListBox : public LCheckedListBox
{
public:
    using LCheckedListBox::LCheckedListBox;

protected:
    ~DerivedCheckedListBox() override = default;
};

TEST(CheckedListBoxTest, CheckedFlagsAndTheirCountFollowEveryChange)
{
    CheckedScene s(u"checkedListScene");
    const RCPtr<LCheckedListBox> list = s.Checked();
    ASSERT_TRUE(list);
    Fill(*list, {"d", "b", "e", "a", "c"});
    EXPECT_EQ("00000", Checks(*list));

    list->SetItemChecked(0, true);
    list->SetItemChecked(3, true);
    list->SetItemChecked(3, true); // no change: counted once
    EXPECT_EQ("10010", Checks(*list));
    EXPECT_EQ(2, list->GetCheckedCount());
    // Out of range: ignored, read as unchecked.
    for (int32_t index : {-1, 5, 1000})
    {
        list->SetItemChecked(index, true);
        EXPECT_FALSE(list->IsItemChecked(index)) << index;
    }
    EXPECT_EQ(2, list->GetCheckedCount());

    // The flags travel with their items through a sort.
    ASSERT_TRUE(list->SortItems());
    EXPECT_EQ("a|b|c|d|e", Texts(*list));
    EXPECT_EQ("10010", Checks(*list));
    EXPECT_EQ(2, list->GetCheckedCount());

    // A checked item that goes takes its check out of the count: removed
    // alone, cut off by a smaller count, or with all the others.
    list->SetItemChecked(4, true);
    EXPECT_EQ(3, list->GetCheckedCount());
    EXPECT_EQ(4, list->RemoveItem(0));
    EXPECT_EQ("0011", Checks(*list));
    EXPECT_EQ(2, list->GetCheckedCount());
    EXPECT_EQ(3, list->SetItemCount(3));
    EXPECT_EQ(1, list->GetCheckedCount());
    EXPECT_EQ(5, list->SetItemCount(5));
    EXPECT_EQ("00100", Checks(*list)) << "new items come unchecked";
    EXPECT_EQ(1, list->CountCheckedItems());
    EXPECT_EQ(S_OK, list->RemoveAllItems());
    EXPECT_EQ(0, list->GetCheckedCount());
    EXPECT_EQ(0, list->CountCheckedItems());
}

TEST(CheckedListBoxTest, ItemsLiveInTheCheckedRecords)
{
    CheckedScene s(u"checkedListScene");
    const RCPtr<LCheckedListBox> list = s.Checked();
    ASSERT_TRUE(list);
    Fill(*list, {"x", "y"});
    list->SetItemChecked(1, true);
    // The list box's view of a record is the leading part of the checked
    // record.
    CheckedListRow& record = list->GetCheckRecord(1);
    EXPECT_EQ(&list->GetItemRecord(1), static_cast<ListItemRecord*>(&record));
    EXPECT_TRUE(record.checked);
    EXPECT_EQ("y", ScrollViewTest::Narrow(std::u16string_view(record.item->ToString().GetData())));
    // Swapping exchanges the records whole.
    list->SwapItems(0, 1);
    EXPECT_EQ("y|x", Texts(*list));
    EXPECT_EQ("10", Checks(*list));
    // A flag written into a record directly is counted at the next recount.
    list->GetCheckRecord(1).checked = true;
    EXPECT_EQ(1, list->GetCheckedCount());
    EXPECT_EQ(2, list->CountCheckedItems());
    EXPECT_EQ(2, list->GetCheckedCount());
}

TEST(CheckedListBoxTest, RowsShowTheChecksAndRefreshWithoutReportingThem)
{
    CheckedScene s(u"checkedListScene");
    const RCPtr<LCheckedListBox> list = s.Checked();
    ASSERT_TRUE(list);
    Fill(*list, {"0", "1", "2", "3", "4", "5", "6", "7", "8", "9"});
    const int32_t rows = list->GetRowCount();
    ASSERT_GE(rows, 5);
    s.Take();

    // A check on a shown item reaches its row's box; the list does not take
    // its own refresh for a click (nothing selected, nothing sent).
    list->SetItemChecked(1, true);
    EXPECT_EQ("01000", Boxes(s).substr(0, 5));
    EXPECT_EQ("", Selected(*list));
    EXPECT_EQ("", s.Take());

    // A check on an item below the view changes the record only; the row
    // shows it once the item is scrolled into view.
    list->SetItemChecked(9, true);
    EXPECT_EQ(2, list->GetCheckedCount());
    EXPECT_EQ(S_OK, list->ScrollToItem(9));
    const int32_t row9 = list->GetRowIndex(9);
    ASSERT_GE(row9, 0);
    EXPECT_GE(s.Box(row9)->GetValue(), 0.5);
    // Scrolling back refills the boxes, still without a notification.
    EXPECT_EQ(S_OK, list->ScrollToItem(0));
    EXPECT_EQ("01000", Boxes(s).substr(0, 5));
    EXPECT_EQ("", s.Take());
    EXPECT_EQ(2, list->GetCheckedCount());

    // Rows past the last item hide their boxes.
    EXPECT_EQ(2, list->SetItemCount(2));
    EXPECT_EQ("01" + std::string(size_t(rows - 2), '-'), Boxes(s));
    EXPECT_EQ(1, list->GetCheckedCount());
}

TEST(CheckedListBoxTest, AutoCheckClicksToggleCheckSelectAndReport)
{
    CheckedScene s(u"checkedListScene");
    const RCPtr<LCheckedListBox> list = s.Checked();
    ASSERT_TRUE(list);
    ASSERT_TRUE(list->IsAutoCheck());
    Fill(*list, {"a", "b", "c", "d"});
    list->SelectItems(0, -1, true);
    s.Take();

    s.ClickBox(2);
    EXPECT_EQ("0010", Checks(*list));
    EXPECT_EQ(1, list->GetCheckedCount());
    EXPECT_EQ("2", Selected(*list)) << "the item is selected alone";
    EXPECT_EQ("NID_SELECTION_CHANGE, NID_ITEM_CHECK_CHANGE 2 1", s.Take());
    EXPECT_GE(s.Box(2)->GetValue(), 0.5);

    // Once more: unchecked; the selection stays and is not reported again.
    s.ClickBox(2);
    EXPECT_EQ("0000", Checks(*list));
    EXPECT_EQ(0, list->GetCheckedCount());
    EXPECT_EQ("2", Selected(*list));
    EXPECT_EQ("NID_ITEM_CHECK_CHANGE 2 0", s.Take());

    // A box on a row past the items is hidden: nothing to click.
    EXPECT_FALSE(s.Box(list->GetRowCount() - 1)->IsVisible());
}

TEST(CheckedListBoxTest, WithoutAutoCheckAClickReportsTheBoxAsItStands)
{
    CheckedScene s(u"checkedListScene");
    const RCPtr<LCheckedListBox> list = s.Checked();
    ASSERT_TRUE(list);
    Fill(*list, {"a", "b", "c"});
    list->SetItemChecked(1, true);
    list->SetAutoCheck(false);
    EXPECT_FALSE(list->IsAutoCheck());
    for (int32_t r = 0; r < list->GetRowCount(); ++r)
        EXPECT_FALSE(s.Box(r)->GetAutoValueSet()) << r;
    s.Take();

    // The box keeps its value; the item keeps that value as its flag, is
    // selected and the click is reported.
    s.ClickBox(1);
    EXPECT_GE(s.Box(1)->GetValue(), 0.5);
    EXPECT_EQ("010", Checks(*list));
    EXPECT_EQ(1, list->GetCheckedCount());
    EXPECT_EQ("1", Selected(*list));
    EXPECT_EQ("NID_SELECTION_CHANGE, NID_ITEM_CHECKBOX_CLICKED 1 1", s.Take());
    s.ClickBox(0);
    EXPECT_EQ("010", Checks(*list));
    EXPECT_EQ("NID_SELECTION_CHANGE, NID_ITEM_CHECKBOX_CLICKED 0 0", s.Take());
    // A value the box was given from outside becomes the flag at its
    // click, and the count follows.
    s.Box(2)->SetValue(1.0);
    EXPECT_EQ("", s.Take()) << "no value-change handler in this mode";
    s.ClickBox(2);
    EXPECT_EQ("011", Checks(*list));
    EXPECT_EQ(2, list->GetCheckedCount());

    // Back to auto check: one handler per box again, the value-change one.
    list->SetAutoCheck(true);
    s.Take();
    s.ClickBox(0);
    EXPECT_EQ("111", Checks(*list));
    EXPECT_EQ(3, list->GetCheckedCount());
    EXPECT_EQ("NID_SELECTION_CHANGE, NID_ITEM_CHECK_CHANGE 0 1", s.Take());
    // Setting the mode it has changes nothing.
    list->SetAutoCheck(true);
    s.ClickBox(0);
    EXPECT_EQ("NID_ITEM_CHECK_CHANGE 0 0", s.Take());
}

// A checked list box whose own string table holds three items, so that
// the list box's initialisation makes rows before the checked list box's.
class PrefilledCheckedListBox : public LCheckedListBox
{
public:
    using LCheckedListBox::LCheckedListBox;

    RCPtr<LStringTable> GetStringTable() override
    {
        const RCPtr<LStringTable> table = LStringTable::Create();
        for (const char* key : {"ITEM.00", "ITEM.01", "ITEM.02"})
            table->SetString(W(key), W(key + 5));
        return table;
    }

protected:
    ~PrefilledCheckedListBox() override = default;
};

TEST(CheckedListBoxTest, RowsMadeWhileTheListInitialisesAreWiredToo)
{
    CheckedScene s(u"checkedListScene",
                   {{u"Framework.CheckedListBox", &CreateControlOfClass<PrefilledCheckedListBox>}});
    const RCPtr<LCheckedListBox> list = s.Checked();
    ASSERT_TRUE(dynamic_cast<PrefilledCheckedListBox*>(list.Get()));
    ASSERT_EQ("00|01|02", Texts(*list));
    ASSERT_GT(list->GetRowCount(), 2);
    s.Take();
    s.ClickBox(1);
    EXPECT_EQ("010", Checks(*list));
    EXPECT_EQ("NID_SELECTION_CHANGE, NID_ITEM_CHECK_CHANGE 1 1", s.Take());
}

TEST(CheckedListBoxTest, RowsMadeLaterAreWiredForTheCurrentMode)
{
    CheckedScene s(u"checkedListScene");
    const RCPtr<LCheckedListBox> list = s.Checked();
    ASSERT_TRUE(list);
    list->SetAutoCheck(false);
    list->SetCheckBoxesPassive(false);
    // Growing the list makes its rows now.
    Fill(*list, {"a", "b", "c"});
    ASSERT_GT(list->GetRowCount(), 0);
    EXPECT_FALSE(s.Box(0)->GetAutoValueSet());
    s.Take();
    s.ClickBox(0);
    EXPECT_EQ("NID_SELECTION_CHANGE, NID_ITEM_CHECKBOX_CLICKED 0 0", s.Take());
}

TEST(CheckedListBoxTest, ItemBitmapsComeFromTheFourthLookOfAPlainCheckedList)
{
    CheckedScene s(u"iconListScene");
    const RCPtr<LCheckedListBox> list = s.Checked();
    ASSERT_TRUE(list);
    // The three icons in order; the colour part between them has no image.
    const std::vector<RCPtr<LBitmap>>& icons = list->GetItemBitmaps();
    ASSERT_EQ(3u, icons.size());
    EXPECT_EQ(CheckedListBoxTest::kIconRed, MiddleColour(icons[0]));
    EXPECT_EQ(CheckedListBoxTest::kIconGreen, MiddleColour(icons[1]));
    EXPECT_EQ(CheckedListBoxTest::kIconBlue, MiddleColour(icons[2]));
    EXPECT_TRUE(list->AreCheckBoxesPassive());

    // Item i shows icon i modulo 3; out of range, an empty bitmap.
    Fill(*list, {"0", "1", "2", "3", "4", "5", "6"});
    struct Case
    {
        int32_t index;
        uint32_t colour;
    };
    for (const Case& c : {Case{0, CheckedListBoxTest::kIconRed}, Case{2, CheckedListBoxTest::kIconBlue},
                          Case{4, CheckedListBoxTest::kIconGreen}, Case{6, CheckedListBoxTest::kIconRed},
                          Case{7, 0u}, Case{-1, 0u}})
        EXPECT_EQ(c.colour, MiddleColour(list->GetItemBitmap(c.index))) << c.index;

    // The rows' boxes show the icon in every look, and are passive.
    ASSERT_GE(list->GetRowCount(), 5);
    const RCPtr<LButton> box = s.Box(4);
    ASSERT_TRUE(box);
    EXPECT_NE(0, box->passive);
    for (int32_t i = 0; i < box->GetLooks().GetCount(); ++i)
    {
        const RCPtr<LLook>& look = box->GetLooks().GetItem(unsigned(i));
        ASSERT_TRUE(look && look->GetOverlayPart()) << i;
        EXPECT_EQ(icons[1].Get(), look->GetOverlayPart()->GetBitmap().Get()) << i;
    }

    // A passive box is no target: a click on it reaches the row, which
    // selects its item; the check stays.
    s.Take();
    s.ClickBox(4);
    EXPECT_EQ("4", Selected(*list));
    EXPECT_FALSE(list->IsItemChecked(4));
    EXPECT_EQ("NID_SELECTION_CHANGE", s.Take());

    // Rows past the end drop the icon with the box.
    EXPECT_EQ(2, list->SetItemCount(2));
    for (int32_t i = 0; i < box->GetLooks().GetCount(); ++i)
        EXPECT_FALSE(box->GetLooks().GetItem(unsigned(i))->GetOverlayPart()) << i;
}

TEST(CheckedListBoxTest, OnlyAPlainCheckedListWithAFourthLookHasItemBitmaps)
{
    {
        // A derived class uses its looks otherwise.
        CheckedScene s(u"iconListScene",
                       {{u"Framework.ListBoxWithIcons", &CreateControlOfClass<DerivedCheckedListBox>}});
        const RCPtr<LCheckedListBox> list = s.Checked();
        ASSERT_TRUE(dynamic_cast<DerivedCheckedListBox*>(list.Get()));
        EXPECT_TRUE(list->GetItemBitmaps().empty());
        EXPECT_FALSE(list->AreCheckBoxesPassive());
    }
    {
        // Three looks: no icons; an item shows its own bitmap then.
        CheckedScene s(u"checkedListScene");
        const RCPtr<LCheckedListBox> list = s.Checked();
        ASSERT_TRUE(list);
        EXPECT_TRUE(list->GetItemBitmaps().empty());
        EXPECT_FALSE(list->AreCheckBoxesPassive());
        Fill(*list, {"a", "b"});
        const RCPtr<LBitmap> own = LBitmap::GetBitmap(WideString(u"::cltest_icons.png"));
        ASSERT_TRUE(own);
        list->GetCheckRecord(1).bitmap = own;
        EXPECT_EQ(own.Get(), list->GetItemBitmap(1).Get());
        EXPECT_FALSE(list->GetItemBitmap(0));
    }
}

TEST(CheckedListBoxTest, PassiveBoxesFollowTheList)
{
    CheckedScene s(u"checkedListScene");
    const RCPtr<LCheckedListBox> list = s.Checked();
    ASSERT_TRUE(list);
    Fill(*list, {"a", "b"});
    list->SetCheckBoxesPassive(true);
    for (int32_t r = 0; r < list->GetRowCount(); ++r)
        EXPECT_NE(0, s.Box(r)->passive) << r;
    s.Take();
    s.ClickBox(0);
    EXPECT_EQ("00", Checks(*list)) << "a passive box cannot be clicked";
    list->SetCheckBoxesPassive(false);
    EXPECT_EQ(0, s.Box(0)->passive);
    s.ClickBox(0);
    EXPECT_EQ("10", Checks(*list));
}

TEST(CheckedListBoxTest, TheRowStaysHoveredOverItsCheckBox)
{
    CheckedScene s(u"checkedListScene");
    const RCPtr<LCheckedListBox> list = s.Checked();
    ASSERT_TRUE(list);
    Fill(*list, {"a", "b"});
    const RCPtr<LCheckedListBoxItem> row = list->GetCheckedRow(0);
    const RCPtr<LButton> box = s.Box(0);
    ASSERT_TRUE(row && box);
    // The box takes no focus and shows its row's tool tip.
    EXPECT_TRUE(box->IsNotFocusable());
    EXPECT_TRUE(box->GetUseParentTooltip());

    const PointT<int32_t> p = CheckedScene::Middle(RCPtr<LControl>(box));
    s.Move(p.x, p.y);
    EXPECT_TRUE(box->GetConditions() & kConditionHover);
    EXPECT_TRUE(row->GetConditions() & kConditionHoverOrForced);
    EXPECT_EQ(1, row->GetCurrentLookIndex()) << "the hover look";
    // Onto the row itself, then off the list.
    s.Move(5, p.y);
    EXPECT_EQ(1, row->GetCurrentLookIndex());
    s.Move(350, 250);
    EXPECT_FALSE(row->GetConditions() & kConditionHoverOrForced);
    EXPECT_EQ(0, row->GetCurrentLookIndex());
}

TEST(CheckedListBoxTest, CheckLooksReachTheBoxOnlyWhenItFollows)
{
    CheckedScene s(u"checkedListScene");
    const RCPtr<LCheckedListBox> list = s.Checked();
    ASSERT_TRUE(list);
    Fill(*list, {"a"});
    const RCPtr<LCheckedListBoxItem> row = list->GetCheckedRow(0);
    const RCPtr<LButton> box = s.Box(0);
    ASSERT_TRUE(row && box);
    EXPECT_FALSE(row->GetCheckBoxFollowsLook());
    const int32_t boxLook = box->GetCurrentLookIndex();

    struct Case
    {
        bool follows;
        int32_t look;
        bool result;
        int32_t rowLook, boxLook;
    };
    for (const Case& c : {Case{false, 5, true, 5, boxLook}, Case{true, 12, true, 12, 12},
                          Case{true, 14, false, 12, 12}, Case{true, -1, false, 12, 12}})
    {
        row->SetCheckBoxFollowsLook(c.follows);
        EXPECT_EQ(c.result, row->SetCheckLook(c.look, true)) << c.look;
        EXPECT_EQ(c.rowLook, row->GetCurrentLookIndex()) << c.look;
        // The only look with a weight.
        int32_t weighted = 0;
        for (float weight : row->GetLookWeights())
            weighted += weight > 0 ? 1 : 0;
        EXPECT_EQ(1, weighted) << c.look;
        EXPECT_EQ(c.boxLook, box->GetCurrentLookIndex()) << c.look;
    }
    EXPECT_EQ(S_OK, row->SetCheckBoxLook(3, true));
    EXPECT_EQ(3, box->GetCurrentLookIndex());
}

TEST(CheckedListBoxTest, RowsWithoutACheckBoxWorkAsPlainRows)
{
    for (const char16_t* scene : {u"checkedListNoBox", u"checkedListPlainRows"})
    {
        CheckedScene s(scene);
        const RCPtr<LCheckedListBox> list = s.Checked();
        ASSERT_TRUE(list);
        Fill(*list, {"a", "b", "c"});
        ASSERT_GT(list->GetRowCount(), 0);
        EXPECT_FALSE(s.Box(0));
        EXPECT_EQ(0u, list->GetCheckedHandler()->GetHandlerCount()) << "no box, no handler";
        list->SetItemChecked(1, true);
        list->SetAutoCheck(false);
        list->SetCheckBoxesPassive(true);
        EXPECT_EQ("010", Checks(*list));
        EXPECT_EQ(1, list->GetCheckedCount());
        // A click on the row selects as in any list.
        s.Take();
        s.Click(10, 25);
        EXPECT_EQ("1", Selected(*list));
        EXPECT_EQ("NID_SELECTION_CHANGE", s.Take());
        const RCPtr<LCheckedListBoxItem> row = list->GetCheckedRow(0);
        if (row)
        {
            EXPECT_EQ(1, row->SetCheckBoxLook(2, true));
            row->SetCheckBoxValue(true);
            row->SetCheckBoxVisible(false);
            row->SetCheckBoxBitmap(RCPtr<LBitmap>());
        }
        EXPECT_FALSE(list->GetCheckedRow(list->GetRowCount()));
    }
}

TEST(CheckedListBoxTest, ItemParametersReadAsText)
{
    const RCPtr<LRefCountedObject> data = MakeTextItem(W("Keys"));
    struct Case
    {
        RCPtr<LRefCountedObject> parameter;
        const char* text;
    };
    const Case cases[] = {
        {RCPtr<LRefCountedObject>(LIndexedDataParam::Create(data, 3)),
         "LIndexedDataParam: Index = 3, Data = Keys"},
        {RCPtr<LRefCountedObject>(LIndexedDataParam::Create(RCPtr<LRefCountedObject>(), -1)),
         "LIndexedDataParam: Index = -1, Data = "},
        {RCPtr<LRefCountedObject>(LIndexedDataWithValueParam::Create(RCPtr<LRefCountedObject>(), 2, 1.0)),
         "LIndexedDataParam: Index = 2, Data =  Value = 1.000000"},
        {RCPtr<LRefCountedObject>(LIndexedDataWithValueParam::Create(data, 0, -0.25)),
         "LIndexedDataParam: Index = 0, Data = Keys Value = -0.250000"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.text, ScrollViewTest::Narrow(std::u16string_view(c.parameter->ToString().GetData())));
}

} // namespace
