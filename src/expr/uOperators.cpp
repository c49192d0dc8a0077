#include "uOperators.h"

#include <cmath>
#include <limits>
#include <string>

#include "UInterpreter.h"
#include "uTrace.h"

namespace {

const double NaN = std::numeric_limits<double>::quiet_NaN();

// Pops the right operand, then the left one.
struct TOperands {
    double Left, Right;
};
TOperands PopOperands()
{
    const double Right = UPNStack.Pop();
    return {UPNStack.Pop(), Right};
}

struct TIntOperands {
    int64_t Left, Right;
};
TIntOperands PopIntOperands()
{
    const TOperands Ops = PopOperands();
    return {TruncToInt64(Ops.Left), TruncToInt64(Ops.Right)};
}

double Truth(bool Condition) { return Condition ? 1.0 : 0.0; }

} // namespace

int64_t TruncToInt64(double X)
{
    // 2^63 is exactly representable; everything below it converts safely.
    constexpr double Limit = 9223372036854775808.0;
    if (std::isnan(X) || X >= Limit)
        return std::numeric_limits<int64_t>::max();
    if (X < -Limit)
        return std::numeric_limits<int64_t>::min();
    return static_cast<int64_t>(X);
}

void ReportDivideByZero() { Trace("Runtime error: Divide by zero"); }

double IntegralPower(double X, int64_t N)
{
    // The magnitude of INT64_MIN does not fit; callers pass at most 2^31 - 1.
    uint64_t Rest = N < 0 ? 0 - static_cast<uint64_t>(N) : static_cast<uint64_t>(N);
    double Result = 1.0;
    double Factor = X;
    while (Rest != 0) {
        if (Rest & 1u)
            Result *= Factor;
        Rest >>= 1;
        if (Rest != 0)
            Factor *= Factor;
    }
    return N < 0 ? 1.0 / Result : Result;
}

void OpAdd()
{
    const TOperands Ops = PopOperands();
    UPNStack.Push(Ops.Left + Ops.Right);
}

void OpSub()
{
    const TOperands Ops = PopOperands();
    UPNStack.Push(Ops.Left - Ops.Right);
}

void OpMul()
{
    const TOperands Ops = PopOperands();
    UPNStack.Push(Ops.Left * Ops.Right);
}

void OpDiv()
{
    const TOperands Ops = PopOperands();
    if (Ops.Right == 0.0) {
        ReportDivideByZero();
        UPNStack.Push(NaN);
        return;
    }
    UPNStack.Push(Ops.Left / Ops.Right);
}

void OpPower()
{
    const TOperands Ops = PopOperands();
    const double Base = Ops.Left;
    const double Exponent = Ops.Right;
    constexpr double MaxIntegralExponent = 2147483647.0;
    double Result;
    if (Exponent == 0.0) {
        Result = 1.0;
    } else if (Base == 0.0 && Exponent > 0.0) {
        Result = 0.0;
    } else if (std::trunc(Exponent) == Exponent && std::fabs(Exponent) <= MaxIntegralExponent) {
        Result = IntegralPower(Base, static_cast<int64_t>(Exponent));
    } else {
        Result = Base < 0.0 ? NaN : std::exp(Exponent * std::log(Base));
    }
    UPNStack.Push(Result);
}

void OpEqual()
{
    const TOperands Ops = PopOperands();
    UPNStack.Push(Truth(Ops.Left == Ops.Right));
}

void OpNotEqual()
{
    const TOperands Ops = PopOperands();
    UPNStack.Push(Truth(!(Ops.Left == Ops.Right)));
}

void OpLess()
{
    const TOperands Ops = PopOperands();
    UPNStack.Push(Truth(Ops.Left < Ops.Right));
}

void OpLessEqual()
{
    const TOperands Ops = PopOperands();
    UPNStack.Push(Truth(Ops.Left <= Ops.Right));
}

void OpGreater()
{
    const TOperands Ops = PopOperands();
    UPNStack.Push(Truth(Ops.Left > Ops.Right));
}

void OpGreaterEqual()
{
    const TOperands Ops = PopOperands();
    UPNStack.Push(Truth(Ops.Left >= Ops.Right));
}

void OpMod()
{
    const TIntOperands Ops = PopIntOperands();
    if (Ops.Right == 0) {
        ReportDivideByZero();
        UPNStack.Push(NaN);
        return;
    }
    // INT64_MIN % -1 overflows in C++; the true remainder is 0.
    const int64_t Remainder = Ops.Right == -1 ? 0 : Ops.Left % Ops.Right;
    UPNStack.Push(static_cast<double>(Remainder));
}

void OpAnd()
{
    const TOperands Ops = PopOperands();
    UPNStack.Push(Truth(!(Ops.Left < TruthThreshold || Ops.Right < TruthThreshold)));
}

void OpOr()
{
    const TOperands Ops = PopOperands();
    UPNStack.Push(Truth(Ops.Left >= TruthThreshold || Ops.Right >= TruthThreshold));
}

void OpXor()
{
    const TOperands Ops = PopOperands();
    const bool Left = !(Ops.Left < TruthThreshold);
    const bool Right = !(Ops.Right < TruthThreshold);
    UPNStack.Push(Truth(Left != Right));
}

void OpBitAnd()
{
    const TIntOperands Ops = PopIntOperands();
    UPNStack.Push(static_cast<double>(Ops.Left & Ops.Right));
}

void OpBitOr()
{
    const TIntOperands Ops = PopIntOperands();
    UPNStack.Push(static_cast<double>(Ops.Left | Ops.Right));
}

void OpBitXor()
{
    const TIntOperands Ops = PopIntOperands();
    UPNStack.Push(static_cast<double>(Ops.Left ^ Ops.Right));
}
