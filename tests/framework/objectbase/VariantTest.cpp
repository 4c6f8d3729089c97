/*
 * Pins down how Variant stores a value and acts on it: memory layout, setters with their size
 * checks, conversions, access, equality, order and ownership of storage. Values are made by
 * constructors, setters or the helpers Make, Text and ListOf and read back through the accessors,
 * often from a table with one row per case. Two rules recur: a refused or failed set leaves the
 * value Empty instead of keeping the old one, and owned bytes are copied, not shared. External
 * buffers are the exception, as they hold only the caller's pointer. CountingVariant makes the
 * ownership rules visible as counts of blocks.
 */
#include "framework/objectbase/Variant.h"

#include "VariantTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <new>
#include <set>
#include <string>
#include <vector>

namespace SV_TEST_LOCAL
{

using namespace SV;
using namespace SVTest;

// Both the content and the address matter. The first two bytes read as 0x1234 with the lowest byte
// first, and external values compare by pointer, so the order tests need offsets into one and the
// same array.
const uint8_t kExternalBytes[3] = {0x34, 0x12, 0x99};

// ---------------------------------------------------------------------------
// Layout and setters

TEST(VariantLayout, FieldsFollowTheTablePointerInOrder)
{
    // With 8-byte pointers this is 24 bytes. A new member or a second virtual base pointer would
    // change the size and fail here.
    EXPECT_EQ(sizeof(Variant), sizeof(void*) + 8 + 4 + 4);
    Variant v(int32_t{0x11223344});
    uint32_t size = 0;
    const uint8_t* data = v.GetData(size);
    ASSERT_EQ(size, 4u);
    // Little-endian at the start of the payload, which follows the table pointer.
    EXPECT_EQ(data, reinterpret_cast<const uint8_t*>(&v) + sizeof(void*));
    EXPECT_EQ(data[0], 0x44);
    EXPECT_EQ(data[3], 0x11);
    // GetData reports 4 bytes, but the stored size of a scalar stays 0, because its width follows
    // from the type.
    EXPECT_EQ(v.GetSize(), 0u);
}

TEST(VariantSetValue, ChecksScalarWidthsAndMapsBufferCodes)
{
    struct Case
    {
        VariantType type;
        uint32_t size;
        VariantType expected;
    };
    // A scalar is accepted only with its exact width, so UInt8 with 2 bytes ends up Empty. The two
    // external codes turn into Buffer, which means that SetValue copies the bytes and keeps no
    // pointer to the caller's memory. Codes that belong to no type, such as 17 and -1, are refused
    // as well.
    const Case cases[] = {
        {VariantType::Bool, 1, VariantType::Bool},
        {VariantType::Int8, 1, VariantType::Int8},
        {VariantType::UInt8, 2, VariantType::Empty},
        {VariantType::Int16, 2, VariantType::Int16},
        {VariantType::Int16, 4, VariantType::Empty},
        {VariantType::UInt16, 1, VariantType::Empty},
        {VariantType::Int32, 4, VariantType::Int32},
        {VariantType::UInt32, 8, VariantType::Empty},
        {VariantType::Float, 4, VariantType::Float},
        {VariantType::Double, 8, VariantType::Double},
        {VariantType::Double, 4, VariantType::Empty},
        {VariantType::Int64, 8, VariantType::Int64},
        {VariantType::UInt64, 8, VariantType::UInt64},
        {VariantType::ExternalBuffer, 3, VariantType::Buffer},
        {VariantType::ConstExternalBuffer, 3, VariantType::Buffer},
        {VariantType::Buffer, 3, VariantType::Buffer},
        {VariantType::List, 8, VariantType::List},
        {VariantType::Empty, 0, VariantType::Empty},
        {static_cast<VariantType>(17), 4, VariantType::Empty},
        {static_cast<VariantType>(-1), 4, VariantType::Empty},
    };
    const uint8_t bytes[8] = {1, 2, 3, 4, 5, 6, 7, 8};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(static_cast<int>(c.type));
        // Starting from a string shows that a refused set also drops the old value and its bytes.
        Variant v = Text("previous value");
        EXPECT_EQ(v.SetValue(c.type, bytes, c.size), c.expected);
        EXPECT_EQ(v.GetType(), c.expected);
        if (c.expected == VariantType::Empty)
        {
            EXPECT_EQ(v.GetSize(), 0u);
            EXPECT_TRUE(DataOf(v).empty());
        }
        else
        {
            // The List row shows that its bytes are stored just as they were given.
            EXPECT_EQ(DataOf(v), std::vector<uint8_t>(bytes, bytes + c.size));
        }
    }
}

TEST(VariantSetValue, StringIgnoresSizeAndScalarsClearThePayload)
{
    Variant v;
    const char* text = "abc";
    // The length comes from the terminator. Trusting the 99 would read far past the four bytes of
    // the literal.
    EXPECT_EQ(v.SetValue(VariantType::String, reinterpret_cast<const uint8_t*>(text), 99),
              VariantType::String);
    EXPECT_EQ(v.GetSize(), 4u);
    EXPECT_STREQ(v.GetString(), "abc");

    // A one-byte value leaves the other seven payload bytes zero.
    v = Variant(int64_t{-1});
    const uint8_t one = 0x7F;
    v.SetValue(VariantType::UInt8, &one, 1);
    EXPECT_EQ(v.ToUInt64(), 0x7Fu);
    EXPECT_EQ(v.ToDouble(), 127.0);

    // A null source makes strings and scalars Empty. A Buffer reacts differently, as the next test
    // shows.
    EXPECT_EQ(v.SetString(nullptr), VariantType::Empty);
    EXPECT_EQ(v.SetValue(VariantType::Int32, nullptr, 4), VariantType::Empty);
}

TEST(VariantSetValue, BufferOfNullDataIsZeroFilledAndSizeZeroIsABuffer)
{
    Variant v;
    EXPECT_EQ(v.SetBuffer(nullptr, 5), VariantType::Buffer);
    EXPECT_EQ(DataOf(v), std::vector<uint8_t>(5, 0));
    // A Buffer without bytes keeps its type and so differs from Empty, though both convert to
    // false.
    EXPECT_EQ(v.SetBuffer(nullptr, 0), VariantType::Buffer);
    EXPECT_EQ(v.GetSize(), 0u);
    EXPECT_FALSE(v.ToBool());
}

TEST(VariantSetValue, SourceInsideTheObjectsOwnStorageIsCopiedBeforeRelease)
{
    Variant v = Make(VariantType::Buffer, {1, 2, 3, 4, 5, 6, 7, 8});
    uint32_t size = 0;
    const uint8_t* own = v.GetData(size);
    // The source lies inside the block that this call replaces, so freeing first would read
    // released memory. Skipping two of the eight bytes gives 3, 4, 5.
    EXPECT_EQ(v.SetBuffer(own + 2, 3), VariantType::Buffer);
    EXPECT_EQ(DataOf(v), (std::vector<uint8_t>{3, 4, 5}));

    // The pointer has to be fetched again, since the set above replaced the storage it pointed
    // into.
    own = v.GetData(size);
    EXPECT_EQ(v.SetValue(VariantType::UInt16, own + 1, 2), VariantType::UInt16);
    // The bytes 4 and 5, lowest first, make 0x0504.
    EXPECT_EQ(v.ToUInt16(), 0x0504);

    v.SetString("hello");
    // The same overlap for text: the new string starts inside the old one.
    EXPECT_EQ(v.SetString(v.GetString() + 1), VariantType::String);
    EXPECT_STREQ(v.GetString(), "ello");
}

// ---------------------------------------------------------------------------
// Conversions

struct ConversionCase
{
    const char* name;
    Variant value;
    bool toBool;
    int8_t toInt8;
    int16_t toInt16;
    int32_t toInt32;
    int64_t toInt64;
    uint8_t toUInt8;
    uint16_t toUInt16;
    uint32_t toUInt32;
    uint64_t toUInt64;
    float toFloat;
    double toDouble;
};

// Integers narrow by keeping their low bits, which are then read as signed or unsigned. Int32
// -70000 is 0xFFFEEE90, so ToInt16 sees 0xEE90 = -4464, ToUInt16 61072, ToInt8 0x90 = -112 and
// ToUInt8 144. Widening follows the source type: Int8 -1 stays -1, while UInt16 0xFF80 becomes
// 65408.
TEST(VariantConversion, EachTypeToEachTarget)
{
    // This is what -1 becomes as an unsigned 64-bit number, so -2 is kAllOnes - 1 and -3 is
    // kAllOnes - 2.
    const uint64_t kAllOnes = std::numeric_limits<uint64_t>::max();
    const uint8_t longBytes[8] = {0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x88};
    // Floating values round half away from zero: 2.5 gives 3 and -2.5 gives -3. 1e10 is clamped to
    // 2147483647 for ToInt32, and ToInt16 sees the low bits of that, but ToUInt32 takes the low 32
    // bits of the 64-bit value, 1410065408. Strings convert to their length without the
    // terminator, so "abc" is 3. A list with entries is true but has the number 0. A
    // ConstExternalBuffer of 0 bytes is true, whereas an owned Buffer of 0 bytes is false. A Bool
    // holding 2 gives 1 only in the 8-bit conversions.
    const ConversionCase cases[] = {
        {"Empty", Variant(), false, 0, 0, 0, 0, 0, 0, 0, 0, 0.0f, 0.0},
        {"Bool holding 2", Make(VariantType::Bool, {2}), true, 1, 2, 2, 2, 1, 2, 2, 2, 2.0f, 2.0},
        {"Bool false", Variant(false), false, 0, 0, 0, 0, 0, 0, 0, 0, 0.0f, 0.0},
        {"Int8 -1", Variant(int8_t{-1}), true, -1, -1, -1, -1, 255, 255, 4294967295u, kAllOnes, -1.0f, -1.0},
        {"UInt8 200", Variant(uint8_t{200}), true, -56, 200, 200, 200, 200, 200, 200, 200, 200.0f, 200.0},
        {"Int16 -2", Variant(int16_t{-2}), true, -2, -2, -2, -2, 254, 65534, 0xFFFFFFFEu, kAllOnes - 1, -2.0f,
         -2.0},
        {"UInt16 0xFF80", Variant(uint16_t{0xFF80}), true, -128, -128, 65408, 65408, 128, 65408, 65408, 65408,
         65408.0f, 65408.0},
        {"Int32 -70000", Variant(int32_t{-70000}), true, -112, -4464, -70000, -70000, 144, 61072, 4294897296u,
         18446744073709481616u, -70000.0f, -70000.0},
        {"UInt32 0x80000001", Variant(uint32_t{0x80000001u}), true, 1, 1, -2147483647, 2147483649, 1, 1,
         0x80000001u, 0x80000001u, 2147483649.0f, 2147483649.0},
        {"Int64 0x1234567890ABCDEF", Variant(int64_t{0x1234567890ABCDEF}), true, -17, -12817, -1867788817,
         0x1234567890ABCDEF, 239, 52719, 0x90ABCDEFu, 0x1234567890ABCDEFu,
         static_cast<float>(0x1234567890ABCDEF), static_cast<double>(0x1234567890ABCDEF)},
        {"UInt64 max", Variant(kAllOnes), true, -1, -1, -1, -1, 255, 65535, 0xFFFFFFFFu, kAllOnes,
         18446744073709551616.0f, 18446744073709551616.0},
        {"Float 2.5", Variant(2.5f), true, 3, 3, 3, 3, 3, 3, 3, 3, 2.5f, 2.5},
        {"Float -2.5", Variant(-2.5f), true, -3, -3, -3, -3, 253, 65533, 4294967293u, kAllOnes - 2, -2.5f,
         -2.5},
        {"Float -0", Variant(-0.0f), false, 0, 0, 0, 0, 0, 0, 0, 0, -0.0f, -0.0},
        {"Double 1.49", Variant(1.49), true, 1, 1, 1, 1, 1, 1, 1, 1, 1.49f, 1.49},
        {"Double -1", Variant(-1.0), true, -1, -1, -1, -1, 255, 65535, 4294967295u, kAllOnes, -1.0f, -1.0},
        {"Double 1e10", Variant(1e10), true, -1, -1, 2147483647, 10000000000, 255, 65535, 1410065408u,
         10000000000u, 1e10f, 1e10},
        {"Buffer 34 12", Make(VariantType::Buffer, {0x34, 0x12}), true, 0x34, 0x1234, 0x1234, 0x1234, 0x34,
         0x1234, 0x1234, 0x1234, 4660.0f, 4660.0},
        {"Buffer of 8", Make(VariantType::Buffer, std::vector<uint8_t>(longBytes, longBytes + 8)), true, 1,
         0x0201, 0x04030201, static_cast<int64_t>(0x8807060504030201u), 1, 0x0201, 0x04030201u,
         0x8807060504030201u, static_cast<float>(0x04030201),
         static_cast<double>(static_cast<int64_t>(0x8807060504030201u))},
        {"Buffer of 1 byte", Make(VariantType::Buffer, {0x81}), true, -127, 0x81, 0x81, 0x81, 0x81, 0x81,
         0x81, 0x81, 129.0f, 129.0},
        {"Buffer of 0 bytes", Make(VariantType::Buffer, {}), false, 0, 0, 0, 0, 0, 0, 0, 0, 0.0f, 0.0},
        {"ExternalBuffer", ExternalVariant(VariantType::ExternalBuffer, kExternalBytes, 2), true, 0x34,
         0x1234, 0x1234, 0x1234, 0x34, 0x1234, 0x1234, 0x1234, 4660.0f, 4660.0},
        {"ConstExternalBuffer of 0 bytes",
         ExternalVariant(VariantType::ConstExternalBuffer, kExternalBytes, 0), true, 0, 0, 0, 0, 0, 0, 0, 0,
         0.0f, 0.0},
        {"String abc", Text("abc"), true, 3, 3, 3, 3, 3, 3, 3, 3, 3.0f, 3.0},
        {"String empty", Text(""), false, 0, 0, 0, 0, 0, 0, 0, 0, 0.0f, 0.0},
        {"List empty", ListOf({}), false, 0, 0, 0, 0, 0, 0, 0, 0, 0.0f, 0.0},
        {"List of Int32 7", ListOf({Variant(int32_t{7})}), true, 0, 0, 0, 0, 0, 0, 0, 0, 0.0f, 0.0},
    };
    for (const ConversionCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        const Variant& v = c.value;
        EXPECT_EQ(v.ToBool(), c.toBool);
        EXPECT_EQ(v.ToInt8(), c.toInt8);
        EXPECT_EQ(v.ToInt16(), c.toInt16);
        EXPECT_EQ(v.ToInt32(), c.toInt32);
        EXPECT_EQ(v.ToInt64(), c.toInt64);
        EXPECT_EQ(v.ToUInt8(), c.toUInt8);
        EXPECT_EQ(v.ToUInt16(), c.toUInt16);
        EXPECT_EQ(v.ToUInt32(), c.toUInt32);
        EXPECT_EQ(v.ToUInt64(), c.toUInt64);
        // Exact comparison works because the expected numbers were written in the same precision.
        // It treats 0.0 and -0.0 as equal, so the sign of a zero is not checked.
        EXPECT_EQ(v.ToFloat(), c.toFloat);
        EXPECT_EQ(v.ToDouble(), c.toDouble);
    }
}

TEST(VariantConversion, FloatingEdgesOfTheUnsignedConversions)
{
    // From 2^63 upward ToUInt64 is exact; negative values wrap.
    EXPECT_EQ(Variant(9223372036854775808.0).ToUInt64(), 9223372036854775808u);
    // Above the int64 range but exactly representable, as doubles of this size lie 2048 apart. A
    // detour through int64 would lose it.
    EXPECT_EQ(Variant(12345678901234567168.0).ToUInt64(), 12345678901234567168u);
    // Rounds to -3 first and then wraps to 2^64 - 3.
    EXPECT_EQ(Variant(-2.5).ToUInt64(), std::numeric_limits<uint64_t>::max() - 2);
    // Float rounds in single precision for the 64-bit conversions.
    EXPECT_EQ(Variant(16777215.0f).ToInt64(), 16777216);
    // Adding 0.5 to 16777215 falls halfway between two single-precision numbers and goes to the
    // even one, 16777216. In double precision the sum 16777215.5 exists and truncates back to
    // 16777215, as the 32-bit conversion does.
    EXPECT_EQ(Variant(16777215.0f).ToInt32(), 16777215);
    // NaN is true but converts to no number; out-of-range values do not trap.
    const double nan = std::numeric_limits<double>::quiet_NaN();
    EXPECT_TRUE(Variant(nan).ToBool());
    // NaN becomes 0, whereas the values too large or too small below stop at the limit of the
    // target type.
    EXPECT_EQ(Variant(nan).ToInt32(), 0);
    EXPECT_EQ(Variant(nan).ToUInt64(), 0u);
    EXPECT_EQ(Variant(1e300).ToInt64(), std::numeric_limits<int64_t>::max());
    EXPECT_EQ(Variant(-1e300).ToInt32(), std::numeric_limits<int32_t>::min());
    EXPECT_EQ(Variant(1e300).ToUInt64(), std::numeric_limits<uint64_t>::max());
}

// A subclass's conversions take part where Variant converts through another
// conversion.
TEST(VariantConversion, GoesThroughTheVirtualTable)
{
    // A plain string "x" would convert to its length, 1. The results 254, 40 and 50 can therefore
    // come only from the overrides.
    class Overriding : public Variant
    {
    public:
        Overriding() { SetString("x"); }
        int8_t ToInt8() const override { return -2; }
        int32_t ToInt32() const override { return 40; }
        int64_t ToInt64() const override { return 50; }
    };
    const Overriding v;
    EXPECT_EQ(v.ToUInt8(), 254);
    EXPECT_EQ(v.ToFloat(), 40.0f);
    EXPECT_EQ(v.ToDouble(), 50.0);
}

// ---------------------------------------------------------------------------
// Access

TEST(VariantAccess, DataWritableDataAndStringByType)
{
    Variant scalar(uint16_t{7});
    Variant buffer = Make(VariantType::Buffer, {1, 2, 3});
    Variant text = Text("ab");
    Variant list = ListOf({Variant()});
    ExternalVariant external(VariantType::ExternalBuffer, kExternalBytes, 3);
    ExternalVariant constExternal(VariantType::ConstExternalBuffer, kExternalBytes, 3);
    Variant empty;

    struct Case
    {
        const char* name;
        Variant* value;
        uint32_t dataSize;
        uint32_t writableSize;
        bool writable;
        bool hasText;
    };
    // Lists and ConstExternalBuffers can be read, but writable access gives null and size 0. The
    // list with one Empty entry takes 12 bytes, which is three 4-byte words and no value bytes.
    // The terminator counts in the 3 bytes of "ab".
    const Case cases[] = {
        {"UInt16", &scalar, 2, 2, true, false},
        {"Buffer", &buffer, 3, 3, true, false},
        {"String", &text, 3, 3, true, true},
        {"List", &list, 12, 0, false, false},
        {"ExternalBuffer", &external, 3, 3, true, false},
        {"ConstExternalBuffer", &constExternal, 3, 0, false, false},
        {"Empty", &empty, 0, 0, false, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // An unlikely start value shows that the size is set on every path, also when the returned
        // pointer is null.
        uint32_t size = 99;
        const uint8_t* data = c.value->GetData(size);
        EXPECT_EQ(size, c.dataSize);
        EXPECT_EQ(data != nullptr, c.dataSize != 0);
        uint8_t* writable = c.value->GetWritableData(size);
        EXPECT_EQ(size, c.writableSize);
        EXPECT_EQ(writable != nullptr, c.writable);
        if (c.writable)
        {
            // Writable access hands out the same address as reading, so a write changes the value
            // itself and not a copy.
            EXPECT_EQ(writable, data);
        }
        EXPECT_EQ(c.value->GetString() != nullptr, c.hasText);
    }
}

TEST(VariantLegacyTypes, MapToTheCurrentCodes)
{
    // The index into this array is the legacy code, so the order of the entries matters.
    const VariantType expected[] = {
        VariantType::Empty,          VariantType::Bool,
        VariantType::Int32,          VariantType::Int64,
        VariantType::Float,          VariantType::Double,
        VariantType::ExternalBuffer, VariantType::ConstExternalBuffer,
        VariantType::Buffer,         VariantType::String,
        VariantType::List,
    };
    for (int32_t code = 0; code <= 10; ++code)
    {
        // UInt8 is not a result of any legacy code, so an output left untouched would be noticed.
        VariantType type = VariantType::UInt8;
        EXPECT_TRUE(VariantTypeFromLegacy(code, type)) << code;
        EXPECT_EQ(type, expected[code]) << code;
    }
    // The neighbours of the valid range 0 to 10, and one code further out.
    for (int32_t code : {-1, 11, 16})
    {
        VariantType type = VariantType::UInt8;
        EXPECT_FALSE(VariantTypeFromLegacy(code, type)) << code;
        // On failure the output keeps what the caller had put there.
        EXPECT_EQ(type, VariantType::UInt8);
    }
}

// ---------------------------------------------------------------------------
// Equality and order

TEST(VariantEquality, ByTypeThenValue)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // The same bytes as kExternalBytes at another address. External values are equal only if they
    // point to the same memory, so these must differ.
    uint8_t other[3] = {0x34, 0x12, 0x99};
    struct Case
    {
        const char* name;
        Variant a;
        Variant b;
        bool equal;
    };
    // The type is compared before the value, so Int32 5 and Int64 5 differ even though neither
    // orders before the other as a number. Bool compares its stored byte, which makes 1 and 2
    // unequal although both are true. Floating values follow the usual rules: 0 equals -0, and NaN
    // does not equal itself.
    const Case cases[] = {
        {"Empty, Empty", Variant(), Variant(), true},
        {"Int32 5, Int64 5", Variant(int32_t{5}), Variant(int64_t{5}), false},
        {"Int32 1, UInt32 1", Variant(int32_t{1}), Variant(uint32_t{1}), false},
        {"Int32 5, Int32 5", Variant(int32_t{5}), Variant(int32_t{5}), true},
        {"Bool 1, Bool 2", Variant(true), Make(VariantType::Bool, {2}), false},
        {"UInt16", Variant(uint16_t{300}), Variant(uint16_t{300}), true},
        {"UInt64 differ high", Variant(uint64_t{1}), Variant(uint64_t{1} | (uint64_t{1} << 40)), false},
        {"Float 0, -0", Variant(0.0f), Variant(-0.0f), true},
        {"Double NaN, NaN", Variant(nan), Variant(nan), false},
        {"Buffer same bytes", Make(VariantType::Buffer, {1, 2}), Make(VariantType::Buffer, {1, 2}), true},
        {"Buffer other bytes", Make(VariantType::Buffer, {1, 2}), Make(VariantType::Buffer, {1, 3}), false},
        {"Buffer prefix", Make(VariantType::Buffer, {1, 2}), Make(VariantType::Buffer, {1, 2, 0}), false},
        {"Buffers of size 0", Make(VariantType::Buffer, {}), Make(VariantType::Buffer, {}), true},
        {"String, Buffer same bytes", Text("a"), Make(VariantType::Buffer, {'a', 0}), false},
        {"String", Text("abc"), Text("abc"), true},
        {"List", ListOf({Variant(int32_t{1})}), ListOf({Variant(int32_t{1})}), true},
        {"List other", ListOf({Variant(int32_t{1})}), ListOf({Variant(int32_t{2})}), false},
        {"External same pointer", ExternalVariant(VariantType::ExternalBuffer, kExternalBytes, 3),
         ExternalVariant(VariantType::ExternalBuffer, kExternalBytes, 3), true},
        {"External same bytes elsewhere", ExternalVariant(VariantType::ExternalBuffer, kExternalBytes, 3),
         ExternalVariant(VariantType::ExternalBuffer, other, 3), false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.a == c.b, c.equal);
        // The reverse comparison must agree, whichever side has the longer buffer.
        EXPECT_EQ(c.b == c.a, c.equal);
    }
}

TEST(VariantOrder, SameAndMixedTypes)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const uint64_t kAllOnes = std::numeric_limits<uint64_t>::max();
    struct Case
    {
        const char* name;
        Variant a;
        Variant b;
        // When both flags are false, neither value comes first: they are equivalent, or one of
        // them is NaN.
        bool aBeforeB;
        bool bBeforeA;
    };
    // Mixed small numbers compare as doubles. With a 64-bit integer the sign decides first, so
    // Int64 -1 comes before UInt64 max, and a double is rounded: 5.4 ties with 5, but 5.6 counts
    // as 6. Doubles outside the 64-bit range keep their place beyond its ends. Buffers and strings
    // order by size before content, so {9} precedes {1, 1} and "zz" precedes "aaa". External
    // values order by size, then address. Lists go entry by entry, so {1, 3} precedes {2} despite
    // being longer, and a list that is a prefix of another comes first.
    const Case cases[] = {
        {"Empty, Empty", Variant(), Variant(), false, false},
        {"Empty, Bool", Variant(), Variant(false), true, false},
        {"Empty, Buffer", Variant(), Make(VariantType::Buffer, {}), true, false},
        {"Bool", Variant(false), Variant(true), true, false},
        {"UInt32 unsigned", Variant(uint32_t{1}), Variant(uint32_t{0xFFFFFFFFu}), true, false},
        {"Int32 signed", Variant(int32_t{-1}), Variant(int32_t{1}), true, false},
        {"Int64 signed", Variant(int64_t{-1}), Variant(int64_t{1}), true, false},
        {"UInt64 unsigned", Variant(uint64_t{1}), Variant(kAllOnes), true, false},
        {"Int8", Variant(int8_t{-128}), Variant(int8_t{127}), true, false},
        {"Float NaN", Variant(static_cast<float>(nan)), Variant(1.0f), false, false},
        {"Double", Variant(-0.5), Variant(0.25), true, false},
        {"Int8 -5, UInt8 3 by double", Variant(int8_t{-5}), Variant(uint8_t{3}), true, false},
        {"Float 1.5, Int32 2", Variant(1.5f), Variant(int32_t{2}), true, false},
        {"Bool 1, Double 1", Variant(true), Variant(1.0), false, false},
        {"Int32 -1, UInt64 0 by sign", Variant(int32_t{-1}), Variant(uint64_t{0}), true, false},
        {"Int64 -1, UInt64 max by sign", Variant(int64_t{-1}), Variant(kAllOnes), true, false},
        {"Int64 5, Double 5.4", Variant(int64_t{5}), Variant(5.4), false, false},
        {"Int64 5, Double 5.6", Variant(int64_t{5}), Variant(5.6), true, false},
        {"UInt64 max, Double 1e30", Variant(kAllOnes), Variant(1e30), true, false},
        {"Double -1e30, Int64 min", Variant(-1e30), Variant(std::numeric_limits<int64_t>::min()), true,
         false},
        {"Float -3, Int64 -2", Variant(-3.0f), Variant(int64_t{-2}), true, false},
        {"Int64 3, UInt64 2", Variant(int64_t{3}), Variant(uint64_t{2}), false, true},
        {"Buffer by size", Make(VariantType::Buffer, {9}), Make(VariantType::Buffer, {1, 1}), true, false},
        {"Buffer unsigned bytes", Make(VariantType::Buffer, {0x01, 0x02}),
         Make(VariantType::Buffer, {0x01, 0x80}), true, false},
        {"Buffer equal", Make(VariantType::Buffer, {7}), Make(VariantType::Buffer, {7}), false, false},
        {"String signed bytes", Text("\x80"), Text("\x01"), true, false},
        {"String by size", Text("zz"), Text("aaa"), true, false},
        {"Buffer 1 byte, Int32 as bytes", Make(VariantType::Buffer, {0xFF}), Variant(int32_t{0}), true,
         false},
        {"Buffer 8 bytes, Int32 as bytes", Make(VariantType::Buffer, {0xFF, 0, 0, 0, 0, 0, 0, 0}),
         Variant(int32_t{0}), false, true},
        {"String, Buffer as bytes", Text("a"), Make(VariantType::Buffer, {'b', 0}), true, false},
        {"External by size", ExternalVariant(VariantType::ExternalBuffer, kExternalBytes + 1, 1),
         ExternalVariant(VariantType::ExternalBuffer, kExternalBytes, 2), true, false},
        {"External by address", ExternalVariant(VariantType::ExternalBuffer, kExternalBytes, 1),
         ExternalVariant(VariantType::ExternalBuffer, kExternalBytes + 1, 1), true, false},
        {"List prefix first", ListOf({Variant(int32_t{1}), Variant(int32_t{2})}),
         ListOf({Variant(int32_t{1}), Variant(int32_t{2}), Variant(int32_t{0})}), true, false},
        {"List first differing entry", ListOf({Variant(int32_t{1}), Variant(int32_t{3})}),
         ListOf({Variant(int32_t{2})}), true, false},
        {"List entries of mixed types", ListOf({Variant(int32_t{-1})}), ListOf({Variant(uint64_t{0})}), true,
         false},
        {"List nested", ListOf({ListOf({Variant(int32_t{1})})}), ListOf({ListOf({Variant(int32_t{2})})}),
         true, false},
        {"List equal", ListOf({Text("x")}), ListOf({Text("x")}), false, false},
        {"List empty, List", ListOf({}), ListOf({Variant()}), true, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.a < c.b, c.aBeforeB);
        // Testing both directions catches a comparison that claims each value comes before the
        // other, which sorted containers cannot handle.
        EXPECT_EQ(c.b < c.a, c.bBeforeA);
    }
    // Strings first differing in 0x80 against 0x01 order one way; the same
    // bytes as Buffers the other way.
    EXPECT_TRUE(Make(VariantType::Buffer, {0x01}) < Make(VariantType::Buffer, {0x80}));
}

// Nested lists of the given depth around an Int32, built as raw bytes.
Variant DeeplyNested(uint32_t depth, int32_t innermost)
{
    std::vector<uint8_t> bytes;
    // Twelve bytes for each outer level and sixteen for the innermost list.
    bytes.reserve(depth * 12 + 16);
    const auto put = [&bytes](uint32_t value)
    {
        // Writes the lowest byte first, whatever the byte order of the machine.
        for (int i = 0; i < 4; ++i)
            bytes.push_back(static_cast<uint8_t>(value >> (8 * i)));
    };
    for (uint32_t level = 0; level < depth; ++level)
    {
        // The size of this level, counted from this word to the end of all the levels inside it.
        // With depth 1 the outer list says 28: its own 12 bytes and the 16 of the inner list.
        put(12 * (depth - level) + 16);
        // Each level holds one entry. The word after the count is 16 in front of a nested list and
        // 6 in front of the Int32.
        put(1);
        put(16);
    }
    // Four words of four bytes: this size, the count, the entry's word and the number itself.
    put(16);
    put(1);
    put(6);
    put(static_cast<uint32_t>(innermost));
    Variant v;
    // The finished bytes are stored in one step, about 240 KB for a depth of 20000.
    v.SetValue(VariantType::List, bytes.data(), static_cast<uint32_t>(bytes.size()));
    return v;
}

TEST(VariantOrder, DeeplyNestedListsOrderByTheirFirstDifference)
{
    // The two values differ only near the very end, so the comparison has to get through all 20000
    // levels. Code that called itself once per level would need a stack frame for each of them.
    const Variant a = DeeplyNested(20000, 1);
    const Variant b = DeeplyNested(20000, 2);
    EXPECT_TRUE(a < b);
    EXPECT_FALSE(b < a);
    // A value never comes before itself, which any strict order requires.
    EXPECT_FALSE(a < a);
    // Shallow nesting still orders entry by entry (the sign rule of mixed types).
    EXPECT_TRUE(DeeplyNested(3, -1) < DeeplyNested(3, 1));
}

TEST(VariantIsNegative, SignedAndFloatingBelowZeroOnly)
{
    EXPECT_TRUE(Variant(int8_t{-1}).IsNegative());
    EXPECT_TRUE(Variant(int16_t{-1}).IsNegative());
    EXPECT_TRUE(Variant(int32_t{-1}).IsNegative());
    EXPECT_TRUE(Variant(int64_t{-1}).IsNegative());
    EXPECT_TRUE(Variant(-0.5f).IsNegative());
    EXPECT_TRUE(Variant(-0.5).IsNegative());
    // Negative zero is not below zero, although its sign bit is set.
    EXPECT_FALSE(Variant(-0.0).IsNegative());
    EXPECT_FALSE(Variant(uint8_t{0xFF}).IsNegative());
    // A set top bit means nothing in an unsigned type. The same holds for the bytes of a Buffer
    // below.
    EXPECT_FALSE(Variant(uint64_t{1} << 63).IsNegative());
    EXPECT_FALSE(Make(VariantType::Buffer, {0xFF}).IsNegative());
    EXPECT_FALSE(Variant().IsNegative());
}

// ---------------------------------------------------------------------------
// Ownership

TEST(VariantOwnership, CopyAndAssignOwnSeparateStorage)
{
    const Variant original = Make(VariantType::Buffer, {1, 2, 3});
    Variant copy(original);
    uint32_t size = 0;
    EXPECT_NE(copy.GetData(size), original.GetData(size));
    EXPECT_TRUE(copy == original);
    // Writing through the copy must not show in the original.
    copy.GetWritableData(size)[0] = 9;
    EXPECT_EQ(DataOf(original), (std::vector<uint8_t>{1, 2, 3}));

    Variant assigned = Text("old text");
    // The target already owns text, so the assignment has to release that as well as copy the new
    // bytes.
    assigned = original;
    EXPECT_TRUE(assigned == original);
    EXPECT_NE(assigned.GetData(size), original.GetData(size));

    // Scalars and external buffers copy their payload.
    assigned = Variant(int16_t{-3});
    EXPECT_EQ(assigned.GetType(), VariantType::Int16);
    EXPECT_EQ(assigned.ToInt32(), -3);
    const ExternalVariant external(VariantType::ConstExternalBuffer, kExternalBytes, 3);
    assigned = external;
    // Assignment keeps the external type and the caller's pointer, unlike SetValue, which would
    // turn it into an owned Buffer. The external bytes must therefore outlive each copy.
    EXPECT_EQ(assigned.GetType(), VariantType::ConstExternalBuffer);
    EXPECT_EQ(assigned.GetData(size), kExternalBytes);
}

TEST(VariantOwnership, SelfAssignmentKeepsTheValue)
{
    // Each element is taken by value, because the entries of a braced list are constant and could
    // not be assigned to. The values cover owned bytes, text, a list and a scalar.
    for (Variant v : {Make(VariantType::Buffer, {4, 5}), Text("abc"), ListOf({Variant(true)}), Variant(1.5)})
    {
        const Variant before(v);
        uint32_t size = 0;
        const uint8_t* data = v.GetData(size);
        // The reference hides the self-assignment from compilers that warn about v = v.
        Variant& alias = v;
        v = alias;
        EXPECT_TRUE(v == before);
        // The address is unchanged, so the value did not release and rebuild its storage.
        // Releasing first would have destroyed the source.
        EXPECT_EQ(v.GetData(size), data);
    }
}

TEST(VariantOwnership, EveryBlockIsGivenBackOnceThroughTheObjectsOwnStorage)
{
    CountingVariant v;
    v.SetBuffer(nullptr, 4);
    v.SetString("abc");
    v.Assign(Make(VariantType::Buffer, {1}));
    // One block for each of the three values, and only the newest is still alive, so each change
    // gave back the block before it.
    EXPECT_EQ(v.allocations, 3);
    EXPECT_EQ(v.live.size(), 1u);

    // A copy of an owning value of size 0 holds no storage of its own.
    v.Assign(Make(VariantType::Buffer, {}));
    EXPECT_EQ(v.GetType(), VariantType::Buffer);
    uint32_t size = 0;
    EXPECT_EQ(v.GetData(size), nullptr);
    EXPECT_TRUE(v.live.empty());
    // The count has not moved, so copying the empty Buffer asked for no storage, yet the old block
    // was given back.
    EXPECT_EQ(v.allocations, 3);

    v.SetBuffer(nullptr, 2);
    // Clear gives the block back at once instead of waiting for the destructor.
    v.Clear();
    EXPECT_TRUE(v.live.empty());
    EXPECT_TRUE(v.IsEmpty());
}

TEST(VariantOwnership, CopyOfZeroSizedBufferReleasesStorageOnce)
{
    // Each object gives back only what it allocated (ASan reports a double free).
    auto* original = new Variant(Make(VariantType::Buffer, {}));
    auto* copy = new Variant(*original);
    uint32_t size = 0;
    // The copy has no block to point to, but it still equals the original, because buffers of size
    // 0 compare by type and size.
    EXPECT_EQ(copy->GetData(size), nullptr);
    EXPECT_TRUE(*copy == *original);
    // The original goes first, so a copy that had kept its pointer would free the same block again
    // in the next line.
    delete original;
    delete copy;
}

TEST(VariantOwnership, RefusedOrFailingStorageLeavesTheObjectEmpty)
{
    CountingVariant v;
    v.SetString("keep");
    // From here on, requests for storage are turned down without an exception.
    v.refuse = true;
    v.Assign(Text("other"));
    // The old text is lost when the new storage is refused. Callers cannot count on the previous
    // value after a failed assignment.
    EXPECT_TRUE(v.IsEmpty());
    // A setter reports the refusal through the type it returns, so the return value has to be
    // checked.
    EXPECT_EQ(v.SetBuffer(nullptr, 3), VariantType::Empty);
    EXPECT_EQ(v.SetString("x"), VariantType::Empty);
    EXPECT_TRUE(v.live.empty());

    v.refuse = false;
    v.SetString("keep");
    v.throwOnAllocation = true;
    // The exception reaches the caller, but the object is left in a usable state: Empty, with size
    // 0 and no block still held.
    EXPECT_THROW(v.SetBuffer(nullptr, 3), std::bad_alloc);
    EXPECT_TRUE(v.IsEmpty());
    EXPECT_EQ(v.GetSize(), 0u);
    EXPECT_TRUE(v.live.empty());
}

} // namespace
