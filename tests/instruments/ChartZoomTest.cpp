// Zooming the real chart instruments, whose marks, and so whose plot
// area, change with the view: the wheel gives the full view back, and a
// range a device sends while the user looks at a zoom leaves axes that draw.

#include "ChartPrint.h"
#include "ListingFixture.h"
#include "uPMTimeChart.h"
#include "uPMXYChart.h"

#include <QImage>
#include <QWheelEvent>

#include <cmath>

namespace {

using TRange = std::pair<double, double>;

// The significant digits a mark's text shows: "0.010591" 5, "3.53E+298" 3.
int SignificantDigits(const std::string &text)
{
    std::string digits;
    for (char ch : text.substr(0, text.find('E')))
        if (ch >= '0' && ch <= '9' && (ch != '0' || !digits.empty()))
            digits += ch;
    const std::size_t last = digits.find_last_not_of('0');
    return last == std::string::npos ? 0 : int(last) + 1;
}

// Ctrl and the wheel, one notch in (up) or out, at a point of the chart widget.
void Wheel(TChart *chart, QPointF at, bool in)
{
    QWheelEvent e(at, chart->mapToGlobal(at), QPoint(), QPoint(0, in ? 120 : -120), Qt::NoButton,
                  Qt::ControlModifier, Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(chart, &e);
}

} // namespace

class ChartZoom : public Listings {
protected:
    // A chart of either class with its X range and the range of Y axis 1.
    TPMChartBase *NewChart(bool xy, TRange x, TRange y)
    {
        TPMChartBase *c = xy ? static_cast<TPMChartBase *>(TPMXYChart::ElemCreate()) : TPMTimeChart::ElemCreate();
        // The maximum first, so no range crosses the one before.
        double v = x.second;
        c->SetXMax(v);
        v = x.first;
        c->SetXMin(v);
        v = y.second;
        c->SetYMax(1, v);
        v = y.first;
        c->SetYMin(1, v);
        return c;
    }
};

// The marks of 0..10 read "10" where the zoomed view's read "7.5", and those
// of -1..1 gain a sign and decimals: the plot's left edge moves with each
// step. Steps in and then out at the same place of the widget leave no zoom,
// and a time chart's window goes on with the time.
TEST_F(ChartZoom, WheelingInAndOutByTheSameStepsGivesTheFullViewBack)
{
    struct TCase {
        const char *name;
        bool xy;
        TRange x, y;
    };
    const TCase cases[] = {
        {"time chart 0..10", false, {0, 10}, {0, 10}},
        {"time chart -1..1", false, {-1, 1}, {-1, 1}},
        {"XY chart 0..10", true, {0, 10}, {0, 10}},
        {"XY chart -1..1", true, {-1, 1}, {-1, 1}},
    };
    const QPointF places[] = {{0.5, 0.5}, {0.1, 0.9}, {0.9, 0.2}, {0.02, 0.02}};
    for (const TCase &k : cases) {
        for (int steps : {1, 2, 3}) {
            for (QPointF place : places) {
                SCOPED_TRACE(testing::Message() << k.name << ", " << steps << " steps at " << place.x() << ", "
                                                << place.y());
                TPMChartBase *c = NewChart(k.xy, k.x, k.y);
                const QRect plot = c->Chart->PlotRect();
                const QPointF at(plot.left() + place.x() * plot.width(), plot.top() + place.y() * plot.height());
                for (int i = 0; i < steps; ++i)
                    Wheel(c->Chart, at, true);
                ASSERT_TRUE(c->Chart->IsZoomed());
                for (int i = 0; i < steps; ++i)
                    Wheel(c->Chart, at, false);
                EXPECT_FALSE(c->Chart->IsZoomed());
                EXPECT_EQ(c->Chart->View(), c->Chart->Extent());
                EXPECT_EQ(c->Chart->Extent(), (TChartRange{k.x.first, k.x.second, 0, 1}));
                if (auto *t = dynamic_cast<TPMTimeChart *>(c)) {
                    for (int elapsed = 200; elapsed <= k.x.second * 1000 + 200; elapsed += 200)
                        t->Sample(elapsed);
                    t->Refresh();
                    EXPECT_GT(c->Chart->Extent().XMin, k.x.first);
                }
                delete c;
            }
        }
    }
}

// A device moves the X range far away while the user looks at a zoom of the
// old one: the zoom ends, and the axis draws marks of the new range.
TEST_F(ChartZoom, ARangeSentFarAwayDuringAZoomLeavesAnAxisThatDraws)
{
    TPMChartBase *c = NewChart(true, {0, 20}, {0, 10});
    std::string control = "#51";
    c->SetControlSource(control);
    CompileAll();
    Receive("#51F-1e15;");
    Receive("#51Sxmax;");
    const QRect plot = c->Chart->PlotRect();
    Wheel(c->Chart, plot.center(), true);
    Wheel(c->Chart, plot.center(), true);
    ASSERT_TRUE(c->Chart->IsZoomed());
    Receive("#51F1e308;");
    Receive("#51Sxmin;");
    QImage image(c->size(), QImage::Format_ARGB32_Premultiplied);
    c->render(&image);
    EXPECT_FALSE(c->Chart->IsZoomed());
    const TChartRange &view = c->Chart->View();
    EXPECT_EQ(view, (TChartRange{1e308, std::nextafter(1e308, HUGE_VAL), 0, 1}));
    const TChartMarks marks = c->Chart->XAxis.Marks(view.XMin, view.XMax);
    ASSERT_FALSE(marks.empty());
    EXPECT_EQ(marks.front().Value, 1e308);
}

// Zoomed in far, a mark of a grid of round numbers reads the digits down to
// its interval's (one more at most) and no noise below them: 40 wheel steps
// into -0.3..0.3 in 6 intervals read 0.010591, not 0.0105909999999999, and
// into -1E300..1E300 in 5 read 3.53E+298, not 3.52999999999999E+298.
TEST_F(ChartZoom, ADeepZoomReadsNoDigitsBelowTheInterval)
{
    struct TCase {
        TRange range;
        int intervals, steps;
    };
    const QPointF places[] = {{0.5, 0.5}, {0.517, 0.21}, {0.9, 0.83}, {0.03, 0.6}};
    for (TCase k : {TCase{{-0.3, 0.3}, 6, 40}, {{-0.3, 0.3}, 6, 20}, {{-1e300, 1e300}, 5, 40},
                    {{-1e300, 1e300}, 5, 20}})
        for (QPointF place : places) {
            SCOPED_TRACE(testing::Message() << k.range.first << ".." << k.range.second << " in " << k.intervals
                                            << ", " << k.steps << " steps at " << place.x() << ", " << place.y());
            TPMChartBase *c = NewChart(true, k.range, k.range);
            int intervals = k.intervals;
            c->SetSpacing(0, intervals);
            c->SetSpacing(1, intervals);
            for (int i = 0; i < k.steps; ++i) {
                const QRect plot = c->Chart->PlotRect();
                Wheel(c->Chart, {plot.left() + place.x() * plot.width(), plot.top() + place.y() * plot.height()},
                      true);
            }
            const TChartRange &view = c->Chart->View();
            const TChartAxis &y = c->Chart->YAxes[0];
            for (const TChartMarks &marks :
                 {c->Chart->XAxis.Marks(view.XMin, view.XMax),
                  y.Marks((view.YMin - y.Offset) / y.Scale, (view.YMax - y.Offset) / y.Scale)}) {
                ASSERT_GE(marks.size(), 2u);
                const double interval = marks[1].Value - marks[0].Value;
                for (const TChartMark &m : marks) {
                    if (m.Value == 0)
                        continue;
                    const int due = int(std::floor(std::log10(std::fabs(m.Value))) -
                                        std::floor(std::log10(interval * 1.000001))) + 2;
                    EXPECT_LE(SignificantDigits(m.Text), due) << m.Text;
                }
            }
            delete c;
        }
}

// A wheel step in counts only where it zoomed: one the range limit refuses
// (X 0..1E-300 is narrowed below what the plot can map after 8 steps), or one
// that leaves the view as it was where the numbers end (1..2 after some 126
// steps), leaves no step to take back. As many steps out as zoomed in give
// the full view back, and each step out after them zooms out beyond it.
TEST_F(ChartZoom, AStepInThatDidNotZoomIsNotCounted)
{
    struct TCase {
        TRange x, y;
        int steps;
    };
    const TCase cases[] = {{{0, 1e-300}, {-1e-12, 1e-12}, 40}, {{1, 2}, {-1e-12, 1e-12}, 200}};
    const QPointF places[] = {{0.5, 0.5}, {0.1, 0.9}, {0.9, 0.2}, {0.02, 0.02}};
    for (const TCase &k : cases)
        for (QPointF place : places) {
            SCOPED_TRACE(testing::Message() << "X " << k.x.first << ".." << k.x.second << ", " << k.steps
                                            << " steps at " << place.x() << ", " << place.y());
            TPMChartBase *c = NewChart(true, k.x, k.y);
            const QRect plot = c->Chart->PlotRect();
            const QPointF at(plot.left() + place.x() * plot.width(), plot.top() + place.y() * plot.height());
            int zoomed = 0;
            for (int i = 0; i < k.steps; ++i) {
                const TChartRange before = c->Chart->View();
                Wheel(c->Chart, at, true);
                zoomed += c->Chart->View() == before ? 0 : 1;
            }
            ASSERT_LT(zoomed, k.steps) << "the limit was never reached";
            for (int i = 1; i < zoomed; ++i)
                Wheel(c->Chart, at, false);
            EXPECT_TRUE(c->Chart->IsZoomed()) << "the full view came back early";
            Wheel(c->Chart, at, false);
            EXPECT_FALSE(c->Chart->IsZoomed());
            EXPECT_EQ(c->Chart->View(), c->Chart->Extent());
            Wheel(c->Chart, at, false);
            const TChartRange &out = c->Chart->View(), &full = c->Chart->Extent();
            EXPECT_TRUE(out.XMin < full.XMin && out.XMax > full.XMax) << testing::PrintToString(out);
            delete c;
        }
}
