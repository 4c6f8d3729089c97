// The manager's threads against each other (also run under
// ThreadSanitizer): the polling thread, the comm's pool thread and the
// emulated keyboard's thread around transfers on the test thread.
#include "MidiManagerTestSupport.h"

#include <gtest/gtest.h>

#include <thread>

namespace MidiManagerTest
{
namespace SV_TEST_LOCAL
{

using MidiManagerStress = MidiManagerFixture;

TEST_F(MidiManagerStress, TransfersWhilePollingRuns)
{
    options.pollIntervalMs = 1;
    MakeManager();
    ASSERT_EQ(manager->ResumePolling(), SV::S_OK);
    for (int round = 0; round < 12; ++round)
    {
        const int32_t kind = round % 3;
        SelectKind(kind);
        const SV::ParamRange range = RangeOf(kind);
        ASSERT_GE(manager->SendPresetToDevice(round % 17), 0) << round;
        ASSERT_EQ(manager->GetPresetFromMidiDevice(round % 17), SV::S_OK) << round;
        SV::GetNotificationCenter()->Process(false);
        EXPECT_EQ(host->Joined(range.first, range.count).size(),
                  SV::GetExpectedReplyLength(kind) - SV::GetDumpHeaderLength(kind) - 1);
    }
    EXPECT_TRUE(manager->IsPollingRunning());
    EXPECT_TRUE(manager->IsConnected());
}

// Once PausePolling has returned, no presence check runs until polling is
// resumed, however the polling thread's time-outs fall.
TEST_F(MidiManagerStress, NoCheckRunsWhilePollingIsPaused)
{
    options.pollIntervalMs = 1;
    MakeManager();
    for (int round = 0; round < 150; ++round)
    {
        ASSERT_EQ(manager->ResumePolling(), SV::S_OK);
        if (round % 3 == 0)
            std::this_thread::sleep_for(std::chrono::microseconds(300));
        ASSERT_EQ(manager->PausePolling(), SV::S_OK);
        const uint32_t checks = manager->GetPollCheckCount();
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
        ASSERT_EQ(manager->GetPollCheckCount(), checks) << round;
    }
    EXPECT_GT(manager->GetPollTickCount(), 0u);
}

TEST_F(MidiManagerStress, UnplugAndReplugCycles)
{
    options.pollIntervalMs = 1;
    MakeManager();
    SelectKind(SV::kPresetKindGlobal);
    ASSERT_EQ(manager->ResumePolling(), SV::S_OK);
    for (int round = 0; round < 8; ++round)
    {
        backend->Unplug(device);
        ASSERT_TRUE(PumpUntil([&] { return !manager->IsConnected(); })) << round;
        EXPECT_EQ(manager->GetPresetFromMidiDevice(0), SV::kMidiResultNoPort);
        backend->Replug(device);
        ASSERT_TRUE(PumpUntil([&] { return manager->IsConnected(); })) << round;
        EXPECT_EQ(manager->GetPresetFromMidiDevice(0), SV::S_OK) << round;
    }
}

} // namespace
} // namespace MidiManagerTest
