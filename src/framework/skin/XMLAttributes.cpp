#include "framework/skin/XMLAttributes.h"

#include "framework/objectbase/StringOperations.h"

#include <algorithm>
#include <cstring>
#include <iterator>

namespace SV
{

namespace
{

const char* const kNoPairs[] = {nullptr};

bool IsDigit(char c)
{
    return static_cast<unsigned char>(c) - unsigned('0') <= 9u;
}

// Powers of ten that a double holds exactly.
constexpr double kPowersOfTen[] = {1e0, 1e1, 1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                   1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};

// Whether the NUL-terminated candidate is exactly name (which may hold any
// bytes; one with a NUL in it matches nothing).
bool NameEquals(const char* candidate, std::string_view name)
{
    for (size_t j = 0; j < name.size(); ++j)
    {
        const char c = candidate[j];
        if (c == '\0' || c != name[j])
            return false;
    }
    return candidate[name.size()] == '\0';
}

} // namespace

XMLAttributes::XMLAttributes(const char* const* pairs) : mPairs(pairs != nullptr ? pairs : kNoPairs)
{
    while (mPairs[2 * mCount] != nullptr)
        ++mCount;
}

bool XMLAttributes::Indexed() const
{
    if (mMask != 0)
        return true;
    if (mCount <= kPlainSearch)
        return false;

    const int indexed = std::min(mCount, kIndexed);
    uint32_t slots = 16;
    while (slots < uint32_t(2 * indexed))
        slots *= 2;
    mMask = slots - 1;
    std::memset(mSlot, 0, slots);
    for (int i = 0; i < indexed; ++i)
    {
        const char* name = mPairs[2 * i];
        const size_t length = std::strlen(name);
        mNameLength[i] = uint32_t(length);
        // Linear probing: of two equal names the first one comes first on
        // the probe path, so it is the one found.
        uint32_t slot = Hash(name, length) & mMask;
        while (mSlot[slot] != 0)
            slot = (slot + 1) & mMask;
        mSlot[slot] = uint8_t(i + 1);
    }
    return true;
}

const char* XMLAttributes::Find(std::string_view name) const
{
    if (!Indexed())
        return FindUnindexed(name, 0);
    for (uint32_t slot = Hash(name.data(), name.size()) & mMask; mSlot[slot] != 0; slot = (slot + 1) & mMask)
    {
        const int i = mSlot[slot] - 1;
        if (mNameLength[i] == name.size() && std::memcmp(mPairs[2 * i], name.data(), name.size()) == 0)
            return mPairs[2 * i + 1];
    }
    return mCount > kIndexed ? FindUnindexed(name, kIndexed) : nullptr;
}

const char* XMLAttributes::Find(const Name& name) const
{
    if (!Indexed())
        return FindUnindexed(name.text, 0);
    for (uint32_t slot = name.hash & mMask; mSlot[slot] != 0; slot = (slot + 1) & mMask)
    {
        const int i = mSlot[slot] - 1;
        if (mNameLength[i] == name.text.size() &&
            std::memcmp(mPairs[2 * i], name.text.data(), name.text.size()) == 0)
            return mPairs[2 * i + 1];
    }
    return mCount > kIndexed ? FindUnindexed(name.text, kIndexed) : nullptr;
}

const char* XMLAttributes::FindUnindexed(std::string_view name, int from) const
{
    for (int i = from; i < mCount; ++i)
    {
        if (NameEquals(mPairs[2 * i], name))
            return mPairs[2 * i + 1];
    }
    return nullptr;
}

std::map<WideString, WideString> XMLAttributes::ToMap() const
{
    std::map<WideString, WideString> result;
    for (int i = 0; i < mCount; ++i)
        result.emplace(Widen(GetName(i)), Widen(GetValue(i)));
    return result;
}

WideString XMLAttributes::Widen(const char* text)
{
    // Attribute values are mostly short ASCII: those are widened here, byte
    // for unit; anything else goes through the full conversion.
    char16_t units[128];
    if (text == nullptr)
        return WideString();
    size_t length = 0;
    for (;; ++length)
    {
        const unsigned char c = static_cast<unsigned char>(text[length]);
        if (c == 0)
            break;
        if (c >= 0x80 || length == std::size(units))
            return WideString(text);
        units[length] = char16_t(c);
    }
    return WideString(units, uint32_t(length));
}

WideString XMLValueCache::Get(const char* text)
{
    if (text == nullptr)
        return WideString();
    const std::string_view value(text);
    if (value.size() > kMaxLength)
        return XMLAttributes::Widen(text);
    const auto found = mValues.find(value);
    if (found != mValues.end())
        return found->second;
    WideString wide = XMLAttributes::Widen(text);
    if (mValues.size() < kMaxEntries)
        mValues.emplace(std::string(value), wide);
    return wide;
}

int32_t XMLAttributes::ParseInt32(const char* text)
{
    // An optional minus and one to nine digits, nothing else: the value
    // cannot overflow and is what the full reader gives.
    if (text != nullptr)
    {
        const bool negative = text[0] == '-';
        const char* digits = negative ? text + 1 : text;
        int32_t value = 0;
        int count = 0;
        while (count < 9 && IsDigit(digits[count]))
        {
            value = value * 10 + (digits[count] - '0');
            ++count;
        }
        if (count > 0 && digits[count] == '\0')
            return negative ? -value : value;
    }
    return ParseLeadingInt32(text);
}

double XMLAttributes::ParseDouble(const char* text)
{
    // An optional minus, digits, and optionally a point and more digits,
    // fifteen digits in all at most, nothing else: the digits as an integer
    // and the power of ten are both exact doubles, so their quotient is the
    // correctly rounded value, as the full reader gives it.
    if (text != nullptr)
    {
        const bool negative = text[0] == '-';
        const char* p = negative ? text + 1 : text;
        uint64_t mantissa = 0;
        int digits = 0;
        int fractionDigits = 0;
        while (IsDigit(*p) && digits < 15)
        {
            mantissa = mantissa * 10 + uint64_t(*p++ - '0');
            ++digits;
        }
        bool plain = digits > 0;
        if (plain && *p == '.')
        {
            ++p;
            while (IsDigit(*p) && digits < 15)
            {
                mantissa = mantissa * 10 + uint64_t(*p++ - '0');
                ++digits;
                ++fractionDigits;
            }
            plain = fractionDigits > 0;
        }
        if (plain && *p == '\0')
        {
            const double value = double(mantissa) / kPowersOfTen[fractionDigits];
            return negative ? -value : value;
        }
    }
    return ParseLeadingDouble(text);
}

} // namespace SV
