// The menu bar: titles and menus from its string table, the title texts'
// numbering, inserting menus, fixed titles, commands through the window's
// queue, item states from the state source, the focus given back, the edit
// target and the titles rebuilt after a skin change.
#include "PopupMenuTestSupport.h"

#include "framework/controlbase/MenuTestSupport.h"
#include "framework/controls/MainMenu.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace SV_TEST_LOCAL
{

using namespace SV;
namespace VK = VirtualKey;
using namespace PopupMenuTest;

// File (Open, a separator, Save) and Help (About) in two groups.
MenuTest::Entries TwoMenus()
{
    // A key reads as menu number, position and command id, and the id "-" makes a separator. The
    // separator takes a row of its own, so Save has the index 2, which the rows and logged
    // commands below count on.
    return {{u"CONTEXT_MENU0.00.NID_OPEN", u"Open|Open a preset"},
            {u"CONTEXT_MENU0.01.-", u""},
            {u"CONTEXT_MENU0.02.NID_SAVE", u"Save"},
            {u"CONTEXT_MENU1.00.NID_ABOUT", u"About"}};
}

// The entries come in by value, so the caller's table stays as it was, and calls can be nested to
// append several groups in order.
MenuTest::Entries With(MenuTest::Entries entries, const MenuTest::Entries& more)
{
    entries.insert(entries.end(), more.begin(), more.end());
    return entries;
}

// Writes the commands posted to the window: the id and the item's index.
class CommandLog : public LNotificationClient
{
public:
    // The protected destructor keeps the log off the stack. It lives through counted pointers
    // only.
    static RCPtr<CommandLog> Create() { return RCPtr<CommandLog>(new CommandLog()); }

    int ReceiveNotification(const RCPtr<LNotificationDistributor>&,
                            const RCPtr<LNotification>& notification) override
    {
        std::string line = ScrollViewTest::Narrow(GetNotificationIdText(notification->GetId()));
        // A notification without a menu parameter leaves just the id. One from Save in the File
        // menu gives "NID_SAVE 2".
        if (const RCPtr<LMenuActivationParam> param = notification->GetParameterAs<LMenuActivationParam>())
            line += " " + std::to_string(param->itemIndex);
        lines.push_back(line);
        return 0;
    }

    // In order of arrival and never cleared, so each later expectation repeats the commands before
    // it.
    std::vector<std::string> lines;

protected:
    ~CommandLog() override = default;
};

// A button that edits: the control that had the focus in the edit target
// tests.
class EditableButton : public LButton
{
public:
    EditableButton(const RCPtr<LControl>& parent, const WideString& name) : LButton(parent, name) {}
    // The one difference from a plain button, on which the edit target test turns.
    bool IsEditTarget() override { return true; }

protected:
    ~EditableButton() override = default;
};

// A scene with one menu bar whose titles come from the given string table. The accessors look the
// bar up by name at each call, so they show the tree as it is after an insertion or a skin change.
// The title index n counts every title from the left, fixed ones included.
class MainMenuScene : public MenuScene
{
public:
    // The scene and its bar's name; the bar's table holds entries.
    MainMenuScene(const MenuTest::Entries& entries, const char16_t* scene = u"mainMenuScene",
                  const char16_t* barName = u"mainMenu")
        : MenuScene(scene,
                    {{u"Framework.ComboMenu", &CreateComboMenu},
                     {u"Framework.MainMenu", &CreateMainMenu},
                     {u"Test.EditableButton", &CreateControlOfClass<EditableButton>}},
                    MenuTest::StringTable(std::u16string(u"Framework.Panel|") + barName, entries)),
          name(barName)
    {
        // Tests that run further idle passes go on from tick 10001, so the time never runs
        // backwards.
        IdleAt(10000);
    }

    // Null when no control has the name or the one found is no main menu.
    RCPtr<LMainMenu> Bar() const { return DynamicCastRCPtr<LMainMenu>(Find(name)); }
    // The titles' names, "|" between them.
    std::string Titles() const
    {
        // A missing bar gives the same empty string as a bar without titles, so a test that
        // expects "" must check Bar() first.
        std::string out;
        const RCPtr<LMainMenu> bar = Bar();
        for (int32_t i = 0; bar && i < bar->CountTitles(); ++i)
            out += (i > 0 ? "|" : "") +
                   ScrollViewTest::Narrow(std::u16string_view(bar->GetMenuTitle(i)->GetName().GetData()));
        return out;
    }
    RCPtr<LComboMenu> Title(int32_t n) const { return Bar() ? Bar()->GetMenuTitle(n) : RCPtr<LComboMenu>(); }
    RCPtr<LPopupMenu> DropDown(int32_t n) const { return GetPopupMenu(RCPtr<LControl>(Title(n))); }
    std::u16string MenuOf(int32_t n) const
    {
        // The dump lists the ids in row order with "-" for a separator, as in
        // "NID_OPEN,-,NID_SAVE".
        const RCPtr<LPopupMenu> dropDown = DropDown(n);
        return MenuTest::Dump(dropDown ? dropDown->GetMenuDescriptor().Get() : nullptr);
    }
    // The title's centre, ready to be passed to Press, Click or Move. The casts drop any fraction:
    // an origin of 4 and a width of 61 would give 34. The title must exist, as it is used without
    // a null check.
    PointT<int32_t> Middle(int32_t n) const
    {
        const RCPtr<LComboMenu> title = Title(n);
        const PointT<double> origin = title->GetOriginInRoot();
        return PointT<int32_t>(int32_t(origin.x + title->GetFrameRect().width / 2),
                               int32_t(origin.y + title->GetFrameRect().height / 2));
    }
    // Needs an existing title, like Middle.
    double Left(int32_t n) const { return Title(n)->GetOriginInRoot().x; }

    // Only the pointer is kept, so the text must outlive the scene; the tests pass literals. It is
    // set after the base class is built, which is why the string table above is made from barName
    // and not from this member.
    const char16_t* name;
};

TEST(MainMenu, TitlesAndMenusComeFromTheBarsStringTable)
{
    MainMenuScene s(With(TwoMenus(), {{u"MENU_LABEL.00", u"File"}, {u"MENU_LABEL.01", u"Help"}}));
    const RCPtr<LMainMenu> bar = s.Bar();
    ASSERT_TRUE(bar);
    EXPECT_TRUE(bar->IsTemplateFound());
    EXPECT_FALSE(bar->FindChildByName(WideString(u"templateMenu")));
    EXPECT_EQ(s.Titles(), "File|Help");
    EXPECT_TRUE(s.Title(0)->GetLabelText() == WideString(u"File"));
    EXPECT_TRUE(s.Title(1)->GetLabelText() == WideString(u"Help"));
    // Texts and menus pair by number: MENU_LABEL.00 heads CONTEXT_MENU0, and MENU_LABEL.01 heads
    // CONTEXT_MENU1.
    EXPECT_EQ(s.MenuOf(0), u"NID_OPEN,-,NID_SAVE");
    EXPECT_EQ(s.MenuOf(1), u"NID_ABOUT");
    // The first keeps the template's place, the second lies right of it.
    EXPECT_EQ(s.Left(0), 4);
    EXPECT_EQ(s.Left(1), 64);
    EXPECT_EQ(bar->FindMenu(WideString(u"Help")), 1);
    EXPECT_EQ(bar->FindMenu(WideString(u"Edit")), -1);
    EXPECT_TRUE(bar->GetMenuName(0) == WideString(u"File"));
    // The index 2 is one past the last title: the name comes back empty and the title null.
    EXPECT_TRUE(bar->GetMenuName(2).IsEmpty());
    EXPECT_FALSE(bar->GetMenuTitle(2));
    // The bar takes no focus, its titles do.
    EXPECT_TRUE(bar->IsNotFocusable());
    EXPECT_TRUE(s.Title(0)->IsFocusBoundary());
}

// Titles appear only when there are as many texts as menus, and a mismatch gives no titles at all,
// not a partial bar. The cases fit a text count that is the larger of two numbers: the MENU_LABEL
// entries, and the highest accepted number plus one. Texts 00 and 02 are two entries but count as
// three; 00, 01 and 70000 count as three because there are three entries.
TEST(MainMenu, TitlesAreMadeOnlyWhenEveryTextHasItsMenu)
{
    struct Case
    {
        const char* what;
        MenuTest::Entries entries;
        std::string titles;
        // The menu under the last title, compared only when titles are expected.
        std::u16string lastMenu;
    };
    // In the last case three texts meet three menus, so titles are made. The second "File" is
    // refused, and its menu with About goes with it. "Help" is text 2 and keeps menu 2, so it
    // stands at index 1 with NID_INDEX.
    const Case cases[] = {
        {"a gap gives an empty middle text: three texts, two menus",
         With(TwoMenus(), {{u"MENU_LABEL.00", u"File"}, {u"MENU_LABEL.02", u"Help"}}), "", u""},
        {"one text, two menus", With(TwoMenus(), {{u"MENU_LABEL.00", u"File"}}), "", u""},
        {"no texts", TwoMenus(), "", u""},
        {"texts without menus", {{u"MENU_LABEL.00", u"File"}, {u"MENU_LABEL.01", u"Help"}}, "", u""},
        {"a number above 65,535 is no title, but its entry counts: three texts, two menus",
         With(TwoMenus(),
              {{u"MENU_LABEL.00", u"File"}, {u"MENU_LABEL.01", u"Help"}, {u"MENU_LABEL.70000", u"X"}}),
         "", u""},
        {"a key without digits is title 0, the later text wins",
         With(TwoMenus(),
              {{u"MENU_LABEL.", u"Ignored"}, {u"MENU_LABEL.00", u"File"}, {u"MENU_LABEL.01", u"Help"}}),
         "", u""},
        {"a second title of the same text cannot be made: the next menu takes its place",
         With(With(TwoMenus(), {{u"CONTEXT_MENU2.00.NID_INDEX", u"Index"}}),
              {{u"MENU_LABEL.00", u"File"}, {u"MENU_LABEL.01", u"File"}, {u"MENU_LABEL.02", u"Help"}}),
         "File|Help", u"NID_INDEX"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        MainMenuScene s(c.entries);
        // Without this a scene that failed to load would pass every case that expects no titles.
        ASSERT_TRUE(s.Bar());
        EXPECT_EQ(s.Titles(), c.titles);
        // With no titles the index below would be -1.
        if (!c.titles.empty())
        {
            EXPECT_EQ(s.MenuOf(s.Bar()->CountTitles() - 1), c.lastMenu);
        }
    }
}

TEST(MainMenu, TitleTextsAreReadByNumber)
{
    // "1x" is read up to its first non-digit and lands in slot 1. 65536 is the first number over
    // the limit, and the twenty-digit one must not wrap round into a low slot. MENU_LABELS is
    // another key despite the shared beginning.
    const std::vector<WideString> texts = LMainMenu::ReadTitleTexts(MenuTest::ToEntries({
        {u"MENU_LABEL.03", u"D"},
        {u"MENU_LABEL.1x", u"B"},
        {u"MENU_LABEL.99999999999999999999", u"Z"},
        {u"MENU_LABEL.65536", u"Y"},
        {u"MENU_LABELS.0", u"Y"},
        {u"OTHER.0", u"W"},
    }));
    // Slot 3 is the highest in use, so there are four texts, and the unused slots 0 and 2 stay
    // empty. The test stops here on another size because the lines below index the vector.
    ASSERT_EQ(texts.size(), 4u);
    EXPECT_TRUE(texts[0].IsEmpty());
    EXPECT_TRUE(texts[1] == WideString(u"B"));
    EXPECT_TRUE(texts[2].IsEmpty());
    EXPECT_TRUE(texts[3] == WideString(u"D"));
    EXPECT_TRUE(LMainMenu::ReadTitleTexts(MenuTest::ToEntries({})).empty());
}

TEST(MainMenu, InsertingAMenuShiftsTheTitlesAfterIt)
{
    MainMenuScene s(With(TwoMenus(), {{u"MENU_LABEL.00", u"File"}, {u"MENU_LABEL.01", u"Help"}}));
    const RCPtr<LMainMenu> bar = s.Bar();
    ASSERT_TRUE(bar);
    // Menu builds each id from its text, so "Undo" becomes NID_Undo.
    const RCPtr<LMenuDescriptor> edit = Menu({"Undo", "Redo"});
    // A successful insertion returns the new title's index. Help moves from 1 to 2 and takes its
    // menu and label along, as the next lines check.
    EXPECT_EQ(bar->InsertMenu(1, edit, WideString(u"Edit"), WideString(u"Edit")), 1);
    EXPECT_EQ(s.Titles(), "File|Edit|Help");
    EXPECT_EQ(s.MenuOf(1), u"NID_Undo,NID_Redo");
    EXPECT_EQ(s.MenuOf(2), u"NID_ABOUT");
    EXPECT_TRUE(s.Title(2)->GetLabelText() == WideString(u"Help"));
    // The bar holds a copy.
    EXPECT_NE(s.DropDown(1)->GetMenuDescriptor().Get(), edit.Get());
    EXPECT_EQ(bar->InsertMenu(0, Menu({"New"}), WideString(u"Tools"), WideString(u"Tools")), 0);
    EXPECT_EQ(s.Titles(), "Tools|File|Edit|Help");
    EXPECT_EQ(s.MenuOf(1), u"NID_OPEN,-,NID_SAVE");
    // Each title still lies right of the one before it.
    for (int32_t i = 0; i < 4; ++i)
        EXPECT_EQ(s.Left(i), 4 + 60 * i) << i;
    // Appending, and what is refused.
    EXPECT_EQ(bar->InsertMenu(4, Menu({"X"}), WideString(u"Last"), WideString(u"Last")), 4);
    // The bar has five titles now, so 5 would append and 6 would leave a gap.
    EXPECT_EQ(bar->InsertMenu(6, Menu({"X"}), WideString(u"Far"), WideString(u"Far")), E_INVALIDARG);
    EXPECT_EQ(bar->InsertMenu(-1, Menu({"X"}), WideString(u"Neg"), WideString(u"Neg")), E_INVALIDARG);
    // Names are unique on the bar because FindMenu looks menus up by them. A taken name is refused
    // whatever the position, and AddMenuTitle keeps the same rule.
    EXPECT_EQ(bar->InsertMenu(0, Menu({"X"}), WideString(u"Help"), WideString(u"Help")), E_INVALIDARG);
    EXPECT_EQ(bar->AddMenuTitle(WideString(u"File")), E_INVALIDARG);
    // None of the refused calls left a title behind.
    EXPECT_EQ(s.Titles(), "Tools|File|Edit|Help|Last");
}

TEST(MainMenu, FixedTitlesComeFirstAndAreNoMenus)
{
    const MenuTest::Entries table =
        With(TwoMenus(), {{u"MENU_LABEL.00", u"File"}, {u"MENU_LABEL.01", u"Help"}});
    {
        // With a template: the first generated title keeps its place.
        MainMenuScene s(table, u"fixedMenuScene", u"fixedBar");
        const RCPtr<LMainMenu> bar = s.Bar();
        ASSERT_TRUE(bar);
        EXPECT_EQ(bar->GetFixedTitleCount(), 1);
        EXPECT_EQ(s.Titles(), "Tools|File|Help");
        // Two numberings meet here. Titles count the fixed ones, while FindMenu and GetMenuName
        // count only menus: File is title 1 but menu 0, and Help is title 2 but menu 1.
        EXPECT_EQ(bar->FindMenu(WideString(u"Tools")), -1);
        EXPECT_EQ(bar->FindMenu(WideString(u"File")), 0);
        EXPECT_TRUE(bar->GetMenuName(1) == WideString(u"Help"));
        EXPECT_EQ(s.Left(0), 0);
        // The template's own place is at 200, apart from the fixed title at 0. Help follows one
        // title width of 60 later, at 260.
        EXPECT_EQ(s.Left(1), 200);
        EXPECT_EQ(s.Left(2), 260);
        // A fixed title asks the bar for its item states too.
        EXPECT_EQ(s.DropDown(0)->GetItemUpdater().Get(), bar->GetMenuItemUpdater().Get());
        EXPECT_TRUE(s.Title(0)->IsFocusBoundary());
    }
    {
        // Without one, the fixed title is the template and every generated
        // title lies right of the last.
        MainMenuScene s(table, u"plainMenuScene", u"plainBar");
        ASSERT_TRUE(s.Bar());
        EXPECT_FALSE(s.Bar()->IsTemplateFound());
        EXPECT_EQ(s.Titles(), "Tools|File|Help");
        // The fixed title stands at 0, so the generated ones follow at steps of 60.
        EXPECT_EQ(s.Left(1), 60);
        EXPECT_EQ(s.Left(2), 120);
    }
}

TEST(MainMenu, ACommandReachesTheWindowOnTheNextIdlePassAndTheFocusGoesBack)
{
    MainMenuScene s(With(TwoMenus(), {{u"MENU_LABEL.00", u"File"}, {u"MENU_LABEL.01", u"Help"}}));
    const RCPtr<CommandLog> log = CommandLog::Create();
    for (const char16_t* id : {u"NID_OPEN", u"NID_SAVE", u"NID_ABOUT"})
        log->RegisterNotification(RCPtr<LNotificationDistributor>(s.window.Get()), id);
    const RCPtr<LControl> other = s.Find(u"other");
    // The focus must be set before the menu opens, as the bar saves the control that has it at
    // that moment.
    other->SetFocus(true);
    ASSERT_TRUE(other->HasFocus());

    // Press on File, drag onto Save, release.
    const PointT<int32_t> file = s.Middle(0);
    s.Press(file.x, file.y);
    ASSERT_TRUE(s.Title(0)->IsOpen());
    EXPECT_TRUE(s.Bar()->GetSavedFocus().Get() == other.Get());
    // Row 2 is Save, because the separator is row 1.
    s.MoveToRow(s.DropDown(0), 2);
    s.Release();
    EXPECT_FALSE(s.Title(0)->IsOpen());
    // Choosing an item only queues the command. The menu is closed and the focus is back before
    // the idle pass delivers it.
    EXPECT_TRUE(log->lines.empty());
    EXPECT_TRUE(other->HasFocus());
    s.IdleAt(10001);
    EXPECT_EQ(log->lines, std::vector<std::string>{"NID_SAVE 2"});

    // Open File by a click, hover onto Help, choose About by keys.
    s.Click(file.x, file.y);
    ASSERT_TRUE(s.Title(0)->IsOpen());
    const PointT<int32_t> help = s.Middle(1);
    s.Move(help.x, help.y);
    // While one menu is open, moving onto another title is enough to switch, without a click.
    EXPECT_FALSE(s.Title(0)->IsOpen());
    ASSERT_TRUE(s.Title(1)->IsOpen());
    // No row of Help is current yet, so Down goes to the first one, About.
    s.Key(VK::kDown);
    s.Key(VK::kReturn);
    EXPECT_TRUE(other->HasFocus());
    s.IdleAt(10002);
    EXPECT_EQ(log->lines, (std::vector<std::string>{"NID_SAVE 2", "NID_ABOUT 0"}));

    // Open File, rest on Open, Down onto Save, click where the pointer
    // rests: the command is Open's, with Open's index.
    s.Click(file.x, file.y);
    ASSERT_TRUE(s.Title(0)->IsOpen());
    s.MoveToRow(s.DropDown(0), 0);
    s.Key(VK::kDown);
    // Down skips the separator and goes from row 0 to row 2.
    ASSERT_EQ(2, s.DropDown(0)->GetCurrentIndex());
    // The pointer still rests on Open while the keys have made Save current. The click must follow
    // the row under the pointer.
    s.Click(s.fake.pointer.x, s.fake.pointer.y);
    EXPECT_FALSE(s.Title(0)->IsOpen());
    s.IdleAt(10003);
    EXPECT_EQ(log->lines, (std::vector<std::string>{"NID_SAVE 2", "NID_ABOUT 0", "NID_OPEN 0"}));
    log->UnregisterAllNotifications();
}

// A state source that disables the id it is given and enables the others.
class StateSource : public LControl
{
public:
    // It has no parent and stands outside the scene's tree, so the test's own pointer keeps it
    // alive.
    StateSource() : LControl(RCPtr<LControl>(), WideString(u"source")) {}
    SVRESULT GetMenuItemState(const RCPtr<LMenuDescriptor>&, const RCPtr<LMenuItemDescriptor>&,
                              NotificationId id, bool& enabled) override
    {
        ++questions;
        // Set on every call, so an item disabled at one opening is enabled again at the next when
        // the source no longer names it.
        enabled = ScrollViewTest::Narrow(GetNotificationIdText(id)) != disabled;
        return 0;
    }
    std::string disabled;
    // Counts over the source's whole life and is never reset.
    int questions = 0;

protected:
    ~StateSource() override = default;
};

TEST(MainMenu, ItemStatesComeFromTheStateSourceAtEachOpening)
{
    MainMenuScene s(With(TwoMenus(), {{u"MENU_LABEL.00", u"File"}, {u"MENU_LABEL.01", u"Help"}}));
    const RCPtr<LMainMenu> bar = s.Bar();
    ASSERT_TRUE(bar);
    const PointT<int32_t> file = s.Middle(0);
    // Without a source every item stays enabled.
    s.Click(file.x, file.y);
    EXPECT_TRUE(s.DropDown(0)->GetMenuItem(2)->IsEnabled());
    // A second click on the open title closes the menu, so the next click is a fresh opening that
    // asks for the states again.
    s.Click(file.x, file.y);

    RCPtr<StateSource> source(new StateSource());
    source->disabled = "NID_SAVE";
    EXPECT_EQ(bar->SetMenuStateSource(source->GetMenuItemUpdater()), S_OK);
    // Setting the same source again returns 1 instead of S_OK. This also shows that the control
    // hands out the same updater each time.
    EXPECT_EQ(bar->SetMenuStateSource(source->GetMenuItemUpdater()), 1);
    s.Click(file.x, file.y);
    EXPECT_FALSE(s.DropDown(0)->GetMenuItem(2)->IsEnabled());
    EXPECT_TRUE(s.DropDown(0)->GetMenuItem(0)->IsEnabled());
    // One question each for Open and Save; the separator is not asked about.
    EXPECT_EQ(source->questions, 2);
    s.Click(file.x, file.y);
    // Changed while the menu is closed, so only the next opening can pick it up.
    source->disabled = "NID_OPEN";
    s.Click(file.x, file.y);
    EXPECT_TRUE(s.DropDown(0)->GetMenuItem(2)->IsEnabled());
    EXPECT_FALSE(s.DropDown(0)->GetMenuItem(0)->IsEnabled());
    s.Click(file.x, file.y);

    // A source whose control is gone.
    bool enabled = true;
    const RCPtr<LMenuItemUpdater> updater = source->GetMenuItemUpdater();
    // The bar still holds this updater as its source, now with no control behind it. The query
    // fails and leaves the caller's enabled value alone.
    updater->ClearControl();
    EXPECT_EQ(bar->GetMenuItemState(RCPtr<LMenuDescriptor>(), RCPtr<LMenuItemDescriptor>(), nullptr, enabled),
              E_FAIL);
    EXPECT_TRUE(enabled);
    // The bar's own updater as its source does not ask itself for ever.
    bar->SetMenuStateSource(bar->GetMenuItemUpdater());
    // The result is 1, not a failure, and the call has to return at all rather than recurse.
    EXPECT_EQ(bar->GetMenuItemState(RCPtr<LMenuDescriptor>(), RCPtr<LMenuItemDescriptor>(), nullptr, enabled),
              1);
}

TEST(MainMenu, ASkinChangeBringsTheTitlesBackWithTheirMenus)
{
    MainMenuScene s(With(TwoMenus(), {{u"MENU_LABEL.00", u"File"}, {u"MENU_LABEL.01", u"Help"}}));
    const RCPtr<LMainMenu> bar = s.Bar();
    ASSERT_TRUE(bar);
    // An item added to File, and a title of another label.
    const RCPtr<LMenuDescriptor> file = s.DropDown(0)->GetMenuDescriptor()->Clone();
    // Added at the item count, that is at the end: Export becomes row 3.
    file->AddItem(file->GetItemCount(), WideString(u"Export"), WideString(u"NID_EXPORT"), true, false);
    s.DropDown(0)->SetMenu(file);
    // Only the label changes. The title's name stays "Help", so Titles() below still reads
    // "File|Help".
    s.Title(1)->SetText(WideString(u"Hilfe"));
    const RCPtr<LControl>& root = s.window->GetRootControl();
    // Applying the root's own descriptor again stands in for a skin change and rebuilds the
    // controls below it.
    EXPECT_EQ(root->ApplyDescriptor(root->GetDescriptor()), S_OK);
    // The bar must be the same object, since bar is used further down.
    ASSERT_EQ(s.Bar().Get(), bar.Get());
    EXPECT_EQ(s.Titles(), "File|Help");
    // Export is not in the string table, so the menu must have been carried over from the old
    // title and not read anew.
    EXPECT_EQ(s.MenuOf(0), u"NID_OPEN,-,NID_SAVE,NID_EXPORT");
    EXPECT_EQ(s.MenuOf(1), u"NID_ABOUT");
    EXPECT_TRUE(s.Title(1)->GetLabelText() == WideString(u"Hilfe"));
    EXPECT_TRUE(bar->GetTemplateDescriptor());
    EXPECT_EQ(s.Left(0), 4);
    EXPECT_EQ(s.Left(1), 64);
    // The titles still post to the window.
    const RCPtr<CommandLog> log = CommandLog::Create();
    log->RegisterNotification(RCPtr<LNotificationDistributor>(s.window.Get()), u"NID_EXPORT");
    const PointT<int32_t> middle = s.Middle(0);
    s.Press(middle.x, middle.y);
    // Row 3 is the added Export, which proves that the carried-over item also sends its command.
    s.MoveToRow(s.DropDown(0), 3);
    s.Release();
    s.IdleAt(10001);
    EXPECT_EQ(log->lines, std::vector<std::string>{"NID_EXPORT 3"});
    log->UnregisterAllNotifications();
}

TEST(MainMenu, TheEditTargetIsTheSavedFocusWhenItEdits)
{
    const MenuTest::Entries table =
        With(TwoMenus(), {{u"MENU_LABEL.00", u"File"}, {u"MENU_LABEL.01", u"Help"}});
    // "other" edits in the first scene and is a plain button in the second.
    for (const bool edits : {true, false})
    {
        MainMenuScene s(table, edits ? u"mainMenuScene" : u"fixedMenuScene",
                        edits ? u"mainMenu" : u"fixedBar");
        const RCPtr<LMainMenu> bar = s.Bar();
        ASSERT_TRUE(bar);
        // With no focus saved yet, the bar passes the question on to its parent.
        EXPECT_EQ(bar->GetEditTarget().Get(), bar->GetParent()->GetEditTarget().Get());
        const RCPtr<LControl> other = s.Find(u"other");
        other->SetFocus(true);
        ASSERT_TRUE(other->HasFocus());
        // The number of fixed titles is also the index of the first generated one, so this is File
        // in both scenes: title 0 in the first and title 1 in the second.
        const PointT<int32_t> file = s.Middle(bar->GetFixedTitleCount());
        s.Click(file.x, file.y);
        ASSERT_TRUE(s.Title(bar->GetFixedTitleCount())->IsOpen());
        EXPECT_EQ(bar->GetSavedFocus().Get(), other.Get());
        // The focus is saved in both scenes, but a saved control that does not edit is passed over
        // and the parent's answer stands.
        EXPECT_EQ(bar->GetEditTarget().Get(), edits ? other.Get() : bar->GetParent()->GetEditTarget().Get());
    }
}

} // namespace
