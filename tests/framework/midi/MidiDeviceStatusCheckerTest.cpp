/*
 * Drives the device status checker against a loopback backend whose ports the tests add, unplug
 * and replug. A check returns whether the listed devices are present and posts a notification when
 * that state has changed. Notifications wait in the default centre until Pump processes them, and
 * a recorder registered for the input and output ids stores what arrives. Tests therefore run a
 * check first, then Pump, and compare the entries.
 */
#include "MidiTestSupport.h"

#include "framework/midi/MidiDeviceStatusChecker.h"
#include "framework/runtime/NotificationCenter.h"
#include "framework/runtime/NotificationClient.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace SV
{
namespace SV_TEST_LOCAL
{

// Records the connection-status notifications the default centre delivers.
class StatusRecorder : public LNotificationClient
{
public:
    struct Entry
    {
        // True for the input-device id, false for the output one, the other id the recorder is
        // registered for.
        bool input;
        std::u16string name;
        // 1 when the device was lost, 0 when it was found again.
        int32_t disconnected;
    };

    int ReceiveNotification(const RCPtr<LNotificationDistributor>& /*sender*/,
                            const RCPtr<LNotification>& notification) override
    {
        // Yields null when the parameter is of another type; such a notification is not recorded.
        const auto status = notification->GetParameterAs<LMidiDeviceConnectionStatusChangedNotification>();
        if (status)
            entries.push_back({notification->GetId() ==
                                   InternNotificationId(NID_MIDI_INPUT_DEVICE_CONNECTION_STATUS_CHANGED),
                               std::u16string(status->GetDeviceName().GetData()), status->GetDisconnected()});
        return 0;
    }

    std::vector<Entry> entries;
};

class MidiDeviceStatusCheckerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The fixture keeps its own pointer to the backend given to the comm, so a port added or
        // unplugged here is what the comm sees.
        backend = std::make_shared<Platform::LoopbackMidiBackend>();
        MidiCommOptions options;
        options.backend = backend;
        comm = LMidiComm::Create(options);
        recorder = RCPtr<StatusRecorder>(new StatusRecorder());
        center = GetNotificationCenter();
        // The default centre is shared with other tests, so it is purged before the recorder
        // registers and again after it unregisters.
        center->Purge();
        recorder->RegisterNotification(RCPtr<LNotificationDistributor>(center),
                                       NID_MIDI_INPUT_DEVICE_CONNECTION_STATUS_CHANGED);
        recorder->RegisterNotification(RCPtr<LNotificationDistributor>(center),
                                       NID_MIDI_OUTPUT_DEVICE_CONNECTION_STATUS_CHANGED);
    }

    void TearDown() override
    {
        recorder->UnregisterAllNotifications();
        center->Purge();
    }

    // Clears the recorder before delivering, so the result holds just what was posted since the
    // last Pump. The result is a copy, so a later Pump does not change entries a test still holds.
    std::vector<StatusRecorder::Entry> Pump()
    {
        recorder->entries.clear();
        center->Process(false);
        return recorder->entries;
    }

    static StringArray Names(std::initializer_list<const char16_t*> names)
    {
        StringArray list;
        for (const char16_t* name : names)
            list.AddItem(WideString(name));
        return list;
    }

    std::shared_ptr<Platform::LoopbackMidiBackend> backend;
    RCPtr<LMidiCommInterface> comm;
    RCPtr<StatusRecorder> recorder;
    RCPtr<LNotificationCenter> center;
};

TEST_F(MidiDeviceStatusCheckerTest, OneNotificationPerChange)
{
    const int device = backend->AddPortPair("MIDIIN4 (Velunar Pro 49)", "MIDIOUT4 (Velunar Pro 49)");
    RCPtr<LMidiDeviceStatusChecker> checker = LMidiDeviceStatusChecker::Create(comm);
    checker->AddInputDevices(Names({u"MIDIIN4 (Velunar Pro 49)"}));
    checker->AddOutputDevices(Names({u"MIDIOUT4 (Velunar Pro 49)"}));
    // The first check finds both devices and posts nothing: being present is the assumed starting
    // state.
    EXPECT_TRUE(checker->CheckInputDevices());
    EXPECT_TRUE(checker->CheckOutputDevices());
    EXPECT_TRUE(Pump().empty());
    // The tests opened and closed the ports again.
    EXPECT_EQ(backend->GetOpenInputCount(device) + backend->GetOpenOutputCount(device), 0);

    // Both directions share one device, so unplugging it makes both checks fail. The entries
    // arrive in the order of the checks, input first.
    backend->Unplug(device);
    EXPECT_FALSE(checker->CheckInputDevices());
    EXPECT_FALSE(checker->CheckOutputDevices());
    auto entries = Pump();
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_TRUE(entries[0].input);
    EXPECT_EQ(entries[0].name, u"MIDIIN4 (Velunar Pro 49)");
    EXPECT_EQ(entries[0].disconnected, 1);
    EXPECT_FALSE(entries[1].input);
    EXPECT_EQ(entries[1].disconnected, 1);

    // The device is still missing, but that was already reported, so a repeated check returns
    // false without a second notification.
    EXPECT_FALSE(checker->CheckInputDevices());
    EXPECT_TRUE(Pump().empty());

    backend->Replug(device);
    // The output is not checked again after the replug, so the sole entry is for the input.
    EXPECT_TRUE(checker->CheckInputDevices());
    entries = Pump();
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].disconnected, 0);
}

TEST_F(MidiDeviceStatusCheckerTest, MissingAtStartPostsOnlyWhenFound)
{
    RCPtr<LMidiDeviceStatusChecker> checker = LMidiDeviceStatusChecker::Create(comm);
    checker->AddInputDevices(Names({u"Keyboard"}));
    // A device missing at the first check is reported through the return value alone. The
    // notification follows when the port appears, with disconnected 0.
    EXPECT_FALSE(checker->CheckInputDevices());
    EXPECT_TRUE(Pump().empty());
    backend->AddInputPort("Keyboard");
    EXPECT_TRUE(checker->CheckInputDevices());
    const auto entries = Pump();
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].disconnected, 0);
}

TEST_F(MidiDeviceStatusCheckerTest, AnAmbiguousNameCountsAsMissingAndEmptyListsAsPresent)
{
    backend->AddInputPort("Keyboard A");
    backend->AddInputPort("Keyboard B");
    RCPtr<LMidiDeviceStatusChecker> checker = LMidiDeviceStatusChecker::Create(comm);
    // No names were added, so there is nothing to miss and both checks return true.
    EXPECT_TRUE(checker->CheckInputDevices());
    EXPECT_TRUE(checker->CheckOutputDevices());
    // "Keyboard" is a part of two port names and so identifies neither, while "Keyboard B" matches
    // one port as a whole name.
    EXPECT_FALSE(checker->IsInputDevicePresent(WideString(u"Keyboard")));
    EXPECT_TRUE(checker->IsInputDevicePresent(WideString(u"Keyboard B")));
    // Without a comm no device can be found, and the query returns false rather than failing.
    EXPECT_FALSE(LMidiDeviceStatusChecker::Create(RCPtr<LMidiCommInterface>())
                     ->IsInputDevicePresent(WideString(u"Keyboard B")));
    EXPECT_TRUE(Pump().empty());
}

TEST_F(MidiDeviceStatusCheckerTest, APortHeldElsewhereIsSharedNotReopened)
{
    const int device = backend->AddPortPair("In", "Out");
    RCPtr<LMidiCapturePort> held;
    // This port object must outlive the check, as the test is about a port already open when the
    // checker looks for it.
    ASSERT_EQ(comm->OpenCapturePort(WideString(u"In"), held), S_OK);
    RCPtr<LMidiDeviceStatusChecker> checker = LMidiDeviceStatusChecker::Create(comm);
    checker->AddInputDevices(Names({u"In"}));
    EXPECT_TRUE(checker->CheckInputDevices());
    // The count stays at 1: the check neither opened the port a second time nor closed it for its
    // holder.
    EXPECT_EQ(backend->GetOpenInputCount(device), 1);
    EXPECT_TRUE(held->IsOpen());
}

} // namespace
} // namespace SV
