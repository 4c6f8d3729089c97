// LMidiManager: the editor's link to the keyboard.
//
// The application creates one at start-up (LMidiManager::Create) and keeps it
// for the life of the process.  The manager owns the port layer
// (LMidiComm), opens the keyboard's input "MIDIIN4 (Velunar Pro 49)" and
// output "MIDIOUT4 (Velunar Pro 49)", watches their presence on a polling
// thread of its own, reopens its ports when the input comes or goes, and
// sends and retrieves presets with the protocol of PresetSysEx.h, each
// message preceded by the connect message.
//
// Threads.
//   - The user-interface thread runs every operation of the class (and
//     OnInputConnectionStatusChanged, delivered by the idle pump).  Sends and
//     retrieves block it until they return.
//   - The polling thread (an LEventGatedThreader) runs DoWork: every
//     poll interval (500 ms) while polling runs, it checks that the two ports
//     are present; changes are posted to the default notification centre.
//   - The comm's pool thread runs OnMidiDataCaptured while a retrieve waits:
//     it checks the reply and stores it through the host's engine.
//
// Polling is stopped after Create; the device view starts it with
// ResumePolling once it is initialised.  PausePolling stops it and returns
// only when no check is running; a check that the poll interval starts after
// that sees that polling is off and does nothing.  Every port change and
// every system-exclusive send pauses polling for its duration (a retrieve for
// its whole length) and resumes it afterwards, also when an exception leaves
// the operation.
//
// The editor kind is taken from the host on the calling thread when a
// transfer starts; range, kind and slot are checked before anything is sent.
// Results: a send gives the dump's length (>= 0) on success; a retrieve
// gives 0 when the reply was stored, -1 without both ports or when a request
// could not be sent, -3 when no valid reply came.  Any negative result is a
// failure.
#pragma once

#include "editor/midi/MidiManagerHost.h"
#include "editor/midi/PresetSysEx.h"
#include "editor/midi/TableNotificationClient.h"
#include "framework/midi/MidiComm.h"
#include "framework/midi/MidiDeviceStatusChecker.h"
#include "framework/objectbase/Array.h"
#include "framework/objectbase/Locks.h"
#include "framework/objectbase/ParamRecords.h"
#include "framework/objectbase/String.h"
#include "framework/runtime/EventGatedThreader.h"
#include "framework/runtime/NotificationClient.h"
#include "framework/runtime/NotificationDistributor.h"
#include "framework/runtime/NotificationHandler.h"
#include "framework/runtime/ThreadWorker.h"

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <mutex>

namespace SV
{

// Results of the transfers besides the framework's codes.
inline constexpr SVRESULT kMidiResultNoPort = -1;
inline constexpr SVRESULT kMidiResultFirmware = -2;
inline constexpr SVRESULT kMidiResultNoReply = -3;

// The timings of the manager; the program uses the defaults, tests shorten
// them.
struct MidiManagerOptions
{
    // Time between two presence checks while polling runs.
    uint32_t pollIntervalMs = 500;
    // Wait for a reply after each request of a retrieve.
    uint32_t replyWaitMs = 500;
    // Requests of a retrieve (and of the firmware check) before it gives up.
    int32_t requestAttempts = 10;
    // The port layer: its backend and its send time-out (10,000 ms).
    MidiCommOptions comm;
};

class LMidiManager : public TTableNotificationClient<LMidiManager>, public LThreadWorker
{
public:
    // A new manager on which Start has run.  host gives the engine and the
    // editor kind (may be null: then no transfer is possible).
    static RCPtr<LMidiManager> Create(const RCPtr<IMidiManagerHost>& host,
                                      const MidiManagerOptions& options = MidiManagerOptions());

    // --- Transfers -------------------------------------------------------------

    // Sends the parameter range's values as one dump (the user preset into
    // slot 0..16): the dump's length on success; -1 without output port;
    // E_INVALIDARG for kind -1, a range that is not the kind's, a slot outside
    // 0..16, or a value that is not a byte buffer of its parameter's length
    // with 7-bit bytes; E_NOTIMPL for a list value, E_FAIL for another type
    // or a wrong count of values; a negative code when a message failed.
    // Nothing is sent when a check fails.
    virtual SVRESULT SendPresetToDevice(int32_t slot);

    // Requests the kind's dump (the user preset of slot 0..16) up to the
    // request count, waiting the reply wait after each, and stores the
    // reply's values through the engine: 0 when stored; -1 without both ports
    // or when a request could not be sent; -3 without a valid reply; the
    // checks of SendPresetToDevice give E_INVALIDARG.  When it returns, no
    // reply is stored any more.  Throws "Failed Result" when the reply
    // handler cannot be registered or unregistered (polling is resumed
    // first).
    virtual SVRESULT GetPresetFromMidiDevice(int32_t slot);

    // 0 when connected, else -1; the arguments play no part.
    virtual SVRESULT CheckDevice(const WideString& name, int32_t argument);
    // 0 when connected, else E_FAIL; sends nothing.
    virtual SVRESULT RequestNonPresetParameterFromDevice(const WideString& name);
    // -1 unless every watched output is present; else the bytes as they
    // stand on the output port (no connect message, no framing, no pause).
    virtual SVRESULT SendRawMessage(const IArray<signed char>& bytes);
    // Builds the members (called by Create).
    virtual SVRESULT Start();
    // False unless connected and an identity reply was recognised (nothing
    // recognises one, so false after the requests).
    virtual bool IsDeviceFirmwareVersionUseable();
    // Not supported: E_NOTIMPL.
    virtual SVRESULT UpdateDeviceFirmware(const WideString& file);
    // Both ports held.
    virtual bool IsConnected() const;
    // 1 when both ports are held already; else 0 when both are held
    // afterwards, E_FAIL otherwise (a port that opened stays held).
    virtual SVRESULT OpenPorts();
    // Releases both ports; 0.
    virtual SVRESULT ClosePorts();
    virtual RCPtr<LMidiCommInterface> GetMidiComm() const;
    // The name the port was opened under when connected, else empty.
    virtual WideString GetInputPortName() const;
    virtual WideString GetOutputPortName() const;
    // The block the next transfer covers ({0, 3880} user preset, {3880,
    // 5130} DAW preset, {9010, 12} global settings), stored as given.
    virtual void SetParameterRange(const ParamRange& range);
    // The identity request F0 7E 7F 06 01 F7 after the connect message:
    // E_FAIL for a null port, else SendSysEx's result.
    virtual SVRESULT SendIdentityRequest(const RCPtr<LMidiRenderPort>& port);

    // --- Messages and polling -------------------------------------------------

    // Sends the connect message first unless connectSent, then message
    // framed with F0 and F7 (added where missing; changed in place): the
    // bytes sent, or the failure.  -1 without port or comm; E_FAIL for a lone
    // F0 or F7; E_INVALIDARG for an empty message or a byte with the top bit
    // between F0 and F7.  Pauses polling around each send.
    SVRESULT SendSysEx(Array<signed char>& message, const RCPtr<LMidiRenderPort>& port, bool connectSent);

    // 1 when polling was not running; else 0 once no check runs any more.
    SVRESULT PausePolling();
    // 1 when polling was running; else 0: polling runs, a check starts at
    // once and then every poll interval.
    SVRESULT ResumePolling();
    bool IsPollingRunning() const;

    // One polling tick (polling thread).  0.
    int32_t DoWork(RCPtr<LRefCountedObject>& userData) override;

    // Handlers.
    int OnInputConnectionStatusChanged(const RCPtr<LNotificationDistributor>& sender,
                                       const RCPtr<LNotification>& notification);
    int OnMidiDataCaptured(const RCPtr<LNotificationDistributor>& sender,
                           const RCPtr<LNotification>& notification);

    // The handler table answers while notifications are enabled.
    bool AcceptsNotifications() const noexcept
    {
        return mNotificationsEnabled.load(std::memory_order_acquire);
    }

    // Drops the registrations and stops the polling thread.
    SVRESULT CanDestroy() override;
    WideString ToString() const override;

    // --- For diagnostics and tests ---------------------------------------------

    ParamRange GetParameterRange() const;
    // Polling ticks so far (each wake of the polling thread).
    uint32_t GetPollTickCount() const noexcept { return mTickCount.load(std::memory_order_acquire); }
    // Presence checks that ran so far.
    uint32_t GetPollCheckCount() const noexcept { return mCheckCount.load(std::memory_order_acquire); }
    const MidiManagerOptions& GetOptions() const noexcept { return mOptions; }
    // The polling thread's wait between two ticks: the poll interval while
    // polling runs, INFINITE while it is stopped (or without a thread).
    uint32_t GetPollWaitTime() const;
    RCPtr<LMidiCapturePort> GetInputPort() const { return mInputPort; }
    RCPtr<LMidiRenderPort> GetOutputPort() const { return mOutputPort; }

protected:
    LMidiManager(const RCPtr<IMidiManagerHost>& host, const MidiManagerOptions& options);
    ~LMidiManager() override;

private:
    class PollingPause;
    class ReplyRegistration;

    // What the checks of a transfer found: the failure that stops it, or
    // S_OK with the transfer's page kind and range.
    struct CheckedTransfer
    {
        SVRESULT result = S_OK;
        int32_t kind = kPresetKindNone;
        ParamRange range;
    };
    // The checks shared by both transfers: the ports (the output, and the
    // input when needsInput; kMidiResultNoPort without), then the current
    // page's kind, its range and the slot.
    CheckedTransfer CheckTransfer(bool needsInput, int32_t slot);
    // Checks the watched ports the way a poll does, which opens afresh the
    // held ports whose handles died (the keyboard came back after an unplug,
    // a USB drop or a resume), so that a transfer does not wait for a poll.
    void ReopenGonePorts();
    // Registers / unregisters OnMidiDataCaptured on the comm; throws "Failed
    // Result" naming function on failure.
    void RegisterReplyHandler(const char* function);
    SVRESULT UnregisterReplyHandler();
    // Stores a valid reply's values (pool thread, under the reply lock).
    SVRESULT StoreReply(const uint8_t* bytes, uint32_t count);
    int32_t TakePresetKind();

    MidiManagerOptions mOptions;
    RCPtr<IMidiManagerHost> mHost;
    // The handler table (its lock: the pool thread dispatches while the
    // user interface thread registers and removes) is the base's.
    RCPtr<LMidiCommInterface> mComm;

    TrafficLight mPresetReplyEvent;
    TrafficLight mNonPresetReplyEvent;
    TrafficLight mIdentityReplyEvent;

    RCPtr<LMidiRenderPort> mOutputPort;
    RCPtr<LMidiCapturePort> mInputPort;
    WideString mInputPortName;
    WideString mOutputPortName;
    StringArray mInputPortNames;
    StringArray mOutputPortNames;

    RCPtr<LMidiDeviceStatusChecker> mChecker;
    // Serialises the checker's tests (polling thread and raw sends).
    Mutex mCheckerLock;
    RCPtr<LEventGatedThreader> mThreader;
    RCPtr<LEvent> mGate;

    // Polling state, under mPollMutex.
    mutable std::mutex mPollMutex;
    std::condition_variable mPollIdle;
    bool mPollingRunning = false;
    bool mCheckRunning = false;
    std::atomic<uint32_t> mTickCount{0};
    std::atomic<uint32_t> mCheckCount{0};

    std::atomic<bool> mNotificationsEnabled{false};

    ParamRange mRange;
    int32_t mFirstParamID = 0;

    // The retrieve in progress, under mReplyLock: what the handler may
    // accept, and what it stored.
    std::mutex mReplyLock;
    bool mAcceptingReply = false;
    int32_t mReplyKind = kPresetKindNone;
    int32_t mReplySlot = 0;
    SVRESULT mReplyStoreResult = S_OK;
};

} // namespace SV
