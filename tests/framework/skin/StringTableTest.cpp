/*
 * Exercises string tables on their own, without documents or a factory. A table is created from a
 * map or filled through SetString, then read back by exact id, as a sorted list or by prefix. The
 * results of the list calls go through Entries, so that one comparison covers count, order and
 * both halves of each pair. The tests share no tables and can run in any order.
 */
#include "framework/skin/StringTable.h"

#include "SkinTestSupport.h"

#include <gtest/gtest.h>

namespace SV_TEST_LOCAL
{

using namespace SV;
using SkinTest::U;

// Copies the entries into standard types, which compare by content with a list written out in the
// test.
std::vector<std::pair<std::u16string, std::u16string>> Entries(const Array<StringEntry>& entries)
{
    std::vector<std::pair<std::u16string, std::u16string>> result;
    for (int i = 0; i < entries.GetCount(); ++i)
        result.emplace_back(U(entries.GetItem(unsigned(i)).first), U(entries.GetItem(unsigned(i)).second));
    return result;
}

TEST(StringTableTest, GetStringFindsExactIdsAndLeavesTheTextAloneOtherwise)
{
    StringMap strings;
    strings[WideString(u"LABEL")] = WideString(u"Save");
    strings[WideString(u"EMPTY")] = WideString();
    RCPtr<LStringTable> table = LStringTable::Create(strings);

    WideString text(u"unchanged");
    EXPECT_TRUE(table->GetString(u"LABEL", text));
    EXPECT_EQ(u"Save", U(text));
    // An empty text counts as found: the call returns true and overwrites the "Save" left by the
    // lookup before it.
    EXPECT_TRUE(table->GetString(WideString(u"EMPTY"), text));
    EXPECT_EQ(u"", U(text));

    text = WideString(u"unchanged");
    EXPECT_FALSE(table->GetString(u"label", text)); // case-sensitive
    EXPECT_FALSE(table->GetString(u"LABEL ", text));
    EXPECT_FALSE(table->GetString(u"", text));
    EXPECT_EQ(u"unchanged", U(text));
}

TEST(StringTableTest, EachTableHoldsItsOwnCopy)
{
    StringMap strings;
    strings[WideString(u"A")] = WideString(u"1");
    RCPtr<LStringTable> first = LStringTable::Create(strings);
    RCPtr<LStringTable> second = LStringTable::Create(strings);
    // The 1 is the value of S_FALSE, because the id already exists.
    EXPECT_EQ(1, first->SetString(WideString(u"A"), WideString(u"changed")));
    // Changing the map after both tables were created shows that they do not refer back to it.
    strings[WideString(u"A")] = WideString(u"source changed");

    WideString text;
    EXPECT_TRUE(second->GetString(u"A", text));
    EXPECT_EQ(u"1", U(text));
    EXPECT_TRUE(first->GetString(u"A", text));
    EXPECT_EQ(u"changed", U(text));
}

TEST(StringTableTest, SetStringInsertsReplacesAndRefusesAnEmptyId)
{
    RCPtr<LStringTable> table = LStringTable::Create();
    EXPECT_EQ(S_OK, table->SetString(WideString(u"IS_RADIO"), WideString(u"True")));
    EXPECT_EQ(S_FALSE, table->SetString(WideString(u"IS_RADIO"), WideString(u"False")));
    // The refused call must add nothing, so the count below stays at one after an insertion and a
    // replacement.
    EXPECT_EQ(E_INVALIDARG, table->SetString(WideString(), WideString(u"x")));
    EXPECT_EQ(1, table->GetCount());
    WideString text;
    EXPECT_TRUE(table->GetString(u"IS_RADIO", text));
    EXPECT_EQ(u"False", U(text));
}

TEST(StringTableTest, SortedEntriesAreInCodeUnitOrder)
{
    RCPtr<LStringTable> table = LStringTable::Create();
    table->SetString(WideString(u"ITEM.10"), WideString(u"ten"));
    table->SetString(WideString(u"ITEM.02"), WideString(u"two"));
    table->SetString(WideString(u"ITEM.1"), WideString(u"one"));
    table->SetString(WideString(u"item.0"), WideString(u"lower"));
    table->SetString(WideString(u"\u00c4"), WideString(u"high"));

    Array<StringEntry> entries;
    // The stale entry shows that the call replaces the contents of the array and does not append
    // to them.
    entries.AddItem(StringEntry(WideString(u"stale"), WideString(u"entry")));
    EXPECT_EQ(S_OK, table->GetSortedEntries(entries));
    // Upper case sorts before lower case and both before U+00C4, since 'I' is 0x49, 'i' is 0x69
    // and the last is 0xC4.
    const std::vector<std::pair<std::u16string, std::u16string>> expected = {{u"ITEM.02", u"two"},
                                                                             {u"ITEM.1", u"one"},
                                                                             {u"ITEM.10", u"ten"},
                                                                             {u"item.0", u"lower"},
                                                                             {u"\u00c4", u"high"}};
    EXPECT_EQ(expected, Entries(entries));

    RCPtr<LStringTable> empty = LStringTable::Create();
    EXPECT_EQ(S_OK, empty->GetSortedEntries(entries));
    EXPECT_EQ(0, entries.GetCount());
}

TEST(StringTableTest, EntriesWithPrefixAreTheSortedRunOfThatPrefix)
{
    RCPtr<LStringTable> table = LStringTable::Create();
    // The near misses sort on both sides of the wanted run: "MENU_LABEL" lacks the dot and comes
    // before it, "MENU_LABEM" comes after it.
    for (const char16_t* id :
         {u"MENU_LABEL.1", u"MENU_LABEL", u"MENU_LABEL.0", u"MENU_LABE", u"MENU_LABEM", u"GHK.X"})
        table->SetString(WideString(id), WideString(id) + WideString(u"!"));

    Array<StringEntry> entries;
    EXPECT_EQ(S_OK, table->GetEntriesWithPrefix(WideString(u"MENU_LABEL."), entries));
    const std::vector<std::pair<std::u16string, std::u16string>> expected = {
        {u"MENU_LABEL.0", u"MENU_LABEL.0!"}, {u"MENU_LABEL.1", u"MENU_LABEL.1!"}};
    EXPECT_EQ(expected, Entries(entries));

    EXPECT_EQ(S_OK, table->GetEntriesWithPrefix(WideString(u"NONE"), entries));
    EXPECT_EQ(0, entries.GetCount());
    // Every id starts with the empty prefix, so all six entries come back.
    EXPECT_EQ(S_OK, table->GetEntriesWithPrefix(WideString(), entries));
    EXPECT_EQ(6, entries.GetCount());
}

} // namespace
