#pragma once
// A thread that calls a handler every Interval ms of the 64-bit tick with the
// time elapsed while enabled. It catches up after a slow handler (no drift)
// and continues its elapsed time across disable and enable. A thread the
// system will not make leaves the timer silent instead of ending the program;
// each enabling tries again.

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <thread>

// What the timer measures and waits with. Left empty, Now is TickCounter and
// Sleep a wait that a stop or enable request cuts short; tests pass a clock
// they advance themselves.
struct TTimerClock {
    std::function<int64_t()> Now;
    std::function<void(int Ms)> Sleep;
};

class TCompareTimer
{
public:
    using TTimerEvent = std::function<void(int64_t Elapsed)>;

    // The thread runs from here on, idle until enabled, when the system makes it.
    explicit TCompareTimer(TTimerClock Clock = {});
    // Disables, asks the thread to stop and joins it.
    ~TCompareTimer();
    TCompareTimer(const TCompareTimer&) = delete;
    TCompareTimer& operator=(const TCompareTimer&) = delete;

    // Runs on the timer's thread; set it while the timer is disabled.
    TTimerEvent OnTimer = EmptyTimer;
    static void EmptyTimer(int64_t) {}

    // False when enabling found no thread and the system made none: the
    // handler is not called until an enabling succeeds.
    bool SetEnabled(bool Value);
    bool Enabled() const { return FEnabled.load(); }
    // At least 1 ms: an interval of 0 would keep the thread firing in a loop.
    void SetInterval(int Ms);
    int Interval() const { return FInterval.load(); }
    // Elapsed time starts again from 0; the next call is one interval later.
    void Reset();
    // The time of the timer's clock, in ms, however it was enabled or reset.
    int64_t Now() const;
    // While enabled, the elapsed time now: what a call made at once would get.
    int64_t Elapsed() const { return Now() - FStartTick; }
    // Within a call: the elapsed time it is due at, a whole number of
    // intervals on from where the timer was enabled or reset, however late
    // the thread got to it.
    int64_t Due() const { return FLastFire - FStartTick; }

private:
    bool MakeThread();
    void Execute();
    void RunEnabled();
    void Pause(int Ms);

    TTimerClock FClock;
    std::atomic<bool> FEnabled{false};
    std::atomic<bool> FStop{false};
    std::atomic<int> FInterval{1000};
    // Reset writes these from another thread while the timer runs.
    std::atomic<int64_t> FStartTick{0};
    std::atomic<int64_t> FLastFire{0};
    std::atomic<int64_t> FPausedTime{0};
    std::mutex FWaitLock;
    std::condition_variable FWake;
    std::thread FThread; // last: starts once everything above exists
};
