#pragma once
// Readable chart ranges in test failures.

#include "uChart.h"

#include <ostream>

inline void PrintTo(const TChartRange &r, std::ostream *os)
{
    *os << "X " << r.XMin << ".." << r.XMax << ", Y " << r.YMin << ".." << r.YMax;
}
