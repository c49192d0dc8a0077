/*
 * Implements the built-in formula functions and the tables the lexer reads. InitFunctions fills
 * FunctionTable in a fixed order from static definitions, and DynaFunctionList holds the
 * look-up-table functions added between compiles. Every handler works on the shared UPNStack: it
 * pops its arguments last first and pushes one result, so the argument count is settled before the
 * handler runs. Side effects go through two replaceable hooks, a sheet selector for "sheet" and a
 * clock for the date functions. Each hook falls back to a built-in default when given nullptr.
 */
#include "UFunctions.h"

#include <algorithm>
#include <cmath>
#include <ctime>
#include <limits>

#include "UInterpreter.h"
#include "uConvert.h"
#include "uHooks.h"
#include "uOperators.h"

std::array<TFunctionDefins*, FunctionSlots> FunctionTable{};
std::vector<TDynaFunctionDefins*> DynaFunctionList;

TFunctionDefins::TFunctionDefins(
    const std::string& Name, TFunctionHandler Handler, int32_t ArgCount, bool Variadic, int32_t MaxArgs)
    : Handler(Handler)
    , Name(Name)
    , Variadic(Variadic)
    , ArgCount(ArgCount)
    , MaxArgs(MaxArgs)
{
}

// Fixed-arity functions need the exact count. Variadic ones need at least ArgCount and, unless
// MaxArgs is 0, at most MaxArgs. For example, "if" (2, variadic, 3) accepts 2 and 3 arguments and
// rejects 1 and 4.
bool TFunctionDefins::AcceptsArgCount(int32_t Count) const
{
    if (!Variadic)
        return Count == ArgCount;
    return Count >= ArgCount && (MaxArgs == 0 || Count <= MaxArgs);
}

// The definition starts with an empty name, and NameAt never matches an empty name, so no formula
// can call it until Name is filled in.
TDynaFunctionDefins::TDynaFunctionDefins(std::function<double(double)> Evaluate)
    : TFunctionDefins("", &TDynaFunctionDefins::Execute, 1, false, 1)
    , Evaluate(std::move(Evaluate))
{
}

// The handler gets the definition itself as Object, and the cast recovers the table's Evaluate.
// The count goes unused because the definition declares exactly one argument. A missing Evaluate
// yields NaN.
void TDynaFunctionDefins::Execute(TFunctionDefins* Object, int32_t)
{
    const double X = UPNStack.Pop();
    const auto& Evaluate = static_cast<TDynaFunctionDefins*>(Object)->Evaluate;
    UPNStack.Push(Evaluate ? Evaluate(X) : std::numeric_limits<double>::quiet_NaN());
}

// Both this and ClearDynaFunctions only empty the list. The list does not own its entries, so
// nothing is freed.
void CreateDynaFunctionList() { DynaFunctionList.clear(); }
void AddDynaFunction(TDynaFunctionDefins* Definition) { DynaFunctionList.push_back(Definition); }
void ClearDynaFunctions() { DynaFunctionList.clear(); }

namespace {

const double NaN = std::numeric_limits<double>::quiet_NaN();
constexpr double Pi = 3.141592653589793;

// The default selector: one sheet that is always shown, so "sheet" never asks for a change.
class TSingleSheet : public TSheetSelector {
public:
    int32_t SheetCount() const override { return 1; }
    int32_t ShownSheet() const override { return 1; }
    void RequestShowSheet(int32_t) override { }
};

class TSystemClock : public TFormulaClock {
public:
    // localtime_r fills Local from the epoch seconds. tm counts years from 1900 and months from 0,
    // hence the corrections before packing.
    TLocalDateTime Now() const override
    {
        const std::time_t Seconds = std::time(nullptr);
        std::tm Local{};
        localtime_r(&Seconds, &Local);
        return {
            Local.tm_year + 1900, Local.tm_mon + 1, Local.tm_mday, Local.tm_hour, Local.tm_min, Local.tm_sec};
    }
};

TSingleSheet DefaultSheets;
TSystemClock DefaultClock;
TSheetSelector* Sheets = &DefaultSheets;
const TFormulaClock* Clock = &DefaultClock;

using TUnary = double (*)(double);

// Most built-ins map one argument to one result.
template <TUnary F> void Unary(TFunctionDefins*, int32_t) { UPNStack.Push(F(UPNStack.Pop())); }

// Constants reuse the unary function shape with a dummy argument. Nothing is popped, which matches
// their argument count of 0.
template <TUnary F> void PushConstant(TFunctionDefins*, int32_t) { UPNStack.Push(F(0.0)); }

// min and max start from the last argument and let every earlier one that
// is smaller (larger) replace it.
template <bool Smaller> void Extreme(TFunctionDefins*, int32_t ArgCount)
{
    double Result = UPNStack.Pop();
    // Pops the remaining ArgCount - 1 values. For max(3, 7, 5): Result starts at 5, popping 7
    // replaces it, and popping 3 does not, giving 7. The comparison is strict, so an equal value
    // never replaces.
    for (int32_t I = 1; I < ArgCount; ++I) {
        const double X = UPNStack.Pop();
        if (Smaller ? X < Result : X > Result)
            Result = X;
    }
    UPNStack.Push(Result);
}

// A number out of range, such as 0 or more than SheetCount, leaves the view alone and returns the
// shown sheet. A valid number is requested only when it differs and is returned at once, before
// the GUI has switched.
void Sheet(TFunctionDefins*, int32_t)
{
    const int64_t N = TruncToInt64(UPNStack.Pop());
    const int32_t Shown = Sheets->ShownSheet();
    if (N < 1 || N > Sheets->SheetCount()) {
        UPNStack.Push(Shown);
        return;
    }
    if (N != Shown)
        Sheets->RequestShowSheet(static_cast<int32_t>(N));
    UPNStack.Push(static_cast<double>(N));
}

// Arguments come off last first: Else (when there are three), then Then, then Condition. With two
// arguments Else is 0. Only a condition above TruthThreshold picks Then, so a NaN condition picks
// Else.
void If(TFunctionDefins*, int32_t ArgCount)
{
    const double Else = ArgCount == 3 ? UPNStack.Pop() : 0.0;
    const double Then = UPNStack.Pop();
    const double Condition = UPNStack.Pop();
    UPNStack.Push(Condition > TruthThreshold ? Then : Else);
}

// Inputs outside the domain give NaN without calling the library. For example, sqrt(-4) and ln(0)
// both give NaN.
double ArcSin(double X) { return X >= -1.0 && X <= 1.0 ? std::asin(X) : NaN; }
double ArcCos(double X) { return X >= -1.0 && X <= 1.0 ? std::acos(X) : NaN; }
double Deg(double X) { return X * 180.0 * 0.3183098861837907; }
double Rad(double X) { return X * Pi * 0.005555555555555556; }
double Sqrt(double X) { return X >= 0.0 ? std::sqrt(X) : NaN; }
double Log(double X) { return X > 0.0 ? std::log(X) * 0.4342944819032518 : NaN; }
double Ln(double X) { return X > 0.0 ? std::log(X) : NaN; }
// A NaN is not below TruthThreshold, so not(NaN) gives 0.
double Not(double X) { return X < TruthThreshold ? 1.0 : 0.0; }

// The first pop is the second argument. So nroot(3, 8) is 8^(1/3) = 2, and a negative radicand
// gives NaN whatever N is.
void NRoot(TFunctionDefins*, int32_t)
{
    const double X = UPNStack.Pop();
    const double N = UPNStack.Pop();
    UPNStack.Push(X >= 0.0 ? std::pow(X, 1.0 / N) : NaN);
}

// Packs the date as digits YYYYMMDD and the time as HHMMSS; for example, 13:05:09 becomes 130509.
double DateNumber(const TLocalDateTime& T) { return T.Year * 10000.0 + T.Month * 100.0 + T.Day; }
double TimeNumber(const TLocalDateTime& T) { return T.Hour * 10000.0 + T.Minute * 100.0 + T.Second; }

// Now is read once so date and time come from the same moment. The date is shifted six digits left
// and the time added, and fourteen digits stay exact in a double.
void DateTime(TFunctionDefins*, int32_t)
{
    const TLocalDateTime Now = Clock->Now();
    UPNStack.Push(DateNumber(Now) * 1000000.0 + TimeNumber(Now));
}
void Date(TFunctionDefins*, int32_t) { UPNStack.Push(DateNumber(Clock->Now())); }
void Time(TFunctionDefins*, int32_t) { UPNStack.Push(TimeNumber(Clock->Now())); }

// Every argument is discarded and 0 is pushed. The arguments were still evaluated before this
// runs, so any side effect they have still happens.
void Null(TFunctionDefins*, int32_t ArgCount)
{
    for (int32_t I = 0; I < ArgCount; ++I)
        UPNStack.Pop();
    UPNStack.Push(0.0);
}

// AnsValue is whatever the caller stored before this evaluation, as EvaluateFormula does.
void Ans(TFunctionDefins*, int32_t) { UPNStack.Push(AnsValue); }

// From 2^52 on every double is whole already, and NaN or an infinity has no
// whole part to round to: those pass unchanged instead of overflowing the
// 64-bit rounding.
double RoundWhole(double X)
{
    if (!(std::fabs(X) < 4503599627370496.0))
        return X;
    return static_cast<double>(RoundHalfUp(X));
}

// round(x) rounds to a whole number, while round(x, d) scales by 10^d first. For round(3.14159,
// 2): Factor is 100, RoundWhole(314.159) is 314, and the result is 3.14. A negative d rounds to
// tens, hundreds and so on.
void Round(TFunctionDefins*, int32_t ArgCount)
{
    if (ArgCount == 1) {
        UPNStack.Push(RoundWhole(UPNStack.Pop()));
        return;
    }
    const double Digits = std::nearbyint(UPNStack.Pop()); // ties to even
    const double X = UPNStack.Pop();
    const double Factor = IntegralPower(10.0, TruncToInt64(Digits));
    UPNStack.Push(RoundWhole(X * Factor) / Factor);
}

// bitnot(x, bits) clamps bits to 1..32, so the shift stays well below 64, and only the low bits of
// the complement are kept. For example, bitnot(5, 4) is ~0101 & 1111 = 1010 = 10.
void BitNot(TFunctionDefins*, int32_t)
{
    const int64_t Bits = std::clamp<int64_t>(TruncToInt64(UPNStack.Pop()), 1, 32);
    const int64_t X = TruncToInt64(UPNStack.Pop());
    const uint64_t Mask = (uint64_t{1} << Bits) - 1;
    UPNStack.Push(static_cast<double>(~static_cast<uint64_t>(X) & Mask));
}

// The low bits of the truncated value, read as the given integer type.
template <class T> double LowBits(double X)
{
    // Truncates, then keeps only the width of T. For example, int8(200) gives -56 and uint8(-1)
    // gives 255.
    return static_cast<double>(static_cast<T>(static_cast<uint64_t>(TruncToInt64(X))));
}

double Pi0(double) { return Pi; }
double Eule0(double) { return 2.718281828459045; }
double Sin(double X) { return std::sin(X); }
double Cos(double X) { return std::cos(X); }
double Tan(double X) { return std::tan(X); }
double ArcTan(double X) { return std::atan(X); }
double Abs(double X) { return std::fabs(X); }

} // namespace

// Definitions is static, so the pointers stored in the table stay valid after return. Each call
// refills the table from slot 0.
void InitFunctions()
{
    // Table order decides which name the lexer matches first ("datetime"
    // before "date").
    static TFunctionDefins Definitions[] = {
        {"min", Extreme<true>, 1, true, 0},
        {"max", Extreme<false>, 1, true, 0},
        {"pi", PushConstant<Pi0>, 0},
        {"sheet", Sheet, 1},
        {"if", If, 2, true, 3},
        {"sin", Unary<Sin>, 1},
        {"cos", Unary<Cos>, 1},
        {"tan", Unary<Tan>, 1},
        {"arcsin", Unary<ArcSin>, 1},
        {"arccos", Unary<ArcCos>, 1},
        {"arctan", Unary<ArcTan>, 1},
        {"deg", Unary<Deg>, 1},
        {"rad", Unary<Rad>, 1},
        {"sqrt", Unary<Sqrt>, 1},
        {"nroot", NRoot, 2},
        {"eule", PushConstant<Eule0>, 0},
        {"log", Unary<Log>, 1},
        {"ln", Unary<Ln>, 1},
        {"abs", Unary<Abs>, 1},
        {"datetime", DateTime, 0},
        {"date", Date, 0},
        {"time", Time, 0},
        {"null", Null, 1, true, 0},
        {"ans", Ans, 0},
        {"round", Round, 1, true, 2},
        {"not", Unary<Not>, 1},
        {"bitnot", BitNot, 2},
        {"int8", Unary<LowBits<int8_t>>, 1},
        {"int16", Unary<LowBits<int16_t>>, 1},
        {"int32", Unary<LowBits<int32_t>>, 1},
        {"uint8", Unary<LowBits<uint8_t>>, 1},
        {"uint16", Unary<LowBits<uint16_t>>, 1},
        {"uint32", Unary<LowBits<uint32_t>>, 1},
    };
    // Clearing first leaves nullptr after the last definition, which is where the lexer's scan
    // stops.
    FunctionTable.fill(nullptr);
    size_t Slot = 0;
    for (TFunctionDefins& Definition : Definitions)
        FunctionTable[Slot++] = &Definition;
}

// The pointer is stored, not copied, so the installed selector must outlive every formula that
// uses it.
void SetSheetSelector(TSheetSelector* Selector) { Sheets = Selector ? Selector : &DefaultSheets; }

namespace {
// The clock's default is the real one; the sheets' default knows of one sheet only.
const THookCheck SheetsInstalled("SetSheetSelector", [] { return Sheets != &DefaultSheets; });
} // namespace

// As with the selector, only the pointer is kept, so the clock must stay alive while formulas run.
void SetFormulaClock(const TFormulaClock* NewClock) { Clock = NewClock ? NewClock : &DefaultClock; }
