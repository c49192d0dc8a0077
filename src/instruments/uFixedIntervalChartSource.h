#pragma once
// `TFixedIntervalChartSource`: the axis marks of the chart instruments. At its
// default extent an axis shows IntervalCount intervals; zoomed in or out, the
// interval follows by steps of 10, 5 and 2 (or by halving and doubling), so the
// number of marks stays about the same. Each mark's text comes from the
// owner's format method, which learns how far the view is zoomed, so that it
// can add decimals. No widgets: the marks are a function of the settings and
// the visible range.

#include <functional>
#include <string>
#include <vector>

// One axis mark: where it stands and what it reads.
struct TChartMark {
    double Value = 0;
    std::string Text;
};
using TChartMarks = std::vector<TChartMark>;

enum TIntervalMode { imDecimal, imIntervalHalving };

class TFixedIntervalChartSource {
public:
    // The text of a mark; ZoomFactor is above 1 when the marks stand closer
    // than at the default extent.
    using TCustomFormatMethod =
        std::function<std::string(const TFixedIntervalChartSource &Sender, double Value, double ZoomFactor)>;

    // The owner changes these while the chart is shown; the next drawing uses them.
    TIntervalMode IntervalMode = imDecimal;
    int IntervalCount = 5;
    double DefaultExtentMin = 0;
    double DefaultExtentMax = 5;
    TCustomFormatMethod CustomFormatMethod;

    // The marks on the grid DefaultExtentMin + k * interval from the first one
    // at or before Min up to Max; none for an empty or inverted range or
    // default extent; a single one when more than 1000 would be needed. A
    // view too far from DefaultExtentMin for a double to count the intervals
    // between them has its marks on the multiples of the interval.
    TChartMarks ValuesInRange(double Min, double Max) const;
};
