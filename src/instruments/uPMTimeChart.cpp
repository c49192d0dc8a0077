#include "uPMTimeChart.h"

#include "uCommHooks.h"
#include "uPropertyEditor.h"
#include "uTerminal.h"
#include "uTrace.h"

#include <QLabel>
#include <cmath>

namespace upmtimechart {
const TResString smchtitel("upmtimechart.smchtitel", "Zeitdiagramm");
const TResString smchanzkurven("upmtimechart.smchanzkurven", "Anzahl Kurven");
const TResString smchin("upmtimechart.smchin", "Eingang Kurve");
const TResString smchperiode("upmtimechart.smchperiode", "Abtastperiode/Sek");
const TResString smchscalex("upmtimechart.smchscalex", "Zeitskala X");
const TResString smchscaley("upmtimechart.smchscaley", "Werteskala Y");
const TResString smchspacing("upmtimechart.smchspacing", "Skalenteilung");
const TResString smchzeitx("upmtimechart.smchzeitx", "Zeit X");
const TResString smchvaly("upmtimechart.smchvaly", "Wert Y");
const TResString smchtimedate("upmtimechart.smchtimedate", "Uhrzeit und Datum");
const TResString smchachseinst("upmtimechart.smchachseinst", "Achseneinstellungen");
const TResString smchsteuerkanal("upmtimechart.smchsteuerkanal", "Steuerkanal");
const TResString smchcurvebackcol("upmtimechart.smchcurvebackcol", "Kurvenhintergrund");
const TResString smchdescr("upmtimechart.smchdescr",
    "Zeichnet Zahlenwerte (\"F\") auf, die sich aus der in Eingang definierten Berechnungsvorschrift "
    "bestimmen. Die Aufzeichnung erfolgt in Intervallen definiert in \"Abtastperiode\" (in Sekunden) aus dem "
    "internen Speicher, es ist keine Aktualisierung über den Eingang in gleichem Maße erforderlich. Es sind "
    "bis zu 10 Kurven mit mit bis zu 6 Y-Achsen möglich.\r\n"
    "Bsp: Eingang \"#5\" führt mit Befehl \"#5F12,3;\" zur Aufzeichnung von \"12,3\"");
const TResString smchkurveneinst("upmtimechart.smchkurveneinst", "Einstellungen Kurve");
const TResString smchkuvenfarbe("upmtimechart.smchkuvenfarbe", "Kurvenfabe");
const TResString smchkurvenstaerke("upmtimechart.smchkurvenstaerke", "Linienstärke");
const TResString smchyachse("upmtimechart.smchyachse", "Y-Achse");
const TResString smchtachseinst("upmtimechart.smchtachseinst", "Einstellungen Zeitachse");
const TResString smchanzyachsen("upmtimechart.smchanzyachsen", "Anzahl Y-Achsen");
const TResString smchyachseinst("upmtimechart.smchyachseinst", "Einstellungen Y-Achse ");
const TResString smchachtitel("upmtimechart.smchachtitel", "Achsentitel");
const TResString smchdecimal("upmtimechart.smchdecimal", "Nachkommastellen");
const TResString smchfixeddecim("upmtimechart.smchfixeddecim", "Feste Kommastellen");
const TResString smchachsfarbe("upmtimechart.smchachsfarbe", "Achsfarbe");
const TResString smchskalenfont("upmtimechart.smchskalenfont", "Skalenbeschriftung");
const TResString smchtitelfont("upmtimechart.smchtitelfont", "Titelschriftart");
const TResString smchanordnung("upmtimechart.smchanordnung", "Anordnung");
const TResString smchlinks("upmtimechart.smchlinks", "linksseitig");
const TResString smchsteuerkanaldescr("upmtimechart.smchsteuerkanaldescr",
    "Über den Steuerkanal kann das Diagramm von der Gegenstelle aus zurückgesetzt werden.\r\n"
    "Der Befehl 'clear' löscht alle Kurven, behält jedoch die Zeit seit Aufzeichnungsbeginn. Der Befehl "
    "'Reset' löscht die Kurven und setzt die Zeit auf null zurück.\r\n"
    "Bsp.: Befehl #7SReset; mit Eingang #7\r\n\r\n"
    "Die Diagrammgrenzen können mit den Befehlen 'XMin','XMax', 'YMin' und 'YMax' eingestellt werden, die "
    "Skalenteilung mit 'XSpacing' und 'YSpacing'. Die gewünschten Werte müssen als Zahl (F) an den gleichen "
    "Eingang geschickt werden bevor der Befehl selbst abgesetzt wird. \r\n"
    "Die Sequenz #7F200; #7SXMax; mit Eingang #7 setzt die Zeitachse auf den Max-Wert 200.");
// Date-time patterns of the time axis, one per step of its marks.
const TResString schformatms("upmtimechart.schformatms", "s\".\"zzz");
const TResString schformatsec("upmtimechart.schformatsec", "nn\".\"ss");
const TResString schformatmin("upmtimechart.schformatmin", "hh\":\"nn");
const TResString schformathour("upmtimechart.schformathour", "dd\".\" hh\":\"00");
const TResString schformatday("upmtimechart.schformatday", "dd\".\"mm\".\"");
const TResString schformatweek("upmtimechart.schformatweek", "dd\".\"mm\".\"");
const TResString schformatmonth("upmtimechart.schformatmonth", "mm\".\"yyyy");
const TResString schformatyear("upmtimechart.schformatyear", "yyyy");
} // namespace upmtimechart

namespace {

namespace t = upmtimechart;

const TChartTexts TimeChartTexts{
    t::smchkurveneinst, t::smchkuvenfarbe, t::smchkurvenstaerke, t::smchyachse, nullptr,
    t::smchachseinst, t::smchtachseinst, t::smchscalex, t::smchscaley, t::smchspacing, &t::smchzeitx,
    &t::smchvaly, t::smchanzyachsen,
    t::smchyachseinst, true,
    t::smchachtitel, t::smchdecimal, t::smchfixeddecim, t::smchachsfarbe, t::smchskalenfont, t::smchtitelfont,
    t::smchanordnung, t::smchlinks,
    t::smchsteuerkanal, t::smchsteuerkanaldescr,
    t::smchcurvebackcol, t::smchdescr, 200,
};

constexpr double SecondsPerDay = 86400;
constexpr double MsPerDay = SecondsPerDay * 1000;

// The hub's receive lock, under which the samples are taken; none without a hub.
std::unique_lock<std::recursive_mutex> HubLock()
{
    return Terminal ? std::unique_lock(Terminal->ReceiveLock) : std::unique_lock<std::recursive_mutex>();
}

} // namespace

TChartClass TPMTimeChart::ClassData;

// A window narrower than the step of the times holds one sample at most,
// and the narrowest could never move: beside the time its width vanishes
// (1E-16 s beside 1 s), and the window could only stay where it began.
TPMTimeChart::TPMTimeChart(QWidget *owner, TTimerClock clock) : TPMChartBase(owner, QueuedRows, LeastWindow)
{
    ElementType = TypeCode;
    SetTypeName("PMTimeChart");
    RegisterDeps = false;
    PMFileLoadSet = ClassData.LoadSet;
    CurveElem[1] = this;
    for (int i = 2; i <= MaxCurves; ++i)
        CreateCurveInput(i, "PMTimeChrtCH" + std::to_string(i), false);
    CreateControlInput("PMTimeChCntrlCH");
    UpdateLanguage();
    ShowWindow(0);
    SampleTimer = std::make_unique<TCompareTimer>(std::move(clock));
    SampleTimer->OnTimer = [this](std::int64_t elapsed) { TakeSample(elapsed, true); };
    StartStop = true;
    CyclicRefresh = true;
    UpdateEditComp(this);
    SetValue(0); // the changed flag stays set: every tick refreshes the chart
    PanelResize(this);
}

// No sample may run while the chart goes.
TPMTimeChart::~TPMTimeChart()
{
    SampleTimer.reset();
}

// The timer keeps whole milliseconds. In date-time mode its periods start
// again with the window, so that the samples stand on the window's grid.
void TPMTimeChart::StreamStart()
{
    Trace("StreamStart");
    const int interval = int(std::lround(DutyCycle * 1000));
    SampleDateTime = UseTimeDate;
    if (UseTimeDate) {
        SampleTimer->Reset();
        RestartWindow();
    }
    Sampling = true;
    SampleTimer->SetInterval(interval);
    // Without its thread the chart samples nothing this run: the values it
    // misses are shown as lost, as those a full row queue drops.
    if (!SampleTimer->SetEnabled(true))
        CommHooks.Notify->SetRecvLoss();
}

// A sample under way holds the receive lock and looks at the flag under it:
// once the lock was taken here, none is under way and none follows, so the
// formulas may be compiled again.
void TPMTimeChart::StreamStop()
{
    Trace("StreamStop");
    Sampling = false;
    {
        const auto waitForSample = HubLock();
    }
    SampleTimer->SetEnabled(false);
}

void TPMTimeChart::Sample(std::int64_t elapsed)
{
    TakeSample(elapsed, false);
}

// The curves of one row are computed under one hold of the receive lock,
// so they all see the same channel values; a control command comes under
// that lock too, so the sample's time and its place before or after a
// reset or a clear agree: a reset that came between the timer's firing and
// the lock gives the thread's sample the time of the reset.
//
// A sample carries the time it is due at, a whole number of periods on,
// not the few milliseconds later the thread gets to it: a window one period
// wide then holds the newest sample at its end and the one before at its
// start, with the segment between them, where a late sample stood alone on
// the next window's first pixel and its segment in the window before.
void TPMTimeChart::TakeSample(std::int64_t elapsed, bool whileRunning)
{
    const int curves = RowCurves();
    TCurveValues values{};
    const auto lock = HubLock();
    if (whileRunning && !Sampling)
        return;
    if (whileRunning)
        elapsed = std::clamp(SampleTimer->Due(), std::int64_t(0), SampleTimer->Elapsed());
    const double x = SampleDateTime ? LocalTimeOf(elapsed) : double(elapsed) * 0.001;
    for (int i = 1; i <= curves; ++i) {
        TPMElement *curve = CurveElem[std::size_t(i)];
        if (Terminal)
            Terminal->Recalculate(curve);
        values[std::size_t(i)] = curve->GetValue();
    }
    QueueRow(x, values, curves);
}

// The samples count their time on the sampling clock from where the window
// restarted, which the window's ends count from too, so that they stand on
// its grid of periods. The local clock runs beside the sampling clock; where
// the two move apart, the local clock was changed (summer time began or
// ended, or it was corrected), and the samples follow it from there on. How
// late the thread gets to a sample, or starts after a restart, moves both
// clocks alike and so moves no sample off the grid.
double TPMTimeChart::LocalTimeOf(std::int64_t elapsed)
{
    const double offset = ClockOffset(), was = AnchorOffset.load();
    if (std::isnan(was)) {
        AnchorOffset = offset;
    } else if (std::fabs(offset - was) * SecondsPerDay > ClockStepTolerance) {
        ClockAnchor = ClockAnchor.load() + (offset - was);
        AnchorOffset = offset;
    }
    return ClockAnchor.load() + double(elapsed) / MsPerDay;
}

// The local date and time less the sampling clock's, in days. NaN where the
// thread was held up between the readings, so that they tell nothing.
double TPMTimeChart::ClockOffset() const
{
    const std::int64_t before = SampleTimer->Now();
    const double local = LocalNow();
    const std::int64_t after = SampleTimer->Now();
    if (double(after - before) * 0.001 > ClockStepTolerance / 2)
        return std::nan("");
    return local - double(before + after) / 2 / MsPerDay;
}

void TPMTimeChart::Refresh()
{
    DrainRows();
    MoveWindow();
}

// The curves run from left to right; when the newest point passes the right
// end the window jumps by whole widths to the one that holds it, however many
// widths the time went on since the last refresh (a window shorter than the
// refresh's period would fall ever further behind by one width a refresh).
// The window follows the times the points carry. When they go back, as the
// local clock does at the end of summer time, it goes back with them: it
// would stay on the old curve for as long as the clock went back, looking
// live. A restart puts it at the time range whatever the points before it
// carry. While the user looks at a zoomed view the window waits, and goes to
// the one that holds the newest point once the full view is back.
void TPMTimeChart::MoveWindow()
{
    const std::vector<double> &x = Chart->Series[0].X;
    if (Chart->IsZoomed() || x.empty())
        return;
    const bool wentBack = x.back() < NewestPlaced;
    NewestPlaced = x.back();
    const double widths = WidthsToHold(x.back());
    if (widths > WindowWidths || (wentBack && widths < WindowWidths))
        ShowWindow(widths);
}

// The first window whose end X does not pass: a point on the end of one
// window and the start of the next shows in the first, with the segment that
// leads to it. The ends carry rounding errors: an X a rounding error past an
// end still counts as on it, where its point shows on the window's last
// pixel (the next window would put it a rounding error before its first);
// and an X between the end of one window and the start of the next, a
// rounding step of the date-time axis apart, shows on the first's last pixel.
double TPMTimeChart::WidthsToHold(double x) const
{
    auto passes = [&](double widths) {
        const auto [a, b] = ShownEnds(widths);
        return x > b + std::max((b - a) * 1e-6, 4 * (std::nextafter(b, HUGE_VAL) - b));
    };
    const double time = UseTimeDate ? (x - StartTime) * SecondsPerDay : x;
    double widths = std::ceil((time - XMax) / XWidth);
    if (!(XWidth > 0) || !std::isfinite(widths))
        return WindowWidths;
    // The estimate is a width off at most, where the ends were rounded.
    for (int i = 0; i < 2 && !passes(widths - 1); ++i)
        --widths;
    for (int i = 0; i < 2 && passes(widths); ++i)
        ++widths;
    if (x < ShownEnds(widths).first)
        --widths;
    return std::isfinite(ShownEnds(widths).second) ? widths : WindowWidths;
}

// Each end is computed from the time range in one rounding, never by adding
// widths up: 0.2 added to itself a few hundred times leaves the grid of
// fifths, and the marks counted from it read 54.9999999999999. A window
// shorter than a second in date-time mode keeps its ends as they are:
// rounded to whole seconds it would be none, or a whole second.
std::pair<double, double> TPMTimeChart::ShownEnds(double widths) const
{
    double a = std::fma(widths, XWidth, XMin), b = std::fma(widths, XWidth, XMax);
    if (!UseTimeDate)
        return {a, b};
    if (b - a >= 1)
        a = std::round(a), b = std::round(b);
    return {StartTime + a / SecondsPerDay, StartTime + b / SecondsPerDay};
}

void TPMTimeChart::ShowWindow(double widths)
{
    WindowWidths = widths;
    WindowMin = std::fma(widths, XWidth, XMin);
    WindowMax = std::fma(widths, XWidth, XMax);
    const auto [a, b] = ShownEnds(widths);
    if (UseTimeDate)
        Chart->SetExtent(a, b);
    else
        SetXExtent(a, b);
}

// The window restarts at the local time now; the samples count their times
// on from it on the sampling clock, which keeps its periods.
void TPMTimeChart::RestartWindow()
{
    const auto lock = HubLock();
    const double now = LocalNow();
    ClockAnchor = now - double(SampleTimer->Elapsed()) / MsPerDay;
    AnchorOffset = ClockOffset();
    ShowWindowFrom(now);
}

void TPMTimeChart::ShowWindowFrom(double start)
{
    StartTime = start;
    NewestPlaced = -HUGE_VAL;
    ShowWindow(0);
}

void TPMTimeChart::Reset()
{
    TPMElement::Reset();
    SampleTimer->Reset();
    Refresh();
    ClearCurves();
    RestartWindow();
    UpdateTransforms();
}

// The samples after a reset count their time from it, whenever the GUI
// thread gets to it. Under the hub's receive lock: the sample the thread
// takes next sees the sampling clock and the local time of its 0 together.
void TPMTimeChart::RestartTime()
{
    SampleTimer->Reset();
    RestartedAt = LocalNow();
    ClockAnchor = RestartedAt.load();
    AnchorOffset = ClockOffset();
}

void TPMTimeChart::ResetCommand()
{
    ShowWindowFrom(RestartedAt.load());
}

void TPMTimeChart::XRangeChanged()
{
    if (UseTimeDate)
        RestartWindow();
    else
        ShowWindow(0);
}

void TPMTimeChart::SetDutyCycle(double &x)
{
    DutyCycle = std::clamp(x, MinDutyCycle, MaxDutyCycle);
    x = DutyCycle;
    UpdateEditComp(this);
}

void TPMTimeChart::SetUseTimeDate(bool &b)
{
    if (b == UseTimeDate)
        return;
    UseTimeDate = b;
    ApplyTimeDate();
}

void TPMTimeChart::ApplyTimeDate()
{
    ClearCurves();
    SampleTimer->Reset();
    if (UseTimeDate)
        Chart->XAxis.Marks = [this](double min, double max) { return DateTimeSource.ValuesInRange(min, max); };
    else
        Chart->XAxis.Marks = [this](double min, double max) { return XMarkSource.ValuesInRange(min, max); };
    RestartWindow();
    UpdateEditComp(this);
}

void TPMTimeChart::UpdateLanguage()
{
    const TResString *formats[dtsCount] = {&t::schformatms,  &t::schformatsec,  &t::schformatmin,
                                           &t::schformathour, &t::schformatday, &t::schformatweek,
                                           &t::schformatmonth, &t::schformatyear};
    for (int s = 0; s < dtsCount; ++s)
        DateTimeSource.Formats[std::size_t(s)] = formats[s]->Text().toStdString();
    Chart->update();
}

void TPMTimeChart::BuildListing()
{
    using C = TPMTimeChart;
    TOwnRows own;
    own.BeforeScales = [] {
        TEEERealFeld::Add(t::smchperiode, &C::GetDutyCycle, &C::SetDutyCycle);
        TEEELinie::Add();
    };
    own.AfterScales = [] {
        TEEEAuswahlFeld::Add(t::smchtimedate, upmcontrols::spmshow, &C::GetUseTimeDate, &C::SetUseTimeDate);
        TEEELinie::Add();
    };
    BuildChartListing(ClassData, TimeChartTexts, t::smchtitel, t::smchanzkurven,
                      [](int i) { return t::smchin.Text() + u' ' + QString::number(i); }, own);
}

void TPMTimeChart::BuildLoadSet()
{
    using C = TPMTimeChart;
    if (ClassData.LoadSet)
        return;
    TFLSet &set = *(ClassData.LoadSet = TFLSet::Create<TPMElement>("PMTIMECHART", [] { return ElemCreate(); }));
    TFLBuilder<TPMElement, C> b(set);
    b.Bool("disabled", &C::GetDisabled, &C::SetDisabled);
    b.String("denom", &C::GetDenom, &C::SetDenom);
    b.Integer("curveQty", &C::GetCurveQty, &C::SetCurveQty);
    AddCurveKeys(set, "source");
    AddCaptionKeys(set);
    b.Real("dutycycle", &C::GetDutyCycle, &C::SetDutyCycle);
    b.Bool("useTimeDate", &C::GetUseTimeDate, &C::SetUseTimeDate);
    AddControlAndStyleKeys(set);
    AddXRangeKeys(set, "scaleTMin", "scaleTMax");
    AddAxisKeys(set);
}
