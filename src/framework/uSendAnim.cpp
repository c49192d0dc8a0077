/*
 * TAnim places a TShape bar on its owner and moves it right by a third of the bar's width on each
 * tick, then deletes itself after StepCount ticks. Post lets any thread ask for an animation by
 * posting a TSendAnimEvent to the one target stored by SetPostTarget.
 */
#include "uSendAnim.h"

#include "uShape.h"

#include <QCoreApplication>

namespace {
QPointer<QObject> &Target()
{
    // The QPointer becomes null when the target is destroyed, so Post then drops requests.
    static QPointer<QObject> target;
    return target;
}
} // namespace

TAnim::TAnim(QWidget *owner, int x, int height, int kind) : QObject(owner)
{
    FShape = new TShape(owner);
    // Example: x = 200 puts the 40-pixel bar's left edge at 120.
    FShape->setGeometry(x - BarOffset, 0, BarWidth, height);
    FShape->SetPenClear(true);
    FShape->SetBrushColor(KindColor(kind, FShape->BrushColor()));
    FShape->show();
    FShape->raise();
    FTimer.setInterval(IntervalMs);
    connect(&FTimer, &QTimer::timeout, this, &TAnim::TimerTick);
    FTimer.start();
    FTicks = 0;
    // 40 / 3 gives a step of 13, so six ticks move the bar 78 pixels.
    FStep = FShape->width() / 3;
}

TAnim::~TAnim()
{
    FTimer.stop();
    // If the owner has already freed the shape, the QPointer is null and the delete does nothing.
    delete FShape.data();
}

TColor TAnim::KindColor(int kind, TColor fallback)
{
    switch (kind) {
    case AnimSent: return 0x008000;
    case AnimNotSent: return 0x00FFFF;
    case AnimNotCompiled: return 0x0000FF;
    default: return fallback;
    }
}

void TAnim::TimerTick()
{
    // The shape is gone, so the animation ends early.
    if (!FShape) {
        FTimer.stop();
        deleteLater();
        return;
    }
    FShape->move(FShape->x() + FStep, FShape->y());
    if (++FTicks >= StepCount) {
        FTimer.stop();
        deleteLater();
    }
}

void TAnim::Post(QWidget *element, int kind)
{
    if (QObject *target = Target().data())
        QCoreApplication::postEvent(target, new TSendAnimEvent(element, kind));
}

void TAnim::SetPostTarget(QObject *target)
{
    Target() = target;
}

QObject *TAnim::PostTarget()
{
    return Target().data();
}
