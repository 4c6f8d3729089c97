// Control conditions: the notifications of a change in their order, the drag
// hooks around them, forced hover, enabling a subtree, the hover cursor and
// the hover repair.
#include "FocusTestSupport.h"
#include "PaintTestSupport.h"

#include <gtest/gtest.h>

#include <functional>

namespace SV_TEST_LOCAL
{

using namespace SV;
using namespace FocusTest;

// Masks are compared as text so that a failure prints them in hex. The buffer has room for the
// longest 32-bit value, "0x", eight digits and the terminator.
std::string Hex(ControlConditions mask)
{
    char text[16];
    std::snprintf(text, sizeof text, "%#x", unsigned(mask));
    return text;
}

// One change of a control's flags and what it must report.
struct Step
{
    const char* what;
    std::function<void(KeyControl&)> change;
    // The complete list in order. An empty list demands that nothing was sent.
    std::vector<std::string> events;
    ControlConditions mask;
};

// The steps build on one another: each starts from the flags and mask the one before left behind.
// The shared event log is cleared before the change, so a step answers for its own events alone.
void RunSteps(KeyControl& k, const std::vector<Step>& steps)
{
    for (const Step& step : steps)
    {
        SCOPED_TRACE(step.what);
        Events().clear();
        step.change(k);
        EXPECT_EQ(step.events, Events());
        EXPECT_EQ(Hex(step.mask), Hex(k.GetConditions()));
        // The control's parameter object must agree with the mask even after a step that sent
        // nothing.
        EXPECT_EQ(Hex(step.mask), Hex(k.GetConditionsParam()->newMask));
    }
}

// The steps set raw fields such as hover or captured, which have no effect on the mask until
// UpdateConditions() recomputes it and reports the difference. The result is dropped here; steps
// that care about it call the method directly.
void Update(KeyControl& k)
{
    k.UpdateConditions();
}

TEST(ControlConditions, APressADragAndTheReleaseReportTheirBitsInOrder)
{
    FocusFixture f(Key("root", "", Key("k")));
    ASSERT_TRUE(f.Show(u"root"));
    KeyControl& k = *f.K("k");
    ASSERT_TRUE(k.HasFocus());
    k.hover = 1;
    k.UpdateConditions();
    // The focused control at rest has 0xC01. Hovering adds 0x4 for the pointer and 0x1000 for the
    // hover state that can also be forced, which gives 0x1C05.
    ASSERT_EQ(Hex(0x1C05), Hex(k.GetConditions()));
    // Listening starts after the hover is set up, so those notifications stay out of the log.
    f.Listen("k", ConditionIds());
    // Capture is 0x8, left button down 0x10 and left drag 0x80. The press gives 0x1C05 + 0x18 =
    // 0x1C1D, and the drag swaps 0x10 for 0x80, giving 0x1C8D. A change of either button bit is
    // reported by the left drag notification.
    const std::vector<Step> steps = {
        {"press: capture and the left button down",
         [](KeyControl& c)
         {
             c.captured = 1;
             c.leftDown = 1;
             Update(c);
         },
         {"k:NID_CONDITION_CHANGE", "k:NID_CAPTURE_CONDITION_CHANGE", "k:NID_LEFT_DRAG_CONDITION_CHANGE"},
         0x1C1D},
        {"the press becomes a drag",
         [](KeyControl& c)
         {
             // Down and drag exclude each other in these steps. The capture bit does not change,
             // so its notification is missing from the list.
             c.leftDown = 0;
             c.leftDrag = 1;
             Update(c);
         },
         {"k:NID_CONDITION_CHANGE", "k:NID_LEFT_DRAG_CONDITION_CHANGE"},
         0x1C8D},
        {"nothing changed: nothing sent",
         [](KeyControl& c) { EXPECT_EQ(1, c.UpdateConditions()); },
         {},
         0x1C8D},
        {"release",
         [](KeyControl& c)
         {
             c.captured = 0;
             c.leftDrag = 0;
             Update(c);
         },
         {"k:NID_CONDITION_CHANGE", "k:NID_CAPTURE_CONDITION_CHANGE", "k:NID_LEFT_DRAG_CONDITION_CHANGE"},
         0x1C05},
    };
    RunSteps(k, steps);
    // The parameter is the control's own, reused, with the old mask of the
    // last change.
    EXPECT_EQ(Hex(0x1C8D), Hex(k.GetConditionsParam()->oldMask));
}

TEST(ControlConditions, ForcedHoverSharesTheHoverNotification)
{
    FocusFixture f(Key("root", "", Key("k")));
    ASSERT_TRUE(f.Show(u"root"));
    KeyControl& k = *f.K("k");
    f.Listen("k", ConditionIds());
    // The hover notification follows bit 0x1000, which is set while the control is hovered or
    // forced. Bit 0x4 follows the real pointer alone and is covered by the general notification.
    const std::vector<Step> steps = {
        {"forced on",
         [](KeyControl& c) { EXPECT_EQ(S_OK, c.SetForcedHover(true)); },
         {"k:NID_CONDITION_CHANGE", "k:NID_HOVER_CONDITION_CHANGE"},
         0x1C01},
        {"forced on again", [](KeyControl& c) { EXPECT_EQ(1, c.SetForcedHover(true)); }, {}, 0x1C01},
        {"the pointer arrives: 0x1000 is set already",
         [](KeyControl& c)
         {
             // The mask goes from 0x1C01 to 0x1C05. Only 0x4 is new, so the hover notification is
             // not repeated.
             c.hover = 1;
             Update(c);
         },
         {"k:NID_CONDITION_CHANGE"},
         0x1C05},
        {"forced off while hovered", [](KeyControl& c) { c.SetForcedHover(false); }, {}, 0x1C05},
        {"the pointer leaves",
         [](KeyControl& c)
         {
             // Forcing ended one step earlier, so now both 0x4 and 0x1000 go: 0x1C05 becomes
             // 0xC01, and the hover notification is sent again.
             c.hover = 0;
             Update(c);
         },
         {"k:NID_CONDITION_CHANGE", "k:NID_HOVER_CONDITION_CHANGE"},
         0x0C01},
    };
    RunSteps(k, steps);
}

TEST(ControlConditions, DragsBeginAfterTheNotificationsAndEndBeforeTheHook)
{
    FocusFixture f(Key("root", "", Key("k")));
    ASSERT_TRUE(f.Show(u"root"));
    KeyControl& k = *f.K("k");
    // Makes the control log its conditions hook as "Conditions k old new", which shows where the
    // hook runs among the notifications.
    k.logConditions = true;
    // The control asks for a drag when the left button goes down, as drag
    // sources do.
    k.dragModeOnLeftDown = 1;
    f.Listen("k", {NID_CONDITION_CHANGE, NID_LEFT_DRAG_CONDITION_CHANGE});
    // On the way in the order is hook, notifications, BeginDrag; on the way out it is EndDrag,
    // hook, notifications. A drag source therefore sees the drag begin after listeners know of it
    // and end before they do.
    const std::vector<Step> steps = {
        {"press",
         [](KeyControl& c)
         {
             c.captured = 1;
             c.leftDown = 1;
             Update(c);
         },
         {"Conditions k 0xc01 0xc19", "k:NID_CONDITION_CHANGE", "k:NID_LEFT_DRAG_CONDITION_CHANGE"},
         0xC19},
        {"drag: the mode set by the hook is in force",
         [](KeyControl& c)
         {
             // The drag begins here and not at the press: the press merely let the hook choose the
             // mode.
             c.leftDown = 0;
             c.leftDrag = 1;
             Update(c);
         },
         {"Conditions k 0xc19 0xc89", "k:NID_CONDITION_CHANGE", "k:NID_LEFT_DRAG_CONDITION_CHANGE",
          "BeginDrag k"},
         0xC89},
        {"release",
         [](KeyControl& c)
         {
             c.captured = 0;
             c.leftDrag = 0;
             Update(c);
         },
         {"EndDrag k", "Conditions k 0xc89 0xc01", "k:NID_CONDITION_CHANGE",
          "k:NID_LEFT_DRAG_CONDITION_CHANGE"},
         0xC01},
    };
    RunSteps(k, steps);

    // A drag without a mode calls no drag hooks.
    k.dragModeOnLeftDown = 0;
    // Both fields are zeroed so that no mode from the steps above is left over.
    k.dragMode = 0;
    Events().clear();
    k.captured = 1;
    k.leftDrag = 1;
    k.UpdateConditions();
    k.captured = 0;
    k.leftDrag = 0;
    k.UpdateConditions();
    EXPECT_TRUE(EventsStartingWith("BeginDrag").empty());
    EXPECT_TRUE(EventsStartingWith("EndDrag").empty());
}

TEST(ControlConditions, EnablingASubtreeReportsEveryControlChildrenLastFirst)
{
    FocusFixture f(
        Key("root", "", Key("pan", "", Key("k1") + Key("k2", "", Key("g1")) + Key("k3")) + Key("other")));
    ASSERT_TRUE(f.Show(u"root"));
    // The focus elsewhere, so that no focus move comes first.
    ASSERT_GE(f.Find("other")->SetFocus(true), 0);
    // "other" is listened to as well. Its absence from the expected lists shows that a sibling of
    // the subtree is not touched.
    for (const char* name : {"pan", "k1", "k2", "g1", "k3", "other"})
        f.Listen(name, {NID_ENABLED_CONDITION_CHANGE});
    // The parent comes first, then its children from last to first, each followed by its own
    // children before the next sibling. That is why g1 stands between k2 and k1.
    const std::vector<std::string> order = {
        "pan:NID_ENABLED_CONDITION_CHANGE", "k3:NID_ENABLED_CONDITION_CHANGE",
        "k2:NID_ENABLED_CONDITION_CHANGE", "g1:NID_ENABLED_CONDITION_CHANGE",
        "k1:NID_ENABLED_CONDITION_CHANGE"};
    const RCPtr<LControl> pan = f.Find("pan");
    EXPECT_EQ(S_OK, pan->SetEnabled(false));
    EXPECT_EQ(order, Events());
    for (const char* name : {"pan", "k1", "k2", "g1", "k3"})
        EXPECT_EQ(0u, f.Find(name)->GetConditions() & kConditionEnabled) << name;
    // The same value again: nothing.
    Events().clear();
    // A repeated value returns 1 and does not walk the subtree with notifications again.
    EXPECT_EQ(1, pan->SetEnabled(false));
    EXPECT_TRUE(Events().empty());
    // Back on: the same order.
    EXPECT_EQ(S_OK, pan->SetEnabled(true));
    EXPECT_EQ(order, Events());
    // A child disabled on its own stays disabled under an enabled parent.
    f.Find("k2")->SetEnabled(false);
    Events().clear();
    pan->SetEnabled(false);
    pan->SetEnabled(true);
    // Three lines for switching off and three for switching on. g1 is missing along with k2, since
    // a disabled parent keeps it disabled throughout.
    const std::vector<std::string> without = {
        "pan:NID_ENABLED_CONDITION_CHANGE", "k3:NID_ENABLED_CONDITION_CHANGE",
        "k1:NID_ENABLED_CONDITION_CHANGE",  "pan:NID_ENABLED_CONDITION_CHANGE",
        "k3:NID_ENABLED_CONDITION_CHANGE",  "k1:NID_ENABLED_CONDITION_CHANGE"};
    EXPECT_EQ(without, Events());
}

TEST(ControlConditions, TheHoverCursorIsShownWhileHoveredAndTheOldOneComesBack)
{
    FocusFixture f(Key("root", "", Key("k")));
    ASSERT_TRUE(f.Show(u"root"));
    KeyControl& k = *f.K("k");
    // An arbitrary handle that stands for the cursor shown before the control has any say.
    f.fake.cursor = 77;
    auto hover = [](bool on)
    {
        return [on](KeyControl& c)
        {
            c.hover = on ? 1 : 0;
            Update(c);
        };
    };
    auto capture = [](bool on)
    {
        return [on](KeyControl& c)
        {
            c.captured = on ? 1 : 0;
            Update(c);
        };
    };
    // Where handles have 64 bits the value does not fit into 32, so a handle cut short on the way
    // would not compare equal. A 32-bit build uses a value that fits.
    const CursorHandle kWide = CursorHandle(sizeof(CursorHandle) > 4 ? 0x123456789ull : 0x12345678ull);
    auto cursor = [](CursorHandle handle) { return [handle](KeyControl& c) { c.SetHoverCursor(handle); }; };
    struct Case
    {
        const char* what;
        std::function<void(KeyControl&)> change;
        CursorHandle shown;
    };
    // The cases run in sequence on one control. The cursor to restore is the one from before the
    // first hover cursor: after 600 and then 700, leaving gives 77 and not 600. Setting 0 while
    // hovered shows the arrow and gives up the remembered cursor, so later leaves return to the
    // arrow.
    const Case cases[] = {
        {"a hover cursor for a control the pointer is not over", cursor(500), 77},
        {"the pointer arrives", hover(true), 500},
        {"the pointer leaves", hover(false), 77},
        {"the pointer arrives again", hover(true), 500},
        {"a press takes the capture", capture(true), 500},
        {"the pointer leaves while captured: kept", hover(false), 500},
        {"the release ends the capture away from the control", capture(false), 77},
        {"no hover cursor: the pointer changes nothing", cursor(0), 77},
        {"hovered", hover(true), 77},
        {"a hover cursor set while hovered shows at once", cursor(600), 600},
        {"replaced while hovered", cursor(700), 700},
        {"the pointer leaves: the cursor from before the first one", hover(false), 77},
        {"hovered with a hover cursor", hover(true), 700},
        {"0 while hovered: the arrow", cursor(0), kArrowCursor},
        {"leaving without a hover cursor changes nothing", hover(false), kArrowCursor},
        {"handles are pointer-sized", cursor(kWide), kArrowCursor},
        {"hovered with it", hover(true), kWide},
        {"left again", hover(false), kArrowCursor},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        c.change(k);
        EXPECT_EQ(c.shown, f.fake.cursor);
    }
    // Setting the handle the control already has is reported as no change.
    EXPECT_EQ(1, k.SetHoverCursor(kWide));
}

// root (white, 400 x 300) holds under (red) and over (blue) at the same
// place, over drawn last; the pointer is at 10, 10.
std::string HoverScene()
{
    // Both controls cover the same 50 x 50 square at the origin. The point 10, 10 hits both, while
    // 200, 200 hits neither and falls to the root.
    auto looked = [](const std::string& name, const std::string& list)
    {
        return "<SubControl Class=\"Test.Key\" Name=\"" + name +
               "\" XPositionAbs=\"0\" YPositionAbs=\"0\" XSizeAbs=\"50\" YSizeAbs=\"50\"><Skin Name=\"s\" "
               "LookList=\"" +
               list + "\"/></SubControl>";
    };
    return "<SubControl Class=\"Test.Key\" Name=\"root\"><Skin Name=\"s\" LookList=\"L_white\"/>" +
           looked("under", "L_red") + looked("over", "L_blue") + "</SubControl>";
}

struct HoverFixture : FocusFixture
{
    HoverFixture() : FocusFixture(HoverScene(), std::u16string(), PaintTest::Material())
    {
        Show(u"root");
        fake.pointer = PointT<int32_t>(10, 10);
        fake.cursor = 77;
        PointT<int32_t> local;
        window->GetControlAtPoint(fake.pointer, local, true);
        over = K("over");
        // The hover flag as the mouse code sets it.
        over->hover = 1;
        over->UpdateConditions();
    }
    // A plain pointer that does not keep the control alive; the window's tree does. A test that
    // removes the control from the tree needs a reference of its own.
    KeyControl* over = nullptr;
};

TEST(ControlConditions, AHoveredControlThatDisappearsHandsTheHoverOn)
{
    HoverFixture f;
    ASSERT_EQ(f.over, f.window->GetHoverControl().Get());
    // The pointer does not move. The window has to look again at 10, 10 and find the control
    // underneath.
    f.over->SetVisible(false);
    EXPECT_EQ(f.Find("under").Get(), f.window->GetHoverControl().Get());
}

TEST(ControlConditions, ACaptureEndingAwayFromTheControlHandsTheHoverOn)
{
    HoverFixture f;
    ASSERT_EQ(S_OK, f.window->SetCapture(RCPtr<LControl>(f.over)));
    // SetCapture() informs the window, while the control's own flag is set by hand, as no mouse
    // input runs in this test. The release below likewise takes both steps.
    f.over->captured = 1;
    f.over->UpdateConditions();
    // The pointer leaves for the root control while the capture is held: no
    // control is hovered meanwhile.
    f.fake.pointer = PointT<int32_t>(200, 200);
    f.window->SetHoverControl(f.Find("root"));
    f.over->hover = 0;
    f.over->UpdateConditions();
    // While the capture is held, the window does not name the root as hovered although the pointer
    // is over it. The root gets the hover once the capture has ended.
    ASSERT_FALSE(f.window->GetHoverControl());
    f.window->ReleaseCapture(RCPtr<LControl>(f.over));
    f.over->captured = 0;
    f.over->UpdateConditions();
    EXPECT_EQ(f.Find("root").Get(), f.window->GetHoverControl().Get());
}

TEST(ControlConditions, AHoveredControlTakenOutOfTheWindowDropsItsHoverAndItsCursor)
{
    HoverFixture f;
    f.over->SetHoverCursor(500);
    ASSERT_EQ(500u, f.fake.cursor);
    // Leaving the tree gives up the tree's hold on the control, and the checks below still read
    // from it.
    const RCPtr<LControl> keep(f.over);
    // Taken out without being hidden first: the window forgets it without
    // telling it the pointer left.
    f.over->SetParent(RCPtr<LControl>());
    EXPECT_FALSE(f.window->GetHoverControl());
    // The raw flag, the hover bit and the cursor all have to be reset, since no later mouse move
    // will reach a control outside the window. The cursor returns from 500 to the 77 shown before
    // the hover.
    EXPECT_EQ(0, f.over->hover);
    EXPECT_EQ(0u, f.over->GetConditions() & kConditionHover);
    EXPECT_EQ(77u, f.fake.cursor);
}

} // namespace
