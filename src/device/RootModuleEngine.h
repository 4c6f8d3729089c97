// LRootModuleEngine: the parameter engine, the one object through which the
// program reads and writes the keyboard's parameter values.
//
// Initialize builds the device communication, the root module (offline) with
// its whole tree, and the value cache, attaches the root (every default into
// the cache) and publishes all 9,022 values once.  From then on:
//   - SetParamValue stores a value through the root module (refused with
//     E_FAIL unless the connection state is Connected; the editor's engine
//     drops that test);
//   - GetParamValue / GetParamValues read values;
//   - every change, and every publication, is posted to the default
//     notification centre as "NID_PARAM_MODULE_STATE_CHANGE": one
//     notification per value (an LParamValuePair) for one or two values, one
//     notification with an LParamValuesWrapper list for more
//     (ParamChangeNotification.h); posts reach the listeners on the
//     user-interface thread's pump;
//   - "NID_PARAM_MODULE_CHANGE_REQ" with an LParamValuePair is a write
//     request.
//
// The device-library road: a connection state machine (posted as
// "NID_DEVICE_CONNECTION_STATE_CHANGE"), device discovery (posted as
// "NID_REMOTE_DEVICE_LIST_CHANGE") and a worker thread that searches and
// reconnects, one pass every 1,500 ms.  With
// the null device communication of this platform the first search fails, so
// EnableDeviceDiscovery (true) answers -1 and no worker starts.
//
// Threads: reads and writes may come from any thread (the user interface,
// the MIDI worker); they take the root module's lock, never the engine's.
// The engine's lock guards the connection state, the devices and the device
// list, and is held around the root's Connect (order: engine, then root).
// QueueParamChange, the discovery switches, Connect and Disconnect are for
// one thread (the user interface).  The state and the flags are atomic.
//
// Lifetime: the registration of the change-request handler and a running
// worker count as self-references, so releasing the last outside reference
// runs CanDestroy, which stops the worker, calls Shutdown and unregisters.
#pragma once

#include "device/DeviceCommunication.h"
#include "device/ParamCache.h"
#include "device/ParamChangeNotification.h"
#include "device/RootModule.h"

#include "framework/objectbase/Array.h"
#include "framework/objectbase/Locks.h"
#include "framework/objectbase/ParamRecords.h"
#include "framework/objectbase/RefCountedObject.h"
#include "framework/runtime/NotificationClient.h"
#include "framework/runtime/NotificationHandler.h"
#include "framework/runtime/ThreadWorker.h"

#include <atomic>
#include <cstdint>

namespace SV
{
class RetriggerableThreader;
}

class LRootModuleEngine : public SV::LNotificationClient, public SV::LThreadWorker
{
public:
    enum DeviceConnectionState : int32_t
    {
        Disconnected = 0,
        Connecting = 1,
        Reconnecting = 2,
        Connected = 3,
    };

    using LConnectionStateHolder = SV::LHolder<DeviceConnectionState>;

    static constexpr int32_t DeviceParamCount = 9022;
    static constexpr uint32_t DefaultSendInterval = 67;
    static constexpr uint32_t DefaultWorkerPassInterval = 1500;
    // Quick (polling) searches between two full searches of the worker.
    static constexpr int32_t QuickPassesPerFullSearch = 8;
    // WaitForStop polls the worker this often, 1 ms apart.
    static constexpr int32_t StopPollCount = 10000;

    // A new engine, not initialised, held by the only reference.
    static SV::RCPtr<LRootModuleEngine> Create();

    // --- LNotificationReceiver ---------------------------------------------------

    // Once initialised, hands the notification to the handler table.
    int ReceiveNotification(const SV::RCPtr<SV::LNotificationDistributor>& sender,
                            const SV::RCPtr<SV::LNotification>& notification) override;
    // Removes the handler, then the registration.
    int UnregisterNotification(const SV::RCPtr<SV::LNotificationDistributor>& distributor,
                               const char16_t* idText) override;

    // --- The engine's operations, in order ---------------------------------------

    // Builds, attaches and publishes (see above).  S_OK; E_FAIL when the
    // handler table cannot be made; 1 when already initialised.  Throws the
    // "Failed Result" exception when the change-request registration fails.
    virtual SV::SVRESULT Initialize(int32_t firstParamID);
    // Does nothing; CanDestroy calls it after the worker has stopped.
    virtual void Shutdown();
    // True.
    virtual bool IsAvailable();
    // E_FAIL unless Connected; otherwise the root's SetValue, after which a
    // failure runs UpdateConnectionState.  A refused value (E_INVALIDARG) is
    // not a failure of the device and changes no connection state.  The
    // root's result.
    virtual int32_t SetParamValue(const SV::ParamDescriptor& descriptor, const SV::Variant& value);
    // The root's GetValue.
    virtual int32_t GetParamValue(const SV::ParamDescriptor& descriptor, SV::Variant& value);
    // Reads every listed id that is not transient and announces the values
    // (OnParamValuesChanged), changed or not.  Entries that cannot be read
    // are skipped; a value that is not a list, or an empty list, announces
    // nothing.  0.
    virtual int32_t PublishParamValues(const SV::ParamDescriptors& descriptors);
    // Entry start + k of out gets id range.first + k, an empty qualifier and
    // the value the root gives (k from 0 to count - 1).  A negative start
    // empties out first and counts as 0; out grows to start + count when
    // shorter.  0; E_INVALIDARG when start + count passes the largest array.
    virtual int32_t GetParamValues(const SV::ParamRange& range, SV::Array<SV::ParamValue>& out, int32_t start);
    // Queues a value request (sorted by id as unsigned, then qualifier; an
    // equal entry is overwritten).  While Connected, and more than the send
    // interval after the last send, requests every queued descriptor from
    // the communication: its negative result, else 0.  Otherwise 1.
    virtual int32_t QueueParamChange(const SV::ParamDescriptor& descriptor);
    virtual void SetSendInterval(uint32_t milliseconds);
    virtual uint32_t GetSendInterval() const;
    // The communication's FindDevices with an empty filter.
    virtual int32_t FindDevices(SV::Array<SV::Variant>& devices);
    // Discovery on: a copy of the engine's device list, 0.  Off: one search
    // into the engine's list; its negative result, or 0 with a copy.
    virtual int32_t FindRemoteDevices(SV::Array<SV::Variant>& devices);
    // Disconnects, then connects the root to the device under the engine's
    // lock.  Success remembers the device (and starts the worker when the
    // device wants automatic connection); a failure with remember set and a
    // device that wants automatic connection leaves a reconnect pending.
    // Then UpdateConnectionState and RequestStop.  The root's result.
    virtual int32_t Connect(const SV::Variant& device, bool remember);
    // Forgets both devices and the pending reconnect, disconnects the
    // communication; then (unless a Connect runs) UpdateConnectionState and
    // RequestStop.  The communication's result.
    virtual int32_t Disconnect();
    virtual void GetConnectedDevice(SV::Variant& device);
    virtual DeviceConnectionState GetConnectionState();
    // The communication's GetDeviceInfo (record of DeviceInfoSize bytes).
    virtual int32_t GetDeviceInfo(const SV::Variant& device, uint8_t* record);
    // Switches device discovery.  0 when nothing changes; off: RequestStop,
    // 0.  On: the first time one search is made and its result kept; a
    // negative kept result switches discovery off again and is returned;
    // otherwise the worker starts and the kept result is returned.
    virtual int32_t EnableDeviceDiscovery(bool enable);
    // true: hold a lost connection for reconnection.  false (when held):
    // released; while the worker runs the reconnect device is forgotten.
    virtual void SuspendDeviceDiscovery(bool suspend);
    virtual bool IsReservedParam(int32_t paramID);
    virtual bool IsTransientParam(int32_t paramID);
    // PublishParamValues of the 9,022 ids from the root's first id.
    virtual int32_t PublishAllParamValues();
    virtual SV::RCPtr<LParamCache> CreateParamCache();
    // LRootModule::Create with the engine's offline flag (set by Initialize).
    virtual SV::RCPtr<SV::LRootModule> CreateRootModule(bool offline);
    // A new LDeviceCommunicationInterfaceT<1>.
    virtual SV::RCPtr<SV::LDeviceCommunicationBase> CreateDeviceCommunication();
    // Posts the values: more than two as one list notification, one or two
    // as one pair notification each, none as nothing.  Any thread.
    virtual void OnParamValuesChanged(const SV::IArray<SV::ParamValue>& values);
    // False for an empty device or a failed GetDeviceInfo; else the
    // automatic-connection flag of the device's record.
    virtual bool CheckDeviceInfo(const SV::Variant& device);
    // CheckDeviceInfo of the connected device, under the lock.
    virtual bool WantsAutoConnect();
    // Recomputes the state under the lock: Connected when the communication
    // reports the device connected; else Connecting while a reconnect is
    // pending; else Reconnecting while held and the connected device wants
    // automatic connection and a reconnect device is known (leaving
    // Connected this way makes the connected device the reconnect device);
    // else Disconnected.  A change is posted.
    virtual void UpdateConnectionState();
    // Starts the worker: 1 when it runs and is not stopping; a stopping
    // worker is waited for (E_FAIL when it does not end); E_FAIL when it
    // cannot be started; else 0.
    virtual int32_t StartThread();
    // Asks a running worker to stop when nothing needs it: discovery off, no
    // Connect under way, and Disconnected, or Connected without automatic
    // connection.  Does not wait.
    virtual void RequestStop();
    // Stops a running worker and waits for it (StopPollCount polls 1 ms
    // apart): true when no worker runs any more.
    virtual bool WaitForStop();

    // --- LThreadWorker / LRefCountedObject ---------------------------------------

    // The worker's loop: reconnection (when wanted) and, with discovery on,
    // device searches; until stop is requested.  0.
    int32_t DoWork(SV::RCPtr<SV::LRefCountedObject>& userData) override;
    // WaitForStop, Shutdown, removes the notification registrations, then
    // the base test.
    SV::SVRESULT CanDestroy() override;

    // --- Non-virtual ---------------------------------------------------------------

    SV::RCPtr<SV::LRootModule> GetRootModule() const;
    SV::RCPtr<LParamCache> GetParamCache() const;
    SV::RCPtr<SV::LDeviceCommunicationBase> GetDeviceCommunication() const;
    // The root's first id (0 in this program); 0 before Initialize.
    int32_t GetFirstParamID() const;

    bool IsInitialized() const noexcept { return mInitialized.load(std::memory_order_acquire); }
    bool IsOffline() const noexcept { return mOffline; }
    bool IsDiscoveryEnabled() const noexcept { return mDiscoveryEnabled.load(std::memory_order_acquire); }
    bool IsDiscoverySuspended() const noexcept { return mDiscoverySuspended.load(std::memory_order_acquire); }
    bool IsStopRequested() const noexcept { return mStopRequested.load(std::memory_order_acquire); }
    bool IsReconnectPending() const noexcept { return mReconnectPending.load(std::memory_order_acquire); }
    // True while a worker job runs (handed over and not yet finished).
    bool IsWorkerRunning() const;

    // The pending requests, in their sorted order.
    const SV::Array<SV::ParamDescriptor>& GetPendingRequests() const noexcept { return mPendingRequests; }
    // The bisection lookup of the pending requests: the index of the equal
    // descriptor, or the one's complement of the index where it belongs; -1
    // for an empty array.
    static int32_t FindDescriptor(const SV::Array<SV::ParamDescriptor>& sorted,
                                  const SV::ParamDescriptor& descriptor);

    // A copy of the device list of the last search, under the lock.
    void GetDeviceList(SV::Array<SV::Variant>& devices);
    // The device held for reconnection, under the lock.
    void GetReconnectDevice(SV::Variant& device);

    // The worker's pause between passes (1,500 ms unless changed).
    void SetWorkerPassInterval(uint32_t milliseconds);
    uint32_t GetWorkerPassInterval() const;

protected:
    LRootModuleEngine();
    ~LRootModuleEngine() override;

    // Sets the state; with notify a change is posted.  For engines that hold
    // the state themselves (the editor's engine is Connected from start-up).
    void SetConnectionState(DeviceConnectionState state, bool notify);

    // The millisecond clock of the send interval (the monotonic clock,
    // truncated to 32 bits).
    virtual uint32_t GetTimeMilliseconds();

    // The first two steps of Initialize, for engines that make them
    // differently: the handler table (null stops Initialize with E_FAIL),
    // and the registration of the change-request handler with the default
    // notification centre (a failure makes Initialize throw).
    virtual SV::RCPtr<SV::LNotificationHandler<LRootModuleEngine>> CreateHandlerTable();
    virtual SV::SVRESULT RegisterChangeRequestHandler(SV::LNotificationHandler<LRootModuleEngine>& handlers);

    // The handler of "NID_PARAM_MODULE_CHANGE_REQ": SetParamValue of a pair's
    // descriptor and value; 1.
    int OnParamModuleChangeRequest(const SV::RCPtr<SV::LNotificationDistributor>& sender,
                                   const SV::RCPtr<SV::LNotification>& notification);

private:
    static int32_t ChangeCallback(void* userData, const SV::Array<SV::ParamValue>& values, int32_t flag);

    // Posts id with the parameter to the default notification centre.
    static void Post(const char16_t* idText, const SV::RCPtr<SV::LRefCountedObject>& parameter);
    void PostConnectionState(DeviceConnectionState state);
    static void PostDeviceCount(uint32_t count);
    // Waits for the pass interval or a stop request.
    void PauseWorker();
    SV::RetriggerableThreader* GetWorkerThread() const;

    SV::RCPtr<SV::LNotificationHandler<LRootModuleEngine>> mHandlers;
    std::atomic<bool> mInitialized{false};
    bool mOffline = false;
    std::atomic<bool> mStopRequested{true};
    std::atomic<bool> mReconnectPending{false};
    std::atomic<bool> mDiscoverySuspended{false};
    std::atomic<bool> mDiscoveryEnabled{false};
    bool mFirstSearchDone = false;
    std::atomic<bool> mConnectInProgress{false};
    int32_t mFirstSearchResult = 0;
    std::atomic<int32_t> mConnectionState{Disconnected};
    SV::Array<SV::Variant> mDeviceList;  // guarded by mLock
    SV::Variant mConnectedDevice;        // guarded by mLock
    SV::Variant mReconnectDevice;        // guarded by mLock
    std::atomic<SV::RetriggerableThreader*> mWorkerThread{nullptr}; // owned; made by the first StartThread
    SV::Event mWorkerWake{true};
    std::atomic<uint32_t> mWorkerPassInterval{DefaultWorkerPassInterval};
    mutable SV::Mutex mLock;
    SV::Array<SV::ParamDescriptor> mPendingRequests;
    uint32_t mSendInterval = DefaultSendInterval;
    uint32_t mLastSendTime = 0;

    SV::RCPtr<SV::LDeviceCommunicationBase> mCommunication;
    SV::RCPtr<LParamCache> mCache;
    SV::RCPtr<SV::LRootModule> mRoot;
};
