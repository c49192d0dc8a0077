#include "uTermBox.h"

#include "uGraphicTools.h"
#include "uTrace.h"

#include <QPainter>
#include <QScrollBar>
#include <algorithm>

namespace {

const TColor CodeStripColor = 0xE0E0E0;
const int CodeStripHeight = 10;
const TColor RowLineColor = 0x808080;
const TColor ControlBackColor = 0xF0F0F0;

QFont CellFont(const char *family, int points)
{
    QFont f(QString::fromLatin1(family), points);
    f.setStyleStrategy(QFont::PreferAntialias);
    return f;
}

// The control pictures U+2400 to U+2421 show these abbreviations.
const char *const ControlNames[] = {
    "NUL", "SOH", "STX", "ETX", "EOT", "ENQ", "ACK", "BEL", "BS", "HT", "LF",
    "VT",  "FF",  "CR",  "SO",  "SI",  "DLE", "DC1", "DC2", "DC3", "DC4", "NAK",
    "SYN", "ETB", "CAN", "EM",  "SUB", "ESC", "FS",  "GS",  "RS",  "US",  "SP", "DEL"};

QString ControlName(char16_t glyph)
{
    const int i = glyph - 0x2400;
    return i >= 0 && i <= 0x21 ? QString::fromLatin1(ControlNames[i]) : QString();
}

} // namespace

QString TTermChar::Text() const
{
    if (IsControl)
        return QString(QChar(Glyph));
    // A byte alone is no character of a multi-byte encoding; it is shown as its
    // Latin-1 character, and as a middle dot where Latin-1 has nothing to draw.
    const QChar c{char16_t(Code)};
    return c.isPrint() ? QString(c) : QStringLiteral("\u00B7");
}

QString TTermChar::Hex() const
{
    return QStringLiteral("%1").arg(Code, 2, 16, QLatin1Char('0')).toUpper();
}

TTermBox::TTermBox(QWidget *owner)
    : QWidget(owner), FArea(new TTermArea(this)), FScrollBar(new QScrollBar(Qt::Vertical, this))
{
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, Qt::white);
    setPalette(pal);
    FScrollBar->setMinimum(1);
    FScrollBar->setMaximum(1);
    FScrollBar->setSingleStep(1);
    FScrollBar->setPageStep(5);
    FScrollBar->setEnabled(false);
    connect(FScrollBar, &QScrollBar::valueChanged, FArea, qOverload<>(&QWidget::update));
}

int TTermBox::AreaWidth() const
{
    return std::max(0, width() - FScrollBar->sizeHint().width());
}

int TTermBox::CellsPerRow() const
{
    return std::max(1, AreaWidth() / CellWidth);
}

int TTermBox::FindRowStart(int row) const
{
    if (FChars.empty())
        return 0;
    return std::min(std::max(0, row - 1) * CellsPerRow(), CharCount() - 1);
}

void TTermBox::AddChar(std::uint8_t code)
{
    AddCell(TTermChar{code, 0, false});
}

void TTermBox::AddControl(std::uint8_t code, char16_t glyph)
{
    AddCell(TTermChar{code, glyph, true});
}

// The limits are looked at only when a cell starts a new row, so a row is never cut.
void TTermBox::AddCell(const TTermChar &c)
{
    FChars.push_back(c);
    if (FChars.size() == 1) {
        FNextX = CellWidth;
    } else if (FNextX + CellWidth > CellsPerRow() * CellWidth) {
        ++FRowCount;
        FNextX = CellWidth;
        if (FRowCount > MaxRows)
            DropFirstRow();
        if (CharCount() > MaxChars)
            DropFirstRow();
    } else {
        FNextX += CellWidth;
    }
    UpdateScrollRange();
    FArea->update();
}

void TTermBox::DropFirstRow()
{
    if (FRowCount < 3)
        return;
    const int n = std::min(CellsPerRow(), CharCount());
    FChars.erase(FChars.begin(), FChars.begin() + n);
    --FRowCount;
}

void TTermBox::Clear()
{
    Trace("TTermBox.Clear");
    FChars.clear();
    FRowCount = 1;
    FNextX = 0;
    UpdateScrollRange();
    FArea->update();
}

void TTermBox::CountRows()
{
    const int n = CharCount();
    const int perRow = CellsPerRow();
    FRowCount = n == 0 ? 1 : (n + perRow - 1) / perRow;
    FNextX = n == 0 ? 0 : ((n - 1) % perRow + 1) * CellWidth;
}

// The position is the number of the first row shown: new bytes do not move it, and
// it is pulled back only when the range shrinks below it.
void TTermBox::UpdateScrollRange()
{
    const QSignalBlocker block(FScrollBar);
    const int visible = VisibleRows();
    if (!FChars.empty() && visible < FRowCount) {
        const int max = std::max(1, FRowCount - visible + 1);
        const int pos = std::min(FScrollBar->value(), max);
        FScrollBar->setMaximum(max);
        FScrollBar->setValue(pos);
        FScrollBar->setEnabled(true);
    } else {
        FScrollBar->setMaximum(1);
        FScrollBar->setValue(1);
        FScrollBar->setEnabled(false);
    }
}

void TTermBox::resizeEvent(QResizeEvent *)
{
    const int barWidth = FScrollBar->sizeHint().width();
    FArea->setGeometry(0, 0, AreaWidth(), height());
    FScrollBar->setGeometry(width() - barWidth, 0, barWidth, height());
    if (width() != FLastWidth) {
        CountRows();
        FLastWidth = width();
    }
    UpdateScrollRange();
    FArea->update();
}

void TTermBox::PaintAll()
{
    const QSize size(std::max(1, AreaWidth()), std::max(1, height()));
    if (FBitmap.size() != size)
        FBitmap = QPixmap(size);
    FBitmap.fill(Qt::white);
    if (FChars.empty())
        return;
    UpdateScrollRange();
    QPainter p(&FBitmap);
    int first = FindRowStart(FScrollBar->value());
    for (int y = 0; first < CharCount() && y < height(); y += RowHeight) {
        DrawRowFrame(p, y);
        first = DrawRow(p, first, y);
    }
}

void TTermBox::DrawRowFrame(QPainter &p, int y) const
{
    const int w = AreaWidth();
    p.fillRect(0, y, w, CodeStripHeight, ToQColor(CodeStripColor));
    p.fillRect(0, y + CodeStripHeight, w, RowHeight - CodeStripHeight - 1, Qt::white);
    p.fillRect(0, y + 29, w, 1, ToQColor(RowLineColor));
}

// Returns the index of the first cell of the next row.
int TTermBox::DrawRow(QPainter &p, int first, int y) const
{
    const int last = std::min(first + CellsPerRow(), CharCount());
    for (int i = first; i < last; ++i)
        DrawCell(p, FChars[std::size_t(i)], (i - first) * CellWidth, y);
    return last;
}

void TTermBox::DrawCell(QPainter &p, const TTermChar &c, int x, int y) const
{
    static const QFont glyphFont = CellFont("Arial Unicode MS", 12);
    static const QFont charFont = CellFont("Lucida Console", 11);
    static const QFont hexFont = CellFont("Segoe UI", 6);
    p.setPen(Qt::black);
    // Texts are placed by their top edge; the divisions round toward zero.
    auto draw = [&p](const QFont &font, const QString &text, int left, int top) {
        p.setFont(font);
        p.drawText(QPoint(left, top + p.fontMetrics().ascent()), text);
    };
    // Without a font that has the control pictures, the abbreviation they picture is
    // written letter over letter instead of an empty box.
    static const bool havePictures = QFontMetrics(glyphFont).inFontUcs4(0x240D);
    const QString text = c.Text();
    if (c.IsControl) {
        p.fillRect(x, y + 9, CellWidth, 20, ToQColor(ControlBackColor));
        const QFontMetrics m(glyphFont);
        if (havePictures || ControlName(c.Glyph).isEmpty())
            draw(glyphFont, text, x + (15 - m.horizontalAdvance(text)) / 2, y + 8 + (20 - m.height()) / 2);
        else
            DrawControlName(p, ControlName(c.Glyph), x, y);
    } else {
        draw(charFont, text, x + (15 - QFontMetrics(charFont).horizontalAdvance(text)) / 2, y + 11);
    }
    // The digits sit in the middle of the code strip by their own height: placed by
    // the top of the text box, the fonts we ship put them over the strip's edges.
    const QString hex = c.Hex();
    const QFontMetrics hexMetrics(hexFont);
    p.setFont(hexFont);
    const int baseline = y + (CodeStripHeight + hexMetrics.capHeight()) / 2;
    p.drawText(QPoint(x + (14 - hexMetrics.horizontalAdvance(hex)) / 2, baseline), hex);
}

void TTermBox::DrawControlName(QPainter &p, const QString &name, int x, int y) const
{
    static const QFont nameFont = CellFont("DejaVu Sans", 5);
    p.setFont(nameFont);
    const int lineHeight = 20 / int(name.size());
    int top = y + 9 + (20 - lineHeight * int(name.size())) / 2;
    for (const QChar letter : name) {
        p.drawText(QRect(x, top, CellWidth, lineHeight), Qt::AlignCenter, QString(letter));
        top += lineHeight;
    }
}

TTermArea::TTermArea(TTermBox *box) : QWidget(box), FBox(box)
{
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void TTermArea::paintEvent(QPaintEvent *)
{
    FBox->PaintAll();
    QPainter p(this);
    p.drawPixmap(0, 0, FBox->Bitmap());
}
