// Conversion between UTF-16 and UTF-8.
//
// The converters work on caller-supplied ranges and move both cursors past
// what they converted; on any stop the cursors stay at the start of the
// character that was not converted, so everything before it is kept.  They
// never write a terminator.
#pragma once

#include <cstdint>

namespace SV
{

// Results of Utf16ToUtf8 and Utf8ToUtf16.
enum TextConversionResult : int
{
    kConversionOk = 0,        // all input converted
    kSourceTruncated = 1,     // the input ends inside a character
    kTargetFull = 2,          // the output has no room for the next character
    kSourceIllFormed = 3,     // the input is not well formed
};

// Conversion modes.
enum TextConversionMode : int
{
    kConversionStrict = 0,
    kConversionLenient = 1,
};

// The replacement character that stands for text that cannot be decoded.
constexpr char16_t kReplacementCharacter = 0xFFFD;

// The first and the second half of a surrogate pair.
constexpr bool IsHighSurrogate(uint32_t c) noexcept
{
    return c >= 0xD800 && c <= 0xDBFF;
}
constexpr bool IsLowSurrogate(uint32_t c) noexcept
{
    return c >= 0xDC00 && c <= 0xDFFF;
}

// UTF-16 to UTF-8.  A surrogate pair becomes one four-byte sequence.  A high
// surrogate as the last unit gives kSourceTruncated in both modes.  An
// unpaired surrogate stops strict conversion with kSourceIllFormed; lenient
// conversion encodes it as its own three-byte sequence.
int Utf16ToUtf8(const char16_t*& source, const char16_t* sourceEnd, char*& target, char* targetEnd, int mode);

// UTF-8 to UTF-16.  Code points above U+FFFF become surrogate pairs.  A
// sequence that fails CheckUtf8Sequence stops conversion with
// kSourceIllFormed in both modes.  kSourceTruncated is reported only when the
// bytes before the source end are the valid beginning of a sequence; bytes
// that can never begin one are kSourceIllFormed even at the end of the input.
int Utf8ToUtf16(const char*& source, const char* sourceEnd, char16_t*& target, char16_t* targetEnd, int mode);

// True when the length bytes (1 to 4) form one well-formed UTF-8 sequence:
// no overlong form, no encoded surrogate, nothing above U+10FFFF.
bool CheckUtf8Sequence(const unsigned char* bytes, int length);
inline bool CheckUtf8Sequence(const char* bytes, int length)
{
    return CheckUtf8Sequence(reinterpret_cast<const unsigned char*>(bytes), length);
}

// Number of bytes at source (before sourceEnd) that make up one ill-formed
// or cut-off sequence of UTF-8: the longest start of a valid sequence, or one
// byte when the first byte can begin none.  Always at least 1 for a non-empty
// range.  A decoder that replaces bad input with U+FFFD skips this many bytes
// per replacement character.
unsigned GetIllFormedUtf8Length(const char* source, const char* sourceEnd);

// The same converters under the names the string code uses.
inline int ConvertUtf16ToUtf8(const char16_t*& source, const char16_t* sourceEnd, char*& target, char* targetEnd,
                              int flags)
{
    return Utf16ToUtf8(source, sourceEnd, target, targetEnd, flags);
}

inline int ConvertUtf8ToUtf16(const char*& source, const char* sourceEnd, char16_t*& target, char16_t* targetEnd,
                              int flags)
{
    return Utf8ToUtf16(source, sourceEnd, target, targetEnd, flags);
}

} // namespace SV
