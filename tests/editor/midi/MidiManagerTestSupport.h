// The manager's test bench: a fake host, an emulated keyboard behind a
// loopback backend, short timings, and the default notification centre
// pumped by the test thread (standing in for the user interface thread).
#pragma once

#include "FakeMidiHost.h"

#include "editor/midi/MidiManager.h"
#include "framework/runtime/NotificationCenter.h"
#include "platform/midi/EmulatedKeyboard.h"
#include "platform/midi/LoopbackMidiBackend.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <thread>
#include <vector>

namespace MidiManagerTest
{

using SV::Platform::EmulatedKeyboard;
using SV::Platform::EmulatedKeyboardFaults;
using SV::Platform::LoopbackMidiBackend;

// The connect message and the frame of the editor's messages, by hand.
inline Bytes Connect()
{
    return {0xF0, 0x00, 0x21, 0x7A, 0x7F, 0x01, 0x31, 0x6A, 0x00, 0x01, 0x01, 0xF7};
}

inline Bytes EditorFrame(uint8_t command)
{
    return {0xF0, 0x00, 0x21, 0x7A, 0x7F, 0x01, 0x31, command};
}

inline Bytes Join(Bytes a, const Bytes& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

inline SV::ParamRange RangeOf(int32_t kind)
{
    SV::ParamRange range;
    SV::GetPresetParamRange(kind, range);
    return range;
}

class MidiManagerFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        SV::GetNotificationCenter()->Purge();
        keyboard = std::make_shared<EmulatedKeyboard>();
        backend = std::make_shared<LoopbackMidiBackend>();
        device = backend->AddKeyboard(keyboard);
        host = SV::RCPtr<FakeMidiHost>(new FakeMidiHost());
        options.comm.backend = backend;
        options.comm.sendTimeoutMs = 5000;
        options.pollIntervalMs = 5;
        options.replyWaitMs = 40;
        options.requestAttempts = 10;
    }

    void TearDown() override
    {
        manager = nullptr;
        SV::GetNotificationCenter()->Purge();
    }

    void MakeManager()
    {
        manager = SV::LMidiManager::Create(SV::RCPtr<SV::IMidiManagerHost>(host), options);
        ASSERT_TRUE(manager);
    }

    // Sets the editor kind and the manager's range of the kind.
    void SelectKind(int32_t kind)
    {
        host->kind = kind;
        if (SV::IsPresetKind(kind))
            manager->SetParameterRange(RangeOf(kind));
    }

    // Pumps the default centre until done() holds (or a generous limit).
    bool PumpUntil(const std::function<bool()>& done)
    {
        const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (std::chrono::steady_clock::now() < limit)
        {
            SV::GetNotificationCenter()->Process(false);
            if (done())
                return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return false;
    }

    std::vector<Bytes> Received()
    {
        keyboard->WaitUntilIdle();
        return keyboard->GetReceivedMessages();
    }

    std::shared_ptr<EmulatedKeyboard> keyboard;
    std::shared_ptr<LoopbackMidiBackend> backend;
    int device = -1;
    SV::RCPtr<FakeMidiHost> host;
    SV::MidiManagerOptions options;
    SV::RCPtr<SV::LMidiManager> manager;
};

} // namespace MidiManagerTest
