// An instrument may grow to 9000 x 9000 pixels. Of such an instrument a
// paint draws the part it shows and keeps nothing of its whole size, and a
// face drawn in parts shows what it shows drawn whole.

#include "HeapInUse.h"
#include "InstrumentScan.h"
#include "uChart.h"
#include "uFaceButton.h"
#include "uPMAnalogDisp.h"
#include "uPMBargraph.h"
#include "uPMMultiLED.h"
#include "uSwitch.h"

#include <QProxyStyle>
#include <QStyleOption>
#include <QStyleFactory>
#include <cmath>
#include <cstddef>
#include <memory>

namespace {

constexpr int Largest = 9000;
const QRect Seen(20, 30, 400, 300);
constexpr std::ptrdiff_t MiB = std::ptrdiff_t(1) << 20;

// A style that remembers the largest button panel it was asked to draw.
class TPanelSpy : public QProxyStyle {
public:
    TPanelSpy() : QProxyStyle(QStyleFactory::create(QStringLiteral("Fusion"))) {}
    mutable QSize LargestPanel;

    void drawControl(ControlElement element, const QStyleOption *option, QPainter *painter,
                     const QWidget *widget) const override
    {
        if (element == CE_PushButton || element == CE_PushButtonBevel)
            Note(option->rect.size());
        QProxyStyle::drawControl(element, option, painter, widget);
    }
    void drawPrimitive(PrimitiveElement element, const QStyleOption *option, QPainter *painter,
                       const QWidget *widget) const override
    {
        if (element == PE_PanelButtonCommand)
            Note(option->rect.size());
        QProxyStyle::drawPrimitive(element, option, painter, widget);
    }

private:
    void Note(QSize size) const { LargestPanel = LargestPanel.expandedTo(size); }
};

// The part Part of W, rendered into a picture of W's size.
QImage Rendered(QWidget *w, const QRect &part)
{
    QImage image(w->size(), QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    w->render(&image, part.topLeft(), QRegion(part));
    return image;
}

// Pictures of W painted part by part in tiles of uneven sizes, each tile's
// pixels equal to those of W painted whole.
void ExpectTilesLikeWhole(QWidget *w, const std::string &what)
{
    const QImage whole = Rendered(w, w->rect());
    for (const QSize tile : {QSize(37, 23), QSize(101, 7), QSize(7, 61)})
        for (int y = 0; y < w->height(); y += tile.height())
            for (int x = 0; x < w->width(); x += tile.width()) {
                const QRect part = QRect(QPoint(x, y), tile) & w->rect();
                const QImage painted = Rendered(w, part);
                ASSERT_EQ(painted.copy(part), whole.copy(part))
                    << what << ": the part at " << x << ", " << y << " of " << tile.width() << " x " << tile.height();
            }
}

} // namespace

using LargeInstrument = InstrumentScan;

// Every class that takes a size, at the largest, shown in a view of a few
// hundred pixels as a sheet shows it: made, sized and painted, it holds a
// few MiB, not the 309 MiB of a picture of its whole size; and it has no
// button panel drawn larger than a face button's bound, which the style
// draws into a picture of the panel's size.
TEST_F(LargeInstrument, APaintOfAPartHoldsAndDrawsNoPictureOfTheWhole)
{
    TPanelSpy spy;
    int sized = 0;
    for (const std::string &name : TPMElement::ClassNames()) {
        SCOPED_TRACE(name);
        const auto before = std::ptrdiff_t(HeapInUse());
        QWidget view;
        view.resize(Seen.size());
        TPMElement *e = TPMElement::CreateByClassName(name);
        ASSERT_NE(e, nullptr);
        e->setParent(&view);
        int side = Largest;
        e->SetSizeX(side);
        e->SetSizeY(side);
        if (e->size() != QSize(Largest, Largest))
            continue; // sized by its picture
        ++sized;
        e->move(-Seen.topLeft());
        for (QWidget *w : e->findChildren<QWidget *>())
            w->setStyle(&spy);
        spy.LargestPanel = QSize();
        view.show();
        Rendered(&view, view.rect());
        EXPECT_LT(std::ptrdiff_t(HeapInUse()) - before, 16 * MiB);
        EXPECT_LE(spy.LargestPanel.width(), TFaceButton::FaceBound);
        EXPECT_LE(spy.LargestPanel.height(), TFaceButton::FaceBound);
    }
    EXPECT_GE(sized, 15) << "the scan did not reach the classes it should";
}

// Large instruments pasted onto one another in a window of 1500 x 900, each
// shown and painted as it comes, as the run page shows them: what is covered
// holds no picture, so ten charts hold about what one does, as ten numeric
// displays of that size do. Before, each chart kept the picture of the part
// of its plot it painted last, about 4 MiB in that window.
TEST_F(LargeInstrument, InstrumentsPastedOntoOneAnotherHoldNoPictureOfWhatIsCovered)
{
    for (const char *name : {"TPMXYChart", "TPMTimeChart", "TPMNumericDisp"}) {
        SCOPED_TRACE(name);
        QWidget window;
        window.resize(1500, 900);
        window.show();
        std::ptrdiff_t held[2] = {0, 0}; // by one, by ten
        std::vector<std::unique_ptr<TPMElement>> pile;
        const auto before = std::ptrdiff_t(HeapInUse());
        for (int i = 1; i <= 10; ++i) {
            pile.emplace_back(TPMElement::CreateByClassName(name));
            TPMElement *e = pile.back().get();
            e->setParent(&window);
            int side = Largest;
            e->SetSizeX(side);
            e->SetSizeY(side);
            e->move(5 * i, 5 * i);
            e->show();
            Rendered(&window, window.rect());
            if (i == 1 || i == 10)
                held[i / 10] = std::ptrdiff_t(HeapInUse()) - before;
        }
        // The XY chart's queue of points takes 0.2 MiB; a picture of a part
        // of the window would take 5 MiB.
        EXPECT_LT(held[1] - held[0], 9 * MiB / 4) << "nine more hold a quarter of a MiB each at most";
    }
}

// The faces drawn by parts, with the details that reach across a part: the
// bar's light effects, read back from its pixels, and the needle whose middle
// takes the colour of the scale under it.
TEST_F(LargeInstrument, AFacePaintedInPartsIsTheFacePaintedWhole)
{
    for (const bool vertical : {true, false}) {
        TBargraph bar(nullptr);
        bar.resize(150, 90);
        bar.Vertical = vertical;
        bar.StepQty = 7;
        bar.EffectA = bar.EffectB = true;
        bar.SetPosition(0.6);
        ExpectTilesLikeWhole(&bar, vertical ? "vertical bar" : "horizontal bar");

        TAnalogDisp scale(nullptr);
        scale.resize(vertical ? 40 : 170, vertical ? 170 : 40);
        scale.Vertical = vertical;
        scale.Mode = TAnalogDisp::ModeInOut;
        scale.ScaleStart = 5;
        scale.ScaleEnd = (vertical ? scale.height() : scale.width()) - 5;
        scale.SetNeedlePos(0.5);
        scale.SetSliderPos(0.25);
        ExpectTilesLikeWhole(&scale, vertical ? "vertical scale" : "horizontal scale");
    }

    TLEDBar leds(nullptr);
    leds.resize(130, 20);
    leds.SetValue(0x55);
    ExpectTilesLikeWhole(&leds, "LED row");

    TSwitch face(nullptr);
    face.resize(120, 40);
    face.SetCaption(QStringLiteral("Pumpe"));
    ExpectTilesLikeWhole(&face, "switch released");
    face.SetPressed(true);
    ExpectTilesLikeWhole(&face, "switch pressed");

    TChart chart(nullptr);
    chart.resize(260, 180);
    chart.SetExtent(0, 100);
    for (const int width : {1, 3}) {
        TChartSeries &s = chart.Series[std::size_t(width / 2)];
        s.LineWidth = width;
        s.Color = width == 1 ? 0x0000FF : 0x00A000;
        for (int i = 0; i <= 400; ++i)
            s.Add(i * 0.25, 0.5 + 0.45 * std::sin(i * 0.07 * width));
    }
    ExpectTilesLikeWhole(&chart, "chart");
}

// A button beyond the bound has its panel drawn at the bound and stretched:
// its face is the style's at the edges and inside, and its caption is centred.
TEST_F(LargeInstrument, ALargeButtonLooksLikeAButtonOfTheBound)
{
    TFaceButton bound(nullptr), large(nullptr);
    bound.resize(TFaceButton::FaceBound, 60);
    large.resize(Largest, 60);
    const QImage expected = Rendered(&bound, bound.rect());
    const int b = TFaceButton::FaceBound;
    const QImage left = Rendered(&large, QRect(0, 0, b / 2, 60)).copy(0, 0, b / 2, 60);
    const QImage right = Rendered(&large, QRect(Largest - b / 2, 0, b / 2, 60)).copy(Largest - b / 2, 0, b / 2, 60);
    EXPECT_EQ(left, expected.copy(0, 0, b / 2, 60));
    EXPECT_EQ(right, expected.copy(b - b / 2, 0, b / 2, 60));
}
