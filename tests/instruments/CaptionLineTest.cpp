// Captions and texts of the instruments: a text too long for its place is elided,
// never cut at the frame or a face's edge, where a cut channel reads as another
// ("=#1" for "=#12"), and shows whole as the tooltip.

#include "InstrumentFixture.h"
#include "VisualOrder.h"
#include "uPMBargraph.h"
#include "uPMBeep.h"
#include "uPMClock.h"
#include "uPMInOut.h"
#include "uPMStringSend.h"
#include "uPMSwitch.h"
#include "uSwitch.h"

#include <QLabel>
#include <functional>

using CaptionLine = InstrumentTest;

namespace {

template <typename T>
T *Named(T *e, const std::string &name, const std::string &source)
{
    std::string n = name, s = source;
    e->SetDenom(n);
    e->SetSource(s);
    return e;
}

struct TCaptionCase {
    const char *what;
    std::function<QLabel *()> make; // the instrument's caption line
    QString whole;
};

} // namespace

TEST_F(CaptionLine, ACaptionTooLongForItsInstrumentIsElided)
{
    bool on = true, off = false;
    const TCaptionCase cases[] = {
        {"bar graph",
         [&] {
             TPMBargraph *b = Named(TPMBargraph::ElemCreate(), "Temperatur Kessel", "#12");
             b->SetShowName(on);
             b->SetShowSource(on);
             return b->NameLabel;
         },
         Iso("Temperatur Kessel") + " =" + Iso("#12")},
        {"text sender",
         [&] {
             TPMStringSend *s = Named(TPMStringSend::ElemCreate(), "Betriebsart Pumpe", "#12");
             s->SetShowName(on);
             s->SetShowSource(on);
             // High enough for the line above the field.
             int height = 70;
             s->SetSizeY(height);
             return s->NameLabel;
         },
         Iso("Betriebsart Pumpe") + "=> " + Iso("#12")},
        {"clock sender's output",
         [&] {
             TPMClock *c = Named(TPMClock::ElemCreate(), "Takt", "#128");
             c->SetShowOutSource(on);
             return c->OutLabel;
         },
         "=> " + Iso("#128")},
        {"tone generator's formula",
         [&] {
             TPMBeep *t = Named(TPMBeep::ElemCreate(), "Alarm", "#12+#13");
             t->SetShowDenom(off);
             return t->NameLabel;
         },
         "=" + Iso("#12+#13")},
        {"switch bar",
         [&] {
             TPMSwitch *s = Named(TPMSwitch::ElemCreate(), "Betriebsart", "#12");
             s->SetShowDenom(on);
             s->SetShowSource(on);
             return s->NameLabel;
         },
         Iso("Betriebsart") + "=" + Iso("#12")},
        {"tone generator's second line",
         [&] { return Named(TPMBeep::ElemCreate(), "Alarm Kessel", "#12+#13")->SourceLabel; },
         "=" + Iso("#12+#13")},
        {"forwarder's name",
         [&] { return Named(TPMInOut::ElemCreate(), "Sehr langer Instrumentname", "#12")->NameLabel; },
         "Sehr langer Instrumentname"},
        {"forwarder's output",
         [&] {
             TPMInOut *f = Named(TPMInOut::ElemCreate(), "Weiter", "#12");
             std::string out = "#567";
             f->SetOutSource(out);
             return f->OutLabel;
         },
         "#567"},
    };
    for (const TCaptionCase &c : cases) {
        QLabel *line = c.make();
        auto *e = static_cast<TPMElement *>(line->parentWidget());
        for (int width : {600, 60, 45}) {
            const std::string where = std::string(c.what) + " at " + std::to_string(width);
            e->SetSizeX(width);
            const QString shown = line->text();
            EXPECT_EQ(FullText(line), c.whole) << where;
            EXPECT_EQ(shown == c.whole, width == 600) << where << ": \"" << shown.toStdString() << "\"";
            EXPECT_TRUE(WholeOrElided(shown, c.whole)) << where << ": \"" << shown.toStdString() << "\"";
            EXPECT_LE(line->x() + GetTextWidth(shown, line->font()), std::min(line->geometry().right() + 1, width))
                << where;
            EXPECT_EQ(line->toolTip(), shown != c.whole ? c.whole : QString()) << where;
            // As painted: nothing of the text on the frame beside it.
            const QRect frame(width - e->FrameWidth(), line->y(), e->FrameWidth(), line->height());
            EXPECT_EQ(InkIn(Painted(e), frame), 0) << where;
        }
    }
}

// A switch's caption tells which state the switch sets: too wide for its face it is
// elided, clear of the face's sides, and shows whole as the tooltip.
TEST_F(CaptionLine, ASwitchCaptionTooWideForItsFaceIsElided)
{
    const QString captions[] = {"Automatikbetrieb", "Handbetrieb ausgeschaltet", "Wartung"};
    TPMSwitch *bar = TPMSwitch::ElemCreate();
    int qty = 3;
    bar->SetSwitchQty(qty);
    for (int i = 0; i < qty; ++i) {
        std::string caption = captions[i].toStdString();
        bar->SetCaptionAt(i, caption);
    }
    for (int width : {120, 600}) {
        bar->SetSizeX(width);
        for (int i = 0; i < qty; ++i) {
            const std::string where = captions[i].toStdString() + " at " + std::to_string(width);
            TSwitch *face = bar->Switches[std::size_t(i)];
            const QString shown = face->ShownCaption();
            EXPECT_EQ(shown == captions[i], width == 600) << where << ": \"" << shown.toStdString() << "\"";
            EXPECT_TRUE(WholeOrElided(shown, captions[i])) << where << ": \"" << shown.toStdString() << "\"";
            EXPECT_EQ(face->toolTip(), shown == captions[i] ? QString() : captions[i]) << where;
            // As painted, pressed and released: the caption shows, and nothing of it
            // at the face's sides.
            for (bool pressed : {false, true}) {
                face->SetPressed(pressed);
                const QImage painted = Painted(face);
                EXPECT_GT(InkIn(painted, painted.rect()), 0) << where;
                EXPECT_EQ(InkIn(painted, QRect(0, 0, 2, face->height())), 0) << where;
                EXPECT_EQ(InkIn(painted, QRect(face->width() - 2, 0, 2, face->height())), 0) << where;
            }
        }
    }
}
