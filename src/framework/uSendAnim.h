#pragma once
// The short on-screen answer to a send: a coloured bar that slides right along
// the top of the sending control in six steps of 25 ms and disappears.

#include "uGraphicTools.h"
#include "uShape.h"

#include <QEvent>
#include <QObject>
#include <QPointer>
#include <QTimer>

class QWidget;

// Outcome of a send.
enum TSendAnimKind : int {
    AnimSent = 1,        // connected, and a connected port admits the channel
    AnimNotSent = 2,     // not connected, or no connected port admits the channel
    AnimNotCompiled = 3, // the instrument has no valid output channel
};

// Posted to the run sheet by threads that may not touch widgets.
class TSendAnimEvent : public QEvent {
public:
    static constexpr QEvent::Type EventType = QEvent::Type(QEvent::User + 0x65);
    TSendAnimEvent(QWidget *element, int kind) : QEvent(EventType), Element(element), Kind(kind) {}
    QPointer<QWidget> Element;
    int Kind;
};

class TAnim : public QObject {
    Q_OBJECT
public:
    static constexpr int StepCount = 6;
    static constexpr int IntervalMs = 25;
    static constexpr int BarWidth = 40;
    static constexpr int BarOffset = 80;

    // Plays on owner; callers pass the owner's width as x and 6 as height.
    // The animation is a child of owner, so freeing the control ends it.
    TAnim(QWidget *owner, int x, int height, int kind);
    ~TAnim() override;

    // Asks the GUI thread to play an animation on element; any thread.
    static void Post(QWidget *element, int kind);
    // The object that receives posted requests (the run sheet).
    static void SetPostTarget(QObject *target);
    static QObject *PostTarget();

    static TColor KindColor(int kind, TColor fallback);

    TShape *Shape() const { return FShape; }
    int Ticks() const { return FTicks; }
    int Step() const { return FStep; }

private slots:
    void TimerTick();

private:
    QPointer<TShape> FShape;
    QTimer FTimer;
    int FTicks = 0;
    int FStep = 0;
};
