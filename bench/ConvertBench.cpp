// Throughput of the number texts on the receive and send roads.
#include "uConvert.h"

#include <benchmark/benchmark.h>

#include <array>
#include <string>

namespace {

// Comma and dot decimal separators, exponents, negatives and zero, so every spelling a frame may
// carry is timed.
const std::array<std::string, 8> FrameValues = {"10", "-0,25", "3.14159", "1E+20", "123456.789", "0", "-7e-3", "42.5"};

void BM_StrToRealCheck(benchmark::State& State)
{
    size_t I = 0;
    for (auto _ : State) {
        bool Ok = false;
        // The index wraps around the table: the ninth call (I = 8) uses "10" again.
        benchmark::DoNotOptimize(StrToRealCheck(FrameValues[I++ % FrameValues.size()], Ok));
        // Ok is kept alive as well, so the check itself is not dropped.
        benchmark::DoNotOptimize(Ok);
    }
    State.SetItemsProcessed(State.iterations());
}
BENCHMARK(BM_StrToRealCheck);

void BM_StrToIntCheck(benchmark::State& State)
{
    const std::array<std::string, 4> Channels = {"1", "25", "999", "-12"};
    size_t I = 0;
    for (auto _ : State) {
        bool Ok = false;
        benchmark::DoNotOptimize(StrToIntCheck(Channels[I++ % Channels.size()], Ok));
    }
    State.SetItemsProcessed(State.iterations());
}
BENCHMARK(BM_StrToIntCheck);

void BM_FloatToStrDecSep(benchmark::State& State)
{
    double X = 0.15;
    for (auto _ : State) {
        benchmark::DoNotOptimize(FloatToStrDecSep(X));
        // Each call formats a new value: 0.15, 1.85, 3.55 and so on.
        X += 1.7;
    }
    State.SetItemsProcessed(State.iterations());
}
BENCHMARK(BM_FloatToStrDecSep);

} // namespace
