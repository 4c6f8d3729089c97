/*
 * Links the root module to the notification centre and keeps the device connection alive. Change
 * requests arrive as notifications and become root writes; changes announced by the root are
 * posted back. Initialize builds communication, root and cache and must succeed before requests
 * are handled. A worker job, started by Connect or by enabling discovery, retries connections and
 * searches for devices until a stop is requested. The device list, the connected device and the
 * device to reconnect are guarded by mLock, while atomic flags carry the connection state and
 * steer the worker.
 */
#include "device/RootModuleEngine.h"

#include "framework/objectbase/Exception.h"
#include "framework/runtime/NotificationCenter.h"
#include "framework/runtime/NotificationId.h"
#include "framework/runtime/RetriggerableThreader.h"
#include "framework/runtime/Thread.h"

#include <chrono>
#include <thread>

using namespace SV;

namespace
{

// The search flags every caller of the communication's searches passes.
constexpr int32_t kSearchFlags[5] = {0, 1, 1, 0, 0};

// The time limit of the worker's quick searches.
constexpr uint32_t kQuickSearchTimeLimit = 1500;

// The comparison depends on order: the same devices found in a different order count as a changed
// list.
bool AreEqual(const Array<Variant>& a, const Array<Variant>& b)
{
    const int count = a.GetCount();
    if (count != b.GetCount())
        return false;
    for (int i = 0; i < count; ++i)
    {
        if (!(a.GetItem(static_cast<unsigned>(i)) == b.GetItem(static_cast<unsigned>(i))))
            return false;
    }
    return true;
}

} // namespace

RCPtr<LRootModuleEngine> LRootModuleEngine::Create()
{
    return RCPtr<LRootModuleEngine>(new LRootModuleEngine());
}

LRootModuleEngine::LRootModuleEngine() = default;

LRootModuleEngine::~LRootModuleEngine()
{
    // The communication is disabled first, because what it delivers reaches this object through
    // the plain pointer stored as the root's callback data.
    if (mRoot)
        mRoot->DisableDeviceCommunication();
    mRoot = nullptr;
    mCache = nullptr;
    mCommunication = nullptr;
    delete mWorkerThread.exchange(nullptr, std::memory_order_acq_rel);
}

// ---------------------------------------------------------------------------
// Notifications

int LRootModuleEngine::ReceiveNotification(const RCPtr<LNotificationDistributor>& sender,
                                           const RCPtr<LNotification>& notification)
{
    // Initialize registers the handler before the root exists. Requests that arrive in between are
    // dropped here with 0 instead of meeting a half-built engine.
    if (!mHandlers || !IsInitialized())
        return 0;
    return mHandlers->Dispatch(sender, notification);
}

int LRootModuleEngine::UnregisterNotification(const RCPtr<LNotificationDistributor>& distributor,
                                              const char16_t* idText)
{
    if (mHandlers)
        mHandlers->RemoveHandler(distributor, idText);
    return LNotificationClient::UnregisterNotification(distributor, idText);
}

int LRootModuleEngine::OnParamModuleChangeRequest(const RCPtr<LNotificationDistributor>&,
                                                  const RCPtr<LNotification>& notification)
{
    if (notification)
    {
        // A notification without a value pair is ignored. The handler returns 1 in either case, so
        // the sender does not learn whether the write succeeded.
        if (RCPtr<LParamValuePair> pair = notification->GetParameterAs<LParamValuePair>())
            SetParamValue(pair->first, pair->second);
    }
    return 1;
}

void LRootModuleEngine::Post(const char16_t* idText, const RCPtr<LRefCountedObject>& parameter)
{
    RCPtr<LNotificationCenter> center = GetNotificationCenter();
    if (center)
        center->PostNotification(idText, parameter);
}

void LRootModuleEngine::PostConnectionState(DeviceConnectionState state)
{
    Post(NID_DEVICE_CONNECTION_STATE_CHANGE, RCPtr<LRefCountedObject>(LConnectionStateHolder::Create(state)));
}

void LRootModuleEngine::PostDeviceCount(uint32_t count)
{
    Post(NID_REMOTE_DEVICE_LIST_CHANGE, RCPtr<LRefCountedObject>(LDeviceCountHolder::Create(count)));
}

// ---------------------------------------------------------------------------
// Set-up and the value road

SVRESULT LRootModuleEngine::Initialize(int32_t firstParamID)
{
    // A repeated call changes nothing and reports S_FALSE, which is not a failure code.
    if (IsInitialized())
        return S_FALSE;

    mHandlers = CreateHandlerTable();
    if (!mHandlers)
        return E_FAIL;
    const SVRESULT registered = RegisterChangeRequestHandler(*mHandlers);
    if (IsFailedResult(registered))
        SV_THROW_FAILED_RESULT(registered, "LRootModuleEngine::Initialize");

    mCommunication = CreateDeviceCommunication();
    // Must be set before CreateRootModule, which ignores its argument and reads this member.
    mOffline = true;
    mRoot = CreateRootModule(true);
    mCache = CreateParamCache();
    if (!mRoot)
        return E_FAIL;
    mRoot->Attach(&LRootModuleEngine::ChangeCallback, this, mCache, mCommunication, firstParamID);

    // Set only after Attach, since ReceiveNotification starts to dispatch with it. The release
    // order makes the members written above visible to a thread that reads the flag with acquire
    // order.
    mInitialized.store(true, std::memory_order_release);
    PublishAllParamValues();

    // An engine made online connects to the first device known by now; none
    // is gathered here, so this connects nothing.
    if (!mOffline)
    {
        Variant first;
        {
            // The device is copied under the lock and connected outside it, because Connect may
            // have to wait for a worker that needs the same lock.
            MutexGuard guard(mLock);
            if (mDeviceList.GetCount() > 0)
                first = mDeviceList.GetItem(0);
        }
        if (!first.IsEmpty())
            Connect(first, false);
    }
    return S_OK;
}

RCPtr<LNotificationHandler<LRootModuleEngine>> LRootModuleEngine::CreateHandlerTable()
{
    return LNotificationHandler<LRootModuleEngine>::Create(this);
}

SVRESULT LRootModuleEngine::RegisterChangeRequestHandler(LNotificationHandler<LRootModuleEngine>& handlers)
{
    const RCPtr<LNotificationDistributor> center(GetNotificationCenter());
    return handlers.RegisterHandler(&LRootModuleEngine::OnParamModuleChangeRequest, center,
                                    NID_PARAM_MODULE_CHANGE_REQ);
}

int32_t LRootModuleEngine::ChangeCallback(void* userData, const Array<ParamValue>& values, int32_t)
{
    // Announcements from NotifyChange arrive with the root's lock held. Connect takes mLock first
    // and the root's lock second, so taking mLock on this path could deadlock;
    // OnParamValuesChanged therefore just posts.
    static_cast<LRootModuleEngine*>(userData)->OnParamValuesChanged(values);
    return 0;
}

void LRootModuleEngine::Shutdown()
{
}

bool LRootModuleEngine::IsAvailable()
{
    return true;
}

int32_t LRootModuleEngine::SetParamValue(const ParamDescriptor& descriptor, const Variant& value)
{
    // Writes need a connected device, whereas GetParamValue has no such test and can serve cached
    // values while the root is offline.
    if (GetConnectionState() != Connected || !mRoot)
        return E_FAIL;
    const int32_t result = mRoot->SetValue(descriptor, value);
    // A value the root refused says nothing about the device: only a real
    // failure makes the connection state worth reviewing.
    if (result < 0 && result != E_INVALIDARG)
        UpdateConnectionState();
    return result;
}

int32_t LRootModuleEngine::GetParamValue(const ParamDescriptor& descriptor, Variant& value)
{
    if (!mRoot)
    {
        value.Clear();
        return E_FAIL;
    }
    return mRoot->GetValue(descriptor, value);
}

int32_t LRootModuleEngine::PublishParamValues(const ParamDescriptors& descriptors)
{
    if (descriptors.GetType() != VariantType::List || !mRoot)
        return 0;
    ParamDescriptors::Reader reader(descriptors);
    if (reader.GetCount() == 0)
        return 0;

    Array<ParamValue> values;
    values.SetCount(reader.GetCount());
    unsigned used = 0;
    while (reader.HasNext())
    {
        // The slot advances only for a kept entry, so a skipped one is overwritten by the next. Of
        // three descriptors with a transient second, the third lands in slot 1 and the array is
        // cut to two entries.
        ParamValue& entry = values.GetItem(used);
        if (reader.Next(entry) < 0 || IsTransientParam(entry.paramID))
            continue;
        mRoot->GetValue(entry, entry.value);
        ++used;
    }
    values.SetCount(used);
    OnParamValuesChanged(values);
    return 0;
}

int32_t LRootModuleEngine::GetParamValues(const ParamRange& range, Array<ParamValue>& out, int32_t start)
{
    // A negative start means a fresh result: the array is emptied and filled from 0. Otherwise
    // entries before start are kept.
    if (start < 0)
    {
        out.RemoveAll();
        start = 0;
    }
    const int64_t count = range.count > 0 ? range.count : 0;
    // The sum is taken in 64 bits, so a large start plus a large count cannot overflow before the
    // limit check.
    const int64_t end = static_cast<int64_t>(start) + count;
    if (end > static_cast<int64_t>(out.GetMaxCount()))
        return E_INVALIDARG;
    // The array only grows. With 12 entries, start 10 and count 5, the end is 15: the array grows
    // to 15 and entries 10 to 14 are written.
    if (end > out.GetCount())
        out.SetCount(static_cast<unsigned>(end));

    for (int64_t k = 0; k < count; ++k)
    {
        ParamValue& entry = out.GetItem(static_cast<unsigned>(start + k));
        entry.paramID = static_cast<int32_t>(static_cast<uint32_t>(range.first) + static_cast<uint32_t>(k));
        entry.qualifier.Clear();
        entry.value.Clear();
        if (mRoot)
            mRoot->GetValue(entry, entry.value);
    }
    return 0;
}

// Binary search over a list sorted by the descriptors' own order. A miss returns the complement of
// the insert position, which is negative and so cannot be confused with a found index 0.
int32_t LRootModuleEngine::FindDescriptor(const Array<ParamDescriptor>& sorted, const ParamDescriptor& descriptor)
{
    const int count = sorted.GetCount();
    if (count == 0)
        return -1;
    int low = 0;
    int high = count - 1;
    while (low <= high)
    {
        const int middle = low + (high - low) / 2;
        const ParamDescriptor& item = sorted.GetItem(static_cast<unsigned>(middle));
        if (item == descriptor)
            return middle;
        if (item < descriptor)
            low = middle + 1;
        else
            high = middle - 1;
    }
    // With ids 3, 7, 9 and a search for 8, low ends at 2 and the result is -3; the caller's
    // complement gives 2, the place between 7 and 9. An empty list gives -1, which means position
    // 0.
    return ~low;
}

// Returns 1 when the descriptor was merely queued, 0 when a request was sent, and a negative
// result when sending failed. The list stays sorted and free of duplicates because each insert
// uses the position found by FindDescriptor.
int32_t LRootModuleEngine::QueueParamChange(const ParamDescriptor& descriptor)
{
    const int32_t found = FindDescriptor(mPendingRequests, descriptor);
    if (found >= 0)
    {
        ParamDescriptor& entry = mPendingRequests.GetItem(static_cast<unsigned>(found));
        entry.paramID = descriptor.paramID;
        entry.qualifier = descriptor.qualifier;
    }
    else
    {
        mPendingRequests.InsertItem(static_cast<unsigned>(~found), descriptor);
    }

    if (GetConnectionState() != Connected)
        return 1;
    const uint32_t now = GetTimeMilliseconds();
    // Unsigned subtraction survives the wrap of the 32-bit clock: last time 4294967290 and now 10
    // give 16. A difference equal to the interval still waits.
    if (now - mLastSendTime <= mSendInterval)
        return 1;
    // Taken before the request goes out, so a failed request also starts a new interval.
    mLastSendTime = now;

    ParamDescriptors request;
    request.SetFromArray(mPendingRequests.GetData(), static_cast<uint32_t>(mPendingRequests.GetCount()));
    const int32_t result = mCommunication ? mCommunication->RequestParamValues(request) : E_FAIL;
    return result < 0 ? result : 0;
}

void LRootModuleEngine::SetSendInterval(uint32_t milliseconds)
{
    mSendInterval = milliseconds;
}

uint32_t LRootModuleEngine::GetSendInterval() const
{
    return mSendInterval;
}

bool LRootModuleEngine::IsReservedParam(int32_t paramID)
{
    return mRoot ? mRoot->IsReservedParam(paramID) : false;
}

bool LRootModuleEngine::IsTransientParam(int32_t paramID)
{
    return mRoot ? mRoot->IsTransientParam(paramID) : false;
}

int32_t LRootModuleEngine::PublishAllParamValues()
{
    const ParamDescriptors all(ParamRange{GetFirstParamID(), DeviceParamCount});
    return PublishParamValues(all);
}

RCPtr<LParamCache> LRootModuleEngine::CreateParamCache()
{
    return LParamCache::Create(static_cast<uint32_t>(DeviceParamCount));
}

RCPtr<LRootModule> LRootModuleEngine::CreateRootModule(bool)
{
    return LRootModule::Create(mOffline);
}

RCPtr<LDeviceCommunicationBase> LRootModuleEngine::CreateDeviceCommunication()
{
    return RCPtr<LDeviceCommunicationBase>(LDeviceCommunicationInterfaceT<1>::Create());
}

void LRootModuleEngine::OnParamValuesChanged(const IArray<ParamValue>& values)
{
    const int count = values.GetCount();
    if (count <= 0)
        return;
    // Receivers must expect two payloads under the same id. Up to two values go out as single
    // pairs, three or more as one list, so publishing the whole block costs one notification
    // instead of 9022.
    if (count > 2)
    {
        RCPtr<LParamValuesWrapper> list = LParamValuesWrapper::Create();
        list->SetFromArray(values.GetData(), static_cast<uint32_t>(count));
        Post(NID_PARAM_MODULE_STATE_CHANGE, RCPtr<LRefCountedObject>(list));
        return;
    }
    for (int i = 0; i < count; ++i)
    {
        const ParamValue& entry = values.GetItem(static_cast<unsigned>(i));
        Post(NID_PARAM_MODULE_STATE_CHANGE, RCPtr<LRefCountedObject>(LParamValuePair::Create(entry, entry.value)));
    }
}

// ---------------------------------------------------------------------------
// Devices and the connection

int32_t LRootModuleEngine::FindDevices(Array<Variant>& devices)
{
    if (!mCommunication)
    {
        devices.RemoveAll();
        return E_FAIL;
    }
    return mCommunication->FindDevices(Array<GUID>(), devices);
}

int32_t LRootModuleEngine::FindRemoteDevices(Array<Variant>& devices)
{
    // While discovery is on, the worker maintains the list, so the caller gets the present copy
    // without a search.
    if (IsDiscoveryEnabled())
    {
        MutexGuard guard(mLock);
        devices = mDeviceList;
        return 0;
    }
    {
        MutexGuard guard(mLock);
        mDeviceList.RemoveAll();
    }
    // The search fills a local array without the lock, so other users of the list are not blocked
    // meanwhile. If it fails, the member list stays empty and the caller's array is left as it
    // was.
    Array<Variant> found;
    const int32_t result =
        mCommunication ? mCommunication->FindRemoteDevices(Array<GUID>(), found, 0, kSearchFlags[0], kSearchFlags[1],
                                                           kSearchFlags[2], kSearchFlags[3], kSearchFlags[4])
                       : E_FAIL;
    if (result < 0)
        return result;
    MutexGuard guard(mLock);
    mDeviceList = found;
    devices = mDeviceList;
    return 0;
}

int32_t LRootModuleEngine::Connect(const Variant& device, bool remember)
{
    // The flag makes Disconnect skip its state update and stop request. Otherwise changing devices
    // could announce a passing disconnect and stop a worker that is needed again right away.
    mConnectInProgress.store(true, std::memory_order_release);
    Disconnect();

    int32_t result = E_FAIL;
    bool startWorker = false;
    {
        MutexGuard guard(mLock);
        if (mRoot)
            result = mRoot->Connect(device);
        if (result >= 0)
        {
            mConnectedDevice = device;
            // After a success the worker is needed just for a device whose info record asks for
            // automatic connection, so that a lost link is noticed.
            startWorker = CheckDeviceInfo(mConnectedDevice);
        }
        else if (remember)
        {
            // A failed device is kept for retries only if its record asks for automatic
            // connection. The pending flag then makes UpdateConnectionState report Connecting, the
            // state in which DoWork tries mConnectedDevice again.
            if (CheckDeviceInfo(device))
            {
                mReconnectPending.store(true, std::memory_order_release);
                mConnectedDevice = device;
                startWorker = true;
            }
        }
        else
        {
            mConnectedDevice.Clear();
        }
    }
    // The worker is started outside the lock: a stopping worker that is
    // waited for may need the lock to end its pass.
    if (startWorker)
        StartThread();

    // The order matters: RequestStop returns early while the flag is set, and it decides by the
    // state that UpdateConnectionState has just computed.
    mConnectInProgress.store(false, std::memory_order_release);
    UpdateConnectionState();
    RequestStop();
    return result;
}

int32_t LRootModuleEngine::Disconnect()
{
    int32_t result = E_FAIL;
    {
        MutexGuard guard(mLock);
        // Clearing the flag and both devices takes away everything the worker would use to connect
        // again by itself.
        mReconnectPending.store(false, std::memory_order_release);
        mReconnectDevice.Clear();
        mConnectedDevice.Clear();
        if (mCommunication)
            result = mCommunication->DisconnectDevice();
    }
    if (!mConnectInProgress.load(std::memory_order_acquire))
    {
        UpdateConnectionState();
        RequestStop();
    }
    return result;
}

void LRootModuleEngine::GetConnectedDevice(Variant& device)
{
    MutexGuard guard(mLock);
    device = mConnectedDevice;
}

LRootModuleEngine::DeviceConnectionState LRootModuleEngine::GetConnectionState()
{
    return static_cast<DeviceConnectionState>(mConnectionState.load(std::memory_order_acquire));
}

void LRootModuleEngine::SetConnectionState(DeviceConnectionState state, bool notify)
{
    // State change and posting share the lock, so notifications leave in the order in which the
    // states were set.
    MutexGuard guard(mLock);
    const int32_t previous = mConnectionState.exchange(state, std::memory_order_acq_rel);
    if (notify && previous != state)
        PostConnectionState(state);
}

int32_t LRootModuleEngine::GetDeviceInfo(const Variant& device, uint8_t* record)
{
    if (!mCommunication)
        return E_FAIL;
    return mCommunication->GetDeviceInfo(device, record);
}

// An empty device, a missing communication and a failed query all count as no automatic
// connection. No lock is taken here, so callers that pass mConnectedDevice must hold mLock.
bool LRootModuleEngine::CheckDeviceInfo(const Variant& device)
{
    if (device.IsEmpty() || !mCommunication)
        return false;
    uint8_t record[LDeviceCommunicationBase::DeviceInfoSize] = {};
    if (mCommunication->GetDeviceInfo(device, record) < 0)
        return false;
    return record[LDeviceCommunicationBase::DeviceInfoAutoConnectOffset] != 0;
}

bool LRootModuleEngine::WantsAutoConnect()
{
    MutexGuard guard(mLock);
    return CheckDeviceInfo(mConnectedDevice);
}

// The cases are ranked: a live link wins, then a pending first connection, then a lost link. A
// lost link leads to Reconnecting only while discovery is suspended; otherwise the state falls to
// Disconnected.
void LRootModuleEngine::UpdateConnectionState()
{
    MutexGuard guard(mLock);
    DeviceConnectionState state = Disconnected;
    if (mCommunication && mCommunication->IsDeviceConnected(1, 500))
    {
        state = Connected;
    }
    else if (IsReconnectPending())
    {
        state = Connecting;
    }
    else if (IsDiscoverySuspended() && CheckDeviceInfo(mConnectedDevice))
    {
        // The lost device is recorded on the step out of Connected. On the next pass the state is
        // already Reconnecting and the recorded device keeps it there; a device that was never
        // connected leaves the record empty and gives Disconnected.
        if (GetConnectionState() == Connected)
            mReconnectDevice = mConnectedDevice;
        state = mReconnectDevice.IsEmpty() ? Disconnected : Reconnecting;
    }
    if (mConnectionState.exchange(state, std::memory_order_acq_rel) != state)
        PostConnectionState(state);
}

int32_t LRootModuleEngine::EnableDeviceDiscovery(bool enable)
{
    if (enable == IsDiscoveryEnabled())
        return 0;
    // The flag changes first because RequestStop refuses to stop the worker while discovery is
    // enabled.
    mDiscoveryEnabled.store(enable, std::memory_order_release);
    if (!enable)
    {
        RequestStop();
        return 0;
    }
    // The first search is done once, and its result also answers later calls. Its findings are not
    // kept; the list is filled by the worker.
    if (!mFirstSearchDone)
    {
        Array<Variant> found;
        mFirstSearchResult =
            mCommunication ? mCommunication->FindRemoteDevices(Array<GUID>(), found, 0, kSearchFlags[0],
                                                               kSearchFlags[1], kSearchFlags[2], kSearchFlags[3],
                                                               kSearchFlags[4])
                           : E_FAIL;
        mFirstSearchDone = true;
    }
    if (mFirstSearchResult < 0)
    {
        mDiscoveryEnabled.store(false, std::memory_order_release);
        return mFirstSearchResult;
    }
    StartThread();
    return mFirstSearchResult;
}

void LRootModuleEngine::SuspendDeviceDiscovery(bool suspend)
{
    if (suspend)
    {
        mDiscoverySuspended.store(true, std::memory_order_release);
        return;
    }
    // The exchange lets only a real step from suspended to resumed continue, so a repeated resume
    // does not touch the reconnect device.
    if (!mDiscoverySuspended.exchange(false, std::memory_order_acq_rel))
        return;
    if (IsWorkerRunning())
    {
        // Without the recorded device the worker has nothing to reconnect to, and the next state
        // update no longer yields Reconnecting.
        MutexGuard guard(mLock);
        mReconnectDevice.Clear();
    }
}

void LRootModuleEngine::GetDeviceList(Array<Variant>& devices)
{
    MutexGuard guard(mLock);
    devices = mDeviceList;
}

void LRootModuleEngine::GetReconnectDevice(Variant& device)
{
    MutexGuard guard(mLock);
    device = mReconnectDevice;
}

// ---------------------------------------------------------------------------
// The worker

RetriggerableThreader* LRootModuleEngine::GetWorkerThread() const
{
    return mWorkerThread.load(std::memory_order_acquire);
}

bool LRootModuleEngine::IsWorkerRunning() const
{
    const RetriggerableThreader* worker = GetWorkerThread();
    return worker != nullptr && worker->IsBusy() && !worker->IsFinished();
}

void LRootModuleEngine::SetWorkerPassInterval(uint32_t milliseconds)
{
    mWorkerPassInterval.store(milliseconds, std::memory_order_release);
}

uint32_t LRootModuleEngine::GetWorkerPassInterval() const
{
    return mWorkerPassInterval.load(std::memory_order_acquire);
}

int32_t LRootModuleEngine::StartThread()
{
    // A running job that was not told to stop simply goes on, answered with 1. One that is
    // stopping must end first, since it would not take up new work; if it does not end in time,
    // the start fails.
    if (IsWorkerRunning())
    {
        if (!IsStopRequested())
            return 1;
        if (!WaitForStop())
            return E_FAIL;
    }

    RetriggerableThreader* worker = GetWorkerThread();
    if (worker == nullptr)
    {
        worker = new RetriggerableThreader();
        mWorkerThread.store(worker, std::memory_order_release);
    }

    // Both are reset before the trigger: a leftover stop flag would end the new job's loop at
    // once, and a leftover wake signal would cut its first pause short.
    mStopRequested.store(false, std::memory_order_release);
    mWorkerWake.Reset();
    // The job's reference on the engine counts as a self-reference until
    // DoWork ends, so that the last outside release reaches CanDestroy.
    AdjustSelfRefCount(1);
    const SVRESULT triggered =
        worker->Trigger(RCPtr<LThreadWorker>(this), RCPtr<LRefCountedObject>(), THREAD_PRIORITY_NORMAL);
    if (IsFailedResult(triggered))
    {
        // DoWork will not run after a failed trigger, so the count it would have given back is
        // taken back here.
        AdjustSelfRefCount(-1);
        mStopRequested.store(true, std::memory_order_release);
        return E_FAIL;
    }
    return 0;
}

// Stops the worker only when it has nothing left to do. Connecting and Reconnecting need it for
// retries, and a connected device with automatic connection needs it to notice a loss.
void LRootModuleEngine::RequestStop()
{
    if (!IsWorkerRunning() || IsStopRequested() || IsDiscoveryEnabled() ||
        mConnectInProgress.load(std::memory_order_acquire))
        return;
    const DeviceConnectionState state = GetConnectionState();
    if (state == Disconnected || (state == Connected && !WantsAutoConnect()))
    {
        // The flag is set before the wake signal, otherwise the worker could wake, find no stop
        // request and carry on.
        mStopRequested.store(true, std::memory_order_release);
        mWorkerWake.Set();
    }
}

// Unlike RequestStop, this asks for the stop whatever the connection or discovery state. The
// caller must not hold mLock, because the worker may need it to finish its pass. False means the
// job still counts as running.
bool LRootModuleEngine::WaitForStop()
{
    if (!IsWorkerRunning())
        return true;
    mStopRequested.store(true, std::memory_order_release);
    mWorkerWake.Set();
    // On the worker's own thread (the job's last release of the engine) the
    // job has ended already; its thread cannot wait for itself.
    if (GetWorkerThread()->IsCurrentThread())
        return false;
    for (int32_t poll = 0; poll < StopPollCount && IsWorkerRunning(); ++poll)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    return !IsWorkerRunning();
}

void LRootModuleEngine::PauseWorker()
{
    if (IsStopRequested())
        return;
    // Waits for the pass interval at most; a stop request ends the wait early through the wake
    // signal.
    mWorkerWake.Wait(GetWorkerPassInterval());
}

int32_t LRootModuleEngine::DoWork(RCPtr<LRefCountedObject>&)
{
    RCPtr<LNotificationCenter> center = GetNotificationCenter();
    if (center)
    {
        int32_t quickPasses = 0;
        bool fullSearch = false;
        Array<Variant> local;
        while (!IsStopRequested())
        {
            if (WantsAutoConnect())
            {
                // The state is refreshed before it is read, so a link lost since the last pass is
                // retried in this one.
                UpdateConnectionState();
                MutexGuard guard(mLock);
                const DeviceConnectionState state = GetConnectionState();
                Variant device;
                // Each retry state has its own device. In any other state the variant stays empty
                // and no connection is attempted.
                if (state == Connecting)
                    device = mConnectedDevice;
                else if (state == Reconnecting)
                    device = mReconnectDevice;
                // The lock stays held while connecting, so a Disconnect from another thread cannot
                // clear the device halfway; it waits and then disconnects.
                if (!device.IsEmpty() && mRoot && mRoot->Connect(device) >= 0)
                {
                    if (state == Reconnecting)
                        mReconnectDevice.Clear();
                    else
                        mReconnectPending.store(false, std::memory_order_release);
                    // The state was Connecting or Reconnecting here, so this is a real change and
                    // can be posted without a comparison.
                    mConnectionState.store(Connected, std::memory_order_release);
                    PostConnectionState(Connected);
                }
            }

            // Without discovery a pass consists of the connection check alone, and the pause keeps
            // the loop from spinning.
            if (!IsDiscoveryEnabled() || !mCommunication)
            {
                PauseWorker();
                continue;
            }
            // Quick searches run until their count reaches the limit, then one full search follows
            // and the count restarts. The quick branch has no pause of its own; the next pass
            // follows as soon as the search returns.
            if (!fullSearch && quickPasses < QuickPassesPerFullSearch)
            {
                ++quickPasses;
                GetDeviceList(local);
                const int32_t result =
                    mCommunication->FindRemoteDevices(Array<GUID>(), local, kQuickSearchTimeLimit, kSearchFlags[0],
                                                      kSearchFlags[1], kSearchFlags[2], kSearchFlags[3],
                                                      kSearchFlags[4]);
                // Any result other than 0 leaves the list alone, and findings that arrive after a
                // stop request are discarded.
                if (!IsStopRequested() && result == 0)
                {
                    uint32_t count = 0;
                    {
                        MutexGuard guard(mLock);
                        mDeviceList = local;
                        count = static_cast<uint32_t>(mDeviceList.GetCount());
                    }
                    PostDeviceCount(count);
                }
            }
            else
            {
                quickPasses = 0;
                local.RemoveAll();
                const int32_t result = mCommunication->FindRemoteDevices(Array<GUID>(), local);
                if (!IsStopRequested())
                {
                    // Result 1 makes the next pass a full search again, and another non-negative
                    // result goes back to quick ones. A failure keeps the previous choice.
                    if (result >= 0)
                        fullSearch = result == 1;
                    bool changed = false;
                    uint32_t count = 0;
                    {
                        MutexGuard guard(mLock);
                        changed = !AreEqual(local, mDeviceList);
                        if (changed)
                        {
                            mDeviceList = local;
                            count = static_cast<uint32_t>(mDeviceList.GetCount());
                        }
                    }
                    // Posted after the lock is released and only for a changed list, so an
                    // unchanged full search stays silent.
                    if (changed)
                        PostDeviceCount(count);
                    PauseWorker();
                }
            }
        }
    }
    // Gives back the self-reference taken in StartThread. It stands outside the centre test so
    // that a job without a notification centre returns it too.
    AdjustSelfRefCount(-1);
    return 0;
}

SVRESULT LRootModuleEngine::CanDestroy()
{
    // The worker is stopped before Shutdown so that no pass runs during it. Exceptions are
    // swallowed so that the base class still gets to decide about the destruction.
    try
    {
        WaitForStop();
        Shutdown();
    }
    catch (...)
    {
    }
    return LNotificationClient::CanDestroy();
}

// ---------------------------------------------------------------------------

RCPtr<LRootModule> LRootModuleEngine::GetRootModule() const
{
    return mRoot;
}

RCPtr<LParamCache> LRootModuleEngine::GetParamCache() const
{
    return mCache;
}

RCPtr<LDeviceCommunicationBase> LRootModuleEngine::GetDeviceCommunication() const
{
    return mCommunication;
}

int32_t LRootModuleEngine::GetFirstParamID() const
{
    return mRoot ? mRoot->GetFirstParamID() : 0;
}

uint32_t LRootModuleEngine::GetTimeMilliseconds()
{
    // The steady clock is not affected by changes of the system time. Cut to 32 bits, the value
    // wraps after about 49.7 days, so only differences between two readings are meaningful.
    const auto now = std::chrono::steady_clock::now().time_since_epoch();
    return static_cast<uint32_t>(std::chrono::duration_cast<std::chrono::milliseconds>(now).count());
}
