// Formula evaluation: typical instrument formulas compiled once and
// evaluated over the hub's channels, beside the same formulas in muparser
// (a general expression library) in the same run.
#include "UFunctions.h"
#include "UInterpreter.h"
#include "ULexer.h"
#include "UOperatorTable.h"
#include "UParser.h"
#include "uLists.h"
#include "uMemFunctions.h"
#include "uTerminal.h"

#include <benchmark/benchmark.h>

#ifdef PELMORA_HAVE_MUPARSER
#include <muParser.h>
#endif

#include <string>
#include <vector>

namespace {

struct TBenchFormula {
    const char* Ours;
    const char* Theirs;
};

// The same formulas in both notations.
const TBenchFormula Formulas[] = {
    {"#1", "c1"},
    {"#1*2+#2", "c1*2+c2"},
    {"sin(#1)*100", "sin(c1)*100"},
    {"if(#1>5;#2;#3)", "c1>5 ? c2 : c3"},
    {"floatavg(#1;10)", "floatavg(c1,10)"},
};

// Channel 1 runs through 0..15 so conditions take both ways.
void NextValue(TTerminal& Hub, int64_t I) { Hub.Kanal[1].Value = static_cast<double>(I & 15); }

class TBenchHub {
public:
    TBenchHub()
    {
        Terminal = &Hub;
        Hub.Kanal[2].Value = 2.5;
        Hub.Kanal[3].Value = -1;
    }
    ~TBenchHub() { Terminal = nullptr; }
    TTerminal Hub;
};

void BM_Pelmora(benchmark::State& State, const TBenchFormula& Formula)
{
    InitOperators();
    InitFunctions();
    InitMemFunctions();
    TInterpreter::InitStack();
    TBenchHub Bench;
    TTokenList Tokens;
    TIntList Channels;
    TUPNList Code;
    if (!CompileFormula(Formula.Ours, Tokens, Channels, Code)) {
        State.SkipWithError(CompileError.c_str());
        return;
    }
    int64_t I = 0;
    for (auto _ : State) {
        NextValue(Bench.Hub, ++I);
        benchmark::DoNotOptimize(EvaluateFormula(Code, 0.0));
    }
    State.SetItemsProcessed(State.iterations());
}

#ifdef PELMORA_HAVE_MUPARSER

// The same moving average as "floatavg", with its own state per parser.
struct TMovingAverage {
    std::vector<double> Ring;
    size_t Position = 0;
    double Mean = 0;
};

double MovingAverage(void* Data, double X, double N)
{
    auto& Avg = *static_cast<TMovingAverage*>(Data);
    const size_t Length = static_cast<size_t>(N);
    if (Avg.Ring.size() != Length) {
        Avg.Ring.assign(Length, 0.0);
        Avg.Position = 0;
        Avg.Mean = 0;
    }
    Avg.Mean += (X - Avg.Ring[Avg.Position]) / static_cast<double>(Length);
    Avg.Ring[Avg.Position] = X;
    if (++Avg.Position == Length)
        Avg.Position = 0;
    return Avg.Mean;
}

void BM_MuParser(benchmark::State& State, const TBenchFormula& Formula)
{
    TBenchHub Bench;
    TMovingAverage Avg;
    mu::Parser Parser;
    for (int Channel : {1, 2, 3}) {
        const std::string N = std::to_string(Channel);
        Parser.DefineVar("c" + N, &Bench.Hub.Kanal[static_cast<size_t>(Channel)].Value);
    }
    Parser.DefineFunUserData("floatavg", MovingAverage, &Avg, false);
    Parser.SetExpr(Formula.Theirs);
    int64_t I = 0;
    for (auto _ : State) {
        NextValue(Bench.Hub, ++I);
        benchmark::DoNotOptimize(Parser.Eval());
    }
    State.SetItemsProcessed(State.iterations());
}

#endif

// Each formula in both engines one after the other, so that a change in the
// machine's load affects both alike.
const bool Registered = [] {
    for (const TBenchFormula& Formula : Formulas) {
        const std::string Name = std::string("/") + Formula.Ours;
        benchmark::RegisterBenchmark(("BM_Formula_Pelmora" + Name).c_str(), BM_Pelmora, Formula);
#ifdef PELMORA_HAVE_MUPARSER
        benchmark::RegisterBenchmark(("BM_Formula_MuParser" + Name).c_str(), BM_MuParser, Formula);
#endif
    }
    return true;
}();

} // namespace
