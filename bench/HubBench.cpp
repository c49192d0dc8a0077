// How fast the receive road runs on one thread: frames applied at the channel
// hub, and bytes cut into frames by the frame assembler.

#include "uFrameAssembler.h"
#include "uTerminal.h"

#include <benchmark/benchmark.h>

#include <string>

namespace {

// Stores what the formula would compute from the channel, as a gauge does.
class TStoringElement : public TCalcElement {
public:
    explicit TStoringElement(const TKanal& Source) : Source(Source) {}
    void Calculate() override { Value = Source.Value; }
    void CalculateStr() override {}
    double Value = 0;

private:
    const TKanal& Source;
};

void ApplyFrames(benchmark::State& State, bool WithReceiver)
{
    TTerminal Hub;
    TStoringElement Gauge(Hub.Kanal[1]);
    if (WithReceiver)
        Hub.AddReceiver(1, &Gauge);
    for (auto _ : State)
        benchmark::DoNotOptimize(Hub.ParseMessage("#1F10;", nullptr, true));
    benchmark::DoNotOptimize(Gauge.Value);
    State.SetItemsProcessed(State.iterations());
    State.SetLabel("frames");
}

void BM_ParseMessageNoReceiver(benchmark::State& State) { ApplyFrames(State, false); }
void BM_ParseMessageOneReceiver(benchmark::State& State) { ApplyFrames(State, true); }

// A serial stream of typical traffic: numbers, a text, a silent frame, noise.
void BM_FrameAssembler(benchmark::State& State)
{
    std::string Stream;
    while (Stream.size() < 64 * 1024)
        Stream += "#1F10;#12F3,25;\r\n#25STest text;/#3F1;xx#999F-1.5e3;";
    TFrameAssembler Assembler;
    std::size_t Frames = 0;
    for (auto _ : State)
        for (const char C : Stream)
            Frames += Assembler.Push(C);
    benchmark::DoNotOptimize(Frames);
    State.SetBytesProcessed(static_cast<int64_t>(State.iterations() * Stream.size()));
}

} // namespace

BENCHMARK(BM_ParseMessageNoReceiver);
BENCHMARK(BM_ParseMessageOneReceiver);
BENCHMARK(BM_FrameAssembler);
