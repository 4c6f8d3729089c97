// LParamCache: the current value of every device parameter, one Variant per
// parameter index (the id's offset from the root module's first id).
//
// The engine creates the cache with 9,022 entries and hands it to the root
// module, its only reader and writer on the value road: the root fills it
// with the defaults when it attaches, compares and stores every change, and
// serves every read from it while it is offline.
//
// A descriptor addresses an entry by the index in its ParamID field.  An
// empty qualifier addresses the whole value (a byte buffer in this program);
// a non-empty qualifier addresses a value nested in ParamValues lists stored
// as the entry: a list qualifier is a path of keys, outermost first, any
// other qualifier a path of one key, and each level holds the next under
// (index, key).
//
// Thread safety: every access holds the cache's spin lock for the duration
// of the operation; the lock is never held across two operations.  The
// change hook runs under the lock and must not call back into the cache.
#pragma once

#include "framework/objectbase/Locks.h"
#include "framework/objectbase/ParamRecords.h"
#include "framework/objectbase/RefCountedObject.h"
#include "framework/objectbase/Variant.h"

#include <cstdint>
#include <memory>

class LParamCache : public virtual SV::LRefCountedObject
{
public:
    // The number of entries the engine creates: one per device parameter.
    static constexpr uint32_t DeviceParamCount = 9022;

    // A new cache of count empty entries, held by the only reference.
    static SV::RCPtr<LParamCache> Create(uint32_t count);

    // Stores a deep copy of value at the descriptor's index: the entry never
    // refers to the caller's bytes (an external buffer, type 12 or 13, is
    // kept as an owned buffer of its bytes, and compared in that form).  0
    // when the stored value changed (the change hook ran when notify is
    // set), 1 when it was equal already (nothing written), -1 for an index
    // at or past the count, an unusable qualifier or a nested list that
    // cannot be read.  A write that gives 1 or -1 leaves the stored value
    // exactly as it was.  An empty value under a qualifier removes that
    // nested entry.
    virtual int32_t SetParamValue(const SV::ParamDescriptor& descriptor, const SV::Variant& value, bool notify);

    // Reads the value at the descriptor's index into out (emptied first).
    // 0 found; 1 a nested value that is not there; -1 for an index at or
    // past the count, an unusable qualifier, an entry that is not a
    // well-formed list under a qualifier, or a nested list that cannot be
    // read.
    virtual int32_t GetParamValue(const SV::ParamDescriptor& descriptor, SV::Variant& out);

    // Does nothing (the root passes 2 when it attaches).
    virtual void Configure(int32_t mode);

    // The change hook: called under the lock after a stored change when
    // notify is set, with the index and the new stored value.  This class
    // does nothing and answers E_NOTIMPL; the result is ignored.
    virtual SV::SVRESULT OnParamValueChanged(uint32_t index, const SV::Variant& value);

    uint32_t GetCount() const noexcept { return mCount; }

protected:
    explicit LParamCache(uint32_t count);
    ~LParamCache() override;

private:
    uint32_t mCount;
    std::unique_ptr<SV::Variant[]> mValues;
    SV::SpinLock mLock;
};
