// PurgableObjectCache: a fixed number of expensive reference-counted objects
// built from keys (a bitmap rendered at a destination size, a graphics path
// built from a polyline), so that a renderer builds each object once and
// reuses it while the same key is drawn again.
//
//     PurgableObjectCache<V, Key, KeyInt, GetHandle, Bits, GetBucket>
//       V          the cached class (reference-counted)
//       Key        what the caller passes
//       KeyInt     the key kept in the entries and the index (an integer, an
//                  object key from CacheIdentity.h, or a descriptor)
//       GetHandle  KeyInt (*)(const Key&)
//       Bits, GetBucket  the index's bucket bits and function (HashedList.h)
//
// A lookup (GetEntry) either finds the key's entry or gives the key an
// entry: a never-used one while there is one, else the first entry whose
// object was dropped, else the least recently used one, which is evicted.
// It returns the entry's value slot; when the slot is empty the caller builds
// the object and stores it there:
//
//     RCPtr<LGraphicsPath>& slot = paths.GetEntry(polyline, false);
//     if (!slot)
//         slot = BuildPath(polyline);
//
// The slot serves the key until the entry is given to another key (by a
// later GetEntry), so it must not be kept across lookups.
//
// Owners drop what was not used for a while with a purge pass (RunPurgePass:
// Purge with the purge mark, then the mark becomes the clock), so each pass
// drops what was not used since the previous pass.
//
// The clock counts lookups modulo 2^32; ages and purge tests use unsigned
// and serial-number arithmetic so that a wrap of the clock disturbs neither.
// Use counts stop at 2^32 - 1.
//
// Not synchronised: each cache belongs to one renderer and its thread.
#pragma once

#include "framework/containers/HashedList.h"
#include "framework/objectbase/Exception.h"
#include "framework/objectbase/RefCountedObject.h"

#include <cstdint>
#include <memory>
#include <utility>

namespace SV
{

template <class V, class KeyInt>
class PurgableCacheEntry
{
public:
    PurgableCacheEntry() : key(), value(), stamp(0), useCount(0) {}
    virtual ~PurgableCacheEntry() = default;

    PurgableCacheEntry(const PurgableCacheEntry&) = delete;
    PurgableCacheEntry& operator=(const PurgableCacheEntry&) = delete;

    // True when the entry holds no object.
    virtual bool IsEmpty() const { return value.IsNull(); }

    // Gives the entry to newKey: use count and stamp 0, no object.
    static void Reset(PurgableCacheEntry& entry, const KeyInt& newKey)
    {
        RCPtr<V> old(std::move(entry.value));
        entry.useCount = 0;
        entry.stamp = 0;
        entry.key = newKey;
    } // the old object is released last, with the entry consistent

    // Drops the object and clears the use count and stamp; the key stays.
    static void Drop(PurgableCacheEntry& entry)
    {
        RCPtr<V> old(std::move(entry.value));
        entry.useCount = 0;
        entry.stamp = 0;
    }

    KeyInt key;      // the key the entry serves
    RCPtr<V> value;  // the cached object, or null
    uint32_t stamp;  // the cache clock at the entry's last lookup; 0 after a reset
    uint32_t useCount; // lookups since the last reset, at most 2^32 - 1
};

template <class V, class Key, class KeyInt, KeyInt (*GetHandle)(const Key&), unsigned Bits,
          unsigned (*GetBucket)(const KeyInt&)>
class PurgableObjectCache
{
public:
    using Entry = PurgableCacheEntry<V, KeyInt>;

    static constexpr uint32_t kMaxUseCount = UINT32_MAX;

private:
    static KeyInt GetEntryID(Entry* const& entry) { return entry->key; }

public:
    using Index = HashedList<Entry*, KeyInt, &PurgableObjectCache::GetEntryID, Bits, GetBucket>;

    // A cache of size entries (at least 1), all never used; clock and purge
    // mark 0.
    explicit PurgableObjectCache(int32_t size) : mSize(size)
    {
        if (size < 1)
            SV_THROW_INVALID_ARGUMENT("a cache needs at least one entry",
                                      "SV::PurgableObjectCache::PurgableObjectCache");
        mEntries.reset(new Entry[static_cast<size_t>(size)]);
    }

    // Releases every cached object, then frees the table and the index.
    virtual ~PurgableObjectCache() { mEntries.reset(); }

    PurgableObjectCache(const PurgableObjectCache&) = delete;
    PurgableObjectCache& operator=(const PurgableObjectCache&) = delete;

    // The value slot of key's entry (see the top of this file).  discard on
    // a hit drops the entry's object first; on a miss the entry starts empty
    // anyway.
    RCPtr<V>& GetEntry(const Key& key, bool discard = false)
    {
        const KeyInt handle = GetHandle(key);
        Entry* const none = nullptr;
        Entry* entry = mIndex.Find(handle, none);
        if (entry != nullptr)
        {
            if (discard)
                Entry::Drop(*entry);
        }
        else if (mAssigned != mSize)
        {
            // The next never-used entry.  Counted only once indexed, so a
            // failed index insertion leaves it to the next miss.
            entry = &mEntries[static_cast<size_t>(mAssigned)];
            Entry::Reset(*entry, handle);
            mIndex.Set(entry);
            ++mAssigned;
        }
        else
        {
            entry = ChooseEntryToReuse();
            const KeyInt oldKey = entry->key;
            // Only the entry's own index pair goes (an entry whose indexing
            // failed has none).
            if (mIndex.Find(oldKey, none) == entry)
                mIndex.Remove(oldKey);
            Entry::Reset(*entry, handle);
            mIndex.Set(entry);
        }
        if (entry->useCount != kMaxUseCount)
            ++entry->useCount;
        ++mClock;
        entry->stamp = mClock;
        return entry->value;
    }

    // 0 when an entry has the key (its object is dropped, its use count and
    // stamp become 0, it keeps the key); 1 when none has.  The clock does
    // not move.
    int32_t Invalidate(const Key& key)
    {
        Entry* const none = nullptr;
        Entry* entry = mIndex.Find(GetHandle(key), none);
        if (entry == nullptr)
            return 1;
        Entry::Drop(*entry);
        return 0;
    }

    // Drops the object of every entry whose stamp is older than mark (stamp
    // - mark negative as a signed 32-bit number) and returns how many
    // entries were found older, empty ones included.
    int32_t Purge(uint32_t mark)
    {
        int32_t dropped = 0;
        for (int32_t i = 0; i < mSize; ++i)
        {
            Entry& entry = mEntries[static_cast<size_t>(i)];
            if (static_cast<int32_t>(entry.stamp - mark) < 0)
            {
                Entry::Drop(entry);
                ++dropped;
            }
        }
        return dropped;
    }

    // One purge pass: Purge(purge mark), then the mark becomes the clock.
    int32_t RunPurgePass()
    {
        const int32_t dropped = Purge(mPurgeMark);
        mPurgeMark = mClock;
        return dropped;
    }

    int32_t GetSize() const noexcept { return mSize; }
    uint32_t GetClock() const noexcept { return mClock; }
    uint32_t GetPurgeMark() const noexcept { return mPurgeMark; }
    void SetPurgeMark(uint32_t mark) noexcept { mPurgeMark = mark; }

    // Number of keys in the index.
    int32_t GetKeyedCount() const noexcept { return mIndex.GetCount(); }

    // The entry at a table position (0 to size - 1), for diagnostics.
    const Entry& GetEntryAt(int32_t position) const { return mEntries[CheckedPosition(position)]; }

protected:
    // For tests of long runs: the clock and the entries as a long run would
    // leave them.
    void SetClock(uint32_t clock) noexcept { mClock = clock; }
    Entry& EntryAt(int32_t position) { return mEntries[CheckedPosition(position)]; }

private:
    size_t CheckedPosition(int32_t position) const
    {
        if (position < 0 || position >= mSize)
            SV_THROW_OUT_OF_RANGE("no such entry", "SV::PurgableObjectCache::GetEntryAt");
        return static_cast<size_t>(position);
    }

    // On a full table: the first entry without an object, else the least
    // recently used one (the greatest age, then the smallest use count, then
    // the lowest position).
    Entry* ChooseEntryToReuse()
    {
        int32_t victim = 0;
        uint32_t bestAge = 0;
        uint32_t bestUseCount = kMaxUseCount;
        for (int32_t i = 0; i < mSize; ++i)
        {
            Entry& entry = mEntries[static_cast<size_t>(i)];
            if (entry.IsEmpty())
                return &entry;
            const uint32_t age = mClock - entry.stamp;
            if (age > bestAge || (age == bestAge && entry.useCount < bestUseCount))
            {
                victim = i;
                bestAge = age;
                bestUseCount = entry.useCount;
            }
        }
        return &mEntries[static_cast<size_t>(victim)];
    }

    int32_t mSize;
    uint32_t mClock = 0;
    uint32_t mPurgeMark = 0;
    // Entries 0 to mAssigned - 1 have been given keys; the rest never were.
    int32_t mAssigned = 0;
    std::unique_ptr<Entry[]> mEntries;
    Index mIndex;
};

} // namespace SV
