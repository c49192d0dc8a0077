/*
 * Implements the XY chart: the texts of its editor rows, its construction, the path of values and
 * its editor listing and file keys. A new X value arrives in SetValue on the receiving thread,
 * which gathers the last Y value of each curve in use and queues one row. Refresh on the GUI
 * thread then hands the queued rows to the chart. The chart-specific rows and keys are added
 * around the shared ones that BuildChartListing and the Add…Keys helpers build from ClassData and
 * XYChartTexts.
 */
#include "uPMXYChart.h"

#include "uPropertyEditor.h"

#include <QLabel>

namespace upmxychart {
const TResString sxychtitel("upmxychart.sxychtitel", "XY-Diagramm");
const TResString sxychanzkurven("upmxychart.sxychanzkurven", "Anzahl Kurven");
const TResString sxychscalex("upmxychart.sxychscalex", "X-Achse");
const TResString sxychscaley("upmxychart.sxychscaley", "Y-Achse");
const TResString sxychspacing("upmxychart.sxychspacing", "Skalenteilung");
const TResString sxychkurvenlinie("upmxychart.sxychkurvenlinie", "Kurvenlinie");
const TResString sxychachseinst("upmxychart.sxychachseinst", "Achseneinstellungen");
const TResString sxychsteuerkanal("upmxychart.sxychsteuerkanal", "Steuerkanal");
const TResString sxychcurvebackcol("upmxychart.sxychcurvebackcol", "Kurvenhintergrund");
const TResString sxychdescr("upmxychart.sxychdescr",
    "XY-Diagramm zur Anzeige von Punkten.\r\n"
    "Die Koordinaten ergeben sich aus den Eingängen X und Y. Ein Punkt wird immer dann eingetragen, wenn im "
    "Eingang X ein neuer Wert eingeht. Alle Y-Kanäle sind passiv. D.h. es muss zuerst der Y-Wert gesendet "
    "werden (die Y-Werte) und anschließend der X-Wert. Über den Steuerkanal kann die Anzeige gelöscht werden.");
const TResString sxychkurveneinst("upmxychart.sxychkurveneinst", "Einstellungen Kurve");
const TResString sxychkuvenfarbe("upmxychart.sxychkuvenfarbe", "Kurvenfabe");
const TResString sxychkurvenstaerke("upmxychart.sxychkurvenstaerke", "Linienstärke");
const TResString sxychyachse("upmxychart.sxychyachse", "Y-Achse");
const TResString sxychcurvesettingdescr("upmxychart.sxychcurvesettingdescr",
    "Im Feld Werteachse erfolgt die Zuordnung zu den Y-Achsen. Es können bis zu 6 Y-Achsen im Untermenü "
    "Achseneinstellungen angelegt werden.");
const TResString sxychxachseinst("upmxychart.sxychxachseinst", "Einstellungen X-Achse");
const TResString sxychanzyachsen("upmxychart.sxychanzyachsen", "Anzahl Y-Achsen");
const TResString sxychyachseinst("upmxychart.sxychyachseinst", "Einstellungen Y-Achse ");
const TResString sxychachtitel("upmxychart.sxychachtitel", "Achsentitel");
const TResString sxychdecimal("upmxychart.sxychdecimal", "Nachkommastellen");
const TResString sxychfixeddecim("upmxychart.sxychfixeddecim", "Feste Kommastellen");
const TResString sxychachsfarbe("upmxychart.sxychachsfarbe", "Achsfarbe");
const TResString sxychskalenfont("upmxychart.sxychskalenfont", "Skalenbeschriftung");
const TResString sxychtitelfont("upmxychart.sxychtitelfont", "Titelschriftart");
const TResString sxychanordnung("upmxychart.sxychanordnung", "Anordnung");
const TResString sxychlinks("upmxychart.sxychlinks", "linksseitig");
const TResString sxychsteuerkanaldescr("upmxychart.sxychsteuerkanaldescr",
    "Über den Steuerkanal kann das Diagramm von der Gegenstelle aus zurückgesetzt werden.\r\n"
    "Die Befehle 'Clear' und 'Reset' löschen alle Werte im Diagramm. Beide Befehle verhalten sich gleich.\r\n"
    "Bsp.: Befehl #7SReset; mit Eingang #7\r\n\r\n"
    "Die Diagrammgrenzen können mit den Befehlen 'XMin','XMax', 'YMin' und 'YMax' eingestellt werden, die "
    "Skalenteilung mit 'XSpacing' und 'YSpacing'. Die gewünschten Werte müssen als Zahl (F) an den gleichen "
    "Eingang geschickt werden bevor der Befehl selbst abgesetzt wird. \r\n"
    "Die Sequenz #7F200; #7SXMax; mit Eingang #7 setzt die X-Achse auf den Max-Wert 200.");
} // namespace upmxychart

namespace {

namespace x = upmxychart;

// The spacing row has no sub-captions.
const TChartTexts XYChartTexts{
    x::sxychkurveneinst, x::sxychkuvenfarbe, x::sxychkurvenstaerke, x::sxychyachse, &x::sxychcurvesettingdescr,
    x::sxychachseinst, x::sxychxachseinst, x::sxychscalex, x::sxychscaley, x::sxychspacing, nullptr, nullptr,
    x::sxychanzyachsen, x::sxychyachseinst, false,
    x::sxychachtitel, x::sxychdecimal, x::sxychfixeddecim, x::sxychachsfarbe, x::sxychskalenfont, x::sxychtitelfont,
    x::sxychanordnung, x::sxychlinks,
    x::sxychsteuerkanal, x::sxychsteuerkanaldescr,
    x::sxychcurvebackcol, x::sxychdescr, 180,
};

} // namespace

// Shared by every XY chart. The constructor copies ClassData.LoadSet at creation, so charts made
// before BuildLoadSet has run keep a null load set.
TChartClass TPMXYChart::ClassData;

TPMXYChart::TPMXYChart(QWidget *owner) : TPMChartBase(owner, QueuedRows)
{
    ElementType = TypeCode;
    SetTypeName("PMXYChart");
    // Copied here and not looked up later, which is why BuildLoadSet has to run before the first
    // chart is made.
    PMFileLoadSet = ClassData.LoadSet;
    // Curve inputs are numbered from 1, matching the Y row captions and the 1-based rows of
    // TCurveValues.
    for (int i = 1; i <= MaxCurves; ++i)
        CreateCurveInput(i, "PMXYChrtCH" + std::to_string(i), true);
    CreateControlInput("PMXYChControlCH");
    // The chart starts on the configured X range before any point arrives.
    Chart->SetExtent(XMin, XMax);
    CyclicRefresh = true;
    UpdateEditComp(this);
    PanelResize(this);
}

// The row is queued before the changed flag is set: a refresh on the GUI
// thread clears the flag and then drains the queue, so it either finds the
// row or sees the flag again at its next tick.
void TPMXYChart::SetValue(double x)
{
    // Index 0 of ys is never written and stays zero from the value-initialisation; only rows
    // 1..curves carry Y values. Each Y is read as it stands at this moment, so a Y value sent
    // after its X only lands in the next point.
    const int curves = RowCurves();
    TCurveValues ys{};
    for (int i = 1; i <= curves; ++i)
        ys[std::size_t(i)] = CurveElem[std::size_t(i)]->GetValue();
    QueueRow(x, ys, curves);
    TPMElement::SetValue(x);
}

void TPMXYChart::Refresh()
{
    // The base refresh runs first so that the changed flag is cleared before DrainRows empties the
    // queue, the order the comment on SetValue relies on.
    TPMElement::Refresh();
    DrainRows();
}

void TPMXYChart::Reset()
{
    TPMElement::Reset();
    // Draining the queue before ClearCurves keeps rows queued before the reset from being drawn
    // onto the cleared chart.
    Refresh();
    ClearCurves();
    // After clearing, the X extent goes back to XMin..XMax and the transforms are rebuilt for it.
    Chart->SetExtent(XMin, XMax);
    UpdateTransforms();
}

void TPMXYChart::ResetCommand()
{
    // Unlike Reset, this leaves the points and the queue alone; only the X extent is set back to
    // the configured range.
    Chart->SetExtent(XMin, XMax);
}

void TPMXYChart::SetLineVisible(bool &b)
{
    // The flag is set on every series, while GetLineVisible reads only series 0, so all curves
    // share one setting.
    for (TChartSeries &s : Chart->Series)
        s.LineVisible = b;
    Chart->update();
    // Keeps the open editor in step with the new setting.
    UpdateEditComp(this);
}

void TPMXYChart::BuildListing()
{
    using C = TPMXYChart;
    namespace c = upmcontrols;
    // BuildChartListing calls these hooks at fixed places: BeforeCurves ahead of the curve rows,
    // AfterScales after the scale rows.
    TOwnRows own;
    own.BeforeCurves = [] {
        // The X input edits the element's own source, the formula XFormula returns.
        TEEEEingang::Add(&C::GetSource, &C::SetSource)->CaptionLabel->setText(c::spmin.Text() + QStringLiteral(" X"));
        TEEELinie::Add();
    };
    own.AfterScales = [] {
        TEEEAuswahlFeld::Add(x::sxychkurvenlinie, c::spmshow, &C::GetLineVisible, &C::SetLineVisible);
        TEEELinie::Add();
    };
    // The lambda captions each Y input row by its 1-based index, for example " Y3" after the input
    // text for curve 3.
    BuildChartListing(ClassData, XYChartTexts, x::sxychtitel, x::sxychanzkurven,
                      [](int i) { return c::spmin.Text() + QStringLiteral(" Y%1").arg(i); }, own);
}

void TPMXYChart::BuildLoadSet()
{
    using C = TPMXYChart;
    // Built once; later calls keep the first set, which the constructor has already copied.
    if (ClassData.LoadSet)
        return;
    TFLSet &set = *(ClassData.LoadSet = TFLSet::Create<TPMElement>("PMXYCHART", [] { return ElemCreate(); }));
    TFLBuilder<TPMElement, C> b(set);
    b.Bool("disabled", &C::GetDisabled, &C::SetDisabled);
    b.String("denom", &C::GetDenom, &C::SetDenom);
    // The X formula is written as "sourceX"; the curve formulas follow under keys built from the
    // "sourceY" prefix.
    b.String("sourceX", &C::GetSource, &C::SetSource);
    // The curve count is written before the curve keys.
    b.Integer("curveQty", &C::GetCurveQty, &C::SetCurveQty);
    AddCurveKeys(set, "sourceY");
    AddCaptionKeys(set);
    AddControlAndStyleKeys(set);
    AddXRangeKeys(set, "scaleXMin", "scaleXMax");
    // Written from GetLineVisible, so only series 0's flag is saved and on load SetLineVisible
    // applies it to all series.
    b.Bool("lineVisible", &C::GetLineVisible, &C::SetLineVisible);
    AddAxisKeys(set);
}
