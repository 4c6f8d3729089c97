// The texts the DAW button and knob views should show, built here from the
// engine's values independently of the views: the tests compare the views
// with them.
#pragma once

#include "editor/panels/PanelHarness.h"

#include <cstdint>
#include <string>

namespace PanelTest
{

struct ViewTexts
{
    std::string summary;
    std::string channel;
    std::string hint;
};

// The first byte of the engine's value, or -1 when the engine gives no bytes, which no real byte
// can equal.
inline int32_t EngineByte(int32_t id)
{
    const PanelHarness::Bytes bytes = PanelHarness::Bench::EngineBytes(id);
    return bytes.empty() ? -1 : int32_t(bytes[0]);
}

// Whatever is not 0, 1 to 16 or 21 counts as a zone numbered from 17, with no upper limit: 18 is
// "Zone 2" and 127 is "Zone 111".
inline std::string ChannelLine(int32_t c)
{
    if (c == 0)
        return "Channel: Global";
    if (c >= 1 && c <= 16)
        return "Channel: " + std::to_string(c);
    if (c == 21)
        return "Channel: Omni";
    return "Channel: Zone " + std::to_string(c - 16);
}

// The DAW button view (block of 8 ids) bound at (first, index).
inline ViewTexts DawButtonTexts(int32_t first, int32_t index)
{
    // In the order of the block index, 0 to 5, for the blocks from 8962 on.
    static const char* const kTransport[] = {"Rewind Button:", "Fast Forward Button:", "Loop Button:",
                                             "Stop Button:",   "Play Button:",         "Record Button:"};
    ViewTexts texts;
    const int32_t c = EngineByte(first);
    const int32_t m = EngineByte(first + 1);
    const int32_t cc = EngineByte(first + 2);
    const int32_t program = EngineByte(first + 5);
    // Any mode from 3 up other than 3 itself reads "OFF" here, while the hint below adds a mode
    // line only up to 4. Mode 9 thus gives "OFF" and a hint that ends with the channel.
    if (m == 0)
        texts.summary = "CC: " + std::to_string(cc);
    else if (m == 1)
        texts.summary = "PG: " + std::to_string(program);
    else
        texts.summary = m == 2 ? "M" : m == 3 ? "HUI" : "OFF";
    if (c == 0)
        texts.channel = "CH: G";
    else if (c <= 16)
        texts.channel = "CH: " + std::to_string(c);
    else if (c == 21)
        texts.channel = "CH: O";
    else
        texts.channel = "CH: Z" + std::to_string(c - 16);

    // The id picks the group and the index the button within it: 8938 with index 1 is the next
    // bank button. The space after "Next Bank Button: " is part of the expected text, as the
    // comparison is exact.
    if (first < 8930)
        texts.hint = "Back Button";
    else if (first < 8946)
        texts.hint = index == 0 ? "Previous Bank Button:" : index == 1 ? "Next Bank Button: " : "";
    else if (first < 8962)
        texts.hint = index == 0 ? "DAW Preset Button:" : index == 1 ? "User Preset Button:" : "";
    else
        texts.hint = index >= 0 && index < 6 ? kTransport[index] : "";
    texts.hint += "\n" + ChannelLine(c);
    if (m == 0)
        texts.hint += "\nCC: " + std::to_string(cc);
    else if (m == 1)
        texts.hint += "\nProgram: " + std::to_string(program) + " MSB: " + std::to_string(EngineByte(first + 6)) +
                      " LSB: " + std::to_string(EngineByte(first + 7));
    else if (m >= 2 && m <= 4)
        texts.hint += m == 2 ? "\nMackie" : m == 3 ? "\nMackie/HUI" : "\nOff";
    return texts;
}

// The knob or fader view (block of 5 ids) bound at (first, index).
inline ViewTexts DawKnobTexts(int32_t first, int32_t index)
{
    ViewTexts texts;
    const int32_t c = EngineByte(first);
    const int32_t m = EngineByte(first + 1);
    const int32_t cc = EngineByte(first + 2);
    // Unlike the button's label, this one has no short form for zones or omni: 21 stays "CH: 21",
    // although the hint says "Channel: Omni".
    texts.channel = "CH: " + (c == 0 ? std::string("G") : std::to_string(c));
    texts.summary = m == 0 ? "CC: " + std::to_string(cc) : m == 1 ? "M" : m == 2 ? "HUI" : "";
    // The number runs through all banks, unlike the edit panel's header: knob index 10 is "Knob:
    // 11" here and "Bank 2 Knob 3" there.
    texts.hint = (first > 7961 ? "Knob: " : "Slider: ") + std::to_string(index + 1) + "\n" + ChannelLine(c);
    if (m == 0)
        texts.hint += "\nCC: " + std::to_string(cc);
    else if (m == 1)
        texts.hint += "\nMackie";
    else if (m == 2)
        texts.hint += "\nMackie/HUI";
    return texts;
}

} // namespace PanelTest
