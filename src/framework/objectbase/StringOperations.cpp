#include "framework/objectbase/StringOperations.h"

#include "framework/objectbase/Iterable.h"
#include "framework/objectbase/String.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <type_traits>

namespace SV
{

namespace
{

// ---------------------------------------------------------------------------
// Small helpers on raw characters

template <typename C>
uint32_t TextLength(const C* text)
{
    if (text == nullptr)
        return 0;
    uint32_t n = 0;
    while (text[n] != C(0))
        ++n;
    return n;
}

template <typename C>
bool IsBlank(C c)
{
    return c == C(' ') || c == C('\t') || c == C('\n') || c == C('\v') || c == C('\f') || c == C('\r');
}

template <typename C>
bool IsDigit(C c)
{
    return c >= C('0') && c <= C('9');
}

// The code unit as an unsigned number (bytes compare as unsigned).
template <typename C>
uint32_t Unit(C c)
{
    return static_cast<uint32_t>(static_cast<std::make_unsigned_t<C>>(c));
}

template <typename C>
bool InSet(C c, const C* set, uint32_t setLength)
{
    for (uint32_t i = 0; i < setLength; ++i)
        if (set[i] == c)
            return true;
    return false;
}

// A new string of len characters written by fill (one allocation).
template <typename C, typename O, typename Fill>
StringT<C, O> BuildString(uint32_t len, Fill fill)
{
    StringT<C, O> result;
    if (len == 0)
        return result;
    C* p = result.Lock(len + 1);
    fill(p);
    p[len] = C(0);
    result.Unlock();
    return result;
}

template <typename C>
const C* DefaultTrimSet()
{
    static const C set[] = {C(' '), C('\t'), C('\r'), C('\n'), C(0)};
    return set;
}

// The one-character form of a narrow character on a string of C: the
// character, or 0 when it converts to nothing (0; on the wide string a byte
// of 0x80 or above, which is no complete UTF-8 character).
template <typename C>
C SearchCharacter(char c)
{
    if constexpr (std::is_same_v<C, char16_t>)
        return static_cast<unsigned char>(c) < 0x80 ? static_cast<C>(c) : C(0);
    else
        return c;
}

// ---------------------------------------------------------------------------
// Number parsing

// Digits [first, last) as an unsigned magnitude, saturating.
template <typename C>
uint64_t ParseMagnitude(const C* first, const C* last, bool& overflow)
{
    // Leading zeros carry nothing; the rest must fit in 20 digits.
    while (first != last && *first == C('0'))
        ++first;
    overflow = false;
    if (last - first > 20)
    {
        overflow = true;
        return std::numeric_limits<uint64_t>::max();
    }
    char digits[20];
    const std::ptrdiff_t n = last - first;
    for (std::ptrdiff_t i = 0; i < n; ++i)
        digits[i] = static_cast<char>(first[i]);
    uint64_t value = 0;
    if (n == 0)
        return 0;
    const auto result = std::from_chars(digits, digits + n, value, 10);
    if (result.ec != std::errc())
    {
        overflow = true;
        return std::numeric_limits<uint64_t>::max();
    }
    return value;
}

template <typename C>
int64_t ParseInteger(const C* text, int64_t minimum, int64_t maximum)
{
    if (text == nullptr)
        return 0;
    const C* p = text;
    while (IsBlank(*p))
        ++p;
    bool negative = false;
    if (*p == C('+') || *p == C('-'))
    {
        negative = *p == C('-');
        ++p;
    }
    const C* digits = p;
    while (IsDigit(*p))
        ++p;
    bool overflow = false;
    const uint64_t magnitude = ParseMagnitude(digits, p, overflow);
    if (negative)
    {
        const uint64_t limit = static_cast<uint64_t>(-(minimum + 1)) + 1;
        return magnitude >= limit ? minimum : -static_cast<int64_t>(magnitude);
    }
    return magnitude >= static_cast<uint64_t>(maximum) ? maximum : static_cast<int64_t>(magnitude);
}

template <typename C>
double ParseDouble(const C* text)
{
    if (text == nullptr)
        return 0.0;
    const C* p = text;
    while (IsBlank(*p))
        ++p;
    bool negative = false;
    if (*p == C('+') || *p == C('-'))
    {
        negative = *p == C('-');
        ++p;
    }

    // The longest prefix of the form digits [. digits] [e [sign] digits].
    std::string number;
    int64_t integerDigits = 0;  // significant digits before the point
    int64_t leadingZeros = 0;   // zeros after the point before the first non-zero digit
    bool anyDigit = false;
    bool nonZero = false;
    while (IsDigit(*p))
    {
        anyDigit = true;
        if (*p != C('0'))
            nonZero = true;
        if (nonZero)
            ++integerDigits;
        number.push_back(static_cast<char>(*p));
        ++p;
    }
    if (*p == C('.'))
    {
        const C* q = p + 1;
        std::string fraction;
        while (IsDigit(*q))
        {
            if (!nonZero)
            {
                if (*q == C('0'))
                    ++leadingZeros;
                else
                    nonZero = true;
            }
            fraction.push_back(static_cast<char>(*q));
            ++q;
        }
        if (anyDigit || !fraction.empty())
        {
            anyDigit = true;
            number.push_back('.');
            number += fraction;
            p = q;
        }
    }
    if (!anyDigit)
        return 0.0;

    int64_t exponent = 0;
    if (*p == C('e') || *p == C('E'))
    {
        const C* q = p + 1;
        bool negativeExponent = false;
        if (*q == C('+') || *q == C('-'))
        {
            negativeExponent = *q == C('-');
            ++q;
        }
        if (IsDigit(*q))
        {
            std::string exponentText = "e";
            if (negativeExponent)
                exponentText.push_back('-');
            while (IsDigit(*q))
            {
                // Saturate the exponent's value; the text keeps every digit.
                if (exponent < 100000000)
                    exponent = exponent * 10 + (*q - C('0'));
                exponentText.push_back(static_cast<char>(*q));
                ++q;
            }
            if (negativeExponent)
                exponent = -exponent;
            number += exponentText;
        }
    }
    if (!nonZero)
        return negative ? -0.0 : 0.0;

    double value = 0.0;
    const auto result = std::from_chars(number.data(), number.data() + number.size(), value,
                                        std::chars_format::general);
    if (result.ec == std::errc::result_out_of_range)
    {
        // The decimal exponent of the first significant digit tells which
        // end of the range was passed.
        const int64_t magnitude = (integerDigits > 0 ? integerDigits - 1 : -(leadingZeros + 1)) + exponent;
        value = magnitude > 0 ? HUGE_VAL : 0.0;
    }
    else if (result.ec != std::errc())
    {
        value = 0.0;
    }
    return negative ? -value : value;
}

// ---------------------------------------------------------------------------
// Formatting

// Writes at most capacity - 1 characters and keeps the terminator's place.
template <typename C>
class BoundedWriter
{
public:
    BoundedWriter(C* out, uint32_t capacity) : mOut(out), mCapacity(capacity) {}

    bool Full() const { return mCapacity == 0 || mLength + 1 >= mCapacity; }
    void Put(C c)
    {
        if (!Full())
            mOut[mLength++] = c;
    }
    void Repeat(C c, uint64_t n)
    {
        while (n-- > 0 && !Full())
            mOut[mLength++] = c;
    }
    void PutAscii(const char* s, size_t n)
    {
        for (size_t i = 0; i < n && !Full(); ++i)
            mOut[mLength++] = static_cast<C>(static_cast<unsigned char>(s[i]));
    }
    template <typename U>
    void PutUnits(const U* s, size_t n)
    {
        for (size_t i = 0; i < n && !Full(); ++i)
            mOut[mLength++] = static_cast<C>(s[i]);
    }
    uint32_t Finish()
    {
        if (mCapacity != 0)
            mOut[mLength] = C(0);
        return mLength;
    }

private:
    C* mOut;
    uint32_t mCapacity;
    uint32_t mLength = 0;
};

enum class LengthModifier
{
    None,
    Char,     // hh
    Short,    // h
    Long,     // l, w
    LongLong, // ll
    IntMax,   // j
    Size,     // z, I
    PtrDiff,  // t
    LongDouble,
    Int32,    // I32
    Int64,    // I64
};

struct FieldFormat
{
    bool left = false;
    bool plus = false;
    bool space = false;
    bool alternate = false;
    bool zero = false;
    uint32_t width = 0;
    int32_t precision = -1; // -1: none
    LengthModifier length = LengthModifier::None;
};

// Width and precision beyond this cannot change the (bounded) output.
constexpr uint32_t kMaxFieldWidth = 1u << 20;

// One field: spaces or zeros for the width around prefix (sign, 0x),
// zeros (precision) and body.
template <typename C>
void EmitField(BoundedWriter<C>& out, const FieldFormat& field, const char* prefix, size_t prefixLength,
               uint64_t zeros, const char* body, size_t bodyLength, bool zeroPadding)
{
    const uint64_t total = prefixLength + zeros + bodyLength;
    const uint64_t pad = field.width > total ? field.width - total : 0;
    if (field.left)
    {
        out.PutAscii(prefix, prefixLength);
        out.Repeat(C('0'), zeros);
        out.PutAscii(body, bodyLength);
        out.Repeat(C(' '), pad);
    }
    else if (field.zero && zeroPadding)
    {
        out.PutAscii(prefix, prefixLength);
        out.Repeat(C('0'), pad + zeros);
        out.PutAscii(body, bodyLength);
    }
    else
    {
        out.Repeat(C(' '), pad);
        out.PutAscii(prefix, prefixLength);
        out.Repeat(C('0'), zeros);
        out.PutAscii(body, bodyLength);
    }
}

template <typename C>
void EmitInteger(BoundedWriter<C>& out, const FieldFormat& field, char conversion, uint64_t magnitude, bool negative,
                 bool isSigned)
{
    char prefix[2];
    size_t prefixLength = 0;
    if (isSigned)
    {
        if (negative)
            prefix[prefixLength++] = '-';
        else if (field.plus)
            prefix[prefixLength++] = '+';
        else if (field.space)
            prefix[prefixLength++] = ' ';
    }

    int base = 10;
    if (conversion == 'o')
        base = 8;
    else if (conversion == 'x' || conversion == 'X' || conversion == 'p')
        base = 16;

    char digits[32];
    size_t digitCount = 0;
    if (!(magnitude == 0 && field.precision == 0))
    {
        const auto result = std::to_chars(digits, digits + sizeof digits, magnitude, base);
        digitCount = static_cast<size_t>(result.ptr - digits);
        if (conversion == 'X' || conversion == 'p')
            for (size_t i = 0; i < digitCount; ++i)
                digits[i] = ToUpperAscii(digits[i]);
    }

    uint64_t zeros = field.precision > 0 && static_cast<uint64_t>(field.precision) > digitCount
                         ? static_cast<uint64_t>(field.precision) - digitCount
                         : 0;
    if (field.alternate)
    {
        if (base == 8 && zeros == 0 && (digitCount == 0 || digits[0] != '0'))
            zeros = 1;
        if (base == 16 && conversion != 'p' && magnitude != 0)
        {
            prefix[0] = '0';
            prefix[1] = conversion;
            prefixLength = 2;
        }
    }
    EmitField(out, field, prefix, prefixLength, zeros, digits, digitCount, field.precision < 0);
}

// Fixed, scientific, general or hexadecimal text of a finite, non-negative
// value with printf's rules, into text.
void FloatDigits(std::string& text, double value, char conversion, int32_t precision, bool alternate)
{
    const char lower = static_cast<char>(ToLowerAscii(conversion));
    // A double's exact decimal form has fewer than 800 significant digits, and
    // the output ends at 16,383 characters: more precision shows nothing more.
    const int32_t p = precision < 0 ? 6 : std::min<int32_t>(precision, 16400);
    // 309 integer digits, the point, the precision and an exponent.
    text.resize(static_cast<size_t>(p) + 400);
    char* first = text.data();
    char* last = text.data() + text.size();
    std::to_chars_result result{};
    if (lower == 'f')
    {
        result = std::to_chars(first, last, value, std::chars_format::fixed, p);
    }
    else if (lower == 'e')
    {
        result = std::to_chars(first, last, value, std::chars_format::scientific, p);
    }
    else if (lower == 'g')
    {
        const int32_t significant = p == 0 ? 1 : p;
        if (!alternate)
        {
            result = std::to_chars(first, last, value, std::chars_format::general, significant);
        }
        else
        {
            // The alternate form keeps trailing zeros: choose the style as %g
            // does and write it with the full precision.
            result = std::to_chars(first, last, value, std::chars_format::scientific, significant - 1);
            const char* e = std::find(first, result.ptr, 'e');
            int exponent = 0;
            if (e != result.ptr)
            {
                const char* q = e + 1;
                if (*q == '+')
                    ++q;
                std::from_chars(q, result.ptr, exponent);
            }
            if (significant > exponent && exponent >= -4)
                result = std::to_chars(first, last, value, std::chars_format::fixed, significant - 1 - exponent);
        }
    }
    else // 'a'
    {
        result = precision < 0 ? std::to_chars(first, last, value, std::chars_format::hex)
                               : std::to_chars(first, last, value, std::chars_format::hex, p);
    }
    if (result.ec != std::errc())
        result.ptr = first; // cannot happen with the room reserved above
    text.resize(static_cast<size_t>(result.ptr - first));

    if (alternate && text.find('.') == std::string::npos)
    {
        // The point stays even without digits after it.
        const size_t exponentAt = text.find_first_of(lower == 'a' ? "p" : "e");
        text.insert(exponentAt == std::string::npos ? text.size() : exponentAt, 1, '.');
    }
    if (lower == 'a')
        text.insert(0, "0x");
    if (conversion != lower)
        for (char& c : text)
            c = ToUpperAscii(c);
}

template <typename C>
void EmitFloat(BoundedWriter<C>& out, const FieldFormat& field, char conversion, double value)
{
    char prefix[3];
    size_t prefixLength = 0;
    if (std::signbit(value))
        prefix[prefixLength++] = '-';
    else if (field.plus)
        prefix[prefixLength++] = '+';
    else if (field.space)
        prefix[prefixLength++] = ' ';

    const bool upper = conversion >= 'A' && conversion <= 'Z';
    if (!std::isfinite(value))
    {
        const char* body = std::isnan(value) ? (upper ? "NAN" : "nan") : (upper ? "INF" : "inf");
        EmitField(out, field, prefix, prefixLength, 0, body, 3, false);
        return;
    }
    std::string text;
    FloatDigits(text, std::fabs(value), conversion, field.precision, field.alternate);
    if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X'))
    {
        // Zeros for the width go behind the 0x.
        prefix[prefixLength++] = text[0];
        prefix[prefixLength++] = text[1];
        text.erase(0, 2);
    }
    EmitField(out, field, prefix, prefixLength, 0, text.data(), text.size(), true);
}

// Text of the format's own width.
template <typename C, typename U>
void EmitText(BoundedWriter<C>& out, const FieldFormat& field, const U* text, size_t length)
{
    const uint64_t pad = field.width > length ? field.width - length : 0;
    if (!field.left)
        out.Repeat(C(' '), pad);
    out.PutUnits(text, length);
    if (field.left)
        out.Repeat(C(' '), pad);
}

template <typename U>
size_t BoundedLength(const U* text, int32_t precision)
{
    size_t n = 0;
    while ((precision < 0 || n < static_cast<size_t>(precision)) && text[n] != U(0))
        ++n;
    return n;
}

// A %s argument of either width, written into output of width C.
template <typename C, typename U>
void EmitString(BoundedWriter<C>& out, const FieldFormat& field, const U* text)
{
    static const char nullText[] = "(null)";
    if (text == nullptr)
    {
        EmitText(out, field, nullText, BoundedLength(nullText, field.precision));
        return;
    }
    const size_t n = BoundedLength(text, field.precision);
    if constexpr (std::is_same_v<C, U>)
    {
        EmitText(out, field, text, n);
    }
    else if constexpr (std::is_same_v<C, char16_t>)
    {
        const StringT<char16_t, char> converted(text, static_cast<uint32_t>(std::min<size_t>(n, UINT32_MAX - 1)));
        EmitText(out, field, converted.GetData(), converted.GetLength());
    }
    else
    {
        const StringT<char, char16_t> converted(text, static_cast<uint32_t>(std::min<size_t>(n, UINT32_MAX - 1)));
        EmitText(out, field, converted.GetData(), converted.GetLength());
    }
}

// A %c argument: unit of width U (0 when it converts to nothing).
template <typename C>
void EmitCharacter(BoundedWriter<C>& out, const FieldFormat& field, uint32_t unit, bool otherWidth)
{
    if (!otherWidth)
    {
        const C c = static_cast<C>(unit);
        EmitText(out, field, &c, 1);
        return;
    }
    if constexpr (std::is_same_v<C, char16_t>)
    {
        // A narrow character is one byte of UTF-8 text.
        const unsigned char byte = static_cast<unsigned char>(unit);
        const char16_t c = byte < 0x80 ? char16_t(byte) : char16_t(0);
        EmitText(out, field, &c, byte < 0x80 ? 1 : 0);
    }
    else
    {
        const char16_t wide[2] = {static_cast<char16_t>(unit), u'\0'};
        const StringT<char, char16_t> converted(wide, 1u);
        EmitText(out, field, converted.GetData(), converted.GetLength());
    }
}

template <typename C>
uint32_t ParseCount(const C*& p)
{
    uint64_t n = 0;
    while (IsDigit(*p))
    {
        n = n * 10 + static_cast<uint64_t>(*p - C('0'));
        if (n > kMaxFieldWidth)
            n = kMaxFieldWidth;
        ++p;
    }
    return static_cast<uint32_t>(n);
}

template <typename C>
uint32_t FormatInto(C* buffer, uint32_t capacity, const C* format, va_list arguments)
{
    BoundedWriter<C> out(buffer, capacity);
    if (format == nullptr)
        return out.Finish();

    va_list args;
    va_copy(args, arguments);
    const C* p = format;
    while (*p != C(0) && !out.Full())
    {
        if (*p != C('%'))
        {
            out.Put(*p++);
            continue;
        }
        const C* fieldStart = p;
        ++p;
        if (*p == C('%'))
        {
            out.Put(C('%'));
            ++p;
            continue;
        }

        FieldFormat field;
        for (;; ++p)
        {
            if (*p == C('-'))
                field.left = true;
            else if (*p == C('+'))
                field.plus = true;
            else if (*p == C(' '))
                field.space = true;
            else if (*p == C('#'))
                field.alternate = true;
            else if (*p == C('0'))
                field.zero = true;
            else
                break;
        }
        if (*p == C('*'))
        {
            const int width = va_arg(args, int);
            if (width < 0)
            {
                field.left = true;
                field.width = width == std::numeric_limits<int>::min()
                                 ? kMaxFieldWidth
                                 : std::min<uint32_t>(static_cast<uint32_t>(-width), kMaxFieldWidth);
            }
            else
            {
                field.width = std::min<uint32_t>(static_cast<uint32_t>(width), kMaxFieldWidth);
            }
            ++p;
        }
        else
        {
            field.width = ParseCount(p);
        }
        if (*p == C('.'))
        {
            ++p;
            if (*p == C('*'))
            {
                const int precision = va_arg(args, int);
                field.precision = precision < 0 ? -1
                                               : static_cast<int32_t>(std::min<uint32_t>(
                                                     static_cast<uint32_t>(precision), kMaxFieldWidth));
                ++p;
            }
            else
            {
                field.precision = static_cast<int32_t>(ParseCount(p));
            }
        }

        switch (*p)
        {
        case C('h'):
            ++p;
            field.length = LengthModifier::Short;
            if (*p == C('h'))
            {
                ++p;
                field.length = LengthModifier::Char;
            }
            break;
        case C('l'):
            ++p;
            field.length = LengthModifier::Long;
            if (*p == C('l'))
            {
                ++p;
                field.length = LengthModifier::LongLong;
            }
            break;
        case C('w'):
            ++p;
            field.length = LengthModifier::Long;
            break;
        case C('j'):
            ++p;
            field.length = LengthModifier::IntMax;
            break;
        case C('z'):
            ++p;
            field.length = LengthModifier::Size;
            break;
        case C('t'):
            ++p;
            field.length = LengthModifier::PtrDiff;
            break;
        case C('L'):
        case C('q'):
            ++p;
            field.length = LengthModifier::LongDouble;
            break;
        case C('I'):
            ++p;
            if (p[0] == C('3') && p[1] == C('2'))
            {
                p += 2;
                field.length = LengthModifier::Int32;
            }
            else if (p[0] == C('6') && p[1] == C('4'))
            {
                p += 2;
                field.length = LengthModifier::Int64;
            }
            else
            {
                field.length = LengthModifier::Size;
            }
            break;
        default:
            break;
        }

        const C conversion = *p;
        if (conversion == C(0))
        {
            // A format that ends inside a field: the rest as it stands.
            out.PutUnits(fieldStart, static_cast<size_t>(p - fieldStart));
            break;
        }
        ++p;
        const char c = Unit(conversion) < 0x80 ? static_cast<char>(conversion) : '\0';
        switch (c)
        {
        case 'd':
        case 'i':
        {
            int64_t v = 0;
            switch (field.length)
            {
            case LengthModifier::Char: v = static_cast<signed char>(va_arg(args, int)); break;
            case LengthModifier::Short: v = static_cast<short>(va_arg(args, int)); break;
            case LengthModifier::Long: v = va_arg(args, long); break;
            case LengthModifier::LongLong: v = va_arg(args, long long); break;
            case LengthModifier::IntMax: v = static_cast<int64_t>(va_arg(args, intmax_t)); break;
            case LengthModifier::Size: v = static_cast<int64_t>(va_arg(args, ptrdiff_t)); break;
            case LengthModifier::PtrDiff: v = static_cast<int64_t>(va_arg(args, ptrdiff_t)); break;
            case LengthModifier::Int32: v = va_arg(args, int32_t); break;
            case LengthModifier::Int64: v = va_arg(args, int64_t); break;
            default: v = va_arg(args, int); break;
            }
            const bool negative = v < 0;
            const uint64_t magnitude = negative ? 0 - static_cast<uint64_t>(v) : static_cast<uint64_t>(v);
            EmitInteger(out, field, c, magnitude, negative, true);
            break;
        }
        case 'u':
        case 'o':
        case 'x':
        case 'X':
        {
            uint64_t v = 0;
            switch (field.length)
            {
            case LengthModifier::Char: v = static_cast<unsigned char>(va_arg(args, unsigned)); break;
            case LengthModifier::Short: v = static_cast<unsigned short>(va_arg(args, unsigned)); break;
            case LengthModifier::Long: v = va_arg(args, unsigned long); break;
            case LengthModifier::LongLong: v = va_arg(args, unsigned long long); break;
            case LengthModifier::IntMax: v = static_cast<uint64_t>(va_arg(args, uintmax_t)); break;
            case LengthModifier::Size: v = static_cast<uint64_t>(va_arg(args, size_t)); break;
            case LengthModifier::PtrDiff: v = static_cast<uint64_t>(va_arg(args, size_t)); break;
            case LengthModifier::Int32: v = va_arg(args, uint32_t); break;
            case LengthModifier::Int64: v = va_arg(args, uint64_t); break;
            default: v = va_arg(args, unsigned); break;
            }
            EmitInteger(out, field, c, v, false, false);
            break;
        }
        case 'f':
        case 'F':
        case 'e':
        case 'E':
        case 'g':
        case 'G':
        case 'a':
        case 'A':
        {
            const double v = field.length == LengthModifier::LongDouble
                                 ? static_cast<double>(va_arg(args, long double))
                                 : va_arg(args, double);
            EmitFloat(out, field, c, v);
            break;
        }
        case 'c':
        case 'C':
        {
            const uint32_t unit = static_cast<uint32_t>(va_arg(args, int));
            bool otherWidth = c == 'C';
            if (field.length == LengthModifier::Short)
                otherWidth = std::is_same_v<C, char16_t>;
            else if (field.length == LengthModifier::Long)
                otherWidth = std::is_same_v<C, char>;
            EmitCharacter(out, field, otherWidth ? unit : static_cast<uint32_t>(Unit(static_cast<C>(unit))),
                          otherWidth);
            break;
        }
        case 's':
        case 'S':
        {
            // Which width the argument has: the format's own for %s, the
            // other for %S; h picks narrow and l/w wide.
            bool wideArgument = std::is_same_v<C, char16_t> ? c == 's' : c == 'S';
            if (field.length == LengthModifier::Short)
                wideArgument = false;
            else if (field.length == LengthModifier::Long)
                wideArgument = true;
            if (wideArgument)
                EmitString(out, field, va_arg(args, const char16_t*));
            else
                EmitString(out, field, va_arg(args, const char*));
            break;
        }
        case 'p':
        {
            const void* pointer = va_arg(args, const void*);
            FieldFormat pointerField = field;
            pointerField.precision = static_cast<int32_t>(2 * sizeof(void*));
            pointerField.alternate = false;
            EmitInteger(out, pointerField, 'p', static_cast<uint64_t>(reinterpret_cast<uintptr_t>(pointer)), false,
                        false);
            break;
        }
        case 'n':
            // Never writes through the pointer.
            (void)va_arg(args, void*);
            break;
        default:
            out.PutUnits(fieldStart, static_cast<size_t>(p - fieldStart));
            break;
        }
    }
    va_end(args);
    return out.Finish();
}

} // namespace

// ---------------------------------------------------------------------------
// Locale-free helpers

uint32_t FormatText(char* out, uint32_t capacity, const char* format, va_list args)
{
    return FormatInto(out, capacity, format, args);
}

uint32_t FormatText(char16_t* out, uint32_t capacity, const char16_t* format, va_list args)
{
    return FormatInto(out, capacity, format, args);
}

int32_t ParseLeadingInt32(const char* text)
{
    return static_cast<int32_t>(ParseInteger(text, INT32_MIN, INT32_MAX));
}

int32_t ParseLeadingInt32(const char16_t* text)
{
    return static_cast<int32_t>(ParseInteger(text, INT32_MIN, INT32_MAX));
}

int64_t ParseLeadingInt64(const char* text)
{
    return ParseInteger(text, INT64_MIN, INT64_MAX);
}

int64_t ParseLeadingInt64(const char16_t* text)
{
    return ParseInteger(text, INT64_MIN, INT64_MAX);
}

double ParseLeadingDouble(const char* text)
{
    return ParseDouble(text);
}

double ParseLeadingDouble(const char16_t* text)
{
    return ParseDouble(text);
}

namespace
{
template <typename C>
int CompareNoCaseT(const C* a, const C* b)
{
    static const C empty[1] = {C(0)};
    if (a == nullptr)
        a = empty;
    if (b == nullptr)
        b = empty;
    for (;; ++a, ++b)
    {
        const uint32_t x = Unit(ToLowerAscii(*a));
        const uint32_t y = Unit(ToLowerAscii(*b));
        if (x != y)
            return x < y ? -1 : 1;
        if (x == 0)
            return 0;
    }
}
} // namespace

int CompareNoCase(const char16_t* a, const char16_t* b)
{
    return CompareNoCaseT(a, b);
}

int CompareNoCase(const char* a, const char* b)
{
    return CompareNoCaseT(a, b);
}

// ---------------------------------------------------------------------------
// Joining and inserting

template <typename C, typename O>
SVRESULT StringOperations<C, O>::Append(C c)
{
    const C text[2] = {c, C(0)};
    return Insert(Self().GetLength(), text, 1);
}

template <typename C, typename O>
SVRESULT StringOperations<C, O>::Insert(uint32_t index, const String& text)
{
    String& self = Self();
    const uint32_t length = self.GetLength();
    if (index > length)
        return E_INVALIDARG;
    if (index == length)
    {
        self += text;
    }
    else if (index == 0)
    {
        String joined = text + self;
        self = joined;
    }
    else
    {
        String joined = Left(index);
        joined += text;
        joined += Mid(static_cast<int32_t>(index));
        self = joined;
    }
    return S_OK;
}

template <typename C, typename O>
SVRESULT StringOperations<C, O>::Insert(uint32_t index, const C* text, uint32_t max)
{
    if (index > Self().GetLength())
        return E_INVALIDARG;
    return Insert(index, String(text, max));
}

template <typename C, typename O>
SVRESULT StringOperations<C, O>::Insert(uint32_t index, const O* text, uint32_t max)
{
    if (index > Self().GetLength())
        return E_INVALIDARG;
    return Insert(index, String(text, max));
}

// ---------------------------------------------------------------------------
// Substrings

template <typename C, typename O>
StringT<C, O> StringOperations<C, O>::Mid(int32_t start, uint32_t count) const
{
    const String& self = Self();
    const int64_t length = self.GetLength();
    int64_t first = start;
    int64_t n = count;
    if (first < 0)
    {
        first += length;
        if (first < 0)
        {
            // The part of the window before the text is taken off the count.
            n += first;
            first = 0;
            if (n <= 0)
                return String();
        }
    }
    if (first >= length || n == 0)
        return String();
    if (first + n > length)
        n = length - first;
    if (first == 0 && n == length)
        return self;
    return String(self.GetData() + first, static_cast<uint32_t>(n));
}

template <typename C, typename O>
StringT<C, O> StringOperations<C, O>::Mid(int32_t start) const
{
    const int64_t count = static_cast<int64_t>(Self().GetLength()) - start;
    if (count <= 0)
        return String();
    return Mid(start, static_cast<uint32_t>(std::min<int64_t>(count, UINT32_MAX)));
}

template <typename C, typename O>
StringT<C, O> StringOperations<C, O>::Left(uint32_t n) const
{
    return Mid(0, n);
}

template <typename C, typename O>
StringT<C, O> StringOperations<C, O>::Right(uint32_t n) const
{
    const uint32_t length = Self().GetLength();
    if (n >= length)
        return n == 0 ? String() : Self();
    return Mid(static_cast<int32_t>(length - n), n);
}

// ---------------------------------------------------------------------------
// Searching

template <typename C, typename O>
int32_t StringOperations<C, O>::Find(const String& text) const
{
    return Find(text, 0);
}

template <typename C, typename O>
int32_t StringOperations<C, O>::Find(const String& text, int32_t start) const
{
    const String& self = Self();
    const uint32_t length = self.GetLength();
    const uint32_t from = start < 0 ? 0u : static_cast<uint32_t>(start);
    const uint32_t textLength = text.GetLength();
    if (textLength == 0)
        return static_cast<int32_t>(from);
    if (from >= length || textLength > length - from)
        return -1;
    const C* begin = self.GetData();
    const C* end = begin + length;
    const C* needle = text.GetData();
    const C* found = std::search(begin + from, end, needle, needle + textLength);
    return found == end ? -1 : static_cast<int32_t>(found - begin);
}

template <typename C, typename O>
int32_t StringOperations<C, O>::Find(char c, int32_t start) const
{
    const String& self = Self();
    const uint32_t from = start < 0 ? 0u : static_cast<uint32_t>(start);
    const C unit = SearchCharacter<C>(c);
    if (unit == C(0))
        return static_cast<int32_t>(from);
    const uint32_t length = self.GetLength();
    const C* data = self.GetData();
    for (uint32_t i = from; i < length; ++i)
        if (data[i] == unit)
            return static_cast<int32_t>(i);
    return -1;
}

template <typename C, typename O>
int32_t StringOperations<C, O>::ReverseFind(char c) const
{
    const String& self = Self();
    const uint32_t length = self.GetLength();
    const C unit = SearchCharacter<C>(c);
    if (unit == C(0))
        return static_cast<int32_t>(length);
    const C* data = self.GetData();
    for (uint32_t i = length; i > 0; --i)
        if (data[i - 1] == unit)
            return static_cast<int32_t>(i - 1);
    return -1;
}

// ---------------------------------------------------------------------------
// Comparing

template <typename C, typename O>
bool StringOperations<C, O>::Equals(const String& a, const String& b)
{
    if (a.GetData() == b.GetData())
        return true;
    return Equals(a, b.GetData());
}

template <typename C, typename O>
bool StringOperations<C, O>::Equals(const String& a, const C* b)
{
    if (b == nullptr || b[0] == C(0))
        return a.IsEmpty();
    if (a.IsEmpty())
        return false;
    const C* p = a.GetData();
    for (;; ++p, ++b)
    {
        if (*p != *b)
            return false;
        if (*p == C(0))
            return true;
    }
}

template <typename C, typename O>
bool StringOperations<C, O>::Equals(const String& a, const O* b)
{
    const String converted(b);
    return Equals(a, converted);
}

template <typename C, typename O>
bool StringOperations<C, O>::Less(const String& a, const String& b)
{
    if (a.GetData() == b.GetData())
        return false;
    const C* p = a.GetData();
    const C* q = b.GetData();
    for (;; ++p, ++q)
    {
        const uint32_t x = Unit(*p);
        const uint32_t y = Unit(*q);
        if (x != y)
            return x < y; // the terminator (0) sorts a prefix first
        if (x == 0)
            return false;
    }
}

// ---------------------------------------------------------------------------
// Case, trimming, splitting, replacing

template <typename C, typename O>
StringT<C, O> StringOperations<C, O>::ToUpper() const
{
    const String& self = Self();
    const C* data = self.GetData();
    return BuildString<C, O>(self.GetLength(), [&](C* p) {
        for (uint32_t i = 0, n = self.GetLength(); i < n; ++i)
            p[i] = ToUpperAscii(data[i]);
    });
}

template <typename C, typename O>
StringT<C, O> StringOperations<C, O>::ToLower() const
{
    const String& self = Self();
    const C* data = self.GetData();
    return BuildString<C, O>(self.GetLength(), [&](C* p) {
        for (uint32_t i = 0, n = self.GetLength(); i < n; ++i)
            p[i] = ToLowerAscii(data[i]);
    });
}

namespace
{
template <typename C, typename O>
StringT<C, O> TrimLeftOf(const StringT<C, O>& text, const C* set, uint32_t setLength)
{
    const uint32_t length = text.GetLength();
    const C* data = text.GetData();
    uint32_t first = 0;
    while (first < length && InSet(data[first], set, setLength))
        ++first;
    if (first == 0)
        return text;
    return text.Mid(static_cast<int32_t>(first));
}

template <typename C, typename O>
StringT<C, O> TrimRightOf(const StringT<C, O>& text, const C* set, uint32_t setLength)
{
    const uint32_t length = text.GetLength();
    const C* data = text.GetData();
    uint32_t end = length;
    while (end > 0 && InSet(data[end - 1], set, setLength))
        --end;
    if (end == length)
        return text;
    return text.Left(end);
}

constexpr uint32_t kDefaultTrimSetLength = 4;
} // namespace

template <typename C, typename O>
StringT<C, O> StringOperations<C, O>::TrimLeft() const
{
    return TrimLeftOf(Self(), DefaultTrimSet<C>(), kDefaultTrimSetLength);
}

template <typename C, typename O>
StringT<C, O> StringOperations<C, O>::TrimLeft(const String& set) const
{
    return TrimLeftOf(Self(), set.GetData(), set.GetLength());
}

template <typename C, typename O>
StringT<C, O> StringOperations<C, O>::TrimRight() const
{
    return TrimRightOf(Self(), DefaultTrimSet<C>(), kDefaultTrimSetLength);
}

template <typename C, typename O>
StringT<C, O> StringOperations<C, O>::TrimRight(const String& set) const
{
    return TrimRightOf(Self(), set.GetData(), set.GetLength());
}

template <typename C, typename O>
StringT<C, O> StringOperations<C, O>::Trim() const
{
    return TrimLeft().TrimRight();
}

template <typename C, typename O>
int StringOperations<C, O>::Split(IIterableModifiable<String>& out, const String& separators, int) const
{
    const String& self = Self();
    const uint32_t length = self.GetLength();
    const C* data = self.GetData();
    const C* seps = separators.GetData();
    const uint32_t sepCount = separators.GetLength();

    bool anySeparator = false;
    for (uint32_t i = 0; i < length && !anySeparator; ++i)
        anySeparator = InSet(data[i], seps, sepCount);
    if (!anySeparator)
    {
        out.SetCount(1);
        out.GetItem(0) = self;
        return out.GetCount();
    }

    out.RemoveAll();
    uint32_t position = 0;
    while (position < length)
    {
        uint32_t k = 0;
        while (position + k < length && !InSet(data[position + k], seps, sepCount))
            ++k;
        out.AddItem(k > 0 ? String(data + position, k) : String());
        position = position + k < length ? position + k + 1 : length;
    }
    return out.GetCount();
}

template <typename C, typename O>
StringT<C, O>& StringOperations<C, O>::ReplaceAny(const C* set, C replacement)
{
    String& self = Self();
    if (replacement == C(0))
        return self;
    const uint32_t setLength = TextLength(set);
    const uint32_t length = self.GetLength();
    const C* data = self.GetData();
    bool any = false;
    for (uint32_t i = 0; i < length && !any; ++i)
        any = InSet(data[i], set, setLength);
    if (!any)
        return self;
    std::basic_string<C> copy(data, length);
    for (C& c : copy)
        if (InSet(c, set, setLength))
            c = replacement;
    self.Assign(copy.c_str(), static_cast<uint32_t>(copy.size()));
    return self;
}

// ---------------------------------------------------------------------------
// Text from numbers, numbers from text

template <typename C, typename O>
StringT<C, O> StringOperations<C, O>::Format(const C* format, ...)
{
    va_list args;
    va_start(args, format);
    String result = FormatV(format, args);
    va_end(args);
    return result;
}

template <typename C, typename O>
StringT<C, O> StringOperations<C, O>::FormatV(const C* format, va_list args)
{
    C buffer[kMaxFormattedLength + 1];
    const uint32_t length = FormatText(buffer, kMaxFormattedLength + 1, format, args);
    return String(buffer, length);
}

namespace
{
// Decimal text of a magnitude, with a sign and a point before the last
// decimals digits (zeros in front when there are fewer digits).
template <typename C, typename O>
StringT<C, O> DecimalText(uint64_t magnitude, bool negative, int32_t decimals)
{
    char digits[24];
    const auto result = std::to_chars(digits, digits + sizeof digits, magnitude);
    const uint32_t digitCount = static_cast<uint32_t>(result.ptr - digits);
    const uint32_t places = decimals > 0 ? static_cast<uint32_t>(std::min<int32_t>(decimals, 1 << 16)) : 0;
    const uint32_t shown = places > digitCount ? places : digitCount;
    const uint32_t length = (negative ? 1 : 0) + shown + (places > 0 ? 1 : 0);
    return BuildString<C, O>(length, [&](C* p) {
        if (negative)
            *p++ = C('-');
        for (uint32_t i = 0; i < shown; ++i)
        {
            if (places > 0 && i == shown - places)
                *p++ = C('.');
            *p++ = i < shown - digitCount ? C('0') : C(digits[i - (shown - digitCount)]);
        }
    });
}
} // namespace

template <typename C, typename O>
StringT<C, O> StringOperations<C, O>::FromInt(int32_t value, int32_t decimals)
{
    const bool negative = value < 0;
    const uint64_t magnitude = negative ? static_cast<uint64_t>(-static_cast<int64_t>(value))
                                        : static_cast<uint64_t>(value);
    return DecimalText<C, O>(magnitude, negative, decimals);
}

template <typename C, typename O>
StringT<C, O> StringOperations<C, O>::FromInt(uint32_t value, int32_t decimals)
{
    return DecimalText<C, O>(value, false, decimals);
}

template <typename C, typename O>
StringT<C, O> StringOperations<C, O>::FromDouble(double value, int32_t precision)
{
    static const C plain[] = {C('%'), C('l'), C('f'), C(0)};
    if (precision < 0)
        return Format(plain, value);
    static const C withPrecision[] = {C('%'), C('.'), C('*'), C('l'), C('f'), C(0)};
    return Format(withPrecision, static_cast<int>(precision), value);
}

template <typename C, typename O>
int32_t StringOperations<C, O>::ToInt() const
{
    return ParseLeadingInt32(Self().GetData());
}

template <typename C, typename O>
double StringOperations<C, O>::ToDouble() const
{
    return ParseLeadingDouble(Self().GetData());
}

template <typename C, typename O>
StringT<C, O> StringOperations<C, O>::Copy() const
{
    return Self();
}

template class StringOperations<char16_t, char>;
template class StringOperations<char, char16_t>;

} // namespace SV
