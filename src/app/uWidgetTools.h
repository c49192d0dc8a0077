#pragma once
// Small widget rules shared by the shell.

#include <QObject>

// True when O is Ancestor or lies anywhere below it, also across window borders (a
// drop-down list belongs to its combo box).
inline bool IsWithin(const QObject *o, const QObject *ancestor)
{
    for (; o; o = o->parent())
        if (o == ancestor)
            return true;
    return false;
}

class QColor;
class QMouseEvent;
class QWidget;

// A click ends with a left-button release inside the clicked area; E came to Receiver,
// which is Area or lies within it (a row's label passes its clicks to the row).
bool IsClick(const QMouseEvent *e, const QWidget *receiver, const QWidget *area = nullptr);

// Keeps a child's distances to the chosen edges of its parent while the parent is
// resized, as a form designer's anchors do. Call it while parent and child have their
// designed geometry.
void Anchor(QWidget *child, Qt::Edges edges);

// Lets the event loop work off what is pending without taking user input, for waits
// that must not let a second command start (loading, saving, connecting).
void ProcessPendingWithoutInput();

// A widget's own background in one colour, as a panel's colour property gives it.
void FillBackground(QWidget *w, const QColor &c);
