// LRCPtrArray<T, GrowBy, ShrinkBy>: an RCPtrArray that is itself a shared,
// taggable object, so a whole list can be held through a counted pointer.
// It is made only by Create and destroyed, with all its items, when its last
// counted pointer goes: first the name, then the items (released in index
// order), then the tag.  ToString returns the name (empty unless set).
#pragma once

#include "framework/containers/RCPtrArray.h"
#include "framework/objectbase/RefCountedObject.h"
#include "framework/objectbase/String.h"

namespace SV
{

template <class T, unsigned GrowBy = 1, unsigned ShrinkBy = 0>
class LRCPtrArray : public RCPtrArray<T, GrowBy, ShrinkBy>, public virtual LTaggableObject
{
public:
    // A new list of count null slots, held by the only reference.
    static RCPtr<LRCPtrArray> Create(unsigned count = 0, unsigned reserve = 0)
    {
        return RCPtr<LRCPtrArray>(new LRCPtrArray(count, reserve));
    }

    WideString ToString() const override { return mName; }

    const WideString& GetName() const noexcept { return mName; }
    void SetName(const WideString& name) { mName = name; }

    LRCPtrArray(const LRCPtrArray&) = delete;
    LRCPtrArray& operator=(const LRCPtrArray&) = delete;

protected:
    LRCPtrArray(unsigned count, unsigned reserve) : RCPtrArray<T, GrowBy, ShrinkBy>(count, reserve) {}
    ~LRCPtrArray() override = default;

private:
    WideString mName;
};

} // namespace SV
