// The axis marks of the charts as functions of their settings and the visible
// range: evenly spaced marks that follow the zoom, and date-time marks.

#include "uDateTimeIntervalChartSource.h"
#include "uFixedIntervalChartSource.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <climits>
#include <cmath>

// The values of the marks, and the zoom factor the format method was told.
struct TMarksSeen {
    std::vector<double> Values;
    double Zoom = 0;
};

TMarksSeen MarksOf(TFixedIntervalChartSource s, double min, double max)
{
    TMarksSeen seen;
    s.CustomFormatMethod = [&seen](const TFixedIntervalChartSource &, double, double zoom) {
        seen.Zoom = zoom;
        return std::string("m");
    };
    for (const TChartMark &m : s.ValuesInRange(min, max))
        seen.Values.push_back(m.Value);
    return seen;
}

TEST(FixedIntervalMarks, FollowTheZoomInStepsOfTenFiveAndTwo)
{
    struct TCase {
        TIntervalMode mode;
        double extentMin, extentMax, min, max;
        std::vector<double> values;
        double zoom;
    };
    const TCase cases[] = {
        {imDecimal, 0, 10, 0, 10, {0, 2, 4, 6, 8, 10}, 1},
        {imDecimal, 0, 10, 0, 1, {0, 0.2, 0.4, 0.6, 0.8, 1}, 10},
        {imDecimal, 0, 10, 0, 50, {0, 8, 16, 24, 32, 40, 48}, 0.25},
        {imDecimal, 0, 10, 3, 7, {3, 4, 5, 6, 7}, 2},
        {imDecimal, 0, 10, -10, 0, {-10, -8, -6, -4, -2, 0}, 1},
        {imDecimal, 0, 10, 3.5, 11, {2, 4, 6, 8, 10}, 1}, // the first mark may stand before the view
        {imDecimal, 100, 200, 150, 160, {150, 152, 154, 156, 158, 160}, 10},
        {imIntervalHalving, 0, 10, 0, 2.5, {0, 0.5, 1, 1.5, 2, 2.5}, 4},
        {imIntervalHalving, 0, 10, 0, 40, {0, 8, 16, 24, 32, 40}, 0.25},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(std::to_string(c.min) + ".." + std::to_string(c.max));
        TFixedIntervalChartSource s;
        s.IntervalMode = c.mode;
        s.DefaultExtentMin = c.extentMin;
        s.DefaultExtentMax = c.extentMax;
        const TMarksSeen seen = MarksOf(s, c.min, c.max);
        ASSERT_EQ(seen.Values.size(), c.values.size());
        for (std::size_t i = 0; i < c.values.size(); ++i)
            EXPECT_DOUBLE_EQ(seen.Values[i], c.values[i]) << i;
        EXPECT_DOUBLE_EQ(seen.Zoom, c.zoom);
    }
}

TEST(FixedIntervalMarks, EmptyRangesGiveNoneAndExtremeOnesStayBounded)
{
    TFixedIntervalChartSource s;
    s.DefaultExtentMax = 10;
    EXPECT_TRUE(s.ValuesInRange(7, 3).empty());
    EXPECT_TRUE(s.ValuesInRange(3, 3).empty());
    s.DefaultExtentMin = s.DefaultExtentMax = 5;
    EXPECT_TRUE(s.ValuesInRange(0, 10).empty());
    // An extent far too small for the view: the adjustment gives up after
    // its steps, more than 1000 marks would be needed, and one is made.
    s.DefaultExtentMin = 0;
    s.DefaultExtentMax = 1e-300;
    s.IntervalMode = imIntervalHalving;
    EXPECT_EQ(s.ValuesInRange(0, 1e10).size(), 1u);
    EXPECT_TRUE(s.ValuesInRange(-INFINITY, 1).empty());
}

// The marks are counted from the first one to the view's end: N intervals
// give N + 1 marks up to 1000 of them, and more than 1000 one mark.
TEST(FixedIntervalMarks, UpToAThousandMarksAreCountedAndMoreGiveOne)
{
    struct TCase {
        int count;
        double min, max;
        std::size_t marks;
    };
    const TCase cases[] = {
        {999, 0, 1, 1000},    {1000, 0, 1, 1},  {998, 0, 1, 999},
        {999, -1, 0, 1000},   {999, 0.5, 1.5, 1000}, // the view's first mark lies before its start
        {1000, -0.5, 0.5, 1}, {1, 0, 1, 2},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(testing::Message() << c.count << " intervals, view " << c.min << ".." << c.max);
        TFixedIntervalChartSource s;
        s.DefaultExtentMax = 1;
        s.IntervalCount = c.count;
        const TChartMarks marks = s.ValuesInRange(c.min, c.max);
        EXPECT_EQ(marks.size(), c.marks);
        if (c.marks > 1) { // from the view's start to its end
            const double interval = 1.0 / c.count;
            EXPECT_LE(marks.front().Value, c.min + 1e-12);
            EXPECT_GT(marks.back().Value, c.max - interval);
            EXPECT_LE(marks.back().Value, c.max + 1e-12);
        }
    }
}

TEST(FixedIntervalMarks, WithoutFormatMethodTheValueIsTheText)
{
    TFixedIntervalChartSource s;
    s.DefaultExtentMax = 10;
    std::vector<std::string> texts;
    for (const TChartMark &m : s.ValuesInRange(0, 1))
        texts.push_back(m.Text);
    EXPECT_EQ(texts, (std::vector<std::string>{"0", "0.2", "0.4", "0.6", "0.8", "1"}));
}

// An interval count that does not divide the range, and ranges of a few
// millionths of a millionth: each mark stands on the grid, not where adding
// the interval again and again lets it drift, the last on the range's end;
// round values read round, as each mark is rounded to digits of its
// interval, not to a fixed number of decimals that the interval lies below.
TEST(FixedIntervalMarks, AnUnevenCountOfIntervalsEndsOnTheRangesEnd)
{
    struct TCase {
        double max;
        int count;
        std::vector<std::string> texts;
    };
    const TCase cases[] = {
        {10, 6, {"0", "1.666666666667", "3.333333333333", "5", "6.666666666667", "8.333333333333", "10"}},
        {20, 3, {"0", "6.666666666667", "13.333333333333", "20"}},
        {1, 10, {"0", "0.1", "0.2", "0.3", "0.4", "0.5", "0.6", "0.7", "0.8", "0.9", "1"}},
        {1e-11, 4, {"0", "2.5E-12", "5E-12", "7.5E-12", "1E-11"}},
        {1e-13, 4, {"0", "2.5E-14", "5E-14", "7.5E-14", "1E-13"}},
        {3e-12, 3, {"0", "1E-12", "2E-12", "3E-12"}},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(testing::Message() << c.max << " in " << c.count);
        TFixedIntervalChartSource s;
        s.DefaultExtentMax = c.max;
        s.IntervalCount = c.count;
        std::vector<std::string> texts;
        const TChartMarks marks = s.ValuesInRange(0, c.max);
        for (const TChartMark &m : marks)
            texts.push_back(m.Text);
        EXPECT_EQ(texts, c.texts);
        ASSERT_FALSE(marks.empty());
        EXPECT_EQ(marks.back().Value, c.max);
        for (std::size_t i = 0; i < marks.size(); ++i)
            EXPECT_NEAR(marks[i].Value, c.max * double(i) / c.count, c.max * 1e-12) << i;
    }
}

// A mark is rounded no further down than its computation from the grid's
// origin carries, about 15 digits of the larger of the two: a grid from -0.3
// zoomed in to a millionth reads 0.010591, and one from -1E300 reads
// 3.52944E+298, each without the noise of the last digits.
TEST(FixedIntervalMarks, MarksFarFromTheOriginReadNoNoise)
{
    struct TCase {
        double extentMin, extentMax;
        int count;
        double min, max;
        std::vector<std::string> texts;
    };
    const TCase cases[] = {
        {-0.3, 0.3, 6, 0.010589, 0.010592, {"0.010589", "0.0105895", "0.01059", "0.0105905", "0.010591", "0.0105915",
                                           "0.010592"}},
        {-1e300, 1e300, 5, 3.5294e298, 3.5296e298,
         {"3.5294E+298", "3.52944E+298", "3.52948E+298", "3.52952E+298", "3.52956E+298", "3.5296E+298"}},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(testing::Message() << c.min << ".." << c.max);
        TFixedIntervalChartSource s;
        s.DefaultExtentMin = c.extentMin;
        s.DefaultExtentMax = c.extentMax;
        s.IntervalCount = c.count;
        std::vector<std::string> texts;
        for (const TChartMark &m : s.ValuesInRange(c.min, c.max))
            texts.push_back(m.Text);
        EXPECT_EQ(texts, c.texts);
    }
}

// Whatever the extent and the view, even one far beside the other as after
// a device moved the range of a zoomed chart, the marks are counted from
// the view: a bounded number of numbers, none far outside the view, and
// where the view holds the digits for them, marks inside it.
TEST(FixedIntervalMarks, AnyExtentAndViewGiveABoundedCountOfMarksNearTheView)
{
    struct TCase {
        double extentMin, extentMax, min, max;
        bool marksInside;
    };
    const double tiny = std::nextafter(1e308, HUGE_VAL);
    const TCase cases[] = {
        {1e308, tiny, -1e15 - 20, -1e15 - 8.75, true}, // the view of an extent the device moved away
        {-1e15 - 20, -1e15, 1e308, tiny, false},
        {0, 10, 1e300, 1.5e300, true},
        {-1e300, 1e300, 1, 2, true},
        {0, 20, -0x1p40, -0x1p40 + 10, true},
        {double(INT_MIN), double(INT_MAX), 0, 1, true},
        {0, 10, -1e-300, 1e-300, true},
        {0, 1e-300, -1e300, 1e300, false},
        {0, 10, -DBL_MAX, DBL_MAX, false},
        {-DBL_MAX, DBL_MAX, -1, 1, false},
        {0, 10, 0x1p60, 0x1p60 + 0x1p12, true},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(testing::Message() << "extent " << c.extentMin << ".." << c.extentMax << ", view " << c.min
                                        << ".." << c.max);
        TFixedIntervalChartSource s;
        s.DefaultExtentMin = c.extentMin;
        s.DefaultExtentMax = c.extentMax;
        const TMarksSeen seen = MarksOf(s, c.min, c.max);
        EXPECT_LE(seen.Values.size(), 1000u);
        const double width = c.max - c.min;
        int inside = 0;
        for (double v : seen.Values) {
            EXPECT_TRUE(v >= c.min - width && v <= c.max + width) << v;
            inside += v >= c.min && v <= c.max;
        }
        if (c.marksInside) {
            EXPECT_GE(inside, 2);
        }
    }
}

// 5 March 2024, 14:07:09.045, a Tuesday.
double SomeTuesday()
{
    TDateTimeParts p;
    p.Year = 2024, p.Month = 3, p.Day = 5, p.Hour = 14, p.Minute = 7, p.Second = 9, p.MilliSecond = 45;
    return EncodeDateTime(p);
}

TEST(DateTimeMarks, DaysCountFromTheLastDayOf1899)
{
    EXPECT_DOUBLE_EQ(EncodeDateTime(TDateTimeParts{}), 0);
    TDateTimeParts unixDay;
    unixDay.Year = 1970, unixDay.Month = 1, unixDay.Day = 1;
    EXPECT_DOUBLE_EQ(EncodeDateTime(unixDay), 25569);
    const TDateTimeParts back = DecodeDateTime(SomeTuesday());
    EXPECT_EQ(std::tie(back.Year, back.Month, back.Day, back.Hour, back.Minute, back.Second, back.MilliSecond),
              std::make_tuple(2024, 3, 5, 14, 7, 9, 45));
    const double now = LocalDateTimeNow();
    EXPECT_GT(now, 45000); // after 2023
    EXPECT_LT(now, 80000);
}

TEST(DateTimeMarks, PatternsOfTheStepsWriteTheirFields)
{
    const struct {
        const char *pattern, *text;
    } cases[] = {
        {"s\".\"zzz", "9.045"},        {"nn\".\"ss", "07.09"},     {"hh\":\"nn", "14:07"},
        {"dd\".\" hh\":\"00", "05. 14:00"}, {"dd\".\"mm\".\"", "05.03."}, {"mm\".\"yyyy", "03.2024"},
        {"yyyy", "2024"},              {"d/m/yy 'h'h", "5/3/24 h14"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(FormatDateTime(c.pattern, SomeTuesday()), c.text) << c.pattern;
}

TEST(DateTimeMarks, TheStepGivesAboutTheCountOfIntervals)
{
    const double t = SomeTuesday();
    const struct {
        double rangeDays;
        TDateTimeStep step;
        int multiple;
    } cases[] = {
        {0.5 / 86400, dtsMillisecond, 100}, {20.0 / 86400, dtsSecond, 5}, {70.0 / 1440, dtsMinute, 15},
        {1, dtsHour, 6}, {10, dtsDay, 2}, {35, dtsWeek, 1}, {180, dtsMonth, 1}, {3 * 365.0, dtsMonth, 6},
        {20 * 365.0, dtsYear, 5},
    };
    for (const auto &c : cases) {
        TDateTimeStep step;
        int multiple;
        TDateTimeIntervalChartSource::ChooseStep(t, t + c.rangeDays, 5, step, multiple);
        EXPECT_EQ(std::make_pair(int(step), multiple), std::make_pair(int(c.step), c.multiple)) << c.rangeDays;
    }
}

// A window of 20 s that begins on a whole second, as the time chart sets it:
// when it begins and ends on a mark, whatever the rounding of its ends, both
// marks show.
TEST(DateTimeMarks, AWindowBeginningAndEndingOnMarksShowsThem)
{
    TDateTimeIntervalChartSource s;
    s.Formats[dtsSecond] = "hh\":\"nn\":\"ss";
    TDateTimeParts p;
    p.Year = 2024, p.Month = 3, p.Day = 5;
    int lost = 0;
    for (int second = 0; second < 86400; second += 5) {
        p.Hour = second / 3600, p.Minute = second / 60 % 60, p.Second = second % 60;
        const double start = EncodeDateTime(p), end = start + 20.0 / 86400;
        const TChartMarks marks = s.ValuesInRange(start, end);
        const std::string &format = s.Formats[dtsSecond];
        lost += marks.size() != 5 || marks.front().Text != FormatDateTime(format, start) ||
                marks.back().Text != FormatDateTime(format, end);
    }
    EXPECT_EQ(lost, 0);
}

TEST(DateTimeMarks, MarksStandOnWholeStepsWithTheirStepsFormat)
{
    TDateTimeIntervalChartSource s;
    s.Formats = {"zzz", "nn\".\"ss", "hh\":\"nn", "hh", "dd", "dd\".\"mm", "mm\".\"yyyy", "yyyy"};
    auto texts = [&](double min, double max) {
        std::vector<std::string> out;
        for (const TChartMark &m : s.ValuesInRange(min, max))
            out.push_back(m.Text);
        return out;
    };
    const double t = SomeTuesday(); // 14:07:09.045
    EXPECT_EQ(texts(t, t + 20.0 / 86400), (std::vector<std::string>{"07.10", "07.15", "07.20", "07.25"}));
    // Weeks begin on Mondays; months on their first day.
    EXPECT_EQ(texts(t, t + 35), (std::vector<std::string>{"11.03", "18.03", "25.03", "01.04", "08.04"}));
    EXPECT_EQ(texts(t, t + 180), (std::vector<std::string>{"04.2024", "05.2024", "06.2024", "07.2024",
                                                           "08.2024", "09.2024"}));
    EXPECT_TRUE(texts(t, t).empty());
    EXPECT_TRUE(texts(NAN, t).empty());
}
