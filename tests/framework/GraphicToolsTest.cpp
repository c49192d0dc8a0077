#include "HeapInUse.h"
#include "TextRecorder.h"
#include "VisualOrder.h"
#include "uGraphicTools.h"

#include <QFont>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QImage>
#include <QLabel>
#include <QPainter>
#include <QWidget>
#include <QRegularExpression>
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <string>
#include <gtest/gtest.h>

namespace {

// Fonts of the families that most desktops bring, where this machine has them,
// upright and italic, at a small and a large size: DejaVu, whose family the
// program's windows take and which lacks the isolation marks; Noto, which has
// them; URW's, one of them a script whose glyphs reach past their advances; and
// a fallback font that Qt slants itself.
std::vector<QFont> CommonFonts()
{
    std::vector<QFont> fonts;
    const QStringList installed = QFontDatabase::families();
    for (const char *family : {"DejaVu Sans", "DejaVu Sans Mono", "Noto Sans", "Nimbus Sans", "C059", "Z003",
                               "Droid Sans Fallback"}) {
        if (!installed.contains(QLatin1String(family)))
            continue;
        for (const int points : {9, 24})
            for (const bool italic : {false, true}) {
                QFont font(QLatin1String(family), points);
                font.setItalic(italic);
                fonts.push_back(font);
            }
    }
    return fonts;
}

std::string Named(const QFont &font)
{
    return (font.family() + (font.italic() ? " italic " : " ") + QString::number(font.pointSize())).toStdString();
}

} // namespace

TEST(GraphicTools, ColourConversionKeepsRedInTheLowByte)
{
    const QColor c = ToQColor(0x00336699);
    EXPECT_EQ(c.red(), 0x99);
    EXPECT_EQ(c.green(), 0x66);
    EXPECT_EQ(c.blue(), 0x33);
    EXPECT_EQ(FromQColor(c), 0x336699u);
    EXPECT_EQ(FromQColor(QColor(255, 0, 0)), 0x0000FFu);
}

TEST(GraphicTools, BlendAndDim)
{
    struct Case { TColor result, expected; };
    const Case cases[] = {
        {BlendColor(0x0000FF, 0xFF0000, 0.5), 0x7F007F},
        {BlendColor(0x0000FF, 0xFF0000, 2), 0x0000FF},
        {BlendColor(0x0000FF, 0xFF0000, -1), 0xFF0000},
        {BlendColor(0x10FF20, 0x000000, 1), 0x10FF20},
        {DimColor(0x808080, 0.5), 0x404040},
        {DimColor(0x808080, 1), 0x808080},
        {DimColor(0x808080, -0.1), 0x808080},
        {DimColor(0x05FFFFFF, 0.5), 0x7F7F7F}, // the high byte is dropped
    };
    for (const Case &c : cases)
        EXPECT_EQ(c.result, c.expected) << std::hex << c.expected;
}

namespace {
QImage Line(std::initializer_list<QRgb> pixels)
{
    QImage img(int(pixels.size()), 1, QImage::Format_RGB32);
    int x = 0;
    for (QRgb p : pixels)
        img.setPixel(x++, 0, p);
    return img;
}
} // namespace

TEST(GraphicTools, ResampleAveragesAreasAndRoundsTiesToEven)
{
    const QRgb red = qRgb(255, 0, 0), blue = qRgb(0, 0, 255);
    const QImage src = Line({red, blue});

    QImage one(1, 1, QImage::Format_RGB32);
    ResampleBitmap(src, one);
    EXPECT_EQ(FromQColor(one.pixelColor(0, 0)), 0x800080u);

    QImage four(4, 1, QImage::Format_RGB32);
    ResampleBitmap(src, four);
    const QRgb expected[] = {red, red, blue, blue};
    for (int x = 0; x < 4; ++x)
        EXPECT_EQ(four.pixel(x, 0), expected[x]) << x;
}

TEST(GraphicTools, ResampleShrinksBothDirectionsAndLeavesEmptyTargetsAlone)
{
    QImage src(6, 9, QImage::Format_RGB32);
    src.fill(qRgb(10, 200, 30));
    QImage dst(4, 5, QImage::Format_RGB32);
    ResampleBitmap(src, dst);
    for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 4; ++x)
            ASSERT_EQ(dst.pixel(x, y), qRgb(10, 200, 30)) << x << "," << y;

    QImage empty;
    ResampleBitmap(src, empty);
    EXPECT_TRUE(empty.isNull());
}

TEST(GraphicTools, TextMetrics)
{
    QFont font("DejaVu Sans", 10);
    EXPECT_EQ(GetTextWidth(QString(), font), 0);
    EXPECT_GT(GetTextWidth("Pelmora", font), GetTextWidth("Pel", font));
    EXPECT_GT(GetTextHeight(font), 0);

    QFont copy;
    font.setBold(true);
    CopyFont(copy, font);
    EXPECT_EQ(copy.family(), font.family());
    EXPECT_EQ(copy.pointSizeF(), font.pointSizeF());
    EXPECT_TRUE(copy.bold());
}

// Measures are remembered: asked again, in turn with other fonts and texts and
// after more texts than are kept, each is still that of its own font and text.
TEST(GraphicTools, RememberedTextMetricsFollowFontAndText)
{
    const QImage device(1, 1, QImage::Format_RGB32);
    QFont bold("DejaVu Sans", 10), large("DejaVu Sans", 20), mono("DejaVu Sans Mono", 10);
    bold.setBold(true);
    const QFont fonts[] = {QFont("DejaVu Sans", 10), bold, large, mono};
    const QString texts[] = {"Wert", "-1.25", "MMMM", "iiii"};
    auto check = [&] {
        for (const QFont &f : fonts) {
            const QFontMetrics fm(f, &device);
            EXPECT_EQ(GetTextHeight(f), std::max(fm.height(), fm.boundingRect("Qg").height()))
                << f.toString().toStdString();
            for (const QString &t : texts)
                EXPECT_EQ(GetTextWidth(t, f), fm.horizontalAdvance(t))
                    << f.toString().toStdString() << " " << t.toStdString();
        }
    };
    check();
    check();
    for (int i = 0; i < 5000; ++i)
        GetTextWidth(QString::number(i), fonts[i % 4]);
    check();
}

// The remembered measures stay small however long the texts: a sender's text
// of tens of thousands of characters, edited, is one new text per key stroke.
TEST(GraphicTools, RememberedTextMetricsAreBoundedByTheirCharacters)
{
    const QFont font("DejaVu Sans", 10);
    QString text(32767, u'0');
    GetTextWidth(text, font);
    const auto before = std::ptrdiff_t(HeapInUse());
    for (int i = 0; i < 600; ++i) { // 38 MB of distinct texts
        text[0] = QChar(u'a' + i % 26);
        text[1] = QChar(u'a' + i / 26);
        GetTextWidth(text, font);
    }
    EXPECT_LT(std::ptrdiff_t(HeapInUse()) - before, std::ptrdiff_t(16) << 20);
    const QImage device(1, 1, QImage::Format_RGB32);
    EXPECT_EQ(GetTextWidth(text, font), QFontMetrics(font, &device).horizontalAdvance(text));
}

// A caption and a number on one line: the caption gives way first, elided, then
// the number's unit, and a number too wide even alone shows the overflow mark,
// never a part of itself.
TEST(GraphicTools, ACaptionGivesWayToItsNumberWhichIsNeverCut)
{
    QFont font;
    font.setPointSize(16);
    font.setBold(true);
    const QString caption = QStringLiteral("Formula=");
    const int cw = GetTextWidth(caption, font), mark = GetTextWidth(NumberOverflowMark, font);
    const QChar ellipsis(0x2026);
    enum TCaption { Whole, Elided, Gone };
    struct TCase {
        QString number;
        int room; // beyond the number's width
        TCaption shown;
        bool whole;
    };
    const TCase cases[] = {
        {"173.72V", cw, Whole, true},   {"54.42V", cw + 50, Whole, true}, {"173.72V", cw - 1, Elided, true},
        {"54.42V", 0, Gone, true},      {"173.72V", -1, Elided, false},   {"54.42V", -1, Elided, false},
        {"", cw - 1, Elided, true},
    };
    for (const TCase &c : cases) {
        const int nw = GetTextWidth(c.number, font);
        const int room = nw + c.room;
        const TCaptionedNumber line = FitCaptionedNumber(caption, font, c.number, font, room);
        const std::string where = c.number.toStdString() + " in " + std::to_string(room);
        EXPECT_EQ(line.Number, c.whole ? c.number : NumberOverflowMark) << where;
        EXPECT_EQ(line.CaptionWidth, GetTextWidth(line.Caption, font)) << where;
        EXPECT_LE(line.CaptionWidth + GetTextWidth(line.Number, font), room) << where;
        switch (c.shown) {
        case Whole: EXPECT_EQ(line.Caption, caption) << where; break;
        case Elided:
            EXPECT_TRUE(line.Caption.endsWith(ellipsis) && caption.startsWith(line.Caption.chopped(1))) << where;
            break;
        case Gone: EXPECT_TRUE(line.Caption.isEmpty()) << where; break;
        }
    }
    // With a unit after the number, the caption gives way first, then the unit:
    // beside a number without its unit no caption shows; only a number too wide
    // even alone shows the mark, the caption beside it.
    const QString unit = QStringLiteral("m³/h"), withUnit = "173.72" + Isolated(unit);
    const int whole = GetTextWidth(withUnit, font), bare = GetTextWidth(QStringLiteral("173.72"), font);
    const struct {
        int room;
        QString number;
        TCaption shown;
    } withUnits[] = {
        {whole + cw, withUnit, Whole}, {whole + cw - 1, withUnit, Elided}, {whole, withUnit, Gone},
        {whole - 1, "173.72", Gone},   {bare, "173.72", Gone},
        {bare - 1, NumberOverflowMark, Elided},
    };
    for (const auto &c : withUnits) {
        const TCaptionedNumber line = FitCaptionedNumber(caption, font, QStringLiteral("173.72"), font, c.room, unit);
        const std::string where = "with its unit in " + std::to_string(c.room) + ": " + line.Caption.toStdString();
        EXPECT_EQ(line.Number, c.number) << where;
        EXPECT_LE(line.CaptionWidth + GetTextWidth(line.Number, font), c.room) << where;
        EXPECT_EQ(line.Caption.isEmpty(), c.shown == Gone) << where;
        EXPECT_EQ(line.Caption == caption, c.shown == Whole) << where;
    }
    // Not even the mark fits: no caption, and the mark keeps as many of its signs
    // as fit whole, for a sign cut at the edge reads as another character.
    const int sign = GetTextWidth(QStringLiteral("#"), font);
    const struct {
        int room;
        QString mark;
    } tight[] = {{mark, "###"}, {mark - 1, "##"}, {sign, "#"}, {sign - 1, ""}, {0, ""}, {-5, ""}};
    for (const auto &c : tight) {
        const TCaptionedNumber line = FitCaptionedNumber(caption, font, QStringLiteral("173.72V"), font, c.room);
        EXPECT_EQ(line.Number, c.mark) << c.room;
        EXPECT_EQ(FittedNumber(QStringLiteral("173.72V"), font, c.room), c.mark) << c.room;
        EXPECT_TRUE(line.Caption.isEmpty()) << c.room;
        EXPECT_EQ(line.CaptionWidth, 0);
    }
}

// Elided at its end, or at its start for a file name whose end matters, a text
// gives up a number whole or keeps it whole: "#12…" for "#128" reads as another
// channel, "…5.dat" for "12.5.dat" as another file, "1.5…" or "1.5E+…" for
// "1.5E+300" as another number. So does a caption of isolated texts, whose
// isolates, cut in two, are still closed: Qt keeps the direction marks of what
// it leaves out. Every width from nothing to the whole text is tried.
TEST(GraphicTools, ElisionNeverCutsANumber)
{
    QFont font;
    const QChar ellipsis(0x2026), fsi(0x2068), pdi(0x2069);
    const auto iso = [&](const QString &text) { return fsi + text + pdi; };
    const auto visible = [&](QString text) { return text.remove(fsi).remove(pdi); };
    const struct {
        QString text;
        Qt::TextElideMode mode;
        QStringList numbers; // as each may show, whole
    } cases[] = {
        {"Pumpe =>#128", Qt::ElideRight, {"#128"}},
        {"Druck=#12+#130*2,5", Qt::ElideRight, {"#12", "#130", "2,5"}},
        {"messung-128.dat", Qt::ElideLeft, {"128"}},
        {"log12.5.dat", Qt::ElideLeft, {"12.5"}},
        {"Wert 1.5E+300 mbar Kessel Nord", Qt::ElideRight, {"1.5E+300"}},
        {"Grenze 1E+300 und 2e-7", Qt::ElideLeft, {"1E+300", "2e-7"}},
        {iso("Pumpe Kessel") + "=" + iso("#128") + "=", Qt::ElideRight, {"#128"}},
        {iso("Druck 1.5E+300") + " in " + iso("bar"), Qt::ElideRight, {"1.5E+300"}},
        {iso("Pumpe") + " " + iso("messung-128.dat"), Qt::ElideLeft, {"128"}},
    };
    static const QRegularExpression number(QStringLiteral("#?\\d+([.,]\\d+)?([eE][+-]?\\d+)?"));
    for (const auto &c : cases) {
        const int whole = GetTextWidth(c.text, font);
        bool elidedWithText = false;
        for (int width = 0; width <= whole; ++width) {
            const QString shown = ElideText(c.text, font, width, c.mode);
            const std::string where = c.text.toStdString() + " in " + std::to_string(width) + ": " + shown.toStdString();
            EXPECT_LE(GetTextWidth(shown, font), width) << where;
            if (shown == c.text || shown.isEmpty())
                continue;
            int open = 0;
            for (const QChar s : shown) {
                open += s == fsi ? 1 : s == pdi ? -1 : 0;
                EXPECT_GE(open, 0) << where << ": a pop before its isolate";
            }
            EXPECT_EQ(open, 0) << where << ": an isolate left open";
            const QString signs = visible(shown), text = visible(c.text);
            const QString kept = c.mode == Qt::ElideRight ? signs.chopped(1) : signs.sliced(1);
            EXPECT_TRUE(c.mode == Qt::ElideRight ? signs.endsWith(ellipsis) && text.startsWith(kept)
                                                 : signs.startsWith(ellipsis) && text.endsWith(kept))
                << where;
            for (auto it = number.globalMatch(kept); it.hasNext();)
                EXPECT_TRUE(c.numbers.contains(it.next().captured())) << where;
            elidedWithText = elidedWithText || !kept.isEmpty();
        }
        EXPECT_TRUE(elidedWithText) << c.text.toStdString();
        EXPECT_EQ(ElideText(c.text, font, whole, c.mode), c.text);
    }
}

// Elided into every width from nothing to its whole, at its end and at its start,
// a text in each of the common fonts fits its room, and shows at least its
// ellipsis wherever that fits: Qt elides by advances in fractions of a pixel, and
// what it keeps may take a pixel or two more as drawn; it is then cut further,
// never left out whole.
TEST(GraphicTools, AnElidedTextFitsItsRoomAndShowsWhatFits)
{
    const QString texts[] = {
        QStringLiteral("#17STemperatur Kessel Nord zu hoch;"), QStringLiteral("Pumpe =>#128"),
        QString::fromUtf8("ﬀ Wärmetauscher Rücklauf fij"),
        Isolated(QStringLiteral("Pumpe f")) + "=" + Isolated(QStringLiteral("#128")) + "=",
    };
    for (const QFont &font : CommonFonts())
        for (const QString &text : texts) {
            const int whole = GetTextWidth(text, font), mark = GetTextWidth(QString(QChar(0x2026)), font);
            for (const Qt::TextElideMode mode : {Qt::ElideRight, Qt::ElideLeft})
                for (int width = 0; width <= whole; ++width) {
                    const QString shown = ElideText(text, font, width, mode);
                    const std::string where = Named(font) + " " + text.toStdString() + " in " + std::to_string(width) +
                                              ": \"" + shown.toStdString() + "\"";
                    EXPECT_LE(GetTextWidth(shown, font), width) << where;
                    EXPECT_EQ(shown.isEmpty(), width < mark) << where;
                }
        }
}

// A caption of the program's signs and outside texts isolates each outside text
// among the others, so that a direction mark in it turns nothing after it; one
// that is the whole caption stands as written, and an empty one adds nothing.
TEST(GraphicTools, ACaptionIsolatesEachOutsideTextAmongOtherParts)
{
    const QString fsi(QChar(0x2068)), pdi(QChar(0x2069));
    const auto iso = [&](const QString &text) { return fsi + text + pdi; };
    const std::string name = "Pumpe\u202E", source = "#128", none;
    const struct {
        QString caption, expected;
    } cases[] = {
        {TCaption().Outside(name).Text(), QString::fromStdString(name)},
        {TCaption().Outside(name).Own("=").Outside(source).Own("=").Text(),
         iso(QString::fromStdString(name)) + "=" + iso("#128") + "="},
        {TCaption().Outside(none).Own("=").Outside(source).Text(), "=" + iso("#128")},
        {TCaption().Outside(name).Own("").Outside(none).Text(), QString::fromStdString(name)},
        {TCaption().Own("42.5").Outside(std::string("bar")).Text(), "42.5" + iso("bar")},
        {TCaption().Own("Y-Achse 2").Text(), "Y-Achse 2"},
        {TCaption().Text(), QString()},
    };
    for (const auto &c : cases)
        EXPECT_EQ(c.caption, c.expected);

    // A name that closes an isolate of its own accord, or opens one it leaves
    // open, still turns nothing after it around.
    for (const QString &name : {QStringLiteral("Pumpe\u2069\u202E"), QStringLiteral("\u2069\u2069\u202EPumpe"),
                                QStringLiteral("Pumpe\u2067\u202E"), QStringLiteral("\u202EPumpe\nKessel")}) {
        const QString caption = TCaption().Outside(name).Own("=").Outside(source).Own("=").Text();
        const qsizetype own = caption.lastIndexOf(u'=', caption.size() - 2);
        EXPECT_TRUE(ReadsInOrder(caption, own, caption.size())) << caption.toStdString();
    }
}

// A tooltip lays its lines out as one paragraph: a line that can turn the
// others around (a right-to-left letter or a direction mark outside the
// isolates it closes, or an isolate it leaves open) is isolated, and then the
// lines after it read in order; any other line stands as it is.
TEST(GraphicTools, TooltipLinesIsolateWhatCouldTurnTheOthersAround)
{
    const QString fsi(QChar(0x2068)), pdi(QChar(0x2069)), rlo(QChar(0x202E)), rli(QChar(0x2067));
    const struct {
        QString line;
        bool turns;
    } cases[] = {
        {QStringLiteral("/tmp/bild.png"), false},
        {fsi + "Pumpe" + rlo + pdi + "=" + fsi + "#128" + pdi, false},
        {"bild" + rlo + ".png", true},
        {QStringLiteral("\u05E9\u05DC\u05D5\u05DD.png"), true},
        {"a" + pdi + rlo, true},
        {rli + "a", true},
        {QString(), false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.line.toStdString());
        EXPECT_EQ(TurnsWords(c.line), c.turns);
        const QString tip = TipLines({c.line, QStringLiteral("Kein Bild")});
        EXPECT_EQ(tip, (c.turns ? Isolated(c.line) : c.line) + QStringLiteral("\nKein Bild"));
        QString paragraph = tip; // one paragraph, as a tooltip lays it out, on one line
        paragraph.replace(u'\n', u' ');
        EXPECT_TRUE(ReadsInOrder(paragraph, tip.indexOf(u'\n') + 1, tip.size()));
    }
    EXPECT_EQ(TipLines({"bild" + rlo}), "bild" + rlo) << "a line alone stands as it is";
}

TEST(GraphicTools, TextAndMemoryStreamCopies)
{
    std::string long300;
    for (int i = 0; i < 300; ++i)
        long300 += char(i % 256); // every byte value, a zero byte included
    struct Case {
        std::string text, firstBytes;
        qint64 position; // where the open stream stands before the copy
    };
    const Case cases[] = {
        {long300, long300.substr(0, 256), 17},
        {std::string(256, 'x'), std::string(256, 'x'), 99},
        {"#1F10;", "#1F10;", 3},
        {"", "", 0},
        {"ab", "ab", 40}, // a position past the new end is left as it was
    };
    for (const Case &c : cases) {
        TMemoryStream stream;
        stream.setData(QByteArray(100, 'o'));
        ASSERT_TRUE(stream.open(QIODevice::ReadWrite));
        ASSERT_TRUE(stream.seek(c.position));
        StringToStream(stream, c.text);
        EXPECT_EQ(stream.size(), qint64(c.text.size()));
        EXPECT_EQ(stream.data(), QByteArray(c.text.data(), qsizetype(c.text.size())));
        EXPECT_EQ(stream.pos(), c.position);
        EXPECT_EQ(StreamToString(stream), c.firstBytes);
    }
    EXPECT_EQ(StreamToString(TMemoryStream()), "");
}

// A label shows its text only where its glyphs lie within its box and clear of its
// parent's frame, but for the tip of a descender; else nothing, and the text whole
// as its tooltip. Lines 20 pixels high at the top and the bottom show beside a
// frame of 4, not beside one of 8.
TEST(GraphicTools, ALabelTooLowForItsTextOrOnTheFrameShowsNothing)
{
    const QString text = QStringLiteral("Pumpe =#128");
    QWidget parent;
    parent.resize(200, 60);
    QLabel *label = CreatePlainLabel(&parent, Qt::AlignLeft | Qt::AlignVCenter);
    const int line = GetTextHeight(label->font());
    const struct {
        QRect box;
        int frame;
        bool shown;
    } cases[] = {
        {QRect(10, 6, 150, line), 6, true},           {QRect(10, 6, 150, line / 2), 6, false},
        {QRect(10, 54 - line / 2, 150, line), 6, false}, {QRect(10, 50, 150, line), 0, false},
        {QRect(10, 0, 150, 20), 4, true},             {QRect(10, 0, 150, 20), 8, false},
        {QRect(10, 40, 150, 20), 4, true},            {QRect(10, 40, 150, 20), 8, false},
    };
    for (const auto &c : cases) {
        const std::string where = std::to_string(c.box.y()) + "+" + std::to_string(c.box.height()) + " in a frame of " +
                                  std::to_string(c.frame);
        SetTextFrame(&parent, c.frame);
        label->setGeometry(c.box);
        label->setText(text);
        EXPECT_EQ(ElideLabel(label, label->width()) > 0, c.shown) << where;
        EXPECT_EQ(label->text(), c.shown ? text : QString()) << where;
        EXPECT_EQ(FullText(label), text) << where;
        EXPECT_EQ(label->toolTip(), c.shown ? QString() : text) << where;
    }
}

// Lines stacked from the top, one per 20 pixels: where they do not all fit, the
// name gives way first, then the lines left over are folded into the last that
// fits; too low for even one line, the first shows nothing and holds all of them
// as its tooltip. What gives way whole, in height or, in a parent too narrow for
// the lines beside the icon, in width, shows as the icon's tooltip.
TEST(GraphicTools, StackedLinesGiveWayNameFirstAndFoldWhatIsLeft)
{
    QWidget parent;
    SetTextFrame(&parent, 4);
    QLabel *icon = CreatePlainLabel(&parent, Qt::AlignLeft);
    icon->setGeometry(0, 0, 24, 20);
    QLabel *name = CreateTextLine(&parent, 3, 0), *in = CreateTextLine(&parent, 28, 20),
           *out = CreateTextLine(&parent, 28, 40);
    const auto stack = [&] {
        std::vector<TTextLine> lines{{name, 3, "Pumpe", true}, {in, 28, "#128"}, {out, 28, "#999"}};
        lines.back().Lead = QStringLiteral(" => ");
        return StackTextLines(lines, 4, 3, icon);
    };
    // Folded into one line, each line's text is isolated from the others.
    const QString folded = Isolated(QStringLiteral("#128")) + " => " + Isolated(QStringLiteral("#999"));
    const struct {
        int height;
        std::vector<std::pair<QLabel *, QString>> shown; // top to bottom, as they read whole
        QLabel *folded;
        QString iconTip;
    } cases[] = {
        {60, {{name, "Pumpe"}, {in, "#128"}, {out, "#999"}}, nullptr, ""},
        {59, {{in, "#128"}, {out, "#999"}}, nullptr, "Pumpe"},
        {40, {{in, "#128"}, {out, "#999"}}, nullptr, "Pumpe"},
        {39, {{in, folded}}, in, "Pumpe"},
        {12, {{in, folded}}, in, "Pumpe\n" + folded},
    };
    for (const auto &c : cases) {
        parent.resize(160, c.height);
        EXPECT_EQ(stack(), c.folded) << c.height;
        EXPECT_EQ(icon->toolTip(), c.iconTip) << c.height;
        int top = 0;
        for (QLabel *label : {name, in, out}) {
            const auto it = std::find_if(c.shown.begin(), c.shown.end(), [&](const auto &s) { return s.first == label; });
            EXPECT_EQ(label->isHidden(), it == c.shown.end()) << c.height;
            if (it == c.shown.end())
                continue;
            EXPECT_EQ(label->y(), top) << c.height;
            top += TextLineHeight;
            EXPECT_EQ(FullText(label), it->second) << c.height;
            const bool fits = c.height >= label->y() + TextLineHeight;
            EXPECT_EQ(label->text(), fits ? it->second : QString()) << c.height;
            EXPECT_EQ(label->toolTip(), fits ? QString() : it->second) << c.height;
        }
    }
    parent.resize(12, 60);
    stack();
    EXPECT_EQ(icon->toolTip(), "Pumpe\n#128\n#999");
}

// A text wrapped into a box too narrow for even the ellipsis cannot mark what it
// leaves out, and its first letters, one a line, would read as the whole of it
// ("E", "i", "n" for "Ein sehr langer Text"): it gives way whole, and the tooltip
// has it. From the ellipsis's width on, the last line ends with it.
TEST(GraphicTools, AWrappedTextTooNarrowForItsEllipsisGivesWayWhole)
{
    const QString text = QStringLiteral("Ein sehr langer Text, der nicht passt");
    const QChar ellipsis(0x2026);
    QWidget parent;
    parent.resize(200, 200);
    QLabel *label = CreatePlainLabel(&parent, Qt::AlignCenter);
    label->setWordWrap(true);
    std::vector<QFont> fonts = CommonFonts();
    fonts.insert(fonts.begin(), label->font());
    for (const QFont &font : fonts) {
        label->setFont(font);
        const int lines = 4 * QFontMetrics(label->font()).lineSpacing();
        const int mark = GetTextWidth(QString(ellipsis), label->font());
        for (int width = 1; width <= mark + 20; ++width) {
            label->setGeometry(0, 0, width, lines);
            label->setText(text);
            ElideWrappedLabel(label);
            const QString shown = label->text();
            const std::string where = Named(font) + " in " + std::to_string(width) + " px: \"" + shown.toStdString() + "\"";
            EXPECT_EQ(FullText(label), text) << where;
            EXPECT_EQ(label->toolTip(), text) << where;
            if (width < mark)
                EXPECT_TRUE(shown.isEmpty()) << where;
            else
                EXPECT_TRUE(shown.endsWith(ellipsis)) << where;
            for (const QString &line : shown.split(u'\n'))
                EXPECT_LE(GetTextWidth(line, font), width) << where;
        }
    }
}

// A line of text fits in a room only with its glyphs whole: a pixel cut off at
// the top or the bottom is an eighth of a digit at 8 points. Less than a pixel
// may reach beyond, for a text whose baseline falls on a fraction stands on whole
// pixels.
TEST(GraphicTools, ALineFitsInHeightOnlyWithItsGlyphsWhole)
{
    const QString text = QStringLiteral("-1234567890123.25 Pumpe");
    for (const int points : {8, 9, 24}) {
        QFont font;
        font.setPointSize(points);
        const QFontMetricsF metrics(font);
        const QRectF ink = metrics.tightBoundingRect(text).translated(0, 10 + metrics.ascent());
        const int top = int(std::ceil(ink.top())), bottom = int(std::floor(ink.bottom()));
        const QRect box(0, 10, 300, int(std::ceil(metrics.height())));
        const struct {
            int cutTop, cutBottom;
            bool fits;
        } cases[] = {{0, 0, true}, {1, 0, false}, {0, 1, false}, {2, 0, false}, {-3, -3, true}};
        for (const auto &c : cases) {
            const QRect room(0, top + c.cutTop, 300, bottom - c.cutBottom - (top + c.cutTop));
            EXPECT_EQ(FitsInHeight(text, font, box, Qt::AlignTop, room), c.fits)
                << points << " pt, cut " << c.cutTop << " at the top, " << c.cutBottom << " at the bottom";
        }
    }
}

// The isolation marks draw nothing, and change neither the font of a line nor its
// height, whatever fonts the machine has: in a font that lacks them, as DejaVu
// does, Qt would lay them out in a fallback font, and the taller line with it
// would stand lower, cut at its foot where the same text alone shows whole. A
// caption of isolated parts, in a label of any alignment, stands where the same
// signs stand without the marks, and fits where they fit, the foot of its last
// part too.
TEST(GraphicTools, IsolationMarksChangeNeitherTheFontNorTheHeightOfALine)
{
    const QString text = QStringLiteral("#128=Pumpe");
    const QString isolated = TCaption().Outside(std::string("#128")).Own("=").Outside(std::string("Pumpe")).Text();
    ASSERT_NE(isolated, text);
    QWidget parent;
    parent.resize(300, 100);
    QLabel *label = CreatePlainLabel(&parent, Qt::AlignLeft);
    // Where the label paints the part of its text that holds "Pumpe": its line's top.
    const auto painted = [&](const QString &shown) {
        label->setText(shown);
        qreal top = -1;
        for (const TTextRecorder::TText &t : TTextRecorder::PaintedBy(label))
            if (t.Text.contains(QStringLiteral("Pumpe")))
                top = t.Box.top();
        return top;
    };
    for (const QFont &font : CommonFonts())
        for (const Qt::Alignment align : {Qt::AlignTop, Qt::AlignVCenter, Qt::AlignBottom}) {
            const std::string where = Named(font) + " aligned " + std::to_string(int(align));
            label->setFont(font);
            label->setAlignment(Qt::AlignLeft | align);
            label->setGeometry(10, 10, 200, GetTextHeight(font) + 6);
            EXPECT_EQ(painted(isolated), painted(text)) << where;
            EXPECT_EQ(label->sizeHint(), (label->setText(text), label->sizeHint())) << where;
            EXPECT_EQ(GetTextWidth(isolated, font), GetTextWidth(text, font)) << where;
            for (int height = 1; height <= GetTextHeight(font) + 2; ++height) {
                const QRect box(10, 10, 200, height);
                EXPECT_EQ(FitsInHeight(isolated, font, box, align, box), FitsInHeight(text, font, box, align, box))
                    << where << " in " << height;
            }
        }
}

// A glyph may reach past its advance, as an italic one does at the end of a
// number, or start before it: a text drawn in a box as wide as GetTextWidth says
// has all its glyphs inside the box, whatever the box aligns it to, in every
// common font. Drawn without a clip, no dark pixel of it lies outside.
TEST(GraphicTools, ATextIsPlacedAndMeasuredByTheGlyphsItDraws)
{
    for (const QFont &font : CommonFonts())
        for (const QString &text : {QStringLiteral("173.72"), QStringLiteral("###"), QStringLiteral("f"),
                                    QStringLiteral("fj 42.5V")})
            for (const Qt::Alignment align : {Qt::AlignLeft, Qt::AlignRight, Qt::AlignHCenter}) {
                const std::string where = Named(font) + " \"" + text.toStdString() + "\" aligned " +
                                          std::to_string(int(align));
                const QRect box(20, 20, GetTextWidth(text, font), GetTextHeight(font) + 6);
                QImage picture(box.width() + 40, box.height() + 40, QImage::Format_RGB32);
                picture.fill(Qt::white);
                QPainter painter(&picture);
                painter.setPen(Qt::black);
                DrawText(painter, box, align | Qt::AlignVCenter, text, font);
                painter.end();
                int outside = 0, inside = 0;
                for (int y = 0; y < picture.height(); ++y)
                    for (int x = 0; x < picture.width(); ++x)
                        if (qGray(picture.pixel(x, y)) < 128)
                            ++(box.contains(x, y) ? inside : outside);
                EXPECT_GT(inside, 0) << where;
                EXPECT_EQ(outside, 0) << where;
            }
}
