#include "uFixedIntervalChartSource.h"

#include "uConvert.h"

#include <cmath>

namespace {

// Extreme zoom ratios cannot hang the drawing.
constexpr int MaxAdjustSteps = 1000;
constexpr int MaxMarks = 1000;
constexpr double ZeroTolerance = 1e-12;

// The interval S0 adjusted to the zoom ratio Z (below 1 when zoomed in).
double AdjustedInterval(TIntervalMode mode, double s, double z)
{
    if (mode == imIntervalHalving) {
        if (z < 1)
            for (int i = 0; i < MaxAdjustSteps && z <= 0.7; ++i)
                s /= 2, z *= 2;
        else
            for (int i = 0; i < MaxAdjustSteps && z >= 1.3; ++i)
                s *= 2, z /= 2;
        return s;
    }
    double factor = 1;
    if (z < 1) {
        for (int i = 0; i < MaxAdjustSteps && z <= 0.7; ++i) {
            s /= factor, z *= factor;
            factor = z * 10 <= 0.7 ? 10 : z * 5 <= 0.7 ? 5 : 2;
        }
    } else {
        for (int i = 0; i < MaxAdjustSteps && z >= 1.3; ++i) {
            s *= factor, z /= factor;
            factor = z / 10 >= 1.3 ? 10 : z / 5 >= 1.3 ? 5 : 2;
        }
    }
    return s;
}

double CleanZero(double v)
{
    return std::fabs(v) <= ZeroTolerance ? 0.0 : v;
}

// To 12 decimal places, where a double still holds them.
double RoundTo12(double v)
{
    return std::fabs(v) < 1e3 ? std::round(v * 1e12) / 1e12 : v;
}

} // namespace

TChartMarks TFixedIntervalChartSource::ValuesInRange(double Min, double Max) const
{
    TChartMarks marks;
    if (!(Min < Max) || IntervalCount < 1)
        return marks;
    const double e = DefaultExtentMax - DefaultExtentMin, r = Max - Min;
    if (!(e > 0) || !(r > 0) || !std::isfinite(e) || !std::isfinite(r))
        return marks;
    const double s0 = e / IntervalCount;
    const double s = AdjustedInterval(IntervalMode, s0, r / e);
    if (!(s > 0) || !std::isfinite(s))
        return marks;
    const double zoom = s0 / s;
    double v = CleanZero(std::trunc((Min - DefaultExtentMin) / s) * s + DefaultExtentMin);
    double n = std::trunc((Max - v) / s) + 1;
    if (!std::isfinite(v) || !std::isfinite(n))
        return marks;
    if (n > MaxMarks)
        n = 1;
    for (int i = 0; i < int(n); ++i) {
        if (v > Max)
            break;
        v = RoundTo12(CleanZero(v));
        marks.push_back({v, CustomFormatMethod ? CustomFormatMethod(*this, v, zoom) : FloatToStr(v)});
        v += s;
    }
    return marks;
}
