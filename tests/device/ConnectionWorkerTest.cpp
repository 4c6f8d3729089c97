// The engine's device-library road against a scripted communication: device
// discovery on the worker thread, the connection state machine, automatic
// reconnection, and stopping the worker.
#include "device/EngineTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace SV_TEST_LOCAL
{

using namespace EngineTest;

// Wraps a plain number as the device variant the fake deals in; two calls with the same id give
// variants that compare equal, which the device comparisons below rely on.
SV::Variant Device(int32_t id)
{
    return SV::Variant(id);
}

// Lists the connection states in the order the listener heard them. SetUp clears the listener, so
// index 0 is the first change the test itself caused.
std::vector<int32_t> States(const Listener& listener)
{
    std::vector<int32_t> states;
    for (const Heard& heard : listener.Of(SV::NID_DEVICE_CONNECTION_STATE_CHANGE))
        states.push_back(heard.number);
    return states;
}

std::vector<int32_t> DeviceCounts(const Listener& listener)
{
    std::vector<int32_t> counts;
    for (const Heard& heard : listener.Of(SV::NID_REMOTE_DEVICE_LIST_CHANGE))
        counts.push_back(heard.number);
    return counts;
}

bool Contains(const std::vector<int32_t>& values, int32_t value)
{
    return std::find(values.begin(), values.end(), value) != values.end();
}

// Joins one engine, its scripted communication and a listener for each test. Tests change the
// script, wait with PumpUntil for the worker to react, then read the listener or the engine's
// getters.
class ConnectionWorker : public EngineFixture
{
protected:
    void SetUp() override
    {
        EngineFixture::SetUp();
        communication = FakeCommunication::Create();
        engine = TestEngine::Create(communication);
        // The engine reports its destruction through this flag, which lets TearDown tell a
        // released engine from one that something still holds.
        engine->destroyed = &destroyed;
        // A short interval keeps waits for many passes brief, such as the six full searches one
        // test needs.
        engine->SetWorkerPassInterval(1);
        ASSERT_EQ(engine->Initialize(0), SV::S_OK);
        listener = Listener::Create();
        // Delivers what start-up left queued and then drops it, so that lists such as States()
        // hold nothing from Initialize.
        Pump();
        listener->heard.clear();
    }

    void TearDown() override
    {
        // One test has already released the engine itself; only the destruction check is left for
        // it.
        if (engine)
        {
            EXPECT_TRUE(engine->WaitForStop());
        }
        // The fixture gives up its reference here. A reference kept anywhere else would leave the
        // flag false and fail the test.
        engine = nullptr;
        EXPECT_TRUE(destroyed.load());
        EngineFixture::TearDown();
    }

    SV::RCPtr<FakeCommunication> communication;
    SV::RCPtr<TestEngine> engine;
    SV::RCPtr<Listener> listener;
    // Members are destroyed in reverse order, so this flag goes before the engine that points at
    // it. TearDown must therefore release the engine while the flag still exists.
    std::atomic<bool> destroyed{false};
};

TEST_F(ConnectionWorker, DiscoveryFindsDevicesOnTheWorkerThread)
{
    communication->SetDevices({Device(1)});
    // With 0 the full search counts as having found a change, so it does not put the worker into
    // repeated full searches.
    communication->fullResult = 0;
    EXPECT_EQ(engine->EnableDeviceDiscovery(true), 0) << "the first search found a change";
    EXPECT_TRUE(engine->IsDiscoveryEnabled());
    EXPECT_TRUE(engine->IsWorkerRunning());
    EXPECT_EQ(engine->StartThread(), 1) << "already running";

    // Eight quick searches, then a full one.
    ASSERT_TRUE(PumpUntil([&] { return communication->FullSearches() >= 1; }));
    // EnableDeviceDiscovery makes one quick search itself before the worker's eight, so at least 1
    // + 8 = 9 are due. More may have run by the time the count is read, hence no exact match.
    EXPECT_GE(communication->PollingSearches(), 1 + LRootModuleEngine::QuickPassesPerFullSearch);
    ASSERT_TRUE(PumpUntil([&] { return !DeviceCounts(*listener).empty(); }));
    EXPECT_EQ(DeviceCounts(*listener).front(), 1);

    SV::Array<SV::Variant> devices;
    EXPECT_EQ(engine->FindRemoteDevices(devices), 0) << "discovery on: the worker's list";
    ASSERT_EQ(devices.GetCount(), 1);
    EXPECT_EQ(devices.GetItem(0), Device(1));

    communication->SetDevices({Device(1), Device(2)});
    // Looks for 2 anywhere in the list, because notices with the earlier count of 1 come before
    // it.
    ASSERT_TRUE(PumpUntil([&] { return Contains(DeviceCounts(*listener), 2); }));
    engine->GetDeviceList(devices);
    EXPECT_EQ(devices.GetCount(), 2);

    // Discovery off stops a worker that nothing else needs.
    engine->RequestStop();
    EXPECT_FALSE(engine->IsStopRequested()) << "discovery still on";
    // Turning discovery off removes the last need for the worker, and it ends by itself; the test
    // only pumps and never calls WaitForStop here.
    EXPECT_EQ(engine->EnableDeviceDiscovery(false), 0);
    ASSERT_TRUE(PumpUntil([&] { return !engine->IsWorkerRunning(); }));

    // Started again, the first search is not repeated: its kept result
    // answers, although a search made now would fail.
    communication->pollingResult = -7;
    EXPECT_EQ(engine->EnableDeviceDiscovery(true), 0);
    EXPECT_TRUE(engine->IsDiscoveryEnabled());
    EXPECT_TRUE(engine->IsWorkerRunning());
    // Discovery is still enabled at this point. It makes RequestStop ineffective, as seen above,
    // but does not keep WaitForStop from ending the worker.
    EXPECT_TRUE(engine->WaitForStop());
    EXPECT_FALSE(engine->IsWorkerRunning());
}

TEST_F(ConnectionWorker, AFullSearchThatFindsNoChangeIsRepeated)
{
    // The first quick searches report changes; once the full search answers
    // 1, every pass is a full search.
    communication->fullResult = 1;
    communication->SetDevices({Device(3)});
    ASSERT_EQ(engine->EnableDeviceDiscovery(true), 0);
    ASSERT_TRUE(PumpUntil([&] { return communication->FullSearches() >= 3; }));
    // Taken after the third full search. Three more full searches must then pass without a quick
    // one; a worker that went back to quick passes would raise this count.
    const int polling = communication->PollingSearches();
    ASSERT_TRUE(PumpUntil([&] { return communication->FullSearches() >= 6; }));
    EXPECT_EQ(communication->PollingSearches(), polling);
}

TEST_F(ConnectionWorker, AFailedConnectIsRetriedWhenTheDeviceWantsIt)
{
    communication->autoConnect = true;
    communication->connectResult = -1;
    const SV::Variant device = Device(7);

    // The call reports the failure at once, yet the engine stays in Connecting and starts the
    // worker, because the device wants automatic connection and the second argument is true.
    EXPECT_EQ(engine->Connect(device, true), -1);
    EXPECT_TRUE(engine->IsReconnectPending());
    EXPECT_TRUE(engine->IsWorkerRunning());
    EXPECT_EQ(engine->GetConnectionState(), LRootModuleEngine::Connecting);
    SV::Variant connected;
    // The device is reported while the connection is still being attempted, so a device here does
    // not prove a connection.
    engine->GetConnectedDevice(connected);
    EXPECT_EQ(connected, device);

    // From now on the script lets a connect succeed. The test makes no second Connect call; the
    // worker's retry has to do it.
    communication->connectResult = 0;
    ASSERT_TRUE(PumpUntil([&] { return Contains(States(*listener), LRootModuleEngine::Connected); }));
    EXPECT_EQ(States(*listener).front(), LRootModuleEngine::Connecting);
    EXPECT_FALSE(engine->IsReconnectPending());
    EXPECT_FALSE(engine->GetRootModule()->IsOffline());
    EXPECT_EQ(communication->GetRememberedDevice(), device);

    // Disconnect forgets the device; with the state Disconnected the worker
    // is no longer needed.
    communication->autoConnect = false;
    EXPECT_EQ(engine->Disconnect(), 0);
    EXPECT_EQ(engine->GetConnectionState(), LRootModuleEngine::Disconnected);
    engine->GetConnectedDevice(connected);
    EXPECT_TRUE(connected.IsEmpty());
    ASSERT_TRUE(PumpUntil([&] { return !engine->IsWorkerRunning(); }));
}

TEST_F(ConnectionWorker, AFailedConnectWithoutRememberForgetsTheDevice)
{
    communication->autoConnect = true;
    communication->connectResult = -1;
    // Same script as the test above, with only the second argument changed to false: the failure
    // now leaves no device, no pending retry and no worker.
    EXPECT_EQ(engine->Connect(Device(7), false), -1);
    EXPECT_FALSE(engine->IsReconnectPending());
    EXPECT_FALSE(engine->IsWorkerRunning());
    SV::Variant connected;
    engine->GetConnectedDevice(connected);
    EXPECT_TRUE(connected.IsEmpty());
    EXPECT_EQ(engine->GetConnectionState(), LRootModuleEngine::Disconnected);
}

TEST_F(ConnectionWorker, AHeldConnectionIsReconnected)
{
    communication->autoConnect = true;
    communication->connectResult = 0;
    const SV::Variant device = Device(9);
    // Suspending discovery is the hold: while it lasts, a dropped connection goes to Reconnecting
    // and its device is kept for another attempt.
    engine->SuspendDeviceDiscovery(true);
    EXPECT_TRUE(engine->IsDiscoverySuspended());

    EXPECT_EQ(engine->Connect(device, false), 0);
    EXPECT_EQ(engine->GetConnectionState(), LRootModuleEngine::Connected);
    EXPECT_TRUE(engine->IsWorkerRunning()) << "the device wants automatic connection";
    engine->RequestStop();
    EXPECT_FALSE(engine->IsStopRequested()) << "connected with automatic connection";

    // The connection drops: held, it becomes Reconnecting, and the worker
    // connects again.
    const int connects = communication->connects.load();
    communication->connected = false;
    // The expected sequence is Connected, Reconnecting, Connected. Without the size check, the
    // first Connected would end the wait before the drop had been noticed.
    ASSERT_TRUE(PumpUntil([&] {
        const std::vector<int32_t> states = States(*listener);
        return states.size() >= 3 && states.back() == LRootModuleEngine::Connected;
    }));
    const std::vector<int32_t> states = States(*listener);
    EXPECT_EQ(states[0], LRootModuleEngine::Connected);
    EXPECT_EQ(states[1], LRootModuleEngine::Reconnecting);
    EXPECT_GT(communication->connects.load(), connects);
    SV::Variant reconnect;
    engine->GetReconnectDevice(reconnect);
    EXPECT_TRUE(reconnect.IsEmpty()) << "used up by the reconnection";

    engine->SuspendDeviceDiscovery(false);
    EXPECT_FALSE(engine->IsDiscoverySuspended());
}

// Releasing the hold while the worker runs forgets the device it was about
// to reconnect to; without a worker the device stays where it is.
TEST_F(ConnectionWorker, ReleasingTheHoldForgetsTheReconnectDeviceOfARunningWorker)
{
    communication->autoConnect = true;
    communication->connectResult = 0;
    const SV::Variant device = Device(11);
    engine->SuspendDeviceDiscovery(true);
    ASSERT_EQ(engine->Connect(device, false), 0);
    ASSERT_TRUE(engine->IsWorkerRunning());

    // The connection drops and cannot be made again: the worker keeps the
    // device for its next attempt.
    communication->connectResult = -1;
    communication->connected = false;
    ASSERT_TRUE(PumpUntil([&] { return Contains(States(*listener), LRootModuleEngine::Reconnecting); }));
    SV::Variant reconnect;
    engine->GetReconnectDevice(reconnect);
    ASSERT_EQ(reconnect, device);

    engine->SuspendDeviceDiscovery(false);
    EXPECT_FALSE(engine->IsDiscoverySuspended());
    engine->GetReconnectDevice(reconnect);
    EXPECT_TRUE(reconnect.IsEmpty());
    // Nothing brings it back: the next pass finds the connection lost.
    ASSERT_TRUE(PumpUntil([&] { return engine->GetConnectionState() == LRootModuleEngine::Disconnected; }));
    engine->GetReconnectDevice(reconnect);
    EXPECT_TRUE(reconnect.IsEmpty());
}

TEST_F(ConnectionWorker, ReleasingTheHoldWithoutAWorkerKeepsTheReconnectDevice)
{
    // No automatic connection during Connect means that no worker is started, which is the
    // condition this test needs.
    communication->autoConnect = false;
    communication->connectResult = 0;
    const SV::Variant device = Device(12);
    ASSERT_EQ(engine->Connect(device, false), 0);
    ASSERT_FALSE(engine->IsWorkerRunning()) << "the device wants no automatic connection";

    // Held, the lost connection keeps its device for reconnection.
    engine->SuspendDeviceDiscovery(true);
    // Switched on only after Connect, so the lost connection qualifies for reconnection while
    // there is still no worker to act on it.
    communication->autoConnect = true;
    communication->connected = false;
    // Without a worker nothing checks the connection in the background, so the test makes the
    // state check itself on its own thread.
    engine->UpdateConnectionState();
    ASSERT_EQ(engine->GetConnectionState(), LRootModuleEngine::Reconnecting);
    SV::Variant reconnect;
    engine->GetReconnectDevice(reconnect);
    ASSERT_EQ(reconnect, device);

    engine->SuspendDeviceDiscovery(false);
    // Unlike in the test above, the device survives the release, since no running worker was about
    // to use it.
    engine->GetReconnectDevice(reconnect);
    EXPECT_EQ(reconnect, device);
}

TEST_F(ConnectionWorker, ReleasingTheEngineStopsItsWorker)
{
    communication->SetDevices({Device(1)});
    ASSERT_EQ(engine->EnableDeviceDiscovery(true), 0);
    ASSERT_TRUE(engine->IsWorkerRunning());
    EXPECT_EQ(engine->GetSelfRefCount(), 2) << "the registration and the worker";
    // No WaitForStop and no pumping follow: the release alone has to end the worker and drop both
    // self references before the flag is read.
    engine = nullptr;
    EXPECT_TRUE(destroyed.load());
}

} // namespace
