#pragma once
// `TNumberField`: a line edit for a number that never shows a part of it, which
// would read as another number: the number sender's field and the property
// editor's number rows.

#include <QLineEdit>
#include <QString>

// A field too narrow for its number shows the overflow mark instead, at the side
// it aligns its text to, and the whole number as its tooltip; while it is edited
// it scrolls, and its first signs stay in view before the part scrolled out, so
// that a long negative number never reads as a positive one.
class TNumberField : public QLineEdit {
public:
    // Right-aligned, showing 0.
    explicit TNumberField(QWidget *parent);
    // Pixels the field needs to show its whole text.
    int NeededWidth() const;
    // Pixels the field needs to show the whole overflow mark.
    int MarkWidth() const;
    // What the field shows: its text, or the overflow mark that stands for it.
    QString ShownText() const;
    // The first signs of the number that stay in view while it is edited and its
    // start is scrolled out, with the mark of what is left out; empty while the
    // whole text fits.
    QString PinnedStart() const;

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    // Where the field draws its text, as QLineEdit lays it out: within its
    // contents, the style's inner rectangle. While the start is pinned, the
    // scrolling text begins after the room kept for it at the area's left.
    QRect Contents() const;
    QRect TextArea() const;
    int WidthFor(const QString &shown, int cursor) const;
    // Whether the text's first sign lies left of what the line shows.
    bool StartScrolledOut();
    // The whole number as the tooltip while the field is too narrow for it.
    void FitToolTip();
};
