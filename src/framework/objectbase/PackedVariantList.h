// The packed-list byte format of Variant lists, and a sequential reader.
//
// A packed list is zero or more entries back to back, with no header, count,
// padding or alignment.  One entry, all integers little-endian, offsets from
// the entry's first byte (which need not be aligned):
//
//     0   4 bytes   length: 12 + data length
//     4   4 bytes   version: 1; 0 marks a type code in LegacyVariantType numbering
//     8   4 bytes   type code
//     12  ...       data: the value's bytes as GetData gives them (a String
//                   with its NUL, a List its own entries)
//
// The entry walk: offset 0; an entry starts wherever at least 5 bytes are
// left; the next one starts `length` bytes further on.  A tail of 1 to 4
// bytes is not an entry.  An entry whose length is below 12 or beyond the
// bytes left is damaged: it counts as an entry that cannot be read, and the
// walk ends there (the entries before it stay readable).
//
// Variant's SetList, GetCount, GetAt, DecodeEntry and EncodeEntry write and
// read this format.  GetAt(i) walks from the start (O(i)); the reader below
// visits the entries in order in linear total time with the same results.
#pragma once

#include "framework/objectbase/Exception.h"
#include "framework/objectbase/Variant.h"

#include <cstdint>
#include <cstring>
#include <typeinfo>

namespace SV
{

class PackedVariantList
{
public:
    static constexpr uint32_t EntryHeaderSize = 12;
    static constexpr int32_t EntryVersion = 1;
    static constexpr int32_t LegacyEntryVersion = 0;
    // What GetAt and the reader return for a missing or unreadable entry.
    static constexpr SVRESULT NoEntry = -1;

    // Little-endian 32-bit value at p (any alignment).
    static uint32_t ReadUInt32(const uint8_t* p) noexcept
    {
        uint32_t value;
        std::memcpy(&value, p, sizeof value);
        return value;
    }
    static void WriteUInt32(uint8_t* p, uint32_t value) noexcept { std::memcpy(p, &value, sizeof value); }

    // True when an entry starts at offset (at least 5 bytes left there).
    static bool EntryStartsAt(uint32_t size, uint32_t offset) noexcept
    {
        return offset < size && size - offset > 4;
    }
    // Length of the entry starting at offset; false when it is below 12 or
    // beyond the bytes left (a damaged entry).  Requires EntryStartsAt.
    static bool ReadEntryLength(const uint8_t* data, uint32_t size, uint32_t offset,
                                uint32_t& length) noexcept
    {
        length = ReadUInt32(data + offset);
        return length >= EntryHeaderSize && length <= size - offset;
    }

    // Number of entries of the packed bytes (0 for 4 bytes or fewer).
    // damaged, when given, tells whether the walk ended at a damaged entry.
    static uint32_t CountEntries(const uint8_t* data, uint32_t size, bool* damaged = nullptr) noexcept;

    // Outcome of reading one entry into a value.
    enum class EntryStatus
    {
        Decoded,         // the value holds the entry's value
        DecodedAsBuffer, // an external-buffer entry: the value is a Buffer of its bytes
        EmptyBuffer,     // a Buffer entry without data: the value is untouched
        Refused,         // damaged or unknown: the value is untouched or Empty
    };
    // Reads the entry at `entry` with `available` bytes from there into out.
    static EntryStatus ReadEntry(Variant& out, const uint8_t* entry, uint32_t available);

    // Reads an entry the way GetAt does once the walk has reached it: out is
    // made Empty first; 0, or NoEntry with out Empty.
    static SVRESULT ReadEntryAt(Variant& out, const uint8_t* entry, uint32_t available)
    {
        // A Buffer entry read into a plain Variant that holds a Buffer of the
        // same size is the same as releasing the old block and allocating a
        // new one; the parameter values of a whole device read this way.
        if (RefillBuffer(out, entry, available))
            return 0;
        return ReadEntryAtAnew(out, entry, available);
    }

private:
    // Reads a version-1 Buffer entry into the storage of a plain Variant that
    // already holds a Buffer of the entry's data length; false (out untouched)
    // in every other case.  A subclass keeps its storage its own way (and may
    // have handed the old bytes on), so it always gets new storage.
    static bool RefillBuffer(Variant& out, const uint8_t* entry, uint32_t available)
    {
        if (available < EntryHeaderSize || ReadUInt32(entry) > available)
            return false;
        return RefillBufferOfLength(out, entry, ReadUInt32(entry));
    }
    // The same for an entry whose length is known to be 12 or more and within
    // the bytes available.
    static bool RefillBufferOfLength(Variant& out, const uint8_t* entry, uint32_t length)
    {
        // Version 1 and type Buffer, read as one little-endian 64-bit field.
        constexpr uint64_t kBufferHeader = uint64_t{static_cast<uint32_t>(EntryVersion)} |
                                           uint64_t{static_cast<uint32_t>(VariantType::Buffer)} << 32;
        uint64_t versionAndType;
        std::memcpy(&versionAndType, entry + 4, sizeof versionAndType);
        if (out.mType != VariantType::Buffer || out.mSize == 0 || length - EntryHeaderSize != out.mSize ||
            versionAndType != kBufferHeader || !IsPlainVariant(out))
            return false;
        uint8_t* storage = out.DataPointer();
        if (out.mSize == 1)
            storage[0] = entry[EntryHeaderSize]; // most parameter values
        else
            std::memmove(storage, entry + EntryHeaderSize, out.mSize);
        return true;
    }

    // True when out is a Variant and not a subclass.
    static bool IsPlainVariant(const Variant& out) noexcept
    {
        const std::type_info& type = typeid(out);
        return &type == &typeid(Variant) || type == typeid(Variant);
    }

    // ReadEntryAt with out's storage released first.
    static SVRESULT ReadEntryAtAnew(Variant& out, const uint8_t* entry, uint32_t available);

    friend class PackedVariantListReader;
};

// Visits the entries of a packed list in order.  Next() gives for index 0, 1,
// 2 ... exactly what GetAt(index, out) gives, in O(1) per entry.  The list's
// bytes must stay unchanged while the reader is used, and out must not be the
// list being read.
class PackedVariantListReader
{
public:
    // The entries of a List; no entries for any other value or a List of 4
    // bytes or fewer.
    explicit PackedVariantListReader(const Variant& list) noexcept : PackedVariantListReader(nullptr, 0)
    {
        if (list.GetType() == VariantType::List)
        {
            // Inline, so that the reader's state can stay in registers.
            mData = list.DataPointer();
            mSize = mData != nullptr ? list.GetSize() : 0;
            mHasNext = PackedVariantList::EntryStartsAt(mSize, 0);
        }
    }
    // The entries of packed bytes.
    PackedVariantListReader(const uint8_t* data, uint32_t size) noexcept
        : mData(data), mSize(data != nullptr ? size : 0), mOffset(0), mLastLength(0), mIndex(0),
          mHasNext(PackedVariantList::EntryStartsAt(mSize, 0)), mDamaged(false)
    {
    }

    // True while an index below the entry count is left.
    bool HasNext() const noexcept { return mHasNext; }
    // The index that the next call of Next reads.
    uint32_t GetIndex() const noexcept { return mIndex; }
    // True once the walk has met a damaged entry (it then has no more).
    bool IsDamaged() const noexcept { return mDamaged; }

    // Decodes the next entry into out and moves on; 0, or
    // PackedVariantList::NoEntry with out Empty (past the last entry, or an
    // entry that cannot be read).
    SVRESULT Next(Variant& out)
    {
        const uint32_t available = mSize - mOffset;
        const uint8_t* entry = nullptr;
        uint32_t length = 0;
        if (NextEntry(entry, length) != 0)
        {
            out.Clear();
            return PackedVariantList::NoEntry;
        }
        if (PackedVariantList::RefillBufferOfLength(out, entry, length))
            return 0;
        return PackedVariantList::ReadEntryAtAnew(out, entry, available);
    }

    // The next entry's bytes (entry, with 12 <= length <= the bytes left) and
    // moves on; NoEntry past the last entry or at a damaged one.
    SVRESULT NextEntry(const uint8_t*& entry, uint32_t& length) noexcept
    {
        ++mIndex;
        if (!mHasNext)
            return PackedVariantList::NoEntry;
        if (!PackedVariantList::ReadEntryLength(mData, mSize, mOffset, length))
        {
            mDamaged = true;
            mHasNext = false;
            return PackedVariantList::NoEntry;
        }
        entry = mData + mOffset;
        if (length == mLastLength)
        {
            // Entries of one length follow one another (a device's values):
            // the next offset is taken from the previous length, so that it
            // does not wait for this length to be loaded; the comparison is a
            // branch the processor predicts.  The empty asm keeps the compiler
            // from merging the two branches back into offset + length.
            uint32_t offset = mOffset;
#if defined(__GNUC__)
            __asm__("" : "+r"(offset));
#endif
            mOffset = offset + mLastLength;
        }
        else
        {
            mOffset += length;
            mLastLength = length;
        }
        mHasNext = PackedVariantList::EntryStartsAt(mSize, mOffset);
        return 0;
    }

private:
    const uint8_t* mData;
    uint32_t mSize;
    uint32_t mOffset;
    uint32_t mLastLength; // length of the previous entry
    uint32_t mIndex;
    bool mHasNext;
    bool mDamaged;
};

} // namespace SV
