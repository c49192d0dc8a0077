/*
 * Draws a picture stretched to fill the widget inside a one-pixel margin over a solid colour, with
 * a sunken border while the left button is held. Entering saves the current colour and shows a
 * hover colour, and leaving restores it. A press saves the colour again and shows a press colour.
 * A release restores it and emits clicked only if the pointer is still inside.
 */
#include "IconButton.h"

#include "uGraphicTools.h"

#include <QMouseEvent>
#include <QPainter>

TIconButton::TIconButton(QWidget *parent) : QWidget(parent)
{
    FColor = palette().color(QPalette::Window);
    FEnterColor = FPressColor = FColor;
}

void TIconButton::SetPicture(const QPixmap &p)
{
    FPicture = p;
    Rescale();
}

void TIconButton::SetAlpha(const QColor &c)
{
    FAlpha = c;
    Rescale();
}

void TIconButton::SetColor(const QColor &c)
{
    FColor = c;
    update();
}

void TIconButton::Rescale()
{
    FScaled = QPixmap();
    // Two pixels less than the widget leaves the one-pixel border free on every side.
    const QSize s(width() - 2, height() - 2);
    if (!FPicture.isNull() && s.width() > 0 && s.height() > 0) {
        QPixmap pic = FPicture;
        // The mask colour is used only for pictures without their own alpha channel.
        if (FAlpha.isValid() && !pic.hasAlphaChannel())
            pic.setMask(pic.createMaskFromColor(FAlpha));
        FScaled = pic.scaled(s, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    }
    update();
}

void TIconButton::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.fillRect(rect(), FColor);
    // A dark top and left edge with a white bottom and right edge make the button look pressed in.
    if (FLowered) {
        p.setPen(ToQColor(0xA0A0A0));
        p.drawLine(0, 0, width() - 1, 0);
        p.drawLine(0, 0, 0, height() - 1);
        p.setPen(Qt::white);
        p.drawLine(width() - 1, 1, width() - 1, height() - 1);
        p.drawLine(1, height() - 1, width() - 1, height() - 1);
    }
    if (!FScaled.isNull())
        p.drawPixmap(1, 1, FScaled);
}

void TIconButton::resizeEvent(QResizeEvent *)
{
    Rescale();
}

void TIconButton::enterEvent(QEnterEvent *)
{
    FEnterColor = FColor;
    SetColor(ToQColor(0xFBEDD2));
}

void TIconButton::leaveEvent(QEvent *)
{
    SetColor(FEnterColor);
}

void TIconButton::mousePressEvent(QMouseEvent *e)
{
    if (e->button() != Qt::LeftButton)
        return;
    FLowered = true;
    // During a hover, the saved colour is the hover colour, so a release inside the button returns
    // to hover.
    FPressColor = FColor;
    SetColor(ToQColor(0xFAE7C2));
}

void TIconButton::mouseReleaseEvent(QMouseEvent *e)
{
    if (e->button() != Qt::LeftButton || !FLowered)
        return;
    FLowered = false;
    SetColor(FPressColor);
    // A release outside the button restores the colour but does not click.
    if (rect().contains(e->position().toPoint()))
        emit clicked();
}
