// The attributes of one XML element as Expat hands them over: name/value
// pairs of UTF-8 text, valid only while the element's start handler runs.
//
// Lookups compare names exactly (byte for byte, so case-sensitively).  Values
// are converted only when asked for, so an element with many attributes of
// which few are read costs little.
#pragma once

#include "framework/objectbase/String.h"

#include <cstdint>
#include <map>
#include <string_view>

namespace SV
{

class XMLAttributes
{
public:
    // Up to this many attributes are indexed with their name lengths; any
    // further ones are still found, by a plain comparison.
    static constexpr int kIndexed = 64;

    // pairs: name, value, name, value, ..., null (as Expat gives them); null
    // for no attributes.
    explicit XMLAttributes(const char* const* pairs = nullptr);

    XMLAttributes(const XMLAttributes&) = delete;
    XMLAttributes& operator=(const XMLAttributes&) = delete;

    int GetCount() const noexcept { return mCount; }
    const char* GetName(int index) const { return mPairs[2 * index]; }
    const char* GetValue(int index) const { return mPairs[2 * index + 1]; }

    // The UTF-8 value of the attribute of that name, or null.
    const char* Find(std::string_view name) const;

    // Every pair converted to wide text, ordered by name.
    std::map<WideString, WideString> ToMap() const;

private:
    const char* const* mPairs;
    int mCount = 0;
    mutable int mNext = 0;
    uint16_t mNameLength[kIndexed];
};

} // namespace SV
