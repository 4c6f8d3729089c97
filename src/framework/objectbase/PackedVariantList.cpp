/*
 * Walks, decodes, encodes and orders the packed bytes that a List keeps as its storage. Reading
 * follows the entry lengths from offset 0, checks each one against the bytes left, and hands the
 * entry reached to ReadEntry, whose status the callers turn into their own result codes. Building
 * goes the other way in two passes: BuildList measures the items, allocates one block, then has
 * EncodeEntry fill it. Both passes must take and skip the same items, or the finished size will
 * not match the block.
 */
#include "framework/objectbase/PackedVariantList.h"

#include <cstring>
#include <limits>

namespace SV
{

namespace
{

using VT = VariantType;
using PVL = PackedVariantList;

bool IsExternalBuffer(VariantType type) noexcept
{
    return type == VT::ExternalBuffer || type == VT::ConstExternalBuffer;
}

// The bytes an item contributes to a list: its GetData, with a null data
// pointer taken as no bytes.
uint32_t ItemBytes(const Variant& item, const uint8_t*& data)
{
    uint32_t size = 0;
    data = item.GetData(size);
    if (data == nullptr)
        size = 0;
    return size;
}

// Nested Lists deeper than this are ordered by their bytes, which bounds the
// stack and the copies that ordering damaged or hostile data can cost.
constexpr uint32_t kMaxListOrderDepth = 32;

} // namespace

// ---------------------------------------------------------------------------
// Format helpers

uint32_t PackedVariantList::CountEntries(const uint8_t* data, uint32_t size, bool* damaged) noexcept
{
    // Set before the null check, so the caller's flag is defined on every return.
    if (damaged != nullptr)
        *damaged = false;
    if (data == nullptr)
        return 0;
    uint32_t count = 0;
    uint32_t offset = 0;
    while (EntryStartsAt(size, offset))
    {
        // Counted before its length is checked, so a damaged entry is included and the last index
        // below the count may still give NoEntry.
        ++count;
        uint32_t length = 0;
        if (!ReadEntryLength(data, size, offset, length))
        {
            if (damaged != nullptr)
                *damaged = true;
            break;
        }
        // Cannot overflow or pass size, because ReadEntryLength has limited length to size -
        // offset. With size 31 and lengths 13 and 16 the offsets run 0, 13, 29; the 2 bytes left
        // start no entry, so the count is 2.
        offset += length;
    }
    return count;
}

// Checks the header first, then the type code, and only then touches out. Callers must tell the
// four outcomes apart, since EmptyBuffer leaves the old value of out in place.
PackedVariantList::EntryStatus PackedVariantList::ReadEntry(Variant& out, const uint8_t* entry,
                                                            uint32_t available)
{
    if (entry == nullptr || available < EntryHeaderSize)
        return EntryStatus::Refused;
    const uint32_t length = ReadUInt32(entry);
    if (length > available || length < EntryHeaderSize)
        return EntryStatus::Refused;

    const int32_t version = static_cast<int32_t>(ReadUInt32(entry + 4));
    const int32_t code = static_cast<int32_t>(ReadUInt32(entry + 8));
    VariantType type = VT::Empty;
    if (version == EntryVersion)
    {
        // The range check must come before the cast, as the code is raw input and later steps
        // switch on the enum.
        if (code < static_cast<int32_t>(VT::Empty) || code > static_cast<int32_t>(VT::List))
            return EntryStatus::Refused;
        type = static_cast<VariantType>(code);
    }
    else if (version == LegacyEntryVersion)
    {
        // Legacy codes use another numbering and are translated here, so the rest of the method
        // deals with VariantType alone.
        if (!VariantTypeFromLegacy(code, type))
            return EntryStatus::Refused;
    }
    else
    {
        return EntryStatus::Refused;
    }

    const uint8_t* data = entry + EntryHeaderSize;
    const uint32_t dataLength = length - EntryHeaderSize;
    if (dataLength == 0)
    {
        // Without data only Empty, List and Buffer have a meaning; even an empty String carries
        // its NUL, so it has one byte of data.
        switch (type)
        {
        case VT::Empty:
            out.Clear();
            return EntryStatus::Decoded;
        case VT::List:
            // An empty List holds no storage.
            out.Clear();
            out.mType = VT::List;
            return EntryStatus::Decoded;
        case VT::Buffer:
            return EntryStatus::EmptyBuffer;
        default:
            return EntryStatus::Refused;
        }
    }
    if (type == VT::Empty)
        return EntryStatus::Refused;

    if (type == VT::String)
    {
        // The text ends at its first NUL, and never beyond the entry.
        return out.SetBoundedString(reinterpret_cast<const char*>(data), dataLength) == VT::String
                   ? EntryStatus::Decoded
                   : EntryStatus::Refused;
    }

    const VariantType result = out.SetValue(type, data, dataLength);
    if (result == type)
        return EntryStatus::Decoded;
    // Kept apart from Decoded because the type differs from the entry's: ReadEntryAtAnew takes it
    // as success, DecodeEntry returns E_FAIL although out now holds the Buffer.
    if (IsExternalBuffer(type) && result == VT::Buffer)
        return EntryStatus::DecodedAsBuffer;
    return EntryStatus::Refused;
}

SVRESULT PackedVariantList::ReadEntryAtAnew(Variant& out, const uint8_t* entry, uint32_t available)
{
    // Clearing first also settles the EmptyBuffer case: ReadEntry leaves out alone, so the caller
    // gets 0 with out Empty.
    out.Clear();
    if (available < EntryHeaderSize)
        return NoEntry;
    if (ReadEntry(out, entry, available) == EntryStatus::Refused)
    {
        out.Clear();
        return NoEntry;
    }
    return 0;
}

// ---------------------------------------------------------------------------
// Variant's packed-list members

uint32_t Variant::GetCount() const
{
    if (mType != VT::List || mSize <= 4)
        return 0;
    return PVL::CountEntries(DataPointer(), mSize);
}

SVRESULT Variant::GetAt(uint32_t index, Variant& out) const
{
    if (&out == this)
    {
        // Out's storage is released first: read from a copy of the list.
        const Variant list(*this);
        return list.GetAt(index, out);
    }

    out.Clear();
    const uint8_t* data = DataPointer();
    if (mType != VT::List || mSize <= 4 || data == nullptr)
        return PVL::NoEntry;

    // Each round steps over one entry. The EntryStartsAt check at its end is what lets the next
    // round read a length and keeps mSize - offset from wrapping; for offset 0 the mSize test
    // above does this.
    uint32_t offset = 0;
    for (uint32_t i = 0; i < index; ++i)
    {
        uint32_t length = 0;
        if (!PVL::ReadEntryLength(data, mSize, offset, length))
            return PVL::NoEntry;
        offset += length;
        if (!PVL::EntryStartsAt(mSize, offset))
            return PVL::NoEntry;
    }
    return PVL::ReadEntryAt(out, data + offset, mSize - offset);
}

// Stricter than GetAt: a Buffer entry without data and an external buffer read as a Buffer both
// give E_FAIL here.
SVRESULT Variant::DecodeEntry(Variant& out, const uint8_t* entry, uint32_t available)
{
    return PVL::ReadEntry(out, entry, available) == PVL::EntryStatus::Decoded ? 0 : E_FAIL;
}

SVRESULT Variant::DecodeEntry(const uint8_t* entry, uint32_t available)
{
    return DecodeEntry(*this, entry, available);
}

uint32_t Variant::EncodeEntry(const Variant& value, uint8_t* destination, uint32_t capacity)
{
    const uint8_t* data = nullptr;
    const uint32_t n = ItemBytes(value, data);
    const VariantType type = value.GetType();
    // An external buffer without bytes is refused because ReadEntry could not read it back. The
    // size is compared in 64 bits, since 12 + n can wrap: n = 0xFFFFFFF8 would give 4. Once it
    // fits the capacity, the 32-bit sum below is exact.
    if ((n == 0 && IsExternalBuffer(type)) || destination == nullptr ||
        static_cast<uint64_t>(capacity) < uint64_t{PVL::EntryHeaderSize} + n)
        return static_cast<uint32_t>(E_FAIL);

    const uint32_t length = PVL::EntryHeaderSize + n;
    PVL::WriteUInt32(destination, length);
    PVL::WriteUInt32(destination + 4, static_cast<uint32_t>(PVL::EntryVersion));
    PVL::WriteUInt32(destination + 8, static_cast<uint32_t>(type));
    if (n != 0)
        std::memcpy(destination + PVL::EntryHeaderSize, data, n);
    return length;
}

VariantType Variant::SetList(const Variant* items, uint32_t count)
{
    return BuildList(count, items, nullptr);
}

VariantType Variant::SetList(const Variant* const* items, uint32_t count)
{
    return BuildList(count, nullptr, items);
}

// Takes the items from either array; a null pointer in the pointer array becomes an Empty entry,
// so later items keep their index.
VariantType Variant::BuildList(uint32_t count, const Variant* values, const Variant* const* pointers)
{
    if (values == nullptr && pointers == nullptr)
        count = 0;
    static const Variant empty;
    const auto itemAt = [values, pointers](uint32_t i) -> const Variant*
    {
        if (values != nullptr)
            return &values[i];
        return pointers[i] != nullptr ? pointers[i] : &empty;
    };

    // This object among the items: its value is kept aside, since its storage
    // is released first.
    Variant self;
    bool listsItself = false;
    for (uint32_t i = 0; i < count && !listsItself; ++i)
        listsItself = itemAt(i) == this;
    if (listsItself)
        self.Assign(*this);
    const auto item = [&](uint32_t i) -> const Variant&
    {
        const Variant* v = itemAt(i);
        return v == this ? self : *v;
    };

    // From here on the old value is gone, so a failure returns Empty and does not bring it back.
    ReleaseStorage();

    // Measure first; the total is summed in 64 bits, and a list beyond the
    // 32-bit size cannot be built.
    uint64_t total = 0;
    for (uint32_t i = 0; i < count; ++i)
    {
        const Variant& v = item(i);
        const uint8_t* data = nullptr;
        const uint32_t n = ItemBytes(v, data);
        if (n == 0 && IsExternalBuffer(v.GetType()))
            continue; // an external buffer without bytes is left out
        // A 4-byte Int32 and a Buffer without bytes give 16 + 12 = 28.
        total += uint64_t{PVL::EntryHeaderSize} + n;
        if (total > std::numeric_limits<uint32_t>::max())
            return VT::Empty;
    }
    // Reached with no items or when all were left out; the List then has no storage, as ReadEntry
    // makes it.
    if (total == 0)
    {
        mType = VT::List;
        return VT::List;
    }

    const uint32_t size = static_cast<uint32_t>(total);
    uint8_t* storage = AllocateStorage(size);
    if (storage == nullptr)
        return VT::Empty;
    uint32_t offset = 0;
    for (uint32_t i = 0; i < count; ++i)
    {
        const Variant& v = item(i);
        const uint8_t* data = nullptr;
        const uint32_t n = ItemBytes(v, data);
        if (n == 0 && IsExternalBuffer(v.GetType()))
            continue;
        const uint32_t written = EncodeEntry(v, storage + offset, size - offset);
        if (written == static_cast<uint32_t>(E_FAIL))
        {
            // An item whose data changed between measuring and writing.
            FreeStorage(storage);
            return VT::Empty;
        }
        offset += written;
    }
    // Catches data that shrank between the passes, which would leave unwritten bytes at the end of
    // the block.
    if (offset != size)
    {
        FreeStorage(storage);
        return VT::Empty;
    }
    // Hands the block to this object; until here each failure path has to free it.
    SetStorageFields(VT::List, storage, size);
    return VT::List;
}

// ---------------------------------------------------------------------------
// Order of Lists

bool Variant::ListLess(const Variant& other, uint32_t depth) const
{
    // Depths 0 to 31 compare entry by entry. At 32 the shorter byte size sorts first, and memcmp
    // decides between equal sizes.
    if (depth >= kMaxListOrderDepth)
    {
        if (mSize != other.mSize)
            return mSize < other.mSize;
        return mSize != 0 && std::memcmp(DataPointer(), other.DataPointer(), mSize) < 0;
    }

    const uint32_t countA = GetCount();
    const uint32_t countB = other.GetCount();
    const uint32_t n = countA < countB ? countA : countB;
    PackedVariantListReader readerA(*this);
    PackedVariantListReader readerB(other);
    Variant a;
    Variant b;
    for (uint32_t i = 0; i < n; ++i)
    {
        // The results can be ignored: an unreadable entry leaves the value Empty, and it is
        // ordered as such.
        readerA.Next(a);
        readerB.Next(b);
        if (a == b)
            continue;
        // Recurses directly because a < b has no way to pass the depth on, and the limit would not
        // hold.
        if (a.mType == VT::List && b.mType == VT::List)
            return a.ListLess(b, depth + 1);
        return a < b;
    }
    // All shared entries are equal, so a list that is a prefix of the other sorts first: (1, 2)
    // before (1, 2, 3).
    return countA < countB;
}

} // namespace SV
