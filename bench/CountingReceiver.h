#pragma once
// A receiver on a hub channel that counts the frames it is handed, so a
// sender knows how far the receiving side got.

#include "uCommHooks.h"

#include <atomic>

class TCountingReceiver : public TCalcElement {
public:
    void Calculate() override { Count.fetch_add(1, std::memory_order_release); }
    void CalculateStr() override {}
    std::atomic<long> Count{0};
};
