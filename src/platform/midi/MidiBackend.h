// The MIDI backend: the small interface through which the program reaches the
// system's MIDI ports.  It is shaped like the Windows multimedia MIDI calls the
// port layer was written against: device lists in device order, ports opened
// by their index in that list, an input callback that receives short messages
// and system-exclusive data, short and long sends, and a completion for every
// long send.
//
// Implementations:
//   - AlsaMidiBackend (platform/midi/AlsaMidiBackend.h): the ALSA sequencer,
//     for real keyboards.  The process-wide default.
//   - LoopbackMidiBackend (platform/midi/LoopbackMidiBackend.h): in-process
//     ports whose far end is an EmulatedKeyboard; used by the tests.
//
// Contract shared by every implementation
// ---------------------------------------
// Results are small ints with the winmm values (kMidiOk, kMidiErr...).  No
// operation throws; a backend that cannot reach the system (no sequencer)
// lists no ports and refuses every open with kMidiErrNoDriver.
//
// Device lists.  ListInputs / ListOutputs fill the names of the ports in
// device order: index i of the list is the index OpenInput / OpenOutput take.
// Names are UTF-8; two devices may carry the same name (telling them apart is
// the caller's business, e.g. with " (1)", " (2)").  The lists are read live
// each time; GetDevicesGeneration changes whenever a port appears or goes away
// (it may also change without a visible difference), so a poller can tell
// whether the indices it holds may be stale.
//
// Handles.  An open returns a MidiHandle (never kNoMidiHandle); inputs and
// outputs share one handle space and a handle is never reused by the same
// backend.  A handle stays valid until it is closed, also after its device was
// unplugged: then CheckInput / CheckOutput answer kMidiErrNoDevice, sends fail
// with kMidiErrNoDevice and no more input arrives.  Close it to free it.
// Opening the same device twice is allowed and gives two handles.
//
// Input.  OpenInput opens the port stopped: nothing is delivered until
// StartInput.  StopInput stops delivery and drops a system-exclusive message
// in progress; StartInput may start it again.  The callback runs on a thread
// of the backend, never on two threads at once for one handle, and never after
// StopInput or CloseInput of that handle has returned.  The callback must not
// stop or close its own handle (a backend may wait for it) and must not throw:
// an exception that escapes it is caught at the boundary and reported
// (ReportThreadProblem), never propagated.
//
//   Short:  a channel or system message other than system exclusive, 1 to 3
//           bytes (data/size), also packed into `packed` (first byte lowest,
//           unused bytes 0), with `timestamp` in milliseconds since
//           StartInput.
//   SysEx:  a piece of a system-exclusive message, at most
//           kMidiMaxSysExMessageSize bytes.  The first piece of a message
//           begins with F0; `complete` is true on the piece that ends the
//           message (normally the piece whose last byte is F7).  A backend
//           may deliver a whole message in one piece (the ALSA backend does,
//           after joining the sequencer's pieces) or in several pieces of at
//           most kMidiInputPieceSize bytes (like the 256-byte input buffers
//           of winmm; the loopback backend does).  The bytes are valid only
//           during the call.
//   SysExError:  bytes were lost (an input overrun, an over-long message, a
//           message broken off by a status byte).  No data.  The message in
//           progress is incomplete and should be dropped; the next piece
//           that begins with F0 starts a new one.
//
// Output.  SendShort sends one short message packed as above; its length
// follows from the status byte (ShortMessageLength); a data byte or F0/F7 as
// status is refused with kMidiErrInvalidParam.  SendLong sends
// any bytes (normally one whole system-exclusive message, F0 to F7): the
// backend copies them before SendLong returns, so the caller may free or
// reuse its buffer at once, whatever happens later.  When SendLong returns
// kMidiOk, `done` is called exactly once, on a backend thread or on the
// sending thread before SendLong returns (so never call SendLong while
// holding a lock that `done` takes), with kMidiOk when the backend no longer needs
// the bytes and has handed them all to the device, or an error
// (kMidiErrNoDevice after an unplug, kMidiErrCancelled when the handle was
// closed first, kMidiErrError).  When SendLong returns an error, `done` is
// never called.  Long sends on one handle go out one after the other in the
// order given.  CloseOutput cancels the sends still waiting (their `done`
// receives kMidiErrCancelled before CloseOutput returns) and no `done` of that
// handle runs after CloseOutput has returned.  A send whose completion never
// comes (a stuck device) is therefore always finished by the close.  `done`
// must not throw (caught and reported like the input callback) and must not
// close its own handle.
//
// Threads.  Every operation may be called from any thread; calls are
// serialised inside the backend as needed.
//
// Selection.  GetMidiBackend returns the process-wide backend: the one last
// given to SetMidiBackend, else the ALSA backend (made on first use).  Tests
// install a LoopbackMidiBackend with SetMidiBackend and restore the default
// with SetMidiBackend(nullptr).  Whoever took a backend keeps it alive through
// its shared_ptr even after another one has been installed.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace SV::Platform
{

// Results (the values of the winmm codes with the same meaning).
inline constexpr int kMidiOk = 0;
inline constexpr int kMidiErrError = 1;            // unspecified failure
inline constexpr int kMidiErrBadDeviceId = 2;      // index not in the device list
inline constexpr int kMidiErrInvalidHandle = 5;    // not an open handle of this backend (or wrong direction)
inline constexpr int kMidiErrNoDriver = 6;         // no MIDI system (no sequencer)
inline constexpr int kMidiErrNoMemory = 7;
inline constexpr int kMidiErrInvalidParam = 11;    // null data, empty message, bad status byte
inline constexpr int kMidiErrNotReady = 67;        // the device is busy
inline constexpr int kMidiErrNoDevice = 68;        // the device behind the handle has gone
inline constexpr int kMidiErrCancelled = 69;       // (completion only) the handle was closed before the send ended

// Input delivery granularity of a piece-wise backend, and the largest
// system-exclusive message a backend joins; longer ones are dropped with a
// SysExError.
inline constexpr std::size_t kMidiInputPieceSize = 256;
inline constexpr std::size_t kMidiMaxSysExMessageSize = 65536;

using MidiHandle = std::uint32_t;
inline constexpr MidiHandle kNoMidiHandle = 0;

enum class MidiInputType : std::uint8_t
{
    Short,
    SysEx,
    SysExError,
};

struct MidiInputEvent
{
    MidiInputType type = MidiInputType::Short;
    const std::uint8_t* data = nullptr; // valid during the call only
    std::size_t size = 0;
    std::uint32_t packed = 0;           // Short only: first byte lowest
    bool complete = false;              // SysEx only: this piece ends the message
    std::uint32_t timestamp = 0;        // milliseconds since StartInput
};

// Called on a backend thread; see the contract above.
using MidiInputCallback = std::function<void(const MidiInputEvent& event)>;
// Called once per accepted long send with its outcome.
using MidiSendDone = std::function<void(int result)>;

// Length in bytes of a short message by its status byte: 3 for 80-BF, E0-EF
// and F2; 2 for C0-DF, F1 and F3; 1 for every other value (data bytes, F4-FF,
// and also F0/F7, which are not short messages).
std::size_t ShortMessageLength(std::uint8_t status);

// Packs up to three bytes, first byte lowest, unused bytes 0.
std::uint32_t PackShortMessage(const std::uint8_t* bytes, std::size_t count);

// For backends: calls a send completion (if any) with result; an exception
// that escapes it is reported as "<backend> MIDI: an exception escaped a send
// completion", never propagated.
void CallMidiSendDone(const MidiSendDone& done, int result, const char* backend);
// For backends' SendShort: unpacks a message into bytes and returns its
// length, or 0 when its status byte cannot start one (a data byte, F0, F7).
std::size_t UnpackShortMessageToSend(std::uint32_t packed, std::uint8_t (&bytes)[3]);

class IMidiBackend
{
public:
    virtual ~IMidiBackend() = default;

    // "ALSA" or "Loopback"; for diagnostics.
    virtual const char* GetName() const = 0;

    // Device lists (see above).  kMidiOk; kMidiErrNoDriver with an empty list
    // when there is no MIDI system.
    virtual int ListInputs(std::vector<std::string>& names) = 0;
    virtual int ListOutputs(std::vector<std::string>& names) = 0;
    virtual std::uint32_t GetDevicesGeneration() = 0;

    // Input.
    virtual int OpenInput(std::size_t index, MidiInputCallback callback, MidiHandle& handle) = 0;
    virtual int StartInput(MidiHandle handle) = 0;
    virtual int StopInput(MidiHandle handle) = 0;
    virtual int CloseInput(MidiHandle handle) = 0;
    // kMidiOk while the device behind the handle is there (and, with name,
    // its current name); kMidiErrNoDevice after it has gone;
    // kMidiErrInvalidHandle for a handle that is not an open input.
    virtual int CheckInput(MidiHandle handle, std::string* name = nullptr) = 0;

    // Output.
    virtual int OpenOutput(std::size_t index, MidiHandle& handle) = 0;
    virtual int SendShort(MidiHandle handle, std::uint32_t packed) = 0;
    virtual int SendLong(MidiHandle handle, const std::uint8_t* data, std::size_t size, MidiSendDone done) = 0;
    virtual int CloseOutput(MidiHandle handle) = 0;
    virtual int CheckOutput(MidiHandle handle, std::string* name = nullptr) = 0;
};

// The process-wide backend (see Selection above).  Never null.
std::shared_ptr<IMidiBackend> GetMidiBackend();
// Installs a backend (null: back to the default ALSA backend); returns the
// previous one (null when the default had not been made yet).
std::shared_ptr<IMidiBackend> SetMidiBackend(std::shared_ptr<IMidiBackend> backend);

} // namespace SV::Platform
