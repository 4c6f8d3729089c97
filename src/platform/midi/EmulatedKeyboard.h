// An emulated Velunar Pro 49: the far end of the loopback MIDI backend.
//
// It keeps the keyboard's memory (17 user-preset slots of 3,888 data bytes, a
// DAW preset of 5,136 and the global settings of 12), answers the editor's
// requests with dumps and stores the dumps it receives, speaking the protocol
// of platform/midi/SysExIds.h byte for byte:
//   - connect (6A 00 01 01): noted, never answered;
//   - user request 62 slot (slot 0..16): reply 63 1E 31 slot + 3,888 bytes;
//     a slot outside 0..16 gets no reply;
//   - DAW request 65: reply 66 28 10 + 5,136 bytes;
//   - global request 68: reply 69 00 0C + 12 bytes;
//   - dumps 61 / 64 / 67 of the exact size, with the right length field, a
//     slot 0..16 (user) and F7 at the end: stored; anything else: rejected;
//   - identity request F0 7E 7F 06 01 F7: the standard identity reply
//     F0 7E 7F 06 02, manufacturer id, model id (as family), model id (as
//     member), version 01 00 00 00, F7;
//   - any other message: logged, no reply.
// Replies carry the configured device byte (7F or 00).
//
// Input from the editor is a byte stream: system-exclusive messages are joined
// from F0 to F7 across long sends (a status byte other than a real-time byte
// breaks a message off; it is then counted as malformed and not answered), so
// a dump with an unmasked byte never gets stored.
//
// Threads and timing.  Everything the keyboard does runs on its own thread:
// taking a long send (and completing it after sendDelay), answering after
// replyDelay, delivering a reply in pieces of pieceSize bytes with pieceDelay
// between them.  All delays default to 0, so tests run fast; set real ones
// through the options.  A delay is cut short when the keyboard is destroyed.
// The protocol itself (ProcessMessage, ApplyReplyFaults) is also callable
// directly, without the thread.
//
// Faults (SetFaults; a new set also restarts the request count):
//   noReply, replyOnlyToRequest (answer only the n-th request since SetFaults),
//   lengthDelta (bytes added before F7 or data bytes removed), replyCommand,
//   foreignHeader (manufacturer id 00 21 7B), replySlot, truncateAfter (the
//   reply stops after n bytes: no F7, never completed), badEnd (00 in place of
//   the closing F7, delivered as complete), inputErrorAfterPieces (after k
//   pieces the editor sees an input error and the rest is lost), holdReplies
//   (replies wait for ReleaseReplies: a late reply without timing), and
//   neverCompleteSends (long sends are taken but their completion never comes,
//   until the handle is closed or the device unplugged).
#pragma once

#include "platform/midi/MidiBackend.h"
#include "platform/midi/SysExIds.h"

#include <array>
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace SV::Platform
{

class SysExAssembler;

struct EmulatedKeyboardOptions
{
    std::uint8_t replyDeviceByte = kSysExDeviceByte;  // 7F or 00
    std::chrono::milliseconds replyDelay{0};          // request -> first piece of the reply
    std::chrono::milliseconds pieceDelay{0};          // between two pieces of one reply
    std::chrono::milliseconds sendDelay{0};           // long send taken -> its completion
    std::size_t pieceSize = kMidiInputPieceSize;      // 0: a whole reply in one piece
    bool requireConnect = false;                      // answer and store only right after a connect
    std::size_t receivedLogLimit = 4096;              // messages kept by GetReceivedMessages (the latest)
};

struct EmulatedKeyboardFaults
{
    bool noReply = false;
    int replyOnlyToRequest = 0;        // n > 0: only the n-th request since SetFaults is answered
    int lengthDelta = 0;               // > 0: that many 00 bytes before F7; < 0: data bytes removed
    int replyCommand = -1;             // 0..127: command byte of every reply
    bool foreignHeader = false;        // manufacturer id 00 21 7B in replies
    int replySlot = -1;                // 0..127: slot byte of user-preset replies
    std::size_t truncateAfter = 0;     // > 0: the reply stops after that many bytes, never completed
    bool badEnd = false;               // last byte 00 in place of F7 (still delivered as complete)
    int inputErrorAfterPieces = -1;    // >= 0: input error after that many pieces; the rest is lost
    bool holdReplies = false;          // replies wait until ReleaseReplies
    bool neverCompleteSends = false;   // long sends never complete (until close or unplug)
};

struct EmulatedKeyboardStats
{
    int connects = 0;           // connect messages received
    int requests = 0;           // preset and identity requests received
    int repliesQueued = 0;      // replies made (before faults drop or mutate them)
    int repliesDelivered = 0;   // replies whose pieces all went out
    int dumpsStored = 0;
    int dumpsRejected = 0;      // dump commands with a wrong size, length field, slot or end
    int malformed = 0;          // messages broken off or over-long
    int longSends = 0;          // long sends taken
    int shortMessages = 0;      // short messages taken
};

// What the keyboard sees of the loopback backend.  Both calls come from the
// keyboard's thread.
class IEmulatedKeyboardLink
{
public:
    virtual ~IEmulatedKeyboardLink() = default;
    // One event for the editor's input ports of this keyboard.
    virtual void DeliverToEditor(const MidiInputEvent& event) = 0;
    // The long send with this token has ended with result.
    virtual void CompleteSend(std::uint64_t token, int result) = 0;
};

class EmulatedKeyboard
{
public:
    using Bytes = std::vector<std::uint8_t>;

    EmulatedKeyboard();
    explicit EmulatedKeyboard(const EmulatedKeyboardOptions& options);
    // Stops the thread (cutting delays short); queued replies are dropped and
    // pending completions are not called.  Never destroy it on its own thread.
    ~EmulatedKeyboard();

    EmulatedKeyboard(const EmulatedKeyboard&) = delete;
    EmulatedKeyboard& operator=(const EmulatedKeyboard&) = delete;

    void SetOptions(const EmulatedKeyboardOptions& options);
    EmulatedKeyboardOptions GetOptions() const;
    void SetFaults(const EmulatedKeyboardFaults& faults);
    EmulatedKeyboardFaults GetFaults() const;

    // Lets the replies held by holdReplies go out, in order (their replyDelay
    // counts from now).
    void ReleaseReplies();
    std::size_t GetHeldReplyCount() const;

    // Memory.  Getters copy; setters take exactly the kind's data size
    // (false otherwise or for a slot outside 0..16) and store the bytes as
    // given.  The memory starts with a fixed pattern of 7-bit bytes that
    // differs per slot and kind (MakePattern).
    Bytes GetUserPreset(int slot) const;
    bool SetUserPreset(int slot, const Bytes& data);
    Bytes GetDawPreset() const;
    bool SetDawPreset(const Bytes& data);
    Bytes GetGlobalSettings() const;
    bool SetGlobalSettings(const Bytes& data);
    // size bytes, byte i = (seed * 37 + i * 11 + i / 128) & 0x7F.
    static Bytes MakePattern(std::size_t size, unsigned seed);

    // The messages received from the editor, F0..F7 (or the short message),
    // in order of arrival, at most receivedLogLimit of the latest; broken-off
    // messages are not in the log.
    std::vector<Bytes> GetReceivedMessages() const;
    void ClearReceivedMessages();
    EmulatedKeyboardStats GetStats() const;

    // Waits until the thread has taken everything received, made every
    // completion and delivered every reply that is due now (held replies and
    // those still in their delay do not count); true when that happened
    // within limit.  For tests.
    bool WaitUntilIdle(std::chrono::milliseconds limit = std::chrono::milliseconds(10000));

    // The protocol without thread, link or faults: the replies (whole
    // messages) to one complete message, updating the memory and the stats.
    std::vector<Bytes> ProcessMessage(const Bytes& message);
    // A reply as the faults change it (unchanged by an empty fault set;
    // holding, dropping, pieces and input errors are not applied here).
    static Bytes ApplyReplyFaults(const Bytes& reply, const EmulatedKeyboardFaults& faults);

    // Reply builders (whole messages) with the given device byte.
    static Bytes BuildUserPresetReply(int slot, const Bytes& data, std::uint8_t deviceByte);
    static Bytes BuildDawPresetReply(const Bytes& data, std::uint8_t deviceByte);
    static Bytes BuildGlobalReply(const Bytes& data, std::uint8_t deviceByte);
    static Bytes BuildIdentityReply();

    // --- used by the loopback backend ---
    void Attach(IEmulatedKeyboardLink* link);
    // After Detach returns, the link is not called any more (may be called
    // from inside a link call).
    void Detach(IEmulatedKeyboardLink* link);
    // Bytes sent by the editor: token != 0 for a long send that needs a
    // completion, 0 for a short message.
    void Receive(const std::uint8_t* data, std::size_t size, std::uint64_t token);
    // The device was unplugged: what was received but not yet taken, the
    // replies on their way and the completions still due are dropped (the
    // backend fails the sends itself), and a message in progress is
    // forgotten.
    void OnUnplugged();

private:
    struct Incoming
    {
        Bytes bytes;
        std::uint64_t token = 0;
    };
    struct Completion
    {
        std::uint64_t token = 0;
        std::chrono::steady_clock::time_point due;
    };
    struct PendingReply
    {
        Bytes bytes;
        bool completeAtEnd = true;
        int inputErrorAfterPieces = -1;
        std::size_t offset = 0;
        int piecesSent = 0;
        std::chrono::steady_clock::time_point due;
    };

    void Run();
    std::vector<Bytes> Process(const Bytes& message, int& requestNumber);
    bool HandleDumpLocked(const Bytes& message, std::uint8_t command);
    void QueueReplyLocked(Bytes reply, int requestNumber, std::chrono::steady_clock::time_point now);
    bool IsIdleLocked(std::chrono::steady_clock::time_point now) const;
    void CallDeliver(const MidiInputEvent& event);
    void CallComplete(std::uint64_t token, int result);
    void LogLocked(const Bytes& message);

    mutable std::mutex mutex_;
    std::condition_variable wake_;
    std::condition_variable idle_;
    bool stopping_ = false;
    bool busy_ = false;

    EmulatedKeyboardOptions options_;
    EmulatedKeyboardFaults faults_;
    int requestCount_ = 0;
    bool connected_ = false;  // a connect came right before

    std::array<Bytes, kUserPresetSlotCount> user_;
    Bytes daw_;
    Bytes global_;

    std::deque<Bytes> received_;
    EmulatedKeyboardStats stats_;

    std::deque<Incoming> incoming_;           // from the editor, not yet taken
    std::deque<Completion> completions_;      // long sends taken, completion due
    std::vector<std::uint64_t> stuckSends_;   // neverCompleteSends
    std::deque<PendingReply> replies_;        // going out, in order
    std::deque<PendingReply> held_;           // holdReplies
    bool resetInput_ = false;                 // an unplug: forget a message in progress

    std::unique_ptr<SysExAssembler> assembler_; // the editor's byte stream (thread only)

    std::recursive_mutex linkMutex_;
    IEmulatedKeyboardLink* link_ = nullptr;

    std::thread thread_;
};

} // namespace SV::Platform
