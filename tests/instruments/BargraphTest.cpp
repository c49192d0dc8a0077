#include "InstrumentFixture.h"
#include "InstrumentScan.h"
#include "SaveSetHelpers.h"
#include "VisualOrder.h"
#include "uPMBargraph.h"

#include <QApplication>
#include <QFont>
#include <QLabel>
#include <QMouseEvent>

#include <algorithm>
#include <cmath>

using Bargraph = InstrumentTest;

namespace {

TPMBargraph *NewBar(const std::string &in, const std::string &out)
{
    TPMBargraph *b = TPMBargraph::ElemCreate();
    std::string src = in, dst = out;
    b->SetSource(src);
    b->SetOutSource(dst);
    return b;
}

int LitOf(const TPMBargraph *b) { return TBargraph::LitCount(b->Graph->Position, b->Graph->StepQty); }

void PressAndRelease(TBargraph *g, QPoint press, QPoint release)
{
    QMouseEvent down(QEvent::MouseButtonPress, QPointF(press), g->mapToGlobal(QPointF(press)), Qt::LeftButton,
                     Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(g, &down);
    QMouseEvent up(QEvent::MouseButtonRelease, QPointF(release), g->mapToGlobal(QPointF(release)),
                   Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(g, &up);
}

// A horizontal bar 100 x 50 whose control spans x = 5..83 (78 pixels).
TPMBargraph *NewHorizontalBar(const std::string &out, double maxScale)
{
    TPMBargraph *b = NewBar("", out);
    int horz = 0;
    b->SetOrientation(horz);
    b->SetMaxScale(maxScale);
    return b;
}

constexpr QPoint At43Percent{39, 19}; // (39 - 5) / 78 = 0.436, snapped to 0.4

} // namespace

TEST_F(Bargraph, NewBarDefaultsAndLayout)
{
    TPMBargraph *b = TPMBargraph::ElemCreate();
    EXPECT_EQ(b->ElementType, 13);
    EXPECT_EQ(b->GetTypeName(), "PMBarGraph");
    EXPECT_EQ(b->IOMode, IOModeInput);
    EXPECT_EQ(b->size(), QSize(50, 100));
    EXPECT_EQ(b->Frame()->BrushColor(), 0xA6A6A6u);
    EXPECT_EQ(b->Graph->geometry(), QRect(6, 6, 38, 88));
    EXPECT_EQ(LitOf(b), 5);
    EXPECT_EQ(b->Graph->Mode, TBargraph::ModeInOut);
    EXPECT_EQ(b->OutElement->GetTypeName(), "PMBarGraphOut");
    EXPECT_EQ(b->OutElement->IOMode, IOModeOutput);
    EXPECT_TRUE(b->OutElement->Attached);
    EXPECT_FALSE(b->NameLabel->isVisible());
    b->Reset(); // empties even a bar that never had a value
    EXPECT_EQ(LitOf(b), 0);

    // Turning the bar by a quarter turns the instrument around it.
    int horz = 0;
    b->SetOrientation(horz);
    EXPECT_EQ(b->size(), QSize(100, 50));
    EXPECT_EQ(b->Graph->geometry(), QRect(6, 6, 88, 38));
}

// Values arrive through the hub and the bar follows at the refresh; in
// output mode arriving numbers are dropped.
TEST_F(Bargraph, ValuesLightSegmentsOnTheScale)
{
    struct TCase {
        std::string frame;
        double minScale, maxScale;
        int mode, lit;
    };
    const TCase cases[] = {
        {"#5F34;", 0, 100, 2, 3},  {"#5F36;", 0, 100, 0, 4},  {"#5F25;", 0, 100, 2, 2},
        {"#5F-10;", 0, 100, 2, 0}, {"#5F150;", 0, 100, 2, 10}, {"#5F3;", 2, 4, 2, 5},
        {"#5F7;", 7, 7, 2, 0},     {"#5F90;", 0, 100, 1, 5},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.frame + " mode " + std::to_string(c.mode));
        TPMBargraph *b = NewBar("#5", "");
        double lo = c.minScale, hi = c.maxScale;
        int mode = c.mode;
        b->SetMinScale(lo);
        b->SetMaxScale(hi);
        b->SetMode(mode);
        CompileAll();
        Receive(c.frame);
        TPMElement::RefreshAll();
        EXPECT_EQ(LitOf(b), c.lit);
        delete b;
    }
}

// Releasing at 43 % of the bar sends the snapped value with the settings'
// separator; a drag released beside the bar returns to it and sends nothing.
TEST_F(Bargraph, ReleaseSendsTheSnappedValue)
{
    struct TCase {
        double maxScale;
        char sep;
        std::string frame;
    };
    const TCase cases[] = {{100, ',', "#7F40;"}, {1, ',', "#7F0,4;"}, {1, '.', "#7F0.4;"}};
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.frame);
        TSettingsSepGuard sep(c.sep);
        TPMBargraph *b = NewHorizontalBar("#7", c.maxScale);
        CompileAll();
        TFakePort *port = Connect();
        PressAndRelease(b->Graph, At43Percent, At43Percent);
        EXPECT_EQ(DrainedFrames(port, 1), std::vector<std::string>{c.frame});
        EXPECT_DOUBLE_EQ(b->GetValue(), 0.4 * c.maxScale);
        PressAndRelease(b->Graph, {70, 19}, {70, 60});
        EXPECT_DOUBLE_EQ(b->Graph->Position, 0.4);
        // Only the first drain's marker follows the frame.
        EXPECT_EQ(DrainedFrames(port, 2), (std::vector<std::string>{c.frame, "#1F9;"}));
        EXPECT_EQ(AnimColors(b), std::vector<TColor>{Sent});
        EndRun();
        delete b;
    }
}

TEST_F(Bargraph, AnimationTellsWhyNothingWasSent)
{
    struct TCase {
        std::string out;
        bool connected;
        TColor anim;
    };
    const TCase cases[] = {{"#7", false, NotSent}, {"#7+1", true, NotCompiled}, {"", true, NotCompiled}};
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.out);
        TPMBargraph *b = NewHorizontalBar(c.out, 100);
        CompileAll();
        TFakePort *port = c.connected ? Connect() : nullptr;
        PressAndRelease(b->Graph, At43Percent, At43Percent);
        EXPECT_DOUBLE_EQ(b->GetValue(), 40); // kept, so a drag that leaves returns here
        EXPECT_EQ(AnimColors(b), std::vector<TColor>{c.anim});
        if (port) {
            EXPECT_TRUE(DrainedFrames(port, 0).empty());
        }
        EndRun();
        delete b;
    }
}

TEST_F(Bargraph, CompileStateFollowsTheMode)
{
    struct TCase {
        std::string in, out;
        int mode;
        TColor color;
    };
    const TCase cases[] = {
        {"", "", 2, CompileColorNeutral},     {"#5", "", 2, CompileColorOK},
        {"#5", "#6+1", 2, CompileColorFailed}, {"#5+", "#6", 1, CompileColorOK},
        {"#5", "", 1, CompileColorNeutral},    {"#5+", "#6", 0, CompileColorFailed},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.in + " | " + c.out + " mode " + std::to_string(c.mode));
        TPMBargraph *b = NewBar(c.in, c.out);
        int mode = c.mode;
        b->SetMode(mode);
        CompileAll();
        b->ShowCompileState();
        EXPECT_EQ(b->Frame()->PenColor(), c.color);
        delete b;
    }
}

// The caption line and the scale labels take their room from outside the bar.
TEST_F(Bargraph, CaptionAndScaleLabelsGrowTheInstrument)
{
    TPMBargraph *b = NewBar("#5", "");
    bool on = true;
    std::string unit = "%";
    b->SetUnit(unit);
    b->SetShowUnit(on);
    b->SetShowMarks(on);
    EXPECT_EQ(b->MinLabel->text(), "0" + Iso("%"));
    EXPECT_EQ(b->MaxLabel->text(), "100" + Iso("%"));
    EXPECT_EQ(b->LabelColumnWidth, GetTextWidth("100%", b->MaxLabel->font()) + 6);
    EXPECT_EQ(b->width(), 50 + b->LabelColumnWidth);
    EXPECT_EQ(b->Graph->geometry(), QRect(6, 6, 38, 88));
    const int th = b->LabelTextHeight;
    EXPECT_EQ(b->MinLabel->pos(), QPoint(46, 100 - 6 - 5 - th + 4));
    EXPECT_EQ(b->MaxLabel->pos(), QPoint(46, 6 + 5 - 4));
    EXPECT_TRUE(b->MaxLabel->isVisible());

    std::string name = "Tank";
    b->SetDenom(name);
    b->SetShowName(on);
    const int line = GetTextHeight(b->NameLabel->font());
    EXPECT_EQ(b->height(), 100 + line);
    EXPECT_EQ(b->NameLabel->text(), "Tank");
    EXPECT_EQ(b->Graph->y(), 6 + line + 5);
    b->SetShowSource(on);
    EXPECT_EQ(b->NameLabel->text(), Iso("Tank") + " =" + Iso("#5"));
    EXPECT_EQ(b->height(), 100 + line);

    // Too short for both ends: only the bottom label stays.
    int h = 2 * 6 + 2 * 5 + 2 * th;
    b->SetSizeY(h);
    EXPECT_TRUE(b->MinLabel->isVisible());
    EXPECT_FALSE(b->MaxLabel->isVisible());
}

// The most lit pixels across the bar in one line: how thick its value shows.
int LitAcross(TPMBargraph *b)
{
    const QImage bar = Painted(b->Graph);
    const QRgb lit = ToQColor(b->Graph->LightColor).rgb();
    const bool upright = b->Graph->Vertical;
    int most = 0;
    for (int along = 0; along < (upright ? bar.height() : bar.width()); ++along) {
        int count = 0;
        for (int across = 0; across < (upright ? bar.width() : bar.height()); ++across)
            count += bar.pixel(upright ? across : along, upright ? along : across) == lit ? 1 : 0;
        most = std::max(most, count);
    }
    return most;
}

// An end label never runs into the frame, where "-100000" would read as another
// number: a bar too narrow or too short for it shows the overflow mark instead.
// The bar is what the instrument is for: the labels give way before it, so that
// its lit segments show the value at least 8 pixels thick, also when the range
// typed after the labels were ticked on widens them.
TEST_F(Bargraph, ScaleLabelsStayWholeInsideTheFrame)
{
    struct TCase {
        bool upright;
        int width, height, points; // 0: as the labels grew it, the font's default
        double min, max;
        QString minShown, maxShown; // empty: hidden
    };
    const TCase cases[] = {
        {false, 200, 0, 0, -100000, 0, "-100000", "0"}, {false, 60, 0, 0, -100000, 0, "###", ""},
        {false, 30, 0, 0, -100000, 0, "#", ""},         {true, 200, 0, 0, -100000, 0, "-100000", "0"},
        {true, 40, 0, 0, -100000, 0, "", ""},           {true, 60, 0, 0, -100000, 0, "##", "0"},
        {true, 100, 260, 12, -1000000, 1000000, "###", "###"},
        {true, 81, 100, 0, 0, 1000000, "0", "###"},
        {false, 100, 40, 0, 0, 100, "", ""},
    };
    for (const TCase &c : cases) {
        const std::string where = std::string(c.upright ? "upright " : "") + std::to_string(c.width) + " " +
                                  std::to_string(int(c.max)) + " " + c.minShown.toStdString();
        TPMBargraph *b = NewBar("#5", "");
        if (c.points > 0)
            b->setFont(QFont("DejaVu Sans", c.points)); // as a larger window font gives it
        SetScale(b, c.upright, c.min, 100);
        bool on = true;
        b->SetShowMarks(on);
        int width = c.width, height = c.height;
        b->SetSizeX(width);
        if (height > 0)
            b->SetSizeY(height);
        double max = c.max;
        b->SetMaxScale(max);
        EXPECT_EQ(b->MinLabel->isVisibleTo(b) ? b->MinLabel->text() : QString(), c.minShown) << where;
        EXPECT_EQ(b->MaxLabel->isVisibleTo(b) ? b->MaxLabel->text() : QString(), c.maxShown) << where;
        const int lit = LitAcross(b);
        if (b->Graph->SegmentSize > 0) { // long enough for segments at all
            EXPECT_GE(lit, 8) << where;
        }
        const int f = b->FrameWidth();
        const QRect inside(f, f, b->width() - 2 * f, b->height() - 2 * f);
        for (QLabel *label : {b->MinLabel, b->MaxLabel}) {
            if (!label->isVisibleTo(b))
                continue;
            EXPECT_TRUE(inside.contains(label->geometry()) && !label->geometry().intersects(b->Graph->geometry()))
                << where << ": \"" << label->text().toStdString() << "\" at " << label->x() << " "
                << label->width();
            EXPECT_EQ(label->width(), GetTextWidth(label->text(), label->font())) << where;
        }
        delete b;
    }
}

// Beside an upright bar the scale labels stay between the caption line and the
// frame below: a bar too short for the lower label shows none, rather than "##"
// over the caption. The caption shows where it fits inside the frame, and whole as
// the bar's tooltip where it gave way.
TEST_F(Bargraph, UprightScaleLabelsNeverStandOverTheCaption)
{
    struct TCase {
        int height;
        bool caption, lowerLabel;
    };
    const TCase cases[] = {{100, true, true}, {40, true, false}, {28, false, true}, {20, false, false}};
    for (const TCase &c : cases) {
        const std::string where = "60 x " + std::to_string(c.height);
        TPMBargraph *b = NewBar("#5", "");
        ShowNameChannelAndUnit(b);
        bool on = true;
        b->SetShowMarks(on);
        b->resize(60, c.height);
        EXPECT_EQ(b->NameLabel->isVisibleTo(b), c.caption) << where;
        EXPECT_EQ(b->Graph->toolTip(), c.caption ? QString() : Iso("Pumpe") + " =" + Iso("#5")) << where;
        EXPECT_EQ(b->MinLabel->isVisibleTo(b), c.lowerLabel) << where;
        ExpectTextsWholeInHeight(b, where);
        delete b;
    }
}

TEST_F(Bargraph, SaveSetKeepsEveryValue)
{
    TPMElement::BuildAllLoadSets();
    TPMBargraph *b = NewBar("#5*2", "#9");
    EXPECT_EQ(SavedText(b).substr(0, 11), "PMBarGraph\n");
    EXPECT_EQ(SavedKeys(b),
              (std::vector<std::string>{"disabled", "denom", "inSource", "outSource", "unit", "showName",
                                        "showSource", "showUnit", "mode", "orientation", "showMarks", "position",
                                        "size", "minScale", "maxScale", "stepQty", "stepClearance", "clearance",
                                        "effectA", "effectB", "bckGndColor", "scaleBckGndColor", "lightColor",
                                        "darkColor", "frameColor", "framewidth", "showAnim"}));
    std::string unit = "bar";
    bool on = true, off = false;
    int horz = 0, out = 1, steps = 0, gap = 3, cx = 2, cy = 7;
    double lo = -5.5, hi = 12.25;
    TColor c1 = 0x123456, c2 = 0x654321, c3 = 0x0000FF;
    b->SetUnit(unit);
    b->SetShowUnit(on);
    b->SetShowMarks(on);
    b->SetOrientation(horz);
    b->SetMode(out);
    b->SetMinScale(lo);
    b->SetMaxScale(hi);
    b->SetStepQty(steps);
    EXPECT_EQ(b->Graph->StepQty, 1); // fewer than one segment is made one
    b->SetStepClearance(gap);
    b->SetClearanceX(cx);
    b->SetClearanceY(cy);
    b->SetEffectA(off);
    b->SetEffectB(on);
    b->SetScaleBckGndColor(c1);
    b->SetLightColor(c2);
    b->SetDarkColor(c3);
    b->SetShowAnim(off);
    ExpectCopiesKeepEverySavedValue(b);
    auto *loaded = static_cast<TPMBargraph *>(LoadedCopy(b));
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(loaded->size(), b->size());
    EXPECT_FALSE(loaded->Graph->Vertical);
    EXPECT_EQ(loaded->Graph->Mode, TBargraph::ModeOut);
    EXPECT_EQ(loaded->Graph->DarkColor, 0x0000FFu);
    EXPECT_EQ(loaded->MaxLabel->text(), "12.25" + Iso("bar"));
    EXPECT_EQ(loaded->OutElement->GetSourceText(), "#9");
}
