// The parameter engine's value road: start-up publication, reads, writes,
// publishing, change requests, the throttled request queue, and the
// connection operations without a device library.
#include "device/EngineTestSupport.h"

#include "framework/runtime/NotificationCenter.h"

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <vector>

namespace SV_TEST_LOCAL
{

using namespace EngineTest;

// The ids keep the order in which the values arrived, so comparing the result also checks that
// order.
std::vector<int32_t> IdsOf(const Heard& heard)
{
    std::vector<int32_t> ids;
    for (const SV::ParamValue& value : heard.values)
        ids.push_back(value.paramID);
    return ids;
}

// An empty vector gives a list with a count of 0, which the publishing test uses as a list with
// nothing in it.
SV::ParamDescriptors DescriptorList(const std::vector<int32_t>& ids)
{
    std::vector<SV::ParamDescriptor> descriptors;
    for (int32_t id : ids)
        descriptors.emplace_back(id);
    SV::ParamDescriptors list;
    list.SetFromArray(descriptors.data(), static_cast<uint32_t>(descriptors.size()));
    return list;
}

// Reads the queue as it stands without changing it, so the tests can check both its order and that
// it holds no duplicates.
std::vector<int32_t> PendingIds(const LRootModuleEngine& engine)
{
    std::vector<int32_t> ids;
    const SV::Array<SV::ParamDescriptor>& pending = engine.GetPendingRequests();
    for (int i = 0; i < pending.GetCount(); ++i)
        ids.push_back(pending.GetItem(static_cast<unsigned>(i)).paramID);
    return ids;
}

class ParamEngine : public EngineFixture
{
protected:
    // An initialised engine whose start-up publication has been delivered
    // and forgotten.
    void Start(bool connected, const SV::RCPtr<SV::LDeviceCommunicationBase>& communication = nullptr)
    {
        engine = TestEngine::Create(communication);
        // The connected variant lets value writes through although no device is attached; the
        // plain one leaves the engine Disconnected.
        ASSERT_EQ(connected ? engine->InitializeConnected(0) : engine->Initialize(0), SV::S_OK);
        listener = Listener::Create();
        // Notifications wait until they are pumped. Delivering the start-up list here and clearing
        // it means a test hears only what it causes itself.
        Pump();
        listener->heard.clear();
    }

    // The result code is dropped, so a failed read shows up as an empty value.
    SV::Variant Read(int32_t id)
    {
        SV::Variant value;
        engine->GetParamValue(Descriptor(id), value);
        return value;
    }

    // The default comes straight from the owning module and not from the engine's stored values,
    // so comparing it with Read checks one against the other. The id must have an owner, because
    // the module found is used at once.
    SV::Variant Default(int32_t id)
    {
        return engine->GetRootModule()->FindModule(id)->GetParamValueDefault(id);
    }

    SV::RCPtr<TestEngine> engine;
    SV::RCPtr<Listener> listener;
};

TEST_F(ParamEngine, StartUpPublishesEveryDefaultInOneList)
{
    engine = TestEngine::Create();
    // Here the listener exists before the engine is initialised, and nothing is cleared, because
    // the publication itself is under test.
    listener = Listener::Create();
    ASSERT_EQ(engine->Initialize(0), SV::S_OK);
    Pump();

    ASSERT_EQ(listener->heard.size(), 1u);
    const Heard& all = listener->heard[0];
    EXPECT_EQ(all.id, "NID_PARAM_MODULE_STATE_CHANGE");
    EXPECT_EQ(all.kind, "list");
    // The list has one entry for each id from 0 to 9021, placed at the index equal to its id. The
    // loop relies on that when it compares an entry with both the default and the engine's stored
    // value.
    ASSERT_EQ(all.values.size(), 9022u);
    for (int32_t id = 0; id < 9022; ++id)
    {
        const SV::ParamValue& entry = all.values[static_cast<size_t>(id)];
        ASSERT_EQ(entry.paramID, id);
        ASSERT_TRUE(entry.qualifier.IsEmpty());
        ASSERT_EQ(entry.value, Default(id)) << id;
        ASSERT_EQ(Read(id), entry.value) << id;
    }

    EXPECT_TRUE(engine->IsInitialized());
    EXPECT_TRUE(engine->IsOffline());
    EXPECT_TRUE(engine->GetRootModule()->IsOffline());
    EXPECT_EQ(engine->GetFirstParamID(), 0);
    EXPECT_EQ(engine->GetConnectionState(), LRootModuleEngine::Disconnected);
    EXPECT_FALSE(engine->IsWorkerRunning());
    EXPECT_EQ(engine->GetParamCache()->GetCount(), 9022u);
    EXPECT_EQ(engine->GetDeviceCommunication()->GetInterfaceType(), 1);
    EXPECT_EQ(engine->GetSendInterval(), 67u);

    // A second call is harmless: S_FALSE is a success code, and the unchanged count after pumping
    // shows that the defaults are not published again.
    EXPECT_EQ(engine->Initialize(0), SV::S_FALSE) << "initialised once";
    Pump();
    EXPECT_EQ(listener->heard.size(), 1u);
}

TEST_F(ParamEngine, TheBaseEngineRefusesWritesUnlessConnected)
{
    // An initialised engine that is not connected can be read but not written. The refused write
    // must leave the stored value alone and announce nothing.
    Start(false);
    const SV::Variant before = Read(5);
    EXPECT_EQ(engine->SetParamValue(Descriptor(5), Bytes({99})), SV::E_FAIL);
    EXPECT_EQ(Read(5), before);
    Pump();
    EXPECT_TRUE(listener->heard.empty());
}

TEST_F(ParamEngine, AWriteIsAnnouncedAsOnePair)
{
    Start(true);
    EXPECT_EQ(engine->SetParamValue(Descriptor(5), Bytes({99})), 0);
    // Writing the same value again also succeeds with 0, so the result does not tell the caller
    // whether anything changed. Only the number of announcements does.
    EXPECT_EQ(engine->SetParamValue(Descriptor(5), Bytes({99})), 0);
    EXPECT_EQ(Read(5), Bytes({99}));
    // The announcement is delivered from the queue later, so a listener never runs inside the call
    // that wrote the value.
    EXPECT_TRUE(listener->heard.empty()) << "posted, not sent";
    Pump();
    ASSERT_EQ(listener->heard.size(), 1u) << "an unchanged value is not announced";
    EXPECT_EQ(listener->heard[0].kind, "pair");
    EXPECT_EQ(IdsOf(listener->heard[0]), (std::vector<int32_t>{5}));
    EXPECT_EQ(listener->heard[0].values[0].value, Bytes({99}));
}

// A value the root refuses comes from a file or a dump, not from the device:
// the write fails with E_INVALIDARG, and the connection state stays as it was.
// An empty value is ignored.  A real failure (an id without a parameter) makes
// the engine review its state, which without a device is Disconnected.
TEST_F(ParamEngine, ARefusedValueChangesNothingAndLeavesTheConnection)
{
    Start(true);
    // The external buffer case refers to these bytes without owning them, so the array is declared
    // ahead of the cases and outlives them.
    uint8_t outside[1] = {5};
    struct Case
    {
        const char* name;
        SV::Variant value;
        int32_t result;
    };
    // The parameter takes a single byte. Two bytes, the end marker 0xF7, and a 5 in a different
    // type or in a foreign buffer are all refused, while the empty value counts as success without
    // being stored.
    const std::vector<Case> cases = {
        {"end of SysEx", Bytes({0xF7}), SV::E_INVALIDARG},
        {"too long", Bytes({1, 2}), SV::E_INVALIDARG},
        {"a number", SV::Variant(static_cast<int32_t>(5)), SV::E_INVALIDARG},
        {"external buffer", DeviceTest::ExternalBytes(outside, 1), SV::E_INVALIDARG},
        {"empty", SV::Variant(), SV::S_OK},
    };
    // One snapshot serves all cases, because none of them may alter the value.
    const SV::Variant before = Read(5);
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(engine->SetParamValue(Descriptor(5), c.value), c.result);
        EXPECT_EQ(Read(5), before);
        EXPECT_EQ(engine->GetConnectionState(), LRootModuleEngine::Connected);
    }
    Pump();
    EXPECT_TRUE(listener->heard.empty()) << "no value and no state announced";

    // Edits still go through afterwards.
    EXPECT_EQ(engine->SetParamValue(Descriptor(5), Bytes({9})), 0);
    Pump();
    ASSERT_EQ(listener->heard.size(), 1u);
    EXPECT_EQ(listener->heard[0].kind, "pair");
    listener->heard.clear();

    // 9022 is the first id behind the parameters. The result is -1 and not E_INVALIDARG, and this
    // is the kind of failure that makes the engine look at its connection again.
    EXPECT_EQ(engine->SetParamValue(Descriptor(9022), Bytes({9})), -1);
    EXPECT_EQ(engine->GetConnectionState(), LRootModuleEngine::Disconnected);
    Pump();
    ASSERT_EQ(listener->heard.size(), 1u);
    EXPECT_EQ(listener->heard[0].kind, "state");
    EXPECT_EQ(listener->heard[0].number, LRootModuleEngine::Disconnected);
}

// Initialize stops at the first step that fails and leaves nothing behind:
// no publication, no value road, and the engine still goes on its last
// release.
TEST_F(ParamEngine, InitializeStopsAtAFailedStep)
{
    SV::RCPtr<SV::LNotificationCenter> center = SV::GetNotificationCenter();
    listener = Listener::Create();
    // The count is taken after the listener was created, so what the listener registered is
    // already in it and the differences below come from the engine alone.
    const int registrations = center->GetRegistrationCount();
    struct Case
    {
        const char* name;
        bool noHandlerTable;
        bool noRootModule;
        int communicationsMade;
        int registrationsMade;
    };
    // The two rows show how far the start-up gets. The handler table is needed before anything is
    // registered, whereas the root module comes after both the registration and the communication,
    // so those two have already been made when it fails.
    const Case cases[] = {
        {"no handler table", true, false, 0, 0},
        {"no root module", false, true, 1, 1},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // The flag is declared before the engine and so outlives it; the engine writes to it when
        // it is destroyed.
        std::atomic<bool> destroyed{false};
        SV::RCPtr<TestEngine> failing = TestEngine::Create();
        failing->destroyed = &destroyed;
        failing->noHandlerTable = c.noHandlerTable;
        failing->noRootModule = c.noRootModule;

        EXPECT_EQ(failing->Initialize(0), SV::E_FAIL);
        EXPECT_FALSE(failing->IsInitialized());
        EXPECT_EQ(failing->communicationsMade, c.communicationsMade);
        // A failed start does not take back a registration already made. It stays until the engine
        // is released, which the last check in the loop confirms.
        EXPECT_EQ(center->GetRegistrationCount(), registrations + c.registrationsMade);
        EXPECT_FALSE(failing->GetRootModule());
        // The state is forced to Connected so that the refusal of the write must come from the
        // missing root module and not from the connection check.
        failing->SetConnectionState(LRootModuleEngine::Connected, false);
        EXPECT_EQ(failing->SetParamValue(Descriptor(5), Bytes({9})), SV::E_FAIL);
        // A filled value shows that the failing read empties its output.
        SV::Variant value = Bytes({1});
        EXPECT_EQ(failing->GetParamValue(Descriptor(5), value), SV::E_FAIL);
        EXPECT_TRUE(value.IsEmpty());
        Pump();
        EXPECT_TRUE(listener->heard.empty()) << "nothing published";

        // The registration holds a reference to the engine, so releasing the outside reference has
        // to remove the registration first or the engine would stay alive.
        failing = nullptr;
        EXPECT_TRUE(destroyed.load());
        EXPECT_EQ(center->GetRegistrationCount(), registrations);
    }

    // A registration that fails throws "Failed Result" naming Initialize,
    // before anything is built.
    std::atomic<bool> destroyed{false};
    SV::RCPtr<TestEngine> failing = TestEngine::Create();
    failing->destroyed = &destroyed;
    // The simulated error is E_OUTOFMEMORY, which appears in the message as 8007000E.
    failing->registrationResult = SV::E_OUTOFMEMORY;
    std::string message;
    try
    {
        failing->Initialize(0);
        // Without this line a start that returned normally would only show up as an empty message
        // further down.
        ADD_FAILURE() << "no exception";
    }
    catch (const SV::Exception<SV::FailedResultException>& error)
    {
        message = error.what();
    }
    EXPECT_TRUE(DeviceTest::StartsWith(message, "Failed Result : SVRESULT = 8007000E : LRootModuleEngine::Initialize : "))
        << message;
    EXPECT_FALSE(failing->IsInitialized());
    // The registration comes before the device communication is made, so its failure leaves
    // nothing built and nothing to unregister.
    EXPECT_EQ(failing->communicationsMade, 0);
    EXPECT_FALSE(failing->GetRootModule());
    EXPECT_EQ(center->GetRegistrationCount(), registrations);
    Pump();
    EXPECT_TRUE(listener->heard.empty());
    failing = nullptr;
    EXPECT_TRUE(destroyed.load());
}

TEST_F(ParamEngine, PublishingPostsPairsForUpToTwoValuesAndAListBeyond)
{
    Start(true);
    // Id 3 gets a value that differs from its default, and its own announcement is then cleared.
    // The 33 heard below can therefore only come from the publishing call.
    ASSERT_EQ(engine->SetParamValue(Descriptor(3), Bytes({33})), 0);
    Pump();
    listener->heard.clear();

    // Two ids give two separate pairs, in the order asked for and not sorted: 9 first, then 3.
    EXPECT_EQ(engine->PublishParamValues(DescriptorList({9, 3})), 0);
    Pump();
    ASSERT_EQ(listener->heard.size(), 2u);
    EXPECT_EQ(listener->heard[0].kind, "pair");
    EXPECT_EQ(IdsOf(listener->heard[0]), (std::vector<int32_t>{9}));
    EXPECT_EQ(IdsOf(listener->heard[1]), (std::vector<int32_t>{3}));
    EXPECT_EQ(listener->heard[1].values[0].value, Bytes({33})) << "current values, changed or not";

    listener->heard.clear();
    // The third id crosses the limit, so the three values arrive as one list, again in the given
    // order.
    EXPECT_EQ(engine->PublishParamValues(DescriptorList({9, 3, 4})), 0);
    Pump();
    ASSERT_EQ(listener->heard.size(), 1u);
    EXPECT_EQ(listener->heard[0].kind, "list");
    EXPECT_EQ(IdsOf(listener->heard[0]), (std::vector<int32_t>{9, 3, 4}));

    listener->heard.clear();
    EXPECT_EQ(engine->PublishParamValues(SV::ParamDescriptors()), 0);
    EXPECT_EQ(engine->PublishParamValues(DescriptorList({})), 0);
    // A descriptor set that holds a buffer in place of a list is treated like an empty one: the
    // call succeeds and posts nothing.
    SV::ParamDescriptors notAList;
    notAList.SetBuffer(nullptr, 4);
    EXPECT_EQ(engine->PublishParamValues(notAList), 0);
    Pump();
    EXPECT_TRUE(listener->heard.empty());
}

TEST_F(ParamEngine, GetParamValuesFillsARangeAtAStart)
{
    Start(false);
    SV::Array<SV::ParamValue> out;
    out.SetCount(3);
    // With a start of -1 the array takes the length of the range, growing from 3 to 12, and
    // filling begins at entry 0.
    EXPECT_EQ(engine->GetParamValues(SV::ParamRange{9010, 12}, out, -1), 0);
    ASSERT_EQ(out.GetCount(), 12);
    for (int k = 0; k < 12; ++k)
    {
        const SV::ParamValue& entry = out.GetItem(static_cast<unsigned>(k));
        EXPECT_EQ(entry.paramID, 9010 + k);
        EXPECT_EQ(entry.value, Default(9010 + k));
    }

    SV::Array<SV::ParamValue> grown;
    // Filling two values from entry 5 needs 5 + 2 = 7 entries, so the array grows to 7 and the
    // five in front keep their initial id of -1.
    EXPECT_EQ(engine->GetParamValues(SV::ParamRange{0, 2}, grown, 5), 0);
    ASSERT_EQ(grown.GetCount(), 7);
    EXPECT_EQ(grown.GetItem(4).paramID, -1) << "entries before the start stay as made";
    EXPECT_TRUE(grown.GetItem(4).value.IsEmpty());
    EXPECT_EQ(grown.GetItem(5).paramID, 0);
    EXPECT_EQ(grown.GetItem(6).value, Default(1));

    // Ids without a parameter leave empty values; a longer array keeps its
    // length; a negative count reads nothing.
    EXPECT_EQ(engine->GetParamValues(SV::ParamRange{9021, 3}, grown, 0), 0);
    EXPECT_EQ(grown.GetCount(), 7);
    EXPECT_EQ(grown.GetItem(0).value, Default(9021));
    EXPECT_TRUE(grown.GetItem(1).value.IsEmpty());
    EXPECT_EQ(grown.GetItem(1).paramID, 9022);
    EXPECT_EQ(engine->GetParamValues(SV::ParamRange{0, -5}, grown, 0), 0);
    EXPECT_EQ(grown.GetCount(), 7);
    // INT32_MAX + 10 does not fit in 32 bits, so the request must be refused before the array is
    // resized.
    EXPECT_EQ(engine->GetParamValues(SV::ParamRange{0, 10}, grown, INT32_MAX), SV::E_INVALIDARG);
    EXPECT_EQ(grown.GetCount(), 7);
}

TEST_F(ParamEngine, AChangeRequestNotificationIsAWrite)
{
    Start(true);
    SV::RCPtr<SV::LNotificationCenter> center = SV::GetNotificationCenter();
    // Posting this notification has the same effect as calling the write directly, so it needs a
    // connected engine too.
    center->PostNotification(SV::NID_PARAM_MODULE_CHANGE_REQ,
                             SV::RCPtr<SV::LRefCountedObject>(SV::LParamValuePair::Create(Descriptor(7), Bytes({70}))));
    // The second notification carries an object that is not a parameter pair. The handler must
    // ignore it, as the single change heard afterwards shows.
    center->PostNotification(SV::NID_PARAM_MODULE_CHANGE_REQ,
                             SV::RCPtr<SV::LRefCountedObject>(SV::LDeviceCountHolder::Create(3)));
    // One pump delivers the request, and with it the announcement that the resulting write posts.
    Pump();
    EXPECT_EQ(Read(7), Bytes({70}));
    const std::vector<Heard> changes = listener->Of(SV::NID_PARAM_MODULE_STATE_CHANGE);
    ASSERT_EQ(changes.size(), 1u);
    EXPECT_EQ(IdsOf(changes[0]), (std::vector<int32_t>{7}));
}

TEST_F(ParamEngine, BisectionOfThePendingRequests)
{
    SV::Array<SV::ParamDescriptor> sorted;
    // A miss returns the complement of the insertion position, so it is negative even for position
    // 0: ~0 is -1. A caller gets the position back by complementing the result again.
    EXPECT_EQ(LRootModuleEngine::FindDescriptor(sorted, Descriptor(5)), -1);
    sorted.AddItem(Descriptor(5));
    sorted.AddItem(Descriptor(9));
    EXPECT_EQ(LRootModuleEngine::FindDescriptor(sorted, Descriptor(9)), 1);
    EXPECT_EQ(LRootModuleEngine::FindDescriptor(sorted, Descriptor(5)), 0);
    // 7 belongs between 5 and 9, at position 1, which gives ~1 = -2. 10 belongs behind both, which
    // gives ~2 = -3.
    EXPECT_EQ(LRootModuleEngine::FindDescriptor(sorted, Descriptor(7)), ~1);
    EXPECT_EQ(LRootModuleEngine::FindDescriptor(sorted, Descriptor(10)), ~2);
    // As an unsigned number -1 is 4294967295 and sorts last. The insertion code and the search
    // must agree on this order or the bisection would miss entries.
    EXPECT_EQ(LRootModuleEngine::FindDescriptor(sorted, Descriptor(-1)), ~2) << "ids compare as unsigned";
}

TEST_F(ParamEngine, QueuedRequestsAreSentAtMostOncePerInterval)
{
    SV::RCPtr<FakeCommunication> communication = FakeCommunication::Create();
    Start(false, communication);

    // A result of 1 means the id is queued but no request went out. The repeated 7 is accepted in
    // the same way without being stored twice, and the queue stays sorted by id.
    EXPECT_EQ(engine->QueueParamChange(Descriptor(7)), 1);
    EXPECT_EQ(engine->QueueParamChange(Descriptor(3)), 1);
    EXPECT_EQ(engine->QueueParamChange(Descriptor(7)), 1);
    EXPECT_EQ(PendingIds(*engine), (std::vector<int32_t>{3, 7}));
    EXPECT_TRUE(communication->requestedValues.empty()) << "not connected: nothing sent";

    engine->SetConnectionState(LRootModuleEngine::Connected, false);
    // Once connected, the next queued id triggers a send that also carries the ids collected
    // earlier, so the first request holds 3, 5 and 7.
    EXPECT_EQ(engine->QueueParamChange(Descriptor(5)), 0);
    engine->now += 10;
    EXPECT_EQ(engine->QueueParamChange(Descriptor(9)), 1);
    // The engine's clock is set by the test: 10 + 57 = 67 ms have passed, exactly the interval.
    // Sending needs more than that, so it happens one millisecond later, at 68.
    engine->now += 57;
    EXPECT_EQ(engine->QueueParamChange(Descriptor(9)), 1) << "67 ms after the send: not yet";
    engine->now += 1;
    EXPECT_EQ(engine->QueueParamChange(Descriptor(1)), 0);
    // Sending does not empty the queue. The second request repeats 3, 5 and 7 and adds 1 and 9.
    EXPECT_EQ(communication->requestedValues,
              (std::vector<std::vector<int32_t>>{{3, 5, 7}, {1, 3, 5, 7, 9}}))
        << "every send requests every queued id";

    // When a send is made, its result is returned as it is, so a negative number here is the
    // communication's own error.
    communication->requestResult = -6;
    engine->now += 100;
    EXPECT_EQ(engine->QueueParamChange(Descriptor(2)), -6);
    // The new interval applies to the next call: another 500 ms is below 1000, so the id is only
    // queued.
    engine->SetSendInterval(1000);
    engine->now += 500;
    EXPECT_EQ(engine->QueueParamChange(Descriptor(2)), 1);
}

TEST_F(ParamEngine, DiscoveryWithoutADeviceLibraryStaysOff)
{
    // Even an engine in the Connected state cannot start discovery without a library. The failure
    // leaves both the discovery flag and the worker off, so trying again gives the same answer.
    Start(true);
    EXPECT_EQ(engine->EnableDeviceDiscovery(true), -1);
    EXPECT_FALSE(engine->IsDiscoveryEnabled());
    EXPECT_FALSE(engine->IsWorkerRunning());
    EXPECT_EQ(engine->EnableDeviceDiscovery(true), -1);
    // Switching off succeeds although discovery was never on.
    EXPECT_EQ(engine->EnableDeviceDiscovery(false), 0);

    SV::Array<SV::Variant> devices;
    EXPECT_EQ(engine->FindRemoteDevices(devices), -1);
    EXPECT_EQ(engine->FindDevices(devices), -1);
    EXPECT_EQ(devices.GetCount(), 0);
}

TEST_F(ParamEngine, TheFirstSearchIsMadeOnce)
{
    SV::RCPtr<FakeCommunication> communication = FakeCommunication::Create();
    // The search fails with a distinctive result. The second call returns the same -5 while the
    // search count stays at 1, so the first result is kept and handed out again.
    communication->pollingResult = -5;
    Start(true, communication);
    EXPECT_EQ(engine->EnableDeviceDiscovery(true), -5);
    EXPECT_EQ(engine->EnableDeviceDiscovery(true), -5);
    EXPECT_EQ(communication->PollingSearches(), 1);
    EXPECT_EQ(communication->lastTimeLimit, 0u);
    EXPECT_EQ(communication->lastFlags, (std::vector<int32_t>{0, 1, 1, 0, 0}));
    // The worker is not started when the first search has failed.
    EXPECT_FALSE(engine->IsWorkerRunning());
}

TEST_F(ParamEngine, ConnectWithoutADeviceLibraryFails)
{
    Start(false);
    // A failed connect must leave everything as it was: the root offline, the state Disconnected,
    // no connected device and no state notification.
    EXPECT_EQ(engine->Connect(SV::Variant(static_cast<int32_t>(1)), true), -1);
    EXPECT_TRUE(engine->GetRootModule()->IsOffline());
    EXPECT_EQ(engine->GetConnectionState(), LRootModuleEngine::Disconnected);
    SV::Variant device;
    engine->GetConnectedDevice(device);
    EXPECT_TRUE(device.IsEmpty());
    EXPECT_EQ(engine->Disconnect(), -1);
    EXPECT_FALSE(engine->IsWorkerRunning());
    Pump();
    EXPECT_TRUE(listener->heard.empty()) << "the state never changed";
}

TEST_F(ParamEngine, AStateChangeIsPostedOnce)
{
    Start(true);
    // The first call finds no device behind the Connected state, changes it to Disconnected and
    // posts that. The second finds the state already right and posts nothing.
    engine->UpdateConnectionState();
    engine->UpdateConnectionState();
    EXPECT_EQ(engine->GetConnectionState(), LRootModuleEngine::Disconnected);
    Pump();
    ASSERT_EQ(listener->heard.size(), 1u);
    EXPECT_EQ(listener->heard[0].id, "NID_DEVICE_CONNECTION_STATE_CHANGE");
    EXPECT_EQ(listener->heard[0].number, LRootModuleEngine::Disconnected);
}

TEST_F(ParamEngine, TheLastReleaseUnregistersAndDestroys)
{
    Start(true);
    std::atomic<bool> destroyed{false};
    // The flag is local to the test while the engine belongs to the fixture, which lives longer.
    // The engine must therefore be released before the test ends.
    engine->destroyed = &destroyed;
    SV::RCPtr<SV::LNotificationCenter> center = SV::GetNotificationCenter();
    const int registrations = center->GetRegistrationCount();
    // The engine counts the reference held by its own registration separately. Without that count
    // it could not tell when the last outside reference is gone.
    EXPECT_EQ(engine->GetSelfRefCount(), 1) << "the change-request registration";

    SV::RCPtr<TestEngine> second = engine;
    // Asking whether it may be destroyed has a side effect: the engine gives up its registration
    // even though the answer is no, so the count drops by one here.
    EXPECT_EQ(engine->CanDestroy(), SV::E_FAIL) << "another outside reference exists";
    EXPECT_EQ(center->GetRegistrationCount(), registrations - 1);
    // One outside reference remains after this, so the engine must survive until the fixture's
    // pointer is cleared as well.
    second = nullptr;
    EXPECT_FALSE(destroyed.load());
    engine = nullptr;
    EXPECT_TRUE(destroyed.load());

    // An engine released while registered goes as well.
    SV::RCPtr<TestEngine> other = TestEngine::Create();
    std::atomic<bool> otherDestroyed{false};
    other->destroyed = &otherDestroyed;
    ASSERT_EQ(other->Initialize(0), SV::S_OK);
    // The first engine's registration is gone and this engine's has taken its place, so the total
    // is back at the starting number.
    EXPECT_EQ(center->GetRegistrationCount(), registrations);
    // Here nobody asked beforehand, so the release itself has to remove the registration and then
    // destroy the engine.
    other = nullptr;
    EXPECT_TRUE(otherDestroyed.load());
    EXPECT_EQ(center->GetRegistrationCount(), registrations - 1);
}

} // namespace
