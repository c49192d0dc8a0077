// The mark texts of the chart instruments as their axes paint them: each one
// whole inside the chart, centred on its tick where the chart has the room,
// moved inward along its axis where it would run past the chart's edge, or
// left out; never cut at the edge, where a part of a number reads as another
// one, and never over another mark's text.

#include "ListingFixture.h"
#include "TextRecorder.h"
#include "uPMTimeChart.h"
#include "uPMXYChart.h"

class ChartTexts : public Listings {
protected:
    // The texts and lines the chart paints.
    static std::unique_ptr<TTextRecorder> Painted(TPMChartBase *c)
    {
        auto device = std::make_unique<TTextRecorder>(c->Chart->size());
        QPainter p(device.get());
        c->Chart->Draw(p);
        p.end();
        return device;
    }
    // Whether the text stands centred on a tick: on an X tick (a short
    // upright line it stands below) or on a Y tick (a short level one).
    static bool OnATick(const QRectF &text, const std::vector<QLineF> &lines)
    {
        constexpr double Slack = 1; // a text is placed on whole pixels
        const QPointF centre = text.center();
        for (const QLineF &l : lines) {
            if (l.length() > 10)
                continue; // an axis line or a grid line
            if (l.dx() == 0 && std::abs(centre.x() - l.x1()) <= Slack && text.top() >= std::max(l.y1(), l.y2()))
                return true;
            if (l.dy() == 0 && std::abs(centre.y() - l.y1()) <= Slack)
                return true;
        }
        return false;
    }
};

// The cases: the first X mark of a far range beside a narrow Y axis; the
// end marks of ranges whose texts are wider than the room a Y axis, or no Y
// axis, leaves beside the plot, on either side, with a second Y axis, on
// both charts; a second Y axis with a font larger than the first's, whose
// top and bottom marks stand over the plot's edges further than the first
// axis's, the bottom one beside the X marks; a chart so narrow that a Y axis
// on its right lies beyond it; one so low that the X marks lie below it.
// Each text painted lies wholly inside the chart and over no other one; in
// a chart with room for them, each stands centred on its tick; and where a
// mark fits whole it shows.
TEST_F(ChartTexts, AMarkTextIsWholeInsideTheChartOrLeftOut)
{
    enum TKind { XY, Time };
    struct TCase {
        const char *name;
        TKind kind;
        QSize size;
        std::function<void(TPMChartBase *)> setUp;
        std::vector<std::string> shown; // among the texts painted
        bool roomy = true;              // room for every mark on its tick
    };
    auto range = [](TPMChartBase *c, int k, double min, double max) {
        k == 0 ? c->SetXMax(max) : c->SetYMax(k, max);
        k == 0 ? c->SetXMin(min) : c->SetYMin(k, min);
    };
    auto firstAxisLeft = [](TPMChartBase *c, bool left) { c->SetAxisLeft(1, left); };
    auto secondAxis = [](TPMChartBase *c, bool left, int points) {
        int two = 2;
        c->SetAxisQty(two);
        c->SetAxisLeft(2, left);
        TFont f;
        c->GetScaleFont(2, f);
        f.Font.setPointSize(points);
        c->SetScaleFont(2, f);
    };
    auto timeOfDay = [](TPMChartBase *c) {
        bool on = true;
        static_cast<TPMTimeChart *>(c)->SetUseTimeDate(on);
    };
    const TCase cases[] = {
        {"X 1E12..1E12 + 1E6 beside Y -7..3", XY, {410, 300},
         [&](TPMChartBase *c) {
             range(c, 0, 1e12, 1e12 + 1e6);
             range(c, 1, -7, 3);
         },
         {"1000000000000", "1000000400000", "-7", "3"}},
        {"X 123456789..123456799, Y left", XY, {300, 200},
         [&](TPMChartBase *c) { range(c, 0, 123456789, 123456799); }, {"123456789"}},
        {"X -100000000..100000000, Y left", XY, {600, 200},
         [&](TPMChartBase *c) { range(c, 0, -1e8, 1e8); }, {"-100000000", "100000000"}},
        {"X -100000000..100000000, Y right", XY, {600, 200},
         [&](TPMChartBase *c) {
             firstAxisLeft(c, false);
             range(c, 0, -1e8, 1e8);
         },
         {"-100000000", "100000000"}},
        {"X -1000000..0, Y right", XY, {300, 200},
         [&](TPMChartBase *c) {
             firstAxisLeft(c, false);
             range(c, 0, -1000000, 0);
         },
         {"-1000000", "0"}},
        {"X 0..1000000 beside a wide Y axis -1000000..0 on the left", XY, {300, 200},
         [&](TPMChartBase *c) {
             range(c, 0, 0, 1000000);
             range(c, 1, -1000000, 0);
         },
         {"0", "1000000", "-1000000"}},
        {"X -100000000..100000000, a Y axis on each side", XY, {600, 200},
         [&](TPMChartBase *c) {
             secondAxis(c, false, 9);
             range(c, 0, -1e8, 1e8);
         },
         {"-100000000", "100000000"}},
        {"a time chart by the time of day, Y left", Time, {300, 200}, timeOfDay, {}},
        {"a time chart by the time of day, Y right", Time, {300, 200},
         [&](TPMChartBase *c) {
             firstAxisLeft(c, false);
             timeOfDay(c);
         },
         {}},
        {"a time chart, X -1000000..0 and a Y axis on each side", Time, {300, 200},
         [&](TPMChartBase *c) {
             secondAxis(c, false, 9);
             range(c, 0, -1000000, 0);
         },
         {"-1000000", "0"}},
        {"a second Y axis in a large font", XY, {410, 300},
         [&](TPMChartBase *c) {
             secondAxis(c, true, 28);
             range(c, 2, 0, 100);
         },
         {"0", "40", "100"}},
        {"a second Y axis in a large font on the right, beside a wide last X mark", XY, {600, 300},
         [&](TPMChartBase *c) {
             secondAxis(c, false, 28);
             range(c, 2, 0, 100);
             range(c, 0, -1e8, 1e8);
         },
         {"0", "100", "100000000"}},
        {"a narrow chart with a Y axis on the right", XY, {130, 200},
         [&](TPMChartBase *c) {
             range(c, 1, -1e9, 1e9);
             secondAxis(c, false, 9);
             range(c, 2, -1e9, 1e9);
         },
         {}, false},
        {"a chart too low for its X marks", XY, {300, 20}, [](TPMChartBase *) {}, {}, false},
    };
    auto where = [](const TTextRecorder::TText &t) {
        const QRectF &b = t.Box;
        return testing::Message() << t.Text.toStdString() << " at " << b.left() << ", " << b.top() << " to "
                                  << b.right() << ", " << b.bottom();
    };
    for (const TCase &k : cases) {
        SCOPED_TRACE(k.name);
        TPMChartBase *c = k.kind == XY ? static_cast<TPMChartBase *>(TPMXYChart::ElemCreate()) : TPMTimeChart::ElemCreate();
        c->resize(k.size);
        k.setUp(c);
        const QRectF chart(QPointF(0, 0), QSizeF(c->Chart->size()));
        const auto painted = Painted(c);
        std::vector<std::string> texts;
        for (std::size_t i = 0; i < painted->Texts.size(); ++i) {
            const TTextRecorder::TText &t = painted->Texts[i];
            texts.push_back(t.Text.toStdString());
            // The glyphs may stand a fraction of a pixel beside the whole pixels the text is placed on.
            const QRectF glyphs = t.Box.adjusted(0.5, 0.5, -0.5, -0.5);
            EXPECT_TRUE(chart.contains(glyphs)) << where(t);
            if (k.roomy) {
                EXPECT_TRUE(OnATick(t.Box, painted->Lines)) << where(t) << ", on no tick";
            }
            for (std::size_t j = 0; j < i; ++j)
                EXPECT_FALSE(glyphs.intersects(painted->Texts[j].Box.adjusted(0.5, 0.5, -0.5, -0.5)))
                    << where(t) << ", over " << where(painted->Texts[j]);
        }
        for (const std::string &text : k.shown)
            EXPECT_NE(std::find(texts.begin(), texts.end(), text), texts.end()) << text << " among " << testing::PrintToString(texts);
        delete c;
    }
}

namespace {

// A chart of either class whose caption line and axis titles show, in the
// instrument's font of the given size.
TPMChartBase *NewTitledChart(bool xy, int points, const std::string &xTitle, const std::string &yTitle)
{
    TPMChartBase *c = xy ? static_cast<TPMChartBase *>(TPMXYChart::ElemCreate()) : TPMTimeChart::ElemCreate();
    std::string name = "Pumpe";
    c->SetDenom(name);
    bool on = true;
    c->SetShowName(on);
    for (int k : {0, 1}) {
        std::string title = k == 0 ? xTitle : yTitle;
        c->SetAxisTitle(k, title);
        bool shown = !title.empty();
        c->SetAxisTitleShown(k, shown);
    }
    TFont f;
    c->GetFont(f);
    f.Font.setPointSize(points);
    c->SetFont(f);
    return c;
}

// The painted text that shows Whole, whole or elided to a part of it; none
// when it is left out (or elided to the bare ellipsis, which any text may be).
const TTextRecorder::TText *ShownAs(const std::vector<TTextRecorder::TText> &texts, const QString &whole)
{
    for (const TTextRecorder::TText &t : texts)
        if (t.Text != QString(QChar(0x2026)) && !t.Text.isEmpty() && WholeOrElided(t.Text, whole))
            return &t;
    return nullptr;
}

} // namespace

// Neighbouring X marks stand a space of their font apart at least: at 24 pt
// the marks 12, 16 and 20 of an XY chart's 0..20 stood 2 pixels apart and
// read "121620".
TEST_F(ChartTexts, NeighbouringXMarksStandASpaceOfTheirFontApart)
{
    struct TCase {
        bool xy;
        int points;
        QSize size;
        double xMax;
    };
    const TCase cases[] = {
        {true, 24, {300, 200}, 20}, {true, 9, {300, 200}, 20},        {true, 16, {300, 200}, 20},
        {true, 36, {300, 200}, 20}, {true, 24, {600, 200}, 1000000}, {false, 24, {300, 200}, 20},
    };
    for (const TCase &k : cases) {
        SCOPED_TRACE(testing::Message() << (k.xy ? "XY" : "time") << " chart, X 0.." << k.xMax << ", " << k.points
                                        << " pt");
        TPMChartBase *c = NewTitledChart(k.xy, k.points, "", "");
        c->resize(k.size);
        double max = k.xMax;
        c->SetXMax(max);
        const double space = QFontMetricsF(c->Chart->XAxis.MarksFont.Font).horizontalAdvance(QLatin1Char(' '));
        const int plotBottom = c->Chart->PlotRect().bottom();
        const auto painted = Painted(c);
        std::vector<QRectF> marks;
        for (const TTextRecorder::TText &t : painted->Texts)
            if (t.Box.top() > plotBottom)
                marks.push_back(t.Box);
        ASSERT_GE(marks.size(), 3u);
        std::sort(marks.begin(), marks.end(), [](const QRectF &a, const QRectF &b) { return a.left() < b.left(); });
        // A text is placed on whole pixels, its glyphs a fraction of one beside them.
        for (std::size_t i = 1; i < marks.size(); ++i)
            EXPECT_GE(marks[i].left() - marks[i - 1].right(), space - 1) << "after mark " << i;
        delete c;
    }
}

// An axis title longer than the side of the plot it stands along is elided,
// a channel number in it shown whole or not at all ("Kanal #128" at 96 to
// 100 pixels read "nal #1"), and a title with no room is left out; either
// way the chart's tooltip shows it whole. A title with room shows whole,
// and the chart has no tooltip.
TEST_F(ChartTexts, AnAxisTitleIsElidedOrLeftOutAndShowsWholeAsTheTooltip)
{
    struct TCase {
        QSize size;
        int axis;
        const char *title;
        bool fits;
        bool right = false;  // Y axis 1 on the right
        bool second = false; // a second Y axis on the right, beside wide marks in a narrow chart
    };
    const TCase cases[] = {
        {{96, 200}, 0, "Kanal #128", false},
        {{98, 200}, 0, "Kanal #128", false},
        {{100, 200}, 0, "Kanal #128", false},
        {{110, 200}, 0, "Pumpe Druck #128", false},
        {{300, 85}, 1, "Kanal #128", false},
        {{300, 85}, 1, "Pumpe Druck #128", false},
        {{300, 85}, 1, "Pumpe Druck #128", false, true},
        {{130, 200}, 2, "Kanal #128", false, false, true},
        {{300, 200}, 0, "Kanal #128", true},
        {{300, 200}, 1, "Pumpe Druck #128", true},
    };
    for (const TCase &k : cases) {
        SCOPED_TRACE(testing::Message() << "\"" << k.title << "\" on axis " << k.axis << " at " << k.size.width()
                                        << " x " << k.size.height());
        TPMChartBase *c = TPMXYChart::ElemCreate();
        c->resize(k.size);
        bool left = !k.right;
        c->SetAxisLeft(1, left);
        if (k.second) {
            int two = 2;
            c->SetAxisQty(two);
            left = false;
            c->SetAxisLeft(2, left);
            for (int axis : {1, 2}) {
                double wide = 1e9;
                c->SetYMax(axis, wide);
                wide = -1e9;
                c->SetYMin(axis, wide);
            }
        }
        std::string title = k.title;
        c->SetAxisTitle(k.axis, title);
        bool shown = true;
        c->SetAxisTitleShown(k.axis, shown);
        const QString whole = QString::fromStdString(title);
        const auto painted = Painted(c);
        const QRectF chart(QPointF(0, 0), QSizeF(c->Chart->size()));
        for (const TTextRecorder::TText &t : painted->Texts) {
            const QRectF glyphs = t.Box.adjusted(0.5, 0.5, -0.5, -0.5);
            EXPECT_TRUE(chart.contains(glyphs) && t.Clip.contains(glyphs)) << t.Text.toStdString() << " cut";
            EXPECT_FALSE(t.Text.contains(QStringLiteral("#1")) && !t.Text.contains(QStringLiteral("#128")))
                << t.Text.toStdString();
        }
        const TTextRecorder::TText *titleText = ShownAs(painted->Texts, whole);
        if (k.fits) {
            ASSERT_NE(titleText, nullptr);
            EXPECT_EQ(titleText->Text, whole);
            EXPECT_TRUE(c->Chart->toolTip().isEmpty());
        } else {
            EXPECT_TRUE(!titleText || titleText->Text != whole) << "shown whole";
            // A line of its own, or, isolated, the line of an axis whose marks gave way too.
            const QStringList tip = c->Chart->toolTip().split(u'\n');
            EXPECT_TRUE(std::any_of(tip.begin(), tip.end(), [&](const QString &line) {
                return line == whole || line.startsWith(Isolated(whole) + QStringLiteral(": "));
            })) << c->Chart->toolTip().toStdString();
        }
        delete c;
    }
}

// A low chart: its texts give way to its curves, the caption line first,
// then the X title, then the X marks, so that no text is cut or stands on
// the frame and the plot keeps its rows. At 60 x 40 in 24 pt the caption
// line's "…" stood in the frame's bottom band and the plot had no room at
// all. A caption line that gives way shows in the chart's tooltip, above
// the titles shown cut. A text that would show as "…" alone, which says
// nothing, gives way whole: at 24 pt, 190 pixels high and 160 to 400 wide,
// an X title that a number made "…" kept its row over a plot of 14.
TEST_F(ChartTexts, TextsThatDoNotFitInHeightGiveWayCaptionLineFirst)
{
    const QString yTitle = QStringLiteral("Druck #128");
    for (const QString &xTitle : {QStringLiteral("Zeit #128"), QStringLiteral("#1234567890")})
        for (bool xy : {true, false})
            for (int points : {9, 24})
                for (int width : {40, 60, 160, 300, 400}) {
                    TPMChartBase *c = NewTitledChart(xy, points, xTitle.toStdString(), yTitle.toStdString());
                    for (int height = 10; height <= 200; ++height) {
                        SCOPED_TRACE(testing::Message() << (xy ? "XY" : "time") << " chart, " << points << " pt, "
                                                        << width << " x " << height << ", X title "
                                                        << xTitle.toStdString());
                        c->resize(width, height);
                        const QRectF inside(c->InsideFrame());
                        const auto texts = TTextRecorder::PaintedBy(c);
                        for (std::size_t i = 0; i < texts.size(); ++i) {
                            const TTextRecorder::TText &t = texts[i];
                            const QRectF glyphs = t.Box.adjusted(0.5, 0.5, -0.5, -0.5);
                            EXPECT_TRUE(inside.contains(glyphs) && t.Clip.contains(glyphs))
                                << t.Text.toStdString() << " cut or on the frame";
                            EXPECT_FALSE(SaysNothing(t.Text)) << "a text that says nothing kept its room";
                            for (std::size_t j = 0; j < i; ++j)
                                EXPECT_FALSE(glyphs.intersects(texts[j].Box.adjusted(0.5, 0.5, -0.5, -0.5)))
                                    << t.Text.toStdString() << " over " << texts[j].Text.toStdString();
                        }
                        // The plot's rows and its frame line, where the inside has the room for them.
                        const QRect plot = c->Chart->PlotRect().translated(c->Chart->pos());
                        if (inside.height() >= 3) {
                            EXPECT_GE(plot.top() - 1, inside.top()) << "the plot's frame";
                            EXPECT_LE(plot.bottom() + 1, inside.bottom()) << "the plot's frame";
                            EXPECT_GE(plot.height(), std::min(TChart::MinPlotHeight, int(inside.height()) - 2));
                        }
                        // In a chart wide enough for them, which texts gave way tells in what order they did.
                        const bool captionShown = c->NameLabel->isVisible() && !c->NameLabel->text().isEmpty();
                        const bool xTitleShown = ShownAs(texts, xTitle) != nullptr;
                        const bool xMarksShown = std::any_of(texts.begin(), texts.end(), [&](const auto &t) {
                            return t.Box.top() > plot.bottom() && !WholeOrElided(t.Text, xTitle);
                        });
                        if (width == 300) {
                            EXPECT_TRUE(!captionShown || xTitleShown) << "the X title gave way before the caption line";
                            EXPECT_TRUE(!xTitleShown || xMarksShown) << "the X marks gave way before the X title";
                        }
                        if (!inside.isEmpty()) { // where the chart has a place to hover over
                            EXPECT_EQ(c->Chart->toolTip().startsWith(QStringLiteral("Pumpe\n")), !captionShown)
                                << c->Chart->toolTip().toStdString();
                        }
                    }
                    delete c;
                }
}

namespace {

// A chart of either class with two Y axes, the second beyond the first on
// its left or on the right, each with its title shown, every text of the
// chart in a font of the given size.
TPMChartBase *NewTwoAxisChart(bool xy, int points, bool secondLeft)
{
    TPMChartBase *c = NewTitledChart(xy, points, "", "Druck #128");
    int two = 2;
    c->SetAxisQty(two);
    std::string title = "Temperatur #129";
    c->SetAxisTitle(2, title);
    bool on = true;
    c->SetAxisTitleShown(2, on);
    c->SetAxisLeft(2, secondLeft);
    double max = 200, min = 100;
    c->SetYMax(2, max);
    c->SetYMin(2, min);
    TFont f;
    c->GetFont(f);
    for (int k : {0, 1, 2}) {
        c->SetTitleFont(k, f);
        c->SetScaleFont(k, f);
    }
    return c;
}

} // namespace

// A narrow chart: its texts give way to its curves in width as they do in
// height, so that the plot keeps MinPlotWidth columns: the Y titles first,
// then the marks of the axes beyond the first, then their rulers; the first
// axis gives up its marks last, where nothing else leaves the curve its
// room, and then its ruler. What gave way shows in the chart's tooltip: a
// title whole, an axis whose marks gave way with its first and last mark.
// Before, two titled axes left no plot (1 pixel) up to 140 pixels at 16 pt,
// and up to 200 at 24 pt; six axes kept a ruler of 8 pixels each once their
// texts gave way, leaving a plot of none to 18 pixels at 60 to 80.
TEST_F(ChartTexts, TextsThatDoNotFitInWidthGiveWayYTitlesFirst)
{
    const QString titles[] = {QStringLiteral("Druck #128"), QStringLiteral("Temperatur #129")};
    // In the tooltip a title stands isolated beside the marks.
    const QString outerMarks = Isolated(titles[1]) + QStringLiteral(": 100 \u2026 200");
    for (int axes : {2, 6})
        for (bool xy : {true, false})
            for (int points : {10, 16, 24})
                for (bool secondLeft : {true, false}) {
                    TPMChartBase *c = NewTwoAxisChart(xy, points, secondLeft);
                    c->SetAxisQty(axes);
                    for (int k = 3; k <= axes; ++k) { // untitled, on either side
                        bool left = k % 2 == 1;
                        c->SetAxisLeft(k, left);
                    }
                    for (int width = 60; width <= 220; ++width) {
                        SCOPED_TRACE(testing::Message() << (xy ? "XY" : "time") << " chart, " << axes << " axes, " << points
                                                        << " pt, axis 2 " << (secondLeft ? "left" : "right") << ", "
                                                        << width << " x 300");
                        c->resize(width, 300);
                        const QRectF chart(QPointF(0, 0), QSizeF(c->Chart->size()));
                        const auto painted = Painted(c);
                        const auto &texts = painted->Texts;
                        for (std::size_t i = 0; i < texts.size(); ++i) {
                            const QRectF glyphs = texts[i].Box.adjusted(0.5, 0.5, -0.5, -0.5);
                            EXPECT_TRUE(chart.contains(glyphs)) << texts[i].Text.toStdString() << " cut";
                            EXPECT_FALSE(SaysNothing(texts[i].Text)) << "a text that says nothing kept its room";
                            for (std::size_t j = 0; j < i; ++j)
                                EXPECT_FALSE(glyphs.intersects(texts[j].Box.adjusted(0.5, 0.5, -0.5, -0.5)))
                                    << texts[i].Text.toStdString() << " over " << texts[j].Text.toStdString();
                        }
                        const QRect plot = c->Chart->PlotRect();
                        const QStringList tip = c->Chart->toolTip().split(u'\n');
                        bool anyTitle = false;
                        for (const QString &title : titles) {
                            const TTextRecorder::TText *shown = ShownAs(texts, title);
                            anyTitle = anyTitle || shown;
                            if (!shown || shown->Text != title) {
                                EXPECT_TRUE(std::any_of(tip.begin(), tip.end(), [&](const QString &line) {
                                    return line == title || line.startsWith(Isolated(title) + QStringLiteral(": "));
                                }))
                                    << title.toStdString() << " is neither shown whole nor in the tooltip "
                                    << c->Chart->toolTip().toStdString();
                            }
                        }
                        // Axis 2's marks read 100 to 200; the first axis's and the X axis's no more than 20.
                        const bool outerShown = std::any_of(texts.begin(), texts.end(), [](const auto &t) {
                            return t.Text.toInt() >= 100;
                        });
                        const bool innerShown = std::any_of(texts.begin(), texts.end(), [&](const auto &t) {
                            return t.Box.right() < plot.left() && t.Box.bottom() < plot.bottom() && !t.Turned;
                        });
                        const bool innerInTip = std::any_of(tip.begin(), tip.end(), [&](const QString &line) {
                            return line.startsWith(Isolated(titles[0]) + QStringLiteral(": "));
                        });
                        EXPECT_NE(innerShown, innerInTip) << "the first axis's marks show on it or in the tooltip";
                        EXPECT_TRUE(innerShown || !outerShown) << "the first axis's marks gave way before the second's";
                        EXPECT_TRUE(!anyTitle || outerShown) << "the second axis's marks gave way before a title";
                        EXPECT_EQ(tip.contains(outerMarks), !outerShown) << c->Chart->toolTip().toStdString();
                        if (anyTitle || outerShown || innerShown) {
                            EXPECT_GE(plot.width(), TChart::MinPlotWidth) << "a text that could give way kept its room";
                        } else {
                            EXPECT_GE(plot.width(), std::min(TChart::MinPlotWidth, c->Chart->width() - 2))
                                << "a ruler that shows no mark kept its room";
                        }
                    }
                    delete c;
                }
}

// A chart with one Y axis, 250 pixels high, in 10 pt: its plot was 16, 36
// and 56 pixels wide at 80, 100 and 120 with the axis's title shown, 31 at
// 80 without it. The title gives way, then the room for the X marks' texts
// beside the plot and its margin.
TEST_F(ChartTexts, ANarrowChartOfOneAxisKeepsItsPlotWidth)
{
    for (bool xy : {true, false})
        for (bool titled : {true, false})
            for (int width : {80, 100, 120}) {
                SCOPED_TRACE(testing::Message() << (xy ? "XY" : "time") << " chart, " << width << " x 250"
                                                << (titled ? ", its Y axis titled" : ""));
                TPMChartBase *c = NewTitledChart(xy, 10, "", titled ? "Druck #128" : "");
                c->resize(width, 250);
                EXPECT_GE(c->Chart->PlotRect().width(), TChart::MinPlotWidth);
                delete c;
            }
}

// An axis without a title whose marks gave way is named by its number in
// the tooltip, in the language in force.
TEST_F(ChartTexts, AnUntitledAxisWhoseMarksGaveWayIsNamedByItsNumber)
{
    for (bool xy : {true, false}) {
        SCOPED_TRACE(xy ? "XY chart" : "time chart");
        TPMChartBase *c = NewTwoAxisChart(xy, 16, true);
        bool off = false;
        for (int k : {1, 2})
            c->SetAxisTitleShown(k, off);
        c->resize(100, 300);
        (void)Painted(c);
        EXPECT_EQ(c->Chart->toolTip(), uchart::schyachse.Text().arg(2) + QStringLiteral(": 100 \u2026 200"));
        c->resize(400, 300);
        (void)Painted(c);
        EXPECT_TRUE(c->Chart->toolTip().isEmpty());
        delete c;
    }
}
