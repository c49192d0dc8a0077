#pragma once
// `TAnalogDisp`: the drawn linear scale of the analog display, horizontal or
// vertical, with main and fine ticks, a needle at a position 0..1 and a slider
// knob dragged with the left mouse button. It knows no values: its owner
// (`TAnalogDispOwner`, its parent) converts between values and positions.

#include "uGraphicTools.h"

#include <QImage>
#include <QWidget>
#include <vector>

class QPainter;

// What the scale asks of the instrument it sits in.
class TAnalogDispOwner {
public:
    virtual ~TAnalogDispOwner() = default;
    virtual double PosToValue(double p) const = 0;
    virtual double ValueToPos(double v) const = 0;
    // The knob was released on the scale at position p.
    virtual void SendValue(double p) = 0;
    // The value last produced by the slider, where the knob returns to.
    virtual double LastSentValue() const = 0;
    // Shows the value the knob stands at while it is dragged.
    virtual void ShowKnobValue(double value) = 0;
};

class TAnalogDisp : public QWidget {
    Q_OBJECT
public:
    enum TMode : int { ModeIn = 0, ModeOut = 1, ModeInOut = 2 };

    explicit TAnalogDisp(QWidget *parent);

    // NaN shows at the scale start, positions outside 0..1 at the nearer end.
    void SetNeedlePos(double p);
    void SetSliderPos(double p);
    double NeedlePos() const { return FNeedlePos; }
    double SliderPos() const { return FSliderPos; }

    // Pixels of the main ticks (the last one included) and of the fine ticks
    // along the axis, counted from the left or from the top.
    std::vector<int> MainTicks() const;
    std::vector<int> FineTicks() const;
    // Pixel of the needle's and the knob's centre along the axis.
    int NeedlePixel() const { return PosPixel(FNeedlePos); }
    int KnobPixel() const { return PosPixel(FSliderPos); }

    // The whole scale, drawn at the control's size.
    void Draw(QImage &bitmap) const;
    const QImage &Bitmap() const { return FBitmap; }

    int Spacing = 4;
    int Subspacing = 5;
    double Thickness = 3.0;
    double SubThickness = 2.0;
    TColor ScaleBckGndColor = 0xFFFFFF;
    TColor ScaleColor = 0x000000;
    TColor NeedleColor = 0x0000FF;
    int Mode = ModeIn;
    bool Vertical = false;
    int ScaleStart = 0;
    int ScaleEnd = 0;
    int SlideSteps = 20;
    bool Dragging = false;

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    int PosPixel(double p) const;
    // Pointer to snapped knob position, and whether it left the control's band.
    double SnappedPos(QPointF at) const;
    bool Outside(QPointF at) const;
    void KnobBack();
    void ShowKnobValue();
    TAnalogDispOwner *Owner() const;

    // Drawn along the axis a (x when horizontal, y when vertical) across the
    // control from b1 to b2; turns the horizontal drawing by a quarter.
    void Across(QPainter &p, int a, int b1, int b2) const;
    void PaintTicks(QPainter &p) const;
    void PaintNeedle(QPainter &p, const QImage &under) const;
    void PaintKnob(QPainter &p) const;

    double FNeedlePos = 0;
    double FSliderPos = 0;
    QImage FBitmap;
};
