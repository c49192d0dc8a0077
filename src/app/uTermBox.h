#pragma once
// The terminal page's byte view: one cell per received byte, filled row by row like
// wrapping text, each cell showing the byte (or a control picture) with its value in
// hexadecimal above it. Bytes read as UTF-8, as the channel hub and the frame list
// read texts: a character of several bytes stands over its bytes' cells, and a byte
// that is no part of one shows U+FFFD. The history is bounded to 200 rows and about
// 35000 cells.

#include <QPixmap>
#include <QWidget>
#include <cstdint>
#include <deque>

class QScrollBar;
class TTermArea;

// One byte of the view.
struct TTermChar
{
    std::uint8_t Code = 0;
    char16_t Glyph = 0;     // drawn instead of the byte when IsControl
    bool IsControl = false;

    // The byte's value as two upper-case hexadecimal digits.
    QString Hex() const;
};

// What a cell shows in its lower strip: its text, drawn over Span cells from this
// one. A byte inside another's character, or one that begins a character whose
// other bytes have not come yet, shows nothing and spans no cell of its own.
struct TCellText
{
    QString Text;
    int Span = 1;
};

class TTermBox : public QWidget
{
    Q_OBJECT
public:
    static constexpr int CellWidth = 14;
    static constexpr int RowHeight = 30;
    static constexpr int MaxRows = 200;
    static constexpr int MaxChars = 35000;

    explicit TTermBox(QWidget *owner);

    // GUI thread only: bytes from the ports come through the terminal page's buffer.
    void AddChar(std::uint8_t code);
    void AddControl(std::uint8_t code, char16_t glyph);
    void Clear();

    int CharCount() const { return int(FChars.size()); }
    int RowCount() const { return FRowCount; }
    int NextX() const { return FNextX; }
    const std::deque<TTermChar> &Chars() const { return FChars; }
    TCellText CellText(int index) const;
    // Rows that fit whole in the view's height.
    int VisibleRows() const { return height() / RowHeight; }
    // Cells that fit whole in a row of the paint area.
    int CellsPerRow() const;
    // Index of the first cell of a row (1-based); the last cell when the data ends first.
    int FindRowStart(int row) const;
    QScrollBar *ScrollBar() const { return FScrollBar; }

    // Paints the visible rows into the off-screen bitmap.
    void PaintAll();
    const QPixmap &Bitmap() const { return FBitmap; }

protected:
    void resizeEvent(QResizeEvent *e) override;

private:
    void AddCell(const TTermChar &c);
    void DropFirstRow();
    void CountRows();
    void UpdateScrollRange();
    void DrawRowFrame(QPainter &p, int y) const;
    int DrawRow(QPainter &p, int first, int y) const;
    void DrawCell(QPainter &p, const TTermChar &c, const TCellText &shown, int x, int y) const;
    // The number of bytes of the UTF-8 character that begins at Index, with its code
    // point; 0 when none begins there; -1 while the bytes so far may still become one.
    int SequenceAt(int index, char32_t &code) const;
    int AreaWidth() const;

    std::deque<TTermChar> FChars; // oldest first
    int FRowCount = 1;
    int FNextX = 0;
    int FLastWidth = -1;
    TTermArea *FArea;
    QScrollBar *FScrollBar;
    QPixmap FBitmap;
};

// A control byte as the byte view shows it in Box: a light grey box with its
// control picture, or, where the font has no control pictures, the
// abbreviation it pictures written letter over letter.
void DrawControlCell(QPainter &p, char16_t glyph, const QRect &box);

// The paint area left of the scroll bar; draws its box's bitmap.
class TTermArea : public QWidget
{
    Q_OBJECT
public:
    explicit TTermArea(TTermBox *box);

protected:
    void paintEvent(QPaintEvent *e) override;

private:
    TTermBox *FBox;
};
