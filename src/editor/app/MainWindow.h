// What the editor's main window keeps and shows beyond its platform window:
//   - its placement, kept in the profile as the value "WP" of the section
//     named by the window class name: Windows' WINDOWPLACEMENT record of 44
//     bytes, little-endian (length 44, flags, show command, minimised
//     position x, y, maximised position x, y, normal rectangle left, top,
//     right, bottom).  The normal rectangle is the whole window in screen
//     coordinates, the window manager's frame included (the client area
//     where none draws one), so that the next start puts the frame back
//     where it was.  It is written when the main window is destroyed and
//     read when the next one is made; a record that is not whole and sane
//     is ignored.  Beside it, "WB" keeps the frame's borders, with which the
//     next start places the window before the window manager has framed
//     it;
//   - the program icon, at the sizes desktops pick from, decoded from the
//     embedded images "APP_ICON_<N>PX_PNG", set on every window the program
//     makes.
// The main window needs no timer of its own: the event loop's 33 ms timer
// keeps the idle pump turning for every window while a loop runs.
//
// User-interface thread only.
#pragma once

#include "framework/objectbase/String.h"
#include "framework/runtime/Geometry.h"
#include "platform/graphics/PixelImage.h"
#include "platform/window/OSWindow.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace SV
{

class LProfile;

// The profile value of the main window's placement.
inline constexpr char16_t kWindowPlacementEntry[] = u"WP";
// The profile value of the frame's borders around the main window in its
// normal state when it was last seen so: four little-endian 32-bit words
// (left, top, right, bottom).  The next start places the window by them
// before its frame is there.
inline constexpr char16_t kFrameBordersEntry[] = u"WB";
// The widest border a saved value may give.
inline constexpr int32_t kMaxFrameBorder = 1024;

struct WindowPlacementRecord
{
    static constexpr size_t kSize = 44;
    // The show commands a record holds.
    enum : uint32_t
    {
        kShowNormal = 1,
        kShowMinimized = 2,
        kShowMaximized = 3,
        kMinimize = 6,
        kShowMinNoActive = 7,
    };

    uint32_t length = kSize;
    uint32_t flags = 0;
    uint32_t showCommand = kShowNormal;
    PointT<int32_t> minPosition{-1, -1};
    PointT<int32_t> maxPosition{-1, -1};
    int32_t left = 0;
    int32_t top = 0;
    int32_t right = 0;
    int32_t bottom = 0;

    std::array<uint8_t, kSize> Encode() const;
    // The fields of a record of exactly kSize bytes; false, out untouched,
    // for any other size.
    static bool Decode(std::span<const uint8_t> bytes, WindowPlacementRecord& out);

    // The normal rectangle as x, y, width, height (width and height may be
    // negative in a record that is not sane).
    RectL GetNormalRect() const;
    bool IsMinimized() const noexcept;
    // Maximised, or minimised from the maximised state (Windows' flag
    // WPF_RESTORETOMAXIMIZED): it comes back maximised.
    bool IsMaximized() const noexcept
    {
        return showCommand == kShowMaximized || (IsMinimized() && (flags & kRestoreToMaximized) != 0);
    }

    static constexpr uint32_t kRestoreToMaximized = 2;
};

// The largest width or height a saved placement may give the window.
inline constexpr int32_t kMaxPlacementSide = 16384;

// The record a saved value holds when the main window may take it: exactly
// 44 bytes, the length field 44, a normal rectangle with left < right and
// top < bottom, neither side above kMaxPlacementSide.  Nothing otherwise:
// the window then keeps its default placement.  Where the record lies does
// not count: a window whose monitor is gone comes back on the nearest one
// (PlaceSavedMainWindow).
std::optional<WindowPlacementRecord> ReadUsablePlacement(std::span<const uint8_t> bytes);

// The record of a window's placement (no minimised or maximised position).
// A fullscreen window is kept as the state it left for fullscreen: maximised
// when it was maximised, else normal; a minimised one that was maximised
// comes back maximised.
WindowPlacementRecord MakePlacementRecord(const Platform::OSWindowPlacement& placement);

// Writes the window's placement as "WP" in the section, and the frame's
// borders as "WB" once the window has been seen in its normal state (zeros
// where no window manager frames it); false when the profile could not be
// written.
bool SaveWindowPlacement(const Platform::OSWindow& window, LProfile& profile, const WideString& section);
// The saved borders "WB" of the section: exactly 16 bytes, each border 0 to
// kMaxFrameBorder; nothing otherwise.
std::optional<Platform::OSWindow::FrameBorders> LoadFrameBorders(LProfile& profile, const WideString& section);
// The usable placement "WP" of the section, if any.
std::optional<WindowPlacementRecord> LoadWindowPlacement(LProfile& profile, const WideString& section);

// The icon's sizes, smallest first.
inline constexpr int32_t kProgramIconSizes[] = {16, 24, 32, 48, 64, 128, 256};

// The program icon at every size the program carries (decoded once); empty
// when it carries none.
const std::vector<Platform::PixelImage>& GetProgramIcons();

} // namespace SV
