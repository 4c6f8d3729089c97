// Arrays of plain data that live directly in a byte buffer.
//
// ArrayBuffer<T, GrowBy, ShrinkBy, Unused, Align, Allocator> is an IArray<T>
// over a BufferT whose GrowBytes and ShrinkBytes are GrowBy and ShrinkBy items
// (framework/objectbase/Buffer.h).  T is plain data (numbers, flags, raw
// pointers): items are never constructed, copied or destroyed one by one;
// they move with one block move and new items are zeroed.  The count is the
// buffer's size / sizeof(T) and the items are the buffer's data, which the
// array's IBuffer shows as bytes.  The fourth argument has no effect.
//
// ArrayBufferM<T, M, ...> is the same array with room for M items inside the
// object: while the count is at most M the items are inline and the heap
// buffer holds no block; above M they are all in the heap buffer.  Its IBuffer
// describes the heap block only (size 0 while the items are inline), except
// Fill and Fill16, which reach the inline items while they are inline.
//
// Results: InsertItems and RemoveItems answer a bad index or range with
// E_INVALIDARG and change nothing; RemoveItem with an index at or past the
// count returns E_INVALIDARG and leaves out untouched.  A count whose bytes
// would not fit the buffer's 32-bit size (or above 2147483647) is refused with
// E_FAIL, nothing changed.  InsertItem and AddItem return the new count.
// GetItem and GetAt take an index or position of an item (not checked).
#pragma once

#include "framework/objectbase/Buffer.h"
#include "framework/objectbase/Iterable.h"
#include "framework/objectbase/Allocator.h"
#include "framework/objectbase/Exception.h"

#include <climits>
#include <cstdint>
#include <cstring>
#include <type_traits>

namespace SV
{

namespace Detail
{
// The IArray of a plain-data array.  IArray's GetData and the buffer's
// GetData share a name; the array's items are reached through GetItemData so
// that neither hides the other.
template <typename T>
class ArrayBufferItems : public IArray<T>
{
public:
    using IArray<T>::GetData;
    T* GetData() override { return GetItemData(); }

protected:
    ArrayBufferItems() = default;
    ArrayBufferItems(const ArrayBufferItems&) = default;
    ArrayBufferItems& operator=(const ArrayBufferItems&) = default;
    ~ArrayBufferItems() = default;

    virtual T* GetItemData() = 0;
};
} // namespace Detail

template <typename T, unsigned GrowBy = 1, unsigned ShrinkBy = 0, unsigned Unused = 1, uint32_t Align = 8,
          IAllocator* (*Allocator)() noexcept = GetSystemAllocator>
class ArrayBuffer : public Detail::ArrayBufferItems<T>,
                    public BufferT<GrowBy * static_cast<uint32_t>(sizeof(T)), ShrinkBy * static_cast<uint32_t>(sizeof(T)),
                                   Align, T*, Allocator>
{
    static_assert(std::is_trivially_copyable_v<T>, "ArrayBuffer holds plain data");

    using Interface = Detail::ArrayBufferItems<T>;

protected:
    using Storage = BufferT<GrowBy * static_cast<uint32_t>(sizeof(T)), ShrinkBy * static_cast<uint32_t>(sizeof(T)),
                            Align, T*, Allocator>;

    static constexpr uint32_t kItemBytes = static_cast<uint32_t>(sizeof(T));
    // The largest count whose bytes fit the buffer's 32-bit size.
    static constexpr uint32_t kMaxItems =
        UINT32_MAX / kItemBytes < static_cast<uint32_t>(INT_MAX) ? UINT32_MAX / kItemBytes
                                                                 : static_cast<uint32_t>(INT_MAX);

public:
    using ItemType = T;
    using Interface::GetData;

    // Empty, holding no block.
    ArrayBuffer() : Interface(), Storage(0, 0, true) {}

    ArrayBuffer(const ArrayBuffer& other) : IBuffer(), Interface(), Storage(0, 0, true) { CopyItems(other); }

    ArrayBuffer& operator=(const ArrayBuffer& other)
    {
        if (this != &other)
            CopyItems(other);
        return *this;
    }

    ~ArrayBuffer() override = default;

    int GetCount() const override { return static_cast<int>(this->GetSize() / kItemBytes); }

    // Sets the count without initialising new items; returns the count, or
    // E_FAIL, nothing changed, for a count the buffer cannot hold.
    virtual int SetCountRaw(unsigned n)
    {
        if (n > kMaxItems)
            return E_FAIL;
        return static_cast<int>(this->SetSize(n * kItemBytes) / kItemBytes);
    }

    // SetCountRaw, then new items are zero.
    int SetCount(unsigned n) override
    {
        const unsigned old = static_cast<unsigned>(GetCount());
        const int r = SetCountRaw(n);
        if (r >= 0 && n > old)
            ZeroItems(old, n - old);
        return r;
    }

    // Opens n zero items at index; the new count.  E_INVALIDARG when
    // index > count (n = 0 returns the count first).
    int InsertItems(unsigned index, unsigned n) override
    {
        const unsigned count = static_cast<unsigned>(GetCount());
        if (n == 0)
            return static_cast<int>(count);
        if (index > count)
            return E_INVALIDARG;
        if (n > kMaxItems - count)
            return E_FAIL;
        if (index == count)
            return SetCount(count + n);
        const int r = SetCountRaw(count + n);
        if (r < 0)
            return r;
        T* items = GetData();
        std::memmove(items + index + n, items + index, static_cast<size_t>(count - index) * kItemBytes);
        ZeroItems(index, n);
        return static_cast<int>(count + n);
    }

    // Removes n items from index; the new count.  E_INVALIDARG, nothing
    // changed, when the range passes the count (n = 0 returns the count).
    int RemoveItems(unsigned index, unsigned n) override
    {
        const unsigned count = static_cast<unsigned>(GetCount());
        if (n == 0)
            return static_cast<int>(count);
        if (index > count || n > count - index)
            return E_INVALIDARG;
        const unsigned tail = count - index - n;
        if (tail != 0)
        {
            T* items = GetData();
            std::memmove(items + index, items + index + n, static_cast<size_t>(tail) * kItemBytes);
        }
        return SetCountRaw(count - n);
    }

protected:
    // The buffer's data (null when it holds no block).
    T* GetItemData() override { return this->GetTypedData(); }

    void ZeroItems(unsigned index, unsigned n)
    {
        if (n != 0)
            std::memset(static_cast<void*>(GetData() + index), 0, static_cast<size_t>(n) * kItemBytes);
    }

    void CopyItems(const ArrayBuffer& other)
    {
        const unsigned n = static_cast<unsigned>(other.GetCount());
        if (SetCountRaw(n) >= 0 && n != 0)
            std::memcpy(static_cast<void*>(GetData()), other.GetData(), static_cast<size_t>(n) * kItemBytes);
    }
};

template <typename T, unsigned M, unsigned GrowBy = 1, unsigned ShrinkBy = 0, unsigned Unused = 1,
          uint32_t Align = 8, IAllocator* (*Allocator)() noexcept = GetSystemAllocator>
class ArrayBufferM : public ArrayBuffer<T, GrowBy, ShrinkBy, Unused, Align, Allocator>
{
    static_assert(M > 0, "ArrayBufferM needs inline room");

    using Base = ArrayBuffer<T, GrowBy, ShrinkBy, Unused, Align, Allocator>;
    using typename Base::Storage;
    using Base::kItemBytes;
    using Base::kMaxItems;

public:
    using Base::GetData;

    ArrayBufferM() : Base(), mInlineCount(0), mInline() {}

    ArrayBufferM(const ArrayBufferM& other) : IBuffer(), Base(), mInlineCount(0), mInline() { this->CopyItems(other); }

    ArrayBufferM& operator=(const ArrayBufferM& other)
    {
        if (this != &other)
            this->CopyItems(other);
        return *this;
    }

    ~ArrayBufferM() override = default;

    int GetCount() const override
    {
        return mInlineCount != 0 ? static_cast<int>(mInlineCount) : Base::GetCount();
    }

    // Moves the items between the inline storage and the heap buffer as the
    // count crosses M; items that become valid are not initialised.
    int SetCountRaw(unsigned n) override
    {
        if (n > kMaxItems)
            return E_FAIL;
        const unsigned old = static_cast<unsigned>(GetCount());
        if (old <= M && n <= M)
        {
            mInlineCount = n;
        }
        else if (old <= M)
        {
            this->Allocate(n * kItemBytes);
            if (old != 0)
                std::memcpy(static_cast<void*>(this->GetTypedData()), mInline, static_cast<size_t>(old) * kItemBytes);
            mInlineCount = 0;
        }
        else if (n > M)
        {
            this->SetSize(n * kItemBytes);
        }
        else
        {
            if (n != 0)
                std::memcpy(static_cast<void*>(mInline), this->GetTypedData(), static_cast<size_t>(n) * kItemBytes);
            mInlineCount = n;
            this->Allocate(0);
        }
        return static_cast<int>(n);
    }

    // The heap buffer's Fill while the items are on the heap; otherwise the
    // same range rules against the inline bytes.
    SVRESULT Fill(char value, uint32_t offset, int count) override
    {
        if (static_cast<unsigned>(GetCount()) > M)
            return Storage::Fill(value, offset, count);
        const uint32_t size = static_cast<uint32_t>(GetCount()) * kItemBytes;
        if (offset > size)
            return E_INVALIDARG;
        uint32_t n = size - offset;
        if (count >= 0)
        {
            if (static_cast<uint32_t>(count) > n)
                return E_INVALIDARG;
            n = static_cast<uint32_t>(count);
        }
        if (n != 0)
            std::memset(reinterpret_cast<char*>(mInline) + offset, static_cast<unsigned char>(value), n);
        return S_OK;
    }

    SVRESULT Fill16(uint16_t value, uint32_t offset, int count) override
    {
        if (static_cast<unsigned>(GetCount()) > M)
            return Storage::Fill16(value, offset, count);
        const uint32_t size = static_cast<uint32_t>(GetCount()) * kItemBytes;
        if (offset > size)
            return E_INVALIDARG;
        uint32_t n = (size - offset) / 2;
        if (count >= 0)
        {
            if (static_cast<uint32_t>(count) > n)
                return E_INVALIDARG;
            n = static_cast<uint32_t>(count);
        }
        // Byte by byte, little-endian, inside the inline area's bytes.
        unsigned char* bytes = reinterpret_cast<unsigned char*>(mInline);
        const size_t end = static_cast<size_t>(offset) + 2 * static_cast<size_t>(n);
        for (size_t at = offset; at < end && at + 1 < sizeof(mInline); at += 2)
        {
            bytes[at] = static_cast<unsigned char>(value & 0xFF);
            bytes[at + 1] = static_cast<unsigned char>(value >> 8);
        }
        return S_OK;
    }

    // True while the items are kept inside the object.
    bool IsInline() const { return static_cast<unsigned>(GetCount()) <= M; }

protected:
    // The inline storage while the count is at most M (also when empty),
    // else the heap buffer's data.
    T* GetItemData() override
    {
        return static_cast<unsigned>(GetCount()) <= M ? mInline : this->GetTypedData();
    }

private:
    uint32_t mInlineCount;
    T mInline[M];
};

} // namespace SV
