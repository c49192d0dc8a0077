#include "uNumberField.h"

#include "uGraphicTools.h"

#include <QEvent>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionFrame>

TNumberField::TNumberField(QWidget *parent) : QLineEdit(QStringLiteral("0"), parent)
{
    setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    connect(this, &QLineEdit::textChanged, this, [this] { FitToolTip(); });
}

QRect TNumberField::Contents() const
{
    QStyleOptionFrame panel;
    initStyleOption(&panel);
    return style()->subElementRect(QStyle::SE_LineEditContents, &panel, this);
}

// The line of text is centred in the contents, 2 pixels in from either side.
QRect TNumberField::TextArea() const
{
    const QRect contents = Contents();
    const int lineHeight = fontMetrics().height();
    return QRect(contents.x() + 2, contents.y() + (contents.height() - lineHeight + 1) / 2, contents.width() - 4,
                 lineHeight);
}

// Shown, and the cursor's pixels after it.
int TNumberField::WidthFor(const QString &shown, int cursor) const
{
    return width() - TextArea().width() + GetTextWidth(shown, font()) + cursor;
}

int TNumberField::NeededWidth() const
{
    return WidthFor(text(), 1);
}

// The mark ends 2 pixels before the text area's end, where the cursor would follow.
int TNumberField::MarkWidth() const
{
    return WidthFor(NumberOverflowMark, 2);
}

QString TNumberField::ShownText() const
{
    if (hasFocus() || NeededWidth() <= width())
        return text();
    return FittedOverflowMark(font(), TextArea().width() - 2);
}

// The sign and the first digit.
QString TNumberField::PinnedStart() const
{
    if (!hasFocus() || NeededWidth() <= width())
        return QString();
    const QString t = text();
    const int signs = t.startsWith(u'-') || t.startsWith(u'+') ? 2 : 1;
    return t.left(signs) + QChar(0x2026);
}

// QLineEdit scrolls as little as keeps the cursor in view; the first place the
// line shows is the first sign's while that sign is at least half in view.
bool TNumberField::StartScrolledOut()
{
    const QRect area = TextArea();
    return cursorPositionAt(QPoint(area.x() + textMargins().left(), area.center().y())) > 0;
}

// The mark stands where a text of its own would: right-aligned, its last pixel 2
// before the text area's end, where the cursor would follow; left-aligned, at the
// area's start. While the text's start is scrolled out, the line keeps room
// before the text for the pinned start; where it scrolls is known only once
// QLineEdit has painted, so a change of that room paints the line once more.
void TNumberField::paintEvent(QPaintEvent *event)
{
    const QString shown = ShownText();
    const QRect area = TextArea();
    const int baseline = area.y() + fontMetrics().ascent();
    if (shown != text()) {
        QPainter p(this);
        QStyleOptionFrame panel;
        initStyleOption(&panel);
        style()->drawPrimitive(QStyle::PE_PanelLineEdit, &panel, &p, this);
        p.setClipRect(Contents());
        p.setPen(palette().color(foregroundRole()));
        const int x = alignment() & Qt::AlignRight ? area.right() - 1 - GetTextWidth(shown, font()) : area.x();
        p.drawText(QPoint(x, baseline), shown);
        return;
    }
    QLineEdit::paintEvent(event);
    const QString pinned = PinnedStart();
    const int room = !pinned.isEmpty() && StartScrolledOut() ? GetTextWidth(pinned, font()) + 2 : 0;
    if (room != textMargins().left()) {
        setTextMargins(room, 0, 0, 0);
        QLineEdit::paintEvent(event);
    }
    if (room == 0)
        return;
    QPainter p(this);
    p.setClipRect(QRect(area.x(), Contents().y(), room, Contents().height()));
    p.setPen(palette().color(foregroundRole()));
    p.drawText(QPoint(area.x(), baseline), pinned);
}

void TNumberField::resizeEvent(QResizeEvent *event)
{
    QLineEdit::resizeEvent(event);
    FitToolTip();
}

void TNumberField::changeEvent(QEvent *event)
{
    QLineEdit::changeEvent(event);
    if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange)
        FitToolTip();
}

void TNumberField::FitToolTip()
{
    TipWhenCut(this, NeededWidth() <= width() ? text() : NumberOverflowMark, text());
}
