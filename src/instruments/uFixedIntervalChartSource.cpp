#include "uFixedIntervalChartSource.h"

#include "uConvert.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>

namespace {

// Extreme zoom ratios cannot hang the drawing.
constexpr int MaxAdjustSteps = 1000;
constexpr int MaxMarks = 1000;
// The decimal digits below an interval's first that a mark keeps at most.
constexpr int RoundDigits = 12;
// The significant digits a mark's computation carries, of the larger of the
// grid's origin and the mark: a double holds about 16, the interval and the
// product with the mark's index each lose a little.
constexpr int CarriedDigits = 15;
// The share of an interval by which a mark may miss the range's end.
constexpr double EndTolerance = 1e-9;
// Up to here a double counts intervals one by one.
constexpr double MaxGridIndex = 0x1p52;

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

// A mark's value cleaned of the rounding errors of its computation, Origin
// + k x S: rounded in decimal to the twelfth digit below the interval's
// first, so that 3 x 0.1 reads 0.3, the mark beside 0 reads 0, and a quarter
// of 1E-11 reads 2.5E-12, each standing where it reads; and no further down
// than the computation carries, so that a grid of 1E-6 from -0.3 reads
// 0.010591, not 0.0105909999999999. A value that holds no digit that far
// down stays as it is.
double RoundToCarried(double v, double s, double origin)
{
    if (v == 0)
        return 0.0; // never -0
    if (!std::isfinite(v))
        return v;
    const double largest = std::max(std::fabs(v), std::fabs(origin));
    const double last = std::max(std::floor(std::log10(s)) - RoundDigits,
                                 std::floor(std::log10(largest)) - (CarriedDigits - 1));
    const double significant = std::floor(std::log10(std::fabs(v))) - last + 1;
    if (significant < 1)
        return 0.0;
    if (significant > std::numeric_limits<double>::max_digits10)
        return v;
    char text[32];
    const auto written =
        std::to_chars(text, text + sizeof text, v, std::chars_format::scientific, int(significant) - 1);
    double rounded = v;
    std::from_chars(text, written.ptr, rounded);
    return rounded;
}

// The grid's origin for a view: the default extent's start, or, when the
// view lies so far from it that a double cannot count the intervals between
// them, the multiples of the interval, or the view's own start. First gets
// the index of the first mark, at or before Min when the view lies beyond
// the origin.
double GridOrigin(double extentMin, double min, double s, double &first)
{
    for (double origin : {extentMin, 0.0}) {
        first = std::trunc((min - origin) / s);
        if (std::fabs(first) < MaxGridIndex)
            return origin;
    }
    first = 0;
    return min;
}

} // namespace

// The k-th mark is computed from the grid in one rounding, not by adding the
// interval k times, and a mark that misses the range's end by a rounding
// error still counts: a range that the intervals do not divide evenly ends
// on its mark. The count is that of the intervals from the first mark to
// the view's end, plus one, so 999 intervals across the view give 1000
// marks; more than 1000 give one. The first mark lies within an interval of
// the view wherever the grid's origin lies, so the count stays bounded. Only
// the value a mark keeps and shows is rounded.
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
    double first = 0;
    const double origin = GridOrigin(DefaultExtentMin, Min, s, first);
    const double last = Max + s * EndTolerance;
    const double n = std::floor((Max - std::fma(first, s, origin)) / s + EndTolerance) + 1;
    const int count = !(n >= 1) ? 0 : n > MaxMarks ? 1 : int(n);
    for (int k = 0; k < count; ++k) {
        const double v = std::fma(first + k, s, origin);
        if (v > last)
            break;
        const double shown = RoundToCarried(v, s, origin);
        marks.push_back({shown, CustomFormatMethod ? CustomFormatMethod(*this, shown, zoom) : FloatToStr(shown)});
    }
    return marks;
}
