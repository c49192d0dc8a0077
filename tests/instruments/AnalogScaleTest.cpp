/*
 * Tests for the analog scale widget, which draws tick marks, a needle and a draggable knob for an
 * instrument. A host object stands in for the instrument: it converts between scale positions and
 * values and records what the scale sends and shows. Each test lays out a horizontal or vertical
 * scale, sets a needle or knob position or feeds it synthetic mouse events, then checks tick
 * pixels, needle pixels, the knob position and what reached the host. Mouse presses and moves only
 * change the knob; a value is sent only on a left-button release inside the scale.
 */
#include "uPMAnalogDisp.h"

#include <QApplication>
#include <QMouseEvent>
#include <gtest/gtest.h>

#include <cmath>
#include <optional>

// Stands in for the instrument: values are positions times 100.
class TAnalogScaleHost : public QWidget, public TAnalogDispOwner {
public:
    // Positions run 0 to 1 and values 0 to 100, so the host's default last value of 30 stands at
    // position 0.3.
    double PosToValue(double p) const override { return p * 100; }
    double ValueToPos(double v) const override { return v / 100; }
    void SendValue(double p) override { Sent.push_back(p); }
    // The drag tests expect the knob to return here, at position 0.3, whenever the pointer leaves
    // the scale.
    double LastSentValue() const override { return LastValue; }
    void ShowKnobValue(double value) override { Shown = value; }

    // Filled by SendValue in call order; each drag case clears it first so that only its own
    // release is counted.
    std::vector<double> Sent;
    double LastValue = 30;
    std::optional<double> Shown;
};

class AnalogScale : public ::testing::Test {
protected:
    // A horizontal scale laid out as the instrument does it.
    TAnalogDisp *NewScale(int w, int h)
    {
        // Each test deletes the scale it creates, and the shared Host outlives it.
        auto *scale = new TAnalogDisp(&Host);
        scale->setGeometry(0, 0, w, h);
        // The ticks span the middle three quarters: for width 188 this gives 23 and 164 (1316 / 8
        // truncated), a 141-pixel scale.
        scale->ScaleStart = w / 8;
        scale->ScaleEnd = 7 * w / 8;
        return scale;
    }
    static void Mouse(TAnalogDisp *scale, QEvent::Type type, QPointF at, Qt::MouseButton button = Qt::LeftButton)
    {
        // On a release no button is still held; on a move Qt reports no triggering button, while
        // the held set still carries it.
        const Qt::MouseButtons held = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::MouseButtons(button);
        QMouseEvent event(type, at, scale->mapToGlobal(at), type == QEvent::MouseMove ? Qt::NoButton : button,
                          held, Qt::NoModifier);
        QApplication::sendEvent(scale, &event);
    }
    // How many pixels of the row carry the colour.
    static int CountInRow(const QImage &image, int y, TColor c)
    {
        int n = 0;
        for (int x = 0; x < image.width(); ++x)
            n += FromQColor(image.pixelColor(x, y)) == c;
        return n;
    }

    TAnalogScaleHost Host;
};

TEST_F(AnalogScale, TicksStandWhereTheDivisionsFall)
{
    TAnalogDisp *h = NewScale(188, 40);
    // Four divisions of 141 pixels fall at 23 + 35.25 k, truncated: 58.25 gives 58 and 128.75
    // gives 128.
    EXPECT_EQ(h->MainTicks(), (std::vector<int>{23, 58, 93, 128, 164}));
    const std::vector<int> fine = h->FineTicks();
    // Four divisions of five fine steps give 20 steps of 7.05 pixels; the 4 × (5 − 1) steps that
    // don't fall on a main tick are the 16 fine ticks.
    ASSERT_EQ(fine.size(), 16u);
    EXPECT_EQ(std::vector<int>(fine.begin(), fine.begin() + 4), (std::vector<int>{30, 37, 44, 51}));

    TAnalogDisp *v = NewScale(40, 200);
    v->Vertical = true;
    v->ScaleStart = 25;
    v->ScaleEnd = 175;
    // A vertical scale of 150 pixels puts its ticks every 37.5 pixels, truncated from 62.5 and
    // 137.5.
    EXPECT_EQ(v->MainTicks(), (std::vector<int>{25, 62, 100, 137, 175}));

    // No divisions: only the end tick; one fine division: no fine tick.
    h->Spacing = 0;
    EXPECT_EQ(h->MainTicks(), std::vector<int>{164});
    h->Spacing = 4;
    h->Subspacing = 1;
    EXPECT_TRUE(h->FineTicks().empty());

    // The drawn ticks are where the table says, in the scale colour.
    h->Subspacing = 5;
    QImage image;
    h->Mode = TAnalogDisp::ModeOut;
    h->SetSliderPos(1);
    h->Draw(image);
    for (int x : {23, 58, 93, 128, 30, 51})
        EXPECT_EQ(FromQColor(image.pixelColor(x, 20)), 0x000000u) << x;
    // x = 61 lies between the main tick at 58 and the next fine tick near 65, so it shows the
    // white background.
    EXPECT_EQ(FromQColor(image.pixelColor(61, 20)), 0xFFFFFFu);
}

TEST_F(AnalogScale, NeedleStandsAtItsClampedPosition)
{
    struct TCase {
        bool vertical;
        double pos;
        int pixel;
    };
    const TCase cases[] = {
        {false, 0.25, 58}, {false, std::nan(""), 23}, {false, 1.7, 164}, {false, -0.3, 23}, {false, 0.5, 93},
        {true, 0.25, 137}, {true, 0, 175},            {true, 2, 25},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(std::to_string(c.pos) + (c.vertical ? " vertical" : ""));
        TAnalogDisp *scale = c.vertical ? NewScale(40, 200) : NewScale(188, 40);
        if (c.vertical) {
            scale->Vertical = true;
            scale->ScaleStart = 25;
            scale->ScaleEnd = 175;
        }
        scale->SetNeedlePos(c.pos);
        EXPECT_GE(scale->NeedlePos(), 0);
        EXPECT_LE(scale->NeedlePos(), 1);
        EXPECT_EQ(scale->NeedlePixel(), c.pixel);
        delete scale;
    }
}

// The needle is 2n + 1 pixels wide, n = ([Thickness] + 2) div 2; its middle
// stripe is the needle colour blended over what lies under it.
TEST_F(AnalogScale, NeedleWidthFollowsTheTickThickness)
{
    // Thickness 1, 3 and 6 give n = 1, 2 and 4, so widths of 3, 5 and 9 pixels.
    const std::pair<double, int> cases[] = {{1, 3}, {3, 5}, {6, 9}};
    for (const auto &[thickness, width] : cases) {
        TAnalogDisp *scale = NewScale(188, 40);
        scale->Thickness = thickness;
        scale->SetNeedlePos(0.62);
        QImage image;
        scale->Draw(image);
        // Row 1 lies above the ticks, so only the needle's pure-blue pixels are counted there.
        EXPECT_EQ(CountInRow(image, 1, 0x0000FF), width) << thickness;
        // At row 20 the middle stripe is blue blended over the white background at 0.4, not pure
        // blue.
        EXPECT_EQ(FromQColor(image.pixelColor(scale->NeedlePixel(), 20)), BlendColor(0x0000FF, 0xFFFFFF, 0.4));
        delete scale;
    }
}

TEST_F(AnalogScale, DraggingTheKnobSendsOnlyOnAnInsideRelease)
{
    struct TCase {
        const char *name;
        int mode, steps;
        Qt::MouseButton button;
        double pressX, moveY, releaseX, releaseY;
        double knob;
        std::vector<double> sent;
    };
    // The scale runs from x = 23 to 164; 53.7 % of it lies at x = 98.717.
    const TCase cases[] = {
        {"release at 53.7 %", 1, 20, Qt::LeftButton, 40, 20, 98.717, 20, 0.55, {0.55}},
        {"release beyond the end", 2, 20, Qt::LeftButton, 40, 20, 300, 39, 1, {1}},
        {"left above the scale", 1, 20, Qt::LeftButton, 40, -1, 98.717, -1, 0.3, {}},
        {"released below the scale", 2, 20, Qt::LeftButton, 40, 20, 98.717, 41, 0.3, {}},
        {"no steps", 1, 0, Qt::LeftButton, 40, 20, 98.717, 20, 0, {0}},
        {"right button", 1, 20, Qt::RightButton, 40, 20, 98.717, 20, 0, {}},
        {"input mode", 0, 20, Qt::LeftButton, 40, 20, 98.717, 20, 0, {}},
    };
    // Each case presses at x = 40, moves to the release x at moveY, then releases; y = −1 and y =
    // 41 lie outside the 40-pixel height.
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.name);
        Host.Sent.clear();
        Host.Shown.reset();
        TAnalogDisp *scale = NewScale(188, 40);
        scale->Mode = c.mode;
        scale->SlideSteps = c.steps;
        Mouse(scale, QEvent::MouseButtonPress, QPointF(c.pressX, 20), c.button);
        Mouse(scale, QEvent::MouseMove, QPointF(c.releaseX, c.moveY), c.button);
        // (98.717 − 23) / 141 = 0.537; with 20 steps of 0.05 it snaps to 0.55.
        Mouse(scale, QEvent::MouseButtonRelease, QPointF(c.releaseX, c.releaseY), c.button);
        EXPECT_FALSE(scale->Dragging);
        EXPECT_DOUBLE_EQ(scale->SliderPos(), c.knob);
        ASSERT_EQ(Host.Sent.size(), c.sent.size());
        if (!c.sent.empty()) {
            EXPECT_DOUBLE_EQ(Host.Sent[0], c.sent[0]);
        }
        // Only a left-button drag in a non-input mode shows a knob value, and the shown value is
        // PosToValue of the final knob position.
        const bool shows = c.mode != 0 && c.button == Qt::LeftButton;
        EXPECT_EQ(Host.Shown.has_value(), shows);
        if (shows) {
            EXPECT_DOUBLE_EQ(*Host.Shown, c.knob * 100);
        }
        delete scale;
    }
}

TEST_F(AnalogScale, PressMovesTheKnobAtOnce)
{
    TAnalogDisp *scale = NewScale(188, 40);
    scale->Mode = TAnalogDisp::ModeInOut;
    scale->Vertical = true;
    scale->setGeometry(0, 0, 40, 200);
    scale->ScaleStart = 25;
    scale->ScaleEnd = 175;
    // 40 pixels up from the bottom tick of a 150-pixel scale: 0.2667, snapped to 0.25.
    Mouse(scale, QEvent::MouseButtonPress, QPointF(20, 135));
    // A press starts the drag and moves the knob at once, but it doesn't send anything.
    EXPECT_TRUE(scale->Dragging);
    EXPECT_DOUBLE_EQ(scale->SliderPos(), 0.25);
    EXPECT_EQ(scale->KnobPixel(), 137);
    EXPECT_TRUE(Host.Sent.empty());
    // Beside a vertical scale counts as outside: back to the last sent value.
    Mouse(scale, QEvent::MouseMove, QPointF(-3, 60));
    // Moving to x = −3 takes the pointer off the scale, so the knob returns to the host's last
    // sent value of 0.3 (30 / 100).
    EXPECT_DOUBLE_EQ(scale->SliderPos(), 0.3);
}

// A scale without length (0 or 1 pixel: start and end tick on one pixel) puts
// a press on its start at 0/0; the knob goes to the start, and no NaN reaches
// an int conversion on the way (the sanitizer build reports one).
TEST_F(AnalogScale, APressOnAScaleWithoutLengthStaysANumber)
{
    const struct {
        int size;
        bool vertical;
        double at, knob;
    } cases[] = {
        {1, false, 0, 0},   {1, false, 1, 1},  {0, false, 0, 0},  {1, true, 0, 0},
        {4, false, 0, 0},   {4, false, 3, 1},  {4, false, 1.5, 0.5}, {7, true, 6, 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::to_string(c.size) + (c.vertical ? " high at " : " wide at ") + std::to_string(c.at));
        Host.Sent.clear();
        // Width 1 and width 0 give ScaleStart = ScaleEnd = 0. Width 4 gives 0 to 3, so a press at
        // 1.5 gives 0.5.
        TAnalogDisp *scale = NewScale(c.size, 40);
        scale->Mode = TAnalogDisp::ModeOut;
        if (c.vertical) {
            scale->Vertical = true;
            scale->setGeometry(0, 0, 40, c.size);
            scale->ScaleStart = c.size / 8;
            // Height 7 gives a scale from 0 to 6. Since a vertical scale counts from its bottom
            // end, a press at y = 6 gives position 0.
            scale->ScaleEnd = 7 * c.size / 8;
        }
        const QPointF at = c.vertical ? QPointF(20, c.at) : QPointF(c.at, 20);
        Mouse(scale, QEvent::MouseButtonPress, at);
        EXPECT_DOUBLE_EQ(scale->SliderPos(), c.knob);
        Mouse(scale, QEvent::MouseButtonRelease, at);
        // The press and release at the same point send exactly one value, equal to the knob
        // position set by the press.
        ASSERT_EQ(Host.Sent.size(), 1u);
        EXPECT_DOUBLE_EQ(Host.Sent[0], c.knob);
        delete scale;
    }
}
