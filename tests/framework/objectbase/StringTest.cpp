/*
 * Checks how the strings own, share and convert their buffers. The typed tests run each body for
 * the wide and the narrow string and follow a buffer through its states: shared between copies,
 * locked for direct writing, then unlocked and cut to its text. Sharing is observed by comparing
 * GetData addresses, and buffer sizes through BufferChars. The plain tests at the end cover
 * building a narrow string from a byte buffer, conversion between UTF-8 and UTF-16 including
 * malformed input, and the default text of a reference-counted object.
 */
#include "framework/objectbase/String.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace SV_TEST_LOCAL
{

using namespace SV;

// ASCII text in the character type of either string.
template <typename S>
std::basic_string<typename S::CharType> Text(const char* ascii)
{
    // Each char is simply cast to the target type, which gives the same text in both widths only
    // for ASCII.
    std::basic_string<typename S::CharType> text;
    for (const char* p = ascii; *p != '\0'; ++p)
        text += static_cast<typename S::CharType>(*p);
    return text;
}

// Copies the text up to the first NUL, so the result stays valid when the string changes
// afterwards.
template <typename S>
std::basic_string<typename S::CharType> Read(const S& s)
{
    return std::basic_string<typename S::CharType>(s.GetData());
}

// Buffer size in characters, terminator included: "abc" gives 4 in either width. It also works on
// a locked string, where it gives the size of the area and not the length of the text.
template <typename S>
uint32_t BufferChars(const S& s)
{
    return s.GetBuffer()->GetSize() / sizeof(typename S::CharType);
}

template <typename S>
class StringTest : public testing::Test
{
protected:
    using C = typename S::CharType;
    // The result is a temporary. Its c_str() is valid only until the end of the statement that
    // calls T, which suffices because the strings copy the text they are given.
    static std::basic_string<C> T(const char* ascii) { return Text<S>(ascii); }
    static S Make(const char* ascii) { return S(T(ascii).c_str()); }
};

using StringTypes = testing::Types<WideString, NarrowString>;
// Each TYPED_TEST below runs once per type in the list. Inside the bodies the fixture helpers need
// this->, because the base class depends on the type parameter.
TYPED_TEST_SUITE(StringTest, StringTypes);

TYPED_TEST(StringTest, EmptyStringsShareOneBuffer)
{
    using S = TypeParam;
    using C = typename S::CharType;
    // Address of the common empty buffer; the strings below must end up pointing at it, however
    // they became empty.
    const C* shared = S::EmptyString().GetData();

    S defaulted;
    S assigned = this->Make("abc");
    assigned = this->T("").c_str();
    S cleared = this->Make("abc");
    cleared.Clear();
    S fromNull(static_cast<const C*>(nullptr));
    S maxZero = this->Make("abc");
    maxZero.Assign(this->T("xyz").c_str(), 0);
    // A NUL written over the first character leaves an empty text, so Unlock drops the private
    // area and goes back to the shared buffer.
    S unlockedEmpty = this->Make("abc");
    unlockedEmpty.Lock()[0] = C(0);
    EXPECT_EQ(S_OK, unlockedEmpty.Unlock());
    // A null pointer and an empty string of the other width also convert to the shared buffer. The
    // casts pick the constructor for each width.
    S convertedEmpty(static_cast<const typename S::OtherCharType*>(nullptr));
    S convertedEmptyString{typename S::OtherString()};

    for (const S* s : {&defaulted, &assigned, &cleared, &fromNull, &maxZero, &unlockedEmpty, &convertedEmpty,
                       &convertedEmptyString})
    {
        EXPECT_EQ(shared, s->GetData());
        EXPECT_TRUE(s->IsEmpty());
        EXPECT_EQ(0u, s->GetLength());
    }

    // The character 0 gives an empty string with a buffer of its own.
    S zero{C(0)};
    EXPECT_TRUE(zero.IsEmpty());
    EXPECT_EQ(0u, zero.GetLength());
    EXPECT_NE(shared, zero.GetData());
    // The buffer holds just the terminator, while a string made from 'x' holds two characters.
    EXPECT_EQ(1u, BufferChars(zero));

    S one{C('x')};
    EXPECT_EQ(this->T("x"), Read(one));
    EXPECT_EQ(2u, BufferChars(one));
}

TYPED_TEST(StringTest, CopiesShareAndChangesStayPrivate)
{
    using S = TypeParam;
    S first = this->Make("abc");
    S second(first);
    EXPECT_EQ(first.GetData(), second.GetData());
    // GetBuffer returns a counted pointer that holds one reference itself during this expression,
    // so it is subtracted.
    EXPECT_EQ(2, first.GetBuffer()->GetRefCount() - 1); // the two strings

    // Assigning new text must let go of the shared buffer and not write into it, or first would
    // change too.
    second = this->T("xyz").c_str();
    EXPECT_EQ(this->T("abc"), Read(first));
    EXPECT_EQ(this->T("xyz"), Read(second));

    S third(first);
    third.Lock()[0] = 'Q'; // Lock gives third a private copy first
    EXPECT_EQ(S_OK, third.Unlock());
    EXPECT_EQ(this->T("abc"), Read(first));
    EXPECT_EQ(this->T("Qbc"), Read(third));
    EXPECT_NE(first.GetData(), third.GetData());

    S fourth;
    fourth = first;
    EXPECT_EQ(first.GetData(), fourth.GetData());
    // Assignment to itself must not release the buffer before taking it again.
    const S& alias = fourth;
    fourth = alias;
    EXPECT_EQ(this->T("abc"), Read(fourth));
}

TYPED_TEST(StringTest, LockAndUnlock)
{
    using S = TypeParam;
    using C = typename S::CharType;

    // n = 0: length + 1 characters holding the text.
    S s = this->Make("abc");
    C* area = s.Lock();
    ASSERT_NE(nullptr, area);
    EXPECT_TRUE(s.IsLocked());
    // Three characters and the terminator, which lies inside the area the caller may write to.
    EXPECT_EQ(4u, BufferChars(s));
    EXPECT_EQ(this->T("abc"), std::basic_string<C>(area, 3));
    EXPECT_EQ(C(0), area[3]);
    area[0] = 'x';
    area[1] = 'y';
    area[2] = 0;
    EXPECT_EQ(2u, s.GetLength()); // counts to the first NUL while locked
    EXPECT_EQ(nullptr, s.Lock(10)); // a second lock is refused...
    EXPECT_EQ(4u, BufferChars(s));   // ...and the first stays in force
    EXPECT_EQ(S_OK, s.Unlock());
    EXPECT_FALSE(s.IsLocked());
    // Unlock measures the text up to the first NUL and cuts the buffer to fit: "xy" and its
    // terminator make 3.
    EXPECT_EQ(this->T("xy"), Read(s));
    EXPECT_EQ(3u, BufferChars(s));
    // Unlocking a string that is not locked changes nothing and reports S_FALSE.
    EXPECT_EQ(S_FALSE, s.Unlock());
    EXPECT_EQ(this->T("xy"), Read(s));

    // A smaller area cuts the text.
    S cut = this->Make("abc");
    // The size given to Lock counts the terminator, so an area of 2 leaves room for one character
    // of "abc".
    cut.Lock(2);
    EXPECT_EQ(this->T("a"), Read(cut));
    EXPECT_EQ(1u, cut.GetLength());
    cut.Unlock();
    EXPECT_EQ(this->T("a"), Read(cut));

    // Locking the shared empty buffer gives an area of NULs of its own.
    S empty;
    C* zeros = empty.Lock(5);
    EXPECT_NE(S::EmptyString().GetData(), zeros);
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(C(0), zeros[i]);
    // All empty strings rely on this buffer, so locking one of them must neither lock it nor write
    // into it.
    EXPECT_TRUE(S::EmptyString().IsEmpty());
    EXPECT_FALSE(S::EmptyString().IsLocked());

    // A larger area keeps the text and is NUL beyond it.
    S grown = this->Make("ab");
    C* wide = grown.Lock(8);
    EXPECT_EQ(this->T("ab"), std::basic_string<C>(wide));
    for (int i = 2; i < 8; ++i)
        EXPECT_EQ(C(0), wide[i]);
}

TYPED_TEST(StringTest, UnlockOfAFullAreaKeepsEveryCharacter)
{
    using S = TypeParam;
    S s;
    auto* area = s.Lock(3);
    // All three places are filled, so there is no NUL left in the area. GetLength must then stop
    // at the end of the area, and Unlock has to make room for a terminator, which gives a buffer
    // of 4.
    area[0] = 'x';
    area[1] = 'y';
    area[2] = 'z'; // overwrites the terminator
    EXPECT_EQ(3u, s.GetLength());
    EXPECT_EQ(S_OK, s.Unlock());
    EXPECT_EQ(3u, s.GetLength());
    EXPECT_EQ(this->T("xyz"), Read(s));
    EXPECT_EQ(4u, BufferChars(s));
}

TYPED_TEST(StringTest, CopyOfLockedStringTakesCurrentText)
{
    using S = TypeParam;
    S s = this->Make("abc");
    auto* area = s.Lock(10);
    // Cuts the text to "a" inside an area of 10. Copies take the text as it stands now, so their
    // buffers need only 2 characters.
    area[1] = 0;

    S copy(s);
    S assigned;
    assigned = s;
    EXPECT_FALSE(copy.IsLocked());
    EXPECT_FALSE(assigned.IsLocked());
    EXPECT_EQ(this->T("a"), Read(copy));
    EXPECT_EQ(2u, BufferChars(copy));

    // Sharing the area would let later writes through the raw pointer change the copies as well,
    // which is why a locked string is never shared.
    area[0] = 'z'; // later writes do not reach the copies
    EXPECT_EQ(this->T("a"), Read(copy));
    EXPECT_EQ(this->T("a"), Read(assigned));
    EXPECT_EQ(this->T("z"), Read(s));

    // Handing out the buffer of a locked string hands out a copy.
    ConstRCPtr<LIBuffer> buffer = s.GetBuffer();
    EXPECT_NE(static_cast<const void*>(buffer->GetData()), static_cast<const void*>(area));
    EXPECT_TRUE(s.IsLocked());
}

TYPED_TEST(StringTest, AssignmentToLockedStringStaysInItsArea)
{
    using S = TypeParam;
    S s;
    auto* area = s.Lock(10);
    s = this->T("hello").c_str();
    EXPECT_TRUE(s.IsLocked());
    // The address from Lock stays valid because the text is written into the area. The size stays
    // 10 as well, instead of shrinking to the 6 that "hello" needs.
    EXPECT_EQ(area, s.GetData());
    EXPECT_EQ(10u, BufferChars(s));
    EXPECT_EQ(this->T("hello"), Read(s));

    // Assigning from a string would normally share its buffer; a locked target copies the
    // characters so that the caller's pointer keeps its meaning.
    s = this->Make("abc"); // from an unlocked string: copied into the area
    EXPECT_TRUE(s.IsLocked());
    EXPECT_EQ(area, s.GetData());
    EXPECT_EQ(this->T("abc"), Read(s));

    // Text inside the string's own area.
    s = this->T("abcdef").c_str();
    // Source and target overlap, with the source two characters ahead, so the copy has to cope
    // with moving text within one area.
    s.Assign(s.GetData() + 2);
    EXPECT_EQ(this->T("cdef"), Read(s));

    // A text longer than the area grows it; nothing is written past it.
    s = this->T("0123456789ABCDEF").c_str();
    EXPECT_TRUE(s.IsLocked());
    EXPECT_EQ(this->T("0123456789ABCDEF"), Read(s));
    EXPECT_EQ(17u, BufferChars(s));
    EXPECT_EQ(16u, s.GetLength());

    // While locked, Clear empties the text but keeps the area and its size. Only Unlock swaps it
    // for the shared empty buffer.
    s.Clear();
    EXPECT_TRUE(s.IsLocked());
    EXPECT_TRUE(s.IsEmpty());
    EXPECT_EQ(17u, BufferChars(s));
    EXPECT_EQ(S_OK, s.Unlock());
    EXPECT_EQ(S::EmptyString().GetData(), s.GetData());
}

TYPED_TEST(StringTest, AssignWithMax)
{
    using S = TypeParam;
    using C = typename S::CharType;
    S s;
    // The limit counts characters without the terminator, so 3 gives a buffer of 4. A limit beyond
    // the text has no effect, because the terminator ends the copy first.
    s.Assign(this->T("abcdef").c_str(), 3);
    EXPECT_EQ(this->T("abc"), Read(s));
    EXPECT_EQ(3u, s.GetLength());
    EXPECT_EQ(4u, BufferChars(s));
    s.Assign(this->T("ab").c_str(), 10);
    EXPECT_EQ(this->T("ab"), Read(s));
    s.Assign(static_cast<const C*>(nullptr));
    EXPECT_TRUE(s.IsEmpty());

    S constructed(this->T("abcdef").c_str(), 2);
    EXPECT_EQ(this->T("ab"), Read(constructed));
}

TYPED_TEST(StringTest, Append)
{
    using S = TypeParam;
    using C = typename S::CharType;
    S s = this->Make("abc");
    S shared(s);
    // Appending nothing must not detach the string from its shared buffer, as the equal addresses
    // show.
    s += S();
    EXPECT_EQ(s.GetData(), shared.GetData()); // nothing changed
    s += this->Make("de");
    EXPECT_EQ(this->T("abcde"), Read(s));
    EXPECT_EQ(6u, BufferChars(s));
    EXPECT_EQ(this->T("abc"), Read(shared));
    // The source is the very string being changed, so its text must be read before the old buffer
    // goes away and its length fixed before the first write.
    s += s;
    EXPECT_EQ(this->T("abcdeabcde"), Read(s));
    s += C('!');
    // A NUL adds nothing, as with an empty string; the '!' stays the last character.
    s += C(0);
    EXPECT_EQ(this->T("abcdeabcde!"), Read(s));
    EXPECT_EQ(this->T("abcxy"), Read(shared + this->Make("xy")));
    EXPECT_EQ(this->T("abc"), Read(shared));

    S empty;
    empty += shared; // an empty string simply shares the other's buffer
    EXPECT_EQ(shared.GetData(), empty.GetData());

    // A locked string stays locked with an area of exactly the joined text.
    S locked = this->Make("abc");
    locked.Lock(20);
    // Unlike an assignment, an append resizes a locked area to fit: 20 shrinks to 6 for "abcab"
    // and its terminator, so a pointer from the earlier Lock must not be used any more.
    locked += this->Make("ab");
    EXPECT_TRUE(locked.IsLocked());
    EXPECT_EQ(this->T("abcab"), Read(locked));
    EXPECT_EQ(6u, BufferChars(locked));
    locked += this->Make("0123456789"); // grows the area, never writes past it
    EXPECT_EQ(this->T("abcab0123456789"), Read(locked));
    EXPECT_EQ(16u, BufferChars(locked));
    locked += locked;
    EXPECT_EQ(this->T("abcab0123456789abcab0123456789"), Read(locked));
}

TEST(NarrowStringTest, FromByteBufferNeverChangesTheGiver)
{
    // The string may take over the giver's buffer only if the first NUL is its last byte and the
    // buffer is shareable. An inner NUL, a missing terminator or an unshareable buffer calls for a
    // copy. The byte strings are built with an explicit size where a NUL must be kept.
    struct Case
    {
        std::string bytes;
        bool unshareable;
        std::string text;
        bool shared;
    } cases[] = {
        {std::string("ab\0cd", 5), false, "ab", false},
        {"abc", false, "abc", false},
        {std::string("ab\0", 3), false, "ab", true},
        {std::string("ab\0", 3), true, "ab", false},
        {std::string("\0x", 2), false, "", false},
        {"", false, "", false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::PrintToString(c.bytes));
        RCPtr<LIBuffer> giver = LTextBuffer::Create(static_cast<uint32_t>(c.bytes.size()), 0, true);
        if (!c.bytes.empty())
            std::memcpy(giver->GetData(), c.bytes.data(), c.bytes.size());
        if (c.unshareable)
            giver->SetUnshareable(true);

        NarrowString s{ConstRCPtr<LIBuffer>(giver)};
        EXPECT_EQ(c.text, s.GetData());
        EXPECT_EQ(c.text.size(), s.GetLength());
        // Equal addresses mean that the buffer is shared and not copied.
        EXPECT_EQ(c.shared, static_cast<const void*>(s.GetData()) == giver->GetData());
        EXPECT_EQ(c.bytes, std::string(giver->GetData(), giver->GetSize())); // untouched
        EXPECT_EQ(c.unshareable, !giver->IsShareable());

        // Writing through the string never reaches the giver either.
        if (!s.IsEmpty())
        {
            // This matters most in the shared case, where the string still uses the giver's bytes
            // until Lock makes a private copy.
            s.Lock()[0] = 'Z';
            s.Unlock();
            EXPECT_EQ(c.bytes, std::string(giver->GetData(), giver->GetSize()));
        }
    }

    // A null buffer pointer gives the shared empty string.
    NarrowString fromNull{ConstRCPtr<LIBuffer>()};
    EXPECT_EQ(NarrowString::EmptyString().GetData(), fromNull.GetData());
}

TEST(StringConversionTest, RoundTripThroughBothWidths)
{
    // The characters take 2, 3 and 4 bytes in UTF-8, 9 in all. In UTF-16 the last one needs a
    // surrogate pair, so the wide text has 4 code units.
    const std::u16string wide = u"\u00E9\u20AC\U0001D11E";
    const std::string utf8 = "\xC3\xA9\xE2\x82\xAC\xF0\x9D\x84\x9E";

    RCPtr<LIBuffer> out;
    // A count of -1 reads up to the terminator. The resulting buffer includes a terminator of its
    // own, so the expected text has one added.
    EXPECT_EQ(S_OK, NarrowFromWide(out, wide.c_str(), -1));
    EXPECT_EQ(utf8 + '\0', std::string(out->GetData(), out->GetSize()));
    EXPECT_EQ(S_OK, WideFromNarrow(out, utf8.c_str(), -1));
    EXPECT_EQ(wide + u'\0', std::u16string(reinterpret_cast<const char16_t*>(out->GetData()), out->GetSize() / 2));

    WideString w(wide.c_str());
    NarrowString n = w.ToNarrow();
    EXPECT_EQ(utf8, n.GetData());
    EXPECT_EQ(9u, n.GetLength());
    EXPECT_EQ(wide, WideString(n).GetData());
    EXPECT_EQ(4u, WideString(utf8.c_str()).GetLength());
    EXPECT_EQ(wide, n.ToWide().GetData());
    EXPECT_EQ(utf8, NarrowFromWide(w).GetData());
    EXPECT_EQ(wide, WideFromNarrow(n).GetData());
    EXPECT_EQ(utf8, NarrowString(wide.c_str()).GetData());
}

TEST(StringConversionTest, BadUtf8BecomesReplacementCharacters)
{
    // A sequence that is cut short gives one replacement character, while bytes that can never
    // form a character give one each: the encoded surrogate ED A0 80 gives three. The literals are
    // split after some escapes because \x takes in every hex digit that follows, so "\x80cd" would
    // be one escape.
    struct Case
    {
        std::string utf8;
        std::u16string wide;
    } cases[] = {
        {"ab\x80" "cd", u"ab\uFFFDcd"},
        {"\xC0\x80", u"\uFFFD\uFFFD"},        // overlong
        {"\xE2\x82" "A", u"\uFFFDA"},         // missing continuation
        {"\xED\xA0\x80!", u"\uFFFD\uFFFD\uFFFD!"}, // encoded surrogate
        {"x\xF4\x90\x80\x80", u"x\uFFFD\uFFFD\uFFFD\uFFFD"},
        {"\xF5\xFF", u"\uFFFD\uFFFD"},
        {"a\xF0\x9D\x84", u"a\uFFFD"},        // cut off by the end
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::PrintToString(c.utf8));
        RCPtr<LIBuffer> out;
        // The result code reports the damage, but the output is still a complete, terminated text.
        // The WideString constructor below yields the same text without reporting anything.
        EXPECT_EQ(E_FAIL, WideFromNarrow(out, c.utf8.c_str(), -1));
        EXPECT_EQ(c.wide, reinterpret_cast<const char16_t*>(out->GetData()));
        EXPECT_EQ((c.wide.size() + 1) * 2, out->GetSize());
        EXPECT_EQ(c.wide, WideString(c.utf8.c_str()).GetData());
    }

    // A count that cuts a sequence leaves a replacement character for it.
    RCPtr<LIBuffer> out;
    // Two bytes cover 'h' and the first half of the second character; a count of 3 takes in both
    // halves and converts cleanly.
    EXPECT_EQ(E_FAIL, WideFromNarrow(out, "h\xC3\xA9llo", 2));
    EXPECT_EQ(std::u16string(u"h\uFFFD"), reinterpret_cast<const char16_t*>(out->GetData()));
    WideString w;
    w.Assign("h\xC3\xA9llo", 2);
    EXPECT_EQ(std::u16string(u"h\uFFFD"), w.GetData());
    w.Assign("h\xC3\xA9llo", 3);
    EXPECT_EQ(std::u16string(u"h\u00E9"), w.GetData());
}

TEST(StringConversionTest, UnpairedSurrogatesAndCounts)
{
    // An unpaired high surrogate inside a text becomes its own three bytes.
    const char16_t lone[] = {u'a', 0xD800, u'b', 0};
    RCPtr<LIBuffer> out;
    EXPECT_EQ(S_OK, NarrowFromWide(out, lone, -1));
    EXPECT_EQ(std::string("a\xED\xA0\x80" "b"), out->GetData());
    EXPECT_EQ(6u, out->GetSize());

    // A count that ends on a high surrogate stops before it.
    const char16_t pair[] = {u'a', 0xD834, 0xDD1E, 0};
    EXPECT_EQ(E_FAIL, NarrowFromWide(out, pair, 2));
    EXPECT_EQ(std::string("a"), out->GetData());
    // Here nothing is left before the high surrogate, so the output is the shared empty buffer,
    // still with E_FAIL.
    EXPECT_EQ(E_FAIL, NarrowFromWide(out, pair + 1, 1));
    EXPECT_EQ(NarrowString::EmptyString().GetData(), out->GetData());
    EXPECT_EQ(S_OK, NarrowFromWide(out, pair, 3));
    EXPECT_EQ(std::string("a\xF0\x9D\x84\x9E"), out->GetData());

    EXPECT_EQ(S_OK, WideFromNarrow(out, "abcdef", 3));
    EXPECT_EQ(std::u16string(u"abc"), reinterpret_cast<const char16_t*>(out->GetData()));
    EXPECT_EQ(8u, out->GetSize());

    EXPECT_EQ(S_OK, WideFromNarrow(out, "", -1));
    EXPECT_EQ(WideString::EmptyString().GetData(), reinterpret_cast<const char16_t*>(out->GetData()));
    // A null source counts as empty text whatever the count says, and it is no error.
    EXPECT_EQ(S_OK, NarrowFromWide(out, nullptr, 5));
    EXPECT_EQ(NarrowString::EmptyString().GetData(), out->GetData());
}

TEST(StringConversionTest, ConvertedTextIntoLockedString)
{
    WideString w;
    char16_t* area = w.Lock(10);
    // Five bytes of UTF-8 become three characters, which fit the area of 10, so its address stays
    // the same.
    w.Assign("\xC3\xA9t\xC3\xA9");
    EXPECT_TRUE(w.IsLocked());
    EXPECT_EQ(area, w.GetData());
    EXPECT_EQ(std::u16string(u"\u00E9t\u00E9"), w.GetData());
    // An empty text is written into the area; switching to the shared empty buffer would end the
    // lock.
    w.Assign("");
    EXPECT_TRUE(w.IsLocked());
    EXPECT_TRUE(w.IsEmpty());

    NarrowString n;
    n.Lock(2);
    n.Assign(u"\u20AC\u20AC"); // six bytes into an area of two: the area grows
    EXPECT_TRUE(n.IsLocked());
    EXPECT_EQ(std::string("\xE2\x82\xAC\xE2\x82\xAC"), n.GetData());
    n.Unlock();
    EXPECT_EQ(6u, n.GetLength());
}

TEST(StringTextFormTest, DefaultTextOfBaseObjectNamesItsClass)
{
    struct Plain : LRefCountedObject
    {
    };
    RCPtr<LRefCountedObject> object(new Plain);
    NarrowString text = object->ToString().ToNarrow();
    const std::string prefix = "LRefCountedObject::ToString() not overridden. Returning TypeName: ";
    // Searching backwards from position 0 can match only at the very start, so this checks for the
    // prefix without scanning the whole text.
    EXPECT_EQ(size_t(0), std::string(text.GetData()).rfind(prefix, 0));
    // Only looks for the name somewhere in the text, since a type name may come with its scope or
    // other decoration around it.
    EXPECT_NE(std::string::npos, std::string(text.GetData()).find("Plain"));
}

} // namespace
