#pragma once
// Where Qt lays out the characters of a line of text: whether a part of it
// reads in the order it was written, after what stands before it, or a
// direction mark or a right-to-left script earlier in the line turned it
// around; and an outside text as the program isolates it among its own words.

#include "uGraphicTools.h"

#include <QFont>
#include <QString>
#include <QTextLayout>
#include <QTextOption>
#include <algorithm>

// Whether the visible characters of Text from From to before To stand left to
// right in their order, and right of every character before From, as Qt lays
// the text out on one left-to-right line.
inline bool ReadsInOrder(const QString &text, qsizetype from, qsizetype to, const QFont &font = QFont())
{
    QTextLayout layout(text, font);
    QTextOption option;
    option.setTextDirection(Qt::LeftToRight);
    layout.setTextOption(option);
    layout.beginLayout();
    const QTextLine line = layout.createLine();
    layout.endLayout();
    // Where a character's cursor stands: its left edge where it runs left to
    // right, its right edge where it runs right to left.
    qreal last = -1;
    for (qsizetype i = 0; i < to && i < text.size(); ++i) {
        if (text[i].category() == QChar::Other_Format)
            continue; // draws nothing: the isolates, the direction marks
        if (text[i].isLowSurrogate())
            continue; // the second half of the character before it
        const qreal x = line.cursorToX(int(i));
        if (i < from)
            last = std::max(last, x);
        else if (x <= last)
            return false;
        else
            last = x;
    }
    return true;
}

// An outside text (a name, a formula, a unit) as the program sets it among its
// own signs and words: isolated, U+2068 ... U+2069.
inline QString Iso(const char *text)
{
    return Isolated(QString::fromUtf8(text));
}
