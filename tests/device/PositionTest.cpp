// Position checks: every model class accepts exactly the first ids at which
// the device places it (relative to the top module) and refuses the others
// with its own "Invalid FirstParamID" error.
#include "device/DeviceModelOracle.h"
#include "device/DeviceTestSupport.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <set>

namespace SV_TEST_LOCAL
{

using namespace DeviceTest;

using Factory = std::function<SV::RCPtr<LParameterizedModule>()>;

template <class L>
Factory BareFactory()
{
    return [] { return SV::RCPtr<LParameterizedModule>(Bare<L>::Create()); };
}

// Every model class, made without children so that only its own check runs.
const std::map<std::string, Factory>& BareFactories()
{
    static const std::map<std::string, Factory> factories = {
        {"LCCMode", BareFactory<SV::LCCMode>()},
        {"LCCCycleMode", BareFactory<SV::LCCCycleMode>()},
        {"LCCIncDecMode", BareFactory<SV::LCCIncDecMode>()},
        {"LNoteMode", BareFactory<SV::LNoteMode>()},
        {"LProgramMode", BareFactory<SV::LProgramMode>()},
        {"LProgramCycleMode", BareFactory<SV::LProgramCycleMode>()},
        {"LProgramIncDecMode", BareFactory<SV::LProgramIncDecMode>()},
        {"LEncoderRelativeMessageMode", BareFactory<SV::LEncoderRelativeMessageMode>()},
        {"LEncoderCCIncDecMode", BareFactory<SV::LEncoderCCIncDecMode>()},
        {"LEncoderProgramIncDecMode", BareFactory<SV::LEncoderProgramIncDecMode>()},
        {"LCommonButton", BareFactory<SV::LCommonButton>()},
        {"LCommonEncoder", BareFactory<SV::LCommonEncoder>()},
        {"LEncoderTurn", BareFactory<SV::LEncoderTurn>()},
        {"LEncoderPush", BareFactory<SV::LEncoderPush>()},
        {"LDawButton", BareFactory<SV::LDawButton>()},
        {"LDawKnob", BareFactory<SV::LDawKnob>()},
        {"LDawPad", BareFactory<SV::LDawPad>()},
        {"LDawChannelModeButton", BareFactory<SV::LDawChannelModeButton>()},
        {"LDawHotKey", BareFactory<SV::LDawHotKey>()},
        {"LArpStep", BareFactory<SV::LArpStep>()},
        {"LGlobalPreset", BareFactory<SV::LGlobalPreset>()},
        {"LPresetName", BareFactory<SV::LPresetName>()},
        {"LUserPitchbend", BareFactory<SV::LUserPitchbend>()},
        {"LUserSustain", BareFactory<SV::LUserSustain>()},
        {"LUserTempo", BareFactory<SV::LUserTempo>()},
        {"LUserNoteRepeat", BareFactory<SV::LUserNoteRepeat>()},
        {"LUserAftertouch", BareFactory<SV::LUserAftertouch>()},
        {"LUserZone", BareFactory<SV::LUserZone>()},
        {"LUserChord", BareFactory<SV::LUserChord>()},
        {"LUserScale", BareFactory<SV::LUserScale>()},
        {"LUserPresetPadNoteMode", BareFactory<SV::LUserPresetPadNoteMode>()},
        {"LUserPresetPadZoneControl", BareFactory<SV::LUserPresetPadZoneControl>()},
        {"LUserKnob", BareFactory<SV::LUserKnob>()},
        {"LUserBackButton", BareFactory<SV::LUserBackButton>()},
        {"LUserPad", BareFactory<SV::LUserPad>()},
        {"LUserArp", BareFactory<SV::LUserArp>()},
        {"LUserPreset", BareFactory<SV::LUserPreset>()},
        {"LDawPreset", BareFactory<SV::LDawPreset>()},
        {"LDevice", BareFactory<SV::LDevice>()},
    };
    return factories;
}

// True when the module accepts the first id under the top; a refusal must be
// the class's own position error.
bool Accepts(const std::string& className, LParameterizedModule& top, int32_t firstParamID)
{
    SV::RCPtr<LParameterizedModule> module = BareFactories().at(className)();
    try
    {
        module->SetFirstParamID(&top, firstParamID, 0);
        return true;
    }
    catch (const SV::Exception<std::logic_error>& error)
    {
        const std::string prefix = LogicErrorPrefix("Invalid FirstParamID", "SV::" + className + "::SetFirstParamID");
        EXPECT_TRUE(StartsWith(error.what(), prefix)) << error.what();
        // The three fields are stored before the check fails.
        EXPECT_EQ(module->GetFirstParamID(), firstParamID);
        EXPECT_EQ(module->GetParentModule(), &top);
        return false;
    }
}

TEST(DevicePositions, OracleHasEveryClassAndThePartsCounts)
{
    const auto& positions = DeviceOracle::ExpectedPositions();
    EXPECT_EQ(positions.size(), BareFactories().size());
    for (const auto& entry : BareFactories())
        EXPECT_TRUE(positions.count(entry.first)) << entry.first;

    // Counts and extremes as the message-mode and control tables give them.
    const struct
    {
        const char* name;
        size_t count;
        int32_t lowest, highest;
    } cases[] = {
        {"LCCMode", 443, 5, 9004},          {"LCCCycleMode", 230, 162, 8898},
        {"LCCIncDecMode", 228, 168, 7943},  {"LProgramMode", 242, 172, 9007},
        {"LProgramCycleMode", 230, 175, 8907}, {"LProgramIncDecMode", 228, 180, 7955},
        {"LNoteMode", 228, 183, 8822},      {"LCommonButton", 164, 157, 7932},
        {"LDawButton", 11, 8922, 9002},     {"LDawKnob", 68, 3881, 8117},
        {"LDawPad", 64, 8122, 8815},        {"LDawHotKey", 17, 8826, 8890},
        {"LArpStep", 16, 3826, 3856},       {"LUserKnob", 69, 4, 1301},
    };
    for (const auto& c : cases)
    {
        const std::set<int32_t>& set = positions.at(c.name);
        EXPECT_EQ(set.size(), c.count) << c.name;
        EXPECT_EQ(*set.begin(), c.lowest) << c.name;
        EXPECT_EQ(*set.rbegin(), c.highest) << c.name;
    }
}

// Each class accepts all of its positions and refuses the ids next to them,
// the edges of the id space and a spread of ids across it.
TEST(DevicePositions, EachClassAcceptsExactlyItsPositions)
{
    SV::RCPtr<TopModule> top = TopModule::Create(0);
    for (const auto& [className, expected] : DeviceOracle::ExpectedPositions())
    {
        std::set<int32_t> probes = {-1, 0, 1, 3879, 3880, 3881, 9009, 9010, 9021, 9022};
        for (int32_t p : expected)
        {
            probes.insert(p);
            probes.insert(p - 1);
            probes.insert(p + 1);
        }
        for (int32_t id = 0; id < 9022; id += 53)
            probes.insert(id);
        for (int32_t id : probes)
            EXPECT_EQ(Accepts(className, *top, id), expected.count(id) == 1) << className << " at " << id;
    }
}

// The positions are relative to the top module's first id.
TEST(DevicePositions, PositionsAreRelativeToTheTop)
{
    SV::RCPtr<TopModule> top = TopModule::Create(100);
    EXPECT_TRUE(Accepts("LArpStep", *top, 3926));
    EXPECT_FALSE(Accepts("LArpStep", *top, 3826));
    EXPECT_TRUE(Accepts("LCCMode", *top, 105));
    EXPECT_FALSE(Accepts("LCCMode", *top, 5));
    EXPECT_TRUE(Accepts("LDevice", *top, 100));

    // A module without a parent is its own top: every class whose positions
    // include 0 accepts any first id there.
    SV::RCPtr<SV::LDevice> device = SV::LDevice::Create();
    EXPECT_NO_THROW(device->SetFirstParamID(nullptr, 500, 0));
    EXPECT_EQ(device->GetDawPreset()->GetFirstParamID(), 4380);
}

TEST(DevicePositions, WholeTreePlacesWithoutError)
{
    SV::RCPtr<SV::LDevice> device = SV::LDevice::Create();
    EXPECT_NO_THROW(device->SetFirstParamID(nullptr, 0, 0));
    // Placing again with the same ids is allowed.
    EXPECT_NO_THROW(device->SetFirstParamID(nullptr, 0, 0));
    SV::RCPtr<TestRoot> root = TestRoot::Create(true, 0);
    EXPECT_EQ(root->GetDevice()->GetGlobalPreset()->GetFirstParamID(), 9010);
}

// A composite placed wrongly usually fails in its first misplaced child,
// which is laid out before the composite tests itself.
TEST(DevicePositions, MisplacedCompositeFailsInItsFirstChild)
{
    SV::RCPtr<TopModule> top = TopModule::Create(0);

    // A DAW preset at 0: the preset name accepts 0, slider 0's CC mode at 3
    // is refused before the slider (1) or the preset tests itself.
    SV::RCPtr<SV::LDawPreset> daw = SV::LDawPreset::Create();
    std::string message = LogicErrorMessage([&] { daw->SetFirstParamID(top.Get(), 0, 0); });
    EXPECT_TRUE(StartsWith(message, LogicErrorPrefix("Invalid FirstParamID", "SV::LCCMode::SetFirstParamID")))
        << message;
    EXPECT_EQ(daw->GetPresetName()->GetFirstParamID(), 0);
    EXPECT_EQ(daw->GetSlider(0)->GetFirstParamID(), 1);
    EXPECT_EQ(daw->GetSlider(1)->GetFirstParamID(), 0); // not reached

    // A full device at 1 under a top at 0.
    SV::RCPtr<SV::LDevice> device = SV::LDevice::Create();
    message = LogicErrorMessage([&] { device->SetFirstParamID(top.Get(), 1, 0); });
    EXPECT_TRUE(StartsWith(message, "Logic Error : Invalid FirstParamID : ")) << message;

    // The device's own check, with no children to fail first.
    SV::RCPtr<Bare<SV::LDevice>> bare = Bare<SV::LDevice>::Create();
    message = LogicErrorMessage([&] { bare->SetFirstParamID(top.Get(), 1, 0); });
    EXPECT_TRUE(StartsWith(message, LogicErrorPrefix("Invalid FirstParamID", "SV::LDevice::SetFirstParamID")))
        << message;

    // The user preset at 1 fails in its preset name.
    SV::RCPtr<SV::LUserPreset> user = SV::LUserPreset::Create();
    message = LogicErrorMessage([&] { user->SetFirstParamID(top.Get(), 1, 0); });
    EXPECT_TRUE(StartsWith(message, LogicErrorPrefix("Invalid FirstParamID", "SV::LPresetName::SetFirstParamID")))
        << message;
}

} // namespace
