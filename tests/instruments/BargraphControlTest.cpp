#include "uPMBargraph.h"

#include <QApplication>
#include <QMouseEvent>
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <vector>

namespace {

// One run of equal pixels along a line through the bar.
struct TBarRun {
    int start, length;
    TColor color;
    bool operator==(const TBarRun &o) const
    {
        return start == o.start && length == o.length && color == o.color;
    }
};

TColor BarPixel(const TBargraph &g, int x, int y) { return FromQColor(QColor(g.Bitmap.pixel(x, y))); }

// The runs that differ from the bar background along x = fixed (vertical) or
// y = fixed (horizontal).
std::vector<TBarRun> BarRuns(const TBargraph &g, int fixed)
{
    std::vector<TBarRun> runs;
    const int n = g.Vertical ? g.Bitmap.height() : g.Bitmap.width();
    for (int i = 0; i < n; ++i) {
        const TColor c = g.Vertical ? BarPixel(g, fixed, i) : BarPixel(g, i, fixed);
        if (c == g.ScaleBckGndColor)
            continue;
        if (!runs.empty() && runs.back().color == c && runs.back().start + runs.back().length == i)
            ++runs.back().length;
        else
            runs.push_back({i, 1, c});
    }
    return runs;
}

// A bar with the bar graph's defaults and no light effects.
std::unique_ptr<TBargraph> PlainBar(int w, int h, bool vertical)
{
    auto g = std::make_unique<TBargraph>(nullptr);
    g->resize(w, h);
    g->Vertical = vertical;
    g->ScaleBckGndColor = 0x707070;
    g->LightColor = 0x0080FF;
    g->DarkColor = 0xE9E9E9;
    g->EffectA = false;
    g->EffectB = false;
    return g;
}

void SendBarMouse(TBargraph &g, QEvent::Type type, QPoint pos, Qt::MouseButton button = Qt::LeftButton)
{
    const Qt::MouseButtons held = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::MouseButtons(button);
    QMouseEvent ev(type, QPointF(pos), g.mapToGlobal(QPointF(pos)), button, held, Qt::NoModifier);
    QApplication::sendEvent(&g, &ev);
}

} // namespace

// The default instrument's bar: dark segments from the top, lit ones below,
// each 6 pixels with a 2-pixel gap, 28 pixels wide.
TEST(BargraphControl, LaysSegmentsFromTheFarEndForAVerticalBar)
{
    auto g = PlainBar(38, 88, true);
    g->Paint();
    const TColor d = 0xE9E9E9, l = 0x0080FF;
    EXPECT_EQ(BarRuns(*g, 10), (std::vector<TBarRun>{{5, 6, d}, {13, 6, d}, {21, 6, d}, {29, 6, d}, {37, 6, d},
                                                     {45, 6, l}, {53, 6, l}, {61, 6, l}, {69, 6, l}, {77, 6, l}}));
    EXPECT_EQ(g->SegmentSize, 6);
    EXPECT_EQ(g->ScaleStart, 5);
    EXPECT_EQ(g->ScaleEnd, 83);
    // Across one segment: pixels 5..32.
    int first = -1, last = -1;
    for (int x = 0; x < 38; ++x)
        if (BarPixel(*g, x, 45) == l) {
            last = x;
            if (first < 0)
                first = x;
        }
    EXPECT_EQ(first, 5);
    EXPECT_EQ(last, 32);
}

// Pixels left over go one each to the first segments drawn; a horizontal bar
// fills from the left.
TEST(BargraphControl, GivesLeftoverPixelsToTheFirstSegments)
{
    auto g = PlainBar(20, 90, true);
    g->Position = 0;
    g->Paint();
    std::vector<int> lengths;
    for (const TBarRun &r : BarRuns(*g, 10))
        lengths.push_back(r.length);
    EXPECT_EQ(lengths, (std::vector<int>{7, 7, 6, 6, 6, 6, 6, 6, 6, 6}));

    auto h = PlainBar(88, 38, false);
    h->Position = 0.3;
    h->Paint();
    const TColor d = 0xE9E9E9, l = 0x0080FF;
    const std::vector<TBarRun> runs = BarRuns(*h, 10);
    ASSERT_EQ(runs.size(), 10u);
    EXPECT_EQ(runs[0], (TBarRun{5, 6, l}));
    EXPECT_EQ(runs[2], (TBarRun{21, 6, l}));
    EXPECT_EQ(runs[3], (TBarRun{29, 6, d}));
}

// Segments are filled a row at a time; one reaching past the bitmap is cut
// at its edge, and one turned inside out by its clearance leaves nothing.
TEST(BargraphControl, SegmentsAreCutAtTheBitmapsEdge)
{
    const TColor l = 0x0080FF;
    for (bool vertical : {true, false}) {
        SCOPED_TRACE(vertical);
        auto g = PlainBar(vertical ? 20 : 90, vertical ? 90 : 20, vertical);
        g->Position = 1;
        (vertical ? g->ClearanceX : g->ClearanceY) = -5;
        g->Paint();
        for (int across = 0; across < 20; ++across)
            EXPECT_EQ(vertical ? BarPixel(*g, across, 10) : BarPixel(*g, 10, across), l) << across;
        (vertical ? g->ClearanceX : g->ClearanceY) = 15;
        g->Paint();
        EXPECT_TRUE(BarRuns(*g, 10).empty());
    }
}

TEST(BargraphControl, LightsSegmentsByRoundingHalfToEven)
{
    struct TCase {
        double position;
        int steps, lit;
    };
    const TCase cases[] = {{0.34, 10, 3}, {0.36, 10, 4}, {0.25, 10, 2}, {0.75, 10, 8}, {0, 10, 0},
                           {1, 10, 10},   {0.5, 1, 0},   {0.5, 3, 2},   {1, 0, 0}};
    for (const TCase &c : cases) {
        auto g = PlainBar(38, 88, true);
        g->Position = c.position;
        g->StepQty = c.steps;
        g->Paint(); // must survive a count of 0
        if (c.steps > 0) {
            EXPECT_EQ(TBargraph::LitCount(c.position, c.steps), c.lit) << c.position << " " << c.steps;
        }
    }
}

TEST(BargraphControl, SetPositionClampsAndEmptiesOnNaN)
{
    struct TCase {
        double in, out;
    };
    const TCase cases[] = {{std::numeric_limits<double>::quiet_NaN(), 0}, {1.5, 1}, {-0.2, 0},
                           {0.3, 0.3}, {std::numeric_limits<double>::infinity(), 1}};
    for (const TCase &c : cases) {
        TBargraph g(nullptr);
        g.SetPosition(c.in);
        EXPECT_EQ(g.Position, c.out) << c.in;
    }
}

// A single lit segment with the light effect, pure red over black: the gap
// decides which halo rows the segment adds to the group's own.
TEST(BargraphControl, SegmentHaloFollowsTheGap)
{
    struct TCase {
        int gap;
        TColor head1, head2, corner;
    };
    // Blends of red 255 over black: 0.5 → 127, 0.2 → 51; twice: 191 and 91.
    const TCase cases[] = {{0, 0x7F, 0x33, 0x33}, {1, 0xBF, 0x33, 0x5B}, {2, 0xBF, 0x33, 0x5B},
                           {3, 0xBF, 0x5B, 0x5B}};
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.gap);
        auto g = PlainBar(38, 88, true);
        g->ScaleBckGndColor = 0x000000;
        g->LightColor = 0x0000FF;
        g->EffectA = true;
        g->StepQty = 1;
        g->Position = 1;
        g->StepClearance = c.gap;
        g->Paint();
        EXPECT_EQ(BarPixel(*g, 10, 4), c.head1);
        EXPECT_EQ(BarPixel(*g, 10, 3), c.head2);
        EXPECT_EQ(BarPixel(*g, 4, 4), c.corner);
        EXPECT_EQ(BarPixel(*g, 4, 40), 0x7Fu); // the side columns always
        EXPECT_EQ(BarPixel(*g, 3, 40), 0x33u);
        EXPECT_EQ(BarPixel(*g, 33, 40), 0x7Fu);
        EXPECT_EQ(BarPixel(*g, 34, 40), 0x33u);
        EXPECT_EQ(BarPixel(*g, 10, 83), 0x7Fu); // the group's end rows
        EXPECT_EQ(BarPixel(*g, 10, 84), 0x33u);
        EXPECT_EQ(BarPixel(*g, 10, 40), 0xFFu);
    }
}

// The dark group's halo is the shadow colour's, and only when asked for.
TEST(BargraphControl, EachGroupUsesItsOwnColourAndEffectFlag)
{
    auto g = PlainBar(38, 88, true);
    g->ScaleBckGndColor = 0x000000;
    g->LightColor = 0x0000FF;
    g->DarkColor = 0xFF0000;
    g->EffectB = true;
    g->Paint();
    EXPECT_EQ(BarPixel(*g, 10, 5), 0xFF0000u);
    EXPECT_EQ(BarPixel(*g, 4, 5), 0x7F0000u);
    EXPECT_EQ(BarPixel(*g, 10, 45), 0x0000FFu);
    EXPECT_EQ(BarPixel(*g, 4, 45), 0x000000u);
    EXPECT_EQ(g->EndColorStrong, 0x00007Fu); // the lit group was drawn last
    EXPECT_EQ(g->EndColorWeak, 0x000033u);
}

// A horizontal bar 110 wide spans 100 pixels from x = 5; the pointer snaps to
// segment boundaries and only a release on the bar reports a value.
TEST(BargraphControl, DragSnapsAndReportsOnlyReleasesOnTheBar)
{
    auto g = PlainBar(110, 30, false);
    g->Position = 0.7;
    std::vector<double> released;
    g->StoredPosition = [] { return 0.7; };
    g->OnRelease = [&](double p) { released.push_back(p); };

    SendBarMouse(*g, QEvent::MouseButtonPress, {48, 15});
    EXPECT_TRUE(g->Dragging);
    EXPECT_DOUBLE_EQ(g->Position, 0.4);
    SendBarMouse(*g, QEvent::MouseMove, {96, 40}); // below the bar: back to the stored value
    EXPECT_DOUBLE_EQ(g->Position, 0.7);
    SendBarMouse(*g, QEvent::MouseMove, {200, 15}); // beyond the end: full
    EXPECT_DOUBLE_EQ(g->Position, 1);
    SendBarMouse(*g, QEvent::MouseButtonRelease, {48, 15});
    EXPECT_FALSE(g->Dragging);
    EXPECT_EQ(released, std::vector<double>{0.4});

    SendBarMouse(*g, QEvent::MouseButtonPress, {20, 15});
    SendBarMouse(*g, QEvent::MouseButtonRelease, {20, 31});
    EXPECT_DOUBLE_EQ(g->Position, 0.7);
    EXPECT_EQ(released.size(), 1u);

    SendBarMouse(*g, QEvent::MouseButtonPress, {20, 15}, Qt::RightButton);
    EXPECT_FALSE(g->Dragging);
    EXPECT_DOUBLE_EQ(g->Position, 0.7);

    g->Mode = TBargraph::ModeIn;
    SendBarMouse(*g, QEvent::MouseButtonPress, {20, 15});
    SendBarMouse(*g, QEvent::MouseButtonRelease, {20, 15});
    EXPECT_FALSE(g->Dragging);
    EXPECT_DOUBLE_EQ(g->Position, 0.7);
    EXPECT_EQ(released.size(), 1u);
}

// A vertical bar counts from its bottom end; leaving it sideways returns.
TEST(BargraphControl, VerticalDragCountsFromTheBottom)
{
    auto g = PlainBar(38, 88, true);
    std::vector<double> released;
    g->StoredPosition = [] { return 0.5; };
    g->OnRelease = [&](double p) { released.push_back(p); };
    SendBarMouse(*g, QEvent::MouseButtonPress, {19, 60}); // (83 - 60) / 78 = 0.29
    EXPECT_DOUBLE_EQ(g->Position, 0.3);
    SendBarMouse(*g, QEvent::MouseMove, {-1, 60});
    EXPECT_DOUBLE_EQ(g->Position, 0.5);
    SendBarMouse(*g, QEvent::MouseButtonRelease, {19, 10});
    EXPECT_EQ(released, std::vector<double>{0.9});
}
