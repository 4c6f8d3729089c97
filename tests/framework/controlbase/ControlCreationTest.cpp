// Building control trees from skin descriptors: the registry, the creation
// sequence, deferred children, create parameters, string tables, and the
// failures of creation.
#include "ControlTestSupport.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace SV_TEST_LOCAL
{

using namespace SV;
using namespace ControlTest;

// Checks how the factory turns skin descriptors into live control trees. A test composes skin text
// with Skin, Sub and Params, loads it into a Fixture and asks for a control by name; it then reads
// the outcome from the tree, from the journal the test controls write, or from the count of live
// controls. The journal and the name that makes Initialize throw are reached through static
// functions of TestControl, not through a fixture, so the throwing name has to be set before the
// creation it should disturb. Failures are judged by comparing the live count before and after.
const std::string kTree = Skin("main", Sub("top", Sub("a", Sub("a1") + Sub("a2")) + Sub("b", Sub("b1"))));

TEST(ControlCreationTest, TreeIsBuiltDepthFirstInDescriptorOrder)
{
    Fixture fixture(kTree);
    ASSERT_EQ(S_OK, fixture.loadResult);
    RCPtr<LControl> top = fixture.Create(u"top");
    ASSERT_TRUE(top);

    // Every child with its subtree is initialised before its parent, and no
    // control is marked created before its own sequence ends.
    const std::vector<std::u16string> expected = {
        u"Initialize a1", u"PostInitialize a1", u"Initialize a2", u"PostInitialize a2", u"Initialize a",
        u"PostInitialize a", u"Initialize b1", u"PostInitialize b1", u"Initialize b", u"PostInitialize b",
        u"Initialize top", u"PostInitialize top"};
    // The whole journal is compared, so an extra or repeated entry fails as well as a wrong order.
    // For kTree the order is a1, a2, a, b1, b, top: a closes after its two children and before b1
    // starts.
    EXPECT_EQ(expected, TestControl::Journal());

    EXPECT_EQ(u"a,b", ChildNames(*top));
    EXPECT_EQ(u"a1,a2", ChildNames(*top->FindChildByName(WideString(u"a"))));
    EXPECT_TRUE(top->IsCreated());
    EXPECT_TRUE(top->FindChildByName(WideString(u"a"))->FindChildByName(WideString(u"a2"))->IsCreated());
    // Compares addresses: the parent link must lead to the very object that Create returned, not
    // to an equal one.
    EXPECT_EQ(top.Get(), top->FindChildByName(WideString(u"b"))->GetParent().Get());
    EXPECT_EQ(u"top", U(top->GetDescriptor()->GetName()));
}

TEST(ControlCreationTest, ControlGetsPrivateCopyOfItsLayout)
{
    // The second argument of Sub is nested content, the third holds layout attributes and the
    // fourth, used further down, names the control type.
    Fixture fixture(Skin("main", Sub("top", "", "Z_Order=\"3\"")));
    RCPtr<LControl> top = fixture.Create(u"top");
    ASSERT_TRUE(top);
    ASSERT_TRUE(top->GetLayout());
    EXPECT_NE(top->GetLayout().Get(), top->GetDescriptor()->GetLayoutDescriptor().Get());
    EXPECT_EQ(3, top->GetLayout()->GetZOrder());
    // Writes 9 into the control's layout and then reads the descriptor's again. Were the two
    // shared, the descriptor would now say 9 and pass it on to controls created from it later.
    top->GetLayout()->SetZOrder(9);
    EXPECT_EQ(3, top->GetDescriptor()->GetLayoutDescriptor()->GetZOrder());
}

TEST(ControlCreationTest, FirstRegistrationOfATypeWins)
{
    Fixture fixture(Skin("main", Sub("top", "", "", "Test.Twice")));
    // The counters are static because the lambdas below convert to plain function pointers and
    // therefore cannot capture; static locals can be used without a capture.
    static int firstCalls = 0;
    static int secondCalls = 0;
    // Statics outlive a run of the test, so they are reset here; otherwise repeating the test in
    // one process would start from the old counts.
    firstCalls = secondCalls = 0;
    const ControlCreateFunction first = [](RCPtr<LControl>& out, const RCPtr<LControl>& parent,
                                           const RCPtr<LControlDescriptor>& descriptor) {
        ++firstCalls;
        CreateControlOfClass<TestControl>(out, parent, descriptor);
    };
    const ControlCreateFunction second = [](RCPtr<LControl>& out, const RCPtr<LControl>& parent,
                                            const RCPtr<LControlDescriptor>& descriptor) {
        ++secondCalls;
        CreateControlOfClass<TestControl>(out, parent, descriptor);
    };
    EXPECT_EQ(S_OK, fixture.factory->RegisterControl(WideString(u"Test.Twice"), first));
    // The second registration also reports S_OK although it has no effect, so the result does not
    // tell a caller whether its function is the one in use.
    EXPECT_EQ(S_OK, fixture.factory->RegisterControl(WideString(u"Test.Twice"), second));
    EXPECT_TRUE(fixture.Create(u"top"));
    // The second creation must call the create function again, giving 2 calls, and must build a
    // new control even though the descriptor already holds the function.
    EXPECT_TRUE(fixture.Create(u"top"));
    EXPECT_EQ(2, firstCalls);
    EXPECT_EQ(0, secondCalls);
    // The function found is cached in the descriptor.
    EXPECT_EQ(first, fixture.factory->FindSkinDescriptor(WideString(u"top"))->GetCreateFunction());
}

TEST(ControlCreationTest, UnregisteredTypeThrowsAndNothingOfTheTreeSurvives)
{
    // Here a with a1 can be completed, while b contains a child whose type is not registered. The
    // failure thus comes when part of the tree is finished and part is still under construction.
    Fixture fixture(Skin("main", Sub("top", Sub("a", Sub("a1")) + Sub("b", Sub("bad", "", "", "Test.Unknown")))));
    // Taken after the fixture is built, so that controls the fixture itself may hold count on both
    // sides of the comparison.
    const int64_t before = LControl::GetLiveCount();
    try
    {
        fixture.Create(u"top");
        // Reached only if Create returns normally; FAIL then leaves the test, so the checks after
        // the catch do not run on a tree that should not exist.
        FAIL() << "no exception";
    }
    catch (const std::runtime_error& error)
    {
        const std::string text = error.what();
        // Position 0 demands that the message starts with this text; finding it further on is not
        // enough. The next check pins down that the message does not name the unknown type.
        EXPECT_EQ(0u, text.find("Runtime Error : SV::LControlFactory::GetControlCreateFunction : ")) << text;
        EXPECT_EQ(std::string::npos, text.find("Test.Unknown")) << text;
    }
    EXPECT_EQ(before, LControl::GetLiveCount());
    // The sequence stopped at the bad child: "b" never reached Initialize.
    std::vector<std::u16string> initialised;
    // The search is for a substring, so PostInitialize entries pass too, while other kinds of
    // journal entries are left out of the comparison.
    for (const std::u16string& entry : TestControl::Journal())
        if (entry.find(u"Initialize") != std::u16string::npos)
            initialised.push_back(entry);
    // The list ends with a: top is missing as well as b, since a parent is initialised after its
    // children and the exception came first.
    const std::vector<std::u16string> expected = {u"Initialize a1", u"PostInitialize a1", u"Initialize a",
                                                  u"PostInitialize a"};
    EXPECT_EQ(expected, initialised);
}

TEST(ControlCreationTest, NullCreateFunctionGivesNullControlAndIsLookedUpAgain)
{
    Fixture fixture(Skin("main", Sub("top", "", "", "Test.Null")));
    // Registering a null function makes the type known. Creation therefore yields a null control
    // instead of the exception that an unregistered type causes.
    fixture.factory->RegisterControl(WideString(u"Test.Null"), nullptr);
    const RCPtr<LControlDescriptor>& descriptor = fixture.factory->FindSkinDescriptor(WideString(u"top"));
    EXPECT_FALSE(fixture.Create(u"top"));
    EXPECT_EQ(nullptr, descriptor->GetCreateFunction());
    // Goes to the factory directly with the same descriptor, whose cached function is still null,
    // and must get a null control again rather than an exception.
    EXPECT_FALSE(fixture.factory->CreateControl(descriptor, RCPtr<LControl>()));
}

TEST(ControlCreationTest, NamedControlIsTheLastOfThatNameAndStartsVisible)
{
    // Two controls share the name "main" and differ in their child, so the child's name tells
    // which was taken. The second also asks to be invisible, yet creation by name must make it
    // visible.
    Fixture fixture(Skin("main", Sub("main", Sub("first")) + Sub("other") +
                                     Sub("main", Sub("second"), "IsVisible=\"False\"")));
    RCPtr<LControl> main = fixture.Create(u"main");
    ASSERT_TRUE(main);
    EXPECT_EQ(u"second", ChildNames(*main));
    EXPECT_TRUE(main->GetLayout()->IsVisible());
    // An unknown name is not an exception: the caller gets a null control and has to test for it.
    EXPECT_FALSE(fixture.Create(u"missing"));
    EXPECT_EQ(E_FAIL, fixture.factory->ApplySkinToControl(RCPtr<LControl>()));
}

TEST(ControlCreationTest, NamedControlIsAttachedToTheWindow)
{
    Fixture fixture(Skin("main", Sub("main", "", "")));
    // Declared before the window, which receives its address: locals are destroyed in reverse
    // order, so the test's reference to the window goes first.
    FakeWindow fake;
    RCPtr<LRootWindow> window = LRootWindow::Create(nullptr, &fake);
    RCPtr<LControl> main = fixture.Create(u"main", window);
    ASSERT_TRUE(main);
    EXPECT_EQ(window.Get(), main->GetRootWindow().Get());
    EXPECT_EQ(1, fake.Count("SetTitle"));
    main->Detach();
    EXPECT_FALSE(main->GetRootWindow());
}

// Pairs the raw text of the DEFER_CREATE parameter with whether the child is expected to be held
// back.
struct DeferCase
{
    const char* value;
    bool deferred;
};

class DeferCreateTest : public ::testing::TestWithParam<DeferCase>
{
};

TEST_P(DeferCreateTest, DeferredChildIsNotCreatedButItsSiblingsAre)
{
    const DeferCase& c = GetParam();
    Fixture fixture(
        Skin("main", Sub("top", Sub("before") + Sub("later", Params({{"DEFER_CREATE", c.value}})) + Sub("after"))));
    RCPtr<LControl> top = fixture.Create(u"top");
    ASSERT_TRUE(top);
    EXPECT_EQ(c.deferred ? u"before,after" : u"before,later,after", ChildNames(*top));
    // Item 1 is "later", counting from 0 in descriptor order. The descriptor stays in its parent's
    // list even when no control was made from it, which is what lets an owner create the child
    // afterwards.
    EXPECT_EQ(c.deferred, LControl::IsDeferredCreate(top->GetDescriptor()->GetChildren().GetItem(1)));
}

// White space around the word, line breaks included, and letter case do not matter: "\t\r\nTrUe\n"
// counts as true. The rest must match exactly, so "true!", "1" and an empty value do not defer.
INSTANTIATE_TEST_SUITE_P(Values, DeferCreateTest,
                         ::testing::Values(DeferCase{"true", true}, DeferCase{" TRUE ", true},
                                           DeferCase{"\t\r\nTrUe\n", true}, DeferCase{"yes", false},
                                           DeferCase{"1", false}, DeferCase{"true!", false},
                                           DeferCase{"", false}));

TEST(ControlCreationTest, DeferredChildIsCreatedLaterByTheOwner)
{
    Fixture fixture(Skin("main", Sub("top", Sub("later", Params({{"DEFER_CREATE", "true"}})))));
    RCPtr<LControl> top = fixture.Create(u"top");
    const RCPtr<LControlDescriptor>& later = top->GetDescriptor()->GetChildren().GetItem(0);
    // The parameter holds a child back only while its parent's children are being built; a direct
    // call with the same descriptor creates it. Passing top as the parent is enough to attach it,
    // with no separate step.
    RCPtr<LControl> child = fixture.factory->CreateControl(later, top);
    ASSERT_TRUE(child);
    EXPECT_EQ(u"later", ChildNames(*top));
    EXPECT_EQ(top.Get(), child->GetParent().Get());
    EXPECT_TRUE(child->IsCreated());
}

struct BoolParamCase
{
    const char* text;
    bool value;
};

class CreateParamTest : public ::testing::TestWithParam<BoolParamCase>
{
};

TEST_P(CreateParamTest, BooleanParametersAreTrueOnlyForTrue)
{
    const BoolParamCase& c = GetParam();
    // One text goes to three parameters at once, so they must all read a boolean in the same way.
    Fixture fixture(Skin("main", Sub("top", Params({{"NOT_FOCUSABLE", c.text},
                                                    {"USE_PARENT_TOOLTIP", c.text},
                                                    {"WANTS_TAB", c.text}}))));
    RCPtr<LControl> top = fixture.Create(u"top");
    ASSERT_TRUE(top);
    EXPECT_EQ(c.value, top->IsNotFocusable());
    EXPECT_EQ(c.value, top->GetUseParentTooltip());
    EXPECT_EQ(c.value, top->GetWantsTab());
    // The sign of the tab stop follows focusability.
    EXPECT_EQ(c.value, top->GetLayout()->GetTabStop() < 0);
}

INSTANTIATE_TEST_SUITE_P(Texts, CreateParamTest,
                         ::testing::Values(BoolParamCase{"true", true}, BoolParamCase{" True\t", true},
                                           BoolParamCase{"TRUE", true}, BoolParamCase{"false", false},
                                           BoolParamCase{"yes", false}, BoolParamCase{"1", false},
                                           BoolParamCase{"", false}));

// With NOT_FOCUSABLE absent the dependency runs the other way: the sign of the tab stop decides.
// -3 gives a control that cannot take the focus, 4 one that can, and both numbers stay as written.
TEST(ControlCreationTest, FocusabilityWithoutParameterFollowsTheTabStop)
{
    Fixture fixture(Skin("main", Sub("top", Sub("negative", "", "TabStop=\"-3\"") + Sub("positive", "", "TabStop=\"4\""))));
    RCPtr<LControl> top = fixture.Create(u"top");
    EXPECT_TRUE(top->FindChildByName(WideString(u"negative"))->IsNotFocusable());
    EXPECT_FALSE(top->FindChildByName(WideString(u"positive"))->IsNotFocusable());
    EXPECT_EQ(4, top->FindChildByName(WideString(u"positive"))->GetLayout()->GetTabStop());
    EXPECT_EQ(-3, top->FindChildByName(WideString(u"negative"))->GetLayout()->GetTabStop());
}

TEST(ControlCreationTest, InitialValueIsSetThroughSetValue)
{
    // " 0.5abc" gives 0.5: the leading space is skipped and reading stops at the first character
    // that is not part of the number. "7" is held at 1, and "x", with no number at all, gives 0.
    Fixture fixture(Skin("main", Sub("top", Sub("half", Params({{"INITIAL_VALUE", " 0.5abc"}})) +
                                                Sub("big", Params({{"INITIAL_VALUE", "7"}})) +
                                                Sub("text", Params({{"INITIAL_VALUE", "x"}})))));
    RCPtr<LControl> top = fixture.Create(u"top");
    EXPECT_EQ(0.5, top->FindChildByName(WideString(u"half"))->GetValue());
    EXPECT_EQ(1.0, top->FindChildByName(WideString(u"big"))->GetValue());
    EXPECT_EQ(0.0, top->FindChildByName(WideString(u"text"))->GetValue());
}

TEST(ControlCreationTest, FreshControlDefaults)
{
    Fixture fixture(Skin("main", ""));
    // Constructed directly instead of by the factory, so no creation sequence has run. That is why
    // IsCreated is false, and UpdateLayout must answer with an error code.
    RCPtr<LControl> control(new Fixture::LControlAccess(nullptr, WideString(u"loose")));
    EXPECT_EQ(0.0, control->GetValue());
    EXPECT_EQ(0.0, control->GetRangeMin());
    EXPECT_EQ(0.0, control->GetRangeMax());
    EXPECT_EQ(1.0f, control->GetOpacity());
    EXPECT_EQ(0, control->GetLooks().GetCount());
    EXPECT_TRUE(control->IsNotFocusable());
    EXPECT_FALSE(control->IsCreated());
    EXPECT_FALSE(control->GetStringTable());
    EXPECT_EQ(E_FAIL, control->UpdateLayout());
    // The default scroll range extends to the largest coordinate on both axes, so a control that
    // needs a limit has to supply its own.
    EXPECT_EQ(kMaxCoordinate, control->GetScrollRange().width);
    EXPECT_EQ(kMaxCoordinate, control->GetScrollRange().height);
    EXPECT_EQ(0u, control->GetAutoScrollEdges(nullptr));
    // The base versions of these steps succeed without doing anything the caller must prepare; the
    // paint steps even accept a null argument.
    EXPECT_EQ(S_OK, control->PostInitialize());
    EXPECT_EQ(S_OK, control->PaintAfterLooks(nullptr));
    EXPECT_EQ(S_OK, control->PaintAfterChildren(nullptr));
}

// ---------------------------------------------------------------------------
// String tables

const std::u16string kStrings =
    u"<StringTable ID=\"TestApp|top\"><String ID=\"LABEL\"><Locale LCID=\"9\">Top label</Locale></String>"
    u"<String ID=\"TOOLTIP\"><Locale LCID=\"9\">Top tip</Locale></String></StringTable>"
    u"<StringTable ID=\"Test.Control|child\"><String ID=\"LABEL\"><Locale LCID=\"9\">Child label</Locale>"
    u"</String><String ID=\"LHK.NID_DO_IT\"><Locale LCID=\"9\">Ctrl+VKEY_D</Locale></String>"
    u"<String ID=\"LHK.NID_OTHER\"><Locale LCID=\"9\">VKEY_F4</Locale></String>"
    u"<String ID=\"LHK.NID_BAD\"><Locale LCID=\"9\">]x[</Locale></String></StringTable>"
    u"<StringTable ID=\"Test.Plain|child\"><String ID=\"LABEL\"><Locale LCID=\"9\">Wrong table</Locale>"
    u"</String></StringTable>";

TEST(ControlCreationTest, EachControlReadsItsOwnStringTable)
{
    Fixture fixture(Skin("main", Sub("top", Sub("child") + Sub("plain"))), kStrings);
    RCPtr<LControl> top = fixture.Create(u"top");
    ASSERT_TRUE(top);
    // A top control's table is named after the application.
    ASSERT_TRUE(top->GetStringTable());
    EXPECT_EQ(u"Top label", U(top->GetLabelText()));
    EXPECT_EQ(u"Top tip", U(top->GetTooltipText()));
    // A child's after its parent's skin class.
    RCPtr<LControl> child = top->FindChildByName(WideString(u"child"));
    // Two tables end in "|child". The one for Test.Plain reads "Wrong table" and would show up
    // here if the lookup went by the control's name alone.
    EXPECT_EQ(u"Child label", U(child->GetLabelText()));
    // The child's table exists but has no TOOLTIP entry. The result is empty and does not fall
    // back to the parent's "Top tip".
    EXPECT_EQ(u"", U(child->GetTooltipText()));
    EXPECT_EQ(u"Child label", U(child->GetStringTableText(WideString(u"LABEL"))));
    EXPECT_EQ(u"", U(child->GetStringTableText(WideString(u"MISSING"))));
    // No table: no label, no tool tip, no error.
    RCPtr<LControl> plain = top->FindChildByName(WideString(u"plain"));
    EXPECT_FALSE(plain->GetStringTable());
    EXPECT_EQ(u"", U(plain->GetLabelText()));
}

TEST(ControlCreationTest, LocalHotKeysComeFromTheLhkEntries)
{
    Fixture fixture(Skin("main", Sub("top", Sub("child"))), kStrings);
    RCPtr<LControl> top = fixture.Create(u"top");
    RCPtr<LControl> child = top->FindChildByName(WideString(u"child"));
    // The entry is stored as "LHK.NID_DO_IT" but asked for without the "LHK." prefix.
    EXPECT_TRUE(child->HasLocalHotKey(WideString(u"NID_DO_IT")));
    EXPECT_TRUE(child->HasLocalHotKey(WideString(u"NID_OTHER")));
    // "]x[" is not a readable key. That entry is dropped, while the control is still created and
    // keeps its other two hot keys.
    EXPECT_FALSE(child->HasLocalHotKey(WideString(u"NID_BAD")));
    EXPECT_EQ(u"Ctrl+VKEY_D", U(child->GetLocalHotKey(WideString(u"NID_DO_IT")).ToString()));
    // Asking for a hot key that does not exist is no error, but the code returned is not 0, so a
    // caller cannot detect the case by testing for zero.
    const KeyCode none = child->GetLocalHotKey(WideString(u"NID_NOTHING"));
    EXPECT_EQ(0x80000000u, none.GetCode());
    EXPECT_EQ(0u, none.GetSide());
    EXPECT_EQ(0u, none.GetData());

    // A child with local hot keys listens to its parent's sibling keys, and
    // takes them directly as well.
    EXPECT_TRUE(child->GetNotificationHandler()->HasHandler(top.Get(), NID_SIBLING_KEY));
    EXPECT_TRUE(child->GetNotificationHandler()->HasHandler(nullptr, NID_SIBLING_KEY));
    // Both bases offer GetRegistrationCount, hence the qualified calls. The child has two handlers
    // and two hot keys but one registration, seen here from the client's end and on the next line
    // from top's; the handler without a sender adds none.
    EXPECT_EQ(1, child->LNotificationClient::GetRegistrationCount());
    EXPECT_EQ(1, top->LNotificationDistributor::GetRegistrationCount());
    // The top control has no parent and no hot keys: nothing registered.
    EXPECT_EQ(0, top->LNotificationClient::GetRegistrationCount());
}

// ---------------------------------------------------------------------------
// A create function that throws

TEST(ControlCreationTest, ThrowingChildLeavesNoHalfBuiltControlInALiveParent)
{
    // Deferring "later" lets top be finished first, so the failure strikes a parent that is
    // already alive. Its child "inner" is complete by the time "later" throws.
    Fixture fixture(Skin("main", Sub("top", Sub("stay") + Sub("later", Sub("inner") + Params({{"DEFER_CREATE", "true"}})))));
    RCPtr<LControl> top = fixture.Create(u"top");
    ASSERT_TRUE(top);
    // The count already includes top and stay, which must survive; only what the failed attempt
    // adds has to disappear.
    const int64_t before = LControl::GetLiveCount();
    TestControl::ThrowInInitialize() = u"later";
    const RCPtr<LControlDescriptor>& later = top->GetDescriptor()->GetChildren().GetItem(1);
    try
    {
        fixture.factory->CreateControl(later, top);
        FAIL() << "no exception";
    }
    catch (const std::runtime_error& error)
    {
        // The text identifies the provoked exception, so that some other runtime_error does not
        // pass for it.
        EXPECT_NE(std::string::npos, std::string(error.what()).find("Cannot find child missing"));
    }
    // The owner lives on without the half-built child, and the child with
    // its subtree is gone.
    EXPECT_EQ(u"stay", ChildNames(*top));
    // The test still holds top, so the failed child cannot vanish along with its parent; it has to
    // be taken out of the parent's list explicitly.
    EXPECT_FALSE(top->FindChildByName(WideString(u"later")));
    EXPECT_EQ(before, LControl::GetLiveCount());
    // A second attempt is not refused as a duplicate name.
    TestControl::ThrowInInitialize().clear();
    // The returned reference is dropped at once. The control lives on because top holds it, as the
    // next check shows.
    EXPECT_TRUE(fixture.factory->CreateControl(later, top));
    EXPECT_EQ(u"stay,later", ChildNames(*top));
}

TEST(ControlCreationTest, ThrowingTopControlReleasesTheWholeTree)
{
    Fixture fixture(Skin("main", Sub("top", Sub("a", Sub("a1")) + Sub("b"))));
    const int64_t before = LControl::GetLiveCount();
    // The top control is initialised last, so a1, a and b are complete when it throws. All four
    // must go; parent and child keeping each other alive would leave the count too high.
    TestControl::ThrowInInitialize() = u"top";
    EXPECT_THROW(fixture.Create(u"top"), std::runtime_error);
    EXPECT_EQ(before, LControl::GetLiveCount());
}

} // namespace
