// The control commands of both chart classes as a device sends them from a
// port's thread: the same frames leave the same ranges, shown and saved,
// however the GUI thread's turns fall between them.

#include "ChartPrint.h"
#include "ListingFixture.h"
#include "uPMTimeChart.h"
#include "uPMXYChart.h"

#include <thread>

namespace {

// One command as a device sends it: its number, then its word.
struct TCommand {
    std::string Value, Word;
};

// The range a chart holds of the X axis, or of Y axis 1.
using TRange = std::pair<double, double>;

TRange Held(const TPMChartBase *c, bool x)
{
    return x ? TRange(c->XMin, c->XMax) : TRange(c->YMin[1], c->YMax[1]);
}

// The range the chart draws: the X axis's extent, or the Y range whose ends
// the axis puts on the plot's bottom and top.
TRange Shown(const TPMChartBase *c, bool x)
{
    if (x)
        return {c->Chart->Extent().XMin, c->Chart->Extent().XMax};
    const TFixedIntervalChartSource &marks = c->YMarkSource[1];
    const TChartAxis &axis = c->Chart->YAxes[0];
    EXPECT_NEAR(marks.DefaultExtentMin * axis.Scale + axis.Offset, 0, 1e-12);
    EXPECT_NEAR(marks.DefaultExtentMax * axis.Scale + axis.Offset, 1, 1e-12);
    return {marks.DefaultExtentMin, marks.DefaultExtentMax};
}

} // namespace

class ChartCommands : public Listings {
protected:
    // A chart of either class, commanded through input #7.
    TPMChartBase *NewChart(bool xy)
    {
        TPMChartBase *c = xy ? static_cast<TPMChartBase *>(TPMXYChart::ElemCreate()) : TPMTimeChart::ElemCreate();
        std::string control = "#7";
        c->SetControlSource(control);
        CompileAll();
        return c;
    }
    // The frames of the commands, from a port's thread, the GUI thread
    // taking its turn after each command or only after all of them.
    void Send(const std::vector<TCommand> &commands, bool oneByOne)
    {
        auto send = [this](const TCommand &c) {
            Receive("#7F" + c.Value + ";");
            Receive("#7S" + c.Word + ";");
        };
        if (oneByOne) {
            for (const TCommand &c : commands) {
                std::thread port(send, c);
                port.join();
                DeliverPosted();
            }
            return;
        }
        std::thread port([&] {
            for (const TCommand &c : commands)
                send(c);
        });
        port.join();
        DeliverPosted();
    }
};

// A range command pushes the other end along when it would cross it, so
// its result depends on every command before it: the ranges are those the
// commands give one after the other, in both ways.
TEST_F(ChartCommands, TheSameFramesGiveTheSameRangesHoweverTheGuiTakesThem)
{
    struct TCase {
        const char *name;
        bool xy, x;
        double startMax;
        std::vector<TCommand> commands;
        TRange range;
    };
    const TCase cases[] = {
        {"XY, X 0..10", true, true, 10, {{"-5", "XMax"}, {"100", "XMax"}}, {-15, 100}},
        {"XY, Y 0..10", true, false, 10, {{"100", "YMax"}, {"50", "YMin"}, {"40", "YMax"}}, {-10, 40}},
        {"XY, X 0..10, pushed twice", true, true, 10, {{"10", "XMin"}, {"20", "XMax"}, {"30", "XMin"}}, {30, 40}},
        {"time chart, X 0..20", false, true, 20, {{"50", "XMin"}, {"0", "XMin"}}, {0, 70}},
    };
    for (const TCase &k : cases) {
        for (bool oneByOne : {true, false}) {
            SCOPED_TRACE(testing::Message() << k.name << (oneByOne ? ", one by one" : ", all at once"));
            TPMChartBase *c = NewChart(k.xy);
            double max = k.startMax;
            k.x ? c->SetXMax(max) : c->SetYMax(1, max);
            Send(k.commands, oneByOne);
            EXPECT_EQ(Held(c, k.x), k.range);
            EXPECT_EQ(Shown(c, k.x), k.range);
            TPMChartBase *saved = static_cast<TPMChartBase *>(LoadedCopy(c));
            ASSERT_NE(saved, nullptr);
            EXPECT_EQ(Held(saved, k.x), k.range);
            delete saved; // both read input #7
            delete c;
        }
    }
}

// A range typed into the listing while a device's commands still wait for
// the GUI thread acts after them, as it came after them.
TEST_F(ChartCommands, ARangeSetOnTheGuiThreadActsAfterTheCommandsBeforeIt)
{
    TPMChartBase *c = NewChart(true);
    double max = 10;
    c->SetXMax(max);
    std::thread port([this] {
        Receive("#7F50;");
        Receive("#7SXMin;");
    });
    port.join();
    max = 20;
    c->SetXMax(max); // pushes the minimum the device set
    DeliverPosted();
    EXPECT_EQ(Held(c, true), TRange(10, 20));
    EXPECT_EQ(Shown(c, true), TRange(10, 20));
}
