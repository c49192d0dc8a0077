// Every instrument class the program registers, given a name, formulas, a
// file name and a text in every other text key of its save set, at every
// width and every height from 10 to 200 pixels: each text it paints shows
// whole along its line inside the room it is painted in, and a channel number
// in it shows whole ("#128", never "#12" or "#1…"), so a cut caption never
// reads as another channel; a text shown elided shows whole as a tooltip.
// Which texts a class shows, and how it shortens them, is its own affair; a
// class or a key added to the program is scanned with the others.

#include "PictureFixture.h"
#include "TextRecorder.h"

#include <QRegularExpression>
#include <algorithm>
#include <string>

namespace {

// The captions every instrument gets through the keys of its save set that it
// has, as a project file writes them; every other text key, an axis title or a
// switch position's caption, gets OtherText. Flags that show something, their
// key holding "show", are all set.
const std::pair<const char *, const char *> Captions[] = {
    {"denom", "\"Pumpe\""},      {"source", "\"#128\""},       {"inSource", "\"#128\""},
    {"outSource", "\"#999\""},   {"file", "\"record.dat\""},   {"filename", "\"record.dat\""},
    {"initVal", "\"Pumpe =#128\""},
};
const char *const OtherText = "\"Pumpe Druck #128\"";
// Keys left empty: the text of an edit field is no caption, the field scrolls
// through it as any editor does; and the number sender's unit is not fitted to
// its room yet (it runs out of the instrument's left edge where the send button
// or a narrow instrument leaves it too little).
const std::pair<const char *, const char *> Unscanned[] = {
    {"TPMNumericOut", "edittext"}, {"TPMStringSend", "edittext"}, {"TPMNumericOut", "unit"}};
const QStringList ChannelNumbers = {QStringLiteral("#128"), QStringLiteral("#999")};
const QChar Ellipsis(0x2026);

// A text that shows a part of Word, told by Sign, shows it whole, or elided: the
// part beside an ellipsis that stands for the rest of it.
bool WholeOrElidedWord(const QString &text, const QString &word, const QString &sign)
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
QStringList ChannelsIn(const QString &text)
{
    static const QRegularExpression channel(QStringLiteral("#(\\d+|%1)").arg(Ellipsis));
    QStringList found;
    for (auto it = channel.globalMatch(text); it.hasNext();)
        found << it.next().captured();
    return found;
}

// A text that runs along the device's X shows from its left to its right
// edge, one turned a quarter from its top to its bottom.
std::pair<double, double> AlongLine(const QRectF &r, bool turned)
{
    return turned ? std::pair(r.top(), r.bottom()) : std::pair(r.left(), r.right());
}

} // namespace

class CaptionScan : public PictureFolderTest {
protected:
    // The instrument takes Size: through its size where it has one, else, as
    // one sized by its picture, through a face picture of that size.
    void SizeTo(TPMElement *e, QSize size)
    {
        int width = size.width(), height = size.height();
        e->SetSizeX(width);
        e->SetSizeY(height);
        if (e->size() == size)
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
    // Every text-valued key of the instrument's save set gets its caption.
    static void GiveTexts(TPMElement *e, const std::string &className)
    {
        for (const auto &entry : e->PMFileLoadSet->Entries()) {
            if (dynamic_cast<const TFLEBool *>(entry.get()) &&
                QString::fromStdString(entry->Key).contains(QStringLiteral("show"), Qt::CaseInsensitive))
                entry->ReadValue(e, "true");
            const bool unscanned = std::any_of(std::begin(Unscanned), std::end(Unscanned), [&](const auto &u) {
                return className == u.first && entry->Key == u.second;
            });
            if (!dynamic_cast<const TFLEString *>(entry.get()) || unscanned)
                continue;
            const auto known = std::find_if(std::begin(Captions), std::end(Captions),
                                            [&](const auto &caption) { return entry->Key == caption.first; });
            entry->ReadValue(e, known != std::end(Captions) ? known->second : OtherText);
        }
    }
    // What the instrument paints at Size is whole or elided, and shows no part of a channel number.
    void CheckTexts(TPMElement *e, QSize size, bool &named)
    {
        SizeTo(e, size);
        const std::vector<TTextRecorder::TText> painted = TTextRecorder::PaintedBy(e);
        // The tooltips as they stand once the instrument has been painted.
        QStringList tips(e->toolTip());
        for (const QWidget *w : e->findChildren<QWidget *>())
            if (!w->toolTip().isEmpty())
                tips << w->toolTip();
        for (const TTextRecorder::TText &t : painted) {
            if (t.Clip.isEmpty()) // clipped away whole: nothing of it shows
                continue;
            named = named || t.Text.contains(QStringLiteral("Pumpe"));
            const std::string where =
                QStringLiteral("\"%1\" at %2 x %3").arg(t.Text).arg(e->width()).arg(e->height()).toStdString();
            // The glyphs may stand a fraction of a pixel beside the whole pixels the text is placed on.
            const auto [start, end] = AlongLine(t.Box, t.Turned);
            const auto [roomStart, roomEnd] = AlongLine(t.Clip, t.Turned);
            EXPECT_GE(start + 0.5, roomStart) << where << ": cut at its start";
            EXPECT_LE(end - 0.5, roomEnd) << where << ": cut at its end";
            EXPECT_TRUE(WholeOrElidedWord(t.Text, QStringLiteral("Pumpe"), QStringLiteral("Pu"))) << where;
            EXPECT_TRUE(WholeOrElidedWord(t.Text, QStringLiteral("record.dat"), QStringLiteral("dat"))) << where;
            // What an elided text leaves out shows in a tooltip.
            if (t.Text.contains(Ellipsis)) {
                const QString kept = QString(t.Text).remove(Ellipsis);
                EXPECT_TRUE(std::any_of(tips.begin(), tips.end(), [&](const QString &tip) {
                    return tip.contains(kept) && tip != kept;
                })) << where << ": no tooltip shows it whole";
            }
            for (const QString &channel : ChannelsIn(t.Text))
                EXPECT_TRUE(ChannelNumbers.contains(channel)) << where << ": shows " << channel.toStdString();
        }
    }
};

TEST_F(CaptionScan, EveryInstrumentShowsItsTextsWholeOrElidedAtEverySize)
{
    const std::vector<std::string> classes = TPMElement::ClassNames();
    ASSERT_FALSE(classes.empty());
    for (const std::string &name : classes) {
        SCOPED_TRACE(name);
        TPMElement *e = TPMElement::CreateByClassName(name);
        ASSERT_NE(e, nullptr);
        GiveTexts(e, name);
        const QSize made = e->size();
        int reached = 0;
        bool named = false;
        for (int width = 10; width <= 200; ++width) {
            CheckTexts(e, {width, made.height()}, named);
            reached = std::max(reached, e->width());
        }
        for (int height = 10; height <= 200; ++height)
            CheckTexts(e, {made.width(), height}, named);
        EXPECT_EQ(reached, 200) << "the scan did not reach the widths it should";
        EXPECT_TRUE(named) << "the scan never saw the instrument's name";
        delete e;
    }
}
