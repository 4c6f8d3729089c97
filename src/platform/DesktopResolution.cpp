#include "platform/DesktopResolution.h"

#include "framework/objectbase/StringOperations.h"

#include <cmath>

namespace SV::Platform
{

double DesktopResolution(const DesktopScaling& desktop)
{
    // GDK reads GDK_SCALE as atol does ("2x" is 2).
    const int32_t userScale = desktop.gdkScale ? ParseLeadingInt32(desktop.gdkScale->c_str()) : 0;
    const bool userGaveScale = userScale >= 1;
    const double scale = userGaveScale                      ? double(userScale)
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
