#pragma once
// The shell's own icons (file bar, ribbons, bars of the window modes), painted on a
// 96 x 96 grid in one pen width and five colours so that they look alike at any size.

#include <QPixmap>

// The icon Name at Size x Size pixels; an empty pixmap for an unknown name.
QPixmap ShellIcon(const char *name, int size);
