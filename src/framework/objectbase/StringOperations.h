// Operations on the text of a StringT: joining and inserting, substrings,
// searching, comparing, case, trimming, splitting, replacing, formatting and
// numbers.
//
// StringOperations<CharT, OtherCharT> is a base of StringT<CharT, OtherCharT>
// (framework/objectbase/String.h), so every operation below is a member of
// the string: `text.Mid(2, 3)`, `WideString::Format(u"%d", n)`.  It has no
// data and no virtual functions.  Operations work on the characters as stored
// (UTF-16 code units or bytes); none knows about surrogate pairs or multi-byte
// sequences.  An operation that returns a string returns a new string and
// leaves its own string unchanged unless it says otherwise.
//
// Text and numbers never depend on the process locale:
//   - case mapping changes the ASCII letters A-Z and a-z only;
//   - Format is our own printf-style formatter (below), with numbers written
//     by std::to_chars;
//   - ToInt and ToDouble parse with our own blank and sign handling and
//     std::from_chars.
//
// Format.  The formatted text is at most 16,383 characters: longer output is
// cut there, never an error.  Conversions: %d %i %u %o %x %X %c %s %f %F %e
// %E %g %G %a %A %p %%, with the flags - + blank # 0, a width and a precision
// (each may be *), and the length modifiers hh h l ll j z t L and the
// Windows forms I32, I64 and I.  In a wide format %s (also %ls, %ws) takes a
// const char16_t* and %hs or %S a UTF-8 const char*; in a narrow format %s
// (also %hs) takes a const char* and %ls, %ws or %S a const char16_t*.  %c
// takes the character of the format's width, %lc/%C the other width's.  A
// null text prints "(null)"; %n writes nothing; an unknown conversion is
// copied as it stands.
#pragma once

#include "framework/objectbase/Exception.h"

#include <cstdarg>
#include <cstdint>
#include <type_traits>

namespace SV
{

template <typename CharT, typename OtherCharT>
class StringT;
template <typename T>
class IIterableModifiable;
template <typename CharT, typename OtherCharT>
class StringArrayT;

template <typename CharT, typename OtherCharT>
class StringOperations
{
public:
    using String = StringT<CharT, OtherCharT>;

    // The largest number of characters that Format produces.
    static constexpr uint32_t kMaxFormattedLength = 16383;

    // --- Joining and inserting ---------------------------------------------

    // Appends one character (nothing for 0); 0.
    SVRESULT Append(CharT c);
    // Wide string only: appends c taken as one byte of UTF-8 text, that is
    // the ASCII character c, and nothing for 0 or a byte of 0x80 or above
    // (no complete character); 0.  Without it a char would convert to a code
    // unit by its signed value ('\xE9' to U+FFE9).
    template <typename Byte>
        requires(std::is_same_v<Byte, char> && std::is_same_v<CharT, char16_t>)
    SVRESULT Append(Byte c)
    {
        const auto byte = static_cast<unsigned char>(c);
        return byte < 0x80 ? Append(static_cast<CharT>(byte)) : S_OK;
    }
    // Inserts text before the character at index (index = length appends);
    // E_INVALIDARG, changing nothing, when index > length.
    SVRESULT Insert(uint32_t index, const String& text);
    // The same with the first max characters of text (max >= 0x7FFFFFFE or a
    // shorter text: up to its NUL).
    SVRESULT Insert(uint32_t index, const CharT* text, uint32_t max);
    // The same with text of the other width (max counts its characters),
    // converted first.
    SVRESULT Insert(uint32_t index, const OtherCharT* text, uint32_t max);

    // --- Substrings ---------------------------------------------------------

    // count characters from start.  A negative start counts from the end; the
    // part of the window that lies before the first character is taken off
    // the count, so a window wholly before the text is empty.  A count that
    // reaches past the end stops at the end.
    String Mid(int32_t start, uint32_t count) const;
    // From start to the end.
    String Mid(int32_t start) const;
    // The first n characters (all of them when n > length).
    String Left(uint32_t n) const;
    // The last n characters (all of them when n > length; empty for 0).
    String Right(uint32_t n) const;

    // --- Searching (index or -1) ---------------------------------------------

    // First occurrence of text; an empty text is found at 0.
    int32_t Find(const String& text) const;
    // First occurrence of text at or after start (a negative start counts as
    // 0); an empty text is found at start.
    int32_t Find(const String& text, int32_t start) const;
    // First occurrence of the character, taken as one byte of UTF-8 text, at
    // or after start (a negative start counts as 0).  A character that
    // converts to nothing (0, or a byte of 0x80 or above on the wide string)
    // is found at once: the result is start.
    int32_t Find(char c, int32_t start = 0) const;
    // Last occurrence of the character (converted as above); a character that
    // converts to nothing finds the terminator, at the length.
    int32_t ReverseFind(char c) const;
    int32_t FindLast(char c) const { return ReverseFind(c); }

    // --- Comparing (ordinal, case-sensitive) ---------------------------------

    // Same buffer, or the same characters.  A null or empty text equals the
    // empty string; text of the other width is converted first.
    friend bool operator==(const String& a, const String& b) { return Equals(a, b); }
    friend bool operator==(const String& a, const CharT* b) { return Equals(a, b); }
    friend bool operator==(const String& a, const OtherCharT* b) { return Equals(a, b); }
    // Code units compared as unsigned numbers; a prefix sorts first.  The key
    // order of the framework's maps keyed by strings.
    friend bool operator<(const String& a, const String& b) { return Less(a, b); }

    // --- Case, trimming, splitting, replacing ---------------------------------

    // Copies with the ASCII letters mapped; every other character unchanged.
    String ToUpper() const;
    String ToLower() const;
    // Without the leading characters of set (default " \t\r\n"); a text made
    // only of set characters becomes empty.
    String TrimLeft() const;
    String TrimLeft(const String& set) const;
    // Without the trailing characters of set (default " \t\r\n").
    String TrimRight() const;
    String TrimRight(const String& set) const;
    // TrimLeft then TrimRight with " \t\r\n".
    String Trim() const;

    // Splits at every character of separators into out; returns the number
    // of items.  A text without separators (the empty text too) gives one
    // item, the whole text; two adjacent separators, and a leading one, give
    // an empty item; a trailing separator gives no empty item after it.  The
    // last argument has no effect.
    int Split(IIterableModifiable<String>& out, const String& separators, int unused = -1) const;
    // The same into a new array (include framework/containers/StringArray.h
    // to use it).
    template <typename Array = StringArrayT<CharT, OtherCharT>>
    Array Split(const String& separators, int unused = -1) const
    {
        Array result;
        Split(result, separators, unused);
        return result;
    }

    // Replaces, in this string, every character that belongs to set by
    // replacement; nothing changes for a replacement of 0.  Returns this
    // string.
    String& ReplaceAny(const CharT* set, CharT replacement);

    // --- Text from numbers, numbers from text ----------------------------------

    // printf-style formatting (see the top of this file), at most 16,383
    // characters.
    static String Format(const CharT* format, ...);
    static String FormatV(const CharT* format, va_list args);

    // Decimal text of value.  decimals > 0 puts a point before the last
    // decimals digits, padding with zeros in front so that there are enough
    // (1234, 2 gives 12.34; 5, 2 gives .05; -5, 2 gives -.05); 0 or less gives
    // the plain number.
    static String FromInt(int32_t value, int32_t decimals = -1);
    static String FromInt(uint32_t value, int32_t decimals = -1);
    // Fixed-point text: six decimals for a negative precision, else that many.
    static String FromDouble(double value, int32_t precision = -1);

    // The integer at the start of the text: leading blanks, an optional sign
    // and decimal digits up to the first other character; 0 without digits.
    // Values beyond the 32-bit range give the nearest 32-bit value.
    int32_t ToInt() const;
    // The decimal floating-point number at the start of the text (blanks,
    // sign, digits, point, exponent); 0 without one.  No hexadecimal, "inf"
    // or "nan"; beyond the double range gives +-HUGE_VAL.
    double ToDouble() const;

    // A copy (sharing the buffer when it is unlocked).
    String Copy() const;

protected:
    StringOperations() = default;
    ~StringOperations() = default;

private:
    const String& Self() const { return *static_cast<const String*>(this); }
    String& Self() { return *static_cast<String*>(this); }

    static bool Equals(const String& a, const String& b);
    static bool Equals(const String& a, const CharT* b);
    static bool Equals(const String& a, const OtherCharT* b);
    static bool Less(const String& a, const String& b);
};

// --- Locale-free helpers, also used on raw characters ---------------------------

// Bounded printf-style formatting into out (capacity characters including the
// terminating NUL): at most capacity - 1 characters are written, then a NUL
// (nothing at all for capacity 0).  Returns the characters written.
uint32_t FormatText(char* out, uint32_t capacity, const char* format, va_list args);
uint32_t FormatText(char16_t* out, uint32_t capacity, const char16_t* format, va_list args);

// The integer at the start of text, parsed as _wtoi and _atoi64 do: blanks
// (space, \t \n \v \f \r), an optional sign, decimal digits up to the first
// other character; 0 without digits or for null.  Beyond the range: the
// nearest value of the range.
int32_t ParseLeadingInt32(const char* text);
int32_t ParseLeadingInt32(const char16_t* text);
int64_t ParseLeadingInt64(const char* text);
int64_t ParseLeadingInt64(const char16_t* text);
// The decimal floating-point number at the start of text, parsed as _wtof
// does: blanks, an optional sign, digits with an optional point, an optional
// exponent (e or E, an optional sign, digits); 0 without digits or for null.
// Beyond the double range: +-HUGE_VAL, or 0 (signed) below it.
double ParseLeadingDouble(const char* text);
double ParseLeadingDouble(const char16_t* text);

// ASCII case mapping of one character.
template <typename CharT>
constexpr CharT ToUpperAscii(CharT c)
{
    return (c >= CharT('a') && c <= CharT('z')) ? CharT(c - CharT('a') + CharT('A')) : c;
}
template <typename CharT>
constexpr CharT ToLowerAscii(CharT c)
{
    return (c >= CharT('A') && c <= CharT('Z')) ? CharT(c - CharT('A') + CharT('a')) : c;
}

// The value of an ASCII hexadecimal digit (either case); -1 for any other
// character.
constexpr int HexDigitValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// Compares two NUL-terminated texts with the ASCII letters folded to lower
// case (the program's _wcsicmp): < 0, 0 or > 0.  Null reads as empty.
int CompareNoCase(const char16_t* a, const char16_t* b);
int CompareNoCase(const char* a, const char* b);

} // namespace SV
