#pragma once
// `TNumberField`: a line edit for a number that never shows a part of it, which
// would read as another number: the number sender's field and the property
// editor's number rows.

#include "uGraphicTools.h"
#include "uTextField.h"

#include <QString>

// A field too narrow for its number shows the overflow mark instead, or as many
// of its signs as fit, at the side it aligns its text to, and the whole number as
// its tooltip; while it is edited it scrolls, and its first signs stay in view
// before the part scrolled out, so that a long negative number never reads as a
// positive one.
class TNumberField : public TTextField {
public:
    // Right-aligned, showing 0.
    explicit TNumberField(QWidget *parent);
    // Pixels the field needs to show its whole text.
    int NeededWidth() const;
    // Pixels the field needs to show the overflow mark, or its first Signs.
    int MarkWidth(qsizetype signs = NumberOverflowMark.size()) const;
    // The overflow mark's: what a number too wide for the field shows.
    int LeastWidth() const override { return MarkWidth(); }
    // Whether the field shows its whole text, in width and in height.
    bool ShowsWhole() const override;
    // What the field shows: its text, or the overflow mark that stands for it.
    QString ShownText() const override;
    // The first signs of the number that stay in view while it is edited and its
    // start is scrolled out, with the mark of what is left out; empty while the
    // whole text fits.
    QString PinnedStart() const;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    int WidthFor(const QString &shown, int cursor) const;
    // Whether the text's first sign lies left of what the line shows.
    bool StartScrolledOut();
};
