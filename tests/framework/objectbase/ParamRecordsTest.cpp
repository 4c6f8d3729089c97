/*
 * Exercises the records that carry parameter values, descriptors and ranges as nested lists inside
 * Variant storage, mostly by comparing raw bytes and result codes. Small helpers build buffers,
 * strings and lists, sound or damaged, and copy a Variant's payload out so that it can be compared
 * before and after a call. The cases build lists through several routes, read them back by index,
 * by search or with a sequential reader, and check what a failed call leaves behind. Result codes
 * run through all of it: 0 is success, 1 means not found or nothing to change, -4 is an index or
 * array argument out of bounds, and -7 is an entry that can't be read as a record.
 */
#include "framework/objectbase/ParamRecords.h"

#include "framework/objectbase/Array.h"
#include "framework/objectbase/RefCountedObject.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

namespace SV_TEST_LOCAL
{

using namespace SV;

// Returns a copy of the payload without the Variant's own header, so a snapshot taken before a
// call stays valid whatever the call does to the storage. A null data pointer becomes an empty
// vector, which makes an Empty value and a zero-length payload compare equal here.
std::vector<uint8_t> Bytes(const Variant& v)
{
    uint32_t size = 0;
    const uint8_t* data = v.GetData(size);
    return data != nullptr ? std::vector<uint8_t>(data, data + size) : std::vector<uint8_t>();
}

Variant Buf(std::initializer_list<uint8_t> bytes)
{
    Variant v;
    // An empty initializer_list has no element to dereference, so a zero-length buffer is passed
    // as null with size 0.
    v.SetBuffer(bytes.size() != 0 ? &*bytes.begin() : nullptr, static_cast<uint32_t>(bytes.size()));
    return v;
}

Variant Str(const char* text)
{
    Variant v;
    v.SetString(text);
    return v;
}

// Labels arbitrary bytes as a List, which lets a case feed in entries with damaged headers that
// SetList could not produce from proper Variants.
Variant RawList(const std::vector<uint8_t>& bytes)
{
    Variant v;
    v.SetValue(VariantType::List, bytes.data(), static_cast<uint32_t>(bytes.size()));
    return v;
}

// An item that is itself a list becomes a nested record, so records of the wrong length or with
// wrong field types can be put together here without MakeEntry.
Variant ListOf(std::initializer_list<Variant> items)
{
    Variant v;
    v.SetList(items.begin(), static_cast<uint32_t>(items.size()));
    return v;
}

// A value referring to bytes owned elsewhere (no operation of the program
// makes one, but lists can carry them).
class ExternalBufferVariant : public Variant
{
public:
    // Stores the pointer as given, so the bytes must outlive the object. The class adds no fields
    // of its own, so slicing it to a plain Variant, as happens when it is put in a vector of
    // Variant, drops nothing.
    ExternalBufferVariant(const uint8_t* data, uint32_t size)
    {
        SetStorageFields(VariantType::ExternalBuffer, const_cast<uint8_t*>(data), size);
    }
};

std::vector<int32_t> Ids(const ParamValues& values)
{
    std::vector<int32_t> ids;
    for (uint32_t i = 0; i < values.GetCount(); ++i)
    {
        Variant value, qualifier;
        int32_t id = 0;
        // EXPECT is used rather than ASSERT because GoogleTest's fatal assertions work only in
        // functions returning void. After a failed read the loop still pushes an id, so the result
        // keeps one element per entry.
        EXPECT_EQ(values.GetAt(i, value, id, qualifier), 0);
        ids.push_back(id);
    }
    return ids;
}

std::string Text(const WideString& s)
{
    // The narrow string is a temporary; the std::string copies its characters before the temporary
    // dies at the end of the statement.
    return s.ToNarrow().GetData();
}

TEST(ParamValuesTest, OneEntryIsTheFixedFiftyThreeBytes)
{
    // Each item starts with a 12-byte header of length, version and type, little-endian, and the
    // length counts the header itself. The record is therefore 12 + 13 + 16 + 12 = 53 bytes, or
    // 0x35: its own header, a one-byte buffer, a four-byte id and an Empty qualifier with no
    // payload. The header of the outer list is absent because Bytes returns the payload alone.
    const std::vector<uint8_t> golden = {
        0x35, 0, 0, 0, 0x01, 0, 0, 0, 0x10, 0, 0, 0,                   // the record, a List
        0x0D, 0, 0, 0, 0x01, 0, 0, 0, 0x0E, 0, 0, 0, 0x40,             // the value, a Buffer
        0x10, 0, 0, 0, 0x01, 0, 0, 0, 0x06, 0, 0, 0, 0x07, 0, 0, 0,    // the ParamID, an Int32
        0x0C, 0, 0, 0, 0x01, 0, 0, 0, 0x00, 0, 0, 0,                   // the Empty qualifier
    };
    ParamValues byValue;
    // A new ParamValues is already a List with no entries, not an Empty value.
    EXPECT_EQ(byValue.GetCount(), 0u);
    EXPECT_EQ(byValue.GetType(), VariantType::List);
    EXPECT_EQ(byValue.SetValue(ParamDescriptor(7), Buf({0x40})), 0);
    EXPECT_EQ(Bytes(byValue), golden);

    ParamValues single;
    EXPECT_EQ(single.SetSingle(ParamDescriptor(7), Buf({0x40})), 0);
    EXPECT_EQ(Bytes(single), golden);

    const ParamValue entry(7, Variant(), Buf({0x40}));
    ParamValues fromArray;
    EXPECT_EQ(fromArray.SetFromArray(&entry, 1), 0);
    EXPECT_EQ(Bytes(fromArray), golden);

    // MakeEntry yields one record, not a list of records, so it has to be wrapped with SetList
    // before its bytes can match the others.
    Variant record;
    ParamValues::MakeEntry(7, Variant(), Buf({0x40}), record);
    Variant generic;
    generic.SetList(&record, 1);
    EXPECT_EQ(Bytes(generic), golden);
}

// The builders write the same bytes as the records' Variant forms put
// together with SetList, whatever the values and qualifiers hold.
TEST(ParamValuesTest, BuildersMatchTheGenericListForm)
{
    const uint8_t external[] = {1, 2, 3};
    // Covers empty and non-empty payloads, scalars, a nested list and external buffers, one of
    // them with a null pointer, since each may take a different path when its size is computed and
    // its bytes are written.
    const std::vector<Variant> items = {
        Variant(), Buf({}), Buf({0x7F, 0x00, 0x12}), Str("name"), Variant(int32_t{-3}), Variant(2.5),
        ListOf({Variant(uint8_t{1}), Str("x")}), ExternalBufferVariant(external, 3), ExternalBufferVariant(nullptr, 0),
    };
    std::vector<ParamValue> values;
    std::vector<ParamDescriptor> descriptors;
    for (size_t i = 0; i < items.size(); ++i)
        for (size_t j = 0; j < items.size(); j += 3)
        {
            // The offset of 50 makes the first ids negative: i = 0 gives -50, -47 and -44, and i =
            // 1 starts at 50. They stay in front in the expected bytes, so SetFromArray must keep
            // array order and not sort as SetValue does.
            values.emplace_back(static_cast<int32_t>(i * 100 + j) - 50, items[j], items[i]);
            descriptors.emplace_back(static_cast<int32_t>(i), items[j]);
        }

    std::vector<Variant> valueForms(values.size()), descriptorForms(descriptors.size());
    for (size_t i = 0; i < values.size(); ++i)
        values[i].ToVariant(valueForms[i]);
    for (size_t i = 0; i < descriptors.size(); ++i)
        descriptors[i].ToVariant(descriptorForms[i]);
    Variant expectedValues, expectedDescriptors;
    expectedValues.SetList(valueForms.data(), static_cast<uint32_t>(valueForms.size()));
    expectedDescriptors.SetList(descriptorForms.data(), static_cast<uint32_t>(descriptorForms.size()));

    ParamValues builtValues;
    ParamDescriptors builtDescriptors;
    ASSERT_EQ(builtValues.SetFromArray(values.data(), static_cast<uint32_t>(values.size())), 0);
    ASSERT_EQ(builtDescriptors.SetFromArray(descriptors.data(), static_cast<uint32_t>(descriptors.size())), 0);
    // Comparing bytes rather than entries also catches differences in headers, lengths and stored
    // types that a reader might accept.
    EXPECT_EQ(Bytes(builtValues), Bytes(expectedValues));
    EXPECT_EQ(Bytes(builtDescriptors), Bytes(expectedDescriptors));

    const ParamRange ranges[] = {{100, 3}, {-4, 1}, {0, 0}};
    Variant rangeForms[3];
    for (int i = 0; i < 3; ++i)
        ranges[i].ToVariant(rangeForms[i]);
    Variant expectedRanges;
    expectedRanges.SetList(rangeForms, 3);
    ParamRanges builtRanges;
    ASSERT_EQ(builtRanges.SetFromArray(ranges, 3), 0);
    EXPECT_EQ(Bytes(builtRanges), Bytes(expectedRanges));
}

TEST(ParamValuesTest, SetValueKeepsEntriesSorted)
{
    ParamValues values;
    for (int32_t id : {5, 3, -4})
        EXPECT_EQ(values.SetValue(ParamDescriptor(id), Buf({1})), 0);
    // Read as unsigned, -4 is 4294967292, so it sorts after 5. Code that inserts or searches with
    // a signed comparison would disagree with this order.
    EXPECT_EQ(Ids(values), (std::vector<int32_t>{3, 5, -4})) << "ids compare unsigned";

    const std::vector<uint8_t> before = Bytes(values);
    // Result 1 reports that the entry already holds this value, which lets a caller tell a real
    // change from a repeated one.
    EXPECT_EQ(values.SetValue(ParamDescriptor(5), Buf({1})), 1);
    EXPECT_EQ(Bytes(values), before) << "an equal value changes nothing";
    EXPECT_EQ(values.SetValue(ParamDescriptor(5), Buf({2})), 0);
    EXPECT_EQ(Ids(values), (std::vector<int32_t>{3, 5, -4}));
    Variant found;
    EXPECT_EQ(values.Find(ParamDescriptor(5), found), 0);
    EXPECT_EQ(found, Buf({2}));

    ParamValues qualified;
    // Inserted in reverse, so the expected order can only come from sorting: under one id, the
    // Empty qualifier goes first, then 1, then 2. Id and qualifier together form the key, so these
    // are three entries and not one overwritten twice.
    qualified.SetValue(ParamDescriptor(9, Variant(int32_t{2})), Buf({0x20}));
    qualified.SetValue(ParamDescriptor(9, Variant(int32_t{1})), Buf({0x10}));
    qualified.SetValue(ParamDescriptor(9), Buf({0x00}));
    ASSERT_EQ(qualified.GetCount(), 3u);
    const Variant expectedQualifiers[] = {Variant(), Variant(int32_t{1}), Variant(int32_t{2})};
    for (uint32_t i = 0; i < 3; ++i)
    {
        Variant value, qualifier;
        int32_t id = 0;
        ASSERT_EQ(qualified.GetAt(i, value, id, qualifier), 0);
        EXPECT_EQ(id, 9);
        EXPECT_EQ(qualifier, expectedQualifiers[i]) << i;
    }
    EXPECT_EQ(qualified.Find(ParamDescriptor(9, Variant(int32_t{1})), found), 0);
    EXPECT_EQ(found, Buf({0x10}));
    EXPECT_EQ(qualified.Find(ParamDescriptor(9, Variant(uint32_t{1})), found), 1) << "qualifier types must match";
    EXPECT_TRUE(found.IsEmpty());
}

TEST(ParamValuesTest, FindAndRemoveOnAbsentAndNonListValues)
{
    ParamValues values;
    values.SetValue(ParamDescriptor(1), Buf({1}));
    // Filled beforehand to show that a failed Find clears the output instead of leaving an old
    // value that could pass for a match.
    Variant found = Buf({9});
    EXPECT_EQ(values.Find(ParamDescriptor(2), found), 1);
    EXPECT_TRUE(found.IsEmpty());
    EXPECT_EQ(values.RemoveValue(ParamDescriptor(2)), 1);
    EXPECT_EQ(values.RemoveValue(ParamDescriptor(1)), 0);
    // Removing the last entry leaves a List with no entries; the value does not fall back to
    // Empty.
    EXPECT_EQ(values.GetType(), VariantType::List);
    EXPECT_EQ(values.GetCount(), 0u);

    // Reading and removing treat a non-list as holding no entries and return 1, while SetValue
    // discards the scalar and starts a new list.
    ParamValues notAList(Variant(int32_t{5}));
    found = Buf({9});
    EXPECT_EQ(notAList.Find(ParamDescriptor(5), found), 1);
    EXPECT_TRUE(found.IsEmpty());
    EXPECT_EQ(notAList.RemoveValue(ParamDescriptor(5)), 1);
    EXPECT_EQ(notAList.SetValue(ParamDescriptor(5), Buf({3})), 0) << "a value that is not a list is replaced";
    EXPECT_EQ(notAList.GetCount(), 1u);

    const ParamValue one(1, Variant(), Buf({1}));
    ParamValues unchanged;
    unchanged.SetFromArray(&one, 1);
    const std::vector<uint8_t> before = Bytes(unchanged);
    // A count of zero and a null array are both refused with -4, so SetFromArray can't be used to
    // clear a list.
    EXPECT_EQ(unchanged.SetFromArray(&one, 0), -4);
    EXPECT_EQ(unchanged.SetFromArray(nullptr, 3), -4);
    EXPECT_EQ(Bytes(unchanged), before);
}

// Find, SetValue and RemoveValue address the same entry when a list built
// from an array holds one id twice: the first.
TEST(ParamValuesTest, DuplicateEntriesAreAddressedAtTheFirst)
{
    // SetFromArray neither sorts nor merges, so both entries for 5 stay, ahead of 2. The entry
    // operations must therefore work on a list that is out of order.
    const ParamValue array[] = {{5, Variant(), Buf({0xA})}, {5, Variant(), Buf({0xB})}, {2, Variant(), Buf({0xC})}};
    ParamValues values;
    ASSERT_EQ(values.SetFromArray(array, 3), 0);

    Variant found;
    EXPECT_EQ(values.Find(ParamDescriptor(5), found), 0);
    EXPECT_EQ(found, Buf({0xA}));

    // Setting and removing each start from their own copy, so the second check still sees the
    // duplicates 0xA and 0xB.
    ParamValues changed(values);
    EXPECT_EQ(changed.SetValue(ParamDescriptor(5), Buf({0xA})), 1) << "the first entry already holds the value";
    EXPECT_EQ(changed.SetValue(ParamDescriptor(5), Buf({0xB})), 0);
    EXPECT_EQ(changed.Find(ParamDescriptor(5), found), 0);
    EXPECT_EQ(found, Buf({0xB}));
    EXPECT_EQ(changed.GetCount(), 3u) << "no entry is added for an id that exists";

    ParamValues removed(values);
    EXPECT_EQ(removed.RemoveValue(ParamDescriptor(5)), 0);
    EXPECT_EQ(removed.Find(ParamDescriptor(5), found), 0);
    EXPECT_EQ(found, Buf({0xB})) << "removal takes the entry that Find returned";
    // Only one of the two entries for 5 is gone, and 2 still follows it: removal does not reorder
    // what remains.
    EXPECT_EQ(Ids(removed), (std::vector<int32_t>{5, 2}));
}

TEST(ParamValuesTest, MalformedEntriesFailAndLeaveTheListUnchanged)
{
    Variant goodRecord;
    ParamValues::MakeEntry(1, Variant(), Buf({1}), goodRecord);
    const Variant twoEntries = ListOf({Variant(int32_t{2}), Variant()});
    // One sound record is followed by a scalar and by a list of two items, two different ways for
    // an entry not to be a record.
    const Variant list = ListOf({goodRecord, Variant(int32_t{9}), twoEntries});

    ParamValues values(list);
    Variant value = Buf({7});
    Variant qualifier = Str("kept");
    int32_t id = 42;
    // On a malformed entry GetAt resets the id to -1 and empties the value but leaves the
    // qualifier alone, so a caller must check the result before using the qualifier.
    EXPECT_EQ(values.GetAt(1, value, id, qualifier), -7);
    EXPECT_EQ(id, -1);
    EXPECT_TRUE(value.IsEmpty());
    EXPECT_EQ(qualifier, Str("kept"));
    EXPECT_EQ(values.GetAt(2, value, id, qualifier), -7);
    // The list has three entries, so index 3 is out of bounds and gives -4, distinct from the -7
    // of an entry that exists but can't be read.
    EXPECT_EQ(values.GetAt(3, value, id, qualifier), -4);
    EXPECT_EQ(values.GetAt(0, value, id, qualifier), 0);
    EXPECT_EQ(id, 1);
    EXPECT_EQ(value, Buf({1}));

    Variant found;
    EXPECT_EQ(values.Find(ParamDescriptor(1), found), 0) << "entries before the damage stay readable";
    // The search for 3 runs into the damage before it can prove the id absent, so it reports -7
    // and not 1.
    EXPECT_EQ(values.Find(ParamDescriptor(3), found), -7);
    EXPECT_TRUE(found.IsEmpty());
    const std::vector<uint8_t> before = Bytes(values);
    EXPECT_EQ(values.SetValue(ParamDescriptor(3), Buf({3})), -7);
    // Id 1 sits before the damage and Find can read it, yet removal still fails: changing the list
    // requires all of it to be readable.
    EXPECT_EQ(values.RemoveValue(ParamDescriptor(1)), -7);
    EXPECT_EQ(Bytes(values), before);

    // A record whose length field points past the list.
    std::vector<uint8_t> damaged = Bytes(ListOf({goodRecord, goodRecord}));
    // Adding the 12-byte header to the payload size of the first record, 41 + 12 = 53, gives the
    // offset of the second record's length field. Its low byte goes from 0x35 to 0xFF, claiming
    // 255 bytes where 53 are left. The damaged entry is still counted, but reading it fails.
    damaged[goodRecord.GetSize() + 12] = 0xFF;
    const ParamValues truncated(RawList(damaged));
    EXPECT_EQ(truncated.GetCount(), 2u);
    EXPECT_EQ(truncated.GetAt(1, value, id, qualifier), -7);
    EXPECT_EQ(truncated.Find(ParamDescriptor(8), found), -7);
}

// A record written with the legacy type numbering (version 0, List = 10)
// reads like a current one.
TEST(ParamValuesTest, LegacyRecordEntriesRead)
{
    Variant record;
    ParamValues::MakeEntry(12, Variant(), Buf({0x33}), record);
    std::vector<uint8_t> bytes = Bytes(ListOf({record}));
    bytes[4] = 0;  // version 0
    bytes[8] = 10; // legacy List
    const ParamValues values(RawList(bytes));
    Variant value;
    EXPECT_EQ(values.Find(ParamDescriptor(12), value), 0);
    EXPECT_EQ(value, Buf({0x33}));
    EXPECT_TRUE(ParamValues::IsWellFormed(values));
    // The version byte is still 0, so 11 is looked up in the legacy numbering and the record is
    // rejected.
    bytes[8] = 11; // no legacy type
    EXPECT_EQ(ParamValues(RawList(bytes)).Find(ParamDescriptor(12), value), -7);
}

// The sequential readers give for every index what GetAt gives.
TEST(ParamValuesTest, ReadersAgreeWithGetAt)
{
    Variant good, oddId, noQualifier;
    ParamValues::MakeEntry(3, Variant(uint8_t{1}), Buf({4, 5}), good);
    oddId = ListOf({Buf({6}), Str("17"), Variant()});
    noQualifier = ListOf({Buf({6}), Variant(int32_t{4})});
    std::vector<uint8_t> bytes = Bytes(ListOf({good, oddId, noQualifier, Variant(int32_t{1}), good}));
    // The tail claims 0x40 = 64 bytes but has only 6, less than a header. It still counts as an
    // entry, which makes six in all.
    bytes.insert(bytes.end(), {0x40, 0, 0, 0, 1, 0}); // a damaged tail entry
    const ParamValues values(RawList(bytes));
    ASSERT_EQ(values.GetCount(), 6u);

    ParamValues::Reader reader(values);
    for (uint32_t i = 0; i < values.GetCount(); ++i)
    {
        ASSERT_TRUE(reader.HasNext());
        // Both qualifiers start as the same text, so the comparison also shows whether the two
        // readers agree on leaving the output untouched. The good record at index 4 checks that
        // the reader goes on correctly after entries that fail.
        Variant v1, q1 = Str("q"), v2, q2 = Str("q");
        int32_t id1 = 0, id2 = 0;
        const SVRESULT r1 = values.GetAt(i, v1, id1, q1);
        const SVRESULT r2 = reader.Next(v2, id2, q2);
        EXPECT_EQ(r1, r2) << i;
        EXPECT_EQ(id1, id2) << i;
        EXPECT_EQ(v1, v2) << i;
        EXPECT_EQ(q1, q2) << i;
    }
    EXPECT_FALSE(reader.HasNext());
    Variant v, q;
    int32_t id = 0;
    // Reading past the end returns -4, the same code as an index out of bounds, and does not
    // depend on the caller having asked HasNext.
    EXPECT_EQ(reader.Next(v, id, q), -4);

    Variant value, qualifier;
    // The string "17" has two characters, hence id 2. GetAt accepts such an entry, so success
    // alone does not prove that the id was stored as an Int32; IsWellFormed is the stricter check.
    EXPECT_EQ(values.GetAt(1, value, id, qualifier), 0);
    EXPECT_EQ(id, 2) << "a text id is not parsed: Variant's own conversion gives its length";
}

TEST(ParamValuesTest, IsWellFormed)
{
    Variant record;
    ParamValues::MakeEntry(1, Variant(), Buf({1}), record);
    struct Case
    {
        const char* name;
        Variant value;
        bool expected;
    };
    // An Empty value passes as well as an empty list, but a record needs exactly three items with
    // an Int32 id, and one bad entry rejects the whole list.
    const Case cases[] = {
        {"Empty", Variant(), true},
        {"List with no entries", ParamValues(), true},
        {"Buffer", Buf({1}), false},
        {"records", ListOf({record, record}), true},
        {"2-entry record", ListOf({ListOf({Variant(int32_t{1}), Variant()})}), false},
        {"UInt32 id", ListOf({ListOf({Buf({1}), Variant(uint32_t{1}), Variant()})}), false},
        {"record and scalar", ListOf({record, Variant(int32_t{1})}), false},
        {"4-entry record", ListOf({ListOf({Buf({1}), Variant(int32_t{1}), Variant(), Variant()})}), false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ParamValues::IsWellFormed(c.value), c.expected) << c.name;
}

TEST(ParamDescriptorsTest, RangesExpandInOrder)
{
    const ParamDescriptors three(ParamRange{100, 3});
    ASSERT_EQ(three.GetCount(), 3u);
    const ParamDescriptor expected[] = {ParamDescriptor(100), ParamDescriptor(101), ParamDescriptor(102)};
    ParamDescriptors fromArray;
    fromArray.SetFromArray(expected, 3);
    EXPECT_EQ(Bytes(three), Bytes(fromArray));
    for (uint32_t i = 0; i < 3; ++i)
    {
        int32_t id = 0;
        Variant qualifier = Str("stale");
        EXPECT_EQ(three.GetAt(i, id, qualifier), 0);
        EXPECT_EQ(id, static_cast<int32_t>(100 + i));
        EXPECT_TRUE(qualifier.IsEmpty());
    }
    int32_t id = 5;
    Variant qualifier = Str("stale");
    // Past the end, the descriptor reader resets both outputs: the id becomes -1 and the stale
    // qualifier is emptied.
    EXPECT_EQ(three.GetAt(3, id, qualifier), -4);
    EXPECT_EQ(id, -1);
    EXPECT_TRUE(qualifier.IsEmpty());

    const ParamDescriptors none(ParamRange{0, 0});
    EXPECT_EQ(none.GetType(), VariantType::List);
    EXPECT_EQ(none.GetCount(), 0u);

    // Ranges in list order; empty, negative and unreadable ranges give no ids.
    Variant rangeForms[4];
    // The first range gives -2 and -1, the negative count and the scalar give nothing, and the
    // last gives 1. An unreadable range is skipped without failing the call, so 0 does not mean
    // that every range was understood.
    ParamRange{-2, 2}.ToVariant(rangeForms[0]);
    ParamRange{7, -3}.ToVariant(rangeForms[1]);
    rangeForms[2] = Variant(int32_t{1});
    ParamRange{1, 1}.ToVariant(rangeForms[3]);
    ParamRanges ranges;
    ranges.SetList(rangeForms, 4);
    ParamDescriptors mixed;
    EXPECT_EQ(mixed.SetFromRanges(ranges), 0);
    std::vector<int32_t> ids;
    ParamDescriptors::Reader reader(mixed);
    while (reader.HasNext())
    {
        ParamDescriptor d;
        EXPECT_EQ(reader.Next(d), 0);
        ids.push_back(d.paramID);
    }
    EXPECT_EQ(ids, (std::vector<int32_t>{-2, -1, 1}));

    ParamDescriptors fromNothing;
    // Expanding no ranges succeeds and yields a List with no entries, not an Empty value.
    EXPECT_EQ(fromNothing.SetFromRanges(ParamRanges()), 0);
    EXPECT_EQ(fromNothing.GetType(), VariantType::List);
}

// Ranges can come from outside: ids past the largest ParamID and totals
// beyond the cap are refused, and nothing changes.
TEST(ParamDescriptorsTest, SetFromRangesRefusesOverflowAndHugeTotals)
{
    const uint32_t cap = ParamDescriptors::kMaxExpandedDescriptors;
    struct Case
    {
        const char* name;
        std::vector<ParamRange> ranges;
        SVRESULT expected;
        uint32_t count;
    };
    // 2147483645 with count 3 ends exactly at 2147483647, while count 4 would run past it. In the
    // 32-bit case the counts add up to 4294967296, which wraps to 0 in 32 bits, so a narrow sum
    // would slip under the cap. The smallest id is written as -2147483647 - 1 because 2147483648
    // does not fit an int literal.
    const Case cases[] = {
        {"ids up to the largest", {{2147483647 - 2, 3}}, 0, 3},
        {"ids past the largest", {{2147483647 - 2, 4}}, E_INVALIDARG, 0},
        {"count at the cap", {{0, static_cast<int32_t>(cap)}}, 0, cap},
        {"count past the cap", {{0, static_cast<int32_t>(cap) + 1}}, E_INVALIDARG, 0},
        {"sum past the cap", {{0, 40000}, {100000, 40000}}, E_INVALIDARG, 0},
        {"counts that overflow 32 bits", {{0, 2147483647}, {0, 2147483647}, {0, 2}}, E_INVALIDARG, 0},
        {"negative first", {{-2147483647 - 1, 2}}, 0, 2},
    };
    for (const Case& c : cases)
    {
        ParamRanges ranges;
        ranges.SetFromArray(c.ranges.data(), static_cast<uint32_t>(c.ranges.size()));
        // Starts with one descriptor, id 5, so a refused call that cleared or partly filled the
        // list would show up in the byte comparison.
        ParamDescriptors descriptors(ParamRange{5, 1});
        const std::vector<uint8_t> before = Bytes(descriptors);
        EXPECT_EQ(descriptors.SetFromRanges(ranges), c.expected) << c.name;
        if (c.expected == 0)
            EXPECT_EQ(descriptors.GetCount(), c.count) << c.name;
        else
            EXPECT_EQ(Bytes(descriptors), before) << c.name;
    }
    // A constructor has no result code; a range it can't expand leaves the object Empty, which
    // sets it apart from the zero-entry List made by a range of count 0.
    EXPECT_TRUE(ParamDescriptors(ParamRange{2147483647, 2}).IsEmpty());
}

TEST(ParamRangesTest, GetAtAndBuilders)
{
    const ParamRange array[] = {{10, 4}, {-4, 1}};
    ParamRanges ranges;
    EXPECT_TRUE(ranges.IsEmpty());
    EXPECT_EQ(ranges.SetFromArray(array, 0), -4);
    EXPECT_TRUE(ranges.IsEmpty());
    ASSERT_EQ(ranges.SetFromArray(array, 2), 0);
    ParamRange r{};
    EXPECT_EQ(ranges.GetAt(1, r), 0);
    EXPECT_EQ(r.first, -4);
    EXPECT_EQ(r.count, 1);
    EXPECT_EQ(ranges.GetAt(2, r), -4);
    // Out of bounds, the range is reset to first -1 and count 0, which covers no ids. A malformed
    // entry is different: the output keeps its old contents, so the result code has to be checked.
    EXPECT_EQ(r.first, -1);
    EXPECT_EQ(r.count, 0);

    ParamRanges bad(ListOf({ListOf({Variant(int32_t{1})})}));
    r = ParamRange{3, 3};
    EXPECT_EQ(bad.GetAt(0, r), -7);
    EXPECT_EQ(r.first, 3) << "a malformed entry leaves the range as it was";
}

TEST(ParamRecordTextTest, ParamIdAsUnsignedDecimal)
{
    EXPECT_EQ(Text(ParamDescriptorToString(ParamDescriptor(42))), "42");
    // Ids print as their unsigned 32-bit value, matching the sort order: -1 becomes 4294967295 and
    // -4 becomes 4294967292.
    EXPECT_EQ(Text(ParamDescriptorToString(ParamDescriptor(-1))), "4294967295");
    EXPECT_EQ(Text(ParamDescriptorToString(ParamDescriptor(-4))), "4294967292");
    EXPECT_EQ(Text(ParamDescriptorToString(ParamDescriptor(0))), "0");
}

TEST(ParamRecordArrayTest, NewArrayItemsAreUnsetRecords)
{
    Array<ParamValue> values;
    EXPECT_EQ(values.InsertItems(0, 2), 2);
    // New items carry paramID -1 and an Empty value, the same id that a failed GetAt hands back,
    // so an unfilled slot can be recognised.
    EXPECT_EQ(values.GetItem(1).paramID, -1);
    EXPECT_TRUE(values.GetItem(1).value.IsEmpty());
    values.GetItem(0) = ParamValue(8, Variant(), Buf({1}));
    values.GetItem(1) = ParamValue(9, Variant(), Buf({2}));
    ParamValues list;
    EXPECT_EQ(list.SetFromArray(values.GetData(), static_cast<uint32_t>(values.GetCount())), 0);
    Variant found;
    EXPECT_EQ(list.Find(ParamDescriptor(9), found), 0);
    EXPECT_EQ(found, Buf({2}));

    Array<ParamDescriptor> descriptors;
    descriptors.SetCount(1);
    EXPECT_EQ(descriptors.GetItem(0).paramID, -1);
}

TEST(ParamRecordWrapperTest, WrappedValuesAreSharedObjects)
{
    RCPtr<LWrapper<ParamValues>> empty = LWrapper<ParamValues>::Create();
    // The handle returned by Create holds the single reference; a count of 2 here would mean one
    // reference too many and an object that is never freed.
    EXPECT_EQ(empty->GetRefCount(), 1);
    EXPECT_EQ(empty->GetType(), VariantType::List);
    EXPECT_EQ(empty->GetCount(), 0u);
    EXPECT_EQ(empty->SetValue(ParamDescriptor(4), Buf({4})), 0);

    // Creating from an existing list carries its entries into the new object, as the lookup of id
    // 4 shows.
    RCPtr<LWrapper<ParamValues>> copy = LWrapper<ParamValues>::Create(*empty);
    Variant found;
    EXPECT_EQ(copy->Find(ParamDescriptor(4), found), 0);

    const Variant received = Str("not a list");
    // Create accepts any Variant and keeps its type, so a wrapped ParamValues may hold a string.
    // Code that receives one has to check IsWellFormed before relying on the entries.
    RCPtr<LWrapper<ParamValues>> anyValue = LWrapper<ParamValues>::Create(received);
    EXPECT_EQ(anyValue->GetType(), VariantType::String);
    EXPECT_FALSE(ParamValues::IsWellFormed(*anyValue));
}

} // namespace
