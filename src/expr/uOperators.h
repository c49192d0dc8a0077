#pragma once
// Operator procedures of the formula language and the numeric rules that
// operators and built-in functions share. Every procedure pops its right
// operand, then its left one, and pushes one result.

#include <cstdint>

// A value counts as true from this threshold on (no absolute value taken).
constexpr double TruthThreshold = 0.000001;

// Truncates toward zero, saturating at the 64-bit limits; NaN gives the
// largest value. A plain cast would be undefined for these inputs.
int64_t TruncToInt64(double X);

// Reported to the trace when "/" or "mod" meets a zero divisor.
void ReportDivideByZero();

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
