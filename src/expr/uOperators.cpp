/*
 * Implements the formula's binary operators as stack procedures. Each Op procedure pops the right,
 * then the left operand from UPNStack and pushes the result of a value rule, applied through
 * ApplyToStack. BinaryValueOf maps a procedure back to its rule, which the parser uses to choose a
 * step code. A zero divisor in mod is reported to the trace and yields NaN.
 */
#include "uOperators.h"

#include <cmath>
#include <limits>
#include <string>

#include "UInterpreter.h"
#include "uTrace.h"

namespace {

const double NaN = std::numeric_limits<double>::quiet_NaN();

} // namespace

void ReportDivideByZero() { Trace("Runtime error: Divide by zero"); }

double IntegralPower(double X, int64_t N)
{
    // The magnitude of INT64_MIN does not fit; callers pass at most 2^31 - 1.
    uint64_t Rest = N < 0 ? 0 - static_cast<uint64_t>(N) : static_cast<uint64_t>(N);
    double Result = 1.0;
    double Factor = X;
    // Square-and-multiply: for N 13 (binary 1101) Result collects X, X^4 and X^8 to give X^13. The
    // last squaring is skipped because no bit would use it.
    while (Rest != 0) {
        if (Rest & 1u)
            Result *= Factor;
        Rest >>= 1;
        if (Rest != 0)
            Factor *= Factor;
    }
    return N < 0 ? 1.0 / Result : Result;
}

namespace {

double PowerValues(double Base, double Exponent)
{
    constexpr double MaxIntegralExponent = 2147483647.0;
    // Cases in order: an exponent of 0 gives 1, a zero base with a positive exponent gives 0, and
    // a whole exponent within 2^31 - 1 gives the exact product, so (-2)^3 = -8. Otherwise the
    // result is exp of exponent times log, and NaN for a negative base such as (-8)^0.5.
    if (Exponent == 0.0)
        return 1.0;
    if (Base == 0.0 && Exponent > 0.0)
        return 0.0;
    if (std::trunc(Exponent) == Exponent && std::fabs(Exponent) <= MaxIntegralExponent)
        return IntegralPower(Base, static_cast<int64_t>(Exponent));
    return Base < 0.0 ? NaN : std::exp(Exponent * std::log(Base));
}

double ModValues(double Left, double Right)
{
    // Both operands are truncated and the sign follows the dividend: 7.9 mod 2.5 is 7 % 2 = 1, and
    // -7 mod 2 is -1.
    const int64_t Dividend = TruncToInt64(Left);
    const int64_t Divisor = TruncToInt64(Right);
    if (Divisor == 0) {
        ReportDivideByZero();
        return NaN;
    }
    // INT64_MIN % -1 overflows in C++; the true remainder is 0.
    return static_cast<double>(Divisor == -1 ? 0 : Dividend % Divisor);
}

// Below the threshold is false; NaN fails the test and so counts as true.
bool IsTrue(double X) { return !(X < TruthThreshold); }

double AndValues(double Left, double Right) { return Truth(IsTrue(Left) && IsTrue(Right)); }
double OrValues(double Left, double Right)
{
    return Truth(Left >= TruthThreshold || Right >= TruthThreshold);
}
double XorValues(double Left, double Right) { return Truth(IsTrue(Left) != IsTrue(Right)); }

// Operands are truncated to 64-bit integers: 6.7 bitand 3 is 6 & 3 = 2.
double BitAndValues(double Left, double Right)
{
    return static_cast<double>(TruncToInt64(Left) & TruncToInt64(Right));
}
double BitOrValues(double Left, double Right)
{
    return static_cast<double>(TruncToInt64(Left) | TruncToInt64(Right));
}
double BitXorValues(double Left, double Right)
{
    return static_cast<double>(TruncToInt64(Left) ^ TruncToInt64(Right));
}

// Pops the right operand, then the left one, and pushes the result.
template <TBinaryValue F> void ApplyToStack()
{
    // The right operand was pushed last, so for 7 2 mod this pops 2, then 7, and pushes 1.
    const double Right = UPNStack.Pop();
    const double Left = UPNStack.Pop();
    UPNStack.Push(F(Left, Right));
}

} // namespace

// Each procedure is a distinct function, and its address is the key that BinaryValueOf and the
// OperatorTable entries use.
void OpAdd() { ApplyToStack<AddValues>(); }
void OpSub() { ApplyToStack<SubValues>(); }
void OpMul() { ApplyToStack<MulValues>(); }
void OpDiv() { ApplyToStack<DivValues>(); }
void OpPower() { ApplyToStack<PowerValues>(); }
void OpEqual() { ApplyToStack<EqualValues>(); }
void OpNotEqual() { ApplyToStack<NotEqualValues>(); }
void OpLess() { ApplyToStack<LessValues>(); }
void OpLessEqual() { ApplyToStack<LessEqualValues>(); }
void OpGreater() { ApplyToStack<GreaterValues>(); }
void OpGreaterEqual() { ApplyToStack<GreaterEqualValues>(); }
void OpMod() { ApplyToStack<ModValues>(); }
void OpAnd() { ApplyToStack<AndValues>(); }
void OpOr() { ApplyToStack<OrValues>(); }
void OpXor() { ApplyToStack<XorValues>(); }
void OpBitAnd() { ApplyToStack<BitAndValues>(); }
void OpBitOr() { ApplyToStack<BitOrValues>(); }
void OpBitXor() { ApplyToStack<BitXorValues>(); }

TBinaryValue BinaryValueOf(void (*Proc)())
{
    static const struct {
        void (*Proc)();
        TBinaryValue Value;
    } Rules[] = {
        {OpAdd, AddValues},
        {OpSub, SubValues},
        {OpMul, MulValues},
        {OpDiv, DivValues},
        {OpPower, PowerValues},
        {OpEqual, EqualValues},
        {OpNotEqual, NotEqualValues},
        {OpLess, LessValues},
        {OpLessEqual, LessEqualValues},
        {OpGreater, GreaterValues},
        {OpGreaterEqual, GreaterEqualValues},
        {OpMod, ModValues},
        {OpAnd, AndValues},
        {OpOr, OrValues},
        {OpXor, XorValues},
        {OpBitAnd, BitAndValues},
        {OpBitOr, BitOrValues},
        {OpBitXor, BitXorValues},
    };
    // An unknown procedure, null included, gives nullptr, which OperatorCode turns into
    // scOperator.
    for (const auto& Rule : Rules)
        if (Rule.Proc == Proc)
            return Rule.Value;
    return nullptr;
}
