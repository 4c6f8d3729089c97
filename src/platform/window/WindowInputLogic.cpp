// The display-free parts of a platform window's input handling.
#include "platform/window/WindowInputLogic.h"

#include <gdk/gdk.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace SV::Platform
{

namespace
{

// Whole steps are counted with a little room for the rounding of smooth
// deltas (ten deltas of 0.1 must make one step).
constexpr double kStepSlack = 1e-6;

// A NaN or infinity would stay in the accumulator's remainder for good, so it counts as no
// movement. Other values are held to the signed 16-bit range.
double ClampToWheelMessage(double value) noexcept
{
    if (!std::isfinite(value))
        return 0.0;
    return std::clamp(value, -32768.0, 32767.0);
}

bool IsBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

} // namespace

// Collects wheel deltas per axis and returns -1 until a whole step is reached, then 1 or 0 for a
// positive or negative vertical step and 3 or 2 for a horizontal one. One call reports one
// direction at most, however many steps it removes: a delta of 2.5 steps from zero returns once
// and leaves half a step. Movement the other way is subtracted from what is left.
int32_t WheelAccumulator::Add(int axis, double delta)
{
    const int index = axis == kHorizontal ? 1 : 0;
    double& remainder = mRemainder[index];
    remainder += ClampToWheelMessage(delta);
    int32_t direction = -1;
    if (remainder >= kStep - kStepSlack)
    {
        const double steps = std::floor((remainder + kStepSlack) / kStep);
        remainder -= steps * kStep;
        direction = index == 0 ? 1 : 3;
    }
    else if (remainder <= -kStep + kStepSlack)
    {
        const double steps = std::floor((-remainder + kStepSlack) / kStep);
        remainder += steps * kStep;
        direction = index == 0 ? 0 : 2;
    }
    // Counting with slack can leave a tiny remainder of either sign; clearing it stops rounding
    // errors from adding up over many deltas.
    if (std::fabs(remainder) < kStepSlack)
        remainder = 0.0;
    return direction;
}

double WheelAccumulator::VerticalFromSmooth(double deltaY) noexcept
{
    // GDK's smooth deltas grow downwards, whereas a positive vertical value here means up, hence
    // the sign change. The horizontal one keeps its sign.
    return ClampToWheelMessage(-deltaY * kStep);
}

double WheelAccumulator::HorizontalFromSmooth(double deltaX) noexcept
{
    return ClampToWheelMessage(deltaX * kStep);
}

// A press that completes a double click cannot begin another, so four quick presses in place give
// false, true, false, true. Each press, double or not, becomes the one the next is compared with.
bool DoubleClickDetector::Press(int32_t button, int32_t x, int32_t y, uint32_t timeMs, uint32_t maxDelayMs,
                                int32_t maxDistance)
{
    // The unsigned difference survives the wrap of the 32-bit clock: from 0xFFFFFFF0 to 0x10 is 32
    // ms. Coordinates are subtracted in 64 bits so that distant points cannot overflow.
    const bool isDouble = mHasPrevious && !mPreviousWasDouble && button == mButton &&
                          uint32_t(timeMs - mTime) <= maxDelayMs && std::abs(int64_t(x) - mX) <= maxDistance &&
                          std::abs(int64_t(y) - mY) <= maxDistance;
    mHasPrevious = true;
    mPreviousWasDouble = isDouble;
    mButton = button;
    mX = x;
    mY = y;
    mTime = timeMs;
    return isDouble;
}

// Only these three modifiers are carried over; lock keys and held buttons in gdkState leave the
// result unchanged.
uint32_t MouseModifiersFromGdkState(uint32_t gdkState) noexcept
{
    uint32_t word = 0;
    if ((gdkState & GDK_CONTROL_MASK) != 0)
        word |= 0x01u;
    if ((gdkState & GDK_SHIFT_MASK) != 0)
        word |= 0x08u;
    if ((gdkState & GDK_MOD1_MASK) != 0)
        word |= 0x40u;
    return word;
}

// The results are separate bits, so they can be combined in a mask; 0 stands for a button without
// a counterpart.
int32_t MouseButtonFromGdk(uint32_t gdkButton) noexcept
{
    switch (gdkButton)
    {
    case GDK_BUTTON_PRIMARY:
        return 1;
    case GDK_BUTTON_MIDDLE:
        return 2;
    case GDK_BUTTON_SECONDARY:
        return 4;
    default:
        return 0;
    }
}

bool IsXWaylandOutputName(const char* name) noexcept
{
    if (name == nullptr)
        return false;
    constexpr std::string_view kPrefix = "XWAYLAND";
    const std::string_view text(name);
    // A bare prefix is refused here, because all_of is true for an empty range. "XWAYLAND0"
    // passes, while "XWAYLAND" and "XWAYLAND-1" do not.
    if (text.size() <= kPrefix.size() || text.substr(0, kPrefix.size()) != kPrefix)
        return false;
    return std::all_of(text.begin() + std::ptrdiff_t(kPrefix.size()), text.end(),
                       [](char c) { return c >= '0' && c <= '9'; });
}

bool IsXWaylandPointerName(const char* name) noexcept
{
    if (name == nullptr)
        return false;
    constexpr std::string_view kPrefix = "xwayland-pointer";
    const std::string_view text(name);
    // Its seat's number follows a colon; "xwayland-relative-pointer" and
    // the like are other devices of the seat.
    return text.substr(0, kPrefix.size()) == kPrefix && (text.size() == kPrefix.size() || text[kPrefix.size()] == ':');
}

std::vector<std::string> SplitUriList(std::string_view text)
{
    std::vector<std::string> uris;
    size_t start = 0;
    // start may equal the size, for an empty text or after a final line break; the last line is
    // then empty and the loop ends at the break below.
    while (start <= text.size())
    {
        size_t end = text.find('\n', start);
        if (end == std::string_view::npos)
            end = text.size();
        std::string_view line = text.substr(start, end - start);
        // Trimming also removes the CR of the CRLF line ends that URI lists use, and it lets an
        // indented '#' be recognised as a comment line.
        while (!line.empty() && IsBlank(line.front()))
            line.remove_prefix(1);
        while (!line.empty() && IsBlank(line.back()))
            line.remove_suffix(1);
        // A text that ends in a zero (as some sources send it) ends there.
        const size_t zero = line.find('\0');
        if (zero != std::string_view::npos)
            line = line.substr(0, zero);
        if (!line.empty() && line.front() != '#')
            uris.emplace_back(line);
        if (end == text.size())
            break;
        start = end + 1;
    }
    return uris;
}

// Keeps the order of the list and drops what is not a file on this machine: URIs that GLib cannot
// turn into a path, and those naming another host.
std::vector<std::string> FilePathsFromUriList(std::string_view text)
{
    std::vector<std::string> paths;
    for (const std::string& uri : SplitUriList(text))
    {
        gchar* host = nullptr;
        gchar* path = g_filename_from_uri(uri.c_str(), &host, nullptr);
        const bool local = host == nullptr || g_ascii_strcasecmp(host, "localhost") == 0 ||
                           g_ascii_strcasecmp(host, g_get_host_name()) == 0;
        if (path != nullptr && local && path[0] != '\0')
            paths.emplace_back(path);
        // Both strings belong to the caller and are freed for skipped URIs too; g_free accepts
        // null.
        g_free(path);
        g_free(host);
    }
    return paths;
}

// File names on Linux are plain bytes, so a decoded path need not be UTF-8. Such names are left
// out whole, since replacing their bad bytes would name a different file.
std::vector<std::string> DroppedFileNames(std::string_view text)
{
    std::vector<std::string> names = FilePathsFromUriList(text);
    names.erase(std::remove_if(names.begin(), names.end(),
                               [](const std::string& name) {
                                   return g_utf8_validate(name.data(), gssize(name.size()), nullptr) == FALSE;
                               }),
                names.end());
    return names;
}

} // namespace SV::Platform
