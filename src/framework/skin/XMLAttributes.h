// The attributes of one XML element as Expat hands them over: name/value
// pairs of UTF-8 text, valid only while the element's start handler runs.
//
// Lookups compare names exactly (byte for byte, so case-sensitively); when a
// name occurs more than once, the first pair of that name is found.  Values
// are converted only when asked for, so an element with many attributes of
// which few are read costs little.  An element with more than a handful of
// attributes gets a small hash index of its names, so each lookup costs
// about one comparison whatever the order the document writes them in.
#pragma once

#include "framework/objectbase/String.h"

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <type_traits>
#include <unordered_map>

namespace SV
{

class XMLAttributes
{
public:
    // Up to this many attributes are indexed; any further ones are still
    // found, by a plain comparison.
    static constexpr int kIndexed = 64;

    // pairs: name, value, name, value, ..., null (as Expat gives them); null
    // for no attributes.
    explicit XMLAttributes(const char* const* pairs = nullptr);

    XMLAttributes(const XMLAttributes&) = delete;
    XMLAttributes& operator=(const XMLAttributes&) = delete;

    int GetCount() const noexcept { return mCount; }
    const char* GetName(int index) const { return mPairs[2 * index]; }
    const char* GetValue(int index) const { return mPairs[2 * index + 1]; }

    // An attribute name with its hash, worked out once: the names a reader
    // looks for are constants.
    struct Name
    {
        constexpr explicit Name(std::string_view name) noexcept
            : text(name), hash(Hash(name.data(), name.size()))
        {
        }
        std::string_view text;
        uint32_t hash;
    };

    // The UTF-8 value of the attribute of that name, or null.
    const char* Find(std::string_view name) const;
    const char* Find(const Name& name) const;

    // Every pair converted to wide text, ordered by name.
    std::map<WideString, WideString> ToMap() const;

    // UTF-8 text as wide text, exactly as WideString (const char*) converts
    // it (ill-formed sequences become U+FFFD), without its detour for text
    // that is plain ASCII.
    static WideString Widen(const char* text);
    // A value read as ParseLeadingInt32 and ParseLeadingDouble read it, with
    // a short way for plain numbers ("-12", "0.25").
    static int32_t ParseInt32(const char* text);
    static double ParseDouble(const char* text);

private:
    // Elements with at most this many attributes are searched in order.
    static constexpr int kPlainSearch = 6;
    // Slots of the index: a power of two, at least twice kIndexed.
    static constexpr int kSlots = 2 * kIndexed;

    // The first and the last up to eight bytes, mixed by a multiplication
    // whose upper half depends on every bit of its input.
    static constexpr uint32_t Hash(const char* name, size_t length) noexcept
    {
        uint64_t head = 0;
        uint64_t tail = 0;
        if (length >= 4)
        {
            const size_t width = length >= 8 ? 8 : 4;
            head = Bytes(name, width);
            tail = Bytes(name + length - width, width);
        }
        else
        {
            for (size_t i = 0; i < length; ++i)
                head = head << 8 | uint8_t(name[i]);
        }
        const uint64_t mixed = ((head + length) ^ (tail * 0xC2B2AE3D27D4EB4FULL)) * 0x9E3779B97F4A7C15ULL;
        return uint32_t(mixed >> 32);
    }
    // width (4 or 8) bytes read as a little-endian number.
    static constexpr uint64_t Bytes(const char* text, size_t width) noexcept
    {
        if (!std::is_constant_evaluated() && std::endian::native == std::endian::little)
        {
            if (width == 8)
            {
                uint64_t value = 0;
                std::memcpy(&value, text, 8);
                return value;
            }
            uint32_t value = 0;
            std::memcpy(&value, text, 4);
            return value;
        }
        uint64_t value = 0;
        for (size_t i = 0; i < width; ++i)
            value |= uint64_t(uint8_t(text[i])) << (8 * i);
        return value;
    }
    const char* FindUnindexed(std::string_view name, int from) const;

    const char* const* mPairs;
    int mCount = 0;
    // Indexed attributes: the slot mask (0: no index), per slot the
    // attribute's index + 1 (0 for a free slot), and each name's length.
    uint32_t mMask = 0;
    uint8_t mSlot[kSlots];
    uint32_t mNameLength[kIndexed];
};

// Wide copies of UTF-8 values that recur in a document, such as class names:
// the first request for a value converts it, later ones share that copy
// (wide strings share their text until one of them is changed).  Long values
// and values met after the cache is full are converted each time.
class XMLValueCache
{
public:
    static constexpr size_t kMaxLength = 64;
    static constexpr size_t kMaxEntries = 4096;

    // XMLAttributes::Widen (text).
    WideString Get(const char* text);
    void Clear() noexcept { mValues.clear(); }

private:
    struct Hash
    {
        using is_transparent = void;
        size_t operator()(std::string_view text) const noexcept { return std::hash<std::string_view>{}(text); }
    };
    std::unordered_map<std::string, WideString, Hash, std::equal_to<>> mValues;
};

} // namespace SV
