// The root window's input dispatch: which control gets each mouse button,
// move, wheel step and key, with hover, capture, double clicks and tool
// tips; the window's focus going and coming back; Tab between windows; file
// drags; the close command and text input.
#include "DispatchTestSupport.h"

#include <gtest/gtest.h>

#include <climits>

namespace SV_TEST_LOCAL
{

using namespace SV;
using namespace DispatchTest;

using Lines = std::vector<std::string>;

// Action codes passed as the first argument of OnMouseButton. The last row of the button table
// uses 3 and -1 as values outside this range.
constexpr int32_t kPress = 0;
constexpr int32_t kRelease = 1;
constexpr int32_t kDouble = 2;

// An expected line such as "a down 10,15 b1 d0 h5 m08" holds the control, the event, the point in
// that control's coordinates, the button, the double-click flag, the held buttons and the
// modifiers. Control a starts at (10,10) in the window, so a press at (20,25) reaches it as 10,15.
TEST(RootWindowInputTest, ButtonsReachTheControlUnderThePointerOrTheCapture)
{
    struct Step
    {
        // The point is in window coordinates. It serves both as the fake platform window's pointer
        // and as the argument of the call.
        int32_t action, button, x, y;
    };
    struct Case
    {
        const char* why;
        const char16_t* capture; // the control holding the capture, or none
        std::vector<Step> steps;
        Lines expected;
    };
    // The expected points follow from where the controls start in the window: a at (10,10), b at
    // (200,10), c at (30,170). So (35,175) is 5,5 in c, and with the capture on a, (-5,-5) becomes
    // -15,-15, which is delivered without being clamped.
    const Case cases[] = {
        {"a press goes to the control under the pointer, in its coordinates; a release without capture goes nowhere",
         nullptr,
         {{kPress, 1, 20, 25}, {kRelease, 1, 20, 25}},
         {"a down 10,15 b1 d0 h5 m08"}},
        {"a nested control gets its own coordinates", nullptr, {{kPress, 4, 35, 175}}, {"c down 5,5 b4 d0 h5 m08"}},
        {"outside every control nothing happens", nullptr, {{kPress, 1, -5, 20}, {kDouble, 1, 450, 20}}, {}},
        {"the capture control gets presses and releases wherever they are, in its coordinates",
         u"a",
         {{kPress, 1, 210, 20}, {kRelease, 1, 250, 95}, {kPress, 2, -5, -5}},
         {"a down 200,10 b1 d0 h5 m08", "a up 240,85 b1 d0 h5 m08", "a down -15,-15 b2 d0 h5 m08"}},
        {"a double click is a press with flag 1 and its release carries 1; the next press and release 0",
         u"a",
         {{kPress, 1, 20, 20},
          {kRelease, 1, 20, 20},
          {kDouble, 1, 20, 20},
          {kRelease, 1, 20, 20},
          {kPress, 1, 20, 20},
          {kRelease, 1, 20, 20}},
         {"a down 10,10 b1 d0 h5 m08", "a up 10,10 b1 d0 h5 m08", "a down 10,10 b1 d1 h5 m08",
          "a up 10,10 b1 d1 h5 m08", "a down 10,10 b1 d0 h5 m08", "a up 10,10 b1 d0 h5 m08"}},
        {"double-click flags are kept per button",
         u"a",
         {{kDouble, 4, 20, 20}, {kPress, 1, 20, 20}, {kRelease, 1, 20, 20}, {kRelease, 4, 20, 20}},
         {"a down 10,10 b4 d1 h5 m08", "a down 10,10 b1 d0 h5 m08", "a up 10,10 b1 d0 h5 m08",
          "a up 10,10 b4 d1 h5 m08"}},
        {"a double click without capture goes to the control under the pointer",
         nullptr,
         {{kDouble, 1, 250, 50}},
         {"b down 50,40 b1 d1 h5 m08"}},
        {"buttons other than left, middle and right deliver nothing",
         u"a",
         {{kPress, 8, 20, 20}, {kDouble, 3, 20, 20}, {kRelease, 8, 20, 20}, {kPress, 0, 20, 20}},
         {}},
        {"unknown actions deliver nothing", u"a", {{3, 1, 20, 20}, {-1, 1, 20, 20}}, {}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.why);
        // Each row builds its own fixture and window. A capture or a double-click flag left over
        // from one row would otherwise change what the next one delivers.
        DispatchFixture f;
        RCPtr<LRootWindow> window = f.Open(0);
        // The platform window is the source of the held buttons: 5 comes back as h5 in every
        // expected line, whichever button the step presses or releases.
        f.fakes[0].buttons = 5;
        if (c.capture != nullptr)
            window->SetCapture(f.Ref(c.capture));
        Journal().clear();
        for (const Step& step : c.steps)
        {
            // The platform window knows the pointer is there: no move first.
            f.fakes[0].pointer = PointT<int32_t>(step.x, step.y);
            window->OnMouseButton(step.action, step.button, kMouseModShift, PointT<int32_t>(step.x, step.y));
        }
        // Presses can also produce enter and leave lines, as the next test shows, so the
        // comparison is narrowed to the button events.
        EXPECT_EQ(c.expected, Only({"down", "up"}));
    }
}

// The window compares the event's point with the pointer the platform window reports. When they
// differ, it runs a full move to the event's point before delivering the press, so the hover is
// already right when the control sees the button.
TEST(RootWindowInputTest, APressElsewhereThanThePointerMovesFirst)
{
    DispatchFixture f;
    RCPtr<LRootWindow> window = f.Open(0);
    f.fakes[0].pointer = PointT<int32_t>(250, 50); // over b
    window->OnMouseButton(kPress, 1, kMouseModCtrl, PointT<int32_t>(20, 20), 3);
    // The move takes over the press's modifiers (Ctrl, m01) and its last argument (i3). Control b,
    // under the reported pointer, hears nothing, because the event's own point decides.
    EXPECT_EQ((Lines{"a enter", "a move 10,10 m01 i3", "a down 10,10 b1 d0 h0 m01"}), Journal());

    // Where the platform window already has the pointer, no move is made.
    Journal().clear();
    f.fakes[0].pointer = PointT<int32_t>(250, 50);
    window->OnMouseButton(kPress, 1, 0, PointT<int32_t>(250, 50));
    // The hover is still brought up to date without a move: a, entered by the first press, is left
    // and b is entered before b gets the button.
    EXPECT_EQ((Lines{"a leave", "b enter", "b down 50,40 b1 d0 h0 m00"}), Journal());
}

// Both windows have something that could receive the input, a captured control in one and a root
// control in the other, so an empty journal shows that the window itself turned the input away.
TEST(RootWindowInputTest, AnInactiveOrHeadlessWindowTakesNoPointerInput)
{
    DispatchFixture f;
    RCPtr<LRootWindow> window = f.Open(0);
    window->SetCapture(f.Ref(u"a"));
    f.fakes[0].active = false;
    Journal().clear();
    // In an inactive window the calls answer 1 and do not touch the hover, although a holds the
    // capture and the point lies over it.
    EXPECT_EQ(1, window->OnMouseMove(PointT<int32_t>(20, 20), 0));
    EXPECT_EQ(1, window->OnMouseButton(kPress, 1, 0, PointT<int32_t>(20, 20)));
    EXPECT_EQ(1, window->OnMouseButton(kRelease, 1, 0, PointT<int32_t>(20, 20)));
    EXPECT_EQ(1, window->OnMouseWheel(PointT<int32_t>(20, 20), 0, kWheelAwayFromUser));
    EXPECT_EQ(Lines{}, Journal());
    EXPECT_FALSE(window->GetHoverControl());

    RCPtr<LRootWindow> headless = LRootWindow::Create(nullptr, nullptr);
    // Without this root control the journal would stay empty for a different reason: there would
    // be no control to hit.
    headless->SetRootControl(f.app->CreateControl(WideString(u"root")));
    Journal().clear();
    headless->OnMouseMove(PointT<int32_t>(20, 20), 0);
    headless->OnMouseButton(kPress, 1, 0, PointT<int32_t>(20, 20));
    headless->OnMouseWheel(PointT<int32_t>(20, 20), 0, kWheelAwayFromUser);
    EXPECT_EQ(Lines{}, Journal());
    headless->SetRootControl(nullptr);
}

// The journal is compared whole here, not filtered, because the order of enter, leave and move
// lines is what matters.
TEST(RootWindowInputTest, MovesFollowTheHoverUnlessAControlHoldsTheCapture)
{
    DispatchFixture f;
    RCPtr<LRootWindow> window = f.Open(0);
    window->OnMouseMove(PointT<int32_t>(20, 20), kMouseModAlt);
    window->OnMouseMove(PointT<int32_t>(25, 20), 0);
    window->OnMouseMove(PointT<int32_t>(150, 20), 0);
    // Alt shows as m40 on the first move only. The second move stays inside a and brings no new
    // enter. At (150,20) no child is hit, so the root control is entered, and its coordinates
    // equal the window's.
    EXPECT_EQ((Lines{"a enter", "a move 10,10 m40 i0", "a move 15,10 m00 i0", "a leave", "root enter",
                     "root move 150,20 m00 i0"}),
              Journal());
    EXPECT_EQ(f.Find(u"root"), window->GetHoverControl().Get());

    // While a holds the capture, the hover is empty everywhere but over a,
    // b is never entered, and a gets every move in its coordinates, before
    // the hover is worked out (a captured control may move with the pointer).
    window->OnMouseMove(PointT<int32_t>(20, 20), 0);
    window->SetCapture(f.Ref(u"a"));
    Journal().clear();
    window->OnMouseMove(PointT<int32_t>(250, 50), 0);
    window->OnMouseMove(PointT<int32_t>(5, 5), 0);
    // The leave comes once, after the first move outside a. At (5,5) the hover is already empty,
    // so a gets just the move, with the negative point 5 - 10 = -5.
    EXPECT_EQ((Lines{"a move 240,40 m00 i0", "a leave", "a move -5,-5 m00 i0"}), Journal());
    EXPECT_FALSE(window->GetHoverControl());
    window->OnMouseMove(PointT<int32_t>(30, 30), 0);
    EXPECT_EQ(f.Find(u"a"), window->GetHoverControl().Get());

    // Once the capture is gone, b is entered again.
    window->ReleaseCapture(f.Ref(u"a"));
    Journal().clear();
    window->OnMouseMove(PointT<int32_t>(250, 50), 0);
    // The move to (30,30) had made a the hover control again and releasing the capture did not
    // change that, so a is left before b is entered.
    EXPECT_EQ((Lines{"a leave", "b enter", "b move 50,40 m00 i0"}), Journal());
}

// The local reference keeps a alive after Detach, so the missing leave line comes from the
// window's handling and not from the control having been destroyed.
TEST(RootWindowInputTest, AControlDetachedWhileHoveredIsNotToldThePointerLeft)
{
    DispatchFixture f;
    RCPtr<LRootWindow> window = f.Open(0);
    window->OnMouseMove(PointT<int32_t>(20, 20), 0);
    RCPtr<LControl> a = f.Ref(u"a");
    a->Detach();
    Journal().clear();
    window->OnMouseMove(PointT<int32_t>(250, 50), 0);
    EXPECT_EQ((Lines{"b enter", "b move 50,40 m00 i0"}), Journal());
}

// The focus is on b while the pointer is over a, which separates the two: the key goes to b, yet
// it is a's tip that is hidden.
TEST(RootWindowInputTest, ToolTipsShowOnHoverAndHideOnInput)
{
    DispatchFixture f;
    RCPtr<LRootWindow> window = f.Open(0);
    f.Find(u"a")->tooltip = WideString(u"Tip of a");
    f.Find(u"a")->keyAnswer = 1;
    window->SetFocusControl(f.Ref(u"b"));
    window->OnMouseMove(PointT<int32_t>(20, 20), 0);
    // The tip is shown before the control is told that the pointer entered.
    EXPECT_EQ((Lines{"a tip+", "a enter"}), Only({"tip+", "tip-", "enter"}));
    EXPECT_EQ(f.Find(u"a"), window->GetTooltipControl().Get());

    // Every button, wheel and key hides the tip before it is delivered.
    Journal().clear();
    f.fakes[0].pointer = PointT<int32_t>(20, 20);
    window->OnMouseButton(kPress, 1, 0, PointT<int32_t>(20, 20));
    window->OnMouseWheel(PointT<int32_t>(20, 20), 0, kWheelTowardsUser);
    window->DispatchKey(Key(u"VKEY_A"));
    // Hiding the tip on input does not make the window forget a as its tooltip control. That is
    // why "a tip-" is repeated for each input with no "a tip+" in between, and why it comes once
    // more when the pointer moves on to b.
    EXPECT_EQ((Lines{"a tip-", "a down 10,10 b1 d0 h0 m00", "a tip-", "a wheel 20,20 d0 m00", "a tip-",
                     "b key VKEY_A"}),
              Only({"tip+", "tip-", "down", "wheel", "key"}));

    // Moving to a control without a tip takes a's down; a control with one
    // shows its own.
    Journal().clear();
    window->OnMouseMove(PointT<int32_t>(250, 50), 0);
    EXPECT_EQ(Lines{"a tip-"}, Only({"tip+", "tip-"}));
    EXPECT_FALSE(window->GetTooltipControl());
    Journal().clear();
    f.Find(u"c")->tooltip = WideString(u"Tip of c");
    window->OnMouseMove(PointT<int32_t>(35, 175), 0);
    // No "tip-" comes first, because the move to b already left the window without a tooltip
    // control.
    EXPECT_EQ(Lines{"c tip+"}, Only({"tip+", "tip-"}));
}

// The answer of the first control asked decides: 1 means declined and passes the step on to the
// focus control, while S_OK and E_FAIL both end it there.
TEST(RootWindowInputTest, WheelStepsTheTargetDeclinesGoToTheFocusControl)
{
    struct Case
    {
        const char* why;
        SVRESULT aAnswer;
        const char16_t* focus;   // or none
        const char16_t* capture; // or none
        int32_t direction;
        Lines expected;
    };
    // Wheel points stay in window coordinates, unlike button points: a gets 20,25 and not 10,15.
    // The d field is the direction: 0 towards the user, 1 away, 2 left, 3 right. The last two
    // arrive as hwheel lines.
    const Case cases[] = {
        {"handled by the control under the pointer", S_OK, u"b", nullptr, kWheelAwayFromUser, {"a wheel 20,25 d1 m01"}},
        {"declined: the focus control gets the same step", 1, u"b", nullptr, kWheelTowardsUser,
         {"a wheel 20,25 d0 m01", "b wheel 20,25 d0 m01"}},
        {"declined without a focus control", 1, nullptr, nullptr, kWheelAwayFromUser, {"a wheel 20,25 d1 m01"}},
        {"declined by the focus control itself: asked once", 1, u"a", nullptr, kWheelAwayFromUser,
         {"a wheel 20,25 d1 m01"}},
        {"horizontal steps, declined too", 1, u"b", nullptr, kWheelLeft,
         {"a hwheel 20,25 d2 m01", "b hwheel 20,25 d2 m01"}},
        {"a step to the right", S_OK, u"b", nullptr, kWheelRight, {"a hwheel 20,25 d3 m01"}},
        {"a failure is not a decline", E_FAIL, u"b", nullptr, kWheelAwayFromUser, {"a wheel 20,25 d1 m01"}},
        {"the capture control gets it wherever the pointer is, point in window coordinates", S_OK, nullptr, u"c",
         kWheelAwayFromUser, {"c wheel 20,25 d1 m01"}},
        {"unknown directions deliver nothing", 1, u"b", nullptr, 4, {}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.why);
        DispatchFixture f;
        RCPtr<LRootWindow> window = f.Open(0);
        f.Find(u"a")->wheelAnswer = c.aAnswer;
        // With b declining as well, the two-line rows also show that nobody is asked after the
        // focus control, not even the root control.
        f.Find(u"b")->wheelAnswer = 1;
        if (c.focus != nullptr)
            window->SetFocusControl(f.Ref(c.focus));
        if (c.capture != nullptr)
            window->SetCapture(f.Ref(c.capture));
        Journal().clear();
        window->OnMouseWheel(PointT<int32_t>(20, 25), kMouseModCtrl, c.direction);
        EXPECT_EQ(c.expected, Only({"wheel", "hwheel"}));
    }
}

TEST(RootWindowInputTest, KeysGoToTheFocusControlOnly)
{
    DispatchFixture f;
    RCPtr<LRootWindow> window = f.Open(0);
    // Without a focus control the key is dropped with answer 1, and the root control does not
    // stand in. A null key is an error instead.
    EXPECT_EQ(1, window->DispatchKey(Key(u"Ctrl+VKEY_D")));
    EXPECT_EQ(E_INVALIDARG, window->DispatchKey(RCPtr<LKeyParam>()));
    EXPECT_EQ(Lines{}, Only({"key"}));

    window->SetFocusControl(f.Ref(u"c"));
    f.Find(u"c")->keyAnswer = 1;
    // The 1 here is c's own answer handed back. It equals the answer given without a focus
    // control, so the journal line is what proves the delivery. The declined key is not offered to
    // c's parents either.
    EXPECT_EQ(1, window->DispatchKey(Key(u"Ctrl+VKEY_D")));
    EXPECT_EQ(Lines{"c key Ctrl+VKEY_D"}, Only({"key"}));
}

TEST(RootWindowInputTest, LosingTheFocusSavesItAndRegainingItRestoresIt)
{
    DispatchFixture f;
    RCPtr<LRootWindow> window = f.Open(0);
    window->OnMouseMove(PointT<int32_t>(20, 20), 0);
    window->SetFocusControl(f.Ref(u"c"));
    Journal().clear();

    window->OnKillFocus();
    // The order is part of the check: the hover ends first, then the root control gets a focus
    // call, and the kill comes last.
    EXPECT_EQ((Lines{"a leave", "root focus+", "root kill"}), Journal());
    EXPECT_FALSE(window->GetHoverControl());
    EXPECT_FALSE(window->GetFocusControl());
    EXPECT_EQ(f.Find(u"c"), window->GetSavedFocusControl().Get());

    Journal().clear();
    window->RestoreFocus();
    // With no focus control set, the saved control is focused directly and the root control is not
    // involved. The saved reference survives the restore, as the next check shows.
    EXPECT_EQ(Lines{"c focus+"}, Journal());
    EXPECT_EQ(f.Find(u"c"), window->GetSavedFocusControl().Get());

    // With a focus control in place, the root control routes the focus.
    window->SetFocusControl(f.Ref(u"b"));
    Journal().clear();
    window->RestoreFocus();
    // The saved control is not consulted here: neither b nor c gets a focus call from the window.
    EXPECT_EQ(Lines{"root focus+"}, Journal());
}

// When the saved control cannot be used, the focus falls back to the root control.
TEST(RootWindowInputTest, ASavedFocusOutsideTheWindowIsNotRestored)
{
    DispatchFixture f;
    RCPtr<LRootWindow> window = f.Open(0);
    RCPtr<LRootWindow> other = f.Open(1);
    // Another window's control, remembered here.
    window->SetFocusControl(f.Ref(u"a", 1));
    window->SaveAndClearFocus();
    window->RestoreFocus();
    // The journal is not cleared after the calls above, so this also shows that setting and saving
    // the focus control write nothing to it.
    EXPECT_EQ(Lines{"root focus+"}, Journal());

    // A detached control is forgotten altogether.
    window->SetFocusControl(f.Ref(u"c"));
    window->SaveAndClearFocus();
    // Control c sits inside box and leaves the tree with it, although c itself is not detached.
    f.Ref(u"box")->Detach();
    Journal().clear();
    window->RestoreFocus();
    EXPECT_EQ(Lines{"root focus+"}, Journal());

    // Without a root control there is nothing to focus.
    window->SetRootControl(nullptr);
    Journal().clear();
    // Restoring answers 1 because nothing could be focused, while losing the focus still succeeds.
    EXPECT_EQ(1, window->RestoreFocus());
    EXPECT_EQ(S_OK, window->OnKillFocus());
    EXPECT_EQ(Lines{}, Journal());
}

// OnTabKey is called directly, so no focus control has to pass the key on first. Wrapping kills
// the root control's focus and then gives it back, with Shift choosing focus- over focus+.
TEST(RootWindowInputTest, TabInTheOnlyWindowWrapsTheFocusAround)
{
    struct Case
    {
        const char* why;
        const char16_t* key;
        bool active, modal;
        Lines expected;
    };
    const Case cases[] = {
        {"forward", u"VKEY_TAB", true, false, {"root kill", "root focus+"}},
        {"backwards with Shift", u"Shift+VKEY_TAB", true, false, {"root kill", "root focus-"}},
        {"Ctrl does not turn it round", u"Ctrl+VKEY_TAB", true, false, {"root kill", "root focus+"}},
        {"inactive window", u"VKEY_TAB", false, false, {}},
        {"modal window", u"VKEY_TAB", true, true, {}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.why);
        DispatchFixture f;
        RCPtr<LRootWindow> window = f.Open(0);
        f.fakes[0].active = c.active;
        f.fakes[0].modal = c.modal;
        window->OnTabKey(Key(c.key));
        EXPECT_EQ(c.expected, Journal());
        // Wrapping stays inside the window: the platform window is not asked for the focus.
        EXPECT_EQ(0, f.fakes[0].Count("SetFocus"));
    }
}

// Windows take their turn in the order they were opened, modulo their number: from window 2
// forwards it is (2 + 1) % 3 = 0, and from window 0 with Shift it is window 2.
TEST(RootWindowInputTest, TabWithSeveralWindowsActivatesTheNextOne)
{
    struct Case
    {
        const char* why;
        int from;
        const char16_t* key;
        bool targetActive;
        int expectedTarget; // -1: no window asked
    };
    const Case cases[] = {
        {"first to second", 0, u"VKEY_TAB", false, 1},
        {"second to third", 1, u"VKEY_TAB", false, 2},
        {"last wraps to first", 2, u"VKEY_TAB", false, 0},
        {"Shift: first wraps to last", 0, u"Shift+VKEY_TAB", false, 2},
        {"Shift: third to second", 2, u"Shift+VKEY_TAB", false, 1},
        {"an active target is left as it is", 0, u"VKEY_TAB", true, -1},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.why);
        DispatchFixture f;
        for (int i = 0; i < 3; ++i)
        {
            f.Open(i);
            f.fakes[i].active = false;
        }
        f.fakes[c.from].active = true;
        // A row expecting -1 still needs to know which window to make active. The formula finds
        // the next one forwards, so it fits unshifted rows; a Shift row with -1 would need (from +
        // 2) % 3.
        const int target = c.expectedTarget >= 0 ? c.expectedTarget : (c.from + 1) % 3;
        if (c.targetActive)
            f.fakes[target].active = true;
        Journal().clear();
        f.windows[c.from]->OnTabKey(Key(c.key));
        // Counting on all three windows also shows that an active target is not skipped in favour
        // of the one after it.
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(i == c.expectedTarget ? 1 : 0, f.fakes[i].Count("SetFocus")) << "window " << i;
        // The focus inside the windows is the windows' own business.
        EXPECT_EQ(Lines{}, Journal());
    }
}

TEST(RootWindowInputTest, DroppedFilesGoOnlyToATargetThatAcceptedThem)
{
    DispatchFixture f;
    RCPtr<LRootWindow> window = f.Open(0);
    f.Find(u"a")->acceptsFiles = true;
    // An unusual answer, so that the 7 returned by OnDrop below can only have come from the
    // control.
    f.Find(u"a")->dropAnswer = 7;
    const RCPtr<LFileNameList> files = Files({u"/home/user/preset one.vp49", u"/tmp/two.vp49"});

    window->OnDragEnter(files);
    EXPECT_TRUE(window->OnDragOver(PointT<int32_t>(20, 20)));
    EXPECT_TRUE(window->OnDragOver(PointT<int32_t>(30, 40))); // same target: not asked again
    EXPECT_FALSE(window->OnDragOver(PointT<int32_t>(250, 50)));
    // OnDragEnter asks nobody; the question comes with the first OnDragOver on a control and
    // carries the number of files, 2. The refusing b is still remembered as the drop target, and
    // its refusal is what stops the drop.
    EXPECT_EQ((Lines{"a accept? 2", "b accept? 2"}), Journal());
    EXPECT_EQ(f.Find(u"b"), window->GetDropTarget().Get());

    // b refused: dropping there delivers nothing.
    EXPECT_EQ(1, window->OnDrop());
    EXPECT_EQ(Lines{}, Only({"drop"}));
    EXPECT_FALSE(window->GetDropTarget());

    // A new drag asks again, even over the last target; leaving every
    // control answers false.
    Journal().clear();
    window->OnDragEnter(files);
    EXPECT_FALSE(window->OnDragOver(PointT<int32_t>(250, 50)));
    EXPECT_TRUE(window->OnDragOver(PointT<int32_t>(20, 20)));
    EXPECT_FALSE(window->OnDragOver(PointT<int32_t>(-10, 20)));
    EXPECT_FALSE(window->GetDropTarget());
    EXPECT_TRUE(window->OnDragOver(PointT<int32_t>(20, 20)));
    EXPECT_EQ(7, window->OnDrop());
    // Control a is asked twice because the step to (-10,20) cleared the target, so coming back
    // counts as reaching a new one.
    EXPECT_EQ((Lines{"b accept? 2", "a accept? 2", "a accept? 2", "a drop /home/user/preset one.vp49"}), Journal());

    // A drag that left the window drops nothing.
    Journal().clear();
    window->OnDragEnter(files);
    EXPECT_TRUE(window->OnDragOver(PointT<int32_t>(20, 20)));
    window->OnDragLeave();
    EXPECT_FALSE(window->GetDropTarget());
    EXPECT_EQ(1, window->OnDrop());
    EXPECT_EQ(Lines{}, Only({"drop"}));
}

// OnSystemClose just queues the request. The platform window's EndModal is called, with 0, when
// the application processes its notifications.
TEST(RootWindowInputTest, TheCloseCommandClosesOnTheNextPass)
{
    DispatchFixture f;
    RCPtr<LRootWindow> window = f.Open(1);
    EXPECT_EQ(S_OK, window->OnSystemClose());
    EXPECT_EQ(0, f.fakes[1].Count("EndModal"));
    f.app->ProcessNotifications(false);
    EXPECT_EQ(1, f.fakes[1].Count("EndModal 0"));

    RCPtr<LRootWindow> headless = LRootWindow::Create(nullptr, nullptr);
    EXPECT_EQ(E_FAIL, headless->OnSystemClose());
}

// Starting text input needs a control that has the focus; otherwise the answer is 1 and the
// platform window is not called. Stopping has no such condition and goes through for the unfocused
// c.
TEST(RootWindowInputTest, TextInputStartsOnlyForTheFocusedControl)
{
    DispatchFixture f;
    RCPtr<LRootWindow> window = f.Open(0);
    InputControl* c = f.Find(u"c");
    EXPECT_EQ(1, window->SetTextInputActive(true, c));
    EXPECT_EQ(1, window->SetTextInputActive(true, nullptr));
    EXPECT_EQ(0, f.fakes[0].Count("SetTextInputActive"));
    EXPECT_EQ(S_OK, window->SetTextInputActive(false, c));
    EXPECT_EQ(1, f.fakes[0].Count("SetTextInputActive 0"));

    // The has-focus flag decides, not the window's focus reference.
    c->hasFocus = 1;
    EXPECT_EQ(S_OK, window->SetTextInputActive(true, c));
    EXPECT_EQ(1, f.fakes[0].Count("SetTextInputActive 1"));

    RCPtr<LRootWindow> headless = LRootWindow::Create(nullptr, nullptr);
    // Without a platform window even stopping fails, although it needs no focus.
    EXPECT_EQ(E_FAIL, headless->SetTextInputActive(false, c));
}

} // namespace
