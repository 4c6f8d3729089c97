#include "framework/objectbase/ParamRecords.h"

#include <cstring>
#include <limits>
#include <vector>

namespace SV
{

namespace detail
{

struct ParamRecordStorage
{
    // Replaces the bytes of list with a List of size bytes, which fill
    // writes through a cursor that starts at the new storage.
    template <typename List, typename Fill>
    static void Replace(List& list, uint32_t size, Fill fill)
    {
        list.ReleaseStorage();
        uint8_t* storage = list.AllocateStorage(size);
        uint8_t* p = storage;
        fill(p);
        list.SetStorageFields(VariantType::List, storage, size);
    }
};

} // namespace detail

namespace
{

using PVL = PackedVariantList;

constexpr uint32_t kValueArity = 3;
constexpr uint32_t kDescriptorArity = 2;
constexpr uint32_t kRangeArity = 2;

// Bytes of an Int32 entry.
constexpr uint32_t kInt32EntrySize = PVL::EntryHeaderSize + 4;

// ---------------------------------------------------------------------------
// Writing

// The bytes one item takes in a list: 0 for an external buffer without
// bytes, which a list leaves out.
uint64_t ItemSize(const Variant& item)
{
    uint32_t size = 0;
    const uint8_t* data = item.GetData(size);
    if (data == nullptr)
        size = 0;
    const VariantType type = item.GetType();
    if (size == 0 && (type == VariantType::ExternalBuffer || type == VariantType::ConstExternalBuffer))
        return 0;
    return uint64_t{PVL::EntryHeaderSize} + size;
}

// Writes item as an entry at p (room for ItemSize bytes) and moves p on.
void WriteItem(uint8_t*& p, const Variant& item, uint32_t room)
{
    if (ItemSize(item) == 0)
        return;
    const uint32_t written = Variant::EncodeEntry(item, p, room);
    p += written;
}

void WriteInt32Entry(uint8_t*& p, int32_t value)
{
    PVL::WriteUInt32(p, kInt32EntrySize);
    PVL::WriteUInt32(p + 4, static_cast<uint32_t>(PVL::EntryVersion));
    PVL::WriteUInt32(p + 8, static_cast<uint32_t>(VariantType::Int32));
    PVL::WriteUInt32(p + 12, static_cast<uint32_t>(value));
    p += kInt32EntrySize;
}

// Starts a record entry (a List) of recordSize bytes at p and moves p to its
// first nested entry.
void WriteRecordHeader(uint8_t*& p, uint32_t recordSize)
{
    PVL::WriteUInt32(p, recordSize);
    PVL::WriteUInt32(p + 4, static_cast<uint32_t>(PVL::EntryVersion));
    PVL::WriteUInt32(p + 8, static_cast<uint32_t>(VariantType::List));
    p += PVL::EntryHeaderSize;
}

uint64_t ValueRecordSize(const ParamValue& v)
{
    return PVL::EntryHeaderSize + ItemSize(v.value) + kInt32EntrySize + ItemSize(v.qualifier);
}

uint64_t DescriptorRecordSize(const ParamDescriptor& d)
{
    return PVL::EntryHeaderSize + kInt32EntrySize + ItemSize(d.qualifier);
}

constexpr uint32_t kRangeRecordSize = PVL::EntryHeaderSize + 2 * kInt32EntrySize;
// A descriptor with an Empty qualifier.
constexpr uint32_t kPlainDescriptorRecordSize = PVL::EntryHeaderSize + kInt32EntrySize + PVL::EntryHeaderSize;

void WriteValueRecord(uint8_t*& p, const ParamValue& v)
{
    const uint32_t size = static_cast<uint32_t>(ValueRecordSize(v));
    uint8_t* end = p + size;
    WriteRecordHeader(p, size);
    WriteItem(p, v.value, static_cast<uint32_t>(end - p));
    WriteInt32Entry(p, v.paramID);
    WriteItem(p, v.qualifier, static_cast<uint32_t>(end - p));
}

void WriteDescriptorRecord(uint8_t*& p, int32_t paramID, const Variant& qualifier)
{
    const uint32_t size = static_cast<uint32_t>(PVL::EntryHeaderSize + kInt32EntrySize + ItemSize(qualifier));
    uint8_t* end = p + size;
    WriteRecordHeader(p, size);
    WriteInt32Entry(p, paramID);
    WriteItem(p, qualifier, static_cast<uint32_t>(end - p));
}

void WritePlainDescriptorRecord(uint8_t*& p, int32_t paramID)
{
    WriteRecordHeader(p, kPlainDescriptorRecordSize);
    WriteInt32Entry(p, paramID);
    PVL::WriteUInt32(p, PVL::EntryHeaderSize);
    PVL::WriteUInt32(p + 4, static_cast<uint32_t>(PVL::EntryVersion));
    PVL::WriteUInt32(p + 8, static_cast<uint32_t>(VariantType::Empty));
    p += PVL::EntryHeaderSize;
}

void WriteRangeRecord(uint8_t*& p, const ParamRange& r)
{
    WriteRecordHeader(p, kRangeRecordSize);
    WriteInt32Entry(p, r.first);
    WriteInt32Entry(p, r.count);
}

// Makes list a List of one record per item, in array order: recordSize(item)
// gives the bytes writeRecord(p, item) writes.  kParamRecordNoEntry for a
// null array or a count of 0; E_FAIL, the list unchanged, when the records
// pass 4 GiB in all; else S_OK.
template <typename List, typename Item, typename RecordSize, typename WriteRecord>
SVRESULT EncodeRecords(List& list, const Item* items, uint32_t count, RecordSize recordSize, WriteRecord writeRecord)
{
    if (items == nullptr || count == 0)
        return kParamRecordNoEntry;
    uint64_t total = 0;
    for (uint32_t i = 0; i < count; ++i)
        total += recordSize(items[i]);
    if (total > std::numeric_limits<uint32_t>::max())
        return E_FAIL;

    detail::ParamRecordStorage::Replace(list, static_cast<uint32_t>(total), [&](uint8_t*& p) {
        for (uint32_t i = 0; i < count; ++i)
            writeRecord(p, items[i]);
    });
    return S_OK;
}

// ---------------------------------------------------------------------------
// Reading

// The nested entries of one record: checks that the entry at `entry`
// (length bytes, from the list walk) reads as a List of exactly `arity`
// entries, and readies a reader over them.  Reading the record this way,
// in place, gives what decoding it into a List and indexing that List gives.
bool OpenRecord(const uint8_t* entry, uint32_t length, uint32_t arity, PackedVariantListReader& fields)
{
    const int32_t version = static_cast<int32_t>(PVL::ReadUInt32(entry + 4));
    const int32_t code = static_cast<int32_t>(PVL::ReadUInt32(entry + 8));
    VariantType type = VariantType::Empty;
    if (version == PVL::EntryVersion)
    {
        if (code != static_cast<int32_t>(VariantType::List))
            return false;
    }
    else if (version != PVL::LegacyEntryVersion || !VariantTypeFromLegacy(code, type) || type != VariantType::List)
    {
        return false;
    }
    const uint8_t* data = entry + PVL::EntryHeaderSize;
    const uint32_t size = length - PVL::EntryHeaderSize;
    // A List of 4 bytes or fewer has no entries.
    if (size <= 4 || PVL::CountEntries(data, size) != arity)
        return false;
    fields = PackedVariantListReader(data, size);
    return true;
}

// The next record of the list, opened; kParamRecordMalformed when the list
// entry cannot be read (a damaged entry) or is not a record of that arity.
SVRESULT NextRecord(PackedVariantListReader& entries, uint32_t arity, PackedVariantListReader& fields)
{
    const uint8_t* entry = nullptr;
    uint32_t length = 0;
    if (entries.NextEntry(entry, length) != 0)
        return kParamRecordMalformed;
    return OpenRecord(entry, length, arity, fields) ? S_OK : kParamRecordMalformed;
}

// Record index of list, opened; kParamRecordMalformed when the walk to it or
// the record cannot be read.
SVRESULT OpenRecordAt(const Variant& list, uint32_t index, uint32_t arity, PackedVariantListReader& fields)
{
    PackedVariantListReader entries(list);
    for (uint32_t i = 0; i < index; ++i)
    {
        const uint8_t* entry = nullptr;
        uint32_t length = 0;
        if (entries.NextEntry(entry, length) != 0)
            return kParamRecordMalformed; // cannot happen below the count
    }
    return NextRecord(entries, arity, fields);
}

// A nested entry read as a ParamID: Variant's own ToInt32 of what it decodes
// to (an unreadable entry gives Empty, so 0).
int32_t NextInt32(PackedVariantListReader& fields)
{
    Variant v;
    fields.Next(v);
    return v.Variant::ToInt32();
}

// A nested entry read into out (out Empty when it cannot be read).
void NextValue(PackedVariantListReader& fields, Variant& out)
{
    fields.Next(out);
}

// The fields of an opened value, descriptor or range record.
void ReadValueFields(PackedVariantListReader& fields, Variant& value, int32_t& paramID, Variant& qualifier)
{
    NextValue(fields, value);
    paramID = NextInt32(fields);
    NextValue(fields, qualifier);
}

void ReadDescriptorFields(PackedVariantListReader& fields, int32_t& paramID, Variant& qualifier)
{
    paramID = NextInt32(fields);
    NextValue(fields, qualifier);
}

void ReadRangeFields(PackedVariantListReader& fields, ParamRange& range)
{
    range.first = NextInt32(fields);
    range.count = NextInt32(fields);
}

// Skips one nested entry.
void SkipField(PackedVariantListReader& fields)
{
    const uint8_t* entry = nullptr;
    uint32_t length = 0;
    fields.NextEntry(entry, length);
}

// A value record whose ParamID has been read: value is a reader that stands
// at the record's value, which is decoded only when it is wanted.
struct ValueRecordView
{
    PackedVariantListReader value{nullptr, 0};
    int32_t paramID = -1;
};

// Opens the next value record and reads its ParamID and qualifier into view
// and qualifier.
SVRESULT NextValueRecordIdentity(PackedVariantListReader& entries, ValueRecordView& view, Variant& qualifier)
{
    PackedVariantListReader fields(nullptr, 0);
    const SVRESULT rc = NextRecord(entries, kValueArity, fields);
    if (rc != S_OK)
        return rc;
    view.value = fields;
    SkipField(fields);
    view.paramID = NextInt32(fields);
    NextValue(fields, qualifier);
    return S_OK;
}

// Descriptor order of a ParamValues list: unsigned ParamIDs, then qualifiers.
bool SortsBefore(int32_t paramID, const Variant& qualifier, const ParamDescriptor& d)
{
    const uint32_t a = static_cast<uint32_t>(paramID);
    const uint32_t b = static_cast<uint32_t>(d.paramID);
    if (a != b)
        return a < b;
    return qualifier < d.qualifier;
}

// Decodes every entry of a ParamValues list into out; negative when one
// cannot be read.
SVRESULT ReadAllValues(const Variant& list, std::vector<ParamValue>& out, size_t extra)
{
    ParamValues::Reader reader(list);
    out.clear();
    out.reserve(reader.GetCount() + extra);
    while (reader.HasNext())
    {
        out.emplace_back();
        const SVRESULT rc = reader.Next(out.back());
        if (rc < 0)
            return rc;
    }
    return S_OK;
}

} // namespace

// ---------------------------------------------------------------------------
// Readers

detail::ParamRecordReader::ParamRecordReader(const Variant& list) : mEntries(list), mCount(list.GetCount())
{
}

SVRESULT detail::ParamRecordReader::OpenNext(uint32_t arity, PackedVariantListReader& fields)
{
    if (mIndex >= mCount)
        return kParamRecordNoEntry;
    ++mIndex;
    return NextRecord(mEntries, arity, fields);
}

// ---------------------------------------------------------------------------
// Plain records

void ParamDescriptor::ToVariant(Variant& out) const
{
    const Variant items[2] = {Variant(paramID), qualifier};
    out.SetList(items, 2);
}

bool ParamDescriptor::operator<(const ParamDescriptor& other) const
{
    return SortsBefore(paramID, qualifier, other);
}

void ParamValue::ToVariant(Variant& out) const
{
    const Variant* items[3];
    const Variant id(paramID);
    items[0] = &value;
    items[1] = &id;
    items[2] = &qualifier;
    out.SetList(items, 3);
}

void ParamRange::ToVariant(Variant& out) const
{
    const Variant items[2] = {Variant(first), Variant(count)};
    out.SetList(items, 2);
}

StringT<char16_t, char> ParamDescriptorToString(const ParamDescriptor& descriptor)
{
    return StringT<char16_t, char>::FromInt(static_cast<uint32_t>(descriptor.paramID), -1);
}

// ---------------------------------------------------------------------------
// ParamValues

ParamValues::ParamValues()
{
    SetList(static_cast<const Variant*>(nullptr), 0);
}

Variant& ParamValues::MakeEntry(int32_t paramID, const Variant& qualifier, const Variant& value, Variant& out)
{
    ParamValue(paramID, qualifier, value).ToVariant(out);
    return out;
}

SVRESULT ParamValues::SetSingle(const ParamDescriptor& descriptor, const Variant& value)
{
    const ParamValue entry(descriptor, value);
    return SetFromArray(&entry, 1) < 0 ? E_FAIL : S_OK;
}

SVRESULT ParamValues::SetFromArray(const ParamValue* values, uint32_t count)
{
    return EncodeRecords(*this, values, count, ValueRecordSize, WriteValueRecord);
}

SVRESULT ParamValues::GetAt(uint32_t index, Variant& value, int32_t& paramID, Variant& qualifier) const
{
    if (&value == this || &qualifier == this)
    {
        // The outputs are written while the list is read: read a copy.
        const ParamValues list(*this);
        return list.GetAt(index, value, paramID, qualifier);
    }
    value.Clear();
    paramID = -1;
    if (index >= GetCount())
        return kParamRecordNoEntry;
    PackedVariantListReader fields(nullptr, 0);
    if (OpenRecordAt(*this, index, kValueArity, fields) != S_OK)
        return kParamRecordMalformed;
    ReadValueFields(fields, value, paramID, qualifier);
    return S_OK;
}

SVRESULT ParamValues::Find(const ParamDescriptor& descriptor, Variant& value) const
{
    if (&value == this)
    {
        const ParamValues list(*this);
        return list.Find(descriptor, value);
    }
    const uint32_t count = GetCount();
    PackedVariantListReader entries(*this);
    Variant qualifier;
    for (uint32_t i = 0; i < count; ++i)
    {
        ValueRecordView view;
        const SVRESULT rc = NextValueRecordIdentity(entries, view, qualifier);
        if (rc < 0)
        {
            value.Clear();
            return rc;
        }
        if (view.paramID == descriptor.paramID && qualifier == descriptor.qualifier)
        {
            NextValue(view.value, value);
            return S_OK;
        }
    }
    value.Clear();
    return kParamRecordUnchanged;
}

SVRESULT ParamValues::SetValue(const ParamDescriptor& descriptor, const Variant& value)
{
    std::vector<ParamValue> entries;
    const SVRESULT rc = ReadAllValues(*this, entries, 1);
    if (rc < 0)
        return rc;

    // The first entry with the descriptor's id and qualifier is the one to
    // replace; without one the new entry goes before the first entry that
    // does not sort before it.
    size_t match = entries.size();
    for (size_t i = 0; i < entries.size(); ++i)
    {
        if (entries[i].paramID == descriptor.paramID && entries[i].qualifier == descriptor.qualifier)
        {
            match = i;
            break;
        }
    }
    if (match < entries.size())
    {
        if (entries[match].value == value)
            return kParamRecordUnchanged;
        entries[match].value = value;
    }
    else
    {
        size_t place = 0;
        while (place < entries.size() && SortsBefore(entries[place].paramID, entries[place].qualifier, descriptor))
            ++place;
        entries.insert(entries.begin() + static_cast<std::ptrdiff_t>(place), ParamValue(descriptor, value));
    }
    const SVRESULT built = SetFromArray(entries.data(), static_cast<uint32_t>(entries.size()));
    return built < 0 ? built : S_OK;
}

SVRESULT ParamValues::RemoveValue(const ParamDescriptor& descriptor)
{
    std::vector<ParamValue> entries;
    const SVRESULT rc = ReadAllValues(*this, entries, 0);
    if (rc < 0)
        return rc;
    for (size_t i = 0; i < entries.size(); ++i)
    {
        if (entries[i].paramID == descriptor.paramID && entries[i].qualifier == descriptor.qualifier)
        {
            entries.erase(entries.begin() + static_cast<std::ptrdiff_t>(i));
            if (entries.empty())
            {
                SetList(static_cast<const Variant*>(nullptr), 0);
                return S_OK;
            }
            const SVRESULT built = SetFromArray(entries.data(), static_cast<uint32_t>(entries.size()));
            return built < 0 ? built : S_OK;
        }
    }
    return kParamRecordUnchanged;
}

bool ParamValues::IsWellFormed(const Variant& value)
{
    if (value.GetType() == VariantType::Empty)
        return true;
    if (value.GetType() != VariantType::List)
        return false;
    const uint32_t count = value.GetCount();
    PackedVariantListReader entries(value);
    for (uint32_t i = 0; i < count; ++i)
    {
        PackedVariantListReader fields(nullptr, 0);
        if (NextRecord(entries, kValueArity, fields) != S_OK)
            return false;
        SkipField(fields);
        Variant id;
        fields.Next(id);
        if (id.GetType() != VariantType::Int32)
            return false;
    }
    return true;
}

SVRESULT ParamValues::Reader::Next(Variant& value, int32_t& paramID, Variant& qualifier)
{
    value.Clear();
    paramID = -1;
    PackedVariantListReader fields(nullptr, 0);
    const SVRESULT rc = OpenNext(kValueArity, fields);
    if (rc != S_OK)
        return rc;
    ReadValueFields(fields, value, paramID, qualifier);
    return S_OK;
}

// ---------------------------------------------------------------------------
// ParamDescriptors

ParamDescriptors::ParamDescriptors(const ParamRange& range)
{
    ParamRanges ranges;
    ranges.SetFromArray(&range, 1);
    SetFromRanges(ranges);
}

SVRESULT ParamDescriptors::SetFromArray(const ParamDescriptor* descriptors, uint32_t count)
{
    return EncodeRecords(*this, descriptors, count, DescriptorRecordSize, [](uint8_t*& p, const ParamDescriptor& d) {
        WriteDescriptorRecord(p, d.paramID, d.qualifier);
    });
}

SVRESULT ParamDescriptors::SetFromRanges(const ParamRanges& ranges)
{
    // Read and check every range before anything changes.
    std::vector<ParamRange> accepted;
    uint64_t total = 0;
    ParamRanges::Reader reader(ranges);
    while (reader.HasNext())
    {
        ParamRange range{-1, 0};
        if (reader.Next(range) != S_OK || range.count <= 0)
            continue;
        const int64_t last = static_cast<int64_t>(range.first) + range.count - 1;
        if (last > std::numeric_limits<int32_t>::max())
            return E_INVALIDARG;
        total += static_cast<uint64_t>(range.count);
        if (total > kMaxExpandedDescriptors)
            return E_INVALIDARG;
        accepted.push_back(range);
    }

    if (total == 0)
    {
        SetList(static_cast<const Variant*>(nullptr), 0);
        return S_OK;
    }
    const uint32_t size = static_cast<uint32_t>(total) * kPlainDescriptorRecordSize;
    detail::ParamRecordStorage::Replace(*this, size, [&](uint8_t*& p) {
        for (const ParamRange& range : accepted)
            for (int32_t i = 0; i < range.count; ++i)
                WritePlainDescriptorRecord(p, range.first + i);
    });
    return S_OK;
}

SVRESULT ParamDescriptors::GetAt(uint32_t index, int32_t& paramID, Variant& qualifier) const
{
    if (&qualifier == this)
    {
        const ParamDescriptors list(*this);
        return list.GetAt(index, paramID, qualifier);
    }
    qualifier.Clear();
    paramID = -1;
    if (index >= GetCount())
        return kParamRecordNoEntry;
    PackedVariantListReader fields(nullptr, 0);
    if (OpenRecordAt(*this, index, kDescriptorArity, fields) != S_OK)
        return kParamRecordMalformed;
    ReadDescriptorFields(fields, paramID, qualifier);
    return S_OK;
}

SVRESULT ParamDescriptors::Reader::Next(int32_t& paramID, Variant& qualifier)
{
    qualifier.Clear();
    paramID = -1;
    PackedVariantListReader fields(nullptr, 0);
    const SVRESULT rc = OpenNext(kDescriptorArity, fields);
    if (rc != S_OK)
        return rc;
    ReadDescriptorFields(fields, paramID, qualifier);
    return S_OK;
}

// ---------------------------------------------------------------------------
// ParamRanges

SVRESULT ParamRanges::SetFromArray(const ParamRange* ranges, uint32_t count)
{
    return EncodeRecords(
        *this, ranges, count, [](const ParamRange&) { return uint64_t{kRangeRecordSize}; }, WriteRangeRecord);
}

SVRESULT ParamRanges::GetAt(uint32_t index, ParamRange& range) const
{
    if (index >= GetCount())
    {
        range.first = -1;
        range.count = 0;
        return kParamRecordNoEntry;
    }
    PackedVariantListReader fields(nullptr, 0);
    if (OpenRecordAt(*this, index, kRangeArity, fields) != S_OK)
        return kParamRecordMalformed;
    ReadRangeFields(fields, range);
    return S_OK;
}

SVRESULT ParamRanges::Reader::Next(ParamRange& range)
{
    PackedVariantListReader fields(nullptr, 0);
    const SVRESULT rc = OpenNext(kRangeArity, fields);
    if (rc == kParamRecordNoEntry)
    {
        range.first = -1;
        range.count = 0;
    }
    if (rc != S_OK)
        return rc;
    ReadRangeFields(fields, range);
    return S_OK;
}

} // namespace SV
