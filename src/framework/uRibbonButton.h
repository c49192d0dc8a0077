#pragma once
// The ribbon's button: a gradient face with a picture and a caption, three colour
// states, a focus frame and keyboard use. The property editor uses it as well.

#include <QPixmap>
#include <QWidget>

class TRibbonButton : public QWidget
{
    Q_OBJECT
public:
    explicit TRibbonButton(QWidget *parent = nullptr);

    // The three face states; public so that views and tests can tell them apart.
    struct TFace
    {
        QColor top, bottom, frame;
        bool operator==(const TFace &) const = default;
    };
    static TFace NormalFace();
    static TFace HoverFace();
    static TFace PressedFace();
    static QColor FocusFrame();

    TFace Face() const { return FFace; }
    bool Pressed() const { return FPressed; }
    bool Hover() const { return FHover; }
    bool KeyPressed() const { return FKeyPressed; }

    QPixmap Picture() const { return FPicture; }
    void SetPicture(const QPixmap &p);
    QColor Alpha() const { return FAlpha; }
    void SetAlpha(const QColor &c);
    QString Caption() const { return FCaption; }
    void SetCaption(const QString &c);

    int TextLeft = 30, TextTop = 30, PicLeft = 1, PicTop = 1;
    bool AlignHorz = true, TextCentreAligned = false;

    // Takes the focus, then reports the click.
    void Click();

signals:
    void clicked();

protected:
    void paintEvent(QPaintEvent *) override;
    void mousePressEvent(QMouseEvent *) override;
    void mouseReleaseEvent(QMouseEvent *) override;
    void enterEvent(QEnterEvent *) override;
    void leaveEvent(QEvent *) override;
    void keyPressEvent(QKeyEvent *) override;
    void keyReleaseEvent(QKeyEvent *) override;
    void focusInEvent(QFocusEvent *) override;
    void focusOutEvent(QFocusEvent *) override;

private:
    void SetFace(const TFace &f);
    void PaintFace(QPainter &p) const;

    TFace FFace;
    QColor FAlpha;
    QPixmap FPicture;
    QString FCaption;
    bool FPressed = false, FHover = false, FKeyPressed = false;
};
