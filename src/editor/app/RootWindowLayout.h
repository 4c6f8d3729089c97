// How the program's root windows look and where they go, decided without a
// display:
//   - the window style of the main window and of the other root windows,
//     chosen from the control's layout descriptor, as Windows' style bits
//     (the values the program has always used), and the frame a platform
//     window shows for a style;
//   - the client size limits of a control's layout;
//   - where the main window lands on the desktop, and how a dialog is kept
//     inside the work area.
//
// A rectangle here is the client area in screen coordinates: on Linux the
// window manager draws the frame around it.
#pragma once

#include "editor/view/DeviceViewPageHolder.h"
#include "framework/controlbase/Monitors.h"
#include "framework/runtime/Geometry.h"
#include "platform/window/OSWindow.h"

#include <cstdint>
#include <functional>
#include <span>

namespace SV
{

class LLayoutDescriptor;

// Windows' style bits of the program's windows.
namespace WindowStyle
{
inline constexpr uint32_t kPopup = 0x80000000u;
inline constexpr uint32_t kCaption = 0x00C00000u;
inline constexpr uint32_t kSystemMenu = 0x00080000u;
inline constexpr uint32_t kThickFrame = 0x00040000u;
inline constexpr uint32_t kMinimizeBox = 0x00020000u;
inline constexpr uint32_t kMaximizeBox = 0x00010000u;
} // namespace WindowStyle

// A layout describes a window of fixed size when its minimum and maximum
// agree on both axes (both "Self" or both relative, whatever the names; the
// same relative and absolute sizes) and the minimum is not all zero, or when
// all four limits are relative.
bool IsFixedSizeLayout(const LLayoutDescriptor& layout);

// The main window: caption, system menu and minimize box; a resizable
// layout adds the sizing frame, and one whose maximum is "Self" 0 on both
// axes also the maximize box.
uint32_t GetMainWindowStyle(const LLayoutDescriptor& layout);

// Another root window: a caption pop-up, with the system menu when any of
// the three flags is set, the boxes asked for, and the sizing frame when
// resizable.
uint32_t GetRootWindowStyle(bool systemMenu, bool minimizeBox, bool maximizeBox, bool resizable);

// The platform window's frame for a style: resizable with the sizing frame,
// the close box with the system menu, the two boxes with their bits;
// dialogFrame for a window owned by another.
void ApplyWindowStyle(uint32_t style, bool dialogFrame, Platform::OSWindowSetup& setup);

// A window's client size limits; 0 for none on that side.
struct ClientSizeLimits
{
    int32_t minWidth = 0;
    int32_t minHeight = 0;
    int32_t maxWidth = 0;
    int32_t maxHeight = 0;
    bool operator==(const ClientSizeLimits&) const = default;
};

// The client size limits of a layout: the "Self" limits with an absolute
// size above 0, each side 0 when it has none.
ClientSizeLimits GetClientSizeLimits(const LLayoutDescriptor& layout);

// Fits a proposed client size (width, height in and out).
using ClientSizeConstraint = std::function<void(int32_t& width, int32_t& height)>;

// The main window's limits at its client size (width, height): its
// layout's, the maxima trimmed to the page (TrimMaxSizeToPage) when a fit is
// given.
ClientSizeLimits GetMainWindowLimits(const ClientSizeLimits& layout, const PageWindowFit* fit, int32_t width,
                                     int32_t height);

// A client size brought within limits: no larger than a maximum, then no
// smaller than a minimum.
void KeepWithinLimits(const ClientSizeLimits& limits, int32_t& width, int32_t& height);

// The largest client size of a window whose page scrolls, at its size
// (width, height): the maxima (0: none, left so) no larger than the page and
// the bars it shows need.  A window that shows the page's whole height has
// no vertical bar and is no wider than the page; one that shows its whole
// width has no horizontal bar and is no higher.
void TrimMaxSizeToPage(const PageWindowFit& fit, int32_t width, int32_t height, int32_t& maxWidth,
                       int32_t& maxHeight);

// The size a main window opens at, within the room the desktop gives: a
// window as wide as the page but cut in height takes the vertical bar's
// width too, so that only that bar shows; one as high as the page but cut
// in width takes the horizontal bar's height.  As far as the room allows;
// any other size stays.
void GrowForOneBar(const PageWindowFit& fit, int32_t roomWidth, int32_t roomHeight, int32_t& width,
                   int32_t& height);

// The main window's rectangle on the desktop: cut to the desktop's size,
// grown for the one bar it shows (GrowForOneBar, with a fit), fitted by
// constrain (when given), then moved so that it starts inside the desktop
// and, where it fits, ends inside it.
RectL FitMainWindowRect(RectL rect, const RectL& desktop, const ClientSizeConstraint& constrain,
                        const PageWindowFit* fit = nullptr);

// The client rectangle of a main window placed by its whole rectangle
// (frame, the window manager's frame included) under a frame of those
// borders: the frame's inside, fitted to the desktop's inside as a first
// start is (FitMainWindowRect), so that the whole stays on the desktop; a
// frame that would cover the whole desktop both ways is a pixel lower, as
// far as the limits allow, so that no window manager takes it for a
// maximised window.
RectL PlaceMainWindowByFrame(const RectL& frame, const Platform::OSWindow::FrameBorders& borders,
                             const RectL& desktop, const ClientSizeConstraint& constrain,
                             const PageWindowFit* fit = nullptr);

// The client rectangle of a main window that goes back to the frame it had
// when the program last ended (frame: the window manager's frame included),
// on these monitors.  The window belongs to the monitor its frame overlaps
// most, else the nearest (MonitorFromRect): a window whose monitor is gone
// comes back whole on the nearest one.  A window across two monitors stays
// where it was while its title bar is on a monitor's work area, as the user
// can still take it there; any other window is moved onto its monitor's work
// area.  Either way it is cut to its own monitor's work area (within the
// constraint and the one bar's room, as PlaceMainWindowByFrame), never to
// another's.
RectL PlaceSavedMainWindow(const RectL& frame, const Platform::OSWindow::FrameBorders& borders,
                           std::span<const MonitorArea> monitors, const ClientSizeConstraint& constrain,
                           const PageWindowFit* fit = nullptr);

// A dialog's rectangle kept inside the work area, its size unchanged: moved
// right onto the left edge, down onto the top edge, left onto the right
// edge, up onto the bottom edge, in this order, so that a dialog larger than
// the work area ends flush with its right and bottom edges.
RectL KeepInsideWorkArea(RectL rect, const RectL& workArea);

} // namespace SV
