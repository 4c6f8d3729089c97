// The editor's engine: connected from its start, every value write reaching
// the model whatever the connection state, a refused value changing nothing,
// and no connecting of its own.
#include "editor/services/PresetEditorAppEngine.h"

#include "framework/runtime/NotificationCenter.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace SV_TEST_LOCAL
{

using namespace SV;

Variant Bytes(std::vector<uint8_t> bytes)
{
    Variant value;
    value.SetBuffer(bytes.data(), uint32_t(bytes.size()));
    return value;
}

std::vector<uint8_t> ValueOf(LRootModuleEngine& engine, int32_t id)
{
    Variant value;
    if (engine.GetParamValue(ParamDescriptor(id), value) < 0)
        return {};
    uint32_t size = 0;
    const uint8_t* data = value.GetData(size);
    return data != nullptr ? std::vector<uint8_t>(data, data + size) : std::vector<uint8_t>();
}

class EditorEngine : public ::testing::Test
{
protected:
    void SetUp() override { GetNotificationCenter()->Purge(); }
    void TearDown() override
    {
        engine = nullptr;
        GetNotificationCenter()->Purge();
    }

    RCPtr<LPresetEditorAppEngine> engine = LPresetEditorAppEngine::Create();
};

// Parameter 5 is a one-byte value of the user preset; 0 the 7-byte name.
constexpr int32_t kOneByteParam = 5;

TEST_F(EditorEngine, ConnectedOnceInitialisedWithoutADevice)
{
    EXPECT_EQ(engine->GetConnectionState(), LRootModuleEngine::Disconnected);
    EXPECT_EQ(engine->Initialize(0), S_OK);
    EXPECT_EQ(engine->GetConnectionState(), LRootModuleEngine::Connected);
    EXPECT_TRUE(engine->IsOffline());
    EXPECT_EQ(engine->GetFirstParamID(), 0);
    // Every parameter holds its default.
    EXPECT_EQ(ValueOf(*engine, 0).size(), 7u);
}

TEST_F(EditorEngine, WritesReachTheModelWhateverTheConnectionState)
{
    ASSERT_EQ(engine->Initialize(0), S_OK);
    ASSERT_EQ(engine->SetParamValue(ParamDescriptor(kOneByteParam), Bytes({0x11})), S_OK);
    EXPECT_EQ(ValueOf(*engine, kOneByteParam), std::vector<uint8_t>({0x11}));

    // Without a device the state falls back to Disconnected; writes still
    // go through.
    engine->UpdateConnectionState();
    ASSERT_NE(engine->GetConnectionState(), LRootModuleEngine::Connected);
    EXPECT_EQ(engine->SetParamValue(ParamDescriptor(kOneByteParam), Bytes({0x22})), S_OK);
    EXPECT_EQ(ValueOf(*engine, kOneByteParam), std::vector<uint8_t>({0x22}));

    // The base engine refuses the same write in that state.
    RCPtr<LRootModuleEngine> base = LRootModuleEngine::Create();
    ASSERT_EQ(base->Initialize(0), S_OK);
    ASSERT_NE(base->GetConnectionState(), LRootModuleEngine::Connected);
    EXPECT_EQ(base->SetParamValue(ParamDescriptor(kOneByteParam), Bytes({0x22})), E_FAIL);
}

TEST_F(EditorEngine, ARefusedValueChangesNeitherTheModelNorTheState)
{
    ASSERT_EQ(engine->Initialize(0), S_OK);
    const std::vector<uint8_t> before = ValueOf(*engine, kOneByteParam);
    struct Case
    {
        const char* what;
        std::vector<uint8_t> bytes;
    };
    const Case cases[] = {{"too long", {1, 2}}, {"an eight-bit byte", {0x80}}};
    for (const Case& c : cases)
    {
        EXPECT_EQ(engine->SetParamValue(ParamDescriptor(kOneByteParam), Bytes(c.bytes)), E_INVALIDARG) << c.what;
        EXPECT_EQ(ValueOf(*engine, kOneByteParam), before) << c.what;
        EXPECT_EQ(engine->GetConnectionState(), LRootModuleEngine::Connected) << c.what;
    }
}

TEST_F(EditorEngine, NeverConnectsOnItsOwn)
{
    ASSERT_EQ(engine->Initialize(0), S_OK);
    EXPECT_FALSE(engine->WantsAutoConnect());
    // Discovery finds no device library here: no worker runs, and the
    // model stays connected.
    engine->EnableDeviceDiscovery(true);
    EXPECT_FALSE(engine->IsWorkerRunning());
    EXPECT_EQ(engine->GetConnectionState(), LRootModuleEngine::Connected);
}

} // namespace
