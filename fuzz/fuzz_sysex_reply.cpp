// The keyboard's replies as they reach the editor: the header and reply
// checks for every kind and slot, and the slicing and storing of a reply
// that passes them.  Every value stored must be a byte buffer of its
// parameter's length holding only 7-bit bytes, in id order.
#include "editor/midi/MidiManagerHost.h"
#include "editor/midi/PresetSysEx.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

using namespace SV;

namespace
{

void Check(bool condition)
{
    if (!condition)
        std::abort();
}

// Checks every value it is given against the dump's rules.
class CheckingHost : public IMidiManagerHost
{
public:
    int32_t GetFirstParamID() override { return 0; }
    SVRESULT GetParamValues(int32_t, int32_t, Array<ParamValue>& values) override
    {
        values.SetCount(0);
        return S_OK;
    }
    SVRESULT SetParamValue(const ParamDescriptor& descriptor, const Variant& value) override
    {
        Check(descriptor.paramID == expectedID);
        ++expectedID;
        Check(value.GetType() == VariantType::Buffer);
        uint32_t size = 0;
        const uint8_t* bytes = value.GetData(size);
        Check(size == GetParamByteLength(descriptor.paramID));
        for (uint32_t i = 0; i < size; ++i)
            Check(bytes[i] < 0x80);
        ++stores;
        return S_OK;
    }
    int32_t GetCurrentPresetKind() override { return kPresetKindNone; }

    int32_t expectedID = 0;
    int32_t stores = 0;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1)
        return 0;
    // The first byte chooses the slot the reply is checked against.
    const int32_t slot = data[0] % 20;
    const uint8_t* reply = data + 1;
    const uint32_t count = static_cast<uint32_t>(size - 1);

    const bool header = HasSysExHeader(reply, count);
    for (int32_t kind = -1; kind <= 3; ++kind)
    {
        const bool valid = IsValidPresetReply(kind, slot, reply, count);
        if (!valid)
            continue;
        Check(header);
        Check(count == GetExpectedReplyLength(kind));
        ParamRange range;
        Check(GetPresetParamRange(kind, range));
        CheckingHost host;
        host.expectedID = range.first;
        Check(StorePresetDump(host, kind, 0, reply, count) == S_OK);
        Check(host.stores == range.count);
    }
    return 0;
}
