// One-line captions that name an instrument's channel or formula: a caption too long
// for its instrument is elided, never cut at the frame, where a cut channel reads as
// another ("=#1" for "=#12").

#include "InstrumentFixture.h"
#include "uPMBargraph.h"
#include "uPMBeep.h"
#include "uPMClock.h"
#include "uPMStringSend.h"
#include "uPMSwitch.h"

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
         "Temperatur Kessel =#12"},
        {"text sender",
         [&] {
             TPMStringSend *s = Named(TPMStringSend::ElemCreate(), "Betriebsart Pumpe", "#12");
             s->SetShowName(on);
             s->SetShowSource(on);
             return s->NameLabel;
         },
         "Betriebsart Pumpe=> #12"},
        {"clock sender's output",
         [&] {
             TPMClock *c = Named(TPMClock::ElemCreate(), "Takt", "#128");
             c->SetShowOutSource(on);
             return c->OutLabel;
         },
         "=> #128"},
        {"tone generator's formula",
         [&] {
             TPMBeep *t = Named(TPMBeep::ElemCreate(), "Alarm", "#12+#13");
             t->SetShowDenom(off);
             return t->NameLabel;
         },
         "=#12+#13"},
        {"switch bar",
         [&] {
             TPMSwitch *s = Named(TPMSwitch::ElemCreate(), "Betriebsart", "#12");
             s->SetShowDenom(on);
             s->SetShowSource(on);
             return s->NameLabel;
         },
         "Betriebsart=#12"},
        {"tone generator's second line",
         [&] { return Named(TPMBeep::ElemCreate(), "Alarm Kessel", "#12+#13")->SourceLabel; }, "=#12+#13"},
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
            EXPECT_TRUE(shown == c.whole || shown.isEmpty() ||
                        (shown.endsWith(QChar(0x2026)) && c.whole.startsWith(shown.chopped(1))))
                << where << ": \"" << shown.toStdString() << "\"";
            EXPECT_LE(line->x() + GetTextWidth(shown, line->font()), std::min(line->geometry().right() + 1, width))
                << where;
        }
    }
}
