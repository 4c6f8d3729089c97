// The titles of a menu bar: opening and closing their drop-downs by press,
// hover and drag, the drop-down kept inside the window, commands posted to
// the window's queue, and a title without a drop-down.
#include "PopupMenuTestSupport.h"

#include <gtest/gtest.h>

namespace SV_TEST_LOCAL
{

using namespace SV;
namespace VK = VirtualKey;
using namespace PopupMenuTest;

TEST(ComboMenu, APressOpensTheDropDownBelowAndAPressAgainClosesIt)
{
    BarScene s;
    const RCPtr<LComboMenu> file = s.Title(u"File");
    ASSERT_TRUE(file);
    const RCPtr<LPopupMenu> dropDown = s.DropDown(u"File");
    ASSERT_TRUE(dropDown);
    EXPECT_FALSE(file->IsOpen());
    EXPECT_FALSE(dropDown->IsCloseable());
    s.ClickTitle(u"File");
    // The click goes through the window, so this covers the whole way from the pointer to the
    // drop-down and not just SetOpen.
    EXPECT_TRUE(file->IsOpen());
    EXPECT_EQ(file->GetCurrentLookIndex(), LComboMenu::kLookOpen);
    EXPECT_EQ(dropDown->GetOriginInRoot().x, 0);
    EXPECT_EQ(dropDown->GetOriginInRoot().y, 20);
    EXPECT_EQ(ListBoxTest::Texts(*dropDown), "Open|Save");
    s.ClickTitle(u"File");
    EXPECT_FALSE(file->IsOpen());
    // The pointer is still over the title after the closing press, so the look falls back to hover
    // and not to the normal one.
    EXPECT_EQ(file->GetCurrentLookIndex(), LComboMenu::kLookHover);
    // A third click shows that closing by press leaves the title able to open again.
    s.ClickTitle(u"File");
    EXPECT_TRUE(file->IsOpen());
}

TEST(ComboMenu, ADropDownNearTheRightEdgeEndsAtTheEdge)
{
    BarScene s;
    s.ClickTitle(u"Help");
    const RCPtr<LPopupMenu> dropDown = s.DropDown(u"Help");
    ASSERT_TRUE(dropDown);
    ASSERT_TRUE(s.Title(u"Help")->IsOpen());
    // The window is 400 wide, so the right end has to be exactly there: a drop-down 120 wide would
    // start at 280.
    EXPECT_EQ(dropDown->GetOriginInRoot().x + dropDown->GetFrameRect().width, 400);
}

TEST(ComboMenu, HoverSwitchesTheOpenTitleUnlessTheOtherIsDisabled)
{
    // With Help enabled the hover closes File and opens Help; with Help disabled File stays open.
    // Exactly one of the two is open either way.
    for (const bool helpEnabled : {true, false})
    {
        BarScene s;
        s.Title(u"Help")->SetEnabled(helpEnabled);
        s.ClickTitle(u"File");
        ASSERT_TRUE(s.Title(u"File")->IsOpen());
        const PointT<int32_t> help = s.TitleMiddle(u"Help");
        s.Move(help.x, help.y);
        EXPECT_EQ(s.Title(u"File")->IsOpen(), !helpEnabled);
        EXPECT_EQ(s.Title(u"Help")->IsOpen(), helpEnabled);
        EXPECT_EQ(s.Title(u"Help")->GetCurrentLookIndex(),
                  helpEnabled ? LComboMenu::kLookOpen : LComboMenu::kLookDisabled);
    }
}

TEST(ComboMenu, EnteringATitleWhileNoneIsOpenOpensNothing)
{
    BarScene s;
    const PointT<int32_t> help = s.TitleMiddle(u"Help");
    // The same move as in the test above, but without a click on File first, so only the look
    // changes.
    s.Move(help.x, help.y);
    EXPECT_FALSE(s.Title(u"Help")->IsOpen());
    EXPECT_EQ(s.Title(u"Help")->GetCurrentLookIndex(), LComboMenu::kLookHover);
}

TEST(ComboMenu, PressDragReleaseChoosesAnItemPostedToTheWindowQueue)
{
    BarScene s;
    const RCPtr<ListBoxTest::Counter> counter = ListBoxTest::Counter::Create();
    // The counter listens at the window and not at the drop-down, because that is where the
    // command is posted.
    counter->RegisterNotification(RCPtr<LNotificationDistributor>(s.window.Get()), u"NID_Save");
    s.PressTitle(u"File");
    const RCPtr<LPopupMenu> dropDown = s.DropDown(u"File");
    ASSERT_TRUE(s.Title(u"File")->IsOpen());
    // The button is still down from PressTitle, so this is a drag. Row 1 is "Save", which is why
    // NID_Save is counted.
    s.MoveToRow(dropDown, 1);
    EXPECT_EQ(dropDown->GetCurrentIndex(), 1);
    s.Release();
    EXPECT_FALSE(s.Title(u"File")->IsOpen());
    // Delivered on the next idle pass, not before.
    EXPECT_EQ(counter->Count("NID_Save"), 0);
    s.IdleAt(10001);
    EXPECT_EQ(counter->Count("NID_Save"), 1);
    // The drop-down is hidden, not removed.
    EXPECT_EQ(s.DropDown(u"File").Get(), dropDown.Get());
    counter->UnregisterAllNotifications();
}

TEST(ComboMenu, ADragFromOneDropDownOntoAnotherTitleOpensItAndChoosesThere)
{
    BarScene s;
    const RCPtr<ListBoxTest::Counter> counter = ListBoxTest::Counter::Create();
    counter->RegisterNotification(RCPtr<LNotificationDistributor>(s.window.Get()), u"NID_About");
    // NID_Open is watched as well, to show that the row passed over in the first drop-down is not
    // chosen.
    counter->RegisterNotification(RCPtr<LNotificationDistributor>(s.window.Get()), u"NID_Open");
    s.PressTitle(u"File");
    s.MoveToRow(s.DropDown(u"File"), 0);
    const PointT<int32_t> help = s.TitleMiddle(u"Help");
    s.Move(help.x, help.y);
    EXPECT_TRUE(s.Title(u"Help")->IsOpen());
    EXPECT_FALSE(s.Title(u"File")->IsOpen());
    s.MoveToRow(s.DropDown(u"Help"), 0);
    // A single release ends the whole drag, and only the row under the pointer at that moment, the
    // first of Help, sends its command.
    s.Release();
    s.IdleAt(10001);
    EXPECT_EQ(counter->Count("NID_About"), 1);
    EXPECT_EQ(counter->Count("NID_Open"), 0);
    EXPECT_FALSE(s.Title(u"Help")->IsOpen());
    counter->UnregisterAllNotifications();
}

TEST(ComboMenu, ADropDownPostingToTheWindowShowsTheWindowAndGlobalShortcuts)
{
    BarScene s;
    const KeyCode ctrlO('O', true, 0, KeyCode::kModCtrl);
    const KeyCode ctrlS('S', true, 0, KeyCode::kModCtrl);
    const KeyCode ctrlQ('Q', true, 0, KeyCode::kModCtrl);
    // The title's own table is not asked: its drop-down has a target.
    const_cast<HotKeyTable&>(s.Title(u"File")->GetLocalHotKeys()).Register(ctrlQ, u"NID_Open");
    s.window->GetHotKeyManager()->GetTable().Register(ctrlO, u"NID_Open");
    ASSERT_TRUE(s.app->GetHotKeyManager());
    s.app->GetHotKeyManager()->GetTable().Register(ctrlS, u"NID_Save");
    const RCPtr<LPopupMenu> dropDown = s.DropDown(u"File");
    // The menu is set after the three shortcuts are registered, so the tables are already filled
    // when its items are made.
    dropDown->SetMenu(Menu({"Open", "Save"}));
    // NID_Open has two shortcuts by now, Ctrl+Q in the title's table and Ctrl+O in the window's;
    // the item must show the window's.
    EXPECT_TRUE(dropDown->GetMenuItem(0)->GetHotKeyText() == ctrlO.ToDisplayString());
    EXPECT_TRUE(dropDown->GetMenuItem(1)->GetHotKeyText() == ctrlS.ToDisplayString());
    // Without this check, two empty texts would pass the comparison above.
    EXPECT_FALSE(dropDown->GetMenuItem(1)->GetHotKeyText().IsEmpty());
}

TEST(ComboMenu, EscInADropDownDoesNothingButEnterChooses)
{
    BarScene s;
    s.ClickTitle(u"File");
    const RCPtr<LPopupMenu> dropDown = s.DropDown(u"File");
    // Keys go to the focus control, so the steps below depend on the drop-down having taken the
    // focus on opening.
    ASSERT_TRUE(dropDown->HasFocus());
    s.Key(VK::kEscape);
    EXPECT_TRUE(s.Title(u"File")->IsOpen());
    const RCPtr<ListBoxTest::Counter> counter = ListBoxTest::Counter::Create();
    counter->RegisterNotification(RCPtr<LNotificationDistributor>(s.window.Get()), u"NID_Open");
    // No row is current after the click, so Down goes to the first one, "Open", and Enter chooses
    // it.
    s.Key(VK::kDown);
    s.Key(VK::kReturn);
    EXPECT_FALSE(s.Title(u"File")->IsOpen());
    s.IdleAt(10001);
    EXPECT_EQ(counter->Count("NID_Open"), 1);
    counter->UnregisterAllNotifications();
}

TEST(ComboMenu, TheDropDownClosesWhenTheFocusLeaves)
{
    BarScene s;
    s.ClickTitle(u"File");
    ASSERT_TRUE(s.Title(u"File")->IsOpen());
    // The focus is moved by code, without a click, so the closing can only come from the focus
    // change.
    s.Find(u"other")->SetFocus(true);
    EXPECT_FALSE(s.Title(u"File")->IsOpen());
}

TEST(ComboMenu, ATitleWithoutDropDownIsInert)
{
    BarScene s;
    const RCPtr<LComboMenu> bare = s.Title(u"Bare");
    ASSERT_TRUE(bare);
    EXPECT_EQ(bare->Initialize(), E_FAIL);
    s.ClickTitle(u"Bare");
    EXPECT_FALSE(bare->IsOpen());
    // The call reports success although nothing opens, so a caller has to ask IsOpen to learn the
    // outcome.
    EXPECT_EQ(bare->SetOpen(true), S_OK);
    EXPECT_FALSE(bare->IsOpen());
}

} // namespace
