// The parts of a platform window's input handling that need no display:
// wheel steps, double clicks, the mouse modifier word and buttons from GDK's
// values, XWayland's output names, and the file names of a dropped
// "text/uri-list".
//
// The window (OSWindow.cpp) feeds these from its GDK events; the tests feed
// them directly.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace SV::Platform
{

// Wheel deltas in Windows units (120 a notch; positive away from the user
// and to the right), added up per axis.  A whole step of 120 gives one wheel
// call, however many steps the remainder holds; the steps taken leave the
// remainder, the rest stays for the next delta.
class WheelAccumulator
{
public:
    static constexpr int kVertical = 0;
    static constexpr int kHorizontal = 1;
    static constexpr int32_t kStep = 120;

    // Adds delta to the axis.  The wheel direction to report (0 towards the
    // user, 1 away, 2 left, 3 right), or -1 when no whole step is reached.
    int32_t Add(int axis, double delta);
    double GetRemainder(int axis) const noexcept { return mRemainder[axis == kHorizontal ? 1 : 0]; }
    void Reset() noexcept { mRemainder[0] = mRemainder[1] = 0.0; }

    // GDK's scroll amounts in Windows units: a discrete step up or right is
    // +120; a smooth delta of 1.0 is one step (GDK counts down and right as
    // positive).  Each is limited to the signed 16-bit range a wheel message
    // carries.
    static double VerticalFromSmooth(double deltaY) noexcept;
    static double HorizontalFromSmooth(double deltaX) noexcept;

private:
    double mRemainder[2] = {0.0, 0.0};
};

// Double clicks from presses: a press of the same button as the one before,
// within the double-click time and distance, when that one was not itself
// the second press of a double click.
class DoubleClickDetector
{
public:
    // A press of button at (x, y) at timeMs (the event's time stamp, which
    // may wrap); true when it completes a double click.
    bool Press(int32_t button, int32_t x, int32_t y, uint32_t timeMs, uint32_t maxDelayMs, int32_t maxDistance);
    // The next press starts afresh.
    void Reset() noexcept { mHasPrevious = false; }

private:
    bool mHasPrevious = false;
    bool mPreviousWasDouble = false;
    int32_t mButton = 0;
    int32_t mX = 0;
    int32_t mY = 0;
    uint32_t mTime = 0;
};

// The mouse modifier word (Ctrl 0x01, Shift 0x08, Alt 0x40) from a GDK
// modifier state.
uint32_t MouseModifiersFromGdkState(uint32_t gdkState) noexcept;
// The framework's button (1 left, 2 middle, 4 right) from GDK's button
// number; 0 for any other button.
int32_t MouseButtonFromGdk(uint32_t gdkButton) noexcept;

// Whether an X output's name is one XWayland gives its outputs ("XWAYLAND0",
// "XWAYLAND1" ...): the X server is then a Wayland desktop's.  Null: no.
bool IsXWaylandOutputName(const char* name) noexcept;

// Whether an X input device's name is the one XWayland gives the pointer
// of a Wayland seat ("xwayland-pointer:13"): the desktop then has a pointer
// of its own behind the X server's.  Null: no.
bool IsXWaylandPointerName(const char* name) noexcept;

// The URIs of a "text/uri-list": lines separated by CR LF (or LF alone),
// blanks around each trimmed, empty lines and comment lines ("#") left out.
std::vector<std::string> SplitUriList(std::string_view text);
// The local files of a "text/uri-list", as full paths in the file system's
// bytes: "file:" URIs on this host, percent escapes decoded, at any length.
// Other URIs and malformed ones are left out.
std::vector<std::string> FilePathsFromUriList(std::string_view text);
// The file names a drop hands the controls: the local files of a
// "text/uri-list" whose paths are well-formed UTF-8, whole, at any length.
// A path that is not (a name in another encoding) is left out rather than
// altered, since the controls' UTF-16 text could not carry it back to the
// same file.
std::vector<std::string> DroppedFileNames(std::string_view text);

} // namespace SV::Platform
