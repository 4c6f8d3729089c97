/*
 * Checks what VariantEx offers beyond Variant: a reference-counted buffer behind its owned bytes,
 * number conversions that parse a string's text, printable text for values and lists, and
 * unpacking a list into an Array. Buf, Text and ListOf build the inputs, and Utf8 turns wide
 * results into strings that can be compared. Plain Variants are wrapped in a VariantEx before the
 * calls under test. Tests that could be upset by a decimal comma run inside UnderGermanLocale,
 * which changes the locale of the whole process and sets it back afterwards.
 */
#include "framework/objectbase/VariantEx.h"

#include "framework/objectbase/Array.h"
#include "framework/objectbase/StringOperations.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cstring>
#include <initializer_list>
#include <stdexcept>
#include <string>

namespace SV_TEST_LOCAL
{

using namespace SV;

Variant Buf(std::initializer_list<uint8_t> bytes)
{
    Variant v;
    v.SetBuffer(&*bytes.begin(), static_cast<uint32_t>(bytes.size()));
    return v;
}

// Returns the derived type, so the overridden conversions apply at once. Inside ListOf or a table
// with a Variant field, the value is copied as its base part only.
VariantEx Text(const char* text)
{
    VariantEx v;
    v.SetString(text);
    return v;
}

Variant ListOf(std::initializer_list<Variant> items)
{
    Variant v;
    v.SetList(items.begin(), static_cast<uint32_t>(items.size()));
    return v;
}

std::string Utf8(const WideString& s)
{
    // The narrow string is a temporary, and its pointer ends with this statement. The returned
    // std::string has copied the text by then, up to the first NUL.
    return s.ToNarrow().GetData();
}

template <typename Body>
void UnderGermanLocale(Body body)
{
    const char* current = std::setlocale(LC_ALL, nullptr);
    // The name must be copied, because a later setlocale call may overwrite the string that the
    // first one returned.
    const std::string saved = current != nullptr ? current : "C";
    // If this locale is not installed, setlocale changes nothing and the body runs under the
    // locale already in force.
    std::setlocale(LC_ALL, "de_DE.UTF-8");
    body();
    std::setlocale(LC_ALL, saved.c_str());
}

TEST(VariantExBufferTest, OwnedBytesLiveInTheirOwnSharedBuffer)
{
    const VariantEx three(Buf({1, 2, 3}));
    // Bound by reference, so the test itself adds no count to the buffer.
    const RCPtr<LIBuffer>& buffer = three.GetBuffer();
    ASSERT_TRUE(buffer);
    EXPECT_EQ(buffer->GetSize(), 3u);
    uint32_t size = 0;
    // GetData points straight into the shared buffer, so there is only one copy of the bytes.
    EXPECT_EQ(reinterpret_cast<const uint8_t*>(buffer->GetData()), three.GetData(size));
    EXPECT_EQ(std::memcmp(buffer->GetData(), "\x01\x02\x03", 3), 0);

    // Copies hold separate buffers.
    VariantEx copy(three);
    EXPECT_NE(copy.GetBuffer().Get(), buffer.Get());
    copy.GetWritableData(size)[0] = 9;
    EXPECT_EQ(three.GetData(size)[0], 1);
    EXPECT_TRUE(copy == Buf({9, 2, 3}));

    // A buffer taken from the value keeps its bytes after the value changes.
    RCPtr<LIBuffer> taken = copy.GetBuffer();
    copy = Variant(int32_t{4});
    // The value gave up its reference when it turned into an Int32, which leaves the test as the
    // only owner.
    EXPECT_EQ(taken->GetRefCount(), 1);
    EXPECT_EQ(taken->GetData()[0], 9);

    // A value decoded from a list keeps its bytes in its buffer.
    const Variant list = ListOf({Variant(int32_t{1}), Buf({7, 8})});
    VariantEx decoded;
    // Entry 1 is the two-byte Buffer. The call returns 0 on success and replaces what decoded
    // held.
    ASSERT_EQ(list.GetAt(1, decoded), 0);
    EXPECT_EQ(reinterpret_cast<const uint8_t*>(decoded.GetBuffer()->GetData()), decoded.GetData(size));
    EXPECT_EQ(size, 2u);

    VariantEx empty(Buf({}));
    ASSERT_TRUE(empty.GetBuffer()) << "a Buffer of no bytes still has a buffer to hand out";
    EXPECT_EQ(empty.GetBuffer()->GetSize(), 0u);
}

TEST(VariantExBufferTest, GetBufferOfOtherTypesThrows)
{
    for (const Variant& v : {Variant(int32_t{5}), Variant(), ListOf({Variant()})})
    {
        const VariantEx value(v);
        // The exception is caught by hand, since its message must be looked at as well as its
        // type.
        try
        {
            value.GetBuffer();
            ADD_FAILURE() << "no exception for type " << static_cast<int>(v.GetType());
        }
        catch (const std::runtime_error& e)
        {
            const std::string message = e.what();
            // Searching backwards from position 0 can match only at the very start, so 0 means
            // that the message begins with this prefix.
            EXPECT_EQ(message.rfind("Runtime Error : SV::VariantEx::GetBuffer : ", 0), 0u) << message;
        }
    }
    // Strings keep their text in a buffer too, so they are not among the types that throw.
    EXPECT_NO_THROW(Text("abc").GetBuffer());
}

TEST(VariantExBufferTest, SetStringCopiesTheTextBuffer)
{
    const NarrowString text("h\xC3\xA9llo");
    VariantEx value(Buf({1}));
    EXPECT_EQ(value.SetString(text), VariantType::String);
    // The accented letter takes two bytes, so the text has 6 bytes, and the terminator makes 7.
    EXPECT_EQ(value.GetSize(), 7u);
    EXPECT_STREQ(value.GetString(), "h\xC3\xA9llo");
    EXPECT_NE(value.GetBuffer().Get(), text.GetBuffer().Get());
    EXPECT_EQ(Utf8(value.ToString()), "h\xC3\xA9llo");
    EXPECT_EQ(value.SetString(NarrowString()), VariantType::String);
    // An empty text is still a String, and its one byte is the terminator.
    EXPECT_EQ(value.GetSize(), 1u);
    EXPECT_EQ(value.SetString("plain"), VariantType::String);
    EXPECT_EQ(value.GetSize(), 6u);
}

TEST(VariantExConversionTest, StringsParseTheirText)
{
    struct Case
    {
        const char* text;
        bool toBool;
        int32_t toInt32;
        int16_t toInt16;
        uint8_t toUInt8;
        uint32_t toUInt32;
        int64_t toInt64;
        double toDouble;
    };
    // Narrow results are the low bits of the 32-bit one: 70000 is 0x11170, which gives 0x1170 =
    // 4464 and 0x70 = 112. Text beyond the int32 range is clamped first, so 4294967295 becomes
    // 2147483647 and its low 16 bits read as -1, while ToUInt32 still returns the full number.
    // Integer parsing stops at the first character that does not fit, so "  1.5e2" is 1 as an
    // integer but 150 as a double. Only the word true, in any letter case and without a leading
    // blank, is true; "1" is false.
    const Case cases[] = {
        {"TRUE", true, 0, 0, 0, 0, 0, 0.0},
        {"true", true, 0, 0, 0, 0, 0, 0.0},
        {"tRuE", true, 0, 0, 0, 0, 0, 0.0},
        {" true", false, 0, 0, 0, 0, 0, 0.0},
        {"1", false, 1, 1, 1, 1, 1, 1.0},
        {"yes", false, 0, 0, 0, 0, 0, 0.0},
        {"42abc", false, 42, 42, 42, 42, 42, 42.0},
        {"-7", false, -7, -7, 249, 4294967289u, -7, -7.0},
        {"0x10", false, 0, 0, 0, 0, 0, 0.0},
        {"", false, 0, 0, 0, 0, 0, 0.0},
        {"70000", false, 70000, 4464, 112, 70000, 70000, 70000.0},
        {"4294967295", false, 2147483647, -1, 255, 4294967295u, 4294967295LL, 4294967295.0},
        {"-9223372036854775809", false, -2147483647 - 1, 0, 0, 0, INT64_MIN, -9223372036854775809.0},
        {"  1.5e2", false, 1, 1, 1, 1, 1, 150.0},
        {"2,5", false, 2, 2, 2, 2, 2, 2.0},
    };
    // The "2,5" row needs this locale: a parser that obeyed it would return 2.5 instead of 2.
    UnderGermanLocale([&] {
        for (const Case& c : cases)
        {
            const VariantEx v = Text(c.text);
            EXPECT_EQ(v.ToBool(), c.toBool) << c.text;
            EXPECT_EQ(v.ToInt32(), c.toInt32) << c.text;
            EXPECT_EQ(v.ToInt16(), c.toInt16) << c.text;
            EXPECT_EQ(v.ToUInt8(), c.toUInt8) << c.text;
            EXPECT_EQ(v.ToUInt32(), c.toUInt32) << c.text;
            EXPECT_EQ(v.ToInt64(), c.toInt64) << c.text;
            // The unsigned result has the same bits as the signed one, so "-7" becomes 2^64 - 7.
            EXPECT_EQ(v.ToUInt64(), static_cast<uint64_t>(c.toInt64)) << c.text;
            EXPECT_EQ(v.ToDouble(), c.toDouble) << c.text;
            EXPECT_EQ(v.ToFloat(), static_cast<float>(c.toDouble)) << c.text;
            EXPECT_EQ(v.ToInt8(), static_cast<int8_t>(c.toInt32)) << c.text;
            EXPECT_EQ(v.ToUInt16(), static_cast<uint16_t>(c.toInt32)) << c.text;
        }
    });

    // The conversions go through the virtual table, and a string read keeps
    // the value as it was.
    const VariantEx v = Text("12");
    const Variant& base = v;
    EXPECT_EQ(base.ToInt32(), 12);
    EXPECT_EQ(base.ToDouble(), 12.0);
    EXPECT_STREQ(v.GetString(), "12");
    EXPECT_EQ(v.GetSize(), 3u);
}

TEST(VariantExConversionTest, OtherTypesConvertLikeVariant)
{
    // No strings here, as they are the type that VariantEx converts differently. Variant itself
    // supplies the expected numbers, so the loop only demands agreement between the two classes.
    const Variant values[] = {Buf({0x34, 0x12}), Variant(int8_t{-1}), Variant(-2.5), Variant(true), Variant(),
                              ListOf({Variant(int32_t{1})})};
    for (const Variant& plain : values)
    {
        const VariantEx ex(plain);
        EXPECT_EQ(ex.ToBool(), plain.ToBool());
        EXPECT_EQ(ex.ToInt8(), plain.ToInt8());
        EXPECT_EQ(ex.ToUInt8(), plain.ToUInt8());
        EXPECT_EQ(ex.ToInt16(), plain.ToInt16());
        EXPECT_EQ(ex.ToUInt16(), plain.ToUInt16());
        EXPECT_EQ(ex.ToInt32(), plain.ToInt32());
        EXPECT_EQ(ex.ToUInt32(), plain.ToUInt32());
        EXPECT_EQ(ex.ToInt64(), plain.ToInt64());
        EXPECT_EQ(ex.ToUInt64(), plain.ToUInt64());
        EXPECT_EQ(ex.ToFloat(), plain.ToFloat());
        EXPECT_EQ(ex.ToDouble(), plain.ToDouble());
        EXPECT_TRUE(ex == plain);
    }
    // Pins one absolute number as well: the bytes are read with the lowest first.
    EXPECT_EQ(VariantEx(Buf({0x34, 0x12})).ToInt16(), 0x1234);
}

TEST(VariantExTextTest, ScalarTexts)
{
    struct Case
    {
        Variant value;
        const char* expected;
    };
    // Negative 8-bit and 16-bit values show their hex digits widened to 32 bits, so Int8 -1 prints
    // 0xFFFFFFFF while Int8 5 prints 0x05. Int32 is padded to eight digits, but Int64 is not
    // padded to sixteen. UInt64 differs from the rest: 255 prints as a bare FF with no decimal
    // part or prefix. Floating values have six decimals and keep the point even under the German
    // locale.
    const Case cases[] = {
        {Variant(), "<empty>"},
        {Variant(true), "true"},
        {Variant(false), "false"},
        {Variant(int8_t{5}), "5 (0x05)"},
        {Variant(int8_t{-1}), "-1 (0xFFFFFFFF)"},
        {Variant(uint8_t{255}), "255 (0xFF)"},
        {Variant(int16_t{-2}), "-2 (0xFFFFFFFE)"},
        {Variant(uint16_t{4660}), "4660 (0x1234)"},
        {Variant(int32_t{5}), "5 (0x00000005)"},
        {Variant(int32_t{-2147483647 - 1}), "-2147483648 (0x80000000)"},
        {Variant(uint32_t{4294967295u}), "4294967295 (0xFFFFFFFF)"},
        {Variant(2.5f), "2.500000"},
        {Variant(-0.125), "-0.125000"},
        {Variant(int64_t{-5}), "-5 (0xFFFFFFFFFFFFFFFB)"},
        {Variant(int64_t{1} << 40), "1099511627776 (0x10000000000)"},
        {Variant(uint64_t{255}), "FF"},
        {Text("ab"), "ab"},
        {Text(""), ""},
    };
    UnderGermanLocale([&] {
        for (const Case& c : cases)
        {
            const VariantEx v(c.value);
            EXPECT_EQ(Utf8(v.ToString()), c.expected);
            // Calling through the interface must reach the same override as the direct call.
            const IStringable& stringable = v;
            EXPECT_EQ(Utf8(stringable.ToString()), c.expected);
        }
    });

    const VariantEx buffer(Buf({1, 2}));
    uint32_t size = 0;
    char address[32];
    // The expected text is the address in upper-case hex without a prefix, so it has to be built
    // at run time.
    std::snprintf(address, sizeof address, "%llX",
                  static_cast<unsigned long long>(reinterpret_cast<uintptr_t>(buffer.GetData(size))));
    EXPECT_EQ(Utf8(buffer.ToString()), address) << "buffers show their data address";
}

TEST(VariantExTextTest, ListsAreLaidOutOnLines)
{
    struct Case
    {
        Variant value;
        int32_t indent;
        const char* expected;
    };
    // Each level adds two spaces, and entries sit one level deeper than the indent passed in:
    // indent 0 gives two spaces and indent 1 gives four. A negative indent counts as 0. The header
    // line gets no indent of its own, because it continues the line it is printed on.
    const Case cases[] = {
        {ListOf({}), 0, "<empty array>"},
        {ListOf({Variant(int32_t{5}), Text("ab")}), 0, "array(2):\n  [0] 5 (0x00000005)\n  [1] ab"},
        {ListOf({Variant(int32_t{5}), Text("ab")}), -1, "array(2):\n  [0] 5 (0x00000005)\n  [1] ab"},
        {ListOf({ListOf({Variant(int8_t{1})})}), 0, "array(1):\n  [0] array(1):\n    [0] 1 (0x01)"},
        {ListOf({Variant(), ListOf({})}), 1, "array(2):\n    [0] <empty>\n    [1] <empty array>"},
    };
    for (const Case& c : cases)
    {
        const VariantEx v(c.value);
        EXPECT_EQ(Utf8(v.ToListString(c.indent)), c.expected) << c.expected;
        EXPECT_EQ(Utf8(v.ToString(c.indent)), c.expected) << c.expected;
    }
    // A value that is not a list gives its scalar text, and the indent has no effect.
    EXPECT_EQ(Utf8(VariantEx(Variant(int8_t{1})).ToListString(3)), "1 (0x01)");

    // Deep nesting is cut off rather than followed without bound.
    Variant deep = ListOf({Variant(int32_t{1})});
    // This makes 201 nested levels. The checks below want the cut-off mark to appear and the
    // innermost number to be missing.
    for (int i = 0; i < 200; ++i)
        deep = ListOf({deep});
    const std::string text = Utf8(VariantEx(deep).ToString());
    EXPECT_NE(text.find("array(1): ..."), std::string::npos);
    EXPECT_EQ(text.find("(0x00000001)"), std::string::npos);
}

TEST(VariantExArrayTest, ToArrayUnpacksEntries)
{
    Array<VariantEx> out;
    // A leftover element shows that the output is emptied first, even when there is nothing to
    // unpack.
    out.AddItem(VariantEx(Variant(int32_t{1})));
    // An Empty value counts as a list without entries and is not an error.
    EXPECT_EQ(VariantEx::ToArray(VariantEx(), out), 0);
    EXPECT_EQ(out.GetCount(), 0);

    out.AddItem(VariantEx(Variant(int32_t{1})));
    // A value that is neither Empty nor a list is refused, yet the old contents of the output are
    // gone all the same.
    EXPECT_EQ(VariantEx::ToArray(VariantEx(Variant(int32_t{3})), out), E_INVALIDARG);
    EXPECT_EQ(out.GetCount(), 0);

    const VariantEx list(ListOf({Buf({1, 2}), Text("x"), Variant(int16_t{-3}), ListOf({Variant()})}));
    ASSERT_EQ(VariantEx::ToArray(list, out), 0);
    ASSERT_EQ(out.GetCount(), 4);
    EXPECT_TRUE(out.GetItem(0) == Buf({1, 2}));
    EXPECT_NE(out.GetItem(0).GetBuffer().Get(), out.GetItem(1).GetBuffer().Get());
    EXPECT_STREQ(out.GetItem(1).GetString(), "x");
    EXPECT_EQ(out.GetItem(2).ToInt32(), -3);
    EXPECT_EQ(out.GetItem(3).GetCount(), 1u);

    // The list may be one of the elements being replaced.
    ASSERT_EQ(VariantEx::ToArray(out.GetItem(3), out), 0);
    // Entry 3 was the inner list with one Empty value, so the array shrinks from four elements to
    // that single one.
    ASSERT_EQ(out.GetCount(), 1);
    EXPECT_TRUE(out.GetItem(0).IsEmpty());
}

} // namespace
