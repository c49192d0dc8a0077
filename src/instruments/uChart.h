#pragma once
// `TChart`: the plot widget of both chart instruments, painted by itself with
// QPainter: a plot area with grid and curves, the X axis below it and up to
// six Y axes on either side, each with its own range, title, colour and
// fonts. A Y axis maps its values onto the plot's height through a linear
// transform, so curves of different ranges share one plot. The user zooms by
// dragging a frame with the left button or with Ctrl and the wheel, pans with
// the right button (with Ctrl along X only), and a click restores the full
// view. The widget only shows what its owner put into its axes and series.

#include "uFileLoader.h"
#include "uFixedIntervalChartSource.h"
#include "uGraphicTools.h"
#include "uLangStrings.h"

#include <QImage>
#include <QPointF>
#include <QWidget>
#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class QPainter;

namespace uchart {
// A Y axis by its number, where its marks' texts gave way and it has no title.
extern const TResString schyachse;
} // namespace uchart

// One axis. The X axis runs along the bottom of the plot. A Y axis puts its
// value v at the plot height t = v * Scale + Offset, where 0 is the bottom
// and 1 the top of the full view.
struct TChartAxis {
    bool Visible = true;
    bool Left = true; // a Y axis: on the left of the plot, else on the right
    std::string Title;
    bool TitleVisible = false;
    TFont MarksFont, TitleFont;
    TColor Color = 0x000000; // ticks and axis line
    bool Grid = false;
    TColor GridColor = 0x808080;
    double Scale = 1, Offset = 0;
    // The marks of a visible range of values; no marks when unset.
    std::function<TChartMarks(double Min, double Max)> Marks;
};

// One curve: its points in the order they came, and how they are drawn.
struct TChartSeries {
    bool Active = true;
    TColor Color = 0x000000;
    int LineWidth = 1;
    bool LineVisible = true;
    bool PointsVisible = true;
    int Axis = 0; // index into TChart::YAxes
    std::vector<double> X, Y;

    int Count() const { return int(X.size()); }
    void Add(double x, double y)
    {
        X.push_back(x);
        Y.push_back(y);
    }
    void Clear();
    // The n oldest points go.
    void DeleteFirst(int n);
};

// A range of the plot: X in axis values, Y in plot heights.
struct TChartRange {
    double XMin = 0, XMax = 1, YMin = 0, YMax = 1;
    bool operator==(const TChartRange &) const = default;
};

// Where a point lands in a plot Width x Height pixels: px = AX + BX * x,
// py = AY + BY * y.
struct TPixelMap {
    double AX = 0, BX = 1, AY = 0, BY = 1;
    int Width = 0, Height = 0;
};

// The pixel polyline of n points: consecutive points that fall into the same
// pixel column (or row) are cut to the first, the two extremes along it and
// the last of them, in their order, which cover the same pixels as all of
// them; the columns and rows beside the plot count as one each. A point that
// is no number breaks the line: PieceEnds gets the end of each piece in Out.
void ReduceToPixels(const double *x, const double *y, std::size_t n, const TPixelMap &map,
                    std::vector<QPointF> &out, std::vector<std::size_t> &pieceEnds);

// A line one pixel wide through n points, drawn straight into a 32-bit
// image: each pixel it passes through, from the pixel holding one point to
// the pixel holding the next, takes the colour; what lies outside the image
// is cut off. A single point sets its pixel.
void DrawThinPolyline(QImage &image, const QPointF *points, std::size_t n, QRgb colour);
// The same line through a plot of the size Whole, of which the image holds
// the part at its offset.
void DrawThinPolyline(QImage &image, QSize whole, const QPointF *points, std::size_t n, QRgb colour);

class TChart : public QWidget {
    Q_OBJECT
public:
    static constexpr int MaxYAxes = 6;
    static constexpr int MaxSeries = 10;
    static constexpr double WheelZoomFactor = 0.75;
    static constexpr int ZoomFramePenWidth = 2;
    // The columns the plot keeps in a narrow chart before the texts beside it
    // give way: a curve is read along its width, and 40 columns still show
    // the course of one across the five intervals of a default axis, 8 pixels
    // each, where a plot of a few columns shows it as a streak.
    static constexpr int MinPlotWidth = 40;
    // The rows it keeps in a low chart before the texts around it give way:
    // as many, for the same reason, where a plot of a few rows shows the
    // curves as a flat line under a text that says less.
    static constexpr int MinPlotHeight = MinPlotWidth;

    explicit TChart(QWidget *parent);

    // A range the plot can map onto its pixels, along X or Y: a range no
    // wider than about 9.3E-302 is not.
    static bool Mappable(double min, double max);

    TChartAxis XAxis;
    std::array<TChartAxis, MaxYAxes> YAxes;
    std::array<TChartSeries, MaxSeries> Series;
    TColor Color = 0xF0F0F0;     // around the plot
    TColor BackColor = 0xFFFFFF; // behind the curves
    // The owner's caption line where it gave way to the chart: the first line
    // of the chart's tooltip, as the axis titles shown cut are the others.
    QString CaptionGivenWay;

    // The full view: X from XMin to XMax, Y from 0 to 1. A zoomed or panned
    // view stays until the user restores the full one, or until the extent
    // no longer overlaps it along X. An extent or a view so narrow or wide
    // that its pixel scale is no number is refused.
    void SetExtent(double XMin, double XMax);
    const TChartRange &Extent() const { return FExtent; }
    const TChartRange &View() const { return FView; }
    // The view is not the full one (zoomed or panned).
    bool IsZoomed() const { return FZoomed; }
    void ZoomFull();
    // False when the view is refused.
    bool ZoomTo(const TChartRange &view);

    // The plot area within the widget, as the fonts, titles and marks lay it out.
    QRect PlotRect() const;
    // The height at which every text of a chart Width wide has its room beside
    // a plot MinPlotHeight high. In a lower chart the texts give way to the plot.
    int HeightWithAllTexts(int width) const;
    // The whole chart at the widget's size.
    void Draw(QPainter &p);
    // Only the part PART of it: the plot's picture covers no more.
    void Draw(QPainter &p, const QRect &part);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;

private:
    struct TAxisPlace {
        const TChartAxis *Axis;
        TChartMarks Marks;
        int MarkWidth = 0; // of the widest mark text
        int Rank = 0;      // the axes between it and the plot
        // Left out for want of room in width: the title, the marks' texts,
        // and the ruler of an axis that shows no mark.
        bool TitleGaveWay = false, MarksGaveWay = false, RulerGaveWay = false;
        int Width = 0;
        int Edge = 0;  // x of its axis line
        QString Title{}; // as shown
    };
    // The rows above and below the plot, and the texts that have room there.
    struct TRows {
        int Top = 0, Bottom = 0;
        int XMarkTop = 0; // where the X marks' texts begin, below the plot's lower edge
        bool XMarks = false, XTitle = false;
    };
    struct TLayout {
        QRect Plot;
        TChartMarks XMarks;
        TRows Rows;
        QString XTitle; // as shown
        std::vector<TAxisPlace> YPlaces;
    };
    enum TDrag { DragNone, DragZoom, DragPan, DragPanX };
    // Wheel steps one after the other at one place of the widget: the view
    // they began from, the values they zoom around and where these lie in
    // it, how many steps in the run stands (below 0: out), and the view the
    // last step left.
    struct TWheelRun {
        bool Started = false;
        QPointF At;
        TChartRange Base, Last;
        bool BaseFull = true;
        double X = 0, Y = 0;   // the values zoomed around
        double FX = 0, FY = 0; // their share of Base, from its minimum
        int Level = 0;
    };

    // The titles left out before the others give way, as they would show as
    // "…" alone: the X title, and the Y titles by axis index, one bit each.
    struct TEmptyTitles {
        bool X = false;
        unsigned Y = 0;
        bool operator==(const TEmptyTitles &) const = default;
    };
    TLayout Layout() const;
    // The Y axes, the texts beside the plot and the rows above and below it,
    // in a chart Width x Height; Left and Right get the room beside the plot.
    TLayout Placed(int width, int height, int &left, int &right) const;
    TLayout Columns(int width, int height, int &left, int &right, const TEmptyTitles &empty) const;
    TEmptyTitles EmptyTitles(const TLayout &l, QSize plot) const;
    std::vector<TAxisPlace> PlaceYAxes() const;
    static void StackYAxes(std::vector<TAxisPlace> &places, int &left, int &right);
    TRows Rows(const std::vector<TAxisPlace> &yPlaces, int height, bool xTitle) const;
    static int TitleCentre(const TAxisPlace &place, int titleHeight);
    void FitTitles(TLayout &l) const;
    QString AxisMarksTip(const TAxisPlace &p) const;
    void TipCutTexts(const TLayout &l);
    TChartMarks YMarks(const TChartAxis &axis) const;
    TPixelMap MapOf(const TChartAxis &axis, QSize plot) const;
    void RenderPlot(const TLayout &layout, const QRect &part);
    void RenderSeries(const TChartSeries &s, const TPixelMap &map);
    void PaintXAxis(QPainter &p, const TLayout &layout) const;
    void PaintYAxis(QPainter &p, const TLayout &layout, const TAxisPlace &place) const;
    QPointF ToValue(QPointF pixel, const QRect &plot) const;
    void StartWheelRun(QPointF at);

    TChartRange FExtent{0, 20, 0, 1};
    TChartRange FView{0, 20, 0, 1};
    bool FZoomed = false;
    // The part of the plot a paint draws, while it draws it.
    QImage FPlotImage;
    // The rows (columns) of the plot that hold a point of the column (row)
    // run being drawn: a point is drawn once per pixel, whatever the number
    // of points.
    std::vector<std::uint32_t> FRowStamps, FColumnStamps;
    std::uint32_t FRunStamp = 0;
    std::vector<QPointF> FLine;
    std::vector<std::size_t> FPieces;
    TDrag FDrag = DragNone;
    QPoint FDragFrom, FDragTo;
    TChartRange FDragView;
    TWheelRun FWheel;
};
