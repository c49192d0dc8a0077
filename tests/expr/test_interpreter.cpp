// The value stack and the interpreter loop.

#include "ExprFixture.h"

namespace {

TEST_F(ExprTest, StackLeavesNothingBehind)
{
    // A code that leaves two values: only the top one is the result, and the
    // extra value never reaches the next run.
    TTestFormula TwoValues("#1");
    auto Extra = std::make_unique<TIntToken>(5);
    TwoValues.Code.Add(Extra.get());
    Channels.Value[1] = 3;
    EXPECT_EQ(5, TwoValues.Evaluate());
    EXPECT_EQ(1, UPNStack.Count);
    EXPECT_EQ(3, TTestFormula("#1").Evaluate());
    EXPECT_EQ(0, UPNStack.Count);
}

TEST_F(ExprTest, StackLimitsAreReportedNotCrossed)
{
    UPNStack.Clear();
    EXPECT_EQ(0, UPNStack.Pop());
    for (int I = 0; I < 1001; ++I)
        UPNStack.Push(I);
    EXPECT_EQ(TUPNStack::Capacity, UPNStack.Count);
    EXPECT_EQ(999, UPNStack.Pop());
    // A longer formula than any instrument holds still evaluates safely.
    std::string Source = "max(1";
    for (int I = 0; I < 1100; ++I)
        Source += ";2";
    Source += ")";
    TTestFormula Long(Source);
    ASSERT_TRUE(Long.Ok);
    EXPECT_EQ(2, Long.Evaluate());
}

TEST_F(ExprTest, EmptyCodeYieldsZero)
{
    TUPNList Empty;
    EXPECT_EQ(0, EvaluateFormula(Empty, 7));
}

} // namespace
