// The parameter record readers over arbitrary packed-list bytes: ParamValues,
// ParamDescriptors and ParamRanges read by index and in order, Find,
// IsWellFormed, and SetValue/RemoveValue/SetFromRanges on what was read.
#include "framework/objectbase/ParamRecords.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

using namespace SV;

namespace
{

// Entries read by index (each read walks from the start) are capped so that
// large inputs stay fast; the readers cover every entry.
constexpr uint32_t kIndexedReads = 64;

void Check(bool condition)
{
    if (!condition)
        std::abort();
}

// The same type and the same bytes.  Decoded values are compared this way, not
// with Variant's ==, under which a NaN equals nothing, itself included.
bool SameBytes(const Variant& a, const Variant& b)
{
    uint32_t sizeA = 0, sizeB = 0;
    const uint8_t* dataA = a.GetData(sizeA);
    const uint8_t* dataB = b.GetData(sizeB);
    return a.GetType() == b.GetType() && sizeA == sizeB && (sizeA == 0 || std::memcmp(dataA, dataB, sizeA) == 0);
}

void FuzzValues(const Variant& bytes, int32_t id)
{
    const ParamValues values(bytes);
    const uint32_t count = values.GetCount();
    ParamValues::Reader reader(values);
    bool malformed = false;
    for (uint32_t i = 0; i < count; ++i)
    {
        Variant a, qa, b, qb;
        int32_t idA = 0, idB = 0;
        const SVRESULT rb = reader.Next(b, idB, qb);
        malformed = malformed || rb < 0;
        if (i < kIndexedReads)
        {
            const SVRESULT ra = values.GetAt(i, a, idA, qa);
            Check(ra == rb && idA == idB && SameBytes(a, b) && SameBytes(qa, qb));
        }
    }
    Check(!reader.HasNext());
    // A well-formed list reads without a failure.
    Check(!ParamValues::IsWellFormed(values) || !malformed);

    Variant found;
    const SVRESULT findResult = values.Find(ParamDescriptor(id), found);
    Check(findResult == 0 || findResult == 1 || findResult == kParamRecordMalformed);
    Check(findResult == 0 || found.IsEmpty());

    ParamValues changed(values);
    const uint8_t byte = static_cast<uint8_t>(id & 0x7F);
    Variant value;
    value.SetBuffer(&byte, 1);
    const SVRESULT setResult = changed.SetValue(ParamDescriptor(id), value);
    Check(setResult <= 1);
    if (setResult >= 0)
    {
        // A rebuilt list is well formed; 1 (an equal value was there) leaves
        // the list as it was, well formed or not.
        if (setResult == 0)
            Check(ParamValues::IsWellFormed(changed));
        else
            Check(SameBytes(changed, values));
        Check(changed.Find(ParamDescriptor(id), found) == 0 && SameBytes(found, value));
        Check(changed.RemoveValue(ParamDescriptor(id)) == 0);
    }
    else
    {
        Check(SameBytes(changed, values));
    }
}

void FuzzDescriptors(const Variant& bytes)
{
    const ParamDescriptors descriptors(bytes);
    ParamDescriptors::Reader reader(descriptors);
    for (uint32_t i = 0; reader.HasNext(); ++i)
    {
        int32_t idA = 0, idB = 0;
        Variant qa, qb;
        const SVRESULT rb = reader.Next(idB, qb);
        if (i < kIndexedReads)
            Check(descriptors.GetAt(i, idA, qa) == rb && idA == idB && SameBytes(qa, qb));
    }
}

void FuzzRanges(const Variant& bytes)
{
    const ParamRanges ranges(bytes);
    ParamRanges::Reader reader(ranges);
    for (uint32_t i = 0; reader.HasNext(); ++i)
    {
        ParamRange a{}, b{};
        const SVRESULT rb = reader.Next(b);
        if (i < kIndexedReads && rb == 0)
            Check(ranges.GetAt(i, a) == 0 && a.first == b.first && a.count == b.count);
    }
    ParamDescriptors expanded;
    const SVRESULT rc = expanded.SetFromRanges(ranges);
    Check(rc == 0 || rc == E_INVALIDARG);
    if (rc == 0)
        Check(expanded.GetCount() <= ParamDescriptors::kMaxExpandedDescriptors);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > (1u << 20))
        return 0;
    Variant bytes;
    bytes.SetValue(VariantType::List, size != 0 ? data : nullptr, static_cast<uint32_t>(size));
    int32_t id = 0;
    if (size >= 4)
        std::memcpy(&id, data, 4);
    FuzzValues(bytes, id);
    FuzzDescriptors(bytes);
    FuzzRanges(bytes);
    return 0;
}
