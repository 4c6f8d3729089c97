/*
 * Runs the manager against an emulated keyboard on a loopback backend and judges it from three
 * sides: the result code, the messages the keyboard received, and what the fake host holds or
 * counts as stored. A test changes the fixture's options before MakeManager, because the manager
 * is built from them there; keyboard faults can be switched later, between transfers. The kind and
 * its parameter range are then selected, a transfer runs on the calling thread, and the outcome is
 * compared byte for byte. Expected lengths and id ranges are written as literals, so a change to
 * the parameter layout has to be made here as well.
 */
#include "MidiManagerTestSupport.h"

#include "framework/runtime/NotificationId.h"

#include <gtest/gtest.h>

#include <atomic>
#include <stdexcept>
#include <thread>

namespace MidiManagerTest
{
namespace SV_TEST_LOCAL
{

using SV::E_FAIL;
using SV::E_INVALIDARG;
using SV::E_NOTIMPL;
using SV::RCPtr;
using SV::S_OK;

using MidiManager = MidiManagerFixture;

// Sends of all three kinds: the keyboard receives the connect message, then
// the byte-exact dump, and stores the values.
TEST_F(MidiManager, SendsEveryKindByteExact)
{
    MakeManager();
    ASSERT_TRUE(manager->IsConnected());

    SelectKind(SV::kPresetKindUser);
    // The result counts the dump's bytes but not the connect message sent before it. For the user
    // kind that is 8 frame bytes, 2 length bytes, 1 slot byte, 3888 value bytes and the closing
    // 0xF7, 3900 in all.
    EXPECT_EQ(manager->SendPresetToDevice(7), 3900);
    SelectKind(SV::kPresetKindDaw);
    // The DAW dump has no slot byte: 8 + 2 + 5136 + 1 = 5147. The global one adds up the same way,
    // 8 + 2 + 12 + 1 = 23.
    EXPECT_EQ(manager->SendPresetToDevice(7), 5147);
    SelectKind(SV::kPresetKindGlobal);
    EXPECT_EQ(manager->SendPresetToDevice(7), 23);

    // The three ranges adjoin and cover all 9,022 ids: 0 to 3879, 3880 to 9009 and 9010 to 9021.
    // The second argument is a count of ids, not of bytes, and a value may be longer than one
    // byte, so 3880 user ids give 3888 bytes.
    const Bytes user = host->Joined(0, 3880);
    const Bytes daw = host->Joined(3880, 5130);
    const Bytes global = host->Joined(9010, 12);
    // The two bytes after the frame are a length in 7-bit halves, high half first. The user length
    // includes the slot byte: 0x1E * 128 + 0x31 = 3889 = 1 + 3888. For DAW, 0x28 * 128 + 0x10 =
    // 5136 is the values alone.
    const std::vector<Bytes> expected = {
        Connect(), Join(EditorFrame(0x61), Join({0x1E, 0x31, 0x07}, Join(user, {0xF7}))),
        Connect(), Join(EditorFrame(0x64), Join({0x28, 0x10}, Join(daw, {0xF7}))),
        Connect(), Join(EditorFrame(0x67), Join({0x00, 0x0C}, Join(global, {0xF7}))),
    };
    EXPECT_EQ(Received(), expected);
    EXPECT_EQ(keyboard->GetUserPreset(7), user);
    EXPECT_EQ(keyboard->GetDawPreset(), daw);
    EXPECT_EQ(keyboard->GetGlobalSettings(), global);
    EXPECT_EQ(keyboard->GetStats().dumpsStored, 3);
    // The kind was taken on the calling thread only.
    for (const auto& id : host->KindThreads())
        EXPECT_EQ(id, std::this_thread::get_id());
}

// Each round compares the host's values with the keyboard's own memory for that kind, so a value
// stored under the wrong id or with the wrong length shifts the joined bytes and fails the
// comparison.
TEST_F(MidiManager, RetrievesEveryKindAndStoresItsValues)
{
    MakeManager();
    struct Case
    {
        int32_t kind;
        int32_t slot;
        uint8_t deviceByte;
    };
    // Slot 16 is the highest one accepted, as slot 17 is refused in the checks test. The third
    // column is the device byte the keyboard puts in its reply; both 0x7F and 0x00 have to be
    // accepted.
    const Case cases[] = {
        {SV::kPresetKindUser, 16, 0x7F}, {SV::kPresetKindDaw, 0, 0x00}, {SV::kPresetKindGlobal, 0, 0x7F}};
    for (const Case& c : cases)
    {
        // The options are read, changed in one field and written back, so the keyboard's other
        // settings stay as the fixture made them.
        auto keyboardOptions = keyboard->GetOptions();
        keyboardOptions.replyDeviceByte = c.deviceByte;
        keyboard->SetOptions(keyboardOptions);
        keyboard->ClearReceivedMessages();
        SelectKind(c.kind);
        const SV::ParamRange range = RangeOf(c.kind);
        // Stores() counts over the whole test, so each round measures its own difference from
        // here.
        const int storesBefore = host->Stores();

        EXPECT_EQ(manager->GetPresetFromMidiDevice(c.slot), S_OK) << c.kind;

        Bytes memory = c.kind == SV::kPresetKindUser  ? keyboard->GetUserPreset(c.slot)
                       : c.kind == SV::kPresetKindDaw ? keyboard->GetDawPreset()
                                                      : keyboard->GetGlobalSettings();
        EXPECT_EQ(host->Joined(range.first, range.count), memory);
        // One store for each id of the range: a repeated reply to a repeated request must not be
        // stored a second time.
        EXPECT_EQ(host->Stores() - storesBefore, range.count);
        // One connect and request; on a loaded machine a late reply may
        // have made the manager ask again, with the same two messages.
        const std::vector<Bytes> received = Received();
        ASSERT_GE(received.size(), 2u);
        ASSERT_EQ(received.size() % 2, 0u);
        // Only the user request carries a slot, here 0x10 for slot 16; the DAW and global requests
        // are the bare frame and the end byte.
        const Bytes request = c.kind == SV::kPresetKindUser
                                  ? Join(EditorFrame(0x62), {0x10, 0xF7})
                                  : Join(EditorFrame(c.kind == SV::kPresetKindDaw ? 0x65 : 0x68), {0xF7});
        for (size_t i = 0; i < received.size(); i += 2)
        {
            EXPECT_EQ(received[i], Connect());
            EXPECT_EQ(received[i + 1], request);
        }
    }
    // The user preset's name and tempo took their own lengths.
    SV::Array<SV::ParamValue> values;
    // Ids 0 and 3774 are the multi-byte values of the user range. Their 7 and 3 bytes are 6 and 2
    // more than one byte each, which accounts for 3888 bytes from 3880 ids.
    host->GetParamValues(0, 3880, values);
    uint32_t size = 0;
    values.GetItem(0).value.GetData(size);
    EXPECT_EQ(size, 7u);
    values.GetItem(3774).value.GetData(size);
    EXPECT_EQ(size, 3u);
}

TEST_F(MidiManager, RetryUntilTheKeyboardAnswers)
{
    MakeManager();
    SelectKind(SV::kPresetKindGlobal);
    EmulatedKeyboardFaults faults;
    // The keyboard stays silent for the first two requests, so success depends on the manager
    // asking again by itself.
    faults.replyOnlyToRequest = 3;
    keyboard->SetFaults(faults);

    EXPECT_EQ(manager->GetPresetFromMidiDevice(0), S_OK);
    // Three requests, or one more when the answer to the third came late.
    const std::vector<Bytes> received = Received();
    // Each attempt is a connect message followed by the request, so three attempts leave at least
    // six messages and the total stays even.
    ASSERT_GE(received.size(), 6u);
    ASSERT_EQ(received.size() % 2, 0u);
    for (size_t i = 0; i < received.size(); i += 2)
    {
        EXPECT_EQ(received[i], Connect());
        EXPECT_EQ(received[i + 1], Join(EditorFrame(0x68), {0xF7}));
    }
    EXPECT_EQ(host->Joined(9010, 12), keyboard->GetGlobalSettings());
}

TEST_F(MidiManager, NoAnswerGivesMinusThreeAfterEveryRequest)
{
    MakeManager();
    SelectKind(SV::kPresetKindDaw);
    EmulatedKeyboardFaults faults;
    faults.noReply = true;
    keyboard->SetFaults(faults);
    // Taken before the retrieve, so that the comparison at the end shows a failed transfer left
    // the old values alone.
    const Bytes before = host->Joined(3880, 5130);

    EXPECT_EQ(manager->GetPresetFromMidiDevice(0), SV::kMidiResultNoReply);
    const std::vector<Bytes> received = Received();
    // Ten attempts of two messages each. The exact count matters here, as no reply can arrive to
    // end the loop early or late.
    ASSERT_EQ(received.size(), 20u);
    EXPECT_EQ(received[18], Connect());
    EXPECT_EQ(received[19], Join(EditorFrame(0x65), {0xF7}));
    EXPECT_EQ(host->Joined(3880, 5130), before);
    EXPECT_EQ(host->Stores(), 0);
}

// Replies that are not the exact dump are ignored: the retrieve goes on and
// fails, and nothing is stored.
TEST_F(MidiManager, BadRepliesAreNeverStored)
{
    // Every case below runs through all its attempts before it fails, so two attempts keep the
    // eight cases short while still covering a repeat.
    options.requestAttempts = 2;
    MakeManager();
    SelectKind(SV::kPresetKindUser);
    struct Case
    {
        const char* what;
        std::function<void(EmulatedKeyboardFaults&)> set;
    };
    // All the requests ask for user slot 3, so a well-formed reply for slot 4 counts as a bad one
    // too. The length cases are off by a single byte in either direction, which a check for a
    // minimum size alone would let through.
    const Case cases[] = {
        {"longer", [](EmulatedKeyboardFaults& f) { f.lengthDelta = 1; }},
        {"shorter", [](EmulatedKeyboardFaults& f) { f.lengthDelta = -1; }},
        {"command", [](EmulatedKeyboardFaults& f) { f.replyCommand = 0x61; }},
        {"foreign header", [](EmulatedKeyboardFaults& f) { f.foreignHeader = true; }},
        {"other slot", [](EmulatedKeyboardFaults& f) { f.replySlot = 4; }},
        {"truncated", [](EmulatedKeyboardFaults& f) { f.truncateAfter = 1000; }},
        {"bad end", [](EmulatedKeyboardFaults& f) { f.badEnd = true; }},
        {"input error", [](EmulatedKeyboardFaults& f) { f.inputErrorAfterPieces = 3; }},
    };
    for (const Case& c : cases)
    {
        EmulatedKeyboardFaults faults;
        c.set(faults);
        keyboard->SetFaults(faults);
        EXPECT_EQ(manager->GetPresetFromMidiDevice(3), SV::kMidiResultNoReply) << c.what;
        // Lets the keyboard finish what it still has to send for this case, so the remains of one
        // broken reply do not run into the next case.
        keyboard->WaitUntilIdle();
    }
    EXPECT_EQ(host->Stores(), 0);

    // The next good reply after a broken one is taken.
    keyboard->SetFaults(EmulatedKeyboardFaults());
    // Shows that a partial message or an input error leaves no state behind that would spoil the
    // next complete dump.
    EXPECT_EQ(manager->GetPresetFromMidiDevice(3), S_OK);
    EXPECT_EQ(host->Joined(0, 3880), keyboard->GetUserPreset(3));
}

// A reply that comes after the retrieve reported its failure is not stored.
TEST_F(MidiManager, ALateReplyIsNotStoredAfterAFailure)
{
    options.requestAttempts = 2;
    MakeManager();
    SelectKind(SV::kPresetKindGlobal);
    EmulatedKeyboardFaults faults;
    // The keyboard takes the requests but keeps its answers back, so both attempts run out of time
    // and two replies are left waiting.
    faults.holdReplies = true;
    keyboard->SetFaults(faults);
    EXPECT_EQ(manager->GetPresetFromMidiDevice(0), SV::kMidiResultNoReply);

    // Watch the replies arrive on the comm.
    class Counter : public SV::LNotificationClient
    {
    public:
        int ReceiveNotification(const RCPtr<SV::LNotificationDistributor>&,
                                const RCPtr<SV::LNotification>&) override
        {
            // Atomic because the comm may deliver on a thread other than the one that polls the
            // count.
            ++count;
            return 0;
        }
        std::atomic<int> count{0};
    };
    RCPtr<Counter> counter(new Counter());
    // Registered only after the retrieve has failed, so the count covers just the replies released
    // below.
    counter->RegisterNotification(RCPtr<SV::LNotificationDistributor>(manager->GetMidiComm()),
                                  SV::NID_MIDI_DATA_CAPTURED);
    keyboard->ReleaseReplies();
    keyboard->WaitUntilIdle();
    // One reply for each of the two attempts. Waiting until both were delivered gives the zero
    // stores below their meaning: the data did reach the comm and was still not stored.
    ASSERT_TRUE(PumpUntil([&] { return counter->count.load() >= 2; }));
    EXPECT_EQ(host->Stores(), 0);
    counter->UnregisterAllNotifications();
}

// A reply whose storing outlasts the retrieve's last wait is the retrieve's
// outcome: it is reported as success and is wholly stored when the call
// returns, never stored behind a reported failure.
TEST_F(MidiManager, AReplyStoredDuringTheLastWaitIsTheOutcome)
{
    // The wait leaves the reply ample time to arrive (also on a slow or
    // instrumented build); its storing then lasts well beyond the wait.
    options.requestAttempts = 1;
    // With a single attempt, this is the last wait as well as the first. A reply that arrives
    // within 400 ms begins a store that takes at least 800 ms, so the wait ends while the storing
    // is under way.
    options.replyWaitMs = 400;
    MakeManager();
    SelectKind(SV::kPresetKindGlobal);
    // The host resets the delay when it uses it, so only the first of the twelve stores is slow.
    host->firstStoreDelayMs = 800;
    EXPECT_EQ(manager->GetPresetFromMidiDevice(0), S_OK);
    // Read straight after the call returns and without any waiting: the retrieve must not return
    // while some of the twelve values are still to be stored.
    EXPECT_EQ(host->Stores(), 12);
    EXPECT_EQ(host->Joined(9010, 12), keyboard->GetGlobalSettings());
}

TEST_F(MidiManager, ChecksRefuseTransfersBeforeAnythingIsSent)
{
    MakeManager();
    struct Case
    {
        const char* what;
        int32_t kind;
        SV::ParamRange range;
        int32_t slot;
        SV::SVRESULT expected;
    };
    const Case cases[] = {
        {"no kind", SV::kPresetKindNone, {0, 3880}, 0, E_INVALIDARG},
        {"range of another kind", SV::kPresetKindUser, {3880, 5130}, 0, E_INVALIDARG},
        {"the whole device", SV::kPresetKindDaw, {0, 9022}, 0, E_INVALIDARG},
        {"slot 17", SV::kPresetKindUser, {0, 3880}, 17, E_INVALIDARG},
        {"slot -1", SV::kPresetKindUser, {0, 3880}, -1, E_INVALIDARG},
    };
    for (const Case& c : cases)
    {
        // Kind and range are set separately here so that they can disagree, which the second and
        // third cases need: the range has to be exactly that of the current kind, and a wider one
        // is refused too.
        host->kind = c.kind;
        manager->SetParameterRange(c.range);
        EXPECT_EQ(manager->SendPresetToDevice(c.slot), c.expected) << c.what;
        EXPECT_EQ(manager->GetPresetFromMidiDevice(c.slot), c.expected) << c.what;
    }
    // Slots outside the user preset do not matter for the other kinds.
    SelectKind(SV::kPresetKindGlobal);
    // The global dump has no place for a slot, so 99 is not checked and the send returns its usual
    // 23 bytes.
    EXPECT_EQ(manager->SendPresetToDevice(99), 23);
    keyboard->WaitUntilIdle();
    // Removes the global dump just sent, so the empty check at the end speaks for the four refused
    // sends that follow.
    keyboard->ClearReceivedMessages();

    SelectKind(SV::kPresetKindUser);
    // SysEx data bytes have seven bits; a value byte of 0x80 would be read as a status byte in the
    // middle of the dump, so the whole send is refused.
    const uint8_t high[] = {0x80};
    SV::Variant highValue;
    highValue.SetBuffer(high, 1);
    host->SetValue(100, highValue);
    EXPECT_EQ(manager->SendPresetToDevice(0), E_INVALIDARG);
    // The same id now holds an integer and then a list instead of a byte buffer. Each gives its
    // own code, E_FAIL for the integer and E_NOTIMPL for the list.
    host->SetValue(100, SV::Variant(int32_t(1)));
    EXPECT_EQ(manager->SendPresetToDevice(0), E_FAIL);
    SV::Variant list;
    const SV::Variant item(int32_t(1));
    list.SetList(&item, 1);
    host->SetValue(100, list);
    EXPECT_EQ(manager->SendPresetToDevice(0), E_NOTIMPL);
    // Makes id 100 valid again, so that the next refusal can only come from the host delivering
    // 3879 of the 3880 values.
    const uint8_t one[] = {0x01};
    highValue.SetBuffer(one, 1);
    host->SetValue(100, highValue);
    host->dropValues = 1;
    EXPECT_EQ(manager->SendPresetToDevice(0), E_FAIL);
    EXPECT_TRUE(Received().empty());
    EXPECT_EQ(host->Stores(), 0);
}

TEST_F(MidiManager, SysExFramingAndTheConnectMessage)
{
    MakeManager();
    RCPtr<SV::LMidiRenderPort> port = manager->GetOutputPort();
    ASSERT_TRUE(port);
    // The manager takes signed chars, so bytes from 0x80 up become negative here; the bit pattern
    // is what counts.
    const auto array = [](const Bytes& bytes)
    {
        SV::Array<signed char> a;
        for (uint8_t b : bytes)
            a.AddItem(static_cast<signed char>(b));
        return a;
    };

    // The user-preset request for slot 5, framed by the send.
    SV::Array<signed char> request = SV::BuildPresetRequest(SV::kPresetKindUser, 5);
    // The last argument tells the send to leave out the connect message. With false, connect goes
    // first but is not counted: 8 frame bytes, the slot and 0xF7 make 10.
    EXPECT_EQ(manager->SendSysEx(request, port, false), 10);
    // A framed message goes out unchanged, without connect when told so.
    const Bytes framed = Join(EditorFrame(0x68), {0xF7});
    SV::Array<signed char> same = array(framed);
    EXPECT_EQ(manager->SendSysEx(same, port, true), 9);

    // A start byte with nothing after it is neither a body to be framed nor a complete message.
    SV::Array<signed char> lone = array({0xF0});
    EXPECT_EQ(manager->SendSysEx(lone, port, true), E_FAIL);
    // A body without its start and end bytes, whose last byte 0x90 has the high bit set. It is
    // refused, not masked down to seven bits.
    SV::Array<signed char> unmasked = array({0x00, 0x21, 0x7A, 0x7F, 0x01, 0x31, 0x61, 0x90});
    EXPECT_EQ(manager->SendSysEx(unmasked, port, true), E_INVALIDARG);
    SV::Array<signed char> any = array({0x01});
    EXPECT_EQ(manager->SendSysEx(any, RCPtr<SV::LMidiRenderPort>(), true), SV::kMidiResultNoPort);

    const std::vector<Bytes> received = Received();
    // Connect and request from the first send, then the framed message alone; the three refused
    // sends left nothing on the wire.
    ASSERT_EQ(received.size(), 3u);
    EXPECT_EQ(received[0], Connect());
    EXPECT_EQ(received[1], Join(EditorFrame(0x62), {0x05, 0xF7}));
    EXPECT_EQ(received[2], framed);
    // Polling was stopped and stays so.
    EXPECT_FALSE(manager->IsPollingRunning());
    // S_FALSE reports that polling was already paused, so a caller can tell this from a real
    // change of state.
    EXPECT_EQ(manager->PausePolling(), SV::S_FALSE);
}

TEST_F(MidiManager, WithoutPorts)
{
    // Unplugged before the manager is made, so creation has to succeed with no ports at all and
    // every later call has to report their absence.
    backend->Unplug(device);
    MakeManager();
    EXPECT_FALSE(manager->IsConnected());
    EXPECT_EQ(manager->CheckDevice(SV::WideString(), 0), -1);
    EXPECT_TRUE(manager->GetInputPortName().IsEmpty());
    SelectKind(SV::kPresetKindGlobal);
    EXPECT_EQ(manager->SendPresetToDevice(0), SV::kMidiResultNoPort);
    EXPECT_EQ(manager->GetPresetFromMidiDevice(0), SV::kMidiResultNoPort);
    SV::Array<signed char> raw;
    raw.AddItem(static_cast<signed char>(0xF8));
    EXPECT_EQ(manager->SendRawMessage(raw), SV::kMidiResultNoPort);
    EXPECT_FALSE(manager->IsDeviceFirmwareVersionUseable());
    EXPECT_EQ(manager->RequestNonPresetParameterFromDevice(SV::WideString()), E_FAIL);
    EXPECT_EQ(manager->SendIdentityRequest(RCPtr<SV::LMidiRenderPort>()), E_FAIL);
    EXPECT_EQ(manager->OpenPorts(), E_FAIL);

    backend->Replug(device);
    EXPECT_EQ(manager->OpenPorts(), S_OK);
    // The first call opened the ports; the second finds them open and answers S_FALSE, not an
    // error.
    EXPECT_EQ(manager->OpenPorts(), SV::S_FALSE);
    EXPECT_TRUE(manager->GetInputPortName() == u"MIDIIN4 (Velunar Pro 49)");
    EXPECT_TRUE(manager->GetOutputPortName() == u"MIDIOUT4 (Velunar Pro 49)");
    EXPECT_EQ(manager->CheckDevice(SV::WideString(), 0), S_OK);
}

TEST_F(MidiManager, OnlyTheOutputIsEnoughToSendButNotToRetrieve)
{
    // Replaces the fixture's backend with one that has an output and no keyboard behind it. This
    // must come before MakeManager, which hands the backend to the manager.
    backend = std::make_shared<LoopbackMidiBackend>();
    const int output = backend->AddOutputPort("MIDIOUT4 (Velunar Pro 49)");
    options.comm.backend = backend;
    MakeManager();
    EXPECT_FALSE(manager->IsConnected());
    EXPECT_TRUE(manager->GetOutputPort());
    // The call fails as long as either port is missing, although the output itself is open and
    // usable.
    EXPECT_EQ(manager->OpenPorts(), E_FAIL);

    SelectKind(SV::kPresetKindUser);
    EXPECT_EQ(manager->SendPresetToDevice(2), 3900);
    EXPECT_EQ(manager->GetPresetFromMidiDevice(2), SV::kMidiResultNoPort);
    // The connect message and the dump. The refused retrieve added nothing, as it is turned down
    // for want of an input before its request goes out.
    EXPECT_EQ(backend->GetSent(output).size(), 2u);

    backend->AddInputPort("MIDIIN4 (Velunar Pro 49)");
    EXPECT_EQ(manager->OpenPorts(), S_OK);
    EXPECT_TRUE(manager->IsConnected());
}

TEST_F(MidiManager, IdentityRawAndNonPresetRequests)
{
    options.requestAttempts = 2;
    MakeManager();
    EXPECT_EQ(manager->SendIdentityRequest(manager->GetOutputPort()), 6);
    EXPECT_FALSE(manager->IsDeviceFirmwareVersionUseable());
    EXPECT_EQ(manager->RequestNonPresetParameterFromDevice(SV::WideString(u"any")), S_OK);
    EXPECT_EQ(manager->UpdateDeviceFirmware(SV::WideString()), E_NOTIMPL);

    SV::Array<signed char> raw;
    for (uint8_t b : {0x90, 0x3C, 0x40})
        raw.AddItem(static_cast<signed char>(b));
    EXPECT_EQ(manager->SendRawMessage(raw), 3);

    const std::vector<Bytes> received = Received();
    const Bytes identity{0xF0, 0x7E, 0x7F, 0x06, 0x01, 0xF7};
    // Three identity requests, each behind its connect message, and then the raw message, which
    // goes out as given with no connect before it.
    ASSERT_EQ(received.size(), 7u);
    for (size_t i = 0; i < 6; i += 2)
    {
        EXPECT_EQ(received[i], Connect());
        EXPECT_EQ(received[i + 1], identity);
    }
    EXPECT_EQ(received[6], (Bytes{0x90, 0x3C, 0x40}));
    // The handler was registered for each request only.
    EXPECT_EQ(manager->GetMidiComm()->GetRegistrationCount(), 0);
}

TEST_F(MidiManager, ASendThatNeverCompletesFailsWithinTheTimeOut)
{
    // Shortens the wait for a send that never completes, so the test fails fast instead of taking
    // the default 10 seconds.
    options.comm.sendTimeoutMs = 60;
    MakeManager();
    EmulatedKeyboardFaults faults;
    faults.neverCompleteSends = true;
    keyboard->SetFaults(faults);
    SelectKind(SV::kPresetKindUser);
    EXPECT_EQ(manager->SendPresetToDevice(1), E_FAIL);
    SelectKind(SV::kPresetKindGlobal);
    // A retrieve whose request cannot be sent reports the port as missing, not a silent keyboard,
    // while the plain send above gives E_FAIL.
    EXPECT_EQ(manager->GetPresetFromMidiDevice(0), SV::kMidiResultNoPort);
    // Closing the port finishes the stuck sends.
    EXPECT_EQ(manager->ClosePorts(), S_OK);
    EXPECT_EQ(backend->GetOpenOutputCount(device), 0);
}

// A backend that can be made to throw from a send, as a send does when
// memory runs out.
class ThrowingBackend : public SV::Platform::IMidiBackend
{
public:
    // Everything is passed on to the loopback given here, so ports, keyboard and handles behave as
    // in the other tests and only the throw is new.
    explicit ThrowingBackend(std::shared_ptr<LoopbackMidiBackend> inner) : mInner(std::move(inner)) {}

    const char* GetName() const override { return "Throwing"; }
    int ListInputs(std::vector<std::string>& names) override { return mInner->ListInputs(names); }
    int ListOutputs(std::vector<std::string>& names) override { return mInner->ListOutputs(names); }
    uint32_t GetDevicesGeneration() override { return mInner->GetDevicesGeneration(); }
    int OpenInput(size_t index, SV::Platform::MidiInputCallback callback,
                  SV::Platform::MidiHandle& handle) override
    {
        return mInner->OpenInput(index, std::move(callback), handle);
    }
    int StartInput(SV::Platform::MidiHandle handle) override { return mInner->StartInput(handle); }
    int StopInput(SV::Platform::MidiHandle handle) override { return mInner->StopInput(handle); }
    int CloseInput(SV::Platform::MidiHandle handle) override { return mInner->CloseInput(handle); }
    int CheckInput(SV::Platform::MidiHandle handle, std::string* name) override
    {
        return mInner->CheckInput(handle, name);
    }
    int OpenOutput(size_t index, SV::Platform::MidiHandle& handle) override
    {
        return mInner->OpenOutput(index, handle);
    }
    int SendShort(SV::Platform::MidiHandle handle, uint32_t packed) override
    {
        return mInner->SendShort(handle, packed);
    }
    int SendLong(SV::Platform::MidiHandle handle, const uint8_t* data, size_t size,
                 SV::Platform::MidiSendDone done) override
    {
        // Thrown before the call is passed on, so the completion callback is never handed over and
        // nobody will report this send as done.
        if (throwOnSend)
            throw std::bad_alloc();
        return mInner->SendLong(handle, data, size, std::move(done));
    }
    int CloseOutput(SV::Platform::MidiHandle handle) override { return mInner->CloseOutput(handle); }
    int CheckOutput(SV::Platform::MidiHandle handle, std::string* name) override
    {
        return mInner->CheckOutput(handle, name);
    }

    // Only SendLong looks at this; short messages go through even while it is set.
    std::atomic<bool> throwOnSend{false};

private:
    std::shared_ptr<LoopbackMidiBackend> mInner;
};

TEST_F(MidiManager, PollingResumesAndTheHandlerGoesWhenATransferThrows)
{
    // Wraps the fixture's backend instead of replacing it, so the emulated keyboard still answers
    // once the throwing is switched off.
    auto throwing = std::make_shared<ThrowingBackend>(backend);
    options.comm.backend = throwing;
    MakeManager();
    SelectKind(SV::kPresetKindGlobal);
    EXPECT_EQ(manager->ResumePolling(), S_OK);

    throwing->throwOnSend = true;
    // The exception has to reach the caller, and on its way out the transfer must undo what it
    // began: resume polling and remove its reply handler. The checks after the two throws look for
    // exactly that.
    EXPECT_THROW(manager->GetPresetFromMidiDevice(0), std::bad_alloc);
    EXPECT_THROW(manager->SendPresetToDevice(0), std::bad_alloc);
    EXPECT_TRUE(manager->IsPollingRunning());
    EXPECT_EQ(manager->GetMidiComm()->GetRegistrationCount(), 0);
    // The port does not wait for the send that never started.
    EXPECT_TRUE(manager->GetOutputPort()->GetSendDoneEvent().TryWait());

    throwing->throwOnSend = false;
    // The same manager and ports work again at once, with no reopening by the test.
    EXPECT_EQ(manager->GetPresetFromMidiDevice(0), S_OK);
    EXPECT_TRUE(manager->IsPollingRunning());
    EXPECT_EQ(manager->PausePolling(), S_OK);
}

TEST_F(MidiManager, PollingFindsAnUnplugAndAReplugAndReopensThePorts)
{
    MakeManager();
    ASSERT_TRUE(manager->IsConnected());
    EXPECT_EQ(manager->ResumePolling(), S_OK);
    EXPECT_EQ(manager->ResumePolling(), SV::S_FALSE);

    backend->Unplug(device);
    // The polling thread notices the change in its own time, so the test waits for the state
    // instead of checking it once.
    ASSERT_TRUE(PumpUntil([&] { return !manager->IsConnected(); }));
    backend->Replug(device);
    ASSERT_TRUE(PumpUntil([&] { return manager->IsConnected(); }));

    SelectKind(SV::kPresetKindGlobal);
    EXPECT_EQ(manager->GetPresetFromMidiDevice(0), S_OK);
    EXPECT_TRUE(manager->IsPollingRunning());
}

TEST_F(MidiManager, ATransferRightAfterAReplugOpensThePortsAfresh)
{
    // The keyboard came back (a replug, a USB drop, a resume) before any poll
    // saw it go: the ports' handles are dead, and the next transfer opens
    // them afresh rather than failing until a poll does.
    MakeManager();
    ASSERT_TRUE(manager->IsConnected());
    // With polling off, nothing but the transfer itself can find the dead handles and reopen the
    // ports.
    EXPECT_FALSE(manager->IsPollingRunning());
    backend->Unplug(device);
    backend->Replug(device);
    SelectKind(SV::kPresetKindDaw);
    EXPECT_EQ(manager->GetPresetFromMidiDevice(0), S_OK);
    EXPECT_EQ(host->Joined(3880, 5130), keyboard->GetDawPreset());

    backend->Unplug(device);
    backend->Replug(device);
    SelectKind(SV::kPresetKindUser);
    EXPECT_EQ(manager->SendPresetToDevice(3), 3900);
    const std::vector<Bytes> received = Received();
    ASSERT_FALSE(received.empty());
    // The list was not cleared after the retrieve above, so only its last message, the user dump,
    // is judged.
    EXPECT_EQ(received.back().size(), 3900u);
}

TEST_F(MidiManager, UnplugMidTransferFailsAndTheReplugRecovers)
{
    // So many attempts that the retrieve cannot give up by itself before the unplug; its end must
    // come from the lost port.
    options.requestAttempts = 100000;
    MakeManager();
    SelectKind(SV::kPresetKindDaw);
    EmulatedKeyboardFaults faults;
    faults.noReply = true;
    keyboard->SetFaults(faults);
    EXPECT_EQ(manager->ResumePolling(), S_OK);

    // The transfer runs on a thread of its own standing in for the user
    // interface thread while this one pulls the cable.
    SV::SVRESULT result = S_OK;
    std::thread transfer([&] { result = manager->GetPresetFromMidiDevice(0); });
    const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    // Two requests show that the retrieve is inside its repeat loop when the cable goes. The
    // ten-second limit keeps a retrieve that never sends from hanging the test here.
    while (keyboard->GetStats().requests < 2 && std::chrono::steady_clock::now() < limit)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    backend->Unplug(device);
    // The other thread writes result, so it may be read only after this join.
    transfer.join();
    EXPECT_EQ(result, SV::kMidiResultNoPort);
    EXPECT_EQ(host->Stores(), 0);
    EXPECT_TRUE(manager->IsPollingRunning());

    ASSERT_TRUE(PumpUntil([&] { return !manager->IsConnected(); }));
    // The keyboard must answer again before it is replugged, or the retrieve at the end would go
    // through its attempts in vain.
    keyboard->SetFaults(EmulatedKeyboardFaults());
    backend->Replug(device);
    ASSERT_TRUE(PumpUntil([&] { return manager->IsConnected(); }));
    EXPECT_EQ(manager->GetPresetFromMidiDevice(0), S_OK);
    EXPECT_EQ(host->Joined(3880, 5130), keyboard->GetDawPreset());
}

// The program makes its manager with Create(host) alone: every timing is the
// default then, and the other tests shorten them all.  So the real values are
// pinned here, as a manager made that way carries them.
TEST_F(MidiManager, TheProgramsManagerRunsOnTheRealTimings)
{
    // The program's comm takes the process-wide backend.
    struct InstalledBackend
    {
        explicit InstalledBackend(std::shared_ptr<LoopbackMidiBackend> loopback)
        {
            SV::Platform::SetMidiBackend(std::move(loopback));
        }
        // Takes the loopback out again even when an ASSERT leaves the test early, so later tests
        // do not inherit it.
        ~InstalledBackend() { SV::Platform::SetMidiBackend(nullptr); }
    } installed(backend);
    manager = SV::LMidiManager::Create(SV::RCPtr<SV::IMidiManagerHost>(host));
    ASSERT_TRUE(manager);
    const SV::MidiManagerOptions& made = manager->GetOptions();
    EXPECT_EQ(made.pollIntervalMs, 500u);
    EXPECT_EQ(made.replyWaitMs, 500u);
    EXPECT_EQ(made.requestAttempts, 10);
    EXPECT_EQ(made.comm.sendTimeoutMs, 10000u);
    // No backend in the options means the comm uses the process-wide one, which the check on
    // GetBackend below confirms.
    EXPECT_FALSE(made.comm.backend);

    const SV::RCPtr<SV::LMidiComm> comm = SV::DynamicCastRCPtr<SV::LMidiComm>(manager->GetMidiComm());
    ASSERT_TRUE(comm);
    EXPECT_EQ(comm->GetSendTimeout(), 10000u);
    EXPECT_EQ(comm->GetBackend(), SV::Platform::GetMidiBackend());
    EXPECT_TRUE(manager->IsConnected()) << "the keyboard's two ports by their real names";

    // Polling waits the poll interval between checks while it runs, and
    // for ever while it is stopped.
    EXPECT_EQ(manager->GetPollWaitTime(), SV::INFINITE);
    EXPECT_EQ(manager->ResumePolling(), S_OK);
    EXPECT_EQ(manager->GetPollWaitTime(), 500u);
    EXPECT_EQ(manager->PausePolling(), S_OK);
    EXPECT_EQ(manager->GetPollWaitTime(), SV::INFINITE);

    // A comm made without options, as the manager's is, has the same
    // send time-out.
    const SV::RCPtr<SV::LMidiComm> plain = SV::DynamicCastRCPtr<SV::LMidiComm>(SV::LMidiComm::Create());
    ASSERT_TRUE(plain);
    EXPECT_EQ(plain->GetSendTimeout(), 10000u);

    // The manager belongs to the fixture and would outlive the local that installed the backend,
    // so it is released here while that backend is still in place.
    manager = nullptr;
}

TEST_F(MidiManager, ReleasingTheManagerStopsItsThreadAndClosesThePorts)
{
    MakeManager();
    manager->ResumePolling();
    // Holding the comm past the manager makes its reference count readable afterwards: 1 means
    // that only this local is left and neither the manager nor its thread kept a reference.
    SV::RCPtr<SV::LMidiCommInterface> comm = manager->GetMidiComm();
    manager = nullptr;
    EXPECT_EQ(backend->GetOpenInputCount(device) + backend->GetOpenOutputCount(device), 0);
    EXPECT_EQ(comm->GetRefCount(), 1);
    EXPECT_EQ(host->GetRefCount(), 1);
}

} // namespace
} // namespace MidiManagerTest
