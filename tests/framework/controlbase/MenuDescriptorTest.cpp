// Menu descriptors: the menu key format, labels and help texts, building
// submenus (self-opening lists and over-long item numbers included), copies,
// item states and the ownership of a menu tree.
#include "MenuTestSupport.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

namespace SV_TEST_LOCAL
{

using namespace SV;
using namespace MenuTest;

// ---------------------------------------------------------------------------
// Parsing

struct ParseCase
{
    // Also the suffix of the generated test's name, through the lambda at the end of the suite.
    // GoogleTest wants these names unique within the suite and made of letters, digits and
    // underscores.
    const char* name;
    // Pairs of a key and a text. The cases hand them over in the order in which the parser is to
    // see them, which matters for repeats and gaps.
    Entries entries;
    // The expected result in the notation of Dump: items separated by commas, a command as its
    // notification id, a separator as "-", and a submenu as its label followed by its items in
    // brackets.
    std::u16string menu;
};

// GoogleTest finds this overload by argument-dependent lookup, so it has to stay in the namespace
// of ParseCase. Without it a failure would print the raw bytes of the struct.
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
    // Even an empty table has to give a menu (see NoEntries), so a null result is a failure of its
    // own. The fatal form also stops the test before Dump is called with null.
    ASSERT_TRUE(menu);
    EXPECT_EQ(c.menu, Dump(menu.Get()));
}

// An entry counts when its leading digits equal the next number its list expects, starting at 0.
// With 00.A, 02.B, 03.C the list expects 1 after A, so 02 and then 03 are dropped and "A" remains.
// A submenu that is skipped for lack of a list still uses up its number: after 00.Tools. the entry
// 01.NID_Z fits. Each list counts for itself. Reduced to 32 bits, 4294967297 would become 1 and
// pass as the entry after 00.A, which is why the long numbers have cases of their own.
INSTANTIATE_TEST_SUITE_P(
    Keys, ParseMenuEntriesTest,
    ::testing::Values(
        ParseCase{"CommandsAndSeparator", {{u"00.A", u"a"}, {u"01.-", u"-"}, {u"02.B", u"b"}}, u"A,-,B"},
        ParseCase{"GapDropsTheRest", {{u"00.A", u"a"}, {u"02.B", u"b"}, {u"03.C", u"c"}}, u"A"},
        ParseCase{"RepeatIsDropped", {{u"00.A", u"a"}, {u"00.B", u"b"}, {u"01.C", u"c"}}, u"A,C"},
        ParseCase{"LeadingDigitsOnly", {{u"0x.A", u"a"}, {u"1.B", u"b"}, {u"002.C", u"c"}}, u"A,B,C"},
        ParseCase{
            "OnePartOrEmptyFirstPartIgnored", {{u"7", u"x"}, {u".00.NID_X", u"x"}, {u"00.A", u"a"}}, u"A"},
        ParseCase{"OnePartKeysIgnored", {{u"00", u"x"}, {u"00.", u"y"}, {u"00.B", u"b"}}, u"B"},
        ParseCase{"NamedKeyWithoutItemKeyGivesAnEmptyCommand",
                  {{u"00.S.", u"S"}, {u"S.00", u"x"}, {u"S.01.Y", u"y"}},
                  u"S[,Y]"},
        ParseCase{"OnlyThePartAfterTheNumberIsTheKey", {{u"00.A.B", u"a"}}, u"A"},
        ParseCase{"NestedSubmenus",
                  {{u"00.Tools.", u"Tools"},
                   {u"Tools.00.NID_X", u"x"},
                   {u"Tools.01.Deeper.", u"Deeper"},
                   {u"Deeper.00.NID_Y", u"y"}},
                  u"Tools[NID_X,Deeper[NID_Y]]"},
        ParseCase{
            "SubmenuWithoutListIsNotCreated", {{u"00.Tools.", u"Tools"}, {u"01.NID_Z", u"z"}}, u"NID_Z"},
        ParseCase{"TrailingDotsOfASubmenuKey",
                  {{u"00.Tools..", u"Tools"}, {u"Tools.00.NID_X", u"x"}},
                  u"Tools[NID_X]"},
        ParseCase{
            "SubmenuListsNumberOnTheirOwn",
            {{u"00.S.", u"S"}, {u"S.00.X", u"x"}, {u"01.Y", u"y"}, {u"S.01.Z", u"z"}, {u"S.03.W", u"w"}},
            u"S[X,Z],Y"},
        ParseCase{"SubmenuNumberMissingOrNegative",
                  {{u"00.S.", u"S"}, {u"S.x.A", u"a"}, {u"S.-1.B", u"b"}, {u"S.00.C", u"c"}},
                  u"S[C]"},
        ParseCase{"OneListUsedTwice",
                  {{u"00.S.", u"S"}, {u"01.S.", u"S"}, {u"S.00.NID_X", u"x"}},
                  u"S[NID_X],S[NID_X]"},
        // Item numbers beyond 32 bits would wrap around to small numbers.
        ParseCase{"NumberBeyond32BitsIsDropped", {{u"4294967296.A", u"a"}}, u""},
        ParseCase{"NumberBeyond32BitsAfterAnItem", {{u"00.A", u"a"}, {u"4294967297.B", u"b"}}, u"A"},
        ParseCase{"NumberBeyond64Bits", {{u"18446744073709551616.A", u"a"}}, u""},
        ParseCase{"SubmenuNumberBeyond32Bits",
                  {{u"00.S.", u"S"}, {u"S.4294967296.A", u"a"}, {u"S.00.B", u"b"}},
                  u"S[B]"},
        ParseCase{"LeadingZerosAreNotTooLong", {{u"00.A", u"a"}, {u"00000000000000000001.B", u"b"}}, u"A,B"},
        // A list that opens itself, directly or through others, is built
        // once on each way down.
        ParseCase{"SelfOpeningList",
                  {{u"00.Loop.", u"Loop"}, {u"Loop.00.Loop.", u"Loop"}, {u"Loop.01.NID_A", u"a"}},
                  u"Loop[NID_A]"},
        ParseCase{"ListsOpeningEachOther",
                  {{u"00.A.", u"A"}, {u"A.00.B.", u"B"}, {u"B.00.A.", u"A"}, {u"B.01.NID_X", u"x"}},
                  u"A[B[NID_X]]"},
        ParseCase{"ACycleThroughSeveralLists",
                  {{u"00.A.", u"A"},
                   {u"A.00.B.", u"B"},
                   {u"B.00.C.", u"C"},
                   {u"C.00.A.", u"A"},
                   {u"C.01.B.", u"B"},
                   {u"C.02.NID_C", u"c"}},
                  u"A[B[C[NID_C]]]"},
        // Only the lists open on the way down are skipped: a list reached
        // again on another way is built again.
        ParseCase{"AListReachedOnTwoWays",
                  {{u"00.A.", u"A"},
                   {u"A.00.C.", u"C"},
                   {u"A.01.B.", u"B"},
                   {u"B.00.C.", u"C"},
                   {u"C.00.NID_C", u"c"}},
                  u"A[C[NID_C],B[C[NID_C]]]"},
        ParseCase{"ASkippedSubmenuKeepsTheNumbering",
                  {{u"00.Loop.", u"Loop"},
                   {u"Loop.00.Loop.", u"Loop"},
                   {u"Loop.01.-", u"-"},
                   {u"Loop.02.NID_A", u"a"}},
                  u"Loop[-,NID_A]"},
        // Long numbers read saturating: however many digits, never a
        // small number again.
        ParseCase{"ManyDigitsStaySaturated",
                  {{u"00.A", u"a"}, {u"99999999999999999999999999999999999999999.B", u"b"}, {u"01.C", u"c"}},
                  u"A,C"},
        ParseCase{"LargestNumberThatFits",
                  {{u"2147483647.A", u"a"}, {u"2147483648.B", u"b"}, {u"00.C", u"c"}},
                  u"C"},
        ParseCase{"NoEntries", {}, u""}),
    [](const ::testing::TestParamInfo<ParseCase>& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------------------
// Bounds of a tree built from entries

std::u16string Number(int n)
{
    // Decimal digits are plain ASCII, so copying char by char into char16_t gives the same text.
    const std::string text = std::to_string(n);
    return std::u16string(text.begin(), text.end());
}

// A table whose menus nest `levels` deep: the top menu opens L0, list Lk
// opens L(k+1) and holds the command NID_k; the last list holds only its
// command.
Entries ChainOfLevels(int levels)
{
    // For levels = 3 the table is 00.L0., L0.00.L1., L0.01.NID_0 and L1.00.NID_1: the top menu, L0
    // and L1. For levels = 1 the list L0 is never filled, and the top menu stays the single level.
    Entries entries = {{u"00.L0.", u"L0"}};
    for (int k = 0; k + 1 < levels; ++k)
    {
        const std::u16string list = u"L" + Number(k);
        // The last list opens nothing, so its command has to take number 00. With 01 it would
        // follow a gap and be dropped, and with it the list would lose its sole item.
        if (k + 2 < levels)
            entries.push_back({list + u".00.L" + Number(k + 1) + u".", u"sub"});
        entries.push_back({list + (k + 2 < levels ? u".01.NID_" : u".00.NID_") + Number(k), u"cmd"});
    }
    return entries;
}

// The number of menu levels along the first items (the top menu is 1).
int Levels(const LMenuDescriptor* menu)
{
    // Follows the first item of each menu, which suits ChainOfLevels because the submenu stands at
    // 00 there. The walk ends at a command or where there is no first item.
    int levels = 1;
    for (RCPtr<LMenuItemDescriptor> item = menu->GetItem(0); item && item->IsSubmenu();
         item = item->GetItem(0))
        ++levels;
    return levels;
}

// Counts each item once for each place where it stands in the tree, so a list opened twice counts
// twice. An item is itself a menu descriptor, and the recursion ends at items without items of
// their own.
int CountItems(const LMenuDescriptor* menu)
{
    int count = 0;
    for (int32_t i = 0; i < menu->GetItemCount(); ++i)
        count += 1 + CountItems(menu->GetItem(i).Get());
    return count;
}

TEST(MenuBoundsTest, ATreeHasAtMostTheMaximumNumberOfLevels)
{
    // The local copy gives the assertion macros, which take their arguments by reference, an
    // object to bind to, however the class declares the constant.
    const int max = LMenuDescriptor::kMaxBuildDepth;
    // Pins the limit itself. The cases below follow `max`, so without this line a changed limit
    // would go unnoticed.
    ASSERT_EQ(16, max);
    struct
    {
        // Both numbers include the top menu. The cases lie below, at, just above and far above the
        // limit of 16.
        int described;
        int built;
    } const cases[] = {{2, 2}, {max - 1, max - 1}, {max, max}, {max + 1, max}, {max + 40, max}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE("levels described: " + std::to_string(c.described));
        const RCPtr<LMenuDescriptor> menu =
            LMenuDescriptor::ParseMenuEntries(ToEntries(ChainOfLevels(c.described)));
        ASSERT_TRUE(menu);
        EXPECT_EQ(c.built, Levels(menu.Get()));
        // The deepest menu keeps its command; the submenu item that would
        // open one level more is skipped like a missing list, not left as
        // an empty item.
        const LMenuDescriptor* deepest = menu.Get();
        // The raw pointer stays valid after the temporary RCPtr is gone, because each item is held
        // by the menu above it and `menu` holds the whole tree.
        for (int level = 1; level < c.built; ++level)
            deepest = deepest->GetItem(0).Get();
        // With 17 levels described and 16 built, the deepest menu is list L14: the top menu is
        // level 1 and Lk is level k + 2. Its entry 00.L15. is skipped and 01.NID_14 stays, so one
        // item remains and its id ends in 16 - 2 = 14.
        ASSERT_EQ(1, deepest->GetItemCount());
        EXPECT_EQ(u"NID_" + Number(c.built - 2), U(deepest->GetItem(0)->GetNotificationId()));
    }
}

TEST(MenuBoundsTest, ATreeHoldsAtMostTheMaximumNumberOfItems)
{
    const int max = LMenuDescriptor::kMaxBuildItems;
    // Pins the limit, since the expectations below are computed from `max`.
    ASSERT_EQ(10000, max);

    // Lists that open the next one twice double at every level: without
    // the bound, 2 + 4 + ... + 2^15 items from 32 entries.
    Entries doubling = {{u"00.A0.", u"a"}, {u"01.A0.", u"a"}};
    // The lists A0 to A19 reach deeper than the 16 levels allowed, so without an item limit the
    // depth limit would end each branch. That alone would still leave 2 + 4 + ... + 32768 = 65534
    // items.
    for (int k = 0; k < 20; ++k)
    {
        const std::u16string list = u"A" + Number(k);
        const std::u16string next = u"A" + Number(k + 1) + u".";
        doubling.push_back({list + u".00." + next, u"a"});
        doubling.push_back({list + u".01." + next, u"a"});
    }
    const RCPtr<LMenuDescriptor> doubled = LMenuDescriptor::ParseMenuEntries(ToEntries(doubling));
    ASSERT_TRUE(doubled);
    // The exact maximum, not merely a count below it: building goes on until the limit is reached,
    // and what was built until then is kept.
    EXPECT_EQ(max, CountItems(doubled.Get()));

    // A flat list and a submenu: the items are counted at every level, the
    // entries after the last one that fits are dropped, the first ones kept
    // in order.
    for (const bool nested : {false, true})
    {
        SCOPED_TRACE(nested ? "in a submenu" : "flat");
        Entries flat;
        // The submenu item takes one of the 10000 places itself, so its list can hold 9999.
        if (nested)
            flat.push_back({u"00.S.", u"S"});
        for (int i = 0; i < max + 500; ++i)
        {
            // The index runs to 10499, so "%05d" always writes five digits and a terminator, which
            // fit into eight chars. The construction from number to number + 5 relies on that
            // fixed width.
            char number[8];
            std::snprintf(number, sizeof number, "%05d", i);
            const std::u16string digits(number, number + 5);
            flat.push_back({(nested ? u"S." : u"") + digits + u".NID_" + Number(i), u"x"});
        }
        const RCPtr<LMenuDescriptor> menu = LMenuDescriptor::ParseMenuEntries(ToEntries(flat));
        ASSERT_TRUE(menu);
        EXPECT_EQ(max, CountItems(menu.Get()));
        // As above, `menu` keeps the submenu alive after the temporary pointer from GetItem is
        // gone.
        const LMenuDescriptor* list = nested ? menu->GetItem(0).Get() : menu.Get();
        ASSERT_EQ(nested ? max - 1 : max, list->GetItemCount());
        EXPECT_EQ(u"NID_0", U(list->GetItem(0)->GetNotificationId()));
        // The last item left is NID_9999 in the flat list and NID_9998 in the submenu. Together
        // with NID_0 in front this shows that the surplus is cut off at the end.
        EXPECT_EQ(u"NID_" + Number(list->GetItemCount() - 1),
                  U(list->GetItem(list->GetItemCount() - 1)->GetNotificationId()));
    }
}

TEST(MenuBoundsTest, BuildMenuKeepsTheBoundsForTheMenuItIsGiven)
{
    // The lists open each other; the given menu is the top level.
    MenuEntryLists lists;
    // The lists handed to BuildMenu are already split by name, and their keys carry no item
    // number: the order of the entries is the order of the items. A trailing dot still marks a
    // submenu.
    lists[WideString(u"A")] = ToEntries({{u"B.", u"b"}, {u"NID_A", u"a"}});
    lists[WideString(u"B")] = ToEntries({{u"A.", u"a"}, {u"B.", u"b"}, {u"NID_B", u"b"}});
    RCPtr<LMenuDescriptor> menu;
    EXPECT_EQ(S_OK, LMenuDescriptor::BuildMenu(ToEntries({{u"A.", u"a"}, {u"B.", u"b"}}), lists, menu));
    // On the way through A, list B finds both A and B open and keeps just NID_B; then A adds its
    // own NID_A. On the way through B, list A skips B, and B skips itself. What was skipped on the
    // first way is built on the second, so the open lists are tracked for each way down and not
    // for the whole build.
    EXPECT_EQ(u"a[b[NID_B],NID_A],b[a[NID_A],NID_B]", Dump(menu.Get()));
}

struct LabelCase
{
    // The text as it stands in the table, with label and help still joined.
    const char16_t* text;
    // Everything before the first bar, or the whole text when there is none. Blanks are not
    // trimmed: "Send Preset " keeps its trailing one.
    const char16_t* label;
    // Everything after the first bar, further bars and leading blanks included; empty when there
    // is no bar.
    const char16_t* help;
};

// Shares its suite name with the fixture above. The parameterized tests run as
// Keys/ParseMenuEntriesTest, so the two do not collide in GoogleTest.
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
        // The same text goes through a command and a submenu, as both have to split it alike. The
        // entry S.00.Y gives the submenu a list; without it the item would be skipped and the
        // count would be 1.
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
    // The text form of an item is its label, without the help part.
    EXPECT_EQ(u"Exit", U(command->ToString()));
    EXPECT_TRUE(command->IsEnabled());
    EXPECT_FALSE(command->IsChecked());
    EXPECT_FALSE(command->IsSeparator());
    // A parsed entry carries no shortcut, so this stays empty until SetHotKeyText is called.
    EXPECT_TRUE(command->GetHotKeyText().IsEmpty());

    const RCPtr<LMenuItemDescriptor> separator = menu->GetItem(1);
    EXPECT_TRUE(separator->IsSeparator());
    EXPECT_TRUE(separator->IsEnabled());
    // A separator takes nothing from its entry: neither half of "ignored|text" shows up, and the
    // key "-" does not become its id.
    EXPECT_TRUE(separator->GetLabel().IsEmpty());
    EXPECT_TRUE(separator->GetNotificationId().IsEmpty());
    EXPECT_TRUE(separator->GetHelpText().IsEmpty());

    const RCPtr<LMenuItemDescriptor> submenu = menu->GetItem(2);
    EXPECT_TRUE(submenu->IsSubmenu());
    // The key "Sub." names the list to open and is not a notification id.
    EXPECT_TRUE(submenu->GetNotificationId().IsEmpty());
    EXPECT_EQ(u"More", U(submenu->GetLabel()));

    // Every item knows its menu.
    for (int32_t i = 0; i < 3; ++i)
        EXPECT_EQ(menu.Get(), menu->GetItem(i)->GetParent().Get());
    // For the items of a submenu the parent is the submenu item itself, not the top menu.
    EXPECT_EQ(submenu.Get(), submenu->GetItem(0)->GetParent().Get());
    EXPECT_FALSE(menu->GetParent());
}

TEST(BuildMenuTest, ClearsAGivenMenuAndMakesOneWhenNoneIsGiven)
{
    MenuEntryLists lists;
    lists[WideString(u"S")] = ToEntries({{u"NID_IN", u"in"}});
    // "Unknown." has no list in `lists` and is left out without an error: BuildMenu still returns
    // S_OK.
    const StringTableEntries top = ToEntries({{u"NID_A", u"a"}, {u"S.", u"s"}, {u"Unknown.", u"u"}, {u"-", u""}});

    RCPtr<LMenuDescriptor> made;
    EXPECT_EQ(S_OK, LMenuDescriptor::BuildMenu(top, lists, made));
    EXPECT_EQ(u"NID_A,s[NID_IN],-", Dump(made.Get()));

    RCPtr<LMenuDescriptor> reused = LMenuDescriptor::Create();
    reused->AddItem(0, WideString(u"old"), WideString(u"NID_OLD"), true, false);
    // This outside reference keeps the old item alive beyond the rebuild, so that its parent link
    // can be checked afterwards.
    const RCPtr<LMenuItemDescriptor> old = reused->GetItem(0);
    LMenuDescriptor* before = reused.Get();
    EXPECT_EQ(S_OK, LMenuDescriptor::BuildMenu(top, lists, reused));
    // A menu that is passed in is emptied and filled again in place, so pointers to it that others
    // hold stay good.
    EXPECT_EQ(before, reused.Get());
    EXPECT_EQ(u"NID_A,s[NID_IN],-", Dump(reused.Get()));
    EXPECT_FALSE(old->GetParent());
}

// ---------------------------------------------------------------------------
// Menu groups

// The menus as text, "|" between menus.
std::u16string DumpMenus(const RCPtrArray<LMenuDescriptor>& menus)
{
    // An empty menu shows as nothing between the bars, as in "|B". No menus at all and one empty
    // menu both give an empty text, so the count has to tell those apart.
    std::u16string text;
    for (int32_t i = 0; i < menus.GetCount(); ++i)
        text += (i != 0 ? u"|" : u"") + Dump(menus.GetItem(unsigned(i)).Get());
    return text;
}

struct GroupCase
{
    const char* name;
    Entries entries; // in the order handed over (not necessarily sorted)
    // The expected menus in the notation of DumpMenus, in the order in which they land in the
    // array.
    std::u16string menus;
};

// Has to stay in the namespace of GroupCase, for the same lookup as the overload for ParseCase.
void PrintTo(const GroupCase& c, std::ostream* out)
{
    *out << c.name;
}

class ParseMenuGroupsTest : public ::testing::TestWithParam<GroupCase>
{
};

TEST_P(ParseMenuGroupsTest, MakesOneMenuPerGroup)
{
    const GroupCase& c = GetParam();
    RCPtrArray<LMenuDescriptor> menus;
    const int32_t made = LMenuDescriptor::ParseMenuGroups(ToEntries(c.entries), menus);
    EXPECT_EQ(c.menus, DumpMenus(menus));
    // The array starts empty here, so the number of menus made equals its size. The test with a
    // menu already in the array covers the other case.
    EXPECT_EQ(menus.GetCount(), made);
}

// A group name runs from the prefix to the next dot. Names are compared by code unit and not as
// numbers, so CONTEXT_MENU10 comes before CONTEXT_MENU2 and the first case gives C|B|A. As soon as
// a key starts with "CONTEXT_MENU.", that group makes the one menu and numbered groups are
// ignored, even if none of its entries is valid. What follows the group name is read by the rules
// of the menu keys above, lists included.
INSTANTIATE_TEST_SUITE_P(
    Keys, ParseMenuGroupsTest,
    ::testing::Values(
        GroupCase{
            "GroupsInCodeUnitOrder",
            {{u"CONTEXT_MENU2.00.A", u"a"}, {u"CONTEXT_MENU10.00.B", u"b"}, {u"CONTEXT_MENU0.00.C", u"c"}},
            u"C|B|A"},
        GroupCase{
            "UnsortedEntriesAreSortedByKey",
            {{u"CONTEXT_MENU0.02.C", u"c"}, {u"CONTEXT_MENU0.00.A", u"a"}, {u"CONTEXT_MENU0.01.B", u"b"}},
            u"A,B,C"},
        GroupCase{"TheDottedPrefixMakesTheOnlyMenu",
                  {{u"CONTEXT_MENU0.00.X", u"x"}, {u"CONTEXT_MENU.01.W", u"w"}, {u"CONTEXT_MENU.00.Z", u"z"}},
                  u"Z,W"},
        GroupCase{"TheDottedPrefixEvenWithoutValidEntries",
                  {{u"CONTEXT_MENU0.00.X", u"x"}, {u"CONTEXT_MENU.", u"z"}},
                  u""},
        GroupCase{"LongerGroupIsIgnoredInsideTheShorterOne",
                  {{u"CONTEXT_MENU1.00.A", u"a"}, {u"CONTEXT_MENU10.00.B", u"b"}},
                  u"A|B"},
        GroupCase{"AGroupOfOnlyIgnoredEntriesIsAnEmptyMenu",
                  {{u"CONTEXT_MENU1.05.A", u"a"}, {u"CONTEXT_MENU2.00.B", u"b"}},
                  u"|B"},
        // The group name alone, without anything after it, reaches the
        // group's parser as an empty key.
        GroupCase{"AKeyThatIsTheGroupName", {{u"CONTEXT_MENU1", u"x"}, {u"CONTEXT_MENU1.00.A", u"a"}}, u"A"},
        GroupCase{"OtherKeysAreNoMenus",
                  {{u"MENU_LABEL.00", u"File"},
                   {u"XCONTEXT_MENU0.00.A", u"a"},
                   {u"context_menu0.00.B", u"b"},
                   {u"CONTEXT_MENU", u"no dot"},
                   {u"CONTEXT_MENU0", u"no dot"}},
                  u""},
        GroupCase{"AnyTextAfterThePrefixNamesAGroup",
                  {{u"CONTEXT_MENU_Edit.00.E", u"e"},
                   {u"CONTEXT_MENUx.y.00.S.", u"s"},
                   {u"CONTEXT_MENUx.00.S.", u"s"},
                   {u"CONTEXT_MENUx.S.00.NID_IN", u"in"}},
                  u"E|s[NID_IN]"},
        GroupCase{"SubmenusStayInsideTheirGroup",
                  {{u"CONTEXT_MENU0.00.S.", u"S"},
                   {u"CONTEXT_MENU1.S.00.NID_OTHER", u"o"},
                   {u"CONTEXT_MENU1.00.S.", u"S"},
                   {u"CONTEXT_MENU0.S.00.NID_OWN", u"own"}},
                  u"S[NID_OWN]|S[NID_OTHER]"},
        GroupCase{"NoEntries", {}, u""}),
    [](const ::testing::TestParamInfo<GroupCase>& info) { return std::string(info.param.name); });

TEST(ParseMenuGroupsTest, EqualKeysAreOrderedByTextAndTheMenusAppended)
{
    RCPtrArray<LMenuDescriptor> menus;
    // A menu that is there beforehand shows that the new ones are appended and the array is not
    // cleared.
    menus.AddItem(LMenuDescriptor::Create());
    // Two entries under one key: sorted by text, the first takes number 0
    // and the repeat is dropped.
    const int32_t made =
        LMenuDescriptor::ParseMenuGroups(ToEntries({{u"CONTEXT_MENU0.00.NID_A", u"zeta"},
                                                    {u"CONTEXT_MENU0.00.NID_A", u"alpha|help"},
                                                    {u"CONTEXT_MENU1.00.NID_B", u"b"}}),
                                         menus);
    // The result counts the menus made by this call, not the three now in the array.
    EXPECT_EQ(2, made);
    ASSERT_EQ(3, menus.GetCount());
    EXPECT_EQ(u"|NID_A|NID_B", DumpMenus(menus));
    const RCPtr<LMenuItemDescriptor> a = menus.GetItem(1)->GetItem(0);
    // "alpha|help" wins although "zeta" was handed over first: equal keys are ordered by their
    // text before the numbers are checked.
    EXPECT_EQ(u"alpha", U(a->GetLabel()));
    EXPECT_EQ(u"help", U(a->GetHelpText()));
}

// ---------------------------------------------------------------------------
// Building in code

TEST(MenuDescriptorTest, InsertingPlacesItemsAndRefusesBadIndexes)
{
    RCPtr<LMenuDescriptor> menu = LMenuDescriptor::Create();
    // On success the result is the index of the new item, and errors are negative HRESULTs, so
    // test for a negative value rather than for S_OK.
    EXPECT_EQ(0, menu->AddItem(0, WideString(u"b"), WideString(u"NID_B"), true, false));
    EXPECT_EQ(0, menu->AddItem(0, WideString(u"a"), WideString(u"NID_A"), false, true));
    // An index equal to the item count is allowed and appends.
    EXPECT_EQ(2, menu->InsertSeparator(2));
    EXPECT_EQ(u"NID_A,NID_B,-", Dump(menu.Get()));

    const RCPtr<LMenuItemDescriptor> loose = LMenuItemDescriptor::Create(WideString(u"x"), WideString(u"NID_X"),
                                                                         true, false);
    // With three items the valid range is 0 to 3, so 4 is the first index refused.
    EXPECT_EQ(E_INVALIDARG, menu->InsertItem(4, loose));
    EXPECT_EQ(E_INVALIDARG, menu->InsertItem(-1, loose));
    EXPECT_EQ(E_INVALIDARG, menu->InsertItem(0, RCPtr<LMenuItemDescriptor>()));
    EXPECT_EQ(E_INVALIDARG, menu->AddItem(5, WideString(u"y"), WideString(u"NID_Y"), true, false));
    EXPECT_EQ(E_INVALIDARG, menu->InsertSeparator(9));
    // A refused insert leaves the item as it was, without a link to the menu.
    EXPECT_FALSE(loose->GetParent());
    EXPECT_EQ(3, menu->GetItemCount());
    // Each item's link up to its menu counts as one self-reference, so three items give three and
    // the refused calls have added none.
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
    // `outer` already holds `inner`, so this would close a ring: each would own the other, and a
    // walk down the tree would not end.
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
    // Filled with values that differ from the reset state, so that a record left untouched by the
    // call would show.
    MenuItemState state{true, true, WideString(u"stale")};
    EXPECT_EQ(E_INVALIDARG, menu->GetItemInfo(1, state));
    // The record is reset even when the index is refused, so a caller does not see the values of
    // an earlier item. The extra parentheses are needed because the preprocessor would split the
    // braces at their commas.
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
    // A second string with the same characters: labels compare by content, not by shared storage.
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
    // Disabled and checked are the opposite of what a parsed command starts with, so a copy that
    // lost the flags would not pass by chance.
    sub->AddItem(0, WideString(u"Deep"), WideString(u"NID_DEEP"), false, true);
    sub->GetItem(0)->SetHotKeyText(WideString(u"Ctrl+D"));
    sub->GetItem(0)->SetHelpText(WideString(u"deep help"));
    source->InsertSeparator(1);

    const RCPtr<LMenuDescriptor> copy = source->Clone();
    EXPECT_EQ(Dump(source.Get()), Dump(copy.Get()));
    // The copy is a new top menu, whatever the source was part of.
    EXPECT_FALSE(copy->GetParent());
    const RCPtr<LMenuItemDescriptor> copiedSub = copy->GetItem(0);
    const RCPtr<LMenuItemDescriptor> copiedDeep = copiedSub->GetItem(0);
    EXPECT_NE(sub.Get(), copiedSub.Get());
    // The parent links are rebuilt inside the copy. A link into the source would tie the lifetimes
    // of the two trees together.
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

    // Changes the copy after it was made and then looks at the source, to show that no item is
    // shared between them.
    copiedDeep->SetEnabled(true);
    copiedDeep->SetLabel(WideString(u"Changed"));
    EXPECT_FALSE(sub->GetItem(0)->IsEnabled());
    EXPECT_EQ(u"Deep", U(sub->GetItem(0)->GetLabel()));
}

TEST(MenuDescriptorTest, ACopyGrowsApartFromItsSourceAndOutlivesIt)
{
    // The counter lives outside the tests and keeps its value between them, so each test that
    // reads it resets it first.
    Destroyed() = 0;
    RCPtr<LMenuDescriptor> copy;
    {
        RCPtr<LMenuDescriptor> source = CountedMenu::Create();
        const RCPtr<LMenuItemDescriptor> sub = CountedItem::Create(u"S");
        // Parsed submenus have no notification id, so the one set by Create is removed here.
        sub->SetNotificationId(WideString());
        source->InsertItem(0, sub);
        sub->InsertItem(0, CountedItem::Create(u"NID_A"));
        source->InsertItem(1, CountedItem::Create(u"NID_B"));
        copy = source->Clone();

        // Items added to or removed from either tree stay in that tree.
        copy->GetItem(0)->AddItem(1, WideString(u"n"), WideString(u"NID_NEW"), true, false);
        // The source now consists of five objects, but the separator comes from InsertSeparator
        // and not from CountedItem, so it does not appear in the count of four below.
        source->InsertSeparator(0);
        sub->GetItem(0)->SetHotKeyText(WideString(u"Ctrl+A"));
        EXPECT_EQ(u"-,S[NID_A],NID_B", Dump(source.Get()));
        EXPECT_EQ(u"S[NID_A,NID_NEW],NID_B", Dump(copy.Get()));
        EXPECT_TRUE(copy->GetItem(0)->GetItem(0)->GetHotKeyText().IsEmpty());
        // Counts the direct items S and NID_B. NID_NEW was added to S and counts there.
        EXPECT_EQ(2, copy->GetSelfRefCount());
    }
    // The source tree is freed (menu and three items); the copy holds none
    // of it.
    EXPECT_EQ(4, Destroyed());
    EXPECT_EQ(u"S[NID_A,NID_NEW],NID_B", Dump(copy.Get()));
    EXPECT_EQ(copy.Get(), copy->GetItem(0)->GetParent().Get());
}

TEST(MenuDescriptorTest, AParsedMenuCopiesWithTextsAndParents)
{
    const RCPtr<LMenuDescriptor> parsed =
        LMenuDescriptor::ParseMenuEntries(ToEntries({{u"00.Tools.", u"Tools|tool help"},
                                                     {u"Tools.00.NID_X", u"X | x help"},
                                                     {u"Tools.01.-", u"-"},
                                                     {u"01.NID_Y", u"Y"}}));
    const RCPtr<LMenuDescriptor> copy = parsed->Clone();
    ASSERT_EQ(Dump(parsed.Get()), Dump(copy.Get()));
    const RCPtr<LMenuItemDescriptor> tools = copy->GetItem(0);
    EXPECT_EQ(u"tool help", U(tools->GetHelpText()));
    // The blanks on both sides of the bar survive parsing and copying alike.
    EXPECT_EQ(u"X ", U(tools->GetItem(0)->GetLabel()));
    EXPECT_EQ(u" x help", U(tools->GetItem(0)->GetHelpText()));
    EXPECT_TRUE(tools->GetItem(1)->IsSeparator());
    EXPECT_EQ(tools.Get(), tools->GetItem(1)->GetParent().Get());
    // The copy's items count as self-references of the copy, not of the
    // source.
    EXPECT_EQ(2, copy->GetSelfRefCount());
    EXPECT_EQ(2, parsed->GetSelfRefCount());
    // The submenu counts its own two items. They do not add to the count of the menu above it.
    EXPECT_EQ(2, tools->GetSelfRefCount());
}

// ---------------------------------------------------------------------------
// Ownership

TEST(MenuOwnershipTest, TheLastOutsideReferenceFreesTheWholeTree)
{
    Destroyed() = 0;
    {
        RCPtr<LMenuDescriptor> menu = CountedMenu::Create();
        // Declared after `menu` and so released before it, but the menu still holds the item. The
        // tree goes when `menu` itself is released.
        const RCPtr<LMenuItemDescriptor> a = CountedItem::Create(u"A");
        menu->InsertItem(0, a);
        menu->InsertItem(1, CountedItem::Create(u"B"));
        a->InsertItem(0, CountedItem::Create(u"A1"));
        // A and B point up to the menu, A1 to its own parent A. These links must not keep the tree
        // alive once the last reference from outside is gone.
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
    // The menu and L are gone; K lives on through `kept`.
    EXPECT_EQ(2, Destroyed());
    // The link has to be cut when the menu dies, or K would point to a freed object.
    EXPECT_FALSE(kept->GetParent());
    kept = nullptr;
    EXPECT_EQ(3, Destroyed());
}

TEST(MenuOwnershipTest, ClearReleasesTheItemsFromTheLastToTheFirst)
{
    for (const bool dropMenu : {false, true})
    {
        SCOPED_TRACE(dropMenu ? "last reference dropped" : "Clear");
        Destroyed() = 0;
        // The ids add up over both rounds, so without this the second would read "DCBADCBA".
        DestroyedIds().clear();
        RCPtr<LMenuDescriptor> menu = CountedMenu::Create();
        const RCPtr<LMenuItemDescriptor> kept = CountedItem::Create(u"K");
        for (const char16_t* id : {u"A", u"B", u"C", u"D"})
            menu->InsertItem(menu->GetItemCount(), CountedItem::Create(id));
        // The order becomes A, B, K, C, D. K is held from outside, so it is unlinked in the middle
        // of the release without being destroyed.
        menu->InsertItem(2, kept);
        if (dropMenu)
            menu = nullptr;
        else
            EXPECT_EQ(S_OK, menu->Clear());
        // K is missing here because it still lives; the others go from the end to the front, the
        // same way for Clear and for the last release.
        EXPECT_EQ(u"DCBA", DestroyedIds());
        EXPECT_FALSE(kept->GetParent());
        // In the round that dropped the reference there is no menu left to ask.
        if (menu)
        {
            EXPECT_EQ(0, menu->GetItemCount());
            EXPECT_EQ(0, menu->GetSelfRefCount());
        }
    }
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
    // Clear works in both directions: it releases the items below and also takes the menu itself
    // off its parent.
    EXPECT_EQ(S_OK, holder->Clear());
    EXPECT_EQ(0, holder->GetItemCount());
    EXPECT_FALSE(child->GetParent());
    // After Clear a submenu no longer knows the menu it was in, so code that still needs the
    // parent has to fetch it beforehand.
    EXPECT_FALSE(holder->GetParent());
    EXPECT_EQ(0, holder->GetSelfRefCount());
    // Falls from 1 to 0 because the holder's link up was the one self-reference of the top menu.
    EXPECT_EQ(0, top->GetSelfRefCount());
}

} // namespace
