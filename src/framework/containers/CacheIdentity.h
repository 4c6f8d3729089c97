// Keys for caches that keep what was built from a particular object (a
// display list or graphics path built from a polyline, a texture built from
// an image).
//
// An object's address alone is not a safe key: once the object is destroyed
// a new one may be made at the same address, and a lookup by address would
// hand out what was built for the old one.  CacheObjectKey therefore pairs
// the address (which spreads the keys over the buckets, bits 4 to 11) with
// the object's cache serial, a number that no other object of the process
// ever has.  A class whose objects serve as cache keys derives from
// CacheIdentity:
//
//     class PolylineF : public CacheIdentity { ... };
//     static CacheObjectKey GetHandle(const PolylineF& p) { return GetCacheObjectKey(p); }
//     PurgableObjectCache<LGLDisplayList, PolylineF, CacheObjectKey, &GetHandle, 8,
//                         &GetCacheObjectKeyBits> lists(256);
//
// A copy is a new object with a serial of its own, and so is an object that
// is assigned to.  An object whose content changes in place calls
// RenewCacheSerial so that what was built from the old content is no longer
// found.
#pragma once

#include "framework/containers/HashedList.h"

#include <atomic>
#include <cstdint>
#include <memory>

namespace SV
{

struct CacheObjectKey
{
    uintptr_t address = 0;
    uint64_t serial = 0;

    bool operator==(const CacheObjectKey& other) const noexcept
    {
        return address == other.address && serial == other.serial;
    }
    bool operator!=(const CacheObjectKey& other) const noexcept { return !(*this == other); }
};

// The bucket of an object key: bits 4 to 11 of the address.
inline unsigned GetCacheObjectKeyBits(const CacheObjectKey& key) noexcept
{
    return GetBits<8, 4, uintptr_t>(key.address);
}

class CacheIdentity
{
public:
    CacheIdentity() noexcept : mSerial(NextSerial()) {}
    CacheIdentity(const CacheIdentity&) noexcept : mSerial(NextSerial()) {}
    CacheIdentity& operator=(const CacheIdentity&) noexcept
    {
        mSerial = NextSerial();
        return *this;
    }

    uint64_t GetCacheSerial() const noexcept { return mSerial; }

    // The content changed: later lookups no longer find what was cached for
    // this object.
    void RenewCacheSerial() noexcept { mSerial = NextSerial(); }

    // A number never handed out before in this process (from 1 up; 64 bits
    // do not wrap in the life of a process).  Any thread.
    static uint64_t NextSerial() noexcept
    {
        static std::atomic<uint64_t> last{0};
        return last.fetch_add(1, std::memory_order_relaxed) + 1;
    }

protected:
    ~CacheIdentity() = default;

private:
    uint64_t mSerial;
};

// The cache key of an object derived from CacheIdentity.
template <class T>
CacheObjectKey GetCacheObjectKey(const T& object) noexcept
{
    return CacheObjectKey{reinterpret_cast<uintptr_t>(std::addressof(object)), object.GetCacheSerial()};
}

// The address of an object as a key, for objects that cannot be replaced at
// the same address while the key is in use (the table holds a reference on
// them, as the pointer map does).
inline uintptr_t GetAddressKey(const void* object) noexcept
{
    return reinterpret_cast<uintptr_t>(object);
}

} // namespace SV
