// The popup menu as a context menu: rows from a menu, placement at the
// pointer, keys, item states, shortcut texts, synchronous delivery to the
// owner (also when the owner tears the menu down during it) and submenus.
#include "PopupMenuTestSupport.h"

#include <gtest/gtest.h>

namespace SV_TEST_LOCAL
{

using namespace SV;
namespace VK = VirtualKey;
using namespace PopupMenuTest;

// Drives a popup menu through a scene in a 400 by 300 window and checks what the user sees and
// what the owner receives. A test builds a menu from short texts, has the owner show it at the
// pointer, then sends keys or pointer events through the window. Commands reach the owner
// synchronously and are written down as "id index", which Joined turns into one string. A closed
// popup hides at once but leaves the tree in an idle pass, so tests set the fake clock with IdleAt
// before checking removal or timers.
std::string Joined(const std::vector<std::string>& lines)
{
    std::string out;
    // The separator goes in once out has text, so a single command gives "NID_Gamma 3" with no
    // comma. Comparing against such a string therefore also proves that the command arrived
    // exactly once.
    for (const std::string& line : lines)
        out += (out.empty() ? "" : ", ") + line;
    return out;
}

TEST(PopupMenu, ShowsOneRowPerItemAtThePointerWithTheFocus)
{
    MenuScene s;
    // The "-" becomes an item of its own: Alpha is 0, the separator 1, Beta 2 and Gamma 3. That is
    // why the item count is 4 and the joined texts have an empty entry between Alpha and Beta.
    const RCPtr<LPopupMenu> popup = s.Show(Menu({"Alpha", "-", "Beta", "Gamma"}), 30, 40);
    ASSERT_TRUE(popup);
    EXPECT_EQ(popup->GetItemCount(), 4);
    EXPECT_EQ(ListBoxTest::Texts(*popup), "Alpha||Beta|Gamma");
    EXPECT_TRUE(popup->IsVisible(true));
    EXPECT_TRUE(popup->HasFocus());
    EXPECT_EQ(popup->GetSeparatorCount(), 1);
    EXPECT_EQ(popup->GetFrameRect().height, double(popup->GetItemsHeight()));
    EXPECT_EQ(popup->GetItemsHeight(), 3 * popup->GetRowHeight() + popup->GetSeparatorHeight());
    // The separator's row is as high as measured, and the next row follows it.
    EXPECT_GT(popup->GetSeparatorHeight(), 0);
    const RCPtr<LControl> separatorRow = popup->GetRowControl(1);
    ASSERT_TRUE(separatorRow);
    EXPECT_EQ(separatorRow->GetFrameRect().height, double(popup->GetSeparatorHeight()));
    EXPECT_EQ(popup->GetRowControl(2)->GetFrameRect().y,
              separatorRow->GetFrameRect().y + popup->GetSeparatorHeight());
    const PointT<double> at = popup->GetOriginInRoot();
    EXPECT_EQ(at.x, 30);
    EXPECT_EQ(at.y, 40);
    // The menu shown is a copy: the popup may change it freely.
    EXPECT_NE(popup->GetMenuDescriptor().Get(), nullptr);
}

// A popup that would cross the right or bottom edge is shifted back until it touches that edge,
// each axis on its own. At x = 395 just 5 units are left, so the popup starts at 400 minus its
// width, while y = 10 is kept.
TEST(PopupMenu, StaysInsideTheWindowNearItsEdges)
{
    struct Case
    {
        int32_t x, y;
        bool fitsX, fitsY;
    };
    for (const Case c : {Case{10, 10, true, true}, Case{395, 10, false, true}, Case{10, 295, true, false},
                         Case{399, 299, false, false}})
    {
        MenuScene s;
        const RCPtr<LPopupMenu> popup = s.Show(Menu({"Alpha", "Beta", "Gamma"}), c.x, c.y);
        ASSERT_TRUE(popup);
        const PointT<double> at = popup->GetOriginInRoot();
        const RectD& frame = popup->GetFrameRect();
        EXPECT_EQ(at.x, c.fitsX ? c.x : 400 - frame.width) << c.x << "," << c.y;
        EXPECT_EQ(at.y, c.fitsY ? c.y : 300 - frame.height) << c.x << "," << c.y;
    }
}

TEST(PopupMenu, TallerThanTheWindowStartsAtTheTop)
{
    MenuScene s;
    std::vector<std::string> many;
    for (int i = 0; i < 20; ++i)
        many.push_back("Item" + std::to_string(i));
    const RCPtr<LPopupMenu> popup = s.Show(Menu(many), 50, 100);
    ASSERT_TRUE(popup);
    // Guards the premise: the rows must add up to more than the window's 300. Aligning the bottom
    // edge as in the test above would then give a negative y, and the expected 0 shows that the
    // top wins.
    ASSERT_GT(popup->GetFrameRect().height, 300);
    EXPECT_EQ(popup->GetOriginInRoot().y, 0);
}

// The rows are Alpha 0, separator 1, Beta 2 (disabled), Gamma 3, separator 4. Down goes from no
// highlight to 0, then over 1 and 2 to 3, and stays there because nothing selectable follows. Up
// returns to 0 and stays, so the highlight does not wrap around. The last Down puts Gamma under
// Enter.
TEST(PopupMenu, UpDownSkipSeparatorsAndDisabledItemsAndEnterDeliversSynchronously)
{
    MenuScene s;
    // Set before Show, because the popup asks the owner for item states while it is being shown.
    s.Owner()->disabled = {"NID_Beta"};
    const RCPtr<LPopupMenu> popup = s.Show(Menu({"Alpha", "-", "Beta", "Gamma", "-"}));
    ASSERT_TRUE(popup);
    struct Step
    {
        uint32_t key;
        int32_t current;
    };
    for (const Step step : {Step{VK::kDown, 0}, Step{VK::kDown, 3}, Step{VK::kDown, 3}, Step{VK::kUp, 0},
                            Step{VK::kUp, 0}, Step{VK::kDown, 3}})
    {
        // The key counts as handled even when the highlight cannot move any further.
        EXPECT_EQ(s.Key(step.key), S_OK);
        EXPECT_EQ(popup->GetCurrentIndex(), step.current);
    }
    s.Key(VK::kReturn);
    // Delivered before the key returned, with the item's index.
    EXPECT_EQ(Joined(s.Owner()->received), "NID_Gamma 3");
    EXPECT_FALSE(popup->IsVisible());
    EXPECT_TRUE(popup->IsClosing());
    // Removed on the next idle pass.
    EXPECT_TRUE(s.Popup());
    s.IdleAt(20000);
    EXPECT_FALSE(s.Popup());
}

TEST(PopupMenu, ADisabledItemCannotBeActivated)
{
    MenuScene s;
    s.Owner()->disabled = {"NID_Alpha"};
    const RCPtr<LPopupMenu> popup = s.Show(Menu({"Alpha", "Beta"}));
    ASSERT_TRUE(popup);
    EXPECT_FALSE(popup->IsItemSelectable(0));
    // Neither by the list's activation nor by a release over its row.
    popup->ActivateItem(0);
    // Moving first puts the fake pointer on the middle of row 0, and the press then uses that
    // position, so press and release both land on the disabled row.
    s.MoveToRow(popup, 0);
    s.Press(s.fake.pointer.x, s.fake.pointer.y);
    s.Release();
    EXPECT_TRUE(s.Owner()->received.empty());
    EXPECT_TRUE(popup->IsVisible());
}

TEST(PopupMenu, ItemStatesAreAskedAtEachShowing)
{
    MenuScene s;
    s.Owner()->disabled = {"NID_Beta"};
    RCPtr<LPopupMenu> popup = s.Show(Menu({"Alpha", "-", "Beta"}));
    ASSERT_TRUE(popup);
    EXPECT_EQ(s.Owner()->stateQuestions, 2); // separators are not asked
    EXPECT_FALSE(popup->IsItemSelectable(2));
    s.Key(VK::kEscape);
    // The idle pass takes the closed popup out of the tree. Popup() searches by name, so the
    // second Show can then find just the new menu.
    s.IdleAt(20000);
    s.Owner()->disabled.clear();
    popup = s.Show(Menu({"Alpha", "-", "Beta"}));
    ASSERT_TRUE(popup);
    EXPECT_TRUE(popup->IsItemSelectable(2));
    s.Key(VK::kDown);
    s.Key(VK::kDown);
    EXPECT_EQ(popup->GetCurrentIndex(), 2);
}

// The result tells three outcomes apart: 1 when the state equals what the item already has, S_OK
// when something changed, and E_INVALIDARG for an index past the end, here 2 in a menu of two
// items.
TEST(PopupMenu, ApplyItemStateReportsWhatChanged)
{
    MenuScene s;
    const RCPtr<LPopupMenu> popup = s.Show(Menu({"Alpha", "Beta"}));
    ASSERT_TRUE(popup);
    MenuItemState state;
    // Fills state with the item's present values, so applying it unchanged must report no change.
    // The later edits then differ in just the check mark and the label.
    popup->GetMenuDescriptor()->GetItemInfo(1, state);
    EXPECT_EQ(popup->ApplyItemState(1, state), 1);
    state.checked = true;
    state.label = WideString(u"Beta!");
    EXPECT_EQ(popup->ApplyItemState(1, state), S_OK);
    EXPECT_TRUE(popup->IsItemChecked(1));
    EXPECT_EQ(ListBoxTest::Texts(*popup), "Alpha|Beta!");
    EXPECT_EQ(popup->ApplyItemState(2, state), E_INVALIDARG);
}

// With closeable off, Esc is still handled and returns S_OK, but the popup stays visible and
// remains in the tree after the idle pass.
TEST(PopupMenu, EscClosesAContextMenuButNotADropDown)
{
    for (const bool closeable : {true, false})
    {
        MenuScene s;
        const RCPtr<LPopupMenu> popup = s.Show(Menu({"Alpha"}));
        ASSERT_TRUE(popup);
        popup->SetCloseable(closeable);
        EXPECT_EQ(s.Key(VK::kEscape), S_OK);
        EXPECT_EQ(popup->IsVisible(), !closeable);
        s.IdleAt(20000);
        EXPECT_EQ(bool(s.Popup()), !closeable);
    }
}

TEST(PopupMenu, ShortcutTextsComeFromTheFirstTableThatBindsTheId)
{
    MenuScene s;
    // The owner's local table binds Ctrl+A to Alpha; the window's table
    // binds Ctrl+B to Beta and Ctrl+Z to Alpha (the local one wins).
    const RCPtr<MenuOwner> owner = s.Owner();
    // GetLocalHotKeys hands out a const reference, so the cast is what lets the test write into
    // the owner's own table.
    const_cast<HotKeyTable&>(owner->GetLocalHotKeys())
        .Register(KeyCode('A', true, 0, KeyCode::kModCtrl), u"NID_Alpha");
    ASSERT_TRUE(s.window->GetHotKeyManager());
    s.window->GetHotKeyManager()->GetTable().Register(KeyCode('B', true, 0, KeyCode::kModCtrl), u"NID_Beta");
    s.window->GetHotKeyManager()->GetTable().Register(KeyCode('Z', true, 0, KeyCode::kModCtrl), u"NID_Alpha");
    const RCPtr<LPopupMenu> popup = s.Show(Menu({"Alpha", "Beta", "Gamma"}));
    ASSERT_TRUE(popup);
    const auto hot = [&](int32_t i)
    { return ScrollViewTest::Narrow(std::u16string_view(popup->GetMenuItem(i)->GetHotKeyText().GetData())); };
    // The expected text is made from the same KeyCode, so the test does not depend on how a
    // shortcut is spelled.
    EXPECT_EQ(hot(0), ScrollViewTest::Narrow(std::u16string_view(
                          KeyCode('A', true, 0, KeyCode::kModCtrl).ToDisplayString().GetData())));
    EXPECT_EQ(hot(1), ScrollViewTest::Narrow(std::u16string_view(
                          KeyCode('B', true, 0, KeyCode::kModCtrl).ToDisplayString().GetData())));
    EXPECT_EQ(hot(2), "");
    // If both shortcuts had the same text, the two checks above could not show which binding was
    // used for which item.
    EXPECT_NE(hot(0), hot(1));
    // The row shows it.
    const RCPtr<LCheckedListBoxItem> row = popup->GetCheckedRow(0);
    ASSERT_TRUE(row);
    EXPECT_EQ(row->FindChildByName(WideString(u"hotKeyLabel"))->GetLabelText(),
              popup->GetMenuItem(0)->GetHotKeyText());
    // The row is wide enough for label and shortcut.
    EXPECT_GE(popup->GetFrameRect().width, 120);
}

TEST(PopupMenu, HoveringARowShowsItsHelpTextInTheStatusBar)
{
    MenuScene s;
    // Menu() splits the text at the bar: "Alpha" is the label and "Does alpha" the help text. Beta
    // gets none.
    const RCPtr<LPopupMenu> popup = s.Show(Menu({"Alpha|Does alpha", "Beta"}));
    ASSERT_TRUE(popup);
    s.IdleAt(10000);
    EXPECT_EQ(s.Status(), "");
    s.MoveToRow(popup, 0);
    s.IdleAt(10001);
    EXPECT_EQ(s.Status(), "Does alpha");
    // A row without help text: the bar goes back to its own text.
    s.MoveToRow(popup, 1);
    s.IdleAt(10002);
    EXPECT_EQ(s.Status(), "");
}

TEST(PopupMenu, ReapplyingTheSkinKeepsTheMenuAndItsStates)
{
    MenuScene s;
    s.Owner()->disabled = {"NID_Beta"};
    const RCPtr<LPopupMenu> popup = s.Show(Menu({"Alpha|Does alpha", "-", "Beta"}));
    ASSERT_TRUE(popup);
    const double height = popup->GetFrameRect().height;
    // Applies the popup's own descriptor again. The rows are rebuilt, while the menu, the disabled
    // state of Beta and the height must come through unchanged.
    popup->ApplyDescriptor(popup->GetDescriptor());
    EXPECT_EQ(ListBoxTest::Texts(*popup), "Alpha||Beta");
    EXPECT_FALSE(popup->IsItemSelectable(2));
    EXPECT_EQ(popup->GetFrameRect().height, height);
    ASSERT_GT(popup->GetRowCount(), 0);
    // The new rows still report hover: help texts still reach the bar.
    s.IdleAt(10000);
    s.MoveToRow(popup, 0);
    s.IdleAt(10001);
    EXPECT_EQ(s.Status(), "Does alpha");
}

// A receiver may close the menu, take it out of the tree or remove itself
// while the popup is still delivering to it.
TEST(PopupMenu, AReceiverMayTearDownTheMenuDuringDelivery)
{
    enum Teardown
    {
        kCloseMenu,
        kDetachPopup,
        kDetachOwner,
        kShowAnotherMenu,
    };
    for (const Teardown teardown : {kCloseMenu, kDetachPopup, kDetachOwner, kShowAnotherMenu})
    {
        MenuScene s;
        // Counted after the scene is built but before the menu is shown, so returning to this
        // number later means that the popup and its rows were freed.
        const int64_t before = LControl::GetLiveCount();
        // Nothing but the tree holds the popup.
        LPopupMenu* raw = s.Show(Menu({"Alpha", "Beta"})).Get();
        ASSERT_NE(raw, nullptr);
        // Keeps the owner alive after kDetachOwner has taken it out of the tree, so its received
        // list can still be read.
        const RCPtr<MenuOwner> owner = s.Owner();
        // The hook holds a reference to the owner that stores it. MenuOwner moves the hook out and
        // clears the field before running it, which ends this cycle once a command arrives.
        owner->onReceive = [&s, owner, raw, teardown]
        {
            switch (teardown)
            {
            case kCloseMenu:
                raw->Close();
                break;
            case kDetachPopup:
                // The temporary reference keeps the popup alive for the length of the Detach call,
                // which may drop the tree's own reference.
                RCPtr<LControl>(raw)->Detach();
                break;
            case kDetachOwner:
                owner->Detach();
                break;
            case kShowAnotherMenu:
                s.Show(Menu({"Other"}));
                break;
            }
        };
        s.Key(VK::kDown);
        s.Key(VK::kReturn);
        EXPECT_EQ(Joined(owner->received), "NID_Alpha 0") << teardown;
        s.IdleAt(20000);
        if (teardown == kShowAnotherMenu)
        {
            // The new menu stands; the old one is gone.
            const RCPtr<LPopupMenu> other = s.Popup();
            ASSERT_TRUE(other);
            // The old popup may be freed by now, so raw is compared as an address and not
            // dereferenced.
            EXPECT_NE(other.Get(), raw);
            EXPECT_EQ(ListBoxTest::Texts(*other), "Other");
            EXPECT_TRUE(other->IsVisible());
        }
        else
            EXPECT_FALSE(s.Popup()) << teardown;
        // The old menu and its rows are freed; only a menu shown anew lives.
        if (teardown == kShowAnotherMenu)
            EXPECT_GT(LControl::GetLiveCount(), before) << teardown;
        else if (teardown == kDetachOwner)
        {
            // Popup() starts from the owner in the scene, which is detached in this case. The
            // owner held here is asked instead, to show that it no longer has the popup as a
            // child.
            EXPECT_EQ(owner->GetChildCount(), 0) << teardown;
        }
        else
            EXPECT_EQ(LControl::GetLiveCount(), before) << teardown;
    }
}

TEST(PopupMenu, ItemActivatedIsSentAroundTheCommand)
{
    MenuScene s;
    const RCPtr<LPopupMenu> popup = s.Show(Menu({"Alpha"}));
    ASSERT_TRUE(popup);
    const RCPtr<ListBoxTest::Counter> counter = ListBoxTest::Counter::Create();
    counter->RegisterNotification(RCPtr<LNotificationDistributor>(popup.Get()), NID_ITEM_ACTIVATED);
    s.Key(VK::kDown);
    s.Key(VK::kReturn);
    // One Enter gives two notifications, one on each side of the command.
    EXPECT_EQ(counter->Count("NID_ITEM_ACTIVATED"), 2);
    counter->UnregisterAllNotifications();
}

TEST(PopupMenu, SetMenuAndSetTargetRefuseBadArguments)
{
    MenuScene s;
    const RCPtr<LPopupMenu> popup = s.Show(Menu({"Alpha"}));
    ASSERT_TRUE(popup);
    EXPECT_EQ(popup->SetMenu(RCPtr<LMenuDescriptor>()), E_INVALIDARG);
    EXPECT_EQ(ListBoxTest::Texts(*popup), "Alpha");
    EXPECT_EQ(popup->SetTarget(RCPtr<LNotificationQueue>()), E_INVALIDARG);
    // A context menu shown by the owner has no target set yet, so the first call succeeds. The
    // second is refused even though it names the same window: a target can be set once.
    EXPECT_EQ(popup->SetTarget(RCPtr<LNotificationQueue>(s.window.Get())), S_OK);
    EXPECT_EQ(popup->SetTarget(RCPtr<LNotificationQueue>(s.window.Get())), E_FAIL);
    // Alpha has no submenu to open.
    EXPECT_EQ(popup->OpenSubmenu(0), E_INVALIDARG);
}

// ---------------------------------------------------------------------------
// Submenus

RCPtr<LMenuDescriptor> WithSubmenu()
{
    // Outer indices are Alpha 0, More 1, Beta 2; inner ones are Inner 0, Deep 1. The tests below
    // rely on these numbers.
    return Menu({"Alpha", "More>", "Beta"}, {{"More", Menu({"Inner", "Deep"})}});
}

// The pointer reaches More at 10000. At 10250 the submenu is still closed and at 10251 it is open,
// so the rest must last longer than 250 ms. The pointer then reaches Beta at 10251: 149 ms later
// the submenu is still open, and 349 ms later it is closed.
TEST(PopupMenu, ASubmenuOpensAfterTheRestAndClosesAfterLeaving)
{
    MenuScene s;
    s.IdleAt(10000);
    const RCPtr<LPopupMenu> popup = s.Show(WithSubmenu());
    ASSERT_TRUE(popup);
    s.MoveToRow(popup, 1);
    EXPECT_EQ(popup->GetCurrentIndex(), 1);
    EXPECT_TRUE(popup->IsHoverTimerRunning());
    s.IdleAt(10250);
    EXPECT_FALSE(popup->GetOpenSubmenu());
    s.IdleAt(10251);
    const RCPtr<LPopupMenu> sub = popup->GetOpenSubmenu();
    ASSERT_TRUE(sub);
    EXPECT_EQ(ListBoxTest::Texts(*sub), "Inner|Deep");
    EXPECT_TRUE(sub->IsVisible(true));
    // Right of the row, level with it.
    EXPECT_EQ(sub->GetOriginInRoot().x,
              popup->GetOriginInRoot().x + popup->GetItemRect(1).x + popup->GetItemRect(1).width);
    EXPECT_EQ(sub->GetOriginInRoot().y, popup->GetOriginInRoot().y + popup->GetItemRect(1).y);
    // A plain item: the submenu closes once the pointer has rested there.
    s.MoveToRow(popup, 2);
    s.IdleAt(10400);
    EXPECT_TRUE(popup->GetOpenSubmenu());
    s.IdleAt(10600);
    EXPECT_FALSE(popup->GetOpenSubmenu());
    EXPECT_FALSE(sub->IsVisible());
}

TEST(PopupMenu, RightOpensAtOnceLeftClosesAndEnterInTheSubmenuDelivers)
{
    MenuScene s;
    const RCPtr<LPopupMenu> popup = s.Show(WithSubmenu());
    ASSERT_TRUE(popup);
    s.Key(VK::kDown);
    s.Key(VK::kDown);
    EXPECT_EQ(popup->GetCurrentIndex(), 1);
    s.Key(VK::kRight);
    RCPtr<LPopupMenu> sub = popup->GetOpenSubmenu();
    ASSERT_TRUE(sub);
    // Opening by key highlights the first row and moves the focus into the submenu, without
    // waiting for an idle pass.
    EXPECT_EQ(sub->GetCurrentIndex(), 0);
    EXPECT_TRUE(sub->HasFocus());
    s.Key(VK::kLeft);
    EXPECT_FALSE(popup->GetOpenSubmenu());
    EXPECT_TRUE(popup->HasFocus());
    EXPECT_TRUE(popup->IsVisible()); // going back keeps the menu
    s.Key(VK::kRight);
    sub = popup->GetOpenSubmenu();
    ASSERT_TRUE(sub);
    s.Key(VK::kDown);
    s.Key(VK::kReturn);
    // Down went from Inner to Deep after the second opening. The index is the position within the
    // submenu, not in the outer menu.
    EXPECT_EQ(Joined(s.Owner()->received), "NID_Deep 1");
    s.IdleAt(20000);
    EXPECT_FALSE(s.Popup());
    EXPECT_FALSE(popup->GetOpenSubmenu());
    // The test's own references keep both popups alive, so it can be asked whether closing took
    // each of them out of its parent.
    EXPECT_EQ(popup->GetParent().Get(), nullptr);
    EXPECT_EQ(sub->GetParent().Get(), nullptr);
}

// Keys move the highlight while the pointer stays put, and a click must follow the pointer. In the
// "Up" case the pointer rests on Gamma (2) and the key highlights More (1), yet the click delivers
// "NID_Gamma 2".
TEST(PopupMenu, AClickAfterTheKeysDeliversTheItemUnderThePointerWithItsIndex)
{
    struct Case
    {
        const char* what;
        bool inSubmenu;             // the pointer rests in More's submenu
        std::vector<uint32_t> keys; // with the pointer resting on row 2 (1 in the submenu)
        int32_t highlighted;
        const char* received;
    };
    const Case cases[] = {
        {"Up", false, {VK::kUp}, 1, "NID_Gamma 2"},
        {"Down", false, {VK::kDown}, 3, "NID_Gamma 2"},
        {"Up in the submenu", true, {VK::kUp}, 0, "NID_Deep 1"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        MenuScene s;
        RCPtr<LPopupMenu> popup =
            s.Show(Menu({"Alpha", "More>", "Gamma", "Delta"}, {{"More", Menu({"Inner", "Deep"})}}));
        ASSERT_TRUE(popup);
        if (c.inSubmenu)
        {
            s.Key(VK::kDown);
            s.Key(VK::kDown);
            s.Key(VK::kRight);
            // From here on popup means the submenu, so the same steps and checks serve both kinds
            // of case.
            popup = popup->GetOpenSubmenu();
            ASSERT_TRUE(popup && popup->HasFocus());
        }
        const int32_t rest = c.inSubmenu ? 1 : 2;
        s.MoveToRow(popup, rest);
        ASSERT_EQ(rest, popup->GetCurrentIndex());
        for (const uint32_t key : c.keys)
            s.Key(key);
        EXPECT_EQ(c.highlighted, popup->GetCurrentIndex());
        s.Click(s.fake.pointer.x, s.fake.pointer.y);
        EXPECT_EQ(Joined(s.Owner()->received), c.received);
        EXPECT_FALSE(popup->IsVisible());
        s.IdleAt(20000);
    }
}

TEST(PopupMenu, AClickOnASubmenuItemAfterTheKeysMovedAwayHighlightsItWithItsSubmenu)
{
    // The pointer rests on More, Up highlights Alpha, and a click where the
    // pointer rests opens More's submenu: More is the highlighted row again,
    // and its submenu stays once the pointer has rested there.
    MenuScene s;
    s.IdleAt(10000);
    const RCPtr<LPopupMenu> popup = s.Show(WithSubmenu());
    ASSERT_TRUE(popup);
    s.MoveToRow(popup, 1);
    s.Key(VK::kUp);
    ASSERT_EQ(0, popup->GetCurrentIndex());
    s.Click(s.fake.pointer.x, s.fake.pointer.y);
    const RCPtr<LPopupMenu> sub = popup->GetOpenSubmenu();
    ASSERT_TRUE(sub);
    EXPECT_EQ(1, popup->GetCurrentIndex());
    // 600 ms after the start is well past the hover delay, so a pending close left over from the
    // key's move to Alpha would have taken effect by now.
    s.IdleAt(10600);
    EXPECT_EQ(sub.Get(), popup->GetOpenSubmenu().Get());
    EXPECT_TRUE(sub->IsVisible(true));
    // Clicking an item with a submenu opens it and sends no command.
    EXPECT_TRUE(s.Owner()->received.empty());
}

// At x = 10 there is room on the right, where the check allows the submenu to overlap the popup by
// up to 20. At x = 250 there is not, so the submenu's right edge meets the popup's left edge.
// Either way it must lie between 0 and 400.
TEST(PopupMenu, ASubmenuFlipsLeftAtTheWindowEdge)
{
    struct Case
    {
        int32_t x;
        bool left;
    };
    for (const Case c : {Case{10, false}, Case{250, true}})
    {
        MenuScene s;
        const RCPtr<LPopupMenu> popup = s.Show(WithSubmenu(), c.x, 10);
        ASSERT_TRUE(popup);
        ASSERT_EQ(popup->OpenSubmenu(1), S_OK);
        const RCPtr<LPopupMenu> sub = popup->GetOpenSubmenu();
        ASSERT_TRUE(sub);
        const double popupX = popup->GetOriginInRoot().x;
        if (c.left)
            EXPECT_EQ(sub->GetOriginInRoot().x, popupX - sub->GetFrameRect().width) << c.x;
        else
            EXPECT_GE(sub->GetOriginInRoot().x, popupX + popup->GetFrameRect().width - 20) << c.x;
        EXPECT_GE(sub->GetOriginInRoot().x, 0);
        EXPECT_LE(sub->GetOriginInRoot().x + sub->GetFrameRect().width, 400);
    }
}

TEST(PopupMenu, ClosingASubmenuDuringItsOwnDeliveryIsSafe)
{
    MenuScene s;
    const RCPtr<LPopupMenu> popup = s.Show(WithSubmenu());
    ASSERT_TRUE(popup);
    s.Key(VK::kDown);
    s.Key(VK::kDown);
    s.Key(VK::kRight);
    const RCPtr<LPopupMenu> sub = popup->GetOpenSubmenu();
    ASSERT_TRUE(sub);
    const RCPtr<MenuOwner> owner = s.Owner();
    // Detaching the owner removes the whole menu chain below it while the submenu is still
    // delivering. The local references to popup and sub allow their visibility to be checked
    // afterwards.
    owner->onReceive = [owner] { owner->Detach(); };
    s.Key(VK::kReturn);
    EXPECT_EQ(Joined(owner->received), "NID_Inner 0");
    EXPECT_FALSE(sub->IsVisible());
    EXPECT_FALSE(popup->IsVisible());
    s.IdleAt(20000);
}

} // namespace
