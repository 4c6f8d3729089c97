// Plain helpers for moving system-exclusive messages in pieces: joining a
// byte stream (or the pieces a MIDI system hands over) into whole messages,
// decoding a MIDI system's input events into pieces for the input callback,
// splitting a message into pieces and sending it piece by piece, and pacing
// the pieces of a send.  No MIDI system is needed; the ALSA backend and the
// emulated keyboard use them.
#pragma once

#include "platform/midi/MidiBackend.h"

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

namespace SV::Platform
{

// Joins system-exclusive messages from a byte stream.
//   - F0 starts a message; a message in progress is then dropped (restart).
//   - F7 ends the message in progress, which is handed to the message sink
//     (F0 to F7).  An F7 without a message is ignored.
//   - Real-time bytes (F8..FF) inside a message are not part of it and are
//     skipped.
//   - Any other status byte (80..EF, F1..F6) breaks a message in progress
//     off: it is dropped.
//   - Data bytes outside a message are ignored; inside, they are appended
//     until the message would exceed the cap, which drops it (the bytes up
//     to its F7 are ignored).
//   - InputError drops a message in progress; the stream goes on at the next
//     F0.
// Every dropped message is reported to the drop sink (once per message).
class SysExAssembler
{
public:
    using MessageSink = std::function<void(const std::vector<std::uint8_t>& message)>;
    using DropSink = std::function<void()>;

    explicit SysExAssembler(std::size_t maxSize);

    void SetSinks(MessageSink onMessage, DropSink onDrop);
    void Feed(const std::uint8_t* data, std::size_t size);
    // A status byte that came as an event of its own (a short message): breaks
    // off a message in progress unless it is a real-time byte.
    void FeedStatus(std::uint8_t status);
    void InputError();
    // Forgets a message in progress without reporting it.
    void Reset();

    bool InMessage() const { return state_ == State::InMessage; }
    std::size_t PendingSize() const { return pending_.size(); }
    std::size_t MaxSize() const { return maxSize_; }

private:
    enum class State
    {
        Idle,
        InMessage,
        Discarding, // an over-long message: ignore up to its end
    };

    void Drop(State next);

    std::size_t maxSize_;
    State state_ = State::Idle;
    std::vector<std::uint8_t> pending_;
    MessageSink onMessage_;
    DropSink onDrop_;
};

// One piece of input for a backend's input callback (see MidiInputEvent),
// with bytes of its own.
struct MidiInputPiece
{
    MidiInputType type = MidiInputType::Short;
    std::vector<std::uint8_t> bytes; // empty for SysExError
    bool complete = false;           // SysEx: the piece ends the message
    std::uint32_t timestamp = 0;
};

// Turns what a MIDI system hands over as events into input pieces: the data
// of system-exclusive events, which may be whole messages or pieces of one,
// and the bytes of every other event, one or more complete messages each
// with its own status byte.
//   - System-exclusive data is joined by a SysExAssembler into whole
//     messages (one complete SysEx piece each); a message that is dropped
//     (broken off, over-long, restarted) gives a SysExError.
//   - A real-time byte (F8..FF) is a short message of its own wherever it
//     comes, also from inside system-exclusive data; it never breaks a
//     message off.
//   - Any other status byte from another event breaks a message in progress
//     off (SysExError) and is delivered as its short message; a status byte
//     inside system-exclusive data breaks the message off as well.
// Every piece is appended to out in arrival order.  A failed allocation
// (std::bad_alloc from out or the message being joined) leaves the decoder
// inside a message whose bytes are no longer whole: the caller then calls
// InputError, which drops it.
class MidiInputDecoder
{
public:
    explicit MidiInputDecoder(std::size_t maxSysExSize);

    void FeedSysEx(const std::uint8_t* data, std::size_t size, std::uint32_t timestamp,
                   std::vector<MidiInputPiece>& out);
    void FeedMessages(const std::uint8_t* data, std::size_t size, std::uint32_t timestamp,
                      std::vector<MidiInputPiece>& out);
    // Input was lost (an overrun, no memory): drops the message in progress
    // and ignores system-exclusive data up to the next F0.  A SysExError is
    // due whether a message was in progress or not (the lost bytes may have
    // begun one, F0 and all); the caller reports it.
    void InputError() noexcept;
    // Forgets a message in progress without reporting it.
    void Reset() noexcept;

    bool InMessage() const { return assembler_.InMessage(); }

    MidiInputDecoder(const MidiInputDecoder&) = delete;
    MidiInputDecoder& operator=(const MidiInputDecoder&) = delete;

private:
    void FeedAssembler(const std::uint8_t* data, std::size_t size);
    void FeedSysExBytes(const std::uint8_t* data, std::size_t size);
    void Append(MidiInputPiece&& piece);

    SysExAssembler assembler_;
    // Where the assembler's sinks put their pieces during a feed; null
    // outside a feed.
    std::vector<MidiInputPiece>* out_ = nullptr;
    std::uint32_t timestamp_ = 0;
};

// (offset, length) of the pieces of a message of size bytes, each at most
// maxPiece bytes, in order; none for size 0.  maxPiece 0 means one piece.
std::vector<std::pair<std::size_t, std::size_t>> SplitIntoPieces(std::size_t size, std::size_t maxPiece);

// What a piece sender is asked to send (SendSysExInPieces).
enum class SysExPiece : std::uint8_t
{
    Part,       // the next piece of the message
    Terminator, // a lone F7 that ends a message cut short
};
// Sends size bytes (data, size) of kind; kMidiOk when they went out whole,
// else an error (nothing of them went out).  May throw.
using SysExPieceSender = std::function<int(const std::uint8_t* data, std::size_t size, SysExPiece kind)>;

// Sends a message (normally one system-exclusive message, F0 to F7) through
// send in pieces of at most maxPiece bytes (0: one piece), in order, and
// stops at the first piece that fails; an exception from send counts as a
// failure (kMidiErrNoMemory for std::bad_alloc, else kMidiErrError).  When
// the bytes that did go out leave the receiver inside a system-exclusive
// message (an F0 not yet ended by F7 or another status byte), send is asked
// once more for a Terminator, a lone F7, so that the receiver is not left
// waiting for the rest; its result does not change the outcome.  Result:
// kMidiOk, the failure of the piece that failed, or kMidiErrInvalidParam
// for no bytes.  Allocates nothing.
int SendSysExInPieces(const std::uint8_t* data, std::size_t size, std::size_t maxPiece,
                      const SysExPieceSender& send) noexcept;

// Paces the pieces of a send.  It models the wire behind the MIDI system's
// output buffer: every piece handed over keeps the wire busy for its wire
// time after whatever was still on its way.  A next piece may go once the
// bytes still on their way plus the piece fit within the budget (a piece
// larger than the budget waits until nothing is on its way).  Times are
// microseconds from any fixed origin (a steady clock in the backend, plain
// numbers in tests).
class SysExSendPacer
{
public:
    using Micros = std::chrono::microseconds;

    SysExSendPacer(std::uint32_t bytesPerSecond, std::size_t inFlightBudget);

    // How long to wait at time now before a piece of size bytes may go.
    Micros DelayBefore(std::size_t size, Micros now) const;
    // A piece of size bytes went out at time now.
    void OnSent(std::size_t size, Micros now);
    // Bytes still on their way at time now (rounded up).
    std::size_t InFlight(Micros now) const;
    // Time the wire needs for bytes (rounded up).
    Micros WireTime(std::size_t bytes) const;

private:
    std::uint32_t bytesPerSecond_;
    std::size_t budget_;
    Micros wireFreeAt_{0};
};

} // namespace SV::Platform
