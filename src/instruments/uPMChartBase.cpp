#include "uPMChartBase.h"

#include "uCommHooks.h"
#include "uConvert.h"
#include "uPropertyEditor.h"
#include "uShape.h"
#include "uStrUtil.h"

#include <QLabel>
#include <QScrollArea>
#include <QThread>
#include <algorithm>
#include <climits>
#include <cmath>

namespace {

const char *const CommandWords[] = {"clear", "reset", "xmin", "xmax", "ymin", "ymax", "xspacing", "yspacing"};

// A spacing from a command's value: truncated towards zero, at least 1.
int SpacingOf(double v)
{
    if (!(v >= 1))
        return 1;
    return v >= double(INT_MAX) ? INT_MAX : int(v);
}

// A queued row: the count of clears commanded when its values were taken,
// X, and a value per curve. The count comes first, where a row of another
// length (the curves in use changed meanwhile) has it as well.
int RowColumns(int curves)
{
    return curves + 2;
}

bool IsCurve(int i)
{
    return i >= 1 && i <= TPMChartBase::MaxCurves;
}

bool IsYAxis(int k)
{
    return k >= 1 && k <= TPMChartBase::MaxAxes;
}

using C = TPMChartBase;

// A listing row's accessor for the curve or axis the editor shows, or for a fixed one.
template <class V>
TEEAccessor<V> AtIndex(void (C::*m)(int, V &))
{
    return TEEAccessor<V>::template Of<C>([m](C *c, V &v) { (c->*m)(TEEEintrag::CurrentIndex, v); });
}

template <class V>
TEEAccessor<V> At(void (C::*m)(int, V &), int k)
{
    return TEEAccessor<V>::template Of<C>([m, k](C *c, V &v) { (c->*m)(k, v); });
}

// Builds a sublisting behind its opener row, or, when the listings are
// rebuilt after a language change, walks its rows again; the listing that
// was being built goes on where it was.
TEESubListing *SubListingOf(TEESubListing *&slot, TEEListing *root, TEEListing *previous,
                            const std::function<void()> &rows)
{
    TEEListing *const current = TPropertyEditor::CurrentListing, *const last = TPropertyEditor::LastListing;
    const int entry = TPropertyEditor::EntryIndex, top = TPropertyEditor::NextEntryTop;
    if (!slot)
        slot = new TEESubListing(root, previous);
    TEESubListing::BeginBuild(slot);
    rows();
    TEESubListing::EndBuild(slot);
    TPropertyEditor::CurrentListing = current;
    TPropertyEditor::LastListing = last;
    TPropertyEditor::EntryIndex = entry;
    TPropertyEditor::NextEntryTop = top;
    TEEListing::Arrange(slot);
    return slot;
}

// Whether lo..hi spans at least the width, less what writing its ends as
// binary numbers may cost them: 5..5.001 spans 0.000999999999999889.
bool Spans(double lo, double hi, double width)
{
    const double end = std::max(std::fabs(lo), std::fabs(hi));
    return hi - lo >= width - 2 * (std::nextafter(end, HUGE_VAL) - end);
}

// The new range is taken only when the chart can draw it, so that what a
// chart keeps and saves is what it shows: its ends and its width are
// numbers, the maximum lies above the minimum, the plot can map it onto
// its pixels, along X as along Y, and it is no narrower than the least
// width of its axis.
void ApplyRange(double &lo, double &hi, double &width, double newLo, double newHi, double least)
{
    if (!TChart::Mappable(newLo, newHi) || !Spans(newLo, newHi, least))
        return;
    lo = newLo;
    hi = newHi;
    width = newHi - newLo;
}

} // namespace

// Far out, the old width vanishes when added to the value: the pushed end
// then moves to the next number beyond it, so a range pushed there still
// loads from a file, whose minimum comes before its maximum.
void PushRangeMin(double &lo, double &hi, double &width, double v, double least)
{
    ApplyRange(lo, hi, width, v, v >= hi ? std::max(v + width, std::nextafter(v, HUGE_VAL)) : hi, least);
}

void PushRangeMax(double &lo, double &hi, double &width, double v, double least)
{
    ApplyRange(lo, hi, width, v <= lo ? std::min(v - width, std::nextafter(v, -HUGE_VAL)) : lo, v, least);
}

int TPMChartBase::MatchCommand(const std::string &text)
{
    for (int i = 0; i < int(std::size(CommandWords)); ++i)
        if (LowerWordAt(text, CommandWords[i], 1))
            return i;
    return -1;
}

TPMChartBase::TPMChartBase(QWidget *owner, int rows, double leastXWidth)
    : TPMElement(owner), RowBuffer(rows, RowColumns(1))
{
    IOMode = IOModeInput;
    resize(300, 200);
    Frame()->SetBrushColor(0xF0F0F0);
    NameLabel = CreatePlainLabel(this, Qt::AlignLeft | Qt::AlignVCenter);
    NameLabel->setGeometry(8, 8, width() - 16, height() - 16);
    NameLabel->setText(QStringLiteral("name"));
    NameLabel->hide();
    Chart = new TChart(this);
    TFont axisFont{Chart->font(), 0x000000};
    Chart->XAxis.MarksFont = Chart->XAxis.TitleFont = axisFont;
    XMarkSource.DefaultExtentMax = 10;
    XMarkSource.CustomFormatMethod = [this](const TFixedIntervalChartSource &s, double v, double zoom) {
        return FormatMark(s, v, zoom);
    };
    Chart->XAxis.Marks = [this](double min, double max) { return XMarkSource.ValuesInRange(min, max); };
    for (int k = 1; k <= MaxAxes; ++k) {
        YMin[std::size_t(k)] = 0;
        YMax[std::size_t(k)] = YRange[std::size_t(k)] = 10;
        TFixedIntervalChartSource &source = YMarkSource[std::size_t(k)];
        source.DefaultExtentMax = 10;
        source.CustomFormatMethod = XMarkSource.CustomFormatMethod;
        TChartAxis &axis = *AxisAt(k);
        axis.MarksFont = axis.TitleFont = axisFont;
        axis.Marks = [&source](double min, double max) { return source.ValuesInRange(min, max); };
    }
    FCommanded.Axes[0] = {XMin, XMax, XWidth, XMarkSource.IntervalCount, leastXWidth};
    for (int k = 1; k <= MaxAxes; ++k) {
        const std::size_t i = std::size_t(k);
        FCommanded.Axes[i] = {YMin[i], YMax[i], YRange[i], YMarkSource[i].IntervalCount};
    }
    for (int k = 0; k <= MaxAxes; ++k)
        Decimals[std::size_t(k)] = MaxDecimals;
    for (int i = 0; i < MaxCurves; ++i) {
        TChartSeries &s = Chart->Series[std::size_t(i)];
        s.Color = CurveColors[std::size_t(i)];
        s.Active = i == 0;
    }
    RowBuffer.OnFull = [](TBufferBase &) { CommHooks.Notify->SetRecvLoss(); };
    UpdateTransforms();
    Chart->show();
}

TPMChartBase::~TPMChartBase()
{
    for (TPMElement *e : CurveElem)
        if (e != this)
            delete e;
    delete ControlElem;
}

void TPMChartBase::CreateCurveInput(int i, const std::string &typeName, bool registerDeps)
{
    auto *curve = new TPMElement(this);
    curve->Attached = true;
    curve->RegisterDeps = registerDeps;
    curve->CyclicRefresh = false;
    curve->IOMode = IOModeInput;
    curve->SetTypeName(typeName);
    CurveElem[std::size_t(i)] = curve;
}

void TPMChartBase::CreateControlInput(const std::string &typeName)
{
    ControlElem = new TAttachedPMElement(this);
    ControlElem->CyclicRefresh = false;
    ControlElem->IOMode = IOModeMixed;
    ControlElem->SetTypeName(typeName);
    ControlElem->OnStrValue = [this](TAttachedPMElement *) { ControlCommand(); };
}

TChartAxis *TPMChartBase::AxisAt(int k) const
{
    if (k == 0)
        return &Chart->XAxis;
    return IsYAxis(k) ? &Chart->YAxes[std::size_t(k - 1)] : nullptr;
}

void TPMChartBase::Repaint()
{
    Chart->update();
}

// The room the chart's texts need decides whether the caption line has room above it.
void TPMChartBase::TextRoomChanged()
{
    PanelResize(this);
    Repaint();
}

// ---- caption and layout ----------------------------------------------------

void TPMChartBase::UpdateCaption()
{
    if (ShowName || ShowUnit) {
        TCaption text;
        if (ShowName)
            text.Outside(GetDenomText());
        if (ShowUnit && !UnitText.empty())
            text.Own(" in ").Outside(UnitText);
        SetWholeText(NameLabel, text.Text());
        LabelHeight = GetTextHeight(NameLabel->font());
        NameLabel->resize(NameLabel->width(), LabelHeight);
    } else {
        LabelHeight = 0;
    }
    PanelResize(this);
}

// The caption line is the first text to give way in a low instrument: it
// shows where the chart below it keeps the room for all its texts, which
// also keeps it off the frame. Where it gives way, the chart takes the whole
// inside and shows the caption in its tooltip, as it does for a caption line
// too narrow for more than its ellipsis, which says nothing.
void TPMChartBase::PanelResize(QObject *)
{
    if (!Chart)
        return;
    const int f = FrameWidth(), w = width(), h = height(), l = LabelHeight;
    const int captionWidth = std::max(0, w - 2 * f - 6);
    const bool captionFits = l != 0 && h - 2 * f - l - 6 >= Chart->HeightWithAllTexts(std::max(0, w - 2 * f)) &&
                             !SaysNothing(ElideText(FullText(NameLabel), NameLabel->font(), captionWidth));
    if (captionFits)
        Chart->setGeometry(f, f + l + 5, std::max(0, w - 2 * f), h - 2 * f - l - 6);
    else
        Chart->setGeometry(f, f, std::max(0, w - 2 * f), std::max(0, h - 2 * f));
    NameLabel->setGeometry(f + 6, f + 3, captionWidth, NameLabel->height());
    const bool captionShown = ElideLabel(NameLabel, NameLabel->width()) > 0 && captionFits;
    NameLabel->setVisible(captionShown);
    Chart->CaptionGivenWay = captionShown || l == 0 ? QString() : FullText(NameLabel);
    Chart->update();
}

void TPMChartBase::SetBckGndColor(TColor &c)
{
    Chart->Color = c;
    Repaint();
    TPMElement::SetBckGndColor(c);
}

void TPMChartBase::ShowCompileState()
{
    if (!Attached)
        Frame()->SetPenColor(CurvesCompileColor(XFormula()));
}

// Every curve in use decides, and the X formula when there is one.
TColor TPMChartBase::CurvesCompileColor(const TPMElementCore *xFormula) const
{
    if (Disabled)
        return CompileColorNeutral;
    bool allEmpty = !xFormula || xFormula->GetSourceText().empty();
    bool curvesOK = true;
    for (int i = 1; i <= CurveQty; ++i) {
        const TPMElement *e = CurveElem[std::size_t(i)];
        const bool empty = e->GetSourceText().empty();
        allEmpty = allEmpty && empty;
        curvesOK = curvesOK && (empty || e->SourceOK);
    }
    if (allEmpty)
        return CompileColorNeutral;
    return curvesOK && (!xFormula || xFormula->SourceOK) ? CompileColorOK : CompileColorFailed;
}

// ---- curves ----------------------------------------------------------------

void TPMChartBase::GetCurveQty(int &v)
{
    v = CurveQty;
    ShowCurveEntries();
}

void TPMChartBase::SetCurveQty(int &v)
{
    if (v == CurveQty)
        return;
    v = std::clamp(v, 1, MaxCurves);
    CurveQty = v;
    ApplyCurveQty();
    ShowCurveEntries();
}

void TPMChartBase::ApplyCurveQty()
{
    for (int i = 0; i < MaxCurves; ++i)
        Chart->Series[std::size_t(i)].Active = i < CurveQty;
    RowBuffer.SetColumns(RowColumns(CurveQty));
    FRowCurves.store(CurveQty, std::memory_order_release);
    Repaint();
}

// The shared rows and keys are set for the chart last shown or saved.
void TPMChartBase::ShowCurveEntries()
{
    TChartClass &cls = Class();
    ShowIndexedEntries(cls.CurveRows, 2, CurveQty, cls.LoadSet, "curve");
    if (cls.Listing)
        TPropertyEditor::Arrange();
}

void TPMChartBase::GetCurveSource(int i, std::string &s)
{
    s = IsCurve(i) ? CurveElem[std::size_t(i)]->GetSourceText() : std::string();
}

void TPMChartBase::SetCurveSource(int i, std::string &s)
{
    if (!IsCurve(i))
        return;
    TPMElement *curve = CurveElem[std::size_t(i)];
    if (curve == this) {
        SetSource(s);
        return;
    }
    curve->StoreSource(s);
    SourceChanged();
    UpdateEditComp(this);
}

void TPMChartBase::GetCurveColor(int i, TColor &c)
{
    c = IsCurve(i) ? Chart->Series[std::size_t(i - 1)].Color : 0;
}

void TPMChartBase::SetCurveColor(int i, TColor &c)
{
    if (!IsCurve(i))
        return;
    Chart->Series[std::size_t(i - 1)].Color = c;
    Repaint();
    UpdateEditComp(this);
}

void TPMChartBase::GetCurveStrength(int i, int &v)
{
    v = IsCurve(i) ? Chart->Series[std::size_t(i - 1)].LineWidth : 1;
}

void TPMChartBase::SetCurveStrength(int i, int &v)
{
    if (!IsCurve(i))
        return;
    v = std::clamp(v, 1, MaxLineWidth);
    Chart->Series[std::size_t(i - 1)].LineWidth = v;
    Repaint();
    UpdateEditComp(this);
}

void TPMChartBase::GetCurveAxis(int i, int &v)
{
    v = IsCurve(i) ? Chart->Series[std::size_t(i - 1)].Axis + 1 : 1;
    if (v > AxisQty)
        v = 1;
}

void TPMChartBase::SetCurveAxis(int i, int &v)
{
    if (!IsCurve(i))
        return;
    if (v < 1 || v > AxisQty)
        v = 1;
    Chart->Series[std::size_t(i - 1)].Axis = v - 1;
    Repaint();
    UpdateEditComp(this);
}

void TPMChartBase::ClearCurves()
{
    for (TChartSeries &s : Chart->Series)
        s.Clear();
    Repaint();
}

void TPMChartBase::QueueRow(double x, const TCurveValues &values, int curves)
{
    std::array<double, MaxCurves + 2> row;
    row[0] = double(FClearsCommanded.load());
    row[1] = x;
    std::copy_n(values.begin() + 1, curves, row.begin() + 2);
    RowBuffer.Add(std::span<const double>(row.data(), std::size_t(RowColumns(curves))));
}

// A row taken before a clear the curves show already went with that clear;
// a row taken after clears they do not show yet shows them first. A clear
// that no row came after shows at the end: the rows before it may still
// wait in the queue, and go when they come.
bool TPMChartBase::DrainRows()
{
    const bool drained = RowBuffer.StartRead();
    std::vector<double> row;
    while (drained && RowBuffer.Read(row)) {
        const auto clears = std::uint64_t(row[0]);
        if (clears < FClearsShown)
            continue;
        if (clears > FClearsShown) {
            ClearCurves();
            FClearsShown = clears;
        }
        const int n = std::min(CurveQty, int(row.size()) - 2);
        for (int i = 1; i <= n; ++i)
            Chart->Series[std::size_t(i - 1)].Add(row[1], row[std::size_t(i) + 1]);
    }
    if (const std::uint64_t clears = FClearsCommanded.load(); clears > FClearsShown) {
        ClearCurves();
        FClearsShown = clears;
    }
    for (int i = 1; i <= CurveQty; ++i)
        if (Chart->Series[std::size_t(i - 1)].Count() > MaxPoints)
            DropOldest(i);
    if (drained)
        Repaint();
    return drained;
}

void TPMChartBase::DropOldest(int curve)
{
    TChartSeries &s = Chart->Series[std::size_t(curve - 1)];
    if (s.Count() >= DropCount)
        s.DeleteFirst(DropCount);
    Repaint();
}

// ---- axes ------------------------------------------------------------------

void TPMChartBase::GetAxisQty(int &v)
{
    v = AxisQty;
    ApplyAxisQty();
}

void TPMChartBase::SetAxisQty(int &v)
{
    v = std::clamp(v, 1, MaxAxes);
    if (v == AxisQty)
        return;
    AxisQty = v;
    ApplyAxisQty();
    UpdateTransforms();
    UpdateEditComp(this);
}

void TPMChartBase::ApplyAxisQty()
{
    for (int k = 2; k <= MaxAxes; ++k)
        AxisAt(k)->Visible = k <= AxisQty;
    TChartClass &cls = Class();
    ShowIndexedEntries(cls.AxisRows, 2, AxisQty, cls.LoadSet, "axis");
    if (cls.AxisRows[1])
        TEEListing::Arrange(cls.AxisRows[1]->Listing);
    TextRoomChanged();
}

void TPMChartBase::UpdateTransforms()
{
    for (TChartSeries &s : Chart->Series)
        if (s.Axis >= AxisQty)
            s.Axis = 0;
    for (int k = 1; k <= MaxAxes; ++k) {
        const double range = YMax[std::size_t(k)] - YMin[std::size_t(k)];
        TChartAxis &axis = *AxisAt(k);
        axis.Scale = 1 / range;
        axis.Offset = -YMin[std::size_t(k)] / range;
    }
    Repaint();
}

// The range setters act through the state the control commands share, so
// that a range set here pushes from the range the commands before it left.
void TPMChartBase::GetYMin(int k, double &x) { x = IsYAxis(k) ? YMin[std::size_t(k)] : 0; }
void TPMChartBase::GetYMax(int k, double &x) { x = IsYAxis(k) ? YMax[std::size_t(k)] : 0; }

void TPMChartBase::SetYMin(int k, double &x)
{
    if (IsYAxis(k))
        ChangeCommanded([&](TCommanded &s) { s.PushRange(k, x, true); });
}

void TPMChartBase::SetYMax(int k, double &x)
{
    if (IsYAxis(k))
        ChangeCommanded([&](TCommanded &s) { s.PushRange(k, x, false); });
}

void TPMChartBase::SetXMin(double &x)
{
    ChangeCommanded([&](TCommanded &s) { s.PushRange(0, x, true); });
}

void TPMChartBase::SetXMax(double &x)
{
    ChangeCommanded([&](TCommanded &s) { s.PushRange(0, x, false); });
}

// The marks are counted from the extent the axis shows, never from one it
// refused.
void TPMChartBase::SetXExtent(double a, double b)
{
    if (!TChart::Mappable(a, b))
        return;
    Chart->SetExtent(a, b);
    XMarkSource.DefaultExtentMin = a;
    XMarkSource.DefaultExtentMax = b;
}

void TPMChartBase::GetSpacing(int k, int &v)
{
    v = k == 0 ? XMarkSource.IntervalCount : IsYAxis(k) ? YMarkSource[std::size_t(k)].IntervalCount : 1;
}

void TPMChartBase::SetSpacing(int k, int &v)
{
    v = std::max(1, v);
    if (k == 0 || (IsYAxis(k) && k <= AxisQty))
        ChangeCommanded([&](TCommanded &s) { s.SetSpacing(k, v); });
}

void TPMChartBase::GetDecimals(int k, int &v)
{
    v = k == 0 || IsYAxis(k) ? Decimals[std::size_t(k)] : MaxDecimals;
}

void TPMChartBase::SetDecimals(int k, int &v)
{
    if (k != 0 && !IsYAxis(k))
        return;
    v = std::clamp(v, 0, MaxDecimals);
    if (v == Decimals[std::size_t(k)])
        return;
    Decimals[std::size_t(k)] = v;
    Repaint();
    UpdateEditComp(this);
}

void TPMChartBase::GetFixDecimals(int k, bool &b)
{
    b = (k == 0 || IsYAxis(k)) && FixDecimals[std::size_t(k)];
}

void TPMChartBase::SetFixDecimals(int k, bool &b)
{
    if ((k != 0 && !IsYAxis(k)) || b == FixDecimals[std::size_t(k)])
        return;
    FixDecimals[std::size_t(k)] = b;
    Repaint();
    UpdateEditComp(this);
}

void TPMChartBase::GetAxisTitle(int k, std::string &s)
{
    const TChartAxis *a = AxisAt(k);
    s = a ? a->Title : std::string();
}

void TPMChartBase::SetAxisTitle(int k, std::string &s)
{
    if (TChartAxis *a = AxisAt(k)) {
        a->Title = CutToEditLength(s, MaxCaptionLength);
        TextRoomChanged();
        UpdateEditComp(this);
    }
}

void TPMChartBase::GetAxisTitleShown(int k, bool &b)
{
    const TChartAxis *a = AxisAt(k);
    b = a && a->TitleVisible;
}

void TPMChartBase::SetAxisTitleShown(int k, bool &b)
{
    if (TChartAxis *a = AxisAt(k)) {
        a->TitleVisible = b;
        TextRoomChanged();
        UpdateEditComp(this);
    }
}

void TPMChartBase::GetAxisLeft(int k, bool &b)
{
    b = !IsYAxis(k) || AxisAt(k)->Left;
}

void TPMChartBase::SetAxisLeft(int k, bool &b)
{
    if (!IsYAxis(k))
        return;
    AxisAt(k)->Left = b;
    Repaint();
    UpdateEditComp(this);
}

void TPMChartBase::GetAxisColor(int k, TColor &c)
{
    const TChartAxis *a = AxisAt(k);
    c = a ? a->Color : 0;
}

void TPMChartBase::SetAxisColor(int k, TColor &c)
{
    if (TChartAxis *a = AxisAt(k)) {
        a->Color = c;
        Repaint();
        UpdateEditComp(this);
    }
}

void TPMChartBase::GetScaleFont(int k, TFont &f)
{
    if (const TChartAxis *a = AxisAt(k))
        f = a->MarksFont;
}

void TPMChartBase::SetScaleFont(int k, TFont &f)
{
    if (TChartAxis *a = AxisAt(k)) {
        a->MarksFont = f;
        TextRoomChanged();
        UpdateEditComp(this);
    }
}

void TPMChartBase::GetTitleFont(int k, TFont &f)
{
    if (const TChartAxis *a = AxisAt(k))
        f = a->TitleFont;
}

void TPMChartBase::SetTitleFont(int k, TFont &f)
{
    if (TChartAxis *a = AxisAt(k)) {
        a->TitleFont = f;
        TextRoomChanged();
        UpdateEditComp(this);
    }
}

std::string TPMChartBase::FormatMark(const TFixedIntervalChartSource &source, double value, double zoomFactor) const
{
    int axis = -1;
    if (&source == &XMarkSource)
        axis = 0;
    for (int k = 1; k <= AxisQty && axis < 0; ++k)
        if (&source == &YMarkSource[std::size_t(k)])
            axis = k;
    if (axis < 0)
        return std::string();
    const int extra = std::max(0, DecimalExponent(zoomFactor));
    return FormatDecimals(FloatToStr(value), Decimals[std::size_t(axis)] + extra, FixDecimals[std::size_t(axis)]);
}

// ---- caption, colours and fonts ------------------------------------------------

void TPMChartBase::SetUnit(std::string &s)
{
    UnitText = CutToChars(s, MaxUnitLength);
    UpdateCaption();
    UpdateEditComp(this);
}

void TPMChartBase::GetControlSource(std::string &s)
{
    s = ControlElem->GetSourceText();
}

void TPMChartBase::SetControlSource(std::string &s)
{
    ControlElem->StoreSource(s);
}

void TPMChartBase::GetFont(TFont &f)
{
    GetControlFont(NameLabel, f);
}

void TPMChartBase::SetFont(TFont &f)
{
    Chart->XAxis.MarksFont = f;
    Chart->YAxes[0].MarksFont = f;
    SetControlFont(NameLabel, f);
    UpdateCaption();
    PanelResize(this);
    UpdateEditComp(this);
}

void TPMChartBase::SetCurveBackColor(TColor &c)
{
    Chart->BackColor = c;
    Repaint();
    UpdateEditComp(this);
}

// ---- control commands ----------------------------------------------------------

void TPMChartBase::TCommanded::PushRange(int k, double v, bool minimum)
{
    TAxisState &a = Axes[std::size_t(k)];
    (minimum ? PushRangeMin : PushRangeMax)(a.Min, a.Max, a.Width, v, a.LeastWidth);
    RangesChanged |= 1u << k;
}

void TPMChartBase::TCommanded::SetSpacing(int k, int count)
{
    Axes[std::size_t(k)].Spacing = count;
    SpacingsChanged |= 1u << k;
}

void TPMChartBase::ControlCommand()
{
    const int command = MatchCommand(ControlElem->GetStrValue());
    if (command >= 0)
        Command(command, ControlElem->GetValue());
}

// The delivering thread holds the hub's receive lock, which the GUI thread
// takes itself; so it only changes the shared state, under a lock of its
// own that nothing else is taken under, and leaves the chart to the GUI
// thread. Pushing one end of a range past the other depends on the range
// before, so the commands act on that state one by one, in the order they
// came: a burst gives the range its commands give one after the other, and
// the GUI thread does for it what it does for one command.
//
// A clear or a reset takes the points that came before it: the rows queued
// after it carry its count, and the GUI thread clears where the count changes.
void TPMChartBase::Command(int command, double value)
{
    ChangeCommanded([&](TCommanded &s) {
        switch (command) {
        case cmdClear: DropRowsBefore(); break;
        case cmdReset:
            RestartTime();
            DropRowsBefore();
            s.Reset = true;
            break;
        case cmdXMin: s.PushRange(0, value, true); break;
        case cmdXMax: s.PushRange(0, value, false); break;
        case cmdYMin: s.PushRange(1, value, true); break;
        case cmdYMax: s.PushRange(1, value, false); break;
        case cmdXSpacing: s.SetSpacing(0, SpacingOf(value)); break;
        case cmdYSpacing: s.SetSpacing(1, SpacingOf(value)); break;
        default: break;
        }
    });
}

// The rows still queued from before a clear or a reset would only be
// cleared away when the GUI thread gets to them; they go at once, with the
// room they take, so the rows after it have the queue a refresh would have
// left them. They go before the count moves on: a row taken after the count
// moved on is queued after they went, so no row after the command goes.
void TPMChartBase::DropRowsBefore()
{
    RowBuffer.DropWritten();
    ++FClearsCommanded;
}

template <class F>
void TPMChartBase::ChangeCommanded(F &&change)
{
    {
        std::lock_guard lock(FCommandLock);
        change(FCommanded);
    }
    if (QThread::currentThread() == thread())
        ApplyCommanded();
    else
        PostLatestAction(0);
}

void TPMChartBase::DoAction(int)
{
    ApplyCommanded();
}

// A reset puts the X axis at the X range, as a change of that range does,
// and clears the curves, which no range touches: so the reset first and the
// ranges after give what the commands gave in any order.
void TPMChartBase::ApplyCommanded()
{
    TCommanded s;
    {
        std::lock_guard lock(FCommandLock);
        s = FCommanded;
        FCommanded.RangesChanged = FCommanded.SpacingsChanged = 0;
        FCommanded.Reset = false;
    }
    if (s.Reset)
        ResetCommand();
    for (int k = 0; k <= MaxAxes; ++k) {
        const std::size_t i = std::size_t(k);
        const TAxisState &a = s.Axes[i];
        TFixedIntervalChartSource &marks = k == 0 ? XMarkSource : YMarkSource[i];
        if (s.SpacingsChanged & (1u << k)) {
            marks.IntervalCount = a.Spacing;
            if (k == 0)
                XSpacingChanged(a.Spacing);
        }
        if (!(s.RangesChanged & (1u << k)))
            continue;
        if (k == 0) {
            XMin = a.Min, XMax = a.Max, XWidth = a.Width;
            XRangeChanged();
        } else {
            YMin[i] = a.Min, YMax[i] = a.Max, YRange[i] = a.Width;
            marks.DefaultExtentMin = a.Min;
            marks.DefaultExtentMax = a.Max;
        }
    }
    if (s.RangesChanged & ~1u)
        UpdateTransforms();
    if (s.Reset || FClearsCommanded.load() != FClearsShown)
        Refresh();
    if (s.RangesChanged || s.SpacingsChanged) {
        Repaint();
        UpdateEditComp(this);
    }
}

// ---- listing blocks ----------------------------------------------------------

void TPMChartBase::BuildChartListing(TChartClass &cls, const TChartTexts &t, const TResString &title,
                                     const TResString &curveQty, const std::function<QString(int)> &curveCaption,
                                     const TOwnRows &own)
{
    namespace c = upmcontrols;
    BeginListing(cls.Listing, title);
    TEEEZeichenUAuswahl::Add(c::spmname, c::spmshow, &C::GetDenom, &C::SetDenom, &C::GetShowName, &C::SetShowName);
    TEEELinie::Add();
    if (own.BeforeCurves)
        own.BeforeCurves();
    TEEEIntFeld::Add(curveQty, &C::GetCurveQty, &C::SetCurveQty);
    AddCurveRows(cls, t, curveCaption);
    TEEELinie::Add();
    TEEEZeichenUAuswahl::Add(c::spmunit, c::spmshow, &C::GetUnit, &C::SetUnit, &C::GetShowUnit, &C::SetShowUnit);
    TEEELinie::Add();
    AddGeometryRows();
    TEEELinie::Add();
    if (own.BeforeScales)
        own.BeforeScales();
    AddScaleRows(t);
    TEEELinie::Add();
    if (own.AfterScales)
        own.AfterScales();
    AddAxisAndControlRows(cls, t);
    TEEELinie::Add();
    AddStyleRows(t);
    cls.Listing->Area->hide();
    TPropertyEditor::Arrange();
}

void TPMChartBase::AddCurveRows(TChartClass &cls, const TChartTexts &t, const std::function<QString(int)> &caption)
{
    TEESubListing *curveSub = nullptr;
    for (int i = 1; i <= MaxCurves; ++i) {
        TEEEEingColSub *row = TEEEEingColSub::Add(caption(i), AtIndex(&C::GetCurveSource), AtIndex(&C::SetCurveSource),
                                                  AtIndex(&C::GetCurveColor), AtIndex(&C::SetCurveColor));
        row->Indexed = true;
        row->SubIndex = i;
        if (i == 1)
            curveSub = SubListingOf(row->SubListing, cls.Listing, cls.Listing, [&t] {
                TEEEIndexTitel::Add(t.CurveSettings + u' ');
                TEEELinie::Add();
                TEEEEingang::Add(AtIndex(&C::GetCurveSource), AtIndex(&C::SetCurveSource));
                TEEEFarbe::Add(t.CurveColor, AtIndex(&C::GetCurveColor), AtIndex(&C::SetCurveColor));
                TEEEIntFeld::Add(t.CurveStrength, AtIndex(&C::GetCurveStrength), AtIndex(&C::SetCurveStrength));
                TEEELinie::Add();
                TEEEIntFeld::Add(t.CurveAxis, AtIndex(&C::GetCurveAxis), AtIndex(&C::SetCurveAxis));
                TEEELinie::Add();
                if (t.CurveDescr)
                    TEEEBeschreibung::Add(140, *t.CurveDescr);
            });
        row->SubListing = curveSub;
        row->setVisible(i == 1);
        cls.CurveRows[std::size_t(i)] = row;
    }
}

void TPMChartBase::AddScaleRows(const TChartTexts &t)
{
    TEEERealPaar::Add(t.XScale, QStringLiteral("Min"), QStringLiteral("Max"), &C::GetXMin, &C::SetXMin, &C::GetXMax,
                      &C::SetXMax);
    TEEERealPaar::Add(t.YScale, QStringLiteral("Min"), QStringLiteral("Max"), At(&C::GetYMin, 1),
                      At(&C::SetYMin, 1), At(&C::GetYMax, 1), At(&C::SetYMax, 1));
    TEEELinie::Add();
    TEEEIntPaar::Add(t.Spacing, t.SpacingX ? t.SpacingX->Text() : QString(),
                     t.SpacingY ? t.SpacingY->Text() : QString(), At(&C::GetSpacing, 0), At(&C::SetSpacing, 0),
                     At(&C::GetSpacing, 1), At(&C::SetSpacing, 1));
}

void TPMChartBase::AddXAxisRows(const TChartTexts &t)
{
    namespace c = upmcontrols;
    TEEETitel::Add(t.XAxisSettings);
    TEEELinie::Add();
    auto *title = TEEEZeichenUAuswahl::Add(t.AxisTitle, c::spmshow, At(&C::GetAxisTitle, 0), At(&C::SetAxisTitle, 0),
                                           At(&C::GetAxisTitleShown, 0), At(&C::SetAxisTitleShown, 0));
    LimitToCaption(title->Edit);
    TEEELinie::Add();
    TEEERealPaar::Add(t.XScale, QStringLiteral("Min"), QStringLiteral("Max"), &C::GetXMin, &C::SetXMin, &C::GetXMax,
                      &C::SetXMax);
    TEEEIntFeld::Add(t.Spacing, At(&C::GetSpacing, 0), At(&C::SetSpacing, 0));
    TEEELinie::Add();
    TEEEIntFeld::Add(t.Decimal, AtIndex(&C::GetDecimals), AtIndex(&C::SetDecimals));
    TEEEAuswahlFeld::Add(t.FixDecimal, QString(), AtIndex(&C::GetFixDecimals), AtIndex(&C::SetFixDecimals));
    TEEELinie::Add();
    TEEEFarbe::Add(t.AxisColor, At(&C::GetAxisColor, 0), At(&C::SetAxisColor, 0));
    TEEEFont::Add(t.ScaleFont, At(&C::GetScaleFont, 0), At(&C::SetScaleFont, 0));
    TEEEFont::Add(t.TitleFont, At(&C::GetTitleFont, 0), At(&C::SetTitleFont, 0));
    TEEELinie::Add();
}

void TPMChartBase::AddYAxisRows(const TChartTexts &t)
{
    namespace c = upmcontrols;
    TEEEIndexTitel::Add(t.YAxisBlank ? t.YAxisSettings + u' ' : QString(t.YAxisSettings));
    TEEELinie::Add();
    auto *title = TEEEZeichenUAuswahl::Add(t.AxisTitle, c::spmshow, AtIndex(&C::GetAxisTitle),
                                           AtIndex(&C::SetAxisTitle), AtIndex(&C::GetAxisTitleShown),
                                           AtIndex(&C::SetAxisTitleShown));
    LimitToCaption(title->Edit);
    TEEELinie::Add();
    TEEEAuswahlFeld::Add(t.Side, t.LeftSide, AtIndex(&C::GetAxisLeft), AtIndex(&C::SetAxisLeft));
    TEEERealPaar::Add(t.YScale, QStringLiteral("Min"), QStringLiteral("Max"), AtIndex(&C::GetYMin),
                      AtIndex(&C::SetYMin), AtIndex(&C::GetYMax), AtIndex(&C::SetYMax));
    TEEEIntFeld::Add(t.Spacing, AtIndex(&C::GetSpacing), AtIndex(&C::SetSpacing));
    TEEELinie::Add();
    TEEEIntFeld::Add(t.Decimal, AtIndex(&C::GetDecimals), AtIndex(&C::SetDecimals));
    TEEEAuswahlFeld::Add(t.FixDecimal, QString(), AtIndex(&C::GetFixDecimals), AtIndex(&C::SetFixDecimals));
    TEEELinie::Add();
    TEEEFarbe::Add(t.AxisColor, AtIndex(&C::GetAxisColor), AtIndex(&C::SetAxisColor));
    TEEEFont::Add(t.ScaleFont, AtIndex(&C::GetScaleFont), AtIndex(&C::SetScaleFont));
    TEEEFont::Add(t.TitleFont, AtIndex(&C::GetTitleFont), AtIndex(&C::SetTitleFont));
    TEEELinie::Add();
}

void TPMChartBase::AddAxisAndControlRows(TChartClass &cls, const TChartTexts &t)
{
    TEEListing *root = cls.Listing;
    TEEESubLister *axes = TEEESubLister::Add(t.AxisSettings);
    SubListingOf(axes->SubListing, root, root, [&] {
        TEEETitel::Add(t.AxisSettings);
        TEEELinie::Add();
        TEEESubLister *x = TEEESubLister::Add(t.XAxisSettings);
        x->Indexed = true;
        x->SubIndex = 0;
        SubListingOf(x->SubListing, root, axes->SubListing, [&t] { AddXAxisRows(t); });
        TEEELinie::Add();
        TEEEIntFeld::Add(t.AxisQty, &C::GetAxisQty, &C::SetAxisQty);
        TEESubListing *ySub = nullptr;
        for (int k = 1; k <= MaxAxes; ++k) {
            const QString blank = t.YAxisBlank ? QStringLiteral(" ") : QString();
            TEEESubLister *row = TEEESubLister::Add(t.YAxisSettings + blank + QString::number(k));
            row->Indexed = true;
            row->SubIndex = k;
            if (k == 1)
                ySub = SubListingOf(row->SubListing, root, axes->SubListing, [&t] { AddYAxisRows(t); });
            row->SubListing = ySub;
            row->setVisible(k == 1);
            cls.AxisRows[std::size_t(k)] = row;
        }
        TEEELinie::Add();
    });
    TEEELinie::Add();
    TEEESubLister *control = TEEESubLister::Add(t.Control);
    SubListingOf(control->SubListing, root, root, [&t] {
        TEEETitel::Add(t.Control);
        TEEELinie::Add();
        TEEEEingang::Add(&C::GetControlSource, &C::SetControlSource);
        TEEELinie::Add();
        TEEEBeschreibung::Add(300, t.ControlDescr);
    });
}

void TPMChartBase::AddStyleRows(const TChartTexts &t)
{
    namespace c = upmcontrols;
    TEEEFont::Add(c::spmfont, &C::GetFont, &C::SetFont);
    TEEEFarbe::Add(t.CurveBackColor, &C::GetCurveBackColor, &C::SetCurveBackColor);
    TEEEFarbe::Add(c::spmbackcol, &C::GetBckGndColor, &C::SetBckGndColor);
    AddFrameRows();
    TEEELinie::Add();
    TEEEBeschreibung::Add(t.DescrHeight, t.Descr);
    TEEELinie::Add();
}

// ---- save-set blocks -----------------------------------------------------------

// The keys of curve i and of axis k belong to the groups "curve" and
// "axis"; the count getters enable those in use before they are written.
void TPMChartBase::AddCurveKeys(TFLSet &set, const std::string &sourceStem)
{
    TFLBuilder<TPMElement, C> b(set);
    for (int i = 1; i <= MaxCurves; ++i) {
        b.String(sourceStem + std::to_string(i), &C::GetCurveSource, &C::SetCurveSource);
        b.Indexed("curve", i, i == 1);
    }
    for (int i = 1; i <= MaxCurves; ++i) {
        b.Color("curve" + std::to_string(i) + "Color", &C::GetCurveColor, &C::SetCurveColor);
        b.Indexed("curve", i, i == 1);
    }
    for (int i = 1; i <= MaxCurves; ++i) {
        b.Integer("curve" + std::to_string(i) + "Strength", &C::GetCurveStrength, &C::SetCurveStrength);
        b.Indexed("curve", i, i == 1);
    }
}

void TPMChartBase::AddCaptionKeys(TFLSet &set)
{
    TFLBuilder<TPMElement, C> b(set);
    b.String("unit", &C::GetUnit, &C::SetUnit);
    b.IntXY("position", &C::GetPosX, &C::SetPosX, &C::GetPosY, &C::SetPosY);
    b.IntXY("size", &C::GetSizeX, &C::SetSizeX, &C::GetSizeY, &C::SetSizeY);
    b.Bool("showName", &C::GetShowName, &C::SetShowName);
    b.Bool("showUnit", &C::GetShowUnit, &C::SetShowUnit);
}

void TPMChartBase::AddControlAndStyleKeys(TFLSet &set)
{
    TFLBuilder<TPMElement, C> b(set);
    b.String("controlSource", &C::GetControlSource, &C::SetControlSource);
    b.Font("font", &C::GetFont, &C::SetFont);
    b.Color("bckGndColor", &C::GetBckGndColor, &C::SetBckGndColor);
    b.Color("curveBackColor", &C::GetCurveBackColor, &C::SetCurveBackColor);
    b.Color("frameColor", &C::GetFrameColor, &C::SetFrameColor);
    b.Integer("framewidth", &C::GetFrameWidth, &C::SetFrameWidth);
    b.String("xAxisTitle", &C::GetAxisTitle, &C::SetAxisTitle);
    b.Bool("showXAchsLabel", &C::GetAxisTitleShown, &C::SetAxisTitleShown);
}

void TPMChartBase::AddXRangeKeys(TFLSet &set, const std::string &minKey, const std::string &maxKey)
{
    TFLBuilder<TPMElement, C> b(set);
    b.Real(minKey, &C::GetXMin, &C::SetXMin);
    b.Real(maxKey, &C::GetXMax, &C::SetXMax);
    b.Integer("spacingX", &C::GetSpacing, &C::SetSpacing);
    b.Integer("axisXDecimal", &C::GetDecimals, &C::SetDecimals);
    b.Bool("axisXFixDecimal", &C::GetFixDecimals, &C::SetFixDecimals);
}

void TPMChartBase::AddAxisKeys(TFLSet &set)
{
    TFLBuilder<TPMElement, C> b(set);
    b.Color("xAxisColor", &C::GetAxisColor, &C::SetAxisColor);
    b.Font("xAxisLabelFont", &C::GetScaleFont, &C::SetScaleFont);
    b.Font("xAxisTitleFont", &C::GetTitleFont, &C::SetTitleFont);
    b.Integer("axisQty", &C::GetAxisQty, &C::SetAxisQty);
    for (int k = 1; k <= MaxAxes; ++k) {
        const std::string stem = "axis" + std::to_string(k);
        const std::size_t first = set.Entries().size();
        b.String(stem + "Titel", &C::GetAxisTitle, &C::SetAxisTitle);
        b.Bool(stem + "ShowLabel", &C::GetAxisTitleShown, &C::SetAxisTitleShown);
        b.Bool(stem + "Left", &C::GetAxisLeft, &C::SetAxisLeft);
        b.Real(stem + "YMin", &C::GetYMin, &C::SetYMin);
        b.Real(stem + "YMax", &C::GetYMax, &C::SetYMax);
        b.Integer(stem + "YSpacing", &C::GetSpacing, &C::SetSpacing);
        b.Integer(stem + "Decimal", &C::GetDecimals, &C::SetDecimals);
        b.Bool(stem + "FixDecimal", &C::GetFixDecimals, &C::SetFixDecimals);
        b.Color(stem + "color", &C::GetAxisColor, &C::SetAxisColor);
        b.Font(stem + "ScaleFont", &C::GetScaleFont, &C::SetScaleFont);
        b.Font(stem + "TitelFont", &C::GetTitleFont, &C::SetTitleFont);
        for (std::size_t e = first; e < set.Entries().size(); ++e) {
            TFLEintrag &entry = *set.Entries()[e];
            entry.Group = "axis";
            entry.Index = k;
            entry.Enabled = k == 1;
        }
    }
    for (int i = 1; i <= MaxCurves; ++i) {
        b.Integer("curve" + std::to_string(i) + "axis", &C::GetCurveAxis, &C::SetCurveAxis);
        b.Indexed("curve", i, i == 1);
    }
}
