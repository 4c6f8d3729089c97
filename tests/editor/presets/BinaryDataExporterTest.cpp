// The binary export: the page's value bytes as the engine holds them, padded
// to 8,192 bytes, in the documents folder's export folder, replacing an
// earlier file whole.
#include "editor/presets/BinaryDataExporter.h"
#include "PresetTestSupport.h"

#include <algorithm>

namespace PresetTest
{
namespace SV_TEST_LOCAL
{

// Builds the expected file contents from the engine's current values, so the tests compare the
// export with the model rather than with a stored sample.
class BinaryExport : public PresetFixture
{
protected:
    std::filesystem::path ExportFolder() const
    {
        // The folder the exporter has to find by itself: no test passes it a path, they only
        // prepare or read files here.
        return scratch.path / "documents" / "Sorvane" / "Velunar Pro 49 Preset Editor" / "binaryExport";
    }

    // The engine's bytes of ids [first, end), value after value.
    static Bytes EngineBytes(int32_t first, int32_t end)
    {
        // Values are joined in id order with nothing between them, neither ids nor lengths.
        Bytes bytes;
        for (int32_t id = first; id < end; ++id)
        {
            const Bytes value = ValueOf(id);
            bytes.insert(bytes.end(), value.begin(), value.end());
        }
        return bytes;
    }
};

TEST_F(BinaryExport, EachPageWritesItsBytesPaddedTo8192)
{
    // Values that differ from the defaults make an export of stale or default data fail the
    // comparison.
    SetAll(PatternValues(defaults, 17));
    const RCPtr<LBinaryDataExpoter> exporter = LBinaryDataExpoter::Create();
    ASSERT_EQ(exporter->ExportUserPreset(0x1FF), S_OK);
    ASSERT_EQ(exporter->ExportDawPreset(), S_OK);

    struct Case
    {
        const char* file;
        Bytes lead;
        int32_t first;
        int32_t end;
        // Size of the values alone, without lead byte or padding. The user file is 1 + 3888 bytes
        // and 4303 zeros; the DAW file has no lead byte, so 5136 bytes and 3056 zeros.
        size_t dataBytes;
    };
    const Case cases[] = {
        // Only the location's low 8 bits are written.
        {"exportUserPreset.bin", {0xFF}, 0, kUserEnd, 3888},
        {"exportDawPreset.bin", {}, kUserEnd, kDawEnd, 5136},
    };
    for (const Case& c : cases)
    {
        const Bytes file = ReadBytes(ExportFolder() / c.file);
        ASSERT_EQ(file.size(), 8192u) << c.file;
        const Bytes data = EngineBytes(c.first, c.end);
        // Checks the helper's own result first, so that a wrong id range is not mistaken for an
        // exporter error.
        ASSERT_EQ(data.size(), c.dataBytes) << c.file;
        Bytes expected = Join({c.lead, data});
        expected.resize(8192, 0);
        EXPECT_EQ(file, expected) << c.file;
    }
    EXPECT_EQ(AppTest::Utf8(exporter->GetExportPath(WideString(u"exportDawPreset.bin"))),
              (ExportFolder() / "exportDawPreset.bin").string());
}

TEST_F(BinaryExport, ASecondExportReplacesALongerFileWhole)
{
    const RCPtr<LBinaryDataExpoter> exporter = LBinaryDataExpoter::Create();
    std::filesystem::create_directories(ExportFolder());
    const std::filesystem::path path = ExportFolder() / "exportUserPreset.bin";
    // Longer than an export, so writing over it without cutting it would leave 0x66 bytes after
    // byte 8192.
    WriteBytes(path, Bytes(20000, 0x66));

    ASSERT_EQ(exporter->ExportUserPreset(3), S_OK);
    Bytes first = ReadBytes(path);
    ASSERT_EQ(first.size(), 8192u);
    EXPECT_EQ(first[0], 3);
    // The last byte is padding, not a remainder of the old file.
    EXPECT_EQ(first.back(), 0);

    // Id 0 holds seven bytes, which lie at 1 to 7 behind the location byte. Changing it alone lets
    // the rest of the two files be compared byte for byte.
    SetValue(0, Pattern(defaults[0], 0, 1));
    ASSERT_EQ(exporter->ExportUserPreset(4), S_OK);
    const Bytes second = ReadBytes(path);
    ASSERT_EQ(second.size(), 8192u);
    EXPECT_EQ(second[0], 4);
    EXPECT_EQ(Bytes(second.begin() + 1, second.begin() + 8), Pattern(defaults[0], 0, 1));
    EXPECT_EQ(Bytes(second.begin() + 8, second.end()), Bytes(first.begin() + 8, first.end()));
}

TEST_F(BinaryExport, AnExportThatCannotBeWrittenFailsAndKeepsWhatWasThere)
{
    // A folder in the file's place.
    std::filesystem::create_directories(ExportFolder() / "exportDawPreset.bin");
    // A file cannot take the place of a folder, so the export has to report the failure.
    EXPECT_EQ(LBinaryDataExpoter::Create()->ExportDawPreset(), E_FAIL);
    EXPECT_TRUE(std::filesystem::is_directory(ExportFolder() / "exportDawPreset.bin"));
}

// WriteValues appends to what the output already holds and pads the total, so the lead byte
// counts: 1 + 2 bytes are padded from position 3, and 1 + 8191 bytes need no padding.
TEST(BinaryExportValues, OnlyByteBuffersCountAndLongDataIsNotCut)
{
    auto buffer = [](size_t n, uint8_t byte) {
        Variant value;
        const Bytes bytes(n, byte);
        value.SetBuffer(bytes.data(), uint32_t(bytes.size()));
        return value;
    };
    Variant text;
    text.SetString("ab");
    struct Case
    {
        const char* what;
        std::vector<Variant> values;
        Bytes lead;
        size_t size;
        Bytes start;
        // All bytes from here on are zero.
        size_t zerosFrom;
    };
    const Case cases[] = {
        {"an integer, a text and nothing give nothing", {Variant(int32_t(7)), buffer(2, 9), text, Variant()}, {1}, 8192,
         {1, 9, 9, 0}, 3},
        {"exactly 8,192 bytes get no padding", {buffer(8191, 5)}, {1}, 8192, {1, 5, 5, 5}, 8192},
        {"longer data stay whole", {buffer(9000, 6)}, {}, 9000, {6, 6, 6, 6}, 9000},
    };
    for (const Case& c : cases)
    {
        Array<ParamValue> values;
        for (const Variant& value : c.values)
            values.AddItem(ParamValue(0, Variant(), value));
        Bytes out = c.lead;
        EXPECT_EQ(LBinaryDataExpoter::WriteValues(out, values), S_OK) << c.what;
        ASSERT_EQ(out.size(), c.size) << c.what;
        EXPECT_EQ(Bytes(out.begin(), out.begin() + 4), c.start) << c.what;
        // No lead or data byte in the cases is zero, so the zeros counted are exactly the padding.
        EXPECT_EQ(size_t(std::count(out.begin(), out.end(), 0)), c.size - c.zerosFrom) << c.what;
        if (c.zerosFrom > 0)
        {
            // The byte before the padding must be data, which fixes where the padding starts.
            EXPECT_NE(out[c.zerosFrom - 1], 0) << c.what;
        }
    }
}

} // namespace
} // namespace PresetTest
