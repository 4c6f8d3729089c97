// LPanel: Tab, Shift+Tab and Ctrl+Tab walks through nested panels, the
// focus wrapping inside a panel, keys climbing from panel to panel up to the
// application's hot keys, sibling keys carried into sibling panels, and the
// order of the handler tables.
#include "PanelTestSupport.h"

#include <gtest/gtest.h>

namespace SV_TEST_LOCAL
{

using namespace SV;
namespace VK = VirtualKey;
using namespace PanelTest;

// ---------------------------------------------------------------------------
// Tab walks

// root's tab order: n (NOT_FOCUSABLE: -5), a, P, W, b, c, V.
//   P: p1, Q (q1, q2), p2, ph (hidden), pd (disabled by the test);
//   W: w1, w2 (wrapsFocus set by the test);
//   V (wrapsFocus): its only child C, which holds vn (NOT_FOCUSABLE: -3), v1,
//   v2.
std::string TabScene()
{
    return Panel(
        "root", "",
        Key("a", "TabStop=\"1\"") +
            Panel("P", "TabStop=\"2\"",
                  Key("p1", "TabStop=\"1\"") +
                      Panel("Q", "TabStop=\"2\"", Key("q1", "TabStop=\"1\"") + Key("q2", "TabStop=\"2\"")) +
                      Key("p2", "TabStop=\"3\"") + Key("ph", "TabStop=\"4\" IsVisible=\"False\"") +
                      Key("pd", "TabStop=\"5\"")) +
            Panel("W", "TabStop=\"3\"", Key("w1", "TabStop=\"1\"") + Key("w2", "TabStop=\"2\"")) +
            Key("b", "TabStop=\"4\"") + Key("n", "TabStop=\"5\"", Params({{"NOT_FOCUSABLE", "true"}})) +
            Key("c", "TabStop=\"6\"") +
            Panel("V", "TabStop=\"7\"",
                  Panel("C", "TabStop=\"1\"",
                        Key("v1", "TabStop=\"1\"") + Key("v2", "TabStop=\"2\"") +
                            Key("vn", "TabStop=\"3\"", Params({{"NOT_FOCUSABLE", "true"}})))));
}

TEST(PanelTab, TabShiftTabAndCtrlTabWalkThroughNestedPanels)
{
    PanelFixture f(TabScene());
    ASSERT_TRUE(f.Show(u"root"));
    f.Find("pd")->SetEnabled(false);
    f.P("V")->wrapsFocus = 1;
    const uint32_t ctrl = KeyCode::kModCtrl;
    const uint32_t shift = KeyCode::kModShift;
    struct Case
    {
        const char* from;
        uint32_t modifiers;
        bool wWraps;
        const char* to;
        std::vector<std::string> route; // the panels' OnTabKey calls
        const char* why;
    };
    const Case cases[] = {
        {"a", 0, false, "p1", {"Tab root"}, "into a panel: its first focusable child"},
        {"p1", 0, false, "q1", {"Tab P"}, "into a nested panel"},
        {"q1", 0, false, "q2", {"Tab Q"}, "inside the nested panel"},
        {"q2", 0, false, "p2", {"Tab Q", "Tab P"}, "the nested panel's end: on after it in the parent"},
        {"p2", 0, false, "w1", {"Tab P", "Tab root"}, "past a hidden and a disabled child, out of the panel"},
        {"w2", 0, false, "b", {"Tab W", "Tab root"}, "without wrapsFocus Tab leaves at the end"},
        {"w2", 0, true, "w1", {"Tab W"}, "wrapsFocus: back to the first child, the parent never sees the key"},
        {"w1", shift, true, "w2", {"Tab W"}, "wrapsFocus backwards: to the last child"},
        {"w2", ctrl, true, "b", {"Tab W ctrl", "Tab root origin0"}, "Ctrl+Tab leaves a wrapping panel"},
        {"w1",
         ctrl | shift,
         true,
         "p2",
         {"Tab W ctrl", "Tab root origin0"},
         "Ctrl+Shift+Tab leaves it backwards, into the previous panel's last control"},
        {"b", shift, false, "w2", {"Tab root"}, "Shift+Tab into a panel: its last focusable child"},
        {"q1", shift, false, "p1", {"Tab Q", "Tab P"}, "Shift+Tab at a nested panel's start: before it"},
        {"p1", shift, false, "a", {"Tab P", "Tab root"}, "Shift+Tab out of the panel"},
        {"q2", ctrl, false, "p2", {"Tab Q ctrl", "Tab P origin0"}, "Ctrl+Tab leaves the innermost panel only"},
        {"p2", ctrl, false, "w1", {"Tab P ctrl", "Tab root origin0"}, "Ctrl+Tab from the outer panel"},
        {"c", 0, false, "v1", {"Tab root"}, "the top panel"},
        {"a", shift, false, "v2", {"Tab root"}, "the top panel wraps around, past a control not focusable"},
        {"c", ctrl, false, "c", {"Tab root ctrl"}, "Ctrl+Tab at the top panel: nowhere to go"},
        {"v2",
         0,
         false,
         "v1",
         {"Tab C", "Tab V"},
         "a wrapping panel with one child container cycles inside it, past a child not focusable"},
        {"v1", shift, false, "v2", {"Tab C", "Tab V"}, "the same backwards"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::string(c.from) + " -> " + c.to + ": " + c.why);
        f.P("W")->wrapsFocus = c.wWraps ? 1 : 0;
        ASSERT_GE(f.Find(c.from)->SetFocus(true), 0);
        ASSERT_EQ(c.from, f.FocusName());
        Events().clear();
        f.Press(VK::kTab, c.modifiers);
        EXPECT_EQ(c.to, f.FocusName());
        EXPECT_TRUE(f.Find(c.to)->HasFocus());
        EXPECT_EQ(c.route, EventsStartingWith("Tab "));
    }
}

TEST(PanelTab, AWrappingPanelWithTheFocusItselfKeepsTheTabKey)
{
    // E has no focusable child, so it takes the focus itself.
    PanelFixture f(Panel("root", "",
                         Key("a", "TabStop=\"1\"") +
                             Panel("E", "TabStop=\"2\"", Key("e", "", Params({{"NOT_FOCUSABLE", "true"}}))) +
                             Key("b", "TabStop=\"3\"")));
    ASSERT_TRUE(f.Show(u"root"));
    struct Case
    {
        bool wraps;
        uint32_t modifiers;
        const char* to;
        std::vector<std::string> road;
    };
    const Case cases[] = {
        {false, 0, "b", {"KeyDown E", "Tab root"}},
        {true, 0, "E", {"KeyDown E"}},
        {true, KeyCode::kModShift, "E", {"KeyDown E"}},
        // Ctrl+Tab is not kept: it climbs to the top panel, where it ends.
        {true, KeyCode::kModCtrl, "E", {"KeyDown E", "Tab root ctrl"}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::string(c.wraps ? "wrapping, " : "") + std::to_string(c.modifiers));
        f.P("E")->wrapsFocus = c.wraps ? 1 : 0;
        ASSERT_GE(f.Find("E")->SetFocus(true), 0);
        ASSERT_EQ("E", f.FocusName());
        Events().clear();
        f.Press(VK::kTab, c.modifiers);
        EXPECT_EQ(c.to, f.FocusName());
        EXPECT_EQ(c.road, Events());
    }
}

TEST(PanelTab, GetNextFocusableChildStopsAtThePanelsEndUnlessItWraps)
{
    PanelFixture f(TabScene());
    ASSERT_TRUE(f.Show(u"root"));
    LPanel* w = f.P("W");
    LPanel* root = f.P("root");
    const RCPtr<LControl> w1 = f.Find("w1");
    const RCPtr<LControl> w2 = f.Find("w2");
    EXPECT_EQ(w2.Get(), w->GetNextFocusableChild(w1, false).Get());
    EXPECT_FALSE(w->GetNextFocusableChild(w2, false));
    EXPECT_FALSE(w->GetNextFocusableChild(w1, true));
    EXPECT_FALSE(w->GetNextFocusableChild(RCPtr<LControl>(), false));
    w->wrapsFocus = 1;
    EXPECT_EQ(w1.Get(), w->GetNextFocusableChild(w2, false).Get());
    EXPECT_EQ(w2.Get(), w->GetNextFocusableChild(w1, true).Get());
    // A top panel always wraps (its first child in tab order is n).
    EXPECT_EQ(f.Find("n").Get(), root->GetNextFocusableChild(f.Find("V"), false).Get());
    // The first and last focusable children are found from either end.
    EXPECT_EQ(f.Find("p1").Get(), f.P("P")->GetFirstFocusableChild().Get());
    f.Find("pd")->SetEnabled(false);
    EXPECT_EQ(f.Find("p2").Get(), f.P("P")->GetLastFocusableChild().Get());
}

// ---------------------------------------------------------------------------
// The road of a key

// root binds F9 for the window; the application binds F3, F8 and F9.
//   P holds Q, which holds k;
//   S (binds F7 itself) holds s1 (F3, F7) and T, which holds t1 (F4);
//   x binds F5; Z (binds F6) has no child and takes the focus itself.
std::string RoadScene()
{
    return Panel("root", "",
                 Panel("P", "TabStop=\"1\"", Panel("Q", "TabStop=\"1\"", Key("k", "TabStop=\"1\""))) +
                     Panel("S", "TabStop=\"2\"",
                           Key("s1", "TabStop=\"1\"") + Panel("T", "TabStop=\"2\"", Key("t1", "TabStop=\"1\""))) +
                     Key("x", "TabStop=\"3\"") + Panel("Z", "TabStop=\"4\""));
}

std::u16string RoadStrings()
{
    return Table(u"TestApp|root", {{u"GHK.NID_WIN_F9", u"VKEY_F9"}}) +
           Table(u"Test.Panel|S", {{u"LHK.NID_S_F7", u"VKEY_F7"}}) +
           Table(u"Test.Panel|s1", {{u"LHK.NID_S1_F3", u"VKEY_F3"}, {u"LHK.NID_S1_F7", u"VKEY_F7"}}) +
           Table(u"Test.Panel|t1", {{u"LHK.NID_T1_F4", u"VKEY_F4"}}) +
           Table(u"Test.Panel|x", {{u"LHK.NID_X_F5", u"VKEY_F5"}}) +
           Table(u"Test.Panel|Z", {{u"LHK.NID_Z_F6", u"VKEY_F6"}});
}

void BindApplicationKeys(PanelFixture& f)
{
    for (const auto& [key, id] : {std::pair{u"VKEY_F3", u"NID_APP_F3"}, std::pair{u"VKEY_F8", u"NID_APP_F8"},
                                  std::pair{u"VKEY_F9", u"NID_APP_F9"}})
        f.app->GetHotKeyManager()->GetTable().Register(KeyCode::FromString(WideString(key)), id);
    f.ListenToHotKeys({u"NID_WIN_F9"}, {u"NID_APP_F3", u"NID_APP_F8", u"NID_APP_F9"});
}

TEST(PanelKeys, KeysClimbThroughThePanelsAndReachSiblingPanelsAndTheApplication)
{
    PanelFixture f(RoadScene(), RoadStrings());
    ASSERT_TRUE(f.Show(u"root"));
    BindApplicationKeys(f);
    struct Case
    {
        const char* focus;
        uint32_t key;
        const char* hide;    // hidden for the case
        const char* disable; // disabled for the case
        std::vector<std::string> road;
        const char* why;
    };
    const std::vector<std::string> climb = {"KeyDown k", "Unhandled Q", "Unhandled P", "Unhandled root"};
    auto then = [&climb](const std::string& last)
    {
        std::vector<std::string> road = climb;
        road.push_back(last);
        return road;
    };
    const Case cases[] = {
        {"k", FunctionKey(8), "", "", then("app:NID_APP_F8"),
         "nobody uses it: up every panel to the application"},
        {"k", FunctionKey(3), "", "", then("Direct s1 NID_S1_F3"),
         "a sibling panel's child, before the application"},
        {"k", FunctionKey(4), "", "", then("Direct t1 NID_T1_F4"), "two panels down a sibling panel"},
        {"k", FunctionKey(5), "", "", then("Direct x NID_X_F5"), "a sibling control"},
        {"k", FunctionKey(7), "", "", then("Direct s1 NID_S1_F7"),
         "a sibling panel offers the key to its children"},
        {"k", FunctionKey(9), "", "", then("app:NID_APP_F9"), "a top panel passes the window's hot keys by"},
        {"k", FunctionKey(3), "S", "", then("app:NID_APP_F3"), "a hidden panel's children take no key"},
        {"k", FunctionKey(3), "", "s1", then("app:NID_APP_F3"), "nor does a disabled child"},
        {"s1",
         FunctionKey(4),
         "",
         "",
         {"KeyDown s1", "Unhandled S", "Direct t1 NID_T1_F4"},
         "from a child to a nested sibling panel"},
        {"t1",
         FunctionKey(3),
         "",
         "",
         {"KeyDown t1", "Unhandled T", "Unhandled S", "Direct s1 NID_S1_F3"},
         "from a nested panel up to a sibling of the panel"},
        {"Z", FunctionKey(6), "", "", {"Direct Z NID_Z_F6"}, "a panel with the focus uses its own hot keys"},
        {"Z",
         FunctionKey(8),
         "",
         "",
         {"KeyDown Z", "Unhandled root", "app:NID_APP_F8"},
         "and passes other keys up"},
        {"k", FunctionKey(11), "", "", climb, "a key that nobody binds is dropped"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::string(c.focus) + ": " + c.why);
        if (*c.hide != 0)
            f.Find(c.hide)->SetVisible(false);
        if (*c.disable != 0)
            f.Find(c.disable)->SetEnabled(false);
        ASSERT_GE(f.Find(c.focus)->SetFocus(true), 0);
        ASSERT_EQ(c.focus, f.FocusName());
        Events().clear();
        f.Press(c.key);
        EXPECT_EQ(c.road, Events());
        if (*c.hide != 0)
            f.Find(c.hide)->SetVisible(true);
        if (*c.disable != 0)
            f.Find(c.disable)->SetEnabled(true);
    }

    // Each panel on the way joins the key's seen-list.
    ASSERT_GE(f.Find("k")->SetFocus(true), 0);
    const RCPtr<LKeyParam> key = KeyOf(FunctionKey(8));
    f.Press(key);
    std::vector<std::string> seen;
    for (int32_t i = 0; i < key->seenBy.GetCount(); ++i)
        seen.push_back(Narrow(key->seenBy.GetItem(unsigned(i))->GetName()));
    EXPECT_EQ((std::vector<std::string>{"k", "Q", "P"}), seen);
}

TEST(PanelKeys, OnlyAPanelWithAParentListensForSiblingKeysAndUnregistersFromEveryTable)
{
    PanelFixture f(RoadScene(), RoadStrings());
    ASSERT_TRUE(f.Show(u"root"));
    BindApplicationKeys(f);
    EXPECT_FALSE(f.P("root")->GetPanelHandler());
    LPanel* s = f.P("S");
    const RCPtr<LNotificationDistributor> root(f.Find("root"));
    ASSERT_TRUE(s->GetPanelHandler());
    EXPECT_TRUE(s->GetPanelHandler()->HasHandler(root, NID_SIBLING_KEY));
    // S's own hot key registered the control's handler with the parent too:
    // one registration, two table entries.
    EXPECT_TRUE(s->GetNotificationHandler()->HasHandler(root, NID_SIBLING_KEY));

    const int registrations = s->LNotificationClient::GetRegistrationCount();
    EXPECT_EQ(0, s->UnregisterNotification(root, NID_SIBLING_KEY));
    EXPECT_FALSE(s->GetPanelHandler()->HasHandler(root, NID_SIBLING_KEY));
    EXPECT_FALSE(s->GetNotificationHandler()->HasHandler(root, NID_SIBLING_KEY));
    EXPECT_EQ(registrations - 1, s->LNotificationClient::GetRegistrationCount());
    // The sibling panel's children are not offered keys any more.
    ASSERT_GE(f.Find("k")->SetFocus(true), 0);
    Events().clear();
    f.Press(FunctionKey(3));
    EXPECT_EQ("app:NID_APP_F3", Events().back());
}

TEST(PanelKeys, APanelTakenOutOfItsParentNoLongerTakesItsSiblingKeys)
{
    PanelFixture f(RoadScene(), RoadStrings());
    ASSERT_TRUE(f.Show(u"root"));
    BindApplicationKeys(f);
    const RCPtr<LControl> s = f.Find("S");
    const RCPtr<LControl> p = f.Find("P");
    // S moves into P: the key from k now meets it as P's child, and no longer
    // through the old registration with root.
    ASSERT_EQ(S_OK, s->SetParent(p));
    ASSERT_GE(f.Find("k")->SetFocus(true), 0);
    Events().clear();
    f.Press(FunctionKey(3));
    EXPECT_EQ("app:NID_APP_F3", Events().back());
    EXPECT_TRUE(EventsStartingWith("Direct s1").empty());
}

} // namespace
