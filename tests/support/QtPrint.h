/*
 * Overloads of the PrintTo hook gtest uses to print values: a QString in quotes, a QFont as its
 * description string, a QPoint as (x, y).
 */
#pragma once
// Readable Qt values in test failures.

#include <QFont>
#include <QPoint>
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

inline void PrintTo(const QPoint &p, std::ostream *os)
{
    *os << '(' << p.x() << ", " << p.y() << ')';
}
