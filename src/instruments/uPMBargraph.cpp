#include "uPMBargraph.h"

#include <QMouseEvent>
#include <QPainter>
#include <algorithm>
#include <cmath>

namespace {

// The bitmap seen along the bar (a) and across it (b), so that one set of
// effect rules serves both orientations: a vertical bar runs along y, a
// horizontal one along x. Lines leave out their end point, as the segment
// rectangles leave out their far edges.
class TBarCanvas {
public:
    TBarCanvas(QImage &bitmap, bool vertical, TColor outside)
        : Bitmap(bitmap), Vertical(vertical), Outside(outside) {}

    // Outside the bitmap reads as the bar background and writes go nowhere.
    TColor Px(int a, int b) const
    {
        const QPoint xy = At(a, b);
        if (!Bitmap.valid(xy))
            return Outside;
        return FromQColor(QColor(Bitmap.pixel(xy)));
    }
    void Set(int a, int b, TColor c)
    {
        const QPoint xy = At(a, b);
        if (Bitmap.valid(xy))
            Bitmap.setPixel(xy, ToQColor(c).rgb());
    }
    void AlongLine(int b, int a1, int a2, TColor c)
    {
        for (int a = a1; a < a2; ++a)
            Set(a, b, c);
    }
    void AcrossLine(int a, int b1, int b2, TColor c)
    {
        for (int b = b1; b < b2; ++b)
            Set(a, b, c);
    }
    void Fill(int a1, int a2, int b1, int b2, TColor c)
    {
        for (int a = a1; a < a2; ++a)
            AcrossLine(a, b1, b2, c);
    }

private:
    QPoint At(int a, int b) const { return Vertical ? QPoint(b, a) : QPoint(a, b); }

    QImage &Bitmap;
    bool Vertical;
    TColor Outside;
};

// The halo of one segment: soft sides across the bar and, when the gap leaves
// room, soft ends along it.
void SegmentEffect(TBarCanvas &cv, int a1, int a2, int b1, int b2, TColor c, int stepClearance)
{
    const TColor side = BlendColor(c, cv.Px(a1, b1 - 1), 0.5);
    cv.AlongLine(b1 - 1, a1, a2, side);
    cv.AlongLine(b2, a1, a2, side);
    const TColor outerSide = BlendColor(c, cv.Px(a1, b1 - 2), 0.2);
    cv.AlongLine(b1 - 2, a1, a2, outerSide);
    cv.AlongLine(b2 + 1, a1, a2, outerSide);
    if (stepClearance > 0) {
        cv.AcrossLine(a1 - 1, b1, b2, BlendColor(c, cv.Px(a1 - 1, b1), 0.5));
        cv.AcrossLine(a2, b1, b2, BlendColor(c, cv.Px(a2, b1), 0.5));
        const TColor headCorner = BlendColor(c, cv.Px(a1 - 1, b1 - 1), 0.2);
        cv.Set(a1 - 1, b1 - 1, headCorner);
        cv.Set(a1 - 1, b2, headCorner);
        const TColor tailCorner = BlendColor(c, cv.Px(a2, b1 - 1), 0.2);
        cv.Set(a2, b1 - 1, tailCorner);
        cv.Set(a2, b2, tailCorner);
    }
    if (stepClearance > 2) {
        cv.AcrossLine(a1 - 2, b1, b2, BlendColor(c, cv.Px(a1 - 2, b1), 0.2));
        cv.AcrossLine(a2 + 1, b1, b2, BlendColor(c, cv.Px(a2 + 1, b1), 0.2));
    }
}

void GroupStartEffect(TBarCanvas &cv, int a, int b1, int b2, TColor c)
{
    cv.AcrossLine(a - 1, b1, b2, BlendColor(c, cv.Px(a - 1, b1), 0.5));
    cv.AcrossLine(a - 2, b1, b2, BlendColor(c, cv.Px(a - 2, b1), 0.2));
    const TColor corner = BlendColor(c, cv.Px(a - 1, b1 - 1), 0.2);
    cv.Set(a - 1, b1 - 1, corner);
    cv.Set(a - 1, b2, corner);
}

void GroupEndEffect(TBarCanvas &cv, int a, int b1, int b2, TColor strong, TColor weak)
{
    cv.AcrossLine(a, b1, b2, strong);
    cv.AcrossLine(a + 1, b1, b2, weak);
    cv.Set(a, b1 - 1, weak);
    cv.Set(a, b2, weak);
}

// The arithmetic divides by the segment count, which no row or file limits.
int SafeSteps(int stepQty) { return std::max(1, stepQty); }

} // namespace

TBargraph::TBargraph(QWidget *parent) : QWidget(parent)
{
    ScaleBckGndColor = 0xFFFFFF;
    LightColor = 0x0000FF;
    DarkColor = 0x000000;
}

int TBargraph::LitCount(double position, int stepQty)
{
    // nearbyint rounds half to even in the default rounding mode.
    return std::clamp(int(std::nearbyint(position * stepQty)), 0, stepQty);
}

void TBargraph::SetPosition(double p)
{
    if (p == Position)
        return;
    Position = std::isnan(p) ? 0.0 : std::clamp(p, 0.0, 1.0);
    update();
}

void TBargraph::UpdateScale()
{
    ScaleStart = Vertical ? ClearanceY : ClearanceX;
    ScaleEnd = Vertical ? height() - ClearanceY : width() - ClearanceX;
}

void TBargraph::Paint()
{
    Bitmap = QImage(std::max(1, width()), std::max(1, height()), QImage::Format_RGB32);
    Bitmap.fill(ToQColor(ScaleBckGndColor));
    UpdateScale();
    const int steps = SafeSteps(StepQty);
    const int free = (ScaleEnd - ScaleStart) - StepClearance * (steps - 1);
    SegmentSize = free / steps;
    int extra = free % steps;
    const int lit = LitCount(Position, steps);
    int p = ScaleStart;
    if (Vertical) {
        DrawGroup(p, extra, steps - lit, DarkColor, EffectB);
        DrawGroup(p, extra, lit, LightColor, EffectA);
    } else {
        DrawGroup(p, extra, lit, LightColor, EffectA);
        DrawGroup(p, extra, steps - lit, DarkColor, EffectB);
    }
}

// Lays count segments from p on; p ends after the last one's gap.
void TBargraph::DrawGroup(int &p, int &extra, int count, TColor color, bool effect)
{
    TBarCanvas cv(Bitmap, Vertical, ScaleBckGndColor);
    const int b1 = Vertical ? ClearanceX : ClearanceY;
    const int b2 = Vertical ? width() - ClearanceX : height() - ClearanceY;
    EndColorStrong = BlendColor(color, ScaleBckGndColor, 0.5);
    EndColorWeak = BlendColor(color, ScaleBckGndColor, 0.2);
    if (effect && count > 0)
        GroupStartEffect(cv, p, b1, b2, color);
    int end = p;
    for (int i = 0; i < count; ++i) {
        const int s = SegmentSize + (extra > 0 ? 1 : 0);
        if (extra > 0)
            --extra;
        cv.Fill(p, p + s, b1, b2, color);
        if (effect)
            SegmentEffect(cv, p, p + s, b1, b2, color, StepClearance);
        end = p + s;
        p = end + StepClearance;
    }
    if (effect && count > 0)
        GroupEndEffect(cv, end, b1, b2, EndColorStrong, EndColorWeak);
}

void TBargraph::paintEvent(QPaintEvent *)
{
    Paint();
    QPainter painter(this);
    painter.drawImage(0, 0, Bitmap);
}

double TBargraph::PointerPosition(const QPoint &pos, bool &outside)
{
    UpdateScale();
    const double span = ScaleEnd - ScaleStart;
    double p;
    if (Vertical) {
        p = (ScaleEnd - pos.y()) / span;
        outside = pos.x() < 0 || pos.x() > width();
    } else {
        p = (pos.x() - ScaleStart) / span;
        outside = pos.y() < 0 || pos.y() > height();
    }
    p = std::isnan(p) ? 0.0 : std::clamp(p, 0.0, 1.0);
    const int steps = SafeSteps(StepQty);
    return std::nearbyint(p * steps) / steps;
}

void TBargraph::ReturnToStored()
{
    if (StoredPosition)
        SetPosition(StoredPosition());
}

void TBargraph::mousePressEvent(QMouseEvent *event)
{
    if (Mode == ModeIn)
        return;
    Dragging = event->button() == Qt::LeftButton;
    if (!Dragging)
        return;
    bool outside = false;
    SetPosition(PointerPosition(event->position().toPoint(), outside));
}

void TBargraph::mouseMoveEvent(QMouseEvent *event)
{
    if (Mode == ModeIn || !Dragging)
        return;
    bool outside = false;
    const double p = PointerPosition(event->position().toPoint(), outside);
    if (outside)
        ReturnToStored();
    else
        SetPosition(p);
}

void TBargraph::mouseReleaseEvent(QMouseEvent *event)
{
    if (Mode == ModeIn || !Dragging)
        return;
    Dragging = false;
    bool outside = false;
    const double p = PointerPosition(event->position().toPoint(), outside);
    if (outside) {
        ReturnToStored();
        return;
    }
    SetPosition(p);
    if (OnRelease)
        OnRelease(Position);
}
