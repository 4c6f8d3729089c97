// AlsaMidiBackend: the MIDI backend over the ALSA sequencer (alsa-lib).
//
// Ports.  The sequencer's ports are listed in ascending (client, port) order,
// which stays stable while nothing is plugged or unplugged; the system
// client, our own client and ports that are not exported are left out.  An
// input is a port we may read from (subscribable for reading), an output one
// we may write to.  The name of a port is "<client name>:<port name>"
// (AlsaPortDisplayName), so a request for the port's own name, such as
// "MIDIOUT4 (Velunar Pro 49)", finds it as the end of the whole name.
//
// Opening an input makes a port of our own connected from the device's port;
// opening an output makes one connected to it.  One sequencer client, opened
// on first use, serves every handle; when the sequencer cannot be opened the
// backend lists no ports and refuses opens with kMidiErrNoDriver (tried again
// on later calls, at most once a second).
//
// Input runs on one reader thread: short events become short messages (via
// alsa-lib's MIDI event decoder); system-exclusive events are joined by a
// SysExAssembler per handle and delivered whole (capped at
// kMidiMaxSysExMessageSize; a new F0 restarts, an input overrun drops the
// message in progress with a SysExError).
//
// Output: a short message is sent at once.  A long message is copied and
// queued for the handle's sender thread, which sends it as events of at most
// kAlsaSysExEventSize bytes, drains the output after each, and paces the
// events (SysExSendPacer) so that the device's output buffer never overruns;
// then it calls `done`.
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

// "<client>:<port>"; just the port name when the client name is empty.
std::string AlsaPortDisplayName(const std::string& clientName, const std::string& portName);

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
