#include "uChart.h"

#include <QMouseEvent>
#include <QPainter>
#include <QWheelEvent>
#include <algorithm>
#include <cmath>
#include <limits>

namespace uchart {
const TResString schyachse("uchart.schyachse", "Y-Achse %1");
} // namespace uchart

namespace {

constexpr int TickLength = 4;
constexpr int MarkGap = 2;
constexpr int TitleDistance = 1;
constexpr int AxisGap = 4;
constexpr int Margin = 6;
// Pixels a press may move and still count as a click.
constexpr int ClickSlack = 2;
// A point further out than this is drawn here: its line leaves the plot all the same.
constexpr double FarPixel = 1e6;

double ClampPixel(double v)
{
    return std::clamp(v, -FarPixel, FarPixel);
}

// The steps between the first and the last pixel of n: a range's ends are
// drawn on its first and last pixel, both inside the plot.
double PixelSteps(int n)
{
    return std::max(1, n - 1);
}

// The pixels between two pointer positions, both included, whichever way
// the pointer went (a normalized QRect drops the end pixels of a drag that
// went up or left).
QRect FrameBetween(QPoint a, QPoint b)
{
    return QRect(QPoint(std::min(a.x(), b.x()), std::min(a.y(), b.y())),
                 QPoint(std::max(a.x(), b.x()), std::max(a.y(), b.y())));
}

QColor FontColor(const TFont &f)
{
    // The "default colour" of a font is black.
    return (f.Color & 0xFF000000u) != 0 ? QColor(Qt::black) : ToQColor(f.Color);
}

bool ShowsTitle(const TChartAxis &a)
{
    return a.TitleVisible && !a.Title.empty();
}

int TextWidth(const std::string &s, const QFont &f)
{
    return GetTextWidth(QString::fromStdString(s), f);
}

// A mark's text box moved along its axis (along X, or up and down beside a
// Y axis) to lie wholly inside the chart, as a mark's text cut at the
// chart's edge reads as another number ("0000000000" for 1000000000000).
// False when it cannot lie there whole.
bool FitInside(QRect &box, const QRect &chart, bool alongX)
{
    if (alongX) {
        if (box.width() > chart.width())
            return false;
        box.moveLeft(std::clamp(box.left(), chart.left(), chart.right() + 1 - box.width()));
    } else {
        if (box.height() > chart.height())
            return false;
        box.moveTop(std::clamp(box.top(), chart.top(), chart.bottom() + 1 - box.height()));
    }
    return chart.contains(box);
}

// Where a point lands, cut to the area the reduction works on: a value
// further out than FarPixel is drawn there, and every column (row) beside
// the plot counts as one.
struct TPixelPoint {
    double X = 0, Y = 0;
    long Column = 0, Row = 0;
};

// A point a rounding error before the plot's first column (row) shows on it,
// as one a rounding error past its last does: a time chart's sample on the
// start of its window, whose end is counted in another rounding, lay a
// 1E-13 of a pixel before it and was left out.
constexpr double EdgeSnap = 1e-3;

// False for a point that is no number.
bool ToPixel(const TPixelMap &map, double x, double y, TPixelPoint &p)
{
    p.X = map.AX + map.BX * x, p.Y = map.AY + map.BY * y;
    if (!(p.X > -FarPixel && p.X < FarPixel && p.Y > -FarPixel && p.Y < FarPixel)) {
        if (std::isnan(p.X) || std::isnan(p.Y))
            return false;
        p.X = ClampPixel(p.X), p.Y = ClampPixel(p.Y);
    }
    p.X = p.X < 0 && p.X > -EdgeSnap ? 0 : p.X;
    p.Y = p.Y < 0 && p.Y > -EdgeSnap ? 0 : p.Y;
    // Truncating a positive number is its floor, without a call.
    p.Column = std::clamp(long(p.X + FarPixel) - long(FarPixel), -1L, long(map.Width));
    p.Row = std::clamp(long(p.Y + FarPixel) - long(FarPixel), -1L, long(map.Height));
    return true;
}

enum TRunKind { rkPixel, rkColumn, rkRow };

// A run of consecutive points in one pixel; a second point in its column
// makes it a column run, one in its row a row run, and the first point that
// leaves the column (row) ends it. Within a column the path covers the rows
// from its lowest to its highest point, within a row the columns from its
// leftmost to its rightmost, so the first, those two and the last cover the
// same pixels as all of the run's points; within one pixel, the first and
// the last. So a curve whose X goes back and forth is cut as well as one
// that runs from left to right. Which point is an extreme changes at random
// in noisy data: the choice is made without a branch.
struct TPixelRun {
    TRunKind Kind = rkPixel;
    long Column = 0, Row = 0;
    std::size_t First = 0, Last = 0, Left = 0, Right = 0, Top = 0, Bottom = 0;
    double FirstX = 0, FirstY = 0, LastX = 0, LastY = 0, LeftX = 0, RightX = 0, TopY = 0, BottomY = 0;

    void Start(const TPixelPoint &p, std::size_t i)
    {
        Kind = rkPixel;
        Column = p.Column, Row = p.Row;
        First = Last = Left = Right = Top = Bottom = i;
        FirstX = LastX = LeftX = RightX = p.X;
        FirstY = LastY = TopY = BottomY = p.Y;
    }
    // Whether the point belongs to the run; the run's kind follows its second pixel.
    bool Extends(const TPixelPoint &p)
    {
        const bool column = p.Column == Column, row = p.Row == Row;
        if (Kind == rkPixel && column != row)
            Kind = column ? rkColumn : rkRow;
        return Kind == rkColumn ? column : Kind == rkRow ? row : column && row;
    }
    void Take(const TPixelPoint &p, std::size_t i)
    {
        const bool left = p.X < LeftX, right = p.X > RightX, top = p.Y < TopY, bottom = p.Y > BottomY;
        Left = left ? i : Left;
        LeftX = left ? p.X : LeftX;
        Right = right ? i : Right;
        RightX = right ? p.X : RightX;
        Top = top ? i : Top;
        TopY = top ? p.Y : TopY;
        Bottom = bottom ? i : Bottom;
        BottomY = bottom ? p.Y : BottomY;
        Last = i, LastX = p.X, LastY = p.Y;
    }
    void Emit(std::vector<QPointF> &out, const TPixelMap &map, const double *x, const double *y) const
    {
        out.emplace_back(FirstX, FirstY);
        if (Last - First > 1 && Kind != rkPixel)
            EmitExtremes(out, map, x, y);
        if (Last != First)
            out.emplace_back(LastX, LastY);
    }
    // The extremes other than the first and last point, found again by their
    // index: only a run of three points or more has them.
    void EmitExtremes(std::vector<QPointF> &out, const TPixelMap &map, const double *x, const double *y) const
    {
        const std::size_t lo = Kind == rkColumn ? Top : Left, hi = Kind == rkColumn ? Bottom : Right;
        const std::size_t a = std::min(lo, hi), b = std::max(lo, hi);
        TPixelPoint p;
        if (a != First && a != Last) {
            ToPixel(map, x[a], y[a], p);
            out.emplace_back(p.X, p.Y);
        }
        if (b != First && b != Last && b != a) {
            ToPixel(map, x[b], y[b], p);
            out.emplace_back(p.X, p.Y);
        }
    }
};

// Writes 2 x 2 points straight into the plot image, each pixel once per
// run: a run stays in one column (row), so the rows (columns) it took are
// all it needs to remember. The image holds the part Part of the plot.
struct TPointRaster {
    QRgb *Bits = nullptr;
    std::size_t Stride = 0;
    int Width = 0, Height = 0;
    QRect Part;
    bool Whole = true; // the image holds the whole plot
    QRgb Colour = 0;
    std::uint32_t *RowStamps = nullptr, *ColumnStamps = nullptr;
    std::uint32_t Run = 0;

    void NewRun()
    {
        if (++Run == 0) {
            std::fill(RowStamps, RowStamps + Height, 0);
            std::fill(ColumnStamps, ColumnStamps + Width, 0);
            Run = 1;
        }
    }
    void Put(double px, double py, TRunKind kind)
    {
        if (!(px >= 0 && px < Width && py >= 0 && py < Height))
            return;
        const int ix = int(px), iy = int(py);
        std::uint32_t &stamp = kind == rkRow ? ColumnStamps[ix] : RowStamps[iy];
        if (stamp == Run)
            return;
        stamp = Run;
        if (!Whole) {
            PutInPart(ix, iy);
            return;
        }
        QRgb *at = Bits + std::size_t(iy) * Stride + std::size_t(ix);
        at[0] = Colour;
        if (ix > 0)
            at[-1] = Colour;
        if (iy > 0) {
            at -= Stride;
            at[0] = Colour;
            if (ix > 0)
                at[-1] = Colour;
        }
    }
    Q_NEVER_INLINE void PutInPart(int ix, int iy) const
    {
        for (int y = std::max(iy - 1, Part.top()); y <= std::min(iy, Part.bottom()); ++y)
            for (int x = std::max(ix - 1, Part.left()); x <= std::min(ix, Part.right()); ++x)
                Bits[std::size_t(y - Part.top()) * Stride + std::size_t(x - Part.left())] = Colour;
    }
};

// One pass over the points: the reduced line, and the points when asked.
void ReducePoints(const double *x, const double *y, std::size_t n, const TPixelMap &map, std::vector<QPointF> &out,
                  std::vector<std::size_t> &pieceEnds, TPointRaster *points)
{
    out.clear();
    pieceEnds.clear();
    TPixelRun run;
    bool inRun = false;
    auto endPiece = [&] {
        if (inRun)
            run.Emit(out, map, x, y);
        inRun = false;
        if (!out.empty() && (pieceEnds.empty() || pieceEnds.back() != out.size()))
            pieceEnds.push_back(out.size());
    };
    TPixelPoint p;
    for (std::size_t i = 0; i < n; ++i) {
        if (!ToPixel(map, x[i], y[i], p)) {
            endPiece();
            continue;
        }
        if (inRun && run.Extends(p)) {
            run.Take(p, i);
        } else {
            if (inRun)
                run.Emit(out, map, x, y);
            run.Start(p, i);
            inRun = true;
            if (points)
                points->NewRun();
        }
        if (points)
            points->Put(p.X, p.Y, run.Kind);
    }
    endPiece();
}

} // namespace

void ReduceToPixels(const double *x, const double *y, std::size_t n, const TPixelMap &map,
                    std::vector<QPointF> &out, std::vector<std::size_t> &pieceEnds)
{
    ReducePoints(x, y, n, map, out, pieceEnds, nullptr);
}

namespace {

// The part of the segment a..b inside 0 <= x <= maxX, 0 <= y <= maxY; false
// when none is.
bool ClipSegment(QPointF &a, QPointF &b, double maxX, double maxY)
{
    auto inside = [&](QPointF p) { return p.x() >= 0 && p.x() <= maxX && p.y() >= 0 && p.y() <= maxY; };
    if (inside(a) && inside(b))
        return true;
    const double dx = b.x() - a.x(), dy = b.y() - a.y();
    double t0 = 0, t1 = 1;
    // The segment enters over the edge where p < 0 and leaves where p > 0.
    auto edge = [&](double p, double q) {
        if (p == 0)
            return q >= 0;
        const double t = q / p;
        if (p < 0)
            t0 = std::max(t0, t);
        else
            t1 = std::min(t1, t);
        return t0 <= t1;
    };
    if (!(edge(-dx, a.x()) && edge(dx, maxX - a.x()) && edge(-dy, a.y()) && edge(dy, maxY - a.y())))
        return false;
    const QPointF from = a;
    a = QPointF(std::clamp(from.x() + t0 * dx, 0.0, maxX), std::clamp(from.y() + t0 * dy, 0.0, maxY));
    b = QPointF(std::clamp(from.x() + t1 * dx, 0.0, maxX), std::clamp(from.y() + t1 * dy, 0.0, maxY));
    return true;
}

// Segments one pixel wide in a 32-bit image of the part Part of a plot; the
// last pixel of a row holds the values up to, not including, the width, so
// MaxX is just below it.
struct TThinLines {
    QRgb *Bits;
    std::ptrdiff_t Stride;
    double MaxX, MaxY;
    QRect Part;
    bool Whole; // the image holds the whole plot
    QRgb Colour;

    // Every pixel from a's to b's: one step at a time along the longer
    // direction, and along the other where the line has come closer to the
    // next row (column) than to this one (Bresenham's). Which way that goes
    // changes at random in noisy data: the step is taken without a branch.
    void Segment(QPointF a, QPointF b) const
    {
        if (!ClipSegment(a, b, MaxX, MaxY))
            return;
        const int ax = int(a.x()), ay = int(a.y()), bx = int(b.x()), by = int(b.y());
        if (!Whole) {
            const QRect span(QPoint(std::min(ax, bx), std::min(ay, by)), QPoint(std::max(ax, bx), std::max(ay, by)));
            if (!Part.contains(span)) {
                if (Part.intersects(span))
                    SegmentAcrossPart(ax, ay, bx, by);
                return;
            }
        }
        const int dx = std::abs(bx - ax), dy = std::abs(by - ay);
        const std::ptrdiff_t stepX = ax < bx ? 1 : -1, stepY = ay < by ? Stride : -Stride;
        const bool alongX = dx >= dy;
        const int major = alongX ? dx : dy, minor = alongX ? dy : dx;
        const std::ptrdiff_t majorStep = alongX ? stepX : stepY, minorStep = alongX ? stepY : stepX;
        QRgb *at = Bits + (ay - Part.top()) * Stride + (ax - Part.left());
        int error = 2 * minor - major;
        for (int left = major;; --left) {
            *at = Colour;
            if (left == 0)
                return;
            const bool across = error > 0;
            at += majorStep + (across ? minorStep : 0);
            error += 2 * minor - (across ? 2 * major : 0);
        }
    }
    // The same steps for a line that crosses the part's edge: walked whole,
    // each of its pixels kept only within the part.
    Q_NEVER_INLINE void SegmentAcrossPart(int ax, int ay, int bx, int by) const
    {
        const int dx = std::abs(bx - ax), dy = std::abs(by - ay);
        const int stepX = ax < bx ? 1 : -1, stepY = ay < by ? 1 : -1;
        const bool alongX = dx >= dy;
        const int major = alongX ? dx : dy, minor = alongX ? dy : dx;
        const int majorX = alongX ? stepX : 0, majorY = alongX ? 0 : stepY;
        const int minorX = alongX ? 0 : stepX, minorY = alongX ? stepY : 0;
        int x = ax, y = ay;
        int error = 2 * minor - major;
        for (int left = major;; --left) {
            if (Part.contains(x, y))
                Bits[std::ptrdiff_t(y - Part.top()) * Stride + (x - Part.left())] = Colour;
            if (left == 0)
                return;
            const bool across = error > 0;
            x += majorX + (across ? minorX : 0);
            y += majorY + (across ? minorY : 0);
            error += 2 * minor - (across ? 2 * major : 0);
        }
    }
};

} // namespace

void DrawThinPolyline(QImage &image, const QPointF *points, std::size_t n, QRgb colour)
{
    DrawThinPolyline(image, image.size(), points, n, colour);
}

void DrawThinPolyline(QImage &image, QSize whole, const QPointF *points, std::size_t n, QRgb colour)
{
    if (n == 0 || image.isNull() || whole.isEmpty())
        return;
    const TThinLines lines{reinterpret_cast<QRgb *>(image.bits()),
                           std::ptrdiff_t(image.bytesPerLine()) / std::ptrdiff_t(sizeof(QRgb)),
                           std::nextafter(double(whole.width()), 0.0), std::nextafter(double(whole.height()), 0.0),
                           QRect(image.offset(), image.size()), image.offset().isNull() && image.size() == whole,
                           colour};
    if (n == 1)
        lines.Segment(points[0], points[0]);
    for (std::size_t i = 1; i < n; ++i)
        lines.Segment(points[i - 1], points[i]);
}

void TChartSeries::Clear()
{
    X.clear();
    Y.clear();
}

void TChartSeries::DeleteFirst(int n)
{
    n = std::clamp(n, 0, Count());
    X.erase(X.begin(), X.begin() + n);
    Y.erase(Y.begin(), Y.begin() + n);
}

TChart::TChart(QWidget *parent) : QWidget(parent)
{
    setAttribute(Qt::WA_OpaquePaintEvent);
    XAxis.Grid = true;
    YAxes[0].Grid = true;
    for (int k = 1; k < MaxYAxes; ++k)
        YAxes[std::size_t(k)].Visible = false;
}

// Its ends, its width and its pixel scale, even on the widest widget, are
// numbers, and the width is not empty.
bool TChart::Mappable(double min, double max)
{
    const double span = max - min;
    return std::isfinite(min) && std::isfinite(max) && span > 0 && std::isfinite(span) &&
           std::isfinite(QWIDGETSIZE_MAX / span);
}

// An extent that cannot be mapped onto pixels is refused. A zoom into a
// part of the old extent that the new one does not share would show none of
// it, and its marks would be counted from an extent that no longer holds the
// view: the full view comes back.
void TChart::SetExtent(double xMin, double xMax)
{
    if (!Mappable(xMin, xMax))
        return;
    FExtent = {xMin, xMax, 0, 1};
    if (FZoomed && !(FView.XMin < xMax && xMin < FView.XMax))
        FZoomed = false;
    if (!FZoomed)
        FView = FExtent;
    update();
}

void TChart::ZoomFull()
{
    FView = FExtent;
    FZoomed = false;
    update();
}

// A view that cannot be mapped onto pixels is refused, so zooming in stops
// where the numbers end. Zooming in and out again by the same steps comes
// back to the full view but for rounding: a view whose every edge lies within
// half a pixel of the full view's is the full view.
bool TChart::ZoomTo(const TChartRange &view)
{
    if (!Mappable(view.XMin, view.XMax) || !Mappable(view.YMin, view.YMax))
        return false;
    const QRect plot = PlotRect();
    const double halfX = 0.5 * (FExtent.XMax - FExtent.XMin) / PixelSteps(plot.width());
    const double halfY = 0.5 * (FExtent.YMax - FExtent.YMin) / PixelSteps(plot.height());
    if (std::fabs(view.XMin - FExtent.XMin) <= halfX && std::fabs(view.XMax - FExtent.XMax) <= halfX &&
        std::fabs(view.YMin - FExtent.YMin) <= halfY && std::fabs(view.YMax - FExtent.YMax) <= halfY) {
        ZoomFull();
        return true;
    }
    FView = view;
    FZoomed = true;
    update();
    return true;
}

TChartMarks TChart::YMarks(const TChartAxis &axis) const
{
    if (!axis.Marks || !(axis.Scale > 0) || !std::isfinite(axis.Offset))
        return {};
    return axis.Marks((FView.YMin - axis.Offset) / axis.Scale, (FView.YMax - axis.Offset) / axis.Scale);
}

// The Y axes stand side by side outwards from the plot, the first one next
// to it on its side.
std::vector<TChart::TAxisPlace> TChart::PlaceYAxes() const
{
    std::vector<TAxisPlace> places;
    int ranks[2] = {0, 0}; // right, left
    for (const TChartAxis &a : YAxes) {
        if (!a.Visible)
            continue;
        TAxisPlace place{&a, YMarks(a)};
        for (const TChartMark &m : place.Marks)
            place.MarkWidth = std::max(place.MarkWidth, TextWidth(m.Text, a.MarksFont.Font));
        place.Rank = ranks[a.Left]++;
        places.push_back(std::move(place));
    }
    return places;
}

// Each axis is as wide as its ticks, its widest mark and its title need, of
// those that have not given way. Left and Right get the room the axes take
// on either side.
void TChart::StackYAxes(std::vector<TAxisPlace> &places, int &left, int &right)
{
    left = right = 0;
    for (TAxisPlace &place : places) {
        const TChartAxis &a = *place.Axis;
        place.Width = place.RulerGaveWay ? 0 : TickLength + AxisGap;
        if (!place.MarksGaveWay)
            place.Width += MarkGap + place.MarkWidth;
        if (ShowsTitle(a) && !place.TitleGaveWay)
            place.Width += GetTextHeight(a.TitleFont.Font) + TitleDistance;
        int &side = a.Left ? left : right;
        place.Edge = side; // outward offset from the plot, resolved by the layout
        side += place.Width;
    }
}

// The top and the bottom of the plot keep room for the half of the tallest
// Y mark's text that stands beyond them when the mark lies on that edge, so
// that it stays centred on its tick, whole inside the chart. The X marks'
// texts begin below where the Y marks' texts end, so that none stands over
// another beside the plot's corners. In a chart too low for all of that
// beside a plot MinPlotHeight high, the texts give way to the curves, in
// this order: the X title, the X marks, the room for the Y marks' texts
// beyond the plot's ends (those texts then move inward, or are left out),
// and the margins, down to the plot's frame line. An X title that would show
// as "…" alone has no row.
TChart::TRows TChart::Rows(const std::vector<TAxisPlace> &yPlaces, int height, bool xTitle) const
{
    int yHalf = 0, yBelow = 0;
    for (const TAxisPlace &p : yPlaces)
        if (!p.Marks.empty() && !p.MarksGaveWay) {
            const int h = GetTextHeight(p.Axis->MarksFont.Font);
            yHalf = std::max(yHalf, h / 2);
            yBelow = std::max(yBelow, h - h / 2 - 1);
        }
    TRows r;
    r.XMarkTop = std::max(TickLength + MarkGap, yBelow);
    r.XMarks = XAxis.Visible;
    r.XTitle = xTitle && XAxis.Visible && ShowsTitle(XAxis);
    int top = std::max(Margin, yHalf + 2), bottom = std::max(Margin, yBelow + 2);
    const auto plotHeight = [&] {
        int below = r.XMarks ? r.XMarkTop + GetTextHeight(XAxis.MarksFont.Font) + MarkGap : 0;
        if (r.XTitle)
            below += GetTextHeight(XAxis.TitleFont.Font) + TitleDistance;
        r.Top = top;
        r.Bottom = std::max(below, bottom);
        return height - r.Top - r.Bottom;
    };
    for (int step = 0; plotHeight() < MinPlotHeight && step < 4; ++step) {
        switch (step) {
        case 0: r.XTitle = false; break;
        case 1: r.XMarks = false; break;
        case 2: top = bottom = Margin; break;
        default: top = bottom = 1; break;
        }
    }
    return r;
}

// The plot's left and right edges keep room for the half of the first and
// the last X mark's text that stands beyond them, with or without Y axes
// there (they give the room where they are wider). In a chart too narrow
// for all of that beside a plot MinPlotWidth wide, the texts give way to
// the curves, as they do in height, in this order: the Y titles, then the
// marks' texts of the Y axes but the first, each the outermost first; the
// room for the X marks' texts beyond the plot's sides (those texts then move
// inward, or are left out); the margins, down to the plot's frame line; and
// last the first Y axis's marks, the scale the chart is read by, which are
// of no use beside a curve that has no room to be read. The ruler of an axis
// that shows no mark gives way after its marks: its ticks tell nothing
// without them, and six of them took all of a narrow chart's width. A title
// that would show as "…" alone has no room.
TChart::TLayout TChart::Columns(int width, int height, int &left, int &right, const TEmptyTitles &empty) const
{
    TLayout l;
    if (XAxis.Marks)
        l.XMarks = XAxis.Marks(FView.XMin, FView.XMax);
    l.YPlaces = PlaceYAxes();
    for (TAxisPlace &p : l.YPlaces)
        p.TitleGaveWay = empty.Y & (1u << (p.Axis - YAxes.data()));
    int margin = Margin;
    bool xMarksBeside = true;
    const auto plotWidth = [&] {
        StackYAxes(l.YPlaces, left, right);
        l.Rows = Rows(l.YPlaces, height, !empty.X);
        int firstX = 0, lastX = 0;
        if (xMarksBeside && l.Rows.XMarks && !l.XMarks.empty()) {
            firstX = TextWidth(l.XMarks.front().Text, XAxis.MarksFont.Font) / 2 + 2;
            lastX = TextWidth(l.XMarks.back().Text, XAxis.MarksFont.Font) / 2 + 2;
        }
        left = std::max({left, margin, firstX});
        right = std::max({right, margin, lastX});
        return width - left - right;
    };
    // The places in the order they give way: the outermost first, and of two
    // as far out the later axis.
    std::vector<TAxisPlace *> outermost;
    for (auto p = l.YPlaces.rbegin(); p != l.YPlaces.rend(); ++p)
        outermost.push_back(&*p);
    std::stable_sort(outermost.begin(), outermost.end(),
                     [](const TAxisPlace *a, const TAxisPlace *b) { return a->Rank > b->Rank; });
    std::vector<std::function<void()>> steps;
    for (TAxisPlace *p : outermost)
        if (ShowsTitle(*p->Axis))
            steps.emplace_back([p] { p->TitleGaveWay = true; });
    for (TAxisPlace *p : outermost)
        if (p->Axis != &YAxes[0] && !p->Marks.empty())
            steps.emplace_back([p] { p->MarksGaveWay = true; });
    for (TAxisPlace *p : outermost)
        if (p->Axis != &YAxes[0])
            steps.emplace_back([p] { p->RulerGaveWay = true; });
    steps.emplace_back([&] { xMarksBeside = false; });
    steps.emplace_back([&] { margin = 1; });
    for (TAxisPlace *p : outermost)
        if (p->Axis == &YAxes[0]) {
            if (!p->Marks.empty())
                steps.emplace_back([p] { p->MarksGaveWay = true; });
            steps.emplace_back([p] { p->RulerGaveWay = true; });
        }
    for (auto step = steps.begin(); plotWidth() < MinPlotWidth && step != steps.end(); ++step)
        (*step)();
    return l;
}

// A title that would show as "…" alone says nothing and gives way whole,
// with its row or column: it kept them while the plot gave way, an X title
// shown as "…" under a plot of 14 rows. Left out, it gives the plot more
// room, which leaves the others more; a second round finds those it still
// leaves with none.
TChart::TLayout TChart::Placed(int width, int height, int &left, int &right) const
{
    TEmptyTitles empty;
    TLayout l = Columns(width, height, left, right, empty);
    for (int round = 0; round < 2; ++round) {
        const TEmptyTitles found =
            EmptyTitles(l, QSize(width - left - right, height - l.Rows.Top - l.Rows.Bottom));
        const TEmptyTitles more{empty.X || found.X, empty.Y | found.Y};
        if (more == empty)
            break;
        empty = more;
        l = Columns(width, height, left, right, empty);
    }
    return l;
}

TChart::TEmptyTitles TChart::EmptyTitles(const TLayout &l, QSize plot) const
{
    auto saysNothing = [](const std::string &title, const QFont &font, int room) {
        return SaysNothing(ElideText(QString::fromStdString(title), font, room));
    };
    TEmptyTitles found;
    found.X = l.Rows.XTitle && saysNothing(XAxis.Title, XAxis.TitleFont.Font, plot.width());
    for (const TAxisPlace &p : l.YPlaces)
        if (ShowsTitle(*p.Axis) && !p.TitleGaveWay &&
            saysNothing(p.Axis->Title, p.Axis->TitleFont.Font, plot.height()))
            found.Y |= 1u << (p.Axis - YAxes.data());
    return found;
}

TChart::TLayout TChart::Layout() const
{
    int left = 0, right = 0;
    TLayout l = Placed(width(), height(), left, right);
    l.Plot = QRect(left, l.Rows.Top, std::max(1, width() - left - right),
                   std::max(1, height() - l.Rows.Top - l.Rows.Bottom));
    for (TAxisPlace &p : l.YPlaces)
        p.Edge = p.Axis->Left ? l.Plot.left() - 1 - p.Edge : l.Plot.left() + l.Plot.width() + p.Edge;
    FitTitles(l);
    return l;
}

// Where a Y title's middle stands across its axis: beyond the marks.
int TChart::TitleCentre(const TAxisPlace &place, int titleHeight)
{
    const int outwards = TickLength + MarkGap + place.MarkWidth + TitleDistance + titleHeight / 2;
    return place.Edge + (place.Axis->Left ? -outwards : outwards);
}

// A title is elided to the side of the plot it stands along, a number in
// it shown whole or not at all, as a cut "Kanal #128" reads as another
// channel; a Y title whose place lies beyond the chart is left out.
void TChart::FitTitles(TLayout &l) const
{
    if (l.Rows.XTitle)
        l.XTitle = ElideText(QString::fromStdString(XAxis.Title), XAxis.TitleFont.Font, l.Plot.width());
    for (TAxisPlace &p : l.YPlaces) {
        const TChartAxis &a = *p.Axis;
        if (!ShowsTitle(a) || p.TitleGaveWay)
            continue;
        const int h = GetTextHeight(a.TitleFont.Font);
        const int from = TitleCentre(p, h) - h / 2;
        if (from >= 0 && from + h <= width())
            p.Title = ElideText(QString::fromStdString(a.Title), a.TitleFont.Font, l.Plot.height());
    }
}

// A Y axis whose marks' texts gave way, in the tooltip: its title, or its
// number, and the first and the last of its marks.
QString TChart::AxisMarksTip(const TAxisPlace &p) const
{
    const TChartAxis &a = *p.Axis;
    TCaption tip;
    if (ShowsTitle(a))
        tip.Outside(a.Title);
    else
        tip.Own(uchart::schyachse.Text().arg(&a - YAxes.data() + 1));
    if (!p.MarksGaveWay)
        return tip.Text();
    tip.Own(": " + p.Marks.front().Text);
    if (p.Marks.size() > 1)
        tip.Own(" \u2026 " + p.Marks.back().Text);
    return tip.Text();
}

// The caption that gave way, the titles and the marks of the Y axes whose
// texts gave way, one a line, show whole as the chart's tooltip while one of
// them is shown cut or left out.
void TChart::TipCutTexts(const TLayout &l)
{
    QStringList shown, whole;
    if (!CaptionGivenWay.isEmpty()) {
        shown << QString();
        whole << CaptionGivenWay;
    }
    if (XAxis.Visible && ShowsTitle(XAxis)) {
        shown << l.XTitle;
        whole << QString::fromStdString(XAxis.Title);
    }
    for (const TAxisPlace &p : l.YPlaces)
        if (ShowsTitle(*p.Axis) || p.MarksGaveWay) {
            shown << p.Title;
            whole << AxisMarksTip(p);
        }
    TipWhenCut(this, TipLines(shown), TipLines(whole));
}

int TChart::HeightWithAllTexts(int width) const
{
    int left = 0, right = 0;
    const TRows all = Placed(width, std::numeric_limits<int>::max() / 2, left, right).Rows;
    return all.Top + all.Bottom + MinPlotHeight;
}

QRect TChart::PlotRect() const
{
    return Layout().Plot;
}

TPixelMap TChart::MapOf(const TChartAxis &axis, QSize plot) const
{
    TPixelMap m;
    m.Width = plot.width();
    m.Height = plot.height();
    m.BX = PixelSteps(plot.width()) / (FView.XMax - FView.XMin);
    m.AX = -FView.XMin * m.BX;
    const double ty = PixelSteps(plot.height()) / (FView.YMax - FView.YMin);
    // py = (YMax - (y * Scale + Offset)) * ty
    m.BY = -axis.Scale * ty;
    m.AY = (FView.YMax - axis.Offset) * ty;
    return m;
}

void TChart::RenderPlot(const TLayout &layout, const QRect &part)
{
    const QSize size = layout.Plot.size();
    const QRect shown = part.translated(-layout.Plot.topLeft()) & QRect(QPoint(), size);
    FPlotImage = QImage(shown.size(), QImage::Format_ARGB32_Premultiplied);
    FPlotImage.setOffset(shown.topLeft());
    FPlotImage.fill(ToQColor(BackColor));
    if (FPlotImage.isNull())
        return;
    {
        QPainter p(&FPlotImage);
        p.translate(-FPlotImage.offset());
        const TPixelMap xMap = MapOf(XAxis, size);
        if (XAxis.Visible && XAxis.Grid) {
            p.setPen(ToQColor(XAxis.GridColor));
            for (const TChartMark &m : layout.XMarks) {
                const double x = xMap.AX + xMap.BX * m.Value;
                if (x >= 0 && x < size.width())
                    p.drawLine(int(x), 0, int(x), size.height() - 1);
            }
        }
        const TChartAxis &y0 = YAxes[0];
        if (y0.Visible && y0.Grid) {
            const TPixelMap yMap = MapOf(y0, size);
            p.setPen(ToQColor(y0.GridColor));
            for (const TAxisPlace &place : layout.YPlaces)
                if (place.Axis == &y0)
                    for (const TChartMark &m : place.Marks) {
                        const double y = yMap.AY + yMap.BY * m.Value;
                        if (y >= 0 && y < size.height())
                            p.drawLine(0, int(y), size.width() - 1, int(y));
                    }
        }
    }
    for (const TChartSeries &s : Series) {
        if (!s.Active || s.Count() == 0 || s.Axis < 0 || s.Axis >= MaxYAxes)
            continue;
        RenderSeries(s, MapOf(YAxes[std::size_t(s.Axis)], size));
    }
}

// The points go straight into the image while the line is reduced; both
// have the series' colour, so which comes first does not show.
void TChart::RenderSeries(const TChartSeries &s, const TPixelMap &map)
{
    TPointRaster points;
    if (s.PointsVisible) {
        FRowStamps.resize(std::size_t(map.Height));
        FColumnStamps.resize(std::size_t(map.Width));
        points.Bits = reinterpret_cast<QRgb *>(FPlotImage.bits());
        points.Stride = std::size_t(FPlotImage.bytesPerLine()) / sizeof(QRgb);
        points.Width = map.Width;
        points.Height = map.Height;
        points.Part = QRect(FPlotImage.offset(), FPlotImage.size());
        points.Whole = points.Part == QRect(0, 0, map.Width, map.Height);
        points.Colour = ToQColor(s.Color).rgba();
        points.RowStamps = FRowStamps.data();
        points.ColumnStamps = FColumnStamps.data();
        points.Run = FRunStamp;
    }
    ReducePoints(s.X.data(), s.Y.data(), s.X.size(), map, FLine, FPieces, s.PointsVisible ? &points : nullptr);
    if (s.PointsVisible)
        FRunStamp = points.Run;
    if (!s.LineVisible)
        return;
    if (s.LineWidth <= 1) {
        std::size_t begin = 0;
        for (std::size_t end : FPieces) {
            DrawThinPolyline(FPlotImage, QSize(map.Width, map.Height), FLine.data() + begin, end - begin,
                             ToQColor(s.Color).rgba());
            begin = end;
        }
        return;
    }
    QPainter p(&FPlotImage);
    p.translate(-FPlotImage.offset());
    p.setPen(QPen(ToQColor(s.Color), std::max(1, s.LineWidth)));
    std::size_t begin = 0;
    for (std::size_t end : FPieces) {
        if (end - begin > 1)
            p.drawPolyline(FLine.data() + begin, int(end - begin));
        else
            p.drawPoint(FLine[begin]);
        begin = end;
    }
}

void TChart::PaintXAxis(QPainter &p, const TLayout &layout) const
{
    if (!XAxis.Visible)
        return;
    const QRect &plot = layout.Plot;
    const int base = plot.top() + plot.height();
    p.setPen(ToQColor(XAxis.Color));
    p.drawLine(plot.left(), base, plot.left() + plot.width(), base);
    const TPixelMap map = MapOf(XAxis, plot.size());
    const QFontMetrics fm(XAxis.MarksFont.Font);
    p.setFont(XAxis.MarksFont.Font);
    // Neighbouring marks stand a space of their font apart at least, so that
    // at any font size they never read as one number.
    const int gap = std::max(MarkGap, fm.horizontalAdvance(QLatin1Char(' ')));
    int lastRight = std::numeric_limits<int>::min();
    for (const TChartMark &m : layout.XMarks) {
        const double px = map.AX + map.BX * m.Value;
        if (!(px >= -0.5 && px <= PixelSteps(plot.width()) + 0.5)) // off the axis, or no number
            continue;
        const int x = plot.left() + int(std::floor(px));
        p.setPen(ToQColor(XAxis.Color));
        p.drawLine(x, base, x, base + TickLength);
        if (!layout.Rows.XMarks)
            continue;
        const QString text = QString::fromStdString(m.Text);
        const int w = fm.horizontalAdvance(text);
        QRect box(x - w / 2, base + layout.Rows.XMarkTop, w, fm.height());
        if (!FitInside(box, rect(), true) || box.left() <= lastRight + gap) // cut, or too near its neighbour
            continue;
        p.setPen(FontColor(XAxis.MarksFont));
        p.drawText(box, Qt::AlignCenter, text);
        lastRight = box.right();
    }
    if (!layout.XTitle.isEmpty()) {
        const int top = base + layout.Rows.XMarkTop + fm.height() + MarkGap;
        p.setFont(XAxis.TitleFont.Font);
        p.setPen(FontColor(XAxis.TitleFont));
        p.drawText(QRect(plot.left(), top, plot.width(), GetTextHeight(XAxis.TitleFont.Font)), Qt::AlignCenter,
                   layout.XTitle);
    }
}

void TChart::PaintYAxis(QPainter &p, const TLayout &layout, const TAxisPlace &place) const
{
    if (place.RulerGaveWay)
        return;
    const TChartAxis &a = *place.Axis;
    const QRect &plot = layout.Plot;
    const int dir = a.Left ? -1 : 1; // outwards
    const int edge = place.Edge;
    p.setPen(ToQColor(a.Color));
    p.drawLine(edge, plot.top(), edge, plot.top() + plot.height());
    const TPixelMap map = MapOf(a, plot.size());
    const QFontMetrics fm(a.MarksFont.Font);
    p.setFont(a.MarksFont.Font);
    int lastTop = std::numeric_limits<int>::max();
    for (const TChartMark &m : place.Marks) {
        // An axis whose range is too narrow for its scale to be a number puts
        // its marks at no number.
        const double py = map.AY + map.BY * m.Value;
        if (!(py >= -0.5 && py <= PixelSteps(plot.height()) + 0.5))
            continue;
        const int y = plot.top() + int(std::floor(py));
        p.setPen(ToQColor(a.Color));
        p.drawLine(edge, y, edge + dir * TickLength, y);
        if (place.MarksGaveWay)
            continue;
        const QString text = QString::fromStdString(m.Text);
        const int w = fm.horizontalAdvance(text);
        const int x = a.Left ? edge - TickLength - MarkGap - w : edge + TickLength + MarkGap;
        QRect box(x, y - fm.height() / 2, w, fm.height());
        if (!FitInside(box, rect(), false) || box.bottom() >= lastTop) // cut, or overlaps its neighbour
            continue;
        p.setPen(FontColor(a.MarksFont));
        p.drawText(box, Qt::AlignVCenter | (a.Left ? Qt::AlignRight : Qt::AlignLeft), text);
        lastTop = box.top();
    }
    if (place.Title.isEmpty())
        return;
    const int titleHeight = GetTextHeight(a.TitleFont.Font);
    p.save();
    p.setFont(a.TitleFont.Font);
    p.setPen(FontColor(a.TitleFont));
    p.translate(TitleCentre(place, titleHeight), plot.top() + plot.height() / 2);
    p.rotate(-90);
    p.drawText(QRect(-plot.height() / 2, -titleHeight / 2, plot.height(), titleHeight), Qt::AlignCenter, place.Title);
    p.restore();
}

void TChart::Draw(QPainter &p)
{
    Draw(p, rect());
}

void TChart::Draw(QPainter &p, const QRect &part)
{
    const TLayout layout = Layout();
    p.fillRect(part, ToQColor(Color));
    RenderPlot(layout, part);
    p.drawImage(layout.Plot.topLeft() + FPlotImage.offset(), FPlotImage);
    // The picture goes with the paint: a chart covered or out of view kept
    // the part of its plot it painted last, as large as the window, for good.
    FPlotImage = QImage();
    p.setPen(QColor(Qt::black));
    p.drawRect(layout.Plot.adjusted(-1, -1, 0, 0));
    PaintXAxis(p, layout);
    for (const TAxisPlace &place : layout.YPlaces)
        PaintYAxis(p, layout, place);
    TipCutTexts(layout);
    if (FDrag == DragZoom) {
        p.setPen(QPen(Qt::black, ZoomFramePenWidth));
        p.setBrush(Qt::NoBrush);
        p.drawRect(FrameBetween(FDragFrom, FDragTo));
    }
}

void TChart::paintEvent(QPaintEvent *event)
{
    QPainter p(this);
    Draw(p, PaintedPart(this, event));
}

QPointF TChart::ToValue(QPointF pixel, const QRect &plot) const
{
    const double x = FView.XMin + (pixel.x() - plot.left()) * (FView.XMax - FView.XMin) / PixelSteps(plot.width());
    const double y = FView.YMax - (pixel.y() - plot.top()) * (FView.YMax - FView.YMin) / PixelSteps(plot.height());
    return {x, y};
}

void TChart::mousePressEvent(QMouseEvent *event)
{
    FDragFrom = FDragTo = event->position().toPoint();
    FDragView = FView;
    if (event->button() == Qt::LeftButton)
        FDrag = DragZoom;
    else if (event->button() == Qt::RightButton)
        FDrag = event->modifiers() & Qt::ControlModifier ? DragPanX : DragPan;
}

void TChart::mouseMoveEvent(QMouseEvent *event)
{
    FDragTo = event->position().toPoint();
    if (FDrag == DragZoom) {
        update();
        return;
    }
    if (FDrag != DragPan && FDrag != DragPanX)
        return;
    // The view follows the pointer from where the drag began.
    const QRect plot = PlotRect();
    const double dx = (FDragTo.x() - FDragFrom.x()) * (FDragView.XMax - FDragView.XMin) / PixelSteps(plot.width());
    const double dy = FDrag == DragPanX ? 0.0
                                        : (FDragTo.y() - FDragFrom.y()) * (FDragView.YMax - FDragView.YMin) /
                                              PixelSteps(plot.height());
    ZoomTo({FDragView.XMin - dx, FDragView.XMax - dx, FDragView.YMin + dy, FDragView.YMax + dy});
}

void TChart::mouseReleaseEvent(QMouseEvent *event)
{
    const TDrag drag = FDrag;
    FDrag = DragNone;
    if (drag != DragZoom || event->button() != Qt::LeftButton)
        return;
    FDragTo = event->position().toPoint();
    const QPoint moved = FDragTo - FDragFrom;
    if (std::abs(moved.x()) <= ClickSlack && std::abs(moved.y()) <= ClickSlack) {
        ZoomFull();
        return;
    }
    const QRect frame = FrameBetween(FDragFrom, FDragTo);
    const QRect plot = PlotRect();
    const QRect inside = frame.intersected(plot);
    if (inside.width() <= ClickSlack || inside.height() <= ClickSlack) {
        update();
        return;
    }
    // The frame's corner pixels become the corners of the view.
    const QPointF a = ToValue(inside.topLeft(), plot);
    const QPointF b = ToValue(inside.bottomRight(), plot);
    ZoomTo({a.x(), b.x(), b.y(), a.y()});
}

// Ctrl and the wheel zoom around the pointer: the value under it stays
// there. The plot's edges move with the widths of the marks, which change
// with the view, so mapping the pointer again at each step would zoom out
// around another value than the one zoomed in around: the steps of a run at
// one place all zoom around the values of its first step, each view counted
// from the run's first, and as many steps out as in give that view back.
// A step in counts only where it zoomed: one the range limit refuses, or
// one that leaves the view as it was where the numbers end, would make a
// step out that changes nothing.
void TChart::wheelEvent(QWheelEvent *event)
{
    if (!(event->modifiers() & Qt::ControlModifier) || event->angleDelta().y() == 0) {
        event->ignore();
        return;
    }
    if (!FWheel.Started || FWheel.At != event->position() || FWheel.Last != FView)
        StartWheelRun(event->position());
    const bool in = event->angleDelta().y() > 0;
    const TChartRange before = FView;
    const int level = FWheel.Level + (in ? 1 : -1);
    const TChartRange &b = FWheel.Base;
    const double f = std::pow(WheelZoomFactor, level);
    const double w = (b.XMax - b.XMin) * f, h = (b.YMax - b.YMin) * f;
    bool taken;
    if (level == 0 && FWheel.BaseFull) {
        ZoomFull();
        taken = true;
    } else if (level == 0) {
        taken = ZoomTo(b);
    } else {
        taken = ZoomTo({FWheel.X - FWheel.FX * w, FWheel.X + (1 - FWheel.FX) * w, FWheel.Y - FWheel.FY * h,
                        FWheel.Y + (1 - FWheel.FY) * h});
    }
    if (taken && !(in && FView == before))
        FWheel.Level = level;
    FWheel.Last = FView;
    event->accept();
}

void TChart::StartWheelRun(QPointF at)
{
    const QPointF value = ToValue(at, PlotRect());
    FWheel.Started = true;
    FWheel.At = at;
    FWheel.Base = FWheel.Last = FView;
    FWheel.BaseFull = !FZoomed;
    FWheel.X = value.x();
    FWheel.Y = value.y();
    FWheel.FX = (value.x() - FView.XMin) / (FView.XMax - FView.XMin);
    FWheel.FY = (value.y() - FView.YMin) / (FView.YMax - FView.YMin);
    FWheel.Level = 0;
}
