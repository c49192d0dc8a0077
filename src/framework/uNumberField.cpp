#include "uNumberField.h"

#include <QPainter>

TNumberField::TNumberField(QWidget *parent) : TTextField(QStringLiteral("0"), parent)
{
    setAlignment(Qt::AlignRight | Qt::AlignVCenter);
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
int TNumberField::MarkWidth(qsizetype signs) const
{
    return WidthFor(NumberOverflowMark.first(signs), 2);
}

bool TNumberField::ShowsWhole() const
{
    return NeededWidth() <= width() && TTextField::ShowsWhole();
}

// The mark, or as many of its signs as fit, stands for the number; a field too
// low for them shows nothing.
QString TNumberField::ShownText() const
{
    if (hasFocus() || ShowsWhole())
        return text();
    const QString mark = FittedOverflowMark(font(), TextArea().width() - 2);
    return FitsInHeight(mark) ? mark : QString();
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

// While the text's start is scrolled out, the line keeps room before the text for
// the pinned start; where it scrolls is known only once QLineEdit has painted, so a
// change of that room paints the line once more.
void TNumberField::paintEvent(QPaintEvent *event)
{
    const QString shown = ShownText();
    if (shown != text()) {
        PaintInstead(shown);
        return;
    }
    QLineEdit::paintEvent(event);
    const QRect area = TextArea();
    const int baseline = area.y() + fontMetrics().ascent();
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
