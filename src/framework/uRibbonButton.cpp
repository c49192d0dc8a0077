/*
 * Paints and drives a button widget. Mouse enter, leave, press and release swap FFace through
 * SetFace. While Enter is held, FKeyPressed makes painting use the pressed colours, and focus
 * replaces the frame colour. paintEvent draws the gradient face through PaintFace, then the
 * picture, then the caption. A mouse release inside the button and an Enter key press both end in
 * Click, which takes the focus before emitting clicked.
 */
#include "uRibbonButton.h"

#include "uGraphicTools.h"

#include <QKeyEvent>
#include <QPainter>

namespace {

QColor Blend(const QColor &a, const QColor &b, double x)
{
    // x is passed unchanged to BlendColor; the result is converted back to a QColor.
    return ToQColor(BlendColor(FromQColor(a), FromQColor(b), x));
}

bool IsEnter(const QKeyEvent *e)
{
    return e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter;
}

} // namespace

TRibbonButton::TFace TRibbonButton::NormalFace()
{
    return {ToQColor(0xEEEEEE), ToQColor(0xE2E2E2), ToQColor(0xB4B4B4)};
}

TRibbonButton::TFace TRibbonButton::HoverFace()
{
    return {ToQColor(0xFEF1E0), ToQColor(0xFEEFDA), ToQColor(0xD0A886)};
}

TRibbonButton::TFace TRibbonButton::PressedFace()
{
    return {ToQColor(0xFDE2BD), ToQColor(0xFDDCB0), ToQColor(0xD0A886)};
}

QColor TRibbonButton::FocusFrame()
{
    return ToQColor(0xD99D00);
}

TRibbonButton::TRibbonButton(QWidget *parent) : QWidget(parent), FFace(NormalFace())
{
    resize(100, 50);
    // StrongFocus lets Tab and clicks give the button focus, which keyPressEvent needs before it
    // can see Enter.
    setFocusPolicy(Qt::StrongFocus);
    // PaintFace fills the whole rect first, so Qt need not erase the background.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void TRibbonButton::SetPicture(const QPixmap &p)
{
    FPicture = p;
    update();
}

void TRibbonButton::SetAlpha(const QColor &c)
{
    FAlpha = c;
    update();
}

void TRibbonButton::SetCaption(const QString &c)
{
    FCaption = c;
    update();
}

void TRibbonButton::SetFace(const TFace &f)
{
    FFace = f;
    update();
}

void TRibbonButton::Click()
{
    setFocus(Qt::OtherFocusReason);
    emit clicked();
}

void TRibbonButton::PaintFace(QPainter &p) const
{
    const int w = width(), h = height();
    // While the Enter key is held, the pressed colours win over FFace. The frame colour depends
    // only on focus.
    const QColor top = FKeyPressed ? PressedFace().top : FFace.top;
    const QColor bottom = FKeyPressed ? PressedFace().bottom : FFace.bottom;
    const QColor frame = hasFocus() ? FocusFrame() : FFace.frame;

    // The bottom colour covers every pixel, including row 0 and the last row, which the loop below
    // never draws.
    p.fillRect(rect(), bottom);
    auto line = [&](int y, const QColor &c) {
        p.setPen(c);
        p.drawLine(0, y, w - 1, y);
    };
    line(1, top);
    line(2, Blend(top, bottom, 0.9));
    line(3, Blend(top, bottom, 0.9));
    // the face darkens in tenths from top to bottom, one step per tenth of the height
    int i = 2;
    QColor pen = Blend(top, bottom, 0.8);
    for (int y = 4; y <= h - 2; ++y) {
        // h > 5 keeps the divisor positive. For h = 50, the band index i goes from 2 to 3 at y =
        // 13 (factor 0.7) and to 4 at y = 17, so each band is about 4.5 rows high. By y = 44, i
        // has reached 10 and the factor is 0.
        if (h > 5 && double(10 * (y - 1) - 20) / double(h - 5) > i) {
            ++i;
            pen = Blend(top, bottom, 1.0 - i * 0.1);
        }
        line(y, pen);
    }
    p.setPen(frame);
    p.setBrush(Qt::NoBrush);
    // With a one-pixel pen, w-1 and h-1 put the frame on the outermost pixels.
    p.drawRect(0, 0, w - 1, h - 1);
    if (hasFocus()) {
        // The focused button gets a second, softer frame just inside the first.
        p.setPen(Blend(frame, top, 0.3));
        p.drawRect(1, 1, w - 3, h - 3);
    }
}

void TRibbonButton::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    PaintFace(p);
    if (!FPicture.isNull()) {
        // Works on a copy so the mask never changes the stored picture.
        QPixmap pic = FPicture;
        // Pixels of the FAlpha colour become transparent, but only for pictures without their own
        // alpha channel.
        if (FAlpha.isValid() && !pic.hasAlphaChannel())
            pic.setMask(pic.createMaskFromColor(FAlpha));
        // Example: width 100 and a 32-pixel picture give x = 34 when centred.
        const int x = AlignHorz ? PicLeft : (width() - pic.width()) / 2;
        p.drawPixmap(x, PicTop, pic);
    }
    if (FCaption.isEmpty())
        return;
    p.setFont(font());
    p.setPen(isEnabled() ? Qt::black : Qt::gray);
    const QFontMetrics fm(font());
    const int tw = fm.horizontalAdvance(FCaption);
    const int th = fm.height();
    int x, y;
    if (AlignHorz) {
        // In the horizontal layout the caption is centred vertically. In the vertical layout it
        // sits at TextTop, centred horizontally.
        x = TextCentreAligned ? (width() - tw) / 2 : TextLeft;
        y = (height() - th) / 2;
    } else {
        x = (width() - tw) / 2;
        y = TextTop;
    }
    p.drawText(QRect(x, y, tw + 1, th), Qt::AlignLeft | Qt::AlignTop, FCaption);
}

void TRibbonButton::mousePressEvent(QMouseEvent *e)
{
    if (e->button() != Qt::LeftButton)
        return;
    FPressed = true;
    SetFace(PressedFace());
    // Paints now rather than waiting for the queued update from SetFace.
    repaint();
}

void TRibbonButton::mouseReleaseEvent(QMouseEvent *e)
{
    // A release without a matching left press is ignored.
    if (e->button() != Qt::LeftButton || !FPressed)
        return;
    FPressed = false;
    SetFace(FHover ? HoverFace() : NormalFace());
    // The click counts only when the mouse is released inside the button.
    if (rect().contains(e->position().toPoint()))
        Click();
}

void TRibbonButton::enterEvent(QEnterEvent *)
{
    FHover = true;
    // Coming back in while the button is still pressed shows the pressed face again.
    SetFace(FPressed ? PressedFace() : HoverFace());
}

void TRibbonButton::leaveEvent(QEvent *)
{
    FHover = false;
    // FPressed stays set, so the face returns on re-entry. A release outside the button clears the
    // press but does not click.
    SetFace(NormalFace());
}

void TRibbonButton::keyPressEvent(QKeyEvent *e)
{
    if (!IsEnter(e)) {
        QWidget::keyPressEvent(e);
        return;
    }
    if (e->isAutoRepeat())
        return; // held down: drawn pressed, but clicked only once
    FKeyPressed = true;
    // Paints the pressed face synchronously before the clicked handlers run.
    repaint();
    Click();
}

void TRibbonButton::keyReleaseEvent(QKeyEvent *e)
{
    // Auto-repeat releases are ignored so FKeyPressed stays set for as long as the key is held.
    if (e->isAutoRepeat())
        return;
    FKeyPressed = false;
    update();
    QWidget::keyReleaseEvent(e);
}

void TRibbonButton::focusInEvent(QFocusEvent *)
{
    update();
}

void TRibbonButton::focusOutEvent(QFocusEvent *)
{
    // Clears the key state, since the key's release may go to another widget.
    FKeyPressed = false;
    update();
}
