#include "uBmpFace.h"

#include "uGraphicTools.h"
#include "uPictureStore.h"

#include <QHash>
#include <QLinearGradient>
#include <QPainter>
#include <functional>

TImage::TImage(QWidget *parent) : QWidget(parent)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void TImage::SetPicture(const QImage &picture, const QString &file)
{
    FPicture = picture;
    FShown = QImage();
    FSize = picture.size();
    FFile = file;
    Ready();
    update();
}

TPictureRead TImage::Load(const std::string &name, const char *defaultName)
{
    QImage picture;
    TReason failure;
    const TPictureRead read = LoadFace(picture, name, defaultName, &failure);
    if (read == TPictureRead::Read)
        SetPicture(picture, name.empty() ? QString() : TProjectFiles::PictureFilePath(name));
    SetFailure(failure);
    return read;
}

void TImage::SetStretch(bool on)
{
    FStretch = on;
    Ready();
    update();
}

void TImage::SetProportional(bool on)
{
    FProportional = on;
    Ready();
    update();
}

void TImage::SetFailure(const TReason &why)
{
    FFailure = why;
    update();
}

void TImage::Place(const QRect &r)
{
    setGeometry(r);
    Ready();
}

void TImage::resizeEvent(QResizeEvent *)
{
    Ready();
}

QRect TImage::ShownRect() const
{
    if (FStretch)
        return rect();
    if (FProportional)
        return QRect(QPoint(0, 0), FSize.scaled(size(), Qt::KeepAspectRatio));
    return QRect(QPoint(0, 0), FSize);
}

// A picture shown at fewer pixels than it has is drawn once at that size, as
// the paint would draw it, and only that is held. A smaller size is drawn
// from what is held; only a larger one reads the file again (mostly from the
// store). Should the file be gone by then, the picture held stands in for it.
void TImage::Ready()
{
    const qreal ratio = devicePixelRatioF();
    const QSize wanted = ShownPixels();
    if (!FShown.isNull() && FShown.size() == wanted && FShown.devicePixelRatio() == ratio)
        return;
    if (FPicture.isNull() && !FFile.isEmpty() && !TPictureStore::Holds(FShown, FSize, wanted))
        ReadAgain();
    const QSize pixels = ShownPixels(); // a picture read again may have other proportions
    const bool smaller = !FFile.isEmpty() && !pixels.isEmpty() &&
                         qint64(pixels.width()) * pixels.height() < qint64(FSize.width()) * FSize.height();
    if (!smaller) {
        if (FPicture.isNull())
            FPicture = FShown;
        FShown = QImage();
        return;
    }
    QImage shown(pixels, QImage::Format_ARGB32_Premultiplied);
    shown.setDevicePixelRatio(ratio);
    shown.fill(Qt::transparent);
    QPainter p(&shown);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    p.drawImage(QRect(QPoint(0, 0), ShownRect().size()), FPicture.isNull() ? FShown : FPicture);
    p.end();
    FShown = std::move(shown);
    FPicture = QImage();
}

// A file replaced since it was read shows with its own size and proportions.
void TImage::ReadAgain()
{
    if (TPictureStore::Read(FFile, FPicture) == TPictureRead::Read)
        FSize = FPicture.size();
}

QSize TImage::ShownPixels() const
{
    return (QSizeF(ShownRect().size()) * devicePixelRatioF()).toSize();
}

void TImage::paintEvent(QPaintEvent *)
{
    if (FSize.isEmpty() && !Failed())
        return;
    if (!FShown.isNull() && FShown.devicePixelRatio() != devicePixelRatioF())
        Ready();
    QPainter p(this);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    if (!FShown.isNull())
        p.drawImage(0, 0, FShown);
    else if (FStretch || FProportional)
        p.drawImage(ShownRect(), FPicture);
    else
        p.drawImage(0, 0, FPicture);
    if (Failed())
        DrawFailedMark(p, rect());
}

namespace {

// The colours of the program's own icons.
const QColor kInk(0x3b, 0x4a, 0x5a);
const QColor kBlue(0x2f, 0x7f, 0xd1);
const QColor kGreen(0x2e, 0x9e, 0x4f);
const QColor kSteel(0x9a, 0xa6, 0xb2);

// The two shades of a surface: lit from above, as the icons are.
struct TShade {
    QColor Top, Bottom;
};
const TShade kPlain{QColor(0xfb, 0xfc, 0xfd), QColor(0xd9, 0xe0, 0xe7)};
const TShade kLit{QColor(0xf4, 0xf9, 0xff), QColor(0xcf, 0xe2, 0xf7)};
const TShade kPressed{QColor(0xc3, 0xcc, 0xd6), QColor(0xe3, 0xe8, 0xee)};

using TPaint = std::function<void(QPainter &)>;

// A rounded body filled top to bottom, outlined in ink or, highlighted, in blue.
void Body(QPainter &p, const QRectF &r, double radius, const TShade &shade, bool lit)
{
    QLinearGradient g(r.topLeft(), r.bottomLeft());
    g.setColorAt(0, shade.Top);
    g.setColorAt(1, shade.Bottom);
    const double w = lit ? 1.6 : 1.0;
    p.setPen(QPen(lit ? kBlue : kInk, w));
    p.setBrush(g);
    p.drawRoundedRect(r.adjusted(w / 2, w / 2, -w / 2, -w / 2), radius, radius);
}

void ButtonFace(QPainter &p, const TShade &shade, bool lit, bool pressed)
{
    const QRectF r(0, 0, 86, 28);
    Body(p, r, 5, shade, lit);
    // A thin light line under the top edge lifts the face; a dark one sinks it.
    p.setPen(QPen(pressed ? QColor(0x8a, 0x97, 0xa4) : QColor(255, 255, 255, 200), 1));
    p.drawLine(QPointF(5, 2.5), QPointF(81, 2.5));
}

// A lever in a rounded track: down and grey in position 0, up and green in 1.
void SwitchFace(QPainter &p, bool on)
{
    Body(p, QRectF(0, 0, 43, 76), 6, kPlain, false);
    p.setPen(QPen(kInk, 1.5));
    p.setBrush(on ? kGreen : kSteel);
    p.drawRoundedRect(QRectF(11.5, 8.5, 20, 59), 10, 10);
    QRadialGradient knob(QPointF(19, on ? 16 : 56), 12);
    knob.setColorAt(0, Qt::white);
    knob.setColorAt(1, QColor(0xd9, 0xe0, 0xe7));
    p.setBrush(knob);
    p.drawEllipse(QPointF(21.5, on ? 18.5 : 57.5), 8, 8);
}

// Laid over either switch face: a blue rim with a faint blue wash.
void SwitchMarked(QPainter &p)
{
    p.setPen(QPen(kBlue, 2.5));
    p.setBrush(QColor(0x2f, 0x7f, 0xd1, 28));
    p.drawRoundedRect(QRectF(1.25, 1.25, 40.5, 73.5), 5, 5);
}

// The travel of the default handle's centre along the default bar.
constexpr double kTravelTop = 35, kTravelBottom = 183;

// A plate with a groove along the handle's travel and a tick every tenth.
void SliderBar(QPainter &p, bool lit)
{
    Body(p, QRectF(0, 0, 60, 219), 6, lit ? kLit : kPlain, lit);
    p.setPen(QPen(kInk, 1));
    for (int k = 0; k <= 10; ++k) {
        const double y = kTravelTop + k * (kTravelBottom - kTravelTop) / 10 + 0.5;
        const double len = k % 5 == 0 ? 14 : 9;
        p.drawLine(QPointF(20 - len, y), QPointF(20, y));
        p.drawLine(QPointF(40, y), QPointF(40 + len, y));
    }
    QLinearGradient groove(QPointF(27, 0), QPointF(33, 0));
    groove.setColorAt(0, kInk);
    groove.setColorAt(1, QColor(0x5d, 0x6d, 0x7e));
    p.setBrush(groove);
    p.drawRoundedRect(QRectF(26.5, kTravelTop - 6, 7, kTravelBottom - kTravelTop + 13), 3.5, 3.5);
}

// A grip with a red index line at its centre, where the value is read.
void SliderHandle(QPainter &p, bool lit)
{
    Body(p, QRectF(0, 0, 30, 71), 4, lit ? kLit : kPlain, lit);
    p.setPen(QPen(QColor(0x3b, 0x4a, 0x5a, 150), 1));
    for (double y : {12.5, 17.5, 22.5, 48.5, 53.5, 58.5})
        p.drawLine(QPointF(7, y), QPointF(23, y));
    p.setPen(QPen(QColor(0xcc, 0x3b, 0x33), 2));
    p.drawLine(QPointF(3, 35.5), QPointF(27, 35.5));
}

QImage Painted(int w, int h, const TPaint &paint)
{
    QImage img(w, h, QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::transparent);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    paint(p);
    return img;
}

const QHash<QString, QImage> &Faces()
{
    static const QHash<QString, QImage> faces = {
        {"PMBmpButtonUp", Painted(86, 28, [](QPainter &p) { ButtonFace(p, kPlain, false, false); })},
        {"PMBmpButtonDown", Painted(86, 28, [](QPainter &p) { ButtonFace(p, kPressed, false, true); })},
        {"PMBmpButtonOver", Painted(86, 28, [](QPainter &p) { ButtonFace(p, kLit, true, false); })},
        {"PMBmpSwitchOff", Painted(43, 76, [](QPainter &p) { SwitchFace(p, false); })},
        {"PMBmpSwitchOn", Painted(43, 76, [](QPainter &p) { SwitchFace(p, true); })},
        {"PMBmpSwitchMarked", Painted(43, 76, SwitchMarked)},
        {"PMBmpSliderBar", Painted(60, 219, [](QPainter &p) { SliderBar(p, false); })},
        {"PMBmpSliderMarked", Painted(60, 219, [](QPainter &p) { SliderBar(p, true); })},
        {"PMBmpSliderHandle", Painted(30, 71, [](QPainter &p) { SliderHandle(p, false); })},
        {"PMBmpSliderHandleMarked", Painted(30, 71, [](QPainter &p) { SliderHandle(p, true); })},
    };
    return faces;
}

} // namespace

const QImage &DefaultFace(const char *name)
{
    static const QImage none;
    const auto &faces = Faces();
    const auto it = faces.constFind(QString::fromLatin1(name));
    return it == faces.constEnd() ? none : *it;
}

TPictureRead LoadFace(QImage &picture, const std::string &name, const char *defaultName, TReason *failure)
{
    if (!name.empty())
        return TProjectFiles::ReadPicture(name, picture, failure);
    picture = defaultName ? DefaultFace(defaultName) : QImage();
    if (failure)
        *failure = TReason();
    return TPictureRead::Read;
}
