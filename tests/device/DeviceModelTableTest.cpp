// The whole id space against the hand-written oracle, and the table tool's
// CSV form.
#include "device/DeviceModelOracle.h"
#include "device/DeviceTestSupport.h"

#include "device/DeviceModelTable.h"

#include <gtest/gtest.h>

#include <sstream>

namespace SV_TEST_LOCAL
{

using DeviceTest::Bytes;
using DeviceTest::BytesOf;

std::string Hex(const std::vector<uint8_t>& bytes)
{
    static const char digits[] = "0123456789abcdef";
    std::string text;
    for (uint8_t b : bytes)
    {
        text += digits[b >> 4];
        text += digits[b & 15];
    }
    return text;
}

TEST(DeviceModelTable, EveryIdMatchesTheOracle)
{
    const std::vector<SV::DeviceModelTableRow> rows = SV::BuildDeviceModelTable();
    const std::vector<DeviceOracle::Row>& expected = DeviceOracle::ExpectedRows();
    ASSERT_EQ(rows.size(), 9022u);
    ASSERT_EQ(expected.size(), 9022u);

    int mismatches = 0;
    for (size_t id = 0; id < rows.size(); ++id)
    {
        const SV::DeviceModelTableRow& row = rows[id];
        const DeviceOracle::Row& want = expected[id];
        EXPECT_EQ(row.paramID, static_cast<int32_t>(id));
        if (row.defaultBytes != want.bytes || row.ownerClass != want.owner || row.paramName != want.name)
        {
            if (++mismatches <= 20)
                ADD_FAILURE() << "id " << id << ": got " << Hex(row.defaultBytes) << " " << row.ownerClass << "."
                              << row.paramName << ", expected " << Hex(want.bytes) << " " << want.owner << "."
                              << want.name;
        }
    }
    EXPECT_EQ(mismatches, 0);
}

TEST(DeviceModelTable, CsvHasAHeaderAndOneLowerCaseLinePerId)
{
    std::ostringstream out;
    SV::WriteDeviceModelTable(out, SV::BuildDeviceModelTable());
    std::istringstream in(out.str());
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);

    ASSERT_EQ(lines.size(), 9023u);
    EXPECT_EQ(lines[0], "id,length,default_hex,owner_class,param_name");
    EXPECT_EQ(lines[1 + 0], "0,7,50524553455400,LPresetName,name");
    EXPECT_EQ(lines[1 + 160], "160,1,7f,LCCMode,min");
    EXPECT_EQ(lines[1 + 3774], "3774,3,011400,LUserTempo,tempo");
    EXPECT_EQ(lines[1 + 8891], "8891,1,13,LDawHotKey,mode");
    EXPECT_EQ(lines[1 + 9021], "9021,1,00,LGlobalPreset,operatingSystem");
    EXPECT_EQ(out.str().back(), '\n');
}

// Every default is a byte buffer of the parameter's length with bytes in
// 0..127, and FindModule of every id gives a module that owns the id.
TEST(DeviceModelTable, DefaultsAreSevenBitBuffersOfTheirOwners)
{
    SV::RCPtr<SV::LDevice> device = SV::LDevice::Create();
    device->SetFirstParamID(nullptr, 0, 0);
    for (int32_t id = 0; id < 9022; ++id)
    {
        SV::RCPtr<LParameterizedModule> module = device->FindModule(id);
        ASSERT_TRUE(module) << id;
        ASSERT_TRUE(module->IsOwnParamID(id)) << id;
        const SV::Variant value = module->GetParamValueDefault(id);
        ASSERT_EQ(value.GetType(), SV::VariantType::Buffer) << id;
        const size_t expectedLength = id == 0 || id == 3880 ? 7 : id == 3774 ? 3 : 1;
        const std::vector<uint8_t> bytes = BytesOf(value);
        ASSERT_EQ(bytes.size(), expectedLength) << id;
        for (uint8_t b : bytes)
            ASSERT_LE(b, 127) << id;
    }
}

// The sample values that the descriptions of the blocks give.
TEST(DeviceModelTable, SampleDefaults)
{
    SV::RCPtr<SV::LDevice> device = SV::LDevice::Create();
    device->SetFirstParamID(nullptr, 0, 0);
    const struct
    {
        int32_t id;
        std::vector<uint8_t> bytes;
    } cases[] = {
        {0, {0x50, 0x52, 0x45, 0x53, 0x45, 0x54, 0x00}},
        {3880, {0x50, 0x52, 0x45, 0x53, 0x45, 0x54, 0x00}},
        {5, {1}},                                     // modulation wheel CC
        {14, {0}}, {154, {35}},                       // sliders 0 and 35
        {159, {36}}, {160, {127}}, {161, {0}},        // button 0's CC mode
        {1178, {70}}, {1179, {0}}, {1180, {127}},     // knob 0's CC mode
        {1149, {69}}, {1152, {71}},                   // clip button 1: CC mode, CC cycle
        {158, {0}}, {4063, {7}},                      // button mode, user and DAW
        {3738, {0}}, {8895, {6}},                     // encoder turn mode
        {3758, {0}}, {8915, {2}},                     // encoder push mode
        {3759, {101}}, {3760, {127}}, {3761, {0}},    // user encoder push CC mode
        {8916, {0}}, {8917, {0}}, {8918, {127}},      // DAW encoder push CC mode
        {3739, {102}}, {8896, {102}},                 // encoder relative mode cc
        {1306, {2}}, {1307, {6}},                     // pad 0 colours
        {1305 + 38 * 15 + 1, {2}}, {1305 + 38 * 15 + 2, {6}},
        {1305 + 38 * 16 + 1, {3}}, {1305 + 38 * 16 + 2, {7}},
        {1305 + 38 * 63 + 1, {5}}, {1305 + 38 * 63 + 2, {9}},
        {1333, {36}}, {1523, {41}}, {3727, {99}},     // pad note of pads 0, 5, 63
        {8309 + 1, {5}}, {8309 + 2, {9}}, {8309 + 3, {2}}, // DAW pad 17
        {8891, {19}},                                 // hot key 16's key
        {3826, {12}}, {3827, {0}},                    // arpeggiator step 0
        {3773, {0}}, {3774, {0x01, 0x14, 0x00}},      // clock source, tempo 120.0
        {8, {0}}, {9, {64}}, {10, {0}}, {11, {127}}, {12, {0}}, // sustain
        {9010, {1}}, {9011, {0}}, {9014, {3}}, {9015, {12}}, {9020, {3}}, {9021, {0}},
    };
    for (const auto& c : cases)
    {
        SV::RCPtr<LParameterizedModule> module = device->FindModule(c.id);
        ASSERT_TRUE(module) << c.id;
        EXPECT_EQ(BytesOf(module->GetParamValueDefault(c.id)), c.bytes) << "id " << c.id;
    }
}

// The user preset's defaults in id order make its 3,888-byte image.
TEST(DeviceModelTable, UserPresetImage)
{
    SV::RCPtr<SV::LDevice> device = SV::LDevice::Create();
    device->SetFirstParamID(nullptr, 0, 0);
    std::vector<uint8_t> image;
    for (int32_t id = 0; id < 3880; ++id)
    {
        const std::vector<uint8_t> bytes = BytesOf(device->FindModule(id)->GetParamValueDefault(id));
        image.insert(image.end(), bytes.begin(), bytes.end());
    }
    ASSERT_EQ(image.size(), 3888u);
    EXPECT_EQ(std::vector<uint8_t>(image.begin(), image.begin() + 7),
              (std::vector<uint8_t>{0x50, 0x52, 0x45, 0x53, 0x45, 0x54, 0x00}));
    EXPECT_EQ(std::vector<uint8_t>(image.begin() + 3780, image.begin() + 3783),
              (std::vector<uint8_t>{0x01, 0x14, 0x00}));
}

} // namespace
