#include "platform/midi/SysExStream.h"

namespace SV::Platform
{

SysExAssembler::SysExAssembler(std::size_t maxSize) : maxSize_(maxSize < 2 ? 2 : maxSize)
{
}

void SysExAssembler::SetSinks(MessageSink onMessage, DropSink onDrop)
{
    onMessage_ = std::move(onMessage);
    onDrop_ = std::move(onDrop);
}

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
            state_ = State::Idle;
            continue;
        }
        if (state_ != State::InMessage)
            continue;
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
    if (status >= 0xF8 || status < 0x80)
        return;
    Feed(&status, 1);
}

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

SysExSendPacer::SysExSendPacer(std::uint32_t bytesPerSecond, std::size_t inFlightBudget)
    : bytesPerSecond_(bytesPerSecond == 0 ? 1 : bytesPerSecond), budget_(inFlightBudget)
{
}

SysExSendPacer::Micros SysExSendPacer::WireTime(std::size_t bytes) const
{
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
    const Micros start = wireFreeAt_ > now ? wireFreeAt_ : now;
    wireFreeAt_ = start + WireTime(size);
}

} // namespace SV::Platform
