// The control commands of both chart classes as a device sends them from a
// port's thread: the same frames leave the same ranges, shown and saved, and
// a clear or a reset takes the points that came before it, however the GUI
// thread's turns fall between them.

#include "ChartPrint.h"
#include "ListingFixture.h"
#include "uPMTimeChart.h"
#include "uPMXYChart.h"

#include <atomic>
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
    if (x) {
        // The marks are counted from the range shown.
        EXPECT_EQ(c->XMarkSource.DefaultExtentMin, c->Chart->Extent().XMin);
        EXPECT_EQ(c->XMarkSource.DefaultExtentMax, c->Chart->Extent().XMax);
        return {c->Chart->Extent().XMin, c->Chart->Extent().XMax};
    }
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
    // The chart holds, shows and saves the range of its X axis or of Y axis 1.
    void ExpectRange(TPMChartBase *c, bool x, TRange range)
    {
        EXPECT_EQ(Held(c, x), range);
        EXPECT_EQ(Shown(c, x), range);
        TPMChartBase *saved = static_cast<TPMChartBase *>(LoadedCopy(c));
        ASSERT_NE(saved, nullptr);
        EXPECT_EQ(Held(saved, x), range);
        EXPECT_EQ(Shown(saved, x), range);
        delete saved; // both read input #7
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
            ExpectRange(c, k.x, k.range);
            delete c;
        }
    }
}

// A range narrower than the plot can map onto its pixels (about 9.3E-302)
// is refused, along X as along Y, on either chart: the chart keeps, shows
// and saves the range it had; one just wide enough is taken, except as a
// time window, which is refused below a millisecond.
TEST_F(ChartCommands, ARangeTheChartCannotDrawIsNeitherKeptNorSaved)
{
    struct TCase {
        const char *name;
        bool x;
        std::vector<TCommand> commands;
        TRange range, timeChartRange;
    };
    const TCase cases[] = {
        {"X 0..1E-303", true, {{"0", "XMin"}, {"1e-303", "XMax"}}, {0, 10}, {0, 10}},
        {"X 0..1E-300", true, {{"0", "XMin"}, {"1e-300", "XMax"}}, {0, 1e-300}, {0, 10}},
        {"Y 0..1E-303", false, {{"1e-303", "YMax"}}, {0, 10}, {0, 10}},
        {"Y 0..1E-300", false, {{"1e-300", "YMax"}}, {0, 1e-300}, {0, 1e-300}},
    };
    for (bool xy : {true, false})
        for (const TCase &k : cases) {
            SCOPED_TRACE(testing::Message() << (xy ? "XY chart, " : "time chart, ") << k.name);
            TPMChartBase *c = NewChart(xy);
            double max = 10;
            k.x ? c->SetXMax(max) : c->SetYMax(1, max);
            Send(k.commands, false);
            ExpectRange(c, k.x, xy ? k.range : k.timeChartRange);
            delete c;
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

// The points of curve 1 as (X, Y).
using TPoints = std::vector<std::pair<double, double>>;

TPoints PointsOf(const TPMChartBase *c)
{
    const TChartSeries &s = c->Chart->Series[0];
    TPoints points;
    for (int i = 0; i < s.Count(); ++i)
        points.emplace_back(s.X[std::size_t(i)], s.Y[std::size_t(i)]);
    return points;
}

// A device's run around a clear or a reset: points at 2 and 4, the command,
// points at 6 and 8. An XY chart takes X from #2 and Y from #3; a time
// chart samples #3 every 0.2 s, its thread's samples taken here on the port's
// thread, in their place among the frames, their time counted as its timer
// counts it, from the start or the reset. The GUI thread takes its turns
// (its 400 ms refresh, the action the command posted) where a schedule says.
class ChartClears : public ChartCommands {
protected:
    TPMChartBase *NewPlottingChart(bool xy)
    {
        TPMChartBase *c = NewChart(xy);
        std::string x = "#2", y = "#3";
        if (xy)
            c->SetSource(x);
        c->SetCurveSource(1, y);
        CompileAll();
        return c;
    }
    // Step i of the run, on the port's thread: 0, 1 the points before, 2 the
    // command, 3, 4 the points after.
    void PortStep(TPMChartBase *c, bool xy, const std::string &command, int i)
    {
        if (i == 2) {
            Receive("#7S" + command + ";");
            Samples = command == "Reset" ? 0 : Samples;
            return;
        }
        const std::string v = std::to_string(i < 2 ? 2 * i + 2 : 2 * i);
        Receive("#3F" + v + ";");
        if (xy)
            Receive("#2F" + v + ";");
        else
            static_cast<TPMTimeChart *>(c)->Sample(++Samples * 200);
    }
    // The points that stay: those after the command; a time chart's samples
    // after a reset count their time from it.
    static TPoints After(bool xy, const std::string &command)
    {
        if (xy)
            return {{6, 6}, {8, 8}};
        return command == "Reset" ? TPoints{{0.2, 6}, {0.4, 8}} : TPoints{{0.6, 6}, {0.8, 8}};
    }
    // The last thing of every run: the GUI thread's turns, after which the
    // chart shows what the frames left.
    void GuiTurns(TPMChartBase *c)
    {
        DeliverPosted();
        c->Refresh();
    }
    int Samples = 0;
};

// "p": a port step, "A": the posted actions, "R": a refresh. Steps in a row
// run on one port thread, as the frames of one datagram do.
TEST_F(ChartClears, AClearOrResetTakesThePointsBeforeItHoweverTheGuiTakesIt)
{
    struct TSchedule {
        const char *name, *turns;
    };
    const TSchedule schedules[] = {
        {"one by one", "pARpARpARpARpAR"},
        {"in one datagram", "pppppAR"},
        {"the GUI busy, its refresh first", "pppppRA"},
        {"a refresh between the command and its action", "pppRppAR"},
        {"the action after the points that follow", "ppRpppRA"},
    };
    for (bool xy : {true, false})
        for (const char *command : {"Clear", "Reset"})
            for (const TSchedule &k : schedules) {
                SCOPED_TRACE(testing::Message() << (xy ? "XY chart, " : "time chart, ") << command << ", " << k.name);
                TPMChartBase *c = NewPlottingChart(xy);
                Samples = 0;
                int step = 0;
                for (const char *t = k.turns; *t; ++t) {
                    if (*t == 'A') {
                        DeliverPosted();
                    } else if (*t == 'R') {
                        c->Refresh();
                    } else {
                        int steps = 1;
                        while (t[1] == 'p')
                            ++steps, ++t;
                        std::thread port([&, c, steps] {
                            for (int i = 0; i < steps; ++i)
                                PortStep(c, xy, command, step++);
                        });
                        port.join();
                    }
                }
                GuiTurns(c);
                EXPECT_EQ(PointsOf(c), After(xy, command));
                delete c;
            }
}

// The port's thread sends while the GUI thread takes its turns at the same
// time, wherever they fall: each run leaves the points after the command.
TEST_F(ChartClears, APortThreadAndTheGuiThreadAtOnceLeaveThePointsAfterTheCommand)
{
    for (bool xy : {true, false})
        for (const char *command : {"Clear", "Reset"}) {
            SCOPED_TRACE(testing::Message() << (xy ? "XY chart, " : "time chart, ") << command);
            int wrong = 0;
            for (int run = 0; run < 100; ++run) {
                TPMChartBase *c = NewPlottingChart(xy);
                Samples = 0;
                std::atomic<bool> done{false};
                std::thread port([&, c] {
                    for (int i = 0; i < 5; ++i)
                        PortStep(c, xy, command, i);
                    done = true;
                });
                while (!done) {
                    c->Refresh();
                    DeliverPosted();
                }
                port.join();
                GuiTurns(c);
                wrong += PointsOf(c) != After(xy, command);
                delete c;
            }
            EXPECT_EQ(wrong, 0);
        }
}

// A clear or a reset frees the room that the points it removes took in the
// queue between the threads: the points after it are kept as far as they
// fit by themselves, however many came before it in the same datagram
// (1 200 points before a clear left an XY chart none of the 5 after it).
// Only what the queue could not hold shows as lost.
TEST_F(ChartClears, ThePointsAfterAClearOrResetHaveTheRoomOfThoseItRemoved)
{
    struct TCase {
        int before, after;
    };
    for (bool xy : {true, false}) {
        const int room = (xy ? TPMXYChart::QueuedRows : TPMTimeChart::QueuedRows) - 1;
        for (const std::string command : {"Clear", "Reset"})
            for (TCase k : {TCase{room + 201, 5}, {room - 99, 5}, {room, room}, {room + 1, room + 1}}) {
                SCOPED_TRACE(testing::Message() << (xy ? "XY chart, " : "time chart, ") << command << ", "
                                                << k.before << " points before, " << k.after << " after");
                TPMChartBase *c = NewPlottingChart(xy);
                const int losses = Hub->Notify.RecvLoss;
                auto point = [&](int v) {
                    Receive("#3F" + std::to_string(v) + ";");
                    if (xy)
                        Receive("#2F" + std::to_string(v % 100) + ";");
                    else
                        static_cast<TPMTimeChart *>(c)->Sample(200);
                };
                std::thread port([&] {
                    for (int i = 0; i < k.before; ++i)
                        point(i);
                    Receive("#7S" + command + ";");
                    for (int i = 0; i < k.after; ++i)
                        point(10000 + i);
                });
                port.join();
                GuiTurns(c);
                std::vector<double> kept;
                for (int i = 0; i < std::min(k.after, room); ++i)
                    kept.push_back(10000 + i);
                EXPECT_EQ(c->Chart->Series[0].Y, kept);
                EXPECT_EQ(Hub->Notify.RecvLoss - losses, std::max(0, k.before - room) + std::max(0, k.after - room));
                delete c;
            }
    }
}
