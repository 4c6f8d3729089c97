// A stand-in for the ALSA sequencer calls the ALSA MIDI backend makes.
//
// The stand-in library defines those calls itself (snd_seq_*, snd_midi_event_*
// and the error handler), so a test program linked with it instead of
// libasound runs the backend's own code unchanged, against a sequencer that
// lives in the test process: clients and ports that a test plugs in and
// unplugs, the subscriptions the backend makes, events that a device sends to
// its subscribers, input overruns, and the sequencer's answer to each write.
//
// One sequencer per process (FakeSequencer::Get); a test starts with Reset()
// and frees every backend before the next Reset().  Every member may be called
// from any thread.
#pragma once

#include <alsa/asoundlib.h>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace SV::Test
{

using Bytes = std::vector<std::uint8_t>;

struct FakeAddress
{
    int client = -1;
    int port = -1;

    bool operator==(const FakeAddress& other) const = default;
    auto operator<=>(const FakeAddress& other) const = default;
};

// One event that reached a device's port.
struct FakeDelivered
{
    bool sysex = false;
    Bytes bytes; // the system-exclusive data, or the short message
};

class FakeSequencer
{
public:
    static FakeSequencer& Get();

    // No clients, no subscriptions, nothing queued, the defaults below.
    void Reset();

    // snd_seq_open fails (there is no sequencer).
    void SetOpenFails(bool fails);
    // The sequencer's device is missing: AlsaSequencerDeviceExists says so
    // (snd_seq_open is not affected).
    void SetDeviceMissing(bool missing);
    // Calls of snd_seq_open since Reset, successful or not.
    std::size_t OpenCalls() const;

    // The system client (0) is always there, with its announce port: a
    // client that subscribes to it hears of every client and port that comes
    // or goes, and of every subscription that ends with them.

    // A client with duplex MIDI ports named portNames, numbered from 0.
    void Plug(int client, const std::string& name, bool kernel, const std::vector<std::string>& portNames);
    // The client goes, with its ports and every subscription that touches
    // them, as when a USB device is pulled out.
    void Unplug(int client);
    // Unplug, then Plug with the same number and names: a keyboard plugged
    // back in, or found again after a USB drop or a resume.
    void Replug(int client);

    bool Subscribed(FakeAddress sender, FakeAddress dest) const;
    // The ports subscribed to sender, and those sender is subscribed from.
    std::vector<FakeAddress> SubscribersOf(FakeAddress sender) const;
    std::vector<FakeAddress> SendersTo(FakeAddress dest) const;
    // Makes a subscription as another program (a patch bay) would.
    void Subscribe(FakeAddress sender, FakeAddress dest);

    // Our clients (after the backend opened the sequencer), -1 before.
    int ReaderClient() const;
    int WriterClient() const;

    // A device's port sends an event to its subscribers.
    void SendSysEx(FakeAddress from, const Bytes& data);
    void SendShort(FakeAddress from, const Bytes& message);
    // Another client sends straight to one of our reading client's ports.
    void SendShortTo(FakeAddress from, int ourPort, const Bytes& message);
    // The reading client's input pool overflows: every queued event is
    // dropped and its next read says so (-ENOSPC).
    void Overrun();
    // Waits until the reader has taken every queued event and handled it
    // (it read again and found nothing).  False after 10 s.
    bool WaitUntilRead();

    // The sequencer's answer to a write: called for every event the writing
    // client writes (index counts from 0 since Reset), outside the
    // sequencer's lock; 0 takes the event, a negative errno refuses it.
    using WriteHook = std::function<int(const snd_seq_event_t& event, std::size_t index)>;
    void SetWriteHook(WriteHook hook);
    std::size_t Writes() const;

    // The events that reached a device's port, in order.
    std::vector<FakeDelivered> Delivered(FakeAddress port) const;
    // Reads by the reader that found an event, or none (-EAGAIN).
    std::size_t ReadCalls() const;

private:
    FakeSequencer() = default;
};

// A short message as a sequencer event (the stand-in's own encoding; the
// stand-in's snd_midi_event_decode reads it back).
snd_seq_event_t FakeShortEvent(const Bytes& message);

} // namespace SV::Test
