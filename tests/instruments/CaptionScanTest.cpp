// Every instrument class the program registers, given a name, formulas and a
// file name, at every width from 10 to 200 pixels: each text it paints shows
// whole inside the room it is painted in, and a channel number in it shows
// whole ("#128", never "#12" or "#1…"), so a cut caption never reads as another
// channel; a text shown elided shows whole as a tooltip. Which texts a class
// shows, and how it shortens them, is its own affair; a class added to the
// program is scanned with the others.

#include "InstrumentScan.h"
#include "TextRecorder.h"

#include <algorithm>
#include <string>

namespace {

// The captions every instrument gets through the keys of its save set that it
// has, as a project file writes them; flags whose key begins with "show" are all set.
const std::pair<const char *, const char *> Captions[] = {
    {"denom", "\"Pumpe\""},      {"source", "\"#128\""},       {"inSource", "\"#128\""},
    {"outSource", "\"#999\""},   {"file", "\"record.dat\""},   {"filename", "\"record.dat\""},
    {"initVal", "\"Pumpe =#128\""},
};

} // namespace

using CaptionScan = InstrumentScan;

TEST_F(CaptionScan, EveryInstrumentShowsItsTextsWholeOrElidedAtEveryWidth)
{
    const std::vector<std::string> classes = TPMElement::ClassNames();
    ASSERT_FALSE(classes.empty());
    for (const std::string &name : classes) {
        SCOPED_TRACE(name);
        TPMElement *e = TPMElement::CreateByClassName(name);
        ASSERT_NE(e, nullptr);
        GiveTexts(e, Captions);
        int reached = 0;
        bool named = false;
        for (int width = 10; width <= 200; ++width) {
            SizeTo(e, width, e->height());
            reached = std::max(reached, e->width());
            QStringList tips;
            for (const QWidget *w : e->findChildren<QWidget *>())
                if (!w->toolTip().isEmpty())
                    tips << w->toolTip();
            for (const TTextRecorder::TText &t : TTextRecorder::PaintedBy(e)) {
                named = named || t.Text.contains(QStringLiteral("Pumpe"));
                const std::string where = QStringLiteral("\"%1\" at width %2").arg(t.Text).arg(e->width()).toStdString();
                // The glyphs may stand a fraction of a pixel beside the whole pixels the text is placed on.
                EXPECT_GE(t.Box.left() + 0.5, t.Clip.left()) << where << ": cut at its left";
                EXPECT_LE(t.Box.right() - 0.5, t.Clip.right()) << where << ": cut at its right";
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
        EXPECT_EQ(reached, 200) << "the scan did not reach the widths it should";
        EXPECT_TRUE(named) << "the scan never saw the instrument's name";
        delete e;
    }
}
