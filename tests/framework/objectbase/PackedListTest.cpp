/*
 * Pins the byte format of a packed list of variants and the behaviour of the code that writes and
 * reads it. An entry is a 12-byte little-endian header (total length, version, type code) followed
 * by its data. Golden arrays check what SetList and EncodeEntry write; hand-built and mutated byte
 * strings check DecodeEntry, GetAt and the sequential reader, which shares GetAt's rules and has
 * to agree with it index by index. Output variants usually start with some old text, so a result
 * that was not written or not cleared is noticed.
 */
#include "framework/objectbase/PackedVariantList.h"
#include "framework/objectbase/Variant.h"

#include "VariantTestSupport.h"

#include <gtest/gtest.h>

#include <cstring>
#include <limits>
#include <set>
#include <string>
#include <vector>

namespace SV_TEST_LOCAL
{

using namespace SV;
using namespace SVTest;

using Bytes = std::vector<uint8_t>;

// Little-endian builder for hand-made entries.
class EntryBuilder
{
public:
    // Shifting puts the lowest byte first whatever the host's byte order: 0x1234 becomes 34 12 00
    // 00. Returning the builder lets the calls be chained.
    EntryBuilder& U32(uint32_t value)
    {
        for (int i = 0; i < 4; ++i)
            mBytes.push_back(static_cast<uint8_t>(value >> (8 * i)));
        return *this;
    }
    // Appends bytes without a header, which serves both for an entry's data and for putting a
    // ready-made entry behind a malformed one.
    EntryBuilder& Raw(const Bytes& bytes)
    {
        mBytes.insert(mBytes.end(), bytes.begin(), bytes.end());
        return *this;
    }
    // A header (length from the data size) and the data.
    EntryBuilder& Entry(uint32_t version, int32_t type, const Bytes& data)
    {
        // The length field counts its own header: four bytes of data give 16. To build an entry
        // with a wrong length, write the three header fields with U32() instead.
        return U32(static_cast<uint32_t>(12 + data.size()))
            .U32(version)
            .U32(static_cast<uint32_t>(type))
            .Raw(data);
    }
    Bytes Build() const { return mBytes; }

private:
    Bytes mBytes;
};

// A List over exactly these bytes, in storage of exactly their size, so that
// a read past them is caught by the address sanitizer.
Variant RawList(const Bytes& bytes)
{
    return Make(VariantType::List, bytes);
}

// Reports a data size without having the bytes, to reach the size limits.
class HugeVariant : public Variant
{
public:
    explicit HugeVariant(uint32_t size) : mHugeSize(size) { SetBuffer(nullptr, 1); }
    // Returns the real pointer but the claimed size, so any code that copied that many bytes would
    // run far past the storage. Use it only where the call must fail before it copies. The
    // override is reached through virtual calls, so the object must be passed by reference or
    // pointer, not copied into a Variant.
    const uint8_t* GetData(uint32_t& size) const override
    {
        uint32_t realSize = 0;
        const uint8_t* data = Variant::GetData(realSize);
        size = mHugeSize;
        return data;
    }

private:
    uint32_t mHugeSize;
};

// GetAt() and Next() give this both for an index past the end and for an entry they cannot decode.
// DecodeEntry() reports its failures as E_FAIL instead.
constexpr SVRESULT kNoEntry = -1;

// ---------------------------------------------------------------------------
// Writing: golden bytes

TEST(PackedListGolden, SetListWritesTheEntriesByteForByte)
{
    const uint8_t external[3] = {0xA1, 0xA2, 0xA3};
    // The values read back are listed separately because they can differ from the items written: a
    // Buffer without bytes comes back Empty, an external buffer comes back as a Buffer, and an
    // external buffer without bytes gets no entry at all.
    struct Case
    {
        const char* name;
        std::vector<Variant> items;
        Bytes expected;
        std::vector<Variant> readBack;
    };
    // Read the expected bytes in groups of four. For Int32 5 they are length 16, version 1, type 6
    // and the value 5. In the nested record at the end, the outer length 0x35 is 53: its own
    // header of 12 plus inner entries of 13, 16 and 12 bytes.
    const Case cases[] = {
        {"Int32 5",
         {Variant(int32_t{5})},
         {0x10, 0, 0, 0, 0x01, 0, 0, 0, 0x06, 0, 0, 0, 0x05, 0, 0, 0},
         {Variant(int32_t{5})}},
        {"String ab", {Text("ab")}, {0x0F, 0, 0, 0, 0x01, 0, 0, 0, 0x0F, 0, 0, 0, 'a', 'b', 0}, {Text("ab")}},
        {"one Empty", {Variant()}, {0x0C, 0, 0, 0, 0x01, 0, 0, 0, 0x00, 0, 0, 0}, {Variant()}},
        {"Bool true", {Variant(true)}, {0x0D, 0, 0, 0, 1, 0, 0, 0, 0x01, 0, 0, 0, 0x01}, {Variant(true)}},
        {"Int8 -1",
         {Variant(int8_t{-1})},
         {0x0D, 0, 0, 0, 1, 0, 0, 0, 0x02, 0, 0, 0, 0xFF},
         {Variant(int8_t{-1})}},
        {"UInt8 0x80",
         {Variant(uint8_t{0x80})},
         {0x0D, 0, 0, 0, 1, 0, 0, 0, 0x03, 0, 0, 0, 0x80},
         {Variant(uint8_t{0x80})}},
        {"Int16 -2",
         {Variant(int16_t{-2})},
         {0x0E, 0, 0, 0, 1, 0, 0, 0, 0x04, 0, 0, 0, 0xFE, 0xFF},
         {Variant(int16_t{-2})}},
        {"UInt16 0x1234",
         {Variant(uint16_t{0x1234})},
         {0x0E, 0, 0, 0, 1, 0, 0, 0, 0x05, 0, 0, 0, 0x34, 0x12},
         {Variant(uint16_t{0x1234})}},
        {"UInt32",
         {Variant(uint32_t{0xA1B2C3D4u})},
         {0x10, 0, 0, 0, 1, 0, 0, 0, 0x07, 0, 0, 0, 0xD4, 0xC3, 0xB2, 0xA1},
         {Variant(uint32_t{0xA1B2C3D4u})}},
        {"Float 1",
         {Variant(1.0f)},
         {0x10, 0, 0, 0, 1, 0, 0, 0, 0x08, 0, 0, 0, 0x00, 0x00, 0x80, 0x3F},
         {Variant(1.0f)}},
        {"Double 1",
         {Variant(1.0)},
         {0x14, 0, 0, 0, 1, 0, 0, 0, 0x09, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0xF0, 0x3F},
         {Variant(1.0)}},
        {"Int64 -2",
         {Variant(int64_t{-2})},
         {0x14, 0, 0, 0, 1, 0, 0, 0, 0x0A, 0, 0, 0, 0xFE, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF},
         {Variant(int64_t{-2})}},
        {"UInt64",
         {Variant(uint64_t{0x0102030405060708u})},
         {0x14, 0, 0, 0, 1, 0, 0, 0, 0x0B, 0, 0, 0, 8, 7, 6, 5, 4, 3, 2, 1},
         {Variant(uint64_t{0x0102030405060708u})}},
        {"Buffer of 0 bytes reads back Empty",
         {Make(VariantType::Buffer, {})},
         {0x0C, 0, 0, 0, 1, 0, 0, 0, 0x0E, 0, 0, 0},
         {Variant()}},
        {"ExternalBuffer keeps its code, reads back a Buffer",
         {ExternalVariant(VariantType::ExternalBuffer, external, 3)},
         {0x0F, 0, 0, 0, 1, 0, 0, 0, 0x0C, 0, 0, 0, 0xA1, 0xA2, 0xA3},
         {Make(VariantType::Buffer, {0xA1, 0xA2, 0xA3})}},
        {"ExternalBuffer of no bytes is left out",
         {Variant(uint8_t{1}), ExternalVariant(VariantType::ConstExternalBuffer, external, 0),
          Variant(uint8_t{2})},
         {0x0D, 0, 0, 0, 1, 0, 0, 0, 0x03, 0, 0, 0, 0x01, 0x0D, 0, 0, 0, 1, 0, 0, 0, 0x03, 0, 0, 0, 0x02},
         {Variant(uint8_t{1}), Variant(uint8_t{2})}},
        {"a parameter value record [Buffer 40, Int32 7, Empty]",
         {ListOf({Make(VariantType::Buffer, {0x40}), Variant(int32_t{7}), Variant()})},
         {0x35, 0,    0,    0, 0x01, 0,    0,    0,    0x10, 0,    0, 0,    0x0D, 0,    0, 0,    0x01, 0,
          0,    0,    0x0E, 0, 0,    0,    0x40, 0x10, 0,    0,    0, 0x01, 0,    0,    0, 0x06, 0,    0,
          0,    0x07, 0,    0, 0,    0x0C, 0,    0,    0,    0x01, 0, 0,    0,    0x00, 0, 0,    0},
         {ListOf({Make(VariantType::Buffer, {0x40}), Variant(int32_t{7}), Variant()})}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        Variant list;
        EXPECT_EQ(list.SetList(c.items.data(), static_cast<uint32_t>(c.items.size())), VariantType::List);
        EXPECT_EQ(list.GetType(), VariantType::List);
        EXPECT_EQ(DataOf(list), c.expected);
        ASSERT_EQ(list.GetCount(), c.readBack.size());
        for (uint32_t i = 0; i < c.readBack.size(); ++i)
        {
            // Starting from an unrelated String shows that GetAt() replaces both the type and the
            // contents, also when the entry is Empty.
            Variant out = Text("stale");
            EXPECT_EQ(list.GetAt(i, out), 0);
            EXPECT_EQ(out.GetType(), c.readBack[i].GetType());
            EXPECT_TRUE(out == c.readBack[i]) << i;
        }
    }
}

TEST(PackedListGolden, NestedListReadsBackEntryByEntry)
{
    const Variant inner = ListOf({Variant(int32_t{1}), Text("two"), ListOf({})});
    // The inner list becomes a single entry whose data are its own packed bytes, so the outer
    // count is 2 and not 4. Reading that entry yields a List that can be indexed again.
    const Variant outer = ListOf({Variant(int16_t{9}), inner});
    ASSERT_EQ(outer.GetCount(), 2u);
    Variant out;
    ASSERT_EQ(outer.GetAt(1, out), 0);
    EXPECT_EQ(out.GetType(), VariantType::List);
    EXPECT_TRUE(out == inner);
    ASSERT_EQ(out.GetCount(), 3u);
    Variant entry;
    EXPECT_EQ(out.GetAt(0, entry), 0);
    EXPECT_TRUE(entry == Variant(int32_t{1}));
    EXPECT_EQ(out.GetAt(1, entry), 0);
    EXPECT_STREQ(entry.GetString(), "two");
    EXPECT_EQ(out.GetAt(2, entry), 0);
    EXPECT_EQ(entry.GetType(), VariantType::List);
    // An empty nested list keeps its List type when read back. Only the type code tells it from an
    // Empty entry, as both consist of a bare 12-byte header.
    EXPECT_EQ(entry.GetSize(), 0u);
    EXPECT_EQ(entry.GetCount(), 0u);
}

TEST(PackedListGolden, ListWithoutEntriesHoldsNoStorage)
{
    const Variant none;
    const uint8_t external[1] = {1};
    const ExternalVariant emptyExternal(VariantType::ExternalBuffer, external, 0);
    struct Case
    {
        const char* name;
        const Variant* items;
        uint32_t count;
    };
    // Three ways to end up without entries. In the first the array is null although the count says
    // 5, so the pointer has to be tested before the count is used.
    const Case cases[] = {
        {"no array", nullptr, 5},
        {"count 0", &none, 0},
        {"only external buffers without bytes", &emptyExternal, 1},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        Variant list = Text("previous");
        EXPECT_EQ(list.SetList(c.items, c.count), VariantType::List);
        EXPECT_EQ(list.GetSize(), 0u);
        EXPECT_TRUE(DataOf(list).empty());
        EXPECT_EQ(list.GetCount(), 0u);
        Variant out = Text("stale");
        // Even index 0 is past the end here. The out value is cleared as well, so a caller that
        // ignores the result does not go on with the old text.
        EXPECT_EQ(list.GetAt(0, out), kNoEntry);
        EXPECT_TRUE(out.IsEmpty());
        EXPECT_FALSE(list.ToBool());
    }
}

TEST(PackedListWrite, PointerArrayAndTheListItself)
{
    const Variant a(int32_t{1});
    const Variant b = Text("b");
    // A null pointer in the array does not shorten the list: it is stored as an Empty entry and
    // keeps the later items at their index.
    const Variant* pointers[] = {&a, nullptr, &b};
    Variant list;
    EXPECT_EQ(list.SetList(pointers, 3), VariantType::List);
    EXPECT_TRUE(list == ListOf({a, Variant(), b}));

    // A list built from items that include itself takes its previous value.
    Variant self(int32_t{5});
    // Source and destination are the same object, so the old value must be encoded before its
    // storage is given up. The result is a list holding Int32 5.
    EXPECT_EQ(self.SetList(&self, 1), VariantType::List);
    EXPECT_TRUE(self == ListOf({Variant(int32_t{5})}));
    const Variant* selfPointers[] = {&self, &self};
    // The copy is taken first because the call below overwrites self. Both new entries must hold
    // this earlier list; an encoder that replaced the value midway would give the second one
    // something else.
    const Variant before(self);
    EXPECT_EQ(self.SetList(selfPointers, 2), VariantType::List);
    EXPECT_TRUE(self == ListOf({before, before}));
}

TEST(PackedListWrite, UsesTheObjectsStorageOnceAndDecodesIntoTheOutValuesStorage)
{
    CountingVariant list;
    const std::vector<Variant> items = {Variant(int32_t{1}), Text("abc"), Make(VariantType::Buffer, {1, 2})};
    list.SetList(items.data(), 3);
    // One allocation for three items means that the total size is known before the first entry is
    // written; a buffer grown entry by entry would count more.
    EXPECT_EQ(list.allocations, 1);
    EXPECT_EQ(list.live.size(), 1u);

    CountingVariant out;
    EXPECT_EQ(list.GetAt(1, out), 0);
    EXPECT_EQ(out.allocations, 1);
    EXPECT_EQ(out.live.size(), 1u);
    // Reading an Int32 over the String must release the String's block, which is why nothing is
    // left live after this call.
    EXPECT_EQ(list.GetAt(0, out), 0);
    EXPECT_TRUE(out.live.empty());
    PackedVariantListReader reader(list);
    while (reader.HasNext())
        EXPECT_EQ(reader.Next(out), 0);
    // The walk passes through a String and ends on the Buffer, so just one block may remain live:
    // the Buffer's.
    EXPECT_EQ(out.live.size(), 1u);
    EXPECT_TRUE(out == items[2]);
}

TEST(PackedListWrite, SizesAreSummedWithoutOverflow)
{
    // 12 + 0xFFFFFFF0 fits 32 bits; one more entry does not: a 32-bit sum
    // would wrap to a few bytes and the entries would be written past them.
    const HugeVariant huge(0xFFFFFFF0u);
    const Variant small(uint8_t{1});
    // An array of pointers is needed here, since an array of Variant values would slice off the
    // override that reports the false size.
    const Variant* items[] = {&huge, &small};
    Variant list = Text("previous");
    EXPECT_EQ(list.SetList(items, 2), VariantType::Empty);
    EXPECT_TRUE(list.IsEmpty());

    // Two entries of 0x8000000C bytes add up to 0x100000018, which would wrap to 24. This time
    // neither entry is too large by itself; only the sum is.
    const HugeVariant half(0x80000000u);
    const Variant* halves[] = {&half, &half};
    EXPECT_EQ(list.SetList(halves, 2), VariantType::Empty);

    // 12 + n beyond 32 bits never passes the capacity test.
    uint8_t destination[16] = {};
    // Here 12 + 0xFFFFFFF8 would wrap to 4 and slip under any capacity. The claimed capacity is
    // the 32-bit maximum while the array has 16 bytes, so the call has to fail before it writes.
    const HugeVariant nearMax(0xFFFFFFF8u);
    EXPECT_EQ(Variant::EncodeEntry(nearMax, destination, 0xFFFFFFFFu), static_cast<uint32_t>(E_FAIL));
}

TEST(PackedListWrite, EncodeEntryNeedsRoomForTheWholeEntry)
{
    const Variant value(uint16_t{0xBEEF});
    // The value takes 12 + 2 = 14 bytes, exactly the room offered. The 0xCC filling makes a byte
    // that was left unwritten stand out.
    Bytes destination(14, 0xCC);
    EXPECT_EQ(Variant::EncodeEntry(value, destination.data(), 14), 14u);
    EXPECT_EQ(destination, (Bytes{0x0E, 0, 0, 0, 1, 0, 0, 0, 0x05, 0, 0, 0, 0xEF, 0xBE}));

    Bytes untouched(13, 0xCC);
    // One byte short. The capacity is tested before anything is written, so not even the header
    // may appear in the destination.
    EXPECT_EQ(Variant::EncodeEntry(value, untouched.data(), 13), static_cast<uint32_t>(E_FAIL));
    EXPECT_EQ(untouched, Bytes(13, 0xCC));
    EXPECT_EQ(Variant::EncodeEntry(value, nullptr, 100), static_cast<uint32_t>(E_FAIL));

    const uint8_t external[1] = {1};
    // An external buffer without bytes has no entry form, so it fails although there is room.
    // SetList() leaves such an item out for the same reason, whereas an Empty value is written as
    // a bare header.
    EXPECT_EQ(Variant::EncodeEntry(ExternalVariant(VariantType::ExternalBuffer, external, 0),
                                   destination.data(), 14),
              static_cast<uint32_t>(E_FAIL));
    EXPECT_EQ(Variant::EncodeEntry(Variant(), destination.data(), 12), 12u);
}

// ---------------------------------------------------------------------------
// Reading one entry

TEST(PackedListDecode, EntryResultsAndWhatTheOutValueHolds)
{
    // The state of the out value is separate from the result: a failure may leave it unchanged,
    // clear it, or even deliver a value. Callers therefore cannot infer one from the other.
    enum class After
    {
        Unchanged, // still the String "keep"
        Empty,
        Value,
    };
    struct Case
    {
        const char* name;
        Bytes entry;
        // Shortens only what the decoder is told is available; the length field in the entry stays
        // as built. A 16-byte entry with a cut of 1 is offered as 15 bytes and must be refused.
        uint32_t availableCut; // bytes taken off the end of what is available
        SVRESULT result;
        After after;
        Variant value;
    };
    // The type code depends on the version. Version 1 uses 6 for Int32, 14 for Buffer, 15 for
    // String and 16 for List; version 0 uses 2, 8, 9 and 10 for these. External buffers, code 12
    // or legacy 6, return E_FAIL yet still hand over their bytes as a Buffer. Int16 with four
    // bytes passes the header checks and fails later, so there the out value is already cleared.
    const Case cases[] = {
        {"Int32", EntryBuilder().Entry(1, 6, {5, 0, 0, 0}).Build(), 0, 0, After::Value, Variant(int32_t{5})},
        {"fewer than 12 bytes available",
         EntryBuilder().Entry(1, 0, {}).Build(),
         1,
         E_FAIL,
         After::Unchanged,
         {}},
        {"length beyond the bytes available",
         EntryBuilder().Entry(1, 6, {5, 0, 0, 0}).Build(),
         1,
         E_FAIL,
         After::Unchanged,
         {}},
        {"length below 12", EntryBuilder().U32(11).U32(1).U32(0).Build(), 0, E_FAIL, After::Unchanged, {}},
        {"unknown version",
         EntryBuilder().Entry(2, 6, {5, 0, 0, 0}).Build(),
         0,
         E_FAIL,
         After::Unchanged,
         {}},
        {"type 17", EntryBuilder().Entry(1, 17, {5}).Build(), 0, E_FAIL, After::Unchanged, {}},
        {"type -1", EntryBuilder().Entry(1, -1, {5}).Build(), 0, E_FAIL, After::Unchanged, {}},
        {"Int32 without data", EntryBuilder().Entry(1, 6, {}).Build(), 0, E_FAIL, After::Unchanged, {}},
        {"Buffer without data", EntryBuilder().Entry(1, 14, {}).Build(), 0, E_FAIL, After::Unchanged, {}},
        {"Empty with data", EntryBuilder().Entry(1, 0, {1}).Build(), 0, E_FAIL, After::Unchanged, {}},
        {"Empty", EntryBuilder().Entry(1, 0, {}).Build(), 0, 0, After::Empty, {}},
        {"List without data", EntryBuilder().Entry(1, 16, {}).Build(), 0, 0, After::Value, ListOf({})},
        {"Int16 with 4 bytes", EntryBuilder().Entry(1, 4, {1, 0, 0, 0}).Build(), 0, E_FAIL, After::Empty, {}},
        {"ExternalBuffer", EntryBuilder().Entry(1, 12, {7, 8}).Build(), 0, E_FAIL, After::Value,
         Make(VariantType::Buffer, {7, 8})},
        {"String ends at its first NUL", EntryBuilder().Entry(1, 15, {'a', 'b', 0, 'c', 0}).Build(), 0, 0,
         After::Value, Text("ab")},
        {"String without NUL stays within the entry", EntryBuilder().Entry(1, 15, {'a', 'b', 'c'}).Build(), 0,
         0, After::Value, Text("abc")},
        {"List keeps the nested bytes",
         EntryBuilder().Entry(1, 16, EntryBuilder().Entry(1, 1, {1}).Build()).Build(), 0, 0, After::Value,
         ListOf({Variant(true)})},
        {"legacy Int32", EntryBuilder().Entry(0, 2, {4, 0, 0, 0}).Build(), 0, 0, After::Value,
         Variant(int32_t{4})},
        {"legacy Bool", EntryBuilder().Entry(0, 1, {1}).Build(), 0, 0, After::Value, Variant(true)},
        {"legacy Int64", EntryBuilder().Entry(0, 3, {1, 0, 0, 0, 0, 0, 0, 0}).Build(), 0, 0, After::Value,
         Variant(int64_t{1})},
        {"legacy Float", EntryBuilder().Entry(0, 4, {0, 0, 0x80, 0x3F}).Build(), 0, 0, After::Value,
         Variant(1.0f)},
        {"legacy Double", EntryBuilder().Entry(0, 5, {0, 0, 0, 0, 0, 0, 0xF0, 0x3F}).Build(), 0, 0,
         After::Value, Variant(1.0)},
        {"legacy ExternalBuffer", EntryBuilder().Entry(0, 6, {9}).Build(), 0, E_FAIL, After::Value,
         Make(VariantType::Buffer, {9})},
        {"legacy Buffer", EntryBuilder().Entry(0, 8, {9, 8}).Build(), 0, 0, After::Value,
         Make(VariantType::Buffer, {9, 8})},
        {"legacy String", EntryBuilder().Entry(0, 9, {'h', 'i', 0}).Build(), 0, 0, After::Value, Text("hi")},
        {"legacy List", EntryBuilder().Entry(0, 10, {}).Build(), 0, 0, After::Value, ListOf({})},
        {"legacy Empty", EntryBuilder().Entry(0, 0, {}).Build(), 0, 0, After::Empty, {}},
        {"legacy code 11",
         EntryBuilder().Entry(0, 11, {1, 0, 0, 0}).Build(),
         0,
         E_FAIL,
         After::Unchanged,
         {}},
        {"legacy ExternalBuffer without data",
         EntryBuilder().Entry(0, 6, {}).Build(),
         0,
         E_FAIL,
         After::Unchanged,
         {}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // The entry in storage of exactly the available size.
        const uint32_t available = static_cast<uint32_t>(c.entry.size()) - c.availableCut;
        const Bytes exact(c.entry.begin(), c.entry.begin() + available);
        // The static and the member form go through the same table, so their results and effects
        // cannot drift apart.
        for (bool member : {false, true})
        {
            Variant out = Text("keep");
            const SVRESULT result = member ? out.DecodeEntry(exact.data(), available)
                                           : Variant::DecodeEntry(out, exact.data(), available);
            EXPECT_EQ(result, c.result);
            switch (c.after)
            {
            case After::Unchanged:
                EXPECT_STREQ(out.GetString(), "keep");
                break;
            case After::Empty:
                EXPECT_TRUE(out.IsEmpty());
                break;
            case After::Value:
                EXPECT_EQ(out.GetType(), c.value.GetType());
                EXPECT_TRUE(out == c.value);
                break;
            }
        }
    }
    Variant out;
    // The pointer is null although 100 bytes are claimed, so the size alone must not be enough to
    // start reading the header.
    EXPECT_EQ(Variant::DecodeEntry(out, nullptr, 100), E_FAIL);
}

TEST(PackedListDecode, EntryInsideTheOutValuesOwnStorage)
{
    Variant v = ListOf({Text("inner text")});
    uint32_t size = 0;
    // The entry to decode lies in storage owned by the variant that receives it. The new value has
    // to be taken from those bytes before the old block is released or overwritten.
    const uint8_t* own = v.GetData(size);
    EXPECT_EQ(v.DecodeEntry(own, size), 0);
    EXPECT_STREQ(v.GetString(), "inner text");

    Variant list = ListOf({Variant(int32_t{1}), Text("second")});
    // The same overlap reached through GetAt(): the list is both the source and the out value, and
    // ends up as its own second entry.
    EXPECT_EQ(list.GetAt(1, list), 0);
    EXPECT_STREQ(list.GetString(), "second");
}

// ---------------------------------------------------------------------------
// Walking damaged lists

TEST(PackedListWalk, DamagedListsEndTheWalkWithAFailure)
{
    const Bytes int32Entry = EntryBuilder().Entry(1, 6, {5, 0, 0, 0}).Build();
    // Puts one valid 16-byte entry in front of the tail, so the damage begins at offset 16 and the
    // reader has already succeeded once when it meets it.
    const auto then = [&int32Entry](const Bytes& tail)
    {
        Bytes bytes = int32Entry;
        bytes.insert(bytes.end(), tail.begin(), tail.end());
        return bytes;
    };
    struct Case
    {
        const char* name;
        Bytes bytes;
        uint32_t count;
        std::vector<SVRESULT> results; // GetAt of each index below the count
        // True only when the walk cannot go on because an entry's extent is unusable. An entry
        // with a sound length but bad contents just fails at its own index, and the entries behind
        // it can still be read.
        bool damaged;
    };
    // A damaged entry is counted, and the walk stops there. A tail of 3 stray bytes is passed
    // over, while 5 count as one damaged entry. The length 0xFFFFFFFF at offset 16 would wrap to
    // 15 in 32-bit arithmetic and send the walk backwards. A Buffer without data succeeds here,
    // although DecodeEntry() refuses the same entry.
    const Case cases[] = {
        {"well formed", then(int32Entry), 2, {0, 0}, false},
        {"4 bytes", {0x10, 0, 0, 0}, 0, {}, false},
        {"length 0", EntryBuilder().U32(0).U32(1).U32(6).U32(5).Build(), 1, {kNoEntry}, true},
        {"length 11", EntryBuilder().U32(11).U32(1).U32(6).U32(5).Build(), 1, {kNoEntry}, true},
        {"length beyond the end", EntryBuilder().U32(17).U32(1).U32(6).U32(5).Build(), 1, {kNoEntry}, true},
        {"huge length", EntryBuilder().U32(0xFFFFFFF0u).U32(1).U32(6).U32(5).Build(), 1, {kNoEntry}, true},
        {"length 0 after an entry",
         then(EntryBuilder().U32(0).U32(1).U32(6).U32(5).Build()),
         2,
         {0, kNoEntry},
         true},
        {"length that wraps the offset",
         then(EntryBuilder().U32(0xFFFFFFFFu).U32(1).U32(0).Build()),
         2,
         {0, kNoEntry},
         true},
        {"length 0 in the middle",
         then(then(EntryBuilder().U32(0).U32(1).U32(6).U32(5).Build())),
         3,
         {0, 0, kNoEntry},
         true},
        {"truncated header", EntryBuilder().U32(16).U32(1).Build(), 1, {kNoEntry}, true},
        {"3 stray bytes", then({1, 2, 3}), 1, {0}, false},
        {"5 stray bytes", then({1, 2, 3, 4, 5}), 2, {0, kNoEntry}, true},
        {"unknown version, then an entry",
         then(EntryBuilder().Entry(9, 6, {5, 0, 0, 0}).Build()),
         2,
         {0, kNoEntry},
         false},
        {"short Int32 data, then an entry",
         EntryBuilder().Entry(1, 6, {5, 0}).Raw(int32Entry).Build(),
         2,
         {kNoEntry, 0},
         false},
        {"Int16 with 4 bytes", EntryBuilder().Entry(1, 4, {1, 0, 0, 0}).Build(), 1, {kNoEntry}, false},
        {"Empty with data", EntryBuilder().Entry(1, 0, {1}).Build(), 1, {kNoEntry}, false},
        {"String without NUL", EntryBuilder().Entry(1, 15, {'x', 'y'}).Build(), 1, {0}, false},
        {"Buffer without data", EntryBuilder().Entry(1, 14, {}).Build(), 1, {0}, false},
        {"ExternalBuffer", EntryBuilder().Entry(1, 13, {1}).Build(), 1, {0}, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        const Variant list = RawList(c.bytes);
        ASSERT_EQ(list.GetCount(), c.count);
        bool damaged = false;
        EXPECT_EQ(
            PackedVariantList::CountEntries(c.bytes.data(), static_cast<uint32_t>(c.bytes.size()), &damaged),
            c.count);
        EXPECT_EQ(damaged, c.damaged);

        PackedVariantListReader reader(list);
        // Runs two indexes beyond the last entry, so a count of 2 tries 0 to 3. The reader's index
        // has to keep pace with i there too, which means that Next() advances it even when it has
        // nothing to return.
        for (uint32_t i = 0; i <= c.count + 1; ++i)
        {
            const SVRESULT expected = i < c.count ? c.results[i] : kNoEntry;
            Variant atIndex = Text("stale");
            EXPECT_EQ(list.GetAt(i, atIndex), expected) << i;
            Variant sequential = Text("stale");
            EXPECT_EQ(reader.HasNext(), i < c.count) << i;
            EXPECT_EQ(reader.GetIndex(), i);
            EXPECT_EQ(reader.Next(sequential), expected) << i;
            EXPECT_EQ(sequential.GetType(), atIndex.GetType()) << i;
            EXPECT_TRUE(sequential == atIndex) << i;
            if (expected != 0)
            {
                // A failed read must clear the out value, so neither the old text nor a
                // half-decoded entry survives.
                EXPECT_TRUE(atIndex.IsEmpty()) << i;
            }
        }
        EXPECT_EQ(reader.IsDamaged(), c.damaged);
    }
}

TEST(PackedListWalk, StringWithoutNulAndShortNumbersAreBoundedByTheEntry)
{
    const Variant list = RawList(EntryBuilder().Entry(1, 15, {'a', 'b', 'c'}).Build());
    Variant text;
    ASSERT_EQ(list.GetAt(0, text), 0);
    // The entry holds three bytes and no NUL, so the fourth byte is a terminator added by the
    // decoder. Searching for a NUL beyond the entry would run past the storage.
    EXPECT_EQ(text.GetSize(), 4u);
    EXPECT_STREQ(text.GetString(), "abc");

    const Variant bytes = RawList(EntryBuilder().Entry(1, 14, {0x7F}).Build());
    Variant value;
    ASSERT_EQ(bytes.GetAt(0, value), 0);
    // The Buffer has a single byte, fewer than any of these integer types needs. The conversions
    // have to widen that one byte and not read a full integer from the storage.
    EXPECT_EQ(value.ToInt64(), 0x7F);
    EXPECT_EQ(value.ToInt32(), 0x7F);
    EXPECT_EQ(value.ToUInt16(), 0x7F);
}

// ---------------------------------------------------------------------------
// The sequential reader

TEST(PackedListReader, YieldsWhatGetAtYieldsForAWholeList)
{
    // External buffers and the Buffer without bytes are left out because they come back as another
    // type, and the comparison below expects each item to return unchanged.
    std::vector<Variant> items = {
        Variant(),
        Variant(true),
        Variant(int8_t{-3}),
        Variant(uint8_t{3}),
        Variant(int16_t{-300}),
        Variant(uint16_t{300}),
        Variant(int32_t{-7}),
        Variant(uint32_t{7}),
        Variant(0.5f),
        Variant(-0.25),
        Variant(int64_t{-1}),
        Variant(uint64_t{1}),
        Text("text"),
        Make(VariantType::Buffer, {1, 2, 3}),
        ListOf({Text("nested"), Variant(int32_t{1})}),
        ListOf({}),
    };
    const Variant list = ListOf(items);
    ASSERT_EQ(list.GetCount(), items.size());
    PackedVariantListReader reader(list);
    Variant out;
    for (uint32_t i = 0; i < items.size(); ++i)
    {
        ASSERT_TRUE(reader.HasNext());
        EXPECT_EQ(reader.Next(out), 0);
        EXPECT_EQ(out.GetType(), items[i].GetType()) << i;
        EXPECT_TRUE(out == items[i]) << i;
    }
    EXPECT_FALSE(reader.HasNext());
    EXPECT_FALSE(reader.IsDamaged());
    // Calling Next() after HasNext() has turned false is allowed and reports that there is no
    // entry. The end of an intact list is not damage.
    EXPECT_EQ(reader.Next(out), kNoEntry);

    // Raw entries: each is the bytes EncodeEntry writes for the item.
    PackedVariantListReader raw(list);
    for (const Variant& item : items)
    {
        const uint8_t* entry = nullptr;
        uint32_t length = 0;
        ASSERT_EQ(raw.NextEntry(entry, length), 0);
        // The comparison buffer has exactly the length reported by the reader, so EncodeEntry()
        // succeeds only if the two agree on the size of the entry.
        Bytes expected(length);
        EXPECT_EQ(Variant::EncodeEntry(item, expected.data(), length), length);
        EXPECT_EQ(Bytes(entry, entry + length), expected);
    }

    // Anything but a List has no entries.
    PackedVariantListReader none(Make(VariantType::Buffer, DataOf(list)));
    EXPECT_FALSE(none.HasNext());
    EXPECT_EQ(none.Next(out), kNoEntry);
    EXPECT_TRUE(out.IsEmpty());
}

TEST(PackedListReader, AgreesWithGetAtOnDamagedBytes)
{
    // Mutations of a list of every kind of entry, compared index by index.
    const Variant golden =
        ListOf({Variant(int32_t{5}), Text("ab"), Variant(), Make(VariantType::Buffer, {0x40}),
                ListOf({Variant(uint8_t{1}), Variant(2.0)}), Variant(int64_t{-9})});
    const Bytes base = DataOf(golden);
    // A xorshift generator with a fixed start, so each run makes the same edits and a reported
    // trial can be repeated. The start must not be zero, because shifts and exclusive-ors would
    // then yield zero forever.
    uint64_t state = 0x9E3779B97F4A7C15u;
    const auto next = [&state]()
    {
        state ^= state << 13;
        state ^= state >> 7;
        state ^= state << 17;
        return state;
    };
    int damagedLists = 0;
    for (int trial = 0; trial < 3000; ++trial)
    {
        Bytes bytes = base;
        const int edits = 1 + static_cast<int>(next() % 3);
        for (int e = 0; e < edits; ++e)
        {
            // One random number drives the whole edit: the remainder by 4 picks the kind, the bits
            // from 8 up pick the position or the new size, and higher bits supply the byte
            // written.
            const uint64_t r = next();
            switch (r % 4)
            {
            case 0: // a byte changed
                bytes[(r >> 8) % bytes.size()] = static_cast<uint8_t>(r >> 32);
                break;
            case 1: // a small length field value
                // Values from 0 to 23 lie around the header size of 12, so a hit on a length field
                // often gives a length that is just too short or ends inside a neighbouring entry.
                bytes[(r >> 8) % bytes.size()] = static_cast<uint8_t>((r >> 32) % 24);
                break;
            case 2: // cut short
                bytes.resize((r >> 8) % (bytes.size() + 1));
                break;
            default: // stray tail
                bytes.push_back(static_cast<uint8_t>(r >> 16));
                break;
            }
            // Cutting may leave nothing, and the next edit takes a remainder by the size, which
            // would divide by zero.
            if (bytes.empty())
                bytes.push_back(0);
        }
        const Variant list = RawList(bytes);
        const uint32_t count = list.GetCount();
        PackedVariantListReader reader(list);
        // The bound includes the count itself, so the first index past the end is compared too.
        for (uint32_t i = 0; i <= count; ++i)
        {
            Variant a;
            Variant b;
            const SVRESULT ra = list.GetAt(i, a);
            const SVRESULT rb = reader.Next(b);
            // Fatal on the first difference: the trial and index identify the case, and the other
            // trials would only repeat the message.
            ASSERT_EQ(ra, rb) << "trial " << trial << " index " << i;
            ASSERT_EQ(a.GetType(), b.GetType()) << "trial " << trial << " index " << i;
            ASSERT_EQ(DataOf(a), DataOf(b)) << "trial " << trial << " index " << i;
        }
        damagedLists += reader.IsDamaged() ? 1 : 0;
    }
    // Guards the test itself. If the edits became too mild to break the structure, the comparisons
    // above would still pass but would no longer cover damaged lists; more than 100 of the 3000
    // must be damaged.
    EXPECT_GT(damagedLists, 100);
}

} // namespace
