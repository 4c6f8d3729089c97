// Where the ids of each control of the user preset sit: one table that the
// screen's views, clicks and routing and the knob edit panel all read.
#pragma once

#include <cstdint>

namespace SV
{

// The ids of one kind of control: control i holds first + size x i to
// first + size x (i + 1) - 1.
struct UserPresetBlock
{
    int32_t first; // first id of control 0
    int32_t size;  // ids of one control
    int32_t count; // controls over all banks

    // One past the last id of the last control.
    constexpr int32_t End() const noexcept { return first + size * count; }
};

// The blocks in id order (the preset name is id 0; the tempo, note
// repeat, aftertouch, zones and keyboard pages follow the back button).
enum UserPresetBlockKind : int32_t
{
    kUserBlockPitchBend,
    kUserBlockModWheel,
    kUserBlockSustain,
    kUserBlockFaders,
    kUserBlockButtons,
    kUserBlockClipButtons,
    kUserBlockKnobs,
    kUserBlockPads,
    kUserBlockEncoder,
    kUserBlockBackButton,
    kUserBlockCount
};

inline constexpr UserPresetBlock kUserPresetBlocks[kUserBlockCount] = {
    {1, 3, 1},      // pitch bend
    {4, 4, 1},      // modulation wheel
    {8, 5, 1},      // sustain pedal
    {13, 4, 36},    // faders
    {157, 30, 32},  // buttons
    {1117, 30, 2},  // clip buttons
    {1177, 4, 32},  // knobs
    {1305, 38, 64}, // pads
    {3737, 28, 1},  // encoder
    {3765, 8, 1},   // back button
};

// Each block starts where the one before it ends.
static_assert(
    []
    {
        for (int32_t b = 1; b < kUserBlockCount; ++b)
            if (kUserPresetBlocks[b].first != kUserPresetBlocks[b - 1].End())
                return false;
        return true;
    }());

} // namespace SV
