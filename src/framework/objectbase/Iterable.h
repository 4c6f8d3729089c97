// The interfaces of every array of the framework.
//
//   IIterable<T>            count, iterators, items by position or index, swap
//   IIterableModifiable<T>  insertion, removal, resizing, appending
//   IArray<T>               contiguous storage; positions are item addresses
//
// A position is a pointer-sized unsigned value chosen by the container; in an
// IArray it is the address of an item, the end position one item past the
// last item and the reverse-end position one item before the first.  Every
// position operation of an empty container returns 0.
//
// An iterator is a plain value {container, position, step} holding no
// reference on the container; step is +1 (forward) or -1 (reverse).  Moving it
// asks the container to Advance the position, reading it asks for GetAt.
//
// Results: counts are non-negative ints; failures are negative SVRESULT codes
// (E_INVALIDARG for an index or range out of bounds, E_FAIL when a resize did
// not reach the count asked for).
//
// The const and non-const overloads of GetAt, GetItem, GetData, Begin, End,
// RBegin and REnd are separate virtual functions.  A class that overrides one
// overload of a pair should add a using-declaration for the name (for example
// `using IArray<T>::GetItem;`) so that the other overload stays visible.
//
// None of the interfaces has a virtual destructor: a container is destroyed
// through its own class.
#pragma once

#include "framework/objectbase/Exception.h"

#include <climits>
#include <cstdint>
#include <utility>

namespace SV
{

template <typename T>
class IIterable
{
public:
    using ItemType = T;
    using Position = uintptr_t;

    static constexpr int kMaxCount = INT_MAX;

    class Iterator
    {
    public:
        Iterator() = default;
        Iterator(const IIterable* container, Position position, int32_t step)
            : mContainer(container), mPosition(position), mStep(step)
        {
        }

        const IIterable* GetContainer() const { return mContainer; }
        Position GetPosition() const { return mPosition; }
        int32_t GetStep() const { return mStep; }

        // Moves by the iterator's step (operator++) or against it (operator--).
        Iterator& operator++()
        {
            mPosition = mContainer->Advance(mPosition, mStep);
            return *this;
        }
        Iterator operator++(int)
        {
            Iterator old = *this;
            ++*this;
            return old;
        }
        Iterator& operator--()
        {
            mPosition = mContainer->Advance(mPosition, -mStep);
            return *this;
        }
        Iterator operator--(int)
        {
            Iterator old = *this;
            --*this;
            return old;
        }

        const T& operator*() const { return mContainer->GetAt(mPosition); }
        const T* operator->() const { return &mContainer->GetAt(mPosition); }

        // Two iterators are equal when they walk the same container and stand
        // at the same position.
        bool operator==(const Iterator& other) const
        {
            return mContainer == other.mContainer && mPosition == other.mPosition;
        }
        bool operator!=(const Iterator& other) const { return !(*this == other); }

    private:
        const IIterable* mContainer = nullptr;
        Position mPosition = 0;
        int32_t mStep = 1;
    };

    // Number of items; never fails.
    virtual int GetCount() const = 0;
    // Largest possible count.
    virtual int GetMaxCount() const { return kMaxCount; }

    virtual Iterator Begin() const { return Iterator(this, GetFirstPosition(), +1); }
    virtual Iterator Begin() { return Iterator(this, GetFirstPosition(), +1); }
    virtual Iterator End() const { return Iterator(this, GetEndPosition(), +1); }
    virtual Iterator End() { return Iterator(this, GetEndPosition(), +1); }
    virtual Iterator RBegin() const { return Iterator(this, GetLastPosition(), -1); }
    virtual Iterator RBegin() { return Iterator(this, GetLastPosition(), -1); }
    virtual Iterator REnd() const { return Iterator(this, GetREndPosition(), -1); }
    virtual Iterator REnd() { return Iterator(this, GetREndPosition(), -1); }

    // The item at a position that designates one (not the end or reverse end).
    virtual const T& GetAt(Position position) const { return const_cast<IIterable*>(this)->GetAt(position); }
    virtual T& GetAt(Position position) = 0;

    // The item at index, which must be below GetCount.  These bodies walk from
    // Begin and do not check the index.
    virtual T& GetItem(unsigned index) { return GetAt(PositionOfIndex(index)); }
    virtual const T& GetItem(unsigned index) const { return GetAt(PositionOfIndex(index)); }

    // Swaps two items through a temporary; E_INVALIDARG when either index is
    // not below the count.
    virtual SVRESULT SwapItems(unsigned a, unsigned b)
    {
        unsigned count = static_cast<unsigned>(GetCount());
        if (a >= count || b >= count)
            return E_INVALIDARG;
        if (a == b)
            return S_OK;
        T temporary(GetItem(a));
        GetItem(a) = GetItem(b);
        GetItem(b) = std::move(temporary);
        return S_OK;
    }

    // Moves a position by step items, never beyond the reverse-end or the end
    // position.
    virtual Position Advance(Position position, int step) const = 0;
    virtual Position GetFirstPosition() const = 0;
    virtual Position GetEndPosition() const = 0;
    virtual Position GetLastPosition() const = 0;
    virtual Position GetREndPosition() const = 0;

    // Range-for support: a forward walk from Begin to End.
    Iterator begin() const { return Begin(); }
    Iterator end() const { return End(); }

protected:
    IIterable() = default;
    IIterable(const IIterable&) = default;
    IIterable& operator=(const IIterable&) = default;
    ~IIterable() = default;

private:
    Position PositionOfIndex(unsigned index) const
    {
        Iterator it = Begin();
        for (unsigned i = 0; i < index; ++i)
            ++it;
        return it.GetPosition();
    }
};

template <typename T>
class IIterableModifiable : public IIterable<T>
{
public:
    using typename IIterable<T>::Iterator;
    using typename IIterable<T>::Position;
    using IIterable<T>::GetCount;
    using IIterable<T>::GetItem;
    using IIterable<T>::GetAt;
    using IIterable<T>::Begin;

    // Empties the container: S_OK when SetCount(0) reaches 0, else E_FAIL.
    virtual SVRESULT RemoveAll() { return SetCount(0) == 0 ? S_OK : E_FAIL; }

    // Opens one item at index and assigns item to it.  Returns what
    // InsertItems returned (the new count here) or its failure code, with the
    // container unchanged.  The item is copied first, so it may be an item of
    // this same container.
    virtual int InsertItem(unsigned index, const T& item)
    {
        T copy(item);
        int rc = InsertItems(index, 1);
        if (rc < 0)
            return rc;
        GetItem(index) = std::move(copy);
        return rc;
    }

    // Copies the item at index to out and removes it; returns the new count.
    // An index that is not below the count gives E_INVALIDARG and leaves out
    // untouched.
    virtual int RemoveItem(unsigned index, T& out)
    {
        if (index >= static_cast<unsigned>(GetCount()))
            return E_INVALIDARG;
        out = GetItem(index);
        return RemoveItems(index, 1);
    }

    // Appends copies of other's items (walking both through iterators);
    // returns the new count, or E_FAIL when SetCount could not reach it.
    virtual int Append(const IIterable<T>& other)
    {
        int old = GetCount();
        int n = other.GetCount();
        if (n <= 0)
            return old;
        if (n > IIterable<T>::kMaxCount - old)
            return E_FAIL;
        int total = old + n;
        if (SetCount(static_cast<unsigned>(total)) != total)
            return E_FAIL;
        Iterator src = other.Begin();
        Position dst = this->Advance(Begin().GetPosition(), old);
        for (int i = 0; i < n; ++i)
        {
            Position from = src.GetPosition();
            ++src;
            Position to = dst;
            dst = this->Advance(dst, +1);
            GetAt(to) = other.GetAt(from);
        }
        return total;
    }

    // InsertItem at the end: the new count here, the index in containers
    // whose InsertItem returns the index.
    virtual int AddItem(const T& item) { return InsertItem(static_cast<unsigned>(GetCount()), item); }

    // RemoveItem of the last item; E_INVALIDARG on an empty container.
    virtual int RemoveLastItem(T& out) { return RemoveItem(static_cast<unsigned>(GetCount()) - 1u, out); }

    // Replaces the items by copies of other's; Append's result.  Assigning a
    // container to itself leaves it unchanged.
    virtual int Assign(const IIterable<T>& other)
    {
        if (static_cast<const IIterable<T>*>(this) == &other)
            return GetCount();
        SetCount(0);
        return Append(other);
    }

    // Makes the count n where possible; returns the count reached.
    virtual int SetCount(unsigned n) = 0;
    // Opens n items at index (E_INVALIDARG when index > count); the new count.
    virtual int InsertItems(unsigned index, unsigned n) = 0;
    // Removes n items from index (E_INVALIDARG when the range passes the
    // count); the new count.
    virtual int RemoveItems(unsigned index, unsigned n) = 0;

protected:
    IIterableModifiable() = default;
    IIterableModifiable(const IIterableModifiable&) = default;
    IIterableModifiable& operator=(const IIterableModifiable&) = default;
    ~IIterableModifiable() = default;
};

template <typename T>
class IArray : public IIterableModifiable<T>
{
public:
    using typename IIterable<T>::Iterator;
    using typename IIterable<T>::Position;
    using IIterable<T>::GetCount;

    // Address of the first item; null or unspecified when empty.
    virtual const T* GetData() const { return const_cast<IArray*>(this)->GetData(); }
    virtual T* GetData() = 0;

    // Appends copies of other's items straight into the storage; the new
    // count, or E_FAIL when SetCount could not reach it.
    virtual int AppendArray(const IIterable<T>& other)
    {
        int old = GetCount();
        int n = other.GetCount();
        if (n <= 0)
            return old;
        if (n > IIterable<T>::kMaxCount - old)
            return E_FAIL;
        int total = old + n;
        if (this->SetCount(static_cast<unsigned>(total)) != total)
            return E_FAIL;
        T* d = GetData() + old;
        Iterator src = other.Begin();
        for (int i = 0; i < n; ++i)
        {
            Position from = src.GetPosition();
            ++src;
            *d++ = other.GetAt(from);
        }
        return total;
    }

    // The item stored at the address the position holds.
    const T& GetAt(Position position) const override { return *reinterpret_cast<const T*>(position); }
    T& GetAt(Position position) override { return *reinterpret_cast<T*>(position); }

    // The item at index by address arithmetic; the index is not checked.
    T& GetItem(unsigned index) override { return GetData()[index]; }
    const T& GetItem(unsigned index) const override { return GetData()[index]; }

    // Moves by step items, clamped to the reverse-end and end positions.
    Position Advance(Position position, int step) const override
    {
        Position lo = GetREndPosition();
        Position hi = GetEndPosition();
        if (hi == 0)
            return 0;
        if (position <= lo)
            position = lo;
        else if (position >= hi)
            position = hi;
        if (step >= 0)
        {
            Position room = (hi - position) / sizeof(T);
            if (static_cast<Position>(step) >= room)
                return hi;
            return position + static_cast<Position>(step) * sizeof(T);
        }
        Position room = (position - lo) / sizeof(T);
        Position back = static_cast<Position>(-static_cast<int64_t>(step));
        if (back >= room)
            return lo;
        return position - back * sizeof(T);
    }

    Position GetFirstPosition() const override
    {
        return GetCount() == 0 ? 0 : reinterpret_cast<Position>(GetData());
    }
    Position GetEndPosition() const override
    {
        int count = GetCount();
        return count == 0 ? 0 : reinterpret_cast<Position>(GetData()) + static_cast<Position>(count) * sizeof(T);
    }
    Position GetLastPosition() const override
    {
        int count = GetCount();
        return count == 0 ? 0
                          : reinterpret_cast<Position>(GetData()) + static_cast<Position>(count - 1) * sizeof(T);
    }
    Position GetREndPosition() const override
    {
        return GetCount() == 0 ? 0 : reinterpret_cast<Position>(GetData()) - sizeof(T);
    }

    // True when other holds as many items, equal (T's ==) in the same order.
    bool IsEqual(const IIterable<T>& other) const
    {
        int count = GetCount();
        if (other.GetCount() != count)
            return false;
        Iterator a = this->Begin();
        Iterator b = other.Begin();
        for (int i = 0; i < count; ++i)
        {
            Position pa = a.GetPosition();
            Position pb = b.GetPosition();
            ++a;
            ++b;
            if (!(this->GetAt(pa) == other.GetAt(pb)))
                return false;
        }
        return true;
    }

    // Index of the first item equal to key (identity for pointers and counted
    // pointers), or -1.
    int IndexOf(const T& key) const
    {
        int count = GetCount();
        Iterator it = this->Begin();
        for (int i = 0; i < count; ++i)
        {
            Position p = it.GetPosition();
            ++it;
            if (this->GetAt(p) == key)
                return i;
        }
        return -1;
    }

protected:
    IArray() = default;
    IArray(const IArray&) = default;
    IArray& operator=(const IArray&) = default;
    ~IArray() = default;
};

} // namespace SV
