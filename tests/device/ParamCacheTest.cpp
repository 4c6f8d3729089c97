// The parameter value cache: plain entries, nested (qualified) entries, the
// index checks and the change hook.
#include "device/DeviceTestSupport.h"
#include "device/ParamCache.h"

#include <gtest/gtest.h>

#include <vector>

namespace SV_TEST_LOCAL
{

using DeviceTest::Bytes;
using DeviceTest::BytesOf;
using DeviceTest::ExternalBytes;

// Counts the change hook's calls and what they carried.
class CountingCache : public LParamCache
{
public:
    static SV::RCPtr<CountingCache> Create(uint32_t count)
    {
        return SV::RCPtr<CountingCache>(new CountingCache(count));
    }

    SV::SVRESULT OnParamValueChanged(uint32_t index, const SV::Variant& value) override
    {
        hooks.push_back(index);
        lastHookValue = value;
        return LParamCache::OnParamValueChanged(index, value);
    }

    std::vector<uint32_t> hooks;
    SV::Variant lastHookValue;

protected:
    explicit CountingCache(uint32_t count) : LParamCache(count) {}
};


SV::ParamDescriptor Qualified(int32_t index, const SV::Variant& qualifier)
{
    return SV::ParamDescriptor(index, qualifier);
}

SV::Variant Key(int32_t key)
{
    return SV::Variant(key);
}

SV::Variant KeyPath(std::vector<SV::Variant> keys)
{
    SV::Variant path;
    path.SetList(keys.data(), static_cast<uint32_t>(keys.size()));
    return path;
}

TEST(ParamCache, IndexIsCheckedAsUnsigned)
{
    SV::RCPtr<LParamCache> cache = LParamCache::Create(LParamCache::DeviceParamCount);
    EXPECT_EQ(cache->GetCount(), 9022u);
    ASSERT_EQ(cache->SetParamValue(SV::ParamDescriptor(9021), Bytes({5}), false), 0);

    SV::Variant out = Bytes({1});
    EXPECT_EQ(cache->GetParamValue(SV::ParamDescriptor(9021), out), 0);
    EXPECT_EQ(BytesOf(out), (std::vector<uint8_t>{5}));

    for (int32_t index : {9022, -1, INT32_MIN, INT32_MAX})
    {
        SCOPED_TRACE(index);
        out = Bytes({1});
        EXPECT_EQ(cache->GetParamValue(SV::ParamDescriptor(index), out), -1);
        EXPECT_TRUE(out.IsEmpty());
        EXPECT_EQ(cache->SetParamValue(SV::ParamDescriptor(index), Bytes({1}), true), -1);
    }
    // An entry never written reads as empty.
    EXPECT_EQ(cache->GetParamValue(SV::ParamDescriptor(0), out), 0);
    EXPECT_TRUE(out.IsEmpty());
}

TEST(ParamCache, PlainWritesCompareFirstAndCallTheHookOncePerChange)
{
    SV::RCPtr<CountingCache> cache = CountingCache::Create(4);
    EXPECT_EQ(cache->SetParamValue(SV::ParamDescriptor(2), Bytes({9}), true), 0);
    EXPECT_EQ(cache->SetParamValue(SV::ParamDescriptor(2), Bytes({9}), true), 1);
    // The same byte in another type is a change.
    EXPECT_EQ(cache->SetParamValue(SV::ParamDescriptor(2), SV::Variant(static_cast<uint8_t>(9)), true), 0);
    // Without notify no hook runs.
    EXPECT_EQ(cache->SetParamValue(SV::ParamDescriptor(2), Bytes({10}), false), 0);
    EXPECT_EQ(cache->hooks, (std::vector<uint32_t>{2, 2}));

    SV::Variant out;
    EXPECT_EQ(cache->GetParamValue(SV::ParamDescriptor(2), out), 0);
    EXPECT_EQ(BytesOf(out), (std::vector<uint8_t>{10}));
}

// An entry never refers to the writer's bytes: an external buffer (types 12
// and 13) is kept as an owned copy, so changing or freeing the writer's
// bytes afterwards leaves the entry and the hook's value as they were.
TEST(ParamCache, AnExternalBufferIsStoredAsAnOwnedCopy)
{
    for (const bool constant : {false, true})
    {
        SCOPED_TRACE(constant ? "type 13" : "type 12");
        SV::RCPtr<CountingCache> cache = CountingCache::Create(4);
        auto* bytes = new uint8_t[3]{1, 2, 3};
        ASSERT_EQ(cache->SetParamValue(SV::ParamDescriptor(1), ExternalBytes(bytes, 3, constant), true), 0);

        bytes[0] = 0x55;
        SV::Variant out;
        ASSERT_EQ(cache->GetParamValue(SV::ParamDescriptor(1), out), 0);
        EXPECT_EQ(out.GetType(), SV::VariantType::Buffer);
        EXPECT_EQ(BytesOf(out), (std::vector<uint8_t>{1, 2, 3}));
        EXPECT_EQ(BytesOf(cache->lastHookValue), (std::vector<uint8_t>{1, 2, 3}));

        // The same bytes again are no change; new bytes are.
        bytes[0] = 1;
        EXPECT_EQ(cache->SetParamValue(SV::ParamDescriptor(1), ExternalBytes(bytes, 3, constant), true), 1);
        EXPECT_EQ(cache->SetParamValue(SV::ParamDescriptor(1), Bytes({1, 2, 3}), true), 1);
        bytes[2] = 4;
        EXPECT_EQ(cache->SetParamValue(SV::ParamDescriptor(1), ExternalBytes(bytes, 3, constant), true), 0);
        EXPECT_EQ(cache->hooks, (std::vector<uint32_t>{1, 1}));

        // The writer's bytes go away; the entry stays readable.
        delete[] bytes;
        ASSERT_EQ(cache->GetParamValue(SV::ParamDescriptor(1), out), 0);
        EXPECT_EQ(BytesOf(out), (std::vector<uint8_t>{1, 2, 4}));
    }
}

TEST(ParamCache, OneKeyQualifierStoresAndRemovesANestedEntry)
{
    SV::RCPtr<CountingCache> cache = CountingCache::Create(8);
    const SV::ParamDescriptor keyed = Qualified(3, Key(11));

    EXPECT_EQ(cache->SetParamValue(keyed, Bytes({4}), true), 0);
    SV::Variant stored;
    ASSERT_EQ(cache->GetParamValue(SV::ParamDescriptor(3), stored), 0);
    ASSERT_EQ(stored.GetType(), SV::VariantType::List);
    SV::ParamValues list(stored);
    ASSERT_EQ(list.GetCount(), 1u);
    SV::Variant value;
    SV::Variant qualifier;
    int32_t id = 0;
    ASSERT_EQ(list.GetAt(0, value, id, qualifier), 0);
    EXPECT_EQ(id, 3);
    EXPECT_EQ(qualifier, Key(11));
    EXPECT_EQ(BytesOf(value), (std::vector<uint8_t>{4}));
    EXPECT_EQ(cache->lastHookValue, stored) << "the hook sees the new stored value";

    SV::Variant read;
    EXPECT_EQ(cache->GetParamValue(keyed, read), 0);
    EXPECT_EQ(BytesOf(read), (std::vector<uint8_t>{4}));
    EXPECT_EQ(cache->GetParamValue(Qualified(3, Key(12)), read), 1) << "another key";
    EXPECT_TRUE(read.IsEmpty());

    EXPECT_EQ(cache->SetParamValue(keyed, Bytes({4}), true), 1);
    EXPECT_EQ(cache->SetParamValue(keyed, SV::Variant(), true), 0) << "an empty value removes the entry";
    EXPECT_EQ(cache->SetParamValue(keyed, SV::Variant(), true), 1);
    EXPECT_EQ(cache->hooks.size(), 2u);
    EXPECT_EQ(cache->GetParamValue(keyed, read), 1);
}

TEST(ParamCache, KeyPathsNestLists)
{
    SV::RCPtr<LParamCache> cache = LParamCache::Create(8);
    const SV::ParamDescriptor deep = Qualified(5, KeyPath({Key(1), Key(2)}));
    const SV::ParamDescriptor sibling = Qualified(5, KeyPath({Key(1), Key(3)}));
    EXPECT_EQ(cache->SetParamValue(deep, Bytes({20}), false), 0);
    EXPECT_EQ(cache->SetParamValue(sibling, Bytes({30}), false), 0);

    SV::Variant read;
    EXPECT_EQ(cache->GetParamValue(deep, read), 0);
    EXPECT_EQ(BytesOf(read), (std::vector<uint8_t>{20}));
    EXPECT_EQ(cache->GetParamValue(sibling, read), 0);
    EXPECT_EQ(BytesOf(read), (std::vector<uint8_t>{30}));

    // The outer level holds one list under key 1.
    SV::Variant inner;
    EXPECT_EQ(cache->GetParamValue(Qualified(5, Key(1)), inner), 0);
    EXPECT_EQ(SV::ParamValues(inner).GetCount(), 2u);
}

TEST(ParamCache, UnusableQualifiersAreRefusedAndChangeNothing)
{
    SV::RCPtr<LParamCache> cache = LParamCache::Create(8);
    uint8_t external[1] = {1};
    const ExternalBytes externalKey(external, 1);
    ASSERT_EQ(SV::Variant(externalKey).GetType(), SV::VariantType::ExternalBuffer);

    const std::vector<SV::Variant> qualifiers = {
        KeyPath({}),                        // a list without keys
        KeyPath({Key(1), SV::Variant()}),   // an empty key
        externalKey,                        // an external buffer as the qualifier
    };
    for (size_t i = 0; i < qualifiers.size(); ++i)
    {
        SCOPED_TRACE(i);
        // A well-formed list is kept as it was...
        ASSERT_EQ(cache->SetParamValue(Qualified(1, Key(7)), Bytes({1}), false), 0);
        SV::Variant before;
        cache->GetParamValue(SV::ParamDescriptor(1), before);
        EXPECT_EQ(cache->SetParamValue(Qualified(1, qualifiers[i]), Bytes({2}), true), -1);
        SV::Variant after;
        cache->GetParamValue(SV::ParamDescriptor(1), after);
        EXPECT_EQ(after, before);
        SV::Variant read;
        EXPECT_EQ(cache->GetParamValue(Qualified(1, qualifiers[i]), read), -1);

        // ...and so is a plain value.
        ASSERT_GE(cache->SetParamValue(SV::ParamDescriptor(2), Bytes({42}), false), 0);
        EXPECT_EQ(cache->SetParamValue(Qualified(2, qualifiers[i]), Bytes({2}), true), -1);
        cache->GetParamValue(SV::ParamDescriptor(2), after);
        EXPECT_EQ(BytesOf(after), (std::vector<uint8_t>{42}));
        ASSERT_EQ(cache->SetParamValue(SV::ParamDescriptor(1), SV::Variant(), false), 0);
    }
}

// A nested write that fails, or has nothing to do, never empties a stored
// plain value; a nested write that succeeds replaces it by the new list.
TEST(ParamCache, NestedWriteOnAPlainValueKeepsItUnlessItSucceeds)
{
    SV::RCPtr<LParamCache> cache = LParamCache::Create(4);
    ASSERT_EQ(cache->SetParamValue(SV::ParamDescriptor(0), Bytes({42}), false), 0);

    EXPECT_EQ(cache->SetParamValue(Qualified(0, Key(1)), SV::Variant(), true), 1) << "nothing to remove";
    SV::Variant stored;
    cache->GetParamValue(SV::ParamDescriptor(0), stored);
    EXPECT_EQ(BytesOf(stored), (std::vector<uint8_t>{42}));

    // A qualified read of a plain value is refused.
    SV::Variant read;
    EXPECT_EQ(cache->GetParamValue(Qualified(0, Key(1)), read), -1);

    EXPECT_EQ(cache->SetParamValue(Qualified(0, Key(1)), Bytes({3}), true), 0);
    cache->GetParamValue(SV::ParamDescriptor(0), stored);
    EXPECT_EQ(stored.GetType(), SV::VariantType::List);
    EXPECT_EQ(cache->GetParamValue(Qualified(0, Key(1)), read), 0);
    EXPECT_EQ(BytesOf(read), (std::vector<uint8_t>{3}));
}

} // namespace
