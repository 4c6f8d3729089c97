// The ALSA backend's own code against a sequencer of the test's (the stand-in
// in standin/): input events, overruns, write retries and their deadline,
// port checks after an unplug and a replug, and shutdown.
#include "platform/midi/AlsaMidiBackend.h"
#include "platform/midi/SysExIds.h"

#include "FakeSequencer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <future>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace SV::Platform
{
namespace SV_TEST_LOCAL
{

using Test::Bytes;
using Test::FakeAddress;
using Test::FakeDelivered;
using Test::FakeSequencer;

// Runs a real AlsaMidiBackend on one shared FakeSequencer, which plays the keyboard, refuses
// writes on demand and records what was delivered. Restart rebuilds both in a fixed order; the
// helpers OpenInput and OpenOutput find the keyboard's port by name and wait until the new handle
// is ready. Input comes in on the backend's reader thread and is gathered by a Collector, while
// the result of a long send comes through a Completion. Tests therefore call WaitUntilRead between
// sending an event and looking at its effect, and state shared with hooks and callbacks is locked
// or atomic.
constexpr int kKeyboardClient = 24;
constexpr FakeAddress kKeyboardPort{kKeyboardClient, 3}; // the editor's port, "... MIDI 4"
constexpr auto kPatience = std::chrono::seconds(20);     // only against a hang

FakeSequencer& Seq()
{
    return FakeSequencer::Get();
}

// The order of the names gives the port numbers from 0, so the fourth is port 3, the one
// kKeyboardPort addresses.
void PlugKeyboard()
{
    Seq().Plug(
        kKeyboardClient, "Velunar Pro 49", true,
        {"Velunar Pro 49 MIDI 1", "Velunar Pro 49 MIDI 2", "Velunar Pro 49 MIDI 3", "Velunar Pro 49 MIDI 4"});
}

// Builds F0, data bytes, F7; size must be at least 2 for both ends to fit. The mask keeps data
// below 0x80, where no byte can be taken for a status byte: with seed 3, i = 1 gives 10 and i = 18
// gives 129 & 127 = 1. Neighbouring bytes differ, so lost or swapped pieces show up in a
// comparison.
Bytes Dump(std::size_t size, std::uint8_t seed)
{
    Bytes bytes(size);
    bytes.front() = 0xF0;
    for (std::size_t i = 1; i + 1 < size; ++i)
        bytes[i] = static_cast<std::uint8_t>((i * 7 + seed) & 0x7F);
    bytes.back() = 0xF7;
    return bytes;
}

struct Received
{
    MidiInputType type;
    Bytes bytes;
    bool complete = false;

    // Compares type, bytes and the complete flag, so comparing two vectors checks the order of
    // events as well.
    bool operator==(const Received& other) const = default;
};

// Lets GoogleTest print a failed comparison briefly instead of dumping 600 bytes. The names are
// indexed by the enum's value and must stay in the order of MidiInputType.
std::ostream& operator<<(std::ostream& out, const Received& r)
{
    static const char* const names[] = {"Short", "SysEx", "SysExError"};
    return out << names[static_cast<int>(r.type)] << "(" << r.bytes.size() << " bytes)";
}

// An error event carries no bytes and is not complete.
const Received kSysExError{MidiInputType::SysExError, {}, false};

// Expects the message as one event with complete set, however many pieces the sequencer delivered
// it in.
Received Whole(const Bytes& message)
{
    return {MidiInputType::SysEx, message, true};
}

Received Short(const Bytes& message)
{
    return {MidiInputType::Short, message, false};
}

// What an input's callback was given.
class Collector
{
public:
    // The returned function keeps a pointer to this Collector, so events may reach it only while
    // the Collector lives.
    MidiInputCallback Callback()
    {
        return [this](const MidiInputEvent& event)
        {
            std::lock_guard<std::mutex> lock(mutex_);
            // Copies the bytes, so the stored record does not depend on the event's buffer after
            // the callback has returned.
            Received r{event.type, Bytes(event.data, event.data + event.size), event.complete};
            if (event.type == MidiInputType::Short)
            {
                EXPECT_EQ(event.packed, PackShortMessage(event.data, event.size));
            }
            received_.push_back(std::move(r));
        };
    }

    // Empties the store while handing it over, so each call shows only what came since the last
    // one.
    std::vector<Received> Take()
    {
        std::lock_guard<std::mutex> lock(mutex_);
        std::vector<Received> taken;
        taken.swap(received_);
        return taken;
    }

private:
    std::mutex mutex_;
    std::vector<Received> received_;
};

// The outcome of one long send.
class Completion
{
public:
    // The function points back to this object, which must outlive the send. A second call would
    // make set_value throw, as a promise takes one value.
    MidiSendDone Done()
    {
        return [this](int result)
        {
            // Counted before the promise is set, so a test woken by Wait already sees this call in
            // Calls().
            ++calls_;
            promise_.set_value(result);
        };
    }
    // May be called once per Completion, since a promise gives out its future only once. A send
    // that never finishes yields -1 after kPatience instead of hanging the test.
    int Wait()
    {
        auto future = promise_.get_future();
        if (future.wait_for(kPatience) != std::future_status::ready)
            return -1;
        return future.get();
    }
    int Calls() const { return calls_; }

private:
    std::promise<int> promise_;
    std::atomic<int> calls_{0};
};

class AlsaBackendGlueTest : public ::testing::Test
{
protected:
    void SetUp() override { Restart(); }

    void TearDown() override { backend_.reset(); }

    // A name that is not listed gives the size of the list, an index past the last port, so an
    // open with it cannot hit some other port by accident.
    std::size_t IndexOf(bool input, const std::string& name)
    {
        std::vector<std::string> names;
        EXPECT_EQ(input ? backend_->ListInputs(names) : backend_->ListOutputs(names), kMidiOk);
        const auto it = std::find(names.begin(), names.end(), name);
        return it == names.end() ? names.size() : static_cast<std::size_t>(it - names.begin());
    }

    // The keyboard's input opened and started; its marker has come back.
    int OpenInput(Collector& collector, MidiHandle& handle)
    {
        const int result =
            backend_->OpenInput(IndexOf(true, kKeyboardInputPortName), collector.Callback(), handle);
        if (result == kMidiOk)
        {
            // The input takes events only after its marker was read. Without this wait, an event
            // sent right after the helper returns could be dropped.
            EXPECT_TRUE(Seq().WaitUntilRead());
            EXPECT_EQ(backend_->StartInput(handle), kMidiOk);
        }
        return result;
    }

    // The keyboard's output opened; its marker has come back.
    int OpenOutput(MidiHandle& handle)
    {
        const int result = backend_->OpenOutput(IndexOf(false, kKeyboardOutputPortName), handle);
        EXPECT_TRUE(Seq().WaitUntilRead());
        return result;
    }

    // Our reading port that the keyboard's port feeds.
    FakeAddress OurInputPort()
    {
        // The keyboard's port may have several subscribers; ours is the one that belongs to the
        // reading client. When there is none a default address is returned, so callers check that
        // port is not negative.
        const auto ports = Seq().SubscribersOf(kKeyboardPort);
        for (const FakeAddress& port : ports)
            if (port.client == Seq().ReaderClient())
                return port;
        return {};
    }

    // Our writing port that feeds the keyboard's port.
    FakeAddress OurOutputPort()
    {
        // The opposite direction: the backend writes through a second client of its own, so the
        // match is against WriterClient.
        const auto ports = Seq().SendersTo(kKeyboardPort);
        for (const FakeAddress& port : ports)
            if (port.client == Seq().WriterClient())
                return port;
        return {};
    }

    // A fresh sequencer with the keyboard plugged in, and a fresh backend.
    void Restart()
    {
        // The old backend has to go first, because its threads still use the sequencer that Reset
        // is about to empty.
        backend_.reset();
        Seq().Reset();
        PlugKeyboard();
        backend_ = std::make_unique<AlsaMidiBackend>();
        // When a test calls Restart itself, a failure here leaves only Restart; GoogleTest skips
        // the test body only when this happens within SetUp.
        ASSERT_TRUE(backend_->IsAvailable());
    }

    std::unique_ptr<AlsaMidiBackend> backend_;
};

// --- Input events --------------------------------------------------------------

TEST_F(AlsaBackendGlueTest, TheKeyboardsEventsReachItsStartedInputAndNothingElseDoes)
{
    Collector collector;
    MidiHandle handle = kNoMidiHandle;
    ASSERT_EQ(backend_->OpenInput(IndexOf(true, kKeyboardInputPortName), collector.Callback(), handle),
              kMidiOk);
    ASSERT_TRUE(Seq().WaitUntilRead());
    Seq().SendShort(kKeyboardPort, {0x90, 0x40, 0x7F}); // before StartInput: dropped
    ASSERT_TRUE(Seq().WaitUntilRead());
    EXPECT_TRUE(collector.Take().empty());

    ASSERT_EQ(backend_->StartInput(handle), kMidiOk);
    // 600 bytes make pieces of 256, 256 and 88. Only the first begins with F0 and only the last
    // ends with F7.
    const Bytes dump = Dump(600, 3);
    // Needed to send events straight to our port, as a program does that is not the subscribed
    // keyboard port.
    const FakeAddress ours = OurInputPort();
    ASSERT_GE(ours.port, 0);
    Seq().SendShort(kKeyboardPort, {0x90, 0x40, 0x7F});
    Seq().SendSysEx(kKeyboardPort, Bytes(dump.begin(), dump.begin() + 256));
    Seq().SendShort(kKeyboardPort, {0xF8}); // a clock between the pieces passes
    Seq().SendSysEx(kKeyboardPort, Bytes(dump.begin() + 256, dump.begin() + 512));
    Seq().SendShortTo({130, 0}, ours.port, {0x90, 0x41, 0x7F}); // another program connected to our port
    Seq().SendShortTo({kKeyboardClient, 2}, ours.port, {0xB0, 0x07, 0x10}); // another port of the keyboard
    Seq().SendSysEx(kKeyboardPort, Bytes(dump.begin() + 512, dump.end()));
    Seq().SendSysEx({kKeyboardClient, 2}, Dump(20, 1)); // not subscribed: never comes
    ASSERT_TRUE(Seq().WaitUntilRead());
    // The clock comes before the dump although it was sent after the dump's first piece, because
    // the dump is handed on only when its F7 has arrived.
    EXPECT_EQ(collector.Take(),
              (std::vector<Received>{Short({0x90, 0x40, 0x7F}), Short({0xF8}), Whole(dump)}));

    // Stopping leaves the handle open: events are still read but no longer passed on.
    ASSERT_EQ(backend_->StopInput(handle), kMidiOk);
    Seq().SendShort(kKeyboardPort, {0x80, 0x40, 0x00});
    ASSERT_TRUE(Seq().WaitUntilRead());
    EXPECT_TRUE(collector.Take().empty());
    EXPECT_EQ(backend_->CloseInput(handle), kMidiOk);
    EXPECT_TRUE(Seq().SendersTo(ours).empty()); // our port went with the handle
}

TEST_F(AlsaBackendGlueTest, AnOverrunGivesASysExErrorWithinAndBetweenMessages)
{
    const Bytes dump = Dump(600, 5);
    const Bytes head(dump.begin(), dump.begin() + 256);
    // 344 bytes that end in F7 but have no F0, so on their own they are no message.
    const Bytes tail(dump.begin() + 256, dump.end());
    // A whole message after the loss shows that the input picks up again at the next F0.
    const Bytes small = {0xF0, 0x01, 0x02, 0xF7};
    struct Case
    {
        const char* name;
        bool headBefore; // the dump's first piece was read before the overrun
        std::vector<Received> expected;
    };
    // Both cases expect the same result. In the second the backend has read no part of the dump
    // and cannot know that one was cut, yet the loss still has to be reported once.
    const std::vector<Case> cases = {
        {"within a message: the dump's head was read, its tail comes after the "
         "loss",
         true,
         {kSysExError, Whole(small)}},
        {"between messages: the dump's head, F0 and all, was lost; its tail "
         "comes after",
         false,
         {kSysExError, Whole(small)}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        Collector collector;
        MidiHandle handle = kNoMidiHandle;
        ASSERT_EQ(OpenInput(collector, handle), kMidiOk);
        if (c.headBefore)
        {
            Seq().SendSysEx(kKeyboardPort, head);
            ASSERT_TRUE(Seq().WaitUntilRead());
        }
        // Comes after the head was read or in place of it, depending on the case.
        Seq().Overrun();
        ASSERT_TRUE(Seq().WaitUntilRead());
        Seq().SendSysEx(kKeyboardPort, tail); // never joined to anything
        Seq().SendSysEx(kKeyboardPort, small);
        ASSERT_TRUE(Seq().WaitUntilRead());
        EXPECT_EQ(collector.Take(), c.expected);
        EXPECT_EQ(backend_->CloseInput(handle), kMidiOk);
    }
}

TEST_F(AlsaBackendGlueTest, ARefusedMarkerIsTriedAgainUntilTheSequencerTakesIt)
{
    // The new input's marker is refused, and so are the reader's first tries
    // to send it again: with nothing more to read, the reader has to keep
    // trying by itself before the input takes events.
    constexpr int kRefused = 3;
    // Shared ownership, because the hook stays installed in the shared sequencer after this test's
    // locals are gone; atomic, because the test's thread and the reader both send markers.
    const auto markers = std::make_shared<std::atomic<int>>(0);
    // Only markers are counted, as the type is tested first. fetch_add returns 0, 1 and 2 for the
    // refused tries and 3 for the fourth, which is taken.
    Seq().SetWriteHook(
        [markers](const snd_seq_event_t& event, std::size_t)
        { return event.type == SND_SEQ_EVENT_USR0 && markers->fetch_add(1) < kRefused ? -EAGAIN : 0; });
    Collector collector;
    MidiHandle handle = kNoMidiHandle;
    // Opening succeeds even though its marker was refused; the retry is left to the reader.
    ASSERT_EQ(backend_->OpenInput(IndexOf(true, kKeyboardInputPortName), collector.Callback(), handle),
              kMidiOk);
    const auto limit = std::chrono::steady_clock::now() + kPatience;
    while (markers->load() <= kRefused && std::chrono::steady_clock::now() < limit)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    // Exactly one more than was refused: once a marker is taken, the reader must stop sending it.
    ASSERT_EQ(markers->load(), kRefused + 1);
    ASSERT_TRUE(Seq().WaitUntilRead());
    ASSERT_EQ(backend_->StartInput(handle), kMidiOk);
    Seq().SendShort(kKeyboardPort, {0x90, 0x40, 0x7F});
    ASSERT_TRUE(Seq().WaitUntilRead());
    EXPECT_EQ(collector.Take(), std::vector<Received>{Short({0x90, 0x40, 0x7F})});
}

TEST_F(AlsaBackendGlueTest, AnOverrunReachesOnlyStartedInputs)
{
    Collector started, stopped;
    MidiHandle a = kNoMidiHandle, b = kNoMidiHandle;
    ASSERT_EQ(OpenInput(started, a), kMidiOk);
    ASSERT_EQ(OpenInput(stopped, b), kMidiOk);
    // Both inputs went through the same steps up to here, so being stopped is the only difference
    // between them.
    ASSERT_EQ(backend_->StopInput(b), kMidiOk);
    Seq().Overrun();
    ASSERT_TRUE(Seq().WaitUntilRead());
    EXPECT_EQ(started.Take(), std::vector<Received>{kSysExError});
    EXPECT_TRUE(stopped.Take().empty());
}

// --- Writes --------------------------------------------------------------------

// A sequencer that refuses writes: result for the write with this index and
// size (0 takes it).
using Refusal = std::function<int(std::size_t index, std::size_t size)>;

// Everything but SysEx counts as size 0. Hooks that refuse sizes above 1 thus let markers, short
// messages and the lone F7 through.
std::size_t SizeOf(const snd_seq_event_t& event)
{
    return event.type == SND_SEQ_EVENT_SYSEX ? event.data.ext.len : 0;
}

TEST_F(AlsaBackendGlueTest, WritesAreRetriedWhileTheSequencerIsBusyUntilTheirDeadline)
{
    // The pieces are 256, 256 and 88 bytes long.
    const Bytes dump = Dump(600, 7); // three events, within the pacing budget
    const Bytes first(dump.begin(), dump.begin() + 256);
    const Bytes second(dump.begin() + 256, dump.begin() + 512);
    const Bytes f7 = {0xF7};
    struct Case
    {
        const char* name;
        Refusal refuse;
        int expected;
        std::vector<Bytes> arrived;
    };
    // The index counts write attempts, not pieces. In the first case attempts 0 and 1 are refused
    // and attempt 2 takes the first piece; in the second, attempt 0 takes the first piece, 1 to 3
    // are refused and 4 takes the second. -EAGAIN and -ENOMEM are tried again until the deadline
    // and then give different results, while -EPIPE ends the dump at once. The "size > 1" lets the
    // closing F7 through, so the receiver is not left inside an open message.
    const std::vector<Case> cases = {
        {"busy twice, then the events go",
         [](std::size_t i, std::size_t) { return i < 2 ? -EAGAIN : 0; },
         kMidiOk,
         {first, second, Bytes(dump.begin() + 512, dump.end())}},
        {"no room in the pool for a while",
         [](std::size_t i, std::size_t) { return i >= 1 && i < 4 ? -ENOMEM : 0; },
         kMidiOk,
         {first, second, Bytes(dump.begin() + 512, dump.end())}},
        {"a refused piece cuts the dump, which an F7 ends",
         [](std::size_t i, std::size_t) { return i == 2 ? -EPIPE : 0; },
         kMidiErrError,
         {first, second, f7}},
        {"busy past the deadline: the dump is cut and ended",
         [](std::size_t i, std::size_t size) { return i >= 1 && size > 1 ? -EAGAIN : 0; },
         kMidiErrNotReady,
         {first, f7}},
        {"no memory past the deadline",
         [](std::size_t i, std::size_t size) { return i >= 1 && size > 1 ? -ENOMEM : 0; },
         kMidiErrNoMemory,
         {first, f7}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // A fresh sequencer for each case, so that Delivered holds this case's events alone.
        Restart();
        MidiHandle handle = kNoMidiHandle;
        ASSERT_EQ(OpenOutput(handle), kMidiOk);
        // Opening has already caused writes, such as the marker, so the hook's indexes are taken
        // relative to this count.
        const std::size_t before = Seq().Writes();
        // The hook takes its own copy, as it can stay installed longer than the table of cases
        // exists.
        const Refusal refuse = c.refuse;
        Seq().SetWriteHook([refuse, before](const snd_seq_event_t& event, std::size_t index)
                           { return refuse(index - before, SizeOf(event)); });
        Completion completion;
        // The return value only says that the send was accepted; how it ended is told through the
        // Completion.
        ASSERT_EQ(backend_->SendLong(handle, dump.data(), dump.size(), completion.Done()), kMidiOk);
        EXPECT_EQ(completion.Wait(), c.expected);
        std::vector<Bytes> arrived;
        for (const FakeDelivered& d : Seq().Delivered(kKeyboardPort))
        {
            EXPECT_TRUE(d.sysex);
            arrived.push_back(d.bytes);
        }
        EXPECT_EQ(arrived, c.arrived);
        EXPECT_EQ(backend_->CloseOutput(handle), kMidiOk);
        // Checked after closing, since closing a handle whose send has finished must not report
        // that send again.
        EXPECT_EQ(completion.Calls(), 1);
    }
}

TEST_F(AlsaBackendGlueTest, AShortMessageIsRetriedLikeAPieceOfADump)
{
    MidiHandle handle = kNoMidiHandle;
    ASSERT_EQ(OpenOutput(handle), kMidiOk);
    const std::size_t before = Seq().Writes();
    // Refuses every second attempt, beginning with the first, so attempt 0 fails and attempt 1
    // delivers the message.
    Seq().SetWriteHook([before](const snd_seq_event_t&, std::size_t index)
                       { return (index - before) % 2 == 0 ? -EAGAIN : 0; });
    // The lowest byte goes out first: 0x7F4090 arrives as 90 40 7F. The call returns once the
    // message is written, so the result can be looked at without waiting.
    EXPECT_EQ(backend_->SendShort(handle, 0x7F4090), kMidiOk);
    const auto delivered = Seq().Delivered(kKeyboardPort);
    ASSERT_EQ(delivered.size(), 1u);
    EXPECT_FALSE(delivered[0].sysex);
    EXPECT_EQ(delivered[0].bytes, (Bytes{0x90, 0x40, 0x7F}));
}

TEST_F(AlsaBackendGlueTest, ClosingWhileASendWaitsForTheSequencerCancelsItAndEndsTheDump)
{
    MidiHandle handle = kNoMidiHandle;
    ASSERT_EQ(OpenOutput(handle), kMidiOk);
    std::promise<void> waiting;
    // The hook refuses many times, but the promise may be set only once; exchange lets just the
    // first refusal through.
    std::atomic<bool> told{false};
    const std::size_t before = Seq().Writes();
    Seq().SetWriteHook(
        [&](const snd_seq_event_t& event, std::size_t index)
        {
            // Takes the first piece and the closing F7, and refuses the pieces between them for as
            // long as they are tried.
            if (index == before || SizeOf(event) <= 1)
                return 0;
            if (!told.exchange(true))
                waiting.set_value();
            return -EAGAIN;
        });
    const Bytes dump = Dump(600, 9);
    Completion completion;
    ASSERT_EQ(backend_->SendLong(handle, dump.data(), dump.size(), completion.Done()), kMidiOk);
    // Makes sure the sender is stuck on its second piece, so that closing really interrupts a
    // waiting send.
    waiting.get_future().wait();
    EXPECT_EQ(backend_->CloseOutput(handle), kMidiOk);
    // Read before Wait on purpose: CloseOutput may return only after the send's callback has run.
    EXPECT_EQ(completion.Calls(), 1);
    EXPECT_EQ(completion.Wait(), kMidiErrCancelled);
    const auto delivered = Seq().Delivered(kKeyboardPort);
    // The first piece and the F7 that ends it; the remaining 344 bytes are dropped.
    ASSERT_EQ(delivered.size(), 2u);
    EXPECT_EQ(delivered[1].bytes, Bytes{0xF7});
}

// --- Unplug and replug -----------------------------------------------------------

TEST_F(AlsaBackendGlueTest, AHandleWhoseDeviceWentAwayIsGoneForGoodAndANewOpenWorks)
{
    struct Case
    {
        const char* name;
        std::function<void(FakeAddress ourInput, FakeAddress ourOutput)> change;
        bool reopens; // the keyboard is listed again
    };
    // In the third case the client number, the names and even the links are the same as before, so
    // neither the address nor an existing subscription proves that a handle is still good.
    const std::vector<Case> cases = {
        {"unplugged", [](FakeAddress, FakeAddress) { Seq().Unplug(kKeyboardClient); }, false},
        {"plugged back in at the same number with the same names",
         [](FakeAddress, FakeAddress) { Seq().Replug(kKeyboardClient); }, true},
        {"plugged back in, and a patch bay linked it to our old ports again before any check",
         [](FakeAddress ourInput, FakeAddress ourOutput)
         {
             Seq().Replug(kKeyboardClient);
             Seq().Subscribe(kKeyboardPort, ourInput);
             Seq().Subscribe(ourOutput, kKeyboardPort);
         },
         true},
        {"another device took its number",
         [](FakeAddress, FakeAddress)
         {
             Seq().Unplug(kKeyboardClient);
             Seq().Plug(kKeyboardClient, "Other Synth", true, {"Other Synth MIDI 1"});
         },
         false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        Restart();
        Collector collector;
        MidiHandle input = kNoMidiHandle, output = kNoMidiHandle;
        ASSERT_EQ(OpenInput(collector, input), kMidiOk);
        ASSERT_EQ(OpenOutput(output), kMidiOk);
        std::string name;
        EXPECT_EQ(backend_->CheckInput(input, &name), kMidiOk);
        EXPECT_EQ(name, kKeyboardInputPortName);
        EXPECT_EQ(backend_->CheckOutput(output, &name), kMidiOk);
        EXPECT_EQ(name, kKeyboardOutputPortName);

        // Looked up before the change, because they are found through subscriptions that go away
        // with the device.
        const FakeAddress ourInput = OurInputPort();
        const FakeAddress ourOutput = OurOutputPort();
        ASSERT_GE(ourInput.port, 0);
        ASSERT_GE(ourOutput.port, 0);
        c.change(ourInput, ourOutput);
        ASSERT_TRUE(Seq().WaitUntilRead()); // the sequencer's announcements too
        EXPECT_EQ(backend_->CheckInput(input, nullptr), kMidiErrNoDevice);
        EXPECT_EQ(backend_->CheckOutput(output, nullptr), kMidiErrNoDevice);
        const Bytes request = {0xF0, 0x7E, 0x7F, 0x06, 0x01, 0xF7};
        Completion refused;
        EXPECT_EQ(backend_->SendLong(output, request.data(), request.size(), refused.Done()),
                  kMidiErrNoDevice);
        EXPECT_EQ(backend_->SendShort(output, 0x7F4090), kMidiErrNoDevice);
        // A send refused by its return value must not call its callback as well, or the caller
        // would hear of the same failure twice.
        EXPECT_EQ(refused.Calls(), 0);
        EXPECT_TRUE(Seq().Delivered(kKeyboardPort).empty());

        if (c.reopens)
        {
            // Gone for good, also if something links the old ports again.
            Seq().Subscribe(kKeyboardPort, ourInput);
            Seq().Subscribe(ourOutput, kKeyboardPort);
            EXPECT_EQ(backend_->CheckInput(input, nullptr), kMidiErrNoDevice);
            EXPECT_EQ(backend_->CheckOutput(output, nullptr), kMidiErrNoDevice);
            Seq().Unplug(kKeyboardClient); // (the patch bay's links go again)
            PlugKeyboard();

            // The next request opens afresh, and both ways work again.
            Collector fresh;
            MidiHandle newInput = kNoMidiHandle, newOutput = kNoMidiHandle;
            ASSERT_EQ(OpenInput(fresh, newInput), kMidiOk);
            ASSERT_EQ(OpenOutput(newOutput), kMidiOk);
            // The old handle has not been closed yet, so its value must not be given out a second
            // time.
            EXPECT_NE(newInput, input);
            EXPECT_EQ(backend_->CheckInput(newInput, nullptr), kMidiOk);
            EXPECT_EQ(backend_->CheckOutput(newOutput, nullptr), kMidiOk);
            Completion sent;
            ASSERT_EQ(backend_->SendLong(newOutput, request.data(), request.size(), sent.Done()), kMidiOk);
            EXPECT_EQ(sent.Wait(), kMidiOk);
            const auto delivered = Seq().Delivered(kKeyboardPort);
            // Exactly one copy: the old output no longer feeds the keyboard and its refused
            // requests were not kept for later.
            ASSERT_EQ(delivered.size(), 1u);
            EXPECT_EQ(delivered[0].bytes, request);
            const Bytes reply = {0xF0, 0x7E, 0x00, 0x06, 0x02, 0xF7};
            Seq().SendSysEx(kKeyboardPort, reply);
            ASSERT_TRUE(Seq().WaitUntilRead());
            EXPECT_EQ(fresh.Take(), std::vector<Received>{Whole(reply)});
        }
        else
        {
            // Nothing to open afresh under the keyboard's name.
            std::vector<std::string> outputs;
            EXPECT_EQ(backend_->ListOutputs(outputs), kMidiOk);
            EXPECT_EQ(std::count(outputs.begin(), outputs.end(), kKeyboardOutputPortName), 0);
        }
        // Handles whose device is gone still belong to the caller and close without an error.
        EXPECT_EQ(backend_->CloseInput(input), kMidiOk);
        EXPECT_EQ(backend_->CloseOutput(output), kMidiOk);
    }
}

TEST_F(AlsaBackendGlueTest, ADumpDuringWhichTheKeyboardCameBackReportsItsDeviceGone)
{
    MidiHandle handle = kNoMidiHandle;
    ASSERT_EQ(OpenOutput(handle), kMidiOk);
    const std::size_t before = Seq().Writes();
    // The hook runs before the write takes effect and then reports success. No write fails in this
    // test, so the backend has to find out by itself that the second and third pieces reached
    // nobody.
    Seq().SetWriteHook(
        [before](const snd_seq_event_t&, std::size_t index)
        {
            if (index - before == 1)
                Seq().Replug(kKeyboardClient); // the rest reaches nobody
            return 0;
        });
    const Bytes dump = Dump(600, 11);
    Completion completion;
    ASSERT_EQ(backend_->SendLong(handle, dump.data(), dump.size(), completion.Done()), kMidiOk);
    EXPECT_EQ(completion.Wait(), kMidiErrNoDevice);
    EXPECT_EQ(Seq().Delivered(kKeyboardPort).size(), 1u); // a cut dump
    EXPECT_EQ(backend_->CheckOutput(handle, nullptr), kMidiErrNoDevice);
}

TEST_F(AlsaBackendGlueTest, ADumpStopsWhereTheSequencerAnnouncesItsKeyboardGone)
{
    MidiHandle handle = kNoMidiHandle;
    ASSERT_EQ(OpenOutput(handle), kMidiOk);
    const std::size_t before = Seq().Writes();
    std::mutex mutex;
    // Records the size of every write attempt, also of those that no longer reach a port, which
    // Delivered could not show.
    std::vector<std::size_t> written;
    Seq().SetWriteHook(
        [&](const snd_seq_event_t& event, std::size_t index)
        {
            {
                // The hook runs on the sending thread while the vector belongs to the test.
                std::lock_guard<std::mutex> lock(mutex);
                written.push_back(SizeOf(event));
            }
            if (index - before == 1)
            {
                Seq().Unplug(kKeyboardClient);
                // Holds this write until the reader has seen the announcement, so the backend
                // knows of the loss before it turns to the third piece. That makes the result the
                // same on each run.
                EXPECT_TRUE(Seq().WaitUntilRead()); // the reader heard of it
            }
            return 0;
        });
    const Bytes dump = Dump(600, 15);
    Completion completion;
    ASSERT_EQ(backend_->SendLong(handle, dump.data(), dump.size(), completion.Done()), kMidiOk);
    EXPECT_EQ(completion.Wait(), kMidiErrNoDevice);
    std::lock_guard<std::mutex> lock(mutex);
    // Two pieces, and the F7 that ends what went out; not the rest.
    EXPECT_EQ(written, (std::vector<std::size_t>{256, 256, 1}));
}

TEST_F(AlsaBackendGlueTest, AnAnnouncementOlderThanAHandleNeverMarksIt)
{
    // The reader is held up in a callback while the keyboard comes back and
    // the editor opens it afresh: the announcements of the unplug are read
    // only after the new handles were made, and concern the old ones alone.
    std::mutex mutex;
    std::condition_variable changed;
    bool inside = false, release = false;
    MidiHandle held = kNoMidiHandle;
    // Blocks the reader thread inside the callback: "inside" tells the test that it got there,
    // "release" lets it go on. The wait gives up the mutex, so the test can take it meanwhile.
    const auto callback = [&](const MidiInputEvent&)
    {
        std::unique_lock<std::mutex> lock(mutex);
        inside = true;
        changed.notify_all();
        changed.wait(lock, [&] { return release; });
    };
    ASSERT_EQ(backend_->OpenInput(IndexOf(true, kKeyboardInputPortName), callback, held), kMidiOk);
    ASSERT_TRUE(Seq().WaitUntilRead());
    ASSERT_EQ(backend_->StartInput(held), kMidiOk);
    MidiHandle oldOutput = kNoMidiHandle;
    ASSERT_EQ(OpenOutput(oldOutput), kMidiOk);
    // Any event would do; it only brings the reader into the callback.
    Seq().SendShort(kKeyboardPort, {0xF8});
    {
        std::unique_lock<std::mutex> lock(mutex);
        ASSERT_TRUE(changed.wait_for(lock, kPatience, [&] { return inside; }));
    }

    // From here the announcements queue up unread behind the blocked reader.
    Seq().Replug(kKeyboardClient);
    Collector collector;
    MidiHandle input = kNoMidiHandle, output = kNoMidiHandle;
    // Opened without the OpenInput helper, whose WaitUntilRead could not succeed while the reader
    // is blocked. The input is thus started before its marker has come back, which has to work
    // too.
    ASSERT_EQ(backend_->OpenInput(IndexOf(true, kKeyboardInputPortName), collector.Callback(), input),
              kMidiOk);
    ASSERT_EQ(backend_->StartInput(input), kMidiOk);
    ASSERT_EQ(backend_->OpenOutput(IndexOf(false, kKeyboardOutputPortName), output), kMidiOk);
    {
        std::lock_guard<std::mutex> lock(mutex);
        // Stays true, so a later call of this callback would pass straight through.
        release = true;
        changed.notify_all();
    }
    ASSERT_TRUE(Seq().WaitUntilRead());
    // Old and new handles lead to the same client and port number; only the time at which they
    // were made tells which of them the announcements concern.
    EXPECT_EQ(backend_->CheckInput(held, nullptr), kMidiErrNoDevice);
    EXPECT_EQ(backend_->CheckOutput(oldOutput, nullptr), kMidiErrNoDevice);
    EXPECT_EQ(backend_->CheckInput(input, nullptr), kMidiOk);
    EXPECT_EQ(backend_->CheckOutput(output, nullptr), kMidiOk);
    const Bytes reply = {0xF0, 0x7E, 0x00, 0x06, 0x02, 0xF7};
    Seq().SendSysEx(kKeyboardPort, reply);
    ASSERT_TRUE(Seq().WaitUntilRead());
    EXPECT_EQ(collector.Take(), std::vector<Received>{Whole(reply)});
}

// --- Shutdown ------------------------------------------------------------------------

TEST_F(AlsaBackendGlueTest, NoCallbackStartsOnceShutdownHasBegun)
{
    // The reader is inside a callback, with more events waiting, when the
    // backend is destroyed.
    std::mutex mutex;
    std::condition_variable changed;
    bool inside = false, release = false;
    // Changed under the mutex and read only after the destroying thread was joined.
    int calls = 0;
    MidiHandle handle = kNoMidiHandle;
    const auto callback = [&](const MidiInputEvent&)
    {
        std::unique_lock<std::mutex> lock(mutex);
        ++calls;
        inside = true;
        changed.notify_all();
        changed.wait(lock, [&] { return release; });
    };
    ASSERT_EQ(backend_->OpenInput(IndexOf(true, kKeyboardInputPortName), callback, handle), kMidiOk);
    ASSERT_TRUE(Seq().WaitUntilRead());
    ASSERT_EQ(backend_->StartInput(handle), kMidiOk);
    // The first event holds the reader in the callback; the other two wait behind it.
    for (int i = 0; i < 3; ++i)
        Seq().SendShort(kKeyboardPort, {0x90, static_cast<std::uint8_t>(0x40 + i), 0x7F});
    {
        std::unique_lock<std::mutex> lock(mutex);
        ASSERT_TRUE(changed.wait_for(lock, kPatience, [&] { return inside; }));
    }
    // Destruction has to wait for the reader to leave the callback. On the test's own thread it
    // would block before "release" could be set.
    std::thread destroyer([this] { backend_.reset(); });
    // Let the destruction get under way (a shorter wait only makes this test
    // weaker, never wrong).
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    {
        std::lock_guard<std::mutex> lock(mutex);
        release = true;
        changed.notify_all();
    }
    destroyer.join();
    // The two waiting events must be dropped once the first callback returns.
    EXPECT_EQ(calls, 1);
}

TEST_F(AlsaBackendGlueTest, ShutdownWakesTheWaitingReaderAndFreesTheHandles)
{
    Collector collector;
    MidiHandle input = kNoMidiHandle, output = kNoMidiHandle;
    ASSERT_EQ(OpenInput(collector, input), kMidiOk);
    ASSERT_EQ(OpenOutput(output), kMidiOk);
    const Bytes dump = Dump(600, 13);
    // Refuses each piece of the dump but not the single F7, so the sender keeps trying until it is
    // told to stop.
    Seq().SetWriteHook([](const snd_seq_event_t& event, std::size_t)
                       { return SizeOf(event) > 1 ? -EAGAIN : 0; });
    Completion completion;
    ASSERT_EQ(backend_->SendLong(output, dump.data(), dump.size(), completion.Done()), kMidiOk);
    backend_.reset(); // the reader waits for input, the sender for the sequencer
    // The callback has run by the time the destructor returns, so a caller is not left waiting for
    // its send.
    EXPECT_EQ(completion.Calls(), 1);
    EXPECT_EQ(completion.Wait(), kMidiErrCancelled);
    EXPECT_EQ(Seq().ReaderClient(), -1); // the sequencer was closed
    EXPECT_EQ(Seq().WriterClient(), -1);
}

TEST_F(AlsaBackendGlueTest, WithoutASequencerNothingOpens)
{
    // The fixture's backend opened the sequencer successfully in SetUp; the refusal affects only
    // the one created below.
    backend_.reset();
    Seq().SetOpenFails(true);
    AlsaMidiBackend backend;
    EXPECT_FALSE(backend.IsAvailable());
    // Filled beforehand to show that a failing call empties the list instead of leaving old names
    // in it.
    std::vector<std::string> names = {"stale"};
    EXPECT_EQ(backend.ListInputs(names), kMidiErrNoDriver);
    EXPECT_TRUE(names.empty());
    // Starts with a value that looks like a handle, so the check below proves that the failed open
    // overwrote it.
    MidiHandle handle = 99;
    EXPECT_EQ(backend.OpenOutput(0, handle), kMidiErrNoDriver);
    EXPECT_EQ(handle, kNoMidiHandle);
}

// Without the sequencer's device alsa-lib is not asked at all (its attempt
// reads its whole configuration); once the device is there, the next
// attempt, within a second, opens it.
TEST_F(AlsaBackendGlueTest, WithoutTheSequencersDeviceNoOpenIsTriedUntilItComes)
{
    backend_.reset();
    Seq().SetDeviceMissing(true);
    // Taken after the fixture's backend is gone, so only the opens of the backend below are
    // counted.
    const std::size_t opensBefore = Seq().OpenCalls();
    AlsaMidiBackend backend;
    EXPECT_FALSE(backend.IsAvailable());
    std::vector<std::string> names;
    EXPECT_EQ(backend.ListInputs(names), kMidiErrNoDriver);
    // Neither constructing the backend nor asking it for its ports may have led to an open.
    EXPECT_EQ(Seq().OpenCalls(), opensBefore);

    Seq().SetDeviceMissing(false);
    const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    // Asks repeatedly because the backend limits how often it tries again; five seconds leave
    // ample room for its next attempt and still end a failing test.
    while (!backend.IsAvailable() && std::chrono::steady_clock::now() < limit)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_TRUE(backend.IsAvailable());
    EXPECT_EQ(Seq().OpenCalls(), opensBefore + 2); // reading and writing
}

} // namespace SV_TEST_LOCAL
} // namespace SV::Platform
