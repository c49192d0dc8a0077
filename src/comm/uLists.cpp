/*
 * TIntList grows by one entry per Add; TRealList grows its array in steps of Step entries, and
 * Trim cuts it back to the count.
 */
#include "uLists.h"

#include <algorithm>

TIntList::TIntList(int N) : FItems(std::max(N, 0), 0) {}

void TIntList::Add(int32_t V) { FItems.push_back(V); }

void TIntList::Clear() { FItems.clear(); }

TRealList::TRealList(int Step) : FStep(std::max(Step, 1)) {}

void TRealList::Add(double X)
{
    // With Step 100, the 101st Add finds size 100 <= count 100 and resizes to 200.
    if (static_cast<int>(FItems.size()) <= FCount)
        FItems.resize(FCount + FStep);
    FItems[FCount++] = X;
}

void TRealList::Trim()
{
    FItems.resize(FCount);
    FItems.shrink_to_fit();
}
