// The real program running a chart: numbers from the peer become a curve in
// the chart's plot, a control command from the peer changes the range that
// the project then saves, and a clear or a reset takes the points that came
// before it, however the frames arrive.

#include "ProgramRun.h"

#include <functional>
#include <sstream>

// The chart is framed in magenta and draws its curve in pure green, colours
// nothing else on the run page shows; its control input is #7. A forwarder
// answers the peer's probe.
class ChartRun : public ProgramRun
{
protected:
    std::string ProjectText(int OwnPort, int PeerPort) override
    {
        return UdpProjectHead(OwnPort, PeerPort) +
               "PMSHEET\n"
               "name \"Anlage\"\n" +
               ProbeForwarder(500, 10) + ChartSet();
    }
    virtual std::string ChartSet() const
    {
        return "PMTIMECHART\n"
               "curveQty 1\n"
               "source1 \"#1\"\n"
               "curve1Color $0000FF00\n"
               "curve1Strength 3\n"
               "position x=10 y=10\n"
               "size x=400 y=250\n"
               "dutycycle 0,1\n"
               "controlSource \"#7\"\n"
               "frameColor $00FF00FF\n";
    }

    // The pixels of the curve's colour in a part of the chart, given as
    // shares of its width and height.
    int CurvePixelsIn(const QImage &Shot, const QRect &Chart, double Left, double Right, double Top,
                      double Bottom) const
    {
        int N = 0;
        for (int Y = Chart.top() + int(Top * Chart.height()); Y <= Chart.top() + int(Bottom * Chart.height()); ++Y)
            for (int X = Chart.left() + int(Left * Chart.width()); X <= Chart.left() + int(Right * Chart.width());
                 ++X)
                N += Shot.pixelColor(X, Y) == CurveColour;
        return N;
    }

    void ClickSave() { ClickAt(XDisplay(), Window.Frame.topLeft() + QPoint(104, 14)); }

    // Clicks the save icon until the saved project passes the check, for at most ten seconds.
    bool SaveUntil(const std::function<bool(const std::string &)> &Check)
    {
        using namespace std::chrono_literals;
        return WaitFor([&] {
            ClickSave();
            return WaitFor([&] { return Check(ReadFile(Dir / "project.pelm")); }, 1s);
        }, SlowCap(10s));
    }

    const QColor FrameColour{255, 0, 255};
    const QColor CurveColour{0, 255, 0};
};

TEST_F(ChartRun, NumbersBecomeACurveAndACommandChangesTheSavedRange)
{
    using namespace std::chrono_literals;
    if (!OnPath({"xdotool"}))
        GTEST_SKIP() << "xdotool is not installed; saving the project needs a click";
    ASSERT_NO_FATAL_FAILURE(StartAndConnect());
    QImage Shot = GrabScreen();
    const auto Chart = Place(Shot, FrameColour);
    ASSERT_TRUE(Chart) << "the chart's frame is not on the screen";
    // The middle third of the chart's height, where the value 5 of the
    // range 0..10 is drawn; the probe's 0 lies on the bottom edge.
    auto Middle = [&] { return CurvePixelsIn(Shot, *Chart, 0, 1, 1.0 / 3, 2.0 / 3); };
    EXPECT_EQ(Middle(), 0);

    // Each sample takes the last value of #1; the 400 ms refresh draws them.
    const bool Drawn = WaitFor([&] {
        Peer.SendTo(OwnPort, "#1F5;");
        Shot = GrabScreen();
        return Middle() > 20;
    }, SlowCap(10s));
    EXPECT_TRUE(Drawn) << "no curve in the chart's plot";

    Peer.SendTo(OwnPort, "#7F200;#7SXMax;");
    const bool Saved =
        SaveUntil([](const std::string &Text) { return Text.find("\nscaleTMax 200\n") != std::string::npos; });
    EXPECT_TRUE(Saved) << "the saved project holds no time range up to 200:\n" << ReadFile(Dir / "project.pelm");
    const std::string Text = ReadFile(Dir / "project.pelm");
    EXPECT_NE(Text.find("\nPMTIMECHART\n"), std::string::npos);
    EXPECT_NE(Text.find("\nscaleTMin 0\n"), std::string::npos);
    if (HasFailure())
        Shot.save(QString::fromStdString((Dir / "screenshot.png").string()));
}

// Commands in one datagram give the range they give one by one: pushing the
// start past the end takes the end along, and a later start keeps that end.
TEST_F(ChartRun, CommandsInOneDatagramGiveTheRangeTheyGiveOneByOne)
{
    if (!OnPath({"xdotool"}))
        GTEST_SKIP() << "xdotool is not installed; saving the project needs a click";
    ASSERT_NO_FATAL_FAILURE(StartAndConnect());
    Peer.SendTo(OwnPort, "#7F50;#7SXMin;#7F0;#7SXMin;");
    const bool Saved = SaveUntil([](const std::string &Text) {
        return Text.find("\nscaleTMin 0\n") != std::string::npos && Text.find("\nscaleTMax 70\n") != std::string::npos;
    });
    EXPECT_TRUE(Saved) << "the saved project holds no time range 0..70:\n" << ReadFile(Dir / "project.pelm");
}

// An XY chart 400 x 300 with X from #2 and Y from #3 over the ranges 0..20
// and 0..10; behind it, when asked, displays enough that saving the project
// holds the GUI thread a while.
class XYChartRun : public ChartRun
{
protected:
    std::string ChartSet() const override
    {
        std::ostringstream S;
        S << "PMXYCHART\n"
             "sourceX \"#2\"\n"
             "curveQty 1\n"
             "sourceY1 \"#3\"\n"
             "curve1Color $0000FF00\n"
             "curve1Strength 3\n"
             "position x=10 y=10\n"
             "size x=400 y=300\n"
             "controlSource \"#7\"\n"
             "frameColor $00FF00FF\n";
        for (int I = 0; I < Ballast; ++I)
            S << "PMNUMERICDISP\n"
                 "source \"#9\"\n"
                 "position x=600 y=300\n";
        return S.str();
    }

    // The chart on the screen, and the screenshot it was found in.
    QRect FindChart(QImage &Shot)
    {
        Shot = GrabScreen();
        const auto Chart = Place(Shot, FrameColour);
        EXPECT_TRUE(Chart) << "the chart's frame is not on the screen";
        return Chart.value_or(QRect());
    }

    int Ballast = 0;
};

// The frames of the points (2, 2), (4, 4), a reset and the points (6, 6),
// (8, 8), each in its own datagram or all in one: the points after the reset
// and the line between them stay, those before it go. X 2 and 4 lie in the
// left 29 % of the chart's width, 6 to 8 between 33 % and 45 %.
TEST_F(XYChartRun, AResetInADatagramTakesOnlyThePointsBeforeIt)
{
    ASSERT_NO_FATAL_FAILURE(StartAndConnect());
    QImage Shot;
    const QRect Chart = FindChart(Shot);
    ASSERT_FALSE(Chart.isEmpty());
    const std::vector<std::string> Frames = {"#3F2;", "#2F2;", "#3F4;", "#2F4;", "#7SReset;",
                                             "#3F6;", "#2F6;", "#3F8;", "#2F8;"};
    for (bool OneDatagram : {false, true}) {
        SCOPED_TRACE(OneDatagram ? "in one datagram" : "one datagram each");
        Peer.SendTo(OwnPort, "#7SClear;");
        ASSERT_TRUE(WaitFor([&] {
            Shot = GrabScreen();
            return CurvePixelsIn(Shot, Chart, 0, 1, 0, 1) == 0;
        }, SlowCap(std::chrono::seconds(10))));
        std::string All;
        for (const std::string &F : Frames)
            OneDatagram ? void(All += F) : Peer.SendTo(OwnPort, F);
        if (OneDatagram)
            Peer.SendTo(OwnPort, All);
        const bool Shown = WaitFor([&] {
            Shot = GrabScreen();
            return CurvePixelsIn(Shot, Chart, 0.33, 0.45, 0, 1) > 20 && CurvePixelsIn(Shot, Chart, 0, 0.29, 0, 1) == 0;
        }, SlowCap(std::chrono::seconds(10)));
        EXPECT_TRUE(Shown) << "after the reset: " << CurvePixelsIn(Shot, Chart, 0.33, 0.45, 0, 1)
                           << " curve pixels between 6 and 8, before it: " << CurvePixelsIn(Shot, Chart, 0, 0.29, 0, 1);
    }
    if (HasFailure())
        Shot.save(QString::fromStdString((Dir / "screenshot.png").string()));
}

class XYChartRunWhileSaving : public XYChartRun
{
protected:
    XYChartRunWhileSaving() { Ballast = 3000; }
};

// Points at Y 2, then, while a save of 3000 displays holds the GUI thread, a
// reset and 20 points at Y 5 from X 1 to 20, one datagram each: the line at
// 5 runs from X 1 (in 10 % to 17 % of the chart's width, around half its
// height), and nothing is left at 2 (around three quarters of its height).
TEST_F(XYChartRunWhileSaving, AResetWhileTheGuiIsBusyKeepsEveryPointAfterIt)
{
    if (!OnPath({"xdotool"}))
        GTEST_SKIP() << "xdotool is not installed; saving the project needs a click";
    ASSERT_NO_FATAL_FAILURE(StartAndConnect());
    QImage Shot;
    const QRect Chart = FindChart(Shot);
    ASSERT_FALSE(Chart.isEmpty());
    Peer.SendTo(OwnPort, "#3F2;#2F10;#3F2;#2F12;");
    ClickSave();
    Peer.SendTo(OwnPort, "#7SReset;");
    for (int X = 1; X <= 20; ++X)
        Peer.SendTo(OwnPort, "#3F5;#2F" + std::to_string(X) + ";");
    const bool Shown = WaitFor([&] {
        Shot = GrabScreen();
        return CurvePixelsIn(Shot, Chart, 0.10, 0.17, 0.40, 0.56) > 10 &&
               CurvePixelsIn(Shot, Chart, 0, 1, 0.65, 0.80) == 0;
    }, SlowCap(std::chrono::seconds(20)));
    EXPECT_TRUE(Shown) << "the first points after the reset: " << CurvePixelsIn(Shot, Chart, 0.10, 0.17, 0.40, 0.56)
                       << " curve pixels, the points before it: " << CurvePixelsIn(Shot, Chart, 0, 1, 0.65, 0.80);
    if (HasFailure())
        Shot.save(QString::fromStdString((Dir / "screenshot.png").string()));
}
