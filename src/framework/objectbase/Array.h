// Array<T>: the framework's growable array of values.
//
// Items are values: inserting copies an item in, removing copies it out, and
// destroying the array destroys every item.  Raw pointer items are not owned.
// The storage is a std::vector, so it grows with spare capacity and SetCount(0)
// keeps the storage until the array is destroyed.
//
// Differences from the interface bodies (framework/objectbase/Iterable.h):
//   - GetItem checks the index and throws std::out_of_range with the text
//     "invalid vector<T> subscript" for an index at or past the count; so do
//     RemoveItem and RemoveLastItem (also on an empty array), before anything
//     changes;
//   - InsertItem returns the index of the new item (so AddItem returns the
//     old count), not the new count;
//   - InsertItems opens T's default value; RemoveItems refuses index >= count
//     even when n is 0;
//   - a count above GetMaxCount (2147483647) is refused with E_FAIL.
//
// Positions and GetData results stay valid only until the next operation that
// changes the count.  GetData of an empty array is null.
#pragma once

#include "framework/objectbase/Iterable.h"
#include "framework/objectbase/Exception.h"

#include <initializer_list>
#include <stdexcept>
#include <type_traits>
#include <utility>
#include <vector>

namespace SV
{

template <typename T>
class Array : public IArray<T>
{
    static_assert(!std::is_same_v<T, bool>, "std::vector<bool> keeps no contiguous items; use ArrayBuffer<bool>");

    using Interface = IArray<T>;

public:
    using ItemType = T;
    using typename IIterable<T>::Position;
    using typename IIterable<T>::Iterator;
    using Interface::GetData;
    using Interface::GetItem;

    Array() = default;
    Array(std::initializer_list<T> items) : Interface(), mItems(items) {}
    Array(const Array& other) : Interface(), mItems(other.mItems) {}
    Array(Array&& other) noexcept : Interface(), mItems(std::move(other.mItems)) {}

    Array& operator=(const Array& other)
    {
        if (this != &other)
            mItems = other.mItems;
        return *this;
    }

    Array& operator=(Array&& other) noexcept
    {
        if (this != &other)
            mItems = std::move(other.mItems);
        return *this;
    }

    virtual ~Array() = default;

    int GetCount() const override { return static_cast<int>(mItems.size()); }

    // The item at index; std::out_of_range for an index at or past the count.
    T& GetItem(unsigned index) override
    {
        CheckIndex(index);
        return mItems[index];
    }

    const T& GetItem(unsigned index) const override
    {
        CheckIndex(index);
        return mItems[index];
    }

    // A copy of item inserted before index (index = count appends); returns
    // index.  E_INVALIDARG when index > count, E_FAIL when the array is full.
    int InsertItem(unsigned index, const T& item) override
    {
        const size_t count = mItems.size();
        if (index > count)
            return E_INVALIDARG;
        if (count >= static_cast<size_t>(IIterable<T>::kMaxCount))
            return E_FAIL;
        // std::vector::insert copes with an item of this same array.
        mItems.insert(mItems.begin() + static_cast<std::ptrdiff_t>(index), item);
        return static_cast<int>(index);
    }

    // Copies the item at index to out and removes it; the new count.  Throws
    // std::out_of_range, changing nothing, for an index at or past the count.
    int RemoveItem(unsigned index, T& out) override
    {
        CheckIndex(index);
        out = mItems[index];
        return RemoveItems(index, 1);
    }

    // Resizes to n: new items are value-initialised (T's default constructor;
    // zero for numbers and pointers), surplus items are destroyed.  Returns
    // the count; E_FAIL, nothing changed, for n above GetMaxCount.
    int SetCount(unsigned n) override
    {
        if (n > static_cast<unsigned>(IIterable<T>::kMaxCount))
            return E_FAIL;
        mItems.resize(n);
        return static_cast<int>(n);
    }

    // Opens n default items at index; the new count.  E_INVALIDARG when
    // index > count; E_FAIL, nothing changed, when the count would pass
    // GetMaxCount.
    int InsertItems(unsigned index, unsigned n) override
    {
        const size_t count = mItems.size();
        if (index > count)
            return E_INVALIDARG;
        if (n > static_cast<size_t>(IIterable<T>::kMaxCount) - count)
            return E_FAIL;
        if (n != 0)
            mItems.insert(mItems.begin() + static_cast<std::ptrdiff_t>(index), n, T());
        return static_cast<int>(mItems.size());
    }

    // Erases items index to index + n - 1; the new count.  E_INVALIDARG,
    // nothing changed, when index >= count or the range passes the count.
    int RemoveItems(unsigned index, unsigned n) override
    {
        const size_t count = mItems.size();
        if (index >= count || n > count - index)
            return E_INVALIDARG;
        auto first = mItems.begin() + static_cast<std::ptrdiff_t>(index);
        mItems.erase(first, first + static_cast<std::ptrdiff_t>(n));
        return static_cast<int>(mItems.size());
    }

    // Null when empty, else the first item.
    T* GetData() override { return mItems.empty() ? nullptr : mItems.data(); }

private:
    void CheckIndex(unsigned index) const
    {
        if (index >= mItems.size())
            throw std::out_of_range("invalid vector<T> subscript");
    }

    std::vector<T> mItems;
};

} // namespace SV
