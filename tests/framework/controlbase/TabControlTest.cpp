// LTabControl: tabs by button name and position, the selection with its
// notifications (a listener may keep, redirect or refuse it), page
// visibility, clicks on the tab buttons through the window with the focus on
// the selected page, and the selection kept over a skin change.
#include "PanelTestSupport.h"

#include <gtest/gtest.h>

namespace SV_TEST_LOCAL
{

using namespace SV;
using namespace PanelTest;

// The tab control "tabs" (300 x 200 at 0, 0) in the top panel "root", with
// "buttonHolder" holding one button per tab stop (tA, tB, tC ... 50 wide, 60
// apart) and "pageHolder" (at y 30) holding pA, pB, pC ... each with a
// focusable control kA, kB, kC ...; "after" follows the tab control in the
// root's tab order.
struct TabSkin
{
    // One entry makes one button: its place in the list is the child order, its value the TabStop.
    // {3, 2, 1} therefore keeps the children as tA, tB, tC but reverses the tab order.
    std::vector<int> tabStops = {1, 2, 3};
    // Independent of the number of buttons, so 2 pages with three buttons leaves tC without a
    // page.
    int pages = 3;
    // When false, the holder is left out together with all pages, whatever the page count says.
    bool pageHolder = true;
    std::string buttonParams;
    // Extra attributes of every page (a skin change may show them all).
    std::string pageAttributes;
};

// Builds the XML from the inside out: buttons and pages first, then their holders, then the tab
// control and the root. Button i starts at x = 60 * i, so tA covers 0 to 49, tB 60 to 109 and tC
// 120 to 169; the click positions 25, 85 and 145 in the tests are the middles of these and must
// move with them.
std::string TabScene(const TabSkin& skin = TabSkin())
{
    std::string buttons;
    for (size_t i = 0; i < skin.tabStops.size(); ++i)
    {
        const std::string letter(1, char('A' + i));
        buttons += Placed("Framework.Button", "t" + letter, int(60 * i), 0, 50, 20, skin.buttonParams,
                          "TabStop=\"" + std::to_string(skin.tabStops[i]) + "\"");
    }
    std::string pages;
    for (int i = 0; i < skin.pages; ++i)
    {
        const std::string letter(1, char('A' + i));
        // Pages all lie on the same rectangle, so only their visibility decides which one is seen.
        // Their TabStop rises with the child order, even in skins where that of the buttons runs
        // backwards.
        pages += Placed("Framework.Panel", "p" + letter, 0, 0, 300, 170,
                        Placed("Test.Key", "k" + letter, 10, 10, 20, 20, "", "TabStop=\"1\""),
                        "TabStop=\"" + std::to_string(i + 1) + "\" " + skin.pageAttributes);
    }
    std::string holders = Placed("Framework.Panel", "buttonHolder", 0, 0, 300, 20, buttons, "TabStop=\"1\"");
    if (skin.pageHolder)
        holders += Placed("Framework.Panel", "pageHolder", 0, 30, 300, 170, pages, "TabStop=\"2\"");
    return Placed("Framework.Panel", "root", 0, 0, 400, 300,
                  Placed("Framework.TabControl", "tabs", 0, 0, 300, 200, holders, "TabStop=\"1\"") +
                      Placed("Test.Key", "after", 350, 250, 20, 20, "", "TabStop=\"2\""));
}

// "1" for each visible page, "0" for each hidden one: "100".
std::string VisiblePages(PanelFixture& f, int pages = 3)
{
    // A page that does not exist counts as "0" like a hidden one, so callers pass the real number
    // of pages when a skin has fewer than three.
    std::string out;
    for (int i = 0; i < pages; ++i)
    {
        const RCPtr<LControl> page = f.Find(("p" + std::string(1, char('A' + i))).c_str());
        out += page && page->GetLayout()->IsVisible() ? "1" : "0";
    }
    return out;
}

// Turns a null control into "-", so a missing button or page can stand in the case tables as an
// ordinary expected string.
std::string NameOf(const RCPtr<LControl>& control)
{
    return control ? Narrow(control->GetName()) : std::string("-");
}

// ---------------------------------------------------------------------------
// Tabs

TEST(TabControlTabs, TabsAreTheirButtonsByNameAndPositionAndPagesFollowByPosition)
{
    PanelFixture f(TabScene());
    ASSERT_TRUE(f.Show(u"root"));
    LTabControl* tabs = f.Tabs();
    ASSERT_TRUE(tabs);
    EXPECT_EQ(3, tabs->GetTabCount());
    EXPECT_EQ(f.Find("buttonHolder").Get(), tabs->GetButtonHolder().Get());
    EXPECT_EQ(f.Find("pageHolder").Get(), tabs->GetPageHolder().Get());
    // After creation the first tab is selected and only its page shows.
    EXPECT_EQ(u"tA", ControlTest::U(tabs->GetSelectedTabName()));
    EXPECT_EQ(0, tabs->GetSelectedTabIndex());
    EXPECT_EQ("pA", NameOf(tabs->GetSelectedPage()));
    EXPECT_EQ("100", VisiblePages(f));

    struct Case
    {
        const char16_t* name;
        int32_t index;
        const char* button;
        const char* page;
    };
    const Case cases[] = {
        {u"tA", 0, "tA", "pA"},
        {u"tC", 2, "tC", "pC"},
        {u"pB", -1, "-", "-"}, // a page's name is no tab
        {u"tc", -1, "-", "-"}, // names compare case-sensitively
        {u"", -1, "-", "-"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(Narrow(std::u16string_view(c.name)));
        const WideString name(c.name);
        EXPECT_EQ(c.index, tabs->FindTab(name));
        EXPECT_EQ(c.button, NameOf(tabs->GetTabButtonByName(name)));
        EXPECT_EQ(c.page, NameOf(tabs->GetPageByName(name)));
        // The index is fed back into the lookups by position, so the rows with -1 also check that
        // a negative position gives null instead of reading before the first tab.
        EXPECT_EQ(c.button, NameOf(tabs->GetTabButtonAt(c.index)));
        EXPECT_EQ(c.page, NameOf(tabs->GetPageAt(c.index)));
    }
    // Position 3 is one past the last of three tabs, the upper counterpart of the -1 rows.
    EXPECT_EQ("-", NameOf(tabs->GetTabButtonAt(3)));
    EXPECT_EQ("-", NameOf(tabs->GetPageAt(3)));
}

TEST(TabControlTabs, SelectTabAtCountsTheButtonsTabOrder)
{
    // Child order tA, tB, tC; tab order tC, tB, tA.
    TabSkin skin;
    skin.tabStops = {3, 2, 1};
    PanelFixture f(TabScene(skin));
    ASSERT_TRUE(f.Show(u"root"));
    LTabControl* tabs = f.Tabs();
    // The first tab in tab order is selected at creation.
    EXPECT_EQ("tC", Narrow(tabs->GetSelectedTabName()));
    // Two countings meet here. The selected index follows the child order, where tC is 2, although
    // tC comes first in the tab order that SelectTabAt uses. The page goes by child position as
    // well, which is why pC is the one shown.
    EXPECT_EQ(2, tabs->GetSelectedTabIndex());
    EXPECT_EQ("001", VisiblePages(f));
    // Position 2 in the order tC, tB, tA is tA, whose child index is 0, so the first page appears.
    EXPECT_EQ(S_OK, tabs->SelectTabAt(2));
    EXPECT_EQ("tA", Narrow(tabs->GetSelectedTabName()));
    EXPECT_EQ("100", VisiblePages(f));
    EXPECT_EQ(S_OK, tabs->SelectTabAt(1));
    EXPECT_EQ("tB", Narrow(tabs->GetSelectedTabName()));
}

// ---------------------------------------------------------------------------
// Selection

using Unselect = std::function<void(LTabBecomingUnselectedParams&)>;

TEST(TabControlSelect, TheSelectionIsAnnouncedAndListenersMayKeepRedirectOrRefuseIt)
{
    // One selection attempt from a fresh tab control with tA selected. The sequence is what the
    // listener logged, with "unselect old->new" giving child indices and "-" standing for no page.
    struct Case
    {
        const char* what;
        Unselect listener;
        const char16_t* select; // SelectTab with this name, or
        int32_t selectAt;       // SelectTabAt with this position when select is null
        SVRESULT result;
        std::vector<std::string> sequence;
        const char* selected;
        const char* visible;
        int unselectCalls;
    };
    // A listener answers by writing newTabIndex in the parameters it is given; leaving it alone
    // accepts the change.
    const auto setNew = [](int32_t index) { return Unselect([index](auto& p) { p.newTabIndex = index; }); };
    // Redirects every offer to the tab it was not asked for (a few dozen
    // times at most, so that a selection that follows every redirect still
    // ends).
    int pingPongs = 0;
    // Asked about 0->1 it answers 2, and asked about 0->2 it answers 1. Only the first answer is
    // followed, so the expected end is tC and not tB.
    const Unselect pingPong = [&pingPongs](LTabBecomingUnselectedParams& p)
    {
        if (++pingPongs <= 40)
            p.newTabIndex = p.newTabIndex == 1 ? 2 : 1;
    };
    // A followed redirect is offered to the listeners once more, hence "unselect 0->1" and then
    // "unselect 0->2". A redirect out of range ends the attempt with no "selected" event. The
    // value -1 is treated in two ways: an unknown name asked for directly goes through as -1 and
    // hides the pages, while a listener that answers -1 is refused with E_INVALIDARG.
    const Case cases[] = {
        {"another tab", nullptr, u"tB", 0, S_OK, {"unselect 0->1", "selected pB"}, "tB", "010", 1},
        {"by position", nullptr, nullptr, 2, S_OK, {"unselect 0->2", "selected pC"}, "tC", "001", 1},
        {"the selected tab again: no unselect", nullptr, u"tA", 0, S_OK, {"selected pA"}, "tA", "100", 0},
        {"a listener keeps the old tab",
         [](auto& p) { p.newTabIndex = p.oldTabIndex; },
         u"tB",
         0,
         S_OK,
         {"unselect 0->1", "selected pA"},
         "tA",
         "100",
         1},
        {"a listener redirects to a third tab",
         setNew(2),
         u"tB",
         0,
         S_OK,
         {"unselect 0->1", "unselect 0->2", "selected pC"},
         "tC",
         "001",
         2},
        {"listeners that redirect back and forth: the redirect is followed once",
         pingPong,
         u"tB",
         0,
         S_OK,
         {"unselect 0->1", "unselect 0->2", "selected pC"},
         "tC",
         "001",
         2},
        {"a redirect below the tabs keeps the old tab", setNew(-1), u"tB", 0, E_INVALIDARG, {"unselect 0->1"},
         "tA", "100", 1},
        {"a redirect past the tabs keeps the old tab", setNew(3), u"tC", 0, E_INVALIDARG, {"unselect 0->2"},
         "tA", "100", 1},
        {"a redirect far out keeps the old tab", setNew(1000000), nullptr, 1, E_INVALIDARG, {"unselect 0->1"},
         "tA", "100", 1},
        {"an unknown name hides every page", nullptr, u"nope", 0, S_OK, {"unselect 0->-1", "selected -"}, "nope",
         "000", 1},
        {"a negative position", nullptr, nullptr, -1, E_INVALIDARG, {}, "tA", "100", 0},
        {"a position past the buttons", nullptr, nullptr, 3, E_FAIL, {}, "tA", "100", 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // Each case gets its own fixture, because the expected sequences all count from tab 0.
        PanelFixture f(TabScene());
        ASSERT_TRUE(f.Show(u"root"));
        LTabControl* tabs = f.Tabs();
        const RCPtr<TabListener> listener = TabListener::Create();
        listener->Listen(f.Find("tabs"));
        listener->onUnselect = c.listener;
        // The counter is shared by the cases through the captured reference; without the reset a
        // later case could start beyond the limit and no longer redirect.
        pingPongs = 0;
        // Empties the journal after the setup, so only events of the selection under test are
        // compared.
        Events().clear();
        SVRESULT result = E_FAIL;
        EXPECT_NO_THROW(result = c.select != nullptr ? tabs->SelectTab(WideString(c.select))
                                                     : tabs->SelectTabAt(c.selectAt));
        EXPECT_EQ(c.result, result);
        EXPECT_EQ(c.sequence, Events());
        EXPECT_EQ(c.selected, Narrow(tabs->GetSelectedTabName()));
        EXPECT_EQ(c.visible, VisiblePages(f));
        EXPECT_EQ(c.unselectCalls, listener->unselectCalls);
        // Ends the registration while the tab control still exists, before the fixture is torn
        // down.
        listener->UnregisterAllNotifications();
    }
}

TEST(TabControlSelect, ATabWithoutAPageShowsNoneAndATabControlWithoutPagesSelectsNothing)
{
    {
        SCOPED_TRACE("three buttons, two pages");
        TabSkin skin;
        skin.pages = 2;
        PanelFixture f(TabScene(skin));
        ASSERT_TRUE(f.Show(u"root"));
        LTabControl* tabs = f.Tabs();
        const RCPtr<TabListener> listener = TabListener::Create();
        listener->Listen(f.Find("tabs"));
        Events().clear();
        EXPECT_EQ(S_OK, tabs->SelectTab(WideString(u"tC")));
        // The tab is valid, so listeners are asked with its real index 2, and only the
        // announcement shows that it has no page. The index stays 2 afterwards, and both existing
        // pages are hidden.
        EXPECT_EQ((std::vector<std::string>{"unselect 0->2", "selected -"}), Events());
        EXPECT_EQ(2, tabs->GetSelectedTabIndex());
        EXPECT_FALSE(tabs->GetSelectedPage());
        EXPECT_EQ("00", VisiblePages(f, 2));
        listener->UnregisterAllNotifications();
    }
    {
        SCOPED_TRACE("no page holder");
        TabSkin skin;
        skin.pageHolder = false;
        PanelFixture f(TabScene(skin));
        ASSERT_TRUE(f.Show(u"root"));
        LTabControl* tabs = f.Tabs();
        ASSERT_TRUE(tabs);
        // With no page holder a selection fails by name and by position alike, and leaves the
        // selected name empty and the index at -1, although the buttons can still be looked up.
        EXPECT_EQ(E_FAIL, tabs->SelectTab(WideString(u"tB")));
        EXPECT_EQ(E_FAIL, tabs->SelectTabAt(1));
        EXPECT_TRUE(tabs->GetSelectedTabName().IsEmpty());
        EXPECT_EQ(-1, tabs->GetSelectedTabIndex());
        EXPECT_FALSE(tabs->GetSelectedPage());
        EXPECT_FALSE(tabs->GetPageAt(0));
        EXPECT_EQ("tB", NameOf(tabs->GetTabButtonAt(1)));
        // Initialize failed before it listened to the buttons.
        EXPECT_FALSE(tabs->GetTabHandler());
        const RCPtr<TabListener> listener = TabListener::Create();
        listener->Listen(f.Find("tabs"));
        Events().clear();
        // The point is inside tB. Not even a "clicked" event may come, since nothing listens to
        // the buttons here.
        f.Click(85, 10);
        EXPECT_TRUE(Events().empty());
        listener->UnregisterAllNotifications();
    }
}

// ---------------------------------------------------------------------------
// Clicks

TEST(TabControlClick, ClickingATabButtonSelectsItsTabAndFocusesItsPage)
{
    // One click on a tab button, starting with tA selected and the focus outside the tab control.
    // Focus and button values are checked besides the selection, since a click changes the clicked
    // button before the listeners have had their say.
    struct Case
    {
        const char* what;
        Unselect listener;
        int32_t clickX;
        std::vector<std::string> sequence;
        const char* selected;
        const char* visible;
        const char* focus;
        const char* buttonValues; // tA tB tC: "1" on, "0" off
    };
    const auto setNew = [](int32_t index) { return Unselect([index](auto& p) { p.newTabIndex = index; }); };
    int pingPongs = 0;
    const Unselect pingPong = [&pingPongs](LTabBecomingUnselectedParams& p)
    {
        if (++pingPongs <= 40)
            p.newTabIndex = p.newTabIndex == 1 ? 2 : 1;
    };
    // Every sequence starts with "clicked", so the button's click is announced before the
    // selection begins. After that the rules are those of a selection by name: clicking the chosen
    // tab again asks nobody, and a refused redirect brings no "selected" event but still puts the
    // focus on the old page.
    const Case cases[] = {
        {"another tab", nullptr, 85, {"clicked tB", "unselect 0->1", "selected pB"}, "tB", "010", "kB", "010"},
        {"the selected tab", nullptr, 25, {"clicked tA", "selected pA"}, "tA", "100", "kA", "100"},
        {"a listener keeps the old tab: its button shows as chosen again",
         [](auto& p) { p.newTabIndex = p.oldTabIndex; },
         85,
         {"clicked tB", "unselect 0->1", "selected pA"},
         "tA",
         "100",
         "kA",
         "100"},
        {"a listener redirects to a third tab",
         setNew(2),
         85,
         {"clicked tB", "unselect 0->1", "unselect 0->2", "selected pC"},
         "tC",
         "001",
         "kC",
         "001"},
        {"listeners that redirect back and forth",
         pingPong,
         85,
         {"clicked tB", "unselect 0->1", "unselect 0->2", "selected pC"},
         "tC",
         "001",
         "kC",
         "001"},
        {"a redirect outside the tabs keeps the old tab",
         setNew(-1),
         145,
         {"clicked tC", "unselect 0->2"},
         "tA",
         "100",
         "kA",
         "100"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // Radio buttons that turn on when clicked, as tab buttons are.
        TabSkin skin;
        skin.buttonParams = Params({{"AUTO_VALUE_SET", "True"}, {"IS_RADIO", "True"}});
        PanelFixture f(TabScene(skin));
        ASSERT_TRUE(f.Show(u"root"));
        LTabControl* tabs = f.Tabs();
        ASSERT_TRUE(tabs->GetTabHandler());
        // Turns on the button of the selected tab, so the buttons agree with the selection before
        // the click.
        f.Find("tA")->SetValue(1.0);
        // The focus starts outside the tab control. Where the old tab is kept, finding it on kA
        // afterwards proves that the click moved it there.
        ASSERT_GE(f.Find("after")->SetFocus(true), 0);
        const RCPtr<TabListener> listener = TabListener::Create();
        listener->Listen(f.Find("tabs"));
        listener->onUnselect = c.listener;
        pingPongs = 0;
        Events().clear();
        EXPECT_NO_THROW(f.Click(c.clickX, 10));
        EXPECT_EQ(c.sequence, Events());
        EXPECT_EQ(c.selected, Narrow(tabs->GetSelectedTabName()));
        EXPECT_EQ(c.visible, VisiblePages(f));
        EXPECT_EQ(c.focus, f.FocusName());
        std::string values;
        for (const char* name : {"tA", "tB", "tC"})
            values += f.Find(name)->GetValue() >= 0.5 ? "1" : "0";
        // The click itself turns on tB. When a listener keeps tA, the expected "100" needs the tab
        // control to turn tA on again; "010" would leave the buttons disagreeing with the visible
        // page.
        EXPECT_EQ(c.buttonValues, values);
        listener->UnregisterAllNotifications();
    }
}

// ---------------------------------------------------------------------------
// Skin changes and visibility

TEST(TabControlSkin, ASkinChangeSelectsTheSameTabAgain)
{
    // The second skin shows every page.
    TabSkin second;
    // If the new skin kept pages hidden, a tab control that did nothing after the change might
    // pass; with all of them shown, "001" requires hiding pA and pB again.
    second.pageAttributes = "IsVisible=\"True\"";
    PanelFixture f({TabScene(), TabScene(second)});
    ASSERT_TRUE(f.Show(u"root"));
    LTabControl* tabs = f.Tabs();
    // Picks a tab other than the one chosen at creation, so falling back to the first tab would be
    // noticed.
    ASSERT_EQ(S_OK, tabs->SelectTab(WideString(u"tC")));
    const RCPtr<TabListener> listener = TabListener::Create();
    listener->Listen(f.Find("tabs"));
    Events().clear();

    ASSERT_EQ(S_OK, f.app->SetSkin(1));
    EXPECT_EQ(tabs, f.Tabs()); // the same control, re-applied
    EXPECT_EQ("tC", Narrow(tabs->GetSelectedTabName()));
    EXPECT_EQ(2, tabs->GetSelectedTabIndex());
    EXPECT_EQ("001", VisiblePages(f));
    // The selection is announced again without an "unselect", so listeners get no chance to
    // redirect it during a skin change.
    EXPECT_EQ((std::vector<std::string>{"selected pC"}), Events());
    // The buttons still select their tabs.
    Events().clear();
    // Works only if the tab control still listens to its buttons after the new skin was applied.
    f.Click(85, 10);
    EXPECT_EQ("tB", Narrow(tabs->GetSelectedTabName()));
    EXPECT_EQ("010", VisiblePages(f));
    listener->UnregisterAllNotifications();
}

TEST(TabControlFocus, ATopTabControlShownAgainFocusesTheSelectedPage)
{
    // The tab control is the window's top control.
    PanelFixture f(Placed("Framework.TabControl", "tabs", 0, 0, 300, 200,
                          Placed("Framework.Panel", "buttonHolder", 0, 0, 300, 20,
                                 Placed("Framework.Button", "tA", 0, 0, 50, 20, "", "TabStop=\"1\"") +
                                     Placed("Framework.Button", "tB", 60, 0, 50, 20, "", "TabStop=\"2\""),
                                 "TabStop=\"1\"") +
                              Placed("Framework.Panel", "pageHolder", 0, 30, 300, 170,
                                     Placed("Framework.Panel", "pA", 0, 0, 300, 170,
                                            Placed("Test.Key", "kA", 10, 10, 20, 20)) +
                                         Placed("Framework.Panel", "pB", 0, 0, 300, 170,
                                                Placed("Test.Key", "kB", 10, 10, 20, 20)),
                                     "TabStop=\"2\"")));
    const RCPtr<LControl> tabs = f.Show(u"tabs");
    ASSERT_TRUE(tabs);
    // Selects the second tab so that the expected kB differs from kA, which the first page would
    // give.
    ASSERT_EQ(S_OK, f.Tabs()->SelectTab(WideString(u"tB")));
    // Moves the focus to a button of the tab control itself. If showing it again merely restored
    // the earlier focus, the result would be tA.
    ASSERT_GE(f.Find("tA")->SetFocus(true), 0);
    ASSERT_EQ("tA", f.FocusName());
    // Hiding and showing the top control is the trigger; no tab is selected in between, so the
    // focus has to come from the selection remembered from before.
    tabs->SetVisible(false);
    tabs->SetVisible(true);
    EXPECT_EQ("kB", f.FocusName());
}

} // namespace
