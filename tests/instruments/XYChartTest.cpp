// The XY chart: one point per curve for each new X value, its commands, its
// point limit, its save set.

#include "ChartPrint.h"
#include "ListingFixture.h"
#include "uPMXYChart.h"

#include <QLabel>
#include <QLineEdit>
#include <thread>

// Builds charts from formula texts and reads back their drawn points. Receiving and compiling come
// from Listings.
class XYCharts : public Listings {
protected:
    // X is the chart's own formula; curves 1.. take the Y formulas.
    TPMXYChart *NewChart(const std::string &x, const std::vector<std::string> &ys)
    {
        TPMXYChart *c = TPMXYChart::ElemCreate();
        std::string source = x;
        c->SetSource(source);
        int qty = int(ys.size());
        c->SetCurveQty(qty);
        // Curve numbers start at 1, so curve i takes ys[i - 1].
        for (int i = 1; i <= qty; ++i) {
            std::string s = ys[std::size_t(i - 1)];
            c->SetCurveSource(i, s);
        }
        // Commands reach the chart through channel #9, as in the frames "#9SClear;" and "#9SXMin;"
        // below.
        std::string control = "#9";
        c->SetControlSource(control);
        // Compiled only after every source is set, so X, each curve and the control compile
        // together.
        CompileAll();
        return c;
    }
    using TPoints = std::vector<std::pair<double, double>>;
    static TPoints Points(TPMXYChart *c, int curve)
    {
        // Refresh first draws the X values still queued. Without it, points received since the
        // last refresh would not show.
        c->Refresh();
        // Series are counted from 0 and curves from 1.
        const TChartSeries &s = c->Chart->Series[std::size_t(curve - 1)];
        TPoints points;
        for (int i = 0; i < s.Count(); ++i)
            points.emplace_back(s.X[std::size_t(i)], s.Y[std::size_t(i)]);
        return points;
    }
};

TEST_F(XYCharts, ANewChartHasTenCurveInputsAndTheXRangeZeroToTwenty)
{
    TPMXYChart *c = TPMXYChart::ElemCreate();
    EXPECT_EQ(c->ElementType, 4);
    EXPECT_EQ(c->GetTypeName(), "PMXYChart");
    EXPECT_EQ(c->IOMode, IOModeInput);
    EXPECT_TRUE(c->RegisterDeps);
    EXPECT_FALSE(c->StartStop);
    EXPECT_TRUE(c->CyclicRefresh);
    EXPECT_EQ(c->size(), QSize(300, 200));
    // The first two values are the X range, as the XMin check later shows with 25 and 45.
    EXPECT_EQ(c->Chart->Extent(), (TChartRange{0, 20, 0, 1}));
    EXPECT_EQ(c->CurveElem[1]->GetTypeName(), "PMXYChrtCH1");
    EXPECT_EQ(c->CurveElem[10]->GetTypeName(), "PMXYChrtCH10");
    EXPECT_TRUE(c->CurveElem[1]->RegisterDeps);
    EXPECT_EQ(c->ControlElem->GetTypeName(), "PMXYChControlCH");
    bool lines = false;
    c->GetLineVisible(lines);
    EXPECT_TRUE(lines);
}

TEST_F(XYCharts, EachNewXAddsOnePointPerCurveWithTheLastYs)
{
    TPMXYChart *c = NewChart("#1", {"#2", "#3", "#4"});
    for (const char *f : {"#2F5;", "#3F7;", "#1F1;"})
        Receive(f);
    // #2=5 and #3=7 come before X=1, so X=1 adds (1,5) and (1,7); #4 has had no value yet.
    EXPECT_EQ(Points(c, 1), (TPoints{{1, 5}}));
    EXPECT_EQ(Points(c, 2), (TPoints{{1, 7}}));
    EXPECT_EQ(Points(c, 3), (TPoints{{1, 0}})); // no value yet: 0
    Receive("#1F2;");
    Receive("#2F6;"); // after X: waits for the next X
    EXPECT_EQ(Points(c, 1), (TPoints{{1, 5}, {2, 5}}));
    EXPECT_EQ(Points(c, 2), (TPoints{{1, 7}, {2, 7}}));
    Receive("#1F3;");
    // The 6 received after X=2 shows only with X=3, giving (3,6).
    EXPECT_EQ(Points(c, 1).back(), std::make_pair(3.0, 6.0));
}

TEST_F(XYCharts, ClearAndResetBothLeaveAnEmptyChartWithItsRanges)
{
    TPMXYChart *c = NewChart("#1", {"#2"});
    // Clear takes the points drawn; reset draws the queued ones first.
    Receive("#1F1;");
    // Draws X=1, so Clear has a drawn point to remove.
    Points(c, 1);
    Receive("#9SClear;");
    EXPECT_TRUE(Points(c, 1).empty());
    Receive("#1F2;");
    Points(c, 1);
    Receive("#1F3;"); // still queued
    Receive("#9SReset;");
    EXPECT_TRUE(Points(c, 1).empty());
    EXPECT_EQ(c->Chart->Extent(), (TChartRange{0, 20, 0, 1}));
    Receive("#9F25;");
    Receive("#9SXMin;");
    // XMin takes the last value, 25, and the width of 20 is kept, so XMax becomes 45.
    EXPECT_EQ(std::make_pair(c->XMin, c->XMax), std::make_pair(25.0, 45.0));
    EXPECT_EQ(c->Chart->Extent(), (TChartRange{25, 45, 0, 1}));
    EXPECT_EQ(c->XMarkSource.DefaultExtentMin, 25);
    // From a port's thread the command waits for the GUI thread's next turn.
    std::thread port([this] {
        Receive("#9F7;");
        Receive("#9SYMax;");
    });
    port.join();
    // Sent from another thread, the command has not run yet, so YMax[1] still holds 10.
    EXPECT_EQ(c->YMax[1], 10);
    DeliverPosted();
    EXPECT_EQ(c->YMax[1], 7);
}

TEST_F(XYCharts, WithoutTheLineOnlyThePointsShow)
{
    TPMXYChart *c = NewChart("#1", {"#2"});
    bool off = false;
    // SetLineVisible and GetLineVisible pass their flag by reference.
    c->SetLineVisible(off);
    for (const TChartSeries &s : c->Chart->Series) {
        // The line setting covers every series, including curves that are not in use.
        EXPECT_FALSE(s.LineVisible);
        EXPECT_TRUE(s.PointsVisible);
    }
    bool lines = true;
    c->GetLineVisible(lines);
    EXPECT_FALSE(lines);
}

// A long run cannot grow a curve without end: the time chart's limit holds.
TEST_F(XYCharts, ACurveOverAHundredThousandPointsLosesItsOldestFiveThousand)
{
    TPMXYChart *c = NewChart("#1", {"#2"});
    for (int i = 0; i < 100000; ++i)
        c->Chart->Series[0].Add(i, i);
    Receive("#1F1;");
    // 100000 points plus X=1 makes 100001, which is over the limit; dropping the oldest 5000
    // leaves 95001.
    EXPECT_EQ(Points(c, 1).size(), 95001u);
}

TEST_F(XYCharts, MoreXValuesThanTheQueueHoldsBetweenRefreshesRaiseTheWarning)
{
    TPMXYChart *c = NewChart("#1", {"#2"});
    for (int i = 0; i < 1005; ++i)
        Receive("#1F" + std::to_string(i) + ";");
    EXPECT_EQ(Hub->Notify.RecvLoss, 6);
    // 1005 X values arrive with no refresh between them; 999 are drawn and the other 6 each count
    // one receive loss.
    EXPECT_EQ(Points(c, 1).size(), 999u);
}

TEST_F(XYCharts, CompileStateColourWeighsXAndEveryCurveInUse)
{
    struct TCase {
        std::string x;
        std::vector<std::string> ys;
        TColor colour;
    };
    const TCase cases[] = {
        {"#1", {"#2", ""}, CompileColorOK},
        {"#1+", {"#2"}, CompileColorFailed},
        {"#1", {"#2", "#3*"}, CompileColorFailed},
        {"", {""}, CompileColorNeutral},
        {"", {"#2"}, CompileColorFailed}, // points need an X
    };
    // The frame colour shows the compile state only while CompileState is on.
    TPMElement::CompileState = true;
    for (const TCase &k : cases) {
        TPMXYChart *c = NewChart(k.x, k.ys);
        TPMElement::ShowCompileStateAll();
        EXPECT_EQ(c->Frame()->PenColor(), k.colour) << k.x;
        TPMElement::HideCompileStateAll();
        // Each case builds its own chart, so each is deleted before the next.
        delete c;
    }
}

TEST_F(XYCharts, SaveSetHoldsTheCurvesInUse)
{
    TPMXYChart *c = NewChart("#1", {"#2", "#3"});
    EXPECT_EQ(SavedText(c).substr(0, 10), "PMXYCHART\n");
    using TKeys = std::vector<std::string>;
    const TKeys saved = SavedKeys(c);
    const TKeys head = {"disabled", "denom", "sourceX", "curveQty", "sourceY1", "sourceY2", "curve1Color",
                        "curve2Color", "curve1Strength", "curve2Strength", "unit", "position", "size",
                        "showName", "showUnit", "controlSource", "font", "bckGndColor", "curveBackColor",
                        "frameColor", "framewidth", "xAxisTitle", "showXAchsLabel", "scaleXMin", "scaleXMax",
                        "spacingX", "axisXDecimal", "axisXFixDecimal", "lineVisible", "xAxisColor",
                        "xAxisLabelFont", "xAxisTitleFont", "axisQty", "axis1Titel"};
    ASSERT_GE(saved.size(), head.size());
    EXPECT_EQ(TKeys(saved.begin(), saved.begin() + long(head.size())), head);
    // Ten more keys follow the head, then one key per curve in use, ending with curve2axis.
    EXPECT_EQ(saved.size(), head.size() + 10 + 2);
    EXPECT_EQ(saved.back(), "curve2axis");
    bool off = false;
    c->SetLineVisible(off);
    ExpectCopiesKeepEverySavedValue(c);
    auto *loaded = static_cast<TPMXYChart *>(LoadedCopy(c));
    // The sources are restored from the saved set: X as the chart's own and Y2 on curve 2.
    EXPECT_EQ(loaded->CurveElem[2]->GetSourceText(), "#3");
    EXPECT_EQ(loaded->GetSourceText(), "#1");
    // Series 5 belongs to an unused curve, yet it still loads with the line off.
    EXPECT_FALSE(loaded->Chart->Series[5].LineVisible);
}

TEST_F(XYCharts, ListingNamesTheInputsXAndY)
{
    TPMXYChart *c = NewChart("#1", {"#2", "#3"});
    ShowListing(c);
    TChartClass &cls = TPMXYChart::ClassData;
    // CurveRows is indexed by curve number, so row 2 shows input Y2 holding curve 2's source "#3".
    EXPECT_EQ(static_cast<TEEEEingColSub *>(cls.CurveRows[2].data())->CaptionLabel->text(), "Eingang Y2");
    EXPECT_EQ(static_cast<TEEEEingColSub *>(cls.CurveRows[2].data())->Edit->text(), "#3");
    // Only two curves are in use, so the row for curve 3 is hidden.
    EXPECT_TRUE(cls.CurveRows[3]->isHidden());
    EXPECT_EQ(static_cast<TEEESubLister *>(cls.AxisRows[1].data())->CaptionLabel->text(),
              "Einstellungen Y-Achse 1");
}
