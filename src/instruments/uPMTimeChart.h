#pragma once
// `TPMTimeChart`: the time chart. Its own interval-timer thread computes the
// curve formulas once per sampling period and queues one row per sample; the
// GUI thread moves the queued rows into the curves at the 400 ms refresh and
// moves the time window, which jumps by whole widths to the one that holds the
// newest point when that point passes its right end, or goes back to it when
// the local clock went back, and waits while the user has zoomed. The X axis
// reads seconds since the start, or local date and time.

#include "uCompareTimer.h"
#include "uDateTimeIntervalChartSource.h"
#include "uPMChartBase.h"

#include <atomic>
#include <cmath>
#include <functional>
#include <memory>
#include <utility>

namespace upmtimechart {
extern const TResString smchtitel, smchanzkurven, smchin, smchperiode, smchscalex, smchscaley, smchspacing;
extern const TResString smchzeitx, smchvaly, smchtimedate, smchachseinst, smchsteuerkanal, smchcurvebackcol;
extern const TResString smchdescr, smchkurveneinst, smchkuvenfarbe, smchkurvenstaerke, smchyachse;
extern const TResString smchtachseinst, smchanzyachsen, smchyachseinst, smchachtitel, smchdecimal;
extern const TResString smchfixeddecim, smchachsfarbe, smchskalenfont, smchtitelfont, smchanordnung, smchlinks;
extern const TResString smchsteuerkanaldescr;
extern const TResString schformatms, schformatsec, schformatmin, schformathour, schformatday, schformatweek;
extern const TResString schformatmonth, schformatyear;
} // namespace upmtimechart

class TPMTimeChart : public TPMChartBase {
    Q_OBJECT
public:
    static constexpr int TypeCode = 3;
    static constexpr int QueuedRows = 100;
    static constexpr double MinDutyCycle = 0.01;
    static constexpr double MaxDutyCycle = 60;
    // The step of the times the samples are taken at: a window narrower
    // than that is refused.
    static constexpr double LeastWindow = 0.001;
    // Seconds the local clock may move against the sampling clock before the
    // samples follow it: less is the readings' own spread, or a correction
    // too small to be seen on a chart.
    static constexpr double ClockStepTolerance = 0.1;

    // Clock is what the sampling thread measures its period with; tests pass their own.
    explicit TPMTimeChart(QWidget *owner, TTimerClock clock = {});
    ~TPMTimeChart() override;
    // A new time chart on the active sheet.
    static TPMTimeChart *ElemCreate() { return CreateOnActiveSheet<TPMTimeChart>(); }

    // Drains the queued rows into the curves and moves the window; runs at
    // every 400 ms tick, as the chart never clears its changed flag.
    void Refresh() override;
    void Reset() override;
    void StreamStart() override;
    void StreamStop() override;
    TPMElement *Duplicate() override { return DuplicateInto(ElemCreate()); }
    void UpdateLanguage() override;

    // One sample: every curve's formula computed under the hub's receive
    // lock and queued as one row due at Elapsed ms. The sampling thread's
    // calls are due at whole periods, whenever the thread gets to them.
    void Sample(std::int64_t elapsed);
    void ResetCommand() override;
    void RestartWindow();

    void GetDutyCycle(double &x) { x = DutyCycle; }
    void SetDutyCycle(double &x);
    void GetUseTimeDate(bool &b) { b = UseTimeDate; }
    void SetUseTimeDate(bool &b);

    static void BuildListing();
    static void BuildLoadSet();
    static TChartClass ClassData;

    double DutyCycle = 0.2;
    bool UseTimeDate = false;
    // The window shown, in seconds from the time range's start (date-time
    // mode: from StartTime).
    double WindowMin = 0, WindowMax = 20;
    // How many widths the window stands on from the time range.
    double WindowWidths = 0;
    // The local date and time the window's ends count from (date-time mode).
    double StartTime = 0;
    TDateTimeIntervalChartSource DateTimeSource;
    // The local date and time; tests pass their own.
    std::function<double()> LocalNow = LocalDateTimeNow;
    std::unique_ptr<TCompareTimer> SampleTimer;

protected:
    TChartClass &Class() const override { return ClassData; }
    void XRangeChanged() override;
    void XSpacingChanged(int count) override { DateTimeSource.IntervalCount = count; }
    void RestartTime() override;

private:
    void ApplyTimeDate();
    void MoveWindow();
    // The count of widths from the time range whose window holds X.
    double WidthsToHold(double x) const;
    // Sampling thread: the local date and time of a sample due at Elapsed ms.
    double LocalTimeOf(std::int64_t elapsed);
    double ClockOffset() const;
    // The ends of the window the count of widths on from the time range, as
    // the X axis shows them: seconds, or in date-time mode days.
    std::pair<double, double> ShownEnds(double widths) const;
    // The window the count of widths on from the time range.
    void ShowWindow(double widths);
    // The window at the time range, its times counted from Start.
    void ShowWindowFrom(double start);
    // While running only: the thread's samples stop with the run.
    void TakeSample(std::int64_t elapsed, bool whileRunning);

    // From run start to run stop; read by the sampling thread under the hub's receive lock.
    std::atomic<bool> Sampling{false};
    // What a run's samples carry as their times, fixed at its start.
    std::atomic<bool> SampleDateTime{false};
    // The local date and time of the last "reset", where it came.
    std::atomic<double> RestartedAt{0};
    // The local date and time at the sampling clock's 0, under the hub's
    // receive lock: set where the window restarts, moved where the local
    // clock was changed.
    std::atomic<double> ClockAnchor{0};
    // The local clock less the sampling clock where the anchor was set (NaN
    // where that reading told nothing).
    std::atomic<double> AnchorOffset{0};
    // The newest point the window was placed for since it restarted (GUI thread).
    double NewestPlaced = -HUGE_VAL;
};
