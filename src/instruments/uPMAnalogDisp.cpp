#include "uPMAnalogDisp.h"

#include <QMouseEvent>
#include <QPainter>
#include <algorithm>
#include <cmath>

namespace {

// Halves go to the even neighbour, so 2.5 pixels give 2 and 3.5 give 4.
int RoundEven(double v)
{
    return int(std::nearbyint(v));
}

// A stored position: NaN stands at the start, anything beyond at the nearer end.
double ClampPos(double p)
{
    return std::isnan(p) ? 0.0 : std::clamp(p, 0.0, 1.0);
}

void SetPen(QPainter &p, TColor c, double width)
{
    QPen pen(ToQColor(c));
    pen.setWidth(std::max(1, RoundEven(width)));
    pen.setCapStyle(Qt::SquareCap);
    p.setPen(pen);
}

} // namespace

TAnalogDisp::TAnalogDisp(QWidget *parent) : QWidget(parent) {}

void TAnalogDisp::SetNeedlePos(double p)
{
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
    if (Vertical)
        return ScaleEnd - RoundEven((ScaleEnd - ScaleStart) * p);
    const int l = width() / 8, r = 7 * width() / 8;
    return l + RoundEven((r - l) * p);
}

std::vector<int> TAnalogDisp::MainTicks() const
{
    const int start = Vertical ? ScaleStart : width() / 8;
    const int end = Vertical ? ScaleEnd : 7 * width() / 8;
    std::vector<int> ticks;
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
    for (int i = 0; i < Spacing; ++i)
        for (int j = 1; j < Subspacing; ++j)
            ticks.push_back(main[i] + ((span * j) / Spacing) / Subspacing);
    return ticks;
}

// Like the canvas the drawing was laid out for, a line leaves out its end point.
void TAnalogDisp::Across(QPainter &p, int a, int b1, int b2) const
{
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
    const int c = Vertical ? width() : height();
    const std::vector<int> main = MainTicks();
    SetPen(p, ScaleColor, Thickness);
    for (int a : main)
        Across(p, a, 4, c - 4);
    SetPen(p, ScaleColor, SubThickness);
    for (int a : FineTicks())
        Across(p, a, 6, c - 6);
}

void TAnalogDisp::PaintNeedle(QPainter &p, const QImage &under) const
{
    const int c = Vertical ? width() : height();
    const int a = NeedlePixel();
    SetPen(p, NeedleColor, 1);
    const int n = (RoundEven(Thickness) + 2) / 2;
    for (int k = n; k >= 1; --k)
        Across(p, a - k, 0, c);
    for (int k = 1; k <= n; ++k)
        Across(p, a + k, 0, c);
    Across(p, a, 0, 4);
    Across(p, a, c, c - 4);
    const QPoint middle = Vertical ? QPoint(c / 2, a) : QPoint(a, c / 2);
    const TColor below = under.valid(middle) ? FromQColor(under.pixelColor(middle)) : ScaleBckGndColor;
    SetPen(p, BlendColor(NeedleColor, below, 0.4), 1);
    Across(p, a, 4, c - 3);
}

void TAnalogDisp::PaintKnob(QPainter &p) const
{
    const int c = Vertical ? width() : height();
    const int a = KnobPixel();
    const TColor shades[] = {0xC3C3C3, 0xB4B4B4, 0xA4A4A4, 0xA4A4A4, 0xA4A4A4,
                             0xA4A4A4, 0xA4A4A4, 0x8C8C8C, 0x818181};
    for (int k = -4; k <= 4; ++k) {
        SetPen(p, shades[k + 4], 1);
        Across(p, a + k, 1, c - 1);
    }
    SetPen(p, 0x606060, 1);
    Across(p, a, 4, c - 4);
    SetPen(p, 0x8C8C8C, 1);
    p.drawPoint(Vertical ? QPoint(3, a) : QPoint(a, 3));
    p.drawPoint(Vertical ? QPoint(c - 4, a) : QPoint(a, c - 4));
}

void TAnalogDisp::Draw(QImage &bitmap) const
{
    bitmap = QImage(std::max(1, width()), std::max(1, height()), QImage::Format_RGB32);
    bitmap.fill(ToQColor(ScaleBckGndColor));
    QPainter p(&bitmap);
    PaintTicks(p);
    if (Mode == ModeIn || Mode == ModeInOut)
        PaintNeedle(p, bitmap);
    if (Mode == ModeOut || Mode == ModeInOut)
        PaintKnob(p);
}

void TAnalogDisp::paintEvent(QPaintEvent *)
{
    Draw(FBitmap);
    QPainter(this).drawImage(0, 0, FBitmap);
}

TAnalogDispOwner *TAnalogDisp::Owner() const
{
    return dynamic_cast<TAnalogDispOwner *>(parentWidget());
}

// Snapped to SlideSteps; with 0 steps every position becomes 0/0, stored as 0.
double TAnalogDisp::SnappedPos(QPointF at) const
{
    const double span = ScaleEnd - ScaleStart;
    double p = Vertical ? (ScaleEnd - at.y()) / span : (at.x() - ScaleStart) / span;
    p = std::isnan(p) ? p : std::clamp(p, 0.0, 1.0);
    return double(RoundEven(p * SlideSteps)) / SlideSteps;
}

// Only the band across the scale counts: along the axis the knob stops at the ends.
bool TAnalogDisp::Outside(QPointF at) const
{
    return Vertical ? at.x() < 0 || at.x() > width() : at.y() < 0 || at.y() > height();
}

void TAnalogDisp::KnobBack()
{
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
