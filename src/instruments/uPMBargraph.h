#pragma once
// `TBargraph`: the painted bar of equal segments inside the bar graph, lit up
// to a position between 0 and 1, each group optionally with a soft halo, and
// dragged with the left mouse button. It knows no values: its owner converts
// them to positions and hears of a finished drag through OnRelease.

#include "uGraphicTools.h"

#include <QImage>
#include <QWidget>
#include <atomic>
#include <functional>

class TBargraph : public QWidget {
    Q_OBJECT
public:
    enum TMode : int { ModeIn = 0, ModeOut = 1, ModeInOut = 2 };

    explicit TBargraph(QWidget *parent);

    // Stores a new filled fraction; NaN shows an empty bar, the rest is clamped to 0..1.
    void SetPosition(double p);
    // Draws the whole bar into Bitmap at the control's size.
    void Paint();
    // Number of lit segments for a position: rounded half to even.
    static int LitCount(double position, int stepQty);

    double Position = 0.5;
    // Read on receive threads, which drop arriving numbers in output mode.
    std::atomic<int> Mode{ModeInOut};
    bool Vertical = true;
    int ClearanceX = 5;
    int ClearanceY = 5;
    int StepClearance = 2;
    int SegmentSize = 0;
    int StepQty = 10;
    TColor ScaleBckGndColor = 0xFFFFFF;
    TColor LightColor = 0x0000FF;
    TColor DarkColor = 0x000000;
    bool EffectA = true;
    bool EffectB = false;
    int ScaleStart = 0;
    int ScaleEnd = 0;
    TColor EndColorStrong = 0;
    TColor EndColorWeak = 0;
    QImage Bitmap;
    bool Dragging = false;

    // The owner's stored value as a position: where a drag that leaves the bar returns to.
    std::function<double()> StoredPosition;
    // A drag released on the bar, with the position it ended on.
    std::function<void(double)> OnRelease;

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    void UpdateScale();
    // The pointer as a position snapped to a segment boundary; outside tells
    // whether it left the bar across its axis.
    double PointerPosition(const QPoint &pos, bool &outside);
    void ReturnToStored();
    void DrawGroup(int &p, int &extra, int count, TColor color, bool effect);
};

