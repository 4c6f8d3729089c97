#include "platform/DesktopResolution.h"

#include "framework/objectbase/StringOperations.h"

#include <algorithm>
#include <cmath>

namespace SV::Platform
{

double DesktopResolution(const DesktopScaling& desktop)
{
    // GDK takes a set GDK_SCALE as a fixed window scale, read as atol does
    // ("2x" is 2), one where that gives no positive number (empty, "0",
    // "abc"); the X settings' window scale then does not count.
    const bool userGaveScale = desktop.gdkScale.has_value();
    const int32_t userScale = userGaveScale ? ParseLeadingInt32(desktop.gdkScale->c_str()) : 0;
    const double scale = userGaveScale                      ? double(std::max(userScale, 1))
                         : desktop.windowScalingFactor >= 1 ? double(desktop.windowScalingFactor)
                                                            : 1.0;

    int32_t textDpi = desktop.xftDpi;
    if (!userGaveScale && desktop.unscaledDpi > 0)
        textDpi = desktop.unscaledDpi;
    double dpi = textDpi > 0 ? textDpi / 1024.0 : kPlainResolution;
    if (desktop.gdkDpiScale)
    {
        const double factor = ParseLeadingDouble(desktop.gdkDpiScale->c_str());
        if (std::isfinite(factor) && factor > 0)
            dpi *= factor;
    }
    return dpi * scale;
}

} // namespace SV::Platform
