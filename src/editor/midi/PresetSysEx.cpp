/*
 * Translates between parameter values and the keyboard's system-exclusive messages. One constant
 * table, indexed by editor kind, supplies commands, length fields and sizes, while
 * GetPresetParamRange and GetParamByteLength supply the payload layout that packing and unpacking
 * share. Outgoing dumps start from a header and gain the values in id order. Incoming replies must
 * pass IsValidPresetReply before StorePresetDump, which checks the kind and the sizes but not the
 * header, slot or closing F7. No changing state is kept here between calls.
 */
#include "editor/midi/PresetSysEx.h"

#include "platform/midi/SysExIds.h"

#include <cstring>

namespace SV
{

namespace
{
using namespace Platform;

// One row of protocol constants per editor kind. The dump command goes out with data from the
// editor, while the reply command marks the keyboard's own dump, so an echoed dump of ours does
// not pass as a reply.
struct KindLayout
{
    uint8_t requestCommand;
    uint8_t dumpCommand;
    uint8_t replyCommand;
    // Two 7-bit digits, high one first. For the user preset 1E 31 is 30 * 128 + 49 = 3889: 3888
    // data bytes plus the slot byte.
    const uint8_t* lengthField;
    uint32_t messageSize;
    // Counts the leading F0, which the builders leave out: 11 here for the user preset against the
    // 10 bytes BuildPresetDumpHeader returns.
    uint32_t headerSize;
};

const KindLayout* LayoutOf(int32_t kind)
{
    // The kind is the index, so the rows must stay in the order user, DAW, global. Being static,
    // they outlive the returned pointer's use.
    static const KindLayout layouts[3] = {
        {kSysExCmdUserPresetRequest, kSysExCmdUserPresetDump, kSysExCmdUserPresetReply, kUserPresetDumpLength,
         static_cast<uint32_t>(kUserPresetDumpSize), static_cast<uint32_t>(kUserPresetDumpHeaderSize)},
        {kSysExCmdDawPresetRequest, kSysExCmdDawPresetDump, kSysExCmdDawPresetReply, kDawPresetDumpLength,
         static_cast<uint32_t>(kDawPresetDumpSize), static_cast<uint32_t>(kDawPresetDumpHeaderSize)},
        {kSysExCmdGlobalRequest, kSysExCmdGlobalDump, kSysExCmdGlobalReply, kGlobalDumpLength,
         static_cast<uint32_t>(kGlobalDumpSize), static_cast<uint32_t>(kGlobalDumpHeaderSize)},
    };
    return IsPresetKind(kind) ? &layouts[kind] : nullptr;
}

void Append(Array<signed char>& message, uint8_t byte)
{
    // The cast keeps the bit pattern; code that compares bytes works on uint8_t so that values
    // from 80 up do not turn negative.
    message.AddItem(static_cast<signed char>(byte));
}

// Manufacturer id, 7F, model id, command (the header without F0).
Array<signed char> StartMessage(uint8_t command)
{
    Array<signed char> message;
    for (uint8_t byte : kSysExManufacturerId)
        Append(message, byte);
    Append(message, kSysExDeviceByte);
    for (uint8_t byte : kSysExModelId)
        Append(message, byte);
    Append(message, command);
    return message;
}

// The kind's command, its length field when withLength, and the slot for a
// user preset; empty for an unknown kind.
Array<signed char> StartKindMessage(int32_t kind, int32_t slot, uint8_t KindLayout::*command, bool withLength)
{
    const KindLayout* layout = LayoutOf(kind);
    if (layout == nullptr)
        return Array<signed char>();
    Array<signed char> message = StartMessage(layout->*command);
    if (withLength)
    {
        Append(message, layout->lengthField[0]);
        Append(message, layout->lengthField[1]);
    }
    // The slot is not range-checked here: 256 would become 0, and 200 would become C8, which is
    // not a 7-bit data byte. Callers must check it first.
    if (kind == kPresetKindUser)
        Append(message, static_cast<uint8_t>(slot & 0xFF));
    return message;
}
} // namespace

bool GetPresetParamRange(int32_t kind, ParamRange& range)
{
    // The blocks adjoin without gaps: 0 + 3880 = 3880, 3880 + 5130 = 9010, and 9010 + 12 = 9022,
    // the device's parameter count.
    switch (kind)
    {
    case kPresetKindUser:
        range.first = kUserPresetFirstParamID;
        range.count = static_cast<int32_t>(kUserPresetValueCount);
        return true;
    case kPresetKindDaw:
        range.first = kDawPresetFirstParamID;
        range.count = static_cast<int32_t>(kDawPresetValueCount);
        return true;
    case kPresetKindGlobal:
        range.first = kGlobalFirstParamID;
        range.count = static_cast<int32_t>(kGlobalValueCount);
        return true;
    default:
        return false;
    }
}

uint32_t GetParamByteLength(int32_t paramID)
{
    // Takes ids relative to the device, so callers leave out the root's first id. The lengths must
    // add up to the dump sizes: for the user preset 7 + 3 + 3878 * 1 = 3888 data bytes.
    if (paramID < 0 || paramID >= kDeviceParamCount)
        return 0;
    if (paramID == kUserPresetNameParamID || paramID == kDawPresetNameParamID)
        return 7;
    if (paramID == kUserPresetTempoParamID)
        return 3;
    return 1;
}

Array<signed char> BuildConnectMessage()
{
    Array<signed char> message = StartMessage(kSysExCmdConnect);
    Append(message, kSysExConnectLength[0]);
    Append(message, kSysExConnectLength[1]);
    Append(message, kSysExConnectData);
    return message;
}

Array<signed char> BuildPresetRequest(int32_t kind, int32_t slot)
{
    return StartKindMessage(kind, slot, &KindLayout::requestCommand, false);
}

Array<signed char> BuildPresetDumpHeader(int32_t kind, int32_t slot)
{
    return StartKindMessage(kind, slot, &KindLayout::dumpCommand, true);
}

SimpleFixedArray<signed char, 6> BuildIdentityRequest()
{
    // Unlike the other builders' results, this one already carries F0 and F7.
    SimpleFixedArray<signed char, 6> request(6);
    signed char* bytes = request.GetData();
    for (int i = 0; i < 6; ++i)
        bytes[i] = static_cast<signed char>(kIdentityRequest[i]);
    return request;
}

uint32_t GetExpectedReplyLength(int32_t kind)
{
    const KindLayout* layout = LayoutOf(kind);
    return layout != nullptr ? layout->messageSize : 0;
}

uint32_t GetDumpHeaderLength(int32_t kind)
{
    const KindLayout* layout = LayoutOf(kind);
    return layout != nullptr ? layout->headerSize : 0;
}

bool HasSysExHeader(const uint8_t* bytes, uint32_t count)
{
    // The size test comes first because the reads below reach the seventh byte. The command byte
    // lies beyond them and is left to the caller.
    if (bytes == nullptr || count < kSysExHeaderSize)
        return false;
    if (bytes[0] != kSysExStart)
        return false;
    for (size_t i = 0; i < 3; ++i)
    {
        if (bytes[kSysExManufacturerOffset + i] != kSysExManufacturerId[i])
            return false;
    }
    const uint8_t device = bytes[kSysExDeviceOffset];
    if (device != kSysExDeviceByte && device != kSysExReplyDeviceByteAlt)
        return false;
    return bytes[kSysExModelOffset] == kSysExModelId[0] && bytes[kSysExModelOffset + 1] == kSysExModelId[1];
}

bool IsValidPresetReply(int32_t kind, int32_t slot, const uint8_t* bytes, uint32_t count)
{
    const KindLayout* layout = LayoutOf(kind);
    // The exact length is settled before any fixed offset is read, so the command, length and slot
    // reads below stay inside the message.
    if (layout == nullptr || count != layout->messageSize || !HasSysExHeader(bytes, count))
        return false;
    if (bytes[kSysExCommandOffset] != layout->replyCommand)
        return false;
    if (bytes[kSysExLengthOffset] != layout->lengthField[0] ||
        bytes[kSysExLengthOffset + 1] != layout->lengthField[1])
        return false;
    if (kind == kPresetKindUser && bytes[kUserPresetSlotOffset] != static_cast<uint8_t>(slot & 0xFF))
        return false;
    if (bytes[count - 1] != kSysExEnd)
        return false;
    // Skips F0 at the start and F7 at the end, the two bytes that may have the top bit set.
    for (uint32_t i = 1; i + 1 < count; ++i)
    {
        if ((bytes[i] & 0x80) != 0)
            return false;
    }
    return true;
}

SVRESULT BuildPresetDump(int32_t kind, int32_t slot, int32_t firstParamID, const Array<ParamValue>& values,
                         Array<signed char>& message)
{
    // Emptied first and filled only at the end, so every early return leaves the caller with an
    // empty message.
    message.SetCount(0);
    ParamRange range;
    if (!GetPresetParamRange(kind, range))
        return E_INVALIDARG;
    if (values.GetCount() != range.count)
        return E_FAIL;

    Array<signed char> dump = BuildPresetDumpHeader(kind, slot);
    // The size without F0 and F7: 3900 - 2 = 3898 for the user preset, made of 10 header bytes and
    // 3888 data bytes.
    const uint32_t total = GetExpectedReplyLength(kind) - 2;
    // Read before SetCount enlarges the array, as it marks where the header ends and the data
    // begins.
    uint32_t position = static_cast<uint32_t>(dump.GetCount());
    dump.SetCount(total);
    uint8_t* out = reinterpret_cast<uint8_t*>(dump.GetData());
    for (int32_t i = 0; i < range.count; ++i)
    {
        const ParamValue& entry = values.GetItem(static_cast<unsigned>(i));
        // The expected id includes the root's first id, whereas the length lookup below does not.
        // With a first id of 100, the DAW block's first entry must be 3980, yet its length is that
        // of 3880.
        if (entry.paramID != firstParamID + range.first + i)
            return E_INVALIDARG;
        const VariantType type = entry.value.GetType();
        if (type == VariantType::List)
            return E_NOTIMPL;
        if (type != VariantType::Buffer)
            return E_FAIL;
        uint32_t size = 0;
        const uint8_t* bytes = entry.value.GetData(size);
        // position never exceeds total, so the subtraction cannot wrap. An empty buffer fails too,
        // since each id in a block is at least one byte long.
        if (size != GetParamByteLength(range.first + i) || size > total - position)
            return E_INVALIDARG;
        for (uint32_t b = 0; b < size; ++b)
        {
            // A byte with the top bit set is a status byte in MIDI and would break off the
            // system-exclusive message.
            if ((bytes[b] & 0x80) != 0)
                return E_INVALIDARG;
        }
        std::memcpy(out + position, bytes, size);
        position += size;
    }
    // Catches a disagreement between the size table and the parameter lengths, which would leave
    // the tail of the dump unfilled.
    if (position != total)
        return E_FAIL;
    message = std::move(dump);
    return S_OK;
}

SVRESULT StorePresetDump(IMidiManagerHost& host, int32_t kind, int32_t firstParamID, const uint8_t* bytes,
                         uint32_t count)
{
    ParamRange range;
    const uint32_t header = GetDumpHeaderLength(kind);
    // Requiring room for the header and F7 keeps the unsigned subtraction below from wrapping.
    if (!GetPresetParamRange(kind, range) || bytes == nullptr || count < header + 1)
        return E_FAIL;
    // The data lies between the header and the closing F7.
    uint32_t dataSize = 0;
    for (int32_t i = 0; i < range.count; ++i)
        dataSize += GetParamByteLength(range.first + i);
    // Checked before the first store, so a mismatch changes no parameter, and the slicing loop
    // cannot run past the data.
    if (dataSize != count - header - 1)
        return E_FAIL;

    SVRESULT result = S_OK;
    const uint8_t* position = bytes + header;
    Variant value;
    for (int32_t i = 0; i < range.count; ++i)
    {
        const uint32_t length = GetParamByteLength(range.first + i);
        value.SetBuffer(position, length);
        position += length;
        const SVRESULT stored = host.SetParamValue(ParamDescriptor(firstParamID + range.first + i), value);
        // The loop goes on after a failure, so a failed store can leave the block partly updated.
        if (IsFailedResult(stored))
            result = stored;
    }
    return result;
}

} // namespace SV
