#pragma once
// Small helpers for tests that run the whole shell: waiting on the event loop
// and a temporary working folder, where every start reads and every close
// writes the settings file.

#include <QDir>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTest>
#include <functional>

// Lets the event loop run until Condition holds or a generous bound has passed.
inline bool WaitFor(const std::function<bool()> &condition, int boundMs = 5000)
{
    QElapsedTimer t;
    t.start();
    while (!condition()) {
        if (t.elapsed() > boundMs)
            return false;
        QTest::qWait(5);
    }
    return true;
}

struct TWorkFolder
{
    TWorkFolder() : previous(QDir::currentPath()) { QDir::setCurrent(dir.path()); }
    ~TWorkFolder() { QDir::setCurrent(previous); }
    QString File(const char *name) const { return dir.filePath(QString::fromLatin1(name)); }
    QTemporaryDir dir;
    QString previous;
};
