#include "framework/objectbase/TextConversion.h"

#include <cstddef>

namespace SV
{

namespace
{

constexpr uint32_t kHighSurrogateFirst = 0xD800;
constexpr uint32_t kLowSurrogateFirst = 0xDC00;
constexpr uint32_t kLowSurrogateLast = 0xDFFF;
constexpr uint32_t kMaxCodePoint = 0x10FFFF;

// Length of the sequence that a lead byte announces: 1 to 4 for bytes that
// may start a well-formed sequence, 0 for the others (continuation bytes,
// 0xC0, 0xC1 and 0xF5 to 0xFF).
unsigned SequenceLength(unsigned char lead)
{
    if (lead < 0x80)
        return 1;
    if (lead < 0xC2)
        return 0;
    if (lead < 0xE0)
        return 2;
    if (lead < 0xF0)
        return 3;
    if (lead <= 0xF4)
        return 4;
    return 0;
}

// Allowed range of the byte at position index (1 to 3) after the lead byte.
void ContinuationRange(unsigned char lead, unsigned index, unsigned char& lo, unsigned char& hi)
{
    lo = 0x80;
    hi = 0xBF;
    if (index != 1)
        return;
    switch (lead)
    {
    case 0xE0: // no overlong three-byte forms
        lo = 0xA0;
        break;
    case 0xED: // no encoded surrogates
        hi = 0x9F;
        break;
    case 0xF0: // no overlong four-byte forms
        lo = 0x90;
        break;
    case 0xF4: // nothing above U+10FFFF
        hi = 0x8F;
        break;
    default:
        break;
    }
}

// Number of bytes from p (at most available) that form the start of a
// well-formed sequence; needed receives the full length of that sequence
// (0 when the first byte can start none, and then the result is 0).
unsigned ValidPrefixLength(const unsigned char* p, size_t available, unsigned& needed)
{
    needed = SequenceLength(p[0]);
    if (needed == 0)
        return 0;
    unsigned k = 1;
    while (k < needed && k < available)
    {
        unsigned char lo, hi;
        ContinuationRange(p[0], k, lo, hi);
        if (p[k] < lo || p[k] > hi)
            break;
        ++k;
    }
    return k;
}

} // namespace

bool CheckUtf8Sequence(const unsigned char* bytes, int length)
{
    if (bytes == nullptr || length < 1 || length > 4)
        return false;
    if (SequenceLength(bytes[0]) != static_cast<unsigned>(length))
        return false;
    for (int i = 1; i < length; ++i)
    {
        unsigned char lo, hi;
        ContinuationRange(bytes[0], static_cast<unsigned>(i), lo, hi);
        if (bytes[i] < lo || bytes[i] > hi)
            return false;
    }
    return true;
}

unsigned GetIllFormedUtf8Length(const char* source, const char* sourceEnd)
{
    if (source == nullptr || source >= sourceEnd)
        return 0;
    unsigned needed = 0;
    unsigned k = ValidPrefixLength(reinterpret_cast<const unsigned char*>(source),
                                   static_cast<size_t>(sourceEnd - source), needed);
    return k == 0 ? 1 : k;
}

int Utf16ToUtf8(const char16_t*& source, const char16_t* sourceEnd, char*& target, char* targetEnd, int mode)
{
    const char16_t* s = source;
    char* t = target;
    int result = kConversionOk;
    while (s < sourceEnd)
    {
        const char16_t* start = s;
        uint32_t c = *s++;
        if (IsHighSurrogate(c))
        {
            if (s == sourceEnd)
            {
                s = start;
                result = kSourceTruncated;
                break;
            }
            uint32_t next = *s;
            if (IsLowSurrogate(next))
            {
                c = ((c - kHighSurrogateFirst) << 10) + (next - kLowSurrogateFirst) + 0x10000;
                ++s;
            }
            else if (mode == kConversionStrict)
            {
                s = start;
                result = kSourceIllFormed;
                break;
            }
        }
        else if (IsLowSurrogate(c) && mode == kConversionStrict)
        {
            s = start;
            result = kSourceIllFormed;
            break;
        }

        unsigned length = c < 0x80 ? 1 : c < 0x800 ? 2 : c < 0x10000 ? 3 : 4;
        if (targetEnd - t < static_cast<ptrdiff_t>(length))
        {
            s = start;
            result = kTargetFull;
            break;
        }
        switch (length)
        {
        case 1:
            *t++ = static_cast<char>(c);
            break;
        case 2:
            *t++ = static_cast<char>(0xC0 | (c >> 6));
            *t++ = static_cast<char>(0x80 | (c & 0x3F));
            break;
        case 3:
            *t++ = static_cast<char>(0xE0 | (c >> 12));
            *t++ = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            *t++ = static_cast<char>(0x80 | (c & 0x3F));
            break;
        default:
            *t++ = static_cast<char>(0xF0 | (c >> 18));
            *t++ = static_cast<char>(0x80 | ((c >> 12) & 0x3F));
            *t++ = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            *t++ = static_cast<char>(0x80 | (c & 0x3F));
            break;
        }
    }
    source = s;
    target = t;
    return result;
}

int Utf8ToUtf16(const char*& source, const char* sourceEnd, char16_t*& target, char16_t* targetEnd, int mode)
{
    const unsigned char* s = reinterpret_cast<const unsigned char*>(source);
    const unsigned char* end = reinterpret_cast<const unsigned char*>(sourceEnd);
    char16_t* t = target;
    int result = kConversionOk;
    while (s < end)
    {
        size_t available = static_cast<size_t>(end - s);
        unsigned needed = 0;
        unsigned valid = ValidPrefixLength(s, available, needed);
        if (needed == 0 || valid < needed)
        {
            // Cut off by the end of the input only when every byte that is
            // there belongs to a valid start of a sequence.
            result = (needed != 0 && valid == available) ? kSourceTruncated : kSourceIllFormed;
            break;
        }

        uint32_t v;
        switch (needed)
        {
        case 1:
            v = s[0];
            break;
        case 2:
            v = ((s[0] & 0x1Fu) << 6) | (s[1] & 0x3Fu);
            break;
        case 3:
            v = ((s[0] & 0x0Fu) << 12) | ((s[1] & 0x3Fu) << 6) | (s[2] & 0x3Fu);
            break;
        default:
            v = ((s[0] & 0x07u) << 18) | ((s[1] & 0x3Fu) << 12) | ((s[2] & 0x3Fu) << 6) | (s[3] & 0x3Fu);
            break;
        }

        if (t >= targetEnd)
        {
            result = kTargetFull;
            break;
        }
        if (v <= 0xFFFF || v > kMaxCodePoint)
        {
            // The sequence check already refuses surrogates and values above
            // U+10FFFF; this guard keeps the output valid UTF-16 regardless.
            if ((v >= kHighSurrogateFirst && v <= kLowSurrogateLast) || v > kMaxCodePoint)
            {
                if (mode == kConversionStrict)
                {
                    result = kSourceIllFormed;
                    break;
                }
                v = kReplacementCharacter;
            }
            *t++ = static_cast<char16_t>(v);
        }
        else
        {
            if (targetEnd - t < 2)
            {
                result = kTargetFull;
                break;
            }
            v -= 0x10000;
            *t++ = static_cast<char16_t>(kHighSurrogateFirst + (v >> 10));
            *t++ = static_cast<char16_t>(kLowSurrogateFirst + (v & 0x3FF));
        }
        s += needed;
    }
    source = reinterpret_cast<const char*>(s);
    target = t;
    return result;
}

} // namespace SV
