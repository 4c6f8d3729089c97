// Variant: the framework's tagged value.
//
// A Variant holds nothing, a boolean, an integer of one of eight widths and
// signednesses, a float or a double, a reference to bytes owned elsewhere, or
// bytes of its own (a byte buffer, an 8-bit text with its NUL, or a packed list
// of further values).  Every device parameter value is a Variant holding a
// Buffer with the parameter's device encoding.
//
// Layout behind the virtual table pointer (kept in this order):
//     payload  8 bytes   scalar in little-endian form, rest zero; or the data
//                        pointer of codes 12 to 16
//     size     uint32_t  byte count of codes 12 to 16, else 0
//     type     VariantType
//
// Subclasses change how owned bytes are stored (AllocateStorage/FreeStorage)
// and how values convert (ToBool ... ToDouble).  Operations that need another
// operation call it through the virtual table, so overrides take part.
//
// Owned storage comes from the object's own AllocateStorage and goes back
// through its FreeStorage exactly once, before the value is replaced, cleared
// or destroyed.  Storage is never shared between two objects.
//
// A Variant is a value: it has no lock, and one object is used by one thread
// at a time.
//
// The packed-list operations (SetList, GetCount, GetAt, DecodeEntry,
// EncodeEntry) are declared here and implemented with the packed-list format
// in PackedVariantList.cpp; PackedVariantList.h has the format constants and
// the sequential reader.
#pragma once

#include "framework/objectbase/Exception.h"

#include <cstdint>
#include <cstring>

namespace SV
{

// Type codes.  A type is owning exactly when its code is above 13.
enum class VariantType : int32_t
{
    Empty = 0,
    Bool = 1,
    Int8 = 2,
    UInt8 = 3,
    Int16 = 4,
    UInt16 = 5,
    Int32 = 6,
    UInt32 = 7,
    Float = 8,
    Double = 9,
    Int64 = 10,
    UInt64 = 11,
    ExternalBuffer = 12,      // writable bytes owned by someone else
    ConstExternalBuffer = 13, // read-only bytes owned by someone else
    Buffer = 14,              // owned bytes
    String = 15,              // owned 8-bit text, size counts the NUL
    List = 16,                // owned packed-list bytes
};

// The older numbering of the type codes, found in version-0 packed-list
// entries.  Only read, never written.
enum class LegacyVariantType : int32_t
{
    Empty = 0,
    Bool = 1,
    Int32 = 2,
    Int64 = 3,
    Float = 4,
    Double = 5,
    ExternalBuffer = 6,
    ConstExternalBuffer = 7,
    Buffer = 8,
    String = 9,
    List = 10,
};

// Maps a legacy code to its VariantType; false (type untouched) for a code
// outside 0 to 10.
bool VariantTypeFromLegacy(int32_t legacyCode, VariantType& type) noexcept;

// True for the codes 14 to 16 (Buffer, String, List).
constexpr bool IsOwningVariantType(VariantType type) noexcept
{
    return static_cast<int32_t>(type) > static_cast<int32_t>(VariantType::ConstExternalBuffer) &&
           static_cast<int32_t>(type) <= static_cast<int32_t>(VariantType::List);
}

class Variant
{
public:
    // Empty.
    Variant() noexcept;
    // Empty, then Assign (other).
    Variant(const Variant& other);

    // Scalars: payload cleared, value written, size 0.
    explicit Variant(bool value) noexcept { StoreScalar<uint8_t>(VariantType::Bool, value ? 1 : 0); }
    explicit Variant(int8_t value) noexcept { StoreScalar(VariantType::Int8, value); }
    explicit Variant(uint8_t value) noexcept { StoreScalar(VariantType::UInt8, value); }
    explicit Variant(int16_t value) noexcept { StoreScalar(VariantType::Int16, value); }
    explicit Variant(uint16_t value) noexcept { StoreScalar(VariantType::UInt16, value); }
    explicit Variant(int32_t value) noexcept { StoreScalar(VariantType::Int32, value); }
    explicit Variant(uint32_t value) noexcept { StoreScalar(VariantType::UInt32, value); }
    explicit Variant(float value) noexcept { StoreScalar(VariantType::Float, value); }
    explicit Variant(double value) noexcept { StoreScalar(VariantType::Double, value); }
    explicit Variant(int64_t value) noexcept { StoreScalar(VariantType::Int64, value); }
    explicit Variant(uint64_t value) noexcept { StoreScalar(VariantType::UInt64, value); }

    // Releases owned storage with Variant's own FreeStorage (a subclass has
    // released its storage in its own destructor).
    virtual ~Variant();

    // Copy assignment is Assign.
    Variant& operator=(const Variant& other);

    // --- Conversions (slots 1 to 11) ---------------------------------------
    virtual bool ToBool() const;
    virtual int8_t ToInt8() const;
    virtual int16_t ToInt16() const;
    virtual int32_t ToInt32() const;
    virtual int64_t ToInt64() const;
    virtual uint8_t ToUInt8() const;
    virtual uint16_t ToUInt16() const;
    virtual uint32_t ToUInt32() const;
    virtual uint64_t ToUInt64() const;
    virtual float ToFloat() const;
    virtual double ToDouble() const;

    // --- Access (slots 12 to 14) -------------------------------------------
    // Scalars: the payload address and the scalar's width; codes 12 to 16:
    // the data pointer and size; Empty (and unknown codes): null and 0.
    virtual const uint8_t* GetData(uint32_t& size) const;
    // As GetData, but ConstExternalBuffer and List give null and 0.
    virtual uint8_t* GetWritableData(uint32_t& size);
    // The text of a String, null for every other type.
    virtual const char* GetString() const;

    // --- Storage (slots 15 and 16) -----------------------------------------
    // A new uninitialised array of n bytes; an allocation failure throws.
    virtual uint8_t* AllocateStorage(uint32_t n);
    // Gives back an array from AllocateStorage (null is ignored).
    virtual void FreeStorage(uint8_t* p);

    // --- Setters ------------------------------------------------------------
    // Each releases owned storage and clears the value first, and returns the
    // type held afterwards; a value that cannot be built leaves Empty.

    // General setter.  Scalars need size equal to their width; codes 12 to 14
    // give a Buffer holding a copy; String takes NUL-terminated text (size is
    // ignored); List takes the bytes as they are.
    VariantType SetValue(VariantType type, const uint8_t* data, uint32_t size);
    // A Buffer of size bytes, copied from data (zero-filled when data is null).
    VariantType SetBuffer(const uint8_t* data, uint32_t size);
    // A String holding a copy of the NUL-terminated text.
    VariantType SetString(const char* text);
    // A List of one packed entry per item, in array order (PackedVariantList.cpp).
    VariantType SetList(const Variant* items, uint32_t count);
    VariantType SetList(const Variant* const* items, uint32_t count);

    // A copy of other: owned bytes are copied into this object's own storage.
    // Assigning an object to itself leaves it unchanged.
    void Assign(const Variant& other);
    // Releases owned storage; Empty.
    void Clear();

    // --- Packed lists (PackedVariantList.cpp) -------------------------------
    // Number of entries; 0 when not a List or its size is 4 or less.  A damaged
    // entry counts as one entry (which GetAt refuses) and ends the count.
    uint32_t GetCount() const;
    // Decodes entry index into out; 0, or -1 when there is no such entry or it
    // cannot be read (out is then Empty).
    SVRESULT GetAt(uint32_t index, Variant& out) const;
    // Reads one entry of at most `available` bytes into out; 0 or E_FAIL.
    static SVRESULT DecodeEntry(Variant& out, const uint8_t* entry, uint32_t available);
    // The same with this object as the out value.
    SVRESULT DecodeEntry(const uint8_t* entry, uint32_t available);
    // Writes one version-1 entry of value; the bytes written (12 + data
    // length) or E_FAIL as an unsigned value.
    static uint32_t EncodeEntry(const Variant& value, uint8_t* destination, uint32_t capacity);

    // --- Comparison ---------------------------------------------------------
    bool operator==(const Variant& other) const;
    // The order used for sorting and binary search.
    bool operator<(const Variant& other) const;
    // True for signed integers, Float and Double below zero.
    bool IsNegative() const;

    // --- Fields -------------------------------------------------------------
    VariantType GetType() const noexcept { return mType; }
    // The size field: byte count of codes 12 to 16, else 0.
    uint32_t GetSize() const noexcept { return mSize; }
    bool IsEmpty() const noexcept { return mType == VariantType::Empty; }
    bool IsOwning() const noexcept { return IsOwningVariantType(mType); }

protected:
    // The data pointer of codes 12 to 16 (the first payload bytes).
    uint8_t* DataPointer() const noexcept
    {
        uint8_t* data;
        std::memcpy(&data, mPayload, sizeof data);
        return data;
    }
    void SetDataPointer(const uint8_t* data) noexcept;
    // Payload, size and type all zero (storage is not released).
    void ResetFields() noexcept;
    // Installs storage obtained from this object's storage scheme as the
    // value's data: type must be 12 to 16.  Storage is not released first.
    void SetStorageFields(VariantType type, uint8_t* data, uint32_t size) noexcept;
    // Releases owned storage through FreeStorage and clears the fields.
    void ReleaseStorage();

    alignas(8) uint8_t mPayload[8];
    uint32_t mSize;
    VariantType mType;

private:
    template <class T> void StoreScalar(VariantType type, T value) noexcept
    {
        static_assert(sizeof(T) <= sizeof mPayload);
        std::memset(mPayload, 0, sizeof mPayload);
        std::memcpy(mPayload, &value, sizeof value);
        mSize = 0;
        mType = type;
    }
    template <class T> T LoadScalar() const noexcept;

    // The low bits of the payload as one unsigned 64-bit number.
    uint64_t PayloadBits() const noexcept;
    // Integer and Bool sources extended to 64 bits: signed sources
    // sign-extended, others zero-extended.
    int64_t ExtendedInteger() const noexcept;
    // First `width` bytes of a buffer's data (bounded by its size) as a
    // little-endian number.
    uint64_t LeadingBufferBits(uint32_t width) const noexcept;
    // A Float or Double rounded half away from zero and truncated to 32 bits.
    int32_t RoundedToInt32() const noexcept;
    // The buffer and String sources of an integer conversion: a buffer's
    // first `width` bytes, a String's text length; 0 for other types.
    template <class T> T BytesOrLength(uint32_t width) const noexcept;

    // Releases owned storage, then makes a value of the owning or buffer type
    // `type` with `size` bytes of new storage: the first copyLength bytes from
    // data, the rest zero.  Data may lie in the storage being released.
    VariantType SetOwnedBytes(VariantType type, const uint8_t* data, uint32_t copyLength, uint32_t size);
    // A String from at most maxLength bytes of text: the text ends at its
    // first NUL or after maxLength bytes.
    VariantType SetBoundedString(const char* text, uint32_t maxLength);
    // SetList of values (when given) or of pointers (a null one an Empty).
    VariantType BuildList(uint32_t count, const Variant* values, const Variant* const* pointers);
    // Order of two Lists: entries compared pairwise, nested Lists
    // recursively; nested deeper than a fixed limit, by their bytes.
    bool ListLess(const Variant& other, uint32_t depth) const;

    friend class PackedVariantList;
    friend class PackedVariantListReader;
};

} // namespace SV
