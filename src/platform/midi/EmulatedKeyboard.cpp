/*
 * Emulates the keyboard end of a MIDI link on a thread of its own. Receive queues bytes, Run feeds
 * them to the assembler, Process turns a finished message into memory changes and replies, and
 * QueueReplyLocked applies the faults before Run sends the reply out in pieces through the link.
 * Callers and the thread share the queues, memory, options and stats under mutex_, while the link
 * pointer has its own linkMutex_. Run lets go of mutex_ before it calls the link or the assembler,
 * so a link call may come back into Receive.
 */
#include "platform/midi/EmulatedKeyboard.h"

#include "platform/midi/SysExStream.h"

#include <algorithm>
#include <cstring>

namespace SV::Platform
{

namespace
{

using Clock = std::chrono::steady_clock;
using Bytes = EmulatedKeyboard::Bytes;

// Builds the ten bytes the three dump replies share: F0, three id bytes, device byte, two model
// bytes, command, and the two length bytes. The reserve is sized for the DAW preset, the largest
// kind, so adding data and F7 afterwards needs no second allocation.
Bytes DumpHeader(std::uint8_t command, const std::uint8_t (&length)[2], std::uint8_t deviceByte)
{
    Bytes bytes;
    bytes.reserve(kDawPresetDumpSize);
    bytes.push_back(kSysExStart);
    bytes.insert(bytes.end(), std::begin(kSysExManufacturerId), std::end(kSysExManufacturerId));
    bytes.push_back(deviceByte);
    bytes.insert(bytes.end(), std::begin(kSysExModelId), std::end(kSysExModelId));
    bytes.push_back(command);
    bytes.push_back(length[0]);
    bytes.push_back(length[1]);
    return bytes;
}

// F0, manufacturer id, 7F or 00, model id.
bool HasOurHeader(const Bytes& message)
{
    // Must come first: the fixed offsets below, and the command byte that Process reads after this
    // check, rely on the message being long enough.
    if (message.size() < kSysExHeaderSize + 1)
        return false;
    if (message[0] != kSysExStart)
        return false;
    if (std::memcmp(&message[kSysExManufacturerOffset], kSysExManufacturerId, 3) != 0)
        return false;
    const std::uint8_t device = message[kSysExDeviceOffset];
    if (device != kSysExDeviceByte && device != kSysExReplyDeviceByteAlt)
        return false;
    return std::memcmp(&message[kSysExModelOffset], kSysExModelId, 2) == 0;
}

bool IsIdentityRequest(const Bytes& message)
{
    return message.size() == sizeof kIdentityRequest &&
           std::memcmp(message.data(), kIdentityRequest, sizeof kIdentityRequest) == 0;
}

} // namespace

EmulatedKeyboard::EmulatedKeyboard() : EmulatedKeyboard(EmulatedKeyboardOptions())
{
}

// The thread starts last, once memory and assembler are filled in, because Run uses them at once
// and without waiting for the constructor.
EmulatedKeyboard::EmulatedKeyboard(const EmulatedKeyboardOptions& options)
    : options_(options), assembler_(std::make_unique<SysExAssembler>(kMidiMaxSysExMessageSize))
{
    // Seeds 1 to 17 for the slots, 100 for the DAW preset and 200 for the globals differ modulo
    // 128, so no two kinds or slots start with the same first byte.
    for (int slot = 0; slot < kUserPresetSlotCount; ++slot)
        user_[static_cast<std::size_t>(slot)] = MakePattern(kUserPresetDataSize, static_cast<unsigned>(slot + 1));
    daw_ = MakePattern(kDawPresetDataSize, 100);
    global_ = MakePattern(kGlobalDataSize, 200);
    thread_ = std::thread([this] { Run(); });
}

EmulatedKeyboard::~EmulatedKeyboard()
{
    {
        // Set under the mutex so the flag cannot change between Run's test of it and its wait,
        // which would lose the wake-up and leave join hanging.
        std::lock_guard<std::mutex> lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_all();
    if (thread_.joinable())
        thread_.join();
}

// Due times already worked out stay as they are, so new delays count for what is scheduled later.
// The piece size is read for each piece and so changes even a reply that is half sent.
void EmulatedKeyboard::SetOptions(const EmulatedKeyboardOptions& options)
{
    {
        std::lock_guard<std::mutex> lock(mutex_);
        options_ = options;
    }
    wake_.notify_all();
}

EmulatedKeyboardOptions EmulatedKeyboard::GetOptions() const
{
    std::lock_guard<std::mutex> lock(mutex_);
    return options_;
}

// Faults are applied when a reply is queued, so replies already queued keep their old shape.
// Clearing holdReplies does not free replies already held; ReleaseReplies does that.
void EmulatedKeyboard::SetFaults(const EmulatedKeyboardFaults& faults)
{
    {
        std::lock_guard<std::mutex> lock(mutex_);
        faults_ = faults;
        requestCount_ = 0;
    }
    wake_.notify_all();
}

EmulatedKeyboardFaults EmulatedKeyboard::GetFaults() const
{
    std::lock_guard<std::mutex> lock(mutex_);
    return faults_;
}

void EmulatedKeyboard::ReleaseReplies()
{
    {
        std::lock_guard<std::mutex> lock(mutex_);
        const Clock::time_point due = Clock::now() + options_.replyDelay;
        // Held replies join the end of the queue, behind those already going out. They share one
        // due time, yet leave one after another because Run looks at the front of the queue alone.
        while (!held_.empty())
        {
            held_.front().due = due;
            replies_.push_back(std::move(held_.front()));
            held_.pop_front();
        }
    }
    wake_.notify_all();
}

std::size_t EmulatedKeyboard::GetHeldReplyCount() const
{
    std::lock_guard<std::mutex> lock(mutex_);
    return held_.size();
}

Bytes EmulatedKeyboard::GetUserPreset(int slot) const
{
    std::lock_guard<std::mutex> lock(mutex_);
    if (slot < 0 || slot >= kUserPresetSlotCount)
        return {};
    return user_[static_cast<std::size_t>(slot)];
}

bool EmulatedKeyboard::SetUserPreset(int slot, const Bytes& data)
{
    if (slot < 0 || slot >= kUserPresetSlotCount || data.size() != kUserPresetDataSize)
        return false;
    std::lock_guard<std::mutex> lock(mutex_);
    user_[static_cast<std::size_t>(slot)] = data;
    return true;
}

Bytes EmulatedKeyboard::GetDawPreset() const
{
    std::lock_guard<std::mutex> lock(mutex_);
    return daw_;
}

bool EmulatedKeyboard::SetDawPreset(const Bytes& data)
{
    if (data.size() != kDawPresetDataSize)
        return false;
    std::lock_guard<std::mutex> lock(mutex_);
    daw_ = data;
    return true;
}

Bytes EmulatedKeyboard::GetGlobalSettings() const
{
    std::lock_guard<std::mutex> lock(mutex_);
    return global_;
}

bool EmulatedKeyboard::SetGlobalSettings(const Bytes& data)
{
    if (data.size() != kGlobalDataSize)
        return false;
    std::lock_guard<std::mutex> lock(mutex_);
    global_ = data;
    return true;
}

// The i / 128 term keeps the pattern from repeating every 128 bytes, since 11 * 128 vanishes under
// the mask. With seed 1, byte 0 is 37, byte 1 is 48 and byte 128 is 38, so data shifted by a whole
// 128-byte block is noticed.
Bytes EmulatedKeyboard::MakePattern(std::size_t size, unsigned seed)
{
    Bytes bytes(size);
    for (std::size_t i = 0; i < size; ++i)
        bytes[i] = static_cast<std::uint8_t>((seed * 37u + i * 11u + i / 128u) & 0x7Fu);
    return bytes;
}

std::vector<Bytes> EmulatedKeyboard::GetReceivedMessages() const
{
    std::lock_guard<std::mutex> lock(mutex_);
    return std::vector<Bytes>(received_.begin(), received_.end());
}

void EmulatedKeyboard::LogLocked(const Bytes& message)
{
    // Without this return a limit of 0 would keep the loop below going on an empty deque.
    if (options_.receivedLogLimit == 0)
        return;
    // A loop, not a single pop, because the limit may have been lowered meanwhile: with 10
    // messages logged and a new limit of 3, eight go and the new one makes three.
    while (received_.size() >= options_.receivedLogLimit)
        received_.pop_front();
    received_.push_back(message);
}

void EmulatedKeyboard::ClearReceivedMessages()
{
    std::lock_guard<std::mutex> lock(mutex_);
    received_.clear();
}

EmulatedKeyboardStats EmulatedKeyboard::GetStats() const
{
    std::lock_guard<std::mutex> lock(mutex_);
    return stats_;
}

// Needs mutex_ held. Looking at the two front entries is enough, as Run does not pass over the
// front of a queue either. busy_ covers work that has left its queue but is still being done with
// the mutex released.
bool EmulatedKeyboard::IsIdleLocked(Clock::time_point now) const
{
    if (busy_ || !incoming_.empty())
        return false;
    if (!completions_.empty() && completions_.front().due <= now)
        return false;
    if (!replies_.empty() && replies_.front().due <= now)
        return false;
    return true;
}

// Receive queues its bytes before it returns, so a wait that follows it on the same thread cannot
// miss them. Must not be called from a link call: busy_ is set there, and the thread would wait
// for itself until the limit runs out.
bool EmulatedKeyboard::WaitUntilIdle(std::chrono::milliseconds limit)
{
    std::unique_lock<std::mutex> lock(mutex_);
    const Clock::time_point deadline = Clock::now() + limit;
    while (!IsIdleLocked(Clock::now()))
    {
        if (stopping_)
            return false;
        // On a timeout the state is tested once more, since the work may have ended just as the
        // limit ran out.
        if (idle_.wait_until(lock, deadline) == std::cv_status::timeout)
            return IsIdleLocked(Clock::now());
    }
    return true;
}

// ---------------------------------------------------------------------------
// Protocol

Bytes EmulatedKeyboard::BuildUserPresetReply(int slot, const Bytes& data, std::uint8_t deviceByte)
{
    // The length field is a constant and counts the slot byte too: 1E 31 is 30 * 128 + 49 = 3,889,
    // one more than the data. The builders do not check data, so the caller must pass exactly the
    // size of its kind.
    Bytes bytes = DumpHeader(kSysExCmdUserPresetReply, kUserPresetDumpLength, deviceByte);
    bytes.push_back(static_cast<std::uint8_t>(slot & 0xFF));
    bytes.insert(bytes.end(), data.begin(), data.end());
    bytes.push_back(kSysExEnd);
    return bytes;
}

Bytes EmulatedKeyboard::BuildDawPresetReply(const Bytes& data, std::uint8_t deviceByte)
{
    Bytes bytes = DumpHeader(kSysExCmdDawPresetReply, kDawPresetDumpLength, deviceByte);
    bytes.insert(bytes.end(), data.begin(), data.end());
    bytes.push_back(kSysExEnd);
    return bytes;
}

Bytes EmulatedKeyboard::BuildGlobalReply(const Bytes& data, std::uint8_t deviceByte)
{
    Bytes bytes = DumpHeader(kSysExCmdGlobalReply, kGlobalDumpLength, deviceByte);
    bytes.insert(bytes.end(), data.begin(), data.end());
    bytes.push_back(kSysExEnd);
    return bytes;
}

Bytes EmulatedKeyboard::BuildIdentityReply()
{
    // Manufacturer id, family (the model id), member (the model id), version 1.0.0.0.
    Bytes bytes = {0xF0, 0x7E, 0x7F, 0x06, 0x02};
    bytes.insert(bytes.end(), std::begin(kSysExManufacturerId), std::end(kSysExManufacturerId));
    bytes.insert(bytes.end(), std::begin(kSysExModelId), std::end(kSysExModelId));
    bytes.insert(bytes.end(), std::begin(kSysExModelId), std::end(kSysExModelId));
    const std::uint8_t version[4] = {0x01, 0x00, 0x00, 0x00};
    bytes.insert(bytes.end(), std::begin(version), std::end(version));
    bytes.push_back(kSysExEnd);
    return bytes;
}

// The order of the steps matters: bytes are added or removed first, then the closing byte is
// spoiled, and the cut comes last, so truncateAfter counts bytes of the reply as already changed.
Bytes EmulatedKeyboard::ApplyReplyFaults(const Bytes& reply, const EmulatedKeyboardFaults& faults)
{
    Bytes bytes = reply;
    // Taken before replyCommand can overwrite the command byte; otherwise replySlot would have no
    // effect when both faults are set.
    const bool isUserReply = bytes.size() > kUserPresetSlotOffset && bytes[kSysExCommandOffset] == kSysExCmdUserPresetReply;
    if (faults.replyCommand >= 0 && bytes.size() > kSysExCommandOffset)
        bytes[kSysExCommandOffset] = static_cast<std::uint8_t>(faults.replyCommand & 0x7F);
    if (faults.foreignHeader && bytes.size() > 3)
        bytes[3] = static_cast<std::uint8_t>((kSysExManufacturerId[2] + 1) & 0x7F);
    if (faults.replySlot >= 0 && isUserReply)
        bytes[kUserPresetSlotOffset] = static_cast<std::uint8_t>(faults.replySlot & 0x7F);
    // The length field in the header is left alone, so the reply contradicts itself. A global
    // reply of 23 bytes with a delta of -2 becomes 21 bytes, holding 10 data bytes while its
    // header still announces 12.
    if (faults.lengthDelta > 0 && !bytes.empty())
    {
        bytes.insert(bytes.end() - 1, static_cast<std::size_t>(faults.lengthDelta), std::uint8_t{0});
    }
    else if (faults.lengthDelta < 0 && bytes.size() > kSysExCommandOffset + 2)
    {
        // Data bytes (never the header) go from before the closing byte.
        const std::size_t removable = bytes.size() - (kSysExCommandOffset + 2);
        // Widened before the sign is turned, because negating the smallest int would overflow.
        const std::size_t remove = std::min(removable, static_cast<std::size_t>(-static_cast<long long>(faults.lengthDelta)));
        bytes.erase(bytes.end() - 1 - static_cast<std::ptrdiff_t>(remove), bytes.end() - 1);
    }
    if (faults.badEnd && !bytes.empty())
        bytes.back() = 0x00;
    if (faults.truncateAfter > 0 && faults.truncateAfter < bytes.size())
        bytes.resize(faults.truncateAfter);
    return bytes;
}

// Needs mutex_ held. Checks the whole message before writing, so a rejected dump leaves the memory
// as it was. The default cases stand for the global dump, which is right because Process passes
// just the three dump commands.
bool EmulatedKeyboard::HandleDumpLocked(const Bytes& message, std::uint8_t command)
{
    std::size_t size = 0;
    const std::uint8_t* length = nullptr;
    std::size_t dataOffset = 0;
    switch (command)
    {
    case kSysExCmdUserPresetDump:
        size = kUserPresetDumpSize;
        length = kUserPresetDumpLength;
        dataOffset = kUserPresetDumpHeaderSize;
        break;
    case kSysExCmdDawPresetDump:
        size = kDawPresetDumpSize;
        length = kDawPresetDumpLength;
        dataOffset = kDawPresetDumpHeaderSize;
        break;
    default:
        size = kGlobalDumpSize;
        length = kGlobalDumpLength;
        dataOffset = kGlobalDumpHeaderSize;
        break;
    }
    // The size test comes first so that the reads after it stay inside the message.
    if (message.size() != size || message.back() != kSysExEnd || message[kSysExLengthOffset] != length[0] ||
        message[kSysExLengthOffset + 1] != length[1])
        return false;
    // The assembler breaks off a message at a stray status byte, but ProcessMessage can be called
    // without it, so the data is tested here too. The closing F7 is left out of the loop.
    for (std::size_t i = dataOffset; i + 1 < message.size(); ++i)
        if (message[i] > 0x7F)
            return false;
    const auto first = message.begin() + static_cast<std::ptrdiff_t>(dataOffset);
    const auto last = message.end() - 1;
    switch (command)
    {
    case kSysExCmdUserPresetDump:
    {
        const std::uint8_t slot = message[kUserPresetSlotOffset];
        if (slot >= kUserPresetSlotCount)
            return false;
        user_[slot].assign(first, last);
        return true;
    }
    case kSysExCmdDawPresetDump:
        daw_.assign(first, last);
        return true;
    default:
        global_.assign(first, last);
        return true;
    }
}

// The request number is thrown away, but the request is still counted, so direct calls shift which
// request replyOnlyToRequest picks on the thread.
std::vector<Bytes> EmulatedKeyboard::ProcessMessage(const Bytes& message)
{
    int requestNumber = 0;
    return Process(message, requestNumber);
}

// Takes mutex_ itself, so the caller must not hold it. requestNumber stays 0 unless the message is
// a well-formed request; a request that is refused or names a bad slot still gets a number.
std::vector<Bytes> EmulatedKeyboard::Process(const Bytes& message, int& requestNumber)
{
    std::lock_guard<std::mutex> lock(mutex_);
    requestNumber = 0;
    LogLocked(message);
    const bool connected = connected_;
    // A connect is good for the very next message, whatever that is. With requireConnect set,
    // connect, request, request answers the first request and not the second.
    connected_ = false;
    const bool allowed = connected || !options_.requireConnect;
    const std::uint8_t device = options_.replyDeviceByte;
    std::vector<Bytes> replies;

    // Tested before the header check, which would turn this message away because it does not carry
    // the keyboard's manufacturer id.
    if (IsIdentityRequest(message))
    {
        ++stats_.requests;
        requestNumber = ++requestCount_;
        if (allowed)
            replies.push_back(BuildIdentityReply());
        return replies;
    }
    if (!HasOurHeader(message))
        return replies;
    const bool ended = message.back() == kSysExEnd;

    const std::uint8_t command = message[kSysExCommandOffset];
    switch (command)
    {
    case kSysExCmdConnect:
        if (ended && message.size() == kConnectMessageSize && message[8] == kSysExConnectLength[0] &&
            message[9] == kSysExConnectLength[1] && message[10] == kSysExConnectData)
        {
            ++stats_.connects;
            connected_ = true;
        }
        break;
    case kSysExCmdUserPresetRequest:
        if (ended && message.size() == kUserPresetRequestSize)
        {
            ++stats_.requests;
            requestNumber = ++requestCount_;
            const std::uint8_t slot = message[8];
            if (allowed && slot < kUserPresetSlotCount)
                replies.push_back(BuildUserPresetReply(slot, user_[slot], device));
        }
        break;
    case kSysExCmdDawPresetRequest:
        if (ended && message.size() == kDawPresetRequestSize)
        {
            ++stats_.requests;
            requestNumber = ++requestCount_;
            if (allowed)
                replies.push_back(BuildDawPresetReply(daw_, device));
        }
        break;
    case kSysExCmdGlobalRequest:
        if (ended && message.size() == kGlobalRequestSize)
        {
            ++stats_.requests;
            requestNumber = ++requestCount_;
            if (allowed)
                replies.push_back(BuildGlobalReply(global_, device));
        }
        break;
    case kSysExCmdUserPresetDump:
    case kSysExCmdDawPresetDump:
    case kSysExCmdGlobalDump:
        // Without permission the dump is not even looked at and counts as rejected.
        if (allowed && HandleDumpLocked(message, command))
            ++stats_.dumpsStored;
        else
            ++stats_.dumpsRejected;
        break;
    default:
        break;
    }
    stats_.repliesQueued += static_cast<int>(replies.size());
    return replies;
}

// ---------------------------------------------------------------------------
// Thread

void EmulatedKeyboard::QueueReplyLocked(Bytes reply, int requestNumber, Clock::time_point now)
{
    // Needs mutex_ held. A reply dropped here has already been counted by Process, and its request
    // has used up a number.
    const EmulatedKeyboardFaults& f = faults_;
    if (f.noReply)
        return;
    if (f.replyOnlyToRequest > 0 && requestNumber != f.replyOnlyToRequest)
        return;
    PendingReply pending;
    // Truncation is kept out of ApplyReplyFaults because here it must also clear completeAtEnd,
    // and that only if something is really cut off. Cutting at 23 or more leaves a 23-byte reply
    // whole and complete.
    EmulatedKeyboardFaults shape = f;
    shape.truncateAfter = 0;
    pending.bytes = ApplyReplyFaults(reply, shape);
    if (f.truncateAfter > 0 && f.truncateAfter < pending.bytes.size())
    {
        pending.bytes.resize(f.truncateAfter);
        pending.completeAtEnd = false;
    }
    // Copied into the reply so that a later SetFaults does not alter one already on its way.
    pending.inputErrorAfterPieces = f.inputErrorAfterPieces;
    if (f.holdReplies)
    {
        // A held reply has no due time yet; ReleaseReplies sets it.
        held_.push_back(std::move(pending));
        return;
    }
    pending.due = now + options_.replyDelay;
    replies_.push_back(std::move(pending));
}

void EmulatedKeyboard::Attach(IEmulatedKeyboardLink* link)
{
    std::lock_guard<std::recursive_mutex> lock(linkMutex_);
    link_ = link;
}

void EmulatedKeyboard::Detach(IEmulatedKeyboardLink* link)
{
    // Waits for a link call running on another thread, which is what lets the caller destroy the
    // link afterwards. The mutex is recursive so that a link may detach itself from inside such a
    // call.
    std::lock_guard<std::recursive_mutex> lock(linkMutex_);
    // A late Detach from an old link must not cut off one attached since.
    if (link_ == link)
        link_ = nullptr;
}

void EmulatedKeyboard::CallDeliver(const MidiInputEvent& event)
{
    // Held for the length of the call, so the link cannot be detached by another thread halfway
    // through.
    std::lock_guard<std::recursive_mutex> lock(linkMutex_);
    if (link_ != nullptr)
        link_->DeliverToEditor(event);
}

void EmulatedKeyboard::CallComplete(std::uint64_t token, int result)
{
    std::lock_guard<std::recursive_mutex> lock(linkMutex_);
    if (link_ != nullptr)
        link_->CompleteSend(token, result);
}

// Copies the bytes and returns without waiting for the thread. An empty or null buffer is queued
// as well, so that a long send without data still gets its completion.
void EmulatedKeyboard::Receive(const std::uint8_t* data, std::size_t size, std::uint64_t token)
{
    {
        std::lock_guard<std::mutex> lock(mutex_);
        Incoming item;
        if (data != nullptr && size > 0)
            item.bytes.assign(data, data + size);
        item.token = token;
        incoming_.push_back(std::move(item));
    }
    wake_.notify_all();
}

void EmulatedKeyboard::OnUnplugged()
{
    {
        std::lock_guard<std::mutex> lock(mutex_);
        incoming_.clear();
        completions_.clear();
        stuckSends_.clear();
        replies_.clear();
        held_.clear();
        // The assembler belongs to the thread, so it is not reset here. The flag makes Run reset
        // it before the next item, and also tells Run to drop the results of an item it is working
        // on right now.
        resetInput_ = true;
    }
    wake_.notify_all();
    // Emptying the queues may have made the keyboard idle, so waiting callers should look again.
    idle_.notify_all();
}

void EmulatedKeyboard::Run()
{
    // Messages the assembler finishes while one incoming item is fed.
    std::vector<Bytes> finished;
    // The sinks run inside Feed, and the second one locks mutex_, which is not recursive; Feed
    // must therefore be called with the mutex released. The first sink refers to a local of Run,
    // so the assembler must not be fed after Run returns.
    assembler_->SetSinks([&finished](const Bytes& message) { finished.push_back(message); },
                         [this] {
                             std::lock_guard<std::mutex> lock(mutex_);
                             ++stats_.malformed;
                         });

    std::unique_lock<std::mutex> lock(mutex_);
    // One step per round, then everything is tested again: received items first, completions next,
    // reply pieces last. With no delays the editor thus sees its send complete before the answer
    // arrives.
    while (!stopping_)
    {
        Clock::time_point now = Clock::now();
        if (!incoming_.empty())
        {
            Incoming item = std::move(incoming_.front());
            incoming_.pop_front();
            const bool reset = resetInput_;
            resetInput_ = false;
            // Set before the mutex is released; otherwise WaitUntilIdle could see empty queues and
            // report idle while the item is still being worked on.
            busy_ = true;
            if (item.token == 0)
                ++stats_.shortMessages;
            else
                ++stats_.longSends;
            lock.unlock();

            if (reset)
                assembler_->Reset();
            if (item.token == 0 && !item.bytes.empty() && item.bytes[0] >= 0x80 && item.bytes[0] != 0xF0 &&
                item.bytes[0] != 0xF7)
            {
                // A short message: logged whole; its status byte may break off
                // a system-exclusive message in progress.
                std::lock_guard<std::mutex> logLock(mutex_);
                LogLocked(item.bytes);
            }
            finished.clear();
            assembler_->Feed(item.bytes.data(), item.bytes.size());
            // Collected first and queued later, since QueueReplyLocked needs the mutex that
            // Process takes and releases for each message.
            std::vector<std::pair<Bytes, int>> replies;
            for (const Bytes& message : finished)
            {
                int requestNumber = 0;
                for (Bytes& reply : Process(message, requestNumber))
                    replies.emplace_back(std::move(reply), requestNumber);
            }

            lock.lock();
            // Read again so that replyDelay and sendDelay count from the end of processing.
            now = Clock::now();
            // If an unplug came while the mutex was released, the replies and the completion
            // belong to a connection that is gone and are dropped. The flag stays set for the next
            // item.
            if (!resetInput_)
            {
                for (auto& [reply, number] : replies)
                    QueueReplyLocked(std::move(reply), number, now);
                if (item.token != 0)
                {
                    // The token is put aside without a due time, so Run does not complete this
                    // send.
                    if (faults_.neverCompleteSends)
                        stuckSends_.push_back(item.token);
                    else
                        completions_.push_back(Completion{item.token, now + options_.sendDelay});
                }
            }
            busy_ = false;
            continue;
        }
        if (!completions_.empty() && completions_.front().due <= now)
        {
            const std::uint64_t token = completions_.front().token;
            completions_.pop_front();
            busy_ = true;
            lock.unlock();
            CallComplete(token, kMidiOk);
            lock.lock();
            busy_ = false;
            continue;
        }
        if (!replies_.empty() && replies_.front().due <= now)
        {
            // This reference is used up before the mutex is released, because OnUnplugged may
            // clear the queue during the link call. The piece is a copy of its own for the same
            // reason.
            PendingReply& reply = replies_.front();
            MidiInputEvent event;
            Bytes piece;
            bool done = false;
            // Tested before a piece is cut, so 0 gives an error with no data at all. If the reply
            // has no more pieces than the limit, it ends normally and no error is sent.
            if (reply.inputErrorAfterPieces >= 0 && reply.piecesSent >= reply.inputErrorAfterPieces)
            {
                event.type = MidiInputType::SysExError;
                done = true;
            }
            else
            {
                // With a piece size of 10, a 23-byte reply goes out as 10, 10 and 3 bytes, the
                // last marked complete. Truncated to 15 it goes out as 10 and 5, neither marked
                // complete nor counted as delivered.
                const std::size_t size = options_.pieceSize == 0 ? reply.bytes.size() : options_.pieceSize;
                const std::size_t length = std::min(size, reply.bytes.size() - reply.offset);
                piece.assign(reply.bytes.begin() + static_cast<std::ptrdiff_t>(reply.offset),
                             reply.bytes.begin() + static_cast<std::ptrdiff_t>(reply.offset + length));
                reply.offset += length;
                ++reply.piecesSent;
                done = reply.offset >= reply.bytes.size();
                event.type = MidiInputType::SysEx;
                event.complete = done && reply.completeAtEnd;
                if (done && reply.completeAtEnd)
                    ++stats_.repliesDelivered;
            }
            // An unfinished reply stays at the front with a new due time, so pieces of two replies
            // are not mixed.
            if (done)
                replies_.pop_front();
            else
                reply.due = now + options_.pieceDelay;
            busy_ = true;
            lock.unlock();
            event.data = piece.empty() ? nullptr : piece.data();
            event.size = piece.size();
            CallDeliver(event);
            lock.lock();
            busy_ = false;
            continue;
        }

        // Reached when nothing is due. Later entries may still be waiting, and the thread sleeps
        // until the earlier of the two front due times.
        idle_.notify_all();
        Clock::time_point next = Clock::time_point::max();
        if (!completions_.empty())
            next = std::min(next, completions_.front().due);
        if (!replies_.empty())
            next = std::min(next, replies_.front().due);
        // The maximum means that nothing is scheduled, so the thread sleeps until a caller wakes
        // it. A wake-up without cause does no harm, as the loop tests everything afresh.
        if (next == Clock::time_point::max())
            wake_.wait(lock);
        else
            wake_.wait_until(lock, next);
    }
    // Lets a caller in WaitUntilIdle notice stopping_ instead of sitting out its limit.
    idle_.notify_all();
}

} // namespace SV::Platform
