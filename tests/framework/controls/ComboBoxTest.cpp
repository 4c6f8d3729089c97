// The drop-down and combo boxes: creation from the skin and the string
// table, the selection and its notification, items, opening and closing by
// pointer, keys and focus, the list's side and height, choosing, the text box
// form, items with the same text, and the checked combo box.
#include "ComboBoxTestSupport.h"

#include "framework/controls/Scrollbar.h"
#include "framework/runtime/NotificationCenter.h"

#include <gtest/gtest.h>

namespace SV_TEST_LOCAL
{

using namespace SV;
namespace VK = VirtualKey;
using namespace ComboBoxTest;

TEST(ComboBoxTest, StartsWithTheTableItemsAndTheInitialSelection)
{
    struct Case
    {
        const char16_t* scene;
        size_t items;
        int32_t selected;
        const char* text;
    };
    for (const Case& c : {Case{u"comboScene", 17, 0, "RAM"}, Case{u"comboInitialScene", 17, 2, "Preset 2"},
                          Case{u"comboInitialScene", 2, -1, ""}, Case{u"comboScene", 0, -1, ""}})
    {
        std::vector<std::u16string> items = PresetItems();
        items.resize(c.items);
        ComboScene s(c.scene, items);
        const RCPtr<LComboBox> combo = s.Combo();
        ASSERT_TRUE(combo);
        EXPECT_EQ(int32_t(c.items), combo->GetItemCount());
        EXPECT_EQ(c.selected, combo->GetSelectedIndex()) << ScrollViewTest::Narrow(c.scene);
        EXPECT_EQ(c.text, s.Text());
        EXPECT_FALSE(s.IsOpen());
        EXPECT_TRUE(s.List()->IsPopupMode());
        // The list is at least as wide as the combo box and one row high.
        EXPECT_EQ(120, s.List()->GetLayout()->GetMinSize(0).abs);
        EXPECT_EQ(14, s.List()->GetLayout()->GetMinSize(1).abs);
    }
}

TEST(ComboBoxTest, SetSelectedIndexSendsAChangeOnlyWhenTheIndexChanges)
{
    struct Step
    {
        int32_t index;
        int32_t result;
        const char* text;
        const char* sent;
    };
    const Step steps[] = {
        {3, 3, "Preset 3", "SELECTION_CHANGE"},
        {3, 3, "Preset 3", ""},
        {-1, -1, "Preset 3", ""}, // no selection, the text stays
        {3, 3, "Preset 3", "SELECTION_CHANGE"},
        {17, -1, "Preset 3", ""}, // out of range: no selection, nothing sent
        {16, 16, "Preset 16", "SELECTION_CHANGE"},
    };
    ComboScene s(u"comboScene");
    std::string seenText;
    int32_t seenIndex = -2;
    s.recorder->onSelection = [&](const RCPtr<LNotificationDistributor>&)
    {
        seenText = s.Text();
        seenIndex = s.Combo()->GetSelectedIndex();
    };
    for (const Step& step : steps)
    {
        EXPECT_EQ(step.result, s.Combo()->SetSelectedIndex(step.index)) << step.index;
        EXPECT_EQ(step.result, s.Combo()->GetSelectedIndex());
        EXPECT_EQ(step.text, s.Text());
        EXPECT_EQ(step.sent, s.Take()) << step.index;
        if (step.result >= 0)
        {
            EXPECT_EQ(ListBoxTest::Selected(*s.List()), std::to_string(step.result));
        }
        else if (step.index < 0)
        {
            EXPECT_EQ("", ListBoxTest::Selected(*s.List()));
        }
    }
    // A listener of the change sees the new index and text.
    EXPECT_EQ(16, seenIndex);
    EXPECT_EQ("Preset 16", seenText);
}

TEST(ComboBoxTest, ItemChangesKeepTheSelectedItem)
{
    ComboScene s(u"comboScene");
    const RCPtr<LComboBox> combo = s.Combo();
    combo->SetSelectedIndex(5);
    s.Take();
    // Inserted before: the same item, one further down, nothing sent.
    EXPECT_EQ(2, combo->InsertItem(2, W("New")));
    EXPECT_EQ(6, combo->GetSelectedIndex());
    EXPECT_EQ("Preset 5", ListBoxTest::Narrow(std::u16string_view(combo->GetItemText(6).GetData())));
    // Inserted after it: no change.
    EXPECT_EQ(18, combo->AddItem(W("Last")));
    EXPECT_EQ(6, combo->GetSelectedIndex());
    EXPECT_EQ(E_INVALIDARG, combo->InsertItem(0, RCPtr<LRefCountedObject>()));
    EXPECT_EQ("", s.Take());
    // Cut below the selection: none selected, the text stays, nothing sent.
    EXPECT_EQ(6, combo->SetItemCount(6));
    EXPECT_EQ(-1, combo->GetSelectedIndex());
    EXPECT_EQ("Preset 5", s.Text());
    EXPECT_EQ("", s.Take());
    // With nothing selected, an item of the shown text is selected when it comes.
    EXPECT_EQ(1, combo->InsertItem(1, W("Preset 5")));
    EXPECT_EQ(1, combo->GetSelectedIndex());
    EXPECT_EQ("SELECTION_CHANGE", s.Take());
}

TEST(ComboBoxTest, WithoutAListTheOperationsFailAndReadEmpty)
{
    ComboScene s(u"comboNoListScene");
    const RCPtr<LComboBox> combo = s.Combo();
    ASSERT_TRUE(combo);
    EXPECT_FALSE(combo->GetListBox());
    EXPECT_EQ(0, combo->GetItemCount());
    EXPECT_EQ(0u, combo->GetItemText(0).GetLength());
    EXPECT_EQ(-1, combo->SetSelectedIndex(0));
    EXPECT_EQ(E_FAIL, combo->InsertItem(0, W("x")));
    EXPECT_EQ(E_FAIL, combo->AddItem(W("x")));
    EXPECT_EQ(E_FAIL, combo->SetItemCount(3));
    EXPECT_EQ(E_FAIL, combo->SetOpen(true));
    EXPECT_FALSE(combo->IsOpen());
    s.ClickCombo();
    EXPECT_EQ("", s.Take());
}

TEST(ComboBoxTest, APressOpensThePressWhileOpenClosesAndAThirdOpensAgain)
{
    ComboScene s(u"comboScene");
    for (const bool open : {true, false, true, false})
    {
        s.ClickCombo();
        EXPECT_EQ(open, s.IsOpen());
        EXPECT_EQ(open ? "DROPDOWN_OPENING" : "", s.Take());
        // Open: the list has the focus; closed: the combo box.
        EXPECT_EQ(open ? static_cast<LControl*>(s.List().Get()) : s.Combo().Get(),
                  s.window->GetFocusControl().Get());
        EXPECT_EQ(open ? LComboBox::kLookOpen + 1 : 3, s.Combo()->GetCurrentLookIndex());
    }
}

TEST(ComboBoxTest, TheLookFollowsOpenHoverFocusAndEnabled)
{
    ComboScene s(u"comboScene");
    const RCPtr<LComboBox> combo = s.Combo();
    const PointT<int32_t> over = s.ComboPoint();
    struct Step
    {
        std::function<void()> action;
        int32_t look;
        const char* what;
    };
    const Step steps[] = {
        {[&] { s.Find(u"button")->SetFocus(true); }, 0, "closed, no hover, no focus"},
        {[&] { s.Move(over); }, 2, "hover"},
        {[&] { combo->SetFocus(true); }, 3, "hover and focus"},
        {[&] { s.Move(390, 290); }, 1, "focus"},
        {[&] { combo->SetOpen(true); }, 4, "open"},
        {[&] { s.Move(over); }, 5, "open with hover"},
        {[&] { combo->SetOpen(false); }, 3, "closed again: the focus is back"},
        {[&] { combo->SetEnabled(false); }, 6, "disabled"},
    };
    for (const Step& step : steps)
    {
        step.action();
        EXPECT_EQ(step.look, combo->GetCurrentLookIndex()) << step.what;
    }
}

TEST(ComboBoxTest, KeysTheOpenListLeavesEndAtTheComboBox)
{
    for (const bool open : {true, false})
    {
        ComboScene s(u"comboScene");
        s.app->GetHotKeyManager()->GetTable().Register(KeyCode::FromString(WideString(u"VKEY_F5")),
                                                       u"NID_TEST_F5");
        const RCPtr<Recorder> heard = Recorder::Create();
        heard->RegisterNotification(GetNotificationCenter(), u"NID_TEST_F5");
        if (open)
        {
            s.ClickCombo();
            ASSERT_EQ(static_cast<LControl*>(s.List().Get()), s.window->GetFocusControl().Get());
        }
        else
        {
            s.Combo()->SetFocus(true);
            ASSERT_EQ(s.Combo().Get(), s.window->GetFocusControl().Get());
        }
        s.Key(VK::kF1 + 4); // F5
        s.app->ProcessNotifications(false);
        // The combo box's own unhandled keys go on to the hot keys; those of
        // its list end at it.
        EXPECT_EQ(open ? 0u : 1u, heard->lines.size()) << open;
        EXPECT_EQ(open, s.IsOpen());
        heard->UnregisterAllNotifications();
    }
}

TEST(ComboBoxTest, TheListOpensOnTheSideWithRoomSnappedToRows)
{
    struct Case
    {
        const char16_t* scene;
        size_t items;
        bool below;
        double height;
    };
    // Rows of 14.  comboScene: 265 below; comboLowScene: 100 below, 170
    // above; comboMaxScene: a skin maximum of 70, 175 below, 95 above.
    const Case cases[] = {
        {u"comboScene", 17, true, 238},     // all 17 fit below
        {u"comboLowScene", 17, false, 168}, // 238 fit nowhere: the larger room, 170 snapped to 12 rows
        {u"comboLowScene", 5, true, 70},    // 70 fit below
        {u"comboLowScene", 8, false, 112},  // 112 do not fit below, and above has more room
        {u"comboMaxScene", 17, true, 70},   // the skin's maximum fits below
        {u"comboMaxScene", 2, true, 28},
    };
    for (const Case& c : cases)
    {
        std::vector<std::u16string> items = PresetItems();
        items.resize(c.items);
        ComboScene s(c.scene, items);
        s.ClickCombo();
        ASSERT_TRUE(s.IsOpen()) << ScrollViewTest::Narrow(c.scene) << " " << c.items;
        const RCPtr<LListBox> list = s.List();
        const double comboTop = s.Combo()->GetOriginInRoot().y;
        const double listTop = list->GetOriginInRoot().y;
        const double height = list->GetFrameRect().height;
        EXPECT_EQ(c.height, height) << ScrollViewTest::Narrow(c.scene) << " " << c.items;
        if (c.below)
        {
            EXPECT_EQ(comboTop + 20, listTop);
        }
        else
        {
            EXPECT_EQ(comboTop, listTop + height);
        }
        EXPECT_EQ(120, list->GetFrameRect().width);
        // Inside the window.
        EXPECT_GE(listTop, 0);
        EXPECT_LE(listTop + height, 300);
    }
}

TEST(ComboBoxTest, AnOpenListIsPlacedAgainForANewItemCount)
{
    ComboScene s(u"comboLowScene");
    const RCPtr<LComboBox> combo = s.Combo();
    combo->SetItemCount(5);
    s.ClickCombo();
    ASSERT_TRUE(s.IsOpen());
    EXPECT_EQ(70, s.List()->GetFrameRect().height);
    EXPECT_EQ(195, s.List()->GetOriginInRoot().y); // below
    // Eight rows no longer fit below: the list goes above, still open.
    EXPECT_EQ(8, combo->SetItemCount(8));
    EXPECT_TRUE(s.IsOpen());
    EXPECT_EQ(112, s.List()->GetFrameRect().height);
    EXPECT_EQ(175 - 112, s.List()->GetOriginInRoot().y);
    // A closed list stays closed.
    combo->SetOpen(false);
    EXPECT_EQ(3, combo->SetItemCount(3));
    EXPECT_FALSE(s.IsOpen());
}

TEST(ComboBoxTest, PressDragAndReleaseOverAnItemChoosesIt)
{
    ComboScene s(u"comboScene");
    s.Press(s.ComboPoint());
    ASSERT_TRUE(s.IsOpen());
    EXPECT_EQ(s.List().Get(), s.window->GetCaptureControl().Get());
    // The press goes on in the list: the item under the pointer is selected.
    s.Move(s.ItemPoint(4));
    EXPECT_EQ("4", ListBoxTest::Selected(*s.List()));
    s.Move(s.ItemPoint(3));
    s.Release();
    EXPECT_FALSE(s.IsOpen());
    EXPECT_EQ(3, s.Combo()->GetSelectedIndex());
    EXPECT_EQ("Preset 3", s.Text());
    EXPECT_EQ("DROPDOWN_OPENING, SELECTION_CHANGE", s.Take());
    EXPECT_EQ(s.Combo().Get(), s.window->GetFocusControl().Get());
}

TEST(ComboBoxTest, AReleaseOverTheComboBoxLeavesTheListOpenAndOneElsewhereClosesIt)
{
    ComboScene s(u"comboScene");
    s.ClickCombo();
    EXPECT_TRUE(s.IsOpen());
    // A later click on an item chooses it.
    s.Click(s.ItemPoint(2));
    EXPECT_FALSE(s.IsOpen());
    EXPECT_EQ(2, s.Combo()->GetSelectedIndex());
    // A press that drags off to nowhere closes without a change.
    s.Take();
    s.Press(s.ComboPoint());
    s.Move(390, 5);
    s.Release();
    EXPECT_FALSE(s.IsOpen());
    EXPECT_EQ(2, s.Combo()->GetSelectedIndex());
    EXPECT_EQ("DROPDOWN_OPENING", s.Take());
}

TEST(ComboBoxTest, KeysOpenChooseAndClose)
{
    struct Case
    {
        std::vector<uint32_t> keys;
        bool open;
        int32_t selected;
        const char* sent;
    };
    const Case cases[] = {
        {{VK::kDown}, true, 0, "DROPDOWN_OPENING"},
        {{VK::kReturn}, true, 0, "DROPDOWN_OPENING"},
        {{VK::kDown, VK::kDown, VK::kDown, VK::kReturn}, false, 2, "DROPDOWN_OPENING, SELECTION_CHANGE"},
        {{VK::kDown, VK::kDown, VK::kEscape}, false, 0, "DROPDOWN_OPENING"},
        {{VK::kReturn, VK::kReturn}, false, 0, "DROPDOWN_OPENING"}, // the shown item again: no change
        {{VK::kUp}, false, 0, ""},
    };
    for (const Case& c : cases)
    {
        ComboScene s(u"comboScene");
        s.Combo()->SetFocus(true);
        ASSERT_EQ(s.Combo().Get(), s.window->GetFocusControl().Get());
        for (const uint32_t key : c.keys)
            s.Key(key);
        EXPECT_EQ(c.open, s.IsOpen()) << c.keys.size();
        EXPECT_EQ(c.selected, s.Combo()->GetSelectedIndex()) << c.keys.size();
        EXPECT_EQ(c.sent, s.Take());
        if (!c.open)
        {
            EXPECT_EQ(s.Combo().Get(), s.window->GetFocusControl().Get());
        }
    }
}

TEST(ComboBoxTest, TheListClosesWhenTheFocusLeaves)
{
    ComboScene s(u"comboScene");
    s.ClickCombo();
    ASSERT_TRUE(s.IsOpen());
    s.Click(ComboScene::Middle(s.Find(u"button")));
    EXPECT_FALSE(s.IsOpen());
    EXPECT_EQ(s.Find(u"button").Get(), s.window->GetFocusControl().Get());
    EXPECT_EQ(0, s.Combo()->GetCurrentLookIndex());
    // And a press on the closed combo box opens it again at once.
    s.ClickCombo();
    EXPECT_TRUE(s.IsOpen());
}

TEST(ComboBoxTest, OpeningHighlightsTheShownItem)
{
    ComboScene s(u"comboScene", {u"A", u"B", u"A", u"C"});
    const RCPtr<LComboBox> combo = s.Combo();
    struct Case
    {
        int32_t select;
        const char16_t* text; // set after the selection (null: none)
        int32_t highlighted;
    };
    // The selected item when it shows the text; else the first of that
    // text; else the first item.
    for (const Case& c : {Case{2, nullptr, 2}, Case{0, nullptr, 0}, Case{3, nullptr, 3}, Case{-1, nullptr, 3},
                          Case{-1, u"A", 0}, Case{-1, u"zzz", 0}})
    {
        combo->SetSelectedIndex(c.select);
        if (c.text != nullptr)
            combo->SetLabelText(WideString(c.text), true);
        combo->SetOpen(true);
        EXPECT_EQ(std::to_string(c.highlighted), ListBoxTest::Selected(*s.List())) << c.select;
        combo->SetOpen(false);
    }
}

TEST(ComboBoxTest, AClosedListScrollsToItsSelectionWhenItOpens)
{
    // comboMaxScene's list shows 5 of the 17 rows.  A closed list keeps
    // its rows (showing a value does no row work); opened, it shows the
    // selected item, and a selection made while open scrolls at once.
    ComboScene s(u"comboMaxScene", PresetItems());
    const RCPtr<LComboBox> combo = s.Combo();
    const RCPtr<LListBox> list = s.List();
    ASSERT_EQ(17, list->GetItemCount());
    const int32_t top = list->GetTopIndex();
    combo->SetSelectedIndex(15);
    EXPECT_EQ(top, list->GetTopIndex());
    s.ClickCombo();
    ASSERT_TRUE(s.IsOpen());
    EXPECT_GE(list->GetRowIndex(15), 0);
    EXPECT_EQ("15", ListBoxTest::Selected(*list));
    combo->SetSelectedIndex(1);
    EXPECT_GE(list->GetRowIndex(1), 0);
    EXPECT_LT(list->GetRowIndex(15), 0);
    EXPECT_EQ(1, combo->GetSelectedIndex());
}

// The list's row controls among its children.
int32_t RowChildren(LListBox& list)
{
    int32_t n = 0;
    for (int32_t i = 0; i < list.GetChildCount(); ++i)
        n += dynamic_cast<LListBoxItem*>(list.GetChild(i).Get()) != nullptr ? 1 : 0;
    return n;
}

// What the rows show, "text" or "text*" for a selected item, joined by "|".
std::string RowsShown(LListBox& list)
{
    std::string out;
    for (int32_t r = 0; r < list.GetRowCount(); ++r)
    {
        const RCPtr<LListBoxItem> row = list.GetRowControl(r);
        if (!row || !row->IsEnabled(false))
            continue;
        out += (out.empty() ? "" : "|") + ScrollViewTest::Narrow(std::u16string_view(row->GetLabelText().GetData())) +
               (row->GetValue() >= 0.5 ? "*" : "");
    }
    return out;
}

TEST(ComboBoxTest, AClosedListMakesItsRowsWhenItOpensOrWhenTheyAreAskedFor)
{
    // A closed list has no rows; they come with the first opening or with
    // the first question about them, and show what rows made at once would
    // show: the items from the top, the selection made while closed.
    enum class Way
    {
        Open,
        AskRowCount,
        AskItemRect,
        AskItemAtPoint
    };
    struct Case
    {
        const char16_t* scene;
        Way way;
        const char* rows;
    };
    const std::string all = "RAM|Preset 1|Preset 2*|Preset 3|Preset 4|Preset 5|Preset 6|Preset 7|Preset 8|"
                            "Preset 9|Preset 10|Preset 11|Preset 12|Preset 13|Preset 14|Preset 15|Preset 16";
    for (const Case& c : {Case{u"comboScene", Way::Open, all.c_str()},
                          Case{u"comboScene", Way::AskRowCount, all.c_str()},
                          Case{u"comboMaxScene", Way::Open, "RAM|Preset 1|Preset 2*|Preset 3|Preset 4"},
                          Case{u"comboMaxScene", Way::AskRowCount, "RAM|Preset 1|Preset 2*|Preset 3|Preset 4"},
                          Case{u"comboMaxScene", Way::AskItemRect, "RAM|Preset 1|Preset 2*|Preset 3|Preset 4"},
                          Case{u"comboMaxScene", Way::AskItemAtPoint, "RAM|Preset 1|Preset 2*|Preset 3|Preset 4"}})
    {
        SCOPED_TRACE(ScrollViewTest::Narrow(c.scene) + " way " + std::to_string(int(c.way)));
        ComboScene s(c.scene, PresetItems());
        const RCPtr<LListBox> list = s.List();
        ASSERT_TRUE(list);
        EXPECT_EQ(0, RowChildren(*list));
        EXPECT_TRUE(list->AreRowsWaiting());
        s.Combo()->SetSelectedIndex(2);
        EXPECT_EQ(0, RowChildren(*list));
        switch (c.way)
        {
        case Way::Open:
            s.ClickCombo();
            ASSERT_TRUE(s.IsOpen());
            break;
        case Way::AskRowCount:
            EXPECT_GT(list->GetRowCount(), 0);
            break;
        case Way::AskItemRect:
            EXPECT_GT(list->GetItemRect(1).height, 0);
            break;
        case Way::AskItemAtPoint:
            EXPECT_EQ(0, list->GetItemIndexAtPoint(PointT<int32_t>(int32_t(list->GetClientArea(-1).x) + 2,
                                                                     int32_t(list->GetClientArea(-1).y) + 2)));
            break;
        }
        EXPECT_FALSE(list->AreRowsWaiting());
        EXPECT_EQ(list->GetRowCount(), RowChildren(*list));
        EXPECT_EQ(c.rows, RowsShown(*list));
        EXPECT_EQ(0, list->GetTopIndex());
    }
}

TEST(ComboBoxTest, AnOpenListsThumbFollowsItsRowsAndThePageKeysPage)
{
    // comboScrollScene's list gets its height only when it opens: 5 of the
    // 17 rows, its vertical bar's thumb 17 long on a track of 36, so it
    // moves 19 pixels over the 12 rows the list scrolls.
    ComboScene s(u"comboScrollScene", PresetItems());
    const RCPtr<LComboBox> combo = s.Combo();
    const RCPtr<LListBox> list = s.List();
    ASSERT_EQ(17, list->GetItemCount());
    const RCPtr<LScrollbar> bar = list->GetVBar();
    ASSERT_TRUE(bar && bar->GetThumb());
    const auto thumbAt = [&] { return bar->GetThumb()->GetFrameRect().y; };
    // The selection scrolled into view on opening moves the thumb too.
    combo->SetSelectedIndex(15);
    s.ClickCombo();
    ASSERT_TRUE(s.IsOpen());
    EXPECT_EQ(1, bar->GetOrientation());
    EXPECT_EQ(17.0, bar->GetThumbLength());
    EXPECT_EQ(12, list->GetTopIndex());
    EXPECT_EQ(19.0, thumbAt());
    struct Step
    {
        uint32_t key;
        int32_t top;
        double thumb;
    };
    const Step steps[] = {
        {VK::kPrior, 7, 11}, {VK::kPrior, 2, 3},  {VK::kPrior, 0, 0}, {VK::kNext, 5, 8},
        {VK::kEnd, 12, 19},  {VK::kPrior, 7, 11}, {VK::kHome, 0, 0},  {VK::kNext, 5, 8},
    };
    for (const Step& step : steps)
    {
        s.Key(step.key);
        EXPECT_EQ(step.top, list->GetTopIndex()) << "key " << step.key << " to " << step.top;
        EXPECT_EQ(step.thumb, thumbAt()) << "key " << step.key << " to " << step.top;
    }
    // Down held walks the selection past the last row: the rows and the
    // thumb follow it.
    for (int i = 0; i < 11; ++i)
        s.Key(VK::kDown);
    EXPECT_EQ(12, list->GetTopIndex());
    EXPECT_EQ(19.0, thumbAt());
    // The wheel scrolls a row, and the thumb with it.
    s.Move(ComboScene::Middle(RCPtr<LControl>(list->GetRowControl(2))));
    EXPECT_EQ(S_OK, s.window->OnMouseWheel(s.fake.pointer, 0, kWheelAwayFromUser));
    EXPECT_EQ(11, list->GetTopIndex());
    EXPECT_EQ(17.0, thumbAt());
    EXPECT_TRUE(s.IsOpen());
}

TEST(ComboBoxTest, AClickAfterTheWheelOrTheKeysChoosesTheItemUnderThePointer)
{
    struct Case
    {
        const char16_t* scene;
        const char* what;
        int32_t selected;           // before the list opens
        std::vector<uint32_t> keys; // in the open list, or
        int32_t notches;            // the wheel's notches towards the user
        int32_t highlighted;        // the list's selection before the click
        int32_t chosen;
    };
    // The pointer rests on the list's third row from before the keys or
    // the wheel until the click.  comboScrollScene shows 5 of the 17 rows
    // and scrolls; checkedComboScene shows them all.
    const Case cases[] = {
        {u"comboScrollScene", "wheel", 0, {}, 3, 5, 5},
        {u"comboScrollScene", "Up", 0, {VK::kUp}, 0, 1, 2},
        {u"comboScrollScene", "Down", 0, {VK::kDown}, 0, 3, 2},
        {u"comboScrollScene", "Page Down", 0, {VK::kNext}, 0, 2, 7},
        {u"comboScrollScene", "Page Up", 15, {VK::kPrior}, 0, 14, 9},
        {u"comboScrollScene", "Home", 15, {VK::kHome}, 0, 14, 2},
        {u"comboScrollScene", "End", 0, {VK::kEnd}, 0, 2, 14},
        {u"checkedComboScene", "Up", 0, {VK::kUp}, 0, 1, 2},
        {u"checkedComboScene", "Down", 0, {VK::kDown, VK::kDown}, 0, 4, 2},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(ScrollViewTest::Narrow(c.scene) + " " + c.what);
        ComboScene s(c.scene, PresetItems());
        const RCPtr<LComboBox> combo = s.Combo();
        const RCPtr<LListBox> list = s.List();
        combo->SetSelectedIndex(c.selected);
        s.ClickCombo();
        ASSERT_TRUE(s.IsOpen());
        const int32_t top = list->GetTopIndex();
        const PointT<int32_t> third = ComboScene::Middle(RCPtr<LControl>(list->GetRowControl(2)));
        s.Move(third);
        ASSERT_EQ(std::to_string(top + 2), ListBoxTest::Selected(*list));
        s.Take();
        for (const uint32_t key : c.keys)
            s.Key(key);
        for (int32_t n = 0; n < c.notches; ++n)
            EXPECT_EQ(S_OK, s.window->OnMouseWheel(third, 0, kWheelTowardsUser));
        EXPECT_EQ(std::to_string(c.highlighted), ListBoxTest::Selected(*list));
        s.Click(third);
        EXPECT_FALSE(s.IsOpen());
        EXPECT_EQ(c.chosen, combo->GetSelectedIndex());
        EXPECT_EQ(ScrollViewTest::Narrow(PresetItems()[size_t(c.chosen)]), s.Text());
        EXPECT_EQ("SELECTION_CHANGE", s.Take());
    }
}

TEST(ComboBoxTest, AValueWithoutAnItemShowsNoText)
{
    // ShowItem selects as SetSelectedIndex does; an index that names no
    // item leaves no text, in the label and in a text box, where
    // SetSelectedIndex keeps the old one.
    struct Case
    {
        const char16_t* scene;
        int32_t index;
        int32_t selected;
        const char* text;
        const char* sent;
    };
    for (const Case& c :
         {Case{u"comboScene", 2, 2, "Preset 2", "SELECTION_CHANGE"},
          Case{u"comboScene", 4, 4, "Preset 4", ""}, Case{u"comboScene", -1, -1, "", ""},
          Case{u"comboScene", 17, -1, "", ""}, Case{u"comboTextScene", 40, -1, "", "TEXTBOX_TEXT_CHANGE"},
          Case{u"checkedComboScene", -1, -1, "", ""}})
    {
        ComboScene s(c.scene);
        const RCPtr<LComboBox> combo = s.Combo();
        ASSERT_TRUE(combo);
        combo->SetSelectedIndex(4);
        s.Take();
        EXPECT_EQ(c.selected, combo->ShowItem(c.index)) << c.index;
        EXPECT_EQ(c.selected, combo->GetSelectedIndex()) << c.index;
        EXPECT_EQ(c.text, s.Text()) << c.index;
        if (const RCPtr<LTextBox> box = combo->GetTextBox())
        {
            EXPECT_EQ(c.text, ScrollViewTest::Narrow(std::u16string_view(box->GetText().GetData())))
                << c.index;
        }
        EXPECT_EQ(c.sent, s.Take()) << c.index;
    }
}

TEST(ComboBoxTest, ItemsWithTheSameTextNeverSwitchTheSelection)
{
    // Opening and Enter keep the selected item of the shown text.
    {
        ComboScene s(u"comboScene", {u"A", u"B", u"A"});
        s.Combo()->SetSelectedIndex(2);
        s.Combo()->SetFocus(true);
        s.Take();
        s.Key(VK::kDown);
        s.Key(VK::kReturn);
        EXPECT_EQ(2, s.Combo()->GetSelectedIndex());
        EXPECT_EQ("DROPDOWN_OPENING", s.Take());
    }
    // SetText keeps a selected item of that text; else the last match.
    struct Case
    {
        int32_t select;
        const char16_t* text;
        int32_t selected;
        const char* sent;
    };
    for (const Case& c : {Case{0, u"a", 0, ""}, Case{2, u"a", 2, ""}, Case{1, u"a", 2, "SELECTION_CHANGE"},
                          Case{1, u"zzz", -1, ""}, Case{1, u"b", 1, ""}})
    {
        ComboScene s(u"comboScene", {u"A", u"B", u"A"});
        s.Combo()->SetSelectedIndex(c.select);
        s.Take();
        EXPECT_EQ(0, s.Combo()->SetText(WideString(c.text)));
        EXPECT_EQ(c.selected, s.Combo()->GetSelectedIndex())
            << c.select << " " << ScrollViewTest::Narrow(c.text);
        EXPECT_EQ(c.sent, s.Take());
    }
}

TEST(ComboBoxTest, SetTextOfTheSameTextDoesNothing)
{
    ComboScene s(u"comboScene");
    s.Combo()->SetSelectedIndex(4);
    s.Take();
    EXPECT_EQ(1, s.Combo()->SetText(W("Preset 4")));
    EXPECT_EQ(0, s.Combo()->SetText(W("preset 7")));
    EXPECT_EQ(7, s.Combo()->GetSelectedIndex());
    EXPECT_EQ("Preset 7", s.Text());
    EXPECT_EQ("SELECTION_CHANGE", s.Take());
}

TEST(ComboBoxTest, ATypedTextAndEnterChooseTheItemOfThatText)
{
    struct Case
    {
        const char16_t* typed;
        int32_t selected;
        const char* shown;
    };
    for (const Case& c :
         {Case{u"preset 2", 2, "Preset 2"}, Case{u"RAM", 0, "RAM"}, Case{u"nothing", -1, "nothing"}})
    {
        ComboScene s(u"comboTextScene");
        const RCPtr<LTextBox> box = s.Combo()->GetTextBox();
        ASSERT_TRUE(box);
        s.Combo()->SetSelectedIndex(5);
        box->SetFocus(true);
        box->SetEditText(WideString(), true);
        s.Take();
        s.Type(c.typed);
        s.Key(VK::kReturn);
        EXPECT_EQ(c.selected, s.Combo()->GetSelectedIndex()) << ScrollViewTest::Narrow(c.typed);
        EXPECT_EQ(c.shown, ScrollViewTest::Narrow(std::u16string_view(box->GetText().GetData())));
        // The box's notifications come again from the combo box.
        const std::string sent = s.Take();
        EXPECT_NE(std::string::npos, sent.find("VALIDATING")) << sent;
        EXPECT_NE(std::string::npos, sent.find("VALIDATED")) << sent;
        EXPECT_NE(std::string::npos, sent.find("TEXTBOX_TEXT_CHANGE")) << sent;
        // A deselection sends nothing.
        EXPECT_EQ(c.selected >= 0, sent.find("SELECTION_CHANGE") != std::string::npos) << sent;
    }
}

TEST(ComboBoxTest, AValidatedTextKeepsTheSelectedItemOfThatText)
{
    ComboScene s(u"comboTextScene", {u"A", u"B", u"A"});
    const RCPtr<LTextBox> box = s.Combo()->GetTextBox();
    s.Combo()->SetSelectedIndex(2);
    box->SetFocus(true);
    s.Take();
    s.Key(VK::kReturn);
    EXPECT_EQ(2, s.Combo()->GetSelectedIndex());
    EXPECT_EQ(std::string::npos, s.Take().find("SELECTION_CHANGE"));
}

TEST(ComboBoxTest, TheTextBoxTakingTheFocusClosesTheList)
{
    ComboScene s(u"comboTextScene");
    s.ClickCombo();
    ASSERT_TRUE(s.IsOpen());
    s.Click(ComboScene::Middle(RCPtr<LControl>(s.Combo()->GetTextBox())));
    EXPECT_FALSE(s.IsOpen());
    EXPECT_EQ(static_cast<LControl*>(s.Combo()->GetTextBox().Get()), s.window->GetFocusControl().Get());
}

TEST(ComboBoxTest, CheckedComboBoxShowsTheSelectedItemsCheckAndRelaysCheckChanges)
{
    ComboScene s(u"checkedComboScene");
    const RCPtr<LCheckedComboBox> combo = DynamicCastRCPtr<LCheckedComboBox>(RCPtr<LControl>(s.Combo()));
    ASSERT_TRUE(combo);
    const RCPtr<LCheckedListBox> list = combo->GetCheckedList();
    ASSERT_TRUE(list);
    const RCPtr<LButton> box = combo->GetCheckBox();
    ASSERT_TRUE(box);
    EXPECT_TRUE(box->GetUseParentTooltip());
    EXPECT_FALSE(combo->IsIconMode());
    list->SetItemChecked(3, true);
    EXPECT_EQ(3, combo->SetSelectedIndex(3));
    EXPECT_EQ(1.0, box->GetValue());
    EXPECT_EQ(1, combo->SetSelectedIndex(1));
    EXPECT_EQ(0.0, box->GetValue());
    // Looks 7 to 13 while an item is checked (the combo box has the focus:
    // look 1, or 8).
    ASSERT_TRUE(combo->HasFocus() || combo->ContainsFocus());
    combo->UpdateLook();
    EXPECT_EQ(LCheckedComboBox::kCheckedLookOffset + 1, combo->GetCurrentLookIndex());
    list->SetItemChecked(3, false);
    combo->UpdateLook();
    EXPECT_EQ(1, combo->GetCurrentLookIndex());
    // A click on a row's check box in the open list comes out of the combo box.
    s.ClickCombo();
    ASSERT_TRUE(s.IsOpen());
    s.Take();
    const RCPtr<LCheckedListBoxItem> row = list->GetCheckedRow(list->GetRowIndex(2));
    ASSERT_TRUE(row && row->GetCheckBox());
    s.Click(ComboScene::Middle(RCPtr<LControl>(row->GetCheckBox())));
    EXPECT_TRUE(list->IsItemChecked(2));
    EXPECT_NE(std::string::npos, s.Take().find("ITEM_CHECK_CHANGE"));
    s.ClickCombo();
    EXPECT_GE(combo->GetCurrentLookIndex(), LCheckedComboBox::kCheckedLookOffset);
}

TEST(ComboBoxTest, ComboBoxWithIconsShowsTheSelectedItemsIconOnAPassiveCheckBox)
{
    ComboScene s(u"iconComboScene");
    const RCPtr<LCheckedComboBox> combo = DynamicCastRCPtr<LCheckedComboBox>(RCPtr<LControl>(s.Combo()));
    ASSERT_TRUE(combo && combo->GetCheckedList());
    EXPECT_TRUE(combo->IsIconMode());
    const RCPtr<LButton> box = combo->GetCheckBox();
    ASSERT_TRUE(box);
    EXPECT_EQ(1, box->passive);
    // Item n shows icon n modulo 3; no selection shows none.
    struct Case
    {
        int32_t index;
        uint32_t colour;
    };
    for (const Case& c : {Case{0, CheckedListBoxTest::kIconRed}, Case{4, CheckedListBoxTest::kIconGreen},
                          Case{2, CheckedListBoxTest::kIconBlue}, Case{-1, 0u}})
    {
        combo->SetSelectedIndex(c.index);
        for (int32_t i = 0; i < box->GetLooks().GetCount(); ++i)
        {
            const RCPtr<LLook> look = box->GetLooks().GetItem(unsigned(i));
            const RCPtr<LBitmap> shown =
                look && look->GetOverlayPart() ? look->GetOverlayPart()->GetBitmap() : RCPtr<LBitmap>();
            EXPECT_EQ(c.colour, CheckedListBoxTest::MiddleColour(shown)) << c.index << " look " << i;
        }
    }
}

TEST(ComboBoxTest, CheckedComboBoxNeedsACheckedList)
{
    ComboScene s(u"checkedComboPlainList");
    const RCPtr<LCheckedComboBox> combo = DynamicCastRCPtr<LCheckedComboBox>(RCPtr<LControl>(s.Combo()));
    ASSERT_TRUE(combo);
    EXPECT_FALSE(combo->GetCheckedList());
    // It still works as a plain combo box.
    EXPECT_EQ(2, combo->SetSelectedIndex(2));
    combo->UpdateLook();
    EXPECT_EQ(1, combo->GetCurrentLookIndex());
}

} // namespace
