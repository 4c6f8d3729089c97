// HashedList: the framework's fixed-size hash table.
//
// It maps a key to exactly one value, and the key is always computed from the
// value (GetKey), so a value carries its own key.  The table has 2^Bits
// buckets and never grows or rehashes; each bucket is an owning list
// (RCPtrArray) of reference-counted key/value pairs (LPair), searched
// linearly from the pair added last to the pair added first.
//
//     HashedList<V, K, GetKey, Bits, GetBucket>
//       V          the stored value type (copied into the pair)
//       K          the key type; two keys are the same when K's == says so
//       GetKey     K (*)(const V&): the key of a value
//       Bits       bucket bits (8 everywhere: 256 buckets)
//       GetBucket  unsigned (*)(const K&): the bucket of a key; only its low
//                  Bits bits are used
//
// Integer keys take their bucket from GetBits<Bits, Shift, K>: Bits bits of
// the key from bit Shift on.  Keys that are object addresses (uintptr_t) use
// bits 4 to 11, skipping the low bits that alignment keeps equal.
//
// Each pair is referenced only by its bucket: removing it destroys it and
// releases what its key and value hold.  Within a bucket the pairs keep the
// order in which they were added; a removal closes the gap.  The text of a
// pair (ToString) is the run-time name of the key type ("int", "long").
//
// A reference returned by Find points into the stored pair and is valid only
// until that key is set again or removed, or the table is emptied.
//
// Not synchronised: a table is used by the thread of its owner.
#pragma once

#include "framework/containers/Pair.h"
#include "framework/containers/RCPtrArray.h"
#include "framework/objectbase/Exception.h"
#include "framework/objectbase/RefCountedObject.h"
#include "framework/objectbase/String.h"

#include <cstdint>
#include <type_traits>
#include <typeinfo>

namespace SV
{

// Bits bits of an integer key from bit Shift on: the bucket of the key.  The
// key is read as unsigned, so a negative key gives the same bits as its
// two's-complement pattern (-16 with Shift 4 gives 0xFF).
template <unsigned Bits, unsigned Shift, class K>
constexpr unsigned GetBits(const K& key) noexcept
{
    static_assert(std::is_integral_v<K>, "GetBits reads integer keys");
    static_assert(Bits >= 1 && Bits <= 16 && Shift + Bits <= sizeof(K) * 8, "bucket bits must lie inside the key");
    using Unsigned = std::make_unsigned_t<K>;
    return static_cast<unsigned>((static_cast<Unsigned>(key) >> Shift) & ((1u << Bits) - 1u));
}

// The interface of every hash list.
template <class V, class K>
class IHashedList
{
public:
    virtual ~IHashedList() = default;

    // Number of pairs in all buckets.
    virtual int32_t GetCount() const = 0;
    // Removes and releases every pair.
    virtual void RemoveAll() = 0;
    // Stores value under its key: true when a new pair was added, false when
    // the key's pair already existed and now holds a copy of value.
    virtual bool Set(const V& value) = 0;
    // The value stored under key, or fallback itself when there is none.
    virtual const V& Find(const K& key, const V& fallback) const = 0;
    // Removes the key's pair: true when there was one.
    virtual bool Remove(const K& key) = 0;

protected:
    IHashedList() = default;
    IHashedList(const IHashedList&) = default;
    IHashedList& operator=(const IHashedList&) = default;
};

template <class V, class K, K (*GetKey)(const V&), unsigned Bits, unsigned (*GetBucket)(const K&)>
class HashedList : public IHashedList<V, K>
{
    static_assert(Bits >= 1 && Bits <= 16, "a hash list has 2 to 65536 buckets");

    // The text of every pair: the run-time name of the key type.
    static WideString KeyToString(const K&) { return WideString(GetTypeName(typeid(K)).c_str()); }

public:
    using ValueType = V;
    using KeyType = K;
    // One bucket item: a copy of the key (first) and of the value (second).
    using PairType = LPair<K, V, &HashedList::KeyToString, LTaggableObject>;
    using Bucket = RCPtrArray<PairType, 1, 0>;

    static constexpr unsigned kBucketCount = 1u << Bits;

    HashedList() = default;
    ~HashedList() override = default;

    // Pairs are owned by one table only.
    HashedList(const HashedList&) = delete;
    HashedList& operator=(const HashedList&) = delete;

    int32_t GetCount() const override { return mCount; }

    // Empties every bucket, bucket 0 first, then sets the count to 0.
    void RemoveAll() override
    {
        for (unsigned i = 0; i < kBucketCount; ++i)
            mBuckets[i].SetCount(0);
        mCount = 0;
    }

    // An existing pair keeps its place and takes a copy of value (a counted
    // value is referenced before the old one is released); otherwise a new
    // pair is appended to its bucket.  When the new pair cannot be made the
    // exception goes on and nothing has changed.
    bool Set(const V& value) override
    {
        const K key = GetKey(value);
        Bucket& bucket = BucketOf(key);
        const int index = IndexIn(bucket, key);
        if (index >= 0)
        {
            Slots(bucket)[index]->second = value;
            return false;
        }
        RCPtr<PairType> pair = PairType::Create(key, value);
        if (bucket.AddItem(pair) < 0)
            SV_THROW_BAD_ALLOC();
        ++mCount;
        return true;
    }

    const V& Find(const K& key, const V& fallback) const override
    {
        const Bucket& bucket = BucketOf(key);
        const int index = IndexIn(bucket, key);
        if (index < 0)
            return fallback;
        return Slots(bucket)[index]->second;
    }

    // The pair leaves the table (and the count drops) before it is
    // released, so code run by its release finds the table consistent.
    bool Remove(const K& key) override
    {
        Bucket& bucket = BucketOf(key);
        const int index = IndexIn(bucket, key);
        if (index < 0)
            return false;
        RCPtr<PairType> removed;
        bucket.RemoveItem(static_cast<unsigned>(index), removed);
        --mCount;
        return true;
    }

    // The bucket of a key, and a bucket by number (below kBucketCount), for
    // diagnostics and tests.
    static unsigned GetBucketIndex(const K& key) { return GetBucket(key) & (kBucketCount - 1u); }
    const Bucket& GetBucketAt(unsigned index) const { return mBuckets[index & (kBucketCount - 1u)]; }

private:
    Bucket& BucketOf(const K& key) { return mBuckets[GetBucketIndex(key)]; }
    const Bucket& BucketOf(const K& key) const { return mBuckets[GetBucketIndex(key)]; }

    static RCPtr<PairType>* Slots(const Bucket& bucket)
    {
        return const_cast<Bucket&>(bucket).GetData();
    }

    // The index of the key's pair in bucket, searched from the last pair to
    // the first; -1 when absent.
    static int IndexIn(const Bucket& bucket, const K& key)
    {
        const int count = bucket.GetCount();
        if (count == 0)
            return -1;
        RCPtr<PairType>* slots = Slots(bucket);
        for (int i = count - 1; i >= 0; --i)
        {
            if (slots[i]->first == key)
                return i;
        }
        return -1;
    }

    int32_t mCount = 0;
    Bucket mBuckets[kBucketCount];
};

} // namespace SV
