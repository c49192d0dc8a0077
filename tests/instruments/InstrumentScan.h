#pragma once
// What the scans of every registered instrument class share: the instruments
// given their texts through their save sets, sized to the scan's steps, and the
// checks that a painted text shows whole, a channel number or word whole or
// elided, never cut.

#include "PictureFixture.h"
#include "TextRecorder.h"
#include "uGraphicTools.h"

#include <QLabel>
#include <QRegularExpression>
#include <QStringList>
#include <algorithm>
#include <iterator>
#include <string>
#include <utility>

inline const QStringList ChannelNumbers = {QStringLiteral("#128"), QStringLiteral("#999")};
inline const QChar Ellipsis(0x2026);

// What of Text shows: its signs without the marks that only set the direction
// of what follows them (an isolate around a name, and its pop), which draw
// nothing. Qt paints the parts of a text that such marks set apart one by one.
inline QString Visible(const QString &text)
{
    QString visible = text;
    visible.removeIf([](QChar c) { return c.category() == QChar::Other_Format; });
    return visible;
}

// Every flag of the instrument's save set whose key holds "show" set, and every
// text key that TextFor(key) gives a value for, as a project file writes it, set
// to that value; a key it gives nullptr for is left as it is.
template <typename TTextFor>
void GiveTexts(TPMElement *e, TTextFor textFor)
{
    for (const auto &entry : e->PMFileLoadSet->Entries()) {
        if (dynamic_cast<const TFLEBool *>(entry.get()) &&
            QString::fromStdString(entry->Key).contains(QStringLiteral("show"), Qt::CaseInsensitive))
            entry->ReadValue(e, "true");
        if (!dynamic_cast<const TFLEString *>(entry.get()))
            continue;
        if (const char *text = textFor(entry->Key))
            entry->ReadValue(e, text);
    }
}

// The value Texts (pairs of a key and a value) holds for Key, else Otherwise.
template <typename TTexts>
const char *TextFor(const TTexts &texts, const std::string &key, const char *otherwise = nullptr)
{
    const auto known = std::find_if(std::begin(texts), std::end(texts), [&](const auto &t) { return key == t.first; });
    return known != std::end(texts) ? known->second : otherwise;
}

// A text that shows a part of Word, told by Sign, shows it whole, or elided: the
// part beside an ellipsis that stands for the rest of it.
inline bool WholeOrElidedWord(const QString &text, const QString &word, const QString &sign)
{
    const qsizetype at = text.indexOf(sign);
    if (at < 0 || text.contains(word))
        return true;
    const qsizetype end = text.indexOf(Ellipsis, at);
    const bool endElided = end >= 0 && word.startsWith(text.sliced(at, end - at));
    const qsizetype start = text.lastIndexOf(Ellipsis, at);
    const bool startElided = start >= 0 && word.endsWith(text.sliced(start + 1));
    return endElided || startElided;
}

// The channel numbers a text shows: a "#" and the digits after it, or a "#" that
// an ellipsis follows. A "#" followed by neither is the mark of a number too wide
// for its room.
inline QStringList ChannelsIn(const QString &text)
{
    static const QRegularExpression channel(QStringLiteral("#(\\d+|%1)").arg(Ellipsis));
    QStringList found;
    for (auto it = channel.globalMatch(text); it.hasNext();)
        found << it.next().captured();
    return found;
}

// The font gives the box of a text's glyphs in whole pixels, rounded outward, and
// a text stands on whole pixels: the box may reach less than a pixel beyond the
// room it is painted in, for a whole pixel cut off is a visible cut of a small
// glyph; and the tip of a descender may reach a pixel into the frame.
inline constexpr double CutSlack = 1;
inline constexpr double InkSlack = 2;

// Each text e paints shows whole in height, never cut at its top or bottom, never
// on the frame and never over another text. Returns the texts; At says where.
inline std::vector<TTextRecorder::TText> ExpectTextsWholeInHeight(TPMElement *e, const std::string &at)
{
    const std::vector<TTextRecorder::TText> texts = TTextRecorder::PaintedBy(e);
    const double f = e->FrameWidth() - InkSlack;
    const QRectF inside = QRectF(e->rect()).adjusted(f, f, -f, -f);
    for (std::size_t i = 0; i < texts.size(); ++i) {
        const TTextRecorder::TText &t = texts[i];
        const std::string where = QStringLiteral("\"%1\" %2").arg(t.Text, QString::fromStdString(at)).toStdString();
        EXPECT_GT(t.Ink.top() + CutSlack, t.Clip.top()) << where << ": cut at its top";
        EXPECT_LT(t.Ink.bottom() - CutSlack, t.Clip.bottom()) << where << ": cut at its bottom";
        const QRectF seen = t.Ink & t.Clip;
        if (seen.isEmpty())
            continue;
        EXPECT_TRUE(inside.contains(seen)) << where << ": on the frame";
        for (std::size_t j = 0; j < i; ++j) {
            const QRectF other = texts[j].Ink & texts[j].Clip;
            EXPECT_FALSE(seen.adjusted(InkSlack, InkSlack, -InkSlack, -InkSlack).intersects(other))
                << where << ": over \"" << texts[j].Text.toStdString() << "\"";
        }
    }
    return texts;
}

// On a line of a name and a number the name gives way first, then the number's
// unit, and the number last: a label that shows a part of its number, or nothing
// of it, stands beside no text before it on its line. A number too wide even
// alone shows the overflow mark, and what stands before it may keep its place.
inline void ExpectNameGivesWayBeforeTheNumber(const TPMElement *e, const std::string &at)
{
    static const QRegularExpression number(QStringLiteral("^[-+]?\\d"));
    const QList<QLabel *> labels = e->findChildren<QLabel *>();
    for (const QLabel *value : labels) {
        const QString shown = value->text(), whole = FullText(value);
        const bool mark = !shown.isEmpty() && NumberOverflowMark.startsWith(shown);
        if (!value->isVisibleTo(e) || shown == whole || mark || !number.match(Visible(whole)).hasMatch())
            continue;
        for (const QLabel *before : labels) {
            const QRect a = before->geometry(), b = value->geometry();
            const bool onItsLine = before->parentWidget() == value->parentWidget() && a.top() <= b.bottom() &&
                                   b.top() <= a.bottom() && a.left() < b.left();
            EXPECT_FALSE(onItsLine && before->isVisibleTo(e) && !before->text().isEmpty())
                << "\"" << before->text().toStdString() << "\" beside \"" << shown.toStdString() << "\" for \""
                << whole.toStdString() << "\" " << at;
        }
    }
}

// Every font of the instrument's save set, not those of a chart's curves, in
// Points. Returns whether it has one.
inline bool SetFonts(TPMElement *e, int points)
{
    bool found = false;
    for (const auto &entry : e->PMFileLoadSet->Entries())
        if (entry->Key == "font" || entry->Key.ends_with("Font")) {
            entry->ReadValue(e, "size=" + std::to_string(points) + " color=0");
            found = true;
        }
    return found;
}

// Every instrument class the program registers, made new, given its texts by
// Give (instrument, class name), in its own font and, where it has a font, in 24
// points: Scan (instrument, points, 0 for its own) looks at each, under a trace
// that names the class and the font.
template <typename TGive, typename TScan>
void ScanEveryInstrument(TGive give, TScan scan)
{
    const std::vector<std::string> classes = TPMElement::ClassNames();
    ASSERT_FALSE(classes.empty());
    for (const std::string &name : classes)
        for (const int points : {0, 24}) {
            SCOPED_TRACE(name + (points ? " in " + std::to_string(points) + " pt" : ""));
            TPMElement *e = TPMElement::CreateByClassName(name);
            ASSERT_NE(e, nullptr);
            give(e, name);
            if (!points || SetFonts(e, points))
                scan(e, points);
            delete e;
        }
}

// The tooltips of the instrument, which shows wherever none of its widgets has
// one, and of the widgets it shows, which a pointer can reach: a widget of no
// width or height, or one outside the instrument, has no place to point at.
inline QStringList ReachableTips(const TPMElement *e)
{
    QStringList tips;
    if (!e->toolTip().isEmpty())
        tips << e->toolTip();
    for (const QWidget *w : e->findChildren<QWidget *>()) {
        const QRect reach = QRect(w->mapTo(e, QPoint(0, 0)), w->size()) & e->rect();
        if (!w->toolTip().isEmpty() && w->isVisibleTo(e) && !reach.isEmpty())
            tips << w->toolTip();
    }
    return tips;
}

// The instrument is named "Pumpe" with the unit "n³/h", and shows its name, its
// channel and its unit.
template <typename TInstrument>
void ShowNameChannelAndUnit(TInstrument *e)
{
    std::string name = "Pumpe", unit = "n³/h";
    bool on = true;
    e->SetDenom(name);
    e->SetUnit(unit);
    e->SetShowName(on);
    e->SetShowSource(on);
    e->SetShowUnit(on);
}

class InstrumentScan : public PictureFolderTest {
protected:
    // The instrument takes Width x Height: through its size where it has one,
    // else, as one sized by its picture, through a face picture of that size.
    void SizeTo(TPMElement *e, int width, int height)
    {
        e->SetSizeX(width);
        e->SetSizeY(height);
        if (e->size() == QSize(width, height))
            return;
        for (const auto &entry : e->PMFileLoadSet->Entries())
            if (entry->Key.starts_with("fileImage")) {
                const int f = e->FrameWidth();
                const QString picture = QStringLiteral("face%1x%2.png").arg(width).arg(height);
                WritePicture(picture.toStdString(), std::max(1, width - 2 * f), std::max(1, height - 2 * f),
                             Qt::lightGray);
                entry->ReadValue(e, ('"' + picture + '"').toStdString());
                return;
            }
    }
};
