#pragma once
// Shared helpers for tests of the formula engine: the engine's tables set
// up once, channel values from an array, and one formula compiled with its
// own token list, channel set and code.

#include <array>
#include <cmath>
#include <limits>
#include <string>

#include <gtest/gtest.h>

#include "UFunctions.h"
#include "UInterpreter.h"
#include "ULexer.h"
#include "UOperatorTable.h"
#include "UParser.h"
#include "uLists.h"
#include "uMemFunctions.h"

class TFakeChannels : public TChannelReader {
public:
    TChannelValues Values() const override
    {
        return {reinterpret_cast<const char*>(Value.data()), sizeof(double)};
    }
    std::array<double, 1000> Value{};
};

// One compiled formula, as an instrument would hold it.
struct TTestFormula {
    explicit TTestFormula(const std::string& Source) { Compile(Source); }
    bool Compile(const std::string& Source)
    {
        Ok = CompileFormula(Source, Tokens, Channels, Code);
        Error = CompileError;
        return Ok;
    }
    double Evaluate(double Ans = 0.0) const { return EvaluateFormula(Code, Ans); }

    TTokenList Tokens;
    TIntList Channels;
    TUPNList Code;
    bool Ok = false;
    std::string Error;
};

inline void InitFormulaEngine()
{
    InitOperators();
    InitFunctions();
    InitMemFunctions();
    CreateDynaFunctionList();
    TInterpreter::InitStack();
}

// Sets the engine up and reads channels from Channels.Values.
class ExprTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        InitFormulaEngine();
        SetChannelReader(&Channels);
    }
    void TearDown() override
    {
        SetChannelReader(nullptr);
        SetSheetSelector(nullptr);
        SetFormulaClock(nullptr);
    }

    TFakeChannels Channels;
};

inline const double NaN = std::numeric_limits<double>::quiet_NaN();

// Equal, with NaN equal to NaN and a relative tolerance for computed reals.
inline bool SameValue(double Expected, double Actual)
{
    if (std::isnan(Expected))
        return std::isnan(Actual);
    if (Expected == Actual)
        return true;
    return std::fabs(Expected - Actual) <= 1e-12 * std::fmax(1.0, std::fabs(Expected));
}
