// The charts: a full repaint of a 1000 x 600 plot holding ten curves of
// 100000 points each, beside a bare loop that only maps the same points to
// pixels and beside drawing every point's line; the same for an XY chart
// whose X sweeps back and forth; what sampling ten curves every 10 ms costs;
// and what a burst of control commands costs the GUI thread. The chart
// figures are also given as multiples of the bare loop of the same run.
#include "UCalculate.h"
#include "UFunctions.h"
#include "UInterpreter.h"
#include "UOperatorTable.h"
#include "uChart.h"
#include "uConvert.h"
#include "uEditMode.h"
#include "uMemFunctions.h"
#include "uPMTimeChart.h"
#include "uPMXYChart.h"
#include "uSendAnim.h"
#include "uSheet.h"
#include "uTerminal.h"

#include <QCoreApplication>
#include <QPainter>
#include <algorithm>
#include <atomic>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cmath>
#include <memory>
#include <sys/resource.h>
#include <time.h>
#include <thread>

namespace {

constexpr int Curves = 10;
constexpr int Points = 100000;
const QSize PlotSize(1000, 600);

// The value of curve k at point i: a noisy wave over 20 s, each point 0.2 ms
// after the last, as a time chart holds it after a long run at its shortest
// period.
double Wave(int k, int i)
{
    const double x = i * 0.0002;
    const double noise = ((i * 7919 + k * 104729) % 1000) / 1000.0 - 0.5;
    return 5 + 4 * std::sin(x * (k + 1) * 0.3 + k) + 0.4 * noise;
}

// The widget grows until its plot area is 1000 x 600.
void GrowToPlotSize(QWidget &w, const TChart &chart)
{
    w.resize(PlotSize + QSize(80, 60));
    w.resize(w.size() + PlotSize - chart.PlotRect().size());
}

struct TChartData {
    TChartData() : Chart(nullptr)
    {
        XMarks.DefaultExtentMax = 20;
        YMarks.DefaultExtentMax = 10;
        Chart.XAxis.Marks = [this](double min, double max) { return XMarks.ValuesInRange(min, max); };
        Chart.YAxes[0].Marks = [this](double min, double max) { return YMarks.ValuesInRange(min, max); };
        Chart.YAxes[0].Scale = 0.1;
        Chart.SetExtent(0, 20);
        for (int k = 0; k < Curves; ++k) {
            TChartSeries &s = Chart.Series[std::size_t(k)];
            s.Color = 0x102030u * TColor(k + 1);
            for (int i = 0; i < Points; ++i)
                s.Add(i * 0.0002, Wave(k, i));
        }
        GrowToPlotSize(Chart, Chart);
        Image = QImage(Chart.size(), QImage::Format_ARGB32_Premultiplied);
        const QRect plot = Chart.PlotRect();
        BX = plot.width() / 20.0, BY = -plot.height() / 10.0, AY = plot.height();
    }
    TChart Chart;
    TFixedIntervalChartSource XMarks, YMarks;
    QImage Image;
    // Where a point lands in the plot: x = BX * X, y = AY + BY * Y.
    double BX = 0, BY = 0, AY = 0;
};

TChartData &Data()
{
    static TChartData data;
    return data;
}

void CountPoints(benchmark::State &state)
{
    state.SetItemsProcessed(state.iterations() * Curves * Points);
}

// The least a repaint must do: every point of the time chart's curves mapped
// to its pixel once.
double BareLoop()
{
    const TChartData &d = Data();
    double sum = 0;
    for (const TChartSeries &s : d.Chart.Series)
        for (std::size_t i = 0; i < s.X.size(); ++i)
            sum += std::floor(d.BX * s.X[i]) + std::floor(d.AY + d.BY * s.Y[i]);
    return sum;
}

double ThreadCpuSeconds()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

double BareLoopSeconds()
{
    double best = HUGE_VAL;
    for (int run = 0; run < 5; ++run) {
        const double start = ThreadCpuSeconds();
        benchmark::DoNotOptimize(BareLoop());
        best = std::min(best, ThreadCpuSeconds() - start);
    }
    return best;
}

// A benchmark's time per iteration as a multiple of the bare loop's, both
// the thread's processor time in the same run, the bare loop at its best of
// five just before: a figure that a reader can compare with one taken on
// another machine or under another load. Start and Stop bracket the part
// of an iteration that counts.
class TBareLoopMultiple {
public:
    TBareLoopMultiple() : FBare(BareLoopSeconds()) {}
    void Start() { FStart = ThreadCpuSeconds(); }
    void Stop() { FTotal += ThreadCpuSeconds() - FStart; }
    void Report(benchmark::State &state) const
    {
        state.counters["xBareLoop"] = FTotal / double(state.iterations()) / FBare;
    }

private:
    double FBare, FStart = 0, FTotal = 0;
};

void BM_ChartRepaintTenCurvesOf100k(benchmark::State &state)
{
    TChartData &d = Data();
    TBareLoopMultiple multiple;
    for (auto _ : state) {
        multiple.Start();
        {
            QPainter p(&d.Image);
            d.Chart.Draw(p);
        }
        multiple.Stop();
    }
    CountPoints(state);
    multiple.Report(state);
}
BENCHMARK(BM_ChartRepaintTenCurvesOf100k)->Unit(benchmark::kMillisecond);

void BM_ChartBareLoopOverThePoints(benchmark::State &state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(BareLoop());
    CountPoints(state);
}
BENCHMARK(BM_ChartBareLoopOverThePoints)->Unit(benchmark::kMillisecond);

// The same curves drawn point to point, without the column reduction.
void BM_ChartLinesThroughEveryPoint(benchmark::State &state)
{
    TChartData &d = Data();
    QImage image(d.Chart.PlotRect().size(), QImage::Format_ARGB32_Premultiplied);
    std::vector<QPointF> line(Points);
    TBareLoopMultiple multiple;
    for (auto _ : state) {
        multiple.Start();
        image.fill(Qt::white);
        QPainter p(&image);
        for (const TChartSeries &s : d.Chart.Series) {
            for (std::size_t i = 0; i < s.X.size(); ++i)
                line[i] = QPointF(d.BX * s.X[i], d.AY + d.BY * s.Y[i]);
            p.setPen(ToQColor(s.Color));
            p.drawPolyline(line.data(), int(line.size()));
        }
        p.end();
        multiple.Stop();
    }
    CountPoints(state);
    multiple.Report(state);
}
BENCHMARK(BM_ChartLinesThroughEveryPoint)->Unit(benchmark::kMillisecond);

// A run's surroundings as the program has them: the formula engine, the
// channel hub, a sheet, edit mode's pictures of the instruments, and the run
// sheet that takes the actions other threads post.
class TRunPlace : public QObject {
public:
    TRunPlace()
    {
        InitOperators();
        InitFunctions();
        InitMemFunctions();
        CreateDynaFunctionList();
        TInterpreter::InitStack();
        Terminal = &Hub;
        TSheet::CreateFirstSheet(&RunSheet);
        TEditPanel::InitEditMode(&RunSheet);
        RunSheet.show(); // an instrument lays out its parts as it is resized
        TAnim::SetPostTarget(this);
    }
    ~TRunPlace() override
    {
        TAnim::SetPostTarget(nullptr);
        while (!SheetList.empty())
            delete SheetList.back();
        TEditPanel::DoneEditMode();
        Terminal = nullptr;
    }
    bool event(QEvent *e) override { return HandlePostedEvent(e) || QObject::event(e); }

    TTerminal Hub;
    QWidget RunSheet;
};

// An XY chart fed through its X input, ten curves of 100000 points: the
// time chart's waves with X sweeping from 0 to 20 and back, in the given
// number of one-way passes (10: ten points per pixel column in each pass;
// 100: one; 10000: ten points per pass, each 100 pixels from the last).
void BM_XYChartRepaintTenCurvesOf100k(benchmark::State &state)
{
    TRunPlace place;
    TPMXYChart *chart = TPMXYChart::ElemCreate();
    int curves = Curves;
    chart->SetCurveQty(curves);
    const int pass = Points / int(state.range(0));
    for (int i = 0; i < Points; ++i) {
        for (int k = 0; k < Curves; ++k)
            chart->CurveElem[std::size_t(k + 1)]->StoreValue(Wave(k, i));
        const int along = i % (2 * pass);
        chart->SetValue(20.0 * (along < pass ? along : 2 * pass - along) / pass);
        if (i % (TPMXYChart::QueuedRows / 2) == 0)
            chart->Refresh();
    }
    chart->Refresh();
    GrowToPlotSize(*chart, *chart->Chart);
    if (chart->Chart->PlotRect().size() != PlotSize)
        state.SkipWithError("the plot is not 1000 x 600");
    QImage image(chart->Chart->size(), QImage::Format_ARGB32_Premultiplied);
    TBareLoopMultiple multiple;
    for (auto _ : state) {
        multiple.Start();
        {
            QPainter p(&image);
            chart->Chart->Draw(p);
        }
        multiple.Stop();
    }
    state.counters["points"] = double(chart->Chart->Series[0].Count()) * Curves;
    CountPoints(state);
    multiple.Report(state);
}
BENCHMARK(BM_XYChartRepaintTenCurvesOf100k)->Arg(10)->Arg(100)->Arg(10000)->Unit(benchmark::kMillisecond);

// Counts the events the GUI thread handles, to show how much work a drain is.
class TEventCounter : public QObject {
public:
    long Events = 0;

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        Events += event->type() >= QEvent::User;
        return false;
    }
};

// A device sends 100000 "#7F<v>;#7SXMax;" to a time chart's control input;
// the port's thread has handed them all over (not timed) when the GUI thread
// gets its turn, whose work is what is measured.
void BM_ChartCommandsDrain100k(benchmark::State &state)
{
    TRunPlace place;
    TPMTimeChart *chart = TPMTimeChart::ElemCreate();
    std::string control = "#7";
    chart->SetControlSource(control);
    CompileAll();
    TEventCounter counter;
    qApp->installEventFilter(&counter);
    constexpr int Commands = 100000;
    TBareLoopMultiple multiple;
    for (auto _ : state) {
        state.PauseTiming();
        std::thread port([&place] {
            for (int i = 0; i < Commands; ++i) {
                place.Hub.ParseMessage("#7F" + std::to_string(30 + i % 1000) + ";", nullptr, true);
                place.Hub.ParseMessage("#7SXMax;", nullptr, true);
            }
        });
        port.join();
        counter.Events = 0;
        state.ResumeTiming();
        multiple.Start();
        QCoreApplication::sendPostedEvents();
        multiple.Stop();
    }
    qApp->removeEventFilter(&counter);
    state.counters["events"] = double(counter.Events);
    state.counters["XMax"] = chart->XMax;
    multiple.Report(state);
}
BENCHMARK(BM_ChartCommandsDrain100k)->Iterations(3)->Unit(benchmark::kMillisecond);

double CpuSeconds()
{
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return double(u.ru_utime.tv_sec + u.ru_stime.tv_sec) + double(u.ru_utime.tv_usec + u.ru_stime.tv_usec) * 1e-6;
}

// The process's processor time over the wall time while Work runs every
// 400 ms for two seconds per iteration, in per cent of one core.
template <class F>
void MeasureCore(benchmark::State &state, F &&work)
{
    double cpu = 0, wall = 0;
    for (auto _ : state) {
        const double cpu0 = CpuSeconds();
        const auto wall0 = std::chrono::steady_clock::now();
        for (int tick = 0; tick < 5; ++tick) {
            std::this_thread::sleep_for(std::chrono::milliseconds(400));
            work();
        }
        const double w = std::chrono::duration<double>(std::chrono::steady_clock::now() - wall0).count();
        cpu += CpuSeconds() - cpu0;
        wall += w;
        state.SetIterationTime(w);
    }
    state.counters["core%"] = 100 * cpu / wall;
}

// The bare loop beside the sampling: the chart's kind of interval timer
// firing every 10 ms with nothing to do.
void BM_IntervalTimerAloneEvery10ms(benchmark::State &state)
{
    TCompareTimer timer;
    std::atomic<int> calls{0};
    timer.OnTimer = [&calls](std::int64_t) { ++calls; };
    timer.SetInterval(10);
    timer.SetEnabled(true);
    MeasureCore(state, [] {});
    timer.SetEnabled(false);
    state.counters["calls"] = calls.load();
}
BENCHMARK(BM_IntervalTimerAloneEvery10ms)->UseManualTime()->Iterations(3)->Unit(benchmark::kSecond);

// Ten formulas computed every 10 ms on the chart's thread and drained every
// 400 ms; the process does nothing else meanwhile.
void BM_TimeChartSamplingTenCurvesEvery10ms(benchmark::State &state)
{
    TRunPlace place;
    TPMTimeChart *chart = TPMTimeChart::ElemCreate();
    int curves = Curves;
    chart->SetCurveQty(curves);
    for (int i = 1; i <= Curves; ++i) {
        std::string formula = "#1*" + std::to_string(i) + "+sin(#2)";
        chart->SetCurveSource(i, formula);
    }
    double period = 0.01;
    chart->SetDutyCycle(period);
    CompileAll();
    place.Hub.ParseMessage("#1F1,5;", nullptr, true);
    chart->StreamStart();
    MeasureCore(state, [chart] { chart->Refresh(); });
    chart->StreamStop();
    state.counters["samples"] = chart->Chart->Series[0].Count();
}
BENCHMARK(BM_TimeChartSamplingTenCurvesEvery10ms)->UseManualTime()->Iterations(3)->Unit(benchmark::kSecond);

} // namespace
