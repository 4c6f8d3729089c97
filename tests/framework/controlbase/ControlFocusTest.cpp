// Keyboard focus: the flags along the path, which controls may take the
// focus, Tab, Shift+Tab and Ctrl+Tab walks, the road of a key through local,
// sibling, window and application hot keys, and the focus moves that hiding,
// disabling, flagging and removing controls cause.
#include "FocusTestSupport.h"

#include "framework/controlbase/MenuDescriptor.h"

#include <gtest/gtest.h>

namespace SV_TEST_LOCAL
{

using namespace SV;
namespace VK = VirtualKey;
using namespace FocusTest;
using ControlTest::Params;

// Both ids are logged together, so the event list shows the order between a control's own focus
// flag and the flags of the containers around it.
const std::vector<const char16_t*> kFocusIds = {NID_HAS_FOCUS_CONDITION_CHANGE,
                                                NID_CONTAINS_FOCUS_CONDITION_CHANGE};

// ---------------------------------------------------------------------------
// The focus path

TEST(ControlFocus, AMoveSetsTheFlagsAlongThePathAndKillsTheOtherBranch)
{
    // In the state string F marks the focus control and C a container on the path to it, from the
    // top down. After the bar comes the control the window holds as its focus, or "-" for none.
    FocusFixture f(Key("root", "", Key("p", "", Key("a") + Key("b")) + Key("q", "", Key("c"))));
    ASSERT_TRUE(f.Show(u"root"));
    // The window had the keyboard focus: the root control passed it to its
    // first focusable descendant.
    EXPECT_EQ("root:C p:C a:F | window:a", f.FocusState());

    // Listening starts after Show, so the first move onto a leaves nothing in the log. The root is
    // not listened to: it stays on the path through every move here, and the state string covers
    // it.
    for (const char* name : {"a", "b", "p", "q", "c"})
        f.Listen(name, kFocusIds);
    // SetFocus may succeed with a value other than S_OK, so moves are checked with >= 0. An exact
    // S_OK is expected below, where the focus is already in place.
    const SVRESULT result = f.Find("c")->SetFocus(true);
    EXPECT_GE(result, 0);
    EXPECT_EQ("root:C q:C c:F | window:c", f.FocusState());
    // The old branch is taken down first (the focus control, then its
    // container), then the new path is reported from the top down to the
    // focus control.
    const std::vector<std::string> expected = {
        "a:NID_HAS_FOCUS_CONDITION_CHANGE", "p:NID_CONTAINS_FOCUS_CONDITION_CHANGE",
        "q:NID_CONTAINS_FOCUS_CONDITION_CHANGE", "c:NID_HAS_FOCUS_CONDITION_CHANGE"};
    EXPECT_EQ(expected, Events());
    // The saved control is the one that lost the focus in this move, not the new one.
    EXPECT_EQ(f.Find("a").Get(), f.window->GetSavedFocusControl().Get());

    // Within one branch only the two leaves change.
    Events().clear();
    // Coming from c, this move also takes down q and sets p, so its events are cleared. What
    // follows is the move from b to a, where p keeps its flag and reports nothing.
    EXPECT_GE(f.Find("b")->SetFocus(true), 0);
    Events().clear();
    EXPECT_GE(f.Find("a")->SetFocus(true), 0);
    const std::vector<std::string> within = {"b:NID_HAS_FOCUS_CONDITION_CHANGE",
                                             "a:NID_HAS_FOCUS_CONDITION_CHANGE"};
    EXPECT_EQ(within, Events());
    EXPECT_EQ("root:C p:C a:F | window:a", f.FocusState());

    // Setting it again changes nothing.
    Events().clear();
    EXPECT_EQ(S_OK, f.Find("a")->SetFocus(true));
    EXPECT_TRUE(Events().empty());
}

// The stops are chosen so that a wrong reading shows. If " TRUE " with its blanks and capitals
// were not understood, x4 would keep stop 4 and come last, and the backwards case would end on x4
// instead of x1. If x5 were not passed over as hidden, its stop 0 would make it the first pick
// forwards.
TEST(ControlFocus, AContainerPassesTheFocusToItsFirstOrLastFocusableChild)
{
    // Tab order in box: x4 (NOT_FOCUSABLE turns TabStop 4 into -4), x5
    // (hidden), x2, x3, x1.
    FocusFixture f(
        Key("root", "",
            Key("other") +
                Key("box", "",
                    Key("x1", "TabStop=\"3\"") + Key("x2", "TabStop=\"1\"") + Key("x3", "TabStop=\"2\"") +
                        Key("x4", "TabStop=\"4\"", Params({{"NOT_FOCUSABLE", " TRUE "}})) +
                        Key("x5", "TabStop=\"0\" IsVisible=\"False\""))));
    ASSERT_TRUE(f.Show(u"root"));
    struct Case
    {
        const char* what;
        std::vector<const char*> disabled;
        // Handed to SetFocus: true looks for a child from the start of the tab order, false from
        // its end.
        bool forward;
        const char* focus;
    };
    const Case cases[] = {
        {"forward: first in tab order", {}, true, "x2"},
        {"backwards: last in tab order", {}, false, "x1"},
        {"forward past a disabled child", {"x2"}, true, "x3"},
        {"backwards past a disabled child", {"x1"}, false, "x3"},
        {"no focusable child left: the box takes the focus itself", {"x1", "x2", "x3"}, true, "box"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // The cases share one fixture, so what the previous case disabled must be enabled again
        // first.
        for (const char* name : {"x1", "x2", "x3"})
            f.Find(name)->SetEnabled(true);
        // The focus has to be outside the box before the call under test. A box that still held a
        // focus child would hand the focus to that child and never choose by direction. It also
        // means that disabling the children below takes the focus from nobody.
        ASSERT_GE(f.Find("other")->SetFocus(true), 0);
        for (const char* name : c.disabled)
            f.Find(name)->SetEnabled(false);
        const RCPtr<LControl> box = f.Find("box");
        // With x1 disabled and forward false, the walk starts at the end of x4, x5, x2, x3, x1: x1
        // refuses, and x3 gets the focus.
        EXPECT_GE(box->SetFocus(c.forward), 0);
        const std::string focus = c.focus;
        // A box that takes the focus itself carries F and ends the path; otherwise it carries C
        // and the chosen child follows.
        EXPECT_EQ(focus == "box" ? std::string("root:C box:F | window:box")
                                 : "root:C box:C " + focus + ":F | window:" + focus,
                  f.FocusState());
        // The box passes the focus on to the child it holds, whatever the
        // direction.
        EXPECT_GE(box->SetFocus(!c.forward), 0);
        // In the first case x2 holds the focus. A fresh backwards choice would give x1, so staying
        // on x2 shows that the held child goes before the direction.
        EXPECT_EQ(f.Find(c.focus).Get(), f.window->GetFocusControl().Get());
    }
}

// CanTakeFocus tells whether the control itself would get the focus, IsFocusable whether it is a
// container that can pass the focus to something inside it. A control therefore never answers true
// to both in this table: a leaf gives the first, a holder with a usable child the second, and a
// hidden or flagged control neither.
TEST(ControlFocus, WhoCanTakeTheFocus)
{
    FocusFixture f(Key("root", "",
                       Key("leaf") + Key("flagged", "", Params({{"NOT_FOCUSABLE", "true"}})) +
                           Key("shut", "", Params({{"NOT_FOCUSABLE", "true"}}) + Key("inner")) +
                           Key("gone", "IsVisible=\"False\"") + Key("holder", "", Key("kid"))));
    ASSERT_TRUE(f.Show(u"root"));
    struct Case
    {
        const char* name;
        bool canTake, focusable, notFocusableUp;
    };
    const Case cases[] = {
        {"leaf", true, false, false},   {"flagged", false, false, true},
        {"shut", false, false, true},   // flagged, so its child does not count
        {"inner", false, false, true},  // an ancestor is flagged
        {"gone", false, false, false},  // hidden
        {"holder", false, true, false}, // its child takes the focus instead
        {"kid", true, false, false},    {"root", false, true, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        const RCPtr<LControl> control = f.Find(c.name);
        ASSERT_TRUE(control);
        EXPECT_EQ(c.canTake, control->CanTakeFocus());
        EXPECT_EQ(c.focusable, control->IsFocusable());
        // The argument true includes the ancestors, which is why inner answers true without a flag
        // of its own. The hidden control answers false: it is refused for being hidden, not for
        // being flagged.
        EXPECT_EQ(c.notFocusableUp, control->IsNotFocusable(true));
    }
    // A disabled holder: its child refuses input.
    f.Find("holder")->SetEnabled(false);
    // The kid was not disabled itself; it refuses because of its parent. With that the holder has
    // no child left to pass the focus to, so both answers change through one call.
    EXPECT_FALSE(f.Find("kid")->CanTakeFocus());
    EXPECT_FALSE(f.Find("holder")->IsFocusable());
}

TEST(ControlFocus, AControlThatRefusesToLoseTheFocusKeepsIt)
{
    FocusFixture f(Key("root", "", Key("a") + Key("b")));
    ASSERT_TRUE(f.Show(u"root"));
    ASSERT_EQ("root:C a:F | window:a", f.FocusState());
    f.Listen("a", kFocusIds);
    f.Listen("b", kFocusIds);
    // This is a switch of the test control: while it is false, the control refuses to give up the
    // focus.
    f.K("a")->canLoseFocus = false;
    EXPECT_EQ(E_FAIL, f.Find("b")->SetFocus(true));
    // Asking from above does not get round the refusal, even though the focus already lies below
    // root.
    EXPECT_EQ(E_FAIL, f.Find("root")->SetFocus(false));
    EXPECT_EQ("root:C a:F | window:a", f.FocusState());
    // The refusal comes before any flag is touched: there is no event to undo, and the path is
    // still whole.
    EXPECT_TRUE(Events().empty());
    // The focus control itself is not asked when it is given the focus again.
    EXPECT_EQ(S_OK, f.Find("a")->SetFocus(true));
    // Only the switch changes before the same call is made again, so the refusal was what had
    // stopped it.
    f.K("a")->canLoseFocus = true;
    EXPECT_GE(f.Find("b")->SetFocus(true), 0);
    EXPECT_EQ("root:C b:F | window:b", f.FocusState());
}

TEST(ControlFocus, KillFocusWalksDownAndSavesTheWindowsFocus)
{
    FocusFixture f(Key("root", "", Key("p", "", Key("a")) + Key("b")));
    ASSERT_TRUE(f.Show(u"root"));
    ASSERT_EQ("root:C p:C a:F | window:a", f.FocusState());
    // A control off the path: its missing focus child fails the call.
    EXPECT_EQ(E_FAIL, f.Find("b")->KillFocus());
    EXPECT_EQ("root:C p:C a:F | window:a", f.FocusState());
    // From the top: every flag goes and the window remembers its control.
    EXPECT_GE(f.Find("root")->KillFocus(), 0);
    // With no flag left in the tree, the part before the bar is empty.
    EXPECT_EQ("| window:-", f.FocusState());
    EXPECT_EQ(f.Find("a").Get(), f.window->GetSavedFocusControl().Get());
}

TEST(ControlFocus, AControlWithoutFocusAsksTheTopControlOnlyWhenTheTreeHasTheFocus)
{
    FocusFixture f(
        Key("root", "", Key("off", "", Params({{"NOT_FOCUSABLE", "true"}})) + Key("a") + Key("b")));
    ASSERT_TRUE(f.Show(u"root"));
    // The focus is put on b and not on a, the first control in the order. If the top control chose
    // afresh when asked by off, the focus would jump to a and the next check would show it.
    ASSERT_GE(f.Find("b")->SetFocus(true), 0);
    // The top control keeps the focus where it is.
    EXPECT_EQ(S_OK, f.Find("off")->SetFocus(true));
    EXPECT_EQ("root:C b:F | window:b", f.FocusState());
    // Without any focus in the tree nothing happens.
    f.Find("root")->KillFocus();
    // The result 1 is no failure, yet differs from S_OK: it says that nothing was done. The focus
    // stays nowhere rather than going to a or b, which could both take it.
    EXPECT_EQ(1, f.Find("off")->SetFocus(true));
    EXPECT_EQ("| window:-", f.FocusState());
    // A top control that can take no focus refuses.
    f.Find("a")->SetEnabled(false);
    f.Find("b")->SetEnabled(false);
    // The flag is needed besides the two disabled children. A container with no focusable child
    // takes the focus itself, so without the flag root would still accept it.
    f.Find("root")->SetNotFocusable(true);
    EXPECT_EQ(E_FAIL, f.Find("root")->SetFocus(true));
}

// ---------------------------------------------------------------------------
// Tab walks

// root's tab order: off (NOT_FOCUSABLE: -4), a, b, box, w (WANTS_TAB), d,
// dis (disabled); box's: c1, c2, inner (holding i1).
std::string TabScene()
{
    // Stops are compared among siblings only: a and c1 both have stop 1 and do not compete.
    // Several cases below depend on box lying between b and w, and on inner being last in box.
    return Key("root", "",
               Key("a", "TabStop=\"1\"") + Key("b", "TabStop=\"2\"") +
                   Key("box", "TabStop=\"3\"",
                       Key("c1", "TabStop=\"1\"") + Key("c2", "TabStop=\"2\"") +
                           Key("inner", "TabStop=\"3\"", Key("i1"))) +
                   Key("off", "TabStop=\"4\"", Params({{"NOT_FOCUSABLE", "true"}})) +
                   Key("w", "TabStop=\"5\"", Params({{"WANTS_TAB", "true"}})) + Key("d", "TabStop=\"6\"") +
                   Key("dis", "TabStop=\"7\""));
}

TEST(ControlTab, TabShiftTabAndCtrlTabWalkTheTabOrder)
{
    FocusFixture f(TabScene());
    ASSERT_TRUE(f.Show(u"root"));
    // dis stands last in root's order, so a forward step from d has to get past it before it can
    // wrap.
    f.Find("dis")->SetEnabled(false);
    const uint32_t ctrl = KeyCode::kModCtrl;
    const uint32_t shift = KeyCode::kModShift;
    struct Case
    {
        // This control gets the focus first and is then handed the key directly.
        const char* from;
        uint32_t modifiers;
        const char* to;
        const char* why;
    };
    // Three walks in full. From d, Tab passes dis (disabled), wraps to off (not focusable) and
    // stops at a. From c1, Shift+Tab wraps backwards to inner, which passes the focus to its last
    // control, i1. From i1, Ctrl+Tab leaves inner, finds it is the last child of box, climbs once
    // more and takes the one after box, w.
    const Case cases[] = {
        {"a", 0, "b", "next sibling"},
        {"b", 0, "c1", "into a container: its first focusable child"},
        {"c1", 0, "c2", "inside the container"},
        {"c2", 0, "i1", "into a nested container"},
        {"i1", 0, "i1", "the only child of its container: keys of the system stay in the container"},
        {"c1", shift, "i1", "Shift+Tab wraps inside the container, into its last focusable control"},
        {"d", 0, "a", "wraps past the disabled and the not focusable control"},
        {"a", shift, "d", "backwards, wrapping"},
        {"c2", ctrl, "w", "Ctrl+Tab leaves the container"},
        {"i1", ctrl, "w", "Ctrl+Tab at the end of the enclosing container climbs again"},
        {"c1", ctrl | shift, "b", "Ctrl+Shift+Tab leaves the container backwards"},
        {"w", 0, "w", "a control that wants Tab keeps it"},
        {"d", ctrl, "a", "Ctrl+Tab at the top: the window moves the focus to its first control"},
        {"a", ctrl | shift, "d", "Ctrl+Shift+Tab at the top: to the last"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::string(c.from) + " -> " + c.to + ": " + c.why);
        // Setting the focus anew makes a case independent of where the one before it ended.
        ASSERT_GE(f.Find(c.from)->SetFocus(true), 0);
        ASSERT_EQ(f.Find(c.from).Get(), f.window->GetFocusControl().Get());
        Events().clear();
        f.Find(c.from)->OnKey(KeyOf(VK::kTab, c.modifiers));
        const RCPtr<LControl>& focus = f.window->GetFocusControl();
        ASSERT_TRUE(focus);
        EXPECT_EQ(c.to, Narrow(focus->GetName()));
        EXPECT_TRUE(focus->HasFocus());
        // Only the control the key came to saw it in OnKeyDown.
        EXPECT_EQ(std::vector<std::string>{"KeyDown " + std::string(c.from)}, EventsStartingWith("KeyDown"));
    }
}

TEST(ControlTab, TheTabKeyIsUsedByAHookOrDroppedByADisabledBranch)
{
    FocusFixture f(TabScene());
    ASSERT_TRUE(f.Show(u"root"));
    // OnKeyDown using the key ends its road.
    ASSERT_GE(f.Find("a")->SetFocus(true), 0);
    // S_OK from the hook means the key was used. Without it, Tab would have moved the focus from a
    // to b.
    f.K("a")->keyDownResult = S_OK;
    f.Find("a")->OnKey(KeyOf(VK::kTab));
    EXPECT_EQ("root:C a:F | window:a", f.FocusState());
    // A focus control under a disabled parent gets nothing.
    ASSERT_GE(f.Find("c1")->SetFocus(true), 0);
    f.Find("box")->SetEnabled(false); // moves the focus out of the box
    Events().clear();
    // The key is handed to c1 directly, although the focus has already left it. It answers 1 and
    // its hook is not called, because the disabled box above it cuts off the input. The function
    // key next shows that this is not special to Tab.
    EXPECT_EQ(1, f.Find("c1")->OnKey(KeyOf(VK::kTab)));
    EXPECT_EQ(1, f.Find("c1")->OnKey(KeyOf(FunctionKey(2))));
    EXPECT_TRUE(Events().empty());
    // A null key counts as not used and does not fail.
    EXPECT_EQ(1, f.Find("a")->OnKey(RCPtr<LKeyParam>()));
}

TEST(ControlTab, GetNextFocusableChildStepsThroughTheTabOrderPastControlsThatRefuseInput)
{
    FocusFixture f(TabScene());
    ASSERT_TRUE(f.Show(u"root"));
    f.Find("dis")->SetEnabled(false);
    const RCPtr<LControl> root = f.Find("root");
    struct Case
    {
        const char* from;
        bool backwards;
        const char* next; // "" for null
    };
    // The step skips controls that refuse input but does not look at the NOT_FOCUSABLE flag. From
    // d it passes dis and wraps to off, which a Tab walk then has to step over to reach a. c1 is a
    // grandchild of root, so it has no place in root's order and the result is null.
    const Case cases[] = {
        {"a", false, "b"},
        {"box", false, "w"},
        {"d", false, "off"}, // past the disabled one; off refuses no input
        {"off", true, "d"},
        {"a", true, "off"},
        {"c1", false, ""}, // not a child
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.from);
        const RCPtr<LControl> next = root->GetNextFocusableChild(f.Find(c.from), c.backwards);
        EXPECT_EQ(c.next, next ? Narrow(next->GetName()) : std::string());
    }
    // With no control to start from there is no next one; the call does not fall back to the first
    // child.
    EXPECT_FALSE(root->GetNextFocusableChild(RCPtr<LControl>(), false));
    // The only child: itself when it accepts input.
    const RCPtr<LControl> inner = f.Find("inner");
    // With a single child the walk wraps round to where it began, which is why Tab on i1 stays on
    // i1.
    EXPECT_EQ(f.Find("i1").Get(), inner->GetNextFocusableChild(f.Find("i1"), false).Get());
    // Once i1 is hidden, even the wrap back to the starting control gives null. Callers must
    // expect null from all three getters, also for a container that has children.
    f.Find("i1")->SetVisible(false);
    EXPECT_FALSE(inner->GetNextFocusableChild(f.Find("i1"), false));
    EXPECT_FALSE(inner->GetFirstFocusableChild());
    EXPECT_FALSE(inner->GetLastFocusableChild());
}

// ---------------------------------------------------------------------------
// The road of a key

// root (window hot key F6) holds p (no hot keys) with f, s1, s2, s3 in tab
// order; f binds F2 and F4, s1 F3, F4 and F5, s2 F3, s3 F7 (and is
// disabled).  The application binds F5 and F7.
std::u16string RoadStrings()
{
    // GHK entries under the root's table become hot keys of the window, LHK entries hot keys of
    // the single control; the rest of the key is the notification that gets sent. Some keys are
    // bound twice on purpose: F3 in s1 and s2, F4 in f and s1, F5 and F7 in a sibling and in the
    // application.
    return Table(u"TestApp|root", {{u"GHK.NID_WIN_F6", u"VKEY_F6"}}) +
           Table(u"Test.Key|f", {{u"LHK.NID_F_F2", u"VKEY_F2"}, {u"LHK.NID_F_F4", u"VKEY_F4"}}) +
           Table(u"Test.Key|s1", {{u"LHK.NID_S1_F3", u"VKEY_F3"},
                                  {u"LHK.NID_S1_F4", u"VKEY_F4"},
                                  {u"LHK.NID_S1_F5", u"VKEY_F5"}}) +
           Table(u"Test.Key|s2", {{u"LHK.NID_S2_F3", u"VKEY_F3"}}) +
           Table(u"Test.Key|s3", {{u"LHK.NID_S3_F7", u"VKEY_F7"}});
}

TEST(ControlKeys, AKeyTravelsThroughLocalSiblingWindowAndApplicationHotKeys)
{
    FocusFixture f(Key("root", "",
                       Key("p", "",
                           Key("f", "TabStop=\"1\"") + Key("s1", "TabStop=\"2\"") +
                               Key("s2", "TabStop=\"3\"") + Key("s3", "TabStop=\"4\""))),
                   RoadStrings());
    ASSERT_TRUE(f.Show(u"root"));
    // s3 also binds F7. Only because it is disabled can F7 get past the siblings and reach the
    // application.
    f.Find("s3")->SetEnabled(false);
    f.app->GetHotKeyManager()->GetTable().Register(KeyCode::FromString(WideString(u"VKEY_F5")),
                                                   u"NID_APP_F5");
    f.app->GetHotKeyManager()->GetTable().Register(KeyCode::FromString(WideString(u"VKEY_F7")),
                                                   u"NID_APP_F7");
    // The first list is listened to at the window, the second at the application, and the log
    // marks them with "window:" and "app:".
    f.ListenToHotKeys({u"NID_WIN_F6"}, {u"NID_APP_F5", u"NID_APP_F7"});
    struct Case
    {
        const char* focus;
        uint32_t key;
        // 1 lets the key travel on, 0 means the hook has used it.
        SVRESULT keyDown; // what the focus control's OnKeyDown answers
        std::vector<std::string> road;
        const char* why;
    };
    // F3 from f: nothing lies before f, so the walk wraps to s3, which is disabled, and then s2
    // takes the key before s1 is asked. F4 from s2: s1 lies just before it and takes the key,
    // although f binds F4 as well.
    const Case cases[] = {
        {"f", FunctionKey(2), 1, {"Direct f NID_F_F2"}, "the control's own hot key comes before its hook"},
        {"f",
         FunctionKey(3),
         1,
         {"KeyDown f", "Direct s2 NID_S2_F3"},
         "siblings backwards from the one before the focus, wrapping to the last"},
        {"s2",
         FunctionKey(4),
         1,
         {"KeyDown s2", "Direct s1 NID_S1_F4"},
         "the one just before the focus first"},
        {"s2", FunctionKey(3), 1, {"Direct s2 NID_S2_F3"}, "the focus control's own binding wins"},
        {"f",
         FunctionKey(5),
         1,
         {"KeyDown f", "Direct s1 NID_S1_F5"},
         "a sibling's hot key hides the application's"},
        {"f", FunctionKey(6), 1, {"KeyDown f", "window:NID_WIN_F6"}, "the window's hot keys"},
        {"f", FunctionKey(6), 0, {"KeyDown f"}, "a hook that uses the key ends its road"},
        {"f", FunctionKey(7), 1, {"KeyDown f", "app:NID_APP_F7"}, "a disabled sibling is passed over"},
        {"f", 0x77 /* F8 */, 1, {"KeyDown f"}, "nobody: dropped"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::string(c.focus) + ": " + c.why);
        ASSERT_GE(f.Find(c.focus)->SetFocus(true), 0);
        f.K(c.focus)->keyDownResult = c.keyDown;
        Events().clear();
        f.Find(c.focus)->OnKey(KeyOf(c.key));
        // The log is read only after the pump has run, so that notifications to the window and the
        // application are in it.
        f.Pump();
        EXPECT_EQ(c.road, Events());
        f.K(c.focus)->keyDownResult = 1;
    }
}

TEST(ControlKeys, AKeyAtTheTopControlGoesToTheWindowThenTheApplication)
{
    // Without children the root is a leaf and takes the focus itself, so there is no parent to
    // offer the key to siblings.
    FocusFixture f(Key("root"), Table(u"TestApp|root", {{u"GHK.NID_WIN_F6", u"VKEY_F6"}}));
    ASSERT_TRUE(f.Show(u"root"));
    ASSERT_EQ("root:F | window:root", f.FocusState());
    // F6 is bound in the window and in the application, and both ids are listened to. A delivery
    // to the application as well, or instead, would show in the log.
    f.app->GetHotKeyManager()->GetTable().Register(KeyCode::FromString(WideString(u"VKEY_F6")),
                                                   u"NID_APP_F6");
    f.app->GetHotKeyManager()->GetTable().Register(KeyCode::FromString(WideString(u"VKEY_F7")),
                                                   u"NID_APP_F7");
    f.ListenToHotKeys({u"NID_WIN_F6"}, {u"NID_APP_F6", u"NID_APP_F7"});
    // The key object is kept in a variable because its list of controls is examined after the
    // delivery.
    const RCPtr<LKeyParam> f6 = KeyOf(FunctionKey(6));
    f.Find("root")->OnKey(f6);
    f.Pump();
    f.Find("root")->OnKey(KeyOf(FunctionKey(7)));
    f.Pump();
    const std::vector<std::string> expected = {"KeyDown root", "window:NID_WIN_F6", "KeyDown root",
                                               "app:NID_APP_F7"};
    EXPECT_EQ(expected, Events());
    // The key remembers who saw it.
    ASSERT_EQ(1, f6->seenBy.GetCount());
    EXPECT_EQ(f.Find("root").Get(), f6->seenBy.GetItem(0).Get());
}

TEST(ControlKeys, SiblingReceiversAreOfferedTheKeyBackwardsFromTheOriginNonChildrenLast)
{
    // Tab order of p: n (NOT_FOCUSABLE: -4), f, s1, s2, s3.
    FocusFixture f(Key("root", "",
                       Key("p", "",
                           Key("f", "TabStop=\"1\"") + Key("s1", "TabStop=\"2\"") +
                               Key("n", "TabStop=\"4\"", Params({{"NOT_FOCUSABLE", "true"}})) +
                               Key("s2", "TabStop=\"3\"") + Key("s3", "TabStop=\"5\""))),
                   Table(u"Test.Key|f", {{u"LHK.NID_1", u"VKEY_F2"}}) +
                       Table(u"Test.Key|s1", {{u"LHK.NID_2", u"VKEY_F2"}}) +
                       Table(u"Test.Key|n", {{u"LHK.NID_3", u"VKEY_F2"}}) +
                       Table(u"Test.Key|s2", {{u"LHK.NID_4", u"VKEY_F2"}}) +
                       Table(u"Test.Key|s3", {{u"LHK.NID_5", u"VKEY_F2"}}));
    ASSERT_TRUE(f.Show(u"root"));
    const RCPtr<LControl> p = f.Find("p");
    // A receiver that is not a child of p.
    const RCPtr<Listener> outsider = Listener::Create();
    // The outsider listens at p for the same notification that carries keys to the siblings, so it
    // shares their pool without being a child.
    outsider->Listen(RCPtr<LNotificationDistributor>(p), "L", {NID_SIBLING_KEY});
    const RCPtr<LNotificationDistributor::LNotificationClientPool> pool =
        p->FindClientPool(FindNotificationId(NID_SIBLING_KEY));
    ASSERT_TRUE(pool);
    // The five children of p and the outsider.
    ASSERT_EQ(6, pool->GetCount());

    struct Case
    {
        const char* origin;  // "" none
        std::string offered; // the order SendSiblingKey walks
    };
    // n drops behind the other children whatever the origin, instead of keeping its place in the
    // ring. Plain backwards steps from s2 would give s2, s1, f, n, s3; the order wanted is s2, s1,
    // f, s3, n. With no origin the walk starts at the last child, s3.
    const Case cases[] = {
        {"f", "f s3 s2 s1 n L"},
        {"s2", "s2 s1 f s3 n L"},
        {"s3", "s3 s2 s1 f n L"},
        {"", "s3 s2 s1 f n L"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.origin);
        const RCPtr<LKeyParam> key = KeyOf(FunctionKey(2));
        // The origin is read from the controls that have seen the key, so an empty list stands for
        // a key without origin.
        if (*c.origin != 0)
            key->seenBy.AddItem(f.Find(c.origin));
        // The entries are positions in the pool, not controls, so they mean something only
        // together with this pool.
        std::vector<uint32_t> indexes;
        EXPECT_EQ(S_OK, p->SortSiblingKeyReceivers(key, pool.Get(), indexes));
        ASSERT_EQ(6u, indexes.size());
        std::string offered;
        // The sorted list is walked from its end, as SendSiblingKey does, so the first receiver
        // offered stands last in it. The test comes before the decrement takes effect, which gives
        // k the values 5 down to 0 and keeps the unsigned counter from being used below zero.
        for (size_t k = indexes.size(); k-- > 0;)
        {
            const RCPtr<LNotificationReceiver> receiver = pool->GetReceiverAt(int(indexes[k]));
            // The cast gives null for the outsider, which is no control and is written as L.
            const LControl* control = dynamic_cast<const LControl*>(receiver.Get());
            offered += (offered.empty() ? "" : " ") + (control != nullptr ? Narrow(control->GetName()) : "L");
        }
        EXPECT_EQ(c.offered, offered);
    }

    // Delivered: the origin is skipped, the first that uses the key ends it;
    // the receiver that is no child sees every offer nobody used.
    Events().clear();
    // No child binds F8, so the offer passes through all of them to the outsider. It logs the key
    // without using it, and the result stays 1.
    const RCPtr<LKeyParam> key = KeyOf(FunctionKey(8));
    key->seenBy.AddItem(f.Find("f"));
    EXPECT_EQ(1, p->SendSiblingKey(key));
    EXPECT_EQ(std::vector<std::string>{"L:NID_SIBLING_KEY"}, Events());
    Events().clear();
    const RCPtr<LKeyParam> used = KeyOf(FunctionKey(2));
    used->seenBy.AddItem(f.Find("f"));
    // f binds F2 too and stands first in the order, but as the origin it is skipped. s3 comes next
    // and uses the key, so neither the other children nor the outsider hear of it.
    EXPECT_EQ(S_OK, p->SendSiblingKey(used));
    EXPECT_EQ(std::vector<std::string>{"Direct s3 NID_5"}, Events());
    // Undoes the Listen call on p, so that the outsider is no longer among its receivers when the
    // test ends.
    outsider->UnregisterAllNotifications();
}

// ---------------------------------------------------------------------------
// Context-menu commands

TEST(ControlKeys, ContextMenuCommandsTakeTheRoadOfTheirHotKeys)
{
    FocusFixture f(Key("root", "", Key("k")), Table(u"TestApp|root", {{u"GHK.NID_CMD_WIN", u"VKEY_F6"}}));
    ASSERT_TRUE(f.Show(u"root"));
    f.app->GetHotKeyManager()->GetTable().Register(KeyCode::FromString(WideString(u"VKEY_F7")),
                                                   u"NID_CMD_APP");
    f.app->GetHotKeyManager()->GetTable().Register(KeyCode::FromString(WideString(u"VKEY_F8")),
                                                   u"NID_CMD_SUB");
    // Bound in both tables: the window's wins.
    f.app->GetHotKeyManager()->GetTable().Register(KeyCode::FromString(WideString(u"VKEY_F9")),
                                                   u"NID_CMD_WIN");
    // Both places listen to the same three ids, so a command that arrives at the wrong one, or at
    // both, shows up in the log.
    f.ListenToHotKeys({u"NID_CMD_WIN", u"NID_CMD_APP", u"NID_CMD_SUB"},
                      {u"NID_CMD_WIN", u"NID_CMD_APP", u"NID_CMD_SUB"});

    const RCPtr<LMenuDescriptor> menu = LMenuDescriptor::Create();
    menu->AddItem(0, WideString(u"Window"), WideString(u"NID_CMD_WIN"), true, false);
    menu->AddItem(1, WideString(u"App"), WideString(u"NID_CMD_APP"), true, false);
    // No table binds this id, so the command has no road beyond the control itself.
    menu->AddItem(2, WideString(u"Unbound"), WideString(u"NID_CMD_NONE"), true, false);
    // The submenu item has no notification of its own. The one inside it shows that the commands
    // of nested menus are found as well.
    const RCPtr<LMenuItemDescriptor> sub =
        LMenuItemDescriptor::Create(WideString(u"More"), WideString(), true, false);
    sub->AddItem(0, WideString(u"Deep"), WideString(u"NID_CMD_SUB"), true, false);
    menu->InsertItem(3, sub);

    const RCPtr<LControl> k = f.Find("k");
    EXPECT_EQ(S_OK, k->SetContextMenu(menu));
    EXPECT_EQ(menu.Get(), k->GetContextMenu().Get());
    // The popup delivers an activated item's notification to the control
    // directly, with the menu and the index as parameter.
    auto activate = [&](const char16_t* id)
    {
        // The index stays 0 for each id that is sent. The road is chosen by the id of the
        // notification, not by the item this parameter points at.
        const RCPtr<LMenuActivationParam> param =
            LMenuActivationParam::Create(RCPtr<LRefCountedObject>(menu), 0);
        k->ReceiveNotification(RCPtr<LNotificationDistributor>(), LNotification::Create(id, param));
        f.Pump();
    };
    for (const char16_t* id : {u"NID_CMD_WIN", u"NID_CMD_APP", u"NID_CMD_SUB", u"NID_CMD_NONE"})
        activate(id);
    // The control gets its own command first, and then the place whose table binds the id.
    // NID_CMD_WIN is bound in both tables but arrives at the window alone, and NID_CMD_NONE ends
    // at the control.
    const std::vector<std::string> routed = {
        "Direct k NID_CMD_WIN", "window:NID_CMD_WIN", "Direct k NID_CMD_APP", "app:NID_CMD_APP",
        "Direct k NID_CMD_SUB", "app:NID_CMD_SUB",    "Direct k NID_CMD_NONE"};
    EXPECT_EQ(routed, Events());

    // Replaced by no menu: the commands are no longer routed.
    Events().clear();
    // The hot keys stay registered, so what stops the routing is that k no longer has a menu
    // containing these ids.
    EXPECT_EQ(S_OK, k->SetContextMenu(RCPtr<LMenuDescriptor>()));
    activate(u"NID_CMD_WIN");
    activate(u"NID_CMD_SUB");
    const std::vector<std::string> unrouted = {"Direct k NID_CMD_WIN", "Direct k NID_CMD_SUB"};
    EXPECT_EQ(unrouted, Events());
}

// ---------------------------------------------------------------------------
// Focus moves caused by other changes

TEST(ControlFocus, HidingDisablingAndFlaggingMoveTheFocus)
{
    // Each case starts with the focus on x, in box {x, y}, next to z.
    struct Case
    {
        const char* what;
        // Receives the fixture of its own case, which is built fresh, so a change may leave the
        // tree in any state.
        std::function<void(FocusFixture&)> change;
        std::string state;
    };
    const Case cases[] = {
        {"hiding the focus control", [](FocusFixture& f) { f.Find("x")->SetVisible(false); },
         "root:C box:C y:F | window:y"},
        {"disabling the focus control", [](FocusFixture& f) { f.Find("x")->SetEnabled(false); },
         "root:C box:C y:F | window:y"},
        {"flagging the focus control", [](FocusFixture& f) { f.Find("x")->SetNotFocusable(true); },
         "root:C box:C y:F | window:y"},
        {"disabling the container", [](FocusFixture& f) { f.Find("box")->SetEnabled(false); },
         "root:C z:F | window:z"},
        {"hiding the container", [](FocusFixture& f) { f.Find("box")->SetVisible(false); },
         "root:C z:F | window:z"},
        {"flagging the only focusable child: the container takes it",
         [](FocusFixture& f)
         {
             // y goes first, so that x is the last candidate when it is flagged. The box itself is
             // neither disabled nor flagged and can take over.
             f.Find("y")->SetEnabled(false);
             f.Find("x")->SetNotFocusable(true);
         },
         "root:C box:F | window:box"},
        {"showing a leaf whose parent has the focus",
         [](FocusFixture& f)
         {
             f.Find("y")->SetEnabled(false);
             f.Find("x")->SetVisible(false); // box takes the focus itself
             f.Find("x")->SetVisible(true);
         },
         "root:C box:C x:F | window:x"},
        {"enabling a leaf whose parent has the focus",
         [](FocusFixture& f)
         {
             // Disabling both leaves sends the focus to the box. Enabling y then draws it down
             // again, into y and not back to x, which is still disabled.
             f.Find("y")->SetEnabled(false);
             f.Find("x")->SetEnabled(false);
             f.Find("y")->SetEnabled(true);
         },
         "root:C box:C y:F | window:y"},
        {"unflagging a leaf whose parent has the focus",
         [](FocusFixture& f)
         {
             f.Find("y")->SetEnabled(false);
             f.Find("x")->SetNotFocusable(true);
             f.Find("x")->SetNotFocusable(false);
         },
         "root:C box:C x:F | window:x"},
        {"disabling a control without the focus", [](FocusFixture& f) { f.Find("y")->SetEnabled(false); },
         "root:C box:C x:F | window:x"},
        {"disabling the top control: nothing can take the focus",
         [](FocusFixture& f) { f.Find("root")->SetEnabled(false); }, "| window:-"},
        {"disabling the container when no other control, nor the top control, can take it",
         [](FocusFixture& f)
         {
             // Every fallback is closed before the box goes: root may not take the focus itself,
             // and z refuses input. The focus then ends nowhere instead of on a control that
             // cannot use it.
             f.Find("root")->SetNotFocusable(true);
             f.Find("z")->SetEnabled(false);
             f.Find("box")->SetEnabled(false);
         },
         "| window:-"},
        {"disabling the top control and enabling it again",
         [](FocusFixture& f)
         {
             f.Find("root")->SetEnabled(false);
             f.Find("root")->SetEnabled(true);
             // Asking the root walks down again to the first focusable leaf, x in box.
             f.Find("root")->SetFocus(true);
         },
         "root:C box:C x:F | window:x"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        FocusFixture f(Key("root", "", Key("box", "", Key("x") + Key("y")) + Key("z")));
        ASSERT_TRUE(f.Show(u"root"));
        // The expected states hold only from this start, so a case stops here if the first focus
        // went elsewhere.
        ASSERT_EQ("root:C box:C x:F | window:x", f.FocusState());
        c.change(f);
        EXPECT_EQ(c.state, f.FocusState());
    }
}

TEST(ControlFocus, ASubtreeLeavingTheTreeTakesNoFocusFlagsWithIt)
{
    FocusFixture f(Key("root", "", Key("box", "", Key("x")) + Key("y")));
    ASSERT_TRUE(f.Show(u"root"));
    ASSERT_EQ("root:C box:C x:F | window:x", f.FocusState());
    // Both are fetched now because they cannot be found by name through the root once the box is
    // out. The references also keep them alive for the checks on their flags.
    const RCPtr<LControl> box = f.Find("box");
    const RCPtr<LControl> x = f.Find("x");
    // Taken out without being hidden first.
    box->SetParent(RCPtr<LControl>());
    EXPECT_FALSE(box->ContainsFocus());
    EXPECT_FALSE(x->HasFocus());
    EXPECT_EQ("| window:-", f.FocusState());
    // The next focus move finds a clean path.
    EXPECT_GE(f.Find("y")->SetFocus(true), 0);
    EXPECT_EQ("root:C y:F | window:y", f.FocusState());

    // A root control replaced in its window keeps no flags either.
    const RCPtr<LControl> root = f.Find("root");
    const RCPtr<LControl> y = f.Find("y");
    // y has the focus at this point, so the flags must go from the whole detached tree, not just
    // from its root.
    f.window->SetRootControl(RCPtr<LControl>());
    EXPECT_FALSE(root->ContainsFocus());
    EXPECT_FALSE(y->HasFocus());
}

} // namespace
