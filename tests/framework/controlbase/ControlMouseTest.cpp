// A control under the mouse: presses and releases with the capture, the
// down and drag flags and the drag threshold, the focus a press moves, the
// mouse notifications and the click decision, the wheel's walk, the
// rectangle a top control insists on, and dropped files passed up.
#include "MouseTestSupport.h"

#include "framework/controlbase/ControlRoles.h"

#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <vector>

namespace SV_TEST_LOCAL
{

using namespace SV;
using namespace MouseTest;

using Lines = std::vector<std::string>;

// root fills the window (400 x 300); a (10, 10, 100 x 80); b (200, 10,
// 100 x 80); panel (20, 120, 200 x 150) holding p at (10, 10, 50 x 40), i.e.
// (30, 130) in the window.
const std::string kScene =
    Box("root", 0, 0, 10, 10, "L_white",
        Box("a", 10, 10, 100, 80, "L_red") + Box("b", 200, 10, 100, 80, "L_blue") +
            Box("panel", 20, 120, 200, 150, "L_gray", Box("p", 10, 10, 50, 40, "L_green")));

// Builds a press or release for the tests that call a control's hook directly instead of going
// through the window. The point is in the control's own coordinates, and held is the buttons word
// after the event: 1 for a left press, 0 once that button is up.
RCPtr<LMouseButtonParam> ButtonParam(int32_t button, int32_t x, int32_t y, uint32_t held)
{
    return LMouseButtonParam::Create(button, PointT<int32_t>(x, y), 0, false, held, 0);
}

// The journal is compared whole, so the order is part of the contract: focus first, then the hook,
// the general notification, and last the three condition changes. The release mirrors this, and
// the click comes after the capture has ended.
TEST(ControlMouseTest, APressAndReleaseInPlaceGiveDownUpAndClickWithTheConditionsBetween)
{
    struct Case
    {
        // A single bit: 1 left, 2 middle, 4 right. The same values add up in the buttons word, so
        // 5 means left and right together.
        int32_t button;
        const char* downHook;
        const char* upHook;
        const char* dragChange;
        const char* click;
        const char* capturedMask; // the focused, hovered control with the capture and the button down
    };
    const Case cases[] = {
        {1, "OnLeftMouseDown", "OnLeftMouseUp", "NID_LEFT_DRAG_CONDITION_CHANGE", "NID_LEFT_CLICK", "1C1D"},
        {2, "OnMiddleMouseDown", "OnMiddleMouseUp", "NID_MIDDLE_DRAG_CONDITION_CHANGE", "NID_MIDDLE_CLICK",
         "1C2D"},
        {4, "OnRightMouseDown", "OnRightMouseUp", "NID_RIGHT_DRAG_CONDITION_CHANGE", "NID_RIGHT_CLICK",
         "1C4D"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.click);
        MouseFixture f(kScene);
        f.Show(u"root");
        MouseProbe* a = f.Find(u"a");
        a->recordHooks = true;
        // The pointer is moved in and the focus set before listening, so that hover and focus are
        // already part of the starting mask. Otherwise the press would add changes of its own and
        // the expected masks would not match.
        f.Move(20, 20);
        a->SetFocus(true);
        ASSERT_TRUE(a->HasFocus());
        // The second argument adds the condition changes to the journal, the third the masks
        // before and after. Tests that pass neither see only the plain mouse notifications and
        // clicks.
        const RCPtr<Listener> listener = Listen(RCPtr<LControl>(a), true, true);
        Journal().clear();

        EXPECT_EQ(S_OK, f.Press(c.button, 20, 20));
        EXPECT_EQ(S_OK, f.Release(c.button, 20, 20));

        // All three change notifications of a press carry the same pair of masks, so capture and
        // down flag arrive as one step and no listener sees one without the other. The release
        // reverses the same pair.
        const std::string press = std::string("1C05->") + c.capturedMask;
        const std::string release = std::string(c.capturedMask) + "->1C05";
        // SetFocus is expected although a already has the focus: the press asks for it regardless.
        // The hook's 10,10 is the window point 20,20 less a's origin at 10,10.
        Lines expected = {"a SetFocus",
                          std::string("a ") + c.downHook + " 10,10",
                          "a NID_MOUSE_DOWN",
                          "a NID_CONDITION_CHANGE " + press,
                          "a NID_CAPTURE_CONDITION_CHANGE " + press,
                          std::string("a ") + c.dragChange + " " + press,
                          std::string("a ") + c.upHook + " 10,10",
                          "a NID_MOUSE_UP",
                          "a NID_CONDITION_CHANGE " + release,
                          "a NID_CAPTURE_CONDITION_CHANGE " + release,
                          std::string("a ") + c.dragChange + " " + release};
        // The left button is the one whose click also passes through a recorded hook, and that
        // hook runs before the notification. For middle and right the journal goes straight to the
        // notification.
        if (c.button == 1)
            expected.push_back("a OnLeftClick");
        expected.push_back(std::string("a ") + c.click);
        EXPECT_EQ(expected, Journal());
        EXPECT_FALSE(a->IsCaptured());
        EXPECT_FALSE(f.window->GetCaptureControl());
    }
}

TEST(ControlMouseTest, AReleaseAwayFromTheControlSendsUpButNoClick)
{
    MouseFixture f(kScene);
    f.Show(u"root");
    MouseProbe* a = f.Find(u"a");
    MouseProbe* b = f.Find(u"b");
    // The pointer travels 230 pixels to the right below. With the default threshold of 1 that
    // would become a drag, and leftDown would no longer be set.
    a->SetDragThreshold(1000); // stays a press
    const RCPtr<Listener> la = Listen(RCPtr<LControl>(a));
    const RCPtr<Listener> lb = Listen(RCPtr<LControl>(b));
    f.Move(20, 20);
    Journal().clear();
    f.Press(1, 20, 20);
    ASSERT_TRUE(a->hover);

    // While a holds the capture the pointer over b hovers nothing.
    f.Move(250, 50);
    // Hover and capture are separate: a loses the hover as soon as the pointer leaves it, yet
    // keeps the capture and its down flag.
    EXPECT_FALSE(a->hover);
    EXPECT_FALSE(b->hover);
    EXPECT_TRUE(a->leftDown);

    f.Release(1, 250, 50);
    // The move and the release both happened over b, but both went to a as the holder. b gets no
    // notification even though it is hovered at the end.
    EXPECT_EQ((Lines{"a NID_MOUSE_DOWN", "a NID_MOUSE_MOVE", "a NID_MOUSE_UP"}),
              Entries({"a NID_", "b NID_"}));
    EXPECT_FALSE(a->IsCaptured());
    // The end of the capture hands the hover to the control under the pointer.
    EXPECT_TRUE(b->hover);
    EXPECT_EQ(b, f.window->GetHoverControl().Get());
}

// The threshold is measured for each axis on its own and is reached at equality. With threshold 5
// a move by 4, 4 stays a press, although the straight distance is about 5.7 and the sum 8; a move
// by 0, 5 is a drag.
TEST(ControlMouseTest, AMoveByTheThresholdTurnsThePressIntoADrag)
{
    struct Case
    {
        // dx and dy are offsets from the press point. Negative values check that the distance
        // counts, not the direction.
        int32_t threshold, dx, dy;
        bool drags;
    };
    const Case cases[] = {
        {1, 0, 0, false}, {1, 1, 0, true},   {1, 0, -1, true}, {3, 2, 0, false}, {3, 3, 0, true},
        {3, 0, -3, true}, {3, 2, -2, false}, {3, -3, 1, true}, {5, 4, 4, false}, {5, 0, 5, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.threshold) + ": " + std::to_string(c.dx) + ", " + std::to_string(c.dy));
        // A new fixture for each case, because flags, capture and threshold would otherwise carry
        // over from the case before.
        MouseFixture f(kScene);
        f.Show(u"root");
        MouseProbe* a = f.Find(u"a");
        ASSERT_EQ(S_OK, a->SetDragThreshold(c.threshold));
        f.Press(1, 40, 40);
        f.Move(40 + c.dx, 40 + c.dy);
        EXPECT_EQ(c.drags, a->leftDrag != 0);
        // Down and drag exclude each other: a drag clears the down flag, so one of the two is set
        // as long as the button is held. The capture spans both states.
        EXPECT_EQ(!c.drags, a->leftDown != 0);
        EXPECT_TRUE(a->IsCaptured());
    }
}

// A listener that starts its work when the drag begins needs to know where the button went down.
// So the control first repeats a move at the press point, then reports the change, and then
// delivers the real move.
TEST(ControlMouseTest, ADragBeginsWithAMoveAtThePressPoint)
{
    MouseFixture f(kScene);
    f.Show(u"root");
    MouseProbe* a = f.Find(u"a");
    a->recordHooks = true;
    a->SetDragThreshold(3);
    f.Press(1, 20, 20);
    f.Move(21, 21); // below the threshold: a plain move
    // Attached after the press and the small move, so that the journal below holds nothing but the
    // step that crosses the threshold.
    const RCPtr<Listener> listener = Listen(RCPtr<LControl>(a), true);
    Journal().clear();

    // From the press at 20 to 23 is 3 pixels, which meets the threshold. The first move is
    // reported at 10,10, the press point, and not at 11,11 where the pointer was last; the real
    // one follows at 13,10.
    f.Move(23, 20, kMouseModShift);
    EXPECT_EQ((Lines{"a OnMouseMove 10,10", "a NID_MOUSE_MOVE", "a NID_CONDITION_CHANGE",
                     "a NID_LEFT_DRAG_CONDITION_CHANGE", "a OnMouseMove 13,10", "a NID_MOUSE_MOVE"}),
              Journal());

    // Further moves are moves of the drag.
    Journal().clear();
    f.Move(30, 20);
    EXPECT_EQ((Lines{"a OnMouseMove 20,10", "a NID_MOUSE_MOVE"}), Journal());
}

// With threshold 0 no move is needed, since a distance of 0 already meets it. The press still
// passes through the down state, so listeners see two changes during one press.
TEST(ControlMouseTest, ThresholdZeroMakesEveryPressADragAtOnce)
{
    MouseFixture f(kScene);
    f.Show(u"root");
    MouseProbe* a = f.Find(u"a");
    ASSERT_EQ(S_OK, a->SetDragThreshold(0));
    const RCPtr<Listener> listener = Listen(RCPtr<LControl>(a), true, true);
    a->SetFocus(true);
    f.Move(20, 20);
    Journal().clear();
    f.Press(1, 20, 20);
    EXPECT_TRUE(a->leftDrag);
    EXPECT_FALSE(a->leftDown);
    // The first change brings capture and down flag, the second swaps down for drag. Code that
    // reacts to the down state therefore still sees it, if only for a moment.
    EXPECT_EQ((Lines{"a NID_CONDITION_CHANGE 1C05->1C1D", "a NID_CONDITION_CHANGE 1C1D->1C8D"}),
              Entries({"a NID_CONDITION_CHANGE"}));

    // A drag without a drag mode that ends over the control is a click.
    f.Release(1, 20, 20);
    EXPECT_EQ(Lines{"a NID_LEFT_CLICK"}, Entries({"a NID_LEFT_CLICK"}));
}

// A refused value must leave the threshold in force untouched, which is why the default of 1 is
// read again after both failures. INT32_MIN is tried as well because it has no positive
// counterpart.
TEST(ControlMouseTest, ANegativeThresholdIsRefused)
{
    MouseFixture f(kScene);
    MouseProbe* root = f.Show(u"root");
    ASSERT_EQ(1, root->GetDragThreshold());
    EXPECT_EQ(E_INVALIDARG, root->SetDragThreshold(-1));
    EXPECT_EQ(E_INVALIDARG, root->SetDragThreshold(INT32_MIN));
    EXPECT_EQ(1, root->GetDragThreshold());
    EXPECT_EQ(S_OK, root->SetDragThreshold(7));
    EXPECT_EQ(7, root->GetDragThreshold());
}

// After a drag two things decide on the click: the drag ran without a mode, and the control is
// hovered at the release. Failing either one is enough to lose the click, while the capture ends
// in each case.
TEST(ControlMouseTest, AReleaseAfterADragClicksOnlyWhenNoDragModeMovedIt)
{
    struct Case
    {
        // The drag mode the probe takes on when its drag starts; 0 means the drag has none.
        int32_t mode;
        int32_t releaseX; // the release point (a spans 10..110)
        bool clicks;
    };
    const Case cases[] = {
        {0, 60, true},   // a drag that moved nothing, over the control
        {2, 60, false},  // a drag in a mode
        {0, 150, false}, // over the root: no hover
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.mode) + " at " + std::to_string(c.releaseX));
        MouseFixture f(kScene);
        f.Show(u"root");
        MouseProbe* a = f.Find(u"a");
        a->modeOnDrag = c.mode; // flags 0: nothing moves
        const RCPtr<Listener> listener = Listen(RCPtr<LControl>(a));
        f.Press(1, 20, 20);
        // Well past the default threshold of 1, so the button is in a drag before the pointer goes
        // on to the release point.
        f.Move(40, 20);
        ASSERT_TRUE(a->leftDrag);
        // 150 lies between a, which ends at 110, and b, which starts at 200, so the pointer is
        // over the root alone.
        f.Move(c.releaseX, 20);
        f.Release(1, c.releaseX, 20);
        EXPECT_EQ(c.clicks ? Lines{"a NID_LEFT_CLICK"} : Lines{}, Entries({"a NID_LEFT_CLICK"}));
        EXPECT_FALSE(a->IsCaptured());
    }
}

// The capture belongs to the first button. A second button is still notified, but it sets no down
// flag and does not restart the capture. What ends the capture is a buttons word of 0, not the
// release of a particular button.
TEST(ControlMouseTest, TwoButtonsShareOneCaptureUntilTheLastIsReleased)
{
    MouseFixture f(kScene);
    f.Show(u"root");
    MouseProbe* a = f.Find(u"a");
    const RCPtr<Listener> listener = Listen(RCPtr<LControl>(a));

    f.Press(1, 20, 20);
    f.Press(4, 20, 20); // the right button joins the capture, adds none
    EXPECT_TRUE(a->leftDown);
    EXPECT_FALSE(a->rightDown);

    // After this release the word is still 1, so the capture must stay. Ending it here would cut
    // off the left press that is still going on.
    f.Release(4, 20, 20); // the buttons word still shows the left button
    EXPECT_TRUE(a->IsCaptured());
    EXPECT_EQ(a, f.window->GetCaptureControl().Get());

    f.Release(1, 20, 20); // the word is 0
    EXPECT_FALSE(a->IsCaptured());
    EXPECT_FALSE(f.window->GetCaptureControl());
    // Both presses and both releases are announced, but the left click comes once, at the end,
    // when the capture is over.
    EXPECT_EQ((Lines{"a NID_MOUSE_DOWN", "a NID_MOUSE_DOWN", "a NID_MOUSE_UP", "a NID_MOUSE_UP",
                     "a NID_LEFT_CLICK"}),
              Entries({"a NID_MOUSE_DOWN", "a NID_MOUSE_UP", "a NID_LEFT_CLICK"}));
}

// The hooks are called directly, so the refusal is the control's own and does not depend on which
// control the window would pick. The state of a parent counts as much as that of the control
// itself.
TEST(ControlMouseTest, APressOnADisabledOrHiddenControlChangesNothing)
{
    struct Case
    {
        const char* why;
        const char16_t* disabled; // disabled control, or none
        const char16_t* hidden;   // hidden control, or none
        const char16_t* pressed;
    };
    const Case cases[] = {
        {"disabled itself", u"a", nullptr, u"a"},
        {"under a disabled parent", u"panel", nullptr, u"p"},
        {"hidden", nullptr, u"a", u"a"},
        {"under a hidden parent", nullptr, u"panel", u"p"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.why);
        MouseFixture f(kScene);
        f.Show(u"root");
        MouseProbe* pressed = f.Find(c.pressed);
        if (c.disabled != nullptr)
            f.Find(c.disabled)->SetEnabled(false);
        if (c.hidden != nullptr)
            f.Find(c.hidden)->SetVisible(false);
        // Read after disabling or hiding, as that step might itself change the focus. The
        // comparison at the end then covers the press and release alone.
        const RCPtr<LControl> focusBefore = f.window->GetFocusControl();
        pressed->recordHooks = true;
        const RCPtr<Listener> listener = Listen(RCPtr<LControl>(pressed), true);
        Journal().clear();
        // The window is made to report the left button as held. Without this the capture would be
        // refused for the missing button, and the case would prove nothing about the disabled or
        // hidden state.
        f.fake.buttons = 1;
        // The answer 1 means declined, not failed: the event was well formed but the control does
        // not take it.
        EXPECT_EQ(1, pressed->OnMouseDown(ButtonParam(1, 5, 5, 1)));
        EXPECT_EQ(1, pressed->OnMouseUp(ButtonParam(1, 5, 5, 0)));
        EXPECT_EQ(Lines{}, Journal());
        EXPECT_FALSE(pressed->IsCaptured());
        EXPECT_FALSE(f.window->GetCaptureControl());
        EXPECT_EQ(focusBefore.Get(), f.window->GetFocusControl().Get());
    }
}

// A control disabled in the middle of a press must still see its release, or it would keep the
// capture. Disabled therefore blocks new presses, but not events for the present holder; the click
// alone is withheld.
TEST(ControlMouseTest, TheCaptureHolderTakesItsReleaseEvenWhenDisabledButDoesNotClick)
{
    MouseFixture f(kScene);
    f.Show(u"root");
    MouseProbe* a = f.Find(u"a");
    const RCPtr<Listener> listener = Listen(RCPtr<LControl>(a));
    f.Press(1, 20, 20);
    // Must come after the press: a control that is already disabled would not get the capture at
    // all.
    a->SetEnabled(false);
    f.Press(2, 20, 20); // a further button still reaches the holder
    f.Release(2, 20, 20);
    f.Release(1, 20, 20);
    EXPECT_EQ((Lines{"a NID_MOUSE_DOWN", "a NID_MOUSE_DOWN", "a NID_MOUSE_UP", "a NID_MOUSE_UP"}),
              Entries({"a NID_MOUSE_DOWN", "a NID_MOUSE_UP", "a NID_LEFT_CLICK"}));
    EXPECT_FALSE(a->IsCaptured());
}

TEST(ControlMouseTest, APressFocusesTheControlOrTheNearestAncestorThatMayTakeIt)
{
    // root
    //   plain                   focusable leaf
    //   nf                      not focusable leaf
    //   blocker                 not focusable
    //     inner                 focusable
    //     fence                 focusable, focus boundary
    //       inFence             focusable
    //     open                  focusable, no boundary
    //       inOpen              focusable
    const std::string notFocusable = ControlTest::Params({{"NOT_FOCUSABLE", "true"}});
    // A control may take the focus if it is focusable itself and no ancestor below the nearest
    // focus boundary forbids it. inFence passes because the search stops at fence, before blocker.
    // inOpen fails because open is no boundary, so blocker is reached and the focus goes on to
    // root.
    const std::string scene =
        Box("root", 0, 0, 10, 10, "L_white",
            Box("plain", 10, 10, 40, 40) + Box("nf", 60, 10, 40, 40, "L_white", notFocusable) +
                Box("blocker", 10, 60, 380, 230, "L_gray",
                    notFocusable + Box("inner", 0, 0, 40, 40) +
                        Box("fence", 50, 0, 100, 100, "L_white", Box("inFence", 10, 10, 40, 40)) +
                        Box("open", 200, 0, 100, 100, "L_white", Box("inOpen", 10, 10, 40, 40))));
    struct Case
    {
        const char16_t* pressed;
        const char* focused; // the control whose SetFocus the press calls
    };
    const Case cases[] = {
        {u"plain", "plain"},     {u"nf", "root"},   {u"inner", "root"},  {u"fence", "fence"},
        {u"inFence", "inFence"}, {u"open", "root"}, {u"inOpen", "root"}, {u"root", "root"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.focused);
        MouseFixture f(scene);
        f.Show(u"root");
        // Set on the probe after the scene is built. It is the sole difference between fence and
        // open, which are otherwise nested under blocker in the same way.
        f.Find(u"fence")->focusBoundary = 1;
        MouseProbe* pressed = f.Find(c.pressed);
        ASSERT_TRUE(pressed);
        Journal().clear();
        f.fake.buttons = 1;
        EXPECT_EQ(S_OK, pressed->OnMouseDown(ButtonParam(1, 5, 5, 1)));
        // The filter names the controls of the scene, so a wrong choice shows up by name. Only the
        // first entry is compared, because it is the one the press itself asked for.
        const Lines asked =
            Entries({"root SetFocus", "plain SetFocus", "nf SetFocus", "blocker SetFocus", "inner SetFocus",
                     "fence SetFocus", "inFence SetFocus", "open SetFocus", "inOpen SetFocus"});
        // Has to stop the test here, since front() on an empty vector is undefined.
        ASSERT_FALSE(asked.empty());
        EXPECT_EQ(std::string(c.focused) + " SetFocus", asked.front());

        // A further button under the capture moves no focus.
        Journal().clear();
        // Left and right together, 1 + 4. The control already holds the capture for the left
        // button, so this press joins it and skips the search for a focus target.
        f.fake.buttons = 5;
        pressed->OnMouseDown(ButtonParam(4, 5, 5, 5));
        EXPECT_EQ(Lines{},
                  Entries({"root SetFocus", "plain SetFocus", "inFence SetFocus", "fence SetFocus"}));
    }
}

// The search for a focus target may end with none. The press must then leave the focus alone and
// still succeed, capture included.
TEST(ControlMouseTest, ANotFocusableTopControlMovesNoFocus)
{
    MouseFixture f(
        Box("lonely", 0, 0, 10, 10, "L_white",
            ControlTest::Params({{"NOT_FOCUSABLE", "true"}}) +
                Box("x", 10, 10, 40, 40, "L_red", ControlTest::Params({{"NOT_FOCUSABLE", "true"}}))));
    ASSERT_TRUE(f.Show(u"lonely"));
    MouseProbe* x = f.Find(u"x");
    f.fake.buttons = 1;
    EXPECT_EQ(S_OK, x->OnMouseDown(ButtonParam(1, 5, 5, 1)));
    EXPECT_EQ(Lines{}, Entries({"lonely SetFocus", "x SetFocus"}));
    EXPECT_TRUE(x->IsCaptured()); // the press itself is taken
}

// Each control is asked in turn, and the answer 1 passes the wheel on. A clipped control hands it
// to its parent. An unclipped one may lie outside its parent, so the wheel goes to whatever is
// beneath it at that point, and from there up again.
TEST(ControlMouseTest, TheWheelWalksUpTheParentsAndPastUnclippedControlsByPosition)
{
    // root; panel (20, 120, 200 x 150) with p (30, 130 in the window) and up,
    // unclipped, reaching (120..270, 130..170) beyond panel's right edge
    // (220); b2 (230, 120, 100 x 60) lies under up's overhang.
    const std::string scene =
        Box("root", 0, 0, 10, 10, "L_white",
            Box("panel", 20, 120, 200, 150, "L_gray",
                Box("p", 10, 10, 50, 40, "L_green") +
                    Box("up", 100, 10, 150, 40, "L_red", "", "ClipToParent=\"False\"")) +
                Box("b2", 230, 120, 100, 60, "L_blue"));
    struct Case
    {
        // At 250, 140 the pointer is inside up, which reaches to 270, but beyond panel, which ends
        // at 220. So panel is never asked, and b2, starting at 230, comes next.
        const char* why;
        const char16_t* start;
        int32_t x, y, direction;
        // Any answer other than 1 ends the walk and is returned unchanged, be it S_OK, 5 or
        // E_FAIL.
        std::vector<std::pair<const char16_t*, SVRESULT>> answers; // others decline (1)
        SVRESULT result;
        Lines asked;
    };
    const Case cases[] = {
        {"taken at once", u"p", 40, 140, kWheelAwayFromUser, {{u"p", S_OK}}, S_OK, {"p OnMouseWheel"}},
        {"up the parents",
         u"p",
         40,
         140,
         kWheelTowardsUser,
         {{u"root", 5}},
         5,
         {"p OnMouseWheel", "panel OnMouseWheel", "root OnMouseWheel"}},
        {"nobody takes it",
         u"p",
         40,
         140,
         kWheelAwayFromUser,
         {},
         1,
         {"p OnMouseWheel", "panel OnMouseWheel", "root OnMouseWheel"}},
        {"horizontal steps use the other hook",
         u"p",
         40,
         140,
         kWheelRight,
         {{u"panel", S_OK}},
         S_OK,
         {"p OnMouseWheelHorizontal", "panel OnMouseWheelHorizontal"}},
        {"an unclipped control passes it to the control under the point",
         u"up",
         250,
         140,
         kWheelAwayFromUser,
         {{u"b2", S_OK}},
         S_OK,
         {"up OnMouseWheel", "b2 OnMouseWheel"}},
        {"then on up b2's parents",
         u"up",
         250,
         140,
         kWheelLeft,
         {},
         1,
         {"up OnMouseWheelHorizontal", "b2 OnMouseWheelHorizontal", "root OnMouseWheelHorizontal"}},
        {"a failure is an answer too",
         u"up",
         250,
         140,
         kWheelAwayFromUser,
         {{u"b2", E_FAIL}},
         E_FAIL,
         {"up OnMouseWheel", "b2 OnMouseWheel"}},
        {"an unknown direction reaches nobody", u"p", 40, 140, 7, {{u"p", S_OK}}, 1, {}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.why);
        MouseFixture f(scene);
        f.Show(u"root");
        for (const auto& answer : c.answers)
            f.Find(answer.first)->wheelAnswer = answer.second;
        MouseProbe* start = f.Find(c.start);
        Journal().clear();
        const RCPtr<LMouseWheelParam> param =
            LMouseWheelParam::Create(PointT<int32_t>(c.x, c.y), 0, c.direction);
        // Directions 2 and 3 are the horizontal ones and have their own entry point. The unknown 7
        // goes in by the vertical one, which declines it before any control is asked.
        const SVRESULT result = c.direction >= 2 && c.direction <= 3 ? start->OnMouseWheelHorizontal(param)
                                                                     : start->OnMouseWheel(param);
        EXPECT_EQ(c.result, result);
        EXPECT_EQ(c.asked, Journal());
        // To look beneath an unclipped control the walk has to leave it out of the hit test. That
        // must be undone whatever the answer was, or the control would stay out of reach of the
        // mouse.
        for (const char16_t* name : {u"root", u"panel", u"p", u"up", u"b2"})
            EXPECT_FALSE(f.Find(name)->IsHitTestExcluded()) << U(WideString(name)).size();
    }
    MouseFixture f(scene);
    f.Show(u"root");
    // A missing parameter gives -1, distinct from the 1 of a walk in which nobody took the wheel.
    EXPECT_EQ(-1, f.Find(u"p")->OnMouseWheel(RCPtr<LMouseWheelParam>()));
    EXPECT_EQ(-1, f.Find(u"p")->OnMouseWheelHorizontal(RCPtr<LMouseWheelParam>()));
}

// A probe that opens over the others: open itself (a list, a menu), or the
// owner of the part it opens (a drop-down control's panel).
class PopupProbe : public MouseProbe, public IPopupControl
{
public:
    using MouseProbe::MouseProbe;
    // The test sets the flag itself, so a probe counts as an open popup without having to open
    // anything.
    bool IsPopupOpen() override { return open; }
    bool open = false;
};

// An open popup limits the wheel to itself. Inside it the walk goes up as usual but stops at the
// popup; outside it nobody is asked. Either way the window answers S_OK, so an unused wheel step
// does not reach the page behind.
TEST(ControlMouseTest, WhileAPopupIsOpenTheWheelGoesNoFurtherThanThePopup)
{
    // root; page (10, 10, 300 x 250) with field (20, 20 in the page) and
    // the list (20, 100), unclipped, with its item; owner (250, 20), whose
    // unclipped drop (0, 20 under it) holds row.
    const std::string popupAttributes = "ClipToParent=\"False\" Z_Order=\"100\"";
    // In window coordinates field covers 30..130 by 30..60, item 40..140 by 120..140, owner
    // 250..330 by 20..40 and row 260..360 by 50..70. The points in the cases are chosen from
    // these, and page lies under much of them.
    const std::string scene = Box("root", 0, 0, 400, 300, "L_white",
                                  Box("page", 10, 10, 300, 250, "L_gray",
                                      Box("field", 20, 20, 100, 30, "L_green") +
                                          Box("list", 20, 100, 120, 80, "L_red",
                                              Box("item", 10, 10, 100, 20, "L_blue"), popupAttributes)) +
                                      Box("owner", 250, 20, 80, 20, "L_green",
                                          Box("drop", 0, 20, 120, 100, "L_red",
                                              Box("row", 10, 10, 100, 20, "L_blue"), popupAttributes)));
    struct Case
    {
        const char* why;
        const char16_t* open; // the probe whose popup is open, or none
        int32_t x, y;
        std::vector<std::pair<const char16_t*, SVRESULT>> answers; // others decline (1)
        SVRESULT result;
        Lines asked;
    };
    // With nothing open there is a second round from the focus control, so root is asked twice:
    // once as ancestor of field, once as parent of owner. When owner is the popup, the walk ends
    // at drop, the part it opened, and owner itself is not asked.
    const Case cases[] = {
        {"nothing open: up the parents, then from the focus control up",
         nullptr,
         40,
         40,
         {},
         1,
         {"field OnMouseWheel", "page OnMouseWheel", "root OnMouseWheel", "owner OnMouseWheel",
          "root OnMouseWheel"}},
        {"over an open list: up to the list, no further",
         u"list",
         45,
         125,
         {},
         S_OK,
         {"item OnMouseWheel", "list OnMouseWheel"}},
        {"the list's item takes it", u"list", 45, 125, {{u"item", S_OK}}, S_OK, {"item OnMouseWheel"}},
        {"beside an open list: nobody", u"list", 40, 40, {{u"page", S_OK}}, S_OK, {}},
        {"over an open drop-down's part: up to the part",
         u"owner",
         270,
         60,
         {},
         S_OK,
         {"row OnMouseWheel", "drop OnMouseWheel"}},
        {"over the drop-down control itself: nobody", u"owner", 260, 35, {}, S_OK, {}},
        {"beside an open drop-down: not the page under it", u"owner", 40, 40, {{u"page", S_OK}}, S_OK, {}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.why);
        // Box writes the same class for each probe. Replacing it for list and owner alone turns
        // just these two into popups and leaves the rest of the scene as it is.
        MouseFixture f(std::regex_replace(scene, std::regex("Test.Input\" Name=\"(list|owner)\""),
                                          "Test.Popup\" Name=\"$1\""));
        // The class has to be known before Show builds the controls from the scene.
        f.factory->RegisterControl(WideString(u"Test.Popup"), &CreateControlOfClass<PopupProbe>);
        ASSERT_TRUE(f.Show(u"root"));
        PopupProbe* list = dynamic_cast<PopupProbe*>(f.Find(u"list"));
        PopupProbe* owner = dynamic_cast<PopupProbe*>(f.Find(u"owner"));
        ASSERT_TRUE(list && owner);
        if (c.open != nullptr)
            dynamic_cast<PopupProbe*>(f.Find(c.open))->open = true;
        // The drop-down control has the focus, as an open one does.
        f.window->SetFocusControl(RCPtr<LControl>(owner));
        for (const auto& answer : c.answers)
            f.Find(answer.first)->wheelAnswer = answer.second;
        // Brings the hover to the point first. The journal is cleared afterwards, so this move
        // does not appear among the wheel entries.
        f.Move(c.x, c.y);
        Journal().clear();
        EXPECT_EQ(c.result, f.window->OnMouseWheel(PointT<int32_t>(c.x, c.y), 0, kWheelAwayFromUser));
        EXPECT_EQ(c.asked, Entries({"root OnMouse", "page OnMouse", "field OnMouse", "list OnMouse",
                                    "item OnMouse", "owner OnMouse", "drop OnMouse", "row OnMouse"}));
    }

    // An open popup that is hidden is no popup: the wheel goes its usual way.
    MouseFixture f(
        std::regex_replace(scene, std::regex("Test.Input\" Name=\"list\""), "Test.Popup\" Name=\"list\""));
    f.factory->RegisterControl(WideString(u"Test.Popup"), &CreateControlOfClass<PopupProbe>);
    ASSERT_TRUE(f.Show(u"root"));
    PopupProbe* list = dynamic_cast<PopupProbe*>(f.Find(u"list"));
    ASSERT_TRUE(list);
    list->open = true;
    // The same point and the same answer of page as in the case beside an open list, where nobody
    // was asked. Hiding the list is what lets the wheel through to field and page again.
    list->SetVisible(false);
    f.Find(u"page")->wheelAnswer = S_OK;
    f.Move(40, 40);
    Journal().clear();
    EXPECT_EQ(S_OK, f.window->OnMouseWheel(PointT<int32_t>(40, 40), 0, kWheelAwayFromUser));
    EXPECT_EQ((Lines{"field OnMouseWheel", "page OnMouseWheel"}), Entries({"field OnMouse", "page OnMouse"}));
}

TEST(ControlMouseTest, MalformedEventsAreRefusedWithoutEffect)
{
    MouseFixture f(kScene);
    f.Show(u"root");
    MouseProbe* a = f.Find(u"a");
    const RCPtr<Listener> listener = Listen(RCPtr<LControl>(a), true);
    // Reports every button of the cases as held, so a refusal can only come from the malformed
    // event and not from a button that is up.
    f.fake.buttons = 0xF;
    Journal().clear();
    struct Case
    {
        const char* what;
        SVRESULT result;
        SVRESULT expected;
    };
    // The calls run while this table is being filled, before the loop starts. The empty journal
    // after the loop thus covers all of them together. Button 3 is refused because it is two bits
    // at once, 8 because it is none of left, middle and right.
    const Case cases[] = {
        {"Click with button 8", a->Click(ButtonParam(8, 5, 5, 8)), E_INVALIDARG},
        {"Click without parameter", a->Click(RCPtr<LMouseButtonParam>()), E_INVALIDARG},
        {"LeftClick without parameter", a->LeftClick(RCPtr<LMouseButtonParam>()), E_INVALIDARG},
        {"MiddleClick without parameter", a->MiddleClick(RCPtr<LMouseButtonParam>()), E_INVALIDARG},
        {"press without parameter", a->OnMouseDown(RCPtr<LMouseButtonParam>()), E_INVALIDARG},
        {"press of button 3", a->OnMouseDown(ButtonParam(3, 5, 5, 3)), E_INVALIDARG},
        {"press of button 8", a->OnMouseDown(ButtonParam(8, 5, 5, 8)), E_INVALIDARG},
        {"release of button 0", a->OnMouseUp(ButtonParam(0, 5, 5, 0)), E_INVALIDARG},
        {"release without parameter", a->OnMouseUp(RCPtr<LMouseButtonParam>()), E_INVALIDARG},
        {"move without parameter", a->OnMouseMove(RCPtr<LPointWithModifiersParam>()), E_INVALIDARG},
        {"drag move without parameter", a->DragMove(RCPtr<LPointWithModifiersParam>()), E_INVALIDARG},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.expected, c.result) << c.what;
    EXPECT_EQ(Lines{}, Journal());
    EXPECT_FALSE(a->IsCaptured());
}

// A capture taken for a button that is already up would never see its release, so the held state
// is checked before anything is set. Button 0 asks for the capture alone: it needs no held button,
// sets no down flag and leaves the press point as it was.
TEST(ControlMouseTest, TheCaptureIsTakenOnlyForAHeldButtonOfAnAcceptingControlInAWindow)
{
    struct Case
    {
        const char* why;
        int32_t button;
        // What the window reports as held. For button 2 the value 5 means left and right, so the
        // middle button is up and the capture is refused.
        uint32_t held;
        bool disabled;
        SVRESULT expected;
        bool down; // the button's down flag afterwards
    };
    const Case cases[] = {
        {"left held", 1, 1, false, S_OK, true},
        {"right held", 4, 4, false, S_OK, true},
        {"middle not held", 2, 5, false, 1, false},
        {"no button at all", 1, 0, false, 1, false},
        {"button 8", 8, 0xF, false, 1, false},
        {"disabled", 1, 1, true, 1, false},
        {"no button: capture without a press", 0, 0, false, S_OK, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.why);
        MouseFixture f(kScene);
        f.Show(u"root");
        MouseProbe* a = f.Find(u"a");
        if (c.disabled)
            a->SetEnabled(false);
        f.fake.buttons = c.held;
        // A value no case produces, so that a press point which was not written can be told from
        // one that was.
        a->pressPoint = PointT<double>(-1, -1);
        EXPECT_EQ(c.expected, a->BeginMouseCapture(c.button, 7, 8));
        EXPECT_EQ(c.expected == S_OK, a->IsCaptured());
        EXPECT_EQ(c.expected == S_OK ? a : nullptr, f.window->GetCaptureControl().Get());
        EXPECT_EQ(c.down, a->leftDown || a->middleDown || a->rightDown);
        // The press point is kept in the parent's content coordinates.
        const PointT<double> pressPoint = c.down ? PointT<double>(17, 18) : PointT<double>(-1, -1);
        // The call passes 7, 8 inside a, and a stands at 10, 10 in the root, which gives 17, 18.
        // Both coordinates stay at -1 where no press was begun.
        EXPECT_EQ(pressPoint.x, a->pressPoint.x);
        EXPECT_EQ(pressPoint.y, a->pressPoint.y);
        if (c.expected == S_OK)
        {
            // Taken once only; the end is answered once.
            EXPECT_EQ(1, a->BeginMouseCapture(c.button, 7, 8));
            EXPECT_EQ(S_OK, a->EndMouseCapture());
            EXPECT_EQ(1, a->EndMouseCapture());
            EXPECT_FALSE(f.window->GetCaptureControl());
        }
    }

    // A control outside every window cannot hold the capture.
    MouseFixture f(kScene);
    const RCPtr<LControl> loose = f.app->CreateControl(WideString(u"root"));
    ASSERT_TRUE(loose);
    // Button 0 rules out a missing held button as the reason, so the refusal is due to the control
    // having no window.
    EXPECT_EQ(1, loose->BeginMouseCapture(0, 0, 0));
    EXPECT_FALSE(loose->IsCaptured());
}

// The window has one holder at a time. Taking the capture for b must end it for a completely, down
// flag included, or a would go on believing that its button is pressed.
TEST(ControlMouseTest, ANewCaptureEndsTheOldOne)
{
    MouseFixture f(kScene);
    f.Show(u"root");
    MouseProbe* a = f.Find(u"a");
    MouseProbe* b = f.Find(u"b");
    f.fake.buttons = 1;
    ASSERT_EQ(S_OK, a->BeginMouseCapture(1, 5, 5));
    ASSERT_EQ(S_OK, b->BeginMouseCapture(1, 5, 5));
    EXPECT_FALSE(a->IsCaptured());
    EXPECT_FALSE(a->leftDown);
    EXPECT_TRUE(b->IsCaptured());
    EXPECT_EQ(b, f.window->GetCaptureControl().Get());
}

TEST(ControlMouseTest, DetachingTheCaptureHolderLeavesNoCaptureBehind)
{
    MouseFixture f(kScene);
    f.Show(u"root");
    // Holds a reference of its own, because the control is used again after it has been detached
    // from the tree.
    RCPtr<LControl> a(f.Find(u"a"));
    const RCPtr<Listener> listener = Listen(a);
    f.Press(1, 20, 20);
    ASSERT_TRUE(a->IsCaptured());
    a->Detach();
    EXPECT_FALSE(a->IsCaptured());
    EXPECT_FALSE(f.window->GetCaptureControl());
    f.Move(30, 30);
    f.Release(1, 30, 30);
    // The move and release after the detaching reach a no more. Its press is left without an up
    // notification or a click, so code that pairs the two must also cope with a detached control.
    EXPECT_EQ(Lines{"a NID_MOUSE_DOWN"}, Entries({"a NID_MOUSE_DOWN", "a NID_MOUSE_UP", "a NID_LEFT_CLICK"}));
}

// When the window's size and the size the top control settles on differ, the window gives way.
// Equal sizes must cause no call, or each size change would trigger another.
TEST(ControlMouseTest, ATopControlThatKeepsItsSizeMakesTheWindowTakeIt)
{
    // The root may not grow beyond 300 pixels wide.
    const std::string scene =
        Box("root", 0, 0, 10, 10, "L_white", "", "XMaxSizeToControl=\"Self\" XMaxSizeAbs=\"300\"");
    struct Case
    {
        int32_t width, height; // the size the window reports
        int calls;             // SetClientRect calls
    };
    const Case cases[] = {{400, 300, 1}, {300, 300, 0}, {500, 300, 1}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.width) + " x " + std::to_string(c.height));
        MouseFixture f(scene);
        MouseProbe* root = f.Show(u"root");
        // The limit already holds after Show, although the window is 400 wide. The cases below can
        // therefore expect a width of 300.
        ASSERT_EQ(300.0, root->GetFrameRect().width);
        // The user gave the window this size.
        f.fake.client = RectL(0, 0, c.width, c.height);
        // Calls made while the scene was shown are dropped, so that the counts cover OnRectChanged
        // alone.
        f.fake.calls.clear();
        EXPECT_EQ(S_OK, root->OnRectChanged(c.width, c.height));
        EXPECT_EQ(c.calls, f.fake.Count("SetClientRect 100 50 300 300"));
        // Counted again without the numbers: if both counts agree, no call with another rectangle
        // was made.
        EXPECT_EQ(c.calls, f.fake.Count("SetClientRect"));
    }

    // A child never resizes the window.
    MouseFixture f(kScene);
    f.Show(u"root");
    f.fake.calls.clear();
    // 1000 x 1000 is larger than the whole window, so a would surely cause a call if children were
    // allowed to.
    EXPECT_EQ(S_OK, f.Find(u"a")->OnRectChanged(1000, 1000));
    EXPECT_EQ(0, f.fake.Count("SetClientRect"));
}

// The question and the drop take the same way, from p through panel to root, and the answer of the
// control that takes the files comes back unchanged.
TEST(ControlMouseTest, DroppedFilesArePassedUpToAControlThatTakesThem)
{
    RCPtr<LFileNameList> files = LFileNameList::Create();
    files->GetValue().AddItem(WideString(u"/tmp/one.vp49"));
    files->GetValue().AddItem(WideString(u"/tmp/two.vp49"));

    MouseFixture f(kScene);
    MouseProbe* root = f.Show(u"root");
    MouseProbe* p = f.Find(u"p");
    // Nobody takes them: a top control answers false and 1.
    EXPECT_FALSE(p->CanAcceptDroppedFiles(files));
    EXPECT_EQ(1, p->DropFiles(files));

    root->acceptsFiles = true;
    root->dropAnswer = 9;
    EXPECT_TRUE(p->CanAcceptDroppedFiles(files));
    EXPECT_EQ(9, p->DropFiles(files));
    // The journal was not cleared, so the single entry also shows that the first attempt, which
    // nobody took, dropped nothing. The 2 is the number of files that arrived.
    EXPECT_EQ(Lines{"root DropFiles 2"}, Journal());
}

} // namespace SV_TEST_LOCAL
