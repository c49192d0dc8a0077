#pragma once
// A 64-bit millisecond tick that never wraps, built on the system's 32-bit
// tick (which wraps after about 49.7 days). Readable from any thread.

#include <cstdint>
#include <functional>
#include <mutex>

class TVirtualTickcount64
{
public:
    using TRawTick = std::function<uint32_t()>;

    // A wrap is only seen if the tick is read at least once per 2^32 ms; the
    // program's start-up arms a GUI timer with this interval that calls
    // KeepAliveTimer, so it is read even while nothing else needs it.
    static constexpr int KeepAliveInterval = 500000;

    // RawTick replaces the system's 32-bit tick, so wrap-around can be tested.
    explicit TVirtualTickcount64(TRawTick RawTick = SystemRawTick);

    int64_t GetTickCount64();
    void KeepAliveTimer() { GetTickCount64(); }

    // Milliseconds of the monotonic clock, cut to 32 bits.
    static uint32_t SystemRawTick();

private:
    std::mutex FLock;
    TRawTick FRawTick;
    uint32_t FLastTick = 0;
    int64_t FWrapOffset = 0;
};

// The program's one tick counter.
extern TVirtualTickcount64 TickCounter;
