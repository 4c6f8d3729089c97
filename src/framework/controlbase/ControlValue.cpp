// LControl: the value in 0..1, its range (linear or exponential) and the
// mapping between the two.
#include "framework/controlbase/Control.h"

#include <algorithm>
#include <cmath>

namespace SV
{

double LControl::SetValue(double newValue)
{
    // A value that is not a number, or infinite, says nothing about where
    // the control should stand.
    if (!std::isfinite(newValue))
        return value;
    const double clamped = std::clamp(newValue, 0.0, 1.0);
    if (clamped == value)
        return value;
    value = clamped;
    OnValueChanged();
    const RCPtr<LValueParam> param = LValueParam::Create(value, GetMappedValue(value));
    Send(LNotification::Create(NID_VALUE_CHANGE, param));
    return value;
}

SVRESULT LControl::OnValueChanged()
{
    return S_OK;
}

SVRESULT LControl::SetValueRange(double minimum, double maximum, int32_t mode)
{
    if (!std::isfinite(minimum) || !std::isfinite(maximum))
        return E_INVALIDARG;
    if (mode == 1)
    {
        if (!(minimum > 0.0) || !(maximum > 0.0))
            return E_INVALIDARG;
        // The ratio must be a number above 0 too (1e-300 to 1e300 is not),
        // or the mapping would give infinities or zeros.
        const double ratio = maximum / minimum;
        if (!std::isfinite(ratio) || !(ratio > 0.0))
            return E_INVALIDARG;
    }
    else if (mode != 0)
    {
        return E_INVALIDARG;
    }
    else if (!std::isfinite(maximum - minimum))
    {
        // A span beyond the double range (-1e308 to 1e308) maps every
        // value between the ends to an infinity.
        return E_INVALIDARG;
    }
    rangeMin = minimum;
    rangeMax = maximum;
    rangeMode = mode;
    return S_OK;
}

double LControl::GetMappedValue(double normalized) const
{
    // The ends are the bounds themselves, and what lies between stays
    // within them: rounding would carry 3.3 * (DBL_MAX / 3.3) to an
    // infinity, and a ratio that lost digits (DBL_MAX down to 1e-5) would
    // miss the far bound.
    if (normalized <= 0.0)
        return rangeMin;
    if (normalized >= 1.0)
        return rangeMax;
    const double mapped = rangeMode == 1 ? rangeMin * std::pow(rangeMax / rangeMin, normalized)
                                         : rangeMin + (rangeMax - rangeMin) * normalized;
    return std::clamp(mapped, std::min(rangeMin, rangeMax), std::max(rangeMin, rangeMax));
}

double LControl::GetNormalizedValue(double mapped) const
{
    const double low = std::min(rangeMin, rangeMax);
    const double high = std::max(rangeMin, rangeMax);
    double x = mapped;
    if (x < low)
        x = low;
    if (x > high)
        x = high;
    if (rangeMin == rangeMax)
        return 0.0;
    if (rangeMode == 1)
        return std::log(x / rangeMin) / std::log(rangeMax / rangeMin);
    return (x - rangeMin) / (rangeMax - rangeMin);
}

} // namespace SV
