/*
 * Owns the MIDI ports to the keyboard, polls for its presence on a worker thread and transfers
 * presets. Start builds the comm, checker and threader and tries the ports; a status notification
 * later closes and reopens them. Transfers validate first, then pause polling, refresh the
 * presence checks and send through SendSysEx. A retrieve also opens a reply window:
 * OnMidiDataCaptured stores one valid reply under mReplyLock and sets the event the caller waits
 * on. Separate locks guard the polling state, checker, handler table and reply state.
 */
#include "editor/midi/MidiManager.h"

#include "framework/objectbase/Exception.h"
#include "framework/runtime/Notification.h"
#include "framework/runtime/NotificationCenter.h"
#include "framework/runtime/NotificationId.h"
#include "framework/runtime/Thread.h"
#include "platform/midi/SysExIds.h"

#include <exception>
#include <string>

namespace SV
{

namespace
{

// The first port of names that opens through open, or null; openedName gets
// that port's name (and keeps its text when none opens).
template <class Port>
RCPtr<Port> OpenFirstPort(LMidiCommInterface& comm,
                          SVRESULT (LMidiCommInterface::*open)(const WideString&, RCPtr<Port>&),
                          const StringArray& names, WideString& openedName)
{
    RCPtr<Port> port;
    for (int i = 0; i < names.GetCount(); ++i)
    {
        const WideString& name = names.GetItem(static_cast<unsigned>(i));
        (comm.*open)(name, port);
        // The result of open is not looked at; a non-null port alone counts as success. With names
        // {A, B} where only B opens, the loop passes A and returns B's port.
        if (port)
        {
            openedName = name;
            break;
        }
    }
    return port;
}

} // namespace

// Pauses polling for a scope and resumes it when it ran before, also when an
// exception leaves the scope.
class LMidiManager::PollingPause
{
public:
    // PausePolling gives S_OK only when it really stopped polling, so pauses can nest. In a
    // retrieve the outer pause stops polling; the one inside SendSysEx gets S_FALSE and resumes
    // nothing, and polling stays off until the outer one ends.
    explicit PollingPause(LMidiManager& manager)
        : mManager(manager), mWasRunning(manager.PausePolling() == S_OK)
    {
    }
    ~PollingPause()
    {
        if (mWasRunning)
            mManager.ResumePolling();
    }

    PollingPause(const PollingPause&) = delete;
    PollingPause& operator=(const PollingPause&) = delete;

private:
    LMidiManager& mManager;
    bool mWasRunning;
};

// The registration of OnMidiDataCaptured on the comm for one operation.  The
// constructor registers (a failure throws naming the operation); Unregister
// closes the reply window, unregisters and throws on failure; the destructor
// does both quietly when the operation left early.
class LMidiManager::ReplyRegistration
{
public:
    ReplyRegistration(LMidiManager& manager, const char* function) : mManager(manager), mFunction(function)
    {
        mManager.RegisterReplyHandler(function);
    }

    // Runs only if the constructor finished, since a throw from RegisterReplyHandler leaves no
    // object to destroy. Exceptions are swallowed because this may run while another one is
    // unwinding.
    ~ReplyRegistration()
    {
        if (!mRegistered)
            return;
        CloseReplies();
        try
        {
            mManager.UnregisterReplyHandler();
        }
        catch (...)
        {
        }
    }

    ReplyRegistration(const ReplyRegistration&) = delete;
    ReplyRegistration& operator=(const ReplyRegistration&) = delete;

    // Stops the handler from storing anything more; the result of what it
    // stored.
    SVRESULT CloseReplies()
    {
        // OnMidiDataCaptured holds the same lock while it stores, so this waits for a store under
        // way. After it returns, the stored result is final.
        std::lock_guard<std::mutex> lock(mManager.mReplyLock);
        mManager.mAcceptingReply = false;
        return mManager.mReplyStoreResult;
    }

    void Unregister()
    {
        CloseReplies();
        // Cleared before the attempt, so that a throw below does not make the destructor
        // unregister a second time.
        mRegistered = false;
        const SVRESULT result = mManager.UnregisterReplyHandler();
        if (IsFailedResult(result))
            SV_THROW_FAILED_RESULT(result, mFunction);
    }

private:
    LMidiManager& mManager;
    const char* mFunction;
    bool mRegistered = true;
};

// ---------------------------------------------------------------------------

LMidiManager::LMidiManager(const RCPtr<IMidiManagerHost>& host, const MidiManagerOptions& options)
    : mOptions(options), mHost(host)
{
}

// The threader goes first because its work, DoWork, uses the checker. The comm is shut down before
// the handler table is dropped, as captured data is dispatched through that table.
LMidiManager::~LMidiManager()
{
    mThreader = nullptr;
    mInputPort = nullptr;
    mOutputPort = nullptr;
    mChecker = nullptr;
    // No capture job may reach the manager any more.
    const RCPtr<LMidiComm> comm = DynamicCastRCPtr<LMidiComm>(mComm);
    if (comm)
        comm->Shutdown();
    mComm = nullptr;
    mHandlers = nullptr;
}

RCPtr<LMidiManager> LMidiManager::Create(const RCPtr<IMidiManagerHost>& host,
                                         const MidiManagerOptions& options)
{
    RCPtr<LMidiManager> manager(new LMidiManager(host, options));
    // Start hands out references to this, so the manager must already be held by an RCPtr, which
    // rules out doing this work in the constructor. Its result is not passed on: the caller gets a
    // manager even when a step failed, and later methods therefore test members such as mComm and
    // mChecker for null.
    manager->Start();
    return manager;
}

SVRESULT LMidiManager::Start()
{
    mHandlers = LNotificationHandler<LMidiManager>::Create(this);
    if (!mHandlers)
        return E_FAIL;
    mComm = LMidiComm::Create(mOptions.comm);
    if (!mComm)
        return E_FAIL;

    mFirstParamID = mHost ? mHost->GetFirstParamID() : 0;
    mRange.first = mFirstParamID;
    mRange.count = kDeviceParamCount;

    mChecker = LMidiDeviceStatusChecker::Create(mComm);
    if (!mChecker)
        return E_FAIL;
    mInputPortNames.SetCount(0);
    mInputPortNames.AddItem(WideString(Platform::kKeyboardInputPortName));
    mOutputPortNames.SetCount(0);
    mOutputPortNames.AddItem(WideString(Platform::kKeyboardOutputPortName));
    {
        MutexGuard guard(mCheckerLock);
        mChecker->AddInputDevices(mInputPortNames);
        mChecker->AddOutputDevices(mOutputPortNames);
    }

    mGate = LEvent::Create(true);
    if (!mGate)
        return E_FAIL;
    mThreader = LEventGatedThreader::Create(mGate, RCPtr<LThreadWorker>(this), RCPtr<LRefCountedObject>(),
                                            THREAD_PRIORITY_NORMAL);
    if (!mThreader)
        return E_FAIL;
    // The threader's reference to this manager.
    AdjustSelfRefCount(+1);

    {
        // Polling starts switched off, so a tick of the new thread returns from DoWork without a
        // check. The pause inside OpenPorts below finds it off and leaves it so; only
        // ResumePolling turns it on.
        std::lock_guard<std::mutex> lock(mPollMutex);
        mPollingRunning = false;
    }
    mNotificationsEnabled.store(true, std::memory_order_release);

    {
        MutexGuard guard(mHandlerLock);
        mHandlers->RegisterHandler(&LMidiManager::OnInputConnectionStatusChanged,
                                   RCPtr<LNotificationDistributor>(GetNotificationCenter()),
                                   NID_MIDI_INPUT_DEVICE_CONNECTION_STATUS_CHANGED);
    }

    // The result is ignored on purpose of the flow: with no keyboard attached Start still returns
    // S_OK, and OnInputConnectionStatusChanged tries the ports again later.
    OpenPorts();
    return S_OK;
}

SVRESULT LMidiManager::CanDestroy()
{
    mNotificationsEnabled.store(false, std::memory_order_release);
    try
    {
        UnregisterAllNotifications();
        RemoveAllClients();
    }
    catch (...)
    {
    }
    // Start adds the extra count only after the threader was created, so a set mThreader means
    // there is a count to take back. Swapping into a local empties the member first, so a second
    // call neither adjusts the count again nor releases the thread twice.
    if (mThreader)
    {
        // The threader's reference leaves with its thread.
        AdjustSelfRefCount(-1);
        RCPtr<LEventGatedThreader> threader;
        threader.Swap(mThreader);
        threader = nullptr;
    }
    return LRefCountedObject::CanDestroy();
}

WideString LMidiManager::ToString() const
{
    return WideString(u"LMidiManager");
}

// ---------------------------------------------------------------------------
// Notifications

void LMidiManager::RegisterReplyHandler(const char* function)
{
    // Stays E_FAIL when there is no handler table. The exception is thrown after the guard's
    // scope, so mHandlerLock is already free.
    SVRESULT result = E_FAIL;
    {
        MutexGuard guard(mHandlerLock);
        if (mHandlers)
            result =
                mHandlers->RegisterHandler(&LMidiManager::OnMidiDataCaptured,
                                           RCPtr<LNotificationDistributor>(mComm), NID_MIDI_DATA_CAPTURED);
    }
    if (IsFailedResult(result))
        SV_THROW_FAILED_RESULT(result, function);
}

SVRESULT LMidiManager::UnregisterReplyHandler()
{
    MutexGuard guard(mHandlerLock);
    const RCPtr<LNotificationDistributor> comm(mComm);
    // Both removals are attempted whatever the first one returns. Its result is passed on only if
    // the table really held the entry; otherwise the answer is E_FAIL, which makes Unregister
    // throw.
    const int unregistered = LNotificationClient::UnregisterNotification(comm, NID_MIDI_DATA_CAPTURED);
    const bool removed = mHandlers && mHandlers->RemoveHandler(comm, NID_MIDI_DATA_CAPTURED);
    return removed ? unregistered : E_FAIL;
}

int LMidiManager::OnInputConnectionStatusChanged(const RCPtr<LNotificationDistributor>& /*sender*/,
                                                 const RCPtr<LNotification>& notification)
{
    if (notification && notification->GetParameterAs<LMidiDeviceConnectionStatusChangedNotification>())
    {
        // Closing comes first because OpenPorts does nothing while both ports are held, and would
        // keep ports to a device that has gone.
        ClosePorts();
        OpenPorts();
    }
    return 1;
}

int LMidiManager::OnMidiDataCaptured(const RCPtr<LNotificationDistributor>& sender,
                                     const RCPtr<LNotification>& notification)
{
    if (!sender || !mComm || sender.Get() != static_cast<LNotificationDistributor*>(mComm.Get()) ||
        !notification)
        return 1;
    const RCPtr<LMidiCaptureNotificationData> data =
        notification->GetParameterAs<LMidiCaptureNotificationData>();
    if (!data)
        return 1;

    std::lock_guard<std::mutex> lock(mReplyLock);
    // Only the first valid reply of a retrieve is taken. If two requests bring two dumps, the
    // second finds the window closed or the event set and is dropped, so it cannot overwrite the
    // model later. A reply that is not valid for the expected kind and slot leaves the window
    // open.
    if (!mAcceptingReply || mPresetReplyEvent.TryWait())
        return 1;
    if (!IsValidPresetReply(mReplyKind, mReplySlot, data->GetBytes(), data->GetCount()))
        return 1;
    mReplyStoreResult = StoreReply(data->GetBytes(), data->GetCount());
    mAcceptingReply = false;
    // Everything is stored before the waiting thread wakes.
    mPresetReplyEvent.Set();
    return 1;
}

// Runs with mReplyLock held by OnMidiDataCaptured, which keeps mReplyKind stable while the host's
// parameters are written.
SVRESULT LMidiManager::StoreReply(const uint8_t* bytes, uint32_t count)
{
    if (!mHost)
        return E_FAIL;
    return StorePresetDump(*mHost, mReplyKind, mFirstParamID, bytes, count);
}

// ---------------------------------------------------------------------------
// Ports and polling

bool LMidiManager::IsConnected() const
{
    return mInputPort && mOutputPort;
}

SVRESULT LMidiManager::CheckDevice(const WideString& /*name*/, int32_t /*argument*/)
{
    return IsConnected() ? S_OK : -1;
}

RCPtr<LMidiCommInterface> LMidiManager::GetMidiComm() const
{
    return mComm;
}

WideString LMidiManager::GetInputPortName() const
{
    // The stored name outlives its port, because OpenFirstPort leaves it unchanged when nothing
    // opens. Hence the connection test: unless both ports are held, the name is reported as empty.
    return IsConnected() ? mInputPortName : WideString();
}

WideString LMidiManager::GetOutputPortName() const
{
    return IsConnected() ? mOutputPortName : WideString();
}

void LMidiManager::SetParameterRange(const ParamRange& range)
{
    mRange = range;
}

ParamRange LMidiManager::GetParameterRange() const
{
    return mRange;
}

SVRESULT LMidiManager::OpenPorts()
{
    if (IsConnected())
        return S_FALSE;
    if (!mComm)
        return E_FAIL;
    PollingPause pause(*this);

    // Opening into a local shares a port that is held already; a port that
    // does not open any more is let go.
    mInputPort = OpenFirstPort(*mComm, &LMidiCommInterface::OpenCapturePort, mInputPortNames, mInputPortName);
    // Tried even when the input did not open. A lone output port is kept although the result is
    // E_FAIL, and it is enough for sending, which needs no input.
    mOutputPort = OpenFirstPort(*mComm, &LMidiCommInterface::OpenRenderPort, mOutputPortNames, mOutputPortName);

    return IsConnected() ? S_OK : E_FAIL;
}

SVRESULT LMidiManager::ClosePorts()
{
    PollingPause pause(*this);
    mInputPort = nullptr;
    mOutputPort = nullptr;
    return S_OK;
}

// Returns S_OK when it stopped polling and S_FALSE when polling was already off; PollingPause
// relies on the difference. On S_OK no check is running any more. The wait releases mPollMutex,
// which DoWork needs to report its check as finished.
SVRESULT LMidiManager::PausePolling()
{
    std::unique_lock<std::mutex> lock(mPollMutex);
    if (!mPollingRunning)
        return S_FALSE;
    mPollingRunning = false;
    if (mThreader)
        mThreader->SetWaitTime(INFINITE);
    // A tick that starts from now on sees polling off; one under way ends
    // its check first.
    mPollIdle.wait(lock, [this] { return !mCheckRunning; });
    return S_OK;
}

SVRESULT LMidiManager::ResumePolling()
{
    std::lock_guard<std::mutex> lock(mPollMutex);
    if (mPollingRunning)
        return S_FALSE;
    mPollingRunning = true;
    if (mThreader)
        mThreader->SetWaitTime(mOptions.pollIntervalMs);
    if (mGate)
        mGate->Set();
    return S_OK;
}

uint32_t LMidiManager::GetPollWaitTime() const
{
    std::lock_guard<std::mutex> lock(mPollMutex);
    return mThreader ? mThreader->GetWaitTime() : INFINITE;
}

bool LMidiManager::IsPollingRunning() const
{
    std::lock_guard<std::mutex> lock(mPollMutex);
    return mPollingRunning;
}

int32_t LMidiManager::DoWork(RCPtr<LRefCountedObject>& /*userData*/)
{
    mTickCount.fetch_add(1, std::memory_order_acq_rel);
    {
        // Testing mPollingRunning and setting mCheckRunning under one lock leaves no gap:
        // PausePolling either turns polling off before this tick looks, or sees the check and
        // waits for it. The lock is not held during the check itself.
        std::lock_guard<std::mutex> lock(mPollMutex);
        if (!mPollingRunning)
            return 0;
        mCheckRunning = true;
    }
    // No exception may leave this block. It would skip clearing mCheckRunning below, and
    // PausePolling would then wait forever.
    try
    {
        MutexGuard guard(mCheckerLock);
        if (mChecker)
        {
            mChecker->CheckInputDevices();
            mChecker->CheckOutputDevices();
        }
    }
    catch (const std::exception& error)
    {
        ReportThreadProblem(std::string("MIDI presence check failed: ") + error.what());
    }
    catch (...)
    {
        ReportThreadProblem("MIDI presence check failed");
    }
    mCheckCount.fetch_add(1, std::memory_order_acq_rel);
    {
        std::lock_guard<std::mutex> lock(mPollMutex);
        mCheckRunning = false;
    }
    mPollIdle.notify_all();
    return 0;
}

// ---------------------------------------------------------------------------
// Messages

SVRESULT LMidiManager::SendSysEx(Array<signed char>& message, const RCPtr<LMidiRenderPort>& port,
                                 bool connectSent)
{
    // The connect message goes out first, through this same method with connectSent true, which
    // ends the recursion after one level. If it fails, the actual message is not sent.
    if (!connectSent)
    {
        Array<signed char> connect = BuildConnectMessage();
        const SVRESULT result = SendSysEx(connect, port, true);
        if (IsFailedResult(result))
            return result;
    }
    if (!port || !mComm)
        return kMidiResultNoPort;

    const int count = message.GetCount();
    if (count == 0)
        return E_INVALIDARG;
    const uint8_t first = static_cast<uint8_t>(message.GetItem(0));
    // A lone F0 or F7 would be completed below to F0 F7, a message with no content, so it is
    // refused.
    if (count == 1 && (first == Platform::kSysExStart || first == Platform::kSysExEnd))
        return E_FAIL;
    // Missing frame bytes are added to the caller's array: {01, 02} becomes {F0, 01, 02, F7}, and
    // a framed message stays as it is. The casts matter because F0 held in a signed char is
    // negative and would not equal the constant.
    if (first != Platform::kSysExStart)
        message.InsertItem(0, static_cast<signed char>(Platform::kSysExStart));
    if (static_cast<uint8_t>(message.GetItem(static_cast<unsigned>(message.GetCount() - 1))) !=
        Platform::kSysExEnd)
        message.AddItem(static_cast<signed char>(Platform::kSysExEnd));

    // Only 7-bit bytes between F0 and F7 ever go out.
    const signed char* bytes = message.GetData();
    // Skips the first and last byte, which are the frame. A stray F7 in the middle has its top bit
    // set and is refused like any other byte from 80 up.
    for (int i = 1; i + 1 < message.GetCount(); ++i)
    {
        if ((static_cast<uint8_t>(bytes[i]) & 0x80) != 0)
            return E_INVALIDARG;
    }

    PollingPause pause(*this);
    return mComm->SendBytes(port, message);
}

SVRESULT LMidiManager::SendIdentityRequest(const RCPtr<LMidiRenderPort>& port)
{
    if (!port)
        return E_FAIL;
    const SimpleFixedArray<signed char, 6> request = BuildIdentityRequest();
    Array<signed char> message;
    for (int i = 0; i < request.GetCount(); ++i)
        message.AddItem(request.GetItem(static_cast<unsigned>(i)));
    return SendSysEx(message, port, false);
}

SVRESULT LMidiManager::SendRawMessage(const IArray<signed char>& bytes)
{
    // Unlike SendSysEx, this sends the bytes as given, with no connect message, framing or 7-bit
    // check. The output presence is checked anew each time, and the lock is released before
    // sending.
    bool present = false;
    {
        MutexGuard guard(mCheckerLock);
        present = mChecker && mChecker->CheckOutputDevices();
    }
    if (!present || !mComm)
        return kMidiResultNoPort;
    return mComm->SendBytes(mOutputPort, bytes);
}

SVRESULT LMidiManager::UpdateDeviceFirmware(const WideString& /*file*/)
{
    return E_NOTIMPL;
}

// ---------------------------------------------------------------------------
// Transfers

int32_t LMidiManager::TakePresetKind()
{
    return mHost ? mHost->GetCurrentPresetKind() : kPresetKindNone;
}

// Validates a transfer before anything is sent, and returns the kind and range so that the caller
// works with the same values that were checked.
LMidiManager::CheckedTransfer LMidiManager::CheckTransfer(bool needsInput, int32_t slot)
{
    if (!mOutputPort || (needsInput && !mInputPort))
        return {kMidiResultNoPort, kPresetKindNone, {}};
    const int32_t kind = TakePresetKind();
    if (!IsPresetKind(kind))
        return {E_INVALIDARG, kPresetKindNone, {}};
    // The kind's range is relative and is shifted by mFirstParamID. If a kind started at 10 with 5
    // parameters and the first ID were 100, mRange would have to be exactly 110 with count 5; a
    // part of the range is refused too.
    ParamRange expected;
    GetPresetParamRange(kind, expected);
    expected.first += mFirstParamID;
    if (mRange.first != expected.first || mRange.count != expected.count)
        return {E_INVALIDARG, kPresetKindNone, {}};
    // Only user presets have several locations. For the other kinds the slot is not examined, so
    // -1 passes.
    if (kind == kPresetKindUser && (slot < 0 || slot >= Platform::kUserPresetSlotCount))
        return {E_INVALIDARG, kPresetKindNone, {}};
    return {S_OK, kind, expected};
}

// Touches no port itself. The ports change in OpenPorts and ClosePorts, which a connection
// notification can trigger, so callers copy mOutputPort after this call, not before. Callers pause
// polling first.
void LMidiManager::ReopenGonePorts()
{
    MutexGuard guard(mCheckerLock);
    if (mChecker)
    {
        mChecker->CheckInputDevices();
        mChecker->CheckOutputDevices();
    }
}

SVRESULT LMidiManager::SendPresetToDevice(int32_t slot)
{
    const CheckedTransfer transfer = CheckTransfer(false, slot);
    if (IsFailedResult(transfer.result))
        return transfer.result;
    if (!mHost)
        return E_FAIL;

    // Values are read and the dump is built before polling is paused, so a host or build failure
    // returns with nothing sent.
    Array<ParamValue> values;
    SVRESULT result = mHost->GetParamValues(transfer.range.first, transfer.range.count, values);
    if (IsFailedResult(result))
        return result;
    Array<signed char> message;
    result = BuildPresetDump(transfer.kind, slot, mFirstParamID, values, message);
    if (IsFailedResult(result))
        return result;

    PollingPause pause(*this);
    ReopenGonePorts();
    RCPtr<LMidiRenderPort> output = mOutputPort;
    return SendSysEx(message, output, false);
}

SVRESULT LMidiManager::GetPresetFromMidiDevice(int32_t slot)
{
    const CheckedTransfer transfer = CheckTransfer(true, slot);
    if (IsFailedResult(transfer.result))
        return transfer.result;

    PollingPause pause(*this);
    ReopenGonePorts();
    const RCPtr<LMidiRenderPort> output = mOutputPort;
    const Array<signed char> request = BuildPresetRequest(transfer.kind, slot);
    {
        // The expected kind and slot are set with the window closed, so a message captured now
        // cannot be judged against half-updated values.
        std::lock_guard<std::mutex> lock(mReplyLock);
        mAcceptingReply = false;
        mReplyKind = transfer.kind;
        mReplySlot = slot;
        mReplyStoreResult = S_OK;
    }

    ReplyRegistration registration(*this, "SV::LMidiManager::GetPresetFromMidiDevice");
    // The event may still be set from an earlier retrieve, and the handler drops replies while it
    // is. It must therefore be reset before mAcceptingReply opens the window, and the window must
    // be open before the first request goes out.
    mPresetReplyEvent.Reset();
    {
        std::lock_guard<std::mutex> lock(mReplyLock);
        mAcceptingReply = true;
    }

    SVRESULT result = kMidiResultNoReply;
    for (int32_t attempt = 0; attempt < mOptions.requestAttempts; ++attempt)
    {
        // Each attempt sends a fresh copy, because SendSysEx may add frame bytes to the array it
        // is given.
        Array<signed char> message(request);
        if (IsFailedResult(SendSysEx(message, output, false)))
        {
            result = kMidiResultNoPort;
            break;
        }
        // The reply can arrive while SendSysEx is still returning, so the event is tested before
        // waiting. Each attempt waits up to replyWaitMs; after a timeout the request is sent
        // again.
        if (mPresetReplyEvent.TryWait() || mPresetReplyEvent.Wait(mOptions.replyWaitMs) == WAIT_OBJECT_0)
        {
            result = S_OK;
            break;
        }
        result = kMidiResultNoReply;
    }

    // From here on nothing is stored; a reply that was stored meanwhile is
    // the retrieve's outcome.
    const SVRESULT stored = registration.CloseReplies();
    // The event overrides the loop's result. If attempt 1 times out, its reply is stored late and
    // attempt 2 fails to send, result is kMidiResultNoPort, but the preset has arrived and the
    // answer becomes S_OK. A failed store is reported with its own code.
    if (mPresetReplyEvent.TryWait())
        result = IsFailedResult(stored) ? stored : S_OK;
    registration.Unregister();
    return result;
}

bool LMidiManager::IsDeviceFirmwareVersionUseable()
{
    if (!IsConnected())
        return false;
    const RCPtr<LMidiRenderPort> output = mOutputPort;
    ReplyRegistration registration(*this, "SV::LMidiManager::IsDeviceFirmwareVersionUseable");
    mIdentityReplyEvent.Reset();
    bool useable = false;
    for (int32_t attempt = 0; attempt < mOptions.requestAttempts && !useable; ++attempt)
    {
        if (IsFailedResult(SendIdentityRequest(output)))
            continue;
        useable = mIdentityReplyEvent.TryWait() ||
                  mIdentityReplyEvent.Wait(mOptions.replyWaitMs) == WAIT_OBJECT_0 ||
                  mIdentityReplyEvent.TryWait();
    }
    registration.Unregister();
    return useable;
}

SVRESULT LMidiManager::RequestNonPresetParameterFromDevice(const WideString& /*name*/)
{
    if (!IsConnected())
        return E_FAIL;
    PollingPause pause(*this);
    ReplyRegistration registration(*this, "SV::LMidiManager::RequestNonPresetParameterFromDevice");
    mNonPresetReplyEvent.Reset();
    registration.Unregister();
    return S_OK;
}

} // namespace SV
