// The engine under concurrent use: a writer thread stores retrieved DAW
// presets (as the MIDI worker does) while the user-interface thread reads
// values and runs the pump, and a second thread reads whole ranges (as a send
// does).  Every change must be announced exactly once, in the order written,
// and the final values must be those written last.  Meant to run under
// ThreadSanitizer as well.
#include "device/EngineTestSupport.h"

#include <gtest/gtest.h>

#include <atomic>
#include <map>
#include <thread>
#include <vector>

namespace SV_TEST_LOCAL
{

using namespace EngineTest;

constexpr int32_t kDawFirst = 3880;
constexpr int32_t kDawCount = 5130;
constexpr int kRounds = 3;

// A value of the parameter's own length for round `round`; every byte in
// 0..127.
SV::Variant ValueFor(uint32_t length, int round, int32_t id)
{
    std::vector<uint8_t> bytes(length);
    for (uint32_t i = 0; i < length; ++i)
        bytes[i] = static_cast<uint8_t>((round * 37 + id * 3 + static_cast<int32_t>(i)) % 128);
    return Bytes(bytes);
}

bool IsDeviceValue(const SV::Variant& value, uint32_t length)
{
    if (value.GetType() != SV::VariantType::Buffer || value.GetSize() != length)
        return false;
    for (uint8_t byte : BytesOf(value))
    {
        if (byte > 0x7F)
            return false;
    }
    return true;
}

class EngineStress : public EngineFixture
{
};

TEST_F(EngineStress, AWriterAgainstReadersAndThePump)
{
    SV::RCPtr<TestEngine> engine = TestEngine::Create();
    ASSERT_EQ(engine->InitializeConnected(0), SV::S_OK);
    SV::RCPtr<SV::LRootModule> root = engine->GetRootModule();
    SV::RCPtr<Listener> listener = Listener::Create();
    Pump();
    listener->heard.clear();

    std::vector<uint32_t> lengths(kDawCount);
    for (int32_t k = 0; k < kDawCount; ++k)
        lengths[static_cast<size_t>(k)] = root->GetParamLength(static_cast<uint32_t>(kDawFirst + k));

    // What each id should announce, in order: the written values that
    // differ from the value before.
    std::map<int32_t, std::vector<SV::Variant>> expected;
    std::vector<SV::Variant> last(kDawCount);
    for (int32_t k = 0; k < kDawCount; ++k)
        engine->GetParamValue(Descriptor(kDawFirst + k), last[static_cast<size_t>(k)]);
    for (int round = 0; round < kRounds; ++round)
    {
        for (int32_t k = 0; k < kDawCount; ++k)
        {
            const SV::Variant value = ValueFor(lengths[static_cast<size_t>(k)], round, kDawFirst + k);
            if (!(value == last[static_cast<size_t>(k)]))
                expected[kDawFirst + k].push_back(value);
            last[static_cast<size_t>(k)] = value;
        }
    }

    std::atomic<bool> writerDone{false};
    std::atomic<int> failedWrites{0};
    std::thread writer([&] {
        for (int round = 0; round < kRounds; ++round)
        {
            for (int32_t k = 0; k < kDawCount; ++k)
            {
                const int32_t id = kDawFirst + k;
                if (engine->SetParamValue(Descriptor(id), ValueFor(lengths[static_cast<size_t>(k)], round, id)) != 0)
                    ++failedWrites;
            }
        }
        writerDone = true;
    });

    std::atomic<int> badReads{0};
    std::thread rangeReader([&] {
        SV::Array<SV::ParamValue> values;
        while (!writerDone)
        {
            engine->GetParamValues(SV::ParamRange{kDawFirst, kDawCount}, values, -1);
            for (int k = 0; k < kDawCount; ++k)
            {
                if (!IsDeviceValue(values.GetItem(static_cast<unsigned>(k)).value, lengths[static_cast<size_t>(k)]))
                    ++badReads;
            }
        }
    });

    // The user-interface thread: single reads and the pump.
    int32_t next = 0;
    while (!writerDone)
    {
        for (int i = 0; i < 64; ++i)
        {
            const int32_t k = next;
            next = (next + 97) % kDawCount;
            SV::Variant value;
            engine->GetParamValue(Descriptor(kDawFirst + k), value);
            if (!IsDeviceValue(value, lengths[static_cast<size_t>(k)]))
                ++badReads;
        }
        Pump();
    }
    writer.join();
    rangeReader.join();
    Pump();

    EXPECT_EQ(failedWrites.load(), 0);
    EXPECT_EQ(badReads.load(), 0);

    std::map<int32_t, std::vector<SV::Variant>> announced;
    size_t announcements = 0;
    for (const Heard& heard : listener->Of(SV::NID_PARAM_MODULE_STATE_CHANGE))
    {
        ASSERT_EQ(heard.kind, "pair") << "a write announces one value";
        for (const SV::ParamValue& value : heard.values)
        {
            announced[value.paramID].push_back(value.value);
            ++announcements;
        }
    }
    size_t changes = 0;
    for (const auto& entry : expected)
        changes += entry.second.size();
    EXPECT_EQ(announcements, changes);
    EXPECT_TRUE(announced == expected) << "every change announced once, in the order written";

    for (int32_t k = 0; k < kDawCount; ++k)
    {
        SV::Variant value;
        engine->GetParamValue(Descriptor(kDawFirst + k), value);
        ASSERT_EQ(value, last[static_cast<size_t>(k)]) << kDawFirst + k;
    }
}

} // namespace
