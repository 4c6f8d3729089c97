// The records in which device parameter ids and values travel between the
// parameter engine, its value cache, the MIDI manager, the preset files and
// the panels.
//
// A ParamID is a signed 32-bit number: one per device parameter (numbered
// from 0), negative ids stand for messages and module-local commands.  A
// qualifier Variant may select one of several values under one id; it is
// normally Empty.
//
//   ParamDescriptor   {paramID, qualifier}
//   ParamValue        {paramID, qualifier, value} (a ParamDescriptor with its value)
//   ParamRange        {first, count}
//
// ParamValues, ParamDescriptors and ParamRanges are Variants of type List
// (the packed-list format of PackedVariantList.h) whose entries are the
// Variant forms of the records, each itself a List:
//
//   ParamValue        [value, Int32 paramID, qualifier]   (the value first)
//   ParamDescriptor   [Int32 paramID, qualifier]
//   ParamRange        [Int32 first, Int32 count]
//
// Being Variants they copy, compare, sit in a cache slot and travel in a
// notification as one value; LWrapper<ParamValues> (RefCountedObject.h) is
// the reference-counted form that is queued and posted between threads.
//
// Result codes of the record operations:
//    0  done (found, changed, removed, read)
//    1  nothing done: the entry looked for is absent, or the value given
//       equals the stored one
//   -4  not a List (or 4 bytes or fewer), index not below the entry count, or
//       (the builders) no array or a count of 0
//   -7  the entry is not a List of exactly 3 (values) or 2 (descriptors,
//       ranges) entries
//
// Reading entry i by index walks the list from its start; the Reader classes
// visit the entries in order in linear total time with the same results, and
// Find, SetValue, RemoveValue, SetFromRanges and IsWellFormed read that way.
// SetValue and RemoveValue rebuild the whole list from decoded copies.
//
// Duplicate entries (the same id and qualifier twice, which only a list
// built from an array can hold): Find, SetValue and RemoveValue all address
// the first of them.
#pragma once

#include "framework/objectbase/Exception.h"
#include "framework/objectbase/PackedVariantList.h"
#include "framework/objectbase/String.h"
#include "framework/objectbase/Variant.h"

#include <cstdint>

namespace SV
{

// Result codes of the record operations (see above).
inline constexpr SVRESULT kParamRecordUnchanged = 1;
inline constexpr SVRESULT kParamRecordNoEntry = -4;
inline constexpr SVRESULT kParamRecordMalformed = -7;

class ParamRanges;

namespace detail
{
// Fills the storage of the three record lists (ParamRecords.cpp).
struct ParamRecordStorage;

// What the Reader classes of the record lists share: the walk over the
// list's entries and the position in it.  The list must not change while it
// is read.
class ParamRecordReader
{
public:
    explicit ParamRecordReader(const Variant& list);
    bool HasNext() const { return mIndex < mCount; }
    uint32_t GetIndex() const { return mIndex; }
    uint32_t GetCount() const { return mCount; }

protected:
    // Opens the next entry as a record of arity nested entries: 0, -4 past
    // the last entry, -7 when it cannot be read (the position moves on).
    SVRESULT OpenNext(uint32_t arity, PackedVariantListReader& fields);

private:
    PackedVariantListReader mEntries;
    uint32_t mCount;
    uint32_t mIndex = 0;
};
} // namespace detail

// One ParamID with its qualifier.  A default descriptor (what arrays make for
// new items) has ParamID -1 and an Empty qualifier.
struct ParamDescriptor
{
    ParamDescriptor() = default;
    explicit ParamDescriptor(int32_t id) : paramID(id) {}
    ParamDescriptor(int32_t id, const Variant& qualifierValue) : paramID(id), qualifier(qualifierValue) {}

    // The [Int32 paramID, qualifier] form.
    void ToVariant(Variant& out) const;

    // Same ParamID and equal qualifiers.
    bool operator==(const ParamDescriptor& other) const
    {
        return paramID == other.paramID && qualifier == other.qualifier;
    }
    // The order of a ParamValues list: ParamIDs as unsigned numbers (negative
    // ids after all others), then the qualifiers' order.
    bool operator<(const ParamDescriptor& other) const;

    int32_t paramID = -1;
    Variant qualifier;
};

// A descriptor with its value.  Default: ParamID -1, Empty qualifier and value.
struct ParamValue : ParamDescriptor
{
    ParamValue() = default;
    ParamValue(int32_t id, const Variant& qualifierValue, const Variant& valueValue)
        : ParamDescriptor(id, qualifierValue), value(valueValue)
    {
    }
    ParamValue(const ParamDescriptor& descriptor, const Variant& valueValue)
        : ParamDescriptor(descriptor), value(valueValue)
    {
    }

    // The [value, Int32 paramID, qualifier] form.
    void ToVariant(Variant& out) const;

    Variant value;
};

// A first ParamID and a count.
struct ParamRange
{
    // The [Int32 first, Int32 count] form.
    void ToVariant(Variant& out) const;

    int32_t first = 0;
    int32_t count = 0;
};

// The ParamID as an unsigned decimal number ("42"; -1 gives "4294967295"):
// the text function of the pairs of descriptor and value.
StringT<char16_t, char> ParamDescriptorToString(const ParamDescriptor& descriptor);

// A List of [value, Int32 paramID, qualifier] entries.  Built only through
// SetValue, the entries are sorted by ParamID (unsigned), then qualifier.
class ParamValues : public Variant
{
public:
    // A List with no entries.
    ParamValues();
    ParamValues(const ParamValues& other) : Variant(other) {}
    // A copy of any value, whatever its type (LWrapper<ParamValues>::Create
    // takes a received Variant this way).
    ParamValues(const Variant& other) : Variant(other) {}
    ~ParamValues() override = default;

    ParamValues& operator=(const ParamValues& other)
    {
        Assign(other);
        return *this;
    }
    ParamValues& operator=(const Variant& other)
    {
        Assign(other);
        return *this;
    }

    using Variant::GetAt;
    using Variant::SetValue;

    // The ParamValue form of the parts, in out; returns out.
    static Variant& MakeEntry(int32_t paramID, const Variant& qualifier, const Variant& value, Variant& out);

    // The list becomes exactly one entry; 0.
    SVRESULT SetSingle(const ParamDescriptor& descriptor, const Variant& value);
    // One entry per element, in array order; -4 (unchanged) for a null array
    // or a count of 0, else 0.
    SVRESULT SetFromArray(const ParamValue* values, uint32_t count);

    // Entry index: value made Empty and paramID -1 first; on success value,
    // paramID and qualifier of the entry.  0, -4 or -7 (qualifier untouched
    // on failure).
    SVRESULT GetAt(uint32_t index, Variant& value, int32_t& paramID, Variant& qualifier) const;

    // The value of the first entry whose ParamID and qualifier equal the
    // descriptor's: 0; 1 when there is none; negative when an entry cannot
    // be read.  value is Empty on every result but 0.
    SVRESULT Find(const ParamDescriptor& descriptor, Variant& value) const;

    // Inserts (at its sorted place) or replaces: 0 when the list was rebuilt,
    // 1 when the entry exists with an equal value, negative (list unchanged)
    // when an entry cannot be read.
    SVRESULT SetValue(const ParamDescriptor& descriptor, const Variant& value);

    // 0 when an entry was removed, 1 when there was none, negative (list
    // unchanged) when an entry cannot be read.  A list that loses its last
    // entry is a List with no entries.
    SVRESULT RemoveValue(const ParamDescriptor& descriptor);

    // True for Empty and for a List whose every entry is a List of exactly 3
    // entries with an Int32 in the middle.
    static bool IsWellFormed(const Variant& value);

    // Reads the entries in order: Next gives for index 0, 1, ... what GetAt
    // gives.  The list must not change while it is read.
    class Reader : public detail::ParamRecordReader
    {
    public:
        using ParamRecordReader::ParamRecordReader;
        SVRESULT Next(Variant& value, int32_t& paramID, Variant& qualifier);
        SVRESULT Next(ParamValue& out) { return Next(out.value, out.paramID, out.qualifier); }
    };

private:
    friend struct detail::ParamRecordStorage;
};

// A List of [Int32 paramID, qualifier] entries.
class ParamDescriptors : public Variant
{
public:
    // The most descriptors SetFromRanges expands (ranges can come from
    // outside).
    static constexpr uint32_t kMaxExpandedDescriptors = 1u << 16;

    // Empty until filled.
    ParamDescriptors() = default;
    // One descriptor with an Empty qualifier for every ParamID of the range
    // (Empty when the range is refused, see SetFromRanges).
    explicit ParamDescriptors(const ParamRange& range);
    ParamDescriptors(const ParamDescriptors& other) : Variant(other) {}
    ParamDescriptors(const Variant& other) : Variant(other) {}
    ~ParamDescriptors() override = default;

    ParamDescriptors& operator=(const ParamDescriptors& other)
    {
        Assign(other);
        return *this;
    }
    ParamDescriptors& operator=(const Variant& other)
    {
        Assign(other);
        return *this;
    }

    using Variant::GetAt;

    // -4 (unchanged) for a null array or a count of 0, else 0.
    SVRESULT SetFromArray(const ParamDescriptor* descriptors, uint32_t count);

    // One descriptor with an Empty qualifier for every id of every range:
    // ranges in list order, ids ascending within a range; 0.  Ranges that
    // cannot be read and counts of 0 or less give no ids; no ranges give a
    // List with no entries.  E_INVALIDARG, the object unchanged, when a range
    // passes the largest ParamID or the ranges hold more than
    // kMaxExpandedDescriptors ids in all.
    SVRESULT SetFromRanges(const ParamRanges& ranges);

    // Entry index: qualifier made Empty and paramID -1 first.  0, -4 or -7.
    SVRESULT GetAt(uint32_t index, int32_t& paramID, Variant& qualifier) const;

    class Reader : public detail::ParamRecordReader
    {
    public:
        using ParamRecordReader::ParamRecordReader;
        SVRESULT Next(int32_t& paramID, Variant& qualifier);
        SVRESULT Next(ParamDescriptor& out) { return Next(out.paramID, out.qualifier); }
    };

private:
    friend struct detail::ParamRecordStorage;
};

// A List of [Int32 first, Int32 count] entries.
class ParamRanges : public Variant
{
public:
    // Empty until filled.
    ParamRanges() = default;
    ParamRanges(const ParamRanges& other) : Variant(other) {}
    ParamRanges(const Variant& other) : Variant(other) {}
    ~ParamRanges() override = default;

    ParamRanges& operator=(const ParamRanges& other)
    {
        Assign(other);
        return *this;
    }
    ParamRanges& operator=(const Variant& other)
    {
        Assign(other);
        return *this;
    }

    using Variant::GetAt;

    // -4 (unchanged) for a null array or a count of 0, else 0.
    SVRESULT SetFromArray(const ParamRange* ranges, uint32_t count);

    // Entry index: 0; -4 with the range {-1, 0}; -7 with the range untouched.
    SVRESULT GetAt(uint32_t index, ParamRange& range) const;

    class Reader : public detail::ParamRecordReader
    {
    public:
        using ParamRecordReader::ParamRecordReader;
        SVRESULT Next(ParamRange& range);
    };

private:
    friend struct detail::ParamRecordStorage;
};

} // namespace SV
