// Frames arriving at the channel hub recompute formulas that read the hub's
// channels: the engine's default reader and the ReceiveLock contract.

#include <thread>
#include <vector>

#include "CommFakes.h"
#include "ExprFixture.h"
#include "uTerminal.h"

namespace {

// An input instrument as the hub sees it: recomputes its formula with the
// previous value as "ans".
class TFormulaElement : public TCalcElement {
public:
    explicit TFormulaElement(const std::string& Source)
        : Formula(Source)
    {
    }
    void Calculate() override { Value = Formula.Evaluate(Value); }
    void CalculateStr() override { }
    void RegisterAt(TTerminal& Hub)
    {
        for (int32_t Channel : Formula.Channels)
            Hub.AddReceiver(Channel, this);
    }

    TTestFormula Formula;
    double Value = 0;
};

class ReceiveRoad : public ::testing::Test {
protected:
    void SetUp() override { InitFormulaEngine(); }

    HubFixture Fixture;
    TTerminal& Hub = Fixture.Hub;
};

TEST_F(ReceiveRoad, FramesRecomputeFormulasOverHubChannels)
{
    TFormulaElement Scaled("#3*2+#4");
    TFormulaElement Previous("last(#3)");
    TFormulaElement Running("ans()+#3");
    for (TFormulaElement* Element : {&Scaled, &Previous, &Running})
        Element->RegisterAt(Hub);
    const struct {
        const char* Frame;
        double Scaled, Previous, Running;
    } Steps[] = {
        {"#3F4;", 8, 0, 4},
        {"#4F1,5;", 9.5, 0, 4},
        {"#3F10;", 21.5, 4, 14},
        {"/#3F1;", 21.5, 4, 14},
    };
    for (const auto& Step : Steps) {
        SCOPED_TRACE(Step.Frame);
        const bool Silent = Step.Frame[0] == '/';
        Hub.ParseMessage(Step.Frame + (Silent ? 1 : 0), nullptr, !Silent);
        EXPECT_EQ(Step.Scaled, Scaled.Value);
        EXPECT_EQ(Step.Previous, Previous.Value);
        EXPECT_EQ(Step.Running, Running.Value);
    }
    // The silent frame stored its value; the next recomputation sees it.
    Hub.Recalculate(&Scaled);
    EXPECT_EQ(3.5, Scaled.Value);
}

TEST_F(ReceiveRoad, ConcurrentFramesAreSerialisedOnTheReceiveLock)
{
    // Both threads drive the same global stack; only the lock keeps every
    // evaluation whole.
    TFormulaElement Counter("count()+#1*0");
    TFormulaElement Sum("#1+#2");
    Counter.RegisterAt(Hub);
    Sum.RegisterAt(Hub);
    constexpr int FramesPerThread = 2000;
    auto Send = [this](const char* Frame) {
        for (int I = 0; I < FramesPerThread; ++I)
            Hub.ParseMessage(Frame, nullptr, true);
    };
    std::thread First(Send, "#1F1;");
    std::thread Second(Send, "#2F2;");
    First.join();
    Second.join();
    EXPECT_EQ(FramesPerThread, Counter.Value);
    EXPECT_EQ(3, Sum.Value);
}

} // namespace
