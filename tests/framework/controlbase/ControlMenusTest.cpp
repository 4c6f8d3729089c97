// A control's menus and tool tips: context menus from the string table, the
// "contextMenu" and "toolTip" controls made on demand, edit targets, the
// menu-item updater and the truncated-label test.
#include "MenuTestSupport.h"
#include "PaintTestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace SV_TEST_LOCAL
{

using namespace SV;
using namespace ControlTest;
using namespace MenuTest;

// The tests write skins and string tables as text, create controls from them and check the menus,
// tool tips and edit behaviour that result. Context menus and tool tips are ordinary child
// controls, made from the skin when first wanted and placed under the control that shows them.
// Closing one only queues its removal, and the window's next idle pass takes it out of the tree,
// so the tests call Idle() before they expect it gone. The truncation test at the end uses the
// paint fixture, because it needs real looks and fonts.
RCPtr<LControl> Child(const RCPtr<LControl>& parent, const char16_t* name)
{
    return parent->FindChildByName(WideString(name));
}

// The menus as text, "|" between menus.
std::u16string DumpAll(const RCPtrArray<LMenuDescriptor>& menus)
{
    // The separator goes before each menu except the first, so a single menu has none and an empty
    // list gives an empty text.
    std::u16string text;
    for (int32_t i = 0; i < menus.GetCount(); ++i)
        text += (i != 0 ? u"|" : u"") + Dump(menus.GetItem(unsigned(i)).Get());
    return text;
}

// Counts one notification id sent by a control.
class Counter : public LNotificationClient
{
public:
    int count = 0;
    // Neither sender nor notification is looked at, so the count is right only while the client is
    // registered for a single id.
    int ReceiveNotification(const RCPtr<LNotificationDistributor>&, const RCPtr<LNotification>&) override
    {
        ++count;
        return 0;
    }
};

// A right-button press at (5, 5), in the form RightClick() expects.
RCPtr<LMouseButtonParam> RightButton()
{
    return LMouseButtonParam::Create(kMouseButtonRight, PointT<int32_t>(5, 5), 0, false, 0, 0);
}

// ---------------------------------------------------------------------------
// Loading context menus

struct LoadCase
{
    const char* name;
    Entries entries;
    std::u16string menus;
};

// GoogleTest finds this by argument-dependent lookup and prints the case's name in its messages
// instead of the raw bytes of the struct.
void PrintTo(const LoadCase& c, std::ostream* out)
{
    *out << c.name;
}

// Holds no state. It only gives the parameterised test its GetParam().
class LoadContextMenuTest : public ::testing::TestWithParam<LoadCase>
{
};

// Loads one string table into a list that already holds a menu, which must keep its place at the
// front while the loaded ones follow it.
TEST_P(LoadContextMenuTest, MakesTheMenusTheTableHolds)
{
    const LoadCase& c = GetParam();
    Fixture fixture(Skin("main", Sub("top")), StringTable(u"TestApp|top", c.entries));
    const RCPtr<LControl> top = fixture.Create(u"top");
    ASSERT_TRUE(top);
    RCPtrArray<LMenuDescriptor> menus;
    const RCPtr<LMenuDescriptor> earlier = LMenuDescriptor::Create();
    menus.AddItem(earlier); // kept: the table's menus are appended
    // The result is 1 even for the cases that load no menu, so it says nothing about whether any
    // were found.
    EXPECT_EQ(1, top->LoadContextMenu(menus));
    ASSERT_GE(menus.GetCount(), 1);
    EXPECT_EQ(earlier.Get(), menus.GetItem(0).Get());
    // Takes out the menu that was there before, leaving only the loaded ones for the comparison.
    menus.RemoveItems(0, 1);
    EXPECT_EQ(c.menus, DumpAll(menus));
}

// Entries with the plain "CONTEXT_MENU." prefix suppress the numbered groups, so only Z remains.
// Groups are ordered as text: "10" comes before "2", which gives B|A. "CONTEXT_MENU1" is also the
// beginning of "CONTEXT_MENU10", yet B must land in a menu of its own and not in the first one. A
// key ending in a dot, like "00.More.", opens a submenu whose entries carry its name in their
// keys. The function at the end supplies the test names, which may hold only characters GoogleTest
// allows.
INSTANTIATE_TEST_SUITE_P(
    Tables, LoadContextMenuTest,
    ::testing::Values(
        LoadCase{"OneMenuPerNumber", {{u"CONTEXT_MENU0.00.X", u"x"}, {u"CONTEXT_MENU1.00.Y", u"y"}}, u"X|Y"},
        LoadCase{"TheDottedPrefixWins",
                 {{u"CONTEXT_MENU0.00.X", u"x"}, {u"CONTEXT_MENU1.00.Y", u"y"}, {u"CONTEXT_MENU.00.Z", u"z"}},
                 u"Z"},
        LoadCase{"GroupsInCodeUnitOrder", {{u"CONTEXT_MENU2.00.A", u"a"}, {u"CONTEXT_MENU10.00.B", u"b"}}, u"B|A"},
        LoadCase{"LongerGroupIsIgnoredInsideTheShorterOne",
                 {{u"CONTEXT_MENU1.00.A", u"a"}, {u"CONTEXT_MENU10.00.B", u"b"}}, u"A|B"},
        LoadCase{"EntriesInKeyOrder",
                 {{u"CONTEXT_MENU3.01.SECOND", u"s"}, {u"CONTEXT_MENU3.00.FIRST", u"f"}}, u"FIRST,SECOND"},
        LoadCase{"SubmenusInsideAGroup",
                 {{u"CONTEXT_MENU0.00.More.", u"More"}, {u"CONTEXT_MENU0.More.00.NID_IN", u"in"}}, u"More[NID_IN]"},
        LoadCase{"OtherEntriesAreNoMenus",
                 {{u"LABEL", u"x"}, {u"TOOLTIP", u"t"}, {u"CONTEXT_MENU", u"no dot"}, {u"MENU_LABEL.00", u"File"}},
                 u""},
        LoadCase{"NoEntries", {}, u""},
        LoadCase{"TheProgramsFileAndHelpMenus",
                 {{u"MENU_LABEL.00", u"File"},
                  {u"MENU_LABEL.01", u"Help"},
                  {u"CONTEXT_MENU0.00.NID_MENU_FILE_SEND_PRESET_TO_DEVICE",
                   u"Send Preset | Send this preset to the controller."},
                  {u"CONTEXT_MENU0.01.NID_MENU_FILE_LOAD_PRESET_FROM_DEVICE",
                   u"Retrieve Preset| Retreive a preset from the controller."},
                  {u"CONTEXT_MENU0.02.-", u"-"},
                  {u"CONTEXT_MENU0.03.NID_MENU_FILE_LOAD_PRESET_FROM_FILE", u"Load Preset | Load Preset from disk."},
                  {u"CONTEXT_MENU0.04.NID_MENU_FILE_SAVE_PRESET_TO_FILE", u"Save Preset | Save Preset to disk"},
                  {u"CONTEXT_MENU0.05.-", u"-"},
                  {u"CONTEXT_MENU0.06.NID_MENU_FILE_EXIT_REQ", u"Exit|Exit Velunar Pro 49 Preset Editor"},
                  {u"CONTEXT_MENU1.00.NID_MENU_HELP_OPEN_USER_GUIDE_REQ", u"Open User Guide"},
                  {u"CONTEXT_MENU1.01.NID_MENU_HELP_ABOUT_REQ", u"About"}},
                 u"NID_MENU_FILE_SEND_PRESET_TO_DEVICE,NID_MENU_FILE_LOAD_PRESET_FROM_DEVICE,-,"
                 u"NID_MENU_FILE_LOAD_PRESET_FROM_FILE,NID_MENU_FILE_SAVE_PRESET_TO_FILE,-,NID_MENU_FILE_EXIT_REQ|"
                 u"NID_MENU_HELP_OPEN_USER_GUIDE_REQ,NID_MENU_HELP_ABOUT_REQ"}),
    [](const ::testing::TestParamInfo<LoadCase>& info) { return std::string(info.param.name); });

// This suite name does not clash with the parameterised one, which GoogleTest registers under the
// prefix "Tables/". The text before the bar becomes the label and the text after it the help text.
// An entry without a bar has a label and an empty help text.
TEST(LoadContextMenuTest, LabelsAndHelpTextsComeFromTheTexts)
{
    Fixture fixture(Skin("main", Sub("top")),
                    StringTable(u"TestApp|top", {{u"CONTEXT_MENU0.00.NID_MENU_FILE_EXIT_REQ",
                                                  u"Exit|Exit Velunar Pro 49 Preset Editor"},
                                                 {u"CONTEXT_MENU0.01.NID_MENU_HELP_ABOUT_REQ", u"About"}}));
    const RCPtr<LControl> top = fixture.Create(u"top");
    RCPtrArray<LMenuDescriptor> menus;
    top->LoadContextMenu(menus);
    ASSERT_EQ(1, menus.GetCount());
    // Items are reached by position, which follows the "00" and "01" in the keys.
    const RCPtr<LMenuItemDescriptor> exit = menus.GetItem(0)->GetItem(0);
    EXPECT_EQ(u"Exit", U(exit->GetLabel()));
    EXPECT_EQ(u"Exit Velunar Pro 49 Preset Editor", U(exit->GetHelpText()));
    EXPECT_EQ(u"About", U(menus.GetItem(0)->GetItem(1)->GetLabel()));
    EXPECT_TRUE(menus.GetItem(0)->GetItem(1)->GetHelpText().IsEmpty());
}

// Differs from an empty table: here the control has no table at all. The list must come back with
// the one menu it held before.
TEST(LoadContextMenuTest, AControlWithoutStringTableHasNoMenus)
{
    Fixture fixture(Skin("main", Sub("top", Sub("plain", "", "", "Test.Plain"))));
    const RCPtr<LControl> plain = Child(fixture.Create(u"top"), u"plain");
    ASSERT_FALSE(plain->GetStringTable());
    RCPtrArray<LMenuDescriptor> menus;
    menus.AddItem(LMenuDescriptor::Create());
    EXPECT_EQ(1, plain->LoadContextMenu(menus));
    EXPECT_EQ(1, menus.GetCount()); // as it was
}

// ---------------------------------------------------------------------------
// Showing a context menu

// A window whose root control "top" holds "target" and "other"; the skin
// may define the top-level controls "contextMenu" and "toolTip".
class PopupFixture
{
public:
    // Besides the two controls used most, the tree has one whose tool tip text can be empty and
    // one that asks for its parent's tool tip. Leaving out the two popup definitions lets a test
    // see what happens when the skin has none.
    explicit PopupFixture(bool withPopups, const std::u16string& strings = std::u16string())
        : fixture(Skin("main", Sub("top", Sub("target") + Sub("other") +
                                              Sub("empty", "", "", "Test.Control") +
                                              Sub("inherits", Params({{"USE_PARENT_TOOLTIP", "true"}}))) +
                                   (withPopups ? Sub("contextMenu") + Sub("toolTip") : std::string())),
                  strings)
    {
        window = LRootWindow::Create(nullptr, &fake);
        window->SetRootControlByName(WideString(u"top"));
        top = window->GetRootControl();
        target = Child(top, u"target");
    }

    // Takes the root control out of the window while the window, the fake and the skin fixture
    // still exist. The members are destroyed only after this body has run.
    ~PopupFixture()
    {
        if (window)
            window->SetRootControl(nullptr);
    }

    // One idle pass of the window.
    void Idle() { window->ProcessQueuedInput(true); }

    // Nothing in the tree still holds an idle-tick request or registration.
    bool AtRest() const
    {
        // The list of descendants does not include the control it is asked of, so the root is
        // added by hand.
        RCPtrArray<LControl> all;
        top->GetDescendants(all);
        all.AddItem(top);
        for (int32_t i = 0; i < all.GetCount(); ++i)
        {
            const LControl* control = all.GetItem(unsigned(i)).Get();
            // Idle ticks leave traces in two places, a request count in the control and a
            // registration in the window. Either one left over means that some clean-up was
            // missed.
            if (control->GetIdleTickRequests() != 0 || window->HasClient(control))
                return false;
        }
        return true;
    }

    // The order of these members matters. They are destroyed from last to first, so the controls
    // and the window are released before the fake the window was given and the fixture that made
    // the skin.
    Fixture fixture;
    FakeWindow fake;
    RCPtr<LRootWindow> window;
    RCPtr<LControl> top;
    RCPtr<LControl> target;
};

// The click notification goes out even when there is no menu to open, and no popup child may be
// made on the way.
TEST(ContextMenuTest, RightClickWithoutMenuSendsTheClickAndOpensNothing)
{
    PopupFixture f(true);
    RCPtr<Counter> clicks(new Counter());
    clicks->RegisterNotification(f.target, NID_RIGHT_CLICK);
    EXPECT_EQ(S_OK, f.target->RightClick(RightButton()));
    EXPECT_EQ(1, clicks->count);
    EXPECT_FALSE(Child(f.target, u"contextMenu"));
    EXPECT_EQ(0, f.target->GetChildCount());
    // The client is taken off the control before both go out of scope.
    clicks->UnregisterAllNotifications();
}

// Follows a context menu through its whole life: made by a right click, replaced by a second one,
// then closed and removed on an idle pass.
TEST(ContextMenuTest, RightClickMakesTheSkinsContextMenuAHiddenChild)
{
    PopupFixture f(true);
    RCPtr<LMenuDescriptor> menu = LMenuDescriptor::ParseMenuEntries(ToEntries({{u"00.NID_X", u"x"}}));
    f.target->SetContextMenu(menu);
    EXPECT_EQ(menu.Get(), f.target->GetContextMenu().Get());

    EXPECT_EQ(S_OK, f.target->RightClick(RightButton()));
    // Holding this reference keeps the first popup alive after it is replaced. Its address
    // therefore cannot be reused, and comparing the two pointers below is a real test.
    const RCPtr<LControl> first = Child(f.target, u"contextMenu");
    ASSERT_TRUE(first);
    EXPECT_TRUE(first->IsCreated());
    // The popup starts hidden although the skin's definition says visible. That definition is
    // shared by later popups, so the change has to be made for this one alone.
    EXPECT_FALSE(first->GetLayout()->IsVisible());
    EXPECT_EQ(f.window.Get(), first->GetRootWindow().Get());
    // The skin's own descriptor is left alone.
    EXPECT_TRUE(f.fixture.factory->FindSkinDescriptor(WideString(u"contextMenu"))->GetLayoutDescriptor()->IsVisible());

    // A second menu replaces the first.
    EXPECT_EQ(S_OK, f.target->ShowContextMenu(menu));
    const RCPtr<LControl> second = Child(f.target, u"contextMenu");
    ASSERT_TRUE(second);
    EXPECT_NE(first.Get(), second.Get());
    EXPECT_FALSE(first->GetParent());
    // The old popup leaves at once when it is replaced, without waiting for an idle pass.
    EXPECT_EQ(1, f.target->GetChildCount());

    // Closing it the way a popup closes leaves nothing behind.
    EXPECT_EQ(S_OK, f.target->DeferRemoveChild(second));
    f.Idle();
    EXPECT_EQ(0, f.target->GetChildCount());
    EXPECT_TRUE(f.AtRest());
}

// Covers the two conditions separately: a menu without a popup definition in the skin, then a
// definition without a menu. Both count as success and leave the tree unchanged.
TEST(ContextMenuTest, NothingIsMadeWithoutTheSkinsDescriptorOrAMenu)
{
    PopupFixture without(false);
    RCPtr<LMenuDescriptor> menu = LMenuDescriptor::ParseMenuEntries(ToEntries({{u"00.NID_X", u"x"}}));
    EXPECT_EQ(S_OK, without.target->ShowContextMenu(menu));
    EXPECT_EQ(0, without.target->GetChildCount());
    EXPECT_TRUE(without.AtRest());

    PopupFixture with(true);
    EXPECT_EQ(S_OK, with.target->ShowContextMenu(RCPtr<LMenuDescriptor>()));
    EXPECT_EQ(0, with.target->GetChildCount());
}

// ---------------------------------------------------------------------------
// Tool tips

const std::u16string kTips = StringTable(u"Test.Control|target", {{u"TOOLTIP", u"Target tip"}}) +
                             StringTable(u"Test.Control|other", {{u"TOOLTIP", u"Other tip"}}) +
                             StringTable(u"Test.Control|empty", {{u"TOOLTIP", u""}}) +
                             StringTable(u"TestApp|top", {{u"TOOLTIP", u"Top tip"}});

// Hiding works in two steps: the tool tip becomes invisible immediately but stays a child until
// the idle pass removes it.
TEST(ToolTipTest, ShowMakesAVisibleToolTipWithTheTextAndHideRemovesIt)
{
    PopupFixture f(true, kTips);
    EXPECT_EQ(S_OK, f.target->ShowTooltip(true));
    const RCPtr<LControl> tip = Child(f.target, u"toolTip");
    ASSERT_TRUE(tip);
    EXPECT_EQ(u"Target tip", U(tip->GetLabelText()));
    EXPECT_TRUE(tip->GetLayout()->IsVisible());

    EXPECT_EQ(S_OK, f.target->ShowTooltip(false));
    EXPECT_FALSE(tip->GetLayout()->IsVisible());
    EXPECT_EQ(tip.Get(), Child(f.target, u"toolTip").Get()) << "removed on the next idle pass";
    f.Idle();
    EXPECT_FALSE(Child(f.target, u"toolTip"));
    // The test's own reference still keeps the tool tip alive, so its missing parent shows that it
    // was detached and not just destroyed.
    EXPECT_FALSE(tip->GetParent());
    EXPECT_TRUE(f.AtRest());
}

// Showing twice must not stack tool tips. The second call detaches the first one on the spot,
// which is why no Idle() comes between them.
TEST(ToolTipTest, ANewToolTipReplacesAnOldOne)
{
    PopupFixture f(true, kTips);
    f.target->ShowTooltip(true);
    const RCPtr<LControl> first = Child(f.target, u"toolTip");
    f.target->ShowTooltip(true);
    const RCPtr<LControl> second = Child(f.target, u"toolTip");
    ASSERT_TRUE(second);
    EXPECT_NE(first.Get(), second.Get());
    EXPECT_FALSE(first->GetParent());
    EXPECT_EQ(1, f.target->GetChildCount());
    // Hidden twice (by its control, then by itself), it leaves once.
    f.target->ShowTooltip(false);
    f.target->DeferRemoveChild(second);
    // Both requests name the same child, and the queue holds it only once.
    EXPECT_EQ(1, f.target->GetDeferredRemovals().GetCount());
    f.Idle();
    EXPECT_EQ(0, f.target->GetChildCount());
    EXPECT_TRUE(f.AtRest());
}

TEST(ToolTipTest, NoToolTipWithoutTextOrDescriptor)
{
    PopupFixture f(true, kTips);
    // This control has a tool tip entry, but its text is empty, which counts as having none.
    const RCPtr<LControl> empty = Child(f.top, u"empty");
    EXPECT_EQ(S_OK, empty->ShowTooltip(true));
    EXPECT_EQ(0, empty->GetChildCount());

    PopupFixture without(false, kTips);
    EXPECT_EQ(S_OK, without.target->ShowTooltip(true));
    EXPECT_EQ(0, without.target->GetChildCount());
    // Hiding is allowed when nothing was ever shown.
    EXPECT_EQ(S_OK, without.target->ShowTooltip(false));
}

// Moves the hover control from one control to the next and checks that the old tool tip goes as
// the new one comes.
TEST(ToolTipTest, TheHoverControlsToolTipFollowsThePointer)
{
    PopupFixture f(true, kTips);
    const RCPtr<LControl> other = Child(f.top, u"other");
    f.window->SetHoverControl(f.target);
    ASSERT_TRUE(Child(f.target, u"toolTip"));
    f.window->SetHoverControl(other);
    // The old tool tip can still be found here because its removal waits for the idle pass. After
    // that pass the child count drops to 0.
    EXPECT_FALSE(Child(f.target, u"toolTip")->GetLayout()->IsVisible());
    ASSERT_TRUE(Child(other, u"toolTip"));
    EXPECT_EQ(u"Other tip", U(Child(other, u"toolTip")->GetLabelText()));
    f.Idle();
    EXPECT_EQ(0, f.target->GetChildCount());
    EXPECT_EQ(1, other->GetChildCount());

    // A control without a text of its own shows its parent's tool tip when it
    // says so; one with an empty text and no such wish shows none.
    f.window->SetHoverControl(Child(f.top, u"inherits"));
    // The parent's tool tip is made as a child of the parent, not of the control under the
    // pointer, which stays without children.
    ASSERT_TRUE(Child(f.top, u"toolTip"));
    EXPECT_EQ(u"Top tip", U(Child(f.top, u"toolTip")->GetLabelText()));
    EXPECT_EQ(0, Child(f.top, u"inherits")->GetChildCount());
    // Leaving the inheriting control must also hide the tool tip it caused on its parent, and the
    // idle pass then removes it from there.
    f.window->SetHoverControl(Child(f.top, u"empty"));
    f.Idle();
    EXPECT_FALSE(Child(f.top, u"toolTip"));
    EXPECT_EQ(0, Child(f.top, u"empty")->GetChildCount());
    EXPECT_TRUE(f.AtRest());
}

// ---------------------------------------------------------------------------
// Edit targets, item states and the menu-item updater

class EditBox : public LControl
{
public:
    EditBox(const RCPtr<LControl>& parent, const WideString& name) : LControl(parent, name) {}
    // The only difference from the base class, enough to make the search up the parent chain stop
    // here.
    bool IsEditTarget() override { return true; }

protected:
    // Protected, so code outside the class cannot delete the control directly or put one on the
    // stack. Its lifetime is left to the reference count.
    ~EditBox() override = default;
};

// The search starts at the control itself and goes only upwards. The edit box is its own target,
// its descendants two levels down find it, and its sibling and parent do not.
TEST(EditTargetTest, TheNearestEditTargetUpTheParentChain)
{
    Fixture fixture(Skin("main", Sub("top", Sub("box", Sub("inner", Sub("deep")), "", "Test.Edit") + Sub("side"))));
    // Has to come before Create(), which needs the class name registered to make the edit box in
    // the skin.
    fixture.factory->RegisterControl(WideString(u"Test.Edit"), &CreateControlOfClass<EditBox>);
    const RCPtr<LControl> top = fixture.Create(u"top");
    const RCPtr<LControl> box = Child(top, u"box");
    ASSERT_TRUE(box);
    const RCPtr<LControl> deep = Child(Child(box, u"inner"), u"deep");
    EXPECT_EQ(box.Get(), deep->GetEditTarget().Get());
    EXPECT_EQ(box.Get(), box->GetEditTarget().Get());
    EXPECT_FALSE(Child(top, u"side")->GetEditTarget());
    EXPECT_FALSE(top->GetEditTarget());
}

// The base class refuses each edit code when asked and throws when told to perform it, so a
// derived control that allows edits has to override both. It also leaves a menu item's state to
// others.
TEST(EditTargetTest, TheBaseDoesNoEditsAndHasNoOpinionOnItems)
{
    Fixture fixture(Skin("main", Sub("top")));
    const RCPtr<LControl> top = fixture.Create(u"top");
    for (EditCode code : {kEditDelete, kEditCut, kEditCopy, kEditPaste})
    {
        EXPECT_FALSE(top->CanPerformEdit(code));
        try
        {
            top->PerformEdit(code);
            // Reached only if no exception was thrown. Without it, a call that quietly returned
            // would pass the test.
            ADD_FAILURE() << "PerformEdit returned";
        }
        catch (const std::logic_error& error)
        {
            // rfind() with position 0 can match only at the start, so a result of 0 means the
            // message begins with this text. Whatever follows the prefix is left open.
            EXPECT_EQ(0, std::string(error.what())
                             .rfind("Logic Error : LControl::PerformEdit must be overridden : "
                                    "SV::LControl::PerformEdit : ",
                                    0))
                << error.what();
        }
    }
    // Both starting values are tried, since a method that always wrote the same value would pass
    // with one of them. The result 1 goes with a flag left as it was.
    for (bool enabled : {false, true})
    {
        bool flag = enabled;
        EXPECT_EQ(1, top->GetMenuItemState(nullptr, nullptr, NotificationId(), flag));
        EXPECT_EQ(enabled, flag);
    }
}

// The updater refers back to its control through a self reference, which is counted separately and
// does not prolong the control's life.
TEST(MenuItemUpdaterTest, OneUpdaterThatDoesNotKeepItsControlAlive)
{
    Fixture fixture(Skin("main", Sub("top")));
    const int64_t before = LControl::GetLiveCount();
    RCPtr<LMenuItemUpdater> updater;
    {
        const RCPtr<LControl> top = fixture.Create(u"top");
        // Taken before the updater exists. Two calls to GetMenuItemUpdater() follow, but the count
        // may rise by only one because the second returns the same updater.
        const int32_t selfReferences = top->GetSelfRefCount();
        updater = top->GetMenuItemUpdater();
        EXPECT_EQ(top.Get(), updater->GetControl().Get());
        EXPECT_EQ(updater.Get(), top->GetMenuItemUpdater().Get());
        EXPECT_EQ(selfReferences + 1, top->GetSelfRefCount());
    }
    // The control's last owner went away with the block above while the updater is still held. The
    // control must be gone, and the updater must then answer null instead of a stale pointer.
    EXPECT_EQ(before, LControl::GetLiveCount());
    EXPECT_FALSE(updater->GetControl());
}

// ---------------------------------------------------------------------------
// Truncated labels

struct TruncationCase
{
    // An empty list gives a control without looks, and the names in it decide whether there is a
    // text area to compare with.
    const char* lookList;
    int width;
    const char16_t* text;
    bool truncated;
};

TEST(LabelTruncationTest, TheLabelIsComparedWithTheTextArea)
{
    // The same long text is cut at width 30 but fits at 300, and the short one fits at 30, so it
    // is the measured width that decides. An empty text is never cut in these cases, even where
    // the look has no text area.
    const TruncationCase cases[] = {
        {"L_label", 200, u"Hi", false},
        {"L_label", 200, u"", false},
        {"L_label", 30, u"A rather long label text", true},
        {"L_label", 30, u"Hi", false},
        {"L_label", 300, u"A rather long label text", false},
        // A look without text area: any text counts as cut.
        {"L_white", 200, u"Hi", true},
        {"L_white", 200, u"", false},
        // Without a look nothing is cut.
        {"", 30, u"A rather long label text", false},
    };
    for (const TruncationCase& c : cases)
    {
        SCOPED_TRACE(std::string(c.lookList) + " " + std::to_string(c.width));
        // Only the width and the look vary. The height and font stay fixed, so the cases can be
        // compared with each other.
        PaintTest::PaintFixture f(PaintTest::Ctl("root", 0, 0, 300, 100, "L_white",
                                                 PaintTest::Ctl("label", 0, 0, c.width, 20, c.lookList, "",
                                                                "FontName=\"Arial\" FontSize=\"10\"")),
                                  300, 100);
        f.Show(u"root");
        const RCPtr<LControl> label = f.Find(u"label");
        ASSERT_TRUE(label);
        label->SetLabelText(WideString(c.text), true);
        EXPECT_EQ(c.truncated, label->IsLabelTruncated());
    }
}

} // namespace
