#include "framework/skin/XMLAttributes.h"

#include <cstring>

namespace SV
{

namespace
{
const char* const kNoPairs[] = {nullptr};
}

XMLAttributes::XMLAttributes(const char* const* pairs) : mPairs(pairs != nullptr ? pairs : kNoPairs)
{
    while (mPairs[2 * mCount] != nullptr)
    {
        if (mCount < kIndexed)
        {
            const size_t length = std::strlen(mPairs[2 * mCount]);
            mNameLength[mCount] = length < 0xFFFF ? uint16_t(length) : uint16_t(0xFFFF);
        }
        ++mCount;
    }
}

const char* XMLAttributes::Find(std::string_view name) const
{
    // Readers mostly ask for attributes in the order the document writes
    // them, so the search starts after the attribute found last.
    const int start = mNext < mCount ? mNext : 0;
    for (int k = 0; k < mCount; ++k)
    {
        int i = start + k;
        if (i >= mCount)
            i -= mCount;
        const char* candidate = mPairs[2 * i];
        // Indexed names shorter than 0xFFFF bytes have their length at hand;
        // the others are measured here.
        const bool known = i < kIndexed && mNameLength[i] != 0xFFFF;
        const size_t length = known ? mNameLength[i] : std::strlen(candidate);
        if (length == name.size() && std::memcmp(candidate, name.data(), name.size()) == 0)
        {
            mNext = i + 1;
            return mPairs[2 * i + 1];
        }
    }
    return nullptr;
}

std::map<WideString, WideString> XMLAttributes::ToMap() const
{
    std::map<WideString, WideString> result;
    for (int i = 0; i < mCount; ++i)
        result.emplace(WideString(GetName(i)), WideString(GetValue(i)));
    return result;
}

} // namespace SV
