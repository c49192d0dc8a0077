// Memory functions over a sequence of evaluations.

#include <cmath>
#include <limits>
#include <vector>

#include "ExprFixture.h"

namespace {


// One formula run over successive steps; Expected holds its result after each step.
struct TSequence {
    const char* Formula;
    // Each step sets #1 (and #2 when given) and evaluates once.
    std::vector<std::vector<double>> Inputs;
    std::vector<double> Expected;
};

class MemoryTest : public ExprTest {
protected:
    // Every step runs the same compiled formula, so its memory functions carry their state from
    // step to step. Channel I+1 takes the step's I-th input.
    std::vector<double> Run(TTestFormula& Formula, const std::vector<std::vector<double>>& Inputs)
    {
        std::vector<double> Results;
        for (const auto& Step : Inputs) {
            for (size_t I = 0; I < Step.size(); ++I)
                Channels.Value[I + 1] = Step[I];
            Results.push_back(Formula.Evaluate());
        }
        return Results;
    }
    void ExpectSame(const std::vector<double>& Expected, const std::vector<double>& Actual)
    {
        ASSERT_EQ(Expected.size(), Actual.size());
        for (size_t I = 0; I < Expected.size(); ++I)
            EXPECT_TRUE(SameValue(Expected[I], Actual[I])) << "step " << I << ": got " << Actual[I];
    }
};

TEST_F(MemoryTest, Sequences)
{
    // last and z give the previous step's argument, and 0 on the first step. seqmax and seqmin
    // include the current value. count rises by one per evaluation, and each appearance counts
    // separately. floatavg divides by the full window from the start, so four 4s in a window of 4
    // give 1, 2, 3, 4. A length below 1 after cutting (0, -3, 0,9) gives 0. With the length held
    // at 100000, the input 5 gives 5/100000 = 5e-5, and the second step gives 10/100000.
    const TSequence Cases[] = {
        {"last(#1)", {{5}, {7}, {9}}, {0, 5, 7}},
        {"z(#1)", {{5}, {7}, {9}}, {0, 5, 7}},
        {"last(#1)+last(#1)", {{2}, {3}, {4}}, {0, 4, 6}},
        {"last(#1)*10+z(#1)", {{1}, {2}}, {0, 11}},
        {"seqmax(#1)", {{3}, {-2}, {8}, {1}}, {3, 3, 8, 8}},
        {"seqmin(#1)", {{3}, {-2}, {8}, {1}}, {3, -2, -2, -2}},
        {"#1+count()*0", {{1}, {2}}, {1, 2}},
        {"count()", {{0}, {0}, {0}}, {1, 2, 3}},
        {"count()+count()", {{0}, {0}}, {2, 4}},
        {"floatavg(#1;4)", {{4}, {4}, {4}, {4}, {4}}, {1, 2, 3, 4, 4}},
        {"floatavg(#1;1)", {{3}, {5}, {7}}, {3, 5, 7}},
        {"floatavg(#1;2)", {{2}, {4}, {6}, {8}}, {1, 3, 5, 7}},
        {"floatavg(#1;0)", {{3}, {5}}, {0, 0}},
        {"floatavg(#1;-3)", {{3}, {5}}, {0, 0}},
        {"floatavg(#1;0,9)", {{3}}, {0}},
        // A changed window length restarts the average.
        {"floatavg(#1;#2)", {{4, 4}, {4, 4}, {6, 2}, {2, 2}}, {1, 2, 3, 4}},
        // A NaN poisons the mean only while it is in the window.
        {"floatavg(#1;2)", {{NaN}, {2}, {4}, {6}}, {NaN, NaN, 3, 5}},
        {"floatavg(#1;2)", {{2}, {1 / 0.0}, {4}, {6}}, {1, INFINITY, INFINITY, 5}},
        // A window length from a device is held at 100000 entries.
        {"floatavg(#1;#2)", {{5, 1e9}, {5, 1e12}}, {5e-5, 1e-4}},
        {"floatavg(#1;#2)", {{5, NaN}}, {5e-5}},
    };
    for (const TSequence& Case : Cases) {
        SCOPED_TRACE(Case.Formula);
        TTestFormula Formula(Case.Formula);
        ASSERT_TRUE(Formula.Ok) << Formula.Error;
        ExpectSame(Case.Expected, Run(Formula, Case.Inputs));
    }
}

TEST_F(MemoryTest, ResetStartsEveryMemoryAfresh)
{
    TTestFormula Max("seqmax(#1)");
    TTestFormula Last("last(#1)");
    TTestFormula Avg("floatavg(#1;2)");
    TTestFormula Count("count()");
    for (double X : {3.0, 8.0}) {
        Channels.Value[1] = X;
        Max.Evaluate(), Last.Evaluate(), Avg.Evaluate(), Count.Evaluate();
    }
    // ResetAll clears the memory of every instance at once, across all four formulas.
    TMemFunction::ResetAll();
    Channels.Value[1] = 1;
    EXPECT_EQ(1, Max.Evaluate());
    EXPECT_EQ(0, Last.Evaluate());
    EXPECT_EQ(1, Count.Evaluate());
    // The window keeps its length and starts again from zeros.
    EXPECT_EQ(0.5, Avg.Evaluate());
}

TEST_F(MemoryTest, EachAppearanceOwnsItsMemory)
{
    // MemFunctionList holds one entry per appearance in compiled code: last and count in First
    // plus last in Second add three.
    const size_t Before = MemFunctionList.size();
    {
        TTestFormula First("last(#1)+count()");
        TTestFormula Second("last(#1)");
        EXPECT_EQ(Before + 3, MemFunctionList.size());
        Channels.Value[1] = 5;
        First.Evaluate();
        Channels.Value[1] = 7;
        // Second has its own last, which never saw 5, so its first evaluation gives 0.
        EXPECT_EQ(0, Second.Evaluate());
        EXPECT_EQ(7, First.Evaluate()); // last 5 + count 2
        // A recompile frees the old instances with their tokens.
        First.Compile("1");
        EXPECT_EQ(Before + 1, MemFunctionList.size());
    }
    // Leaving the block destroys both formulas, which removes their remaining entries.
    EXPECT_EQ(Before, MemFunctionList.size());
}

} // namespace
