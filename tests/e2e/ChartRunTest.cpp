// The real program running a time chart: numbers from the peer become a
// curve in the chart's plot, and a control command from the peer changes the
// range that the project then saves.

#include "ProgramRun.h"

#include <functional>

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
               ProbeForwarder(500, 10) +
               "PMTIMECHART\n"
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

    // The pixels of the curve's colour in the middle third of the chart's
    // height, where the value 5 of the range 0..10 is drawn; the probe's 0
    // lies on the bottom edge.
    int CurvePixels(const QImage &Shot, const QRect &Chart) const
    {
        int N = 0;
        for (int Y = Chart.top() + Chart.height() / 3; Y <= Chart.bottom() - Chart.height() / 3; ++Y)
            for (int X = Chart.left(); X <= Chart.right(); ++X)
                N += Shot.pixelColor(X, Y) == CurveColour;
        return N;
    }

    // Clicks the save icon until the saved project passes the check, for at most ten seconds.
    bool SaveUntil(const std::function<bool(const std::string &)> &Check)
    {
        using namespace std::chrono_literals;
        const QPoint SaveIcon = Window.Frame.topLeft() + QPoint(104, 14);
        return WaitFor([&] {
            ClickAt(XDisplay(), SaveIcon);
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
    EXPECT_EQ(CurvePixels(Shot, *Chart), 0);

    // Each sample takes the last value of #1; the 400 ms refresh draws them.
    const bool Drawn = WaitFor([&] {
        Peer.SendTo(OwnPort, "#1F5;");
        Shot = GrabScreen();
        return CurvePixels(Shot, *Chart) > 20;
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
