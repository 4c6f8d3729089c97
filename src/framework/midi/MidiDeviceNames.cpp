/*
 * Gives MIDI ports distinct names, takes such names apart again and looks them up without regard
 * to ASCII case; it also tells message lengths from the first byte. The functions share no state
 * and hand results back through their reference parameters. The suffix MakeDeviceNamesUnique
 * writes is the form SplitDeviceName reads, so the two must change together.
 */
#include "framework/midi/MidiDeviceNames.h"

#include "framework/objectbase/StringOperations.h"

#include <string>
#include <string_view>
#include <vector>

namespace SV
{

namespace
{
std::u16string FoldedText(const WideString& text)
{
    std::u16string folded(text.GetData(), text.GetLength());
    for (char16_t& c : folded)
        c = ToLowerAscii(c);
    return folded;
}

} // namespace

void MakeDeviceNamesUnique(const StringArray& in, StringArray& out)
{
    out.SetCount(0);
    const int count = in.GetCount();
    // taken[i]: entry i belongs to a name already handled.
    std::vector<char> taken(static_cast<size_t>(count), 0);
    for (int i = 0; i < count; ++i)
    {
        if (taken[static_cast<size_t>(i)])
            continue;
        const WideString& name = in.GetItem(static_cast<unsigned>(i));
        int copies = 0;
        // Looking forward is enough, since an earlier equal name would already have marked entry i
        // as taken.
        for (int j = i + 1; j < count; ++j)
        {
            if (!taken[static_cast<size_t>(j)] && View(in.GetItem(static_cast<unsigned>(j))) == View(name))
            {
                taken[static_cast<size_t>(j)] = 1;
                ++copies;
            }
        }
        if (copies == 0)
        {
            out.AddItem(name);
            continue;
        }
        // copies leaves out entry i itself, hence the + 1. The numbered names go out together at
        // the place of the first one: "A", "B", "A" becomes "A (1)", "A (2)", "B", so positions in
        // out can differ from those in in.
        for (int n = 1; n <= copies + 1; ++n)
            out.AddItem(name + WideString::Format(u" (%d)", n));
    }
}

void SplitDeviceName(const WideString& name, WideString& base, int32_t& index)
{
    const uint32_t length = name.GetLength();
    const char16_t* text = name.GetData();
    // Four characters are the group "(n)" and the one before it, which is cut off too. "Keys (2)"
    // has length 8, so base is its first 4 characters, "Keys", and index is 1.
    if (length >= 4 && text[length - 3] == u'(' && text[length - 1] == u')')
    {
        const char16_t digits[2] = {text[length - 2], 0};
        index = ParseLeadingInt32(digits) - 1;
        base = name.Left(length - 4);
        return;
    }
    if (length >= 5 && text[length - 4] == u'(' && text[length - 1] == u')')
    {
        const char16_t digits[3] = {text[length - 3], text[length - 2], 0};
        index = ParseLeadingInt32(digits) - 1;
        base = name.Left(length - 5);
        return;
    }
    base = name;
    index = 0;
}

int32_t FindDeviceName(const StringArray& list, const WideString& name, int32_t& position)
{
    position = -1;
    const std::u16string wanted = FoldedText(name);
    int32_t count = 0;
    const int entries = list.GetCount();
    for (int i = 0; i < entries; ++i)
    {
        const std::u16string entry = FoldedText(list.GetItem(static_cast<unsigned>(i)));
        if (entry.find(wanted) == std::u16string::npos)
            continue;
        // A whole match overrides partial ones already counted. Looking up "pad" in "Pad 2", "Pad"
        // first sets position to 0, then returns 1 with position 1.
        if (entry == wanted)
        {
            position = i;
            return 1;
        }
        if (position == -1)
            position = i;
        ++count;
    }
    return count;
}

bool DeviceNameEndsWith(const WideString& deviceName, const WideString& base)
{
    const std::u16string device = FoldedText(deviceName);
    const std::u16string wanted = FoldedText(base);
    const size_t at = device.find(wanted);
    // For "MIDI Pad" and "pad", at is 5 and 5 + 3 equals the length 8, so the test holds.
    return at != std::u16string::npos && at + wanted.size() == device.size();
}

int32_t GetMidiMessageLength(uint8_t firstByte)
{
    if ((firstByte >= 0x80 && firstByte <= 0xBF) || (firstByte >= 0xE0 && firstByte <= 0xEF))
        return 3;
    if (firstByte >= 0xC0 && firstByte <= 0xDF)
        return 2;
    switch (firstByte)
    {
    case 0xF0:
    case 0xF7:
        return 0;
    case 0xF2:
        return 3;
    case 0xF1:
    case 0xF3:
    case 0xF4:
    case 0xF5:
        return 2;
    // Covers the data bytes below 0x80 as well as F6 and F8 to FF.
    default:
        return 1;
    }
}

} // namespace SV
