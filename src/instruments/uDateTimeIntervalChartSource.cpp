/*
 * Turns a range of date-times into calendar-aligned axis marks. ValuesInRange first has ChooseStep
 * pick a step from the Choices table. MonthMarks then walks whole months for month and year steps,
 * and FixedMarks walks whole multiples of a fixed length for shorter steps and weeks. Each mark is
 * labelled through FormatDateTime, which reads the date back out with DecodeDateTime. Both
 * conversions go through day counts relative to 1 January 1970, shifted by DayZeroFrom1970.
 */
#include "uDateTimeIntervalChartSource.h"

#include <cctype>
#include <cfloat>
#include <chrono>
#include <cmath>
#include <ctime>
#include <cstdio>

namespace {

constexpr double MsPerDay = 86400000.0;
// Caps the marks of one range, so a range that is far too wide for its step cannot grow the list
// without bound.
constexpr int MaxMarks = 1000;
// Day 0 is a Saturday; weeks start on the Monday two days later.
constexpr double FirstMonday = 2.0;
// Days from 1 January 1970 back to day 0.
constexpr long DayZeroFrom1970 = -25569;

struct TStepChoice {
    TDateTimeStep Step;
    int Multiple;
    double Ms; // the length; months and years by their mean length
};

constexpr double Second = 1000, Minute = 60 * Second, Hour = 60 * Minute, Day = 24 * Hour;
constexpr double Month = 30.436875 * Day, Year = 365.2425 * Day;

constexpr TStepChoice Choices[] = {
    {dtsMillisecond, 1, 1}, {dtsMillisecond, 2, 2}, {dtsMillisecond, 5, 5}, {dtsMillisecond, 10, 10},
    {dtsMillisecond, 20, 20}, {dtsMillisecond, 50, 50}, {dtsMillisecond, 100, 100},
    {dtsMillisecond, 200, 200}, {dtsMillisecond, 500, 500},
    {dtsSecond, 1, Second}, {dtsSecond, 2, 2 * Second}, {dtsSecond, 5, 5 * Second},
    {dtsSecond, 10, 10 * Second}, {dtsSecond, 15, 15 * Second}, {dtsSecond, 30, 30 * Second},
    {dtsMinute, 1, Minute}, {dtsMinute, 2, 2 * Minute}, {dtsMinute, 5, 5 * Minute},
    {dtsMinute, 10, 10 * Minute}, {dtsMinute, 15, 15 * Minute}, {dtsMinute, 30, 30 * Minute},
    {dtsHour, 1, Hour}, {dtsHour, 2, 2 * Hour}, {dtsHour, 3, 3 * Hour}, {dtsHour, 6, 6 * Hour},
    {dtsHour, 12, 12 * Hour},
    {dtsDay, 1, Day}, {dtsDay, 2, 2 * Day}, {dtsWeek, 1, 7 * Day}, {dtsWeek, 2, 14 * Day},
    {dtsMonth, 1, Month}, {dtsMonth, 2, 2 * Month}, {dtsMonth, 3, 3 * Month}, {dtsMonth, 6, 6 * Month},
    {dtsYear, 1, Year}, {dtsYear, 2, 2 * Year}, {dtsYear, 5, 5 * Year}, {dtsYear, 10, 10 * Year},
    {dtsYear, 20, 20 * Year}, {dtsYear, 50, 50 * Year}, {dtsYear, 100, 100 * Year},
    {dtsYear, 200, 200 * Year}, {dtsYear, 500, 500 * Year}, {dtsYear, 1000, 1000 * Year},
};

// Days since 1 January 1970 of a civil date, and back (proleptic Gregorian).
long DaysFromCivil(long y, int m, int d)
{
    // The year is counted from March, so a leap day falls at its end. Check: 1970-01-01 gives
    // y=1969, era=4, yoe=369, doy=306, doe=135080, and 584388+135080-719468 = 0.
    y -= m <= 2;
    const long era = (y >= 0 ? y : y - 399) / 400;
    const long yoe = y - era * 400;
    const long doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const long doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + doe - 719468;
}

void CivilFromDays(long z, int &y, int &m, int &d)
{
    // This is the inverse of DaysFromCivil. mp counts months from March, so an mp of 10 or 11 is
    // January or February of the following civil year, hence the (m <= 2) on the year.
    z += 719468;
    const long era = (z >= 0 ? z : z - 146096) / 146097;
    const long doe = z - era * 146097;
    const long yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const long doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const long mp = (5 * doy + 2) / 153;
    d = int(doy - (153 * mp + 2) / 5 + 1);
    m = int(mp < 10 ? mp + 3 : mp - 9);
    y = int(yoe + era * 400 + (m <= 2));
}

// How far, in ms, a mark may miss the range and still count: a share of a
// step, plus the rounding of date-times as large as the range's ends (a
// microsecond or two today), so a range that begins or ends on a mark
// shows it.
double Slack(double min, double max, double stepMs)
{
    // The first term is a tiny share of the step. The second grows with the size of the
    // date-times, because a double's absolute rounding grows with them.
    return stepMs * 1e-9 + 4 * DBL_EPSILON * MsPerDay * std::max(std::fabs(min), std::fabs(max));
}

// Marks every Step ms from Offset on, as days.
void FixedMarks(double min, double max, double stepMs, double offsetDays, std::vector<double> &values)
{
    const double offset = offsetDays * MsPerDay, slack = Slack(min, max, stepMs);
    // k and last are indices of whole steps counted from the offset. Example: min 0, max 1 (one
    // day), a 6-hour step and offset 0 give k from 0 to 4, so five marks at 0, 0.25, 0.5, 0.75 and
    // 1.
    double k = std::ceil((min * MsPerDay - offset - slack) / stepMs);
    const double last = std::floor((max * MsPerDay - offset + slack) / stepMs);
    for (int i = 0; i < MaxMarks && k <= last; ++i, ++k)
        values.push_back((offset + k * stepMs) / MsPerDay);
}

// Marks on the first day of every Months-th month (counted from year 0).
void MonthMarks(double min, double max, int months, std::vector<double> &values)
{
    // The month count is taken from year 0, and the start is rounded down to a multiple of Months.
    // Example: 15 May 2024 with Months 3 gives index 24292, which rounds down to 24291, i.e. 1
    // April. April is then skipped as below Min, and the first mark is 1 July.
    const double slack = Slack(min, max, months * Month) / MsPerDay;
    const TDateTimeParts first = DecodeDateTime(min - slack);
    long index = long(first.Year) * 12 + first.Month - 1;
    index -= index % months;
    // The loop is bounded twice, by the iterations and by the marks kept, so even huge or odd
    // ranges end.
    for (int i = 0; i < MaxMarks * 2 && int(values.size()) < MaxMarks; ++i, index += months) {
        TDateTimeParts p;
        p.Year = int(index / 12);
        p.Month = int(index % 12) + 1;
        p.Day = 1;
        const double v = EncodeDateTime(p);
        if (v > max + slack)
            break;
        if (v >= min - slack)
            values.push_back(v);
    }
}

void AppendNumber(std::string &out, int value, int digits)
{
    char text[16];
    // The width is a minimum only: a wider number is written whole. For example, 2024 with 2
    // digits stays "2024".
    std::snprintf(text, sizeof text, "%0*d", digits, value);
    out += text;
}

int RunLength(const std::string &s, std::size_t i)
{
    // Letters compare without case, so "Mm" is one run of two.
    const char c = char(std::tolower(static_cast<unsigned char>(s[i])));
    std::size_t j = i;
    while (j < s.size() && std::tolower(static_cast<unsigned char>(s[j])) == c)
        ++j;
    return int(j - i);
}

} // namespace

double EncodeDateTime(const TDateTimeParts &p)
{
    // Shifts days since 1970 to days since day 0. For example, 1 January 1970 encodes to 25569.
    const double day = double(DaysFromCivil(p.Year, p.Month, p.Day) - DayZeroFrom1970);
    const double ms = ((p.Hour * 60.0 + p.Minute) * 60.0 + p.Second) * 1000.0 + p.MilliSecond;
    return day + ms / MsPerDay;
}

TDateTimeParts DecodeDateTime(double dateTime)
{
    TDateTimeParts p;
    // A value outside ±1E8 days, or one that is no number, gives the default parts, which are day
    // 0 at midnight.
    if (!std::isfinite(dateTime) || std::fabs(dateTime) > 1e8)
        return p;
    double day = std::floor(dateTime);
    double ms = std::round((dateTime - day) * MsPerDay);
    // Rounding to whole milliseconds can reach a full day, e.g. 0.99999999999. The day then
    // carries over, so the hour never reads 24.
    if (ms >= MsPerDay)
        day += 1, ms = 0;
    CivilFromDays(long(day) + DayZeroFrom1970, p.Year, p.Month, p.Day);
    long rest = long(ms);
    p.MilliSecond = int(rest % 1000);
    rest /= 1000;
    p.Second = int(rest % 60);
    rest /= 60;
    p.Minute = int(rest % 60);
    p.Hour = int(rest / 60);
    return p;
}

double LocalDateTimeNow()
{
    using namespace std::chrono;
    const auto now = system_clock::now();
    const std::time_t seconds = system_clock::to_time_t(now);
    std::tm local{};
    localtime_r(&seconds, &local);
    TDateTimeParts p;
    p.Year = local.tm_year + 1900;
    p.Month = local.tm_mon + 1;
    p.Day = local.tm_mday;
    p.Hour = local.tm_hour;
    p.Minute = local.tm_min;
    p.Second = local.tm_sec;
    // The milliseconds come from the same reading of the clock as the seconds, so the two agree.
    p.MilliSecond = int(duration_cast<milliseconds>(now.time_since_epoch()).count() % 1000);
    return EncodeDateTime(p);
}

std::string FormatDateTime(const std::string &pattern, double dateTime)
{
    const TDateTimeParts p = DecodeDateTime(dateTime);
    std::string out;
    for (std::size_t i = 0; i < pattern.size();) {
        const char c = pattern[i];
        if (c == '"' || c == '\'') {
            // A quote with no closing partner takes the rest of the pattern as literal text.
            const std::size_t end = pattern.find(c, i + 1);
            out += pattern.substr(i + 1, end == std::string::npos ? std::string::npos : end - i - 1);
            i = end == std::string::npos ? pattern.size() : end + 1;
            continue;
        }
        const int n = RunLength(pattern, i);
        switch (std::tolower(static_cast<unsigned char>(c))) {
        // A run of three or more y letters gives the full year padded to 4 digits; one or two give
        // the last two digits. Note that m is always the month: the minute is n.
        case 'y': AppendNumber(out, n >= 3 ? p.Year : p.Year % 100, n >= 3 ? 4 : 2); break;
        case 'm': AppendNumber(out, p.Month, n >= 2 ? 2 : 1); break;
        case 'd': AppendNumber(out, p.Day, n >= 2 ? 2 : 1); break;
        case 'h': AppendNumber(out, p.Hour, n >= 2 ? 2 : 1); break;
        case 'n': AppendNumber(out, p.Minute, n >= 2 ? 2 : 1); break;
        case 's': AppendNumber(out, p.Second, n >= 2 ? 2 : 1); break;
        case 'z': AppendNumber(out, p.MilliSecond, n >= 3 ? 3 : 1); break;
        default: out.append(std::size_t(n), c); break;
        }
        // The whole run is consumed at once, so "mmm" writes the month once, with 2 digits, not
        // three times.
        i += std::size_t(n);
    }
    return out;
}

void TDateTimeIntervalChartSource::ChooseStep(double min, double max, int count, TDateTimeStep &step,
                                              int &multiple)
{
    const double range = (max - min) * MsPerDay;
    double best = -1;
    step = dtsMillisecond;
    multiple = 1;
    for (const TStepChoice &c : Choices) {
        // The step whose interval count is nearest to Count wins. Because of <=, a tie goes to the
        // later, longer choice. Example: one day with Count 5 picks 6 hours, 4 intervals off by 1,
        // over 12 hours or 3 hours, each off by 3.
        const double miss = std::fabs(range / c.Ms - count);
        if (best < 0 || miss <= best) {
            best = miss;
            step = c.Step;
            multiple = c.Multiple;
        }
    }
}

TChartMarks TDateTimeIntervalChartSource::ValuesInRange(double min, double max) const
{
    TChartMarks marks;
    // The 1E8 bound matches DecodeDateTime, which gives no date beyond it.
    if (!(min < max) || !std::isfinite(min) || !std::isfinite(max) || std::fabs(min) > 1e8 ||
        std::fabs(max) > 1e8 || IntervalCount < 1)
        return marks;
    TDateTimeStep step;
    int multiple;
    ChooseStep(min, max, IntervalCount, step, multiple);
    std::vector<double> values;
    // Year steps are whole months too, so the marks fall on 1 January of every multiple-th year.
    if (step == dtsYear)
        MonthMarks(min, max, 12 * multiple, values);
    else if (step == dtsMonth)
        MonthMarks(min, max, multiple, values);
    else
        for (const TStepChoice &c : Choices)
            if (c.Step == step && c.Multiple == multiple)
                FixedMarks(min, max, c.Ms, step == dtsWeek ? FirstMonday : 0.0, values);
    for (double v : values)
        marks.push_back({v, FormatDateTime(Formats[step], v)});
    return marks;
}
