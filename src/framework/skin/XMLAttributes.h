// The attributes of one XML element as Expat hands them over: name/value
// pairs of UTF-8 text, valid only while the element's start handler runs.
//
// Lookups compare names exactly (byte for byte, so case-sensitively); when a
// name occurs more than once, the first pair of that name is found.  Values
// are converted only when asked for, so an element with many attributes of
// which few are read costs little.  An element with more than a handful of
// attributes gets a small hash index of its names on its first lookup, so
// each lookup costs about one comparison whatever the order the document
// writes them in.  A reader that takes many names from one element passes
// over its attributes once instead (XMLNameSet::Collect).
#pragma once

#include "framework/objectbase/String.h"

#include <algorithm>
#include <array>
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
        constexpr Name() noexcept = default;
        constexpr explicit Name(std::string_view name) noexcept
            : text(name), hash(Hash(name.data(), name.size()))
        {
        }
        std::string_view text;
        uint32_t hash = 0;
    };

    // The hash of Name, for any text: cheap, from its length and its first
    // and last eight bytes.
    static uint32_t HashText(std::string_view text) noexcept { return Hash(text.data(), text.size()); }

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
    // Builds the index of an element with more than kPlainSearch
    // attributes; false for a smaller one.
    bool Indexed() const;

    template <size_t N>
    friend class XMLNameSet;

    const char* const* mPairs;
    int mCount = 0;
    // Indexed attributes, built on the first lookup: the slot mask (0: no
    // index yet), per slot the attribute's index + 1 (0 for a free slot),
    // and each name's length.
    mutable uint32_t mMask = 0;
    mutable uint8_t mSlot[kSlots];
    mutable uint32_t mNameLength[kIndexed];
};

// A fixed set of attribute names, hashed while compiling, that a reader
// takes from an element in one pass over its attributes: each attribute
// costs one hash and about one comparison, each name read after it an
// array access.
template <size_t N>
class XMLNameSet
{
    static_assert(N > 0 && N < 255, "a slot holds a name's index + 1 in a byte");

public:
    // The names, distinct; their position is their index.  An empty name
    // holds a place and is never looked for.
    constexpr explicit XMLNameSet(const std::array<std::string_view, N>& names)
    {
        for (size_t i = 0; i < N; ++i)
        {
            if (names[i].empty())
                continue;
            mNames[i] = XMLAttributes::Name(names[i]);
            uint32_t slot = mNames[i].hash & kMask;
            while (mSlot[slot] != 0)
                slot = (slot + 1) & kMask;
            mSlot[slot] = uint8_t(i + 1);
        }
    }

    // values[i] (N of them): the UTF-8 value of the first attribute named
    // as name i, or null when there is none (what XMLAttributes::Find gives
    // for it).
    void Collect(const XMLAttributes& attributes, const char** values) const
    {
        std::fill(values, values + N, nullptr);
        for (int a = 0; a < attributes.GetCount(); ++a)
        {
            const char* name = attributes.GetName(a);
            const size_t length = std::strlen(name);
            for (uint32_t slot = XMLAttributes::Hash(name, length) & kMask; mSlot[slot] != 0;
                 slot = (slot + 1) & kMask)
            {
                const size_t i = mSlot[slot] - 1u;
                if (SameText(mNames[i].text, name, length))
                {
                    if (values[i] == nullptr)
                        values[i] = attributes.GetValue(a);
                    break;
                }
            }
        }
    }

private:
    // Whether name (length bytes) is known: compared by words, as the hash
    // reads them, the middle of a long name byte by byte.
    static bool SameText(std::string_view known, const char* name, size_t length)
    {
        if (known.size() != length)
            return false;
        const char* text = known.data();
        if (length >= 8)
        {
            if (XMLAttributes::Bytes(text, 8) != XMLAttributes::Bytes(name, 8) ||
                XMLAttributes::Bytes(text + length - 8, 8) != XMLAttributes::Bytes(name + length - 8, 8))
                return false;
            for (size_t i = 8; i + 8 < length; ++i)
            {
                if (text[i] != name[i])
                    return false;
            }
            return true;
        }
        if (length >= 4)
            return XMLAttributes::Bytes(text, 4) == XMLAttributes::Bytes(name, 4) &&
                   XMLAttributes::Bytes(text + length - 4, 4) == XMLAttributes::Bytes(name + length - 4, 4);
        for (size_t i = 0; i < length; ++i)
        {
            if (text[i] != name[i])
                return false;
        }
        return true;
    }

    // At most a quarter of the slots taken: short probe runs.
    static constexpr uint32_t kSlots = std::bit_ceil(uint32_t(4 * N));
    static constexpr uint32_t kMask = kSlots - 1;

    std::array<XMLAttributes::Name, N> mNames{};
    std::array<uint8_t, kSlots> mSlot{};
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
        size_t operator()(std::string_view text) const noexcept { return XMLAttributes::HashText(text); }
    };
    std::unordered_map<std::string, WideString, Hash, std::equal_to<>> mValues;
};

} // namespace SV
