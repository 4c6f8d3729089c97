// SimpleFixedArray<T, N>: an array of at most N plain items kept inside the
// object; it never allocates.
//
// T is plain data: items move as raw bytes and are never constructed or
// destroyed.  The creator states how many items are in use and writes them:
//
//     SimpleFixedArray<signed char, 8> request(6);
//     signed char* bytes = request.GetData();   // then write the 6 bytes
//
// The items are zero when the array is made.  Growth past N is refused by
// InsertItems (E_INVALIDARG) and clamped by SetCount; Append and AppendArray
// of more items than fit return E_FAIL with the count set to N.  Items opened
// by SetCount or InsertItems keep the bytes that were there.  InsertItem
// returns the new count (the interface's body).
#pragma once

#include "framework/objectbase/Iterable.h"
#include "framework/objectbase/Exception.h"

#include <climits>
#include <cstdint>
#include <cstring>
#include <type_traits>

namespace SV
{

template <typename T, unsigned N>
class SimpleFixedArray : public IArray<T>
{
    static_assert(std::is_trivially_copyable_v<T>, "SimpleFixedArray holds plain data");
    static_assert(N > 0 && N <= static_cast<unsigned>(INT_MAX), "capacity out of range");

    using Interface = IArray<T>;

public:
    using ItemType = T;
    using Interface::GetData;

    // count items in use (at most N), which the creator then writes.
    explicit SimpleFixedArray(unsigned count = 0) : Interface(), mCount(count > N ? N : count), mItems() {}

    SimpleFixedArray(const SimpleFixedArray& other) : Interface(), mCount(other.mCount)
    {
        std::memcpy(mItems, other.mItems, sizeof(mItems));
    }

    SimpleFixedArray& operator=(const SimpleFixedArray& other)
    {
        if (this != &other)
        {
            mCount = other.mCount;
            std::memcpy(mItems, other.mItems, sizeof(mItems));
        }
        return *this;
    }

    int GetCount() const override { return static_cast<int>(mCount); }
    int GetMaxCount() const override { return static_cast<int>(N); }

    // count = n, or N when n > N; the items are not touched.  Returns the
    // count set.
    int SetCount(unsigned n) override
    {
        mCount = n > N ? N : n;
        return static_cast<int>(mCount);
    }

    // Opens n items at index, which keep the bytes that were there; the new
    // count.  E_INVALIDARG when index > count or count + n > N.
    int InsertItems(unsigned index, unsigned n) override
    {
        if (n == 0)
            return static_cast<int>(mCount);
        if (index > mCount || n > N - mCount)
            return E_INVALIDARG;
        const uint32_t old = mCount;
        SetCount(old + n);
        if (index < old)
            std::memmove(mItems + index + n, mItems + index, (old - index) * sizeof(T));
        return static_cast<int>(mCount);
    }

    // Removes n items from index; the new count.  E_INVALIDARG when the range
    // passes the count.
    int RemoveItems(unsigned index, unsigned n) override
    {
        if (n == 0)
            return static_cast<int>(mCount);
        if (index > mCount || n > mCount - index)
            return E_INVALIDARG;
        const uint32_t tail = mCount - index - n;
        if (tail != 0)
            std::memmove(mItems + index, mItems + index + n, tail * sizeof(T));
        return SetCount(mCount - n);
    }

    // The inline items, also when empty.
    T* GetData() override { return mItems; }

private:
    uint32_t mCount;
    T mItems[N];
};

} // namespace SV
