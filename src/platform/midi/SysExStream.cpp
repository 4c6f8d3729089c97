/*
 * Joins, decodes, splits and paces system-exclusive data without touching a MIDI system. On input,
 * the decoder separates real-time bytes from the data and passes the rest to its assembler, whose
 * sinks append whole messages and drops to the caller's vector, which is attached for one feed
 * only. The joining state outlives a feed, so a message may span several calls. On output, one
 * function sends the pieces in order, and the pacer only computes waits: its caller asks for the
 * delay, waits, sends, then records the piece.
 */
#include "platform/midi/SysExStream.h"

#include <algorithm>
#include <new>

namespace SV::Platform
{

// The cap is at least 2, the size of the smallest whole message, F0 F7.
SysExAssembler::SysExAssembler(std::size_t maxSize) : maxSize_(maxSize < 2 ? 2 : maxSize)
{
}

void SysExAssembler::SetSinks(MessageSink onMessage, DropSink onDrop)
{
    onMessage_ = std::move(onMessage);
    onDrop_ = std::move(onDrop);
}

// Reports only when a message was really in progress, which keeps it to one report per message.
// The state and buffer are settled before the sink runs, so the sink sees the assembler as it will
// stay.
void SysExAssembler::Drop(State next)
{
    const bool report = state_ == State::InMessage;
    pending_.clear();
    state_ = next;
    if (report && onDrop_)
        onDrop_();
}

void SysExAssembler::Feed(const std::uint8_t* data, std::size_t size)
{
    if (data == nullptr)
        return;
    for (std::size_t i = 0; i < size; ++i)
    {
        const std::uint8_t b = data[i];
        if (b >= 0xF8)
            continue; // real-time: never part of a message, never breaks one
        if (b == 0xF0)
        {
            if (state_ == State::InMessage)
                Drop(State::Idle);
            pending_.clear();
            pending_.push_back(b);
            state_ = State::InMessage;
            continue;
        }
        if (b == 0xF7)
        {
            if (state_ == State::InMessage)
            {
                pending_.push_back(b);
                state_ = State::Idle;
                // Hand over a moved-out copy so that the sink may feed us again.
                std::vector<std::uint8_t> message;
                message.swap(pending_);
                if (onMessage_)
                    onMessage_(message);
            }
            else
            {
                state_ = State::Idle;
            }
            continue;
        }
        if (b >= 0x80)
        {
            // Any other status byte ends system exclusive.
            if (state_ == State::InMessage)
                Drop(State::Idle);
            // Also reached from Discarding: the status byte ends the skipping, with no second
            // report for the message already dropped.
            state_ = State::Idle;
            continue;
        }
        if (state_ != State::InMessage)
            continue;
        // Example with a cap of 4: after F0 and two data bytes the size is 3, so a third data byte
        // gives 3 + 1 >= 4 and the message is dropped, while an F7 instead would complete it at
        // exactly 4 bytes.
        if (pending_.size() + 1 >= maxSize_)
        {
            // No room left for this byte and the closing F7.
            Drop(State::Discarding);
            continue;
        }
        pending_.push_back(b);
    }
}

void SysExAssembler::FeedStatus(std::uint8_t status)
{
    // Data bytes are turned away here because Feed would append them to the message in progress.
    if (status >= 0xF8 || status < 0x80)
        return;
    Feed(&status, 1);
}

// Ends in Discarding in either case, but the drop sink hears of it only if a message was in
// progress.
void SysExAssembler::InputError()
{
    if (state_ == State::InMessage)
        Drop(State::Discarding);
    else
        state_ = State::Discarding;
}

void SysExAssembler::Reset()
{
    pending_.clear();
    state_ = State::Idle;
}

MidiInputDecoder::MidiInputDecoder(std::size_t maxSysExSize) : assembler_(maxSysExSize)
{
    // The sinks capture this, so the decoder has to stay at one address; its deleted copy
    // operations ensure that.
    assembler_.SetSinks(
        [this](const std::vector<std::uint8_t>& message) {
            MidiInputPiece piece;
            piece.type = MidiInputType::SysEx;
            piece.bytes = message;
            piece.complete = true;
            Append(std::move(piece));
        },
        [this] {
            MidiInputPiece piece;
            piece.type = MidiInputType::SysExError;
            Append(std::move(piece));
        });
}

void MidiInputDecoder::Append(MidiInputPiece&& piece)
{
    // Without a vector attached the piece is discarded; InputError relies on this to drop a
    // message silently.
    if (out_ == nullptr)
        return;
    piece.timestamp = timestamp_;
    out_->push_back(std::move(piece));
}

void MidiInputDecoder::FeedAssembler(const std::uint8_t* data, std::size_t size)
{
    if (size > 0)
        assembler_.Feed(data, size);
}

namespace
{
// Points the decoder's sinks at out for one feed, and away again however
// the feed ends.
class FeedScope
{
public:
    FeedScope(std::vector<MidiInputPiece>*& slot, std::uint32_t& stamp, std::vector<MidiInputPiece>& out,
              std::uint32_t timestamp)
        : slot_(slot)
    {
        slot_ = &out;
        stamp = timestamp;
    }
    // Runs also when an allocation throws in mid-feed, so out_ never keeps pointing at a vector
    // the caller may have destroyed.
    ~FeedScope() { slot_ = nullptr; }

    FeedScope(const FeedScope&) = delete;
    FeedScope& operator=(const FeedScope&) = delete;

private:
    std::vector<MidiInputPiece>*& slot_;
};

MidiInputPiece ShortPiece(const std::uint8_t* bytes, std::size_t count)
{
    MidiInputPiece piece;
    piece.type = MidiInputType::Short;
    piece.bytes.assign(bytes, bytes + count);
    return piece;
}
} // namespace

void MidiInputDecoder::FeedSysExBytes(const std::uint8_t* data, std::size_t size)
{
    // Real-time bytes are messages of their own, delivered where they come.
    std::size_t start = 0;
    for (std::size_t i = 0; i < size; ++i)
    {
        if (data[i] < 0xF8)
            continue;
        // The bytes before the real-time byte go first, to keep arrival order. Example: F0 01 F8
        // 02 F7 feeds F0 01, appends F8 as a short message, then feeds 02 F7, so F8 comes out
        // ahead of the joined message F0 01 02 F7.
        FeedAssembler(data + start, i - start);
        Append(ShortPiece(data + i, 1));
        start = i + 1;
    }
    FeedAssembler(data + start, size - start);
}

void MidiInputDecoder::FeedSysEx(const std::uint8_t* data, std::size_t size, std::uint32_t timestamp,
                                 std::vector<MidiInputPiece>& out)
{
    if (data == nullptr)
        return;
    FeedScope scope(out_, timestamp_, out, timestamp);
    FeedSysExBytes(data, size);
}

void MidiInputDecoder::FeedMessages(const std::uint8_t* data, std::size_t size, std::uint32_t timestamp,
                                    std::vector<MidiInputPiece>& out)
{
    if (data == nullptr)
        return;
    FeedScope scope(out_, timestamp_, out, timestamp);
    std::size_t i = 0;
    while (i < size)
    {
        const std::uint8_t status = data[i];
        if (status < 0x80)
        {
            ++i; // a stray data byte
            continue;
        }
        if (status == 0xF0 || status == 0xF7)
        {
            // System-exclusive bytes where messages were expected: the rest
            // is taken as system-exclusive data.
            FeedSysExBytes(data + i, size - i);
            return;
        }
        // The length is limited to what is left, so a message cut off by the end of the data is
        // delivered with fewer bytes and nothing is read past the end.
        const std::size_t length = std::min(ShortMessageLength(status), size - i);
        // This comes before the append below so that the SysExError for the broken message
        // precedes the short message that broke it.
        if (status < 0xF8)
            assembler_.FeedStatus(status); // breaks a message in progress off
        Append(ShortPiece(data + i, length));
        i += length;
    }
}

void MidiInputDecoder::InputError() noexcept
{
    // No sink during the drop: the caller reports it, without allocating.
    std::vector<MidiInputPiece>* const saved = out_;
    out_ = nullptr;
    assembler_.InputError();
    out_ = saved;
}

void MidiInputDecoder::Reset() noexcept
{
    assembler_.Reset();
}

// Example: size 600 with maxPiece 256 gives (0, 256), (256, 256) and (512, 88).
std::vector<std::pair<std::size_t, std::size_t>> SplitIntoPieces(std::size_t size, std::size_t maxPiece)
{
    std::vector<std::pair<std::size_t, std::size_t>> pieces;
    if (size == 0)
        return pieces;
    if (maxPiece == 0)
        maxPiece = size;
    pieces.reserve(size / maxPiece + 1);
    for (std::size_t offset = 0; offset < size; offset += maxPiece)
    {
        const std::size_t length = size - offset < maxPiece ? size - offset : maxPiece;
        pieces.emplace_back(offset, length);
    }
    return pieces;
}

int SendSysExInPieces(const std::uint8_t* data, std::size_t size, std::size_t maxPiece,
                      const SysExPieceSender& send) noexcept
{
    if (data == nullptr || size == 0)
        return kMidiErrInvalidParam;
    if (maxPiece == 0)
        maxPiece = size;
    // Turns exceptions from send into result codes; one that left this noexcept function would
    // terminate the program. An empty send counts as a failure too.
    const auto call = [&send](const std::uint8_t* bytes, std::size_t count, SysExPiece kind) noexcept -> int {
        try
        {
            return send ? send(bytes, count, kind) : kMidiErrError;
        }
        catch (const std::bad_alloc&)
        {
            return kMidiErrNoMemory;
        }
        catch (...)
        {
            return kMidiErrError;
        }
    };
    // Whether what went out so far leaves the receiver inside system
    // exclusive: after an F0 until F7 or another status byte (real-time
    // bytes change nothing).
    bool insideSysEx = false;
    for (std::size_t offset = 0; offset < size;)
    {
        const std::size_t length = size - offset < maxPiece ? size - offset : maxPiece;
        const int result = call(data + offset, length, SysExPiece::Part);
        if (result != kMidiOk)
        {
            // The flag covers only pieces that were sent, so a failure of the very first piece
            // asks for no terminator.
            if (insideSysEx)
            {
                static const std::uint8_t end = 0xF7;
                call(&end, 1, SysExPiece::Terminator);
            }
            return result;
        }
        // Scans a piece only after it went out; the flag carries over to the next piece, since the
        // F0 and its F7 may lie in different ones.
        for (std::size_t i = offset; i < offset + length; ++i)
        {
            const std::uint8_t b = data[i];
            if (b == 0xF0)
                insideSysEx = true;
            else if (b >= 0x80 && b < 0xF8)
                insideSysEx = false;
        }
        offset += length;
    }
    return kMidiOk;
}

// A rate of 0 becomes 1, because WireTime divides by it.
SysExSendPacer::SysExSendPacer(std::uint32_t bytesPerSecond, std::size_t inFlightBudget)
    : bytesPerSecond_(bytesPerSecond == 0 ? 1 : bytesPerSecond), budget_(inFlightBudget)
{
}

SysExSendPacer::Micros SysExSendPacer::WireTime(std::size_t bytes) const
{
    // Adding the rate less one rounds up. Example: 1 byte at 3000 bytes per second takes 334
    // microseconds, not 333.
    const std::uint64_t us = (static_cast<std::uint64_t>(bytes) * 1000000u + bytesPerSecond_ - 1) / bytesPerSecond_;
    return Micros(static_cast<std::int64_t>(us));
}

std::size_t SysExSendPacer::InFlight(Micros now) const
{
    if (wireFreeAt_ <= now)
        return 0;
    const std::uint64_t us = static_cast<std::uint64_t>((wireFreeAt_ - now).count());
    return static_cast<std::size_t>((us * bytesPerSecond_ + 999999u) / 1000000u);
}

SysExSendPacer::Micros SysExSendPacer::DelayBefore(std::size_t size, Micros now) const
{
    if (wireFreeAt_ <= now)
        return Micros(0);
    const Micros busy = wireFreeAt_ - now;
    // How much may still be on its way when the piece goes.
    const Micros allowed = size <= budget_ ? WireTime(budget_ - size) : Micros(0);
    return busy > allowed ? busy - allowed : Micros(0);
}

void SysExSendPacer::OnSent(std::size_t size, Micros now)
{
    // A piece queues behind what is still on its way, and idle time earns no credit. Example at
    // 1000 bytes per second: 100 bytes sent at 0 keep the wire busy until 100,000 microseconds,
    // and 50 more sent at 20,000 extend that to 150,000.
    const Micros start = wireFreeAt_ > now ? wireFreeAt_ : now;
    wireFreeAt_ = start + WireTime(size);
}

} // namespace SV::Platform
