#pragma once
// `TDateTimeIntervalChartSource`: the time axis marks of the time chart in
// date-time mode. Over a visible range of local date-times it picks the
// calendar step, from milliseconds to years, that gives about IntervalCount
// intervals, puts the marks on whole steps and writes each with the format of
// its step. A date-time is a number of days since 30 December 1899, its
// fraction the time of day. No widgets, no time zone: pure arithmetic.

#include "uFixedIntervalChartSource.h"

#include <array>
#include <string>

enum TDateTimeStep {
    dtsMillisecond,
    dtsSecond,
    dtsMinute,
    dtsHour,
    dtsDay,
    dtsWeek,
    dtsMonth,
    dtsYear,
    dtsCount
};

class TDateTimeIntervalChartSource {
public:
    int IntervalCount = 5;
    // A pattern per step (see FormatDateTime).
    std::array<std::string, dtsCount> Formats;

    // The marks from the first whole step at or after Min up to Max, at most 1000.
    TChartMarks ValuesInRange(double Min, double Max) const;
    // The step and its multiple that the marks of a visible range use.
    static void ChooseStep(double Min, double Max, int Count, TDateTimeStep &Step, int &Multiple);
};

struct TDateTimeParts {
    int Year = 1899, Month = 12, Day = 30;
    int Hour = 0, Minute = 0, Second = 0, MilliSecond = 0;
};

double EncodeDateTime(const TDateTimeParts &Parts);
TDateTimeParts DecodeDateTime(double DateTime);
// The local date and time of the system clock.
double LocalDateTimeNow();

// Writes a date-time by a pattern: yyyy (yy), mm (m), dd (d), hh (h), nn (n),
// ss (s) and zzz (z) are the year, month, day, hour, minute, second and
// millisecond, the doubled forms with leading zeros; text in double or single
// quotes and every other character are written as they stand.
std::string FormatDateTime(const std::string &Pattern, double DateTime);
