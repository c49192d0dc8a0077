#include "ThreadSupply.h"
#include "uCompareTimer.h"
#include "uVirtualTickCount64.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

namespace {

constexpr int64_t Wrap = int64_t{1} << 32;


} // namespace

// A clock that moves only when the timer sleeps (or a test says so), so the
// timer's arithmetic is checked without depending on wall time.
class FakeClock
{
public:
    TTimerClock Clock()
    {
        return {[this] { return FNow.load(); },
                [this](int Ms) {
                    FNow += Ms;
                    {
                        std::lock_guard Guard(FLock);
                        FAtSleep(FNow.load());
                    }
                    if (Ms >= 100) { // the idle wait: the timer has seen it is disabled
                        std::lock_guard Guard(FLock);
                        ++FIdleWaits;
                        FChanged.notify_all();
                    }
                    std::this_thread::yield();
                }};
    }
    // Runs on the timer thread after each sleep.
    void SetAtSleep(std::function<void(int64_t Now)> Action)
    {
        std::lock_guard Guard(FLock);
        FAtSleep = std::move(Action);
    }
    void Advance(int64_t Ms) { FNow += Ms; }
    int64_t Now() const { return FNow.load(); }
    int IdleWaits()
    {
        std::lock_guard Guard(FLock);
        return FIdleWaits;
    }
    bool WaitForIdleWaits(int N)
    {
        std::unique_lock Guard(FLock);
        return FChanged.wait_for(Guard, std::chrono::seconds(10), [&] { return FIdleWaits >= N; });
    }

private:
    std::atomic<int64_t> FNow{1000000};
    std::mutex FLock;
    std::condition_variable FChanged;
    int FIdleWaits = 0;
    std::function<void(int64_t)> FAtSleep = [](int64_t) {};
};

// Collects the elapsed times the handler reports; Action runs on the timer
// thread at the given call (1-based) so a test can act at an exact moment.
class Recorder
{
public:
    std::function<void(int Call)> Action = [](int) {};

    void Attach(TCompareTimer& T)
    {
        T.OnTimer = [this](int64_t Elapsed) {
            int Call;
            {
                std::lock_guard Guard(FLock);
                Call = static_cast<int>(FCalls.size()) + 1;
            }
            Action(Call); // before the call counts, so waiters see its effect
            {
                std::lock_guard Guard(FLock);
                FCalls.push_back(Elapsed);
            }
            FChanged.notify_all();
        };
    }
    bool WaitForCalls(size_t N)
    {
        std::unique_lock Guard(FLock);
        return FChanged.wait_for(Guard, std::chrono::seconds(10), [&] { return FCalls.size() >= N; });
    }
    std::vector<int64_t> Calls()
    {
        std::lock_guard Guard(FLock);
        return FCalls;
    }

private:
    std::mutex FLock;
    std::condition_variable FChanged;
    std::vector<int64_t> FCalls;
};


TEST(TickCounter, WrapsIntoSixtyFourBits)
{
    struct Case {
        const char* What;
        std::vector<uint32_t> Raw;
        std::vector<int64_t> Ticks;
    };
    const std::vector<Case> Cases = {
        {"no wrap", {0, 5, 5, 1000}, {0, 5, 5, 1000}},
        {"one wrap", {0xFFFFFFFA, 5}, {0xFFFFFFFA, Wrap + 5}},
        {"two wraps", {4000000000u, 10, 4000000000u, 3}, {4000000000, Wrap + 10, Wrap + 4000000000, 2 * Wrap + 3}},
        {"wrap to zero", {0xFFFFFFFF, 0}, {0xFFFFFFFF, Wrap}},
    };
    for (const auto& C : Cases) {
        SCOPED_TRACE(C.What);
        size_t I = 0;
        TVirtualTickcount64 Counter([&] { return C.Raw[I]; });
        for (; I < C.Raw.size(); ++I)
            EXPECT_EQ(Counter.GetTickCount64(), C.Ticks[I]);
    }
}

TEST(TickCounter, ConcurrentReadersNeverSeeAFalseWrap)
{
    // Each reading advances the raw tick by 2^28, so it wraps every 16 readings.
    constexpr uint32_t Step = 1u << 28;
    constexpr int Threads = 4, PerThread = 5000;
    std::atomic<uint32_t> Raw{0};
    TVirtualTickcount64 Counter([&] { return Raw.fetch_add(Step) + Step; });
    std::atomic<bool> Monotonic{true};
    std::vector<std::thread> Readers;
    for (int T = 0; T < Threads; ++T)
        Readers.emplace_back([&] {
            int64_t Last = 0;
            for (int I = 0; I < PerThread; ++I) {
                int64_t Tick = Counter.GetTickCount64();
                if (Tick <= Last)
                    Monotonic = false;
                Last = Tick;
            }
        });
    for (auto& R : Readers)
        R.join();
    EXPECT_TRUE(Monotonic);
    EXPECT_EQ(Counter.GetTickCount64(), int64_t{Threads * PerThread + 1} * Step);
}

TEST(TickCounter, GlobalCounterRuns)
{
    int64_t First = TickCounter.GetTickCount64();
    TickCounter.KeepAliveTimer();
    EXPECT_GE(TickCounter.GetTickCount64(), First);
}

// A timer on a fake clock whose handler records each elapsed time.
class CompareTimerTest : public ::testing::Test
{
protected:
    // Runs the timer until call StopAt disables it; Action runs first at
    // every call, on the timer thread.
    std::vector<int64_t> Run(int Interval, int StopAt, std::function<void(int)> Action = [](int) {})
    {
        Rec.Action = [this, StopAt, Action](int Call) {
            Action(Call);
            if (Call == StopAt)
                Timer.SetEnabled(false);
        };
        Rec.Attach(Timer);
        Timer.SetInterval(Interval);
        Timer.SetEnabled(true);
        EXPECT_TRUE(Rec.WaitForCalls(StopAt));
        return Rec.Calls();
    }

    FakeClock Clock;
    Recorder Rec;
    TCompareTimer Timer{Clock.Clock()};
};

TEST_F(CompareTimerTest, FiresEveryIntervalWithTheElapsedTime)
{
    EXPECT_EQ(Run(100, 10), (std::vector<int64_t>{100, 200, 300, 400, 500, 600, 700, 800, 900, 1000}));
}

TEST_F(CompareTimerTest, ElapsedTimeContinuesAfterAPause)
{
    std::atomic<int64_t> ThirdCall{-1};
    std::atomic<int> IdleAtThird{0};
    // Disabled right after the timer's check at 350 ms; a minute passes before
    // it is enabled again.
    Clock.SetAtSleep([&](int64_t Now) {
        if (ThirdCall >= 0 && Now > ThirdCall + 50 && Timer.Enabled()) {
            Timer.SetEnabled(false);
            ThirdCall = -1;
        }
    });
    std::thread Resumer([&] {
        if (!Rec.WaitForCalls(3) || !Clock.WaitForIdleWaits(IdleAtThird + 1))
            return;
        Clock.Advance(60000);
        Timer.SetEnabled(true);
    });
    auto Calls = Run(100, 5, [&](int Call) {
        if (Call == 3) {
            IdleAtThird = Clock.IdleWaits(); // no idle waits while enabled
            ThirdCall = Clock.Now();
        }
    });
    Resumer.join();
    // The hook refers to this test's locals; the timer thread outlives them.
    Clock.SetAtSleep([](int64_t) {});
    EXPECT_EQ(Calls, (std::vector<int64_t>{100, 200, 300, 450, 550}));
}

// Each call knows the time it was due at, also one the thread got to late.
TEST_F(CompareTimerTest, CatchesUpAfterASlowHandler)
{
    std::vector<int64_t> Dues; // written on the timer's thread before each call counts
    auto Calls = Run(100, 5, [&](int Call) {
        Dues.push_back(Timer.Due());
        if (Call == 1)
            Clock.Advance(350); // the handler blocks for 350 ms
    });
    // Three calls at once at 450, then back on the grid.
    EXPECT_EQ(Calls, (std::vector<int64_t>{100, 450, 450, 450, 500}));
    EXPECT_EQ(Dues, (std::vector<int64_t>{100, 200, 300, 400, 500}));
}

TEST_F(CompareTimerTest, ResetStartsTheElapsedTimeAgain)
{
    auto Calls = Run(100, 5, [&](int Call) {
        if (Call == 3)
            Timer.Reset();
    });
    EXPECT_EQ(Calls, (std::vector<int64_t>{100, 200, 300, 100, 200}));
}

TEST_F(CompareTimerTest, ZeroIntervalIsOneMillisecond)
{
    Timer.SetInterval(-5);
    EXPECT_EQ(Timer.Interval(), 1);
    // Each 5 ms poll catches up five 1 ms slots, then the timer waits again.
    EXPECT_EQ(Run(0, 6), (std::vector<int64_t>{5, 5, 5, 5, 5, 10}));
}

TEST(CompareTimer, RunsOnTheRealClockAndStopsWhenDestroyed)
{
    Recorder Rec;
    std::thread::id TimerThread;
    {
        TCompareTimer Timer;
        Rec.Action = [&](int Call) {
            if (Call == 1)
                TimerThread = std::this_thread::get_id();
        };
        Rec.Attach(Timer);
        Timer.SetInterval(10);
        Timer.SetEnabled(true);
        ASSERT_TRUE(Rec.WaitForCalls(3));
    } // joins the thread while it is enabled
    std::vector<int64_t> Calls = Rec.Calls();
    EXPECT_NE(TimerThread, std::this_thread::get_id());
    for (size_t I = 1; I < Calls.size(); ++I)
        EXPECT_GE(Calls[I], Calls[I - 1]);
    EXPECT_GE(Calls.back(), 30);
}

// A system that makes no thread leaves the timer silent; the next enabling
// once threads can be made again runs it.
TEST(CompareTimer, WithoutAThreadItStaysSilentAndAnEnablingTriesAgain)
{
    Recorder Rec;
    std::optional<TCompareTimer> Timer;
    {
        TNoNewThreads Refused;
        Timer.emplace();
        Rec.Attach(*Timer);
        Timer->SetInterval(10);
        EXPECT_FALSE(Timer->SetEnabled(true));
        EXPECT_FALSE(Timer->Enabled());
    }
    EXPECT_TRUE(Timer->SetEnabled(true));
    EXPECT_TRUE(Rec.WaitForCalls(2));
    Timer.reset();
}
