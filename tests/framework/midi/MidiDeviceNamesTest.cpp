/*
 * Checks the free functions that number, split, look up and compare MIDI device names, and the one
 * that gives a message's length from its first byte. Most tests walk a table of inputs and
 * expected results. Outputs come back through reference parameters, so the tests preload them with
 * values no case expects.
 */
#include "framework/midi/MidiDeviceNames.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace SV
{
namespace SV_TEST_LOCAL
{

StringArray Names(std::initializer_list<const char16_t*> names)
{
    StringArray list;
    for (const char16_t* name : names)
        list.AddItem(WideString(name));
    return list;
}

// Copies the list into standard strings so that EXPECT_EQ compares whole lists by content and
// order.
std::vector<std::u16string> Texts(const StringArray& list)
{
    std::vector<std::u16string> texts;
    for (int i = 0; i < list.GetCount(); ++i)
        texts.emplace_back(list.GetItem(static_cast<unsigned>(i)).GetData());
    return texts;
}

TEST(MidiDeviceNamesTest, EqualNamesAreNumberedAndGroupedInDeviceOrder)
{
    StringArray out;
    // Groups follow the first appearance of a name, so the three "A" entries come out ahead of
    // "B". "B" and "b" stay unnumbered because the comparison is case-sensitive.
    MakeDeviceNamesUnique(Names({u"A", u"B", u"A", u"C", u"A", u"b"}), out);
    EXPECT_EQ(Texts(out), (std::vector<std::u16string>{u"A (1)", u"A (2)", u"A (3)", u"B", u"C", u"b"}));

    // The list still holds six names here, so a count of 0 shows that old contents are replaced,
    // not appended to.
    MakeDeviceNamesUnique(Names({}), out);
    EXPECT_EQ(out.GetCount(), 0);
}

TEST(MidiDeviceNamesTest, SplitReadsOneOrTwoDigitSuffixes)
{
    struct Case
    {
        const char16_t* name;
        const char16_t* base;
        int32_t index;
    };
    // The suffix counts from 1 and the index from 0, so "(12)" gives 11. A name without a suffix
    // keeps its full text and gets index 0, while a one or two character suffix that is no number
    // is still cut off and gives -1.
    const Case cases[] = {
        {u"Keyboard (1)", u"Keyboard", 0},
        {u"Keyboard (2)", u"Keyboard", 1},
        {u"Keyboard (12)", u"Keyboard", 11},
        {u"Keyboard (x)", u"Keyboard", -1}, // not a number: fits no device
        {u"Keyboard (ab)", u"Keyboard", -1},
        {u"Keyboard(3)", u"Keyboar", 2}, // the character before "(" is not tested
        {u"MIDIOUT4 (Velunar Pro 49)", u"MIDIOUT4 (Velunar Pro 49)", 0},
        {u"(1)", u"(1)", 0}, // too short for a suffix
        {u"", u"", 0},
    };
    for (const Case& c : cases)
    {
        WideString base;
        // An index the function failed to write would stay 99 and fail the case.
        int32_t index = 99;
        SplitDeviceName(WideString(c.name), base, index);
        EXPECT_EQ(std::u16string(base.GetData()), std::u16string(c.base)) << std::u16string(c.name).size();
        EXPECT_EQ(index, c.index);
    }
}

TEST(MidiDeviceNamesTest, FindPrefersAWholeNameAndRefusesAmbiguousParts)
{
    const StringArray list =
        Names({u"MIDIOUT2 (Velunar Pro 49)", u"MIDIOUT4 (Velunar Pro 49)", u"Synth", u"Synth Port 2"});
    struct Case
    {
        const char16_t* name;
        int32_t count;
        int32_t position;
    };
    // With several partial matches the count is their number and the position is the first of
    // them: "(Velunar Pro 49)" is in entries 0 and 1, giving 2 and 0. No match sets the position
    // to -1.
    const Case cases[] = {
        {u"midiout4 (velunar pro 49)", 1, 1}, // whole name, ASCII case folded
        {u"Synth", 1, 2},                     // whole name wins over the other entry containing it
        {u"Port 2", 1, 3},                    // a part of exactly one name
        {u"(Velunar Pro 49)", 2, 0},          // a part of two names
        {u"Nothing", 0, -1},
    };
    for (const Case& c : cases)
    {
        int32_t position = 7;
        EXPECT_EQ(FindDeviceName(list, WideString(c.name), position), c.count);
        EXPECT_EQ(position, c.position);
    }
}

TEST(MidiDeviceNamesTest, OpenTestNeedsTheBaseAtTheEnd)
{
    EXPECT_TRUE(DeviceNameEndsWith(WideString(u"MIDIOUT4 (Velunar Pro 49)"), WideString(u"Velunar Pro 49)")));
    EXPECT_TRUE(DeviceNameEndsWith(WideString(u"Keyboard"), WideString(u"KEYBOARD")));
    // In "ab ab" below, the first "ab" ends at 2, not at the full length 5, so the match at the
    // end does not help.
    EXPECT_FALSE(DeviceNameEndsWith(WideString(u"MIDIOUT4 (Velunar Pro 49)"), WideString(u"Velunar")));
    // Only the first occurrence counts.
    EXPECT_FALSE(DeviceNameEndsWith(WideString(u"ab ab"), WideString(u"ab")));
}

TEST(MidiDeviceNamesTest, MessageLengthByFirstByte)
{
    struct Case
    {
        uint8_t first;
        int32_t length;
    };
    // Both F0 and F7 give 0, as system-exclusive data has no fixed length. Bytes below 0x80 are
    // data bytes, not status bytes, and give 1.
    const Case cases[] = {{0x80, 3}, {0x9F, 3}, {0xBF, 3}, {0xC0, 2}, {0xDF, 2}, {0xE0, 3}, {0xEF, 3},
                          {0xF0, 0}, {0xF7, 0}, {0xF2, 3}, {0xF1, 2}, {0xF3, 2}, {0xF4, 2}, {0xF5, 2},
                          {0xF6, 1}, {0xF8, 1}, {0xFF, 1}, {0x00, 1}, {0x7F, 1}};
    for (const Case& c : cases)
        EXPECT_EQ(GetMidiMessageLength(c.first), c.length) << int(c.first);
}

} // namespace
} // namespace SV
