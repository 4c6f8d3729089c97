// Helpers shared by the port-layer tests: a subscriber that records every
// captured message, and a loopback backend installed for one test.
#pragma once

#include "framework/midi/MidiComm.h"
#include "framework/runtime/Notification.h"
#include "framework/runtime/NotificationClient.h"
#include "framework/runtime/NotificationId.h"
#include "platform/midi/LoopbackMidiBackend.h"

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

namespace MidiTest
{

using Bytes = std::vector<uint8_t>;

// Records the bytes of every "NID_MIDI_DATA_CAPTURED" it receives (on the
// comm's pool thread) and lets the test wait for them.
class CaptureRecorder : public SV::LNotificationClient
{
public:
    static SV::RCPtr<CaptureRecorder> Create() { return SV::RCPtr<CaptureRecorder>(new CaptureRecorder()); }

    int ReceiveNotification(const SV::RCPtr<SV::LNotificationDistributor>& sender,
                            const SV::RCPtr<SV::LNotification>& notification) override
    {
        const auto data = notification->GetParameterAs<SV::LMidiCaptureNotificationData>();
        std::lock_guard<std::mutex> lock(mMutex);
        Entry entry;
        entry.sender = sender.Get();
        if (data)
        {
            entry.bytes.assign(data->GetBytes(), data->GetBytes() + data->GetCount());
            entry.timestamp = data->GetTimestamp();
            entry.port = data->GetPort();
        }
        mEntries.push_back(entry);
        mChanged.notify_all();
        return 0;
    }

    struct Entry
    {
        const void* sender = nullptr;
        Bytes bytes;
        uint32_t timestamp = 0;
        const void* port = nullptr;
    };

    // Waits (up to a generous limit) until count messages have arrived.
    bool WaitFor(size_t count)
    {
        std::unique_lock<std::mutex> lock(mMutex);
        return mChanged.wait_for(lock, std::chrono::seconds(10), [&] { return mEntries.size() >= count; });
    }

    std::vector<Entry> Entries()
    {
        std::lock_guard<std::mutex> lock(mMutex);
        return mEntries;
    }

private:
    CaptureRecorder() = default;

    std::mutex mMutex;
    std::condition_variable mChanged;
    std::vector<Entry> mEntries;
};

// A loopback backend made the process-wide one for the lifetime of the
// object.
class InstalledLoopback
{
public:
    InstalledLoopback() : backend(std::make_shared<SV::Platform::LoopbackMidiBackend>())
    {
        SV::Platform::SetMidiBackend(backend);
    }
    ~InstalledLoopback() { SV::Platform::SetMidiBackend(nullptr); }

    InstalledLoopback(const InstalledLoopback&) = delete;
    InstalledLoopback& operator=(const InstalledLoopback&) = delete;

    std::shared_ptr<SV::Platform::LoopbackMidiBackend> backend;
};

// A system-exclusive message of size bytes: F0, a 7-bit pattern, F7.
inline Bytes MakeSysEx(size_t size, uint8_t seed = 1)
{
    Bytes message(size);
    message.front() = 0xF0;
    for (size_t i = 1; i + 1 < size; ++i)
        message[i] = static_cast<uint8_t>((seed + i * 7) & 0x7F);
    message.back() = 0xF7;
    return message;
}

} // namespace MidiTest
