#pragma once
// `TFaceButton`: the push button of the instruments. Up to FaceBound pixels
// a side it is painted as the style paints a button. A larger one, which an
// instrument of up to 9000 pixels square holds, would have the style draw its
// panel into a picture of its whole size at every paint; its panel is drawn at
// most FaceBound square and stretched between its borders, so that a paint
// costs what it shows.

#include <QPushButton>

class TFaceButton : public QPushButton {
    Q_OBJECT
public:
    static constexpr int FaceBound = 512;

    explicit TFaceButton(QWidget *parent);

protected:
    void paintEvent(QPaintEvent *event) override;
};
