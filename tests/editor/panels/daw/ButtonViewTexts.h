// The button view's texts worked out independently of the view, from the
// engine's bytes of the block (the tests' own formatter): the summary, the
// channel label and the three-line tool tip.
#pragma once

#include "editor/panels/PanelHarness.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

namespace ButtonViewTexts
{

// The engine's first byte of an id, none when it has no value.
using ByteReader = std::function<std::optional<int>(int32_t)>;

// Builds the texts a button view is expected to show from nothing but the block's first id, the
// button's index and a reader of single bytes. The block holds the channel at offset 0, the mode
// at offset 1 and the values of the modes from offset 2 on. Summary and Hint each decode it on
// their own and share no state; EngineReader supplies the bytes, and a byte it cannot supply drops
// its piece of text.
inline ByteReader EngineReader()
{
    return [](int32_t id) -> std::optional<int>
    {
        const PanelHarness::Bytes bytes = PanelHarness::Bench::EngineBytes(id);
        if (bytes.empty())
            return std::nullopt;
        return bytes[0];
    };
}

inline std::string Summary(int32_t first, const ByteReader& read)
{
    const auto mode = read(first + 1);
    if (!mode)
        return "";
    // The prefix goes with its value: mode 0 without a readable number gives "" and not a bare
    // "CC: ".
    const auto with = [&](const char* prefix, int32_t offset) -> std::string
    {
        const auto n = read(first + offset);
        return n ? prefix + std::to_string(*n) : std::string();
    };
    switch (*mode)
    {
    case 0: return with("CC: ", 2);
    case 1: return with("CC: ", 5);
    case 2: return with("CC: ", 11);
    case 3: return with("PG: ", 15);
    case 4: return "PG: C";
    case 5: return "PG: ID";
    case 6: return with("NT: ", 26);
    case 7: return "M";
    // Takes mode 8 and everything above it, while Hint adds no mode line from 9 on.
    default: return "HUI";
    }
}

inline std::string ChannelLabel(int channelByte)
{
    // The byte is read as signed: 200 becomes -56 and shows as "CH: -56", while 17 gives "CH: Z1"
    // and 127 gives "CH: Z111".
    const int b = int8_t(uint8_t(channelByte));
    std::string form;
    if (b == 0)
        form = "G";
    else if ((b >= 1 && b <= 16) || b < 0)
        form = std::to_string(b);
    else if (b == 21)
        form = "O";
    else
        form = "Z" + std::to_string(b - 16);
    return "CH: " + form;
}

inline std::string Title(int32_t first, int32_t index)
{
    // The cast sends a negative id to the last branch instead of the first. The bounds are
    // exclusive, so 1117 is already a clip button.
    const uint32_t id = uint32_t(first);
    const char* title = id < 1117   ? "Button: "
                        : id < 3880 ? "Clip Button: "
                        : id < 5022 ? "Record Button: "
                        : id < 5982 ? "Select Button: "
                        : id < 6942 ? "Mute Button: "
                        : id < 7902 ? "Solo Button: "
                                    : "Clip Button: ";
    return title + std::to_string(index + 1);
}

inline std::string Hint(int32_t first, int32_t index, const ByteReader& read)
{
    std::string text = Title(first, index);
    if (const auto channel = read(first))
    {
        text += "\nChannel: ";
        if (*channel == 0)
            text += "Global";
        else if (*channel <= 16)
            text += std::to_string(*channel);
        else if (*channel == 21)
            text += "Omni";
        else
            text += "Zone " + std::to_string(*channel - 16);
    }
    const auto mode = read(first + 1);
    // An unread mode or one above 8 adds no third line, not even its line break.
    if (!mode || *mode > 8)
        return text;
    const auto number = [&](const char* prefix, int32_t offset) -> std::string
    {
        const auto n = read(first + offset);
        return n ? prefix + std::to_string(*n) : std::string();
    };
    const auto cycle = [&](int32_t typeOffset, int32_t valuesOffset) -> std::string
    {
        const auto type = read(first + typeOffset);
        std::string values;
        // The type is a count less one: type 2 with 1, 2, 3 stored gives " 1 2 3". The second
        // bound stops type 127 after four values.
        for (int i = 0; type && i <= *type && i < 4; ++i)
            values += number(" ", valuesOffset + i);
        return values;
    };
    text += "\n";
    switch (*mode)
    {
    case 0: text += "CC:" + number(" ", 2); break;
    case 1: text += "CC Cycle:" + number(" ", 5) + " | Values:" + cycle(6, 7); break;
    case 2: text += "CC Inc/Dec:" + number(" ", 11) + number(" | Min: ", 12) + number(" Max: ", 13); break;
    case 3: text += "Program:" + number(" ", 15) + number(" MSB: ", 16) + number(" LSB: ", 17); break;
    // Each value brings its own leading space, so two spaces follow the colon.
    case 4: text += "Program Cycle: " + cycle(18, 19); break;
    case 5: text += "Program Inc/Dec" + number(" Min: ", 23) + number(" Max: ", 24); break;
    case 6: text += "Note:" + number(" ", 26); break;
    case 7: text += "Mackie"; break;
    default: text += "Mackie/HUI"; break;
    }
    return text;
}

} // namespace ButtonViewTexts
