#include "platform/DesktopResolution.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace SV_TEST_LOCAL
{

using namespace SV::Platform;

constexpr int32_t kDpi96 = 96 * 1024;
constexpr int32_t kDpi192 = 192 * 1024;

struct ScalingCase
{
    const char* desktop;
    DesktopScaling scaling;
    double resolution;
};

// The ways a desktop asks for twice the size each come to 192 dots per inch;
// a GDK_SCALE is read as GTK reads it.
TEST(DesktopResolutionTest, TheTextResolutionTimesTheWindowScaleTheDesktopAsksFor)
{
    const std::nullopt_t unset = std::nullopt;
    const ScalingCase cases[] = {
        {"no settings at all", {unset, unset, 0, 0, 0}, 96},
        {"a plain desktop", {unset, unset, 0, 0, kDpi96}, 96},
        {"GNOME at 200 %: Xft/DPI 192, Gdk/UnscaledDPI 96, scale 2", {unset, unset, 2, kDpi96, kDpi192}, 192},
        {"Xfce's window scaling: Xft/DPI 96, scale 2", {unset, unset, 2, 0, kDpi96}, 192},
        {"the X resource Xft.dpi: 192 alone", {unset, unset, 0, 0, kDpi192}, 192},
        {"Xft.dpi 192, GDK_SCALE=2, GDK_DPI_SCALE=0.5", {"2", "0.5", 0, 0, kDpi192}, 192},
        {"GDK_SCALE=2 alone", {"2", unset, 0, 0, kDpi96}, 192},
        {"GDK_SCALE=2 alone, no resolution named", {"2", unset, 0, 0, 0}, 192},
        {"GDK_DPI_SCALE=2 alone", {unset, "2", 0, 0, kDpi96}, 192},
        {"a fractional text resolution at scale 1", {unset, unset, 1, 0, 144 * 1024}, 144},
        // The user's GDK_SCALE rules: the X settings' scale, and the unscaled
        // resolution that goes with it, no longer count.
        {"GDK_SCALE=1 on GNOME at 200 %", {"1", unset, 2, kDpi96, kDpi192}, 192},
        {"GDK_SCALE=3 over the X settings' 2", {"3", unset, 2, 0, kDpi96}, 288},
        {"GDK_SCALE=1 over Xfce's scale 2", {"1", unset, 2, 0, kDpi96}, 96},
        {"GDK_SCALE read as atol does: \"2x\"", {"2x", unset, 0, 0, kDpi96}, 192},
        {"GDK_SCALE with leading blanks", {" 2", unset, 0, 0, kDpi96}, 192},
        // A GDK_SCALE that is no positive number is a fixed scale of 1:
        // the X settings' scale and unscaled resolution still do not count.
        {"GDK_SCALE garbage on GNOME at 200 %", {"abc", unset, 2, kDpi96, kDpi192}, 192},
        {"GDK_SCALE garbage over Xfce's scale 2", {"abc", unset, 2, 0, kDpi96}, 96},
        {"GDK_SCALE empty", {"", unset, 0, 0, kDpi96}, 96},
        {"GDK_SCALE empty over Xfce's scale 2", {"", unset, 2, 0, kDpi96}, 96},
        {"GDK_SCALE 0", {"0", unset, 0, 0, kDpi96}, 96},
        {"GDK_SCALE 0 over Xfce's scale 2", {"0", unset, 2, 0, kDpi96}, 96},
        {"GDK_SCALE negative", {"-2", unset, 0, 0, kDpi96}, 96},
        {"GDK_SCALE negative over Xfce's scale 2", {"-2", unset, 2, 0, kDpi96}, 96},
        {"GDK_SCALE beyond the integers", {"99999999999999999999", unset, 0, 0, 1024}, 2147483647.0},
        {"GDK_DPI_SCALE garbage", {unset, "zz", 0, 0, kDpi192}, 192},
        {"GDK_DPI_SCALE 0", {unset, "0", 0, 0, kDpi192}, 192},
        {"GDK_DPI_SCALE negative", {unset, "-1", 0, 0, kDpi192}, 192},
        {"GDK_DPI_SCALE not a number", {unset, "nan", 0, 0, kDpi192}, 192},
        {"GDK_DPI_SCALE beyond the doubles", {unset, "1e999", 0, 0, kDpi192}, 192},
        {"a window scale of 0", {unset, unset, 0, 0, kDpi96}, 96},
        {"a negative window scale", {unset, unset, -2, 0, kDpi96}, 96},
        {"a negative Xft/DPI", {unset, unset, 2, 0, -1}, 192},
        {"a negative Gdk/UnscaledDPI", {unset, unset, 2, -5, kDpi96}, 192},
    };
    for (const ScalingCase& c : cases)
        EXPECT_DOUBLE_EQ(c.resolution, DesktopResolution(c.scaling)) << c.desktop;
}

} // namespace SV_TEST_LOCAL
