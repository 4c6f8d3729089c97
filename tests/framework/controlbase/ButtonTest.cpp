// LButton and LMultiStateButton: looks by state, value and focus; toggle,
// radio and multi-state clicks; auto-repeat and simulated clicks on the fake
// clock; passive and sticky buttons; the tool tip of a cut label; and idle
// ticks that a button at rest never holds.  Input comes through the root
// window's entry points.
#include "ButtonTestSupport.h"

#include "MenuTestSupport.h"

#include <gtest/gtest.h>

#include <sstream>

namespace SV_TEST_LOCAL
{

using namespace SV;
namespace VK = VirtualKey;
using namespace ButtonTest;

// The button "b" (10, 10, 100 x 30) inside the box "box" (0, 0, 200 x 50),
// and "other" (10, 60) beside the box.
std::string TwoButtons(const std::vector<std::pair<std::string, std::string>>& params = {},
                       const std::string& type = "Test.Button")
{
    // The box starts at (0, 0), so b's own coordinates are also window coordinates: it covers x 10
    // to 110 and y 10 to 40. "other" gives the focus somewhere else to go.
    return Box("box", 0, 0, 200, 50, Btn("b", 10, 10, 100, 30, params, type)) + Btn("other", 10, 60, 100, 30);
}

// Pointer positions.
constexpr int32_t kOverX = 50;
constexpr int32_t kOverY = 20;
// (300, 200) lies outside the 200 x 50 box and below "other", so moving there leaves both buttons
// and the box.
constexpr int32_t kOffX = 300;
constexpr int32_t kOffY = 200;

// Puts b into the situation `what` names.
void Arrange(Scene& s, const std::string& what)
{
    const RCPtr<LButton> b = s.B(u"b");
    if (what == "rest")
        s.Park();
    else if (what == "hover")
        s.Move(kOverX, kOverY);
    else if (what == "press")
        s.Press(kOverX, kOverY);
    else if (what == "drag") // pressed, then moved on the button past the threshold
    {
        s.Press(kOverX, kOverY);
        // Three pixels to the right is still well inside b, which ends at x = 110, so the button
        // stays both held and under the pointer.
        s.Move(kOverX + 3, kOverY);
    }
    else if (what == "pressOff")
    {
        s.Press(kOverX, kOverY);
        s.Move(kOffX, kOffY);
    }
    else if (what == "dragOff")
    {
        s.Press(kOverX, kOverY);
        s.Move(kOverX + 3, kOverY);
        s.Move(kOffX, kOffY);
    }
    else if (what == "pressOffSticky")
    {
        // Set before the press, so that the flag already holds when the pointer leaves the button.
        b->stickyPress = 1;
        s.Press(kOverX, kOverY);
        s.Move(kOffX, kOffY);
    }
    else if (what == "disabled")
        b->SetEnabled(false);
    else if (what == "parentDisabled")
        s.Find(u"box")->SetEnabled(false);
    else
        ADD_FAILURE() << "unknown situation " << what;
}

// ---------------------------------------------------------------------------
// Looks

struct LookCase
{
    // A situation name understood by Arrange, then the checked value and focus to set up, then the
    // expected look index.
    const char* what;
    bool on;
    bool focused;
    int32_t look;
};

// The expected index is 7 if on, plus 3 if focused, plus 0 at rest, 1 hovered or 2 pressed. On,
// focused and pressed gives 7 + 3 + 2 = 12. Disabled replaces the last two parts with 6, giving 6
// or 13 whatever the focus.
TEST(ButtonLookTest, FourteenLooksByStateValueAndFocus)
{
    const LookCase cases[] = {
        {"rest", false, false, 0},
        {"rest", false, true, 3},
        {"rest", true, false, 7},
        {"rest", true, true, 10},
        {"hover", false, false, 1},
        {"hover", false, true, 4},
        {"hover", true, false, 8},
        {"hover", true, true, 11},
        {"press", false, false, 2},
        {"press", false, true, 5},
        {"press", true, false, 9},
        {"press", true, true, 12},
        // Held with the pointer off the button: the hover look ...
        {"pressOff", false, false, 1},
        {"pressOff", true, true, 11},
        // ... unless the press is sticky.
        {"pressOffSticky", false, false, 2},
        {"pressOffSticky", true, true, 12},
        // Disabled, with or without the focus it had.
        {"disabled", false, false, 6},
        {"disabled", false, true, 6},
        {"disabled", true, false, 13},
        {"disabled", true, true, 13},
        {"parentDisabled", false, true, 6},
        {"parentDisabled", true, false, 13},
    };
    for (const LookCase& c : cases)
    {
        SCOPED_TRACE(std::string(c.what) + (c.on ? " on" : " off") + (c.focused ? " focused" : ""));
        Scene s(TwoButtons());
        const RCPtr<LButton> b = s.B(u"b");
        b->SetChecked(c.on);
        (c.focused ? b : s.B(u"other"))->SetFocus(true);
        Arrange(s, c.what);
        // A press focuses the button; the case's focus is put back.
        if (!c.focused)
            s.B(u"other")->SetFocus(true);
        // A case may ask for the focus and still run without it: once b is disabled,
        // IsEnabled(true) is false and the focus is expected to be gone.
        EXPECT_EQ(c.focused && b->IsEnabled(true), b->HasFocus());
        EXPECT_EQ(c.look, b->GetCurrentLookIndex());
        // Some situations leave the button held down, so the press has to end before the scene can
        // be checked for rest.
        s.Release();
        EXPECT_TRUE(s.AtRest());
    }
}

struct MultiLookCase
{
    int32_t state;
    const char* what;
    bool focused;
    int32_t look;
};

// The index is 7 times the state, plus 3 if focused, plus 0, 1 or 2 for rest, hover or pressed;
// disabled adds 6 instead. State 2 hovered with focus gives 14 + 3 + 1 = 18, and "dragOff" gives
// the same, since a held button without the pointer shows its hover look.
TEST(ButtonLookTest, AMultiStateButtonHasSevenLooksPerState)
{
    const MultiLookCase cases[] = {
        {2, "rest", false, 14},
        {2, "hover", false, 15},
        {2, "drag", false, 16},
        {2, "rest", true, 17},
        {2, "hover", true, 18},
        {2, "drag", true, 19},
        {2, "disabled", false, 20},
        {2, "dragOff", true, 18},
        {0, "rest", false, 0},
        {0, "hover", true, 4},
        {1, "drag", false, 9},
        {1, "disabled", true, 13},
        {1, "parentDisabled", false, 13},
    };
    for (const MultiLookCase& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.state) + " " + c.what + (c.focused ? " focused" : ""));
        Scene s(TwoButtons({{"NUMBER_OF_STATES", "3"}}, "Test.MultiState"));
        const RCPtr<LMultiStateButton> b = s.M(u"b");
        // SetValue takes a normalized value, not a state number, so the state is converted first.
        b->SetValue(b->GetNormalizedValue(c.state));
        // Stops the test here if the conversion did not come back to the same state, as the look
        // checked below depends on it.
        ASSERT_EQ(c.state, b->GetState());
        (c.focused ? RCPtr<LButton>(b) : s.B(u"other"))->SetFocus(true);
        Arrange(s, c.what);
        if (!c.focused)
            s.B(u"other")->SetFocus(true);
        EXPECT_EQ(c.look, b->GetCurrentLookIndex());
        s.Release();
    }
}

TEST(ButtonLookTest, APassiveButtonIsNeverHitAndKeepsItsLook)
{
    // With the toggle parameter set, a click that got through would flip the value and add lines
    // to the record, so the last check would catch it.
    Scene s(TwoButtons({{"AUTO_VALUE_SET", "true"}}));
    const RCPtr<LButton> b = s.B(u"b");
    b->passive = 1;
    // Taken once the button is passive; every change made below must leave this index as it is.
    const int32_t look = b->GetCurrentLookIndex();

    s.Move(kOverX, kOverY);
    s.Click(kOverX, kOverY);
    EXPECT_FALSE(b->IsCaptured());
    // The pointer passes through the passive button, so the control hovered is the box behind it.
    EXPECT_EQ(s.Find(u"box").Get(), s.window->GetHoverControl().Get());
    b->SetChecked(true);
    b->SetFocus(true);
    b->SetEnabled(false);
    EXPECT_EQ(look, b->GetCurrentLookIndex());
    EXPECT_EQ(Lines{"b value 1"}, s.Take()) << "only its owner's change, no click of its own";
}

// ---------------------------------------------------------------------------
// Toggle, radio and multi-state clicks

TEST(ButtonClickTest, AToggleButtonFlipsBeforeTheClickIsSent)
{
    Scene s(TwoButtons({{"AUTO_VALUE_SET", "true"}}));
    s.Click(kOverX, kOverY);
    s.Click(kOverX, kOverY);
    // A click line gives the button's name, its value and, after the @, the time on the fake
    // clock, here still 0. The value line comes first and the click already carries the new value,
    // so a handler sees the state after the flip.
    EXPECT_EQ((Lines{"b value 1", "b click 1@0", "b value 0", "b click 0@0"}), s.Take());

    // Without the parameter a click leaves the value alone.
    Scene plain(TwoButtons());
    plain.Click(kOverX, kOverY);
    EXPECT_EQ(Lines{"b click 0@0"}, plain.Take());
    EXPECT_TRUE(s.AtRest());
}

TEST(ButtonClickTest, RadioButtonsUnderOneParentFormAGroup)
{
    const std::vector<std::pair<std::string, std::string>> radio = {{"IS_RADIO", "True"},
                                                                    {"AUTO_VALUE_SET", "true"}};
    // r1..r3 are radio buttons; t is a toggle button and p a plain control
    // under the same parent; q is a radio button under another parent.
    Scene s(Box("group", 0, 0, 400, 100,
                Btn("r1", 10, 10, 50, 30, radio) + Btn("r2", 70, 10, 50, 30, radio) +
                    Box("p", 130, 10, 20, 20, "") + Btn("t", 160, 10, 50, 30, {{"AUTO_VALUE_SET", "true"}}) +
                    Btn("r3", 220, 10, 50, 30, radio)) +
            Box("elsewhere", 0, 150, 400, 100, Btn("q", 10, 10, 50, 30, radio)));
    // Three buttons start on. Only r1 may be turned off by the clicks below: t is no radio button,
    // and q has another parent.
    s.B(u"r1")->SetChecked(true);
    s.B(u"t")->SetChecked(true);
    s.B(u"q")->SetChecked(true);
    // Drops the lines recorded during the set-up, so that the next comparison starts from an empty
    // record.
    s.Take();

    s.Click(90, 20); // r2
    // The button that was on goes off before the new one goes on, and the click comes last, so a
    // click handler finds one radio button on in the group.
    EXPECT_EQ((Lines{"r1 value 0", "r2 value 1", "r2 click 1@0"}), s.Take());
    s.Click(90, 20);
    EXPECT_EQ(Lines{"r2 click 1@0"}, s.Take()) << "a radio button only turns on";
    s.Click(240, 20); // r3
    EXPECT_EQ((Lines{"r2 value 0", "r3 value 1", "r3 click 1@0"}), s.Take());
    EXPECT_TRUE(s.B(u"t")->IsOn());
    EXPECT_TRUE(s.B(u"q")->IsOn());

    // Turning one on from code does the same.
    EXPECT_TRUE(s.B(u"r1")->SetChecked(true));
    // The same order as for a click, off before on, but without a click line, because nothing was
    // clicked.
    EXPECT_EQ((Lines{"r3 value 0", "r1 value 1"}), s.Take());
    EXPECT_FALSE(s.B(u"r1")->SetChecked(false));
    EXPECT_TRUE(s.AtRest());
}

TEST(ButtonClickTest, BooleanParametersAreTrueOnlyForTrueInAnyCaseUntrimmed)
{
    struct Case
    {
        const char* text;
        bool on;
    };
    for (const Case& c : {Case{"true", true}, Case{"True", true}, Case{"TRUE", true}, Case{" true", false},
                          Case{"true ", false}, Case{"yes", false}, Case{"1", false}, Case{"", false}})
    {
        SCOPED_TRACE(std::string("\"") + c.text + "\"");
        // The same text goes into both parameters, so each row checks how both of them are read.
        Scene s(TwoButtons({{"IS_RADIO", c.text}, {"AUTO_VALUE_SET", c.text}}));
        EXPECT_EQ(c.on, s.B(u"b")->IsRadio());
        EXPECT_EQ(c.on, s.B(u"b")->GetAutoValueSet());
    }
    // Leaving the parameters out altogether has the same effect as any text that does not count as
    // true.
    Scene none(TwoButtons());
    EXPECT_FALSE(none.B(u"b")->IsRadio());
    EXPECT_FALSE(none.B(u"b")->GetAutoValueSet());
}

TEST(ButtonClickTest, MultiStateClicksAdvanceAndWrap)
{
    Scene s(TwoButtons({{"NUMBER_OF_STATES", "3"}, {"AUTO_VALUE_SET", "true"}}, "Test.MultiState"));
    const RCPtr<LMultiStateButton> b = s.M(u"b");
    // The first entry is taken before any click, so four clicks give five entries. The third click
    // is the one that wraps from state 2 to state 0.
    std::vector<int32_t> states{b->GetState()};
    std::vector<int32_t> looks{b->GetCurrentLookIndex()};
    for (int i = 0; i < 4; ++i)
    {
        s.Click(kOverX, kOverY);
        states.push_back(b->GetState());
        looks.push_back(b->GetCurrentLookIndex());
    }
    EXPECT_EQ((std::vector<int32_t>{0, 1, 2, 0, 1}), states);
    // It has the focus from the start; clicked, it is hovered too: 7 s + 4.
    EXPECT_EQ((std::vector<int32_t>{3, 11, 18, 4, 11}), looks);

    // A multi-state button refuses to be a radio button.
    EXPECT_EQ(E_FAIL, b->SetRadio(true));
    // The refused call must also leave the flag untouched. Asking for false is accepted, since
    // that is what the button already is.
    EXPECT_FALSE(b->IsRadio());
    EXPECT_EQ(S_OK, b->SetRadio(false));

    // Without the parameter a click leaves the state alone.
    Scene plain(TwoButtons({{"NUMBER_OF_STATES", "3"}}, "Test.MultiState"));
    plain.Click(kOverX, kOverY);
    EXPECT_EQ(0, plain.M(u"b")->GetState());
}

TEST(ButtonClickTest, OnlyANumberOfStatesFromOneTo65536SetsTheRange)
{
    struct Case
    {
        const char* text;
        // The range starts at 0, so the maximum is one less than the number of states: "3" gives 2
        // and "65536" gives 65535.
        double max; // -1: the range is left as it was
    };
    // Leading and trailing blanks and a plus sign are accepted; other characters after the digits
    // are not. 4294967298 is 2 to the power of 32 plus 2, so a reader that kept only the low 32
    // bits would take it for 2 states.
    const Case cases[] = {
        {"3", 2},  {"  \t4", 3}, {"1", 0},   {"65536", 65535}, {"+5", 4},
        {"7 ", 6}, {"0", -1},    {"-2", -1}, {"65537", -1},    {"4294967298", -1},
        {"", -1},  {"abc", -1},  {"3x", -1}, {"2.5", -1},      {" ", -1},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::string("\"") + c.text + "\"");
        Scene s(TwoButtons({{"NUMBER_OF_STATES", c.text}}, "Test.MultiState"));
        const RCPtr<LMultiStateButton> b = s.M(u"b");
        EXPECT_EQ(0.0, b->GetRangeMin());
        // A refused text is expected to leave the maximum at its starting value of 0.
        EXPECT_EQ(c.max < 0 ? 0.0 : c.max, b->GetRangeMax());
    }
}

// ---------------------------------------------------------------------------
// Auto-repeat

// A script of steps after a press at 0 ms: "I300" an idle pass at 300 ms,
// "O300" / "B300" the pointer off / back over the button, "R300" the release;
// keys to the focus: "E300" Enter, "S300" Shift+Enter, "_300" Space,
// "^300" Shift+Space.
void RunScript(Scene& s, const std::string& script)
{
    std::istringstream steps(script);
    std::string step;
    while (steps >> step)
    {
        // The number is an absolute time in milliseconds, not a distance from the step before, and
        // the clock is set before the step acts. A step without digits makes std::stoul throw.
        s.At(uint32_t(std::stoul(step.substr(1))));
        switch (step[0])
        {
        case 'I':
            s.Idle();
            break;
        case 'O':
            s.Move(kOffX, kOffY);
            break;
        case 'B':
            s.Move(kOverX + 1, kOverY);
            break;
        case 'R':
            s.Release();
            break;
        // "P300" presses the button, for scripts that start without a press of their own.
        case 'P':
            s.Press(kOverX, kOverY);
            break;
        case 'E':
            s.Enter();
            break;
        case 'S':
            s.Key(VK::kReturn, KeyCode::kModShift);
            break;
        case '_':
            s.Key(VK::kSpace);
            break;
        case '^':
            s.Key(VK::kSpace, KeyCode::kModShift);
            break;
        // "N300" sends b the notification that asks for a simulated click. It is addressed to the
        // button itself, so it does not depend on the focus as the key steps do.
        case 'N':
            Scene::SimulateClickNotification(s.Find(u"b"));
            break;
        default:
            // Marks the test as failed but goes on with the remaining steps.
            ADD_FAILURE() << "unknown step " << step;
        }
    }
}

struct TimingCase
{
    // The name is used in the failure trace, the script is run by RunScript, and the expected
    // lines must match the whole record, in order. The simulated click and idle tick tests share
    // this type.
    const char* name;
    const char* script;
    Lines expected;
};

// The delay is 300 ms and the period 100 ms. In the late case the pass at 299 sends nothing and
// the one at 350 does; the next repeat is then due at 450, not 400, so 449 is still too early.
// Missed periods are not made up: a pass at 1000 sends one repeat, and the one at 1001 sends none.
TEST(ButtonAutoRepeatTest, RepeatsAtThePressAfterTheDelayThenEachPeriodFromThePassThatSent)
{
    const TimingCase cases[] = {
        {"steady passes",
         "I50 I100 I150 I200 I250 I300 I350 I400 I450 I500 R510 I600 I700",
         {"b repeat@0", "b repeat@300", "b repeat@400", "b repeat@500", "b click 0@510"}},
        {"a late pass delays the later ones",
         "I100 I200 I299 I350 I420 I449 I450 I550 R560",
         {"b repeat@0", "b repeat@350", "b repeat@450", "b repeat@550", "b click 0@560"}},
        {"one repeat per pass however late",
         "I1000 I1001 I1200 R1200",
         {"b repeat@0", "b repeat@1000", "b repeat@1200", "b click 0@1200"}},
        {"off the button the count pauses; back, it goes on without a burst",
         "I100 O150 I200 I400 I600 B700 I750 I800 I850 I900 R950",
         {"b repeat@0", "b repeat@900", "b click 0@950"}},
        {"released off the button", "I300 O320 R350 I400 I500 I1000", {"b repeat@0", "b repeat@300"}},
    };
    for (const TimingCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        Scene s(TwoButtons());
        s.B(u"b")->autoRepeat = 1;
        // The press sends the first repeat itself, at 0 ms, which is why these scripts have no
        // press step.
        s.Press(kOverX, kOverY);
        EXPECT_TRUE(s.B(u"b")->IsRepeatPressed());
        RunScript(s, c.script);
        EXPECT_EQ(c.expected, s.Take());
        // The scripts contain the release, so by now the hold must be over. In the last case the
        // release came off the button: no click is sent, and the later idle passes repeat nothing.
        EXPECT_FALSE(s.B(u"b")->IsRepeatPressed());
        EXPECT_TRUE(s.AtRest());
    }
}

TEST(ButtonAutoRepeatTest, ADisabledOrPlainButtonDoesNotRepeat)
{
    Scene s(TwoButtons());
    const RCPtr<LButton> b = s.B(u"b");
    b->autoRepeat = 1;
    // Disabled through its parent, the button takes neither the press nor the passes that follow,
    // so this half of the test must add nothing to the record.
    s.Find(u"box")->SetEnabled(false);
    s.Press(kOverX, kOverY);
    RunScript(s, "I300 I400 R450");
    s.Find(u"box")->SetEnabled(true);
    // A plain button held down takes no ticks.
    b->autoRepeat = 0;
    // The clock still stands at 450 from the script above. The pass at 800 comes 350 ms after this
    // press, past the 300 ms delay, so an auto-repeat button would have sent a repeat there.
    s.Press(kOverX, kOverY);
    EXPECT_TRUE(s.AtRest());
    RunScript(s, "I800 R850");
    EXPECT_EQ(Lines{"b click 0@850"}, s.Take());
    EXPECT_TRUE(s.AtRest());
}

// ---------------------------------------------------------------------------
// Simulated clicks

TEST(ButtonSimulatedClickTest, ClicksTheFirstPassAtLeastOneAndAHalfTenthsLater)
{
    // The click is due 150 ms after the key and is sent by the first idle pass from then on. A
    // second start finishes the first click at once: Enter at 0 and again at 100 gives clicks at
    // 100 and, 150 ms later, at 250. The passes at 150, 200 and 249 send nothing.
    const TimingCase cases[] = {
        {"Enter", "E0 I50 I100 I149 I150 I200", {"b click 0@150"}},
        {"a late pass", "E0 I400", {"b click 0@400"}},
        {"Enter twice within 0.15 s",
         "E0 I50 E100 I150 I200 I249 I250 I300",
         {"b click 0@100", "b click 0@250"}},
        {"NID_SIMULATE_CLICK", "N0 I100 I160", {"b click 0@160"}},
        {"Shift+Enter is another key", "S0 I200 I400", {}},
        {"Space", "_0 I100 I150", {"b click 0@150"}},
        {"Space during Enter's click", "E0 _50 I100 I200", {"b click 0@50", "b click 0@200"}},
        {"Shift+Space is another key", "^0 I200 I400", {}},
    };
    for (const TimingCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        Scene s(TwoButtons());
        // Keys go to the focused control, so b needs the focus for the Enter and Space scripts.
        s.B(u"b")->SetFocus(true);
        RunScript(s, c.script);
        EXPECT_EQ(c.expected, s.Take());
        EXPECT_TRUE(s.AtRest());
    }
    // An auto-repeat button sends its notice with the click.
    Scene s(TwoButtons());
    // Unlike a real press, which sends its repeat at once, the simulated one sends it when the
    // click is due, just ahead of the click line.
    s.B(u"b")->autoRepeat = 1;
    RunScript(s, "N0 I150");
    EXPECT_EQ((Lines{"b repeat@150", "b click 0@150"}), s.Take());
}

TEST(ButtonSimulatedClickTest, ThePressedLookShowsUntilTheClick)
{
    Scene s(TwoButtons({{"AUTO_VALUE_SET", "true"}}));
    const RCPtr<LButton> b = s.B(u"b");
    b->SetFocus(true);
    s.Enter();
    // Index 5 would be the focused pressed look; a plain button shows 2 here although it has the
    // focus.
    EXPECT_EQ(2, b->GetCurrentLookIndex()) << "the unfocused pressed look";
    EXPECT_TRUE(b->IsSimulatedClickActive());
    // Hovering must not replace the pressed look while the click is still pending.
    s.Move(kOverX, kOverY);
    s.IdleAt(100);
    EXPECT_EQ(2, b->GetCurrentLookIndex());
    s.IdleAt(150);
    // The toggle has turned the button on, so 7 + 3 + 1 = 11.
    EXPECT_EQ(11, b->GetCurrentLookIndex()) << "on, hovered and focused after the click";
    s.Park();
    s.Enter();
    // The button is on now, so the pressed look is 7 + 2 = 9, again without the part for the
    // focus.
    EXPECT_EQ(9, b->GetCurrentLookIndex()) << "the pressed look of an on button";
    // The second Enter came at 150, so its click is due at 300. It turns the button off again, and
    // with the pointer parked the look is the focused one at rest, 3.
    s.IdleAt(300);
    EXPECT_EQ(3, b->GetCurrentLookIndex());
    EXPECT_TRUE(s.AtRest());
}

TEST(ButtonSimulatedClickTest, AMultiStateButtonShowsThePressedLookOfItsStateAndAdvances)
{
    Scene s(TwoButtons({{"NUMBER_OF_STATES", "3"}, {"AUTO_VALUE_SET", "true"}}, "Test.MultiState"));
    const RCPtr<LMultiStateButton> b = s.M(u"b");
    b->SetValue(b->GetNormalizedValue(1));
    // The focus is moved away first, so that the check below shows the notification bringing it
    // back to b.
    s.B(u"other")->SetFocus(true);
    Scene::SimulateClickNotification(RCPtr<LControl>(b));
    EXPECT_TRUE(b->HasFocus());
    // 7 + 3 + 2 = 12: unlike the plain button, this one does count the focus in its simulated
    // pressed look.
    EXPECT_EQ(12, b->GetCurrentLookIndex()) << "state 1, pressed and focused";
    s.IdleAt(150);
    EXPECT_EQ(2, b->GetState());
    // State 2 at rest with the focus, 14 + 3 = 17; the pointer was never moved over the button.
    EXPECT_EQ(17, b->GetCurrentLookIndex());
    EXPECT_TRUE(s.AtRest());
}

TEST(ButtonSimulatedClickTest, ADisabledButtonIgnoresTheNotification)
{
    for (const char* what : {"disabled", "parentDisabled"})
    {
        SCOPED_TRACE(what);
        Scene s(TwoButtons());
        Arrange(s, what);
        Scene::SimulateClickNotification(s.Find(u"b"));
        EXPECT_FALSE(s.B(u"b")->IsSimulatedClickActive());
        // Past the 150 ms at which a click would have been due, had one been started.
        s.IdleAt(200);
        EXPECT_EQ(Lines{}, s.Take());
        EXPECT_TRUE(s.AtRest());
    }
}

// A simulated click looks at the button again when it is due.
TEST(ButtonSimulatedClickTest, AButtonDisabledHiddenOrDetachedMeanwhileIsNotClicked)
{
    struct Case
    {
        // What happens to the button or its parent between the start of the click and the time it
        // is due.
        const char* meanwhile;
        bool clicked;
    };
    const Case cases[] = {
        {"nothing", true},
        {"disabled", false},
        {"parent disabled", false},
        {"hidden", false},
        {"parent hidden", false},
        {"detached", false},
        {"parent detached", false},
        {"parent detached and put back", false},
        {"disabled and enabled again", true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.meanwhile);
        Scene s(TwoButtons());
        const RCPtr<LButton> b = s.B(u"b");
        const RCPtr<LControl> box = s.Find(u"box");
        const std::string what = c.meanwhile;
        s.Enter();
        ASSERT_TRUE(b->IsSimulatedClickActive());
        // The change is made at 50 ms, with the click pending and due at 150.
        s.At(50);
        if (what == "disabled")
            b->SetEnabled(false);
        else if (what == "parent disabled")
            box->SetEnabled(false);
        else if (what == "hidden")
            b->SetVisible(false);
        else if (what == "parent hidden")
            box->SetVisible(false);
        else if (what == "detached")
            b->Detach();
        else if (what == "parent detached")
            box->Detach();
        else if (what == "parent detached and put back")
        {
            // Taking the parent out drops the pending click for good: at 150 the button is back in
            // the window, yet no click is expected.
            box->Detach();
            box->SetVisible(true);
            box->SetParent(s.window->GetRootControl());
        }
        else if (what == "disabled and enabled again")
        {
            // In contrast to a detach, a passing disable does not cancel the click, because what
            // counts is the button's state when the click is due.
            b->SetEnabled(false);
            b->SetEnabled(true);
        }
        s.IdleAt(150);
        // A second, later pass, to catch a click that was merely postponed or sent twice.
        s.IdleAt(300);
        EXPECT_EQ(c.clicked ? Lines{"b click 0@150"} : Lines{}, s.Take());
        EXPECT_FALSE(b->IsSimulatedClickActive());
        // The idle ticks must be given back however the click ended, whether it was sent or
        // dropped.
        EXPECT_EQ(0, b->GetIdleTickRequests());
        EXPECT_TRUE(s.AtRest());
    }
}

// ---------------------------------------------------------------------------
// Idle ticks and lifetime

TEST(ButtonIdleTicksTest, OverlappingRepeatPressAndSimulatedClickEachReleaseTheirOwn)
{
    // The simulated click started at 10 is due at 160 and sends its own repeat and click, while
    // the real press still clicks on its release. In the last case the start at 20 finishes the
    // one from 10 at once and is itself due at 170, so the pass at 200 sends it.
    const TimingCase cases[] = {
        {"press, click due while held, release",
         "P0 N10 I160 R200 I300",
         {"b repeat@0", "b repeat@160", "b click 0@160", "b click 0@200"}},
        {"click, press during it, click due while held, release",
         "N0 P10 I160 R200 I300",
         {"b repeat@10", "b repeat@160", "b click 0@160", "b click 0@200"}},
        {"press, click, release before the click is due",
         "P0 N10 R50 I160 I300",
         {"b repeat@0", "b click 0@50", "b repeat@160", "b click 0@160"}},
        {"press, two clicks, release",
         "P0 N10 N20 R50 I200 I400",
         {"b repeat@0", "b repeat@20", "b click 0@20", "b click 0@50", "b repeat@200", "b click 0@200"}},
    };
    for (const TimingCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        Scene s(TwoButtons());
        s.B(u"b")->autoRepeat = 1;
        RunScript(s, c.script);
        EXPECT_EQ(c.expected, s.Take());
        // Checked on the button as well as through the scene: press and click overlap here, and a
        // request released twice or not at all would leave a count other than 0.
        EXPECT_EQ(0, s.B(u"b")->GetIdleTickRequests());
        EXPECT_TRUE(s.AtRest());
    }
}

TEST(ButtonIdleTicksTest, ButtonsAtRestHoldNoIdleTicks)
{
    Scene s(TwoButtons({{"NUMBER_OF_STATES", "3"}, {"AUTO_VALUE_SET", "true"}}, "Test.MultiState"));
    EXPECT_TRUE(s.AtRest());
    // Auto-repeat is switched on, so the click below goes through a press that needs ticks and
    // must return them at the release.
    s.B(u"b")->autoRepeat = 1;
    s.Move(kOverX, kOverY);
    s.Click(kOverX, kOverY);
    s.B(u"b")->SetChecked(true);
    s.Find(u"box")->SetEnabled(false);
    s.Find(u"box")->SetEnabled(true);
    EXPECT_TRUE(s.AtRest());
}

TEST(ButtonLifetimeTest, AClickHandlerMayDetachAndReleaseTheButton)
{
    const int64_t before = LControl::GetLiveCount();
    {
        Scene s(TwoButtons());
        // The count with the whole scene built. Below, the button is reached through temporaries
        // only, since a local RCPtr would keep it alive and spoil the count.
        const int64_t built = LControl::GetLiveCount();
        s.B(u"b")->SetFocus(true);
        s.Enter();
        s.recorder->onNotification = [](const LControl& control, const std::string& id)
        {
            // The recorder hands out a const control, so the cast is needed to detach it from
            // inside its own click notification.
            if (id == "NID_LEFT_CLICK")
                const_cast<LControl&>(control).Detach();
        };
        s.IdleAt(150);
        EXPECT_EQ(Lines{"b click 0@150"}, s.Take());
        EXPECT_EQ(built - 1, LControl::GetLiveCount()) << "the button is gone";
        EXPECT_TRUE(s.AtRest());
    }
    // With the scene destroyed as well, the count must be back where it was before the test.
    EXPECT_EQ(before, LControl::GetLiveCount());
}

TEST(ButtonLifetimeTest, APendingClickDoesNotKeepARemovedButtonAlive)
{
    Scene s(TwoButtons());
    const int64_t built = LControl::GetLiveCount();
    {
        // Held in an inner block, so that these references are gone before the live count is
        // compared.
        const RCPtr<LButton> b = s.B(u"b");
        s.Enter();
        ASSERT_TRUE(b->IsSimulatedClickActive());
        const RCPtr<LControl> box = s.Find(u"box");
        box->SetVisible(false);
        // Taken out with its parent, the button would click on its own if
        // anything still held it.
        s.window->GetRootControl()->GetChildren().Remove(box.Get());
    }
    // Two fewer, for the box and the button in it: the pending click must not count as an owner.
    EXPECT_EQ(built - 2, LControl::GetLiveCount());
    s.IdleAt(300);
    EXPECT_EQ(Lines{}, s.Take());
    EXPECT_TRUE(s.AtRest());
}

TEST(ButtonLifetimeTest, AClickHandlerThatStartsAnotherSimulatedClickGetsItLater)
{
    Scene s(TwoButtons());
    const RCPtr<LButton> b = s.B(u"b");
    // Lets the handler start one more click and no further ones; without the limit, each click
    // would set off the next.
    int again = 1;
    s.recorder->onNotification = [&](const LControl&, const std::string& id)
    {
        if (id == "NID_LEFT_CLICK" && again-- > 0)
            b->SimulateClick();
    };
    s.Enter();
    s.At(100);
    s.Enter(); // finishes the first at once; its handler starts the third
    s.IdleAt(200);
    s.IdleAt(250);
    s.IdleAt(400);
    // The first click is finished by the second Enter at 100. What was started then, by the
    // handler and by that Enter, ends in a single click at 100 + 150 = 250; the passes at 200 and
    // 400 send nothing.
    EXPECT_EQ((Lines{"b click 0@100", "b click 0@250"}), s.Take());
    EXPECT_TRUE(s.AtRest());
}

// ---------------------------------------------------------------------------
// Tool tip

TEST(ButtonToolTipTest, ACutLabelIsTheToolTip)
{
    struct Case
    {
        // At 30 the long label is cut and at 300 it fits. The short "Hi" fits even at 30, so there
        // the TOOLTIP string is used.
        int width;
        const char16_t* label;
        bool tooltipText;
        const char16_t* tip; // empty: no tool tip
    };
    const Case cases[] = {
        {30, u"A rather long label text", true, u"A rather long label text"},
        {30, u"A rather long label text", false, u"A rather long label text"},
        {300, u"A rather long label text", true, u"Tip"},
        {300, u"A rather long label text", false, u""},
        {30, u"Hi", true, u"Tip"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.width) + (c.tooltipText ? " with TOOLTIP" : ""));
        // Without the TOOLTIP string the button has only its label to offer, so a label that fits
        // leaves no tool tip at all.
        const std::u16string strings =
            c.tooltipText ? MenuTest::StringTable(u"Test.Plain|b", {{u"TOOLTIP", u"Tip"}}) : std::u16string();
        // The extra skin describes the control named "toolTip" that the test later looks for among
        // b's children.
        Scene s(Btn("b", 10, 10, c.width, 30) + Btn("other", 10, 60, 100, 30), strings,
                "<SubControl Class=\"Test.Plain\" Name=\"toolTip\" XSizeAbs=\"50\" YSizeAbs=\"20\">"
                "<Skin Name=\"s_tip\" LookList=\"L_label\"/></SubControl>");
        const RCPtr<LButton> b = s.B(u"b");
        b->SetText(WideString(c.label));
        EXPECT_EQ(std::u16string(c.tip), U(b->GetTooltipText()));
        // x = 15 lies on the button at both widths; the usual kOverX of 50 would miss the narrow
        // one, which ends at 40.
        s.Move(15, 20);
        const RCPtr<LControl> tip = b->FindChildByName(WideString(u"toolTip"));
        // Tests the first character of the expected text: for an empty string it is the
        // terminator, and then no tool tip control may exist.
        EXPECT_EQ(*c.tip != 0, bool(tip));
        if (tip)
        {
            EXPECT_EQ(std::u16string(c.tip), U(tip->GetLabelText()));
        }
    }
}

} // namespace
