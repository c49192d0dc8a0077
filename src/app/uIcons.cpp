/*
 * Paints the shell's icons on demand from a table of drawing functions keyed by name. Drawings
 * builds that table once, on first use. Each entry paints into a 96-unit square with the shared
 * pen and shape helpers. ShellIcon looks a name up, scales a painter so the 96 grid fills an image
 * of the requested size, runs the drawing and returns it as a pixmap. The helpers change the
 * painter's pen and brush without restoring them, so later shapes inherit whatever was set last.
 */
#include "uIcons.h"

#include <QHash>
#include <QPainter>
#include <QPainterPath>
#include <functional>

namespace {

// Ink outlines every shape; the other four fill or stroke the accents.
const QColor kInk(0x3b, 0x4a, 0x5a);
const QColor kBlue(0x2f, 0x7f, 0xd1);
const QColor kGreen(0x2e, 0x9e, 0x4f);
const QColor kRed(0xcc, 0x3b, 0x33);
const QColor kGold(0xe0, 0xa2, 0x1e);

using TDraw = std::function<void(QPainter &)>;

// Round caps and joins keep line ends and corners smooth. The default width 7 is in grid units, so
// it scales with the icon: at 24 px it is 1.75 px.
void Pen(QPainter &p, const QColor &c, double width = 7)
{
    p.setPen(QPen(c, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
}

// A closed polygon is filled with the current brush and outlined; an open one is a polyline and
// gets no fill.
void Poly(QPainter &p, std::initializer_list<QPointF> pts, bool closed = true)
{
    QPolygonF poly(pts);
    if (closed)
        p.drawPolygon(poly);
    else
        p.drawPolyline(poly);
}

// A sheet with its top right corner cut from (58,8) to (76,26); the open polyline draws the fold's
// inner edges. The brush is left empty for the caller.
void Page(QPainter &p)
{
    Pen(p, kInk);
    p.setBrush(Qt::white);
    Poly(p, {{22, 8}, {58, 8}, {76, 26}, {76, 88}, {22, 88}});
    p.setBrush(Qt::NoBrush);
    Poly(p, {{58, 8}, {58, 26}, {76, 26}}, false);
}

// Blue body with a clipped top right corner, a white shutter at the top and a white label at the
// bottom; shared by save and saveas.
void Floppy(QPainter &p)
{
    Pen(p, kInk);
    p.setBrush(kBlue);
    Poly(p, {{14, 14}, {72, 14}, {84, 26}, {84, 84}, {14, 84}});
    p.setBrush(Qt::white);
    p.drawRect(QRectF(30, 14, 36, 22));
    p.drawRect(QRectF(26, 54, 46, 30));
}

// Gap pushes the halves apart. With gap 0 the socket (30..48) and plug (48..66) meet at x 48. With
// gap 8 they span 22..40 and 56..74, leaving 16 units between them, and the leads shorten to
// match.
void Plug(QPainter &p, const QColor &fill, double gap)
{
    Pen(p, kInk);
    p.drawLine(QPointF(6, 48), QPointF(30 - gap, 48));
    p.drawLine(QPointF(66 + gap, 48), QPointF(90, 48));
    p.setBrush(fill);
    p.drawRect(QRectF(30 - gap, 30, 18, 36));
    p.drawRect(QRectF(48 + gap, 36, 18, 24));
}

// Four L-shaped marks. With inward false each corner point sits at 10 or 86, with arms running
// toward the centre to 34 or 62. Inward swaps the values, so the corner points sit at 34 or 62 and
// the arms reach out to the edges.
void Corners(QPainter &p, bool inward)
{
    Pen(p, kInk, 9);
    const double a = inward ? 34 : 10, b = inward ? 10 : 34;
    const double c = inward ? 62 : 86, d = inward ? 86 : 62;
    Poly(p, {{b, a}, {a, a}, {a, b}}, false);
    Poly(p, {{d, a}, {c, a}, {c, b}}, false);
    Poly(p, {{d, c}, {c, c}, {c, d}}, false);
    Poly(p, {{b, c}, {a, c}, {a, d}}, false);
}

// The point is the start of the baseline; the pixel size is in grid units, so the text scales with
// the painter.
void Letters(QPainter &p, const QString &text, int pixelSize, const QPointF &at)
{
    QFont f(QStringLiteral("DejaVu Sans"));
    f.setBold(true);
    f.setPixelSize(pixelSize);
    p.setFont(f);
    p.setPen(kInk);
    p.drawText(at, text);
}

// Built on the first call and kept for the program's life; C++ makes that first initialisation
// thread-safe.
const QHash<QString, TDraw> &Drawings()
{
    static const QHash<QString, TDraw> drawings = {
        {"new", [](QPainter &p) {
             Page(p);
             // The pen is cleared so the plus is two solid bars without outline, crossing at
             // (49,66).
             p.setPen(Qt::NoPen);
             p.setBrush(kGreen);
             p.drawRect(QRectF(44, 50, 10, 32));
             p.drawRect(QRectF(33, 61, 32, 10));
         }},
        {"open", [](QPainter &p) {
             Pen(p, kInk);
             p.setBrush(kGold);
             // Back of the folder with its tab first, then the lighter front flap drawn over it.
             Poly(p, {{8, 22}, {34, 22}, {42, 30}, {82, 30}, {82, 80}, {8, 80}});
             p.setBrush(QColor(0xf3, 0xc3, 0x5a));
             Poly(p, {{8, 80}, {22, 44}, {92, 44}, {82, 80}});
         }},
        {"save", Floppy},
        {"saveas", [](QPainter &p) {
             Floppy(p);
             // A red stroke across the lower right of the floppy.
             Pen(p, kRed, 10);
             p.drawLine(QPointF(56, 76), QPointF(88, 44));
         }},
        {"extras", [](QPainter &p) {
             Pen(p, kInk, 9);
             for (double y : {28.0, 48.0, 68.0})
                 p.drawLine(QPointF(20, y), QPointF(76, y));
         }},
        {"connect", [](QPainter &p) { Plug(p, kGreen, 0); }},
        {"disconnect", [](QPainter &p) {
             // The halves drawn apart, with a red slash through the gap.
             Plug(p, kRed, 8);
             Pen(p, kRed, 6);
             p.drawLine(QPointF(44, 22), QPointF(52, 74));
         }},
        {"reset", [](QPainter &p) {
             Pen(p, kBlue, 10);
             // Angles are in sixteenths of a degree. The arc starts at 150° and sweeps 300°
             // clockwise, leaving a 60° gap at the left. The arrowhead sits at the arc's start,
             // near (22,33).
             p.drawArc(QRectF(18, 18, 60, 60), 150 * 16, -300 * 16);
             p.setPen(Qt::NoPen);
             p.setBrush(kBlue);
             Poly(p, {{8, 32}, {36, 28}, {22, 54}});
         }},
        {"send", [](QPainter &p) {
             Pen(p, kInk);
             p.setBrush(kGreen);
             Poly(p, {{22, 14}, {80, 48}, {22, 82}});
         }},
        {"fullwindow", [](QPainter &p) {
             Pen(p, kInk);
             p.setBrush(Qt::white);
             p.drawRect(QRectF(8, 14, 80, 68));
             p.setBrush(kBlue);
             p.drawRect(QRectF(8, 14, 80, 16));
         }},
        {"fullscreen", [](QPainter &p) { Corners(p, false); }},
        {"leavefull", [](QPainter &p) { Corners(p, true); }},
        {"close", [](QPainter &p) {
             Pen(p, kRed, 12);
             p.drawLine(QPointF(22, 22), QPointF(74, 74));
             p.drawLine(QPointF(74, 22), QPointF(22, 74));
         }},
        {"delete", [](QPainter &p) {
             Pen(p, kInk);
             p.setBrush(Qt::white);
             Poly(p, {{22, 28}, {74, 28}, {68, 88}, {28, 88}});
             p.drawLine(QPointF(14, 20), QPointF(82, 20));
             p.drawLine(QPointF(38, 10), QPointF(58, 10));
             Pen(p, kRed);
             p.drawLine(QPointF(40, 42), QPointF(40, 74));
             p.drawLine(QPointF(56, 42), QPointF(56, 74));
         }},
        {"inst_ad", [](QPainter &p) {
             Pen(p, kInk);
             p.setBrush(Qt::white);
             // The arc runs from the left end over the top of an 80-unit circle centred at
             // (48,70); closeSubpath adds the straight base, giving a half-disc dial.
             QPainterPath gauge;
             gauge.moveTo(8, 70);
             gauge.arcTo(QRectF(8, 30, 80, 80), 180, -180);
             gauge.closeSubpath();
             p.drawPath(gauge);
             Pen(p, kRed, 8);
             p.drawLine(QPointF(48, 70), QPointF(70, 38));
             p.setPen(Qt::NoPen);
             p.setBrush(kInk);
             p.drawEllipse(QPointF(48, 70), 8, 8);
         }},
        {"inst_chart", [](QPainter &p) {
             Pen(p, kInk);
             // Axes as an open polyline, then the blue data line over them.
             Poly(p, {{10, 8}, {10, 86}, {90, 86}}, false);
             Pen(p, kBlue, 8);
             Poly(p, {{20, 70}, {36, 44}, {52, 58}, {70, 22}, {86, 34}}, false);
         }},
        {"inst_text", [](QPainter &p) {
             Pen(p, kInk);
             p.setBrush(Qt::white);
             p.drawRect(QRectF(6, 22, 84, 52));
             // Baseline at y 62 with 40-unit letters, so the text sits inside the box.
             Letters(p, QStringLiteral("Ab"), 40, QPointF(18, 62));
         }},
        {"inst_switch", [](QPainter &p) {
             Pen(p, kInk);
             p.setBrush(kGreen);
             // A corner radius of 20 is half the height of 40, so the ends are fully round; the
             // knob sits at the right.
             p.drawRoundedRect(QRectF(8, 28, 80, 40), 20, 20);
             p.setBrush(Qt::white);
             p.drawEllipse(QPointF(66, 48), 15, 15);
         }},
        {"inst_opt", [](QPainter &p) {
             Pen(p, kGold, 6);
             // Five short rays above and beside the disc; each pair gives the two end points of
             // one ray.
             for (auto [a, b] : {std::pair{QPointF(48, 4), QPointF(48, 12)},
                                 {QPointF(4, 48), QPointF(12, 48)}, {QPointF(84, 48), QPointF(92, 48)},
                                 {QPointF(16, 16), QPointF(21, 21)}, {QPointF(80, 16), QPointF(75, 21)}})
                 p.drawLine(a, b);
             Pen(p, kInk);
             p.setBrush(kRed);
             p.drawEllipse(QPointF(48, 52), 28, 28);
             p.setPen(Qt::NoPen);
             p.setBrush(QColor(0xf7, 0xb1, 0xab));
             p.drawEllipse(QPointF(39, 43), 8, 8);
         }},
        {"inst_ext", [](QPainter &p) {
             Pen(p, kInk);
             p.setBrush(Qt::white);
             p.drawRect(QRectF(10, 10, 76, 76));
             // A blue plus inside the white box.
             Pen(p, kBlue, 10);
             p.drawLine(QPointF(48, 28), QPointF(48, 68));
             p.drawLine(QPointF(28, 48), QPointF(68, 48));
         }},
        {"inst_bmp", [](QPainter &p) {
             Pen(p, kInk);
             p.setBrush(Qt::white);
             p.drawRect(QRectF(6, 14, 84, 68));
             p.setPen(Qt::NoPen);
             p.setBrush(kGreen);
             // Two green hills, the second lighter and overlapping the first, then a gold sun.
             Poly(p, {{12, 76}, {40, 40}, {62, 76}});
             p.setBrush(QColor(0x6f, 0xbf, 0x7f));
             Poly(p, {{46, 76}, {66, 52}, {84, 76}});
             p.setBrush(kGold);
             p.drawEllipse(QPointF(68, 32), 8, 8);
         }},
        {"channellist", [](QPainter &p) {
             // Each row sets the pen and brush again, since the dot has no outline and the line
             // needs the ink pen.
             for (double y : {22.0, 48.0, 74.0}) {
                 p.setPen(Qt::NoPen);
                 p.setBrush(kBlue);
                 p.drawEllipse(QPointF(16, y), 7, 7);
                 Pen(p, kInk);
                 p.drawLine(QPointF(34, y), QPointF(88, y));
             }
         }},
        {"background", [](QPainter &p) {
             // Two overlapping rectangles; the later one is drawn on top.
             Pen(p, kInk);
             p.setBrush(QColor(0xb9, 0xd4, 0xf0));
             p.drawRect(QRectF(22, 8, 66, 58));
             p.setBrush(QColor(0xf3, 0xc3, 0x5a));
             p.drawRect(QRectF(8, 30, 66, 58));
         }},
        {"clear", [](QPainter &p) {
             Pen(p, kInk);
             p.setBrush(QColor(0xf2, 0xa7, 0xa1));
             // Eraser body, then its white tip drawn over the lower left end; the base line keeps
             // the ink pen.
             Poly(p, {{40, 16}, {86, 54}, {62, 82}, {16, 44}});
             p.setBrush(Qt::white);
             Poly(p, {{16, 44}, {40, 64}, {30, 76}, {10, 76}});
             p.drawLine(QPointF(34, 88), QPointF(90, 88));
         }},
        {"font", [](QPainter &p) {
             // A large bold A above a blue bar.
             Letters(p, QStringLiteral("A"), 78, QPointF(20, 72));
             p.setPen(Qt::NoPen);
             p.setBrush(kBlue);
             p.drawRect(QRectF(10, 80, 76, 10));
         }},
        {"file", [](QPainter &p) {
             // A page with a red dot.
             Page(p);
             p.setPen(Qt::NoPen);
             p.setBrush(kRed);
             p.drawEllipse(QPointF(49, 60), 14, 14);
         }},
        {"serial", [](QPainter &p) {
             Pen(p, kInk);
             p.setBrush(kBlue);
             // Five pins on a pitch of 13, then four offset by 7, sit between them as on a
             // connector face.
             Poly(p, {{6, 28}, {90, 28}, {80, 70}, {16, 70}});
             p.setPen(Qt::NoPen);
             p.setBrush(Qt::white);
             for (double x : {22.0, 35.0, 48.0, 61.0, 74.0})
                 p.drawEllipse(QPointF(x, 42), 5, 5);
             for (double x : {29.0, 42.0, 55.0, 68.0})
                 p.drawEllipse(QPointF(x, 56), 5, 5);
         }},
        {"udp", [](QPainter &p) {
             Pen(p, kInk);
             // The lines come first, so the three node discs cover their ends.
             Poly(p, {{48, 24}, {20, 72}, {76, 72}});
             p.setBrush(kGreen);
             p.drawEllipse(QPointF(48, 24), 14, 14);
             p.setBrush(kBlue);
             p.drawEllipse(QPointF(20, 72), 14, 14);
             p.drawEllipse(QPointF(76, 72), 14, 14);
         }},
        {"url", [](QPainter &p) {
             Pen(p, kInk);
             p.setBrush(QColor(0xcf, 0xe3, 0xf7));
             // Globe: an outer disc, a narrow meridian ellipse and three parallels. At y 28 and 68
             // the circle's half width is about 34.6, so lines from 16 to 80 stay inside it.
             p.drawEllipse(QPointF(48, 48), 40, 40);
             Pen(p, kBlue, 6);
             p.setBrush(Qt::NoBrush);
             p.drawEllipse(QPointF(48, 48), 16, 40);
             p.drawLine(QPointF(8, 48), QPointF(88, 48));
             p.drawLine(QPointF(16, 28), QPointF(80, 28));
             p.drawLine(QPointF(16, 68), QPointF(80, 68));
         }},
        {"test", [](QPainter &p) {
             Pen(p, kInk);
             p.setBrush(kGreen);
             p.drawEllipse(QPointF(48, 48), 40, 40);
             // A white check mark on the green disc.
             Pen(p, Qt::white, 11);
             Poly(p, {{28, 50}, {42, 64}, {70, 32}}, false);
         }},
    };
    return drawings;
}

} // namespace

QPixmap ShellIcon(const char *name, int size)
{
    const auto &drawings = Drawings();
    auto it = drawings.constFind(QString::fromLatin1(name));
    // Size zero or negative also gives an empty pixmap.
    if (it == drawings.constEnd() || size <= 0)
        return QPixmap();
    // Filled transparent first so that unpainted areas stay see-through; a new QImage's contents
    // are uninitialised.
    QImage img(size, size, QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::transparent);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    // At 32 px the factor is 1/3, so grid point (48,48) lands on pixel (16,16).
    p.scale(size / 96.0, size / 96.0);
    it.value()(p);
    // Ends the painter before the image is converted, so all painting is finished.
    p.end();
    return QPixmap::fromImage(img);
}
