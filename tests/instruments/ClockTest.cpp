#include "InstrumentFixture.h"
#include "SaveSetHelpers.h"
#include "VisualOrder.h"
#include "uPMClock.h"

#include <QLabel>
#include <QTimer>

using TFrames = std::vector<std::string>;

class Clock : public InstrumentTest {
protected:
    TPMClock *NewClock(const std::string &formula, const std::string &output)
    {
        TPMClock *c = TPMClock::ElemCreate();
        std::string f = formula, o = output;
        c->SetFormula(f);
        c->SetSource(o);
        return c;
    }
    // Compiles, connects and starts the run as the run start does; the frames
    // in received arrive before the start.
    TFakePort *StartRun(bool filtered = false, const std::string &received = "")
    {
        CompileAll();
        TFakePort *port = Connect(filtered);
        if (!received.empty())
            Receive(received);
        TPMElement::StartAll();
        return port;
    }
    void StopRun()
    {
        TPMElement::StopAll();
        EndRun();
    }
};

TEST_F(Clock, NewClockDefaults)
{
    TPMClock *c = TPMClock::ElemCreate();
    EXPECT_EQ(c->ElementType, 0);
    EXPECT_EQ(c->GetTypeName(), "PMClock");
    EXPECT_EQ(c->IOMode, IOModeOutput);
    EXPECT_TRUE(c->StartStop);
    EXPECT_EQ(c->size(), QSize(160, 60));
    EXPECT_EQ(c->FrameWidth(), 4);
    EXPECT_EQ(c->GetDenomText(), "Taktausgabe");
    EXPECT_EQ(c->DenomLabel->text(), "Taktausgabe");
    EXPECT_FALSE(c->ClockIcon->pixmap().isNull());
    EXPECT_FALSE(c->Timer->isActive());
    EXPECT_EQ(c->Timer->interval(), 1000);
    EXPECT_TRUE(c->FormulaElement->Attached);
    EXPECT_FALSE(c->FormulaElement->RegisterDeps);
    EXPECT_EQ(c->FormulaElement->GetTypeName(), "PMClockFormelCh");
}

// The formula is computed when the clock sends, not when its inputs arrive.
TEST_F(Clock, SendsAtRunStartAndAtEachTickWhatTheFormulaGivesThen)
{
    struct TCase {
        std::string formula;
        char sep;
        std::string before, between; // frames received before the start and between the sends
        TFrames frames;
    };
    const TCase cases[] = {
        {"5", '.', "", "", {"#7F5;", "#7F5;"}},
        {"#3*2", '.', "#3F1,5;", "#3F2;", {"#7F3;", "#7F4;"}},
        {"1234.5", ',', "", "", {"#7F1234,5;", "#7F1234,5;"}},
        {"#3/4", ',', "#3F1;", "#3F-2;", {"#7F0,25;", "#7F-0,5;"}},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.formula);
        TSettingsSepGuard sep(c.sep);
        TPMClock *clock = NewClock(c.formula, "#7");
        TFakePort *port = StartRun(false, c.before);
        EXPECT_TRUE(clock->Timer->isActive());
        EXPECT_EQ(SentFrames(port, 1), TFrames{c.frames[0]});
        const double atStart = clock->FormulaElement->GetValue();
        if (!c.between.empty())
            Receive(c.between);
        EXPECT_EQ(clock->FormulaElement->GetValue(), atStart); // arriving values do not recompute it
        emit clock->Timer->timeout({});
        EXPECT_EQ(DrainedFrames(port, 2), c.frames);
        EXPECT_EQ(AnimColors(clock), std::vector<TColor>(2, Sent));
        StopRun();
        EXPECT_FALSE(clock->Timer->isActive());
        delete clock;
    }
}

TEST_F(Clock, StaysSilentForTheRunWhenOutputOrFormulaDidNotCompile)
{
    struct TCase {
        std::string formula, output;
        bool disabled;
    };
    const TCase cases[] = {
        {"5", "", false}, {"5", "#7+1", false}, {"5+", "#7", false}, {"", "#7", false}, {"5", "#7", true},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.formula + " => " + c.output);
        TPMClock *clock = NewClock(c.formula, c.output);
        bool disabled = c.disabled;
        clock->SetDisabled(disabled);
        TFakePort *port = StartRun();
        EXPECT_FALSE(clock->Timer->isActive());
        EXPECT_EQ(DrainedFrames(port, 0), TFrames{});
        EXPECT_TRUE(AnimColors(clock).empty());
        StopRun();
        delete clock;
    }
}

// A frame no port admits shows red, not the not-sent colour; a clock hidden in
// run mode sends without animation.
TEST_F(Clock, AnimationTellsWhetherAPortAdmitsTheChannel)
{
    struct TCase {
        std::string output;
        bool hideInRun, showAnim;
        std::vector<TColor> anims;
    };
    const TCase cases[] = {
        {"#55", false, true, {Sent}},
        {"#100", false, true, {NotCompiled}},
        {"#55", true, true, {}},
        {"#55", false, false, {}},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.output);
        TPMClock *clock = NewClock("1", c.output);
        bool hide = c.hideInRun, anim = c.showAnim;
        clock->SetHideInRun(hide);
        clock->SetShowAnim(anim);
        TFakePort *port = StartRun(true);
        EXPECT_EQ(AnimColors(clock), c.anims);
        EXPECT_EQ(DrainedFrames(port, c.output == "#55" ? 1 : 0).size(), c.output == "#55" ? 1u : 0u);
        StopRun();
        delete clock;
    }
}

TEST_F(Clock, IntervalIsClampedAndSetsTheTimerWhileItIsIdle)
{
    struct TCase {
        double set, stored;
        int timerMs;
    };
    const TCase cases[] = {
        {2.5, 2.5, 2500}, {0.05, 0.1, 100}, {-3, 0.1, 100}, {0.1234, 0.1234, 123}, {20.5, 20.5, 20500},
        {3000000, 2592000, 1296000000}, // 30 days run as two ticks of 15
    };
    TPMClock *clock = NewClock("1", "#7");
    for (const TCase &c : cases) {
        double x = c.set;
        clock->SetInterval(x);
        double stored = 0;
        clock->GetInterval(stored);
        EXPECT_DOUBLE_EQ(stored, c.stored) << c.set;
        EXPECT_EQ(clock->Timer->interval(), c.timerMs) << c.set;
        // Not rounded to whole seconds or shifted by up to 5 %, as a coarse timer would.
        EXPECT_EQ(clock->Timer->timerType(), Qt::PreciseTimer) << c.set;
    }
    // While the timer runs a new interval is stored but waits for the next run.
    double one = 1;
    clock->SetInterval(one);
    StartRun();
    double two = 2;
    clock->SetInterval(two);
    EXPECT_EQ(clock->Timer->interval(), 1000);
    StopRun();
    StartRun();
    EXPECT_EQ(clock->Timer->interval(), 2000);
    StopRun();
}

// With 30 days as the period, the first of the two timer ticks sends nothing.
TEST_F(Clock, ALongPeriodSendsAtTheLastOfItsTicks)
{
    TPMClock *clock = NewClock("1", "#7");
    double days30 = 2592000;
    clock->SetInterval(days30);
    TFakePort *port = StartRun();
    EXPECT_EQ(SentFrames(port, 1), TFrames{"#7F1;"});
    emit clock->Timer->timeout({});
    emit clock->Timer->timeout({});
    EXPECT_EQ(DrainedFrames(port, 2), (TFrames{"#7F1;", "#7F1;"}));
    StopRun();
}

// A formula too long for the middle row gives way to the value sent, and a value
// that does not fit shows the overflow mark, never a part of itself.
TEST_F(Clock, TheFormulaGivesWayToTheValueWhichIsNeverCut)
{
    TPMClock *clock = NewClock("1234567.5+1234567.5-1234567.5", "#7");
    bool on = true;
    clock->SetShowValue(on);
    StartRun();
    StopRun();
    const QString formula = Iso("1234567.5+1234567.5-1234567.5") + "=";
    const int number = GetTextWidth("1234567.5", clock->ValueLabel->font());
    for (int width : {400, 160, number + 8, number + 7}) {
        clock->resize(width, clock->height());
        ExpectCaptionLine(clock->FormulaLabel, clock->ValueLabel, formula, "1234567.5", width - 8 >= number);
    }
}

TEST_F(Clock, LinesAndHeightFollowWhatIsShown)
{
    TPMClock *clock = NewClock("3.14159", "#7");
    EXPECT_EQ(clock->FormulaLabel->text(), "3.14159");
    EXPECT_EQ(clock->OutLabel->text(), "=> " + Iso("#7"));
    bool on = true, off = false;
    clock->SetShowValue(on);
    int decimal = 2;
    clock->SetDecimal(decimal);
    clock->SetFixedDecimal(on);
    StartRun();
    EXPECT_EQ(clock->FormulaLabel->text(), Iso("3.14159") + "=");
    EXPECT_EQ(clock->ValueLabel->text(), "3.14");
    StopRun();
    std::string two = "2";
    clock->SetFormula(two);
    StartRun();
    EXPECT_EQ(clock->ValueLabel->text(), "2.00");
    StopRun();

    clock->SetShowInSource(off);
    EXPECT_EQ(clock->height(), 60);
    clock->SetShowValue(off);
    EXPECT_EQ(clock->height(), 40);
    EXPECT_EQ(clock->OutLabel->y(), 20);
    EXPECT_EQ(clock->FormulaLabel->text(), "");
    clock->SetShowInSource(on);
    EXPECT_EQ(clock->height(), 60);
    EXPECT_EQ(clock->OutLabel->y(), 40);
    clock->SetShowOutSource(off);
    EXPECT_EQ(clock->height(), 40);
    EXPECT_EQ(clock->OutLabel->text(), "");
    clock->SetShowDenom(off);
    EXPECT_TRUE(clock->DenomLabel->isHidden());
}

// A clock lower than its lines, as a project may size it, leaves out its name
// first and keeps formula and output; too low for two lines it shows the output
// after the formula on one line beside the icon, elided where it must be and whole
// as the tooltip; too low for even that line it shows nothing, and the line's
// tooltip has it whole. The output channel never goes without a mark.
TEST_F(Clock, AClockTooLowForItsLinesLeavesOutItsNameFirst)
{
    struct TCase {
        int width, height;
        bool value;
        std::vector<QString> lines; // top to bottom, whole
    };
    // Folded into one line, each line's text is isolated from the others.
    const QString out = "=> " + Iso("#999"), folded = Iso("#128") + " " + Isolated(out);
    const TCase cases[] = {
        {160, 60, false, {"Taktausgabe", "#128", out}},
        {160, 59, false, {"#128", out}},
        {160, 40, false, {"#128", out}},
        {160, 39, false, {folded}},
        {60, 30, false, {folded}},
        {160, 30, true, {Isolated(Iso("#128") + "=5") + " " + Isolated(out)}},
        {160, 12, false, {folded}},
    };
    for (const TCase &c : cases) {
        const std::string where = std::to_string(c.width) + " x " + std::to_string(c.height);
        TPMClock *clock = NewClock("#128", "#999");
        bool value = c.value;
        clock->SetShowValue(value);
        if (c.value) {
            StartRun(false, "#128F5;");
            StopRun();
        }
        int width = c.width, height = c.height;
        clock->SetSizeX(width);
        clock->SetSizeY(height);
        std::vector<QLabel *> shown;
        for (QLabel *line : {clock->DenomLabel, clock->FormulaLabel, clock->OutLabel})
            if (line->isVisibleTo(clock))
                shown.push_back(line);
        ASSERT_EQ(shown.size(), c.lines.size()) << where;
        for (std::size_t i = 0; i < shown.size(); ++i) {
            QLabel *line = shown[i];
            EXPECT_EQ(line->y(), int(i) * 20) << where;
            EXPECT_GE(line->x(), i == 0 ? 28 : 3) << where << ": beside the icon";
            EXPECT_EQ(FullText(line), c.lines[i]) << where;
            EXPECT_TRUE(WholeOrElided(line->text(), c.lines[i])) << where << ": \"" << line->text().toStdString() << "\"";
            EXPECT_EQ(line->toolTip(), line->text() == c.lines[i] ? QString() : c.lines[i]) << where;
        }
        EXPECT_EQ(clock->ValueLabel->isVisibleTo(clock), c.value && c.lines.size() > 1) << where;
        delete clock;
    }
}

TEST_F(Clock, SaveSetKeepsEveryValueButTheShownValue)
{
    TPMElement::BuildAllLoadSets();
    TPMClock *clock = NewClock("#3*2", "#7");
    EXPECT_EQ(SavedText(clock).substr(0, 8), "PMCLOCK\n");
    EXPECT_EQ(SavedKeys(clock), (std::vector<std::string>{"disabled", "denom", "inSource", "outSource",
                                                          "showDenom", "showInSource", "showOutSource", "position",
                                                          "size", "interval", "hideInRun", "showAnim"}));
    EXPECT_NE(SavedText(clock).find("\ndenom \"Taktausgabe\"\n"), std::string::npos);
    bool on = true, off = false;
    double interval = 0.5;
    clock->SetInterval(interval);
    clock->SetShowInSource(off);
    clock->SetHideInRun(on);
    clock->SetShowAnim(off);
    clock->SetShowValue(on);
    EXPECT_NE(SavedText(clock).find("\ninterval 0,5\n"), std::string::npos);
    ExpectCopiesKeepEverySavedValue(clock);
    auto *loaded = static_cast<TPMClock *>(LoadedCopy(clock));
    std::string formula;
    loaded->GetFormula(formula);
    EXPECT_EQ(formula, "#3*2");
    EXPECT_EQ(loaded->Timer->interval(), 500);
    bool shown = true;
    loaded->GetShowValue(shown);
    EXPECT_FALSE(shown);
}
