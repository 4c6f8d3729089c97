/*
 * Lists MIDI devices, opens them as shared ports, sends bytes out and carries received bytes to
 * subscribers. An open call searches the port list under the ports lock and either hands out a
 * working or reopened port, or makes, opens and lists a new one. Received bytes go from the
 * backend callback through OnShortMessage or OnSysExChunk to QueueCaptured, then to DoWork on the
 * pool thread, which posts and dispatches them. The ports lock is entered again by the thread that
 * already holds it, for instance when an open call drops a port, so it has to be a recursive lock.
 * Filters, the posting centre and the pool pointer each have a lock of their own.
 */
#include "framework/midi/MidiComm.h"

#include "framework/midi/MidiDeviceNames.h"
#include "framework/objectbase/StringOperations.h"
#include "framework/runtime/Notification.h"
#include "framework/runtime/NotificationId.h"
#include "framework/runtime/Thread.h"

#include <exception>
#include <string>
#include <vector>

namespace SV
{

namespace
{
// Priority word of a capture job and priority of the pool's queue thread.
constexpr int32_t kCaptureJobPriority = 0;
constexpr int32_t kPoolQueueThreadPriority = 2;

WideString WideFromUtf8(const std::string& text)
{
    // The size is passed along with the pointer, so the conversion need not search for the
    // terminating zero.
    return WideString(text.c_str(), static_cast<uint32_t>(text.size()));
}

// Fills names with the backend's list converted to wide text; 0, or E_FAIL
// when the backend could not list its devices.
SVRESULT ListDevices(Platform::IMidiBackend& backend, bool inputs, StringArray& names)
{
    // The list is emptied first and then filled with whatever the backend returned, even when the
    // result is E_FAIL. Callers that ignore the result, such as the ports' Open, simply search
    // that list.
    names.SetCount(0);
    std::vector<std::string> list;
    const int result = inputs ? backend.ListInputs(list) : backend.ListOutputs(list);
    for (const std::string& name : list)
        names.AddItem(WideFromUtf8(name));
    return result == Platform::kMidiOk ? S_OK : E_FAIL;
}

// The listed (unique) name of device `index` of names: its name, with
// " (k)" when other devices carry the same name (k counted in device order).
WideString ListedNameOf(const StringArray& names, int index)
{
    // For the devices "A", "B", "A", index 0 gives "A (1)" and index 2 gives "A (2)", while index
    // 1 stays "B" because its total is 1. OpenRenderPort compares this text with the names made by
    // MakeDeviceNamesUnique, so both must number equal names alike or an open output is not found
    // again.
    const WideString& name = names.GetItem(static_cast<unsigned>(index));
    int before = 0;
    int total = 0;
    for (int i = 0; i < names.GetCount(); ++i)
    {
        if (names.GetItem(static_cast<unsigned>(i)) == name)
        {
            ++total;
            if (i < index)
                ++before;
        }
    }
    if (total < 2)
        return name;
    return name + WideString::Format(u" (%d)", before + 1);
}

// Finds the device that fits requestedName in names.  A requested name that
// is one of the listed (unique) names, without regard to case, opens the
// device behind that entry, wherever it stands in the list; otherwise the
// index-th device (by the name's instance suffix) whose name ends with the
// name's base.  So a device whose name merely ends with the requested text
// ("XMIDIOUT4 ...") never wins over the device listed under that very name.
// -1 when none fits; deviceName receives the name of the opened device, or
// of the last device examined.
int FindFittingDevice(const StringArray& names, const WideString& requestedName, WideString& deviceName)
{
    // This pass covers the whole list before any match by ending is tried, which is what gives an
    // exact listed name priority over an earlier device that only ends with the text.
    for (int i = 0; i < names.GetCount(); ++i)
    {
        if (CompareNoCase(ListedNameOf(names, i).GetData(), requestedName.GetData()) == 0)
        {
            deviceName = names.GetItem(static_cast<unsigned>(i));
            return i;
        }
    }

    // The instance counts from 0 among the fitting devices only. With base "OUT", instance 1 and
    // the devices "MIDI OUT", "SYNTH", "USB OUT", index 0 fits as number 0, index 1 is skipped and
    // index 2 is returned.
    WideString base;
    int32_t instance = 0;
    SplitDeviceName(requestedName, base, instance);
    int32_t fitting = 0;
    for (int i = 0; i < names.GetCount(); ++i)
    {
        // Assigned before the test, so after a failed search it holds the last device of the list.
        // With an empty list it keeps its earlier value.
        deviceName = names.GetItem(static_cast<unsigned>(i));
        if (!DeviceNameEndsWith(deviceName, base))
            continue;
        if (fitting == instance)
            return i;
        ++fitting;
    }
    return -1;
}

// The outcome of one long send, shared by the sender and the backend's
// completion (which may come after the sender stopped waiting).
struct SendCompletion
{
    TrafficLight done;
    // Starts as an error, so only a completion that really reported success can make the send
    // succeed.
    std::atomic<int> result{Platform::kMidiErrError};
};
} // namespace

// ---------------------------------------------------------------------------
// LMidiCommInterface

int32_t LMidiCommInterface::ReadValue(const int32_t* value) const
{
    return value != nullptr ? *value : 0;
}

// A linear search is enough to be exact because SetFilter keeps at most one entry for a key. The
// index is valid only while the filter lock stays held, since a removal shifts the entries.
int LMidiCommInterface::FindFilterEntry(uintptr_t clientKey) const
{
    for (int i = 0; i < mFilters.GetCount(); ++i)
    {
        if (mFilters.GetItem(static_cast<unsigned>(i)).clientKey == clientKey)
            return i;
    }
    return -1;
}

SVRESULT LMidiCommInterface::GetFilter(uintptr_t clientKey, RCPtr<LIMidiFilter>& out) const
{
    out = nullptr;
    RCPtr<LIMidiFilter> stored;
    {
        // Only the reference is taken under the lock; the copy is made after it is left. The local
        // reference keeps the filter alive even if SetFilter replaces it in the meantime.
        MutexGuard guard(mFilterLock);
        const int index = FindFilterEntry(clientKey);
        if (index >= 0)
            stored = mFilters.GetItem(static_cast<unsigned>(index)).filter;
    }
    if (stored)
        out = stored->CreateCopyAs<LIMidiFilter>();
    return S_OK;
}

SVRESULT LMidiCommInterface::SetFilter(uintptr_t clientKey, const RCPtr<LIMidiFilter>& filter)
{
    // The copy is made before the lock is taken, so DispatchCaptured on another thread is not held
    // up by it. Later changes to the caller's filter do not reach the stored one.
    RCPtr<LIMidiFilter> copy;
    if (filter)
        copy = filter->CreateCopyAs<LIMidiFilter>();
    // Declared outside the locked block so that a removed filter is let go only after the lock has
    // been left.
    MidiFilterEntry removed;
    {
        MutexGuard guard(mFilterLock);
        const int index = FindFilterEntry(clientKey);
        if (index >= 0)
        {
            if (copy)
                mFilters.GetItem(static_cast<unsigned>(index)).filter = copy;
            else
                mFilters.RemoveItem(static_cast<unsigned>(index), removed);
        }
        else if (copy)
        {
            MidiFilterEntry entry;
            entry.clientKey = clientKey;
            entry.filter = copy;
            mFilters.AddItem(entry);
        }
    }
    return S_OK;
}

void LMidiCommInterface::SetPostingCenter(const RCPtr<LNotificationCenter>& center)
{
    MutexGuard guard(mPostingCenterLock);
    mPostingCenter = center;
}

RCPtr<LNotificationCenter> LMidiCommInterface::GetPostingCenter() const
{
    MutexGuard guard(mPostingCenterLock);
    return mPostingCenter;
}

// Walks the receivers from the highest index down, taking the pool's lock only to fetch each one.
// Filtering and delivery run without that lock, so the set of receivers may change between two
// steps.
SVRESULT LMidiCommInterface::DispatchCaptured(const RCPtr<LMidiCaptureNotificationData>& data)
{
    const NotificationId id = InternNotificationId(NID_MIDI_DATA_CAPTURED);
    const RCPtr<LNotificationClientPool> pool = FindClientPool(id);
    if (!pool)
        return S_FALSE;

    const RCPtr<LNotificationDistributor> sender(this);
    RCPtr<LNotification> notification;
    int index = pool->GetCount() - 1;
    while (index >= 0)
    {
        RCPtr<LNotificationReceiver> receiver;
        {
            MutexGuard guard(pool->GetMutex());
            // The count is read again in each round because receivers may have left since the last
            // one. With index 4 and only 3 receivers remaining, the walk goes on at index 2; with
            // none remaining, index becomes -1 and the loop ends.
            const int count = pool->GetCount();
            if (index >= count)
                index = count - 1;
            if (index < 0)
                break;
            receiver = pool->GetReceiverAt(index);
        }
        if (!receiver)
        {
            --index;
            continue;
        }

        bool deliver = true;
        {
            // Accepts runs with the filter lock held, so SetFilter on another thread waits until
            // the test is over. A receiver without an entry, or a call with null data, skips the
            // test and is delivered to.
            MutexGuard guard(mFilterLock);
            const int entry = FindFilterEntry(GetMidiClientKey(receiver.Get()));
            if (entry >= 0 && data)
            {
                const RCPtr<LIMidiFilter>& filter = mFilters.GetItem(static_cast<unsigned>(entry)).filter;
                if (filter)
                    deliver = filter->Accepts(data->GetBytes(), data->GetCount());
            }
        }
        if (!deliver)
        {
            --index;
            continue;
        }
        // Made only when the first receiver accepts the data, then shared by the receivers after
        // it. A message refused by every filter creates no notification.
        if (!notification)
            notification = LNotification::Create(NID_MIDI_DATA_CAPTURED, RCPtr<LRefCountedObject>(data));
        // DeliverToClient returns the index from which the walk goes on, which need not be the one
        // passed in, so index must be taken from its result and not just decremented.
        index = pool->DeliverToClient(sender, index, notification) - 1;
    }
    return S_OK;
}

// ---------------------------------------------------------------------------
// LMidiComm

LMidiComm::LMidiComm(const MidiCommOptions& options)
    : mBackend(options.backend ? options.backend : Platform::GetMidiBackend()),
      mSendTimeoutMs(options.sendTimeoutMs)
{
}

// Covers a comm whose owner did not call Shutdown; after an explicit call the pool pointer is
// already null and this does nothing.
LMidiComm::~LMidiComm()
{
    Shutdown();
}

RCPtr<LMidiCommInterface> LMidiComm::Create(const MidiCommOptions& options)
{
    RCPtr<LMidiComm> comm(new LMidiComm(options));
    // A single thread is what keeps deliveries one at a time; with more threads two messages could
    // overtake each other.
    RCPtr<LThreadPool> pool = LThreadPool::Create(1, kPoolQueueThreadPriority);
    if (!pool)
        return RCPtr<LMidiCommInterface>();
    pool->SetName(u"LMidiComm");
    {
        MutexGuard guard(comm->mPoolLock);
        comm->mPool = pool;
    }
    return RCPtr<LMidiCommInterface>(comm);
}

void LMidiComm::Shutdown()
{
    // The pointer is moved out under the lock, but the pool is stopped outside it. Otherwise a
    // backend thread in QueueCaptured would block on the pool lock for as long as a running
    // delivery takes. From here on QueueCaptured finds null and drops its data, and a second
    // Shutdown has nothing to do.
    RCPtr<LThreadPool> pool;
    {
        MutexGuard guard(mPoolLock);
        pool = mPool;
        mPool = nullptr;
    }
    if (pool)
        pool->Shutdown();
}

SVRESULT LMidiComm::CanDestroy()
{
    // Registrations go first, so the base class decides about destruction with no clients left on
    // the comm.
    RemoveAllClients();
    return LRefCountedObject::CanDestroy();
}

WideString LMidiComm::ToString() const
{
    return WideString(u"LMidiComm");
}

int LMidiComm::GetCapturePortCount() const
{
    MutexGuard guard(mPortsLock);
    return mCapturePorts.GetCount();
}

int LMidiComm::GetRenderPortCount() const
{
    MutexGuard guard(mPortsLock);
    return mRenderPorts.GetCount();
}

SVRESULT LMidiComm::EnumerateCaptureDevices(StringArray& names) const
{
    StringArray raw;
    const SVRESULT result = ListDevices(*mBackend, true, raw);
    MakeDeviceNamesUnique(raw, names);
    return result;
}

SVRESULT LMidiComm::EnumerateRenderDevices(StringArray& names) const
{
    StringArray raw;
    const SVRESULT result = ListDevices(*mBackend, false, raw);
    MakeDeviceNamesUnique(raw, names);
    return result;
}

// The ports lock is held from the search to the listing of the new port, so two threads asking for
// the same name cannot both open it. Opening and starting the device therefore also happen under
// the lock.
SVRESULT LMidiComm::OpenCapturePort(const WideString& name, RCPtr<LMidiCapturePort>& out)
{
    MutexGuard guard(mPortsLock);
    out = nullptr;

    StringArray list;
    EnumerateCaptureDevices(list);
    int32_t position = -1;
    // Two or more hits make the name ambiguous, and no port is opened. With one hit the open ports
    // are searched first. With none, a new port is tried straight away, and its Open makes the
    // final choice by FindFittingDevice; if that fits nothing, the call ends in E_FAIL.
    const int32_t count = FindDeviceName(list, name, position);
    if (count >= 2)
        return E_INVALIDARG;

    if (count == 1)
    {
        for (int i = 0; i < mCapturePorts.GetCount(); ++i)
        {
            const RCPtr<LMidiCapturePort>& port = mCapturePorts.GetItem(static_cast<unsigned>(i));
            // Inputs are matched by the name they were requested with, without regard to case.
            if (!port || CompareNoCase(port->GetRequestedName().GetData(), name.GetData()) != 0)
                continue;
            // A live handle means the port is already running and can be shared as it is.
            // Otherwise the same object is reopened, so clients that still hold it get their input
            // back too.
            if (port->CheckHandle() == Platform::kMidiOk)
            {
                out = port;
            }
            else if (port->Open() == Platform::kMidiOk)
            {
                // A port reopened after its device went away must deliver
                // input again.
                if (port->Start() == Platform::kMidiOk)
                    out = port;
                else
                    port->Close();
            }
            // Ends the search at the first matching port even when reopening failed, so no second
            // port is made beside the listed one.
            return out ? S_OK : E_FAIL;
        }
    }

    RCPtr<LMidiCapturePort> port = LMidiCapturePort::Create(name, RCPtr<LMidiComm>(this));
    if (!port)
        return E_FAIL;
    if (port->Open() != Platform::kMidiOk)
        return E_FAIL;
    if (mCapturePorts.AddItem(port) < 0)
        return E_FAIL;
    // Marks the reference just taken by the list as the port's own. It must follow AddItem, and it
    // is undone together with the removal, here and in CanDestroy.
    port->AdjustSelfRefCount(+1);
    if (port->Start() != Platform::kMidiOk)
    {
        port->Close();
        // The self-reference leaves before the list's reference it stands
        // for, so that the removal only decrements.
        port->AdjustSelfRefCount(-1);
        RemoveCapturePort(port.Get());
        return E_FAIL;
    }
    out = port;
    return S_OK;
}

SVRESULT LMidiComm::OpenRenderPort(const WideString& name, RCPtr<LMidiRenderPort>& out)
{
    MutexGuard guard(mPortsLock);
    out = nullptr;

    StringArray list;
    EnumerateRenderDevices(list);
    int32_t position = -1;
    const int32_t count = FindDeviceName(list, name, position);
    if (count >= 2)
        return E_INVALIDARG;

    if (count == 1)
    {
        const WideString& listed = list.GetItem(static_cast<unsigned>(position));
        for (int i = 0; i < mRenderPorts.GetCount(); ++i)
        {
            const RCPtr<LMidiRenderPort>& port = mRenderPorts.GetItem(static_cast<unsigned>(i));
            // Outputs are matched by the listed name of the device they opened, not by the
            // requested text. Two requests that differ in wording but lead to the same listed
            // device therefore share one port.
            if (!port || CompareNoCase(port->GetListedName().GetData(), listed.GetData()) != 0)
                continue;
            // Open is reached only when the handle check fails, so a working output that others
            // are sending on is not closed and reopened.
            if (port->CheckHandle() == Platform::kMidiOk || port->Open() == Platform::kMidiOk)
                out = port;
            return out ? S_OK : E_FAIL;
        }
    }

    RCPtr<LMidiRenderPort> port = LMidiRenderPort::Create(name, RCPtr<LMidiComm>(this));
    if (!port)
        return E_FAIL;
    if (port->Open() != Platform::kMidiOk)
        return E_FAIL;
    if (mRenderPorts.AddItem(port) < 0)
        return E_FAIL;
    port->AdjustSelfRefCount(+1);
    out = port;
    return S_OK;
}

// Removing the entry releases the list's reference, and that release enters the ports lock again
// on this thread. Callers must hold their own reference or be inside the port's release, as
// CanDestroy is.
SVRESULT LMidiComm::RemoveCapturePort(const LMidiCapturePort* port)
{
    MutexGuard guard(mPortsLock);
    for (int i = 0; i < mCapturePorts.GetCount(); ++i)
    {
        if (mCapturePorts.GetItem(static_cast<unsigned>(i)).Get() == port)
        {
            mCapturePorts.RemoveItems(static_cast<unsigned>(i), 1);
            return S_OK;
        }
    }
    return E_FAIL;
}

SVRESULT LMidiComm::RemoveRenderPort(const LMidiRenderPort* port)
{
    MutexGuard guard(mPortsLock);
    for (int i = 0; i < mRenderPorts.GetCount(); ++i)
    {
        if (mRenderPorts.GetItem(static_cast<unsigned>(i)).Get() == port)
        {
            mRenderPorts.RemoveItems(static_cast<unsigned>(i), 1);
            return S_OK;
        }
    }
    return E_FAIL;
}

SVRESULT LMidiComm::SendBytes(const RCPtr<LMidiRenderPort>& port, const IArray<signed char>& bytes)
{
    return Send(port, reinterpret_cast<const uint8_t*>(bytes.GetData()),
                static_cast<uint32_t>(bytes.GetCount()));
}

SVRESULT LMidiComm::SendBuffer(const RCPtr<LMidiRenderPort>& port, const ConstRCPtr<LIBuffer>& buffer)
{
    if (!buffer)
        return E_INVALIDARG;
    return Send(port, reinterpret_cast<const uint8_t*>(buffer->GetData()), buffer->GetSize());
}

// Picks the short or the long road by the first byte and returns the number of bytes as a positive
// result. A long send can wait twice, once for the send before it and once for its own completion,
// so with the default time-out it may block for up to 20,000 ms.
SVRESULT LMidiComm::Send(const RCPtr<LMidiRenderPort>& port, const uint8_t* data, uint32_t length)
{
    if (!port || length == 0 || data == nullptr)
        return E_INVALIDARG;

    TrafficLight& sendDone = port->GetSendDoneEvent();
    // Another long message on this port goes first (not tested further).
    sendDone.Wait(mSendTimeoutMs);

    const uint8_t first = data[0];
    // 0x90 takes the short road. 0xF0, 0xF7 and a data byte such as 0x3C go out as a long message
    // with all their bytes.
    if (first >= 0x80 && first != 0xF0 && first != 0xF7)
    {
        const uint32_t size = static_cast<uint32_t>(GetMidiMessageLength(first));
        // The smaller of the two lengths is packed, so a buffer shorter than its message is never
        // read past its end. Only the first message in the buffer is sent on this road.
        const uint32_t packed = Platform::PackShortMessage(data, length < size ? length : size);
        if (mBackend->SendShort(port->GetHandle(), packed) != Platform::kMidiOk)
            return E_FAIL;
        return static_cast<SVRESULT>(size);
    }

    // The completion may come after this call has given up waiting: it
    // touches only the shared record, never the caller's bytes or the port.
    const auto completion = std::make_shared<SendCompletion>();
    // The port is free for the next send again however this one ends.
    struct SendDoneGuard
    {
        TrafficLight& event;
        ~SendDoneGuard() { event.Set(); }
    } guard{sendDone};
    // Closes the port to the next sender. The guard is already in place, so a refused, failed or
    // timed-out send and an exception all open it again.
    sendDone.Reset();
    const int sent = mBackend->SendLong(port->GetHandle(), data, length,
                                        [completion](int result)
                                        {
                                            // The result is stored before the signal, so a sender
                                            // woken by the signal reads the final value.
                                            completion->result.store(result, std::memory_order_release);
                                            completion->done.Set();
                                        });
    // A refused send ends here without waiting, since no completion needs to be expected for it.
    // The result is read only after the signal has come; a time-out gives E_FAIL whatever arrives
    // later.
    if (sent == Platform::kMidiOk && completion->done.Wait(mSendTimeoutMs) == WAIT_OBJECT_0 &&
        completion->result.load(std::memory_order_acquire) == Platform::kMidiOk)
    {
        return static_cast<SVRESULT>(length);
    }
    return E_FAIL;
}

void LMidiComm::QueueCaptured(const RCPtr<LMidiCaptureNotificationData>& data)
{
    RCPtr<LThreadPool> pool;
    {
        MutexGuard guard(mPoolLock);
        // The local reference keeps the pool object alive if Shutdown clears the member between
        // this block and AddJob. The job in turn carries a reference to the comm as its worker.
        pool = mPool;
    }
    if (pool && data)
        pool->AddJob(RCPtr<LThreadWorker>(this), RCPtr<LRefCountedObject>(data), kCaptureJobPriority);
}

int32_t LMidiComm::DoWork(RCPtr<LRefCountedObject>& userData)
{
    // User data of another type, or null, ends the job with nothing posted or delivered.
    const RCPtr<LMidiCaptureNotificationData> data = DynamicCastRCPtr<LMidiCaptureNotificationData>(userData);
    if (!data)
        return 0;
    const RCPtr<LNotificationCenter> center = GetPostingCenter();
    if (center)
    {
        const RCPtr<LNotification> notification =
            LNotification::Create(NID_MIDI_DATA_CAPTURED, RCPtr<LRefCountedObject>(data));
        if (notification)
            center->Post(notification);
    }
    DispatchCaptured(data);
    return 0;
}

// ---------------------------------------------------------------------------
// Ports: releases and removal

namespace
{
// Runs a port's release under its comm's ports lock, holding the comm until
// the lock is left (the release may destroy the port and with it the port's
// reference on the comm).
template <class Port> int32_t ReleaseUnderPortsLock(Port* port, LMidiComm* comm)
{
    if (comm == nullptr)
        return port->LRefCountedObject::Release();
    // Must be declared before the guard: locals are destroyed in reverse order, so the lock is
    // left while the comm that owns it still exists.
    const RCPtr<LMidiComm> keep(comm);
    MutexGuard guard(comm->GetPortsLock());
    return port->LRefCountedObject::Release();
}
} // namespace

// ---------------------------------------------------------------------------
// LMidiCapturePort

LMidiCapturePort::LMidiCapturePort(const WideString& requestedName, const RCPtr<LMidiComm>& comm)
    : mRequestedName(requestedName), mComm(comm), mBackend(comm->GetBackend())
{
}

// The input callback holds a plain pointer to the port, so the device has to be closed before the
// members go away.
LMidiCapturePort::~LMidiCapturePort()
{
    Close();
}

RCPtr<LMidiCapturePort> LMidiCapturePort::Create(const WideString& requestedName,
                                                 const RCPtr<LMidiComm>& comm)
{
    if (requestedName.IsEmpty() || !comm)
        return RCPtr<LMidiCapturePort>();
    return RCPtr<LMidiCapturePort>(new LMidiCapturePort(requestedName, comm));
}

// The index handed to the backend comes from a list read just before, so a reopen finds the device
// at its present position. The handle is stored only after success; on every failure the port
// stays closed.
int LMidiCapturePort::Open()
{
    Close();
    StringArray names;
    ListDevices(*mBackend, true, names);
    const int device = FindFittingDevice(names, mRequestedName, mDeviceName);
    if (device < 0)
        return Platform::kMidiErrNoDriver;
    Platform::MidiHandle handle = Platform::kNoMidiHandle;
    const int result = mBackend->OpenInput(
        static_cast<std::size_t>(device), [this](const Platform::MidiInputEvent& event) { OnInput(event); },
        handle);
    if (result != Platform::kMidiOk)
    {
        // A failed open may still have set a handle, which nobody else knows of, so it is closed
        // here.
        if (handle != Platform::kNoMidiHandle)
            mBackend->CloseInput(handle);
        return result;
    }
    mHandle = handle;
    return Platform::kMidiOk;
}

int LMidiCapturePort::Start()
{
    if (mHandle == Platform::kNoMidiHandle)
        return Platform::kMidiErrInvalidHandle;
    return mBackend->StartInput(mHandle);
}

void LMidiCapturePort::Close()
{
    // Makes a repeated call harmless; Open and the destructor call Close without asking whether
    // the port is open.
    if (mHandle == Platform::kNoMidiHandle)
        return;
    const Platform::MidiHandle handle = mHandle;
    mBackend->StopInput(handle);
    // No callback runs after this has returned, so the message being joined
    // can be dropped here.
    mBackend->CloseInput(handle);
    mHandle = Platform::kNoMidiHandle;
    mPending = nullptr;
}

bool LMidiCapturePort::IsOpen() const
{
    return mHandle != Platform::kNoMidiHandle;
}

int LMidiCapturePort::CheckHandle() const
{
    if (mHandle == Platform::kNoMidiHandle)
        return Platform::kMidiErrInvalidHandle;
    return mBackend->CheckInput(mHandle, nullptr);
}

// Runs on a thread of the backend and is noexcept, so an exception that left it would end the
// process. Both handlers therefore drop the message being joined and only report the problem.
void LMidiCapturePort::OnInput(const Platform::MidiInputEvent& event) noexcept
{
    try
    {
        switch (event.type)
        {
        case Platform::MidiInputType::Short:
            OnShortMessage(event.packed, event.timestamp);
            break;
        case Platform::MidiInputType::SysEx:
            // Tested on the full size before it is narrowed to 32 bits, so a huge value cannot
            // shrink into an acceptable one.
            if (event.size > kMaxCapturedSysExSize)
            {
                OnInputError();
                break;
            }
            OnSysExChunk(event.data, static_cast<uint32_t>(event.size), event.complete);
            break;
        case Platform::MidiInputType::SysExError:
            OnInputError();
            break;
        }
    }
    catch (const std::exception& error)
    {
        mPending = nullptr;
        ReportThreadProblem(std::string("MIDI input dropped: ") + error.what());
    }
    catch (...)
    {
        mPending = nullptr;
        ReportThreadProblem("MIDI input dropped");
    }
}

void LMidiCapturePort::OnShortMessage(uint32_t packed, uint32_t timestamp)
{
    // The status byte is the lowest byte of packed and the data bytes follow upwards. For
    // 0x00643C90 the high nibble is 9, so size is 3 and the bytes are 90 3C 64. For 0x000005C0
    // size is 2 and the bytes are C0 05.
    const uint8_t first = static_cast<uint8_t>(packed & 0xFF);
    uint32_t size = 1;
    switch (first >> 4)
    {
    case 0x8:
    case 0x9:
    case 0xA:
    case 0xB:
    case 0xE:
        size = 3;
        break;
    case 0xC:
    case 0xD:
        size = 2;
        break;
    default:
        size = 1;
        break;
    }
    const uint8_t bytes[3] = {first, static_cast<uint8_t>((packed >> 8) & 0xFF),
                              static_cast<uint8_t>((packed >> 16) & 0xFF)};
    RCPtr<LMidiCaptureNotificationData> data =
        LMidiCaptureNotificationData::Create(mRequestedName, size, this);
    data->SetTimestamp(timestamp);
    if (data->AppendBytes(bytes, size) == S_OK)
        Queue(data);
}

// Joins the pieces of one message in mPending. The pieces F0 01 02 and 03 F7, the second marked
// complete, become a single queued message of five bytes.
void LMidiCapturePort::OnSysExChunk(const uint8_t* data, uint32_t count, bool complete)
{
    if (data == nullptr || count == 0)
        return;

    // A piece that begins with F0 starts a new message: whatever was being
    // joined lost its end.
    if (data[0] == 0xF0)
        mPending = nullptr;
    if (!mPending)
    {
        // Only the start of a message can begin one; the rest of a message
        // that was dropped is dropped too.
        if (data[0] != 0xF0)
            return;
        mPending = LMidiCaptureNotificationData::Create(mRequestedName, count, this);
    }
    // Comparing with the room left, and not adding the two counts, avoids unsigned overflow; the
    // joined size never exceeds the limit, so the subtraction cannot wrap. After a drop mPending
    // is null, and further pieces are ignored until one begins with F0.
    if (count > kMaxCapturedSysExSize - mPending->GetCount() || mPending->AppendBytes(data, count) != S_OK)
    {
        mPending = nullptr;
        return;
    }
    if (complete)
    {
        // mPending is cleared before queueing, so the next piece cannot be appended to a message
        // already on its way to the pool thread.
        RCPtr<LMidiCaptureNotificationData> finished = mPending;
        mPending = nullptr;
        Queue(finished);
    }
}

void LMidiCapturePort::OnInputError()
{
    // Bytes were lost: the message being joined cannot be trusted.
    mPending = nullptr;
}

void LMidiCapturePort::Queue(const RCPtr<LMidiCaptureNotificationData>& data)
{
    if (mComm)
        mComm->QueueCaptured(data);
}

int32_t LMidiCapturePort::Release()
{
    return ReleaseUnderPortsLock(this, mComm.Get());
}

// The self count is lowered first, so that the list's release during the removal is a plain
// decrement. A port that never got into the list, for example because its Open failed, has no such
// reference, and the count is put back.
SVRESULT LMidiCapturePort::CanDestroy()
{
    if (mComm)
    {
        MutexGuard guard(mComm->GetPortsLock());
        AdjustSelfRefCount(-1);
        if (mComm->RemoveCapturePort(this) != S_OK)
            AdjustSelfRefCount(+1);
    }
    return LRefCountedObject::CanDestroy();
}

WideString LMidiCapturePort::ToString() const
{
    return WideString(u"LMidiCapturePort ") + mRequestedName;
}

// ---------------------------------------------------------------------------
// LMidiRenderPort

LMidiRenderPort::LMidiRenderPort(const WideString& requestedName, const RCPtr<LMidiComm>& comm)
    : mRequestedName(requestedName), mComm(comm), mBackend(comm->GetBackend())
{
    // Signalled from the start; otherwise the first send on the port would wait for the whole
    // time-out.
    mSendDone.Set();
}

LMidiRenderPort::~LMidiRenderPort()
{
    Close();
}

RCPtr<LMidiRenderPort> LMidiRenderPort::Create(const WideString& requestedName, const RCPtr<LMidiComm>& comm)
{
    if (requestedName.IsEmpty() || !comm)
        return RCPtr<LMidiRenderPort>();
    return RCPtr<LMidiRenderPort>(new LMidiRenderPort(requestedName, comm));
}

// Works like the capture side, but there is no start step: an opened output can be sent on at
// once.
int LMidiRenderPort::Open()
{
    Close();
    StringArray names;
    ListDevices(*mBackend, false, names);
    const int device = FindFittingDevice(names, mRequestedName, mDeviceName);
    if (device < 0)
        return Platform::kMidiErrNoDriver;
    Platform::MidiHandle handle = Platform::kNoMidiHandle;
    const int result = mBackend->OpenOutput(static_cast<std::size_t>(device), handle);
    if (result != Platform::kMidiOk)
    {
        if (handle != Platform::kNoMidiHandle)
            mBackend->CloseOutput(handle);
        return result;
    }
    mHandle = handle;
    // Set only after a successful open and left alone by Close. This lets OpenRenderPort still
    // find a port whose device went away and try to reopen it.
    mListedName = ListedNameOf(names, device);
    return Platform::kMidiOk;
}

void LMidiRenderPort::Close()
{
    if (mHandle == Platform::kNoMidiHandle)
        return;
    // Sends still waiting are cancelled; their completions touch only their
    // own records.
    mBackend->CloseOutput(mHandle);
    mHandle = Platform::kNoMidiHandle;
}

bool LMidiRenderPort::IsOpen() const
{
    return mHandle != Platform::kNoMidiHandle;
}

int LMidiRenderPort::CheckHandle() const
{
    // A closed port is answered here without asking the backend, which makes OpenRenderPort go on
    // to Open.
    if (mHandle == Platform::kNoMidiHandle)
        return Platform::kMidiErrInvalidHandle;
    return mBackend->CheckOutput(mHandle, nullptr);
}

int32_t LMidiRenderPort::Release()
{
    return ReleaseUnderPortsLock(this, mComm.Get());
}

// The same order as for capture ports: self count down, list entry out, and count back up if the
// port was not listed.
SVRESULT LMidiRenderPort::CanDestroy()
{
    if (mComm)
    {
        MutexGuard guard(mComm->GetPortsLock());
        AdjustSelfRefCount(-1);
        if (mComm->RemoveRenderPort(this) != S_OK)
            AdjustSelfRefCount(+1);
    }
    return LRefCountedObject::CanDestroy();
}

WideString LMidiRenderPort::ToString() const
{
    return WideString(u"LMidiRenderPort ") + mRequestedName;
}

} // namespace SV
