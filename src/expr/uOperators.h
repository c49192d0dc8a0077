#pragma once
// Operator procedures of the formula language and the numeric rules that
// operators and built-in functions share. Every procedure pops its right
// operand, then its left one, and pushes one result.

#include <cmath>
#include <cstdint>
#include <limits>

// A value counts as true from this threshold on (no absolute value taken).
constexpr double TruthThreshold = 0.000001;

// Truncates toward zero, saturating at the 64-bit limits; NaN gives the
// largest value. A plain cast would be undefined for these inputs.
inline int64_t TruncToInt64(double X)
{
    // 2^63 is exactly representable; everything below it converts safely.
    constexpr double Limit = 9223372036854775808.0;
    if (std::isnan(X) || X >= Limit)
        return std::numeric_limits<int64_t>::max();
    if (X < -Limit)
        return std::numeric_limits<int64_t>::min();
    return static_cast<int64_t>(X);
}

// Reported to the trace when "/" or "mod" meets a zero divisor.
void ReportDivideByZero();

// The value rule of a binary operator: Left op Right. The procedures apply
// these to the stack; the interpreter applies them in place.
using TBinaryValue = double (*)(double Left, double Right);

inline double Truth(bool Condition) { return Condition ? 1.0 : 0.0; }

inline double AddValues(double Left, double Right) { return Left + Right; }
inline double SubValues(double Left, double Right) { return Left - Right; }
inline double MulValues(double Left, double Right) { return Left * Right; }
inline double DivValues(double Left, double Right)
{
    if (Right == 0.0) {
        ReportDivideByZero();
        return std::numeric_limits<double>::quiet_NaN();
    }
    return Left / Right;
}
inline double EqualValues(double Left, double Right) { return Truth(Left == Right); }
inline double NotEqualValues(double Left, double Right) { return Truth(!(Left == Right)); }
inline double LessValues(double Left, double Right) { return Truth(Left < Right); }
inline double LessEqualValues(double Left, double Right) { return Truth(Left <= Right); }
inline double GreaterValues(double Left, double Right) { return Truth(Left > Right); }
inline double GreaterEqualValues(double Left, double Right) { return Truth(Left >= Right); }

// The value rule behind an operator procedure; nullptr for none.
TBinaryValue BinaryValueOf(void (*Proc)());

void OpAdd();
void OpSub();
void OpMul();
void OpDiv();
void OpPower();
void OpEqual();
void OpNotEqual();
void OpLess();
void OpLessEqual();
void OpGreater();
void OpGreaterEqual();
void OpMod();
void OpAnd();
void OpOr();
void OpXor();
void OpBitAnd();
void OpBitOr();
void OpBitXor();

// X raised to the integral power N by square-and-multiply, so a huge
// exponent costs a few dozen steps, not billions.
double IntegralPower(double X, int64_t N);
