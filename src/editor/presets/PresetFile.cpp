/*
 * Writes and checks a preset file made of a three-word header followed by length-prefixed records,
 * each holding one packed value. PresetFileWriter starts the image and appends records, and
 * EncodePresetFile drives it over a list of values with consecutive ids. PresetFileChecker is
 * given the expected length of each id and optionally a set of excluded ids before Check walks the
 * file. Check leaves behind the places of the values to apply rather than copies, so the file's
 * bytes must be kept until those have been used.
 */
#include "editor/presets/PresetFile.h"

#include "editor/presets/ScratchVariant.h"
#include "framework/objectbase/PackedVariantList.h"

#include <algorithm>
#include <cstring>
#include <utility>

namespace SV
{

namespace
{

uint32_t ReadWord(const uint8_t* p) noexcept
{
    // Put together byte by byte, so the result is little-endian on any host and p needs no
    // alignment: 00 02 00 00 reads as 512.
    return uint32_t{p[0]} | (uint32_t{p[1]} << 8) | (uint32_t{p[2]} << 16) | (uint32_t{p[3]} << 24);
}

void WriteWord(uint8_t* p, uint32_t value) noexcept
{
    p[0] = static_cast<uint8_t>(value);
    p[1] = static_cast<uint8_t>(value >> 8);
    p[2] = static_cast<uint8_t>(value >> 16);
    p[3] = static_cast<uint8_t>(value >> 24);
}

// The data bytes a value packs into its entry.
uint32_t PackedDataLength(const Variant& value)
{
    uint32_t size = 0;
    const uint8_t* data = value.GetData(size);
    return data != nullptr ? size : 0;
}

// The packed entry's header: its length, version and type words.
constexpr uint32_t kEntryHeaderSize = PackedVariantList::EntryHeaderSize;
constexpr uint32_t kEntryVersion = static_cast<uint32_t>(PackedVariantList::EntryVersion);

} // namespace

PresetFileWriter::PresetFileWriter(std::vector<uint8_t>& out) : bytes(out)
{
    // The writer works directly in the caller's vector, dropping its old contents; the vector must
    // outlive the writer. The two zero words after the version are what Check demands before it
    // looks at the version.
    bytes.clear();
    bytes.resize(kPresetFileHeaderSize);
    WriteWord(bytes.data(), kPresetFileVersion);
    WriteWord(bytes.data() + 4, 0);
    WriteWord(bytes.data() + 8, 0);
}

SVRESULT PresetFileWriter::Add(int32_t id, const Variant& value)
{
    // Summed in 64 bits, so a very large value cannot wrap round and slip under the size cap.
    const uint64_t length = uint64_t{kPresetRecordHeaderSize} + kEntryHeaderSize + PackedDataLength(value);
    const size_t start = bytes.size();
    if (start + length > kPresetFileSizeCap)
        return E_FAIL;
    bytes.resize(start + static_cast<size_t>(length));
    // Taken only after the resize, which may move the storage; a pointer from before it would
    // dangle.
    uint8_t* record = bytes.data() + start;
    const uint32_t entry =
        Variant::EncodeEntry(value, record + kPresetRecordHeaderSize, static_cast<uint32_t>(length) - kPresetRecordHeaderSize);
    // The encoder must fill exactly the space reserved from PackedDataLength. On any difference
    // the record is cut off again, so the image still ends on a whole record and earlier ones stay
    // intact.
    if (entry == static_cast<uint32_t>(E_FAIL) || kPresetRecordHeaderSize + entry != length)
    {
        bytes.resize(start);
        return E_FAIL;
    }
    // The length counts the whole record, its own header included, because the checker steps from
    // record to record by it.
    WriteWord(record, static_cast<uint32_t>(length));
    WriteWord(record + 4, 0);
    WriteWord(record + 8, static_cast<uint32_t>(id));
    return S_OK;
}

SVRESULT EncodePresetFile(const IArray<ParamValue>& values, int32_t firstId, std::vector<uint8_t>& out)
{
    PresetFileWriter writer(out);
    const ParamValue* items = values.GetData();
    for (int k = 0; k < values.GetCount(); ++k)
    {
        // Ids come from the position in the list: with a first id of 3880, item 2 gets 3882. The
        // unsigned sum avoids signed overflow, which would be undefined.
        const int32_t id = static_cast<int32_t>(static_cast<uint32_t>(firstId) + static_cast<uint32_t>(k));
        if (writer.Add(id, items[k].value) != S_OK)
        {
            // A partly filled image is dropped, so a caller sees either all values or an empty
            // vector.
            out.clear();
            return E_FAIL;
        }
    }
    return S_OK;
}

// Entry k of the lengths belongs to id first + k, and a length of 0 marks an id that is not
// applied. The flags are sized from the member because the parameter has been moved from by then;
// lengths must therefore stay declared before excluded.
PresetFileChecker::PresetFileChecker(int32_t first, std::vector<uint8_t> paramLengths)
    : firstId(first), lengths(std::move(paramLengths)), excluded(lengths.size(), 0)
{
}

void PresetFileChecker::SetExcluded(const IArray<int32_t>& ids)
{
    // Each call replaces the earlier set, so an empty list lifts all exclusions. Ids outside the
    // table are ignored.
    std::fill(excluded.begin(), excluded.end(), uint8_t{0});
    const int32_t* items = ids.GetData();
    for (int i = 0; i < ids.GetCount(); ++i)
    {
        const int64_t index = int64_t{items[i]} - firstId;
        if (index >= 0 && index < static_cast<int64_t>(excluded.size()))
            excluded[static_cast<size_t>(index)] = 1;
    }
}

void PresetFileChecker::SetExcluded(const std::vector<int32_t>& ids)
{
    Array<int32_t> list;
    for (int32_t id : ids)
        list.AddItem(id);
    SetExcluded(list);
}

bool PresetFileChecker::IsApplied(int32_t id) const noexcept
{
    // Widened before subtracting, since an id read from a file can be any 32-bit number and the
    // difference may not fit in 32 bits.
    const int64_t index = int64_t{id} - firstId;
    if (index < 0 || index >= static_cast<int64_t>(lengths.size()))
        return false;
    return excluded[static_cast<size_t>(index)] == 0 && lengths[static_cast<size_t>(index)] != 0;
}

int32_t PresetFileChecker::Check(const uint8_t* data, size_t size)
{
    // Emptied before any test, so a refused file cannot leave the places found in an earlier one.
    accepted.clear();
    if (data == nullptr || size < kPresetFileHeaderSize || size > kPresetFileSizeCap)
        return PresetFileResult::kCorrupt;

    const uint32_t version = ReadWord(data);
    // Tested ahead of the version, so a file with a non-zero word here is reported as the wrong
    // device whatever its version is.
    if (ReadWord(data + 4) != 0 || ReadWord(data + 8) != 0)
        return PresetFileResult::kWrongDevice;
    if (version > kPresetFileVersion)
        return PresetFileResult::kNewer;
    if (version < kPresetFileVersion)
        return PresetFileResult::kOlder;

    const int32_t result = CheckRecords(data, size);
    // Records before a bad one have already been noted, so they are dropped here; a file counts as
    // a whole or not at all.
    if (result != PresetFileResult::kLoaded)
        accepted.clear();
    return result;
}

int32_t PresetFileChecker::CheckRecords(const uint8_t* data, size_t size)
{
    // The values decode into this one object: small ones never leave its
    // own bytes.
    ScratchVariant value;
    accepted.reserve(lengths.size());
    size_t offset = kPresetFileHeaderSize;
    // The file has to end exactly where a record ends. A header with no records after it passes
    // and accepts nothing.
    while (offset < size)
    {
        const size_t left = size - offset;
        // A length word cut by the end of the file is a cut record too.
        if (left < 4)
            return PresetFileResult::kCorrupt;
        const uint8_t* record = data + offset;
        const uint32_t length = ReadWord(record);
        // Checked against what the file still holds before anything else:
        // a huge length costs nothing.
        if (length < kPresetRecordMinimum || length > left)
            return PresetFileResult::kCorrupt;
        if (ReadWord(record + 4) != 0)
            return PresetFileResult::kCorrupt;
        const int32_t id = static_cast<int32_t>(ReadWord(record + 8));

        const uint8_t* entry = record + kPresetRecordHeaderSize;
        // kPresetRecordMinimum must cover at least the record header, or this unsigned difference
        // would wrap to a huge size.
        const uint32_t available = length - kPresetRecordHeaderSize;
        // The entries a save writes (version 1, an owned buffer of at least
        // one byte, inside the record) decode to exactly their data bytes;
        // every other entry goes through the decoder itself.
        const bool plainBuffer = available > kEntryHeaderSize && ReadWord(entry + 4) == kEntryVersion &&
                                 ReadWord(entry + 8) == static_cast<uint32_t>(VariantType::Buffer) &&
                                 ReadWord(entry) > kEntryHeaderSize && ReadWord(entry) <= available;
        VariantType type = VariantType::Buffer;
        const uint8_t* bytes = entry + kEntryHeaderSize;
        // The entry's length word includes its header, so a word of kEntryHeaderSize + 3 means
        // three data bytes.
        uint32_t n = plainBuffer ? ReadWord(entry) - kEntryHeaderSize : 0;
        if (!plainBuffer)
        {
            // This also runs for ids that are not applied, so an entry that cannot be decoded
            // fails the file even when its value would be skipped.
            if (Variant::DecodeEntry(value, entry, available) != S_OK)
                return PresetFileResult::kCorrupt;
            type = value.GetType();
            bytes = value.GetData(n);
        }

        if (IsApplied(id))
        {
            const size_t index = static_cast<size_t>(int64_t{id} - firstId);
            // The length must match exactly; a shorter or longer value is not cut or padded. With
            // an expected length of 3, a two-byte buffer makes the whole file corrupt.
            if (type != VariantType::Buffer || bytes == nullptr || n != lengths[index])
                return PresetFileResult::kCorrupt;
            for (uint32_t i = 0; i < n; ++i)
            {
                // Data bytes have 7 bits: 0x7F passes and 0x80 fails the file.
                if (bytes[i] > 0x7F)
                    return PresetFileResult::kCorrupt;
            }
            // A buffer's data lie right after its entry's header.
            const size_t dataOffset = offset + kPresetRecordHeaderSize + kEntryHeaderSize;
            accepted.push_back({id, static_cast<uint32_t>(dataOffset), n});
        }
        // Steps by the record's length, not the entry's, so bytes between the end of the entry and
        // the end of the record are passed over. The minimum checked above keeps the loop moving
        // forward.
        offset += length;
    }
    return PresetFileResult::kLoaded;
}

} // namespace SV
