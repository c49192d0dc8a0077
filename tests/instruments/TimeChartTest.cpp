// The time chart: its defaults and setters, the samples its thread takes,
// the moving window, the control commands, its save set and its listing.

#include "ChartPrint.h"
#include "ListingFixture.h"
#include "VisualOrder.h"
#include "ThreadSupply.h"
#include "uPMTimeChart.h"
#include "uPropertyEditor.h"
#include "uRibbonButton.h"
#include "uShape.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPlainTextEdit>
#include <QTest>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

class TimeCharts : public Listings {
protected:
    TPMTimeChart *NewChart(const std::vector<std::string> &sources = {"#1"})
    {
        TPMTimeChart *c = TPMTimeChart::ElemCreate();
        int qty = int(sources.size());
        c->SetCurveQty(qty);
        for (int i = 1; i <= qty; ++i) {
            std::string s = sources[std::size_t(i - 1)];
            c->SetCurveSource(i, s);
        }
        return c;
    }
    // A chart whose sampling clock stands at Ticks, which the test moves with
    // the local time it gives the chart: the two clocks run as one, as the
    // system's do. Deleted by the test, before Ticks goes.
    std::atomic<std::int64_t> Ticks{0};
    TPMTimeChart *NewChartOnTicks()
    {
        auto *c = new TPMTimeChart(TPMElement::ActiveSurface(),
                                   {[this] { return Ticks.load(); },
                                    [](int) { std::this_thread::sleep_for(std::chrono::milliseconds(1)); }});
        std::string source = "#1";
        c->SetCurveSource(1, source);
        return c;
    }
    // Samples as the sampling thread would, from elapsed time `from` ms in steps of the period.
    static void SampleUntil(TPMTimeChart *c, int &elapsed, int until)
    {
        for (; elapsed <= until; elapsed += int(std::lround(c->DutyCycle * 1000)))
            c->Sample(elapsed);
    }
    // The same, with the display's refresh every 400 ms, which takes the
    // samples before the queue between the threads is full.
    static void RunUntil(TPMTimeChart *c, int &elapsed, int until)
    {
        while (elapsed <= until) {
            SampleUntil(c, elapsed, std::min(elapsed + 400, until));
            c->Refresh();
        }
    }
    static std::vector<std::string> XMarkTexts(TPMTimeChart *c)
    {
        std::vector<std::string> texts;
        const TChartRange &v = c->Chart->View();
        for (const TChartMark &m : c->Chart->XAxis.Marks(v.XMin, v.XMax))
            texts.push_back(m.Text);
        return texts;
    }
    static std::vector<std::string> YMarkTexts(TPMTimeChart *c, double min, double max)
    {
        std::vector<std::string> texts;
        for (const TChartMark &m : c->Chart->YAxes[0].Marks(min, max))
            texts.push_back(m.Text);
        return texts;
    }
};

TEST_F(TimeCharts, ANewChartHasOneCurveOneAxisAndAWindowOfTwentySeconds)
{
    TPMTimeChart *c = TPMTimeChart::ElemCreate();
    EXPECT_EQ(c->ElementType, 3);
    EXPECT_EQ(c->GetTypeName(), "PMTimeChart");
    EXPECT_EQ(c->IOMode, IOModeInput);
    EXPECT_FALSE(c->RegisterDeps);
    EXPECT_TRUE(c->StartStop);
    EXPECT_TRUE(c->CyclicRefresh);
    EXPECT_TRUE(c->IsChanged());
    EXPECT_EQ(c->size(), QSize(300, 200));
    EXPECT_EQ(c->Chart->geometry(), QRect(6, 6, 288, 188));
    EXPECT_FALSE(c->NameLabel->isVisibleTo(c));
    EXPECT_EQ(c->CurveQty, 1);
    EXPECT_EQ(c->AxisQty, 1);
    EXPECT_EQ(std::make_pair(c->YMin[1], c->YMax[1]), std::make_pair(0.0, 10.0));
    EXPECT_EQ(c->Chart->Extent(), (TChartRange{0, 20, 0, 1}));
    EXPECT_EQ(c->DutyCycle, 0.2);
    EXPECT_EQ(c->Chart->Color, 0xF0F0F0u);
    EXPECT_EQ(c->Chart->BackColor, 0xFFFFFFu);
    EXPECT_EQ(c->Chart->Series[0].Color, 0x1C46F0u);
    EXPECT_EQ(c->Chart->Series[9].Color, 0xFFFF00u);
    EXPECT_TRUE(c->Chart->Series[0].Active);
    EXPECT_FALSE(c->Chart->Series[1].Active);
    EXPECT_EQ(c->CurveElem[1], c);
    EXPECT_EQ(c->CurveElem[2]->GetTypeName(), "PMTimeChrtCH2");
    EXPECT_FALSE(c->CurveElem[2]->RegisterDeps);
    EXPECT_TRUE(c->CurveElem[10]->Attached);
    EXPECT_EQ(c->ControlElem->GetTypeName(), "PMTimeChCntrlCH");
    EXPECT_EQ(c->ControlElem->IOMode, IOModeMixed);
    EXPECT_TRUE(c->ControlElem->RegisterDeps);
    EXPECT_EQ(XMarkTexts(c), (std::vector<std::string>{"0", "4", "8", "12", "16", "20"}));
    EXPECT_EQ(YMarkTexts(c, 0, 10), (std::vector<std::string>{"0", "2", "4", "6", "8", "10"}));
}

TEST_F(TimeCharts, SettersClampAndPushRangesAlong)
{
    TPMTimeChart *c = NewChart();
    int qty = 0;
    c->SetCurveQty(qty);
    EXPECT_EQ(c->CurveQty, 1);
    qty = 11;
    c->SetCurveQty(qty);
    EXPECT_EQ(c->CurveQty, 10);
    EXPECT_TRUE(c->Chart->Series[9].Active);
    c->Chart->Series[9].Add(1, 1);
    qty = 3;
    c->SetCurveQty(qty);
    EXPECT_FALSE(c->Chart->Series[9].Active);
    EXPECT_EQ(c->Chart->Series[9].Count(), 1); // stops drawing, keeps its points

    double v = 15;
    c->SetYMin(1, v);
    EXPECT_EQ(std::make_pair(c->YMin[1], c->YMax[1]), std::make_pair(15.0, 25.0));
    v = -5;
    c->SetYMax(1, v);
    EXPECT_EQ(std::make_pair(c->YMin[1], c->YMax[1]), std::make_pair(-15.0, -5.0));
    EXPECT_EQ(std::make_pair(c->YMarkSource[1].DefaultExtentMin, c->YMarkSource[1].DefaultExtentMax),
              std::make_pair(-15.0, -5.0));
    EXPECT_DOUBLE_EQ(c->Chart->YAxes[0].Scale * -15 + c->Chart->YAxes[0].Offset, 0); // bottom
    EXPECT_DOUBLE_EQ(c->Chart->YAxes[0].Scale * -5 + c->Chart->YAxes[0].Offset, 1);  // top
    v = -5;
    c->SetXMax(v);
    EXPECT_EQ(std::make_pair(c->XMin, c->XMax), std::make_pair(-25.0, -5.0));
    EXPECT_EQ(c->Chart->Extent(), (TChartRange{-25, -5, 0, 1}));

    struct TClamp {
        double in, out;
    };
    for (TClamp d : {TClamp{0.005, 0.01}, {100, 60}, {0.5, 0.5}}) {
        c->SetDutyCycle(d.in);
        EXPECT_EQ(c->DutyCycle, d.out);
    }
    int n = 0;
    c->SetSpacing(0, n);
    EXPECT_EQ(c->XMarkSource.IntervalCount, 1);
    EXPECT_EQ(c->DateTimeSource.IntervalCount, 1);
    n = 7;
    c->SetSpacing(3, n); // axis 3 is not in use
    EXPECT_EQ(c->YMarkSource[3].IntervalCount, 5);
    n = 60;
    c->SetCurveStrength(1, n);
    EXPECT_EQ(c->Chart->Series[0].LineWidth, 50);
    n = 25;
    c->SetDecimals(2, n);
    EXPECT_EQ(c->Decimals[2], 20);
    std::string unit = "Kilopascal!";
    c->SetUnit(unit);
    EXPECT_EQ(c->UnitText, "Kilopascal");
}

TEST_F(TimeCharts, CaptionShowsNameAndUnit)
{
    TPMTimeChart *c = NewChart();
    std::string name = "Druck", unit = "bar", none;
    c->SetDenom(name);
    c->SetUnit(unit);
    struct TCase {
        bool showName, showUnit;
        std::string unit;
        QString caption;
    };
    const TCase cases[] = {
        {true, true, "bar", Iso("Druck") + " in " + Iso("bar")},
        {true, true, "", "Druck"},
        {false, true, "bar", " in " + Iso("bar")},
    };
    for (const TCase &k : cases) {
        bool n = k.showName, u = k.showUnit;
        std::string text = k.unit;
        c->SetUnit(text);
        c->SetShowName(n);
        c->SetShowUnit(u);
        EXPECT_EQ(c->NameLabel->text(), k.caption);
        EXPECT_TRUE(c->NameLabel->isVisibleTo(c));
        EXPECT_EQ(c->Chart->y(), 6 + c->LabelHeight + 5);
    }
    bool off = false;
    c->SetShowName(off);
    c->SetShowUnit(off);
    EXPECT_FALSE(c->NameLabel->isVisibleTo(c));
    EXPECT_EQ(c->Chart->geometry(), QRect(6, 6, 288, 188));
}

TEST_F(TimeCharts, MarkTextsGainDecimalsWhenZoomedIn)
{
    TPMTimeChart *c = NewChart();
    int decimals = 2;
    bool fixed = true;
    c->SetDecimals(1, decimals);
    c->SetFixDecimals(1, fixed);
    EXPECT_EQ(c->FormatMark(c->YMarkSource[1], 5, 1), "5.00");
    EXPECT_EQ(c->FormatMark(c->YMarkSource[1], 5, 10), "5.000");
    EXPECT_EQ(c->FormatMark(c->YMarkSource[1], 5, 0.25), "5.00");
    EXPECT_EQ(YMarkTexts(c, 0, 1).front(), "0.000"); // the view of a tenth of the range
    EXPECT_EQ(c->FormatMark(c->YMarkSource[2], 5, 1), ""); // axis 2 is not in use
    EXPECT_EQ(c->FormatMark(c->XMarkSource, 1.23456, 1), "1.23456");
    TFixedIntervalChartSource foreign;
    EXPECT_EQ(c->FormatMark(foreign, 5, 1), "");
}

// Y 0..1e-11 in four intervals: the marks read and stand a quarter apart,
// and so do the grid lines drawn at them.
TEST_F(TimeCharts, ATinyRangeHasEvenMarksAndGridLines)
{
    TPMTimeChart *c = NewChart();
    double max = 1e-11;
    c->SetYMax(1, max);
    int intervals = 4;
    c->SetSpacing(1, intervals);
    EXPECT_EQ(YMarkTexts(c, 0, 1e-11), (std::vector<std::string>{"0", "2.5E-12", "5E-12", "7.5E-12", "1E-11"}));
    QImage image(c->Chart->size(), QImage::Format_ARGB32);
    QPainter p(&image);
    c->Chart->Draw(p);
    const QRect plot = c->Chart->PlotRect();
    const int x = plot.left() + plot.width() / 10; // between the X axis's grid lines
    std::vector<int> rows;
    for (int y = plot.top(); y <= plot.bottom(); ++y)
        if (image.pixelColor(x, y) == QColor(0x80, 0x80, 0x80))
            rows.push_back(y);
    ASSERT_EQ(rows.size(), 5u);
    for (std::size_t i = 2; i < rows.size(); ++i)
        EXPECT_NEAR(rows[i] - rows[i - 1], rows[1] - rows[0], 1) << i;
}

TEST_F(TimeCharts, CompileStateColourWeighsEveryCurveInUse)
{
    struct TCase {
        std::vector<std::string> sources;
        bool disabled;
        TColor colour;
    };
    const TCase cases[] = {
        {{"#1", ""}, false, CompileColorOK},
        {{"#1", "#2+"}, false, CompileColorFailed},
        {{"", ""}, false, CompileColorNeutral},
        {{"#1", "#2"}, true, CompileColorNeutral},
    };
    TPMElement::CompileState = true;
    for (const TCase &k : cases) {
        TPMTimeChart *c = NewChart(k.sources);
        bool disabled = k.disabled;
        c->SetDisabled(disabled);
        CompileAll();
        TPMElement::ShowCompileStateAll();
        EXPECT_EQ(c->Frame()->PenColor(), k.colour) << k.sources[0] << "," << k.sources[1];
        TPMElement::HideCompileStateAll();
        delete c;
    }
}

// Every sample evaluates the formulas on the channel values last received.
TEST_F(TimeCharts, SamplesComputeEveryCurveFromTheLastValues)
{
    TPMTimeChart *c = NewChart({"#1", "#2*2", "#3+"});
    CompileAll();
    Receive("#1F5;");
    Receive("#2F4;");
    c->Sample(200);
    Receive("#1F6;");
    c->Sample(400);
    c->Refresh();
    EXPECT_EQ(c->Chart->Series[0].X, (std::vector<double>{0.2, 0.4}));
    EXPECT_EQ(c->Chart->Series[0].Y, (std::vector<double>{5, 6}));
    EXPECT_EQ(c->Chart->Series[1].Y, (std::vector<double>{8, 8}));
    EXPECT_EQ(c->Chart->Series[2].Y, (std::vector<double>{0, 0})); // not compiled: the last value, 0
}

// The thread samples at its period from run start to run stop; the rows
// reach the curves at the display refresh.
TEST_F(TimeCharts, TheSamplingThreadRunsFromRunStartToRunStop)
{
    TPMTimeChart *c = NewChart({"#1"});
    double period = 0.01;
    c->SetDutyCycle(period);
    CompileAll();
    Receive("#1F3;");
    TPMElement::StartAll();
    EXPECT_TRUE(PollUntil([&] {
        c->Refresh();
        return c->Chart->Series[0].Count() >= 5;
    }));
    TPMElement::StopAll();
    c->Refresh();
    const int stopped = c->Chart->Series[0].Count();
    EXPECT_EQ(c->Chart->Series[0].Y.back(), 3);
    Receive("#1F4;");
    std::this_thread::sleep_for(std::chrono::milliseconds(50)); // no sample may come
    c->Refresh();
    EXPECT_EQ(c->Chart->Series[0].Count(), stopped);
}

// A chart made while the system makes no thread samples nothing at a run
// start that still finds none, and shows that as lost values; the next run
// start that gets its thread samples.
TEST_F(TimeCharts, WithoutASamplingThreadTheRunShowsTheLossAndTheNextRunSamples)
{
    TPMTimeChart *c = nullptr;
    {
        TNoNewThreads refused;
        c = NewChart({"#1"});
        double period = 0.01;
        c->SetDutyCycle(period);
        CompileAll();
        Receive("#1F3;");
        TPMElement::StartAll();
    }
    EXPECT_EQ(Hub->Notify.RecvLoss, 1);
    TPMElement::StopAll();
    TPMElement::StartAll();
    EXPECT_TRUE(PollUntil([&] {
        c->Refresh();
        return c->Chart->Series[0].Count() >= 2;
    }));
    TPMElement::StopAll();
    EXPECT_EQ(Hub->Notify.RecvLoss, 1);
}

TEST_F(TimeCharts, TheWindowJumpsToTheWidthThatHoldsTheTime)
{
    TPMTimeChart *c = NewChart();
    int elapsed = 200;
    SampleUntil(c, elapsed, 19800);
    c->Refresh();
    EXPECT_EQ(c->Chart->Extent(), (TChartRange{0, 20, 0, 1}));
    SampleUntil(c, elapsed, 20200);
    c->Refresh();
    EXPECT_EQ(c->Chart->Extent(), (TChartRange{20, 40, 0, 1}));
    EXPECT_EQ(std::make_pair(c->XMarkSource.DefaultExtentMin, c->XMarkSource.DefaultExtentMax),
              std::make_pair(20.0, 40.0));
    EXPECT_EQ(XMarkTexts(c).front(), "20");
    // A time far beyond the window: the window that holds it, at once.
    double period = 1;
    c->SetDutyCycle(period);
    SampleUntil(c, elapsed, 70000);
    c->Refresh();
    EXPECT_EQ(c->Chart->Extent(), (TChartRange{60, 80, 0, 1}));
    c->Refresh();
    EXPECT_EQ(c->Chart->Extent(), (TChartRange{60, 80, 0, 1}));
}

TEST_F(TimeCharts, AZoomedViewStaysAndTheWindowCatchesUpAfterwards)
{
    TPMTimeChart *c = NewChart();
    int elapsed = 200;
    SampleUntil(c, elapsed, 15000);
    c->Refresh();
    c->Chart->ZoomTo({5, 10, 0.2, 0.8});
    while (elapsed <= 50000) {
        SampleUntil(c, elapsed, elapsed + 400);
        c->Refresh();
    }
    EXPECT_EQ(c->Chart->View(), (TChartRange{5, 10, 0.2, 0.8}));
    EXPECT_EQ(c->Chart->Extent(), (TChartRange{0, 20, 0, 1}));
    c->Chart->ZoomFull();
    c->Refresh();
    EXPECT_EQ(c->Chart->Extent(), (TChartRange{40, 60, 0, 1}));
}

// A zoom dragged with the mouse holds the window just the same.
TEST_F(TimeCharts, ZoomingWithTheMouseHoldsTheWindow)
{
    TPMTimeChart *c = NewChart();
    const QRect plot = c->Chart->PlotRect();
    QTest::mousePress(c->Chart, Qt::LeftButton, {}, plot.topLeft() + QPoint(10, 10));
    QTest::mouseMove(c->Chart, plot.center());
    QTest::mouseRelease(c->Chart, Qt::LeftButton, {}, plot.center());
    ASSERT_TRUE(c->Chart->IsZoomed());
    int elapsed = 200;
    RunUntil(c, elapsed, 21000);
    EXPECT_EQ(c->Chart->Extent(), (TChartRange{0, 20, 0, 1}));
    QTest::mouseClick(c->Chart, Qt::LeftButton, {}, plot.center());
    c->Refresh();
    EXPECT_EQ(c->Chart->View(), (TChartRange{20, 40, 0, 1}));
}

TEST_F(TimeCharts, ACurveOverAHundredThousandPointsLosesItsOldestFiveThousand)
{
    TPMTimeChart *c = NewChart({"#1", "#2"});
    for (int i = 0; i < 100001; ++i)
        c->Chart->Series[0].Add(i, i);
    for (int i = 0; i < 100000; ++i)
        c->Chart->Series[1].Add(i, i);
    c->Refresh();
    EXPECT_EQ(c->Chart->Series[0].Count(), 95001);
    EXPECT_EQ(c->Chart->Series[0].X.front(), 5000);
    EXPECT_EQ(c->Chart->Series[1].Count(), 100000);
}

TEST_F(TimeCharts, AFullQueueDropsRowsAndRaisesTheReceiveLossWarning)
{
    TPMTimeChart *c = NewChart();
    for (int i = 1; i <= 150; ++i)
        c->Sample(i * 200);
    EXPECT_EQ(Hub->Notify.RecvLoss, 51);
    c->Refresh();
    EXPECT_EQ(c->Chart->Series[0].Count(), 99);
}

TEST_F(TimeCharts, ValueResetEmptiesTheCurvesAndRestartsTime)
{
    TPMTimeChart *c = NewChart();
    int elapsed = 200;
    RunUntil(c, elapsed, 45000);
    ASSERT_EQ(c->Chart->Extent().XMin, 40);
    c->Sample(45200);
    c->Reset();
    EXPECT_EQ(c->Chart->Series[0].Count(), 0);
    EXPECT_EQ(c->Chart->Extent(), (TChartRange{0, 20, 0, 1}));
    EXPECT_TRUE(c->IsChanged());
    c->Sample(200);
    c->Refresh();
    EXPECT_EQ(c->Chart->Extent(), (TChartRange{0, 20, 0, 1}));
}

TEST_F(TimeCharts, DateTimeModeShowsLocalTimesOnTheAxis)
{
    TPMTimeChart *c = NewChartOnTicks();
    TDateTimeParts p;
    p.Year = 2024, p.Month = 3, p.Day = 5, p.Hour = 14, p.Minute = 7, p.Second = 9, p.MilliSecond = 400;
    double now = EncodeDateTime(p);
    c->LocalNow = [&now] { return now; };
    c->Chart->Series[0].Add(1, 1);
    bool on = true;
    c->SetUseTimeDate(on);
    EXPECT_EQ(c->Chart->Series[0].Count(), 0);
    EXPECT_DOUBLE_EQ(c->Chart->Extent().XMin, now);
    EXPECT_DOUBLE_EQ(c->Chart->Extent().XMax, now + 20.0 / 86400);
    EXPECT_EQ(XMarkTexts(c), (std::vector<std::string>{"07.10", "07.15", "07.20", "07.25"}));
    CompileAll();
    TPMElement::StartAll();
    TPMElement::StopAll();
    Ticks = 200;
    now += 0.2 / 86400;
    c->Sample(200);
    c->Refresh();
    EXPECT_DOUBLE_EQ(c->Chart->Series[0].X.at(0), now);
    // A new time range restarts the window at the time it is set.
    now += 1;
    double max = 60;
    c->SetXMax(max);
    EXPECT_DOUBLE_EQ(c->Chart->Extent().XMax, now + 60.0 / 86400);
    bool off = false;
    c->SetUseTimeDate(off);
    EXPECT_EQ(XMarkTexts(c).front(), "0");
    delete c;
}

// In date-time mode a window of whole seconds begins and ends on whole
// seconds; one shorter than a second keeps its width as it moves, where
// rounding its ends would leave none (0..0.4 s) or a whole second.
TEST_F(TimeCharts, ADateTimeWindowShorterThanASecondKeepsItsWidth)
{
    TPMTimeChart *c = NewChartOnTicks();
    const double start = 45000.25;
    double now = start;
    c->LocalNow = [&now] { return now; };
    bool on = true;
    c->SetUseTimeDate(on);
    double max = 0.4;
    c->SetXMax(max);
    CompileAll();
    TPMElement::StartAll(); // the samples carry the local time from a run start on
    TPMElement::StopAll();
    auto seconds = [&](double day) { return (day - start) * 86400; };
    EXPECT_NEAR(seconds(c->Chart->Extent().XMin), 0, 1e-6);
    EXPECT_NEAR(seconds(c->Chart->Extent().XMax), 0.4, 1e-6);
    for (int elapsed : {200, 400, 600}) {
        Ticks = elapsed;
        now = start + elapsed / 86400000.0;
        c->Sample(elapsed);
    }
    c->Refresh();
    EXPECT_NEAR(seconds(c->Chart->Extent().XMin), 0.4, 1e-6);
    EXPECT_NEAR(seconds(c->Chart->Extent().XMax), 0.8, 1e-6);
    delete c;
}

// A time window narrower than a millisecond, the step of the chart's
// times, holds one sample at most, and 1E-16 s could never move on: beside
// the time its width vanishes. It is refused, through the setters as in a
// file, which loads on past it; a window of a millisecond is taken and
// moves.
TEST_F(TimeCharts, AWindowNarrowerThanAMillisecondIsRefused)
{
    struct TCase {
        std::string min, max; // as a file writes them
        bool taken;
    };
    const TCase cases[] = {
        {"0", "1E-16", false}, {"0", "1E-300", false}, {"0", "0,0009", false},
        {"0", "0,001", true},  {"5", "5,001", true},   {"1000000", "1000000,001", true},
    };
    auto number = [](std::string text) {
        std::replace(text.begin(), text.end(), ',', '.');
        return std::stod(text);
    };
    for (const TCase &k : cases) {
        SCOPED_TRACE(k.min + ".." + k.max);
        const double min = number(k.min), max = number(k.max);
        const std::pair<double, double> range = k.taken ? std::make_pair(min, max) : std::make_pair(min, 20.0);
        TPMTimeChart *c = NewChart();
        double lo = min, hi = max;
        c->SetXMin(lo);
        c->SetXMax(hi);
        EXPECT_EQ(std::make_pair(c->XMin, c->XMax), range);
        EXPECT_EQ(std::make_pair(c->Chart->Extent().XMin, c->Chart->Extent().XMax), range);
        auto *loaded = static_cast<TPMTimeChart *>(LoadedFromText(
            c->PMFileLoadSet, "PMTIMECHART\nscaleTMin " + k.min + "\nscaleTMax " + k.max + "\nspacingX 4\n"));
        ASSERT_NE(loaded, nullptr);
        EXPECT_EQ(std::make_pair(loaded->XMin, loaded->XMax), range);
        EXPECT_EQ(loaded->XMarkSource.IntervalCount, 4);
    }
    TPMTimeChart *c = NewChart();
    double max = 0.001;
    c->SetXMax(max);
    int elapsed = 200;
    SampleUntil(c, elapsed, 600);
    c->Refresh();
    EXPECT_NEAR(c->Chart->Extent().XMin, 0.599, 1e-9);
    EXPECT_NEAR(c->Chart->Extent().XMax, 0.6, 1e-9);
}

class TimeChartCommands : public TimeCharts {
protected:
    void SetUp() override
    {
        TimeCharts::SetUp();
        NewCommandedChart();
    }
    // A new chart in place of the last, commanded through input #7.
    void NewCommandedChart()
    {
        delete Chart;
        Chart = NewChart({"#1"});
        std::string control = "#7";
        Chart->SetControlSource(control);
        CompileAll();
    }
    TPMTimeChart *Chart = nullptr;
};

TEST_F(TimeChartCommands, EveryCommandDoesItsWork)
{
    struct TCase {
        std::vector<std::string> frames;
        std::function<bool(TPMTimeChart *)> done;
    };
    const TCase cases[] = {
        {{"#7F200;", "#7SXMax;"}, [](TPMTimeChart *c) { return c->XMin == 0 && c->XMax == 200; }},
        {{"#7F5;", "#7Sxmin;"}, [](TPMTimeChart *c) { return c->XMin == 5 && c->XMax == 20; }},
        {{"#7F15;", "#7SYMin;"}, [](TPMTimeChart *c) { return c->YMin[1] == 15 && c->YMax[1] == 25; }},
        {{"#7F-5;", "#7SYMAX;"}, [](TPMTimeChart *c) { return c->YMin[1] == -15 && c->YMax[1] == -5; }},
        {{"#7F3.9;", "#7Syspacing;"}, [](TPMTimeChart *c) { return c->YMarkSource[1].IntervalCount == 3; }},
        {{"#7F0.5;", "#7SYSpacing;"}, [](TPMTimeChart *c) { return c->YMarkSource[1].IntervalCount == 1; }},
        {{"#7F7;", "#7SXSpacingNow;"}, [](TPMTimeChart *c) { return c->XMarkSource.IntervalCount == 7; }},
    };
    for (const TCase &k : cases) {
        SCOPED_TRACE(k.frames[1]);
        NewCommandedChart();
        for (const std::string &f : k.frames)
            Receive(f);
        EXPECT_TRUE(k.done(Chart));
    }
}

// Far out a range keeps a width and its ends and width stay numbers: a push
// whose old width vanishes in rounding moves the other end by the least step,
// and a range too wide for a number is refused. A file, whose minimum loads
// before its maximum, keeps the range where its texts tell the ends apart,
// and gives a usable one where they do not.
TEST_F(TimeChartCommands, RangesFarOutKeepAWidthAndStayNumbers)
{
    struct TCase {
        std::vector<std::string> frames;
        bool x; // the X range, else that of Y axis 1
        double min, max;
        bool kept; // through a file
    };
    const double far = 1e20;
    const TCase cases[] = {
        {{"#7F1e20;", "#7SYMin;"}, false, far, std::nextafter(far, HUGE_VAL), false},
        {{"#7F1e20;", "#7SYMin;", "#7F2e20;", "#7SYMax;"}, false, far, 2 * far, true},
        {{"#7F-1e20;", "#7SYMax;"}, false, std::nextafter(-far, -HUGE_VAL), -far, false},
        {{"#7F1e308;", "#7SYMax;", "#7F1.5e308;", "#7SYMin;"}, false, 0, 1e308, true},
        {{"#7F-1e308;", "#7SYMin;", "#7F1e308;", "#7SYMax;"}, false, -1e308, 10, true},
        {{"#7F1e308;", "#7SXMax;", "#7F1.5e308;", "#7SXMin;"}, true, 0, 1e308, true},
        {{"#7F1e308;", "#7SXMin;"}, true, 1e308, std::nextafter(1e308, HUGE_VAL), false},
    };
    auto range = [](TPMTimeChart *c, bool x) {
        return x ? std::make_pair(c->XMin, c->XMax) : std::make_pair(c->YMin[1], c->YMax[1]);
    };
    for (const TCase &k : cases) {
        SCOPED_TRACE(k.frames[0] + k.frames[1]);
        NewCommandedChart();
        for (const std::string &f : k.frames)
            Receive(f);
        EXPECT_EQ(range(Chart, k.x), std::make_pair(k.min, k.max));
        EXPECT_TRUE(std::isfinite(Chart->Chart->YAxes[0].Scale) && std::isfinite(Chart->Chart->YAxes[0].Offset));
        // The setters follow the same rule.
        TPMTimeChart *bySetters = NewChart({"#1"});
        for (std::size_t f = 0; f + 1 < k.frames.size(); f += 2) {
            double v = std::stod(k.frames[f].substr(3));
            const bool min = k.frames[f + 1].find("Min") != std::string::npos;
            if (k.x)
                min ? bySetters->SetXMin(v) : bySetters->SetXMax(v);
            else
                min ? bySetters->SetYMin(1, v) : bySetters->SetYMax(1, v);
        }
        EXPECT_EQ(range(bySetters, k.x), range(Chart, k.x));
        const auto loaded = range(static_cast<TPMTimeChart *>(LoadedCopy(bySetters)), k.x);
        if (k.kept) {
            EXPECT_EQ(loaded, range(Chart, k.x));
        }
        EXPECT_TRUE(std::isfinite(loaded.first) && std::isfinite(loaded.second) && loaded.first < loaded.second);
    }
}

TEST_F(TimeChartCommands, ClearKeepsTheTimeAndResetStartsItAgain)
{
    int elapsed = 200;
    RunUntil(Chart, elapsed, 25000);
    ASSERT_EQ(Chart->Chart->Extent().XMin, 20);
    Receive("#7SClear;");
    EXPECT_EQ(Chart->Chart->Series[0].Count(), 0);
    EXPECT_EQ(Chart->Chart->Extent().XMin, 20);
    Chart->Sample(25200);
    Chart->Refresh();
    EXPECT_EQ(Chart->Chart->Series[0].X, std::vector<double>{25.2});
    EXPECT_EQ(Chart->Chart->Extent().XMin, 20);
    Receive("#7SResetting;");
    EXPECT_EQ(Chart->Chart->Series[0].Count(), 0);
    EXPECT_EQ(Chart->Chart->Extent(), (TChartRange{0, 20, 0, 1}));
    Chart->Sample(200);
    Chart->Refresh();
    EXPECT_EQ(Chart->Chart->Extent(), (TChartRange{0, 20, 0, 1}));
}

TEST_F(TimeChartCommands, OtherTextsAndOtherInputsChangeNothing)
{
    Chart->Chart->Series[0].Add(1, 1);
    for (const char *f : {"#7Sstart;", "#7S;", "#7SX;", "#8SClear;"})
        Receive(f);
    EXPECT_EQ(Chart->Chart->Series[0].Count(), 1);
    std::string formula = "#7+1";
    Chart->SetControlSource(formula);
    CompileAll();
    Receive("#7SClear;");
    EXPECT_EQ(Chart->Chart->Series[0].Count(), 1);
}

// A port's thread hands the command over and goes on at once, though the GUI
// thread does not take it until later; each command keeps the value that
// came before it.
TEST_F(TimeChartCommands, ACommandFromAPortThreadIsPostedWithItsValue)
{
    std::thread port([this] {
        for (const char *f : {"#7F200;", "#7SXMax;", "#7F300;", "#7SYMax;"})
            Receive(f);
    });
    port.join();
    EXPECT_EQ(Chart->XMax, 20);
    DeliverPosted();
    EXPECT_EQ(Chart->XMax, 200);
    EXPECT_EQ(Chart->YMax[1], 300);
}

// A device's burst of commands from a port's thread leaves one action in the
// GUI's queue, which runs the command once with its latest value: the GUI
// thread does for ten thousand commands what it does for ten.
TEST_F(TimeChartCommands, ABurstOfCommandsCostsTheGuiWhatOneCommandCosts)
{
    // Every setter renews the edit-mode picture: the hook counts the setters' runs.
    int setterRuns = 0;
    std::function<void(TPMElement *)> hook = [&](TPMElement *e) { setterRuns += e == Chart; };
    TPMElement::SyncEditComp.swap(hook);
    for (int burst : {10, 10000}) {
        SCOPED_TRACE(burst);
        const int actions = Target.Actions;
        setterRuns = 0;
        std::thread port([&] {
            for (int i = 1; i <= burst; ++i) {
                Receive("#7F" + std::to_string(30 + i) + ";");
                Receive("#7SXMax;");
            }
        });
        port.join();
        DeliverPosted();
        EXPECT_EQ(Target.Actions - actions, 1);
        EXPECT_EQ(setterRuns, 1);
        EXPECT_EQ(Chart->XMax, 30 + burst);
    }
    TPMElement::SyncEditComp.swap(hook);
}

// Commands from a port's thread run in the order they came: pushing one end
// of the range past the other gives another range in the other order, and a
// clear between range commands stays between them.
TEST_F(TimeChartCommands, CommandsFromAPortThreadRunInTheOrderTheyCame)
{
    struct TCase {
        std::vector<std::string> frames;
        double min, max;
    };
    const TCase cases[] = {
        {{"#7F30;", "#7SXMin;", "#7F25;", "#7SXMax;"}, 5, 25},
        {{"#7F25;", "#7SXMax;", "#7F30;", "#7SXMin;"}, 30, 55},
        {{"#7F10;", "#7SXMax;", "#7SClear;", "#7F40;", "#7SXMax;"}, 0, 40},
    };
    for (const TCase &k : cases) {
        SCOPED_TRACE(k.frames[1]);
        NewCommandedChart();
        Chart->Chart->Series[0].Add(1, 1);
        std::thread port([&] {
            for (const std::string &f : k.frames)
                Receive(f);
        });
        port.join();
        DeliverPosted();
        EXPECT_EQ(std::make_pair(Chart->XMin, Chart->XMax), std::make_pair(k.min, k.max));
    }
    EXPECT_EQ(Chart->Chart->Series[0].Count(), 0);
}

// A clock that moves only as the sampling thread waits, and only as far as
// the test lets it: the thread takes every sample up to that time, then waits.
class TGatedClock {
public:
    // Each wait of the sampling thread takes Late ms longer than asked, as on
    // a busy system: the thread gets to its samples up to that much later.
    explicit TGatedClock(int late = 0) : FLate(late) {}
    TTimerClock Clock()
    {
        return {[this] { return FNow.load(); }, [this](int ms) { Sleep(ms); }};
    }
    // Lets the clock run to t and waits until every sample up to t is taken.
    bool RunTo(std::int64_t t)
    {
        std::unique_lock lock(FLock);
        FUntil = t;
        FWaiting = false;
        FChanged.notify_all();
        return FChanged.wait_for(lock, std::chrono::seconds(10), [this] { return FWaiting; });
    }
    // From here on the clock runs freely (and slowly), so the thread can end.
    void Release()
    {
        std::lock_guard lock(FLock);
        FReleased = true;
        FChanged.notify_all();
    }

private:
    void Sleep(int ms)
    {
        std::unique_lock lock(FLock);
        while (!FReleased && FNow + ms + FLate > FUntil) {
            FWaiting = true;
            FChanged.notify_all();
            FChanged.wait(lock);
        }
        if (FReleased) {
            lock.unlock();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
            return;
        }
        FNow += ms + FLate;
    }
    const int FLate;
    std::atomic<std::int64_t> FNow{0};
    std::int64_t FUntil = 0;
    bool FWaiting = false, FReleased = false;
    std::mutex FLock;
    std::condition_variable FChanged;
};

// The charts' clocks outlive them and run freely before they go.
class TimeChartClock : public TimeCharts {
protected:
    void TearDown() override
    {
        for (auto &c : Clocks)
            c->Release();
        TimeCharts::TearDown();
    }
    TGatedClock &NewClock(int late = 0) { return *Clocks.emplace_back(std::make_unique<TGatedClock>(late)); }
    std::vector<std::unique_ptr<TGatedClock>> Clocks;
};

// The newest point stays in the window however long the run: with a period
// of a fraction of a millisecond, which the timer keeps in whole ones, as the
// window follows the times the points carry; and with a window shorter than
// the 400 ms between refreshes, as the window moves by as many widths as the
// time went on (by one width a refresh, a window of 0.2 s lagged 4 s behind
// after 8 s).
TEST_F(TimeChartClock, TheNewestPointStaysInTheWindowHoweverLongTheRun)
{
    struct TCase {
        double period, window;
    };
    for (TCase k : {TCase{0.0104, 20}, {0.0125, 20}, {0.1, 1}, {0.1, 0.5}, {0.1, 2}, {0.1, 0.2}}) {
        SCOPED_TRACE(testing::Message() << "period " << k.period << ", window " << k.window);
        TGatedClock &clock = NewClock();
        auto *c = new TPMTimeChart(TPMElement::ActiveSurface(), clock.Clock());
        std::string source = "#1";
        c->SetCurveSource(1, source);
        c->SetDutyCycle(k.period);
        c->SetXMax(k.window);
        CompileAll();
        TPMElement::StartAll();
        int outside = 0;
        for (std::int64_t t = 0; t <= 100000; t += 400) {
            ASSERT_TRUE(clock.RunTo(t));
            c->Refresh();
            const std::vector<double> &x = c->Chart->Series[0].X;
            const TChartRange &window = c->Chart->Extent();
            const double slack = k.window * 1e-6; // the rounding of sums of periods and widths
            outside += !x.empty() && !(x.back() >= window.XMin - slack && x.back() <= window.XMax + slack);
        }
        TPMElement::StopAll();
        EXPECT_GT(c->Chart->Series[0].Count(), 0.9 * 100 / k.period);
        EXPECT_EQ(outside, 0);
        clock.Release();
        delete c;
    }
}

// Mark texts with more decimals than the window's fifth has, or a count of
// marks other than the five intervals' six: "54.9999999999999" standing
// alone where "54.9 54.92 ..." stood.
static std::string UncleanMarks(const std::vector<std::string> &marks, int decimals)
{
    std::string all;
    bool clean = marks.size() == 6;
    for (const std::string &m : marks) {
        const std::size_t point = m.find_first_of(".,");
        clean = clean && (point == std::string::npos || m.size() - point - 1 <= std::size_t(decimals));
        all += m + " ";
    }
    return clean ? std::string() : all;
}

// A short window moves by its width thousands of times in a long run, and
// its ends stay on the grid of widths from where it started: its marks read
// as cleanly after ten minutes as in the first window. The device's 50
// values a second are sampled every 20 ms; the display refreshes every
// 100 ms.
TEST_F(TimeChartClock, AShortWindowKeepsCleanMarksHoweverLongTheRun)
{
    struct TCase {
        double window;
        int decimals; // of a fifth of the window
    };
    for (TCase k : {TCase{0.2, 2}, {0.1, 2}, {0.05, 2}, {0.3, 2}, {0.7, 2}, {2.2, 2}, {1, 1}, {0.5, 1}}) {
        SCOPED_TRACE(testing::Message() << "window " << k.window);
        TGatedClock &clock = NewClock();
        auto *c = new TPMTimeChart(TPMElement::ActiveSurface(), clock.Clock());
        std::string source = "#1";
        c->SetCurveSource(1, source);
        double period = 0.02, max = k.window;
        c->SetDutyCycle(period);
        c->SetXMax(max);
        CompileAll();
        TPMElement::StartAll();
        int unclean = 0;
        std::string first;
        for (std::int64_t t = 0; t <= 600000; t += 100) {
            ASSERT_TRUE(clock.RunTo(t));
            c->Refresh();
            const std::string marks = UncleanMarks(XMarkTexts(c), k.decimals);
            if (!marks.empty() && unclean++ == 0)
                first = testing::PrintToString(t) + " ms: " + marks;
        }
        TPMElement::StopAll();
        EXPECT_GT(c->WindowMin / k.window, 250);
        EXPECT_EQ(unclean, 0) << "first at " << first;
        clock.Release();
        delete c;
    }
}

// A reset from a port's thread restarts the time where it came: the samples
// the chart's thread takes after it, before the GUI thread gets to the
// reset, stay and count their time from it.
TEST_F(TimeChartClock, SamplesAfterAResetCountTheirTimeFromItHoweverLateTheGuiIs)
{
    TGatedClock &clock = NewClock();
    auto *c = new TPMTimeChart(TPMElement::ActiveSurface(), clock.Clock());
    std::string source = "#1", control = "#7";
    c->SetCurveSource(1, source);
    c->SetControlSource(control);
    CompileAll();
    TPMElement::StartAll();
    ASSERT_TRUE(clock.RunTo(1000));
    std::thread port([this] { Receive("#7SReset;"); });
    port.join();
    ASSERT_TRUE(clock.RunTo(1400));
    DeliverPosted();
    c->Refresh();
    TPMElement::StopAll();
    EXPECT_EQ(c->Chart->Series[0].X, (std::vector<double>{0.2, 0.4}));
    EXPECT_EQ(c->Chart->Extent(), (TChartRange{0, 20, 0, 1}));
    clock.Release();
    delete c;
}

// Where the chart maps point I of curve 1, from the plot's top left pixel,
// in the chart's own rounding.
static QPointF PlotPixel(TPMTimeChart *c, std::size_t i)
{
    const TChartSeries &s = c->Chart->Series[0];
    const QRect plot = c->Chart->PlotRect();
    const TChartRange &v = c->Chart->View();
    const TChartAxis &y = c->Chart->YAxes[0];
    const double bx = std::max(1, plot.width() - 1) / (v.XMax - v.XMin);
    const double ty = std::max(1, plot.height() - 1) / (v.YMax - v.YMin);
    return {-v.XMin * bx + bx * s.X[i], (v.YMax - y.Offset) * ty + -y.Scale * ty * s.Y[i]};
}

// Whether a pixel of the plot, as the chart draws it, has curve 1's colour.
static bool InCurveColour(TPMTimeChart *c, const QImage &drawn, QPointF at)
{
    const QRect plot = c->Chart->PlotRect();
    return at.x() >= 0 && at.x() < plot.width() && at.y() >= 0 && at.y() < plot.height() &&
           drawn.pixel(plot.left() + int(at.x()), plot.top() + int(at.y())) ==
               ToQColor(c->Chart->Series[0].Color).rgb();
}

static QImage Drawn(TPMTimeChart *c)
{
    QImage image(c->Chart->size(), QImage::Format_ARGB32_Premultiplied);
    QPainter painter(&image);
    c->Chart->Draw(painter);
    return image;
}

// Whether the chart shows the newest point of curve 1: its pixel in the
// plot, where the chart maps it, painted in the curve's colour.
static bool ShowsNewestPoint(TPMTimeChart *c)
{
    const TChartSeries &s = c->Chart->Series[0];
    return s.Count() > 0 && InCurveColour(c, Drawn(c), PlotPixel(c, s.X.size() - 1));
}

// Whether the chart shows the newest point of curve 1 with the segment that
// leads to it: both points painted in the plot (the one before on its first
// column where it lies on the plot's edge, to a rounding error), and the
// line between them in the column halfway.
static bool ShowsNewestSegment(TPMTimeChart *c)
{
    const std::size_t n = c->Chart->Series[0].X.size();
    if (n < 2)
        return false;
    const QImage drawn = Drawn(c);
    const QPointF from = PlotPixel(c, n - 2), to = PlotPixel(c, n - 1);
    const QRect plot = c->Chart->PlotRect();
    if (!(from.x() > -1e-9 && InCurveColour(c, drawn, QPointF(std::max(0.0, from.x()), from.y())) &&
          InCurveColour(c, drawn, to)))
        return false;
    const double x = (from.x() + to.x()) / 2;
    for (int y = int(std::min(from.y(), to.y())) - 1; y <= int(std::max(from.y(), to.y())) + 1; ++y)
        if (y >= 0 && y < plot.height() && InCurveColour(c, drawn, QPointF(x, y)))
            return true;
    return false;
}

// Every window a device's command sets shows the newest sample, in both
// modes, also one of about the sampling period or less: the window follows
// the times the points carry. Before, a window in date-time mode followed a
// count of periods from where the command came, which ran up to a period
// apart from the points' times: set half a period after a sample, a window of
// 1 ms at a period of 10 ms, or of 0.2 s at 0.5 s, never held a point. In
// seconds mode the newest point stood beyond a window of 1 ms by as much as
// the thread fired late. The sampling thread's clock and the local time run
// as one, as the system's do.
TEST_F(TimeChartClock, EveryWindowTakenShowsTheNewestSample)
{
    struct TCase {
        double period, window;
    };
    const TCase cases[] = {{0.01, 0.001}, {0.01, 0.0011}, {0.01, 0.005}, {0.01, 0.02}, {0.5, 0.2}, {0.013, 0.001}};
    for (bool dateTime : {true, false})
        for (TCase k : cases) {
            SCOPED_TRACE(testing::Message() << (dateTime ? "date-time mode" : "seconds mode") << ", period "
                                            << k.period << ", window " << k.window);
            TGatedClock &clock = NewClock();
            const TTimerClock ticks = clock.Clock();
            auto *c = new TPMTimeChart(TPMElement::ActiveSurface(), ticks);
            c->LocalNow = [now = ticks.Now] { return 45000.25 + double(now()) / 86400000; };
            std::string source = "#1", control = "#7";
            c->SetCurveSource(1, source);
            c->SetControlSource(control);
            c->SetDutyCycle(k.period);
            c->SetUseTimeDate(dateTime);
            CompileAll();
            Receive("#1F5;");
            TPMElement::StartAll();
            // Half a period after a sample, as the polling thread's clock goes.
            const std::int64_t setAt = 10000 + std::lround(k.period * 500) / 5 * 5;
            for (std::int64_t t = 400; t < setAt; t += 400) {
                ASSERT_TRUE(clock.RunTo(t));
                c->Refresh();
            }
            ASSERT_TRUE(clock.RunTo(setAt));
            Receive("#7F" + std::to_string(k.window) + ";");
            Receive("#7SXMax;");
            ASSERT_EQ(c->XMax, k.window);
            int missed = 0;
            for (std::int64_t t = setAt + 400; t <= setAt + 8000; t += 400) {
                ASSERT_TRUE(clock.RunTo(t));
                c->Refresh();
                missed += !ShowsNewestPoint(c);

            }
            TPMElement::StopAll();
            EXPECT_EQ(missed, 0) << "refreshes of 20";
            clock.Release();
            delete c;
        }
}

// A window one or two sampling periods wide shows the newest sample at
// every refresh, with the segment from the sample before it, in both modes,
// however late the sampling thread gets to its samples: a sample carries the
// time it is due at. Before, a sample a few ms late lay past the window's
// end, the window jumped a whole width, and the sample stood alone on the
// next window's first pixel while its segment stayed in the window before:
// a window of a period showed a curve in 31 of 77 refreshes, in date-time
// mode in none. The device sends a new value 50 times a second.
TEST_F(TimeChartClock, AWindowOfAPeriodOrTwoShowsTheNewestSampleWithItsSegment)
{
    struct TCase {
        double window, period;
    };
    const TCase cases[] = {{1, 1}, {0.5, 0.5}, {2, 1}, {0.1, 0.1}, {0.2, 0.1}};
    for (bool dateTime : {false, true})
        for (int late : {1, 3})
            for (TCase k : cases) {
                SCOPED_TRACE(testing::Message() << (dateTime ? "date-time mode" : "seconds mode") << ", window "
                                                << k.window << ", period " << k.period << ", waits " << late
                                                << " ms late");
                TGatedClock &clock = NewClock(late);
                const TTimerClock ticks = clock.Clock();
                auto *c = new TPMTimeChart(TPMElement::ActiveSurface(), ticks);
                c->LocalNow = [now = ticks.Now] { return 45000.25 + double(now()) / 86400000; };
                int width = 185, height = 170;
                c->SetSizeX(width);
                c->SetSizeY(height);
                std::string source = "#1";
                c->SetCurveSource(1, source);
                double period = k.period, window = k.window;
                c->SetDutyCycle(period);
                c->SetXMax(window);
                c->SetUseTimeDate(dateTime);
                CompileAll();
                TPMElement::StartAll();
                int missed = 0, refreshes = 0;
                for (std::int64_t t = 20; t <= 8000; t += 20) {
                    Receive("#1F" + std::to_string(2 + t / 20 % 7) + ";");
                    ASSERT_TRUE(clock.RunTo(t));
                    if (t % 400 != 0 || t < 2400)
                        continue;
                    c->Refresh();
                    ++refreshes;
                    missed += !ShowsNewestSegment(c);
                }
                TPMElement::StopAll();
                EXPECT_EQ(missed, 0) << "refreshes of " << refreshes;
                clock.Release();
                delete c;
            }
}

// When the local clock goes back, as at the end of summer time or by a
// correction, the samples carry the local time from then on and the window
// goes back with them at the next refresh; when it goes forward, forward.
// Before, the window only ever moved on: it kept the old curve for as long
// as the clock went back, with a flat line to the plot's left edge.
TEST_F(TimeChartClock, TheWindowFollowsTheLocalClockBackAndForward)
{
    const double start = 45000.25;
    for (double step : {-3600.0, -5.0, 3600.0, 5.0}) {
        SCOPED_TRACE(testing::Message() << "the clock moved by " << step << " s");
        TGatedClock &clock = NewClock(1);
        const TTimerClock ticks = clock.Clock();
        auto *c = new TPMTimeChart(TPMElement::ActiveSurface(), ticks);
        std::atomic<double> moved{0}; // seconds
        c->LocalNow = [now = ticks.Now, &moved, start] {
            return start + (double(now()) / 1000 + moved.load()) / 86400;
        };
        std::string source = "#1";
        c->SetCurveSource(1, source);
        bool on = true;
        c->SetUseTimeDate(on);
        CompileAll();
        Receive("#1F5;");
        TPMElement::StartAll();
        auto run = [&](std::int64_t from, std::int64_t until) {
            for (std::int64_t t = from; t <= until; t += 400) {
                ASSERT_TRUE(clock.RunTo(t));
                c->Refresh();
            }
        };
        run(400, 30000);
        ASSERT_TRUE(ShowsNewestPoint(c));
        moved = step;
        run(30400, 31200);
        TPMElement::StopAll();
        const double newest = c->Chart->Series[0].X.back();
        EXPECT_NEAR((newest - start) * 86400, 31.2 + step, 0.25) << "the newest sample's local time";
        EXPECT_TRUE(ShowsNewestPoint(c));
        EXPECT_LE(c->Chart->Extent().XMin, newest);
        EXPECT_GE(c->Chart->Extent().XMax, newest);
        clock.Release();
        delete c;
    }
}

TEST_F(TimeCharts, SaveSetHoldsTheCurvesAndAxesInUse)
{
    TPMTimeChart *c = NewChart();
    using TKeys = std::vector<std::string>;
    EXPECT_EQ(SavedText(c).substr(0, 12), "PMTIMECHART\n");
    const TKeys axis1 = {"axis1Titel", "axis1ShowLabel", "axis1Left", "axis1YMin", "axis1YMax", "axis1YSpacing",
                         "axis1Decimal", "axis1FixDecimal", "axis1color", "axis1ScaleFont", "axis1TitelFont"};
    TKeys keys = {"disabled", "denom", "curveQty", "source1", "curve1Color", "curve1Strength", "unit",
                  "position", "size", "showName", "showUnit", "dutycycle", "useTimeDate", "controlSource", "font",
                  "bckGndColor", "curveBackColor", "frameColor", "framewidth", "xAxisTitle", "showXAchsLabel",
                  "scaleTMin", "scaleTMax", "spacingX", "axisXDecimal", "axisXFixDecimal", "xAxisColor",
                  "xAxisLabelFont", "xAxisTitleFont", "axisQty"};
    keys.insert(keys.end(), axis1.begin(), axis1.end());
    keys.push_back("curve1axis");
    EXPECT_EQ(SavedKeys(c), keys);
    const std::string text = SavedText(c);
    for (const char *line : {"\ncurveQty 1\n", "\ncurve1Color $001C46F0\n", "\ndutycycle 0,2\n",
                             "\nscaleTMax 20\n", "\naxis1YMax 10\n", "\naxis1Left true\n", "\naxisXDecimal 20\n",
                             "\nspacingX 5\n", "\ncurveBackColor $00FFFFFF\n", "\nbckGndColor $00F0F0F0\n"})
        EXPECT_NE(text.find(line), std::string::npos) << line;

    // Curve 2 on axis 3; two axes in use move it to axis 1, and only their keys are written.
    int three = 3, axes = 3, two = 2;
    c->SetCurveQty(two);
    c->SetAxisQty(axes);
    c->SetCurveAxis(2, three);
    EXPECT_EQ(c->Chart->Series[1].Axis, 2);
    c->SetAxisQty(two);
    EXPECT_EQ(c->Chart->Series[1].Axis, 0);
    EXPECT_FALSE(c->Chart->YAxes[2].Visible);
    EXPECT_TRUE(c->Chart->YAxes[1].Visible);
    const TKeys saved = SavedKeys(c);
    EXPECT_EQ(std::count(saved.begin(), saved.end(), "axis2Titel"), 1);
    EXPECT_EQ(std::count(saved.begin(), saved.end(), "axis3Titel"), 0);
    EXPECT_EQ(std::count(saved.begin(), saved.end(), "source2"), 1);
    EXPECT_EQ(std::count(saved.begin(), saved.end(), "curve2axis"), 1);
    EXPECT_EQ(std::count(saved.begin(), saved.end(), "source3"), 0);
    EXPECT_EQ(saved.size(), keys.size() + 4 + 11);
}

// Axis titles, like every caption, are cut where they enter.
TEST_F(TimeCharts, AxisTitlesAreCutWhereTheyEnter)
{
    const std::string huge(1000000, 'x');
    auto *c = static_cast<TPMTimeChart *>(LoadedFromText(
        NewChart()->PMFileLoadSet, "PMTIMECHART\nxAxisTitle \"" + huge + "\"\naxis1Titel \"" + huge + "\"\n"));
    ASSERT_NE(c, nullptr);
    for (int k : {0, 1}) {
        std::string title;
        c->GetAxisTitle(k, title);
        EXPECT_EQ(title, std::string(MaxCaptionLength, 'x')) << k;
    }
}

TEST_F(TimeCharts, CopiesKeepEverySavedValue)
{
    TPMTimeChart *c = NewChart({"#1", "#2*2", "#3"});
    std::string title = "Zeit", axisTitle = "Druck", control = "#7", name = "Ofen";
    c->SetDenom(name);
    c->SetControlSource(control);
    c->SetAxisTitle(0, title);
    int axes = 2, axis = 2, decimals = 3, width = 4;
    bool on = true, off = false;
    c->SetAxisQty(axes);
    c->SetAxisTitle(2, axisTitle);
    c->SetAxisLeft(2, off);
    c->SetCurveAxis(3, axis);
    c->SetDecimals(2, decimals);
    c->SetCurveStrength(2, width);
    c->SetUseTimeDate(on);
    c->SetShowName(on);
    double lo = -3, hi = 40;
    c->SetYMin(2, lo);
    c->SetXMax(hi);
    TColor colour = 0x123456;
    c->SetCurveColor(3, colour);
    c->SetCurveBackColor(colour);
    c->SetBckGndColor(colour);
    ExpectCopiesKeepEverySavedValue(c);
    auto *loaded = static_cast<TPMTimeChart *>(LoadedCopy(c));
    EXPECT_EQ(loaded->CurveQty, 3);
    EXPECT_EQ(loaded->CurveElem[2]->GetSourceText(), "#2*2");
    EXPECT_EQ(loaded->Chart->Series[2].Axis, 1);
    EXPECT_FALSE(loaded->Chart->YAxes[1].Left);
    EXPECT_TRUE(loaded->UseTimeDate);
    EXPECT_EQ(loaded->Chart->Color, colour);
    EXPECT_EQ(loaded->NameLabel->text(), "Ofen");
}

// The descriptions on the chart's pages, such as the control channel's, read as
// the listing's own, painted in the same dark text, and take no selection.
TEST_F(TimeCharts, DescriptionsOnItsPagesReadLikeTheListingsOwn)
{
    auto descriptions = [](const TEEListing *listing) {
        std::vector<QPlainTextEdit *> memos;
        for (TEEEintrag *row : listing->Entries)
            if (auto *description = dynamic_cast<TEEEBeschreibung *>(row))
                memos.push_back(description->Memo);
        return memos;
    };
    // The darkest pixel of a description as painted: its text.
    auto darkest = [](QPlainTextEdit *memo) {
        const QImage shot = memo->grab().toImage();
        int gray = 255;
        for (int y = 0; y < shot.height(); ++y)
            for (int x = 0; x < shot.width(); ++x)
                gray = std::min(gray, qGray(shot.pixel(x, y)));
        return gray;
    };
    auto drag = [](QWidget *text) {
        auto mouse = [text](QEvent::Type type, QPoint at, Qt::MouseButtons held) {
            const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
            QMouseEvent e(type, at, text->mapToGlobal(at), button, held, Qt::NoModifier);
            QApplication::sendEvent(text, &e);
        };
        mouse(QEvent::MouseButtonPress, QPoint(2, 8), Qt::LeftButton);
        mouse(QEvent::MouseMove, QPoint(200, 40), Qt::LeftButton);
        mouse(QEvent::MouseButtonRelease, QPoint(200, 40), Qt::NoButton);
    };
    TPMTimeChart *c = NewChart();
    ShowListing(c);
    ASSERT_EQ(descriptions(c->GetListing()).size(), 1u);
    const int own = darkest(descriptions(c->GetListing())[0]);
    ASSERT_LT(own, 64);
    int shown = 0;
    for (TEESubListing *page : c->GetListing()->SubListings) {
        TEESubListing::Show(page);
        for (QPlainTextEdit *memo : descriptions(page)) {
            ++shown;
            EXPECT_EQ(darkest(memo), own);
            drag(memo->viewport());
            EXPECT_FALSE(memo->textCursor().hasSelection());
            EXPECT_FALSE(memo->hasFocus());
        }
    }
    EXPECT_GE(shown, 1) << "the control page has a description";
}

TEST_F(TimeCharts, ListingShowsTheRowsOfTheCurvesAndAxesInUse)
{
    TPMTimeChart *c = NewChart({"#1", "#2", "#3"});
    ShowListing(c);
    TChartClass &cls = TPMTimeChart::ClassData;
    EXPECT_FALSE(cls.CurveRows[3]->isHidden());
    EXPECT_TRUE(cls.CurveRows[4]->isHidden());
    EXPECT_EQ(static_cast<TEEEEingColSub *>(cls.CurveRows[2].data())->CaptionLabel->text(), "Eingang Kurve 2");
    // The third curve's arrow opens the shared curve page on curve 3.
    auto *third = static_cast<TEEEEingColSub *>(cls.CurveRows[3].data());
    third->Button->Click();
    TEESubListing *curves = third->SubListing;
    ASSERT_EQ(TPropertyEditor::CurrentSubListing, curves);
    auto *input = dynamic_cast<TEEEEingang *>(curves->Entries[2]);
    ASSERT_NE(input, nullptr);
    EXPECT_EQ(input->Edit->text(), "#3");
    EXPECT_EQ(static_cast<TEEEIndexTitel *>(curves->Entries[0])->CaptionLabel->text(), "Einstellungen Kurve 3");
    input->Edit->setText("#9");
    emit input->Edit->editingFinished();
    EXPECT_EQ(c->CurveElem[3]->GetSourceText(), "#9");
    TEESubListing::BackClick();

    // The axis pages: the count shows the rows of the axes in use.
    EXPECT_TRUE(cls.AxisRows[2]->isHidden());
    int axes = 3;
    c->SetAxisQty(axes);
    EXPECT_FALSE(cls.AxisRows[3]->isHidden());
    EXPECT_TRUE(cls.AxisRows[4]->isHidden());
    auto *axis3 = static_cast<TEEESubLister *>(cls.AxisRows[3].data());
    EXPECT_EQ(axis3->CaptionLabel->text(), "Einstellungen Y-Achse  3");
    axis3->Button->Click();
    EXPECT_EQ(TEEEintrag::CurrentIndex, 3);
    EXPECT_EQ(static_cast<TEEEIndexTitel *>(axis3->SubListing->Entries[0])->CaptionLabel->text(),
              "Einstellungen Y-Achse  3");

    // Rebuilt after a language change, the listing keeps its pages.
    TPMElement::BuildAllListings();
    EXPECT_EQ(TPMTimeChart::ClassData.CurveRows[3].data(), third);
    ShowListing(c);
    EXPECT_FALSE(cls.CurveRows[3]->isHidden());
}
