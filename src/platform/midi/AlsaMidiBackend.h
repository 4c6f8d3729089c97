// AlsaMidiBackend: the MIDI backend over the ALSA sequencer (alsa-lib).
//
// Ports and their names (ListAlsaPorts).  The sequencer's MIDI ports are
// listed with the ports of sound cards and other kernel clients first, then
// those of programs (user clients), each group in ascending (client, port)
// order, which stays stable while nothing is plugged or unplugged.  The
// system client, our own clients, hidden ports and ports that speak no MIDI
// are left out.  An input is a port we may subscribe to read from, an output
// one we may subscribe to write to.
//
//   - A port of a kernel client is named the way Windows names the ports of a
//     USB MIDI device, by its position among the client's inputs (or
//     outputs): the first is "<client name>", the n-th (n >= 2) is
//     "MIDIIN<n> (<client name>)" as an input and "MIDIOUT<n> (<client
//     name>)" as an output.  The port's own name does not count: Linux's USB
//     MIDI driver names the client after the product and its ports
//     "<product> MIDI 1" ... "<product> MIDI <n>", or after the device's jack
//     strings.  So the keyboard's fourth port, ALSA port "Velunar Pro 49 MIDI
//     4", is listed as "MIDIIN4 (Velunar Pro 49)" and "MIDIOUT4 (Velunar Pro
//     49)", the names under which the editor opens it.
//   - A port of a user client (a program) is named "<client name>:<port
//     name>" (the client's number in place of an empty client name, the
//     port's number in place of an empty port name).  Such a name always has
//     a ":" after a non-empty client part, so it never equals the name of a
//     kernel client's port; and since programs come after the cards, a
//     program whose port name merely ends like the keyboard's ("Bridge:MIDIIN4
//     (Velunar Pro 49)") is never opened in place of a keyboard that is there.
//   - Devices with the same name (two identical keyboards) list the same
//     names; the port layer tells them apart with " (1)", " (2)" in list
//     order.
//
// Opening an input makes a port of our own subscribed from the device's
// port; opening an output makes one subscribed to it.  One sequencer
// connection, opened on first use, serves every handle; when the sequencer
// cannot be opened the backend lists no ports and refuses opens with
// kMidiErrNoDriver (tried again on later calls, at most once a second).  The
// input pool of our reading client is enlarged to kAlsaInputPoolCells, so that
// a whole dump waits in the sequencer while the reader is held up.
//
// Before each attempt the backend asks whether the sequencer's device is
// there at all (AlsaSequencerDeviceExists): alsa-lib's own attempt reads and
// searches its configuration first, which on a machine without a sequencer
// would cost far more than the check, every second.
//
// Input runs on one reader thread.  An event counts for an input only when it
// comes to the input's port from the port the input is subscribed from
// (AlsaInputRouter): another program connected to our port cannot feed a
// capture.  The sequencer may give a new port the number of one just
// deleted while events for the old one still wait to be read; every open
// therefore first sends a marker to ourselves through the sequencer, which
// hands events over in order, and an input takes events only once its marker
// has come back, so an old port's events are dropped.  The events are decoded
// by the input's MidiInputDecoder: short events become short messages,
// system-exclusive events are joined into whole messages (capped at
// kMidiMaxSysExMessageSize); an input overrun, or no memory for what arrived,
// drops the message in progress with a SysExError.  An overrun between
// messages gives every started input a SysExError as well: the events lost
// may have begun a message.
//
// A handle is healthy while its device's port is there under the same client
// and port names and our subscription to it (or from it) still stands.  A
// device unplugged and plugged back in comes back at the same number with
// the same names but without our subscription: its handles answer
// kMidiErrNoDevice from then on, for good, and the caller opens it afresh.
// The reader also follows the sequencer's announcements: a handle whose
// device's client or port went away, or whose subscription was taken away,
// is gone for good at once (a dump on its way stops there), also when
// something links a device that came back to our old port.  An open sends a
// marker first, like an input's, so an announcement older than the handle
// never marks it.
//
// Output: a short message is sent on the caller's thread (after the long
// messages before it).  A long message is copied and queued for the handle's
// sender thread, which sends it (SendSysExInPieces) as events of at most
// kAlsaSysExEventSize bytes, each written straight to the sequencer and paced
// (SysExSendPacer) so that the device's output buffer never overruns; a send
// cut short (time-out, close, error) after part of a system-exclusive message
// went out ends it with a lone F7.  Then it calls `done`.  No lock that
// opening, closing, presence checks or input need is held while an event
// waits to go out.
//
// Destroying the backend cancels the sends still waiting (their `done` gets
// kMidiErrCancelled), wakes the reader and lets no input callback start once
// it has begun; a callback under way is waited for.
//
// Neither thread lets an exception out: a failed allocation drops what it
// concerns (an input message with a SysExError, a send with kMidiErrNoMemory)
// and is reported (ReportThreadProblem).
#pragma once

#include "platform/midi/MidiBackend.h"

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace SV::Platform
{

// Largest sequencer event of a system-exclusive send.
inline constexpr std::size_t kAlsaSysExEventSize = 256;
// Pacing: the slowest MIDI wire (31,250 baud, 10 bits a byte) and the bytes we
// allow on their way at once (well below the 4,096-byte output buffer of the
// kernel's MIDI ports).
inline constexpr std::uint32_t kAlsaSysExBytesPerSecond = 3125;
inline constexpr std::size_t kAlsaSysExInFlightBudget = 1024;

// The longest the sequencer may keep us waiting for one event, and for the F7
// that ends a message cut short.
inline constexpr std::chrono::milliseconds kAlsaOutputStallLimit{2000};
inline constexpr std::chrono::milliseconds kAlsaTerminatorStallLimit{200};

// The sequencer's event pools count cells; an event takes one, and its
// variable-length data (a system-exclusive piece) one more for every
// kAlsaSeqCellBytes bytes begun.  A client's input pool has
// kAlsaDefaultInputPoolCells cells unless it asks for more, at most
// kAlsaMaxInputPoolCells; our reading client asks for kAlsaInputPoolCells.
inline constexpr std::size_t kAlsaSeqCellBytes = 28;
inline constexpr std::size_t kAlsaDefaultInputPoolCells = 200;
inline constexpr std::size_t kAlsaMaxInputPoolCells = 2000;
inline constexpr std::size_t kAlsaInputPoolCells = kAlsaMaxInputPoolCells;

// Cells that a system-exclusive message of size bytes takes in an input pool
// when it arrives as events of at most eventSize bytes (0: one event).
std::size_t AlsaInputPoolCellsFor(std::size_t size, std::size_t eventSize);

// --- Port names ------------------------------------------------------------

enum class AlsaClientType : std::uint8_t
{
    User,   // a program
    Kernel, // a sound card's driver, or another client of the kernel
};

// What a port may do, as far as the list is concerned.
inline constexpr unsigned kAlsaPortCanRead = 1u << 0;  // readable, and others may subscribe to read from it
inline constexpr unsigned kAlsaPortCanWrite = 1u << 1; // writable, and others may subscribe to write to it
inline constexpr unsigned kAlsaPortMidi = 1u << 2;     // speaks MIDI (generic MIDI, a synth, a program's port)
inline constexpr unsigned kAlsaPortNoExport = 1u << 3; // hidden by its owner

inline constexpr int kAlsaSystemClient = 0;

// One port as the sequencer describes it.
struct AlsaPortInfo
{
    int client = -1;
    std::string clientName;
    AlsaClientType clientType = AlsaClientType::User;
    int port = -1;
    std::string portName;
    unsigned capabilities = 0; // kAlsaPort... bits
};

// One listed port: its address, its listed name, and the sequencer's names
// (which tell whether a port at that address is still the same one).
struct AlsaListedPort
{
    int client = -1;
    int port = -1;
    std::string name;
    std::string clientName;
    std::string portName;

    bool operator==(const AlsaListedPort& other) const = default;
};

struct AlsaPortListing
{
    std::vector<AlsaListedPort> inputs;
    std::vector<AlsaListedPort> outputs;

    bool operator==(const AlsaPortListing& other) const = default;
};

// The inputs and outputs with their names, in list order (see the top of
// this file).  Any order of ports in; clients that are not to be listed
// (our own) are left out by the caller.
AlsaPortListing ListAlsaPorts(const std::vector<AlsaPortInfo>& ports);

// --- Input routing ---------------------------------------------------------

// Which open input an event that the reader thread reads belongs to (see the
// top of this file).  Plain bookkeeping; the backend calls it under its lock.
// Marker serials count up from 1 and may wrap around.
class AlsaInputRouter
{
public:
    // Serials continue after lastSerial.
    explicit AlsaInputRouter(std::uint32_t lastSerial = 0) : lastSerial_(lastSerial) {}

    // The serial of the marker to send before the port of a new input is
    // made.
    std::uint32_t NextSerial();
    // An input: its port of our own, the port it is subscribed from, and the
    // serial of the marker sent before its port was made (0: none could be
    // sent; the input takes events at once, unguarded).
    void Add(MidiHandle handle, int localPort, int sourceClient, int sourcePort, std::uint32_t serial);
    void Remove(MidiHandle handle);
    // A marker came back: every event read after it was queued after it was
    // sent.  A marker that was never handed out is ignored.
    void OnMarker(std::uint32_t serial);
    // True while an input waits for a marker that has not come back.  The
    // sequencer drops every queued event on an input overrun, markers too:
    // then the last one is sent again.
    bool AwaitingMarker() const;
    // True once the marker with this serial has come back (always for 0).
    bool Confirmed(std::uint32_t serial) const;
    std::uint32_t LastSerial() const { return lastSerial_; }
    // The input for an event that came to our port destPort from
    // (sourceClient, sourcePort): the input with that port and source whose
    // marker has come back; kNoMidiHandle when there is none.
    MidiHandle Route(int destPort, int sourceClient, int sourcePort) const;

private:
    struct Entry
    {
        MidiHandle handle = kNoMidiHandle;
        int localPort = -1;
        int sourceClient = -1;
        int sourcePort = -1;
        std::uint32_t serial = 0;
    };

    bool Reached(std::uint32_t serial) const;
    bool Armed(const Entry& entry) const;

    std::vector<Entry> entries_;
    std::uint32_t lastSerial_ = 0;
    std::uint32_t confirmed_ = 0;
};

// --- The backend -----------------------------------------------------------

// True when the sequencer's device (or the node that has the kernel load it)
// exists, so that opening the sequencer may succeed.
bool AlsaSequencerDeviceExists();

class AlsaMidiBackend : public IMidiBackend
{
public:
    AlsaMidiBackend();
    ~AlsaMidiBackend() override;

    AlsaMidiBackend(const AlsaMidiBackend&) = delete;
    AlsaMidiBackend& operator=(const AlsaMidiBackend&) = delete;

    // True when the sequencer could be opened.
    bool IsAvailable();

    const char* GetName() const override;
    int ListInputs(std::vector<std::string>& names) override;
    int ListOutputs(std::vector<std::string>& names) override;
    std::uint32_t GetDevicesGeneration() override;
    int OpenInput(std::size_t index, MidiInputCallback callback, MidiHandle& handle) override;
    int StartInput(MidiHandle handle) override;
    int StopInput(MidiHandle handle) override;
    int CloseInput(MidiHandle handle) override;
    int CheckInput(MidiHandle handle, std::string* name) override;
    int OpenOutput(std::size_t index, MidiHandle& handle) override;
    int SendShort(MidiHandle handle, std::uint32_t packed) override;
    int SendLong(MidiHandle handle, const std::uint8_t* data, std::size_t size, MidiSendDone done) override;
    int CloseOutput(MidiHandle handle) override;
    int CheckOutput(MidiHandle handle, std::string* name) override;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

} // namespace SV::Platform
