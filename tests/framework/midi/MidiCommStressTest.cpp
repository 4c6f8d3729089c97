// Cross-thread use of the port layer (also run under ThreadSanitizer).
#include "MidiTestSupport.h"

#include "framework/midi/MidiComm.h"
#include "framework/midi/MidiDeviceStatusChecker.h"
#include "framework/runtime/NotificationCenter.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <thread>
#include <vector>

namespace SV
{
namespace SV_TEST_LOCAL
{

using MidiTest::Bytes;
using MidiTest::CaptureRecorder;

// The send timeout keeps its default. A failed creation or cast gives a null pointer, which
// callers check with ASSERT_TRUE before use.
RCPtr<LMidiComm> MakeComm(const std::shared_ptr<Platform::LoopbackMidiBackend>& backend)
{
    MidiCommOptions options;
    options.backend = backend;
    return DynamicCastRCPtr<LMidiComm>(LMidiComm::Create(options));
}

// Threads that open and let go of the same ports (as the polling thread's
// presence tests and the user interface do) never leave a port behind and
// never open a device twice at once.
TEST(MidiCommStress, SharedPortsOpenedAndReleasedOnSeveralThreads)
{
    auto backend = std::make_shared<Platform::LoopbackMidiBackend>();
    const int device = backend->AddPortPair("In", "Out");
    RCPtr<LMidiComm> comm = MakeComm(backend);
    ASSERT_TRUE(comm);

    // The workers only count, and the main thread checks the totals after the joins. The counters
    // are atomic because four threads may raise them at once.
    std::atomic<int> failures{0};
    std::atomic<int> overlaps{0};
    const auto work = [&]
    {
        for (int i = 0; i < 300; ++i)
        {
            // Both references end with each pass, so the ports are released and opened again up to
            // 1,200 times in each direction, with the last release on one thread racing the next
            // open on another.
            RCPtr<LMidiCapturePort> input;
            RCPtr<LMidiRenderPort> output;
            if (comm->OpenCapturePort(WideString(u"In"), input) != S_OK)
                ++failures;
            if (comm->OpenRenderPort(WideString(u"Out"), output) != S_OK)
                ++failures;
            // Checked while this thread still holds both ports. Sharing keeps each count at 1
            // however many threads hold them; 2 would mean a second handle on the same device.
            if (backend->GetOpenInputCount(device) > 1 || backend->GetOpenOutputCount(device) > 1)
                ++overlaps;
        }
    };
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back(work);
    // The work lambda captures locals by reference, so the threads must end before the totals are
    // read and before those locals go.
    for (std::thread& thread : threads)
        thread.join();

    EXPECT_EQ(failures.load(), 0);
    EXPECT_EQ(overlaps.load(), 0);
    EXPECT_EQ(comm->GetCapturePortCount(), 0);
    EXPECT_EQ(comm->GetRenderPortCount(), 0);
    EXPECT_EQ(backend->GetOpenInputCount(device) + backend->GetOpenOutputCount(device), 0);
    // The one reference left is the local comm, so no port or thread has kept another.
    EXPECT_EQ(comm->GetRefCount(), 1);
}

// Input keeps arriving while subscribers register and unregister and
// presence checks share the port.
TEST(MidiCommStress, CaptureWhileSubscribersComeAndGo)
{
    auto backend = std::make_shared<Platform::LoopbackMidiBackend>();
    const int device = backend->AddPortPair("In", "Out");
    RCPtr<LMidiComm> comm = MakeComm(backend);
    ASSERT_TRUE(comm);
    RCPtr<CaptureRecorder> steady = CaptureRecorder::Create();
    // Registered before the port is opened and input begins, so this recorder must see each
    // message.
    steady->RegisterNotification(RCPtr<LNotificationDistributor>(comm), NID_MIDI_DATA_CAPTURED);
    RCPtr<LMidiCapturePort> port;
    ASSERT_EQ(comm->OpenCapturePort(WideString(u"In"), port), S_OK);

    constexpr int kMessages = 200;
    std::thread injector(
        [&]
        {
            // 600 bytes go out as pieces of 256, 256 and 88, and only the last is marked as the
            // end. Joining them must survive the other threads' work between pieces.
            const Bytes message = MidiTest::MakeSysEx(600, 4);
            for (int i = 0; i < kMessages; ++i)
            {
                backend->InjectSysEx(device, Bytes(message.begin(), message.begin() + 256), false);
                backend->InjectSysEx(device, Bytes(message.begin() + 256, message.begin() + 512), false);
                backend->InjectSysEx(device, Bytes(message.begin() + 512, message.end()), true);
            }
        });
    std::thread checker(
        [&]
        {
            RCPtr<LMidiDeviceStatusChecker> status =
                LMidiDeviceStatusChecker::Create(RCPtr<LMidiCommInterface>(comm));
            for (int i = 0; i < 200; ++i)
                status->IsInputDevicePresent(WideString(u"In"));
        });
    // The main thread changes the subscriber list while captured messages are being dispatched.
    // What these recorders receive is left open; only the steady one is checked.
    for (int i = 0; i < 200; ++i)
    {
        RCPtr<CaptureRecorder> passing = CaptureRecorder::Create();
        passing->RegisterNotification(RCPtr<LNotificationDistributor>(comm), NID_MIDI_DATA_CAPTURED);
        passing->UnregisterAllNotifications();
    }
    // After the join all 200 messages are injected but perhaps not yet delivered, which is why
    // WaitFor follows.
    injector.join();
    checker.join();

    ASSERT_TRUE(steady->WaitFor(kMessages));
    const auto entries = steady->Entries();
    // Equality also rules out a message delivered twice, which WaitFor alone would not show.
    EXPECT_EQ(entries.size(), static_cast<size_t>(kMessages));
    for (const auto& entry : entries)
        EXPECT_EQ(entry.bytes, MidiTest::MakeSysEx(600, 4));
    steady->UnregisterAllNotifications();
}

} // namespace
} // namespace SV
