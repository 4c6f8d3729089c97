/*
 * Runs the MIDI port layer against a loopback backend and checks both ends: what the comm returns
 * and what the backend saw opened, sent or injected. Names are looked up to open capture and
 * render ports, which callers share by reference and which close with the last one. Sent bytes are
 * read back from the backend. Injected input is joined into whole messages and dispatched to
 * registered recorders, so those tests subscribe first, open the port, inject, and then wait
 * before reading entries.
 */
#include "MidiTestSupport.h"

#include "framework/objectbase/Array.h"
#include "framework/midi/MidiComm.h"
#include "framework/runtime/NotificationCenter.h"
#include "platform/midi/EmulatedKeyboard.h"
#include "platform/midi/LoopbackMidiBackend.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace SV
{
namespace SV_TEST_LOCAL
{

using MidiTest::Bytes;
using MidiTest::CaptureRecorder;
using Platform::LoopbackMidiBackend;

// The send interface takes signed bytes, so values from 0x80 up turn negative, 0x90 becoming -112.
// The bit pattern stays the same and the device still gets 0x90.
Array<signed char> ToArray(const Bytes& bytes)
{
    Array<signed char> array;
    for (uint8_t byte : bytes)
        array.AddItem(static_cast<signed char>(byte));
    return array;
}

// GoogleTest builds a new fixture for each test, so SetUp gives each one an empty backend. A test
// adds its own devices before opening them.
class MidiCommTest : public ::testing::Test
{
protected:
    void SetUp() override { backend = std::make_shared<LoopbackMidiBackend>(); }

    // The timeout can be shortened for a test in which a send is meant to run into it.
    RCPtr<LMidiComm> MakeComm(uint32_t sendTimeoutMs = kMidiSendTimeoutMs)
    {
        MidiCommOptions options;
        options.backend = backend;
        options.sendTimeoutMs = sendTimeoutMs;
        RCPtr<LMidiComm> made = DynamicCastRCPtr<LMidiComm>(LMidiComm::Create(options));
        // ASSERT_TRUE can't be used here, as it needs a function returning void. On failure the
        // null pointer is still handed back.
        EXPECT_TRUE(made);
        return made;
    }

    // A recorder registered on comm for captured data.
    RCPtr<CaptureRecorder> Subscribe(const RCPtr<LMidiComm>& comm)
    {
        RCPtr<CaptureRecorder> recorder = CaptureRecorder::Create();
        EXPECT_NE(
            recorder->RegisterNotification(RCPtr<LNotificationDistributor>(comm), NID_MIDI_DATA_CAPTURED),
            nullptr);
        return recorder;
    }

    // Shared with each comm made by MakeComm, so a test can inject input and count handles behind
    // the comm's back.
    std::shared_ptr<LoopbackMidiBackend> backend;
};

// Equal names get a number in listing order, and a name that occurs once stays bare. The bare form
// of a repeated name is refused rather than settled by order.
TEST_F(MidiCommTest, DuplicateNamesAreToldApartAndOpenTheirOwnDevice)
{
    const int first = backend->AddPortPair("Keyboard", "Keyboard");
    const int second = backend->AddPortPair("Keyboard", "Keyboard");
    backend->AddOutputPort("Synth");
    RCPtr<LMidiComm> comm = MakeComm();

    StringArray names;
    EXPECT_EQ(comm->EnumerateRenderDevices(names), S_OK);
    ASSERT_EQ(names.GetCount(), 3);
    EXPECT_TRUE(names.GetItem(0) == u"Keyboard (1)");
    EXPECT_TRUE(names.GetItem(1) == u"Keyboard (2)");
    EXPECT_TRUE(names.GetItem(2) == u"Synth");

    RCPtr<LMidiRenderPort> port;
    // E_INVALIDARG marks a name that fits several devices, and the port reference stays null. A
    // name that fits none gives E_FAIL in the tests below.
    EXPECT_EQ(comm->OpenRenderPort(WideString(u"Keyboard"), port), E_INVALIDARG);
    EXPECT_FALSE(port);

    ASSERT_EQ(comm->OpenRenderPort(WideString(u"Keyboard (2)"), port), S_OK);
    EXPECT_EQ(backend->GetOpenOutputCount(first), 0);
    EXPECT_EQ(backend->GetOpenOutputCount(second), 1);

    // The same name again shares the port; the other name opens the other
    // device.
    RCPtr<LMidiRenderPort> again;
    // The different case is deliberate: lookup ignores it, so this finds the open port instead of
    // opening the device a second time.
    ASSERT_EQ(comm->OpenRenderPort(WideString(u"keyboard (2)"), again), S_OK);
    EXPECT_EQ(again.Get(), port.Get());
    RCPtr<LMidiRenderPort> other;
    ASSERT_EQ(comm->OpenRenderPort(WideString(u"Keyboard (1)"), other), S_OK);
    EXPECT_NE(other.Get(), port.Get());
    EXPECT_EQ(backend->GetOpenOutputCount(first), 1);
    EXPECT_EQ(backend->GetOpenOutputCount(second), 1);

    // Inputs are numbered like outputs, so "(2)" leads to the second pair's input here too.
    RCPtr<LMidiCapturePort> input;
    ASSERT_EQ(comm->OpenCapturePort(WideString(u"Keyboard (2)"), input), S_OK);
    EXPECT_EQ(backend->GetOpenInputCount(second), 1);
    EXPECT_EQ(backend->GetOpenInputCount(first), 0);
}

// A name opens a device when it is the end of the listed name. A part from the middle can only
// join a port that is already open, so the same request for "Velunar" fails first and succeeds
// later.
TEST_F(MidiCommTest, NameLookupByEndAndByPart)
{
    const int keyboard = backend->AddPortPair("MIDIIN4 (Velunar Pro 49)", "MIDIOUT4 (Velunar Pro 49)");
    RCPtr<LMidiComm> comm = MakeComm();

    // A middle part passes the lookup but fits no device.
    RCPtr<LMidiRenderPort> middle;
    EXPECT_EQ(comm->OpenRenderPort(WideString(u"Velunar"), middle), E_FAIL);
    EXPECT_FALSE(middle);
    RCPtr<LMidiRenderPort> port;
    // The closing bracket makes this the end of "MIDIOUT4 (Velunar Pro 49)", unlike the plain
    // "Velunar" above.
    EXPECT_EQ(comm->OpenRenderPort(WideString(u"Velunar Pro 49)"), port), S_OK);
    EXPECT_EQ(backend->GetOpenOutputCount(keyboard), 1);
    // Once the device is open, any name that finds its listed name shares it.
    EXPECT_EQ(comm->OpenRenderPort(WideString(u"Velunar"), middle), S_OK);
    EXPECT_EQ(middle.Get(), port.Get());
    RCPtr<LMidiCapturePort> missing;
    EXPECT_EQ(comm->OpenCapturePort(WideString(u"Nothing"), missing), E_FAIL);
}

// A device whose name only ends with the requested name is listed before the
// device of that very name: the exact entry is the one opened, keyed and
// shared, for inputs and outputs alike.
TEST_F(MidiCommTest, AnExactNameOpensItsOwnDeviceBeforeALongerNameListedFirst)
{
    // The order of these two calls matters: the decoy has to be listed first, or a lookup that
    // takes the first name with a fitting end would pass as well.
    const int decoy = backend->AddPortPair("XMIDIIN4 (Velunar Pro 49)", "XMIDIOUT4 (Velunar Pro 49)");
    const int keyboard = backend->AddPortPair("MIDIIN4 (Velunar Pro 49)", "MIDIOUT4 (Velunar Pro 49)");
    RCPtr<LMidiComm> comm = MakeComm();

    RCPtr<LMidiRenderPort> output;
    ASSERT_EQ(comm->OpenRenderPort(WideString(u"MIDIOUT4 (Velunar Pro 49)"), output), S_OK);
    EXPECT_EQ(backend->GetOpenOutputCount(keyboard), 1);
    EXPECT_EQ(backend->GetOpenOutputCount(decoy), 0);
    EXPECT_TRUE(output->GetDeviceName() == u"MIDIOUT4 (Velunar Pro 49)");
    // The device name and the listed name are both checked, because later opens are matched to
    // this port by name. Either one taken from the decoy would make the wrong requests share it.
    EXPECT_TRUE(output->GetListedName() == u"MIDIOUT4 (Velunar Pro 49)");

    // A second open (any case) shares the port instead of opening again.
    RCPtr<LMidiRenderPort> again;
    // This name, too, is an end of the decoy's name, so the exact match has to win again when open
    // ports are searched.
    ASSERT_EQ(comm->OpenRenderPort(WideString(u"midiout4 (velunar pro 49)"), again), S_OK);
    EXPECT_EQ(again.Get(), output.Get());
    EXPECT_EQ(comm->GetRenderPortCount(), 1);
    EXPECT_EQ(backend->GetOpenOutputCount(keyboard), 1);

    // The decoy's own name still opens the decoy, as a port of its own.
    RCPtr<LMidiRenderPort> other;
    ASSERT_EQ(comm->OpenRenderPort(WideString(u"XMIDIOUT4 (Velunar Pro 49)"), other), S_OK);
    EXPECT_NE(other.Get(), output.Get());
    EXPECT_EQ(backend->GetOpenOutputCount(decoy), 1);
    EXPECT_EQ(backend->GetOpenOutputCount(keyboard), 1);

    // Bytes sent go to the exact device.
    EXPECT_EQ(comm->SendBytes(output, ToArray({0x90, 60, 100})), 3);
    EXPECT_EQ(backend->GetSent(keyboard).size(), 1u);
    EXPECT_TRUE(backend->GetSent(decoy).empty());

    RCPtr<LMidiCapturePort> input;
    ASSERT_EQ(comm->OpenCapturePort(WideString(u"MIDIIN4 (Velunar Pro 49)"), input), S_OK);
    EXPECT_EQ(backend->GetOpenInputCount(keyboard), 1);
    EXPECT_EQ(backend->GetOpenInputCount(decoy), 0);
    EXPECT_TRUE(input->GetDeviceName() == u"MIDIIN4 (Velunar Pro 49)");
    RCPtr<LMidiCapturePort> inputAgain;
    ASSERT_EQ(comm->OpenCapturePort(WideString(u"MIDIIN4 (Velunar Pro 49)"), inputAgain), S_OK);
    EXPECT_EQ(inputAgain.Get(), input.Get());
    EXPECT_EQ(backend->GetOpenInputCount(keyboard), 1);

    // A part of both names stays ambiguous.
    RCPtr<LMidiRenderPort> part;
    // This is the end of both names but equal to neither, so no exact match settles it. Both ports
    // being open already makes no difference.
    EXPECT_EQ(comm->OpenRenderPort(WideString(u"OUT4 (Velunar Pro 49)"), part), E_INVALIDARG);
    EXPECT_FALSE(part);
}

// Shows that the device handle follows the references: two opens share one handle, dropping one
// holder changes nothing, and dropping the last closes the device and takes the port off the
// comm's count.
TEST_F(MidiCommTest, APortLivesExactlyAsLongAsItsHolders)
{
    const int device = backend->AddPortPair("In", "Out");
    RCPtr<LMidiComm> comm = MakeComm();
    {
        RCPtr<LMidiCapturePort> a;
        RCPtr<LMidiCapturePort> b;
        ASSERT_EQ(comm->OpenCapturePort(WideString(u"In"), a), S_OK);
        // "IN" differs from "In" only by case, so it must give the same port object rather than a
        // second handle.
        ASSERT_EQ(comm->OpenCapturePort(WideString(u"IN"), b), S_OK);
        EXPECT_EQ(a.Get(), b.Get());
        EXPECT_EQ(backend->GetOpenInputCount(device), 1);
        EXPECT_EQ(comm->GetCapturePortCount(), 1);
        // One of two holders lets go. The device has to stay open for b, which lets go at the end
        // of the block.
        a = nullptr;
        EXPECT_EQ(backend->GetOpenInputCount(device), 1);
        EXPECT_EQ(comm->GetCapturePortCount(), 1);
    }
    EXPECT_EQ(backend->GetOpenInputCount(device), 0);
    EXPECT_EQ(comm->GetCapturePortCount(), 0);

    {
        RCPtr<LMidiRenderPort> out;
        ASSERT_EQ(comm->OpenRenderPort(WideString(u"Out"), out), S_OK);
        EXPECT_EQ(comm->GetRenderPortCount(), 1);
    }
    EXPECT_EQ(backend->GetOpenOutputCount(device), 0);
    EXPECT_EQ(comm->GetRenderPortCount(), 0);
    // The comm outlives its ports only through its owner.
    EXPECT_EQ(comm->GetRefCount(), 1);
}

TEST_F(MidiCommTest, FailedOpensLeaveNothingBehind)
{
    const int device = backend->AddPortPair("In", "Out");
    RCPtr<LMidiComm> comm = MakeComm();
    // Two failures are queued, one for the capture open and one for the render open below.
    backend->FailNextOpens(2);
    RCPtr<LMidiCapturePort> input;
    RCPtr<LMidiRenderPort> output;
    EXPECT_EQ(comm->OpenCapturePort(WideString(u"In"), input), E_FAIL);
    EXPECT_EQ(comm->OpenRenderPort(WideString(u"Out"), output), E_FAIL);
    // A sum of 0 means neither attempt left a port on the comm's list, and the next check says the
    // same of the backend's handles.
    EXPECT_EQ(comm->GetCapturePortCount() + comm->GetRenderPortCount(), 0);
    EXPECT_EQ(backend->GetOpenInputCount(device) + backend->GetOpenOutputCount(device), 0);
}

// A successful send returns the number of bytes given, for one-, two- and three-byte messages as
// for a long SysEx, and each call reaches the device as one message in call order.
TEST_F(MidiCommTest, ShortAndLongSends)
{
    const int device = backend->AddOutputPort("Out");
    RCPtr<LMidiComm> comm = MakeComm();
    RCPtr<LMidiRenderPort> port;
    ASSERT_EQ(comm->OpenRenderPort(WideString(u"Out"), port), S_OK);

    EXPECT_EQ(comm->SendBytes(port, ToArray({0x90, 0x3C, 0x64})), 3);
    EXPECT_EQ(comm->SendBytes(port, ToArray({0xC1, 0x05})), 2);
    EXPECT_EQ(comm->SendBytes(port, ToArray({0xF8})), 1);
    const Bytes sysex = MidiTest::MakeSysEx(3900);
    // The whole SysEx goes out in a single call and is found below as one entry, not cut into
    // pieces.
    EXPECT_EQ(comm->SendBytes(port, ToArray(sysex)), 3900);

    const auto sent = backend->GetSent(device);
    ASSERT_EQ(sent.size(), 4u);
    EXPECT_EQ(sent[0], (Bytes{0x90, 0x3C, 0x64}));
    EXPECT_EQ(sent[1], (Bytes{0xC1, 0x05}));
    EXPECT_EQ(sent[2], (Bytes{0xF8}));
    EXPECT_EQ(sent[3], sysex);

    // A null port, an empty array and a null buffer are each refused with E_INVALIDARG, which is
    // negative and so can't be taken for a byte count.
    EXPECT_EQ(comm->SendBytes(RCPtr<LMidiRenderPort>(), ToArray({0x90, 1, 2})), E_INVALIDARG);
    EXPECT_EQ(comm->SendBytes(port, Array<signed char>()), E_INVALIDARG);
    EXPECT_EQ(comm->SendBuffer(port, ConstRCPtr<LIBuffer>()), E_INVALIDARG);
}

// Covers a backend that accepts a send and never reports it done. The call has to give up after
// its timeout, the next one must not hang, and releasing the port has to close the device all the
// same.
TEST_F(MidiCommTest, ASendThatNeverCompletesFailsAndIsFinishedByTheClose)
{
    auto keyboard = std::make_shared<Platform::EmulatedKeyboard>();
    Platform::EmulatedKeyboardFaults faults;
    faults.neverCompleteSends = true;
    keyboard->SetFaults(faults);
    const int device = backend->AddKeyboard(keyboard);
    // 50 ms instead of the default keeps the two failing sends short.
    RCPtr<LMidiComm> comm = MakeComm(50);
    {
        RCPtr<LMidiRenderPort> port;
        ASSERT_EQ(comm->OpenRenderPort(WideString(u"MIDIOUT4 (Velunar Pro 49)"), port), S_OK);
        Bytes message = MidiTest::MakeSysEx(3900);
        {
            Array<signed char> bytes = ToArray(message);
            EXPECT_EQ(comm->SendBytes(port, bytes), E_FAIL);
            // The caller's bytes are gone; the backend may still hold the send.
        }
        // The next send does not wait for the stuck one forever.
        EXPECT_EQ(comm->SendBytes(port, ToArray(MidiTest::MakeSysEx(10))), E_FAIL);
        // The done event is expected to be signalled after the failures although neither send
        // completed, so a waiter on it is not left hanging.
        EXPECT_TRUE(port->GetSendDoneEvent().TryWait());
    }
    // The port went out of scope with a send unfinished, and the handle must be closed
    // nevertheless.
    EXPECT_EQ(backend->GetOpenOutputCount(device), 0);
}

TEST_F(MidiCommTest, SysExArrivesWholeFromItsPieces)
{
    const int device = backend->AddInputPort("In");
    RCPtr<LMidiComm> comm = MakeComm();
    // Subscribed before the port is opened, so nothing injected later can arrive without a
    // recorder.
    RCPtr<CaptureRecorder> recorder = Subscribe(comm);
    RCPtr<LMidiCapturePort> port;
    ASSERT_EQ(comm->OpenCapturePort(WideString(u"In"), port), S_OK);

    // 3,900 bytes as 15 pieces of 256 and one of 60; then 512 bytes whose
    // last full piece ends with F7.
    const Bytes dump = MidiTest::MakeSysEx(3900, 3);
    const Bytes exact = MidiTest::MakeSysEx(512, 5);
    for (const Bytes* message : {&dump, &exact})
    {
        for (size_t offset = 0; offset < message->size(); offset += 256)
        {
            // The last piece is cut to what is left: for 3,900 bytes the final offset is 3,840,
            // leaving 60. For 512 bytes the offsets are 0 and 256, so the second piece is full and
            // also the last, and only the end flag tells it from a middle one.
            const size_t end = std::min(message->size(), offset + 256);
            EXPECT_TRUE(backend->InjectSysEx(device, Bytes(message->begin() + offset, message->begin() + end),
                                             end == message->size()));
        }
    }
    ASSERT_TRUE(recorder->WaitFor(2));
    const auto entries = recorder->Entries();
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[0].bytes, dump);
    EXPECT_EQ(entries[1].bytes, exact);
    // The cast to the distributor base comes before the one to void, because a base's address can
    // differ from that of the whole object and raw addresses are compared here.
    EXPECT_EQ(entries[0].sender,
              static_cast<const void*>(static_cast<LNotificationDistributor*>(comm.Get())));
    EXPECT_EQ(entries[0].port, static_cast<const void*>(port.Get()));
    EXPECT_EQ(entries[0].timestamp, 0u);
    recorder->UnregisterAllNotifications();
}

// Feeds a row of damaged messages through one open port and expects only the well-formed ones to
// come out. Joining state carries over from one injection to the next, so the order of the steps
// is part of the test.
TEST_F(MidiCommTest, BrokenMessagesAreDroppedAndTheNextStartsClean)
{
    const int device = backend->AddInputPort("In");
    RCPtr<LMidiComm> comm = MakeComm();
    RCPtr<CaptureRecorder> recorder = Subscribe(comm);
    RCPtr<LMidiCapturePort> port;
    ASSERT_EQ(comm->OpenCapturePort(WideString(u"In"), port), S_OK);

    // 300 bytes, injected further down as pieces of 256 and 44 right after an unfinished message.
    const Bytes good = MidiTest::MakeSysEx(300, 9);
    // A complete piece without F0 and no message being joined: dropped.
    backend->InjectSysEx(device, Bytes{0x01, 0x02, 0xF7}, true);
    // A piece that does not begin with F0 cannot begin a message either.
    backend->InjectSysEx(device, Bytes{0x01, 0x02, 0x03}, false);
    // The end of the message whose first piece had no F0. It must not be delivered on its own.
    backend->InjectSysEx(device, Bytes{0x04, 0xF7}, true);
    // Lost bytes: the message in progress goes, its rest too.
    backend->InjectSysEx(device, Bytes{0xF0, 0x01, 0x02}, false);
    Platform::MidiInputEvent error;
    error.type = Platform::MidiInputType::SysExError;
    backend->InjectInput(device, error);
    // The rest of the message hit by the error. As its start was discarded, this end has nothing
    // to join and is dropped.
    backend->InjectSysEx(device, Bytes{0x05, 0xF7}, true);
    // A message that lost its end is replaced by the next F0.
    backend->InjectSysEx(device, Bytes{0xF0, 0x11, 0x12}, false);
    backend->InjectSysEx(device, Bytes(good.begin(), good.begin() + 256), false);
    backend->InjectSysEx(device, Bytes(good.begin() + 256, good.end()), true);
    // An over-long message is dropped piece by piece, the next one comes.
    Bytes piece(256, 0x10);
    // The first piece needs F0 to begin a message. The byte is set back to 0x10 afterwards, since
    // an F0 in a later piece would start a new message and the size limit would never be reached.
    piece[0] = 0xF0;
    backend->InjectSysEx(device, piece, false);
    piece[0] = 0x10;
    // Here sent counts the bytes injected before the current piece, starting with the 256 above.
    // The last pass starts at or below the limit and ends above it, so the message is too long by
    // 1 to 256 bytes whatever the limit is.
    for (uint32_t sent = 256; sent <= kMaxCapturedSysExSize; sent += 256)
        backend->InjectSysEx(device, piece, false);
    // Ends the over-long message. It must be swallowed as well, so that the short message after it
    // is the second one delivered.
    backend->InjectSysEx(device, Bytes{0x10, 0xF7}, true);
    backend->InjectSysEx(device, Bytes{0xF0, 0x01, 0xF7}, true);

    ASSERT_TRUE(recorder->WaitFor(2));
    // Sent only after two messages have arrived. As the third entry, it shows that nothing broken
    // slipped in before it and that the port still receives.
    EXPECT_TRUE(backend->InjectSysEx(device, Bytes{0xF0, 0x7E, 0xF7}, true));
    ASSERT_TRUE(recorder->WaitFor(3));
    const auto entries = recorder->Entries();
    ASSERT_EQ(entries.size(), 3u);
    EXPECT_EQ(entries[0].bytes, good);
    EXPECT_EQ(entries[1].bytes, (Bytes{0xF0, 0x01, 0xF7}));
    EXPECT_EQ(entries[2].bytes, (Bytes{0xF0, 0x7E, 0xF7}));
    recorder->UnregisterAllNotifications();
}

TEST_F(MidiCommTest, ShortMessagesCarryTheirLengthAndTimestamp)
{
    const int device = backend->AddInputPort("In");
    RCPtr<LMidiComm> comm = MakeComm();
    RCPtr<CaptureRecorder> recorder = Subscribe(comm);
    RCPtr<LMidiCapturePort> port;
    ASSERT_EQ(comm->OpenCapturePort(WideString(u"In"), port), S_OK);

    // The packed value holds the status in its lowest byte and the data above it, so 0x00643C90
    // unpacks to 90 3C 64.
    backend->InjectShort(device, 0x00643C90, 1234); // note on
    // A program change has one data byte, so 0x00000AC2 must give C2 0A without a trailing zero.
    // The length comes from the status, not from which bytes are zero.
    backend->InjectShort(device, 0x00000AC2, 5);    // program change
    backend->InjectShort(device, 0x000000F8, 6);    // clock
    ASSERT_TRUE(recorder->WaitFor(3));
    const auto entries = recorder->Entries();
    ASSERT_EQ(entries.size(), 3u);
    EXPECT_EQ(entries[0].bytes, (Bytes{0x90, 0x3C, 0x64}));
    EXPECT_EQ(entries[0].timestamp, 1234u);
    EXPECT_EQ(entries[1].bytes, (Bytes{0xC2, 0x0A}));
    EXPECT_EQ(entries[2].bytes, (Bytes{0xF8}));
    recorder->UnregisterAllNotifications();
}

// Refuses an empty message and one that starts with 0xF8, and accepts the rest, so a single clock
// byte is enough to tell a filtered subscriber from an open one.
class RefusingFilter : public LIMidiFilter
{
public:
    bool Accepts(const uint8_t* bytes, uint32_t count) const override
    {
        return count > 0 && bytes[0] != 0xF8;
    }
    // The filter has no state, so a new object is as good as a copy.
    ConstRCPtr<LRefCountedObject> CreateCopy() const override
    {
        return ConstRCPtr<LRefCountedObject>(new RefusingFilter());
    }
};

TEST_F(MidiCommTest, DispatchHonoursFiltersAndReportsNoSubscriber)
{
    RCPtr<LMidiComm> comm = MakeComm();
    // The data is built by hand without a port and given straight to DispatchCaptured. No backend
    // input is involved, so the entries can be read right after the call without waiting.
    RCPtr<LMidiCaptureNotificationData> clock =
        LMidiCaptureNotificationData::Create(WideString(u"In"), 1, nullptr);
    const uint8_t byte = 0xF8;
    clock->AppendBytes(&byte, 1);
    // Nobody is registered yet, which is reported as S_FALSE, a success code distinct from S_OK.
    EXPECT_EQ(comm->DispatchCaptured(clock), S_FALSE);

    RCPtr<CaptureRecorder> filtered = Subscribe(comm);
    RCPtr<CaptureRecorder> open = Subscribe(comm);
    // The key is derived from the recorder's pointer and ties the filter to that one subscriber,
    // leaving the other recorder on the same comm unaffected.
    const uintptr_t key = GetMidiClientKey(filtered.Get());
    EXPECT_EQ(comm->SetFilter(key, RCPtr<LIMidiFilter>(new RefusingFilter())), S_OK);
    RCPtr<LIMidiFilter> stored;
    comm->GetFilter(key, stored);
    EXPECT_TRUE(stored);

    // S_OK although one of the two subscribers refuses the message, since the other one gets it.
    EXPECT_EQ(comm->DispatchCaptured(clock), S_OK);
    EXPECT_EQ(filtered->Entries().size(), 0u);
    EXPECT_EQ(open->Entries().size(), 1u);

    // Removing the filter lets everything through again.
    comm->SetFilter(key, RCPtr<LIMidiFilter>());
    // The variable still holds the old filter, so GetFilter has to overwrite it with null for the
    // next check to pass.
    comm->GetFilter(key, stored);
    EXPECT_FALSE(stored);
    comm->DispatchCaptured(clock);
    // One entry, not two: the message refused earlier is not delivered late once the filter is
    // gone.
    EXPECT_EQ(filtered->Entries().size(), 1u);
    filtered->UnregisterAllNotifications();
    open->UnregisterAllNotifications();
}

// One captured message has to reach two recorders by different ways: the direct one registered on
// the comm, and the one registered on the centre, which gets it when the centre is processed.
TEST_F(MidiCommTest, CapturedDataIsAlsoPostedWhenACentreIsSet)
{
    const int device = backend->AddInputPort("In");
    RCPtr<LMidiComm> comm = MakeComm();
    RCPtr<LNotificationCenter> center = LNotificationCenter::Create(WideString(u"midi test"));
    comm->SetPostingCenter(center);
    RCPtr<CaptureRecorder> posted = CaptureRecorder::Create();
    posted->RegisterNotification(RCPtr<LNotificationDistributor>(center), NID_MIDI_DATA_CAPTURED);
    RCPtr<CaptureRecorder> direct = Subscribe(comm);
    RCPtr<LMidiCapturePort> port;
    ASSERT_EQ(comm->OpenCapturePort(WideString(u"In"), port), S_OK);

    backend->InjectShort(device, 0x000000FE);
    // Input is delivered asynchronously, so the test first waits until the message has come
    // through capture. Processing the centre earlier could find nothing posted.
    ASSERT_TRUE(direct->WaitFor(1));
    center->Process(false);
    ASSERT_EQ(posted->Entries().size(), 1u);
    EXPECT_EQ(posted->Entries()[0].bytes, (Bytes{0xFE}));
    posted->UnregisterAllNotifications();
    direct->UnregisterAllNotifications();
    // Detaches the centre from the comm before the locals are destroyed.
    comm->SetPostingCenter(RCPtr<LNotificationCenter>());
}

// Follows a port held across an unplug and a replug. Opening the same name again must revive the
// existing object, so that older holders go on with the references they have.
TEST_F(MidiCommTest, APortWhoseDeviceCameBackIsReopenedAndStarted)
{
    const int device = backend->AddPortPair("In", "Out");
    RCPtr<LMidiComm> comm = MakeComm();
    RCPtr<CaptureRecorder> recorder = Subscribe(comm);
    RCPtr<LMidiCapturePort> input;
    RCPtr<LMidiRenderPort> output;
    ASSERT_EQ(comm->OpenCapturePort(WideString(u"In"), input), S_OK);
    ASSERT_EQ(comm->OpenRenderPort(WideString(u"Out"), output), S_OK);

    backend->Unplug(device);
    // A result other than 0 means the handle has gone dead. The port object itself lives on, as
    // input still holds it.
    EXPECT_NE(input->CheckHandle(), 0);
    EXPECT_LT(comm->SendBytes(output, ToArray({0x90, 1, 2})), 0);
    RCPtr<LMidiCapturePort> missing;
    // The old port is still held under this name, but a dead port must not be shared as if it
    // worked.
    EXPECT_EQ(comm->OpenCapturePort(WideString(u"In"), missing), E_FAIL);

    backend->Replug(device);
    RCPtr<LMidiCapturePort> again;
    ASSERT_EQ(comm->OpenCapturePort(WideString(u"In"), again), S_OK);
    EXPECT_EQ(again.Get(), input.Get());
    RCPtr<LMidiRenderPort> output2;
    ASSERT_EQ(comm->OpenRenderPort(WideString(u"Out"), output2), S_OK);
    EXPECT_EQ(output2.Get(), output.Get());
    // Sent through the first reference, not output2, to show that the earlier holder can send
    // again.
    EXPECT_EQ(comm->SendBytes(output, ToArray({0x90, 1, 2})), 3);

    // No one starts the input by hand after the replug, so this message arrives only if reopening
    // also started it. The recorder's registration is still the one made before the unplug.
    backend->InjectShort(device, 0x000000FA);
    ASSERT_TRUE(recorder->WaitFor(1));
    EXPECT_EQ(recorder->Entries()[0].bytes, (Bytes{0xFA}));
    recorder->UnregisterAllNotifications();
}

} // namespace
} // namespace SV
