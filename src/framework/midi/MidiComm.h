// The port layer: MIDI inputs and outputs opened by name, shared between
// their clients, with short and system-exclusive sends and the capture road
// that delivers received messages to subscribers.
//
// LMidiComm lists the system's MIDI devices (through the process-wide MIDI
// backend, platform/midi/MidiBackend.h) under unique names (MidiDeviceNames.h)
// and opens them by name as shared, reference-counted ports:
// LMidiCapturePort for an input, LMidiRenderPort for an output.  Opening the
// same device again hands out the same port object; a port stays open exactly
// as long as some client holds it.
//
// Ownership of ports.  The comm's port lists hold one reference on each open
// port, counted as a self-reference of the port.  When the last client lets a
// port go, the port takes itself out of its list (CanDestroy) and is
// destroyed, which closes its device.  Every release of a port and every open
// takes the comm's ports lock, so a port never leaves the list while another
// thread is about to share it.
//
// Capture.  A capture port's input callback runs on a thread of the backend;
// it only packages bytes (short messages one by one, system-exclusive
// messages joined from their pieces up to kMaxCapturedSysExSize bytes) and
// queues each finished message as a job on the comm's pool of one thread.
// The job posts "NID_MIDI_DATA_CAPTURED" into the posting centre when one is
// set, then delivers it directly (DispatchCaptured) to every receiver
// registered on the comm for that id whose filter accepts it, on the pool
// thread, one message at a time in arrival order.
//
// Sending.  SendBytes and SendBuffer send a short message (first byte a
// status byte other than F0/F7) or a long message (anything else) on a render
// port, from the calling thread.  A long send waits for its completion up to
// the send time-out (10,000 ms unless set otherwise); the backend owns a copy
// of the bytes, so a send whose completion never comes leaves nothing behind
// that it could still read.
#pragma once

#include "framework/objectbase/Array.h"
#include "framework/objectbase/Buffer.h"
#include "framework/objectbase/Iterable.h"
#include "framework/containers/RCPtrArray.h"
#include "framework/containers/StringArray.h"
#include "framework/midi/MidiCaptureData.h"
#include "framework/objectbase/Locks.h"
#include "framework/objectbase/RefCountedObject.h"
#include "framework/objectbase/String.h"
#include "framework/runtime/NotificationCenter.h"
#include "framework/runtime/NotificationDistributor.h"
#include "framework/runtime/ThreadPool.h"
#include "framework/runtime/ThreadWorker.h"
#include "platform/midi/MidiBackend.h"

#include <atomic>
#include <cstdint>
#include <memory>

namespace SV
{

class LMidiComm;
class LMidiCapturePort;
class LMidiRenderPort;

// The default time a long send may take before it counts as failed.
inline constexpr uint32_t kMidiSendTimeoutMs = 10000;
// The largest system-exclusive message a capture port joins; a longer one is
// dropped.
inline constexpr uint32_t kMaxCapturedSysExSize = static_cast<uint32_t>(Platform::kMidiMaxSysExMessageSize);

// The identity of a subscriber as a filter key: the address of the receiver
// its registration on the comm holds.
inline uintptr_t GetMidiClientKey(const LNotificationReceiver* receiver) noexcept
{
    return reinterpret_cast<uintptr_t>(receiver);
}

// ---------------------------------------------------------------------------

class LMidiCommInterface : public LNotificationDistributor
{
public:
    // One subscriber's filter.
    struct MidiFilterEntry
    {
        uintptr_t clientKey = 0;
        RCPtr<LIMidiFilter> filter;
    };

    // Opens (or shares) the input whose listed name is name: 0 with the port
    // in out; E_INVALIDARG when name occurs in two or more listed names and
    // equals none of them; E_FAIL when no port results.  out is emptied
    // first.
    virtual SVRESULT OpenCapturePort(const WideString& name, RCPtr<LMidiCapturePort>& out) = 0;
    // The same for outputs.
    virtual SVRESULT OpenRenderPort(const WideString& name, RCPtr<LMidiRenderPort>& out) = 0;
    // Sends the buffer's bytes (see SendBytes).
    virtual SVRESULT SendBuffer(const RCPtr<LMidiRenderPort>& port, const ConstRCPtr<LIBuffer>& buffer) = 0;
    // Sends bytes on port: E_INVALIDARG for a null port or no bytes; a short
    // message gives its length (GetMidiMessageLength) or E_FAIL; a long
    // message gives its length, or E_FAIL when the backend refused it, it
    // failed, or it did not complete within the send time-out.
    virtual SVRESULT SendBytes(const RCPtr<LMidiRenderPort>& port, const IArray<signed char>& bytes) = 0;
    // The value value points to; 0 for null.
    virtual int32_t ReadValue(const int32_t* value) const;
    // A copy of the stored filter of clientKey, or null.  0.
    virtual SVRESULT GetFilter(uintptr_t clientKey, RCPtr<LIMidiFilter>& out) const;
    // Stores a copy of filter for clientKey (replacing an earlier one); a
    // null filter removes the key's entry.  0.
    virtual SVRESULT SetFilter(uintptr_t clientKey, const RCPtr<LIMidiFilter>& filter);
    // Delivers data to every receiver registered on this comm for
    // "NID_MIDI_DATA_CAPTURED" whose filter accepts it, the last registered
    // first, on the calling thread.  1 when nobody is registered, else 0.
    virtual SVRESULT DispatchCaptured(const RCPtr<LMidiCaptureNotificationData>& data);

    // The centre into which every captured message is also posted; null (the
    // start value) posts nothing.
    void SetPostingCenter(const RCPtr<LNotificationCenter>& center);
    RCPtr<LNotificationCenter> GetPostingCenter() const;

    // Index of clientKey's filter entry, -1 when none.  Call under the filter
    // lock (GetFilter/SetFilter take it).
    int FindFilterEntry(uintptr_t clientKey) const;

protected:
    LMidiCommInterface() = default;
    ~LMidiCommInterface() override = default;

private:
    mutable Mutex mPostingCenterLock;
    RCPtr<LNotificationCenter> mPostingCenter;
    mutable Mutex mFilterLock;
    Array<MidiFilterEntry> mFilters;
};

// ---------------------------------------------------------------------------

struct MidiCommOptions
{
    // Null: the process-wide backend (Platform::GetMidiBackend) at creation.
    std::shared_ptr<Platform::IMidiBackend> backend;
    // How long a long send may take, and how long a send waits for the one
    // before it on the same port.
    uint32_t sendTimeoutMs = kMidiSendTimeoutMs;
};

class LMidiComm : public LMidiCommInterface, public LThreadWorker
{
public:
    // A new comm over the options' backend with a pool of one thread; null
    // when the pool cannot be made.
    static RCPtr<LMidiCommInterface> Create(const MidiCommOptions& options = MidiCommOptions());

    SVRESULT OpenCapturePort(const WideString& name, RCPtr<LMidiCapturePort>& out) override;
    SVRESULT OpenRenderPort(const WideString& name, RCPtr<LMidiRenderPort>& out) override;
    SVRESULT SendBuffer(const RCPtr<LMidiRenderPort>& port, const ConstRCPtr<LIBuffer>& buffer) override;
    SVRESULT SendBytes(const RCPtr<LMidiRenderPort>& port, const IArray<signed char>& bytes) override;

    // Takes the port out of its list (by identity): 0, or E_FAIL when it was
    // not there.  Under the ports lock.
    SVRESULT RemoveCapturePort(const LMidiCapturePort* port);
    SVRESULT RemoveRenderPort(const LMidiRenderPort* port);

    // The unique names of the inputs / outputs in device order: 0, or E_FAIL
    // when the system's list could not be read (the list is then empty).
    SVRESULT EnumerateCaptureDevices(StringArray& names) const;
    SVRESULT EnumerateRenderDevices(StringArray& names) const;

    // The capture job (on the pool thread): posts the data (userData, an
    // LMidiCaptureNotificationData) when a posting centre is set, then
    // DispatchCaptured.  0.
    int32_t DoWork(RCPtr<LRefCountedObject>& userData) override;

    // Queues a finished message for delivery (any thread); dropped when the
    // pool shuts down.
    void QueueCaptured(const RCPtr<LMidiCaptureNotificationData>& data);

    // Stops the pool: queued messages are dropped, a running delivery ends
    // first.  Later captures are dropped.  The owner calls it before it lets
    // the comm go.
    void Shutdown();

    // Drops every registration on the comm, then the base test.
    SVRESULT CanDestroy() override;

    // "LMidiComm".
    WideString ToString() const override;

    const std::shared_ptr<Platform::IMidiBackend>& GetBackend() const noexcept { return mBackend; }
    uint32_t GetSendTimeout() const noexcept { return mSendTimeoutMs; }
    Mutex& GetPortsLock() const noexcept { return mPortsLock; }

    // Open ports in the lists (under the ports lock).
    int GetCapturePortCount() const;
    int GetRenderPortCount() const;

protected:
    ~LMidiComm() override;

private:
    explicit LMidiComm(const MidiCommOptions& options);

    SVRESULT Send(const RCPtr<LMidiRenderPort>& port, const uint8_t* data, uint32_t length);

    std::shared_ptr<Platform::IMidiBackend> mBackend;
    uint32_t mSendTimeoutMs;
    RCPtrArray<LMidiCapturePort, 1, 0> mCapturePorts;
    RCPtrArray<LMidiRenderPort, 1, 0> mRenderPorts;
    RCPtr<LThreadPool> mPool;
    mutable Mutex mPoolLock;
    mutable Mutex mPortsLock;
};

// ---------------------------------------------------------------------------

// One opened MIDI input.  Made and listed by LMidiComm::OpenCapturePort.
class LMidiCapturePort : public virtual LRefCountedObject
{
public:
    // A new, closed port; null for an empty name or a null comm.
    static RCPtr<LMidiCapturePort> Create(const WideString& requestedName, const RCPtr<LMidiComm>& comm);

    // Opens the device that fits the requested name (see the comm): 0, the
    // backend's error code, or 6 (no driver) when no device fits.  Closes the
    // port first.  The input is not started.
    int Open();
    // Starts delivering input: 0 or the backend's code.
    int Start();
    // Stops and closes the input; a message being joined is dropped.
    void Close();
    bool IsOpen() const;
    // 0 while the device behind the open handle is there, else the
    // backend's code.
    int CheckHandle() const;

    const WideString& GetRequestedName() const noexcept { return mRequestedName; }
    // The system's name of the device last examined by Open (the opened one
    // after a successful Open).
    const WideString& GetDeviceName() const noexcept { return mDeviceName; }

    // The input road, on the backend's thread.
    void OnInput(const Platform::MidiInputEvent& event) noexcept;
    void OnShortMessage(uint32_t packed, uint32_t timestamp);
    void OnSysExChunk(const uint8_t* data, uint32_t count, bool complete);
    void OnInputError();

    // Releases under the comm's ports lock.
    int32_t Release() override;
    // Takes the port out of the comm's list and drops that self-reference.
    SVRESULT CanDestroy() override;
    WideString ToString() const override;

protected:
    ~LMidiCapturePort() override;

private:
    LMidiCapturePort(const WideString& requestedName, const RCPtr<LMidiComm>& comm);

    void Queue(const RCPtr<LMidiCaptureNotificationData>& data);

    WideString mRequestedName;
    WideString mDeviceName;
    std::atomic<Platform::MidiHandle> mHandle{Platform::kNoMidiHandle};
    RCPtr<LMidiComm> mComm;
    std::shared_ptr<Platform::IMidiBackend> mBackend;
    // The system-exclusive message being joined (input thread only).
    RCPtr<LMidiCaptureNotificationData> mPending;
};

// One opened MIDI output.  Made and listed by LMidiComm::OpenRenderPort.
class LMidiRenderPort : public virtual LRefCountedObject
{
public:
    static RCPtr<LMidiRenderPort> Create(const WideString& requestedName, const RCPtr<LMidiComm>& comm);

    // As LMidiCapturePort::Open, for outputs.
    int Open();
    void Close();
    bool IsOpen() const;
    int CheckHandle() const;

    const WideString& GetRequestedName() const noexcept { return mRequestedName; }
    const WideString& GetDeviceName() const noexcept { return mDeviceName; }
    // The listed (unique) name of the opened device when it was opened; the
    // key by which the comm shares the port.
    const WideString& GetListedName() const noexcept { return mListedName; }

    // Signalled except while a long message is on its way.
    TrafficLight& GetSendDoneEvent() noexcept { return mSendDone; }
    Platform::MidiHandle GetHandle() const noexcept { return mHandle.load(); }

    int32_t Release() override;
    SVRESULT CanDestroy() override;
    WideString ToString() const override;

protected:
    ~LMidiRenderPort() override;

private:
    LMidiRenderPort(const WideString& requestedName, const RCPtr<LMidiComm>& comm);

    WideString mRequestedName;
    WideString mDeviceName;
    WideString mListedName;
    std::atomic<Platform::MidiHandle> mHandle{Platform::kNoMidiHandle};
    RCPtr<LMidiComm> mComm;
    std::shared_ptr<Platform::IMidiBackend> mBackend;
    TrafficLight mSendDone;
};

} // namespace SV
