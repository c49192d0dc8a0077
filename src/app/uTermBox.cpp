#include "uTermBox.h"

#include "uGraphicTools.h"
#include "uTrace.h"

#include <QPainter>
#include <QTextLayout>
#include <QScrollBar>
#include <algorithm>
#include <cmath>
#include <utility>

namespace {

const TColor CodeStripColor = 0xE0E0E0;
const int CodeStripHeight = 10;
const TColor RowLineColor = 0x808080;
const TColor ControlBackColor = 0xF0F0F0;

QFont CellFont(const char *family, int points, QFont::StyleHint hint = QFont::AnyStyle)
{
    QFont f(QString::fromLatin1(family), points);
    f.setStyleHint(hint);
    f.setStyleStrategy(QFont::PreferAntialias);
    return f;
}

// The strip of a row under the code strip, in which a cell shows its byte.
constexpr int CellStripTop = 9, CellStripHeight = 20;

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

// A character that draws nothing shows as a middle dot.
QString Printable(char32_t code)
{
    return QChar::isPrint(code) ? QString::fromUcs4(&code, 1) : QStringLiteral("\u00B7");
}

} // namespace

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

// The well-formed UTF-8 sequences: the lead byte gives the length and the range of
// the second byte, which shuts out overlong forms, surrogates and code points past
// U+10FFFF; every later byte lies in 80..BF. Bytes that form none read as U+FFFD
// each, as QString::fromUtf8 reads them.
int TTermBox::SequenceAt(int index, char32_t &code) const
{
    const std::uint8_t lead = FChars[std::size_t(index)].Code;
    code = lead;
    if (lead < 0x80)
        return 1;
    int length = 0;
    std::uint8_t low = 0x80, high = 0xBF;
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        low = lead == 0xE0 ? 0xA0 : low;
        high = lead == 0xED ? 0x9F : high;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        low = lead == 0xF0 ? 0x90 : low;
        high = lead == 0xF4 ? 0x8F : high;
    } else {
        return 0;
    }
    code = lead & (0x7F >> length);
    for (int k = 1; k < length; ++k) {
        if (index + k >= CharCount())
            return -1;
        const std::uint8_t next = FChars[std::size_t(index + k)].Code;
        if (next < low || next > high)
            return 0;
        low = 0x80;
        high = 0xBF;
        code = (code << 6) | (next & 0x3F);
    }
    return length;
}

TCellText TTermBox::CellText(int index) const
{
    const TTermChar &c = FChars[std::size_t(index)];
    if (c.IsControl)
        return {QString(QChar(c.Glyph)), 1};
    char32_t code = 0;
    const int length = SequenceAt(index, code);
    if (length > 0)
        return {Printable(code), length};
    if (length < 0)
        return {QString(), 0};
    // A lead byte never continues a character, so the first one before this byte
    // whose character reaches it is the one it belongs to.
    for (int back = 1; back <= 3 && back <= index; ++back) {
        const int reach = SequenceAt(index - back, code);
        if (reach < 0 || reach > back)
            return {QString(), 0};
    }
    return {QString(QChar::ReplacementCharacter), 1};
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

// Returns the index of the first cell of the next row. A character whose bytes run
// on into the next row stands over its first byte.
int TTermBox::DrawRow(QPainter &p, int first, int y) const
{
    const int last = std::min(first + CellsPerRow(), CharCount());
    for (int i = first; i < last; ++i) {
        TCellText shown = CellText(i);
        if (i + shown.Span > last)
            shown.Span = 1;
        DrawCell(p, FChars[std::size_t(i)], shown, (i - first) * CellWidth, y);
    }
    return last;
}

namespace {

// The height and the ascent of the line that the fonts drawing Text make: a
// character Font lacks comes from another font, whose ascent and descent may
// be larger.
std::pair<qreal, qreal> LineBox(const QFont &font, const QString &text)
{
    const QFontMetricsF metrics(font);
    const QList<uint> codes = text.toUcs4();
    if (std::all_of(codes.begin(), codes.end(), [&](uint c) { return metrics.inFontUcs4(c); }))
        return {metrics.ascent() + metrics.descent(), metrics.ascent()};
    QTextLayout layout(text, font);
    layout.beginLayout();
    const QTextLine line = layout.createLine();
    layout.endLayout();
    return {line.ascent() + line.descent(), line.ascent()};
}

} // namespace

void DrawControlCell(QPainter &p, char16_t glyph, const QRect &box)
{
    static const QFont glyphFont = CellFont("Arial Unicode MS", 12);
    // Without a font that has the control pictures, the abbreviation they picture is
    // written letter over letter instead of an empty box.
    static const bool havePictures = QFontMetrics(glyphFont).inFontUcs4(0x240D);
    p.fillRect(box, ToQColor(ControlBackColor));
    p.setPen(Qt::black);
    const QString name = ControlName(glyph);
    if (havePictures || name.isEmpty()) {
        // The divisions round toward zero.
        const QString text{QChar(glyph)};
        const QFontMetrics m(glyphFont);
        p.setFont(glyphFont);
        p.drawText(QPoint(box.left() + (box.width() + 1 - m.horizontalAdvance(text)) / 2,
                          box.top() - 1 + (box.height() - m.height()) / 2 + m.ascent()),
                   text);
        return;
    }
    static const QFont nameFont = CellFont("DejaVu Sans", 5);
    p.setFont(nameFont);
    const int lineHeight = box.height() / int(name.size());
    int top = box.top() + (box.height() - lineHeight * int(name.size())) / 2;
    for (const QChar letter : name) {
        p.drawText(QRect(box.left(), top, box.width(), lineHeight), Qt::AlignCenter, QString(letter));
        top += lineHeight;
    }
}

void TTermBox::DrawCell(QPainter &p, const TTermChar &c, const TCellText &shown, int x, int y) const
{
    // A font of signs all of one width for the bytes, as the family named is:
    // where it is missing, another such font rather than the default one.
    static const QFont charFont = CellFont("Lucida Console", 11, QFont::TypeWriter);
    static const QFont hexFont = CellFont("Segoe UI", 6);
    const QString &text = shown.Text;
    p.setPen(Qt::black);
    if (c.IsControl) {
        DrawControlCell(p, c.Glyph, QRect(x, y + CellStripTop, CellWidth, CellStripHeight));
    } else if (!text.isEmpty()) {
        // The character stands in the middle of the cell strip by the line of the
        // font that draws it; the divisions round toward zero.
        const int width = (shown.Span - 1) * CellWidth + 15;
        const auto [height, ascent] = LineBox(charFont, text);
        const int top = y + CellStripTop + int(CellStripHeight - std::ceil(height)) / 2;
        p.setFont(charFont);
        p.drawText(QPointF(x + (width - QFontMetrics(charFont).horizontalAdvance(text)) / 2, top + ascent), text);
    }
    // The digits sit in the middle of the code strip by their own height: placed by
    // the top of the text box, the fonts we ship put them over the strip's edges.
    const QString hex = c.Hex();
    const QFontMetrics hexMetrics(hexFont);
    p.setFont(hexFont);
    const int baseline = y + (CodeStripHeight + hexMetrics.capHeight()) / 2;
    p.drawText(QPoint(x + (14 - hexMetrics.horizontalAdvance(hex)) / 2, baseline), hex);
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
