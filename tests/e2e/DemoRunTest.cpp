// The demo in examples/ as a new user meets it: the program opens the demo
// project and connects, the device simulator feeds it, the instruments on
// both sheets move, and the frames of the push button and the number sender
// reach the simulator, which answers the button by switching its pump.

#include "ProgramRun.h"

#include <map>
#include <regex>

namespace demo_run {

using namespace std::chrono_literals;

const std::filesystem::path Examples = PELMORA_EXAMPLES;

// The demo as its file lays it out: each named instrument's place on its
// sheet, the colour the sheets are painted in and the chart's curve colours.
struct TDemoLayout {
    std::map<std::string, QRect> Places;
    QColor SheetColour;
    std::vector<QColor> CurveColours;
};

// The three hexadecimal pairs of a colour as the file writes it, $00BBGGRR.
QColor FileColour(const std::smatch &M, int First)
{
    auto Pair = [&](int I) { return std::stoi(M[First + I], nullptr, 16); };
    return QColor(Pair(2), Pair(1), Pair(0));
}

TDemoLayout ReadLayout(const std::string &Text)
{
    TDemoLayout Layout;
    std::istringstream In(Text);
    std::smatch M;
    std::string Header, Name;
    QRect Place;
    auto Keep = [&] {
        if (!Name.empty())
            Layout.Places[Name] = Place;
        Name.clear();
    };
    for (std::string Line; std::getline(In, Line);) {
        if (Line.starts_with("PM")) {
            Keep();
            Header = Line;
        } else if (std::regex_match(Line, M, std::regex(R"re(denom "(.+)")re"))) {
            Name = M[1];
        } else if (std::regex_match(Line, M, std::regex(R"(position x=(\d+) y=(\d+))"))) {
            Place.moveTo(std::stoi(M[1]), std::stoi(M[2]));
        } else if (std::regex_match(Line, M, std::regex(R"(size x=(\d+) y=(\d+))"))) {
            Place.setSize(QSize(std::stoi(M[1]), std::stoi(M[2])));
        } else if (Header == "PMSHEET" && !Layout.SheetColour.isValid() &&
                   std::regex_match(Line, M, std::regex(R"(bckColor \$00(..)(..)(..))"))) {
            Layout.SheetColour = FileColour(M, 1);
        } else if (std::regex_match(Line, M, std::regex(R"(curve\dColor \$00(..)(..)(..))"))) {
            Layout.CurveColours.push_back(FileColour(M, 1));
        }
    }
    Keep();
    return Layout;
}

class DemoRun : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (!OnPath({"Xvfb", "xwininfo", "xdotool", "python3"}))
            GTEST_SKIP() << "Xvfb, xwininfo, xdotool or python3 is not installed "
                            "(packages xvfb, x11-utils, xdotool, python3); the demo test needs them";
        ASSERT_FALSE(XDisplay().empty()) << "Xvfb did not start";
        Dir = FreshFolder("pelmora-e2e-demo");
        // Other tests run beside this one: the program and the simulator get
        // free ports in place of the demo's fixed ones.
        ProgramPort = TUdpPeer::FreePort();
        do
            DevicePort = TUdpPeer::FreePort();
        while (DevicePort == ProgramPort);
        std::string Text = ReadFile(Examples / "demo.pelm");
        Layout = ReadLayout(Text);
        ASSERT_NO_FATAL_FAILURE(ReplaceLine(Text, "port \"15005\"", "port \"" + std::to_string(ProgramPort) + "\""));
        ASSERT_NO_FATAL_FAILURE(
            ReplaceLine(Text, "clientPort \"15006\"", "clientPort \"" + std::to_string(DevicePort) + "\""));
        WriteFile(Dir / "demo.pelm", Text);
    }
    void TearDown() override
    {
        Device.reset();
        Program.reset();
        if (!Dir.empty() && !HasFailure()) // a failure leaves the folder for a look
            std::filesystem::remove_all(Dir);
    }

    // Replaces the line Line of the demo's Text by By. The demo's fixed ports
    // are the simulator's defaults, on which the readme's two lines rely: each
    // must be there, once.
    static void ReplaceLine(std::string &Text, const std::string &Line, const std::string &By)
    {
        const std::string Whole = "\n" + Line + "\n";
        const size_t At = Text.find(Whole);
        ASSERT_NE(At, std::string::npos) << "the demo has no line " << Line;
        ASSERT_EQ(Text.find(Whole, At + 1), std::string::npos) << "the demo has the line " << Line << " twice";
        Text.replace(At + 1, Line.size(), By);
    }

    // As the two lines of the readme start them, on this test's ports.
    void StartBoth()
    {
        Program.emplace(std::vector<std::string>{PELMORA_BIN, "demo.pelm", "-connect"}, Dir.string(),
                        (Dir / "program.log").string());
        const auto [Shown, Sized] = AwaitWindow("demo - Pelmora", StartCap);
        ASSERT_TRUE(Shown.has_value()) << "no window titled \"demo - Pelmora\" appeared; the program "
                                       << (Program->Running() ? "runs" : "ended") << ", its output is in "
                                       << Dir / "program.log";
        ASSERT_TRUE(Sized);
        Window = *Shown;
        Device.emplace(std::vector<std::string>{"python3", (Examples / "device_sim.py").string(), "--port",
                                                std::to_string(DevicePort), "--program-port",
                                                std::to_string(ProgramPort), "--seconds", "120"},
                       Dir.string(), DeviceLog().string());
        const QRect RunPage = Window.Frame.adjusted(0, 120, 0, 0);
        const auto Sheet = ColourBox(GrabScreen(), Layout.SheetColour, RunPage);
        ASSERT_TRUE(Sheet) << "no sheet on the run page";
        SheetOrigin = Sheet->topLeft();
    }

    // Where the instrument named Name lies on the screen.
    QRect OnScreen(const std::string &Name) const
    {
        const auto P = Layout.Places.find(Name);
        EXPECT_NE(P, Layout.Places.end()) << "the demo has no instrument named " << Name;
        return P == Layout.Places.end() ? QRect() : P->second.translated(SheetOrigin);
    }

    // Waits until each instrument looked different at least once from how it
    // looks now; the names of those that did not.
    std::vector<std::string> Unmoved(const std::vector<std::string> &Names)
    {
        const QImage Before = GrabScreen();
        std::vector<std::string> Still = Names;
        WaitFor([&] {
            Shot = GrabScreen();
            std::erase_if(Still, [&](const std::string &N) {
                const QRect R = OnScreen(N);
                return Shot.copy(R) != Before.copy(R);
            });
            return Still.empty();
        }, SlowCap(10s));
        return Still;
    }

    // The simulator prints every frame it receives.
    bool DeviceReceived(const std::string &Frame)
    {
        return WaitFor([&] { return ReadFile(DeviceLog()).find("received " + Frame + "\n") != std::string::npos; },
                       SlowCap(10s));
    }
    std::filesystem::path DeviceLog() const { return Dir / "device.log"; }

    // The tab that is not selected is the one filled in silver.
    std::optional<QRect> OtherSheetTab()
    {
        const QRect Strip(Window.Frame.left() + 30, Window.Frame.bottom() - 25, Window.Frame.width() - 60, 26);
        return ColourBox(GrabScreen(), QColor(0xC0, 0xC0, 0xC0), Strip);
    }

    std::filesystem::path Dir;
    int ProgramPort = 0, DevicePort = 0;
    TDemoLayout Layout;
    std::optional<TChild> Program, Device;
    TWindow Window{};
    QPoint SheetOrigin;
    QImage Shot;
};

TEST_F(DemoRun, TheSimulatorMovesTheInstrumentsAndReceivesTheControlsFrames)
{
    ASSERT_NO_FATAL_FAILURE(StartBoth());
    const std::vector<std::string> Displays{"Temperatur", "Regelabweichung", "Füllstand"};
    // First the values arrive, then they keep changing.
    EXPECT_EQ(Unmoved(Displays), std::vector<std::string>{}) << "no values arrived; the simulator wrote:\n"
                                                             << ReadFile(DeviceLog());
    EXPECT_EQ(Unmoved(Displays), std::vector<std::string>{}) << "the values stopped";

    // The pump runs at the start; the button switches it off and its LED follows.
    const QRect PumpLed = OnScreen("Pumpe");
    const QImage Running = GrabScreen().copy(PumpLed);
    ASSERT_TRUE(ClickAt(XDisplay(), OnScreen("Pumpe ein/aus").center()));
    EXPECT_TRUE(DeviceReceived("#10F1;")) << "the simulator wrote:\n" << ReadFile(DeviceLog());
    EXPECT_TRUE(WaitFor([&] { return GrabScreen().copy(PumpLed) != Running; }, SlowCap(10s))) << "the pump's LED stays";
    // The number sender's send button sits at its right end.
    const QRect Sender = OnScreen("Sollwert");
    ASSERT_TRUE(ClickAt(XDisplay(), QPoint(Sender.right() - Sender.height() / 2, Sender.center().y())));
    EXPECT_TRUE(DeviceReceived("#11F40;")) << "the simulator wrote:\n" << ReadFile(DeviceLog());

    const auto Tab = OtherSheetTab();
    ASSERT_TRUE(Tab) << "no second sheet tab";
    const std::string Chart = "Temperatur, Sollwert, Füllstand";
    const QImage Overview = GrabScreen().copy(OnScreen(Chart));
    ASSERT_TRUE(ClickAt(XDisplay(), Tab->center()));
    EXPECT_TRUE(WaitFor([&] { return GrabScreen().copy(OnScreen(Chart)) != Overview; }, SlowCap(10s)))
        << "the second sheet did not come up";
    // Temperature and fill level, curves 1 and 3, leave the zero they start at.
    ASSERT_EQ(Layout.CurveColours.size(), 3u);
    const bool Curves = WaitFor([&] {
        Shot = GrabScreen();
        std::vector<int> Heights;
        for (const QColor &C : Layout.CurveColours)
            if (const auto Box = ColourBox(Shot, C, OnScreen(Chart)))
                Heights.push_back(Box->height());
        return Heights.size() == 3 && Heights[0] > 10 && Heights[2] > 10;
    }, SlowCap(10s));
    EXPECT_TRUE(Curves) << "the chart does not draw its three curves";
    EXPECT_EQ(Unmoved({Chart}), std::vector<std::string>{}) << "the chart's curves do not move";
    EXPECT_TRUE(Program->Running());
    EXPECT_TRUE(Device->Running());
    if (HasFailure())
        Shot.save(QString::fromStdString((Dir / "screenshot.png").string()));
}

} // namespace demo_run
