#pragma once
// `TSwitch`: a painted two-state switch face of the switch bar: a raised grey
// face when released, a light-blue one when pressed, its caption centred; a
// caption too wide for the face is elided and shown whole as the tooltip.
// A quick second click counts as a click of its own, not as a double click.

#include <QImage>
#include <QString>
#include <QWidget>

class TSwitch : public QWidget {
    Q_OBJECT
public:
    enum TState : int { StatePressed = 1, StateReleased = 2 };

    explicit TSwitch(QWidget *parent);

    void SetPressed(bool value);
    bool Pressed() const { return FPressed; }
    int State() const { return FState; }
    void SetCaption(const QString &caption);
    QString Caption() const { return FCaption; }
    // The caption as the face shows it.
    QString ShownCaption() const;

    // The faces, each drawn in full at the control's size, or only the part
    // PART of it.
    void DrawReleased(QImage &bitmap) const;
    void DrawPressed(QImage &bitmap) const;
    void DrawReleased(QImage &bitmap, const QRect &part) const;
    void DrawPressed(QImage &bitmap, const QRect &part) const;

signals:
    void Clicked();

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void DrawCaption(QImage &bitmap) const;
    void UpdateTip();

    int FState = StateReleased;
    bool FPressed = false;
    bool FMouseDown = false;
    QString FCaption;
};
