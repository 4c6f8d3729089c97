/*
 * Exercises the strict and lenient converters between UTF-16 and UTF-8, using tables of inputs
 * with one runner function per direction. The converters move both the source and the target
 * cursor, so a case checks the result code, how much input was consumed and what was written. In
 * the tables, 0 goes with fully converted input, 1 with a sequence cut off by the end of the
 * input, 2 with a target that is too small and 3 with ill-formed input. Further tests send the
 * scalar values from U+0001 up through both directions and check the two functions that judge a
 * single UTF-8 sequence.
 */
#include "framework/objectbase/TextConversion.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace SV_TEST_LOCAL
{

using namespace SV;

using Units = std::u16string;
using Bytes = std::string;

struct Utf16Case
{
    const char* name;
    Units input;
    int mode;
    // Counted in target units, so bytes here and char16_t units in Utf8Case. The runner allocates
    // four guard units more than this and does not tell the converter about them.
    size_t targetSize;
    int result;
    Bytes output;
    // Source units in front of the cursor after the call. With a non-zero result this is where the
    // offending or unfinished sequence starts, so a half-read sequence is never counted.
    size_t consumed;
};

struct Utf8Case
{
    const char* name;
    Bytes input;
    int mode;
    size_t targetSize;
    int result;
    Units output;
    size_t consumed;
};

constexpr int S = kConversionStrict;
constexpr int L = kConversionLenient;

void RunUtf16Case(const Utf16Case& c)
{
    SCOPED_TRACE(c.name);
    // The guard elements hold a known fill value, so a write beyond targetSize shows up in the
    // loop below. They also give a case with targetSize 0 a valid pointer.
    std::vector<char> target(c.targetSize + 4, '\x7F');
    const char16_t* src = c.input.data();
    char* dst = target.data();
    int result = Utf16ToUtf8(src, c.input.data() + c.input.size(), dst, target.data() + c.targetSize, c.mode);
    EXPECT_EQ(c.result, result);
    EXPECT_EQ(c.consumed, static_cast<size_t>(src - c.input.data()));
    // Building the string from a pointer range keeps embedded NULs, which the "a\0b" row needs.
    EXPECT_EQ(c.output, Bytes(target.data(), dst));
    // Nothing is written past the target end, and no terminator is added.
    for (size_t i = static_cast<size_t>(dst - target.data()); i < target.size(); ++i)
        EXPECT_EQ('\x7F', target[i]) << "byte " << i;
}

void RunUtf8Case(const Utf8Case& c)
{
    SCOPED_TRACE(c.name);
    std::vector<char16_t> target(c.targetSize + 4, u'\x7F');
    const char* src = c.input.data();
    char16_t* dst = target.data();
    int result = Utf8ToUtf16(src, c.input.data() + c.input.size(), dst, target.data() + c.targetSize, c.mode);
    EXPECT_EQ(c.result, result);
    EXPECT_EQ(c.consumed, static_cast<size_t>(src - c.input.data()));
    EXPECT_EQ(c.output, Units(target.data(), dst));
    for (size_t i = static_cast<size_t>(dst - target.data()); i < target.size(); ++i)
        EXPECT_EQ(u'\x7F', target[i]) << "unit " << i;
}

TEST(TextConversionTest, Utf16ToUtf8Table)
{
    // U+1D11E is the pair D834 DD1E, two units in and four bytes out, so the row with three
    // characters consumes 4 units. A lone D800 followed by "a" is refused in strict mode and
    // becomes ED A0 80 in lenient mode, but as the last unit it gives 1 in both modes, because its
    // partner could still follow. The literal "\xED\xA0\x80" "a" is split because a hex escape
    // would otherwise take the letter a as a further digit.
    const Utf16Case cases[] = {
        {"empty", u"", S, 8, 0, "", 0},
        {"ascii", u"Az", S, 8, 0, "Az", 2},
        {"two and three bytes, pair", u"\u00E9\u20AC\U0001D11E", S, 16, 0, "\xC3\xA9\xE2\x82\xAC\xF0\x9D\x84\x9E", 4},
        {"length boundaries", u"\u007F\u0080\u07FF\u0800\uFFFF", S, 16, 0,
         "\x7F\xC2\x80\xDF\xBF\xE0\xA0\x80\xEF\xBF\xBF", 5},
        {"highest code point", u"\U0010FFFF", S, 8, 0, "\xF4\x8F\xBF\xBF", 2},
        {"NUL converts like any unit", Units(u"a\0b", 3), S, 8, 0, Bytes("a\0b", 3), 3},
        {"high surrogate last, strict", Units(u"a") + char16_t(0xD800), S, 8, 1, "a", 1},
        {"high surrogate last, lenient", Units(u"a") + char16_t(0xD800), L, 8, 1, "a", 1},
        {"lone high inside, strict", Units(1, char16_t(0xD800)) + u"a", S, 8, 3, "", 0},
        {"lone high inside, lenient", Units(1, char16_t(0xD800)) + u"a", L, 8, 0, "\xED\xA0\x80" "a", 2},
        {"lone low, strict", Units(u"x") + char16_t(0xDC00), S, 8, 3, "x", 1},
        {"lone low, lenient", Units(1, char16_t(0xDC00)), L, 8, 0, "\xED\xB0\x80", 1},
        {"reversed pair, lenient", Units{char16_t(0xDC00), char16_t(0xD800)}, L, 8, 1, "\xED\xB0\x80", 1},
        {"target empty", u"a", S, 0, 2, "", 0},
        {"target too small for 3 bytes", u"a\u20AC", S, 3, 2, "a", 1},
        {"target too small for 4 bytes", u"\U0001D11E", S, 3, 2, "", 0},
        {"target exact", u"\U0001D11E", S, 4, 0, "\xF0\x9D\x84\x9E", 2},
    };
    for (const auto& c : cases)
        RunUtf16Case(c);
}

TEST(TextConversionTest, Utf8ToUtf16Table)
{
    // Lenient mode loosens less here than in the other direction: ED A0 80 is refused even with L,
    // although Utf16ToUtf8 writes those bytes in lenient mode. Truncation counts only while the
    // bytes could still become valid, so E2 82 at the end gives 1 but E2 41 gives 3. A pair is
    // written whole or not at all: with two target units and one taken by "a", the result is 2 and
    // the cursor stays at byte 1.
    const Utf8Case cases[] = {
        {"empty", "", S, 8, 0, u"", 0},
        {"ascii", "Az", S, 8, 0, u"Az", 2},
        {"two, three and four bytes", "\xC3\xA9\xE2\x82\xAC\xF0\x9D\x84\x9E", S, 8, 0, u"\u00E9\u20AC\U0001D11E", 9},
        {"length boundaries", "\x7F\xC2\x80\xDF\xBF\xE0\xA0\x80\xEF\xBF\xBF", S, 8, 0,
         u"\u007F\u0080\u07FF\u0800\uFFFF", 11},
        {"highest code point", "\xF4\x8F\xBF\xBF", S, 8, 0, u"\U0010FFFF", 4},
        {"last before surrogates", "\xED\x9F\xBF", S, 8, 0, u"\uD7FF", 3},
        {"NUL converts like any byte", Bytes("a\0b", 3), S, 8, 0, Units(u"a\0b", 3), 3},
        // Cut off by the end of the input.
        {"truncated 3-byte", "a\xE2\x82", S, 8, 1, u"a", 1},
        {"truncated 4-byte", "a\xF0\x9D\x84", L, 8, 1, u"a", 1},
        {"truncated lead only", "\xC3", S, 8, 1, u"", 0},
        // Bytes that can never start a sequence are ill-formed even at the end.
        {"cut-off bytes that are not a valid start", "a\xE2\x41", S, 8, 3, u"a", 1},
        {"lone 0xFF at end", "\xFF", L, 8, 3, u"", 0},
        {"truncated overlong", "\xE0\x80", L, 8, 3, u"", 0},
        // Ill-formed in both modes; what came before is kept.
        {"continuation as lead", "ab\x80" "cd", S, 8, 3, u"ab", 2},
        {"continuation as lead, lenient", "ab\x80" "cd", L, 8, 3, u"ab", 2},
        {"overlong C0 80", "\xC0\x80", L, 8, 3, u"", 0},
        {"overlong C1 BF", "\xC1\xBF", L, 8, 3, u"", 0},
        {"overlong E0 80 80", "\xE0\x80\x80", L, 8, 3, u"", 0},
        {"overlong F0 80 80 80", "\xF0\x80\x80\x80", L, 8, 3, u"", 0},
        {"lead F5", "\xF5\x80\x80\x80", L, 8, 3, u"", 0},
        {"above U+10FFFF", "\xF4\x90\x80\x80", L, 8, 3, u"", 0},
        {"five-byte form", "\xF8\x88\x80\x80\x80", L, 8, 3, u"", 0},
        {"encoded high surrogate", "x\xED\xA0\x80", L, 8, 3, u"x", 1},
        {"encoded low surrogate", "\xED\xB0\x80", S, 8, 3, u"", 0},
        {"missing continuation", "\xE2\x41\x42", S, 8, 3, u"", 0},
        // Target too small: the cursor stays at the lead byte.
        {"target empty", "a", S, 0, 2, u"", 0},
        {"one unit left for a pair", "a\xF0\x9D\x84\x9E", S, 2, 2, u"a", 1},
        {"target exact for a pair", "\xF0\x9D\x84\x9E", S, 2, 0, u"\U0001D11E", 4},
    };
    for (const auto& c : cases)
        RunUtf8Case(c);
}

TEST(TextConversionTest, EveryScalarValueRoundTrips)
{
    Units all;
    for (char32_t v = 1; v <= 0x10FFFF; ++v)
    {
        // Surrogates are not scalar values, and strict mode would stop at them with result 3.
        if (v >= 0xD800 && v <= 0xDFFF)
            continue;
        if (v > 0xFFFF)
        {
            // Surrogate pair arithmetic: for U+1D11E the offset is 0xD11E, its upper bits 0x34
            // give D834 and its lower ten bits 0x11E give DD1E.
            all += char16_t(0xD800 + ((v - 0x10000) >> 10));
            all += char16_t(0xDC00 + ((v - 0x10000) & 0x3FF));
        }
        else
        {
            all += char16_t(v);
        }
    }
    // Four bytes per unit is always enough: a single unit needs at most three bytes, and a pair
    // needs four for its two units.
    std::vector<char> bytes(all.size() * 4);
    const char16_t* src = all.data();
    char* dst = bytes.data();
    ASSERT_EQ(0, Utf16ToUtf8(src, all.data() + all.size(), dst, bytes.data() + bytes.size(), S));
    ASSERT_EQ(all.data() + all.size(), src);
    // 128 one-byte, 1920 two-byte, 61440 three-byte and 1048576 four-byte forms.
    EXPECT_EQ(127u + 1920u * 2 + 61440u * 3 + 1048576u * 4, static_cast<size_t>(dst - bytes.data()));

    // Sized exactly, so this also shows that a target without spare room is accepted.
    std::vector<char16_t> back(all.size());
    const char* bsrc = bytes.data();
    char16_t* bdst = back.data();
    // The input ends at dst, the end of the written bytes. The vector is larger, and its unused
    // tail holds zeros that would convert as NULs.
    ASSERT_EQ(0, Utf8ToUtf16(bsrc, dst, bdst, back.data() + back.size(), S));
    EXPECT_EQ(dst, bsrc);
    // A plain truth check keeps a failure from printing two strings of over two million units.
    EXPECT_TRUE(all == Units(back.data(), bdst));
}

TEST(TextConversionTest, CompatibilityNamesUseTheSameConverters)
{
    // The euro sign takes three bytes, so both directions fit their small arrays with room to
    // spare.
    Units text = u"\u20AC";
    const char16_t* src = text.data();
    char bytes[4] = {};
    char* dst = bytes;
    EXPECT_EQ(0, ConvertUtf16ToUtf8(src, text.data() + 1, dst, bytes + 4, L));
    EXPECT_EQ(Bytes("\xE2\x82\xAC"), Bytes(bytes, dst));

    const char* bsrc = bytes;
    char16_t units[2] = {};
    char16_t* udst = units;
    EXPECT_EQ(0, ConvertUtf8ToUtf16(bsrc, dst, udst, units + 2, L));
    EXPECT_EQ(text, Units(units, udst));
}

TEST(TextConversionTest, CheckUtf8Sequence)
{
    // The rows sit on both sides of the limits for the second byte. E0 9F BF would decode to
    // U+07FF, which fits in two bytes, F0 8F BF BF to U+FFFF, which fits in three, and F4 90 80 80
    // to U+110000, which is above the highest code point.
    struct Case
    {
        Bytes bytes;
        bool ok;
    } cases[] = {
        {"A", true},           {"\x80", false},            {"\xC2\x80", true},         {"\xC0\x80", false},
        {"\xC1\xBF", false},   {"\xDF\xBF", true},         {"\xC2\x41", false},        {"\xC2\xC0", false},
        {"\xE0\xA0\x80", true}, {"\xE0\x9F\xBF", false},   {"\xED\x9F\xBF", true},     {"\xED\xA0\x80", false},
        {"\xEF\xBF\xBF", true}, {"\xE1\x80\x41", false},   {"\xF0\x90\x80\x80", true}, {"\xF0\x8F\xBF\xBF", false},
        {"\xF4\x8F\xBF\xBF", true}, {"\xF4\x90\x80\x80", false}, {"\xF5\x80\x80\x80", false},
        {"\xFF", false},
        // The length must be the one the lead byte announces.
        {"A\x80", false},      {"\xE2\x82", false},        {"\xF8\x88\x80\x80\x80", false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::PrintToString(c.bytes));
        EXPECT_EQ(c.ok, CheckUtf8Sequence(c.bytes.data(), static_cast<int>(c.bytes.size())));
    }
    // A length of zero is refused even though the byte at the pointer is a valid sequence.
    EXPECT_FALSE(CheckUtf8Sequence("A", 0));
}

TEST(TextConversionTest, IllFormedLengthIsTheLongestValidStart)
{
    // The length covers the lead byte plus those following bytes that could still belong to a
    // valid sequence. E2 82 before "A" gives 2, while ED A0 80 gives 1, because A0 can never
    // follow ED.
    struct Case
    {
        Bytes bytes;
        unsigned length;
    } cases[] = {
        {"\x80\x80", 1},   {"\xFF", 1},         {"\xC0\x80", 1},         {"\xE2\x82" "A", 2},
        {"\xE2\x82", 2},   {"\xF0\x9D\x84", 3}, {"\xED\xA0\x80", 1},     {"\xF4\x90\x80\x80", 1},
        {"\xE0\x9F", 1},   {"\xC3" "A", 1},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::PrintToString(c.bytes));
        EXPECT_EQ(c.length, GetIllFormedUtf8Length(c.bytes.data(), c.bytes.data() + c.bytes.size()));
    }
    // Equal begin and end pointers mean there is no input, and the length is then 0 rather than 1.
    const char* none = "";
    EXPECT_EQ(0u, GetIllFormedUtf8Length(none, none));
}

} // namespace
