#include "uVirtualTickCount64.h"

#include <chrono>

TVirtualTickcount64 TickCounter;

TVirtualTickcount64::TVirtualTickcount64(TRawTick RawTick) : FRawTick(std::move(RawTick)) {}

int64_t TVirtualTickcount64::GetTickCount64()
{
    // The raw tick is taken under the lock too: a reading taken before another
    // thread's later one would otherwise look like a wrap.
    std::lock_guard Guard(FLock);
    uint32_t Raw = FRawTick();
    if (Raw < FLastTick)
        FWrapOffset += int64_t{1} << 32;
    FLastTick = Raw;
    return FWrapOffset + Raw;
}

uint32_t TVirtualTickcount64::SystemRawTick()
{
    auto Now = std::chrono::steady_clock::now().time_since_epoch();
    return static_cast<uint32_t>(std::chrono::duration_cast<std::chrono::milliseconds>(Now).count());
}
