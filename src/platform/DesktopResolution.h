// The resolution of the screen as the desktop scales it: what chooses the
// program's skin.
//
// A desktop makes its programs larger in two ways, often both: a resolution
// for text (the X settings' Xft/DPI, else the X resource Xft.dpi; 96 when it
// names none) and a window scale, by which GTK multiplies every pixel (the
// user's GDK_SCALE, else the X settings' Gdk/WindowScalingFactor).  The
// editor draws at one device pixel per pixel (it runs with GDK_SCALE=1), so
// it takes the two together: a desktop at twice the size is 192 dots per
// inch however it gets there.
//
// As GTK reads them: a GDK_SCALE the user set, whatever its value, is the
// window scale (its whole number; 1 when that is no positive number: empty,
// "0", "abc"), and the X settings' window scale and their Gdk/UnscaledDPI
// (the text resolution GNOME gives for a scaled window) do not count;
// without one, Gdk/UnscaledDPI stands in for Xft/DPI when the settings hold
// it.  GDK_DPI_SCALE multiplies the text resolution; a GDK_DPI_SCALE that is
// no positive number counts as not given.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace SV::Platform
{

// What the desktop says; resolutions in 1024ths of a dot per inch, as the
// X settings hold them, 0 (or less) where it says nothing.
struct DesktopScaling
{
    // The environment's GDK_SCALE and GDK_DPI_SCALE as the program was
    // given them.
    std::optional<std::string> gdkScale;
    std::optional<std::string> gdkDpiScale;
    // The X settings' Gdk/WindowScalingFactor.
    int32_t windowScalingFactor = 0;
    // The X settings' Gdk/UnscaledDPI.
    int32_t unscaledDpi = 0;
    // The X settings' Xft/DPI, else the X resource Xft.dpi.
    int32_t xftDpi = 0;
};

inline constexpr double kPlainResolution = 96.0;

// The text resolution times the window scale, in dots per inch.
double DesktopResolution(const DesktopScaling& desktop);

} // namespace SV::Platform
