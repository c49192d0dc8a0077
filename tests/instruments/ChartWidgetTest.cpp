// The plot widget of the charts: the pixel reduction of long curves and the
// thin lines drawn from it, what reaches the screen, and zooming and panning
// with the mouse.

#include "ChartPrint.h"
#include "uChart.h"

#include <QPainter>
#include <QTest>
#include <QWheelEvent>
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>

TEST(PixelReduction, KeepsFirstLowHighAndLastOfEveryColumnInTheirOrder)
{
    // One pixel per unit; pixel y grows downwards, the map leaves y as it is.
    const TPixelMap map{0, 1, 0, 1, 10, 10};
    const std::vector<double> x = {0.1, 0.3, 0.5, 0.7, 0.9, 1.5, 2.1, 2.2};
    const std::vector<double> y = {5, 6, 9, 1, 4, 3, 7, 7};
    std::vector<QPointF> out;
    std::vector<std::size_t> pieces;
    ReduceToPixels(x.data(), y.data(), x.size(), map, out, pieces);
    const std::vector<QPointF> expected = {{0.1, 5}, {0.5, 9}, {0.7, 1}, {0.9, 4}, {1.5, 3}, {2.1, 7}, {2.2, 7}};
    EXPECT_EQ(out, expected);
    EXPECT_EQ(pieces, (std::vector<std::size_t>{7}));
}

// A dense noisy curve: every column's extremes and the values where the
// line enters and leaves the column survive; far fewer points are drawn.
TEST(PixelReduction, ALongCurveKeepsEachColumnsExtremes)
{
    const int n = 100000, width = 500;
    std::vector<double> x(n), y(n);
    for (int i = 0; i < n; ++i) {
        x[std::size_t(i)] = i / double(n / width); // column i / 200
        y[std::size_t(i)] = 300 + 200 * std::sin(i * 0.0003) + (i * 7919 % 101) - 50;
    }
    const TPixelMap map{0, 1, 0, 1, width, 600};
    std::vector<QPointF> out;
    std::vector<std::size_t> pieces;
    ReduceToPixels(x.data(), y.data(), x.size(), map, out, pieces);
    EXPECT_LE(out.size(), std::size_t(4 * width));
    for (int column = 0; column < width; ++column) {
        double lo = INFINITY, hi = -INFINITY, kept_lo = INFINITY, kept_hi = -INFINITY;
        for (int i = column * n / width; i < (column + 1) * n / width; ++i)
            lo = std::min(lo, y[std::size_t(i)]), hi = std::max(hi, y[std::size_t(i)]);
        for (const QPointF &p : out)
            if (int(std::floor(p.x())) == column)
                kept_lo = std::min(kept_lo, p.y()), kept_hi = std::max(kept_hi, p.y());
        ASSERT_EQ(kept_lo, lo) << column;
        ASSERT_EQ(kept_hi, hi) << column;
    }
}

TEST(PixelReduction, PointsBesideThePlotCollapseAndNoNumberBreaksTheLine)
{
    const TPixelMap map{0, 1, 0, 1, 10, 10};
    std::vector<double> x, y;
    for (int i = 0; i < 1000; ++i)
        x.push_back(-1000 + i), y.push_back(i % 7);
    x.insert(x.end(), {2, NAN, 4, 5, 20, 30});
    y.insert(y.end(), {1, 1, 2, 3, 4, 5});
    std::vector<QPointF> out;
    std::vector<std::size_t> pieces;
    ReduceToPixels(x.data(), y.data(), x.size(), map, out, pieces);
    ASSERT_EQ(pieces.size(), 2u);
    EXPECT_LE(pieces[0], 5u); // the run left of the plot, and the point at 2
    EXPECT_EQ(out[pieces[0] - 1], QPointF(2, 1));
    EXPECT_EQ(std::vector<QPointF>(out.begin() + long(pieces[0]), out.end()),
              (std::vector<QPointF>{{4, 2}, {5, 3}, {20, 4}, {30, 5}}));
}

// The reduced line, drawn one pixel wide, covers exactly the pixels of the
// line through every point, whichever way X and Y go; runs in one column,
// one row or one pixel are cut, beside the plot as well as on it.
TEST(PixelReduction, CoversThePixelsOfTheLineThroughEveryPointWhicheverWayXGoes)
{
    const int width = 300, height = 200, n = 20000;
    const TPixelMap map{0, 1, 0, 1, width, height};
    auto noise = [](int i, int salt) { return ((i * 7919 + salt * 104729) % 1000) / 1000.0 - 0.5; };
    // X from -20 to width + 20 and back every 50 points.
    auto sweep = [](int i) { return std::abs((i % 50) - 25) / 25.0 * (width + 40) - 20; };
    struct TCase {
        const char *name;
        std::function<QPointF(int)> point;
        std::size_t atMost;
    };
    const TCase cases[] = {
        {"left to right, noisy",
         [&](int i) { return QPointF(i * 0.015, 100 + 60 * std::sin(i * 0.001) + 40 * noise(i, 1)); }, 4 * width},
        {"X sweeping back and forth, Y slow",
         [&](int i) { return QPointF(sweep(i), 100 + 120 * std::sin(i * 0.0002)); }, 2000},
        {"X trembling across columns, Y slow",
         [&](int i) { return QPointF(150 + 3 * noise(i, 2), -10 + i * 0.011); }, 1000},
        {"trembling within one pixel",
         [&](int i) { return QPointF(40.5 + 0.8 * noise(i, 3), 60.5 + 0.8 * noise(i, 4)); }, 2},
        {"a figure through every pixel",
         [&](int i) { return QPointF(150 + 170 * std::sin(i * 0.37), 100 + 110 * std::cos(i * 0.23)); },
         std::size_t(n)},
    };
    for (const TCase &k : cases) {
        SCOPED_TRACE(k.name);
        std::vector<double> x, y;
        std::vector<QPointF> all;
        for (int i = 0; i < n; ++i) {
            const QPointF p = k.point(i);
            x.push_back(p.x()), y.push_back(p.y());
            all.push_back(p);
        }
        std::vector<QPointF> reduced;
        std::vector<std::size_t> pieces;
        ReduceToPixels(x.data(), y.data(), x.size(), map, reduced, pieces);
        EXPECT_LE(reduced.size(), k.atMost);
        EXPECT_EQ(pieces, std::vector<std::size_t>{reduced.size()});
        QImage full(width, height, QImage::Format_ARGB32_Premultiplied), cut(full.size(), full.format());
        full.fill(Qt::white);
        cut.fill(Qt::white);
        DrawThinPolyline(full, all.data(), all.size(), qRgb(255, 0, 0));
        DrawThinPolyline(cut, reduced.data(), reduced.size(), qRgb(255, 0, 0));
        EXPECT_TRUE(full == cut);
        QImage blank(full.size(), full.format());
        blank.fill(Qt::white);
        EXPECT_FALSE(full == blank);
    }
}

class ChartWidget : public ::testing::Test {
protected:
    void SetUp() override
    {
        Chart = std::make_unique<TChart>(nullptr);
        Chart->resize(400, 300);
        Chart->SetExtent(0, 20);
        Chart->YAxes[0].Scale = 0.1; // 0..10
        Chart->show();
    }
    QImage Shot()
    {
        QImage image(Chart->size(), QImage::Format_ARGB32);
        QPainter p(&image);
        Chart->Draw(p);
        return image;
    }
    // The widget point where a value of X and of Y axis 1 is drawn: the
    // view's ends on the plot's first and last pixels.
    QPoint At(double x, double y)
    {
        const QRect plot = Chart->PlotRect();
        const TChartRange &v = Chart->View();
        const double t = y * Chart->YAxes[0].Scale + Chart->YAxes[0].Offset;
        return QPoint(plot.left() + int((x - v.XMin) / (v.XMax - v.XMin) * (plot.width() - 1)),
                      plot.top() + int((v.YMax - t) / (v.YMax - v.YMin) * (plot.height() - 1)));
    }
    static int CountColour(const QImage &image, const QRect &strip, const QColor &colour)
    {
        int n = 0;
        for (int y = strip.top(); y <= strip.bottom(); ++y)
            for (int x = strip.left(); x <= strip.right(); ++x)
                n += image.pixelColor(x, y) == colour;
        return n;
    }
    std::unique_ptr<TChart> Chart;
};

TEST_F(ChartWidget, CurvesShowInTheirColourWhereTheirAxisPutsThem)
{
    const QColor red(255, 0, 0), green(0, 255, 0);
    TChartSeries &s = Chart->Series[0];
    s.Color = 0x0000FF;
    for (int i = 0; i <= 20; ++i)
        s.Add(i, 5);
    TChartSeries &t = Chart->Series[1];
    t.Color = 0x00FF00;
    t.Axis = 1;
    t.LineVisible = false;
    t.Add(10, 150);
    Chart->YAxes[1].Scale = 0.005; // 0..200
    QImage image = Shot();
    EXPECT_EQ(image.pixelColor(At(10, 5)), red);
    EXPECT_EQ(image.pixelColor(At(15, 5)), red);
    EXPECT_EQ(image.pixelColor(At(10, 7.5)), green); // 150 of 200 on the second axis
    EXPECT_NE(image.pixelColor(At(12, 7.5)), green); // a point, no line
    s.Active = false;
    image = Shot();
    EXPECT_NE(image.pixelColor(At(10, 5)), red);
}

// A range's minimum is drawn on the plot's bottom row or first column and its
// maximum on the top row or last column, all inside the plot.
TEST_F(ChartWidget, CurvesAtTheEndsOfTheRangesShowOnTheOuterPixels)
{
    const QColor red(255, 0, 0);
    const QRect plot = Chart->PlotRect();
    const QRect bottomRow(plot.left(), plot.bottom(), plot.width(), 1), topRow(plot.topLeft(), bottomRow.size());
    const QRect lastColumn(plot.right(), plot.top(), 1, plot.height()), firstColumn(plot.topLeft(), lastColumn.size());
    struct TCase {
        const char *name;
        QPointF from, to;
        QRect strip;
        int atLeast;
    };
    const TCase cases[] = {
        {"flat at the Y minimum", {0, 0}, {20, 0}, bottomRow, plot.width() - 1},
        {"flat at the Y maximum", {0, 10}, {20, 10}, topRow, plot.width() - 1},
        {"upright at the X maximum", {20, 0}, {20, 10}, lastColumn, plot.height() - 1},
        {"upright at the X minimum", {0, 0}, {0, 10}, firstColumn, plot.height() - 1},
    };
    TChartSeries &s = Chart->Series[0];
    s.Color = 0x0000FF;
    for (const TCase &k : cases) {
        SCOPED_TRACE(k.name);
        s.Clear();
        for (int i = 0; i <= 10; ++i)
            s.Add(k.from.x() + (k.to.x() - k.from.x()) * i / 10, k.from.y() + (k.to.y() - k.from.y()) * i / 10);
        EXPECT_GE(CountColour(Shot(), k.strip, red), k.atLeast);
    }
    // A lone point at the X maximum and the Y minimum: the bottom right pixel.
    s.Clear();
    s.LineVisible = false;
    s.Add(20, 0);
    EXPECT_EQ(Shot().pixelColor(plot.bottomRight()), red);
}

TEST_F(ChartWidget, DraggingAFrameZoomsAndAClickRestoresTheFullView)
{
    QTest::mousePress(Chart.get(), Qt::LeftButton, {}, At(5, 8));
    QTest::mouseMove(Chart.get(), At(10, 2));
    QTest::mouseRelease(Chart.get(), Qt::LeftButton, {}, At(10, 2));
    ASSERT_TRUE(Chart->IsZoomed());
    const TChartRange v = Chart->View();
    EXPECT_NEAR(v.XMin, 5, 0.1);
    EXPECT_NEAR(v.XMax, 10, 0.1);
    EXPECT_NEAR(v.YMin, 0.2, 0.01);
    EXPECT_NEAR(v.YMax, 0.8, 0.01);
    // The full view changes underneath; the zoomed view stays.
    Chart->SetExtent(8, 28);
    EXPECT_EQ(Chart->View(), v);
    QTest::mouseClick(Chart.get(), Qt::LeftButton, {}, At(7, 5));
    EXPECT_FALSE(Chart->IsZoomed());
    EXPECT_EQ(Chart->View(), (TChartRange{8, 28, 0, 1}));
}

// A zoom into a part of the extent that the extent no longer holds shows
// nothing of it: the full view comes back. A zoom the extent still overlaps
// stays.
TEST_F(ChartWidget, AnExtentBesideTheZoomedViewEndsTheZoom)
{
    struct TCase {
        double min, max;
        bool zoomed;
    };
    const TCase cases[] = {{8, 28, true}, {-20, 6, true}, {10, 30, false}, {20, 40, false}, {-1e15, -1e14, false},
                           {1e308, std::nextafter(1e308, HUGE_VAL), false}};
    const TChartRange zoomed{5, 10, 0.2, 0.8};
    for (const TCase &k : cases) {
        SCOPED_TRACE(testing::Message() << k.min << ".." << k.max);
        Chart->SetExtent(0, 20);
        Chart->ZoomTo(zoomed);
        Chart->SetExtent(k.min, k.max);
        EXPECT_EQ(Chart->IsZoomed(), k.zoomed);
        EXPECT_EQ(Chart->View(), k.zoomed ? zoomed : (TChartRange{k.min, k.max, 0, 1}));
        Shot();
    }
}

// A click may move the pointer 2 pixels each way; a frame that is long but
// flat or thin is no click and too small to zoom into: the view stays. A
// frame zooms to the same view whichever way it was dragged.
TEST_F(ChartWidget, OnlyAShortDragIsAClickAndAFlatFrameChangesNothing)
{
    auto drag = [&](QPoint from, QPoint to) {
        QTest::mousePress(Chart.get(), Qt::LeftButton, {}, from);
        QTest::mouseMove(Chart.get(), to);
        QTest::mouseRelease(Chart.get(), Qt::LeftButton, {}, to);
    };
    struct TCase {
        QPoint moved;
        bool click;
    };
    const TCase cases[] = {{{2, -2}, true},   {{-2, 2}, true},     {{0, 0}, true},   {{250, 1}, false},
                           {{-250, -1}, false}, {{-1, 150}, false}, {{3, 0}, false}};
    const TChartRange zoomed{5, 10, 0.2, 0.8};
    for (const TCase &k : cases) {
        SCOPED_TRACE(testing::Message() << k.moved.x() << ", " << k.moved.y());
        Chart->ZoomTo(zoomed);
        const QPoint from = At(7, 5);
        drag(from, from + k.moved);
        EXPECT_EQ(Chart->View(), k.click ? Chart->Extent() : zoomed);
    }
    Chart->ZoomFull();
    drag(At(5, 8), At(10, 2));
    const TChartRange down = Chart->View();
    Chart->ZoomFull();
    drag(At(10, 2), At(5, 8));
    EXPECT_EQ(Chart->View(), down);
}

TEST_F(ChartWidget, CtrlWheelZoomsByAQuarterAroundThePointer)
{
    auto wheel = [&](int delta, Qt::KeyboardModifiers mods) {
        const QPointF at = At(10, 5);
        QWheelEvent e(at, Chart->mapToGlobal(at), QPoint(), QPoint(0, delta), Qt::NoButton, mods,
                      Qt::NoScrollPhase, false);
        QCoreApplication::sendEvent(Chart.get(), &e);
    };
    wheel(120, Qt::NoModifier);
    EXPECT_FALSE(Chart->IsZoomed());
    wheel(120, Qt::ControlModifier);
    ASSERT_TRUE(Chart->IsZoomed());
    EXPECT_NEAR(Chart->View().XMax - Chart->View().XMin, 20 * 0.75, 1e-9);
    EXPECT_NEAR(Chart->View().YMax - Chart->View().YMin, 0.75, 1e-9);
    EXPECT_NEAR(Chart->View().XMin, 10 - 10 * 0.75, 0.2);
    wheel(-120, Qt::ControlModifier);
    EXPECT_NEAR(Chart->View().XMax - Chart->View().XMin, 20, 1e-9);
}

// Zooming in and out again by the same steps, anywhere on the plot, leaves
// the full view, not one that differs from it by rounding and counts as zoomed.
TEST_F(ChartWidget, WheelingInAndOutByTheSameStepsLeavesTheFullView)
{
    auto wheel = [&](QPointF at, int delta) {
        QWheelEvent e(at, Chart->mapToGlobal(at), QPoint(), QPoint(0, delta), Qt::NoButton, Qt::ControlModifier,
                      Qt::NoScrollPhase, false);
        QCoreApplication::sendEvent(Chart.get(), &e);
    };
    for (int steps : {1, 3, 10}) {
        for (QPointF at : {QPointF(At(10, 5)), QPointF(At(3.3, 8.1)), QPointF(At(19, 0.7))}) {
            SCOPED_TRACE(testing::Message() << steps << " steps at " << at.x() << ", " << at.y());
            for (int i = 0; i < steps; ++i)
                wheel(at, 120);
            ASSERT_TRUE(Chart->IsZoomed());
            for (int i = 0; i < steps; ++i)
                wheel(at, -120);
            EXPECT_FALSE(Chart->IsZoomed());
            EXPECT_EQ(Chart->View(), Chart->Extent());
        }
    }
}

TEST_F(ChartWidget, RightDragPansAndWithCtrlOnlyAlongX)
{
    const QPoint from = At(10, 5), to = At(5, 3);
    QTest::mousePress(Chart.get(), Qt::RightButton, {}, from);
    QTest::mouseMove(Chart.get(), to);
    QTest::mouseRelease(Chart.get(), Qt::RightButton, {}, to);
    ASSERT_TRUE(Chart->IsZoomed());
    EXPECT_NEAR(Chart->View().XMin, 5, 0.1); // the plot follows the pointer to the left
    EXPECT_NEAR(Chart->View().YMin, 0.2, 0.01);
    Chart->ZoomFull();
    QTest::mousePress(Chart.get(), Qt::RightButton, Qt::ControlModifier, from);
    QTest::mouseMove(Chart.get(), to);
    QTest::mouseRelease(Chart.get(), Qt::RightButton, Qt::ControlModifier, to);
    EXPECT_NEAR(Chart->View().XMin, 5, 0.1);
    EXPECT_EQ(Chart->View().YMin, 0);
    EXPECT_EQ(Chart->View().YMax, 1);
}

// Zooming in stops before the pixel scale leaves the numbers; an extent or a
// view that could not be mapped onto pixels is refused.
TEST_F(ChartWidget, ViewsTooNarrowOrWideForThePixelsAreRefused)
{
    const QPointF corner = At(0, 0);
    for (int i = 0; i < 2600; ++i) {
        QWheelEvent e(corner, Chart->mapToGlobal(corner), QPoint(), QPoint(0, 120), Qt::NoButton,
                      Qt::ControlModifier, Qt::NoScrollPhase, false);
        QCoreApplication::sendEvent(Chart.get(), &e);
    }
    const TChartRange deepest = Chart->View();
    EXPECT_TRUE(std::isfinite(Chart->width() / (deepest.XMax - deepest.XMin)));
    EXPECT_TRUE(std::isfinite(Chart->height() / (deepest.YMax - deepest.YMin)));
    Shot();
    for (const TChartRange &v : {TChartRange{0, 1e-305, 0, 1}, TChartRange{0, 20, 0, 1e-310},
                                 TChartRange{-1e308, 1e308, 0, 1}, TChartRange{0, INFINITY, 0, 1},
                                 TChartRange{NAN, 20, 0, 1}}) {
        Chart->ZoomFull();
        Chart->ZoomTo(v);
        EXPECT_FALSE(Chart->IsZoomed()) << v.XMin << ".." << v.XMax << ", " << v.YMin << ".." << v.YMax;
    }
    for (const std::pair<double, double> &extent : {std::pair{0.0, 1e-305}, std::pair{-1e308, 1e308},
                                                      std::pair{0.0, double(INFINITY)}, std::pair{5.0, 5.0}}) {
        Chart->SetExtent(0, 20);
        Chart->SetExtent(extent.first, extent.second);
        EXPECT_EQ(Chart->Extent(), (TChartRange{0, 20, 0, 1})) << extent.first << ".." << extent.second;
    }
    // An axis whose range is too narrow for its scale to be a number has its
    // marks at no pixel; they are left out.
    Chart->YAxes[0].Scale = INFINITY;
    Chart->YAxes[0].Marks = [](double, double) { return TChartMarks{{0, "0"}, {1, "1"}}; };
    Shot();
}
