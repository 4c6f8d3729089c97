/*
 * Checks an emulated MIDI keyboard that speaks SysEx, working directly on byte vectors without
 * opening a MIDI port. The helpers at the top build host messages from literal bytes, not from the
 * shared constants, so a wrong constant cannot confirm itself. Messages go in through
 * ProcessMessage, which returns the replies; the tests compare these with expected frames and then
 * look at the stored presets and the counters. Dumps sent to the keyboard and its replies carry
 * different command bytes for the same kind of data. Presets, counters and the connect state live
 * in the EmulatedKeyboard object, so the order of messages to one object matters.
 */
#include "platform/midi/EmulatedKeyboard.h"
#include "platform/midi/SysExIds.h"

#include <gtest/gtest.h>

#include <vector>

namespace SV::Platform
{
namespace SV_TEST_LOCAL
{

using Bytes = std::vector<std::uint8_t>;

// The device byte lands at index 4 and the command at index 7, which is where later tests look in
// a reply. The caller adds the body and the closing F7.
Bytes Frame(std::uint8_t device, std::uint8_t command)
{
    return {0xF0, 0x00, 0x21, 0x7A, device, 0x01, 0x31, command};
}

// Takes the first vector by value, so it can grow and be returned while the caller's own data
// stays unchanged.
Bytes Concat(Bytes a, const Bytes& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

Bytes Connect()
{
    return {0xF0, 0x00, 0x21, 0x7A, 0x7F, 0x01, 0x31, 0x6A, 0x00, 0x01, 0x01, 0xF7};
}

// The slot is not range-checked, so tests can also ask for slots that do not exist, such as 17 or
// 40.
Bytes UserRequest(std::uint8_t slot)
{
    return Concat(Frame(0x7F, 0x62), {slot, 0xF7});
}

// The length bytes are fixed: 0x1E 0x31 is 30 * 128 + 49 = 3889, one slot byte plus 3888 data
// bytes. Data of another size gives a dump whose length field disagrees with its body.
Bytes UserDump(std::uint8_t slot, const Bytes& data)
{
    return Concat(Concat(Frame(0x7F, 0x61), {0x1E, 0x31, slot}), Concat(data, {0xF7}));
}

// 0x28 0x10 is 40 * 128 + 16 = 5136, the data alone, since this dump has no slot byte.
Bytes DawDump(const Bytes& data)
{
    return Concat(Concat(Frame(0x7F, 0x64), {0x28, 0x10}), Concat(data, {0xF7}));
}

Bytes GlobalDump(const Bytes& data)
{
    return Concat(Concat(Frame(0x7F, 0x67), {0x00, 0x0C}), Concat(data, {0xF7}));
}

TEST(SysExIdsTest, IdsAreSevenBitAndSizesAgree)
{
    // Inside a SysEx message a byte with the top bit set is a status byte, so an ID byte of 0x80
    // or more would break the frame.
    for (std::uint8_t b : kSysExManufacturerId)
        EXPECT_LT(b, 0x80);
    for (std::uint8_t b : kSysExModelId)
        EXPECT_LT(b, 0x80);
    // The length fields count what follows them up to F7.
    const auto length = [](const std::uint8_t (&l)[2]) { return static_cast<std::size_t>(l[0]) * 128 + l[1]; };
    // The extra 1 is the slot byte, which sits behind the length field and is counted by it.
    EXPECT_EQ(length(kUserPresetDumpLength), 1 + kUserPresetDataSize);
    EXPECT_EQ(length(kDawPresetDumpLength), kDawPresetDataSize);
    EXPECT_EQ(length(kGlobalDumpLength), kGlobalDataSize);
    // The final 1 is the closing F7, which the length field leaves out.
    EXPECT_EQ(kUserPresetDumpSize, kUserPresetDumpHeaderSize + kUserPresetDataSize + 1);
    EXPECT_EQ(kDawPresetDumpSize, kDawPresetDumpHeaderSize + kDawPresetDataSize + 1);
    EXPECT_EQ(kGlobalDumpSize, kGlobalDumpHeaderSize + kGlobalDataSize + 1);
}

TEST(EmulatedKeyboardTest, ReplyBuildersAreByteExact)
{
    const Bytes user = EmulatedKeyboard::MakePattern(3888, 9);
    const Bytes daw = EmulatedKeyboard::MakePattern(5136, 10);
    const Bytes global = EmulatedKeyboard::MakePattern(12, 11);
    struct Case
    {
        const char* name;
        Bytes reply;
        Bytes expected;
    };
    // Both device bytes, 0x7F and 0x00, appear here, so a builder that ignored its argument would
    // fail. Slot 16 goes out as 0x10.
    const std::vector<Case> cases = {
        {"user slot 5", EmulatedKeyboard::BuildUserPresetReply(5, user, 0x7F),
         Concat(Concat(Frame(0x7F, 0x63), {0x1E, 0x31, 0x05}), Concat(user, {0xF7}))},
        {"user slot 16 device 00", EmulatedKeyboard::BuildUserPresetReply(16, user, 0x00),
         Concat(Concat(Frame(0x00, 0x63), {0x1E, 0x31, 0x10}), Concat(user, {0xF7}))},
        {"DAW", EmulatedKeyboard::BuildDawPresetReply(daw, 0x7F),
         Concat(Concat(Frame(0x7F, 0x66), {0x28, 0x10}), Concat(daw, {0xF7}))},
        {"global device 00", EmulatedKeyboard::BuildGlobalReply(global, 0x00),
         Concat(Concat(Frame(0x00, 0x69), {0x00, 0x0C}), Concat(global, {0xF7}))},
        {"identity", EmulatedKeyboard::BuildIdentityReply(),
         {0xF0, 0x7E, 0x7F, 0x06, 0x02, 0x00, 0x21, 0x7A, 0x01, 0x31, 0x01, 0x31, 0x01, 0x00, 0x00, 0x00, 0xF7}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.reply, c.expected) << c.name;
    // The indexes follow the order of the table: 0 is a user reply (8 + 3 + 3888 + 1), 2 the DAW
    // reply (8 + 2 + 5136 + 1) and 3 the global reply (8 + 2 + 12 + 1). Moving a row means
    // changing them.
    EXPECT_EQ(cases[0].reply.size(), 3900u);
    EXPECT_EQ(cases[2].reply.size(), 5147u);
    EXPECT_EQ(cases[3].reply.size(), 23u);
}

TEST(EmulatedKeyboardTest, AnswersRequestsFromItsMemory)
{
    EmulatedKeyboard keyboard;
    ASSERT_TRUE(keyboard.SetUserPreset(3, EmulatedKeyboard::MakePattern(3888, 77)));
    struct Case
    {
        const char* name;
        Bytes request;
        std::vector<Bytes> expected;
    };
    // An empty expected list means that the message gets no reply. The rows share one keyboard, so
    // the counters checked after the loop are sums over the whole table.
    const std::vector<Case> cases = {
        {"user slot 3", UserRequest(3),
         {EmulatedKeyboard::BuildUserPresetReply(3, EmulatedKeyboard::MakePattern(3888, 77), 0x7F)}},
        {"user slot 0", UserRequest(0), {EmulatedKeyboard::BuildUserPresetReply(0, keyboard.GetUserPreset(0), 0x7F)}},
        {"user slot 16", UserRequest(16), {EmulatedKeyboard::BuildUserPresetReply(16, keyboard.GetUserPreset(16), 0x7F)}},
        {"user slot 17: no such slot", UserRequest(17), {}},
        {"DAW", Concat(Frame(0x7F, 0x65), {0xF7}), {EmulatedKeyboard::BuildDawPresetReply(keyboard.GetDawPreset(), 0x7F)}},
        {"global", Concat(Frame(0x7F, 0x68), {0xF7}),
         {EmulatedKeyboard::BuildGlobalReply(keyboard.GetGlobalSettings(), 0x7F)}},
        {"identity", {0xF0, 0x7E, 0x7F, 0x06, 0x01, 0xF7}, {EmulatedKeyboard::BuildIdentityReply()}},
        {"connect gets no answer", Connect(), {}},
        {"request with a body too many", Concat(Frame(0x7F, 0x65), {0x00, 0xF7}), {}},
        {"user request without slot", Concat(Frame(0x7F, 0x62), {0xF7}), {}},
        {"foreign manufacturer", {0xF0, 0x00, 0x21, 0x7B, 0x7F, 0x01, 0x31, 0x65, 0xF7}, {}},
        {"foreign model", {0xF0, 0x00, 0x21, 0x7A, 0x7F, 0x01, 0x32, 0x65, 0xF7}, {}},
        {"device byte 01", {0xF0, 0x00, 0x21, 0x7A, 0x01, 0x01, 0x31, 0x65, 0xF7}, {}},
        {"too short", {0xF0, 0x00, 0x21, 0x7A, 0xF7}, {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(keyboard.ProcessMessage(c.request), c.expected) << c.name;
    const EmulatedKeyboardStats stats = keyboard.GetStats();
    EXPECT_EQ(stats.connects, 1);
    EXPECT_EQ(stats.requests, 7); // the well-formed requests, slot 17 included
    // Ignored messages are logged too, so the log has one entry per row.
    EXPECT_EQ(keyboard.GetReceivedMessages().size(), cases.size());
}

TEST(EmulatedKeyboardTest, RepliesCarryTheConfiguredDeviceByte)
{
    EmulatedKeyboardOptions options;
    options.replyDeviceByte = 0x00;
    EmulatedKeyboard keyboard(options);
    // The request carries 0x7F, so a reply that merely echoed the request's device byte would
    // fail.
    const std::vector<Bytes> replies = keyboard.ProcessMessage(Concat(Frame(0x7F, 0x68), {0xF7}));
    ASSERT_EQ(replies.size(), 1u);
    EXPECT_EQ(replies[0][4], 0x00);
    EXPECT_EQ(replies[0][7], 0x69);
}

TEST(EmulatedKeyboardTest, StoresExactDumpsAndRejectsTheRest)
{
    const Bytes user = EmulatedKeyboard::MakePattern(3888, 41);
    const Bytes daw = EmulatedKeyboard::MakePattern(5136, 42);
    const Bytes global = EmulatedKeyboard::MakePattern(12, 43);
    {
        EmulatedKeyboard keyboard;
        EXPECT_TRUE(keyboard.ProcessMessage(UserDump(7, user)).empty());
        EXPECT_TRUE(keyboard.ProcessMessage(DawDump(daw)).empty());
        EXPECT_TRUE(keyboard.ProcessMessage(GlobalDump(global)).empty());
        EXPECT_EQ(keyboard.GetUserPreset(7), user);
        EXPECT_EQ(keyboard.GetDawPreset(), daw);
        EXPECT_EQ(keyboard.GetGlobalSettings(), global);
        // The neighbouring slot must keep its own contents; an off-by-one in the slot index would
        // show here.
        EXPECT_NE(keyboard.GetUserPreset(6), user);
        EXPECT_EQ(keyboard.GetStats().dumpsStored, 3);
        // The stored preset comes back in the reply.
        EXPECT_EQ(keyboard.ProcessMessage(UserRequest(7)),
                  std::vector<Bytes>{EmulatedKeyboard::BuildUserPresetReply(7, user, 0x7F)});
    }

    Bytes wrongLength = UserDump(2, user);
    // Index 9 is the low length byte: the field now says 30 * 128 + 48 = 3888, one less than what
    // follows it.
    wrongLength[9] = 0x30;
    Bytes noEnd = UserDump(2, user);
    noEnd.back() = 0x00;
    Bytes highByte = UserDump(2, user);
    // The data starts at index 11, so index 100 is a preset byte, and 0x85 has the top bit set.
    highByte[100] = 0x85;
    Bytes shortDump = UserDump(2, user);
    // Drops one data byte but leaves the length field at 3889.
    shortDump.erase(shortDump.begin() + 20);
    Bytes wrongDawLength = DawDump(daw);
    wrongDawLength[8] = 0x29;
    Bytes longGlobal = GlobalDump(global);
    // Inserted before the F7, so the message still ends properly and the size, 24 instead of 23,
    // is what is wrong.
    longGlobal.insert(longGlobal.end() - 1, 0x00);
    struct Case
    {
        const char* name;
        Bytes message;
    };
    const std::vector<Case> cases = {
        {"wrong length field", wrongLength}, {"slot 17", UserDump(17, user)}, {"no closing F7", noEnd},
        {"unmasked data byte", highByte},    {"3,899 bytes", shortDump},      {"wrong DAW length", wrongDawLength},
        {"global of 24 bytes", longGlobal},
    };
    for (const Case& c : cases)
    {
        // A new keyboard for each case lets the rejected count be compared with exactly 1.
        EmulatedKeyboard keyboard;
        const Bytes before2 = keyboard.GetUserPreset(2);
        const Bytes beforeDaw = keyboard.GetDawPreset();
        const Bytes beforeGlobal = keyboard.GetGlobalSettings();
        keyboard.ProcessMessage(c.message);
        EXPECT_EQ(keyboard.GetUserPreset(2), before2) << c.name;
        EXPECT_EQ(keyboard.GetDawPreset(), beforeDaw) << c.name;
        EXPECT_EQ(keyboard.GetGlobalSettings(), beforeGlobal) << c.name;
        EXPECT_EQ(keyboard.GetStats().dumpsStored, 0) << c.name;
        EXPECT_EQ(keyboard.GetStats().dumpsRejected, 1) << c.name;
    }
}

TEST(EmulatedKeyboardTest, RequireConnectAnswersOnlyRightAfterAConnect)
{
    EmulatedKeyboardOptions options;
    options.requireConnect = true;
    EmulatedKeyboard keyboard(options);
    const Bytes request = Concat(Frame(0x7F, 0x68), {0xF7});
    EXPECT_TRUE(keyboard.ProcessMessage(request).empty());
    keyboard.ProcessMessage(Connect());
    EXPECT_EQ(keyboard.ProcessMessage(request).size(), 1u);
    EXPECT_TRUE(keyboard.ProcessMessage(request).empty()); // the connect was used up
    keyboard.ProcessMessage(Connect());
    // Slot 40 does not exist, yet the message still uses up the connect.
    keyboard.ProcessMessage(UserRequest(40)); // anything in between
    EXPECT_TRUE(keyboard.ProcessMessage(request).empty());
    // A dump without its connect is not stored.
    const Bytes global = EmulatedKeyboard::MakePattern(12, 99);
    keyboard.ProcessMessage(GlobalDump(global));
    EXPECT_NE(keyboard.GetGlobalSettings(), global);
    keyboard.ProcessMessage(Connect());
    keyboard.ProcessMessage(GlobalDump(global));
    EXPECT_EQ(keyboard.GetGlobalSettings(), global);
}

TEST(EmulatedKeyboardTest, SettersCheckSizesAndSlots)
{
    EmulatedKeyboard keyboard;
    EXPECT_FALSE(keyboard.SetUserPreset(17, Bytes(3888)));
    EXPECT_FALSE(keyboard.SetUserPreset(-1, Bytes(3888)));
    EXPECT_FALSE(keyboard.SetUserPreset(0, Bytes(3887)));
    EXPECT_FALSE(keyboard.SetDawPreset(Bytes(5130)));
    EXPECT_FALSE(keyboard.SetGlobalSettings(Bytes(13)));
    EXPECT_TRUE(keyboard.GetUserPreset(17).empty());
    // Every slot starts different and 7-bit.
    for (int slot = 0; slot < kUserPresetSlotCount; ++slot)
    {
        const Bytes data = keyboard.GetUserPreset(slot);
        ASSERT_EQ(data.size(), 3888u);
        // ASSERT stops at the first bad byte instead of reporting thousands of failures.
        for (std::uint8_t b : data)
            ASSERT_LT(b, 0x80);
        if (slot > 0)
        {
            EXPECT_NE(data, keyboard.GetUserPreset(slot - 1));
        }
    }
}

TEST(EmulatedKeyboardTest, ReplyFaultsChangeTheReplyAsNamed)
{
    const Bytes data = EmulatedKeyboard::MakePattern(3888, 3);
    const Bytes reply = EmulatedKeyboard::BuildUserPresetReply(4, data, 0x7F);
    // Starts from the default faults, lets the passed lambda set a field and returns the result,
    // so a table row names just the fault it tests.
    const auto with = [](auto change) {
        EmulatedKeyboardFaults faults;
        change(faults);
        return faults;
    };
    struct Case
    {
        const char* name;
        EmulatedKeyboardFaults faults;
        std::size_t size;
        std::size_t at;
        std::uint8_t value;
    };
    // A row gives the expected size and one index whose value shows the fault. With one byte more,
    // index 3899, where F7 stood, holds 0x00; with one byte less, F7 moves up to 3898. Truncating
    // to 100 bytes leaves index 99 as it was.
    const std::vector<Case> cases = {
        {"none", EmulatedKeyboardFaults(), 3900, 7, 0x63},
        {"command", with([](auto& f) { f.replyCommand = 0x61; }), 3900, 7, 0x61},
        {"foreign header", with([](auto& f) { f.foreignHeader = true; }), 3900, 3, 0x7B},
        {"slot", with([](auto& f) { f.replySlot = 9; }), 3900, 10, 0x09},
        {"one byte more", with([](auto& f) { f.lengthDelta = 1; }), 3901, 3899, 0x00},
        {"one byte less", with([](auto& f) { f.lengthDelta = -1; }), 3899, 3898, 0xF7},
        {"bad end", with([](auto& f) { f.badEnd = true; }), 3900, 3899, 0x00},
        {"truncated", with([](auto& f) { f.truncateAfter = 100; }), 100, 99, reply[99]},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        const Bytes changed = EmulatedKeyboard::ApplyReplyFaults(reply, c.faults);
        // This has to be an ASSERT: with a wrong size, the index below could lie past the end.
        ASSERT_EQ(changed.size(), c.size);
        EXPECT_EQ(changed[c.at], c.value);
        // Everything else of the frame stays.
        EXPECT_EQ(changed[0], 0xF0);
    }
    EXPECT_EQ(EmulatedKeyboard::ApplyReplyFaults(reply, EmulatedKeyboardFaults()), reply);
    // The slot fault touches user-preset replies only.
    const Bytes global = EmulatedKeyboard::BuildGlobalReply(Bytes(12, 0x11), 0x7F);
    // A global reply has no slot byte. Its index 10 is the first data byte, 0x11 here, so writing
    // slot 3 there regardless of the command would change the reply.
    EXPECT_EQ(EmulatedKeyboard::ApplyReplyFaults(global, with([](auto& f) { f.replySlot = 3; })), global);
}

} // namespace
} // namespace SV::Platform
