/*
 * Draws an analog scale with a needle for an incoming value and a draggable knob for an outgoing
 * one, and lays out the instrument that holds it with its caption lines and scale labels.
 * TAnalogDisp paints ticks, needle and knob into a picture of just the part being repainted, and
 * turns left-button drags into snapped positions that go to its owner through TAnalogDispOwner.
 * TPMAnalogDisp owns that widget, a second element for the output side, and the labels. Layout
 * runs in a fixed order: UpdateLabels sets the label heights, PanelResize places the header, scale
 * and scale labels from them, and KeepGraphSize resizes the instrument so the scale keeps its
 * size. BuildListing and BuildLoadSet register the property rows and the file fields once, as
 * statics shared by every instance.
 */
#include "uPMAnalogDisp.h"

#include "uConvert.h"
#include "uEditMode.h"
#include "uPropertyEditor.h"
#include "uShape.h"
#include "uTerminal.h"

#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <utility>
#include <vector>

namespace {

// Halves go to the even neighbour, so 2.5 pixels give 2 and 3.5 give 4. NaN
// gives 0 and values beyond the int range its nearer end, since converting
// either to an int is undefined.
int RoundEven(double v)
{
    if (std::isnan(v))
        return 0;
    // Clamping the rounded double before the cast keeps it inside int, so 3e9 becomes the int
    // maximum instead of undefined behaviour.
    constexpr double Lo = std::numeric_limits<int>::min(), Hi = std::numeric_limits<int>::max();
    return int(std::clamp(std::nearbyint(v), Lo, Hi));
}

// A stored position: NaN stands at the start, anything beyond at the nearer end.
double ClampPos(double p)
{
    return std::isnan(p) ? 0.0 : std::clamp(p, 0.0, 1.0);
}

// A pen width the scale can draw; NaN draws as the thinnest.
double ClampThickness(double x)
{
    return std::isnan(x) ? 0.0 : std::clamp(x, 0.0, TPMAnalogDisp::MaxThickness);
}

void SetPen(QPainter &p, TColor c, double width)
{
    QPen pen(ToQColor(c));
    // A pen is at least one pixel wide: a width of 0.3 rounds to 0 and is drawn with 1, while 2.5
    // gives 2 and 3.5 gives 4.
    pen.setWidth(std::max(1, RoundEven(width)));
    // A square cap reaches half the pen width past each end point, so wide ticks cover their full
    // length across the scale.
    pen.setCapStyle(Qt::SquareCap);
    p.setPen(pen);
}

} // namespace

TAnalogDisp::TAnalogDisp(QWidget *parent) : QWidget(parent) {}

void TAnalogDisp::SetNeedlePos(double p)
{
    // The comparison comes before clamping, so a value that clamps to the stored one still
    // repaints; NaN never compares equal, so it always goes on and is stored as 0.
    if (p == FNeedlePos)
        return;
    FNeedlePos = ClampPos(p);
    update();
}

void TAnalogDisp::SetSliderPos(double p)
{
    if (p == FSliderPos)
        return;
    FSliderPos = ClampPos(p);
    update();
}

// A horizontal scale takes its ends from its own width, as the instrument
// lays it out; a vertical one from the fields the instrument set.
int TAnalogDisp::PosPixel(double p) const
{
    // Upright, position 0 is at the bottom (ScaleEnd) and 1 at the top: with ScaleStart 10 and
    // ScaleEnd 70, position 0.5 lands at 70 - 30 = 40.
    if (Vertical)
        return ScaleEnd - RoundEven((ScaleEnd - ScaleStart) * p);
    // With a width of 200 the ends are 25 and 175, and 0.25 gives 25 + RoundEven(37.5) = 25 + 38 =
    // 63.
    const int l = width() / 8, r = 7 * width() / 8;
    return l + RoundEven((r - l) * p);
}

std::vector<int> TAnalogDisp::MainTicks() const
{
    const int start = Vertical ? ScaleStart : width() / 8;
    const int end = Vertical ? ScaleEnd : 7 * width() / 8;
    std::vector<int> ticks;
    // Spacing divisions give Spacing + 1 ticks with integer steps, so the end is pushed
    // separately: 25 to 175 with Spacing 4 gives 25, 62, 100, 137, 175. Spacing 0 leaves only the
    // end tick.
    for (int i = 0; i < Spacing; ++i)
        ticks.push_back(start + ((end - start) * i) / Spacing);
    ticks.push_back(end);
    return ticks;
}

std::vector<int> TAnalogDisp::FineTicks() const
{
    const int span = Vertical ? ScaleEnd - ScaleStart : 7 * width() / 8 - width() / 8;
    std::vector<int> ticks;
    const std::vector<int> main = MainTicks();
    // Each division gets Subspacing - 1 fine ticks, offset from its main tick: a span of 150 with
    // Spacing 4 and Subspacing 5 gives offsets 7, 15, 22 and 30. A Subspacing of 0 or 1, or a
    // Spacing of 0, adds none and never divides.
    for (int i = 0; i < Spacing; ++i)
        for (int j = 1; j < Subspacing; ++j)
            ticks.push_back(main[i] + ((span * j) / Spacing) / Subspacing);
    return ticks;
}

// Like the canvas the drawing was laid out for, a line leaves out its end point.
void TAnalogDisp::Across(QPainter &p, int a, int b1, int b2) const
{
    // The line runs across the scale at a along the axis, from b1 towards b2. Equal ends draw
    // nothing, and otherwise the end stops one pixel short of b2, so (a, 4, 36) covers 4 to 35.
    if (b1 == b2)
        return;
    const int last = b2 > b1 ? b2 - 1 : b2 + 1;
    if (Vertical)
        p.drawLine(b1, a, last, a);
    else
        p.drawLine(a, b1, a, last);
}

void TAnalogDisp::PaintTicks(QPainter &p) const
{
    // c is the extent across the scale. Main ticks span 4 to c - 4 and fine ticks 6 to c - 6, so
    // fine ticks are two pixels shorter at each end.
    const int c = Vertical ? width() : height();
    const std::vector<int> main = MainTicks();
    SetPen(p, ScaleColor, Thickness);
    for (int a : main)
        Across(p, a, 4, c - 4);
    SetPen(p, ScaleColor, SubThickness);
    for (int a : FineTicks())
        Across(p, a, 6, c - 6);
}

// The needle without its middle line, whose colour blends with what lies under it.
void TAnalogDisp::PaintNeedleSides(QPainter &p) const
{
    const int c = Vertical ? width() : height();
    const int a = NeedlePixel();
    SetPen(p, NeedleColor, 1);
    // The side lines stand n pixels to each side of the middle: Thickness 0 or 1 gives n = 1, and
    // Thickness 2 or 3 gives 2. They run the full width, while the middle line is drawn here only
    // in the end stretches 0 to 3 and c - 3 to the edge.
    const int n = (RoundEven(Thickness) + 2) / 2;
    for (int k = n; k >= 1; --k)
        Across(p, a - k, 0, c);
    for (int k = 1; k <= n; ++k)
        Across(p, a + k, 0, c);
    Across(p, a, 0, 4);
    Across(p, a, c, c - 4);
}

void TAnalogDisp::PaintNeedle(QPainter &p) const
{
    PaintNeedleSides(p);
    const int c = Vertical ? width() : height();
    const int a = NeedlePixel();
    const QPoint middle = Vertical ? QPoint(c / 2, a) : QPoint(a, c / 2);
    // What lies under the needle's middle, which the part painted may not hold.
    TColor below = ScaleBckGndColor;
    // The middle pixel is drawn again on its own, with ticks and side lines, so the blend reads
    // the same colour whichever part of the widget is being painted. A middle outside the widget
    // falls back to the scale background.
    if (rect().contains(middle)) {
        QImage under = PartPicture(QRect(middle, QSize(1, 1)), ToQColor(ScaleBckGndColor));
        QPainter scale;
        BeginOnPart(scale, under);
        PaintTicks(scale);
        PaintNeedleSides(scale);
        scale.end();
        below = FromQColor(under.pixelColor(0, 0));
    }
    // The blended line fills 4 to c - 4. Together with the ends drawn by PaintNeedleSides it
    // completes the middle line across the whole scale.
    SetPen(p, BlendColor(NeedleColor, below, 0.4), 1);
    Across(p, a, 4, c - 3);
}

void TAnalogDisp::PaintKnob(QPainter &p) const
{
    const int c = Vertical ? width() : height();
    const int a = KnobPixel();
    // Nine one-pixel lines from a - 4 to a + 4 build the knob; index k + 4 maps the offsets -4..4
    // onto the nine shades.
    const TColor shades[] = {0xC3C3C3, 0xB4B4B4, 0xA4A4A4, 0xA4A4A4, 0xA4A4A4,
                             0xA4A4A4, 0xA4A4A4, 0x8C8C8C, 0x818181};
    for (int k = -4; k <= 4; ++k) {
        SetPen(p, shades[k + 4], 1);
        Across(p, a + k, 1, c - 1);
    }
    // A middle line and two points near its ends are drawn over the shaded band.
    SetPen(p, 0x606060, 1);
    Across(p, a, 4, c - 4);
    SetPen(p, 0x8C8C8C, 1);
    p.drawPoint(Vertical ? QPoint(3, a) : QPoint(a, 3));
    p.drawPoint(Vertical ? QPoint(c - 4, a) : QPoint(a, c - 4));
}

void TAnalogDisp::Draw(QImage &bitmap) const
{
    Draw(bitmap, rect());
}

void TAnalogDisp::Draw(QImage &bitmap, const QRect &part) const
{
    // The picture covers only the part, filled with the scale background; paintEvent draws it at
    // its offset. The knob is drawn after the needle, so in ModeInOut it covers the needle.
    bitmap = PartPicture(part, ToQColor(ScaleBckGndColor));
    QPainter p;
    BeginOnPart(p, bitmap);
    PaintTicks(p);
    if (Mode == ModeIn || Mode == ModeInOut)
        PaintNeedle(p);
    if (Mode == ModeOut || Mode == ModeInOut)
        PaintKnob(p);
}

void TAnalogDisp::paintEvent(QPaintEvent *event)
{
    // Where the picture cuts a wide line, Qt may round its edge otherwise:
    // the lines that reach into the part painted lie whole in the picture.
    const int reach = std::max(RoundEven(Thickness), RoundEven(SubThickness)) + 1;
    QImage bitmap;
    Draw(bitmap, PaintedPart(this, event).adjusted(-reach, -reach, reach, reach) & rect());
    QPainter(this).drawImage(bitmap.offset(), bitmap);
}

TAnalogDispOwner *TAnalogDisp::Owner() const
{
    // Null when the parent is not a TAnalogDispOwner; every owner call below is then skipped.
    return dynamic_cast<TAnalogDispOwner *>(parentWidget());
}

// Snapped to SlideSteps; with 0 steps every position becomes 0/0, stored as 0.
// A scale without length (narrower than 2 pixels) puts the pointer at its start
// at 0/0 too: that is the start.
double TAnalogDisp::SnappedPos(QPointF at) const
{
    const double span = ScaleEnd - ScaleStart;
    // Upright positions are measured upward from ScaleEnd. With ScaleStart 25, ScaleEnd 175 and
    // SlideSteps 10, x = 90 gives 65/150 = 0.433, which becomes 4 steps, so 0.4.
    double p = Vertical ? (ScaleEnd - at.y()) / span : (at.x() - ScaleStart) / span;
    p = std::isnan(p) ? 0.0 : std::clamp(p, 0.0, 1.0);
    return double(RoundEven(p * SlideSteps)) / SlideSteps;
}

// Only the band across the scale counts: along the axis the knob stops at the ends.
bool TAnalogDisp::Outside(QPointF at) const
{
    return Vertical ? at.x() < 0 || at.x() > width() : at.y() < 0 || at.y() > height();
}

void TAnalogDisp::KnobBack()
{
    // The knob returns to the position of the value last sent, which cancels the drag's effect on
    // the knob.
    if (TAnalogDispOwner *owner = Owner())
        SetSliderPos(owner->ValueToPos(owner->LastSentValue()));
}

void TAnalogDisp::ShowKnobValue()
{
    if (TAnalogDispOwner *owner = Owner())
        owner->ShowKnobValue(owner->PosToValue(FSliderPos));
}

void TAnalogDisp::mousePressEvent(QMouseEvent *event)
{
    if (Mode == ModeIn)
        return;
    // Any other button clears Dragging, so a drag in progress ends without sending a value.
    Dragging = event->button() == Qt::LeftButton;
    if (!Dragging)
        return;
    SetSliderPos(SnappedPos(event->position()));
    ShowKnobValue();
}

void TAnalogDisp::mouseMoveEvent(QMouseEvent *event)
{
    if (Mode == ModeIn || !Dragging)
        return;
    // Leaving the band shows the knob back at its last sent value while the drag goes on; coming
    // back into the band moves it again.
    if (Outside(event->position()))
        KnobBack();
    else
        SetSliderPos(SnappedPos(event->position()));
    ShowKnobValue();
}

// The value goes out only here, once per drag.
void TAnalogDisp::mouseReleaseEvent(QMouseEvent *event)
{
    if (Mode == ModeIn || !Dragging)
        return;
    Dragging = false;
    if (Outside(event->position())) {
        KnobBack();
    } else {
        SetSliderPos(SnappedPos(event->position()));
        if (TAnalogDispOwner *owner = Owner())
            owner->SendValue(FSliderPos);
    }
    ShowKnobValue();
}

namespace upmanalogdisp {
// Each text pairs a resource key with a default, used by the property rows in BuildListing and the
// instrument's description.
const TResString sanatitel("upmanalogdisp.sanatitel", "Analoganzeige/-schieber");
const TResString sananumval("upmanalogdisp.sananumval", "Numerischen Wert");
const TResString sanashowmarks("upmanalogdisp.sanashowmarks", "Skalenbeschriftung");
const TResString sanadecimal("upmanalogdisp.sanadecimal", "Nachkommastellen");
const TResString sanafixeddecim("upmanalogdisp.sanafixeddecim", "Feste Kommastellen");
const TResString sanalimits("upmanalogdisp.sanalimits", "Skalenbereich");
const TResString sanaspacing("upmanalogdisp.sanaspacing", "Teilung");
const TResString sanasubspacing("upmanalogdisp.sanasubspacing", "Feinteilung");
const TResString sanastaerke("upmanalogdisp.sanastaerke", "Skalenstärke");
const TResString sanafein("upmanalogdisp.sanafein", "Fein");
const TResString sanaslidersteps("upmanalogdisp.sanaslidersteps", "Schritte Schieber");
const TResString sanazeigercol("upmanalogdisp.sanazeigercol", "Zeigerfarbe");
const TResString sanaskalencol("upmanalogdisp.sanaskalencol", "Skalenfarbe");
const TResString sanascalebackcol("upmanalogdisp.sanascalebackcol", "Skalenhintergrund");
const TResString sanadescr("upmanalogdisp.sanadescr",
    "Zeigt Zahlenwert, der sich aus der in Eingang definierten Berechnungsvorschrift bestimmt, auf einer "
    "Analogskala an (Modus Eingang). Alternativ kann das Instrument als Schieberegler konfiguriert werden "
    "(Modus Augang) oder beides gemischt (Modus Ein- und Ausgang). Eingangswerte müssen als Zahlenwert "
    "(\"F\") formatiert sein. \n"
    "Bsp: Eingang \"#5\" führt mit Befehl \"#5F12;\" zur Darstellung des Wertes \"12\" auf der Skala.");
} // namespace upmanalogdisp

namespace {

QLabel *CreateLineLabel(QWidget *parent, Qt::Alignment align, const QString &text)
{
    QLabel *label = CreatePlainLabel(parent, align | Qt::AlignVCenter);
    // A caption label starts at the full inner size with an 8-pixel margin and hidden;
    // UpdateLabels and PlaceCaptionLines later set its real height, place and width.
    label->setGeometry(8, 8, parent->width() - 16, parent->height() - 16);
    label->setText(text);
    label->hide();
    return label;
}

// A scale label is exactly as large as its text.
void SetLabelText(QLabel *label, const QString &text)
{
    label->setText(text);
    // PlaceScaleLabel centres a label by its own width and height, so the box has to match the
    // text.
    label->resize(GetTextWidth(text, label->font()), GetTextHeight(label->font()));
}

} // namespace

TEEListing *TPMAnalogDisp::Listing = nullptr;
TFLSet *TPMAnalogDisp::LoadSet = nullptr;
QPointer<TEEEintrag> TPMAnalogDisp::NameRow, TPMAnalogDisp::OutNameRow, TPMAnalogDisp::InputRow,
    TPMAnalogDisp::OutputRow, TPMAnalogDisp::SlideStepsRow;

TPMAnalogDisp::TPMAnalogDisp(QWidget *owner) : TPMAnimElement(owner)
{
    ElementType = TypeCode;
    SetTypeName("PMAnalogDisp");
    IOMode = IOModeInput;
    PMFileLoadSet = LoadSet;
    resize(200, 40);
    Frame()->SetBrushColor(0xF0F0F0);
    // The second element carries the output side: its own name, target and value. It is attached
    // to this instrument and not refreshed cyclically.
    OutElement = new TPMElement(this);
    OutElement->Attached = true;
    OutElement->CyclicRefresh = false;
    OutElement->IOMode = IOModeOutput;
    OutElement->SetTypeName("PMAnalogOut");
    Graph = new TAnalogDisp(this);
    Graph->SetNeedlePos(0);
    NameLabel = CreateLineLabel(this, Qt::AlignLeft, QString());
    OutNameLabel = CreateLineLabel(this, Qt::AlignLeft, QString());
    ValueLabel = CreateLineLabel(this, Qt::AlignRight, QStringLiteral("0"));
    OutValueLabel = CreateLineLabel(this, Qt::AlignRight, QStringLiteral("0"));
    // Scale label 0 exists before the first layout and is never deleted by CreateScaleLabels.
    // PanelResize does nothing while Graph is null or this list is empty.
    ScaleLabels.push_back(CreatePlainLabel(this, Qt::AlignLeft | Qt::AlignTop));
    ScaleLabels[0]->hide();
    StoreValue(0);
    SetValueIsNumeric(true);
    UpdateEditComp(this);
    CyclicRefresh = true;
    CreateScaleLabels();
    UpdateLabels();
    PanelResize(this);
}

TPMAnalogDisp::~TPMAnalogDisp()
{
    delete OutElement;
}

void TPMAnalogDisp::Refresh()
{
    TPMElement::Refresh();
    // A value that is not numeric leaves the needle where it was.
    if (IsValueNumeric())
        Graph->SetNeedlePos(ValueToPos(GetValue()));
    if (ShowNumeric)
        UpdateValueText();
}

// The display has no initial value: the value reset always goes to 0.
void TPMAnalogDisp::Reset()
{
    // The value is reset to 0 and marked numeric, so Refresh puts the needle at the position of 0
    // in the scale range.
    StoreValue(0);
    SetValueIsNumeric(true);
    Refresh();
}

void TPMAnalogDisp::UpdateCaption()
{
    UpdateLabels();
    PanelResize(this);
}

std::string TPMAnalogDisp::NumberText(double v) const
{
    return FormatDecimals(FloatToStr(v), Decimal, FixedDecimal);
}

QString TPMAnalogDisp::WithUnit(const std::string &number) const
{
    return TCaption().Own(number).Outside(ShowUnit ? UnitText : std::string()).Text();
}

void TPMAnalogDisp::UpdateValueText()
{
    // In ModeOut the instrument has no input line, so no value label is filled.
    if (ShowNumeric && Graph->Mode != TAnalogDisp::ModeOut) {
        SetWholeText(ValueLabel, WithUnit(NumberText(GetValue())));
        PlaceCaptionLines();
    }
}

void TPMAnalogDisp::UpdateOutValueText()
{
    if (ShowNumeric && Graph->Mode != TAnalogDisp::ModeIn)
        ShowKnobValue(OutElement->GetValue());
}

void TPMAnalogDisp::ShowKnobValue(double value)
{
    if (ShowNumeric) {
        SetWholeText(OutValueLabel, WithUnit(NumberText(value)));
        PlaceCaptionLines();
    }
}

// The unit follows the number when numbers are shown, the name otherwise.
void TPMAnalogDisp::AddUnitCaption(TCaption &caption) const
{
    // "Temp" with unit "°C" and no number reads "Temp in °C"; with a number the unit follows the
    // number through WithUnit instead.
    if (ShowUnit && !UnitText.empty() && !ShowNumeric)
        caption.Own(" in ").Outside(UnitText);
}

void TPMAnalogDisp::UpdateNameCaptions()
{
    if (Graph->Mode != TAnalogDisp::ModeOut) {
        TCaption s;
        if (ShowName)
            s.Outside(GetDenomText());
        AddUnitCaption(s);
        if (ShowSource)
            s.Own("=").Outside(GetSourceText());
        // A trailing "=" leads into the value label, which stands to the right of the name label.
        if (ShowNumeric && (ShowName || ShowSource))
            s.Own("=");
        SetWholeText(NameLabel, s.Text());
    }
    if (Graph->Mode != TAnalogDisp::ModeIn) {
        TCaption s;
        if (ShowOutName)
            s.Outside(OutElement->GetDenomText());
        AddUnitCaption(s);
        if (ShowOutSource)
            s.Own("->").Outside(OutElement->GetSourceText());
        if (ShowNumeric && (ShowOutName || ShowOutSource))
            s.Own("=");
        SetWholeText(OutNameLabel, s.Text());
    }
}

void TPMAnalogDisp::UpdateLabels()
{
    UpdateValueText();
    UpdateOutValueText();
    UpdateNameCaptions();
    const int h = GetTextHeight(NameLabel->font());
    const int mode = Graph->Mode;
    // A line that shows nothing gets height 0, which later hides it. In ModeInOut the unit alone
    // does not give the output line height (c), but in ModeOut it does (b).
    const bool a = ShowName || ShowUnit || ShowSource || ShowNumeric;
    const bool b = ShowOutName || ShowUnit || ShowOutSource || ShowNumeric;
    const bool c = ShowOutName || ShowOutSource || ShowNumeric;
    const bool nameShown = mode != TAnalogDisp::ModeOut && a;
    const bool outNameShown = (mode == TAnalogDisp::ModeOut && b) || (mode == TAnalogDisp::ModeInOut && c);
    NameLabel->resize(NameLabel->width(), nameShown ? h : 0);
    OutNameLabel->resize(OutNameLabel->width(), outNameShown ? h : 0);
    ValueLabel->resize(ValueLabel->width(), h);
    OutValueLabel->resize(OutValueLabel->width(), h);
    // HeaderHeight is the sum of both caption heights; with 0 there is no header, and
    // LabelRowHeight is 0 when scale labels are off.
    HeaderHeight = NameLabel->height() + OutNameLabel->height();
    LabelRowHeight = ScaleLabeling ? GetTextHeight(ScaleLabels[0]->font()) : 0;
}

// The caption lines give way where they are too high for the instrument. The scale
// labels give way before the scale does, and never reach over the frame: a level
// scale's row shows only where the scale keeps what it needs beside it, an upright
// scale's column narrows, its labels showing the overflow mark, and shows only
// where the scale is as tall as a label.
void TPMAnalogDisp::PanelResize(QObject *)
{
    if (!Graph || ScaleLabels.empty())
        return;
    const int f = FrameWidth(), w = width(), h = height();
    // The header shows only when it fits between the frames with its 3-pixel top gap: with f 1, h
    // 40 and HeaderHeight 30, 34 <= 39 holds.
    HeaderShown = HeaderHeight > 0 && f + 3 + HeaderHeight <= h - f;
    ShowCaptionLines();
    PlaceCaptionLines();
    const int top = HeaderShown ? f + HeaderHeight + 5 : f;
    if (!Graph->Vertical) {
        const int gw = std::max(0, w - 2 * f), across = std::max(0, h - top - f);
        Graph->setGeometry(f, top, gw, Graph->height());
        // The scale ends are set before LabelScale, because PlaceScaleLabel places labels from
        // them.
        Graph->ScaleStart = gw / 8;
        Graph->ScaleEnd = 7 * gw / 8;
        // The label row shows only when LabelRoom for the height across, keeping
        // MinScaleThickness, is at least a row high.
        MarksShown = ScaleLabeling && LabelRoom(across, MinScaleThickness) >= LabelRowHeight;
        LabelScale();
        // MarkWidth reads which labels LabelScale left visible, so it has to follow it.
        MeasureMarkWidth();
        // The scale gives up the label row's height only when the row shows.
        Graph->resize(gw, across - (MarksShown ? LabelRowHeight : 0));
        LabelRowTop = Graph->y() + Graph->height();
        for (QLabel *label : ScaleLabels)
            label->move(label->x(), LabelRowTop);
    } else {
        const int gh = std::max(0, h - top - f);
        Graph->setGeometry(f, top, Graph->width(), gh);
        Graph->ScaleStart = gh / 8;
        Graph->ScaleEnd = 7 * gh / 8;
        MarksShown = ScaleLabeling && gh >= LabelRowHeight;
        LabelScale();
        MeasureMarkWidth();
        // When upright, the scale narrows by the widest label plus a 5-pixel gap, and the label
        // column starts 2 pixels after the scale.
        Graph->resize(std::max(0, w - 2 * f - (MarksShown && MarkWidth > 0 ? MarkWidth + 5 : 0)), gh);
        LabelColumnLeft = f + Graph->width() + 2;
        for (QLabel *label : ScaleLabels)
            label->move(LabelColumnLeft, label->y());
    }
    Graph->update();
}

// The caption lines UpdateLabels chose, where they fit inside the frame.
void TPMAnalogDisp::ShowCaptionLines()
{
    const int mode = Graph->Mode;
    // A line UpdateLabels gave height 0 stays hidden, and all lines hide when the header does not
    // fit.
    NameLabel->setVisible(HeaderShown && NameLabel->height() > 0);
    OutNameLabel->setVisible(HeaderShown && OutNameLabel->height() > 0);
    ValueLabel->setVisible(HeaderShown && mode != TAnalogDisp::ModeOut && ShowNumeric);
    OutValueLabel->setVisible(HeaderShown && mode != TAnalogDisp::ModeIn && ShowNumeric);
}

// A caption line starts 5 pixels inside the frame; its number ends 5 pixels inside
// the frame on the right, and a name without a number may reach the frame.
void TPMAnalogDisp::PlaceCaptionLines()
{
    const int f = FrameWidth(), w = width();
    const QString unit = QString::fromStdString(ShowUnit ? UnitText : std::string());
    auto placeLine = [&](QLabel *name, QLabel *value, int top) {
        // The fit measures the texts in height in the labels' boxes: they take their line first.
        name->move(f + 5, top);
        value->move(value->x(), top);
        // The name may use the inner width less a 5-pixel margin, or 10 when a value follows: with
        // w 200 and f 1, a shown value gives 188.
        const int room = w - 2 * f - (value->isHidden() ? 5 : 10);
        name->resize(FitCaptionedNumber(name, value, std::max(0, room), unit), name->height());
        const int left = name->x() + name->width();
        // The value runs from the name's right edge to 5 pixels inside the right frame.
        value->setGeometry(left, top, std::max(0, w - left - 5 - f), value->height());
    };
    placeLine(NameLabel, ValueLabel, f + 3);
    // The output line starts under the input line; a hidden input line of height 0 leaves both at
    // the same top.
    placeLine(OutNameLabel, OutValueLabel, NameLabel->y() + NameLabel->height());
    // Caption lines that gave way, in height or a name whole in width, show whole as
    // the scale's tooltip.
    QStringList lines;
    bool gaveWay = !HeaderShown;
    for (const auto &[name, value] : {std::pair(NameLabel, ValueLabel), std::pair(OutNameLabel, OutValueLabel)})
        if (name->height() > 0) {
            // Each line with height contributes its whole name text, with its value text when
            // numbers are shown.
            lines << FullText(name) + (ShowNumeric ? FullText(value) : QString());
            gaveWay = gaveWay || GaveWayWhole(name);
        }
    const QString captions = TipLines(lines);
    TipWhenCut(Graph, gaveWay ? QString() : captions, captions);
}

void TPMAnalogDisp::CreateScaleLabels()
{
    for (std::size_t i = 1; i < ScaleLabels.size(); ++i)
        delete ScaleLabels[i];
    ScaleLabels.resize(1);
    ScaleLabels[0]->setFont(NameLabel->font());
    SetTextColor(ScaleLabels[0], TextColor(NameLabel));
    // There is one label per main tick, Spacing + 1 in all. Label 0 is reused, and the rest are
    // deleted and made anew with the current font and text colour of NameLabel.
    const int count = std::max(1, Graph->Spacing + 1);
    for (int i = 1; i < count; ++i) {
        QLabel *label = CreatePlainLabel(this, Qt::AlignLeft | Qt::AlignTop);
        label->setFont(NameLabel->font());
        SetTextColor(label, TextColor(NameLabel));
        label->move(0, LabelRowTop);
        label->hide();
        ScaleLabels.push_back(label);
    }
}

// The value of the i-th mark, from the range rather than by adding the step
// i times, whose rounding errors grow: -1..1 in 20 steps read -1.38E-16 and
// 0.09 where 0 and 0.1 belong.
double TPMAnalogDisp::ScaleMarkValue(int i) const
{
    const double span = MaxScale - MinScale;
    // A span of 2 treats any value within 2e-12 of zero as exactly 0.
    const double v = MinScale + span * i / Graph->Spacing;
    return std::fabs(v) <= std::fabs(span) * 1e-12 ? 0.0 : v;
}

// A label stands centred on its mark, moved inward where it would run past the
// scale's side of the frame (or, upright, past the scale's ends); a number wider
// than the frame leaves room for shows the overflow mark, for a number cut at the
// frame reads as another one ("20" for 200).
int TPMAnalogDisp::PlaceScaleLabel(int i)
{
    QLabel *label = ScaleLabels[std::size_t(i)];
    const bool upright = Graph->Vertical;
    const int f = FrameWidth();
    const int room = upright ? LabelRoom(width() - 2 * f - 5, MinScaleThickness) : width() - 2 * f;
    // Label 0 takes MinScale as it stands.
    const double value = i == 0 ? MinScale : ScaleMarkValue(i);
    SetLabelText(label, FittedNumber(QString::fromStdString(NumberText(value)), label->font(), room));
    // With ScaleStart 25, ScaleEnd 175 and Spacing 4, label 1 sits 37 pixels along the scale.
    const int offset = (i * (Graph->ScaleEnd - Graph->ScaleStart)) / std::max(1, Graph->Spacing);
    if (upright) {
        const int h = label->height(), top = Graph->y(), bottom = top + Graph->height();
        // Upright, offsets count up from ScaleEnd, and the label is held between the scale's top
        // and its bottom less the label height.
        const int y = std::max(top, std::min(top + Graph->ScaleEnd - offset - h / 2, bottom - h));
        label->move(label->x(), y);
        return y + h / 2;
    }
    const int w = label->width();
    // Level, the label is held between the left frame and the right frame less its width; the
    // returned value is the centre after that shift.
    const int x = std::max(f, std::min(f + Graph->ScaleStart + offset - w / 2, width() - f - w));
    label->move(x, label->y());
    return x + w / 2;
}

// Labels that would crowd the one before them are left out; once a label besides
// the first is shown, the one at the scale's end is shown in place of the last
// that fitted, so both ends of the range are named.
void TPMAnalogDisp::LabelScale()
{
    if (ScaleLabels.empty())
        return;
    for (QLabel *label : ScaleLabels)
        label->hide();
    const bool upright = Graph->Vertical;
    auto size = [&](int i) {
        const QLabel *label = ScaleLabels[std::size_t(i)];
        return upright ? label->height() : label->width();
    };
    struct TShown {
        int Index, Centre;
    };
    auto apart = [&](const TShown &a, const TShown &b) {
        // Labels are apart when their centres are further than half their summed sizes, plus a
        // 10-pixel gap when level: widths 20 and 30 need more than 30 pixels.
        return (size(a.Index) + size(b.Index) + (upright ? 0 : 10)) / 2 < std::abs(b.Centre - a.Centre);
    };
    std::vector<TShown> shown{{0, PlaceScaleLabel(0)}};
    const int last = int(ScaleLabels.size()) - 1;
    for (int i = 1; i <= last; ++i) {
        const TShown next{i, PlaceScaleLabel(i)};
        // Each label is measured against the last one kept, not against its neighbour, so a run of
        // crowded labels keeps every second or third.
        if (apart(shown.back(), next))
            shown.push_back(next);
    }
    if (shown.size() > 1 && shown.back().Index != last) {
        const TShown end{last, PlaceScaleLabel(last)};
        // The end label replaces the last kept one, and more kept labels are dropped from the back
        // until it fits. Kept 0, 2, 3 with 4 too close to 3 become 0, 2, 4. Label 0 is never
        // dropped, and if the end still crowds it, the choice stays as it was.
        std::vector<TShown> withEnd(shown.begin(), shown.end() - 1);
        while (withEnd.size() > 1 && !apart(withEnd.back(), end))
            withEnd.pop_back();
        if (apart(withEnd.back(), end)) {
            withEnd.push_back(end);
            shown = std::move(withEnd);
        }
    }
    for (const TShown &s : shown) {
        QLabel *label = ScaleLabels[std::size_t(s.Index)];
        // Labels are placed even when MarksShown is off, so turning the row on needs only another
        // LabelScale.
        label->setVisible(MarksShown && !label->text().isEmpty());
    }
}

void TPMAnalogDisp::MeasureMarkWidth()
{
    // The start value is label 0's width, even when that label is hidden.
    MarkWidth = ScaleLabels[0]->width();
    for (QLabel *label : ScaleLabels)
        if (label->isVisibleTo(this))
            MarkWidth = std::max(MarkWidth, label->width());
}

void TPMAnalogDisp::RememberGraphSize()
{
    // The size the scale should keep, read before a change moves things; KeepGraphSize resizes the
    // instrument back to it.
    SollGraphWidth = Graph->width();
    SollGraphHeight = Graph->height();
}

void TPMAnalogDisp::ResizeKeepingPlace(int w, int h)
{
    SetSizeX(w);
    SetSizeY(h);
}

// A caption line or the label row that comes or goes changes the
// instrument's size, never the scale's; caption lines or a label row left out for
// want of room get their room too.
void TPMAnalogDisp::KeepGraphSize()
{
    // While a project loads, the stored instrument size stands as loaded.
    if (ProjectLoading)
        return;
    // At most two passes: the second checks again after the first resize. With width 200, scale
    // width 198 and target 198, the width stays 200; with height 40, scale height 20, target 30
    // and 15 pixels of hidden captions it becomes 30 + 20 + 15 = 65.
    for (int pass = 0; pass < 2; ++pass) {
        const int hiddenRow = ScaleLabeling && !MarksShown && !Graph->Vertical ? LabelRowHeight : 0;
        const int hiddenCaptions = HeaderHeight > 0 && !HeaderShown ? HeaderHeight + 5 : 0;
        if (Graph->size() == QSize(SollGraphWidth, SollGraphHeight) && hiddenRow == 0 && hiddenCaptions == 0)
            break;
        ResizeKeepingPlace(SollGraphWidth + width() - Graph->width(),
                           SollGraphHeight + height() - Graph->height() + hiddenRow + hiddenCaptions);
    }
    UpdateEditComp(this);
    TEditPanel::RefreshMarks();
}

void TPMAnalogDisp::SetLayoutOption(bool &field, bool value)
{
    field = value;
    ApplyLayoutChange(false);
}

void TPMAnalogDisp::ApplyLayoutChange(bool newScaleLabels)
{
    // The scale size is read before anything changes the layout, so it is the size from before the
    // change.
    RememberGraphSize();
    if (newScaleLabels)
        CreateScaleLabels();
    UpdateLabels();
    PanelResize(this);
    KeepGraphSize();
    UpdateEditComp(this);
}

void TPMAnalogDisp::GetMode(int &v)
{
    v = Graph->Mode;
    ShowModeRows();
}

void TPMAnalogDisp::SetMode(int &v)
{
    // Values outside 0..2 are held to the three modes.
    Graph->Mode = std::clamp(v, 0, 2);
    Graph->update();
    ApplyLayoutChange(false);
    ShowModeRows();
}

// Only for the instrument being edited: saving or loading another one reads
// and writes its mode too.
void TPMAnalogDisp::ShowModeRows()
{
    if (!InputRow || !OutputRow || TPropertyEditor::CurrentElement != this)
        return;
    const int mode = Graph->Mode;
    // The output-side rows show unless the mode is input only, and the input rows unless it is
    // output only; the slide steps row is only disabled, not hidden.
    InputRow->setVisible(mode != TAnalogDisp::ModeOut);
    OutputRow->setVisible(mode != TAnalogDisp::ModeIn);
    if (NameRow)
        NameRow->setVisible(!InputRow->isHidden());
    if (OutNameRow)
        OutNameRow->setVisible(!OutputRow->isHidden());
    if (SlideStepsRow)
        SlideStepsRow->setEnabled(!OutputRow->isHidden());
    TPropertyEditor::Arrange();
}

// The scale turns by a quarter: what was its width becomes its height.
void TPMAnalogDisp::SetOrientation(int &v)
{
    // The target sizes are swapped before the check, so each call turns them by a quarter, also
    // when the orientation stays.
    SollGraphWidth = Graph->height();
    SollGraphHeight = Graph->width();
    const bool vertical = v == 1;
    if (vertical == Graph->Vertical)
        return;
    Graph->Vertical = vertical;
    const int f = FrameWidth();
    if (!ProjectLoading) {
        // The first resize uses MarkWidth without the 5-pixel gap; KeepGraphSize then corrects the
        // instrument until the scale has the swapped size. A level scale of 150 x 30 should become
        // 30 x 150.
        if (vertical)
            ResizeKeepingPlace(MarkWidth + SollGraphWidth + 2 * f, SollGraphHeight + HeaderHeight + 2 * f);
        else
            ResizeKeepingPlace(SollGraphWidth + 2 * f, LabelRowHeight + SollGraphHeight + HeaderHeight + 2 * f);
    }
    UpdateLabels();
    PanelResize(this);
    KeepGraphSize();
    UpdateEditComp(this);
    TEditPanel::RefreshMarks();
    TPropertyEditor::Refresh();
}

void TPMAnalogDisp::SetScaleLabeling(bool &b)
{
    ScaleLabeling = b;
    // Turning labels on or off recreates them, so they take the current font before the layout is
    // measured.
    ApplyLayoutChange(true);
}

void TPMAnalogDisp::SetOutDenom(std::string &s)
{
    OutElement->StoreDenom(s);
    UpdateCaption();
    UpdateEditComp(this);
}

void TPMAnalogDisp::SetOutSource(std::string &s)
{
    OutElement->StoreSource(s);
    SourceChanged();
    UpdateEditComp(this);
}

void TPMAnalogDisp::SetUnit(std::string &s)
{
    // The unit is cut to MaxUnitLength characters before it reaches any caption.
    UnitText = CutToChars(s, MaxUnitLength);
    UpdateLabels();
    PanelResize(this);
    UpdateEditComp(this);
}

void TPMAnalogDisp::SetDecimal(int &v)
{
    Clamp(v, 0, MaxDecimal);
    Decimal = v;
    UpdateLabels();
    PanelResize(this);
    UpdateEditComp(this);
}

void TPMAnalogDisp::SetFixedDecimal(bool &b)
{
    FixedDecimal = b;
    UpdateLabels();
    PanelResize(this);
    UpdateEditComp(this);
}

// The needle follows the new range at the next refresh.
void TPMAnalogDisp::SetScaleLimit(double &field, double value)
{
    field = value;
    // New limits change the label numbers and widths, so the layout runs again; SetValue passes
    // the current value through once more.
    PanelResize(this);
    SetValue(GetValue());
    RepaintGraph();
    UpdateEditComp(this);
}

// A negative number of divisions would leave the scale without labels.
void TPMAnalogDisp::SetSpacing(int &v)
{
    Clamp(v, 0, MaxSpacing);
    // Spacing sets the number of main ticks and labels, so the labels are recreated and laid out
    // again; 0 leaves only the end tick and label 0.
    Graph->Spacing = v;
    CreateScaleLabels();
    PanelResize(this);
    UpdateEditComp(this);
}

void TPMAnalogDisp::SetSubspacing(int &v)
{
    Clamp(v, 0, MaxSpacing);
    Graph->Subspacing = v;
    RepaintGraph();
    UpdateEditComp(this);
}

void TPMAnalogDisp::SetThickness(double &x)
{
    // The clamped width is written back through the reference, so the caller sees the width that
    // is used.
    Graph->Thickness = x = ClampThickness(x);
    RepaintGraph();
    UpdateEditComp(this);
}

void TPMAnalogDisp::SetSubThickness(double &x)
{
    Graph->SubThickness = x = ClampThickness(x);
    RepaintGraph();
    UpdateEditComp(this);
}

void TPMAnalogDisp::SetGraphColor(TColor &field, TColor value)
{
    field = value;
    RepaintGraph();
    UpdateEditComp(this);
}

void TPMAnalogDisp::RepaintGraph()
{
    Graph->update();
}

void TPMAnalogDisp::GetFont(TFont &f) { GetControlFont(NameLabel, f); }

void TPMAnalogDisp::SetFont(TFont &f)
{
    for (QLabel *label : {NameLabel, OutNameLabel, ValueLabel, OutValueLabel})
        SetControlFont(label, f);
    // The scale labels are recreated so they take the new font and colour from NameLabel before
    // the heights are measured.
    CreateScaleLabels();
    UpdateLabels();
    PanelResize(this);
    PanelResize(this);
    UpdateEditComp(this);
}

void TPMAnalogDisp::SendValue(double p)
{
    // The knob position becomes a value in the scale range. It is stored in the output element and
    // sent as text with the same decimals the display uses.
    const double v = PosToValue(p);
    OutElement->StoreValue(v);
    PlayAnim(SendToOutput(*OutElement, NumberPayload(NumberText(v))));
}

void TPMAnalogDisp::ShowCompileState()
{
    // Only an instrument standing on its own colours its frame by the compile state of both sides.
    if (!Attached)
        Frame()->SetPenColor(InOutCompileColor(Disabled, Graph->Mode, *this, *OutElement));
}

void TPMAnalogDisp::BuildListing()
{
    using C = TPMAnalogDisp;
    namespace a = upmanalogdisp;
    namespace c = upmcontrols;
    BeginListing(Listing, a::sanatitel);
    // The rows that ShowModeRows shows or hides are kept in QPointer statics, which become null
    // when their rows are destroyed.
    NameRow = TEEEZeichenUAuswahl::Add(c::spmname, c::spmshow, &C::GetDenom, &C::SetDenom, &C::GetShowName,
                                       &C::SetShowName);
    OutNameRow = TEEEZeichenUAuswahl::Add(c::spmnameout, c::spmshow, &C::GetOutDenom, &C::SetOutDenom,
                                          &C::GetShowOutName, &C::SetShowOutName);
    InputRow = TEEEEingangUAuswahl::Add(&C::GetSource, &C::SetSource, &C::GetShowSource, &C::SetShowSource);
    OutputRow = TEEEAusgangUAuswahl::Add(&C::GetOutSource, &C::SetOutSource, &C::GetShowOutSource,
                                         &C::SetShowOutSource);
    TEEEZeichenUAuswahl::Add(c::spmunit, c::spmshow, &C::GetUnit, &C::SetUnit, &C::GetShowUnit, &C::SetShowUnit);
    TEEELinie::Add();
    TEEEAuswahlbox::Add(c::spmmodus, {c::spmin, c::spmout, c::spminout}, &C::GetMode, &C::SetMode);
    TEEEAuswahlbox::Add(c::spmorient, {c::spmhorz, c::spmvert}, &C::GetOrientation, &C::SetOrientation);
    TEEELinie::Add();
    TEEEAuswahlFeld::Add(a::sananumval, c::spmshow, &C::GetShowNumeric, &C::SetShowNumeric);
    TEEEAuswahlFeld::Add(a::sanashowmarks, c::spmshow, &C::GetScaleLabeling, &C::SetScaleLabeling);
    TEEEIntFeld::Add(a::sanadecimal, &C::GetDecimal, &C::SetDecimal);
    TEEEAuswahlFeld::Add(a::sanafixeddecim, QString(), &C::GetFixedDecimal, &C::SetFixedDecimal);
    TEEELinie::Add();
    AddGeometryRows();
    TEEELinie::Add();
    TEEERealPaar::Add(a::sanalimits, QStringLiteral("Min"), QStringLiteral("Max"), &C::GetMinScale,
                      &C::SetMinScale, &C::GetMaxScale, &C::SetMaxScale);
    TEEELinie::Add();
    TEEEIntDoppel::Add(a::sanaspacing, a::sanasubspacing, &C::GetSpacing, &C::SetSpacing, &C::GetSubspacing,
                       &C::SetSubspacing);
    TEEERealDoppel::Add(a::sanastaerke, a::sanafein, &C::GetThickness, &C::SetThickness, &C::GetSubThickness,
                        &C::SetSubThickness);
    TEEELinie::Add();
    SlideStepsRow = TEEEIntFeld::Add(a::sanaslidersteps, &C::GetSlideSteps, &C::SetSlideSteps);
    TEEEAuswahlFeld::Add(c::spmanimation, c::spmshow, &C::GetShowAnim, &C::SetShowAnim);
    TEEELinie::Add();
    TEEEFont::Add(c::spmfont, &C::GetFont, &C::SetFont);
    TEEEFarbe::Add(a::sanazeigercol, &C::GetNeedleColor, &C::SetNeedleColor);
    TEEEFarbe::Add(a::sanaskalencol, &C::GetScaleColor, &C::SetScaleColor);
    TEEEFarbe::Add(c::spmbackcol, &C::GetBckGndColor, &C::SetBckGndColor);
    TEEEFarbe::Add(a::sanascalebackcol, &C::GetScaleBckGndColor, &C::SetScaleBckGndColor);
    AddFrameRows();
    TEEListing::Finish(Listing, 200, a::sanadescr);
}

void TPMAnalogDisp::BuildLoadSet()
{
    using C = TPMAnalogDisp;
    // The load set is built once and shared by all instances; each string is the field's key in
    // the project file.
    if (LoadSet)
        return;
    LoadSet = TFLSet::Create<TPMElement>("PMANALOGDISP", [] { return ElemCreate(); });
    TFLBuilder<TPMElement, C> b(*LoadSet);
    b.Bool("disabled", &C::GetDisabled, &C::SetDisabled);
    b.String("denom", &C::GetDenom, &C::SetDenom);
    b.String("outDenom", &C::GetOutDenom, &C::SetOutDenom);
    b.String("source", &C::GetSource, &C::SetSource);
    b.String("outSource", &C::GetOutSource, &C::SetOutSource);
    b.String("unit", &C::GetUnit, &C::SetUnit);
    b.Bool("showName", &C::GetShowName, &C::SetShowName);
    b.Bool("showOutName", &C::GetShowOutName, &C::SetShowOutName);
    b.Bool("showSource", &C::GetShowSource, &C::SetShowSource);
    b.Bool("showOutSource", &C::GetShowOutSource, &C::SetShowOutSource);
    b.Bool("showUnit", &C::GetShowUnit, &C::SetShowUnit);
    // The enum names are stored in the order of the mode values 0, 1 and 2 that SetMode accepts.
    b.Enum("mode", {"in", "out", "inOut"}, &C::GetMode, &C::SetMode);
    b.Enum("orientation", {"horz", "vert"}, &C::GetOrientation, &C::SetOrientation);
    b.Bool("showNumeric", &C::GetShowNumeric, &C::SetShowNumeric);
    b.Bool("scaleLabeling", &C::GetScaleLabeling, &C::SetScaleLabeling);
    b.IntXY("position", &C::GetPosX, &C::SetPosX, &C::GetPosY, &C::SetPosY);
    b.IntXY("size", &C::GetSizeX, &C::SetSizeX, &C::GetSizeY, &C::SetSizeY);
    b.Integer("decimal", &C::GetDecimal, &C::SetDecimal);
    b.Bool("fixedDecimal", &C::GetFixedDecimal, &C::SetFixedDecimal);
    b.Real("minScale", &C::GetMinScale, &C::SetMinScale);
    b.Real("maxScale", &C::GetMaxScale, &C::SetMaxScale);
    b.Integer("spacing", &C::GetSpacing, &C::SetSpacing);
    b.Integer("subspacing", &C::GetSubspacing, &C::SetSubspacing);
    b.Real("thickness", &C::GetThickness, &C::SetThickness);
    b.Real("subThickness", &C::GetSubThickness, &C::SetSubThickness);
    // The slide steps are stored under the key "slideSpacing".
    b.Integer("slideSpacing", &C::GetSlideSteps, &C::SetSlideSteps);
    b.Font("font", &C::GetFont, &C::SetFont);
    b.Color("bckGndColor", &C::GetBckGndColor, &C::SetBckGndColor);
    b.Color("scaleBckGndColor", &C::GetScaleBckGndColor, &C::SetScaleBckGndColor);
    b.Color("needleColor", &C::GetNeedleColor, &C::SetNeedleColor);
    b.Color("scaleColor", &C::GetScaleColor, &C::SetScaleColor);
    b.Color("frameColor", &C::GetFrameColor, &C::SetFrameColor);
    b.Integer("framewidth", &C::GetFrameWidth, &C::SetFrameWidth);
    b.Bool("showAnim", &C::GetShowAnim, &C::SetShowAnim);
}
