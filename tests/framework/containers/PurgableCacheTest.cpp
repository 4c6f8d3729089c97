#include "framework/containers/CacheIdentity.h"
#include "framework/containers/PurgableObjectCache.h"
#include "framework/objectbase/RefCountedObject.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <new>
#include <stdexcept>
#include <vector>

namespace SV_TEST_LOCAL
{

using namespace SV;

// A built object; counts how many are alive.
class Built : public LRefCountedObject
{
public:
    explicit Built(int tag) : tag(tag) { ++alive; }
    ~Built() override { --alive; }
    int tag;
    static int alive;
};
int Built::alive = 0;

int32_t Identity(const int32_t& key)
{
    return key;
}

using IntCache = PurgableObjectCache<Built, int32_t, int32_t, &Identity, 8, &GetBits<8, 4, int32_t>>;

// Reaches the clock and the entries as a long run would leave them.
class TestCache : public IntCache
{
public:
    using IntCache::EntryAt;
    using IntCache::IntCache;
    using IntCache::SetClock;
};

// Looks key up and builds its object when the slot is empty; returns the
// object's tag.
int Use(IntCache& cache, int32_t key)
{
    RCPtr<Built>& slot = cache.GetEntry(key, false);
    if (!slot)
        slot = RCPtr<Built>(new Built(key));
    return slot->tag;
}

class PurgableCacheTest : public ::testing::Test
{
protected:
    void TearDown() override { EXPECT_EQ(0, Built::alive); }
};

TEST_F(PurgableCacheTest, RepeatedLookupsHitTheSameEntry)
{
    TestCache cache(4);
    RCPtr<Built>& first = cache.GetEntry(7, false);
    EXPECT_TRUE(first.IsNull());
    RCPtr<Built>& second = cache.GetEntry(7, false);
    EXPECT_EQ(&first, &second);
    EXPECT_TRUE(second.IsNull());
    EXPECT_EQ(2u, cache.GetEntryAt(0).useCount);
    EXPECT_EQ(2u, cache.GetEntryAt(0).stamp);
    EXPECT_EQ(2u, cache.GetClock());
    EXPECT_EQ(1, cache.GetKeyedCount());

    // discard on a hit drops the object; the entry counts anew.
    second = RCPtr<Built>(new Built(7));
    RCPtr<Built>& third = cache.GetEntry(7, true);
    EXPECT_EQ(&first, &third);
    EXPECT_TRUE(third.IsNull());
    EXPECT_EQ(0, Built::alive);
    EXPECT_EQ(1u, cache.GetEntryAt(0).useCount);
    EXPECT_EQ(3u, cache.GetEntryAt(0).stamp);

    // A use count at its largest value stays there.
    cache.EntryAt(0).useCount = UINT32_MAX;
    cache.GetEntry(7, false);
    EXPECT_EQ(UINT32_MAX, cache.GetEntryAt(0).useCount);
}

TEST_F(PurgableCacheTest, AFullTableEvictsTheLeastRecentlyUsed)
{
    IntCache cache(16);
    for (int32_t key = 0; key < 16; ++key)
        Use(cache, key * 16);
    // Everything but key 3 * 16 is used again, so it is the oldest.
    for (int32_t key = 0; key < 16; ++key)
    {
        if (key != 3)
            Use(cache, key * 16);
    }
    EXPECT_EQ(16, Built::alive);
    EXPECT_EQ(1000, Use(cache, 1000));
    EXPECT_EQ(1000, cache.GetEntryAt(3).key);
    EXPECT_EQ(16, Built::alive); // the evicted object went
    EXPECT_EQ(16, cache.GetKeyedCount());
    // The old key is no longer found.
    EXPECT_EQ(1, cache.Invalidate(48));
    // Looking it up again is a miss that evicts the next oldest (key 0).
    EXPECT_TRUE(cache.GetEntry(48, false).IsNull());
    EXPECT_EQ(48, cache.GetEntryAt(0).key);
}

TEST_F(PurgableCacheTest, EqualAgesEvictTheLeastUsedThenTheFirst)
{
    TestCache cache(3);
    Use(cache, 1);
    Use(cache, 2);
    Use(cache, 3);
    cache.SetClock(100);
    for (int32_t position = 0; position < 3; ++position)
        cache.EntryAt(position).stamp = 50;
    cache.EntryAt(0).useCount = 9;
    cache.EntryAt(1).useCount = 4;
    cache.EntryAt(2).useCount = 4;
    Use(cache, 4);
    EXPECT_EQ(4, cache.GetEntryAt(1).key);
    EXPECT_EQ(3, cache.GetEntryAt(2).key);
}

TEST_F(PurgableCacheTest, AgesSurviveAWrapOfTheClock)
{
    TestCache cache(2);
    cache.SetClock(UINT32_MAX - 2);
    Use(cache, 1); // stamp 2^32 - 2
    cache.SetClock(0);
    Use(cache, 2); // stamp 1
    cache.SetClock(2);
    // Ages 4 and 1: entry 0 is older although its stamp is larger.
    Use(cache, 3);
    EXPECT_EQ(3, cache.GetEntryAt(0).key);
    EXPECT_EQ(2, cache.GetEntryAt(1).key);
}

TEST_F(PurgableCacheTest, InvalidateEmptiesTheEntryButKeepsItsKey)
{
    IntCache cache(2);
    Use(cache, 10);
    Use(cache, 20);
    const uint32_t clock = cache.GetClock();
    EXPECT_EQ(1, cache.Invalidate(30));
    EXPECT_EQ(clock, cache.GetClock());
    EXPECT_EQ(2, Built::alive);

    EXPECT_EQ(0, cache.Invalidate(20));
    EXPECT_EQ(1, Built::alive);
    EXPECT_EQ(clock, cache.GetClock());
    EXPECT_EQ(20, cache.GetEntryAt(1).key);
    EXPECT_EQ(0u, cache.GetEntryAt(1).stamp);
    EXPECT_EQ(0u, cache.GetEntryAt(1).useCount);
    // Still a hit, with an empty slot.
    EXPECT_TRUE(cache.GetEntry(20, false).IsNull());
    EXPECT_EQ(20, cache.GetEntryAt(1).key);

    // A miss on the full table takes the first empty entry, though entry 0
    // is older; 20 loses its entry.
    EXPECT_EQ(30, Use(cache, 30));
    EXPECT_EQ(30, cache.GetEntryAt(1).key);
    EXPECT_EQ(10, cache.GetEntryAt(0).key);
    EXPECT_EQ(1, cache.Invalidate(20));
}

TEST_F(PurgableCacheTest, PurgePassesDropWhatWasNotUsedSinceThePreviousPass)
{
    IntCache cache(4);
    Use(cache, 1);
    Use(cache, 2);
    Use(cache, 3);
    // The first pass (mark 0) drops nothing.
    EXPECT_EQ(0, cache.RunPurgePass());
    EXPECT_EQ(3, Built::alive);
    EXPECT_EQ(3u, cache.GetPurgeMark());

    Use(cache, 2);
    Use(cache, 4); // takes the never-used fourth entry
    // Stamps 1, 4, 3, 5 against mark 3: only the entry of key 1 is older
    // than the mark (key 3, stamped at the mark, was the last use before
    // the previous pass and stays).
    EXPECT_EQ(1, cache.RunPurgePass());
    EXPECT_EQ(3, Built::alive);
    EXPECT_EQ(5u, cache.GetPurgeMark());

    // Nothing used since: the next pass drops everything older than 5.
    Use(cache, 4);
    EXPECT_EQ(3, cache.RunPurgePass());
    EXPECT_EQ(1, Built::alive);
    EXPECT_EQ(4, Use(cache, 4));
    EXPECT_EQ(1, Built::alive);
    // A hit on the emptied entry, which kept its key.
    EXPECT_TRUE(cache.GetEntry(1, false).IsNull());
    EXPECT_EQ(1, cache.GetEntryAt(0).key);
}

TEST_F(PurgableCacheTest, DestroyingTheCacheReleasesEveryObject)
{
    {
        IntCache cache(8);
        for (int32_t key = 0; key < 20; ++key)
            Use(cache, key);
        EXPECT_EQ(8, Built::alive);
    }
    EXPECT_EQ(0, Built::alive);
    EXPECT_THROW(IntCache(0), std::invalid_argument);
}

// ---------------------------------------------------------------------------
// Keys made from object addresses.

class Shape : public CacheIdentity
{
public:
    int points = 0;
};

CacheObjectKey ShapeHandle(const Shape& shape)
{
    return GetCacheObjectKey(shape);
}

using ShapeCache = PurgableObjectCache<Built, Shape, CacheObjectKey, &ShapeHandle, 8, &GetCacheObjectKeyBits>;

TEST_F(PurgableCacheTest, ANewObjectAtAReusedAddressIsAMiss)
{
    ShapeCache cache(4);
    alignas(Shape) unsigned char storage[sizeof(Shape)];

    Shape* first = new (storage) Shape();
    cache.GetEntry(*first) = RCPtr<Built>(new Built(1));
    EXPECT_EQ(1, cache.GetEntry(*first)->tag);
    first->~Shape();

    Shape* second = new (storage) Shape();
    ASSERT_EQ(static_cast<void*>(first), static_cast<void*>(second));
    EXPECT_TRUE(cache.GetEntry(*second).IsNull());
    EXPECT_EQ(2, cache.GetKeyedCount());
    second->~Shape();

    // A copy is another object; a changed object no longer finds what was
    // built from its old content.
    Shape shape;
    cache.GetEntry(shape) = RCPtr<Built>(new Built(3));
    const Shape copy(shape);
    EXPECT_TRUE(cache.GetEntry(copy).IsNull());
    EXPECT_EQ(3, cache.GetEntry(shape)->tag);
    shape.RenewCacheSerial();
    EXPECT_TRUE(cache.GetEntry(shape).IsNull());
}

TEST_F(PurgableCacheTest, KeysBucketByAddressBits4To11)
{
    CacheObjectKey key{0xABCD1230u, 99};
    EXPECT_EQ(0x23u, GetCacheObjectKeyBits(key));
    key.serial = 100;
    EXPECT_EQ(0x23u, GetCacheObjectKeyBits(key));
}

// A key that holds a reference: the bitmap descriptor of the GDI cache.
class Bitmap : public LRefCountedObject
{
};

struct BitmapDescriptor
{
    ConstRCPtr<Bitmap> bitmap;
    int32_t width = 0;
    int32_t height = 0;

    bool operator==(const BitmapDescriptor& other) const
    {
        return bitmap == other.bitmap && width == other.width && height == other.height;
    }
    static BitmapDescriptor GetSelf(const BitmapDescriptor& d) { return d; }
    static unsigned GetHashBits(const BitmapDescriptor& d)
    {
        return GetBits<8, 4, uintptr_t>(reinterpret_cast<uintptr_t>(d.bitmap.Get()));
    }
};

using BitmapCache = PurgableObjectCache<Built, BitmapDescriptor, BitmapDescriptor, &BitmapDescriptor::GetSelf, 8,
                                        &BitmapDescriptor::GetHashBits>;

TEST_F(PurgableCacheTest, DescriptorKeysHoldTheirBitmapWhileKeyed)
{
    RCPtr<Bitmap> a(new Bitmap());
    RCPtr<Bitmap> b(new Bitmap());
    {
        BitmapCache cache(2);
        cache.GetEntry({a, 10, 20}) = RCPtr<Built>(new Built(1));
        cache.GetEntry({a, 11, 20}) = RCPtr<Built>(new Built(2));
        EXPECT_EQ(2, cache.GetKeyedCount());
        EXPECT_EQ(1, cache.GetEntry({a, 10, 20})->tag);
        // Two entries, each key held by the entry and its index pair.
        EXPECT_EQ(5, a->GetRefCount());

        // Evicting both gives their references back.
        cache.GetEntry({b, 10, 20}) = RCPtr<Built>(new Built(3));
        cache.GetEntry({b, 10, 21}) = RCPtr<Built>(new Built(4));
        EXPECT_EQ(1, a->GetRefCount());
        EXPECT_EQ(5, b->GetRefCount());
    }
    EXPECT_EQ(1, b->GetRefCount());
}

} // namespace
