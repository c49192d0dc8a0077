/*
 * Paints the switch face off-screen. paintEvent asks DrawPressed or DrawReleased for only the part
 * being repainted. That method fills a QImage, draws the borders and lets DrawCaption centre the
 * elided caption, and the image is then drawn at its offset. FState picks the face. The mouse
 * handlers only emit Clicked and never change the state.
 */
#include "uSwitch.h"

#include "uGraphicTools.h"

#include <QMouseEvent>
#include <QPainter>
#include <algorithm>

namespace {

QColor Grey(int g) { return QColor(g, g, g); }

void Line(QPainter &p, int x1, int y1, int x2, int y2, TColor c)
{
    p.setPen(ToQColor(c));
    p.drawLine(x1, y1, x2, y2);
}

} // namespace

TSwitch::TSwitch(QWidget *parent) : QWidget(parent) {}

void TSwitch::SetPressed(bool value)
{
    if (value == FPressed)
        return;
    FPressed = value;
    FState = value ? StatePressed : StateReleased;
    // repaint paints at once, while SetCaption's update only schedules a paint.
    repaint();
}

void TSwitch::SetCaption(const QString &caption)
{
    FCaption = caption;
    UpdateTip();
    update();
}

// The caption keeps 2 pixels from either edge, clear of the faces' borders.
QString TSwitch::ShownCaption() const
{
    return ElideText(FCaption, font(), width() - 4);
}

void TSwitch::UpdateTip()
{
    TipWhenCut(this, ShownCaption(), FCaption);
}

void TSwitch::resizeEvent(QResizeEvent *)
{
    UpdateTip();
}

void TSwitch::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::FontChange)
        UpdateTip();
}

void TSwitch::DrawReleased(QImage &bitmap) const
{
    DrawReleased(bitmap, rect());
}

void TSwitch::DrawReleased(QImage &bitmap, const QRect &part) const
{
    const int w = width(), h = height();
    bitmap = PartPicture(part, Grey(221));
    // a is the row count of the upper band, about 40% of the inner height h - 2, and b is the row
    // count of the lower band. Both are at least 2, so the divisions by a - 1 and b - 1 below
    // never divide by zero. With h = 22 the inner height is 20, a = 8 and b = 12.
    const int a = std::max(2, int((h - 2) * 0.4)), b = std::max(2, (h - 2) - a);
    QPainter p;
    BeginOnPart(p, bitmap);
    Line(p, 0, 0, w - 1, 0, 0xFFFFFF);
    Line(p, 0, 0, 0, h - 1, 0xFFFFFF);
    Line(p, w - 1, 0, w - 1, h - 1, 0xA0A0A0);
    Line(p, w - 1, h - 1, -1, h - 1, 0xA0A0A0);
    for (int y = 1; y <= a; ++y) {
        // With a = 8, row 1 gets grey 245 and row 8 gets 245 + (-24 * 7) / 7 = 221.
        p.setPen(Grey(245 + (-24 * (y - 1)) / (a - 1)));
        p.drawLine(1, y, w - 2, y);
    }
    for (int y = a + 1; y <= h - 2; ++y) {
        // With a = 8 and b = 12, row 9 gets grey 220 and row 20 gets 220 + (-15 * 11) / 11 = 205.
        p.setPen(Grey(220 + (-15 * (y - a - 1)) / (b - 1)));
        p.drawLine(1, y, w - 2, y);
    }
    p.end();
    DrawCaption(bitmap);
}

void TSwitch::DrawPressed(QImage &bitmap) const
{
    DrawPressed(bitmap, rect());
}

void TSwitch::DrawPressed(QImage &bitmap, const QRect &part) const
{
    const int w = width(), h = height();
    bitmap = PartPicture(part, ToQColor(0xFAB387));
    QPainter p;
    BeginOnPart(p, bitmap);
    Line(p, 0, 0, w - 1, 0, 0xB09C82);
    Line(p, 0, 0, 0, h - 1, 0xB09C82);
    Line(p, w - 1, 0, w - 1, h - 1, 0xF5EDE2);
    Line(p, w - 1, h - 1, -1, h - 1, 0xF5EDE2);
    Line(p, 1, 1, w - 2, 1, 0xB8A78F);
    Line(p, 1, 1, 1, h - 2, 0xB8A78F);
    Line(p, w - 2, 1, w - 2, h - 2, 0xEBDBC7);
    Line(p, w - 2, h - 2, 0, h - 2, 0xEBDBC7);
    p.end();
    DrawCaption(bitmap);
}

// The caption is drawn as plain text: a user's caption is never markup.
void TSwitch::DrawCaption(QImage &bitmap) const
{
    QPainter p;
    BeginOnPart(p, bitmap);
    p.setFont(font());
    p.setPen(palette().color(QPalette::WindowText));
    const QString shown = ShownCaption();
    const int tw = GetTextWidth(shown, font()), th = GetTextHeight(font());
    // The caption is centred by its measured size: a 40-pixel caption on an 80-pixel face starts
    // at x = 20.
    const int x = (width() - tw) / 2, y = (height() - th) / 2;
    p.drawText(QRect(x, y, tw, th), Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, shown);
}

void TSwitch::paintEvent(QPaintEvent *event)
{
    QImage bitmap;
    if (FState == StatePressed)
        DrawPressed(bitmap, PaintedPart(this, event));
    else
        DrawReleased(bitmap, PaintedPart(this, event));
    QPainter(this).drawImage(bitmap.offset(), bitmap);
}

void TSwitch::mousePressEvent(QMouseEvent *event)
{
    FMouseDown = event->button() == Qt::LeftButton;
}

void TSwitch::mouseDoubleClickEvent(QMouseEvent *event)
{
    // Qt reports the second press of a quick pair as a double click. Treating it as a press lets
    // the following release emit Clicked once more.
    mousePressEvent(event);
}

void TSwitch::mouseReleaseEvent(QMouseEvent *event)
{
    // A left press here followed by a left release inside the widget is a click; a press dragged
    // out and released beyond the edge is not.
    const bool click = FMouseDown && event->button() == Qt::LeftButton && rect().contains(event->position().toPoint());
    FMouseDown = false;
    if (click)
        emit Clicked();
}
