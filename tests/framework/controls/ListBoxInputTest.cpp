// The list box under the pointer and the keyboard: clicks with Ctrl and
// Shift, double and right clicks, the item notifications of its rows, popup
// mode, the keys it passes to its bars and the wheel; and its sizing: rows
// for the view, widths, popup heights, skin re-application and its own looks.
// The lists are the test skin's (data/Controls.xml); in "listScene" the list
// lies at (0, 0) of the window, rows 20 high from its top.
#include "ListBoxTestSupport.h"
#include "framework/skin/StringTable.h"

#include <gtest/gtest.h>

#include <functional>

#include <string>
#include <vector>

namespace SV_TEST_LOCAL
{

using namespace SV;
namespace VK = VirtualKey;
using ListBoxTest::Fill;
using ListBoxTest::Selected;
using ListBoxTest::SkinScene;
using ListBoxTest::Texts;
using ListBoxTest::W;

constexpr uint32_t kCtrl = 0x01;
constexpr uint32_t kShift = 0x08;

// Notes what the list sends: the id, and the item of an index parameter or
// of an item condition parameter; with an activation, the list's current
// index (the item an owner takes).
class Recorder : public LNotificationClient
{
public:
    static RCPtr<Recorder> Create() { return RCPtr<Recorder>(new Recorder()); }

    int ReceiveNotification(const RCPtr<LNotificationDistributor>& sender,
                            const RCPtr<LNotification>& notification) override
    {
        std::string line = ScrollViewTest::Narrow(GetNotificationIdText(notification->GetId()));
        if (const auto* list = dynamic_cast<const LListBox*>(sender.Get());
            list != nullptr && line == ScrollViewTest::Narrow(NID_ITEM_ACTIVATED))
            line += " current " + std::to_string(list->GetCurrentIndex());
        const LRefCountedObject* param = notification->GetParameter().Get();
        if (const auto* index = dynamic_cast<const LHolder<int>*>(param))
            line += " " + std::to_string(index->Get());
        if (const auto* item = dynamic_cast<const LItemConditionsParam*>(param))
        {
            line += " item " + std::to_string(item->itemIndex) + " look " + std::to_string(item->lookIndex) +
                    (item->hover ? " hover" : "");
            items.push_back(RCPtr<LItemConditionsParam>(const_cast<LItemConditionsParam*>(item)));
        }
        lines.push_back(line);
        return 0;
    }
    int Count(const std::string& prefix) const
    {
        int n = 0;
        for (const std::string& line : lines)
            n += line.compare(0, prefix.size(), prefix) == 0 ? 1 : 0;
        return n;
    }
    void Watch(const RCPtr<LListBox>& list)
    {
        for (const char16_t* id :
             {NID_SELECTION_CHANGE, NID_ITEM_ACTIVATED, NID_ITEM_DOUBLE_CLICKED, NID_ITEM_RIGHT_CLICK,
              NID_ITEM_HOVER_CONDITION_CHANGE, NID_ITEM_LEFT_DRAG_CONDITION_CHANGE})
            RegisterNotification(RCPtr<LNotificationDistributor>(list.Get()), id);
    }

    std::vector<std::string> lines;
    std::vector<RCPtr<LItemConditionsParam>> items;

protected:
    ~Recorder() override = default;
};

// A list in multiple selection, with a settable click style.
class MultiListBox : public LListBox
{
public:
    MultiListBox(const RCPtr<LControl>& parent, const WideString& name) : LListBox(parent, name)
    {
        multipleSelection = true;
    }
    void SetClickStyle(int32_t style) { clickStyle = style; }

protected:
    ~MultiListBox() override = default;
};

// A scene of the test skin whose list is watched by a recorder.
struct Watched
{
    explicit Watched(const char16_t* sceneName = u"listScene",
                     const std::vector<std::pair<std::u16string, ControlCreateFunction>>& overrides = {})
        : scene(sceneName, overrides), list(scene.List()), recorder(Recorder::Create())
    {
        if (list)
            recorder->Watch(list);
    }
    ~Watched() { recorder->UnregisterAllNotifications(); }

    int Changes() const { return recorder->Count("NID_SELECTION_CHANGE"); }
    std::string RowText(int32_t r) const
    {
        return ScrollViewTest::Narrow(std::u16string_view(list->GetRowControl(r)->GetLabelText().GetData()));
    }

    SkinScene scene;
    RCPtr<LListBox> list;
    RCPtr<Recorder> recorder;
};

std::vector<const char*> Letters(int n)
{
    static const char* const letters[] = {"a", "b", "c", "d", "e", "f", "g", "h", "i", "j", "k", "l"};
    return std::vector<const char*>(letters, letters + n);
}

TEST(ListBoxInputTest, AClickSelectsTheItemAloneAndAgainChangesNothing)
{
    Watched w;
    ASSERT_TRUE(w.list);
    Fill(*w.list, Letters(10));
    w.scene.Click(20, 30);
    EXPECT_EQ("1", Selected(*w.list));
    EXPECT_EQ(1, w.Changes());
    w.scene.Click(20, 35);
    EXPECT_EQ("1", Selected(*w.list));
    EXPECT_EQ(1, w.Changes());
    // Another item: the old one goes, one notification after both changes.
    w.scene.Click(20, 85);
    EXPECT_EQ("4", Selected(*w.list));
    EXPECT_EQ(2, w.Changes());
    EXPECT_EQ(4, w.list->GetAnchorIndex());
    EXPECT_EQ(4, w.list->GetCurrentIndex());
    // A row past the last item is disabled and selects nothing.
    Watched few;
    Fill(*few.list, Letters(2));
    few.scene.Click(20, 50);
    EXPECT_EQ("", Selected(*few.list));
    EXPECT_EQ(0, few.Changes());
}

TEST(ListBoxInputTest, APressOnThePartlyShownRowFollowsItsItemIntoView)
{
    Watched w;
    Fill(*w.list, Letters(10));
    ASSERT_EQ(5, w.list->GetFullyVisibleRowCount());
    // Row 5 shows item 5 from y 100, cut at the list's bottom (117).
    w.scene.Press(20, 110);
    EXPECT_EQ("5", Selected(*w.list));
    EXPECT_EQ(1, w.list->GetTopIndex());
    const RCPtr<LListBoxItem> row4 = w.list->GetRowControl(4);
    EXPECT_EQ("f", w.RowText(4));
    // The pointer went onto the row now showing the item, at the same row
    // point (10 below its top at 80; client origin 100, 50 on the screen),
    // and that row is the hover control.
    ASSERT_FALSE(w.scene.app->cursorMoves.empty());
    EXPECT_EQ(PointT<int32_t>(120, 140), w.scene.app->cursorMoves.back());
    EXPECT_EQ(row4.Get(), w.scene.window->GetHoverControl().Get());
    w.scene.Release();
    EXPECT_EQ("5", Selected(*w.list));
    EXPECT_EQ(1, w.Changes());
}

TEST(ListBoxInputTest, InMultipleSelectionCtrlAndShiftShapeTheSelection)
{
    Watched w(u"listScene", {{u"Framework.ListBox", &CreateControlOfClass<MultiListBox>}});
    ASSERT_TRUE(w.list && w.list->IsMultipleSelection());
    Fill(*w.list, Letters(5));
    struct Step
    {
        int32_t item;
        uint32_t modifiers;
        const char* selected;
        int32_t anchor, current;
    };
    const Step steps[] = {
        {1, 0, "1", 1, 1},                    // plain: alone
        {3, kShift, "1,2,3", 1, 3},           // Shift: the range from the anchor
        {4, kCtrl, "1,2,3,4", 4, 4},          // Ctrl: adds
        {2, kCtrl, "1,3,4", 4, 4},            // Ctrl on a selected item: removes it (at the release)
        {0, kCtrl | kShift, "0,1,3,4", 0, 0}, // Ctrl+Shift: anchor and current, added
        {2, kShift, "0,1,2", 0, 2},           // Shift: exactly the range, the rest goes
        {1, 0, "1", 1, 1},                    // plain on a selected item: alone, at the release
        {4, kShift, "1,2,3,4", 1, 4},
    };
    int i = 0;
    for (const Step& step : steps)
    {
        w.scene.Press(20, 20 * step.item + 5, step.modifiers);
        w.scene.Release(step.modifiers);
        EXPECT_EQ(step.selected, Selected(*w.list)) << "step " << i;
        EXPECT_EQ(step.anchor, w.list->GetAnchorIndex()) << "step " << i;
        EXPECT_EQ(step.current, w.list->GetCurrentIndex()) << "step " << i;
        EXPECT_EQ(-1, w.list->GetPressedIndex()) << "step " << i;
        EXPECT_EQ(int32_t(w.list->GetSelectedIndices().size()), w.list->GetSelectedCount());
        ++i;
    }
    // A press on a selected item keeps the selection until the release.
    w.scene.Press(20, 45);
    EXPECT_EQ("1,2,3,4", Selected(*w.list));
    w.scene.Release();
    EXPECT_EQ("2", Selected(*w.list));

    // Shift with no anchor selects nothing.
    w.list->ClearSelection();
    const int changes = w.Changes();
    w.scene.Click(20, 65, kShift);
    EXPECT_EQ("", Selected(*w.list));
    EXPECT_EQ(changes, w.Changes());

    // Another click style: every click toggles.
    dynamic_cast<MultiListBox*>(w.list.Get())->SetClickStyle(0);
    w.scene.Click(20, 5);
    w.scene.Click(20, 45, kShift);
    EXPECT_EQ("0,2", Selected(*w.list));
    w.scene.Click(20, 5);
    EXPECT_EQ("2", Selected(*w.list));
}

TEST(ListBoxInputTest, DoubleAndRightClicksNotifyWithTheItem)
{
    Watched w;
    Fill(*w.list, Letters(5));
    w.scene.DoubleClick(20, 45);
    EXPECT_EQ("2", Selected(*w.list));
    ASSERT_EQ(1, w.recorder->Count("NID_ITEM_DOUBLE_CLICKED"));
    // After the selection the second press made (none: already selected).
    std::vector<std::string> order;
    for (const std::string& line : w.recorder->lines)
        if (line.rfind("NID_SELECTION_CHANGE", 0) == 0 || line.rfind("NID_ITEM_DOUBLE", 0) == 0)
            order.push_back(line);
    EXPECT_EQ((std::vector<std::string>{"NID_SELECTION_CHANGE", "NID_ITEM_DOUBLE_CLICKED"}), order);

    // A right press reports the item and changes no selection; the second
    // press of a right double click reports nothing.
    w.scene.Click(20, 65, 0, kMouseButtonRight);
    EXPECT_EQ(1, w.recorder->Count("NID_ITEM_RIGHT_CLICK 3"));
    EXPECT_EQ("2", Selected(*w.list));
    w.scene.DoubleClick(20, 5, kMouseButtonRight);
    EXPECT_EQ(1, w.recorder->Count("NID_ITEM_RIGHT_CLICK 0"));
    EXPECT_EQ("2", Selected(*w.list));
    EXPECT_EQ(1, w.recorder->Count("NID_ITEM_DOUBLE_CLICKED"));
    // Past the last item: nothing.
    w.scene.Click(20, 105, 0, kMouseButtonRight);
    EXPECT_EQ(2, w.recorder->Count("NID_ITEM_RIGHT_CLICK"));
}

TEST(ListBoxInputTest, RowsReportTheirHoverAndDragWithTheItemTheyShow)
{
    Watched w;
    Fill(*w.list, Letters(3));
    w.list->SelectItems(1, -1, true);
    w.scene.Move(20, 25);
    ASSERT_EQ(1, w.recorder->Count("NID_ITEM_HOVER_CONDITION_CHANGE"));
    EXPECT_EQ("NID_ITEM_HOVER_CONDITION_CHANGE item 1 look 8 hover", w.recorder->lines.back());
    const RCPtr<LItemConditionsParam> hovered = w.recorder->items.back();
    EXPECT_NE(0u, hovered->newMask & kConditionHoverOrForced);
    EXPECT_EQ(0u, hovered->oldMask & kConditionHoverOrForced);
    EXPECT_EQ(hovered->ToString(),
              LConditionsParam::Create(hovered->oldMask, hovered->newMask, hovered->point)->ToString());
    // A drag from row 2 to row 0: the press, the drag and the release each
    // change the row's left-button conditions.
    const std::string drag = "NID_ITEM_LEFT_DRAG_CONDITION_CHANGE item 2";
    w.scene.Press(20, 45);
    EXPECT_EQ(1, w.recorder->Count(drag));
    EXPECT_NE(0u, w.recorder->items.back()->newMask & kConditionLeftDown);
    w.scene.Move(20, 5);
    EXPECT_EQ(2, w.recorder->Count(drag));
    EXPECT_NE(0u, w.recorder->items.back()->newMask & kConditionLeftDrag);
    // Dragged off, the selected row shows its hover look.
    EXPECT_EQ(8, w.recorder->items.back()->lookIndex);
    w.scene.Release();
    EXPECT_EQ(3, w.recorder->Count(drag));
    EXPECT_EQ(0u, w.recorder->items.back()->newMask & kConditionLeftDrag);
    // The rows past the items are disabled: they report nothing.
    const size_t before = w.recorder->lines.size();
    w.scene.Move(20, 85);
    w.scene.Move(20, 65);
    for (size_t i = before; i < w.recorder->lines.size(); ++i)
        EXPECT_EQ(std::string::npos, w.recorder->lines[i].find("item 3")) << w.recorder->lines[i];
    EXPECT_EQ(std::string::npos, w.recorder->lines.back().find("item 4"));
}

TEST(ListBoxInputTest, APopupListSelectsUnderThePointerAndActivatesOnRelease)
{
    Watched w;
    Fill(*w.list, Letters(4));
    w.list->SetPopupMode(true);
    EXPECT_TRUE(w.list->GetRowControl(0)->IsPopup());
    // Hovering selects.
    w.scene.Move(20, 25);
    EXPECT_EQ("1", Selected(*w.list));
    w.scene.Move(20, 65);
    EXPECT_EQ("3", Selected(*w.list));
    // A press on a row captures on the list, which follows the drag.
    w.scene.Press(20, 45);
    EXPECT_EQ(w.list.Get(), w.scene.window->GetCaptureControl().Get());
    EXPECT_EQ("2", Selected(*w.list));
    w.scene.Move(20, 5);
    EXPECT_EQ("0", Selected(*w.list));
    // Over no item (the rows past the end): nothing selected.
    w.scene.Move(20, 95);
    EXPECT_EQ("", Selected(*w.list));
    w.scene.Move(20, 25);
    EXPECT_EQ("1", Selected(*w.list));
    w.scene.Release();
    EXPECT_EQ(1, w.recorder->Count("NID_ITEM_ACTIVATED"));
    EXPECT_FALSE(w.list->IsVisible());
    EXPECT_EQ(0, w.Changes());
    // Return activates and hides too.
    w.list->SetVisible(true);
    w.list->OnKeyDown(LKeyParam::Create(KeyCode(VK::kReturn, true, 0, 0), 1));
    EXPECT_EQ(2, w.recorder->Count("NID_ITEM_ACTIVATED"));
    EXPECT_FALSE(w.list->IsVisible());
    EXPECT_EQ(0, w.Changes());
}

// A panel that owns a drop-down list.
class DropDownOwner : public LPanel, public IDropDownListOwner
{
public:
    DropDownOwner(const RCPtr<LControl>& parent, const WideString& name) : LPanel(parent, name) {}

protected:
    ~DropDownOwner() override = default;
};

TEST(ListBoxInputTest, APopupListClosesOnAReleaseOutsideTheDropDownItBelongsTo)
{
    struct Case
    {
        bool owner;
        int32_t x, y;
        bool visible;
    };
    // The parent is the 400 x 300 scene; the release is over no item.
    for (const Case& c : {Case{true, 300, 50, true}, Case{true, 450, 50, false}, Case{true, 20, 310, false},
                          Case{true, 399, 299, true}, Case{true, 400, 50, false}, Case{false, 450, 50, true}})
    {
        Watched w(u"listScene",
                  c.owner
                      ? std::vector<std::pair<std::u16string, ControlCreateFunction>>{{u"Framework.Panel",
                                                                                       &CreateControlOfClass<
                                                                                           DropDownOwner>}}
                      : std::vector<std::pair<std::u16string, ControlCreateFunction>>{});
        Fill(*w.list, Letters(2));
        w.list->SetPopupMode(true);
        w.scene.Press(20, 5);
        ASSERT_EQ(w.list.Get(), w.scene.window->GetCaptureControl().Get());
        w.scene.Move(c.x, c.y);
        w.scene.Release();
        EXPECT_EQ(c.visible, w.list->IsVisible()) << c.owner << " " << c.x << "," << c.y;
        EXPECT_EQ(0, w.recorder->Count("NID_ITEM_ACTIVATED"));
    }
}

TEST(ListBoxInputTest, PageHomeAndEndScrollThroughTheBarsWithoutMovingTheSelection)
{
    struct Step
    {
        uint32_t key, modifiers;
        SVRESULT result;
        int32_t top;
    };
    const Step steps[] = {
        {0x22, 0, S_OK, 5}, // Page Down: one page of five rows
        {0x22, 0, S_OK, 10},
        {0x21, 0, S_OK, 5},  // Page Up
        {0x23, 0, S_OK, 95}, // End: the last page
        {0x24, 0, S_OK, 0},  // Home
        {0x25, 0, S_OK, 0},  // Left and Right: the horizontal bar
        {0x27, 0, S_OK, 0},
        {0x22, KeyCode::kModCtrl, 1, 0}, // with a modifier: not the list's
        {0x23, KeyCode::kModShift, 1, 0},
        {0x21, KeyCode::kModAlt, 1, 0},
    };
    Watched w;
    Fill(*w.list, std::vector<const char*>(100, "x"));
    w.list->SelectItems(2, -1, true);
    int i = 0;
    for (const Step& step : steps)
    {
        EXPECT_EQ(step.result,
                  w.list->OnKeyDown(LKeyParam::Create(KeyCode(step.key, true, 0, step.modifiers), 1)))
            << "step " << i;
        EXPECT_EQ(step.top, w.list->GetTopIndex()) << "step " << i;
        EXPECT_EQ(20.0 * step.top, w.list->GetScrollOffset().y) << "step " << i;
        EXPECT_EQ("2", Selected(*w.list)) << "step " << i;
        ++i;
    }
}

TEST(ListBoxInputTest, TheWheelStepsTheListOneRow)
{
    Watched w;
    Fill(*w.list, std::vector<const char*>(50, "x"));
    w.list->SelectItems(1, -1, true);
    // Over a row and over the bar alike: towards the user is down.
    EXPECT_EQ(S_OK, w.scene.Wheel(20, 30, 0));
    EXPECT_EQ(1, w.list->GetTopIndex());
    EXPECT_EQ(S_OK, w.scene.Wheel(190, 30, 0));
    EXPECT_EQ(2, w.list->GetTopIndex());
    EXPECT_EQ(40.0, w.list->GetScrollOffset().y);
    w.scene.Wheel(20, 30, 1);
    w.scene.Wheel(20, 30, 1);
    w.scene.Wheel(20, 30, 1);
    EXPECT_EQ(0, w.list->GetTopIndex());
    EXPECT_EQ(0.0, w.list->GetScrollOffset().y);
    // A list that is no popup keeps its selection wherever the pointer is.
    EXPECT_EQ("1", Selected(*w.list));
    EXPECT_EQ(1, w.Changes());
}

TEST(ListBoxInputTest, APopupListActivatesTheItemUnderTheReleaseWhateverTheWheelOrTheKeysHighlighted)
{
    struct Case
    {
        const char* what;
        int32_t top;                // the list scrolled there first
        std::vector<uint32_t> keys; // then these keys, or
        int32_t notches;            // the wheel's notches towards the user
        int32_t highlighted;        // the selection before the release
        int32_t chosen;             // the item the release activates
    };
    // The pointer rests on row 2 (40 to 60) from before the keys or the
    // wheel until the release: the hover selects the item it shows, the
    // keys move the selection or scroll, the wheel scrolls and the
    // selection follows the row under the pointer.
    const Case cases[] = {
        {"wheel", 0, {}, 3, 5, 5},
        {"Up", 0, {VK::kUp}, 0, 1, 2},
        {"Down", 0, {VK::kDown, VK::kDown}, 0, 4, 2},
        {"Page Down", 0, {VK::kNext}, 0, 2, 7},
        {"Page Up", 10, {VK::kPrior}, 0, 12, 7},
        {"Home", 10, {VK::kHome}, 0, 12, 2},
        {"End", 0, {VK::kEnd}, 0, 2, 17},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        Watched w;
        Fill(*w.list, std::vector<const char*>(20, "x"));
        w.list->SetPopupMode(true);
        w.list->SetScrollOffset(PointT<double>(0, 20.0 * c.top));
        ASSERT_EQ(c.top, w.list->GetTopIndex());
        w.scene.Move(20, 45);
        ASSERT_EQ(std::to_string(c.top + 2), Selected(*w.list));
        for (const uint32_t key : c.keys)
            EXPECT_EQ(S_OK, w.list->OnKeyDown(LKeyParam::Create(KeyCode(key, true, 0, 0), 1)));
        for (int32_t n = 0; n < c.notches; ++n)
            EXPECT_EQ(S_OK, w.scene.Wheel(20, 45, 0));
        EXPECT_EQ(std::to_string(c.highlighted), Selected(*w.list));
        w.scene.Click(20, 45);
        EXPECT_FALSE(w.list->IsVisible());
        EXPECT_EQ(1, w.recorder->Count("NID_ITEM_ACTIVATED"));
        EXPECT_EQ("NID_ITEM_ACTIVATED current " + std::to_string(c.chosen), w.recorder->lines.back());
        EXPECT_EQ(std::to_string(c.chosen), Selected(*w.list));
        // A popup list announces no selection change of its own.
        EXPECT_EQ(0, w.Changes());
    }
}

TEST(ListBoxInputTest, RowsNeverExceedTheVisibleRowsPlusOne)
{
    for (const int32_t count : {0, 1, 5, 6, 7, 1000, 100000})
    {
        Watched w;
        EXPECT_EQ(count, w.list->SetItemCount(count));
        EXPECT_LE(w.list->GetRowCount(), 6) << count;
        if (count > 0)
        {
            w.list->ScrollToItem(count - 1);
            w.list->ScrollToItem(count / 2);
            w.scene.Wheel(20, 30, 0);
        }
        EXPECT_LE(w.list->GetRowCount(), 6) << count;
        // Row r shows the item r steps from the top.
        for (int32_t r = 0; r < w.list->GetRowCount(); ++r)
            EXPECT_EQ(w.list->GetTopIndex() + r,
                      w.list->GetItemIndexOfRow(RCPtr<LControl>(w.list->GetRowControl(r))));
    }
}

TEST(ListBoxInputTest, TheListShowsItsDisabledAndFocusedLooks)
{
    struct Case
    {
        const char16_t* scene;
        int32_t normal, disabled, focused;
    };
    // "listNoLooks" has no look of its own: it asks for look 0, which it
    // does not have either.
    for (const Case& c : {Case{u"listScene", 0, 1, 2}, Case{u"listNoLooks", -1, -1, -1}})
    {
        Watched w(c.scene);
        ASSERT_TRUE(w.list);
        // The focus on the scene first: the list shows its normal look.
        const RCPtr<LControl> root = w.scene.window->GetRootControl();
        w.list->SetNotFocusable(true);
        root->SetNotFocusable(false);
        root->SetFocus(true);
        ASSERT_FALSE(w.list->HasFocus());
        EXPECT_EQ(c.normal, w.list->GetCurrentLookIndex());
        w.list->SetEnabled(false);
        EXPECT_EQ(c.disabled, w.list->GetCurrentLookIndex());
        w.list->SetEnabled(true);
        EXPECT_EQ(c.normal, w.list->GetCurrentLookIndex());
        w.list->SetNotFocusable(false);
        w.list->SetFocus(true);
        ASSERT_TRUE(w.list->HasFocus());
        EXPECT_EQ(c.focused, w.list->GetCurrentLookIndex());
        // Disabling the parent counts too.
        w.scene.window->GetRootControl()->SetEnabled(false);
        EXPECT_EQ(c.disabled, w.list->GetCurrentLookIndex());
    }
}

// A row that may take the focus (list rows never do).
class FocusableRow : public LListBoxItem
{
public:
    using LListBoxItem::LListBoxItem;
    SVRESULT PostInitialize() override { return S_OK; }

protected:
    ~FocusableRow() override = default;
};

TEST(ListBoxInputTest, AFocusedRowLosesTheFocusWhenItShowsAnotherItem)
{
    Watched w(u"listScene", {{u"Framework.ListBoxItem", &CreateControlOfClass<FocusableRow>}});
    Fill(*w.list, std::vector<const char*>(50, "x"));
    const RCPtr<LListBoxItem> row = w.list->GetRowControl(1);
    w.scene.window->GetRootControl()->SetNotFocusable(false);
    w.list->SetNotFocusable(false);
    row->SetNotFocusable(false);
    row->SetFocus(true);
    ASSERT_EQ(row.Get(), w.scene.window->GetFocusControl().Get());
    // Scrolling within the rows it shows already keeps the focus.
    w.list->ScrollToItem(4);
    ASSERT_EQ(0, w.list->GetTopIndex());
    EXPECT_EQ(row.Get(), w.scene.window->GetFocusControl().Get());
    w.list->ScrollToItem(30);
    EXPECT_NE(row.Get(), w.scene.window->GetFocusControl().Get());
    EXPECT_FALSE(row->HasFocus());
    EXPECT_TRUE(row->IsVisible());
}

TEST(ListBoxInputTest, RowsUseTheListsToolTipAndShowTheTextTheyCut)
{
    Watched w;
    Fill(*w.list, {"short", "a text far too long to fit into a row of this narrow list at all"});
    const RCPtr<LListBoxItem> row = w.list->GetRowControl(0);
    EXPECT_TRUE(row->GetUseParentTooltip());
    EXPECT_TRUE(row->GetTooltipText().IsEmpty());
    EXPECT_EQ(w.list->GetItemText(1), w.list->GetRowControl(1)->GetTooltipText());
    EXPECT_FALSE(row->IsFocusable() && row->CanTakeFocus());
}

TEST(ListBoxInputTest, AnExpandingTemplateMakesTheRowsAndTheListFollowTheWidestItem)
{
    Watched w(u"listExpanding");
    ASSERT_TRUE(w.list);
    LListBox& list = *w.list;
    const char* const wide = "WWWWWWWWWWWWWWWWWWWWWWWWWWWWWW";
    Fill(list, {"i", wide, "mm"});
    const int32_t widest = list.GetItemWidth(1);
    EXPECT_GT(widest, list.GetItemWidth(2));
    EXPECT_GT(list.GetItemWidth(2), list.GetItemWidth(0));
    EXPECT_GT(list.GetItemWidth(0), list.GetEmptyTextWidth());
    EXPECT_GT(list.GetEmptyTextWidth(), 0);
    EXPECT_EQ(widest, list.GetMaxItemWidth());
    EXPECT_EQ(0, list.GetItemWidth(3));
    EXPECT_EQ(0, list.GetItemWidth(-1));
    // The list is as wide as the widest item plus the vertical bar when it
    // shows (not yet), but not narrower than its skin (200); the rows are
    // as wide as the widest item, centred in the client area.
    ASSERT_GT(widest, 200);
    ASSERT_FALSE(list.IsScrollBarShown(1));
    EXPECT_EQ(double(widest), list.GetFrameRect().width);
    const RectD client = list.GetClientRect();
    const RectD& row = list.GetRowControl(0)->GetFrameRect();
    EXPECT_EQ(double(widest), row.width);
    EXPECT_NEAR(row.x + row.width / 2, client.width / 2, 1.0);

    // The vertical bar appears: the list widens by it.
    Fill(list, Letters(5));
    ASSERT_TRUE(list.IsScrollBarShown(1));
    EXPECT_EQ(double(widest + 17), list.GetFrameRect().width);
    for (int i = 0; i < 5; ++i)
        list.RemoveItem(3);
    ASSERT_FALSE(list.IsScrollBarShown(1));
    EXPECT_EQ(double(widest), list.GetFrameRect().width);

    // Removing the widest item measures them all again.
    list.RemoveItem(1);
    EXPECT_EQ(list.GetItemWidth(1), list.GetMaxItemWidth());
    EXPECT_EQ(200, list.GetFrameRect().width);
    EXPECT_EQ(double(list.GetMaxItemWidth()), list.GetRowControl(0)->GetFrameRect().width);
    // A wider object raises the width; replacing the widest lowers it.
    list.SetItemObject(0, MakeTextItem(W(wide)));
    EXPECT_EQ(widest, list.GetMaxItemWidth());
    EXPECT_EQ(double(widest), list.GetFrameRect().width);
    list.SetItemObject(0, MakeTextItem(W("i")));
    EXPECT_EQ(list.GetItemWidth(1), list.GetMaxItemWidth());
    EXPECT_EQ(1, list.SetMaxItemWidth(list.GetMaxItemWidth()));
    EXPECT_EQ(1, list.UpdateMaxItemWidth());
}

// Rows sized to the client do not follow the widest item, so the list
// measures it only when asked; the answer still follows every change.
TEST(ListBoxInputTest, WithRowsSizedToTheClientTheWidestIsMeasuredWhenAsked)
{
    Watched w;
    ASSERT_TRUE(w.list);
    LListBox& list = *w.list;
    const char* const wide = "WWWWWWWWWWWWWWWWWWWWWWWWWWWWWW";
    Fill(list, {"i", wide, "mm"});
    const int32_t widest = list.GetItemWidth(1);
    ASSERT_GT(widest, list.GetItemWidth(2));
    EXPECT_EQ(widest, list.GetMaxItemWidth());
    EXPECT_EQ(list.GetClientRect().width, list.GetRowControl(0)->GetFrameRect().width)
        << "the rows keep the client's width";

    struct Step
    {
        const char* what;
        std::function<void()> change;
        std::function<int32_t()> expected;
    };
    const Step steps[] = {
        {"remove the widest", [&] { list.RemoveItem(1); }, [&] { return list.GetItemWidth(1); }},
        {"a wider object", [&] { list.SetItemObject(0, MakeTextItem(W(wide))); }, [&] { return widest; }},
        {"insert", [&] { list.InsertItem(0, MakeTextItem(W("mmmm"))); }, [&] { return widest; }},
        {"shrink the count", [&] { list.SetItemCount(1); }, [&] { return list.GetItemWidth(0); }},
        {"load a table",
         [&]
         {
             const RCPtr<LStringTable> table = LStringTable::Create();
             table->SetString(W("ITEM.00"), W("ab"));
             table->SetString(W("ITEM.01"), W("abcdefgh"));
             list.LoadItemsFromStringTable(table);
         },
         [&] { return list.GetItemWidth(1); }},
        {"remove all", [&] { list.RemoveAllItems(); }, [] { return 0; }},
    };
    for (const Step& step : steps)
    {
        SCOPED_TRACE(step.what);
        step.change();
        EXPECT_EQ(step.expected(), list.GetMaxItemWidth());
    }
}

TEST(ListBoxInputTest, APopupListsHeightFollowsItsItems)
{
    Watched w(u"listFramed");
    ASSERT_TRUE(w.list);
    LListBox& list = *w.list;
    ASSERT_EQ(104, list.GetFrameRect().height);
    list.SetPopupMode(true);
    // Re-measuring in popup mode: one row for no items.
    list.ApplyDescriptor(list.GetDescriptor());
    EXPECT_EQ(24, list.GetFrameRect().height);
    Fill(list, Letters(3));
    EXPECT_EQ(64, list.GetFrameRect().height);
    list.RemoveItem(0);
    EXPECT_EQ(44, list.GetFrameRect().height);
    list.SetItemHidden(0, true);
    list.UpdateItem(1);
    EXPECT_EQ(24, list.GetFrameRect().height);
    EXPECT_EQ(6, list.SetItemCount(6));
    EXPECT_EQ(104, list.GetFrameRect().height);
    // During a bulk change nothing is sized; after it, once.
    EXPECT_EQ(S_OK, list.RemoveAllItems());
    EXPECT_EQ(4, list.GetFrameRect().height);
}

TEST(ListBoxInputTest, SizesForTheClientAddTheFrame)
{
    Watched w(u"listFramed");
    LListBox& list = *w.list;
    // A frame of 2 pixels each side.
    EXPECT_TRUE(list.SetWidthForClient(150.4));
    EXPECT_EQ(154, list.GetFrameRect().width);
    EXPECT_FALSE(list.SetWidthForClient(150));
    EXPECT_FALSE(list.SetWidthForClient(std::nan("")));
    EXPECT_EQ(154, list.GetFrameRect().width);
    list.SetHeightForClient(60.5);
    EXPECT_EQ(65, list.GetFrameRect().height);
    struct Case
    {
        double height, snapped;
    };
    // Whole rows of 20 plus the frame of 4, at least one.
    for (const Case& c : {Case{104, 104}, Case{103, 84}, Case{10, 24}, Case{4, 24}})
    {
        SizeSpec size = list.GetLayout()->GetSize(1);
        size.abs = c.height;
        list.SetAxisPlacement(1, list.GetLayout()->GetPosition(1), size);
        EXPECT_EQ(S_OK, list.SnapHeightToRows());
        EXPECT_EQ(c.snapped, list.GetFrameRect().height) << c.height;
    }
}

TEST(ListBoxInputTest, ReapplyingTheSkinKeepsTheItemsAndRemakesTheRows)
{
    Watched w;
    LListBox& list = *w.list;
    Fill(list, std::vector<const char*>(30, "x"));
    list.SetItemObject(12, MakeTextItem(W("twelve")));
    list.SelectItems(12, -1, true);
    ASSERT_EQ(8, list.GetTopIndex());
    const int32_t rows = list.GetRowCount();
    EXPECT_EQ(S_OK, list.ApplyDescriptor(list.GetDescriptor()));
    EXPECT_TRUE(list.GetTemplateDescriptor());
    EXPECT_FALSE(list.FindChildByName(W("templateItem")));
    EXPECT_EQ(20, list.GetRowHeight());
    EXPECT_EQ(30, list.GetItemCount());
    EXPECT_EQ("12", Selected(list));
    EXPECT_EQ(8, list.GetTopIndex());
    EXPECT_EQ(rows, list.GetRowCount());
    EXPECT_EQ("twelve", w.RowText(4));
    EXPECT_EQ(7, list.GetRowControl(4)->GetCurrentLookIndex());
    for (int32_t r = 0; r < list.GetRowCount(); ++r)
        EXPECT_EQ(8 + r, list.GetItemIndexOfRow(RCPtr<LControl>(list.GetRowControl(r))));
    // The remade rows still report to the list.
    w.scene.Click(20, 25);
    EXPECT_EQ("9", Selected(list));
}

TEST(ListBoxInputTest, ReapplyingTheSkinToAListWithoutTemplateKeepsItsNumberedRows)
{
    Watched w(u"listNoTemplate");
    LListBox& list = *w.list;
    ASSERT_EQ(3, list.GetRowCount());
    ASSERT_EQ(3, list.GetItemCount());
    // The rows keep their skin's width (they are sized to the client).
    EXPECT_EQ(200, list.GetRowControl(0)->GetFrameRect().width);
    w.scene.Click(20, 45);
    EXPECT_EQ("2", Selected(list));
    // "item9" lies beyond the list's three rows: it takes no row.
    EXPECT_EQ(S_OK, list.ApplyDescriptor(list.GetDescriptor()));
    EXPECT_EQ(3, list.GetRowCount());
    for (int32_t r = 0; r < 3; ++r)
    {
        const RCPtr<LListBoxItem> row = list.GetRowControl(r);
        ASSERT_TRUE(row);
        EXPECT_EQ(W(("item" + std::to_string(r + 1)).c_str()), row->GetName());
        EXPECT_EQ(r, list.GetItemIndexOfRow(RCPtr<LControl>(row)));
    }
    list.SetItemObject(2, MakeTextItem(W("third")));
    EXPECT_EQ("third", w.RowText(2));
    w.scene.Click(20, 25);
    EXPECT_EQ("1", Selected(list));
    EXPECT_EQ(2, w.Changes());
}

} // namespace
