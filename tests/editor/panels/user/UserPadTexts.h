// The texts of the user pad view and the back-button view worked out apart
// from the views, from the engine's bytes of the block (the tests' own
// formatter).  Every id read is taken to have a value.
#pragma once

#include "editor/panels/daw/PadEncoderViewTexts.h"

#include <algorithm>
#include <cstdint>
#include <string>

namespace UserPadTexts
{

using PadEncoderViewTexts::ByteReader;
using PadEncoderViewTexts::ChannelLine;
using PadEncoderViewTexts::EngineReader;
using PadEncoderViewTexts::Number;

// The first id of pad i (0 to 63) and of the back button.
constexpr int32_t kFirstPad = 1305;
constexpr int32_t kPadSize = 38;
constexpr int32_t kBackButton = 3765;

inline int32_t PadFirst(int32_t index)
{
    return kFirstPad + kPadSize * index;
}

// The "CH: %s" label for a channel byte read unsigned.
inline std::string ChannelLabel(int byte)
{
    std::string text;
    if (byte == 0)
        text = "G";
    else if (byte <= 16)
        text = Number(byte);
    else if (byte == 21)
        text = "O";
    else
        text = "Z" + Number(byte - 16);
    return "CH: " + text;
}

// The swatch's look for a first-colour byte.
inline int ColorLook(int byte)
{
    return byte >= 0 && byte <= 13 ? byte : 0;
}

inline std::string PadSummary(int32_t first, const ByteReader& read)
{
    const auto at = [&](int offset) { return Number(read(first + offset)); };
    switch (read(first + 3))
    {
    case 0:
        return "CC: " + at(4);
    case 1:
        return "CC: " + at(7);
    case 2:
        return "CC: " + at(13);
    case 3:
        return "PG: " + at(17);
    case 4:
        return "PG: C";
    case 5:
        return "PG: ID";
    case 6:
        return "NT: " + at(28);
    case 7:
        return "ZONE";
    default:
        return "";
    }
}

inline std::string PadHint(int32_t first, int32_t index, const ByteReader& read)
{
    const auto at = [&](int offset) { return Number(read(first + offset)); };
    std::string text = "Pad: " + Number(index + 1) + "\n" + ChannelLine(read(first));
    switch (read(first + 3))
    {
    case 0:
        return text + "\nCC: " + at(4);
    case 1:
        return text + "\nCC Cycle: " + at(7);
    case 2:
        return text + "\nCC Inc/Dec: " + at(13);
    case 3:
        return text + "\nProgram: " + at(17) + " MSB: " + at(18) + " LSB: " + at(19);
    case 4:
        text += "\nProgram Cycle: ";
        for (int k = 0; k <= std::min(read(first + 20), 3); ++k)
            text += " " + at(21 + k);
        return text;
    case 5:
        return text + "\nProgram Inc/Dec Min: " + at(25) + " Max: " + at(26);
    case 6:
        return text + "\nNote: " + at(28);
    case 7:
        return text + "\nZone";
    default:
        return text;
    }
}

inline std::string BackSummary(const ByteReader& read)
{
    switch (read(kBackButton + 1))
    {
    case 0:
        return "CC: " + Number(read(kBackButton + 2));
    case 1:
        return "PG: " + Number(read(kBackButton + 5));
    case 2:
        return "DAW";
    default:
        return "";
    }
}

inline std::string BackHint(const ByteReader& read)
{
    const auto at = [&](int offset) { return Number(read(kBackButton + offset)); };
    const std::string text = "Back Button\n" + ChannelLine(read(kBackButton));
    switch (read(kBackButton + 1))
    {
    case 0:
        return text + "\nCC: " + at(2);
    case 1:
        return text + "\nProgram: " + at(5) + " MSB: " + at(6) + " LSB: " + at(7);
    case 2:
        return text + "\nSame As Daw";
    default:
        return text;
    }
}

} // namespace UserPadTexts
