/*
 * Exercises the MIDI byte-stream helpers on plain byte vectors, with no MIDI device or real
 * waiting involved. The helpers join system-exclusive pieces into messages, cut a message into
 * pieces, pace the sends, decode mixed input and pack short messages. Message builds a well-formed
 * dump and InPieces cuts it with SplitIntoPieces, so the splitter has its own table here and also
 * feeds the assembler and decoder tests. The table tests mostly build a fresh object for each
 * case, push the steps through it in order, and compare what its sinks or output vector collected
 * with the expected list.
 */
#include "platform/midi/AlsaMidiBackend.h"
#include "platform/midi/MidiBackend.h"
#include "platform/midi/SysExStream.h"

#include <gtest/gtest.h>

#include <new>
#include <ostream>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

namespace SV::Platform
{
namespace SV_TEST_LOCAL
{

using Bytes = std::vector<std::uint8_t>;

// One step fed to the assembler: bytes, or an input error.
struct Step
{
    // Not read when error is set: the step then becomes an InputError call instead of a Feed.
    Bytes bytes;
    bool error = false;
};

struct AssemblyCase
{
    const char* name;
    // The cap counts the F0 and the F7 too: with 8, an 8-byte message passes and a 9-byte one is
    // dropped.
    std::size_t maxSize;
    std::vector<Step> steps;
    std::vector<Bytes> expected;
    // Counts calls of the drop sink, one for each message lost, not the bytes lost.
    int expectedDrops;
};

// Builds F0, size - 2 data bytes and F7. The mask keeps the data below 0x80, so none of it can be
// taken for a status byte; Message(8, 1) is F0 04 07 0A 0D 10 13 F7. The size must be at least 2:
// an empty vector has no front, and with one byte the F7 would overwrite the F0.
Bytes Message(std::size_t size, std::uint8_t seed)
{
    Bytes bytes(size);
    bytes.front() = 0xF0;
    for (std::size_t i = 1; i + 1 < size; ++i)
        bytes[i] = static_cast<std::uint8_t>((seed + i * 3) & 0x7F);
    bytes.back() = 0xF7;
    return bytes;
}

// Cuts by the (offset, length) pairs of SplitIntoPieces and copies each range into its own step. A
// 3900-byte message at 256 gives 15 steps of 256 bytes and a last one of 60, with only the first
// starting with F0 and only the last ending with F7.
std::vector<Step> InPieces(const Bytes& message, std::size_t piece)
{
    std::vector<Step> steps;
    for (const auto& [offset, length] : SplitIntoPieces(message.size(), piece))
        steps.push_back(Step{Bytes(message.begin() + static_cast<std::ptrdiff_t>(offset),
                                   message.begin() + static_cast<std::ptrdiff_t>(offset + length)),
                             false});
    return steps;
}

TEST(SysExAssemblerTest, JoinsRestartsCapsAndDrops)
{
    const Bytes dump = Message(3900, 5);
    const Bytes exact = Message(8, 1);
    const Bytes tooLong = Message(9, 2);
    // In the over-the-cap case the 9 bytes of tooLong exceed the cap of 8 and count as one drop.
    // The 01 02 F7 that follows lies outside any message, so it neither completes one nor adds a
    // second drop, and the next F0 starts cleanly.
    const std::vector<AssemblyCase> cases = {
        {"whole message", 64, {{{0xF0, 0x01, 0x02, 0xF7}}}, {{0xF0, 0x01, 0x02, 0xF7}}, 0},
        {"3900 bytes in 256-byte pieces", 65536, InPieces(dump, 256), {dump}, 0},
        {"a new F0 restarts", 64, {{{0xF0, 0x01, 0x02}}, {{0xF0, 0x03, 0xF7}}}, {{0xF0, 0x03, 0xF7}}, 1},
        {"real-time bytes inside are skipped", 64, {{{0xF0, 0x01, 0xF8, 0x02, 0xFE, 0xF7}}}, {{0xF0, 0x01, 0x02, 0xF7}}, 0},
        {"a status byte breaks a message off", 64, {{{0xF0, 0x01, 0x90, 0x40, 0xF7}}}, {}, 1},
        {"stray F7 and data outside a message", 64, {{{0xF7, 0x10, 0x20, 0xF0, 0x05, 0xF7}}}, {{0xF0, 0x05, 0xF7}}, 0},
        {"a message of exactly the cap", 8, {{exact}}, {exact}, 0},
        {"one byte over the cap is dropped, up to its F7", 8, {{tooLong}, {{0x01, 0x02, 0xF7}}, {exact}}, {exact}, 1},
        {"input error drops the message in progress", 64,
         {{{0xF0, 0x01}}, {{}, true}, {{0x02, 0xF7}}, {{0xF0, 0x05, 0xF7}}}, {{0xF0, 0x05, 0xF7}}, 1},
        {"input error between messages drops nothing", 64, {{{}, true}, {{0xF0, 0x06, 0xF7}}}, {{0xF0, 0x06, 0xF7}}, 0},
        {"two messages in one piece", 64, {{{0xF0, 0x01, 0xF7, 0xF0, 0x02, 0xF7}}}, {{0xF0, 0x01, 0xF7}, {0xF0, 0x02, 0xF7}}, 0},
    };
    for (const AssemblyCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        // A new assembler for each case, so that a message left open by one case cannot change the
        // next.
        SysExAssembler assembler(c.maxSize);
        std::vector<Bytes> messages;
        int drops = 0;
        // push_back copies each message, so the collected list does not depend on what the
        // assembler does with its buffer afterwards.
        assembler.SetSinks([&](const Bytes& m) { messages.push_back(m); }, [&] { ++drops; });
        for (const Step& step : c.steps)
        {
            if (step.error)
                assembler.InputError();
            else
                assembler.Feed(step.bytes.data(), step.bytes.size());
        }
        // Compares order as well as content, so two messages from one piece must come out in the
        // order they went in.
        EXPECT_EQ(messages, c.expected);
        EXPECT_EQ(drops, c.expectedDrops);
        // Every case must end outside a message, also those that end in a drop. A message still
        // held here would swallow the data bytes that come next.
        EXPECT_FALSE(assembler.InMessage());
    }
}

// FeedStatus stands for a status byte that arrives as an event of its own, apart from the
// system-exclusive data given to Feed. It must follow the same rules as a status byte found inside
// that data.
TEST(SysExAssemblerTest, StatusEventBreaksOffButRealTimeDoesNot)
{
    SysExAssembler assembler(64);
    std::vector<Bytes> messages;
    int drops = 0;
    assembler.SetSinks([&](const Bytes& m) { messages.push_back(m); }, [&] { ++drops; });
    const Bytes head = {0xF0, 0x01};
    assembler.Feed(head.data(), head.size());
    assembler.FeedStatus(0xF8); // clock
    // F8 and above are real-time bytes, which MIDI allows in the middle of a system-exclusive
    // message, so the message stays open.
    EXPECT_TRUE(assembler.InMessage());
    assembler.FeedStatus(0xB0); // control change
    EXPECT_FALSE(assembler.InMessage());
    EXPECT_EQ(drops, 1);
    // These bytes would have completed F0 01 02 F7. After the break-off they belong to no message,
    // so their F7 must not deliver anything.
    const Bytes tail = {0x02, 0xF7};
    assembler.Feed(tail.data(), tail.size());
    EXPECT_TRUE(messages.empty());
}

TEST(SysExAssemblerTest, ResetForgetsWithoutReporting)
{
    SysExAssembler assembler(64);
    int drops = 0;
    // No message is completed in this test, so the message sink can be left empty; only the drop
    // sink matters.
    assembler.SetSinks(nullptr, [&] { ++drops; });
    const Bytes head = {0xF0, 0x01, 0x02};
    assembler.Feed(head.data(), head.size());
    // The leading F0 counts as pending along with the two data bytes.
    EXPECT_EQ(assembler.PendingSize(), 3u);
    // Differs from InputError, which calls the drop sink when it discards a message in progress.
    assembler.Reset();
    EXPECT_FALSE(assembler.InMessage());
    EXPECT_EQ(drops, 0);
}

TEST(SysExAssemblerTest, RandomStreamsGiveWellFormedMessagesWhateverThePieces)
{
    // The same stream fed whole or in random pieces yields the same messages,
    // and every message is F0, data bytes, F7 within the cap.
    std::mt19937 random(12345);
    // Bytes that change the assembler's state or sit on a boundary: start and end of a message,
    // real-time, channel and system-common status, and the lowest and highest data values, 00 and
    // 7F.
    const std::uint8_t interesting[] = {0xF0, 0xF7, 0xF8, 0xFE, 0x90, 0xC0, 0xF1, 0x00, 0x7F, 0x41};
    for (int round = 0; round < 200; ++round)
    {
        // 1 to 600 bytes, so the stream is never empty and data() + offset always points at a real
        // byte.
        Bytes stream(1 + random() % 600);
        // About one byte in four comes from the table and the rest are data bytes, which gives
        // runs long enough to pass the cap as well as frequent starts, ends and interruptions.
        for (std::uint8_t& b : stream)
            b = random() % 4 == 0 ? interesting[random() % sizeof interesting]
                                  : static_cast<std::uint8_t>(random() % 0x80);
        // A cap of 4 to 63 bytes, small against the stream, so that messages over the cap turn up
        // often.
        const std::size_t cap = 4 + random() % 60;
        // Feeds the stream to a new assembler, in one go or in random pieces. It draws from the
        // same generator as the stream, so a change in the number of draws here changes the
        // streams of the later rounds.
        const auto run = [&](bool pieces) {
            SysExAssembler assembler(cap);
            std::vector<Bytes> messages;
            int drops = 0;
            assembler.SetSinks([&](const Bytes& m) { messages.push_back(m); }, [&] { ++drops; });
            std::size_t offset = 0;
            while (offset < stream.size())
            {
                // Pieces of 1 to 17 bytes, the last one clipped to what is left. The explicit
                // template argument is there because the generator's type and size_t need not be
                // the same.
                const std::size_t length =
                    pieces ? std::min<std::size_t>(1 + random() % 17, stream.size() - offset) : stream.size();
                assembler.Feed(stream.data() + offset, length);
                offset += length;
            }
            // Messages and drop count travel together, so a single comparison of the two runs
            // covers both.
            return std::make_pair(messages, drops);
        };
        const auto whole = run(false);
        const auto split = run(true);
        // Stops at the first round that differs. The seed is fixed, so the round number printed is
        // enough to reach the same stream again.
        ASSERT_EQ(whole, split) << round;
        for (const Bytes& m : whole.first)
        {
            // Two is the shortest possible message, an F0 followed at once by its F7.
            ASSERT_GE(m.size(), 2u);
            ASSERT_LE(m.size(), cap);
            EXPECT_EQ(m.front(), 0xF0);
            EXPECT_EQ(m.back(), 0xF7);
            for (std::size_t i = 1; i + 1 < m.size(); ++i)
                ASSERT_LT(m[i], 0x80);
        }
    }
}

// Each pair is (offset, length). A size of 0 gives no pieces at all, while a maxPiece of 0 means
// no limit, so 10 bytes come back as the one piece (0, 10).
TEST(SplitIntoPiecesTest, Table)
{
    using Pieces = std::vector<std::pair<std::size_t, std::size_t>>;
    struct Case
    {
        std::size_t size, maxPiece;
        Pieces expected;
    };
    const std::vector<Case> cases = {
        {0, 256, {}},
        {1, 256, {{0, 1}}},
        {256, 256, {{0, 256}}},
        {257, 256, {{0, 256}, {256, 1}}},
        {23, 256, {{0, 23}}},
        {10, 0, {{0, 10}}},
        {10, 4, {{0, 4}, {4, 4}, {8, 2}}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SplitIntoPieces(c.size, c.maxPiece), c.expected) << c.size << "/" << c.maxPiece;

    // The dumps: 16 events for a user preset (last 60), 21 for a DAW preset (last 27).
    const Pieces user = SplitIntoPieces(3900, kAlsaSysExEventSize);
    // 15 full events cover 15 * 256 = 3840 bytes, which is the offset of the last piece; 3900 -
    // 3840 leaves its 60.
    ASSERT_EQ(user.size(), 16u);
    EXPECT_EQ(user.back(), (std::pair<std::size_t, std::size_t>(3840, 60)));
    const Pieces daw = SplitIntoPieces(5147, kAlsaSysExEventSize);
    // 20 full events cover 5120 bytes, and 5147 - 5120 leaves 27 for the twenty-first.
    ASSERT_EQ(daw.size(), 21u);
    EXPECT_EQ(daw.back(), (std::pair<std::size_t, std::size_t>(5120, 27)));
}

TEST(SysExSendPacerTest, DelaysFollowTheWireModel)
{
    using us = std::chrono::microseconds;
    // The cases are written in milliseconds and the pacer works in microseconds. At one byte a
    // millisecond, delays and byte counts can be read off against each other.
    const auto ms = [](long long v) { return us(v * 1000); };
    // 1,000 bytes a second: one byte a millisecond; budget 100 bytes.
    struct Case
    {
        const char* name;
        std::vector<std::pair<std::size_t, long long>> sent; // (bytes, at ms)
        std::size_t next;
        long long nowMs;
        long long expectedDelayMs;
        std::size_t expectedInFlight;
    };
    // Two sends of 100 bytes at 0 keep the wire busy until 200 ms, so at 150 ms 50 bytes remain.
    // Another 10 fit in the budget of 100 at once; another 60 would make 110 and wait 10 ms. A
    // piece of 150 can never fit, so with 90 bytes left it waits 90 ms for the wire to empty.
    // After the idle gap, the 10 bytes sent at 500 ms count from 500, not from the end of the
    // earlier send.
    const std::vector<Case> cases = {
        {"nothing sent", {}, 50, 0, 0, 0},
        {"full budget just sent", {{100, 0}}, 50, 0, 50, 100},
        {"half of it gone", {{100, 0}}, 50, 50, 0, 50},
        {"piece larger than the budget waits for an empty wire", {{100, 0}}, 150, 10, 90, 90},
        {"back to back sends queue on the wire", {{100, 0}, {100, 0}}, 10, 150, 0, 50},
        {"back to back, still too much", {{100, 0}, {100, 0}}, 60, 150, 10, 50},
        {"an idle gap starts afresh", {{100, 0}, {10, 500}}, 100, 500, 10, 10},
        {"everything gone", {{100, 0}}, 100, 200, 0, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        SysExSendPacer pacer(1000, 100);
        for (const auto& [bytes, at] : c.sent)
            pacer.OnSent(bytes, ms(at));
        EXPECT_EQ(pacer.DelayBefore(c.next, ms(c.nowMs)), ms(c.expectedDelayMs));
        // Asked for the same moment as the delay and before that delay has passed, so this is the
        // amount the delay was worked out from.
        EXPECT_EQ(pacer.InFlight(ms(c.nowMs)), c.expectedInFlight);
    }
}

TEST(SysExSendPacerTest, ADawDumpNeverOverrunsTheDeviceBuffer)
{
    // Simulated send of a 5,147-byte dump in 256-byte events at the real
    // pacing constants: the bytes on their way never exceed the budget (so
    // never the kernel's 4,096-byte buffer), and the send takes about as
    // long as the wire needs for what does not fit in the budget.
    SysExSendPacer pacer(kAlsaSysExBytesPerSecond, kAlsaSysExInFlightBudget);
    // A simulated clock: it moves only by the delays the pacer asks for, so the test takes no real
    // time and gives the same result on each run.
    std::chrono::microseconds now(0);
    std::size_t maxInFlight = 0;
    for (const auto& [offset, length] : SplitIntoPieces(5147, kAlsaSysExEventSize))
    {
        (void)offset;
        // The delay comes first and OnSent after it with the advanced time. Recording the send
        // before waiting would put the piece on the wire too early and count it against its own
        // budget.
        now += pacer.DelayBefore(length, now);
        // The one extra byte leaves room for rounding between whole bytes and whole microseconds.
        ASSERT_LE(pacer.InFlight(now) + length, kAlsaSysExInFlightBudget + 1);
        pacer.OnSent(length, now);
        maxInFlight = std::max(maxInFlight, pacer.InFlight(now));
    }
    EXPECT_LE(maxInFlight, kAlsaSysExInFlightBudget + 1);
    // The lower bound shows that the budget is really used: a pacer that waited for an empty wire
    // before each event would pass the upper bound but fail here.
    EXPECT_GT(maxInFlight, kAlsaSysExInFlightBudget - kAlsaSysExEventSize);
    // The clock stops when the last event is handed over, not when the wire is empty. By then all
    // but a budget's worth of the 5147 bytes must have left, which gives the lower limit; waiting
    // in steps of whole events may add up to one event's wire time.
    const auto lowest = pacer.WireTime(5147 - kAlsaSysExInFlightBudget);
    EXPECT_GE(now, lowest);
    EXPECT_LE(now, lowest + pacer.WireTime(kAlsaSysExEventSize));
}

// --- Input decoding -----------------------------------------------------------

// What a MIDI system hands over, one event at a time.
struct InputStep
{
    // Picks the decoder call for the step: FeedSysEx, FeedMessages or InputError.
    enum Kind
    {
        SysEx,    // the data of a system-exclusive event
        Messages, // the bytes of another event
        Lost,     // input was lost (InputError)
    } kind;
    // Left empty for Lost, since InputError takes no bytes.
    Bytes bytes;
};

// Holds no flag for completeness; the test derives that from the type.
struct Expected
{
    MidiInputType type;
    Bytes bytes;
};

// Turns the pieces of one message into system-exclusive events, the form in which a long dump
// arrives.
std::vector<InputStep> SysExEvents(const Bytes& message, std::size_t eventSize)
{
    std::vector<InputStep> steps;
    for (const Step& step : InPieces(message, eventSize))
        steps.push_back({InputStep::SysEx, step.bytes});
    return steps;
}

TEST(MidiInputDecoderTest, JoinsSysExPassesRealTimeAndBreaksOffAtOtherStatusBytes)
{
    const Bytes dump = Message(5147, 9);
    const Bytes small = {0xF0, 0x01, 0x02, 0x03, 0xF7};
    const Bytes head = {0xF0, 0x01, 0x02};
    const Bytes tail = {0x03, 0xF7};
    using K = InputStep;
    using T = MidiInputType;
    struct Case
    {
        const char* name;
        std::vector<InputStep> steps;
        std::vector<Expected> expected;
    };
    // In the note-on case the decoder holds F0 01 02 when 0x90 arrives. It gives SysExError first,
    // then the note-on itself, and ignores 03 F7 because no message is open. A Lost step in the
    // same place gives no SysExError piece, so those cases expect only the next whole message.
    const std::vector<Case> cases = {
        {"a DAW dump in 256-byte events is one message", SysExEvents(dump, 256), {{T::SysEx, dump}}},
        {"a clock event between the pieces passes, the message goes on",
         {{K::SysEx, head}, {K::Messages, {0xF8}}, {K::SysEx, tail}},
         {{T::Short, {0xF8}}, {T::SysEx, small}}},
        {"real-time bytes inside system-exclusive data pass where they come",
         {{K::SysEx, {0xF0, 0x01, 0xF8, 0x02}}, {K::SysEx, {0xFE, 0x03, 0xF7}}},
         {{T::Short, {0xF8}}, {T::Short, {0xFE}}, {T::SysEx, small}}},
        {"a note-on event breaks the message off; its rest is ignored",
         {{K::SysEx, head}, {K::Messages, {0x90, 0x40, 0x7F}}, {K::SysEx, tail}, {K::SysEx, small}},
         {{T::SysExError, {}}, {T::Short, {0x90, 0x40, 0x7F}}, {T::SysEx, small}}},
        {"a status byte inside system-exclusive data breaks the message off",
         {{K::SysEx, {0xF0, 0x01, 0x90, 0x02, 0xF7}}, {K::SysEx, small}},
         {{T::SysExError, {}}, {T::SysEx, small}}},
        {"an event that decodes into several messages gives each",
         {{K::Messages, {0xB0, 0x07, 0x10, 0xB0, 0x27, 0x05}}, {K::Messages, {0xC2, 0x05}}},
         {{T::Short, {0xB0, 0x07, 0x10}}, {T::Short, {0xB0, 0x27, 0x05}}, {T::Short, {0xC2, 0x05}}}},
        {"stray data bytes are skipped", {{K::Messages, {0x10, 0x20, 0xE0, 0x00, 0x40}}}, {{T::Short, {0xE0, 0x00, 0x40}}}},
        {"a new F0 restarts", {{K::SysEx, head}, {K::SysEx, small}}, {{T::SysExError, {}}, {T::SysEx, small}}},
        {"lost input drops the message in progress up to the next F0",
         {{K::SysEx, head}, {K::Lost, {}}, {K::SysEx, tail}, {K::SysEx, small}},
         {{T::SysEx, small}}},
        {"lost input between messages: the rest of one whose F0 was lost is ignored",
         {{K::Lost, {}}, {K::SysEx, tail}, {K::SysEx, small}},
         {{T::SysEx, small}}},
        {"system-exclusive bytes in a message event are joined like system-exclusive data",
         {{K::Messages, {0xF0, 0x01, 0x02, 0x03, 0xF7}}},
         {{T::SysEx, small}}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        MidiInputDecoder decoder(kMidiMaxSysExMessageSize);
        std::vector<MidiInputPiece> pieces;
        std::uint32_t timestamp = 100;
        for (const InputStep& step : c.steps)
        {
            // Feeding appends to the same vector throughout the case, so the old size marks where
            // this step's pieces begin.
            const std::size_t before = pieces.size();
            if (step.kind == InputStep::SysEx)
                decoder.FeedSysEx(step.bytes.data(), step.bytes.size(), timestamp, pieces);
            else if (step.kind == InputStep::Messages)
                decoder.FeedMessages(step.bytes.data(), step.bytes.size(), timestamp, pieces);
            else
                decoder.InputError();
            // A joined message carries the time of the event that completed it. In the clock case
            // the head comes at 100, the clock at 101 and the tail at 102, so the message is
            // stamped 102.
            for (std::size_t i = before; i < pieces.size(); ++i)
                EXPECT_EQ(pieces[i].timestamp, timestamp); // the event's own time
            ++timestamp;
        }
        // Must stop the test on a mismatch, because the loop below indexes both lists by the size
        // of one.
        ASSERT_EQ(pieces.size(), c.expected.size());
        for (std::size_t i = 0; i < pieces.size(); ++i)
        {
            SCOPED_TRACE(i);
            EXPECT_EQ(pieces[i].type, c.expected[i].type);
            EXPECT_EQ(pieces[i].bytes, c.expected[i].bytes);
            // Only a joined system-exclusive message is marked complete; short messages and errors
            // are not.
            EXPECT_EQ(pieces[i].complete, c.expected[i].type == MidiInputType::SysEx);
        }
        EXPECT_FALSE(decoder.InMessage());
    }
}

TEST(MidiInputDecoderTest, InputErrorDropsTheMessageInProgressAndReportsNothingItself)
{
    MidiInputDecoder decoder(64);
    std::vector<MidiInputPiece> pieces;
    const Bytes head = {0xF0, 0x01};
    decoder.FeedSysEx(head.data(), head.size(), 0, pieces);
    EXPECT_TRUE(decoder.InMessage());
    decoder.InputError();
    EXPECT_FALSE(decoder.InMessage());
    EXPECT_TRUE(pieces.empty()); // the caller reports the loss
    // Reset forgets quietly, and the decoder goes on.
    decoder.FeedSysEx(head.data(), head.size(), 0, pieces);
    decoder.Reset();
    const Bytes whole = {0xF0, 0x05, 0xF7};
    decoder.FeedSysEx(whole.data(), whole.size(), 7, pieces);
    // Had Reset kept the earlier F0 01, the new F0 would have broken it off and added a SysExError
    // piece, making two.
    ASSERT_EQ(pieces.size(), 1u);
    EXPECT_EQ(pieces[0].bytes, whole);
    EXPECT_EQ(pieces[0].timestamp, 7u);
}

// --- Sending in pieces ---------------------------------------------------------

struct SentPiece
{
    Bytes bytes;
    SysExPiece kind;

    bool operator==(const SentPiece& other) const = default;
};

// Lets a failed comparison print the kind and size of a piece instead of its raw bytes. It has to
// stay in the namespace of SentPiece for the test library to find it.
std::ostream& operator<<(std::ostream& out, const SentPiece& piece)
{
    return out << (piece.kind == SysExPiece::Part ? "part of " : "terminator of ") << piece.bytes.size();
}

TEST(SendSysExInPiecesTest, AMessageCutShortIsEndedWithF7)
{
    const Bytes dump = Message(5147, 3);
    const Bytes two = {0xF0, 0x01, 0x02, 0xF7, 0xF0, 0x03, 0x04, 0xF7};
    const Bytes data = {0x01, 0x02, 0x03, 0x04, 0x05};
    struct Case
    {
        const char* name;
        Bytes message;
        std::size_t maxPiece;
        // Counts parts only, from 0; the terminator is not included.
        int failAt;       // index of the part that fails, -1 none
        int failure;      // its result
        bool throws;      // the part throws instead (std::bad_alloc)
        int expected;
        bool terminated;
    };
    // Whether an F7 follows depends on what already went out. Cutting the two messages at 4 sends
    // F0 01 02 F7, which is finished, so nothing follows. Cutting at 5 sends one byte more, the F0
    // of the second message, which must then be ended. Data without an F0 opens no message and
    // needs no end.
    const std::vector<Case> cases = {
        {"a whole dump goes out in 21 events", dump, 256, -1, kMidiOk, false, kMidiOk, false},
        {"a time-out in the middle", dump, 256, 3, kMidiErrNotReady, false, kMidiErrNotReady, true},
        {"closed before the last piece", dump, 256, 20, kMidiErrCancelled, false, kMidiErrCancelled, true},
        {"no memory in the middle", dump, 256, 10, kMidiOk, true, kMidiErrNoMemory, true},
        {"the first piece fails: nothing went out", dump, 256, 0, kMidiErrError, false, kMidiErrError, false},
        {"cut right after a message ended", two, 4, 1, kMidiErrError, false, kMidiErrError, false},
        {"cut inside the second message", two, 5, 1, kMidiErrError, false, kMidiErrError, true},
        {"bytes that are no system-exclusive message", data, 2, 1, kMidiErrError, false, kMidiErrError, false},
        {"one piece when maxPiece is 0", dump, 0, -1, kMidiOk, false, kMidiOk, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        std::vector<SentPiece> sent;
        int parts = 0;
        const int result = SendSysExInPieces(
            c.message.data(), c.message.size(), c.maxPiece,
            [&](const std::uint8_t* bytes, std::size_t size, SysExPiece kind) -> int {
                // The counter moves only for parts, because && skips it for a terminator. A failAt
                // of -1 matches no part.
                if (kind == SysExPiece::Part && parts++ == c.failAt)
                {
                    // The exception must not leave SendSysExInPieces: it has to come back as
                    // kMidiErrNoMemory, with the open message still ended.
                    if (c.throws)
                        throw std::bad_alloc();
                    return c.failure;
                }
                sent.push_back({Bytes(bytes, bytes + size), kind});
                return kMidiOk;
            });
        EXPECT_EQ(result, c.expected);

        // What went out: the pieces before the failing one, in order, each
        // at most maxPiece bytes, then the lone F7 if the receiver was left
        // inside a message.
        const std::size_t piece = c.maxPiece == 0 ? c.message.size() : c.maxPiece;
        // Without a failure this rounds up: (5147 + 255) / 256 is 21. With one, it is the index of
        // the failing part, which equals the number of parts that got through before it.
        const std::size_t whole = c.failAt < 0 ? (c.message.size() + piece - 1) / piece : std::size_t(c.failAt);
        ASSERT_EQ(sent.size(), whole + (c.terminated ? 1 : 0));
        Bytes joined;
        for (std::size_t i = 0; i < whole; ++i)
        {
            EXPECT_EQ(sent[i].kind, SysExPiece::Part);
            EXPECT_LE(sent[i].bytes.size(), piece);
            joined.insert(joined.end(), sent[i].bytes.begin(), sent[i].bytes.end());
        }
        // Checks that what went out is an unbroken beginning of the message, whatever its length;
        // the next check asks for the whole of it.
        EXPECT_EQ(joined, Bytes(c.message.begin(), c.message.begin() + static_cast<std::ptrdiff_t>(joined.size())));
        if (c.failAt < 0)
        {
            EXPECT_EQ(joined, c.message);
        }
        if (c.terminated)
        {
            EXPECT_EQ(sent.back(), (SentPiece{{0xF7}, SysExPiece::Terminator}));
        }
    }
}

TEST(SendSysExInPiecesTest, AFailingOrThrowingTerminatorChangesNothing)
{
    // 600 bytes make parts of 256, 256 and 88. The second one fails, so the third is never tried
    // and the terminator is the third call.
    const Bytes dump = Message(600, 1);
    for (const bool throws : {false, true})
    {
        int calls = 0;
        const int result = SendSysExInPieces(dump.data(), dump.size(), 256,
                                             [&](const std::uint8_t*, std::size_t, SysExPiece kind) -> int {
                                                 ++calls;
                                                 if (kind == SysExPiece::Terminator && throws)
                                                     throw std::runtime_error("gone");
                                                 // Only the first call succeeds. In the run without a
                                                 // throw the terminator fails as well, and it must
                                                 // not be tried again.
                                                 return calls == 1 ? kMidiOk : kMidiErrNotReady;
                                             });
        EXPECT_EQ(result, kMidiErrNotReady);
        EXPECT_EQ(calls, 3); // a part, the failing part, the terminator
    }
    // The sender here would report success, so the error can only come from the check of the
    // arguments. A null pointer and a size of 0 are each refused.
    EXPECT_EQ(SendSysExInPieces(nullptr, 3, 256, [](const std::uint8_t*, std::size_t, SysExPiece) { return kMidiOk; }),
              kMidiErrInvalidParam);
    EXPECT_EQ(SendSysExInPieces(dump.data(), 0, 256, [](const std::uint8_t*, std::size_t, SysExPiece) { return kMidiOk; }),
              kMidiErrInvalidParam);
}

TEST(ShortMessageTest, LengthsAndPacking)
{
    struct Case
    {
        std::uint8_t status;
        std::size_t length;
    };
    // Channel messages take 3 bytes except for C0 to DF, which take 2. Of the system messages
    // listed, F1 and F3 take 2, F2 takes 3 and the rest 1. Data bytes, F0 and F7 also give 1, so a
    // caller that steps by the length always moves on.
    const std::vector<Case> cases = {
        {0x80, 3}, {0x9F, 3}, {0xB0, 3}, {0xBF, 3}, {0xC0, 2}, {0xCF, 2}, {0xD5, 2}, {0xDF, 2},
        {0xE0, 3}, {0xEF, 3}, {0xF1, 2}, {0xF2, 3}, {0xF3, 2}, {0xF4, 1}, {0xF6, 1}, {0xF8, 1},
        {0xFF, 1}, {0x00, 1}, {0x7F, 1}, {0xF0, 1}, {0xF7, 1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ShortMessageLength(c.status), c.length) << std::hex << int(c.status);

    const std::uint8_t noteOn[3] = {0x90, 0x40, 0x7F};
    // The first byte goes into the lowest eight bits: 0x90 + (0x40 << 8) + (0x7F << 16) is
    // 0x7F4090. Bytes beyond the given size stay out, and a null pointer packs to 0.
    EXPECT_EQ(PackShortMessage(noteOn, 3), 0x7F4090u);
    EXPECT_EQ(PackShortMessage(noteOn, 2), 0x4090u);
    EXPECT_EQ(PackShortMessage(noteOn, 1), 0x90u);
    EXPECT_EQ(PackShortMessage(nullptr, 3), 0u);
}

} // namespace
} // namespace SV::Platform
