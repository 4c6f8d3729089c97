// The preset file: every parameter value of the keyboard model, written as
// the engine holds it and read back checked before anything is applied.
//
// Layout (little-endian, no padding, no trailer):
//   header   u32 Version (2), u32 DeviceId1 (0), u32 DeviceId2 (0)
//   records  up to the end of the file, one per parameter id when written:
//            u32 RecordLength (24 + n as written; the whole record),
//            u32 Reserved (0), i32 ParamID, then one packed Variant entry
//            (u32 12 + n, u32 entry version 1, u32 type 14, n data bytes).
//            Bytes of a record after its entry are skipped.
// With this device's values (7 bytes for each preset name, 3 for the tempo,
// 1 otherwise) a file of all 9,022 values is 225,576 bytes long.
//
// PresetFileChecker reads a whole file held in memory and decides, before
// any value is applied, whether it is good: every record must be whole and
// decode (Variant::DecodeEntry); every record whose value would be applied
// must hold a byte buffer of its parameter's exact length with every byte
// in 0..127.  Ids outside the model and excluded ids are checked for their
// structure only.  Nothing here touches the engine.
#pragma once

#include "framework/objectbase/Array.h"
#include "framework/objectbase/Exception.h"
#include "framework/objectbase/ParamRecords.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace SV
{

// Results of reading a preset file (LPresetManager::LoadFile).
namespace PresetFileResult
{
inline constexpr int32_t kLoaded = 0;
// Version 0 or 1.
inline constexpr int32_t kOlder = -1;
// Version above 2 (compared as unsigned).
inline constexpr int32_t kNewer = -2;
// Unreadable or corrupt: not opened or read, shorter than its header, above
// the size cap, a record cut or failing its check.
inline constexpr int32_t kCorrupt = -3;
// DeviceId1 or DeviceId2 not 0 (tested before the version).
inline constexpr int32_t kWrongDevice = -4;
// Defined for the device view's messages; no read gives it.
inline constexpr int32_t kTranslationFailure = -5;
} // namespace PresetFileResult

inline constexpr uint32_t kPresetFileVersion = 2;
inline constexpr uint32_t kPresetFileHeaderSize = 12;
// RecordLength, Reserved, ParamID.
inline constexpr uint32_t kPresetRecordHeaderSize = 12;
// The smallest record a reader takes: its header and an entry's length word.
inline constexpr uint32_t kPresetRecordMinimum = 16;
// Files above this size are refused unread.
inline constexpr uint64_t kPresetFileSizeCap = uint64_t{16} << 20;

// Builds a file in memory: the header first, then one record per Add.
class PresetFileWriter
{
public:
    // out is emptied and gets the header.
    explicit PresetFileWriter(std::vector<uint8_t>& out);
    // Appends the record of id holding value.  S_OK, or E_FAIL (nothing
    // appended) when the value cannot be packed or the file would pass the
    // size cap.
    SVRESULT Add(int32_t id, const Variant& value);

private:
    std::vector<uint8_t>& bytes;
};

// The file for values, value k having the id firstId + k.  S_OK, or E_FAIL
// (out emptied) when a value cannot be packed.  out is replaced.
SVRESULT EncodePresetFile(const IArray<ParamValue>& values, int32_t firstId, std::vector<uint8_t>& out);

class PresetFileChecker
{
public:
    // A record to apply: its id and where its data bytes lie in the file.
    struct Accepted
    {
        int32_t id;
        uint32_t offset;
        uint32_t length;
    };

    // A model of lengths.size() parameters with ids from firstId; lengths[k]
    // is the byte length of id firstId + k (0: that id is never applied).
    PresetFileChecker(int32_t firstId, std::vector<uint8_t> lengths);

    // The ids not to apply (replacing the ones given before).
    void SetExcluded(const IArray<int32_t>& ids);
    void SetExcluded(const std::vector<int32_t>& ids);
    bool IsApplied(int32_t id) const noexcept;

    // Reads and checks the size bytes at data (a PresetFileResult).  On 0,
    // GetAccepted lists the records to apply, in file order; otherwise it is
    // empty.
    int32_t Check(const uint8_t* data, size_t size);

    const std::vector<Accepted>& GetAccepted() const noexcept { return accepted; }
    int32_t GetFirstId() const noexcept { return firstId; }
    size_t GetParamCount() const noexcept { return lengths.size(); }

private:
    int32_t CheckRecords(const uint8_t* data, size_t size);

    int32_t firstId;
    std::vector<uint8_t> lengths;
    // By index (id - firstId): 1 when the id is excluded.
    std::vector<uint8_t> excluded;
    std::vector<Accepted> accepted;
};

} // namespace SV
