/*
 * Holds one tagged value that is either a scalar kept inside the object, a pointer to outside
 * memory, or a block the object owns, and converts and compares such values. The setters release
 * the old storage and then fill payload, size and type together; strings, buffers and lists go
 * through SetOwnedBytes, which makes a private copy. The conversions branch on the type and read
 * the payload through LoadScalar, ExtendedInteger or LeadingBufferBits. The ordering operator
 * builds on those conversions when two numeric types differ, so a change to rounding or saturation
 * there also changes how mixed values sort.
 */
#include "framework/objectbase/Variant.h"

#include <bit>
#include <cstring>
#include <functional>
#include <iterator>
#include <limits>
#include <memory>

// PayloadBits and the narrowing casts rely on a value's low byte coming first: an Int16 300 is
// stored as 2C 01 and read back through the 64-bit load as 300 because the remaining bytes are
// zero.
static_assert(std::endian::native == std::endian::little, "payload and packed lists are little-endian");

namespace SV
{

namespace
{

using VT = VariantType;

// Gives the numeric code so that types can be tested by range. Those range tests depend on the
// order of the enumerators, so reordering them changes GetData and operator<.
constexpr int32_t Code(VariantType type) noexcept
{
    return static_cast<int32_t>(type);
}

// Width of a scalar type's value in the payload; 0 for every other code.
uint32_t ScalarWidth(VariantType type) noexcept
{
    switch (type)
    {
    case VT::Bool:
    case VT::Int8:
    case VT::UInt8:
        return 1;
    case VT::Int16:
    case VT::UInt16:
        return 2;
    case VT::Int32:
    case VT::UInt32:
    case VT::Float:
        return 4;
    case VT::Double:
    case VT::Int64:
    case VT::UInt64:
        return 8;
    default:
        return 0;
    }
}

// Selects the types whose conversions go through PayloadBits or ExtendedInteger. Float and Double
// must stay out, because their payload is a floating-point bit pattern and not an integer.
bool IsIntegerOrBool(VariantType type) noexcept
{
    switch (type)
    {
    case VT::Bool:
    case VT::Int8:
    case VT::UInt8:
    case VT::Int16:
    case VT::UInt16:
    case VT::Int32:
    case VT::UInt32:
    case VT::Int64:
    case VT::UInt64:
        return true;
    default:
        return false;
    }
}

bool IsFloating(VariantType type) noexcept
{
    return type == VT::Float || type == VT::Double;
}

// Half away from zero: x - 0.5 below zero, else x + 0.5 (truncation follows).
double RoundForTruncation(double x) noexcept
{
    // With the truncation that follows, 2.5 becomes 3.0 and then 3, and -2.5 becomes -3.0 and then
    // -3. NaN fails the comparison, stays NaN through the addition and is turned into 0 by the
    // truncating helpers.
    return x < 0.0 ? x - 0.5 : x + 0.5;
}

float RoundForTruncation(float x) noexcept
{
    return x < 0.0f ? x - 0.5f : x + 0.5f;
}

// Truncation toward zero into 32 bits.  NaN gives 0; values beyond the range
// saturate.
int32_t TruncateToInt32(double x) noexcept
{
    if (x != x)
        return 0;
    // Casting a double outside the target range is undefined, hence the guards. The limit is one
    // below the minimum because -2147483648.5 still truncates to -2147483648, which fits.
    if (x <= -2147483649.0)
        return std::numeric_limits<int32_t>::min();
    if (x >= 2147483648.0)
        return std::numeric_limits<int32_t>::max();
    return static_cast<int32_t>(x);
}

// Truncation toward zero into 64 bits.  NaN gives 0; values beyond the range
// saturate.
int64_t TruncateToInt64(double x) noexcept
{
    if (x != x)
        return 0;
    if (x < -9223372036854775808.0)
        return std::numeric_limits<int64_t>::min();
    // The largest int64_t has no exact double, so the test is against 2^63 itself. The lower bound
    // is different: -2^63 is exact and may go through the cast.
    if (x >= 9223372036854775808.0)
        return std::numeric_limits<int64_t>::max();
    return static_cast<int64_t>(x);
}

// An already rounded value as unsigned 64 bits: negative values wrap, values
// from 2^63 up to 2^64 convert exactly, larger ones saturate.
uint64_t TruncateToUInt64(double x) noexcept
{
    if (x != x)
        return 0;
    // The detour through int64_t gives negative input a defined result: -1.0 becomes -1 and then
    // 2^64 - 1. Input below -2^63 saturates first and so ends as 2^63.
    if (x < 9223372036854775808.0)
        return static_cast<uint64_t>(TruncateToInt64(x));
    if (x < 18446744073709551616.0)
        return static_cast<uint64_t>(x);
    return std::numeric_limits<uint64_t>::max();
}

// The bytes by which values of different types above UInt64 are ordered.
struct ByteString
{
    const uint8_t* data;
    uint32_t size;
};

// -1, 0 or 1 as a is shorter / equal / longer, then by unsigned bytes.
int CompareByteStrings(const ByteString& a, const ByteString& b) noexcept
{
    // Length decides before content, so the single byte FF sorts before the two bytes 00 00.
    if (a.size != b.size)
        return a.size < b.size ? -1 : 1;
    // Leaving here for size 0 keeps null pointers of empty values away from memcmp.
    if (a.size == 0 || a.data == b.data)
        return 0;
    // Callers may rely on the sign alone, since memcmp can return any negative or positive number.
    return std::memcmp(a.data, b.data, a.size);
}

} // namespace

bool VariantTypeFromLegacy(int32_t legacyCode, VariantType& type) noexcept
{
    // The position in the table is the legacy code: 0 gives Empty, 2 gives Int32 and 10 gives
    // List. Inserting or reordering entries changes the meaning of existing codes.
    static constexpr VariantType kMap[] = {
        VT::Empty,  VT::Bool,   VT::Int32,          VT::Int64,
        VT::Float,  VT::Double, VT::ExternalBuffer, VT::ConstExternalBuffer,
        VT::Buffer, VT::String, VT::List,
    };
    // A code outside the table leaves the caller's type variable untouched.
    if (legacyCode < 0 || legacyCode >= static_cast<int32_t>(std::size(kMap)))
        return false;
    type = kMap[legacyCode];
    return true;
}

// ---------------------------------------------------------------------------
// Fields

void Variant::SetDataPointer(const uint8_t* data) noexcept
{
    static_assert(sizeof data <= sizeof mPayload, "a data pointer fits the payload");
    // Clearing first leaves no stale bytes behind the pointer when it is narrower than the
    // payload; the last case of operator== compares the whole payload.
    std::memset(mPayload, 0, sizeof mPayload);
    std::memcpy(mPayload, &data, sizeof data);
}

// Frees nothing. An owned block must be released, or its pointer saved, before this call,
// otherwise the block is lost.
void Variant::ResetFields() noexcept
{
    std::memset(mPayload, 0, sizeof mPayload);
    mSize = 0;
    mType = VT::Empty;
}

// Hands the block to the object and overwrites the previous pointer without freeing it, so callers
// run ReleaseStorage first. The block must come from AllocateStorage, because FreeStorage will end
// it.
void Variant::SetStorageFields(VariantType type, uint8_t* data, uint32_t size) noexcept
{
    SetDataPointer(data);
    mSize = size;
    mType = type;
}

void Variant::ReleaseStorage()
{
    if (IsOwning())
    {
        // The pointer has to be read before ResetFields wipes the payload that holds it.
        uint8_t* data = DataPointer();
        // Cleared first: the object is Empty whatever FreeStorage does.
        ResetFields();
        FreeStorage(data);
    }
    else
    {
        ResetFields();
    }
}

template <class T> T Variant::LoadScalar() const noexcept
{
    T value;
    // Copying the bytes avoids alignment and aliasing trouble with a byte array. T must be no
    // wider than the payload and must match the stored type, since nothing is converted here.
    std::memcpy(&value, mPayload, sizeof value);
    return value;
}

uint64_t Variant::PayloadBits() const noexcept
{
    return LoadScalar<uint64_t>();
}

int64_t Variant::ExtendedInteger() const noexcept
{
    // Signed types are loaded at their own width so that the sign spreads: an Int8 stored as FF
    // becomes -1, while a UInt8 FF stays 255. A UInt64 of 2^63 or more comes back negative with
    // the same bits, which ToUInt64 undoes by its cast.
    switch (mType)
    {
    case VT::Int8:
        return LoadScalar<int8_t>();
    case VT::Int16:
        return LoadScalar<int16_t>();
    case VT::Int32:
        return LoadScalar<int32_t>();
    default:
        // Bool and unsigned sources: the upper payload bytes are zero.
        return static_cast<int64_t>(PayloadBits());
    }
}

uint64_t Variant::LeadingBufferBits(uint32_t width) const noexcept
{
    const uint8_t* data = DataPointer();
    if (data == nullptr)
        return 0;
    // A buffer shorter than the width gives its bytes zero-extended.
    const uint32_t n = mSize < width ? mSize : width;
    // Bytes are assembled lowest first: a buffer holding 01 02 read with width 4 gives 0x0201, or
    // 513.
    uint64_t bits = 0;
    for (uint32_t i = 0; i < n; ++i)
        bits |= static_cast<uint64_t>(data[i]) << (8 * i);
    return bits;
}

// ---------------------------------------------------------------------------
// Construction

Variant::Variant() noexcept
{
    ResetFields();
}

Variant::Variant(const Variant& other)
{
    // Assign begins with ReleaseStorage, which looks at the fields to decide whether to free
    // something. They must describe an Empty value before that, or it would act on indeterminate
    // contents.
    ResetFields();
    Assign(other);
}

Variant::~Variant()
{
    if (IsOwning())
        Variant::FreeStorage(DataPointer());
    ResetFields();
}

Variant& Variant::operator=(const Variant& other)
{
    Assign(other);
    return *this;
}

// ---------------------------------------------------------------------------
// Storage

uint8_t* Variant::AllocateStorage(uint32_t n)
{
    // Plain array new reports failure by an exception. Callers release the old value before they
    // get here, so a throw leaves the object Empty rather than half set.
    return new uint8_t[n];
}

void Variant::FreeStorage(uint8_t* p)
{
    // Null is accepted, as delete[] ignores it; an owning type can hold null after Assign copies a
    // value without bytes.
    delete[] p;
}

// ---------------------------------------------------------------------------
// Setters

VariantType Variant::SetValue(VariantType type, const uint8_t* data, uint32_t size)
{
    // Returns the type actually stored, which need not be the one asked for: both external buffer
    // types are copied and become Buffer. The size argument is ignored for String, whose data must
    // end in a NUL.
    switch (type)
    {
    case VT::Bool:
    case VT::Int8:
    case VT::UInt8:
    case VT::Int16:
    case VT::UInt16:
    case VT::Int32:
    case VT::UInt32:
    case VT::Float:
    case VT::Double:
    case VT::Int64:
    case VT::UInt64:
    {
        const uint32_t width = ScalarWidth(type);
        // Copied before the old storage goes: data may point into it.
        uint8_t bytes[8] = {};
        // A scalar is accepted at its exact width alone, so four bytes offered for a Bool are
        // refused. The old value is released even then, and the object ends Empty.
        const bool fits = size == width && data != nullptr;
        if (fits)
            std::memcpy(bytes, data, width);
        ReleaseStorage();
        if (!fits)
            return VT::Empty;
        // Writing the whole zero-filled array clears the upper payload bytes, which PayloadBits
        // and ExtendedInteger depend on. The size field stays 0 from ReleaseStorage, because a
        // scalar's size comes from its type.
        std::memcpy(mPayload, bytes, sizeof mPayload);
        mType = type;
        return type;
    }
    case VT::ExternalBuffer:
    case VT::ConstExternalBuffer:
    case VT::Buffer:
        return SetBuffer(data, size);
    case VT::String:
        return SetString(reinterpret_cast<const char*>(data));
    case VT::List:
        // The bytes are taken as they are.
        return SetOwnedBytes(VT::List, data, size, size);
    default:
        ReleaseStorage();
        return VT::Empty;
    }
}

// Copies copyLength bytes into a new block of size bytes and zeroes the rest; copyLength must not
// exceed size. SetBoundedString uses the difference of one byte to get its terminator.
VariantType Variant::SetOwnedBytes(VariantType type, const uint8_t* data, uint32_t copyLength, uint32_t size)
{
    // Source bytes inside this object's own storage would be released before
    // they are copied: copy them aside first.
    std::unique_ptr<uint8_t[]> aside;
    if (data != nullptr && copyLength != 0 && IsOwning())
    {
        const uint8_t* own = DataPointer();
        // std::less gives a defined order even for pointers into unrelated blocks, where the
        // built-in operator does not. The range is half open, so data equal to own + mSize counts
        // as outside.
        const std::less<const uint8_t*> before;
        if (own != nullptr && !before(data, own) && before(data, own + mSize))
        {
            // This allocation comes before the release, so if it throws, the old value is still
            // intact.
            aside.reset(new uint8_t[copyLength]);
            std::memcpy(aside.get(), data, copyLength);
            data = aside.get();
        }
    }

    ReleaseStorage();
    uint8_t* storage = AllocateStorage(size);
    if (storage == nullptr && size != 0)
        return VT::Empty;
    // Null data with a non-zero size is a request for zeroed storage: SetBuffer(nullptr, 16)
    // yields a Buffer of 16 zero bytes.
    if (data == nullptr)
        copyLength = 0;
    if (copyLength != 0)
        std::memcpy(storage, data, copyLength);
    if (size > copyLength)
        std::memset(storage + copyLength, 0, size - copyLength);
    SetStorageFields(type, storage, size);
    return type;
}

VariantType Variant::SetBuffer(const uint8_t* data, uint32_t size)
{
    return SetOwnedBytes(VT::Buffer, data, size, size);
}

VariantType Variant::SetString(const char* text)
{
    if (text == nullptr)
    {
        ReleaseStorage();
        return VT::Empty;
    }
    const size_t length = std::strlen(text);
    // The stored size includes the NUL, so length + 1 must still fit in 32 bits.
    if (length >= std::numeric_limits<uint32_t>::max())
    {
        ReleaseStorage();
        return VT::Empty;
    }
    return SetOwnedBytes(VT::String, reinterpret_cast<const uint8_t*>(text),
                         static_cast<uint32_t>(length + 1), static_cast<uint32_t>(length + 1));
}

VariantType Variant::SetBoundedString(const char* text, uint32_t maxLength)
{
    // The search stops at maxLength, so the text needs no terminator: "abcdef" with a limit of 3
    // is stored as "abc" in 4 bytes, while "ab" with the same limit takes 3 bytes.
    const void* nul = std::memchr(text, 0, maxLength);
    const uint32_t length =
        nul != nullptr ? static_cast<uint32_t>(static_cast<const char*>(nul) - text) : maxLength;
    // Here length + 1 would wrap to 0, giving a block too small for the text.
    if (length == std::numeric_limits<uint32_t>::max())
    {
        ReleaseStorage();
        return VT::Empty;
    }
    // The text without its NUL is copied; the storage's last byte is the NUL.
    return SetOwnedBytes(VT::String, reinterpret_cast<const uint8_t*>(text), length, length + 1);
}

void Variant::Assign(const Variant& other)
{
    // Without this test, self-assignment would release the block it is about to copy from.
    if (&other == this)
        return;
    // From here the object is Empty, and it stays so if the allocation below fails.
    ReleaseStorage();
    if (other.IsOwning())
    {
        const uint8_t* source = other.DataPointer();
        if (other.mSize == 0 || source == nullptr)
        {
            // No storage: never share the other object's block.
            mType = other.mType;
            return;
        }
        uint8_t* storage = AllocateStorage(other.mSize);
        if (storage == nullptr)
            return;
        std::memcpy(storage, source, other.mSize);
        SetStorageFields(other.mType, storage, other.mSize);
        return;
    }
    // Scalars and external buffers are copied field by field. For an external buffer that
    // duplicates the pointer and not the bytes, so the outside memory must outlive both objects.
    std::memcpy(mPayload, other.mPayload, sizeof mPayload);
    mSize = other.mSize;
    mType = other.mType;
}

void Variant::Clear()
{
    ReleaseStorage();
}

// ---------------------------------------------------------------------------
// Access

const uint8_t* Variant::GetData(uint32_t& size) const
{
    const uint32_t width = ScalarWidth(mType);
    if (width != 0)
    {
        // For a scalar the returned pointer leads into this object, so it is good only while the
        // object exists, and a later setter changes what it shows.
        size = width;
        return mPayload;
    }
    if (Code(mType) >= Code(VT::ExternalBuffer) && Code(mType) <= Code(VT::List))
    {
        size = mSize;
        return DataPointer();
    }
    size = 0;
    return nullptr;
}

uint8_t* Variant::GetWritableData(uint32_t& size)
{
    const uint32_t width = ScalarWidth(mType);
    if (width != 0)
    {
        size = width;
        return mPayload;
    }
    // ConstExternalBuffer and List are left out and yield null with size 0, although GetData does
    // expose them for reading.
    if (mType == VT::ExternalBuffer || mType == VT::Buffer || mType == VT::String)
    {
        size = mSize;
        return DataPointer();
    }
    size = 0;
    return nullptr;
}

const char* Variant::GetString() const
{
    return mType == VT::String ? reinterpret_cast<const char*>(DataPointer()) : nullptr;
}

// ---------------------------------------------------------------------------
// Conversions

bool Variant::ToBool() const
{
    switch (mType)
    {
    case VT::Bool:
    case VT::Int8:
    case VT::UInt8:
        return mPayload[0] != 0;
    case VT::Int16:
    case VT::UInt16:
        // One unsigned load serves both signednesses, because only a test against zero is made.
        return LoadScalar<uint16_t>() != 0;
    case VT::Int32:
    case VT::UInt32:
        return LoadScalar<uint32_t>() != 0;
    case VT::Int64:
    case VT::UInt64:
        return LoadScalar<uint64_t>() != 0;
    case VT::Float:
        // NaN counts as true, since it differs from zero, and negative zero counts as false.
        return LoadScalar<float>() != 0.0f;
    case VT::Double:
        return LoadScalar<double>() != 0.0;
    case VT::ExternalBuffer:
    case VT::ConstExternalBuffer:
        // An external buffer is judged by its pointer, so a non-null one of size 0 is true,
        // whereas an owned buffer is judged by its size.
        return DataPointer() != nullptr;
    case VT::Buffer:
    case VT::List:
        return mSize != 0;
    case VT::String:
        // The size counts the NUL, so an empty text has size 1 and is false. The content is not
        // parsed: "0" has size 2 and is true.
        return mSize > 1;
    default:
        return false;
    }
}

int32_t Variant::RoundedToInt32() const noexcept
{
    // Requires Float or Double. The float is widened before the half is added, so the sum is
    // formed in double precision.
    const double x = mType == VT::Float ? static_cast<double>(LoadScalar<float>()) : LoadScalar<double>();
    return TruncateToInt32(RoundForTruncation(x));
}

template <class T> T Variant::BytesOrLength(uint32_t width) const noexcept
{
    switch (mType)
    {
    case VT::ExternalBuffer:
    case VT::ConstExternalBuffer:
    case VT::Buffer:
        return static_cast<T>(LeadingBufferBits(width));
    case VT::String:
        // A string converts to its length and is not parsed as a number: "123" is stored in 4
        // bytes and gives 3.
        return mSize != 0 ? static_cast<T>(mSize - 1) : T{0};
    default:
        return T{0};
    }
}

int8_t Variant::ToInt8() const
{
    // SetValue stores a Bool's byte unchanged, so it may be something other than 0 or 1; here any
    // non-zero byte becomes 1.
    if (mType == VT::Bool)
        return mPayload[0] != 0 ? 1 : 0;
    if (IsIntegerOrBool(mType))
        return static_cast<int8_t>(PayloadBits());
    // Saturation applies at 32 bits, and after that the low 8 bits are kept: 300.0 becomes 300 and
    // then 44.
    if (IsFloating(mType))
        return static_cast<int8_t>(RoundedToInt32());
    return BytesOrLength<int8_t>(1);
}

int16_t Variant::ToInt16() const
{
    if (IsIntegerOrBool(mType))
        return static_cast<int16_t>(ExtendedInteger());
    // As in ToInt8, the narrowing keeps low bits: 70000.0 gives 4464.
    if (IsFloating(mType))
        return static_cast<int16_t>(RoundedToInt32());
    return BytesOrLength<int16_t>(2);
}

int32_t Variant::ToInt32() const
{
    // A 64-bit source loses its upper half, so 2^32 + 5 gives 5, while a floating source saturates
    // in RoundedToInt32.
    if (IsIntegerOrBool(mType))
        return static_cast<int32_t>(ExtendedInteger());
    if (IsFloating(mType))
        return RoundedToInt32();
    return BytesOrLength<int32_t>(4);
}

int64_t Variant::ToInt64() const
{
    if (IsIntegerOrBool(mType))
        return ExtendedInteger();
    if (mType == VT::Float) // rounded in single precision
        return TruncateToInt64(static_cast<double>(RoundForTruncation(LoadScalar<float>())));
    if (mType == VT::Double)
        return TruncateToInt64(RoundForTruncation(LoadScalar<double>()));
    return BytesOrLength<int64_t>(8);
}

uint8_t Variant::ToUInt8() const
{
    // The 8 bits survive the trip through the signed type: 200 becomes -56 and then 200 again.
    return static_cast<uint8_t>(ToInt8());
}

uint16_t Variant::ToUInt16() const
{
    // Low bits for every integer source: an Int8 -1 gives 255.
    if (IsIntegerOrBool(mType))
        return static_cast<uint16_t>(PayloadBits());
    if (IsFloating(mType))
        return static_cast<uint16_t>(RoundedToInt32());
    return BytesOrLength<uint16_t>(2);
}

uint32_t Variant::ToUInt32() const
{
    // Sign extension comes first, so an Int8 -1 gives 4294967295 here, in contrast to ToUInt16.
    if (IsIntegerOrBool(mType))
        return static_cast<uint32_t>(ExtendedInteger());
    if (IsFloating(mType)) // rounded in double precision, truncated to 64 bits
    {
        const double x = mType == VT::Float ? static_cast<double>(LoadScalar<float>()) : LoadScalar<double>();
        // Going through 64 bits keeps values between 2^31 and 2^32: 3000000000.0 arrives intact,
        // where the 32-bit helper would stop at 2147483647.
        return static_cast<uint32_t>(TruncateToInt64(RoundForTruncation(x)));
    }
    return BytesOrLength<uint32_t>(4);
}

uint64_t Variant::ToUInt64() const
{
    if (IsIntegerOrBool(mType))
        return static_cast<uint64_t>(ExtendedInteger());
    if (mType == VT::Float)
        return TruncateToUInt64(static_cast<double>(RoundForTruncation(LoadScalar<float>())));
    if (mType == VT::Double)
        return TruncateToUInt64(RoundForTruncation(LoadScalar<double>()));
    return BytesOrLength<uint64_t>(8);
}

float Variant::ToFloat() const
{
    switch (mType)
    {
    case VT::Bool:
        return static_cast<float>(mPayload[0]);
    case VT::Int8:
    case VT::Int16:
    case VT::Int32:
    case VT::Int64:
        return static_cast<float>(ExtendedInteger());
    case VT::UInt8:
    case VT::UInt16:
    case VT::UInt32:
    case VT::UInt64:
        // Unsigned types avoid ExtendedInteger so that a UInt64 of 2^63 or more does not turn
        // negative.
        return static_cast<float>(PayloadBits());
    case VT::Float:
        return LoadScalar<float>();
    case VT::Double:
        return static_cast<float>(LoadScalar<double>());
    case VT::ExternalBuffer:
    case VT::ConstExternalBuffer:
    case VT::Buffer:
    case VT::String:
        return static_cast<float>(ToInt32());
    default:
        return 0.0f;
    }
}

double Variant::ToDouble() const
{
    switch (mType)
    {
    case VT::Bool:
        return static_cast<double>(mPayload[0]);
    case VT::Int8:
    case VT::Int16:
    case VT::Int32:
    case VT::Int64:
        return static_cast<double>(ExtendedInteger());
    case VT::UInt8:
    case VT::UInt16:
    case VT::UInt32:
    case VT::UInt64:
        return static_cast<double>(PayloadBits());
    case VT::Float:
        return static_cast<double>(LoadScalar<float>());
    case VT::Double:
        return LoadScalar<double>();
    case VT::ExternalBuffer:
    case VT::ConstExternalBuffer:
    case VT::Buffer:
    case VT::String:
        return static_cast<double>(ToInt64());
    default:
        return 0.0;
    }
}

// ---------------------------------------------------------------------------
// Comparison

bool Variant::IsNegative() const
{
    // Negative zero and NaN are not negative, as neither compares below zero. Unsigned types and
    // Bool take the default.
    switch (mType)
    {
    case VT::Int8:
    case VT::Int16:
    case VT::Int32:
    case VT::Int64:
        return ExtendedInteger() < 0;
    case VT::Float:
        return LoadScalar<float>() < 0.0f;
    case VT::Double:
        return LoadScalar<double>() < 0.0;
    default:
        return false;
    }
}

bool Variant::operator==(const Variant& other) const
{
    // Equality demands the same type, so an Int32 1 and an Int64 1 are unequal even though
    // operator< puts neither before the other.
    if (mType != other.mType)
        return false;
    switch (mType)
    {
    case VT::Empty:
        return true;
    case VT::Bool:
    case VT::Int8:
    case VT::UInt8:
        return mPayload[0] == other.mPayload[0];
    case VT::Int16:
    case VT::UInt16:
        return LoadScalar<uint16_t>() == other.LoadScalar<uint16_t>();
    case VT::Int32:
    case VT::UInt32:
        return LoadScalar<uint32_t>() == other.LoadScalar<uint32_t>();
    case VT::Int64:
    case VT::UInt64:
        return LoadScalar<uint64_t>() == other.LoadScalar<uint64_t>();
    case VT::Float:
        return LoadScalar<float>() == other.LoadScalar<float>();
    case VT::Double:
        return LoadScalar<double>() == other.LoadScalar<double>();
    case VT::ExternalBuffer:
    case VT::ConstExternalBuffer:
        // External buffers are equal when they refer to the same memory with the same size; the
        // bytes are not looked at.
        return DataPointer() == other.DataPointer() && mSize == other.mSize;
    case VT::Buffer:
    case VT::String:
    case VT::List:
        return CompareByteStrings({DataPointer(), mSize}, {other.DataPointer(), other.mSize}) == 0;
    default:
        return std::memcmp(mPayload, other.mPayload, sizeof mPayload) == 0 && mSize == other.mSize;
    }
}

bool Variant::operator<(const Variant& other) const
{
    const Variant& a = *this;
    const Variant& b = other;

    // Same-type values use their native order. For different types, Empty sorts first, then small
    // numbers are compared as doubles, anything involving bytes is compared by size and content,
    // and pairs with a 64-bit integer come last.
    if (a.mType == b.mType)
    {
        switch (a.mType)
        {
        case VT::Bool:
        case VT::UInt8:
            return a.mPayload[0] < b.mPayload[0];
        case VT::UInt16:
            return a.LoadScalar<uint16_t>() < b.LoadScalar<uint16_t>();
        case VT::UInt32:
            return a.LoadScalar<uint32_t>() < b.LoadScalar<uint32_t>();
        case VT::UInt64:
            return a.LoadScalar<uint64_t>() < b.LoadScalar<uint64_t>();
        case VT::Int8:
        case VT::Int16:
        case VT::Int32:
        case VT::Int64:
            return a.ExtendedInteger() < b.ExtendedInteger();
        case VT::Float:
            return a.LoadScalar<float>() < b.LoadScalar<float>();
        case VT::Double:
            return a.LoadScalar<double>() < b.LoadScalar<double>();
        case VT::ExternalBuffer:
        case VT::ConstExternalBuffer:
            if (a.mSize != b.mSize)
                return a.mSize < b.mSize;
            return std::less<const uint8_t*>()(a.DataPointer(), b.DataPointer());
        case VT::Buffer:
            return CompareByteStrings({a.DataPointer(), a.mSize}, {b.DataPointer(), b.mSize}) < 0;
        case VT::String:
        {
            // Shorter strings sort first, so "b" comes before "aa"; this is not dictionary order.
            if (a.mSize != b.mSize)
                return a.mSize < b.mSize;
            const uint8_t* pa = a.DataPointer();
            const uint8_t* pb = b.DataPointer();
            if (pa == nullptr || pb == nullptr)
                return false;
            for (uint32_t i = 0; i < a.mSize; ++i)
            {
                // Bytes are compared as signed here, unlike in Buffer: C3 counts as -61 and sorts
                // before 'a', which is 97.
                if (pa[i] != pb[i])
                    return static_cast<int8_t>(pa[i]) < static_cast<int8_t>(pb[i]);
            }
            return false;
        }
        case VT::List:
            return ListLess(b, 0);
        default:
            return false;
        }
    }

    // Different type codes.
    if (a.mType == VT::Empty || b.mType == VT::Empty)
        return a.mType == VT::Empty;

    const int32_t ca = Code(a.mType);
    const int32_t cb = Code(b.mType);
    // The range takes in the numbers other than the 64-bit integers. A double holds each of their
    // values exactly, so the comparison loses nothing.
    const auto isSmallNumber = [](int32_t c) { return c >= Code(VT::Bool) && c <= Code(VT::Double); };
    if (isSmallNumber(ca) && isSmallNumber(cb))
        return a.ToDouble() < b.ToDouble();

    const auto isBytes = [](int32_t c) { return c > Code(VT::UInt64) || c < Code(VT::Empty); };
    if (isBytes(ca) || isBytes(cb))
    {
        const auto bytesOf = [](const Variant& v) -> ByteString
        {
            if (Code(v.mType) >= Code(VT::ExternalBuffer) && Code(v.mType) <= Code(VT::List))
                return {v.DataPointer(), v.DataPointer() != nullptr ? v.mSize : 0u};
            if (Code(v.mType) > Code(VT::List) || Code(v.mType) < Code(VT::Empty))
                return {nullptr, 0};
            // A number takes part with its whole payload, so it counts as 8 bytes: it sorts after
            // the string "abc", which has 4, and before "abcdefgh", which has 9.
            return {v.mPayload, static_cast<uint32_t>(sizeof v.mPayload)};
        };
        return CompareByteStrings(bytesOf(a), bytesOf(b)) < 0;
    }

    // Both numbers, one of them a 64-bit integer.
    const bool negativeA = a.IsNegative();
    // Differing signs settle the order before any conversion, which keeps a negative value from
    // being wrapped into a large unsigned one below.
    const bool negativeB = b.IsNegative();
    if (negativeA != negativeB)
        return negativeA;
    if (IsFloating(a.mType))
    {
        const double d = a.ToDouble();
        if (d < 0.0)
        {
            // No int64_t lies this low, so the answer is known without the saturating conversion.
            if (d < -9223372036854775808.0)
                return true;
            return a.ToInt64() < b.ToInt64();
        }
        if (d >= 0.0)
        {
            // Exactly 2^64 passes this test, saturates to 2^64 - 1 in ToUInt64 and still gives
            // false, as no unsigned value is larger.
            if (d > 18446744073709551616.0)
                return false;
            return a.ToUInt64() < b.ToUInt64();
        }
        return false; // NaN
    }
    if (IsFloating(b.mType))
    {
        // Mirror of the branch above with the floating value on the right, so the two out-of-range
        // answers are swapped.
        const double d = b.ToDouble();
        if (d < 0.0)
        {
            if (d < -9223372036854775808.0)
                return false;
            return a.ToInt64() < b.ToInt64();
        }
        if (d >= 0.0)
        {
            if (d > 18446744073709551616.0)
                return true;
            return a.ToUInt64() < b.ToUInt64();
        }
        return false; // NaN
    }
    // Both sides are integers of equal sign here. They are compared as doubles, which carry 53
    // significant bits, so large neighbours such as 2^53 and 2^53 + 1 can meet in the same double
    // and then neither is less.
    return a.ToDouble() < b.ToDouble();
}

} // namespace SV
