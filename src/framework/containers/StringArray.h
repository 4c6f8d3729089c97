// StringArrayT<CharT, OtherCharT>: an Array of strings with three searches.
//
//   StringArray        StringArrayT<char16_t, char>, the wide form in use
//   NarrowStringArray  StringArrayT<char, char16_t>
//
// Items are StringT values, which share their character buffer when copied.
// The searches never fail: a start at or past the count (a negative start
// too) and an empty array give -1.  Case-insensitive comparison folds the
// ASCII letters only.
//
// The reference-counted form is LWrapper<StringArray> (RefCountedObject.h).
#pragma once

#include "framework/objectbase/Array.h"
#include "framework/objectbase/String.h"

#include <cstddef>
#include <string>
#include <string_view>

namespace SV
{

namespace Detail
{
// True when the two NUL-terminated texts are equal with the ASCII letters
// folded.
template <typename CharT>
bool EqualNoCaseAscii(const CharT* a, const CharT* b)
{
    for (;; ++a, ++b)
    {
        if (ToLowerAscii(*a) != ToLowerAscii(*b))
            return false;
        if (*a == CharT(0))
            return true;
    }
}
} // namespace Detail

template <typename CharT, typename OtherCharT>
class StringArrayT : public Array<StringT<CharT, OtherCharT>>
{
    using Base = Array<StringT<CharT, OtherCharT>>;

public:
    using String = StringT<CharT, OtherCharT>;

    using Base::Base;

    // The first index from start whose item is text: the same buffer, or the
    // same characters (caseSensitive) or the same characters with the ASCII
    // letters folded (not caseSensitive).  -1 when none is.
    int Find(const String& text, bool caseSensitive, int start) const
    {
        const int count = this->GetCount();
        if (count <= 0 || static_cast<unsigned>(start) >= static_cast<unsigned>(count))
            return -1;
        const CharT* wanted = text.GetData();
        const std::basic_string_view<CharT> wantedView(wanted, text.GetLength());
        const String* items = this->GetData();
        for (int i = start; i < count; ++i)
        {
            const CharT* data = items[i].GetData();
            if (data == wanted)
                return i;
            if (caseSensitive)
            {
                if (std::basic_string_view<CharT>(data, items[i].GetLength()) == wantedView)
                    return i;
            }
            else if (Detail::EqualNoCaseAscii(data, wanted))
            {
                return i;
            }
        }
        return -1;
    }

    // Searching from the last item down, the index of the item whose
    // characters lie at exactly that address (identity, not text); -1 when
    // none does.
    int FindData(const CharT* characters) const
    {
        const String* items = this->GetData();
        for (int i = this->GetCount() - 1; i >= 0; --i)
        {
            if (items[i].GetData() == characters)
                return i;
        }
        return -1;
    }

    // The first index from start whose item contains text (an empty text is
    // contained in every item); with caseSensitive false both sides have
    // their ASCII letters folded.  -1 when none does.
    int FindSubstring(const String& text, bool caseSensitive, int start) const
    {
        const int count = this->GetCount();
        if (count <= 0 || static_cast<unsigned>(start) >= static_cast<unsigned>(count))
            return -1;
        std::basic_string<CharT> wanted(text.GetData(), text.GetLength());
        if (!caseSensitive)
            FoldInPlace(wanted);
        const String* items = this->GetData();
        std::basic_string<CharT> folded;
        for (int i = start; i < count; ++i)
        {
            std::basic_string_view<CharT> item(items[i].GetData(), items[i].GetLength());
            if (!caseSensitive)
            {
                folded.assign(item);
                FoldInPlace(folded);
                item = folded;
            }
            if (item.find(wanted) != std::basic_string_view<CharT>::npos)
                return i;
        }
        return -1;
    }

private:
    static void FoldInPlace(std::basic_string<CharT>& text)
    {
        for (CharT& c : text)
            c = ToLowerAscii(c);
    }
};

using StringArray = StringArrayT<char16_t, char>;
using NarrowStringArray = StringArrayT<char, char16_t>;

} // namespace SV
