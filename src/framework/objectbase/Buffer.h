// Contiguous memory: the byte-buffer interface IBuffer, the growable buffer
// BufferT and the shareable, reference-counted buffer LBufferT behind the
// interface LIBuffer.
//
// Sizes, offsets and capacities are unsigned 32-bit byte counts; the element
// type of an instance only types its data pointer.
//
// BufferT<GrowBytes, ShrinkBytes, Align, Pointer, Allocator>:
//   - every capacity it chooses is the requested size rounded up to a
//     multiple of GrowBytes (a power of two): R(n);
//   - SetSize keeps its block while the capacity exceeds the new size by no
//     more than the slack (ShrinkBytes, or GrowBytes - 1 when that is 0),
//     and otherwise reallocates to R(n);
//   - Allocate discards the contents and keeps the block only when R(n)
//     equals the capacity;
//   - memory comes from the IAllocator that Allocator() returns, asked afresh
//     for each allocation or release.  A request the allocator cannot meet
//     throws Exception<std::bad_alloc> and leaves the buffer as it was (a
//     failed Allocate leaves it empty); the buffer never reports a non-zero
//     size with a null data pointer.
//
// A shared LBufferT is read-only for its holders: a writer first makes it
// private (a string's Lock copies a shared text buffer through CopyRange).
// While its shareable flag is clear, a counted pointer that takes it gets a
// copy (CreateCopy).
#pragma once

#include "framework/objectbase/Allocator.h"
#include "framework/objectbase/Exception.h"
#include "framework/objectbase/RefCountedObject.h"

#include <cstdint>
#include <cstring>
#include <utility>

namespace SV
{

class IBuffer
{
public:
    // Bytes in use.
    virtual uint32_t GetSize() const = 0;
    // Sets the size; the contents do not survive a change of block.  Returns
    // the size now set.
    virtual uint32_t Allocate(uint32_t size) = 0;
    // Sets the size, keeping the contents up to the smaller of the old and
    // new size.  Returns the size now set.
    virtual uint32_t SetSize(uint32_t size) = 0;
    // Writes value into count bytes from offset (count < 0: up to the end);
    // E_INVALIDARG, writing nothing, when the range passes the size.
    virtual SVRESULT Fill(char value, uint32_t offset, int count) = 0;
    // Writes value into count 16-bit units from the byte offset (count < 0:
    // as many whole units as fit); E_INVALIDARG when the range passes the
    // size.  The offset need not be even.
    virtual SVRESULT Fill16(uint16_t value, uint32_t offset, int count) = 0;
    // Bytes in the block; 0 when none is held.
    virtual uint32_t GetCapacity() const = 0;
    // The first byte; null when no block is held.
    virtual char* GetData() const = 0;

    // The byte at offset, or null when offset is not below GetSize().
    char* GetDataAt(uint32_t offset) const
    {
        if (offset >= GetSize())
            return nullptr;
        return GetData() + offset;
    }

protected:
    IBuffer() = default;
    IBuffer(const IBuffer&) = default;
    IBuffer& operator=(const IBuffer&) = default;
    ~IBuffer() = default;

    // Fill and Fill16 for every buffer, reaching size and data through the
    // virtual GetSize and GetData so that overrides are honoured.
    SVRESULT FillBytes(char value, uint32_t offset, int count)
    {
        const uint32_t size = GetSize();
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
            std::memset(GetData() + offset, static_cast<unsigned char>(value), n);
        return S_OK;
    }

    SVRESULT FillUnits(uint16_t value, uint32_t offset, int count)
    {
        const uint32_t size = GetSize();
        if (offset > size)
            return E_INVALIDARG;
        uint32_t n = (size - offset) / 2;
        if (count >= 0)
        {
            if (static_cast<uint32_t>(count) > n)
                return E_INVALIDARG;
            n = static_cast<uint32_t>(count);
        }
        char* p = GetData() + offset;
        for (uint32_t i = 0; i < n; ++i)
            std::memcpy(p + 2 * static_cast<size_t>(i), &value, 2);
        return S_OK;
    }
};

template <uint32_t GrowBytes, uint32_t ShrinkBytes = 0, uint32_t Align = 8, typename Pointer = char*,
          IAllocator* (*Allocator)() noexcept = GetSystemAllocator>
class BufferT : public virtual IBuffer
{
    static_assert(GrowBytes != 0 && (GrowBytes & (GrowBytes - 1)) == 0, "GrowBytes must be a power of two");

public:
    using PointerType = Pointer;

    static constexpr uint32_t kGrowBytes = GrowBytes;
    static constexpr uint32_t kSlack = ShrinkBytes != 0 ? ShrinkBytes : GrowBytes - 1;

    // n rounded up to a multiple of GrowBytes.  A size too close to 2^32 to be
    // rounded keeps its exact value.
    static constexpr uint32_t RoundUp(uint32_t n)
    {
        uint64_t rounded = (static_cast<uint64_t>(n) + GrowBytes - 1) & ~static_cast<uint64_t>(GrowBytes - 1);
        return rounded > UINT32_MAX ? n : static_cast<uint32_t>(rounded);
    }

    // A buffer of size bytes.  A reserve above the size is allocated first
    // and then subject to the shrink rule at once; zeroFill clears the first
    // size bytes.
    explicit BufferT(uint32_t size = 0, uint32_t reserve = 0, bool zeroFill = false)
    {
        try
        {
            if (reserve > size)
            {
                mData = static_cast<Pointer>(AllocateBlock(reserve));
                mCapacity = reserve;
            }
            BufferT::SetSize(size);
        }
        catch (...)
        {
            ReleaseBlock();
            throw;
        }
        if (size != 0 && zeroFill)
            std::memset(BytePointer(), 0, size);
    }

    // A copy holds the same bytes in a block of R(size).
    BufferT(const BufferT& other) : IBuffer()
    {
        BufferT::Allocate(other.mSize);
        if (mSize != 0)
            std::memcpy(BytePointer(), other.BytePointer(), mSize);
    }

    BufferT(BufferT&& other) noexcept
        : IBuffer(), mData(other.mData), mSize(other.mSize), mCapacity(other.mCapacity)
    {
        other.mData = nullptr;
        other.mSize = 0;
        other.mCapacity = 0;
    }

    BufferT& operator=(const BufferT& other)
    {
        if (this != &other)
        {
            BufferT::Allocate(other.mSize);
            if (mSize != 0)
                std::memcpy(BytePointer(), other.BytePointer(), mSize);
        }
        return *this;
    }

    BufferT& operator=(BufferT&& other) noexcept
    {
        if (this != &other)
        {
            ReleaseBlock();
            std::swap(mData, other.mData);
            std::swap(mSize, other.mSize);
            std::swap(mCapacity, other.mCapacity);
        }
        return *this;
    }

    virtual ~BufferT() { ReleaseBlock(); }

    uint32_t GetSize() const override { return mSize; }

    uint32_t Allocate(uint32_t size) override
    {
        if (size == 0)
        {
            if (mCapacity != 0)
                ReleaseBlock();
            return mSize;
        }
        const uint32_t capacity = RoundUp(size);
        if (capacity != mCapacity)
        {
            ReleaseBlock();
            mData = static_cast<Pointer>(AllocateBlock(capacity));
            mCapacity = capacity;
        }
        mSize = size;
        return size;
    }

    uint32_t SetSize(uint32_t size) override
    {
        if (mCapacity == 0)
            return BufferT::Allocate(size);
        if (mCapacity < size || mCapacity - size > kSlack)
        {
            const uint32_t capacity = RoundUp(size);
            if (capacity == 0)
            {
                ReleaseBlock();
                return 0;
            }
            void* block = Allocator()->Reallocate(static_cast<void*>(mData), capacity);
            if (block == nullptr)
                SV_THROW_BAD_ALLOC(); // the old block is still held and unchanged
            mData = static_cast<Pointer>(block);
            mCapacity = capacity;
        }
        mSize = size;
        return size;
    }

    SVRESULT Fill(char value, uint32_t offset, int count) override { return FillBytes(value, offset, count); }
    SVRESULT Fill16(uint16_t value, uint32_t offset, int count) override
    {
        return FillUnits(value, offset, count);
    }

    uint32_t GetCapacity() const override { return mCapacity; }
    char* GetData() const override { return BytePointer(); }

    // The data pointer with the instance's element type.
    Pointer GetTypedData() const { return mData; }

private:
    char* BytePointer() const { return reinterpret_cast<char*>(mData); }

    static void* AllocateBlock(uint32_t bytes)
    {
        void* block = Allocator()->Allocate(bytes);
        if (block == nullptr)
            SV_THROW_BAD_ALLOC();
        return block;
    }

    void ReleaseBlock() noexcept
    {
        if (mData != nullptr)
            Allocator()->Free(static_cast<void*>(mData));
        mData = nullptr;
        mSize = 0;
        mCapacity = 0;
    }

    Pointer mData = nullptr;
    uint32_t mSize = 0;
    uint32_t mCapacity = 0;
};

// The interface of a shareable buffer.
class LIBuffer : public virtual IBuffer, public virtual LRefCountedObject
{
public:
    // A new, shareable, zero-filled buffer of size bytes holding this
    // buffer's bytes from offset on, as far as they reach.
    virtual RCPtr<LIBuffer> CopyRange(uint32_t size, uint32_t offset) const = 0;

    // Every shareable buffer supplies its copy.
    ConstRCPtr<LRefCountedObject> CreateCopy() const override = 0;

protected:
    LIBuffer() = default;
};

template <uint32_t GrowBytes, uint32_t ShrinkBytes = 0, uint32_t Align = 8, typename Pointer = char*,
          IAllocator* (*Allocator)() noexcept = GetSystemAllocator>
class LBufferT : public BufferT<GrowBytes, ShrinkBytes, Align, Pointer, Allocator>, public LIBuffer
{
    using Storage = BufferT<GrowBytes, ShrinkBytes, Align, Pointer, Allocator>;

public:
    // The only way to make one: a new buffer held by the only reference.
    static RCPtr<LIBuffer> Create(uint32_t size, uint32_t reserve = 0, bool zeroFill = true)
    {
        return RCPtr<LIBuffer>(new LBufferT(size, reserve, zeroFill));
    }

    // A shareable copy with the same size and bytes (capacity R(size)), held
    // by the only reference; also when this buffer is not shareable.
    ConstRCPtr<LRefCountedObject> CreateCopy() const override
    {
        const uint32_t size = this->GetSize();
        RCPtr<LIBuffer> copy = Create(size, 0, true);
        if (size != 0)
            std::memcpy(copy->GetData(), this->GetData(), size);
        return ConstRCPtr<LRefCountedObject>(copy);
    }

    RCPtr<LIBuffer> CopyRange(uint32_t size, uint32_t offset) const override
    {
        RCPtr<LIBuffer> copy = Create(size, 0, true);
        const uint32_t own = this->GetSize();
        if (offset < own && size != 0)
        {
            const uint32_t n = own - offset < size ? own - offset : size;
            std::memcpy(copy->GetData(), this->GetDataAt(offset), n);
        }
        return copy;
    }

    ~LBufferT() override = default;

protected:
    LBufferT(uint32_t size, uint32_t reserve, bool zeroFill) : Storage(size, reserve, zeroFill) {}
    LBufferT(const LBufferT&) = delete;
    LBufferT& operator=(const LBufferT&) = delete;
};

// The buffer of string text: exact capacity, up to 128 spare bytes kept.
using LTextBuffer = LBufferT<1, 128, 8, char*, GetSystemAllocator>;
// Raw bytes with an exact capacity (registry values, glyph bitmaps).
using LRawBuffer = LBufferT<1, 0, 8, char*, GetSystemAllocator>;

} // namespace SV
