// Double buffer throughput: entries added and read back through swaps.
#include "uBuffer.h"

#include <benchmark/benchmark.h>

#include <string>

namespace {

constexpr int Batch = 64;

template <class Buffer, class Entry>
void Drain(Buffer& B, Entry& E)
{
    if (B.StartRead())
        while (B.Read(E))
            benchmark::DoNotOptimize(E);
}

// One writer and the reader on the same thread: the cost of Add plus a share
// of one swap per Batch entries.
void BM_CharBufferAddSwap(benchmark::State& State)
{
    TCharBuffer B(1000);
    char C = 0;
    for (auto _ : State) {
        for (int I = 0; I < Batch; ++I)
            B.Add(static_cast<char>('0' + I % 10));
        Drain(B, C);
    }
    State.SetItemsProcessed(State.iterations() * Batch);
}
BENCHMARK(BM_CharBufferAddSwap);

// The send queue's set-up: frames with their channel.
void BM_SendQueueAddSwap(benchmark::State& State)
{
    TStringIntExtendBuffer B(15, 100);
    std::pair<std::string, int> E;
    const std::string Frame = "#123F3.14159;";
    for (auto _ : State) {
        for (int I = 0; I < Batch; ++I)
            B.Add(Frame, 123);
        Drain(B, E);
    }
    State.SetItemsProcessed(State.iterations() * Batch);
}
BENCHMARK(BM_SendQueueAddSwap);

// Several writers contend for the lock; thread 0 is also the one reader.
void BM_SendQueueContended(benchmark::State& State)
{
    static TStringIntExtendBuffer B(15, 0);
    std::pair<std::string, int> E;
    const std::string Frame = "#123F3.14159;";
    for (auto _ : State) {
        for (int I = 0; I < Batch; ++I)
            B.Add(Frame, 123);
        if (State.thread_index() == 0)
            Drain(B, E);
    }
    if (State.thread_index() == 0)
        Drain(B, E);
    State.SetItemsProcessed(State.iterations() * Batch);
}
BENCHMARK(BM_SendQueueContended)->Threads(1)->Threads(2)->Threads(4)->UseRealTime();

} // namespace
