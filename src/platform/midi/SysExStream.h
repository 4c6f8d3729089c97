// Plain helpers for moving system-exclusive messages in pieces: joining a
// byte stream (or the pieces a MIDI system hands over) into whole messages,
// splitting a message into pieces, and pacing the pieces of a send.  No MIDI
// system is needed; the ALSA backend and the emulated keyboard use them.
#pragma once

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

// (offset, length) of the pieces of a message of size bytes, each at most
// maxPiece bytes, in order; none for size 0.  maxPiece 0 means one piece.
std::vector<std::pair<std::size_t, std::size_t>> SplitIntoPieces(std::size_t size, std::size_t maxPiece);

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
