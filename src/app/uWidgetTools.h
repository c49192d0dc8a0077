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
class QWidget;

// Keeps a child's distances to the chosen edges of its parent while the parent is
// resized, as a form designer's anchors do. Call it while parent and child have their
// designed geometry.
void Anchor(QWidget *child, Qt::Edges edges);

// Lets the event loop work off what is pending without taking user input, for waits
// that must not let a second command start (loading, saving, connecting).
void ProcessPendingWithoutInput();

// A widget's own background in one colour, as a panel's colour property gives it.
void FillBackground(QWidget *w, const QColor &c);
