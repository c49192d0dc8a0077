#pragma once
// The shell as the program starts it, shown (offscreen), in a working folder
// of its own (the start reads the settings file there); one for the whole run
// of the GUI benchmarks, made by the first that needs it.

#include "uInit.h"
#include "uMain.h"
#include "uPMPorts.h"

#include <QCoreApplication>
#include <QDir>
#include <QTemporaryDir>

struct TBenchShell {
    TBenchShell()
    {
        QDir::setCurrent(Dir.path());
        CreateMainForm();
        TPMPort::FreeAllPorts();
        MainForm->show();
        // The second part of the start runs on the first turn of the event loop.
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
    }
    QTemporaryDir Dir;
};

inline TBenchShell &BenchShell()
{
    static TBenchShell shell;
    return shell;
}
