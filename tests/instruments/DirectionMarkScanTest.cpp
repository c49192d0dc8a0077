// Every instrument class the program registers, given a right-to-left override
// at the end of each of its texts (its name, formulas, unit, axis titles, file
// name and every other text of its save set), after a pop of an isolate that
// it never opened, in its own font and in 24 points, at widths and heights
// that show its texts whole, elided, left out and folded into one line: in
// every label and button it shows and every tooltip the pointer can reach,
// what follows the first of its texts reads in order, after it. A text of a
// device, a project or a user set among the program's own signs and words is
// isolated, so that a direction mark in it turns none of them around
// ("Pumpe=#128=42", never "Pumpe24=821#="), not even the reason under a file's
// name that a tooltip lays out with it as one paragraph.

#include "InstrumentScan.h"
#include "MarkupTexts.h"
#include "VisualOrder.h"

#include <QAbstractButton>
#include <QLabel>
#include <algorithm>
#include <string>

namespace {

const QChar RightToLeftOverride(0x202E);

// Every text key gets a text that ends with the override; a formula too, for
// the scan compiles nothing.
const std::pair<const char *, const char *> MarkedTexts[] = {
    {"denom", "\"Pumpe\u2069\u202E\""},        {"outDenom", "\"Ventil\u2069\u202E\""},
    {"source", "\"#128\u2069\u202E\""},        {"inSource", "\"#128\u2069\u202E\""},
    {"outSource", "\"#999\u2069\u202E\""},     {"unit", "\"bar\u2069\u202E\""},
    {"file", "\"record.dat\u2069\u202E\""},    {"filename", "\"record.dat\u2069\u202E\""},
    {"edittext", "\"12\u2069\u202E\""},
};
const char *const MarkedOther = "\"Druck\u2069\u202E\"";

const char *MarkedTextOf(const std::string &key) { return TextFor(MarkedTexts, key, MarkedOther); }

// The texts e shows: those of its visible labels and buttons, and the tooltips
// the pointer can reach, as QToolTip reads them. A label lays its lines out as
// one paragraph, as a tooltip does: in one line, with a blank for each line
// end, they stand in the order the label gives them.
QStringList ShownTexts(const TPMElement *e)
{
    auto paragraph = [](QString text) { return text.replace(u'\n', u' '); };
    QStringList shown;
    for (const QLabel *label : e->findChildren<QLabel *>())
        if (label->isVisibleTo(e))
            shown << paragraph(label->text());
    for (const QAbstractButton *button : e->findChildren<QAbstractButton *>())
        if (button->isVisibleTo(e))
            shown << button->text();
    for (const QString &tip : ReachableTips(e))
        shown << paragraph(TipAsShown(tip));
    return shown;
}

} // namespace

using DirectionMarkScan = InstrumentScan;

TEST_F(DirectionMarkScan, NoTextOfAnInstrumentTurnsTheWordsAfterItAround)
{
    int seenByAll = 0;
    ScanEveryInstrument([](TPMElement *e, const std::string &) { GiveTexts(e, MarkedTextOf); },
                        [&](TPMElement *e, int) {
                            const QSize own = e->size();
                            int turned = 0, seen = 0;
                            for (const int height : {own.height(), 25, own.height() + 60})
                                for (int width = 10; width <= own.width() + 40; width += 10) {
                                    SizeTo(e, width, height);
                                    for (const QString &text : ShownTexts(e)) {
                                        const qsizetype mark = text.indexOf(RightToLeftOverride);
                                        if (mark < 0 || mark + 1 == text.size())
                                            continue;
                                        ++seen;
                                        if (!ReadsInOrder(text, mark + 1, text.size()) && turned++ < 3)
                                            ADD_FAILURE() << "\"" << text.toStdString() << "\" at " << e->width()
                                                          << " x " << e->height() << " reads turned around";
                                    }
                                }
                            EXPECT_EQ(turned, 0) << "of " << seen << " texts with more after one of its texts";
                            seenByAll += seen;
                        });
    EXPECT_GT(seenByAll, 0) << "the scan never saw more after a text of an instrument";
}
