/*
 * Exercises the wide and narrow string classes one operation at a time, from insertion and
 * searching to printf-style formatting and number parsing. The suites are aliases of one
 * parameterized fixture, which switches the process locale before a test body and puts the old one
 * back afterwards. The instantiations at the end supply the locale names, so each body has to hold
 * under both. Most bodies walk a table of cases and compare wide results as UTF-8 bytes through
 * Utf8. The numeric formatting cases take their expected text from CFormat, which formats under a
 * "C" locale of its own without disturbing the process locale.
 */
#include "framework/containers/StringArray.h"
#include "framework/objectbase/String.h"
#include "framework/objectbase/StringOperations.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include <locale.h> // newlocale, uselocale

namespace SV_TEST_LOCAL
{

using namespace SV;

// Goes through ToNarrow so that wide results can be compared with byte literals and printed on
// failure. The std::string is built from a C string and ends at the first NUL, so a stray NUL
// inside a text would go unnoticed; tests that care also check GetLength.
std::string Utf8(const WideString& s)
{
    return std::string(s.ToNarrow().GetData());
}

// The snprintf of the C library in the "C" locale, whatever the process
// locale is: the oracle of the formatting tests.
std::string CFormat(const char* format, ...)
{
    // Created on the first call and kept for the rest of the process, so repeated calls do not
    // allocate a locale each time.
    static const locale_t cLocale = newlocale(LC_ALL_MASK, "C", locale_t{});
    // uselocale affects the calling thread only and overrides what setlocale chose. The previous
    // value has to go back before returning, or the code under test would run in the "C" locale
    // from then on and the German run would prove nothing.
    const locale_t previous = uselocale(cLocale);
    // Large enough for the longest case in use: 1e300 under "%+f" takes a sign, 301 digits, the
    // point and 6 decimals, 309 characters. A longer result would be cut by vsnprintf and the
    // comparison would fail.
    char text[512];
    va_list args;
    va_start(args, format);
    std::vsnprintf(text, sizeof text, format, args);
    va_end(args);
    uselocale(previous);
    return text;
}

// Every suite of this file runs twice: in the "C" locale and with the process
// locale switched to German (decimal comma, other character classes), since
// the string operations must not depend on the process locale.  The locale is
// restored after each test.
class ProcessLocale : public ::testing::TestWithParam<const char*>
{
protected:
    // A skip or a failed assertion in here keeps the test body from running, but TearDown still
    // runs. The old locale is therefore saved before anything that can skip or fail.
    void SetUp() override
    {
        const char* current = std::setlocale(LC_ALL, nullptr);
        // The pointer from setlocale refers to storage that the next setlocale call may overwrite,
        // so the name is copied before the switch.
        mSaved = current != nullptr ? current : "C";
        // setlocale returns null and leaves the locale unchanged when the name is unknown, so
        // without the skip the body would run in the old locale and pass for the wrong reason.
        if (std::setlocale(LC_ALL, GetParam()) == nullptr)
            GTEST_SKIP() << "The locale " << GetParam()
                         << " is not installed (scripts/install-deps.sh generates it); skipped under it.";
        if (std::strcmp(GetParam(), "C") != 0)
        {
            // The switch took effect: the C library now writes a decimal comma.
            char probe[16];
            // With a decimal comma, 1.5 to one decimal comes out as "1,5". A locale that exists
            // but still writes a point would make the German run worthless, so it counts as a
            // failure and not as a skip.
            std::snprintf(probe, sizeof probe, "%.1f", 1.5);
            ASSERT_STREQ(probe, "1,5") << "the process locale is not " << GetParam();
        }
    }

    void TearDown() override { std::setlocale(LC_ALL, mSaved.c_str()); }

private:
    // Name of the locale in force before SetUp, in the form setlocale returned it and accepts it
    // back.
    std::string mSaved;
};

// Test name suffixes may hold only letters, digits and underscores, so "de_DE.UTF-8" cannot serve
// directly. Everything other than "C" maps to one name, and names must be unique within an
// instantiation, so a third locale needs a branch of its own.
std::string LocaleName(const ::testing::TestParamInfo<const char*>& info)
{
    return std::strcmp(info.param, "C") == 0 ? "CLocale" : "GermanLocale";
}

using StringCaseTest = ProcessLocale;
using StringCompareTest = ProcessLocale;
using StringFormatTest = ProcessLocale;
using StringInsertTest = ProcessLocale;
using StringNumberTest = ProcessLocale;
using StringReplaceTest = ProcessLocale;
using StringSearchTest = ProcessLocale;
using StringSplitTest = ProcessLocale;
using StringSubstringTest = ProcessLocale;
using StringTrimTest = ProcessLocale;

TEST_P(StringInsertTest, InsertsAtEveryPositionAndRefusesPastTheEnd)
{
    struct Case
    {
        uint32_t index;
        const char* expected;
        SVRESULT result;
    };
    // Index 3 equals the length of "abc" and is the last one accepted, where Insert acts as an
    // append. Index 4 is refused and the text stays as it was.
    const Case cases[] = {
        {0, "xyabc", S_OK}, {1, "axybc", S_OK}, {3, "abcxy", S_OK}, {4, "abc", E_INVALIDARG},
    };
    for (const Case& c : cases)
    {
        WideString s(u"abc");
        EXPECT_EQ(s.Insert(c.index, WideString(u"xy")), c.result) << c.index;
        EXPECT_EQ(Utf8(s), c.expected) << c.index;
    }

    WideString s(u"abc");
    // The third argument limits how many characters are taken: 2 of "hello" puts "he" after the
    // 'a'.
    EXPECT_EQ(s.Insert(1, u"hello", 2), S_OK);
    EXPECT_EQ(Utf8(s), "ahebc");
    // The limit is far larger than the text, so the terminator has to end the read. The two bytes
    // become one character, which makes the string 6 long.
    EXPECT_EQ(s.Insert(0, "\xC3\xA9", 0x7FFFFFFE), S_OK); // UTF-8 text is converted
    EXPECT_EQ(s, WideString(u"\u00E9ahebc"));
    // The length is 6 here, so index 9 lies past the end and the 'z' is not inserted.
    EXPECT_EQ(s.Insert(9, u"z", 1), E_INVALIDARG);

    WideString shared(u"abc");
    const WideString copy = shared;
    shared.Insert(1, WideString(u"-"));
    EXPECT_EQ(Utf8(copy), "abc") << "a copy that shared the buffer keeps its text";
}

TEST_P(StringInsertTest, AppendAddsOneCharacterExceptNul)
{
    WideString s(u"ab");
    EXPECT_EQ(s.Append(u'c'), S_OK);
    // Appending NUL succeeds but adds nothing. The length check below matters because Utf8 would
    // stop at an appended NUL and hide it.
    EXPECT_EQ(s.Append(0), S_OK);
    EXPECT_EQ(Utf8(s), "abc");
    EXPECT_EQ(s.GetLength(), 3u);
}

// A char added to a wide string is one byte of UTF-8 text: an ASCII byte is
// that character, and a byte of 0x80 or above is no complete character and
// adds nothing (never the code unit of its sign-extended value, U+FF80 and up).
TEST_P(StringInsertTest, WideStringTakesACharAsOneByteOfUtf8)
{
    struct Case
    {
        char c;
        const char* expected;
    };
    const Case cases[] = {
        {'x', "abx"}, {' ', "ab "}, {'\x01', "ab\x01"}, {'\x7F', "ab\x7F"}, {'\0', "ab"},
        {'\x80', "ab"}, {'\xC3', "ab"}, {'\xE9', "ab"}, {'\xFF', "ab"},
    };
    for (const Case& c : cases)
    {
        // Converted through unsigned char so that a failure reports 0x80 to 0xFF as 128 to 255
        // even where char is signed.
        const int code = static_cast<unsigned char>(c.c);
        WideString plus(u"ab");
        plus += c.c;
        EXPECT_EQ(Utf8(plus), c.expected) << "+= " << code;
        EXPECT_EQ(plus.GetLength(), static_cast<uint32_t>(std::strlen(c.expected))) << "+= " << code;

        WideString appended(u"ab");
        EXPECT_EQ(appended.Append(c.c), S_OK) << code;
        EXPECT_EQ(Utf8(appended), c.expected) << "Append " << code;

        // The narrow string keeps every byte as it is.
        NarrowString narrow("ab");
        narrow += c.c;
        // For '\0' nothing is added, the length stays 2 and index 2 is the terminator, so the
        // check on the next line holds for that case as well.
        EXPECT_EQ(narrow.GetLength(), c.c == '\0' ? 2u : 3u) << code;
        EXPECT_EQ(narrow.GetData()[2], c.c) << code;
        NarrowString narrowAppended("ab");
        narrowAppended.Append(c.c);
        EXPECT_EQ(narrowAppended, narrow) << code;
    }

    // Code units still go in as they are, and an int is a code unit.
    WideString units(u"a");
    units += u'\u00E9';
    units += char16_t(0xFFE9);
    units.Append(u'\u20AC');
    units.Append(0x41);
    units += 0x42;
    EXPECT_EQ(units, WideString(u"a\u00E9\uFFE9\u20ACAB"));
}

TEST_P(StringSubstringTest, MidLeftRightWindows)
{
    struct Case
    {
        const char* operation;
        WideString result;
        const char* expected;
    };
    const WideString s(u"abcdef");
    // A negative start counts from the end, and the window is then clipped to the text. Mid(-10,8)
    // on six characters starts at -4 and ends before 4, which leaves "abcd"; Mid(-7,2) covers -1
    // and 0 and leaves "a". A count of 2^32-1 reaches to the end, so start plus count must not
    // wrap around.
    const Case cases[] = {
        {"Mid(2,3)", s.Mid(2, 3), "cde"},
        {"Mid(4,10)", s.Mid(4, 10), "ef"},
        {"Mid(6,1)", s.Mid(6, 1), ""},
        {"Mid(-2)", s.Mid(-2), "ef"},
        {"Mid(-10,8)", s.Mid(-10, 8), "abcd"},
        {"Mid(0,-1)", s.Mid(0, static_cast<uint32_t>(-1)), "abcdef"},
        {"Mid(3)", s.Mid(3), "def"},
        {"Mid(7)", s.Mid(7), ""},
        // A window wholly before the text is empty, not the whole text.
        {"Mid(-10,3)", s.Mid(-10, 3), ""},
        {"Mid(-10,4)", s.Mid(-10, 4), ""},
        {"Mid(-7,2)", s.Mid(-7, 2), "a"},
        {"Left(10)", s.Left(10), "abcdef"},
        {"Left(2)", s.Left(2), "ab"},
        {"Left(-1)", s.Left(static_cast<uint32_t>(-1)), "abcdef"},
        {"Right(2)", s.Right(2), "ef"},
        {"Right(0)", s.Right(0), ""},
        {"Right(10)", s.Right(10), "abcdef"},
        {"empty Mid", WideString().Mid(0, 3), ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Utf8(c.result), c.expected) << c.operation;

    // The narrow string follows the same window rule: start -10 with count 3 covers -4 to -2, all
    // before the text.
    const NarrowString n("abcdef");
    EXPECT_STREQ(n.Mid(-10, 3).GetData(), "");
    EXPECT_STREQ(n.Mid(1, 2).GetData(), "bc");
    EXPECT_STREQ(n.Right(3).GetData(), "def");
}

TEST_P(StringSearchTest, FindAndReverseFind)
{
    const WideString s(u"abcabc");
    EXPECT_EQ(s.Find(WideString(u"bc")), 1);
    // An empty needle is found at the start, while a needle longer than the text is simply not
    // found.
    EXPECT_EQ(s.Find(WideString()), 0);
    EXPECT_EQ(s.Find(WideString(u"x")), -1);
    EXPECT_EQ(s.Find(WideString(u"abcabcd")), -1);
    // The second argument is where the search begins, but the result still counts from the start
    // of the string: "bc" from 2 gives 4, not 2.
    EXPECT_EQ(s.Find(WideString(u"bc"), 2), 4);
    EXPECT_EQ(s.Find('c', 3), 5);
    EXPECT_EQ(s.Find('c'), 2);
    // A start equal to the length is allowed and finds nothing.
    EXPECT_EQ(s.Find('c', 6), -1);
    EXPECT_EQ(s.Find('\0', 2), 2) << "a character that converts to nothing is found at the start";
    // A lone 0xE9 is an incomplete UTF-8 sequence and converts to nothing, so like '\0' it is
    // found at the start position itself.
    EXPECT_EQ(s.Find('\xE9', 1), 1);
    EXPECT_EQ(s.ReverseFind('b'), 4);
    EXPECT_EQ(s.ReverseFind('x'), -1);
    // Searching backwards, a character that converts to nothing is found at the end, at index 6,
    // the length of the text.
    EXPECT_EQ(s.ReverseFind('\0'), 6);
    EXPECT_EQ(WideString().ReverseFind('a'), -1);

    const NarrowString n("a.b.c");
    EXPECT_EQ(n.Find(NarrowString("."), 2), 3);
    EXPECT_EQ(n.ReverseFind('.'), 3);
    EXPECT_EQ(n.FindLast('a'), 0);
}

TEST_P(StringCompareTest, EqualityAndOrder)
{
    const WideString empty;
    const WideString abc(u"abc");
    // A null pointer compares equal to an empty string and unequal to any text; the cast selects
    // the overload for wide characters.
    EXPECT_TRUE(empty == static_cast<const char16_t*>(nullptr));
    EXPECT_TRUE(empty == u"");
    EXPECT_TRUE(empty == "");
    EXPECT_FALSE(abc == static_cast<const char16_t*>(nullptr));
    EXPECT_TRUE(abc == u"abc");
    EXPECT_TRUE(abc == "abc");
    EXPECT_FALSE(abc == u"abcd");
    EXPECT_FALSE(abc == u"ab");
    EXPECT_TRUE(abc != "abd");
    // Narrow text is compared as UTF-8, so the two bytes C3 A9 equal the single character U+00E9.
    EXPECT_TRUE(WideString(u"\u00E9") == "\xC3\xA9");
    EXPECT_TRUE(abc == WideString(u"abc"));
    EXPECT_TRUE(abc == abc.Copy());

    // Order goes by code unit, and a text that is a prefix of another comes first. No alphabet
    // rules apply: 'B' (0x42) sorts before 'a' (0x61).
    EXPECT_TRUE(abc < WideString(u"abd"));
    EXPECT_TRUE(abc < WideString(u"abcd"));
    EXPECT_FALSE(WideString(u"abcd") < abc);
    EXPECT_TRUE(WideString(u"B") < WideString(u"a"));
    EXPECT_FALSE(abc < abc);
    EXPECT_TRUE(WideString(u"z") < WideString(u"\u00E9")) << "code units compare unsigned";
    EXPECT_TRUE(NarrowString("z") == "z");
}

TEST_P(StringCaseTest, OnlyAsciiLettersChange)
{
    const WideString s(u"ab1\u00E9Z");
    EXPECT_EQ(s.ToUpper(), WideString(u"AB1\u00E9Z"));
    EXPECT_EQ(s.ToLower(), WideString(u"ab1\u00E9z"));
    // Bytes from 0x80 up are left alone, so upper-casing cannot break a UTF-8 sequence inside a
    // narrow string.
    EXPECT_STREQ(NarrowString("mIx\xC3\xA9").ToUpper().GetData(), "MIX\xC3\xA9");
    // Zero means equal apart from ASCII case, and the sign gives the order otherwise: 'c' comes
    // before 'D' once case is ignored. U+00E9 and U+00C9 stay different because only ASCII letters
    // are folded.
    EXPECT_EQ(CompareNoCase(u"Hello", u"hELLO"), 0);
    EXPECT_LT(CompareNoCase(u"abc", u"ABD"), 0);
    EXPECT_NE(CompareNoCase(u"\u00E9", u"\u00C9"), 0);
    // A conversion that asked the German locale would turn U+00E4 into U+00C4, so this line
    // catches any use of the process locale.
    EXPECT_EQ(WideString(u"i\u00E4").ToUpper(), WideString(u"I\u00E4"));
}

TEST_P(StringTrimTest, TrimLeftRightAndBoth)
{
    struct Case
    {
        const char16_t* text;
        const char* left;
        const char* right;
        const char* both;
    };
    const Case cases[] = {
        {u"   ", "", "", ""}, // all blanks: empty from every side
        {u"", "", "", ""},
        {u"\tx\n", "x\n", "\tx", "x"},
        {u" a b ", "a b ", " a b", "a b"},
        {u"x", "x", "x", "x"},
        {u"\r\n \t", "", "", ""},
    };
    for (const Case& c : cases)
    {
        const WideString s(c.text);
        EXPECT_EQ(Utf8(s.TrimLeft()), c.left) << Utf8(s);
        EXPECT_EQ(Utf8(s.TrimRight()), c.right) << Utf8(s);
        EXPECT_EQ(Utf8(s.Trim()), c.both) << Utf8(s);
    }
    // The argument is a set of characters, not a substring. Trimming "xy" from the right of
    // "xxaxyx" removes x, y and x and stops at 'a'; trimming "xa" from the left removes x, x, a
    // and x. An empty set removes nothing and does not fall back to blanks.
    const WideString s(u"xxaxyx");
    EXPECT_EQ(Utf8(s.TrimLeft(WideString(u"x"))), "axyx");
    EXPECT_EQ(Utf8(s.TrimRight(WideString(u"xy"))), "xxa");
    EXPECT_EQ(Utf8(s.TrimRight(WideString())), "xxaxyx");
    EXPECT_EQ(Utf8(s.TrimLeft(WideString(u"xa"))), "yx");
}

TEST_P(StringSplitTest, TokensBetweenSeparators)
{
    struct Case
    {
        const char16_t* text;
        std::vector<std::string> items;
    };
    // A separator at the very end closes the last token without opening another, so "a," gives one
    // item and ",," gives two empty ones. An empty text still gives one empty item.
    const Case cases[] = {
        {u"a,,b", {"a", "", "b"}},
        {u",a", {"", "a"}},
        {u"a,", {"a"}},
        {u"", {""}},
        {u"abc", {"abc"}},
        {u",", {""}},
        {u"a;b,c", {"a", "b", "c"}},
        {u",,", {"", ""}},
    };
    for (const Case& c : cases)
    {
        StringArrayT<char16_t, char> items;
        // Old items are put in first to show that Split replaces the contents of the array; if it
        // appended, each count would be two too high.
        items.AddItem(WideString(u"stale"));
        items.AddItem(WideString(u"stale"));
        // Each character of the second argument separates on its own, so "a;b,c" gives three
        // tokens. With -1 as the last argument all tokens come back.
        const int count = WideString(c.text).Split(items, WideString(u",;"), -1);
        // Both counts are fatal assertions because the loop below indexes the array and the
        // expected items with the same i.
        ASSERT_EQ(count, static_cast<int>(c.items.size())) << Utf8(WideString(c.text));
        ASSERT_EQ(items.GetCount(), count);
        for (int i = 0; i < count; ++i)
            EXPECT_EQ(Utf8(items.GetItem(i)), c.items[i]) << Utf8(WideString(c.text)) << " item " << i;
    }
    const StringArrayT<char16_t, char> fresh = WideString(u"x y").Split(WideString(u" "));
    ASSERT_EQ(fresh.GetCount(), 2);
    EXPECT_EQ(Utf8(fresh.GetItem(1)), "y");
}

TEST_P(StringReplaceTest, ReplaceAnyChangesInPlace)
{
    WideString s(u"a/b\\c");
    const WideString before = s;
    // Either character of the set is replaced, and the result is the string itself, not a changed
    // copy.
    EXPECT_EQ(&s.ReplaceAny(u"/\\", u'_'), &s);
    EXPECT_EQ(Utf8(s), "a_b_c");
    EXPECT_EQ(Utf8(before), "a/b\\c") << "a string that shared the buffer keeps its text";
    // A replacement of NUL changes nothing, since it would otherwise end the text at the first
    // match. A null set is likewise accepted and matches nothing.
    s.ReplaceAny(u"_", 0);
    EXPECT_EQ(Utf8(s), "a_b_c");
    s.ReplaceAny(nullptr, u'x');
    EXPECT_EQ(Utf8(s), "a_b_c");
}

// Numeric conversions agree with the C library's printf in the "C" locale,
// whatever the process locale is.
TEST_P(StringFormatTest, NumbersMatchTheCLibraryInTheCLocale)
{
    struct IntCase
    {
        const char* format;
        long long value;
    };
    // The cases cover sign, padding, precision and the alternate form. "%.0d" of 0 prints no
    // digits at all, and the short forms reduce the value first: 300 becomes 44 under "%hhd" and
    // 70000 becomes 4464 under "%hd".
    const IntCase ints[] = {
        {"%d", 0}, {"%d", -7}, {"%d", 2147483647}, {"%d", -2147483647 - 1}, {"%5d", 42}, {"%-5d|", 42},
        {"%05d", -42}, {"%+d", 5}, {"% d", 5}, {"%.3d", 7}, {"%.0d", 0}, {"%8.3d", -7}, {"%x", 255},
        {"%X", 48879}, {"%#x", 255}, {"%#X", 0}, {"%08X", 3054}, {"%o", 8}, {"%#o", 8}, {"%#o", 0},
        {"%u", 4294967295LL}, {"%02X", 5}, {"%hhd", 300}, {"%hd", 70000}, {"%hu", 70000},
    };
    for (const IntCase& c : ints)
    {
        // The table holds long long, but these formats read an int, so the value is cast for both
        // sides. 4294967295 becomes -1 as an int, and "%u" reads the same bits back as 4294967295.
        const std::string expected = CFormat(c.format, static_cast<int>(c.value));
        EXPECT_EQ(NarrowString::Format(c.format, static_cast<int>(c.value)).GetData(), expected) << c.format;
    }
    const long long wide[] = {0, -1, 9223372036854775807LL, -9223372036854775807LL - 1, 1234567890123LL};
    for (long long v : wide)
    {
        EXPECT_EQ(NarrowString::Format("%lld %llx %llu", v, v, v).GetData(),
                  CFormat("%lld %llx %llu", v, v, static_cast<unsigned long long>(v)));
        // "%I64" is the Microsoft spelling of the 64-bit length, which the C library here need not
        // know, so the expected text uses "%ll".
        EXPECT_EQ(NarrowString::Format("%I64d|%I64X", v, v).GetData(),
                  CFormat("%lld|%llX", v, static_cast<unsigned long long>(v)));
    }

    const char* floatFormats[] = {"%f",   "%lf",   "%.3lf", "%.0f", "%#.0f", "%e",    "%.2E", "%g",   "%G",
                                  "%.3g", "%#.3g", "%10.2f", "%-10.2f|", "%+f", "%010.3f", "%.10g", "%a", "%#.0e"};
    // The values aim at sign and rounding. Exact ties go to the even digit, so "%.0f" gives 2 for
    // 1.5 and -2 for -2.5; -0.0 must keep its sign, and 1e300 under "%f" needs all 301 digits
    // before the point.
    const double values[] = {0.0, -0.0, 1.5, -2.5, 150.0, 0.1, 1e-5, 123456789.0, 1e300, -1e-300, 3.14159265358979,
                             0.000123456, 1e15, 99999.95};
    for (const char* format : floatFormats)
        for (double v : values)
        {
            const std::string expected = CFormat(format, v);
            EXPECT_EQ(NarrowString::Format(format, v).GetData(), expected) << format << " " << v;
            // The same format and value through the wide formatter must give the same text. The
            // converted format string is a temporary that lives until the end of this statement,
            // long enough for the call.
            EXPECT_EQ(Utf8(WideString::Format(WideString(format).GetData(), v)), expected) << format << " " << v;
        }
    // "%F" differs from "%f" only in writing infinity and NaN in capitals. A width still pads such
    // values, while the precision has no effect.
    EXPECT_STREQ(NarrowString::Format("%f %F", HUGE_VAL, -HUGE_VAL).GetData(), "inf -INF");
    EXPECT_STREQ(NarrowString::Format("%5.1f|%e", std::nan(""), std::nan("")).GetData(), "  nan|nan");
}

TEST_P(StringFormatTest, TextCharactersAndWidths)
{
    EXPECT_EQ(Utf8(WideString::Format(u"CH: %s", u"G")), "CH: G");
    EXPECT_EQ(Utf8(WideString::Format(u"Bank %d Knob %d", 2, 8)), "Bank 2 Knob 8");
    EXPECT_EQ(Utf8(WideString::Format(u"[%5s|%-4s|%.2s]", u"ab", u"c", u"xyz")), "[   ab|c   |xy]");
    // "%S" means text of the other width: narrow UTF-8 in a wide format, wide text in a narrow
    // one. "%hs" and "%ls" name the width outright.
    EXPECT_EQ(Utf8(WideString::Format(u"%S+%hs+%ls", "\xC3\xA9", "n", u"w")), "\xC3\xA9+n+w");
    EXPECT_EQ(Utf8(WideString::Format(u"%c%c%C", u'\u00E9', u'x', 'y')), "\xC3\xA9xy");
    EXPECT_STREQ(NarrowString::Format("%s %S %ls %c %lc", "n", u"\u00E9", u"w", 'c', u'\u20AC').GetData(),
                 "n \xC3\xA9 w c \xE2\x82\xAC");
    EXPECT_STREQ(NarrowString::Format("%s|%ls", static_cast<const char*>(nullptr),
                                      static_cast<const char16_t*>(nullptr))
                     .GetData(),
                 "(null)|(null)");
    // A '*' takes the width or precision from the arguments ahead of the value, so 4, 7 prints 7
    // in four columns. The double nearest to 1.005 lies slightly below it, hence "1.00".
    EXPECT_STREQ(NarrowString::Format("100%% %*d|%-*d|%.*f", 4, 7, 3, 1, 2, 1.005).GetData(), "100%    7|1  |1.00");
    EXPECT_STREQ(NarrowString::Format("no fields").GetData(), "no fields");
    // An unknown conversion and a '%' at the end of the format are copied to the output as they
    // stand.
    EXPECT_STREQ(NarrowString::Format("%y %", 1).GetData(), "%y %");
    EXPECT_STREQ(NarrowString::Format("%zu %I32u %I32d", size_t{9}, 4000000000u, -5).GetData(), "9 4000000000 -5");
    int untouched = 17;
    EXPECT_STREQ(NarrowString::Format("a%nb", &untouched).GetData(), "ab");
    EXPECT_EQ(untouched, 17) << "%n never writes";
    EXPECT_EQ(NarrowString::Format(nullptr).GetLength(), 0u);
}

TEST_P(StringFormatTest, LongOutputIsCutAt16383Characters)
{
    // 20000 characters exceed the limit, so the '!' behind them is lost and the last character
    // kept is an 'x'.
    const std::string big(20000, 'x');
    const NarrowString narrow = NarrowString::Format("%s!", big.c_str());
    EXPECT_EQ(narrow.GetLength(), 16383u);
    EXPECT_EQ(narrow.GetData()[16382], 'x');

    const std::u16string bigWide(20000, u'y');
    const WideString wide = WideString::Format(u"%s", bigWide.c_str());
    EXPECT_EQ(wide.GetLength(), 16383u);

    // Huge widths and precisions run into the same limit, and so does FromDouble, which takes its
    // number of decimals as an argument.
    EXPECT_EQ(WideString::Format(u"%*d", 1000000000, 1).GetLength(), 16383u);
    EXPECT_EQ(WideString::Format(u"%.100000f", 1.0).GetLength(), 16383u);
    EXPECT_EQ(WideString::FromDouble(0.5, 20000).GetLength(), 16383u);
    EXPECT_EQ(NarrowString::Format("%.20000a|%.20000e", 1.0, 2.0).GetLength(), 16383u);
    EXPECT_STREQ(NarrowString::Format("%.3a", 1.0).GetData(), "0x1.000p+0");

    char buffer[4] = {'q', 'q', 'q', 'q'};
    // The format has no fields, so the empty argument list is never read.
    va_list none{};
    EXPECT_EQ(FormatText(buffer, 0, "abc", none), 0u);
    EXPECT_EQ(buffer[0], 'q') << "capacity 0 writes nothing";
}

TEST_P(StringNumberTest, FromIntAndFromDouble)
{
    struct Case
    {
        WideString text;
        const char* expected;
    };
    // The second argument of FromInt is the number of decimals; with -1 or 0 there is no point.
    // Missing digits are filled with zeros but no zero is put before the point, so 7 with 3
    // decimals is ".007". For FromDouble, -1 gives six decimals, and -0.125 is an exact tie that
    // rounds to the even digit, "-0.12".
    const Case cases[] = {
        {WideString::FromInt(-7, -1), "-7"},
        {WideString::FromInt(4294967295u, -1), "4294967295"},
        {WideString::FromInt(12345, 3), "12.345"},
        {WideString::FromInt(7, 3), ".007"},
        {WideString::FromInt(1234, 2), "12.34"},
        {WideString::FromInt(5, 2), ".05"},
        {WideString::FromInt(0, 0), "0"},
        {WideString::FromInt(-2147483647 - 1, -1), "-2147483648"},
        // The sign stays in front of the number.
        {WideString::FromInt(-5, 1), "-.5"},
        {WideString::FromInt(-5, 2), "-.05"},
        {WideString::FromInt(-1234, 2), "-12.34"},
        {WideString::FromInt(4294967295u, 3), "4294967.295"},
        {WideString::FromDouble(2.5, -1), "2.500000"},
        {WideString::FromDouble(2.5, 1), "2.5"},
        {WideString::FromDouble(-0.125, 2), "-0.12"},
        {WideString::FromDouble(1e6, 0), "1000000"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Utf8(c.text), c.expected);
}

TEST_P(StringNumberTest, ToIntAndToDouble)
{
    struct IntCase
    {
        const char16_t* text;
        int32_t value;
    };
    // Blanks and one sign are skipped, then digits are read up to the first other character, so
    // "0x10" gives 0 and "- 5" gives 0. Values out of range stop at the nearest limit, and leading
    // zeros do not count towards overflow.
    const IntCase ints[] = {
        {u"42abc", 42}, {u"abc", 0}, {u"  -17", -17}, {u"\t+8", 8}, {u"0x10", 0}, {u"", 0}, {u"- 5", 0},
        {u"2147483647", 2147483647}, {u"2147483648", 2147483647}, {u"-2147483648", -2147483647 - 1},
        {u"-99999999999999999999999", -2147483647 - 1}, {u"000000000000000000000012", 12}, {u"1.9", 1},
    };
    // An exponent without digits is ignored, so "1e+" is 1. Hexadecimal, "inf" and "nan", which
    // strtod would accept, give 0 here, and "1,5" stops at the comma even under the German locale.
    // Overflow gives an infinity with the sign kept, and underflow gives 0.
    const struct DoubleCase
    {
        const char16_t* text;
        double value;
    } doubles[] = {
        {u"1.5e2", 150.0}, {u" -2.25x", -2.25}, {u".5", 0.5}, {u"5.", 5.0}, {u"1e", 1.0}, {u"1e+", 1.0},
        {u"abc", 0.0}, {u".", 0.0}, {u"0x1p3", 0.0}, {u"inf", 0.0}, {u"nan", 0.0}, {u"1,5", 1.0},
        {u"1e400", HUGE_VAL}, {u"-1e400", -HUGE_VAL}, {u"1e-400", 0.0}, {u"0.0000000001e-400", 0.0},
        {u"12345678901234567890123", 12345678901234567890123.0},
    };
    for (const IntCase& c : ints)
        EXPECT_EQ(WideString(c.text).ToInt(), c.value) << Utf8(WideString(c.text));
    // Compared exactly and not within a tolerance, so the 23-digit case must round to the same
    // double as the compiler's literal.
    for (const DoubleCase& c : doubles)
        EXPECT_EQ(WideString(c.text).ToDouble(), c.value) << Utf8(WideString(c.text));
    // The first value is one above INT64_MAX and is held at the limit; the second is exactly
    // INT64_MIN and has to come through without overflowing on the way.
    EXPECT_EQ(ParseLeadingInt64("9223372036854775808"), INT64_MAX);
    EXPECT_EQ(ParseLeadingInt64(" -9223372036854775808"), INT64_MIN);
    EXPECT_EQ(ParseLeadingInt64(static_cast<const char*>(nullptr)), 0);
    EXPECT_EQ(ParseLeadingDouble(u"-0"), 0.0);
    // -0.0 and 0.0 compare equal, so only signbit shows that the sign was kept.
    EXPECT_TRUE(std::signbit(ParseLeadingDouble(u"-0")));

    // Formatting is locale-free too: a point, never a comma.
    EXPECT_EQ(Utf8(WideString::FromDouble(2.5, 1)), "2.5");
    EXPECT_STREQ(NarrowString::Format("%g|%e", 0.25, 1.5).GetData(), "0.25|1.500000e+00");
}

// A suite written with TEST_P runs nothing until it is instantiated, so a new alias of
// ProcessLocale needs a line of its own here.
INSTANTIATE_TEST_SUITE_P(Locales, StringCaseTest, ::testing::Values("C", "de_DE.UTF-8"), LocaleName);
INSTANTIATE_TEST_SUITE_P(Locales, StringCompareTest, ::testing::Values("C", "de_DE.UTF-8"), LocaleName);
INSTANTIATE_TEST_SUITE_P(Locales, StringFormatTest, ::testing::Values("C", "de_DE.UTF-8"), LocaleName);
INSTANTIATE_TEST_SUITE_P(Locales, StringInsertTest, ::testing::Values("C", "de_DE.UTF-8"), LocaleName);
INSTANTIATE_TEST_SUITE_P(Locales, StringNumberTest, ::testing::Values("C", "de_DE.UTF-8"), LocaleName);
INSTANTIATE_TEST_SUITE_P(Locales, StringReplaceTest, ::testing::Values("C", "de_DE.UTF-8"), LocaleName);
INSTANTIATE_TEST_SUITE_P(Locales, StringSearchTest, ::testing::Values("C", "de_DE.UTF-8"), LocaleName);
INSTANTIATE_TEST_SUITE_P(Locales, StringSplitTest, ::testing::Values("C", "de_DE.UTF-8"), LocaleName);
INSTANTIATE_TEST_SUITE_P(Locales, StringSubstringTest, ::testing::Values("C", "de_DE.UTF-8"), LocaleName);
INSTANTIATE_TEST_SUITE_P(Locales, StringTrimTest, ::testing::Values("C", "de_DE.UTF-8"), LocaleName);

} // namespace
