/*
 * Tests the loopback MIDI backend together with an emulated keyboard, from opening ports to
 * receiving replies through callbacks. Bytes go out through SendLong or SendShort, the keyboard
 * handles them and its reply comes back to the input callback in pieces, which Collector joins;
 * SendResult records the separate completion of the send. A finished send therefore does not mean
 * that the reply has arrived, so tests wait on the collector or on WaitUntilIdle before they look.
 * An input has to be opened and started before it delivers anything. The later tests cover
 * unplugging, closing, throwing callbacks and many threads at once.
 */
#include "platform/midi/AlsaMidiBackend.h"
#include "platform/midi/EmulatedKeyboard.h"
#include "platform/midi/LoopbackMidiBackend.h"
#include "platform/midi/SysExIds.h"

#include "framework/runtime/Thread.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

namespace SV::Platform
{
namespace SV_TEST_LOCAL
{

using Bytes = std::vector<std::uint8_t>;
using namespace std::chrono_literals;

// Generous bound for things that must happen; never a timing assertion.
constexpr auto kPatience = 10s;

// Records what an input callback receives and joins SysEx pieces the way a
// winmm client does.
class Collector
{
public:
    // The callback keeps a pointer to this Collector, so it must not run after the Collector is
    // gone.
    MidiInputCallback Callback()
    {
        return [this](const MidiInputEvent& e) { OnEvent(e); };
    }

    // Counts messages since construction, not since the call, so a test that sends several
    // requests passes a running total. Returns false if the count is not reached within kPatience.
    bool WaitForMessages(std::size_t count)
    {
        std::unique_lock<std::mutex> lock(mutex_);
        return changed_.wait_for(lock, kPatience, [&] { return messages_.size() >= count; });
    }
    bool WaitForEvents(std::size_t count)
    {
        std::unique_lock<std::mutex> lock(mutex_);
        return changed_.wait_for(lock, kPatience, [&] { return events_.size() >= count; });
    }

    // Returns a copy made under the lock, since a callback on another thread may be appending at
    // the same time.
    std::vector<Bytes> Messages() const
    {
        std::lock_guard<std::mutex> lock(mutex_);
        return messages_;
    }
    std::vector<MidiInputEvent> Events() const // data pointers cleared
    {
        std::lock_guard<std::mutex> lock(mutex_);
        return events_;
    }
    std::vector<Bytes> Pieces() const
    {
        std::lock_guard<std::mutex> lock(mutex_);
        return pieces_;
    }
    Bytes Pending() const
    {
        std::lock_guard<std::mutex> lock(mutex_);
        return pending_;
    }

private:
    // Handles one event under the lock. SysEx pieces collect in pending_ until one is marked
    // complete; then the joined bytes move to messages_. Short messages go to messages_ directly.
    // For example, pieces of 256, 256 and 10 bytes give three events and one message of 522 bytes.
    void OnEvent(const MidiInputEvent& e)
    {
        std::lock_guard<std::mutex> lock(mutex_);
        MidiInputEvent copy = e;
        // The bytes are copied out below, so the stored event must not keep a pointer into the
        // sender's buffer.
        copy.data = nullptr;
        events_.push_back(copy);
        Bytes bytes(e.data, e.data + e.size);
        if (e.type == MidiInputType::SysEx)
        {
            pieces_.push_back(bytes);
            pending_.insert(pending_.end(), bytes.begin(), bytes.end());
            if (e.complete)
            {
                messages_.push_back(pending_);
                pending_.clear();
            }
        }
        else if (e.type == MidiInputType::SysExError)
        {
            // After an input error the rest of the message is lost. Without this the old pieces
            // would end up in front of the next message.
            pending_.clear();
        }
        else
        {
            messages_.push_back(bytes);
        }
        changed_.notify_all();
    }

    mutable std::mutex mutex_;
    std::condition_variable changed_;
    std::vector<MidiInputEvent> events_;
    std::vector<Bytes> pieces_;
    std::vector<Bytes> messages_;
    Bytes pending_;
};

// The outcome of one long send.
class SendResult
{
public:
    // The returned function points back to this object, so the object has to live until the send
    // completes or is refused.
    MidiSendDone Done()
    {
        return [this](int result) {
            std::lock_guard<std::mutex> lock(mutex_);
            results_.push_back(result);
            changed_.notify_all();
        };
    }
    bool Wait()
    {
        std::unique_lock<std::mutex> lock(mutex_);
        return changed_.wait_for(lock, kPatience, [&] { return !results_.empty(); });
    }
    std::vector<int> Results() const
    {
        std::lock_guard<std::mutex> lock(mutex_);
        return results_;
    }

private:
    mutable std::mutex mutex_;
    std::condition_variable changed_;
    // A list and not a single value, so a send that completed twice would show up as two entries.
    std::vector<int> results_;
};

Bytes Connect()
{
    return {0xF0, 0x00, 0x21, 0x7A, 0x7F, 0x01, 0x31, 0x6A, 0x00, 0x01, 0x01, 0xF7};
}

// Kind 0 asks for a user preset and is the one that uses the slot; kind 1 asks for the DAW preset
// and other values for the global settings.
Bytes Request(int kind, std::uint8_t slot = 0)
{
    Bytes bytes = {0xF0, 0x00, 0x21, 0x7A, 0x7F, 0x01, 0x31};
    if (kind == 0)
    {
        bytes.push_back(0x62);
        bytes.push_back(slot);
    }
    else
    {
        bytes.push_back(kind == 1 ? 0x65 : 0x68);
    }
    bytes.push_back(0xF7);
    return bytes;
}

// Gives each test its own backend with one keyboard plugged in, so that keyboard's ports have
// index 0 in both lists.
class LoopbackTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        keyboard = std::make_shared<EmulatedKeyboard>();
        backend = std::make_shared<LoopbackMidiBackend>();
        device = backend->AddKeyboard(keyboard);
    }

    // Returns void because the ASSERT macros need it. The input is started before the output is
    // opened, so a listener is ready before a request can be sent.
    void OpenKeyboard(std::size_t inputIndex = 0, std::size_t outputIndex = 0)
    {
        ASSERT_EQ(backend->OpenInput(inputIndex, collector.Callback(), in), kMidiOk);
        ASSERT_EQ(backend->StartInput(in), kMidiOk);
        ASSERT_EQ(backend->OpenOutput(outputIndex, out), kMidiOk);
    }

    // Returns the error at once if the send is refused, because a refused send does not call its
    // completion and waiting would take the full ten seconds. An accepted send gives its
    // completion result, or -1 on timeout. Tests that set neverCompleteSends call SendLong
    // themselves for that reason.
    int SendAndWait(MidiHandle handle, const Bytes& bytes)
    {
        SendResult result;
        const int sent = backend->SendLong(handle, bytes.data(), bytes.size(), result.Done());
        if (sent != kMidiOk)
            return sent;
        if (!result.Wait())
            return -1;
        return result.Results().front();
    }

    std::shared_ptr<EmulatedKeyboard> keyboard;
    std::shared_ptr<LoopbackMidiBackend> backend;
    // The id from AddKeyboard, used for Unplug, Replug and the Inject calls. It is not a port
    // index: indexes shift when a device goes away, while this id still finds the device for
    // Replug.
    int device = -1;
    Collector collector;
    MidiHandle in = kNoMidiHandle;
    MidiHandle out = kNoMidiHandle;
};

TEST_F(LoopbackTest, ListsPortsInDeviceOrderWithTheirNames)
{
    backend->AddInputPort("Other In");
    backend->AddOutputPort("Other Out");
    std::vector<std::string> inputs, outputs;
    EXPECT_EQ(backend->ListInputs(inputs), kMidiOk);
    EXPECT_EQ(backend->ListOutputs(outputs), kMidiOk);
    EXPECT_EQ(inputs, (std::vector<std::string>{"MIDIIN4 (Velunar Pro 49)", "Other In"}));
    EXPECT_EQ(outputs, (std::vector<std::string>{"MIDIOUT4 (Velunar Pro 49)", "Other Out"}));
    MidiHandle handle = kNoMidiHandle;
    // Two outputs exist, so index 2 is the first bad one. The handle must stay untouched by the
    // failed open.
    EXPECT_EQ(backend->OpenOutput(2, handle), kMidiErrBadDeviceId);
    EXPECT_EQ(handle, kNoMidiHandle);
    EXPECT_EQ(backend->OpenInput(0, nullptr, handle), kMidiErrInvalidParam);
    EXPECT_STREQ(backend->GetName(), "Loopback");
}

TEST_F(LoopbackTest, UserPresetReplyArrivesInWinmmSizedPieces)
{
    OpenKeyboard();
    ASSERT_EQ(SendAndWait(out, Connect()), kMidiOk);
    ASSERT_EQ(SendAndWait(out, Request(0, 4)), kMidiOk);
    ASSERT_TRUE(collector.WaitForMessages(1));
    const Bytes expected = EmulatedKeyboard::BuildUserPresetReply(4, keyboard->GetUserPreset(4), 0x7F);
    EXPECT_EQ(collector.Messages(), std::vector<Bytes>{expected});
    const std::vector<Bytes> pieces = collector.Pieces();
    // The reply has 3900 bytes: 15 pieces of 256 make 3840, and the 16th holds the remaining 60.
    ASSERT_EQ(pieces.size(), 16u);
    for (std::size_t i = 0; i + 1 < pieces.size(); ++i)
        EXPECT_EQ(pieces[i].size(), 256u);
    EXPECT_EQ(pieces.back().size(), 60u);
    const std::vector<MidiInputEvent> events = collector.Events();
    // The complete flag may be set on the last piece alone; a receiver that joins pieces relies on
    // it to find the end.
    for (std::size_t i = 0; i < events.size(); ++i)
        EXPECT_EQ(events[i].complete, i + 1 == events.size()) << i;
    // The keyboard saw the connect right before the request.
    EXPECT_EQ(keyboard->GetReceivedMessages(), (std::vector<Bytes>{Connect(), Request(0, 4)}));
}

TEST_F(LoopbackTest, AllThreeKindsRoundTripByteExact)
{
    struct Case
    {
        int kind;
        std::uint8_t deviceByte;
        std::size_t pieceSize;
    };
    const std::vector<Case> cases = {{0, 0x7F, 256}, {1, 0x7F, 256}, {2, 0x7F, 256},
                                     {0, 0x00, 0}, {1, 0x00, 1000}, {2, 0x00, 5}};
    OpenKeyboard();
    // The collector keeps the messages of earlier cases, so the wait below needs the total so far
    // and not 1.
    std::size_t received = 0;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.kind);
        EmulatedKeyboardOptions options;
        options.replyDeviceByte = c.deviceByte;
        options.pieceSize = c.pieceSize;
        keyboard->SetOptions(options);
        // Slot 16 is the highest one. Request drops it for kinds 1 and 2.
        ASSERT_EQ(SendAndWait(out, Request(c.kind, 16)), kMidiOk);
        ASSERT_TRUE(collector.WaitForMessages(++received));
        Bytes expected;
        if (c.kind == 0)
            expected = EmulatedKeyboard::BuildUserPresetReply(16, keyboard->GetUserPreset(16), c.deviceByte);
        else if (c.kind == 1)
            expected = EmulatedKeyboard::BuildDawPresetReply(keyboard->GetDawPreset(), c.deviceByte);
        else
            expected = EmulatedKeyboard::BuildGlobalReply(keyboard->GetGlobalSettings(), c.deviceByte);
        // The joined message is what is compared, so the way a reply is cut up must not change its
        // bytes.
        EXPECT_EQ(collector.Messages().back(), expected);
    }
}

TEST_F(LoopbackTest, DumpsAreStoredFromACopyTheBackendOwns)
{
    OpenKeyboard();
    const Bytes data = EmulatedKeyboard::MakePattern(kDawPresetDataSize, 55);
    Bytes dump = {0xF0, 0x00, 0x21, 0x7A, 0x7F, 0x01, 0x31, 0x64, 0x28, 0x10};
    dump.insert(dump.end(), data.begin(), data.end());
    dump.push_back(0xF7);

    // The caller's buffer is scribbled over as soon as SendLong returns.
    std::vector<std::uint8_t> buffer = dump;
    SendResult result;
    keyboard->SetFaults([] {
        EmulatedKeyboardFaults f;
        f.holdReplies = true;
        return f;
    }());
    ASSERT_EQ(backend->SendLong(out, buffer.data(), buffer.size(), result.Done()), kMidiOk);
    // If the backend kept the caller's pointer, the keyboard would now read 0x55 bytes or freed
    // memory and the stored preset would differ.
    std::fill(buffer.begin(), buffer.end(), 0x55);
    buffer.clear();
    buffer.shrink_to_fit();
    ASSERT_TRUE(result.Wait());
    EXPECT_EQ(result.Results(), std::vector<int>{kMidiOk});
    // Waits for the keyboard to work through the dump before its memory is read.
    ASSERT_TRUE(keyboard->WaitUntilIdle());
    EXPECT_EQ(keyboard->GetDawPreset(), data);
    EXPECT_EQ(backend->GetSent(device).back(), dump);
}

TEST_F(LoopbackTest, ReplyFaultsAsTheEditorSeesThem)
{
    OpenKeyboard();
    // No reply at all.
    EmulatedKeyboardFaults faults;
    faults.noReply = true;
    keyboard->SetFaults(faults);
    ASSERT_EQ(SendAndWait(out, Request(2)), kMidiOk);
    // Checking for silence makes sense only once the keyboard has finished; before that an empty
    // collector would prove nothing.
    ASSERT_TRUE(keyboard->WaitUntilIdle());
    EXPECT_TRUE(collector.Events().empty());
    EXPECT_EQ(keyboard->GetStats().requests, 1);

    // Only the third request is answered.
    faults = EmulatedKeyboardFaults();
    // The count starts over with SetFaults: one request was already made above, yet the reply is
    // expected at i = 3 and not at i = 2.
    faults.replyOnlyToRequest = 3;
    keyboard->SetFaults(faults);
    for (int i = 1; i <= 4; ++i)
    {
        ASSERT_EQ(SendAndWait(out, Request(2)), kMidiOk);
        ASSERT_TRUE(keyboard->WaitUntilIdle());
        EXPECT_EQ(collector.Messages().size(), i >= 3 ? 1u : 0u) << i;
    }

    // Truncated: pieces arrive, the message never completes.
    faults = EmulatedKeyboardFaults();
    // The DAW reply has 5147 bytes but stops after 300. No piece is marked complete, so the 300
    // bytes stay pending and the message count remains 1.
    faults.truncateAfter = 300;
    keyboard->SetFaults(faults);
    ASSERT_EQ(SendAndWait(out, Request(1)), kMidiOk);
    ASSERT_TRUE(keyboard->WaitUntilIdle());
    EXPECT_EQ(collector.Messages().size(), 1u);
    EXPECT_EQ(collector.Pending().size(), 300u);

    // An input error after two pieces: the rest is lost.
    faults = EmulatedKeyboardFaults();
    faults.inputErrorAfterPieces = 2;
    keyboard->SetFaults(faults);
    // Earlier parts have left events behind, so the new ones are looked up from this offset: two
    // pieces, then the error.
    const std::size_t before = collector.Events().size();
    ASSERT_EQ(SendAndWait(out, Request(1)), kMidiOk);
    ASSERT_TRUE(keyboard->WaitUntilIdle());
    const std::vector<MidiInputEvent> events = collector.Events();
    ASSERT_EQ(events.size(), before + 3);
    EXPECT_EQ(events[before].type, MidiInputType::SysEx);
    EXPECT_EQ(events[before + 1].type, MidiInputType::SysEx);
    EXPECT_FALSE(events[before + 1].complete);
    EXPECT_EQ(events[before + 2].type, MidiInputType::SysExError);
    // The error also cleared the 300 bytes left by the truncated reply. The held reply below can
    // compare byte for byte because it starts from an empty buffer.
    EXPECT_EQ(collector.Messages().size(), 1u);

    // Held replies go out only when released (a late reply).
    faults = EmulatedKeyboardFaults();
    faults.holdReplies = true;
    keyboard->SetFaults(faults);
    ASSERT_EQ(SendAndWait(out, Request(2)), kMidiOk);
    ASSERT_TRUE(keyboard->WaitUntilIdle());
    // The send has completed and the keyboard is idle, but the reply waits here until
    // ReleaseReplies.
    EXPECT_EQ(keyboard->GetHeldReplyCount(), 1u);
    EXPECT_EQ(collector.Messages().size(), 1u);
    keyboard->ReleaseReplies();
    ASSERT_TRUE(collector.WaitForMessages(2));
    EXPECT_EQ(collector.Messages().back(),
              EmulatedKeyboard::BuildGlobalReply(keyboard->GetGlobalSettings(), kSysExDeviceByte));
}

TEST_F(LoopbackTest, ANeverCompletingSendIsCancelledByTheClose)
{
    OpenKeyboard();
    EmulatedKeyboardFaults faults;
    faults.neverCompleteSends = true;
    keyboard->SetFaults(faults);
    SendResult result;
    const Bytes request = Request(1);
    ASSERT_EQ(backend->SendLong(out, request.data(), request.size(), result.Done()), kMidiOk);
    ASSERT_TRUE(keyboard->WaitUntilIdle());
    EXPECT_TRUE(result.Results().empty());
    // The keyboard still answered: only the completion is stuck.
    ASSERT_TRUE(collector.WaitForMessages(1));
    EXPECT_EQ(backend->CloseOutput(out), kMidiOk);
    // Read without waiting, because the close has to deliver the completion itself. After it
    // returns, a caller may free what the completion uses.
    EXPECT_EQ(result.Results(), std::vector<int>{kMidiErrCancelled}); // before CloseOutput returned
    EXPECT_EQ(backend->SendLong(out, request.data(), request.size(), result.Done()), kMidiErrInvalidHandle);
    EXPECT_EQ(backend->CloseOutput(out), kMidiErrInvalidHandle);
}

TEST_F(LoopbackTest, UnplugKillsHandlesAndReplugNeedsANewOpen)
{
    OpenKeyboard();
    const std::uint32_t generation = backend->GetDevicesGeneration();
    EmulatedKeyboardFaults faults;
    faults.neverCompleteSends = true;
    keyboard->SetFaults(faults);
    SendResult stuck;
    const Bytes request = Request(2);
    ASSERT_EQ(backend->SendLong(out, request.data(), request.size(), stuck.Done()), kMidiOk);
    ASSERT_TRUE(keyboard->WaitUntilIdle());

    // Unplugging works once; the second call reports that there was nothing left to unplug.
    ASSERT_TRUE(backend->Unplug(device));
    EXPECT_FALSE(backend->Unplug(device));
    // The stuck send ends with "no device" here, where a close would give "cancelled". It is read
    // without waiting, so Unplug must have completed it before returning.
    EXPECT_EQ(stuck.Results(), std::vector<int>{kMidiErrNoDevice});
    EXPECT_NE(backend->GetDevicesGeneration(), generation);
    std::vector<std::string> names;
    backend->ListInputs(names);
    EXPECT_TRUE(names.empty());
    std::string name;
    // The handle is dead but still known, hence "no device" and not "invalid handle". It remains
    // so until it is closed.
    EXPECT_EQ(backend->CheckInput(in, &name), kMidiErrNoDevice);
    EXPECT_EQ(backend->CheckOutput(out, &name), kMidiErrNoDevice);
    EXPECT_EQ(backend->SendLong(out, request.data(), request.size(), stuck.Done()), kMidiErrNoDevice);
    EXPECT_EQ(backend->SendShort(out, 0x7F4090), kMidiErrNoDevice);
    EXPECT_FALSE(backend->InjectShort(device, 0x7F4090));

    // Cleared before the replug; otherwise the later SendAndWait would never see its completion.
    keyboard->SetFaults(EmulatedKeyboardFaults());
    const std::size_t oldHandleMessages = collector.Messages().size();
    ASSERT_TRUE(backend->Replug(device));
    backend->ListOutputs(names);
    EXPECT_EQ(names, std::vector<std::string>{"MIDIOUT4 (Velunar Pro 49)"});
    EXPECT_EQ(backend->CheckOutput(out, nullptr), kMidiErrNoDevice); // the old handle stays dead
    // A dead handle still has to be closed, and closing it succeeds even though its device was
    // unplugged.
    EXPECT_EQ(backend->CloseOutput(out), kMidiOk);
    EXPECT_EQ(backend->CloseInput(in), kMidiOk);

    // A second collector keeps new traffic apart from the old one, so the last check can show that
    // the old input received nothing after the replug.
    Collector fresh;
    MidiHandle in2 = kNoMidiHandle, out2 = kNoMidiHandle;
    ASSERT_EQ(backend->OpenInput(0, fresh.Callback(), in2), kMidiOk);
    ASSERT_EQ(backend->StartInput(in2), kMidiOk);
    ASSERT_EQ(backend->OpenOutput(0, out2), kMidiOk);
    EXPECT_NE(in2, in);
    EXPECT_NE(out2, out);
    EXPECT_EQ(backend->CheckOutput(out2, &name), kMidiOk);
    EXPECT_EQ(name, "MIDIOUT4 (Velunar Pro 49)");
    ASSERT_EQ(SendAndWait(out2, Request(2)), kMidiOk);
    ASSERT_TRUE(fresh.WaitForMessages(1));
    EXPECT_EQ(collector.Messages().size(), oldHandleMessages);
}

// The reply is already made and held when the device goes away. Releasing it then must discard it,
// and the replug must not bring it back.
TEST_F(LoopbackTest, UnplugMidTransferLosesTheReply)
{
    OpenKeyboard();
    EmulatedKeyboardFaults faults;
    faults.holdReplies = true;
    keyboard->SetFaults(faults);
    ASSERT_EQ(SendAndWait(out, Request(1)), kMidiOk);
    ASSERT_TRUE(keyboard->WaitUntilIdle());
    ASSERT_TRUE(backend->Unplug(device));
    keyboard->ReleaseReplies();
    ASSERT_TRUE(keyboard->WaitUntilIdle());
    ASSERT_TRUE(backend->Replug(device));
    ASSERT_TRUE(keyboard->WaitUntilIdle());
    EXPECT_TRUE(collector.Events().empty());
    EXPECT_EQ(keyboard->GetHeldReplyCount(), 0u);
}

TEST_F(LoopbackTest, DuplicateNamesAreSeparateDevicesInOrder)
{
    auto second = std::make_shared<EmulatedKeyboard>();
    const int secondDevice = backend->AddKeyboard(second);
    std::vector<std::string> names;
    backend->ListOutputs(names);
    EXPECT_EQ(names, (std::vector<std::string>{"MIDIOUT4 (Velunar Pro 49)", "MIDIOUT4 (Velunar Pro 49)"}));
    // Both keyboards have the same names, so the index is what tells them apart. The request
    // counts below show which one answered.
    OpenKeyboard(1, 1);
    ASSERT_EQ(SendAndWait(out, Request(2)), kMidiOk);
    ASSERT_TRUE(collector.WaitForMessages(1));
    EXPECT_EQ(second->GetStats().requests, 1);
    EXPECT_EQ(keyboard->GetStats().requests, 0);
    EXPECT_EQ(backend->GetOpenInputCount(secondDevice), 1);
    EXPECT_EQ(backend->GetOpenInputCount(device), 0);
    // Unplugging the first moves the second to index 0.
    backend->Unplug(device);
    backend->ListOutputs(names);
    EXPECT_EQ(names.size(), 1u);
    // The open handle belongs to the second keyboard, not to index 1, so it keeps working although
    // the indexes have shifted.
    EXPECT_EQ(backend->CheckOutput(out, nullptr), kMidiOk);
}

TEST_F(LoopbackTest, StopAndCloseEndDelivery)
{
    ASSERT_EQ(backend->OpenInput(0, collector.Callback(), in), kMidiOk);
    // Not started: nothing arrives.
    EXPECT_TRUE(backend->InjectShort(device, 0x7F4090, 5));
    EXPECT_TRUE(collector.Events().empty());
    ASSERT_EQ(backend->StartInput(in), kMidiOk);
    EXPECT_TRUE(backend->InjectShort(device, 0x7F4090, 5));
    EXPECT_TRUE(backend->InjectShort(device, 0x05C0, 6));
    EXPECT_TRUE(backend->InjectShort(device, 0xF8, 7));
    // Read without waiting, because InjectShort runs the callback before it returns.
    const std::vector<MidiInputEvent> events = collector.Events();
    ASSERT_EQ(events.size(), 3u);
    // The status is the lowest byte and decides the length: 0x90 takes two data bytes, 0xC0 takes
    // one and 0xF8 none, which gives sizes 3, 2 and 1.
    EXPECT_EQ(events[0].size, 3u);
    EXPECT_EQ(events[0].packed, 0x7F4090u);
    EXPECT_EQ(events[0].timestamp, 5u);
    EXPECT_EQ(events[1].size, 2u);
    EXPECT_EQ(events[1].packed, 0x05C0u);
    EXPECT_EQ(events[2].size, 1u);
    EXPECT_EQ(backend->StopInput(in), kMidiOk);
    backend->InjectShort(device, 0x7F4090);
    EXPECT_EQ(collector.Events().size(), 3u);
    EXPECT_EQ(backend->CloseInput(in), kMidiOk);
    EXPECT_EQ(backend->StartInput(in), kMidiErrInvalidHandle);
    EXPECT_EQ(backend->CheckInput(in, nullptr), kMidiErrInvalidHandle);
    EXPECT_EQ(backend->GetOpenInputCount(device), 0);
    // Handles are never reused, and input and output handles are apart.
    MidiHandle again = kNoMidiHandle;
    ASSERT_EQ(backend->OpenInput(0, collector.Callback(), again), kMidiOk);
    EXPECT_NE(again, in);
    EXPECT_EQ(backend->CheckOutput(again, nullptr), kMidiErrInvalidHandle);
    // This count includes closed handles: the first input and the new one make 2.
    // GetOpenInputCount above counts open inputs and had dropped to 0.
    EXPECT_EQ(backend->GetOpenCount(device), 2);
}

TEST_F(LoopbackTest, CloseWaitsForARunningCallback)
{
    std::atomic<bool> inCallback{false};
    std::atomic<bool> release{false};
    std::atomic<bool> returned{false};
    MidiHandle handle = kNoMidiHandle;
    ASSERT_EQ(backend->OpenInput(
                  0,
                  [&](const MidiInputEvent&) {
                      inCallback = true;
                      while (!release)
                          std::this_thread::yield();
                      returned = true;
                  },
                  handle),
              kMidiOk);
    ASSERT_EQ(backend->StartInput(handle), kMidiOk);
    // The callback blocks until release is set and runs inside InjectShort, so injecting from the
    // test's own thread would hang.
    std::thread injector([&] { backend->InjectShort(device, 0x90); });
    // The close may start only when the callback is known to be running; otherwise there would be
    // nothing for it to wait for.
    while (!inCallback)
        std::this_thread::yield();
    std::thread closer([&] {
        backend->CloseInput(handle);
        // The callback must have returned before the close did.
        EXPECT_TRUE(returned.load());
    });
    // Gives CloseInput time to reach its wait. A slow machine cannot make the test fail, since the
    // check holds for either order.
    std::this_thread::sleep_for(20ms);
    // Has to come before the joins, because both threads depend on it to finish.
    release = true;
    injector.join();
    closer.join();
}

TEST_F(LoopbackTest, ExceptionsFromCallbacksAreCaughtAndReported)
{
    // Static so that the sink lambda can reach it without a capture.
    static std::vector<std::string>* reports = nullptr;
    std::vector<std::string> seen;
    reports = &seen;
    const ThreadProblemSink previous = SetThreadProblemSink([](const std::string& text) { reports->push_back(text); });
    MidiHandle handle = kNoMidiHandle;
    ASSERT_EQ(backend->OpenInput(0, [](const MidiInputEvent&) { throw std::runtime_error("boom"); }, handle), kMidiOk);
    ASSERT_EQ(backend->StartInput(handle), kMidiOk);
    // The exception stays inside the backend: it reaches neither this call nor its result, and
    // goes to the sink as text.
    EXPECT_TRUE(backend->InjectShort(device, 0x90));
    const int plain = backend->AddOutputPort("Plain");
    (void)plain;
    MidiHandle output = kNoMidiHandle;
    ASSERT_EQ(backend->OpenOutput(1, output), kMidiOk);
    const Bytes bytes = {0xF0, 0x01, 0xF7};
    // An int is thrown on purpose, so a handler that caught just std::exception would not be
    // enough. The port is a plain one, whose sends complete inside SendLong, so the report is
    // there when the count is checked.
    EXPECT_EQ(backend->SendLong(output, bytes.data(), bytes.size(), [](int) { throw 42; }), kMidiOk);
    // Put back before seen goes out of scope, as the sink writes to it through the static pointer.
    SetThreadProblemSink(previous);
    EXPECT_EQ(seen.size(), 2u);
}

TEST_F(LoopbackTest, PlainPortsAndShortMessages)
{
    const int plain = backend->AddPortPair("Synth In", "Synth Out");
    MidiHandle output = kNoMidiHandle;
    ASSERT_EQ(backend->OpenOutput(1, output), kMidiOk);
    SendResult result;
    const Bytes bytes = {0xF0, 0x7E, 0x7F, 0x06, 0x01, 0xF7};
    ASSERT_EQ(backend->SendLong(output, bytes.data(), bytes.size(), result.Done()), kMidiOk);
    EXPECT_EQ(result.Results(), std::vector<int>{kMidiOk}); // completed before SendLong returned
    EXPECT_EQ(backend->SendShort(output, 0x7F4090), kMidiOk);
    EXPECT_EQ(backend->SendShort(output, 0x0AC0), kMidiOk);
    // 0x40 has no status bit and 0xF0 starts a SysEx message, so neither is a short message.
    EXPECT_EQ(backend->SendShort(output, 0x40), kMidiErrInvalidParam);
    EXPECT_EQ(backend->SendShort(output, 0xF0), kMidiErrInvalidParam);
    EXPECT_EQ(backend->SendLong(output, nullptr, 3, result.Done()), kMidiErrInvalidParam);
    EXPECT_EQ(backend->SendLong(output, bytes.data(), 0, result.Done()), kMidiErrInvalidParam);
    // The log holds the accepted sends in order, unpacked from the lowest byte up: 0x7F4090
    // becomes 90 40 7F and 0x0AC0 becomes C0 0A. Refused sends leave no entry.
    EXPECT_EQ(backend->GetSent(plain), (std::vector<Bytes>{bytes, {0x90, 0x40, 0x7F}, {0xC0, 0x0A}}));
    // The two refused long sends did not call their completion, so the one result is that of the
    // first send.
    EXPECT_EQ(result.Results().size(), 1u);

    // A short message to the keyboard is taken and logged.
    OpenKeyboard();
    EXPECT_EQ(backend->SendShort(out, 0x7F4090), kMidiOk);
    ASSERT_TRUE(keyboard->WaitUntilIdle());
    EXPECT_EQ(keyboard->GetReceivedMessages(), std::vector<Bytes>{Bytes({0x90, 0x40, 0x7F})});
    EXPECT_EQ(keyboard->GetStats().shortMessages, 1);
}

TEST_F(LoopbackTest, MessagesSplitAcrossSendsAndBrokenOffOnes)
{
    OpenKeyboard();
    const Bytes request = Request(2);
    // The nine-byte request is cut into F0 00 21 7A and 7F 01 31 68 F7. Neither half is a message
    // alone, so the keyboard has to keep the first until the rest comes.
    const Bytes head(request.begin(), request.begin() + 4);
    const Bytes tail(request.begin() + 4, request.end());
    ASSERT_EQ(SendAndWait(out, head), kMidiOk);
    ASSERT_EQ(SendAndWait(out, tail), kMidiOk);
    ASSERT_TRUE(collector.WaitForMessages(1));
    // A status byte in the middle breaks the next request off: no answer.
    ASSERT_EQ(SendAndWait(out, head), kMidiOk);
    // The 0x90 status ends the open SysEx message. The tail that follows has no F0 to belong to,
    // so the whole attempt counts as one malformed message.
    EXPECT_EQ(backend->SendShort(out, 0x7F4090), kMidiOk);
    ASSERT_EQ(SendAndWait(out, tail), kMidiOk);
    ASSERT_TRUE(keyboard->WaitUntilIdle());
    EXPECT_EQ(collector.Messages().size(), 1u);
    EXPECT_EQ(keyboard->GetStats().malformed, 1);
}

TEST_F(LoopbackTest, FailedOpensAndTheProcessWideSelection)
{
    backend->FailNextOpens(1, kMidiErrNoMemory);
    MidiHandle handle = kNoMidiHandle;
    // The injected failure covers one open, so the same call succeeds right after it.
    EXPECT_EQ(backend->OpenOutput(0, handle), kMidiErrNoMemory);
    EXPECT_EQ(backend->OpenOutput(0, handle), kMidiOk);

    SetMidiBackend(backend);
    EXPECT_EQ(GetMidiBackend(), backend);
    // Null drops the selection and hands back the old backend, so the loopback does not stay
    // selected for the whole process.
    const std::shared_ptr<IMidiBackend> previous = SetMidiBackend(nullptr);
    EXPECT_EQ(previous, backend);
    const std::shared_ptr<IMidiBackend> fallback = GetMidiBackend();
    ASSERT_NE(fallback, nullptr);
    EXPECT_STREQ(fallback->GetName(), "ALSA");
    // The fallback is kept once it is made; a second call must give the same object and not a new
    // one.
    EXPECT_EQ(GetMidiBackend(), fallback);
}

TEST_F(LoopbackTest, ConcurrentTransfersUnplugsAndCloses)
{
    // Several threads talk to the keyboard while it is unplugged and
    // replugged; everything ends with every send completed exactly once.
    EmulatedKeyboardOptions options;
    options.pieceSize = 64;
    keyboard->SetOptions(options);
    std::atomic<int> completions{0};
    std::atomic<int> accepted{0};
    std::atomic<bool> stop{false};
    std::vector<std::thread> threads;
    // The thread number is also the request kind, so user, DAW and global requests run side by
    // side.
    for (int t = 0; t < 3; ++t)
        threads.emplace_back([&, t] {
            for (int i = 0; i < 40; ++i)
            {
                Collector local;
                MidiHandle input = kNoMidiHandle, output = kNoMidiHandle;
                // The device may be unplugged at this moment, so a failed open is expected; the
                // handle then stays kNoMidiHandle and is not closed below.
                if (backend->OpenInput(0, local.Callback(), input) == kMidiOk)
                    backend->StartInput(input);
                if (backend->OpenOutput(0, output) == kMidiOk)
                {
                    const Bytes request = Request(t, static_cast<std::uint8_t>(i % 17));
                    if (backend->SendLong(output, request.data(), request.size(), [&](int) { ++completions; }) ==
                        kMidiOk)
                        ++accepted;
                    // Waiting in every third round mixes sends that may finish normally with sends
                    // that are closed while still on their way.
                    if (i % 3 == 0)
                        keyboard->WaitUntilIdle(1s);
                    // A close completes whatever is still pending before it returns, so no
                    // completion is outstanding once the threads are joined.
                    backend->CloseOutput(output);
                }
                // Must happen before the round ends, because the callback points to the local
                // collector.
                if (input != kNoMidiHandle)
                    backend->CloseInput(input);
            }
        });
    std::thread plugger([&] {
        while (!stop)
        {
            backend->Unplug(device);
            std::this_thread::yield();
            backend->Replug(device);
            std::this_thread::sleep_for(1ms);
        }
    });
    for (auto& thread : threads)
        thread.join();
    // Set after the workers are done, so plugging goes on during their whole run.
    stop = true;
    plugger.join();
    // Just the sends that returned kMidiOk are counted as accepted. A lost completion, a double
    // one or one for a refused send would make the totals differ.
    EXPECT_EQ(completions.load(), accepted.load());
}

} // namespace
} // namespace SV::Platform
