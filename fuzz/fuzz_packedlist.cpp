// The packed-list decoder on arbitrary bytes: one entry through DecodeEntry,
// the bytes as a List through GetCount, GetAt and the sequential reader, and
// what they decode converted, compared, re-encoded and re-listed.
#include "framework/objectbase/PackedVariantList.h"
#include "framework/objectbase/Variant.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

namespace
{

using SV::PackedVariantList;
using SV::PackedVariantListReader;
using SV::Variant;
using SV::VariantType;

void Check(bool condition)
{
    if (!condition)
        __builtin_trap();
}

bool SameBytes(const Variant& a, const Variant& b)
{
    uint32_t sizeA = 0;
    uint32_t sizeB = 0;
    const uint8_t* dataA = a.GetData(sizeA);
    const uint8_t* dataB = b.GetData(sizeB);
    return a.GetType() == b.GetType() && sizeA == sizeB &&
           (sizeA == 0 || std::memcmp(dataA, dataB, sizeA) == 0);
}

void Exercise(const Variant& v)
{
    volatile uint64_t sink = 0;
    sink = sink + v.ToBool() + static_cast<uint64_t>(v.ToInt8()) + static_cast<uint64_t>(v.ToInt16()) +
           static_cast<uint64_t>(v.ToInt32()) + static_cast<uint64_t>(v.ToInt64()) + v.ToUInt8() +
           v.ToUInt16() + v.ToUInt32() + v.ToUInt64() + static_cast<uint64_t>(v.ToFloat() != 0.0f) +
           static_cast<uint64_t>(v.ToDouble() != 0.0) + v.IsNegative();
    Check(!(v < v));
    if (v.GetType() == VariantType::String)
    {
        const char* text = v.GetString();
        Check(text != nullptr && v.GetSize() >= 1 && std::strlen(text) == v.GetSize() - 1);
    }

    // A decoded value written as an entry reads back as itself.
    uint32_t size = 0;
    v.GetData(size);
    std::vector<uint8_t> entry(size + 12u);
    const uint32_t written = Variant::EncodeEntry(v, entry.data(), static_cast<uint32_t>(entry.size()));
    Check(written == entry.size());
    Variant back;
    const SV::SVRESULT result = Variant::DecodeEntry(back, entry.data(), written);
    if (v.GetType() == VariantType::Buffer && size == 0)
        Check(result == SV::E_FAIL);
    else
        Check(result == 0 && SameBytes(back, v));
}

// Reads a List every way and checks that the ways agree; nested Lists are
// read the same way down to a few levels.
void ReadList(const Variant& list, int depth)
{
    const uint32_t count = list.GetCount();
    uint32_t size = 0;
    const uint8_t* data = list.GetData(size);
    Check(PackedVariantList::CountEntries(data, size) == (size > 4 ? count : 0));

    // GetAt walks from the start each time: only the first entries.
    const uint32_t indexed = count < 64 ? count : 64;
    PackedVariantListReader reader(list);
    std::vector<Variant> decoded;
    for (uint32_t i = 0; i <= count; ++i)
    {
        Check(reader.HasNext() == (i < count));
        Variant sequential;
        const SV::SVRESULT result = reader.Next(sequential);
        Check(result == 0 || result == PackedVariantList::NoEntry);
        if (result != 0)
            Check(sequential.IsEmpty());
        if (i <= indexed)
        {
            Variant atIndex;
            Check(list.GetAt(i, atIndex) == result);
            Check(SameBytes(atIndex, sequential));
        }
        if (result != 0)
            continue;
        Exercise(sequential);
        if (!decoded.empty())
        {
            const Variant& previous = decoded.back();
            Check(!(previous < sequential && sequential < previous));
            Check((previous == sequential) == (sequential == previous));
        }
        if (sequential.GetType() == VariantType::List && depth < 4)
            ReadList(sequential, depth + 1);
        if (decoded.size() < 256)
            decoded.push_back(sequential);
    }

    // The decoded values listed again read back as themselves.
    Variant rebuilt;
    Check(rebuilt.SetList(decoded.data(), static_cast<uint32_t>(decoded.size())) == VariantType::List);
    Check(rebuilt.GetCount() == decoded.size());
    PackedVariantListReader again(rebuilt);
    for (const Variant& value : decoded)
    {
        Variant read;
        Check(again.Next(read) == 0);
        Check(SameBytes(read, value) || (value.GetType() == VariantType::Buffer && value.GetSize() == 0));
    }
    Check(!again.HasNext() && !again.IsDamaged());
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > (1u << 20))
        return 0;
    const uint32_t n = static_cast<uint32_t>(size);

    // Copies in storage of exactly the input's size, so that any read past
    // the end is caught.
    const std::vector<uint8_t> bytes(data, data + size);

    Variant entry;
    const SV::SVRESULT result = Variant::DecodeEntry(entry, bytes.data(), n);
    Check(result == 0 || result == SV::E_FAIL);
    if (result == 0)
        Exercise(entry);

    Variant list;
    Check(list.SetValue(VariantType::List, bytes.data(), n) == VariantType::List);
    ReadList(list, 0);
    return 0;
}
