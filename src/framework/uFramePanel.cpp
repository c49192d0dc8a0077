/*
 * Paints the panel into a cached pixmap, a border in OuterColor around the fill colour with a
 * white inner outline, then copies it to the widget; SetColor stores the fill and asks for a
 * repaint.
 */
#include "uFramePanel.h"

#include <QPainter>

TFramePanel::TFramePanel(QWidget *parent) : QWidget(parent)
{
}

void TFramePanel::SetColor(TColor c)
{
    FColor = c;
    update();
}

void TFramePanel::paintEvent(QPaintEvent *)
{
    const int w = width();
    const int h = height();
    if (w <= 0 || h <= 0)
        return;
    if (FBitmap.size() != size())
        FBitmap = QPixmap(w, h);
    {
        // Scoped so that the painter on the pixmap ends before the pixmap is drawn onto the
        // widget.
        QPainter b(&FBitmap);
        b.setPen(ToQColor(OuterColor));
        b.setBrush(ToQColor(FColor));
        b.drawRect(0, 0, w - 1, h - 1);
        b.setPen(Qt::white);
        b.setBrush(Qt::NoBrush);
        const QPoint inner[] = {{1, 1}, {1, h - 2}, {w - 2, h - 2}, {w - 2, 1}, {1, 1}};
        b.drawPolyline(inner, 5);
    }
    QPainter p(this);
    p.drawPixmap(0, 0, FBitmap);
}
