/*
 * Keeps a tagged value's owned bytes in a reference-counted buffer and turns values into numbers,
 * booleans and readable text. Variant's setters reach the storage overrides through the virtual
 * table, so for a value with bytes mBuffer and the base's data pointer describe the same storage
 * and must change together. String conversions share one bounded text parser, while other types
 * fall back to Variant. Text is built by a recursive writer that appends to one UTF-16 string and
 * unpacks each list level into an array of copies.
 */
#include "framework/objectbase/VariantEx.h"

#include "framework/objectbase/Array.h"
#include "framework/objectbase/PackedVariantList.h"
#include "framework/objectbase/StringOperations.h"

#include <cstring>
#include <functional>
#include <string>

namespace SV
{

namespace
{

using WideText = StringT<char16_t, char>;

// Widens through unsigned char, so byte 0xE9 becomes 0x00E9; a signed char would be extended to
// 0xFFE9.
void AppendAscii(std::u16string& out, const char* text)
{
    while (*text != '\0')
        out.push_back(static_cast<char16_t>(static_cast<unsigned char>(*text++)));
}

// Appends printf-style text (locale-free, StringOperations.h).
void AppendFormat(std::u16string& out, const char* format, ...)
{
    char buffer[96];
    va_list args;
    va_start(args, format);
    FormatText(buffer, sizeof buffer, format, args);
    va_end(args);
    AppendAscii(out, buffer);
}

} // namespace

// ---------------------------------------------------------------------------
// Construction and storage

VariantEx::VariantEx(const Variant& value)
{
    // Runs in the body, once this class's virtual table and mBuffer are in place. During the base
    // constructor the same call would reach Variant's AllocateStorage, whose array FreeStorage
    // here could not give back.
    Assign(value);
}

VariantEx::VariantEx(const VariantEx& other) : Variant(), IStringable()
{
    Assign(other);
}

VariantEx::~VariantEx()
{
    // Released through this class's own FreeStorage, before the Variant part
    // (which then has nothing left to release) goes.
    ReleaseStorage();
    // FreeStorage leaves mBuffer alone for a null pointer, so the empty buffer GetBuffer makes for
    // a Buffer of no bytes may still be held here.
    mBuffer = nullptr;
}

// The returned pointer is good only while the buffer is referenced, normally by mBuffer. A second
// call drops the previous buffer, so a value has one storage block at a time.
uint8_t* VariantEx::AllocateStorage(uint32_t n)
{
    RCPtr<LIBuffer> buffer = LTextBuffer::Create(n, 0, true);
    if (buffer.Get() != mBuffer.Get())
        mBuffer = buffer;
    return reinterpret_cast<uint8_t*>(mBuffer->GetData());
}

void VariantEx::FreeStorage(uint8_t* p)
{
    if (p == nullptr)
        return;
    mBuffer = nullptr;
}

// The result refers to the member itself and follows later changes of the value; copy the RCPtr to
// keep the present buffer.
const RCPtr<LIBuffer>& VariantEx::GetBuffer() const
{
    const VariantType type = GetType();
    if (type != VariantType::Buffer && type != VariantType::String)
        SV_THROW_RUNTIME_ERROR_NO_REASON("SV::VariantEx::GetBuffer");
    if (!mBuffer)
        mBuffer = LTextBuffer::Create(0, 0, true); // a Buffer of no bytes holds no storage
    return mBuffer;
}

// Installs the copied buffer directly instead of through AllocateStorage, so mBuffer and the
// storage fields have to be set as a pair.
VariantType VariantEx::SetString(const StringT<char, char16_t>& text)
{
    ReleaseStorage();
    const ConstRCPtr<LIBuffer> source = text.GetBuffer();
    mBuffer = source->CopyRange(source->GetSize(), 0);
    SetStorageFields(VariantType::String, reinterpret_cast<uint8_t*>(mBuffer->GetData()), mBuffer->GetSize());
    return VariantType::String;
}

// ---------------------------------------------------------------------------
// Conversions

template <typename Parse>
auto VariantEx::ParseText(Parse parse) const
{
    uint32_t size = 0;
    const char* text = reinterpret_cast<const char*>(GetData(size));
    if (text == nullptr || size == 0)
        return parse("");
    if (std::memchr(text, 0, size) != nullptr)
        return parse(text);
    // The parsers read until a NUL, so the characters 123 with size 3 and no NUL would be read
    // past their end. The copy dies on return, so parse must return a value, not a pointer into
    // the text.
    const std::string terminated(text, size);
    return parse(terminated.c_str());
}

bool VariantEx::ToBool() const
{
    if (GetType() != VariantType::String)
        return Variant::ToBool();
    return ParseText([](const char* text) { return CompareNoCase(text, "True") == 0; });
}

// Clamping happens at 32 bits, then the low 8 bits are kept: "300" is 0x12C and gives 44, while
// "3000000000" clamps to 0x7FFFFFFF and gives -1.
int8_t VariantEx::ToInt8() const
{
    if (GetType() != VariantType::String)
        return Variant::ToInt8();
    return static_cast<int8_t>(ParseText([](const char* text) { return ParseLeadingInt32(text); }));
}

int16_t VariantEx::ToInt16() const
{
    if (GetType() != VariantType::String)
        return Variant::ToInt16();
    return static_cast<int16_t>(ParseText([](const char* text) { return ParseLeadingInt32(text); }));
}

int32_t VariantEx::ToInt32() const
{
    if (GetType() != VariantType::String)
        return Variant::ToInt32();
    return ParseText([](const char* text) { return ParseLeadingInt32(text); });
}

int64_t VariantEx::ToInt64() const
{
    if (GetType() != VariantType::String)
        return Variant::ToInt64();
    return ParseText([](const char* text) { return ParseLeadingInt64(text); });
}

// Every type goes through ToInt8; the text "200" becomes -56 there and the cast brings back 200.
uint8_t VariantEx::ToUInt8() const
{
    return static_cast<uint8_t>(ToInt8());
}

uint16_t VariantEx::ToUInt16() const
{
    if (GetType() != VariantType::String)
        return Variant::ToUInt16();
    return static_cast<uint16_t>(ParseText([](const char* text) { return ParseLeadingInt32(text); }));
}

// Parses at 64 bits because a 32-bit parse would clamp "4000000000" to 2147483647; "-1" wraps to
// 4294967295.
uint32_t VariantEx::ToUInt32() const
{
    if (GetType() != VariantType::String)
        return Variant::ToUInt32();
    return static_cast<uint32_t>(ToInt64());
}

uint64_t VariantEx::ToUInt64() const
{
    if (GetType() != VariantType::String)
        return Variant::ToUInt64();
    return static_cast<uint64_t>(ToInt64());
}

float VariantEx::ToFloat() const
{
    if (GetType() != VariantType::String)
        return Variant::ToFloat();
    return static_cast<float>(ParseText([](const char* text) { return ParseLeadingDouble(text); }));
}

double VariantEx::ToDouble() const
{
    if (GetType() != VariantType::String)
        return Variant::ToDouble();
    return ParseText([](const char* text) { return ParseLeadingDouble(text); });
}

// ---------------------------------------------------------------------------
// Text

namespace
{

// The text of a value that is not a List, appended to out.
void AppendScalarText(std::u16string& out, const VariantEx& v)
{
    switch (v.GetType())
    {
    case VariantType::Empty:
        AppendAscii(out, "<empty>");
        break;
    case VariantType::Bool:
    {
        uint32_t size = 0;
        AppendAscii(out, *v.GetData(size) != 0 ? "true" : "false");
        break;
    }
    case VariantType::Int8:
    {
        // The value is widened to 32 bits before printing and %02X sets only a minimum width, so
        // -5 prints as "-5 (0xFFFFFFFB)".
        const int32_t n = v.Variant::ToInt32();
        AppendFormat(out, "%d (0x%02X)", n, static_cast<uint32_t>(n));
        break;
    }
    case VariantType::UInt8:
    {
        const uint32_t n = v.Variant::ToUInt32();
        AppendFormat(out, "%u (0x%02X)", n, n);
        break;
    }
    case VariantType::Int16:
    {
        const int32_t n = v.Variant::ToInt32();
        AppendFormat(out, "%d (0x%04X)", n, static_cast<uint32_t>(n));
        break;
    }
    case VariantType::UInt16:
    {
        const uint32_t n = v.Variant::ToUInt32();
        AppendFormat(out, "%u (0x%04X)", n, n);
        break;
    }
    case VariantType::Int32:
    {
        const int32_t n = v.Variant::ToInt32();
        AppendFormat(out, "%d (0x%08X)", n, static_cast<uint32_t>(n));
        break;
    }
    case VariantType::UInt32:
    {
        const uint32_t n = v.Variant::ToUInt32();
        AppendFormat(out, "%u (0x%08X)", n, n);
        break;
    }
    case VariantType::Float:
        AppendFormat(out, "%f", static_cast<double>(v.Variant::ToFloat()));
        break;
    case VariantType::Double:
        AppendFormat(out, "%lf", v.Variant::ToDouble());
        break;
    case VariantType::Int64:
    {
        const long long n = v.Variant::ToInt64();
        AppendFormat(out, "%lld (0x%llX)", n, static_cast<unsigned long long>(n));
        break;
    }
    case VariantType::UInt64:
        AppendFormat(out, "%llX", static_cast<unsigned long long>(v.Variant::ToUInt64()));
        break;
    case VariantType::ExternalBuffer:
    case VariantType::ConstExternalBuffer:
    case VariantType::Buffer:
    {
        // The payload of these types is the data address.
        uint32_t size = 0;
        const uint8_t* data = v.GetData(size);
        // The text tells where the bytes are, not what they are: equal bytes at two addresses
        // print differently.
        AppendFormat(out, "%llX", static_cast<unsigned long long>(reinterpret_cast<uintptr_t>(data)));
        break;
    }
    case VariantType::String:
    {
        uint32_t size = 0;
        const char* text = reinterpret_cast<const char*>(v.GetData(size));
        const void* nul = text != nullptr ? std::memchr(text, 0, size) : nullptr;
        // The characters ab plus a NUL, size 3, give length 2; without a NUL the whole size
        // counts.
        const uint32_t length =
            nul != nullptr ? static_cast<uint32_t>(static_cast<const char*>(nul) - text) : (text ? size : 0);
        const WideText wide(std::string(text != nullptr ? text : "", length).c_str());
        out.append(wide.GetData(), wide.GetLength());
        break;
    }
    default:
        break;
    }
}

void AppendListText(std::u16string& out, const VariantEx& v, int32_t indent, int32_t depth)
{
    if (v.GetType() != VariantType::List)
    {
        AppendScalarText(out, v);
        return;
    }
    Array<VariantEx> entries;
    VariantEx::ToArray(v, entries);
    const int count = entries.GetCount();
    if (count == 0)
    {
        AppendAscii(out, "<empty array>");
        return;
    }
    AppendFormat(out, "array(%u):", static_cast<unsigned>(count));
    // Tested after the count is written. The outermost list has depth 0, so depths 0 to 31 are
    // laid out and a list at depth 32 ends in " ...", which bounds the recursion.
    if (depth >= VariantEx::kMaxListTextDepth)
    {
        AppendAscii(out, " ...");
        return;
    }
    // Indent 0 gives 2 blanks, indent 1 gives 4.
    const size_t prefix = 2 * static_cast<size_t>(indent > 0 ? indent : 0) + 2;
    for (int i = 0; i < count; ++i)
    {
        out.push_back(u'\n');
        out.append(prefix, u' ');
        AppendFormat(out, "[%u] ", static_cast<unsigned>(i));
        AppendListText(out, entries.GetItem(static_cast<unsigned>(i)), indent + 1, depth + 1);
    }
}

WideText ToWide(const std::u16string& text)
{
    return WideText(text.c_str(), static_cast<uint32_t>(text.size()));
}

} // namespace

StringT<char16_t, char> VariantEx::ToString() const
{
    return ToString(-1);
}

StringT<char16_t, char> VariantEx::ToString(int32_t indent) const
{
    // The virtual call lets an override of ToListString shape the outer list; nested lists are
    // written by AppendListText and do not reach it.
    if (GetType() == VariantType::List)
        return ToListString(indent < 0 ? 0 : indent);
    std::u16string text;
    AppendScalarText(text, *this);
    return ToWide(text);
}

StringT<char16_t, char> VariantEx::ToListString(int32_t indent) const
{
    return ListText(indent, 0);
}

StringT<char16_t, char> VariantEx::ListText(int32_t indent, int32_t depth) const
{
    std::u16string text;
    AppendListText(text, *this, indent, depth);
    return ToWide(text);
}

// ---------------------------------------------------------------------------
// Unpacking

SVRESULT VariantEx::ToArray(const VariantEx& list, Array<VariantEx>& out)
{
    const VariantEx* items = out.GetData();
    // std::less orders pointers to unrelated objects too, which the built-in comparison does not
    // promise.
    const std::less<const VariantEx*> before;
    if (items != nullptr && !before(&list, items) && before(&list, items + out.GetCount()))
    {
        // The list is one of out's elements, which go first.
        const VariantEx copy(list);
        return ToArray(copy, out);
    }
    // Must follow the overlap test: it removes the old elements, and list could be one of them.
    out.RemoveAll();
    if (list.GetType() == VariantType::Empty)
        return S_OK;
    if (list.GetType() != VariantType::List)
        return E_INVALIDARG;
    const uint32_t count = list.GetCount();
    out.SetCount(count);
    PackedVariantListReader reader(list);
    // GetCount fixes the number of elements. It counts a damaged entry once and stops, so such an
    // entry takes the last element and the result is still S_OK.
    for (uint32_t j = 0; j < count; ++j)
        reader.Next(out.GetItem(j));
    return S_OK;
}

} // namespace SV
