#pragma once
// Readable QStrings in test failures.

#include <QFont>
#include <QString>
#include <ostream>

inline void PrintTo(const QString &s, std::ostream *os)
{
    *os << '"' << s.toStdString() << '"';
}

inline void PrintTo(const QFont &f, std::ostream *os)
{
    *os << f.toString().toStdString();
}
