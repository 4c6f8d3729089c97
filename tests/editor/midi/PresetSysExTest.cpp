/*
 * Checks the editor's preset messages byte for byte against frames written out by hand, against
 * the device model table and against replies from the emulated keyboard. The builders leave off F0
 * and F7, so the tests add them before comparing lengths or validating a message. Each dump is a
 * header, the parameter bytes and a closing F7, and the length, range and round-trip tests all
 * rest on that sum. Fake hosts supply parameter values and take them back, so no device is needed.
 */
#include "FakeMidiHost.h"

#include "device/DeviceModelTable.h"
#include "editor/midi/PresetSysEx.h"
#include "platform/midi/EmulatedKeyboard.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace SV
{
namespace SV_TEST_LOCAL
{

using Bytes = std::vector<uint8_t>;

// The protocol's frame, written out by hand: F0, manufacturer 00 21 7A,
// device byte, model 01 31, command.
Bytes Frame(uint8_t device, uint8_t command)
{
    return {0xF0, 0x00, 0x21, 0x7A, device, 0x01, 0x31, command};
}

// The first argument is taken by value, so the append works on a copy and the caller's bytes stay
// as they were.
Bytes Join(Bytes a, const Bytes& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// The message a builder returns, with F0 and F7 put around it.
Bytes Framed(const Array<signed char>& message)
{
    Bytes bytes{0xF0};
    for (int i = 0; i < message.GetCount(); ++i)
        bytes.push_back(static_cast<uint8_t>(message.GetItem(static_cast<unsigned>(i))));
    bytes.push_back(0xF7);
    return bytes;
}

// The two bytes after a dump command hold a length as 7-bit halves, high half first. DAW: 0x28,
// 0x10 is 40 * 128 + 16 = 5136. User: 0x1E, 0x31 is 30 * 128 + 49 = 3889, the 3888 data bytes plus
// the slot byte that follows the field. Only user messages carry a slot; the 5 and 3 passed for
// the other kinds leave no trace in the bytes.
TEST(PresetSysExTest, BuildersAreByteExact)
{
    struct Case
    {
        const char* what;
        Array<signed char> built;
        Bytes expected;
    };
    const Case cases[] = {
        {"connect", BuildConnectMessage(), Join(Frame(0x7F, 0x6A), {0x00, 0x01, 0x01, 0xF7})},
        {"user request slot 5", BuildPresetRequest(kPresetKindUser, 5),
         Join(Frame(0x7F, 0x62), {0x05, 0xF7})},
        {"DAW request", BuildPresetRequest(kPresetKindDaw, 5), Join(Frame(0x7F, 0x65), {0xF7})},
        {"global request", BuildPresetRequest(kPresetKindGlobal, 5), Join(Frame(0x7F, 0x68), {0xF7})},
        {"user dump header slot 16", BuildPresetDumpHeader(kPresetKindUser, 16),
         Join(Frame(0x7F, 0x61), {0x1E, 0x31, 0x10, 0xF7})},
        {"DAW dump header", BuildPresetDumpHeader(kPresetKindDaw, 3),
         Join(Frame(0x7F, 0x64), {0x28, 0x10, 0xF7})},
        {"global dump header", BuildPresetDumpHeader(kPresetKindGlobal, 3),
         Join(Frame(0x7F, 0x67), {0x00, 0x0C, 0xF7})},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Framed(c.built), c.expected) << c.what;

    // A kind without a preset, whether kPresetKindNone or the 3 just past the last kind, gives an
    // empty message, so a caller can test the count before sending.
    EXPECT_EQ(BuildPresetRequest(kPresetKindNone, 0).GetCount(), 0);
    EXPECT_EQ(BuildPresetDumpHeader(3, 0).GetCount(), 0);

    // Unlike the other builders, this one returns F0 and F7 itself, so it is compared without
    // Framed.
    const SimpleFixedArray<signed char, 6> identity = BuildIdentityRequest();
    ASSERT_EQ(identity.GetCount(), 6);
    const Bytes expected{0xF0, 0x7E, 0x7F, 0x06, 0x01, 0xF7};
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(static_cast<uint8_t>(identity.GetItem(static_cast<unsigned>(i))),
                  expected[static_cast<size_t>(i)]);

    // A user header is 8 frame bytes, 2 length bytes and the slot, 11 in all; the other two lack
    // the slot and have 10. With the data and F7 that gives 11 + 3888 + 1 = 3900, 10 + 5136 + 1 =
    // 5147 and 10 + 12 + 1 = 23.
    EXPECT_EQ(GetExpectedReplyLength(kPresetKindUser), 3900u);
    EXPECT_EQ(GetExpectedReplyLength(kPresetKindDaw), 5147u);
    EXPECT_EQ(GetExpectedReplyLength(kPresetKindGlobal), 23u);
    EXPECT_EQ(GetExpectedReplyLength(kPresetKindNone), 0u);
    EXPECT_EQ(GetDumpHeaderLength(kPresetKindUser), 11u);
    EXPECT_EQ(GetDumpHeaderLength(kPresetKindDaw), 10u);
    EXPECT_EQ(GetDumpHeaderLength(kPresetKindGlobal), 10u);
    EXPECT_EQ(GetDumpHeaderLength(kPresetKindNone), 0u);
}

// Ties the length lookup to the default bytes in the device table, then sums it over each preset
// range. A parameter whose size changes in one place only fails here by its id.
TEST(PresetSysExTest, ParameterLengthsMatchTheDeviceModel)
{
    const std::vector<DeviceModelTableRow> rows = BuildDeviceModelTable();
    ASSERT_EQ(rows.size(), static_cast<size_t>(kDeviceParamCount));
    for (const DeviceModelTableRow& row : rows)
        ASSERT_EQ(GetParamByteLength(row.paramID), row.defaultBytes.size()) << row.paramID;
    // Ids just outside the table on either side have length 0.
    EXPECT_EQ(GetParamByteLength(-1), 0u);
    EXPECT_EQ(GetParamByteLength(kDeviceParamCount), 0u);

    // Each block's lengths add up to its dump's data.
    const uint32_t sizes[] = {3888, 5136, 12};
    // The kind doubles as the index into sizes, so the array must stay in the order user, DAW,
    // global.
    for (int32_t kind = 0; kind < 3; ++kind)
    {
        ParamRange range;
        ASSERT_TRUE(GetPresetParamRange(kind, range));
        uint32_t total = 0;
        for (int32_t id = range.first; id < range.first + range.count; ++id)
            total += GetParamByteLength(id);
        EXPECT_EQ(total, sizes[kind]);
        EXPECT_EQ(GetDumpHeaderLength(kind) + total + 1, GetExpectedReplyLength(kind));
    }
    // On failure the caller's range must keep what it held.
    ParamRange untouched{7, 8};
    EXPECT_FALSE(GetPresetParamRange(kPresetKindNone, untouched));
    EXPECT_EQ(untouched.first, 7);
}

// Changes one header byte at a time. Device bytes 7F and 00 pass and 01 does not; index 3 is the
// last manufacturer byte and index 6 the last model byte. Seven bytes are enough, as the command
// at index 7 is not part of this check.
TEST(PresetSysExTest, HeaderCheck)
{
    const Bytes reply = Frame(0x7F, 0x69);
    EXPECT_TRUE(HasSysExHeader(reply.data(), 7));
    const Bytes zero = Frame(0x00, 0x69);
    EXPECT_TRUE(HasSysExHeader(zero.data(), 8));
    const Bytes one = Frame(0x01, 0x69);
    EXPECT_FALSE(HasSysExHeader(one.data(), 8));
    Bytes foreign = reply;
    foreign[3] = 0x7B;
    EXPECT_FALSE(HasSysExHeader(foreign.data(), 8));
    Bytes model = reply;
    model[6] = 0x32;
    EXPECT_FALSE(HasSysExHeader(model.data(), 8));
    // A 6-byte message is refused without reading a seventh byte.
    const Bytes six(reply.begin(), reply.begin() + 6);
    EXPECT_FALSE(HasSysExHeader(six.data(), 6));
    EXPECT_FALSE(HasSysExHeader(nullptr, 0));
}

TEST(PresetSysExTest, ReplyChecksAcceptOnlyTheExactDump)
{
    using Platform::EmulatedKeyboard;
    const Bytes user =
        EmulatedKeyboard::BuildUserPresetReply(5, EmulatedKeyboard::MakePattern(3888, 1), 0x7F);
    const Bytes daw = EmulatedKeyboard::BuildDawPresetReply(EmulatedKeyboard::MakePattern(5136, 2), 0x00);
    const Bytes global = EmulatedKeyboard::BuildGlobalReply(EmulatedKeyboard::MakePattern(12, 3), 0x7F);
    // The cases below write at fixed indexes up to 3899, so a reply of another size must stop the
    // test here.
    ASSERT_EQ(user.size(), 3900u);
    ASSERT_EQ(daw.size(), 5147u);
    ASSERT_EQ(global.size(), 23u);

    const auto with = [](Bytes bytes, size_t index, uint8_t value)
    {
        bytes[index] = value;
        return bytes;
    };
    // Puts the closing F7 back after the size change, so the message still ends properly. At 3899
    // it overwrites the last data byte kept; at 3901 the old F7 also stays, at index 3899.
    const auto resized = [](Bytes bytes, size_t size)
    {
        const uint8_t last = bytes.back();
        bytes.resize(size, 0x00);
        bytes.back() = last;
        return bytes;
    };
    struct Case
    {
        const char* what;
        int32_t kind;
        int32_t slot;
        Bytes bytes;
        bool valid;
    };
    // In the user reply index 7 is the command, 8 and 9 the length, 10 the slot, and the data
    // starts at 11. Writing 0x30 at index 9 thus makes the length 3888 instead of 3889, and index
    // 100 lies inside the data, where a byte must stay below 0x80.
    const Case cases[] = {
        {"user", kPresetKindUser, 5, user, true},
        {"DAW with device byte 00", kPresetKindDaw, 0, daw, true},
        {"global", kPresetKindGlobal, 0, global, true},
        {"user one byte short", kPresetKindUser, 5, resized(user, 3899), false},
        {"user one byte long", kPresetKindUser, 5, resized(user, 3901), false},
        {"dump command to the keyboard", kPresetKindUser, 5, with(user, 7, 0x61), false},
        {"another slot", kPresetKindUser, 6, user, false},
        {"length field", kPresetKindUser, 5, with(user, 9, 0x30), false},
        {"no closing F7", kPresetKindUser, 5, with(user, 3899, 0x00), false},
        {"unmasked data byte", kPresetKindUser, 5, with(user, 100, 0x80), false},
        {"foreign manufacturer", kPresetKindGlobal, 0, with(global, 3, 0x7B), false},
        {"device byte 01", kPresetKindGlobal, 0, with(global, 4, 0x01), false},
        {"another kind's dump", kPresetKindGlobal, 0, daw, false},
        {"no kind", kPresetKindNone, 0, global, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(IsValidPresetReply(c.kind, c.slot, c.bytes.data(), static_cast<uint32_t>(c.bytes.size())),
                  c.valid)
            << c.what;
}

// Sends each kind's values from one host through the builder, the reply check and the store into a
// second host.
TEST(PresetSysExTest, DumpRoundTripThroughAHost)
{
    MidiManagerTest::FakeMidiHost source;
    for (int32_t kind = 0; kind < 3; ++kind)
    {
        ParamRange range;
        GetPresetParamRange(kind, range);
        Array<ParamValue> values;
        ASSERT_EQ(source.GetParamValues(range.first, range.count, values), S_OK);
        Array<signed char> message;
        ASSERT_EQ(BuildPresetDump(kind, 9, 0, values, message), S_OK);
        Bytes framed = Framed(message);
        ASSERT_EQ(framed.size(), GetExpectedReplyLength(kind));
        // The same bytes as the keyboard's reply are stored back.
        framed[7] = static_cast<uint8_t>(framed[7] + 2);
        // Adding 2 has turned the dump command into the reply command, for example 0x61 into 0x63
        // for a user preset; the check refuses 0x61. Slot 9 matters only to the user kind.
        ASSERT_TRUE(IsValidPresetReply(kind, 9, framed.data(), static_cast<uint32_t>(framed.size())));
        // A new target for each kind keeps the store count to this one dump, so it must equal the
        // number of parameters in the range.
        MidiManagerTest::FakeMidiHost target;
        EXPECT_EQ(StorePresetDump(target, kind, 0, framed.data(), static_cast<uint32_t>(framed.size())),
                  S_OK);
        EXPECT_EQ(target.Stores(), range.count);
        EXPECT_EQ(target.Joined(range.first, range.count), source.Joined(range.first, range.count));
    }
}

// The error tells the cause: E_INVALIDARG for a buffer with wrong bytes or length, E_NOTIMPL for a
// list, E_FAIL for a value that is no buffer. The message must come back empty each time, so that
// no partial dump can be sent.
TEST(PresetSysExTest, DumpBuilderRefusesBadValues)
{
    struct Case
    {
        const char* what;
        int32_t id;
        Variant value;
        SVRESULT expected;
    };
    Variant high;
    const uint8_t highBytes[] = {0x80};
    high.SetBuffer(highBytes, 1);
    Variant shortName;
    const uint8_t nameBytes[] = {0x41, 0x42, 0x43};
    shortName.SetBuffer(nameBytes, 3);
    Variant list;
    const Variant item(int32_t(1));
    list.SetList(&item, 1);
    const Case cases[] = {
        {"unmasked byte", 10, high, E_INVALIDARG},
        {"name too short", 0, shortName, E_INVALIDARG},
        {"list", 20, list, E_NOTIMPL},
        {"integer", 30, Variant(int32_t(5)), E_FAIL},
        {"empty", 40, Variant(), E_FAIL},
    };
    for (const Case& c : cases)
    {
        // A new host for each case leaves exactly one bad value among the 3880.
        MidiManagerTest::FakeMidiHost host;
        host.SetValue(c.id, c.value);
        Array<ParamValue> values;
        host.GetParamValues(0, 3880, values);
        Array<signed char> message;
        EXPECT_EQ(BuildPresetDump(kPresetKindUser, 0, 0, values, message), c.expected) << c.what;
        EXPECT_EQ(message.GetCount(), 0) << c.what;
    }
    MidiManagerTest::FakeMidiHost host;
    Array<ParamValue> values;
    // One value short of the full 3880 gives E_FAIL.
    host.GetParamValues(0, 3879, values);
    Array<signed char> message;
    EXPECT_EQ(BuildPresetDump(kPresetKindUser, 0, 0, values, message), E_FAIL);
    // The count is right here, but the ids start at 1 instead of 0, which gives E_INVALIDARG.
    host.GetParamValues(1, 3880, values);
    EXPECT_EQ(BuildPresetDump(kPresetKindUser, 0, 0, values, message), E_INVALIDARG);
    host.GetParamValues(9010, 12, values);
    EXPECT_EQ(BuildPresetDump(kPresetKindNone, 0, 0, values, message), E_INVALIDARG);
}

} // namespace
} // namespace SV
