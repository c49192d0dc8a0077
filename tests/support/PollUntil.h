#pragma once
// The bounded poll every test waits with: a condition, a limit, a pause
// between looks; never a sleep that decides the outcome.

#include <chrono>
#include <functional>
#include <thread>

// Waits until Condition holds, at most Limit; returns whether it held. A
// costly look (a screenshot, a helper program) wants a longer Step.
inline bool PollUntil(const std::function<bool()> &Condition,
                      std::chrono::milliseconds Limit = std::chrono::seconds(10),
                      std::chrono::milliseconds Step = std::chrono::milliseconds(1))
{
    const auto End = std::chrono::steady_clock::now() + Limit;
    while (!Condition()) {
        if (std::chrono::steady_clock::now() > End)
            return false;
        std::this_thread::sleep_for(Step);
    }
    return true;
}
