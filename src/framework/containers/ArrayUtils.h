// Sorting helpers for arrays.
//
//   ArrayUtils::Sort(array, start, count, before)
//       orders items start .. start + count - 1 of the array in place;
//       before(a, b) takes two items.
//   ArrayUtils::SortIndecies(indexes, array, start, count, before)
//       leaves the array as it is, sets the index array to count entries
//       start .. start + count - 1 and orders them; before(i, j) takes two
//       indexes and compares the items they name.
//
// The predicate is a strict weak ordering passed by value: true when the
// first goes before the second.  Both sorts are stable, so items (or indexes)
// that compare equal keep their order; a predicate must never break ties by
// comparing item addresses.
//
// A list that is an array under two item types (RCPtrArray is an
// IArray<RCPtr<X>> and an IArray<ConstRCPtr<X>>) names the one to sort by:
//
//     ArrayUtils::Sort<RCPtr<LControlDescriptor>>(children, 0, n, byLayoutOrder);
//
// A range that reaches past the array's count throws Exception<std::out_of_range>
// ("Out of Range", no reason, "SV::ArrayUtils::Sort" or
// "SV::ArrayUtils::SortIndecies") and changes nothing.  Sort of fewer than two
// items returns at once without a range check; SortIndecies always checks.
#pragma once

#include "framework/objectbase/Iterable.h"
#include "framework/objectbase/Exception.h"

#include <algorithm>
#include <cstdint>

namespace SV
{

class ArrayUtils
{
public:
    template <typename T, typename Predicate>
    static void Sort(IArray<T>& array, uint32_t start, uint32_t count, Predicate before)
    {
        if (count < 2)
            return;
        if (!RangeFits(start, count, array.GetCount()))
            SV_THROW_OUT_OF_RANGE_NO_REASON("SV::ArrayUtils::Sort");
        T* first = array.GetData() + start;
        std::stable_sort(first, first + count, before);
    }

    template <typename T, typename Predicate>
    static void SortIndecies(IArray<unsigned int>& indexes, const IIterable<T>& array, uint32_t start, uint32_t count,
                             Predicate before)
    {
        if (!RangeFits(start, count, array.GetCount()) ||
            static_cast<int64_t>(count) > static_cast<int64_t>(indexes.GetMaxCount()))
            SV_THROW_OUT_OF_RANGE_NO_REASON("SV::ArrayUtils::SortIndecies");
        const int reached = indexes.SetCount(count);
        if (reached != static_cast<int>(count))
            SV_THROW_FAILED_RESULT(reached < 0 ? reached : E_FAIL, "SV::ArrayUtils::SortIndecies");
        if (count == 0)
            return;
        unsigned int* entries = indexes.GetData();
        for (uint32_t i = 0; i < count; ++i)
            entries[i] = start + i;
        if (count < 2)
            return;
        std::stable_sort(entries, entries + count,
                         [&before](unsigned int a, unsigned int b) { return static_cast<bool>(before(a, b)); });
    }

private:
    // start + count <= arrayCount, without 32-bit wrap-around.
    static bool RangeFits(uint32_t start, uint32_t count, int arrayCount)
    {
        return arrayCount >= 0 && static_cast<uint64_t>(start) + count <= static_cast<uint64_t>(arrayCount);
    }
};

} // namespace SV
