// The main window's placement record and the program icon.
#include "editor/app/MainWindow.h"

#include "editor/app/Profile.h"
#include "framework/controlbase/Control.h"
#include "framework/skin/ProgramResources.h"
#include "platform/graphics/PngDecoder.h"
#include "platform/window/OSWindow.h"

#include <string>

namespace SV
{

namespace
{

// Writes the lowest byte first by shifting, so the saved bytes do not depend on the machine's byte
// order: 44 becomes 2C 00 00 00. The caller provides room for four bytes.
void PutWord(uint8_t* out, uint32_t value)
{
    out[0] = uint8_t(value);
    out[1] = uint8_t(value >> 8);
    out[2] = uint8_t(value >> 16);
    out[3] = uint8_t(value >> 24);
}

// The inverse of PutWord. Each byte is widened to 32 bits before its shift, since a plain int
// would overflow for a top byte of 0x80 or more.
uint32_t GetWord(const uint8_t* in)
{
    return uint32_t(in[0]) | uint32_t(in[1]) << 8 | uint32_t(in[2]) << 16 | uint32_t(in[3]) << 24;
}

} // namespace

std::array<uint8_t, WindowPlacementRecord::kSize> WindowPlacementRecord::Encode() const
{
    std::array<uint8_t, kSize> bytes{};
    // The eleven words fill the 44 bytes exactly, and their order is the stored format: Decode
    // reads them back by the same indices. A negative coordinate passes through as two's
    // complement, so -1 is stored as FF FF FF FF.
    const uint32_t words[11] = {length,
                                flags,
                                showCommand,
                                uint32_t(minPosition.x),
                                uint32_t(minPosition.y),
                                uint32_t(maxPosition.x),
                                uint32_t(maxPosition.y),
                                uint32_t(left),
                                uint32_t(top),
                                uint32_t(right),
                                uint32_t(bottom)};
    for (size_t i = 0; i < 11; ++i)
        PutWord(bytes.data() + 4 * i, words[i]);
    return bytes;
}

bool WindowPlacementRecord::Decode(std::span<const uint8_t> bytes, WindowPlacementRecord& out)
{
    // Only the size is checked here; ReadUsablePlacement judges the values. Refusing before the
    // first assignment keeps out untouched.
    if (bytes.size() != kSize)
        return false;
    uint32_t words[11];
    for (size_t i = 0; i < 11; ++i)
        words[i] = GetWord(bytes.data() + 4 * i);
    out.length = words[0];
    out.flags = words[1];
    out.showCommand = words[2];
    out.minPosition = PointT<int32_t>(int32_t(words[3]), int32_t(words[4]));
    out.maxPosition = PointT<int32_t>(int32_t(words[5]), int32_t(words[6]));
    out.left = int32_t(words[7]);
    out.top = int32_t(words[8]);
    out.right = int32_t(words[9]);
    out.bottom = int32_t(words[10]);
    return true;
}

RectL WindowPlacementRecord::GetNormalRect() const
{
    // Turns edges into a size: left 100 and right 900 give width 800. Subtracting in 64 bits
    // avoids signed overflow with extreme edges.
    return RectL(left, top, int32_t(int64_t(right) - left), int32_t(int64_t(bottom) - top));
}

bool WindowPlacementRecord::IsMinimized() const noexcept
{
    return showCommand == kShowMinimized || showCommand == kMinimize || showCommand == kShowMinNoActive;
}

std::optional<WindowPlacementRecord> ReadUsablePlacement(std::span<const uint8_t> bytes)
{
    WindowPlacementRecord record;
    // A failed Decode leaves record at its defaults, whose length is already 44, so its result
    // must be tested as well as the length field.
    if (!WindowPlacementRecord::Decode(bytes, record) || record.length != WindowPlacementRecord::kSize)
        return std::nullopt;
    // The sides in 64 bits: a record's edges may be anything.
    const int64_t width = int64_t(record.right) - record.left;
    const int64_t height = int64_t(record.bottom) - record.top;
    // A side of 16384 passes, 16385 does not. Edges of -2147483648 and 2147483647 give 4294967295
    // here and are refused, where 32-bit arithmetic would overflow.
    if (width <= 0 || height <= 0 || width > kMaxPlacementSide || height > kMaxPlacementSide)
        return std::nullopt;
    return record;
}

WindowPlacementRecord MakePlacementRecord(const Platform::OSWindowPlacement& placement)
{
    WindowPlacementRecord record;
    // Minimised wins over maximised, as the record has room for one show command; the flag below
    // keeps the other state.
    record.showCommand = placement.minimized   ? WindowPlacementRecord::kShowMinimized
                         : placement.maximized ? WindowPlacementRecord::kShowMaximized
                                               : WindowPlacementRecord::kShowNormal;
    if (placement.minimized && placement.maximized)
        record.flags |= WindowPlacementRecord::kRestoreToMaximized;
    const RectL& normal = placement.normalFrameRect;
    record.left = normal.x;
    record.top = normal.y;
    record.right = int32_t(int64_t(normal.x) + normal.width);
    record.bottom = int32_t(int64_t(normal.y) + normal.height);
    return record;
}

bool SaveWindowPlacement(const Platform::OSWindow& window, LProfile& profile, const WideString& section)
{
    const std::array<uint8_t, WindowPlacementRecord::kSize> bytes = MakePlacementRecord(window.GetPlacement()).Encode();
    if (!profile.WriteProfileBinary(section, WideString(kWindowPlacementEntry), bytes.data(), bytes.size()))
        return false;
    // Zeros too, where nothing framed the window: borders of an earlier
    // window manager would misplace the next start.
    if (!window.IsFrameKnown())
        return true;
    // Reached only with a known frame; otherwise an earlier "WB" stays in the profile as it was.
    // "WP" is already stored, so a false from the last write does not mean that nothing was saved.
    const Platform::OSWindow::FrameBorders borders = window.GetFrameBorders();
    uint8_t words[16];
    PutWord(words, uint32_t(borders.left));
    PutWord(words + 4, uint32_t(borders.top));
    PutWord(words + 8, uint32_t(borders.right));
    PutWord(words + 12, uint32_t(borders.bottom));
    return profile.WriteProfileBinary(section, WideString(kFrameBordersEntry), words, sizeof(words));
}

std::optional<Platform::OSWindow::FrameBorders> LoadFrameBorders(LProfile& profile, const WideString& section)
{
    std::vector<uint8_t> bytes;
    if (!profile.GetProfileBinary(section, WideString(kFrameBordersEntry), bytes) || bytes.size() != 16)
        return std::nullopt;
    int32_t sides[4];
    for (size_t i = 0; i < 4; ++i)
    {
        sides[i] = int32_t(GetWord(bytes.data() + 4 * i));
        // A stored FF FF FF FF reads as -1 and is refused. One bad side discards all four, so no
        // caller gets a partial set.
        if (sides[i] < 0 || sides[i] > kMaxFrameBorder)
            return std::nullopt;
    }
    return Platform::OSWindow::FrameBorders{sides[0], sides[1], sides[2], sides[3]};
}

std::optional<WindowPlacementRecord> LoadWindowPlacement(LProfile& profile, const WideString& section)
{
    std::vector<uint8_t> bytes;
    if (!profile.GetProfileBinary(section, WideString(kWindowPlacementEntry), bytes))
        return std::nullopt;
    return ReadUsablePlacement(bytes);
}

const std::vector<Platform::PixelImage>& GetProgramIcons()
{
    // Decoded once, kept for the program's life.
    static const std::vector<Platform::PixelImage>* const icons = [] {
        // Never deleted, so the returned reference stays valid even while other static objects are
        // destroyed at exit.
        auto* list = new std::vector<Platform::PixelImage>();
        for (const int32_t size : kProgramIconSizes)
        {
            const std::string name = "APP_ICON_" + std::to_string(size) + "PX_PNG";
            const uint8_t* data = nullptr;
            uint32_t length = 0;
            // A size without an image, or one that fails to decode, is skipped, so an index in the
            // list need not match kProgramIconSizes.
            if (!FindProgramResource(kProgramResourceTypeImage, name, data, length))
                continue;
            Platform::PixelImage image;
            if (Platform::DecodePng(data, length, image))
                list->push_back(std::move(image));
        }
        return list;
    }();
    return *icons;
}

} // namespace SV
