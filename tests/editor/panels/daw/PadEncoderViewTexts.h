// The texts of the DAW pad view and the encoder view worked out apart from
// the views, from the engine's bytes of the block (the tests' own
// formatter).  Every id read is taken to have a value.
#pragma once

#include "editor/panels/PanelHarness.h"

#include <algorithm>
#include <cstdint>
#include <functional>
#include <string>

namespace PadEncoderViewTexts
{

// The first byte of an id's value (0 to 255).
using ByteReader = std::function<int(int32_t)>;

inline ByteReader EngineReader()
{
    return [](int32_t id)
    {
        const PanelHarness::Bytes bytes = PanelHarness::Bench::EngineBytes(id);
        return bytes.empty() ? -1 : int(bytes[0]);
    };
}

inline std::string Number(int n)
{
    return std::to_string(n);
}

// "Channel: ..." of a tool tip.
inline std::string ChannelLine(int c)
{
    if (c == 0)
        return "Channel: Global";
    if (c >= 1 && c <= 16)
        return "Channel: " + Number(c);
    if (c == 21)
        return "Channel: Omni";
    return "Channel: Zone " + Number(c - 16);
}

// The "CH: %s" label of a view for a byte read signed.
inline std::string ChannelLabel(int byte)
{
    const int c = byte >= 128 ? byte - 256 : byte;
    std::string text;
    if (c == 0)
        text = "G";
    else if (c <= 16)
        text = Number(c);
    else if (c == 21)
        text = "O";
    else
        text = "Z" + Number(c - 16);
    return "CH: " + text;
}

inline std::string PadSummary(int32_t first, const ByteReader& read)
{
    switch (read(first + 3))
    {
    case 0:
        return "CC: " + Number(read(first + 4));
    case 1:
        return "NT: " + Number(read(first + 7));
    case 2:
        return "USER";
    default:
        return "";
    }
}

inline std::string PadHint(int32_t first, int32_t index, const ByteReader& read)
{
    std::string text = "Pad: " + Number(index + 1) + "\n" + ChannelLine(read(first)) + "\n";
    switch (read(first + 3))
    {
    case 0:
        return text + "CC: " + Number(read(first + 4));
    case 1:
        return text + "Note: " + Number(read(first + 7));
    default:
        return text + "Same as User Preset";
    }
}

// The colour strip's look for a first-colour byte.
inline int PadColorLook(int byte)
{
    return byte <= 13 ? byte : 0;
}

inline std::string EncoderHint(int32_t first, const ByteReader& read)
{
    const bool daw = first >= 3880;
    const auto at = [&](int offset) { return Number(read(first + offset)); };
    std::string text = "Encoder Push:\n" + ChannelLine(read(first + 20));
    switch (read(first + 21))
    {
    case 0:
        text += "\nCC: " + at(22);
        break;
    case 1:
        text += "\nProgram: " + at(25) + " MSB: " + at(26) + " LSB: " + at(27);
        break;
    case 2:
        text += daw ? "\nMackie" : "\nSame As Daw";
        break;
    case 3:
        text += daw ? "\nMackie/HUI" : "";
        break;
    default:
        break;
    }
    text += "\n\nEncoder Turn:\n" + ChannelLine(read(first));
    static const char* const kDawOnly[] = {"\nMackie Left/Right", "\nHUI Up/Down", "\nHUI Left/Right"};
    const int mode = read(first + 1);
    switch (mode)
    {
    case 0:
        text += "\nCC Relative: " + at(2);
        break;
    case 1:
        text += "\nCC Cycle: " + at(4);
        break;
    case 2:
        text += "\nCC Inc/Dec: " + at(10);
        break;
    case 3:
        text += "\nProgram Cycle: ";
        for (int i = 0; i <= std::min(read(first + 13), 3); ++i)
            text += " " + at(14 + i);
        break;
    case 4:
        text += "\nProgram Inc/Dec Min: " + at(18) + " Max: " + at(19);
        break;
    case 5:
        text += daw ? "\nMackie Up/Down" : "\nSame As Daw";
        break;
    case 6:
    case 7:
    case 8:
        text += daw ? kDawOnly[mode - 6] : "";
        break;
    default:
        break;
    }
    return text;
}

} // namespace PadEncoderViewTexts
