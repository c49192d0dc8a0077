// Frames through the hub when many instruments read the same channel: the
// receive road from frame to stored instrument value, formulas included.
#include "UCalculate.h"
#include "UFunctions.h"
#include "UInterpreter.h"
#include "UOperatorTable.h"
#include "uMemFunctions.h"
#include "uTerminal.h"

#include <benchmark/benchmark.h>
#include <memory>
#include <vector>

namespace {

// An input-mode instrument that only stores its formula text, so CompileElements has something to
// compile.
class TBenchInstrument : public TPMElementCore {
public:
    explicit TBenchInstrument(const std::string &source)
    {
        IOMode = IOModeInput;
        StoreSource(source);
    }
};

void BM_FramesToHundredInstruments(benchmark::State &state)
{
    InitOperators();
    InitFunctions();
    InitMemFunctions();
    CreateDynaFunctionList();
    // Terminal points at the local hub only for this run and is reset to nullptr at the end,
    // before the hub goes out of scope.
    TTerminal hub;
    Terminal = &hub;
    // owned keeps the instruments alive; elements is the plain pointer list that CompileElements
    // takes.
    std::vector<std::unique_ptr<TBenchInstrument>> owned;
    std::vector<TPMElementCore *> elements;
    // Odd i gets "#1*2+1" and even i gets "#1", so all 100 instruments read channel 1 and each
    // frame reaches every one of them.
    for (int i = 0; i < 100; ++i) {
        owned.push_back(std::make_unique<TBenchInstrument>(i % 2 ? "#1*2+1" : "#1"));
        elements.push_back(owned.back().get());
    }
    CompileElements(elements, hub);
    for (auto _ : state)
        benchmark::DoNotOptimize(hub.ParseMessage("#1F10;", nullptr, true));
    state.SetItemsProcessed(state.iterations());
    // kIsRate divides the iteration count by the elapsed time, which gives frames per second.
    state.counters["frames/s"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
    Terminal = nullptr;
}
BENCHMARK(BM_FramesToHundredInstruments);

} // namespace
