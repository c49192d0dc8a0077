// Every instrument class the program registers, given a name, formulas, a
// file name and a text in every other text key of its save set, in its own
// font and in 24 points, at every width from 10 to 200 pixels, at its own
// height and a taller one where a text wraps into lines, and at every height
// from 10 to 200 pixels: each text it paints shows whole along its line inside
// the room it is painted in, and a channel number in it shows whole ("#128",
// never "#12" or "#1…"), so a cut caption never reads as another channel; a
// text shown elided shows whole as a tooltip the pointer can reach; on a line
// of a name and a number the name gives way first, then the unit. Which texts
// a class shows, and how it shortens them, is its own affair; a class or a key
// added to the program is scanned with the others.

#include "InstrumentScan.h"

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
// through it as any editor does.
const std::pair<const char *, const char *> Unscanned[] = {{"TPMNumericOut", "edittext"},
                                                           {"TPMStringSend", "edittext"}};

// A word wider than a line of a text wrapped into lines breaks where it must:
// Text ends with the word's start or begins with its end, and the lines Shown
// one after the other show it whole, or elided on the last line.
bool WrappedWord(const QString &text, const QString &word, const QString &shown)
{
    if (!shown.contains(word.first(2)) || !WholeOrElidedWord(shown, word, word.first(2)))
        return false;
    for (qsizetype n = 1; n < word.size(); ++n)
        if (text.endsWith(word.first(n)) || text.startsWith(word.last(n)))
            return true;
    return false;
}

// A text that runs along the device's X shows from its left to its right
// edge, one turned a quarter from its top to its bottom.
std::pair<double, double> AlongLine(const QRectF &r, bool turned)
{
    return turned ? std::pair(r.top(), r.bottom()) : std::pair(r.left(), r.right());
}

} // namespace

class CaptionScan : public InstrumentScan {
protected:
    // Every text key of the instrument's save set but those Unscanned gets its caption.
    static void GiveCaptions(TPMElement *e, const std::string &className)
    {
        GiveTexts(e, [&](const std::string &key) -> const char * {
            const bool unscanned = std::any_of(std::begin(Unscanned), std::end(Unscanned), [&](const auto &u) {
                return className == u.first && key == u.second;
            });
            return unscanned ? nullptr : TextFor(Captions, key, OtherText);
        });
    }
    // What the instrument paints at Size is whole or elided, and shows no part of a channel number.
    void CheckTexts(TPMElement *e, QSize size, bool &named)
    {
        SizeTo(e, size.width(), size.height());
        const std::vector<TTextRecorder::TText> painted = TTextRecorder::PaintedBy(e);
        // The tooltips as they stand once the instrument has been painted.
        const QStringList tips = ReachableTips(e);
        ExpectNameGivesWayBeforeTheNumber(e, QStringLiteral("at %1 x %2").arg(e->width()).arg(e->height()).toStdString());
        QString shown;
        for (const TTextRecorder::TText &t : painted)
            if (!t.Clip.isEmpty())
                shown += Visible(t.Text);
        // A text wrapped into lines, its letters one a line where its box is narrow,
        // reads as one line does.
        EXPECT_TRUE(WholeOrElidedWord(shown, QStringLiteral("Pumpe"), QStringLiteral("Pu")))
            << "\"" << shown.toStdString() << "\" at " << e->width() << " x " << e->height();
        for (const TTextRecorder::TText &t : painted) {
            if (t.Clip.isEmpty()) // clipped away whole: nothing of it shows
                continue;
            const QString text = Visible(t.Text);
            named = named || text.contains(QStringLiteral("Pumpe"));
            const std::string where =
                QStringLiteral("\"%1\" at %2 x %3").arg(text).arg(e->width()).arg(e->height()).toStdString();
            // The glyphs may stand a fraction of a pixel beside the whole pixels the text is placed on.
            const auto [start, end] = AlongLine(t.Box, t.Turned);
            const auto [roomStart, roomEnd] = AlongLine(t.Clip, t.Turned);
            EXPECT_GE(start + 0.5, roomStart) << where << ": cut at its start";
            EXPECT_LE(end - 0.5, roomEnd) << where << ": cut at its end";
            EXPECT_TRUE(WholeOrElidedWord(text, QStringLiteral("Pumpe"), QStringLiteral("Pu")) ||
                        WrappedWord(text, QStringLiteral("Pumpe"), shown))
                << where;
            EXPECT_TRUE(WholeOrElidedWord(text, QStringLiteral("record.dat"), QStringLiteral("dat")) ||
                        WrappedWord(text, QStringLiteral("record.dat"), shown))
                << where;
            // What an elided text leaves out shows in a tooltip.
            if (text.contains(Ellipsis)) {
                const QString kept = QString(text).remove(Ellipsis);
                EXPECT_TRUE(std::any_of(tips.begin(), tips.end(), [&](const QString &tip) {
                    return Visible(tip).contains(kept) && Visible(tip) != kept;
                })) << where << ": no tooltip shows it whole";
            }
            for (const QString &channel : ChannelsIn(text))
                EXPECT_TRUE(ChannelNumbers.contains(channel)) << where << ": shows " << channel.toStdString();
        }
    }
};

TEST_F(CaptionScan, EveryInstrumentShowsItsTextsWholeOrElidedAtEverySize)
{
    ScanEveryInstrument(&CaptionScan::GiveCaptions, [this](TPMElement *e, int points) {
        const QSize made = e->size();
        int reached = 0;
        bool named = false;
        for (const int height : {made.height(), made.height() + 60})
            for (int width = 10; width <= 200; ++width) {
                CheckTexts(e, {width, height}, named);
                reached = std::max(reached, e->width());
            }
        for (int height = 10; height <= 200; ++height)
            CheckTexts(e, {made.width(), height}, named);
        EXPECT_EQ(reached, 200) << "the scan did not reach the widths it should";
        // In 24 points a name and a number may not fit whole in 200 pixels.
        EXPECT_TRUE(named || points) << "the scan never saw the instrument's name";
    });
}

// A caption left out whole for want of room is forgotten once its show flags
// are cleared: given room again, the instrument shows what a new one with those
// flags shows, painted and in its tooltips, and no name or channel of before.
TEST_F(CaptionScan, ACaptionThatGaveWayStaysAwayOnceSwitchedOff)
{
    const auto seen = [](TPMElement *e) {
        QStringList texts;
        for (const TTextRecorder::TText &t : TTextRecorder::PaintedBy(e))
            if (!t.Clip.isEmpty())
                texts << Visible(t.Text);
        texts << ReachableTips(e);
        return texts.join(u'|');
    };
    const auto showNothing = [](TPMElement *e) {
        for (const auto &entry : e->PMFileLoadSet->Entries())
            if (dynamic_cast<const TFLEBool *>(entry.get()) &&
                QString::fromStdString(entry->Key).contains(QStringLiteral("show"), Qt::CaseInsensitive))
                entry->ReadValue(e, "false");
    };
    // Names and formulas only: a picture file that is not there would add its reason.
    const auto give = [](TPMElement *e, const std::string &) {
        GiveTexts(e, [](const std::string &key) { return TextFor(Captions, key); });
    };
    ScanEveryInstrument(give, [&](TPMElement *e, int points) {
        const QSize own = e->size();
        SizeTo(e, 10, own.height());
        SizeTo(e, own.width(), 10);
        showNothing(e);
        SizeTo(e, own.width(), own.height());
        TPMElement *fresh = TPMElement::CreateByClassName(e->metaObject()->className());
        ASSERT_NE(fresh, nullptr);
        give(fresh, e->metaObject()->className());
        if (points)
            SetFonts(fresh, points);
        showNothing(fresh);
        SizeTo(fresh, own.width(), own.height());
        EXPECT_EQ(seen(e).toStdString(), seen(fresh).toStdString());
        delete fresh;
    });
}
