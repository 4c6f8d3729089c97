// Helpers of the engine, root-module and device-communication tests: a
// scriptable device communication, an engine that uses it (with its own
// clock), and a listener that records what the engine posts.
#pragma once

#include "device/DeviceTestSupport.h"
#include "device/RootModuleEngine.h"

#include "framework/runtime/NotificationCenter.h"
#include "framework/runtime/NotificationClient.h"
#include "framework/runtime/NotificationId.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace EngineTest
{

using DeviceTest::Bytes;
using DeviceTest::BytesOf;
using DeviceTest::Descriptor;

// A device communication whose answers the test sets, and which counts and
// records the calls.  Thread-safe where the worker reaches it.
class FakeCommunication : public SV::LDeviceCommunicationBase
{
public:
    static SV::RCPtr<FakeCommunication> Create() { return SV::RCPtr<FakeCommunication>(new FakeCommunication()); }

    int32_t GetInterfaceType() override { return 7; }

    // Polling search. A negative pollingResult is returned as it stands and the caller's list is
    // left alone; any other value only means "go ahead", and the answer then comes from comparing
    // lists. The call is counted and its arguments kept in either case.
    int32_t FindRemoteDevices(const SV::Array<SV::GUID>&, SV::Array<SV::Variant>& devices, uint32_t timeLimit,
                              int32_t a, int32_t b, int32_t c, int32_t d, int32_t e) override
    {
        std::lock_guard<std::mutex> guard(mMutex);
        ++pollingSearches;
        lastTimeLimit = timeLimit;
        lastFlags = {a, b, c, d, e};
        if (pollingResult.load() < 0)
            return pollingResult.load();
        // Compared before Assign, which overwrites the caller's list; afterwards the two would
        // match and a change could not be seen.
        const bool differs = !SameDevices(devices);
        Assign(devices);
        // 0 means the list changed, 1 that it did not. With one scripted device and an empty array
        // the first call gives 0; a second call with that same array gives 1.
        return differs ? 0 : 1;
    }

    // Full search. Unlike the polling one it hands back fullResult itself, so a positive script
    // value reaches the caller, and it does not report whether the list changed.
    int32_t FindRemoteDevices(const SV::Array<SV::GUID>&, SV::Array<SV::Variant>& devices) override
    {
        std::lock_guard<std::mutex> guard(mMutex);
        ++fullSearches;
        const int32_t result = fullResult.load();
        if (result < 0)
            return result;
        Assign(devices);
        return result;
    }

    int32_t ConnectDevice(const SV::Variant& device) override
    {
        ++connects;
        // The device is remembered even when the scripted connect fails. A failure also leaves the
        // connected flag as it was instead of clearing it.
        SetRememberedDevice(device);
        if (connectResult >= 0)
            connected = true;
        return connectResult;
    }

    int32_t DisconnectDevice() override
    {
        ++disconnects;
        connected = false;
        return 0;
    }

    // Both arguments are ignored. The answer is the public flag, so a test can drop the connection
    // by storing false without a DisconnectDevice call.
    bool IsDeviceConnected(int32_t, int32_t) override { return connected.load(); }

    int32_t GetDeviceInfo(const SV::Variant& device, uint8_t* record) override
    {
        const int32_t result = deviceInfoResult.load();
        // The scripted failure wins over the check for an empty device, so a test sees its own
        // code even when no device is given.
        if (result < 0)
            return result;
        if (device.IsEmpty())
            return -1;
        // Only this one byte is written; the rest of the record keeps what the caller put there.
        // The buffer must reach at least one byte past the offset.
        record[DeviceInfoAutoConnectOffset] = autoConnect ? 1 : 0;
        return 0;
    }

    int32_t RequestParamRanges(const SV::ParamRanges& ranges) override
    {
        std::lock_guard<std::mutex> guard(mMutex);
        requestedRanges.push_back(ranges);
        return 0;
    }

    int32_t RequestParamValues(const SV::ParamDescriptors& descriptors) override
    {
        std::lock_guard<std::mutex> guard(mMutex);
        std::vector<int32_t> ids;
        SV::ParamDescriptors::Reader reader(descriptors);
        SV::ParamDescriptor descriptor;
        // Stops at the end or at the first descriptor that cannot be read, which is not recorded.
        // Each call adds one entry, so a request without descriptors shows up as an empty list.
        while (reader.HasNext() && reader.Next(descriptor) >= 0)
            ids.push_back(descriptor.paramID);
        requestedValues.push_back(ids);
        // Returned after recording, so a request scripted to fail still appears in
        // requestedValues. SetParamValue treats sendResult the same way.
        return requestResult;
    }

    using SV::LDeviceCommunicationBase::SetParamValue;
    int32_t SetParamValue(const SV::ParamDescriptor& descriptor, const SV::Variant& value) override
    {
        std::lock_guard<std::mutex> guard(mMutex);
        sentValues.push_back({descriptor.paramID, BytesOf(value)});
        return sendResult;
    }

    // The devices the searches find.
    void SetDevices(const std::vector<SV::Variant>& found)
    {
        // The lock lets a test swap the devices while another thread is searching; a search sees
        // the old list or the new one, not a mixture.
        std::lock_guard<std::mutex> guard(mMutex);
        devicesFound = found;
    }

    int PollingSearches() const
    {
        // The counters are plain integers guarded by mMutex, so tests read them through these
        // accessors.
        std::lock_guard<std::mutex> guard(mMutex);
        return pollingSearches;
    }

    int FullSearches() const
    {
        std::lock_guard<std::mutex> guard(mMutex);
        return fullSearches;
    }

    struct Sent
    {
        int32_t paramID;
        std::vector<uint8_t> bytes;
    };

    // Script (set before the worker runs).
    std::atomic<int32_t> pollingResult{0};
    std::atomic<int32_t> fullResult{0};
    std::atomic<int32_t> connectResult{0};
    std::atomic<int32_t> deviceInfoResult{0};
    std::atomic<int32_t> requestResult{0};
    std::atomic<int32_t> sendResult{0};
    std::atomic<bool> autoConnect{false};
    std::atomic<bool> connected{false};

    // Records.
    std::atomic<int> connects{0};
    std::atomic<int> disconnects{0};
    // This field and the vectors below are written under mMutex but are public, so a test should
    // read them only when no other thread can be calling in.
    uint32_t lastTimeLimit = 0;
    std::vector<int32_t> lastFlags;
    std::vector<SV::ParamRanges> requestedRanges;
    std::vector<std::vector<int32_t>> requestedValues;
    std::vector<Sent> sentValues;

protected:
    FakeCommunication() = default;

private:
    // The caller holds mMutex. Devices are compared position by position, so the same devices in
    // another order count as a change.
    bool SameDevices(const SV::Array<SV::Variant>& devices) const
    {
        if (devices.GetCount() != static_cast<int>(devicesFound.size()))
            return false;
        for (size_t i = 0; i < devicesFound.size(); ++i)
        {
            if (!(devices.GetItem(static_cast<unsigned>(i)) == devicesFound[i]))
                return false;
        }
        return true;
    }

    void Assign(SV::Array<SV::Variant>& devices) const
    {
        devices.RemoveAll();
        for (const SV::Variant& device : devicesFound)
            devices.AddItem(device);
    }

    // Mutable so that the const accessors can lock it. It is not recursive: SameDevices and Assign
    // run with it held and must not lock it again.
    mutable std::mutex mMutex;
    std::vector<SV::Variant> devicesFound;
    int pollingSearches = 0;
    int fullSearches = 0;
};

// An engine over a given communication (the null one when none is given),
// with a clock the test sets.
class TestEngine : public LRootModuleEngine
{
public:
    static SV::RCPtr<TestEngine> Create(const SV::RCPtr<SV::LDeviceCommunicationBase>& communication = nullptr)
    {
        SV::RCPtr<TestEngine> engine(new TestEngine());
        engine->mFake = communication;
        return engine;
    }

    // Initialize, then Connected without a notification (as the editor's
    // engine does).
    SV::SVRESULT InitializeConnected(int32_t firstParamID = 0)
    {
        const SV::SVRESULT result = Initialize(firstParamID);
        // Runs whatever Initialize returned, so check the result before relying on the engine.
        SetConnectionState(Connected, false);
        return result;
    }

    using LRootModuleEngine::SetConnectionState;

    SV::RCPtr<SV::LDeviceCommunicationBase> CreateDeviceCommunication() override
    {
        ++communicationsMade;
        // Every call hands out the same fake, so its script and records carry over if the engine
        // asks again; communicationsMade tells how often it asked.
        return mFake ? mFake : LRootModuleEngine::CreateDeviceCommunication();
    }

    // Failures of Initialize's steps, set before Initialize.
    SV::RCPtr<SV::LNotificationHandler<LRootModuleEngine>> CreateHandlerTable() override
    {
        return noHandlerTable ? nullptr : LRootModuleEngine::CreateHandlerTable();
    }

    SV::SVRESULT RegisterChangeRequestHandler(SV::LNotificationHandler<LRootModuleEngine>& handlers) override
    {
        // A negative value skips the real registration altogether. Zero or a positive value is not
        // returned; the base class's own result is.
        if (registrationResult < 0)
            return registrationResult;
        return LRootModuleEngine::RegisterChangeRequestHandler(handlers);
    }

    SV::RCPtr<SV::LRootModule> CreateRootModule(bool offline) override
    {
        return noRootModule ? nullptr : LRootModuleEngine::CreateRootModule(offline);
    }

    bool noHandlerTable = false;
    SV::SVRESULT registrationResult = SV::S_OK;
    bool noRootModule = false;
    int communicationsMade = 0;

    // Time stands still until the test changes this. It is atomic so that a test can move the
    // clock while another thread reads it.
    std::atomic<uint32_t> now{100000};
    // Set when the engine is destroyed.
    std::atomic<bool>* destroyed = nullptr;

protected:
    TestEngine() = default;
    ~TestEngine() override
    {
        // The flag belongs to the test and must outlive the engine, whose last reference may be
        // released late.
        if (destroyed != nullptr)
            destroyed->store(true);
    }

    uint32_t GetTimeMilliseconds() override { return now.load(); }

private:
    SV::RCPtr<SV::LDeviceCommunicationBase> mFake;
};

// One notification as the listener saw it.
struct Heard
{
    std::string id;
    // "pair", "list", "state", "count" or "other".
    std::string kind;
    // The values of a pair (one) or a list (all), in order.
    std::vector<SV::ParamValue> values;
    // Stays -1 for a pair, a list or an unrecognised parameter.
    int32_t number = -1; // the state or the device count
};

// Registers on the default centre for the engine's notifications and records
// every delivery.  Deliveries happen on the thread that pumps.
class Listener : public SV::LNotificationClient
{
public:
    static SV::RCPtr<Listener> Create()
    {
        SV::RCPtr<Listener> listener(new Listener());
        // Only the three ids below are registered; a test that needs another must add it here.
        SV::RCPtr<SV::LNotificationDistributor> center(SV::GetNotificationCenter());
        listener->RegisterNotification(center, SV::NID_PARAM_MODULE_STATE_CHANGE);
        listener->RegisterNotification(center, SV::NID_DEVICE_CONNECTION_STATE_CHANGE);
        listener->RegisterNotification(center, SV::NID_REMOTE_DEVICE_LIST_CHANGE);
        return listener;
    }

    int ReceiveNotification(const SV::RCPtr<SV::LNotificationDistributor>&,
                            const SV::RCPtr<SV::LNotification>& notification) override
    {
        Heard entry;
        // Each UTF-16 unit is cut down to one char, which is lossless for ASCII ids. Of converts
        // its argument the same way, so the two texts compare equal.
        for (char16_t c : SV::GetNotificationIdText(notification->GetId()))
            entry.id += static_cast<char>(c);
        if (auto pair = notification->GetParameterAs<SV::LParamValuePair>())
        {
            entry.kind = "pair";
            entry.values.emplace_back(pair->first, pair->second);
        }
        else if (auto list = notification->GetParameterAs<SV::LParamValuesWrapper>())
        {
            entry.kind = "list";
            SV::ParamValues::Reader reader(*list);
            while (reader.HasNext())
            {
                // The slot is appended first and filled in place, which keeps the list's order.
                entry.values.emplace_back();
                reader.Next(entry.values.back());
            }
        }
        else if (auto state = notification->GetParameterAs<LRootModuleEngine::LConnectionStateHolder>())
        {
            entry.kind = "state";
            entry.number = state->Get();
        }
        else if (auto count = notification->GetParameterAs<SV::LDeviceCountHolder>())
        {
            entry.kind = "count";
            entry.number = static_cast<int32_t>(count->Get());
        }
        else
        {
            entry.kind = "other";
        }
        heard.push_back(std::move(entry));
        // Called after the entry is stored, so the hook can already inspect heard. Its reference
        // holds only until heard grows or is cleared, so a hook that pumps again must copy what it
        // needs first.
        if (onHeard)
            onHeard(heard.back());
        return 0;
    }

    // Only the notifications of one id.
    std::vector<Heard> Of(const char16_t* idText) const
    {
        // Returns copies in delivery order, so the result stays valid after heard is cleared.
        std::string id;
        for (const char16_t* c = idText; *c != 0; ++c)
            id += static_cast<char>(*c);
        std::vector<Heard> matching;
        for (const Heard& entry : heard)
        {
            if (entry.id == id)
                matching.push_back(entry);
        }
        return matching;
    }

    // Grows until the test clears it, and has no lock: read it on the thread that pumps.
    std::vector<Heard> heard;
    std::function<void(const Heard&)> onHeard;

protected:
    Listener() = default;
};

// Delivers everything posted to the default centre so far.
inline void Pump()
{
    SV::RCPtr<SV::LNotificationCenter> center = SV::GetNotificationCenter();
    // Repeats while Process reports more to do, which picks up notifications posted during
    // delivery. The cap of 100 passes ends the loop even if handlers keep posting.
    for (int pass = 0; pass < 100 && center->Process(false); ++pass)
    {
    }
}

// Pumps until condition holds or about ten seconds passed (a safety net for
// tests that wait for another thread; no test measures the time).
template <class Condition>
bool PumpUntil(Condition condition)
{
    // 10000 rounds with a sleep of 1 ms each make about ten seconds, plus the time spent pumping.
    for (int round = 0; round < 10000; ++round)
    {
        // Pumping comes before the check, so a condition on delivered notifications can hold in
        // the first round without any sleep. The condition runs on this thread and many times
        // over, so it should have no side effects.
        Pump();
        if (condition())
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    // Catches whatever was posted during the last sleep before giving the final answer.
    Pump();
    return condition();
}

// Empties the default centre's queue before and after each test.
class EngineFixture : public ::testing::Test
{
protected:
    // The default centre is shared by the whole process, so leftovers of one test would otherwise
    // be delivered in the next. A derived fixture with its own SetUp or TearDown must call these.
    void SetUp() override { SV::GetNotificationCenter()->Purge(); }
    void TearDown() override { SV::GetNotificationCenter()->Purge(); }
};

} // namespace EngineTest
