// VariantEx text parsing and text forms over arbitrary input: the input as a
// String value (every conversion, checked against each other and against the
// C library's strtod in the "C" locale), as wide text, and as packed-list
// bytes shown as text.
#include "framework/objectbase/Array.h"
#include "framework/objectbase/StringOperations.h"
#include "framework/objectbase/VariantEx.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

using namespace SV;

namespace
{

void Check(bool condition)
{
    if (!condition)
        std::abort();
}

// True when text's numeric prefix can only be decimal (strtod would also
// take hexadecimal, "inf" and "nan").
bool PlainDecimal(const std::string& text)
{
    for (char c : text)
        if (c == 'x' || c == 'X' || c == 'i' || c == 'I' || c == 'n' || c == 'N' || c == 'p' || c == 'P')
            return false;
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > (1u << 16))
        return 0;
    const std::string text(reinterpret_cast<const char*>(data), size);

    VariantEx value;
    value.SetString(text.c_str());
    const int64_t wide = value.ToInt64();
    const int32_t narrow = value.ToInt32();
    if (wide >= INT32_MIN && wide <= INT32_MAX)
        Check(narrow == static_cast<int32_t>(wide));
    else
        Check(narrow == (wide < 0 ? INT32_MIN : INT32_MAX));
    Check(value.ToUInt32() == static_cast<uint32_t>(wide));
    Check(value.ToInt16() == static_cast<int16_t>(narrow));
    Check(value.ToUInt8() == static_cast<uint8_t>(narrow));
    const double d = value.ToDouble();
    value.ToFloat();
    value.ToBool();
    const std::string prefix = text.substr(0, std::strlen(text.c_str()));
    if (PlainDecimal(prefix))
        Check(d == std::strtod(prefix.c_str(), nullptr));

    const WideString converted(prefix.c_str());
    Check(converted.ToInt() == narrow);
    Check(converted.ToDouble() == d || (d != d && converted.ToDouble() != converted.ToDouble()));
    Check(value.ToString().GetLength() == converted.GetLength());

    VariantEx list;
    list.SetValue(VariantType::List, size != 0 ? data : nullptr, static_cast<uint32_t>(size));
    list.ToString();
    Array<VariantEx> entries;
    Check(VariantEx::ToArray(list, entries) == 0);
    Check(static_cast<uint32_t>(entries.GetCount()) == list.GetCount());
    for (int i = 0; i < entries.GetCount() && i < 16; ++i)
        entries.GetItem(static_cast<unsigned>(i)).ToString(i);
    return 0;
}
