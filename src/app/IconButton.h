#pragma once
// A small picture button with hover and press colours: the file bar, the extras
// button and the bars of the full-window and full-screen modes.

#include <QPixmap>
#include <QWidget>

class TIconButton : public QWidget
{
    Q_OBJECT
public:
    explicit TIconButton(QWidget *parent = nullptr);

    QPixmap Picture() const { return FPicture; }
    void SetPicture(const QPixmap &p);
    QColor Alpha() const { return FAlpha; }
    void SetAlpha(const QColor &c);
    // Stored for the form's sake, never drawn.
    QString Caption;

    QColor Color() const { return FColor; }
    void SetColor(const QColor &c);
    bool Lowered() const { return FLowered; }

signals:
    void clicked();

protected:
    void paintEvent(QPaintEvent *) override;
    void resizeEvent(QResizeEvent *) override;
    void mousePressEvent(QMouseEvent *) override;
    void mouseReleaseEvent(QMouseEvent *) override;
    void enterEvent(QEnterEvent *) override;
    void leaveEvent(QEvent *) override;

private:
    void Rescale();

    QColor FColor;
    QColor FEnterColor, FPressColor;
    QColor FAlpha;
    QPixmap FPicture, FScaled;
    bool FLowered = false;
};
