#include "uShape.h"

#include "uSheet.h"

#include <QPainter>
#include <QPen>

// Not marked opaque on purpose: a frame covers its whole instrument, and an
// instrument whose area is all opaque children is skipped by its own repaint.
TShape::TShape(QWidget *parent) : QWidget(parent)
{
}

void TShape::SetBrushColor(TColor c)
{
    if (c != FBrushColor) {
        FBrushColor = c;
        UpdateShown(this);
    }
}

void TShape::SetPenColor(TColor c)
{
    if (c != FPenColor) {
        FPenColor = c;
        UpdateShown(this);
    }
}

void TShape::SetPenWidth(int w)
{
    if (w != FPenWidth) {
        FPenWidth = w;
        UpdateShown(this);
    }
}

void TShape::SetPenClear(bool clear)
{
    if (clear != FPenClear) {
        FPenClear = clear;
        UpdateShown(this);
    }
}

void TShape::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.fillRect(rect(), ToQColor(FBrushColor));
    if (FPenClear || FPenWidth <= 0)
        return;
    // The outline lies wholly inside the widget, so a wide frame is not clipped.
    QPen pen(ToQColor(FPenColor), FPenWidth, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin);
    p.setPen(pen);
    p.setBrush(Qt::NoBrush);
    const double half = FPenWidth / 2.0;
    p.drawRect(QRectF(rect()).adjusted(half, half, -half, -half));
}
