// RCPtrMap<K, V, Bits>: maps a reference-counted key object, by identity, to
// a reference-counted value object (the program's font map from LFont to
// LFontFileInfo).
//
// It is a hash list (HashedList.h) whose values are counted pointers to user
// pairs (key object, value object) and whose key is the address of the key
// object's LRefCountedObject part, a uintptr_t; the bucket is bits 4 to 11 of
// that address.  Keys are the same when they are the same object; equal
// contents do not matter.  A null key is an ordinary key with address 0.
//
// Each association is two objects: the user pair, which holds one reference
// to the key and one to the value, and the hash list's bucket pair (address,
// counted pointer to the user pair).  Because the user pair keeps its key
// object alive, no other object can take the key's address while the
// association exists.
//
// Get and Find answer an absent key with a process-wide null pointer
// (EmptyRCPtr.h), the same one for every absent key; the references they
// return are read-only and point into the stored pair, valid until that key
// is set again or removed or the map is emptied.  Storing goes only through
// Set.
//
// Not synchronised.
#pragma once

#include "framework/containers/EmptyRCPtr.h"
#include "framework/containers/HashedList.h"
#include "framework/containers/Pair.h"
#include "framework/objectbase/RefCountedObject.h"
#include "framework/objectbase/String.h"

#include <cstdint>

namespace SV
{

struct RCPtrHalfMapHelper
{
    // The key of a pointer to a user pair: the address GetFirst gives (0 for
    // a null pair or a null first member).
    template <class PairType, const LRefCountedObject* (*GetFirst)(const RCPtr<PairType>&)>
    static uintptr_t GetKey(const RCPtr<PairType>& pair) noexcept
    {
        return reinterpret_cast<uintptr_t>(GetFirst(pair));
    }

    // (key >> 4), Bits bits.
    template <unsigned Bits>
    static unsigned GetHandleBits(const uintptr_t& key) noexcept
    {
        return GetBits<Bits, 4, uintptr_t>(key);
    }

    // The address that identifies a key object: that of its
    // LRefCountedObject part, 0 for null.
    template <class T>
    static uintptr_t AddressOf(const ConstRCPtr<T>& key) noexcept
    {
        return reinterpret_cast<uintptr_t>(static_cast<const LRefCountedObject*>(key.Get()));
    }
};

// The hash list of pointers to user pairs, keyed by the address of the pair's
// first object.
template <class PairType, const LRefCountedObject* (*GetFirst)(const RCPtr<PairType>&), unsigned Bits = 8>
class RCPtrHalfMap
    : public HashedList<RCPtr<PairType>, uintptr_t, &RCPtrHalfMapHelper::GetKey<PairType, GetFirst>, Bits,
                        &RCPtrHalfMapHelper::GetHandleBits<Bits>>
{
    using Base = HashedList<RCPtr<PairType>, uintptr_t, &RCPtrHalfMapHelper::GetKey<PairType, GetFirst>, Bits,
                            &RCPtrHalfMapHelper::GetHandleBits<Bits>>;

public:
    using Base::Find;
    using Base::Remove;

    RCPtrHalfMap() = default;
    ~RCPtrHalfMap() override = default;

    // The stored pointer to the pair whose first object is key, or the
    // shared null pointer.
    template <class T>
    const RCPtr<PairType>& Find(const ConstRCPtr<T>& key) const
    {
        return Base::Find(RCPtrHalfMapHelper::AddressOf(key), EmptyRCPtr<PairType>());
    }

    // Removes (and releases) the pair whose first object is key: true when
    // there was one.
    template <class T>
    bool Remove(const ConstRCPtr<T>& key)
    {
        return Base::Remove(RCPtrHalfMapHelper::AddressOf(key));
    }
};

namespace Detail
{
template <class K, class V>
struct RCPtrMapTypes
{
    // The text of a user pair: the key object's own text, empty for null.
    static WideString KeyText(const ConstRCPtr<K>& key)
    {
        if (!key)
            return WideString();
        return key->ToString();
    }

    using UserPair = LPair<ConstRCPtr<K>, RCPtr<V>, &RCPtrMapTypes::KeyText, LTaggableObject>;

    static const LRefCountedObject* GetFirstObject(const RCPtr<UserPair>& pair) noexcept
    {
        if (!pair)
            return nullptr;
        return static_cast<const LRefCountedObject*>(pair->first.Get());
    }
};
} // namespace Detail

template <class K, class V, unsigned Bits = 8>
class RCPtrMap : public RCPtrHalfMap<typename Detail::RCPtrMapTypes<K, V>::UserPair,
                                     &Detail::RCPtrMapTypes<K, V>::GetFirstObject, Bits>
{
    using Types = Detail::RCPtrMapTypes<K, V>;
    using Base = RCPtrHalfMap<typename Types::UserPair, &Types::GetFirstObject, Bits>;

public:
    using UserPair = typename Types::UserPair;

    using Base::Find;
    using Base::Remove;
    using Base::Set;

    RCPtrMap() = default;
    ~RCPtrMap() override = default;

    // The value stored for key (a reference to the member inside the pair),
    // or the shared null pointer.
    const RCPtr<V>& Get(const ConstRCPtr<K>& key) const
    {
        const RCPtr<UserPair>& pair = Base::Find(key);
        if (!pair)
            return EmptyRCPtr<V>();
        return pair->second;
    }

    // Stores a new pair (key, value): true when key had no pair, false when
    // its pair was replaced (the new one referenced first, the old one then
    // released).
    bool Set(const ConstRCPtr<K>& key, const RCPtr<V>& value)
    {
        RCPtr<UserPair> pair = UserPair::Create(key, value);
        return Base::Set(pair);
    }
};

} // namespace SV
