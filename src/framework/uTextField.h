#pragma once
// `TTextField`: a one-line field that shows its text whole in height or not at
// all: the senders' fields and, through `TNumberField`, the property editor's
// number rows.

#include <QLineEdit>
#include <QString>

// The field shows its text's start whenever it is not being edited: once its text
// is set, and once the user leaves it (a menu it opens does not count), as a name
// or a formula reads from its start. QLineEdit shows the end, where the cursor
// goes, with a part of a sign at its left edge.
void ShowStartWhenNotEdited(QLineEdit *field);

// While it is not edited, a text too high for the field shows nothing, and the
// whole text shows as the field's tooltip, with the texts beside the field that
// were left out for want of room.
class TTextField : public QLineEdit {
public:
    TTextField(const QString &text, QWidget *parent);
    // Whether the field shows its whole text while it is not edited.
    virtual bool ShowsWhole() const;
    // Whether the field has room for its text's first sign, or has no text.
    bool ShowsStart() const;
    // Pixels of width the field needs to show what it shows when narrow: its
    // text's first sign, or, while it has none, a sign typed into it.
    virtual int LeastWidth() const;
    // Pixels of height the field needs to show a line of its font.
    int LineHeight() const;
    // What the field shows: its text, or nothing where the text or its first
    // sign does not fit.
    virtual QString ShownText() const;
    // Texts that stand before and after the field, as a name and a unit, and
    // were left out whole: the tooltip shows them around the text. Empty: shown.
    void SetLeftOutBeside(const QString &before, const QString &after);
    // The text with those left out beside it, each isolated from the others:
    // what the tooltip shows.
    QString WholeText() const;

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void changeEvent(QEvent *event) override;
    // Paints the field without its text, and Shown in its place, at the side the
    // field aligns its text to.
    void PaintInstead(const QString &shown);
    // Where the field draws its text, as QLineEdit lays it out: within its
    // contents, the style's inner rectangle.
    QRect Contents() const;
    QRect TextArea() const;
    // Whether Shown, drawn in the text area, has all its glyphs within the contents.
    bool FitsInHeight(const QString &shown) const;

private:
    void FitToolTip();
    QString FBefore, FAfter;
};
