// Every instrument class the program registers, given a name, formulas, a unit,
// axis titles and a long number, at every height from 10 pixels to well past
// its own, at its own width and 60 pixels wide, and at every width from 10
// pixels to well past its own, at its own height and a taller one, in its own
// font and in a 24 point font: each text it paints shows whole in height, never
// cut at its top or bottom, never on the frame and never over another text; on
// a line of a name and a number the name gives way first, then the unit; and
// each channel number it shows at its own size shows, at every other, whole or
// in the tooltip of a widget that is there, so that a line naming a channel is
// never left out without a mark. At every width its name, where it shows one at
// its own size, shows too, whole or in such a tooltip. At every height and
// width its buttons and fields stay inside it, and the buttons it shows at its
// own size keep room to be clicked, nothing over them, wherever it has an
// inside. Which texts a class leaves out first, and how it marks them, is its
// own affair.

#include "InstrumentScan.h"

#include <QAbstractButton>
#include <QLineEdit>
#include <algorithm>
#include <string>

namespace {

const std::pair<const char *, const char *> Texts[] = {
    {"denom", "\"Pumpe\""},         {"source", "\"#128\""},       {"inSource", "\"#128\""},
    {"outSource", "\"#999\""},      {"file", "\"record.dat\""},   {"filename", "\"record.dat\""},
    {"initVal", "\"Pumpe =#128\""}, {"unit", "\"n³/h\""},         {"edittext", "\"-1234567890123.25\""},
};
// The charts' axis titles: the X title's key and every Y axis's, "axis1Titel" and on.
const char *const AxisTitle = "\"Pumpe Druck #128\"";

const char *TextOf(const std::string &key)
{
    return key == "xAxisTitle" || key.ends_with("Titel") ? AxisTitle : TextFor(Texts, key);
}

QStringList PaintedChannels(const std::vector<TTextRecorder::TText> &texts)
{
    QStringList channels;
    for (const TTextRecorder::TText &t : texts)
        channels << ChannelsIn(t.Text);
    return channels;
}

const QString Name = QStringLiteral("Pumpe");

// Whether the texts that show name the instrument whole, also where a text wrapped
// into lines breaks the name; one that shows it elided has it whole as its tooltip.
bool ShowsName(const std::vector<TTextRecorder::TText> &texts)
{
    QString shown;
    for (const TTextRecorder::TText &t : texts)
        if (!(t.Ink & t.Clip).isEmpty())
            shown += t.Text;
    return shown.contains(Name);
}

// The painted texts of e at its present size, whole in height, and the channels
// it shows at its own size, and the name where Named, whole or in a tooltip; At
// says where.
void ExpectTextsAndChannels(TPMElement *e, const QStringList &channels, const std::string &at, bool named = false)
{
    const std::vector<TTextRecorder::TText> texts = ExpectTextsWholeInHeight(e, at);
    ExpectNameGivesWayBeforeTheNumber(e, at);
    for (const TTextRecorder::TText &t : texts)
        for (const QString &channel : ChannelsIn(t.Text))
            EXPECT_TRUE(ChannelNumbers.contains(channel))
                << "\"" << t.Text.toStdString() << "\" " << at << ": shows " << channel.toStdString();
    // Within a frame that leaves nothing inside, nothing can stand, not even a mark.
    if (e->InsideFrame().isEmpty())
        return;
    const QStringList painted = PaintedChannels(texts), tips = ReachableTips(e);
    const auto inTip = [&](const QString &text) {
        return std::any_of(tips.begin(), tips.end(), [&](const QString &tip) { return tip.contains(text); });
    };
    for (const QString &channel : channels)
        EXPECT_TRUE(painted.contains(channel) || inTip(channel))
            << at << ": " << channel.toStdString() << " left out without a mark";
    if (named) {
        EXPECT_TRUE(ShowsName(texts) || inTip(Name)) << at << ": the name left out without a mark";
    }
}

// The buttons the instrument shows at its own size.
std::vector<const QAbstractButton *> ShownButtons(const TPMElement *e)
{
    std::vector<const QAbstractButton *> buttons;
    for (const auto *b : e->findChildren<QAbstractButton *>(Qt::FindDirectChildrenOnly))
        if (b->isVisibleTo(e) && !b->geometry().isEmpty())
            buttons.push_back(b);
    return buttons;
}

// The buttons and fields a user presses and types into lie inside the instrument;
// and wherever it has an inside, the Buttons it shows at its own size keep room
// to be clicked, with nothing over them.
void ExpectControlsUsable(const TPMElement *e, const std::vector<const QAbstractButton *> &buttons,
                          const std::string &at)
{
    for (const QWidget *w : e->findChildren<QWidget *>(Qt::FindDirectChildrenOnly)) {
        const bool control = qobject_cast<const QAbstractButton *>(w) || qobject_cast<const QLineEdit *>(w);
        if (control && w->isVisibleTo(e) && !w->geometry().isEmpty()) {
            EXPECT_TRUE(e->rect().contains(w->geometry()))
                << at << ": a " << w->metaObject()->className() << " at " << w->x() << ", " << w->y() << ", "
                << w->width() << " x " << w->height() << " reaches out of the instrument";
        }
    }
    if (e->InsideFrame().isEmpty())
        return;
    for (const QAbstractButton *b : buttons) {
        const bool reached = b->isVisibleTo(e) && !b->geometry().isEmpty() && e->childAt(b->geometry().center()) == b;
        EXPECT_TRUE(reached) << at << ": a " << b->metaObject()->className() << " at " << b->x() << ", " << b->y()
                             << ", " << b->width() << " x " << b->height() << " is out of reach";
    }
}

// Where a case stands: the instrument's size.
std::string At(const TPMElement *e)
{
    return QStringLiteral("at %1 x %2").arg(e->width()).arg(e->height()).toStdString();
}

} // namespace

using HeightScan = InstrumentScan;

TEST_F(HeightScan, EveryInstrumentShowsItsTextsWholeOrNotAtAllAtEveryHeight)
{
    ScanEveryInstrument([](TPMElement *e, const std::string &) { GiveTexts(e, TextOf); },
                        [this](TPMElement *e, int) {
                            const QSize own = e->size();
                            const QStringList channels = PaintedChannels(TTextRecorder::PaintedBy(e));
                            const auto buttons = ShownButtons(e);
                            int lowest = own.height();
                            // Upwards at its own width and downwards at the other: what
                            // shows depends on the size alone, not on the one before it.
                            const int highest = std::max(own.height() + 40, 120);
                            for (const int width : {own.width(), 60})
                                for (int step = 0; step <= highest - 10; ++step) {
                                    SizeTo(e, width, width == 60 ? highest - step : 10 + step);
                                    lowest = std::min(lowest, e->height());
                                    ExpectTextsAndChannels(e, channels, At(e));
                                    ExpectControlsUsable(e, buttons, At(e));
                                }
                            // An instrument sized by its picture is as low as a picture of one row.
                            EXPECT_LE(lowest, std::max(10, 2 * e->FrameWidth() + 1))
                                << "the scan did not reach the heights it should";
                        });
}

using WidthScan = InstrumentScan;

TEST_F(WidthScan, EveryInstrumentShowsItsTextsWholeOrNotAtAllAndItsNameAndChannelsAtEveryWidth)
{
    ScanEveryInstrument([](TPMElement *e, const std::string &) { GiveTexts(e, TextOf); },
                        [this](TPMElement *e, int) {
                            const QSize own = e->size();
                            const std::vector<TTextRecorder::TText> texts = TTextRecorder::PaintedBy(e);
                            const QStringList channels = PaintedChannels(texts);
                            const bool named = ShowsName(texts);
                            const auto buttons = ShownButtons(e);
                            int narrowest = own.width();
                            for (const int height : {own.height(), own.height() + 60})
                                for (int width = 10; width <= std::max(own.width() + 40, 120); ++width) {
                                    SizeTo(e, width, height);
                                    narrowest = std::min(narrowest, e->width());
                                    ExpectTextsAndChannels(e, channels, At(e), named);
                                    ExpectControlsUsable(e, buttons, At(e));
                                }
                            EXPECT_LE(narrowest, std::max(10, 2 * e->FrameWidth() + 1))
                                << "the scan did not reach the widths it should";
                        });
}
