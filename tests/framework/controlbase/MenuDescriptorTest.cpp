// Menu descriptors: the menu key format, labels and help texts, building
// submenus (self-opening lists and over-long item numbers included), copies,
// item states and the ownership of a menu tree.
#include "MenuTestSupport.h"

#include <gtest/gtest.h>

#include <string>

using namespace SV;
using namespace MenuTest;

namespace
{

// ---------------------------------------------------------------------------
// Parsing

struct ParseCase
{
    const char* name;
    Entries entries;
    std::u16string menu;
};

void PrintTo(const ParseCase& c, std::ostream* out)
{
    *out << c.name;
}

class ParseMenuEntriesTest : public ::testing::TestWithParam<ParseCase>
{
};

TEST_P(ParseMenuEntriesTest, BuildsTheMenuTheKeysDescribe)
{
    const ParseCase& c = GetParam();
    const RCPtr<LMenuDescriptor> menu = LMenuDescriptor::ParseMenuEntries(ToEntries(c.entries));
    ASSERT_TRUE(menu);
    EXPECT_EQ(c.menu, Dump(menu.Get()));
}

INSTANTIATE_TEST_SUITE_P(
    Keys, ParseMenuEntriesTest,
    ::testing::Values(
        ParseCase{"CommandsAndSeparator", {{u"00.A", u"a"}, {u"01.-", u"-"}, {u"02.B", u"b"}}, u"A,-,B"},
        ParseCase{"GapDropsTheRest", {{u"00.A", u"a"}, {u"02.B", u"b"}, {u"03.C", u"c"}}, u"A"},
        ParseCase{"RepeatIsDropped", {{u"00.A", u"a"}, {u"00.B", u"b"}, {u"01.C", u"c"}}, u"A,C"},
        ParseCase{"LeadingDigitsOnly", {{u"0x.A", u"a"}, {u"1.B", u"b"}, {u"002.C", u"c"}}, u"A,B,C"},
        ParseCase{"OnePartOrEmptyFirstPartIgnored", {{u"7", u"x"}, {u".00.NID_X", u"x"}, {u"00.A", u"a"}}, u"A"},
        ParseCase{"OnePartKeysIgnored", {{u"00", u"x"}, {u"00.", u"y"}, {u"00.B", u"b"}}, u"B"},
        ParseCase{"NamedKeyWithoutItemKeyGivesAnEmptyCommand",
                  {{u"00.S.", u"S"}, {u"S.00", u"x"}, {u"S.01.Y", u"y"}}, u"S[,Y]"},
        ParseCase{"OnlyThePartAfterTheNumberIsTheKey", {{u"00.A.B", u"a"}}, u"A"},
        ParseCase{"NestedSubmenus",
                  {{u"00.Tools.", u"Tools"},
                   {u"Tools.00.NID_X", u"x"},
                   {u"Tools.01.Deeper.", u"Deeper"},
                   {u"Deeper.00.NID_Y", u"y"}},
                  u"Tools[NID_X,Deeper[NID_Y]]"},
        ParseCase{"SubmenuWithoutListIsNotCreated", {{u"00.Tools.", u"Tools"}, {u"01.NID_Z", u"z"}}, u"NID_Z"},
        ParseCase{"TrailingDotsOfASubmenuKey", {{u"00.Tools..", u"Tools"}, {u"Tools.00.NID_X", u"x"}},
                  u"Tools[NID_X]"},
        ParseCase{"SubmenuListsNumberOnTheirOwn",
                  {{u"00.S.", u"S"}, {u"S.00.X", u"x"}, {u"01.Y", u"y"}, {u"S.01.Z", u"z"}, {u"S.03.W", u"w"}},
                  u"S[X,Z],Y"},
        ParseCase{"SubmenuNumberMissingOrNegative", {{u"00.S.", u"S"}, {u"S.x.A", u"a"}, {u"S.-1.B", u"b"},
                                                     {u"S.00.C", u"c"}},
                  u"S[C]"},
        ParseCase{"OneListUsedTwice", {{u"00.S.", u"S"}, {u"01.S.", u"S"}, {u"S.00.NID_X", u"x"}},
                  u"S[NID_X],S[NID_X]"},
        // Item numbers beyond 32 bits would wrap around to small numbers.
        ParseCase{"NumberBeyond32BitsIsDropped", {{u"4294967296.A", u"a"}}, u""},
        ParseCase{"NumberBeyond32BitsAfterAnItem", {{u"00.A", u"a"}, {u"4294967297.B", u"b"}}, u"A"},
        ParseCase{"NumberBeyond64Bits", {{u"18446744073709551616.A", u"a"}}, u""},
        ParseCase{"SubmenuNumberBeyond32Bits", {{u"00.S.", u"S"}, {u"S.4294967296.A", u"a"}, {u"S.00.B", u"b"}},
                  u"S[B]"},
        ParseCase{"LeadingZerosAreNotTooLong", {{u"00.A", u"a"}, {u"00000000000000000001.B", u"b"}}, u"A,B"},
        // A list that opens itself, directly or through others, is built
        // once on each way down.
        ParseCase{"SelfOpeningList", {{u"00.Loop.", u"Loop"}, {u"Loop.00.Loop.", u"Loop"}, {u"Loop.01.NID_A", u"a"}},
                  u"Loop[NID_A]"},
        ParseCase{"ListsOpeningEachOther",
                  {{u"00.A.", u"A"}, {u"A.00.B.", u"B"}, {u"B.00.A.", u"A"}, {u"B.01.NID_X", u"x"}},
                  u"A[B[NID_X]]"},
        ParseCase{"NoEntries", {}, u""}),
    [](const ::testing::TestParamInfo<ParseCase>& info) { return std::string(info.param.name); });

TEST(ParseMenuEntriesTest, AChainOfSubmenusStopsAtTheBuildDepth)
{
    const int chain = LMenuDescriptor::kMaxBuildDepth + 20;
    Entries entries = {{u"00.L0.", u"L0"}};
    for (int i = 0; i < chain; ++i)
    {
        const std::string here = std::to_string(i);
        const std::string next = std::to_string(i + 1);
        std::u16string key = u"L";
        key += std::u16string(here.begin(), here.end()) + u".00.L" + std::u16string(next.begin(), next.end()) + u".";
        entries.push_back({key, u"sub"});
    }
    const std::string last = std::to_string(chain);
    entries.push_back({u"L" + std::u16string(last.begin(), last.end()) + u".00.NID_END", u"end"});

    const RCPtr<LMenuDescriptor> menu = LMenuDescriptor::ParseMenuEntries(ToEntries(entries));
    ASSERT_TRUE(menu);
    int depth = 0;
    for (RCPtr<LMenuItemDescriptor> item = menu->GetItem(0); item; item = item->GetItem(0))
    {
        ++depth;
        EXPECT_TRUE(item->GetNotificationId().IsEmpty());
    }
    EXPECT_EQ(LMenuDescriptor::kMaxBuildDepth, depth);
}

struct LabelCase
{
    const char16_t* text;
    const char16_t* label;
    const char16_t* help;
};

TEST(ParseMenuEntriesTest, TextsSplitIntoLabelAndHelpAtTheFirstBar)
{
    const LabelCase cases[] = {
        {u"Retrieve Preset| Retreive a preset from the controller.", u"Retrieve Preset",
         u" Retreive a preset from the controller."},
        {u"Send Preset | Send this preset to the controller.", u"Send Preset ", u" Send this preset to the controller."},
        {u"About", u"About", u""},
        {u"a|b|c", u"a", u"b|c"},
        {u"|only help", u"", u"only help"},
        {u"", u"", u""},
    };
    for (size_t n = 0; n < std::size(cases); ++n)
    {
        const LabelCase& c = cases[n];
        SCOPED_TRACE("case " + std::to_string(n));
        const RCPtr<LMenuDescriptor> menu =
            LMenuDescriptor::ParseMenuEntries(ToEntries({{u"00.NID_X", c.text}, {u"01.S.", c.text}, {u"S.00.Y", u"y"}}));
        ASSERT_EQ(2, menu->GetItemCount());
        for (int32_t i = 0; i < 2; ++i)
        {
            EXPECT_EQ(c.label, U(menu->GetItem(i)->GetLabel()));
            EXPECT_EQ(c.help, U(menu->GetItem(i)->GetHelpText()));
        }
    }
}

TEST(ParseMenuEntriesTest, ItemsTakeTheirKindsFlagsAndIds)
{
    const RCPtr<LMenuDescriptor> menu = LMenuDescriptor::ParseMenuEntries(
        ToEntries({{u"00.NID_MENU_FILE_EXIT_REQ", u"Exit|Leave"}, {u"01.-", u"ignored|text"}, {u"02.Sub.", u"More"},
                   {u"Sub.00.NID_Y", u"y"}}));
    ASSERT_EQ(3, menu->GetItemCount());

    const RCPtr<LMenuItemDescriptor> command = menu->GetItem(0);
    EXPECT_EQ(u"NID_MENU_FILE_EXIT_REQ", U(command->GetNotificationId()));
    EXPECT_EQ(u"Exit", U(command->ToString()));
    EXPECT_TRUE(command->IsEnabled());
    EXPECT_FALSE(command->IsChecked());
    EXPECT_FALSE(command->IsSeparator());
    EXPECT_TRUE(command->GetHotKeyText().IsEmpty());

    const RCPtr<LMenuItemDescriptor> separator = menu->GetItem(1);
    EXPECT_TRUE(separator->IsSeparator());
    EXPECT_TRUE(separator->IsEnabled());
    EXPECT_TRUE(separator->GetLabel().IsEmpty());
    EXPECT_TRUE(separator->GetNotificationId().IsEmpty());
    EXPECT_TRUE(separator->GetHelpText().IsEmpty());

    const RCPtr<LMenuItemDescriptor> submenu = menu->GetItem(2);
    EXPECT_TRUE(submenu->IsSubmenu());
    EXPECT_TRUE(submenu->GetNotificationId().IsEmpty());
    EXPECT_EQ(u"More", U(submenu->GetLabel()));

    // Every item knows its menu.
    for (int32_t i = 0; i < 3; ++i)
        EXPECT_EQ(menu.Get(), menu->GetItem(i)->GetParent().Get());
    EXPECT_EQ(submenu.Get(), submenu->GetItem(0)->GetParent().Get());
    EXPECT_FALSE(menu->GetParent());
}

TEST(BuildMenuTest, ClearsAGivenMenuAndMakesOneWhenNoneIsGiven)
{
    MenuEntryLists lists;
    lists[WideString(u"S")] = ToEntries({{u"NID_IN", u"in"}});
    const StringTableEntries top = ToEntries({{u"NID_A", u"a"}, {u"S.", u"s"}, {u"Unknown.", u"u"}, {u"-", u""}});

    RCPtr<LMenuDescriptor> made;
    EXPECT_EQ(S_OK, LMenuDescriptor::BuildMenu(top, lists, made));
    EXPECT_EQ(u"NID_A,s[NID_IN],-", Dump(made.Get()));

    RCPtr<LMenuDescriptor> reused = LMenuDescriptor::Create();
    reused->AddItem(0, WideString(u"old"), WideString(u"NID_OLD"), true, false);
    const RCPtr<LMenuItemDescriptor> old = reused->GetItem(0);
    LMenuDescriptor* before = reused.Get();
    EXPECT_EQ(S_OK, LMenuDescriptor::BuildMenu(top, lists, reused));
    EXPECT_EQ(before, reused.Get());
    EXPECT_EQ(u"NID_A,s[NID_IN],-", Dump(reused.Get()));
    EXPECT_FALSE(old->GetParent());
}

// ---------------------------------------------------------------------------
// Building in code

TEST(MenuDescriptorTest, InsertingPlacesItemsAndRefusesBadIndexes)
{
    RCPtr<LMenuDescriptor> menu = LMenuDescriptor::Create();
    EXPECT_EQ(0, menu->AddItem(0, WideString(u"b"), WideString(u"NID_B"), true, false));
    EXPECT_EQ(0, menu->AddItem(0, WideString(u"a"), WideString(u"NID_A"), false, true));
    EXPECT_EQ(2, menu->InsertSeparator(2));
    EXPECT_EQ(u"NID_A,NID_B,-", Dump(menu.Get()));

    const RCPtr<LMenuItemDescriptor> loose = LMenuItemDescriptor::Create(WideString(u"x"), WideString(u"NID_X"),
                                                                         true, false);
    EXPECT_EQ(E_INVALIDARG, menu->InsertItem(4, loose));
    EXPECT_EQ(E_INVALIDARG, menu->InsertItem(-1, loose));
    EXPECT_EQ(E_INVALIDARG, menu->InsertItem(0, RCPtr<LMenuItemDescriptor>()));
    EXPECT_EQ(E_INVALIDARG, menu->AddItem(5, WideString(u"y"), WideString(u"NID_Y"), true, false));
    EXPECT_EQ(E_INVALIDARG, menu->InsertSeparator(9));
    EXPECT_FALSE(loose->GetParent());
    EXPECT_EQ(3, menu->GetItemCount());
    EXPECT_EQ(3, menu->GetSelfRefCount());
}

TEST(MenuDescriptorTest, AnItemCannotHoldItsOwnMenu)
{
    RCPtr<LMenuDescriptor> menu = LMenuDescriptor::Create();
    const RCPtr<LMenuItemDescriptor> outer = LMenuItemDescriptor::Create(WideString(u"o"), WideString(), true, false);
    const RCPtr<LMenuItemDescriptor> inner =
        LMenuItemDescriptor::Create(WideString(u"i"), WideString(u"NID_I"), true, false);
    ASSERT_EQ(0, menu->InsertItem(0, outer));
    ASSERT_EQ(0, outer->InsertItem(0, inner));
    // Directly, or through an item that holds it further down.
    EXPECT_EQ(E_INVALIDARG, outer->InsertItem(1, outer));
    EXPECT_EQ(E_INVALIDARG, inner->InsertItem(0, outer));
    EXPECT_EQ(E_INVALIDARG, inner->InsertItem(0, inner));
    EXPECT_EQ(u"o[NID_I]", Dump(menu.Get()));
    // The menu copies still (no cycle to follow).
    EXPECT_EQ(Dump(menu.Get()), Dump(menu->Clone().Get()));
}

TEST(MenuDescriptorTest, GetItemInfoResetsTheRecordAndCopiesTheState)
{
    RCPtr<LMenuDescriptor> menu = LMenuDescriptor::Create();
    menu->AddItem(0, WideString(u"Open"), WideString(u"NID_OPEN"), true, true);
    MenuItemState state{true, true, WideString(u"stale")};
    EXPECT_EQ(E_INVALIDARG, menu->GetItemInfo(1, state));
    EXPECT_EQ((MenuItemState{false, false, WideString()}), state);
    state = MenuItemState{true, true, WideString(u"stale")};
    EXPECT_EQ(E_INVALIDARG, menu->GetItemInfo(-1, state));
    EXPECT_EQ((MenuItemState{false, false, WideString()}), state);
    EXPECT_EQ(S_OK, menu->GetItemInfo(0, state));
    EXPECT_EQ((MenuItemState{true, true, WideString(u"Open")}), state);
}

TEST(MenuDescriptorTest, ItemStatesCompareFlagsAndExactLabels)
{
    const WideString label(u"Save");
    const MenuItemState base{true, false, label};
    EXPECT_TRUE(base == (MenuItemState{true, false, label}));
    EXPECT_TRUE(base == (MenuItemState{true, false, WideString(u"Save")}));
    EXPECT_TRUE(base != (MenuItemState{false, false, label}));
    EXPECT_TRUE(base != (MenuItemState{true, true, label}));
    EXPECT_TRUE(base != (MenuItemState{true, false, WideString(u"save")}));
}

TEST(MenuDescriptorTest, CloneCopiesEveryFieldAndStaysIndependent)
{
    RCPtr<LMenuDescriptor> source = LMenuDescriptor::Create();
    const RCPtr<LMenuItemDescriptor> sub = LMenuItemDescriptor::Create(WideString(u"Sub"), WideString(), true, false);
    sub->SetHelpText(WideString(u"sub help"));
    source->InsertItem(0, sub);
    sub->AddItem(0, WideString(u"Deep"), WideString(u"NID_DEEP"), false, true);
    sub->GetItem(0)->SetHotKeyText(WideString(u"Ctrl+D"));
    sub->GetItem(0)->SetHelpText(WideString(u"deep help"));
    source->InsertSeparator(1);

    const RCPtr<LMenuDescriptor> copy = source->Clone();
    EXPECT_EQ(Dump(source.Get()), Dump(copy.Get()));
    EXPECT_FALSE(copy->GetParent());
    const RCPtr<LMenuItemDescriptor> copiedSub = copy->GetItem(0);
    const RCPtr<LMenuItemDescriptor> copiedDeep = copiedSub->GetItem(0);
    EXPECT_NE(sub.Get(), copiedSub.Get());
    EXPECT_EQ(copy.Get(), copiedSub->GetParent().Get());
    EXPECT_EQ(copiedSub.Get(), copiedDeep->GetParent().Get());
    EXPECT_EQ(u"sub help", U(copiedSub->GetHelpText()));
    EXPECT_EQ(u"Deep", U(copiedDeep->GetLabel()));
    EXPECT_EQ(u"NID_DEEP", U(copiedDeep->GetNotificationId()));
    EXPECT_EQ(u"deep help", U(copiedDeep->GetHelpText()));
    EXPECT_EQ(u"Ctrl+D", U(copiedDeep->GetHotKeyText()));
    EXPECT_FALSE(copiedDeep->IsEnabled());
    EXPECT_TRUE(copiedDeep->IsChecked());
    EXPECT_TRUE(copy->GetItem(1)->IsSeparator());

    // An item's own copy has no parent.
    EXPECT_FALSE(sub->Clone()->GetParent());

    copiedDeep->SetEnabled(true);
    copiedDeep->SetLabel(WideString(u"Changed"));
    EXPECT_FALSE(sub->GetItem(0)->IsEnabled());
    EXPECT_EQ(u"Deep", U(sub->GetItem(0)->GetLabel()));
}

// ---------------------------------------------------------------------------
// Ownership

TEST(MenuOwnershipTest, TheLastOutsideReferenceFreesTheWholeTree)
{
    Destroyed() = 0;
    {
        RCPtr<LMenuDescriptor> menu = CountedMenu::Create();
        const RCPtr<LMenuItemDescriptor> a = CountedItem::Create(u"A");
        menu->InsertItem(0, a);
        menu->InsertItem(1, CountedItem::Create(u"B"));
        a->InsertItem(0, CountedItem::Create(u"A1"));
        EXPECT_EQ(2, menu->GetSelfRefCount());
        EXPECT_EQ(1, a->GetSelfRefCount());
    }
    EXPECT_EQ(4, Destroyed());
}

TEST(MenuOwnershipTest, AnItemHeldOutsideOutlivesItsMenuWithoutParent)
{
    Destroyed() = 0;
    RCPtr<LMenuItemDescriptor> kept;
    {
        RCPtr<LMenuDescriptor> menu = CountedMenu::Create();
        kept = CountedItem::Create(u"K");
        menu->InsertItem(0, kept);
        menu->InsertItem(1, CountedItem::Create(u"L"));
    }
    EXPECT_EQ(2, Destroyed());
    EXPECT_FALSE(kept->GetParent());
    kept = nullptr;
    EXPECT_EQ(3, Destroyed());
}

TEST(MenuOwnershipTest, ClearUnlinksTheItemsAndTheMenu)
{
    RCPtr<LMenuDescriptor> top = LMenuDescriptor::Create();
    const RCPtr<LMenuItemDescriptor> holder = LMenuItemDescriptor::Create(WideString(u"h"), WideString(), true, false);
    top->InsertItem(0, holder);
    const RCPtr<LMenuItemDescriptor> child = LMenuItemDescriptor::Create(WideString(u"c"), WideString(u"N"), true,
                                                                         false);
    holder->InsertItem(0, child);
    EXPECT_EQ(1, top->GetSelfRefCount());
    EXPECT_EQ(S_OK, holder->Clear());
    EXPECT_EQ(0, holder->GetItemCount());
    EXPECT_FALSE(child->GetParent());
    EXPECT_FALSE(holder->GetParent());
    EXPECT_EQ(0, holder->GetSelfRefCount());
    EXPECT_EQ(0, top->GetSelfRefCount());
}

} // namespace
