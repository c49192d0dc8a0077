#include "uGraphicTools.h"

#include "uReason.h"
#include "uStrUtil.h"

#include <QAbstractButton>
#include <QAction>
#include <QFontMetrics>
#include <QHash>
#include <QLabel>
#include <QPaintEvent>
#include <QPainter>
#include <QPlainTextEdit>
#include <QGlyphRun>
#include <QRawFont>
#include <QStyle>
#include <QStyleOption>
#include <QTextDocument>
#include <QTextLayout>
#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <tuple>
#include <utility>
#include <vector>

namespace {

std::unique_ptr<QImage> MeasureBitmap;

const QImage &MeasureDevice()
{
    if (!MeasureBitmap)
        CreateMeasureBitmap();
    return *MeasureBitmap;
}

int Red(TColor c) { return c & 0xFF; }
int Green(TColor c) { return (c >> 8) & 0xFF; }
int Blue(TColor c) { return (c >> 16) & 0xFF; }

TColor MakeColor(int r, int g, int b)
{
    return TColor(r & 0xFF) | (TColor(g & 0xFF) << 8) | (TColor(b & 0xFF) << 16);
}

struct TRgbSum {
    double R = 0, G = 0, B = 0;

    void Add(QRgb p, double w)
    {
        R += qRed(p) * w;
        G += qGreen(p) * w;
        B += qBlue(p) * w;
    }
    // Round half to even, so a sum of exactly 127.5 becomes 128 and 126.5 becomes 126.
    QRgb Rounded() const
    {
        auto ch = [](double v) { return std::clamp(int(std::nearbyint(v)), 0, 255); };
        return qRgb(ch(R), ch(G), ch(B));
    }
};

// One line of n source pixels onto m target pixels; each target pixel averages
// the source span of n / m pixels it covers, partial pixels by their share.
template <typename Read, typename Write>
void ResampleLine(int n, int m, Read src, Write dst)
{
    if (n <= 0 || m <= 0)
        return;
    for (int t = 0; t < m; ++t)
        dst(t, qRgb(0, 0, 0));
    const double r = double(n) / m;
    double c = r, d = 0;
    int k = 1, t = 0;
    TRgbSum sum;
    while (k <= n && t < m) {
        if (c >= k) {
            sum.Add(src(k - 1), (k - d) / r);
            if (c - k < 0.000001) {
                dst(t++, sum.Rounded());
                sum = {};
                c += r;
            }
            d = k;
            ++k;
        } else {
            sum.Add(src(k - 1), (c - d) / r);
            dst(t++, sum.Rounded());
            sum = {};
            d = c;
            c += r;
        }
    }
}

} // namespace

QColor ToQColor(TColor c)
{
    return QColor(Red(c), Green(c), Blue(c));
}

TColor FromQColor(const QColor &c)
{
    return MakeColor(c.red(), c.green(), c.blue());
}

void CreateMeasureBitmap()
{
    if (!MeasureBitmap)
        MeasureBitmap = std::make_unique<QImage>(1, 1, QImage::Format_RGB32);
}

namespace {

// Layouts measure the same few texts in the same few fonts over and over (a
// project load lays each instrument out a dozen times), and shaping a text is
// far dearer than looking it up. Shown values come and go, so a full table
// starts afresh rather than growing: full by its number of texts, or by their
// characters, for a text may be tens of thousands of characters long (a sender's
// text, each edit of it another text). Each thread keeps its own table.
constexpr qsizetype MaxMeasuredTexts = 4096;
constexpr qsizetype MaxMeasuredChars = 256 * 1024;

struct TMeasuredText {
    QFont Font;
    QString Text;
    bool operator==(const TMeasuredText &) const = default;
};

size_t qHash(const TMeasuredText &t, size_t seed = 0)
{
    return qHashMulti(seed, t.Font, t.Text);
}

template <typename Key, typename Value = int>
struct TMeasures {
    QHash<Key, Value> Known;
    qsizetype Chars = 0; // of the texts in Known
};

// Chars: the characters the key holds; a key of more than the whole table
// holds is measured each time.
template <typename Key, typename Value, typename Measure>
Value Measured(TMeasures<Key, Value> &table, const Key &key, qsizetype chars, Measure measure)
{
    if (const auto it = table.Known.constFind(key); it != table.Known.cend())
        return *it;
    if (table.Known.size() >= MaxMeasuredTexts || table.Chars + chars > MaxMeasuredChars) {
        table.Known.clear();
        table.Chars = 0;
    }
    const Value value = measure();
    if (chars <= MaxMeasuredChars) {
        table.Known.insert(key, value);
        table.Chars += chars;
    }
    return value;
}

// The marks that set the direction of what follows them and draw nothing: LRM,
// RLM, the embeddings and overrides with their pop, the isolates with theirs.
bool IsDirectionMark(QChar c)
{
    const char16_t u = c.unicode();
    return (u >= 0x200E && u <= 0x200F) || (u >= 0x202A && u <= 0x202E) || (u >= 0x2066 && u <= 0x2069);
}

// A label shows its text in the direction of its first strong sign, as Qt's
// labels do.
Qt::LayoutDirection DirectionOf(const QString &text)
{
    return text.isRightToLeft() ? Qt::RightToLeft : Qt::LeftToRight;
}

// Lays Layout's text out on one line, as every text the program fits is laid
// out, measured and drawn. Qt lays a sign out in a fallback font where the
// line's font lacks it, and the line then takes that font's height; the
// direction marks, which draw nothing, stay in the line's own font, so that an
// isolate around a name changes neither the font of its line nor its height,
// whatever fonts the machine has. Signs that draw do take their fallback font,
// and the line its height, as Qt lays them out.
void LayOutLine(QTextLayout &layout, Qt::LayoutDirection direction)
{
    const QString text = layout.text();
    QList<QTextLayout::FormatRange> marks;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (!IsDirectionMark(text[i]))
            continue;
        if (!marks.isEmpty() && marks.back().start + marks.back().length == i) {
            ++marks.back().length;
            continue;
        }
        QTextLayout::FormatRange mark;
        mark.start = int(i);
        mark.length = 1;
        mark.format.setFontStyleStrategy(QFont::NoFontMerging);
        marks << mark;
    }
    layout.setFormats(marks);
    QTextOption option(Qt::AlignLeft | Qt::AlignAbsolute);
    option.setTextDirection(direction);
    option.setWrapMode(QTextOption::NoWrap);
    layout.setTextOption(option);
    layout.beginLayout();
    QTextLine line = layout.createLine();
    if (line.isValid())
        line.setLineWidth(std::numeric_limits<int>::max() / 256);
    layout.endLayout();
}

// A line as laid out: its advance, its height above and below the baseline, and
// the box its glyphs cover from the pen's place at the start of its baseline. A
// glyph may reach past its advance, as an italic one does, or before its start.
struct TLineMetrics {
    qreal Advance = 0, Ascent = 0, Descent = 0;
    QRectF Ink;
    // Where the line takes room, from the pen's place: from where its glyphs or
    // its advance start to where they end.
    qreal Left() const { return std::min<qreal>(0, Ink.left()); }
    qreal Right() const { return std::max(Advance, Ink.right()); }
    int Pixels() const { return int(std::lround(Right() - Left())); }
};

TLineMetrics MetricsOf(const QTextLayout &layout)
{
    if (layout.lineCount() == 0)
        return {};
    const QTextLine line = layout.lineAt(0);
    TLineMetrics m{line.naturalTextWidth(), line.ascent(), line.descent(), QRectF()};
    for (const QGlyphRun &run : layout.glyphRuns()) {
        const QRawFont font = run.rawFont();
        const QList<quint32> glyphs = run.glyphIndexes();
        const QList<QPointF> at = run.positions();
        for (qsizetype i = 0; i < glyphs.size() && i < at.size(); ++i) {
            const QRectF glyph = font.boundingRect(glyphs[i]);
            if (glyph.width() > 0 && glyph.height() > 0)
                m.Ink |= glyph.translated(at[i]);
        }
    }
    m.Ink.translate(-line.x(), -(line.y() + line.ascent()));
    return m;
}

TLineMetrics LineMetrics(const QString &line, const QFont &font, Qt::LayoutDirection direction)
{
    thread_local TMeasures<TMeasuredText, TLineMetrics> known[2];
    return Measured(known[direction == Qt::RightToLeft], TMeasuredText{font, line}, line.size(), [&] {
        QTextLayout layout(line, font, &MeasureDevice());
        LayOutLine(layout, direction);
        return MetricsOf(layout);
    });
}

// The lines of a text as a label draws them, one for each line feed, each laid
// out in the direction of the whole text.
QStringList LinesOf(const QString &text)
{
    return text.contains(u'\n') ? text.split(u'\n') : QStringList{text};
}

std::vector<TLineMetrics> LinesMetrics(const QString &text, const QFont &font)
{
    const Qt::LayoutDirection direction = DirectionOf(text);
    std::vector<TLineMetrics> lines;
    for (const QString &line : LinesOf(text))
        lines.push_back(LineMetrics(line, font, direction));
    return lines;
}

// Where each line stands in Box by Align, as Qt's labels place lines: one below
// the other on whole pixels, the leading of the font between them; the pen's
// place at the start of each baseline. A line's horizontal place is that of its
// glyphs and advance together, so that a glyph reaching past its advance at the
// box's edge, as an italic one does, stays inside it.
std::vector<QPointF> PlaceLines(const std::vector<TLineMetrics> &lines, const QFont &font, const QRectF &box,
                                Qt::Alignment align)
{
    const qreal leading = QFontMetricsF(font, &MeasureDevice()).leading();
    std::vector<qreal> tops;
    qreal height = -leading;
    for (const TLineMetrics &m : lines) {
        height = std::ceil(height + leading);
        tops.push_back(height);
        height += m.Ascent + m.Descent;
    }
    qreal top = box.top();
    if (align & Qt::AlignBottom)
        top += box.height() - height;
    else if (align & Qt::AlignVCenter)
        top += (box.height() - height) / 2;
    std::vector<QPointF> pens;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const TLineMetrics &m = lines[i];
        qreal x = box.left() - m.Left();
        if (align & Qt::AlignRight)
            x = box.right() - m.Right();
        else if (align & Qt::AlignHCenter)
            x = box.left() + (box.width() - (m.Right() - m.Left())) / 2 - m.Left();
        pens.emplace_back(x, top + tops[i] + m.Ascent);
    }
    return pens;
}

// Qt's labels read a left alignment as right for a text that runs right to left.
Qt::Alignment VisualAlignment(const QString &text, Qt::Alignment align)
{
    return QStyle::visualAlignment(DirectionOf(text), align);
}

// The box the glyphs of Text cover, drawn in Box by Align as DrawText draws it.
QRectF InkIn(const QString &text, const QFont &font, const QRectF &box, Qt::Alignment align)
{
    const std::vector<TLineMetrics> metrics = LinesMetrics(text, font);
    const std::vector<QPointF> pens = PlaceLines(metrics, font, box, VisualAlignment(text, align));
    QRectF ink;
    for (std::size_t i = 0; i < metrics.size(); ++i)
        ink |= metrics[i].Ink.translated(pens[i]);
    return ink;
}

} // namespace

int GetTextWidth(const QString &text, const QFont &font)
{
    if (text.isEmpty())
        return 0;
    int widest = 0;
    for (const TLineMetrics &line : LinesMetrics(text, font))
        widest = std::max(widest, line.Pixels());
    return widest;
}

int GetTextHeight(const QFont &font)
{
    thread_local TMeasures<QFont> heights;
    return Measured(heights, font, 0, [&] {
        QFontMetrics fm(font, &MeasureDevice());
        return std::max(fm.height(), fm.boundingRect(QStringLiteral("Qg")).height());
    });
}

void DrawText(QPainter &painter, const QRectF &box, Qt::Alignment align, const QString &text, const QFont &font)
{
    if (text.isEmpty())
        return;
    const QStringList lines = LinesOf(text);
    const Qt::LayoutDirection direction = DirectionOf(text);
    std::vector<std::unique_ptr<QTextLayout>> layouts;
    std::vector<TLineMetrics> metrics;
    for (const QString &line : lines) {
        layouts.push_back(std::make_unique<QTextLayout>(line, font, painter.device()));
        LayOutLine(*layouts.back(), direction);
        metrics.push_back(MetricsOf(*layouts.back()));
    }
    const std::vector<QPointF> pens = PlaceLines(metrics, font, box, VisualAlignment(text, align));
    for (std::size_t i = 0; i < layouts.size(); ++i)
        layouts[i]->draw(&painter, pens[i] - QPointF(0, metrics[i].Ascent));
}

namespace {

const char *const TextFrameKey = "pelmoraTextFrame";

// A label that draws its text as DrawText does, so that what the fits measured
// is what shows: the text's own lines, for a text wrapped into lines is wrapped
// by ElideWrappedLabel, by the same layout. A picture it shows as any label does.
class TPlainLabel : public QLabel {
public:
    explicit TPlainLabel(QWidget *parent) : QLabel(parent) {}

    QSize sizeHint() const override
    {
        if (!pixmap().isNull())
            return QLabel::sizeHint();
        const QFont f = font();
        const std::vector<TLineMetrics> lines = LinesMetrics(text(), f);
        const qreal height = PlaceLines(lines, f, QRectF(), Qt::AlignTop).back().y() + lines.back().Descent;
        const QMargins frame = contentsMargins();
        const int m = 2 * margin();
        return QSize(GetTextWidth(text(), f) + m + frame.left() + frame.right(),
                     int(std::ceil(height)) + m + frame.top() + frame.bottom());
    }
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent *event) override
    {
        if (!pixmap().isNull()) {
            QLabel::paintEvent(event);
            return;
        }
        QPainter painter(this);
        drawFrame(&painter);
        QStyleOption option;
        option.initFrom(this);
        painter.setPen(option.palette.color(foregroundRole()));
        const int m = margin();
        DrawText(painter, contentsRect().adjusted(m, m, -m, -m), alignment(), text(), font());
    }
};

} // namespace

void SetTextFrame(QWidget *parent, int frameWidth)
{
    parent->setProperty(TextFrameKey, frameWidth);
}

// Beyond its box or its parent a text is cut; on the frame it is not, and the
// tip of a descender may reach the frame's row next to the room.
QRect TextRoom(const QWidget *child)
{
    const QRect box = child->geometry();
    const QWidget *parent = child->parentWidget();
    if (!parent)
        return box;
    const int f = parent->property(TextFrameKey).toInt(), h = parent->height();
    const int top = std::max({box.top(), f - 1, 0}), bottom = std::min({box.bottom(), h - f, h - 1});
    return QRect(box.left(), top, box.width(), bottom - top + 1);
}

// A text stands in its box as DrawText places it. The font gives the box of the
// glyphs in whole pixels, rounded outward, and the text stands on whole pixels
// where its baseline falls on a fraction: the box may reach less than a pixel
// beyond the room, and no more, for a whole pixel is a visible cut of a small
// glyph, an eighth of a digit at 8 points.
bool FitsInHeight(const QString &text, const QFont &font, const QRect &box, Qt::Alignment align, const QRect &room)
{
    if (text.isEmpty())
        return true;
    const QRectF ink = InkIn(text, font, box, align);
    constexpr qreal Reach = 1;
    return ink.top() > room.top() - Reach && ink.bottom() < room.top() + room.height() + Reach;
}

bool FitsInHeight(const QLabel *label, const QString &text)
{
    const QRect box = label->contentsRect().translated(label->pos());
    return FitsInHeight(text, label->font(), box, label->alignment(), TextRoom(label));
}

TColor BlendColor(TColor c1, TColor c2, double x)
{
    x = std::clamp(x, 0.0, 1.0);
    auto mix = [x](int a, int b) { return int(a * x + b * (1 - x)); };
    return MakeColor(mix(Red(c1), Red(c2)), mix(Green(c1), Green(c2)), mix(Blue(c1), Blue(c2)));
}

TColor DimColor(TColor c, double x)
{
    if (x < 0 || x >= 1)
        return c;
    auto dim = [x](int v) { return int(v * x); };
    return MakeColor(dim(Red(c)), dim(Green(c)), dim(Blue(c)));
}

QImage PartPicture(const QRect &part, const QColor &fill)
{
    QImage picture(std::max(1, part.width()), std::max(1, part.height()), QImage::Format_RGB32);
    picture.setOffset(part.topLeft());
    picture.fill(fill);
    return picture;
}

void BeginOnPart(QPainter &painter, QImage &picture)
{
    painter.begin(&picture);
    painter.translate(-picture.offset());
}

QRect PaintedPart(const QWidget *w, const QPaintEvent *event)
{
    return event->rect() & w->rect();
}

void DrawFailedMark(QPainter &painter, const QRect &area)
{
    if (area.width() < 2 || area.height() < 2)
        return;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setPen(QPen(QColor(Qt::red), 1));
    painter.setBrush(Qt::NoBrush);
    const QRect box = area.adjusted(0, 0, -1, -1);
    painter.drawRect(box);
    painter.drawLine(box.topLeft(), box.bottomRight());
    painter.drawLine(box.bottomLeft(), box.topRight());
    painter.restore();
}

void ResampleBitmap(const QImage &src, QImage &dst)
{
    if (dst.isNull() || src.isNull())
        return;
    const QImage source = src.convertToFormat(QImage::Format_RGB32);
    if (dst.format() != QImage::Format_RGB32)
        dst = dst.convertToFormat(QImage::Format_RGB32);
    const int w = dst.width(), h = dst.height();
    QImage temp(w, source.height(), QImage::Format_RGB32);
    for (int y = 0; y < source.height(); ++y)
        ResampleLine(source.width(), w, [&](int i) { return source.pixel(i, y); },
                     [&](int i, QRgb p) { temp.setPixel(i, y, p); });
    for (int x = 0; x < w; ++x)
        ResampleLine(temp.height(), h, [&](int i) { return temp.pixel(x, i); },
                     [&](int i, QRgb p) { dst.setPixel(x, i, p); });
}

void CopyFont(QFont &dst, const QFont &src)
{
    dst.setFamily(src.family());
    if (src.pointSizeF() > 0)
        dst.setPointSizeF(src.pointSizeF());
    else
        dst.setPixelSize(src.pixelSize());
    dst.setBold(src.bold());
    dst.setItalic(src.italic());
    dst.setUnderline(src.underline());
    dst.setStrikeOut(src.strikeOut());
}

// The byte array is replaced behind the buffer's back, so an open stream
// keeps its position.
void StringToStream(TMemoryStream &stream, const std::string &s)
{
    stream.buffer() = QByteArray(s.data(), qsizetype(s.size()));
}

std::string StreamToString(const TMemoryStream &stream)
{
    const QByteArray &data = stream.data();
    return std::string(data.constData(), std::size_t(std::min<qsizetype>(data.size(), MaxStreamText)));
}

QLabel *CreatePlainLabel(QWidget *parent, Qt::Alignment align)
{
    auto *label = new TPlainLabel(parent);
    label->setTextFormat(Qt::PlainText);
    label->setAlignment(align);
    label->setWordWrap(false);
    return label;
}

QString PlainToolTip(const QString &text)
{
    if (!Qt::mightBeRichText(text))
        return text;
    // Blanks, tabs and line ends as written, as a plain tooltip keeps them.
    return QStringLiteral("<p style=\"white-space:pre\">") + text.toHtmlEscaped() + QStringLiteral("</p>");
}

QString Isolated(const QString &text)
{
    return QString::fromStdString(Isolated(text.toStdString()));
}

TCaption &TCaption::Outside(const QString &text)
{
    if (!text.isEmpty())
        FParts.push_back({text, true});
    return *this;
}

TCaption &TCaption::Own(const QString &text)
{
    if (!text.isEmpty())
        FParts.push_back({text, false});
    return *this;
}

QString TCaption::Text() const
{
    if (FParts.size() == 1)
        return FParts.front().Text;
    QString text;
    for (const TPart &part : FParts)
        text += part.Outside ? Isolated(part.Text) : part.Text;
    return text;
}

void SetPlainToolTip(QWidget *w, const QString &text)
{
    w->setToolTip(PlainToolTip(text));
}

void SetPlainToolTip(QAction *a, const QString &text)
{
    a->setToolTip(PlainToolTip(text));
}

QMessageBox::StandardButton ShowPlainMessage(QWidget *parent, QMessageBox::Icon icon, const QString &title,
                                             const QString &text, QMessageBox::StandardButtons buttons,
                                             QMessageBox::StandardButton defaultButton)
{
    QMessageBox box(icon, title, text, buttons, parent);
    box.setTextFormat(Qt::PlainText);
    box.setDefaultButton(defaultButton);
    return QMessageBox::StandardButton(box.exec());
}

void MakeTextOnlyMemo(QPlainTextEdit *memo)
{
    memo->setReadOnly(true);
    memo->setTextInteractionFlags(Qt::NoTextInteraction);
    memo->setFocusPolicy(Qt::NoFocus);
    memo->setContextMenuPolicy(Qt::NoContextMenu);
    memo->viewport()->setCursor(Qt::ArrowCursor);
}

QLabel *CreateTextLine(QWidget *parent, int left, int top)
{
    QLabel *label = CreatePlainLabel(parent, Qt::AlignLeft | Qt::AlignVCenter);
    label->setGeometry(left, top, parent->width() - 3, 20);
    return label;
}

namespace {

// What a fitted box remembers: its laid-out width, and the whole text while it
// shows it cut.
const char *const DesignWidthKey = "pelmoraDesignWidth";
const char *const FullTextKey = "pelmoraFullText";
const char *const CutTextKey = "pelmoraCutText";
const char *const ElidedKey = "pelmoraElided";

QString BoxText(const QWidget *box)
{
    if (const auto *label = qobject_cast<const QLabel *>(box))
        return label->text();
    if (const auto *button = qobject_cast<const QAbstractButton *>(box))
        return button->text();
    return QString();
}

void SetBoxText(QWidget *box, const QString &text)
{
    if (auto *label = qobject_cast<QLabel *>(box))
        label->setText(text);
    else if (auto *button = qobject_cast<QAbstractButton *>(box))
        button->setText(text);
}

int DesignWidth(QWidget *box)
{
    if (!box->property(DesignWidthKey).isValid())
        box->setProperty(DesignWidthKey, box->width());
    return box->property(DesignWidthKey).toInt();
}

// The left edge of the first visible sibling on Box's line that begins at or after
// From; Edge when there is none.
int NextOnLine(const QWidget *box, int from, int edge)
{
    const QRect line = box->geometry();
    int limit = edge;
    for (const QObject *o : box->parentWidget()->children()) {
        const auto *w = qobject_cast<const QWidget *>(o);
        if (!w || w == box || w->isHidden() || w->isWindow())
            continue;
        const QRect r = w->geometry();
        if (r.left() >= from && r.top() < line.bottom() + 1 && r.bottom() + 1 > line.top())
            limit = std::min(limit, r.left());
    }
    return limit;
}

// Whether Text[K] is the "E" of a number's exponent: a digit before it, and a
// digit after it or after the exponent's sign ("1.5E+300", "1E3").
bool IsExponentMark(const QString &text, qsizetype k)
{
    if (k < 1 || k + 1 >= text.size() || (text[k] != u'E' && text[k] != u'e') || !text[k - 1].isDigit())
        return false;
    const qsizetype digit = text[k + 1] == u'+' || text[k + 1] == u'-' ? k + 2 : k + 1;
    return digit < text.size() && text[digit].isDigit();
}

// Whether cutting Text before index I splits a number: I lies between two signs of
// one number ("12", "3.5", "1.5E+300", whose mantissa, "E", sign and exponent
// are one number) or right after a channel's "#". A part of a number reads as
// another number ("#12" for "#128", "1.5" for "1.5E+300").
bool SplitsNumber(const QString &text, qsizetype i)
{
    if (i <= 0 || i >= text.size())
        return false;
    if (IsExponentMark(text, i) || IsExponentMark(text, i - 1) || (i >= 2 && IsExponentMark(text, i - 2)))
        return true;
    const QChar before = text[i - 1], after = text[i];
    const auto separator = [](QChar c) { return c == u'.' || c == u','; };
    if (after.isDigit())
        return before.isDigit() || before == u'#' || (separator(before) && i >= 2 && text[i - 2].isDigit());
    return separator(after) && before.isDigit() && i + 1 < text.size() && text[i + 1].isDigit();
}

// The direction marks of Text, which Qt's elision keeps of the part it leaves out.
QString DirectionMarks(QStringView text)
{
    QString marks;
    for (const QChar c : text)
        if (IsDirectionMark(c))
            marks += c;
    return marks;
}

// An elided text whose kept part ends (ElideRight) or begins (ElideLeft) inside a
// number gives up the rest of that number too. Qt sets the direction marks of the
// part it leaves out beside the ellipsis, after it at the end and before it at the
// start; so does this.
QString KeepNumbersWhole(const QString &text, const QString &elided, Qt::TextElideMode mode)
{
    const QChar ellipsis(0x2026);
    if (mode == Qt::ElideRight) {
        qsizetype kept = elided.lastIndexOf(ellipsis);
        if (kept >= 0 && text.startsWith(elided.first(kept))) {
            while (SplitsNumber(text, kept))
                --kept;
            return text.first(kept) + ellipsis + DirectionMarks(QStringView(text).sliced(kept));
        }
    }
    if (mode == Qt::ElideLeft) {
        const qsizetype at = elided.indexOf(ellipsis);
        if (at >= 0 && text.endsWith(elided.sliced(at + 1))) {
            qsizetype from = text.size() - (elided.size() - at - 1);
            while (SplitsNumber(text, from))
                ++from;
            return DirectionMarks(QStringView(text).first(from)) + ellipsis + text.sliced(from);
        }
    }
    return elided;
}

// Text elided to at most Width pixels, nothing when not even the ellipsis fits: the
// text shown and its width. A text that fits, as most do at every refresh, is only
// looked up. Qt elides by the advances of the signs it keeps, in fractions of a
// pixel, and what it keeps may take a pixel less, or a pixel or two more, as drawn:
// it is asked for a pixel more, and where what it keeps is then too wide, for the
// most it can keep that fits.
std::pair<QString, int> Elided(const QFont &font, const QString &text, int width, Qt::TextElideMode mode = Qt::ElideRight)
{
    const int whole = GetTextWidth(text, font);
    if (whole <= width)
        return {text, whole};
    const QFontMetrics metrics(font, &MeasureDevice());
    const auto cutAt = [&](int room) { return KeepNumbersWhole(text, metrics.elidedText(text, mode, room), mode); };
    QString cut = cutAt(width + 1);
    if (GetTextWidth(cut, font) > width) {
        cut.clear();
        for (int fits = 0, tooWide = width + 1; tooWide - fits > 1;) {
            const int room = (fits + tooWide) / 2;
            const QString tried = cutAt(room);
            if (GetTextWidth(tried, font) <= width) {
                cut = tried;
                fits = room;
            } else {
                tooWide = room;
            }
        }
    }
    return {cut, GetTextWidth(cut, font)};
}

// Box shows Shown and keeps Full as its whole text while the two differ; Shown
// may differ only by the line breaks of a wrapped text, and is then not elided.
void ShowPart(QWidget *box, const QString &full, const QString &shown, bool elided = true)
{
    SetBoxText(box, shown);
    const bool cut = shown != full;
    box->setProperty(FullTextKey, cut ? QVariant(full) : QVariant());
    box->setProperty(CutTextKey, cut ? QVariant(shown) : QVariant());
    box->setProperty(ElidedKey, cut && elided);
    TipWhenCut(box, elided ? shown : full, full);
}

} // namespace

QString FullText(const QWidget *box)
{
    const QString shown = BoxText(box);
    const QVariant cut = box->property(CutTextKey);
    return cut.isValid() && cut.toString() == shown ? box->property(FullTextKey).toString() : shown;
}

void SetWholeText(QWidget *box, const QString &text)
{
    if (box->property(CutTextKey).isValid())
        SetPlainToolTip(box, QString());
    box->setProperty(FullTextKey, QVariant());
    box->setProperty(CutTextKey, QVariant());
    SetBoxText(box, text);
}

bool GaveWayWhole(const QWidget *box)
{
    return BoxText(box).isEmpty() && !FullText(box).isEmpty();
}

void FitTextBox(QWidget *box, int edge)
{
    const auto *label = qobject_cast<const QLabel *>(box);
    if ((!label && !qobject_cast<QAbstractButton *>(box)) || (label && label->wordWrap()))
        return;
    const QString full = FullText(box);
    if (full.isEmpty()) // a picture, or nothing to show
        return;
    const int design = DesignWidth(box);
    const int room = NextOnLine(box, box->x() + design, edge) - box->x();
    SetBoxText(box, full);
    const int needed = box->sizeHint().width();
    const int width = std::max(design, std::min(needed, room));
    box->resize(width, box->height());
    // A sibling laid out over the box's right part, as an input row's "=" over
    // its caption's box, ends the text where it begins.
    const int textWidth = std::min(width, NextOnLine(box, box->x() + 1, edge) - box->x());
    const bool hadCut = box->property(CutTextKey).isValid();
    box->setProperty(CutTextKey, QVariant());
    box->setProperty(FullTextKey, QVariant());
    if (needed <= textWidth) {
        if (hadCut)
            SetPlainToolTip(box, QString());
        return;
    }
    const QFontMetrics metrics = box->fontMetrics();
    const int others = needed - metrics.horizontalAdvance(full); // indicator, margins
    ShowPart(box, full,
             KeepNumbersWhole(full, metrics.elidedText(full, Qt::ElideRight, std::max(0, textWidth - others)),
                              Qt::ElideRight));
}

QString FittedOverflowMark(const QFont &font, int room)
{
    QString mark = NumberOverflowMark;
    while (!mark.isEmpty() && GetTextWidth(mark, font) > room)
        mark.chop(1);
    return mark;
}

QString FittedNumber(const QString &number, const QFont &font, int room)
{
    return GetTextWidth(number, font) <= room ? number : FittedOverflowMark(font, room);
}

namespace {

// The line of a caption and a number as it shows. Numbers holds the number as
// it may show, in the order it gives way: with its unit, then without; Fits
// tells whether a text fits in height, the number's (true) or the caption's.
template <typename TFits>
TCaptionedNumber FitLine(const QString &caption, const QFont &captionFont, const QStringList &numbers,
                         const QFont &numberFont, int room, TFits fits)
{
    TCaptionedNumber line;
    const auto shows = std::find_if(numbers.begin(), numbers.end(), [&](const QString &number) {
        return GetTextWidth(number, numberFont) <= room && fits(number, true);
    });
    if (shows != numbers.end()) {
        line.Number = *shows;
        // The caption gives way before the unit: beside a number without it, none shows.
        if (shows != numbers.begin())
            return line;
    } else {
        // A number too wide even alone shows the mark, and the caption keeps its
        // place beside it; one too high shows nothing, and nothing beside it.
        line.Number = FittedOverflowMark(numberFont, room);
        if (!fits(line.Number, true))
            return {};
    }
    std::tie(line.Caption, line.CaptionWidth) = Elided(captionFont, caption, room - GetTextWidth(line.Number, numberFont));
    if (!fits(line.Caption, false))
        line = {QString(), line.Number, 0};
    return line;
}

} // namespace

TCaptionedNumber FitCaptionedNumber(const QString &caption, const QFont &captionFont, const QString &number,
                                    const QFont &numberFont, int room, const QString &unit)
{
    const QString withUnit = TCaption().Own(number).Outside(unit).Text();
    const bool hasUnit = !number.isEmpty() && withUnit != number;
    return FitLine(caption, captionFont, hasUnit ? QStringList{withUnit, number} : QStringList{number},
                   numberFont, room, [](const QString &, bool) { return true; });
}

int FitCaptionedNumber(QLabel *caption, QLabel *number, int room, const QString &unit)
{
    const QString wholeCaption = FullText(caption);
    const bool shown = !number->isHidden();
    const QString wholeNumber = shown ? FullText(number) : QString();
    // The unit as TCaption sets it after the number: isolated.
    QStringList forms{wholeNumber};
    if (const QString tail = Isolated(unit); !unit.isEmpty() && wholeNumber.size() > tail.size() &&
                                             wholeNumber.endsWith(tail))
        forms << wholeNumber.chopped(tail.size());
    const TCaptionedNumber line =
        FitLine(wholeCaption, caption->font(), forms, number->font(), room, [&](const QString &text, bool isNumber) {
            return isNumber ? !shown || FitsInHeight(number, text) : FitsInHeight(caption, text);
        });
    ShowPart(caption, wholeCaption, line.Caption);
    if (shown) {
        ShowPart(number, wholeNumber, line.Number);
        // A caption left out whole leaves its label no width to point at: it
        // shows with the number in the number's tooltip.
        if (line.Caption.isEmpty() && !wholeCaption.isEmpty())
            TipWhenCut(number, QString(), wholeCaption + wholeNumber);
    }
    return line.CaptionWidth;
}

QString ElideText(const QString &text, const QFont &font, int width, Qt::TextElideMode mode)
{
    return Elided(font, text, width, mode).first;
}

bool SaysNothing(const QString &shown)
{
    QString signs;
    for (const QChar c : shown)
        if (c.category() != QChar::Other_Format)
            signs += c;
    return signs.isEmpty() || signs == QChar(0x2026);
}

int ElideLabel(QLabel *label, int width, Qt::TextElideMode mode)
{
    const QString whole = FullText(label);
    auto [shown, shownWidth] = Elided(label->font(), whole, width, mode);
    if (!FitsInHeight(label, shown))
        std::tie(shown, shownWidth) = std::pair(QString(), 0);
    ShowPart(label, whole, shown);
    return shownWidth;
}

namespace {

// How many characters of Text the first line takes as Qt wraps it into Width pixels.
int FirstLineLength(const QString &text, const QFont &font, int width)
{
    QTextLayout layout(text, font, &MeasureDevice());
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    layout.beginLayout();
    QTextLine line = layout.createLine();
    int length = int(text.size());
    if (line.isValid()) {
        line.setLineWidth(std::max(1, width));
        length = std::max(1, line.textLength());
    }
    layout.endLayout();
    return length;
}

// Where a line of Paragraph that starts at At ends as Qt wraps it into Width
// pixels; but a line does not end within a number ("=#12" and "8" read as two
// other channels): it ends before the number, or at At where it would hold no
// more than a part of one.
int LineEnd(const QString &paragraph, int at, const QFont &font, int width)
{
    int end = at + FirstLineLength(paragraph.mid(at), font, width);
    if (end >= paragraph.size())
        return int(paragraph.size());
    while (end > at && SplitsNumber(paragraph, end))
        --end;
    return end;
}

struct TWrapped {
    QString Text;
    bool Elided = false;
};

// Text wrapped into lines of Width pixels, at most Fit of them. What does not fit
// goes on the last line as one run, its line breaks read as blanks, and is elided
// there; so does what follows a line that cannot show whole, a number or a sign
// wider than the whole line, which is never split. A box too narrow for even the
// ellipsis shows nothing: the lines above it would read as the whole text ("E",
// "i", "n" for "Ein sehr langer Text").
TWrapped WrapLines(const QString &text, const QFont &font, int width, qsizetype fit)
{
    const QStringList paragraphs = text.split(u'\n');
    QStringList lines;
    for (qsizetype p = 0; p < paragraphs.size(); ++p) {
        const QString &paragraph = paragraphs[p];
        int at = 0;
        do {
            const int end = LineEnd(paragraph, at, font, width);
            QString line = paragraph.mid(at, end - at);
            while (line.endsWith(u' ') || line.endsWith(u'\r'))
                line.chop(1);
            const bool more = end < paragraph.size() || p + 1 < paragraphs.size();
            const bool partOfANumber = end == at && at < paragraph.size();
            if ((lines.size() == fit - 1 && more) || partOfANumber || GetTextWidth(line, font) > width) {
                const QString rest = (QStringList{paragraph.mid(at)} + paragraphs.mid(p + 1)).join(u' ');
                const QString last = ElideText(rest, font, width);
                if (last.isEmpty())
                    return {QString(), true};
                lines << last;
                return {lines.join(u'\n'), last != rest};
            }
            lines << line;
            at = end;
        } while (at < paragraph.size());
    }
    return {lines.join(u'\n'), false};
}

// As many lines as the box holds, a line spacing each, with their glyphs inside
// it, as Fits tells: a line that takes a fallback font's height may leave room
// for one line less.
template <typename TFits>
TWrapped ElideWrapped(const QString &text, const QFont &font, int width, int height, TFits fits)
{
    const QFontMetrics metrics(font, &MeasureDevice());
    for (qsizetype fit = height / std::max(1, metrics.lineSpacing()); fit > 0; --fit) {
        const TWrapped wrapped = WrapLines(text, font, width, fit);
        if (fits(wrapped.Text))
            return wrapped;
    }
    return {QString(), !text.isEmpty()};
}

} // namespace

void ElideWrappedLabel(QLabel *label)
{
    const QString whole = FullText(label);
    const QRect box = label->contentsRect();
    const TWrapped shown = ElideWrapped(whole, label->font(), box.width(), box.height(),
                                        [label](const QString &text) { return FitsInHeight(label, text); });
    ShowPart(label, whole, shown.Text, shown.Elided);
}

// Displays fit their number at every refresh: a tooltip that stays is not set again.
void TipWhenCut(QWidget *w, const QString &shown, const QString &whole)
{
    const QString tip = PlainToolTip(shown == whole ? QString() : whole);
    if (w->toolTip() != tip)
        w->setToolTip(tip);
}

bool TurnsWords(const QString &text)
{
    int depth = 0;
    for (const QChar c : text)
        switch (c.direction()) {
        case QChar::DirLRI: case QChar::DirRLI: case QChar::DirFSI:
            ++depth;
            break;
        case QChar::DirPDI:
            if (depth-- == 0)
                return true;
            break;
        case QChar::DirR: case QChar::DirAL: case QChar::DirLRE: case QChar::DirLRO: case QChar::DirRLE:
        case QChar::DirRLO: case QChar::DirPDF:
            if (depth == 0)
                return true;
            break;
        default:
            break;
        }
    return depth != 0;
}

QString TipLines(const QStringList &lines)
{
    if (lines.size() == 1)
        return lines.front();
    QStringList shown;
    for (const QString &line : lines)
        shown << (TurnsWords(line) ? Isolated(line) : line);
    return shown.join(u'\n');
}

void TipWithReason(QWidget *w, const TReason &why)
{
    if (why.IsEmpty())
        return;
    TipWhenCut(w, QString(), TReason::Lines({TReason::Outside(FullText(w)), why}).Text());
}

void FitTextLine(QLabel *line, int frameWidth, Qt::TextElideMode mode)
{
    const QWidget *parent = line->parentWidget();
    line->resize(parent->width() - 3, line->height());
    ElideLabel(line, parent->width() - std::max(3, frameWidth) - line->x(), mode);
}

namespace {

const QString &FoldedText(const TTextLine &line)
{
    return line.Folded.isEmpty() ? line.Text : line.Folded;
}

} // namespace

QLabel *StackTextLines(std::vector<TTextLine> lines, int frameWidth, int firstLeft, QWidget *icon)
{
    if (lines.empty())
        return nullptr;
    QStringList gaveWay;
    const auto giveWay = [&gaveWay](const QString &text) {
        if (!text.trimmed().isEmpty())
            gaveWay << text;
    };
    const std::size_t room = std::max(1, lines.front().Label->parentWidget()->height() / TextLineHeight);
    for (auto it = lines.begin(); lines.size() > room && it != lines.end();) {
        if (!it->Name) {
            ++it;
            continue;
        }
        giveWay(it->Text);
        it->Label->hide();
        it = lines.erase(it);
    }
    QLabel *foldedInto = nullptr;
    if (lines.size() > room) {
        TTextLine &last = lines[room - 1];
        TCaption text;
        text.Outside(FoldedText(last));
        for (std::size_t i = room; i < lines.size(); ++i) {
            text.Own(lines[i].Lead).Outside(FoldedText(lines[i]));
            lines[i].Label->hide();
        }
        last = TTextLine{last.Label, last.Left, text.Text()};
        foldedInto = last.Label;
        lines.erase(lines.begin() + std::ptrdiff_t(room), lines.end());
    }
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const TTextLine &line = lines[i];
        line.Label->move(i == 0 ? std::max(line.Left, firstLeft) : line.Left, int(i) * TextLineHeight);
        SetWholeText(line.Label, line.Text);
        line.Label->show();
        FitTextLine(line.Label, frameWidth, line.Mode);
        if (GaveWayWhole(line.Label))
            giveWay(line.Text);
    }
    if (icon)
        TipWhenCut(icon, QString(), TipLines(gaveWay));
    return foldedInto;
}

int LabelRoom(int across, int minThickness)
{
    return std::max(0, across - minThickness);
}

QString LiteralCaption(const std::string &text)
{
    return QString::fromStdString(text).replace(QLatin1Char('&'), QLatin1String("&&"));
}

TColor TextColor(const QWidget *w)
{
    return FromQColor(w->palette().color(w->foregroundRole()));
}

void SetTextColor(QWidget *w, TColor c)
{
    QPalette pal = w->palette();
    pal.setColor(w->foregroundRole(), ToQColor(c));
    w->setPalette(pal);
}
