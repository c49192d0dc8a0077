#pragma once
// A panel with a grey outer and a white inner frame, painted through its own
// bitmap; the property editor's back bar.

#include <QPixmap>
#include <QWidget>

#include "uGraphicTools.h"

class TFramePanel : public QWidget {
    Q_OBJECT
public:
    static constexpr TColor OuterColor = 0xB3ADAB;

    explicit TFramePanel(QWidget *parent);

    TColor Color() const { return FColor; }
    void SetColor(TColor c);
    const QPixmap &Bitmap() const { return FBitmap; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QPixmap FBitmap;
    TColor FColor = 0xF0F0F0;
};
