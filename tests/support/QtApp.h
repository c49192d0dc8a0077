#pragma once
// One QApplication for a whole GUI test program, made on first use; tests of widgets
// call EnsureQApplication() before they create one.

#include <QApplication>

inline QApplication *EnsureQApplication()
{
    if (auto *app = qobject_cast<QApplication *>(QCoreApplication::instance()))
        return app;
    static int argc = 1;
    static char name[] = "pelmora-test";
    static char *argv[] = {name, nullptr};
    static QApplication app(argc, argv);
    return &app;
}

#include <QString>
#include <ostream>

// Readable QStrings in test failures.
inline void PrintTo(const QString &s, std::ostream *os)
{
    *os << '"' << s.toStdString() << '"';
}
