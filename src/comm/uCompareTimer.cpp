/*
 * Runs a background thread that waits in short pauses while disabled, and while enabled polls the
 * clock and calls OnTimer each time a whole interval has passed. RunEnabled carries on the elapsed
 * time from FPausedTime, so a disable and enable continue the count, and Reset zeroes it. The
 * destructor, SetEnabled and Pause share FWaitLock and FWake, so a stop or enable change cuts a
 * wait short.
 */
#include "uCompareTimer.h"

#include "uMakeThread.h"
#include "uVirtualTickCount64.h"

#include <algorithm>
#include <chrono>

namespace {
constexpr int IdleWaitMs = 100;
constexpr int PollWaitMs = 5;
} // namespace

TCompareTimer::TCompareTimer(TTimerClock Clock) : FClock(std::move(Clock)) { MakeThread(); }

TCompareTimer::~TCompareTimer()
{
    FEnabled = false;
    {
        std::lock_guard Guard(FWaitLock);
        FStop = true;
    }
    FWake.notify_all();
    if (FThread.joinable())
        FThread.join();
}

bool TCompareTimer::MakeThread()
{
    // A thread that already runs counts as made, so only a failed start is retried.
    return FThread.joinable() || ::MakeThread(FThread, [this] { Execute(); }, "TCompareTimer");
}

bool TCompareTimer::SetEnabled(bool Value)
{
    if (Value && !MakeThread())
        return false;
    {
        std::lock_guard Guard(FWaitLock);
        FEnabled = Value;
    }
    FWake.notify_all();
    return true;
}

void TCompareTimer::SetInterval(int Ms) { FInterval = std::max(Ms, 1); }

void TCompareTimer::Reset()
{
    FPausedTime = 0;
    int64_t Tick = Now();
    FLastFire = Tick;
    FStartTick = Tick;
}

int64_t TCompareTimer::Now() const { return FClock.Now ? FClock.Now() : TickCounter.GetTickCount64(); }

void TCompareTimer::Pause(int Ms)
{
    if (FClock.Sleep) {
        FClock.Sleep(Ms);
        return;
    }
    // Wakes early when a stop is asked or the enabled state changes.
    bool WasEnabled = FEnabled;
    std::unique_lock Guard(FWaitLock);
    FWake.wait_for(Guard, std::chrono::milliseconds(Ms), [&] { return FStop || FEnabled != WasEnabled; });
}

void TCompareTimer::Execute()
{
    while (!FStop) {
        if (FEnabled)
            RunEnabled();
        else
            Pause(IdleWaitMs);
    }
}

void TCompareTimer::RunEnabled()
{
    FLastFire = Now();
    // Elapsed time resumes from where it stopped: paused at 2500 and enabled at tick 10000, the
    // start becomes 7500.
    FStartTick = FLastFire - FPausedTime;
    int64_t NowTick = FLastFire;
    while (FEnabled && !FStop) {
        NowTick = Now();
        int64_t Interval = FInterval;
        if (NowTick - FLastFire >= Interval) {
            // Advancing by whole intervals makes a late timer catch up at once.
            FLastFire += Interval;
            OnTimer(NowTick - FStartTick);
        } else {
            Pause(PollWaitMs);
        }
    }
    // Kept for the next RunEnabled.
    FPausedTime = NowTick - FStartTick;
}
