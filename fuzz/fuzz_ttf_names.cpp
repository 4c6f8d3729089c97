// The TrueType name reader on arbitrary bytes, taken as a single font or a
// collection: every read must stay inside the input, and what comes out must
// be well formed (non-empty names without NUL, lower-case subfamilies, no
// more pairs than the caps allow).
#include "framework/render/TrueTypeNames.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

using namespace SV::TrueType;

namespace
{

void Check(bool condition)
{
    if (!condition)
        __builtin_trap();
}

// The memory source, with a check that every read it grants lies inside the
// input.
class CheckedSource final : public ByteSource
{
public:
    CheckedSource(const uint8_t* data, size_t size) : mInner(data, size), mSize(size) {}

    uint64_t GetSize() const override { return mInner.GetSize(); }
    bool Read(uint64_t offset, void* out, size_t size) override
    {
        const bool read = mInner.Read(offset, out, size);
        Check(read == (offset <= mSize && size <= mSize - offset));
        ++reads;
        return read;
    }

    uint64_t reads = 0;

private:
    MemorySource mInner;
    uint64_t mSize;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    CheckedSource source(data, size);
    const std::vector<FaceName> names = ReadFaceNames(source);

    // Each font reads at most its offset table, its table records, the name
    // header, its name records and one string per record.
    const uint64_t perFont = 1 + kMaxTables + 1 + 2 * uint64_t(kMaxNameRecords);
    Check(source.reads <= 1 + kMaxFonts * (1 + perFont));
    Check(names.size() <= kMaxFonts * (kMaxNameRecords / 2));
    for (const FaceName& name : names)
    {
        Check(!name.family.empty() && !name.subfamily.empty());
        Check(name.family.find(u'\0') == std::u16string::npos);
        Check(name.subfamily.find(u'\0') == std::u16string::npos);
        for (const char16_t c : name.subfamily)
            Check(c < u'A' || c > u'Z');
        const int32_t style = StyleOfSubfamily(name.subfamily);
        Check(style >= 0 && style <= 3);
    }

    // The reader keeps no state: a second pass gives the same names.
    CheckedSource again(data, size);
    Check(ReadFaceNames(again) == names);
    return 0;
}
