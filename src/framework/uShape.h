#pragma once
// A filled rectangle with an outline, drawn over its whole area: the frame of
// every instrument and the bar of the send animation.

#include "uGraphicTools.h"

#include <QWidget>

class TShape : public QWidget {
    Q_OBJECT
public:
    explicit TShape(QWidget *parent);

    TColor BrushColor() const { return FBrushColor; }
    void SetBrushColor(TColor c);
    TColor PenColor() const { return FPenColor; }
    void SetPenColor(TColor c);
    int PenWidth() const { return FPenWidth; }
    void SetPenWidth(int w);
    // No outline at all (the pen's "clear" style).
    bool PenClear() const { return FPenClear; }
    void SetPenClear(bool clear);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    TColor FBrushColor = 0xFFFFFF;
    TColor FPenColor = 0x000000;
    int FPenWidth = 1;
    bool FPenClear = false;
};
