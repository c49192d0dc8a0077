/*
 * Registers the six memory-function definitions and implements each function's memory. NewInstance
 * builds an instance through the definition's factory, which sets the handler to the class's own
 * StoreVal, and then copies the name and argument limits onto it. Instances join MemFunctionList
 * when constructed and leave it when destroyed, so ResetAll reaches only live ones. At evaluation
 * a handler pops the arguments from UPNStack, updates the instance's memory and pushes one result.
 */
#include "uMemFunctions.h"

#include <algorithm>
#include <cmath>
#include <numeric>

#include "UInterpreter.h"
#include "uOperators.h"

std::vector<TMemFunctionDefins*> MemFunctionDefs;
std::vector<TMemFunction*> MemFunctionList;

TMemFunction::TMemFunction()
{
    Handler = &TMemFunction::Handle;
    MemFunctionList.push_back(this);
}

TMemFunction::~TMemFunction()
{
    // Formulas free their tokens last first, so the instance is usually near
    // the end of the list.
    const auto Found = std::find(MemFunctionList.rbegin(), MemFunctionList.rend(), this);
    // std::next(Found).base() is the forward iterator to the element Found points at.
    if (Found != MemFunctionList.rend())
        MemFunctionList.erase(std::next(Found).base());
}

void TMemFunction::Handle(TFunctionDefins* Object, int32_t ArgCount)
{
    static_cast<TMemFunction*>(Object)->StoreVal(ArgCount);
}

void TMemFunction::ResetAll()
{
    for (TMemFunction* Instance : MemFunctionList)
        Instance->Reset();
}

TMemFunctionDefins::TMemFunctionDefins(const std::string& Name, int32_t ArgCount, TFactory Factory)
    : TFunctionDefins(Name, nullptr, ArgCount)
    , Factory(Factory)
{
}

std::unique_ptr<TMemFunction> TMemFunctionDefins::NewInstance() const
{
    std::unique_ptr<TMemFunction> Instance = Factory();
    Instance->Name = Name;
    Instance->Variadic = Variadic;
    Instance->ArgCount = ArgCount;
    Instance->MaxArgs = MaxArgs;
    return Instance;
}

namespace {

// The handler calls the class's own StoreVal directly, sparing the
// evaluation a virtual call.
template <class T> void StoreValOf(TFunctionDefins* Object, int32_t ArgCount)
{
    // The qualified call binds to T's StoreVal at compile time.
    static_cast<T*>(Object)->T::StoreVal(ArgCount);
}

template <class T> std::unique_ptr<TMemFunction> Make()
{
    auto Instance = std::make_unique<T>();
    Instance->Handler = &StoreValOf<T>;
    return Instance;
}

} // namespace

void InitMemFunctions()
{
    static TMemFunctionDefins Definitions[] = {
        {"last", 1, Make<TMemFctLast>},
        {"z", 1, Make<TMemFctZ>},
        {"seqmin", 1, Make<TMemFctSeqMin>},
        {"seqmax", 1, Make<TMemFctSeqMax>},
        {"count", 0, Make<TMemFctCount>},
        {"floatavg", 2, Make<TMemFctFloatAvg>},
    };
    // The definitions are static, so the stored pointers stay valid. Clearing first keeps a second
    // call from listing them twice.
    MemFunctionDefs.clear();
    for (TMemFunctionDefins& Definition : Definitions)
        MemFunctionDefs.push_back(&Definition);
}

// Pushes the value from the previous evaluation and keeps the current one: inputs 5, 7 give 0, 5.
void TMemFctLast::StoreVal(int32_t)
{
    const double X = UPNStack.Pop();
    UPNStack.Push(Stored);
    Stored = X;
}

void TMemFctLast::Reset() { Stored = 0.0; }

void TMemFctSeqMin::StoreVal(int32_t)
{
    const double X = UPNStack.Pop();
    // Starting at infinity lets the first value win. A NaN never compares less, so it is never
    // stored.
    if (X < Stored)
        Stored = X;
    UPNStack.Push(Stored);
}

void TMemFctSeqMin::Reset() { Stored = std::numeric_limits<double>::infinity(); }

void TMemFctSeqMax::StoreVal(int32_t)
{
    const double X = UPNStack.Pop();
    if (X > Stored)
        Stored = X;
    UPNStack.Push(Stored);
}

void TMemFctSeqMax::Reset() { Stored = -std::numeric_limits<double>::infinity(); }

void TMemFctCount::StoreVal(int32_t)
{
    Stored += 1.0;
    UPNStack.Push(Stored);
}

void TMemFctCount::Reset() { Stored = 0.0; }

void TMemFctFloatAvg::StoreVal(int32_t)
{
    // N was pushed last, so it pops first. An N at or below 0 yields 0 and leaves the memory
    // alone, and a length differing from the last one restarts the window.
    const int64_t N = TruncToInt64(UPNStack.Pop());
    const double X = UPNStack.Pop();
    if (N <= 0) {
        UPNStack.Push(0.0);
        return;
    }
    const int32_t NewLength = static_cast<int32_t>(std::min<int64_t>(N, MaxWindow));
    if (NewLength == Length)
        Advance(X);
    else
        Restart(NewLength, X);
    UPNStack.Push(Mean);
}

void TMemFctFloatAvg::Restart(int32_t NewLength, double X)
{
    Length = NewLength;
    Ring.assign(static_cast<size_t>(Length), 0.0);
    Ring[0] = X;
    // For N 4 and X 8 the ring becomes 8,0,0,0 with mean 2 and next position 1. With length 1 the
    // position wraps to 0.
    Mean = X / Length;
    Position = 1 % Length;
}

void TMemFctFloatAvg::Advance(double X)
{
    const double Leaving = Ring[Position];
    Ring[Position] = X;
    if (std::isfinite(Leaving)) {
        // Continuing with X 4 at position 1, the leaving 0 is replaced and the mean becomes 2 + (4
        // - 0) / 4 = 3.
        Mean += (X - Leaving) / Length;
    } else {
        // Subtracting a NaN or an infinity would spoil the mean for good; sum
        // afresh once it has left the window.
        Mean = std::accumulate(Ring.begin(), Ring.end(), 0.0) / Length;
    }
    if (++Position == Length)
        Position = 0;
}

void TMemFctFloatAvg::Reset()
{
    // Length and Position stay, so the next value with the same length advances over zeros instead
    // of restarting.
    std::fill(Ring.begin(), Ring.end(), 0.0);
    Mean = 0.0;
}
