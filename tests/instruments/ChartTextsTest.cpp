// The mark texts of the chart instruments as their axes paint them: each one
// whole inside the chart, moved inward along its axis where it would run past
// the chart's edge, or left out; never cut at the edge, where a part of a
// number reads as another one.

#include "ListingFixture.h"
#include "TextRecorder.h"
#include "uPMXYChart.h"

class ChartTexts : public Listings {
protected:
    // The texts the chart's axes paint.
    static std::vector<TTextRecorder::TText> PaintedTexts(TPMChartBase *c)
    {
        TTextRecorder device(c->Chart->size());
        QPainter p(&device);
        c->Chart->Draw(p);
        p.end();
        return device.Texts;
    }
};

// The cases: the first X mark of a far range beside a narrow Y axis; a
// second Y axis with a font larger than the first's, whose top mark the
// chart's top margin does not make room for; a chart so narrow that a Y
// axis on its right lies beyond it; one so low that the X marks lie below
// it. Each text painted lies wholly inside the chart, and where a mark fits
// whole after moving inward it shows.
TEST_F(ChartTexts, AMarkTextIsWholeInsideTheChartOrLeftOut)
{
    struct TCase {
        const char *name;
        QSize size;
        std::function<void(TPMChartBase *)> setUp;
        std::vector<std::string> shown; // among the texts painted
    };
    auto range = [](TPMChartBase *c, int k, double min, double max) {
        k == 0 ? c->SetXMax(max) : c->SetYMax(k, max);
        k == 0 ? c->SetXMin(min) : c->SetYMin(k, min);
    };
    auto secondAxis = [](TPMChartBase *c, bool left, int points) {
        int two = 2;
        c->SetAxisQty(two);
        c->SetAxisLeft(2, left);
        TFont f;
        c->GetScaleFont(2, f);
        f.Font.setPointSize(points);
        c->SetScaleFont(2, f);
    };
    const TCase cases[] = {
        {"X 1E12..1E12 + 1E6 beside Y -7..3", {410, 300},
         [&](TPMChartBase *c) {
             range(c, 0, 1e12, 1e12 + 1e6);
             range(c, 1, -7, 3);
         },
         {"1000000000000", "1000000400000", "-7", "3"}},
        {"a second Y axis in a large font", {410, 300},
         [&](TPMChartBase *c) {
             secondAxis(c, true, 28);
             range(c, 2, 0, 100);
         },
         {"0", "40"}},
        {"a narrow chart with a Y axis on the right", {130, 200},
         [&](TPMChartBase *c) {
             range(c, 1, -1e9, 1e9);
             secondAxis(c, false, 9);
             range(c, 2, -1e9, 1e9);
         },
         {}},
        {"a chart too low for its X marks", {300, 20}, [](TPMChartBase *) {}, {}},
    };
    for (const TCase &k : cases) {
        SCOPED_TRACE(k.name);
        TPMXYChart *c = TPMXYChart::ElemCreate();
        c->resize(k.size);
        k.setUp(c);
        const QRectF chart(QPointF(0, 0), QSizeF(c->Chart->size()));
        std::vector<std::string> painted;
        for (const TTextRecorder::TText &t : PaintedTexts(c)) {
            painted.push_back(t.Text.toStdString());
            // The glyphs may stand a fraction of a pixel beside the whole pixels the text is placed on.
            EXPECT_TRUE(chart.contains(t.Box.adjusted(0.5, 0.5, -0.5, -0.5)))
                << t.Text.toStdString() << " at " << t.Box.left() << ", "
                                               << t.Box.top() << " to " << t.Box.right() << ", " << t.Box.bottom();
        }
        for (const std::string &text : k.shown)
            EXPECT_NE(std::find(painted.begin(), painted.end(), text), painted.end()) << text << " among " << testing::PrintToString(painted);
        delete c;
    }
}
