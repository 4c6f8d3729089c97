// The preset-file reader and checker over arbitrary bytes, with the model's
// own parameter lengths and both pages' exclusion lists: the result is one
// the format defines and follows the header's rules; an accepted file lists
// only records that may be applied (an id of the page, the parameter's exact
// length, 7-bit bytes, inside the file), and those values written again
// form a file the checker accepts with the same values.
#include "device/RootModuleEngine.h"
#include "editor/app/Application.h"
#include "editor/presets/PresetFile.h"
#include "editor/presets/PresetManager.h"
#include "framework/runtime/NotificationCenter.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

using namespace SV;

namespace
{

void Check(bool condition)
{
    if (!condition)
        std::abort();
}

uint32_t Word(const uint8_t* p)
{
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

// The model's lengths, by id, from an engine at its defaults (made once).
const std::vector<uint8_t>& ModelLengths()
{
    static const std::vector<uint8_t> lengths = [] {
        const RCPtr<LRootModuleEngine> engine = LRootModuleEngine::Create();
        engine->Initialize(0);
        std::vector<uint8_t> made(LRootModuleEngine::DeviceParamCount);
        for (uint32_t index = 0; index < made.size(); ++index)
            made[index] = uint8_t(engine->GetRootModule()->GetParamLength(index));
        GetNotificationCenter()->Purge();
        return made;
    }();
    return lengths;
}

void FuzzPage(const uint8_t* data, size_t size, int32_t kind)
{
    const std::vector<uint8_t>& lengths = ModelLengths();
    Array<int32_t> excluded;
    GetPageExcludedIds(kind, excluded);
    PresetFileChecker checker(0, lengths);
    checker.SetExcluded(excluded);
    const int32_t result = checker.Check(data, size);

    if (size < kPresetFileHeaderSize)
        Check(result == PresetFileResult::kCorrupt);
    else if (Word(data + 4) != 0 || Word(data + 8) != 0)
        Check(result == PresetFileResult::kWrongDevice);
    else if (Word(data) > kPresetFileVersion)
        Check(result == PresetFileResult::kNewer);
    else if (Word(data) < kPresetFileVersion)
        Check(result == PresetFileResult::kOlder);
    else
        Check(result == PresetFileResult::kLoaded || result == PresetFileResult::kCorrupt);
    if (result != PresetFileResult::kLoaded)
    {
        Check(checker.GetAccepted().empty());
        return;
    }

    // Every accepted record may be applied; written again (one record per
    // accepted value, in order), the checker takes the file back as it was.
    Array<ParamValue> values;
    for (const PresetFileChecker::Accepted& record : checker.GetAccepted())
    {
        Check(checker.IsApplied(record.id));
        Check(record.length == lengths[size_t(record.id)]);
        Check(uint64_t(record.offset) + record.length <= size);
        for (uint32_t i = 0; i < record.length; ++i)
            Check(data[record.offset + i] <= 0x7F);
        Variant value;
        value.SetBuffer(data + record.offset, record.length);
        values.AddItem(ParamValue(record.id, Variant(), value));
    }
    std::vector<uint8_t> again;
    Check(EncodePresetFile(values, 0, again) == S_OK);
    // EncodePresetFile numbers its values from the first id; put the real
    // ids back.
    size_t offset = kPresetFileHeaderSize;
    for (const PresetFileChecker::Accepted& record : checker.GetAccepted())
    {
        const uint32_t id = uint32_t(record.id);
        for (int k = 0; k < 4; ++k)
            again[offset + 8 + size_t(k)] = uint8_t(id >> (8 * k));
        offset += 24 + record.length;
    }
    PresetFileChecker second(0, lengths);
    second.SetExcluded(excluded);
    Check(second.Check(again.data(), again.size()) == PresetFileResult::kLoaded);
    Check(second.GetAccepted().size() == checker.GetAccepted().size());
    for (size_t i = 0; i < second.GetAccepted().size(); ++i)
    {
        const auto& a = checker.GetAccepted()[i];
        const auto& b = second.GetAccepted()[i];
        Check(a.id == b.id && a.length == b.length &&
              std::memcmp(data + a.offset, again.data() + b.offset, a.length) == 0);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzPage(data, size, PresetKind::kUser);
    FuzzPage(data, size, PresetKind::kDaw);
    return 0;
}
